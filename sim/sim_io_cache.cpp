// The per-modem SIM file cache: eight elementary files of the card kept in
// memory, and the operator customisation codes read at start-up.
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <strings.h>

#include "at_tok.h"
#include "card_status.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "sim_services.h"
#include "vril_request_ids.h"

namespace {

constexpr int32_t SW1_OK = 0x90;

struct SimIoFileRow {
    uint32_t fileId;
    uint8_t unsolFlag;
    const char *fixedPath; // NULL: the path follows the card mode
};

// The index is the file enumerator of "^MATCHFILE:".
const SimIoFileRow kSimIoFileRows[SIM_IO_CACHE_FILES] = {
    { 0x6F3E, 1, nullptr }, // EF-GID1
    { 0x6F3F, 1, nullptr }, // EF-GID2
    { 0x6F38, 1, nullptr }, // EF-SST / EF-UST
    { 0x6F46, 1, nullptr }, // EF-SPN
    { 0x6FAD, 1, nullptr }, // EF-AD
    { 0x6F14, 0, nullptr }, // CPHS operator name string
    { 0x6F18, 0, nullptr }, // CPHS operator name, short form
    { 0x6F02, 0, "3F007F43" },
};

// Written by the modem's command threads (SIM IO answers, resets) and its
// reader thread (pushed files): every access holds the modem's lock, and
// only for copies, never across an AT command.
SimIoCacheEntry g_rilSimIoFiles[MODEM_MAX][SIM_IO_CACHE_FILES];
std::array<std::mutex, MODEM_MAX> g_simIoCacheLock;

constexpr int32_t CMD_READ_BINARY = 176;
constexpr int32_t CMD_GET_RESPONSE = 192;
constexpr int32_t SIM_IO_CHANNEL = 3;
constexpr uint32_t EF_SMS = 0x6F3C;
constexpr int32_t GET_RESPONSE_P3 = 15;

std::atomic<int32_t> g_opta { 0 };
std::atomic<int32_t> g_optb { 0 };

void ClearResult(SimIoCacheResult &result)
{
    free(result.simResponse);
    result = SimIoCacheResult { 0, 0, SW1_OK, 0, nullptr };
}

// The caller holds the modem's lock for these two.
SimIoCacheEntry *FindItemFromCacheByFileId(int32_t modemId, uint32_t fileId)
{
    for (SimIoCacheEntry &entry : g_rilSimIoFiles[modemId]) {
        if (entry.fileId == fileId) {
            return &entry;
        }
    }
    return nullptr;
}

SimIoCacheEntry *FindItemFromCacheByFileIdAndPath(int32_t modemId, uint32_t fileId, const char *path)
{
    if (path == nullptr) {
        return nullptr;
    }
    for (SimIoCacheEntry &entry : g_rilSimIoFiles[modemId]) {
        if (entry.fileId == fileId && entry.path != nullptr && strcasecmp(entry.path, path) == 0) {
            return &entry;
        }
    }
    return nullptr;
}

void BeginSimIoCacheInner(bool mayAskCardType);

int32_t CardModeNow()
{
    int32_t cardMode = -1;
    int32_t hasC = -1;
    int32_t hasG = -1;
    GetCardTypeTriple(&cardMode, &hasC, &hasG);
    return cardMode;
}

void SaveReadBinaryResult(int32_t modemId, SimIoCacheEntry &entry, int32_t error, const SimIoResponse &response)
{
    SimIoCacheResult &result = entry.readBinary;
    result.error = error;
    result.sw1 = response.sw1;
    result.sw2 = response.sw2;
    entry.cacheState = SIM_IO_CACHE_READ_BINARY_ANSWERED;
    if (response.simResponse == nullptr) {
        free(result.simResponse);
        result.simResponse = nullptr;
        result.cached = 1;
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d fail! sw1: 0x%x, sw2: 0x%x", __func__, modemId, response.sw1,
            response.sw2);
        return;
    }
    char *copy = strdup(response.simResponse);
    if (copy == nullptr) {
        return;
    }
    free(result.simResponse);
    result.simResponse = copy;
    result.cached = 1;
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d success, fileId: 0x%x", __func__, modemId, entry.fileId);
}

