// Resets the library starts itself: the restart requests and the guard
// that lets only one of them run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_host.h"
#include "modem_control.h"
#include "reset_fixture.h"
#include "scripted_modem.h"
#include "testkit_gtest.h"
#include "vril_request_ids.h"
#include "vril_unsol_ids.h"

using namespace testkit;
using namespace resettest;

namespace {

// Drives a restart from the request to the power node, with a scripted modem below the library and
// a fake host above it. The parameterised test follows one reset in order (answer, report, node,
// properties) and then tries to start two more while the first is still under way. The plain tests
// call ResetRildWithModemId on the modem thread and check that a refused start leaves no trace.
// Both sides are prepared before host.Start(), and WaitStarted has to return before a reset is
// asked for.
struct RestartCase {
    const char *name;
    int32_t requestId;
    int modems;
    int32_t modemId;
    const char *writeDump; // "ril.reset.write_dump" before the request
    const char *powerState; // what the power node gets
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of RestartCase; without it a failing case would be printed as raw bytes.
void PrintTo(const RestartCase &c, std::ostream *os)
{
    *os << c.name;
}

// The dump property picks the node's text: "true" gives "11", anything else "10". A row's modemId
// has to be below its modems.
const RestartCase kRestartCases[] = {
    { "ExtRestartWithoutDump", VRIL_REQUEST_EXT_RESTART_RILD, 1, 0, "false", "10" },
    { "ImsRestartWithDump", VRIL_REQUEST_IMS_RESTRAT_RILD, 1, 0, "true", "11" },
    { "SecondModemWithDump", VRIL_REQUEST_EXT_RESTART_RILD, 2, 1, "true", "11" },
    // Only the exact text asks for the dump.
    { "DumpTextNotExact", VRIL_REQUEST_EXT_RESTART_RILD, 1, 0, "TRUE", "10" },
};

class RestartRequest : public ::testing::TestWithParam<RestartCase> {};

} // namespace

TEST_P(RestartRequest, IsAnsweredAndResetsTheModemOnce)
{
    const RestartCase &c = GetParam();
    ScriptedModem modem({ .modems = c.modems });
    HoldAtInit(modem);
    modem.SetParam("ril.reset.write_dump", c.writeDump);
    CreatePowerNode(modem);
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    WaitStarted(host, c.modems);

    void *token = host.Request(c.requestId, nullptr, 0, c.modemId);
    auto done = host.WaitCompletion(token);
    ASSERT_TRUE(done.has_value());
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(done->modemId, c.modemId);
    EXPECT_FALSE(done->hasData);
    auto event = host.WaitReport(VRIL_UNSOL_EXT_OSTREL_MODEM_RESET_EVENT, c.modemId);
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->Ints(), std::vector<int32_t> { 1 });
    EXPECT_LT(done->seq, event->seq); // answered before the reset begins
    std::string written = "[OstrelPowerStateSet] m" + std::to_string(c.modemId) + " write state file OK";
    // The node is written after the report goes out, so the test waits for this log line before it
    // reads the node.
    ASSERT_TRUE(host.Log().WaitLog(written));
    EXPECT_EQ(ReadPowerNode(modem), c.powerState);
    EXPECT_EQ(host.ModemState(), 1);
    EXPECT_EQ(Param("persist.odm.ril.zqd.apreset"), "true");
    // The request for a dump is used up: "true" is turned back to "false", while other texts such
    // as "TRUE" stay as they were.
    EXPECT_EQ(Param("ril.reset.write_dump"), std::string(c.writeDump) == "true" ? "false" : c.writeDump);

    // While the reset runs the host's modem state refuses a second restart at admission...
    void *again = host.Request(c.requestId, nullptr, 0, c.modemId);
    auto refused = host.WaitCompletion(again);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->error, VRIL_E_RADIO_NOT_AVAILABLE);
    // ... and any other start of a reset finds it under way.
    OnModemThread(c.modemId, [&] { ResetRildWithModemId(1, c.modemId); });
    EXPECT_TRUE(host.Log().HasLog("ril is already in reset"));
    // These counts cover the whole run, so a value of one shows that neither later attempt wrote
    // the node, reported or stored a state again.
    EXPECT_EQ(host.Log().CountLog("write state file OK"), 1u);
    EXPECT_EQ(host.ReportCount(VRIL_UNSOL_EXT_OSTREL_MODEM_RESET_EVENT), 1u);
    EXPECT_EQ(host.Stores(VRIL_STATE_TYPE_MODEM_STATE).size(), 1u);
    EXPECT_TRUE(NoHostFaults(host));
}

INSTANTIATE_TEST_SUITE_P(Requests, RestartRequest, ::testing::ValuesIn(kRestartCases),
    [](const ::testing::TestParamInfo<RestartCase> &info) { return std::string(info.param.name); });

TEST(LibraryReset, WithoutModemStateRecordNothingHappens)
{
    ScriptedModem modem;
    HoldAtInit(modem);
    CreatePowerNode(modem);
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    WaitStarted(host, 1);
    host.SetStateMissing(VRIL_STATE_TYPE_MODEM_STATE, true);

    OnModemThread(0, [] { ResetRildWithModemId(1, 0); });
    EXPECT_TRUE(host.Log().HasLog("[ResetRildWithModemId] m0 get modem state fail"));
    EXPECT_EQ(host.ReportCount(VRIL_UNSOL_EXT_OSTREL_MODEM_RESET_EVENT), 0u);
    EXPECT_FALSE(host.Log().HasLog("[OstrelPowerStateSet]"));
    // The node was created above, so an empty text means that nothing was written to it.
    EXPECT_EQ(ReadPowerNode(modem), "");
    EXPECT_TRUE(NoHostFaults(host));
}

TEST(LibraryReset, OutOfRangeModemIsRefused)
{
    ScriptedModem modem;
    HoldAtInit(modem);
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    WaitStarted(host, 1);
    // With one modem the only valid id is 0, so 3 lies above the range and -1 below it.
    OnModemThread(0, [] {
        ResetRildWithModemId(1, 3);
        ResetRildWithModemId(1, -1);
    });
    EXPECT_EQ(host.ModemState(), 0);
    EXPECT_EQ(host.ReportCount(VRIL_UNSOL_EXT_OSTREL_MODEM_RESET_EVENT), 0u);
    EXPECT_FALSE(host.Log().HasLog("[OstrelPowerStateSet]"));
}
