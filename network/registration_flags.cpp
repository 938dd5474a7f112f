// The per-modem registration facts the rest of the library reads: written by
// the registration replies on their command threads, read without a lock by
// other threads, which may see the previous reply's value.
#include <array>
#include <atomic>

#include "network_services.h"
#include "registration_internal.h"
#include "ril_core.h"

namespace {

std::array<std::atomic<uint8_t>, MODEM_MAX> g_registeredFlg {};
std::array<std::atomic<uint8_t>, MODEM_MAX> g_roamingFlag {};
std::array<std::atomic<uint8_t>, MODEM_MAX> g_dataRoamingFlag {};
std::array<std::atomic<uint8_t>, MODEM_MAX> g_curRegServValid {};
std::array<std::atomic<int32_t>, MODEM_MAX> g_lastAct {};
std::array<std::atomic<int64_t>, MODEM_MAX> g_lastCid {};
std::array<std::atomic<int64_t>, MODEM_MAX> g_prePsCellId {};

} // namespace

extern "C" {

void SetRegisteredFlg(int32_t value)
{
    g_registeredFlg[GetOstrelModemId()].store(value != 0 ? 1 : 0, std::memory_order_relaxed);
}

int32_t GetRegisteredFlg(void)
{
    return g_registeredFlg[GetOstrelModemId()].load(std::memory_order_relaxed);
}

int32_t GetRoamingFlag(void)
{
    return g_roamingFlag[GetOstrelModemId()].load(std::memory_order_relaxed);
}

int32_t GetDataRoaming(void)
{
    return g_dataRoamingFlag[GetOstrelModemId()].load(std::memory_order_relaxed);
}

int32_t IsCurRegServValid(void)
{
    return g_curRegServValid[GetOstrelModemId()].load(std::memory_order_relaxed);
}

int32_t GetLastAct(void)
{
    return g_lastAct[GetOstrelModemId()].load(std::memory_order_relaxed);
}

} // extern "C"

void SetRoamingFlag(bool roaming)
{
    g_roamingFlag[GetOstrelModemId()].store(roaming ? 1 : 0, std::memory_order_relaxed);
}

void SetDataRoamingFlag(bool roaming)
{
    g_dataRoamingFlag[GetOstrelModemId()].store(roaming ? 1 : 0, std::memory_order_relaxed);
}

void SetCurRegServValid(bool valid)
{
    g_curRegServValid[GetOstrelModemId()].store(valid ? 1 : 0, std::memory_order_relaxed);
}

void SetLastAct(int32_t radioTech)
{
    g_lastAct[GetOstrelModemId()].store(radioTech, std::memory_order_relaxed);
}

int64_t GetLastCid()
{
    return g_lastCid[GetOstrelModemId()].load(std::memory_order_relaxed);
}

void SetLastCid(int64_t cid)
{
    g_lastCid[GetOstrelModemId()].store(cid, std::memory_order_relaxed);
}

int64_t GetPrePsCellId()
{
    return g_prePsCellId[GetOstrelModemId()].load(std::memory_order_relaxed);
}

void SetPrePsCellId(int64_t cid)
{
    g_prePsCellId[GetOstrelModemId()].store(cid, std::memory_order_relaxed);
}
