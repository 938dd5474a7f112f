// The directory policy, lookups in it, the newest copy of a package, and the
// version and region texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cloud_services.h"
#include "cloud_tree.h"
#include "cust_cfg.h"
#include "platform_parameter.h"

namespace {

using cloud_test::CloudTree;

std::vector<std::string> Dirs(int type = 0)
{
    std::vector<std::string> out;
    CfgDirList *list = get_cfg_dir_list_type(type);
    EXPECT_NE(list, nullptr);
    if (list == nullptr) {
        return out;
    }
    int n = 0;
    for (; n < MAX_CFG_POLICY_DIRS_CNT && list->paths[n] != nullptr; n++) {
        out.emplace_back(list->paths[n]);
    }
    for (; n < MAX_CFG_POLICY_DIRS_CNT; n++) {
        EXPECT_EQ(list->paths[n], nullptr) << "slot " << n << " after the first empty one";
    }
    free_cfg_dir_list(list);
    return out;
}

std::string Numbered(int count)
{
    std::string text;
    for (int n = 0; n < count; n++) {
        text += (n == 0 ? "/d" : ":/d") + std::to_string(n);
    }
    return text;
}

std::vector<std::string> NumberedDirs(int count)
{
    std::vector<std::string> out;
    for (int n = 0; n < count; n++) {
        out.push_back("/d" + std::to_string(n));
    }
    return out;
}

const std::vector<std::string> kDefaultDirs = {"/system/ulvo", "/system/global", "/vendor/etc", "/chip_prod/etc",
    "/product/etc", "/zv_odm", "/zv_oem", "/data/cust", "/cust_spec", "/data/cota"};

struct PolicyCase {
    const char *name;
    int sourceType;           // data-source type
    std::string systemLive;   // "/data/cota/cota_cfg/cust_policy_dirs.cfg", "" none
    std::string vendorLive;   // "/data/vendor/cota/cota_cfg/cust_policy_dirs.cfg"
    const char *env;          // CUST_POLICY_DIRS, NULL unset
    std::string recovery;     // "/tmp/cust_policy_dirs"
    int type;
    std::vector<std::string> dirs;
};

TEST(CustPolicy, SourcesAndShapes)
{
    const std::vector<PolicyCase> cases = {
        {"system live file", 0, "/s1:/s2", "/v1", "/e", "/r", 0, {"/s1", "/s2"}},
        {"vendor live file by type", 1, "/s1", "/v1:/v2", "/e", "/r", 0, {"/v1", "/v2"}},
        {"type 0 passes over the vendor file", 0, "", "/v1", "/e1:/e2", "/r", 0, {"/e1", "/e2"}},
        {"environment before recovery", 0, "", "", "/e", "/r", 0, {"/e"}},
        {"empty environment", 0, "", "", "", "/r1:/r2", 0, {"/r1", "/r2"}},
        {"recovery file", 0, "", "", nullptr, "/r", 0, {"/r"}},
        {"default", 0, "", "", nullptr, "", 0, kDefaultDirs},
        {"live file of 4095 bytes", 0, "/" + std::string(4094, 'a'), "", "/e", "", 0, {"/" + std::string(4094, 'a')}},
        {"live file of 4096 bytes", 0, "/" + std::string(4095, 'a'), "", "/e", "", 0, {"/e"}},
        {"recovery of 511 bytes", 0, "", "", nullptr, "/" + std::string(510, 'r'), 0, {"/" + std::string(510, 'r')}},
        {"recovery of 512 bytes", 0, "", "", nullptr, "/" + std::string(511, 'r'), 0, kDefaultDirs},
        {"trailing ':' in the environment", 0, "", "", "/a:/b:", "", 0, {"/a", "/b"}},
        {"trailing ':' in the live file stays", 0, "/a:/b:", "", nullptr, "", 0, {"/a", "/b", ""}},
        {"trailing ':' in the recovery file", 0, "", "", nullptr, "/a:/b:", 0, {"/a", "/b"}},
        {"live file newline stays", 0, "/a:/b\n", "", nullptr, "", 0, {"/a", "/b\n"}},
        {"empty middle", 0, "", "", "/a::/b", "", 0, {"/a", "", "/b"}},
        {"33 directories", 0, "", "", nullptr, Numbered(33), 0, NumberedDirs(32)},
        {"32 directories", 0, "", "", nullptr, Numbered(32), 0, NumberedDirs(32)},
        {"type 1 cuts", 0, "", "", "/vendor/etc:/etc:/a/etc/b/etc:/a/etcx", "", 1,
            {"/vendor", "/etc", "/a/etc/b/etc", "/a/etcx"}},
        {"type 0 keeps", 0, "", "", "/vendor/etc:/etc", "", 0, {"/vendor/etc", "/etc"}},
    };
    CloudTree tree;
    for (const auto &c : cases) {
        std::filesystem::remove_all(tree.Root());
        std::filesystem::create_directories(tree.Root());
        if (!c.systemLive.empty()) {
            tree.Write(COTA_LIVE_UPDATE_CUST_DIRS_PATH, c.systemLive);
        }
        if (!c.vendorLive.empty()) {
            tree.Write(COTA_LIVE_UPDATE_VENDOR_CUST_DIRS_PATH, c.vendorLive);
        }
        if (!c.recovery.empty()) {
            tree.Write(RECOVERY_CUST_DIRS_PATH, c.recovery);
        }
        if (c.env != nullptr) {
            setenv("CUST_POLICY_DIRS", c.env, 1);
        } else {
            unsetenv("CUST_POLICY_DIRS");
        }
        ZvCustSetDataSourceType(c.sourceType);
        EXPECT_EQ(Dirs(c.type), c.dirs) << c.name;
    }
}

TEST(CustPolicy, AShortReadOfAPolicyFileLeavesTheBufferEmpty)
{
    CloudTree tree;
    // A directory opens and seeks but reads nothing.
    tree.MakeDir("/policy");
    char buf[64] = {'x'};
    EXPECT_EQ(GetCustDirFromLocal("/policy", buf, sizeof(buf)), -1);
    tree.Write("/policy.cfg", "/a:/b");
    EXPECT_EQ(GetCustDirFromLocal("/policy.cfg", buf, sizeof(buf)), 0);
    EXPECT_STREQ(buf, "/a:/b");
}

TEST(CustLookup, HighestPriorityFirstForOneAndLowestFirstForAll)
{
    CloudTree tree; // default policy
    tree.Write("/vendor/etc/xml/ons.xml", "v");
    tree.Write("/data/cota/xml/ons.xml", "d");
    char buf[MAX_PATH_LEN];
    EXPECT_STREQ(get_one_cfg_file("xml/ons.xml", 0, buf), "/data/cota/xml/ons.xml");
    CfgFileList *files = get_cfg_files("xml/ons.xml", 0);
    ASSERT_NE(files, nullptr);
    EXPECT_STREQ(files->paths[0], "/vendor/etc/xml/ons.xml");
    EXPECT_STREQ(files->paths[1], "/data/cota/xml/ons.xml");
    EXPECT_EQ(files->paths[2], nullptr);
    FreeCfgFileList(files);
    // Type 1 looks in "/vendor" and "/data/cota" alike.
    tree.Write("/vendor/etc/xml/x.xml", "v");
    EXPECT_STREQ(get_one_cfg_file("etc/xml/x.xml", 1, buf), "/vendor/etc/xml/x.xml");
    EXPECT_EQ(get_one_cfg_file("xml/none.xml", 0, buf), nullptr);
    EXPECT_STREQ(buf, "");
}

TEST(CustLookup, PathsLongerThanTheBufferAreNeverFound)
{
    CloudTree tree;
    setenv("CUST_POLICY_DIRS", "/v", 1);
    std::string rel126(124, 'f'); // "/v/" + 124 = 127 characters
    std::string rel127(125, 'f');
    tree.Write("/v/" + rel126, "x");
    tree.Write("/v/" + rel127, "x");
    char buf[MAX_PATH_LEN];
    EXPECT_STREQ(get_one_cfg_file(rel126.c_str(), 0, buf), ("/v/" + rel126).c_str());
    EXPECT_EQ(get_one_cfg_file(rel127.c_str(), 0, buf), nullptr);
    EXPECT_STREQ(buf, "");
    CfgFileList *files = get_cfg_files(rel127.c_str(), 0);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->paths[0], nullptr);
    FreeCfgFileList(files);
    // GetOneCfgFile is bounded by its len.
    tree.Write("/v/abc", "x");
    char small[8];
    EXPECT_STREQ(GetOneCfgFile("abc", 0, small, 7), "/v/abc");
    EXPECT_EQ(GetOneCfgFile("abc", 0, small, 6), nullptr);
    EXPECT_EQ(GetOneCfgFile("abc", 0, small, 0), nullptr);
    EXPECT_EQ(GetOneCfgFile("abc", 0, nullptr, 7), nullptr);
}

