// SIM IO (request 28) against scripted answers: the command form chosen by
// application and session, the answers and their status words, chunked
// reads and writes, FDN record updates through the phonebook, the ESN/MEID
// store, the service tables with the USIM service table read once, the
// SUCI calculation report of a ready card, refused host texts and the vSIM
// ICCID.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim_io_bench.h"
#include "sim_testing.h"
#include "vril_unsol_ids.h"

using namespace sim_io_test;

namespace {

using Lines = std::vector<std::string>;

const Lines kNull { "144", "0", testkit::kNullString };

// One request: the card facts, the payload, the lines it sends on channel 0
// and its answer (error, then sw1, sw2, text when it succeeds).
struct FormCase {
    const char *name;
    int32_t sessions[3];
    int32_t appType;
    Io io;
    Lines lines;
    int32_t error;
    Lines answer;
};

const Lines kOk { "144", "0", "0102" };

TEST(SimIo, CommandFormsBySessionAndApplication)
{
    const FormCase cases[] = {
        { "basic channel READ BINARY", { 0, 0, 0 }, 0, { 176, 0x6F46, "3F007F20", 0, 0, 17 },
            { "AT+CRSM=176,28486,0,0,17,,\"3F007F20\"" }, 0, kOk },
        { "USIM session GET RESPONSE", { 1, 2, 0 }, 0,
            { 192, 0x6F38, "3F007FFF", 0, 0, 15, std::nullopt, std::nullopt, "USIM_AID" },
            { "AT^CRLA=2,192,28472,0,0,15,,\"3F007FFF\"" }, 0, kOk },
        { "CSIM under 3F007FFF takes the first id", { 5, 6, 0 }, 0,
            { 176, 0x6F22, "3F007FFF", 0, 0, 8, std::nullopt, std::nullopt, "CSIM_AID" },
            { "AT^CRLA=5,176,28450,0,0,8,,\"3F007FFF\"" }, 0, kOk },
        { "CSIM under another path takes the second id", { 5, 6, 0 }, 0,
            { 176, 0x6F22, "3F007F25", 0, 0, 8, std::nullopt, std::nullopt, "CSIM_AID" },
            { "AT^CRLA=6,176,28450,0,0,8,,\"3F007F25\"" }, 0, kOk },
        { "CSIM without a second id takes the first", { 5, 0, 0 }, 0,
            { 176, 0x6F22, "3F007F25", 0, 0, 8, std::nullopt, std::nullopt, "CSIM_AID" },
            { "AT^CRLA=5,176,28450,0,0,8,,\"3F007F25\"" }, 0, kOk },
        { "GSM_FAKE_AID stays on the basic channel", { 5, 6, 0 }, 0,
            { 176, 0x6F46, "3F007F20", 0, 0, 17, std::nullopt, std::nullopt, "GSM_FAKE_AID" },
            { "AT+CRSM=176,28486,0,0,17,,\"3F007F20\"" }, 0, kOk },
        { "CDMA_FAKE_AID stays on the basic channel", { 5, 6, 0 }, 0,
            { 176, 0x6F22, "3F007F25", 0, 0, 8, std::nullopt, std::nullopt, "CDMA_FAKE_AID" },
            { "AT+CRSM=176,28450,0,0,8,,\"3F007F25\"" }, 0, kOk },
        { "unknown application without sessions", { 0, 0, 0 }, 0,
            { 176, 0x6F07, "3F007FFF", 0, 0, 9, std::nullopt, std::nullopt, "ISIM_AID" },
            { "AT+CRSM=176,28423,0,0,9,,\"3F007FFF\"" }, 0, kOk },
        { "unknown application with a session", { 0, 0, 3 }, 0,
            { 176, 0x6F07, "3F007FFF", 0, 0, 9, std::nullopt, std::nullopt, "ISIM_AID" }, {}, 2, {} },
        { "STATUS without a path", { 0, 0, 0 }, 0, { 242, 0x3F00, std::nullopt, 0, 0, 0 },
            { "AT+CRSM=242,65535,0,0,0,,\"\"" }, 0, kOk },
        { "READ BINARY without a path", { 0, 0, 0 }, 0, { 176, 0x6F46, std::nullopt, 0, 0, 17 }, {}, 2, {} },
        { "5F3A path carries the data 00", { 0, 0, 0 }, 0, { 178, 0x4F30, "3F007F105F3A", 1, 4, 64 },
            { "AT+CRSM=178,20272,1,4,64,\"00\",\"3F007F105F3A\"" }, 0, kOk },
        { "UPDATE BINARY with data", { 0, 0, 0 }, 0, { 214, 0x6F46, "3F007F20", 0, 0, 2, "0A0b" },
            { "AT+CRSM=214,28486,0,0,2,\"0A0b\",\"3F007F20\"" }, 0, kOk },
        { "empty data is no data", { 0, 0, 0 }, 0, { 176, 0x6F46, "3F007F20", 0, 0, 17, "" },
            { "AT+CRSM=176,28486,0,0,17,,\"3F007F20\"" }, 0, kOk },
        { "PIN2 first, then its counters", { 0, 0, 0 }, 0,
            { 220, 0x6F40, "3F007F10", 1, 4, 2, "0102", "1234" },
            { "AT^CPIN2=\"1234\"", "AT^CPIN?", "AT+CRSM=220,28480,1,4,2,\"0102\",\"3F007F10\"" }, 0, kOk },
        { "empty PIN2 is no PIN2", { 0, 0, 0 }, 0, { 176, 0x6F46, "3F007F20", 0, 0, 17, std::nullopt, "" },
            { "AT+CRSM=176,28486,0,0,17,,\"3F007F20\"" }, 0, kOk },
    };
    Bench bench;
    bench.modem.Answer("AT+CRSM=", { "+CRSM: 144,0,\"0102\"", "OK" });
    bench.modem.Answer("AT^CRLA=", { "^CRLA: 144,0,\"0102\"", "OK" });
    bench.modem.Answer("AT^CPIN?", { "^CPIN: READY,,10,3,10,3", "OK" });
    bench.Start();
    for (const auto &c : cases) {
        bench.SetSessions(c.sessions[0], c.sessions[1], c.sessions[2]);
        size_t from = bench.modem.CommandCount();
        auto done = bench.SimIo(c.io);
        ASSERT_TRUE(done) << c.name;
        EXPECT_EQ(done->error, c.error) << c.name;
        EXPECT_EQ(done->decoded, c.answer) << c.name;
        EXPECT_EQ(bench.SimLines(0, from), c.lines) << c.name;
    }
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

struct AnswerCase {
    const char *name;
    int32_t appType;
    int32_t command;
    Lines reply;
    int32_t error;
    Lines answer;
};

TEST(SimIo, AnswersAndTheirStatusWords)
{
    const AnswerCase cases[] = {
        { "data", 0, 176, { "+CRSM: 144,0,\"0102A0\"", "OK" }, 0, { "144", "0", "0102A0" } },
        { "card refusal answered with its words", 0, 176, { "+CRSM: 106,130", "OK" }, 0,
            { "106", "130", testkit::kNullString } },
        { "no text", 0, 214, { "+CRSM: 144,0", "OK" }, 0, kNull },
        { "truncated line", 0, 176, { "+CRSM: 144", "OK" }, 2, {} },
        { "no answer line", 0, 176, { "OK" }, 2, {} },
        { "error", 0, 176, { "+CME ERROR: 13" }, 2, {} },
        { "FCP of a 2G card's GET RESPONSE converted by its tag", 1, 192,
            { "+CRSM: 144,0,\"620C8202412183026F0780020009\"", "OK" }, 0,
            { "144", "0", "000000096F07040000000001010000" } },
        { "USIM GET RESPONSE converted", 2, 192, { "+CRSM: 144,0,\"620C8202412183026F0780020009\"", "OK" }, 0,
            { "144", "0", "000000096F07040000000001010000" } },
        { "USIM GET RESPONSE not an FCP: the card's text", 2, 192, { "+CRSM: 144,0,\"6F0C8202412183026F0780020009\"", "OK" }, 0,
            { "144", "0", "6F0C8202412183026F0780020009" } },
        { "USIM GET RESPONSE without text", 2, 192, { "+CRSM: 106,130", "OK" }, 2, {} },
        { "USIM GET RESPONSE of a broken FCP", 2, 192, { "+CRSM: 144,0,\"620C820241\"", "OK" }, 2, {} },
        { "2G GET RESPONSE left as the card gave it", 1, 192,
            { "+CRSM: 144,0,\"000000096F07040000000001010000\"", "OK" }, 0,
            { "144", "0", "000000096F07040000000001010000" } },
    };
    Bench bench;
    bench.Start();
    for (const auto &c : cases) {
        bench.SetCard(c.appType, -1, -1, -1);
        int rule = bench.modem.Answer("AT+CRSM=", c.reply);
        auto done = bench.SimIo({ c.command, 0x6F07, "3F007F20", 0, 0, 15, c.command == 214 ? "00" : "" });
        bench.modem.RemoveRule(rule);
        ASSERT_TRUE(done) << c.name;
        EXPECT_EQ(done->error, c.error) << c.name;
        EXPECT_EQ(done->hasData, c.error == 0) << c.name;
        EXPECT_EQ(done->decoded, c.answer) << c.name;
    }
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

TEST(SimIo, ChunkedReadJoinsTheChunksWithTheLastStatusWords)
{
    const std::string first(510, 'A');
    const std::string second(90, 'B');
    Bench bench;
    bench.modem.AnswerOnce("AT+CRSM=176,28486,0,0,255,,", { "+CRSM: 144,0,\"" + first + "\"", "OK" });
    bench.modem.AnswerOnce("AT+CRSM=176,28486,0,255,45,,", { "+CRSM: 145,2,\"" + second + "\"", "OK" });
    bench.Start();
    size_t from = bench.modem.CommandCount();
    auto done = bench.SimIo({ 176, 0x6F46, "3F007F20", 0, 0, 300 });
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, 0);
    EXPECT_EQ(done->decoded, (Lines { "145", "2", first + second }));
    EXPECT_EQ(bench.SimLines(0, from), (Lines { "AT+CRSM=176,28486,0,0,255,,\"3F007F20\"",
                                           "AT+CRSM=176,28486,0,255,45,,\"3F007F20\"" }));
}

TEST(SimIo, ChunkedReadWithAShortChunkFails)
{
    struct Case {
        const char *name;
        std::string first;
        std::string second;
        int32_t error;
        size_t commands;
    };
    const Case cases[] = {
        { "short first chunk", std::string(508, 'A'), std::string(90, 'B'), 2, 1 },
        { "first chunk without data", "", std::string(90, 'B'), 2, 1 },
        { "short last chunk answered as given", std::string(510, 'A'), std::string(40, 'B'), 0, 2 },
    };
    Bench bench;
    bench.Start();
    for (const auto &c : cases) {
        int r1 = bench.modem.AnswerOnce("AT+CRSM=176,28486,0,0,255,,",
            { c.first.empty() ? "+CRSM: 144,0" : "+CRSM: 144,0,\"" + c.first + "\"", "OK" });
        int r2 = bench.modem.AnswerOnce("AT+CRSM=176,28486,0,255,45,,", { "+CRSM: 144,0,\"" + c.second + "\"", "OK" });
        size_t from = bench.modem.CommandCount();
        auto done = bench.SimIo({ 176, 0x6F46, "3F007F20", 0, 0, 300 });
        bench.modem.RemoveRule(r1);
        bench.modem.RemoveRule(r2);
        ASSERT_TRUE(done) << c.name;
        EXPECT_EQ(done->error, c.error) << c.name;
        EXPECT_EQ(bench.SimLines(0, from).size(), c.commands) << c.name;
        if (c.error == 0) {
            EXPECT_EQ(done->decoded, (Lines { "144", "0", c.first + c.second })) << c.name;
        }
    }
}

TEST(SimIo, ChunkedUpdateSendsTwoCommandsOnlyForTheWholeData)
{
    std::string data;
    for (int i = 0; i < 300; ++i) {
        char byte[3];
        snprintf(byte, sizeof(byte), "%02X", i & 0xFF);
        data += byte;
    }
    Bench bench;
    bench.modem.Answer("AT+CRSM=214,28486,0,0,255,", { "+CRSM: 144,0", "OK" });
    bench.modem.Answer("AT+CRSM=214,28486,0,255,45,", { "+CRSM: 144,1", "OK" });
    bench.Start();
    size_t from = bench.modem.CommandCount();
    auto refused = bench.SimIo({ 214, 0x6F46, "3F007F20", 0, 0, 300, data.substr(0, 598) });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->error, 2);
    EXPECT_TRUE(bench.SimLines(0, from).empty());
    auto done = bench.SimIo({ 214, 0x6F46, "3F007F20", 0, 0, 300, data });
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, 0);
    EXPECT_EQ(done->decoded, (Lines { "144", "1", testkit::kNullString }));
    EXPECT_EQ(bench.SimLines(0, from),
        (Lines { "AT+CRSM=214,28486,0,0,255,\"" + data.substr(0, 510) + "\",\"3F007F20\"",
            "AT+CRSM=214,28486,0,255,45,\"" + data.substr(510) + "\",\"3F007F20\"" }));
}

