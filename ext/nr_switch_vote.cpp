// The NR switch and 4R2R handover votes of the booster and the temperature
// control, and the booster events around them: SCG quick-add recovery, the
// SA weak-signal fallback, the NR IMS switch and the booster's modem reset.
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

#include "at_tok.h"
#include "at_validator.h"
#include "booster_adapt.h"
#include "booster_channel.h"
#include "booster_commands.h"
#include "booster_event_util.h"
#include "booster_events.h"
#include "ext_services.h"
#include "modem_capability.h"
#include "modem_control.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"

using booster_cmd::kNrSwitch;
using booster_event::Field;
using booster_event::Format;
using booster_event::HasExactPayload;
using booster_event::LogPlain;
using booster_event::SendIgnoringAnswer;

namespace {

constexpr int32_t NR_VOTE_SA_WEAK_SIGNAL = 102;
constexpr int32_t NR_VOTE_RECOVERY = 106;
constexpr uint32_t SCG_QUICK_ADD_SEQUENCE = 301;

// Both masks change under their modem's mutex, which is let go before any
// command is sent; the network service reads the NR mask without it.
struct VoteMask {
    std::mutex mutex;
    std::atomic<uint32_t> mask { 0 };
};
std::array<VoteMask, MODEM_MAX> g_nrSwitchVote;
std::array<VoteMask, MODEM_MAX> g_4r2rHandoverVote;

std::array<std::atomic<int32_t>, MODEM_MAX> g_nrImsSwitchState {};

uint32_t NrVoteBit(int32_t eventId)
{
    // 106 recovers what 101 asked for: it shares its bit.
    return eventId == NR_VOTE_RECOVERY ? 1u << 1 : 1u << (eventId - 100);
}

bool IsBoosterNrVote(int32_t sequence)
{
    return sequence == 101 || sequence == 102 || sequence == 103 || sequence == 105 || sequence == 106;
}

// Sets or clears the bit; false (nothing changed) for a switch other than 0 or 1.
bool ApplyVote(VoteMask &vote, uint32_t bit, int32_t on, uint32_t &before, uint32_t &after)
{
    std::lock_guard<std::mutex> lock(vote.mutex);
    if (on != 0 && on != 1) {
        return false;
    }
    before = vote.mask.load(std::memory_order_relaxed);
    after = on == 1 ? (before | bit) : (before & ~bit);
    vote.mask.store(after, std::memory_order_relaxed);
    return true;
}

void LogIfFailed(const char *func, const char *what, int32_t ret)
{
    if (ret != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s return errno: %d", func, GetOstrelModemId(), what, ret);
    }
}

void Set4R2RHandover(bool voted)
{
    const char *func = "Set4R2RHandover";
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d status is %d", func, GetOstrelModemId(), voted ? 1 : 0);
    SendIgnoringAnswer(booster_cmd::k4R2RHandover[voted ? 1 : 0][IsNrPowerSavingSupport() ? 1 : 0]);
}

// "AT+CFUN=0" then "AT+CFUN=1", each whatever the other's result.
void CycleRadio(const char *func)
{
    if (SendAtCommandExpectOk(nullptr, kNrSwitch.radioOff) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s", func, GetOstrelModemId(), "AT+CFUN=0 fail");
    }
    if (SendAtCommandExpectOk(nullptr, kNrSwitch.radioOn) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s", func, GetOstrelModemId(), "AT+CFUN=1 fail");
    }
}

void SendConnectRecovery()
{
    const char *func = "SendConnectRecovery";
    int32_t modemId = GetOstrelModemId();
    SetNsaDisabledFlag(0);
    int32_t ret = SendAtCommandExpectOk(nullptr, kNrSwitch.enableEndc);
    if (ret != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AT^ERRCCAPCFG=5,0,0 return errno: %d", func, modemId, ret);
    }
    LogIfFailed(func, "AT^AUTON2LOPTCFG", SendAtCommandExpectOk(nullptr, kNrSwitch.fallbackOff));
    if (SendAtCommandExpectOk(nullptr, kNrSwitch.connectRecovery) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s", func, modemId, "AT^CONNECTRECOVERY fail");
    } else {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d process complete", func, modemId);
    }
}

// ^NRIMSSWITCH: <state>
void RequestGetNrImsswitch(int32_t modemId)
{
    const char *func = "RequestGetNrImsswitch";
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand(booster_cmd::kNrImsSwitch.query, booster_cmd::kNrImsSwitch.prefix, &resp);
    AtResponsePtr guard(resp);
    if (ret < 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, cmd return errno: %d", func, modemId, ret);
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d end error", func, modemId);
        return;
    }
    char *line = resp->intermediates->line;
    int32_t response = 0;
    if (AtTokStart(&line) != 0) {
        LogPlain(ADP_LOG_ERROR, func, "AtTokStart(&line) error");
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d end error", func, modemId);
        return;
    }
    if (AtTokNextInt(&line, &response) != 0) {
        LogPlain(ADP_LOG_ERROR, func, "AtTokNextInt(&line, &response) error");
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d end error", func, modemId);
        return;
    }
    g_nrImsSwitchState[modemId].store(response, std::memory_order_relaxed);
}

} // namespace

