// Figures of the AT channel engine over real pseudo-terminals:
//  (a) the round trip of one command through the engine next to the raw
//      round trip of the same kind of terminal pair, and their ratio;
//  (b) unsolicited lines classified and dispatched per second by the reader;
//  (c) the process's CPU time while every channel is open and idle;
//  (a') a request from the host's OnRequest to its CompleteRequest through
//      the whole library started against the scripted modem, in a child
//      process of its own (the library cannot be stopped once started).
// It prints figures only; nothing here passes or fails.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "at_channel.h"
#include "at_engine_testing.h"
#include "fake_host.h"
#include "modem_control.h"
#include "platform_log.h"
#include "ril_core.h"
#include "scripted_modem.h"
#include "vril_request_ids.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRoundTrips = 2000;
constexpr int kWarmUp = 100;
constexpr int kUnsolLines = 100000;
constexpr int kIdleSeconds = 3;
const char *const kCommand = "AT+CSQ";
const char *const kAnswer = "\r\n+CSQ: 20,99\r\n\r\nOK\r\n";

struct Pty {
    int master = -1;
    int slave = -1;
    Pty()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
            std::perror("pty");
            std::exit(1);
        }
        slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
        struct termios raw;
        tcgetattr(slave, &raw);
        cfmakeraw(&raw);
        tcsetattr(slave, TCSANOW, &raw);
    }
};

void WriteAll(int fd, const char *data, size_t len)
{
    while (len > 0) {
        ssize_t n = write(fd, data, len);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        data += n;
        len -= static_cast<size_t>(n);
    }
}

// The modem: answers every command line at once, until its end is closed.
class EchoModem {
public:
    explicit EchoModem(int master) : master_(master), thread_([this] { Loop(); }) {}
    ~EchoModem()
    {
        close(master_);
        thread_.join();
    }

private:
    void Loop()
    {
        char buffer[512];
        for (;;) {
            ssize_t n = read(master_, buffer, sizeof(buffer));
            if (n <= 0) {
                return;
            }
            for (ssize_t i = 0; i < n; i++) {
                if (buffer[i] == '\r') {
                    WriteAll(master_, kAnswer, strlen(kAnswer));
                }
            }
        }
    }
    int master_;
    std::thread thread_;
};

// A command thread owning one channel's context, running jobs in order.
class Channel {
public:
    Channel(int modem, int channel, int fd, OnUnsolicitedFunc unsol)
    {
        std::promise<int> attached;
        auto ready = attached.get_future();
        thread_ = std::thread([this, modem, channel, fd, unsol, &attached] {
            char name[16];
            snprintf(name, sizeof(name), "ostrel_m%d_c%d", modem, channel);
            pthread_setname_np(pthread_self(), name);
            SetOstrelModemId(modem);
            SetChannelId(channel);
            attached.set_value(AttachAtChannelForTest(fd, unsol, nullptr));
            for (;;) {
                std::function<void()> job;
                {
                    std::unique_lock<std::mutex> lock(mutex_);
                    cond_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
                    if (jobs_.empty()) {
                        break;
                    }
                    job = std::move(jobs_.front());
                    jobs_.pop_front();
                }
                job();
            }
            CloseAtPort();
        });
        if (ready.get() != 0) {
            std::fprintf(stderr, "channel set-up failed\n");
            std::exit(1);
        }
    }
    ~Channel()
    {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            stop_ = true;
        }
        cond_.notify_all();
        thread_.join();
    }
    template <typename F>
    auto Run(F f) -> decltype(f())
    {
        auto task = std::make_shared<std::packaged_task<decltype(f())()>>(std::move(f));
        auto result = task->get_future();
        {
            std::lock_guard<std::mutex> guard(mutex_);
            jobs_.push_back([task] { (*task)(); });
        }
        cond_.notify_all();
        return result.get();
    }

private:
    std::mutex mutex_;
    std::condition_variable cond_;
    std::deque<std::function<void()>> jobs_;
    bool stop_ = false;
    std::thread thread_;
};