// The tail of an FDN record: number length, TON/NPI, ten BCD bytes, capability and extension ids.
std::string FdnTail(const char *ton)
{
    return std::string("03") + ton + "2143F5FFFFFFFFFFFFFF" + "FFFF";
}

TEST(SimIo, FdnUpdateGoesToThePhonebook)
{
    const std::string cpbs = "AT+CPBS=\"FD\"";
    struct Case {
        const char *name;
        std::string record;
        int32_t error;
        Lines lines;
    };
    const Case cases[] = {
        { "number without a name", FdnTail("81"), 0, { cpbs, "AT^CPBW=3,\"12345\",129,\"\",0" } },
        { "all F deletes", std::string(28, 'F'), 0, { cpbs, "AT^CPBW=3" } },
        { "international number with a GSM name", "4142FFFF" + FdnTail("91"), 0,
            { cpbs, "AT^CPBW=3,\"12345\",145,\"AB\",0" } },
        { "UCS2 name", "8000410042FFFF" + FdnTail("81"), 0, { cpbs, "AT^CPBW=3,\"12345\",129,\"8000410042\",1" } },
        { "number with * and #", std::string("03") + "81" + "A1B2FFFFFFFFFFFFFFFF" + "FFFF", 0,
            { cpbs, "AT^CPBW=3,\"1*2#\",129,\"\",0" } },
        { "name with a quote", "4122FFFF" + FdnTail("81"), 44, { cpbs } },
        { "name with a carriage return", "410D" + FdnTail("81"), 44, { cpbs } },
        { "name with a zero byte", "41004142" + FdnTail("81"), 44, { cpbs } },
        { "record of 26 characters", FdnTail("81").substr(2), 2, { cpbs } },
        { "record of 27 characters", FdnTail("81").substr(1), 44, {} },
        { "name of 256 characters", std::string(256, '4') + FdnTail("81"), 2, { cpbs } },
    };
    Bench bench;
    bench.Start();
    for (const auto &c : cases) {
        size_t from = bench.modem.CommandCount();
        auto done = bench.SimIo({ 220, 0x6F3B, "3F007F10", 3, 4, static_cast<int32_t>(c.record.size() / 2), c.record });
        ASSERT_TRUE(done) << c.name;
        EXPECT_EQ(done->error, c.error) << c.name;
        if (c.error == 0) {
            EXPECT_EQ(done->decoded, (Lines { "144", "0", testkit::kNullString })) << c.name;
        }
        EXPECT_EQ(bench.SimLines(0, from), c.lines) << c.name;
    }
    // A phonebook that refuses the write fails the request.
    int rule = bench.modem.Answer("AT^CPBW=", { "+CME ERROR: 3" });
    auto refused = bench.SimIo({ 220, 0x6F3B, "3F007F10", 3, 4, 14, FdnTail("81") });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->error, 2);
    bench.modem.RemoveRule(rule);
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

