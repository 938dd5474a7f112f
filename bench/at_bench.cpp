// Figures of the library over real pseudo-terminals, each beside the raw
// path that does the same exchange without the library, and their ratio:
//  (a)  one AT command after another through the engine (a command
//       thread, the reader thread) next to the raw round trip of the same
//       exchange over a terminal pair, in alternate blocks of samples, one
//       modem thread serving both;
//  (a') a request from the host's OnRequest to its CompleteRequest through
//       the whole library, started as the demo starts it (modem ready,
//       radio on, SIM ready): request 108, which sends one "AT^SYSINFOEX",
//       interleaved with the raw round trip of the same answer served by
//       the same scripted modem thread;
//  (b)  unsolicited lines classified, traced and dispatched by the reader,
//       next to a plain reader that only splits the same lines at line ends;
//  (c)  the process's CPU time while every channel is open and idle;
//  (d)  three modems of six channels at once: each channel that serves a
//       request sending exactly one AT command runs it in a loop from a host
//       thread of its own, next to as many raw terminal pairs served by the
//       same modem thread the same way.
// Each part runs in a process of its own (the library cannot be stopped
// once started). RIL_BENCH_SMOKE=1 makes every part brief: it proves that
// each part still measures. A part that cannot measure says why, and the
// bench then exits 1. It prints figures; no target is checked here.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "at_channel.h"
#include "at_engine_testing.h"
#include "demo_script.h"
#include "fake_host.h"
#include "platform_log.h"
#include "ril_core.h"
#include "scripted_modem.h"
#include "vril_request_ids.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Sizes {
    int roundTrips;   // timed samples of (a) and (a')
    int warmUp;       // samples before them, not kept
    int unsolLines;   // lines of (b)
    int idleMs;       // idle window of (c)
    int throughputMs; // window of each side of (d)
};

constexpr Sizes kFullSizes { 3000, 200, 200000, 3000, 3000 };
constexpr Sizes kSmokeSizes { 300, 30, 20000, 300, 300 };
Sizes g_sizes = kFullSizes;

// Longest wait for one answer before a part gives up.
constexpr std::chrono::seconds kAnswerDeadline(10);

const char *const kCommand = "AT+CSQ";
const char *const kAnswer = "\r\n+CSQ: 20,99\r\n\r\nOK\r\n";

// Says why a measurement could not be taken; the caller then fails its run.
void Fail(const char *part, const char *format, ...) __attribute__((format(printf, 2, 3)));
void Fail(const char *part, const char *format, ...)
{
    std::printf("%s could not measure: ", part);
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::printf("\n");
}

void MakeRaw(int fd)
{
    struct termios raw;
    if (tcgetattr(fd, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(fd, TCSANOW, &raw);
    }
}

struct Pty {
    int master = -1;
    int slave = -1;
    Pty()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
            std::printf("pseudo-terminal: %s\n", std::strerror(errno));
            std::exit(1);
        }
        slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (slave < 0) {
            std::printf("pseudo-terminal slave: %s\n", std::strerror(errno));
            std::exit(1);
        }
        MakeRaw(slave);
    }
};

bool WriteAll(int fd, const char *data, size_t len)
{
    while (len > 0) {
        ssize_t n = write(fd, data, len);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        len -= static_cast<size_t>(n);
    }
    return true;
}

