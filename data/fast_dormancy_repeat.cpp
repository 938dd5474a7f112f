// Fast dormancy (GSM/WCDMA) and CDMA dormancy settings sent to the modem for
// a screen state, and the repeats that follow a SIM ready.
#include <array>
#include <atomic>
#include <cstdio>

#include "at_channel.h"
#include "data_services.h"
#include "modem_init.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"

namespace {

constexpr struct timeval REPEAT_INTERVAL = { 10, 0 };
constexpr int32_t REPEATS_AFTER_SIM_READY = 2;
constexpr int32_t SCREEN_UNKNOWN = 2;
constexpr uint32_t SCREEN_ON_BIT = 1;
constexpr uint32_t SCREEN_OFF_BIT = 2;

std::array<std::atomic<int32_t>, MODEM_MAX> g_trySetFastdormCnt {};
std::array<std::atomic<int32_t>, MODEM_MAX> g_trySetcdmadormCnt {};
// The short-dormancy windows; nothing opens one in this build.
std::array<std::atomic<uint8_t>, MODEM_MAX> g_inWcdmaTimer {};
std::array<std::atomic<uint8_t>, MODEM_MAX> g_inCdmaTimer {};
// The system mode of the last registration reply, -1 before the first.
std::array<std::atomic<int32_t>, MODEM_MAX> g_lastSysMode { -1, -1, -1 };

enum class DormancyChoice { ON_TIME, OFF_TIME, NONE, DISABLE };

// Which time a setting for `screenState` uses, given the product's screen mask.
DormancyChoice ChooseDormancy(int32_t screenState, uint32_t screenMask)
{
    if (screenState == SCREEN_UNKNOWN && screenMask == 0) {
        return DormancyChoice::ON_TIME;
    }
    if ((screenMask & SCREEN_ON_BIT) != 0 && screenState == 1) {
        return DormancyChoice::ON_TIME;
    }
    if ((screenMask & SCREEN_OFF_BIT) != 0 && screenState == 0) {
        return DormancyChoice::OFF_TIME;
    }
    if (screenState == SCREEN_UNKNOWN || screenMask == 0) {
        return DormancyChoice::NONE;
    }
    return DormancyChoice::DISABLE;
}

// With USB connected the screen counts as on.
int32_t CorrectDormancyScreenState(int32_t screenState)
{
    if (screenState == 0 && GetCurrentUsbState() == 1) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d modified on", "CorrectDormancyScreenState", GetOstrelModemId());
        return 1;
    }
    return screenState;
}

} // namespace

extern "C" {

void SetTrySetFastdormCnt(int32_t value)
{
    g_trySetFastdormCnt[GetOstrelModemId()].store(value, std::memory_order_relaxed);
}

const struct timeval *GetTimeValSetFdAddr(void)
{
    return &REPEAT_INTERVAL;
}

bool IsInWcdmaTimer(void)
{
    return g_inWcdmaTimer[GetOstrelModemId()].load(std::memory_order_relaxed) != 0;
}

bool IsInCdmaTimer(void)
{
    return g_inCdmaTimer[GetOstrelModemId()].load(std::memory_order_relaxed) != 0;
}

void InitFastDormancy(int32_t screenState)
{
    int32_t modemId = GetOstrelModemId();
    int32_t state = static_cast<int32_t>(static_cast<uint8_t>(screenState));
    uint32_t mode = static_cast<uint32_t>(GetFastDormancyMode());
    uint32_t screenMask = static_cast<uint32_t>(GetFastDormancyScreen());
    uint32_t onTime = GetFastDormancyTimeLen();
    uint32_t offTime = GetFastDormancyTimeLenScreenOff();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d FD SCREEN: %u, SCREEN_STATE: %d, MODE: %u, TIME: %u, TIME_OFF: %u",
        __func__, modemId, screenMask, state, mode, onTime, offTime);
    char command[48] = {0};
    if (PropertyIsTrue("persist.vendor.ril.data.config.dis_fd_in_usb", "false")) {
        if (GetCurrentUsbState() == 1) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] g_currentUsbState is in", __func__);
            (void)SendAtCommand("AT^FASTDORM=0,5", nullptr);
            return;
        }
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] g_currentUsbState is out", __func__);
    }
    switch (ChooseDormancy(CorrectDormancyScreenState(state), screenMask)) {
        case DormancyChoice::ON_TIME:
            (void)snprintf(command, sizeof(command), "AT^FASTDORM=%u,%u", mode, onTime);
            break;
        case DormancyChoice::OFF_TIME:
            (void)snprintf(command, sizeof(command), "AT^FASTDORM=%u,%u", mode, offTime);
            break;
        case DormancyChoice::DISABLE:
            (void)snprintf(command, sizeof(command), "%s", "AT^FASTDORM=0,5");
            break;
        case DormancyChoice::NONE:
            return;
    }
    (void)SendAtCommand(command, nullptr);
}

