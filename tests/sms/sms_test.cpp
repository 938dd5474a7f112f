// GSM SMS end to end: the send in PDU mode (the exact command, the PDU at
// the prompt, the answer record and the fault event), host PDUs refused
// before anything is written, the acknowledgement forms, incoming message
// pairs and SIM notices, and the SMS option requests.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "fake_host.h"
#include "request_payloads.h"
#include "ril_core.h"
#include "ril_queue.h"
#include "scripted_modem.h"
#include "sms_services.h"
#include "testkit_gtest.h"
#include "vril_request_ids.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

using namespace testkit;

namespace {

constexpr int kSmsChannel = 0; // four-channel layout: the sends share channel 0
constexpr int kAckChannel = 1;

// SMS-SUBMIT to +46708251358, relative validity, 7-bit "hellohello": 23 octets.
const char *const kSubmitWithValidity = "11000B916407281553F80000AA0AE8329BFD4697D9EC37";
// SMS-SUBMIT to the same address without validity, 7-bit "hellohe": 20 octets.
const char *const kSubmit20 = "01000B916407281553F8000007E8329BFD469701";
// SMSC +31624000000.
const char *const kSmsc = "07911326040000F0";
// SMS-DELIVER from +31641600986 through that SMSC, 7-bit "How are you?".
const char *const kDeliver = "07911326040000F0040B911346610089F60000208062917314080CC8F71D14969741F977FD07";
// SMS-STATUS-REPORT for message 5 to +46708251358, delivered.
const char *const kStatusReport = "0006050B916407281553F8208062917314082080629173240800";

bool IsSmsCommand(const std::string &text)
{
    static const char *const kFamilies[] = { "AT+CMGS", "AT+CMMS", "AT+CNMA", "AT+CNMI", "AT+CGSMS", "AT^IMSSMSCFG" };
    for (const char *family : kFamilies) {
        if (text.rfind(family, 0) == 0) {
            return true;
        }
    }
    return false;
}

// The answer record of a send, while it is lent: messageRef, ackPdu, errorCode.
std::vector<std::string> DecodeSendSmsResult(const void *data, size_t len)
{
    if (data == nullptr || len != sizeof(SendSmsResult)) {
        return { "bad length " + std::to_string(len) };
    }
    const auto *result = static_cast<const SendSmsResult *>(data);
    return { std::to_string(result->messageRef), result->ackPdu != nullptr ? result->ackPdu : kNullString,
        std::to_string(result->errorCode) };
}

using Texts = std::vector<std::string>;

class SmsBench {
public:
    explicit SmsBench(bool sixChannels = false) : modem(ModemOptions { .modems = 1, .sixChannels = sixChannels })
    {
        for (int32_t id : { VRIL_REQUEST_SEND_SMS, VRIL_REQUEST_SEND_SMS_EXPECT_MORE, VRIL_REQUEST_IMS_SEND_SMS }) {
            host.SetCompletionDecoder(id, DecodeSendSmsResult);
        }
    }

    void Start()
    {
        ASSERT_NE(host.Start(), nullptr);
        // The radio stays off: every SMS request is admitted then, and the
        // card-ready commands stay out of the exchanges.
        ASSERT_TRUE(WaitInitialised(host, modem));
    }

