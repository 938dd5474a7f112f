// The UPLMN rewrite that a card's "^HPLMN:" report starts: the access
// technologies of the card's 46000 entry are raised to what the DPLMN data
// of the home network allows.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "at_channel.h"
#include "at_tok.h"
#include "cloud_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"

#define TAG_RIL_GU "RIL_GU"

namespace {

// The access value has four bits, so 0 to 15 is its range. A value of 12 has both the LTE bit (4)
// and the NR bit (8) set.
constexpr int32_t DPLMN_VALUE_MAX = 15;
constexpr int32_t DPLMN_LTE_BIT = 4;
constexpr int32_t DPLMN_NR_BIT = 8;

struct UplmnInfo {
    int index = 0;
    int format = 0;
    std::string plmn;
    int gsm = 0;
    int gsmCompact = 0;
    int utran = 0;
    int lte = 0;
    // -1 means the card's line had no NR field. The write command then leaves the field out as
    // well, unless the DPLMN data sets it to 1.
    int nr = -1;
    // Set when a technology was really raised. An entry that already has all that the DPLMN data
    // allows causes no write to the card.
    bool changed = false;
};

void GuLog(const char *step, const char *text)
{
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL_GU, "[%s] m%d %s", step, GetOstrelModemId(), text);
}

// With needLine, a successful answer that holds no line counts as failed too, so callers may read
// intermediates->line after a false result. The response is not freed here: the callers free it on
// both paths.
bool SendFailed(const char *step, int32_t err, const AtResponse *response, bool needLine)
{
    if (err < 0 || response == nullptr || response->success == 0 || (needLine && response->intermediates == nullptr)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL_GU, "[%s] m%d cmd return errno: %d", step, GetOstrelModemId(), err);
        return true;
    }
    return false;
}

// AT+CPOL reads and writes the list that AT+CPLS has selected, so list 0 must be in force before
// GetUplmn runs. The switch is sent only when another list is selected, and false stops the whole
// rewrite.
bool SetUseUplmn()
{
    const char *step = "SetUseUplmn";
    AtResponse *response = nullptr;
    int32_t err = SendSingleLineAtCommand("AT+CPLS?", "+CPLS:", &response);
    if (SendFailed(step, err, response, true)) {
        FreeAtResponse(response);
        return false;
    }
    // The line is copied because the response is freed before parsing and the tokenizer needs
    // writable text.
    std::string line = response->intermediates->line;
    FreeAtResponse(response);
    char *cursor = line.data();
    int32_t selected = 0;
    if (AtTokStart(&cursor) < 0) {
        GuLog(step, "AtTokStart error");
        return false;
    }
    if (AtTokNextInt(&cursor, &selected) < 0) {
        GuLog(step, "AtTokNextInt error, get CPLS error");
        return false;
    }
    if (selected == 0) {
        return true;
    }
    // The first response is already freed. Clearing the pointer keeps a failed send from leaving
    // the old address to be checked and freed again.
    response = nullptr;
    err = SendAtCommand("AT+CPLS=0", &response);
    bool failed = SendFailed(step, err, response, false);
    FreeAtResponse(response);
    return !failed;
}

// One "+CPOL:" line; false (logged) drops it.
bool AtUplmnInfo(char *line, UplmnInfo &info, bool &keep)
{
    const char *step = "AtUplmnInfo";
    char *cursor = line;
    char *plmn = nullptr;
    // keep is separate from the return value: a well-formed line of another PLMN returns true with
    // keep false, while a malformed line returns false.
    keep = false;
    if (AtTokStart(&cursor) < 0) {
        GuLog(step, "AtTokStart error");
        return false;
    }
    if (AtTokNextInt(&cursor, &info.index) < 0) {
        GuLog(step, "AtTokNextInt error, get index error");
        return false;
    }
    if (AtTokNextInt(&cursor, &info.format) < 0) {
        GuLog(step, "AtTokNextInt error, get format error");
        return false;
    }
    if (AtTokNextStr(&cursor, &plmn) < 0) {
        GuLog(step, "AtTokNextStr error, get uplmn error");
        return false;
    }
    info.plmn = plmn;
    // This is decided before the access fields are read, so a 46000 line that breaks off later has
    // keep true but returns false. The caller therefore tests both.
    keep = info.plmn == "46000";
    struct Field {
        int *value;
        const char *failure;
    };
    // The order of the table is the order of the fields on the line, so its rows must not be
    // rearranged.
    const Field fields[] = {
        { &info.gsm, "AtTokNextInt error, get gsm error" },
        { &info.gsmCompact, "AtTokNextInt error, get gsmCompact error" },
        { &info.utran, "AtTokNextInt error, get utran error" },
        { &info.lte, "AtTokNextInt error, get lte error" },
    };
    for (const Field &field : fields) {
        if (AtTokNextInt(&cursor, field.value) < 0) {
            GuLog(step, field.failure);
            return false;
        }
    }
    info.nr = -1;
    // The NR field is optional: a line that ends after the LTE field is valid and keeps -1, but a
    // field that is present and unreadable drops the line.
    if (AtTokHasMore(&cursor) && AtTokNextInt(&cursor, &info.nr) < 0) {
        GuLog(step, "AtTokNextInt error, get nr error");
        return false;
    }
    return true;
}

