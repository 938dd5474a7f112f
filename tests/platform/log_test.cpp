/*
 * Checks ADP_LogPrint against the records a LogCapture collects: which levels are written, how
 * module tag and message are joined into one text, and what is returned and logged when formatting
 * fails. Each test makes its own capture and clears it where the records of one call have to be
 * counted alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "log_capture.h"
#include "ril_platform.h"

namespace {

const char *const kFailLine = "log wrapper fialed!";

TEST(AdpLogPrint, WritesModuleTagBlankMessageUnderTheVendorTag)
{
    LogCapture capture;
    struct LevelCase { int32_t level; };
    static const LevelCase kLevels[] = { { ADP_LOG_DEBUG }, { ADP_LOG_INFO }, { ADP_LOG_WARN }, { ADP_LOG_ERROR } };
    for (const auto &c : kLevels) {
        capture.Clear();
        EXPECT_EQ(ADP_LogPrint(c.level, TAG_RIL, "[%s] m%d %s", "RequestGetSimStatus", 1, "+CPIN: READY"), 0);
        auto records = capture.Records();
        // The assert guards the reads of records[0] below, which an empty vector would make
        // invalid.
        ASSERT_EQ(records.size(), 1u) << "level " << c.level;
        EXPECT_EQ(records[0].level, c.level);
        EXPECT_EQ(records[0].tag, "Rilvendor");
        EXPECT_EQ(records[0].text, "RIL_GU [RequestGetSimStatus] m1 +CPIN: READY");
    }
    capture.Clear();
    EXPECT_EQ(ADP_LogPrint(ADP_LOG_INFO, TAG_AT, "m%d_%d>%s", 0, 3, "AT^HCSQ?"), 0);
    ASSERT_EQ(capture.Texts(), std::vector<std::string> { "AT m0_3>AT^HCSQ?" });
}

TEST(AdpLogPrint, LevelsOutsideDebugToErrorWriteNothing)
{
    LogCapture capture;
    // A dropped level is no error: the call still returns 0, and only the empty capture shows that
    // nothing was written.
    for (int32_t level : { 2, 7, 0, -1, 100 }) {
        EXPECT_EQ(ADP_LogPrint(level, TAG_RIL, "[%s] m%d dropped", __func__, 0), 0) << "level " << level;
    }
    EXPECT_TRUE(capture.Records().empty());
}

TEST(AdpLogPrint, MessageOf1023CharactersIsWrittenAnd1024FailsWithTheFixedLine)
{
    LogCapture capture;
    // The limit counts the message alone: these 1023 characters pass although "CHAN " makes the
    // written text 1028 long.
    std::string fits(1023, 'x');
    EXPECT_EQ(ADP_LogPrint(ADP_LOG_INFO, TAG_CHAN, "%s", fits.c_str()), 0);
    ASSERT_EQ(capture.Texts(), std::vector<std::string> { "CHAN " + fits });

    capture.Clear();
    std::string tooLong(1024, 'y');
    EXPECT_EQ(ADP_LogPrint(ADP_LOG_INFO, TAG_CHAN, "%s", tooLong.c_str()), -1);
    auto records = capture.Records();
    ASSERT_EQ(records.size(), 1u);
    // The fixed line takes the place of the whole text, module tag included, and goes out at error
    // level although the call asked for info.
    EXPECT_EQ(records[0].level, ADP_LOG_ERROR);
    EXPECT_EQ(records[0].tag, "Rilvendor");
    EXPECT_EQ(records[0].text, kFailLine);

    // The message is formatted before the level is looked at, so a dropped
    // level still reports the failure.
    capture.Clear();
    EXPECT_EQ(ADP_LogPrint(2, TAG_CHAN, "%s", tooLong.c_str()), -1);
    EXPECT_EQ(capture.Texts(), std::vector<std::string> { kFailLine });
}

TEST(AdpLogPrint, NullFormatOrTagFailsCleanly)
{
    LogCapture capture;
    EXPECT_EQ(ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, nullptr), -1);
    EXPECT_EQ(capture.Texts(), std::vector<std::string> { kFailLine });
    capture.Clear();
    // A null module tag counts as empty, but the blank after it stays, so the text begins with a
    // space.
    EXPECT_EQ(ADP_LogPrint(ADP_LOG_INFO, nullptr, "[%s] m%d", "f", 2), 0);
    EXPECT_EQ(capture.Texts(), std::vector<std::string> { " [f] m2" });
}

} // namespace