TEST(SimIo, StoreEsnMeidGoesThroughCgla)
{
    struct Case {
        const char *name;
        int32_t firstSession;
        const char *aid;
        const char *data;
        Lines reply;
        int32_t error;
        Lines lines;
        Lines answer;
    };
    const Case cases[] = {
        { "ESN on the CSIM", 4, "CSIM_AID", "0412345678000000", { "+CGLA: 6,\"019000\"", "OK" }, 0,
            { "AT+CGLA=4,26,\"80DE0000080478563412000000\"" }, { "144", "0", "01" } },
        { "MEID on the fake CDMA application", 4, "CDMA_FAKE_AID", "07A0000012345678",
            { "+CGLA: 4,\"9105\"", "OK" }, 0,
            { "AT+CRSM=176,28472,0,0,8,,\"3F007F25\"", "AT+CGLA=4,26,\"A0DE01000807785634120000A0\"" },
            { "145", "5", testkit::kNullString } },
        { "card refuses", 4, "CSIM_AID", "0412345678000000", { "+CGLA: 4,\"6A82\"", "OK" }, 2,
            { "AT+CGLA=4,26,\"80DE0000080478563412000000\"" }, {} },
        { "identifier length other than 4 or 7", 4, "CSIM_AID", "0512345678000000", {}, 2, {}, {} },
        { "data of 14 characters", 4, "CSIM_AID", "04123456780000", {}, 2, {}, {} },
        { "no first session", 0, "CSIM_AID", "0412345678000000", {}, 2, {}, {} },
        { "USIM application", 4, "USIM_AID", "0412345678000000", {}, 2, {}, {} },
    };
    Bench bench;
    bench.modem.Answer("AT+CRSM=176,28472", { "+CRSM: 144,0,\"0000000000000000\"", "OK" });
    bench.Start();
    for (const auto &c : cases) {
        bench.SetSessions(c.firstSession, 0, 0);
        int rule = bench.modem.Answer("AT+CGLA=", c.reply.empty() ? Lines { "ERROR" } : c.reply);
        size_t from = bench.modem.CommandCount();
        auto done = bench.SimIo({ 222, 0x6F38, "3F007F25", 0, 0, 8, c.data, std::nullopt, c.aid });
        bench.modem.RemoveRule(rule);
        ASSERT_TRUE(done) << c.name;
        EXPECT_EQ(done->error, c.error) << c.name;
        EXPECT_EQ(done->decoded, c.answer) << c.name;
        EXPECT_EQ(bench.SimLines(0, from), c.lines) << c.name;
    }
}

