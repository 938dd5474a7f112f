// The band-combination files: the hex-ASCII text, candidate PLMNs, the
// same-PLMN list and the product and cloud lookups, with files written under
// a test root.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "band_comb.h"
#include "bc_files.h"
#include "cloud_tree.h"
#include "modem_threads.h"
#include "ril_platform.h"

namespace {

using namespace bc_test;
using cloud_test::CloudTree;

constexpr const char *kCa = "/chip_prod/etc/dataservice/ca";
constexpr const char *kSamePlmns = "/vendor/etc/cellular_cloud/ca_cloud/ca_plmn/same_plmns";

template <typename Fn>
void OnModem(Fn fn)
{
    testkit::OnModemThread(0, fn);
}

struct TextCase {
    const char *text;
    int32_t ret;
    Bytes bytes;
};

TEST(CaText, FormatIsCheckedAndConverted)
{
    const TextCase cases[] = {
        { "0A0B,\r\n0c0d", 8, { 0x0A, 0x0B, 0x0C, 0x0D } },
        { "0a\n", 2, { 0x0A } },
        { "0A0B0", -1, {} },     // five digits
        { "0A0G", -1, {} },      // not a digit
        { "0A 0B", -1, {} },     // a blank is no separator
        { ",,,\r\n", -1, {} },   // only separators
        { "", -1, {} },
    };
    OnModem([&] {
        for (const TextCase &c : cases) {
            std::string text = c.text;
            std::vector<uint8_t> out { 0xEE };
            EXPECT_EQ(CheckAndConvertCaAscii(text.data(), out), c.ret) << c.text;
            EXPECT_EQ(out, c.bytes) << c.text;
        }
        std::string text = "0A,0B\r\n";
        EXPECT_EQ(CheckCaCloudFileData(text.data()), 4);
        EXPECT_STREQ(text.c_str(), "0A0B");   // shortened in place
        EXPECT_EQ(CheckCaCloudFileData(nullptr), -1);
    });
}

TEST(CaText, FilesAreReadWhole)
{
    CloudTree tree;
    tree.Write("/data/f1", "0102\r\n0304\r\n");
    tree.Write("/data/f2", "01020");
    OnModem([&] {
        std::vector<uint8_t> out;
        EXPECT_EQ(GetCaConfig("/data/f1", out), 8);
        EXPECT_EQ(out, (Bytes { 1, 2, 3, 4 }));
        EXPECT_EQ(GetCaConfig("/data/f2", out), -1);
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(GetCaConfig("/data/missing", out), -1);
    });
}

CloudControlInfo ControlWith(const Bytes &samePlmnFile)
{
    CloudControlInfo ctrl;
    std::string hex = Hex(samePlmnFile);
    OnModem([&] { GetSamePlmnList(ctrl, samePlmnFile, static_cast<int32_t>(hex.size())); });
    return ctrl;
}

std::vector<std::string> Candidates(const CloudPlmn &plmn, const CloudControlInfo *ctrl)
{
    std::array<std::array<char, CANDIDATE_TEXT_LEN>, MAX_CANDIDATE_PLMNS> texts {};
    std::array<CloudPlmn, MAX_CANDIDATE_PLMNS> plmns {};
    int32_t count = 0;
    OnModem([&] { count = GetPossiblePlmns(plmn, texts, plmns, ctrl); });
    std::vector<std::string> out;
    for (int32_t n = 0; n < count; n++) {
        out.push_back(texts[n].data());
    }
    return out;
}

CloudPlmn Word(const std::string &digits)
{
    Plmn p = PlmnOf(digits);
    return CloudPlmn { p.mcc, p.mnc };
}

TEST(CandidatePlmns, WidenThePlmnInOrder)
{
    CloudControlInfo ctrl = ControlWith(SamePlmns({ { "46000", "46001" }, { "310410", "31026" } }));
    ASSERT_EQ(ctrl.samePlmnCnt, 2);
    struct Case {
        CloudPlmn plmn;
        std::vector<std::string> candidates;
    };
    const Case cases[] = {
        { Word("46001"), { "46001", "46000", "460" } },
        { Word("46000"), { "46000", "460" } },               // a main PLMN has no main
        { Word("310260"), { "310260", "31026", "310410", "310" } },
        { Word("310410"), { "310410", "31041", "310" } },
        { CloudPlmn { 0x0600FE, 0x0F0100 }, {} },              // digit bytes above 9 give no path
        { CloudPlmn { 0x060004, 0x0F01FF }, {} },
        { CloudPlmn { 0x0F0004, 0x0F0100 }, {} },              // 0xF only as the third MNC byte
        { CloudPlmn { 0x060004, 0x0F0F00 }, {} },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Candidates(c.plmn, &ctrl), c.candidates) << std::hex << c.plmn.mcc << "-" << c.plmn.mnc;
    }
    EXPECT_EQ(Candidates(Word("310260"), nullptr), (std::vector<std::string> { "310260", "31026", "310" }));
}

