// Every request the library serves, sent with no payload and with zeroed
// payloads of many lengths (NULL pointers, zero counts, zero numbers): each
// is answered exactly once, nothing crashes or leaks, and the library goes
// on answering afterwards.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data_testing.h"
#include "fake_host.h"
#include "radio_bench.h"
#include "request_tables.h"
#include "scripted_modem.h"
#include "sms_testing.h"
#include "testkit_gtest.h"
#include "vril_request_ids.h"

namespace {

using radio_test::OnModemThread;
using testkit::FakeHost;
using testkit::ScriptedModem;

// Requests that end the process, or take the radio or the modem away from
// the rest of the run: their own tests cover them.
const std::set<int32_t> kLeftToTheirOwnTests = {
    VRIL_REQUEST_RADIO_POWER,
};

class RequestPayloads : public ::testing::TestWithParam<bool> {};

TEST_P(RequestPayloads, ZeroedPayloadsOfEveryLengthAreAnsweredOnce)
{
    const bool six = GetParam();
    SetDataCallTimeoutsForTest(50, 50);
    // A CDMA send the modem takes waits for a result line that never comes.
    SetCdmaSendDeadlineForTest(50);
    testkit::ModemOptions options;
    options.sixChannels = six;
    ScriptedModem modem(options);
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    ASSERT_TRUE(testkit::WaitInitialised(host, modem));
    OnModemThread(0, [] { SetRadioState(VRIL_RADIO_STATE_SIM_READY); });

    const size_t lengths[] = { 0, 1, 4, 8, 12, 16, 24, 32, 64, 128, 256, 1024 };
    const std::vector<uint8_t> zeros(1024, 0);
    std::vector<void *> tokens;
    const RequestCmdEntry *table = six ? GetRequestCmd6AtChanTbl() : GetRequestCmd4AtChanTbl();
    const int32_t rows = six ? GetRequestCmd6AtChanTblSize() : GetRequestCmd4AtChanTblSize();
    for (int32_t i = 0; i < rows; ++i) {
        if (table[i].handler == nullptr || kLeftToTheirOwnTests.count(table[i].requestId) != 0) {
            continue;
        }
        for (size_t len : lengths) {
            tokens.push_back(host.Request(table[i].requestId, len == 0 ? nullptr : zeros.data(), len, 0));
        }
    }
    ASSERT_GT(tokens.size(), 100u);
    for (void *token : tokens) {
        EXPECT_TRUE(host.WaitCompletion(token).has_value());
    }
    void *last = host.Request(VRIL_REQUEST_GET_SIM_STATUS, nullptr, 0, 0);
    EXPECT_TRUE(host.WaitCompletion(last).has_value());
    EXPECT_TRUE(testkit::NoHostFaults(host));
}

// How the modem answers every command once the library is up.
enum class Answers { Error, CmeError, CmsError, Nonsense, BrokenLinesOfTheCommand };

class MisbehavingModem : public ::testing::TestWithParam<Answers> {};

// Every served request, with a zeroed payload of the size of its record,
// against a modem that refuses everything or answers with broken lines
// (for "AT^FOO?" the lines "^FOO: ,\"\",x,-1" and "^FOO:"): each request is
// answered once and the library goes on answering.
TEST_P(MisbehavingModem, EveryServedRequestIsAnsweredOnce)
{
    SetDataCallTimeoutsForTest(50, 50);
    // A CDMA send the modem takes waits for a result line that never comes.
    SetCdmaSendDeadlineForTest(50);
    ScriptedModem modem;
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    ASSERT_TRUE(testkit::WaitInitialised(host, modem));
    OnModemThread(0, [] { SetRadioState(VRIL_RADIO_STATE_SIM_READY); });

    testkit::Rule rule;
    rule.pattern = ".";
    rule.regex = true;
    switch (GetParam()) {
        case Answers::Error: rule.reply = { "ERROR" }; break;
        case Answers::CmeError: rule.reply = { "+CME ERROR: 10" }; break;
        case Answers::CmsError: rule.reply = { "+CMS ERROR: 500" }; break;
        case Answers::Nonsense: rule.reply = { ",,\"", "^X: 1,", "\"", "OK" }; break;
        case Answers::BrokenLinesOfTheCommand:
            rule.respond = [](const testkit::Command &command) {
                std::string name = command.text.substr(0, command.text.find_first_of("=?"));
                name = name.size() > 2 ? name.substr(2) : name;
                return std::vector<std::string> { name + ": ,\"\",x,-1", name + ":", "OK" };
            };
            break;
    }
    modem.AddRule(rule);

    const std::vector<uint8_t> zeros(256, 0);
    std::vector<void *> tokens;
    const RequestCmdEntry *table = GetRequestCmd4AtChanTbl();
    for (int32_t i = 0; i < GetRequestCmd4AtChanTblSize(); ++i) {
        if (table[i].handler == nullptr || kLeftToTheirOwnTests.count(table[i].requestId) != 0) {
            continue;
        }
        tokens.push_back(host.Request(table[i].requestId, nullptr, 0, 0));
        tokens.push_back(host.Request(table[i].requestId, zeros.data(), zeros.size(), 0));
    }
    for (void *token : tokens) {
        EXPECT_TRUE(host.WaitCompletion(token).has_value());
    }
    EXPECT_TRUE(host.WaitCompletion(host.Request(VRIL_REQUEST_GET_SIM_STATUS, nullptr, 0, 0)).has_value());
    EXPECT_TRUE(testkit::NoHostFaults(host));
}

std::string AnswersName(const ::testing::TestParamInfo<Answers> &info)
{
    static const char *const names[] = { "Error", "CmeError", "CmsError", "Nonsense", "BrokenLinesOfTheCommand" };
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Answers, MisbehavingModem,
    ::testing::Values(Answers::Error, Answers::CmeError, Answers::CmsError, Answers::Nonsense,
        Answers::BrokenLinesOfTheCommand),
    AnswersName);

INSTANTIATE_TEST_SUITE_P(Layouts, RequestPayloads, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool> &info) {
        return info.param ? std::string("SixChannels") : std::string("FourChannels");
    });

} // namespace
