// The cloud-ready request end to end, the network deployment push, the
// out-of-service strategies, the UPLMN rewrite and the push switches.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "at_channel.h"
#include "booster_kit.h"
#include "cust_cfg.h"
#include "ril_platform.h"
#include "strategy_bench.h"
#include "vril_request_ids.h"

namespace {

using namespace strategy_test;

const std::vector<std::string> kReadyPrefixes = { "AT^MCCFREQ", "AT^BLOCKCELLLIST", "AT^CLOUDDATA", "AT^HPLMN?",
    "AT^LINEINDEXLIST", "AT^NWDEPLOYMENT" };
const char *const kEmptyIndexRecord = "AT^CLOUDDATA=46,\"00000000010000000100000000FF30302E30302E303030\"";
const char *const kEmptyDetailRecord = "AT^CLOUDDATA=46,\"00000000010000000101000000FF30302E30302E303030\"";

struct ReadyCase {
    const char *name;
    int modems;
    int modem;
    bool six;
    bool nr;
    bool hplmnFails;
    std::vector<std::string> channelOne; // the request's commands on channel 1, in order
    int32_t answer;
};

void PrintTo(const ReadyCase &c, std::ostream *os)
{
    *os << c.name;
}

class CloudReady : public ::testing::TestWithParam<ReadyCase> {};

TEST_P(CloudReady, SendsItsSequenceOnChannelOneAndAnswers)
{
    const ReadyCase &c = GetParam();
    Bench bench({ .modems = c.modems, .sixChannels = c.six });
    bench.modem.SetParam("const.vendor.ril.network.qav.support_nr", c.nr ? "true" : "false");
    if (c.hplmnFails) {
        bench.modem.Answer("AT^HPLMN?", { "ERROR" }, c.modem, 1);
    }
    bench.Start();
    // The initialisation's own HPLMN query is behind us.
    ASSERT_TRUE(bench.modem.WaitCommand("AT^HPLMN?", c.modem));
    bench.Drain(c.modem, 1);
    size_t from = bench.modem.CommandCount();
    void *token = bench.host.Request(VRIL_REQUEST_EXT_SET_CELLULAR_CLOUD_PARA_READY, nullptr, 0, c.modem);
    auto done = bench.host.WaitCompletion(token);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(done->Ints(), std::vector<int32_t> { c.answer });

    // The line query of the refresh: channel 1 of a four-channel build, else channel 5.
    auto query = bench.modem.WaitCommand("AT^LINEINDEXLIST?", c.modem, c.six ? 5 : 1, from);
    ASSERT_TRUE(query);
    size_t end = bench.Drain(c.modem, 1);
    std::vector<std::string> sent;
    for (const auto &command : bench.modem.Commands()) {
        if (command.index < from || command.index >= end || command.modem != c.modem || command.channel != 1) {
            continue;
        }
        for (const auto &prefix : kReadyPrefixes) {
            if (command.text.rfind(prefix, 0) == 0) {
                sent.push_back(command.text);
                break;
            }
        }
    }
    EXPECT_EQ(sent, c.channelOne);
    EXPECT_TRUE(NoHostFaults(bench.host));
}

const std::vector<std::string> kModem0Four = { "AT^MCCFREQ=255,\"00.00.000\",1,0",
    "AT^BLOCKCELLLIST=255,\"00.00.000\",1,0,0", kEmptyIndexRecord, kEmptyDetailRecord, "AT^HPLMN?",
    "AT^LINEINDEXLIST?" };
const std::vector<std::string> kModem0Six = { "AT^MCCFREQ=255,\"00.00.000\",1,0",
    "AT^BLOCKCELLLIST=255,\"00.00.000\",1,0,0", kEmptyIndexRecord, kEmptyDetailRecord, "AT^HPLMN?" };

INSTANTIATE_TEST_SUITE_P(Layouts, CloudReady, ::testing::Values(
    ReadyCase { "modem0FourNoNr", 1, 0, false, false, false, kModem0Four, 8 },
    ReadyCase { "modem0FourNr", 1, 0, false, true, false, kModem0Four, 8 },
    ReadyCase { "modem0SixNoNr", 1, 0, true, false, false, kModem0Six, 8 },
    ReadyCase { "modem0SixNr", 1, 0, true, true, false, kModem0Six, 8 },
    ReadyCase { "modem0HplmnFails", 1, 0, false, false, true, kModem0Four, 7 },
    ReadyCase { "modem1Four", 2, 1, false, true, false, { "AT^HPLMN?", "AT^LINEINDEXLIST?" }, 8 },
    ReadyCase { "modem1Six", 2, 1, true, false, false, { "AT^HPLMN?" }, 8 },
    ReadyCase { "modem2Four", 3, 2, false, false, false, { "AT^HPLMN?", "AT^LINEINDEXLIST?" }, 8 },
    ReadyCase { "modem2SixNr", 3, 2, true, true, false, { "AT^HPLMN?" }, 8 },
    ReadyCase { "modem2HplmnFails", 3, 2, true, false, true, { "AT^HPLMN?" }, 7 }),
    [](const auto &info) { return std::string(info.param.name); });

// ---- network deployment ----

std::string Nw(int seq, int pieces, const std::string &data)
{
    return "AT^NWDEPLOYMENT=" + std::to_string(seq) + ",\"00.00.001\"," + std::to_string(pieces) + ",\"" + data + "\"";
}

struct NwCase {
    const char *name;
    std::vector<std::pair<std::string, std::string>> files; // under nwdeployment/
    std::vector<std::string> dirs;                          // empty directories under nwdeployment/
    std::vector<std::string> expected;
};

void PrintTo(const NwCase &c, std::ostream *os)
{
    *os << c.name;
}

class NwDeployment : public ::testing::TestWithParam<std::tuple<NwCase, bool>> {};

TEST_P(NwDeployment, IsPushedOnTheCloudChannelAtTheFirstPowerOn)
{
    const auto &[c, six] = GetParam();
    Bench bench({ .sixChannels = six });
    bench.modem.SetParam("const.vendor.ril.network.qav.support_nr", "true");
    for (const auto &[path, text] : c.files) {
        bench.File("nwdeployment/" + path, text);
    }
    for (const auto &dir : c.dirs) {
        bench.tree.MakeDir(std::string(kPackage) + "/nwdeployment/" + dir);
    }
    bench.Start();
    size_t end = bench.Drain(0, bench.CloudChannel());
    EXPECT_EQ(bench.Before(end, 0, bench.CloudChannel(), "AT^NWDEPLOYMENT"), c.expected);
    if (six) {
        EXPECT_TRUE(bench.Texts(0, 1, "AT^NWDEPLOYMENT").empty());
    }
}

const std::string k1200 = std::string(500, 'a') + std::string(500, 'b') + std::string(200, 'c');

INSTANTIATE_TEST_SUITE_P(Cases, NwDeployment, ::testing::Combine(::testing::Values(
    NwCase { "homeTwoRoamingOne", { { "home/0", "H0" }, { "home/1", "H1" }, { "roaming/0", "R0" } }, {},
        { Nw(1, 1, "H0"), Nw(2, 1, "H1"), Nw(255, 1, "R0") } },
    NwCase { "emptyRoaming", { { "home/0", "H0" } }, { "roaming" }, { Nw(1, 1, "H0"), Nw(255, 1, "") } },
    NwCase { "roamingGap", { { "roaming/0", "R0" }, { "roaming/2", "R2" } }, {}, { Nw(1, 1, "R0"), Nw(255, 1, "R2") } },
    NwCase { "pieceCounts",
        { { "home/0", k1200 }, { "home/1", std::string(1501, 'x') }, { "home/2", std::string("\0rest", 5) },
            { "home/3", "quote\"inside" }, { "roaming/0", "R0" } }, {},
        { Nw(1, 3, std::string(500, 'a') + "\",\"" + std::string(500, 'b') + "\",\"" + std::string(200, 'c')),
            Nw(2, 1, ""), Nw(3, 1, ""), Nw(4, 1, ""), Nw(255, 1, "R0") } },
    NwCase { "noFiles", {}, { "home", "roaming" }, {} }),
    ::testing::Bool()),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Six" : "Four");
    });

