// The text data pushes end to end: modem lines on channel 0, package trees
// under the test root, and the commands channel 1 receives, in order.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cloud_services.h"
#include "cloud_tree.h"
#include "modem_control.h"
#include "modem_threads.h"
#include "testkit_gtest.h"

namespace {

using cloud_test::CloudTree;
using testkit::FakeHost;
using testkit::ScriptedModem;

constexpr const char *kPackage = "/vendor/etc/cellular_cloud";

class PushBench {
public:
    PushBench() : tree(modem.Root())
    {
        tree.Package("/vendor/etc", "version=1.00.00.001\r\ntype=a\r\nsubtype=b\r\n");
    }
    void Start()
    {
        ASSERT_NE(host.Start(), nullptr);
        ASSERT_TRUE(testkit::WaitInitialised(host, modem));
        from = modem.CommandCount();
    }
    void Data(const std::string &kind, const std::string &key, int n, const std::string &text)
    {
        tree.Write(std::string(kPackage) + "/" + kind + "/" + key + "/" + key + "_" + std::to_string(n), text);
    }
    // The next count commands on channel 1 that begin with prefix.
    std::vector<std::string> Next(const std::string &prefix, size_t count)
    {
        std::vector<std::string> out;
        for (size_t n = 0; n < count; n++) {
            auto command = modem.WaitCommand(prefix, 0, 1, from);
            if (!command) {
                ADD_FAILURE() << "no " << prefix;
                break;
            }
            from = command->index + 1;
            out.push_back(command->text);
        }
        return out;
    }
    // A marker command that channel 1 sends after everything posted before it.
    void ExpectNothingMoreBefore(const std::string &prefix)
    {
        testkit::OnModemThread(0, [] { PostCloudAtCommand("AT+MARK"); });
        auto mark = modem.WaitCommand("AT+MARK", 0, 1, from);
        ASSERT_TRUE(mark);
        for (const auto &command : modem.Commands()) {
            if (command.index >= from && command.index < mark->index) {
                EXPECT_NE(command.text.rfind(prefix, 0), 0u) << "unexpected " << command.text;
            }
        }
        from = mark->index + 1;
    }

