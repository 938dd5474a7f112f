// A library on the scripted modem with the test host, for the data tests
// that drive requests and modem lines end to end: parameters seeded as a
// previous run left them, the commands a modem received in order, and the
// wait for work a modem line queued.
#ifndef TESTS_DATA_HOST_FIXTURE_H
#define TESTS_DATA_HOST_FIXTURE_H

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fake_host.h"
#include "modem_control.h"
#include "modem_threads.h"
#include "scripted_modem.h"
#include "testkit_gtest.h"

namespace datatest {

class DataHostTest : public ::testing::Test {
protected:
    void Start(testkit::ModemOptions options = {})
    {
        modem_ = std::make_unique<testkit::ScriptedModem>(options);
        for (const auto &[key, value] : params_) {
            ASSERT_TRUE(modem_->SetParam(key, value));
        }
        host_ = std::make_unique<testkit::FakeHost>();
        ASSERT_NE(host_->Start(), nullptr);
        ASSERT_TRUE(testkit::WaitInitialised(*host_, *modem_));
        for (int m = 0; m < options.modems; ++m) {
            testkit::OnModemThread(m, [] { SetRadioState(VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT); });
        }
    }
    void TearDown() override
    {
        if (host_ != nullptr) {
            EXPECT_TRUE(testkit::NoHostFaults(*host_));
        }
    }
    // Injects a modem line and waits until the work it queued has run.
    void QueueLine(const std::string &line, int modem = 0)
    {
        size_t timers = host_->TimersScheduled();
        modem_->Inject(modem, 0, line);
        auto deadline = std::chrono::steady_clock::now() + testkit::kSafetyDeadline;
        while (host_->TimersScheduled() == timers && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        ASSERT_TRUE(host_->WaitTimersIdle()) << line;
    }
    // Commands of one modem (and channel, -1 any) from `from` on, in order.
    std::vector<std::string> CommandsFrom(size_t from, int modem = 0, int channel = -1)
    {
        std::vector<std::string> out;
        for (const auto &command : modem_->Commands()) {
            if (command.index >= from && command.modem == modem && (channel < 0 || command.channel == channel)) {
                out.push_back(command.text);
            }
        }
        return out;
    }
    size_t Answers(void *token)
    {
        size_t count = 0;
        for (const auto &c : host_->Completions()) {
            count += c.token == token ? 1 : 0;
        }
        return count;
    }
    std::vector<std::pair<std::string, std::string>> params_;
    std::unique_ptr<testkit::ScriptedModem> modem_;
    std::unique_ptr<testkit::FakeHost> host_;
};

} // namespace datatest

#endif
