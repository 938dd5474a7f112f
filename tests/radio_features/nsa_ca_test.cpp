// NSA state through the data registration reply, the ^LENDC and
// ^CONNECTRECOVERY lines, the NR option mode and the NR CA switch record;
// carrier aggregation by secondary cells and by bandwidth, LAA, MIMO, 256QAM
// and the coexistence requests.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "booster_events.h"
#include "features_bench.h"
#include "modem_control.h"
#include "network_services.h"
#include "network_testing.h"
#include "ril_core.h"

using namespace features_test;

namespace {

// A successful reply must therefore hold at least 18 words. In the tests the first of the four is
// the NSA state and the third the restriction flag: ^LENDC: 1,1,1,0 gives { state, 1, 1, 1 }.
constexpr int32_t NSA_WORD = 14; // words 14-17 of the data reply

// The names are the dummies X and Y, so a test built on this can pass only through the numbers.
// Sysinfo(7, 101) ends in 0,7,"X",101,"Y".
std::string Sysinfo(int32_t sysMode, int32_t subMode)
{
    return "^SYSINFOEX: 2,3,0,1,0," + std::to_string(sysMode) + ",\"X\"," + std::to_string(subMode) + ",\"Y\"";
}

const std::string kSysinfoLte = Sysinfo(7, 101);
const std::string kSysinfoWcdma = "^SYSINFOEX: 2,3,0,1,0,3,\"WCDMA\",41,\"WCDMA\"";
// Only the first token has a digit set, and OnlySecondaryCellTokensCount shows that this token
// never counts, so the answer keeps the technology at plain LTE.
const char *const kNoCa = "^LCACELL: \"1000000\",\"00\",\"00\",\"00\",\"00\",\"00\",\"00\",\"00\"";

class Nsa : public FeatureBench {
protected:
    // A modem camped on a registered cell; sysinfo picks the technology.
    void Camp(const std::string &sysinfo, const char *cgreg = "+CGREG: 2,1,\"1A2B\",\"01234567\",7")
    {
        // The default +CGREG line says registered at home (1) on access technology 7, which is
        // E-UTRAN, and it stays so even when the WCDMA sysinfo is passed. Roaming tests need their
        // own line.
        rules_.push_back(bench->modem.Answer("AT+CGREG?", { cgreg, "OK" }));
        rules_.push_back(bench->modem.Answer("AT^SYSINFOEX", { sysinfo, "OK" }));
    }
    void Lendc(const std::string &values)
    {
        // The earlier answer is removed first, so a test can call this between two requests to
        // move the modem from one EN-DC state to the next without two ^LENDC rules standing side
        // by side.
        if (lendcRule_ >= 0) {
            bench->modem.RemoveRule(lendcRule_);
        }
        lendcRule_ = bench->modem.Answer("AT^LENDC?", { "^LENDC: " + values, "OK" });
    }
    void Start(std::vector<std::pair<std::string, std::string>> params = {})
    {
        // NR support is added to whatever the test passes, so the tests that start this way run
        // with it on.
        params.emplace_back(kSupportNr, "true");
        bench = std::make_unique<RadioBench>();
        // These answers are set before the bench starts, so that commands sent during the start
        // and the card-ready work already find them. Unlike StartBench(), this start does not wait
        // for that work to end, so its commands and reports may still arrive during the test.
        bench->modem.Answer("AT^PLMN?", { "^PLMN: \"460\",\"01\"", "OK" });
        bench->modem.Answer("AT^LCACELL?", { kNoCa, "OK" });
        bench->modem.Answer("AT^MONSC", { "ERROR" });
        bench->Start(params);
        radio_test::SetRadio(0, VRIL_RADIO_STATE_SIM_READY);
    }
    // Each call sends a new data registration request, which makes the code look at the modem's
    // state again; several tests call it for that effect alone. It also moves the starting point
    // of Sent() to this request. A missing or failed reply gives an empty vector.
    std::vector<int32_t> NsaWords()
    {
        auto done = Ask(VRIL_REQUEST_DATA_REGISTRATION_STATE);
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and so compiles
        // only in void functions.
        EXPECT_TRUE(done);
        if (!done || done->error != VRIL_E_SUCCESS) {
            return {};
        }
        auto words = done->Ints();
        return std::vector<int32_t>(words.begin() + NSA_WORD, words.begin() + NSA_WORD + 4);
    }
    std::vector<int> rules_;
    // -1 while no ^LENDC answer is set; Lendc() then has nothing to remove.
    int lendcRule_ = -1;
};

TEST_F(Nsa, UmtsGivesNotLteWithoutAskingTheModem)
{
    Start();
    Camp(kSysinfoWcdma);
    EXPECT_EQ(NsaWords(), (std::vector<int32_t> { 0, 0, 1, 0 }));
    auto sent = Sent();
    // Sent() covers the channel that completed this request, so the commands of card-ready work on
    // other channels cannot disturb the count.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "AT^LENDC?"), 0);
}

// One value of the control property and the NSA state it must lead to.
struct CtrlCase {
    const char *ctrl;
    int32_t state;
};

// gtest finds this by the type of the argument and uses it to name the failing case in its output
// instead of dumping the raw bytes of the struct.
void PrintTo(const CtrlCase &c, std::ostream *os)
{
    *os << "lendc_ctrl " << c.ctrl;
}

class NsaControlFlag : public Nsa, public ::testing::WithParamInterface<CtrlCase> {};

TEST_P(NsaControlFlag, DecidesWhetherARestrictedEndcCounts)
{
    const CtrlCase &c = GetParam();
    Start({ { "ro.odm.ril.lendc_ctrl", c.ctrl } });
    Camp(kSysinfoLte);
    // Available and allowed by the PLMN but restricted (third value 1), the one input for which
    // the two flag values must differ. The other three words of the reply are the same for both.
    Lendc("1,1,1,0");
    EXPECT_EQ(NsaWords(), (std::vector<int32_t> { c.state, 1, 1, 1 }));
}

INSTANTIATE_TEST_SUITE_P(Flags, NsaControlFlag,
    ::testing::Values(CtrlCase { "0", NSA_STATE_NO_ENDC }, CtrlCase { "1", NSA_STATE_ENDC_AVAILABLE }));

TEST_F(Nsa, RestrictionFollowsRoamingDefaultAndOptionMode)
{
    Start({ { "ro.odm.ril.support_dcnr_default", "true" } });
    Camp(kSysinfoLte);
    Lendc("1,1,1,0");
    // Not roaming with the default support: the network is taken not to restrict.
    EXPECT_EQ(NsaWords(), (std::vector<int32_t> { NSA_STATE_NO_ENDC, 1, 0, 1 }));
    // Option mode 2 (as the modem last reported it) restricts.
    bench->modem.Answer("AT^C5GOPTION?", { "^C5GOPTION: 1,0,1", "OK" });
    // The new answer has no effect by itself: this request makes the code read mode 2 from 1,0,1
    // and keep it, and only then does the next data reply see the restriction. Just the third word
    // moves, from 0 to 1, while ^LENDC stays the same.
    auto mode = Ask(VRIL_REQUEST_ZV_GET_NR_OPTION_MODE);
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->Ints(), std::vector<int32_t> { 2 });
    EXPECT_EQ(NsaWords(), (std::vector<int32_t> { NSA_STATE_NO_ENDC, 1, 1, 1 }));
}

