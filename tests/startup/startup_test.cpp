// Start-up end to end: the shared library as the host loads it, the scripted
// modem's pseudo-terminals as channel devices.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>

#include "fake_host.h"
#include "scripted_modem.h"
#include "vril_types.h"

using namespace testkit;

namespace {

// The tests wait for this line as their sign that a modem is past its start-up barrier. Modem 1
// gives "[SocModemPowerOn] m1 success".
std::string SuccessLine(int modem)
{
    return "[SocModemPowerOn] m" + std::to_string(modem) + " success";
}

} // namespace

TEST(Startup, CallbackTableAndVersion)
{
    // Locals are destroyed in reverse order, so the modem is declared first to outlive the host
    // that opens its devices.
    ScriptedModem modem;
    FakeHost host;
    const VrilCallbacks *callbacks = host.Start();
    ASSERT_NE(callbacks, nullptr);
    EXPECT_EQ(callbacks->version, 16);
    EXPECT_STREQ(callbacks->GetVersion(), "vexalunar ostrel-ril 1.0");
    // The answer is 1 whatever the id, a negative one included.
    for (int32_t id : { 1, 67, 541, 999, -5 }) {
        EXPECT_EQ(callbacks->OnSupports(id), 1) << id;
    }
    int token = 0;
    callbacks->OnCancel(&token); // does nothing, must not crash
    EXPECT_EQ(callbacks->CurrentStateEx(0), VRIL_RADIO_STATE_UNAVAILABLE);
    // Out-of-range modems read as unavailable instead of out of bounds.
    EXPECT_EQ(callbacks->CurrentStateEx(3), VRIL_RADIO_STATE_UNAVAILABLE);
    EXPECT_EQ(callbacks->CurrentStateEx(-1), VRIL_RADIO_STATE_UNAVAILABLE);
    // Faults are read only after this wait, so that those raised on the way to the success line
    // count too.
    ASSERT_TRUE(host.Log().WaitLog(SuccessLine(0)));
    EXPECT_TRUE(host.Faults().empty());
}

struct ModemCountCase {
    const char *value;
    int modems;
};

// GoogleTest finds this overload through the argument's namespace, so it must stay in the
// namespace of its type. A failure then shows the parameter's text instead of raw bytes.
void PrintTo(const ModemCountCase &c, std::ostream *os)
{
    *os << '"' << c.value << '"';
}

class ModemCount : public ::testing::TestWithParam<ModemCountCase> {};

TEST_P(ModemCount, ParameterGivesModems)
{
    // Three modems are scripted whatever the parameter says, so the cases that end at 3 have
    // devices for each of them.
    ScriptedModem modem({ .modems = 3 });
    // Must come before Start(), since the modem count is taken from it during start-up.
    modem.SetParam("ro.odm.config.ril.modem_number", GetParam().value);
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    std::string line = "[CreateRilVedThread] modemNum is " + std::to_string(GetParam().modems);
    ASSERT_TRUE(host.Log().WaitLog(line)) << line;
    for (int m = 0; m < GetParam().modems; m++) {
        ASSERT_TRUE(host.Log().WaitLog(SuccessLine(m)));
    }
    if (GetParam().modems == 0) {
        // With no modem nothing opens; the start-up still ends at its barrier.
        EXPECT_FALSE(host.Log().HasLog("CmdLoop"));
        EXPECT_FALSE(modem.IsDeviceOpenedByOthers(0, 0));
    }
}

// "4" and "-1" both end at 3, while "abc" counts as 0 just like "0" itself.
INSTANTIATE_TEST_SUITE_P(Values, ModemCount,
    ::testing::Values(ModemCountCase { "4", 3 }, ModemCountCase { "-1", 3 }, ModemCountCase { "0", 0 },
        ModemCountCase { "abc", 0 }, ModemCountCase { "2", 2 }),
    [](const ::testing::TestParamInfo<ModemCountCase> &info) {
        // GoogleTest takes only letters, digits and underscores in these names, so the minus sign
        // becomes 'm' and "-1" runs as "value_m1". The cast matters because isalnum is undefined
        // for negative char values.
        std::string name;
        for (const char *p = info.param.value; *p != '\0'; p++) {
            name += isalnum(static_cast<unsigned char>(*p)) ? *p : 'm';
        }
        return "value_" + name;
    });

