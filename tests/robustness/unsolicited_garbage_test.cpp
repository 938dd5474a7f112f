// Every prefix of the dispatch tables, followed by broken bodies, injected
// into a running library on the channels that dispatch it. Whatever the
// handlers make of them, the library must not crash, leak or answer twice,
// and must still answer a request afterwards.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fake_host.h"
#include "radio_bench.h"
#include "scripted_modem.h"
#include "testkit_gtest.h"
#include "unsol_dispatch.h"
#include "vril_request_ids.h"

namespace {

using radio_test::OnModemThread;
using testkit::FakeHost;
using testkit::ScriptedModem;

// Lines that end the process by design (a modem reset or a failed protocol
// stack): the reset tests cover them.
bool EndsTheProcess(std::string_view prefix)
{
    return prefix.starts_with("^RESET") || prefix.starts_with("^PSINIT");
}

std::vector<std::string> Bodies()
{
    std::vector<std::string> bodies = {
        "", " ", ":", ",", ",,,,,,,,,,,,,,,,,,,,,,,,", "\"", " \"", " \"\"", " \"unterminated,1,2",
        " -1", " 0", " 1", " 255", " 2147483647", " 2147483648", " -2147483649", " 99999999999999999999",
        " 1,", " 1,2,", " 1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1", " x,y,z", " 0x7FFFFFFF,\"\\\"\"",
        " \"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF\"",
        " 1,\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"",
    };
    std::string many;
    for (int i = 0; i < 700; ++i) {
        many += i == 0 ? " 1" : ",1";
    }
    bodies.push_back(many);
    bodies.push_back(" \"" + std::string(3000, 'A') + "\"");
    return bodies;
}

std::set<std::string> Prefixes(const UnsolEntry *table, size_t count)
{
    std::set<std::string> prefixes;
    for (size_t i = 0; i < count; ++i) {
        if (table[i].handler != nullptr && table[i].prefix != nullptr && !EndsTheProcess(table[i].prefix)) {
            prefixes.insert(table[i].prefix);
        }
    }
    return prefixes;
}

void InjectAll(ScriptedModem &modem, int channel, const std::set<std::string> &prefixes)
{
    // Each line goes out with a second one, in one write: an SMS header
    // takes the next line as its PDU, and a modem never puts its answer to
    // a command between the two (here it is not hex either).
    const std::vector<std::string> bodies = Bodies();
    for (const std::string &prefix : prefixes) {
        for (const std::string &body : bodies) {
            modem.InjectSms(0, channel, prefix + body, "ZZ");
        }
    }
}

// Every channel still answers: a request on each one completes once.
::testing::AssertionResult StillAnswers(FakeHost &host)
{
    const int32_t requests[] = { VRIL_REQUEST_GET_SIM_STATUS, VRIL_REQUEST_SIGNAL_STRENGTH,
        VRIL_REQUEST_GET_CURRENT_CALLS, VRIL_REQUEST_DATA_CALL_LIST, VRIL_REQUEST_VOICE_REGISTRATION_STATE };
    for (int32_t id : requests) {
        if (!host.WaitCompletion(host.Request(id, nullptr, 0, 0))) {
            return ::testing::AssertionFailure() << "request " << id << " was never answered";
        }
    }
    return ::testing::AssertionSuccess();
}

class UnsolicitedGarbage : public ::testing::TestWithParam<VrilRadioState> {};

TEST_P(UnsolicitedGarbage, EveryDispatchedPrefixWithBrokenBodiesLeavesTheLibraryAnswering)
{
    ScriptedModem modem;
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    ASSERT_TRUE(testkit::WaitInitialised(host, modem));
    const VrilRadioState state = GetParam();
    OnModemThread(0, [state] { SetRadioState(state); });

    std::set<std::string> first = Prefixes(GetPreUnsolTableAddr(), GetPreUnsolTableSize());
    std::set<std::string> main = Prefixes(GetUnsolTableAddr(), GetUnsolTableSize());
    std::set<std::string> tts = Prefixes(GetTtsUnsolTableAddr(), GetTtsUnsolTableSize());
    first.insert(main.begin(), main.end());
    first.insert(tts.begin(), tts.end());
    ASSERT_GT(first.size(), 20u);
    InjectAll(modem, 0, first);  // channel 0 tries every table
    InjectAll(modem, 1, main);   // the call channel takes the main table
    // The reader takes each channel's lines in order: once these are read,
    // every line before them was handled.
    modem.Inject(0, 0, "+GARBAGEEND: 0");
    modem.Inject(0, 1, "+GARBAGEEND: 1");
    EXPECT_TRUE(host.Log().WaitLog("m0_0<+GARBAGEEND: 0"));
    EXPECT_TRUE(host.Log().WaitLog("m0_1<+GARBAGEEND: 1"));
    EXPECT_TRUE(StillAnswers(host));
    EXPECT_TRUE(testkit::NoHostFaults(host));
}

INSTANTIATE_TEST_SUITE_P(States, UnsolicitedGarbage,
    ::testing::Values(VRIL_RADIO_STATE_OFF, VRIL_RADIO_STATE_SIM_READY),
    [](const ::testing::TestParamInfo<VrilRadioState> &info) {
        return info.param == VRIL_RADIO_STATE_OFF ? std::string("RadioOff") : std::string("SimReady");
    });

} // namespace
