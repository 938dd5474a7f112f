// The signal queries queued when a modem's signal reports are switched on.
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace {

void NotServed(const char *name)
{
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d not served in this build", name, GetOstrelModemId());
}

} // namespace

extern "C" {

// The signal history is not kept by this build: the modem's own reports follow.
void GetCERSSI(void *param)
{
    (void)param;
    NotServed(__func__);
}

void GetCerssiAndLteband(void *param)
{
    (void)param;
    NotServed(__func__);
}

void GetCdmaCsq(void *param)
{
    (void)param;
    NotServed(__func__);
}

void GetHDRCSQ(void *param)
{
    (void)param;
    NotServed(__func__);
}

} // extern "C"