TEST_F(Nsa, ReleasedScgResetsTheNrSignalAndAMeasuredCellPulsesOnce)
{
    Start({ { "ro.odm.ril.support_endc_with_nr_measment", "true" } });
    Camp(kSysinfoLte);
    Lendc("1,1,0,1");
    EXPECT_EQ(NsaWords()[0], NSA_STATE_DUAL_CONNECTED);
    // The secondary group goes: the NR signal reset runs on channel 0.
    Lendc("0,1,0,2");
    // Two marks are taken around the request. The reset may be sent before the reply is back, so
    // its search starts here; the ^LENDC query of the pulse is searched from the later mark, so
    // that the request's own ^LENDC query is not mistaken for it.
    size_t from = bench->modem.CommandCount();
    EXPECT_EQ(NsaWords()[0], NSA_STATE_NO_ENDC);
    size_t after = bench->modem.CommandCount();
    auto reset = bench->modem.WaitCommand("AT^LWCLASH?", 0, 0, from);
    ASSERT_TRUE(reset);
    // First NR measurement in this cell: one pulse 1 s later on channel 3 of
    // four channels, asking ^LENDC again; 2102 {2,20} then {0,0}.
    auto pulse = bench->host.WaitReport(VRIL_UNSOL_EXT_NSA_DC_STATE, 0,
        [](const testkit::Report &r) { return r.Ints() == std::vector<int32_t> { 2, VRIL_RAT_NR }; }, 2);
    ASSERT_TRUE(pulse);
    auto released = bench->host.WaitReport(VRIL_UNSOL_EXT_NSA_DC_STATE, 0,
        [](const testkit::Report &r) { return r.Ints() == std::vector<int32_t> { 0, 0 }; });
    ASSERT_TRUE(released);
    // The two waits alone do not prove an order; the sequence numbers show that the release came
    // after the pulse.
    EXPECT_GT(released->seq, pulse->seq);
    auto lendc = bench->modem.WaitCommandWhere(
        [](const testkit::Command &c) { return c.text == "AT^LENDC?" && c.channel == 3 && c.modem == 0; }, after);
    ASSERT_TRUE(lendc);
    // 100 ms of slack under the 1 s delay, because the time is measured from the reset command and
    // not from the moment the timer was set.
    EXPECT_GE(lendc->time - reset->time, std::chrono::milliseconds(900));
    // The same cell again: no second pulse.
    bench->host.WaitTimersIdle();
    // Counted only once the timers are idle, so that a late report of the first pulse is not taken
    // for a second one. The 1500 ms below exceed the 1 s pulse delay, which gives a second pulse
    // time to show itself.
    size_t pulses = ReportsOf(VRIL_UNSOL_EXT_NSA_DC_STATE).size();
    NsaWords();
    bench->host.WaitTimersIdle(std::chrono::milliseconds(1500));
    EXPECT_EQ(ReportsOf(VRIL_UNSOL_EXT_NSA_DC_STATE).size(), pulses);
}

