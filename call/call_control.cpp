// The in-call requests: hang-up in its forms, answer, reject, UDUB,
// hold/resume switching, separation, explicit transfer, DTMF tones and the
// queries of the last call's failure cause.
//
// The hang-up, answer and UDUB forms answer success while a SIM is present
// even when the modem refused the command: the host learns the real state of
// its calls from the modem's own call-state lines, not from this answer.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "at_channel.h"
#include "at_tok.h"
#include "at_validator.h"
#include "call_control.h"
#include "call_internal.h"
#include "call_services.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"
#include "vril_types.h"

namespace {

constexpr const char *PROP_DTMF_GAP_LENGTH = "ro.odm.config.ril.dtmf_gap_length";
constexpr const char *PROP_DTMF_TONE_LENGTH = "ro.odm.config.ril.dtmf_tone_length";
constexpr const char *PROP_ZV_GCF = "ro.config.ril.zv_gcf";
constexpr const char *PROP_LONG_DTMF = "ro.odm.config.ril.longDtmf";

// The in-call records carry one counted word: the call index or the value.
constexpr int32_t ZQD_IMS_ANSWER = 212;
constexpr int32_t ZQD_HANGUP = 213;
constexpr int32_t ZQD_HANGUP_FOREGROUND = 214;
constexpr int32_t ZQD_HANGUP_BACKGROUND = 215;
constexpr int32_t ZQD_SWITCH = 216;

constexpr size_t INT_PAYLOAD = sizeof(int32_t);
constexpr size_t TWO_INT_PAYLOAD = 2 * sizeof(int32_t);

// The nickname travels as hexadecimal text: 128 bytes of name at most.
constexpr int32_t NICK_NAME_TEXT_SIZE = 256;
constexpr size_t NICK_NAME_BUFFER_SIZE = NICK_NAME_TEXT_SIZE + 1;
// The host reads the nickname answer as a C string while the completion
// lasts; the length it expects is that of a string pointer.
constexpr size_t NICK_NAME_ANSWER_LEN = 8;

// One command, then the request's own failure rule: errNoSim without a SIM,
// errOther with one.
void SendAndComplete(const char *func, const char *cmd, void *token, int32_t errNoSim, int32_t errOther,
    const char *failText = nullptr)
{
    if (SendCallCommandOk(func, cmd, failText)) {
        CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
        return;
    }
    CheckSimStatusAndReportErr(token, errNoSim, errOther);
}

int32_t PropertyDecimal(const char *key, int32_t defaultValue, const char *func, const char *logName)
{
    int32_t value = PropertyGetDecimal(key, defaultValue);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] [Ostrel] %s, time is %d.", func, logName, value);
    return value;
}

bool IsContinuousDtmf()
{
    return PropertyIsTrue(PROP_ZV_GCF, "false") || PropertyIsTrue(PROP_LONG_DTMF, "false");
}

// The tone is the first character of the host's text: one of 0-9 * # A-D.
bool TakeTone(const void *data, char &tone)
{
    const char *text = static_cast<const char *>(data);
    tone = text[0];
    if (!IsValidAtField(std::string_view(text, 1), AtField::DTMF, 1)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[TakeTone] m%d dtmf tone 0x%02X refused", GetOstrelModemId(),
            static_cast<unsigned char>(tone));
        return false;
    }
    return true;
}

// The first number of a fail-cause answer line.
bool SingleLineQuery(const char *func, const char *cmd, const char *prefix, AtResponsePtr &guard)
{
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand(cmd, prefix, &resp);
    guard.reset(resp);
    if (ret != 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, cmd return errno: %d", func, GetOstrelModemId(), ret);
        return false;
    }
    return true;
}

void FreeFailList(EconfFailCauseList &list)
{
    for (auto &entry : list.FailList) {
        free(entry);
        entry = nullptr;
    }
}

} // namespace