// True when the READ BINARY of the file is to follow.
bool SaveGetResponseResult(int32_t modemId, SimIoCacheEntry &entry, int32_t error, const SimIoResponse &response)
{
    constexpr size_t SIZE_CHARS_END = 8;
    if (response.simResponse == nullptr) {
        return false;
    }
    SimIoCacheResult &result = entry.getResponse;
    result.error = error;
    result.sw1 = response.sw1;
    result.sw2 = response.sw2;
    if (error != 0 || (response.sw1 != 0x90 && response.sw1 != 0x91)) {
        result.cached = 1;
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d, file 0x%x SIM_IO failed(e=%d sw1=0x%x sw2=0x%x), cache result",
            __func__, modemId, entry.fileId, error, response.sw1, response.sw2);
        return false;
    }
    char *copy = strdup(response.simResponse);
    if (copy == nullptr) {
        return false;
    }
    free(result.simResponse);
    result.simResponse = copy;
    if (strlen(copy) < SIZE_CHARS_END) {
        result.cached = 0;
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d simResponse len is error", __func__, modemId);
        return false;
    }
    // Bytes 2 and 3 of the record: the file size, most significant first.
    int32_t size = 0;
    for (size_t i = 4; i < SIZE_CHARS_END; ++i) {
        size = (size << 4) | Char2nib(copy[i]);
    }
    entry.fileSize = size;
    result.cached = 1;
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d success, fileId: 0x%x fileSize: %d", __func__, modemId,
        entry.fileId, size);
    return true;
}

// Runs on channel 0 when the card mode was unknown as the card became
// valid: asks the modem, then starts the reads once more.
void BeginSimIoCacheAfterCardType(void *param)
{
    (void)param;
    int32_t cardMode = -1;
    int32_t hasC = -1;
    int32_t hasG = -1;
    GetCardType(&cardMode, &hasC, &hasG);
    BeginSimIoCacheInner(false);
}

constexpr size_t GET_RESPONSE_BYTES = 15;
constexpr uint8_t FILE_TYPE_EF = 4;
constexpr uint8_t FILE_STATUS_EF = 1;

// The GET RESPONSE of a transparent elementary file of fileSize bytes, as
// a 2G card gives it: 30 upper-case hexadecimal characters.
void BuildGetResponseResult(int32_t modemId, SimIoCacheEntry &entry, int32_t fileSize, int32_t sw1, int32_t sw2)
{
    ClearResult(entry.getResponse);
    SimIoCacheResult &result = entry.getResponse;
    result.sw1 = sw1;
    result.sw2 = sw2;
    result.cached = 1;
    if (fileSize == 0) {
        result.error = VRIL_E_GENERIC_FAILURE;
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d fileId: 0x%x sw1: 0x%x sw2: 0x%x fail", __func__, modemId,
            entry.fileId, sw1, sw2);
        return;
    }
    uint8_t record[GET_RESPONSE_BYTES] = {0};
    record[2] = static_cast<uint8_t>(fileSize >> 8);
    record[3] = static_cast<uint8_t>(fileSize);
    record[4] = static_cast<uint8_t>(entry.fileId >> 8);
    record[5] = static_cast<uint8_t>(entry.fileId);
    record[6] = FILE_TYPE_EF;
    record[11] = FILE_STATUS_EF;
    auto *text = static_cast<char *>(calloc(GET_RESPONSE_BYTES * 2 + 1, 1));
    if (text == nullptr) {
        result.cached = 0;
        return;
    }
    HexToAscii(record, GET_RESPONSE_BYTES, text);
    result.simResponse = text;
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d fileId: 0x%x fileSize: 0x%x success", __func__, modemId,
        entry.fileId, fileSize);
}

void BuildReadBinaryResult(int32_t modemId, SimIoCacheEntry &entry, int32_t fileSize, int32_t sw1, int32_t sw2,
    const char *content)
{
    ClearResult(entry.readBinary);
    SimIoCacheResult &result = entry.readBinary;
    result.sw1 = sw1;
    result.sw2 = sw2;
    if (fileSize == 0) {
        result.error = VRIL_E_GENERIC_FAILURE;
        result.cached = 1;
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d sw1: 0x%x sw2: 0x%x fail", __func__, modemId, sw1, sw2);
        return;
    }
    size_t valueLen = strlen(content);
    if (IsMallocSizeExceed(valueLen + 1)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] valueLen + 1: %zu exceed, error", __func__, valueLen + 1);
        return;
    }
    result.simResponse = strdup(content);
    result.cached = result.simResponse != nullptr ? 1 : 0;
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d value: %s success", __func__, modemId, content);
}

