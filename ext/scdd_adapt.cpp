// The NR SCDD switch, which follows the NR signal, the device temperature
// and the booster's request, and the S2T1T event that shares the SA
// one-transmit-antenna state with the temperature control.
#include "booster_adapt.h"
#include "booster_commands.h"
#include "booster_event_util.h"
#include "booster_events.h"
#include "ext_services.h"
#include "modem_capability.h"
#include "modem_control.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "signal_strength.h"
#include "uplink_state.h"

using booster_cmd::kScdd;
using booster_event::Field;
using booster_event::HasExactPayload;
using booster_event::LogPlain;
using booster_event::SendIgnoringAnswer;

namespace {

constexpr int32_t SCDD_OPEN_RSRP = -100;  // below: weak enough to open
constexpr int32_t SCDD_KEEP_RSRP = -89;   // below: still weak, stays as it is

void OpenScdd(uplink::ModemState &s)
{
    SendIgnoringAnswer(kScdd.open);
    s.isScdd = 1;
    s.isQoeOpenScdd = 1;
}

void CloseScdd(uplink::ModemState &s)
{
    if (s.isScdd == 0) {
        return;
    }
    SendIgnoringAnswer(kScdd.close);
    s.isScdd = 0;
    s.isQoeOpenScdd = 0;
}

// The SA one-transmit-antenna step of the temperature control; the S2T1T
// event's own setting wins while it asks for one antenna.
int32_t OverheatSa1t(uplink::ModemState &s, bool set)
{
    const char *func = set ? "SetOverheatSa1tProcess" : "CancelOverheatSa1tProcess";
    if (s.sa2t1tSettingValidFlag == 0) {
        LogPlain(ADP_LOG_INFO, func, "not support due to invalid flag");
        return 0;
    }
    if (s.sa1tPowerVote != 0) {
        return 0;
    }
    uplink::SendAtCmdTemperatureControl(set ? kScdd.sa1tOn : kScdd.sa1tOff);
    s.sa1tHeatVote = set ? 1 : 0;
    return 1;
}

} // namespace

namespace uplink {

void ScddChangeLocked(int32_t modemId, ModemState &s)
{
    const char *func = "HandleSCDDChange";
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] HandleSCDDChange enter", func);
    if (!SCDDPropOpen() || !IsCapSupportedByModemId(modemId)) {
        return;
    }
    int32_t rsrp = GetCerssiRsrp();
    int32_t tempAllowed = s.tempStatus < 3 ? 1 : 0;
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] isTempAllowed: %d, rsrp: %d", func, tempAllowed, rsrp);
    if (s.machineLevel > 1 || s.tempStatus > 2) {
        CloseScdd(s);
        return;
    }
    if ((rsrp < SCDD_OPEN_RSRP || s.isQoeOpenScdd != 0) && s.isScdd == 0) {
        OpenScdd(s);
    }
    // Opening sets the booster flag too: SCDD stays open until the booster
    // withdraws it or the device gets hot.
    if (rsrp < SCDD_KEEP_RSRP || s.isQoeOpenScdd != 0) {
        return;
    }
    CloseScdd(s);
}

int32_t SetOverheatSa1tProcessLocked(ModemState &s)
{
    return OverheatSa1t(s, true);
}

int32_t CancelOverheatSa1tProcessLocked(ModemState &s)
{
    return OverheatSa1t(s, false);
}

} // namespace uplink

extern "C" {

void HandleSCDDChange(void)
{
    int32_t modemId = GetOstrelModemId();
    uplink::ModemState &s = uplink::StateOf(modemId);
    std::lock_guard<std::mutex> lock(s.mutex);
    uplink::ScddChangeLocked(modemId, s);
}

// <int32 openScddSignal>
void HandleSCDDSettingEvent(const uint8_t *data, uint16_t dataLen)
{
    if (!HasExactPayload(__func__, data, dataLen, 4)) {
        return;
    }
    int32_t openScddSignal = Field(data, 0);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] %s, openScddSignal: %d", __func__, __func__, openScddSignal);
    int32_t modemId = GetOstrelModemId();
    uplink::ModemState &s = uplink::StateOf(modemId);
    std::lock_guard<std::mutex> lock(s.mutex);
    uint8_t requested = openScddSignal != 0 ? 1 : 0;
    if (requested == s.isQoeOpenScdd) {
        return;
    }
    s.isQoeOpenScdd = requested;
    uplink::ScddChangeLocked(modemId, s);
}

// <int32 setStatus>
void HandleS2t1tSettingEvent(const uint8_t *data, uint16_t dataLen)
{
    if (SCDDPropOpen() || UplinkLayerPropOpen()) {
        return;
    }
    if (!HasExactPayload(__func__, data, dataLen, 4)) {
        return;
    }
    int32_t modemId = GetOstrelModemId();
    int32_t setStatus = Field(data, 0);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d setStatus is %d", __func__, modemId, setStatus);
    uplink::ModemState &s = uplink::StateOf(modemId);
    std::lock_guard<std::mutex> lock(s.mutex);
    s.sa2t1tSettingValidFlag = 1;
    if (s.sa1tHeatVote != 0) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] HandleS2t1tSettingEvent skip switch due to SA overheat!", __func__);
        return;
    }
    bool oneAntenna = setStatus == 1;
    SendIgnoringAnswer(oneAntenna ? kScdd.sa1tOn : kScdd.sa1tOff);
    SendIgnoringAnswer(oneAntenna ? kScdd.close : kScdd.open);
    s.sa1tPowerVote = oneAntenna ? 1 : 0;
    if (CurrentStateWithModemId(modemId) < VRIL_RADIO_STATE_ON_SIM_NOT_READY) {
        return;
    }
    // The new antenna setting takes effect with the next radio start.
    if (SendAtCommandExpectOk(nullptr, booster_cmd::kNrSwitch.radioOff) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s", __func__, modemId, "AT+CFUN=0 fail");
        return;
    }
    if (SendAtCommandExpectOk(nullptr, booster_cmd::kNrSwitch.radioOn) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s", __func__, modemId, "AT+CFUN=1 fail");
    }
}

} // extern "C"
