// The RRC state, the CDMA adaption and CL-mode requests, the link reports
// and report switches, the display clock, the specific PLMN search and the
// PLMN detection end to end: the scripted modem sends real lines, and the
// tests pin the host reports, the commands and the files under the root.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "booster_events.h"
#include "call_services.h"
#include "display_clock_testing.h"
#include "modem_init.h"
#include "network_services.h"
#include "radio_bench.h"
#include "signal_strength.h"

using namespace radio_test;
using testkit::OnModem;

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;
using Lines = std::vector<std::string>;
using Words = std::vector<int32_t>;

const std::pair<std::string, std::string> kNr { "const.vendor.ril.network.qav.support_nr", "true" };
const std::pair<std::string, std::string> kConfigAD { "persist.ril.nsa_display_config", "ConfigAD" };
constexpr const char *kClockNode = "/sys/class/graphics/fb0/mipi_dsi_bit_clk_upt";
constexpr const char *kBacklightNode = "/sys/class/leds/lcd_backlight0/brightness";
constexpr int32_t ZQD_MIPI_CLK = 238;

class Links : public ::testing::Test {
protected:
    void StartBench(const Params &params = {})
    {
        bench.Start(params);
        SetRadio(0, VRIL_RADIO_STATE_SIM_READY);
        bench.FlushChannel(0, 0);
        EXPECT_TRUE(bench.host.WaitTimersIdle());
    }

    void TearDown() override
    {
        SetMipiClkRecheckDelayForTest(-1);
        EXPECT_TRUE(bench.host.Faults().empty());
    }

    std::optional<testkit::Completion> Ask(int32_t requestId, const void *data = nullptr, size_t len = 0)
    {
        from_ = bench.modem.CommandCount();
        return bench.RequestBytes(requestId, data, len);
    }
    std::optional<testkit::Completion> AskInts(int32_t requestId, Words words)
    {
        return Ask(requestId, words.data(), words.size() * sizeof(int32_t));
    }
    std::optional<testkit::Completion> AskText(int32_t requestId, const std::string &text)
    {
        return Ask(requestId, text.c_str(), text.size() + 1);
    }

    Lines Sent(const std::string &prefix) const
    {
        return bench.CommandTexts(0, -1, from_, prefix);
    }

    // Sends lines from the modem and returns once the reader has handled
    // them all: lines are handled in order, and the closing line reports.
    void Lines0(const Lines &lines)
    {
        for (const std::string &line : lines) {
            bench.modem.Inject(0, 0, line);
        }
        bench.modem.Inject(0, 0, "^ELEVATOR: 7,7");
        ASSERT_TRUE(bench.host.WaitReport(VRIL_UNSOL_EXT_ELEVATOR_STATE, 0,
            [](const testkit::Report &r) { return r.Ints() == Words { 7, 7 }; }, ++sentinels_));
    }

    std::vector<Words> ReportsOf(int32_t id) const
    {
        std::vector<Words> found;
        for (const testkit::Report &r : bench.host.Reports()) {
            if (r.id == id && r.modemId == 0) {
                found.push_back(r.Ints());
            }
        }
        return found;
    }

    std::vector<Words> ClockRecords() const
    {
        std::vector<Words> found;
        for (const Words &w : ReportsOf(VRIL_UNSOL_EXT_RIL_ZQD_IND)) {
            if (!w.empty() && w[0] == ZQD_MIPI_CLK) {
                found.push_back(w);
            }
        }
        return found;
    }

    void WriteUnderRoot(const std::string &path, const std::string &text)
    {
        CreateFileUnderRoot(bench.modem, path);
        std::ofstream(bench.modem.Root() + path, std::ios::binary | std::ios::trunc) << text;
    }

    RadioBench bench;
    size_t from_ = 0;
    size_t sentinels_ = 0;
};

// ---- RRC state ------------------------------------------------------------------

struct RrcCase {
    const char *line;
    std::optional<int32_t> reported; // with the D+A display
};

