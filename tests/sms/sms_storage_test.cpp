// SIM message storage, the SMSC address and cell broadcast end to end: the
// exact commands, the host's indexes counted from 1, host text refused
// before any command, and the broadcast pages and notices.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "request_payloads.h"
#include "ril_core.h"
#include "ril_queue.h"
#include "sms_bench.h"
#include "sms_services.h"
#include "vril_unsol_ids.h"
#include "ext_services.h"

using namespace sms_test;

namespace {

const std::vector<std::string> kStorageFamilies = { "AT+CMGW", "AT+CMGD", "AT+CPMS", "AT^CCSASM", "AT^CSASM",
    "AT+CSCA", "AT+CSCB", "AT+CNMI" };

class StorageBench : public Bench {
public:
    StorageBench() { families = kStorageFamilies; }
};

// SMS-SUBMIT to +46708251358 without validity, 7-bit "hellohe": 15 octets shown as 30 characters.
const char *const kTpdu15 = "01000B916407281553F8000007E832";

Completion WriteSms(Bench &bench, int32_t status, const char *smsc, const char *pdu)
{
    SmsWriteArgs args { status, const_cast<char *>(pdu), const_cast<char *>(smsc) };
    return bench.Send(VRIL_REQUEST_WRITE_SMS_TO_SIM, &args, sizeof(args));
}

std::vector<uint8_t> Bytes(const std::vector<uint8_t> &bytes, size_t from, size_t count)
{
    return std::vector<uint8_t>(bytes.begin() + from, bytes.begin() + from + count);
}

} // namespace

TEST(SimSmsStorage, WrittenMessageIsDeletedByTheIndexTheHostWasGiven)
{
    StorageBench bench;
    testkit::Rule cmgw;
    cmgw.pattern = "AT+CMGW=";
    cmgw.smsPrompt = true;
    cmgw.reply = { "+CMGW: 7", "OK" };
    bench.modem.AddRule(cmgw);
    bench.Start();
    size_t from = bench.modem.CommandCount();
    Completion done = WriteSms(bench, 2, nullptr, kTpdu15);
    auto sent = bench.modem.WaitPdu("AT+CMGW=", 0, 0, from);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->text, "AT+CMGW=15,2");
    EXPECT_EQ(sent->pdu, std::string("00") + kTpdu15);
    EXPECT_EQ(done.error, VRIL_E_SUCCESS);
    EXPECT_EQ(done.Ints(), std::vector<int32_t>({ 8 }));

    Texts deleted = bench.SentBy(VRIL_REQUEST_DELETE_SMS_ON_SIM, &done.Ints()[0], sizeof(int32_t), done);
    EXPECT_EQ(done.error, VRIL_E_SUCCESS);
    EXPECT_EQ(deleted, Texts({ "AT+CMGD=7" }));
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