    // Asks the card's status so that the library caches a present SIM.
    bool MakeSimPresent()
    {
        modem.Answer("AT+CPIN?", { "+CPIN: READY", "OK" });
        modem.Answer("AT^CARDMODE", { "^CARDMODE: 2", "OK" });
        auto done = host.WaitCompletion(host.Request(VRIL_REQUEST_GET_SIM_STATUS, nullptr, 0, 0));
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

    Completion SendSms(int32_t id, const char *smsc, const char *tpdu)
    {
        const char *pdus[2] = { smsc, tpdu };
        return Send(id, pdus, sizeof(pdus));
    }

    // The SMS commands of modem 0 from record `from` on.
    Texts SmsCommands(size_t from) const
    {
        Texts texts;
        for (const Command &command : modem.Commands()) {
            if (command.index >= from && command.modem == 0 && IsSmsCommand(command.text)) {
                texts.push_back(command.text);
            }
        }
        return texts;
    }

    // The PDU written at the prompt of the first "AT+CMGS=" from record `from` on.
    std::string LastPdu(size_t from)
    {
        auto sent = modem.WaitPdu("AT+CMGS=", 0, kSmsChannel, from);
        return sent ? sent->pdu : std::string("(none)");
    }

    std::vector<std::vector<int32_t>> SmsFaultEvents() const
    {
        std::vector<std::vector<int32_t>> found;
        for (const Report &report : host.Reports()) {
            std::vector<int32_t> words = report.Ints();
            if (report.id == VRIL_UNSOL_EXT_RIL_ZQD_IND && !words.empty() && words[0] == 600) {
                found.push_back(words);
            }
        }
        return found;
    }

    // Where the last fault event stands among the host calls (0: none).
    uint64_t LastFaultSeq() const
    {
        uint64_t seq = 0;
        for (const Report &report : host.Reports()) {
            std::vector<int32_t> words = report.Ints();
            if (report.id == VRIL_UNSOL_EXT_RIL_ZQD_IND && !words.empty() && words[0] == 600) {
                seq = report.seq;
            }
        }
        return seq;
    }

    // The send channel answers "AT+CMGS=" with the prompt, then `reply` after the PDU.
    void AnswerCmgs(std::vector<std::string> reply)
    {
        Rule rule;
        rule.pattern = "AT+CMGS=";
        rule.smsPrompt = true;
        rule.reply = std::move(reply);
        rule.modem = 0;
        rule.channel = kSmsChannel;
        cmgsRule = modem.AddRule(rule);
    }
    void ReanswerCmgs(std::vector<std::string> reply)
    {
        modem.RemoveRule(cmgsRule);
        AnswerCmgs(std::move(reply));
    }

    ScriptedModem modem;
    FakeHost host;
    int cmgsRule = 0;
};

} // namespace

// ---- sending ----------------------------------------------------------------

TEST(SmsSend, CommandCountsTpduOctetsAndPduCarriesTheSmscOrZeroOctet)
{
    SmsBench bench;
    bench.AnswerCmgs({ "+CMGS: 12", "OK" });
    bench.Start();
    struct Case {
        const char *smsc;
        const char *tpdu;
        const char *command;
    };
    const Case cases[] = {
        { nullptr, kSubmit20, "AT+CMGS=20" },
        { nullptr, kSubmitWithValidity, "AT+CMGS=23" },
        { kSmsc, kSubmitWithValidity, "AT+CMGS=23" }, // the SMSC octets are not counted
        { "00", kSubmit20, "AT+CMGS=20" },
        { nullptr, "0100038121F300000100", "AT+CMGS=10" }, // empty user data to "12*3"
    };
    for (const Case &c : cases) {
        size_t from = bench.modem.CommandCount();
        Completion done = bench.SendSms(VRIL_REQUEST_SEND_SMS, c.smsc, c.tpdu);
        EXPECT_EQ(done.error, VRIL_E_SUCCESS) << c.tpdu;
        EXPECT_EQ(done.decoded, (Texts { "12", kNullString, "0" })) << c.tpdu;
        EXPECT_EQ(done.thread.name, "ostrel_m0_c0");
        EXPECT_EQ(bench.SmsCommands(from), (Texts { "AT+CMMS=0", c.command })) << c.tpdu;
        EXPECT_EQ(bench.LastPdu(from), std::string(c.smsc != nullptr ? c.smsc : "00") + c.tpdu);
    }
    EXPECT_TRUE(bench.SmsFaultEvents().empty());
    EXPECT_TRUE(NoHostFaults(bench.host));
}

TEST(SmsSend, SixChannelLayoutSendsOnChannelFiveAndAcknowledgesOnChannelOne)
{
    SmsBench bench(true);
    Rule rule;
    rule.pattern = "AT+CMGS=";
    rule.smsPrompt = true;
    rule.reply = { "+CMGS: 3", "OK" };
    rule.modem = 0;
    rule.channel = 5;
    bench.modem.AddRule(rule);
    bench.Start();
    Completion done = bench.SendSms(VRIL_REQUEST_SEND_SMS, nullptr, kSubmit20);
    EXPECT_EQ(done.error, VRIL_E_SUCCESS);
    EXPECT_EQ(done.decoded, (Texts { "3", kNullString, "0" }));
    EXPECT_EQ(done.thread.name, "ostrel_m0_c5");
    auto sent = bench.modem.WaitPdu("AT+CMGS=20", 0, 5);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->pdu, std::string("00") + kSubmit20);
    done = bench.SendInts(VRIL_REQUEST_SMS_ACKNOWLEDGE, { 0, 208 });
    EXPECT_EQ(done.thread.name, "ostrel_m0_c1");
    EXPECT_TRUE(bench.modem.WaitCommand("AT+CNMA=2", 0, 1));
    EXPECT_TRUE(NoHostFaults(bench.host));
}

TEST(SmsSend, AnswerFieldsAndTheExpectMoreAndImsForms)
{
    SmsBench bench;
    bench.AnswerCmgs({ "+CMGS: 200,\"0041000B916407281553F8\"", "OK" });
    bench.modem.Answer("AT+CMMS=", { "ERROR" }); // the mode does not decide the send
    bench.Start();

    size_t from = bench.modem.CommandCount();
    Completion done = bench.SendSms(VRIL_REQUEST_SEND_SMS_EXPECT_MORE, nullptr, kSubmit20);
    EXPECT_EQ(done.error, VRIL_E_SUCCESS);
    EXPECT_EQ(done.decoded, (Texts { "200", "0041000B916407281553F8", "0" }));
    EXPECT_EQ(bench.SmsCommands(from), (Texts { "AT+CMMS=1", "AT+CMGS=20" }));

    char smsc[] = "07911326040000F0";
    char tpdu[] = "01000B916407281553F8000007E8329BFD469701";
    char *strings[2] = { smsc, tpdu };
    ImsSmsMessage message {};
    message.tech = 1;
    message.retry = 1;
    message.messageRef = 9;
    message.gsmMessage = strings;
    from = bench.modem.CommandCount();
    done = bench.Send(VRIL_REQUEST_IMS_SEND_SMS, &message, IMS_SMS_HEAD_LEN + sizeof(strings));
    EXPECT_EQ(done.error, VRIL_E_SUCCESS);
    EXPECT_EQ(done.decoded, (Texts { "200", "0041000B916407281553F8", "0" }));
    EXPECT_EQ(bench.SmsCommands(from), (Texts { "AT+CMMS=0", "AT+CMGS=20" }));
    EXPECT_EQ(bench.LastPdu(from), std::string(smsc) + tpdu);
    EXPECT_TRUE(NoHostFaults(bench.host));
}

