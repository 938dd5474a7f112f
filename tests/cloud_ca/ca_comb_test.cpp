// The CA combination choice over small record files: the record check, the
// intersection, ordinary and custom-MIMO matches, the MIMO levels, the
// booster framing and the command of one message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ca_comb.h"
#include "ca_files.h"
#include "log_watcher.h"
#include "modem_threads.h"

namespace {

using namespace ca_test;

template <typename Fn>
void OnModem(Fn fn)
{
    testkit::OnModemThread(0, fn);
}

Bytes Comb(const CaComb &c) { return Bytes(c.bytes.begin(), c.bytes.begin() + c.len); }

std::vector<Bytes> Combs(const std::vector<CaComb> &kept)
{
    std::vector<Bytes> out;
    for (const CaComb &c : kept) {
        out.push_back(Comb(c));
    }
    return out;
}

// The product record as the intersection with an equal PLMN record gives it.
Bytes Cleared(Bytes record)
{
    record[15] &= 0x7F;
    return record;
}

// Chooses from exact-size copies of both files; the head of the PLMN file
// (zero-filled to its 20 bytes) serves as the answer's head.
int32_t Choose(const Bytes &product, const Bytes &plmn, std::vector<Bytes> &out, bool useMin = false)
{
    Exact p(product);
    Exact q(plmn);
    Bytes head(plmn.begin(), plmn.begin() + std::min<size_t>(plmn.size(), 20));
    head.resize(20, 0);
    std::vector<CaComb> kept;
    CaPlmnPara para { q.data.get(), q.size, head.data() };
    int32_t ret = -9;
    OnModem([&] { ret = ChooseCaCombs(para, p.data.get(), p.size, useMin, kept); });
    out = Combs(kept);
    return ret;
}

std::vector<CaRecordRef> Walk(const Exact &file, uint32_t count)
{
    return WalkCaRecords(file.data.get(), file.size, count);
}

struct CheckCase {
    const char *name;
    Rec rec;
    int32_t ret;
};

TEST(CaRecordCheck, LengthCombSetAndMimoAreChecked)
{
    Rec mimo11;
    mimo11.bands[0] = 0x2B;
    Rec mimo11Last;
    mimo11Last.bands[7] = 0x0B;
    Rec mimo10;
    mimo10.bands[5] = 0x0A;
    const CheckCase cases[] = {
        { "24 bytes", Rec {}, 0 },
        { "20 bytes", Rec { .cfgLen = 20 }, 0 },
        { "60 bytes", Rec { .cfgLen = 60 }, 0 },
        { "CfgDataLen 19", Rec { .cfgLen = 19 }, -1 },
        { "CfgDataLen 61", Rec { .cfgLen = 61 }, -1 },
        { "CombSet 1", Rec { .combSet = 0x01 }, -1 },
        { "CombSet 2", Rec { .combSet = 0x02 }, -1 },
        { "CombSet 0xFC", Rec { .combSet = 0xFC }, 0 },
        { "MIMO 11 on band0", mimo11, -1 },
        { "MIMO 11 on band7", mimo11Last, -1 },
        { "MIMO 10", mimo10, 0 },
    };
    for (const CheckCase &c : cases) {
        Exact file(CaFile({ Record(c.rec) }));
        testkit::LogWatcher log;
        OnModem([&] {
            auto records = Walk(file, 1);
            ASSERT_EQ(records.size(), 1u) << c.name;
            EXPECT_EQ(CheckCaCloudCombData(records[0]), c.ret) << c.name;
        });
        EXPECT_EQ(log.HasLog("ca cloud comb data error: CfgDataLen="), c.ret != 0) << c.name;
    }
}

TEST(CaRecordWalk, RecordsThatLieAboutTheirLengthEndTheWalk)
{
    struct WalkCase {
        const char *name;
        Bytes file;
        uint32_t count;
        std::vector<uint16_t> lengths;
    };
    Bytes cut = CaFile({ Record(Rec {}), Record(Rec { .cfgLen = 40 }) });
    cut.resize(cut.size() - 1);
    Bytes lenOnly = CaFile({ Record(Rec {}) });
    lenOnly.push_back(0x18);   // one byte of the next record's length
    const WalkCase cases[] = {
        { "two whole records", CaFile({ Record(Rec {}), Record(Rec { .cfgLen = 40 }) }), 2, { 24, 40 } },
        { "count below the records", CaFile({ Record(Rec {}), Record(Rec {}) }), 1, { 24 } },
        { "count above the records", CaFile({ Record(Rec {}) }, 1, 0, 9), 9, { 24 } },
        { "the last record one byte short", cut, 2, { 24 } },
        { "half a length field", lenOnly, 2, { 24 } },
        { "a record of no length", CaFile({ Record(Rec { .cfgLen = 0, .size = 24 }), Record(Rec {}) }), 2, {} },
        { "a length past the data", CaFile({ Record(Rec { .cfgLen = 200, .size = 24 }) }), 1, {} },
        { "head only", CaFile({}), 3, {} },
    };
    for (const WalkCase &c : cases) {
        Exact file(c.file);
        OnModem([&] {
            std::vector<uint16_t> lengths;
            for (const CaRecordRef &r : Walk(file, c.count)) {
                lengths.push_back(r.cfgLen);
            }
            EXPECT_EQ(lengths, c.lengths) << c.name;
        });
    }
}

TEST(CaRecordWalk, BytesPastTheDataReadAsZero)
{
    // A 20-byte record at the end: bands 4 to 7 lie past the data.
    Rec rec { .cfgLen = 20 };
    rec.bands = { 0x24, 0x23, 0x22, 0x21, 0x0F, 0x0F, 0x0F, 0x0F };
    Exact file(CaFile({ Record(rec) }));
    OnModem([&] {
        auto records = Walk(file, 1);
        ASSERT_EQ(records.size(), 1u);
        for (size_t k = 4; k < 8; k++) {
            EXPECT_EQ(records[0].Band(k), 0) << k;
        }
        EXPECT_EQ(CheckCaCloudCombData(records[0]), 0);
    });
}

TEST(CaIntersection, EachFieldIsWhatBothAllow)
{
    Rec product { .cfgLen = 28, .bitMap = 0x0000FF0F, .combSet = 0x0C, .flags = kNonCa | kCustom | 0x01 };
    product.bands = { 0x24, 0x32, 0x94, 0x15, 0x80, 0x02, 0x00, 0x7A };
    Rec plmn { .cfgLen = 26, .bitMap = 0x0000F0FF, .combSet = 0x08, .flags = 0x02 };
    plmn.bands = { 0x24, 0x14, 0x92, 0x25, 0x00, 0x03, 0x00, 0x01 };
    Exact p(CaFile({ Record(product) }));
    Exact q(CaFile({ Record(plmn) }));
    OnModem([&] {
        CaComb out;
        uint32_t differ = CalcCaIntersection(Walk(p, 1)[0], Walk(q, 1)[0], out);
        EXPECT_EQ(differ, 4u);   // bands 1, 2, 5 and 7
        Bytes b = Comb(out);
        ASSERT_EQ(b.size(), 26u);                    // the smaller length
        EXPECT_EQ(Get16(b, 0), 26);
        EXPECT_EQ(Get16(b, 2), product.index);
        EXPECT_EQ(Get32(b, 4), 0x0000F00Fu);         // BitMap AND
        EXPECT_EQ(b[10], 0x08);                      // CombSet AND
        EXPECT_EQ(b[15], kCustom | 0x01);            // bit 31 cleared, the rest the product's
        const uint8_t bands[8] = {
            0x24,   // equal
            0x72,   // a class of 3 gives 7; MIMO 2 of 2 and 4
            0x92,   // bit 7 of both; MIMO 2
            0x15,   // the smaller class; MIMO 5 of both
            0x00,   // bit 7 of the product only
            0x02,   // MIMO 2 of 2 and 3
            0x00,
            0x71,   // class 7 on the product
        };
        for (size_t k = 0; k < 8; k++) {
            EXPECT_EQ(b[16 + k], bands[k]) << k;
        }
        EXPECT_EQ(b[24], product.fill);              // the rest is the product's
    });
}

TEST(CaMimoLevels, AddUpFromTheFirstBand)
{
    struct LevelCase {
        std::array<uint8_t, 8> mimo;
        uint32_t level;
        bool invalid;
    };
    const LevelCase cases[] = {
        { { 3, 4, 5, 0, 0, 0, 0, 0 }, 7, false },
        { { 5, 5, 5, 5, 5, 5, 5, 5 }, 32, false },
        { { 4, 0, 5, 5, 0, 0, 0, 0 }, 2, false },   // the first 0 ends the sum
        { { 0, 0, 0, 0, 0, 0, 0, 0 }, 0, false },
        { { 3, 4, 6, 5, 0, 0, 0, 0 }, 0, true },
        { { 2, 4, 4, 0, 0, 0, 0, 0 }, 0, true },
    };
    for (const LevelCase &c : cases) {
        testkit::LogWatcher log;
        OnModem([&] { EXPECT_EQ(CalcMimoLevels(c.mimo), c.level); });
        EXPECT_EQ(log.HasLog("CalcMimoLevels: invalid MIMO layer"), c.invalid) << c.level;
    }
}

TEST(CaChoice, IdenticalRecordsGiveTheProductRecordAndStopTheSearch)
{
    Rec rec { .index = 7, .flags = kNonCa };
    Rec later = rec;
    later.bands[0] = 0x23;
    Bytes product = CaFile({ Record(rec) });
    std::vector<Bytes> out;
    ASSERT_EQ(Choose(product, CaFile({ Record(rec), Record(later) }), out), 0);
    EXPECT_EQ(out, (std::vector<Bytes> { Cleared(Record(rec)) }));
}

TEST(CaChoice, OfTwoInexactMatchesTheSecondIsKept)
{
    Rec product { .index = 3 };
    product.bands = { 0x24, 0x24, 0x24, 0, 0, 0, 0, 0 };
    Rec first { .index = 3 };
    first.bands = { 0x22, 0x24, 0x24, 0, 0, 0, 0, 0 };
    Rec second { .index = 3 };
    second.bands = { 0x24, 0x23, 0x24, 0, 0, 0, 0, 0 };
    Rec other { .index = 4 };
    std::vector<Bytes> out;
    ASSERT_EQ(Choose(CaFile({ Record(product) }), CaFile({ Record(first), Record(other), Record(second) }), out), 0);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0][16], 0x24);
    EXPECT_EQ(out[0][17], 0x23);
}

