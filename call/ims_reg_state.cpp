// The IMS registration state of each modem as the modem last reported it.
// The least form: the "+CIREG:" query that learns it is not served yet, so
// every modem reads as not registered.
#include <array>
#include <atomic>

#include "call_services.h"
#include "ril_core.h"

namespace {

std::array<std::atomic<int32_t>, MODEM_MAX> g_imsRegState {};

} // namespace

extern "C" {

int32_t GetImsRegState(void)
{
    return g_imsRegState[GetOstrelModemId()].load(std::memory_order_relaxed);
}

} // extern "C"
