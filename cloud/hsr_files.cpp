// The high-speed-rail line files: the package store, the store written
// from booster events, their readers, and the line pushes that the modem's
// "^REPORTLINERPLMN" and "^REPORTLINEINDEX" lines and the refresh start.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "at_channel.h"
#include "at_tok.h"
#include "at_validator.h"
#include "band_comb.h"
#include "cloud_services.h"
#include "hsr_line.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"

#define TAG_RIL_GU "RIL_GU"

namespace hsr {
namespace {

constexpr size_t PATH_MAX_LEN = 128;
constexpr size_t ENTRY_PATH_MAX = 512;
constexpr uint32_t WRITTEN_FILE_MAX = 750;
constexpr int16_t FILE_TYPE_INDEX = 1;
constexpr int16_t FILE_TYPE_DETAIL = 2;
constexpr size_t TAC_HEADER = 8;
constexpr size_t DETAIL_HEADER = 12;
constexpr size_t MAX_LINES = 10;
constexpr int32_t MAX_LINE_ID = 65534;
constexpr const char *NO_VERSION = "00.00.000";
constexpr size_t VERSION_LEN = 9;

const char *const g_hsrOperatorDirs[] = { "46000/", "46011/", "46001/", "46015/" };

void Log(int32_t level, const char *tag, const char *func, const char *text)
{
    LogModemText(level, tag, func, text);
}

bool Fits(int written, size_t size)
{
    return written >= 0 && static_cast<size_t>(written) < size;
}

// The package root, or "" (with found false) when no package is installed.
std::string PackageRoot()
{
    cota_file_info *info = GetCfgFile("cellular_cloud", "cellular_cloud");
    if (info == nullptr) {
        return std::string();
    }
    std::string root = info->path;
    free(info);
    return root;
}

bool IsDigitsOnly(const char *text)
{
    for (const char *p = text; *p != '\0'; p++) {
        if (*p < '0' || *p > '9') {
            return false;
        }
    }
    return true;
}

// A written-store file: the bytes as upper-case hex text, written beside the
// file and renamed into place, so a reader on another channel sees the old
// or the new text whole.
void WriteFile(const uint8_t *event, uint32_t length, const char *path, size_t offset)
{
    int32_t modemId = GetOstrelModemId();
    if (length > WRITTEN_FILE_MAX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL_GU, "[%s] m%d %s, fileLength too long %u", __func__, modemId, path,
            length);
        return;
    }
    std::string text(static_cast<size_t>(length) * 2, '\0');
    if (length > 0) {
        HexToAscii(event + offset, static_cast<int32_t>(length), text.data());
    }
    std::string real = RilPath(path);
    size_t slash = real.rfind('/');
    std::string temp = real.substr(0, slash + 1) + ".hsr_write_XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL_GU, "[%s] m%d %s, WriteFile failt errno %d %s", __func__, modemId, path,
            errno, strerror(errno));
        return;
    }
    fchmod(fd, 0644);
    ssize_t count = text.empty() ? 0 : write(fd, text.data(), text.size());
    if (count <= 0 || static_cast<size_t>(count) != text.size()) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL_GU, "[%s] m%d %s, qavPresetFile write fail, count %d, (%s)", __func__,
            modemId, path, static_cast<int>(count), strerror(errno));
    }
    close(fd);
    if (rename(temp.c_str(), real.c_str()) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL_GU, "[%s] m%d %s, WriteFile failt errno %d %s", __func__, modemId, path,
            errno, strerror(errno));
        unlink(temp.c_str());
    }
}

void PreprocesPath(const char *fileName, uint32_t fileLength, int16_t fileType, size_t headerSize,
    const uint8_t *event)
{
    int32_t modemId = GetOstrelModemId();
    int32_t group = GetOperator();
    if (group < 0 || group > 3) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL_GU, "[%s] %s: mdmId = %d, unknown plmn", __func__, __func__, modemId);
        return;
    }
    if (fileType != FILE_TYPE_INDEX && fileType != FILE_TYPE_DETAIL) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL_GU, "[%s] %s: mdmId = %d, WriteFile fail type = %d", __func__, __func__,
            modemId, fileType);
        return;
    }
    char path[PATH_MAX_LEN] = {0};
    if (!Fits(snprintf(path, sizeof(path), "%s/%s%s%s", WRITTEN_ROOT, g_hsrOperatorDirs[group],
        fileType == FILE_TYPE_INDEX ? "lineindex/" : "linedetail/", fileName), sizeof(path))) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL_GU, "[%s] %s: sprintf_s path error", __func__, __func__);
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL_GU, "[%s] %s, the write path is %s", __func__, __func__, path);
    WriteFile(event, fileLength, path, headerSize);
}