// The result is empty both when the query fails and when the card has no 46000 entry. The caller
// stops in either case.
std::vector<UplmnInfo> GetUplmn()
{
    const char *step = "GetUplmn";
    std::vector<UplmnInfo> entries;
    AtResponse *response = nullptr;
    int32_t err = SendMultilineAtCommand("AT+CPOL?", "+CPOL:", &response);
    if (SendFailed(step, err, response, true)) {
        FreeAtResponse(response);
        return entries;
    }
    for (AtLine *line = response->intermediates; line != nullptr; line = line->next) {
        // Each line is parsed in a copy of its own, so the response stays unchanged until it is
        // freed.
        std::string copy = line->line;
        UplmnInfo info;
        bool keep = false;
        if (AtUplmnInfo(copy.data(), info, keep) && keep) {
            entries.push_back(std::move(info));
        }
    }
    FreeAtResponse(response);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL_GU, "[%s] GetUplmn: UPLMN final effective count = %zu", step, entries.size());
    return entries;
}

std::vector<std::string> GetDplmn()
{
    std::vector<std::string> texts;
    const char *hplmn = GetHplmn();
    if (hplmn == nullptr || hplmn[0] == '\0') {
        return texts;
    }
    std::string home = hplmn;
    int32_t count = GetDplmnDataCount(home.c_str());
    for (int32_t n = 0; n < count; n++) {
        // The text arrives as a malloc'd buffer that belongs to this loop; MallocPtr releases it
        // after the copy into the vector.
        MallocPtr<char> text(GetDplmnData(home.c_str(), n));
        if (text != nullptr) {
            texts.emplace_back(text.get());
        }
    }
    return texts;
}

// Bits are only ever raised: a clear LTE or NR bit leaves the card's value as it is. With lte 0,
// nr -1 and a text holding "46000,12", both become 1 and the entry is marked changed; with
// "46000,4" only lte does.
void UpdateUplmnRatWithDplmn(UplmnInfo &entry, const std::vector<std::string> &dplmns)
{
    const char *step = "UpdateUplmnRatWithDplmn";
    for (const std::string &text : dplmns) {
        size_t at = text.find(entry.plmn);
        // At least two characters, the comma and one digit, must follow the PLMN. A text ending in
        // "46000," leaves one, so the search goes on to the next text.
        if (at == std::string::npos || text.size() - at - entry.plmn.size() < 2) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL_GU, "[%s] UpdateUplmnRatWithDplmn: uplmn not found in this dplmn file\n",
                step);
            continue;
        }
        const char *after = text.c_str() + at + entry.plmn.size();
        char *end = nullptr;
        long value = *after == ',' ? strtol(after + 1, &end, 10) : -1;
        // end != after + 1 rejects a comma with no number behind it, for which strtol would return
        // a plausible 0.
        if (*after == ',' && end != after + 1 && value >= 0 && value <= DPLMN_VALUE_MAX) {
            if ((value & DPLMN_LTE_BIT) != 0 && entry.lte != 1) {
                entry.lte = 1;
                entry.changed = true;
            }
            if ((value & DPLMN_NR_BIT) != 0 && entry.nr != 1) {
                entry.nr = 1;
                entry.changed = true;
            }
        }
        // The first text that holds the PLMN with enough characters behind it settles the entry,
        // so later texts are not consulted.
        break;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL_GU, "[%s] ProcessUplmnData: end uplmn %s", step, entry.plmn.c_str());
}

// Writing with the index that was read replaces that entry in place. Index 3, format 2 and a
// raised NR field give, for example, AT+CPOL=3,2,"46000",1,0,1,1,1. A failed write is only logged,
// and the caller goes on with the next entry.
void AtCPOLToUpdateUplmn(const UplmnInfo &entry)
{
    // The PLMN is the card's own 46000 entry: nothing of it comes from a file.
    std::string command = "AT+CPOL=" + std::to_string(entry.index) + "," + std::to_string(entry.format) + ",\"" +
        entry.plmn + "\"," + std::to_string(entry.gsm) + "," + std::to_string(entry.gsmCompact) + "," +
        std::to_string(entry.utran) + "," + std::to_string(entry.lte);
    if (entry.nr != -1) {
        command += "," + std::to_string(entry.nr);
    }
    AtResponse *response = nullptr;
    int32_t err = SendAtCommand(command.c_str(), &response);
    if (err < 0 || response == nullptr || response->success == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL_GU, "[%s] m%d, cmd return errno: %d", "AtCPOLToUpdateUplmn",
            GetOstrelModemId(), err);
    }
    FreeAtResponse(response);
}

} // namespace

extern "C" {

// The steps run from the cheapest reason to stop to the write: select the list, read the card's
// 46000 entries, load the DPLMN texts, then merge and write back entry by entry.
void ProcessUplmnDataWithDplmn(void *)
{
    if (!SetUseUplmn()) {
        return;
    }
    std::vector<UplmnInfo> entries = GetUplmn();
    if (entries.empty()) {
        return;
    }
    std::vector<std::string> dplmns = GetDplmn();
    if (dplmns.empty()) {
        return;
    }
    for (UplmnInfo &entry : entries) {
        UpdateUplmnRatWithDplmn(entry, dplmns);
        if (entry.changed) {
            AtCPOLToUpdateUplmn(entry);
        }
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL_GU, "[%s] ProcessUplmnData: AT+CPOL DONE", __func__);
}

} // extern "C"
