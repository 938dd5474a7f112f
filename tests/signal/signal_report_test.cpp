// Signal strength end to end: the modem's signal lines of each technology
// and the report 2077 they give, the refused lines that change nothing, the
// levels record 2017, the two signal requests and the queries they post, the
// granularity steering and the pseudo LTE dB offset.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "booster_adapt.h"
#include "network_services.h"
#include "radio_bench.h"
#include "registration_internal.h"
#include "ril_core.h"
#include "signal_strength.h"
#include "signal_testing.h"
#include "testkit_gtest.h"

using namespace radio_test;

namespace {

constexpr int32_t X = INT_MAX;
constexpr int32_t kBand = 3;

using Words = std::vector<int32_t>;
using Params = std::vector<std::pair<std::string, std::string>>;

// A SIM-ready modem 0 whose coexistence query names LTE band 3.
class SignalBench {
public:
    explicit SignalBench(const Params &params = {}, testkit::ModemOptions options = {}) : bench(options)
    {
        bench.modem.Answer("AT^LWCLASH?", { "^LWCLASH: 1,1747,4,1842,4,3", "OK" });
        bench.Start(params);
        SetRadio(0, VRIL_RADIO_STATE_SIM_READY);
        bench.FlushChannel(0, 0);
        EXPECT_TRUE(bench.host.WaitTimersIdle());
    }

    // Sends a line from the modem and returns the next report 2077 it gives.
    Words Line(const std::string &line)
    {
        size_t count = bench.host.ReportCount(VRIL_UNSOL_EXT_SIGNAL_STRENGTH, 0);
        bench.modem.Inject(0, 0, line);
        return NextReport(count);
    }

    // The report 2077 after the first `count` ones (empty when none came).
    Words NextReport(size_t count)
    {
        auto report = bench.host.WaitReport(VRIL_UNSOL_EXT_SIGNAL_STRENGTH, 0, nullptr, count + 1);
        return report ? report->Ints() : Words {};
    }

    // Sends a line that is refused and waits until its parser said so.
    void Refused(const std::string &line, const std::string &log)
    {
        size_t from = bench.host.Log().Size();
        bench.modem.Inject(0, 0, line);
        EXPECT_TRUE(bench.host.Log().WaitLog(log, from)) << line;
    }

    Words Request(int32_t requestId)
    {
        auto done = bench.RequestBytes(requestId, nullptr, 0);
        EXPECT_TRUE(done.has_value());
        if (!done) {
            return {};
        }
        EXPECT_EQ(done->error, VRIL_E_SUCCESS);
        return done->Ints();
    }

    size_t LevelRecords() const
    {
        size_t n = 0;
        for (const auto &r : bench.host.Reports()) {
            n += r.id == VRIL_UNSOL_EXT_RIL_ZQD_IND && !r.Ints().empty() && r.Ints()[0] == SIGNAL_ZQD_RECORD ? 1 : 0;
        }
        return n;
    }

    RadioBench bench;
};

// A report of `words` words: the band, and INT_MAX everywhere but the given slots.
Words ReportOf(size_t words, std::initializer_list<std::pair<int, int32_t>> slots)
{
    Words w(words, X);
    w[15] = kBand;
    for (auto [slot, value] : slots) {
        w[slot] = value;
    }
    return w;
}

Words Report16(std::initializer_list<std::pair<int, int32_t>> slots)
{
    return ReportOf(SIGNAL_REPORT_WORDS, slots);
}

Words Report19(std::initializer_list<std::pair<int, int32_t>> slots)
{
    return ReportOf(SIGNAL_REPORT_NR_WORDS, slots);
}

struct LineCase {
    const char *line;
    Words report;
};

} // namespace

// Each technology's line and the report it gives, one after another on one
// modem (the CDMA and EVDO values stay invalid while the CDMA adaption is off).
TEST(SignalReport, LinesOfEachTechnologyGiveTheReportBytes)
{
    SignalBench s;
    const LineCase cases[] = {
        // LTE; the line ends after RI.
        { "^CERSSI: 0,0,255,-95,-10,20,1", Report16({ { 10, -95 }, { 11, -10 }, { 12, 20 } }) },
        // LTE alone keeps a zero rssnr.
        { "^CERSSI: 0,0,255,-101,-12,0,1", Report16({ { 10, -101 }, { 11, -12 }, { 12, 0 } }) },
        // GSM.
        { "^CERSSI: -75,0,255,0,0,0,0", Report16({ { 0, -75 } }) },
        // WCDMA with its ec/io.
        { "^CERSSI: 0,-85,-6,0,0,0,0", Report16({ { 2, -85 }, { 3, -6 } }) },
        // A positive value of the only technology is no signal.
        { "^CERSSI: 0,7,255,0,0,0,0", Report16({ { 2, -140 } }) },
        // The invalid markers of LTE: rsrq and rssnr 99 are not reported, and
        // the positive rsrp of the only technology becomes the floor.
        { "^CERSSI: 0,0,255,99,99,99,1", Report16({ { 10, -140 } }) },
        // LTE with the CQI fields.
        { "^CERSSI: 0,0,255,-88,-7,25,2,10,11", Report16({ { 10, -88 }, { 11, -7 }, { 12, 25 } }) },
        // CDMA and EVDO: invalid without the CDMA adaption; the LTE values stay.
        { "^CDMACSQ: -80,-12", Report16({ { 10, -88 }, { 11, -7 }, { 12, 25 } }) },
        { "^HDRCSQ: -70,5,1", Report16({ { 10, -88 }, { 11, -7 }, { 12, 25 } }) },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(s.Line(c.line), c.report) << c.line;
    }
    EXPECT_TRUE(testkit::NoHostFaults(s.bench.host));
}

