// The per-modem registered flag: set by the registration replies, cleared
// whenever the radio or the subscription goes away.
#include <array>
#include <atomic>

#include "network_services.h"
#include "ril_core.h"

namespace {

std::array<std::atomic<uint8_t>, MODEM_MAX> g_registeredFlg {};

} // namespace

extern "C" {

void SetRegisteredFlg(int32_t value)
{
    g_registeredFlg[GetOstrelModemId()].store(value != 0 ? 1 : 0, std::memory_order_relaxed);
}

int32_t GetRegisteredFlg(void)
{
    return g_registeredFlg[GetOstrelModemId()].load(std::memory_order_relaxed);
}

} // extern "C"