TEST(CustLookup, DirectoriesAfterALiveUpdateAreOwnCopiesOfTheCotaPrefixes)
{
    CloudTree tree;
    setenv("CUST_POLICY_DIRS",
        "/system/etc:/cust/cotalite/x:/cust/cota/special_cust:/cust/cota/cust/y:/zv_product/special_cust:"
        "/odm/special_cust/z:/odm/cust:/odm/custom:/cust/cota",
        1);
    CfgDirList *list = GetCfgDirListAfterCotaLiveUpdate();
    ASSERT_NE(list, nullptr);
    std::vector<std::string> got;
    for (const char *path : list->paths) {
        if (path != nullptr) {
            got.emplace_back(path);
        }
    }
    EXPECT_EQ(list->realPolicyValue, nullptr);
    // "/odm/custom" begins with "/odm/cust" and counts.
    EXPECT_EQ(got, (std::vector<std::string>{"/cust/cotalite/x", "/cust/cota/special_cust", "/cust/cota/cust/y",
                       "/zv_product/special_cust", "/odm/special_cust/z", "/odm/cust", "/odm/custom"}));
    FreeCfgDirListAfterCotaLiveUpdate(list);
    FreeCfgDirListAfterCotaLiveUpdate(nullptr);
}

struct NewestCase {
    const char *name;
    bool vendor;              // vendor_get_download_cfg_file
    std::vector<std::pair<std::string, std::string>> copies; // directory, version.txt text ("-": no version.txt)
    std::string path;         // expected, "" none
    std::string version;
};