const RrcCase kRrcCases[] = {
    { "^RRCSTAT: 1,98", 1 },
    { "^RRCSTAT: 1,99", std::nullopt },  // not camped
    { "^RRCSTAT: 0,1", 1 },              // second value is no camp status: it is the state
    { "^RRCSTAT: 3", std::nullopt },     // invalid state
    { "^RRCSTAT: 2,1,98", 1 },
    { "^RRCSTAT: 1,1,98,0", std::nullopt },
    { "^RRCSTAT: 0", 0 },
};

class RrcReports : public Links, public ::testing::WithParamInterface<bool> {};

TEST_P(RrcReports, LinesReportTheStateOnlyWithTheDplusADisplay)
{
    bool configAD = GetParam();
    Params params { kNr };
    if (configAD) {
        params.push_back(kConfigAD);
    }
    StartBench(params);
    for (const RrcCase &c : kRrcCases) {
        size_t before = ReportsOf(VRIL_UNSOL_EXT_RRC_CONNECTION_STATE).size();
        Lines0({ c.line });
        auto reports = ReportsOf(VRIL_UNSOL_EXT_RRC_CONNECTION_STATE);
        if (configAD && c.reported.has_value()) {
            ASSERT_EQ(reports.size(), before + 1) << c.line;
            EXPECT_EQ(reports.back(), Words { *c.reported }) << c.line;
        } else {
            EXPECT_EQ(reports.size(), before) << c.line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Display, RrcReports, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool> &info) { return std::string(info.param ? "ConfigAD" : "Default"); });

TEST_F(Links, RrcQueryAnswersFourWhenNotCamped)
{
    bench.modem.Answer("AT^RRCSTAT?", { "^RRCSTAT: 1,99", "OK" });
    StartBench({ kNr, kConfigAD });
    auto done = Ask(VRIL_REQUEST_ZV_GET_RRC_CONNECTION_STATE);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(done->Ints(), Words { 4 });
    EXPECT_EQ(Sent("AT^RRCSTAT"), Lines { "AT^RRCSTAT?" });
}

TEST_F(Links, RrcQueryIsNotServedWithTheDefaultDisplay)
{
    StartBench({ kNr });
    auto done = Ask(VRIL_REQUEST_ZV_GET_RRC_CONNECTION_STATE);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_REQUEST_NOT_SUPPORTED);
    EXPECT_TRUE(Sent("AT^RRCSTAT").empty());
}

TEST_F(Links, RrcReleaseAndConnectionStatesOfAllModems)
{
    bench.modem.AnswerOnce("AT^RELEASERRC", { "ERROR" });
    StartBench();
    auto refused = Ask(VRIL_REQUEST_RRC_CONTROL);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->error, VRIL_E_GENERIC_FAILURE);
    auto done = Ask(VRIL_REQUEST_RRC_CONTROL);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Sent("AT^RELEASERRC"), Lines { "AT^RELEASERRC" });

    Lines0({ "^CRRCONN: 1,0,2", "^CRRCONN: 1,0" });
    EXPECT_EQ(ReportsOf(VRIL_UNSOL_EXT_CRR_CONN_IND), (std::vector<Words> { { 1, 0, 2 } }));
}

// ---- CDMA adaption and CL mode ------------------------------------------------------------

TEST_F(Links, RatCombinedModeSetsBothFlagsAndRoutesSms)
{
    StartBench();
    size_t timers = bench.host.TimersScheduled();
    from_ = bench.modem.CommandCount();
    Lines0({ "^RATCOMBINEDMODE: 1" });
    EXPECT_EQ(ReportsOf(VRIL_UNSOL_EXT_RAT_COMBINE_MODE_IND), (std::vector<Words> { { 1 } }));
    ASSERT_TRUE(bench.modem.WaitCommand("AT+CNMI=1,2,2,1,1", 0, 0, from_));
    EXPECT_EQ(OnModem(0, [] { return GetCdmaRegistrationAdaption(); }), 1);
    EXPECT_EQ(OnModem(0, [] { return static_cast<int32_t>(IsCdmaActiveCall()); }), 1);
    // The card state is not reported yet: only the SMS routing was queued.
    EXPECT_EQ(bench.host.TimersScheduled(), timers + 1);
}

