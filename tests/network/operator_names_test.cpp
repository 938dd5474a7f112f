// The operator request end to end: names from the modem, from operator-name
// files under the test root and from the built-in tables, in the order the
// parameters set, and the CDMA naming by SID and time zone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "network_bench.h"
#include "network_services.h"
#include "vril_unsol_ids.h"

using namespace network_test;

namespace {

constexpr int32_t NAME_CHANNEL = 3; // request 22 of a four-channel modem

class OperatorNames : public ::testing::Test {
protected:
    // Leaves the names query AT^MMPLMNINFO? unscripted, because the tests differ in which source
    // of names may answer. The radio state is set after Start, as the operator request is made
    // against a running modem.
    void StartBench(const std::vector<std::pair<std::string, std::string>> &params = {})
    {
        UseTestPolicy();
        ScriptCops(bench.modem, cops);
        bench.host.SetCompletionDecoder(VRIL_REQUEST_OPERATOR, testkit::DecodeStringArray);
        bench.Start(params);
        radio_test::SetRadio(0, VRIL_RADIO_STATE_SIM_READY);
    }

    // Empty names stand for a network that sends none, which forces the lookup to the files or
    // tables. The default technology 2 is neither LTE nor NR, so a test that does not care about
    // the PLMN reports does not raise one.
    void Camp(const std::string &numeric, const std::string &longName = "", const std::string &shortName = "",
        int32_t act = 2)
    {
        std::lock_guard<std::mutex> lock(cops->mutex);
        cops->numeric = numeric;
        cops->longName = longName;
        cops->shortName = shortName;
        cops->act = act;
    }

    // Returns the long name, the short name and the numeric, in this order. The checks are EXPECT
    // and not ASSERT because gtest allows ASSERT just in functions that return void. Without a
    // completion the empty list makes the caller's comparison of the whole list fail.
    std::vector<std::string> Ask(int32_t modemId = 0)
    {
        auto done = bench.RequestBytes(VRIL_REQUEST_OPERATOR, nullptr, 0, modemId);
        EXPECT_TRUE(done);
        if (!done) {
            return {};
        }
        EXPECT_EQ(done->error, VRIL_E_SUCCESS);
        return done->decoded;
    }

    RadioBench bench;
    std::shared_ptr<CopsState> cops = std::make_shared<CopsState>();
};

using Names = std::vector<std::string>;

// An answer with a mode but no operator means that nothing is camped on. That is a success with
// three empty strings, not an error and not a shorter list.
TEST_F(OperatorNames, ModeOnlyAnswerGivesThreeEmptyStrings)
{
    StartBench();
    cops->With([](CopsState &s) { s.modeOnly = true; });
    EXPECT_EQ(Ask(), (Names { "", "", "" }));
}

TEST_F(OperatorNames, LteAndNrOperatorsAreReportedBeforeTheCompletion)
{
    StartBench();
    struct Case {
        int32_t act;
        int32_t report;
    };
    // Technology 7 leads to the LTE report and 12 to the NR one.
    for (const Case &c : { Case { 7, VRIL_UNSOL_EXT_LTE_PLMN }, Case { 12, VRIL_UNSOL_EXT_NR_PLMN } }) {
        Camp("46001", "NET LONG", "NET", c.act);
        auto done = bench.RequestBytes(VRIL_REQUEST_OPERATOR, nullptr, 0);
        ASSERT_TRUE(done);
        auto report = bench.host.WaitReport(c.report, 0);
        ASSERT_TRUE(report) << c.act;
        // The report is a fixed field of eight bytes: five digits and three zeros here.
        EXPECT_EQ(report->bytes, (std::vector<uint8_t> { '4', '6', '0', '0', '1', 0, 0, 0 })) << c.act;
        // The test waits for the report after the completion, so the waiting proves nothing about
        // the order; the sequence numbers do.
        EXPECT_LT(report->seq, done->seq) << c.act;
        EXPECT_EQ(done->decoded, (Names { "NET LONG", "NET", "46001" })) << c.act;
    }
    // Another technology, or an operator longer than six characters, reports nothing.
    size_t lte = bench.host.ReportCount(VRIL_UNSOL_EXT_LTE_PLMN, 0);
    Camp("4600123", "X", "X", 7);
    Ask();
    Camp("46001", "X", "X", 2);
    Ask();
    EXPECT_EQ(bench.host.ReportCount(VRIL_UNSOL_EXT_LTE_PLMN, 0), lte);
}

TEST_F(OperatorNames, AnswerInAnotherFormatGivesNoNumeric)
{
    StartBench();
    Camp("46001", "NET LONG", "NET");
    // The numeric is asked for in its own format, but the modem keeps answering with the long
    // name. The text must not be passed on as a numeric, so the third string stays empty. The
    // names are left unchecked.
    cops->With([](CopsState &s) { s.answerFormat = 0; }); // the long name whatever was asked
    Names names = Ask();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[2], "");
}