// Steps of the start of the reads; the card mode may be asked of the
// modem once (on channel 0) when it is not known yet.
void BeginSimIoCacheInner(bool mayAskCardType)
{
    int32_t modemId = GetOstrelModemId();
    if (GetSimstState() != SIMST_STATE_VALID) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Card state is NOT_PRESENT or INVALID");
        return;
    }
    int32_t cardMode = CardModeNow();
    if (cardMode == -1 && mayAskCardType) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d cardMode unknown, asked first", "BeginSimIoCache", modemId);
        RequestAsyncTimedCallback(BeginSimIoCacheAfterCardType, nullptr, nullptr, 0);
        return;
    }
    if (cardMode != SIM_APP_TYPE_SIM && cardMode != SIM_APP_TYPE_USIM) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cardMode %d error", "BeginSimIoCache", modemId, cardMode);
        return;
    }
    const char *modePath = GetFilePathByAppType(cardMode);
    for (int32_t i = 0; i < SIM_IO_CACHE_FILES; ++i) {
        {
            std::lock_guard<std::mutex> guard(g_simIoCacheLock[modemId]);
            SimIoCacheEntry &entry = g_rilSimIoFiles[modemId][i];
            if (entry.path == nullptr) {
                entry.path = strdup(modePath);
            }
        }
        if (kSimIoFileRows[i].unsolFlag == 0) {
            SendSimIoRequest(CMD_GET_RESPONSE, kSimIoFileRows[i].fileId, cardMode);
        }
    }
}

const SimIoFileRow *FindRow(uint32_t fileId)
{
    for (const SimIoFileRow &row : kSimIoFileRows) {
        if (row.fileId == fileId) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

extern "C" {

void InitSimIoCache(void)
{
    int32_t modemId = GetOstrelModemId();
    std::lock_guard<std::mutex> guard(g_simIoCacheLock[modemId]);
    for (int32_t i = 0; i < SIM_IO_CACHE_FILES; ++i) {
        SimIoCacheEntry &entry = g_rilSimIoFiles[modemId][i];
        const SimIoFileRow &row = kSimIoFileRows[i];
        entry.cacheState = SIM_IO_CACHE_NONE;
        entry.fileSize = -1;
        ClearResult(entry.getResponse);
        ClearResult(entry.readBinary);
        free(entry.path);
        entry.path = nullptr;
        entry.unsolFlag = row.unsolFlag;
        entry.fileId = row.fileId;
        if (row.fixedPath != nullptr) {
            entry.path = strdup(row.fixedPath);
            if (entry.path == nullptr) {
                ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "memcpy_s fail");
            }
        }
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d complete", __func__, modemId);
}

void ResetSimIoCache(void)
{
    int32_t modemId = GetOstrelModemId();
    std::lock_guard<std::mutex> guard(g_simIoCacheLock[modemId]);
    for (int32_t i = 0; i < SIM_IO_CACHE_FILES; ++i) {
        SimIoCacheEntry &entry = g_rilSimIoFiles[modemId][i];
        entry.cacheState = SIM_IO_CACHE_NONE;
        entry.fileSize = -1;
        ClearResult(entry.getResponse);
        ClearResult(entry.readBinary);
        if (kSimIoFileRows[i].fixedPath == nullptr) {
            free(entry.path);
            entry.path = nullptr;
        }
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d done", __func__, modemId);
}

void BeginSimIoCache(void)
{
    BeginSimIoCacheInner(true);
}

const char *GetFilePathByAppType(int32_t appType)
{
    switch (appType) {
        case 1: return "3F007F20";
        case 2: return "3F007FFF";
        case 3: return "3F007F25";
        case 4: return "3F007FFF";
        default: return "";
    }
}

int32_t SendSimIoRequest(int32_t command, uint32_t fileId, int32_t cardMode)
{
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d enter", __func__, modemId);
    const SimIoFileRow *row = FindRow(fileId);
    int32_t p3 = 0;
    {
        std::lock_guard<std::mutex> guard(g_simIoCacheLock[modemId]);
        SimIoCacheEntry *entry = FindItemFromCacheByFileId(modemId, fileId);
        if (entry == nullptr || row == nullptr) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d can't find fileId: 0x%x in the list", __func__, modemId,
                fileId);
            return 0;
        }
        if (command == CMD_GET_RESPONSE) {
            if (entry->cacheState != SIM_IO_CACHE_NONE) {
                ADP_LogPrint(ADP_LOG_INFO, TAG_RIL,
                    "[%s] m%d, already requested, current command: 0x%x fileId: 0x%x cache state: %d", __func__,
                    modemId, command, fileId, entry->cacheState);
                return 0;
            }
            p3 = GET_RESPONSE_P3;
            entry->cacheState = SIM_IO_CACHE_GET_RESPONSE_QUEUED;
        } else if (command == CMD_READ_BINARY) {
            if (entry->cacheState != SIM_IO_CACHE_NONE && entry->cacheState != SIM_IO_CACHE_GET_RESPONSE_QUEUED) {
                ADP_LogPrint(ADP_LOG_INFO, TAG_RIL,
                    "[%s] m%d, already requested, current command: 0x%x fileId: 0x%x cache state: %d", __func__,
                    modemId, command, fileId, entry->cacheState);
                return 0;
            }
            if (entry->fileSize < 1 || entry->getResponse.cached != 1) {
                ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d this fileId: 0x%x length is %d", __func__, modemId,
                    fileId, entry->fileSize);
                return 0;
            }
            p3 = entry->fileSize;
            entry->cacheState = SIM_IO_CACHE_READ_BINARY_QUEUED;
        } else {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d command id 0x%x error", __func__, modemId, command);
            return 0;
        }
    }
    // The file of the fixed path is read under that path, so that its answer is stored.
    std::string path = row->fixedPath != nullptr ? row->fixedPath : GetFilePathByAppType(cardMode);
    std::string aid = GetAidByAppType(cardMode);
    std::string empty;
    SimIoInfo read {};
    read.command = command;
    read.fileid = static_cast<int32_t>(fileId);
    read.path = path.data();
    read.p3 = p3;
    read.data = empty.data();
    read.pin2 = empty.data();
    read.aidPtr = aid.data();
    AsyncCmdPush((modemId << 4) | SIM_IO_CHANNEL, VRIL_REQUEST_SIM_IO, &read, sizeof(read), nullptr);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d command %d file 0x%x into queue", __func__, modemId, command,
        fileId);
    return 1;
}