TEST(SimIo, RefusedHostTextsLeaveTheChannelSilent)
{
    struct Case {
        const char *name;
        Io io;
    };
    const Case cases[] = {
        { "path with a quote", { 176, 0x6F46, "3F00\"7F20", 0, 0, 17 } },
        { "path with a carriage return", { 176, 0x6F46, "3F00\r7F20", 0, 0, 17 } },
        { "path not hexadecimal", { 176, 0x6F46, "3F007G20", 0, 0, 17 } },
        { "path of odd length", { 176, 0x6F46, "3F007F2", 0, 0, 17 } },
        { "data with a quote", { 214, 0x6F46, "3F007F20", 0, 0, 2, "01\"2" } },
        { "data with a carriage return", { 214, 0x6F46, "3F007F20", 0, 0, 2, "01\r2" } },
        { "data not hexadecimal", { 214, 0x6F46, "3F007F20", 0, 0, 2, "010X" } },
        { "data of odd length", { 214, 0x6F46, "3F007F20", 0, 0, 2, "01020" } },
        { "PIN2 with a quote", { 176, 0x6F46, "3F007F20", 0, 0, 17, std::nullopt, "12\"4" } },
        { "PIN2 with a carriage return", { 176, 0x6F46, "3F007F20", 0, 0, 17, std::nullopt, "123\r" } },
        { "PIN2 not digits", { 176, 0x6F46, "3F007F20", 0, 0, 17, std::nullopt, "12a4" } },
        { "PIN2 too short", { 176, 0x6F46, "3F007F20", 0, 0, 17, std::nullopt, "123" } },
        { "PIN2 too long", { 176, 0x6F46, "3F007F20", 0, 0, 17, std::nullopt, "123456789" } },
        { "FDN record with a quote in its data", { 220, 0x6F3B, "3F007F10", 3, 4, 14, "\"" + FdnTail("81") } },
    };
    Bench bench;
    bench.Start();
    for (const auto &c : cases) {
        size_t from = bench.modem.CommandCount();
        auto done = bench.SimIo(c.io);
        ASSERT_TRUE(done) << c.name;
        EXPECT_EQ(done->error, VRIL_E_INVALID_ARGUMENTS) << c.name;
        EXPECT_FALSE(done->hasData) << c.name;
        EXPECT_TRUE(bench.Lines(0, from).empty()) << c.name;
    }
}