TEST_F(Nsa, LendcLinesReportWithoutChangingTheStoredState)
{
    Start();
    Camp(kSysinfoLte);
    // This stores "available" as the state. The lines fed below say other things, and the check at
    // the end must still find this value.
    Lendc("1,1,0,0");
    EXPECT_EQ(NsaWords()[0], NSA_STATE_ENDC_AVAILABLE);
    struct Case {
        const char *line;
        std::vector<int32_t> dc; // 2102, empty when none
        bool fault;              // kind 15
    };
    // The four values are available, allowed by the PLMN, restricted and NR cell present. A line
    // with five values has one more in front, so 7,1,1,0,1 reads as 1,1,0,1. The last value alone
    // decides the 2102 report, while a fault is due when either of the first two is 0 or the third
    // is 1. That is why 7,0,1,0,1 gives both {2,20} and a fault. A line of two values gives
    // neither.
    const Case cases[] = {
        { "^LENDC: 1,1,0,1", { 2, VRIL_RAT_NR }, false },
        { "^LENDC: 1,1,0,0", { 0, 0 }, false },
        { "^LENDC: 0,1,0,0", { 0, 0 }, true },
        { "^LENDC: 1,0,0,0", { 0, 0 }, true },
        { "^LENDC: 1,1,1,0", { 0, 0 }, true },
        { "^LENDC: 7,1,1,0,1", { 2, VRIL_RAT_NR }, false },
        { "^LENDC: 7,0,1,0,1", { 2, VRIL_RAT_NR }, true },
        { "^LENDC: 1,1", {}, false },
    };
    for (const Case &c : cases) {
        auto got = Feed(c.line);
        // The network state change comes at once.
        EXPECT_EQ(Of(got, VRIL_UNSOL_RESPONSE_VOICE_NETWORK_STATE_CHANGED).size(), 1u) << c.line;
        auto dc = Of(got, VRIL_UNSOL_EXT_NSA_DC_STATE);
        if (c.dc.empty()) {
            EXPECT_TRUE(dc.empty()) << c.line;
        } else {
            ASSERT_EQ(dc.size(), 1u) << c.line;
            EXPECT_EQ(dc[0], c.dc) << c.line;
        }
        auto zqd = Of(got, VRIL_UNSOL_EXT_RIL_ZQD_IND);
        ASSERT_EQ(zqd.size(), c.fault ? 1u : 0u) << c.line;
        if (c.fault) {
            LendcInfo info {};
            // The expected words come from the code's own parser, which spares the test from
            // handling the four-value and five-value forms itself. The check thus covers how the
            // record is filled, not how the line is parsed.
            ASSERT_TRUE(ParseLendc(c.line, &info));
            EXPECT_EQ(zqd[0].size(), 22u);
            EXPECT_EQ(Head(zqd[0], 7), (std::vector<int32_t> { 15, 5, info.endcAvailable, info.endcPlmnAvail,
                info.endcRestricted, info.nrPscell, 0 })) << c.line;
        }
    }
    // Read on the modem thread after all the lines: still the state that the data request stored,
    // although the last lines reported a connected cell and faults.
    EXPECT_EQ(OnModem([] { return GetNsaStateFlag(); }), NSA_STATE_ENDC_AVAILABLE);
    // An NR measurement without EN-DC, on a modem that tracks them: the change is queued on channel 3.
}

TEST_F(Nsa, LendcOffLteAndMeasuredCellIsQueued)
{
    Start({ { "ro.odm.ril.support_endc_with_nr_measment", "true" } });
    Camp(kSysinfoWcdma);
    // The words are not needed here; the request lets the code learn that it is on WCDMA before
    // the line comes in.
    NsaWords();
    auto got = Feed("^LENDC: 0,1,0,2");
    // Not on LTE: no 2102; the change comes from channel 3, after the line.
    EXPECT_TRUE(Of(got, VRIL_UNSOL_EXT_NSA_DC_STATE).empty());
    // Matching the thread name picks out the report queued on channel 3; reports with the same id
    // from other threads do not count.
    auto changed = bench->host.WaitReport(VRIL_UNSOL_RESPONSE_VOICE_NETWORK_STATE_CHANGED, 0,
        [](const testkit::Report &r) { return r.thread.name == "ostrel_m0_c3"; });
    ASSERT_TRUE(changed);
}

