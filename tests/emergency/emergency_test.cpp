// Emergency numbers end to end: the configured lists the modem receives when
// a card comes or goes and on the host's request, the modem's "^XLEMA:"
// reports as the host receives them, and the dial code's emergency test fed
// by those reports.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "call_control.h"
#include "call_internal.h"
#include "call_services.h"
#include "platform_parameter.h"
#include "request_payloads.h"
#include "service_bench.h"
#include "sim_services.h"

using namespace service_test;

namespace {

const char *const kLteOnlyAnswer = "^SYSCFGEX: \"03\",3FFFFFFF,1,2,7FFFFFFFFFFFFFFF,,";
constexpr int kCallChannel = 1; // four-channel layout

// A "^SIMST:" line on channel 0, handled once the SIM service's last
// follow-up has logged and everything queued on channel 0 before it has run.
void InjectSimst(ServiceBench &bench, const char *line)
{
    size_t logFrom = bench.host.Log().Size();
    bench.modem.Inject(0, 0, line);
    ASSERT_TRUE(bench.host.Log().WaitLog("[UpdateSimRelatedPara] m0", logFrom)) << line;
    ASSERT_TRUE(bench.Flush(0));
}

int32_t CardState()
{
    int32_t state = -1;
    testkit::OnModemThread(0, [&state] { state = GetCardState(); });
    return state;
}

bool IsEmergency(const char *number)
{
    bool emergency = false;
    testkit::OnModemThread(0, [&] { emergency = IsOstrelEmergencyNumber(number); });
    return emergency;
}

// 2025: the list text, and the data length.
std::vector<std::string> DecodeEccList(const void *data, size_t len)
{
    if (data == nullptr) {
        return { "(null)" };
    }
    return { std::string(static_cast<const char *>(data), strnlen(static_cast<const char *>(data), len)),
        std::to_string(len) };
}

std::string Text(const char *text)
{
    return text != nullptr ? text : "(null)";
}

// 1051: "number/mcc/mnc/category/sources" per record, the zeroed words checked.
std::vector<std::string> DecodeRecords(const void *data, size_t len)
{
    std::vector<std::string> out;
    if (data == nullptr || len % sizeof(EmergencyNumberRecord) != 0) {
        return { "bad length " + std::to_string(len) };
    }
    const auto *records = static_cast<const EmergencyNumberRecord *>(data);
    for (size_t i = 0; i < len / sizeof(EmergencyNumberRecord); ++i) {
        const EmergencyNumberRecord &r = records[i];
        const uint8_t zero[8] = {};
        bool zeroed = memcmp(r.reserved1, zero, sizeof(zero)) == 0;
        out.push_back(Text(r.number) + "/" + Text(r.mcc) + "/" + Text(r.mnc) + "/" + std::to_string(r.category) +
            "/" + std::to_string(r.sources) + (zeroed ? "" : "/not zeroed"));
    }
    return out;
}

class EmergencyBench : public ServiceBench {
public:
    explicit EmergencyBench(const Params &params = {}) : ServiceBench(params)
    {
        host.SetReportDecoder(VRIL_UNSOL_EXT_ECCNUM, DecodeEccList);
        host.SetReportDecoder(VRIL_UNSOL_EMERGENCY_NUMBER_LIST, DecodeRecords);
    }

    std::vector<std::string> Nvm(size_t from) const { return Commands("AT^NVM", from); }

    // Injects the lines of one report on channel 0, then a hold-tone line:
    // once that line's report is in, every report of the lines before it is.
    ::testing::AssertionResult Report(const std::vector<std::string> &lines)
    {
        for (const std::string &line : lines) {
            modem.Inject(0, 0, line);
        }
        modem.Inject(0, 0, "^IMSHOLDTONE: 7");
        if (!host.WaitReport(VRIL_UNSOL_IMS_HOLD_TONE_IND, 0, nullptr, ++markers_)) {
            return ::testing::AssertionFailure() << "lines not handled: " << lines.back();
        }
        return ::testing::AssertionSuccess();
    }