TEST(SamePlmnList, BadFilesLeaveTheListEmpty)
{
    Bytes good = SamePlmns({ { "46000", "46001", "46009" } });
    struct Case {
        const char *name;
        Bytes file;
        int32_t hexLen;   // -1: the file's own
        uint16_t count;
    };
    Bytes cutEntry = good;
    cutEntry[16] = 9;     // claims nine PLMNs, holds three
    Bytes tooMany = good;
    Put16(tooMany, 10, 2);   // a second entry that is not there
    const Case cases[] = {
        { "good", good, -1, 1 },
        { "fileType 5", SamePlmns({ { "46000", "46001" } }, 5), -1, 0 },
        { "dataLength too small", SamePlmns({ { "46000", "46001" } }, 6, 8), -1, 0 },
        { "dataLength too large", SamePlmns({ { "46000", "46001" } }, 6, 400), -1, 0 },
        { "no entries", SamePlmns({}), -1, 0 },
        { "entry beyond the data", cutEntry, -1, 0 },
        { "second entry missing", tooMany, -1, 0 },
        { "header only", Bytes(good.begin(), good.begin() + 16), 30, 0 },
    };
    for (const Case &c : cases) {
        CloudControlInfo ctrl;
        int32_t hexLen = c.hexLen < 0 ? static_cast<int32_t>(2 * c.file.size()) : c.hexLen;
        OnModem([&] { GetSamePlmnList(ctrl, c.file, hexLen); });
        EXPECT_EQ(ctrl.samePlmnCnt, c.count) << c.name;
        EXPECT_EQ(ctrl.samePlmnList.size(), c.count) << c.name;
    }
}

TEST(SamePlmnList, LoadedFromItsFileWhenTheRecordIsMade)
{
    CloudTree tree;
    tree.Write(kSamePlmns, Hex(SamePlmns({ { "46000", "46001" } })) + "\r\n");
    std::unique_ptr<CloudControlInfo> ctrl;
    OnModem([&] { ctrl = InitControlInfo(24); });
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->samePlmnCnt, 1);
    EXPECT_EQ(ctrl->minLen, 24);
    EXPECT_EQ(ctrl->seq, 1);
    EXPECT_EQ(Candidates(Word("46001"), ctrl.get()), (std::vector<std::string> { "46001", "46000", "460" }));
}

TEST(SamePlmnList, AFileOfTypeFiveLeavesAUsableRecord)
{
    CloudTree tree;
    tree.Write(kSamePlmns, Hex(SamePlmns({ { "46000", "46001" } }, 5)));
    std::unique_ptr<CloudControlInfo> ctrl;
    OnModem([&] { ctrl = InitControlInfo(24); });
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->samePlmnCnt, 0);
    EXPECT_TRUE(ctrl->samePlmnList.empty());
    EXPECT_EQ(Candidates(Word("46001"), ctrl.get()), (std::vector<std::string> { "46001", "460" }));
}

Bytes GoodBc() { return ProductBc({ BcItem(20, 1, 11), BcItem(12, 2, 12) }, 1, true); }
Bytes GoodFs() { return ProductFs({ { FsItem(10, 1), FsItem(6, 2) }, { FsItem(8, 3) }, {}, { FsItem(2, 4) } }); }

void WriteProduct(const CloudTree &tree, const std::string &product, const std::string &card, bool withFs = true,
    const Bytes &nr = GoodBc(), const Bytes &endc = GoodBc(), const Bytes &fs = GoodFs())
{
    std::string dir = std::string(kCa) + "/" + product + "/" + card;
    tree.Write(dir + "/nr", Hex(nr));
    tree.Write(dir + "/endc", Hex(endc));
    if (withFs) {
        tree.Write(dir + "/fs", Hex(fs));
    }
}

int32_t LoadProduct(uint8_t simStatus, ProductEndcConfig &config)
{
    int32_t ret = 0;
    OnModem([&] {
        InitProductEndcConfig(config);
        ret = GetProductConfig(simStatus, config);
    });
    return ret;
}

TEST(ProductConfig, TheCaProductNameIsTriedFirst)
{
    CloudTree tree;
    property_set("const.ril.ca_product_name", "P1");
    property_set("const.product.model", "M1");
    WriteProduct(tree, "P1", "single");
    WriteProduct(tree, "M1", "single", true, ProductBc({ BcItem(20, 1, 1) }), ProductBc({}), GoodFs());
    ProductEndcConfig config;
    ASSERT_EQ(LoadProduct(0, config), 0);
    ASSERT_TRUE(config.nr.Present());
    EXPECT_EQ(*config.nr.data, GoodBc());
    EXPECT_EQ(config.nr.hexLen, 2 * GoodBc().size());
    EXPECT_EQ(*config.fs.data, GoodFs());
    EXPECT_EQ(config.endc.plmn.mcc, 0x090909u);
    EXPECT_EQ(config.endc.plmn.mnc, 0x090909u);
}