TEST(SmsSend, FailuresCarryTheCmsErrorAndReportTheFaultEvent)
{
    SmsBench bench;
    bench.Start();
    struct Case {
        std::vector<std::string> reply;
        int32_t error;
        const char *errorCode;
        int32_t eventValue;
    };
    const Case cases[] = {
        { { "+CMS ERROR: 342" }, VRIL_E_CME_303_305, "342", 342 },
        { { "+CMS ERROR: 545" }, VRIL_E_CME_303_305, "545", 545 },
        { { "+CMS ERROR: 500" }, VRIL_E_INVALID_ARGUMENTS, "0", 500 },
        { { "ERROR" }, VRIL_E_INVALID_ARGUMENTS, "0", -1 },
        { { "OK" }, VRIL_E_INVALID_ARGUMENTS, "0", 0 },           // no "+CMGS:" line: no modem error
        { { "+CMGS: x", "OK" }, VRIL_E_INVALID_ARGUMENTS, "0", 0 }, // its reference does not parse
    };
    size_t events = 0;
    for (const Case &c : cases) {
        bench.ReanswerCmgs(c.reply);
        Completion done = bench.SendSms(VRIL_REQUEST_SEND_SMS, nullptr, kSubmit20);
        EXPECT_EQ(done.error, c.error) << c.reply[0];
        EXPECT_EQ(done.decoded, (Texts { "0", kNullString, c.errorCode })) << c.reply[0];
        auto found = bench.SmsFaultEvents();
        ASSERT_EQ(found.size(), ++events) << c.reply[0];
        EXPECT_EQ(found.back(), (std::vector<int32_t> { 600, 1, c.eventValue })) << c.reply[0];
        // The event comes first, then the answer.
        EXPECT_LT(bench.LastFaultSeq(), done.seq) << c.reply[0];
    }
    // Exactly three words.
    for (const Report &report : bench.host.Reports()) {
        if (report.id == VRIL_UNSOL_EXT_RIL_ZQD_IND && report.Ints().at(0) == 600) {
            EXPECT_EQ(report.bytes.size(), 12u);
        }
    }
    // With the card present the modem's error is kept and the answer is generic.
    ASSERT_TRUE(bench.MakeSimPresent());
    const Case withSim[] = {
        { { "+CMS ERROR: 500" }, VRIL_E_GENERIC_FAILURE, "500", 500 },
        { { "+CMS ERROR: 342" }, VRIL_E_CME_303_305, "342", 342 },
        { { "+CMS ERROR: 341" }, VRIL_E_CME_303_305, "341", 341 },
        { { "+CMS ERROR: 343" }, VRIL_E_CME_303_305, "343", 343 },
        { { "ERROR" }, VRIL_E_GENERIC_FAILURE, "-1", -1 },
        { { "OK" }, VRIL_E_GENERIC_FAILURE, "0", 0 },
        { { "+CMGS: x", "OK" }, VRIL_E_GENERIC_FAILURE, "0", 0 },
    };
    for (const Case &c : withSim) {
        bench.ReanswerCmgs(c.reply);
        Completion done = bench.SendSms(VRIL_REQUEST_SEND_SMS, nullptr, kSubmit20);
        EXPECT_EQ(done.error, c.error) << c.reply[0];
        EXPECT_EQ(done.decoded, (Texts { "0", kNullString, c.errorCode })) << c.reply[0];
        auto found = bench.SmsFaultEvents();
        ASSERT_EQ(found.size(), ++events) << c.reply[0];
        EXPECT_EQ(found.back(), (std::vector<int32_t> { 600, 1, c.eventValue })) << c.reply[0];
        // The event comes first, then the answer.
        EXPECT_LT(bench.LastFaultSeq(), done.seq) << c.reply[0];
    }
    // A good answer still completes with the reference once the card is there.
    bench.ReanswerCmgs({ "+CMGS: 44", "OK" });
    Completion done = bench.SendSms(VRIL_REQUEST_SEND_SMS, nullptr, kSubmit20);
    EXPECT_EQ(done.error, VRIL_E_SUCCESS);
    EXPECT_EQ(done.decoded, (Texts { "44", kNullString, "0" }));
    EXPECT_EQ(bench.SmsFaultEvents().size(), events);
    EXPECT_TRUE(NoHostFaults(bench.host));
}

TEST(SmsSend, HostPdusThatAreNotWholeHexOctetsAreRefusedBeforeAnyCmgs)
{
    SmsBench bench;
    bench.AnswerCmgs({ "+CMGS: 1", "OK" });
    bench.Start();
    struct Case {
        const char *smsc;
        const char *tpdu;
    };
    const Case cases[] = {
        { nullptr, "01000B916407281553F8000007E8329BFD46970" }, // odd length
        { nullptr, "0100\x1A" "AT+CFUN=0\r" },                   // Ctrl-Z ends the PDU early
        { nullptr, "0100\x1B" "00" },                           // ESC cancels it
        { nullptr, "0100\r\nAT" },
        { nullptr, "" },
        { nullptr, "01000G" },
        { "0791\x1A", kSubmit20 },
        { "079", kSubmit20 },
        { "", kSubmit20 },
    };
    size_t from = bench.modem.CommandCount();
    for (const Case &c : cases) {
        Completion done = bench.SendSms(VRIL_REQUEST_SEND_SMS, c.smsc, c.tpdu);
        EXPECT_EQ(done.error, VRIL_E_INVALID_ARGUMENTS) << c.tpdu;
        EXPECT_EQ(done.decoded, (Texts { "0", kNullString, "-1" })) << c.tpdu;
    }
    // A missing TPDU, or a payload too short to hold it, goes the failure way.
    const char *onlySmsc[1] = { kSmsc };
    EXPECT_EQ(bench.Send(VRIL_REQUEST_SEND_SMS, onlySmsc, sizeof(onlySmsc)).error, VRIL_E_INVALID_ARGUMENTS);
    EXPECT_EQ(bench.SendSms(VRIL_REQUEST_SEND_SMS, kSmsc, nullptr).error, VRIL_E_INVALID_ARGUMENTS);
    // Each refusal is a failed send: its fault event carries no modem error.
    auto events = bench.SmsFaultEvents();
    EXPECT_EQ(events.size(), std::size(cases) + 2);
    for (const auto &event : events) {
        EXPECT_EQ(event, (std::vector<int32_t> { 600, 1, -1 }));
    }
    // Not even the more-messages mode is set for a refused message.
    EXPECT_EQ(bench.SmsCommands(from), Texts {});
    EXPECT_FALSE(bench.modem.HasCommand("AT+CMGS"));
    EXPECT_TRUE(NoHostFaults(bench.host));
}

