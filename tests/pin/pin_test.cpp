// PIN, PUK, PIN2 and PUK2 entry, PIN and PIN2 change, the depersonalisation
// code and the facility locks end to end: the AT lines in order with the
// counter refresh after each, the completion code and the retry count; the
// two retry mapping tables row by row; the counters and SIM-lock text in
// both parameter sets; the refusal of host codes that do not fit their
// field; and the card power cycle after a PIN failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "ext_services.h"
#include "pin_internal.h"
#include "radio_bench.h"
#include "ril_platform.h"
#include "silent_pin_internal.h"
#include "sim_services.h"
#include "testkit_gtest.h"
#include "vril_request_ids.h"
#include "vril_unsol_ids.h"

using namespace radio_test;

namespace {

// The counters every refresh reads unless a case says otherwise: PUK1 9,
// PIN1 2, PUK2 8, PIN2 1, so that each answer tells which one it took.
const std::vector<std::string> kCounters = { "^CPIN: SIM PIN,3,9,2,8,1", "OK" };
const std::vector<std::string> kRefresh = { "AT^SIMLOCKDATAREAD?", "AT^CPIN?" };

std::vector<std::string> Lines(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto &part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// A command and its refresh.
std::vector<std::string> Refreshed(const std::string &command)
{
    return Lines({ { command }, kRefresh });
}

// After a PIN the user entered successfully, the modem is asked for the
// silent-PIN texts of the PIN now in force.
std::vector<std::string> SilentInfo(const std::vector<std::string> &lines, const std::string &pin)
{
    return Lines({ lines, { "AT^SILENTPININFO=" + pin } });
}

struct Answer {
    std::string command; // prefix
    std::vector<std::string> reply;
};

class PinBench : public RadioBench {
public:
    PinBench() : RadioBench(ModemOptions {}) {}

    // Starts with a ready card, as PIN and lock requests find it.
    void StartReady(const std::vector<std::pair<std::string, std::string>> &params = {})
    {
        Start(params);
        modem.Answer("AT+CPIN?", { "+CPIN: READY", "OK" });
        auto status = host.WaitCompletion(host.Request(VRIL_REQUEST_GET_SIM_STATUS, nullptr, 0, 0));
        ASSERT_TRUE(status);
        ASSERT_EQ(status->error, VRIL_E_SUCCESS);
    }

    std::optional<testkit::Completion> Request(int32_t id, const std::vector<const char *> &strings,
        size_t length = SIZE_MAX)
    {
        size_t len = length == SIZE_MAX ? strings.size() * sizeof(char *) : length;
        const void *data = strings.empty() ? nullptr : strings.data();
        return host.WaitCompletion(host.Request(id, data, len, 0));
    }

    // Adds the case's answers (each once, in order), then the counters.
    std::vector<int> Script(const std::vector<Answer> &answers)
    {
        std::vector<int> rules;
        for (const Answer &a : answers) {
            rules.push_back(modem.AnswerOnce(a.command, a.reply));
        }
        rules.push_back(modem.Answer("AT^CPIN?", kCounters));
        return rules;
    }

    void Unscript(const std::vector<int> &rules)
    {
        for (int rule : rules) {
            modem.RemoveRule(rule);
        }
    }

    std::vector<testkit::Report> ReportsFrom(size_t from, int32_t id) const
    {
        std::vector<testkit::Report> all = host.Reports();
        std::vector<testkit::Report> out;
        for (size_t i = from; i < all.size(); i++) {
            if (all[i].id == id) {
                out.push_back(all[i]);
            }
        }
        return out;
    }
};

// The PIN operation a booster frame carries (message 3), or -1.
int32_t PinOperation(const testkit::Report &report)
{
    constexpr size_t kFrameHeader = 16;
    constexpr size_t kMessage = 20;
    if (report.bytes.size() != kFrameHeader + kMessage || memcmp(report.bytes.data(), "ZVOEMRAW", 8) != 0 ||
        report.bytes[kFrameHeader] != 3) {
        return -1;
    }
    int32_t oper = 0;
    memcpy(&oper, report.bytes.data() + report.bytes.size() - sizeof(oper), sizeof(oper));
    return oper;
}

constexpr int32_t NO_OPER = -1;

struct PinCase {
    const char *name;
    int32_t request;
    std::vector<const char *> strings;
    size_t length; // SIZE_MAX: the strings
    std::vector<Answer> script;
    std::vector<std::string> commands;
    int32_t error;
    std::optional<int32_t> data; // the int32 answered; nullopt: no data
    int32_t pinOper;             // the booster's PIN operation; NO_OPER: none
};

const char *const kPin = "1234";
const char *const kPuk = "12345678";
const char *const kNewPin = "4321";

const PinCase kPinCases[] = {
    { "PIN accepted", VRIL_REQUEST_ENTER_SIM_PIN, { kPin, nullptr }, SIZE_MAX, {},
        SilentInfo(Refreshed("AT+CPIN=\"1234\""), kPin), 0, std::nullopt, 2 },
    { "wrong PIN answers the PIN1 counter of the refresh", VRIL_REQUEST_ENTER_SIM_PIN, { kPin, nullptr }, SIZE_MAX,
        { { "AT+CPIN=", { "+CME ERROR: 16" } } }, Refreshed("AT+CPIN=\"1234\""), 3, 2, NO_OPER },
    { "PIN with incorrect parameters", VRIL_REQUEST_ENTER_SIM_PIN, { kPin, nullptr }, SIZE_MAX,
        { { "AT+CPIN=", { "+CME ERROR: 50" } } }, Refreshed("AT+CPIN=\"1234\""), 3, 2, NO_OPER },
    { "PIN failure on a card of no listed issuer", VRIL_REQUEST_ENTER_SIM_PIN, { kPin, nullptr }, SIZE_MAX,
        { { "AT+CPIN=", { "+CME ERROR: 13" } } }, Refreshed("AT+CPIN=\"1234\""), 3, 2, NO_OPER },
    { "PIN with an unknown error", VRIL_REQUEST_ENTER_SIM_PIN, { kPin, nullptr }, SIZE_MAX,
        { { "AT+CPIN=", { "+CME ERROR: 100" } } }, Refreshed("AT+CPIN=\"1234\""), 2, std::nullopt, NO_OPER },
    { "PIN unanswered", VRIL_REQUEST_ENTER_SIM_PIN, { kPin, nullptr }, SIZE_MAX,
        { { "AT+CPIN=", { "ERROR" } } }, Refreshed("AT+CPIN=\"1234\""), 2, std::nullopt, NO_OPER },
    { "not allowed: the lock goes off and on with the same PIN", VRIL_REQUEST_ENTER_SIM_PIN, { kPin, nullptr },
        SIZE_MAX, { { "AT+CPIN=", { "+CME ERROR: 3" } } },
        Lines({ Refreshed("AT+CPIN=\"1234\""), Refreshed("AT+CLCK=\"SC\",0,\"1234\",7"),
            Refreshed("AT+CLCK=\"SC\",1,\"1234\",7") }),
        0, std::nullopt, NO_OPER },
    { "not allowed, the lock refused off", VRIL_REQUEST_ENTER_SIM_PIN, { kPin, nullptr }, SIZE_MAX,
        { { "AT+CPIN=", { "+CME ERROR: 3" } }, { "AT+CLCK=\"SC\",0", { "+CME ERROR: 16" } } },
        Lines({ Refreshed("AT+CPIN=\"1234\""), Refreshed("AT+CLCK=\"SC\",0,\"1234\",7") }), 3, 2, NO_OPER },
    { "not allowed, the lock refused on once", VRIL_REQUEST_ENTER_SIM_PIN, { kPin, nullptr }, SIZE_MAX,
        { { "AT+CPIN=", { "+CME ERROR: 3" } }, { "AT+CLCK=\"SC\",1", { "ERROR" } } },
        Lines({ Refreshed("AT+CPIN=\"1234\""), Refreshed("AT+CLCK=\"SC\",0,\"1234\",7"),
            Refreshed("AT+CLCK=\"SC\",1,\"1234\",7"), Refreshed("AT+CLCK=\"SC\",1,\"1234\",7") }),
        0, std::nullopt, NO_OPER },
    { "not allowed, the lock refused on twice", VRIL_REQUEST_ENTER_SIM_PIN, { kPin, nullptr }, SIZE_MAX,
        { { "AT+CPIN=", { "+CME ERROR: 3" } }, { "AT+CLCK=\"SC\",1", { "+CME ERROR: 16" } },
            { "AT+CLCK=\"SC\",1", { "+CME ERROR: 12" } } },
        Lines({ Refreshed("AT+CPIN=\"1234\""), Refreshed("AT+CLCK=\"SC\",0,\"1234\",7"),
            Refreshed("AT+CLCK=\"SC\",1,\"1234\",7"), Refreshed("AT+CLCK=\"SC\",1,\"1234\",7") }),
        3, 9, NO_OPER },
    { "a 20-byte payload", VRIL_REQUEST_ENTER_SIM_PIN, { kPin, nullptr, nullptr }, 20, {}, {}, 2, std::nullopt,
        NO_OPER },
    { "no PIN", VRIL_REQUEST_ENTER_SIM_PIN, { nullptr, nullptr }, SIZE_MAX, {}, {}, 2, std::nullopt, NO_OPER },
    { "PUK accepted", VRIL_REQUEST_ENTER_SIM_PUK, { kPuk, kNewPin, nullptr }, SIZE_MAX, {},
        SilentInfo(Refreshed("AT+CPIN=\"12345678\",\"4321\""), kNewPin), 0, std::nullopt, NO_OPER },
    { "wrong PUK answers the PUK1 counter", VRIL_REQUEST_ENTER_SIM_PUK, { kPuk, kNewPin, nullptr }, SIZE_MAX,
        { { "AT+CPIN=", { "+CME ERROR: 16" } } }, Refreshed("AT+CPIN=\"12345678\",\"4321\""), 3, 9, NO_OPER },
    { "PUK not allowed", VRIL_REQUEST_ENTER_SIM_PUK, { kPuk, kNewPin, nullptr }, SIZE_MAX,
        { { "AT+CPIN=", { "+CME ERROR: 3" } } }, Refreshed("AT+CPIN=\"12345678\",\"4321\""), 2, std::nullopt,
        NO_OPER },
    { "PUK without a new PIN", VRIL_REQUEST_ENTER_SIM_PUK, { kPuk, nullptr, nullptr }, SIZE_MAX, {}, {}, 2,
        std::nullopt, NO_OPER },
    { "PIN2 accepted", VRIL_REQUEST_ENTER_SIM_PIN2, { kPin, nullptr }, SIZE_MAX, {}, Refreshed("AT^CPIN2=\"1234\""),
        0, -1, NO_OPER },
    { "PIN2 required", VRIL_REQUEST_ENTER_SIM_PIN2, { kPin, nullptr }, SIZE_MAX,
        { { "AT^CPIN2=", { "+CME ERROR: 17" } } }, Refreshed("AT^CPIN2=\"1234\""), 3, 1, NO_OPER },
    { "wrong PIN2", VRIL_REQUEST_ENTER_SIM_PIN2, { kPin, nullptr }, SIZE_MAX,
        { { "AT^CPIN2=", { "+CME ERROR: 16" } } }, Refreshed("AT^CPIN2=\"1234\""), 3, 1, NO_OPER },
    { "PIN2 with an unknown error", VRIL_REQUEST_ENTER_SIM_PIN2, { kPin, nullptr }, SIZE_MAX,
        { { "AT^CPIN2=", { "+CME ERROR: 100" } } }, Refreshed("AT^CPIN2=\"1234\""), 2, std::nullopt, NO_OPER },
    { "PUK2 required answers the PUK2 counter", VRIL_REQUEST_ENTER_SIM_PUK2, { kPuk, kNewPin, nullptr }, SIZE_MAX,
        { { "AT^CPIN2=", { "+CME ERROR: 18" } } }, Refreshed("AT^CPIN2=\"12345678\",\"4321\""), 3, 8, NO_OPER },
    { "PUK2 with a 16-byte payload is a PIN2", VRIL_REQUEST_ENTER_SIM_PUK2, { kPin, nullptr }, SIZE_MAX, {},
        Refreshed("AT^CPIN2=\"1234\""), 0, -1, NO_OPER },
    { "PIN changed", VRIL_REQUEST_CHANGE_SIM_PIN, { kPin, kNewPin, nullptr }, SIZE_MAX, {},
        SilentInfo(Refreshed("AT+CPWD=\"SC\",\"1234\",\"4321\""), kNewPin), 0, -1, 3 },
    { "PIN change with a wrong PIN", VRIL_REQUEST_CHANGE_SIM_PIN, { kPin, kNewPin, nullptr }, SIZE_MAX,
        { { "AT+CPWD=", { "+CME ERROR: 16" } } }, Refreshed("AT+CPWD=\"SC\",\"1234\",\"4321\""), 3, 2, NO_OPER },
    { "PIN change of a blocked PIN", VRIL_REQUEST_CHANGE_SIM_PIN, { kPin, kNewPin, nullptr }, SIZE_MAX,
        { { "AT+CPWD=", { "+CME ERROR: 12" } } }, Refreshed("AT+CPWD=\"SC\",\"1234\",\"4321\""), 3, 9, NO_OPER },
    { "PIN change refused by the network", VRIL_REQUEST_CHANGE_SIM_PIN, { kPin, kNewPin, nullptr }, SIZE_MAX,
        { { "AT+CPWD=", { "+CME ERROR: 304" } } }, Refreshed("AT+CPWD=\"SC\",\"1234\",\"4321\""), 14, -1, NO_OPER },
    { "PIN change without a card", VRIL_REQUEST_CHANGE_SIM_PIN, { kPin, kNewPin, nullptr }, SIZE_MAX,
        { { "AT+CPWD=", { "+CME ERROR: 10" } } }, Refreshed("AT+CPWD=\"SC\",\"1234\",\"4321\""), 2, -1, NO_OPER },
    { "PIN change with 16 bytes", VRIL_REQUEST_CHANGE_SIM_PIN, { kPin, kNewPin }, SIZE_MAX, {}, {}, 2, -1,
        NO_OPER },
    { "PIN2 change with a wrong PIN2", VRIL_REQUEST_CHANGE_SIM_PIN2, { kPin, kNewPin, nullptr }, SIZE_MAX,
        { { "AT+CPWD=", { "+CME ERROR: 16" } } }, Refreshed("AT+CPWD=\"P2\",\"1234\",\"4321\""), 3, 1, NO_OPER },
    { "PIN2 changed", VRIL_REQUEST_CHANGE_SIM_PIN2, { kPin, kNewPin, nullptr }, SIZE_MAX, {},
        Refreshed("AT+CPWD=\"P2\",\"1234\",\"4321\""), 0, -1, NO_OPER },
    { "depersonalisation code accepted", VRIL_REQUEST_ENTER_NETWORK_DEPERSONALIZATION, { kPuk }, SIZE_MAX, {},
        Refreshed("AT+CPIN=\"12345678\""), 0, std::nullopt, NO_OPER },
    { "depersonalisation code refused", VRIL_REQUEST_ENTER_NETWORK_DEPERSONALIZATION, { kPuk }, SIZE_MAX,
        { { "AT+CPIN=", { "+CME ERROR: 16" } } }, Refreshed("AT+CPIN=\"12345678\""), 2, std::nullopt, NO_OPER },
    { "no depersonalisation code", VRIL_REQUEST_ENTER_NETWORK_DEPERSONALIZATION, { nullptr }, SIZE_MAX, {},
        Refreshed("AT+CPIN=\"\""), 0, std::nullopt, NO_OPER },
    { "a short depersonalisation payload", VRIL_REQUEST_ENTER_NETWORK_DEPERSONALIZATION, { kPuk }, 4, {}, {}, 2,
        std::nullopt, NO_OPER },
    { "lock query for all classes", VRIL_REQUEST_QUERY_FACILITY_LOCK, { "SC", nullptr, "0" }, SIZE_MAX,
        { { "AT+CLCK=", { "+CLCK: 1", "OK" } } }, { "AT+CLCK=\"SC\",2,\"\"" }, 0, 1, NO_OPER },
    { "lock query for data", VRIL_REQUEST_QUERY_FACILITY_LOCK, { "SC", "", "2" }, SIZE_MAX,
        { { "AT+CLCK=", { "+CLCK: 1,16", "+CLCK: 0,32", "OK" } } }, { "AT+CLCK=\"SC\",2,\"\",2" }, 0, 16, NO_OPER },
    { "lock query of three classes", VRIL_REQUEST_QUERY_FACILITY_LOCK, { "AO", "1234", "7" }, SIZE_MAX,
        { { "AT+CLCK=", { "+CLCK: 1,1", "+CLCK: 1,4", "+CLCK: 0,2", "+CLCK: 1,8", "OK" } } },
        { "AT+CLCK=\"AO\",2,\"1234\",7" }, 0, 5, NO_OPER },
    { "FDN query, its service unknown", VRIL_REQUEST_QUERY_FACILITY_LOCK, { "FD", "", "7" }, SIZE_MAX,
        { { "AT+CLCK=", { "+CLCK: 0,7", "OK" } } }, { "AT+CLCK=\"FD\",2,\"\",7" }, 0, 0, NO_OPER },
    { "lock query refused by the network", VRIL_REQUEST_QUERY_FACILITY_LOCK, { "AO", "", "1" }, SIZE_MAX,
        { { "AT+CLCK=", { "+CME ERROR: 304" } } }, { "AT+CLCK=\"AO\",2,\"\",1" }, 14, std::nullopt, NO_OPER },
    { "lock query refused with 171", VRIL_REQUEST_QUERY_FACILITY_LOCK, { "AO", "", "1" }, SIZE_MAX,
        { { "AT+CLCK=", { "+CME ERROR: 171" } } }, { "AT+CLCK=\"AO\",2,\"\",1" }, 406, std::nullopt, NO_OPER },
    { "lock query answered with garbage", VRIL_REQUEST_QUERY_FACILITY_LOCK, { "SC", "", "0" }, SIZE_MAX,
        { { "AT+CLCK=", { "+CLCK: x", "OK" } } }, { "AT+CLCK=\"SC\",2,\"\"" }, 2, std::nullopt, NO_OPER },
    { "lock query without a class", VRIL_REQUEST_QUERY_FACILITY_LOCK, { "SC", "", nullptr }, SIZE_MAX, {}, {}, 2,
        std::nullopt, NO_OPER },
    { "PIN lock on", VRIL_REQUEST_SET_FACILITY_LOCK, { "SC", "1", kPin, "7" }, SIZE_MAX, {},
        SilentInfo(Refreshed("AT+CLCK=\"SC\",1,\"1234\",7"), kPin), 0, -1, 1 },
    { "PIN lock off, no class", VRIL_REQUEST_SET_FACILITY_LOCK, { "SC", "0", kPin, "0" }, SIZE_MAX, {},
        Refreshed("AT+CLCK=\"SC\",0,\"1234\""), 0, -1, 0 },
    { "FDN lock with a wrong PIN2", VRIL_REQUEST_SET_FACILITY_LOCK, { "FD", "1", kPin, "7" }, SIZE_MAX,
        { { "AT+CLCK=", { "+CME ERROR: 16" } } }, Refreshed("AT+CLCK=\"FD\",1,\"1234\",7"), 3, 1, NO_OPER },
    { "PIN lock with a wrong PIN", VRIL_REQUEST_SET_FACILITY_LOCK, { "SC", "1", kPin, "7" }, SIZE_MAX,
        { { "AT+CLCK=", { "+CME ERROR: 16" } } }, Refreshed("AT+CLCK=\"SC\",1,\"1234\",7"), 3, 2, NO_OPER },
    { "barring with a wrong password", VRIL_REQUEST_SET_FACILITY_LOCK, { "AO", "1", kPin, "1" }, SIZE_MAX,
        { { "AT+CLCK=", { "+CME ERROR: 16" } } }, Refreshed("AT+CLCK=\"AO\",1,\"1234\",1"), 3, -1, NO_OPER },
    { "barring refused with 171", VRIL_REQUEST_SET_FACILITY_LOCK, { "AO", "1", nullptr, "1" }, SIZE_MAX,
        { { "AT+CLCK=", { "+CME ERROR: 171" } } }, Refreshed("AT+CLCK=\"AO\",1,\"\",1"), 406, -1, NO_OPER },
    { "lock with a card failure", VRIL_REQUEST_SET_FACILITY_LOCK, { "SC", "1", kPin, "7" }, SIZE_MAX,
        { { "AT+CLCK=", { "+CME ERROR: 13" } } }, Refreshed("AT+CLCK=\"SC\",1,\"1234\",7"), 2, -1, NO_OPER },
    { "lock with 24 bytes", VRIL_REQUEST_SET_FACILITY_LOCK, { "SC", "1", kPin }, SIZE_MAX, {}, {}, 2, -1,
        NO_OPER },
    { "lock without a mode", VRIL_REQUEST_SET_FACILITY_LOCK, { "SC", nullptr, kPin, "7" }, SIZE_MAX, {}, {}, 2, -1,
        NO_OPER },
};

} // namespace

TEST(PinRequests, AtLinesAnswersAndRetryCounts)
{
    PinBench bench;
    bench.StartReady();
    for (const PinCase &c : kPinCases) {
        SCOPED_TRACE(c.name);
        std::vector<int> rules = bench.Script(c.script);
        size_t commands = bench.modem.CommandCount();
        size_t reports = bench.host.Reports().size();
        auto done = bench.Request(c.request, c.strings, c.length);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, c.error);
        if (c.data.has_value()) {
            EXPECT_EQ(done->Ints(), std::vector<int32_t> { *c.data });
        } else {
            EXPECT_FALSE(done->hasData);
        }
        EXPECT_EQ(bench.CommandTexts(0, 0, commands), c.commands);
        std::vector<int32_t> operations;
        for (const auto &report : bench.ReportsFrom(reports, VRIL_UNSOL_OEM_HOOK_RAW)) {
            if (PinOperation(report) != -1) {
                operations.push_back(PinOperation(report));
            }
        }
        EXPECT_EQ(operations, c.pinOper == NO_OPER ? std::vector<int32_t> {} : std::vector<int32_t> { c.pinOper });
        // The depersonalisation code is followed by a SIM status report, sent after the answer.
        if (c.request == VRIL_REQUEST_ENTER_NETWORK_DEPERSONALIZATION) {
            uint64_t answered = done->seq;
            EXPECT_TRUE(bench.host.WaitReport(VRIL_UNSOL_RESPONSE_SIM_STATUS_CHANGED, 0,
                [answered](const testkit::Report &r) { return r.seq > answered; }));
        }
        EXPECT_EQ(bench.ReportsFrom(reports, VRIL_UNSOL_RESPONSE_SIM_STATUS_CHANGED).size(),
            c.request == VRIL_REQUEST_ENTER_NETWORK_DEPERSONALIZATION ? 1u : 0u);
        bench.Unscript(rules);
    }
    // A PIN lock left off is said at error level.
    EXPECT_TRUE(bench.host.Log().WaitLogWhere([](const testkit::LogLine &line) {
        return line.level == ADP_LOG_ERROR && line.text.find("the card's PIN lock is off") != std::string::npos;
    }));
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

// Without a card the lock requests and the depersonalisation code are
// answered 44 at once.
TEST(PinRequests, AbsentCardIsAnsweredInvalidArguments)
{
    PinBench bench;
    bench.Start();
    const std::pair<int32_t, std::vector<const char *>> requests[] = {
        { VRIL_REQUEST_ENTER_NETWORK_DEPERSONALIZATION, { kPuk } },
        { VRIL_REQUEST_QUERY_FACILITY_LOCK, { "SC", "", "0" } },
        { VRIL_REQUEST_SET_FACILITY_LOCK, { "SC", "1", kPin, "7" } },
    };
    for (const auto &[id, strings] : requests) {
        size_t commands = bench.modem.CommandCount();
        auto done = bench.Request(id, strings);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, VRIL_E_INVALID_ARGUMENTS) << id;
        EXPECT_EQ(bench.modem.CommandCount(), commands) << id;
    }
}