// The format chosen with AT+COPS=3 decides how the next AT+COPS? is answered. The search and the
// operator request run on different channels, so a format command of one between the format and
// the query of the other would mix up the names and the numeric.
TEST_F(OperatorNames, EveryQueryFollowsItsOwnFormatWhenTwoChannelsAsk)
{
    StartBench();
    Camp("46001", "NET LONG", "NET", 7);
    bench.modem.Answer("AT+COPS=?", { "+COPS: (2,\"\",\"\",\"46001\",7),,(0,1,2,3,4),(0,1,2)", "OK" });
    size_t from = bench.modem.CommandCount();
    // Both requests are sent before either is awaited, so their exchanges can overlap; the four
    // rounds give them more chances to do so.
    for (int round = 0; round < 4; ++round) {
        void *search = bench.host.Request(VRIL_REQUEST_QUERY_AVAILABLE_NETWORKS, nullptr, 0, 0);
        void *name = bench.host.Request(VRIL_REQUEST_OPERATOR, nullptr, 0, 0);
        ASSERT_TRUE(bench.host.WaitCompletion(search));
        auto done = bench.host.WaitCompletion(name);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->decoded, (Names { "NET LONG", "NET", "46001" }));
    }
    // Per channel: each query is preceded by the format command of its exchange, with no
    // format command of the other channel in between.
    int32_t lastFormatChannel = -1;
    for (const Command &c : bench.modem.Commands()) {
        // Leaves out what the bench wrote before the first round.
        if (c.index < from) {
            continue;
        }
        if (c.text.rfind("AT+COPS=3,", 0) == 0) {
            lastFormatChannel = c.channel;
        } else if (c.text == "AT+COPS?") {
            EXPECT_EQ(lastFormatChannel, c.channel) << "query " << c.index;
            // Cleared after a query, so a second query cannot rely on the same format command: it
            // must bring its own.
            lastFormatChannel = -1;
        }
    }
}

TEST_F(OperatorNames, FileNamesWithTheTestNetworkSeparator)
{
    // The first parameter keeps the network's names out, so the file has to supply them. The
    // second joins both names into the long one: "ABC" and "AB" become "ABC | AB", while the short
    // name stays as it is.
    StartBench({ { "ro.odm.ril.isDisplay.NetworkName", "false" }, { "ro.config.ril.zv_gcf", "true" } });
    // The entry gives country code, network code, short name and long name. Network code 1 is
    // found for 46001.
    WriteUnderRoot(bench.modem, std::string(kLowDir) + "/ons/ons.bin", OnsBytes({ { 460, 1, "AB", "ABC" } }));
    Camp("46001");
    EXPECT_EQ(Ask(), (Names { "ABC | AB", "AB", "46001" }));
}

