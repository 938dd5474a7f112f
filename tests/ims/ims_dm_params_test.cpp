// IMS device-management parameters end to end: the parameter text passes to
// the modem as it stands unless it could end the command, the answers pass
// back behind their colon, and the IMPU read sends its local-tag record.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ims_bench.h"

using namespace ims_test;

namespace {

constexpr int32_t ZQD_IMS_IMPU = 223;

const std::vector<std::string> kDmFamilies = { "AT^IMSPCSCF", "AT^DMDYN", "AT^DMTIMER", "AT^IMSPSI", "AT^DMUSER",
    "AT^VOLTEIMPI", "AT^VOLTEIMPU", "AT^UICCIMPU" };

struct SetRow {
    int32_t id;
    const char *head;
};
const SetRow kSetRows[] = {
    { VRIL_REQUEST_IMS_SET_DM_PCSCF, "AT^IMSPCSCF=" },
    { VRIL_REQUEST_IMS_SET_PCSCF, "AT^IMSPCSCF=" },
    { VRIL_REQUEST_IMS_SET_DM_DYN, "AT^DMDYN=" },
    { VRIL_REQUEST_IMS_SET_DM_TIMER, "AT^DMTIMER=" },
    { VRIL_REQUEST_IMS_SET_DM_SMS, "AT^IMSPSI=" },
};

// The answers are strings behind the pointer; the length says how many bytes the host takes.
std::vector<std::string> DecodeText(const void *data, size_t)
{
    return { data != nullptr ? static_cast<const char *>(data) : "(null)" };
}

} // namespace

TEST(ImsDmParams, SetTextsGoAfterTheEqualsSignAsTheyStand)
{
    ImsBench bench;
    bench.Start();
    for (const SetRow &row : kSetRows) {
        for (const char *text : { "1,\"10.0.0.1\"", "3600,\"a b\",,7", "0" }) {
            size_t from = bench.modem.CommandCount();
            EXPECT_EQ(bench.SendString(row.id, text).error, VRIL_E_SUCCESS) << row.head << text;
            EXPECT_EQ(bench.CommandsOf(kDmFamilies, from), (std::vector<std::string> { std::string(row.head) + text }))
                << row.head << text;
        }
        int rule = bench.modem.AnswerOnce(row.head, { "+CME ERROR: 4" });
        EXPECT_EQ(bench.SendString(row.id, "1").error, VRIL_E_GENERIC_FAILURE) << row.head;
        bench.modem.RemoveRule(rule);
    }
}

// Nothing that could end the command or open one of its own reaches the modem.
TEST(ImsDmParams, TextsThatCouldEndTheCommandAreRefused)
{
    ImsBench bench;
    bench.Start();
    const char *refused[] = {
        "1,\"10.0.0.1\"\rAT+CFUN=0",
        "1,\"10.0.0.1\"\nAT+CFUN=0",
        "1,\"10.0.0.1\"\x1A",
        "1,\"10.0.0.1\";+CFUN=0",
        "1,\"10.0.0.1",
        "1,\"a\"\"",
        "",
        "1,\t2",
    };
    for (const SetRow &row : kSetRows) {
        for (const char *text : refused) {
            size_t from = bench.modem.CommandCount();
            EXPECT_EQ(bench.SendString(row.id, text).error, VRIL_E_INVALID_ARGUMENTS) << row.head;
            EXPECT_TRUE(bench.CommandsOf(kDmFamilies, from).empty()) << row.head;
            EXPECT_TRUE(bench.CommandsOf({ "AT+CFUN" }, from).empty()) << row.head;
        }
    }
}

TEST(ImsDmParams, GetAnswersTheRestOfTheLine)
{
    ImsBench bench;
    bench.Start();
    struct Case {
        int32_t id;
        const char *command;
        std::vector<std::string> answer;
        int32_t error;
        std::string text;
    };
    const std::vector<Case> cases = {
        { VRIL_REQUEST_IMS_GET_DM_PCSCF, "AT^IMSPCSCF?", { "^IMSPCSCF: 1,\"10.0.0.1\"", "OK" }, VRIL_E_SUCCESS,
            " 1,\"10.0.0.1\"" },
        { VRIL_REQUEST_IMS_GET_DM_TIMER, "AT^DMTIMER?", { "^DMTIMER:", "OK" }, VRIL_E_SUCCESS, "" },
        { VRIL_REQUEST_IMS_GET_DM_TIMER, "AT^DMTIMER?", { "^DMTIMER:3600,1", "OK" }, VRIL_E_SUCCESS, "3600,1" },
        { VRIL_REQUEST_IMS_GET_DM_DYN, "AT^DMDYN?", { "^DMDYN: 1,2:3", "OK" }, VRIL_E_SUCCESS, " 1,2:3" },
        { VRIL_REQUEST_IMS_GET_DM_SMS, "AT^IMSPSI?", { "^IMSPSI: \"sip:psi@ims\"", "OK" }, VRIL_E_SUCCESS,
            " \"sip:psi@ims\"" },
        { VRIL_REQUEST_IMS_GET_DM_USER, "AT^DMUSER?", { "^DMUSER: 0", "OK" }, VRIL_E_SUCCESS, " 0" },
        { VRIL_REQUEST_IMS_GET_DM_USER, "AT^DMUSER?", { "ERROR" }, VRIL_E_GENERIC_FAILURE, "" },
        { VRIL_REQUEST_IMS_GET_DM_PCSCF, "AT^IMSPCSCF?", { "OK" }, VRIL_E_GENERIC_FAILURE, "" },
    };
    for (const Case &c : cases) {
        bench.host.SetCompletionDecoder(c.id, DecodeText);
        int rule = bench.modem.AnswerOnce(c.command, c.answer);
        size_t from = bench.modem.CommandCount();
        Completion done = bench.Send(c.id, nullptr, 0);
        bench.modem.RemoveRule(rule);
        EXPECT_EQ(done.error, c.error) << c.command;
        EXPECT_EQ(bench.CommandsOf(kDmFamilies, from), (std::vector<std::string> { c.command }));
        if (c.error == VRIL_E_SUCCESS) {
            EXPECT_EQ(std::string(done.bytes.begin(), done.bytes.end()), c.text) << c.command;
            EXPECT_EQ(done.decoded, (std::vector<std::string> { c.text })) << c.command;
        } else {
            EXPECT_FALSE(done.hasData) << c.command;
        }
    }
}