TEST_F(Nsa, ConnectRecoveryGoesToTheBoosterAsModuleThree)
{
    StartBench({}, testkit::ModemOptions { .modems = 2 });
    for (int32_t modemId : { 0, 1 }) {
        auto got = Feed("^CONNECTRECOVERY: 1", modemId);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].id, VRIL_UNSOL_OEM_HOOK_RAW);
        // The stream: module 3, length 12, then the record.
        std::vector<uint8_t> tail = { 3, 0, 12, 0, 3, 0, 8, 0, 3, 0, 0, 4, static_cast<uint8_t>(modemId), 0, 0, 0 };
        // The header numbers take two bytes each, low byte first: 3,0 is module 3 and 12,0 the
        // length of the 12 bytes after it. The record has the same shape inside, with 8 bytes
        // after 3,0,8,0. Only the end of the report is compared, so bytes in front of it are free
        // to differ; the size check keeps the subtraction below in range.
        ASSERT_GE(got[0].bytes.size(), tail.size());
        EXPECT_TRUE(std::equal(tail.begin(), tail.end(), got[0].bytes.end() - static_cast<std::ptrdiff_t>(tail.size())))
            << modemId;
    }
}

TEST_F(Nsa, ScreenOnReportsTheScgStateOnLte)
{
    Start();
    Camp(kSysinfoLte);
    Lendc("1,1,0,1");
    NsaWords();
    // The data request may already have given such reports, so the test looks for exactly one more
    // and compares the last.
    size_t before = ReportsOf(VRIL_UNSOL_EXT_NSA_DC_STATE).size();
    ASSERT_TRUE(OnCommandThread(0, 0, [] { ReportNsaDcState(); }));
    auto dc = ReportsOf(VRIL_UNSOL_EXT_NSA_DC_STATE);
    ASSERT_EQ(dc.size(), before + 1);
    EXPECT_EQ(dc.back(), (std::vector<int32_t> { 2, VRIL_RAT_NR }));
}

class NrOptionMode : public Nsa {};

TEST_F(NrOptionMode, ModesAndTheirCommands)
{
    Start();
    // The rule stops at the equals sign and has to answer the command of each mode, whatever
    // values follow.
    bench->modem.Answer("AT^C5GOPTION=", { "OK" });
    auto bad = AskInt(VRIL_REQUEST_ZV_SET_NR_OPTION_MODE, 4);
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_TRUE(Sent().empty());
    // A valid mode in two bytes instead of four: the request must be refused for its length,
    // before any command goes out.
    int16_t shortMode = 2;
    bad = Ask(VRIL_REQUEST_ZV_SET_NR_OPTION_MODE, &shortMode, sizeof(shortMode));
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_TRUE(Sent().empty());
    // Radio state SIM ready but sub-state 0: no restart.
    bench->host.SetModemSwitch(0, 0, 0);
    const std::pair<int32_t, const char *> modes[] = { { 1, "AT^C5GOPTION=0,1,0" }, { 2, "AT^C5GOPTION=1,0,1" },
        { 3, "AT^C5GOPTION=1,1,1" } };
    for (const auto &m : modes) {
        auto done = AskInt(VRIL_REQUEST_ZV_SET_NR_OPTION_MODE, m.first);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, VRIL_E_SUCCESS);
        // Comparing the whole list also proves that no AT+CFUN followed, in other words that no
        // restart took place.
        EXPECT_EQ(Sent(), std::vector<std::string> { m.second });
    }
}

// How the modem answers radio off and radio on, and what must come of it. The test reads on[0], so
// "on" must not be empty.
struct RestartCase {
    const char *name;
    std::vector<std::string> off;
    std::vector<std::string> on;
    int32_t error;
    int32_t state; // after the request
};

void PrintTo(const RestartCase &c, std::ostream *os)
{
    *os << c.name;
}

class NrOptionRestart : public Nsa, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(NrOptionRestart, RadioOnRestartsTheStackAndARefusedRadioOnFails)
{
    const RestartCase &c = GetParam();
    {
        Start();
        // With these values the same request goes on to switch the radio off and on;
        // ModesAndTheirCommands passes zeros and gets the mode command alone.
        bench->host.SetModemSwitch(1, 1, 1);
        bench->modem.Answer("AT^C5GOPTION=", { "OK" });
        bench->modem.Answer("AT+CFUN=0", c.off);
        bench->modem.Answer("AT+CFUN=1", c.on);
        auto done = AskInt(VRIL_REQUEST_ZV_SET_NR_OPTION_MODE, 2);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, c.error) << c.name;
        std::vector<std::string> sent { "AT^C5GOPTION=1,0,1", "AT+CFUN=0", "AT+CFUN=1" };
        // Radio on is sent even when radio off was refused. A refusal brings one repeat, so both
        // failing rows expect four commands: the mode, off, on, on.
        if (c.on[0] == "ERROR") {
            sent.push_back("AT+CFUN=1"); // once more after 100 ms
        }
        EXPECT_EQ(Sent(), sent) << c.name;
        EXPECT_EQ(bench->host.Callbacks()->CurrentStateEx(0), c.state) << c.name;
    }
}