// The mapping tables row by row, with the counters PIN1 2, PIN2 1, PUK1 9,
// PUK2 8; a retry of 99 and an error of 2 going in show what a row leaves.
struct MatchCase {
    int32_t cme;
    const char *facility;
    int32_t retry;
    int32_t error;
};
const MatchCase kChgPwdRows[] = {
    { 12, "SC", 9, 3 }, { 16, "SC", 2, 3 }, { 16, "P2", 1, 3 }, { 16, "AO", 99, 3 }, { 17, "SC", 1, 4 },
    { 18, "SC", 8, 5 }, { 50, "SC", -1, 3 }, { 303, "SC", -1, 14 }, { 304, "SC", -1, 14 }, { 305, "SC", -1, 14 },
    { 11, "SC", -1, 2 }, { 13, "SC", -1, 2 }, { 171, "SC", -1, 2 }, { 302, "SC", -1, 2 }, { -1, "SC", -1, 2 },
};
const MatchCase kSetFacilityLockRows[] = {
    { 11, "SC", 2, 3 }, { 12, "SC", 9, 3 }, { 16, "SC", 2, 3 }, { 16, "FD", 1, 3 }, { 16, "P2", 99, 3 },
    { 17, "SC", 1, 4 }, { 18, "SC", 8, 5 }, { 171, "SC", 99, 406 }, { 303, "SC", 99, 14 }, { 305, "AO", 99, 14 },
    { 13, "SC", -1, 2 }, { 14, "SC", -1, 2 }, { 15, "SC", -1, 2 }, { 50, "SC", -1, 2 }, { -1, "SC", -1, 2 },
};

