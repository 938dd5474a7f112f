// The high-speed-rail line cache of modem 0.
#include "cloud_services.h"
#include "ril_core.h"
#include "ril_platform.h"

extern "C" {

// No high-speed-rail line data is kept by this build: nothing to reset.
void GetHsrVideoCacheValue(void)
{
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_CLOUD, "[%s] m%d not served in this build", __func__, GetOstrelModemId());
}

} // extern "C"
