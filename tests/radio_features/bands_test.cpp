// Bands: the host's band requests, the LTE band change on antenna reports,
// the roaming bands of the camped country and their restore, the band
// tables of each technology, the serving band and its record, and the
// pseudo base station requests and report.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "features_bench.h"
#include "network_services.h"
#include "request_payloads.h"
#include "ril_core.h"
#include "sim_services.h"

using namespace features_test;

namespace {

const char *const kSysCfg = "^SYSCFGEX: \"03\",3FFFFFFF,1,2,7FFFFFFFFFFFFFFF";

class Bands : public FeatureBench {
protected:
    // The commands of one modem channel from `from` on, waiting for `count` of them.
    std::vector<std::string> WaitChannel(int channel, size_t count, size_t from)
    {
        std::vector<std::string> texts;
        for (size_t i = 0; i < count; ++i) {
            auto c = bench->modem.WaitCommandWhere(
                [&](const testkit::Command &cmd) {
                    return cmd.modem == 0 && cmd.channel == channel && cmd.index >= from;
                },
                from);
            if (!c) {
                break;
            }
            texts.push_back(c->text);
            from = c->index + 1;
        }
        return texts;
    }
};

TEST_F(Bands, GetAnswersTheTwoMasks)
{
    StartBench();
    bench->host.SetCompletionDecoder(VRIL_REQUEST_EXT_GET_BAND, testkit::DecodeStringArray);
    bench->modem.Answer("AT^SYSCFGEX?", { kSysCfg, "OK" });
    auto done = Ask(VRIL_REQUEST_EXT_GET_BAND);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(done->decoded, (std::vector<std::string> { "3FFFFFFF", "7FFFFFFFFFFFFFFF" }));
}

TEST_F(Bands, SetSendsTheMasksWithItsBlanksAndRefusesOtherText)
{
    StartBench();
    bench->modem.Answer("AT^SYSCFGEX=", { "OK" });
    struct Case {
        const char *gu;
        const char *lte;
        int32_t error;
    };
    const Case cases[] = {
        { "3FFFFFFF", "7FFFFFFFFFFFFFFF", VRIL_E_SUCCESS },
        { "3FFFFFFF", "17FFFFFFFFFFFFFFF", VRIL_E_INVALID_ARGUMENTS },
        { "3FFFFFFF\r", "7FFFFFFFFFFFFFFF", VRIL_E_INVALID_ARGUMENTS },
        { "3FFFFFFF", "7FFF\"FF", VRIL_E_INVALID_ARGUMENTS },
        { "3FFFFFFF", "", VRIL_E_INVALID_ARGUMENTS },
        { "3FFFFFFF", nullptr, VRIL_E_GENERIC_FAILURE },
    };
    for (const Case &c : cases) {
        const char *masks[2] = { c.gu, c.lte };
        auto done = Ask(VRIL_REQUEST_EXT_SET_BAND, masks, sizeof(masks));
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, c.error) << c.lte;
        if (c.error == VRIL_E_SUCCESS) {
            EXPECT_EQ(Sent(), std::vector<std::string> { "AT^SYSCFGEX=\"99\", 3FFFFFFF, 2, 4, 7FFFFFFFFFFFFFFF, 0, 0" });
        } else {
            EXPECT_TRUE(Sent().empty()) << (c.lte == nullptr ? "NULL" : c.lte);
        }
    }
}

TEST_F(Bands, BandModeSendsNothingAndFollowsTheCard)
{
    StartBench();
    struct Case {
        bool sim;
        int32_t mode;
        int32_t error;
    };
    auto run = [&](const Case &c) {
        auto done = AskInt(VRIL_REQUEST_SET_BAND_MODE, c.mode);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, c.error) << c.sim << " " << c.mode;
        EXPECT_TRUE(Sent().empty());
    };
    // No card yet.
    run({ false, 0, VRIL_E_SUCCESS });
    run({ false, 1, VRIL_E_SUCCESS });
    bench->modem.Answer("AT+CPIN?", { "+CPIN: READY", "OK" });
    ASSERT_TRUE(bench->RequestBytes(VRIL_REQUEST_GET_SIM_STATUS, nullptr, 0));
    ASSERT_EQ(OnModem([] { return GetCurSimStatus(); }), SIM_STATUS_READY);
    run({ true, 0, VRIL_E_SUCCESS });
    run({ true, 1, VRIL_E_GENERIC_FAILURE });
}