TEST(PinRequests, RetryMappingTablesRowByRow)
{
    PinBench bench;
    bench.Start();
    OnModemThread(0, [] {
        int32_t *row = GetPinPukRetriesIntAddr();
        row[PIN_RETRY_PIN1] = 2;
        row[PIN_RETRY_PIN2] = 1;
        row[PIN_RETRY_PUK1] = 9;
        row[PIN_RETRY_PUK2] = 8;
    });
    using Match = void (*)(int32_t, const char *, int32_t *, int32_t *);
    const std::pair<Match, std::vector<MatchCase>> tables[] = {
        { MatchNumRetriesForChgPwd, { std::begin(kChgPwdRows), std::end(kChgPwdRows) } },
        { MatchNumRetriesForSetFacilityLock, { std::begin(kSetFacilityLockRows), std::end(kSetFacilityLockRows) } },
    };
    for (const auto &[match, rows] : tables) {
        for (const MatchCase &c : rows) {
            int32_t retry = 99;
            int32_t error = 2;
            OnModemThread(0, [&] { match(c.cme, c.facility, &retry, &error); });
            EXPECT_EQ(retry, c.retry) << c.cme << " " << c.facility;
            EXPECT_EQ(error, c.error) << c.cme << " " << c.facility;
        }
    }
}

