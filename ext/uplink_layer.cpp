// The NR uplink-layer decision (one or two MIMO layers) and the booster
// events that feed it: smart uplink mode, speed testing, high-speed rail,
// device temperature and the modem restart.
#include <array>
#include <atomic>
#include <cstring>

#include "booster_commands.h"
#include "booster_event_util.h"
#include "booster_events.h"
#include "ext_services.h"
#include "modem_capability.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "uplink_state.h"

using booster_event::HasExactPayload;
using booster_event::LogPlain;
using booster_event::SendIgnoringAnswer;

namespace {

std::array<uplink::ModemState, MODEM_MAX> g_uplinkState;

// Set by the modem initialisation, which sends the layer command itself.
std::array<std::atomic<uint8_t>, MODEM_MAX> g_isUrgent {};

constexpr int32_t RESTART_MODEM = 0;

// <speed testing><high-speed rail>: two characters, '1' switches the event on.
bool UplinkLayerExtendPropOpen(const char *func, size_t index)
{
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get("vendor.zv_mc.radio.uplink_layer_adaptation_extend", value, "00");
    if (strlen(value) != 2) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] %s, invalid prop value: %s", func, func, value);
        return false;
    }
    return value[index] == '1';
}

bool SpeedTestAdaptPropOpen()
{
    return UplinkLayerExtendPropOpen("SpeedTestAdaptPropOpen", 0);
}

bool HighSpeedRailAdaptPropOpen()
{
    return UplinkLayerExtendPropOpen("HighSpeedRailAdaptPropOpen", 1);
}

// The first byte of a 4-byte value, or -1 (logged) when the message is not one.
int32_t FirstByteOf(const char *func, const uint8_t *data, uint16_t dataLen)
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] enter", func);
    if (!UplinkLayerPropOpen() || !HasExactPayload(func, data, dataLen, 4)) {
        return -1;
    }
    return data[0];
}

} // namespace

namespace uplink {

ModemState &StateOf(int32_t modemId)
{
    return g_uplinkState[modemId];
}

void UplinkLayersChangeLocked(int32_t modemId, ModemState &s)
{
    const char *func = "HandleUplinkLayersChange";
    if (!UplinkLayerPropOpen() || !IsCapSupportedByModemId(modemId)) {
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL,
        "[%s] modemId: %d smartMode: %d\xEF\xBC\x8CSingleTempLevel: %d  doubleTemp: %d, speedTesting: %d, HSR: %d",
        func, modemId, s.smartModeOpen, s.tempStatus, s.machineLevel, s.isSpeedTesting, s.isHighSpeedRail);
    bool twoLayers = ((s.smartModeOpen != 0 || s.isHighSpeedRail != 0) && s.tempStatus <= 2 && s.machineLevel < 2) ||
        (s.isSpeedTesting != 0 && s.tempStatus <= 4 && s.machineLevel <= 3);
    if (twoLayers == (s.isUplink2Layer != 0)) {
        return;
    }
    bool joint = JointUaiMruCapCfgPropOpen();
    if (joint) {
        g_isUrgent[modemId].store(twoLayers ? 1 : 0, std::memory_order_relaxed);
    }
    SendIgnoringAnswer(booster_cmd::kUplinkLayer[twoLayers ? 1 : 0][joint ? 1 : 0]);
    s.isUplink2Layer = twoLayers ? 1 : 0;
}

} // namespace uplink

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

// <int32 isSingleUplink>, first byte used
void HandleUplinkLayersSettingEvent(const uint8_t *data, uint16_t dataLen)
{
    int32_t value = FirstByteOf(__func__, data, dataLen);
    if (value < 0) {
        return;
    }
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d isSingleUplink is %d", __func__, modemId, value);
    uplink::ModemState &s = uplink::StateOf(modemId);
    std::lock_guard<std::mutex> lock(s.mutex);
    s.smartModeOpen = value == 0 ? 1 : 0;
    uplink::UplinkLayersChangeLocked(modemId, s);
}

// <int32 isSpeedTesting>, first byte used
void HandleSpeedTestingStatusEvent(const uint8_t *data, uint16_t dataLen)
{
    int32_t value = FirstByteOf(__func__, data, dataLen);
    if (value < 0 || !SpeedTestAdaptPropOpen()) {
        return;
    }
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d, isSpeedTesting is %d", __func__, modemId, value);
    uplink::ModemState &s = uplink::StateOf(modemId);
    std::lock_guard<std::mutex> lock(s.mutex);
    s.isSpeedTesting = static_cast<uint8_t>(value);
    uplink::UplinkLayersChangeLocked(modemId, s);
}

// <int32 isHighSpeedRail>, first byte used
void HandleHighSpeedRailStatusEvent(const uint8_t *data, uint16_t dataLen)
{
    int32_t value = FirstByteOf(__func__, data, dataLen);
    if (value < 0 || !HighSpeedRailAdaptPropOpen()) {
        return;
    }
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d, isHighSpeedRail is %d", __func__, modemId, value);
    uplink::ModemState &s = uplink::StateOf(modemId);
    std::lock_guard<std::mutex> lock(s.mutex);
    s.isHighSpeedRail = static_cast<uint8_t>(value);
    uplink::UplinkLayersChangeLocked(modemId, s);
}

// <int32 temperature level>, first byte used
void HandleTempEvent(const uint8_t *data, uint16_t dataLen)
{
    int32_t value = FirstByteOf(__func__, data, dataLen);
    if (value < 0) {
        return;
    }
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d isHighTemp is %d", __func__, modemId, value);
    uplink::ModemState &s = uplink::StateOf(modemId);
    std::lock_guard<std::mutex> lock(s.mutex);
    s.tempStatus = value;
    uplink::ScddChangeLocked(modemId, s);
    uplink::UplinkLayersChangeLocked(modemId, s);
}

// Payload not read: the modem restarted and lost modem 0's layer setting.
void HandleModemRestartStatusEvent(const uint8_t *data, uint16_t dataLen)
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] enter", __func__);
    int32_t modemId = GetOstrelModemId();
    if (modemId != RESTART_MODEM || !UplinkLayerPropOpen() || !JointUaiMruCapCfgPropOpen()) {
        return;
    }
    uplink::ModemState &s = uplink::StateOf(modemId);
    std::lock_guard<std::mutex> lock(s.mutex);
    bool urgent = g_isUrgent[modemId].load(std::memory_order_relaxed) != 0;
    SendIgnoringAnswer(booster_cmd::kUplinkLayerRestart[s.isUplink2Layer != 0 ? 1 : 0][urgent ? 1 : 0]);
}

} // extern "C"