namespace {

// A TPDU of `octets` octets: an SMS-SUBMIT head to +46708251358 with 8-bit
// data, then user-data octets up to the length asked (the send never
// decodes them, so the length octet is left at 140).
std::string Tpdu(size_t octets)
{
    std::string tpdu = "11000B916407281553F80004AA8C";
    while (tpdu.size() < 2 * octets) {
        tpdu += "41";
    }
    return tpdu.substr(0, 2 * octets);
}

// An SMSC address of `octets` octets: its length, international type, then
// BCD digits.
std::string Smsc(size_t octets)
{
    char head[8] = {};
    (void)snprintf(head, sizeof(head), "%02zX91", octets - 1);
    std::string smsc = head;
    while (smsc.size() < 2 * octets) {
        smsc += "13";
    }
    return smsc;
}

} // namespace

// The longest TPDU and SMSC address a message can have pass; one octet more
// is refused before anything, the more-messages mode included, is written.
TEST(SmsSend, PduLengthsAreBoundedByTheLongestMessageOnEverySendForm)
{
    SmsBench bench;
    bench.AnswerCmgs({ "+CMGS: 7", "OK" });
    bench.Start();
    struct Case {
        std::string smsc; // "" for NULL
        std::string tpdu;
        bool accepted;
    };
    const Case cases[] = {
        { "", Tpdu(164), true },
        { "", Tpdu(165), false },
        { Smsc(12), Tpdu(20), true },
        { Smsc(13), Tpdu(20), false },
        { Smsc(12), Tpdu(164), true },
        { Smsc(13), Tpdu(165), false },
        { "", Tpdu(751), false }, // past the engine's piece length
    };
    for (const Case &c : cases) {
        for (int32_t id : { VRIL_REQUEST_SEND_SMS, VRIL_REQUEST_SEND_SMS_EXPECT_MORE, VRIL_REQUEST_IMS_SEND_SMS }) {
            SCOPED_TRACE(std::to_string(id) + " smsc " + std::to_string(c.smsc.size()) + " tpdu " +
                std::to_string(c.tpdu.size()));
            std::string smsc = c.smsc;
            std::string tpdu = c.tpdu;
            char *strings[2] = { smsc.empty() ? nullptr : smsc.data(), tpdu.data() };
            ImsSmsMessage message {};
            message.tech = 1;
            message.gsmMessage = strings;
            const size_t events = bench.SmsFaultEvents().size();
            size_t from = bench.modem.CommandCount();
            Completion done = id == VRIL_REQUEST_IMS_SEND_SMS
                ? bench.Send(id, &message, IMS_SMS_HEAD_LEN + sizeof(strings))
                : bench.Send(id, strings, sizeof(strings));
            if (c.accepted) {
                EXPECT_EQ(done.error, VRIL_E_SUCCESS);
                EXPECT_EQ(done.decoded, (Texts { "7", kNullString, "0" }));
                const char *mode = id == VRIL_REQUEST_SEND_SMS_EXPECT_MORE ? "AT+CMMS=1" : "AT+CMMS=0";
                EXPECT_EQ(bench.SmsCommands(from), (Texts { mode, "AT+CMGS=" + std::to_string(tpdu.size() / 2) }));
                EXPECT_EQ(bench.LastPdu(from), (smsc.empty() ? std::string("00") : smsc) + tpdu);
                EXPECT_EQ(bench.SmsFaultEvents().size(), events);
            } else {
                EXPECT_EQ(done.error, VRIL_E_INVALID_ARGUMENTS);
                EXPECT_EQ(done.decoded, (Texts { "0", kNullString, "-1" }));
                EXPECT_EQ(bench.SmsCommands(from), Texts {});
                ASSERT_EQ(bench.SmsFaultEvents().size(), events + 1);
                EXPECT_EQ(bench.SmsFaultEvents().back(), (std::vector<int32_t> { 600, 1, -1 }));
            }
        }
    }
    EXPECT_TRUE(NoHostFaults(bench.host));
}

