// The cell requests end to end: the scripted modem answers "AT^MONSC",
// "AT^MONNC", "AT^MONSSC", "AT+ECID=0", "AT^CELLINFO=1" and "AT^NRSSBID?"
// with real lines, and the tests pin the records the host receives, the
// commands sent, and the crowd-sourcing stream that reaches the booster.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cell_info.h"
#include "network_services.h"
#include "radio_bench.h"

using namespace radio_test;

namespace {

constexpr int32_t X = INT_MAX;
constexpr int32_t MNC_01 = 0x20000001;
constexpr int32_t MNC_00 = 0x20000000;
using Params = std::vector<std::pair<std::string, std::string>>;
using Lines = std::vector<std::string>;

const Params kCellList = { { "ro.odm.config.ril.rep_cell_list", "true" } };
const char *const kLteServing = "^MONSC: LTE,460,01,1300,1A2B3C4,1F,2B67,-100,-10";
const char *const kGsmNeighbour = "^MONNC: GSM,1,100,20,1A2B,2B67,-80";

std::vector<CellInfoRecord> Records(const testkit::Completion &done)
{
    std::vector<CellInfoRecord> cells(done.bytes.size() / sizeof(CellInfoRecord));
    if (!cells.empty()) {
        memcpy(cells.data(), done.bytes.data(), cells.size() * sizeof(CellInfoRecord));
    }
    return cells;
}

class CellInfo : public ::testing::Test {
protected:
    void StartBench(const Params &params = kCellList)
    {
        bench.Start(params);
        SetRadio(0, VRIL_RADIO_STATE_SIM_READY);
        bench.FlushChannel(0, 0);
        EXPECT_TRUE(bench.host.WaitTimersIdle());
    }

    // The card answers READY, so the failure code of the cell list is the one with a SIM.
    void InsertSim()
    {
        bench.modem.Answer("AT+CPIN?", { "+CPIN: READY", "OK" });
        auto done = bench.RequestBytes(VRIL_REQUEST_GET_SIM_STATUS, nullptr, 0);
        ASSERT_TRUE(done);
        ASSERT_EQ(done->error, VRIL_E_SUCCESS);
    }

    std::optional<testkit::Completion> Ask(int32_t requestId)
    {
        from_ = bench.modem.CommandCount();
        return bench.RequestBytes(requestId, nullptr, 0);
    }

    // The commands of modem 0 since the last request that begin with `prefix`.
    Lines Sent(const std::string &prefix) const
    {
        return bench.CommandTexts(0, -1, from_, prefix);
    }

    void TearDown() override { EXPECT_TRUE(bench.host.Faults().empty()); }

    RadioBench bench;
    size_t from_ = 0;
};

} // namespace

TEST_F(CellInfo, ListsWithoutTheParameterAnswerAtOnceWithoutACommand)
{
    StartBench({});
    auto list = Ask(VRIL_REQUEST_GET_CELL_INFO_LIST);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->error, VRIL_E_CELL_INFO_UNAVAILABLE);
    EXPECT_FALSE(list->hasData);
    EXPECT_TRUE(bench.CommandTexts(0, -1, from_).empty());
    auto otdoa = Ask(VRIL_REQUEST_EXT_GET_CELL_INFO_LIST_OTDOA);
    ASSERT_TRUE(otdoa);
    EXPECT_EQ(otdoa->error, VRIL_E_REQUEST_NOT_SUPPORTED);
    EXPECT_TRUE(bench.CommandTexts(0, -1, from_).empty());
}