// Leaving the mode drops the stored CDMA and EVDO values, so that entering
// it again does not show the old measurements.
TEST_F(Links, LeavingTheCombinedModeInvalidatesTheCdmaSignal)
{
    StartBench();
    // Lines whose follow-ups run on channel 0; returns once those ran.
    auto settle = [this](const Lines &lines) {
        Lines0(lines);
        ASSERT_TRUE(bench.host.WaitTimersIdle());
        bench.FlushChannel(0, 0);
    };
    auto cdmaSlots = [this, &settle]() {
        size_t count = bench.host.ReportCount(VRIL_UNSOL_EXT_SIGNAL_STRENGTH, 0);
        settle({ "^CERSSI: 0,0,255,-95,-10,20,1" });
        auto report = bench.host.WaitReport(VRIL_UNSOL_EXT_SIGNAL_STRENGTH, 0, nullptr, count + 1);
        Words w = report ? report->Ints() : Words(16, 0);
        return Words { w[4], w[5], w[6], w[8] };
    };
    Lines0({ "^RATCOMBINEDMODE: 1" });
    settle({ "^CDMACSQ: -80,-12", "^HDRCSQ: -70,5,1" });
    EXPECT_EQ(OnModem(0, [] { return GetAtCsqCdmaRssi(); }), -80);
    Lines0({ "^RATCOMBINEDMODE: 0" });
    EXPECT_EQ(OnModem(0, [] { return GetCdmaRegistrationAdaption(); }), 0);
    Lines0({ "^RATCOMBINEDMODE: 1" });
    EXPECT_EQ(cdmaSlots(), (Words { INT_MAX, INT_MAX, INT_MAX, INT_MAX }));

    // A second leave keeps the flags off.
    Lines0({ "^RATCOMBINEDMODE: 0", "^RATCOMBINEDMODE: 0" });
    EXPECT_EQ(OnModem(0, [] { return GetCdmaRegistrationAdaption(); }), 0);
    EXPECT_EQ(OnModem(0, [] { return static_cast<int32_t>(IsCdmaActiveCall()); }), 0);
    EXPECT_EQ(ReportsOf(VRIL_UNSOL_EXT_RAT_COMBINE_MODE_IND),
        (std::vector<Words> { { 1 }, { 0 }, { 1 }, { 0 }, { 0 } }));
}