// Both events: the header and the announced bytes must lie in the message.
void HandleLineFileEvent(const char *func, const uint8_t *data, uint16_t dataLen, bool detail)
{
    if (data == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL_GU, "[%s] %s", func, "data is NULL");
        return;
    }
    size_t header = detail ? DETAIL_HEADER : TAC_HEADER;
    if (dataLen < header) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL_GU, "[%s] %s: memcpy_s fileLength fail.", func, func);
        return;
    }
    uint32_t fileId = ReadLe32(data);
    uint32_t detailIndex = detail ? ReadLe32(data + 4) : 0;
    uint32_t fileLength = ReadLe32(data + header - 4);
    if (fileLength > dataLen - header) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL_GU, "[%s] %s: message of %u bytes too short for fileLength %u", func,
            func, static_cast<unsigned>(dataLen), fileLength);
        return;
    }
    char fileName[PATH_MAX_LEN] = {0};
    int written = detail ? snprintf(fileName, sizeof(fileName), "%05u_%u", fileId, detailIndex)
                         : snprintf(fileName, sizeof(fileName), "%05u", fileId);
    if (!Fits(written, sizeof(fileName))) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL_GU, "[%s] %s:fileName sprintf_s fail", func, func);
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL_GU, "[%s] %s: mdmId = %d, fileName = %s fileLength = %u", func, func,
        GetOstrelModemId(), fileName, fileLength);
    PreprocesPath(fileName, fileLength, detail ? FILE_TYPE_DETAIL : FILE_TYPE_INDEX, header, data);
}

// The counts refuse a PLMN that could leave its directory.
bool IsPathPlmn(const char *func, const char *plmn)
{
    if (plmn == nullptr) {
        return false;
    }
    if (!IsDigitsOnly(plmn)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d plmn %s is not digits", func, GetOstrelModemId(), plmn);
        return false;
    }
    return true;
}

// "00.00.000" (known false) when the package version has no '.'.
std::string VersionOrDefault(const char *func, bool &known)
{
    std::string version = GetCloudVersionText();
    const char *info = GetCloudVersionInfo();
    known = info != nullptr;
    if (!known) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] version = NULL", func);
        return NO_VERSION;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] version = %s", func, version.c_str());
    return version;
}

// One command of a push, numbered when the push knows its last.
struct PushCommand {
    std::string version;
    std::string payload;
};

void SendPush(const char *verb, const std::vector<PushCommand> &commands)
{
    for (size_t n = 0; n < commands.size(); n++) {
        int seq = n + 1 == commands.size() ? LAST_SEQUENCE : static_cast<int>(n);
        std::string command = std::string(verb) + "=" + std::to_string(seq) + ",\"" + commands[n].version +
            "\",0,\"" + JoinPieces(commands[n].payload) + "\"";
        SendAtCommand(command.c_str(), nullptr);
    }
}

// Adds the sendable texts of files 0..count-1; false when none of them could be read.
template <typename Reader>
bool CollectFiles(int32_t count, const std::string &version, std::vector<PushCommand> &out, Reader read)
{
    bool anyReadable = false;
    for (int32_t n = 0; n < count && out.size() < static_cast<size_t>(PUSH_MAX_COMMANDS); n++) {
        MallocPtr<char> text(read(n));
        TextCheck check = CheckLineText(text.get(), MAX_SENT_TEXT);
        if (check == TextCheck::UNREADABLE) {
            continue;
        }
        anyReadable = true;
        if (check == TextCheck::OK) {
            out.push_back({ version, text.get() });
        }
    }
    return anyReadable;
}

ModemQueue<std::string> &PlmnQueue()
{
    static auto *queue = new ModemQueue<std::string>();
    return *queue;
}

ModemQueue<LineIndexInfo> &LineIndexQueue()
{
    static auto *queue = new ModemQueue<LineIndexInfo>();
    return *queue;
}

