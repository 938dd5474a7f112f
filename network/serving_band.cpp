// The serving-cell band report of a data registration in a new cell. The
// least form: the band tables of each technology are not served yet, so no
// band is known and nothing is reported.
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"

extern "C" {

void QueryServiceCellBand(void)
{
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d not served in this build", __func__, GetOstrelModemId());
}

} // extern "C"
