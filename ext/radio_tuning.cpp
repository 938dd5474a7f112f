// The booster's radio-tuning events: power-saving and performance
// switches, the rubbish-packet radio restart, scene hints, the modem
// reversal and the K1K2 parameters.
#include <array>
#include <atomic>
#include <cstring>

#include "booster_adapt.h"
#include "booster_commands.h"
#include "booster_event_util.h"
#include "booster_events.h"
#include "cloud_services.h"
#include "modem_capability.h"
#include "modem_control.h"
#include "ril_core.h"
#include "ril_platform.h"

using booster_cmd::kMicroSleep;
using booster_cmd::kPerformanceMode;
using booster_cmd::kRadioTuning;
using booster_event::Field;
using booster_event::Format;
using booster_event::HasExactPayload;
using booster_event::LogPlain;
using booster_event::SendIgnoringAnswer;

namespace {

std::array<std::atomic<int32_t>, MODEM_MAX> g_freqDsdaState { -1, -1, -1 };
// One scene for all modems: the last one any modem's booster sent.
std::atomic<int32_t> g_currentIntelligentScene { 0 };

constexpr int32_t SCENE_METRO = 1;
constexpr int32_t SCENE_AIRPORT = 3;

// Formats and sends one command without looking at its answer; a
// formatting failure is logged under the sending step's name.
void SendFormatted(const char *step, const char *failure, MallocPtr<char> command)
{
    if (command == nullptr) {
        LogModemText(ADP_LOG_ERROR, TAG_RIL, step, failure);
        return;
    }
    SendIgnoringAnswer(command.get());
}

// A power property that must read exactly "true"; otherwise its value is logged.
bool PowerPropOn(const char *step, const char *key, const char *logFormat)
{
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get(key, value, "false");
    if (strcmp(value, "true") == 0) {
        return true;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, logFormat, step, GetOstrelModemId(), value);
    return false;
}

int32_t Bit(int32_t mask, int32_t bit)
{
    return (mask >> bit) & 1;
}

} // namespace