// The refresh writes the SIM-lock text and the four counters, in memory and
// in both key sets; a failed part writes nothing of its own. The rows run in
// this order.
struct RefreshCase {
    const char *name;
    std::vector<std::string> simLock;
    std::vector<std::string> counters;
    std::string simLockText;         // the slot's SIM-lock key afterwards
    std::vector<std::string> values; // PIN1, PIN2, PUK1, PUK2 in both key sets afterwards
    std::vector<int32_t> row;        // PIN1, PIN2, PUK1, PUK2 in memory
};

TEST(RetryCounters, WrittenToMemoryAndBothKeySets)
{
    const RefreshCase cases[] = {
        { "a locked card with SIM-lock entries",
            { "^SIMLOCKDATAREAD: \"NET\",0", "^SIMLOCKDATAREAD: \"NETSUB\",1,\"PIN\",0,0", "OK" },
            { "^CPIN: SIM PIN,3,10,3,10,3", "OK" }, "-1,-2", { "3", "3", "10", "10" }, { 3, 3, 10, 10 } },
        { "a PIN left, a PUK type",
            { "^SIMLOCKDATAREAD: \"SP\",1,\"PIN\",3,5", "^SIMLOCKDATAREAD: \"CP\",1,\"PUK\",3,5", "OK" },
            { "^CPIN: SIM PUK,3,7,0,10,2", "OK" }, "5,-1", { "0", "2", "7", "10" }, { 0, 2, 7, 10 } },
        { "counters unknown are written unsigned", { "OK" }, { "^CPIN: READY,,-1,-1,-1,-1", "OK" }, "5,-1",
            { "4294967295", "4294967295", "4294967295", "4294967295" }, { -1, -1, -1, -1 } },
        { "failed reads keep what is written", { "ERROR" }, { "^CPIN: READY,,5,4,3,x", "OK" }, "5,-1",
            { "4294967295", "4294967295", "4294967295", "4294967295" }, { 4, -1, 5, 3 } },
    };
    const char *const shared[] = { "ril.gsm.sim.num.pin", "ril.gsm.sim.num.pin2", "ril.gsm.sim.num.puk",
        "ril.gsm.sim.num.puk2" };
    const char *const slot[] = { "ril.gsm.slot1.num.pin1", "ril.gsm.slot1.num.pin2", "ril.gsm.slot1.num.puk1",
        "ril.gsm.slot1.num.puk2" };
    PinBench bench;
    bench.Start();
    for (const RefreshCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> rules { bench.modem.Answer("AT^SIMLOCKDATAREAD?", c.simLock),
            bench.modem.Answer("AT^CPIN?", c.counters) };
        ASSERT_TRUE(testkit::OnCommandThread(0, 0, [] { RefreshNumRetries(); }));
        EXPECT_EQ(Param("ril.gsm.sim.num.simlock"), c.simLockText);
        for (size_t i = 0; i < 4; i++) {
            EXPECT_EQ(Param(shared[i]), c.values[i]) << shared[i];
            EXPECT_EQ(Param(slot[i]), c.values[i]) << slot[i];
        }
        std::vector<int32_t> row;
        OnModemThread(0, [&] {
            const int32_t *counters = GetPinPukRetriesIntAddr();
            row.assign(counters, counters + PIN_RETRY_COUNT);
        });
        EXPECT_EQ(row, c.row);
        bench.Unscript(rules);
    }
}

