// CDMA call features: the flash and burst DTMF requests, and the modem's
// lines of display text, party numbers, tones, line control and call
// waiting, reported as CDMA information records and call-waiting records.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "at_channel.h"
#include "at_tok.h"
#include "at_validator.h"
#include "call_control.h"
#include "call_internal.h"
#include "cdma_call_features.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

namespace {

using CText = MallocPtr<char>;

constexpr const char *PROP_BURST_DTMF_ON = "ro.odm.config.ril.c_bdtmf_on_len";
constexpr const char *PROP_BURST_DTMF_OFF = "ro.odm.config.ril.c_bdtmf_off_len";
constexpr const char *BURST_DTMF_DEFAULT = "150";
constexpr size_t BURST_DTMF_COMMAND_MAX = 254;
constexpr int32_t BURST_DTMF_CALL = 1;
constexpr int32_t REDIR_COMMAS_MIN = 2;
constexpr int32_t REDIR_COMMAS_MAX = 5;

// Logs a parse failure under the parser's name.
void ParseFail(const char *parser, const char *message)
{
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, %s", parser, GetOstrelModemId(), message);
}

void EndError(const char *func)
{
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d end error", func, GetOstrelModemId());
}

void ReportInfoRecord(const CdmaInfoRecords &records)
{
    ReportUnsolicited(VRIL_UNSOL_CDMA_INFO_REC, &records, sizeof(records));
}

// A zeroed report with one record of the kind.
CdmaInfoRecords OneRecord(int32_t kind)
{
    CdmaInfoRecords records {};
    records.count = 1;
    records.records[0].kind = kind;
    return records;
}

// A number of at most 64 characters into the body; false (logged) for a longer one.
bool TakeNumber(const char *parser, const char *number, CdmaNumberInfoRecord &body)
{
    size_t len = number != nullptr ? strlen(number) : 0;
    if (len > CDMA_INFO_TEXT_MAX) {
        ParseFail(parser, "len > 64 failed");
        return false;
    }
    body.length = static_cast<uint8_t>(len);
    if (len > 0) {
        memcpy(body.number, number, len);
    }
    return true;
}

// <type>,<plan>,<pi>,<si>,"<number>"
bool ParsesCdmaSameAtResponse(char *cursor, CdmaNumberInfoRecord &body)
{
    const char *parser = __func__;
    int32_t values[4] = {0};
    for (int32_t &value : values) {
        if (AtTokNextInt(&cursor, &value) != 0) {
            return false;
        }
    }
    char *number = nullptr;
    if (AtTokNextStr(&cursor, &number) != 0) {
        ParseFail(parser, "get numberInfo is null");
        return false;
    }
    if (!TakeNumber(parser, number, body)) {
        return false;
    }
    body.numberType = static_cast<uint8_t>(values[0]);
    body.numberPlan = static_cast<uint8_t>(values[1]);
    body.presentation = static_cast<uint8_t>(values[2]);
    body.screening = static_cast<uint8_t>(values[3]);
    return true;
}

// The connected and calling party lines share their form.
void ReportSameNumberLine(const char *func, const char *line, int32_t kind)
{
    CText copy(line != nullptr ? strdup(line) : nullptr);
    if (copy == nullptr) {
        return;
    }
    char *cursor = copy.get();
    CdmaInfoRecords records = OneRecord(kind);
    if (AtTokStart(&cursor) != 0 || !ParsesCdmaSameAtResponse(cursor, records.records[0].rec.number)) {
        EndError(func);
        return;
    }
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d", func, GetOstrelModemId());
    ReportInfoRecord(records);
}

// One optional field of the redirecting line, read as text: empty leaves 0.
bool NextOptionalInt(char **cursor, const char *parser, const char *message, int32_t &value)
{
    char *text = nullptr;
    if (AtTokNextStr(cursor, &text) != 0) {
        ParseFail(parser, message);
        return false;
    }
    value = text[0] != '\0' ? atoi(text) : 0;
    return true;
}

// <type>,<plan>,"<number>"[,<pi>[,<si>[,<reason>]]]   commas: the number of fields - 1
bool ParsesCdmaRedirectingNumAtResponse(char *line, int32_t commas, CdmaRedirectingNumberInfoRecord &body)
{
    const char *parser = __func__;
    char *cursor = line;
    int32_t type = 0;
    int32_t plan = 0;
    char *number = nullptr;
    if (AtTokStart(&cursor) != 0) {
        ParseFail(parser, "AtTokStart(&token) is null");
        return false;
    }
    if (AtTokNextInt(&cursor, &type) != 0) {
        ParseFail(parser, "get numType null");
        return false;
    }
    if (AtTokNextInt(&cursor, &plan) != 0) {
        ParseFail(parser, "get numPlan null");
        return false;
    }
    if (AtTokNextStr(&cursor, &number) != 0) {
        ParseFail(parser, "get numberInfo null");
        return false;
    }
    if (!TakeNumber(parser, number, body.redirectingNumber)) {
        return false;
    }
    int32_t pi = 0;
    int32_t si = 0;
    int32_t reason = 0;
    const int32_t fields = commas + 1;
    if (fields >= 4 && !NextOptionalInt(&cursor, parser, fields == 5 ? "get pi is null" : "get pi null", pi)) {
        return false;
    }
    if (fields >= 5 && !NextOptionalInt(&cursor, parser, "get si null", si)) {
        return false;
    }
    if (fields == 6 && !NextOptionalInt(&cursor, parser, "get redirReason null", reason)) {
        return false;
    }
    body.redirectingNumber.numberType = static_cast<uint8_t>(type);
    body.redirectingNumber.numberPlan = static_cast<uint8_t>(plan);
    body.redirectingNumber.presentation = static_cast<uint8_t>(pi);
    body.redirectingNumber.screening = static_cast<uint8_t>(si);
    body.redirectingReason = reason;
    return true;
}

// "<number>",<pi>,<si>,<type>,<plan>,<isSignalPresent>[,<signalType>,<alertPitch>,<signal>]
bool ParsesCdmaCallWaitingAtResponse(char *line, CdmaCallWaitingRecord &record)
{
    const char *first = "ParsesCdmaCallWaitingAtResponseFirst";
    const char *last = "ParsesCdmaCallWaitingAtResponseLast";
    const char *present = "ParsesCdmaCallWaitingAtResponseIsPresent";
    char *cursor = line;
    if (AtTokStart(&cursor) != 0) {
        ParseFail(first, "AtTokStart(&s) error");
        return false;
    }
    if (AtTokNextStr(&cursor, &record.number) != 0) {
        ParseFail(first, "AtTokNextStr(&number) error");
        return false;
    }
    if (strlen(record.number) > CDMA_INFO_TEXT_MAX) {
        ParseFail(first, "len > 64 failed");
        return false;
    }
    int32_t si = 0;
    int32_t isPresent = 0;
    struct Field {
        int32_t *out;
        const char *message;
    };
    const Field fields[] = {
        { &record.numberPresentation, "AtTokNextStr(&pi) error" },
        { &si, "AtTokNextStr(&si) error" },
        { &record.numberType, "AtTokNextStr(&number_type) error" },
        { &record.numberPlan, "AtTokNextStr(&number_plan) error" },
        { &isPresent, "AtTokNextStr(&isSignalPresent) error" },
    };
    for (const Field &field : fields) {
        if (AtTokNextInt(&cursor, field.out) != 0) {
            ParseFail(last, field.message);
            return false;
        }
    }
    record.signalInfoRecord.isPresent = static_cast<uint8_t>(isPresent);
    if (isPresent == 0) {
        return true;
    }
    int32_t signal[3] = {0};
    const char *const signalMessages[] = { "AtTokNextStr(&signalType) error", "AtTokNextStr(&alertPitch) error",
        "AtTokNextStr(&signal) error" };
    for (size_t i = 0; i < 3; ++i) {
        if (AtTokNextInt(&cursor, &signal[i]) != 0) {
            ParseFail(present, signalMessages[i]);
            return false;
        }
    }
    record.signalInfoRecord.signalType = static_cast<uint8_t>(signal[0]);
    record.signalInfoRecord.alertPitch = static_cast<uint8_t>(signal[1]);
    record.signalInfoRecord.signal = static_cast<uint8_t>(signal[2]);
    return true;
}

} // namespace

