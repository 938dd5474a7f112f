// What the satellite side keeps of the cellular radios: whether each modem
// last announced its radio on, under one lock for the three modems.
#include <array>
#include <mutex>

#include "ext_services.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace {

std::mutex g_satCfgMutex;        // one configuration update at a time
std::mutex g_satRadioPowerMutex; // guards g_satRadioPowerOn; taken inside g_satCfgMutex
std::array<uint8_t, MODEM_MAX> g_satRadioPowerOn {};

} // namespace

extern "C" {

void UpdateSatelliteCfg(int32_t powerOn)
{
    std::lock_guard<std::mutex> cfgLock(g_satCfgMutex);
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d enter, powerOn:%d", __func__, modemId, powerOn);
    {
        std::lock_guard<std::mutex> lock(g_satRadioPowerMutex);
        g_satRadioPowerOn[modemId] = powerOn != 0 ? 1 : 0;
    }
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d PowerStateTo %d", "UpdateRadioPowerState", modemId, powerOn);
    // The satellite RF path itself is not configured in this build.
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d leave", __func__, modemId);
}

} // extern "C"
