// The per-modem SIM file cache: eight elementary files of the card kept in
// memory, and the operator customisation codes read at start-up.
#include <atomic>
#include <cstdlib>
#include <cstring>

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