TEST_F(Links, ClModeRequestsAndReport)
{
    bench.modem.Answer("AT^RATCOMBINEDMODE?", { "^RATCOMBINEDMODE: 1", "OK" });
    StartBench();
    auto count = AskInts(VRIL_REQUEST_EXT_SET_CT_OOS_COUNT, { 3, 5 });
    ASSERT_TRUE(count);
    EXPECT_EQ(count->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Sent("AT^CTOOSCOUNT"), Lines { "AT^CTOOSCOUNT=3,5" });
    auto shortCount = AskInts(VRIL_REQUEST_EXT_SET_CT_OOS_COUNT, { 3 });
    ASSERT_TRUE(shortCount);
    EXPECT_EQ(shortCount->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_TRUE(Sent("AT^CTOOSCOUNT").empty());

    auto mode = Ask(VRIL_REQUEST_EXT_GET_RAT_COMBINE_MODE);
    ASSERT_TRUE(mode);
    ASSERT_EQ(mode->error, VRIL_E_SUCCESS);
    EXPECT_EQ(mode->Ints(), Words { 1 });

    auto source = Ask(VRIL_REQUEST_CDMA_GET_SUBSCRIPTION_SOURCE);
    ASSERT_TRUE(source);
    ASSERT_EQ(source->error, VRIL_E_SUCCESS);
    EXPECT_EQ(source->Ints(), Words { 0 });
    EXPECT_TRUE(bench.CommandTexts(0, -1, from_).empty());

    Lines0({ "^CLIMSCFG: 1,2,3", "^CLIMSCFG: 1,2" });
    EXPECT_EQ(ReportsOf(VRIL_UNSOL_EXT_CL_IMS_CFG), (std::vector<Words> { { 1, 2, 3 } }));
}

// ---- link reports and report switches ------------------------------------------------------

TEST_F(Links, LinkReportsNeedEveryField)
{
    StartBench();
    Lines0({ "^LTERLQUALINFO: -90,-10,-60,5", "^LTERLQUALINFO: -90,-10,-60", "^ULFREQRPT: 3,18300,100",
        "^ULFREQRPT: 3,18300", "^LPDCPINFORPT: 12,40,5000,80", "^LPDCPINFORPT: 12,x,5000,80" });
    EXPECT_EQ(ReportsOf(VRIL_UNSOL_EXT_LTE_RRC_INFO), (std::vector<Words> { { -90, -10, -60, 5 } }));
    EXPECT_EQ(ReportsOf(VRIL_UNSOL_EXT_ULFREQ), (std::vector<Words> { { 3, 18300, 100 } }));
    EXPECT_EQ(ReportsOf(VRIL_UNSOL_EXT_LTE_PDCP_INFO), (std::vector<Words> { { 12, 40, 5000, 80 } }));
    EXPECT_EQ(ReportsOf(VRIL_UNSOL_EXT_ELEVATOR_STATE).front(), (Words { 7, 7 }));
}

TEST_F(Links, SwitchRequestsSendTheirCommand)
{
    bench.modem.AnswerOnce("AT^ULFREQRPT", { "ERROR" });
    StartBench();
    struct SwitchCase {
        int32_t requestId;
        Words data;
        const char *command; // nullptr: nothing is sent
        int32_t error;
    };
    const SwitchCase cases[] = {
        { VRIL_REQUEST_SET_VT_LTE_QUALITY_RPT_CFG, { 1, 0 }, "AT^VTRLQUALRPT=1,0", VRIL_E_SUCCESS },
        { VRIL_REQUEST_SET_VT_LTE_QUALITY_RPT_CFG, { 1 }, nullptr, VRIL_E_GENERIC_FAILURE },
        { VRIL_REQUEST_EXT_SET_REATTACH_REQUIRED_UNSOL, { 1 }, "AT^MTREATTACH=1", VRIL_E_SUCCESS },
        { VRIL_REQUEST_EXT_SET_ULFREQ_ENABLE, { 1 }, "AT^ULFREQRPT=1", VRIL_E_GENERIC_FAILURE },
        { VRIL_REQUEST_EXT_SET_ULFREQ_ENABLE, { 0 }, "AT^ULFREQRPT=0", VRIL_E_SUCCESS },
    };
    for (const SwitchCase &c : cases) {
        auto done = AskInts(c.requestId, c.data);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, c.error) << c.requestId;
        EXPECT_EQ(Sent("AT^"), c.command != nullptr ? Lines { c.command } : Lines {}) << c.requestId;
    }
}

struct LocationCase {
    const char *name;
    Params params;
    int32_t screen;
    int32_t enable;
    Lines commands;
};

const LocationCase kLocationCases[] = {
    { "ScreenOnKeepsTwo", {}, 1, 0, { "AT+CREG=2" } },
    { "ScreenOffTurnsOff", {}, 0, 0, { "AT+CREG=0" } },
    { "ScreenOffEnabled", {}, 0, 1, { "AT+CREG=2" } },
    { "ScreenOffReportModeKeepsTwo", { { "ro.odm.config.ril.vexa_rpt_mode", "1" } }, 0, 0, { "AT+CREG=2" } },
    { "ClearCodeForcesTwo", { { "ro.config.ril.zv_clearcode_pdp", "true" } }, 0, 0, { "AT+CREG=2" } },
    { "NrAddsC5greg", { kNr }, 1, 0, { "AT+CREG=2", "AT+C5GREG=2" } },
    { "NrScreenOff", { kNr }, 0, 0, { "AT+CREG=0", "AT+C5GREG=0" } },
};