extern "C" {

void CheckSimStatusAndReportErr(void *token, int32_t errNoSim, int32_t errOther)
{
    int32_t err = GetCurSimStatus() == SIM_STATUS_ABSENT ? errNoSim : errOther;
    CompleteRequest(token, err, nullptr, 0);
}

void HandleAtReaponseError(void *token, int32_t errNoSim, int32_t errOther)
{
    CheckSimStatusAndReportErr(token, errNoSim, errOther);
}

void RequestHangup(const void *data, size_t dataLen, void *token)
{
    int32_t index = 0;
    if (!TakeIndex(__func__, data, dataLen, index)) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    ReportZqdCountedRecord(ZQD_HANGUP, { index });
    SendAndComplete(__func__, FormatCallCommand("AT+CHLD=1%d", index).c_str(), token, VRIL_E_NO_SIM_FAILURE, VRIL_E_SUCCESS);
}

void RequestHangupAsap(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] enter", __func__);
    if (data == nullptr || dataLen != INT_PAYLOAD) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d data is NULL or length %zu", __func__, modemId, dataLen);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    int32_t index = ReadInt(data, 0);
    ReportZqdCountedRecord(ZQD_HANGUP, { index });
    std::string cmd = FormatCallCommand("AT+CHLD=1%d", index);
    if (SendAtCommand(cmd.c_str(), nullptr) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d hangup fail", __func__, modemId);
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

void RequestHangupWaitingOrBackground(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    ReportZqdCountedRecord(ZQD_HANGUP_BACKGROUND, { 0 });
    SendAndComplete(__func__, "AT+CHLD=0", token, VRIL_E_NO_SIM_FAILURE, VRIL_E_SUCCESS);
}

void RequestHangupForegroundResumeBackground(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    ReportZqdCountedRecord(ZQD_HANGUP_FOREGROUND, { 1 });
    SendAndComplete(__func__, "AT+CHLD=1", token, VRIL_E_NO_SIM_FAILURE, VRIL_E_SUCCESS);
}

void RequestAnswer(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    SendAndComplete(__func__, "ATA", token, VRIL_E_NO_SIM_FAILURE, VRIL_E_SUCCESS);
}

void RequestUdub(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    SendAndComplete(__func__, "ATH", token, VRIL_E_NO_SIM_FAILURE, VRIL_E_SUCCESS);
}

void RequestSwitchWaitingOrHoldingAndActive(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    ReportZqdCountedRecord(ZQD_SWITCH, { 2 });
    SendAndComplete(__func__, "AT+CHLD=2", token, VRIL_E_NO_SIM_FAILURE, VRIL_E_GENERIC_FAILURE);
}

void RequestSeparateConnection(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    if (data == nullptr || dataLen < INT_PAYLOAD) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d data == NULL", __func__, modemId);
        CheckSimStatusAndReportErr(token, VRIL_E_NO_SIM_FAILURE, VRIL_E_GENERIC_FAILURE);
        return;
    }
    int32_t index = ReadInt(data, 0);
    if (index < 1 || index > 9) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d invalid index %d", __func__, modemId, index);
        CheckSimStatusAndReportErr(token, VRIL_E_NO_SIM_FAILURE, VRIL_E_GENERIC_FAILURE);
        return;
    }
    SendAndComplete(__func__, FormatCallCommand("AT+CHLD=2%d", index).c_str(), token, VRIL_E_NO_SIM_FAILURE,
        VRIL_E_GENERIC_FAILURE, "SendAtCommand fail");
}

void RequestExplicitCallTransfer(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    SendAndComplete(__func__, "AT+CHLD=4", token, VRIL_E_NO_SIM_FAILURE, VRIL_E_GENERIC_FAILURE,
        "SendAtCommand fail");
}

void RequestImsSwitchWaitingOrHoldingAndActiveWithType(const void *data, size_t dataLen, void *token)
{
    if (data == nullptr || dataLen != INT_PAYLOAD) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d input param is NULL or data length error", __func__,
            GetOstrelModemId());
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    bool ok = SendAtCommandExpectOk(__func__, FormatCallCommand("AT^CHLD=2,%d", ReadInt(data, 0)).c_str()) == 0;
    CompleteRequest(token, ok ? VRIL_E_SUCCESS : VRIL_E_GENERIC_FAILURE, nullptr, 0);
}