TEST(CustNewestCopy, VersionsDecide)
{
    const std::vector<NewestCase> cases = {
        {"download copy wins a tie", false, {{"/data/cota/para", "version=1.0\n"}, {"/vendor/etc", "version=1.0\n"}},
            "/data/cota/para/pkg/f", "1.0"},
        {"higher policy copy wins", false, {{"/data/cota/para", "version=1.0\n"}, {"/vendor/etc", "version=1.1\n"}},
            "/vendor/etc/pkg/f", "1.1"},
        {"lower priority wins a policy tie", false, {{"/vendor/etc", "version=2\n"}, {"/product/etc", "version=2\n"}},
            "/vendor/etc/pkg/f", "2"},
        {"blanks around '='", false, {{"/vendor/etc", "# c\nname=x\n version = 1.0 \n"}}, "/vendor/etc/pkg/f",
            "1.0"},
        {"no version against 0", false, {{"/vendor/etc", "-"}, {"/product/etc", "version=0\n"}},
            "/vendor/etc/pkg/f", ""},
        {"no version against 1", false, {{"/vendor/etc", "-"}, {"/product/etc", "version=1\n"}},
            "/product/etc/pkg/f", "1"},
        {"vendor skips /data/cota", true, {{"/data/cota/para", "version=9\n"}, {"/data/cota", "version=9\n"},
            {"/vendor/etc", "version=1\n"}}, "/vendor/etc/pkg/f", "1"},
        {"vendor reads /data/vendor", true, {{"/data/vendor/cota/para", "version=1\n"}, {"/vendor/etc", "version=1\n"}},
            "/data/vendor/cota/para/pkg/f", "1"},
        {"nothing", false, {}, "", ""},
    };
    CloudTree tree;
    for (const auto &c : cases) {
        std::filesystem::remove_all(tree.Root());
        std::filesystem::create_directories(tree.Root());
        for (const auto &[dir, version] : c.copies) {
            tree.Write(dir + "/pkg/f", "data");
            if (version != "-") {
                tree.Write(dir + "/pkg/version.txt", version);
            }
        }
        cota_file_info *info = c.vendor ? vendor_get_download_cfg_file("pkg", "pkg/f") :
            get_download_cfg_file("pkg", "pkg/f");
        ASSERT_NE(info, nullptr) << c.name;
        EXPECT_EQ(info->found, c.path.empty() ? 0 : 1) << c.name;
        EXPECT_EQ(info->path, c.path) << c.name;
        EXPECT_EQ(info->version, c.version) << c.name;
        free(info);
    }
    EXPECT_EQ(get_download_cfg_file(nullptr, "x"), nullptr);
    EXPECT_EQ(vendor_get_download_cfg_file("x", nullptr), nullptr);
}

