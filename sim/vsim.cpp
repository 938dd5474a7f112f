// Virtual SIM state. The virtual-SIM data path (the trusted application)
// is not part of this build: the state starts off and stays off, and only
// the slot configuration tells whether a virtual SIM holds the first slot.
#include <atomic>

#include "ril_platform.h"
#include "sim_services.h"

namespace {

std::atomic<bool> g_vsimSupport { false };
std::atomic<bool> g_vsimEnabled { false };

} // namespace

extern "C" {

void InitVsimStatus(void)
{
    g_vsimSupport.store(false, std::memory_order_relaxed);
    g_vsimEnabled.store(false, std::memory_order_relaxed);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] vsim support: 0, enabled: 0", __func__);
}

bool GetVsimSupport(void)
{
    return g_vsimSupport.load(std::memory_order_relaxed);
}

bool GetVsimEnabled(void)
{
    return g_vsimEnabled.load(std::memory_order_relaxed);
}

// The virtual-SIM modem holds the first slot when the slot configuration
// begins with "2".
bool IsVsimActive(void)
{
    char slots[PROPERTY_VALUE_MAX] = {0};
    property_get("persist.ril.sim_slot_cfg", slots, "");
    return slots[0] == '2';
}

} // extern "C"
