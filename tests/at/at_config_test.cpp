// Channel configuration: how many channels the parameters give, which
// device each channel of each modem opens, and the per-modem registries.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "at_channel.h"
#include "log_watcher.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace {

struct CountCase {
    const char *sixChannels;
    const char *listenOnly;
    int32_t modems;
    int32_t channels;
};

// The counts follow from four channels per modem, or six when the first text is "true", plus one
// in all when the second is "true": 3 * 6 + 1 = 19, 2 * 4 + 0 = 8, and with no modems 0 + 1 = 1.
// In the last row neither text matches, so 3 * 4 = 12.
const CountCase kCountCases[] = {
    { "true", "true", 3, 19 },
    { "false", "false", 2, 8 },
    { "true", "false", 1, 6 },
    { "false", "true", 0, 1 },
    { "TRUE", "true ", 3, 12 }, // only the exact text "true" counts
};

TEST(AtConfig, ChannelCountFollowsTheParameters)
{
    for (const CountCase &c : kCountCases) {
        SCOPED_TRACE(std::string(c.sixChannels) + "/" + c.listenOnly + "/" + std::to_string(c.modems));
        property_set("const.vendor.ril.network.vexa.sup_six_at_chan", c.sixChannels);
        property_set("vendor.zv_mc.ril.sim2_on_ril1_support", c.listenOnly);
        EXPECT_EQ(GetChannelNumFromProp(c.modems), c.channels);
    }
    property_set("const.vendor.ril.network.vexa.sup_six_at_chan", "true");
    InitSupportSixAtChannelFlag();
    EXPECT_TRUE(IsSupportSixAtChan());
    // Changing the property alone must not move the flag; it follows only at the next
    // InitSupportSixAtChannelFlag call. The test restores nothing, so the flag stays false
    // afterwards.
    property_set("const.vendor.ril.network.vexa.sup_six_at_chan", "false");
    EXPECT_TRUE(IsSupportSixAtChan()); // read once
    InitSupportSixAtChannelFlag();
    EXPECT_FALSE(IsSupportSixAtChan());
}

// An empty path means the modem has no device in that slot, as for channel 6 of modem 1. Channel 6
// of modem 0 and channel 0 of modem 1 share one device.
struct PathCase {
    int32_t modem;
    int32_t channel;
    const char *path;
};

const PathCase kPathCases[] = {
    { 0, 0, "/dev/appvcom" },   { 0, 3, "/dev/appvcom13" }, { 0, 6, "/dev/appvcom5" },
    { 1, 0, "/dev/appvcom5" },  { 1, 2, "/dev/appvcom15" }, { 1, 3, "/dev/appvcom14" },
    { 1, 6, "" },               { 2, 1, "/dev/appvcom21" }, { 2, 5, "/dev/appvcom32" },
};

TEST(AtConfig, EachModemFillsItsOwnDevicePaths)
{
    for (const PathCase &c : kPathCases) {
        SCOPED_TRACE(std::to_string(c.modem) + "/" + std::to_string(c.channel));
        std::string path;
        std::thread([&] {
            SetOstrelModemId(c.modem);
            char paths[AT_CHAN_MAX][AT_DEVICE_PATH_LEN];
            // Filled with non-zero bytes so that a slot FillAtChannelValue leaves untouched can't
            // pass for the empty path one row expects.
            memset(paths, 'x', sizeof(paths));
            FillAtChannelValue(paths);
            path = paths[c.channel];
        }).join();
        EXPECT_EQ(path, c.path);
    }
}

TEST(AtConfig, PerModemRegistriesStayApart)
{
    testkit::LogWatcher log;
    SetChannelOneBusyStateWithModemId(true, 1);
    EXPECT_TRUE(IsChannelOneBusyWithModemId(1));
    EXPECT_FALSE(IsChannelOneBusyWithModemId(0));
    EXPECT_FALSE(IsChannelOneBusyWithModemId(3));
    SetChannelOneBusyStateWithModemId(false, 1);
    EXPECT_FALSE(IsChannelOneBusyWithModemId(1));

    std::thread([] {
        SetOstrelModemId(2);
        EXPECT_EQ(GetChannelFd(4), -1);
        SetChannelFd(4, 42);
        EXPECT_EQ(GetChannelFd(4), 42);
        // Puts the slot back to -1, since 42 is only a number here and no open descriptor.
        SetChannelFd(4, -1);
        EXPECT_EQ(GetChannelFd(7), -1);
    }).join();
    // An unset channel also gives -1, so only this log line shows that index 7 was refused.
    EXPECT_TRUE(log.HasLog("Invalid index: 7"));
    EXPECT_EQ(GetAtContextWithIndex(0, 7), nullptr);
    EXPECT_EQ(GetAtContextWithIndex(3, 0), nullptr);
    EXPECT_EQ(GetThreadAttr(3), nullptr);
    // Starts at a value that is no detach state, so the last check passes only if the attribute
    // was really read.
    int detach = -1;
    ASSERT_NE(GetThreadAttr(1), nullptr);
    pthread_attr_getdetachstate(GetThreadAttr(1), &detach);
    EXPECT_EQ(detach, PTHREAD_CREATE_DETACHED);
}

TEST(AtConfig, SendingWithoutAChannelFailsCleanly)
{
    std::thread([] {
        SetOstrelModemId(0);
        // A made-up non-null pointer, never dereferenced here: finding nullptr afterwards proves
        // that the failed send cleared it.
        AtResponse *response = reinterpret_cast<AtResponse *>(1);
        EXPECT_EQ(SendAtCommand("AT", &response), AT_ERROR_GENERIC);
        EXPECT_EQ(response, nullptr);
        EXPECT_EQ(SendSingleLineAtCommand("AT+CPIN?", "+CPIN:", nullptr), AT_ERROR_GENERIC);
        CloseAtPort(); // nothing to close
    }).join();
}

} // namespace
