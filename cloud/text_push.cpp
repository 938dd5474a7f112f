// The text data pushes of MCC frequencies, DPLMN lists and border data: the
// numbered files of one MCC or PLMN, each cut into at most three quoted
// pieces, sent one command after the other on channel 1.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "at_tok.h"
#include "at_validator.h"
#include "cloud_services.h"
#include "cloud_text.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace {

// Marks the final command of a push in place of its running number.
constexpr int32_t LAST_SEQUENCE = 255;
constexpr size_t MCC_LEN = 3;
constexpr int32_t MAX_LINE_MCC = 17;
constexpr size_t PLACEHOLDER_LEN = 6;

void CloudLog(int32_t level, const char *func, const char *text)
{
    ADP_LogPrint(level, TAG_CLOUD, "[%s] m%d %s", func, GetOstrelModemId(), text);
}

// One command of a push before it is numbered.
struct MccCommand {
    // Already joined by JoinPieces, so it may contain the quotes and commas between pieces.
    std::string data;
    // The length of the text itself, without the separators that joining adds.
    size_t length;
};

// 64F000 for MCC 460: the MCC with MNC 00 in the swapped-digit form of the network.
std::string MccPlaceholder(const char *mcc)
{
    // Reads three characters, so the MCC must have at least that many.
    return {mcc[1], mcc[0], 'F', mcc[2], '0', '0'};
}

// The commands are collected first and numbered afterwards, because only the very last one of all
// groups may carry 255 and it is not known until every group has been walked. Three commands are
// numbered 1, 2 and 255, a single one gets 255, and an empty collection posts nothing.
void ProcessUnslMccData(const std::vector<std::string> &mccs)
{
    std::string version = GetCloudVersionText();
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] cellular cloud data version is: %s", __func__, version.c_str());
    std::vector<MccCommand> commands;
    for (const std::string &mcc : mccs) {
        const char *members[5] = {nullptr};
        int32_t groupSize = GetMccCount(mcc.c_str(), members);
        for (int32_t m = 0; m < groupSize; m++) {
            const char *member = members[m];
            int32_t count = GetMccDataCount(member, "mcc");
            // An MCC without files is still reported, with the placeholder as its data. A negative
            // count, handled below, adds no command at all.
            if (count == 0) {
                if (strlen(member) >= MCC_LEN) {
                    commands.push_back({MccPlaceholder(member), PLACEHOLDER_LEN});
                } else {
                    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] cellular cloud mcc_data_count = %d", __func__, 0);
                }
                continue;
            }
            if (count < 0) {
                continue;
            }
            ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] cellular cloud mcc_data_count = %d", __func__, count);
            for (int32_t n = 0; n < count; n++) {
                std::string text;
                if (!ReadPushText(member, "mcc", n, text)) {
                    CloudLog(ADP_LOG_ERROR, __func__, "mccData is NULL");
                    ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] cellular cloud mcc_data = NULL", __func__);
                    // A file that cannot be used is replaced by the placeholder, so each counted
                    // file still yields one command.
                    commands.push_back({MccPlaceholder(member), PLACEHOLDER_LEN});
                    continue;
                }
                commands.push_back({JoinPieces(text), text.size()});
            }
        }
    }
    int32_t counter = 0;
    for (size_t n = 0; n < commands.size(); n++) {
        int32_t sequence = n + 1 == commands.size() ? LAST_SEQUENCE : ++counter;
        char head[64] = {0};
        snprintf(head, sizeof(head), "AT^MCCFREQ=%d,\"", sequence);
        // The outer quotes of the data are added here; JoinPieces supplies only those between the
        // pieces.
        PostCloudAtCommand(std::string(head) + version + "\",0," + std::to_string(commands[n].length) + ",\"" +
            commands[n].data + "\"");
    }
}

// What differs between the DPLMN push and the border push. Some of the texts are printf formats,
// so their placeholders must match the arguments that ProcessPlmnPush passes.
struct PlmnPushKind {
    const char *kind;
    // Takes the function name and the modem id.
    const char *countZero;     // "[%s] m%d ... is 0"
    // Takes the function name and the count.
    const char *countLog;      // "[%s] cellular cloud ..._data_count = %d"
    // Plain text for CloudLog, not a format, unlike the field after it, which takes the function
    // name.
    const char *dataNull;
    const char *dataNullLog;
    bool border;
};