// The raw round trip: the command line written, the answer read up to its "OK".
bool RawExchange(int fd, const std::string &line)
{
    if (!WriteAll(fd, line.data(), line.size())) {
        return false;
    }
    char buffer[512];
    std::string got;
    while (got.find("OK\r\n") == std::string::npos) {
        ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        got.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

// A modem thread serving terminal pairs: answers every command line at once.
class PlainModem {
public:
    explicit PlainModem(std::vector<int> masters) : masters_(std::move(masters))
    {
        if (pipe2(stop_, O_CLOEXEC) != 0) {
            std::printf("pipe: %s\n", std::strerror(errno));
            std::exit(1);
        }
        thread_ = std::thread([this] { Loop(); });
    }
    ~PlainModem()
    {
        char stop = 'q';
        (void)!write(stop_[1], &stop, 1);
        thread_.join();
        close(stop_[0]);
        close(stop_[1]);
    }

private:
    void Loop()
    {
        std::vector<struct pollfd> fds;
        for (int master : masters_) {
            fds.push_back({ master, POLLIN, 0 });
        }
        fds.push_back({ stop_[0], POLLIN, 0 });
        char buffer[512];
        for (;;) {
            if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) {
                return;
            }
            if (fds.back().revents != 0) {
                return;
            }
            for (size_t i = 0; i + 1 < fds.size(); i++) {
                if (fds[i].revents == 0) {
                    continue;
                }
                ssize_t n = read(fds[i].fd, buffer, sizeof(buffer));
                if (n <= 0) {
                    fds[i].fd = -1;
                    continue;
                }
                for (ssize_t k = 0; k < n; k++) {
                    if (buffer[k] == '\r') {
                        WriteAll(fds[i].fd, kAnswer, strlen(kAnswer));
                    }
                }
            }
        }
    }
    std::vector<int> masters_;
    int stop_[2] = { -1, -1 };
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
            std::printf("channel set-up failed\n");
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

double MicrosBetween(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::micro>(end - start).count();
}

double MicrosSince(Clock::time_point start)
{
    return MicrosBetween(start, Clock::now());
}

struct Figures {
    double median;
    double p90;
};

Figures Summarise(std::vector<double> micros)
{
    std::sort(micros.begin(), micros.end());
    return { micros[micros.size() / 2], micros[micros.size() * 90 / 100] };
}

void PrintPair(const char *rawLabel, const std::vector<double> &raw, const char *ownLabel,
    const std::vector<double> &own, const char *ratioLabel)
{
    Figures r = Summarise(raw);
    Figures o = Summarise(own);
    std::printf("     %-38s median %7.1f  p90 %7.1f\n", rawLabel, r.median, r.p90);
    std::printf("     %-38s median %7.1f  p90 %7.1f\n", ownLabel, o.median, o.p90);
    std::printf("     %-38s median %7.2f  p90 %7.2f\n", ratioLabel, o.median / r.median, o.p90 / r.p90);
}

// ---- (a) the engine's round trip ---------------------------------------------

bool EngineRoundTrip()
{
    const char *part = "(a)";
    Pty enginePty;
    Pty rawPty;
    PlainModem modem({ enginePty.master, rawPty.master });
    Channel channel(0, 0, enginePty.slave, nullptr);
    StartAtReaderForTest();
    const std::string line = std::string(kCommand) + "\r";
    std::vector<double> raw;
    std::vector<double> engine;
    // Alternate blocks: commands follow one another as a handler's do,
    // and a drift of the machine reaches both sides alike.
    constexpr int kBlock = 100;
    int32_t failed = channel.Run([&] {
        for (int done = 0; done < g_sizes.warmUp + g_sizes.roundTrips; done += kBlock) {
            for (int i = done; i < done + kBlock; i++) {
                auto start = Clock::now();
                AtResponse *response = nullptr;
                int32_t ret = SendSingleLineAtCommand(kCommand, "+CSQ:", &response);
                double took = MicrosSince(start);
                FreeAtResponse(response);
                if (ret != 0) {
                    return ret;
                }
                if (i >= g_sizes.warmUp) {
                    engine.push_back(took);
                }
            }
            for (int i = done; i < done + kBlock; i++) {
                auto start = Clock::now();
                if (!RawExchange(rawPty.slave, line)) {
                    return -1000;
                }
                if (i >= g_sizes.warmUp) {
                    raw.push_back(MicrosSince(start));
                }
            }
        }
        return 0;
    });
    StopAtReaderForTest();
    close(rawPty.slave);
    if (failed != 0) {
        Fail(part, failed == -1000 ? "the raw exchange failed" : "the engine's send failed with %d", failed);
        return false;
    }
    std::printf("(a)  one AT command (\"%s\") after another, %zu samples each side in alternate blocks of %d, "
                "microseconds:\n", kCommand, engine.size(), kBlock);
    PrintPair("raw terminal pair", raw, "through the engine", engine, "engine / raw");
    return true;
}

// ---- the whole library -----------------------------------------------------------

// The bench's own host for the timed requests. The test host records
// every completion behind one lock shared by all threads, so that tests can
// look back on them; a host that only waits for its answer keeps nothing,
// and neither do the timed requests here. Each carries a token of the
// bench's own, a Waiter (whose first word the library may read as the
// request's serial), and its completion goes straight to the thread that
// waits for it, with the time CompleteRequest was called (on the library's
// thread, before the waiting thread is woken). Every other completion
// (those of the bring-up) goes on to the test host, whose table the
// library is otherwise started with.
struct Waiter {
    int32_t serial = 0;
    std::mutex mutex;
    std::condition_variable cond;
    uint64_t done = 0;
    int32_t error = 0;
    Clock::time_point completedAt;
};

constexpr size_t kWaiters = 32;
Waiter g_waiters[kWaiters];
size_t g_waitersUsed = 0; // only before the library starts
const VrilEnv *g_testEnv = nullptr;
VrilEnv g_leanEnv {};

Waiter &NewWaiter()
{
    if (g_waitersUsed == kWaiters) {
        std::printf("more than %zu waiters\n", kWaiters);
        std::exit(1);
    }
    Waiter &waiter = g_waiters[g_waitersUsed++];
    waiter.serial = static_cast<int32_t>(1000000 + g_waitersUsed);
    return waiter;
}

Waiter *AsWaiter(void *token)
{
    auto address = reinterpret_cast<uintptr_t>(token);
    auto first = reinterpret_cast<uintptr_t>(&g_waiters[0]);
    auto end = reinterpret_cast<uintptr_t>(&g_waiters[kWaiters]);
    return address >= first && address < end ? static_cast<Waiter *>(token) : nullptr;
}

void LeanCompleteRequest(void *token, int32_t error, const void *response, size_t responseLen, int32_t modemId)
{
    Waiter *waiter = AsWaiter(token);
    if (waiter == nullptr) {
        g_testEnv->CompleteRequest(token, error, response, responseLen, modemId);
        return;
    }
    {
        std::lock_guard<std::mutex> guard(waiter->mutex);
        waiter->done++;
        waiter->error = error;
        waiter->completedAt = Clock::now();
    }
    waiter->cond.notify_one();
}

// Starts the library with the test host's table, completions of timed requests diverted.
const VrilCallbacks *StartLean(testkit::FakeHost &host)
{
    g_testEnv = host.Env();
    g_leanEnv = *g_testEnv;
    g_leanEnv.CompleteRequest = LeanCompleteRequest;
    return RilInitVed(&g_leanEnv);
}

// Sends the request and waits for its completion; false when none came in
// time. completedAt: when CompleteRequest was called, when asked for.
bool Exchange(const VrilCallbacks *callbacks, Waiter &waiter, int32_t modem, int32_t requestId, const void *data,
    size_t dataLen, int32_t &error, Clock::time_point *completedAt = nullptr)
{
    uint64_t before;
    {
        std::lock_guard<std::mutex> guard(waiter.mutex);
        before = waiter.done;
    }
    callbacks->OnRequest(requestId, data, dataLen, &waiter, modem);
    std::unique_lock<std::mutex> lock(waiter.mutex);
    if (!waiter.cond.wait_for(lock, kAnswerDeadline, [&] { return waiter.done > before; })) {
        return false;
    }
    error = waiter.error;
    if (completedAt != nullptr) {
        *completedAt = waiter.completedAt;
    }
    return true;
}

// The library started as the demo's default run starts it: every modem
// reports ready, its AT initialisation runs, the radio is switched on and
// the card becomes ready.
bool BringUp(testkit::FakeHost &host, testkit::ScriptedModem &modem, int modems, const VrilCallbacks *&callbacks,
    std::string &why)
{
    callbacks = StartLean(host);
    if (callbacks == nullptr) {
        why = "RilInitVed returned no table";
        return false;
    }
    for (int m = 0; m < modems; m++) {
        modem.InjectReady(m);
    }
    for (int m = 0; m < modems; m++) {
        bool up = host.WaitUntil(
            [&](const auto &, const auto &) { return callbacks->CurrentStateEx(m) != VRIL_RADIO_STATE_UNAVAILABLE; },
            kAnswerDeadline);
        if (!up) {
            why = "modem " + std::to_string(m) + " stayed unavailable";
            return false;
        }
        int32_t on = 1;
        void *token = host.NewToken(VRIL_REQUEST_RADIO_POWER);
        callbacks->OnRequest(VRIL_REQUEST_RADIO_POWER, &on, sizeof(on), token, m);
        bool powered = host.WaitUntil(
            [&](const std::vector<testkit::Completion> &completions, const auto &) {
                for (const auto &completion : completions) {
                    if (completion.token == token) {
                        return true;
                    }
                }
                return false;
            },
            kAnswerDeadline);
        auto done = host.FindCompletion(token);
        if (!powered || !done.has_value() || done->error != VRIL_E_SUCCESS) {
            why = "the radio of modem " + std::to_string(m) + " was not switched on";
            return false;
        }
        bool simReady = host.WaitUntil(
            [&](const auto &, const auto &) { return callbacks->CurrentStateEx(m) == VRIL_RADIO_STATE_SIM_READY; },
            kAnswerDeadline);
        if (!simReady) {
            why = "modem " + std::to_string(m) + " did not reach SIM ready";
            return false;
        }
    }
    return true;
}

// The test host collects every log line for its tests to wait on, behind
// one lock for all threads; a real host keeps none, and neither does the
// bench's once its host is made. The lines still reach the log file.
testkit::FakeHost &MakeHost()
{
    testkit::FakeHost &host = *new testkit::FakeHost();
    StandinLogSetSink(nullptr, nullptr);
    return host;
}

// A channel device of the scripted modem opened as a raw client would.
int OpenDevice(const std::string &path)
{
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        MakeRaw(fd);
    }
    return fd;
}

// The commands the modem received on one channel since record `from`.
std::vector<std::string> CommandsOn(const testkit::ScriptedModem &modem, int m, int channel, size_t from)
{
    std::vector<std::string> texts;
    for (const testkit::Command &command : modem.Commands()) {
        if (command.index >= from && command.modem == m && command.channel == channel) {
            texts.push_back(command.text);
        }
    }
    return texts;
}

// After SIM ready the library sends its own follow-up commands for a
// moment; the figures start once no command came for a while.
bool WaitUntilQuiet(const testkit::ScriptedModem &modem)
{
    constexpr auto kQuiet = std::chrono::milliseconds(200);
    auto deadline = Clock::now() + kAnswerDeadline;
    size_t seen = modem.CommandCount();
    auto since = Clock::now();
    while (Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        size_t now = modem.CommandCount();
        if (now != seen) {
            seen = now;
            since = Clock::now();
        } else if (Clock::now() - since >= kQuiet) {
            return true;
        }
    }
    return false;
}

// One request on its own: true when it was answered with success after
// exactly the one command expected on its channel.
bool SendsExactlyOne(const VrilCallbacks *callbacks, const testkit::ScriptedModem &modem, Waiter &waiter,
    int m, int channel, int32_t requestId, const std::string &command, std::string &why)
{
    size_t from = modem.CommandCount();
    int32_t error = -1;
    if (!Exchange(callbacks, waiter, m, requestId, nullptr, 0, error) || error != VRIL_E_SUCCESS) {
        why = "request " + std::to_string(requestId) + " on modem " + std::to_string(m) +
            " was not answered with success";
        return false;
    }
    std::vector<std::string> sent = CommandsOn(modem, m, channel, from);
    if (sent.size() != 1 || sent[0] != command) {
        why = "request " + std::to_string(requestId) + " sent " + std::to_string(sent.size()) + " AT commands on m" +
            std::to_string(m) + " c" + std::to_string(channel) + (sent.empty() ? "" : " (\"" + sent[0] + "\" first)") +
            ", not one \"" + command + "\"";
        return false;
    }
    return true;
}

// ---- (a') a request through the whole library ----------------------------------

bool RequestRoundTrip()
{
    const char *part = "(a')";
    const int32_t requestId = VRIL_REQUEST_VOICE_RADIO_TECH;
    const std::string command = "AT^SYSINFOEX";
    // The scripted modem has a second modem whose channel 0 nobody else
    // opens: the raw path's terminal, answered by the same thread and rule.
    // The library is told of one modem only. Both objects stay until the
    // process ends: the library keeps using them.
    testkit::ModemOptions options;
    options.modems = 2;
    testkit::ScriptedModem &modem = *new testkit::ScriptedModem(options);
    modem.SetParam("ro.odm.config.ril.modem_number", "1");
    demo::AddDefaultScript(modem);
    testkit::FakeHost &host = MakeHost();
    Waiter &request = NewWaiter();
    Waiter &screen = NewWaiter();
    const VrilCallbacks *callbacks = nullptr;
    std::string why;
    if (!BringUp(host, modem, 1, callbacks, why)) {
        Fail(part, "%s", why.c_str());
        return false;
    }
    if (!WaitUntilQuiet(modem)) {
        Fail(part, "the library's commands after SIM ready did not end");
        return false;
    }
    if (!SendsExactlyOne(callbacks, modem, request, 0, 0, requestId, command, why)) {
        Fail(part, "%s", why.c_str());
        return false;
    }
    int rawFd = OpenDevice(modem.DevicePath(1, 0));
    if (rawFd < 0) {
        Fail(part, "cannot open %s: %s", modem.DevicePath(1, 0).c_str(), std::strerror(errno));
        return false;
    }
    const std::string line = command + "\r";
    std::vector<double> raw;
    std::vector<double> whole;
    std::vector<double> woken;
    std::vector<double> screenOnly;
    for (int i = 0; i < g_sizes.warmUp + g_sizes.roundTrips; i++) {
        int32_t error = -1;
        Clock::time_point completed;
        auto start = Clock::now();
        bool answered = Exchange(callbacks, request, 0, requestId, nullptr, 0, error, &completed);
        double wokenTook = MicrosSince(start);
        double took = MicrosBetween(start, completed);
        if (!answered || error != VRIL_E_SUCCESS) {
            Fail(part, "request %d was %s", requestId, answered ? "not answered with success" : "not answered");
            return false;
        }
        start = Clock::now();
        if (!RawExchange(rawFd, line)) {
            Fail(part, "the raw exchange on %s failed", modem.DevicePath(1, 0).c_str());
            return false;
        }
        double rawTook = MicrosSince(start);
        // The screen state is answered on the command thread without a
        // modem exchange: the cost of the hand-offs alone.
        int32_t screenOn = 1;
        start = Clock::now();
        answered = Exchange(callbacks, screen, 0, VRIL_REQUEST_SCREEN_STATE, &screenOn, sizeof(screenOn), error,
            &completed);
        double screenTook = MicrosBetween(start, completed);
        if (!answered || error != VRIL_E_SUCCESS) {
            Fail(part, "request %d was %s", VRIL_REQUEST_SCREEN_STATE,
                answered ? "not answered with success" : "not answered");
            return false;
        }
        if (i >= g_sizes.warmUp) {
            whole.push_back(took);
            woken.push_back(wokenTook);
            raw.push_back(rawTook);
            screenOnly.push_back(screenTook);
        }
    }
    std::printf("(a') request %d (VOICE_RADIO_TECH: one \"%s\") from OnRequest to CompleteRequest, modem 0 "
                "channel 0, %d interleaved samples, microseconds:\n",
        requestId, command.c_str(), g_sizes.roundTrips);
    PrintPair("raw terminal pair, same modem thread", raw, "request through the library", whole,
        "request / raw");
    Figures w = Summarise(woken);
    Figures r = Summarise(raw);
    std::printf("     %-38s median %7.1f  p90 %7.1f\n", "to the host thread woken by it", w.median, w.p90);
    std::printf("     %-38s median %7.2f  p90 %7.2f\n", "woken / raw", w.median / r.median, w.p90 / r.p90);
    Figures s = Summarise(screenOnly);
    std::printf("     %-38s median %7.1f  p90 %7.1f\n", "SCREEN_STATE(61) [1], no AT", s.median, s.p90);
    return true;
}

// ---- (b) unsolicited lines --------------------------------------------------------

std::atomic<int> g_unsolSeen { 0 };
std::atomic<int> g_unsolWanted { 0 };
std::mutex g_unsolMutex;
std::condition_variable g_unsolCond;

void CountUnsolicited(const char *, const char *)
{
    if (g_unsolSeen.fetch_add(1, std::memory_order_relaxed) + 1 == g_unsolWanted.load(std::memory_order_relaxed)) {
        std::lock_guard<std::mutex> guard(g_unsolMutex);
        g_unsolCond.notify_all();
    }
}

const std::string kUnsolLine = "\r\n+CREG: 1,\"00C3\",\"0010\",7\r\n";

// Writes the lines at the modem end in batches, as fast as they are taken.
std::thread WriteUnsolicited(int master, int lines)
{
    return std::thread([master, lines] {
        std::string batch;
        for (int i = 0; i < 64; i++) {
            batch += kUnsolLine;
        }
        int left = lines;
        for (; left >= 64; left -= 64) {
            WriteAll(master, batch.data(), batch.size());
        }
        for (; left > 0; left--) {
            WriteAll(master, kUnsolLine.data(), kUnsolLine.size());
        }
    });
}

// Lines per second of a reader that only cuts the bytes at line ends.
double PlainReaderLinesPerSecond(int lines)
{
    Pty pty;
    auto start = Clock::now();
    std::thread writer = WriteUnsolicited(pty.master, lines);
    char buffer[4096];
    int seen = 0;
    size_t length = 0;
    while (seen < lines) {
        ssize_t n = read(pty.slave, buffer, sizeof(buffer));
        if (n <= 0) {
            break;
        }
        for (ssize_t i = 0; i < n; i++) {
            if (buffer[i] == '\r' || buffer[i] == '\n') {
                seen += length > 0 ? 1 : 0;
                length = 0;
            } else {
                length++;
            }
        }
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    writer.join();
    close(pty.slave);
    close(pty.master);
    return seen == lines ? lines / seconds : 0;
}

double EngineLinesPerSecond(int lines)
{
    Pty pty;
    Channel channel(0, 0, pty.slave, CountUnsolicited);
    StartAtReaderForTest();
    g_unsolSeen = 0;
    g_unsolWanted = lines;
    auto start = Clock::now();
    std::thread writer = WriteUnsolicited(pty.master, lines);
    bool all;
    {
        std::unique_lock<std::mutex> lock(g_unsolMutex);
        all = g_unsolCond.wait_for(lock, kAnswerDeadline * 6, [lines] { return g_unsolSeen.load() >= lines; });
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    StopAtReaderForTest();
    writer.join();
    close(pty.master);
    return all ? lines / seconds : 0;
}

bool UnsolicitedLines()
{
    const char *part = "(b)";
    int lines = g_sizes.unsolLines;
    double plain = PlainReaderLinesPerSecond(lines);
    double engine = EngineLinesPerSecond(lines);
    if (plain <= 0 || engine <= 0) {
        Fail(part, "%s did not see all %d lines", plain <= 0 ? "the plain reader" : "the engine", lines);
        return false;
    }
    std::printf("(b)  unsolicited lines (\"%s\"), %d lines, lines per second:\n", kUnsolLine.substr(2, 25).c_str(),
        lines);
    std::printf("     %-38s %10.0f\n", "plain reader, cut at line ends", plain);
    std::printf("     %-38s %10.0f\n", "classified, traced, dispatched", engine);
    std::printf("     %-38s %10.3f\n", "engine / plain", engine / plain);
    return true;
}

// ---- (c) idle channels ------------------------------------------------------------

double CpuMillis()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 + usage.ru_stime.tv_sec * 1e3 +
        usage.ru_stime.tv_usec / 1e3;
}

bool IdleCpu()
{
    std::vector<std::unique_ptr<Pty>> ptys;
    std::vector<std::unique_ptr<Channel>> channels;
    std::vector<int> masters;
    for (int modem = 0; modem < MODEM_MAX; modem++) {
        for (int channel = 0; channel < 6; channel++) {
            ptys.push_back(std::make_unique<Pty>());
            masters.push_back(ptys.back()->master);
            channels.push_back(std::make_unique<Channel>(modem, channel, ptys.back()->slave, CountUnsolicited));
        }
    }
    StartAtReaderForTest();
    // One exchange on every channel first: whatever the engine does after
    // activity must have ended before the idle window counts.
    {
        PlainModem modem(masters);
        for (auto &channel : channels) {
            int32_t ret = channel->Run([] {
                AtResponse *response = nullptr;
                int32_t sent = SendSingleLineAtCommand(kCommand, "+CSQ:", &response);
                FreeAtResponse(response);
                return sent;
            });
            if (ret != 0) {
                Fail("(c)", "a command before the idle window failed with %d", ret);
                return false;
            }
        }
    }
    double before = CpuMillis();
    auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(g_sizes.idleMs));
    double wall = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    double used = CpuMillis() - before;
    std::printf("(c)  idle, %zu channels open for %.0f ms: process CPU %.2f ms (%.4f%% of one core)\n",
        channels.size(), wall, used, 100.0 * used / wall);
    StopAtReaderForTest();
    channels.clear();
    for (auto &pty : ptys) {
        close(pty->master);
    }
    return true;
}

// ---- (d) three modems of six channels --------------------------------------------

// A request per channel of the six-channel layout that sends exactly one
// AT command, with the modem's answer to it. Channel 3 serves no request
// yet; channel 4's one served request with an AT command (the card status)
// sends several.
struct ChannelRequest {
    int channel;
    int32_t requestId;
    const char *name;
    const char *command;
    std::vector<std::string> reply; // empty: the demo's script answers it
};

const ChannelRequest kChannelRequests[] = {
    { 0, VRIL_REQUEST_VOICE_RADIO_TECH, "VOICE_RADIO_TECH", "AT^SYSINFOEX", {} },
    { 1, VRIL_REQUEST_EXT_GET_CFUN_STATE, "EXT_GET_CFUN_STATE", "AT+CFUN?", {} },
    { 2, VRIL_REQUEST_LAST_CALL_FAIL_CAUSE, "LAST_CALL_FAIL_CAUSE", "AT^CCSERR?", { "^CCSERR: 16", "OK" } },
    { 5, VRIL_REQUEST_EXT_GET_IMS_SMS_CONFIG, "EXT_GET_IMS_SMS_CONFIG", "AT^IMSSMSCFG?",
        { "^IMSSMSCFG: 1,1,1,1", "OK" } },
};

struct Loop {
    int modem;
    const ChannelRequest *request;
    Waiter *waiter = nullptr;
    int fd = -1;
    uint64_t done = 0;
    bool failed = false;
};

// Runs body(loop) on a thread per loop for the window; the count of each.
void RunLoops(std::vector<Loop> &loops, const std::function<bool(Loop &)> &body, double &seconds)
{
    std::atomic<bool> go { false };
    std::atomic<bool> stop { false };
    std::vector<std::thread> threads;
    for (Loop &loop : loops) {
        threads.emplace_back([&go, &stop, &loop, &body] {
            while (!go.load(std::memory_order_acquire)) {
                std::this_thread::yield();
            }
            while (!stop.load(std::memory_order_relaxed)) {
                if (!body(loop)) {
                    loop.failed = true;
                    return;
                }
                loop.done++;
            }
        });
    }
    auto start = Clock::now();
    go.store(true, std::memory_order_release);
    std::this_thread::sleep_for(std::chrono::milliseconds(g_sizes.throughputMs));
    stop.store(true);
    for (std::thread &thread : threads) {
        thread.join();
    }
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
}

uint64_t Total(const std::vector<Loop> &loops)
{
    uint64_t total = 0;
    for (const Loop &loop : loops) {
        total += loop.done;
    }
    return total;
}

bool ThreeModems()
{
    const char *part = "(d)";
    testkit::ModemOptions options;
    options.modems = MODEM_MAX;
    options.sixChannels = true;
    testkit::ScriptedModem &modem = *new testkit::ScriptedModem(options);
    for (const ChannelRequest &request : kChannelRequests) {
        if (!request.reply.empty()) {
            modem.Answer(request.command, request.reply);
        }
    }
    demo::AddDefaultScript(modem);
    testkit::FakeHost &host = MakeHost();
    std::vector<Loop> loops;
    for (int m = 0; m < MODEM_MAX; m++) {
        for (const ChannelRequest &request : kChannelRequests) {
            loops.push_back({ m, &request, &NewWaiter() });
        }
    }

    // The raw side first, on the same terminals before the library opens
    // them: a client per channel, its command answered by the same thread.
    for (Loop &loop : loops) {
        loop.fd = OpenDevice(modem.DevicePath(loop.modem, loop.request->channel));
        if (loop.fd < 0) {
            Fail(part, "cannot open the device of m%d c%d", loop.modem, loop.request->channel);
            return false;
        }
    }
    double rawSeconds = 0;
    RunLoops(
        loops, [](Loop &loop) { return RawExchange(loop.fd, std::string(loop.request->command) + "\r"); },
        rawSeconds);
    uint64_t rawTotal = Total(loops);
    for (Loop &loop : loops) {
        close(loop.fd);
        if (loop.failed) {
            Fail(part, "the raw exchange of \"%s\" on m%d c%d failed", loop.request->command, loop.modem,
                loop.request->channel);
            return false;
        }
        loop.done = 0;
    }

    std::string why;
    const VrilCallbacks *callbacks = nullptr;
    if (!BringUp(host, modem, MODEM_MAX, callbacks, why)) {
        Fail(part, "%s", why.c_str());
        return false;
    }
    if (!WaitUntilQuiet(modem)) {
        Fail(part, "the library's commands after SIM ready did not end");
        return false;
    }
    // Each request once on its own: exactly one command on its channel.
    for (Loop &loop : loops) {
        if (!SendsExactlyOne(callbacks, modem, *loop.waiter, loop.modem, loop.request->channel, loop.request->requestId,
                loop.request->command, why)) {
            Fail(part, "%s", why.c_str());
            return false;
        }
    }
    double ownSeconds = 0;
    RunLoops(
        loops,
        [callbacks](Loop &loop) {
            int32_t error = -1;
            return Exchange(callbacks, *loop.waiter, loop.modem, loop.request->requestId, nullptr, 0, error) &&
                error == VRIL_E_SUCCESS;
        },
        ownSeconds);
    for (const Loop &loop : loops) {
        if (loop.failed) {
            Fail(part, "request %d (%s) on modem %d failed in the loop", loop.request->requestId, loop.request->name,
                loop.modem);
            return false;
        }
    }
    double rawRate = static_cast<double>(rawTotal) / rawSeconds;
    double ownRate = static_cast<double>(Total(loops)) / ownSeconds;
    std::printf("(d)  %d modems of 6 channels, %zu host threads at once for %d ms each side, per second:\n",
        MODEM_MAX, loops.size(), g_sizes.throughputMs);
    std::printf("     %-38s %10.0f\n", "raw round trips, same modem thread", rawRate);
    std::printf("     %-38s %10.0f\n", "requests through the library", ownRate);
    std::printf("     %-38s %10.3f\n", "library / raw", ownRate / rawRate);
    std::printf("     requests, on each modem:");
    for (const ChannelRequest &request : kChannelRequests) {
        std::printf(" c%d %s(%d) \"%s\";", request.channel, request.name, request.requestId, request.command);
    }
    std::printf(" channel 3 serves no request, channel 4's card status sends several commands\n");
    return true;
}

// ---- the parts, each in a process of its own -----------------------------------

bool RunPart(const char *name, bool (*part)())
{
    std::fflush(stdout);
    pid_t child = fork();
    if (child < 0) {
        std::printf("%s could not measure: fork failed: %s\n", name, std::strerror(errno));
        return false;
    }
    if (child == 0) {
        bool measured = part();
        std::fflush(stdout);
        // The library's threads may still run: no destructors of statics under them.
        _exit(measured ? 0 : 1);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        return true;
    }
    if (WIFSIGNALED(status)) {
        std::printf("%s could not measure: ended by signal %d\n", name, WTERMSIG(status));
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    const char *smoke = getenv("RIL_BENCH_SMOKE");
    bool brief = smoke != nullptr && smoke[0] != '\0' && std::strcmp(smoke, "0") != 0;
    if (brief) {
        g_sizes = kSmokeSizes;
    }
    // The trace of every line is part of the engine's work; its output goes
    // nowhere unless the caller asks for it.
    if (getenv("OSTREL_RIL_LOG") == nullptr) {
        setenv("OSTREL_RIL_LOG", "/dev/null", 1);
        StandinLogReopen();
    }
    std::printf("at_bench%s: %u cores online\n", brief ? " (smoke run: brief parts)" : "",
        std::thread::hardware_concurrency());
    struct Part {
        const char *name;
        bool (*run)();
    };
    const Part parts[] = {
        { "(a)", EngineRoundTrip },
        { "(a')", RequestRoundTrip },
        { "(b)", UnsolicitedLines },
        { "(c)", IdleCpu },
        { "(d)", ThreeModems },
    };
    // Parts named on the command line ("a", "a'", "b", "c", "d"), else all.
    auto chosen = [argc, argv](const char *name) {
        std::string bare = std::string(name).substr(1, std::strlen(name) - 2);
        for (int i = 1; i < argc; i++) {
            if (bare == argv[i]) {
                return true;
            }
        }
        return argc <= 1;
    };
    for (int i = 1; i < argc; i++) {
        bool known = false;
        for (const Part &part : parts) {
            known = known || std::string(part.name).substr(1, std::strlen(part.name) - 2) == argv[i];
        }
        if (!known) {
            std::fprintf(stderr, "usage: at_bench [a | a' | b | c | d ...]   (RIL_BENCH_SMOKE=1: brief parts)\n");
            return 2;
        }
    }
    std::string missing;
    for (const Part &part : parts) {
        if (!chosen(part.name)) {
            continue;
        }
        if (!RunPart(part.name, part.run)) {
            missing += std::string(" ") + part.name;
        }
    }
    if (!missing.empty()) {
        std::printf("at_bench: no figure from%s\n", missing.c_str());
        return 1;
    }
    return 0;
}