// The expect-more form keeps the relay link open only for a message that
// goes out: a refused one writes nothing at all.
TEST(SmsSend, RefusedExpectMoreSendLeavesTheRelayLinkAlone)
{
    SmsBench bench;
    bench.Start();
    const char *const bad[] = { "01000B916407281553F8000007E8329BFD46970", "0100\x1A" "AT+CFUN=0\r" };
    for (const char *tpdu : bad) {
        size_t from = bench.modem.CommandCount();
        Completion done = bench.SendSms(VRIL_REQUEST_SEND_SMS_EXPECT_MORE, nullptr, tpdu);
        EXPECT_EQ(done.error, VRIL_E_INVALID_ARGUMENTS) << tpdu;
        EXPECT_EQ(done.decoded, (Texts { "0", kNullString, "-1" })) << tpdu;
        EXPECT_EQ(done.thread.name, "ostrel_m0_c0");
        EXPECT_EQ(bench.SmsCommands(from), Texts {}) << tpdu;
    }
    EXPECT_FALSE(bench.modem.HasCommand("AT+CMMS=1"));
    EXPECT_TRUE(NoHostFaults(bench.host));
}

TEST(SmsSend, ImsFormRefusesOtherTechnologiesAndShortPayloads)
{
    SmsBench bench;
    bench.Start();
    char tpdu[] = "01000B916407281553F8000007E8329BFD469701";
    char *strings[2] = { nullptr, tpdu };
    ImsSmsMessage message {};
    message.tech = 2;
    message.gsmMessage = strings;
    size_t from = bench.modem.CommandCount();
    Completion done = bench.Send(VRIL_REQUEST_IMS_SEND_SMS, &message, IMS_SMS_HEAD_LEN + sizeof(strings));
    EXPECT_EQ(done.error, VRIL_E_GENERIC_FAILURE);
    EXPECT_FALSE(done.hasData);
    EXPECT_TRUE(bench.host.Log().HasLog("rism->tech is not VRIL_RADIO_TECH_3GPP"));
    message.tech = 1;
    // Eight bytes, and a length whose string array holds only the SMSC.
    for (size_t len : { size_t { 8 }, sizeof(ImsSmsMessage), IMS_SMS_HEAD_LEN + sizeof(char *) + 7 }) {
        done = bench.Send(VRIL_REQUEST_IMS_SEND_SMS, &message, len);
        EXPECT_EQ(done.error, VRIL_E_GENERIC_FAILURE) << len;
        EXPECT_FALSE(done.hasData) << len;
    }
    EXPECT_TRUE(bench.SmsCommands(from).empty());
    EXPECT_TRUE(NoHostFaults(bench.host));
}

// ---- acknowledgement --------------------------------------------------------

TEST(SmsAcknowledge, FormsOfTheAcknowledgement)
{
    SmsBench bench;
    Rule report;
    report.pattern = "AT+CNMA=2,";
    report.smsPrompt = true;
    report.modem = 0;
    report.channel = kAckChannel;
    bench.modem.AddRule(report);
    bench.Start();
    struct Case {
        std::vector<int32_t> ints;
        int32_t error;
        Texts commands;
    };
    // Without a card every form is answered as the card's fault; with one the
    // acknowledgements succeed and only bad payloads fail.
    const Case noSim[] = {
        // No HPLMN is known, so the plain acknowledgement.
        { { 1, 0 }, VRIL_E_NO_SIM_FAILURE, { "AT+CNMA=1" } },
        { { 0, 211 }, VRIL_E_NO_SIM_FAILURE, { "AT+CNMA=2,3" } },
        { { 0, 208 }, VRIL_E_NO_SIM_FAILURE, { "AT+CNMA=2" } },
        { { 2, 0 }, VRIL_E_NO_SIM_FAILURE, {} },
        { { 1 }, VRIL_E_NO_SIM_FAILURE, {} }, // no cause
    };
    const Case withSim[] = {
        { { 1, 0 }, VRIL_E_SUCCESS, { "AT+CNMA=1" } },
        { { 0, 211 }, VRIL_E_SUCCESS, { "AT+CNMA=2,3" } },
        { { 0, 208 }, VRIL_E_SUCCESS, { "AT+CNMA=2" } },
        { { 2, 0 }, VRIL_E_GENERIC_FAILURE, {} },
        { { -1, 211 }, VRIL_E_GENERIC_FAILURE, {} },
        { { 1 }, VRIL_E_GENERIC_FAILURE, {} },
    };
    for (size_t i = 0; i < std::size(noSim) + std::size(withSim); ++i) {
        if (i == std::size(noSim)) {
            ASSERT_TRUE(bench.MakeSimPresent());
        }
        const Case &c = i < std::size(noSim) ? noSim[i] : withSim[i - std::size(noSim)];
        size_t from = bench.modem.CommandCount();
        Completion done = bench.SendInts(VRIL_REQUEST_SMS_ACKNOWLEDGE, c.ints);
        EXPECT_EQ(done.error, c.error) << c.ints[0];
        EXPECT_FALSE(done.hasData);
        EXPECT_EQ(done.thread.name, "ostrel_m0_c1");
        EXPECT_EQ(bench.SmsCommands(from), c.commands) << c.ints[0];
        if (c.commands == Texts { "AT+CNMA=2,3" }) {
            auto sent = bench.modem.WaitPdu("AT+CNMA=2,3", 0, kAckChannel, from);
            ASSERT_TRUE(sent);
            EXPECT_EQ(sent->pdu, "00D300");
        }
    }
    EXPECT_TRUE(bench.host.Log().HasLog("check if hplmn is in rp-ack sms report plmn list"));
    EXPECT_TRUE(bench.host.Log().HasLog("hplmn len is 0"));
    EXPECT_TRUE(bench.host.Log().HasLog("RequestSmsAcknowledge dataStream = 00D300, length = 3"));
    EXPECT_TRUE(bench.host.Log().HasLog("unsupported arg to VRIL_REQUEST_SMS_ACKNOWLEDGE"));
    EXPECT_TRUE(bench.host.Log().HasLog("RequestSmsAcknowledge, GetCurSimStatus: ABSENT"));
    EXPECT_FALSE(bench.modem.HasCommand("AT+CNMA=1,2"));
    EXPECT_TRUE(NoHostFaults(bench.host));
}

