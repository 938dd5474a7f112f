// IMS registration end to end: the state the host reads and the value other
// code reads back, the registration domain, the plain set requests, and the
// handover, service-status, error, failure, type, reconnect and state lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "call_services.h"
#include "ims_bench.h"
#include "ims_services.h"
#include "modem_threads.h"

using namespace ims_test;

namespace {

constexpr int32_t ZQD_IMS_SRV_STATUS = 201;
constexpr int32_t ZQD_IMS_REG_REPORT = 202;
constexpr int32_t ZQD_IMS_REG_STATE = 221;

int32_t RegStateOfModem0()
{
    int32_t state = -1;
    testkit::OnModemThread(0, [&state] { state = GetImsRegState(); });
    return state;
}

struct RegStateStep {
    const char *name;
    std::vector<std::string> cireg;  // the answer to "AT+CIREG?"
    std::vector<std::string> domain; // the answer to "AT^IMSREGDOMAIN?"; empty: not asked
    int32_t error;
    std::vector<int32_t> answer;
    int32_t stored;                  // GetImsRegState afterwards
    std::vector<std::vector<int32_t>> zqd; // kind-221 records, first three words
};

} // namespace

// The steps run in order on one library: the kind-221 cache starts at -1 and
// then holds the last state answered.
TEST(ImsRegistration, StateDomainAndTheirRecords)
{
    ImsBench bench;
    bench.Start();
    EXPECT_EQ(RegStateOfModem0(), 0);
    const std::vector<RegStateStep> steps = {
        { "registered on the 3G domain is answered unregistered", { "+CIREG: 0,1", "OK" },
            { "^IMSREGDOMAIN: 2", "OK" }, VRIL_E_SUCCESS, { 0, 0 }, 1, { { 221, 1, 0 } } },
        { "the same state again sends no record", { "+CIREG: 0,1", "OK" }, { "^IMSREGDOMAIN: 2", "OK" },
            VRIL_E_SUCCESS, { 0, 0 }, 1, {} },
        { "registered on LTE", { "+CIREG: 2,1,0", "OK" }, { "^IMSREGDOMAIN: 0", "OK" }, VRIL_E_SUCCESS, { 1, 0 },
            1, { { 221, 1, 1 } } },
        { "over Wi-Fi", { "+CIREG: 0,1", "OK" }, { "^IMSREGDOMAIN: 1", "OK" }, VRIL_E_SUCCESS, { 1, 0 }, 1, {} },
        { "domain 4", { "+CIREG: 0,1", "OK" }, { "^IMSREGDOMAIN: 4", "OK" }, VRIL_E_SUCCESS, { 1, 0 }, 1, {} },
        { "domain 3", { "+CIREG: 0,1", "OK" }, { "^IMSREGDOMAIN: 3", "OK" }, VRIL_E_SUCCESS, { 0, 0 }, 1,
            { { 221, 1, 0 } } },
        { "a refused domain query fails although the state is stored", { "+CIREG: 0,1", "OK" }, { "ERROR" },
            VRIL_E_GENERIC_FAILURE, {}, 1, {} },
        { "an unreadable domain fails", { "+CIREG: 0,1", "OK" }, { "^IMSREGDOMAIN: x", "OK" },
            VRIL_E_GENERIC_FAILURE, {}, 1, {} },
        { "not registered asks no domain", { "+CIREG: 0,0", "OK" }, {}, VRIL_E_SUCCESS, { 0, 0 }, 0, {} },
        { "a missing reg_info fails and keeps the state", { "+CIREG: 0", "OK" }, {}, VRIL_E_GENERIC_FAILURE, {}, 0,
            {} },
        { "a refused query fails", { "+CME ERROR: 3" }, {}, VRIL_E_GENERIC_FAILURE, {}, 0, {} },
    };
    for (const RegStateStep &step : steps) {
        for (int32_t id : { VRIL_REQUEST_IMS_REGISTRATION_STATE, VRIL_REQUEST_IMS_REGISTRATION_STATE_EXT }) {
            int cireg = bench.modem.AnswerOnce("AT+CIREG?", step.cireg);
            int domain = step.domain.empty() ? -1 : bench.modem.AnswerOnce("AT^IMSREGDOMAIN?", step.domain);
            size_t from = bench.modem.CommandCount();
            size_t reports = bench.host.Reports().size();
            Completion done = bench.Send(id, nullptr, 0);
            ASSERT_TRUE(bench.Flush(0));
            bench.modem.RemoveRule(cireg);
            if (domain > 0) {
                bench.modem.RemoveRule(domain);
            }
            EXPECT_EQ(done.error, step.error) << step.name;
            EXPECT_EQ(done.Ints(), step.answer) << step.name;
            EXPECT_EQ(RegStateOfModem0(), step.stored) << step.name;
            std::vector<std::string> expected = { "AT+CIREG?" };
            if (!step.domain.empty()) {
                expected.push_back("AT^IMSREGDOMAIN?");
            }
            EXPECT_EQ(bench.CommandsOf({ "AT+CIREG", "AT^IMSREGDOMAIN" }, from), expected) << step.name;
            std::vector<Report> all = bench.host.Reports();
            std::vector<Report> since(all.begin() + static_cast<std::ptrdiff_t>(reports), all.end());
            // Only the first of the two requests can find the cache different.
            std::vector<std::vector<int32_t>> zqd =
                id == VRIL_REQUEST_IMS_REGISTRATION_STATE ? step.zqd : std::vector<std::vector<int32_t>> {};
            EXPECT_EQ(ImsBench::Zqd(since, ZQD_IMS_REG_STATE, 3), zqd) << step.name;
        }
    }
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

TEST(ImsRegistration, PlainRequests)
{
    ImsBench bench;
    bench.Start();
    struct Case {
        const char *name;
        int32_t id;
        std::vector<int32_t> payload;
        const char *command; // nullptr: nothing is sent
        std::vector<std::string> answer;
        int32_t error;
        std::vector<int32_t> ints;
    };
    const std::vector<Case> cases = {
        { "domain config", VRIL_REQUEST_IMS_DOMAIN_CONFIG, { 3 }, "AT^IMSDOMAINCFG=3", { "OK" }, VRIL_E_SUCCESS, {} },
        { "domain config refused", VRIL_REQUEST_IMS_DOMAIN_CONFIG, { 1 }, "AT^IMSDOMAINCFG=1", { "ERROR" },
            VRIL_E_GENERIC_FAILURE, {} },
        { "error report on", VRIL_REQUEST_SET_IMS_REG_ERR_REPORT, { 1 }, "AT^IMSREGERRRPT=1", { "OK" },
            VRIL_E_SUCCESS, {} },
        { "error report off refused", VRIL_REQUEST_SET_IMS_REG_ERR_REPORT, { 0 }, "AT^IMSREGERRRPT=0", { "ERROR" },
            VRIL_E_GENERIC_FAILURE, {} },
        { "error report 2", VRIL_REQUEST_SET_IMS_REG_ERR_REPORT, { 2 }, nullptr, {}, VRIL_E_GENERIC_FAILURE, {} },
        { "error report -1", VRIL_REQUEST_SET_IMS_REG_ERR_REPORT, { -1 }, nullptr, {}, VRIL_E_GENERIC_FAILURE, {} },
        // The registration trigger counts only an AT layer failure.
        { "register", VRIL_REQUEST_IMS_REGISTER, {}, "AT^VOLTEREG", { "OK" }, VRIL_E_SUCCESS, {} },
        { "register refused", VRIL_REQUEST_IMS_REGISTER, {}, "AT^VOLTEREG", { "ERROR" }, VRIL_E_SUCCESS, {} },
        { "get domain", VRIL_REQUEST_GET_IMS_DOMAIN, {}, "AT^IMSREGDOMAIN?", { "^IMSREGDOMAIN: 4", "OK" },
            VRIL_E_SUCCESS, { 4 } },
        { "get domain alt", VRIL_REQUEST_GET_IMS_DOMAIN_ALT, {}, "AT^IMSREGDOMAIN?", { "^IMSREGDOMAIN: 1", "OK" },
            VRIL_E_SUCCESS, { 1 } },
        { "get domain refused", VRIL_REQUEST_GET_IMS_DOMAIN, {}, "AT^IMSREGDOMAIN?", { "ERROR" },
            VRIL_E_GENERIC_FAILURE, {} },
        { "get domain without line", VRIL_REQUEST_GET_IMS_DOMAIN, {}, "AT^IMSREGDOMAIN?", { "OK" },
            VRIL_E_GENERIC_FAILURE, {} },
        { "volte domain refused", VRIL_REQUEST_VOLTE_DOMAIN, {}, "AT^VOLTEDOMAIN", { "ERROR" },
            VRIL_E_GENERIC_FAILURE, {} },
    };
    const std::vector<std::string> families = { "AT^IMSDOMAINCFG", "AT^IMSREGERRRPT", "AT^VOLTEREG",
        "AT^IMSREGDOMAIN", "AT^VOLTEDOMAIN" };
    for (const Case &c : cases) {
        int rule = c.command != nullptr ? bench.modem.AnswerOnce(c.command, c.answer) : -1;
        size_t from = bench.modem.CommandCount();
        Completion done = bench.SendInts(c.id, c.payload);
        if (rule > 0) {
            bench.modem.RemoveRule(rule);
        }
        EXPECT_EQ(done.error, c.error) << c.name;
        EXPECT_EQ(done.Ints(), c.ints) << c.name;
        std::vector<std::string> expected;
        if (c.command != nullptr) {
            expected.push_back(c.command);
        }
        EXPECT_EQ(bench.CommandsOf(families, from), expected) << c.name;
    }
    // A short payload answers 2 with no command.
    const uint8_t three[3] = { 1, 0, 0 };
    size_t from = bench.modem.CommandCount();
    EXPECT_EQ(bench.Send(VRIL_REQUEST_IMS_DOMAIN_CONFIG, three, 3).error, VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(bench.Send(VRIL_REQUEST_SET_IMS_REG_ERR_REPORT, three, 3).error, VRIL_E_GENERIC_FAILURE);
    EXPECT_TRUE(bench.CommandsOf(families, from).empty());
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

// The host reads the VoLTE domain as a NUL-terminated string behind the pointer.
TEST(ImsRegistration, VolteDomainAnswersTheFirstField)
{
    ImsBench bench;
    bench.Start();
    bench.host.SetCompletionDecoder(VRIL_REQUEST_VOLTE_DOMAIN, [](const void *data, size_t) {
        return std::vector<std::string> { data != nullptr ? static_cast<const char *>(data) : "(null)" };
    });
    bench.modem.AnswerOnce("AT^VOLTEDOMAIN", { "^VOLTEDOMAIN: \"ims\",2", "OK" });
    Completion done = bench.Send(VRIL_REQUEST_VOLTE_DOMAIN, nullptr, 0);
    EXPECT_EQ(done.error, VRIL_E_SUCCESS);
    EXPECT_EQ(done.bytes.size(), 1u);
    EXPECT_EQ(done.decoded, (std::vector<std::string> { "ims" }));
}

namespace {

struct LineCase {
    const char *line;
    std::vector<int32_t> ids;   // the reports, in order
    std::vector<int32_t> words; // the first report's words
};

void RunLines(ImsBench &bench, const std::vector<LineCase> &cases)
{
    for (const LineCase &c : cases) {
        std::vector<Report> reports = bench.Line(c.line);
        EXPECT_EQ(ImsBench::Ids(reports), c.ids) << c.line;
        if (!reports.empty()) {
            EXPECT_EQ(reports[0].Ints(), c.words) << c.line;
        }
    }
}

} // namespace

TEST(ImsRegistration, HandoverLines)
{
    ImsBench bench;
    bench.Start();
    const int32_t H = VRIL_UNSOL_IMS_RESPONSE_HANDOVER;
    RunLines(bench, {
        { "^IMSRATHO: 0,1,0,7", { H }, { 1, 18, 14, 0, 0, 0, 0, 0, 0, 0, 7, 0 } },
        { "^IMSRATHO: 2,4,3,-5", { H }, { 4, 20, 16, 0, 0, 0, 0, 0, 0, 0, -5, 0 } },
        { "^IMSRATHO: 1,2,2,0", { H }, { 2, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
        { "^IMSRATHO: 3,1,0,7", {}, {} },
        { "^IMSRATHO: -1,1,0,7", {}, {} },
        { "^IMSRATHO: 0,5,0,7", {}, {} },
        { "^IMSRATHO: 0,1,5,7", {}, {} },
        { "^IMSRATHO: 0,1,0", {}, {} },
        { "^IMSRATHO:", {}, {} },
    });
}

TEST(ImsRegistration, ServiceStatusReportsAndItsRecordOnce)
{
    ImsBench bench;
    bench.Start();
    const std::string line = "^IMSSRVSTATUS: 1,0,2,1,0,2,8,4";
    for (int round = 0; round < 2; ++round) {
        std::vector<Report> reports = bench.Line(line);
        ASSERT_EQ(reports.size(), round == 0 ? 2u : 1u) << round;
        const Report &status = reports[0];
        ASSERT_EQ(status.id, VRIL_UNSOL_IMS_SRV_STATUS_UPDATE);
        ASSERT_EQ(status.bytes.size(), 232u);
        EXPECT_EQ(Word(status.bytes, 0), 4);
        EXPECT_EQ(Word(status.bytes, 4), 0);
        struct Entry {
            int32_t available, type, tech, value, mode;
        };
        const Entry entries[4] = { { 1, 10, 14, 1, 2 }, { 1, 0, 18, 2, 1 }, { 0, 3, 3, 0, 2 }, { 1, 5, 20, 8, 2 } };
        for (size_t i = 0; i < 4; ++i) {
            const size_t base = 8 + 56 * i;
            std::vector<int32_t> words;
            for (size_t w = 0; w < 14; ++w) {
                words.push_back(Word(status.bytes, base + 4 * w));
            }
            const Entry &e = entries[i];
            EXPECT_EQ(words, (std::vector<int32_t> { e.available, e.type, 0, 0, 0, 0, 0, 0, 1, e.tech, e.value, 0,
                e.mode, 0 })) << "entry " << i;
        }
        std::vector<std::vector<int32_t>> expected;
        if (round == 0) {
            expected.push_back({ 201, 8, 1, 14, 2, 18, 0, 3, 8, 20, 0 });
        }
        EXPECT_EQ(ImsBench::Zqd(reports, ZQD_IMS_SRV_STATUS, 11), expected) << round;
    }
    // A change sends the record again.
    std::vector<Report> changed = bench.Line("^IMSSRVSTATUS: 0,0,0,0,0,0,0,0");
    EXPECT_EQ(ImsBench::Zqd(changed, ZQD_IMS_SRV_STATUS, 10),
        (std::vector<std::vector<int32_t>> { { 201, 8, 0, 14, 0, 14, 0, 14, 0, 14 } }));
    // A bad value anywhere drops the whole line.
    for (const char *bad : { "^IMSSRVSTATUS: 3,0,2,1,0,2,8,4", "^IMSSRVSTATUS: 1,0,2,1,0,2,3,4",
             "^IMSSRVSTATUS: 1,0,2,1,0,2,8,5", "^IMSSRVSTATUS: 1,0,2,1,0,2,8", "^IMSSRVSTATUS: 7,0,0,0,0,0,0,0" }) {
        EXPECT_TRUE(bench.Line(bad).empty()) << bad;
    }
}

TEST(ImsRegistration, ErrorFailureTypeAndReconnectLines)
{
    ImsBench bench;
    bench.Start();
    std::vector<Report> err = bench.Line("^IMSREGERR: 1,2,3,\"timeout\"");
    ASSERT_EQ(ImsBench::Ids(err), (std::vector<int32_t> { VRIL_UNSOL_IMS_REG_ERR_REPORT }));
    ASSERT_EQ(err[0].bytes.size(), 24u);
    EXPECT_EQ(Word(err[0].bytes, 0), 1);
    EXPECT_EQ(Word(err[0].bytes, 4), 2);
    EXPECT_EQ(Word(err[0].bytes, 8), 3);
    // Unreadable: still reported, without data.
    for (const char *line : { "^IMSREGERR: 1,2,3", "^IMSREGERR: x", "^IMSREGERR" }) {
        std::vector<Report> r = bench.Line(line);
        ASSERT_EQ(ImsBench::Ids(r), (std::vector<int32_t> { VRIL_UNSOL_IMS_REG_ERR_REPORT })) << line;
        EXPECT_FALSE(r[0].hasData) << line;
        EXPECT_TRUE(r[0].bytes.empty()) << line;
    }
    RunLines(bench, {
        { "^IMSREGFAIL: 4", { VRIL_UNSOL_IMS_REG_FAILED_INFO }, { 4 } },
        { "^IMSREGFAIL: 0", { VRIL_UNSOL_IMS_REG_FAILED_INFO }, { 0 } },
        { "^IMSREGFAIL: -1", {}, {} },
        { "^IMSREGFAIL:", {}, {} },
        { "^IMPU: 2", { VRIL_UNSOL_IMS_REG_TYPE_IND }, { 2 } },
        { "^IMPU: x", {}, {} },
        { "^DMCN", { VRIL_UNSOL_IMS_DMCN }, {} },
        { "^DMCN: 1", { VRIL_UNSOL_IMS_DMCN }, {} },
    });
}

// The line only tells the host to ask again: the stored state stays.
TEST(ImsRegistration, StateLineReportsWithoutStoring)
{
    ImsBench bench;
    bench.Start();
    const std::vector<int32_t> both = { VRIL_UNSOL_IMS_NETWORK_STATE_CHANGED,
        VRIL_UNSOL_RESPONSE_IMS_NETWORK_STATE_CHANGED, VRIL_UNSOL_EXT_RIL_ZQD_IND };
    struct Case {
        const char *line;
        std::vector<int32_t> ids;
        std::vector<std::vector<int32_t>> zqd;
    };
    const std::vector<Case> cases = {
        { "+CIREGU: 1", both, { { 202, 1, 1, 0 } } },
        { "+CIREGU: 0,3", both, { { 202, 1, 0, 0 } } },
        { "+CIREGU: 1,x", {}, {} },
        { "+CIREGU:", {}, {} },
    };
    for (const Case &c : cases) {
        std::vector<Report> reports = bench.Line(c.line);
        EXPECT_EQ(ImsBench::Ids(reports), c.ids) << c.line;
        for (size_t i = 0; i + 1 < reports.size(); ++i) {
            EXPECT_FALSE(reports[i].hasData) << c.line;
        }
        EXPECT_EQ(ImsBench::Zqd(reports, ZQD_IMS_REG_REPORT, 4), c.zqd) << c.line;
        EXPECT_EQ(RegStateOfModem0(), 0) << c.line;
    }
}