const PlmnPushKind DPLMN_PUSH = {
    "dplmn", "[%s] m%d DplmnDataCount is 0", "[%s] cellular cloud dplmn_data_count = %d",
    "dplmnData is NULL", "[%s] cellular cloud dplmn_data = NULL", false,
};
const PlmnPushKind BORDER_PUSH = {
    "border", "[%s] m%d BorderDataCount is 0", "[%s] cellular cloud border_data_count = %d",
    "borderData is NULL", "[%s] cellular cloud border_data = NULL !!!!!!", true,
};

std::string PlmnCommand(const PlmnPushKind &push, int32_t sequence, const std::string &version,
    const ImsiHplmnLineInfo &info, int32_t pieceCount, const std::string &data)
{
    // strnlen stops at the end of the array, so a list text that fills it without a terminator is
    // not read past its end.
    std::string listText(info.plmnListText, strnlen(info.plmnListText, sizeof(info.plmnListText)));
    std::string command = push.border ? "AT^BORDERINFO=0," : "AT^DPLMNLIST=";
    // The PLMN count includes the home PLMN, hence the + 1: a list of two is announced as 3, and a
    // plmnCount of -1 as 0.
    command += std::to_string(sequence) + ",\"" + version + "\"," + std::to_string(info.plmnCount + 1) + ",\"" +
        listText + "\"," + std::to_string(pieceCount) + ",\"" + data + "\"";
    return command;
}

// The home PLMN is tried first, then the list, and the first candidate whose file count is not 0
// supplies the whole push. found belongs to the caller: a hit recorded earlier suppresses the
// empty answer at the end. seq is a counter inside info, so numbering goes on across calls: three
// files starting from 0 are sent as 1, 2 and 255 and leave seq at 2, and the next push starts with
// 3.
void ProcessPlmnPush(const char *func, const PlmnPushKind &push, int *found, ImsiHplmnLineInfo *info, int &seq)
{
    if (found == nullptr || info == nullptr) {
        return;
    }
    // The card service's copy; a package without a version sends the unread one.
    std::string version = info->cloudVersion != nullptr && info->cloudVersion[0] != '\0' ? info->cloudVersion :
        "00.00.000";
    std::vector<const char *> candidates;
    // A negative plmnCount leaves no candidates, not even the home PLMN, so control falls through
    // to the empty answer.
    if (info->plmnCount >= 0) {
        candidates.push_back(info->hplmn);
        for (int32_t n = 0; n < info->plmnCount && n < HPLMN_PLMN_LIST_MAX; n++) {
            candidates.push_back(info->plmnList[n]);
        }
    }
    for (const char *candidate : candidates) {
        int32_t count = GetDataCount(candidate, push.kind);
        if (count == 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, push.countZero, func, GetOstrelModemId());
            ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, push.countLog, func, 0);
            continue;
        }
        *found = 1;
        for (int32_t n = 0; n < count; n++) {
            int32_t sequence = n + 1 == count ? LAST_SEQUENCE : ++seq;
            std::string text;
            if (!ReadPushText(candidate, push.kind, n, text)) {
                CloudLog(ADP_LOG_ERROR, func, push.dataNull);
                ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, push.dataNullLog, func);
                // An unusable file is still sent, as one piece "0" under its own number. Skipping
                // it would leave a gap, or lose the 255 if it were the last file.
                PostCloudAtCommand(PlmnCommand(push, sequence, version, *info, 1, "0"));
                continue;
            }
            PostCloudAtCommand(PlmnCommand(push, sequence, version, *info, PieceCount(text.size()),
                JoinPieces(text)));
        }
        return;
    }
    if (*found == 0) {
        // With no data for any candidate the push is a single command that is both first and last.
        PostCloudAtCommand(PlmnCommand(push, LAST_SEQUENCE, version, *info, 1, "0"));
    }
}

} // namespace