struct LayoutCase {
    int modems;
    bool six;
    bool listenOnly;
};

void PrintTo(const LayoutCase &c, std::ostream *os)
{
    *os << c.modems << (c.six ? " six" : " four") << (c.listenOnly ? " listen-only" : "");
}

class ChannelDevices : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ChannelDevices, EveryChannelOfTheLayoutIsOpened)
{
    const LayoutCase &c = GetParam();
    ScriptedModem modem({ .modems = c.modems, .sixChannels = c.six, .listenOnly = c.listenOnly });
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    // Past its barrier a modem has every channel open.
    for (int m = 0; m < c.modems; m++) {
        ASSERT_TRUE(host.Log().WaitLog(SuccessLine(m)));
    }
    int perModem = c.six ? 6 : 4;
    // Being sets, these ignore the order of the opens and any repeated open of the same device.
    std::set<std::string> expected;
    for (int m = 0; m < c.modems; m++) {
        for (int ch = 0; ch < perModem; ch++) {
            EXPECT_TRUE(modem.IsDeviceOpenedByOthers(m, ch)) << "m" << m << " c" << ch;
            expected.insert(ScriptedModem::DeviceName(m, ch));
        }
    }
    // The listen-only cases run with one modem, whose own channels the loop above has covered, so
    // this extra device is added by name.
    if (c.listenOnly) {
        expected.insert("/dev/appvcom5");
    }
    // Every "open[...]" trace names a device of the layout, and each of them.
    std::set<std::string> opened;
    for (const LogLine &line : host.Log().Lines()) {
        size_t at = line.text.find("] open[");
        if (at == std::string::npos) {
            continue;
        }
        // The name runs up to the next bracket: "] open[/dev/appvcom5]" yields "/dev/appvcom5".
        size_t start = at + strlen("] open[");
        opened.insert(line.text.substr(start, line.text.find(']', start) - start));
    }
    // Equality fails on a missing device as well as on one outside the layout.
    EXPECT_EQ(opened, expected);
    // The listen-only reader logs index 6 in the four-channel layout too, so the number doesn't
    // follow from perModem.
    if (c.listenOnly) {
        EXPECT_TRUE(host.Log().HasLog("CmdLoop[6]"));
    } else {
        EXPECT_FALSE(host.Log().HasLog("CmdLoop[6]"));
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ChannelDevices,
    // The listen-only channel shares modem 1's first device; on a pseudo-terminal
    // both readers would split one input queue, so it is exercised with one modem.
    ::testing::Values(LayoutCase { 1, false, false }, LayoutCase { 1, true, false }, LayoutCase { 1, false, true },
        LayoutCase { 1, true, true }, LayoutCase { 2, false, false }, LayoutCase { 2, true, false },
        LayoutCase { 3, false, false }, LayoutCase { 3, true, false }),
    [](const ::testing::TestParamInfo<LayoutCase> &info) {
        // Names must be unique within the suite, so all three fields go in, as in
        // "1modems_six_listenOnly".
        return std::to_string(info.param.modems) + "modems_" + (info.param.six ? "six" : "four") +
            (info.param.listenOnly ? "_listenOnly" : "");
    });

TEST(Startup, WifiOnlyMainThreadDoesNotWaitAndStillQueuesInit)
{
    ScriptedModem modem;
    modem.SetParam("ro.carrier", "wifi-only");
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    ASSERT_TRUE(host.Log().WaitLog(SuccessLine(0)));
    // The success line alone doesn't show that the initialisation was queued, so its own trace is
    // awaited as well.
    ASSERT_TRUE(host.Log().WaitLog("[ModemAtInit] m0"));
    for (int ch = 0; ch < 4; ch++) {
        EXPECT_TRUE(modem.IsDeviceOpenedByOthers(0, ch));
    }
}