// "^EMRSSIRPT:" gives no report of its own; its value goes out with the next.
TEST(SignalReport, EmrssiValueGoesOutWithTheNextReport)
{
    SignalBench s;
    const char *lte = "^CERSSI: 0,0,255,-95,-10,20,1";
    const struct {
        const char *emrssi;
        int32_t value;
    } cases[] = {
        { "^EMRSSIRPT: 2,100", 46 },
        { "^EMRSSIRPT: 2,5", X },     // 0 is not reported
        { "^EMRSSIRPT: 2,200", 82 },
        { "^EMRSSIRPT: 2,255", X },
        { "^EMRSSIRPT: 3,100", X },
    };
    for (const auto &c : cases) {
        s.bench.modem.Inject(0, 0, c.emrssi);
        Words w = s.Line(lte);
        ASSERT_EQ(w.size(), SIGNAL_REPORT_WORDS);
        EXPECT_EQ(w[9], c.value) << c.emrssi;
    }
    // An LTE line without a measurement clears it.
    s.bench.modem.Inject(0, 0, "^EMRSSIRPT: 2,100");
    EXPECT_EQ(s.Line(lte)[9], 46);
    EXPECT_EQ(s.Line("^CERSSI: -75,0,255,0,0,0,0")[9], X);
}

// On an NR platform the report has 19 words; which LTE and NR values it
// carries follows the technology of the last complete ^CERSSI line.
TEST(SignalReport, NrLinesChooseThePrimaryTechnology)
{
    SignalBench s(Params { { "const.vendor.ril.network.qav.support_nr", "true" } });
    const LineCase cases[] = {
        // NR primary: the LTE slots come from the secondary cell group (none yet).
        { "^CERSSI: 0,0,255,0,99,99,0,0,0,-90,-8,15", Report19({ { 16, -90 }, { 17, -8 }, { 18, 15 } }) },
        { "^CSERSSI: 0,0,0,-105,-11,7,0,0,0,99,99,0",
            Report19({ { 10, -105 }, { 11, -11 }, { 12, 7 }, { 16, -90 }, { 17, -8 }, { 18, 15 } }) },
        // A line without NR fields keeps NR primary.
        { "^CERSSI: 0,0,255,-95,-10,20,1",
            Report19({ { 10, -105 }, { 11, -11 }, { 12, 7 }, { 16, -90 }, { 17, -8 }, { 18, 15 } }) },
        // A zero NR sinr beside a measured NR rsrp is a value.
        { "^CERSSI: 0,0,255,0,99,99,0,0,0,-91,-9,0",
            Report19({ { 10, -105 }, { 11, -11 }, { 12, 7 }, { 16, -91 }, { 17, -9 }, { 18, 0 } }) },
        // LTE primary: NR comes from the NSA secondary cell group.
        { "^CERSSI: 0,0,255,-100,-10,5,1,0,0,99,99,0", Report19({ { 10, -100 }, { 11, -10 }, { 12, 5 } }) },
        { "^CSERSSI: 0,0,0,99,99,0,0,0,0,-88,-9,12",
            Report19({ { 10, -100 }, { 11, -10 }, { 12, 5 }, { 16, -88 }, { 17, -9 }, { 18, 12 } }) },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(s.Line(c.line), c.report) << c.line;
    }
    // The secondary cell group released: its NR values are gone.
    size_t count = s.bench.host.ReportCount(VRIL_UNSOL_EXT_SIGNAL_STRENGTH, 0);
    OnModemThread(0, [] { RequestAsyncTimedCallback(ResetCserssiNrSignal, nullptr, nullptr, 0); });
    EXPECT_EQ(s.NextReport(count), Report19({ { 10, -100 }, { 11, -10 }, { 12, 5 } }));
    EXPECT_TRUE(testkit::NoHostFaults(s.bench.host));
}

