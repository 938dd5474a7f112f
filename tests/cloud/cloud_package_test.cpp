// The cloud package: each modem's version, the counts and reads of its data
// files, and the keys that may name them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "cloud_services.h"
#include "cloud_tree.h"
#include "ril_core.h"

namespace {

using cloud_test::CloudTree;

constexpr const char *kPackage = "/vendor/etc/cellular_cloud";

struct VersionCase {
    const char *name;
    std::string file;
    const char *version; // GetCloudVersionInfo, NULL for none
    const char *text;    // what the pushes send
};

TEST(CloudVersion, VersionFiles)
{
    const VersionCase cases[] = {
        {"CR LF", "version=1.00.00.001\r\ntype=a\r\nsubtype=b\r\n", "00.00.001", "00.00.001"},
        {"LF", "version=1.00.00.001\ntype=a\nsubtype=b\n", "00.00.001", "00.00.001"},
        {"short version replaces the whole field", "version=1.2\n", "2", "2"},
        {"empty first line", "\nversion=1.00.00.001\n", "00.00.000", "00.00.000"},
        {"no '.'", "version=100\n", nullptr, "00.00.000"},
        {"a quote", "version=1.0\"0\n", "00.00.000", "00.00.000"},
        {"too long", "version=1.00.00.0001\n", "00.00.000", "00.00.000"},
        {"no '='", "1.00.00.001\n", "00.00.000", "00.00.000"},
    };
    CloudTree tree;
    SetOstrelModemId(0);
    for (const auto &c : cases) {
        tree.Package("/vendor/etc", c.file);
        UpdateCurrentCloudVersion();
        const char *version = GetCloudVersionInfo();
        if (c.version == nullptr) {
            EXPECT_EQ(version, nullptr) << c.name;
        } else {
            EXPECT_STREQ(version, c.version) << c.name;
        }
        EXPECT_EQ(GetCloudVersionText(), c.text) << c.name;
    }
}

TEST(CloudVersion, AnUnreadVersionIsReadAtTheNextUse)
{
    CloudTree tree;
    SetOstrelModemId(1);
    EXPECT_STREQ(GetCloudVersionInfo(), "00.00.000"); // no package
    tree.Package("/vendor/etc", "version=2.01.02.003\n");
    EXPECT_STREQ(GetCloudVersionInfo(), "01.02.003");
    tree.Package("/vendor/etc", "version=3.01.02.003\n");
    EXPECT_STREQ(GetCloudVersionInfo(), "01.02.003"); // kept until a reload
    SetOstrelModemId(2);
    EXPECT_STREQ(GetCloudVersionInfo(), "01.02.003");
}

TEST(CloudData, CountsAndReads)
{
    CloudTree tree;
    SetOstrelModemId(0);
    EXPECT_EQ(GetDataCount("460", "mcc"), 0); // no package
    EXPECT_EQ(GetFileContent("460", "mcc", 0), nullptr);
    tree.Package("/vendor/etc");
    tree.Write(std::string(kPackage) + "/mcc/460/460_0", "abc");
    tree.Write(std::string(kPackage) + "/mcc/460/460_1", "def");
    tree.MakeDir(std::string(kPackage) + "/mcc/460/sub");
    EXPECT_EQ(GetDataCount("460", "mcc"), 2);
    EXPECT_EQ(GetDataCount("461", "mcc"), 0);
    MallocPtr<char> text(GetFileContent("460", "mcc", 1));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text.get(), "def");
    EXPECT_EQ(GetFileContent("460", "mcc", 2), nullptr);
}

TEST(CloudData, KeysThatAreNoShortDigitRunNameNoFile)
{
    CloudTree tree;
    SetOstrelModemId(0);
    tree.Package("/vendor/etc");
    // Files a bad key would reach.
    tree.Write(std::string(kPackage) + "/../../../etc/x_0", "secret");
    tree.Write(std::string(kPackage) + "/mcc/31a/31a_0", "x");
    tree.Write(std::string(kPackage) + "/mcc/4600001/4600001_0", "x");
    tree.Write(std::string(kPackage) + "/mcc/_0", "x");
    static const char *const kKeys[] = {"../..", "31a", "", "4600001", "46", nullptr};
    for (const char *key : kKeys) {
        EXPECT_EQ(GetDataCount(key, "mcc"), 0) << (key ? key : "NULL");
        EXPECT_EQ(GetFileContent(key, "mcc", 0), nullptr) << (key ? key : "NULL");
    }
    tree.Write(std::string(kPackage) + "/dplmn/460001/460001_0", "ok");
    EXPECT_EQ(GetDataCount("460001", "dplmn"), 1);
}

TEST(CloudData, FileSizes)
{
    CloudTree tree;
    SetOstrelModemId(0);
    tree.Write("/big/ok", std::string(5242879, 'a'));
    tree.Write("/big/over", std::string(5242880, 'a'));
    tree.Write("/big/empty", "");
    MallocPtr<char> ok(GetCloudData("/big/ok"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(strlen(ok.get()), 5242879u);
    EXPECT_EQ(GetCloudData("/big/over"), nullptr);
    EXPECT_EQ(GetCloudData("/big/empty"), nullptr);
    EXPECT_EQ(GetCloudData("/big/none"), nullptr);
    EXPECT_EQ(GetCloudData(nullptr), nullptr);
    // A link out of the root is no data.
    std::string outside = tree.Root() + "-out";
    std::ofstream(outside) << "x";
    std::filesystem::create_symlink(outside, tree.Real("/big/link"));
    EXPECT_EQ(GetCloudData("/big/link"), nullptr);
    std::filesystem::remove(outside);
}

TEST(CloudData, NearbyMccGroups)
{
    struct GroupCase { const char *mcc; std::vector<std::string> group; };
    const GroupCase cases[] = {
        {"311", {"310", "311", "312", "313", "316"}}, {"659", {"634", "659"}}, {"235", {"234", "235"}},
        {"460", {"460"}}, {"441", {"440", "441"}},
    };
    for (const auto &c : cases) {
        const char *mccs[5] = {nullptr};
        int32_t n = GetMccCount(c.mcc, mccs);
        ASSERT_EQ(n, static_cast<int32_t>(c.group.size())) << c.mcc;
        for (int32_t k = 0; k < n; k++) {
            EXPECT_EQ(mccs[k], c.group[k]) << c.mcc;
        }
    }
}

} // namespace
