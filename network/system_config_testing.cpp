// Test-only entry points of the system configuration code (system_config_testing.h).
#include "system_config_testing.h"

#include "network_services.h"
#include "system_config_internal.h"

void SetLteEventClockForTest(int32_t (*clock)(void))
{
    g_lteEventClock.store(clock != nullptr ? clock : GetCurrentTime, std::memory_order_relaxed);
}