TEST(CaChoice, ANonCaProductRecordIgnoresAPlmnRecordOfMoreLayers)
{
    Rec product { .index = 2, .flags = kNonCa };
    product.bands[0] = 0x22;
    Rec plmn { .index = 2 };
    plmn.bands[0] = 0x24;
    testkit::LogWatcher log;
    std::vector<Bytes> out;
    ASSERT_EQ(Choose(CaFile({ Record(product) }), CaFile({ Record(plmn) }), out), 0);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(log.HasLog("ContainProductCa: ignore NON-CA caCombIndx 2, product band MIMO 0x2, plmn band MIMO 0x4"));
    // Without the non-CA bit the two intersect.
    product.flags = 0;
    ASSERT_EQ(Choose(CaFile({ Record(product) }), CaFile({ Record(plmn) }), out), 0);
    EXPECT_EQ(out.size(), 1u);
}

TEST(CaChoice, ProductRecordsThatFailTheCheckArePassedOver)
{
    Rec mimo11 { .index = 1 };
    mimo11.bands[1] = 0x0B;
    const Rec bad[] = { Rec { .cfgLen = 19, .index = 1 }, Rec { .cfgLen = 61, .index = 1 },
        Rec { .index = 1, .combSet = 1 }, mimo11 };
    Rec good { .index = 9 };
    for (const Rec &b : bad) {
        Rec plmnSide = b;
        plmnSide.cfgLen = 24;
        plmnSide.combSet = 0x0C;
        plmnSide.bands = Rec {}.bands;
        testkit::LogWatcher log;
        std::vector<Bytes> out;
        ASSERT_EQ(Choose(CaFile({ Record(b), Record(good) }), CaFile({ Record(plmnSide), Record(good) }), out), 0);
        EXPECT_EQ(out, (std::vector<Bytes> { Record(good) })) << b.cfgLen;
        EXPECT_TRUE(log.HasLog("ca cloud rat com ca comb data check error!"));
    }
}