TEST(SimIo, PassThroughAndFailedPin2AreRefusedBeforeTheFile)
{
    Bench bench;
    bench.modem.Answer("AT^CPIN2=\"4321\"", { "+CME ERROR: 16" });
    bench.Start();
    size_t from = bench.modem.CommandCount();
    auto wrongPin = bench.SimIo({ 176, 0x6F46, "3F007F20", 0, 0, 17, std::nullopt, "4321" });
    ASSERT_TRUE(wrongPin);
    EXPECT_EQ(wrongPin->error, 2);
    EXPECT_EQ(bench.SimLines(0, from), (Lines { "AT^CPIN2=\"4321\"", "AT^CPIN?" }));
    OnModemThread(0, [] { SetPassThroughState(1); });
    from = bench.modem.CommandCount();
    auto passThrough = bench.SimIo({ 176, 0x6F46, "3F007F20", 0, 0, 17 });
    ASSERT_TRUE(passThrough);
    EXPECT_EQ(passThrough->error, 2);
    EXPECT_TRUE(bench.SimLines(0, from).empty());
}

TEST(SimIo, VsimIccidIsAnsweredFromTheStoredIccid)
{
    struct Case {
        const char *iccid;
        int32_t command;
        int32_t error;
        Lines answer;
    };
    const Case cases[] = {
        { "8986001234567890123", 192, 0, { "144", "0", "0000000A2FE2040000000001010000" } },
        { "8986001234567890123", 176, 0, { "144", "0", "986800214365870921F3" } },
        { "89860012345678901234", 176, 0, { "144", "0", "98680021436587092143" } },
        { "", 176, 2, {} },
    };
    Bench bench;
    bench.Start({ { "persist.ril.sim_slot_cfg", "2" } });
    bench.MakeReady();
    for (const auto &c : cases) {
        OnModemThread(0, [&] { SetIccidForTest(c.iccid); });
        size_t from = bench.modem.CommandCount();
        auto done = bench.SimIo({ c.command, 0x2FE2, "3F00", 0, 0, 10 });
        ASSERT_TRUE(done) << c.iccid;
        EXPECT_EQ(done->error, c.error) << c.iccid;
        EXPECT_EQ(done->decoded, c.answer) << c.iccid;
        EXPECT_TRUE(bench.SimLines(0, from).empty()) << c.iccid;
    }
}

