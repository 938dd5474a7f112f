// Encrypted calls and emergency callback mode end to end: the host's raw
// frames for each operation, the modem's lines as raw reports, and the exit
// from and the modem's reports of emergency callback mode.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "call_services.h"
#include "ext_services.h"
#include "frame_bytes.h"
#include "ims_bench.h"
#include "modem_threads.h"

using namespace ims_test;

namespace {

using Bytes = std::vector<uint8_t>;
using testkit::Hex;
using testkit::PutI32;

const std::vector<std::string> kFamilies = { "AT^ECCALL", "AT^ECCAP", "AT^ECCTRL", "AT^ECCTEST", "AT^ECKMC",
    "AT^ECRANDOM" };

// Request 59 for the encrypted-call service: one-byte dataLen.
Bytes Frame(int32_t event, const Bytes &payload)
{
    return testkit::RawFrame(OEM_HOOK_ENCRYPT_CALL, event, payload);
}

// int32 mode, number length, the number.
Bytes Dial(int32_t mode, const std::string &number, int lengthByte = -1)
{
    Bytes b;
    PutI32(b, mode);
    b.push_back(static_cast<uint8_t>(lengthByte < 0 ? number.size() : static_cast<size_t>(lengthByte)));
    b.insert(b.end(), number.begin(), number.end());
    return b;
}

Bytes Control(int32_t command, uint8_t length, std::vector<uint8_t> rest)
{
    Bytes b;
    PutI32(b, command);
    b.push_back(length);
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

Bytes Pattern(size_t n, uint8_t seed)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) {
        b[i] = static_cast<uint8_t>(seed + i * 7);
    }
    return b;
}

struct FrameCase {
    const char *name;
    int32_t event;
    Bytes payload;
    std::vector<std::pair<std::string, std::vector<std::string>>> answers;
    int32_t error;
    std::vector<std::string> commands;
    Bytes answer; // the answer's bytes
};

void RunFrames(ImsBench &bench, const std::vector<FrameCase> &cases)
{
    for (const FrameCase &c : cases) {
        std::vector<int> rules;
        for (const auto &answer : c.answers) {
            rules.push_back(bench.modem.AnswerOnce(answer.first, answer.second));
        }
        Bytes frame = Frame(c.event, c.payload);
        size_t from = bench.modem.CommandCount();
        Completion done = bench.Send(VRIL_REQUEST_OEM_HOOK_RAW, frame.data(), frame.size());
        for (int rule : rules) {
            bench.modem.RemoveRule(rule);
        }
        EXPECT_EQ(done.error, c.error) << c.name;
        EXPECT_EQ(bench.CommandsOf(kFamilies, from), c.commands) << c.name;
        EXPECT_EQ(done.bytes, c.answer) << c.name;
    }
}

} // namespace

TEST(EncryptCall, DialChecksItsFrameAndItsNumber)
{
    ImsBench bench;
    bench.Start();
    RunFrames(bench, {
        { "mode 4", 0, Dial(4, "123"), {}, VRIL_E_SUCCESS, { "AT^ECCALL=3,\"123\"" }, {} },
        { "mode 1", 0, Dial(1, "+8613800138000"), {}, VRIL_E_SUCCESS, { "AT^ECCALL=0,\"+8613800138000\"" }, {} },
        { "refused", 0, Dial(2, "123"), { { "AT^ECCALL", { "ERROR" } } }, VRIL_E_GENERIC_FAILURE,
            { "AT^ECCALL=1,\"123\"" }, {} },
        { "mode 5", 0, Dial(5, "123"), {}, VRIL_E_GENERIC_FAILURE, {}, {} },
        { "mode 0", 0, Dial(0, "123"), {}, VRIL_E_GENERIC_FAILURE, {}, {} },
        { "number of 33", 0, Dial(1, std::string(33, '1')), {}, VRIL_E_GENERIC_FAILURE, {}, {} },
        { "number of 32", 0, Dial(1, std::string(32, '1')), {}, VRIL_E_SUCCESS,
            { "AT^ECCALL=0,\"" + std::string(32, '1') + "\"" }, {} },
        { "number length 0", 0, Dial(1, "1", 0), {}, VRIL_E_GENERIC_FAILURE, {}, {} },
        { "number past the data", 0, Dial(1, "12", 3), {}, VRIL_E_GENERIC_FAILURE, {}, {} },
        { "no number length", 0, { 1, 0, 0, 0 }, {}, VRIL_E_GENERIC_FAILURE, {}, {} },
        { "a quote in the number", 0, Dial(1, "12\"3"), {}, VRIL_E_INVALID_ARGUMENTS, {}, {} },
        { "a semicolon in the number", 0, Dial(1, "12;3"), {}, VRIL_E_INVALID_ARGUMENTS, {}, {} },
        { "a carriage return in the number", 0, Dial(1, "12\r3"), {}, VRIL_E_INVALID_ARGUMENTS, {}, {} },
        { "a zero byte in the number", 0, Dial(1, std::string("12\0" "3", 4)), {}, VRIL_E_INVALID_ARGUMENTS, {}, {} },
    });
}

