// The cellular cloud package: where it lies, each modem's package version,
// the numbered data files, and the send that every carrier-data push posts.
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

#include <dirent.h>
#include <sys/stat.h>

#include "at_channel.h"
#include "at_validator.h"
#include "cloud_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"

namespace {

// Reads the downloaded package's version and data files and queues AT commands for the modem.
// GetCfgFile yields the package location, a digit key and an index are joined to it as a path, and
// GetCloudData returns the file as text that the caller frees. A version record per modem is
// loaded on first use or by UpdateCurrentCloudVersion, under its slot's mutex. PostCloudAtCommand
// stores a command in the outbox of the current modem and a channel, then posts RequestSendAtCmd,
// which takes the oldest command from the box of the channel it runs on.
constexpr const char *PACKAGE_NAME = "cellular_cloud";
// Doubles as the mark of a record not loaded yet: VersionAfterFirstDot reads the file again while
// the version equals this text. With its terminator it fills the 12 bytes of aucVersion.
constexpr const char *INITIAL_VERSION = "0.00.00.000";
// What follows the first dot of the initial version, given out when no other text is available.
constexpr const char *NO_VERSION_TEXT = "00.00.000";
constexpr size_t DATA_PATH_MAX = 128;
constexpr size_t ENTRY_PATH_MAX = 512;
// 5 MiB; a file of exactly this size is already refused.
constexpr long DATA_FILE_MAX = 5242880;
constexpr int VERSION_LINE_BUF = 32;
constexpr size_t KEY_MIN_LEN = 3;
constexpr size_t KEY_MAX_LEN = 6;
constexpr int32_t PUSH_CHANNEL = 1;

struct CloudVersionInfo {
    char aucVersion[12];
    char type[16];
    char subtype[16];
};

// Reloads run on the reader thread and on command threads while pushes read the version.
struct VersionSlot {
    std::mutex mutex;
    CloudVersionInfo info {"0.00.00.000", "", ""};
};
std::array<VersionSlot, MODEM_MAX> g_stCloudVersionInfo;

// Commands of the pushes, per modem and channel, oldest first; each posted
// send takes one from the box of the channel it runs on.
struct Outbox {
    std::mutex mutex;
    std::deque<std::string> commands;
};
using ChannelOutboxes = std::array<Outbox, AT_CHAN_MAX>;
// Never destroyed: command threads may still send while the process exits.
std::array<ChannelOutboxes, MODEM_MAX> &Outboxes()
{
    // Initialised once even when several threads make the first call, as the language guarantees
    // for a local static.
    static auto *outboxes = new std::array<ChannelOutboxes, MODEM_MAX>();
    return *outboxes;
}

// The first row has five codes, the others two and then nulls. GetMccCount derives the number of
// slots from the row, so a row that grows needs a change there, or its new codes are not compared.
const char *const g_nearbyMcc[5][5] = {
    { "310", "311", "312", "313", "316" },
    { "234", "235", nullptr, nullptr, nullptr },
    { "404", "405", nullptr, nullptr, nullptr },
    { "440", "441", nullptr, nullptr, nullptr },
    { "634", "659", nullptr, nullptr, nullptr },
};

void CloudLog(int32_t level, const char *func, const char *text)
{
    ADP_LogPrint(level, TAG_CLOUD, "[%s] m%d %s", func, GetOstrelModemId(), text);
}

// Keys become path components: only a short run of digits may name a file of the package.
bool IsValidDataKey(const char *func, const char *key)
{
    if (IsValidAtField(key, AtField::DIGITS, KEY_MIN_LEN, KEY_MAX_LEN)) {
        return true;
    }
    ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d invalid key %s", func, GetOstrelModemId(),
        key != nullptr ? key : "(null)");
    return false;
}

// snprintf returns the length the full text needs, so a result equal to size already means a cut
// path: a buffer of 128 holds 127 characters. The format has to take three strings; a caller with
// two passes an empty third.
bool FormatPath(char *buf, size_t size, const char *format, const char *a, const char *b, const char *c)
{
    int written = snprintf(buf, size, format, a, b, c);
    return written >= 0 && static_cast<size_t>(written) < size;
}

