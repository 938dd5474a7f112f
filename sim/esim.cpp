// eSIM switches of the product, read once at start-up.
#include <atomic>

#include "ril_platform.h"
#include "sim_services.h"

namespace {

constexpr int32_t ESIM_TYPE_ON_SLOT0 = 6;

std::atomic<uint8_t> g_closeEsim { 0 };
std::atomic<uint8_t> g_esimOnSlot0 { 0 };

} // namespace

extern "C" {

void InitSpecialSimPropery(void)
{
    g_closeEsim.store(PropertyIsTrue("vendor.zv_mc.ril.esim.close_esim", "false") ? 1 : 0,
        std::memory_order_relaxed);
}

void InitEsimEnableFromProp(void)
{
    int32_t esimType = PropertyGetDecimal("const.ril.esim_type", 0);
    if (esimType == ESIM_TYPE_ON_SLOT0) {
        g_esimOnSlot0.store(1, std::memory_order_relaxed);
        return;
    }
    g_esimOnSlot0.store(0, std::memory_order_relaxed);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] prop esim type is %d", __func__, esimType);
}

uint8_t GetCloseEsimFlag(void)
{
    return g_closeEsim.load(std::memory_order_relaxed);
}

uint8_t GetEsimOnSlot0Flag(void)
{
    return g_esimOnSlot0.load(std::memory_order_relaxed);
}

} // extern "C"
