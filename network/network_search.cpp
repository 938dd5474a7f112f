// Network search and selection steps of the screen-on configuration.
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"

extern "C" {

// Network selection is not part of this build: the modem keeps its own.
void SearchNetworkAuto(void)
{
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d not served in this build", __func__, GetOstrelModemId());
}

void RequestedAccessInfo(void)
{
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d not served in this build", __func__, GetOstrelModemId());
}

} // extern "C"
