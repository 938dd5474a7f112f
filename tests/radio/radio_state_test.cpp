// The radio state machine end to end: what each change reports, the work a
// change to radio on or to SIM ready starts on channel 0, and the CS-only
// configuration of a DSDS modem without data allowance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "network_services.h"
#include "radio_bench.h"
#include "sim_services.h"

using namespace radio_test;

namespace {

// Positions of `expected` in `texts`, each found after the one before it
// (by prefix); -1 for one that is missing.
std::vector<int> FindInOrder(const std::vector<std::string> &texts, const std::vector<std::string> &expected)
{
    std::vector<int> found;
    size_t at = 0;
    for (const std::string &want : expected) {
        while (at < texts.size() && texts[at].rfind(want, 0) != 0) {
            at++;
        }
        found.push_back(at < texts.size() ? static_cast<int>(at++) : -1);
    }
    return found;
}

size_t CountPrefix(const std::vector<std::string> &texts, const std::string &prefix)
{
    size_t n = 0;
    for (const std::string &t : texts) {
        n += t.rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return n;
}

void RunConfigModemDsds(RadioBench &bench, int32_t modemId)
{
    OnModemThread(modemId, [] {
        RequestAsyncTimedCallback([](void *) { ConfigModemDsds(); }, nullptr, nullptr, 0);
    });
    bench.FlushChannel(modemId, 0);
}

const char *const kSysCfgExLine = "^SYSCFGEX: \"030201\",3FFFFFFF,1,2,7FFFFFFFFFFFFFFF";

} // namespace

TEST(RadioState, AnUnchangedStateIsNeitherReportedNorFollowedUp)
{
    RadioBench bench;
    bench.Start();
    size_t from = bench.modem.CommandCount();
    SetRadio(0, VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);
    SetRadio(0, VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);
    SetRadio(0, VRIL_RADIO_STATE_OFF);
    SetRadio(0, VRIL_RADIO_STATE_OFF);
    bench.FlushChannel(0, 0);
    EXPECT_EQ(bench.States(0), (std::vector<int32_t> { 0, 3, 0 }));
    EXPECT_TRUE(bench.CommandTexts(0, 0, from).empty());
}

class SimReadySequence : public ::testing::TestWithParam<const char *> {};

// Radio on polls the card; SIM ready configures the modem once, on channel 0,
// with these commands and no other.
TEST_P(SimReadySequence, RunsOnceInOrderOnChannelZero)
{
    const std::string smoothing = GetParam();
    RadioBench bench;
    bench.modem.Answer("AT+CPIN?", { "+CPIN: READY", "OK" });
    bench.modem.Answer("AT^CARDSESSION?", { "^CARDSESSION: \"USIM\",1,\"ISIM\",2,\"CSIM\",3", "OK" });
    bench.modem.Answer("AT^CARDMODE", { "^CARDMODE: 2", "OK" });
    bench.Start({ { "ro.odm.ril.signal_smooth_alg_config", smoothing } });
    OnModemThread(0, [] { SetRssiProp(-85); });
    size_t from = bench.modem.CommandCount();

    SetRadio(0, VRIL_RADIO_STATE_ON_SIM_NOT_READY);
    EXPECT_EQ(bench.WaitState(0, 3), VRIL_RADIO_STATE_SIM_READY);
    ASSERT_TRUE(bench.modem.WaitCommand("AT^CARDMODE", 0, 0, from));
    bench.FlushChannel(0, 0);

    // All of channel 0 from radio on: the card poll, then the SIM-ready block (the retry counters
    // are not read by this build, so their queries are not sent).
    const std::vector<std::string> expected = {
        "AT+CPIN?",
        "AT^SIMLOCKDATAREAD?", // every status read refreshes the retry counters
        "AT^CPIN?",
        "AT+CNMI=1,2,2,1,1",
        "AT^CCSASM=1",
        "AT^CSASM=1",
        smoothing == "0" ? "AT^CERSSI=3" : "AT^CERSSI=1",
        "AT^EMRSSICFG=2,5",
        "AT^CURC=2,08FD88006F880AF5", // screen on, LCD on, modem 0
        "AT^CROWDSRCSWITCH=1",
        "AT^CARDSESSION?",
        "AT^CARDMODE",
        "AT^SIMLOCKDATAREAD?",
        "AT^CPIN?",
    };
    EXPECT_EQ(bench.CommandTexts(0, 0, from), expected);
    int32_t simReady = -1;
    SimAppType appType = -1;
    std::vector<int32_t> sessions;
    OnModemThread(0, [&] {
        simReady = GetSimReady();
        appType = GetAppType();
        const int32_t *ids = GetSimAppsSessionIdAddr();
        sessions.assign(ids, ids + 3);
    });
    EXPECT_EQ(simReady, 1);
    EXPECT_EQ(appType, SIM_APP_TYPE_USIM);
    EXPECT_EQ(sessions, (std::vector<int32_t> { 1, 2, 3 }));
    EXPECT_EQ(Param("odm.ril.zv_modem0.rssi"), "-1");

    // SIM ready again changes nothing and starts nothing.
    SetRadio(0, VRIL_RADIO_STATE_SIM_READY);
    bench.FlushChannel(0, 0);
    EXPECT_EQ(bench.CommandTexts(0, 0, from), expected);

    OnModemThread(0, [] { SetRssiProp(-85); });
    SetRadio(0, VRIL_RADIO_STATE_OFF);
    EXPECT_EQ(bench.States(0), (std::vector<int32_t> { 0, 2, 4, 0 }));
    EXPECT_EQ(Param("odm.ril.zv_modem0.rssi"), "-1");
    EXPECT_TRUE(bench.host.Faults().empty());
}

INSTANTIATE_TEST_SUITE_P(Smoothing, SimReadySequence, ::testing::Values("0", "1"),
    [](const ::testing::TestParamInfo<const char *> &info) { return std::string("smoothing") + info.param; });

TEST(RadioState, LockedOrAbsentClearsTheAppTypeAndStartsNothing)
{
    RadioBench bench;
    bench.Start();
    OnModemThread(0, [] {
        SetAppType(SIM_APP_TYPE_USIM);
        SetRssiProp(-90);
    });
    size_t from = bench.modem.CommandCount();
    SetRadio(0, VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);
    bench.FlushChannel(0, 0);
    SimAppType appType = -1;
    OnModemThread(0, [&] { appType = GetAppType(); });
    EXPECT_EQ(appType, SIM_APP_TYPE_UNKNOWN);
    EXPECT_EQ(Param("odm.ril.zv_modem0.rssi"), "-1");
    EXPECT_EQ(bench.States(0), (std::vector<int32_t> { 0, 3 }));
    EXPECT_TRUE(bench.CommandTexts(0, -1, from).empty());
}

TEST(RadioState, ThePollRepeatsWhileTheCardIsNotReady)
{
    RadioBench bench;
    bench.modem.AnswerOnce("AT+CPIN?", { "+CME ERROR: 14" }); // SIM busy: not ready yet
    bench.modem.Answer("AT+CPIN?", { "+CPIN: SIM PIN", "OK" });
    bench.Start();
    size_t from = bench.modem.CommandCount();
    SetRadio(0, VRIL_RADIO_STATE_ON_SIM_NOT_READY);
    EXPECT_EQ(bench.WaitState(0, 3), VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);
    EXPECT_EQ(CountPrefix(bench.CommandTexts(0, 0, from), "AT+CPIN?"), 2u);
    // A locked card starts no SIM-ready work.
    bench.FlushChannel(0, 0);
    EXPECT_EQ(CountPrefix(bench.CommandTexts(0, 0, from), "AT+CNMI"), 0u);
}

TEST(RadioState, RadioOnOfADsdsModemWithoutDataAllowanceSetsCsOnly)
{
    RadioBench bench({ .modems = 2 });
    bench.modem.Answer("AT+CPIN?", { "+CPIN: SIM PIN", "OK" });
    bench.modem.Answer("AT^SYSCFGEX?", { kSysCfgExLine, "OK" });
    bench.Start();
    struct DsdsCase {
        const char *name;
        int32_t modemId;
        const char *dsds;
        const char *psAllow; // of the modem; "" leaves it unset
        bool allMode;
        bool configured;
    };
    const DsdsCase cases[] = {
        { "modem1 default", 1, "true", "", false, true },
        { "modem0 default", 0, "true", "", false, false },
        { "modem1 allowed", 1, "true", "1", false, false },
        { "modem0 not allowed", 0, "true", "0", false, true },
        { "not dsds", 1, "false", "", false, false },
        { "all-mode", 1, "true", "", true, false },
    };
    const char *const psKeys[] = { "persist.ril.m0_ps_allow", "persist.ril.m1_ps_allow" };
    for (const DsdsCase &c : cases) {
        bench.modem.SetParam("persist.odm.ril.dsds.enabled", c.dsds);
        bench.modem.SetParam(psKeys[c.modemId], c.psAllow[0] != '\0' ? c.psAllow : (c.modemId == 0 ? "1" : "0"));
        SetVexaAllModeSupport(c.allMode);
        size_t from = bench.modem.CommandCount();
        SetRadio(c.modemId, VRIL_RADIO_STATE_ON_SIM_NOT_READY);
        ASSERT_TRUE(bench.modem.WaitCommand("AT+CPIN?", c.modemId, 0, from)) << c.name;
        bench.FlushChannel(c.modemId, 0);
        std::vector<std::string> sent = bench.CommandTexts(c.modemId, 0, from);
        if (c.configured) {
            EXPECT_EQ(CountPrefix(sent, "AT^SYSCFGEX="), 1u) << c.name;
            EXPECT_GE(FindInOrder(sent, { "AT^SYSCFGEX=\"0201\",40000000,1,0,40000000,0,0" })[0], 0) << c.name;
        } else {
            EXPECT_EQ(CountPrefix(sent, "AT^SYSCFGEX"), 0u) << c.name;
        }
        SetRadio(c.modemId, VRIL_RADIO_STATE_OFF);
    }
}

struct CsOnlyCase {
    int32_t modemId;
    const char *order;
    bool lteOnModem1;
    bool allMode;
    const char *command;
};

TEST(ConfigModemDsds, KeepsTheOrderAndChoosesTheServiceDomain)
{
    RadioBench bench({ .modems = 3 });
    bench.Start();
    const CsOnlyCase cases[] = {
        { 0, "030201", false, false, "AT^SYSCFGEX=\"0201\",40000000,1,0,40000000,0,0" },
        { 2, "0302", false, false, "AT^SYSCFGEX=\"0302\",40000000,1,0,40000000,0,0" },
        { 0, "00", false, false, "AT^SYSCFGEX=\"0201\",40000000,1,0,40000000,0,0" },
        { 1, "08030201", false, false, "AT^SYSCFGEX=\"0201\",40000000,1,0,40000000,0,0" },
        { 0, "0403", false, false, "AT^SYSCFGEX=\"04\",40000000,1,4,40000000,0,0" },
        { 0, "0403", false, true, "AT^SYSCFGEX=\"0403\",40000000,1,0,40000000,0,0" },
        { 1, "00", true, false, "AT^SYSCFGEX=\"030201\",40000000,1,2,40000000,0,0" },
        { 1, "030201", true, false, "AT^SYSCFGEX=\"030201\",40000000,1,2,40000000,0,0" },
        { 1, "08030201", true, false, "AT^SYSCFGEX=\"08030201\",40000000,1,2,40000000,0,0" },
        { 1, "0402", true, false, "AT^SYSCFGEX=\"04\",40000000,1,4,40000000,0,0" },
        { 1, "0402", true, true, "AT^SYSCFGEX=\"0402\",40000000,1,2,40000000,0,0" },
        // The LTE switch of modem 1 means nothing to the other modems.
        { 2, "030201", true, false, "AT^SYSCFGEX=\"0201\",40000000,1,0,40000000,0,0" },
        { 0, "0302", true, false, "AT^SYSCFGEX=\"0302\",40000000,1,0,40000000,0,0" },
    };
    for (const CsOnlyCase &c : cases) {
        bench.modem.SetParam("persist.odm.ril.support_lte_modem1", c.lteOnModem1 ? "true" : "false");
        SetVexaAllModeSupport(c.allMode);
        std::string line = std::string("^SYSCFGEX: \"") + c.order + "\",3FFFFFFF,1,2,7FFFFFFFFFFFFFFF";
        bench.modem.AnswerOnce("AT^SYSCFGEX?", { line, "OK" }, c.modemId, 0);
        size_t from = bench.modem.CommandCount();
        RunConfigModemDsds(bench, c.modemId);
        std::vector<std::string> sent = bench.CommandTexts(c.modemId, 0, from);
        ASSERT_EQ(sent.size(), 2u) << "m" << c.modemId << " " << c.order;
        EXPECT_EQ(sent[0], "AT^SYSCFGEX?");
        EXPECT_EQ(sent[1], c.command) << "m" << c.modemId << " " << c.order << (c.lteOnModem1 ? " lte1" : "")
                                      << (c.allMode ? " all-mode" : "");
    }
}

TEST(ConfigModemDsds, GivesUpWithoutCommandOnABadAnswer)
{
    RadioBench bench;
    bench.Start();
    SetVexaAllModeSupport(false);
    const std::vector<std::vector<std::string>> replies = {
        { "ERROR" },
        { "+CME ERROR: 100" },
        { "OK" },                                     // no line
        { "^SYSCFGEX:", "OK" },                       // no order
        { "^SYSCFGEX: \"0302010405060708\",3FFFFFFF,1,2,7FFFFFFFFFFFFFFF", "OK" }, // longer than the field
        { "^SYSCFGEX: \"03\x07" "02\",3FFFFFFF,1,2,7FFFFFFFFFFFFFFF", "OK" },
    };
    for (const auto &reply : replies) {
        bench.modem.AnswerOnce("AT^SYSCFGEX?", reply, 0, 0);
        size_t from = bench.modem.CommandCount();
        RunConfigModemDsds(bench, 0);
        EXPECT_EQ(bench.CommandTexts(0, 0, from), std::vector<std::string> { "AT^SYSCFGEX?" }) << reply[0];
    }
    // Every cut of a good answer either gives up or writes a quoted order back; none crashes.
    const std::string good = kSysCfgExLine;
    for (size_t n = 0; n < good.size(); n++) {
        bench.modem.AnswerOnce("AT^SYSCFGEX?", { good.substr(0, n), "OK" }, 0, 0);
        size_t from = bench.modem.CommandCount();
        RunConfigModemDsds(bench, 0);
        std::vector<std::string> sent = bench.CommandTexts(0, 0, from);
        ASSERT_GE(sent.size(), 1u);
        ASSERT_LE(sent.size(), 2u) << good.substr(0, n);
        if (sent.size() == 2) {
            EXPECT_EQ(sent[1].rfind("AT^SYSCFGEX=\"", 0), 0u) << good.substr(0, n);
        }
    }
}