TEST(RetryCounters, ModemOnSlotOneWritesTheSecondSlotsKeys)
{
    PinBench bench;
    bench.Start({ { "persist.ril.sim_slot_cfg", "1" } });
    bench.modem.Answer("AT^SIMLOCKDATAREAD?", { "^SIMLOCKDATAREAD: \"NET\",1,\"PIN\",1,4", "OK" });
    bench.modem.Answer("AT^CPIN?", { "^CPIN: SIM PIN,3,10,3,10,2", "OK" });
    auto done = bench.Request(VRIL_REQUEST_ENTER_SIM_PIN, { kPin, nullptr });
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Param("ril.gsm.sim1.num.simlock"), "4");
    EXPECT_EQ(Param("ril.gsm.sim.num.simlock"), "");
    EXPECT_EQ(Param("ril.gsm.slot2.num.pin1"), "3");
    EXPECT_EQ(Param("ril.gsm.slot2.num.pin2"), "2");
    EXPECT_EQ(Param("ril.gsm.slot2.num.puk1"), "10");
    EXPECT_EQ(Param("ril.gsm.slot2.num.puk2"), "10");
    EXPECT_EQ(Param("ril.gsm.slot1.num.pin1"), "");
    EXPECT_EQ(Param("ril.gsm.sim.num.pin2"), "2");
}

