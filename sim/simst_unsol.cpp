// The card reports of the modem: every "^SIMST:" line moves the SIM state
// of its modem, the radio state (SIM ready, or locked/absent) and the host
// reports. The handlers run on the reader thread, which never waits for the
// modem: whatever needs an AT command is queued on a command thread of the
// same modem and runs there in queue order.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "at_channel.h"
#include "at_tok.h"
#include "call_services.h"
#include "card_status.h"
#include "cdma_side.h"
#include "modem_control.h"
#include "modem_init.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "sim_services.h"
#include "sim_status_internal.h"
#include "sms_services.h"
#include "vril_unsol_ids.h"

namespace {

constexpr int32_t ZQD_KIND_CARD_EVENT = 13;
constexpr int32_t ZQD_CARD_EVENT_SIM_INSERT = 1;
constexpr int32_t ZQD_CARD_EVENT_SECOND_SIM = 5;

enum class SimstParse { OK, NO_COPY, NO_START, NO_STATE };

// ^SIMST: <state>[,<second>]   only the state is read here
SimstParse ParseSimstState(const char *line, int32_t &state)
{
    MallocPtr<char> copy(strdup(line));
    if (copy == nullptr) {
        return SimstParse::NO_COPY;
    }
    char *cursor = copy.get();
    if (AtTokStart(&cursor) != 0) {
        return SimstParse::NO_START;
    }
    if (AtTokNextInt(&cursor, &state) != 0) {
        return SimstParse::NO_STATE;
    }
    return SimstParse::OK;
}

// The early parse of the PIN-failure gate and of the second SIM's channel
// logs with these texts; false when the line has no state.
bool ParseSimstStateLogged(const char *line, int32_t &state)
{
    switch (ParseSimstState(line, state)) {
        case SimstParse::OK:
            return true;
        case SimstParse::NO_COPY:
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "strdup error");
            return false;
        case SimstParse::NO_START:
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokStart(&tok) error");
            return false;
        default:
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt(&tok, &state) error");
            return false;
    }
}

bool IsCardPresentState(int32_t state)
{
    return state == 2 || state == 3 || state == 4;
}

// The first time the card is seen since the last "no card" is kept.
void UpdateSimDetectedTime(int32_t modemId, int32_t state)
{
    if (state == SIMST_STATE_VALID) {
        RequestAsyncTimedCallback(ReadSuperUiccEfFile, nullptr, nullptr, 0);
    }
    if (state == SIMST_STATE_VALID || IsCardPresentState(state)) {
        if (GetSimDetectedTime() <= 0) {
            StoreSimDetectedTime(GetCurrentTime());
        }
    } else if (state == SIMST_STATE_ABSENT) {
        StoreSimDetectedTime(0);
    } else {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d simState is %d, donot update time\n", "UpdateSimDetectedTime",
            modemId, state);
    }
}

void HandleSimStateInvalidOrRomsim(int32_t modemId, int32_t state)
{
    if (state == SIMST_STATE_INVALID) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d VerifySimPin", __func__, modemId);
        RequestAsyncTimedCallback(VerifySimPin, nullptr, nullptr, 1);
    }
    if (!IsRficSystem()) {
        return;
    }
    if (state == SIMST_STATE_ROMSIM) {
        SetRficSwitch(1);
        StoreCqstState(1);
    } else {
        StoreCqstState(0);
    }
}

// false when the line must not go on to the host report: a "no card" that
// the SIM repower expects. The radio state moves only from `seen`: a radio
// off accepted on another channel since it was read stands.
bool DealSimStateOnUnsolicitedSimStatus(int32_t modemId, int32_t state, bool radioChangeAllowed,
    VrilRadioState seen)
{
    if (state == SIMST_STATE_VALID) {
        SetPassThroughState(0);
        RequestAsyncTimedCallback(GetImsiHplmn, nullptr, nullptr, IsSupportSixAtChan() ? 4 : 1);
        if (TakeNeedInitAtCardReady() == 1) {
            RequestAsyncTimedCallback(ModemAtCardReadyInit, nullptr, nullptr, 0);
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d Card is unlocked and init AT", __func__, modemId);
        }
        if (radioChangeAllowed) {
            SetRadioStateIf(seen, VRIL_RADIO_STATE_SIM_READY);
        }
        BeginSimIoCache();
        return true;
    }
    if (state != SIMST_STATE_INVALID && state != SIMST_STATE_ABSENT) {
        return true;
    }
    if (radioChangeAllowed && GetModemShutdownFlag() == 0) {
        SetRadioStateIf(seen, VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);
    }
    if (state == SIMST_STATE_ABSENT) {
        SetSimSciStateFlag(0);
        int32_t repower = GetSimRepowerFlag();
        if (repower == 1) {
            ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d repowerSimStep: %d, not unsol to AP", __func__, modemId,
                repower);
            SetSimRepowerFlag(0);
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "fail");
            return false;
        }
        ClearSimAppsSessionId();
        ClearIccid();
    }
    SetNeedGetHplmnFlag(1);
    InitSimData();
    return true;
}