TEST(ProductConfig, TheModelServesWhenTheCaProductLacksAFile)
{
    CloudTree tree;
    property_set("const.ril.ca_product_name", "P1");
    property_set("const.product.model", "M1");
    WriteProduct(tree, "P1", "single", false);
    Bytes modelEndc = ProductBc({ BcItem(20, 7, 1) });
    WriteProduct(tree, "M1", "single", true, GoodBc(), modelEndc);
    ProductEndcConfig config;
    ASSERT_EQ(LoadProduct(0, config), 0);
    EXPECT_EQ(*config.endc.data, modelEndc);
}

TEST(ProductConfig, AnEmptyCaProductNameFallsBackToTheModel)
{
    CloudTree tree;
    property_set("const.product.model", "M1");
    WriteProduct(tree, "M1", "dual1");
    ProductEndcConfig config;
    EXPECT_EQ(LoadProduct(1, config), 0);    // simStatus 1: folder "dual1"
    EXPECT_EQ(LoadProduct(0, config), -1);   // no "single" folder
    EXPECT_EQ(LoadProduct(2, config), -1);   // "dual0" is never accepted
}

TEST(ProductConfig, AModelFolderWithoutFsFails)
{
    CloudTree tree;
    property_set("const.product.model", "M1");
    WriteProduct(tree, "M1", "single", false);
    ProductEndcConfig config;
    EXPECT_EQ(LoadProduct(0, config), -1);
}

struct PartCase {
    const char *name;
    Bytes nr;
    Bytes fs;
    int32_t ret;
};

TEST(ProductConfig, HeadersAndItemsAreChecked)
{
    Bytes lyingCount = GoodBc();
    Put16(lyingCount, 12, 3);      // three items claimed, two held
    Bytes hugeLength = GoodBc();
    Put16(hugeLength, 20 + 8, 0xFFF0);
    Bytes shortItem = ProductBc({ BcItem(6, 0, 0) });   // ends before its cloud id
    Bytes fsLyingCount = GoodFs();
    Put16(fsLyingCount, 24, 5);
    Bytes fsHugeLength = GoodFs();
    Put16(fsHugeLength, 32 + 4, 0x7FFF);
    const PartCase cases[] = {
        { "good", GoodBc(), GoodFs(), 0 },
        { "bcCnt 0", ProductBc({}), GoodFs(), 0 },
        { "items longer than bcDataLength", ProductBc({ BcItem(20, 1, 1) }, 0, false, 27), GoodFs(), -1 },
        { "bcDataLength larger than the items", ProductBc({ BcItem(20, 1, 1) }, 0, false, 1000), GoodFs(), 0 },
        { "bcCnt beyond the bytes", lyingCount, GoodFs(), -1 },
        { "item length beyond the bytes", hugeLength, GoodFs(), -1 },
        { "item shorter than its head", shortItem, GoodFs(), -1 },
        { "header only", Bytes(19, 0), GoodFs(), -1 },
        { "fs total below fsDataLength", GoodBc(),
            ProductFs({ { FsItem(10, 1) } }, 15), -1 },
        { "fs total above fsDataLength", GoodBc(), ProductFs({ { FsItem(10, 1) } }, 13), -1 },
        { "fs count beyond the bytes", GoodBc(), fsLyingCount, -1 },
        { "fs item length beyond the bytes", GoodBc(), fsHugeLength, -1 },
        { "fs without items", GoodBc(), ProductFs({}), 0 },
    };
    CloudTree tree;   // one root per process: each case rewrites the files
    property_set("const.product.model", "M1");
    for (const PartCase &c : cases) {
        WriteProduct(tree, "M1", "single", true, c.nr, GoodBc(), c.fs);
        ProductEndcConfig config;
        int32_t ret = 0;
        OnModem([&] {
            InitProductEndcConfig(config);
            ret = GetProductConfig(0, config);
        });
        EXPECT_EQ(ret, c.ret) << c.name;
    }
}