// EF-UST of 12 bytes: every service on but 2, 18, 42, 55 and 89; 97 and on unknown.
const char *const kUst = "FDFFFDFFFFFDBFFFFFFFFFFE";
const char *const kUstFcp = "620F8202412183026F388002000C8A0105";

struct UstBench : Bench {
    void StartUsim(const std::vector<std::pair<std::string, std::string>> &params, const std::string &ust = kUst)
    {
        modem.Answer("AT^CRLA=2,192,28472,0,0,15,,\"3F007FFF\"", { std::string("^CRLA: 144,0,\"") + kUstFcp + "\"", "OK" });
        modem.Answer("AT^CRLA=2,176,28472,0,0,12,,\"3F007FFF\"", { "^CRLA: 144,0,\"" + ust + "\"", "OK" });
        modem.Answer("AT^CRLA=2,176,28475", { "^CRLA: 144,0,\"0102\"", "OK" });
        Start(params);
        MakeReady();
        SetSessions(1, 2, 0);
        SetCard(2, 2, 0, 1);
    }
    size_t Count(const std::string &prefix) const
    {
        size_t n = 0;
        for (const auto &command : modem.Commands()) {
            n += command.text.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return n;
    }
};

const std::vector<std::pair<std::string, std::string>> kServiceTableOperator { { "ro.config.ril.zv_opta", "341" },
    { "ro.config.ril.zv_optb", "392" } };

TEST(SimIoServiceTable, FdnNotReadWhenItsServicesAreOff)
{
    UstBench bench;
    bench.StartUsim(kServiceTableOperator);
    for (int i = 0; i < 2; ++i) {
        size_t from = bench.modem.CommandCount();
        auto done = bench.SimIo({ 176, 0x6F3B, "3F007FFF", 0, 0, 28, std::nullopt, std::nullopt, "USIM_AID" });
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, 2);
        for (const std::string &line : bench.SimLines(0, from)) {
            EXPECT_EQ(line.find("28475"), std::string::npos) << line;
        }
    }
    // GET RESPONSE then READ BINARY of EF-UST, once.
    EXPECT_EQ(bench.Count("AT^CRLA=2,192,28472"), 1u);
    EXPECT_EQ(bench.Count("AT^CRLA=2,176,28472"), 1u);
}