TEST(CaChoice, APlmnRecordThatFailsTheCheckEndsItsProductsSearch)
{
    Rec product { .index = 5 };
    Rec inexact { .index = 5 };
    inexact.bands[0] = 0x23;
    Rec failing { .index = 5, .combSet = 1 };
    Rec exact { .index = 5 };
    testkit::LogWatcher log;
    std::vector<Bytes> out;
    ASSERT_EQ(Choose(CaFile({ Record(product) }), CaFile({ Record(inexact), Record(failing), Record(exact) }), out), 0);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(log.HasLog("ca cloud product ca comb data check error!"));
}

TEST(CaChoice, CustomMimoRecordsAreNotOrdinaryMatches)
{
    Rec product { .index = 6 };
    Rec custom { .index = 6, .flags = kCustom };
    custom.bands[0] = 0x25;   // no level of its own: MIMO 2 on band 1 is invalid
    std::vector<Bytes> out;
    ASSERT_EQ(Choose(CaFile({ Record(product) }), CaFile({ Record(custom) }), out), 0);
    // Only the custom-MIMO step takes it: one combination, not two.
    EXPECT_EQ(out.size(), 1u);
}

Rec Mimo(uint16_t index, std::array<uint8_t, 3> first, uint8_t flags = 0)
{
    Rec r { .index = index, .flags = flags };
    r.bands = { first[0], first[1], first[2], 0, 0, 0, 0, 0 };
    return r;
}

