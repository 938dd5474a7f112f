// The carrier-data pushes that a card's "^HPLMN:" report starts: the PLMN
// and border lists for the card's home PLMNs and the UPLMN rewrite. The
// cellular cloud package is not read by this build, so there is no version
// and no data to push: the modem keeps the lists it has.
#include "cloud_services.h"
#include "ril_core.h"
#include "ril_platform.h"

extern "C" {

char *GetCloudVersionInfo(void)
{
    return nullptr;
}

void ProccessDplmn(int32_t *found, ImsiHplmnLineInfo *info)
{
    (void)found;
    (void)info;
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_CLOUD, "[%s] m%d no cloud data in this build", __func__, GetOstrelModemId());
}

void ProcessBorder(int32_t *found, ImsiHplmnLineInfo *info)
{
    (void)found;
    (void)info;
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_CLOUD, "[%s] m%d no cloud data in this build", __func__, GetOstrelModemId());
}

void ProcessUplmnDataWithDplmn(void *param)
{
    (void)param;
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_CLOUD, "[%s] m%d no cloud data in this build", __func__, GetOstrelModemId());
}

} // extern "C"