TEST_F(CellInfo, LteServingCellAndAGsmNeighbourGiveTwoRecords)
{
    bench.modem.Answer("AT^MONSC", { kLteServing, "OK" });
    bench.modem.Answer("AT^MONNC", { kGsmNeighbour, "OK" });
    StartBench();
    auto done = Ask(VRIL_REQUEST_GET_CELL_INFO_LIST);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->error, VRIL_E_SUCCESS);
    ASSERT_EQ(done->bytes.size(), 176u);
    EXPECT_EQ(Sent("AT^MON"), (Lines { "AT^MONSC", "AT^MONNC" }));
    auto cells = Records(*done);
    const CellInfoRecord &lte = cells[0];
    EXPECT_EQ(lte.cellInfoType, CELL_INFO_TYPE_LTE);
    EXPECT_EQ(lte.registered, 1);
    EXPECT_EQ(lte.timeStampType, 3);
    EXPECT_GT(lte.timeStamp, 0);
    EXPECT_EQ(lte.u.lte.mcc, 460);
    EXPECT_EQ(lte.u.lte.mnc, MNC_01);
    EXPECT_EQ(lte.u.lte.ci, 0x1A2B3C4);
    EXPECT_EQ(lte.u.lte.pci, 31);
    EXPECT_EQ(lte.u.lte.tac, 0x2B67);
    EXPECT_EQ(lte.u.lte.earfcn, 1300);
    EXPECT_EQ(lte.u.lte.signalStrength, 6);
    EXPECT_EQ(lte.u.lte.rsrp, 100);
    EXPECT_EQ(lte.u.lte.rsrq, 10);
    EXPECT_EQ(lte.u.lte.rssnr, X);
    EXPECT_EQ(lte.u.lte.cqi, X);
    EXPECT_EQ(lte.u.lte.timingAdvance, X);
    EXPECT_EQ(lte.u.lte.endcAvailable, 0);  // no NR on this modem
    const CellInfoRecord &gsm = cells[1];
    EXPECT_EQ(gsm.cellInfoType, CELL_INFO_TYPE_GSM);
    EXPECT_EQ(gsm.registered, 0);
    EXPECT_EQ(gsm.u.gsm.mcc, 460);
    EXPECT_EQ(gsm.u.gsm.mnc, MNC_01);
    EXPECT_EQ(gsm.u.gsm.arfcn, 100);
    EXPECT_EQ(gsm.u.gsm.bsic, 20);
    EXPECT_EQ(gsm.u.gsm.cid, 0x1A2B);
    EXPECT_EQ(gsm.u.gsm.lac, 0x2B67);
    EXPECT_EQ(gsm.u.gsm.signalStrength, 16);
    EXPECT_EQ(gsm.u.gsm.bitErrorRate, 99);
    EXPECT_EQ(gsm.u.gsm.timingAdvance, X);
    const uint8_t *raw = reinterpret_cast<const uint8_t *>(&gsm);
    EXPECT_EQ((std::vector<uint8_t>(raw + 44, raw + 48)), (std::vector<uint8_t> { 20, 0, 0, 0 }));
}

// One serving line and the values of its record.
struct ServingCase {
    const char *name;
    const char *line;
    int32_t type;
    std::vector<std::pair<size_t, int32_t>> words; // word index in the record, value
};

const ServingCase kServingCases[] = {
    { "LteStrong", "^MONSC: LTE,460,01,1300,1A2B3C4,1F,2B67,-30,-10", CELL_INFO_TYPE_LTE, { { 12, 31 }, { 13, 44 } } },
    { "LteWeak", "^MONSC: LTE,460,01,1300,1A2B3C4,1F,2B67,-150,-10", CELL_INFO_TYPE_LTE, { { 12, 0 }, { 13, 140 } } },
    { "LteMid", "^MONSC: LTE,460,01,1300,1A2B3C4,1F,2B67,-100,-10", CELL_INFO_TYPE_LTE, { { 12, 6 }, { 13, 100 } } },
    { "LteCiOfMoreThan28Bits", "^MONSC: LTE,460,01,99999,1A2B3C4F,1FF,12345,-100", CELL_INFO_TYPE_LTE,
        { { 8, 268435455 }, { 9, 503 }, { 10, 65535 }, { 11, 47000 }, { 14, X } } },
    // mcc, mnc, lac, cid, arfcn, bsic, signal, ber, ta
    { "GsmLimits", "^MONSC: GSM,460,00,1,2000,70,1FFFF,1A,-60,3,5", CELL_INFO_TYPE_GSM,
        { { 6, 460 }, { 7, MNC_00 }, { 8, 0x1A }, { 9, 65535 }, { 10, 1024 }, { 11, 63 }, { 12, 26 }, { 13, 99 },
          { 14, 5 } } },
    { "GsmWithoutBsic", "^MONSC: GSM,460,00,1,20,,1A,1A,-60,3,5", CELL_INFO_TYPE_GSM, { { 11, 0xFF } } },
    // mcc, mnc, lac, cid, psc, uarfcn, signal, ber
    { "Wcdma", "^MONSC: WCDMA,460,01,10700,600,1234567,2B67,-90,-70", CELL_INFO_TYPE_WCDMA,
        { { 8, 0x2B67 }, { 9, 0x1234567 }, { 10, 511 }, { 11, 10700 }, { 12, 21 }, { 13, 99 } } },
    { "TdScdma", "^MONSC: TD_SCDMA,460,00,10054,1,2,1A2B,2B67,-80", CELL_INFO_TYPE_WCDMA,
        { { 8, 0x2B67 }, { 9, 0x1A2B }, { 10, X }, { 11, 10054 }, { 12, 16 } } },
    // mcc, mnc, nci (two words), pci, tac, nrarfcn, 0, signal, rsrp, rsrq, sinr, INT_MAX, scs, 0
    { "Nr", "^MONSC: NR,460,01,633984,1,123456789A,3F0,2B67,-90,-11,15", CELL_INFO_TYPE_NR,
        { { 8, 0x3456789A }, { 9, 0x12 }, { 10, 1007 }, { 11, 0x2B67 }, { 12, 633984 }, { 13, 0 }, { 14, 11 },
          { 15, 90 }, { 16, 11 }, { 17, 15 }, { 18, X }, { 19, 1 }, { 20, 0 } } },
};

