// The search for one specific PLMN on LTE or NR, the PLMN detection request
// and its result report. The host's texts go into the commands only after
// the shared validator passed them, and a command that would not fit its
// line is refused whole, never cut.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "at_channel.h"
#include "at_validator.h"
#include "booster_adapt.h"
#include "network_internal.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

namespace {

constexpr size_t PLMN_COMMAND_MAX = 63;
constexpr int32_t SCENE_NO_SPECIFIC_SEARCH = 5;
constexpr const char *RAT_FLAG_LTE = "1";

// The command of "<plmn>" or "<plmn>,<extra>,<rat flag>"; empty when a field is refused.
struct SpecificSearch {
    std::string plmn;
    std::string extra;
    bool hasExtra = false;
    bool lte = true;
};

bool SplitSpecificSearch(std::string_view text, SpecificSearch &out)
{
    size_t first = text.find(',');
    if (first == std::string_view::npos) {
        out.plmn = std::string(text);
    } else {
        out.plmn = std::string(text.substr(0, first));
        std::string_view rest = text.substr(first + 1);
        size_t second = rest.find(',');
        out.extra = std::string(rest.substr(0, second));
        std::string_view flag = second == std::string_view::npos ? std::string_view() : rest.substr(second + 1);
        out.hasExtra = true;
        out.lte = flag == RAT_FLAG_LTE;
    }
    return IsValidAtField(out.plmn, AtField::PLMN, 0) &&
        (!out.hasExtra || IsValidAtField(out.extra, AtField::UNQUOTED_TEXT, 0));
}

// False when the command does not fit its line.
template <typename... Args>
bool FormatCommand(char (&command)[PLMN_COMMAND_MAX + 1], const char *format, Args... args)
{
    int n = snprintf(command, sizeof(command), format, args...);
    return n >= 0 && static_cast<size_t>(n) <= PLMN_COMMAND_MAX;
}

// Sends a command that fits its line and answers the request: a refusal
// answers the modem's own error number when modemError is set, else
// VRIL_E_NETWORK_SELECTION_FAILED.
void SendAndComplete(const char *func, int32_t modemId, bool formed, const char *command, void *token,
    bool modemError)
{
    if (!formed) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d command too long", func, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    AtResponse *resp = nullptr;
    int32_t ret = SendAtCommand(command, &resp);
    AtResponsePtr guard(resp);
    if (ret != 0 || resp == nullptr) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (resp->success != 0) {
        CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
        return;
    }
    CompleteRequest(token, modemError ? GetAtCmeError(resp) : VRIL_E_NETWORK_SELECTION_FAILED, nullptr, 0);
}

} // namespace

extern "C" {

void RequestSetNetworkSelectionSpecific(const void *data, size_t dataLen, void *token)
{
    (void)dataLen;
    int32_t modemId = GetOstrelModemId();
    if (data == nullptr || GetCurrentIntelligentScene() == SCENE_NO_SPECIFIC_SEARCH) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d data is NULL or scene forbids it", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    SpecificSearch search;
    if (!SplitSpecificSearch(static_cast<const char *>(data), search)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d invalid argument", __func__, modemId);
        CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
        return;
    }
    char command[PLMN_COMMAND_MAX + 1] = {0};
    bool formed = search.hasExtra ?
        FormatCommand(command, search.lte ? "AT^PLMNSRCH=0,%s,7,1,%s" : "AT^PLMNSRCH=0,%s,12,1,%s",
            search.plmn.c_str(), search.extra.c_str()) :
        FormatCommand(command, "AT^PLMNSRCH=0,%s,7,1", search.plmn.c_str());
    // A refusal answers the modem's own error number.
    SendAndComplete(__func__, modemId, formed, command, token, true);
}

void RequestDetectPlmn(const void *data, size_t dataLen, void *token)
{
    (void)dataLen;
    int32_t modemId = GetOstrelModemId();
    if (data == nullptr) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    const char *text = static_cast<const char *>(data);
    if (!IsValidAtField(text, AtField::UNQUOTED_TEXT, 0)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d invalid argument", __func__, modemId);
        CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
        return;
    }
    char command[PLMN_COMMAND_MAX + 1] = {0};
    bool formed = FormatCommand(command, "AT^DETECTPLMN=%s", text);
    SendAndComplete(__func__, modemId, formed, command, token, false);
}

// ^DETECTPLMN: <plmn>,<rat>,<rsrp>
void UnsolicitedDetectPlmn(const char *line, const char *second)
{
    (void)second;
    ReportInts<3>(__func__, VRIL_UNSOL_EXT_DETECT_PLMN, line);
}

} // extern "C"