TEST(EncryptCall, RemoteControlAndTestMode)
{
    ImsBench bench;
    bench.Start();
    RunFrames(bench, {
        { "command 5, result 1", 1, Control(5, 1, { 1 }), {}, VRIL_E_SUCCESS,
            { "AT^ECCAP=1,1", "AT^ECCTRL=0,0", "AT^ECCAP=0,0" }, {} },
        // Only an AT layer failure counts for the opening command.
        { "command 5, opening refused", 1, Control(5, 1, { 0 }), { { "AT^ECCAP=1,1", { "ERROR" } } },
            VRIL_E_SUCCESS, { "AT^ECCAP=1,1", "AT^ECCTRL=0,1", "AT^ECCAP=0,0" }, {} },
        { "command 5, control refused", 1, Control(5, 1, { 1 }), { { "AT^ECCTRL", { "ERROR" } } },
            VRIL_E_GENERIC_FAILURE, { "AT^ECCAP=1,1", "AT^ECCTRL=0,0" }, {} },
        { "command 5, closing refused", 1, Control(5, 1, { 1 }), { { "AT^ECCAP=0,0", { "ERROR" } } },
            VRIL_E_GENERIC_FAILURE, { "AT^ECCAP=1,1", "AT^ECCTRL=0,0", "AT^ECCAP=0,0" }, {} },
        { "command 6, result 0", 1, Control(6, 2, { 0, 9 }), {}, VRIL_E_SUCCESS, { "AT^ECCTRL=1,1" }, {} },
        { "command 7", 1, Control(7, 1, { 0 }), {}, VRIL_E_GENERIC_FAILURE, {}, {} },
        { "result 2", 1, Control(5, 1, { 2 }), {}, VRIL_E_GENERIC_FAILURE, {}, {} },
        { "length 0", 1, Control(5, 0, { 1 }), {}, VRIL_E_GENERIC_FAILURE, {}, {} },
        { "length past the data", 1, Control(5, 2, { 1 }), {}, VRIL_E_GENERIC_FAILURE, {}, {} },
        { "four bytes", 1, { 5, 0, 0, 0 }, {}, VRIL_E_GENERIC_FAILURE, {}, {} },
        { "set test mode", 2, { 1 }, {}, VRIL_E_SUCCESS, { "AT^ECCTEST=1" }, {} },
        { "set test mode without data", 2, {}, {}, VRIL_E_GENERIC_FAILURE, {}, {} },
        { "get test mode", 3, {}, { { "AT^ECCTEST?", { "^ECCTEST: 1", "OK" } } }, VRIL_E_SUCCESS,
            { "AT^ECCTEST?" }, { 1 } },
        { "get test mode 2", 3, {}, { { "AT^ECCTEST?", { "^ECCTEST: 2", "OK" } } }, VRIL_E_GENERIC_FAILURE,
            { "AT^ECCTEST?" }, {} },
        { "set capability", 8, { 1 }, {}, VRIL_E_SUCCESS, { "AT^ECCAP=1,1" }, {} },
        { "set capability without data", 8, {}, {}, VRIL_E_GENERIC_FAILURE, {}, {} },
        { "feature status", 7, {}, { { "AT^ECCAP?", { "^ECCAP: 2,1", "OK" } } }, VRIL_E_SUCCESS, { "AT^ECCAP?" },
            { 0x11 } },
        { "feature status off", 7, {}, { { "AT^ECCAP?", { "^ECCAP: 0,0", "OK" } } }, VRIL_E_SUCCESS,
            { "AT^ECCAP?" }, { 0x00 } },
        { "feature status 2,0", 7, {}, { { "AT^ECCAP?", { "^ECCAP: 2,0", "OK" } } }, VRIL_E_SUCCESS,
            { "AT^ECCAP?" }, { 0x01 } },
        { "feature status capability 1", 7, {}, { { "AT^ECCAP?", { "^ECCAP: 1,0", "OK" } } },
            VRIL_E_GENERIC_FAILURE, { "AT^ECCAP?" }, {} },
        { "capability mode", 9, {}, { { "AT^ECCAP?", { "^ECCAP: 2,1", "OK" } } }, VRIL_E_SUCCESS, { "AT^ECCAP?" },
            { 1 } },
        { "capability 0", 9, {}, { { "AT^ECCAP?", { "^ECCAP: 0,1", "OK" } } }, VRIL_E_GENERIC_FAILURE,
            { "AT^ECCAP?" }, {} },
        { "event 10", 10, {}, {}, VRIL_E_REQUEST_NOT_SUPPORTED, {}, {} },
        { "event 255", 255, {}, {}, VRIL_E_REQUEST_NOT_SUPPORTED, {}, {} },
        { "event -1", -1, {}, {}, VRIL_E_REQUEST_NOT_SUPPORTED, {}, {} },
    });
}

