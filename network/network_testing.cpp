// Test-only entry points of the network search code (network_testing.h).
#include "network_testing.h"

#include "network_internal.h"

void SetResearchHoldOffForTest(int64_t ms)
{
    g_researchHoldOffMs.store(ms < 0 ? RESEARCH_HOLD_OFF_MS : ms, std::memory_order_relaxed);
}