void PrintTo(const ServingCase &c, std::ostream *out)
{
    *out << c.name;
}

class ServingCell : public CellInfo, public ::testing::WithParamInterface<ServingCase> {};

TEST_P(ServingCell, LineGivesTheRecordValues)
{
    const ServingCase &c = GetParam();
    bench.modem.Answer("AT^MONSC", { c.line, "OK" });
    bench.modem.Answer("AT^MONNC", { "^MONNC: NONE", "OK" });
    StartBench();
    auto done = Ask(VRIL_REQUEST_GET_CELL_INFO_LIST);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->error, VRIL_E_SUCCESS);
    ASSERT_EQ(done->bytes.size(), sizeof(CellInfoRecord));
    std::vector<int32_t> words = done->Ints();
    EXPECT_EQ(words[0], c.type);
    EXPECT_EQ(words[1], 1);
    for (auto [index, value] : c.words) {
        EXPECT_EQ(words[index], value) << "word " << index;
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, ServingCell, ::testing::ValuesIn(kServingCases),
    [](const ::testing::TestParamInfo<ServingCase> &info) { return std::string(info.param.name); });

TEST_F(CellInfo, FailingServingQueryLeavesTheNeighbourWithoutPlmn)
{
    bench.modem.Answer("AT^MONSC", { "ERROR" });
    bench.modem.Answer("AT^MONNC", { kGsmNeighbour, "OK" });
    StartBench();
    auto done = Ask(VRIL_REQUEST_GET_CELL_INFO_LIST);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->error, VRIL_E_SUCCESS);
    auto cells = Records(*done);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].cellInfoType, CELL_INFO_TYPE_GSM);
    EXPECT_EQ(cells[0].registered, 0);
    EXPECT_EQ(cells[0].u.gsm.mcc, X);
    EXPECT_EQ(cells[0].u.gsm.mnc, X);
}

TEST_F(CellInfo, LteServingCellWithoutIdentityAnswersUnavailableBeforeTheNeighbours)
{
    bench.modem.Answer("AT^MONSC", { "^MONSC: LTE,0,00,0,0,0,0,-100,-10", "OK" });
    StartBench();
    InsertSim();
    auto done = Ask(VRIL_REQUEST_GET_CELL_INFO_LIST);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_CELL_INFO_UNAVAILABLE);
    EXPECT_FALSE(done->hasData);
    EXPECT_EQ(Sent("AT^MON"), (Lines { "AT^MONSC" }));
}