void PrintTo(const LocationCase &c, std::ostream *out)
{
    *out << c.name;
}

class LocationUpdates : public Links, public ::testing::WithParamInterface<LocationCase> {};

TEST_P(LocationUpdates, LevelFollowsScreenAndParameters)
{
    const LocationCase &c = GetParam();
    StartBench(c.params);
    SetScreenStateWithModemId(c.screen, 0);
    auto done = AskInts(VRIL_REQUEST_SET_LOCATION_UPDATES, { c.enable });
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Sent("AT+C"), c.commands);
    int32_t level = c.commands.front().back() - '0';
    EXPECT_EQ(OnModem(0, [] { return GetCregStateInfo(); }), level);
}

INSTANTIATE_TEST_SUITE_P(Cases, LocationUpdates, ::testing::ValuesIn(kLocationCases),
    [](const ::testing::TestParamInfo<LocationCase> &info) { return std::string(info.param.name); });

TEST_F(Links, LocationUpdatesFailWhenTheNrLevelFailsAfterTheCregLevel)
{
    bench.modem.Answer("AT+C5GREG=0", { "ERROR" });
    StartBench({ kNr });
    SetScreenStateWithModemId(0, 0);
    auto done = AskInts(VRIL_REQUEST_SET_LOCATION_UPDATES, { 0 });
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(Sent("AT+C"), (Lines { "AT+CREG=0", "AT+C5GREG=0" }));
    EXPECT_EQ(OnModem(0, [] { return GetCregStateInfo(); }), 0);
    auto none = Ask(VRIL_REQUEST_SET_LOCATION_UPDATES);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_TRUE(Sent("AT+C").empty());
}

// ---- display clock ---------------------------------------------------------------------

TEST_F(Links, ClockWithoutThresholdFollowsEveryValue)
{
    StartBench();
    CreateFileUnderRoot(bench.modem, kClockNode);
    Lines0({ "^MIPICLK: 0", "^MIPICLK: 32" });
    EXPECT_EQ(ReadFileUnderRoot(bench.modem, kClockNode), "");
    EXPECT_EQ(bench.host.Log().CountLog("The mipi value doesn't supported!"), 2u);
    Lines0({ "^MIPICLK: 24" });
    EXPECT_EQ(ReadFileUnderRoot(bench.modem, kClockNode), "10000");
    Lines0({ "^MIPICLK: 3" });
    EXPECT_EQ(ReadFileUnderRoot(bench.modem, kClockNode), "00010");
    EXPECT_TRUE(ClockRecords().empty());
}

