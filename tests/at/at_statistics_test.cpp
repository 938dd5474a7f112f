// The screen-off AT statistics: commands that keep modem 0 busy long after
// the screen went off are reported once, with the ones seen most.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "at_engine_fixture.h"
#include "ril_platform.h"

namespace {

using at_test::AtEngineTest;

constexpr int32_t kValueCsq = 67 * 1 + 83 * 8 + 81 * 15;             // "CSQ"
constexpr int32_t kValueCreg = 67 * 1 + 82 * 8 + 69 * 15 + 71 * 22;  // "CREG"
constexpr int32_t kValueAt = 0;                                       // "AT" has no name

class AtStatisticsTest : public AtEngineTest {
protected:
    void SetUp() override
    {
        AtEngineTest::SetUp();
        property_set("const.vendor.ril.power.zqd.statistics_at_command", "true");
        InitStatisticsAtCmdFeature();
    }
    void TearDown() override
    {
        property_set("const.vendor.ril.power.zqd.statistics_at_command", "false");
        InitStatisticsAtCmdFeature();
        SetScreenStateWithModemId(1, 0);
        SetScreenStateWithModemId(1, 1);
        AtEngineTest::TearDown();
    }

    // The screen of the channel's modem went off `secondsAgo` seconds ago.
    void ScreenOffSince(int32_t secondsAgo, int modem)
    {
        SetScreenStateWithModemId(0, modem);
        Thread(modem, 0).Run([secondsAgo] {
            SetOffScreenFirstTime(static_cast<int32_t>(time(nullptr)) - secondsAgo);
            return 0;
        });
    }
    void SendAll(const std::vector<std::string> &commands, int modem = 0)
    {
        for (const std::string &command : commands) {
            ASSERT_EQ(at_test::Get(SendPlain(command, modem, 0)).ret, 0) << command;
        }
    }
    std::vector<testkit::Report> StatisticsReports() const
    {
        std::vector<testkit::Report> found;
        for (const testkit::Report &report : host_.Reports()) {
            if (report.id == 2017 && !report.Ints().empty() && report.Ints()[0] == 234) {
                found.push_back(report);
            }
        }
        return found;
    }
};

std::vector<std::string> Repeat(const std::string &command, int times)
{
    return std::vector<std::string>(static_cast<size_t>(times), command);
}

TEST_F(AtStatisticsTest, TenCommandsWithinTenMinutesLongAfterScreenOffReportOnce)
{
    Open({ { 0, 0 }, { 1, 0 } });
    Modem(0, 0).SetResponder(at_test::ModemEnd::AnswerOk());
    Modem(1, 0).SetResponder(at_test::ModemEnd::AnswerOk());
    ScreenOffSince(700, 0);

    // Nine commands, the probe's two characters among them, report nothing.
    SendAll(Repeat("AT+CSQ", 4));
    SendAll(Repeat("AT", 3));
    SendAll(Repeat("AT+CREG?", 2));
    EXPECT_TRUE(StatisticsReports().empty());

    // The tenth does: by count, the later command first among equals.
    int32_t now = static_cast<int32_t>(time(nullptr));
    SendAll({ "AT+CREG?" });
    std::vector<testkit::Report> reports = StatisticsReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].bytes.size(), sizeof(ZqdEventRecord));
    EXPECT_EQ(reports[0].modemId, 0);
    std::vector<int32_t> expected(22, 0);
    std::vector<int32_t> head = { 234, 20, kValueCsq, 4, kValueCreg, 3, kValueAt, 3 };
    std::copy(head.begin(), head.end(), expected.begin());
    EXPECT_EQ(reports[0].Ints(), expected);
    EXPECT_TRUE(host_.Log().HasLog("Trigger ZQD exception reporting"));

    // Then two quiet hours.
    int32_t quietUntil = Thread(0, 0).Run([] { return GetOffScreenFirstTime(); });
    EXPECT_GE(quietUntil, now + 7200);
    SendAll(Repeat("AT+CSQ", 12));
    EXPECT_EQ(StatisticsReports().size(), 1u);

    // Within ten minutes of the screen going off nothing is counted.
    ScreenOffSince(500, 0);
    SendAll(Repeat("AT+CSQ", 12));
    EXPECT_EQ(StatisticsReports().size(), 1u);

    // Only modem 0 is watched.
    ScreenOffSince(700, 1);
    SendAll(Repeat("AT+CSQ", 12), 1);
    EXPECT_EQ(StatisticsReports().size(), 1u);
}