extern "C" {

// ^CDISP: "<text>"
void UnsolicitedCdmaDisplay(const char *line, const char *second)
{
    (void)second;
    const char *parser = "ParsesCdmaDisplayAtResponse";
    CText copy(line != nullptr ? strdup(line) : nullptr);
    if (copy == nullptr) {
        return;
    }
    char *cursor = copy.get();
    char *text = nullptr;
    if (AtTokStart(&cursor) != 0) {
        ParseFail(parser, "AtTokStart(&s) is null");
        EndError(__func__);
        return;
    }
    if (AtTokNextStr(&cursor, &text) != 0) {
        ParseFail(parser, "get displayInfo null");
        EndError(__func__);
        return;
    }
    size_t len = strlen(text);
    if (len == 0) {
        EndError(__func__);
        return;
    }
    if (len > CDMA_INFO_TEXT_MAX) {
        ParseFail(parser, "len > 64 failed");
        EndError(__func__);
        return;
    }
    CdmaInfoRecords records = OneRecord(CDMA_INFO_DISPLAY);
    CdmaDisplayInfoRecord &display = records.records[0].rec.display;
    display.alphaLength = static_cast<uint8_t>(len);
    memcpy(display.alphaText, text, len);
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d", __func__, GetOstrelModemId());
    ReportInfoRecord(records);
}

void UnsolicitedCdmaConnectedNum(const char *line, const char *second)
{
    (void)second;
    ReportSameNumberLine(__func__, line, CDMA_INFO_CONNECTED_NUMBER);
}

void UnsolicitedCdmaCallingPartyNum(const char *line, const char *second)
{
    (void)second;
    ReportSameNumberLine(__func__, line, CDMA_INFO_CALLING_PARTY_NUMBER);
}

// ^CCALLEDNUM: <type>,<plan>,"<number>"
void UnsolicitedCdmaCalledPartyNum(const char *line, const char *second)
{
    (void)second;
    const char *parser = "ParsesCdmaCalledPartyNumAtResponse";
    CText copy(line != nullptr ? strdup(line) : nullptr);
    if (copy == nullptr) {
        return;
    }
    char *cursor = copy.get();
    int32_t type = 0;
    int32_t plan = 0;
    char *number = nullptr;
    CdmaInfoRecords records = OneRecord(CDMA_INFO_CALLED_PARTY_NUMBER);
    CdmaNumberInfoRecord &body = records.records[0].rec.number;
    bool ok = false;
    if (AtTokStart(&cursor) != 0) {
        ParseFail(parser, "AtTokStart(&p_line) is null");
    } else if (AtTokNextInt(&cursor, &type) != 0) {
        ParseFail(parser, "get NumType null");
    } else if (AtTokNextInt(&cursor, &plan) != 0) {
        ParseFail(parser, "get NumPlan null");
    } else if (AtTokNextStr(&cursor, &number) != 0) {
        ParseFail(parser, "Get numberInfo null");
    } else {
        ok = TakeNumber(parser, number, body);
    }
    if (!ok) {
        EndError(__func__);
        return;
    }
    body.numberType = static_cast<uint8_t>(type);
    body.numberPlan = static_cast<uint8_t>(plan);
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d", __func__, GetOstrelModemId());
    ReportInfoRecord(records);
}

void UnsolicitedCdmaRedirectingNum(const char *line, const char *second)
{
    (void)second;
    CText copy(line != nullptr ? strdup(line) : nullptr);
    if (copy == nullptr) {
        return;
    }
    int32_t commas = 0;
    for (const char *c = copy.get(); *c != '\0'; ++c) {
        commas += *c == ',' ? 1 : 0;
    }
    CdmaInfoRecords records = OneRecord(CDMA_INFO_REDIRECTING_NUMBER);
    if (commas < REDIR_COMMAS_MIN || commas > REDIR_COMMAS_MAX ||
        !ParsesCdmaRedirectingNumAtResponse(copy.get(), commas, records.records[0].rec.redir)) {
        EndError(__func__);
        return;
    }
    ReportInfoRecord(records);
}

// ^CSIGTONE: <signalType>,<alertPitch>,<signal>
void UnsolicitedCdmaSignal(const char *line, const char *second)
{
    (void)second;
    const char *parser = "ParsesCdmaSignalAtResponse";
    CText copy(line != nullptr ? strdup(line) : nullptr);
    if (copy == nullptr) {
        return;
    }
    char *cursor = copy.get();
    if (AtTokStart(&cursor) != 0) {
        ParseFail(parser, "AtTokStart(&s) is null");
        EndError(__func__);
        return;
    }
    int32_t values[3] = {0};
    const char *const messages[] = { "AtTokNextInt(&s, &signalType) is null", "AtTokNextInt(&s, &alertPitch) is null",
        "AtTokNextInt(&s, &signal) is null" };
    for (size_t i = 0; i < 3; ++i) {
        if (AtTokNextInt(&cursor, &values[i]) != 0) {
            ParseFail(parser, messages[i]);
            EndError(__func__);
            return;
        }
    }
    CdmaInfoRecords records = OneRecord(CDMA_INFO_SIGNAL);
    CdmaSignalInfoRecord &signal = records.records[0].rec.signal;
    signal.isPresent = 1;
    signal.signalType = static_cast<uint8_t>(values[0]);
    signal.alertPitch = static_cast<uint8_t>(values[1]);
    signal.signal = static_cast<uint8_t>(values[2]);
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d, signalType = %d, alertPitch = %d,  signal = %d",
        "SetCdmaSignalInfoRecords", GetOstrelModemId(), values[0], values[1], values[2]);
    ReportInfoRecord(records);
}

