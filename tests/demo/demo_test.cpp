// The demo program from outside: what --help and a wrong argument print
// and where, and the exit status and summary of runs whose steps succeed,
// fail, or fail as the step expects.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

struct Outcome {
    bool exited = false;
    int status = -1;
    std::string out;
    std::string err;
};

std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Runs the built demo with these arguments until it ends, with both of
// its output streams read to their end.
Outcome RunDemo(const std::vector<std::string> &args)
{
    Outcome outcome;
    int out[2];
    int err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe2 failed";
        return outcome;
    }
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(RIL_DEMO_PATH));
    for (const std::string &arg : args) {
        argv.push_back(const_cast<char *>(arg.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        close(out[0]);
        close(err[0]);
        return outcome;
    }
    struct pollfd fds[2] = { { out[0], POLLIN, 0 }, { err[0], POLLIN, 0 } };
    std::string *into[2] = { &outcome.out, &outcome.err };
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (int i = 0; i < 2; i++) {
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            char buffer[4096];
            ssize_t n = read(fds[i].fd, buffer, sizeof(buffer));
            if (n > 0) {
                into[i]->append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                open--;
            }
        }
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.exited = WIFEXITED(status);
    outcome.status = outcome.exited ? WEXITSTATUS(status) : -1;
    return outcome;
}

TEST(DemoTest, HelpPrintsTheUsageOnStandardOutputAndExitsZero)
{
    for (const char *help : { "--help", "-h" }) {
        SCOPED_TRACE(help);
        Outcome outcome = RunDemo({ "--modems", "2", help });
        ASSERT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out.rfind("usage: ril_demo ", 0), 0u) << outcome.out;
        EXPECT_NE(outcome.out.find("exit status"), std::string::npos);
        // The examples are requests the library serves.
        EXPECT_EQ(outcome.out.find("GET_IMEI,"), std::string::npos);
        EXPECT_EQ(outcome.err, "");
    }
}

struct WrongCase {
    std::vector<std::string> args;
    const char *complaint;
};

const WrongCase kWrongCases[] = {
    { { "--modems", "4" }, "ril_demo: --modems takes 1 to 3, not 4" },
    { { "--modems", "two" }, "ril_demo: --modems takes 1 to 3, not two" },
    { { "--bogus" }, "ril_demo: unknown option --bogus" },
    { { "--modem", "1" }, "ril_demo: --modem 1 needs --modems 2 or more" },
    { { "--modems", "2", "--modem", "2" }, "ril_demo: --modem 2 needs --modems 3 or more" },
    { { "--wait" }, "ril_demo: --wait needs a value" },
    { { "--log" }, "ril_demo: --log needs a file" },
    { { "RADIO_POWER:1", "NO_SUCH_REQUEST" }, "ril_demo: unknown request NO_SUCH_REQUEST" },
    { { "RADIO_POWER:1,x" }, "ril_demo: bad payload in RADIO_POWER:1,x" },
    { { "GET_IMEI!NO_SUCH_ERROR" }, "ril_demo: unknown error in GET_IMEI!NO_SUCH_ERROR" },
};

TEST(DemoTest, WrongArgumentSaysWhatIsWrongThenTheUsageOnStandardErrorAndExitsTwo)
{
    for (const WrongCase &c : kWrongCases) {
        SCOPED_TRACE(c.complaint);
        Outcome outcome = RunDemo(c.args);
        ASSERT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        std::vector<std::string> lines = Lines(outcome.err);
        ASSERT_GE(lines.size(), 2u) << outcome.err;
        EXPECT_EQ(lines[0], c.complaint);
        EXPECT_EQ(lines[1].rfind("usage: ril_demo ", 0), 0u) << lines[1];
    }
}

struct RunCase {
    std::vector<std::string> steps;
    int status;
    const char *summary; // the start of the last line, behind its time stamp
};

const RunCase kRunCases[] = {
    { { "RADIO_POWER:1", "sim-ready", "VOICE_RADIO_TECH" }, 0, "2 request(s), 0 failed;" },
    // Not served: answered "not supported" once the radio is on.
    { { "RADIO_POWER:1", "sim-ready", "GET_IMEI" }, 1, "2 request(s), 1 failed;" },
    { { "RADIO_POWER:1", "sim-ready", "GET_IMEI!REQUEST_NOT_SUPPORTED" }, 0, "2 request(s), 0 failed;" },
    { { "RADIO_POWER:1", "sim-ready", "38!6" }, 0, "2 request(s), 0 failed;" },
    // Success where the step expects a failure is a failure too.
    { { "RADIO_POWER!GENERIC_FAILURE:1" }, 1, "1 request(s), 1 failed;" },
    { { "RADIO_POWER:1", "sim-ready", "GET_IMEI!REQUEST_NOT_SUPPORTED", "GET_IMEI", "SIGNAL_STRENGTH" }, 1,
        "4 request(s), 1 failed;" },
};

TEST(DemoTest, ExitStatusSaysWhetherEveryStepDidWhatItAsked)
{
    for (const RunCase &c : kRunCases) {
        SCOPED_TRACE(c.summary);
        SCOPED_TRACE(c.steps.back());
        Outcome outcome = RunDemo(c.steps);
        ASSERT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.status, c.status);
        std::vector<std::string> lines = Lines(outcome.out);
        ASSERT_FALSE(lines.empty());
        // "[   0.312] 2 request(s), 0 failed; ..." comes last.
        const std::string &last = lines.back();
        ASSERT_GT(last.size(), 11u);
        EXPECT_EQ(last.substr(11).rfind(c.summary, 0), 0u) << last;
    }
}

TEST(DemoTest, RecordsOfTheDefaultRunPrintTheirFieldsDecoded)
{
    Outcome outcome = RunDemo({ "RADIO_POWER:1", "sim-ready", "GET_SIM_STATUS", "VOICE_REGISTRATION_STATE",
        "DATA_REGISTRATION_STATE", "SIGNAL_STRENGTH" });
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 0) << outcome.out;
    // The scripted modem: "+CREG: 2,1,"2A3B","0C1D2E3F",7", "^SYSINFOEX: ...,101,...",
    // "^CERSSI: 0,0,255,-95,-10,20,1", "^ICCID: 89860012345678901234".
    const char *const expected[] = {
        "complete GET_SIM_STATUS(1) SUCCESS(0) card 1 ",
        "iccid 89860012345678901234 on ",
        "complete VOICE_REGISTRATION_STATE(20) SUCCESS(0) reg 1 tech 14 tac 0x2a3b ci 0xc1d2e3f ",
        "complete DATA_REGISTRATION_STATE(21) SUCCESS(0) reg 1 tech 14 tac 0x2a3b ci 0xc1d2e3f ",
        "complete SIGNAL_STRENGTH(19) SUCCESS(0) gsm rssi ",
        "lte rsrp -95 rsrq -10 rssnr 20 on ",
    };
    for (const char *text : expected) {
        EXPECT_NE(outcome.out.find(text), std::string::npos) << text;
    }
}

} // namespace
