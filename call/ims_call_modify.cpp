// Three small IMS call features: real-time text (the switch, upgrading or
// downgrading a call, the modem's error and event lines), the RCS switch and
// its device-management configuration, and the modification of an IMS call
// between call types with the host's initiate and confirm requests, the
// modem's indication, begin and end lines, and the cancelling of a video call.
#include <cstring>
#include <string>

#include "at_channel.h"
#include "at_tok.h"
#include "call_control.h"
#include "call_internal.h"
#include "ims_internal.h"
#include "ims_services.h"
#include "request_payloads.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

namespace {

constexpr int32_t ZQD_MODIFY_IND = 208;
constexpr int32_t ZQD_MODIFY_BEGIN = 209;
constexpr int32_t ZQD_MODIFY_END = 210;
constexpr int32_t ZQD_MODIFY_INITIATE = 219;
constexpr int32_t ZQD_MODIFY_CONFIRM = 220;

// The host's domain of a modem call domain: the modem's 1 is the host's 2.
int32_t HostCallDomain(int32_t modemDomain)
{
    return modemDomain == 1 ? 2 : 1;
}

// Payload words of a set request that takes `count` ints, when it holds them
// (and exactly `exactLen` bytes where that is not 0).
bool TakeSetInts(const char *func, const void *data, size_t dataLen, size_t count, size_t exactLen, int32_t *out)
{
    if (data == nullptr || (exactLen != 0 && dataLen != exactLen) || dataLen < count * sizeof(int32_t)) {
        LogText(ADP_LOG_ERROR, func, "Input param data is NULL");
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        out[i] = ReadInt(data, i);
    }
    return true;
}

void SetOneInt(const char *func, const char *format, const void *data, size_t dataLen, size_t exactLen,
    void *token)
{
    int32_t value = 0;
    if (!TakeSetInts(func, data, dataLen, 1, exactLen, &value)) {
        FailImsRequest(func, token);
        return;
    }
    CompleteImsSet(func, FormatCallCommand(format, value), token);
}

void SetTwoInts(const char *func, const char *format, const void *data, size_t dataLen, size_t exactLen,
    void *token)
{
    int32_t values[2] = { 0, 0 };
    if (!TakeSetInts(func, data, dataLen, 2, exactLen, values)) {
        FailImsRequest(func, token);
        return;
    }
    CompleteImsSet(func, FormatCallCommand(format, values[0], values[1]), token);
}

// The record is sent before the command, also when the command then fails.
void ModifyCall(const char *func, int32_t kind, const char *format, const void *data, void *token,
    const char *nullDetailsLog)
{
    const auto *modify = static_cast<const ImsCallModifyInfo *>(data);
    if (modify == nullptr) {
        LogText(ADP_LOG_ERROR, func, "Input param data is NULL");
        FailImsRequest(func, token);
        return;
    }
    if (modify->curr_callDetails == nullptr || modify->dest_callDetails == nullptr) {
        if (nullDetailsLog != nullptr) {
            LogText(ADP_LOG_ERROR, func, nullDetailsLog);
        } else {
            LogText(ADP_LOG_ERROR, func, modify->curr_callDetails == nullptr ?
                "callModify->curr_callDetails is NULL" : "callModify->dest_callDetails is NULL");
        }
        FailImsRequest(func, token);
        return;
    }
    const int32_t currType = modify->curr_callDetails->callType;
    const int32_t destType = modify->dest_callDetails->callType;
    ReportZqdCountedRecord(kind, { modify->callIndex, currType, destType });
    CompleteImsSet(func, FormatCallCommand(format, modify->callIndex, currType, destType), token);
}

// A tokenizer cursor over a copy of the line, behind its ':'.
struct LineCursor {
    std::string copy;
    char *cur = nullptr;
    bool ok = false;

    explicit LineCursor(const char *line) : copy(line != nullptr ? line : "")
    {
        cur = copy.data();
        ok = line != nullptr && AtTokStart(&cur) == 0;
    }
};

} // namespace

extern "C" {

void RequestSetRttSwitch(const void *data, size_t dataLen, void *token)
{
    SetOneInt(__func__, "AT^RTTCFG=%d", data, dataLen, 0, token);
}

void RequestModifyRttCall(const void *data, size_t dataLen, void *token)
{
    SetTwoInts(__func__, "AT^RTTMODIFY=%d,%d", data, dataLen, 0, token);
}

void RequestSetRcsSwitch(const void *data, size_t dataLen, void *token)
{
    SetOneInt(__func__, "AT^RCSSWITCH=%d", data, dataLen, sizeof(int32_t), token);
}

// ^RCSSWITCH: <state>
void RequestGetRcsSwitchState(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    int32_t state = 0;
    if (!QueryImsInt(__func__, "AT^RCSSWITCH?", "^RCSSWITCH:", state)) {
        FailImsRequest(__func__, token);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, &state, sizeof(state));
}

void RequestSetRcsConfig(const void *data, size_t dataLen, void *token)
{
    SetTwoInts(__func__, "AT^DMRCSCFG=%d,%d", data, dataLen, 2 * sizeof(int32_t), token);
}

void RequestImsModifyCallInitiate(const void *data, size_t dataLen, void *token)
{
    (void)dataLen;
    ModifyCall(__func__, ZQD_MODIFY_INITIATE, "AT^CALLMODIFYINIT=%d,%d,%d", data, token,
        "curr_callDetails or dest_callDetails is NULL");
}

void RequestImsModifyCallConfirm(const void *data, size_t dataLen, void *token)
{
    (void)dataLen;
    ModifyCall(__func__, ZQD_MODIFY_CONFIRM, "AT^CALLMODIFYANS=%d,%d,%d", data, token, nullptr);
}

void RequestCancelImsVideoCall(const void *data, size_t dataLen, void *token)
{
    SetOneInt(__func__, "AT^IMSVIDEOCALLCANCEL=%d", data, dataLen, 0, token);
}

// ^RTTERR: <call_id>,<operation_type>,<cause_code>,<reason_text>
void UnsolicitedResponseImsRttError(const char *line, const char *second)
{
    (void)second;
    LineCursor tok(line);
    ImsRttErrResponse response {};
    if (!tok.ok || AtTokNextInt(&tok.cur, &response.callId) != 0 ||
        AtTokNextInt(&tok.cur, &response.operationType) != 0 || AtTokNextInt(&tok.cur, &response.causeCode) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "AtTokNextInt(&token, &imsRttErrResponse.call_id) error");
        return;
    }
    if (AtTokNextStr(&tok.cur, &response.reasonText) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "AtTokNextStr(&imsRttErrResponse.reason_text) error");
        return;
    }
    ReportUnsolicited(VRIL_UNSOL_IMS_RTT_ERROR, &response, sizeof(response));
}