void ProcessSimIoResponse(const SimIoInfo *args, int32_t error, const SimIoResponse *response)
{
    int32_t modemId = GetOstrelModemId();
    if (args == nullptr) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d args is NULL", __func__, modemId);
        return;
    }
    if (args->path == nullptr) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d args->path is NULL", __func__, modemId);
        return;
    }
    if (strstr(args->path, "5F3A") != nullptr) {
        return;
    }
    uint32_t fileId = static_cast<uint32_t>(args->fileid);
    if (fileId == EF_SMS) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d args->fileid == EF_SMS", __func__, modemId);
        return;
    }
    if (response == nullptr) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d response is NULL", __func__, modemId);
        return;
    }
    bool readNext = false;
    {
        std::lock_guard<std::mutex> guard(g_simIoCacheLock[modemId]);
        SimIoCacheEntry *entry = FindItemFromCacheByFileIdAndPath(modemId, fileId, args->path);
        if (entry == nullptr) {
            ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d simIo is NULL", __func__, modemId);
            return;
        }
        if (entry->unsolFlag == 1) {
            ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d unsolFlag is TRUE", __func__, modemId);
            return;
        }
        if (args->command == CMD_READ_BINARY) {
            SaveReadBinaryResult(modemId, *entry, error, *response);
        } else if (args->command == CMD_GET_RESPONSE) {
            readNext = SaveGetResponseResult(modemId, *entry, error, *response);
        }
    }
    if (readNext) {
        SendSimIoRequest(CMD_READ_BINARY, fileId, CardModeNow());
    }
}

SimIoCacheEntry *GetRilSimIoFilesAddr(void)
{
    return g_rilSimIoFiles[GetOstrelModemId()];
}

int32_t GetRilSimIoFilesSize(void)
{
    return SIM_IO_CACHE_FILES;
}

int32_t GetFileIdByEnum(int32_t fileEnum)
{
    if (fileEnum < 0 || fileEnum >= SIM_IO_CACHE_FILES) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d fileEnum %d error", __func__, GetOstrelModemId(), fileEnum);
        return -1;
    }
    return static_cast<int32_t>(kSimIoFileRows[fileEnum].fileId);
}

bool IsResponseParamValid(int32_t fileSize, const char *content)
{
    if (fileSize == 0) {
        return true;
    }
    int32_t modemId = GetOstrelModemId();
    if (content == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d file content is null", __func__, modemId);
        return false;
    }
    if (static_cast<int64_t>(strlen(content)) != static_cast<int64_t>(fileSize) * 2) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d fileSize: %d file content: %s error", __func__, modemId,
            fileSize, content);
        return false;
    }
    return true;
}

