// Fast dormancy (GSM/WCDMA) and CDMA dormancy settings sent to the modem for
// a screen state, and the repeats that follow a SIM ready.
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include "at_channel.h"
#include "data_call_internal.h"
#include "data_services.h"
#include "modem_init.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "system_config.h"

namespace {

constexpr struct timeval REPEAT_INTERVAL = { 10, 0 };
constexpr int32_t REPEATS_AFTER_SIM_READY = 2;
constexpr int32_t SCREEN_UNKNOWN = 2;
constexpr uint32_t SCREEN_ON_BIT = 1;
constexpr uint32_t SCREEN_OFF_BIT = 2;
constexpr int32_t SYS_MODE_CDMA_1X = 2;
constexpr int32_t SYS_MODE_WCDMA = 3;
constexpr int32_t MS_PER_SECOND = 1000;

// The dormancy state of one modem. The registration replies, the screen
// handling and channel 0's repeats and window timers run on different
// command threads, so every field is read and written under `lock`, which is
// never held while a command is out.
struct DormancyState {
    std::mutex lock;
    int32_t trySetFastdormCnt = 0;
    int32_t trySetcdmadormCnt = 0;
    int32_t lastSysMode = -1; // the system mode of the last registration reply
    uint8_t inWcdmaTimer = 0;
    uint8_t inCdmaTimer = 0;
    int32_t lastT1Timestamp = 0; // monotonic seconds of the last extension, 0 none
    int32_t fastdormCount = 0;   // 1 while the window's timer is pending
    // The number of the window whose timer is pending, 0 none. A timer
    // carries the number it was queued for and does nothing once its window
    // has ended, so an early end never lets an old timer cut a newer window.
    uintptr_t pendingWindow = 0;
    uintptr_t lastWindow = 0;
};

std::array<DormancyState, MODEM_MAX> g_dormancy;

DormancyState &State()
{
    return g_dormancy[GetOstrelModemId()];
}

} // namespace

std::atomic<int64_t> g_fastDormRepeatMs { -1 };

namespace {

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

// A millisecond parameter as whole seconds.
int32_t SecondsParam(const char *key, const char *defaultValue)
{
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get(key, value, defaultValue);
    return atoi(value) / MS_PER_SECOND;
}

int32_t WindowLengthSeconds()
{
    return SecondsParam("const.vendor.ril.data.fd.config.t1", "600000");
}

int32_t MonotonicSeconds()
{
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int32_t>(now.tv_sec);
}

// The short dormancy of the window, without answer lines.
void SendWindowSetting(bool wcdma)
{
    char command[32] = {0};
    if (wcdma) {
        (void)snprintf(command, sizeof(command), "AT^FASTDORM=3,%d",
            SecondsParam("const.vendor.ril.data.fd.config.time", "1000"));
    } else {
        (void)snprintf(command, sizeof(command), "AT+CTA=%d",
            SecondsParam("const.vendor.ril.data.config.zv_cta_time", "1000"));
    }
    (void)SendAtCommand(command, nullptr);
}

// A window opens with one timer of its own; entering again while that timer
// is pending only moves the window's end.
void OpenOrExtendWindow(bool wcdma)
{
    DormancyState &state = State();
    uintptr_t window = 0;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        if (state.pendingWindow != 0) {
            state.lastT1Timestamp = MonotonicSeconds();
        } else {
            window = ++state.lastWindow;
            if (window == 0) {
                window = ++state.lastWindow;
            }
            state.pendingWindow = window;
        }
        if (wcdma) {
            state.inWcdmaTimer = 1;
        } else {
            state.inCdmaTimer = 1;
        }
    }
    if (window != 0) {
        struct timeval length = { WindowLengthSeconds(), 0 };
        RequestAsyncTimedCallback(T1TimeoutCallback, reinterpret_cast<void *>(window), &length, 0);
    }
}

// Ends a running window at once and retires its timer; false when none runs.
bool EndWindow()
{
    DormancyState &state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.inWcdmaTimer == 0 && state.inCdmaTimer == 0) {
        return false;
    }
    state.lastT1Timestamp = 0;
    state.inWcdmaTimer = 0;
    state.inCdmaTimer = 0;
    state.fastdormCount = 0;
    state.pendingWindow = 0;
    return true;
}

} // namespace