TEST(NwDeploymentOnce, RunsOncePerProcessThroughThePowerOnAndAgainAtEachCloudReadyRequest)
{
    Bench bench({ .sixChannels = true });
    bench.modem.SetParam("const.vendor.ril.network.qav.support_nr", "true");
    bench.File("nwdeployment/roaming/0", "R0");
    bench.Start();
    testkit::OnModemThread(0, [] { ProcessNwDeploymentPowerOn(); });
    size_t end = bench.Drain(0, 5);
    EXPECT_EQ(bench.Before(end, 0, 5, "AT^NWDEPLOYMENT"), std::vector<std::string> { Nw(255, 1, "R0") });

    void *token = bench.host.Request(VRIL_REQUEST_EXT_SET_CELLULAR_CLOUD_PARA_READY, nullptr, 0, 0);
    ASSERT_TRUE(bench.host.WaitCompletion(token));
    size_t again = bench.Drain(0, 5);
    EXPECT_EQ(bench.Before(again, 0, 5, "AT^NWDEPLOYMENT", end), std::vector<std::string> { Nw(255, 1, "R0") });
}

TEST(NwDeploymentOnce, AModemWithoutNrGetsNothing)
{
    Bench bench;
    bench.modem.SetParam("const.vendor.ril.network.qav.support_nr", "false");
    bench.File("nwdeployment/home/0", "H0");
    bench.Start();
    size_t end = bench.Drain(0, 1);
    EXPECT_TRUE(bench.Before(end, 0, 1, "AT^NWDEPLOYMENT").empty());
    EXPECT_TRUE(bench.host.Log().HasLog("[ProcessNwDeployment] nwdeploy in"));
}