TEST_F(Bands, AntennaStateReducesAndRecoversTheLteBands)
{
    StartBench({ { "ro.odm.config.ril.ant_recfg_band", "true" }, { "ro.odm.config.ril.lteband_to_remove", "80000" } });
    bench->modem.Answer("AT^SYSCFGEX?", { kSysCfg, "OK" });
    bench->modem.Answer("AT^SYSCFGEX=", { "OK" });
    size_t from = bench->modem.CommandCount();
    bench->modem.Inject(0, 0, "^ANTSTATE: 1");
    EXPECT_EQ(WaitChannel(0, 2, from),
        (std::vector<std::string> { "AT^SYSCFGEX?", "AT^SYSCFGEX=\"99\",40000000,1,1,7ffffffffff7ffff,0,0" }));
    EXPECT_EQ(OnModem([] { return GetAntState(); }), 1);
    from = bench->modem.CommandCount();
    bench->modem.Inject(0, 0, "^ANTSTATE: 0");
    EXPECT_EQ(WaitChannel(0, 1, from),
        (std::vector<std::string> { "AT^SYSCFGEX=\"99\",3FFFFFFF,2,4,7FFFFFFFFFFFFFFF,0,0" }));
}

class RoamingBands : public Bands {
protected:
    // The lines channel 1 gets after a camped PLMN report.
    std::vector<std::string> Camp(const std::string &plmnLine, size_t count)
    {
        size_t from = bench->modem.CommandCount();
        Feed(plmnLine);
        return WaitChannel(1, count, from);
    }
    int sysCfgRule_ = -1;
    void ModemMasks(const std::string &gu, const std::string &lte)
    {
        if (sysCfgRule_ >= 0) {
            bench->modem.RemoveRule(sysCfgRule_);
        }
        sysCfgRule_ = bench->modem.Answer("AT^SYSCFGEX?", { "^SYSCFGEX: \"03\"," + gu + ",1,2," + lte, "OK" });
    }
};

TEST_F(RoamingBands, ListedCountryRemovesTheBandAndAnotherAddsItBack)
{
    StartBench({ { "ro.odm.ril.roaming.mcc_band", "14600000000000000004" },
        { "ro.odm.ril.restore_forbidden_band", "true" } });
    bench->modem.Answer("AT^SYSCFGEX=", { "OK" });
    ModemMasks("3FFFFFFF", "7FFFFFFFFFFFFFFF");
    EXPECT_EQ(Camp("^PLMN: 460,01", 2),
        (std::vector<std::string> { "AT^SYSCFGEX?", "AT^SYSCFGEX=\"99\",40000000,2,4,7FFFFFFFFFFFFFFB,0,0" }));
    EXPECT_EQ(Param("ril.operator.numeric"), "46001");
    ModemMasks("3FFFFFFF", "7FFFFFFFFFFFFFFB");
    EXPECT_EQ(Camp("^PLMN: 234,15", 2),
        (std::vector<std::string> { "AT^SYSCFGEX?", "AT^SYSCFGEX=\"99\",40000000,2,4,7FFFFFFFFFFFFFFF,0,0" }));
    EXPECT_EQ(Param("ril.operator.numeric"), "23415");
    // Another unlisted country: the state stays, nothing is queued.
    size_t from = bench->modem.CommandCount();
    Feed("^PLMN: 310,260");
    bench->FlushChannel(0, 1);
    for (const auto &c : bench->modem.Commands()) {
        if (c.index >= from) {
            EXPECT_NE(c.channel, 1) << c.text;
        }
    }

    // Radio on with the restore switch: the state goes back to 0 and the bits are ORed in.
    ModemMasks("3FFFFFFF", "7FFFFFFFFFFFFFFB");
    from = bench->modem.CommandCount();
    ASSERT_TRUE(OnCommandThread(0, 1, [] { RestoreRoamingBand(); }));
    EXPECT_EQ(WaitChannel(1, 2, from),
        (std::vector<std::string> { "AT^SYSCFGEX?", "AT^SYSCFGEX=\"99\",40000000,2,4,7FFFFFFFFFFFFFFF,0,0" }));
    // From state 0 an unlisted country is a change again.
    ModemMasks("3FFFFFFF", "7FFFFFFFFFFFFFFF");
    EXPECT_EQ(Camp("^PLMN: 310,260", 2).size(), 2u);
}