TEST(SmsAcknowledge, RefusalWithCmsErrorRestoresDirectDelivery)
{
    SmsBench bench;
    bench.Start();
    struct Case {
        std::vector<int32_t> ints;
        std::vector<std::string> reply;
        Texts commands;
    };
    const Case cases[] = {
        { { 1, 0 }, { "+CMS ERROR: 340" }, { "AT+CNMA=1", "AT+CNMI=1,2,2,1,1" } },
        { { 0, 1 }, { "+CMS ERROR: 340" }, { "AT+CNMA=2", "AT+CNMI=1,2,2,1,1" } },
        { { 1, 0 }, { "ERROR" }, { "AT+CNMA=1" } }, // no CMS error: only logged
        // The report form keeps no answer: the modem's refusal is not read.
        { { 0, 211 }, { "+CMS ERROR: 340" }, { "AT+CNMA=2,3" } },
    };
    // Answered by the card alone: the network's refusal is not the host's.
    for (int32_t expected : { VRIL_E_NO_SIM_FAILURE, VRIL_E_SUCCESS }) {
        if (expected == VRIL_E_SUCCESS) {
            ASSERT_TRUE(bench.MakeSimPresent());
        }
        for (const Case &c : cases) {
            int rule = bench.modem.Answer("AT+CNMA=", c.reply, 0, kAckChannel);
            size_t from = bench.modem.CommandCount();
            Completion done = bench.SendInts(VRIL_REQUEST_SMS_ACKNOWLEDGE, c.ints);
            EXPECT_EQ(done.error, expected) << c.reply[0];
            EXPECT_FALSE(done.hasData);
            EXPECT_EQ(bench.SmsCommands(from), c.commands) << c.reply[0];
            bench.modem.RemoveRule(rule);
        }
    }
    EXPECT_TRUE(bench.host.Log().HasLog("send CNMA error = 340"));
    EXPECT_TRUE(bench.host.Log().HasLog("send CNMA error = -1"));
    EXPECT_TRUE(NoHostFaults(bench.host));
}

// ---- incoming ---------------------------------------------------------------

TEST(SmsIncoming, PairInsideAnotherAnswerIsOneReportOfExactlyThePdu)
{
    SmsBench bench;
    // The delivery arrives between the prompt and the send's own answer.
    bench.AnswerCmgs({ "+CMT: ,38", kDeliver, "+CMGS: 7", "OK" });
    bench.Start();
    Completion done = bench.SendSms(VRIL_REQUEST_SEND_SMS, nullptr, kSubmit20);
    EXPECT_EQ(done.error, VRIL_E_SUCCESS);
    EXPECT_EQ(done.decoded, (Texts { "7", kNullString, "0" }));
    auto report = bench.host.WaitReport(VRIL_UNSOL_RESPONSE_NEW_SMS, 0);
    ASSERT_TRUE(report);
    EXPECT_EQ(std::string(report->bytes.begin(), report->bytes.end()), kDeliver);
    EXPECT_EQ(bench.host.ReportCount(VRIL_UNSOL_RESPONSE_NEW_SMS), 1u);

    // The same inside a query pending on that channel, for "^BST:" and "+CDS:".
    int held = bench.modem.Hold("AT^IMSSMSCFG?", { "^IMSSMSCFG: 1,0,0,0", "OK" });
    void *token = bench.host.Request(VRIL_REQUEST_EXT_GET_IMS_SMS_CONFIG, nullptr, 0, 0);
    ASSERT_TRUE(bench.modem.WaitCommand("AT^IMSSMSCFG?"));
    bench.modem.InjectSms(0, kSmsChannel, "^BST: ,38", kDeliver);
    bench.modem.InjectSms(0, kSmsChannel, "+CDS: 25", kStatusReport);
    bench.modem.Release(held);
    auto answer = bench.host.WaitCompletion(token);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->error, VRIL_E_SUCCESS);
    EXPECT_EQ(answer->Ints(), std::vector<int32_t> { 1 });
    auto second = bench.host.WaitReport(VRIL_UNSOL_RESPONSE_NEW_SMS, 0, nullptr, 2);
    ASSERT_TRUE(second);
    EXPECT_EQ(std::string(second->bytes.begin(), second->bytes.end()), kDeliver);
    auto status = bench.host.WaitReport(VRIL_UNSOL_RESPONSE_NEW_SMS_STATUS_REPORT, 0);
    ASSERT_TRUE(status);
    EXPECT_EQ(std::string(status->bytes.begin(), status->bytes.end()), kStatusReport);
    EXPECT_TRUE(NoHostFaults(bench.host));
}

TEST(SmsIncoming, HeaderWithoutPduReportsNothing)
{
    SmsBench bench;
    bench.Start();
    std::thread([] {
        SetOstrelModemId(0);
        UnsolicitedCmt("+CMT: ,38", nullptr);
        UnsolicitedCds("+CDS: 25", nullptr);
        UnsolicitedBst("^BST: ,38", "0011");
    }).join();
    auto report = bench.host.WaitReport(VRIL_UNSOL_RESPONSE_NEW_SMS, 0);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->bytes.size(), 4u);
    EXPECT_EQ(bench.host.ReportCount(VRIL_UNSOL_RESPONSE_NEW_SMS), 1u);
    EXPECT_EQ(bench.host.ReportCount(VRIL_UNSOL_RESPONSE_NEW_SMS_STATUS_REPORT), 0u);
}

