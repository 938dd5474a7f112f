// 3GPP cell broadcast: the message-identifier and coding-scheme
// configuration ("+CSCB"), its activation, incoming pages ("+CBM:") and the
// modem's ETWS primary notification ("^ETWSPN:").
//
// The modem keeps one list of accepted identifiers: the configuration
// clears it and then sends only the ranges the host selected, so that an
// unselected range never switches reception on and a selected one is never
// sent as refused.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "at_channel.h"
#include "at_tok.h"
#include "call_control.h"
#include "call_internal.h"
#include "request_payloads.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "sms_internal.h"
#include "sms_services.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

namespace {

constexpr size_t MIDS_TEXT_MAX = 600;
// "65535-65535," fits; a longer range is no message identifier range.
constexpr size_t MIDS_PIECE_MAX = 12;
constexpr size_t ETWS_PN_LEN = 56;
constexpr size_t ETWS_PN_REST_MIN = 16;

void PutBe16(uint8_t *at, int32_t value)
{
    at[0] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> 8);
    at[1] = static_cast<uint8_t>(value);
}

// Appends "<from>-<to>" to list (comma-separated); false when it overflows.
bool AppendRange(std::string &list, int32_t from, int32_t to)
{
    char piece[32] = {0};
    int len = snprintf(piece, sizeof(piece), "%s%d-%d", list.empty() ? "" : ",", from, to);
    if (len < 0 || static_cast<size_t>(len) > MIDS_PIECE_MAX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] snprintf_s fail", __func__);
        return false;
    }
    if (list.size() + static_cast<size_t>(len) > MIDS_TEXT_MAX) {
        return false;
    }
    list += piece;
    return true;
}

void FailBroadcast(const char *func, const char *message, void *token)
{
    LogText(ADP_LOG_ERROR, func, message);
    CheckSimStatusAndReportErr(token, VRIL_E_NO_SIM_FAILURE, VRIL_E_GENERIC_FAILURE);
}

} // namespace

int32_t ConvertCbsFieldString(char *text, int32_t *outFrom, int32_t *outTo)
{
    if (text == nullptr) {
        LogText(ADP_LOG_ERROR, __func__, "ConvertCbsFieldString: data is NULL");
        return -1;
    }
    if (outFrom == nullptr) {
        LogText(ADP_LOG_ERROR, __func__, "ConvertCbsFieldString: outFrom is NULL");
        return -1;
    }
    if (outTo == nullptr) {
        LogText(ADP_LOG_ERROR, __func__, "ConvertCbsFieldString: outTo is NULL");
        return -1;
    }
    char *save = nullptr;
    char *from = strtok_r(text, "-", &save);
    char *to = from != nullptr ? strtok_r(nullptr, "-", &save) : nullptr;
    *outFrom = from != nullptr ? static_cast<int32_t>(strtol(from, nullptr, 10)) : 0;
    *outTo = to != nullptr ? static_cast<int32_t>(strtol(to, nullptr, 10)) : *outFrom;
    return 0;
}

int32_t GetMidsCount(const char *mids)
{
    if (mids == nullptr || mids[0] == '\0') {
        return 1;
    }
    int32_t commas = 0;
    for (const char *c = mids + 1; *c != '\0'; ++c) {
        commas += *c == ',' ? 1 : 0;
    }
    return commas + 1;
}

bool SetMids(char *mids, int32_t count, GsmBroadcastSmsConfigInfo *records)
{
    char *save = nullptr;
    int32_t num = 0;
    for (char *tok = strtok_r(mids, ",", &save); tok != nullptr; tok = strtok_r(nullptr, ",", &save)) {
        if (num >= count) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] num is out of bounds: %d", __func__, num);
            break;
        }
        if (ConvertCbsFieldString(tok, &records[num].startOfServiceId, &records[num].endOfServiceId) != 0) {
            LogText(ADP_LOG_ERROR, __func__, "ConvertCbsFieldString tok is error");
            return false;
        }
        ++num;
    }
    return true;
}

