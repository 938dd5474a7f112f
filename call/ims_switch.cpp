// IMS switches: whether the product supports IMS calling at all.
#include <atomic>

#include "call_services.h"
#include "ril_platform.h"

namespace {

// Set once at start-up, read by any thread.
std::atomic<uint8_t> g_imsSupport { 0 };

} // namespace

extern "C" {

void ImsFeatureValues(void)
{
    g_imsSupport.store(PropertyIsTrue("const.vendor.ril.cap.call.ims_on", "true") ? 1 : 0, std::memory_order_relaxed);
}

bool IsImsSupport(void)
{
    return g_imsSupport.load(std::memory_order_relaxed) != 0;
}

} // extern "C"