TEST_F(CellInfo, EmptyNeighbourAnswerFailsByTheSimState)
{
    bench.modem.Answer("AT^MONSC", { kLteServing, "OK" });
    bench.modem.Answer("AT^MONNC", { "OK" });
    StartBench();
    auto noSim = Ask(VRIL_REQUEST_GET_CELL_INFO_LIST);
    ASSERT_TRUE(noSim);
    EXPECT_EQ(noSim->error, VRIL_E_CELL_INFO_UNAVAILABLE);
    InsertSim();
    auto withSim = Ask(VRIL_REQUEST_GET_CELL_INFO_LIST);
    ASSERT_TRUE(withSim);
    EXPECT_EQ(withSim->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_FALSE(withSim->hasData);
}

class CellInfoNr : public CellInfo {
protected:
    void StartNr()
    {
        bench.modem.Answer("AT^LENDC?", { "^LENDC: 1,1,0,1", "OK" });  // NR secondary cell added
        Params params = kCellList;
        params.push_back({ "const.vendor.ril.network.qav.support_nr", "true" });
        StartBench(params);
    }
};

TEST_F(CellInfoNr, SecondaryNrCellFollowsTheServingAndNeighbourCells)
{
    bench.modem.Answer("AT^MONSC", { kLteServing, "OK" });
    bench.modem.Answer("AT^MONNC", { "^MONNC: LTE,1300,2A,-95,-9", "^MONNC: CDMA,1,2,3", "^MONNC: LTE,1850,1FF,-105,-12",
        "OK" });
    bench.modem.Answer("AT^MONSSC", { "^MONSSC: NR,633984,3E8,-88,-10,12,7", "OK" });
    StartNr();
    auto done = Ask(VRIL_REQUEST_GET_CELL_INFO_LIST);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->error, VRIL_E_SUCCESS);
    auto cells = Records(*done);
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0].registered, 1);
    EXPECT_EQ(cells[0].u.lte.endcAvailable, 1);
    EXPECT_EQ(cells[1].cellInfoType, CELL_INFO_TYPE_LTE);
    EXPECT_EQ(cells[1].u.lte.pci, 0x2A);
    EXPECT_EQ(cells[1].u.lte.ci, X);
    EXPECT_EQ(cells[1].u.lte.mnc, MNC_01);
    EXPECT_EQ(cells[2].u.lte.earfcn, 1850);
    EXPECT_EQ(cells[2].u.lte.pci, 503);
    const CellInfoRecord &nr = cells[3];
    EXPECT_EQ(nr.cellInfoType, CELL_INFO_TYPE_NR);
    EXPECT_EQ(nr.registered, 0);
    EXPECT_EQ(nr.u.nr.mcc, 460);
    EXPECT_EQ(nr.u.nr.mnc, MNC_01);
    EXPECT_EQ(nr.u.nr.nci, INT64_MAX);
    EXPECT_EQ(nr.u.nr.pci, 1000);
    EXPECT_EQ(nr.u.nr.tac, X);
    EXPECT_EQ(nr.u.nr.nrarfcn, 633984);
    EXPECT_EQ(nr.u.nr.rsrp, 88);
    EXPECT_EQ(nr.u.nr.rsrq, 10);
    EXPECT_EQ(nr.u.nr.sinr, 12);
    EXPECT_EQ(nr.u.nr.unavailable, X);
    EXPECT_EQ(nr.u.nr.scs, 5);
    EXPECT_EQ(nr.u.nr.extra, 7);
}

// Every refusal of the secondary query fails the whole list; the array is freed once (sanitizer builds).
TEST_F(CellInfoNr, FailingSecondaryQueryFailsTheList)
{
    bench.modem.Answer("AT^MONSC", { kLteServing, "OK" });
    bench.modem.Answer("AT^MONNC", { kGsmNeighbour, "OK" });
    StartNr();
    InsertSim();
    for (const Lines &answer : { Lines { "ERROR" }, Lines { "OK" }, Lines { "^MONSSC: LTE,1,2", "OK" } }) {
        int rule = bench.modem.Answer("AT^MONSSC", answer);
        auto done = Ask(VRIL_REQUEST_GET_CELL_INFO_LIST);
        bench.modem.RemoveRule(rule);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE) << answer[0];
        EXPECT_FALSE(done->hasData);
        EXPECT_EQ(Sent("AT^MONSSC"), (Lines { "AT^MONSSC" }));
    }
}