// The state left behind depends on the radio-off answer: accepted and then refused twice on the
// way up leaves the radio off, whereas a refused radio off leaves it in SIM ready even though the
// request fails.
INSTANTIATE_TEST_SUITE_P(Answers, NrOptionRestart,
    ::testing::Values(RestartCase { "cycle", { "OK" }, { "OK" }, VRIL_E_SUCCESS, VRIL_RADIO_STATE_SIM_READY },
        RestartCase { "radio_on_refused_twice", { "OK" }, { "ERROR" }, VRIL_E_GENERIC_FAILURE, VRIL_RADIO_STATE_OFF },
        RestartCase { "both_refused", { "ERROR" }, { "ERROR" }, VRIL_E_GENERIC_FAILURE,
            VRIL_RADIO_STATE_SIM_READY }));

TEST_F(NrOptionMode, AVoteTakesADualConnectedModemOutOfEndcAfterTheRestart)
{
    Start();
    bench->modem.Answer("AT^C5GOPTION=", { "OK" });
    bench->modem.Answer("AT+CFUN=", { "OK" });
    bench->modem.Answer("AT^ERRCCAPCFG=", { "OK" });
    Lendc("1,1,0,1");
    // Order matters: the vote comes first, then the flag is set to 0, so that the 1 found at the
    // end comes from the request and not from the vote itself.
    ASSERT_TRUE(OnCommandThread(0, 1, [] { VoteNrSwitch(101, 1, 0); }));
    ASSERT_TRUE(OnCommandThread(0, 1, [] { SetNsaDisabledFlag(0); }));
    auto done = AskInt(VRIL_REQUEST_ZV_SET_NR_OPTION_MODE, 3);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    // ^LENDC is asked only after the radio is back on. Its answer 1,1,0,1 says dual connected, and
    // together with the vote this leads to the last command.
    EXPECT_EQ(Sent(), (std::vector<std::string> { "AT^C5GOPTION=1,1,1", "AT+CFUN=0", "AT+CFUN=1", "AT^LENDC?",
        "AT^ERRCCAPCFG=5,1,0" }));
    EXPECT_EQ(GetNsaDisabledFlag(0), 1);
}

TEST_F(NrOptionMode, GetMatchesTheTableRow)
{
    Start();
    // A combination outside the table, such as 0,0,0, is still a success and reads as mode 0. Only
    // a line that cannot be read in full, like 1,0 further down, makes the request fail.
    const std::pair<const char *, int32_t> cases[] = { { "1,0,1", 2 }, { "0,1,0", 1 }, { "1,1,1", 3 },
        { "0,0,0", 0 } };
    for (const auto &c : cases) {
        int rule = bench->modem.Answer("AT^C5GOPTION?", { std::string("^C5GOPTION: ") + c.first, "OK" });
        auto done = Ask(VRIL_REQUEST_ZV_GET_NR_OPTION_MODE);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, VRIL_E_SUCCESS);
        EXPECT_EQ(done->Ints(), std::vector<int32_t> { c.second }) << c.first;
        // The request must also store the mode, since other code reads it from there and not from
        // the reply.
        EXPECT_EQ(OnModem([] { return GetNrOptionMode(); }), c.second);
        bench->modem.RemoveRule(rule);
    }
    bench->modem.Answer("AT^C5GOPTION?", { "^C5GOPTION: 1,0", "OK" });
    auto bad = Ask(VRIL_REQUEST_ZV_GET_NR_OPTION_MODE);
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->error, VRIL_E_GENERIC_FAILURE);
}

TEST_F(Nsa, NrCaSwitchRecordComesAfterArmingAndThenPeriodically)
{
    // 50 ms to the first record and 200 ms between records keep the test short. They must be in
    // place before the reports are armed below.
    SetNrCaReportDelaysForTest(50, 200);
    Start();
    bench->modem.Answer("AT^NRRCCAPQRY=3", { "^NRRCCAPQRY: 3,1000", "OK" });
    OnModemThread(0, [] { ReportNrCaSwitchValueZqdInfo(); });
    OnModemThread(0, [] { ReportNrCaSwitchValueZqdInfo(); }); // armed once only
    auto first = bench->modem.WaitCommand("AT^NRRCCAPQRY=3", 0);
    ASSERT_TRUE(first);
    // Channel 0 of a four-channel modem.
    EXPECT_EQ(first->channel, 0);
    auto second = bench->modem.WaitCommand("AT^NRRCCAPQRY=3", 0, -1, first->index + 1);
    ASSERT_TRUE(second);
    // 20 ms of slack under the 200 ms period. Had the second call armed another timer, its command
    // would follow the first almost at once and fail here.
    EXPECT_GE(second->time - first->time, std::chrono::milliseconds(180));
    auto records = bench->host.WaitReport(VRIL_UNSOL_EXT_RIL_ZQD_IND, 0,
        [](const testkit::Report &r) { return !r.Ints().empty() && r.Ints()[0] == 306; }, 2);
    ASSERT_TRUE(records);
    // 1000 means unknown: reported as 0.
    EXPECT_EQ(Head(records->Ints(), 4), (std::vector<int32_t> { 306, 1, 0, 0 }));
    SetNrCaReportDelaysForTest(-1, -1);
    bench.reset();
}