TEST(SmsIncoming, NewMessageOnSimReportsOnlySimStorageCountedFromOne)
{
    SmsBench bench;
    bench.Start();
    // Lines that report nothing come first; the last one does, on the same channel.
    for (const char *line : { "+CMTI: \"ME\",3", "+CMTI: \"SR\",3", "+CMTI: \"SM\"", "+CMTI: \"SM\",x",
             "+CMTI: ", "+CMTI: \"SM\",2147483647", "+CMTI: \"SM\",3" }) {
        bench.modem.Inject(0, kSmsChannel, line);
    }
    auto report = bench.host.WaitReport(VRIL_UNSOL_RESPONSE_NEW_SMS_ON_SIM, 0);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->Ints(), std::vector<int32_t> { 4 });
    bench.modem.Inject(0, kSmsChannel, "+CMTI: \"SM\",0");
    auto first = bench.host.WaitReport(VRIL_UNSOL_RESPONSE_NEW_SMS_ON_SIM, 0, nullptr, 2);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Ints(), std::vector<int32_t> { 1 });
    EXPECT_EQ(bench.host.ReportCount(VRIL_UNSOL_RESPONSE_NEW_SMS_ON_SIM), 2u);
}

// ---- truncated answers ------------------------------------------------------

// Every cut of a good line: one completion, a clean refusal or the fields
// that were there, never more than the line held.
TEST(SmsTruncation, EveryCutOfTheAnswerLinesIsReadCleanly)
{
    SmsBench bench;
    bench.AnswerCmgs({ "+CMGS: 1", "OK" });
    bench.Start();
    const std::string cmgs = "+CMGS: 200,\"0041000B916407281553F8\"";
    for (size_t n = 1; n <= cmgs.size(); ++n) {
        const std::string line = cmgs.substr(0, n);
        bench.ReanswerCmgs({ line, "OK" });
        Completion done = bench.SendSms(VRIL_REQUEST_SEND_SMS, nullptr, kSubmit20);
        ASSERT_EQ(done.decoded.size(), 3u) << line;
        if (done.error == VRIL_E_SUCCESS) {
            EXPECT_EQ(std::string("200").rfind(done.decoded[0], 0), 0u) << line;
            EXPECT_TRUE(done.decoded[1] == kNullString ||
                std::string("0041000B916407281553F8").rfind(done.decoded[1], 0) == 0) << line;
            EXPECT_EQ(done.decoded[2], "0") << line;
        } else {
            EXPECT_EQ(done.error, VRIL_E_INVALID_ARGUMENTS) << line; // no card in this bench
            EXPECT_EQ(done.decoded[0], "0") << line;
        }
    }
    // The whole line, and the reference alone, are read in full.
    bench.ReanswerCmgs({ cmgs, "OK" });
    EXPECT_EQ(bench.SendSms(VRIL_REQUEST_SEND_SMS, nullptr, kSubmit20).decoded,
        (Texts { "200", "0041000B916407281553F8", "0" }));

    const std::string cfg = "^IMSSMSCFG: 0,0,0,1";
    for (size_t n = 1; n < cfg.size(); ++n) {
        const std::string line = cfg.substr(0, n);
        int rule = bench.modem.Answer("AT^IMSSMSCFG?", { line, "OK" });
        Completion done = bench.Send(VRIL_REQUEST_EXT_GET_IMS_SMS_CONFIG, nullptr, 0);
        EXPECT_EQ(done.error, VRIL_E_GENERIC_FAILURE) << line;
        EXPECT_FALSE(done.hasData) << line;
        bench.modem.RemoveRule(rule);
    }

    // Cuts of a notice report nothing; the whole line after them reports once.
    const std::string cmti = "+CMTI: \"SM\",3";
    for (size_t n = 1; n < cmti.size(); ++n) {
        bench.modem.Inject(0, kSmsChannel, cmti.substr(0, n));
    }
    bench.modem.Inject(0, kSmsChannel, cmti);
    auto report = bench.host.WaitReport(VRIL_UNSOL_RESPONSE_NEW_SMS_ON_SIM, 0);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->Ints(), std::vector<int32_t> { 4 });
    EXPECT_EQ(bench.host.ReportCount(VRIL_UNSOL_RESPONSE_NEW_SMS_ON_SIM), 1u);
    EXPECT_TRUE(NoHostFaults(bench.host));
}

// ---- options ----------------------------------------------------------------

