// Supplementary services end to end: the exact "+CCFC", "+CCWA", "+CLIR",
// "+CLIP", "+CPWD", "+CSSN" and "^IMSVTCAPCFG" lines the modem sees, the
// answers the host gets with and without a SIM, host strings refused before
// anything is written, and the notifications "+CSSI:"/"+CSSU:" and their IMS
// forms as the host receives them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "call_services.h"
#include "request_payloads.h"
#include "service_bench.h"

using namespace service_test;

namespace {

// The command families of this area: the library's own background queries are left out.
std::vector<std::string> ServiceCommands(const ServiceBench &bench, size_t from)
{
    std::vector<std::string> texts;
    for (const char *family : { "AT+CCFC", "AT+CCWA", "AT^CCWAI", "AT+CLIR", "AT+CLIP", "AT+CPWD", "AT+CSSN",
             "AT^IMSVTCAPCFG" }) {
        for (const std::string &text : bench.Commands(family, from)) {
            texts.push_back(text);
        }
    }
    return texts;
}

CallForwardInfo Forward(int32_t mode, int32_t reason, int32_t classx, char *number, int32_t time)
{
    CallForwardInfo info {};
    info.mode = mode;
    info.reason = reason;
    info.classx = classx;
    info.number = number;
    info.time = time;
    return info;
}

// The records of the forwarding query: "status,reason,class,type,number,time" each.
std::vector<std::string> DecodeForwardRecords(const void *data, size_t len)
{
    std::vector<std::string> out;
    const auto *records = static_cast<CallForwardInfo *const *>(data);
    for (size_t i = 0; data != nullptr && i < len / sizeof(CallForwardInfo *); ++i) {
        const CallForwardInfo &r = *records[i];
        out.push_back(std::to_string(r.mode) + "," + std::to_string(r.reason) + "," + std::to_string(r.classx) + "," +
            std::to_string(r.type) + "," + (r.number != nullptr ? r.number : "(null)") + "," + std::to_string(r.time));
    }
    return out;
}

std::string Number(const char *number)
{
    return number != nullptr ? number : "(null)";
}

std::vector<std::string> DecodeSuppNotification(const void *data, size_t len)
{
    if (data == nullptr || len != sizeof(SuppSvcNotification)) {
        return { "bad length " + std::to_string(len) };
    }
    const auto *n = static_cast<const SuppSvcNotification *>(data);
    return { std::to_string(n->notificationType), std::to_string(n->code), std::to_string(n->index),
        std::to_string(n->type), Number(n->number) };
}

std::vector<std::string> DecodeImsSuppNotification(const void *data, size_t len)
{
    if (data == nullptr || len != sizeof(ImsSuppSvcNotification)) {
        return { "bad length " + std::to_string(len) };
    }
    const auto *n = static_cast<const ImsSuppSvcNotification *>(data);
    return { std::to_string(n->notificationType), std::to_string(n->code), std::to_string(n->index),
        std::to_string(n->type), std::to_string(n->numberType), Number(n->number),
        std::to_string(n->forwardingCause) };
}

} // namespace

// ---- call forwarding ------------------------------------------------------------

