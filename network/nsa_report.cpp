// The NSA (EN-DC) state report of the screen-on configuration.
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"

extern "C" {

// The NSA state is not kept by this build: nothing to report.
void ReportNsaDcState(void)
{
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d not served in this build", __func__, GetOstrelModemId());
}

} // extern "C"