TEST_F(RoamingBands, ConfigurationOfTwentyOneCharactersIsIgnored)
{
    StartBench({ { "ro.odm.ril.roaming.mcc_band", "146000000000000000004" } });
    bench->modem.Answer("AT^SYSCFGEX", { kSysCfg, "OK" });
    size_t from = bench->modem.CommandCount();
    Feed("^PLMN: 460,01");
    bench->FlushChannel(0, 1);
    for (const auto &c : bench->modem.Commands()) {
        if (c.index >= from) {
            EXPECT_NE(c.channel, 1) << c.text;
        }
    }
    EXPECT_EQ(Param("ril.operator.numeric"), "46001");
}

TEST_F(RoamingBands, GsmUmtsMaskIsWidened)
{
    StartBench({ { "ro.odm.ril.roaming.mcc_gu_band", "14600000000000000004" } });
    bench->modem.Answer("AT^SYSCFGEX=", { "OK" });
    ModemMasks("3FFFFFFF", "7FFFFFFFFFFFFFFF");
    EXPECT_EQ(Camp("^PLMN: 460,01", 2),
        (std::vector<std::string> { "AT^SYSCFGEX?", "AT^SYSCFGEX=\"99\",300600003FFFFFFB,2,4,40000000,0,0" }));
}

TEST_F(RoamingBands, ModemMaskThatIsNotHexadecimalChangesNothing)
{
    StartBench({ { "ro.odm.ril.roaming.mcc_band", "14600000000000000004" } });
    bench->modem.Answer("AT^SYSCFGEX=", { "OK" });
    ModemMasks("3FFFFFFF", "7FFFFFFFFFFFFFFG");
    EXPECT_EQ(Camp("^PLMN: 460,01", 1), std::vector<std::string> { "AT^SYSCFGEX?" });
    bench->FlushChannel(0, 1);
    EXPECT_FALSE(bench->modem.HasCommand("AT^SYSCFGEX=\"99\"", 0, 1));
}

TEST_F(RoamingBands, AnMccOfAnotherLengthNeverMatches)
{
    StartBench({ { "ro.odm.ril.roaming.mcc_band", "14600000000000000004" } });
    struct Case {
        const char *mcc;
        int32_t changed;
    };
    const Case cases[] = { { "", 0 }, { "46", 0 }, { "4600", 0 }, { "460", 1 }, { "460", 0 }, { "234", 1 } };
    for (const Case &c : cases) {
        const char *mcc = c.mcc;
        EXPECT_EQ(OnModem([mcc] { return IsSetRoamingBand("14600000000000000004", mcc); }), c.changed) << c.mcc;
    }
}

// ---- Band tables ----

enum class Tech { LTE, NR, WCDMA, TDSCDMA };

struct BandCase {
    Tech tech;
    int32_t channel;
    int32_t band;
};

int32_t BandOf(Tech tech, int32_t channel)
{
    switch (tech) {
        case Tech::LTE:
            return CalculateLteBandByEarfcn(channel);
        case Tech::NR:
            return CalculateNrBandByArfcn(channel);
        case Tech::WCDMA:
            return CalculateWCDMABandByArfcn(channel);
        case Tech::TDSCDMA:
            return CalculateTdscdmaBandByArfcn(channel);
    }
    return -2;
}