TEST_F(OperatorNames, FileChosenByPriorityThenSuffixThenTestNetworkFile)
{
    // The files can be swapped while the bench runs: a lookup that is not served from the cache
    // goes to the file system again.
    StartBench({ { "ro.odm.ril.isDisplay.NetworkName", "false" } });
    const std::string low = kLowDir;
    const std::string high = kHighDir;
    // Distinct numerics per case: what one case finds stays in the cache. The first file
    // found is the only one read.
    WriteUnderRoot(bench.modem, low + "/ons/ons.bin", OnsBytes({ { 460, 21, "LOW", "LOW" } }));
    WriteUnderRoot(bench.modem, high + "/ons/ons.bin", OnsBytes({ { 460, 21, "HIGH", "HIGH" } }));
    Camp("46021");
    EXPECT_EQ(Ask()[0], "HIGH");    // the higher directory
    RemoveUnderRoot(bench.modem, high + "/ons/ons.bin");
    WriteUnderRoot(bench.modem, high + "/carrier/network/ons/ons.bin",
        OnsBytes({ { 460, 22, "CARRIER", "CARRIER" }, { 460, 23, "CARRIER", "CARRIER" } }));
    WriteUnderRoot(bench.modem, low + "/ons/ons.bin", OnsBytes({ { 460, 22, "LOW", "LOW" } }));
    Camp("46022");
    EXPECT_EQ(Ask()[0], "LOW");     // the earlier suffix, though in the lower directory
    Camp("46023");
    EXPECT_EQ(Ask()[0], "46023");   // that file has no such record: the other one is not read
    RemoveUnderRoot(bench.modem, low + "/ons/ons.bin");
    // The same numeric as before, now found in the other file. The failed lookup was therefore not
    // remembered, unlike a successful one.
    EXPECT_EQ(Ask()[0], "CARRIER");
    WriteUnderRoot(bench.modem, high + "/ons/ons-gcf.bin", OnsBytes({ { 460, 24, "GCF", "GCF" } }));
    WriteUnderRoot(bench.modem, high + "/ons/ons.bin", OnsBytes({ { 460, 24, "HIGH", "HIGH" },
        { 460, 25, "HIGH", "HIGH" } }));
    Camp("46024");
    EXPECT_EQ(Ask()[0], "HIGH");    // the test-network file only when enabled
    property_set("ro.odm.ril.enable.gcf_ons", "true");
    // Both files now hold 46025, so the answer shows that the test-network file is chosen first
    // when it is enabled, and not just when ons.bin is absent.
    WriteUnderRoot(bench.modem, high + "/ons/ons-gcf.bin", OnsBytes({ { 460, 25, "GCF", "GCF" } }));
    Camp("46025");
    EXPECT_EQ(Ask()[0], "GCF");
}

// Used here with no file in either of the two configured directories.
TEST_F(OperatorNames, SystemFileIsTheLastResort)
{
    StartBench({ { "ro.odm.ril.isDisplay.NetworkName", "false" } });
    WriteUnderRoot(bench.modem, "/system/ons.bin", OnsBytes({ { 234, 15, "SYS", "SYSTEM" } }));
    Camp("23415");
    EXPECT_EQ(Ask(), (Names { "SYSTEM", "SYS", "23415" }));
}

TEST_F(OperatorNames, OversizedTruncatedAndUnterminatedFiles)
{
    StartBench({ { "ro.odm.ril.isDisplay.NetworkName", "false" } });
    const std::string path = std::string(kLowDir) + "/ons/ons.bin";
    std::string record = OnsBytes({ { 204, 4, "FILE", "FILE" } });
    // The file is filled up with zeros to exactly 5242880 bytes, which is already too large. One
    // byte less is accepted, so the limit itself is excluded.
    std::string limit = record + std::string(5 * 1024 * 1024 - record.size(), '\0');
    WriteUnderRoot(bench.modem, path, limit);
    Camp("20404");
    EXPECT_EQ(Ask()[0], "vodafone NL"); // refused at 5 MiB: the table names it
    limit.pop_back();
    WriteUnderRoot(bench.modem, path, limit);
    // The same numeric was just named from the table. That this answer now comes from the file
    // shows that the table name did not block a later lookup.
    EXPECT_EQ(Ask()[0], "FILE");

    // A cut last record is no record.
    std::string cut = OnsBytes({ { 460, 11, "FULL", "FULL" }, { 460, 15, "CUT", "CUT" } });
    // A record takes 264 bytes. The first one stays whole, and the second keeps 200 and lacks 64.
    // It must not be used, so 46015 falls back to its numeric, while 46011 in front of it is still
    // found.
    cut.resize(264 + 200);
    WriteUnderRoot(bench.modem, path, cut);
    Camp("46015");
    EXPECT_EQ(Ask(), (Names { "46015", "46015", "46015" }));
    Camp("46011");
    EXPECT_EQ(Ask()[0], "FULL");

    // 128 bytes without a terminator: the first 127.
    WriteUnderRoot(bench.modem, path, OnsBytes({ { 460, 97, std::string(128, 'S'), std::string(128, 'L') } }));
    Camp("46097");
    EXPECT_EQ(Ask(), (Names { std::string(127, 'L'), std::string(127, 'S'), "46097" }));
}

