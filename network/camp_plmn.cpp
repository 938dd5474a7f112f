// The small per-modem facts that the network reports record: the camped PLMN,
// its location class, the time zone of the last network time and the
// access-class restriction. The reader thread writes them and command threads
// read them, so each is one atomic word.
#include <array>
#include <atomic>
#include <cstring>

#include "network_internal.h"
#include "network_services.h"
#include "ril_core.h"
#include "signal_strength.h"

namespace {

constexpr int32_t LOCATION_NONE = 2;
constexpr int32_t TIME_ZONE_NONE = 99;

// Six characters and the NUL fit one word: a reader never sees half a PLMN.
std::array<std::atomic<uint64_t>, MODEM_MAX> g_campPlmn {};
std::array<std::atomic<int32_t>, MODEM_MAX> g_location { LOCATION_NONE, LOCATION_NONE, LOCATION_NONE };
std::array<std::atomic<int32_t>, MODEM_MAX> g_currentTimeZone { TIME_ZONE_NONE, TIME_ZONE_NONE, TIME_ZONE_NONE };
std::array<std::atomic<int32_t>, MODEM_MAX> g_csRestrictedState {};
std::array<std::atomic<int32_t>, MODEM_MAX> g_psRestrictedState {};

} // namespace

void SetCampPlmn(const char *plmn)
{
    uint64_t word = 0;
    if (plmn != nullptr) {
        static_assert(sizeof(word) >= CAMP_PLMN_MAX_LEN + 1);
        memcpy(&word, plmn, strnlen(plmn, CAMP_PLMN_MAX_LEN));
    }
    g_campPlmn[GetOstrelModemId()].store(word, std::memory_order_relaxed);
}

void SetRestrictedStates(int32_t cs, int32_t ps)
{
    int32_t modemId = GetOstrelModemId();
    g_csRestrictedState[modemId].store(cs, std::memory_order_relaxed);
    g_psRestrictedState[modemId].store(ps, std::memory_order_relaxed);
}

void GetRestrictedStates(int32_t *cs, int32_t *ps)
{
    int32_t modemId = GetOstrelModemId();
    *cs = g_csRestrictedState[modemId].load(std::memory_order_relaxed);
    *ps = g_psRestrictedState[modemId].load(std::memory_order_relaxed);
}

void SetCurrentTimezoneValue(int32_t zone)
{
    g_currentTimeZone[GetOstrelModemId()].store(zone, std::memory_order_relaxed);
}

extern "C" {

const char *GetCampPlmn(void)
{
    // The caller's own copy: it stays whole while the reader writes the next PLMN.
    thread_local char copy[MODEM_MAX][sizeof(uint64_t) + 1];
    int32_t modemId = GetOstrelModemId();
    uint64_t word = g_campPlmn[modemId].load(std::memory_order_relaxed);
    memcpy(copy[modemId], &word, sizeof(word));
    copy[modemId][sizeof(word)] = '\0';
    return copy[modemId];
}

void SetLocation(int32_t location)
{
    g_location[GetOstrelModemId()].store(location, std::memory_order_relaxed);
}

int32_t GetLocation(void)
{
    return g_location[GetOstrelModemId()].load(std::memory_order_relaxed);
}

int32_t GetCurrentTimezone(void)
{
    return g_currentTimeZone[GetOstrelModemId()].load(std::memory_order_relaxed);
}

} // extern "C"