// Reloads the modem's record; the caller holds its mutex.
void ReadCellularCloudVersionFromFile(CloudVersionInfo &record)
{
    // A missing or unopenable file leaves the old record as it was. Once the file is open, the
    // record is reset, and a version that cannot be read leaves the initial text, so the next
    // query tries again.
    const char *func = "ReadCellularCloudVersionFromFile";
    cota_file_info *info = GetCfgFile(PACKAGE_NAME, "cellular_cloud/version.txt");
    if (info == nullptr) {
        return;
    }
    ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d version path is: %s", func, GetOstrelModemId(), info->path);
    std::string resolved;
    // The path belongs to info, so it is resolved into its own string before info is freed.
    bool resolvedOk = RilRealPath(info->path, resolved);
    free(info);
    if (!resolvedOk) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d %s, %s", func, GetOstrelModemId(), "realpath failed",
            strerror(errno));
        return;
    }
    FILE *file = fopen(resolved.c_str(), "r");
    if (file == nullptr) {
        CloudLog(ADP_LOG_ERROR, func, "version file fopen failed");
        return;
    }
    memset(&record, 0, sizeof(record));
    memcpy(record.aucVersion, INITIAL_VERSION, strlen(INITIAL_VERSION) + 1);
    struct Field {
        char *dest;
        int32_t size;
        const char *key;
        const char *failure;
    };
    // The order of this table is the order of the lines in the file. The key serves the log texts
    // and is not compared with the line.
    const Field fields[] = {
        { record.aucVersion, sizeof(record.aucVersion), "version", "read version failed." },
        { record.type, sizeof(record.type), "type", "read type failed." },
        { record.subtype, sizeof(record.subtype), "subtype", "read subtype failed." },
    };
    // The first failing field stops the loop and leaves the later ones empty. An empty or missing
    // line is no failure: its field keeps the reset value and reading goes on.
    for (const Field &field : fields) {
        char line[VERSION_LINE_BUF] = {0};
        if (fgets(line, sizeof(line), file) == nullptr) {
            line[0] = '\0';
        }
        if (ReadCellularCloudDataItem(line, field.dest, field.size, field.key) != 0) {
            CloudLog(ADP_LOG_ERROR, func, field.failure);
            break;
        }
    }
    fclose(file);
}

// The text after the first '.' of the record, or NULL; the caller holds the mutex.
const char *VersionAfterFirstDot(VersionSlot &slot)
{
    if (strcmp(slot.info.aucVersion, INITIAL_VERSION) == 0) {
        ReadCellularCloudVersionFromFile(slot.info);
    }
    const char *dot = strchr(slot.info.aucVersion, '.');
    return dot != nullptr ? dot + 1 : nullptr;
}

} // namespace

// On success the caller owns the result and releases it with free; a result not marked found is
// freed here and becomes NULL.
cota_file_info *GetCfgFile(const char *verDir, const char *relPath)
{
    cota_file_info *info = vendor_get_download_cfg_file(verDir, relPath);
    if (info == nullptr) {
        CloudLog(ADP_LOG_ERROR, __func__, "cotaInfo == NULL");
        return nullptr;
    }
    if (info->found != 1) {
        CloudLog(ADP_LOG_ERROR, __func__, "cotaInfo->found != 1");
        free(info);
        return nullptr;
    }
    return info;
}

// Counts the entries that are not directories, which leaves out "." and "..". A directory that
// cannot be opened counts as 0, while an entry path too long for the buffer gives -1.
int32_t GetCloudDataCount(const char *dirPath)
{
    if (dirPath == nullptr) {
        return 0;
    }
    DIR *dir = opendir(RilPath(dirPath).c_str());
    if (dir == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d %s %s", __func__, GetOstrelModemId(),
            "Cannot open directory:", dirPath);
        return 0;
    }
    int32_t count = 0;
    for (struct dirent *entry = readdir(dir); entry != nullptr; entry = readdir(dir)) {
        char entryPath[ENTRY_PATH_MAX] = {0};
        if (!FormatPath(entryPath, sizeof(entryPath), "%s/%s%s", dirPath, entry->d_name, "")) {
            CloudLog(ADP_LOG_ERROR, __func__, "snprintf_s fail.");
            closedir(dir);
            return -1;
        }
        struct stat st;
        // lstat does not follow links, so a symbolic link counts as one entry even when it points
        // to a directory.
        if (lstat(RilPath(entryPath).c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
            count++;
        }
    }
    closedir(dir);
    return count;
}

