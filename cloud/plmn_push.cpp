// The UPLMN rewrite that a card's "^HPLMN:" report starts. The rewrite from
// the PLMN data is not done by this build: the card keeps its list.
#include "cloud_services.h"
#include "ril_core.h"
#include "ril_platform.h"

extern "C" {

void ProcessUplmnDataWithDplmn(void *param)
{
    (void)param;
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_CLOUD, "[%s] m%d no UPLMN rewrite in this build", __func__, GetOstrelModemId());
}

} // extern "C"
