// The command thread of a channel as the start-up runs it: it opens its
// device under the scripted modem's root, serves its queue under its own
// name, and ends by closing its port; a device that never opens is
// reported and its queue answered.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "at_test_support.h"
#include "fake_host.h"
#include "scripted_modem.h"

namespace {

using at_test::UnsolRecorder;

// One host and one modem for the whole program: the library reads its file
// root once.
testkit::FakeHost *g_host = nullptr;
// Set in the environment's SetUp and left undeleted, so threads that outlast a test still find
// both objects.
testkit::ScriptedModem *g_modem = nullptr;

class CmdLoopEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        g_modem = new testkit::ScriptedModem();
        g_host = new testkit::FakeHost();
        SetRilEnvEx(g_host->Env());
    }
};
// Static initialisation registers the environment before the tests run; gtest takes ownership of
// the object and calls its SetUp ahead of the first test.
const ::testing::Environment *const kEnvironment = ::testing::AddGlobalTestEnvironment(new CmdLoopEnvironment);

// Counted on a command thread and read on the test thread, hence atomic. The open-failure test
// compares it with its earlier value, since the first test has already raised it.
std::atomic<int> g_requestsRun { 0 };

// A request handler as the subsystems write them: one query, one completion.
void OnCsqRequest(int32_t requestId, void *data, size_t dataLen, void *token)
{
    // Counted before anything can fail, so a request that reached the handler shows up even when
    // its query goes wrong.
    g_requestsRun++;
    AtResponse *response = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT+CSQ", "+CSQ:", &response);
    AtResponsePtr guard(response);
    // Both checks are needed: a final error line still returns 0 and leaves a response without
    // lines, and a non-zero return may leave no response to look at.
    if (ret != 0 || response->success == 0) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    // The line belongs to the response that guard frees on return, so the request is completed
    // before leaving. The length counts the terminating NUL, which lets the test read the bytes as
    // a C string.
    const char *line = response->intermediates->line;
    CompleteRequest(token, VRIL_E_SUCCESS, line, strlen(line) + 1);
}

TEST(CmdLoop, ServesItsQueueUnderItsNameAndClosesItsPortAtTheEnd)
{
    g_modem->Answer("AT+CSQ", { "+CSQ: 23,99", "OK" });
    SetOstrelModemId(0);
    // Taken before the thread starts, so later log searches skip what was logged earlier.
    size_t mark = g_host->Log().Size();
    ASSERT_EQ(AsyncCmdInit(1, "/dev/appvcom1", UnsolRecorder::Handler, OnCsqRequest, nullptr), 0);
    // Registered once it reaches the start barrier, which no start-up set up here.
    ASSERT_TRUE(g_host->Log().WaitLog("m0 c1 cmdloop pthread_barrier_wait", mark).has_value());
    EXPECT_TRUE(g_host->Log().HasLog("[m_0]CmdLoop[1] Start...", mark));
    EXPECT_TRUE(g_host->Log().HasLog("CmdLoop[1] open[/dev/appvcom1] fd: ", mark));
    EXPECT_NE(GetAtContextWithIndex(0, 1), nullptr);
    // The reader starts after the wait above has shown that the channel is registered.
    ASSERT_EQ(StartAtReaderForTest(), 0);

    void *token = g_host->NewToken(9001);
    // The target packs the modem above the low four bits and the channel into them: modem 0,
    // channel 1 gives 1.
    AsyncCmdPush((0 << 4) | 1, 9001, nullptr, 0, token);
    auto completion = g_host->WaitCompletion(token);
    ASSERT_TRUE(completion.has_value());
    EXPECT_EQ(completion->error, VRIL_E_SUCCESS);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(completion->bytes.data())), "+CSQ: 23,99");
    // The name proves that the handler ran on the channel's own thread; the unsolicited line below
    // must arrive on the reader's instead.
    EXPECT_EQ(completion->thread.name, "ostrel_m0_c1");
    EXPECT_EQ(completion->modemId, 0);

    g_modem->Inject(0, 1, "+CREG: 1");
    auto call = UnsolRecorder::Get().Wait("+CREG: 1");
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->thread, "ostrel_reader");
    EXPECT_EQ(call->modem, 0);
    EXPECT_EQ(call->channel, 1);

    AsyncCmdDeinit();
    ASSERT_TRUE(g_host->Log().WaitLog("CmdLoop[1] Stop", mark).has_value());
    ASSERT_TRUE(g_host->Log().WaitLog("m0_1> at close", mark).has_value());
    // The context goes away once the reader has dropped the channel, not at the close itself, so
    // the checks below must follow this wait.
    ASSERT_TRUE(g_host->Log().WaitLog("m0 c1 no longer read", mark).has_value());
    EXPECT_EQ(GetAtContextWithIndex(0, 1), nullptr);
    EXPECT_EQ(LiveAtContextCountForTest(), 0);
    RadioInfo *info = GetSpecChannelRadioInfoWithModemId(0, 1);
    // The device path is read under the queue mutex that belongs to the same channel record.
    pthread_mutex_lock(&info->queueMutex);
    EXPECT_EQ(info->devicePath, nullptr);
    pthread_mutex_unlock(&info->queueMutex);
}