TEST(SimIoServiceTable, WithoutTheOperatorCodesTheFileIsRead)
{
    UstBench bench;
    bench.StartUsim({});
    size_t from = bench.modem.CommandCount();
    auto done = bench.SimIo({ 176, 0x6F3B, "3F007FFF", 0, 0, 28, std::nullopt, std::nullopt, "USIM_AID" });
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, 0);
    EXPECT_EQ(bench.SimLines(0, from), (Lines { "AT^CRLA=2,176,28475,0,0,28,,\"3F007FFF\"" }));
    EXPECT_EQ(bench.Count("AT^CRLA=2,192,28472"), 0u);
}

TEST(SimIoServiceTable, FilesByTheFourTables)
{
    struct Case {
        uint32_t fileId;
        const char *aid;
        int32_t available;
    };
    const Case cases[] = {
        { 0x6F60, "USIM_AID", 1 },   // direct, service 20
        { 0x6F61, "USIM_AID", 0 },   // direct, service 42
        { 0x6F62, "USIM_AID", 1 },   // direct, service 43
        { 0x6F61, "CSIM_AID", 1 },   // another application: no table
        { 0x6F61, nullptr, 1 },
        { 0x6F3E, "USIM_AID", 1 },   // single, service 17
        { 0x6F3F, "USIM_AID", 0 },   // single, service 18
        { 0x6FFD, "USIM_AID", 1 },   // single, service 121 unknown: no other table has it
        { 0x6F3B, "USIM_AID", 0 },   // OR {2, 89}
        { 0x6F49, "USIM_AID", 1 },   // OR {4, 89}
        { 0x6F56, "USIM_AID", 1 },   // OR {2, 6, 34, 35}
        { 0x6FD2, "USIM_AID", 0 },   // AND {52, 55}
        { 0x6FDB, "USIM_AID", 1 },   // AND {71, 73}
        { 0x6FED, "USIM_AID", 0 },   // AND {2, 99}
        { 0x6FEE, "USIM_AID", 0 },   // AND {6, 99}: 99 unknown
        { 0x6F07, "USIM_AID", 1 },   // in no table
    };
    UstBench bench;
    bench.StartUsim(kServiceTableOperator);
    for (const auto &c : cases) {
        int32_t available = -2;
        ASSERT_TRUE(testkit::OnCommandThread(0, 0, [&] { available = IsFileAvailable(c.fileId, c.aid); }));
        EXPECT_EQ(available, c.available) << std::hex << c.fileId << " " << (c.aid ? c.aid : "NULL");
    }
    EXPECT_EQ(bench.Count("AT^CRLA=2,192,28472"), 1u);
}

// The copy lasts until the SIM data is reset: the next check reads the card again.
TEST(SimIoServiceTable, SimDataResetForgetsTheServiceTable)
{
    UstBench bench;
    bench.StartUsim(kServiceTableOperator);
    int32_t available = -2;
    ASSERT_TRUE(testkit::OnCommandThread(0, 0, [&] { available = IsServiceAvailable(20); }));
    EXPECT_EQ(available, 1);
    ASSERT_TRUE(testkit::OnCommandThread(0, 0, [&] { available = IsServiceAvailable(18); }));
    EXPECT_EQ(available, 0);
    EXPECT_EQ(bench.Count("AT^CRLA=2,176,28472"), 1u);
    OnModemThread(0, [] { InitSimData(); });
    bench.SetCard(2, 2, 0, 1);
    ASSERT_TRUE(testkit::OnCommandThread(0, 0, [&] { available = IsServiceAvailable(18); }));
    EXPECT_EQ(available, 0);
    EXPECT_EQ(bench.Count("AT^CRLA=2,192,28472"), 2u);
    EXPECT_EQ(bench.Count("AT^CRLA=2,176,28472"), 2u);
}

