// The radio state of each modem with the work a change to radio on or to SIM
// ready starts, the gate over the host's modem-state record, the modem-switch
// sub-states and the DSDS decision with its CS-only configuration.
#include <cstring>
#include <array>
#include <atomic>
#include <mutex>
#include <string>

#include "at_channel.h"
#include "at_validator.h"
#include "cloud_services.h"
#include "data_services.h"
#include "modem_control.h"
#include "modem_init.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "sim_services.h"
#include "system_config.h"
#include "vril_unsol_ids.h"

namespace {

std::array<std::atomic<int32_t>, MODEM_MAX> g_radioState { VRIL_RADIO_STATE_UNAVAILABLE,
    VRIL_RADIO_STATE_UNAVAILABLE, VRIL_RADIO_STATE_UNAVAILABLE };
std::array<std::mutex, MODEM_MAX> g_radioStateMutex;
std::array<std::atomic<int32_t>, MODEM_MAX> g_simReady {};

bool PropertyEquals(const char *key, const char *defaultValue, const char *expected)
{
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get(key, value, defaultValue);
    return strcmp(value, expected) == 0;
}

constexpr size_t ACQ_ORDER_MAX_LEN = SYSCFG_ACQORDER_SIZE - 1;

std::string SysCfgExWithOrder(const char *order, int32_t srvDomain)
{
    return FormatSysCfgEx({ .order = order, .srvDomain = srvDomain });
}

// The command that keeps the acquisition order and drops the PS domain.
// A: the order is "00" (automatic) or "030201"; B: the order holds LTE
// ("04") on a modem without all-mode support.
std::string ChooseCsOnlyCommand(int32_t modemId, const char *order, bool lteOnModem1)
{
    bool orderA = strcmp(order, "00") == 0 || strcmp(order, "030201") == 0;
    bool orderB = strstr(order, "04") != nullptr && !GetVexaAllModeSupport();
    if (modemId == 1 && lteOnModem1) {
        if (orderA) {
            return SysCfgExWithOrder("030201", 2);
        }
        return orderB ? SysCfgExWithOrder("04", 4) : SysCfgExWithOrder(order, 2);
    }
    if (orderA || strcmp(order, "08030201") == 0) {
        return SysCfgExWithOrder("0201", 0);
    }
    return orderB ? SysCfgExWithOrder("04", 4) : SysCfgExWithOrder(order, 0);
}

void SendIgnoringResult(const char *command)
{
    (void)SendAtCommand(command, nullptr);
}

} // namespace

extern "C" {

VrilRadioState CurrentStateWithModemId(int32_t modemId)
{
    return static_cast<VrilRadioState>(g_radioState[modemId].load(std::memory_order_relaxed));
}

namespace {

// Sets the state of the calling thread's modem; with `only` set, only while
// the state is still *only, decided under the same lock as the change.
bool ChangeRadioState(VrilRadioState newState, const VrilRadioState *only)
{
    int32_t modemId = GetOstrelModemId();
    int32_t oldState;
    {
        std::lock_guard<std::mutex> guard(g_radioStateMutex[modemId]);
        oldState = g_radioState[modemId].load(std::memory_order_relaxed);
        if (only != nullptr && oldState != *only) {
            return false;
        }
        if (oldState != newState) {
            g_radioState[modemId].store(newState, std::memory_order_relaxed);
        }
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d newState: %d, oldState: %d", "SetRadioState", modemId,
            newState, oldState);
    }
    if (oldState == newState) {
        return true;
    }
    if (newState == VRIL_RADIO_STATE_OFF || newState == VRIL_RADIO_STATE_UNAVAILABLE) {
        SetRssiProp(-1);
    }
    ReportUnsolicited(VRIL_UNSOL_RESPONSE_RADIO_STATE_CHANGED, nullptr, 0);
    // The follow-ups talk to the modem, so they never run on the thread that
    // changed the state (it may be the reader): channel 0 runs them in order.
    if (newState == VRIL_RADIO_STATE_ON_SIM_NOT_READY) {
        SetRssiProp(-1);
        RequestAsyncTimedCallback(OnRadioPowerOn, nullptr, nullptr, 0);
    } else if (newState == VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT) {
        SetRssiProp(-1);
        SetAppType(0);
    } else if (newState == VRIL_RADIO_STATE_SIM_READY) {
        RequestAsyncTimedCallback(OnSimReady, nullptr, nullptr, 0);
    }
    return true;
}

} // namespace

void SetRadioState(VrilRadioState newState)
{
    (void)ChangeRadioState(newState, nullptr);
}

bool SetRadioStateIf(VrilRadioState expected, VrilRadioState newState)
{
    return ChangeRadioState(newState, &expected);
}

void OnRadioPowerOn(void *)
{
    int32_t modemId = GetOstrelModemId();
    PollSimState(nullptr);
    if (GetVexaAllModeSupport() || !IsModemInDsds()) {
        return;
    }
    int32_t psAllow = GetPsAllowWithModemId(modemId);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d ps_allow: %d", "InitModemDsdsCfg", modemId, psAllow);
    if (psAllow != 1) {
        ConfigModemDsds();
    }
}

