// Screen and report configuration of each modem.
#include <array>
#include <atomic>

#include "modem_control.h"
#include "ril_core.h"

namespace {

// Unsolicited filter of the host; negative until the host first sets it.
std::array<std::atomic<int32_t>, MODEM_MAX> g_filterState { -1, -1, -1 };

} // namespace

extern "C" {

int32_t GetFilterState(void)
{
    return g_filterState[GetOstrelModemId()].load(std::memory_order_relaxed);
}

void SetFilterState(int32_t filter, int32_t modemId)
{
    if (modemId >= 0 && modemId < MODEM_MAX) {
        g_filterState[modemId].store(filter, std::memory_order_relaxed);
    }
}

} // extern "C"
