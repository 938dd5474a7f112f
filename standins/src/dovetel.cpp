// Sibling platform library stand-in: fixed answers that tests can change.
#include "dovetel.h"

#include <atomic>

namespace {
// Holds three process-wide answers that the getters return and the StandinDovetelSet functions
// replace. Until a setter runs, they are 0, false and 0.
std::atomic<int32_t> g_m1LteCap { 0 };
std::atomic<bool> g_supportFullNetwork { false };
std::atomic<int32_t> g_simSciChgFlag { 0 };
} // namespace

extern "C" int32_t GetM1LteCap(void)
{
    // Relaxed order is enough here and in the other accessors: each value stands alone, and no
    // other data is published through it.
    return g_m1LteCap.load(std::memory_order_relaxed);
}

extern "C" bool IsDovetelSupportFullNetwork(void)
{
    return g_supportFullNetwork.load(std::memory_order_relaxed);
}

extern "C" int32_t GetDovetelSimSciChgFlag(void)
{
    return g_simSciChgFlag.load(std::memory_order_relaxed);
}

extern "C" void StandinDovetelSetM1LteCap(int32_t cap)
{
    g_m1LteCap.store(cap, std::memory_order_relaxed);
}

extern "C" void StandinDovetelSetSupportFullNetwork(bool support)
{
    g_supportFullNetwork.store(support, std::memory_order_relaxed);
}

extern "C" void StandinDovetelSetSimSciChgFlag(int32_t flag)
{
    g_simSciChgFlag.store(flag, std::memory_order_relaxed);
}
