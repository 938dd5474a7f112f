// Radio power for the host: radio on and off with their CFUN commands, the
// shutdown path that takes the modem down for good, the small CFUN requests,
// the power-off mode and the quick radio-on once the card is known.
#include <pthread.h>
#include <unistd.h>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "at_channel.h"
#include "at_tok.h"
#include "cdma_side.h"
#include "cloud_services.h"
#include "data_services.h"
#include "ext_services.h"
#include "modem_control.h"
#include "modem_init.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "sim_services.h"
#include "vril_request_ids.h"

namespace {

constexpr const char *MODEM_POWER_WAKELOCK = "RIL-OSTREL-MODEM-POWER_WAKELOCK";
constexpr int32_t WAKE_LOCK_PARTIAL = 1;
constexpr int32_t CFUN_OFF = 0;
constexpr int32_t CFUN_OFF_KEEP_SIM = 13; // the function level of power-off mode 1
constexpr int32_t RADIO_CHANNEL = 1;
constexpr useconds_t DELAY_ATTACH_GAP_US = 50 * 1000;

std::array<std::atomic<int32_t>, MODEM_MAX> g_powerOffMode {};
std::array<std::atomic<uint8_t>, MODEM_MAX> g_isFirstPowerOn { 1, 1, 1 };

// The airplane-mode parameter of the modem's SIM slot; empty when the modem
// serves no slot or the name cannot be built.
struct AirModeKey {
    char name[PROPERTY_VALUE_MAX] = {0};
    bool Valid() const { return name[0] != '\0'; }
};

AirModeKey BuildAirModeKey(int32_t modemId, const char *failLog)
{
    AirModeKey key;
    int32_t slot = GetSimSlotByModemId(modemId);
    if (slot == -1) {
        return key;
    }
    int n = snprintf(key.name, sizeof(key.name), "persist.ril.airmode_sim%d", slot);
    if (n < 0 || n >= static_cast<int>(sizeof(key.name))) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "%s", failLog);
        key.name[0] = '\0';
    }
    return key;
}

void SetAirMode(const AirModeKey &key, const char *value)
{
    if (key.Valid()) {
        property_set(key.name, value);
    }
}

// Reads the request's int32; false (and logged) when the host sent less.
bool ReadIntPayload(const void *data, size_t dataLen, int32_t &value)
{
    if (data == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param p_data is NULL");
        return false;
    }
    if (dataLen < sizeof(int32_t)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param p_data is too short: %zu", dataLen);
        return false;
    }
    memcpy(&value, data, sizeof(value));
    return true;
}

// Radio off sends function 0, or 13 when the host asked for power-off mode 1.
int32_t SendRadioOffCfun(const char *func, int32_t modemId)
{
    char command[32] = {0};
    int32_t fun = g_powerOffMode[modemId].load(std::memory_order_relaxed) == 1 ? CFUN_OFF_KEEP_SIM : CFUN_OFF;
    (void)snprintf(command, sizeof(command), "AT+CFUN=%d", fun);
    return SendAtCommandExpectOk(func, command);
}

// The build's two-digit software version number for the IMEISV. This build
// has no source for it, so the IMEISV is left as the modem has it.
int32_t GetBuildId(char *, size_t)
{
    return -1;
}

void SendImeiSvIfConfigured()
{
    char value[PROPERTY_VALUE_MAX] = {0};
    if (property_get("ro.odm.ril.zv.imeisv_build_id", value, "false") < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "get ImeiSv from build ID error");
        return;
    }
    if (strcmp(value, "true") != 0) {
        return;
    }
    char svn[8] = {0};
    if (GetBuildId(svn, sizeof(svn)) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "get ImeiSv from build ID error");
        return;
    }
    char command[32] = {0};
    (void)snprintf(command, sizeof(command), "AT^PHYNUM=SVN,%s", svn);
    (void)SendAtCommandExpectOk("ProcessRadioPowerOfTrue", command); // a failure is only logged
}