// A ^CSERSSI line while the last ^CERSSI line carried neither technology
// is stored but not reported.
TEST(SignalReport, CserssiWithoutPrimaryTechnologyIsNotReported)
{
    SignalBench s(Params { { "const.vendor.ril.network.qav.support_nr", "true" } });
    s.Line("^CERSSI: 0,0,255,0,99,99,0,0,0,99,99,0");
    size_t from = s.bench.host.Log().Size();
    s.bench.modem.Inject(0, 0, "^CSERSSI: 0,0,0,0,99,0,0,0,0,-88,-9,12");
    EXPECT_TRUE(s.bench.host.Log().WaitLog("both NR and LTE are invalid, don't need report", from));
    // With LTE primary the stored NSA values come with the next report.
    Words w = s.Line("^CERSSI: 0,0,255,-100,-10,5,1,0,0,99,99,0");
    EXPECT_EQ(w, Report19({ { 10, -100 }, { 11, -10 }, { 12, 5 }, { 16, -88 }, { 17, -9 }, { 18, 12 } }));
}

// A refused line changes no stored value, sets no parameter and sends no
// report: the next answer still holds the last good line.
TEST(SignalReport, RefusedLinesChangeNothing)
{
    SignalBench s(Params { { "const.vendor.ril.network.qav.support_nr", "true" } });
    const Words good = Report19({ { 0, -70 }, { 2, -80 }, { 3, -6 }, { 10, -95 }, { 11, -10 }, { 12, 20 } });
    ASSERT_EQ(s.Line("^CERSSI: -70,-80,-6,-95,-10,20,1"), good);
    EXPECT_EQ(Param("odm.ril.zv_modem0.rssi"), "-70");

    s.Refused("^CERSSI: -60,-61,-5,-80", "at_tok_nextint(&line, &g_atCerssiRsrq) failed");
    s.Refused("^CERSSI: -60,-61,-5,-80,-9,x,1", "at_tok_nextint(&line, &g_atCerssiRssnr) failed");
    s.Refused("^CERSSI: 0,0,255,-100,-10,5,1,0,0,-90,-8,10", "Get5gCERssiInfo error");
    s.Refused("^CERSSI: 0,0,255,-100,-10,5,1,0,0,-90", "at_tok_nextint(&line, &g_atCerssi5gRsrq) failed");
    s.Refused("^CSERSSI: 0,0,0,-105,-11,7,0,0,0,-88,-9,12", "Only support one RAT at the same time!");
    s.Refused("^CSERSSI: 0,0,0,-105,-11,7,0,0,0", "AtTokNextInt(&line, &g_atCserssi5gRsrp) failed");

    EXPECT_EQ(s.Request(VRIL_REQUEST_EXT_SIGNAL_STRENGTH), good);
    EXPECT_EQ(Param("odm.ril.zv_modem0.rssi"), "-70");
    // The query the request posted takes ^CERSSI lines while it waits.
    s.bench.FlushChannel(0, 0);
    // Only the good lines were reported.
    size_t before = s.bench.host.ReportCount(VRIL_UNSOL_EXT_SIGNAL_STRENGTH, 0);
    EXPECT_EQ(before, 1U);
    EXPECT_EQ(s.Line("^CERSSI: 0,0,255,-96,-11,21,1"),
        Report19({ { 10, -96 }, { 11, -11 }, { 12, 21 } }));
    EXPECT_EQ(Param("odm.ril.zv_modem0.rssi"), "-96");
}

namespace {

// Where field k (from 0) of a signal line begins.
size_t FieldStart(const std::string &line, size_t k)
{
    size_t at = line.find(':') + 1;
    at += line[at] == ' ' ? 1 : 0;
    for (size_t i = 0; i < k; ++i) {
        at = line.find(',', at) + 1;
    }
    return at;
}

// The shortest cut that still holds the first `fields` fields: a digit of the last one.
size_t HoldsFields(const std::string &line, size_t fields)
{
    size_t at = FieldStart(line, fields - 1);
    return at + (line[at] == '-' ? 2 : 1);
}

struct SignalCut {
    std::string good;
    size_t fixed;        // leading fields a line cannot do without
    size_t group;        // first field of a trailing group taken whole or not at all; 0: none
    const char *refusal; // what the parser logs for a refused line
};

} // namespace

