// The radio state of each modem, the gate over the host's modem-state record,
// the modem-switch sub-states and the DSDS decision.
#include <cstring>
#include <array>
#include <atomic>
#include <mutex>

#include "modem_control.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"
#include "vril_unsol_ids.h"

namespace {

std::array<std::atomic<int32_t>, MODEM_MAX> g_radioState { VRIL_RADIO_STATE_UNAVAILABLE,
    VRIL_RADIO_STATE_UNAVAILABLE, VRIL_RADIO_STATE_UNAVAILABLE };
std::array<std::mutex, MODEM_MAX> g_radioStateMutex;
std::array<std::atomic<int32_t>, MODEM_MAX> g_simReady {};

// Every access to a host record is bracketed by its lock, also on failure paths.
class HostRecordLock {
public:
    explicit HostRecordLock(int32_t type) : type_(type) { GetRilEnvEx()->LockState(type_); }
    ~HostRecordLock() { GetRilEnvEx()->UnlockState(type_); }
    HostRecordLock(const HostRecordLock &) = delete;
    HostRecordLock &operator=(const HostRecordLock &) = delete;
    void *Get() const { return GetRilEnvEx()->GetState(type_); }

private:
    int32_t type_;
};

bool PropertyEquals(const char *key, const char *defaultValue, const char *expected)
{
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get(key, value, defaultValue);
    return strcmp(value, expected) == 0;
}

} // namespace

extern "C" {

VrilRadioState CurrentStateWithModemId(int32_t modemId)
{
    return static_cast<VrilRadioState>(g_radioState[modemId].load(std::memory_order_relaxed));
}

void SetRadioState(VrilRadioState newState)
{
    int32_t modemId = GetOstrelModemId();
    int32_t oldState;
    {
        std::lock_guard<std::mutex> guard(g_radioStateMutex[modemId]);
        oldState = g_radioState[modemId].load(std::memory_order_relaxed);
        if (oldState != newState) {
            g_radioState[modemId].store(newState, std::memory_order_relaxed);
        }
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d newState: %d, oldState: %d", __func__, modemId, newState,
            oldState);
    }
    if (oldState == newState) {
        return;
    }
    if (newState == VRIL_RADIO_STATE_OFF || newState == VRIL_RADIO_STATE_UNAVAILABLE) {
        SetRssiProp(-1);
    }
    ReportUnsolicited(VRIL_UNSOL_RESPONSE_RADIO_STATE_CHANGED, nullptr, 0);
    if (newState == VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT) {
        SetRssiProp(-1);
        SetAppType(0);
    } else if (newState == VRIL_RADIO_STATE_ON_SIM_NOT_READY) {
        SetRssiProp(-1);
    }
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
