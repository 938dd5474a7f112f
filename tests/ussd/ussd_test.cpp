// USSD end to end: the strings the modem receives, the answers the host gets,
// the network's "+CUSD:" messages as the host receives them, and a log that
// never shows a USSD string.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gsm7_codec.h"
#include "service_bench.h"

using namespace service_test;

namespace {

const std::vector<std::string> kSecrets = { "*100#", "AA180C3602", "*123*4567#" };

// No log line holds a USSD string or its packed form.
::testing::AssertionResult LogHoldsNoSecret(FakeHost &host)
{
    for (const testkit::LogLine &line : host.Log().Lines()) {
        for (const std::string &secret : kSecrets) {
            if (line.text.find(secret) != std::string::npos) {
                return ::testing::AssertionFailure() << "logged: " << line.text;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(SendUssd, SendsThePackedStringAndAnswersByTheModem)
{
    ServiceBench bench;
    bench.Start();
    size_t from = bench.modem.CommandCount();
    EXPECT_EQ(bench.SendString(VRIL_REQUEST_SEND_USSD, "*100#").error, VRIL_E_SUCCESS);
    EXPECT_EQ(bench.Commands("AT+CUSD", from), std::vector<std::string> { "AT+CUSD=1,\"AA180C3602\",15" });

    struct Case {
        const char *answer;
        int32_t noSim;
        int32_t withSim;
    };
    const Case cases[] = {
        { "+CME ERROR: 304", VRIL_E_NO_SIM_FAILURE, VRIL_E_CME_303_305 },
        { "ERROR", VRIL_E_NO_SIM_FAILURE, VRIL_E_GENERIC_FAILURE },
    };
    for (bool sim : { false, true }) {
        if (sim) {
            ASSERT_TRUE(bench.MakeSimReady());
        }
        for (const Case &c : cases) {
            bench.modem.AnswerOnce("AT+CUSD=1", { c.answer });
            EXPECT_EQ(bench.SendString(VRIL_REQUEST_SEND_USSD, "*123*4567#").error, sim ? c.withSim : c.noSim)
                << c.answer;
        }
    }
    EXPECT_TRUE(LogHoldsNoSecret(bench.host));
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

TEST(SendUssd, ALongStringIsCutToItsFirst160Octets)
{
    ServiceBench bench;
    bench.Start();
    std::string text;
    for (int i = 0; i < 200; ++i) {
        text += static_cast<char>('0' + i % 10);
    }
    size_t from = bench.modem.CommandCount();
    EXPECT_EQ(bench.SendString(VRIL_REQUEST_SEND_USSD, text.c_str()).error, VRIL_E_SUCCESS);
    std::vector<std::string> sent = bench.Commands("AT+CUSD=1,", from);
    ASSERT_EQ(sent.size(), 1u);
    const std::string prefix = "AT+CUSD=1,\"";
    const std::string suffix = "\",15";
    ASSERT_GT(sent[0].size(), prefix.size() + suffix.size());
    std::string hex = sent[0].substr(prefix.size(), sent[0].size() - prefix.size() - suffix.size());
    EXPECT_EQ(hex.size(), 320u);
    // The octets are those of the whole string's packing, cut.
    std::vector<uint8_t> septets;
    ASSERT_TRUE(Gsm7EncodeAscii(text, septets));
    std::vector<uint8_t> packed = Gsm7Pack(septets);
    ASSERT_EQ(packed.size(), 175u);
    std::vector<uint8_t> cut(packed.begin(), packed.begin() + 160);
    EXPECT_EQ(UssdHexToOctets(hex), cut);
}

// A character without a septet would pack into another string than the host's.
TEST(SendUssd, CharactersWithoutASeptetAreRefused)
{
    ServiceBench bench;
    bench.Start();
    size_t from = bench.modem.CommandCount();
    for (const char *text : { "*100#\xC3\xA9", "*10`0#", "*100#\x01", "\x7F" }) {
        EXPECT_EQ(bench.SendString(VRIL_REQUEST_SEND_USSD, text).error, VRIL_E_INVALID_ARGUMENTS)
            << testing::PrintToString(std::string(text));
    }
    EXPECT_TRUE(bench.Commands("AT+CUSD", from).empty());
    // LF, CR and the extension characters have septets.
    EXPECT_EQ(bench.SendString(VRIL_REQUEST_SEND_USSD, "[1]\r\n").error, VRIL_E_SUCCESS);
}

TEST(CancelUssd, AnswersByTheModem)
{
    ServiceBench bench;
    bench.Start();
    size_t from = bench.modem.CommandCount();
    EXPECT_EQ(bench.Send(VRIL_REQUEST_CANCEL_USSD, nullptr, 0).error, VRIL_E_SUCCESS);
    EXPECT_EQ(bench.Commands("AT+CUSD", from), std::vector<std::string> { "AT+CUSD=2" });
    bench.modem.AnswerOnce("AT+CUSD=2", { "+CME ERROR: 304" });
    EXPECT_EQ(bench.Send(VRIL_REQUEST_CANCEL_USSD, nullptr, 0).error, VRIL_E_NO_SIM_FAILURE);
    ASSERT_TRUE(bench.MakeSimReady());
    bench.modem.AnswerOnce("AT+CUSD=2", { "+CME ERROR: 304" });
    EXPECT_EQ(bench.Send(VRIL_REQUEST_CANCEL_USSD, nullptr, 0).error, VRIL_E_CME_303_305);
}

TEST(OnUssd, MessagesReachTheHostDecoded)
{
    ServiceBench bench;
    bench.Start();
    bench.host.SetReportDecoder(VRIL_UNSOL_ON_USSD, testkit::DecodeStringArray);
    struct Case {
        const char *line;
        std::vector<std::string> report; // empty: nothing reported
    };
    const Case cases[] = {
        { "+CUSD: 0,\"AA180C3602\",15", { "0", "*100#" } },
        { "+CUSD: 2", { "2", "(null)" } },
        { "+CUSD: 1,\"00480069\",72", { "1", "Hi" } },
        { "+CUSD: 0,\"0045004E00480069\",17", { "0", "NHi" } },
        { "+CUSD: 5,\"4869\",68", { "5", "Hi" } },
        { "+CUSD: 0,\"31D98C56B3DD1A\",15", { "0", "1234567\r" } },
        { "+CUSD: 6,\"AA180C3602\",15", {} },
        { "+CUSD: -1", {} },
        { "+CUSD: 0,\"AA180C3602\"", {} },   // no coding scheme
        { "+CUSD: x", {} },
    };
    // Each line is followed by one known to report: its report closes the line under test.
    const std::vector<std::string> marker = { "4", "(null)" };
    auto isMarker = [&marker](const Report &r) { return r.decoded == marker; };
    size_t markers = 0;
    for (const Case &c : cases) {
        size_t from = bench.host.Reports().size();
        bench.modem.Inject(0, 0, c.line);
        bench.modem.Inject(0, 0, "+CUSD: 4");
        ASSERT_TRUE(bench.host.WaitReport(VRIL_UNSOL_ON_USSD, 0, isMarker, ++markers)) << c.line;
        std::vector<Report> reports = bench.ReportsOf(VRIL_UNSOL_ON_USSD, from);
        ASSERT_FALSE(reports.empty());
        reports.pop_back();
        if (c.report.empty()) {
            EXPECT_TRUE(reports.empty()) << c.line;
            continue;
        }
        ASSERT_EQ(reports.size(), 1u) << c.line;
        EXPECT_EQ(reports[0].decoded, c.report) << c.line;
        EXPECT_EQ(reports[0].bytes.size(), 2 * sizeof(char *)) << c.line;
    }
    EXPECT_TRUE(LogHoldsNoSecret(bench.host));
}
