// Per-modem SIM caches around the card reports: the card-ready
// initialisation request, the application type, the last "^SIMST:" state
// and its detection time, the CQST, repower and hot-plug flags, and the
// per-card reset of the SIM data.
#include <array>
#include <atomic>
#include <cstring>

#include "card_status.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"
#include "sim_status_internal.h"
#include "vril_types.h"

namespace {

// 1 from modem power-on until "^SIMST:" state 1 has queued the card-ready
// AT initialisation.
std::array<std::atomic<int32_t>, MODEM_MAX> g_needInitAtCardReady {};
std::array<std::atomic<SimAppType>, MODEM_MAX> g_appType {};
// Written by the reader thread, read by the command threads.
std::array<std::atomic<SimstState>, MODEM_MAX> g_simstState {};
std::array<std::atomic<int32_t>, MODEM_MAX> g_simDetectedTime {};
std::array<std::atomic<int32_t>, MODEM_MAX> g_cqstState {};
std::array<std::atomic<int32_t>, MODEM_MAX> g_simRepowerFlag {};
std::array<std::atomic<int32_t>, MODEM_MAX> g_hotPlugStatus {};
std::array<std::atomic<int32_t>, MODEM_MAX> g_busyWaitSetCount {};
std::array<std::atomic<int32_t>, MODEM_MAX> g_busyWaitRecvCount {};

constexpr int32_t SIM_REPOWER_DATA_LEN = 4;

} // namespace

extern "C" {

void SetNeedInitAtCardReady(void)
{
    g_needInitAtCardReady[GetOstrelModemId()].store(1, std::memory_order_relaxed);
}

int32_t GetNeedInitAtCardReady(void)
{
    return g_needInitAtCardReady[GetOstrelModemId()].load(std::memory_order_relaxed);
}

int32_t TakeNeedInitAtCardReady(void)
{
    return g_needInitAtCardReady[GetOstrelModemId()].exchange(0, std::memory_order_relaxed);
}

SimAppType GetAppType(void)
{
    return g_appType[GetOstrelModemId()].load(std::memory_order_relaxed);
}

void SetAppType(SimAppType appType)
{
    g_appType[GetOstrelModemId()].store(appType, std::memory_order_relaxed);
}

SimstState GetSimstState(void)
{
    return g_simstState[GetOstrelModemId()].load(std::memory_order_relaxed);
}

void StoreSimstState(SimstState state)
{
    g_simstState[GetOstrelModemId()].store(state, std::memory_order_relaxed);
}

int32_t GetSimDetectedTime(void)
{
    return g_simDetectedTime[GetOstrelModemId()].load(std::memory_order_relaxed);
}

void StoreSimDetectedTime(int32_t seconds)
{
    g_simDetectedTime[GetOstrelModemId()].store(seconds, std::memory_order_relaxed);
}

int32_t IsCqstState(void)
{
    return g_cqstState[GetOstrelModemId()].load(std::memory_order_relaxed);
}

void StoreCqstState(int32_t state)
{
    g_cqstState[GetOstrelModemId()].store(state, std::memory_order_relaxed);
}

int32_t GetSimRepowerFlag(void)
{
    return g_simRepowerFlag[GetOstrelModemId()].load(std::memory_order_relaxed);
}

void SetSimRepowerFlag(int32_t flag)
{
    g_simRepowerFlag[GetOstrelModemId()].store(flag, std::memory_order_relaxed);
}

int32_t GetHotPlugStatus(void)
{
    return g_hotPlugStatus[GetOstrelModemId()].load(std::memory_order_relaxed);
}

void SetHotPlugStatus(int32_t status)
{
    g_hotPlugStatus[GetOstrelModemId()].store(status, std::memory_order_relaxed);
}

void SetBusyWaitPtSetCount(int32_t count)
{
    g_busyWaitSetCount[GetOstrelModemId()].store(count, std::memory_order_relaxed);
}

void SetBusyWaitPtRecvCount(int32_t count)
{
    g_busyWaitRecvCount[GetOstrelModemId()].store(count, std::memory_order_relaxed);
}

int32_t GetBusyWaitPtSetCount(void)
{
    return g_busyWaitSetCount[GetOstrelModemId()].load(std::memory_order_relaxed);
}

int32_t GetBusyWaitPtRecvCount(void)
{
    return g_busyWaitRecvCount[GetOstrelModemId()].load(std::memory_order_relaxed);
}

// No busy-wait of the card is driven in this library, so nothing is ever
// held back: the status is counted and handed on as read.
SimStatus SimStatusBusyWaitProtect(SimStatus status)
{
    std::atomic<int32_t> &received = g_busyWaitRecvCount[GetOstrelModemId()];
    int32_t count = received.load(std::memory_order_relaxed);
    received.store(count < 0 ? 1 : count + 1, std::memory_order_relaxed);
    return status;
}

int32_t IsAbsentRequestComplete(void *token, int32_t error)
{
    if (GetCurSimStatus() != SIM_STATUS_ABSENT) {
        return 0;
    }
    CompleteRequest(token, error, nullptr, 0);
    return 1;
}

void InitSimData(void)
{
    int32_t modemId = GetOstrelModemId();
    InitGutlImsiData();
    InitCdmaImsiData();
    SetCardTypeTriple(-1, -1, -1);
    SetCardUst(nullptr, 0);
    SetCardAtr(nullptr);
    SavePreiccidToProp(nullptr);
    int32_t *updateIccid = GetIsUpdateIccidStatusAddr();
    if (updateIccid != nullptr) {
        *updateIccid = 1;
    }
    ResetSimIoCache();
    SetBusyWaitPtSetCount(-1);
    SetBusyWaitPtRecvCount(-1);
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d done", __func__, modemId);
}

void RefreshSimData(void)
{
    ClearSimAppsSessionId();
    ClearIccid();
    SetNeedGetHplmnFlag(1);
    InitSimData();
}

void RequestSetSimRepowerFlag(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    if (data == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "data is NULL");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (dataLen != SIM_REPOWER_DATA_LEN) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "dataLen is error");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    int32_t flag = 0;
    memcpy(&flag, data, sizeof(flag));
    SetSimRepowerFlag(flag);
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d g_simRepowerFlag: %d", __func__, modemId, flag);
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

} // extern "C"