void PostedLineRegisterPlmn(void *)
{
    auto plmn = PlmnQueue().Pop(GetOstrelModemId());
    if (plmn) {
        CloudLineHandleLineRegisterPlmn(*plmn);
    }
}

void PostedLineIndex(void *)
{
    auto info = LineIndexQueue().Pop(GetOstrelModemId());
    if (info) {
        CloudLineHandleLineIndex(*info);
    }
}

bool IsCloudLinePlmnValid(const char *plmn)
{
    size_t length = strlen(plmn);
    if (length != 5 && length != 6) {
        Log(ADP_LOG_ERROR, TAG_CLOUD, "IsCloudLinePlmnValid", "plmn length error");
        Log(ADP_LOG_ERROR, TAG_CLOUD, "IsCloudLinePlmnValid", "end error");
        return false;
    }
    return IsDigitsOnly(plmn) && strspn(plmn, "0") != length;
}

bool IsCloudLineVersionValid(const char *version)
{
    if (strlen(version) != VERSION_LEN) {
        Log(ADP_LOG_ERROR, TAG_CLOUD, "IsCloudLineVersionValid", "version length error");
        Log(ADP_LOG_ERROR, TAG_CLOUD, "IsCloudLineVersionValid", "end error");
        return false;
    }
    for (size_t n = 0; n < VERSION_LEN; n++) {
        bool dot = n == 2 || n == 5;
        if (dot ? version[n] != '.' : (version[n] < '0' || version[n] > '9')) {
            return false;
        }
    }
    return strcmp(version, NO_VERSION) != 0;
}

bool SendChecked(const char *command)
{
    AtResponse *response = nullptr;
    int32_t err = SendAtCommand(command, &response);
    bool ok = err >= 0 && response != nullptr && response->success != 0;
    if (!ok) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d, cmd return errno: %d", "CloudLineHandleCotaUpgrade",
            GetOstrelModemId(), err);
    }
    FreeAtResponse(response);
    return ok;
}

} // namespace

TextCheck CheckLineText(const char *text, size_t maxLen)
{
    // An empty text or one that could leave its quotes counts as unreadable.
    if (text == nullptr || text[0] == '\0' || !IsValidAtField(text, AtField::QUOTED, 0)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] line index fileContent = NULL", __func__);
        return TextCheck::UNREADABLE;
    }
    if (strnlen(text, maxLen + 1) > maxLen) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] fileContent too large", __func__);
        return TextCheck::TOO_LARGE;
    }
    return TextCheck::OK;
}

std::string PlmnBytes(std::string_view plmn)
{
    char out[17] = {0};
    if (plmn.size() >= 6) {
        snprintf(out, sizeof(out), "0%c0%c0%c000%c0%c0%c00", plmn[0], plmn[1], plmn[2], plmn[3], plmn[4], plmn[5]);
    } else if (plmn.size() == 5) {
        snprintf(out, sizeof(out), "0%c0%c0%c000%c0%c0F00", plmn[0], plmn[1], plmn[2], plmn[3], plmn[4]);
    }
    return out;
}

void GetLineIndexDataCount(const char *plmn, const char *type, LineIndexCount *counts)
{
    if (counts == nullptr || type == nullptr || !IsPathPlmn(__func__, plmn)) {
        return;
    }
    int32_t modemId = GetOstrelModemId();
    std::string root = PackageRoot();
    char path[PATH_MAX_LEN] = {0};
    if (!root.empty()) {
        if (!Fits(snprintf(path, sizeof(path), "%s/%s/%s/%s", root.c_str(), type, plmn, "lineindex"),
            sizeof(path))) {
            Log(ADP_LOG_ERROR, TAG_CLOUD, __func__, "lteMaxIndex snprintf_s fail");
            return;
        }
        counts->lteMaxIndex = GetCloudDataCount(path);
    }
    if (!Fits(snprintf(path, sizeof(path), "%s/%s/%s", WRITTEN_ROOT, plmn, "lineindex"), sizeof(path))) {
        Log(ADP_LOG_ERROR, TAG_CLOUD, __func__, "qavMaxIndex snprintf_s fail");
        return;
    }
    counts->nrMaxIndex = WRITTEN_INDEX_BASE + GetCloudDataCount(path);
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] m%d %s: lte count = %d qav count = %d", __func__, modemId, plmn,
        counts->lteMaxIndex, counts->nrMaxIndex);
}