// The first radio-on of a product with delayed attach detaches PS once, with
// one retry when the modem does not take the first command.
void DelayAttachOnFirstPowerOn(int32_t modemId)
{
    char enabled[PROPERTY_VALUE_MAX] = {0};
    property_get("const.vendor.ril.data.config.delay_attach_enabled", enabled, "false");
    uint8_t first = g_isFirstPowerOn[modemId].load(std::memory_order_relaxed);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d radio_power prop_enable = %s, g_isFirstPowerOn[%d] = %d", __func__,
        modemId, enabled, modemId, first);
    if (strcmp(enabled, "true") != 0 || first == 0) {
        return;
    }
    usleep(DELAY_ATTACH_GAP_US);
    AtResponse *answer = nullptr;
    int32_t ret = SendAtCommand("AT^CGCATT=0,3", &answer);
    AtResponsePtr guard(answer);
    if (answer != nullptr && answer->finalResponse != nullptr && strcmp(answer->finalResponse, "OK") != 0) {
        usleep(DELAY_ATTACH_GAP_US);
        AtResponse *retry = nullptr;
        ret = SendAtCommand("AT^CGCATT=0,3", &retry);
        guard.reset(retry);
    }
    bool ok = ret == 0 && guard != nullptr && guard->success != 0;
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d delay attach detach %s, ret: %d", __func__, modemId,
        ok ? "success" : "fail", ret);
    g_isFirstPowerOn[modemId].store(0, std::memory_order_relaxed);
}

// The shutdown path: the modem goes down with function 8 and its command
// threads end; a worker cuts its power after the configured delay.
void SocModemPowerOff(void *token)
{
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d", "SocModemPowerOff", modemId);
    acquire_wake_lock(WAKE_LOCK_PARTIAL, MODEM_POWER_WAKELOCK);

    // Armed before the worker starts, so that even a worker without delay sees it.
    SetModemPowerCutPending(modemId, 1);
    int32_t *arg = static_cast<int32_t *>(malloc(sizeof(int32_t)));
    if (arg == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] malloc modemId fail", "SocModemPowerOff");
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d handle modem ERROR, not set switch_32k", "SocModemPowerOff",
            modemId);
        SetModemPowerCutPending(modemId, 0);
        release_wake_lock(MODEM_POWER_WAKELOCK);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    *arg = modemId;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t tid {};
    int32_t ret = pthread_create(&tid, &attr, CutModemPower, arg);
    pthread_attr_destroy(&attr);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d thread pid is %ld, ret is %d %s", "SocModemPowerOff", modemId,
        ret == 0 ? static_cast<long>(tid) : 0L, ret, strerror(ret));
    if (ret != 0) {
        free(arg); // the worker never started; the shutdown goes on without the cut
    }

    SetModemShutdownFlag(1);
    (void)SendAtCommand("AT+CFUN=8", nullptr);
    AsyncCmdDeinit();
    {
        PdpMutexGuard lock(modemId);
        ResetAllPdpContext();
    }
    SetClosedFlag(1);
    release_wake_lock(MODEM_POWER_WAKELOCK);
    SetRadioState(VRIL_RADIO_STATE_OFF);
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