void OnSimReady(void *)
{
    int32_t modemId = GetOstrelModemId();
    SendIgnoringResult("AT+CNMI=1,2,2,1,1");
    SendIgnoringResult("AT^CCSASM=1");
    SendIgnoringResult("AT^CSASM=1");
    SendIgnoringResult(GetSigSmoothAlgConfig() == 0 ? "AT^CERSSI=3" : "AT^CERSSI=1");
    SendIgnoringResult("AT^EMRSSICFG=2,5");

    SetTrySetFastdormCnt(0);
    if (GetFastDormancyMode() != 0) {
        SetFastDormancyConfig();
        RequestAsyncTimedCallback(TrySetFastDorm, nullptr, GetTimeValSetFdAddr(), 0);
    }
    if (GetCdmaDormancyScreen() == 0 && GetCdmaDormancyMode() != 0) {
        InitCdmaDormancy(2);
        RequestAsyncTimedCallback(TrySetCdmaDormancy, nullptr, GetTimeValSetFdAddr(), 0);
    }

    int32_t screenState = GetScreenState();
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d g_screenState: %d", __func__, modemId, screenState);
    if (AtSendCurc(1) < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtSendCurc failed", __func__, modemId);
    }
    if (screenState == 0 && SetScreenConfig(0) < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d SetScreenConfig failed", __func__, modemId);
    }
    ReconfigLteBand();

    GetSimAppsSessionId();
    SetAppType(GetUiccType());
    RefreshNumRetries();
    g_simReady[modemId].store(1, std::memory_order_relaxed);
    SendBlackCellAccordingToStoredMcc();
}

void ConfigModemDsds(void)
{
    int32_t modemId = GetOstrelModemId();
    bool lteOnModem1 = PropertyEquals("persist.odm.ril.support_lte_modem1", "false", "true");
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d this is not data sub, set cs only", __func__, modemId);

    AtResponsePtr answer;
    SysCfgExAnswer parsed;
    int32_t ret = QuerySysCfgEx(answer, parsed);
    if (ret != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, modemId, ret);
        return;
    }
    if (!parsed.Has(SYSCFGEX_ORDER)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "get acqorder error");
        return;
    }
    const char *order = parsed.Order();
    // The order (pairs of digits) is written back into the command: an
    // empty or foreign one would configure the modem with garbage.
    if (!IsValidAtField(order, AtField::DIGITS, ACQ_ORDER_MAX_LEN)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "get acqorder error");
        return;
    }
    std::string command = ChooseCsOnlyCommand(modemId, order, lteOnModem1);
    SendIgnoringResult(command.c_str());
}

int32_t IsRadioStateSimReady(void)
{
    return CurrentStateWithModemId(GetOstrelModemId()) == VRIL_RADIO_STATE_SIM_READY ? 1 : 0;
}

int32_t GetSimReady(void)
{
    return g_simReady[GetOstrelModemId()].load(std::memory_order_relaxed);
}

int32_t JudgeModemState(void *token, int32_t modemId)
{
    HostRecordLock lock(VRIL_STATE_TYPE_MODEM_STATE);
    const int32_t *record = static_cast<const int32_t *>(lock.Get());
    if (record == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d get modem state fail", __func__, modemId);
    } else if (record[0] == 2) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d ril prepare to reset, ignore all request", __func__, modemId);
    } else if (record[0] == 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d ostrel-ril resetting, ignore all request", __func__, modemId);
    } else {
        return 0;
    }
    GetRilEnvEx()->CompleteRequest(token, VRIL_E_RADIO_NOT_AVAILABLE, nullptr, 0, modemId);
    return -1;
}

int32_t GetSubState(int32_t index)
{
    if (index < 0 || index >= MODEM_MAX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d input para invalid", __func__, index);
        return 1;
    }
    HostRecordLock lock(VRIL_STATE_TYPE_MODEM_SWITCH);
    const int32_t *record = static_cast<const int32_t *>(lock.Get());
    if (record == nullptr || record[0] == -1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d GetState VRIL_STATE_TYPE_MODEM_SWITCH failed", __func__, index);
        return 1;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d subState[%d, %d, %d]", __func__, index, record[0], record[1],
        record[2]);
    return record[index];
}

void SetSubState(int32_t index, int32_t value)
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d subState: %d", __func__, index, value);
    if (index < 0 || index >= MODEM_MAX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d input para invalid", __func__, index);
        return;
    }
    HostRecordLock lock(VRIL_STATE_TYPE_MODEM_SWITCH);
    int32_t *record = static_cast<int32_t *>(lock.Get());
    if (record == nullptr || record[0] == -1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d RIL_GetState VRIL_STATE_TYPE_MODEM_SWITCH faild", __func__,
            index);
        return;
    }
    if (record[index] == value) {
        return;
    }
    record[index] = value;
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d subState[%d, %d, %d]", __func__, index, record[0], record[1],
        record[2]);
    GetRilEnvEx()->StoreState(VRIL_STATE_TYPE_MODEM_SWITCH, record);
}

bool IsModemInDsds(void)
{
    char singlePs[PROPERTY_VALUE_MAX] = {0};
    property_get("ro.odm.config.ril.single_ps", singlePs, "undefined");
    if (strcmp(singlePs, "true") == 0) {
        return true;
    }
    if (strcmp(singlePs, "false") == 0) {
        return false;
    }
    if (PropertyEquals("persist.odm.ril.dsds.enabled", "false", "false")) {
        return false;
    }
    if (PropertyEquals("ro.odm.config.ril.zv_dsda", "false", "true")) {
        return false;
    }
    return !PropertyEquals("persist.odm.ril.tsta.enabled", "false", "true");
}

} // extern "C"
