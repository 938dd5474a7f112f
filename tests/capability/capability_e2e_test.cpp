// The active-modem request and the DSDS reports through the test host and
// the scripted modem.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "modem_capability.h"
#include "modem_control.h"
#include "modem_threads.h"
#include "platform_parameter.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "test_wraps.h"
#include "testkit_gtest.h"
#include "vril_request_ids.h"
#include "vril_unsol_ids.h"

using namespace testkit;

namespace {

constexpr const char *kActiveModemKey = "persist.ril.active_modem";
constexpr const char *kUntouched = "untouched";

std::string Param(const char *key)
{
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get(key, value, "<unset>");
    return value;
}

// The radio state the modem control would reach by itself once the card
// answered is set here from a thread of that modem. The modem also says its
// stack is up, as a real one does after power-on.
void StartWithRadio(ScriptedModem &modem, FakeHost &host, int modems)
{
    ASSERT_NE(host.Start(), nullptr);
    for (int m = 0; m < modems; m++) {
        ASSERT_TRUE(host.Log().WaitLog("[SocModemPowerOn] m" + std::to_string(m) + " success"));
        SetRadio(m, VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);
        modem.InjectReady(m);
    }
}

struct ActiveModemCase {
    const char *name;
    int32_t words[2];
    size_t len;          // bytes of words handed to the host
    bool withData;
    int32_t error;
    const char *param;   // persist.ril.active_modem afterwards
};

const ActiveModemCase kActiveModemCases[] = {
    { "zero", { 0, 0 }, 4, true, VRIL_E_SUCCESS, "0" },
    { "one", { 1, 0 }, 4, true, VRIL_E_SUCCESS, "1" },
    { "two", { 2, 0 }, 4, true, VRIL_E_SUCCESS, "1" },       // any value but 0 is modem 1
    { "negative", { -1, 0 }, 4, true, VRIL_E_SUCCESS, "1" },
    { "longer", { 0, 1 }, 8, true, VRIL_E_SUCCESS, "0" },    // only the first word counts
    { "noData", { 0, 0 }, 0, false, VRIL_E_GENERIC_FAILURE, kUntouched },
    { "empty", { 0, 0 }, 0, true, VRIL_E_GENERIC_FAILURE, kUntouched },
    { "oneByte", { 0, 0 }, 1, true, VRIL_E_GENERIC_FAILURE, kUntouched },
    { "threeBytes", { 1, 0 }, 3, true, VRIL_E_GENERIC_FAILURE, kUntouched },
};

class ActiveModem : public ::testing::TestWithParam<bool> {};

// Both channel layouts route 624 to channel 1.
TEST_P(ActiveModem, IsStoredOnChannelOneAndShortPayloadsAreRefused)
{
    bool six = GetParam();
    ScriptedModem modem({ .sixChannels = six });
    FakeHost host;
    StartWithRadio(modem, host, 1);
    for (const auto &c : kActiveModemCases) {
        ASSERT_EQ(SetParameter(kActiveModemKey, kUntouched), 0);
        void *token = host.Request(VRIL_REQUEST_EXT_SET_ACTIVE_MODEM_MODE, c.withData ? c.words : nullptr, c.len, 0);
        auto done = host.WaitCompletion(token);
        ASSERT_TRUE(done) << c.name;
        EXPECT_EQ(done->error, c.error) << c.name;
        EXPECT_EQ(done->thread.name, "ostrel_m0_c1") << c.name;
        EXPECT_FALSE(done->hasData) << c.name;
        EXPECT_EQ(Param(kActiveModemKey), c.param) << c.name;
    }
    EXPECT_TRUE(host.Log().HasLog("[RequestSetActiveModemMode] m0 Input param data is NULL"));
    EXPECT_TRUE(NoHostFaults(host));
}

INSTANTIATE_TEST_SUITE_P(Layouts, ActiveModem, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool> &info) { return std::string(info.param ? "Six" : "Four"); });

TEST(ActiveModemStore, AFailedWriteIsAnsweredAsAFailure)
{
    ScriptedModem modem;
    FakeHost host;
    StartWithRadio(modem, host, 1);
    ASSERT_EQ(SetParameter(kActiveModemKey, "0"), 0);
    captest::FailPropertySet(kActiveModemKey);
    int32_t choice = 1;
    auto done = host.WaitCompletion(host.Request(VRIL_REQUEST_EXT_SET_ACTIVE_MODEM_MODE, &choice, sizeof(choice), 0));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(captest::RefusedPropertySets(), 1u);
    EXPECT_EQ(Param(kActiveModemKey), "0");
    EXPECT_TRUE(host.Log().HasLog("[RequestSetActiveModemMode] m0 Failed to save PROP_ACTIVE_MODEM"));

    // The same request succeeds once the store takes it again.
    captest::FailPropertySet("");
    done = host.WaitCompletion(host.Request(VRIL_REQUEST_EXT_SET_ACTIVE_MODEM_MODE, &choice, sizeof(choice), 0));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Param(kActiveModemKey), "1");
    EXPECT_TRUE(NoHostFaults(host));
}

// A report of the second modem sets the one DSDS state of the device and is
// forwarded to that modem's host side; the RF-sharing report of the first
// modem goes to the first without touching it.
TEST(DsdsReportsEndToEnd, StateOfAnyModemIsKeptOnceAndForwardedToItsReporter)
{
    ScriptedModem modem({ .modems = 2 });
    FakeHost host;
    StartWithRadio(modem, host, 2);
    ASSERT_EQ(SetParameter("persist.vendor.ril.improve_slave_modem_cap_when_init", "false"), 0);

    modem.Inject(1, 0, "^DSDSSTATE: 1,7");
    auto version = host.WaitReport(VRIL_UNSOL_EXT_DSDS_VERSION, 1);
    auto state = host.WaitReport(VRIL_UNSOL_EXT_DSDS_MODE_STATE, 1);
    ASSERT_TRUE(version);
    ASSERT_TRUE(state);
    EXPECT_EQ(version->Ints(), std::vector<int32_t> { 7 });
    EXPECT_EQ(state->Ints(), std::vector<int32_t> { 2 });
    EXPECT_LT(version->seq, state->seq);
    auto stream = captest::WaitStream(1010);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->Int(), 7);
    EXPECT_EQ(GetDsdsState(), 2);
    EXPECT_TRUE(IsImproveCap());
    EXPECT_TRUE(IsCapSupportedByModemId(1));
    EXPECT_EQ(Param("persist.vendor.ril.improve_slave_modem_cap_when_init"), "true");

    modem.Inject(0, 0, "^DUALULRFSTATE: 1");
    auto rf = host.WaitReport(VRIL_UNSOL_EXT_DSDS_MODE_STATE, 0);
    ASSERT_TRUE(rf);
    EXPECT_EQ(rf->Ints(), std::vector<int32_t> { 3 });
    EXPECT_EQ(GetDsdsState(), 2);
    EXPECT_EQ(host.ReportCount(VRIL_UNSOL_EXT_DSDS_VERSION), 1u);
    EXPECT_TRUE(NoHostFaults(host));
}

} // namespace