// Host codes go into the command only when they fit their field: any other
// value is answered 44 (with the retry -1 where the request answers a
// count) and nothing reaches the modem.
struct FieldCase {
    const char *name;
    int32_t request;
    std::vector<const char *> good;
    size_t field;
    const std::vector<const char *> *bad;
    bool retry;
};

const std::vector<const char *> kBadPins = { "73\"91", "7391\r", "7391\n", "73;91", "73a9", "739", "739146825" };
const std::vector<const char *> kBadPuks = { "7391\"682", "7391468\r", "7391468\n", "7391;682", "7391a682",
    "7391468", "739146825" };
const std::vector<const char *> kBadPasswords = { "73\"91", "7391\r", "7391\n", "73;91", "73a9",
    "73914682573914682" };
const std::vector<const char *> kBadFacilities = { "S\"", "S\r", "S\n", "S;", "Sc", "S", "SCX" };
const std::vector<const char *> kBadModes = { "1\"", "1\r", "1\n", "1;", "a", "", "10", "2" };
const std::vector<const char *> kBadClasses = { "7\"", "7\r", "7\n", "7;", "7a", "", "1234", "256", "-1" };

const char *const kSecretPin = "739146";
const char *const kSecretPuk = "73914682";
const char *const kSecretNewPin = "582604";

const FieldCase kFieldCases[] = {
    { "PIN", VRIL_REQUEST_ENTER_SIM_PIN, { kSecretPin, nullptr }, 0, &kBadPins, true },
    { "PUK", VRIL_REQUEST_ENTER_SIM_PUK, { kSecretPuk, kSecretNewPin, nullptr }, 0, &kBadPuks, true },
    { "new PIN", VRIL_REQUEST_ENTER_SIM_PUK, { kSecretPuk, kSecretNewPin, nullptr }, 1, &kBadPins, true },
    { "PIN2", VRIL_REQUEST_ENTER_SIM_PIN2, { kSecretPin, nullptr }, 0, &kBadPins, true },
    { "PUK2", VRIL_REQUEST_ENTER_SIM_PUK2, { kSecretPuk, kSecretNewPin, nullptr }, 0, &kBadPuks, true },
    { "new PIN2", VRIL_REQUEST_ENTER_SIM_PUK2, { kSecretPuk, kSecretNewPin, nullptr }, 1, &kBadPins, true },
    { "old PIN", VRIL_REQUEST_CHANGE_SIM_PIN, { kSecretPin, kSecretNewPin, nullptr }, 0, &kBadPins, true },
    { "changed PIN", VRIL_REQUEST_CHANGE_SIM_PIN, { kSecretPin, kSecretNewPin, nullptr }, 1, &kBadPins, true },
    { "old PIN2", VRIL_REQUEST_CHANGE_SIM_PIN2, { kSecretPin, kSecretNewPin, nullptr }, 0, &kBadPins, true },
    { "changed PIN2", VRIL_REQUEST_CHANGE_SIM_PIN2, { kSecretPin, kSecretNewPin, nullptr }, 1, &kBadPins, true },
    { "depersonalisation code", VRIL_REQUEST_ENTER_NETWORK_DEPERSONALIZATION, { kSecretPuk }, 0, &kBadPasswords,
        false },
    { "queried facility", VRIL_REQUEST_QUERY_FACILITY_LOCK, { "SC", kSecretPin, "7" }, 0, &kBadFacilities, false },
    { "query password", VRIL_REQUEST_QUERY_FACILITY_LOCK, { "SC", kSecretPin, "7" }, 1, &kBadPasswords, false },
    { "queried class", VRIL_REQUEST_QUERY_FACILITY_LOCK, { "SC", kSecretPin, "7" }, 2, &kBadClasses, false },
    { "locked facility", VRIL_REQUEST_SET_FACILITY_LOCK, { "SC", "1", kSecretPin, "7" }, 0, &kBadFacilities, true },
    { "lock mode", VRIL_REQUEST_SET_FACILITY_LOCK, { "SC", "1", kSecretPin, "7" }, 1, &kBadModes, true },
    { "lock password", VRIL_REQUEST_SET_FACILITY_LOCK, { "SC", "1", kSecretPin, "7" }, 2, &kBadPasswords, true },
    { "locked class", VRIL_REQUEST_SET_FACILITY_LOCK, { "SC", "1", kSecretPin, "7" }, 3, &kBadClasses, true },
};

