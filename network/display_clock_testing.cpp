// Test-only entry points of the display clock code (display_clock_testing.h).
#include "display_clock_testing.h"

#include "display_clock_internal.h"

void SetMipiClkRecheckDelayForTest(int64_t delayMs)
{
    g_mipiClkRecheckDelayMs.store(delayMs < 0 ? MIPI_CLK_RECHECK_DELAY_MS : delayMs, std::memory_order_relaxed);
}
