// CDMA short messages end to end: the modem record of a send, the two-step
// completion (exactly once, whichever of the result line, the command's own
// failure and the deadline comes first), incoming records, and the RUIM
// write and delete with the host's indexes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "at_engine_testing.h"
#include "cdma_sms_codec.h"
#include "sms_bench.h"
#include "sms_services.h"
#include "sms_testing.h"
#include "vril_unsol_ids.h"

using namespace sms_test;

namespace {

constexpr int kSmsChannel = 0;

std::vector<std::string> DecodeSendSmsResult(const void *data, size_t len)
{
    if (data == nullptr || len != sizeof(SendSmsResult)) {
        return { "bad length " + std::to_string(len) };
    }
    const auto *result = static_cast<const SendSmsResult *>(data);
    return { std::to_string(result->messageRef), result->ackPdu != nullptr ? result->ackPdu : testkit::kNullString,
        std::to_string(result->errorCode) };
}

CdmaSmsMessage Message(uint8_t addressDigits, int32_t bearerLen)
{
    CdmaSmsMessage message {};
    message.teleserviceId = 4098;
    message.address.numberOfDigits = addressDigits;
    for (size_t i = 0; i < CDMA_SMS_DIGITS_MAX; ++i) {
        message.address.digits[i] = static_cast<uint8_t>(1 + i % 9);
    }
    message.bearerDataLen = bearerLen;
    for (size_t i = 0; i < CDMA_SMS_BEARER_MAX; ++i) {
        message.bearerData[i] = static_cast<uint8_t>(0xA0 + i % 16);
    }
    return message;
}

class CdmaSms : public ::testing::Test {
protected:
    void SetUp() override
    {
        bench.families = { "AT^CCMG" };
        for (int32_t id : { VRIL_REQUEST_CDMA_SEND_SMS, VRIL_REQUEST_CDMA_SEND_SMS_ALT }) {
            bench.host.SetCompletionDecoder(id, DecodeSendSmsResult);
        }
    }
    void TearDown() override
    {
        SetCdmaSendDeadlineForTest(420000);
        SetAtCommandTimeoutForTest(0);
    }

    void Start()
    {
        bench.Start();
        bench.RadioOn();
        ASSERT_TRUE(bench.MakeSimPresent());
    }

    void *SendAsync(const CdmaSmsMessage &message, int32_t id = VRIL_REQUEST_CDMA_SEND_SMS)
    {
        return bench.host.Request(id, &message, sizeof(message), 0);
    }

    // Waits until the "AT^CCMGS" written from `from` on has been answered.
    std::optional<Command> WaitSendCommand(size_t from)
    {
        return bench.modem.WaitCommand("AT^CCMGS=", 0, kSmsChannel, from);
    }

    size_t CompletionsOf(void *token) const
    {
        size_t n = 0;
        for (const Completion &c : bench.host.Completions()) {
            n += c.token == token ? 1 : 0;
        }
        return n;
    }

    Bench bench;
};

} // namespace