int32_t GetLineDetailDataCount(const char *plmn, int32_t lineId, const char *type)
{
    const char *step = "GetLineIndexDetailDataCount";
    int32_t modemId = GetOstrelModemId();
    if (type == nullptr || !IsPathPlmn(step, plmn)) {
        return 0;
    }
    std::string root = PackageRoot();
    if (root.empty()) {
        return 0;
    }
    char dirPath[PATH_MAX_LEN] = {0};
    int written = lineId < WRITTEN_INDEX_BASE
        ? snprintf(dirPath, sizeof(dirPath), "%s/%s/%s/%s", root.c_str(), type, plmn, "linedetail")
        : snprintf(dirPath, sizeof(dirPath), "%s/%s/%s", WRITTEN_ROOT, plmn, "linedetail");
    if (!Fits(written, sizeof(dirPath))) {
        Log(ADP_LOG_ERROR, TAG_CLOUD, step, "snprintf_s fail");
        return lineId < WRITTEN_INDEX_BASE ? -1 : 0;
    }
    char prefix[16] = {0};
    snprintf(prefix, sizeof(prefix), "%05d_", lineId);
    DIR *dir = opendir(RilPath(dirPath).c_str());
    if (dir == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d %s %s", step, modemId, "Cannot open directory:", dirPath);
        return 0;
    }
    int32_t count = 0;
    for (struct dirent *entry = readdir(dir); entry != nullptr; entry = readdir(dir)) {
        if (strncmp(entry->d_name, prefix, strlen(prefix)) != 0) {
            continue;
        }
        char entryPath[ENTRY_PATH_MAX] = {0};
        if (!Fits(snprintf(entryPath, sizeof(entryPath), "%s/%s", dirPath, entry->d_name), sizeof(entryPath))) {
            Log(ADP_LOG_ERROR, TAG_CLOUD, step, "snprintf_s fail");
            continue;
        }
        struct stat st;
        if (lstat(RilPath(entryPath).c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
            count++;
        }
    }
    closedir(dir);
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] m%d count = %d", step, modemId, count);
    return count;
}

char *GetLineIndexData(const char *plmn, int32_t index, const char *type)
{
    if (type == nullptr || !IsPathPlmn(__func__, plmn)) {
        return nullptr;
    }
    std::string root = PackageRoot();
    if (root.empty()) {
        Log(ADP_LOG_ERROR, TAG_CLOUD, __func__, "get config file failed");
        return nullptr;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] m%d plmn = %s", __func__, GetOstrelModemId(), plmn);
    char path[PATH_MAX_LEN] = {0};
    int written = index < WRITTEN_INDEX_BASE
        ? snprintf(path, sizeof(path), "%s/%s/%s/%s/%05d", root.c_str(), type, plmn, "lineindex", index)
        : snprintf(path, sizeof(path), "%s/%s/%s/%05d", WRITTEN_ROOT, plmn, "lineindex", index - WRITTEN_INDEX_BASE);
    if (!Fits(written, sizeof(path))) {
        Log(ADP_LOG_ERROR, TAG_CLOUD, __func__, "snprintf_s fail");
        return nullptr;
    }
    return GetCloudData(path);
}

char *GetLineDetailData(const char *plmn, int32_t lineId, int32_t fileIndex, const char *type)
{
    if (type == nullptr || !IsPathPlmn(__func__, plmn)) {
        return nullptr;
    }
    std::string root = PackageRoot();
    if (root.empty()) {
        Log(ADP_LOG_ERROR, TAG_CLOUD, __func__, "get config file failed");
        return nullptr;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] m%d plmn = %s, index = %d", __func__, GetOstrelModemId(), plmn,
        lineId);
    char path[PATH_MAX_LEN] = {0};
    int written = lineId < WRITTEN_INDEX_BASE
        ? snprintf(path, sizeof(path), "%s/%s/%s/%s/%05d_%d", root.c_str(), type, plmn, "linedetail", lineId,
              fileIndex)
        : snprintf(path, sizeof(path), "%s/%s/%s/%05d_%d", WRITTEN_ROOT, plmn, "linedetail", lineId, fileIndex);
    if (!Fits(written, sizeof(path))) {
        Log(ADP_LOG_ERROR, TAG_CLOUD, __func__, "snprintf_s fail");
        return nullptr;
    }
    return GetCloudData(path);
}

