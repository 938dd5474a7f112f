// What the end-to-end tests of the call services share (supplementary
// services, USSD, call audio, emergency numbers): a scripted modem and a test
// host started together with the radio on, request helpers, the modem's
// command lines of one family, and the reports of one id.
#ifndef TESTS_SUPP_SERVICE_SERVICE_BENCH_H
#define TESTS_SUPP_SERVICE_SERVICE_BENCH_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fake_host.h"
#include "modem_control.h"
#include "modem_threads.h"
#include "ril_core.h"
#include "scripted_modem.h"
#include "sim_services.h"
#include "testkit_gtest.h"
#include "vril_request_ids.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

namespace service_test {

using testkit::Command;
using testkit::Completion;
using testkit::FakeHost;
using testkit::ModemOptions;
using testkit::Report;
using testkit::ScriptedModem;

using Params = std::vector<std::pair<std::string, std::string>>;

class ServiceBench {
public:
    explicit ServiceBench(const Params &params = {})
    {
        for (const auto &param : params) {
            EXPECT_TRUE(modem.SetParam(param.first, param.second)) << param.first;
        }
    }

    // Starts the library, lets the AT initialisation end and puts the radio on.
    void Start()
    {
        ASSERT_NE(host.Start(), nullptr);
        ASSERT_TRUE(testkit::WaitInitialised(host, modem));
        testkit::OnModemThread(0, [] { SetRadioState(VRIL_RADIO_STATE_SIM_READY); });
    }

    // Has the library cache a present, ready SIM (the card-status answer);
    // false when it does not read the card back as ready.
    bool MakeSimReady()
    {
        modem.Answer("AT+CPIN?", { "+CPIN: READY", "OK" });
        modem.Answer("AT^CARDMODE", { "^CARDMODE: 2", "OK" });
        auto done = host.WaitCompletion(host.Request(VRIL_REQUEST_GET_SIM_STATUS, nullptr, 0, 0));
        if (!done || done->error != VRIL_E_SUCCESS) {
            return false;
        }
        SimStatus cached = SIM_STATUS_ABSENT;
        testkit::OnModemThread(0, [&cached] { cached = GetCurSimStatus(); });
        return cached == SIM_STATUS_READY;
    }

    Completion Send(int32_t id, const void *data, size_t len)
    {
        auto done = host.WaitCompletion(host.Request(id, data, len, 0));
        EXPECT_TRUE(done) << "request " << id;
        return done ? *done : Completion {};
    }
    Completion SendInts(int32_t id, const std::vector<int32_t> &ints)
    {
        return Send(id, ints.empty() ? nullptr : ints.data(), ints.size() * sizeof(int32_t));
    }
    Completion SendStrings(int32_t id, const std::vector<const char *> &strings)
    {
        return Send(id, strings.data(), strings.size() * sizeof(char *));
    }
    Completion SendString(int32_t id, const char *text)
    {
        return Send(id, text, strlen(text) + 1);
    }

    // The texts of modem 0's commands from record `from` on that begin with `prefix`.
    std::vector<std::string> Commands(const std::string &prefix, size_t from = 0, int channel = -1) const
    {
        std::vector<std::string> texts;
        for (const Command &command : modem.Commands()) {
            if (command.index >= from && command.modem == 0 && (channel < 0 || command.channel == channel) &&
                command.text.rfind(prefix, 0) == 0) {
                texts.push_back(command.text);
            }
        }
        return texts;
    }

    // The reports of one id from record `from` on.
    std::vector<Report> ReportsOf(int32_t id, size_t from = 0) const
    {
        std::vector<Report> found;
        std::vector<Report> all = host.Reports();
        for (size_t i = from; i < all.size(); ++i) {
            if (all[i].id == id) {
                found.push_back(all[i]);
            }
        }
        return found;
    }

    // The fault records of one kind from record `from` on, as their words.
    std::vector<std::vector<int32_t>> Zqd(int32_t kind, size_t from = 0) const
    {
        std::vector<std::vector<int32_t>> found;
        for (const Report &report : ReportsOf(VRIL_UNSOL_EXT_RIL_ZQD_IND, from)) {
            std::vector<int32_t> words = report.Ints();
            if (!words.empty() && words[0] == kind) {
                found.push_back(words);
            }
        }
        return found;
    }

    // Everything queued on the channel before now has run.
    ::testing::AssertionResult Flush(int channel)
    {
        return testkit::OnCommandThread(0, channel, [] {});
    }

    ScriptedModem modem { ModemOptions { .modems = 1 } };
    FakeHost host;
};

// The first `count` words of a fault record (kind, then its body).
inline std::vector<int32_t> Head(const std::vector<int32_t> &words, size_t count)
{
    return std::vector<int32_t>(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(std::min(count,
        words.size())));
}

} // namespace service_test

#endif
