#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "log_capture.h"
#include "platform_power.h"
#include "ril_platform.h"

namespace {

const char *const kLockName = "RIL-OSTREL-MODEM-POWER_WAKELOCK";
// The lock name is part of each recorded call, so comparing with these texts also checks that the
// name arrives unchanged.
const std::string kBlock = std::string("SuspendBlock:") + kLockName;
const std::string kUnblock = std::string("SuspendUnblock:") + kLockName;

// Puts the module tag and its blank before a message, as they stand in a captured text.
std::string Vendor(const std::string &message)
{
    return "Rilvendor " + message;
}

// The wake lock keeps its state for the life of the process, and every
// test runs in a process of its own: each starts with no handle and a
// count of 0.
class WakeLock : public testing::Test {
protected:
    void SetUp() override { StandinPowerReset(); }
    LogCapture capture_;
};

TEST_F(WakeLock, TwoAcquiresThenTwoReleasesUnblockOnlyAtTheSecondRelease)
{
    acquire_wake_lock(1, kLockName);
    acquire_wake_lock(1, kLockName);
    // Each acquire blocks at the platform, not just the first, but the handle is fetched once.
    EXPECT_EQ(StandinPowerCalls(), (std::vector<std::string> { "Get", kBlock, kBlock }));

    release_wake_lock(kLockName);
    EXPECT_TRUE(StandinPowerIsHeld(kLockName));
    release_wake_lock(kLockName);
    EXPECT_FALSE(StandinPowerIsHeld(kLockName));

    EXPECT_EQ(StandinPowerCalls(), (std::vector<std::string> { "Get", kBlock, kBlock, kUnblock }));
    // The first release lowers the count from 2 to 1 and logs it. The second has no decrease line,
    // because it unblocks instead.
    EXPECT_EQ(capture_.Texts(), (std::vector<std::string> {
        Vendor("[acquire_wake_lock] --acquire--"),
        Vendor("[acquire_wake_lock] increase runningLockCount_=1"),
        Vendor("[acquire_wake_lock] --acquire--"),
        Vendor("[acquire_wake_lock] increase runningLockCount_=2"),
        Vendor("[release_wake_lock] --release--"),
        Vendor("[release_wake_lock] decrease runningLockCount_=1"),
        Vendor("[release_wake_lock] --release--"),
    }));
    // Ordinary progress is logged at error level too, so each record has to carry that level.
    for (const auto &r : capture_.Records()) {
        EXPECT_EQ(r.level, ADP_LOG_ERROR) << r.text;
    }
    EXPECT_EQ(StandinPowerGetCounts().live, 1); // the handle is kept
}

TEST_F(WakeLock, ReleaseBeyondTheAcquiresStillReachesThePlatformAndTheCountStaysZero)
{
    acquire_wake_lock(1, kLockName);
    release_wake_lock(kLockName);
    release_wake_lock(kLockName); // no holder left
    EXPECT_EQ(StandinPowerCalls(), (std::vector<std::string> { "Get", kBlock, kUnblock, kUnblock }));

    capture_.Clear();
    acquire_wake_lock(1, kLockName);
    // The count goes from 0 to 1. Had the surplus release brought it to -1, this line would show
    // 0.
    EXPECT_EQ(capture_.Count(Vendor("[acquire_wake_lock] increase runningLockCount_=1")), 1u);
    EXPECT_EQ(StandinPowerGetCounts().gets, 1u); // fetched once
}

TEST_F(WakeLock, ReleaseBeforeAnyAcquireOnlyLogs)
{
    release_wake_lock(kLockName);
    // A release does not fetch the handle itself, so without an earlier acquire nothing reaches
    // the platform.
    EXPECT_TRUE(StandinPowerCalls().empty());
    EXPECT_EQ(capture_.Texts(), (std::vector<std::string> {
        Vendor("[release_wake_lock] --release--"),
        Vendor("[release_wake_lock] --itfstubwakelock_ is null--"),
    }));
}

TEST_F(WakeLock, UnavailableInterfaceLogsGetFailAndIsFetchedAgainLater)
{
    StandinPowerSetAvailable(false);
    acquire_wake_lock(1, kLockName);
    EXPECT_EQ(StandinPowerCalls(), std::vector<std::string> { "Get:empty" });
    EXPECT_EQ(capture_.Texts(), (std::vector<std::string> {
        Vendor("[acquire_wake_lock] --acquire--"),
        Vendor("[acquire_wake_lock] --get fail--"),
    }));
    release_wake_lock(kLockName);
    EXPECT_EQ(capture_.Count(Vendor("[release_wake_lock] --itfstubwakelock_ is null--")), 1u);

    StandinPowerSetAvailable(true);
    capture_.Clear();
    acquire_wake_lock(1, kLockName);
    // An empty handle is not kept, so this acquire asks the service again and gets one.
    EXPECT_EQ(StandinPowerCalls(), (std::vector<std::string> { "Get:empty", "Get", kBlock }));
    // The failed acquire left the count alone.
    EXPECT_EQ(capture_.Count(Vendor("[acquire_wake_lock] increase runningLockCount_=1")), 1u);
}

TEST_F(WakeLock, NullNameIsRefusedWithoutTouchingTheCount)
{
    acquire_wake_lock(1, kLockName);
    acquire_wake_lock(1, nullptr);
    release_wake_lock(nullptr);
    // One acquire stands at this point. Had the null release been counted, it would have brought
    // the count from 1 to 0 and added an unblock here.
    EXPECT_EQ(StandinPowerCalls(), (std::vector<std::string> { "Get", kBlock }));
    EXPECT_EQ(capture_.Count(Vendor("[acquire_wake_lock] name is null")), 1u);
    EXPECT_EQ(capture_.Count(Vendor("[release_wake_lock] name is null")), 1u);
    // Had the null acquire been counted, this release would only lower 2 to 1 and leave the lock
    // held.
    release_wake_lock(kLockName);
    EXPECT_EQ(StandinPowerCalls().back(), kUnblock);
}

TEST_F(WakeLock, ModemsPoweringOnAtOnceFetchOnceAndEndUnblocked)
{
    constexpr int kThreads = 3;
    constexpr int kRounds = 300;
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&start] {
            start.arrive_and_wait();
            for (int i = 0; i < kRounds; ++i) {
                acquire_wake_lock(1, kLockName);
                release_wake_lock(kLockName);
            }
        });
    }
    for (auto &t : threads) {
        t.join();
    }
    StandinPowerCounts counts = StandinPowerGetCounts();
    // The threads race for the first fetch. One get means that a single thread fetched the handle
    // and the others used it; no releases means that no spare handle was made and thrown away.
    EXPECT_EQ(counts.gets, 1u);
    EXPECT_EQ(counts.live, 1);
    EXPECT_EQ(counts.releases, 0u);
    // Each acquire blocks, which gives 3 * 300 = 900. The unblocks have only a lower bound,
    // because a release unblocks only when no other thread holds the lock at that moment, and that
    // depends on timing.
    EXPECT_EQ(counts.blocks, static_cast<uint32_t>(kThreads * kRounds));
    EXPECT_GE(counts.unblocks, 1u);
    EXPECT_FALSE(StandinPowerIsHeld(kLockName));
    // The platform has to see the calls in the order of the count. If a block could slip behind
    // the final unblock, the lock would stay held with no holder left.
    EXPECT_EQ(StandinPowerCalls().back(), kUnblock);

    capture_.Clear();
    // Counting to 1 here shows that the 900 pairs left the count at 0.
    acquire_wake_lock(1, kLockName);
    EXPECT_EQ(capture_.Count(Vendor("[acquire_wake_lock] increase runningLockCount_=1")), 1u);
}

} // namespace
