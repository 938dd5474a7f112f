// The satellite requests that no table routes yet, run on channel 1 of modem
// 0 as a routing table would run them: dial, radio power, capability, voice
// registration and IMSI.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "ext_services.h"
#include "fake_host.h"
#include "modem_threads.h"
#include "request_payloads.h"
#include "satellite_frames.h"
#include "scripted_modem.h"
#include "testkit_gtest.h"
#include "vril_request_ids.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

using namespace testkit;
using namespace satellite_test;

namespace {

// Run() executes the handlers on this channel and SentSince() filters by it, so both must use the
// same value.
constexpr int32_t kChannel = 1;

using Handler = void (*)(const void *data, size_t dataLen, void *token);

class SatelliteRequests : public ::testing::Test {
protected:
    // The handlers are called directly afterwards, so the modem has to be powered on before the
    // first Run().
    void SetUp() override
    {
        modem.SetParam("odm.ril.modem.timedwait_cpstate", "3600");
        ASSERT_NE(host.Start(), nullptr);
        ASSERT_TRUE(WaitPoweredOn(host, modem));
    }

    // Runs the handler on channel 1 with a token of the host; its completion.
    std::optional<Completion> Run(Handler handler, const void *data, size_t len)
    {
        void *token = host.NewToken(VRIL_REQUEST_SATELLITE_RADIO_POWER);
        EXPECT_TRUE(OnCommandThread(0, kChannel, [&] { handler(data, len, token); }));
        return host.WaitCompletion(token);
    }

    // Starts at index from, a CommandCount() taken before the call, and leaves out other channels
    // so that exact comparisons hold.
    std::vector<std::string> SentSince(size_t from) const
    {
        std::vector<std::string> texts;
        for (const Command &c : modem.Commands()) {
            if (c.index >= from && c.channel == kChannel) {
                texts.push_back(c.text);
            }
        }
        return texts;
    }

