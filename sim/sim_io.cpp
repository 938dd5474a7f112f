// The SIM IO commands that the rest of the SIM code sends to reach card
// files: one command and its status words and data, and the read of a file
// on an application session.
#include <cstdio>
#include <cstring>
#include <string>

#include "at_channel.h"
#include "at_tok.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"

namespace {

constexpr size_t CRLA_COMMAND_LEN = 514;

// <prefix> <sw1>,<sw2>[,"<data>"]   text is empty when the answer has no data
int32_t ExchangeSimIo(const char *command, const char *respPrefix, std::string &text, int32_t sw[2])
{
    int32_t modemId = GetOstrelModemId();
    AtResponse *answer = nullptr;
    int32_t ret = SendSingleLineAtCommand(command, respPrefix, &answer);
    AtResponsePtr guard(answer);
    if (ret != 0 || answer == nullptr || answer->success == 0 || answer->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", "SendSimIoAt", modemId, ret);
        return -1;
    }
    char *cursor = answer->intermediates->line;
    if (AtTokStart(&cursor) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokStart error");
        return -1;
    }
    if (AtTokNextInt(&cursor, &sw[0]) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt sw1 error");
        return -1;
    }
    if (AtTokNextInt(&cursor, &sw[1]) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt sw2 error");
        return -1;
    }
    text.clear();
    if (!AtTokHasMore(&cursor)) {
        return 0;
    }
    char *data = nullptr;
    if (AtTokNextStr(&cursor, &data) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextStr simResp error");
        return -1;
    }
    text = data;
    return 0;
}

} // namespace

extern "C" {

int32_t SendSimIoAt(const char *command, const char *respPrefix, char *out, uint32_t outSize, int32_t sw[2])
{
    if (command == nullptr || respPrefix == nullptr || sw == nullptr) {
        return -1;
    }
    std::string text;
    if (ExchangeSimIo(command, respPrefix, text, sw) != 0) {
        return -1;
    }
    if (text.empty() || out == nullptr || outSize < 2) {
        return 0;
    }
    size_t copied = text.size() < outSize - 1 ? text.size() : outSize - 1;
    memcpy(out, text.data(), copied);
    out[copied] = '\0';
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d data copy len: %zu", __func__, GetOstrelModemId(), copied);
    return static_cast<int32_t>(copied);
}

// AT^CRLA=<session>,<command>,<fileid>,<p1>,<p2>,<p3>,,"<path>"
int32_t ReadFile(uint32_t sessionId, const SimIoInfo *args, char *out, uint32_t outSize, int32_t asBinary)
{
    int32_t modemId = GetOstrelModemId();
    if (args == nullptr || args->path == nullptr || out == nullptr) {
        return -1;
    }
    char command[CRLA_COMMAND_LEN] = {0};
    int n = snprintf(command, sizeof(command), "AT^CRLA=%u,%d,%d,%d,%d,%d,,\"%s\"", sessionId, args->command,
        args->fileid, args->p1, args->p2, args->p3, args->path);
    if (n < 0 || static_cast<size_t>(n) >= sizeof(command)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "snprintf_s fail");
        return -1;
    }
    int32_t sw[2] = {0, 0};
    std::string text;
    if (ExchangeSimIo(command, "^CRLA:", text, sw) != 0) {
        return -1;
    }
    if (text.empty()) {
        return 0;
    }
    // The whole answer or nothing: a cut one would be taken for a shorter file.
    if (asBinary == 1) {
        size_t bytes = text.size() / 2;
        if (text.size() % 2 != 0 || bytes > outSize ||
            AsciiToHex(text.data(), static_cast<int32_t>(text.size()), reinterpret_cast<uint8_t *>(out)) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d answer of %zu characters refused", __func__, modemId,
                text.size());
            return -1;
        }
        return static_cast<int32_t>(bytes);
    }
    if (text.size() + 1 > outSize) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d answer of %zu characters does not fit", __func__, modemId,
            text.size());
        return -1;
    }
    memcpy(out, text.c_str(), text.size() + 1);
    return static_cast<int32_t>(text.size());
}

} // extern "C"