// Keys and random values pass through: they reach the modem or the host, never a log line.
TEST(EncryptCall, KeysAndRandomValuesPassThroughUnlogged)
{
    ImsBench bench;
    bench.Start();
    const Bytes key = Pattern(48, 0xA1);
    const Bytes modemKey = Pattern(48, 0x3C);
    const Bytes random1 = Pattern(64, 0x51);
    const Bytes random3 = Pattern(64, 0x9E);
    Bytes setKey = { 2, 48 };
    setKey.insert(setKey.end(), key.begin(), key.end());
    Bytes shortKey = setKey;
    shortKey[1] = 47;
    Bytes keyRecord = { 1, 48 };
    keyRecord.insert(keyRecord.end(), modemKey.begin(), modemKey.end());
    Bytes randoms(512, 0);
    std::copy(random1.begin(), random1.end(), randoms.begin());
    std::copy(random3.begin(), random3.end(), randoms.begin() + 128);
    RunFrames(bench, {
        { "set key", 4, setKey, {}, VRIL_E_SUCCESS, { "AT^ECKMC=2,\"" + Hex(key) + "\"" }, {} },
        { "key length 47", 4, shortKey, {}, VRIL_E_GENERIC_FAILURE, {}, {} },
        { "key of 49 bytes", 4, Bytes(setKey.begin(), setKey.begin() + 49), {}, VRIL_E_GENERIC_FAILURE, {}, {} },
        { "get key", 5, {}, { { "AT^ECKMC?", { "^ECKMC: 1,\"" + Hex(modemKey) + "\"", "OK" } } }, VRIL_E_SUCCESS,
            { "AT^ECKMC?" }, keyRecord },
        { "get key of 95 characters", 5, {},
            { { "AT^ECKMC?", { "^ECKMC: 1,\"" + Hex(modemKey).substr(1) + "\"", "OK" } } }, VRIL_E_GENERIC_FAILURE,
            { "AT^ECKMC?" }, {} },
        { "random slots 1 and 3", 6, {},
            { { "AT^ECRANDOM?", { "^ECRANDOM: 3,\"" + Hex(random3) + "\"", "^ECRANDOM: 1,\"" + Hex(random1) + "\"",
                "OK" } } }, VRIL_E_SUCCESS, { "AT^ECRANDOM?" }, randoms },
        { "random slot 9", 6, {}, { { "AT^ECRANDOM?", { "^ECRANDOM: 9,\"" + Hex(random1) + "\"", "OK" } } },
            VRIL_E_GENERIC_FAILURE, { "AT^ECRANDOM?" }, {} },
        { "random of 127 characters", 6, {},
            { { "AT^ECRANDOM?", { "^ECRANDOM: 1,\"" + Hex(random1).substr(1) + "\"", "OK" } } },
            VRIL_E_GENERIC_FAILURE, { "AT^ECRANDOM?" }, {} },
        { "no random line", 6, {}, { { "AT^ECRANDOM?", { "OK" } } }, VRIL_E_GENERIC_FAILURE, { "AT^ECRANDOM?" },
            {} },
    });
    for (const Bytes *secret : { &key, &modemKey, &random1, &random3 }) {
        const std::string text = Hex(*secret).substr(0, 24);
        for (const testkit::LogLine &line : bench.host.Log().Lines()) {
            EXPECT_EQ(line.text.find(text), std::string::npos) << line.text;
        }
    }
}

namespace {

// The data of a raw report frame of the encrypted-call service, or nothing.
std::vector<Bytes> EncryptReports(const std::vector<Report> &reports)
{
    std::vector<Bytes> found;
    for (const Report &r : reports) {
        if (r.id != VRIL_UNSOL_OEM_HOOK_RAW || r.bytes.size() < 16) {
            continue;
        }
        EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.begin() + 8), "QOEMHOOK");
        EXPECT_EQ(Word(r.bytes, 8), OEM_HOOK_ENCRYPT_CALL_IND);
        EXPECT_EQ(static_cast<size_t>(Word(r.bytes, 12)), r.bytes.size() - 16);
        found.emplace_back(r.bytes.begin() + 16, r.bytes.end());
    }
    return found;
}

Bytes Record(int32_t event, int32_t code, const std::string &number)
{
    Bytes b;
    PutI32(b, event);
    b.push_back(static_cast<uint8_t>(5 + number.size()));
    PutI32(b, code);
    b.push_back(static_cast<uint8_t>(number.size()));
    b.insert(b.end(), number.begin(), number.end());
    return b;
}

} // namespace

