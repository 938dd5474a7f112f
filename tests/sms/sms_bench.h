// One modem with its radio off, the host, and the helpers the SMS storage,
// CDMA and guard tests share: requests that wait for their completion, the
// commands of a channel, and line injection.
#ifndef OSTREL_TESTS_SMS_BENCH_H
#define OSTREL_TESTS_SMS_BENCH_H

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fake_host.h"
#include "modem_control.h"
#include "scripted_modem.h"
#include "modem_threads.h"
#include "testkit_gtest.h"
#include "vril_request_ids.h"
#include "vril_types.h"

namespace sms_test {

using testkit::Command;
using testkit::Completion;
using testkit::FakeHost;
using testkit::Report;
using testkit::ScriptedModem;
using Texts = std::vector<std::string>;

class Bench {
public:
    explicit Bench(bool sixChannels = false)
        : modem(testkit::ModemOptions { .modems = 1, .sixChannels = sixChannels })
    {
    }

    void Start()
    {
        ASSERT_NE(host.Start(), nullptr);
        ASSERT_TRUE(testkit::WaitInitialised(host, modem));
    }

    // Requests outside the SMS admission list are served with the radio on.
    void RadioOn()
    {
        testkit::OnModemThread(0, [] { SetRadioState(VRIL_RADIO_STATE_SIM_READY); });
    }

    // Asks the card's status so that the library caches a present SIM.
    bool MakeSimPresent()
    {
        int a = modem.Answer("AT+CPIN?", { "+CPIN: READY", "OK" });
        int b = modem.Answer("AT^CARDMODE", { "^CARDMODE: 2", "OK" });
        auto done = host.WaitCompletion(host.Request(VRIL_REQUEST_GET_SIM_STATUS, nullptr, 0, 0));
        modem.RemoveRule(a);
        modem.RemoveRule(b);
        return done && done->error == VRIL_E_SUCCESS;
    }

    Completion Send(int32_t id, const void *data, size_t len)
    {
        auto done = host.WaitCompletion(host.Request(id, data, len, 0));
        EXPECT_TRUE(done) << "request " << id;
        return done ? *done : Completion {};
    }

    Completion SendInts(int32_t id, std::vector<int32_t> ints)
    {
        return Send(id, ints.data(), ints.size() * sizeof(int32_t));
    }

    Completion SendString(int32_t id, const char *text)
    {
        return Send(id, text, text != nullptr ? strlen(text) + 1 : 0);
    }

    // The commands of modem 0 from record `from` on, on `channel` (-1: any),
    // without the library's own periodic queries.
    Texts CommandsFrom(size_t from, int channel = -1) const
    {
        Texts texts;
        for (const Command &command : modem.Commands()) {
            if (command.index >= from && command.modem == 0 && (channel < 0 || command.channel == channel) &&
                IsOfInterest(command.text)) {
                texts.push_back(command.text);
            }
        }
        return texts;
    }

    // Sends a request and waits until it has been answered; the commands it wrote.
    Texts SentBy(int32_t id, const void *data, size_t len, Completion &done, int channel = -1)
    {
        size_t from = modem.CommandCount();
        done = Send(id, data, len);
        return CommandsFrom(from, channel);
    }

    // Commands beginning with one of these are the ones a test looks at
    // (every command when empty): the library's own queries stay out.
    bool IsOfInterest(const std::string &text) const
    {
        if (families.empty()) {
            return true;
        }
        for (const std::string &family : families) {
            if (text.rfind(family, 0) == 0) {
                return true;
            }
        }
        return false;
    }

    ScriptedModem modem;
    FakeHost host;
    std::vector<std::string> families;
};

inline bool Has(const Texts &texts, const std::string &text)
{
    for (const auto &t : texts) {
        if (t == text) {
            return true;
        }
    }
    return false;
}

inline bool HasPrefix(const Texts &texts, const std::string &prefix)
{
    for (const auto &t : texts) {
        if (t.rfind(prefix, 0) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace sms_test

#endif