// A cut of a good signal line that lacks a fixed field, or holds a part of
// the NR group, is refused on the reader thread: no report, no stored
// value, no parameter changes.
TEST(SignalReport, EveryTruncatedLineIsHandledCleanly)
{
    SignalBench s(Params { { "const.vendor.ril.network.qav.support_nr", "true" } });
    const std::string reference = "^CERSSI: -70,-80,-6,-95,-10,20,1";
    const Words before = s.Line(reference);
    ASSERT_FALSE(before.empty());
    const std::string rssi = Param("odm.ril.zv_modem0.rssi");
    const size_t reports = s.bench.host.ReportCount(VRIL_UNSOL_EXT_SIGNAL_STRENGTH, 0);
    const SignalCut cases[] = {
        { "^CERSSI: 0,0,255,-100,-10,5,1,0,0,99,99,0", 6, 9, "[ParseCerssiLine] m0 at_tok_" },
        { "^CSERSSI: 0,0,0,99,99,0,0,0,0,-88,-9,12", 12, 0, "[ParseCserssiLine] m0 " },
        { "^EMRSSIRPT: 2,100", 2, 0, "parse EMRSSIRPT failed" },
        { "^CDMACSQ: -80,-12", 2, 0, "parse CDMACSQ failed" },
        { "^HDRCSQ: -70,5,1", 2, 0, "parse HDRCSQ failed" },
    };
    for (const SignalCut &c : cases) {
        // Not truncations: cuts before the colon, and whole shorter lines (fixed fields, no part of the group).
        for (size_t n = c.good.find(':') + 1; n < c.good.size(); ++n) {
            bool partOfGroup = c.group != 0 && n > FieldStart(c.good, c.group);
            if (n >= HoldsFields(c.good, c.fixed) && !partOfGroup) {
                continue;
            }
            const std::string cut = c.good.substr(0, n);
            size_t from = s.bench.host.Log().Size();
            s.bench.modem.Inject(0, 0, cut);
            EXPECT_TRUE(s.bench.host.Log().WaitLog(c.refusal, from)) << cut;
        }
    }
    s.bench.FlushChannel(0, 0);
    EXPECT_EQ(s.bench.host.ReportCount(VRIL_UNSOL_EXT_SIGNAL_STRENGTH, 0), reports);
    EXPECT_EQ(Param("odm.ril.zv_modem0.rssi"), rssi);
    // The reference line gives the same report again: no refused cut left a value behind.
    EXPECT_EQ(s.Line(reference), before);
    EXPECT_TRUE(testkit::NoHostFaults(s.bench.host));
}

// Lines while the SIM is not ready are not taken at all.
TEST(SignalReport, LinesBeforeSimReadyAreIgnored)
{
    RadioBench bench;
    bench.modem.Answer("AT^LWCLASH?", { "^LWCLASH: 1,1747,4,1842,4,3", "OK" });
    bench.Start();
    size_t from = bench.host.Log().Size();
    bench.modem.Inject(0, 0, "^CERSSI: 0,0,255,-95,-10,20,1");
    EXPECT_TRUE(bench.host.Log().WaitLog("SIM is not ready", from));
    bench.FlushChannel(0, 0);
    EXPECT_EQ(bench.host.ReportCount(VRIL_UNSOL_EXT_SIGNAL_STRENGTH, 0), 0U);
}

// The levels record 2017 goes out only when a level changed, before the report.
TEST(SignalReport, LevelRecordOnlyWhenALevelChanges)
{
    SignalBench s;
    s.Line("^CERSSI: 0,0,255,-96,-10,20,1");
    auto record = s.bench.host.WaitReport(VRIL_UNSOL_EXT_RIL_ZQD_IND, 0,
        [](const testkit::Report &r) { return !r.Ints().empty() && r.Ints()[0] == SIGNAL_ZQD_RECORD; });
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->bytes.size(), 52U);
    // kind; GSM, WCDMA, CDMA, EVDO, LTE and NR as level and value
    EXPECT_EQ(record->Ints(), (Words { 243, 0, 0, 0, 0, 0, 0, 0, 0, 5, -96, 0, X }));
    EXPECT_EQ(s.LevelRecords(), 1U);
    // The record of a run goes out before the run's report.
    std::vector<int32_t> order;
    for (const auto &r : s.bench.host.Reports()) {
        if (r.id == VRIL_UNSOL_EXT_SIGNAL_STRENGTH ||
            (r.id == VRIL_UNSOL_EXT_RIL_ZQD_IND && !r.Ints().empty() && r.Ints()[0] == SIGNAL_ZQD_RECORD)) {
            order.push_back(r.id);
        }
    }
    EXPECT_EQ(order, (std::vector<int32_t> { VRIL_UNSOL_EXT_RIL_ZQD_IND, VRIL_UNSOL_EXT_SIGNAL_STRENGTH }));

    s.Line("^CERSSI: 0,0,255,-90,-10,20,1");  // still level 5
    EXPECT_EQ(s.LevelRecords(), 1U);
    s.Line("^CERSSI: 0,0,255,-97,-10,20,1");  // level 4
    EXPECT_EQ(s.LevelRecords(), 2U);
    s.Line("^CERSSI: -85,0,255,0,0,0,0");     // GSM level 4, LTE gone
    ASSERT_EQ(s.LevelRecords(), 3U);
    auto last = s.bench.host.WaitReport(VRIL_UNSOL_EXT_RIL_ZQD_IND, 0,
        [](const testkit::Report &r) { return !r.Ints().empty() && r.Ints()[0] == SIGNAL_ZQD_RECORD; }, 3);
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->Ints(), (Words { 243, 4, -85, 0, 0, 0, 0, 0, 0, 0, 0, 0, X }));
    EXPECT_TRUE(testkit::NoHostFaults(s.bench.host));
}