// The host may reach the engine again from its report callback: the record
// goes out once, on the sender's thread, with neither the statistics mutex
// nor the channel's command mutex held.
TEST_F(AtStatisticsTest, RecordIsReportedOnceWithTheEngineLocksReleased)
{
    struct Seen {
        int records = 0;
        bool statisticsLocked = false;
        bool commandLocked = false;
        std::vector<int32_t> words;
    };
    auto seen = std::make_shared<Seen>(); // only touched on the command thread until the sends are done
    host_.SetObserver([seen](const testkit::Completion *, const testkit::Report *report) {
        if (report == nullptr || report->id != 2017 || report->Ints().empty() || report->Ints()[0] != 234) {
            return;
        }
        seen->records++;
        seen->words = report->Ints();
        seen->statisticsLocked = IsAtStatisticsLockedForTest() != 0;
        AtContext *ac = GetAtContext();
        seen->commandLocked = ac == nullptr || pthread_mutex_trylock(&ac->commandMutex) != 0;
        if (!seen->commandLocked) {
            pthread_mutex_unlock(&ac->commandMutex);
        }
    });
    Open({ { 0, 0 } });
    Modem(0, 0).SetResponder(at_test::ModemEnd::AnswerOk());
    ScreenOffSince(700, 0);
    SendAll(Repeat("AT+CREG?", 3));
    SendAll(Repeat("AT+CSQ", 7));
    int32_t records = Thread(0, 0).Run([seen] { return seen->records; });
    EXPECT_EQ(records, 1);
    std::vector<int32_t> expected(22, 0);
    std::vector<int32_t> head = { 234, 20, kValueCsq, 7, kValueCreg, 3 };
    std::copy(head.begin(), head.end(), expected.begin());
    Thread(0, 0).Run([seen, expected] {
        EXPECT_EQ(seen->words, expected);
        EXPECT_FALSE(seen->statisticsLocked);
        EXPECT_FALSE(seen->commandLocked);
        return 0;
    });
    EXPECT_EQ(StatisticsReports().size(), 1u);
}

TEST_F(AtStatisticsTest, NothingIsCountedWhileTheScreenIsOnOrWithoutTheFeature)
{
    Open({ { 0, 0 } });
    Modem(0, 0).SetResponder(at_test::ModemEnd::AnswerOk());
    ScreenOffSince(700, 0);
    SetScreenStateWithModemId(1, 0);
    SendAll(Repeat("AT+CSQ", 12));
    EXPECT_TRUE(StatisticsReports().empty());

    SetScreenStateWithModemId(0, 0);
    property_set("const.vendor.ril.power.zqd.statistics_at_command", "TRUE");
    InitStatisticsAtCmdFeature();
    SendAll(Repeat("AT+CSQ", 12));
    EXPECT_TRUE(StatisticsReports().empty());
}

TEST_F(AtStatisticsTest, CommandLongerThanTheLimitIsNotCounted)
{
    Open({ { 0, 0 } });
    Modem(0, 0).SetResponder(at_test::ModemEnd::AnswerOk());
    ScreenOffSince(700, 0);
    std::string longest = "AT^X=" + std::string(194, '1'); // 199 characters
    std::string tooLong = longest + "1";
    SendAll(Repeat(tooLong, 12));
    EXPECT_TRUE(StatisticsReports().empty());
    SendAll(Repeat(longest, 10));
    EXPECT_EQ(StatisticsReports().size(), 1u);

    // The statistics log shows a masked command without its parameters.
    ScreenOffSince(700, 0);
    SendAll(Repeat("AT+CPIN=\"1234\"", 10));
    EXPECT_EQ(StatisticsReports().size(), 2u);
    EXPECT_TRUE(host_.Log().HasLog("command = AT+CPIN=, atCommandNew = ***"));
    EXPECT_FALSE(host_.Log().HasLog("1234"));
}

} // namespace