// Counts the files under kind/key of the package. An invalid key, a null kind or a missing package
// gives 0, and -1 means that the path did not fit.
int32_t GetDataCount(const char *key, const char *kind)
{
    if (!IsValidDataKey(__func__, key) || kind == nullptr) {
        return 0;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] m%d file = %s", __func__, GetOstrelModemId(), key);
    cota_file_info *info = GetCfgFile(PACKAGE_NAME, PACKAGE_NAME);
    if (info == nullptr) {
        return 0;
    }
    char path[DATA_PATH_MAX] = {0};
    bool fits = FormatPath(path, sizeof(path), "%s/%s/%s", info->path, kind, key);
    free(info);
    if (!fits) {
        CloudLog(ADP_LOG_ERROR, __func__, "snprintf_s filePath fail");
        return -1;
    }
    return GetCloudDataCount(path);
}

char *GetFileContent(const char *key, const char *kind, int32_t index)
{
    if (!IsValidDataKey(__func__, key) || kind == nullptr) {
        return nullptr;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] m%d %s, count = %d", __func__, GetOstrelModemId(), key, index);
    cota_file_info *info = GetCfgFile(PACKAGE_NAME, PACKAGE_NAME);
    if (info == nullptr) {
        CloudLog(ADP_LOG_ERROR, __func__, "get config file failed");
        return nullptr;
    }
    char path[DATA_PATH_MAX] = {0};
    // Key 46001 with index 2 names <package>/<kind>/46001/46001_2: the key is both the directory
    // and the start of the file name.
    int written = snprintf(path, sizeof(path), "%s/%s/%s/%s_%d", info->path, kind, key, key, index);
    free(info);
    if (written < 0 || static_cast<size_t>(written) >= sizeof(path)) {
        CloudLog(ADP_LOG_ERROR, __func__, "snprintf_s filePath fail");
        return nullptr;
    }
    return GetCloudData(path);
}

// Returns the whole file in a calloc buffer that the caller frees, or NULL. An empty file gives
// NULL as well, so a non-null result has at least one byte.
char *GetCloudData(const char *filePath)
{
    if (filePath == nullptr) {
        CloudLog(ADP_LOG_ERROR, __func__, "filePath is NULL.");
        return nullptr;
    }
    std::string resolved;
    if (!RilRealPath(filePath, resolved)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d %s %s", __func__, GetOstrelModemId(),
            "realpath failed, errno = ", strerror(errno));
        return nullptr;
    }
    FILE *file = fopen(resolved.c_str(), "r");
    if (file == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d %s %s", __func__, GetOstrelModemId(),
            "open file failed, errno = ", strerror(errno));
        return nullptr;
    }
    // A failed seek or tell ends up as -1 and is handled like an empty file.
    long length = fseek(file, 0, SEEK_END) == 0 ? ftell(file) : -1;
    if (length <= 0) {
        fclose(file);
        return nullptr;
    }
    if (length >= DATA_FILE_MAX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d Error, so large a file, dataLen: %d", __func__,
            GetOstrelModemId(), static_cast<int>(length));
        fclose(file);
        return nullptr;
    }
    // The extra zeroed byte terminates the text, as fread adds none.
    char *data = static_cast<char *>(calloc(1, static_cast<size_t>(length) + 1));
    if (data == nullptr) {
        fclose(file);
        return nullptr;
    }
    rewind(file);
    size_t got = fread(data, 1, static_cast<size_t>(length), file);
    fclose(file);
    // A file cut while it was read is no data, not data with a zero tail.
    if (got != static_cast<size_t>(length)) {
        CloudLog(ADP_LOG_ERROR, __func__, "read cloudData failed!!");
        free(data);
        return nullptr;
    }
    ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d read cloudData success, length = %d", __func__,
        GetOstrelModemId(), static_cast<int>(length));
    return data;
}

// Cuts the line in place and copies what follows the first '=', so "a=b=c" gives "b=c". The checks
// come before dest is touched, so after -1 it keeps its old content. An empty line returns 0 and
// leaves dest alone too.
int32_t ReadCellularCloudDataItem(char *line, char *dest, int32_t destSize, const char *key)
{
    if (line == nullptr || dest == nullptr || destSize <= 0) {
        return -1;
    }
    // The value ends at the line end, whichever the file uses.
    line[strcspn(line, "\r\n")] = '\0';
    size_t length = strlen(line);
    if (length == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d Error! data length = %d !!", __func__, GetOstrelModemId(),
            0);
        return 0;
    }
    const char *eq = strchr(line, '=');
    if (eq == nullptr) {
        CloudLog(ADP_LOG_ERROR, __func__, "Error! can't find '=' !!");
        return -1;
    }
    const char *value = eq + 1;
    size_t valueLen = strlen(value);
    if (valueLen >= static_cast<size_t>(destSize)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d Error! %s info is too long!!", __func__, GetOstrelModemId(),
            key != nullptr ? key : "");
        return -1;
    }
    // The values travel in quoted command fields.
    if (!IsValidAtField(value, AtField::QUOTED, static_cast<size_t>(destSize) - 1)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d Error! %s info is not plain text!!", __func__,
            GetOstrelModemId(), key != nullptr ? key : "");
        return -1;
    }
    // The whole field, terminator included: a short value never keeps the tail of the old one.
    memset(dest, 0, static_cast<size_t>(destSize));
    memcpy(dest, value, valueLen);
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] m%d version = %s", __func__, GetOstrelModemId(), dest);
    return 0;
}

