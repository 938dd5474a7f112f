// Knobs of the modem AT initialisation for its tests (modem_init_testing.h).
#include "modem_init_testing.h"

#include <atomic>

#include "modem_ready_internal.h"

extern "C" void SetModemReadyWaitForTest(int32_t ms)
{
    g_readyWaitOverrideMs.store(ms > 0 ? ms : 0, std::memory_order_relaxed);
}