TEST_F(CdmaSms, SendWritesTheModemRecordAndWaitsForTheResultLine)
{
    Start();
    size_t from = bench.modem.CommandCount();
    CdmaSmsMessage message = Message(10, 20);
    void *token = SendAsync(message);
    auto sent = WaitSendCommand(from);
    ASSERT_TRUE(sent);
    const std::string prefix = "AT^CCMGS=712,\"";
    ASSERT_EQ(sent->text.rfind(prefix, 0), 0u);
    std::string hex = sent->text.substr(prefix.size());
    ASSERT_EQ(hex.size(), 713u);
    EXPECT_EQ(hex.back(), '"');
    hex.pop_back();
    EXPECT_EQ(hex.substr(0, 8), "02100000");   // teleservice 4098
    EXPECT_EQ(hex.substr(32, 8), "0A000000");  // address digit count
    EXPECT_EQ(hex.substr(40, 20), "01020304050607080901");
    EXPECT_EQ(hex.substr(60, 52), std::string(52, '0')); // digits past the count stay zero
    EXPECT_EQ(hex.substr(192, 8), "14000000"); // bearer length
    EXPECT_EQ(hex.substr(200, 8), "A0A1A2A3");
    EXPECT_EQ(hex.substr(240), std::string(712 - 240, '0'));
    EXPECT_EQ(hex.find_first_of("abcdef"), std::string::npos);

    // No completion until the result line.
    EXPECT_TRUE(bench.host.Log().WaitLog("[RequestCdmaSendSms] m0 end"));
    EXPECT_FALSE(bench.host.FindCompletion(token));
    bench.modem.Inject(0, kSmsChannel, "^CCMGSS: 5");
    auto done = bench.host.WaitCompletion(token);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(done->decoded, Texts({ "5", testkit::kNullString, "0" }));
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

TEST_F(CdmaSms, SecondSendWhilePendingIsRefusedAndFailureLinesMapTheirCodes)
{
    Start();
    size_t from = bench.modem.CommandCount();
    void *first = SendAsync(Message(10, 20));
    ASSERT_TRUE(WaitSendCommand(from));
    EXPECT_TRUE(bench.host.Log().WaitLog("[RequestCdmaSendSms] m0 end"));
    auto second = bench.host.WaitCompletion(SendAsync(Message(10, 20), VRIL_REQUEST_CDMA_SEND_SMS_ALT));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_FALSE(second->hasData);
    EXPECT_FALSE(bench.host.FindCompletion(first));

    bench.modem.Inject(0, kSmsChannel, "^CCMGSF: 33");
    auto done = bench.host.WaitCompletion(first);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SMS_SEND_FAIL_CMGS);
    EXPECT_EQ(done->decoded, Texts({ "0", testkit::kNullString, "33" }));

    from = bench.modem.CommandCount();
    void *third = SendAsync(Message(10, 20));
    ASSERT_TRUE(WaitSendCommand(from));
    bench.modem.Inject(0, kSmsChannel, "^CCMGSF: 40");
    done = bench.host.WaitCompletion(third);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(done->decoded, Texts({ "0", testkit::kNullString, "40" }));

    // Nothing pending: the result line completes nothing.
    size_t completions = bench.host.CompletionCount();
    bench.modem.Inject(0, kSmsChannel, "^CCMGSS: 9");
    EXPECT_TRUE(bench.host.Log().WaitLog("[UnsolicitedCmgsResponseSuccess] m0 no send pending"));
    EXPECT_EQ(bench.host.CompletionCount(), completions);
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

TEST_F(CdmaSms, UnencodableMessagesAreRefusedAndLeaveNoPendingSend)
{
    Start();
    const CdmaSmsMessage cases[] = { Message(37, 20), Message(10, 256), Message(10, -1) };
    for (const CdmaSmsMessage &message : cases) {
        size_t from = bench.modem.CommandCount();
        auto done = bench.host.WaitCompletion(SendAsync(message));
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
        EXPECT_EQ(done->decoded, Texts({ "0", testkit::kNullString, "-1" }));
        EXPECT_FALSE(HasPrefix(bench.CommandsFrom(from), "AT^CCMGS"));
    }
    // A copy shorter than the record is refused as a missing one.
    CdmaSmsMessage message = Message(10, 20);
    auto shortCopy = bench.host.WaitCompletion(
        bench.host.Request(VRIL_REQUEST_CDMA_SEND_SMS, &message, sizeof(message) - 1, 0));
    ASSERT_TRUE(shortCopy);
    EXPECT_EQ(shortCopy->decoded, Texts({ "0", testkit::kNullString, "0" }));
    // No token was left behind: the next send goes out.
    size_t from = bench.modem.CommandCount();
    void *token = SendAsync(message);
    ASSERT_TRUE(WaitSendCommand(from));
    bench.modem.Inject(0, kSmsChannel, "^CCMGSS: 1");
    auto done = bench.host.WaitCompletion(token);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
}

TEST_F(CdmaSms, ResultLineBeforeTheCommandsOwnErrorCompletesOnce)
{
    testkit::Rule rule;
    rule.pattern = "AT^CCMGS=";
    rule.reply = { "^CCMGSS: 7", "ERROR" };
    bench.modem.AddRule(rule);
    Start();
    void *token = SendAsync(Message(10, 20));
    auto done = bench.host.WaitCompletion(token);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(done->decoded, Texts({ "7", testkit::kNullString, "0" }));
    EXPECT_TRUE(bench.host.Log().WaitLog("[RequestCdmaSendSms] m0 end error"));
    EXPECT_EQ(CompletionsOf(token), 1u);
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

TEST_F(CdmaSms, CommandTimingOutAfterTheResultLineCompletesOnce)
{
    SetAtCommandTimeoutForTest(300);
    bench.modem.Silence("AT^CCMGS=");
    Start();
    size_t from = bench.modem.CommandCount();
    void *token = SendAsync(Message(10, 20));
    ASSERT_TRUE(WaitSendCommand(from));
    bench.modem.Inject(0, kSmsChannel, "^CCMGSS: 3");
    auto done = bench.host.WaitCompletion(token);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_TRUE(bench.host.Log().WaitLog("[RequestCdmaSendSms] m0 end error"));
    EXPECT_EQ(CompletionsOf(token), 1u);
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

TEST_F(CdmaSms, DeadlineFailsALostSendOnceAndFreesTheModemForTheNext)
{
    SetCdmaSendDeadlineForTest(200);
    Start();
    size_t from = bench.modem.CommandCount();
    void *token = SendAsync(Message(10, 20));
    ASSERT_TRUE(WaitSendCommand(from));
    auto done = bench.host.WaitCompletion(token);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(done->decoded, Texts({ "0", testkit::kNullString, "-1" }));
    // The late line finds nothing pending.
    bench.modem.Inject(0, kSmsChannel, "^CCMGSS: 3");
    EXPECT_TRUE(bench.host.Log().WaitLog("[UnsolicitedCmgsResponseSuccess] m0 no send pending"));
    EXPECT_EQ(CompletionsOf(token), 1u);

    // The next send is taken, and the first send's deadline has no hold on it.
    SetCdmaSendDeadlineForTest(420000);
    from = bench.modem.CommandCount();
    void *next = SendAsync(Message(10, 20));
    ASSERT_TRUE(WaitSendCommand(from));
    bench.modem.Inject(0, kSmsChannel, "^CCMGSS: 4");
    auto nextDone = bench.host.WaitCompletion(next);
    ASSERT_TRUE(nextDone);
    EXPECT_EQ(nextDone->error, VRIL_E_SUCCESS);
    EXPECT_EQ(nextDone->decoded[0], "4");
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

TEST_F(CdmaSms, SendWithoutCardIsRefusedWithSimAbsent)
{
    bench.Start();
    bench.RadioOn();
    auto done = bench.host.WaitCompletion(SendAsync(Message(10, 20)));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SIM_ABSENT);
}

namespace {

// The incoming record of a message with `digits` address digits and `bearer` bytes, as text.
std::string IncomingHex(int32_t addressCount, int32_t bearerLen, uint8_t subaddressCount = 0)
{
    uint8_t record[CDMA_MODEM_RECORD_LEN] = {0};
    CdmaSmsMessage message = Message(10, 20);
    EXPECT_EQ(EncodeRilCdmaSms(message, record), 0);
    for (int i = 0; i < 4; ++i) {
        record[CDMA_REC_ADDRESS_COUNT + i] = static_cast<uint8_t>(static_cast<uint32_t>(addressCount) >> (8 * i));
        record[CDMA_REC_BEARER_LEN + i] = static_cast<uint8_t>(static_cast<uint32_t>(bearerLen) >> (8 * i));
    }
    record[CDMA_REC_SUBADDRESS_COUNT] = subaddressCount;
    char text[CDMA_MODEM_RECORD_HEX_LEN + 1] = {0};
    WriteCdmaRecordHex(record, text);
    return text;
}

std::string Ccmt(const std::string &hex, size_t claimed)
{
    return "^CCMT: " + std::to_string(claimed) + ",\"" + hex + "\"";
}

} // namespace

TEST_F(CdmaSms, IncomingRecordsOutsideTheirBoundsReportNothing)
{
    Start();
    const std::string good = IncomingHex(10, 20);
    const std::string lines[] = {
        Ccmt(good, good.size() - 2),                         // length differs from the text
        Ccmt(good.substr(0, 198), 198),                      // under the record head
        Ccmt(IncomingHex(10, 256), good.size()),             // bearer lengths outside 0..255
        Ccmt(IncomingHex(10, -1), good.size()),
        Ccmt(IncomingHex(37, 20), good.size()),              // address counts outside 0..36
        Ccmt(IncomingHex(-1, 20), good.size()),
        Ccmt(IncomingHex(10, 20, 37), good.size()),          // subaddress count 37
        Ccmt(good.substr(0, 200 + 2 * 19), 200 + 2 * 19),    // one bearer byte short
        "^CCMT: 712",
        Ccmt(std::string(712, 'G'), 712),
    };
    for (const std::string &line : lines) {
        bench.modem.Inject(0, kSmsChannel, line);
    }
    bench.modem.Inject(0, kSmsChannel, Ccmt(good, good.size()));
    auto report = bench.host.WaitReport(VRIL_UNSOL_RESPONSE_CDMA_NEW_SMS, 0);
    ASSERT_TRUE(report);
    ASSERT_EQ(report->bytes.size(), sizeof(CdmaSmsMessage));
    CdmaSmsMessage got {};
    memcpy(&got, report->bytes.data(), sizeof(got));
    EXPECT_EQ(got.teleserviceId, 4098);
    EXPECT_EQ(got.address.numberOfDigits, 10);
    EXPECT_EQ(got.address.digits[9], 1);
    EXPECT_EQ(got.address.digits[10], 0);
    EXPECT_EQ(got.bearerDataLen, 20);
    EXPECT_EQ(got.bearerData[19], 0xA3);
    EXPECT_EQ(got.bearerData[20], 0);
    EXPECT_EQ(bench.host.ReportCount(VRIL_UNSOL_RESPONSE_CDMA_NEW_SMS), 1u);
}

TEST_F(CdmaSms, RuimMemoryFullReportsOnlyTheCardStorage)
{
    Start();
    bench.modem.Inject(0, kSmsChannel, "^CSMMEMFULL: \"ME\"");
    bench.modem.Inject(0, kSmsChannel, "^CSMMEMFULL: \"SM\"");
    auto report = bench.host.WaitReport(VRIL_UNSOL_CDMA_RUIM_SMS_STORAGE_FULL, 0);
    ASSERT_TRUE(report);
    EXPECT_FALSE(report->hasData);
    EXPECT_EQ(bench.host.ReportCount(VRIL_UNSOL_CDMA_RUIM_SMS_STORAGE_FULL), 1u);
}

TEST_F(CdmaSms, RuimWriteAnswersTheIndexItsDeleteTakes)
{
    bench.modem.Answer("AT^CCMGW=", { "^CCMGW: 4", "OK" });
    Start();
    CdmaSmsWriteArgs args {};
    args.status = 1;
    args.message = Message(10, 20);
    Completion done;
    Texts sent = bench.SentBy(VRIL_REQUEST_CDMA_WRITE_SMS_TO_RUIM, &args, sizeof(args), done);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rfind("AT^CCMGW=712,1,\"", 0), 0u);
    EXPECT_EQ(sent[0].size(), std::string("AT^CCMGW=712,1,\"\"").size() + 712);
    EXPECT_EQ(done.error, VRIL_E_SUCCESS);
    ASSERT_EQ(done.Ints(), std::vector<int32_t>({ 5 }));

    int32_t index = done.Ints()[0];
    sent = bench.SentBy(VRIL_REQUEST_CDMA_DELETE_SMS_ON_RUIM, &index, sizeof(index), done);
    EXPECT_EQ(done.error, VRIL_E_SUCCESS);
    EXPECT_EQ(sent, Texts({ "AT^CCMGD=4" }));

    for (int32_t refused : { 0, -3 }) {
        sent = bench.SentBy(VRIL_REQUEST_CDMA_DELETE_SMS_ON_RUIM, &refused, sizeof(refused), done);
        EXPECT_EQ(done.error, VRIL_E_GENERIC_FAILURE) << refused;
        EXPECT_TRUE(sent.empty()) << refused;
    }
    // A copy shorter than the write record is refused as a missing one.
    sent = bench.SentBy(VRIL_REQUEST_CDMA_WRITE_SMS_TO_RUIM, &args, sizeof(args) - 4, done);
    EXPECT_EQ(done.error, VRIL_E_GENERIC_FAILURE);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}