TEST(CaChoice, CustomMimoTakesThePairsOfHighestLevel)
{
    // Levels of the pairs: A-X 7 (3, 4, 5, 0), A-Y 10, A-Z 4, B-X 5, B-Y 6, B-Z 4.
    Rec a = Mimo(5, { 5, 5, 5 });
    Rec b = Mimo(5, { 4, 4, 4 });
    Rec x = Mimo(5, { 3, 4, 5 }, kCustom);
    Rec y = Mimo(5, { 5, 5, 4 }, kCustom);
    Rec z = Mimo(5, { 4, 3, 3 }, kCustom);
    testkit::LogWatcher log;
    std::vector<Bytes> out;
    ASSERT_EQ(Choose(CaFile({ Record(a), Record(b) }), CaFile({ Record(x), Record(y), Record(z) }), out), 0);
    ASSERT_EQ(out.size(), 2u);
    auto bands = [](const Bytes &c) { return std::vector<uint8_t>(c.begin() + 16, c.begin() + 19); };
    EXPECT_EQ(bands(out[0]), (std::vector<uint8_t> { 5, 5, 4 }));   // A-Y, level 10
    EXPECT_EQ(bands(out[1]), (std::vector<uint8_t> { 3, 4, 5 }));   // A-X, level 7
    EXPECT_TRUE(log.HasLog("FindCaCombsWithCustomMimo: index 0x5, caCustomIndexNum prod - 2, plmn - 3"));
    EXPECT_TRUE(log.HasLog("CropMimoCaComb: find custom mimo prod 0, plmn 1"));
    EXPECT_TRUE(log.HasLog("CropMimoCaComb: find custom mimo prod 0, plmn 0"));
    EXPECT_TRUE(log.HasLog("CropMimoCaComb: caCustomIx 2"));
}

