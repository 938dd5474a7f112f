// Host entry: the exported RilInitVed, the callback record, the start-up
// thread, one main thread per modem, thread identity and the process-wide
// settings read from system parameters.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <array>
#include <atomic>
#include <span>
#include <vector>
#include <pthread.h>

#include "at_channel.h"
#include "call_services.h"
#include "cdma_side.h"
#include "data_services.h"
#include "ext_services.h"
#include "modem_capability.h"
#include "modem_control.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "sim_services.h"
#include "unsol_dispatch.h"
#include "vril_unsol_ids.h"

namespace {

const char *const MODEM_POWER_WAKELOCK = "RIL-OSTREL-MODEM-POWER_WAKELOCK";

// Written once by RilInitVed before any thread of ours exists.
const VrilEnv *g_rilEnv = nullptr;

thread_local int32_t g_modemId = -1;
thread_local int32_t g_channelId = -1;

std::array<std::atomic<int32_t>, MODEM_MAX> g_screenState { 1, 1, 1 };
std::array<std::atomic<int32_t>, MODEM_MAX> g_offScreenFirstTime {};
std::atomic<int32_t> g_rilPhoneRunMode { 1 };
std::atomic<uint8_t> g_ostrelTest { 0 };

StartBarrier g_taskStartBarrier = { PTHREAD_MUTEX_INITIALIZER, PTHREAD_COND_INITIALIZER, 0, 0 };
std::atomic<bool> g_barrierReady { false };

const char *GetVersion()
{
    return "vexalunar ostrel-ril 1.0";
}

int32_t OnSupports(int32_t)
{
    return 1;
}

// A submitted request is always run or refused to its completion.
void OnCancel(void *) {}

int32_t CurrentStateEx(int32_t modemId)
{
    if (modemId < 0 || modemId >= MODEM_MAX) {
        return VRIL_RADIO_STATE_UNAVAILABLE;
    }
    return CurrentStateWithModemId(modemId);
}

const VrilCallbacks g_callBacks = { 16, OnRequest, CurrentStateEx, OnSupports, OnCancel, GetVersion };

bool IsWifiOnlyProduct()
{
    char carrier[PROPERTY_VALUE_MAX] = {0};
    property_get("ro.carrier", carrier, "");
    return strcmp(carrier, "wifi-only") == 0;
}

bool IsListenOnlyChannelOn()
{
    return PropertyIsTrue("vendor.zv_mc.ril.sim2_on_ril1_support", "false");
}

// Channels that modem `modem` starts: its request channels, and the
// listen-only channel on modem 0.
int32_t ChannelsOfModem(int32_t modem)
{
    int32_t channels = GetChannelNumFromProp(1);
    if (IsListenOnlyChannelOn() && modem != 0) {
        channels -= 1;
    }
    return channels;
}

void BarrierArrive(int32_t count, bool wait)
{
    StartBarrier *barrier = &g_taskStartBarrier;
    pthread_mutex_lock(&barrier->mutex);
    barrier->arrived += count;
    if (barrier->arrived >= barrier->parties) {
        pthread_cond_broadcast(&barrier->cond);
    } else if (wait) {
        while (barrier->arrived < barrier->parties) {
            pthread_cond_wait(&barrier->cond, &barrier->mutex);
        }
    }
    pthread_mutex_unlock(&barrier->mutex);
}

void *MainLoop(void *param)
{
    int32_t *modemIdBox = static_cast<int32_t *>(param);
    SetOstrelModemId(*modemIdBox);
    free(modemIdBox);
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d", __func__, modemId);

    char name[32] = {0};
    if (snprintf(name, sizeof(name), "ostrel_modem%d", modemId) < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d thread name format failed", __func__, modemId);
    }
    pthread_setname_np(pthread_self(), name);

    SetRadioState(VRIL_RADIO_STATE_UNAVAILABLE);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d set radio to unavailable befor modem power on", __func__, modemId);
    InitSimIoCache();
    InitPdpContextTbl();
    StartRilTcpNetLink();
    StartRilSimNetlink();

    if (SocModemPowerOn() == 0) {
        return nullptr;
    }
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d SocModemPowerOn failed", __func__, modemId);
    property_set("odm.ril.modem.modem_recovery", "false");
    ModemReset(1, modemId);
    exit(0);
}

void *CreateRilVedThread(void *)
{
    pthread_detach(pthread_self());
    pthread_setname_np(pthread_self(), "ostrel_start");

    pthread_t resetTid;
    int32_t ret = pthread_create(&resetTid, nullptr, ResetMonitor, nullptr);
    if (ret != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] pthread_create ResetMonitor failed %d %s", __func__, ret,
            strerror(ret));
    }

    int32_t modems = GetSupportModemNumFromProp();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] modemNum is %d", __func__, modems);

    // Only parties that will really arrive are counted: a wifi-only main
    // thread does not wait, and without a modem no listen-only channel opens.
    bool mainThreadsWait = !IsWifiOnlyProduct();
    int32_t channels = modems > 0 ? GetChannelNumFromProp(modems) : 0;
    pthread_mutex_lock(&g_taskStartBarrier.mutex);
    g_taskStartBarrier.parties = (mainThreadsWait ? modems : 0) + channels + 2;
    g_taskStartBarrier.arrived = 0;
    pthread_mutex_unlock(&g_taskStartBarrier.mutex);
    g_barrierReady.store(true, std::memory_order_release);

    for (int32_t i = 0; i < modems; i++) {
        int32_t *box = static_cast<int32_t *>(malloc(sizeof(int32_t)));
        if (box == nullptr) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "malloc modemId fail");
            // Arrive for every party that now never starts, so nobody waits for ever.
            int32_t missing = 2;
            for (int32_t m = i; m < modems; m++) {
                missing += (mainThreadsWait ? 1 : 0) + ChannelsOfModem(m);
            }
            BarrierArrive(missing, false);
            return nullptr;
        }
        *box = i;
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
        pthread_t tid;
        ret = pthread_create(&tid, &attr, MainLoop, box);
        pthread_attr_destroy(&attr);
        if (ret != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d MainLoop create error %d %s", __func__, i, ret,
                strerror(ret));
            free(box);
            BarrierArrive((mainThreadsWait ? 1 : 0) + ChannelsOfModem(i), false);
        }
    }

    if (InitReaderLoop() != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "InitReaderLoop failed");
        BarrierArrive(2, false);
        return nullptr;
    }
    if (!WaitTaskStartBarrier()) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "pthread_barrier_wait failed");
    }
    return nullptr;
}

