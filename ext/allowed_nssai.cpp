// The allowed NSSAI for the booster: read on its request (event 5) with
// "AT+C5GNSSAIRDP", or taken from a "+C5GREG:" answer or report, and passed
// on as one TLV.
#include <cstring>

#include "at_tok.h"
#include "at_validator.h"
#include "booster_channel.h"
#include "booster_commands.h"
#include "booster_event_util.h"
#include "booster_events.h"
#include "ext_services.h"
#include "modem_capability.h"
#include "ril_platform.h"

using booster_cmd::kPolicy;
using booster_wire::Log;

namespace {

constexpr uint8_t NSSAI_TYPE_ALLOWED = 3;
constexpr size_t PLMN_MAX = 6;

// "+C5GNSSAIRDP: <nssaiType>,<plmn>,<len>,<default>,<len>,<allowed 3GPP>..."
// read as five fields from the line's start: the fifth is the allowed NSSAI.
void ReportAllowedNssaiOfLine(const char *func, char *line)
{
    char *cur = line;
    char *text = nullptr;
    int32_t number = 0;
    if (AtTokNextStr(&cur, &text) != 0 || AtTokNextInt(&cur, &number) != 0 || AtTokNextStr(&cur, &text) != 0 ||
        AtTokNextInt(&cur, &number) != 0 || AtTokNextStr(&cur, &text) != 0) {
        Log(ADP_LOG_ERROR, func, "srteamData is null");
        return;
    }
    ReportStreamData(static_cast<int32_t>(strlen(text)), text, BOOSTER_TLV_ALLOWED_NSSAI);
}

} // namespace

extern "C" {

// <allowed NSSAI length>,"<allowed NSSAI>"   the cursor stands on the length
void HandleAllowedNssaiReport(char *cursor)
{
    int32_t length = 0;
    char *nssai = nullptr;
    if (cursor == nullptr || AtTokNextInt(&cursor, &length) != 0 || AtTokNextStr(&cursor, &nssai) != 0 ||
        nssai == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] srteamData is null", __func__);
        return;
    }
    ReportStreamData(static_cast<int32_t>(strlen(nssai)), nssai, BOOSTER_TLV_ALLOWED_NSSAI);
}

// <uint8 plmnLen><plmnLen PLMN digits><uint8 nssaiType>
void HandleAllowedNssaiSync(const uint8_t *data, uint16_t dataLen)
{
    if (data == nullptr) {
        Log(ADP_LOG_ERROR, __func__, "data is NULL");
        return;
    }
    if (!IsModem0SupportNr()) {
        return;
    }
    size_t plmnLen = dataLen >= 1 ? data[0] : 0;
    if (plmnLen == 0 || plmnLen > PLMN_MAX || 1 + plmnLen + 1 > dataLen) {
        Log(ADP_LOG_ERROR, __func__, "memcpy_s plmn failed");
        return;
    }
    char plmn[PLMN_MAX + 1] = {0};
    memcpy(plmn, data + 1, plmnLen);
    // The PLMN is quoted in the command: only its five or six digits may go there.
    if (!IsValidAtField(plmn, AtField::PLMN, PLMN_MAX)) {
        Log(ADP_LOG_ERROR, __func__, "plmn error");
        return;
    }
    if (data[1 + plmnLen] != NSSAI_TYPE_ALLOWED) {
        Log(ADP_LOG_ERROR, __func__, "nssai type error");
        return;
    }
    MallocPtr<char> command = booster_event::Format(kPolicy.nssaiFormat, NSSAI_TYPE_ALLOWED, plmn);
    if (command == nullptr) {
        Log(ADP_LOG_ERROR, __func__, "asprintf fail");
        return;
    }
    AtResponse *resp = nullptr;
    int32_t ret = SendMultilineAtCommand(command.get(), kPolicy.nssaiPrefix, &resp);
    AtResponsePtr guard(resp);
    if (ret < 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, GetOstrelModemId(), ret);
        return;
    }
    AtLine *second = resp->intermediates->next;
    if (second == nullptr || second->next != nullptr) {
        Log(ADP_LOG_ERROR, __func__, "response line num error");
        return;
    }
    ReportAllowedNssaiOfLine(__func__, second->line);
}

} // extern "C"
