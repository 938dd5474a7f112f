// The end-tube switch of each modem, pushed by the booster.
#include <array>
#include <atomic>

#include "ext_services.h"
#include "ril_core.h"

namespace {

// 1 while the booster's last end-tube event for the modem carried 1.
std::array<std::atomic<uint8_t>, MODEM_MAX> g_endTubeSwitch {};

} // namespace

extern "C" {

uint8_t GetEndTubeSwitch(void)
{
    return g_endTubeSwitch[GetOstrelModemId()].load(std::memory_order_relaxed);
}

} // extern "C"