// ---- Carrier aggregation ----

class CarrierAggregation : public Nsa {
protected:
    // Word 1 of the data reply is the radio technology. Each call asks again, so a rule changed
    // between two calls shows at once; without a completion the result is -1.
    int32_t Tech()
    {
        auto done = Ask(VRIL_REQUEST_DATA_REGISTRATION_STATE);
        EXPECT_TRUE(done);
        return done ? done->Ints()[1] : -1;
    }
};

TEST_F(CarrierAggregation, OnlySecondaryCellTokensCount)
{
    struct Case {
        const char *line;
        int32_t tech;
    };
    // The first token is the serving cell and does not count, even as 1010101. In a secondary
    // token the seventh or the fifth digit alone is enough for CA, but the sixth alone is not. The
    // last row has seven tokens instead of eight and falls back to LTE.
    const Case cases[] = {
        { "^LCACELL: \"1010101\",\"00\",\"00\",\"00\",\"00\",\"00\",\"00\",\"00\"", VRIL_RAT_LTE },
        { "^LCACELL: \"0\",\"00\",\"00\",\"00\",\"00\",\"00\",\"00\",\"0000001\"", VRIL_RAT_LTE_CA },
        { "^LCACELL: \"0\",\"00\",\"00\",\"00\",\"00\",\"00\",\"00\",\"0000100\"", VRIL_RAT_LTE_CA },
        { "^LCACELL: \"0\",\"00\",\"00\",\"00\",\"00\",\"00\",\"00\",\"0000010\"", VRIL_RAT_LTE },
        { "^LCACELL: \"0\",\"00\",\"00\",\"00\",\"00\",\"00\",\"00\"", VRIL_RAT_LTE },
    };
    // The bench is built by hand because Start() would set its own ^LCACELL answer, which could
    // stand in the way of the rows' answers.
    bench = std::make_unique<RadioBench>();
    bench->modem.Answer("AT^PLMN?", { "^PLMN: \"460\",\"01\"", "OK" });
    bench->modem.Answer("AT^MONSC", { "ERROR" });
    bench->Start({});
    radio_test::SetRadio(0, VRIL_RADIO_STATE_SIM_READY);
    Camp(kSysinfoLte);
    for (const Case &c : cases) {
        int rule = bench->modem.Answer("AT^LCACELL?", { c.line, "OK" });
        EXPECT_EQ(Tech(), c.tech) << c.line;
        bench->modem.RemoveRule(rule);
    }
}

TEST_F(CarrierAggregation, BandwidthRuleOnOperator302)
{
    struct Case {
        const char *name;
        std::string lwclash;
        int32_t tech;
    };
    // Builds a line of constant length: seven leading values, four groups of four and six closing
    // zeros. Groups that are not given get code 0. lw(5, 1, { 1 }) starts with 1,1850,5,1930,5,2,1
    // and goes on with 0,0,0,1 for the first group.
    auto lw = [](int32_t dlbw, int32_t antNum, std::vector<int32_t> groupDlbw) {
        std::string line = "^LWCLASH: 1,1850,5,1930," + std::to_string(dlbw) + ",2," + std::to_string(antNum);
        for (int32_t g = 0; g < 4; ++g) {
            int32_t code = g < static_cast<int32_t>(groupDlbw.size()) ? groupDlbw[g] : 0;
            line += ",0,0,0," + std::to_string(code);
        }
        return line + ",0,0,0,0,0,0";
    };
    // With main code 5 and one group, even group code 0 gives CA, while main code 4 with group
    // code 1 does not. ant_num must lie within the four groups: 0 and 5 both give LTE. A line that
    // is too short also gives LTE and does not fall back to the secondary cells.
    const Case cases[] = {
        { "code 5 with one group of code 1", lw(5, 1, { 1 }), VRIL_RAT_LTE_CA },
        { "code 5 with ant_num 0", lw(5, 0, { 1 }), VRIL_RAT_LTE },
        { "code 5 with one group of code 0", lw(5, 1, { 0 }), VRIL_RAT_LTE_CA },
        { "code 4 with one group of code 1", lw(4, 1, { 1 }), VRIL_RAT_LTE },
        { "ant_num 5", lw(5, 5, { 5, 5, 5, 5 }), VRIL_RAT_LTE },
        { "a word missing", "^LWCLASH: 1,1850,5,1930,5,2,1,0,0,0", VRIL_RAT_LTE },
    };
    bench = std::make_unique<RadioBench>();
    bench->modem.Answer("AT^PLMN?", { "^PLMN: \"302\",\"220\"", "OK" });
    bench->modem.Answer("AT+COPS=3,", { "OK" });
    bench->modem.Answer("AT+COPS?", { "+COPS: 0,2,\"302220\",7", "OK" });
    // The secondary cells alone would say CA: the bandwidth decides.
    bench->modem.Answer("AT^LCACELL?",
        { "^LCACELL: \"0\",\"0010000\",\"00\",\"00\",\"00\",\"00\",\"00\",\"00\"", "OK" });
    bench->modem.Answer("AT^MONSC", { "ERROR" });
    bench->Start({ { "ro.odm.config.ril.zv_updateCA_byBw", "true" } });
    radio_test::SetRadio(0, VRIL_RADIO_STATE_SIM_READY);
    Camp(kSysinfoLte);
    for (const Case &c : cases) {
        int rule = bench->modem.Answer("AT^LWCLASH?", { c.lwclash, "OK" });
        EXPECT_EQ(Tech(), c.tech) << c.name;
        auto sent = Sent();
        // The result alone would not show which source was used; the counts prove that the
        // bandwidth was asked once and the secondary cells not at all.
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "AT^LCACELL?"), 0) << c.name;
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "AT^LWCLASH?"), 1) << c.name;
        bench->modem.RemoveRule(rule);
    }
}

