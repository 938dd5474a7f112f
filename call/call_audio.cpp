// The audio path of a voice call: microphone mute, the audio channel, TTY
// mode, the background-call state and the voice-channel information, with
// the modem's voice-channel reports that tell the host whether to play a
// local ringback tone, and the IMS hold tone.
//
// The set requests that keep no answer record count only a failure of the AT
// layer: an error final line still answers success, the modem's own state
// reports being what the host follows.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "at_channel.h"
#include "at_tok.h"
#include "call_control.h"
#include "call_internal.h"
#include "call_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

namespace {

constexpr int32_t ZQD_CS_CHANNEL_INFO = 204;

// The host's audio channel to the "AT^VMSET=" mode; any other value is mode 0.
struct AudioChannelRow {
    int32_t channel;
    int32_t mode;
};
constexpr AudioChannelRow kAudioChannelModes[] = {
    { 2, 1 },
    { 4, 3 }, { 8, 3 },
    { 16, 4 }, { 32, 4 }, { 64, 4 }, { 128, 4 }, { 256, 4 }, { 512, 4 },
};

int32_t AudioChannelMode(int32_t channel)
{
    for (const AudioChannelRow &row : kAudioChannelModes) {
        if (row.channel == channel) {
            return row.mode;
        }
    }
    return 0;
}

// A query answered by one line of one number behind the prefix.
bool QueryOneInt(const char *func, const char *cmd, const char *prefix, int32_t &value, const char *startFail,
    const char *intFail)
{
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand(cmd, prefix, &resp);
    AtResponsePtr guard(resp);
    if (ret != 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", func, GetOstrelModemId(), ret);
        return false;
    }
    char *line = resp->intermediates->line;
    if (AtTokStart(&line) != 0) {
        LogText(ADP_LOG_ERROR, func, startFail);
        return false;
    }
    if (AtTokNextInt(&line, &value) != 0) {
        LogText(ADP_LOG_ERROR, func, intFail);
        return false;
    }
    return true;
}

// Sends `format` with the request's int and answers whether the modem took it.
void SetOneInt(const char *func, const void *data, size_t dataLen, const char *format, const char *inputFail,
    const char *sendFail, void *token)
{
    int32_t value = 0;
    if (!TakeIndex(func, data, dataLen, value)) {
        LogText(ADP_LOG_ERROR, func, inputFail);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (SendAtCommand(FormatCallCommand(format, value).c_str(), nullptr) != 0) {
        LogText(ADP_LOG_ERROR, func, sendFail);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

} // namespace

extern "C" {

void RequestSetMute(const void *data, size_t dataLen, void *token)
{
    SetOneInt(__func__, data, dataLen, "AT+CMUT=%d", "invalid input", "result != 0", token);
}

// +CMUT: <mute>
void RequestGetMute(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT+CMUT?", "+CMUT:", &resp);
    AtResponsePtr guard(resp);
    if (ret != 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        LogText(ADP_LOG_ERROR, __func__, "result or response invalid");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    char *line = resp->intermediates->line;
    int32_t mute = 0;
    if (AtTokStart(&line) != 0 || AtTokNextInt(&line, &mute) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "result < 0");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, &mute, sizeof(mute));
}

// The modem's answer is not read: the host learns of the audio path from the call.
void RequestSetAudioChannel(const void *data, size_t dataLen, void *token)
{
    int32_t channel = 0;
    if (!TakeIndex(__func__, data, dataLen, channel)) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    (void)SendAtCommand(FormatCallCommand("AT^VMSET=%d", AudioChannelMode(channel)).c_str(), nullptr);
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

void RequestSetTtyMode(const void *data, size_t dataLen, void *token)
{
    const int32_t modemId = GetOstrelModemId();
    int32_t mode = 0;
    if (data == nullptr || dataLen < sizeof(int32_t)) {
        LogText(ADP_LOG_ERROR, __func__, "Input param p_data is NULL");
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d error", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    mode = ReadInt(data, 0);
    std::string cmd = FormatCallCommand("AT^TTYMODE=%d", mode);
    if (cmd.empty()) {
        LogText(ADP_LOG_ERROR, __func__, "asprintf fail");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (IsOstrelDebugOn()) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d at command is %s", __func__, modemId, cmd.c_str());
    }
    if (SendAtCommandExpectOk(__func__, cmd.c_str()) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d error", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

// ^TTYMODE: <mode>
void RequestQueryTtyMode(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    int32_t mode = 0;
    if (!QueryOneInt(__func__, "AT^TTYMODE?", "^TTYMODE:", mode, "AtTokStart(&line) error",
        "AtTokNextInt(&line, &resp) error")) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d error", __func__, GetOstrelModemId());
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, &mode, sizeof(mode));
}

void RequestSetVoiceCallBackGroundState(const void *data, size_t dataLen, void *token)
{
    SetOneInt(__func__, data, dataLen, "AT^CBG=%d", "input invalid", "SendAtCommand fail", token);
}

// ^CBG: <state>
void RequestGetVoiceCallBackGroundState(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    int32_t state = 0;
    if (!QueryOneInt(__func__, "AT^CBG?", "^CBG:", state, "AtTokStart(&line) fail",
        "AtTokNextInt(&line, &response) fail")) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, &state, sizeof(state));
}

// ^CSCHANNELINFO: <status>,<voiceDomain>
void RequestChannelInfo(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^CSCHANNELINFO?", "^CSCHANNELINFO", &resp);
    AtResponsePtr guard(resp);
    if (ret != 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, GetOstrelModemId(), ret);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    char *line = resp->intermediates->line;
    int32_t response[2] = { 0, 0 };
    const char *failure = nullptr;
    if (AtTokStart(&line) != 0) {
        failure = "AtTokStart(&line) error";
    } else if (AtTokNextInt(&line, &response[0]) != 0) {
        failure = "AtTokNextInt(&line, &response[0]) error";
    } else if (AtTokNextInt(&line, &response[1]) != 0) {
        failure = "AtTokNextInt(&line, &response[1]) error";
    }
    if (failure != nullptr) {
        LogText(ADP_LOG_ERROR, __func__, failure);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, response, sizeof(response));
}

// ^CSCHANNELINFO: <status>,<voiceDomain>   status 0: no voice channel yet
void UnsolicitedCsChannelInfo(const char *line, const char *second)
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
    char *cursor = copy.get();
    int32_t status = 0;
    int32_t voiceDomain = 0;
    if (AtTokStart(&cursor) != 0) {
        LogText(ADP_LOG_ERROR, func, "AtTokStart(&token) error");
        return;
    }
    if (AtTokNextInt(&cursor, &status) != 0) {
        LogText(ADP_LOG_ERROR, func, "AtTokNextInt(&token, &status) error");
        return;
    }
    if (AtTokNextInt(&cursor, &voiceDomain) != 0) {
        LogText(ADP_LOG_ERROR, func, "AtTokNextInt(&status, &voiceDomain) error");
        return;
    }
    if (IsOstrelDebugOn()) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] status = %d, voiceDomain = %d.", func, status, voiceDomain);
    }
    const bool ims = IsImsSupport() && voiceDomain == 1;
    const int32_t ringbackId = ims ? VRIL_UNSOL_IMS_RINGBACK_TONE : VRIL_UNSOL_RINGBACK_TONE;
    // Without a voice channel the network plays nothing: the host plays the ringback itself.
    int32_t playLocal = status == 0 ? 1 : 0;
    ReportUnsolicited(ringbackId, &playLocal, sizeof(playLocal));
    if (status != 0) {
        ReportUnsolicited(ims ? VRIL_UNSOL_IMS_VOICE_BAND_INFO : VRIL_UNSOL_EXT_CS_CHANNEL_INFO, &status,
            sizeof(status));
    }
    ReportZqdCountedRecord(ZQD_CS_CHANNEL_INFO, { status, voiceDomain });
}

// ^IMSHOLDTONE: <holdTone>
void UnsolicitedImsHoldTone(const char *line, const char *second)
{
    (void)second;
    if (line == nullptr) {
        return;
    }
    MallocPtr<char> copy(strdup(line));
    if (copy == nullptr) {
        return;
    }
    char *cursor = copy.get();
    int32_t holdTone = 0;
    if (AtTokStart(&cursor) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "AtTokStart(&token) error");
        return;
    }
    if (AtTokNextInt(&cursor, &holdTone) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "AtTokNextInt(&token, &holdTone) error");
        return;
    }
    ReportUnsolicited(VRIL_UNSOL_IMS_HOLD_TONE_IND, &holdTone, sizeof(holdTone));
}

} // extern "C"