TEST_F(Bands, TablesGiveTheBandOfEachChannel)
{
    StartBench();
    std::vector<BandCase> cases = {
        { Tech::LTE, 38950, 40 }, { Tech::LTE, 1300, 3 }, { Tech::LTE, 5005, -1 },
        { Tech::NR, 627264, 77 }, { Tech::NR, 504990, 41 }, { Tech::NR, 3279166, -1 }, { Tech::NR, 2016667, 258 },
        { Tech::WCDMA, 10700, 1 }, { Tech::WCDMA, 412, 2 }, { Tech::WCDMA, 1037, 5 }, { Tech::WCDMA, 0, -1 },
        { Tech::TDSCDMA, 10055, 0 }, { Tech::TDSCDMA, 9500, 1 }, { Tech::TDSCDMA, 11600, 2 },
        { Tech::TDSCDMA, 10125, -1 },
    };
    // Downlink EARFCN ranges of the LTE bands.
    const BandCase lte[] = { { Tech::LTE, 0, 1 }, { Tech::LTE, 599, 1 }, { Tech::LTE, 600, 2 }, { Tech::LTE, 1199, 2 },
        { Tech::LTE, 1200, 3 }, { Tech::LTE, 1949, 3 }, { Tech::LTE, 1950, 4 }, { Tech::LTE, 2399, 4 },
        { Tech::LTE, 2400, 5 }, { Tech::LTE, 2649, 5 }, { Tech::LTE, 2650, 6 }, { Tech::LTE, 2749, 6 },
        { Tech::LTE, 2750, 7 }, { Tech::LTE, 3449, 7 }, { Tech::LTE, 3450, 8 }, { Tech::LTE, 3799, 8 },
        { Tech::LTE, 3800, 9 }, { Tech::LTE, 4149, 9 }, { Tech::LTE, 4150, 10 }, { Tech::LTE, 4749, 10 },
        { Tech::LTE, 4750, 11 }, { Tech::LTE, 4949, 11 }, { Tech::LTE, 5010, 12 }, { Tech::LTE, 5179, 12 },
        { Tech::LTE, 5180, 13 }, { Tech::LTE, 5279, 13 }, { Tech::LTE, 5280, 14 }, { Tech::LTE, 5379, 14 },
        { Tech::LTE, 5730, 17 }, { Tech::LTE, 5849, 17 }, { Tech::LTE, 5850, 18 }, { Tech::LTE, 5999, 18 },
        { Tech::LTE, 6000, 19 }, { Tech::LTE, 6149, 19 }, { Tech::LTE, 6150, 20 }, { Tech::LTE, 6449, 20 },
        { Tech::LTE, 6450, 21 }, { Tech::LTE, 6599, 21 }, { Tech::LTE, 6600, 22 }, { Tech::LTE, 7399, 22 },
        { Tech::LTE, 7500, 23 }, { Tech::LTE, 7699, 23 }, { Tech::LTE, 7700, 24 }, { Tech::LTE, 8039, 24 },
        { Tech::LTE, 8040, 25 }, { Tech::LTE, 8689, 25 }, { Tech::LTE, 8690, 26 }, { Tech::LTE, 9039, 26 },
        { Tech::LTE, 9040, 27 }, { Tech::LTE, 9209, 27 }, { Tech::LTE, 9210, 28 }, { Tech::LTE, 9659, 28 },
        { Tech::LTE, 9660, 29 }, { Tech::LTE, 9769, 29 }, { Tech::LTE, 9770, 30 }, { Tech::LTE, 9869, 30 },
        { Tech::LTE, 9870, 31 }, { Tech::LTE, 9919, 31 }, { Tech::LTE, 9920, 32 }, { Tech::LTE, 10359, 32 },
        { Tech::LTE, 36000, 33 }, { Tech::LTE, 36199, 33 }, { Tech::LTE, 36200, 34 }, { Tech::LTE, 36349, 34 },
        { Tech::LTE, 36350, 35 }, { Tech::LTE, 36949, 35 }, { Tech::LTE, 36950, 36 }, { Tech::LTE, 37549, 36 },
        { Tech::LTE, 37550, 37 }, { Tech::LTE, 37749, 37 }, { Tech::LTE, 37750, 38 }, { Tech::LTE, 38249, 38 },
        { Tech::LTE, 38250, 39 }, { Tech::LTE, 38649, 39 }, { Tech::LTE, 38650, 40 }, { Tech::LTE, 39649, 40 },
        { Tech::LTE, 39650, 41 }, { Tech::LTE, 41589, 41 }, { Tech::LTE, 41590, 42 }, { Tech::LTE, 43589, 42 },
        { Tech::LTE, 43590, 43 }, { Tech::LTE, 45589, 43 }, { Tech::LTE, 45590, 44 }, { Tech::LTE, 46589, 44 },
        { Tech::LTE, 46590, -1 } };
    cases.insert(cases.end(), std::begin(lte), std::end(lte));
    // Downlink UARFCN ranges of the WCDMA bands (first and last), in the order they are tried.
    const BandCase wcdma[] = { { Tech::WCDMA, 10562, 1 }, { Tech::WCDMA, 10838, 1 }, { Tech::WCDMA, 9662, 2 },
        { Tech::WCDMA, 9938, 2 }, { Tech::WCDMA, 1162, 3 }, { Tech::WCDMA, 1513, 3 }, { Tech::WCDMA, 1537, 4 },
        { Tech::WCDMA, 1738, 4 }, { Tech::WCDMA, 4357, 5 }, { Tech::WCDMA, 4458, 5 }, { Tech::WCDMA, 4387, 5 },
        { Tech::WCDMA, 2237, 7 }, { Tech::WCDMA, 2563, 7 }, { Tech::WCDMA, 2937, 8 }, { Tech::WCDMA, 3088, 8 },
        { Tech::WCDMA, 9237, 9 }, { Tech::WCDMA, 9387, 9 }, { Tech::WCDMA, 3712, 11 }, { Tech::WCDMA, 3787, 11 },
        { Tech::WCDMA, 712, 19 }, { Tech::WCDMA, 763, 19 }, { Tech::WCDMA, 10561, -1 } };
    cases.insert(cases.end(), std::begin(wcdma), std::end(wcdma));
    // Their additional channels: band 6's are band 5's too, and band 5 is tried first.
    const std::pair<int32_t, std::vector<int32_t>> additional[] = {
        { 2, { 412, 437, 462, 487, 512, 537, 562, 587, 612, 637, 662, 687 } },
        { 4, { 1887, 1912, 1937, 1962, 1987, 2012, 2037, 2062, 2087 } },
        { 5, { 1007, 1012, 1032, 1037, 1062, 1087 } },
        { 7, { 2587, 2612, 2637, 2662, 2687, 2712, 2737, 2762, 2787, 2812, 2837, 2862, 2887, 2912 } },
        { 19, { 787, 812, 837 } },
    };
    for (const auto &a : additional) {
        for (int32_t ch : a.second) {
            cases.push_back({ Tech::WCDMA, ch, a.first });
        }
    }
    for (const BandCase &c : cases) {
        EXPECT_EQ(OnModem([&c] { return BandOf(c.tech, c.channel); }), c.band)
            << static_cast<int>(c.tech) << " " << c.channel;
    }
}