// Request 19 answers 26 words from the store (zeros passed as they are) and
// request 690 the report layout; both then refresh the store with the query,
// whose report-shaped lines are skipped and whose setting fields are cut.
TEST(SignalRequests, AnswerTheStoreAndRefreshItWithTheQuery)
{
    SignalBench s;
    s.bench.modem.Inject(0, 0, "^EMRSSIRPT: 2,100");
    s.Line("^CERSSI: -70,-80,-6,-95,-10,20,1");
    s.bench.modem.Answer("AT^CERSSI?",
        { "^CERSSI: 0,0,255,-120,-15,1,1", "^CERSSI: 3,0,0,0,255,-97,-9,18,1", "OK" });

    size_t reports = s.bench.host.ReportCount(VRIL_UNSOL_EXT_SIGNAL_STRENGTH, 0);
    size_t from = s.bench.modem.CommandCount();
    Words answer = s.Request(VRIL_REQUEST_SIGNAL_STRENGTH);
    Words want(SIGNAL_RESPONSE_WORDS, -1);
    want[0] = -70;
    want[5] = -80;
    want[6] = -6;
    want[7] = 0;
    want[8] = 0;
    want[9] = 0;
    want[11] = 0;
    want[12] = 46;
    want[13] = -95;
    want[14] = -10;
    want[15] = 20;
    EXPECT_EQ(answer, want);
    // The band query before the answer, the signal query after it.
    auto lwclash = s.bench.modem.WaitCommand("AT^LWCLASH?", 0, 0, from);
    auto query = s.bench.modem.WaitCommand("AT^CERSSI?", 0, 0, from);
    ASSERT_TRUE(lwclash.has_value());
    ASSERT_TRUE(query.has_value());
    EXPECT_LT(lwclash->index, query->index);

    // The query's measurement line, not the report-shaped one, is stored and reported.
    EXPECT_EQ(s.NextReport(reports), Report16({ { 9, 46 }, { 10, -97 }, { 11, -9 }, { 12, 18 } }));
    s.bench.FlushChannel(0, 0);
    EXPECT_EQ(s.bench.host.ReportCount(VRIL_UNSOL_EXT_SIGNAL_STRENGTH, 0), reports + 1);
    EXPECT_FALSE(s.bench.modem.HasCommand("AT^CSERSSI?"));  // no NR on this platform
    // Request 690 never carries the ^EMRSSIRPT value.
    from = s.bench.modem.CommandCount();
    EXPECT_EQ(s.Request(VRIL_REQUEST_EXT_SIGNAL_STRENGTH), Report16({ { 10, -97 }, { 11, -9 }, { 12, 18 } }));
    EXPECT_TRUE(s.bench.modem.WaitCommand("AT^CERSSI?", 0, 0, from).has_value());
    EXPECT_TRUE(testkit::NoHostFaults(s.bench.host));
}

// On an NR platform the query asks for the secondary cell group too, and the
// answers carry the NR slots.
TEST(SignalRequests, NrPlatformQueriesTheSecondaryCellGroup)
{
    SignalBench s(Params { { "const.vendor.ril.network.qav.support_nr", "true" } });
    s.Line("^CERSSI: 0,0,255,-100,-10,5,1,0,0,99,99,0");
    s.bench.modem.Answer("AT^CERSSI?", { "^CERSSI: 3,0,0,0,255,-100,-10,5,1,0,0,99,99,0", "OK" });
    s.bench.modem.Answer("AT^CSERSSI?", { "^CSERSSI: 3,0,0,0,0,99,99,0,0,0,0,-88,-9,12", "OK" });

    Words answer = s.Request(VRIL_REQUEST_SIGNAL_STRENGTH);
    ASSERT_EQ(answer.size(), SIGNAL_RESPONSE_WORDS);
    EXPECT_EQ(answer[13], -100);
    EXPECT_EQ(answer[22], 0);   // no NSA values yet
    auto scg = s.bench.modem.WaitCommand("AT^CSERSSI?", 0, 0);
    ASSERT_TRUE(scg.has_value());
    // The stored NSA NR values reach the report and both answers.
    EXPECT_TRUE(s.bench.host.WaitReport(VRIL_UNSOL_EXT_SIGNAL_STRENGTH, 0,
        [](const testkit::Report &r) { return r.Ints().size() == 19 && r.Ints()[16] == -88; }));
    answer = s.Request(VRIL_REQUEST_SIGNAL_STRENGTH);
    EXPECT_EQ((Words { answer[22], answer[23], answer[24] }), (Words { -88, -9, 12 }));
    EXPECT_EQ(s.Request(VRIL_REQUEST_EXT_SIGNAL_STRENGTH),
        Report19({ { 10, -100 }, { 11, -10 }, { 12, 5 }, { 16, -88 }, { 17, -9 }, { 18, 12 } }));
}

