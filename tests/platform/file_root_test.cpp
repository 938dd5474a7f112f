#include <gtest/gtest.h>

#include <cstdlib>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "ril_platform.h"

namespace {

// The root is read once per process; every test runs in a process of its
// own, so each sets the environment before its first call.

TEST(RilPath, WithoutRootPathsStandAsGiven)
{
    unsetenv("OSTREL_RIL_ROOT");
    EXPECT_EQ(RilPath("/dev/appvcom"), "/dev/appvcom");
    EXPECT_EQ(RilPath("/sys/devices/platform/modem_power/state"), "/sys/devices/platform/modem_power/state");
    EXPECT_EQ(RilPath("ons.bin"), "ons.bin");
    EXPECT_EQ(RilPath(""), "");
}

TEST(RilPath, UnderRootAbsolutePathsMoveAndRelativeOnesStay)
{
    setenv("OSTREL_RIL_ROOT", "/tmp/ril-root//", 1);
    struct PathCase { const char *in; const char *out; };
    static const PathCase kCases[] = {
        { "/dev/appvcom1", "/tmp/ril-root/dev/appvcom1" },
        { "/proc/modemstatus", "/tmp/ril-root/proc/modemstatus" },
        { "/", "/tmp/ril-root/" },
        { "cellular_cloud/version.txt", "cellular_cloud/version.txt" },
        { "", "" },
    };
    // First use from several threads at once.
    constexpr int kThreads = 4;
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    std::vector<std::string> seen(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            seen[t] = RilPath("/dev/modem0_reset");
        });
    }
    for (auto &t : threads) {
        t.join();
    }
    for (const auto &s : seen) {
        EXPECT_EQ(s, "/tmp/ril-root/dev/modem0_reset");
    }
    for (const auto &c : kCases) {
        EXPECT_EQ(RilPath(c.in), c.out) << c.in;
    }
    setenv("OSTREL_RIL_ROOT", "/elsewhere", 1); // read once: no effect now
    EXPECT_EQ(RilPath("/dev/appvcom"), "/tmp/ril-root/dev/appvcom");
}

TEST(RilPath, EmptyOrSlashRootChangesNothing)
{
    setenv("OSTREL_RIL_ROOT", "/", 1);
    EXPECT_EQ(RilPath("/dev/appvcom"), "/dev/appvcom");
}

} // namespace