// Appends the valid MCCs of the line to mccs. False means that the start, the version or the first
// MCC could not be read; true can still leave mccs empty when each MCC was rejected. The line must
// be writable, and texts gives each caller its own error wording.
bool ReadMccLine(const char *func, char *line, const MccLineTexts &texts, std::vector<std::string> &mccs)
{
    char *cur = line;
    char *version = nullptr;
    if (AtTokStart(&cur) != 0) {
        CloudLog(ADP_LOG_ERROR, func, texts.startError);
        return false;
    }
    if (AtTokNextStr(&cur, &version) != 0) {
        CloudLog(ADP_LOG_ERROR, func, texts.versionError);
        return false;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] ^mcc version is %s ", func, version);
    char *mcc = nullptr;
    if (!AtTokHasMore(&cur) || AtTokNextStr(&cur, &mcc) != 0) {
        CloudLog(ADP_LOG_ERROR, func, texts.firstMccError);
        return false;
    }
    // Rejected MCCs count towards the limit as well.
    for (int32_t n = 0; n < MAX_LINE_MCC; n++) {
        // The MCC names a directory of the package.
        if (IsValidAtField(mcc, AtField::DIGITS, MCC_LEN, MCC_LEN)) {
            mccs.emplace_back(mcc);
        } else {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d skip mcc %s", func, GetOstrelModemId(), mcc);
        }
        if (!AtTokHasMore(&cur) || AtTokNextStr(&cur, &mcc) != 0) {
            break;
        }
    }
    return true;
}

bool ReadPushText(const char *key, const char *kind, int32_t index, std::string &text)
{
    MallocPtr<char> data(GetFileContent(key, kind, index));
    if (data == nullptr || data.get()[0] == '\0') {
        return false;
    }
    std::string_view whole(data.get());
    // Only what goes into the command line has to be plain quoted text.
    if (!IsValidAtField(whole.substr(0, MAX_PIECES * PIECE_LEN), AtField::QUOTED, 0)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d %s_%d is not plain text", __func__, GetOstrelModemId(), key,
            index);
        return false;
    }
    text.assign(whole);
    return true;
}

int32_t PieceCount(size_t length)
{
    // Rounds up: PIECE_LEN characters make one piece, one more makes two, and an empty text makes
    // none.
    return static_cast<int32_t>((length + PIECE_LEN - 1) / PIECE_LEN);
}

std::string JoinPieces(const std::string &text)
{
    std::string joined;
    for (size_t start = 0; start < text.size() && start < MAX_PIECES * PIECE_LEN; start += PIECE_LEN) {
        if (start != 0) {
            // Closes the quoted string of the previous piece and opens the next, so pieces a, b
            // and c become a","b","c. The command builder adds the outermost quotes.
            joined += "\",\"";
        }
        joined += text.substr(start, PIECE_LEN);
    }
    return joined;
}

int32_t GetMccDataCount(const char *key, const char *kind)
{
    int32_t count = GetDataCount(key, kind);
    ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d count = %d", __func__, GetOstrelModemId(), count);
    return count;
}

int32_t GetDplmnDataCount(const char *plmn)
{
    int32_t count = GetDataCount(plmn, "dplmn");
    if (count == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d DplmnDataCount is 0", __func__, GetOstrelModemId());
    }
    return count;
}

// The caller owns the returned buffer and must free it; it may be null. The text has not been
// through the plain-text check of ReadPushText, so it must not be put into a command as it is.
char *GetDplmnData(const char *plmn, int32_t index)
{
    char *data = GetFileContent(plmn, "dplmn", index);
    if (data == nullptr) {
        CloudLog(ADP_LOG_ERROR, __func__, "dplmnData is NULL");
    }
    return data;
}

extern "C" {

void UnsolicitedMcc(const char *s, const char *)
{
    if (s == nullptr) {
        CloudLog(ADP_LOG_ERROR, __func__, "s is NULL");
        return;
    }
    // The report is const, while the tokenizer needs a writable line.
    std::string copy(s);
    std::vector<std::string> mccs;
    static const MccLineTexts texts = {"AtTokStart(line) error", "AtTokNextStr(line) error", "AtTokNextStr(line) error"};
    if (!ReadMccLine("ProcessUnslMccLine", copy.data(), texts, mccs)) {
        CloudLog(ADP_LOG_ERROR, __func__, "ProcessUnslMccLine error");
        return;
    }
    if (!mccs.empty()) {
        ProcessUnslMccData(mccs);
    }
}

void ProccessDplmn(int *found, ImsiHplmnLineInfo *info)
{
    // This check cannot be left to ProcessPlmnPush: info is already dereferenced here to pass its
    // counter.
    if (info == nullptr) {
        return;
    }
    ProcessPlmnPush(__func__, DPLMN_PUSH, found, info, info->dplmnSeq);
}

void ProcessBorder(int *found, ImsiHplmnLineInfo *info)
{
    if (info == nullptr) {
        return;
    }
    // Border pushes have a counter of their own, so their numbers do not depend on the DPLMN
    // pushes.
    ProcessPlmnPush(__func__, BORDER_PUSH, found, info, info->borderSeq);
}

} // extern "C"