extern "C" {

int32_t GetNrSwitchVote(void)
{
    return static_cast<int32_t>(g_nrSwitchVote[GetOstrelModemId()].mask.load(std::memory_order_relaxed));
}

void SetNrSwitch(int32_t status, int32_t eventId, int32_t isFastToNr)
{
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d status is %d", __func__, modemId, status);
    char disableEndc[PROPERTY_VALUE_MAX] = {0};
    property_get("persist.ril.disable_endc", disableEndc, "true");
    if (strncmp(disableEndc, "true", 4) != 0) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d Close NR feature isn't supported", __func__, modemId);
        return;
    }
    char weakSignal[PROPERTY_VALUE_MAX] = {0};
    property_get("vendor.zv_mc.ril.weaksignal_to_4g", weakSignal, "false");
    if (status == 1) {
        if (GetNsaState() == NSA_STATE_DUAL_CONNECTED) {
            SetNsaDisabledFlag(1);
            LogIfFailed(__func__, "AT^ERRCCAPCFG", SendAtCommandExpectOk(nullptr, kNrSwitch.disableEndc));
        }
        if (eventId == NR_VOTE_SA_WEAK_SIGNAL && GetSaWeakSignalThresholdFlag() != 0 &&
            strncmp(weakSignal, "true", 4) == 0) {
            HandleSaWeakSignalThreshold();
        }
        return;
    }
    SetNsaDisabledFlag(0);
    LogIfFailed(__func__, "AT^ERRCCAPCFG", SendAtCommandExpectOk(nullptr, kNrSwitch.enableEndc));
    if (eventId == NR_VOTE_RECOVERY || (eventId == NR_VOTE_SA_WEAK_SIGNAL && isFastToNr != 0)) {
        LogIfFailed(__func__, "AT^CONNECTRECOVERY", SendAtCommandExpectOk(nullptr, kNrSwitch.connectRecovery));
    }
}

void VoteNrSwitch(int32_t eventId, int32_t nrSwitch, int32_t isFastToNr)
{
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d, eventId is %d, nrSwitch is %d, isFastToNr is %d", __func__,
        modemId, eventId, nrSwitch, isFastToNr);
    uint32_t before = 0;
    uint32_t after = 0;
    if (eventId < 101 || eventId > 106 ||
        !ApplyVote(g_nrSwitchVote[modemId], NrVoteBit(eventId), nrSwitch, before, after)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d input para count is wrong", __func__, modemId);
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d preVote is %d, currVote is %d", __func__, modemId,
        static_cast<int32_t>(before), static_cast<int32_t>(after));
    if ((before == 0) == (after == 0)) {
        // The modem's state already follows the mask; re-apply only what may have been lost.
        if (nrSwitch == 1 && (eventId == NR_VOTE_SA_WEAK_SIGNAL || GetNsaDisabledFlag(modemId) == 0)) {
            SetNrSwitch(1, eventId, isFastToNr);
        }
        return;
    }
    SetNrSwitch(after != 0 ? 1 : 0, eventId, isFastToNr);
}

void Vote4R2RHandover(uint32_t eventId, int32_t switchStatus)
{
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d eventId is %u, switchStatus is %d", __func__, modemId, eventId,
        switchStatus);
    uint32_t before = 0;
    uint32_t after = 0;
    if (eventId < 201 || eventId > 202 ||
        !ApplyVote(g_4r2rHandoverVote[modemId], 1u << (eventId - 200), switchStatus, before, after)) {
        LogPlain(ADP_LOG_ERROR, __func__, "input para count is wrong");
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d preVote is %u, currVote is %u", __func__, modemId, before, after);
    if ((before == 0) != (after == 0)) {
        Set4R2RHandover(after != 0);
    }
}

// <int32 sequence><int32 nrSwitch>[<int32 isFastToNr>]
void HandleBoosterEvent(const uint8_t *data, uint16_t dataLen)
{
    if (data == nullptr || (dataLen != 8 && dataLen != 12)) {
        LogPlain(ADP_LOG_ERROR, __func__, "dataLen error");
        return;
    }
    int32_t sequence = Field(data, 0);
    int32_t nrSwitch = Field(data, 1);
    int32_t isFastToNr = dataLen == 12 ? Field(data, 2) : 0;
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] HandleBoosterEvent, sequence = %d, nrSwitch = %d, isFastToNr = %d",
        __func__, sequence, nrSwitch, isFastToNr);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL,
        "[%s] m%d, SendScgFailureMsgToModem eventId is %d, nrSwitch is %d, isFastToNr is %d", __func__,
        GetOstrelModemId(), sequence, nrSwitch, isFastToNr);
    // 104 is the temperature control's own vote.
    if (IsBoosterNrVote(sequence)) {
        VoteNrSwitch(sequence, nrSwitch, isFastToNr);
    }
}

