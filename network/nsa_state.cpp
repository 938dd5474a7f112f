// NSA/EN-DC state: the EN-DC control switch read at start-up.
#include <atomic>
#include <charconv>
#include <cstring>

#include "network_services.h"
#include "ril_platform.h"

namespace {

// With the switch on, EN-DC counts as available on the modem's word alone.
std::atomic<bool> g_lendcCtrl { false };

} // namespace

extern "C" {

void InitLendcProperty(void)
{
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get("ro.odm.ril.lendc_ctrl", value, "0");
    int32_t ctrl = 0;
    std::from_chars(value, value + strlen(value), ctrl);
    g_lendcCtrl.store(ctrl != 0, std::memory_order_relaxed);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] PROP_VALUE_ZV_LENDC_CTRL: %s", __func__, value);
}

bool IsLendcCtrlOn(void)
{
    return g_lendcCtrl.load(std::memory_order_relaxed);
}

} // extern "C"