// +ECID=0,LTE:,<mcc>,<mnc>,<tac>,<cid>,<count>, then per cell <pci>,<earfcn>,<rsrp>,<rsrq>,<ta>
TEST_F(CellInfo, PositioningListGivesEveryLteCell)
{
    bench.modem.AnswerOnce("AT+ECID=0", { "+ECID=0,LTE:,460,01,11111,22222,3,31,1300,-90,-9,4,"
        "600,1850,-100,-11,,88,99999,-30,-5,2", "OK" });
    StartBench();
    auto done = Ask(VRIL_REQUEST_EXT_GET_CELL_INFO_LIST_OTDOA);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->error, VRIL_E_SUCCESS);
    auto cells = Records(*done);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].registered, 1);
    EXPECT_EQ(cells[0].u.lte.mcc, 460);
    EXPECT_EQ(cells[0].u.lte.mnc, MNC_01);
    EXPECT_EQ(cells[0].u.lte.ci, 22222);
    EXPECT_EQ(cells[0].u.lte.tac, 11111);
    EXPECT_EQ(cells[0].u.lte.pci, 31);
    EXPECT_EQ(cells[0].u.lte.rsrp, 90);
    EXPECT_EQ(cells[0].u.lte.rsrq, 9);
    EXPECT_EQ(cells[0].u.lte.timingAdvance, 4);
    EXPECT_EQ(cells[1].registered, 0);
    EXPECT_EQ(cells[1].u.lte.ci, X);
    EXPECT_EQ(cells[1].u.lte.tac, X);
    EXPECT_EQ(cells[1].u.lte.pci, 503);
    EXPECT_EQ(cells[1].u.lte.timingAdvance, X);
    EXPECT_EQ(cells[2].u.lte.earfcn, 47000);
    EXPECT_EQ(cells[2].u.lte.rsrp, 44);
    EXPECT_EQ(cells[2].u.lte.signalStrength, 31);
    EXPECT_EQ(cells[2].u.lte.mnc, MNC_01);

    struct Refusal {
        const char *line;
        int32_t error;
    };
    const Refusal refusals[] = {
        { "+ECID=0,LTE:,460,01,1,2,233,1,2,3,4,5", VRIL_E_GENERIC_FAILURE },  // 233 records pass the allocation limit
        { "+ECID=0,GSM:,460,01,1,2,1,1,2,3,4,5", VRIL_E_GENERIC_FAILURE },
        { "+ECID=0,LTE:,0,00,0,0,1,0,1300,-90,-9,4", VRIL_E_REQUEST_NOT_SUPPORTED },
    };
    for (const Refusal &r : refusals) {
        bench.modem.AnswerOnce("AT+ECID=0", { r.line, "OK" });
        auto refused = Ask(VRIL_REQUEST_EXT_GET_CELL_INFO_LIST_OTDOA);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->error, r.error) << r.line;
        EXPECT_FALSE(refused->hasData) << r.line;
    }
}

TEST_F(CellInfo, NeighbouringCellIdsSkipAnUnknownLac)
{
    bench.modem.Answer("AT^CELLINFO=1", { "^CELLINFO: 1,2,3,4,65535,7,-80", "^CELLINFO: 1,2,3,4,1,42,-75",
        "^CELLINFO: 1,2,3,4,32769,42,-90", "OK" });
    bench.host.SetCompletionDecoder(VRIL_REQUEST_GET_NEIGHBORING_CELL_IDS, [](const void *data, size_t len) {
        std::vector<std::string> out;
        const auto *const *entries = static_cast<const NeighboringCellRecord *const *>(data);
        for (size_t i = 0; data != nullptr && i < len / sizeof(void *); ++i) {
            out.push_back(std::string(entries[i]->cid) + "/" + std::to_string(entries[i]->rssi));
        }
        return out;
    });
    StartBench();
    auto absent = Ask(VRIL_REQUEST_GET_NEIGHBORING_CELL_IDS);
    ASSERT_TRUE(absent);
    EXPECT_EQ(absent->error, VRIL_E_SIM_ABSENT);
    EXPECT_TRUE(Sent("AT^CELLINFO").empty());
    InsertSim();
    auto done = Ask(VRIL_REQUEST_GET_NEIGHBORING_CELL_IDS);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(done->decoded, (std::vector<std::string> { "1002a/-75", "8001002a/-90" }));
}

TEST_F(CellInfo, NrBeamsAreNotServedWithoutNr)
{
    StartBench();
    auto done = Ask(VRIL_REQUEST_EXT_GET_NR_SSB_INFO_LIST);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_REQUEST_NOT_SUPPORTED);
    EXPECT_TRUE(Sent("AT^NRSSBID").empty());
}

