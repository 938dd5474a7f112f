// Supplementary services: call forwarding, call waiting (and its IMS form),
// calling-line identification restriction and presentation, the barring
// password, the notification switch and the IMS video-call capability, with
// the modem's supplementary-service notifications. Nothing here keeps state.
//
// A refused request answers by the card: without a SIM the host gets the
// request's no-SIM error, since the modem cannot reach the network then.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "at_channel.h"
#include "at_tok.h"
#include "at_validator.h"
#include "call_control.h"
#include "call_internal.h"
#include "call_services.h"
#include "request_payloads.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

static_assert(sizeof(SuppSvcNotification) == 24 && offsetof(SuppSvcNotification, number) == 16,
    "SuppSvcNotification layout");
static_assert(sizeof(ImsSuppSvcNotification) == 40 && offsetof(ImsSuppSvcNotification, number) == 24 &&
    offsetof(ImsSuppSvcNotification, forwardingCause) == 32, "ImsSuppSvcNotification layout");

namespace {

// The forwarding query reads reason, class and type of the host's record.
constexpr size_t CALL_FORWARD_QUERY_LEN = 3 * sizeof(int32_t);
constexpr size_t BARRING_PASSWORD_STRINGS = 3;
// A forwarded number's buffer holds at least this much, whatever the answer.
constexpr size_t CALL_FORWARD_NUMBER_MIN = 20;
// Barring passwords as the card's facility passwords are: digits only.
constexpr size_t BARRING_PASSWORD_MAX = 16;
constexpr int32_t CF_REASON_NO_REPLY = 2;
constexpr int32_t CF_REASON_ALL = 4;
constexpr int32_t CF_REASON_ALL_CONDITIONAL = 5;

// One command whose answer is judged by its final line: success, else the
// SIM pair with the CME code (or errOther when nothing was answered).
void SendAndAnswer(const char *func, const std::string &cmd, void *token, int32_t errNoSim)
{
    if (cmd.empty()) {
        CheckSimStatusAndReportErr(token, errNoSim, VRIL_E_GENERIC_FAILURE);
        return;
    }
    AtResponse *resp = nullptr;
    int32_t ret = SendAtCommand(cmd.c_str(), &resp);
    AtResponsePtr guard(resp);
    if (ret != 0 || resp == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, cmd return errno: %d", func, GetOstrelModemId(), ret);
        CheckSimStatusAndReportErr(token, errNoSim, VRIL_E_GENERIC_FAILURE);
        return;
    }
    if (resp->success == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, cme error: %d", func, GetOstrelModemId(),
            GetAtCmeError(resp));
        CheckSimStatusAndReportErr(token, errNoSim, SuppServiceCmeCode(resp));
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

// A command without an answer record: only the AT layer can fail it.
void SendWithoutAnswer(const char *func, const std::string &cmd, void *token)
{
    if (cmd.empty() || SendAtCommand(cmd.c_str(), nullptr) < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d send failed", func, GetOstrelModemId());
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

// ---- call forwarding ----------------------------------------------------------

struct ForwardRecords {
    std::vector<CallForwardInfo *> records;
    ~ForwardRecords()
    {
        for (CallForwardInfo *record : records) {
            if (record != nullptr) {
                free(record->number);
            }
            free(record);
        }
    }
};

// +CCFC: <status>,<class>[,"<number>"[,<type>[,"<subaddr>",<satype>[,<time>]]]]
// The number's buffer is sized from the field, never below 20 bytes.
bool ParseCcfcLine(char *line, int32_t reason, CallForwardInfo &record)
{
    char *cursor = line;
    if (AtTokStart(&cursor) != 0 || AtTokNextInt(&cursor, &record.mode) != 0 ||
        AtTokNextInt(&cursor, &record.classx) != 0) {
        return false;
    }
    char *number = nullptr;
    if (AtTokHasMore(&cursor)) {
        if (AtTokNextStr(&cursor, &number) != 0) {
            return false;
        }
        const size_t size = std::max(strlen(number) + 1, CALL_FORWARD_NUMBER_MIN);
        char *buffer = static_cast<char *>(calloc(1, size));
        if (buffer == nullptr) {
            return false;
        }
        memcpy(buffer, number, strlen(number));
        free(record.number);
        record.number = buffer;
    }
    if (AtTokHasMore(&cursor)) {
        // An unreadable type is harmless while there is no number it would describe.
        if (AtTokNextInt(&cursor, &record.type) != 0 && record.number[0] != '\0') {
            return false;
        }
    }
    if (AtTokHasMore(&cursor)) {
        // Read past and dropped: modems leave both empty before a time.
        char *subaddress = nullptr;
        int32_t subaddressType = 0;
        (void)AtTokNextStr(&cursor, &subaddress);
        (void)AtTokNextInt(&cursor, &subaddressType);
    }
    if (AtTokHasMore(&cursor)) {
        // The time matters only to the no-reply forwarding.
        if (AtTokNextInt(&cursor, &record.time) != 0 && reason == CF_REASON_NO_REPLY) {
            return false;
        }
    }
    return true;
}

bool IsTimeSent(const CallForwardInfo &info)
{
    return info.time != 0 &&
        (info.reason == CF_REASON_NO_REPLY || info.reason == CF_REASON_ALL || info.reason == CF_REASON_ALL_CONDITIONAL);
}

// The six forms the modem takes, blanks and all.
std::string BuildCallForwardCommand(const CallForwardInfo &info)
{
    const bool time = IsTimeSent(info);
    if (info.classx == 0) {
        if (info.number == nullptr) {
            return FormatCallCommand("AT+CCFC = %d, %d", info.reason, info.mode);
        }
        return time ? FormatCallCommand("AT+CCFC = %d, %d, \"%s\",,,,,%d", info.reason, info.mode, info.number,
                          info.time)
                    : FormatCallCommand("AT+CCFC = %d, %d, \"%s\",", info.reason, info.mode, info.number);
    }
    if (info.number == nullptr) {
        return FormatCallCommand("AT+CCFC = %d, %d,,,%d", info.reason, info.mode, info.classx);
    }
    return time ? FormatCallCommand("AT+CCFC = %d, %d, \"%s\",, %d,,,%d", info.reason, info.mode, info.number,
                      info.classx, info.time)
                : FormatCallCommand("AT+CCFC = %d, %d, \"%s\",, %d", info.reason, info.mode, info.number,
                      info.classx);
}

// A forwarding number the host may send: a dial string. An empty one is
// passed on as the empty quotes the modem takes for no number.
bool IsValidForwardNumber(const char *number)
{
    return number == nullptr || number[0] == '\0' || IsValidAtField(number, AtField::DIAL, 0);
}

// ---- notifications --------------------------------------------------------------

// The codes after which "+CSSI:" and "+CSSU:" carry an index.
bool CarriesIndex(bool unsolicitedResult, int32_t code)
{
    return code == 16 || (!unsolicitedResult && code == 4) || (unsolicitedResult && code == 1);
}

} // namespace

extern "C" {

// +CCFC: lines, one per class
void RequestQueryCallForwardStatus(const void *data, size_t dataLen, void *token)
{
    const char *func = __func__;
    const int32_t modemId = GetOstrelModemId();
    if (data == nullptr || dataLen < CALL_FORWARD_QUERY_LEN) {
        LogText(ADP_LOG_ERROR, func, "data is NULL or too short");
        CheckSimStatusAndReportErr(token, VRIL_E_NO_SIM_FAILURE, VRIL_E_GENERIC_FAILURE);
        return;
    }
    CallForwardInfo query {};
    memcpy(&query, data, CALL_FORWARD_QUERY_LEN);
    std::string cmd = query.classx == 0 ? FormatCallCommand("AT+CCFC=%d,2", query.reason)
                                        : FormatCallCommand("AT+CCFC=%d,2,,,%d", query.reason, query.classx);
    AtResponse *resp = nullptr;
    int32_t ret = cmd.empty() ? AT_ERROR_GENERIC : SendMultilineAtCommand(cmd.c_str(), "+CCFC:", &resp);
    AtResponsePtr guard(resp);
    if (ret != 0 || resp == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, cmd return errno: %d", func, modemId, ret);
        CheckSimStatusAndReportErr(token, VRIL_E_NO_SIM_FAILURE, VRIL_E_GENERIC_FAILURE);
        return;
    }
    if (resp->success == 0) {
        CheckSimStatusAndReportErr(token, VRIL_E_NO_SIM_FAILURE, SuppServiceCmeCode(resp));
        return;
    }
    if (resp->intermediates == nullptr) {
        LogText(ADP_LOG_ERROR, func, "no +CCFC: line");
        CheckSimStatusAndReportErr(token, VRIL_E_NO_SIM_FAILURE, VRIL_E_GENERIC_FAILURE);
        return;
    }
    ForwardRecords answer;
    for (AtLine *item = resp->intermediates; item != nullptr; item = item->next) {
        auto *record = static_cast<CallForwardInfo *>(calloc(1, sizeof(CallForwardInfo)));
        char *number = static_cast<char *>(calloc(1, CALL_FORWARD_NUMBER_MIN));
        if (record == nullptr || number == nullptr) {
            free(record);
            free(number);
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL,
                "[%s] m%d, requestQueryCallForwardStatus: 'responses[%zu]' malloc failed!",
                "SetQueryCallForwardStatusResponse", modemId, answer.records.size());
            CheckSimStatusAndReportErr(token, VRIL_E_NO_SIM_FAILURE, VRIL_E_GENERIC_FAILURE);
            return;
        }
        record->reason = query.reason;
        record->number = number;
        answer.records.push_back(record);
        if (!ParseCcfcLine(item->line, query.reason, *record)) {
            LogText(ADP_LOG_ERROR, func, "+CCFC: line refused");
            CheckSimStatusAndReportErr(token, VRIL_E_NO_SIM_FAILURE, VRIL_E_GENERIC_FAILURE);
            return;
        }
    }
    CompleteRequest(token, VRIL_E_SUCCESS, answer.records.data(), answer.records.size() * sizeof(CallForwardInfo *));
}

void RequestSetCallForward(const void *data, size_t dataLen, void *token)
{
    if (data == nullptr || dataLen < sizeof(CallForwardInfo)) {
        LogText(ADP_LOG_ERROR, __func__, "data is NULL");
        CheckSimStatusAndReportErr(token, VRIL_E_NO_SIM_FAILURE, VRIL_E_GENERIC_FAILURE);
        return;
    }
    const auto *info = static_cast<const CallForwardInfo *>(data);
    if (!IsValidForwardNumber(info->number)) {
        LogText(ADP_LOG_ERROR, __func__, "forwarding number refused");
        CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
        return;
    }
    SendAndAnswer(__func__, BuildCallForwardCommand(*info), token, VRIL_E_NO_SIM_FAILURE);
}

// ---- call waiting ---------------------------------------------------------------

// +CCWA: <status>[,<class>]   one line per class
void RequestQueryCallWaiting(const void *data, size_t dataLen, void *token)
{
    const char *func = __func__;
    int32_t classx = 0;
    if (!TakeIndex(func, data, dataLen, classx)) {
        CheckSimStatusAndReportErr(token, VRIL_E_RADIO_NOT_AVAILABLE, VRIL_E_GENERIC_FAILURE);
        return;
    }
    std::string cmd = classx == 0 ? std::string("AT+CCWA=1,2") : FormatCallCommand("AT+CCWA=1,2,%d", classx);
    AtResponse *resp = nullptr;
    int32_t ret = cmd.empty() ? AT_ERROR_GENERIC : SendMultilineAtCommand(cmd.c_str(), "+CCWA:", &resp);
    AtResponsePtr guard(resp);
    if (ret != 0 || resp == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, cmd return errno: %d", func, GetOstrelModemId(), ret);
        CheckSimStatusAndReportErr(token, VRIL_E_RADIO_NOT_AVAILABLE, VRIL_E_GENERIC_FAILURE);
        return;
    }
    if (resp->success == 0) {
        CheckSimStatusAndReportErr(token, VRIL_E_RADIO_NOT_AVAILABLE, SuppServiceCmeCode(resp));
        return;
    }
    int32_t answer[2] = { 0, 0 };
    for (AtLine *item = resp->intermediates; item != nullptr; item = item->next) {
        char *cursor = item->line;
        if (AtTokStart(&cursor) != 0 || AtTokNextInt(&cursor, &answer[0]) != 0) {
            LogText(ADP_LOG_ERROR, func, "+CCWA: line refused");
            CheckSimStatusAndReportErr(token, VRIL_E_RADIO_NOT_AVAILABLE, VRIL_E_GENERIC_FAILURE);
            return;
        }
        if (AtTokHasMore(&cursor)) {
            int32_t lineClass = 0;
            if (AtTokNextInt(&cursor, &lineClass) != 0) {
                LogText(ADP_LOG_ERROR, func, "+CCWA: class refused");
                CheckSimStatusAndReportErr(token, VRIL_E_RADIO_NOT_AVAILABLE, VRIL_E_GENERIC_FAILURE);
                return;
            }
            answer[1] |= lineClass;
        }
    }
    CompleteRequest(token, VRIL_E_SUCCESS, answer, sizeof(answer));
}

void RequestSetCallWaiting(const void *data, size_t dataLen, void *token)
{
    const char *func = __func__;
    int32_t args[2] = { 0, 0 };
    if (!TakeInts(func, data, dataLen, 2, args)) {
        CheckSimStatusAndReportErr(token, VRIL_E_NO_SIM_FAILURE, VRIL_E_GENERIC_FAILURE);
        return;
    }
    std::string cmd = args[1] == 0 ? FormatCallCommand("AT+CCWA=1,%d", args[0])
                                   : FormatCallCommand("AT+CCWA=1,%d,%d", args[0], args[1]);
    AtResponse *resp = nullptr;
    int32_t ret = cmd.empty() ? AT_ERROR_GENERIC : SendAtCommand(cmd.c_str(), &resp);
    AtResponsePtr guard(resp);
    if (ret != 0 || resp == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, cmd return errno: %d", func, GetOstrelModemId(), ret);
        CheckSimStatusAndReportErr(token, VRIL_E_NO_SIM_FAILURE, VRIL_E_GENERIC_FAILURE);
        return;
    }
    if (resp->success == 0) {
        int32_t error = VRIL_E_GENERIC_FAILURE;
        ConvertCmeErr2RilErr(GetAtCmeError(resp), &error);
        CheckSimStatusAndReportErr(token, VRIL_E_NO_SIM_FAILURE, error);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

// The IMS form answers without regard to the card.
void RequestSetImsCallWaiting(const void *data, size_t dataLen, void *token)
{
    const char *func = __func__;
    int32_t args[2] = { 0, 0 };
    if (!TakeInts(func, data, dataLen, 2, args)) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    std::string cmd = FormatCallCommand("AT^CCWAI=%d,%d", args[0], args[1]);
    AtResponse *resp = nullptr;
    int32_t ret = cmd.empty() ? AT_ERROR_GENERIC : SendAtCommand(cmd.c_str(), &resp);
    AtResponsePtr guard(resp);
    if (ret != 0 || resp == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, cmd return errno: %d", func, GetOstrelModemId(), ret);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    CompleteRequest(token, resp->success != 0 ? VRIL_E_SUCCESS : SuppServiceCmeCode(resp), nullptr, 0);
}

// ---- CLIR, CLIP -----------------------------------------------------------------

// +CLIR: <n>,<m>
void RequestGetClir(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    const char *func = __func__;
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT+CLIR?", "+CLIR:", &resp);
    AtResponsePtr guard(resp);
    if (ret < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, cmd return errno: %d", func, GetOstrelModemId(), ret);
        CheckSimStatusAndReportErr(token, VRIL_E_RADIO_NOT_AVAILABLE, VRIL_E_GENERIC_FAILURE);
        return;
    }
    if (resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        CheckSimStatusAndReportErr(token, VRIL_E_RADIO_NOT_AVAILABLE, SuppServiceCmeCode(resp));
        return;
    }
    char *cursor = resp->intermediates->line;
    int32_t answer[2] = { 0, 0 };
    if (AtTokStart(&cursor) != 0 || AtTokNextInt(&cursor, &answer[0]) != 0 ||
        AtTokNextInt(&cursor, &answer[1]) != 0) {
        LogText(ADP_LOG_ERROR, func, "+CLIR: line refused");
        CheckSimStatusAndReportErr(token, VRIL_E_RADIO_NOT_AVAILABLE, VRIL_E_GENERIC_FAILURE);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, answer, sizeof(answer));
}

void RequestSetClir(const void *data, size_t dataLen, void *token)
{
    int32_t n = 0;
    if (!TakeIndex(__func__, data, dataLen, n)) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    SendWithoutAnswer(__func__, FormatCallCommand("AT+CLIR=%d", n), token);
}

// +CLIP: <n>,<m>   m: the presentation status
void RequestQueryClip(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT+CLIP?", "+CLIP:", &resp);
    AtResponsePtr guard(resp);
    int32_t n = 0;
    int32_t status = 0;
    char *cursor = ret == 0 && resp != nullptr && resp->success != 0 && resp->intermediates != nullptr ?
        resp->intermediates->line : nullptr;
    if (cursor == nullptr || AtTokStart(&cursor) != 0 || AtTokNextInt(&cursor, &n) != 0 ||
        AtTokNextInt(&cursor, &status) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, cmd return errno: %d", __func__, GetOstrelModemId(), ret);
        CheckSimStatusAndReportErr(token, VRIL_E_RADIO_NOT_AVAILABLE, SuppServiceCmeCode(resp));
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, &status, sizeof(status));
}

// ---- barring password, notifications, IMS video capability ---------------------

void RequestChangeBarringPassword(const void *data, size_t dataLen, void *token)
{
    const char *func = __func__;
    const char *const *strings = static_cast<const char *const *>(data);
    if (data == nullptr || dataLen < BARRING_PASSWORD_STRINGS * sizeof(char *) || strings[0] == nullptr ||
        strings[1] == nullptr || strings[2] == nullptr) {
        LogText(ADP_LOG_ERROR, func, "facility or password missing");
        CheckSimStatusAndReportErr(token, VRIL_E_RADIO_NOT_AVAILABLE, VRIL_E_GENERIC_FAILURE);
        return;
    }
    const char *facility = strings[0];
    const char *oldPassword = strings[1];
    const char *newPassword = strings[2];
    if (!IsValidAtField(facility, AtField::FACILITY, 0) ||
        !IsValidAtField(oldPassword, AtField::DIGITS, BARRING_PASSWORD_MAX) ||
        !IsValidAtField(newPassword, AtField::DIGITS, BARRING_PASSWORD_MAX)) {
        LogText(ADP_LOG_ERROR, func, "facility or password refused");
        CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
        return;
    }
    SendAndAnswer(func, FormatCallCommand("AT+CPWD=\"%s\",\"%s\",\"%s\"", facility, oldPassword, newPassword), token,
        VRIL_E_RADIO_NOT_AVAILABLE);
}

void RequestSetSupplementServiceNotification(const void *data, size_t dataLen, void *token)
{
    int32_t args[2] = { 0, 0 };
    if (!TakeInts(__func__, data, dataLen, 2, args)) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    SendWithoutAnswer(__func__, FormatCallCommand("AT+CSSN=%d,%d", args[0], args[1]), token);
}

void RequestSetImsVolteCapability(const void *data, size_t dataLen, void *token)
{
    const char *func = __func__;
    const int32_t modemId = GetOstrelModemId();
    if (data == nullptr || dataLen != 2 * sizeof(int32_t)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, %s", func, modemId, "input param is NULL or data length error");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    std::string cmd = FormatCallCommand("AT^IMSVTCAPCFG=%d,%d", ReadInt(data, 0), ReadInt(data, 1));
    int32_t ret = cmd.empty() ? AT_ERROR_GENERIC : SendAtCommandExpectOk(nullptr, cmd.c_str());
    if (ret != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, %s return errno=%d", func, modemId, "cmd", ret);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

// +CSSI: <code1>[,<index>]   +CSSU: <code2>[,<index>[,"<number>",<type>]]
void OnSupplementServiceNotification(const char *line, const char *second)
{
    (void)second;
    if (line == nullptr) {
        return;
    }
    MallocPtr<char> copy(strdup(line));
    if (copy == nullptr) {
        return;
    }
    SuppSvcNotification note {};
    const bool unsolicitedResult = !StrStartsWith(line, "+CSSI");
    note.notificationType = unsolicitedResult ? 1 : 0;
    char *cursor = copy.get();
    if (AtTokStart(&cursor) != 0 || AtTokNextInt(&cursor, &note.code) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "code refused");
        return;
    }
    if (CarriesIndex(unsolicitedResult, note.code)) {
        if (AtTokNextInt(&cursor, &note.index) != 0) {
            LogText(ADP_LOG_ERROR, __func__, "index refused");
            return;
        }
        // The number and its type are optional: the report goes out without them.
        if (AtTokHasMore(&cursor) && AtTokNextStr(&cursor, &note.number) == 0) {
            (void)AtTokNextInt(&cursor, &note.type);
        }
    }
    ReportUnsolicited(VRIL_UNSOL_SUPP_SVC_NOTIFICATION, &note, sizeof(note));
}

// ^CSSI: <code>,<f2>,<f3>[,"<number>",<f5>[,<forwardingCause>]]   ^CSSUEX: the same without the cause
void OnImsSupplementServiceNotification(const char *line, const char *second)
{
    (void)second;
    const char *func = __func__;
    if (line == nullptr) {
        return;
    }
    MallocPtr<char> copy(strdup(line));
    if (copy == nullptr) {
        return;
    }
    ImsSuppSvcNotification note {};
    const bool cssi = StrStartsWith(line, "^CSSI");
    note.notificationType = cssi ? 0 : 1;
    char *cursor = copy.get();
    bool ok = AtTokStart(&cursor) == 0 && AtTokNextInt(&cursor, &note.code) == 0;
    if (ok) {
        (void)AtTokNextInt(&cursor, &note.type);
        ok = AtTokNextInt(&cursor, &note.index) == 0;
    }
    if (ok && AtTokHasMore(&cursor)) {
        ok = AtTokNextStr(&cursor, &note.number) == 0 && AtTokNextInt(&cursor, &note.numberType) == 0;
    }
    if (ok && cssi && AtTokHasMore(&cursor)) {
        ok = AtTokNextInt(&cursor, &note.forwardingCause) == 0;
    }
    if (!ok) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d end error", func, GetOstrelModemId());
        return;
    }
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d, VRIL_UNSOL_SUPP_SVC_NOTIFICATION call forwarding cause = %d", func,
        GetOstrelModemId(), note.forwardingCause);
    ReportUnsolicited(VRIL_UNSOL_IMS_SUPP_SVC_NOTIFICATION, &note, sizeof(note));
}

// Calling-name presentation on; the answer is not needed.
void SendCnap(void)
{
    (void)SendAtCommand("AT+CNAP=1", nullptr);
}

} // extern "C"