TEST_F(OperatorNames, EleventhOperatorTakesTheFirstCacheSlot)
{
    StartBench({ { "ro.odm.ril.isDisplay.NetworkName", "false" } });
    const std::string path = std::string(kLowDir) + "/ons/ons.bin";
    std::vector<OnsEntry> entries;
    // Eleven operators, 30 to 40, for a cache of ten. The first ten fill slots 0 to 9, and 46040
    // then overwrites 46030 in slot 0.
    for (uint32_t mnc = 30; mnc <= 40; ++mnc) {
        entries.push_back({ 460, mnc, "N" + std::to_string(mnc), "N" + std::to_string(mnc) });
    }
    WriteUnderRoot(bench.modem, path, OnsBytes(entries));
    for (const OnsEntry &e : entries) {
        Camp("460" + std::to_string(e.mnc));
        ASSERT_EQ(Ask()[0], e.longName);
    }
    // With the file gone, a name can come just from the cache, which makes the replaced entry
    // visible.
    RemoveUnderRoot(bench.modem, path);
    Camp("46030");
    EXPECT_EQ(Ask()[0], "46030"); // slot 0 now holds the eleventh
    // Asked after the miss on 46030, so these answers also show that a miss does not push out a
    // cached name.
    for (uint32_t mnc = 31; mnc <= 40; ++mnc) {
        Camp("460" + std::to_string(mnc));
        EXPECT_EQ(Ask()[0], "N" + std::to_string(mnc));
    }
}

// One combination of sources for the names. The flag tells afterwards whether a name from the
// network was used: "true" if so, and an empty string in the other cases, including the two where
// the network's names merely fill in for the table.
struct OrderCase {
    const char *name;
    const char *priority;    // "ro.odm.ril.NW_UEname.priority"
    const char *mmplmn;      // the ^MMPLMNINFO answer line, or nullptr for an error
    std::string copsLong;
    std::string copsShort;
    const char *numeric;
    Names answer;
    const char *flag;        // "persist.ril.nitz_zv_name" afterwards
};

TEST_F(OperatorNames, SourcesFollowThePriorityParameter)
{
    StartBench();
    // These names arrive as hexadecimal text. The cases keep pointers into both strings, so the
    // strings have to outlive the table.
    static const std::string ucs2Both = "^MMPLMNINFO: \"" + Hex16("UCS LONG") + "\",\"" + Hex16("UCS") + "\"";
    static const std::string ucs2Long = "^MMPLMNINFO: \"" + Hex16("UCS LONG") + "\",\"\"";
    // With the priority "true", the order is the names from AT^MMPLMNINFO?, those from AT+COPS?
    // and then the table; a missing short name becomes the numeric. With "false" the table comes
    // first, as 21401 shows, and the network is used where it has no row. Each case has its own
    // numeric, so a name kept from one cannot answer another. Table names are compared letter by
    // letter, in the spelling the table has.
    const OrderCase cases[] = {
        { "ucs2 first", "true", ucs2Both.c_str(), "COPS LONG", "COPS", "23415", { "UCS LONG", "UCS", "23415" },
            "true" },
        { "ucs2 long only", "true", ucs2Long.c_str(), "", "", "23416", { "UCS LONG", "23416", "23416" }, "true" },
        { "cops names", "true", nullptr, "COPS LONG", "COPS", "23417", { "COPS LONG", "COPS", "23417" }, "true" },
        { "cops long only", "true", nullptr, "COPS LONG", "", "23418", { "COPS LONG", "23418", "23418" }, "true" },
        { "table names", "true", nullptr, "", "", "20404", { "vodafone NL", "vodafone NL", "20404" }, "" },
        { "no names at all", "true", nullptr, "", "", "23419", { "23419", "23419", "23419" }, "" },
        { "cmcc keeps network names the table lacks", "true", nullptr, "MOBILE", "MOB", "46000",
            { "MOBILE", "MOB", "46000" }, "" },
        { "network fills what the table leaves", "false", nullptr, "COPS LONG", "COPS", "23420",
            { "COPS LONG", "COPS", "23420" }, "" },
        { "table first when not preferred", "false", nullptr, "COPS LONG", "COPS", "21401",
            { "vodafone ES", "vodvodafonea ES", "21401" }, "" },
        { "ucs2 when not preferred", "false", ucs2Both.c_str(), "COPS LONG", "COPS", "23421",
            { "UCS LONG", "UCS", "23421" }, "true" },
    };
    for (const OrderCase &c : cases) {
        property_set("ro.odm.ril.NW_UEname.priority", c.priority);
        // A value that the code under test does not write. An empty string afterwards therefore
        // means that the flag was cleared, not that it was left alone.
        property_set("persist.ril.nitz_zv_name", "unset");
        int rule = c.mmplmn != nullptr ? bench.modem.Answer("AT^MMPLMNINFO?", { c.mmplmn, "OK" }) :
            bench.modem.Answer("AT^MMPLMNINFO?", { "ERROR" });
        Camp(c.numeric, c.copsLong, c.copsShort);
        EXPECT_EQ(Ask(), c.answer) << c.name;
        EXPECT_EQ(Param("persist.ril.nitz_zv_name"), c.flag) << c.name;
        bench.modem.RemoveRule(rule);
    }
}

