// The two satellite RF paths: the RSMC path, configured while every cellular
// radio is off and driven by the radios' power announcements, and the TTS
// path of the satellite work mode. Both are set through "AT^SATCOMASSIST"
// and the PA switches of "/dev/rfvcom".
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <unistd.h>

#include "at_channel.h"
#include "ext_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "satellite_internal.h"

std::atomic<int64_t> g_rsmcCheckIntervalUs { RSMC_CHECK_INTERVAL_US };
std::atomic<RfvcomSwitchObserver> g_rfvcomSwitchObserver { nullptr };

namespace {

constexpr int32_t RSMC_MAX_RETRY = 100;
constexpr int32_t RSMC_EST_FREQ_FINISHED = 4;
constexpr int32_t RSMC_CHANNEL = 1;
constexpr const char *RFVCOM_DEVICE = "/dev/rfvcom";

std::mutex g_satCfgMutex;        // one configuration update at a time
std::mutex g_satRadioPowerMutex; // guards g_satRadioPowerOn; taken inside g_satCfgMutex
std::array<uint8_t, MODEM_MAX> g_satRadioPowerOn {};

// Used by the OEM-hook request's thread and by channel 1's thread of the
// cycle, so each is atomic on its own.
std::atomic<int32_t> g_rsmcMipiStatus { 0 };
std::atomic<int32_t> g_rsmcPaStatus { 0 };
std::atomic<int32_t> g_rsmcMipiRetryCnt { 0 };

bool IsAllRadioPowerOff()
{
    int32_t modemId = GetOstrelModemId();
    bool allOff = true;
    {
        std::lock_guard<std::mutex> lock(g_satRadioPowerMutex);
        for (uint8_t on : g_satRadioPowerOn) {
            if (on != 0) {
                ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d state is on", __func__, modemId);
                allOff = false;
                break;
            }
        }
    }
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d isPowerOff:%d", __func__, modemId, allOff ? 1 : 0);
    return allOff;
}

void UpdateRadioPowerState(int32_t modemId, int32_t powerOn)
{
    std::lock_guard<std::mutex> lock(g_satRadioPowerMutex);
    g_satRadioPowerOn[modemId] = powerOn != 0 ? 1 : 0;
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d PowerStateTo %d", __func__, modemId, powerOn);
}

bool IsSatelliteRfOptValid(int32_t opt)
{
    if (opt < 0 || opt > 2) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] opt:%d invalid", __func__, opt);
        return false;
    }
    return true;
}

bool IsRsmcEnabled()
{
    int32_t status = PropertyGetDecimal("vendor.rsmc_status", 0);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] status:%d", __func__, status);
    return status != 0;
}

bool IsRsmcEstFreqFinished()
{
    (void)PropertyGetDecimal("vendor.rsmc_status", 0);
    int32_t state = PropertyGetDecimal("vendor.rsmc_est_freq_state", 0);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] status:%d", __func__, state);
    return state == RSMC_EST_FREQ_FINISHED;
}

bool IsRsmcConfigPa()
{
    char value[PROPERTY_VALUE_MAX] = {0};
    (void)property_get("persist.vendor.rsmc_cfg_pa", value, "false");
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] rsmcCfgPa:%s", __func__, value);
    return strcmp(value, "true") == 0;
}

void ScheduleRsmcCheck()
{
    int64_t us = g_rsmcCheckIntervalUs.load(std::memory_order_relaxed);
    struct timeval delay {};
    delay.tv_sec = static_cast<time_t>(us / 1000000);
    delay.tv_usec = static_cast<suseconds_t>(us % 1000000);
    RequestAsyncTimedCallback(UpdateRsmcMipiCfg, nullptr, &delay, RSMC_CHANNEL);
}

void UpdateSatelliteRsmcCfg(int32_t opt)
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] enter, opt:%d", __func__, opt);
    if (!IsSatelliteRfOptValid(opt)) {
        return;
    }
    bool enabled = IsRsmcEnabled();
    int32_t status = g_rsmcMipiStatus.load(std::memory_order_relaxed);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] isRsmcEnabled:%d, Status:%d", __func__, enabled ? 1 : 0, status);
    // A disabled path is only driven while its last accepted option is 0.
    if (!enabled && (status == 1 || status == 2)) {
        return;
    }
    if (SendSatComAssistCmd(opt) == 0) {
        UpdateRsmcMipiStatus(opt);
    }
}

void UpdateSatelliteRsmcPA(bool powerOnPa)
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] powerOnPa:%d", __func__, powerOnPa ? 1 : 0);
    bool cfgPa = IsRsmcConfigPa();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] isRsmsCfgPa:%d", __func__, cfgPa ? 1 : 0);
    if (!cfgPa) {
        return;
    }
    bool enabled = IsRsmcEnabled();
    int32_t paStatus = g_rsmcPaStatus.load(std::memory_order_relaxed);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] isRsmcEnabled:%d, rsmcPaStatus:%d", __func__, enabled ? 1 : 0,
        paStatus);
    // A disabled path is only switched while its PA is on.
    if (!enabled && (paStatus == 0 || paStatus == RFVCOM_RSMC_PA_OFF)) {
        return;
    }
    unsigned long request = powerOnPa ? RFVCOM_RSMC_PA_ON : RFVCOM_RSMC_PA_OFF;
    if (IssueRfvcomSwitch(request) >= 0) {
        UpdateRsmcPaStatus(static_cast<int32_t>(request));
    }
}

