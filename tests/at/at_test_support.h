/*
 * A small bench for the AT engine: real pseudo-terminals whose slave is the
 * channel's device and whose master plays the modem, command threads that
 * own an AT context each, and a recorder of unsolicited handler calls.
 * Every wait is woken by what it waits for; the safety deadline only turns
 * a hang into a failure.
 */
#ifndef TESTS_AT_TEST_SUPPORT_H
#define TESTS_AT_TEST_SUPPORT_H

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "at_channel.h"
#include "at_engine_testing.h"
#include "ril_core.h"
#include "testkit_common.h"

namespace at_test {

using testkit::kSafetyDeadline;

// A pseudo-terminal pair in raw mode: bytes pass unchanged both ways.
struct PtyPair {
    int master = -1;
    int slave = -1;

    PtyPair()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
            return;
        }
        slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (slave < 0) {
            return;
        }
        struct termios raw;
        tcgetattr(slave, &raw);
        cfmakeraw(&raw);
        tcsetattr(slave, TCSANOW, &raw);
    }
    ~PtyPair()
    {
        CloseMaster();
        if (slave >= 0) {
            close(slave);
        }
    }
    void CloseMaster()
    {
        if (master >= 0) {
            close(master);
            master = -1;
        }
    }
    // The slave goes to the engine, which closes it.
    int ReleaseSlave()
    {
        int fd = slave;
        slave = -1;
        return fd;
    }
    bool Ok() const { return master >= 0 && slave >= 0; }
};

inline void WriteAll(int fd, std::string_view bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        done += static_cast<size_t>(n);
    }
}

// Waits until `count` bytes can be read from fd without blocking.
inline bool WaitReadable(int fd, int count)
{
    auto deadline = std::chrono::steady_clock::now() + kSafetyDeadline;
    for (;;) {
        int ready = 0;
        if (ioctl(fd, FIONREAD, &ready) == 0 && ready >= count) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        struct pollfd p = { fd, POLLIN, 0 };
        if (ready == 0) {
            poll(&p, 1, 100);
        } else {
            std::this_thread::yield();
        }
    }
}

// The modem end of one channel: everything the engine writes is collected;
// the test writes the modem's lines.
class ModemEnd {
public:
    ModemEnd() : reader_([this] { Loop(); }) {}
    ~ModemEnd() { HangUp(); }

    int TakeDevice() { return pty_.ReleaseSlave(); }
    bool Ok() const { return pty_.Ok(); }

    void Send(std::string_view bytes)
    {
        std::lock_guard<std::mutex> guard(writeMutex_);
        if (pty_.master >= 0) {
            WriteAll(pty_.master, bytes);
        }
    }
    // Lines framed the way the modem frames them: "\r\n<line>\r\n".
    void Reply(std::initializer_list<std::string_view> lines)
    {
        std::string framed;
        for (std::string_view line : lines) {
            framed.append("\r\n").append(line).append("\r\n");
        }
        Send(framed);
    }

    // Offset just behind the first `needle` at or after `from`.
    std::optional<size_t> WaitFor(std::string_view needle, size_t from = 0)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        std::optional<size_t> found;
        bool ok = cond_.wait_for(lock, kSafetyDeadline, [&] {
            size_t at = from <= received_.size() ? received_.find(needle, from) : std::string::npos;
            if (at != std::string::npos) {
                found = at + needle.size();
                return true;
            }
            return false;
        });
        return ok ? found : std::nullopt;
    }
    // Waits until at least `size` bytes have arrived.
    bool WaitSize(size_t size)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return cond_.wait_for(lock, kSafetyDeadline, [&] { return received_.size() >= size; });
    }
    std::string Received() const
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return received_;
    }

    // Answers every command line (up to its carriage return) with what
    // `respond` gives, on the modem's thread; empty: no answer.
    using Responder = std::function<std::string(const std::string &command)>;
    void SetResponder(Responder respond)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        respond_ = std::move(respond);
        answered_ = received_.size();
    }
    static Responder AnswerOk()
    {
        return [](const std::string &) { return std::string("\r\nOK\r\n"); };
    }

    // The modem stops draining its input: once this returns nothing more is
    // read, and what the engine writes piles up in the pseudo-terminal until
    // the kernel's buffer is full and the engine's writes block.
    void StopReading()
    {
        std::lock_guard<std::mutex> guard(writeMutex_);
        paused_ = true;
    }
    void ResumeReading()
    {
        {
            std::lock_guard<std::mutex> guard(writeMutex_);
            paused_ = false;
        }
        pauseCond_.notify_all();
    }

    // Closes the modem end: the engine's side sees a hang-up.
    void HangUp()
    {
        {
            std::lock_guard<std::mutex> guard(writeMutex_);
            stop_ = true;
            pty_.CloseMaster();
        }
        pauseCond_.notify_all();
        if (reader_.joinable()) {
            reader_.join();
        }
    }

