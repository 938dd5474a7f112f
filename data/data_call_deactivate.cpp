// Ending a data call by its cid: at once when another request still uses
// the PDP or the call is the IMS bearer, otherwise by "AT^NDISDUP=<cid>,0"
// and the modem's "^DEND:" (or the 85-second timeout).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "at_channel.h"
#include "at_tok.h"
#include "data_call_internal.h"
#include "data_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "network_services.h"
#include "sim_services.h"

namespace {

constexpr int32_t APN_TYPE_IMS = 64;
constexpr struct timeval TCP_RESET_DELAY = { 1, 0 };

// The deactivation that follows a TCP reset, one second later.
struct DeactivateRecord {
    char **strings;
    size_t length;
    void *token;
};

void RefuseDeactivation(void *token)
{
    int32_t error = GetCurSimStatus() == SIM_STATUS_ABSENT ? VRIL_E_NO_SIM_FAILURE : VRIL_E_GENERIC_FAILURE;
    CompleteRequest(token, error, nullptr, 0);
}

// The cid of data[0]; 0 when the payload does not carry one.
int32_t CidOf(const void *data, size_t dataLen)
{
    if (data == nullptr || dataLen < sizeof(char *)) {
        return 0;
    }
    const char *text = static_cast<char *const *>(data)[0];
    return text != nullptr ? atoi(text) : 0;
}

// The slot of a cid. The default call may run under a spare cid of the
// direct retry: then cid is rewritten to that cid and retried is set.
int32_t FindSlotForDeactivation(int32_t &cid, bool &retried)
{
    retried = false;
    if (cid < 1) {
        return -1;
    }
    int32_t index = FindPdpContextByCid(cid);
    if (index >= 0) {
        return index;
    }
    index = FindValidPdpContextForRilDirectRetry(&cid);
    retried = index >= 0;
    return index;
}

} // namespace

extern "C" {

void RequestDeactivateDataCall(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    PdpMutexGuard lock(modemId);
    if (data == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param data is NULL");
        RefuseDeactivation(token);
        return;
    }
    if (token == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param(t) data is NULL");
        return;
    }
    int32_t cid = CidOf(data, dataLen);
    if (cid < 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "invaild cid");
        RefuseDeactivation(token);
        return;
    }
    bool retried = false;
    int32_t index = FindSlotForDeactivation(cid, retried);
    if (index < 0) {
        // The IMS bearer handed out by the intercept has no slot.
        if (cid == GetInterceptedImsCid()) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] RequestDeactivateDataCallEnhance intercept", __func__);
            SetInterceptedImsCid(-1);
            CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
            return;
        }
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "No activated PDP found, just return");
        RefuseDeactivation(token);
        return;
    }
    PdpContext *slot = &GetPdpContextTbl()[index];
    if (retried) {
        // The host ends the call that the retry carries: the run ends here.
        ProcRilDirectTryPdpToken(slot);
        EndDirectRetryRun();
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] RequestDeactivateDataCallEnhance cid = %d,type = %s", __func__, cid,
        slot->pdpType != nullptr ? slot->pdpType : "NULL");
    if (slot->apnType != nullptr && atoi(slot->apnType) == APN_TYPE_IMS) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] RequestDeactivateDataCallEnhance intercept", __func__);
        CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
        return;
    }
    // A deactivation under way takes a second request along; a second
    // "AT^NDISDUP" would lose the first request's token.
    if (slot->state == PDP_STATE_DEACTIVATING || IsDeactivateRedundantApn(slot)) {
        ProcDeactivateRedundantApn(slot, token);
        return;
    }
    char command[32];
    snprintf(command, sizeof(command), "AT^NDISDUP=%d,0", cid);
    bool sent = SendAtCommandExpectOk("RequestDeactivateDataCallEnhance", command) == 0;
    // A setup still waiting on the slot ends here: its requests learn it
    // failed before the slot changes hands.
    if (slot->state >= PDP_STATE_ACTIVATING && slot->state <= PDP_STATE_V6_FAIL_WAIT_V4 &&
        (slot->rilToken != nullptr || slot->rilToken2 != nullptr)) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d cid %d deactivated while activating", __func__, modemId, cid);
        SetDataConnectionInfo2Zqd(ZQD_DATA_SETUP_FAILED, DATA_CALL_CAUSE_UNKNOWN, slot->pdpType, slot->apn,
            slot->apnType);
        AnswerSetupFailure(slot, DATA_CALL_CAUSE_UNKNOWN, -1);
    }
    if (!sent) {
        FreePdpContext(index);
        RefuseDeactivation(token);
        return;
    }
    slot->state = PDP_STATE_DEACTIVATING;
    FreePdpToken(slot);
    HoldPdpHostToken(slot, token);
    int32_t tokenWord = PdpTokenId(token);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] RequestDeactivateDataCallEnhance: set timeout for request [%u]",
        __func__, TokenLogId(tokenWord));
    struct timeval delay = DeactivateTimeoutDelay();
    ScheduleTokenTimer(DeactivateDataCallTimeout, tokenWord, &delay, 0);
}

