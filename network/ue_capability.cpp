// The UE capability settings re-applied at every modem initialisation.
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"

extern "C" {

// The LTE release and category settings are not kept by this build: the
// modem keeps its own.
void ModemRecoverLteReleaseVersion(void)
{
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d not served in this build", __func__, GetOstrelModemId());
}

} // extern "C"