TEST(CaChoice, CustomMimoTakesExactMatchesFirstAndCropsTheirPlmnRecords)
{
    Rec a = Mimo(8, { 4, 4, 4 });
    Rec b = Mimo(8, { 5, 5, 5 });
    Rec x = Mimo(8, { 4, 4, 4 }, kCustom);   // equal to A
    Rec y = Mimo(8, { 3, 3, 3 }, kCustom);
    testkit::LogWatcher log;
    std::vector<Bytes> out;
    ASSERT_EQ(Choose(CaFile({ Record(a), Record(b) }), CaFile({ Record(x), Record(y) }), out), 0);
    ASSERT_EQ(out.size(), 2u);
    Bytes exact = Record(a);
    EXPECT_EQ(out[0], exact);
    // B-X (level 6) is cropped with X: B-Y (level 3) is the one taken.
    EXPECT_EQ(out[1][16], 3);
    EXPECT_TRUE(log.HasLog("CustomMimoCaComb: find same mimo prod 0, plmn 0"));
    EXPECT_TRUE(log.HasLog("CropMimoCaComb: no same mimo num 1"));
}

TEST(CaChoice, ACustomIndexWithoutProductMatchesGivesNothing)
{
    testkit::LogWatcher log;
    std::vector<Bytes> out;
    ASSERT_EQ(Choose(CaFile({ Record(Mimo(1, { 4, 4, 4 })) }), CaFile({ Record(Mimo(2, { 4, 4, 4 }, kCustom)) }), out),
        0);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(log.HasLog("[CustomMimoCaComb] m0 exceed maximum error"));
}

TEST(CaChoice, TheMinimumSetIsTheProductsFirstRecordsAgainstThemselves)
{
    std::vector<Bytes> records;
    for (uint16_t n = 0; n < 4; n++) {
        records.push_back(Record(Rec { .index = static_cast<uint16_t>(n + 1), .flags = kNonCa }));
    }
    Bytes product = CaFile(records, 1, 2);
    std::vector<Bytes> out;
    ASSERT_EQ(Choose(product, CaFile({ Record(Rec { .index = 40 }) }), out, true), 0);
    EXPECT_EQ(out, (std::vector<Bytes> { Cleared(records[0]), Cleared(records[1]) }));
    testkit::LogWatcher log;
    ASSERT_EQ(Choose(CaFile(records, 1, 0), product, out, true), -1);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(log.HasLog("prodCaNum should more than 0!"));
}

TEST(CaChoice, ParametersThatCannotServeAreRefused)
{
    Bytes product = CaFile({ Record(Rec {}) });
    Exact p(product);
    Exact shortProduct(Bytes(product.begin(), product.begin() + 19));
    Exact noStore(CaFile({ Record(Rec {}) }, 1, 0, 0));
    struct ParamCase {
        const char *name;
        const uint8_t *product;
        size_t productLen;
        const uint8_t *plmn;
        size_t plmnLen;
        const char *log;
    };
    const ParamCase cases[] = {
        { "no product bytes", p.data.get(), 0, p.data.get(), p.size, "ca cloud send cmd parameter error!" },
        { "a product shorter than its head", shortProduct.data.get(), shortProduct.size, p.data.get(), p.size,
            "ca cloud send cmd parameter error!" },
        { "no PLMN data", p.data.get(), p.size, nullptr, p.size, "ca cloud send cmd parameter error!" },
        { "no PLMN bytes", p.data.get(), p.size, p.data.get(), 0, "ca cloud send cmd parameter error!" },
        { "no stored combinations", noStore.data.get(), noStore.size, p.data.get(), p.size,
            "storeCaCombNum should more than 0!" },
    };
    for (const ParamCase &c : cases) {
        testkit::LogWatcher log;
        OnModem([&] {
            std::vector<CaComb> kept;
            CaPlmnPara para { c.plmn, c.plmnLen, p.data.get() };
            EXPECT_EQ(ChooseCaCombs(para, c.product, c.productLen, false, kept), -1) << c.name;
            EXPECT_EQ(SendSingleCaCloudCmd(&para, c.product, static_cast<int32_t>(c.productLen), false), 0) << c.name;
        });
        EXPECT_TRUE(log.HasLog(c.log)) << c.name;
    }
}