void CloudLineHandleLineRegisterPlmn(const std::string &plmn)
{
    const char *func = "CloudLineHandleLineRegisterPlmn";
    LineIndexCount counts { 0, 0 };
    bool known = false;
    std::string version = VersionOrDefault(func, known);
    std::vector<PushCommand> commands;
    bool anyReadable = false;
    if (known) {
        GetLineIndexDataCount(plmn.c_str(), "highspeedrail", &counts);
        if (counts.lteMaxIndex >= 1 && counts.nrMaxIndex >= 1) {
            anyReadable = CollectFiles(counts.lteMaxIndex, version, commands,
                [&plmn](int32_t n) { return GetLineIndexData(plmn.c_str(), n, "highspeedrail"); });
        }
    }
    if (!anyReadable) {
        commands.push_back({ version, PlmnBytes(plmn) + "FFFF" });
    }
    SendPush("AT^LINEINDEXLIST", commands);
}

void CloudLineHandleLineIndex(const LineIndexInfo &info)
{
    const char *func = "CloudLineHandleLineIndex";
    std::vector<PushCommand> commands;
    for (int32_t lineId : info.lineIndex) {
        if (commands.size() >= static_cast<size_t>(PUSH_MAX_COMMANDS)) {
            break;
        }
        bool known = false;
        std::string version = VersionOrDefault(func, known);
        bool anyReadable = false;
        if (known) {
            int32_t n = GetLineDetailDataCount(info.plmn.c_str(), lineId, "highspeedrail");
            anyReadable = CollectFiles(n, version, commands, [&info, lineId](int32_t file) {
                return GetLineDetailData(info.plmn.c_str(), lineId, file, "highspeedrail");
            });
        }
        if (!anyReadable) {
            char id[8] = {0};
            snprintf(id, sizeof(id), "%02X%02X%X", static_cast<unsigned>(lineId & 0xFF),
                static_cast<unsigned>((lineId >> 8) & 0xFF), 0xFFu);
            commands.push_back({ version, PlmnBytes(info.plmn) + id });
        }
    }
    SendPush("AT^LINEDETAIL", commands);
}

} // namespace hsr

using namespace hsr;