    ScriptedModem modem;
    FakeHost host;
};

TEST_F(SatelliteRequests, DialAppendsTheClirSuffixAndRefusesAnUnsafeAddress)
{
    struct Case {
        const char *name;
        const char *address;
        int32_t clir;
        int32_t error;
        std::vector<std::string> sent;
    };
    // The suffix sits between the number and the semicolon: "123" with clir 2 gives "ATD123i;",
    // clir 1 gives "I", and clir 0 adds nothing. A semicolon in the address would end the dial and
    // let "+CFUN=0" run as a command of its own, and a carriage return would end the line, so
    // neither address may reach the modem. A missing address fails with a different error.
    const Case cases[] = {
        { "clir 2", "123", 2, VRIL_E_SUCCESS, { "ATD123i;" } },
        { "clir 1", "+8613800000000", 1, VRIL_E_SUCCESS, { "ATD+8613800000000I;" } },
        { "clir 0", "*21#", 0, VRIL_E_SUCCESS, { "ATD*21#;" } },
        { "no address", nullptr, 0, VRIL_E_GENERIC_FAILURE, {} },
        { "a second command", "123;+CFUN=0", 0, VRIL_E_INVALID_ARGUMENTS, {} },
        { "a line end", "123\r", 0, VRIL_E_INVALID_ARGUMENTS, {} },
    };
    for (const Case &c : cases) {
        DialInfo dial {};
        // The address field takes a writable pointer, so the text is copied into a string that
        // lives through this pass. A null address stays null instead of turning into an empty one.
        std::string address = c.address != nullptr ? c.address : "";
        dial.address = c.address != nullptr ? address.data() : nullptr;
        dial.clir = c.clir;
        size_t from = modem.CommandCount();
        auto done = Run(RequestTtsDial, &dial, sizeof(dial));
        ASSERT_TRUE(done.has_value()) << c.name;
        EXPECT_EQ(done->error, c.error) << c.name;
        EXPECT_EQ(SentSince(from), c.sent) << c.name;
    }
    // "NO CARRIER" ends the command as a final result, and the handler must take it as a failed
    // dial.
    modem.AnswerOnce("ATD", { "NO CARRIER" });
    DialInfo dial { const_cast<char *>("10086"), 0, nullptr };
    auto done = Run(RequestTtsDial, &dial, sizeof(dial));
    ASSERT_TRUE(done.has_value());
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
}

TEST_F(SatelliteRequests, RadioPowerMovesTheSatelliteRadioState)
{
    struct Step {
        const char *name;
        int32_t on;
        std::optional<int32_t> presetState; // set before the request
        const char *failing;                // "AT+CFUN" answered ERROR
        std::vector<std::string> sent;
        int32_t error;
        std::optional<int32_t> reported;    // 2133 with this state
    };
    // The steps depend on their order, each starting from the state the last one left. The refused
    // off leaves the radio on, so the next off is still a change and is reported. "on again" sends
    // nothing, while "off again" sends the command but reports nothing. The last step has no
    // preset of its own and relies on the unavailable state set one step earlier.
    const Step steps[] = {
        { "on from off", 1, std::nullopt, nullptr, { "AT+CFUN=1" }, VRIL_E_SUCCESS, TTS_RADIO_STATE_ON },
        { "on again", 1, std::nullopt, nullptr, {}, VRIL_E_SUCCESS, std::nullopt },
        { "refused off", 0, std::nullopt, "AT+CFUN=0", { "AT+CFUN=0" }, VRIL_E_GENERIC_FAILURE, std::nullopt },
        { "off", 0, std::nullopt, nullptr, { "AT+CFUN=0" }, VRIL_E_SUCCESS, TTS_RADIO_STATE_OFF },
        { "off again", 0, std::nullopt, nullptr, { "AT+CFUN=0" }, VRIL_E_SUCCESS, std::nullopt },
        { "negative", -1, std::nullopt, nullptr, {}, VRIL_E_SUCCESS, std::nullopt },
        { "off while unavailable", 0, TTS_RADIO_STATE_UNAVAILABLE, nullptr, {}, VRIL_E_SUCCESS, std::nullopt },
        { "on while unavailable", 1, std::nullopt, nullptr, {}, VRIL_E_SUCCESS, std::nullopt },
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        if (s.presetState.has_value()) {
            int32_t state = *s.presetState;
            // The state is captured by value, so the callback does not depend on this block's
            // local variable.
            OnModemThread(0, [state] { SetTtsRadioState(state); });
        }
        if (s.failing != nullptr) {
            modem.AnswerOnce(s.failing, { "ERROR" });
        }
        // Counted after the preset, so that a report caused by setting the state is not taken for
        // one of the request.
        size_t reports = host.ReportCount(VRIL_UNSOL_TTS_RADIO_STATE_CHANGED);
        size_t from = modem.CommandCount();
        auto done = Run(RequestSetTtsRadioPower, &s.on, sizeof(s.on));
        ASSERT_TRUE(done.has_value());
        EXPECT_EQ(done->error, s.error);
        EXPECT_EQ(SentSince(from), s.sent);
        size_t expected = reports + (s.reported.has_value() ? 1 : 0);
        // Read right after the completion without waiting, so the state report has to be out
        // before the request is answered.
        EXPECT_EQ(host.ReportCount(VRIL_UNSOL_TTS_RADIO_STATE_CHANGED), expected);
        if (s.reported.has_value()) {
            auto r = host.WaitReport(VRIL_UNSOL_TTS_RADIO_STATE_CHANGED, 0, nullptr, expected);
            ASSERT_TRUE(r.has_value());
            EXPECT_EQ(r->Ints(), std::vector<int32_t> { *s.reported });
        }
    }
    // The radio coming on told the booster once.
    size_t powerOn = 0;
    for (const Report &r : host.Reports()) {
        powerOn += TtsReportId(r.bytes) == 9 ? 1 : 0;
    }
    EXPECT_EQ(powerOn, 1u);
    // Three bytes are less than the int32_t the handler reads, so the request must fail instead of
    // being read as a value.
    int32_t three = 3;
    auto shortData = Run(RequestSetTtsRadioPower, &three, 3);
    ASSERT_TRUE(shortData.has_value());
    EXPECT_EQ(shortData->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_TRUE(NoHostFaults(host));
}

TEST_F(SatelliteRequests, CapabilityRegistrationAndImsi)
{
    auto capability = Run(RequestGetSatelliteCapability, nullptr, 0);
    ASSERT_TRUE(capability.has_value());
    EXPECT_EQ(capability->error, VRIL_E_SUCCESS);
    EXPECT_EQ(capability->Ints(), std::vector<int32_t> { 3 });

    // In "+CREG: 2,1" the first number is the reporting mode and the second the registration
    // state, so the 1 is what arrives in word 0.
    modem.AnswerOnce("AT+CREG?", { "+CREG: 2,1", "OK" });
    auto reg = Run(RequestVoiceRegistrationStateTts, nullptr, 0);
    ASSERT_TRUE(reg.has_value());
    EXPECT_EQ(reg->error, VRIL_E_SUCCESS);
    // The answer has 20 words: word 0 is the state, word 1 is 0, and the other 18 stay at -1.
    std::vector<int32_t> words(20, -1);
    words[0] = 1;
    words[1] = 0;
    EXPECT_EQ(reg->Ints(), words);
    // A refused query reads as not registered; an answer that does not read fails.
    modem.AnswerOnce("AT+CREG?", { "ERROR" });
    auto notRegistered = Run(RequestVoiceRegistrationStateTts, nullptr, 0);
    ASSERT_TRUE(notRegistered.has_value());
    EXPECT_EQ(notRegistered->error, VRIL_E_SUCCESS);
    // The size is asserted first, because Ints()[0] on an empty answer would read out of bounds.
    ASSERT_EQ(notRegistered->Ints().size(), 20u);
    EXPECT_EQ(notRegistered->Ints()[0], 0);
    modem.AnswerOnce("AT+CREG?", { "+CREG: x", "OK" });
    auto refused = Run(RequestVoiceRegistrationStateTts, nullptr, 0);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->error, VRIL_E_GENERIC_FAILURE);

    modem.AnswerOnce("AT+CIMI", { "460001234567890", "OK" });
    auto imsi = Run(RequestGetImsiTts, nullptr, 0);
    ASSERT_TRUE(imsi.has_value());
    EXPECT_EQ(imsi->error, VRIL_E_SUCCESS);
    // The whole byte range is compared, so a terminating zero in the answer would make this fail.
    EXPECT_EQ(std::string(imsi->bytes.begin(), imsi->bytes.end()), "460001234567890");
    // A final "OK" without a line before it is a successful command but holds no IMSI, so the
    // request has to fail.
    modem.AnswerOnce("AT+CIMI", { "OK" });
    auto none = Run(RequestGetImsiTts, nullptr, 0);
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->error, VRIL_E_GENERIC_FAILURE);
}

} // namespace