TEST(CaChoice, LyingLengthsReadNothingPastTheBytes)
{
    Rec rec {};
    Bytes good = Record(rec);
    struct LieCase {
        const char *name;
        Bytes product;
        Bytes plmn;
    };
    Bytes cutPlmn = CaFile({ good, good });
    cutPlmn.resize(cutPlmn.size() - 3);
    const LieCase cases[] = {
        { "stored count far above the records", CaFile({ good }, 1, 0, 20000), CaFile({ good }, 1, 0, 0xFFFF) },
        { "a record longer than the file", CaFile({ Record(Rec { .cfgLen = 60, .size = 30 }) }), CaFile({ good }) },
        { "a PLMN file cut inside a record", CaFile({ good, good }), cutPlmn },
        { "a PLMN file of its head alone", CaFile({ good }), CaFile({}, 1, 0, 5) },
        { "a PLMN file shorter than a head", CaFile({ good }), Bytes { 1, 0, 0 } },
        { "a 20-byte record at the end", CaFile({ Record(Rec { .cfgLen = 20 }) }),
            CaFile({ Record(Rec { .cfgLen = 20, .flags = kCustom }) }) },
    };
    for (const LieCase &c : cases) {
        std::vector<Bytes> out;
        EXPECT_EQ(Choose(c.product, c.plmn, out), 0) << c.name;
        for (const Bytes &comb : out) {
            EXPECT_GE(comb.size(), 20u) << c.name;
            EXPECT_LE(comb.size(), 60u) << c.name;
        }
    }
}

TEST(CaChoice, AnUncheckedCustomMatchKeepsAtMostItsSixtyBytes)
{
    // The custom step takes records without the check: a product record of
    // 100 bytes gives a combination of the 60 it has room for.
    Rec longProduct = Mimo(4, { 4, 4, 4 });
    longProduct.cfgLen = 100;
    Rec longPlmn = Mimo(4, { 4, 4, 4 }, kCustom);
    longPlmn.cfgLen = 90;
    std::vector<Bytes> out;
    ASSERT_EQ(Choose(CaFile({ Record(longProduct) }), CaFile({ Record(longPlmn) }), out), 0);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].size(), 60u);
    EXPECT_EQ(Get16(out[0], 0), 60);
}

std::vector<CaComb> KeptOf(size_t count, uint16_t len)
{
    std::vector<CaComb> kept(count);
    for (size_t n = 0; n < count; n++) {
        kept[n].len = len;
        kept[n].bytes.fill(static_cast<uint8_t>(n + 1));
        kept[n].bytes[0] = static_cast<uint8_t>(len);
        kept[n].bytes[1] = 0;
    }
    return kept;
}

Bytes Header(uint8_t minNum, uint8_t cardType, const std::string &plmn)
{
    Bytes head = CaFile({}, 1, minNum);
    Plmn p = PlmnOf(plmn);
    Put32(head, 4, p.mcc);
    Put32(head, 8, p.mnc);
    head[14] = cardType;
    return head;
}

