// The modem's voice-prefer setting and the VoWiFi message pipe: opaque
// messages with an id that travel between the host and the modem's IMS side,
// hexadecimal on the AT link and raw bytes towards the host. Also the Wi-Fi
// emergency aid text, and the Wi-Fi power grade this system does not support.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "at_channel.h"
#include "at_tok.h"
#include "at_validator.h"
#include "call_control.h"
#include "call_internal.h"
#include "ims_internal.h"
#include "ims_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

namespace {

constexpr size_t VOWIFI_MSG_HEAD = 8; // int32 msgId, int32 msgLen
constexpr size_t VOWIFI_PIECE_LEN = 500;

} // namespace

extern "C" {

// Without an answer record: only an AT layer failure fails.
void RequestSetVoicePrefer(const void *data, size_t dataLen, void *token)
{
    if (data == nullptr || dataLen < sizeof(int32_t)) {
        LogText(ADP_LOG_ERROR, __func__, "input invalid");
        FailImsRequest(__func__, token);
        return;
    }
    if (SendAtCommand(FormatCallCommand("AT^VOICEPREFER=%d", ReadInt(data, 0)).c_str(), nullptr) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "SendAtCommand fail");
        FailImsRequest(__func__, token);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

// ^VOICEPREFER: <value>
void RequestGetVoicePrefer(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    int32_t value = 0;
    if (!QueryImsInt(__func__, "AT^VOICEPREFER?", "^VOICEPREFER:", value)) {
        FailImsRequest(__func__, token);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, &value, sizeof(value));
}

// AT^IMSCTRLMSG=<msgId>,<msgLen> and then the message as hexadecimal pieces
// of at most 500 characters, each as ,"<piece>"; the last piece is empty when
// the text fills its pieces exactly.
void RequestVowifiImsaMsg(const void *data, size_t dataLen, void *token)
{
    if (data == nullptr || dataLen < VOWIFI_MSG_HEAD) {
        LogText(ADP_LOG_ERROR, __func__, "Input param is NULL");
        FailImsRequest(__func__, token);
        return;
    }
    const int32_t msgId = ReadInt(data, 0);
    const int32_t msgLen = ReadInt(data, 1);
    if (msgLen < 1 || msgLen > VRIL_MAPCON_TO_IMSA_MSG_LONGEST_LEN) {
        LogText(ADP_LOG_ERROR, __func__, "msg_len exceed VRIL_MAPCON_TO_IMSA_MSG_LONGEST_LEN");
        FailImsRequest(__func__, token);
        return;
    }
    // Only the host's own bytes go to the modem.
    if (dataLen - VOWIFI_MSG_HEAD < static_cast<size_t>(msgLen)) {
        LogText(ADP_LOG_ERROR, __func__, "msg_len exceeds the payload");
        FailImsRequest(__func__, token);
        return;
    }
    const size_t textLen = 2 * static_cast<size_t>(msgLen);
    std::string text(textLen, '\0');
    HexToAscii(static_cast<const uint8_t *>(data) + VOWIFI_MSG_HEAD, msgLen, text.data());
    std::string command = FormatCallCommand("AT^IMSCTRLMSG=%d,%d", msgId, msgLen);
    const size_t pieces = textLen / VOWIFI_PIECE_LEN + 1;
    for (size_t i = 0; i < pieces; ++i) {
        command += ",\"";
        command += text.substr(i * VOWIFI_PIECE_LEN, VOWIFI_PIECE_LEN);
        command += "\"";
    }
    CompleteImsSet(__func__, command, token);
}

// The text goes between the command's quotes.
void RequestSetWifiEmergencyAid(const void *data, size_t dataLen, void *token)
{
    (void)dataLen;
    const char *text = static_cast<const char *>(data);
    if (text == nullptr) {
        LogText(ADP_LOG_ERROR, __func__, "Input param data is NULL");
        FailImsRequest(__func__, token);
        return;
    }
    if (!IsValidAtField(text, AtField::QUOTED, 0)) {
        LogText(ADP_LOG_ERROR, __func__, "emergency aid text refused");
        CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
        return;
    }
    CompleteImsSet(__func__, FormatCallCommand("AT^WIEMCAID=\"%s\"", text), token);
}

void RequestSetWifiPowerGrade(const void *data, size_t dataLen, void *token)
{
    (void)dataLen;
    if (data == nullptr) {
        LogText(ADP_LOG_ERROR, __func__, "Input param data is NULL");
    }
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] set the wifi power grade cmd unsupport", __func__);
    FailImsRequest(__func__, token);
}

// ^VOICEPREFERSTATUS: <status>, handed on as one byte.
void UnsolicitedVoicePreferStatusReport(const char *line, const char *second)
{
    (void)second;
    std::string copy(line != nullptr ? line : "");
    char *cur = copy.data();
    int32_t status = 0;
    if (line == nullptr || AtTokStart(&cur) != 0 || AtTokNextInt(&cur, &status) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "AtTokNextInt(&line, &status) fail");
        return;
    }
    if (IsOstrelDebugOn()) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] Modem Vp status = %d", __func__, status);
    }
    const uint8_t byte = static_cast<uint8_t>(status & 0xFF);
    ReportUnsolicited(VRIL_UNSOL_EXT_HOOK_ZV_VP_STATUS, &byte, sizeof(byte));
}

// ^IMSCTRLMSGU: <msgId>,<msgLen>,"<hexadecimal text of msgLen bytes>"
void UnsolicitedImsaVowifiMsg(const char *line, const char *second)
{
    (void)second;
    std::string copy(line != nullptr ? line : "");
    char *cur = copy.data();
    int32_t msgId = 0;
    int32_t msgLen = 0;
    char *text = nullptr;
    if (line == nullptr || AtTokStart(&cur) != 0 || AtTokNextInt(&cur, &msgId) != 0 ||
        AtTokNextInt(&cur, &msgLen) != 0 || AtTokNextStr(&cur, &text) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "parse ^IMSCTRLMSGU fail");
        return;
    }
    // In 64 bits: no msgLen can wrap into a match or a small size.
    if (static_cast<int64_t>(strlen(text)) != 2 * static_cast<int64_t>(msgLen)) {
        LogText(ADP_LOG_ERROR, __func__, "msgStrLen is wrong");
        return;
    }
    const int64_t size = static_cast<int64_t>(VOWIFI_MSG_HEAD) + msgLen;
    if (IsMallocSizeExceed(static_cast<size_t>(size))) {
        return;
    }
    if (IsOstrelDebugOn()) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] msgId=%d,msgLen=%d", __func__, msgId, msgLen);
    }
    std::vector<uint8_t> report(static_cast<size_t>(size), 0);
    memcpy(report.data(), &msgId, sizeof(msgId));
    memcpy(report.data() + sizeof(msgId), &msgLen, sizeof(msgLen));
    if (AsciiToHex(text, 2 * msgLen, report.data() + VOWIFI_MSG_HEAD) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "AsciiToHex fail");
        return;
    }
    ReportUnsolicited(VRIL_UNSOL_IMSA_VOWIFI_MSG, report.data(), report.size());
}

} // extern "C"