TEST(EncryptCall, ModemLinesBecomeRawReports)
{
    ImsBench bench;
    bench.Start();
    struct Case {
        std::string line;
        std::vector<Bytes> records;
    };
    const std::vector<Case> cases = {
        { "^ECCALL: 9,\"123456789012\"", { Record(0, 9, "123456789012") } },
        { "^ECCALL: 0", { Record(0, 8, "") } },
        { "^ECCALL: 8", { Record(0, 0, "") } },
        { "^ECCALL: 3", { Record(0, 3, "") } },
        { "^ECCTRL: 3", { Record(1, 13, "") } },
        { "^ECCTRL: 0", { Record(1, 10, "") } },
        // The host's word wraps as the modem's does.
        { "^ECCTRL: 2147483647", { Record(1, INT32_MIN + 9, "") } },
        { "^ECCALL: 9", {} },
        { "^ECCALL: 9,\"" + std::string(33, '1') + "\"", {} },
        { "^ECCALL: x", {} },
        { "^ECCTRL:", {} },
    };
    for (const Case &c : cases) {
        std::vector<Report> reports = bench.Line(c.line);
        EXPECT_EQ(EncryptReports(reports), c.records) << c.line;
        EXPECT_EQ(reports.size(), c.records.size()) << c.line;
    }
    // The byte layout of the longest record, as the host reads it.
    std::vector<Bytes> longest = EncryptReports(bench.Line("^ECCALL: 9,\"123456789012\""));
    ASSERT_EQ(longest.size(), 1u);
    ASSERT_EQ(longest[0].size(), 22u);
    EXPECT_EQ(longest[0][4], 17);
    EXPECT_EQ(longest[0][5], 9);
    EXPECT_EQ(longest[0][9], 12);
}

TEST(EmergencyCallbackMode, ExitRequestAndModemLines)
{
    ImsBench bench;
    bench.Start();
    size_t from = bench.modem.CommandCount();
    EXPECT_EQ(bench.Send(VRIL_REQUEST_EXIT_EMERGENCY_CALLBACK_MODE, nullptr, 0).error, VRIL_E_SUCCESS);
    bench.modem.AnswerOnce("AT^QCCB", { "ERROR" });
    EXPECT_EQ(bench.Send(VRIL_REQUEST_EXIT_EMERGENCY_CALLBACK_MODE, nullptr, 0).error, VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(bench.CommandsOf({ "AT^QCCB" }, from), (std::vector<std::string> { "AT^QCCB", "AT^QCCB" }));

    struct Case {
        const char *line;
        std::vector<int32_t> ids;
    };
    const std::vector<Case> cases = {
        { "^EMCCBM: 1", { VRIL_UNSOL_ENTER_EMERGENCY_CALLBACK_MODE } },
        { "^EMCCBM: 0", { VRIL_UNSOL_EXIT_EMERGENCY_CALLBACK_MODE } },
        { "^EMCCBM: 2", {} },
        { "^EMCCBM", {} },
    };
    for (const Case &c : cases) {
        std::vector<Report> reports = bench.Line(c.line);
        EXPECT_EQ(ImsBench::Ids(reports), c.ids) << c.line;
        for (const Report &r : reports) {
            EXPECT_FALSE(r.hasData) << c.line;
        }
    }
    // Without a held configuration nothing is sent.
    ASSERT_TRUE(bench.Flush(0));
    EXPECT_TRUE(bench.CommandsOf({ "AT^SYSCFGEX" }, from).empty());
}

TEST(EmergencyCallbackMode, LeavingReleasesTheHeldConfiguration)
{
    ImsBench bench;
    bench.Start();
    const char *const held = "AT^SYSCFGEX=\"0201\",40000000,1,2,40000000,0,0";
    testkit::OnModemThread(0, [held] { RecordSyscfgexCommand(held); });
    size_t from = bench.modem.CommandCount();
    std::vector<Report> entered = bench.Line("^EMCCBM: 1");
    EXPECT_EQ(ImsBench::Ids(entered), (std::vector<int32_t> { VRIL_UNSOL_ENTER_EMERGENCY_CALLBACK_MODE }));
    ASSERT_TRUE(bench.Flush(0));
    EXPECT_TRUE(bench.CommandsOf({ "AT^SYSCFGEX" }, from).empty());

    std::vector<Report> left = bench.Line("^EMCCBM: 0");
    EXPECT_EQ(ImsBench::Ids(left), (std::vector<int32_t> { VRIL_UNSOL_EXIT_EMERGENCY_CALLBACK_MODE }));
    auto sent = bench.modem.WaitCommand(held, 0, -1, from);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->channel, 0);
    ASSERT_TRUE(bench.Flush(0));
    testkit::OnModemThread(0, [] { EXPECT_EQ(GetLastSyscfgexDuringCall(), nullptr); });
}
