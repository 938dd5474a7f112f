// Data profiles and the initial attach APN: the modem-1 PS scene switch
// read at start-up.
#include <atomic>

#include "data_services.h"
#include "ril_platform.h"

namespace {

// One switch for the whole library: the modem-1 PS scene handling is on.
std::atomic<bool> g_disableGwPsAttach { false };

} // namespace

extern "C" {

void InitDisableGwPsAttachFlag(void)
{
    g_disableGwPsAttach.store(PropertyIsTrue("const.vendor.ril.data.conn.disable_m1_gw_ps_attach", "false"),
        std::memory_order_relaxed);
}

bool IsDisableGwPsAttach(void)
{
    return g_disableGwPsAttach.load(std::memory_order_relaxed);
}

} // extern "C"
