// The channel-0 lines of a modem in the satellite work mode, on the reader
// thread (no AT command is sent here), and the satellite reports to the
// booster.
#include <cstdlib>
#include <cstring>

#include "at_tok.h"
#include "booster_channel.h"
#include "ext_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "satellite_internal.h"
#include "vril_unsol_ids.h"

namespace {

constexpr int32_t TTS_MSG_NETWORK_REJECT = 5;
constexpr int32_t TTS_MSG_SWITCH_OVER = 8;
constexpr int32_t TTS_MSG_POWER_ON = 9;
constexpr int32_t TTS_MSG_POS_REQ = 10;
constexpr int32_t TTS_MSG_ALERT_STATE = 4002;
constexpr size_t TTS_SIGNAL_WORDS = 16;
constexpr int32_t TTS_SIGNAL_DIVISOR = 8;
constexpr int32_t SIM_STATE_NOT_REPORTED = 1;

void LogModem(const char *func, const char *text)
{
    LogModemText(ADP_LOG_ERROR, TAG_RIL, func, text);
}

// A copy of the line to tokenize, or NULL after the log.
MallocPtr<char> CopyLine(const char *func, const char *line, const char *nullText, const char *dupText)
{
    if (line == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] %s", func, nullText);
        return nullptr;
    }
    MallocPtr<char> copy(strdup(line));
    if (copy == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] %s", func, dupText);
    }
    return copy;
}

void ReportPduLine(int32_t unsolId, const char *func, const char *second)
{
    // The PDU text arrives as the second line; without it there is nothing to report.
    if (second == nullptr) {
        LogModem(func, "no PDU line");
        return;
    }
    ReportUnsolicited(unsolId, second, strlen(second));
}

void ReportCallStateChanged()
{
    ReportUnsolicited(VRIL_UNSOL_TTS_CALL_STATE_CHANGED, nullptr, 0);
}

int32_t MapRejectCause(int32_t cause)
{
    switch (cause) {
        case 65540:
            return 256;
        case 13:
            return 4;
        case 5:
            return 0;
        default:
            return cause;
    }
}

} // namespace

void ReportTtsStreamData(int32_t len, const void *data, int32_t msgId)
{
    if (len < 0 || IsMallocSizeExceed(static_cast<size_t>(len) + sizeof(int32_t))) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] %s", __func__, "malloc failed");
        return;
    }
    size_t total = static_cast<size_t>(len) + sizeof(int32_t);
    MallocPtr<uint8_t> message(static_cast<uint8_t *>(calloc(total, 1)));
    if (message == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] %s", __func__, "malloc failed");
        return;
    }
    memcpy(message.get(), &msgId, sizeof(msgId));
    if (len != 0 && data != nullptr) {
        memcpy(message.get() + sizeof(int32_t), data, static_cast<size_t>(len));
    }
    ReportStreamData(static_cast<int32_t>(total), message.get(), BOOSTER_TLV_TTS_REPORT);
}

