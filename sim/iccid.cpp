// The card identity of each modem as far as radio power needs it: whether
// the last card report found a different card.
#include <array>
#include <atomic>

#include "ril_core.h"
#include "sim_services.h"

namespace {

// Set by the ICCID report; 0 while no different card has been seen.
std::array<std::atomic<int32_t>, MODEM_MAX> g_isIccidChanged {};

} // namespace

extern "C" {

int32_t IsIccidChanged(void)
{
    return g_isIccidChanged[GetOstrelModemId()].load(std::memory_order_relaxed);
}

} // extern "C"