std::string SsbLine(int32_t announced, int32_t given)
{
    std::string line = "^NRSSBID: 633984,123456789,100,-80,12,3";
    for (int i = 0; i < 8; ++i) {
        line += "," + std::to_string(i) + "," + std::to_string(-80 - i);
    }
    line += "," + std::to_string(announced);
    for (int n = 0; n < given; ++n) {
        line += "," + std::to_string(200 + n) + ",633984,-90,5";
        for (int i = 0; i < 4; ++i) {
            line += "," + std::to_string(n * 10 + i) + ",-95";
        }
    }
    return line;
}

TEST_F(CellInfoNr, NrBeamsKeepAtMostFourNeighbours)
{
    StartNr();
    struct BeamCase {
        int32_t announced;
        int32_t given;
        int32_t kept;
    };
    for (const BeamCase &c : { BeamCase { 2, 2, 2 }, BeamCase { 6, 6, 4 } }) {
        bench.modem.AnswerOnce("AT^NRSSBID?", { SsbLine(c.announced, c.given), "OK" });
        auto done = Ask(VRIL_REQUEST_EXT_GET_NR_SSB_INFO_LIST);
        ASSERT_TRUE(done);
        ASSERT_EQ(done->error, VRIL_E_SUCCESS);
        ASSERT_EQ(done->bytes.size(), sizeof(NrSsbInfoList));
        NrSsbInfoList list;
        memcpy(&list, done->bytes.data(), sizeof(list));
        EXPECT_EQ(list.arfcn, 633984);
        EXPECT_EQ(list.cid, 0x123456789);
        EXPECT_EQ(list.pci, 100);
        EXPECT_EQ(list.timingAdvance, 3);
        EXPECT_EQ(list.beams[7].ssbId, 7);
        EXPECT_EQ(list.beams[7].rsrp, -87);
        EXPECT_EQ(list.nbCellCount, c.kept);
        for (int32_t n = 0; n < 4; ++n) {
            EXPECT_EQ(list.neighbours[n].pci, n < c.kept ? 200 + n : -1) << n;
            EXPECT_EQ(list.neighbours[n].beams[3].ssbId, n < c.kept ? n * 10 + 3 : -1) << n;
        }
        EXPECT_EQ(list.reserved0, -1);
        EXPECT_EQ(list.reserved1, -1);
    }
    bench.modem.AnswerOnce("AT^NRSSBID?", { "^NRSSBID: 633984,123456789,100,-80", "OK" });
    auto cut = Ask(VRIL_REQUEST_EXT_GET_NR_SSB_INFO_LIST);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->error, VRIL_E_GENERIC_FAILURE);
}

// The booster stream inside the host frame: module 101, its length, then the record.
TEST_F(CellInfo, CrowdSourcingReportReachesTheBoosterModule)
{
    StartBench();
    bench.modem.Inject(0, 0, "^CROWDSRCINFO: 1,2,\"ABCD\"");
    auto report = bench.host.WaitReport(VRIL_UNSOL_OEM_HOOK_RAW, 0);
    ASSERT_TRUE(report);
    const std::vector<uint8_t> stream = { 101, 0, 7, 0, 0xB9, 0x0B, 0x03, 0x00, 0x01, 0xAB, 0xCD };
    ASSERT_GE(report->bytes.size(), stream.size());
    EXPECT_EQ(std::vector<uint8_t>(report->bytes.end() - stream.size(), report->bytes.end()), stream);

    for (const char *line : { "^CROWDSRCINFO: 1,3,\"ABCD\"", "^CROWDSRCINFO: 1,-2,\"ABCD\"",
             "^CROWDSRCINFO: 1,2147483647,\"ABCD\"" }) {
        bench.modem.Inject(0, 0, line);
    }
    // Lines are handled in order: once the elevator report is out, the three refusals are done.
    bench.modem.Inject(0, 0, "^ELEVATOR: 1,0");
    ASSERT_TRUE(bench.host.WaitReport(VRIL_UNSOL_EXT_ELEVATOR_STATE, 0));
    EXPECT_EQ(bench.host.Log().CountLog("crowdData is invalid"), 3u);
    EXPECT_EQ(bench.host.ReportCount(VRIL_UNSOL_OEM_HOOK_RAW, 0), 1u);
}