TEST(RefusedHostStrings, EveryFieldIsCheckedBeforeAnythingIsSent)
{
    PinBench bench;
    bench.StartReady();
    bench.modem.Answer("AT^CPIN?", kCounters);
    bench.modem.Answer("AT+CLCK=\"SC\",2", { "+CLCK: 1", "OK" });
    for (const FieldCase &c : kFieldCases) {
        for (const char *bad : *c.bad) {
            SCOPED_TRACE(std::string(c.name) + " \"" + bad + "\"");
            std::vector<const char *> strings = c.good;
            strings[c.field] = bad;
            size_t commands = bench.modem.CommandCount();
            auto done = bench.Request(c.request, strings);
            ASSERT_TRUE(done);
            EXPECT_EQ(done->error, VRIL_E_INVALID_ARGUMENTS);
            if (c.retry) {
                EXPECT_EQ(done->Ints(), std::vector<int32_t> { -1 });
            } else {
                EXPECT_FALSE(done->hasData);
            }
            EXPECT_EQ(bench.modem.CommandCount(), commands);
        }
        // The good values go through.
        auto done = bench.Request(c.request, c.good);
        ASSERT_TRUE(done) << c.name;
        EXPECT_EQ(done->error, VRIL_E_SUCCESS) << c.name;
    }
    // The codes themselves never reach the log, sent or refused.
    for (const char *secret : { kSecretPin, kSecretNewPin }) {
        EXPECT_FALSE(bench.host.Log().HasLog(secret)) << secret;
    }
}

// A PIN failure on a card whose ICCID begins with a listed prefix cycles
// the card's power before the answer.
TEST(PinFailure, CardOfAListedIssuerIsPowerCycled)
{
    PinBench bench;
    bench.StartReady();
    bench.modem.Inject(0, 0, "^USIMICCID: 89340123456789012345");
    ASSERT_TRUE(bench.host.WaitReport(VRIL_UNSOL_EXT_ICCID_CHANGED, 0));
    std::vector<int> rules = bench.Script({ { "AT+CPIN=", { "+CME ERROR: 13" } } });
    size_t commands = bench.modem.CommandCount();
    auto done = bench.Request(VRIL_REQUEST_ENTER_SIM_PIN, { kPin, nullptr });
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_PIN_REJECTED);
    EXPECT_EQ(done->Ints(), std::vector<int32_t> { 2 });
    EXPECT_EQ(bench.CommandTexts(0, 0, commands),
        Lines({ Refreshed("AT+CPIN=\"1234\""), { "AT^HVSST=1,0", "AT^HVSST=1,1" } }));
    int32_t failFlag = 0;
    OnModemThread(0, [&] { failFlag = GetSimPinFailFlag(); });
    EXPECT_EQ(failFlag, 1);
    EXPECT_EQ(bench.host.ModemState(), 0);
    // While the card is cycled its status is not described.
    auto status = bench.host.WaitCompletion(bench.host.Request(VRIL_REQUEST_GET_SIM_STATUS, nullptr, 0, 0));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->error, VRIL_E_GENERIC_FAILURE);
    bench.Unscript(rules);
}

// When the card cannot be cycled the modem is reset, and the PIN is to be
// entered silently once it is back.
TEST(PinFailure, CardThatCannotBeCycledResetsTheModem)
{
    PinBench bench;
    bench.StartReady();
    ASSERT_EQ(property_set("odm.ril.modem.auto_sim_pin", "false"), 0);
    bench.modem.Inject(0, 0, "^USIMICCID: 89340123456789012345");
    ASSERT_TRUE(bench.host.WaitReport(VRIL_UNSOL_EXT_ICCID_CHANGED, 0));
    bench.Script({ { "AT+CPIN=", { "+CME ERROR: 100" } }, { "AT^HVSST=1,1", { "ERROR" } } });
    size_t commands = bench.modem.CommandCount();
    auto done = bench.Request(VRIL_REQUEST_ENTER_SIM_PIN, { kPin, nullptr });
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(bench.CommandTexts(0, 0, commands),
        Lines({ Refreshed("AT+CPIN=\"1234\""), { "AT^HVSST=1,0", "AT^HVSST=1,1" } }));
    EXPECT_EQ(Param("odm.ril.modem.auto_sim_pin"), "true");
    EXPECT_TRUE(bench.host.WaitReport(VRIL_UNSOL_EXT_OSTREL_MODEM_RESET_EVENT, 0));
    EXPECT_EQ(bench.host.ModemState(), 1);
}

// Silent verification starts only for a card in the PIN state, on a modem
// in the cellular work mode, while "odm.ril.modem.auto_sim_pin" begins with
// "true"; then it asks the kernel for the card's record, which this build
// cannot reach: nothing is sent to the modem.
struct SilentStartCase {
    SimStatus state;
    int32_t workMode;
    const char *autoPin;
    bool asksTheKernel;
};
const SilentStartCase kSilentStartCases[] = {
    { SIM_STATUS_READY, RADIO_WORK_MODE_CELLULAR, "true", false },
    { SIM_STATUS_PUK, RADIO_WORK_MODE_CELLULAR, "true", false },
    { SIM_STATUS_PIN, RADIO_WORK_MODE_TTS, "true", false },
    { SIM_STATUS_PIN, RADIO_WORK_MODE_CELLULAR, "false", false },
    { SIM_STATUS_PIN, RADIO_WORK_MODE_CELLULAR, "", false },
    { SIM_STATUS_PIN, RADIO_WORK_MODE_CELLULAR, "true", true },
    { SIM_STATUS_PIN, RADIO_WORK_MODE_CELLULAR, "trueish", true },
};