struct Figures {
    double mean;
    double median;
    double p99;
};

Figures Summarise(std::vector<double> micros)
{
    std::sort(micros.begin(), micros.end());
    double sum = 0;
    for (double m : micros) {
        sum += m;
    }
    return { sum / static_cast<double>(micros.size()), micros[micros.size() / 2],
        micros[micros.size() * 99 / 100] };
}

double MicrosSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// The same exchange without the library: write the command, read up to "OK".
Figures RawRoundTrip()
{
    Pty pty;
    EchoModem modem(pty.master);
    std::string line = std::string(kCommand) + "\r";
    std::vector<double> micros;
    char buffer[256];
    for (int i = 0; i < kWarmUp + kRoundTrips; i++) {
        auto start = Clock::now();
        WriteAll(pty.slave, line.data(), line.size());
        std::string got;
        while (got.find("OK\r\n") == std::string::npos) {
            ssize_t n = read(pty.slave, buffer, sizeof(buffer));
            if (n <= 0) {
                break;
            }
            got.append(buffer, static_cast<size_t>(n));
        }
        if (i >= kWarmUp) {
            micros.push_back(MicrosSince(start));
        }
    }
    close(pty.slave);
    return Summarise(micros);
}

Figures EngineRoundTrip()
{
    Pty pty;
    EchoModem modem(pty.master);
    Channel channel(0, 0, pty.slave, nullptr);
    StartAtReaderForTest();
    std::vector<double> micros = channel.Run([] {
        std::vector<double> samples;
        for (int i = 0; i < kWarmUp + kRoundTrips; i++) {
            auto start = Clock::now();
            AtResponse *response = nullptr;
            int32_t ret = SendSingleLineAtCommand(kCommand, "+CSQ:", &response);
            double took = MicrosSince(start);
            FreeAtResponse(response);
            if (ret != 0) {
                std::fprintf(stderr, "send failed: %d\n", ret);
                break;
            }
            if (i >= kWarmUp) {
                samples.push_back(took);
            }
        }
        return samples;
    });
    StopAtReaderForTest();
    return Summarise(micros);
}

std::atomic<int> g_unsolSeen { 0 };
std::mutex g_unsolMutex;
std::condition_variable g_unsolCond;

void CountUnsolicited(const char *, const char *)
{
    if (g_unsolSeen.fetch_add(1, std::memory_order_relaxed) + 1 == kUnsolLines) {
        std::lock_guard<std::mutex> guard(g_unsolMutex);
        g_unsolCond.notify_all();
    }
}

double UnsolicitedLinesPerSecond()
{
    Pty pty;
    Channel channel(0, 0, pty.slave, CountUnsolicited);
    StartAtReaderForTest();
    const std::string line = "\r\n+CREG: 1,\"00C3\",\"0010\",7\r\n";
    std::string batch;
    for (int i = 0; i < 64; i++) {
        batch += line;
    }
    g_unsolSeen = 0;
    auto start = Clock::now();
    std::thread writer([&] {
        int left = kUnsolLines;
        while (left >= 64) {
            WriteAll(pty.master, batch.data(), batch.size());
            left -= 64;
        }
        for (; left > 0; left--) {
            WriteAll(pty.master, line.data(), line.size());
        }
    });
    {
        std::unique_lock<std::mutex> lock(g_unsolMutex);
        g_unsolCond.wait(lock, [] { return g_unsolSeen.load() >= kUnsolLines; });
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    writer.join();
    StopAtReaderForTest();
    close(pty.master);
    return kUnsolLines / seconds;
}

double CpuMillis()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 + usage.ru_stime.tv_sec * 1e3 +
        usage.ru_stime.tv_usec / 1e3;
}

