// The CDMA registration adaption of each modem.
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"

extern "C" {

// This build drives no CDMA side, so the adaption flags stay clear.
void UpdateModemXadaptionStatus(void)
{
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d not served in this build", __func__, GetOstrelModemId());
}

} // extern "C"