void RequestDeactivateDataCallPreproc(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    std::string ifName;
    {
        PdpMutexGuard lock(modemId);
        int32_t cid = CidOf(data, dataLen);
        bool retried = false;
        int32_t index = FindSlotForDeactivation(cid, retried);
        if (data == nullptr || cid < 1 || index < 0) {
            if (data == nullptr) {
                ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param data is NULL");
            } else if (cid < 1) {
                ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "invaild cid");
            } else {
                ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "No activated PDP found, just return");
            }
        } else {
            const char *name = GetPdpContextTbl()[index].ifName;
            ifName = name != nullptr ? name : "";
        }
    }
    if (ifName.empty()) {
        RequestDeactivateDataCall(data, dataLen, token);
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] RequestDeactivateDataCallPreproc lastAct = %d", __func__,
        GetLastAct());
    if (modemId != 1 || !StrStartsWith(GetImsi(), "46001")) {
        RequestDeactivateDataCall(data, dataLen, token);
        return;
    }
    if (RequsetTcpReset(1, ifName.c_str()) != 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "RequsetTcpReset fail");
        RequestDeactivateDataCall(data, dataLen, token);
        return;
    }
    auto *record = static_cast<DeactivateRecord *>(malloc(sizeof(DeactivateRecord)));
    char **copy = record != nullptr ? TcpDispatchStrings(static_cast<char **>(const_cast<void *>(data)), dataLen)
                                    : nullptr;
    if (record == nullptr || copy == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "callbackmsg malloc fail");
        free(record);
        RequestDeactivateDataCall(data, dataLen, token);
        return;
    }
    *record = DeactivateRecord { copy, dataLen, token };
    RequestAsyncTimedCallback(RequestDeactivateDataCallCallback, record, &TCP_RESET_DELAY, 0);
}

void RequestDeactivateDataCallCallback(void *param)
{
    auto *record = static_cast<DeactivateRecord *>(param);
    if (record == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param data is NULL");
        return;
    }
    RequestDeactivateDataCall(record->strings, record->length, record->token);
    TcpFreeStrings(record->strings, record->length);
    free(record);
}

void DeactivateDataCallTimeout(void *tokenIdCopy)
{
    int32_t tokenWord = 0;
    if (!TakeTimerTokenWord(tokenIdCopy, tokenWord)) {
        return;
    }
    PdpMutexGuard lock(GetOstrelModemId());
    int32_t index = FindTimedOutSlot(__func__, "DeactivateDataCallTimeout", tokenWord);
    if (index < 0) {
        return;
    }
    PdpContext *slot = &GetPdpContextTbl()[index];
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] DeactivateDataCallTimeout: cid=%d, state=%d, type=%s, token=%u",
        __func__, slot->cid, slot->state, slot->pdpType != nullptr ? slot->pdpType : "NULL", TokenLogId(tokenWord));
    if (slot->state == PDP_STATE_DEACTIVATING) {
        RspCompletedRequest(slot, VRIL_E_GENERIC_FAILURE);
        FreePdpContext(index);
    }
}

} // extern "C"