// One AT channel of the modem and the handlers its thread gets.
struct ChannelRow {
    int32_t channel;
    OnUnsolicitedFunc onUnsolicited;
    OnRequestFunc onRequest;
    OnTimeoutFunc onTimeout;
};

const ChannelRow g_requestChannelRows[] = {
    { 0, OnUnsolicited, ProcessRequest, OnATTimeout },
    { 1, OnUnsolicitedForCall, ProcessRequest, OnATTimeout },
    { 2, OnUnsolicitedForCall, ProcessRequest, OnATTimeout },
    { 3, nullptr, ProcessRequest, OnATTimeout }, // lines no command takes are dropped
    { 4, OnUnsolicitedForCall, ProcessRequest, OnATTimeout },
    { 5, OnUnsolicitedForCall, ProcessRequest, OnATTimeout },
};
const ChannelRow g_listenOnlyChannelRow = { 6, OnUnsolicitedForSim2, nullptr, nullptr };

} // namespace

extern "C" {

const VrilCallbacks *GetCallBacksAddr(void)
{
    return &g_callBacks;
}

void SetRilEnvEx(const VrilEnv *env)
{
    g_rilEnv = env;
}

const VrilEnv *GetRilEnvEx(void)
{
    return g_rilEnv;
}

int32_t GetOstrelModemId(void)
{
    if (g_modemId < 0 || g_modemId >= MODEM_MAX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] abnormal: g_modemId invalid: %d, please check", __func__,
            g_modemId);
        abort();
    }
    return g_modemId;
}

void SetOstrelModemId(int32_t modemId)
{
    g_modemId = modemId;
}

int32_t GetChannelId(void)
{
    if (g_channelId < 0 || g_channelId >= AT_CHAN_MAX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] abnormal: g_channel invalid: %d,  please check", __func__,
            g_channelId);
        return 8;
    }
    return g_channelId;
}

void SetChannelId(int32_t channel)
{
    g_channelId = channel;
}

void LogModemText(int32_t level, const char *tag, const char *func, const char *text)
{
    ADP_LogPrint(level, tag, "[%s] m%d %s", func, GetOstrelModemId(), text);
}