TEST(SilentPin, StartsOnlyForAPinCardOnACellularModemWithTheSwitchOn)
{
    PinBench bench;
    bench.Start();
    for (const SilentStartCase &c : kSilentStartCases) {
        SCOPED_TRACE(std::to_string(c.state) + " " + std::to_string(c.workMode) + " " + c.autoPin);
        ASSERT_EQ(property_set("odm.ril.modem.auto_sim_pin", c.autoPin), 0);
        OnModemThread(0, [&] { SetRadioWorkModeWithModemId(c.workMode, 0); });
        size_t logFrom = bench.host.Log().Size();
        size_t commands = bench.modem.CommandCount();
        int32_t attempted = -1;
        ASSERT_TRUE(testkit::OnCommandThread(0, 1, [&] { attempted = VerifySimIfPin(c.state); }));
        EXPECT_EQ(attempted, 0);
        EXPECT_EQ(bench.host.Log().HasLog("[GetSimPinInfoCommonProcess] m0", logFrom), c.asksTheKernel);
        EXPECT_EQ(bench.modem.CommandCount(), commands);
    }
    OnModemThread(0, [] { SetRadioWorkModeWithModemId(RADIO_WORK_MODE_CELLULAR, 0); });
}

// The card-status answer of a PIN-locked card tries the silent verification.
TEST(SilentPin, CardStatusOfAPinCardTriesIt)
{
    PinBench bench;
    bench.Start();
    ASSERT_EQ(property_set("odm.ril.modem.auto_sim_pin", "true"), 0);
    bench.modem.Answer("AT+CPIN?", { "+CPIN: SIM PIN", "OK" });
    size_t logFrom = bench.host.Log().Size();
    auto done = bench.host.WaitCompletion(bench.host.Request(VRIL_REQUEST_GET_SIM_STATUS, nullptr, 0, 0));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_TRUE(bench.host.Log().HasLog("[GetSimPinInfoCommonProcess] m0", logFrom));
}

// The kernel's texts go unquoted between the commas of "AT^SILENTPIN": a
// record whose texts could leave their place, or is not a record of slots 0
// to 2, is not used and nothing is sent.
struct SilentRecordCase {
    const char *name;
    uint32_t slot;
    std::string info1;
    std::string info2;
    std::string info3;
    bool sent;
};

TEST(SilentPin, RecordTextsMustStandUnquotedInTheCommand)
{
    const SilentRecordCase cases[] = {
        { "usable", 0, "A1B2", "C3D4", "E5F6+/=", true },
        { "slot 2", 2, "A1B2", "C3D4", "E5F6", true },
        { "slot 3", 3, "A1B2", "C3D4", "E5F6", false },
        { "a quote", 0, "A1\"B2", "C3D4", "E5F6", false },
        { "a comma", 0, "A1B2", "C3,D4", "E5F6", false },
        { "a semicolon", 0, "A1B2", "C3D4", "E5;AT+CFUN=0", false },
        { "a carriage return", 0, "A1B2\r", "C3D4", "E5F6", false },
        { "a line feed", 0, "A1B2", "C3D4\n", "E5F6", false },
        { "not ASCII", 0, "A1B2", "C3D4", "E5\xC3\xA9", false },
        { "an empty text", 0, "A1B2", "", "E5F6", false },
        { "a text filling its field", 0, std::string(33, 'A'), "C3D4", "E5F6", false },
    };
    PinBench bench;
    bench.Start();
    bench.modem.Answer("AT^SILENTPIN=", { "^SILENTPIN: \"X1\",\"X2\",\"X3\"", "OK" });
    for (const SilentRecordCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(property_set("odm.ril.modem.auto_sim_pin", "true"), 0);
        SimPinInfo info {};
        info.slot = c.slot;
        info.valid = 1;
        memcpy(info.info1, c.info1.data(), std::min(c.info1.size(), sizeof(info.info1)));
        memcpy(info.info2, c.info2.data(), std::min(c.info2.size(), sizeof(info.info2)));
        memcpy(info.info3, c.info3.data(), std::min(c.info3.size(), sizeof(info.info3)));
        size_t commands = bench.modem.CommandCount();
        int32_t attempted = -1;
        ASSERT_TRUE(testkit::OnCommandThread(0, 1, [&] { attempted = VerifySimWithPinInfo(info); }));
        EXPECT_EQ(attempted, c.sent ? 1 : 0);
        std::vector<std::string> expected;
        if (c.sent) {
            expected.push_back("AT^SILENTPIN=" + c.info1 + "," + c.info2 + "," + c.info3);
        }
        EXPECT_EQ(bench.CommandTexts(0, -1, commands), expected);
        if (c.sent) {
            // The modem's answer is the record kept for the card, marked verified.
            EXPECT_STREQ(info.info1, "X1");
            EXPECT_STREQ(info.info3, "X3");
            EXPECT_EQ(info.silentVerified, 1u);
            EXPECT_EQ(info.valid, 1u);
            // The kernel cannot say every card is verified: the switch stays on.
            EXPECT_EQ(Param("odm.ril.modem.auto_sim_pin"), "true");
        }
    }
}

TEST(SilentPin, RefusedVerificationEmptiesTheRecord)
{
    PinBench bench;
    bench.Start();
    bench.modem.Answer("AT^SILENTPIN=", { "+CME ERROR: 16" });
    SimPinInfo info {};
    info.valid = 1;
    strcpy(info.info1, "A1");
    strcpy(info.info2, "B2");
    strcpy(info.info3, "C3");
    int32_t attempted = -1;
    ASSERT_TRUE(testkit::OnCommandThread(0, 1, [&] { attempted = VerifySimWithPinInfo(info); }));
    EXPECT_EQ(attempted, 1);
    EXPECT_EQ(info.valid, 0u);
    EXPECT_EQ(info.silentVerified, 0u);
    EXPECT_STREQ(info.info1, "");
    EXPECT_TRUE(bench.host.Log().HasLog("SilentVerifyPin failed"));
}

// The callback of a card-invalid report reads the SIM state under the
// verify-PIN mutex and goes no further for a card that is not PIN-locked.
TEST(SilentPin, CallbackReadsTheStateOnce)
{
    PinBench bench;
    bench.Start();
    bench.modem.Answer("AT+CPIN?", { "+CPIN: READY", "OK" });
    size_t commands = bench.modem.CommandCount();
    ASSERT_TRUE(testkit::OnCommandThread(0, 1, [] { VerifySimPin(nullptr); }));
    EXPECT_EQ(bench.CommandTexts(0, -1, commands), std::vector<std::string> { "AT+CPIN?" });
}