// ^CLCTR: <polarityIncluded>,<toggle>,<reverse>,<powerDenial>   the first three 0 or 1
void UnsolicitedCdmaLineControl(const char *line, const char *second)
{
    (void)second;
    const char *parser = "ParsesCdmaLineControlAtResponse";
    CText copy(line != nullptr ? strdup(line) : nullptr);
    if (copy == nullptr) {
        return;
    }
    char *cursor = copy.get();
    CdmaInfoRecords records = OneRecord(CDMA_INFO_LINE_CONTROL);
    CdmaLineControlInfoRecord &control = records.records[0].rec.lineCtrl;
    int32_t powerDenial = 0;
    bool ok = false;
    if (AtTokStart(&cursor) != 0) {
        ParseFail(parser, "AtTokStart(&p_line) is null");
    } else if (AtTokNextBool(&cursor, &control.polarityIncluded) != 0) {
        ParseFail(parser, "lineCtrlPolarityIncluded is null");
    } else if (AtTokNextBool(&cursor, &control.toggle) != 0) {
        ParseFail(parser, "lineCtrlToggle is null");
    } else if (AtTokNextBool(&cursor, &control.reverse) != 0) {
        ParseFail(parser, "lineCtrlReverse is null");
    } else if (AtTokNextInt(&cursor, &powerDenial) != 0) {
        ParseFail(parser, "lineCtrlPowerDenial is null");
    } else {
        ok = true;
    }
    if (!ok) {
        EndError(__func__);
        return;
    }
    control.powerDenial = static_cast<uint8_t>(powerDenial);
    ReportInfoRecord(records);
}

