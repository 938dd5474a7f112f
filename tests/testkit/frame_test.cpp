// The library started by the test host against the scripted modem: the
// start-up opens every channel device of the layout.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "testkit_gtest.h"

using testkit::FakeHost;
using testkit::ScriptedModem;

TEST(Frame, LibraryOpensItsChannelDevices)
{
    ScriptedModem modem({.modems = 1, .sixChannels = false});
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    for (int channel = 0; channel < modem.ChannelsPerModem(); ++channel) {
        SCOPED_TRACE(channel);
        // "CmdLoop[<channel>] open[<path>] fd: <fd>, ..." with the path ending in the channel's device.
        std::regex opened("CmdLoop\\[" + std::to_string(channel) + "\\] open\\[[^\\]]*" +
            ScriptedModem::DeviceName(0, channel) + "\\] fd: [0-9]+");
        auto line = host.Log().WaitLogWhere(
            [&](const testkit::LogLine &l) { return std::regex_search(l.text, opened); });
        ASSERT_TRUE(line) << "no successful open of " << ScriptedModem::DeviceName(0, channel);
        EXPECT_TRUE(modem.IsDeviceOpenedByOthers(0, channel));
    }
    EXPECT_FALSE(modem.IsDeviceOpenedByOthers(0, 4));
    EXPECT_TRUE(testkit::NoHostFaults(host));
}
