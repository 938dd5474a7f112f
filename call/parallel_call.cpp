// Parallel-call capability: whether call commands carry a priority for calls
// that compete with another modem's call. The modem announces it with its
// DSDS version; the parameter keeps it across restarts of the library.
#include <atomic>
#include <mutex>

#include "call_services.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace {

constexpr const char *PROP_IS_SUPPORT_PARALL_CALL = "persist.ril.is_support_parall_call";

// Goes from 0 to 1 once; set under the mutex on the reader thread, read by
// command threads without it.
std::mutex g_isSupportParallCallMutex;
std::atomic<uint8_t> g_isSupportParallCall { 0 };

} // namespace

extern "C" {

bool IsModemSupportParallCall(void)
{
    if (g_isSupportParallCall.load(std::memory_order_relaxed) != 0) {
        return true;
    }
    return PropertyIsTrue(PROP_IS_SUPPORT_PARALL_CALL, "false");
}

void SetModemSupportParallCall(bool support)
{
    std::lock_guard<std::mutex> guard(g_isSupportParallCallMutex);
    if (!support || g_isSupportParallCall.load(std::memory_order_relaxed) != 0) {
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d set true", __func__, GetOstrelModemId());
    g_isSupportParallCall.store(1, std::memory_order_relaxed);
    if (property_set(PROP_IS_SUPPORT_PARALL_CALL, "true") != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d failed to save %s", __func__, GetOstrelModemId(),
            PROP_IS_SUPPORT_PARALL_CALL);
    }
}

} // extern "C"
