// Whether an eSIM counts as a card for the card-status answer, and the SIM
// type report.
#include <cstring>

#include "at_channel.h"
#include "at_tok.h"
#include "card_status.h"
#include "ext_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"
#include "vril_unsol_ids.h"

namespace {

constexpr int32_t ZQD_KIND_SIM_SLOT_EVENT = 13;

// AT^ESIMEID? -> ^ESIMEID: "<32 digits>"; true when an EID is known afterwards.
bool ReadEsimEid(int32_t modemId)
{
    char eid[CARD_EID_TEXT_LEN] = {0};
    GetCardEid(eid, sizeof(eid));
    if (eid[0] != '\0') {
        return true;
    }
    AtResponse *answer = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^ESIMEID?", "^ESIMEID:", &answer);
    AtResponsePtr guard(answer);
    if (ret != 0 || answer == nullptr || answer->success == 0 || answer->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, modemId, ret);
        return false;
    }
    char *cursor = answer->intermediates->line;
    char *text = nullptr;
    if (AtTokStart(&cursor) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokStart error", __func__, modemId);
        return false;
    }
    if (AtTokNextStr(&cursor, &text) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokNextStr error", __func__, modemId);
        return false;
    }
    // The record keeps at most the 32 digits of an EID.
    SetCardEid(text);
    return text[0] != '\0';
}

} // namespace

extern "C" {

int32_t AdjustEsimStatus(int32_t simStatus, int32_t cardState)
{
    int32_t modemId = GetOstrelModemId();
    if (GetRadioWorkModeWithModemId(modemId) != RADIO_WORK_MODE_CELLULAR) {
        return cardState;
    }
    if (GetPassThroughState() >= 1) {
        SetCardPresent(0);
        return VRIL_CARDSTATE_ABSENT;
    }
    SetCardPresent(1);
    if (GetCardIsEsim() == 0) {
        return cardState;
    }
    int32_t esimSlot = GetEsimOnSlot0Flag() != 0 ? 0 : 1;
    if (GetSimSlotByModemId(modemId) != esimSlot) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d not slave slot, as normal card", __func__, modemId);
        SetCardIsEsim(0);
        SetCardEid(nullptr);
        return cardState;
    }
    if (IsFactoryVersion()) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d factory esim as no card", __func__, modemId);
        SetCardPresent(0);
        return VRIL_CARDSTATE_ABSENT;
    }
    if (GetCloseEsimFlag() != 0) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d close esim as no card", __func__, modemId);
        SetCardPresent(0);
        return VRIL_CARDSTATE_ABSENT;
    }
    // The ISD-R session is not kept open by this build, so there is none to close first.
    bool hasEid = ReadEsimEid(modemId);
    SetCardPresent(hasEid ? 1 : 0);
    if (simStatus == SIM_STATUS_ABSENT && hasEid) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d esim empty profile, as present", __func__, modemId);
        return VRIL_CARDSTATE_PRESENT;
    }
    if (GetEsimSwitch() == 0) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d not esim switch, as normal card", __func__, modemId);
    }
    return cardState;
}

// AT^ESIMSWITCH? -> ^ESIMSWITCH: <n>,<state>   gives state, 0 on any failure
int32_t GetEsimSwitch(void)
{
    int32_t modemId = GetOstrelModemId();
    AtResponse *answer = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^ESIMSWITCH?", "^ESIMSWITCH:", &answer);
    AtResponsePtr guard(answer);
    if (ret != 0 || answer == nullptr || answer->success == 0 || answer->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, modemId, ret);
        return 0;
    }
    char *cursor = answer->intermediates->line;
    int32_t first = 0;
    int32_t state = 0;
    if (AtTokStart(&cursor) != 0 || AtTokNextInt(&cursor, &first) != 0 || AtTokNextInt(&cursor, &state) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokNextInt error", __func__, modemId);
        return 0;
    }
    return state;
}

// Record 13: a card went into slot 1 while the eSIM serves it.
void ReportSim1InsertWhenEsim(void)
{
    ReportZqdRecord(ZQD_KIND_SIM_SLOT_EVENT, { 1, 2 });
}

void UnsolSimType(int32_t alsoStatus)
{
    int32_t isEsim = GetCardIsEsim();
    ReportUnsolicited(VRIL_UNSOL_EXT_SIM_TYPE, &isEsim, sizeof(isEsim));
    if (alsoStatus != 0) {
        ReportUnsolicited(VRIL_UNSOL_RESPONSE_SIM_STATUS_CHANGED, nullptr, 0);
    }
}

} // extern "C"
