// The per-modem SIM file cache: eight elementary files of the card kept in
// memory, and the operator customisation codes read at start-up.
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "at_tok.h"
#include "card_status.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"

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

// Written by the modem's command threads and its reader lines, no lock.
SimIoCacheEntry g_rilSimIoFiles[MODEM_MAX][SIM_IO_CACHE_FILES];

std::atomic<int32_t> g_opta { 0 };
std::atomic<int32_t> g_optb { 0 };

void ClearResult(SimIoCacheResult &result)
{
    free(result.simResponse);
    result = SimIoCacheResult { 0, 0, SW1_OK, 0, nullptr };
}

SimIoCacheEntry *FindItemFromCacheByFileId(int32_t modemId, uint32_t fileId)
{
    for (SimIoCacheEntry &entry : g_rilSimIoFiles[modemId]) {
        if (entry.fileId == fileId) {
            return &entry;
        }
    }
    return nullptr;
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

} // namespace

extern "C" {

void InitSimIoCache(void)
{
    int32_t modemId = GetOstrelModemId();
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

// The files are read through the SIM IO request, which this build does not
// serve yet; a valid card only gets the paths of its card mode.
void BeginSimIoCache(void)
{
    int32_t modemId = GetOstrelModemId();
    if (GetSimstState() != SIMST_STATE_VALID) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Card state is NOT_PRESENT or INVALID");
        return;
    }
    int32_t cardMode = -1;
    int32_t hasC = -1;
    int32_t hasG = -1;
    GetCardTypeTriple(&cardMode, &hasC, &hasG);
    if (cardMode != SIM_APP_TYPE_SIM && cardMode != SIM_APP_TYPE_USIM) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cardMode %d error", __func__, modemId, cardMode);
        return;
    }
    const char *modePath = cardMode == SIM_APP_TYPE_SIM ? "3F007F20" : "3F007FFF";
    for (int32_t i = 0; i < SIM_IO_CACHE_FILES; ++i) {
        SimIoCacheEntry &entry = g_rilSimIoFiles[modemId][i];
        if (entry.path == nullptr) {
            entry.path = strdup(modePath);
        }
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

// The integer reader of the platform gives its default, so both codes stay 0.
void InitCustProperty(void)
{
    g_opta.store(property_get_int32("ro.config.ril.zv_opta", 0), std::memory_order_relaxed);
    g_optb.store(property_get_int32("ro.config.ril.zv_optb", 0), std::memory_order_relaxed);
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