void RequestRejectCall(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    if (data == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d Input param data is NULL", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (dataLen < TWO_INT_PAYLOAD) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d data length %zu too short", __func__, modemId, dataLen);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    std::string cmd = FormatCallCommand("AT^REJCALL=%d,%d", ReadInt(data, 0), ReadInt(data, 1));
    AtResponse *resp = nullptr;
    int32_t ret = SendAtCommand(cmd.c_str(), &resp);
    AtResponsePtr guard(resp);
    if (ret != 0 || resp == nullptr || resp->success == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] error, errno = %d", __func__, GetAtCmeError(resp));
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

void RequestImsAnswer(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    if (data == nullptr || dataLen < INT_PAYLOAD) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d Input param data is NULL", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    const int32_t callType = ReadInt(data, 0);
    const bool priority = IsModemSupportParallCall();
    std::string cmd;
    if (dataLen == TWO_INT_PAYLOAD) {
        const int32_t second = ReadInt(data, 1);
        cmd = priority ? FormatCallCommand("AT^CHLD=8,%d,,%d,%d", callType, second, 1)
                       : FormatCallCommand("AT^CHLD=8,%d,,%d", callType, second);
    } else {
        cmd = priority ? FormatCallCommand("AT^CHLD=8,%d,,,%d", callType, 1) : FormatCallCommand("AT^CHLD=8,%d", callType);
    }
    if (SendAtCommandExpectOk(__func__, cmd.c_str()) != 0) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    ReportZqdCountedRecord(ZQD_IMS_ANSWER, { callType });
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

void RequestDtmf(const void *data, size_t dataLen, void *token)
{
    (void)dataLen;
    if (data == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d data == NULL", __func__, GetOstrelModemId());
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    char tone = 0;
    if (!TakeTone(data, tone)) {
        CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
        return;
    }
    int32_t gap = PropertyDecimal(PROP_DTMF_GAP_LENGTH, 70, __func__, "dtmfGapLength");
    int32_t length = PropertyDecimal(PROP_DTMF_TONE_LENGTH, 150, __func__, "dtmfToneLength");
    // A burst tone is played by the modem on its own; its answer changes nothing for the host.
    (void)SendAtCommand(FormatCallCommand("AT^dtmf=,%c,%d,%d", tone, length, gap).c_str(), nullptr);
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

void RequestDtmfStart(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    if (data == nullptr || dataLen == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d invalid input", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    char tone = 0;
    if (!TakeTone(data, tone)) {
        CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
        return;
    }
    int32_t gap = PropertyDecimal(PROP_DTMF_GAP_LENGTH, 70, __func__, "dtmfGapLength");
    int32_t length = PropertyDecimal(PROP_DTMF_TONE_LENGTH, 150, __func__, "dtmfToneLength");
    std::string cmd = IsContinuousDtmf() ? FormatCallCommand("AT^dtmf=,%c,1,%d", tone, gap)
                                         : FormatCallCommand("AT^dtmf=,%c,%d,%d", tone, length, gap);
    if (SendAtCommand(cmd.c_str(), nullptr) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d result != 0", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

void RequestDtmfStop(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    int32_t modemId = GetOstrelModemId();
    std::string cmd = "AT";
    if (IsContinuousDtmf()) {
        int32_t gap = PropertyDecimal(PROP_DTMF_GAP_LENGTH, 70, __func__, "dtmfGapLength");
        cmd = FormatCallCommand("AT^dtmf=,,0,%d", gap);
    }
    if (SendAtCommand(cmd.c_str(), nullptr) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d result != 0", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

void RequestSetNickName(const void *data, size_t dataLen, void *token)
{
    (void)dataLen;
    if (data == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d Input param data is NULL", __func__, GetOstrelModemId());
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    // Hexadecimal digits only: the name cannot reach the command line as it is.
    char hexName[NICK_NAME_BUFFER_SIZE] = {0};
    (void)Utf8ToAscii(static_cast<const char *>(data), hexName, NICK_NAME_TEXT_SIZE);
    bool ok = SendAtCommandExpectOk(__func__, FormatCallCommand("AT^NICKNAME=%s", hexName).c_str()) == 0;
    CompleteRequest(token, ok ? VRIL_E_SUCCESS : VRIL_E_GENERIC_FAILURE, nullptr, 0);
}

// ^NICKNAME: <name as hexadecimal UTF-8>
void RequestGetNickName(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    AtResponsePtr guard;
    if (!SingleLineQuery(__func__, "AT^NICKNAME?", "^NICKNAME:", guard)) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    char *line = guard->intermediates->line;
    char *hexName = nullptr;
    if (AtTokStart(&line) != 0 || AtTokNextStr(&line, &hexName) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] AtTokStart(&line) error", __func__);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    char name[NICK_NAME_BUFFER_SIZE] = {0};
    (void)AsciiToUtf8(hexName, name, NICK_NAME_TEXT_SIZE);
    if (Utf8Check(name) == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d nickname is not valid UTF-8", __func__, GetOstrelModemId());
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, name, NICK_NAME_ANSWER_LEN);
}

int32_t ConvertCallFailCause(int32_t cause)
{
    if (cause == 2568) {
        return 241;
    }
    if (GetCdmaRegistrationAdaption() != 0 && (cause == 36883 || cause == 36889 || cause == 36904)) {
        return 16;
    }
    return cause;
}

// ^CCSERR: <cause>
void RequestLastCsFailCause(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    AtResponsePtr guard;
    if (!SingleLineQuery(__func__, "AT^CCSERR?", "^CCSERR:", guard)) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    char *line = guard->intermediates->line;
    int32_t causeCode = 0;
    if (AtTokStart(&line) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] AtTokStart(&line) failed", __func__);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (AtTokNextInt(&line, &causeCode) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] AtTokNextInt(&line, &causeCode) failed", __func__);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    int32_t answer = ConvertCallFailCause(causeCode);
    CompleteRequest(token, VRIL_E_SUCCESS, &answer, sizeof(answer));
}

// ^CIMSERR: <cause>,"<text>"
void RequestLastImsCallFailCause(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    AtResponsePtr guard;
    if (!SingleLineQuery(__func__, "AT^CIMSERR?", "^CIMSERR:", guard)) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    char *line = guard->intermediates->line;
    ImsCallFailCause cause {};
    if (AtTokStart(&line) != 0 || AtTokNextInt(&line, &cause.causeCode) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] AtTokStart(&cause_code) error", __func__);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (AtTokNextStr(&line, &cause.causeText) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] AtTokStart(&cause_text) error", __func__);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    cause.causeCode = ConvertCallFailCause(cause.causeCode);
    CompleteRequest(token, VRIL_E_SUCCESS, &cause, sizeof(cause));
}

// ^ECONFERR: "<address>",<numberType>,<cause>   one line per member
void RequestImsGetEnhanceConferenceLastFailCause(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    int32_t modemId = GetOstrelModemId();
    AtResponse *resp = nullptr;
    int32_t ret = SendMultilineAtCommand("AT^ECONFERR?", "^ECONFERR:", &resp);
    AtResponsePtr guard(resp);
    if (ret != 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, cmd return errno: %d", __func__, modemId, ret);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    EconfFailCauseList lastFailCause {};
    const char *failure = nullptr;
    for (AtLine *item = resp->intermediates; item != nullptr && lastFailCause.count < ECONF_FAIL_CAUSE_MAX;
         item = item->next) {
        auto *causeInfo = static_cast<EconfFailCauseInfo *>(calloc(1, sizeof(EconfFailCauseInfo)));
        if (causeInfo == nullptr) {
            failure = "lastFailCause.FailList[count] == NULL";
            break;
        }
        lastFailCause.FailList[lastFailCause.count] = causeInfo;
        char *line = item->line;
        int32_t numberType = 0;
        if (AtTokStart(&line) != 0) {
            failure = "AtTokStart(&line) failed";
        } else if (AtTokNextStr(&line, &causeInfo->address) != 0) {
            failure = "AtTokNextStr(&line, &address) failed";
        } else if (AtTokNextInt(&line, &numberType) != 0) {
            failure = "AtTokNextInt(&line, &numberType) failed";
        } else if (AtTokNextInt(&line, &causeInfo->cause) != 0) {
            failure = "AtTokNextInt(&line, &causeInfo->cause) failed";
        }
        if (failure != nullptr) {
            break;
        }
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] [count=%d] numberType= %d, cause = %d", __func__,
            lastFailCause.count, numberType, causeInfo->cause);
        lastFailCause.count++;
    }
    if (failure != nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s", __func__, modemId, failure);
        FreeFailList(lastFailCause);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, &lastFailCause, sizeof(lastFailCause));
    FreeFailList(lastFailCause);
}

} // extern "C"

bool SendCallCommandOk(const char *func, const char *cmd, const char *failText)
{
    // Without a text of its own the shared helper logs the failure.
    if (SendAtCommandExpectOk(failText == nullptr ? func : nullptr, cmd) == 0) {
        return true;
    }
    if (failText != nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s", func, GetOstrelModemId(), failText);
    }
    return false;
}

char *QueryLine(const char *func, const char *command, const char *prefix, AtResponsePtr &resp)
{
    AtResponse *raw = nullptr;
    int32_t ret = SendSingleLineAtCommand(command, prefix, &raw);
    resp.reset(raw);
    if (ret != 0 || raw == nullptr || raw->success == 0 || raw->intermediates == nullptr ||
        raw->intermediates->line == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", func, GetOstrelModemId(), ret);
        return nullptr;
    }
    return raw->intermediates->line;
}

std::string FormatCallCommand(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    char *text = nullptr;
    int n = vasprintf(&text, format, args);
    va_end(args);
    if (n < 0 || text == nullptr) {
        return std::string();
    }
    std::string result(text, static_cast<size_t>(n));
    free(text);
    return result;
}