extern "C" {

// +CSCB: <mode>,"<mids>","<dcss>"
void RequestGsmGetBroadcastSmsConfig(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    AtResponsePtr resp;
    char *cursor = QueryLine(__func__, "AT+CSCB?", "+CSCB:", resp);
    if (cursor == nullptr) {
        CheckSimStatusAndReportErr(token, VRIL_E_NO_SIM_FAILURE, VRIL_E_GENERIC_FAILURE);
        return;
    }
    char *mode = nullptr;
    char *mids = nullptr;
    char *dcss = nullptr;
    if (AtTokStart(&cursor) != 0) {
        FailBroadcast(__func__, "AtTokStart(&line) error", token);
        return;
    }
    if (AtTokNextStr(&cursor, &mode) != 0) {
        FailBroadcast(__func__, "AtTokNextStr(&line, &tok) error", token);
        return;
    }
    if (AtTokNextStr(&cursor, &mids) != 0) {
        FailBroadcast(__func__, "AtTokNextStr(&line, &mids) error", token);
        return;
    }
    if (AtTokNextStr(&cursor, &dcss) != 0) {
        FailBroadcast(__func__, "AtTokNextStr(&line, &dcss) error", token);
        return;
    }
    int32_t dcsFrom = 0;
    int32_t dcsTo = 0;
    if (ConvertCbsFieldString(dcss, &dcsFrom, &dcsTo) != 0) {
        FailBroadcast(__func__, "startOfCodeScheme-endOfCodeScheme get failed", token);
        return;
    }
    int32_t count = GetMidsCount(mids);
    if (count > MAX_MIDS_NUM) {
        FailBroadcast(__func__, "mids count is invalid.", token);
        return;
    }
    std::vector<GsmBroadcastSmsConfigInfo> records(static_cast<size_t>(count));
    for (auto &record : records) {
        record = {};
        record.startOfCodeScheme = dcsFrom;
        record.endOfCodeScheme = dcsTo;
    }
    if (!SetMids(mids, count, records.data())) {
        FailBroadcast(__func__, "startOfServiceId-endOfServiceId get failed", token);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, records.data(), records.size() * sizeof(GsmBroadcastSmsConfigInfo));
}

void RequestGsmSetBroadcastSmsConfig(const void *data, size_t dataLen, void *token)
{
    const auto *configs = static_cast<GsmBroadcastSmsConfigInfo *const *>(data);
    size_t count = configs != nullptr ? dataLen / sizeof(GsmBroadcastSmsConfigInfo *) : 0;
    if (count > static_cast<size_t>(MAX_MIDS_NUM)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL,
            "[%s] RequestGsmSetBroadcastSmsConfig: config num %zu exceed MAX_MIDS_NUM %d", __func__, count,
            MAX_MIDS_NUM);
        count = MAX_MIDS_NUM;
    }
    // The modem's list is cleared first; the selected ranges follow.
    if (SendAtCommandExpectOk(nullptr, "AT+CSCB=1") != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL,
            "[%s] AT+CSCB=1 clean message id failed. Continue to set message id.", __func__);
    }
    std::string mids;
    std::string dcss;
    std::vector<std::pair<int32_t, int32_t>> dcsRanges;
    for (size_t i = 0; i < count; ++i) {
        const GsmBroadcastSmsConfigInfo *config = configs[i];
        if (config == nullptr || config->selected == 0) {
            continue;
        }
        if (!AppendRange(mids, config->startOfServiceId, config->endOfServiceId)) {
            FailBroadcast(__func__, "message id list too long", token);
            return;
        }
        std::pair<int32_t, int32_t> dcs { config->startOfCodeScheme, config->endOfCodeScheme };
        bool seen = false;
        for (const auto &range : dcsRanges) {
            seen = seen || range == dcs;
        }
        if (!seen) {
            dcsRanges.push_back(dcs);
            if (!AppendRange(dcss, dcs.first, dcs.second)) {
                FailBroadcast(__func__, "coding scheme list too long", token);
                return;
            }
        }
    }
    if (mids.empty()) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] RequestGsmSetBroadcastSmsConfig: config num %zu is invalid",
            __func__, count);
        CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
        return;
    }
    std::string cmd = "AT+CSCB=0,\"" + mids + "\",\"" + dcss + "\"";
    if (SendAtCommandExpectOk(__func__, cmd.c_str()) != 0) {
        FailBroadcast(__func__, "checkStatus fail", token);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

void RequestGsmSmsBroadcastActivation(const void *data, size_t dataLen, void *token)
{
    // A missing or short value deactivates.
    const bool activate = data != nullptr && dataLen >= sizeof(int32_t) && ReadInt(data, 0) == 0;
    bool ok = true;
    if (activate) {
        ok = SendAtCommandExpectOk(__func__, "AT+CNMI=1,2,2,1,1") == 0;
    } else {
        ok = SendAtCommandExpectOk(__func__, "AT+CNMI=1,2,0,1,1") == 0;
        ok = SendAtCommandExpectOk(__func__, "AT+CSCB=1") == 0 && ok;
    }
    if (!ok) {
        CheckSimStatusAndReportErr(token, VRIL_E_INVALID_ARGUMENTS, VRIL_E_GENERIC_FAILURE);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

// The page is the PDU line of the pair.
void UnsolicitedCbs(const char *line, const char *second)
{
    (void)line;
    if (second == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] Error, sms_pdu is NULL", __func__);
        return;
    }
    const size_t len = strlen(second) / 2;
    std::vector<uint8_t> page(len);
    for (size_t i = 0; i < len; ++i) {
        page[i] = SemiByteCharsToByte(second[2 * i], second[2 * i + 1]);
    }
    ReportUnsolicited(VRIL_UNSOL_RESPONSE_NEW_BROADCAST_SMS, page.data(), page.size());
}

// ^ETWSPN: <field>,<warning type>,<message id>,<serial number>,...   the three hexadecimal
void UnsolicitedEtwsPn(const char *line, const char *second)
{
    (void)second;
    MallocPtr<char> copy = CopyLine(__func__, line);
    if (copy == nullptr) {
        return;
    }
    char *cursor = copy.get();
    if (AtTokStart(&cursor) != 0) {
        return;
    }
    char *rest = strchr(cursor, ',');
    if (rest == nullptr || rest[1] == '\0') {
        LogText(ADP_LOG_ERROR, __func__, "tok is NULL");
        return;
    }
    ++rest;
    if (strlen(rest) < ETWS_PN_REST_MIN) {
        return;
    }
    int32_t warningType = 0;
    int32_t messageId = 0;
    int32_t serialNumber = 0;
    if (AtTokNextHexInt(&rest, &warningType) != 0 || AtTokNextHexInt(&rest, &messageId) != 0 ||
        AtTokNextHexInt(&rest, &serialNumber) != 0) {
        return;
    }
    uint8_t message[ETWS_PN_LEN] = {0};
    PutBe16(message, serialNumber);
    PutBe16(message + 2, messageId);
    PutBe16(message + 4, warningType);
    ReportUnsolicited(VRIL_UNSOL_RESPONSE_NEW_BROADCAST_SMS, message, sizeof(message));
}

} // extern "C"