// ^RTTEVT: <callId>,<eventType>,<reasonCode>
void UnsolicitedResponseImsRttEvent(const char *line, const char *second)
{
    (void)second;
    LineCursor tok(line);
    ImsRttEvent event {};
    if (!tok.ok || AtTokNextInt(&tok.cur, &event.callId) != 0 || AtTokNextInt(&tok.cur, &event.eventType) != 0 ||
        AtTokNextInt(&tok.cur, &event.reasonCode) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "AtTokNextInt(&token, &eventType) fail");
        return;
    }
    ReportUnsolicited(VRIL_UNSOL_IMS_RTT_EVENT, &event, sizeof(event));
}

// ^CALLMODIFYIND: <callIndex>,<currType>,<currDomain>,<destType>,<destDomain>[,<modifyReason>]
void UnsolicitedCallModify(const char *line, const char *second)
{
    (void)second;
    LineCursor tok(line);
    int32_t v[5] = { 0, 0, 0, 0, 0 };
    for (int32_t &value : v) {
        if (!tok.ok || AtTokNextInt(&tok.cur, &value) != 0) {
            LogText(ADP_LOG_ERROR, __func__, "AtTokNextInt(&status, &destCallType) error");
            return;
        }
    }
    int32_t modifyReason = -1;
    if (AtTokHasMore(&tok.cur) && AtTokNextInt(&tok.cur, &modifyReason) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "AtTokNextInt(&status, &modifyReason) error");
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] callIndex=%d, currentCallType=%d, currentCallDomain=%d", __func__,
        v[0], v[1], v[2]);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] destCallType=%d, destCallDomain=%d, modifyReason=%d", __func__, v[3],
        v[4], modifyReason);
    ImsCallDetails curr { v[1], HostCallDomain(v[2]) };
    ImsCallDetails dest { v[3], HostCallDomain(v[4]) };
    ImsCallModifyInd ind {};
    ind.callIndex = v[0];
    ind.currCallDetails = &curr;
    ind.destCallDetails = &dest;
    ind.modifyReason = modifyReason;
    ReportUnsolicited(VRIL_UNSOL_IMS_RESPONSE_MODIFY_IND, &ind, sizeof(ind));
    ReportZqdCountedRecord(ZQD_MODIFY_IND, { v[0], v[1], v[2], v[3], v[4] });
}

// ^CALLMODIFYBEG: <callIndex>,<callDomain>
void UnsolicitedCallModifyBegin(const char *line, const char *second)
{
    (void)second;
    LineCursor tok(line);
    int32_t callIndex = 0;
    int32_t callDomain = 0;
    if (!tok.ok || AtTokNextInt(&tok.cur, &callIndex) != 0 || AtTokNextInt(&tok.cur, &callDomain) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "AtTokNextInt(&line, &callDomain) error");
        return;
    }
    if (IsOstrelDebugOn()) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] callIndex  = %d", __func__, callIndex);
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] callDomain = %d", __func__, callDomain);
    }
    ReportZqdCountedRecord(ZQD_MODIFY_BEGIN, { callIndex, callDomain });
}

// ^CALLMODIFYEND: <callIndex>,<callDomain>,<callError>
void UnsolicitedCallModifyEnd(const char *line, const char *second)
{
    (void)second;
    if (line == nullptr) {
        LogText(ADP_LOG_ERROR, __func__, "Input param s is NULL");
        return;
    }
    LineCursor tok(line);
    int32_t callIndex = 0;
    int32_t callDomain = 0;
    int32_t callError = 0;
    if (!tok.ok || AtTokNextInt(&tok.cur, &callIndex) != 0 || AtTokNextInt(&tok.cur, &callDomain) != 0 ||
        AtTokNextInt(&tok.cur, &callError) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "AtTokNextInt(&line, &callError) error");
        return;
    }
    if (IsOstrelDebugOn()) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] callIndex  = %d", __func__, callIndex);
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] callDomain = %d", __func__, callDomain);
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] callError  = %d", __func__, callError);
    }
    ImsCallModifyEndCause cause { callIndex, callError };
    ReportUnsolicited(VRIL_UNSOL_IMS_RESPONSE_MODIFY_END_CAUSE, &cause, sizeof(cause));
    ReportZqdCountedRecord(ZQD_MODIFY_END, { callIndex, callDomain, callError });
}

} // extern "C"