// A dim screen queues one re-check; channel 0 is kept busy meanwhile so that
// the second line surely comes while the re-check waits.
TEST_F(Links, DimScreenQueuesOneRecheckThatSetsTheClockOnceBright)
{
    SetMipiClkRecheckDelayForTest(0);
    int held = bench.modem.Hold("AT^CTOOSCOUNT", { "OK" });
    StartBench({ { "ro.odm.ril.mipiclk_brightvalue", "100" } });
    CreateFileUnderRoot(bench.modem, kClockNode);
    WriteUnderRoot(kBacklightNode, "50\n");
    Words oos { 1, 1 };
    void *busy = bench.host.Request(VRIL_REQUEST_EXT_SET_CT_OOS_COUNT, oos.data(), 8, 0);
    ASSERT_TRUE(bench.modem.WaitCommand("AT^CTOOSCOUNT"));
    size_t timers = bench.host.TimersScheduled();
    Lines0({ "^MIPICLK: 24", "^MIPICLK: 24" });
    EXPECT_EQ(ReadFileUnderRoot(bench.modem, kClockNode), "");
    EXPECT_EQ(bench.host.TimersScheduled(), timers + 1);
    EXPECT_TRUE(ClockRecords().empty());

    WriteUnderRoot(kBacklightNode, "150\n");
    EXPECT_EQ(bench.modem.Release(held), 1u);
    ASSERT_TRUE(bench.host.WaitCompletion(busy));
    ASSERT_TRUE(bench.host.WaitReport(VRIL_UNSOL_EXT_RIL_ZQD_IND, 0,
        [](const testkit::Report &r) { return !r.Ints().empty() && r.Ints()[0] == ZQD_MIPI_CLK; }));
    bench.FlushChannel(0, 0);
    size_t afterRecheck = bench.host.TimersScheduled();
    EXPECT_EQ(ReadFileUnderRoot(bench.modem, kClockNode), "10000");
    Words record(ZQD_EVENT_WORDS, 0);
    record[0] = ZQD_MIPI_CLK;
    record[1] = 1;
    EXPECT_EQ(ClockRecords(), std::vector<Words> { record });

    // The display off counts as bright: written at once, the flag unchanged.
    WriteUnderRoot(kBacklightNode, "0\n");
    Lines0({ "^MIPICLK: 8" });
    EXPECT_EQ(ReadFileUnderRoot(bench.modem, kClockNode), "01000");
    EXPECT_EQ(ClockRecords().size(), 1u);
    EXPECT_EQ(bench.host.TimersScheduled(), afterRecheck);
}

// True when a descriptor of this process refers to `path`.
bool IsOpen(const std::string &path)
{
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        std::error_code readEc;
        auto target = std::filesystem::read_symlink(entry.path(), readEc);
        if (!readEc && target.string().find(path) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST_F(Links, UnreadableBacklightChangesNothingAndLeavesNoDescriptor)
{
    StartBench({ { "ro.odm.ril.mipiclk_brightvalue", "100" } });
    CreateFileUnderRoot(bench.modem, kClockNode);
    size_t timers = bench.host.TimersScheduled();
    Lines0({ "^MIPICLK: 24" });
    EXPECT_TRUE(bench.host.Log().HasLog("open brightness node failed"));
    // A node that opens but cannot be read.
    std::filesystem::create_directories(bench.modem.Root() + kBacklightNode);
    Lines0({ "^MIPICLK: 24" });
    EXPECT_TRUE(bench.host.Log().HasLog("read brightness node failed"));
    EXPECT_FALSE(IsOpen("lcd_backlight0"));
    EXPECT_EQ(ReadFileUnderRoot(bench.modem, kClockNode), "");
    EXPECT_EQ(bench.host.TimersScheduled(), timers);
    EXPECT_TRUE(ClockRecords().empty());
}

// ---- specific PLMN search, detection and elevator ------------------------------------------

struct SearchCase {
    const char *data;
    const char *command; // nullptr: nothing is written
    int32_t error;
};

const SearchCase kSearchCases[] = {
    { "46001", "AT^PLMNSRCH=0,46001,7,1", VRIL_E_SUCCESS },
    { "46001,x,1", "AT^PLMNSRCH=0,46001,7,1,x", VRIL_E_SUCCESS },
    { "46001,x,0", "AT^PLMNSRCH=0,46001,12,1,x", VRIL_E_SUCCESS },
    { "460011,x", "AT^PLMNSRCH=0,460011,12,1,x", VRIL_E_SUCCESS },
    { "4600a", nullptr, VRIL_E_INVALID_ARGUMENTS },
    { "46001;AT+CFUN=0", nullptr, VRIL_E_INVALID_ARGUMENTS },
    { "46001,a;b,1", nullptr, VRIL_E_INVALID_ARGUMENTS },
    { "46001,a\rb,1", nullptr, VRIL_E_INVALID_ARGUMENTS },
    { "46001,a\"b,1", nullptr, VRIL_E_INVALID_ARGUMENTS },
    { "46001,,1", nullptr, VRIL_E_INVALID_ARGUMENTS },
    // 24 characters of command and 40 of extra value: 64 in all.
    { "46001,xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx,1", nullptr, VRIL_E_GENERIC_FAILURE },
    { "46001,xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx,1",
        "AT^PLMNSRCH=0,46001,7,1,xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", VRIL_E_SUCCESS },
};

TEST_F(Links, SpecificSearchSendsOnlyValidatedCommandsThatFit)
{
    StartBench();
    for (const SearchCase &c : kSearchCases) {
        auto done = AskText(VRIL_REQUEST_EXT_SET_NETWORK_SELECTION_SPECIFIC, c.data);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, c.error) << c.data;
        EXPECT_FALSE(done->hasData);
        EXPECT_EQ(Sent("AT^PLMNSRCH"), c.command != nullptr ? Lines { c.command } : Lines {}) << c.data;
    }
}

TEST_F(Links, SpecificSearchRefusalsAnswerTheModemsNumber)
{
    StartBench();
    for (auto [answer, error] : { std::pair<const char *, int32_t> { "+CME ERROR: 30", 30 }, { "ERROR", -1 } }) {
        bench.modem.AnswerOnce("AT^PLMNSRCH", { answer });
        auto done = AskText(VRIL_REQUEST_EXT_SET_NETWORK_SELECTION_SPECIFIC, "46001");
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, error) << answer;
    }
    auto none = Ask(VRIL_REQUEST_EXT_SET_NETWORK_SELECTION_SPECIFIC);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->error, VRIL_E_GENERIC_FAILURE);
    // A scene that forbids the search.
    ASSERT_TRUE(testkit::OnCommandThread(0, 0, [] {
        const int32_t scene = 5;
        HandleMotionModeEvent(reinterpret_cast<const uint8_t *>(&scene), sizeof(scene));
    }));
    auto scene = AskText(VRIL_REQUEST_EXT_SET_NETWORK_SELECTION_SPECIFIC, "46001");
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_TRUE(Sent("AT^PLMNSRCH").empty());
}