// Fills mccs with the whole group that holds mcc, in table order, so the caller's array needs room
// for five: "441" gives "440" and "441" and returns 2. A code in no group comes back alone with 1.
int32_t GetMccCount(const char *mcc, const char **mccs)
{
    if (mccs == nullptr) {
        return 0;
    }
    // A null mcc skips the search, which keeps it out of strcmp; the result is then one null
    // entry.
    for (size_t group = 0; mcc != nullptr && group < 5; group++) {
        size_t slots = group == 0 ? 5 : 2;
        for (size_t n = 0; n < slots; n++) {
            if (strcmp(mcc, g_nearbyMcc[group][n]) != 0) {
                continue;
            }
            for (size_t k = 0; k < slots; k++) {
                mccs[k] = g_nearbyMcc[group][k];
            }
            return static_cast<int32_t>(slots);
        }
    }
    mccs[0] = mcc;
    return 1;
}

std::string GetCloudVersionText()
{
    VersionSlot &slot = g_stCloudVersionInfo[GetOstrelModemId()];
    std::lock_guard<std::mutex> lock(slot.mutex);
    const char *version = VersionAfterFirstDot(slot);
    // The string is built before the lock is released, so the caller's copy does not change with a
    // later reload.
    return version != nullptr && version[0] != '\0' ? version : NO_VERSION_TEXT;
}

void PostCloudAtCommand(std::string command)
{
    PostCloudAtCommand(std::move(command), PUSH_CHANNEL);
}

void PostCloudAtCommand(std::string command, int32_t channel)
{
    // The channel indexes the outboxes, so a command for one out of range is dropped without a
    // log.
    if (channel < 0 || channel >= AT_CHAN_MAX) {
        return;
    }
    Outbox &outbox = Outboxes()[GetOstrelModemId()][channel];
    {
        // Stored before the post, because the send may run at once on another thread and would
        // find the box empty. The inner block frees the mutex before the callback is requested.
        std::lock_guard<std::mutex> lock(outbox.mutex);
        outbox.commands.push_back(std::move(command));
    }
    RequestAsyncTimedCallback(RequestSendAtCmd, nullptr, nullptr, channel);
}

extern "C" {

const char *GetCloudVersionInfo(void)
{
    VersionSlot &slot = g_stCloudVersionInfo[GetOstrelModemId()];
    std::lock_guard<std::mutex> lock(slot.mutex);
    return VersionAfterFirstDot(slot);
}

// Reads the file even when a version is already loaded, unlike the queries, which do so while the
// record holds the initial text.
void UpdateCurrentCloudVersion(void)
{
    VersionSlot &slot = g_stCloudVersionInfo[GetOstrelModemId()];
    std::lock_guard<std::mutex> lock(slot.mutex);
    ReadCellularCloudVersionFromFile(slot.info);
}

int32_t GetCloudChannel(void)
{
    // A four-channel build has no channel 5: its posts would be dropped.
    return IsSupportSixAtChan() ? 5 : 1;
}

void RequestSendAtCmd(void *)
{
    const AtContext *context = GetAtContext();
    // Without a context the send falls back to channel 1, the one that the short form of
    // PostCloudAtCommand uses.
    int32_t channel = context != nullptr ? context->channel : PUSH_CHANNEL;
    if (channel < 0 || channel >= AT_CHAN_MAX) {
        return;
    }
    Outbox &outbox = Outboxes()[GetOstrelModemId()][channel];
    std::string command;
    {
        // The lock covers just the taking of the command, so threads that post are not held up
        // while the modem answers.
        std::lock_guard<std::mutex> lock(outbox.mutex);
        if (outbox.commands.empty()) {
            return;
        }
        command = std::move(outbox.commands.front());
        outbox.commands.pop_front();
    }
    // The answer is not looked at: a refused command is not repeated.
    SendAtCommand(command.c_str(), nullptr);
}

} // extern "C"