// While an eSIM switch runs or the card is passed through, the host hears
// nothing of the card.
bool IsCardReportHeld(const char *logName, int32_t modemId)
{
    int32_t step = GetEsimSwitchStep();
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d esimSwitchStep: %d", logName, modemId, step);
    if (step == 1 || step == 2) {
        return true;
    }
    if (GetPassThroughState() != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "passThrough");
        return true;
    }
    return false;
}

void ReportSimStatusChanged(int32_t modemId, int32_t state)
{
    SetSimRepowerFlag(0);
    if (IsCardReportHeld("UnsolicitedSimStatusChanged", modemId)) {
        return;
    }
    SetEsimSwitchStep(0);
    // A present card is news to the host only while it is being plugged in.
    if ((GetHotPlugStatus() != 0 || !IsCardPresentState(state)) && GetModemShutdownFlag() == 0) {
        ReportUnsolicited(VRIL_UNSOL_RESPONSE_SIM_STATUS_CHANGED, &state, sizeof(state));
    }
}

void UnsolicitedDsdsSimStatusChanged(int32_t modemId)
{
    if (!IsCardReportHeld(__func__, modemId) && GetModemShutdownFlag() == 0) {
        int32_t state = GetSimstState();
        ReportUnsolicited(VRIL_UNSOL_EXT_DSDS_SIM_STATUS_CHANGED, &state, sizeof(state));
    }
    RequestAsyncTimedCallback(UpdateSimRelatedPara, nullptr, nullptr, 0);
}

// Steps of one parsed line up to its host report; the DSDS report follows
// on every way out.
void UnsolicitedSimStatusChanged(const char *line, int32_t modemId)
{
    int32_t state = 0;
    switch (ParseSimstState(line, state)) {
        case SimstParse::OK:
            break;
        case SimstParse::NO_COPY:
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "line is NULL");
            return;
        case SimstParse::NO_START:
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokStart error");
            return;
        default:
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt error");
            return;
    }
    StoreSimstState(state);
    UpdateSimDetectedTime(modemId, state);
    ClearCardTypeWhenSciChg();
    HandleSimStateInvalidOrRomsim(modemId, state);

    if (GetModemReadyFlag() == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "GetModemReadyFlag() is 0");
        return;
    }
    VrilRadioState radioState = CurrentStateWithModemId(modemId);
    if (SimstRadioSeenHook hook = g_simstRadioSeenHook.load(); hook != nullptr) {
        hook();
    }
    bool radioChangeAllowed = radioState >= VRIL_RADIO_STATE_ON_SIM_NOT_READY || IsClInterworkModeWithModemId(modemId);
    if (IsOstrelDebugOn()) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d card state: %d, currentState: %d", __func__, modemId, state,
            radioState);
    }
    if (!DealSimStateOnUnsolicitedSimStatus(modemId, state, radioChangeAllowed, radioState)) {
        return;
    }
    ReportSimStatusChanged(modemId, state);
}

} // namespace

std::atomic<SimstRadioSeenHook> g_simstRadioSeenHook { nullptr };

extern "C" {

void UnsolicitedSimstChange(const char *line, const char *second)
{
    (void)second;
    if (line == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param s is NULL");
        return;
    }
    int32_t modemId = GetOstrelModemId();
    // After a PIN failure the card is power-cycled: its "no card" is part of
    // that cycle, and the next other state ends it.
    if (GetSimPinFailFlag() == 1) {
        int32_t state = 0;
        if (!ParseSimstStateLogged(line, state)) {
            return;
        }
        if (state == SIMST_STATE_ABSENT) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "PIN err with SIM_FAIL, not unsol");
            return;
        }
        SetSimPinFailFlag(0);
    }
    // The emergency lists follow the card's presence.
    CallSimStatusNotify(line);
    // A removed card closes the SMS anti-attack guard.
    ProcessSmsAntiAttackWhenSimHotPlug(line);
    // Every line past the gate has the slot configuration read and the
    // pass-through state it found told to the host, ahead of the card's
    // follow-ups. The state goes with the callback: this line may change it
    // before or after channel 0 runs the report.
    RequestAsyncTimedCallback(GetSimslotConf, nullptr, nullptr, 0);
    RequestAsyncTimedCallback(UnsolPassthroughState,
        reinterpret_cast<void *>(static_cast<intptr_t>(GetPassThroughState())), nullptr, 0);
    UnsolicitedSimStatusChanged(line, modemId);
    UnsolicitedDsdsSimStatusChanged(modemId);
}

void UnsolicitedSim2stInsert(const char *line, const char *second)
{
    (void)second;
    if (line == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param s is NULL");
        return;
    }
    int32_t state = 0;
    if (!ParseSimstStateLogged(line, state)) {
        return;
    }
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d state = %d", __func__, GetOstrelModemId(), state);
    if (state != SIMST_STATE_INVALID && state != SIMST_STATE_VALID) {
        return;
    }
    ReportZqdRecord(ZQD_KIND_CARD_EVENT, { ZQD_CARD_EVENT_SIM_INSERT, ZQD_CARD_EVENT_SECOND_SIM });
}

void UpdateSimRelatedPara(void *param)
{
    (void)param;
    SimStatus status = GetSimStatus();
    SetAppType(GetUiccType());
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d simStatus: %d, g_appType: %d", __func__, GetOstrelModemId(),
        status, GetAppType());
}

} // extern "C"
