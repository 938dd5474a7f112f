// The pieces of the SMS path that no end-to-end exchange reaches in this
// build: the home-PLMN match of the acknowledgement that carries a report
// PDU, the engine's send of an SMS command that expects no line before its
// final one, and the answers given in the satellite work mode, which reads
// the card as ready (the handlers run on a command thread of the engine
// fixture).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "at_engine_fixture.h"
#include "ext_services.h"
#include "sms_gsm_testing.h"
#include "sms_services.h"
#include "vril_request_ids.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

namespace {

struct PlmnCase {
    const char *list;
    const char *hplmn;
    bool match;
};

const PlmnCase kPlmnCases[] = {
    { "46001, 52501", "52501", true },   // comma and blank between the items
    { "52501 46001", "46001", true },
    { "46001,52501", "5250", false },    // a proper prefix of an item
    { "5250", "52501", false },
    { "52501099", "525010", true },      // items count on their first six characters
    { "52501099", "52501099", false },
    { " ,, 52501,", "52501", true },     // empty items are passed over
    { " ,,", "52501", false },
    { "", "52501", false },
    { "52501", "", false },
};

} // namespace

using at_test::AtEngineTest;

TEST(RpAckPlmnList, ItemsMatchTheHplmnExactlyOnSixCharacters)
{
    for (const PlmnCase &c : kPlmnCases) {
        EXPECT_EQ(RpAckPlmnListMatches(c.list, c.hplmn), c.match) << "\"" << c.list << "\" / " << c.hplmn;
    }
}

TEST_F(AtEngineTest, SmsCommandWithoutPrefixSucceedsOnItsFinalLine)
{
    Open({ { 0, 0 } });
    struct Case {
        const char *final;
        int32_t success;
        int32_t cmsError;
    };
    const Case cases[] = { { "OK", 1, 0 }, { "+CMS ERROR: 330", 0, 330 } };
    size_t at = 0;
    for (const Case &c : cases) {
        auto sent = Send([](AtResponse **out) { return SendSmsAtCommand("AT+CNMA=1,2", "0000", nullptr, out); });
        at = Modem().WaitFor("AT+CNMA=1,2\r", at).value_or(at);
        Modem().Send("\r\n> ");
        at = Modem().WaitFor("0000\x1A", at).value_or(at);
        Modem().Reply({ c.final });
        at_test::SendResult result = at_test::Get(sent);
        EXPECT_EQ(result.ret, 0) << c.final;
        EXPECT_TRUE(result.hasResponse) << c.final;
        EXPECT_EQ(result.success, c.success) << c.final;
        EXPECT_EQ(result.cmsError, c.cmsError) << c.final;
        EXPECT_TRUE(result.lines.empty()) << c.final;
    }
    // Without an answer record only the AT layer's result is given.
    auto sent = Send([](AtResponse **) { return SendSmsAtCommand("AT+CNMA=2,3", "00D300", nullptr, nullptr); });
    at = Modem().WaitFor("AT+CNMA=2,3\r", at).value_or(at);
    Modem().Send("\r\n> ");
    at = Modem().WaitFor("00D300\x1A", at).value_or(at);
    Modem().Reply({ "OK" });
    EXPECT_EQ(at_test::Get(sent).ret, 0);
}

namespace {

class SmsWithSimTest : public at_test::AtEngineTest {
protected:
    void SetUp() override
    {
        AtEngineTest::SetUp();
        SetRadioWorkModeWithModemId(RADIO_WORK_MODE_TTS, 0);
        Open({ { 0, 0 } });
    }
    void TearDown() override
    {
        SetRadioWorkModeWithModemId(RADIO_WORK_MODE_CELLULAR, 0);
        AtEngineTest::TearDown();
    }

    // Runs a handler on the channel's command thread; its completion is the test host's.
    void *Run(int32_t requestId, void (*handler)(const void *, size_t, void *), const void *data, size_t len)
    {
        void *token = host_.NewToken(requestId);
        at_test::Get(Thread().Post([=] {
            handler(data, len, token);
            return 0;
        }));
        return token;
    }
};

} // namespace

TEST_F(SmsWithSimTest, SendFailureWithoutSpecialCmsErrorIsGenericAndKeepsTheError)
{
    const char *pdus[2] = { nullptr, "01000B916407281553F8000007E8329BFD469701" };
    struct Case {
        const char *final;
        int32_t error;
        int32_t errorCode;
    };
    const Case cases[] = {
        { "+CMS ERROR: 500", VRIL_E_GENERIC_FAILURE, 500 },
        { "+CMS ERROR: 342", VRIL_E_CME_303_305, 342 },
        { "ERROR", VRIL_E_GENERIC_FAILURE, -1 },
    };
    host_.SetCompletionDecoder(VRIL_REQUEST_SEND_SMS, [](const void *data, size_t len) {
        const auto *result = static_cast<const SendSmsResult *>(data);
        return std::vector<std::string> { len == sizeof(SendSmsResult) ? std::to_string(result->errorCode) : "?" };
    });
    size_t at = 0;
    for (const Case &c : cases) {
        // Post without waiting: the handler waits for the modem end below.
        void *token = host_.NewToken(VRIL_REQUEST_SEND_SMS);
        auto ran = Thread().Post([&pdus, token] {
            RequestSendSms(pdus, sizeof(pdus), token);
            return 0;
        });
        at = Modem().WaitFor("AT+CMMS=0\r", at).value_or(at);
        Modem().Reply({ "OK" });
        at = Modem().WaitFor("AT+CMGS=20\r", at).value_or(at);
        Modem().Send("\r\n> ");
        at = Modem().WaitFor("0001000B916407281553F8000007E8329BFD469701\x1A", at).value_or(at);
        Modem().Reply({ c.final });
        at_test::Get(ran);
        auto done = host_.WaitCompletion(token);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, c.error) << c.final;
        EXPECT_EQ(done->decoded, std::vector<std::string> { std::to_string(c.errorCode) }) << c.final;
    }
    // The fault event carries the modem's error whatever the card.
    std::vector<int32_t> events;
    for (const testkit::Report &report : host_.Reports()) {
        std::vector<int32_t> words = report.Ints();
        if (report.id == VRIL_UNSOL_EXT_RIL_ZQD_IND && words.size() == 3 && words[0] == 600 && words[1] == 1) {
            events.push_back(words[2]);
        }
    }
    EXPECT_EQ(events, (std::vector<int32_t> { 500, 342, -1 }));
}

TEST_F(SmsWithSimTest, AcknowledgementIsAnsweredSuccessEvenWhenTheNetworkSideRefuses)
{
    const int32_t ack[2] = { 1, 0 };
    void *token = host_.NewToken(VRIL_REQUEST_SMS_ACKNOWLEDGE);
    auto ran = Thread().Post([&ack, token] {
        RequestSmsAcknowledge(ack, sizeof(ack), token);
        return 0;
    });
    size_t at = Modem().WaitFor("AT+CNMA=1\r").value_or(0);
    Modem().Reply({ "+CMS ERROR: 340" });
    at = Modem().WaitFor("AT+CNMI=1,2,2,1,1\r", at).value_or(at);
    Modem().Reply({ "OK" });
    at_test::Get(ran);
    auto done = host_.WaitCompletion(token);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);

    const int32_t bad[2] = { 2, 0 };
    done = host_.WaitCompletion(Run(VRIL_REQUEST_SMS_ACKNOWLEDGE, RequestSmsAcknowledge, bad, sizeof(bad)));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
}
