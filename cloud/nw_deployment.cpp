// The network deployment push of the cellular cloud data, run once per
// process when modem 0's radio first comes on.
#include <mutex>

#include "cloud_services.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace {

std::mutex g_nwDeployPowerOnMutex;
bool g_isPowerOnProcessed = false; // guarded by g_nwDeployPowerOnMutex; never cleared

// The deployment data of the cloud package is not read in this build: there is nothing to post.
void ProcessNwDeployment()
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] m%d network deployment not available", __func__, GetOstrelModemId());
}

} // namespace

extern "C" {

void ProcessNwDeploymentPowerOn(void)
{
    int32_t modemId = GetOstrelModemId();
    std::lock_guard<std::mutex> lock(g_nwDeployPowerOnMutex);
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_CLOUD, "[%s] m%d isPowerOnProcessed: %d\n", __func__, modemId,
        g_isPowerOnProcessed ? 1 : 0);
    if (modemId != 0 || g_isPowerOnProcessed) {
        return;
    }
    ProcessNwDeployment();
    g_isPowerOnProcessed = true;
}

} // extern "C"
