// Knobs of the satellite RF paths for their tests (satellite_testing.h).
#include "satellite_testing.h"

#include <atomic>

#include "satellite_internal.h"

extern "C" void SetRsmcCheckIntervalForTest(int64_t microseconds)
{
    g_rsmcCheckIntervalUs.store(microseconds > 0 ? microseconds : RSMC_CHECK_INTERVAL_US, std::memory_order_relaxed);
}

extern "C" void SetRfvcomSwitchObserverForTest(RfvcomSwitchObserverForTest observer)
{
    g_rfvcomSwitchObserver.store(observer, std::memory_order_release);
}

extern "C" int32_t IssueRfvcomSwitchForTest(unsigned long request)
{
    return IssueRfvcomSwitch(request);
}