int32_t UpdateSateTtsCfg(int32_t opt)
{
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m_%d, opt:%d", __func__, GetOstrelModemId(), opt);
    return SendSatComAssistCmd(opt);
}

void UpdateSateTtsPa(bool powerOnPa)
{
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m_%d, powerOnPa:%d", __func__, GetOstrelModemId(), powerOnPa ? 1 : 0);
    (void)IssueRfvcomSwitch(powerOnPa ? RFVCOM_TTS_PA_ON : RFVCOM_TTS_PA_OFF);
}

} // namespace

int32_t IssueRfvcomSwitch(unsigned long request)
{
    std::string path = RilPath(RFVCOM_DEVICE);
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] fd:%d", __func__, fd);
    RfvcomSwitchObserver observer = g_rfvcomSwitchObserver.load(std::memory_order_acquire);
    if (fd < 0) {
        if (observer != nullptr) {
            observer(request, false, -1);
        }
        return -1;
    }
    int ret = ioctl(fd, request);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] ret:%d", __func__, ret);
    (void)close(fd);
    if (observer != nullptr) {
        observer(request, true, ret);
    }
    return ret;
}

int32_t SendSatComAssistCmd(int32_t opt)
{
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] enter, opt:%d", __func__, opt);
    if (!IsSatelliteRfOptValid(opt)) {
        return -1;
    }
    char command[32] = {0};
    int n = snprintf(command, sizeof(command), "AT^SATCOMASSIST=%d", opt);
    if (n < 0 || static_cast<size_t>(n) >= sizeof(command)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] asprintf fail", __func__);
        return -1;
    }
    int32_t ret = -1;
    for (int attempt = 0; attempt < 2; ++attempt) {
        ret = SendAtCommandExpectOk(nullptr, command);
        if (ret == 0) {
            ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] leave", __func__);
            return 0;
        }
    }
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, cmd return errno: %d", __func__, GetOstrelModemId(), ret);
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] ERROR", __func__);
    return -1;
}

void UpdateSatelliteTtsCfg(bool enableTts)
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m_%d, enableTts:%d", __func__, GetOstrelModemId(), enableTts ? 1 : 0);
    if (enableTts) {
        (void)UpdateSateTtsCfg(1);
    }
    UpdateSateTtsPa(enableTts);
}

extern "C" {

void UpdateSatelliteCfg(int32_t powerOn)
{
    std::lock_guard<std::mutex> cfgLock(g_satCfgMutex);
    int32_t modemId = GetOstrelModemId();
    if (modemId < 0 || modemId >= MODEM_MAX) {
        return;
    }
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d enter, powerOn:%d", __func__, modemId, powerOn);
    bool wasAllOff = IsAllRadioPowerOff();
    UpdateRadioPowerState(modemId, powerOn);
    bool nowAllOff = IsAllRadioPowerOff();
    if (wasAllOff && !nowAllOff) {
        // The first cellular radio has come on.
        UpdateSatelliteRsmcPA(false);
        UpdateSatelliteRsmcCfg(2);
    }
    if (!nowAllOff) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d leave, powerOn:%d", __func__, modemId, powerOn);
        return;
    }
    if (IsRsmcConfigPa()) {
        g_rsmcMipiRetryCnt.store(0, std::memory_order_relaxed);
        ScheduleRsmcCheck();
    } else {
        UpdateSatelliteRsmcCfg(1);
    }
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d leave", __func__, modemId);
}

void UpdateRsmcMipiCfg(void *param)
{
    (void)param;
    bool finished = IsRsmcEstFreqFinished();
    bool enabled = IsRsmcEnabled();
    int32_t count = g_rsmcMipiRetryCnt.fetch_add(1, std::memory_order_relaxed) + 1;
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d enter", __func__, modemId);
    if (modemId != 0) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d leave, modemId invalid", __func__, modemId);
        return;
    }
    if (count >= RSMC_MAX_RETRY) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d leave, retryCnt:%d invalid", __func__, modemId, count);
        g_rsmcMipiRetryCnt.store(0, std::memory_order_relaxed);
        return;
    }
    if (!enabled) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d leave, isEnabled:%d", __func__, modemId, 0);
        g_rsmcMipiRetryCnt.store(0, std::memory_order_relaxed);
        return;
    }
    if (!finished) {
        ScheduleRsmcCheck();
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d leave, wait next result", __func__, modemId);
        return;
    }
    UpdateSatelliteRsmcPA(true);
    UpdateSatelliteRsmcCfg(1);
    UpdateSatelliteRsmcCfg(0);
    g_rsmcMipiRetryCnt.store(0, std::memory_order_relaxed);
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d leave", __func__, modemId);
}

int32_t GetRsmcMipiStatus(void)
{
    return g_rsmcMipiStatus.load(std::memory_order_relaxed);
}

int32_t GetRsmcPaStatus(void)
{
    return g_rsmcPaStatus.load(std::memory_order_relaxed);
}

void UpdateRsmcMipiStatus(int32_t state)
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] state:%d", __func__, state);
    g_rsmcMipiStatus.store(state, std::memory_order_relaxed);
}

void UpdateRsmcPaStatus(int32_t state)
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] state:%d", __func__, state);
    g_rsmcPaStatus.store(state, std::memory_order_relaxed);
}

} // extern "C"