    // The decoded 2025 and 1051 reports from record `from` on.
    std::vector<std::vector<std::string>> Lists(size_t from) const
    {
        std::vector<std::vector<std::string>> out;
        for (const testkit::Report &r : ReportsOf(VRIL_UNSOL_EXT_ECCNUM, from)) {
            out.push_back(r.decoded);
        }
        return out;
    }
    std::vector<std::vector<std::string>> Records(size_t from) const
    {
        std::vector<std::vector<std::string>> out;
        for (const testkit::Report &r : ReportsOf(VRIL_UNSOL_EMERGENCY_NUMBER_LIST, from)) {
            out.push_back(r.decoded);
        }
        return out;
    }

private:
    size_t markers_ = 0;
};

// A long-format line: index, total, number, category, then the card and network fields.
std::string Xlema(int index, int total, const char *number, int category)
{
    return "^XLEMA: " + std::to_string(index) + "," + std::to_string(total) + ",\"" + number + "\"," +
        std::to_string(category) + ",0,\"460\",\"00\",0,\"\",1";
}

} // namespace

// ---- the configured lists ---------------------------------------------------------

TEST(EmergencyLists, CardPresenceWritesItsListOnce)
{
    EmergencyBench bench(Params { { "ro.config.ril.zv_ecclist_withcard", "0+112,1+110,+119" },
        { "ro.config.ril.zv_ecclist_nocard", "0+911" } });
    bench.Start();
    EXPECT_EQ(CardState(), ECC_CARD_NOT_REPORTED);
    struct Step {
        const char *line;
        std::vector<std::string> written;
        int32_t cardState;
    };
    const std::vector<std::string> withCard = { "AT^NVM=1,3,\"112\",0,1,0", "AT^NVM=2,3,\"110\",1,1,0",
        "AT^NVM=3,3,\"119\",0,1,0" };
    const Step steps[] = {
        { "^SIMST: 1,1", withCard, ECC_CARD_PRESENT },
        { "^SIMST: 1,1", {}, ECC_CARD_PRESENT },                 // the same presence writes nothing
        { "^SIMST: 2,1", {}, ECC_CARD_PRESENT },
        { "^SIMST: 255,0", { "AT^NVM=1,1,\"911\",0,0,0" }, ECC_CARD_ABSENT },
        { "^SIMST: 255,0", {}, ECC_CARD_ABSENT },
        { "^SIMST: 1", {}, ECC_CARD_ABSENT },                    // one number only: nothing changes
        { "^SIMST: 255,1", withCard, ECC_CARD_PRESENT },         // only 255 with 0 is no card
    };
    for (const Step &step : steps) {
        size_t from = bench.modem.CommandCount();
        InjectSimst(bench, step.line);
        EXPECT_EQ(bench.Nvm(from), step.written) << step.line;
        EXPECT_EQ(CardState(), step.cardState) << step.line;
    }
    // Every write ran on channel 0.
    for (const Command &command : bench.modem.Commands()) {
        if (command.text.rfind("AT^NVM", 0) == 0) {
            EXPECT_EQ(command.channel, 0) << command.text;
        }
    }
    EXPECT_TRUE(bench.host.Log().HasLog("Card present emergency customization has done, needn't make again!"));
    EXPECT_TRUE(bench.host.Log().HasLog("No card emergency customization has done, needn't make again!"));
}

TEST(EmergencyLists, ALineThePinFailureCycleSwallowsWritesNothing)
{
    EmergencyBench bench(Params { { "ro.config.ril.zv_ecclist_nocard", "0+911" } });
    bench.Start();
    testkit::OnModemThread(0, [] { SetSimPinFailFlag(1); });
    size_t from = bench.modem.CommandCount();
    size_t logFrom = bench.host.Log().Size();
    bench.modem.Inject(0, 0, "^SIMST: 255,0");
    ASSERT_TRUE(bench.host.Log().WaitLog("PIN err with SIM_FAIL, not unsol", logFrom));
    ASSERT_TRUE(bench.Flush(0));
    EXPECT_TRUE(bench.Nvm(from).empty());
    EXPECT_EQ(CardState(), ECC_CARD_NOT_REPORTED);
    // The next other state ends the cycle and is taken.
    InjectSimst(bench, "^SIMST: 1,1");
    EXPECT_EQ(bench.Nvm(from), std::vector<std::string> { "AT^NVM=1,1,\"\",0,0,0" });
    EXPECT_EQ(CardState(), ECC_CARD_PRESENT);
}