private:
    void Loop()
    {
        char buffer[4096];
        for (;;) {
            int fd;
            {
                std::unique_lock<std::mutex> guard(writeMutex_);
                pauseCond_.wait(guard, [this] { return stop_ || !paused_; });
                if (stop_) {
                    return;
                }
                fd = pty_.master;
            }
            struct pollfd p = { fd, POLLIN, 0 };
            if (poll(&p, 1, 50) <= 0) {
                continue;
            }
            std::lock_guard<std::mutex> guard(writeMutex_);
            if (stop_) {
                return;
            }
            if (paused_) {
                continue;
            }
            ssize_t n = read(fd, buffer, sizeof(buffer));
            if (n <= 0) {
                continue;
            }
            std::string reply;
            {
                std::lock_guard<std::mutex> data(mutex_);
                received_.append(buffer, static_cast<size_t>(n));
                size_t end;
                while (respond_ && (end = received_.find('\r', answered_)) != std::string::npos) {
                    reply += respond_(received_.substr(answered_, end - answered_));
                    answered_ = end + 1;
                }
                cond_.notify_all();
            }
            if (!reply.empty()) {
                WriteAll(fd, reply);
            }
        }
    }

    PtyPair pty_;
    std::mutex writeMutex_;
    std::condition_variable pauseCond_;
    bool stop_ = false;   // under writeMutex_
    bool paused_ = false; // under writeMutex_
    mutable std::mutex mutex_;
    std::condition_variable cond_;
    std::string received_;
    Responder respond_;
    size_t answered_ = 0;
    std::thread reader_;
};

// A thread that plays a channel's command thread: it owns the channel's AT
// context and runs the jobs handed to it in order. Its end closes the port.
class CommandThread {
public:
    CommandThread(int modem, int channel, int fd, OnUnsolicitedFunc unsol, OnTimeoutFunc onTimeout = nullptr)
        : modem_(modem), channel_(channel)
    {
        std::promise<int> attached;
        std::future<int> result = attached.get_future();
        thread_ = std::thread([this, fd, unsol, onTimeout, &attached] {
            char name[16];
            snprintf(name, sizeof(name), "ostrel_m%d_c%d", modem_, channel_);
            pthread_setname_np(pthread_self(), name);
            SetOstrelModemId(modem_);
            SetChannelId(channel_);
            attached.set_value(AttachAtChannelForTest(fd, unsol, onTimeout));
            Loop();
            if (!closed_) {
                CloseAtPort();
            }
        });
        attachResult_ = result.get();
    }
    ~CommandThread() { Stop(); }

    bool Attached() const { return attachResult_ == 0; }

    template <typename F>
    auto Post(F f) -> std::future<decltype(f())>
    {
        auto task = std::make_shared<std::packaged_task<decltype(f())()>>(std::move(f));
        auto future = task->get_future();
        {
            std::lock_guard<std::mutex> guard(mutex_);
            jobs_.push_back([task] { (*task)(); });
        }
        cond_.notify_all();
        return future;
    }
    template <typename F>
    auto Run(F f) -> decltype(f())
    {
        return Post(std::move(f)).get();
    }