// Both requests are served on channel 0 of the six-channel build as well.
TEST(SignalRequests, AnsweredOnChannelZeroOfTheSixChannelBuild)
{
    SignalBench s({}, testkit::ModemOptions { .sixChannels = true });
    s.Line("^CERSSI: 0,0,255,-95,-10,20,1");
    size_t from = s.bench.modem.CommandCount();
    EXPECT_EQ(s.Request(VRIL_REQUEST_SIGNAL_STRENGTH).size(), SIGNAL_RESPONSE_WORDS);
    EXPECT_EQ(s.Request(VRIL_REQUEST_EXT_SIGNAL_STRENGTH), Report16({ { 10, -95 }, { 11, -10 }, { 12, 20 } }));
    auto query = s.bench.modem.WaitCommand("AT^CERSSI?", 0, -1, from);
    ASSERT_TRUE(query.has_value());
    EXPECT_EQ(query->channel, 0);
}

// A failing query stores nothing and asks for nothing more.
TEST(SignalRequests, FailedQueryChangesNothing)
{
    SignalBench s(Params { { "const.vendor.ril.network.qav.support_nr", "true" } });
    s.Line("^CERSSI: 0,0,255,-95,-10,20,1");
    s.bench.modem.Answer("AT^CERSSI?", { "ERROR" });
    size_t from = s.bench.modem.CommandCount();
    s.Request(VRIL_REQUEST_EXT_SIGNAL_STRENGTH);
    ASSERT_TRUE(s.bench.modem.WaitCommand("AT^CERSSI?", 0, 0, from).has_value());
    s.bench.FlushChannel(0, 0);
    EXPECT_FALSE(s.bench.modem.HasCommand("AT^CSERSSI?"));
    EXPECT_EQ(s.Request(VRIL_REQUEST_EXT_SIGNAL_STRENGTH), Report19({ { 10, -95 }, { 11, -10 }, { 12, 20 } }));
}

// The CDMA and EVDO queries cut their setting fields and hand the rest to
// the report parsers, which post a report run; report-shaped lines are skipped.
TEST(SignalRequests, CdmaAndEvdoQueriesFeedTheirParsers)
{
    SignalBench s;
    const struct {
        TimedCallback query;
        const char *command;
        std::vector<std::string> answer;
        bool reported;
    } cases[] = {
        { GetCdmaCsq, "AT^CDMACSQ?", { "^CDMACSQ: 1,3,3,3,-80,-12", "OK" }, true },
        { GetCdmaCsq, "AT^CDMACSQ?", { "^CDMACSQ: -80,-12", "OK" }, false },
        { GetCdmaCsq, "AT^CDMACSQ?", { "^CDMACSQ: 1,3,3,3", "OK" }, false },
        { GetHDRCSQ, "AT^HDRCSQ?", { "^HDRCSQ: 1,3,3,3,10,-70,5,1", "OK" }, true },
        { GetHDRCSQ, "AT^HDRCSQ?", { "^HDRCSQ: -70,5,1", "OK" }, false },
        { GetHDRCSQ, "AT^HDRCSQ?", { "ERROR" }, false },
    };
    for (const auto &c : cases) {
        int rule = s.bench.modem.Answer(c.command, c.answer);
        size_t count = s.bench.host.ReportCount(VRIL_UNSOL_EXT_SIGNAL_STRENGTH, 0);
        OnModemThread(0, [&] { RequestAsyncTimedCallback(c.query, nullptr, nullptr, 0); });
        s.bench.FlushChannel(0, 0);  // the query and the report run it posted
        s.bench.FlushChannel(0, 0);
        EXPECT_EQ(s.bench.host.ReportCount(VRIL_UNSOL_EXT_SIGNAL_STRENGTH, 0), count + (c.reported ? 1 : 0))
            << c.answer[0];
        s.bench.modem.RemoveRule(rule);
    }
}

namespace {

struct SteeringCase {
    const char *algCfg;
    const char *control;
    std::vector<std::string> commands;  // the ^CERSSI settings sent, in order
};

class SignalSteering : public ::testing::TestWithParam<SteeringCase> {};

} // namespace

// Weak signal asks for fine reports, a good one for coarse reports; a failed
// setting is tried again on the next line.
TEST_P(SignalSteering, FollowsTheSignalAcrossLines)
{
    const SteeringCase &c = GetParam();
    SignalBench s(Params { { "ro.odm.ril.signal_smooth_alg_config", c.algCfg },
        { "ro.odm.ril.sigreport.control", c.control } });
    size_t from = s.bench.modem.CommandCount();
    s.bench.modem.AnswerOnce("AT^CERSSI=", { "ERROR" });
    const char *lines[] = {
        "^CERSSI: 0,0,255,-110,-12,3,1",  // weak (threshold -95): the setting fails
        "^CERSSI: 0,0,255,-111,-12,3,1",  // weak: sent again
        "^CERSSI: 0,0,255,-112,-12,3,1",  // weak, already set
        "^CERSSI: 0,0,255,-80,-8,20,1",   // good
        "^CERSSI: -100,0,255,0,0,0,0",    // GSM below -97
    };
    for (const char *line : lines) {
        ASSERT_FALSE(s.Line(line).empty()) << line;
        s.bench.FlushChannel(0, 0);  // the steering runs after the report
    }
    std::vector<std::string> sent;
    for (const std::string &text : s.bench.CommandTexts(0, 0, from)) {
        if (text.rfind("AT^CERSSI=", 0) == 0) {
            sent.push_back(text);
        }
    }
    EXPECT_EQ(sent, c.commands);
}