// ---- out-of-service strategies ----

const std::string kOos22 = "0123456789012345678901";  // 22 characters: 19..21 are patched
const std::string kOos21 = "012345678901234567890";

struct OosCase {
    const char *name;
    bool sleepMode;
    std::string profile;   // profile11 parameter; "" leaves it unset
    bool channelOneBusy;
    std::string text;
    int channel;
    std::string expected;  // "" when nothing is sent
};

void PrintTo(const OosCase &c, std::ostream *os)
{
    *os << c.name;
}

class OosStrategy : public ::testing::TestWithParam<OosCase> {};

TEST_P(OosStrategy, SendsTheModemsFileOnItsChannel)
{
    const OosCase &c = GetParam();
    Bench bench;
    bench.modem.SetParam("vendor.zv_mc.ril.oos_param_config", "true");
    bench.modem.SetParam("const.vendor.ril.power.sleep.sleep_mode_oos", "true");
    if (!c.profile.empty()) {
        bench.modem.SetParam("const.vendor.ril.power.sleep.profile11_oos_config", c.profile);
    }
    bench.File(std::string(c.sleepMode ? "power/oos_param_of_sleep_mode" : "power/oos_param") + "_0", c.text);
    bench.Start();
    size_t from = bench.modem.CommandCount();
    testkit::OnModemThread(0, [&] {
        SetChannelOneBusyStateWithModemId(c.channelOneBusy, 0);
        c.sleepMode ? SetOosParamOfSleepMode() : SetOosParam();
        SetChannelOneBusyStateWithModemId(false, 0);
    });
    size_t end = bench.Drain(0, c.channel);
    std::vector<std::string> expected;
    if (!c.expected.empty()) {
        expected.push_back(c.expected);
    }
    EXPECT_EQ(bench.Before(end, 0, c.channel, "AT^OOSSRCHSTGY", from), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, OosStrategy, ::testing::Values(
    OosCase { "plain", false, "", false, kOos22, 1, "AT^OOSSRCHSTGY=1,\"" + kOos22 + "\"" },
    OosCase { "busyChannelOne", false, "", true, kOos22, 0, "AT^OOSSRCHSTGY=1,\"" + kOos22 + "\"" },
    OosCase { "patched", false, "true_profile", false, kOos22, 1,
        "AT^OOSSRCHSTGY=1,\"0123456789012345678708\"" },
    OosCase { "shortNotPatched", false, "true", false, kOos21, 1, "AT^OOSSRCHSTGY=1,\"" + kOos21 + "\"" },
    OosCase { "upperCaseNotPatching", false, "TRUE", false, kOos22, 1, "AT^OOSSRCHSTGY=1,\"" + kOos22 + "\"" },
    OosCase { "sleepPatched", true, "true", false, kOos22, 1, "AT^OOSSRCHSTGY=1,\"0123456789012345678708\"" },
    OosCase { "quoteInFile", false, "", false, "ab\"c", 1, "" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(OosStrategySwitch, AnythingButTrueSendsNothing)
{
    Bench bench;
    bench.modem.SetParam("vendor.zv_mc.ril.oos_param_config", "TRUE");
    bench.File("power/oos_param_0", kOos22);
    bench.Start();
    size_t from = bench.modem.CommandCount();
    testkit::OnModemThread(0, [] { SetOosParam(); });
    size_t end = bench.Drain(0, 1);
    EXPECT_TRUE(bench.Before(end, 0, 1, "AT^OOSSRCHSTGY", from).empty());
}

TEST(OosPatch, TheExportedPatchLeavesShortTextsAlone)
{
    char text22[] = "0123456789012345678901";
    EXPECT_STREQ(MdfOosPhase2TotalTimerLen(text22), "0123456789012345678708");
    char text21[] = "012345678901234567890";
    EXPECT_STREQ(MdfOosPhase2TotalTimerLen(text21), "012345678901234567890");
    EXPECT_EQ(MdfOosPhase2TotalTimerLen(nullptr), nullptr);
}

// ---- UPLMN rewrite ----

struct UplmnCase {
    const char *name;
    std::string cpls;
    std::string cpol;
    std::string dplmn;
    std::vector<std::string> expected; // the commands from AT+CPLS on, in order
};

void PrintTo(const UplmnCase &c, std::ostream *os)
{
    *os << c.name;
}

class Uplmn : public ::testing::TestWithParam<UplmnCase> {};

TEST_P(Uplmn, RaisesTheEntryToWhatTheDplmnDataAllows)
{
    const UplmnCase &c = GetParam();
    Bench bench;
    bench.File("dplmn/46000/46000_0", c.dplmn);
    bench.modem.Answer("AT+CPLS?", { c.cpls, "OK" });
    bench.modem.Answer("AT+CPOL?", { c.cpol, "+CPOL: 2,2,\"46001\",1,0,1,0", "OK" });
    bench.Start();
    bench.modem.Inject(0, 0, "^HPLMN: 460001234567890,2,0");
    ASSERT_TRUE(bench.host.Log().WaitLog("[UnsolicitedImsiHplmn] cellular cloud data version is"));
    size_t from = bench.modem.CommandCount();
    ASSERT_TRUE(testkit::OnCommandThread(0, 1, [] { ProcessUplmnDataWithDplmn(nullptr); }));
    std::vector<std::string> sent;
    for (const auto &command : bench.modem.Commands()) {
        if (command.index >= from && command.channel == 1 &&
            (command.text.rfind("AT+CPLS", 0) == 0 || command.text.rfind("AT+CPOL", 0) == 0)) {
            sent.push_back(command.text);
        }
    }
    EXPECT_EQ(sent, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Uplmn, ::testing::Values(
    UplmnCase { "lteAndNr", "+CPLS: 0", "+CPOL: 1,2,\"46000\",1,0,1,0", "46001,4;46000,12;",
        { "AT+CPLS?", "AT+CPOL?", "AT+CPOL=1,2,\"46000\",1,0,1,1,1" } },
    UplmnCase { "lteOnly", "+CPLS: 0", "+CPOL: 1,2,\"46000\",1,0,1,0", "46000,4",
        { "AT+CPLS?", "AT+CPOL?", "AT+CPOL=1,2,\"46000\",1,0,1,1" } },
    UplmnCase { "outOfRange", "+CPLS: 0", "+CPOL: 1,2,\"46000\",1,0,1,0", "46000,16", { "AT+CPLS?", "AT+CPOL?" } },
    UplmnCase { "semicolon", "+CPLS: 0", "+CPOL: 1,2,\"46000\",1,0,1,0", "46000;12", { "AT+CPLS?", "AT+CPOL?" } },
    UplmnCase { "alreadySet", "+CPLS: 0", "+CPOL: 1,2,\"46000\",1,0,1,1,1", "46000,12", { "AT+CPLS?", "AT+CPOL?" } },
    UplmnCase { "nrFieldKept", "+CPLS: 0", "+CPOL: 3,2,\"46000\",1,0,1,1,0", "46000,8",
        { "AT+CPLS?", "AT+CPOL?", "AT+CPOL=3,2,\"46000\",1,0,1,1,1" } },
    UplmnCase { "userListFirst", "+CPLS: 1", "+CPOL: 1,2,\"46000\",1,0,1,0", "46000,4",
        { "AT+CPLS?", "AT+CPLS=0", "AT+CPOL?", "AT+CPOL=1,2,\"46000\",1,0,1,1" } }),
    [](const auto &info) { return std::string(info.param.name); });

// ---- push switches ----

class PushSwitches : public boostertest::BoosterFixture {};

std::string Param(const char *key)
{
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get(key, value, "");
    return value;
}

TEST_F(PushSwitches, SevenBytesSetTheParametersAndEveryLengthSendsTheStoredSwitches)
{
    struct Step {
        boostertest::Bytes data;
        std::vector<std::string> params; // after the event
        std::vector<std::string> commands;
    };
    const std::vector<std::string> firstAndLast = { "true", "false", "false", "false", "false", "false", "true" };
    const std::vector<std::string> firstAndLastSent = { "AT^NRRCCAPCFG=12,1", "AT^NRRCCAPCFG=14,0",
        "AT^NRRCCAPCFG=10,0", "AT^NRRCCAPCFG=9,0", "AT^NRRCCAPCFG=11,0", "AT^NRRCCAPCFG=8,0", "AT^NRRCCAPCFG=13,1" };
    // 263 bytes whose low 8 bits of length read 7: refused like any other length but 7.
    boostertest::Bytes longMessage(263, 1);
    const std::vector<Step> steps = {
        { { 1, 0, 0, 0, 0, 0, 1 }, firstAndLast, firstAndLastSent },
        { { 0, 1, 1, 1, 1, 1 }, firstAndLast, firstAndLastSent },
        { longMessage, firstAndLast, firstAndLastSent },
        { { 2, 1, 2, 2, 2, 2, 0 }, { "false", "true", "false", "false", "false", "false", "false" },
            { "AT^NRRCCAPCFG=12,0", "AT^NRRCCAPCFG=14,1", "AT^NRRCCAPCFG=10,0", "AT^NRRCCAPCFG=9,0",
                "AT^NRRCCAPCFG=11,0", "AT^NRRCCAPCFG=8,0", "AT^NRRCCAPCFG=13,0" } },
    };
    for (size_t n = 0; n < steps.size(); n++) {
        auto x = Event(BOOSTER_EVENT_CLOUD_PUSH_PROP_UPDATE, steps[n].data);
        EXPECT_TRUE(boostertest::AnsweredZero(x)) << n;
        EXPECT_EQ(x.commands, steps[n].commands) << n;
        for (size_t i = 0; i < CLOUD_PUSH_PROP_NUM; i++) {
            EXPECT_EQ(Param(g_cloudPushProp[i]), steps[n].params[i]) << n << " " << g_cloudPushProp[i];
        }
    }
    std::vector<int32_t> status = boostertest::OnModem(0, [] {
        std::vector<int32_t> out;
        for (int i = -1; i <= CLOUD_PUSH_PROP_NUM; i++) {
            out.push_back(GetCloudPushPropStatus(i));
        }
        return out;
    });
    EXPECT_EQ(status, (std::vector<int32_t> { 0, 0, 1, 0, 0, 0, 0, 0, 0 }));
    EXPECT_EQ(g_cloudPushPropStatus[0][1], 1);
}

} // namespace
