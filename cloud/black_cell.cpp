// Black-cell lists of the cellular cloud data, pushed for the MCCs the modem
// reported.
#include "cloud_services.h"
#include "ril_core.h"
#include "ril_platform.h"

extern "C" {

void SendBlackCellAccordingToStoredMcc(void)
{
    // No MCC is stored in this build (the reports that store them are not
    // handled yet), so there is never a list to push.
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] SendBlackCellAccordingToStoredMcc:no stored mcc!", __func__);
}

} // extern "C"