TEST(SimSmsStorage, RefusedIndexesAndPdusSendNothing)
{
    StorageBench bench;
    bench.Start();
    for (int32_t index : { 0, -1 }) {
        Completion done;
        Texts sent = bench.SentBy(VRIL_REQUEST_DELETE_SMS_ON_SIM, &index, sizeof(index), done);
        EXPECT_NE(done.error, VRIL_E_SUCCESS) << index;
        EXPECT_FALSE(HasPrefix(sent, "AT+CMGD")) << index;
    }
    int16_t shortIndex = 3;
    Completion done;
    Texts sent = bench.SentBy(VRIL_REQUEST_DELETE_SMS_ON_SIM, &shortIndex, sizeof(shortIndex), done);
    EXPECT_NE(done.error, VRIL_E_SUCCESS);
    EXPECT_FALSE(HasPrefix(sent, "AT+CMGD"));

    const std::string tpdu165(2 * 165, 'A');
    const std::string smsc13(2 * 13, '1');
    struct Case {
        const char *smsc;
        const char *pdu;
    };
    const Case cases[] = {
        { nullptr, "0100038121F30000010" },      // odd
        { nullptr, "0100038121F30000010G" },     // not hexadecimal
        { nullptr, "0100\r\x1A" },               // a line end and the prompt's end
        { nullptr, tpdu165.c_str() },            // one octet too long
        { smsc13.c_str(), kTpdu15 },             // an SMSC one octet too long
        { "0791\"", kTpdu15 },
    };
    for (const Case &c : cases) {
        size_t from = bench.modem.CommandCount();
        Completion refused = WriteSms(bench, 2, c.smsc, c.pdu);
        EXPECT_EQ(refused.error, VRIL_E_INVALID_ARGUMENTS) << c.pdu;
        EXPECT_FALSE(HasPrefix(bench.CommandsFrom(from), "AT+CMGW")) << c.pdu;
    }
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

TEST(SimSmsStorage, CapacityAnswersUsedAndTotalAsText)
{
    StorageBench bench;
    bench.host.SetCompletionDecoder(VRIL_REQUEST_EXT_GET_SIM_CAPACITY, testkit::DecodeStringArray);
    int rule = bench.modem.Answer("AT+CPMS?", { "+CPMS: \"SM\",3,50,\"SM\",3,50,\"SM\",3,50", "OK" });
    bench.Start();
    Completion done = bench.Send(VRIL_REQUEST_EXT_GET_SIM_CAPACITY, nullptr, 0);
    EXPECT_EQ(done.error, VRIL_E_SUCCESS);
    EXPECT_EQ(done.decoded, Texts({ "3", "50" }));
    bench.modem.RemoveRule(rule);
    bench.modem.Answer("AT+CPMS?", { "+CPMS: \"SM\",3", "OK" });
    EXPECT_EQ(bench.Send(VRIL_REQUEST_EXT_GET_SIM_CAPACITY, nullptr, 0).error, VRIL_E_GENERIC_FAILURE);
}

TEST(SimSmsStorage, MemoryStatusNeedsAWholeValue)
{
    StorageBench bench;
    bench.Start();
    ASSERT_TRUE(bench.MakeSimPresent());
    Completion done;
    int32_t available = 1;
    Texts sent = bench.SentBy(VRIL_REQUEST_REPORT_SMS_MEMORY_STATUS, &available, sizeof(available), done);
    EXPECT_EQ(sent, Texts({ "AT^CCSASM=1", "AT^CSASM=1" }));
    EXPECT_EQ(done.error, VRIL_E_SUCCESS);
    EXPECT_EQ(done.Ints(), std::vector<int32_t>({ 1 }));
    for (size_t len : { size_t(0), size_t(2) }) {
        sent = bench.SentBy(VRIL_REQUEST_REPORT_SMS_MEMORY_STATUS, len == 0 ? nullptr : &available, len, done);
        EXPECT_EQ(done.error, VRIL_E_GENERIC_FAILURE) << len;
        EXPECT_TRUE(sent.empty()) << len;
    }
}

TEST(SmscAddress, HostFormsAreCheckedBeforeTheCommand)
{
    StorageBench bench;
    bench.Start();
    struct Case {
        const char *address;
        const char *command; // nullptr: refused, nothing sent
    };
    const Case cases[] = {
        { "+8613800138000", "AT+CSCA=\"+8613800138000\"" },
        { "8613800138000", "AT+CSCA=\"8613800138000\"" },
        { "\"+8613800138000\",145", "AT+CSCA=\"+8613800138000\",145" },
        { "\"+8613800138000\"", "AT+CSCA=\"+8613800138000\"" },
        { "\"1\";+CFUN=0", nullptr },
        { "\"1\",145;+CFUN=0", nullptr },
        { "+86138\r", nullptr },
        { "+86138A", nullptr },
        { "\"+86138", nullptr },
        { "\"\"", nullptr },
        { "", nullptr },
    };
    for (const Case &c : cases) {
        Completion done;
        Texts sent = bench.SentBy(VRIL_REQUEST_SET_SMSC_ADDRESS, c.address, strlen(c.address) + 1, done);
        if (c.command == nullptr) {
            EXPECT_EQ(done.error, VRIL_E_INVALID_ARGUMENTS) << c.address;
            EXPECT_TRUE(sent.empty()) << c.address;
        } else {
            EXPECT_EQ(done.error, VRIL_E_SUCCESS) << c.address;
            EXPECT_EQ(sent, Texts({ c.command })) << c.address;
        }
    }
}

TEST(SmscAddress, QueryAnswersTheAddressWithoutItsTerminator)
{
    StorageBench bench;
    bench.modem.Answer("AT+CSCA?", { "+CSCA: \"+8613800138000\",145", "OK" });
    bench.Start();
    Completion done = bench.Send(VRIL_REQUEST_GET_SMSC_ADDRESS, nullptr, 0);
    EXPECT_EQ(done.error, VRIL_E_SUCCESS);
    EXPECT_EQ(std::string(done.bytes.begin(), done.bytes.end()), "+8613800138000");
}

// ---- cell broadcast ---------------------------------------------------------

namespace {

Completion SetBroadcast(Bench &bench, std::vector<GsmBroadcastSmsConfigInfo *> configs, Texts &sent)
{
    Completion done;
    sent = bench.SentBy(VRIL_REQUEST_GSM_SET_BROADCAST_SMS_CONFIG, configs.empty() ? nullptr : configs.data(),
        configs.size() * sizeof(GsmBroadcastSmsConfigInfo *), done);
    return done;
}

} // namespace

TEST(CellBroadcast, OnlySelectedRangesAreSentAfterTheClearingCommand)
{
    StorageBench bench;
    bench.Start();
    bench.RadioOn();
    // The card-ready commands that follow the radio stay out of the exchanges.
    bench.families = { "AT+CSCB" };
    GsmBroadcastSmsConfigInfo a { 4352, 4356, 0, 255, 1 };
    GsmBroadcastSmsConfigInfo b { 4370, 4370, 0, 255, 1 };
    GsmBroadcastSmsConfigInfo off { 4352, 4356, 0, 255, 0 };
    GsmBroadcastSmsConfigInfo other { 4370, 4370, 4, 7, 1 };
    struct Case {
        const char *name;
        std::vector<GsmBroadcastSmsConfigInfo *> configs;
        Texts commands;
    };
    const Case cases[] = {
        { "two selected", { &a, &b }, { "AT+CSCB=1", "AT+CSCB=0,\"4352-4356,4370-4370\",\"0-255\"" } },
        { "first unselected", { &off, &b }, { "AT+CSCB=1", "AT+CSCB=0,\"4370-4370\",\"0-255\"" } },
        { "distinct schemes", { &a, &other }, { "AT+CSCB=1", "AT+CSCB=0,\"4352-4356,4370-4370\",\"0-255,4-7\"" } },
        { "none selected", { &off }, { "AT+CSCB=1" } },
        { "no records", {}, { "AT+CSCB=1" } },
        { "a NULL record", { &a, nullptr, &b }, { "AT+CSCB=1", "AT+CSCB=0,\"4352-4356,4370-4370\",\"0-255\"" } },
    };
    for (const Case &c : cases) {
        Texts sent;
        Completion done = SetBroadcast(bench, c.configs, sent);
        EXPECT_EQ(done.error, VRIL_E_SUCCESS) << c.name;
        EXPECT_EQ(sent, c.commands) << c.name;
    }
}

TEST(CellBroadcast, AtMostFiftyRangesGoToTheModem)
{
    StorageBench bench;
    bench.Start();
    bench.RadioOn();
    // The card-ready commands that follow the radio stay out of the exchanges.
    bench.families = { "AT+CSCB" };
    std::vector<GsmBroadcastSmsConfigInfo> records;
    for (int32_t i = 0; i < 51; ++i) {
        records.push_back({ 1000 + i, 1000 + i, 0, 255, 1 });
    }
    std::vector<GsmBroadcastSmsConfigInfo *> configs;
    for (auto &record : records) {
        configs.push_back(&record);
    }
    Texts sent;
    Completion done = SetBroadcast(bench, configs, sent);
    EXPECT_EQ(done.error, VRIL_E_SUCCESS);
    ASSERT_EQ(sent.size(), 2u);
    std::string expected = "AT+CSCB=0,\"";
    for (int32_t i = 0; i < 50; ++i) {
        expected += (i == 0 ? "" : ",") + std::to_string(1000 + i) + "-" + std::to_string(1000 + i);
    }
    expected += "\",\"0-255\"";
    EXPECT_EQ(sent[1], expected);
}

TEST(CellBroadcast, QueryAnswersOneRecordPerRange)
{
    StorageBench bench;
    int rule = bench.modem.Answer("AT+CSCB?", { "+CSCB: 0,\"4352-4356,4370\",\"0-255\"", "OK" });
    bench.Start();
    Completion done = bench.Send(VRIL_REQUEST_GSM_GET_BROADCAST_SMS_CONFIG, nullptr, 0);
    EXPECT_EQ(done.error, VRIL_E_SUCCESS);
    ASSERT_EQ(done.bytes.size(), 2 * sizeof(GsmBroadcastSmsConfigInfo));
    GsmBroadcastSmsConfigInfo got[2] {};
    memcpy(got, done.bytes.data(), sizeof(got));
    EXPECT_EQ(std::vector<int32_t>({ got[0].startOfServiceId, got[0].endOfServiceId, got[0].startOfCodeScheme,
                  got[0].endOfCodeScheme, got[0].selected }),
        std::vector<int32_t>({ 4352, 4356, 0, 255, 0 }));
    EXPECT_EQ(std::vector<int32_t>({ got[1].startOfServiceId, got[1].endOfServiceId, got[1].startOfCodeScheme,
                  got[1].endOfCodeScheme, got[1].selected }),
        std::vector<int32_t>({ 4370, 4370, 0, 255, 0 }));

    bench.modem.RemoveRule(rule);
    bench.modem.Answer("AT+CSCB?", { "+CSCB: 1,\"\",\"0-255\"", "OK" });
    done = bench.Send(VRIL_REQUEST_GSM_GET_BROADCAST_SMS_CONFIG, nullptr, 0);
    EXPECT_EQ(done.error, VRIL_E_SUCCESS);
    ASSERT_EQ(done.bytes.size(), sizeof(GsmBroadcastSmsConfigInfo));
    memcpy(got, done.bytes.data(), sizeof(got[0]));
    EXPECT_EQ(got[0].startOfServiceId, 0);
    EXPECT_EQ(got[0].endOfCodeScheme, 255);
}

TEST(CellBroadcast, ActivationRoutesPagesOrStopsThem)
{
    StorageBench bench;
    bench.Start();
    struct Case {
        std::vector<int32_t> value; // empty: no payload
        Texts commands;
    };
    const Case cases[] = {
        { { 0 }, { "AT+CNMI=1,2,2,1,1" } },
        { { 1 }, { "AT+CNMI=1,2,0,1,1", "AT+CSCB=1" } },
        { {}, { "AT+CNMI=1,2,0,1,1", "AT+CSCB=1" } },
    };
    for (const Case &c : cases) {
        Completion done;
        Texts sent = bench.SentBy(VRIL_REQUEST_GSM_SMS_BROADCAST_ACTIVATION, c.value.empty() ? nullptr : c.value.data(),
            c.value.size() * sizeof(int32_t), done);
        EXPECT_EQ(done.error, VRIL_E_SUCCESS);
        EXPECT_EQ(sent, c.commands);
    }
    // Two bytes hold no value: deactivation.
    int16_t half = 0;
    Completion done;
    EXPECT_EQ(bench.SentBy(VRIL_REQUEST_GSM_SMS_BROADCAST_ACTIVATION, &half, sizeof(half), done),
        Texts({ "AT+CNMI=1,2,0,1,1", "AT+CSCB=1" }));
}

TEST(CellBroadcast, PagesAreReportedAsTheirBytes)
{
    StorageBench bench;
    bench.Start();
    std::string page;
    for (int i = 0; i < 88; ++i) {
        const char *hex = "0123456789ABCDEF";
        page += hex[(i >> 4) & 15];
        page += hex[i & 15];
    }
    bench.modem.InjectSms(0, 0, "+CBM: 88", page);
    auto report = bench.host.WaitReport(VRIL_UNSOL_RESPONSE_NEW_BROADCAST_SMS, 0);
    ASSERT_TRUE(report);
    ASSERT_EQ(report->bytes.size(), 88u);
    EXPECT_EQ(report->bytes[0], 0x00);
    EXPECT_EQ(report->bytes[87], 87);

    // The satellite mode has its own table with the same row.
    testkit::OnModemThread(0, [] { SetRadioWorkModeWithModemId(RADIO_WORK_MODE_TTS, 0); });
    bench.modem.InjectSms(0, 0, "+CBM: 88", page);
    auto second = bench.host.WaitReport(VRIL_UNSOL_RESPONSE_NEW_BROADCAST_SMS, 0, nullptr, 2);
    testkit::OnModemThread(0, [] { SetRadioWorkModeWithModemId(RADIO_WORK_MODE_CELLULAR, 0); });
    ASSERT_TRUE(second);
    EXPECT_EQ(second->bytes.size(), 88u);
}

TEST(CellBroadcast, EtwsPrimaryNotificationIsTheFiftySixOctetMessage)
{
    StorageBench bench;
    bench.Start();
    // Lines that report nothing first: the three fields with nothing after them.
    bench.modem.Inject(0, 0, "^ETWSPN: 0,1100,1102,3000");
    bench.modem.Inject(0, 0, "^ETWSPN: 0");
    bench.modem.Inject(0, 0, "^ETWSPN: 0,1100,1102,3000,01,000000");
    auto report = bench.host.WaitReport(VRIL_UNSOL_RESPONSE_NEW_BROADCAST_SMS, 0);
    ASSERT_TRUE(report);
    ASSERT_EQ(report->bytes.size(), 56u);
    EXPECT_EQ(Bytes(report->bytes, 0, 6), std::vector<uint8_t>({ 0x30, 0x00, 0x11, 0x02, 0x11, 0x00 }));
    EXPECT_EQ(Bytes(report->bytes, 6, 50), std::vector<uint8_t>(50, 0));
    EXPECT_EQ(bench.host.ReportCount(VRIL_UNSOL_RESPONSE_NEW_BROADCAST_SMS), 1u);
}

TEST(CellBroadcast, SimMemoryFullReportsAndRestoresDirectDelivery)
{
    StorageBench bench;
    bench.Start();
    size_t from = bench.modem.CommandCount();
    bench.modem.Inject(0, 0, "^SMMEMFULL: \"ME\"");
    bench.modem.Inject(0, 0, "^SMMEMFULL: \"SM\"");
    auto report = bench.host.WaitReport(VRIL_UNSOL_SIM_SMS_STORAGE_FULL, 0);
    ASSERT_TRUE(report);
    EXPECT_FALSE(report->hasData);
    auto cnmi = bench.modem.WaitCommand("AT+CNMI=1,2,2,1,1", 0, 0, from);
    ASSERT_TRUE(cnmi);
    EXPECT_EQ(bench.host.ReportCount(VRIL_UNSOL_SIM_SMS_STORAGE_FULL), 1u);
    EXPECT_EQ(bench.CommandsFrom(from), Texts({ "AT+CNMI=1,2,2,1,1" }));
}