// ---- Serving band ----

TEST_F(Bands, ServingBandRequestsAndRecord)
{
    StartBench();
    bench->host.SetCompletionDecoder(VRIL_REQUEST_EXT_QUERY_SERVICE_CELL_BAND, testkit::DecodeStringArray);
    int rule = bench->modem.Answer("AT^MONSC", { "^MONSC: LTE,460,00,38950,1A2B3C4,1F,1A2B,-90,-10,-60", "OK" });
    auto done = Ask(VRIL_REQUEST_EXT_QUERY_SERVICE_CELL_BAND);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(done->decoded, (std::vector<std::string> { "LTE", "40" }));
    done = Ask(VRIL_REQUEST_QUERY_AVAILABLE_BAND_MODE);
    EXPECT_EQ(done->Ints(), (std::vector<int32_t> { 2, 0 }));
    EXPECT_TRUE(Sent().empty());

    // Two queries in the same cell with the screen on: one record.
    auto query = [&] { ASSERT_TRUE(OnCommandThread(0, 3, [] { QueryServiceCellBand(); })); };
    query();
    query();
    auto records = ZqdOf(241);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(Head(records[0], 6), (std::vector<int32_t> { 241, 40, 38950, -188, 0x1F, 0 }));
    // Screen off in a new cell: stored, not sent; screen on again in it: nothing.
    bench->modem.RemoveRule(rule);
    rule = bench->modem.Answer("AT^MONSC", { "^MONSC: LTE,460,00,1300,1A2B3C5,20,1A2B,-90,-10,-60", "OK" });
    OnModemThread(0, [] { SetScreenStateWithModemId(0, 0); });
    query();
    OnModemThread(0, [] { SetScreenStateWithModemId(1, 0); });
    query();
    EXPECT_EQ(ZqdOf(241).size(), 1u);
    // An EARFCN of no band fails the request.
    bench->modem.RemoveRule(rule);
    bench->modem.Answer("AT^MONSC", { "^MONSC: LTE,460,00,5005,1A2B3C5,20,1A2B,-90,-10,-60", "OK" });
    done = Ask(VRIL_REQUEST_EXT_QUERY_SERVICE_CELL_BAND);
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_FALSE(done->hasData);
}

// ---- Pseudo base stations ----

