// Per-modem SIM caches that the power-on and the radio state machine set:
// the card-ready initialisation request and the application type.
#include <array>
#include <atomic>

#include "ril_core.h"
#include "sim_services.h"

namespace {

// 1 from modem power-on until "^SIMST:" state 1 has queued the card-ready
// AT initialisation.
std::array<std::atomic<int32_t>, MODEM_MAX> g_needInitAtCardReady {};
std::array<std::atomic<SimAppType>, MODEM_MAX> g_appType {};

} // namespace

extern "C" {

void SetNeedInitAtCardReady(void)
{
    g_needInitAtCardReady[GetOstrelModemId()].store(1, std::memory_order_relaxed);
}

int32_t GetNeedInitAtCardReady(void)
{
    return g_needInitAtCardReady[GetOstrelModemId()].load(std::memory_order_relaxed);
}

SimAppType GetAppType(void)
{
    return g_appType[GetOstrelModemId()].load(std::memory_order_relaxed);
}

void SetAppType(SimAppType appType)
{
    g_appType[GetOstrelModemId()].store(appType, std::memory_order_relaxed);
}

} // extern "C"