// With the network's names switched off, the names of the camped operator are ignored,
// AT^MMPLMNINFO? is not sent at all, and the flag is neither set nor cleared.
TEST_F(OperatorNames, NamesOnlyFromTheTablesLeaveTheFlagAlone)
{
    StartBench({ { "ro.odm.ril.isDisplay.NetworkName", "false" }, { "persist.ril.nitz_zv_name", "unset" } });
    Camp("20404", "COPS LONG", "COPS");
    EXPECT_EQ(Ask(), (Names { "vodafone NL", "vodafone NL", "20404" }));
    EXPECT_EQ(Param("persist.ril.nitz_zv_name"), "unset");
    EXPECT_FALSE(bench.modem.HasCommand("AT^MMPLMNINFO?"));
}

TEST_F(OperatorNames, TestNumericReplacesTheLookedUpOne)
{
    // The replacement applies to the lookup and to the reported numeric alike: 46001 is camped on,
    // but 20404 and its names are returned.
    StartBench({ { "odm.debug.ril.test.mcc_mnc", "true" }, { "odm.debug.ril.test.mcc_mnc_value", "20404" },
        { "ro.odm.ril.isDisplay.NetworkName", "false" } });
    Camp("46001");
    EXPECT_EQ(Ask(), (Names { "vodafone NL", "vodafone NL", "20404" }));
    // The switch stays on, but a value of seven characters is passed over, and the real numeric
    // 50503 is looked up instead. The changed value takes effect with the next request.
    property_set("odm.debug.ril.test.mcc_mnc_value", "1234567"); // too long: not applied
    Camp("50503");
    EXPECT_EQ(Ask(), (Names { "vodafone AU", "Vodafone AU", "50503" }));
}

// Does without the fixture, whose bench has the default layout, because two modems are needed.
// Both flags start as "unset", so a write to the wrong slot shows up as well as a missing one.
TEST(OperatorNamesSlot, SecondSlotWritesItsOwnFlag)
{
    UseTestPolicy();
    RadioBench bench(testkit::ModemOptions { .modems = 2 });
    auto cops = std::make_shared<CopsState>();
    ScriptCops(bench.modem, cops);
    bench.Start({ { "persist.ril.nitz_zv_name", "unset" }, { "persist.ril.nitz_zv_name1", "unset" } });
    radio_test::SetRadio(1, VRIL_RADIO_STATE_SIM_READY);
    cops->With([](CopsState &s) {
        s.numeric = "23415";
        s.longName = "COPS LONG";
    });
    bench.modem.Answer("AT^MMPLMNINFO?", { "ERROR" });
    auto done = bench.RequestBytes(VRIL_REQUEST_OPERATOR, nullptr, 0, 1);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Param("persist.ril.nitz_zv_name1"), "true");
    EXPECT_EQ(Param("persist.ril.nitz_zv_name"), "unset");
}

