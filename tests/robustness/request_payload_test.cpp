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

INSTANTIATE_TEST_SUITE_P(Layouts, RequestPayloads, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool> &info) {
        return info.param ? std::string("SixChannels") : std::string("FourChannels");
    });

} // namespace
