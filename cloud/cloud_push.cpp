// The cloud push switches applied at modem initialisation and by the booster.
#include "cloud_services.h"
#include "ril_core.h"
#include "ril_platform.h"

extern "C" {

// The push switches are not kept by this build: the modem keeps its own.
void HandleCloudPushPropUpdate(const uint8_t *data, uint16_t len)
{
    (void)data;
    (void)len;
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_CLOUD, "[%s] m%d not served in this build", __func__, GetOstrelModemId());
}

} // extern "C"