TEST(EmergencyLists, ConfiguredListsToTheCommandsSent)
{
    EmergencyBench bench;
    bench.Start();
    std::string twentyOne;
    std::vector<std::string> twenty;
    for (int i = 1; i <= 21; ++i) {
        twentyOne += (i > 1 ? ",+" : "+") + std::to_string(i);
        if (i <= 20) {
            twenty.push_back("AT^NVM=" + std::to_string(i) + ",20,\"" + std::to_string(i) + "\",0,1,0");
        }
    }
    struct Case {
        std::string list;
        std::vector<std::string> written;
    };
    const Case cases[] = {
        { "0+112,1+110,+119", { "AT^NVM=1,3,\"112\",0,1,0", "AT^NVM=2,3,\"110\",1,1,0", "AT^NVM=3,3,\"119\",0,1,0" } },
        { "0+112,9x,1+120", { "AT^NVM=1,3,\"112\",0,1,0" } },           // an item without '+' stops the write
        { twentyOne, twenty },                                            // the 21st item is left out
        { "+123456789012", { "AT^NVM=1,1,\"1234567890\",0,1,0" } },      // ten characters of a longer number
        { "+1234567890", { "AT^NVM=1,1,\"1234567890\",0,1,0" } },
        { "", { "AT^NVM=1,1,\"\",0,0,0" } },                              // the empty list clears the modem's
        { "15+*#1#", { "AT^NVM=1,1,\"*#1#\",15,1,0" } },
        { "0+112,,1+120", { "AT^NVM=1,2,\"112\",0,1,0", "AT^NVM=2,2,\"120\",1,1,0" } }, // empty items do not count
        // Items the modem must not get stop the write there.
        { "0+112,0+1\"2,1+120", { "AT^NVM=1,3,\"112\",0,1,0" } },
        { "0+112,0+1\r2,1+120", { "AT^NVM=1,3,\"112\",0,1,0" } },
        { "0+112,0+11a,1+120", { "AT^NVM=1,3,\"112\",0,1,0" } },
        { "0+112,a+911,1+120", { "AT^NVM=1,3,\"112\",0,1,0" } },        // a category is digits
        { "0+112,1+,1+120", { "AT^NVM=1,3,\"112\",0,1,0" } },           // no number
        { "0+112,1+1+2", { "AT^NVM=1,2,\"112\",0,1,0" } },
    };
    for (const Case &c : cases) {
        ASSERT_EQ(SetParameter("ro.config.ril.zv_ecclist_withcard", c.list.c_str()), 0) << c.list;
        InjectSimst(bench, "^SIMST: 255,0");
        size_t from = bench.modem.CommandCount();
        InjectSimst(bench, "^SIMST: 1,1");
        EXPECT_EQ(bench.Nvm(from), c.written) << testing::PrintToString(c.list);
    }
}

TEST(EmergencyLists, GlobalListOnlyForcesTheModemToReevaluate)
{
    EmergencyBench bench(Params { { "ro.config.ril.zv_globalEcc", "true" },
        { "ro.config.ril.zv_ecclist_withcard", "0+112" } });
    bench.Start();
    struct Step {
        const char *line;
        const char *force;
    };
    const Step steps[] = { { "^SIMST: 1,1", "usim_present" }, { "^SIMST: 255,0", "usim_absent" } };
    for (const Step &step : steps) {
        size_t from = bench.modem.CommandCount();
        InjectSimst(bench, step.line);
        char value[PARAM_VALUE_LEN_MAX] = {0};
        GetParameter("ril.force_to_set_ecc", "", value, sizeof(value));
        EXPECT_STREQ(value, step.force) << step.line;
        EXPECT_EQ(bench.Commands("AT^PLMN?", from, 0), std::vector<std::string> { "AT^PLMN?" }) << step.line;
        EXPECT_TRUE(bench.Nvm(from).empty()) << step.line;
    }
}

// The flag itself is the network service's (set from the modem's acquisition
// order); under it the CDMA list is written whatever the card.
TEST(EmergencyLists, CdmaAdaptionSelectsItsList)
{
    struct Case {
        int32_t cardState;
        bool adaption;
        EccListSource source;
    };
    const Case cases[] = {
        { ECC_CARD_PRESENT, false, EccListSource::WITH_CARD }, { ECC_CARD_ABSENT, false, EccListSource::NO_CARD },
        { ECC_CARD_PRESENT, true, EccListSource::CDMA }, { ECC_CARD_ABSENT, true, EccListSource::CDMA },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SelectEmergencyList(c.cardState, c.adaption), c.source) << c.cardState << " " << c.adaption;
    }
}

// ---- the modem's report -------------------------------------------------------------

