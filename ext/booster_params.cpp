// Configuration values that the booster pushes per modem in place of a
// system parameter (event 15), and their lookup.
#include <array>
#include <cstring>
#include <mutex>

#include "booster_adapt.h"
#include "booster_event_util.h"
#include "booster_events.h"
#include "ril_core.h"
#include "ril_platform.h"

using booster_event::LogPlain;
using booster_wire::ReadI32Le;

namespace {

struct PropertyMsgEntry {
    const char *propertyStr;
    int32_t paramId;
    size_t valueSize; // bytes of the value buffer, terminator included
};

constexpr int32_t PARAM_ID_SA_WEAK_SIGNAL_THRESHOLD = 7;

// Row n holds paramId n; row 0 is empty.
constexpr PropertyMsgEntry g_propertyMsgArray[] = {
    { nullptr, 0, 0 },
    { "ro.odm.ril.temperature_control_level", 1, 24 },
    { "ro.odm.ril.temperature_control_pa_level", 2, 24 },
    { "const.vendor.ril.power.zqd.statistics_at_command", 3, 2 },
    { "const.vendor.ril.data.cure.cur_primary_dns", 4, 16 },
    { "const.vendor.ril.data.cure.cur_secondary_dns", 5, 16 },
    { "ro.odm.ril.signal_smooth_alg_config", 6, 2 },
    { "vendor.zv_mc.ril.sa_weaksignal_threshold", PARAM_ID_SA_WEAK_SIGNAL_THRESHOLD, 24 },
};
constexpr size_t PROPERTY_ROWS = std::size(g_propertyMsgArray);
constexpr size_t MAX_VALUE_SIZE = 24;

// A modem's pushed values; an empty value means no override. The event
// rewrites a value while any thread may read it, so both sides hold the
// modem's mutex: a reader gets the old value or the new one, never a mix.
struct ModemOverrides {
    std::mutex mutex;
    char values[PROPERTY_ROWS][MAX_VALUE_SIZE] = {};
    uint8_t saWeakSignalThresholdFlag = 0;
};

std::array<ModemOverrides, MODEM_MAX> g_overrides;

constexpr size_t PROTOCOL_CONFIG_HEADER = 8; // paramNum, totalLen
constexpr size_t PROTOCOL_ENTRY_HEADER = 8;  // paramId, paramLen

// Stores one pushed value; false when it does not fit its buffer (the walk ends then).
bool StoreOverride(int32_t modemId, int32_t paramId, const uint8_t *value, uint32_t len)
{
    const PropertyMsgEntry &row = g_propertyMsgArray[paramId];
    ModemOverrides &modem = g_overrides[modemId];
    std::lock_guard<std::mutex> lock(modem.mutex);
    char *buffer = modem.values[paramId];
    memset(buffer, 0, row.valueSize);
    if (len >= row.valueSize) {
        LogPlain(ADP_LOG_ERROR, "HandleProtocolConfig", "memcpy_s error!");
        return false;
    }
    memcpy(buffer, value, len);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL,
        "[%s] m%d: get config from booster: g_propertyMsgArray[%d].propertyStr = %s", "HandleProtocolConfig",
        modemId, paramId, buffer);
    if (paramId == PARAM_ID_SA_WEAK_SIGNAL_THRESHOLD) {
        modem.saWeakSignalThresholdFlag = 1;
    }
    return true;
}

} // namespace

extern "C" {

// <int32 paramNum><int32 totalLen> then paramNum of <int32 paramId><uint32 paramLen><paramLen bytes>
void HandleProtocolConfig(const uint8_t *data, uint16_t dataLen)
{
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d get config from booster, dataLen = %d", __func__, modemId,
        dataLen);
    if (data == nullptr) {
        LogPlain(ADP_LOG_ERROR, __func__, "data is NULL");
        return;
    }
    if (dataLen < PROTOCOL_CONFIG_HEADER) {
        LogPlain(ADP_LOG_ERROR, __func__, "dataLen error");
        return;
    }
    int32_t paramNum = ReadI32Le(data);
    int32_t totalLen = ReadI32Le(data + 4);
    if (totalLen > static_cast<int32_t>(dataLen)) {
        LogPlain(ADP_LOG_ERROR, __func__, "dataLen error");
        return;
    }
    size_t offset = PROTOCOL_CONFIG_HEADER;
    for (int32_t i = 0; i < paramNum; ++i) {
        if (dataLen - offset < PROTOCOL_ENTRY_HEADER) {
            LogPlain(ADP_LOG_ERROR, __func__, "dataLen error");
            return;
        }
        int32_t paramId = ReadI32Le(data + offset);
        uint32_t paramLen = static_cast<uint32_t>(ReadI32Le(data + offset + 4));
        offset += PROTOCOL_ENTRY_HEADER;
        if (paramLen > dataLen - offset) {
            LogPlain(ADP_LOG_ERROR, __func__, "paramLen error");
            return;
        }
        if (paramId >= 1 && paramId < static_cast<int32_t>(PROPERTY_ROWS) &&
            !StoreOverride(modemId, paramId, data + offset, paramLen)) {
            return;
        }
        offset += paramLen;
    }
}

void GetParamValueByName(const char *name, char *value, const char *defaultValue, int32_t valueSize)
{
    // The caller's buffer must be the parameter size and come in empty.
    if (name == nullptr || value == nullptr || valueSize != BOOSTER_PARAM_VALUE_SIZE || value[0] != '\0') {
        LogPlain(ADP_LOG_ERROR, __func__, "invalid dataLen");
        return;
    }
    int32_t modemId = GetOstrelModemId();
    bool found = false;
    for (size_t i = 1; i < PROPERTY_ROWS && !found; ++i) {
        if (strcmp(g_propertyMsgArray[i].propertyStr, name) != 0) {
            continue;
        }
        ModemOverrides &modem = g_overrides[modemId];
        std::lock_guard<std::mutex> lock(modem.mutex);
        if (modem.values[i][0] != '\0') {
            memcpy(value, modem.values[i], MAX_VALUE_SIZE);
            found = true;
        }
        break;
    }
    if (!found) {
        property_get(name, value, defaultValue);
    }
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d param is: %s, param value is:%s", __func__, modemId, name, value);
}

uint8_t GetSaWeakSignalThresholdFlag(void)
{
    ModemOverrides &modem = g_overrides[GetOstrelModemId()];
    std::lock_guard<std::mutex> lock(modem.mutex);
    return modem.saWeakSignalThresholdFlag;
}

void SetSaWeakSignalThresholdFlag(uint8_t flag)
{
    ModemOverrides &modem = g_overrides[GetOstrelModemId()];
    std::lock_guard<std::mutex> lock(modem.mutex);
    modem.saWeakSignalThresholdFlag = flag;
}

} // extern "C"