void IdleCpu()
{
    std::vector<std::unique_ptr<Pty>> ptys;
    std::vector<std::unique_ptr<Channel>> channels;
    for (int modem = 0; modem < MODEM_MAX; modem++) {
        for (int channel = 0; channel < 6; channel++) {
            ptys.push_back(std::make_unique<Pty>());
            channels.push_back(std::make_unique<Channel>(modem, channel, ptys.back()->slave, CountUnsolicited));
        }
    }
    StartAtReaderForTest();
    double before = CpuMillis();
    auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(kIdleSeconds));
    double wall = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    double used = CpuMillis() - before;
    std::printf("(c) idle, %zu channels open for %.0f ms: process CPU %.2f ms (%.4f%% of one core)\n",
        channels.size(), wall, used, 100.0 * used / wall);
    StopAtReaderForTest();
    channels.clear();
    for (auto &pty : ptys) {
        close(pty->master);
    }
}

// The host's request path: admission, queue, the command thread's dispatch
// and the completion. The only ids answered on the command thread in this
// build are answered there without a modem exchange.
void RequestToCompletion()
{
    testkit::ModemOptions options;
    options.modems = 1;
    // Both stay until the child process ends: the library keeps using them.
    testkit::ScriptedModem &modem = *new testkit::ScriptedModem(options);
    testkit::FakeHost &host = *new testkit::FakeHost();
    (void)modem;
    if (host.Start() == nullptr || !host.Log().WaitLog("[SocModemPowerOn] m0 success").has_value()) {
        std::printf("(a') the library did not start\n");
        return;
    }
    SetOstrelModemId(0);
    SetRadioState(VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);
    std::vector<double> micros;
    for (int i = 0; i < kWarmUp + kRoundTrips; i++) {
        auto start = Clock::now();
        void *token = host.Request(VRIL_REQUEST_SCREEN_STATE, nullptr, 0, 0);
        auto done = host.WaitCompletion(token);
        double took = MicrosSince(start);
        if (!done.has_value() || done->error != VRIL_E_SUCCESS) {
            std::printf("(a') request %d was not answered with success\n", VRIL_REQUEST_SCREEN_STATE);
            return;
        }
        if (i >= kWarmUp) {
            micros.push_back(took);
        }
    }
    Figures figures = Summarise(micros);
    std::printf("(a') OnRequest(%d) to CompleteRequest on channel 0, %d samples (microseconds): mean %.1f  "
                "median %.1f  p99 %.1f\n", VRIL_REQUEST_SCREEN_STATE, kRoundTrips, figures.mean, figures.median,
        figures.p99);
    std::printf("     (no request handler of this build sends an AT command yet: the figure has no modem "
                "exchange in it)\n");
}

} // namespace

int main()
{
    // The trace of every line is part of the engine's work; its output goes
    // nowhere unless the caller asks for it.
    if (getenv("OSTREL_RIL_LOG") == nullptr) {
        setenv("OSTREL_RIL_LOG", "/dev/null", 1);
        StandinLogReopen();
    }
    std::fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
        RequestToCompletion();
        std::fflush(stdout);
        _exit(0);
    }
    if (child > 0) {
        waitpid(child, nullptr, 0);
    }
    Figures raw = RawRoundTrip();
    Figures engine = EngineRoundTrip();
    std::printf("(a) round trip of \"%s\" over a pseudo-terminal, %d samples (microseconds):\n", kCommand,
        kRoundTrips);
    std::printf("    raw terminal pair    mean %8.1f  median %8.1f  p99 %8.1f\n", raw.mean, raw.median, raw.p99);
    std::printf("    through the engine   mean %8.1f  median %8.1f  p99 %8.1f\n", engine.mean, engine.median,
        engine.p99);
    std::printf("    engine / raw         mean %8.2f  median %8.2f\n", engine.mean / raw.mean,
        engine.median / raw.median);
    std::printf("(b) unsolicited lines classified and dispatched: %.0f lines/s (%d lines)\n",
        UnsolicitedLinesPerSecond(), kUnsolLines);
    IdleCpu();
    return 0;
}