TEST(EmergencyReport, WithoutACardTheModemsOwnNumbersStayOutOfTheList)
{
    EmergencyBench bench;
    bench.Start();
    InjectSimst(bench, "^SIMST: 255,0");
    size_t from = bench.host.Reports().size();
    ASSERT_TRUE(bench.Report({ "^XLEMA: 1,2,\"112\",0,0,\"460\",\"00\",0,\"\",1",
        "^XLEMA: 2,2,\"999\",0,0,\"460\",\"00\",0,\"\",1" }));
    EXPECT_EQ(bench.Lists(from), (std::vector<std::vector<std::string>> { { "", "92" } }));
    EXPECT_EQ(bench.Records(from), (std::vector<std::vector<std::string>> { { "112/460/00/0/1", "999/460/00/0/1" } }));
    std::vector<testkit::Report> records = bench.ReportsOf(VRIL_UNSOL_EMERGENCY_NUMBER_LIST, from);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].bytes.size(), 96u);
    // 2025 comes first.
    std::vector<testkit::Report> lists = bench.ReportsOf(VRIL_UNSOL_EXT_ECCNUM, from);
    EXPECT_LT(lists[0].seq, records[0].seq);
    EXPECT_FALSE(IsEmergency("112"));
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

TEST(EmergencyReport, ListsAndRecordsOfACardReport)
{
    EmergencyBench bench;
    bench.Start();
    InjectSimst(bench, "^SIMST: 1,1");
    EXPECT_FALSE(IsEmergency("112"));
    struct Case {
        const char *name;
        std::vector<std::string> lines;
        std::vector<std::string> list;
        std::vector<std::vector<std::string>> records;
    };
    const Case cases[] = {
        { "short format", { "^XLEMA: 1,1,\"112\",0,1,\"460\",\"00\"" }, { "0+112", "92" }, {} },
        { "one number under two categories", { Xlema(1, 2, "112", 0), Xlema(2, 2, "112", 1) }, { "0+112", "92" },
            { { "112/460/00/0/1", "112/460/00/1/1" } } },
        { "a repeated record", { Xlema(1, 3, "112", 0), Xlema(2, 3, "112", 0), Xlema(3, 3, "911", 1) },
            { "0+112,1+911", "92" }, { { "112/460/00/0/1", "911/460/00/1/1" } } },
        { "an empty number", { Xlema(1, 2, "", 0), Xlema(2, 2, "110", 3) }, { "3+110", "92" },
            { { "110/460/00/3/1" } } },
        // A report cut short, then a whole one: nothing of the first is left.
        { "after a cut report", { Xlema(1, 3, "122", 0), Xlema(1, 2, "110", 0), Xlema(2, 2, "119", 0) },
            { "0+110,0+119", "92" }, { { "110/460/00/0/1", "119/460/00/0/1" } } },
        // Lines out of the report's range add nothing.
        { "index past the total", { Xlema(1, 2, "110", 0), Xlema(3, 2, "120", 0), Xlema(2, 2, "119", 0) },
            { "0+110,0+119", "92" }, { { "110/460/00/0/1", "119/460/00/0/1" } } },
        { "malformed lines are dropped", { Xlema(1, 3, "110", 0), "^XLEMA: 2,3,\"120\"", "^XLEMA: 2,3,\"120\",x",
            "^XLEMA: 2,3,\"120\",0,1,\"460\",\"00\",0", Xlema(3, 3, "119", 0) },
            { "0+110,0+120,0+119", "92" }, { { "110/460/00/0/1", "119/460/00/0/1" } } },
    };
    for (const Case &c : cases) {
        size_t from = bench.host.Reports().size();
        ASSERT_TRUE(bench.Report(c.lines)) << c.name;
        EXPECT_EQ(bench.Lists(from), (std::vector<std::vector<std::string>> { c.list })) << c.name;
        EXPECT_EQ(bench.Records(from), c.records) << c.name;
    }
    // The last complete list feeds the dial code's test, and stays.
    EXPECT_TRUE(IsEmergency("110"));
    EXPECT_TRUE(IsEmergency("120"));
    EXPECT_TRUE(IsEmergency("119"));
    EXPECT_TRUE(IsEmergency("119"));
    EXPECT_FALSE(IsEmergency("112"));
    EXPECT_FALSE(IsEmergency(""));
}