// The port is the number at the end of the device path; it counts only where a report is expected.
struct OpenFailureCase {
    int channel;
    const char *path;
    bool reported;
    int port;
};

// The first path yields port 77 and a report. The second is no appvcom device, so it gives a log
// line and no report.
const OpenFailureCase kOpenFailures[] = {
    { 2, "/dev/appvcom77", true, 77 },
    { 3, "/dev/ttyOstrel9", false, 0 },
};

TEST(CmdLoop, DeviceThatNeverOpensIsReportedAndItsQueueAnswered)
{
    // Three attempts without a pause between them, which is the number of failed opens counted
    // below.
    SetCmdLoopOpenRetryForTest(3, 0);
    SetOstrelModemId(0);
    int requestsBefore = g_requestsRun;
    for (const OpenFailureCase &c : kOpenFailures) {
        SCOPED_TRACE(c.path);
        size_t mark = g_host->Log().Size();
        size_t reportsBefore = g_host->ReportCount(2017);
        ASSERT_EQ(AsyncCmdInit(c.channel, c.path, UnsolRecorder::Handler, OnCsqRequest, nullptr), 0);
        ASSERT_TRUE(g_host->Log().WaitLog("Wait at port timeout, reset", mark).has_value());
        ASSERT_TRUE(g_host->Log().WaitLog("cmdloop pthread_barrier_wait", mark).has_value());
        std::string tries = std::string("CmdLoop[") + std::to_string(c.channel) + "] open[" + c.path + "] fd: -1";
        size_t seen = 0;
        for (const testkit::LogLine &line : g_host->Log().Lines()) {
            // Adds 1 for each failed open of this path logged since the mark; older lines are left
            // out.
            seen += line.index >= mark && line.text.find(tries) != std::string::npos;
        }
        EXPECT_EQ(seen, 3u);
        if (c.reported) {
            auto report = g_host->WaitReport(2017, 0, [&](const testkit::Report &r) {
                return !r.Ints().empty() && r.Ints()[0] == 13 && r.Ints()[4] == c.channel;
            });
            ASSERT_TRUE(report.has_value());
            // The record has 22 integers: for channel 2 it starts 13, 5, 0, 0, 2, 77, ENOENT and
            // the other fifteen stay zero.
            std::vector<int32_t> expected(22, 0);
            std::vector<int32_t> head = { 13, 5, 0, 0, c.channel, c.port, ENOENT };
            std::copy(head.begin(), head.end(), expected.begin());
            EXPECT_EQ(report->Ints(), expected);
        } else {
            // This line shows that the thread has decided about the report, so the unchanged count
            // below is not merely read too early.
            ASSERT_TRUE(g_host->Log().WaitLog("not appvcom", mark).has_value());
            EXPECT_EQ(g_host->ReportCount(2017), reportsBefore);
        }
        // Whatever reaches the channel now is answered without running.
        void *token = g_host->NewToken(9002);
        AsyncCmdPush((0 << 4) | c.channel, 9002, nullptr, 0, token);
        auto completion = g_host->WaitCompletion(token);
        ASSERT_TRUE(completion.has_value());
        EXPECT_EQ(completion->error, VRIL_E_RADIO_NOT_AVAILABLE);
    }
    // Unchanged over both cases: the queue was answered without calling the handler.
    EXPECT_EQ(g_requestsRun, requestsBefore);
    SetCmdLoopOpenRetryForTest(0, 0);
}

TEST(CmdLoop, InvalidChannelIsRefused)
{
    SetOstrelModemId(0);
    testkit::LogWatcher log;
    EXPECT_LT(AsyncCmdInit(7, "/dev/appvcom", nullptr, nullptr, nullptr), 0);
    EXPECT_TRUE(log.HasLog("channel 7 invalid"));
}

} // namespace
