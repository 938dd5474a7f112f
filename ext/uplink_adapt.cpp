// Switches of the NR SCDD and uplink-layer adaptation, read at start-up.
#include <atomic>
#include <cstring>

#include "ext_services.h"
#include "ril_platform.h"

namespace {

// Splits one two-character system property into two independent switches, which the query
// functions read without a lock; both are off until the init function has run.
constexpr int32_t ADAPT_ON = 1;
constexpr int32_t ADAPT_OFF = 2;

std::atomic<int32_t> g_scddAdapt { ADAPT_OFF };
std::atomic<int32_t> g_uplinkLayerAdapt { ADAPT_OFF };

// <scdd><uplinkLayer>: two characters, '1' switches the adaptation on
void ParseSCDDUplinkLayerProp(const char *value)
{
    // A wrong length turns both switches off instead of using part of the text: "1" gives off and
    // off, while "10" gives SCDD on and uplink layers off.
    if (strlen(value) != 2) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] invalid prop value: %s", __func__, value);
        g_scddAdapt.store(ADAPT_OFF, std::memory_order_relaxed);
        g_uplinkLayerAdapt.store(ADAPT_OFF, std::memory_order_relaxed);
        return;
    }
    g_scddAdapt.store(value[0] == '1' ? ADAPT_ON : ADAPT_OFF, std::memory_order_relaxed);
    g_uplinkLayerAdapt.store(value[1] == '1' ? ADAPT_ON : ADAPT_OFF, std::memory_order_relaxed);
}

} // namespace

extern "C" {

void InitSCDDAndUplinkLayersProperty(void)
{
    char value[PROPERTY_VALUE_MAX] = {0};
    // The default has the valid length, so an unset property means off without an error in the
    // log.
    property_get("vendor.zv_mc.radio.SCDD_uplink_layer_adaptation", value, "00");
    ParseSCDDUplinkLayerProp(value);
}

bool SCDDPropOpen(void)
{
    return g_scddAdapt.load(std::memory_order_relaxed) == ADAPT_ON;
}

bool UplinkLayerPropOpen(void)
{
    return g_uplinkLayerAdapt.load(std::memory_order_relaxed) == ADAPT_ON;
}

} // extern "C"
