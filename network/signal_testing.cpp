// Test-only entry points of the signal code (signal_testing.h).
#include "signal_testing.h"

#include "signal_internal.h"
#include "signal_strength.h"

void SetSspTimerDelayForTest(int64_t delayMs)
{
    g_sspTimerDelayMs.store(delayMs < 0 ? SSP_TIMER_DELAY * 1000LL : delayMs, std::memory_order_relaxed);
}
