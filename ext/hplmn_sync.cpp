// The home and equivalent home PLMN list for the booster (event 10),
// fetched by deferred work on a command thread of its own channel.
#include <cstring>
#include <string>

#include "at_tok.h"
#include "booster_channel.h"
#include "booster_commands.h"
#include "booster_event_util.h"
#include "booster_events.h"
#include "ext_services.h"
#include "modem_capability.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"

using booster_cmd::kPolicy;
using booster_wire::Log;

namespace {

constexpr size_t EHPLMN_TEXT_SIZE = 119; // 118 characters and the terminator
constexpr int32_t EHPLMN_MAX = 16;
constexpr size_t PLMN_CHARS = 6;
constexpr int32_t HPLMN_CHANNEL_SIX = 4;
constexpr int32_t HPLMN_CHANNEL_FOUR = 1;

bool Append(std::string &text, const char *piece, size_t n)
{
    if (text.size() + n >= EHPLMN_TEXT_SIZE) {
        return false;
    }
    text.append(piece, n);
    return true;
}

// ^HPLMN: <imsi>,<mncLength>,<count>,<plmn>,...
// The home PLMN (the IMSI's first mncLength + 3 digits), then ",<plmn>" for
// each of the first min(count, 16) PLMNs, at most 6 characters each.
bool BuildEhplmnText(char *line, std::string &text)
{
    const char *func = "GetEhplmnList";
    char *cur = line;
    char *imsi = nullptr;
    int32_t mncLength = 0;
    int32_t count = 0;
    if (AtTokStart(&cur) != 0 || AtTokNextStr(&cur, &imsi) != 0) {
        return false;
    }
    if (AtTokHasMore(&cur) && AtTokNextInt(&cur, &mncLength) != 0) {
        mncLength = 0;
    }
    if (AtTokHasMore(&cur) && AtTokNextInt(&cur, &count) != 0) {
        count = 0;
    }
    if ((mncLength != 2 && mncLength != 3) || strlen(imsi) < static_cast<size_t>(mncLength) + 3) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d imsi %s or mncLength %d error", func, GetOstrelModemId(),
            imsi, mncLength);
        return false;
    }
    text.assign(imsi, static_cast<size_t>(mncLength) + 3);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] hplmnCount = %d", func, count);
    int32_t fields = count < EHPLMN_MAX ? count : EHPLMN_MAX;
    for (int32_t i = 0; i < fields; ++i) {
        char *plmn = nullptr;
        if (AtTokNextStr(&cur, &plmn) != 0) {
            Log(ADP_LOG_ERROR, func, "AtTokNextStr(tok) error");
            return false;
        }
        size_t n = strnlen(plmn, PLMN_CHARS);
        if (!Append(text, ",", 1) || !Append(text, plmn, n)) {
            Log(ADP_LOG_ERROR, func, "strncat_s fail.");
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" {

void GetEhplmnList(void *param)
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] enter", __func__);
    if (!IsModem0SupportNr()) {
        return;
    }
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand(kPolicy.hplmnQuery, kPolicy.hplmnPrefix, &resp);
    AtResponsePtr guard(resp);
    if (ret < 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, GetOstrelModemId(), ret);
        return;
    }
    std::string text;
    if (!BuildEhplmnText(resp->intermediates->line, text)) {
        return;
    }
    ReportStreamData(static_cast<int32_t>(text.size()), text.data(), BOOSTER_TLV_EHPLMN_LIST);
}

// Payload not read.
void HandleHplmnSync(const uint8_t *data, uint16_t dataLen)
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] enter", __func__);
    if (data == nullptr || !IsModem0SupportNr()) {
        return;
    }
    RequestAsyncTimedCallback(GetEhplmnList, nullptr, nullptr,
        IsSupportSixAtChan() ? HPLMN_CHANNEL_SIX : HPLMN_CHANNEL_FOUR);
}

} // extern "C"
