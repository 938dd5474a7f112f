// USSD: strings to the network, packed in the GSM 7-bit default alphabet and
// sent as hexadecimal with data coding scheme 15, and the network's "+CUSD:"
// messages decoded by their data coding scheme into UTF-8 for the host.
//
// USSD strings carry PINs and service codes: no log line here shows a
// string, its septets or its hexadecimal form, only lengths and counts (the
// AT trace masks the "CUSD" commands and lines as well).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "at_channel.h"
#include "at_tok.h"
#include "call_control.h"
#include "call_internal.h"
#include "call_services.h"
#include "gsm7_codec.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

namespace {

constexpr int32_t USSD_MODE_MAX = 5;
constexpr size_t HEX_PER_OCTET = 2;

// The packed text as upper-case hexadecimal, at most the first 160 octets.
std::string PackageToHexString(const std::vector<uint8_t> &octets)
{
    const size_t count = std::min(octets.size(), USSD_PACKED_OCTETS_MAX);
    std::string hex(count * HEX_PER_OCTET, '\0');
    HexToAscii(octets.data(), static_cast<int32_t>(count), hex.data());
    return hex;
}

void SendSendUssdCmd(const std::string &hex, void *token)
{
    const char *func = "SendSendUssdCmd";
    const int32_t modemId = GetOstrelModemId();
    std::string cmd = FormatCallCommand("AT+CUSD=1,\"%s\",15", hex.c_str());
    if (cmd.empty()) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    AtResponse *resp = nullptr;
    int32_t ret = SendAtCommand(cmd.c_str(), &resp);
    AtResponsePtr guard(resp);
    if (ret < 0 || resp == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, send USSD err = %d", func, modemId, ret);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (resp->success == 0) {
        CheckSimStatusAndReportErr(token, VRIL_E_NO_SIM_FAILURE, SuppServiceCmeCode(resp));
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

// +CUSD: <mode>[,"<text>",<dcs>]
void ParsesOnUssdAtResponse(char *line)
{
    const char *func = "ParsesOnUssdAtResponse";
    const int32_t modemId = GetOstrelModemId();
    char *cursor = line;
    int32_t mode = 0;
    if (AtTokStart(&cursor) != 0 || AtTokNextInt(&cursor, &mode) != 0 || mode < 0 || mode > USSD_MODE_MAX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, mode refused", func, modemId);
        return;
    }
    char modeText[4] = {0};
    if (snprintf(modeText, sizeof(modeText), "%d", mode) <= 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] sprintf_s fail, no handle", func);
        return;
    }
    char *response[2] = { modeText, nullptr };
    if (!AtTokHasMore(&cursor)) {
        ReportUnsolicited(VRIL_UNSOL_ON_USSD, response, sizeof(response));
        return;
    }
    char *hex = nullptr;
    int32_t dcs = 0;
    if (AtTokNextStr(&cursor, &hex) != 0 || AtTokNextInt(&cursor, &dcs) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, text or dcs refused", func, modemId);
        return;
    }
    const size_t hexLen = strlen(hex);
    const UssdCoding coding = SelectConvertMethod(dcs);
    if (coding == UssdCoding::GSM7) {
        // The septets of a text this long would not fit one allocation.
        const size_t gsmCharsHexLen = hexLen * 8 / 7 + 1;
        if (IsMallocSizeExceed(gsmCharsHexLen)) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, gsmCharsHexLen: %zu exceed, error", "UnPackSeptets",
                modemId, gsmCharsHexLen);
            return;
        }
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d, gsmStringLen = %zu, packageLen = %zu", "UnPackSeptets",
            modemId, hexLen, hexLen / HEX_PER_OCTET);
    }
    char text[USSD_TEXT_MAX + 1] = {0};
    DecodeUssdText(std::string_view(hex, hexLen), coding, text, sizeof(text));
    response[1] = text;
    ReportUnsolicited(VRIL_UNSOL_ON_USSD, response, sizeof(response));
}

} // namespace

extern "C" {

void RequestSendUssd(const void *data, size_t dataLen, void *token)
{
    (void)dataLen;
    const char *func = __func__;
    const int32_t modemId = GetOstrelModemId();
    if (data == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, ussd string is NULL", func, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    const std::string_view ussd(static_cast<const char *>(data));
    const size_t septetCharsLen = 4 * ussd.size() + 1;
    if (IsMallocSizeExceed(septetCharsLen)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, septetCharsLen: %zu exceed, error", func, modemId,
            septetCharsLen);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    std::vector<uint8_t> septets;
    septets.reserve(2 * ussd.size());
    if (!Gsm7EncodeAscii(ussd, septets)) {
        // A character without a septet would reach the network as another string.
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, a character has no septet", func, modemId);
        CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d, USSD packeg chars = %zu, septets = %zu", "GetGsmChar", modemId,
        ussd.size(), septets.size());
    std::string hex = PackageToHexString(Gsm7Pack(septets));
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] outSeptetHex length = %zu", "PackageToHexString", hex.size());
    SendSendUssdCmd(hex, token);
}

void RequestCancelUssd(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    // The command carries a carriage return of its own before the line end.
    AtResponse *resp = nullptr;
    int32_t ret = SendAtCommand("AT+CUSD=2\r", &resp);
    AtResponsePtr guard(resp);
    if (ret < 0 || resp == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, cmd return errno: %d", __func__, GetOstrelModemId(), ret);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (resp->success == 0) {
        CheckSimStatusAndReportErr(token, VRIL_E_NO_SIM_FAILURE, SuppServiceCmeCode(resp));
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

void OnUssd(const char *line, const char *second)
{
    (void)second;
    if (line == nullptr) {
        return;
    }
    MallocPtr<char> copy(strdup(line));
    if (copy == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, onUSSD: response[0] malloc failed!", __func__,
            GetOstrelModemId());
        return;
    }
    ParsesOnUssdAtResponse(copy.get());
}

} // extern "C"
