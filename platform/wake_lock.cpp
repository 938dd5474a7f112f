// Process-wide counted wake lock over the platform power interface.
#include <atomic>
#include <mutex>
#include <string>

#include "platform_power.h"
#include "ril_platform.h"

namespace {

using OHOS::HDI::Power::V1_0::IPowerInterface;

// The count, the handle and the platform calls change together under one
// mutex: modems powering on at once would otherwise fetch the interface
// twice, or both see a count of 2 on release and never give the platform
// lock back.
struct WakeLockState {
    std::mutex mutex;
    OHOS::sptr<IPowerInterface> itfstubwakelock_;
    std::atomic<uint32_t> LockCount_ { 0 };
};

// Never destroyed: command threads may still take the lock while the
// process exits after a modem reset; the platform drops the handle then.
WakeLockState &State()
{
    static WakeLockState *state = new WakeLockState;
    return *state;
}

} // namespace

extern "C" void acquire_wake_lock(int32_t lockType, const char *name)
{
    ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] --acquire--", __func__);
    if (name == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] name is null", __func__);
        return;
    }
    WakeLockState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.itfstubwakelock_ == nullptr) {
        state.itfstubwakelock_ = IPowerInterface::Get(false);
        if (state.itfstubwakelock_ == nullptr) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] --get fail--", __func__);
            return;
        }
    }
    state.itfstubwakelock_->SuspendBlock(std::string(name));
    uint32_t count = state.LockCount_.fetch_add(1) + 1;
    ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] increase runningLockCount_=%u", __func__, count);
}

extern "C" void release_wake_lock(const char *name)
{
    ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] --release--", __func__);
    if (name == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] name is null", __func__);
        return;
    }
    WakeLockState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.itfstubwakelock_ == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] --itfstubwakelock_ is null--", __func__);
        return;
    }
    if (state.LockCount_.load() >= 2) {
        uint32_t count = state.LockCount_.fetch_sub(1) - 1;
        ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] decrease runningLockCount_=%u", __func__, count);
        return;
    }
    // The last holder, or a release beyond the acquires: the platform
    // lock goes back either way.
    state.LockCount_.store(0);
    state.itfstubwakelock_->SuspendUnblock(std::string(name));
}
