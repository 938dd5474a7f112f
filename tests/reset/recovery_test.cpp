// The recovery check after the modem-ready wait timed out: the status node
// "/proc/modemstatus" chooses a reset with or without memory dump.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fake_host.h"
#include "modem_init.h"
#include "modem_reset.h"
#include "reset_fixture.h"
#include "scripted_modem.h"
#include "testkit_gtest.h"
#include "vril_unsol_ids.h"

using namespace testkit;
using namespace resettest;

namespace {

struct StatusCase {
    const char *name;
    bool present;
    std::vector<uint8_t> status; // one byte per modem
    const char *powerState;
    const char *log;
};

const StatusCase kStatusCases[] = {
    { "ModemRuns", true, { 1, 1, 1 }, "10", "m0 modem is ok, ril is abnormal, don't need dump" },
    { "OnlyModemZeroCounts", true, { 1, 0, 0 }, "10", "m0 modem is ok, ril is abnormal, don't need dump" },
    { "ModemStopped", true, { 0, 1, 1 }, "11", "m0 modem is abnormal, need dump" },
    // The status is the byte value, not its character.
    { "CharacterOne", true, { '1', '1', '1' }, "11", "m0 modem is abnormal, need dump" },
    { "OtherValue", true, { 2 }, "11", "m0 modem is abnormal, need dump" },
    { "EmptyNode", true, {}, "11", "m0 modem is abnormal, need dump" },
    { "NoNode", false, {}, "11", "m0 Error open ModemStatus, ret: 2" },
};

int32_t CheckOn(int32_t modemId)
{
    int32_t ret = -1;
    OnModemThread(modemId, [&] { ret = CheckRilRecovery(); });
    return ret;
}

} // namespace

TEST(RilRecovery, StatusNodeOfModemZeroChoosesTheDump)
{
    ScriptedModem modem;
    HoldAtInit(modem);
    CreatePowerNode(modem);
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    WaitStarted(host, 1);

    for (const StatusCase &c : kStatusCases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(UnderRoot(modem, kModemStatusNode));
        if (c.present) {
            WriteStatusNode(modem, c.status);
        }
        CreatePowerNode(modem);
        host.SetModemState(0); // the previous case's reset is over
        size_t from = host.Log().Size();
        size_t events = host.ReportCount(VRIL_UNSOL_EXT_OSTREL_MODEM_RESET_EVENT);
        EXPECT_EQ(CheckOn(0), 1);
        EXPECT_TRUE(host.Log().HasLog("[CheckRilRecovery] m0 wait modem ready time out, restart rild", from));
        EXPECT_TRUE(host.Log().HasLog(c.log, from));
        EXPECT_EQ(ReadPowerNode(modem), c.powerState);
        EXPECT_EQ(host.ModemState(), 1);
        EXPECT_EQ(host.ReportCount(VRIL_UNSOL_EXT_OSTREL_MODEM_RESET_EVENT), events + 1);
    }
    EXPECT_TRUE(NoHostFaults(host));
}

TEST(RilRecovery, OtherModemsAndATestBuildAreNotReset)
{
    ScriptedModem modem;
    HoldAtInit(modem);
    modem.SetParam("ro.odm.ril.vexa.test", "true");
    CreatePowerNode(modem);
    WriteStatusNode(modem, { 0, 0, 0 });
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    WaitStarted(host, 1);

    // A test build keeps modem 1 waiting no longer, and the check returns.
    EXPECT_EQ(CheckOn(1), 0);
    EXPECT_TRUE(host.Log().HasLog("[CheckRilRecovery] m1 test mode, no recovery"));
    EXPECT_EQ(CheckOn(2), 0);
    EXPECT_TRUE(host.Log().HasLog("[CheckRilRecovery] m2 wait time out, g_modemReadyFlag is 0"));
    EXPECT_EQ(ReadPowerNode(modem), "");
    EXPECT_EQ(host.ModemState(), 0);
    // Modem 0 is checked in a test build as in any other.
    EXPECT_EQ(CheckOn(0), 1);
    EXPECT_EQ(ReadPowerNode(modem), "11");
}

TEST(RilRecovery, ModemOneOutsideATestBuildIsNotReset)
{
    ScriptedModem modem({ .modems = 2 });
    HoldAtInit(modem);
    CreatePowerNode(modem);
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    WaitStarted(host, 2);
    EXPECT_EQ(CheckOn(1), 0);
    EXPECT_TRUE(host.Log().HasLog("[CheckRilRecovery] m1 wait time out, g_modemReadyFlag is 0"));
    EXPECT_EQ(ReadPowerNode(modem), "");
}

TEST(RilRecovery, ReadyModemIsNotReset)
{
    ScriptedModem modem;
    HoldAtInit(modem);
    CreatePowerNode(modem);
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    WaitStarted(host, 1);
    modem.InjectReady(0);
    ASSERT_TRUE(host.WaitReport(VRIL_UNSOL_EXT_PS_INIT, 0).has_value());
    // The report goes out before the flag is set: wait for the flag itself.
    int32_t ready = 0;
    OnModemThread(0, [&] { ready = WaitModemReady(3600); });
    ASSERT_EQ(ready, 1);

    EXPECT_EQ(CheckOn(0), 0);
    EXPECT_TRUE(host.Log().HasLog("[CheckRilRecovery] m0 wait time out, g_modemReadyFlag is 1"));
    EXPECT_EQ(ReadPowerNode(modem), "");
    EXPECT_EQ(host.ModemState(), 0);
}
