// The roaming network mode of modem 0: at home the modem runs the preferred
// network type the user chose, abroad the product's roaming type. The
// decision is taken on each camped-PLMN report, on the reader thread, which
// only queues the change; the change runs on channel 0. The record is read
// and written by that report, the change and the preferred-network-type
// request, each word on its own.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "at_channel.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "system_config.h"

namespace {

struct RoamingNetworkModeInfo {
    std::atomic<bool> isRoaming { false };
    std::atomic<int32_t> userNetworkMode { 0 };
    std::atomic<int32_t> modemNetworkMode { 0 };
};

RoamingNetworkModeInfo g_roamingNetworkModeInfo;

constexpr const char *PROP_USER_NETWORK_MODE = "persist.odm.ril.user_networkmode";
constexpr const char *PROP_MODEM_NETWORK_MODE = "persist.odm.ril.modem_networkmode";
constexpr const char *PROP_ROAMING_FLAG = "persist.odm.ril.roaming_flg";

// The commands of the mode change, by preferred network type.
struct ModemNetworkModeRow {
    int32_t value;
    const char *order;
};

const ModemNetworkModeRow kModemNetworkModeRows[] = {
    { 0, "0201" },
    { 3, "0201" },
    { 1, "01" },
    { 2, "02" },
    { 9, "030201" },
    { 11, "03" },
    { 12, "0302" },
    { 64, "08070403" },
    { 65, "08030201" },
    { 66, "08" },
    { 67, "0803" },
    { 68, "080302" },
    { 69, "080704030201" },
};

int32_t ReadStored(const char *key, int32_t defaultValue)
{
    char text[PROPERTY_VALUE_MAX] = {0};
    property_get(key, text, std::to_string(defaultValue).c_str());
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d, %s: %s", "InitRoamingNetworkModeInfo", GetOstrelModemId(), key,
        text);
    return PropertyGetDecimal(key, defaultValue);
}

void Persist(const char *key, int32_t value)
{
    property_set(key, std::to_string(value).c_str());
}

// Timed callback on channel 0; the parameter carries the preferred network type itself.
void RequestSetModemNetworkMode(void *param)
{
    int32_t modemId = GetOstrelModemId();
    int32_t value = static_cast<int32_t>(reinterpret_cast<intptr_t>(param));
    const ModemNetworkModeRow *found = nullptr;
    for (const ModemNetworkModeRow &row : kModemNetworkModeRows) {
        if (row.value == value) {
            found = &row;
            break;
        }
    }
    if (found == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d RAT invalid", __func__, modemId);
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d ERROR: failed", __func__, modemId);
        return;
    }
    std::string cmd = FormatSysCfgEx({ .order = found->order });
    if (IsOstrelDebugOn()) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d cmd = %s", __func__, modemId, cmd.c_str());
    }
    if (SendAtCommandExpectOk(nullptr, cmd.c_str()) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AT^SYSCFGEX= error", __func__, modemId);
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d ERROR: failed", __func__, modemId);
        return;
    }
    SetRoamingNetworkModeInfoModemNetworkMode(value);
}

int32_t SetTargetNwMode(int32_t target, int32_t current)
{
    if (target == current) {
        return 0;
    }
    RequestAsyncTimedCallback(RequestSetModemNetworkMode, reinterpret_cast<void *>(static_cast<intptr_t>(target)),
        nullptr, 0);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d, func=Set Succ!", __func__, GetOstrelModemId());
    return 0;
}

} // namespace

extern "C" {

bool IsRoamingNetworkModeEnable(void)
{
    return GetOstrelModemId() == 0 && PropertyIsTrue("ro.odm.ril.zv.rntwkm_enable", "false") &&
        PropertyIsTrue("persist.odm.ril.sys.rntwkm_enable", "true");
}

void InitRoamingNetworkModeInfo(void)
{
    g_roamingNetworkModeInfo.userNetworkMode.store(ReadStored(PROP_USER_NETWORK_MODE, 9),
        std::memory_order_relaxed);
    g_roamingNetworkModeInfo.modemNetworkMode.store(ReadStored(PROP_MODEM_NETWORK_MODE, 9),
        std::memory_order_relaxed);
    g_roamingNetworkModeInfo.isRoaming.store(ReadStored(PROP_ROAMING_FLAG, 0) != 0, std::memory_order_relaxed);
}

int32_t SetRoamingNwMode(const char *mcc)
{
    int32_t roamingMode = PropertyGetDecimal("ro.odm.ril.zv.rntwkm_networkmode", 1);
    if (!IsRoamingNetworkModeEnable() || mcc == nullptr) {
        return -1;
    }
    int32_t modemId = GetOstrelModemId();
    RoamingNetworkModeInfo &info = g_roamingNetworkModeInfo;
    int32_t userMode = info.userNetworkMode.load(std::memory_order_relaxed);
    int32_t modemMode = info.modemNetworkMode.load(std::memory_order_relaxed);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d userNetworkMode: %d, modemNetworkMode: %d", __func__, modemId,
        userMode, modemMode);
    char homeMcc[PROPERTY_VALUE_MAX] = {0};
    property_get("ro.odm.ril.zv.rntwkm_mcc", homeMcc, "460");
    if (homeMcc[0] == '\0') {
        // Without a home every country is abroad.
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d get roamingNetworkModeMcc prop error.", __func__, modemId);
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d, ro.zv.rntwkm_mcc = %s", __func__, modemId, homeMcc);
    int32_t target = 0;
    if (strcmp(mcc, homeMcc) == 0) {
        info.isRoaming.store(false, std::memory_order_relaxed);
        target = userMode;
    } else if (strcmp(mcc, "fff") == 0 || strcmp(mcc, "FFF") == 0) {
        return -1;
    } else {
        info.isRoaming.store(true, std::memory_order_relaxed);
        target = roamingMode;
    }
    bool isRoaming = info.isRoaming.load(std::memory_order_relaxed);
    SetPropRoamingFlag(isRoaming ? 1 : 0);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d isRoaming: %d", __func__, modemId, isRoaming ? 1 : 0);
    return SetTargetNwMode(target, modemMode);
}

bool GetRoamingNetworkModeInfoIsRoaming(void)
{
    return g_roamingNetworkModeInfo.isRoaming.load(std::memory_order_relaxed);
}

void SetRoamingNetworkModeInfoUserNetworkMode(int32_t mode)
{
    g_roamingNetworkModeInfo.userNetworkMode.store(mode, std::memory_order_relaxed);
}

void SetPropUserNetworkMode(int32_t mode)
{
    Persist(PROP_USER_NETWORK_MODE, mode);
}

void SetRoamingNetworkModeInfoModemNetworkMode(int32_t mode)
{
    g_roamingNetworkModeInfo.modemNetworkMode.store(mode, std::memory_order_relaxed);
    Persist(PROP_MODEM_NETWORK_MODE, mode);
}

void SetPropRoamingFlag(int32_t isRoaming)
{
    Persist(PROP_ROAMING_FLAG, isRoaming);
}

} // extern "C"