TEST_F(CarrierAggregation, LaaReportComesAfterItsLastLine)
{
    StartBench();
    // The first value is the number of lines and the second the index, so nothing is reported
    // until index 2 of 3. The state 1 then comes from the middle line, the only one whose sixth
    // value is 1.
    EXPECT_TRUE(Of(Feed("^LCACELLEX: 3,0,1,1,1,0,3,5,1300"), VRIL_UNSOL_EXT_LAA_STATE).empty());
    EXPECT_TRUE(Of(Feed("^LCACELLEX: 3,1,0,1,0,1,46,4,46790"), VRIL_UNSOL_EXT_LAA_STATE).empty());
    auto got = Of(Feed("^LCACELLEX: 3,2,0,0,0,0,3,5,1350"), VRIL_UNSOL_EXT_LAA_STATE);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], std::vector<int32_t> { 1 });
    // A new report starts at cell 0; an active LAA cell gives 2.
    EXPECT_EQ(Of(Feed("^LCACELLEX: 1,0,1,1,1,1,46,4,46790"), VRIL_UNSOL_EXT_LAA_STATE),
        (std::vector<std::vector<int32_t>> { { 2 } }));
    // A line cut short gives no report of any kind.
    EXPECT_TRUE(Feed("^LCACELLEX: 2,0,1").empty());
}

TEST_F(CarrierAggregation, LaaRequests)
{
    StartBench({ { "ro.config.ril.zv_laaplus", "true" } });
    bench->modem.Answer("AT^LCACFG=", { "OK" });
    // The request takes four words, of which the first selects off (0) or on (1). The values tried
    // below, -1 and 2, are the nearest ones outside that range and must send nothing.
    int32_t cmd[4] = { 0, 0, 0, 0 };
    auto done = Ask(VRIL_REQUEST_EXT_SEND_LAA_CMD, cmd, sizeof(cmd));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    const std::string off = "AT^LCACFG=0,4,1,\"2E" + std::string(70, '0') + "\"";
    EXPECT_EQ(Sent(), std::vector<std::string> { off });
    cmd[0] = 1;
    done = Ask(VRIL_REQUEST_EXT_SEND_LAA_CMD, cmd, sizeof(cmd));
    EXPECT_EQ(Sent(), std::vector<std::string> { "AT^LCACFG=1" });
    for (int32_t wrong : { -1, 2 }) {
        cmd[0] = wrong;
        done = Ask(VRIL_REQUEST_EXT_SEND_LAA_CMD, cmd, sizeof(cmd));
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE) << wrong;
        EXPECT_TRUE(Sent().empty()) << wrong;
    }
    // Lines answering the query lack the leading count of the unsolicited form. The second cell is
    // LAA but not active, the third is active, and the higher state, 2, wins.
    bench->modem.Answer("AT^LCACELLEX?", { "^LCACELLEX: 0,1,1,0,0,3,5,1300", "^LCACELLEX: 1,0,1,0,1,46,4,46790",
        "^LCACELLEX: 2,1,1,1,1,46,4,46800", "OK" });
    done = Ask(VRIL_REQUEST_EXT_GET_LAA_STATE);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(done->Ints(), std::vector<int32_t> { 2 });
}