extern "C" {

int32_t GetFreqDsdaState(void)
{
    return g_freqDsdaState[GetOstrelModemId()].load(std::memory_order_relaxed);
}

int32_t GetCurrentIntelligentScene(void)
{
    return g_currentIntelligentScene.load(std::memory_order_relaxed);
}

void SendK1K2At(int32_t arfcn, int32_t pci, int32_t k1, int32_t k2)
{
    SendFormatted(__func__, "asprintf fail", Format(kRadioTuning.k1k2Format, arfcn, pci, k1, k2));
}

// <int32 switchStatus>
void HandleTxPowerCtrlEvent(const uint8_t *data, uint16_t dataLen)
{
    if (!HasExactPayload(__func__, data, dataLen, 4)) {
        return;
    }
    int32_t switchStatus = Field(data, 0);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d switchStatus is %d", __func__, GetOstrelModemId(), switchStatus);
    SendFormatted("SendTxPowerCtrlMsg", "asprintf fail", Format(kRadioTuning.txPowerFormat, switchStatus == 1 ? 1 : 0));
}

// <int32 sleepStatus>
void HandleSleepModeEvent(const uint8_t *data, uint16_t dataLen)
{
    if (!HasExactPayload(__func__, data, dataLen, 4)) {
        return;
    }
    int32_t sleepStatus = Field(data, 0);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d sleepStatus is %d", __func__, GetOstrelModemId(), sleepStatus);
    SendIgnoringAnswer(sleepStatus == 1 ? kRadioTuning.sleepOn : kRadioTuning.sleepOff);
    if (sleepStatus == 1) {
        SetOosParamOfSleepMode();
    } else {
        SetOosParam();
    }
}

// <int32 setStatus>
void HandleRubbishPktEvent(const uint8_t *data, uint16_t dataLen)
{
    if (!HasExactPayload(__func__, data, dataLen, 4)) {
        return;
    }
    int32_t modemId = GetOstrelModemId();
    int32_t setStatus = Field(data, 0);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d setStatus is %d", __func__, modemId, setStatus);
    if (setStatus != 1 || CurrentStateWithModemId(modemId) < VRIL_RADIO_STATE_ON_SIM_NOT_READY) {
        return;
    }
    // The radio comes back on even when it could not be turned off.
    if (SendIgnoringAnswer(booster_cmd::kNrSwitch.radioOff) < 0) {
        LogModemText(ADP_LOG_ERROR, TAG_RIL, __func__, "AT+CFUN=0 fail");
    }
    if (SendIgnoringAnswer(booster_cmd::kNrSwitch.radioOn) < 0) {
        LogModemText(ADP_LOG_ERROR, TAG_RIL, __func__, "AT+CFUN=1 fail");
    }
}

// <int32 switchStatus>
void HandleLocalCdrxEvent(const uint8_t *data, uint16_t dataLen)
{
    if (!HasExactPayload(__func__, data, dataLen, 4)) {
        return;
    }
    int32_t switchStatus = Field(data, 0);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d switchStatus is %d", __func__, GetOstrelModemId(), switchStatus);
    const char *step = "SendLocalCdrxMsg";
    if (PowerPropOn(step, "const.vendor.ril.power.cdrx.local_cdrx", "[%s] m%d local cdrx prop is %s")) {
        SendFormatted(step, "asprintf fail", Format(kRadioTuning.localCdrxFormat, switchStatus == 1 ? 1 : 0));
    }
}

// <int32 freqDsdaState>
void HandleSetFreqDsdaState(const uint8_t *data, uint16_t dataLen)
{
    if (!HasExactPayload(__func__, data, dataLen, 4)) {
        return;
    }
    int32_t modemId = GetOstrelModemId();
    int32_t state = Field(data, 0);
    g_freqDsdaState[modemId].store(state, std::memory_order_relaxed);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d freqDsdaState is %d", __func__, modemId, state);
}

// <int32 reversed state>
void HandleModemReverseEvent(const uint8_t *data, uint16_t dataLen)
{
    if (!HasExactPayload(__func__, data, dataLen, 4)) {
        return;
    }
    int32_t state = Field(data, 0);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d %s, modem reversed state is %d", __func__, GetOstrelModemId(),
        __func__, state);
    const char *const *commands = state == 1 ? kRadioTuning.reversed : kRadioTuning.notReversed;
    SendIgnoringAnswer(commands[0]);
    SendIgnoringAnswer(commands[1]);
}

// <int32 arfcn><int32 pci><int32 k1><int32 k2>
void HandleSendK1K2Event(const uint8_t *data, uint16_t dataLen)
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] enter send k1k2 func", __func__);
    if (data == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] data is null", __func__);
        return;
    }
    if (dataLen != 16) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] dataLen is wrong", __func__);
        return;
    }
    int32_t arfcn = Field(data, 0);
    int32_t pci = Field(data, 1);
    int32_t k1 = Field(data, 2);
    int32_t k2 = Field(data, 3);
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] ARFCN is %d pci is %d K1 is %d K2 is %d", __func__, arfcn, pci, k1, k2);
    SendK1K2At(arfcn, pci, k1, k2);
}

// <int32 uaiTime><int32 localCountNrPowerSaving><int32 localTimeNrrcCapCfg>
void HandleNrrcQuicklyRelease(const uint8_t *data, uint16_t dataLen)
{
    if (!HasExactPayload(__func__, data, dataLen, 12)) {
        return;
    }
    int32_t uaiTime = Field(data, 0);
    int32_t localCount = Field(data, 1);
    int32_t localTime = Field(data, 2);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL,
        "[%s] m%d %s, uaiTime is %d, localCountNrPowerSaving is %d, localTimeNrrcCapCfg is %d", __func__,
        GetOstrelModemId(), __func__, uaiTime, localCount, localTime);
    if (IsNrPowerSavingSupport()) {
        SendFormatted("SendNrPowerSavingNew", "asprintf fail",
            Format(kRadioTuning.nrPowerSavingNewFormat, uaiTime, localCount));
        return;
    }
    SendFormatted("SendNrPowerSaving", "asprintf fail", Format(kRadioTuning.nrPowerSavingFormat, uaiTime));
    SendFormatted("SendNrrcCap", "asprintf fail", Format(kRadioTuning.nrrcCapFormat, localTime));
}