INSTANTIATE_TEST_SUITE_P(Settings, SignalSteering,
    ::testing::Values(
        SteeringCase { "0", "open", { "AT^CERSSI=3,0", "AT^CERSSI=3,0", "AT^CERSSI=5,10", "AT^CERSSI=3,0" } },
        SteeringCase { "1", "open", { "AT^CERSSI=1,5", "AT^CERSSI=1,5", "AT^CERSSI=1,5", "AT^CERSSI=1,5" } },
        SteeringCase { "0", "close", {} }));

namespace {

struct PseudoCase {
    const char *config;
    int32_t band;
    const char *plmn;
    int32_t rsrp;  // the LTE value for a measured -110
};

class PseudoLteDb : public ::testing::TestWithParam<PseudoCase> {};

} // namespace

// The configured offset raises LTE only on the selected bands and PLMNs of
// an 18-character configuration.
TEST_P(PseudoLteDb, RaisesOnlyTheSelectedBandsAndPlmns)
{
    const PseudoCase &c = GetParam();
    SignalBench s(Params { { "persist.odm.ril.lte_signal_db_config", c.config },
        { "persist.odm.ril.lte_signal_db_plmn", "46000,,46001" } });
    s.Line("^CERSSI: 0,0,255,-110,-12,3,1");
    int32_t got = 0;
    OnModemThread(0, [&] { got = GetPseudoLteSignalDb(c.band, c.plmn); });
    EXPECT_EQ(got, c.rsrp);
}

INSTANTIATE_TEST_SUITE_P(Configs, PseudoLteDb,
    ::testing::Values(
        PseudoCase { "x50000000000000008", 4, "46001", -105 },   // band 4 in the low mask
        PseudoCase { "x50000000000000008", 5, "46001", -110 },   // band not selected
        PseudoCase { "x50000000000000008", 4, "46002", -110 },   // PLMN not listed
        PseudoCase { "x50000000000000008", 4, nullptr, -110 },   // not camped
        PseudoCase { "x5000000000000008", 4, "46001", -110 },    // 17 characters
        PseudoCase { "x30000000100000000", 33, "46000", -107 },  // band 33 in the high mask
        PseudoCase { "xA0000000000000008", 4, "46001", -110 },   // no digit: no offset
        PseudoCase { "x5FFFFFFFFFFFFFFFF", 64, "46001", -110 },  // no band 64
        PseudoCase { "x5FFFFFFFFFFFFFFFF", 0, "46001", -110 }));

namespace {

// One line and the rsrp values of the reports it leads to (its own report,
// then those of the smoothing ticks until the average settles).
struct SmoothLine {
    const char *line;
    std::vector<int32_t> reported;
};

struct SmoothCase {
    const char *name;
    Params params;
    int slot;  // 10 LTE, 16 NR
    std::vector<SmoothLine> lines;
};

class SignalSmoothingRun : public ::testing::TestWithParam<SmoothCase> {};

const char *const kNr = "const.vendor.ril.network.qav.support_nr";

} // namespace

// Smoothing over a sequence of lines with the valid service of a data
// registration: rises at once, falls averaged or collected on the ticks.
TEST_P(SignalSmoothingRun, ReportsTheSmoothedValue)
{
    const SmoothCase &c = GetParam();
    SetSspTimerDelayForTest(20);
    SignalBench s(c.params);
    OnModemThread(0, [] { SetCurRegServValid(true); });
    size_t from = s.bench.host.ReportCount(VRIL_UNSOL_EXT_SIGNAL_STRENGTH, 0);
    std::vector<int32_t> want;
    for (const auto &l : c.lines) {
        s.bench.modem.Inject(0, 0, l.line);
        want.insert(want.end(), l.reported.begin(), l.reported.end());
        ASSERT_TRUE(s.bench.host.WaitReport(VRIL_UNSOL_EXT_SIGNAL_STRENGTH, 0, nullptr, from + want.size()))
            << l.line;
    }
    std::vector<int32_t> got;
    for (const auto &r : s.bench.host.Reports()) {
        if (r.id == VRIL_UNSOL_EXT_SIGNAL_STRENGTH && r.modemId == 0) {
            got.push_back(r.Ints().at(c.slot));
        }
    }
    got.erase(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(from));
    EXPECT_EQ(got, want);
    EXPECT_TRUE(testkit::NoHostFaults(s.bench.host));
}

