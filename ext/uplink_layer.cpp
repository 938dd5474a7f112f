// The uplink-layer form chosen at initialisation and its urgent flag.
#include <array>
#include <atomic>

#include "ext_services.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace {

std::array<std::atomic<uint8_t>, MODEM_MAX> g_isUrgent {};

} // namespace

extern "C" {

// Read on every call: it chooses the "AT^NRPOWERSAVINGCFG" form of the layer command.
bool JointUaiMruCapCfgPropOpen(void)
{
    return PropertyIsTrue("const.vendor.ril.rf.joint_uai_mru", "false");
}

void SetUplinkLayerUrgentFlag(uint8_t flag)
{
    g_isUrgent[GetOstrelModemId()].store(flag, std::memory_order_relaxed);
}

} // extern "C"