TEST(SimIoServiceTable, UnknownForACardNotUsimAndFdnOffReported)
{
    UstBench bench;
    bench.StartUsim(kServiceTableOperator);
    bench.SetCard(2, 1, 0, 1);
    int32_t available = -2;
    ASSERT_TRUE(testkit::OnCommandThread(0, 0, [&] { available = IsServiceAvailable(2); }));
    EXPECT_EQ(available, -1);
    bench.SetCard(2, 2, 0, 1);
    ASSERT_TRUE(testkit::OnCommandThread(0, 0, [&] { available = IsServiceAvailable(2); }));
    EXPECT_EQ(available, 0);
    ASSERT_TRUE(testkit::OnCommandThread(0, 0, [&] { available = QueryFdnServiceAvailable(); }));
    EXPECT_EQ(available, 2);
}

TEST(SimIoServiceTable, SuciModeReportedOnceForAReadyUsimCard)
{
    struct Case {
        const char *ust; // 16 bytes: services 124 and 125 are bits 3 and 4 of the last
        int32_t mode;
    };
    const Case cases[] = {
        { "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEF", 2 },
        { "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", 1 },
        { "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF7", 0 },
    };
    Bench bench;
    bench.modem.Answer("AT^CARDSESSION?", { "^CARDSESSION: \"CSIM\",1,\"USIM\",2,\"ISIM\",0", "OK" });
    bench.modem.Answer("AT^CRLA=2,192,20231,0,0,15,,\"3F007FFF5FC0\"",
        { "^CRLA: 144,0,\"620F8202412183024F078002000A8A0105\"", "OK" });
    bench.modem.Answer("AT^CRLA=2,192,28472,0,0,15,,\"3F007FFF\"",
        { "^CRLA: 144,0,\"620F8202412183026F38800200108A0105\"", "OK" });
    bench.modem.Answer("AT^CPIN?", { "^CPIN: READY,,10,3,10,3", "OK" });
    bench.Start();
    for (const auto &c : cases) {
        int ust = bench.modem.Answer("AT^CRLA=2,176,28472,0,0,16,", { std::string("^CRLA: 144,0,\"") + c.ust + "\"", "OK" });
        auto isSuci = [](const testkit::Report &r) { return r.Ints().size() == 22 && r.Ints()[0] == 13; };
        size_t reports = 0;
        for (const auto &r : bench.host.Reports()) {
            reports += r.id == VRIL_UNSOL_EXT_RIL_ZQD_IND && isSuci(r) ? 1 : 0;
        }
        size_t from = bench.modem.CommandCount();
        bench.MakeReady();
        bench.MakeReady(); // once until the card goes absent
        auto suci = bench.host.WaitReport(VRIL_UNSOL_EXT_RIL_ZQD_IND, 0, isSuci, reports + 1);
        ASSERT_TRUE(suci) << c.ust;
        std::vector<int32_t> words = suci->Ints();
        EXPECT_EQ(std::vector<int32_t>(words.begin(), words.begin() + 4),
            (std::vector<int32_t> { 13, 2, 3, c.mode })) << c.ust;
        size_t asked = 0;
        for (const std::string &line : bench.Lines(0, from)) {
            asked += line == "AT^CRLA=2,192,20231,0,0,15,,\"3F007FFF5FC0\"" ? 1 : 0;
        }
        EXPECT_EQ(asked, 1u) << c.ust;
        // The card goes absent: the next ready card is reported again, with its own table.
        int absent = bench.modem.Answer("AT+CPIN?", { "+CME ERROR: 10" });
        bench.host.WaitCompletion(bench.host.Request(VRIL_REQUEST_GET_SIM_STATUS, nullptr, 0, 0));
        bench.modem.RemoveRule(absent);
        bench.modem.RemoveRule(ust);
        OnModemThread(0, [] { SetCardUst(nullptr, 0); });
    }
}

} // namespace