void ProcessRadioPowerOfFalse(void *token, const AirModeKey &airMode)
{
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d enter", "ProcessRadioPowerOfFalse", modemId);
    char shutdown[PROPERTY_VALUE_MAX] = {0};
    property_get("sys.shutdown.requested", shutdown, "");
    if (shutdown[0] != '\0') {
        SocModemPowerOff(token);
        return;
    }
    SetAirMode(airMode, "true");
    SetRegisteredFlg(0);
    if (SendRadioOffCfun("ProcessRadioPowerOfFalse", modemId) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d handle modem ERROR, not set switch_32k",
            "ProcessRadioPowerOfFalse", modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    FusionSysSetClockSwitch(0);
    SetRficSwitch(0);
    SetRadioState(VRIL_RADIO_STATE_OFF);
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

void ProcessRadioPowerOfTrue(void *token, const AirModeKey &airMode)
{
    int32_t modemId = GetOstrelModemId();
    SendImeiSvIfConfigured();
    RestoreRoamingBand();
    int32_t subState = GetSubState(modemId);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d sub_state : %d", __func__, modemId, subState);
    if (IsFactoryVersion()) {
        CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d enter", "ProcessRadioPowerOfTrue", modemId);
    // With sub-state 0 the subscription is detached: the modem keeps its
    // function level and only the radio state moves on.
    if (subState != 0) {
        ProcessNwDeploymentPowerOn();
        UpdateSatelliteCfg(1);
        // A radio the modem did not turn on is not reported as on.
        if (SendAtCommandExpectOk("ProcessRadioPowerOfTrue", "AT+CFUN=1") != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d radio on refused, radio state stays %d",
                "ProcessRadioPowerOfTrue", modemId, CurrentStateWithModemId(modemId));
            CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
            return;
        }
        FusionSysSetClockSwitch(1);
        SetRficSwitch(1);
    }
    SetAirMode(airMode, "false");
    DelayAttachOnFirstPowerOn(modemId);
    SetRadioState(VRIL_RADIO_STATE_ON_SIM_NOT_READY);
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

} // namespace

extern "C" {

void RequestRadioPower(const void *data, size_t dataLen, void *token)
{
    int32_t on = 0;
    if (!ReadIntPayload(data, dataLen, on)) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    int32_t modemId = GetOstrelModemId();
    AirModeKey airMode = BuildAirModeKey(modemId, "sprint fail");
    VrilRadioState state = CurrentStateWithModemId(modemId);
    if (on == 0) {
        if (state == VRIL_RADIO_STATE_UNAVAILABLE) {
            CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
            return;
        }
        ProcessRadioPowerOfFalse(token, airMode);
        return;
    }
    if (on < 0 || state != VRIL_RADIO_STATE_OFF) {
        CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
        return;
    }
    ProcessRadioPowerOfTrue(token, airMode);
}

void RequestSetRadioCfunState(const void *data, size_t dataLen, void *token)
{
    int32_t value = 0;
    if (!ReadIntPayload(data, dataLen, value)) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    int32_t modemId = GetOstrelModemId();
    if (CurrentStateWithModemId(modemId) == VRIL_RADIO_STATE_UNAVAILABLE) {
        CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
        return;
    }
    int32_t error = VRIL_E_SUCCESS;
    if (value == 1) {
        if (!IsFactoryVersion() && SendAtCommandExpectOk(__func__, "AT+CFUN=1") != 0) {
            error = VRIL_E_GENERIC_FAILURE;
        }
    } else if (value == 0) {
        SetRegisteredFlg(0);
        if (SendRadioOffCfun(__func__, modemId) != 0) {
            error = VRIL_E_GENERIC_FAILURE;
        } else {
            SetRssiProp(-1);
        }
    }
    CompleteRequest(token, error, nullptr, 0);
}

void RequestGetCfunState(const void *, size_t, void *token)
{
    int32_t modemId = GetOstrelModemId();
    AtResponse *answer = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT+CFUN?", "+CFUN:", &answer);
    AtResponsePtr guard(answer);
    uint8_t cfun = 0;
    bool ok = false;
    if (ret != 0 || answer == nullptr || answer->success == 0 || answer->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, cmd return errno: %d", __func__, modemId, ret);
    } else {
        // +CFUN: <fun>   only 0 (off) and 1 (on) are answered
        char *cursor = answer->intermediates->line;
        if (AtTokStart(&cursor) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokStart(&line) error");
        } else if (AtTokNextBool(&cursor, &cfun) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextBool(&line, &response) failed");
        } else {
            ok = true;
        }
    }
    if (!ok) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, error", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    int32_t response = cfun;
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d, cfunState = %d", __func__, modemId, response);
    CompleteRequest(token, VRIL_E_SUCCESS, &response, sizeof(response));
}

void RequestSetPowerOffMode(const void *data, size_t dataLen, void *token)
{
    int32_t mode = 0;
    if (!ReadIntPayload(data, dataLen, mode)) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (static_cast<uint32_t>(mode) >= 2) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] invalid powerOffMode: %d", __func__, mode);
        CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
        return;
    }
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] current powerOffMode: %d, dest powerOffMode: %d", __func__,
        g_powerOffMode[modemId].load(std::memory_order_relaxed), mode);
    g_powerOffMode[modemId].store(mode, std::memory_order_relaxed);
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

void CheckQuickRadioPower(void)
{
    int32_t modemId = GetOstrelModemId();
    if (IsClInterworkModeWithModemId(modemId) || GetDovetelMode() == DOVETEL_LGU_PLUS_MODE || IsFactoryVersion() ||
        IsVsimActive() || modemId == 1 || modemId == 2) {
        return;
    }
    AirModeKey airMode = BuildAirModeKey(modemId, "snprintf_s fail.");
    char value[PROPERTY_VALUE_MAX] = {0};
    if (airMode.Valid()) {
        property_get(airMode.name, value, "false");
    }
    // The host turned the radio off: it stays off until the host turns it on.
    if (strcmp(value, "true") == 0) {
        FusionSysSetClockSwitch(0);
        return;
    }
    if (CurrentStateWithModemId(modemId) != VRIL_RADIO_STATE_OFF || IsIccidChanged() != 0) {
        return;
    }
    ProcessNwDeploymentPowerOn();
    int32_t on = 1;
    AsyncCmdPush((modemId << 4) | RADIO_CHANNEL, VRIL_REQUEST_RADIO_POWER, &on, sizeof(on), nullptr);
}

} // extern "C"