// <uint32 sequence><int32 switchStatus>
void HandleBooster4R2REvent(const uint8_t *data, uint16_t dataLen)
{
    if (!HasExactPayload(__func__, data, dataLen, 8)) {
        return;
    }
    uint32_t sequence = static_cast<uint32_t>(Field(data, 0));
    int32_t switchStatus = Field(data, 1);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] HandleBooster4R2REvent, sequence = %u, switchStatus = %d", __func__,
        sequence, switchStatus);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d eventId is %u, nrSwitch is %d", "Send4R2RHandover",
        GetOstrelModemId(), sequence, switchStatus);
    if (sequence == 201 || sequence == 202) {
        Vote4R2RHandover(sequence, switchStatus);
    }
}

// <uint32 sequence>
void HandleBoosterScgQuickAddEvent(const uint8_t *data, uint16_t dataLen)
{
    if (!HasExactPayload(__func__, data, dataLen, 4)) {
        return;
    }
    uint32_t sequence = static_cast<uint32_t>(Field(data, 0));
    if (sequence == SCG_QUICK_ADD_SEQUENCE) {
        SendConnectRecovery();
    } else {
        LogPlain(ADP_LOG_ERROR, __func__, "eventId error");
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] HandleBoosterScgQuickAddEvent, sequence = %d", __func__,
        static_cast<int32_t>(sequence));
}

// <int32 featureSwitch>
void HandleSaWeakSignalTo4gEvent(const uint8_t *data, uint16_t dataLen)
{
    if (!HasExactPayload(__func__, data, dataLen, 4)) {
        return;
    }
    int32_t featureSwitch = Field(data, 0);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d sa weak signal to 4g featureSwitch is %d", __func__,
        GetOstrelModemId(), featureSwitch);
    LogIfFailed(__func__, "AT^AUTON2LOPTCFG",
        SendAtCommandExpectOk(nullptr, featureSwitch == 1 ? kNrSwitch.fallbackOff : kNrSwitch.fallbackOn));
}

void HandleSaWeakSignalThreshold(void)
{
    int32_t modemId = GetOstrelModemId();
    char threshold[BOOSTER_PARAM_VALUE_SIZE] = {0};
    GetParamValueByName("vendor.zv_mc.ril.sa_weaksignal_threshold", threshold, "-109,-23,-110,0,10,0",
        BOOSTER_PARAM_VALUE_SIZE);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d saWeakSignalThreshold is %s", __func__, modemId, threshold);
    // The booster or the parameter gives the text: only a list of integers may reach the command line.
    MallocPtr<char> command;
    if (!IsValidAtField(threshold, AtField::SIGNED_LIST, 0)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s", __func__, modemId, "invalid saWeakSignalThreshold");
    } else if ((command = Format(kNrSwitch.thresholdFormat, threshold)) == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s", __func__, modemId, "asprintf fail");
    } else if (SendAtCommandExpectOk(nullptr, command.get()) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s", __func__, modemId, "AT^AUTON2LOPTCFG = 0,1,0,0 fail");
    }
    // Never turn on a radio that the host turned off.
    if (CurrentStateWithModemId(modemId) >= VRIL_RADIO_STATE_ON_SIM_NOT_READY) {
        CycleRadio(__func__);
    }
    SetSaWeakSignalThresholdFlag(0);
}

// <int32 switchStatus>
void HandleSetNrImsswitchEvent(const uint8_t *data, uint16_t dataLen)
{
    if (!HasExactPayload(__func__, data, dataLen, 4)) {
        return;
    }
    int32_t modemId = GetOstrelModemId();
    int32_t request = Field(data, 0);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d set swithStatus to %d,curstate is %d", __func__, modemId, request,
        g_nrImsSwitchState[modemId].load(std::memory_order_relaxed));
    if (request == 0) {
        RequestGetNrImsswitch(modemId);
    }
    if (request == g_nrImsSwitchState[modemId].load(std::memory_order_relaxed)) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d curNrImsswitch state is same no need set:%d", __func__, modemId,
            request);
        return;
    }
    MallocPtr<char> command = Format(booster_cmd::kNrImsSwitch.setFormat, request);
    int32_t result = -1;
    if (command != nullptr && SendAtCommandExpectOk(__func__, command.get()) == 0) {
        result = 0;
    }
    ReportStreamData(sizeof(result), &result, BOOSTER_TLV_NR_IMS_SWITCH_RESULT);
    if (result == 0) {
        g_nrImsSwitchState[modemId].store(request, std::memory_order_relaxed);
    } else {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d end error", __func__, modemId);
    }
}

// <int32 setStatus>
void HandleModemResetEvent(const uint8_t *data, uint16_t dataLen)
{
    if (!HasExactPayload(__func__, data, dataLen, 4)) {
        return;
    }
    int32_t modemId = GetOstrelModemId();
    int32_t setStatus = Field(data, 0);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d setStatus is %d", __func__, modemId, setStatus);
    if (setStatus == 0) {
        ModemReset(0, modemId);
        LogPlain(ADP_LOG_INFO, __func__, "reset modem for rubbish packet");
    }
}

} // extern "C"