TEST(EmergencyReport, TotalsThatSizeNoRecordArrayAreDropped)
{
    EmergencyBench bench;
    bench.Start();
    InjectSimst(bench, "^SIMST: 1,1");
    size_t from = bench.host.Reports().size();
    // No records, or more than one allocation may hold (427 x 48 bytes is past it).
    ASSERT_TRUE(bench.Report({ Xlema(1, 0, "100", 0), Xlema(0, 0, "101", 0), Xlema(1, -1, "102", 0),
        Xlema(-1, -1, "103", 0), Xlema(1, 100000, "104", 0), Xlema(100000, 100000, "105", 0),
        Xlema(427, 427, "106", 0), Xlema(1, 1, "110", 0) }));
    EXPECT_EQ(bench.Lists(from), (std::vector<std::vector<std::string>> { { "0+110", "92" } }));
    EXPECT_EQ(bench.Records(from), (std::vector<std::vector<std::string>> { { "110/460/00/0/1" } }));
    // The largest total that fits is taken.
    from = bench.host.Reports().size();
    ASSERT_TRUE(bench.Report({ Xlema(426, 426, "111", 0) }));
    EXPECT_EQ(bench.Records(from), (std::vector<std::vector<std::string>> { { "111/460/00/0/1" } }));
}

// A list past 91 characters keeps what fits, piece by piece, as the modem's list does.
TEST(EmergencyReport, ALongListDropsWhatDoesNotFit)
{
    EmergencyBench bench;
    bench.Start();
    InjectSimst(bench, "^SIMST: 1,1");
    std::vector<std::string> lines;
    std::string expected;
    for (int i = 1; i <= 12; ++i) {
        std::string number = std::to_string(1000000 + i);
        lines.push_back(Xlema(i, 12, number.c_str(), 0));
        if (i <= 9) {
            expected += (i > 1 ? ",0+" : "0+") + number;
        }
    }
    expected += ",,";
    ASSERT_EQ(expected.size(), 91u);
    size_t from = bench.host.Reports().size();
    ASSERT_TRUE(bench.Report(lines));
    EXPECT_EQ(bench.Lists(from), (std::vector<std::vector<std::string>> { { expected, "92" } }));
    std::vector<std::vector<std::string>> records = bench.Records(from);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].size(), 12u);
    EXPECT_TRUE(IsEmergency("1000009"));
    EXPECT_FALSE(IsEmergency("1000010"));
}

// ---- the dial code's emergency test -------------------------------------------------

TEST(EmergencyNumber, AReportedNumberDialledOnLteOnlyOpensCsFirst)
{
    EmergencyBench bench(Params { { "ro.odm.ril.lteonly_ecall", "true" } });
    bench.modem.Answer("AT^SYSCFGEX?", { kLteOnlyAnswer, "OK" });
    bench.Start();
    auto dial = [&bench]() {
        char address[] = "112";
        DialInfo info {};
        info.address = address;
        size_t from = bench.modem.CommandCount();
        EXPECT_EQ(bench.Send(VRIL_REQUEST_DIAL, &info, sizeof(info)).error, VRIL_E_SUCCESS);
        std::vector<std::string> texts = bench.Commands("AT^SYSCFGEX", from, kCallChannel);
        for (const std::string &text : bench.Commands("ATD", from, kCallChannel)) {
            texts.push_back(text);
        }
        return texts;
    };
    // Before the modem reported 112 it is a plain number.
    EXPECT_EQ(dial(), (std::vector<std::string> { "AT^SYSCFGEX?", "ATD112;" }));
    ASSERT_TRUE(bench.Report({ Xlema(1, 1, "112", 0) }));
    EXPECT_TRUE(IsEmergency("112"));
    EXPECT_EQ(dial(), (std::vector<std::string> { "AT^SYSCFGEX?", "AT^SYSCFGEX=\"00\",40000000,1,2,40000000,0,0",
        "ATD112;" }));
}

// The reader thread replaces the list while command threads read it.
TEST(EmergencyNumber, DialsWhileReportsArrive)
{
    EmergencyBench bench(Params { { "ro.odm.ril.lteonly_ecall", "true" } });
    bench.modem.Answer("AT^SYSCFGEX?", { kLteOnlyAnswer, "OK" });
    bench.Start();
    constexpr int kReports = 40;
    std::thread reports([&bench] {
        for (int i = 0; i < kReports; ++i) {
            bench.modem.Inject(0, 0, Xlema(1, 2, "112", 0));
            bench.modem.Inject(0, 0, Xlema(2, 2, i % 2 == 0 ? "911" : "999", 0));
        }
    });
    char address[] = "112";
    DialInfo info {};
    info.address = address;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(bench.Send(VRIL_REQUEST_DIAL, &info, sizeof(info)).error, VRIL_E_SUCCESS) << i;
    }
    reports.join();
    ASSERT_TRUE(bench.host.WaitReport(VRIL_UNSOL_EXT_ECCNUM, 0, nullptr, kReports));
    EXPECT_EQ(bench.ReportsOf(VRIL_UNSOL_EXT_ECCNUM).back().decoded,
        (std::vector<std::string> { "0+112,0+999", "92" }));
    EXPECT_TRUE(IsEmergency("999"));
    EXPECT_FALSE(IsEmergency("911"));
}