int32_t GetSupportModemNumFromProp(void)
{
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get("ro.odm.config.ril.modem_number", value, "3");
    int32_t modems = atoi(value);
    if (modems < 0 || modems > MODEM_MAX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] The prop number of modem is invalid!! prop modem nums is: %d",
            __func__, modems);
        modems = MODEM_MAX;
    }
    return modems;
}

StartBarrier *GetTaskStartBarrier(void)
{
    return &g_taskStartBarrier;
}

bool WaitTaskStartBarrier(void)
{
    if (!g_barrierReady.load(std::memory_order_acquire)) {
        return false;
    }
    BarrierArrive(1, true);
    return true;
}

void ArriveTaskStartBarrier(int32_t count)
{
    if (g_barrierReady.load(std::memory_order_acquire) && count > 0) {
        BarrierArrive(count, false);
    }
}

int32_t GetScreenState(void)
{
    return g_screenState[GetOstrelModemId()].load(std::memory_order_relaxed);
}

void SetScreenStateWithModemId(int32_t state, int32_t modemId)
{
    if (modemId >= 0 && modemId < MODEM_MAX) {
        g_screenState[modemId].store(state, std::memory_order_relaxed);
    }
}

int32_t GetOffScreenFirstTime(void)
{
    return g_offScreenFirstTime[GetOstrelModemId()].load(std::memory_order_relaxed);
}

void SetOffScreenFirstTime(int32_t seconds)
{
    g_offScreenFirstTime[GetOstrelModemId()].store(seconds, std::memory_order_relaxed);
}

bool IsOstrelDebugOn(void)
{
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get("persist.sys.zorvec.debug.on", value, "1");
    return strcmp(value, "1") == 0;
}

bool IsFactoryVersion(void)
{
    int32_t mode = g_rilPhoneRunMode.load(std::memory_order_relaxed);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d current software version run_mode is %d", __func__,
        GetOstrelModemId(), mode);
    return mode == 0;
}

uint8_t GetOstrelTest(void)
{
    return g_ostrelTest.load(std::memory_order_relaxed);
}

bool IsSupportAbortManualSearch(void)
{
    return PropertyIsTrue("const.vendor.ril.network.vexa.abort_manual_search", "false");
}

void InitVexaNvmServer(void)
{
    property_set("odm.ril.modem.ostrel_nvm_server", "true");
}

void InitRilPhoneRunMode(void)
{
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get("ro.runmode", value, "normal");
    g_rilPhoneRunMode.store(strcmp(value, "factory") == 0 ? 0 : 1, std::memory_order_relaxed);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] current software version mode is %s", __func__, value);
}

void InitOstrelTestProp(void)
{
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get("ro.odm.ril.vexa.test", value, "false");
    g_ostrelTest.store(strcmp(value, "true") == 0 ? 1 : 0, std::memory_order_relaxed);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] ro.odm.ril.vexa.test: %s", __func__, value);
}

int32_t InitCmdLoop(void)
{
    char paths[AT_CHAN_MAX][AT_DEVICE_PATH_LEN] = {};
    FillAtChannelValue(paths);
    int32_t requestChannels = IsSupportSixAtChan() ? 6 : 4;
    for (int32_t i = 0; i < requestChannels; i++) {
        const ChannelRow &row = g_requestChannelRows[i];
        int32_t ret = AsyncCmdInit(row.channel, paths[row.channel], row.onUnsolicited, row.onRequest, row.onTimeout);
        if (ret < 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AsyncCmdInit channel%d failed", row.channel);
            return ret;
        }
    }
    if (GetOstrelModemId() == 0 && IsListenOnlyChannelOn()) {
        const ChannelRow &row = g_listenOnlyChannelRow;
        int32_t ret = AsyncCmdInit(row.channel, paths[row.channel], row.onUnsolicited, row.onRequest, row.onTimeout);
        if (ret < 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AsyncCmdInit channel%d failed", row.channel);
            return ret;
        }
    }
    return 0;
}