TEST(CustNewestCopy, ACandidatePathThatDoesNotFitIsNotFound)
{
    CloudTree tree;
    std::string dir = "/" + std::string(40, 'd'); // 41 characters
    setenv("CUST_POLICY_DIRS", dir.c_str(), 1);
    std::string rel99 = std::string(57, 'r');  // dir + '/' + 57 = 99 characters
    std::string rel100 = std::string(58, 'r');
    tree.Write(dir + "/" + rel99, "x");
    // The 99-character cut of the longer path exists: it must not be taken for it.
    cota_file_info info;
    GetFileInfo(dir.c_str(), "v", rel100.c_str(), &info);
    EXPECT_EQ(info.found, 0);
    EXPECT_STREQ(info.path, "");
    GetFileInfo(dir.c_str(), "v", rel99.c_str(), &info);
    EXPECT_EQ(info.found, 1);
    EXPECT_EQ(info.path, dir + "/" + rel99);
}

TEST(CustNewestCopy, AVersionFileOutsideTheRootIsNotRead)
{
    CloudTree tree;
    setenv("CUST_POLICY_DIRS", "/vendor/etc", 1);
    tree.Write("/vendor/etc/pkg/f", "x");
    tree.MakeDir("/vendor/etc/pkg");
    std::string outside = tree.Root() + "-outside.txt";
    std::ofstream(outside) << "version=7\n";
    std::filesystem::create_symlink(outside, tree.Real("/vendor/etc/pkg/version.txt"));
    cota_file_info *info = get_download_cfg_file("pkg", "pkg/f");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->found, 1);
    EXPECT_STREQ(info->version, "");
    free(info);
    std::filesystem::remove(outside);
}

TEST(CustVersion, DigitVersions)
{
    struct DigitCase { const char *text; int64_t value; };
    static const DigitCase kCases[] = {
        {"10.0.3", 10000003}, {"2", 2}, {"1..2", 1002}, {"", 0}, {"1.2.3.4.5.6.7", 0}, {"1.2.3.4.5.6", 1002003004005006},
        {".1.", 1}, {"x", 0}, {"-3", -3}, {"1.00.00.001", 1000000001}, {"1.0", 1000}, {"0", 0},
        {"1.2.3.4.5.6.7.8.9.10.11.12.13.14.15", 0}, // longer than 32 characters
    };
    for (const auto &c : kCases) {
        EXPECT_EQ(GetDigitVersion(c.text), c.value) << c.text;
    }
}

TEST(CustVersion, RegionCodes)
{
    struct RegionCase { const char *optb; const char *vendor; const char *country; const char *region; };
    static const RegionCase kCases[] = {
        {"156", "orange", "btob", "cn"}, {"376", "", "x", "il"}, {"", "orange", "all", "eu"},
        {"", "altice", "all", "eu"}, {"", "tef", "normal", "eu"}, {"", "orange", "btob", "fr"},
        {"", "tef", "all", "all"}, {"", "Orange", "btob", "btob"}, {"", "", "", ""},
    };
    for (const auto &c : kCases) {
        SetParameter("ro.config.ril.zv_optb", c.optb);
        SetParameter("ro.zv.vendor", c.vendor);
        SetParameter("ro.zv.country", c.country);
        char *region = get_version_region();
        ASSERT_NE(region, nullptr);
        EXPECT_STREQ(region, c.region) << c.optb << "/" << c.vendor << "/" << c.country;
        free(region);
    }
}

TEST(CustVersion, DataSourceTypeAndInstallPaths)
{
    EXPECT_EQ(ZvCustGetDataSourceType(), 0);
    ZvCustSetDataSourceType(1);
    EXPECT_EQ(ZvCustGetDataSourceType(), 1);
    EXPECT_EQ(GetParaInstallPathSystem(), PARA_SYSTEM_INSTALL_PATH);
    EXPECT_STREQ(GetParaInstallPathVendor(), "/data/vendor/cota/para");
    EXPECT_EQ(get_environment("X"), nullptr);
}

} // namespace