TEST(CaFraming, NineCombinationsOf24BytesGoInTwoMessages)
{
    Bytes head = Header(3, 2, "46001");
    std::vector<CaComb> kept = KeptOf(9, 24);
    auto messages = FrameCaCombs(kept, head.data());
    ASSERT_EQ(messages.size(), 2u);
    CombMsg first = ReadCombMsg(messages[0]);
    EXPECT_EQ(first.type, 2);
    EXPECT_EQ(first.length, 208);
    EXPECT_EQ(first.mcc, PlmnOf("46001").mcc);
    EXPECT_EQ(first.mnc, PlmnOf("46001").mnc);
    EXPECT_EQ(first.index, 0);
    EXPECT_EQ(first.last, 0);
    EXPECT_EQ(first.count, 8);
    EXPECT_EQ(first.minCount, 3);
    EXPECT_EQ(first.cardType, 2);
    EXPECT_EQ(messages[0][17], 0);
    EXPECT_EQ(first.dataLen, 192);
    EXPECT_EQ(messages[0].size(), 212u);
    CombMsg second = ReadCombMsg(messages[1]);
    EXPECT_EQ(second.index, 1);
    EXPECT_EQ(second.last, 1);
    EXPECT_EQ(second.count, 1);
    EXPECT_EQ(second.minCount, 0);
    EXPECT_EQ(second.dataLen, 24);
    EXPECT_EQ(second.length, 40);
    Bytes all = first.data;
    all.insert(all.end(), second.data.begin(), second.data.end());
    Bytes expected;
    for (const CaComb &c : kept) {
        Bytes b = Comb(c);
        expected.insert(expected.end(), b.begin(), b.end());
    }
    EXPECT_EQ(all, expected);   // every combination, in kept order
}

TEST(CaFraming, CombinationsOf40BytesAreAllDeliveredBelow256Bytes)
{
    Bytes head = Header(7, 0, "46001");
    auto messages = FrameCaCombs(KeptOf(8, 40), head.data());
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].size(), 220u);
    CombMsg first = ReadCombMsg(messages[0]);
    EXPECT_EQ(first.count, 5);
    EXPECT_EQ(first.index, 0);
    EXPECT_EQ(first.last, 0);
    EXPECT_EQ(first.minCount, 5);
    CombMsg second = ReadCombMsg(messages[1]);
    EXPECT_EQ(second.count, 3);
    EXPECT_EQ(second.index, 1);
    EXPECT_EQ(second.last, 1);
    EXPECT_EQ(second.minCount, 2);   // positions 5 and 6 of the kept list
    EXPECT_EQ(messages[1].size(), 140u);
}

TEST(CaFraming, EveryMessageFitsOneCommand)
{
    for (uint16_t len : { 20, 29, 30, 31, 47, 59, 60 }) {
        Bytes head = Header(0, 0, "46001");
        auto messages = FrameCaCombs(KeptOf(30, len), head.data());
        size_t total = 0;
        for (size_t n = 0; n < messages.size(); n++) {
            EXPECT_LE(messages[n].size(), 255u) << len;
            EXPECT_EQ(messages[n][12], n) << len;
            EXPECT_EQ(messages[n][13], n + 1 == messages.size() ? 1 : 0) << len;
            total += messages[n][14];
        }
        EXPECT_EQ(total, 30u) << len;
    }
    Bytes head = Header(0, 0, "46001");
    EXPECT_TRUE(FrameCaCombs({}, head.data()).empty());
}

TEST(CaCommand, OneMessageIsOneQuotedHexText)
{
    OnModem([] {
        std::string command;
        const uint8_t four[] = { 0x02, 0x00, 0x10, 0x00 };
        ASSERT_EQ(BuildCaCloudCmd(four, sizeof(four), command), 0);
        EXPECT_EQ(command, "AT^COMMBOOSTER=1,0,4,\"02001000\"");
        Bytes big(256, 0xAB);
        ASSERT_EQ(BuildCaCloudCmd(big.data(), 255, command), 0);
        EXPECT_EQ(command, "AT^COMMBOOSTER=1,0,255,\"" + Hex(Bytes(255, 0xAB)) + "\"");
        EXPECT_EQ(BuildCaCloudCmd(big.data(), 256, command), -1);
        EXPECT_EQ(BuildCaCloudCmd(big.data(), 0, command), -1);
        EXPECT_EQ(BuildCaCloudCmd(nullptr, 4, command), -1);
    });
}

} // namespace
