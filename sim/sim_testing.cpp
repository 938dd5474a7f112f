// Test hooks of the SIM code (sim_testing.h).
#include "sim_testing.h"

#include "iccid_internal.h"
#include "sim_netlink_internal.h"
#include "ril_core.h"

void SetIccidForTest(const char *iccid)
{
    StoreIccidText(GetOstrelModemId(), iccid);
}

void SetRilSimSocketForTest(int32_t modemId, int32_t fd, uint32_t kernelPort)
{
    g_rilSimSocket[modemId].store(fd);
    g_simKernelPort.store(kernelPort);
}

void SetSimKernelWaitForTest(int32_t ms)
{
    g_simKernelWaitMs.store(ms < 0 ? 2000 : ms);
}