// <int32 switchStatus>, a bit mask
void HandleNrMicreSleepEvent(const uint8_t *data, uint16_t dataLen)
{
    if (!HasExactPayload(__func__, data, dataLen, 4)) {
        return;
    }
    int32_t mask = Field(data, 0);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d switchStatus is %d", __func__, GetOstrelModemId(), mask);
    if (PowerPropOn("SendNrMicroSleepMsg", "const.vendor.ril.power.rrc.nr_microsleep",
        "[%s] m%d nrMicroSleep is %s")) {
        SendFormatted("SendNrMicroSleepMsg", "asprintf fail", Format(kMicroSleep.microSleepFormat, Bit(mask, 0)));
    }
    if (PowerPropOn("SendLocalBwpMsg", "const.vendor.ril.power.bwp.local_bwp", "[%s] m%d localBwpProp is %s")) {
        SendFormatted("SendLocalBwpMsg", "asprintf fail", Format(kMicroSleep.localBwpFormat, Bit(mask, 1)));
    }
    if (PowerPropOn("SendUpPktConvergeMsg", "const.vendor.ril.power.pkt.up_pkt_converge",
        "[%s] m%d upPktConvergeProp is %s")) {
        SendIgnoringAnswer(kMicroSleep.upPktConverge[Bit(mask, 2)]);
    }
    if (PowerPropOn("SendCdrxParaMsg", "const.vendor.ril.power.cdrx.cdrx_para", "[%s] m%d cdrxParaProp is %s")) {
        SendIgnoringAnswer(kMicroSleep.cdrxPara[Bit(mask, 3)]);
        SendIgnoringAnswer(kMicroSleep.preschedule[Bit(mask, 4)]);
    }
}

// <int32 switchStatus><int32 callStatus>
void HandlePerformanceModeEvent(const uint8_t *data, uint16_t dataLen)
{
    if (!HasExactPayload(__func__, data, dataLen, 8)) {
        return;
    }
    int32_t modemId = GetOstrelModemId();
    int32_t switchStatus = Field(data, 0);
    int32_t callStatus = Field(data, 1);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d switchStatus is %d", __func__, modemId, switchStatus);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d callStatus is %d", __func__, modemId, callStatus);
    size_t form = switchStatus == 1 ? 0 : 1;
    // The antennas stay as they are during a call.
    if (callStatus == 0) {
        if (PowerPropOn("SendRxAntnumSwitchMsg", "const.vendor.ril.power.rxtx.rx_antnum_switch",
            "[%s] m%d rxAntnumSwitchProp is %s")) {
            SendIgnoringAnswer(kPerformanceMode.rxAntnum[form]);
        }
        if (PowerPropOn("SendTxAntnumSwitchMsg", "const.vendor.ril.power.rxtx.tx_antnum_switch",
            "[%s] m%d txAntnumSwitchProp is %s")) {
            SendIgnoringAnswer(kPerformanceMode.txAntnum[form]);
        }
    }
    if (PowerPropOn("SendCaSwitchMsg", "const.vendor.ril.power.rxtx.induce_disable_ca",
        "[%s] m%d, caSwitchProp is %s")) {
        SendIgnoringAnswer(kPerformanceMode.caSwitch[form]);
    }
}

// <int32 scene>
void HandleMotionModeEvent(const uint8_t *data, uint16_t dataLen)
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] HandleMotionModeEvent", __func__);
    if (!HasExactPayload(__func__, data, dataLen, 4)) {
        return;
    }
    int32_t scene = Field(data, 0);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d MotionMode is %d", __func__, GetOstrelModemId(), scene);
    g_currentIntelligentScene.store(scene, std::memory_order_relaxed);
    if (scene == SCENE_AIRPORT) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] is in airport scene", __func__);
        SendIgnoringAnswer(kRadioTuning.motionAirport);
    } else if (scene == SCENE_METRO) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] is in metro scene", __func__);
        SendIgnoringAnswer(kRadioTuning.motionMetro);
    } else {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] is in other scene", __func__);
    }
}

} // extern "C"