TEST(ImsDmParams, ImpiAnswersItsFirstField)
{
    ImsBench bench;
    bench.Start();
    bench.host.SetCompletionDecoder(VRIL_REQUEST_VOLTE_IMPI, DecodeText);
    bench.modem.AnswerOnce("AT^VOLTEIMPI", { "^VOLTEIMPI: \"user@ims.example\"", "OK" });
    Completion done = bench.Send(VRIL_REQUEST_VOLTE_IMPI, nullptr, 0);
    EXPECT_EQ(done.error, VRIL_E_SUCCESS);
    EXPECT_EQ(done.bytes.size(), 1u);
    EXPECT_EQ(done.decoded, (std::vector<std::string> { "user@ims.example" }));
    bench.modem.AnswerOnce("AT^VOLTEIMPI", { "ERROR" });
    EXPECT_EQ(bench.Send(VRIL_REQUEST_VOLTE_IMPI, nullptr, 0).error, VRIL_E_GENERIC_FAILURE);
}

TEST(ImsDmParams, ImpuAnswersTheIdentityAndSendsItsTail)
{
    ImsBench bench;
    bench.Start();
    bench.host.SetCompletionDecoder(VRIL_REQUEST_GET_IMS_IMPU, DecodeText);
    struct Case {
        const char *name;
        int32_t source;
        const char *command;
        std::vector<std::string> answer;
        int32_t error;
        const char *impu;
        std::vector<std::vector<int32_t>> zqd;
    };
    const std::vector<Case> cases = {
        { "tel", 0, "AT^VOLTEIMPU", { "^VOLTEIMPU: tel:1234567", "OK" }, VRIL_E_SUCCESS, "tel:1234567",
            { { 223, 5, '3', '4', '5', '6', '7', 0 } } },
        { "card", 1, "AT^UICCIMPU", { "^UICCIMPU: tel:+8613800138000", "OK" }, VRIL_E_SUCCESS, "tel:+8613800138000",
            {} },
        { "sip of four digits", 0, "AT^VOLTEIMPU", { "^VOLTEIMPU: sip:4321@ims", "OK" }, VRIL_E_SUCCESS,
            "sip:4321@ims", {} },
        { "sip", 1, "AT^UICCIMPU", { "^UICCIMPU: sip:13800138000@ims.example", "OK" }, VRIL_E_SUCCESS,
            "sip:13800138000@ims.example", { { 223, 5, '3', '8', '0', '0', '0', 0 } } },
        { "refused", 0, "AT^VOLTEIMPU", { "ERROR" }, VRIL_E_GENERIC_FAILURE, nullptr, {} },
    };
    for (const Case &c : cases) {
        int rule = bench.modem.AnswerOnce(c.command, c.answer);
        size_t from = bench.modem.CommandCount();
        size_t reports = bench.host.Reports().size();
        Completion done = bench.SendInts(VRIL_REQUEST_GET_IMS_IMPU, { c.source });
        bench.modem.RemoveRule(rule);
        EXPECT_EQ(done.error, c.error) << c.name;
        EXPECT_EQ(bench.CommandsOf(kDmFamilies, from), (std::vector<std::string> { c.command })) << c.name;
        if (c.impu != nullptr) {
            EXPECT_EQ(done.bytes.size(), 1u) << c.name;
            EXPECT_EQ(done.decoded, (std::vector<std::string> { c.impu })) << c.name;
        }
        std::vector<Report> all = bench.host.Reports();
        std::vector<Report> since(all.begin() + static_cast<std::ptrdiff_t>(reports), all.end());
        EXPECT_EQ(ImsBench::Zqd(since, ZQD_IMS_IMPU, 8), c.zqd) << c.name;
    }
    size_t from = bench.modem.CommandCount();
    EXPECT_EQ(bench.SendInts(VRIL_REQUEST_GET_IMS_IMPU, { 2 }).error, VRIL_E_GENERIC_FAILURE);
    const uint8_t three[3] = { 0, 0, 0 };
    EXPECT_EQ(bench.Send(VRIL_REQUEST_GET_IMS_IMPU, three, 3).error, VRIL_E_GENERIC_FAILURE);
    EXPECT_TRUE(bench.CommandsOf(kDmFamilies, from).empty());
}
