// Test-only entry points of the network search and NSA code (network_testing.h).
#include "network_testing.h"

#include "network_internal.h"

void SetResearchHoldOffForTest(int64_t ms)
{
    g_researchHoldOffMs.store(ms < 0 ? RESEARCH_HOLD_OFF_MS : ms, std::memory_order_relaxed);
}

void SetNrCaReportDelaysForTest(int64_t firstMs, int64_t periodMs)
{
    g_nrCaFirstDelayMs.store(firstMs < 0 ? NR_CA_FIRST_DELAY_MS : firstMs, std::memory_order_relaxed);
    g_nrCaPeriodMs.store(periodMs < 0 ? NR_CA_PERIOD_MS : periodMs, std::memory_order_relaxed);
}
