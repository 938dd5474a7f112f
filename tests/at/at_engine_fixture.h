/*
 * The engine running as it does in the library, without the start-up:
 * channels over pseudo-terminals, one command thread each, the reader
 * thread over all of them, and a test host that records reports.
 */
#ifndef TESTS_AT_ENGINE_FIXTURE_H
#define TESTS_AT_ENGINE_FIXTURE_H

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "at_test_support.h"
#include "fake_host.h"

namespace at_test {

// Counts the channel time-out handler calls and what the channel's deadline was then.
struct TimeoutSeen {
    std::atomic<int> calls { 0 };
    std::atomic<int> deadlineMs { -1 };
    std::atomic<int> modem { -1 };
    std::atomic<int> channel { -1 };
};
inline TimeoutSeen g_timeoutSeen;

inline void RecordTimeout()
{
    AtContext *ac = GetAtContext();
    g_timeoutSeen.deadlineMs = ac != nullptr ? ac->timeoutMs.load() : -1;
    g_timeoutSeen.modem = GetOstrelModemId();
    g_timeoutSeen.channel = GetChannelId();
    g_timeoutSeen.calls++;
}

template <typename T>
T Get(std::future<T> &&future)
{
    if (future.wait_for(kSafetyDeadline) != std::future_status::ready) {
        ADD_FAILURE() << "no answer within the safety deadline";
        return T {};
    }
    return future.get();
}
template <typename T>
T Get(std::future<T> &future)
{
    return Get(std::move(future));
}

class AtEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetRilEnvEx(host_.Env());
        UnsolRecorder::Get().Clear();
        g_timeoutSeen.calls = 0;
        g_timeoutSeen.deadlineMs = -1;
    }

    void TearDown() override
    {
        StopAtReaderForTest();
        threads_.clear();
        modems_.clear();
        UnsolRecorder::Get().Clear();
        SetAtCommandTimeoutForTest(0);
        SetAtWriteRetryIntervalForTest(-1);
    }

    // Opens the channels (modem, channel), each on a pseudo-terminal with a
    // command thread of its own, then starts the reader over every channel
    // opened so far.
    void Open(std::initializer_list<std::pair<int, int>> channels)
    {
        for (auto [modem, channel] : channels) {
            auto end = std::make_unique<ModemEnd>();
            ASSERT_TRUE(end->Ok());
            AddDevice(modem, channel, end->TakeDevice());
            modems_[{ modem, channel }] = std::move(end);
        }
        ASSERT_EQ(StartAtReaderForTest(), 0);
    }
    // A channel on a device of the test's choice; the command thread owns fd.
    void AddDevice(int modem, int channel, int fd)
    {
        auto thread = std::make_unique<CommandThread>(modem, channel, fd, UnsolRecorder::Handler, RecordTimeout);
        ASSERT_TRUE(thread->Attached());
        threads_[{ modem, channel }] = std::move(thread);
    }

    ModemEnd &Modem(int modem = 0, int channel = 0) { return *modems_.at({ modem, channel }); }
    CommandThread &Thread(int modem = 0, int channel = 0) { return *threads_.at({ modem, channel }); }

    // Sends on the channel's command thread; the answer is copied out there.
    template <typename F>
    std::future<SendResult> Send(F send, int modem = 0, int channel = 0)
    {
        return Thread(modem, channel).Post([send] {
            AtResponse *response = nullptr;
            int32_t ret = send(&response);
            return Capture(ret, response);
        });
    }
    std::future<SendResult> SendPlain(const std::string &command, int modem = 0, int channel = 0)
    {
        return Send([command](AtResponse **out) { return SendAtCommand(command.c_str(), out); }, modem, channel);
    }

    // One exchange: the command goes out, the modem answers these lines.
    SendResult Exchange(std::future<SendResult> sent, const std::string &command,
        std::initializer_list<std::string_view> reply, int modem = 0, int channel = 0)
    {
        ModemEnd &end = Modem(modem, channel);
        size_t &from = from_[{ modem, channel }];
        from = end.WaitFor(command + "\r", from).value_or(from);
        end.Reply(reply);
        return Get(sent);
    }

    testkit::FakeHost host_;
    std::map<std::pair<int, int>, std::unique_ptr<ModemEnd>> modems_;
    std::map<std::pair<int, int>, std::unique_ptr<CommandThread>> threads_;
    std::map<std::pair<int, int>, size_t> from_; // what each modem end has seen
};

} // namespace at_test

#endif