INSTANTIATE_TEST_SUITE_P(Lines, SignalSmoothingRun,
    ::testing::Values(
        SmoothCase { "LteFallsAndRises", { { "ro.odm.ril.signal_smooth_alg_config", "1" } }, 10,
            {
                { "^CERSSI: 0,0,255,-90,-10,20,1", { -90 } },
                // A large fall: the measurement's report keeps -90, the eighth tick re-bases.
                { "^CERSSI: 0,0,255,-100,-10,20,1", { -90, -100 } },
                // A rise is taken at once.
                { "^CERSSI: 0,0,255,-95,-10,20,1", { -95 } },
                // A small fall walks through the window of eight: -95.25, -95.5,
                // -95.75 truncate to -95, then -96 ... -97.
                { "^CERSSI: 0,0,255,-97,-10,20,1", { -95, -96, -97 } },
            } },
        SmoothCase { "QuickDownWeighsDeepFalls",
            { { "ro.odm.ril.signal_smooth_alg_config", "1" },
                { "const.vendor.ril.network.mode.signal_smooth_quick_down_sp", "true" } },
            10,
            {
                { "^CERSSI: 0,0,255,-100,-10,20,1", { -100 } },
                { "^CERSSI: 0,0,255,-120,-10,20,1", { -100, -120 } },
            } },
        SmoothCase { "SaNrFalls", { { "ro.odm.ril.signal_smooth_alg_config", "4" }, { kNr, "true" } }, 16,
            {
                { "^CERSSI: 0,0,255,0,99,99,0,0,0,-90,-8,15", { -90 } },
                { "^CERSSI: 0,0,255,0,99,99,0,0,0,-100,-8,15", { -90, -100 } },
            } },
        SmoothCase { "NsaNrFalls", { { "ro.odm.ril.signal_smooth_alg_config", "2" }, { kNr, "true" } }, 16,
            {
                { "^CERSSI: 0,0,255,-80,-10,5,1,0,0,99,99,0", { X } },
                { "^CSERSSI: 0,0,0,99,99,0,0,0,0,-90,-9,12", { -90 } },
                { "^CSERSSI: 0,0,0,99,99,0,0,0,0,-100,-9,12", { -90, -100 } },
            } },
        SmoothCase { "OffReportsAsMeasured", {}, 10,
            {
                { "^CERSSI: 0,0,255,-90,-10,20,1", { -90 } },
                { "^CERSSI: 0,0,255,-100,-10,20,1", { -100 } },
            } }),
    [](const ::testing::TestParamInfo<SmoothCase> &info) { return std::string(info.param.name); });

// Without valid service the smoothed value stays where it was; with the
// booster's movement code 64 it follows every measurement.
TEST(SmoothedReports, ServiceAndMovementBypass)
{
    SetSspTimerDelayForTest(20);
    SignalBench s(Params { { "ro.odm.ril.signal_smooth_alg_config", "1" } });
    EXPECT_EQ(s.Line("^CERSSI: 0,0,255,-90,-10,20,1")[10], X);  // never valid: the average is still 0
    OnModemThread(0, [] { SetCurRegServValid(true); });
    EXPECT_EQ(s.Line("^CERSSI: 0,0,255,-91,-10,20,1")[10], -91);
    OnModemThread(0, [] {
        int32_t code = 64;
        HandleMsdpMovementEvent(reinterpret_cast<const uint8_t *>(&code), sizeof(code));
    });
    EXPECT_EQ(s.Line("^CERSSI: 0,0,255,-110,-10,20,1")[10], -110);
    EXPECT_EQ(s.Line("^CERSSI: 0,0,255,-120,-10,20,1")[10], -120);
    OnModemThread(0, [] { SetCurRegServValid(false); });
    EXPECT_EQ(s.Line("^CERSSI: 0,0,255,-80,-10,20,1")[10], -120);
}

// With the screen off every run forgets the window, so each measurement is
// reported as it comes and the tick is never armed.
TEST(SmoothedReports, ScreenOffReportsEachMeasurement)
{
    SetSspTimerDelayForTest(20);
    SignalBench s(Params { { "ro.odm.ril.signal_smooth_alg_config", "1" } });
    SetScreenStateWithModemId(0, 0);
    OnModemThread(0, [] { SetCurRegServValid(true); });
    size_t from = s.bench.host.Log().Size();
    EXPECT_EQ(s.Line("^CERSSI: 0,0,255,-90,-10,20,1")[10], -90);
    EXPECT_EQ(s.Line("^CERSSI: 0,0,255,-100,-10,20,1")[10], -100);
    EXPECT_EQ(s.Line("^CERSSI: 0,0,255,-105,-10,20,1")[10], -105);
    EXPECT_FALSE(s.bench.host.Log().HasLog("SSP timer start", from));
}
