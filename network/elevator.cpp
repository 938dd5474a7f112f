// The elevator-scene configuration that the report mask passes to the
// modem, and the modem's elevator-state report.
#include <array>
#include <atomic>
#include <cstdlib>

#include "network_internal.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "vril_unsol_ids.h"

namespace {

// One configuration for all modems: read on modem 0's initialisation, read
// by the report mask on any command thread.
std::array<std::atomic<uint8_t>, ELEVATOR_CONFIG_LEN> g_elevatorConfig {};

} // namespace

extern "C" {

// <n0>,<n1>,...  the first ELEVATOR_CONFIG_LEN decimal numbers, non-zero giving 1
void GetElevatorConfigFromProp(void)
{
    if (IsFactoryVersion()) {
        return;
    }
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get("const.vendor.ril.network.mode.elevator.elevator_config", value,
        "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
    for (auto &byte : g_elevatorConfig) {
        byte.store(0, std::memory_order_relaxed);
    }
    const char *cursor = value;
    for (size_t i = 0; i < g_elevatorConfig.size(); i++) {
        char *end = nullptr;
        long number = strtol(cursor, &end, 10);
        if (end == cursor) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] elevator config ends at item %zu: %s", __func__, i, value);
            return;
        }
        g_elevatorConfig[i].store(number != 0 ? 1 : 0, std::memory_order_relaxed);
        cursor = *end == ',' ? end + 1 : end;
    }
}

uint8_t GetElevatorConfigByte(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= g_elevatorConfig.size()) {
        return 0;
    }
    return g_elevatorConfig[static_cast<size_t>(index)].load(std::memory_order_relaxed);
}

// ^ELEVATOR: <elevatorState>,<networkState>
void UnsolicitedElevatorState(const char *line, const char *second)
{
    (void)second;
    ReportInts<2>(__func__, VRIL_UNSOL_EXT_ELEVATOR_STATE, line);
}

} // extern "C"