int32_t SocModemPowerOn(void)
{
    // Released on every way out.
    struct WakeLockHold {
        WakeLockHold() { acquire_wake_lock(1, MODEM_POWER_WAKELOCK); }
        ~WakeLockHold() { release_wake_lock(MODEM_POWER_WAKELOCK); }
    } hold;
    int32_t modemId = GetOstrelModemId();

    SetNeedInitAtCardReady();
    SetClosedFlag(0);
    BroadcastStateCond();
    SetPcieWakelockTimer();
    if (InitCmdLoop() < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "InitCmdLoop failed");
        return -1;
    }

    char carrier[PROPERTY_VALUE_MAX] = {0};
    property_get("ro.carrier", carrier, "");
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d ro.carrier: %s", __func__, modemId, carrier);
    if (strcmp(carrier, "wifi-only") != 0 && !WaitTaskStartBarrier()) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "mainloop pthread_barrier_wait failed %d %s", errno, strerror(errno));
        return -1;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d success", __func__, modemId);
    RequestAsyncTimedCallback(ModemAtInit, nullptr, nullptr, 0);
    return 0;
}

void CompleteRequestWithModemId(void *token, int32_t error, const void *response, size_t responseLen, int32_t modemId)
{
    g_rilEnv->CompleteRequest(token, error, response, responseLen, modemId);
}

void CompleteRequest(void *token, int32_t error, const void *response, size_t responseLen)
{
    CompleteRequestWithModemId(token, error, response, responseLen, GetOstrelModemId());
}

void ReportUnsolicitedWithModemId(int32_t unsolId, const void *data, size_t dataLen, int32_t modemId)
{
    g_rilEnv->ReportUnsolicited(unsolId, data, dataLen, modemId);
}

void ReportUnsolicited(int32_t unsolId, const void *data, size_t dataLen)
{
    ReportUnsolicitedWithModemId(unsolId, data, dataLen, GetOstrelModemId());
}

void ReportZqdEvent(const void *record, size_t size)
{
    ReportUnsolicited(VRIL_UNSOL_EXT_RIL_ZQD_IND, record, size);
}

__attribute__((visibility("default"))) const VrilCallbacks *RilInitVed(const VrilEnv *env)
{
    SetRilEnvEx(env);

    InitSigPropertyValues();
    ImsFeatureValues();
    InitFastDormancyParam();
    InitVexaNvmServer();
    InitDisableGwPsAttachFlag();
    InitOstrelRilDataModule();
    InitOstrelTestProp();
    InitSupportSixAtChannelFlag();
    InitStatisticsAtCmdFeature();
    InitZvDualLteCap();
    InitVsimStatus();
    InitBase64Decode();
    InitCdmaDormancyParam();
    SetVexaAllModeSupport(GetDovetelMode() == 7);
    char cdma[PROPERTY_VALUE_MAX] = {0};
    property_get("const.vendor.ril.network.vexa.vexa_cdma_supported", cdma, "true");
    SetCdmaSupportedFlag(strcmp(cdma, "true") == 0);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] vexa_cdma_supported: %s, IsCdmaSupported: %d", __func__, cdma,
        IsCdmaSupported());
    SetVexaCdmaRecoveryFlag(PropertyIsTrue("ro.odm.ril.cdma_recovery", "false"));
    InitCustProperty();
    InitSpecialSimPropery();
    InitEsimEnableFromProp();
    InitPcieWakeLockDefaultTime();
    InitNrProperty();
    InitLendcProperty();
    InitRilDirectRetryProperty();
    InitRilPduSendTimes();
    InitRilC5GREGPorperty();
    InitRilPhoneRunMode();
    InitSCDDAndUplinkLayersProperty();

    pthread_t tid;
    int32_t ret = pthread_create(&tid, nullptr, CreateRilVedThread, nullptr);
    if (ret != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] CreateRilVedThread create error %d %s", __func__, ret,
            strerror(ret));
        return nullptr;
    }
    return GetCallBacksAddr();
}

} // extern "C"

void ReportZqdRecord(int32_t kind, std::span<const int32_t> words, size_t recordWords)
{
    if (recordWords == 0) {
        return;
    }
    std::vector<int32_t> record(recordWords, 0);
    record[0] = kind;
    size_t n = std::min(words.size(), recordWords - 1);
    std::copy_n(words.begin(), n, record.begin() + 1);
    ReportZqdEvent(record.data(), record.size() * sizeof(int32_t));
}

void ReportZqdCountedRecord(int32_t kind, std::span<const int32_t> words)
{
    std::array<int32_t, ZQD_EVENT_WORDS - 1> body {};
    body[0] = static_cast<int32_t>(words.size());
    size_t n = std::min(words.size(), body.size() - 1);
    std::copy_n(words.begin(), n, body.begin() + 1);
    ReportZqdRecord(kind, body);
}
