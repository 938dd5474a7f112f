#include <gtest/gtest.h>

#include <utility>

#include "platform_power.h"

namespace {

using OHOS::sptr;
using OHOS::HDI::Power::V1_0::IPowerInterface;

TEST(PowerStandin, HandlesCountReferencesAndDestroyTheObjectWithTheLast)
{
    StandinPowerReset();
    // The living objects are compared with this base, so one that was alive before the test does
    // not upset the result.
    int32_t liveBefore = StandinPowerGetCounts().live;
    {
        sptr<IPowerInterface> a = IPowerInterface::Get(false);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->GetSptrRefCount(), 1);
        sptr<IPowerInterface> b = a;
        EXPECT_EQ(a->GetSptrRefCount(), 2);
        // A move hands the reference over: b becomes empty and the count stays at 2, where a copy
        // would make it 3.
        sptr<IPowerInterface> c = std::move(b);
        EXPECT_TRUE(b == nullptr);
        EXPECT_EQ(a->GetSptrRefCount(), 2);
        c.reset();
        EXPECT_EQ(a->GetSptrRefCount(), 1);
        a = a; // self-assignment keeps the object
        EXPECT_EQ(a->GetSptrRefCount(), 1);
        EXPECT_EQ(a->SuspendBlock("lock"), 0);
        EXPECT_TRUE(StandinPowerIsHeld("lock"));
        EXPECT_EQ(a->SuspendUnblock("lock"), 0);
        EXPECT_FALSE(StandinPowerIsHeld("lock"));
        EXPECT_EQ(StandinPowerGetCounts().live, liveBefore + 1);
    }
    StandinPowerCounts counts = StandinPowerGetCounts();
    EXPECT_EQ(counts.live, liveBefore);
    EXPECT_EQ(counts.gets, 1u);
    EXPECT_EQ(counts.blocks, 1u);
    EXPECT_EQ(counts.unblocks, 1u);
    EXPECT_EQ(counts.releases, 3u); // c.reset(), the self-assignment, the end of a
}

TEST(PowerStandin, UnavailableServiceGivesAnEmptyHandle)
{
    StandinPowerReset();
    StandinPowerSetAvailable(false);
    sptr<IPowerInterface> none = IPowerInterface::Get();
    EXPECT_TRUE(none == nullptr);
    EXPECT_FALSE(none);
    // A fetch that fails is recorded too, under a text of its own.
    EXPECT_EQ(StandinPowerCalls(), std::vector<std::string> { "Get:empty" });
    // The reset also makes the service available again.
    StandinPowerReset();
    EXPECT_TRUE(IPowerInterface::Get() != nullptr);
}

} // namespace