extern "C" {

void UnsolicitedTtsSimstChange(const char *line, const char *second)
{
    MallocPtr<char> copy = CopyLine(__func__, line, "Input param s is NULL", "strdup error");
    if (copy == nullptr) {
        return;
    }
    char *cursor = copy.get();
    int32_t state = 0;
    if (AtTokStart(&cursor) < 0) {
        LogModem(__func__, "AtTokStart(&tok) error");
        return;
    }
    if (AtTokNextInt(&cursor, &state) < 0) {
        LogModem(__func__, "AtTokNextInt(&tok, &state) error");
        return;
    }
    if (state != SIM_STATE_NOT_REPORTED) {
        ReportUnsolicited(VRIL_UNSOL_TTS_SIM_STATE_CHANGED, &state, sizeof(state));
    }
}

void UnsolicitedTtsCmt(const char *line, const char *second)
{
    ReportPduLine(VRIL_UNSOL_TTS_NEW_SMS, __func__, second);
}

void UnsolicitedTtsCds(const char *line, const char *second)
{
    ReportPduLine(VRIL_UNSOL_TTS_NEW_SMS_STATUS_REPORT, __func__, second);
}

void UnsolicitedTtsCallState(const char *line, const char *second)
{
    ReportCallStateChanged();
}

void UnsolicitedTtsNoCarrier(const char *line, const char *second)
{
    ReportCallStateChanged();
}

void UnsolicitedTtsRssi(const char *line, const char *second)
{
    MallocPtr<char> copy = CopyLine(__func__, line, "Input param s is NULL", "strdup error");
    if (copy == nullptr) {
        return;
    }
    char *cursor = copy.get();
    int32_t response[TTS_SIGNAL_WORDS] = {};
    int32_t rssi = 0;
    int32_t skip = 0;
    if (AtTokStart(&cursor) < 0) {
        LogModem(__func__, "AtTokStart(&tok) error");
        return;
    }
    if (AtTokNextInt(&cursor, &rssi) < 0) {
        LogModem(__func__, "AtTokNextInt(&tok, &response[RSSI_RSSI_POS]) error");
        return;
    }
    if (AtTokNextInt(&cursor, &skip) < 0) {
        LogModem(__func__, "AtTokNextInt(&tok, &skip) error");
        return;
    }
    response[0] = rssi / TTS_SIGNAL_DIVISOR;
    ReportUnsolicited(VRIL_UNSOL_EXT_SIGNAL_STRENGTH, response, sizeof(response));
}

void UnsolicitedTtsAlertState(const char *line, const char *second)
{
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] enter", __func__);
    MallocPtr<char> copy = CopyLine(__func__, line, "strdup fail", "strdup fail");
    if (copy == nullptr) {
        return;
    }
    char *cursor = copy.get();
    int32_t state = 0;
    if (AtTokStart(&cursor) < 0) {
        LogModem(__func__, "AtTokStart error");
        return;
    }
    if (AtTokNextInt(&cursor, &state) < 0) {
        LogModem(__func__, "state AtTokNextInt error");
        return;
    }
    ReportTtsStreamData(sizeof(state), &state, TTS_MSG_ALERT_STATE);
}

void UnsolicitedTtsPosReq(const char *line, const char *second)
{
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] enter", __func__);
    ReportTtsStreamData(0, nullptr, TTS_MSG_POS_REQ);
}

void UnsolicitedTtsNetworkRejectInfo(const char *line, const char *second)
{
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] enter", __func__);
    if (line == nullptr) {
        LogModem(__func__, "Input param data is NULL");
        return;
    }
    MallocPtr<char> copy(strdup(line));
    if (copy == nullptr) {
        LogModem(__func__, "RIL_STRDUP(s) return NULL");
        return;
    }
    char *cursor = copy.get();
    char *fields[3] = {};
    static const char *const kFailures[3] = { "AtTokNextStr([0]) error", "AtTokNextStr([1]) error",
        "AtTokNextStr([2]) error" };
    if (AtTokStart(&cursor) < 0) {
        LogModem(__func__, "AtTokStart(&tok) error");
        return;
    }
    for (int i = 0; i < 3; ++i) {
        if (AtTokNextStr(&cursor, &fields[i]) < 0) {
            LogModem(__func__, kFailures[i]);
            return;
        }
    }
    int32_t cause = MapRejectCause(static_cast<int32_t>(strtol(fields[2], nullptr, 10)));
    ReportTtsStreamData(sizeof(cause), &cause, TTS_MSG_NETWORK_REJECT);
}

void UnsolicitedTtsBoosterPowerOn(void)
{
    ReportTtsStreamData(0, nullptr, TTS_MSG_POWER_ON);
}

void UnsolicitedTtsBoosterSwitchOver(void)
{
    ReportTtsStreamData(0, nullptr, TTS_MSG_SWITCH_OVER);
}

} // extern "C"
