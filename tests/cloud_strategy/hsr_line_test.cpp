// The high-speed-rail line files end to end: booster events 45 and 47 fill
// the written store, the modem's line lines start the line pushes, the
// refresh runs after new cloud data, and "^REPORTCLOUDDATA" reports are
// answered with records and booster reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "booster_kit.h"
#include "hsr_line.h"
#include "strategy_bench.h"

namespace {

using namespace strategy_test;
using boostertest::Bytes;

std::string ReadBack(const CloudTree &tree, const std::string &phonePath)
{
    std::ifstream in(tree.Real(phonePath), std::ios::binary);
    if (!in) {
        return "<missing>";
    }
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A bench whose card reports the home PLMN `hplmn` and whose written store has its directories.
class HsrBench : public Bench {
public:
    explicit HsrBench(ModemOptions options = {}, bool package = true) : Bench(std::move(options), package)
    {
        for (const char *op : { "46000", "46001" }) {
            tree.MakeDir(std::string(kWritten) + "/" + op + "/lineindex");
            tree.MakeDir(std::string(kWritten) + "/" + op + "/linedetail");
        }
    }
    void Home(const std::string &imsi)
    {
        size_t from = host.Log().Size();
        modem.Inject(0, 0, "^HPLMN: " + imsi + ",2,0");
        ASSERT_TRUE(host.Log().WaitLog("[UnsolicitedImsiHplmn] cellular cloud data version is", from));
    }
    void Event(uint16_t event, const Bytes &data)
    {
        Bytes frame = boostertest::EventFrame(event, data);
        void *token = host.Request(VRIL_REQUEST_OEM_HOOK_RAW, frame.data(), frame.size(), 0);
        ASSERT_TRUE(host.WaitCompletion(token));
    }
    // What the cloud channel sent with prefix after the modem's line (line "" sends nothing).
    std::vector<std::string> Answer(const std::string &line, const std::string &prefix, int m = 0)
    {
        size_t from = modem.CommandCount();
        if (!line.empty()) {
            // The reader has handled the line once its handler has logged.
            const char *handler = line.rfind("^REPORTLINERPLMN", 0) == 0 ? "UnsolicitedReportLineRegisterPlmn"
                : line.rfind("^REPORTLINEINDEX", 0) == 0                 ? "UnsolicitedReportLineIndex"
                                                                         : "UnsolicitedCloudDataReport";
            std::string mark = std::string("[") + handler + "] m" + std::to_string(m) + " ";
            size_t logFrom = host.Log().Size();
            modem.Inject(m, 0, line);
            EXPECT_TRUE(host.Log().WaitLog(mark, logFrom)) << line;
        }
        size_t end = Drain(m, CloudChannel());
        return Before(end, m, CloudChannel(), prefix, from);
    }
    // The streams the booster got from the module, in order.
    std::vector<Bytes> BoosterStreams(uint16_t module) const
    {
        std::vector<Bytes> out;
        for (const auto &report : host.Reports()) {
            const Bytes &b = report.bytes;
            if (report.id == VRIL_UNSOL_OEM_HOOK_RAW && b.size() >= 20 && (b[16] | (b[17] << 8)) == module) {
                out.emplace_back(b.begin() + 20, b.end());
            }
        }
        return out;
    }
};

Bytes Header45(uint32_t fileId, uint32_t length)
{
    Bytes b;
    boostertest::PutI32(b, static_cast<int32_t>(fileId));
    boostertest::PutI32(b, static_cast<int32_t>(length));
    return b;
}

// ---- the written store ----

TEST(WrittenStore, EventFortyFiveWritesTheHexTextUnderTheOperatorDirectory)
{
    HsrBench bench;
    bench.Start();
    bench.Home("460021234567890");
    const std::string dir = std::string(kWritten) + "/46000/lineindex/";
    bench.Event(BOOSTER_EVENT_HIGH_SPEED_LINE_TAC_STATUS, boostertest::Cat(Header45(7, 3), { 0x01, 0xAB, 0xFF }));
    EXPECT_EQ(ReadBack(bench.tree, dir + "00007"), "01ABFF");

    struct Case {
        uint32_t fileId;
        uint32_t announced;
        size_t carried;
        std::string expected;
    };
    const Case cases[] = {
        { 8, 750, 750, std::string(1500, 'F') },
        { 9, 751, 751, "<missing>" },            // fileLength too long
        { 10, 10, 3, "<missing>" },              // the message ends before the announced bytes
        { 7, 0, 0, "" },                         // empties the file written above
    };
    for (const Case &c : cases) {
        bench.Event(BOOSTER_EVENT_HIGH_SPEED_LINE_TAC_STATUS,
            boostertest::Cat(Header45(c.fileId, c.announced), Bytes(c.carried, 0xFF)));
        char name[8];
        snprintf(name, sizeof(name), "%05u", c.fileId);
        EXPECT_EQ(ReadBack(bench.tree, dir + name), c.expected) << c.fileId;
    }
    EXPECT_TRUE(bench.host.Log().HasLog("fileLength too long 751"));
    EXPECT_TRUE(bench.host.Log().HasLog("qavPresetFile write fail, count 0"));
    // A message shorter than its header writes nothing at all.
    bench.Event(BOOSTER_EVENT_HIGH_SPEED_LINE_TAC_STATUS, Bytes { 11, 0, 0, 0, 1, 0 });
    EXPECT_EQ(ReadBack(bench.tree, dir + "00011"), "<missing>");
    // Nothing but the files themselves is left in the directory.
    size_t entries = 0;
    for (const auto &entry : std::filesystem::directory_iterator(bench.tree.Real(dir))) {
        (void)entry;
        entries++;
    }
    EXPECT_EQ(entries, 2u);
}

TEST(WrittenStore, AnUnknownHomeNetworkWritesNothing)
{
    HsrBench bench;
    bench.Start();
    bench.Home("310261234567890");
    bench.Event(BOOSTER_EVENT_HIGH_SPEED_LINE_TAC_STATUS, boostertest::Cat(Header45(7, 1), { 0x01 }));
    EXPECT_TRUE(bench.host.Log().HasLog("unknown plmn"));
    for (const char *op : { "46000", "46001" }) {
        EXPECT_EQ(ReadBack(bench.tree, std::string(kWritten) + "/" + op + "/lineindex/00007"), "<missing>");
    }
}

TEST(WrittenStore, EventFortySevenIsReadBackAndCountedForItsLine)
{
    HsrBench bench;
    bench.Start();
    bench.Home("460011234567890");
    Bytes data;
    boostertest::PutI32(data, 2001);
    boostertest::PutI32(data, 3);
    boostertest::PutI32(data, 2);
    bench.Event(BOOSTER_EVENT_HIGH_SPEED_LINE_DETAIL_STATUS, boostertest::Cat(data, { 0xAB, 0xCD }));
    EXPECT_EQ(ReadBack(bench.tree, std::string(kWritten) + "/46001/linedetail/02001_3"), "ABCD");
    std::string text;
    int32_t count = -1;
    testkit::OnModemThread(0, [&] {
        MallocPtr<char> read(hsr::GetLineDetailData("46001", 2001, 3, "highspeedrail5g"));
        text = read != nullptr ? read.get() : "<null>";
        count = hsr::GetLineDetailDataCount("46001", 2001, "highspeedrail5g");
    });
    EXPECT_EQ(text, "ABCD");
    EXPECT_EQ(count, 1);
    // A message that ends inside the detail header writes nothing.
    bench.Event(BOOSTER_EVENT_HIGH_SPEED_LINE_DETAIL_STATUS, Bytes { 0xD2, 0x07, 0, 0, 3, 0, 0, 0, 2, 0 });
    EXPECT_TRUE(bench.host.Log().HasLog("memcpy_s fileLength fail"));
}

struct ReadView {
    int32_t lte = -1;
    int32_t nr = -1;
    std::string index5;
    std::string index2000;
    int32_t detailCount = -1;
};

ReadView ReadStores()
{
    ReadView view;
    testkit::OnModemThread(0, [&] {
        hsr::LineIndexCount counts { 0, 0 };
        hsr::GetLineIndexDataCount("46000", "highspeedrail5g", &counts);
        view.lte = counts.lteMaxIndex;
        view.nr = counts.nrMaxIndex;
        MallocPtr<char> five(hsr::GetLineIndexData("46000", 5, "highspeedrail5g"));
        view.index5 = five != nullptr ? five.get() : "<null>";
        MallocPtr<char> written(hsr::GetLineIndexData("46000", 2000, "highspeedrail5g"));
        view.index2000 = written != nullptr ? written.get() : "<null>";
        view.detailCount = hsr::GetLineDetailDataCount("46000", 2001, "highspeedrail5g");
    });
    return view;
}

TEST(Readers, IndexesFrom2000NameTheWrittenStore)
{
    HsrBench bench;
    bench.File("highspeedrail5g/46000/lineindex/00005", "P5");
    bench.tree.Write(std::string(kWritten) + "/46000/lineindex/00000", "W0");
    bench.tree.Write(std::string(kWritten) + "/46000/linedetail/02001_0", "WD");
    bench.Start();
    ReadView view = ReadStores();
    EXPECT_EQ(view.lte, 1);
    EXPECT_EQ(view.nr, 2001);
    EXPECT_EQ(view.index5, "P5");
    EXPECT_EQ(view.index2000, "W0");
    EXPECT_EQ(view.detailCount, 1);
}

TEST(Readers, WithoutAPackageOnlyTheWrittenIndexFilesAreCounted)
{
    HsrBench bench({}, false);
    bench.tree.Write(std::string(kWritten) + "/46000/lineindex/00000", "W0");
    bench.tree.Write(std::string(kWritten) + "/46000/linedetail/02001_0", "WD");
    bench.Start();
    ReadView view = ReadStores();
    EXPECT_EQ(view.lte, 0);
    EXPECT_EQ(view.nr, 2001);
    EXPECT_EQ(view.index2000, "<null>");
    EXPECT_EQ(view.detailCount, 0);
}

// ---- the line pushes ----

std::string LineIndex(int seq, const std::string &version, const std::string &pieces)
{
    return "AT^LINEINDEXLIST=" + std::to_string(seq) + ",\"" + version + "\",0,\"" + pieces + "\"";
}

std::string LineDetail(int seq, const std::string &pieces)
{
    return "AT^LINEDETAIL=" + std::to_string(seq) + ",\"00.00.001\",0,\"" + pieces + "\"";
}

TEST(LinePush, PackageFilesAreNumberedAndTheLastSentGets255)
{
    HsrBench bench;
    const std::string a(400, 'A');
    const std::string b = std::string(500, 'B') + std::string(200, 'b');
    bench.File("highspeedrail/46001/lineindex/00000", a);
    bench.File("highspeedrail/46001/lineindex/00001", b);
    bench.File("highspeedrail/46001/lineindex/00002", a);
    bench.File("highspeedrail/46002/lineindex/00000", "C0");
    bench.File("highspeedrail/46002/lineindex/00001", "C1");
    bench.File("highspeedrail/46002/lineindex/00002", std::string(1501, 'x'));  // too large: skipped
    bench.Start();
    EXPECT_EQ(bench.Answer("^REPORTLINERPLMN: \"46001\"", "AT^LINEINDEXLIST"), (std::vector<std::string> {
        LineIndex(0, "00.00.001", a),
        LineIndex(1, "00.00.001", std::string(500, 'B') + "\",\"" + std::string(200, 'b')),
        LineIndex(255, "00.00.001", a),
    }));
    EXPECT_EQ(bench.Answer("^REPORTLINERPLMN: \"46002\"", "AT^LINEINDEXLIST"),
        (std::vector<std::string> { LineIndex(0, "00.00.001", "C0"), LineIndex(255, "00.00.001", "C1") }));
    EXPECT_EQ(bench.Answer("^REPORTLINERPLMN: \"46009\"", "AT^LINEINDEXLIST"),
        (std::vector<std::string> { LineIndex(255, "00.00.001", "0406000000090F00FFFF") }));
}

TEST(LinePush, WithoutAnyPackageOneEmptyRecordIsSentAndNoFileIsLookedFor)
{
    HsrBench bench({}, false);
    bench.Start();
    size_t logFrom = bench.host.Log().Size();
    EXPECT_EQ(bench.Answer("^REPORTLINERPLMN: \"46001\"", "AT^LINEINDEXLIST"),
        (std::vector<std::string> { LineIndex(255, "00.00.000", "0406000000010F00FFFF") }));
    for (const auto &line : bench.host.Log().Lines()) {
        if (line.index >= logFrom) {
            EXPECT_EQ(line.text.find("[GetLineIndexData]"), std::string::npos) << line.text;
        }
    }
}

TEST(LinePush, PlmnsThatAreNotFiveOrSixDigitsAreDropped)
{
    HsrBench bench;
    bench.Start();
    for (const char *plmn : { "../..", "4600", "46000a", "4600001" }) {
        size_t logFrom = bench.host.Log().Size();
        EXPECT_TRUE(bench.Answer(std::string("^REPORTLINERPLMN: \"") + plmn + "\"", "AT^LINE").empty()) << plmn;
        EXPECT_TRUE(bench.host.Log().WaitLog("[UnsolicitedReportLineRegisterPlmn] m0 end error", logFrom)) << plmn;
        EXPECT_TRUE(bench.Answer(std::string("^REPORTLINEINDEX: \"") + plmn + "\",3", "AT^LINE").empty()) << plmn;
        EXPECT_TRUE(bench.host.Log().WaitLog("[UnsolicitedReportLineIndex] m0 end error", logFrom)) << plmn;
    }
}

TEST(LinePush, LineDetailsRunOneCounterOverTheLines)
{
    HsrBench bench;
    bench.File("highspeedrail/46000/linedetail/00003_0", "D0");
    bench.File("highspeedrail/46000/linedetail/00003_1", "D1");
    bench.File("highspeedrail/46000/linedetail/00004_0", "E0");
    bench.File("highspeedrail/46000/linedetail/00004_1", std::string(1501, 'x'));
    bench.Start();
    EXPECT_EQ(bench.Answer("^REPORTLINEINDEX: \"46000\",3,2001", "AT^LINEDETAIL"), (std::vector<std::string> {
        LineDetail(0, "D0"), LineDetail(1, "D1"), LineDetail(255, "0406000000000F00D107FF") }));
    // The last line's last file is too large: the file before it ends the push.
    EXPECT_EQ(bench.Answer("^REPORTLINEINDEX: \"46000\",2001,4", "AT^LINEDETAIL"), (std::vector<std::string> {
        LineDetail(0, "0406000000000F00D107FF"), LineDetail(255, "E0") }));
    for (const char *line : { "^REPORTLINEINDEX: \"46000\",1,2,3,4,5,6,7,8,9,10,11",
             "^REPORTLINEINDEX: \"46000\",65535", "^REPORTLINEINDEX: \"46000\"" }) {
        EXPECT_TRUE(bench.Answer(line, "AT^LINEDETAIL").empty()) << line;
    }
}

struct RefreshCase {
    const char *name;
    std::string answer;
    std::vector<std::string> expected;
};

void PrintTo(const RefreshCase &c, std::ostream *os)
{
    *os << c.name;
}

class Refresh : public ::testing::TestWithParam<RefreshCase> {};

TEST_P(Refresh, QueriesTheModemClearsItsDataAndPushesAgain)
{
    const RefreshCase &c = GetParam();
    HsrBench bench;
    bench.File("highspeedrail/46000/lineindex/00000", "AA");
    bench.modem.Answer("AT^LINEINDEXLIST?", { c.answer, "OK" });
    bench.Start();
    size_t from = bench.modem.CommandCount();
    ASSERT_TRUE(testkit::OnCommandThread(0, 1, [] { CloudLineHandleCotaUpgrade(nullptr); }));
    EXPECT_EQ(bench.Texts(0, 1, "AT^LINE", from), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Refresh, ::testing::Values(
    RefreshCase { "validVersion", "^LINEINDEXLIST: 1,\"46000\",\"01.02.003\"",
        { "AT^LINEINDEXLIST?", "AT^LINEINDEXLIST=255,\"01.02.003\",1", "AT^LINEDETAIL=255,\"01.02.003\",1",
            LineIndex(255, "00.00.001", "AA") } },
    RefreshCase { "zeroVersion", "^LINEINDEXLIST: 1,\"46000\",\"00.00.000\"",
        { "AT^LINEINDEXLIST?", LineIndex(255, "00.00.001", "AA") } },
    RefreshCase { "resultZero", "^LINEINDEXLIST: 0,\"46000\",\"01.02.003\"", { "AT^LINEINDEXLIST?" } },
    RefreshCase { "zeroPlmn", "^LINEINDEXLIST: 1,\"00000\",\"01.02.003\"",
        { "AT^LINEINDEXLIST?", "AT^LINEINDEXLIST=255,\"01.02.003\",1", "AT^LINEDETAIL=255,\"01.02.003\",1" } },
    RefreshCase { "versionWithQuote", "^LINEINDEXLIST: 1,\"46000\",\"01.02\"00\"", { "AT^LINEINDEXLIST?",
        LineIndex(255, "00.00.001", "AA") } }),
    [](const auto &info) { return std::string(info.param.name); });

// ---- cloud-data records ----

// class 0, opid 1, the kind, MCC 460 and the MNC bytes.
std::string Report(int kind, const std::string &tail, const std::string &mnc = "00000F00")
{
    char head[64];
    snprintf(head, sizeof(head), "0000000001000000%02X0000000004060000%s", kind, mnc.c_str());
    std::string text = head + tail;
    return "^REPORTCLOUDDATA: " + std::to_string(text.size()) + "," + text;
}

// The record of a file or an empty payload, as its command.
std::string Record(int dataType, int seq, const std::string &payload, const std::string &version = "00.00.001")
{
    char head[32];
    snprintf(head, sizeof(head), "000000000100000000%02X000000%02X", dataType, seq);
    std::string record = head;
    for (unsigned char ch : version) {
        char hex[3];
        snprintf(hex, sizeof(hex), "%02X", ch);
        record += hex;
    }
    record += payload;
    return "AT^CLOUDDATA=" + std::to_string(record.size()) + ",\"" + JoinPieces(record) + "\"";
}

TEST(CloudData, TheEmptyLineIndexRecordOfTheModemsPlmn)
{
    HsrBench bench;
    bench.tree.Package("/vendor/etc", "version=1.00.00.000\r\ntype=a\r\nsubtype=b\r\n");
    bench.Start();
    EXPECT_EQ(bench.Answer(Report(2, ""), "AT^CLOUDDATA"), (std::vector<std::string> {
        "AT^CLOUDDATA=66,\"00000000010000000000000000FF30302E30302E3030300406000000000F00FFFF\"" }));
}

TEST(CloudData, ASixChannelBuildAnswersOnChannelFive)
{
    HsrBench bench({ .sixChannels = true });
    bench.Start();
    const std::vector<std::string> empty = { Record(0, 255, "0406000000000F00FFFF") };
    EXPECT_EQ(bench.Answer(Report(2, ""), "AT^CLOUDDATA"), empty);
    EXPECT_EQ(bench.Answer("^REPORTLINERPLMN: \"46001\"", "AT^LINEINDEXLIST"),
        (std::vector<std::string> { LineIndex(255, "00.00.001", "0406000000010F00FFFF") }));
    EXPECT_TRUE(bench.Texts(0, 1, "AT^CLOUDDATA").empty());
    EXPECT_TRUE(bench.Texts(0, 1, "AT^LINEINDEXLIST").empty());
}

TEST(CloudData, EachAnswerNumbersItsOwnRecordsOverBothStores)
{
    HsrBench bench;
    bench.File("highspeedrail5g/46000/lineindex/00000", "A0");
    bench.File("highspeedrail5g/46000/lineindex/00001", "A1");
    bench.tree.Write(std::string(kWritten) + "/46000/lineindex/00000", "B0");
    bench.File("highspeedrail5g/46001/lineindex/00000", "C0");
    bench.File("highspeedrail5g/46001/lineindex/00001", "C1");
    bench.tree.Write(std::string(kWritten) + "/46001/lineindex/00000", std::string(1455, 'x'));
    bench.Start();
    const std::vector<std::string> first = { Record(0, 1, "A0"), Record(0, 2, "A1"), Record(0, 255, "B0") };
    EXPECT_EQ(bench.Answer(Report(2, ""), "AT^CLOUDDATA"), first);
    EXPECT_EQ(bench.Answer(Report(2, ""), "AT^CLOUDDATA"), first);
    // The written file makes a record over 1500 characters: the package file before it ends the answer.
    const std::vector<std::string> skipped = { Record(0, 1, "C0"), Record(0, 255, "C1") };
    EXPECT_EQ(bench.Answer(Report(2, "", "00010F00"), "AT^CLOUDDATA"), skipped);
    EXPECT_EQ(bench.Answer(Report(2, "", "00010F00"), "AT^CLOUDDATA"), skipped);
}

TEST(CloudData, ALineIndexReportTellsTheBoosterAndSendsTheDetails)
{
    HsrBench bench;
    bench.File("highspeedrail5g/46000/linedetail/00003_0", "D0");
    bench.File("highspeedrail5g/46000/linedetail/00003_1", std::string(1455, 'x'));
    bench.File("highspeedrail5g/46000/linedetail/00003_2", "D2");
    bench.Start();
    EXPECT_EQ(bench.Answer(Report(3, "0200" "0300" "D107"), "AT^CLOUDDATA"), (std::vector<std::string> {
        Record(1, 1, "D0"), Record(1, 2, "D2"), Record(1, 255, "0406000000000F00D107FF") }));
    Bytes tlv = { 0xBA, 0x0B, 10, 0, 2, 0, 3, 0, 0, 0, 0xD1, 0x07, 0, 0 };
    EXPECT_EQ(bench.BoosterStreams(101), std::vector<Bytes> { tlv });
    EXPECT_TRUE(bench.Answer(Report(3, "0000"), "AT^CLOUDDATA").empty());
    EXPECT_EQ(bench.BoosterStreams(101).size(), 1u);
}

TEST(CloudData, ShortReportsAreIgnored)
{
    HsrBench bench;
    bench.Start();
    std::string text = Report(2, "");
    EXPECT_TRUE(bench.Answer(text.substr(0, text.size() - 1), "AT^CLOUDDATA").empty());
    EXPECT_TRUE(bench.Answer(Report(3, "0200" "0300" "D10"), "AT^CLOUDDATA").empty());
    EXPECT_TRUE(bench.Answer(Report(4, "0700" "0A00" "0"), "AT^CLOUDDATA").empty());
    EXPECT_EQ(bench.host.Log().CountLog("[HandleCloudLineReport] m0 report of"), 3u);
    EXPECT_TRUE(bench.BoosterStreams(101).empty());
}

// Nodes 10..19 with qualities 1,1,0,0,0,0,0,0,1,1.
std::string NodeFile()
{
    const int quality[] = { 1, 1, 0, 0, 0, 0, 0, 0, 1, 1 };
    std::string text = "0A";
    for (int n = 0; n < 10; n++) {
        char entry[8];
        snprintf(entry, sizeof(entry), "%02X00%02X", 10 + n, quality[n]);
        text += entry;
    }
    return text;
}

std::string Node(int nodeId, int direction)
{
    char tail[16];
    snprintf(tail, sizeof(tail), "0700%02X00%02X", nodeId, direction);
    return Report(4, tail);
}

Bytes NodeStream(int32_t t1, int32_t t2)
{
    Bytes b = { 3, 0, 20, 0, 2, 0, 0, 4 };
    boostertest::PutI32(b, 0);
    b.push_back(1);
    b.push_back(4);
    boostertest::PutI32(b, t1);
    b.push_back(2);
    b.push_back(4);
    boostertest::PutI32(b, t2);
    return b;
}

TEST(CloudData, TheNodeLookAheadReportsEachStretchOnce)
{
    HsrBench bench;
    bench.File("highspeedrail5g/46000/nodequality/00007", NodeFile());
    bench.Start();
    bench.Answer(Node(10, 0), "AT^CLOUDDATA");
    bench.Answer(Node(12, 0), "AT^CLOUDDATA");  // covered by the first report
    bench.Answer(Node(17, 0), "AT^CLOUDDATA");
    bench.Answer(Node(17, 2), "AT^CLOUDDATA");  // no such direction
    EXPECT_EQ(bench.BoosterStreams(3), (std::vector<Bytes> { NodeStream(120, 300), NodeStream(0, 60) }));
}

TEST(CloudData, NodeReportsOfModemOneSendNothing)
{
    HsrBench bench({ .modems = 2 });
    bench.modem.SetParam("ro.odm.ril.hsr_cache", "true");
    bench.File("highspeedrail5g/46000/nodequality/00007", NodeFile());
    bench.Start();
    bench.Answer(Node(10, 0), "AT^CLOUDDATA", 1);
    EXPECT_TRUE(bench.BoosterStreams(3).empty());
}

TEST(CloudData, TheCacheParameterFalseSendsNothing)
{
    HsrBench bench;
    bench.modem.SetParam("ro.odm.ril.hsr_cache", "false");
    bench.File("highspeedrail5g/46000/nodequality/00007", NodeFile());
    bench.Start();
    bench.Answer(Node(10, 0), "AT^CLOUDDATA");
    EXPECT_TRUE(bench.BoosterStreams(3).empty());
}

TEST(CloudData, AShortNodeFileIsNoNodeData)
{
    HsrBench bench;
    std::string file = NodeFile();
    bench.File("highspeedrail5g/46000/nodequality/00007", file.substr(0, file.size() - 1));
    bench.Start();
    bench.Answer(Node(10, 0), "AT^CLOUDDATA");
    EXPECT_TRUE(bench.BoosterStreams(3).empty());
    EXPECT_TRUE(bench.host.Log().HasLog("No node quality data"));
}

} // namespace