TEST_F(CarrierAggregation, LaaRequestsNeedTheSwitch)
{
    StartBench();
    int32_t cmd[4] = { 0, 0, 0, 0 };
    auto done = Ask(VRIL_REQUEST_EXT_SEND_LAA_CMD, cmd, sizeof(cmd));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_REQUEST_NOT_SUPPORTED);
    done = Ask(VRIL_REQUEST_EXT_GET_LAA_STATE);
    EXPECT_EQ(done->error, VRIL_E_REQUEST_NOT_SUPPORTED);
    // Each Ask() moves the starting point, so this covers the state query alone.
    EXPECT_TRUE(Sent().empty());
}

TEST_F(CarrierAggregation, LwurcIsIgnoredWithoutTheSwitch)
{
    StartBench();
    // A full-length line with values set near its end, so that its silence comes from the switch
    // and not from a line too short to read.
    EXPECT_TRUE(Feed("^LWURC: 1,1850,5,1930,5,3,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0,1").empty());
}

TEST_F(CarrierAggregation, MimoAnd256QamFollowTheLwurcLine)
{
    // The common front of the three lines; each test step adds the last six values. They go to the
    // same bench in turn: the first line reports MIMO on, the second only 256QAM on, the third
    // MIMO off.
    const std::string lwurc = "^LWURC: 1,1850,5,1930,5,3,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,";
    StartBench({ { "ro.config.ril.zv_4.5gplus", "true" } });
    auto got = Feed(lwurc + "1,0,0,0,0,0");
    EXPECT_EQ(Of(got, VRIL_UNSOL_EXT_MIMO_STATE), (std::vector<std::vector<int32_t>> { { 1 } }));
    EXPECT_TRUE(Of(got, VRIL_UNSOL_EXT_DL_256QAM_STATE).empty());
    got = Feed(lwurc + "0,0,1,0,0,1");
    EXPECT_TRUE(Of(got, VRIL_UNSOL_EXT_MIMO_STATE).empty());
    EXPECT_EQ(Of(got, VRIL_UNSOL_EXT_DL_256QAM_STATE), (std::vector<std::vector<int32_t>> { { 1 } }));
    got = Feed(lwurc + "0,0,0,0,0,1");
    EXPECT_EQ(Of(got, VRIL_UNSOL_EXT_MIMO_STATE), (std::vector<std::vector<int32_t>> { { 0 } }));
}

TEST_F(CarrierAggregation, CoexistenceRequests)
{
    StartBench({}, testkit::ModemOptions { .modems = 2 });
    bench->modem.Answer("AT^LWCLASH?", { "^LWCLASH: 1,18500,5,19300,4,3,0", "OK" });
    auto done = Ask(VRIL_REQUEST_EXT_GET_LTE_FREQ_WITH_WLAN_COEX);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    // The answer has seven values but the reply carries only the first six; the closing 0 is left
    // out.
    EXPECT_EQ(done->Ints(), (std::vector<int32_t> { 1, 18500, 5, 19300, 4, 3 }));

    bench->modem.Answer("AT^GAMEMODE=", { "OK" });
    done = AskInt(VRIL_REQUEST_EXT_SET_DEEP_NO_DISTURB_SWITCH, 1);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Sent(), std::vector<std::string> { "AT^GAMEMODE=1" });
    // Modem 1 without the improved capability: success, no command.
    done = AskInt(VRIL_REQUEST_EXT_SET_DEEP_NO_DISTURB_SWITCH, 1, 1);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    // The modem must be named here, because Sent() without it would look at modem 0 and be empty
    // for the wrong reason.
    EXPECT_TRUE(Sent(1).empty());

    bench->modem.Answer("AT^ISMCOEX=", { "OK" });
    struct Case {
        const char *text;
        int32_t error;
    };
    // A semicolon would start another command on the same AT line and an open quote would leave
    // the text unfinished; both count as invalid arguments. A carriage return, which ends an AT
    // command, gives the generic failure instead. None of the three may reach the modem.
    const Case cases[] = {
        { "1,\"0A\",2", VRIL_E_SUCCESS },
        { "1;+CFUN=0", VRIL_E_INVALID_ARGUMENTS },
        { "1,\"0A,2", VRIL_E_INVALID_ARGUMENTS },
        { "1,2\r", VRIL_E_GENERIC_FAILURE },
    };
    for (const Case &c : cases) {
        // The length includes the closing zero byte, which must not appear in the command that is
        // sent.
        done = Ask(VRIL_REQUEST_EXT_SET_ISMCOEX, c.text, strlen(c.text) + 1);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, c.error) << c.text;
        auto sent = Sent();
        if (c.error == VRIL_E_SUCCESS) {
            EXPECT_EQ(sent, std::vector<std::string> { std::string("AT^ISMCOEX=") + c.text });
        } else {
            EXPECT_TRUE(sent.empty()) << c.text;
        }
    }
}

} // namespace