TEST_F(Links, DetectionRequestAndReports)
{
    bench.modem.AnswerOnce("AT^DETECTPLMN", { "+CME ERROR: 3" });
    StartBench();
    auto refused = AskText(VRIL_REQUEST_EXT_DETECT_PLMN, "46001,7");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->error, VRIL_E_NETWORK_SELECTION_FAILED);
    EXPECT_EQ(Sent("AT^DETECTPLMN"), Lines { "AT^DETECTPLMN=46001,7" });
    auto done = AskText(VRIL_REQUEST_EXT_DETECT_PLMN, "46001,7");
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    for (auto [data, error] : { std::pair<std::string, int32_t> { "46001;+CFUN=0", VRIL_E_INVALID_ARGUMENTS },
             { "46001\r", VRIL_E_INVALID_ARGUMENTS }, { std::string(50, '1'), VRIL_E_GENERIC_FAILURE } }) {
        auto bad = AskText(VRIL_REQUEST_EXT_DETECT_PLMN, data);
        ASSERT_TRUE(bad);
        EXPECT_EQ(bad->error, error) << data;
        EXPECT_TRUE(Sent("AT^DETECTPLMN").empty()) << data;
    }

    Lines0({ "^DETECTPLMN: 46001,7,-90", "^DETECTPLMN: 46001,7", "^ELEVATOR: 1,0", "^ELEVATOR: 1" });
    EXPECT_EQ(ReportsOf(VRIL_UNSOL_EXT_DETECT_PLMN), (std::vector<Words> { { 46001, 7, -90 } }));
    EXPECT_EQ(ReportsOf(VRIL_UNSOL_EXT_ELEVATOR_STATE), (std::vector<Words> { { 1, 0 }, { 7, 7 } }));
}

} // namespace