void InitCdmaDormancy(int32_t screenState)
{
    int32_t modemId = GetOstrelModemId();
    int32_t state = static_cast<int32_t>(static_cast<uint8_t>(screenState));
    uint32_t mode = static_cast<uint32_t>(GetCdmaDormancyMode());
    uint32_t screenMask = static_cast<uint32_t>(GetCdmaDormancyScreen());
    uint32_t onTime = GetCdmaDormancyTimeLen();
    uint32_t offTime = GetCdmaDormancyTimeLenScreenOff();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d, SCREEN: %u, MODE: %u, TIME: %u, TIME_OFF: %u", __func__, modemId,
        screenMask, mode, onTime, offTime);
    if (mode == 0) {
        return;
    }
    char command[32] = {0};
    switch (ChooseDormancy(CorrectDormancyScreenState(state), screenMask)) {
        case DormancyChoice::ON_TIME:
            (void)snprintf(command, sizeof(command), "AT+CTA=%u", onTime);
            break;
        case DormancyChoice::OFF_TIME:
            (void)snprintf(command, sizeof(command), "AT+CTA=%u", offTime);
            break;
        case DormancyChoice::DISABLE:
            (void)snprintf(command, sizeof(command), "%s", "AT+CTA=30");
            break;
        case DormancyChoice::NONE:
            return;
    }
    (void)SendAtCommand(command, nullptr);
}

void SetFastDormancyConfig(void)
{
    int32_t screenState = GetScreenState();
    uint32_t screenMask = static_cast<uint32_t>(GetFastDormancyScreen());
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL,
        "[%s] m%d OnSimReady g_screenState: %d, g_fastDormancyScreen: %u, g_fastDormancyMode: %u, "
        "g_fastDormancyTimeLen: %u, g_fastDormancyTimeLenScreenOff: %u",
        __func__, GetOstrelModemId(), screenState, screenMask, static_cast<uint32_t>(GetFastDormancyMode()),
        GetFastDormancyTimeLen(), GetFastDormancyTimeLenScreenOff());
    InitFastDormancy(screenMask != 0 ? screenState : SCREEN_UNKNOWN);
}

void TrySetFastDorm(void *)
{
    int32_t modemId = GetOstrelModemId();
    int32_t old = g_trySetFastdormCnt[modemId].fetch_add(1, std::memory_order_relaxed);
    if (old >= REPEATS_AFTER_SIM_READY) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL,
            "[%s] m%d fastdorm set over time, return and not try again unless OnSimReady was called again. "
            "g_trySetFastdormCnt: %d",
            __func__, modemId, old + 1);
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d try set fastdorm again. g_trySetFastdormCnt: %d", __func__, modemId,
        old + 1);
    SetFastDormancyConfig();
    RequestAsyncTimedCallback(TrySetFastDorm, nullptr, &REPEAT_INTERVAL, 0);
}

void TrySetCdmaDormancy(void *)
{
    int32_t modemId = GetOstrelModemId();
    int32_t old = g_trySetcdmadormCnt[modemId].fetch_add(1, std::memory_order_relaxed);
    if (old >= REPEATS_AFTER_SIM_READY) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL,
            "[%s] m%d cdma dormancy set over time, return and not try again. g_trySetcdmadormCnt: %d", __func__,
            modemId, old + 1);
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d try set cdma dormancy again. g_trySetcdmadormCnt: %d", __func__,
        modemId, old + 1);
    InitCdmaDormancy(SCREEN_UNKNOWN);
    RequestAsyncTimedCallback(TrySetCdmaDormancy, nullptr, &REPEAT_INTERVAL, 0);
}

// The least form: the acquisition order is not known yet, which, like a failed
// query of it, opens no WCDMA or CDMA window, so only the mode is remembered.
void FastDormParaConfig(int32_t sysMode)
{
    int32_t modemId = GetOstrelModemId();
    if (sysMode == g_lastSysMode[modemId].load(std::memory_order_relaxed) ||
        !PropertyIsTrue("const.vendor.ril.data.fd.config.switch", "false")) {
        return;
    }
    g_lastSysMode[modemId].store(sysMode, std::memory_order_relaxed);
}

} // extern "C"