extern "C" {

void SetTrySetFastdormCnt(int32_t value)
{
    DormancyState &state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.trySetFastdormCnt = value;
}

const struct timeval *GetTimeValSetFdAddr(void)
{
    // Each caller gets its own copy: the interval is a product constant that
    // only the tests change.
    thread_local struct timeval interval;
    interval = DelayOf(g_fastDormRepeatMs, REPEAT_INTERVAL);
    return &interval;
}

bool IsInWcdmaTimer(void)
{
    DormancyState &state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.inWcdmaTimer != 0;
}

bool IsInCdmaTimer(void)
{
    DormancyState &state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.inCdmaTimer != 0;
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
    int32_t old = 0;
    {
        DormancyState &state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        old = state.trySetFastdormCnt++;
    }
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
    RequestAsyncTimedCallback(TrySetFastDorm, nullptr, GetTimeValSetFdAddr(), 0);
}

void TrySetCdmaDormancy(void *)
{
    int32_t modemId = GetOstrelModemId();
    int32_t old = 0;
    {
        DormancyState &state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        old = state.trySetcdmadormCnt++;
    }
    if (old >= REPEATS_AFTER_SIM_READY) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL,
            "[%s] m%d cdma dormancy set over time, return and not try again. g_trySetcdmadormCnt: %d", __func__,
            modemId, old + 1);
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d try set cdma dormancy again. g_trySetcdmadormCnt: %d", __func__,
        modemId, old + 1);
    InitCdmaDormancy(SCREEN_UNKNOWN);
    RequestAsyncTimedCallback(TrySetCdmaDormancy, nullptr, GetTimeValSetFdAddr(), 0);
}

// 2 when the acquisition order holds "07", else 1 when it holds "03" or "00",
// else 0 (also when the modem cannot be asked).
int32_t GetCurrentAcqorder(void)
{
    AtResponsePtr answer;
    SysCfgExAnswer parsed;
    int32_t ret = QuerySysCfgEx(answer, parsed);
    if (ret != 0) {
        bool answered = answer != nullptr && answer->success != 0 && answer->intermediates != nullptr;
        if (answered) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] AtTokStart(&line) faild", __func__);
        } else {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, GetOstrelModemId(), ret);
        }
        return 0;
    }
    const char *acqorder = parsed.Has(SYSCFGEX_ORDER) ? parsed.Order() : nullptr;
    if (acqorder == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] AtTokNextStr(&line, &acqorder) faild", __func__);
        return 0;
    }
    if (strstr(acqorder, "07") != nullptr) {
        return 2;
    }
    if (strstr(acqorder, "03") != nullptr || strstr(acqorder, "00") != nullptr) {
        return 1;
    }
    return 0;
}

void T1TimeoutCallback(void *param)
{
    int32_t modemId = GetOstrelModemId();
    uintptr_t window = reinterpret_cast<uintptr_t>(param);
    int32_t windowLen = WindowLengthSeconds();
    int32_t delay = 0;
    {
        DormancyState &state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        if (window == 0 || window != state.pendingWindow) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d window %u already over", __func__, modemId,
                static_cast<uint32_t>(window));
            return;
        }
        if (state.lastT1Timestamp != 0) {
            delay = state.lastT1Timestamp + windowLen - MonotonicSeconds();
            if (delay < 0 || delay > windowLen) {
                delay = windowLen;
            }
            state.lastT1Timestamp = 0;
            state.fastdormCount = 1;
        } else {
            state.inWcdmaTimer = 0;
            state.inCdmaTimer = 0;
            state.fastdormCount = 0;
            state.pendingWindow = 0;
            window = 0;
        }
    }
    if (window != 0) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d window extended, again in %d s", __func__, modemId, delay);
        struct timeval interval = { delay, 0 };
        RequestAsyncTimedCallback(T1TimeoutCallback, param, &interval, 0);
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d window over", __func__, modemId);
    int32_t screen = GetScreenState() == 1 ? 1 : 0;
    InitFastDormancy(screen);
    InitCdmaDormancy(screen);
}

void FastDormParaConfig(int32_t sysMode)
{
    int32_t modemId = GetOstrelModemId();
    DormancyState &state = State();
    {
        std::lock_guard<std::mutex> guard(state.lock);
        if (sysMode == state.lastSysMode) {
            return;
        }
    }
    if (!PropertyIsTrue("const.vendor.ril.data.fd.config.switch", "false")) {
        return;
    }
    if (sysMode == SYS_MODE_WCDMA || sysMode == SYS_MODE_CDMA_1X) {
        bool wcdma = sysMode == SYS_MODE_WCDMA;
        int32_t order = GetCurrentAcqorder();
        if (order == 1 || (!wcdma && order == 2)) {
            SendWindowSetting(wcdma);
            OpenOrExtendWindow(wcdma);
        }
    } else if (EndWindow()) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d left the window's service: %d", __func__, modemId, sysMode);
        int32_t screen = GetScreenState() == 1 ? 1 : 0;
        InitFastDormancy(screen);
        InitCdmaDormancy(screen);
    }
    std::lock_guard<std::mutex> guard(state.lock);
    state.lastSysMode = sysMode;
}

} // extern "C"