void BuildResponseResult(uint32_t fileId, int32_t fileSize, int32_t sw1, int32_t sw2, const char *content)
{
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d enter, fileId: 0x%x", __func__, modemId, fileId);
    if (!IsResponseParamValid(fileSize, content)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d parameter check fail", __func__, modemId);
        return;
    }
    std::lock_guard<std::mutex> guard(g_simIoCacheLock[modemId]);
    SimIoCacheEntry *entry = FindItemFromCacheByFileId(modemId, fileId);
    if (entry == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d can not find file in the list", __func__, modemId);
        return;
    }
    if (entry->unsolFlag != 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d file is not unsol file", __func__, modemId);
        return;
    }
    entry->fileSize = fileSize;
    BuildGetResponseResult(modemId, *entry, fileSize, sw1, sw2);
    BuildReadBinaryResult(modemId, *entry, fileSize, sw1, sw2, content);
}

// ^MATCHFILE: <fileEnum>,<fileSize>,<unused>,"<content>"
void UnsolicitedMatchFiles(const char *line, const char *second)
{
    (void)second;
    int32_t modemId = GetOstrelModemId();
    if (line == nullptr) {
        return;
    }
    std::string copy(line);
    char *cursor = copy.data();
    int32_t fileEnum = 0;
    int32_t fileSize = 0;
    int32_t unused = 0;
    char *content = nullptr;
    const char *failed = nullptr;
    if (AtTokStart(&cursor) != 0) {
        failed = "AtTokStart(&tok) error";
    } else if (AtTokNextInt(&cursor, &fileEnum) != 0 || AtTokNextInt(&cursor, &fileSize) != 0 ||
        AtTokNextInt(&cursor, &unused) != 0) {
        failed = "AtTokNextInt(&tok) error";
    } else if (AtTokNextStr(&cursor, &content) != 0 || content == nullptr) {
        failed = "AtTokNextStr(&tok) error";
    }
    if (failed != nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "%s", failed);
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d error", __func__, modemId);
        return;
    }
    int32_t fileId = GetFileIdByEnum(fileEnum);
    if (fileId <= 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "fileId <= 0");
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d error", __func__, modemId);
        return;
    }
    bool present = fileSize != 0;
    BuildResponseResult(static_cast<uint32_t>(fileId), fileSize, present ? SW1_OK : 0x6A, present ? 0x00 : 0x82,
        content);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d complete", __func__, modemId);
}

void RequestGetSimMatchedFile(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    if (data == nullptr || dataLen < sizeof(int32_t)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d VRIL_REQUEST_EXT_GET_SIM_MATCHED_FILE Error: data is NULL!",
            __func__, modemId);
        CompleteRequest(token, VRIL_E_INVALID_PARAMETER, nullptr, 0);
        return;
    }
    int32_t fileId = 0;
    memcpy(&fileId, data, sizeof(fileId));
    SimMatchedFile answer {};
    answer.fileId = fileId;
    int32_t error = VRIL_E_EMPTY_RECORD;
    MallocPtr<char> content;
    {
        std::lock_guard<std::mutex> guard(g_simIoCacheLock[modemId]);
        const SimIoCacheEntry *entry = FindItemFromCacheByFileId(modemId, static_cast<uint32_t>(fileId));
        if (entry != nullptr && entry->readBinary.cached != 0) {
            answer.valid = 1;
            answer.sw1 = entry->readBinary.sw1;
            answer.sw2 = entry->readBinary.sw2;
            error = entry->readBinary.error;
            if (entry->readBinary.simResponse != nullptr) {
                content.reset(strdup(entry->readBinary.simResponse));
            }
        }
    }
    if (answer.valid == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL,
            "[%s] m%d VRIL_REQUEST_EXT_GET_SIM_MATCHED_FILE Error: EMPTY_RECORD!", __func__, modemId);
    } else {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d VRIL_REQUEST_EXT_GET_SIM_MATCHED_FILE file_id: 0x%x", __func__,
            modemId, fileId);
    }
    answer.content = content.get();
    CompleteRequest(token, error, &answer, sizeof(answer));
}

void InitCustProperty(void)
{
    g_opta.store(PropertyGetDecimal("ro.config.ril.zv_opta", 0), std::memory_order_relaxed);
    g_optb.store(PropertyGetDecimal("ro.config.ril.zv_optb", 0), std::memory_order_relaxed);
}

int32_t GetCustOpta(void)
{
    return g_opta.load(std::memory_order_relaxed);
}

int32_t GetCustOptb(void)
{
    return g_optb.load(std::memory_order_relaxed);
}

} // extern "C"
