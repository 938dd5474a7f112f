// The per-modem SIM file cache: eight elementary files of the card kept in
// memory, and the operator customisation codes read at start-up.
#include <atomic>
#include <cstdlib>
#include <cstring>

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