// ---- the host's requests -----------------------------------------------------------

TEST(SetEmergencyNumber, WritesTheListOfTheSimStateAndAnswersSuccess)
{
    EmergencyBench bench;
    bench.Start();
    struct Step {
        const char *name;
        std::vector<const char *> lists;
        int32_t error;
        std::vector<std::string> written;
    };
    // Before the first "^SIMST:" the card presence is unknown: nothing is written.
    size_t from = bench.modem.CommandCount();
    EXPECT_EQ(bench.SendStrings(VRIL_REQUEST_EXT_SET_EMERGENCY_NUMBER, { "0+112", "0+911" }).error, VRIL_E_SUCCESS);
    EXPECT_TRUE(bench.Nvm(from).empty());
    InjectSimst(bench, "^SIMST: 1,1");

    const Step withoutReadySim[] = {
        { "list without a ready SIM", { "0+112,1+110", "0+911" }, VRIL_E_SUCCESS, { "AT^NVM=1,1,\"911\",0,1,0" } },
        { "a NULL list is empty", { "0+112", nullptr }, VRIL_E_SUCCESS, { "AT^NVM=1,1,\"\",0,0,0" } },
        { "two pointers are needed", { "0+112" }, VRIL_E_GENERIC_FAILURE, {} },
    };
    const Step withReadySim[] = {
        { "list with a ready SIM", { "0+112,1+110", "0+911" }, VRIL_E_SUCCESS,
            { "AT^NVM=1,2,\"112\",0,1,0", "AT^NVM=2,2,\"110\",1,1,0" } },
        { "a refused number stops the write", { "0+1\"12,1+110", "0+911" }, VRIL_E_SUCCESS, {} },
        { "a refused category stops the write", { "0+112,1x+110", "0+911" }, VRIL_E_SUCCESS,
            { "AT^NVM=1,2,\"112\",0,1,0" } },
    };
    for (const Step &step : withoutReadySim) {
        from = bench.modem.CommandCount();
        EXPECT_EQ(bench.SendStrings(VRIL_REQUEST_EXT_SET_EMERGENCY_NUMBER, step.lists).error, step.error) << step.name;
        EXPECT_EQ(bench.Nvm(from), step.written) << step.name;
    }
    ASSERT_TRUE(bench.MakeSimReady());
    for (const Step &step : withReadySim) {
        from = bench.modem.CommandCount();
        EXPECT_EQ(bench.SendStrings(VRIL_REQUEST_EXT_SET_EMERGENCY_NUMBER, step.lists).error, step.error) << step.name;
        EXPECT_EQ(bench.Nvm(from), step.written) << step.name;
    }
    // The modem's answers are not read.
    bench.modem.Answer("AT^NVM=", { "ERROR" });
    from = bench.modem.CommandCount();
    EXPECT_EQ(bench.SendStrings(VRIL_REQUEST_EXT_SET_EMERGENCY_NUMBER, { "0+112,0+119", "" }).error, VRIL_E_SUCCESS);
    EXPECT_EQ(bench.Nvm(from), (std::vector<std::string> { "AT^NVM=1,2,\"112\",0,1,0", "AT^NVM=2,2,\"119\",0,1,0" }));
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

TEST(QueryEmergencyNum, SendsTheQueryAndAnswersWhateverTheModemSays)
{
    EmergencyBench bench;
    bench.Start();
    InjectSimst(bench, "^SIMST: 1,1");
    // The list arrives as lines of their own.
    bench.modem.AnswerOnce("AT^XLEMA?", { Xlema(1, 1, "112", 0), "ERROR" });
    size_t from = bench.modem.CommandCount();
    EXPECT_EQ(bench.Send(VRIL_REQUEST_EXT_QUERY_EMERGENCY_NUM, nullptr, 0).error, VRIL_E_SUCCESS);
    EXPECT_EQ(bench.Commands("AT^XLEMA", from), std::vector<std::string> { "AT^XLEMA?" });
    auto list = bench.host.WaitReport(VRIL_UNSOL_EXT_ECCNUM, 0);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->decoded, (std::vector<std::string> { "0+112", "92" }));
}