TEST_F(OperatorNames, LatinOneNamesBecomeUtf8)
{
    StartBench();
    bench.modem.Answer("AT^MMPLMNINFO?", { "ERROR" });
    // Bytes above 0x7F become two bytes: E9 turns into C3 A9 and C5 into C3 85. ASCII letters stay
    // as they are.
    Camp("23415", "Caf\xE9", "\xC5");
    EXPECT_EQ(Ask(), (Names { "Caf\xC3\xA9", "\xC3\x85", "23415" }));
}

TEST_F(OperatorNames, TablesHoldTheirRows)
{
    StartBench();
    size_t size = 0;
    std::vector<std::string> numerics;
    OnModemThread(0, [&] {
        size = GetOperatorNamesTblSize();
        // Runs one step past the last row on purpose: index 186 must give null, recorded as
        // "(none)", and not read beyond the table.
        for (size_t i = 0; i <= size; ++i) {
            const char *n = GetOperatorNamesTblNumeric(i);
            numerics.push_back(n != nullptr ? n : "(none)");
        }
    });
    EXPECT_EQ(size, 186u);
    EXPECT_EQ(numerics.front(), "20404");
    EXPECT_EQ(numerics[185], "90118");
    EXPECT_EQ(numerics[186], "(none)");
    auto at = std::find(numerics.begin(), numerics.end(), "46011");
    ASSERT_NE(at, numerics.end());
    // 46009 comes after 46011, so the rows are not sorted by numeric. A lookup must not depend on
    // sorted rows, and sorting them would break this check.
    EXPECT_EQ(*(at + 1), "46009"); // the table's own order
    EXPECT_EQ(GetRilDefaultNwNameListV2TblSize(), 14u);
}

struct CdmaCase {
    const char *name;
    const char *time;      // a ^TIME line first, or nullptr
    const char *clocinfo;
    Names answer;
};

TEST_F(OperatorNames, CdmaNamesFromTheSidTableAndTheTimeZone)
{
    StartBench();
    // The 2 in the sixth field marks a CDMA system, so the operator comes from AT^CLOCINFO? and
    // AT+COPS? is not sent, as the last check confirms.
    bench.modem.Answer("AT^SYSINFOEX", { "^SYSINFOEX: 2,3,0,1,0,2,\"CDMA\",0,\"CDMA\"", "OK" });
    // 65535 stands for a missing country or network code, and the name then comes from the SID.
    // SID 2177 lies in two ranges, and the time zone decides: +36 gives SK and -30 Southwestern
    // Bell Mobility. Without a zone, or with an unknown SID, the SID itself is the name and 99999
    // the numeric. The case without a zone comes first because a zone stays known once received.
    // Usable codes win over the SID: 204 and 4 make 20404, and 460 and 3 make 46003.
    const CdmaCase cases[] = {
        { "two ranges, no zone", nullptr, "^CLOCINFO: 1,0,65535,65535,2177,1,1,0,0", { "2177", "2177", "99999" } },
        { "zone 36", "^TIME: \"26/12/31,08:15:30+36,00\"", "^CLOCINFO: 1,0,65535,65535,2177,1,1,0,0",
            { "SK", "SK", "302610" } },
        { "zone -30", "^TIME: \"26/12/31,08:15:30-30,00\"", "^CLOCINFO: 1,0,65535,65535,2177,1,1,0,0",
            { "Southwestern Bell Mobility", "Southwestern Bell Mobility", "302610" } },
        { "one range", nullptr, "^CLOCINFO: 1,0,65535,65535,4107,1,1,0,0", { "Sprint", "Sprint", "310120" } },
        { "first range", nullptr, "^CLOCINFO: 1,0,65535,65535,9,1,1,0,0", { "Verizon", "Verizon", "31000" } },
        { "unknown sid", nullptr, "^CLOCINFO: 1,0,65535,65535,3,1,1,0,0", { "3", "3", "99999" } },
        { "evdo in 460", nullptr, "^CLOCINFO: 2,0,460,3,0,0,0,0,0", { "46003", "46003", "46003" } },
        { "1x with mcc and mnc", nullptr, "^CLOCINFO: 1,0,204,4,2177,1,1,0,0",
            { "vodafone NL", "vodafone NL", "20404" } },
    };
    for (const CdmaCase &c : cases) {
        if (c.time != nullptr) {
            // Counts first and then waits for one report more, so the new time line has been
            // handled before the operator is requested. An earlier report cannot end the wait.
            size_t nitz = bench.host.ReportCount(VRIL_UNSOL_NITZ_TIME_RECEIVED, 0);
            bench.modem.Inject(0, 0, c.time);
            ASSERT_TRUE(bench.host.WaitReport(VRIL_UNSOL_NITZ_TIME_RECEIVED, 0, nullptr, nitz + 1)) << c.name;
        }
        int rule = bench.modem.Answer("AT^CLOCINFO?", { c.clocinfo, "OK" });
        EXPECT_EQ(Ask(), c.answer) << c.name;
        bench.modem.RemoveRule(rule);
    }
    EXPECT_FALSE(bench.modem.HasCommand("AT+COPS?"));
}