TEST(SmsOptions, CommandsAndAnswersOfTheOptionRequests)
{
    SmsBench bench;
    bench.Start();
    struct Case {
        int32_t id;
        std::vector<int32_t> ints;
        int32_t error;
        std::vector<int32_t> answer;
        Texts commands;
    };
    const Case cases[] = {
        { VRIL_REQUEST_EXT_CGSMS_MESSAGE, { 3 }, VRIL_E_SUCCESS, { 1 }, { "AT+CGSMS=3" } },
        { VRIL_REQUEST_EXT_CGSMS_MESSAGE, { 0 }, VRIL_E_SUCCESS, { 1 }, { "AT+CGSMS=0" } },
        { VRIL_REQUEST_EXT_CGSMS_MESSAGE, { 4 }, VRIL_E_GENERIC_FAILURE, {}, {} },
        { VRIL_REQUEST_EXT_CGSMS_MESSAGE, { -1 }, VRIL_E_GENERIC_FAILURE, {}, {} },
        { VRIL_REQUEST_EXT_SET_LONG_MESSAGE, { 1 }, VRIL_E_SUCCESS, {}, { "AT+CMMS=1" } },
        { VRIL_REQUEST_EXT_SET_LONG_MESSAGE, { 2 }, VRIL_E_GENERIC_FAILURE, {}, {} },
        { VRIL_REQUEST_EXT_SET_IMS_SMS_CONFIG, { 1 }, VRIL_E_SUCCESS, {}, { "AT^IMSSMSCFG=1,1,1,1" } },
        { VRIL_REQUEST_EXT_SET_IMS_SMS_CONFIG, { 0 }, VRIL_E_SUCCESS, {}, { "AT^IMSSMSCFG=0,0,0,0" } },
        { VRIL_REQUEST_EXT_SET_IMS_SMS_CONFIG, { 2 }, VRIL_E_GENERIC_FAILURE, {}, {} },
    };
    for (const Case &c : cases) {
        size_t from = bench.modem.CommandCount();
        Completion done = bench.SendInts(c.id, c.ints);
        EXPECT_EQ(done.error, c.error) << c.id << " " << c.ints[0];
        EXPECT_EQ(done.Ints(), c.answer) << c.id << " " << c.ints[0];
        EXPECT_EQ(bench.SmsCommands(from), c.commands) << c.id << " " << c.ints[0];
    }
    // Short payloads and refusals by the modem.
    size_t from = bench.modem.CommandCount();
    int16_t two = 3;
    for (int32_t id : { VRIL_REQUEST_EXT_CGSMS_MESSAGE, VRIL_REQUEST_EXT_SET_LONG_MESSAGE,
             VRIL_REQUEST_EXT_SET_IMS_SMS_CONFIG }) {
        EXPECT_EQ(bench.Send(id, &two, sizeof(two)).error, VRIL_E_GENERIC_FAILURE) << id;
        EXPECT_EQ(bench.Send(id, nullptr, 0).error, VRIL_E_GENERIC_FAILURE) << id;
    }
    EXPECT_TRUE(bench.SmsCommands(from).empty());
    bench.modem.Answer("AT+CGSMS=", { "+CME ERROR: 100" });
    bench.modem.Answer("AT+CMMS=", { "ERROR" });
    bench.modem.Answer("AT^IMSSMSCFG=", { "ERROR" });
    EXPECT_EQ(bench.SendInts(VRIL_REQUEST_EXT_CGSMS_MESSAGE, { 1 }).error, VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(bench.SendInts(VRIL_REQUEST_EXT_SET_LONG_MESSAGE, { 0 }).error, VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(bench.SendInts(VRIL_REQUEST_EXT_SET_IMS_SMS_CONFIG, { 1 }).error, VRIL_E_GENERIC_FAILURE);
    EXPECT_TRUE(bench.host.Log().HasLog("[RequestSetServiceForMoSms] error"));
    EXPECT_TRUE(NoHostFaults(bench.host));
}

TEST(SmsOptions, ImsSmsConfigQueryIsSetWhenAnyEnableIs)
{
    SmsBench bench;
    bench.Start();
    struct Case {
        std::vector<std::string> reply;
        int32_t error;
        std::vector<int32_t> answer;
    };
    const Case cases[] = {
        { { "^IMSSMSCFG: 0,1,0,0", "OK" }, VRIL_E_SUCCESS, { 1 } },
        { { "^IMSSMSCFG: 0,0,0,1", "OK" }, VRIL_E_SUCCESS, { 1 } },
        { { "^IMSSMSCFG: 0,0,0,0", "OK" }, VRIL_E_SUCCESS, { 0 } },
        { { "^IMSSMSCFG: 0,0,0", "OK" }, VRIL_E_GENERIC_FAILURE, {} },
        { { "^IMSSMSCFG: 1,a,0,0", "OK" }, VRIL_E_GENERIC_FAILURE, {} },
        { { "OK" }, VRIL_E_GENERIC_FAILURE, {} },
        { { "ERROR" }, VRIL_E_GENERIC_FAILURE, {} },
    };
    for (const Case &c : cases) {
        int rule = bench.modem.Answer("AT^IMSSMSCFG?", c.reply);
        Completion done = bench.Send(VRIL_REQUEST_EXT_GET_IMS_SMS_CONFIG, nullptr, 0);
        EXPECT_EQ(done.error, c.error) << c.reply[0];
        EXPECT_EQ(done.Ints(), c.answer) << c.reply[0];
        bench.modem.RemoveRule(rule);
    }
    EXPECT_TRUE(NoHostFaults(bench.host));
}

TEST(SmsOptions, DirectDeliveryTimerSendsCnmiOnItsChannel)
{
    SmsBench bench;
    bench.Start();
    size_t from = bench.modem.CommandCount();
    std::thread([] {
        SetOstrelModemId(0);
        RequestAsyncTimedCallback(EnableGsmMtSms, nullptr, nullptr, kAckChannel);
    }).join();
    auto sent = bench.modem.WaitCommand("AT+CNMI=1,2,2,1,1", 0, kAckChannel, from);
    ASSERT_TRUE(sent);
    EXPECT_TRUE(bench.host.Log().WaitLog("[EnableGsmMtSms] [enter]EnableGsmMtSms"));
    EXPECT_TRUE(NoHostFaults(bench.host));
}
