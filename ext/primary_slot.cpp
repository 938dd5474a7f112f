// The booster's primary-slot event (42): the modem is told which slot is
// primary when the slot configuration gives that slot the requested role.
#include <cstring>

#include "booster_commands.h"
#include "booster_event_util.h"
#include "booster_events.h"
#include "ril_core.h"
#include "ril_platform.h"

using booster_event::Field;
using booster_event::HasExactPayload;

namespace {

constexpr uint32_t SLOT_COUNT = 2;
constexpr uint32_t ROLE_COUNT = 2; // 0 master, 1 slave
constexpr const char *DEFAULT_SIM_SLOT_CFG = "0,1";

// "<master slot>,<slave slot>"; the default when the parameter is too short to hold both.
void GetSimSlotCfg(char *cfg, size_t size)
{
    property_get("persist.ril.sim_slot_cfg", cfg, "");
    if (strlen(cfg) > 2) {
        return;
    }
    snprintf(cfg, size, "%s", DEFAULT_SIM_SLOT_CFG);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] %s", "GetDefaultSimSlotCfg", cfg);
}

} // namespace

extern "C" {

// <int32 slotId><int32 target>
void HandlePrimarySlotEvent(const uint8_t *data, uint16_t dataLen)
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d start", __func__, GetOstrelModemId());
    if (!HasExactPayload(__func__, data, dataLen, 8)) {
        return;
    }
    uint32_t slotId = static_cast<uint32_t>(Field(data, 0));
    uint32_t target = static_cast<uint32_t>(Field(data, 1));
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] %s, slotId: %d target: %d", __func__, __func__,
        static_cast<int32_t>(slotId), static_cast<int32_t>(target));
    if (slotId >= SLOT_COUNT) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] %s, slotId: %d is not supported", __func__, __func__,
            static_cast<int32_t>(slotId));
        return;
    }
    if (target >= ROLE_COUNT) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] %s, target: %d can only be master 0 or slave 1", __func__,
            __func__, static_cast<int32_t>(target));
        return;
    }
    char cfg[PROPERTY_VALUE_MAX] = {0};
    GetSimSlotCfg(cfg, sizeof(cfg));
    int32_t configured = cfg[target == 0 ? 0 : 2] - '0';
    if (configured != static_cast<int32_t>(slotId)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] %s, target slot %d not match slotId %d", __func__, __func__,
            configured, static_cast<int32_t>(slotId));
        return;
    }
    MallocPtr<char> command = booster_event::Format(booster_cmd::kRadioTuning.primarySlotFormat,
        static_cast<int32_t>(slotId));
    if (command != nullptr) {
        booster_event::SendIgnoringAnswer(command.get());
    }
}

} // extern "C"