TEST_F(Bands, PseudoCellNeedsTheSwitch)
{
    StartBench();
    PseudoCellInfo cell { 0, 0x1a2b, 123456, 1, const_cast<char *>("46001") };
    auto done = Ask(VRIL_REQUEST_EXT_SET_PSEUDO_INFO, &cell, sizeof(cell));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(Bands, PseudoCellCommandAndRefusals)
{
    StartBench({ { "ro.odm.config.ril.zv_pseudocell", "true" } });
    bench->modem.Answer("AT^PSEUCELL=", { "OK" });
    struct Case {
        PseudoCellInfo cell;
        int32_t error;
    };
    const Case cases[] = {
        { { 0, 0x1a2b, 123456, 1, const_cast<char *>("46001") }, VRIL_E_SUCCESS },
        { { 1, 0x1a2b, 123456, 1, const_cast<char *>("46001") }, VRIL_E_GENERIC_FAILURE },
        { { 0, 0x1a2b, 123456, 2, const_cast<char *>("46001") }, VRIL_E_GENERIC_FAILURE },
        { { 0, 0x1a2b, 123456, 1, const_cast<char *>("460\"1") }, VRIL_E_INVALID_ARGUMENTS },
        { { 0, 0x1a2b, 123456, 1, const_cast<char *>("4600") }, VRIL_E_INVALID_ARGUMENTS },
    };
    for (const Case &c : cases) {
        auto done = Ask(VRIL_REQUEST_EXT_SET_PSEUDO_INFO, &c.cell, sizeof(c.cell));
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, c.error) << c.cell.plmn;
        if (c.error == VRIL_E_SUCCESS) {
            EXPECT_EQ(Sent(), std::vector<std::string> { "AT^PSEUCELL=0,1,\"46001\",\"1a2b\",\"0001e240\"" });
        } else {
            EXPECT_TRUE(Sent().empty());
        }
    }
}

TEST_F(Bands, PseudoBaseStationCounts)
{
    StartBench();
    bench->modem.AnswerOnce("AT^PSEUDBTS=1", { "^PSEUDBTS: 2", "OK" });
    bench->modem.AnswerOnce("AT^PSEUDBTS=2", { "+CME ERROR: 759" });
    auto done = Ask(VRIL_REQUEST_EXT_GET_NUM_OF_REC_PSE_BASE_STATION);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_REQUEST_NOT_SUPPORTED);
    EXPECT_EQ(Sent(), (std::vector<std::string> { "AT^PSEUDBTS=1", "AT^PSEUDBTS=2" }));
    // Another failure only skips its kind.
    bench->modem.AnswerOnce("AT^PSEUDBTS=1", { "^PSEUDBTS: 2", "OK" });
    bench->modem.AnswerOnce("AT^PSEUDBTS=2", { "+CME ERROR: 100" });
    bench->modem.AnswerOnce("AT^PSEUDBTS=3", { "^PSEUDBTS: 1", "OK" });
    done = Ask(VRIL_REQUEST_EXT_GET_NUM_OF_REC_PSE_BASE_STATION);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(done->Ints(), std::vector<int32_t> { 3 });

    struct CapCase {
        std::vector<std::string> answers[3];
        int32_t error;
    };
    const CapCase caps[] = {
        { { { "+CME ERROR: 100" }, { "+CME ERROR: 100" }, { "+CME ERROR: 100" } }, VRIL_E_GENERIC_FAILURE },
        { { { "+CME ERROR: 50" }, { "+CME ERROR: 100" }, { "+CME ERROR: 100" } }, VRIL_E_REQUEST_NOT_SUPPORTED },
        { { { "^PSEUDBTS: 0", "OK" }, { "ERROR" }, { "^PSEUDBTS: 0", "OK" } }, VRIL_E_REQUEST_NOT_SUPPORTED },
        { { { "+CME ERROR: 100" }, { "^PSEUDBTS: 1", "OK" }, { "+CME ERROR: 100" } }, VRIL_E_SUCCESS },
    };
    for (const CapCase &c : caps) {
        for (int n = 0; n < 3; ++n) {
            bench->modem.AnswerOnce("AT^PSEUDBTS=" + std::to_string(n + 1) + ",1", c.answers[n]);
        }
        done = Ask(VRIL_REQUEST_EXT_GET_CAP_OF_REC_PSE_BASESTATION);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, c.error);
        EXPECT_EQ(Sent().size(), 3u);
    }
    EXPECT_EQ(Of(Feed("^PSEUDBTS: 3"), VRIL_UNSOL_EXT_REC_PSE_BASESTATION_REPORT),
        (std::vector<std::vector<int32_t>> { { 3 } }));
    EXPECT_TRUE(Feed("^PSEUDBTS: x").empty());
}

} // namespace
