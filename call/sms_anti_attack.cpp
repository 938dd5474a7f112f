// The SMS anti-attack guard's hook in the registration replies. The least
// form: the guard request that owes the call-forwarding query is not served
// yet, so no query is ever owed and the hook has nothing to send.
#include <array>
#include <atomic>

#include "call_services.h"
#include "ril_core.h"

namespace {

// Set by a guard close while the data registration is on NR.
std::array<std::atomic<uint8_t>, MODEM_MAX> g_hasCcfcAtCached {};

} // namespace

extern "C" {

void CheckSmsAntiAttackState(void)
{
    // The owed query itself comes with the guard request.
    g_hasCcfcAtCached[GetOstrelModemId()].store(0, std::memory_order_relaxed);
}

} // extern "C"
