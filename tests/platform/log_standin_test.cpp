/*
 * Checks the two outputs of the platform log: the file named by OSTREL_RIL_LOG and a sink
 * installed in code. The fixture sets the variable to a fresh temporary file and then calls
 * StandinLogReopen, in that order, after which tests log and read the file back. The file holds
 * one line per record with a level letter and line ends removed, while the sink receives the text
 * as formatted.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <latch>
#include <regex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "log_capture.h"
#include "platform_log.h"

namespace {

class LogFile : public testing::Test {
protected:
    void SetUp() override
    {
        char path[] = "/tmp/standin_log_XXXXXX";
        int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        // mkstemp both creates and opens the file; only its name is needed.
        close(fd);
        path_ = path;
        setenv("OSTREL_RIL_LOG", path_.c_str(), 1);
        StandinLogReopen();
    }
    void TearDown() override
    {
        // Cleared before the reopen, so that the reopen does not pick up this file again.
        unsetenv("OSTREL_RIL_LOG");
        StandinLogReopen();
        unlink(path_.c_str());
    }
    // Reads the file afresh on each call and flushes nothing, so a record must have reached the
    // file by the time the log call returns.
    std::vector<std::string> Lines()
    {
        std::ifstream in(path_);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    std::string path_;
};

TEST_F(LogFile, EachRecordIsOneLineWithLevelLetterTagAndText)
{
    struct LineCase { int level; const char *fmt; const char *a; const char *b; const char *line; };
    // Each row passes two strings, with "" where one is not needed. Private and unmarked arguments
    // are printed in full, an inner newline becomes a space, and "%%{public}s" stays literal text.
    // Levels 3 to 7 map to D, I, W, E and F; level 1 gives '?'.
    static const LineCase kCases[] = {
        { 3, "%{public}s %{public}s", "RIL_GU", "[InitCmdLoop] m0 start", "D Rilvendor RIL_GU [InitCmdLoop] m0 start" },
        { 4, "%{public}s %{public}s", "AT", "m0_1>AT+CPIN?", "I Rilvendor AT m0_1>AT+CPIN?" },
        { 5, "%{private}s|%s", "x", "y", "W Rilvendor x|y" },
        { 6, "%s %s", "CHAN", "read failed\n", "E Rilvendor CHAN read failed" }, // the line end is the record's
        { 6, "%s%s", "two\nlines", "", "E Rilvendor two lines" },
        { 6, "100%% %%{public}s", "", "", "E Rilvendor 100% %{public}s" },
        { 7, "%s%s", "fatal", "", "F Rilvendor fatal" },
        { 1, "%s%s", "odd", "", "? Rilvendor odd" },
    };
    for (const auto &c : kCases) {
        HiLogPrintDictNew(LOG_CORE, c.level, 0xD001FFF, "Rilvendor", 0, 0, c.fmt, c.a, c.b);
    }
    auto lines = Lines();
    // Must stop the test on a mismatch, since the loop indexes kCases by line number.
    ASSERT_EQ(lines.size(), std::size(kCases));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i], kCases[i].line);
    }
    EXPECT_EQ(HiLogPrintDictNew(LOG_CORE, 4, 0xD001FFF, "Rilvendor", 0, 0, nullptr), -1);
    EXPECT_EQ(HiLogPrintDictNew(LOG_CORE, 4, 0xD001FFF, nullptr, 0, 0, "x"), -1);
    EXPECT_EQ(Lines().size(), std::size(kCases));
}

TEST_F(LogFile, LinesOfManyThreadsNeverInterleave)
{
    constexpr int kThreads = 4;
    constexpr int kRecords = 400;
    // Holds the threads until all four are ready, so that their writes overlap.
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    std::string filler(300, 'z');
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int i = 0; i < kRecords; ++i) {
                HiLogPrintDictNew(LOG_CORE, 4, 0xD001FFF, "Rilvendor", 0, 0, "%{public}s t%d n%d %s", "RIL_GU", t, i,
                    filler.c_str());
            }
        });
    }
    for (auto &t : threads) {
        t.join();
    }
    auto lines = Lines();
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kRecords));
    // Matches a whole line, so a record split or mixed with another fails. The order of records is
    // not checked.
    const std::regex shape("I Rilvendor RIL_GU t[0-9] n[0-9]+ z{300}");
    for (const auto &line : lines) {
        ASSERT_TRUE(std::regex_match(line, shape)) << line;
    }
}

TEST(LogSink, GetsEveryRecordUntilRemoved)
{
    {
        LogCapture capture;
        HiLogPrintDictNew(LOG_CORE, 5, 0xD001FFF, "Rilvendor", 7, 9, "%{public}s %{public}s", "CLOUD", "ends\n");
        auto records = capture.Records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].level, 5);
        EXPECT_EQ(records[0].tag, "Rilvendor");
        EXPECT_EQ(records[0].text, "CLOUD ends\n"); // the sink sees the text as formatted
    }
    // The capture is gone: a record now must not reach it.
    HiLogPrintDictNew(LOG_CORE, 5, 0xD001FFF, "Rilvendor", 0, 0, "after");
}

} // namespace