extern "C" {

void HandleHighSpeedLineTacStatusEvent(const uint8_t *data, uint16_t dataLen)
{
    HandleLineFileEvent(__func__, data, dataLen, false);
}

void HandleHighSpeedLineDetailStatusEvent(const uint8_t *data, uint16_t dataLen)
{
    HandleLineFileEvent(__func__, data, dataLen, true);
}

void UnsolicitedReportLineRegisterPlmn(const char *s, const char *)
{
    const char *func = "UnsolicitedReportLineRegisterPlmn";
    if (s == nullptr) {
        Log(ADP_LOG_ERROR, TAG_CLOUD, func, "Input param data is NULL");
        return;
    }
    std::string copy(s);
    char *cursor = copy.data();
    char *plmn = nullptr;
    if (AtTokStart(&cursor) < 0) {
        Log(ADP_LOG_ERROR, TAG_CLOUD, func, "AtTokStart(&line) error");
    } else if (AtTokNextStr(&cursor, &plmn) < 0 || plmn[0] == '\0') {
        Log(ADP_LOG_ERROR, TAG_CLOUD, func, "AtTokNextStr(&plmn) error");
    } else if (!IsValidAtField(plmn, AtField::PLMN, 0)) {
        // The PLMN names directories of both stores.
        Log(ADP_LOG_ERROR, TAG_CLOUD, func, "plmn is not 5 or 6 digits");
    } else {
        PlmnQueue().Push(GetOstrelModemId(), plmn);
        RequestAsyncTimedCallback(PostedLineRegisterPlmn, nullptr, nullptr, GetCloudChannel());
        Log(ADP_LOG_DEBUG, TAG_CLOUD, func, "posted");
        return;
    }
    Log(ADP_LOG_ERROR, TAG_CLOUD, func, "end error");
}

void UnsolicitedReportLineIndex(const char *s, const char *)
{
    const char *func = "UnsolicitedReportLineIndex";
    if (s == nullptr) {
        Log(ADP_LOG_ERROR, TAG_CLOUD, func, "Input param data is NULL");
        return;
    }
    std::string copy(s);
    char *cursor = copy.data();
    char *plmn = nullptr;
    LineIndexInfo info;
    const char *failure = nullptr;
    if (AtTokStart(&cursor) < 0) {
        failure = "AtTokStart(&line) error";
    } else {
        size_t lineNum = 0;
        for (const char *p = cursor; *p != '\0'; p++) {
            lineNum += *p == ',' ? 1 : 0;
        }
        if (lineNum < 1 || lineNum > MAX_LINES) {
            failure = "number of parameters invalid";
        } else if (AtTokNextStr(&cursor, &plmn) < 0 || plmn[0] == '\0' || strlen(plmn) > 6) {
            failure = "AtTokNextStr(&plmn) error";
        } else if (!IsValidAtField(plmn, AtField::PLMN, 0)) {
            failure = "plmn is not 5 or 6 digits";
        } else {
            info.plmn = plmn;
            for (size_t n = 0; n < lineNum && failure == nullptr; n++) {
                int32_t id = -1;
                if (AtTokNextInt(&cursor, &id) < 0 || id < 0 || id > MAX_LINE_ID) {
                    failure = "index invalid";
                }
                info.lineIndex.push_back(id);
            }
        }
    }
    if (failure != nullptr) {
        Log(ADP_LOG_ERROR, TAG_CLOUD, func, failure);
        Log(ADP_LOG_ERROR, TAG_CLOUD, func, "end error");
        return;
    }
    LineIndexQueue().Push(GetOstrelModemId(), std::move(info));
    RequestAsyncTimedCallback(PostedLineIndex, nullptr, nullptr, GetCloudChannel());
    Log(ADP_LOG_DEBUG, TAG_CLOUD, func, "posted");
}

void CloudLineHandleCotaUpgrade(void *)
{
    const char *func = "CloudLineHandleCotaUpgrade";
    int32_t modemId = GetOstrelModemId();
    AtResponse *response = nullptr;
    int32_t err = SendSingleLineAtCommand("AT^LINEINDEXLIST?", "^LINEINDEXLIST:", &response);
    if (err < 0 || response == nullptr || response->success == 0 || response->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d cmd return errno: %d", func, modemId, err);
        FreeAtResponse(response);
        return;
    }
    std::string line = response->intermediates->line;
    FreeAtResponse(response);
    char *cursor = line.data();
    int32_t result = 0;
    char *plmn = nullptr;
    char *version = nullptr;
    if (AtTokStart(&cursor) < 0) {
        Log(ADP_LOG_ERROR, TAG_CLOUD, func, "AtTokStart(&line) error");
        return;
    }
    if (AtTokNextInt(&cursor, &result) < 0) {
        Log(ADP_LOG_ERROR, TAG_CLOUD, func, "AtTokNextInt(&result) error");
        return;
    }
    if (result != 1) {
        return;
    }
    if (AtTokNextStr(&cursor, &plmn) < 0 || plmn[0] == '\0') {
        Log(ADP_LOG_ERROR, TAG_CLOUD, func, "plam fail");
        return;
    }
    bool plmnValid = IsCloudLinePlmnValid(plmn);
    if (AtTokNextStr(&cursor, &version) < 0 || version[0] == '\0') {
        Log(ADP_LOG_ERROR, TAG_CLOUD, func, "vf");
        return;
    }
    if (IsCloudLineVersionValid(version)) {
        std::string command = std::string("AT^LINEINDEXLIST=255,\"") + version + "\",1";
        if (!SendChecked(command.c_str())) {
            return;
        }
        command = std::string("AT^LINEDETAIL=255,\"") + version + "\",1";
        if (!SendChecked(command.c_str())) {
            return;
        }
    }
    if (plmnValid) {
        CloudLineHandleLineRegisterPlmn(plmn);
    }
}

void CloudLineReceiveCotaUpgrade(void)
{
    if (IsSupportSixAtChan()) {
        RequestAsyncTimedCallback(CloudLineHandleCotaUpgrade, nullptr, nullptr, GetCloudChannel());
        return;
    }
    CloudLineHandleCotaUpgrade(nullptr);
}

} // extern "C"