TEST(ProductConfig, EveryTruncationOfAGoodFileFails)
{
    CloudTree tree;
    const std::string nrText = Hex(GoodBc());
    const std::string fsText = Hex(GoodFs());
    OnModem([&] {
        for (size_t n = 0; n < nrText.size(); n++) {
            tree.Write("/data/nr", nrText.substr(0, n));
            CloudBcConfigPart part;
            EXPECT_EQ(GetAndCheckEndcProductBc("/data/nr", part), -1) << n;
            EXPECT_FALSE(part.Present()) << n;
            EXPECT_EQ(GetAndCheckNrProductCa("/data/nr", part), -1) << n;
        }
        for (size_t n = 0; n < fsText.size(); n++) {
            tree.Write("/data/fs", fsText.substr(0, n));
            CloudBcConfigPart part;
            EXPECT_EQ(GetAndCheckProductFs("/data/fs", part), -1) << n;
            EXPECT_FALSE(part.Present()) << n;
        }
        tree.Write("/data/nr", nrText);
        tree.Write("/data/fs", fsText);
        CloudBcConfigPart part;
        EXPECT_EQ(GetAndCheckNrProductCa("/data/nr", part), 0);
        EXPECT_EQ(GetAndCheckProductFs("/data/fs", part), 0);
    });
}

TEST(ProductConfig, ItemWalksStopAtTheBytes)
{
    Bytes file = GoodBc();
    std::vector<BcItemRef> items;
    uint32_t total = 0;
    EXPECT_TRUE(WalkBcItems(file.data(), file.size(), 20, 2, 1000, &items, &total));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Index(), 1);
    EXPECT_EQ(items[1].CloudId(), 12);
    EXPECT_EQ(total, 48u);
    for (size_t size = 0; size < file.size(); size++) {
        // an exact copy of the cut, so that a read past it is seen by the address checker
        Bytes cut(file.begin(), file.begin() + static_cast<long>(size));
        EXPECT_FALSE(WalkBcItems(cut.data(), cut.size(), 20, 2, 1000, nullptr, nullptr)) << size;
    }
}

TEST(PlmnFiles, ProductFilesOfThePlmnAndItsCandidates)
{
    CloudTree tree;
    property_set("const.ril.ca_product_name", "P1");
    property_set("const.product.model", "M1");
    Bytes plmnEndc = ProductBc({ BcItem(30, 5, 5) });
    tree.Write(std::string(kCa) + "/M1_460/single/endc", Hex(plmnEndc));        // the MCC candidate, model
    tree.Write(std::string(kCa) + "/P1_46001/single/nr", Hex(ProductBc({ BcItem(20, 1, 1) }, 0, false, 5)));   // fails its check
    CloudPlmn plmn = Word("46001");
    ProductEndcConfig found;
    int32_t ret = 0;
    OnModem([&] {
        InitProductEndcConfig(found);
        ret = GetPlmnProdConfig(UeCapLookup { 0, &plmn }, found, nullptr);
    });
    EXPECT_EQ(ret, 0);
    ASSERT_TRUE(found.endc.Present());
    EXPECT_EQ(*found.endc.data, plmnEndc);
    EXPECT_EQ(found.endc.plmn, plmn);
    EXPECT_FALSE(found.nr.Present());
    EXPECT_FALSE(found.fs.Present());

    ProductEndcConfig merged;
    InitProductEndcConfig(merged);
    merged.nr.data = std::make_shared<std::vector<uint8_t>>(GoodBc());
    merged.nr.hexLen = 2;
    CopyValidProductConfig(merged, found);
    EXPECT_EQ(*merged.nr.data, GoodBc());
    EXPECT_EQ(*merged.endc.data, plmnEndc);
    EXPECT_EQ(merged.endc.plmn, plmn);
}

TEST(PlmnFiles, CloudFilesLieUnderTheMcc)
{
    CloudTree tree;
    const std::string dir = "/pkg/ca_cloud/ca_plmn/460";
    tree.Write(dir + "/46000_endc", "00");
    tree.Write(dir + "/460_nr", "00");
    tree.Write(dir + "/31026_nr", "00");
    CloudControlInfo ctrl = ControlWith(SamePlmns({ { "46000", "46001" } }));
    struct Case {
        CloudPlmn plmn;
        int32_t kind;
        int32_t ret;
        std::string path;
    };
    const Case cases[] = {
        { Word("46001"), 2, 0, dir + "/46000_endc" },   // through the same-PLMN list
        { Word("46001"), 1, 0, dir + "/460_nr" },       // the MCC alone
        { Word("46001"), 3, -1, "" },
        { Word("310260"), 1, -1, "" },                  // the directory is the PLMN's own MCC
        { CloudPlmn { 0x06000E, 0x0F0100 }, 1, -1, "" },
    };
    for (const Case &c : cases) {
        std::string path;
        int32_t ret = 0;
        OnModem([&] { ret = GetValidPlmnPath("/pkg", &c.plmn, path, &ctrl, c.kind); });
        EXPECT_EQ(ret, c.ret) << c.kind;
        EXPECT_EQ(path, c.path) << c.kind;
    }
    std::string path;
    OnModem([&] { EXPECT_EQ(GetValidPlmnPath(nullptr, &cases[0].plmn, path, &ctrl, 2), -1); });
}

} // namespace