    // Closes the port from the thread itself, as the end of its queue loop does.
    void ClosePort()
    {
        Run([this] {
            CloseAtPort();
            closed_ = true;
            return 0;
        });
    }

    void Stop()
    {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            stop_ = true;
        }
        cond_.notify_all();
        if (thread_.joinable()) {
            thread_.join();
        }
    }

private:
    void Loop()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                cond_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
                if (jobs_.empty()) {
                    return;
                }
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    int modem_;
    int channel_;
    int attachResult_ = -1;
    bool closed_ = false; // only touched on the thread
    std::mutex mutex_;
    std::condition_variable cond_;
    std::deque<std::function<void()>> jobs_;
    bool stop_ = false;
    std::thread thread_;
};

// One call of an unsolicited handler.
struct UnsolCall {
    std::string line;
    std::optional<std::string> second;
    std::string thread;
    int modem = -1;
    int channel = -1;
};

// Records every call of the handler below; one recorder per process.
class UnsolRecorder {
public:
    static UnsolRecorder &Get()
    {
        static UnsolRecorder recorder;
        return recorder;
    }
    static void Handler(const char *line, const char *second)
    {
        UnsolCall call;
        call.line = line != nullptr ? line : "(null)";
        if (second != nullptr) {
            call.second = second;
        }
        call.thread = testkit::CurrentThread().name;
        call.modem = GetOstrelModemId();
        call.channel = GetChannelId();
        Hook hook;
        {
            std::lock_guard<std::mutex> guard(Get().mutex_);
            hook = Get().hook_;
        }
        if (hook) {
            hook(call);
        }
        std::lock_guard<std::mutex> guard(Get().mutex_);
        Get().calls_.push_back(std::move(call));
        Get().cond_.notify_all();
    }

    using Hook = std::function<void(const UnsolCall &)>;
    // Runs on the reader thread inside the handler, before the call is recorded.
    void SetHook(Hook hook)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        hook_ = std::move(hook);
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        calls_.clear();
        hook_ = nullptr;
    }
    // The first call at or after index `from` whose line begins with `prefix`.
    std::optional<UnsolCall> Wait(std::string_view prefix, size_t from = 0)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        std::optional<UnsolCall> found;
        cond_.wait_for(lock, kSafetyDeadline, [&] {
            for (size_t i = from; i < calls_.size(); i++) {
                if (calls_[i].line.compare(0, prefix.size(), prefix) == 0) {
                    found = calls_[i];
                    return true;
                }
            }
            return false;
        });
        return found;
    }
    std::vector<UnsolCall> Calls() const
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return calls_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable cond_;
    std::vector<UnsolCall> calls_;
    Hook hook_;
};

// The lines of an answer, in order.
inline std::vector<std::string> LinesOf(const AtResponse *response)
{
    std::vector<std::string> lines;
    for (const AtLine *line = response != nullptr ? response->intermediates : nullptr; line != nullptr;
         line = line->next) {
        lines.emplace_back(line->line);
    }
    return lines;
}

// What one send gave back, copied out on the command thread.
struct SendResult {
    int32_t ret = 0;
    bool hasResponse = false;
    int32_t success = -1;
    std::string finalResponse;
    std::vector<std::string> lines;
    int32_t cmeError = 0;
    int32_t cmsError = 0;
};

inline SendResult Capture(int32_t ret, AtResponse *response)
{
    AtResponsePtr guard(response);
    SendResult result;
    result.ret = ret;
    result.hasResponse = response != nullptr;
    if (response != nullptr) {
        result.success = response->success;
        result.finalResponse = response->finalResponse != nullptr ? response->finalResponse : "";
        result.lines = LinesOf(response);
    }
    result.cmeError = GetAtCmeError(response);
    result.cmsError = GetAtCmsError(response);
    return result;
}

} // namespace at_test

#endif
