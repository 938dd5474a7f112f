// The roaming network mode of modem 0: the preferred network type follows
// the country. Only its switch and its stored values are kept here.
#include <atomic>
#include <cstdlib>

#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace {

struct RoamingNetworkModeInfo {
    std::atomic<bool> isRoaming { false };
    std::atomic<int32_t> userNetworkMode { 0 };
    std::atomic<int32_t> modemNetworkMode { 0 };
};

RoamingNetworkModeInfo g_roamingNetworkModeInfo;

int32_t ReadStored(const char *key, const char *defaultValue)
{
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get(key, value, defaultValue);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d, %s: %s", "InitRoamingNetworkModeInfo", GetOstrelModemId(), key,
        value);
    return static_cast<int32_t>(strtol(value, nullptr, 10));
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
    g_roamingNetworkModeInfo.userNetworkMode.store(ReadStored("persist.odm.ril.user_networkmode", "9"),
        std::memory_order_relaxed);
    g_roamingNetworkModeInfo.modemNetworkMode.store(ReadStored("persist.odm.ril.modem_networkmode", "9"),
        std::memory_order_relaxed);
    g_roamingNetworkModeInfo.isRoaming.store(ReadStored("persist.odm.ril.roaming_flg", "0") != 0,
        std::memory_order_relaxed);
}

} // extern "C"