    ScriptedModem modem;
    FakeHost host;
    CloudTree tree;
    size_t from = 0;
};

TEST(MccPush, AnMccWithoutFilesSendsThePlaceholder)
{
    PushBench bench;
    bench.Start();
    bench.modem.Inject(0, 0, "^MCC: 1,460");
    EXPECT_EQ(bench.Next("AT^MCCFREQ", 1),
        (std::vector<std::string>{"AT^MCCFREQ=255,\"00.00.001\",0,6,\"64F000\""}));
    bench.ExpectNothingMoreBefore("AT^MCCFREQ");
}

TEST(MccPush, AGroupNumbersItsFilesAndPlaceholdersInOrder)
{
    PushBench bench;
    bench.Data("mcc", "310", 0, "A1");
    bench.Data("mcc", "310", 1, "A2");
    bench.Data("mcc", "312", 0, "ends in a line feed\n");
    bench.Start();
    bench.modem.Inject(0, 0, "^MCC: 7,310,31x,4600");
    EXPECT_EQ(bench.Next("AT^MCCFREQ", 6), (std::vector<std::string>{
        "AT^MCCFREQ=1,\"00.00.001\",0,2,\"A1\"",
        "AT^MCCFREQ=2,\"00.00.001\",0,2,\"A2\"",
        "AT^MCCFREQ=3,\"00.00.001\",0,6,\"13F100\"",
        "AT^MCCFREQ=4,\"00.00.001\",0,6,\"13F200\"",  // the file ending in a line feed
        "AT^MCCFREQ=5,\"00.00.001\",0,6,\"13F300\"",
        "AT^MCCFREQ=255,\"00.00.001\",0,6,\"13F600\"",
    }));
    bench.ExpectNothingMoreBefore("AT^MCCFREQ");
}

TEST(MccPush, LongTextsAreCutIntoThreePieces)
{
    PushBench bench;
    bench.Data("mcc", "460", 0, std::string(500, 'a') + std::string(500, 'b') + std::string(200, 'c'));
    bench.Data("mcc", "460", 1, std::string(1500, 'd') + std::string(200, 'e'));
    bench.Start();
    bench.modem.Inject(0, 0, "^MCC: 1,460");
    EXPECT_EQ(bench.Next("AT^MCCFREQ", 2), (std::vector<std::string>{
        "AT^MCCFREQ=1,\"00.00.001\",0,1200,\"" + std::string(500, 'a') + "\",\"" + std::string(500, 'b') + "\",\"" +
            std::string(200, 'c') + "\"",
        "AT^MCCFREQ=255,\"00.00.001\",0,1700,\"" + std::string(500, 'd') + "\",\"" + std::string(500, 'd') +
            "\",\"" + std::string(500, 'd') + "\"",
    }));
}

ImsiHplmnLineInfo Card(const char *hplmn, std::vector<const char *> plmns, const char *listText,
    const char *version = "00.00.001")
{
    ImsiHplmnLineInfo info;
    memset(&info, 0, sizeof(info));
    info.hplmn = const_cast<char *>(hplmn);
    info.cloudVersion = const_cast<char *>(version);
    info.plmnCount = static_cast<int>(plmns.size());
    for (size_t n = 0; n < plmns.size(); n++) {
        info.plmnList[n] = const_cast<char *>(plmns[n]);
    }
    strncpy(info.plmnListText, listText, sizeof(info.plmnListText) - 1);
    return info;
}

TEST(PlmnPush, TheFirstPlmnWithFilesIsPushedAndEachPushCountsItself)
{
    PushBench bench;
    bench.Data("dplmn", "46009", 0, std::string(1200, 'x'));
    bench.Data("dplmn", "46009", 1, "quote\"inside");
    bench.Start();
    ImsiHplmnLineInfo info = Card("46001", {"46009"}, "46009,46001");
    int dplmnFound = 0;
    int borderFound = 0;
    testkit::OnModemThread(0, [&] {
        ProccessDplmn(&dplmnFound, &info);
        ProcessBorder(&borderFound, &info);
    });
    EXPECT_EQ(dplmnFound, 1);
    EXPECT_EQ(borderFound, 0);
    EXPECT_EQ(info.dplmnSeq, 1);
    EXPECT_EQ(info.borderSeq, 0);
    EXPECT_EQ(bench.Next("AT^DPLMNLIST", 2), (std::vector<std::string>{
        "AT^DPLMNLIST=1,\"00.00.001\",2,\"46009,46001\",3,\"" + std::string(500, 'x') + "\",\"" +
            std::string(500, 'x') + "\",\"" + std::string(200, 'x') + "\"",
        "AT^DPLMNLIST=255,\"00.00.001\",2,\"46009,46001\",1,\"0\"",  // the file with a quote
    }));
    EXPECT_EQ(bench.Next("AT^BORDERINFO", 1), (std::vector<std::string>{
        "AT^BORDERINFO=0,255,\"00.00.001\",2,\"46009,46001\",1,\"0\"",
    }));
    bench.ExpectNothingMoreBefore("AT^");
}

TEST(PlmnPush, PieceCountIsNotCappedAndAMissingVersionSendsTheUnreadOne)
{
    PushBench bench;
    bench.Data("border", "46001", 0, std::string(1700, 'b'));
    bench.Start();
    ImsiHplmnLineInfo info = Card("46001", {}, "46001", nullptr);
    int found = 0;
    testkit::OnModemThread(0, [&] { ProcessBorder(&found, &info); });
    EXPECT_EQ(found, 1);
    EXPECT_EQ(bench.Next("AT^BORDERINFO", 1), (std::vector<std::string>{
        "AT^BORDERINFO=0,255,\"00.00.000\",1,\"46001\",4,\"" + std::string(500, 'b') + "\",\"" +
            std::string(500, 'b') + "\",\"" + std::string(500, 'b') + "\"",
    }));
}

TEST(BlackCellPush, StoredWhileTheRadioIsOffAndPushedAtSimReady)
{
    PushBench bench;
    bench.Data("blackcell", "310", 0, "B0");
    bench.Data("blackcell_lte", "310", 0, "L0");
    bench.Data("blackcell", "311", 0, "C0");
    bench.Data("blackcell", "460", 0, "D0");
    bench.Data("blackcell", "460", 1, std::string(1501, 'z')); // too long: skipped
    bench.Start();
    // 311 is of 310's group: stored once. The radio is off: nothing is sent.
    bench.modem.Inject(0, 0, "^REPORTBLOCKCELLMCC: 1,310,311,460");
    ASSERT_TRUE(bench.host.Log().WaitLog("[UnsolicitedReportBlackCellMcc]"));
    bench.ExpectNothingMoreBefore("AT^BLOCKCELLLIST");
    testkit::OnModemThread(0, [] { SetRadioState(VRIL_RADIO_STATE_SIM_READY); });
    EXPECT_EQ(bench.Next("AT^BLOCKCELLLIST", 4), (std::vector<std::string>{
        "AT^BLOCKCELLLIST=1,\"00.00.001\",0,0,2,\"B0\"",
        "AT^BLOCKCELLLIST=2,\"00.00.001\",0,2,2,\"L0\"",
        "AT^BLOCKCELLLIST=1,\"00.00.001\",0,0,2,\"C0\"",
        "AT^BLOCKCELLLIST=255,\"00.00.001\",0,0,2,\"D0\"",  // the end marker on the last one sent
    }));
    // The store was cleared: a later push has nothing.
    testkit::OnModemThread(0, [] { SendBlackCellAccordingToStoredMcc(); });
    bench.ExpectNothingMoreBefore("AT^BLOCKCELLLIST");
}

TEST(CloudVersion, ReloadsWhilePushesFormatCommands)
{
    PushBench bench;
    bench.Start();
    std::thread reloader([] {
        SetOstrelModemId(0);
        for (int n = 0; n < 50; n++) {
            UpdateCurrentCloudVersion();
        }
    });
    for (int n = 0; n < 20; n++) {
        bench.modem.Inject(0, 0, "^MCC: 1,460");
    }
    reloader.join();
    auto commands = bench.Next("AT^MCCFREQ=255,\"00.00.001\",0,6,\"64F000\"", 20);
    EXPECT_EQ(commands.size(), 20u);
}

} // namespace