TEST(CallForward, SetSendsTheFormOfItsFieldsByteForByte)
{
    ServiceBench bench;
    bench.Start();
    char number[] = "123";
    char international[] = "+8613800000000";
    struct Case {
        CallForwardInfo info;
        const char *command;
    };
    const Case cases[] = {
        // class 0
        { Forward(0, 1, 0, nullptr, 0), "AT+CCFC = 1, 0" },
        { Forward(3, 1, 0, number, 20), "AT+CCFC = 1, 3, \"123\"," },           // busy: no time
        { Forward(3, 2, 0, number, 0), "AT+CCFC = 2, 3, \"123\"," },            // no time given
        { Forward(3, 4, 0, number, 20), "AT+CCFC = 4, 3, \"123\",,,,,20" },
        // a class
        { Forward(4, 2, 1, nullptr, 20), "AT+CCFC = 2, 4,,,1" },
        { Forward(3, 0, 1, number, 20), "AT+CCFC = 0, 3, \"123\",, 1" },         // unconditional: no time
        { Forward(3, 3, 1, number, 20), "AT+CCFC = 3, 3, \"123\",, 1" },         // not reachable: no time
        { Forward(3, 2, 1, number, 20), "AT+CCFC = 2, 3, \"123\",, 1,,,20" },
        { Forward(3, 5, 1, international, 30), "AT+CCFC = 5, 3, \"+8613800000000\",, 1,,,30" },
        // an empty number is passed on as empty quotes
        { Forward(0, 0, 0, const_cast<char *>(""), 0), "AT+CCFC = 0, 0, \"\"," },
    };
    for (const Case &c : cases) {
        size_t from = bench.modem.CommandCount();
        Completion done = bench.Send(VRIL_REQUEST_SET_CALL_FORWARD, &c.info, sizeof(c.info));
        EXPECT_EQ(done.error, VRIL_E_SUCCESS) << c.command;
        EXPECT_EQ(ServiceCommands(bench, from), std::vector<std::string> { c.command });
    }
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

TEST(CallForward, RefusalsAnswerByTheCard)
{
    ServiceBench bench;
    bench.Start();
    char number[] = "123";
    CallForwardInfo info = Forward(3, 0, 0, number, 0);
    struct Case {
        const char *answer;
        int32_t noSim;
        int32_t withSim;
    };
    const Case cases[] = {
        { "+CME ERROR: 304", VRIL_E_NO_SIM_FAILURE, VRIL_E_CME_303_305 },
        { "+CME ERROR: 30", VRIL_E_NO_SIM_FAILURE, VRIL_E_GENERIC_FAILURE },
        { "ERROR", VRIL_E_NO_SIM_FAILURE, VRIL_E_GENERIC_FAILURE },
    };
    for (const Case &c : cases) {
        bench.modem.AnswerOnce("AT+CCFC", { c.answer });
        EXPECT_EQ(bench.Send(VRIL_REQUEST_SET_CALL_FORWARD, &info, sizeof(info)).error, c.noSim) << c.answer;
    }
    ASSERT_TRUE(bench.MakeSimReady());
    for (const Case &c : cases) {
        bench.modem.AnswerOnce("AT+CCFC", { c.answer });
        EXPECT_EQ(bench.Send(VRIL_REQUEST_SET_CALL_FORWARD, &info, sizeof(info)).error, c.withSim) << c.answer;
    }
}

TEST(CallForward, QueryAnswersOneRecordPerLine)
{
    ServiceBench bench;
    bench.Start();
    bench.host.SetCompletionDecoder(VRIL_REQUEST_QUERY_CALL_FORWARD_STATUS, DecodeForwardRecords);
    const std::string longNumber = "1234567890123456789012345678901234567890";
    struct Case {
        const char *name;
        int32_t reason;
        int32_t classx;
        const char *command;
        std::vector<std::string> lines; // the modem's answer
        int32_t error;
        std::vector<std::string> records;
    };
    const Case cases[] = {
        { "two lines", 0, 0, "AT+CCFC=0,2", { "+CCFC: 1,1,\"123\",129", "+CCFC: 0,4", "OK" }, VRIL_E_SUCCESS,
            { "1,0,1,129,123,0", "0,0,4,0,,0" } },
        { "status and class only", 1, 0, "AT+CCFC=1,2", { "+CCFC: 0,7", "OK" }, VRIL_E_SUCCESS, { "0,1,7,0,,0" } },
        { "a class asked for", 2, 1, "AT+CCFC=2,2,,,1", { "+CCFC: 1,1,\"123\",129,,,20", "OK" }, VRIL_E_SUCCESS,
            { "1,2,1,129,123,20" } },
        { "subaddress and its type", 2, 0, "AT+CCFC=2,2", { "+CCFC: 1,1,\"123\",129,\"\",128,25", "OK" },
            VRIL_E_SUCCESS, { "1,2,1,129,123,25" } },
        // The time matters to the no-reply forwarding only.
        { "no-reply line without a readable time", 2, 0, "AT+CCFC=2,2", { "+CCFC: 1,1,\"123\",129,,,x", "OK" },
            VRIL_E_GENERIC_FAILURE, {} },
        { "unconditional line without a readable time", 0, 0, "AT+CCFC=0,2", { "+CCFC: 1,1,\"123\",129,,,x", "OK" },
            VRIL_E_SUCCESS, { "1,0,1,129,123,0" } },
        // An unreadable type is tolerated only where there is no number.
        { "type without a number", 0, 0, "AT+CCFC=0,2", { "+CCFC: 0,1,\"\",x", "OK" }, VRIL_E_SUCCESS,
            { "0,0,1,0,,0" } },
        { "type of a number", 0, 0, "AT+CCFC=0,2", { "+CCFC: 1,1,\"123\",x", "OK" }, VRIL_E_GENERIC_FAILURE, {} },
        { "a number longer than the smallest buffer arrives whole", 0, 0, "AT+CCFC=0,2",
            { "+CCFC: 1,1,\"" + longNumber + "\",145", "OK" }, VRIL_E_SUCCESS, { "1,0,1,145," + longNumber + ",0" } },
        { "unreadable status", 0, 0, "AT+CCFC=0,2", { "+CCFC: x,1", "OK" }, VRIL_E_GENERIC_FAILURE, {} },
        { "second line broken", 0, 0, "AT+CCFC=0,2", { "+CCFC: 1,1", "+CCFC: 1", "OK" }, VRIL_E_GENERIC_FAILURE,
            {} },
        { "OK without lines", 0, 0, "AT+CCFC=0,2", { "OK" }, VRIL_E_GENERIC_FAILURE, {} },
        { "refused", 0, 0, "AT+CCFC=0,2", { "+CME ERROR: 303" }, VRIL_E_CME_303_305, {} },
    };
    ASSERT_TRUE(bench.MakeSimReady());
    for (const Case &c : cases) {
        bench.modem.AnswerOnce("AT+CCFC=", c.lines);
        CallForwardInfo query = Forward(0, c.reason, c.classx, nullptr, 0);
        size_t from = bench.modem.CommandCount();
        Completion done = bench.Send(VRIL_REQUEST_QUERY_CALL_FORWARD_STATUS, &query, sizeof(query));
        EXPECT_EQ(ServiceCommands(bench, from), std::vector<std::string> { c.command }) << c.name;
        EXPECT_EQ(done.error, c.error) << c.name;
        EXPECT_EQ(done.decoded, c.records) << c.name;
        EXPECT_EQ(done.hasData, c.error == VRIL_E_SUCCESS) << c.name;
    }
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

TEST(CallForward, QueryFailuresWithoutASimAnswerNoSim)
{
    ServiceBench bench;
    bench.Start();
    bench.modem.Answer("AT+CCFC=", { "+CME ERROR: 303" });
    CallForwardInfo query = Forward(0, 0, 0, nullptr, 0);
    EXPECT_EQ(bench.Send(VRIL_REQUEST_QUERY_CALL_FORWARD_STATUS, &query, sizeof(query)).error,
        VRIL_E_NO_SIM_FAILURE);
}

// ---- call waiting ---------------------------------------------------------------

TEST(CallWaiting, QueryJoinsTheClassesOfItsLines)
{
    ServiceBench bench;
    bench.Start();
    bench.host.SetCompletionDecoder(VRIL_REQUEST_QUERY_CALL_WAITING, testkit::DecodeInts);
    ASSERT_TRUE(bench.MakeSimReady());
    struct Case {
        int32_t classx;
        const char *command;
        std::vector<std::string> lines;
        int32_t error;
        std::vector<std::string> answer;
    };
    const Case cases[] = {
        { 0, "AT+CCWA=1,2", { "+CCWA: 1,1", "+CCWA: 1,4", "OK" }, VRIL_E_SUCCESS, { "1", "5" } },
        { 1, "AT+CCWA=1,2,1", { "+CCWA: 0", "OK" }, VRIL_E_SUCCESS, { "0", "0" } },
        { 0, "AT+CCWA=1,2", { "+CCWA: 1,1", "+CCWA: 0,2", "OK" }, VRIL_E_SUCCESS, { "0", "3" } }, // last status stays
        { 0, "AT+CCWA=1,2", { "+CCWA: 1,x", "OK" }, VRIL_E_GENERIC_FAILURE, {} },
        { 0, "AT+CCWA=1,2", { "+CME ERROR: 305" }, VRIL_E_CME_303_305, {} },
    };
    for (const Case &c : cases) {
        bench.modem.AnswerOnce("AT+CCWA=", c.lines);
        size_t from = bench.modem.CommandCount();
        Completion done = bench.SendInts(VRIL_REQUEST_QUERY_CALL_WAITING, { c.classx });
        EXPECT_EQ(ServiceCommands(bench, from), std::vector<std::string> { c.command });
        EXPECT_EQ(done.error, c.error) << c.command;
        EXPECT_EQ(done.decoded, c.answer) << c.command;
    }
}

TEST(CallWaiting, SetMapsTheModemErrorAndTheMissingSim)
{
    ServiceBench bench;
    bench.Start();
    struct Case {
        std::vector<int32_t> payload;
        const char *command;
        const char *answer;
        int32_t noSim;
        int32_t withSim;
    };
    const Case cases[] = {
        { { 1, 0 }, "AT+CCWA=1,1", "OK", VRIL_E_SUCCESS, VRIL_E_SUCCESS },
        { { 0, 1 }, "AT+CCWA=1,0,1", "OK", VRIL_E_SUCCESS, VRIL_E_SUCCESS },
        { { 1, 1 }, "AT+CCWA=1,1,1", "+CME ERROR: 304", VRIL_E_NO_SIM_FAILURE, VRIL_E_CME_303_305 },
        { { 1, 1 }, "AT+CCWA=1,1,1", "+CME ERROR: 171", VRIL_E_NO_SIM_FAILURE, VRIL_E_CME_171 },
        { { 1, 1 }, "AT+CCWA=1,1,1", "+CME ERROR: 100", VRIL_E_NO_SIM_FAILURE, VRIL_E_GENERIC_FAILURE },
    };
    for (bool sim : { false, true }) {
        if (sim) {
            ASSERT_TRUE(bench.MakeSimReady());
        }
        for (const Case &c : cases) {
            bench.modem.AnswerOnce("AT+CCWA=", { c.answer });
            size_t from = bench.modem.CommandCount();
            EXPECT_EQ(bench.SendInts(VRIL_REQUEST_SET_CALL_WAITING, c.payload).error, sim ? c.withSim : c.noSim)
                << c.answer << (sim ? " with SIM" : " without SIM");
            EXPECT_EQ(ServiceCommands(bench, from), std::vector<std::string> { c.command });
        }
    }
}

TEST(CallWaiting, ImsFormAnswersTheModemErrorWhateverTheCard)
{
    ServiceBench bench;
    bench.Start();
    size_t from = bench.modem.CommandCount();
    EXPECT_EQ(bench.SendInts(VRIL_REQUEST_IMS_SET_CALL_WAITING, { 1, 2 }).error, VRIL_E_SUCCESS);
    bench.modem.AnswerOnce("AT^CCWAI=", { "+CME ERROR: 304" });
    EXPECT_EQ(bench.SendInts(VRIL_REQUEST_IMS_SET_CALL_WAITING, { 0, 1 }).error, VRIL_E_CME_303_305);
    bench.modem.AnswerOnce("AT^CCWAI=", { "ERROR" });
    EXPECT_EQ(bench.SendInts(VRIL_REQUEST_IMS_SET_CALL_WAITING, { 0, 1 }).error, VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(ServiceCommands(bench, from), (std::vector<std::string> { "AT^CCWAI=1,2", "AT^CCWAI=0,1",
        "AT^CCWAI=0,1" }));
}

// ---- CLIR, CLIP, notification switch, IMS video capability -------------------

TEST(Clir, GetAnswersBothNumbersAndRefusalsByTheCard)
{
    ServiceBench bench;
    bench.Start();
    bench.host.SetCompletionDecoder(VRIL_REQUEST_GET_CLIR, testkit::DecodeInts);
    bench.host.SetCompletionDecoder(VRIL_REQUEST_IMS_GET_CLIR, testkit::DecodeInts);
    bench.modem.AnswerOnce("AT+CLIR?", { "+CLIR: 1,4", "OK" });
    Completion done = bench.Send(VRIL_REQUEST_GET_CLIR, nullptr, 0);
    EXPECT_EQ(done.error, VRIL_E_SUCCESS);
    EXPECT_EQ(done.decoded, (std::vector<std::string> { "1", "4" }));
    bench.modem.AnswerOnce("AT+CLIR?", { "+CLIR: 2,3", "OK" });
    done = bench.Send(VRIL_REQUEST_IMS_GET_CLIR, nullptr, 0);
    EXPECT_EQ(done.decoded, (std::vector<std::string> { "2", "3" }));

    bench.modem.AnswerOnce("AT+CLIR?", { "+CME ERROR: 304" });
    EXPECT_EQ(bench.Send(VRIL_REQUEST_GET_CLIR, nullptr, 0).error, VRIL_E_RADIO_NOT_AVAILABLE);
    ASSERT_TRUE(bench.MakeSimReady());
    bench.modem.AnswerOnce("AT+CLIR?", { "+CME ERROR: 304" });
    EXPECT_EQ(bench.Send(VRIL_REQUEST_GET_CLIR, nullptr, 0).error, VRIL_E_CME_303_305);
    bench.modem.AnswerOnce("AT+CLIR?", { "+CLIR: 1", "OK" });
    EXPECT_EQ(bench.Send(VRIL_REQUEST_GET_CLIR, nullptr, 0).error, VRIL_E_GENERIC_FAILURE);
}

// These requests keep no answer record: only a failed send fails them.
TEST(SuppSettings, SetsJudgedByTheSendAlone)
{
    ServiceBench bench;
    bench.Start();
    bench.modem.Answer("AT+CLIR=", { "ERROR" });
    bench.modem.Answer("AT+CSSN=", { "+CME ERROR: 100" });
    struct Case {
        int32_t id;
        std::vector<int32_t> payload;
        std::vector<std::string> commands;
        int32_t error;
    };
    const Case cases[] = {
        { VRIL_REQUEST_SET_CLIR, { 1 }, { "AT+CLIR=1" }, VRIL_E_SUCCESS },
        { VRIL_REQUEST_IMS_SET_CLIR, { 2 }, { "AT+CLIR=2" }, VRIL_E_SUCCESS },
        { VRIL_REQUEST_SET_SUPP_SVC_NOTIFICATION, { 1, 0 }, { "AT+CSSN=1,0" }, VRIL_E_SUCCESS },
    };
    for (const Case &c : cases) {
        size_t from = bench.modem.CommandCount();
        EXPECT_EQ(bench.SendInts(c.id, c.payload).error, c.error) << c.id;
        EXPECT_EQ(ServiceCommands(bench, from), c.commands) << c.id;
    }
}

// A payload too short for its words answers as no payload does, with no command.
TEST(SuppSettings, ShortPayloadsSendNothing)
{
    ServiceBench bench;
    bench.Start();
    const uint8_t bytes[12] = { 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0 };
    struct Case {
        int32_t id;
        size_t len;
        int32_t error;
    };
    const Case cases[] = {
        { VRIL_REQUEST_SET_CLIR, 2, VRIL_E_GENERIC_FAILURE },
        { VRIL_REQUEST_IMS_SET_CLIR, 3, VRIL_E_GENERIC_FAILURE },
        { VRIL_REQUEST_QUERY_CALL_WAITING, 2, VRIL_E_RADIO_NOT_AVAILABLE }, // its no-SIM error
        { VRIL_REQUEST_SET_CALL_WAITING, 4, VRIL_E_NO_SIM_FAILURE },
        { VRIL_REQUEST_IMS_SET_CALL_WAITING, 4, VRIL_E_GENERIC_FAILURE },
        { VRIL_REQUEST_SET_SUPP_SVC_NOTIFICATION, 4, VRIL_E_GENERIC_FAILURE },
        { VRIL_REQUEST_ZV_SET_IMSVT_CAPABILITY, 12, VRIL_E_GENERIC_FAILURE },
        { VRIL_REQUEST_ZV_SET_IMSVT_CAPABILITY, 4, VRIL_E_GENERIC_FAILURE },
    };
    size_t from = bench.modem.CommandCount();
    for (const Case &c : cases) {
        EXPECT_EQ(bench.Send(c.id, bytes, c.len).error, c.error) << c.id << " with " << c.len << " bytes";
    }
    EXPECT_TRUE(ServiceCommands(bench, from).empty());
}

TEST(Clip, AnswersThePresentationStatus)
{
    ServiceBench bench;
    bench.Start();
    bench.host.SetCompletionDecoder(VRIL_REQUEST_QUERY_CLIP, testkit::DecodeInts);
    bench.modem.AnswerOnce("AT+CLIP?", { "+CLIP: 1,2", "OK" });
    Completion done = bench.Send(VRIL_REQUEST_QUERY_CLIP, nullptr, 0);
    EXPECT_EQ(done.error, VRIL_E_SUCCESS);
    EXPECT_EQ(done.decoded, std::vector<std::string> { "2" });
    bench.modem.AnswerOnce("AT+CLIP?", { "+CME ERROR: 305" });
    EXPECT_EQ(bench.Send(VRIL_REQUEST_QUERY_CLIP, nullptr, 0).error, VRIL_E_RADIO_NOT_AVAILABLE);
    ASSERT_TRUE(bench.MakeSimReady());
    bench.modem.AnswerOnce("AT+CLIP?", { "+CME ERROR: 305" });
    EXPECT_EQ(bench.Send(VRIL_REQUEST_QUERY_CLIP, nullptr, 0).error, VRIL_E_CME_303_305);
    bench.modem.AnswerOnce("AT+CLIP?", { "+CLIP: 1", "OK" });
    EXPECT_EQ(bench.Send(VRIL_REQUEST_QUERY_CLIP, nullptr, 0).error, VRIL_E_GENERIC_FAILURE);
}

TEST(ImsVtCapability, ExactlyTwoWordsAndTheFinalLine)
{
    ServiceBench bench;
    bench.Start();
    size_t from = bench.modem.CommandCount();
    EXPECT_EQ(bench.SendInts(VRIL_REQUEST_ZV_SET_IMSVT_CAPABILITY, { 1, 0 }).error, VRIL_E_SUCCESS);
    bench.modem.AnswerOnce("AT^IMSVTCAPCFG=", { "+CME ERROR: 304" });
    EXPECT_EQ(bench.SendInts(VRIL_REQUEST_ZV_SET_IMSVT_CAPABILITY, { 0, 1 }).error, VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(bench.SendInts(VRIL_REQUEST_ZV_SET_IMSVT_CAPABILITY, { 0, 1, 2 }).error, VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(ServiceCommands(bench, from), (std::vector<std::string> { "AT^IMSVTCAPCFG=1,0",
        "AT^IMSVTCAPCFG=0,1" }));
}

// ---- barring password -----------------------------------------------------------

TEST(BarringPassword, ChangeSendsTheThreeTextsQuoted)
{
    ServiceBench bench;
    bench.Start();
    ASSERT_TRUE(bench.MakeSimReady());
    size_t from = bench.modem.CommandCount();
    EXPECT_EQ(bench.SendStrings(VRIL_REQUEST_CHANGE_BARRING_PASSWORD, { "AO", "1234", "4321" }).error,
        VRIL_E_SUCCESS);
    bench.modem.AnswerOnce("AT+CPWD=", { "+CME ERROR: 304" });
    EXPECT_EQ(bench.SendStrings(VRIL_REQUEST_CHANGE_BARRING_PASSWORD, { "AB", "0000", "1111" }).error,
        VRIL_E_CME_303_305);
    EXPECT_EQ(ServiceCommands(bench, from), (std::vector<std::string> { "AT+CPWD=\"AO\",\"1234\",\"4321\"",
        "AT+CPWD=\"AB\",\"0000\",\"1111\"" }));
    // A missing text or a short payload sends nothing.
    from = bench.modem.CommandCount();
    EXPECT_EQ(bench.SendStrings(VRIL_REQUEST_CHANGE_BARRING_PASSWORD, { "AO", "1234", nullptr }).error,
        VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(bench.SendStrings(VRIL_REQUEST_CHANGE_BARRING_PASSWORD, { "AO", "1234" }).error,
        VRIL_E_GENERIC_FAILURE);
    EXPECT_TRUE(ServiceCommands(bench, from).empty());
}

// Every checked host text with a quote, a carriage return or a letter it may
// not hold: refused before anything reaches the modem.
TEST(HostTexts, RefusedInEveryCheckedField)
{
    ServiceBench bench;
    bench.Start();
    ASSERT_TRUE(bench.MakeSimReady());
    const char *const bad[] = { "12\"3", "12\r3", "12x3" };
    size_t from = bench.modem.CommandCount();
    for (const char *text : bad) {
        std::string shown = testing::PrintToString(std::string(text));
        CallForwardInfo info = Forward(3, 2, 1, const_cast<char *>(text), 20);
        EXPECT_EQ(bench.Send(VRIL_REQUEST_SET_CALL_FORWARD, &info, sizeof(info)).error, VRIL_E_INVALID_ARGUMENTS)
            << "number " << shown;
        EXPECT_EQ(bench.SendStrings(VRIL_REQUEST_CHANGE_BARRING_PASSWORD, { "AO", text, "4321" }).error,
            VRIL_E_INVALID_ARGUMENTS) << "old password " << shown;
        EXPECT_EQ(bench.SendStrings(VRIL_REQUEST_CHANGE_BARRING_PASSWORD, { "AO", "1234", text }).error,
            VRIL_E_INVALID_ARGUMENTS) << "new password " << shown;
    }
    for (const char *facility : { "A\"", "A\r", "Ao", "AOX", "A" }) {
        EXPECT_EQ(bench.SendStrings(VRIL_REQUEST_CHANGE_BARRING_PASSWORD, { facility, "1234", "4321" }).error,
            VRIL_E_INVALID_ARGUMENTS) << "facility " << testing::PrintToString(std::string(facility));
    }
    // A password of more than 16 digits is no facility password.
    EXPECT_EQ(bench.SendStrings(VRIL_REQUEST_CHANGE_BARRING_PASSWORD, { "AO", "12345678901234567", "4321" }).error,
        VRIL_E_INVALID_ARGUMENTS);
    EXPECT_TRUE(ServiceCommands(bench, from).empty());
}

// ---- notifications --------------------------------------------------------------

TEST(SuppNotifications, LinesToTheHostRecords)
{
    ServiceBench bench;
    bench.Start();
    bench.host.SetReportDecoder(VRIL_UNSOL_SUPP_SVC_NOTIFICATION, DecodeSuppNotification);
    bench.host.SetReportDecoder(VRIL_UNSOL_IMS_SUPP_SVC_NOTIFICATION, DecodeImsSuppNotification);
    struct Case {
        const char *line;
        int32_t id; // 0: nothing is reported
        std::vector<std::string> fields;
    };
    const int32_t CS = VRIL_UNSOL_SUPP_SVC_NOTIFICATION;
    const int32_t IMS = VRIL_UNSOL_IMS_SUPP_SVC_NOTIFICATION;
    const Case cases[] = {
        { "+CSSU: 1,3", CS, { "1", "1", "3", "0", "(null)" } },
        { "+CSSI: 2", CS, { "0", "2", "0", "0", "(null)" } },
        { "+CSSI: 4,2", CS, { "0", "4", "2", "0", "(null)" } },              // closed user group index
        { "+CSSU: 16,5", CS, { "1", "16", "5", "0", "(null)" } },
        { "+CSSU: 1,3,\"13800000000\",129", CS, { "1", "1", "3", "129", "13800000000" } },
        { "+CSSU: 1,3,\"13800000000\"", CS, { "1", "1", "3", "0", "13800000000" } }, // the type is optional
        { "+CSSU: 4,7", CS, { "1", "4", "0", "0", "(null)" } },              // no index for this code
        { "+CSSI: 1,9", CS, { "0", "1", "0", "0", "(null)" } },
        { "+CSSU: 1", 0, {} },                                                // its index is missing
        { "+CSSI: x", 0, {} },
        { "^CSSI: 1,2,3,\"123\",145,7", IMS, { "0", "1", "3", "2", "145", "123", "7" } },
        { "^CSSI: 2,4,5", IMS, { "0", "2", "5", "4", "0", "(null)", "0" } },
        { "^CSSI: 2,x,5", IMS, { "0", "2", "5", "0", "0", "(null)", "0" } },   // field 2 may fail
        { "^CSSUEX: 3,1,2,\"456\",129", IMS, { "1", "3", "2", "1", "129", "456", "0" } },
        { "^CSSUEX: 3,1,2,\"456\",129,9", IMS, { "1", "3", "2", "1", "129", "456", "0" } }, // no cause here
        { "^CSSUEX: 3,1", 0, {} },                                            // field 3 is needed
        { "^CSSI: 1,2,3,\"123\"", 0, {} },                                    // a number needs field 5
        { "^CSSI: 1,2,3,\"123\",145,x", 0, {} },
    };
    // A line known to report follows each line under test: once its report is
    // in, the line before it has been handled.
    const std::vector<std::string> markerFields = { "0", "0", "0", "0", "(null)" };
    auto isMarker = [&markerFields](const Report &r) { return r.decoded == markerFields; };
    size_t markers = 0;
    for (const Case &c : cases) {
        size_t from = bench.host.Reports().size();
        bench.modem.Inject(0, 0, c.line);
        bench.modem.Inject(0, 0, "+CSSI: 0");
        auto marker = bench.host.WaitReport(CS, 0, isMarker, ++markers);
        ASSERT_TRUE(marker) << c.line;
        std::vector<Report> reports;
        std::vector<Report> all = bench.host.Reports();
        for (size_t i = from; i < all.size(); ++i) {
            if ((all[i].id == CS || all[i].id == IMS) && all[i].seq != marker->seq) {
                reports.push_back(all[i]);
            }
        }
        if (c.id == 0) {
            EXPECT_TRUE(reports.empty()) << c.line;
            continue;
        }
        ASSERT_EQ(reports.size(), 1u) << c.line;
        EXPECT_EQ(reports[0].id, c.id) << c.line;
        EXPECT_EQ(reports[0].decoded, c.fields) << c.line;
    }
}