void UnsolicitedCdmaCallWaiting(const char *line)
{
    CText copy(line != nullptr ? strdup(line) : nullptr);
    if (copy == nullptr) {
        return;
    }
    CdmaCallWaitingRecord record {};
    if (!ParsesCdmaCallWaitingAtResponse(copy.get(), record)) {
        EndError(__func__);
        return;
    }
    if (record.signalInfoRecord.isPresent != 0) {
        CdmaInfoRecords records = OneRecord(CDMA_INFO_SIGNAL);
        records.records[0].rec.signal = record.signalInfoRecord;
        ReportInfoRecord(records);
    }
    ReportUnsolicited(VRIL_UNSOL_CDMA_CALL_WAITING, &record, sizeof(record));
}

void RequestSendCdmaFlash(const void *data, size_t dataLen, void *token)
{
    (void)dataLen;
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d start", __func__, GetOstrelModemId());
    const char *number = static_cast<const char *>(data);
    std::string cmd = "AT^CFSH";
    if (number != nullptr && number[0] != '\0') {
        // The number goes between quotes: only dial characters.
        if (!IsValidAtField(number, AtField::DIAL, 0)) {
            LogText(ADP_LOG_ERROR, __func__, "flash number refused");
            CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
            return;
        }
        cmd += "=\"";
        cmd += number;
        cmd += "\"";
    }
    int32_t ret = SendAtCommand(cmd.c_str(), nullptr);
    if (ret < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, %s return errno=%d", __func__, GetOstrelModemId(), "cmd", ret);
        EndError(__func__);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d end", __func__, GetOstrelModemId());
}

void RequestCdmaSendBurstDtmf(const void *data, size_t dataLen, void *token)
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d start", __func__, GetOstrelModemId());
    const auto *strings = static_cast<char *const *>(data);
    const char *digits = strings != nullptr && dataLen >= sizeof(char *) ? strings[0] : nullptr;
    if (digits == nullptr) {
        LogText(ADP_LOG_ERROR, __func__, "input param is NULL");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (!IsValidAtField(digits, AtField::DTMF, 0)) {
        LogText(ADP_LOG_ERROR, __func__, "dtmf digits refused");
        CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
        return;
    }
    char onLength[PROPERTY_VALUE_MAX] = {0};
    char offLength[PROPERTY_VALUE_MAX] = {0};
    (void)property_get(PROP_BURST_DTMF_ON, onLength, BURST_DTMF_DEFAULT);
    (void)property_get(PROP_BURST_DTMF_OFF, offLength, BURST_DTMF_DEFAULT);
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, [Ostrel] dtmfOnLength, time is %s.", __func__,
        GetOstrelModemId(), onLength);
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, [Ostrel] dtmfOffLength, time is %s.", __func__,
        GetOstrelModemId(), offLength);
    char cmd[BURST_DTMF_COMMAND_MAX + 1] = {0};
    int len = snprintf(cmd, sizeof(cmd), "AT^CBURSTDTMF=%d,\"%s\",%d,%d", BURST_DTMF_CALL, digits, atoi(onLength),
        atoi(offLength));
    if (len < 0 || static_cast<size_t>(len) > BURST_DTMF_COMMAND_MAX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] snprintf_s fail, no handle", __func__);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (SendAtCommand(cmd, nullptr) < 0) {
        LogText(ADP_LOG_ERROR, __func__, "send CBURSTDTMF error");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    CheckSimStatusAndReportErr(token, VRIL_E_NO_SIM_FAILURE, VRIL_E_SUCCESS);
}

} // extern "C"