TEST_F(OperatorNames, CdmaDecisionNeedsItsRequiredFields)
{
    StartBench();
    Camp("46001", "NET LONG", "NET");
    bench.modem.Answer("AT^MMPLMNINFO?", { "ERROR" });
    // This answer leads to Sprint and the camped state to NET LONG, so the returned names tell
    // which of the two ways was taken.
    bench.modem.Answer("AT^CLOCINFO?", { "^CLOCINFO: 1,0,65535,65535,4107,1,1,0,0", "OK" });
    struct Case {
        const char *sysinfo;
        const char *cgreg;
        bool cdma;
    };
    // The sixth field decides. 7 and 8 are CDMA, even with the three fields before them empty, and
    // 3 is not. 9 depends on more: with service domain 3 it is CDMA unless the packet domain is
    // registered, and with domain 1 it is CDMA even then. The registration state is the second
    // value of +CGREG in the short and the long form. Without a service domain the answer is not
    // used for CDMA at all, even with system mode 2.
    const Case cases[] = {
        { "^SYSINFOEX: 2,3,0,1,0,8,\"HYBRID\",0,\"X\"", "+CGREG: 0,1", true },
        { "^SYSINFOEX: 2,3,,,,7,\"X\",0,\"X\"", "+CGREG: 0,1", true },  // the logged fields may be missing
        { "^SYSINFOEX: 2,,0,1,0,2,\"X\",0,\"X\"", "+CGREG: 0,1", false }, // not the service domain
        { "^SYSINFOEX: 2,3,0,1,0,9,\"X\",0,\"X\"", "+CGREG: 0,1", false }, // packet domain registered
        { "^SYSINFOEX: 2,3,0,1,0,9,\"X\",0,\"X\"", "+CGREG: 2,1,\"1A2B\",\"01234567\",7", false },
        { "^SYSINFOEX: 2,3,0,1,0,9,\"X\",0,\"X\"", "+CGREG: 0,2", true },
        { "^SYSINFOEX: 2,1,0,1,0,9,\"X\",0,\"X\"", "+CGREG: 0,1", true },
        { "^SYSINFOEX: 2,3,0,1,0,3,\"WCDMA\",0,\"X\"", "+CGREG: 0,1", false },
    };
    for (const Case &c : cases) {
        int a = bench.modem.Answer("AT^SYSINFOEX", { c.sysinfo, "OK" });
        int b = bench.modem.Answer("AT+CGREG?", { c.cgreg, "OK" });
        // Outside CDMA the request takes the ordinary way and returns the camped operator.
        const Names expected = c.cdma ? Names { "Sprint", "Sprint", "310120" } : Names { "NET LONG", "NET", "46001" };
        EXPECT_EQ(Ask(), expected)
            << c.sysinfo << " " << c.cgreg;
        bench.modem.RemoveRule(a);
        bench.modem.RemoveRule(b);
    }
}

} // namespace
