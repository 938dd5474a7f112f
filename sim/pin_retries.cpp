// The PIN, PUK and SIM-lock retry counters of each modem.
#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"

extern "C" {

void RefreshNumRetries(void)
{
    // The counters are not read in this build: nothing is refreshed, and the
    // parameters keep what they hold.
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d retry counters not available", __func__, GetOstrelModemId());
}

} // extern "C"
