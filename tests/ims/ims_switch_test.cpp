// IMS switches end to end: the switch with the voice domain, its parameter
// and the alarm bits that follow it, the consistency of the read, the VoLTE
// encryption switch, and the VoNR switch with its radio cycle.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "ims_bench.h"
#include "ims_services.h"
#include "modem_control.h"
#include "modem_threads.h"
#include "ril_platform.h"

using namespace ims_test;

namespace {

const std::vector<std::string> kSwitchFamilies = { "AT^IMSSWITCH", "AT+CEVDP", "AT^ZQDALARMRLATCFG" };

std::string Prop(const char *key)
{
    char value[PROPERTY_VALUE_MAX] = { 0 };
    property_get(key, value, "");
    return value;
}

// An exact command line, as a rule pattern.
testkit::Rule Exactly(const std::string &command, std::vector<std::string> reply)
{
    std::string pattern = "^";
    for (char c : command) {
        if (std::string("^$\\.*+?()[]{}|").find(c) != std::string::npos) {
            pattern += '\\';
        }
        pattern += c;
    }
    pattern += "$";
    testkit::Rule rule;
    rule.pattern = pattern;
    rule.regex = true;
    rule.reply = std::move(reply);
    rule.once = true;
    return rule;
}

} // namespace

TEST(ImsSwitch, SetOffGoesCsFirstWritesTheParameterAndClearsTheAlarmBits)
{
    ImsBench bench;
    bench.Start();
    property_set("persist.ril.modem0_imsswitch", "2");
    bench.modem.AddRule(Exactly("AT^ZQDALARMRLATCFG=0", { "^ZQDALARMRLATCFG: 80", "OK" }));
    size_t from = bench.modem.CommandCount();
    Completion done = bench.SendInts(VRIL_REQUEST_SET_IMS_SWITCH, { 0 });
    EXPECT_EQ(done.error, VRIL_E_SUCCESS);
    ASSERT_TRUE(bench.modem.WaitCommand("AT^ZQDALARMRLATCFG=0,0", 0, 0, from));
    ASSERT_TRUE(bench.Flush(0));
    EXPECT_EQ(bench.CommandsOf(kSwitchFamilies, from), (std::vector<std::string> { "AT+CEVDP=1", "AT^IMSSWITCH=0",
        "AT^ZQDALARMRLATCFG=0", "AT^ZQDALARMRLATCFG=0,0" }));
    for (const testkit::Command &command : bench.modem.Commands()) {
        if (command.index >= from && command.text.rfind("AT^ZQDALARMRLATCFG", 0) == 0) {
            EXPECT_EQ(command.channel, 0) << command.text;
        }
    }
    EXPECT_EQ(Prop("persist.ril.modem0_imsswitch"), "0");
}

TEST(ImsSwitch, SetRequestOrderRefusalsAndCodes)
{
    ImsBench bench;
    bench.Start();
    struct Case {
        const char *name;
        int32_t value;
        std::vector<std::pair<std::string, std::vector<std::string>>> answers;
        int32_t error;
        std::vector<std::string> commands; // of the request itself
        const char *prop;                  // the parameter afterwards
    };
    const std::vector<Case> cases = {
        { "on", 1, {}, VRIL_E_SUCCESS, { "AT^IMSSWITCH=1", "AT+CEVDP=3" }, "1" },
        { "on refused with 308", 1, { { "AT^IMSSWITCH=1", { "+CME ERROR: 308" } } }, VRIL_E_CME_308,
            { "AT^IMSSWITCH=1" }, "1" },
        { "off refused with 307", 0, { { "AT+CEVDP=1", { "+CME ERROR: 307" } } }, VRIL_E_CME_307, { "AT+CEVDP=1" },
            "1" },
        // The accepted step before a refusal stays in force.
        { "off, switch refused with 309", 0, { { "AT^IMSSWITCH=0", { "+CME ERROR: 309" } } }, VRIL_E_CME_309,
            { "AT+CEVDP=1", "AT^IMSSWITCH=0" }, "1" },
        { "on, domain refused with another CME", 1, { { "AT+CEVDP=3", { "+CME ERROR: 100" } } },
            VRIL_E_GENERIC_FAILURE, { "AT^IMSSWITCH=1", "AT+CEVDP=3" }, "1" },
        { "on, plain error", 1, { { "AT^IMSSWITCH=1", { "ERROR" } } }, VRIL_E_GENERIC_FAILURE, { "AT^IMSSWITCH=1" },
            "1" },
        { "2 sends nothing", 2, {}, VRIL_E_GENERIC_FAILURE, {}, "1" },
        { "-1 sends nothing", -1, {}, VRIL_E_GENERIC_FAILURE, {}, "1" },
    };
    for (const Case &c : cases) {
        std::vector<int> rules;
        for (const auto &answer : c.answers) {
            rules.push_back(bench.modem.AnswerOnce(answer.first, answer.second));
        }
        size_t from = bench.modem.CommandCount();
        Completion done = bench.SendInts(VRIL_REQUEST_SET_IMS_SWITCH, { c.value });
        ASSERT_TRUE(bench.Flush(0));
        for (int rule : rules) {
            bench.modem.RemoveRule(rule);
        }
        EXPECT_EQ(done.error, c.error) << c.name;
        EXPECT_EQ(bench.CommandsOf({ "AT^IMSSWITCH", "AT+CEVDP" }, from), c.commands) << c.name;
        EXPECT_EQ(Prop("persist.ril.modem0_imsswitch"), c.prop) << c.name;
        // Only a success synchronises the alarm bits.
        EXPECT_EQ(bench.CommandsOf({ "AT^ZQDALARMRLATCFG" }, from).empty(), c.error != VRIL_E_SUCCESS) << c.name;
    }
    const uint8_t three[3] = { 1, 0, 0 };
    size_t from = bench.modem.CommandCount();
    EXPECT_EQ(bench.Send(VRIL_REQUEST_SET_IMS_SWITCH, three, 3).error, VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(bench.Send(VRIL_REQUEST_SET_IMS_SWITCH, nullptr, 0).error, VRIL_E_GENERIC_FAILURE);
    EXPECT_TRUE(bench.CommandsOf(kSwitchFamilies, from).empty());
}

TEST(ImsSwitch, GetKeepsTheSwitchConsistentWithTheDomain)
{
    ImsBench bench;
    bench.Start();
    property_set("persist.ril.modem0_imsswitch", "2");
    struct Case {
        const char *name;
        int32_t imsSwitch;
        int32_t domain;
        std::vector<std::string> commands; // after the two queries
        int32_t answer;
    };
    const std::vector<Case> cases = {
        { "off with PS preferred is switched on", 0, 3, { "AT^IMSSWITCH=1" }, 1 },
        { "on with domain 4 stays", 1, 4, {}, 0 },
        { "on with CS only is switched off", 1, 1, { "AT^IMSSWITCH=0" }, 0 },
        { "on with PS preferred stays", 1, 3, {}, 1 },
        { "off with domain 2 stays", 0, 2, {}, 0 },
    };
    for (const Case &c : cases) {
        int a = bench.modem.AnswerOnce("AT^IMSSWITCH?", { "^IMSSWITCH: " + std::to_string(c.imsSwitch), "OK" });
        int b = bench.modem.AnswerOnce("AT+CEVDP?", { "+CEVDP: " + std::to_string(c.domain), "OK" });
        size_t from = bench.modem.CommandCount();
        Completion done = bench.SendInts(VRIL_REQUEST_GET_IMS_SWITCH, {});
        ASSERT_TRUE(bench.Flush(0));
        bench.modem.RemoveRule(a);
        bench.modem.RemoveRule(b);
        EXPECT_EQ(done.error, VRIL_E_SUCCESS) << c.name;
        EXPECT_EQ(done.Ints(), (std::vector<int32_t> { c.answer })) << c.name;
        std::vector<std::string> expected = { "AT^IMSSWITCH?", "AT+CEVDP?" };
        expected.insert(expected.end(), c.commands.begin(), c.commands.end());
        EXPECT_EQ(bench.CommandsOf({ "AT^IMSSWITCH", "AT+CEVDP" }, from), expected) << c.name;
        // The read synchronises the alarm bits but leaves the parameter.
        EXPECT_EQ(bench.CommandsOf({ "AT^ZQDALARMRLATCFG" }, from).size(), 1u) << c.name;
        EXPECT_EQ(Prop("persist.ril.modem0_imsswitch"), "2") << c.name;
    }
    struct Failure {
        const char *name;
        std::vector<std::pair<std::string, std::vector<std::string>>> answers;
    };
    const std::vector<Failure> failures = {
        { "switch query refused", { { "AT^IMSSWITCH?", { "ERROR" } } } },
        { "domain unreadable", { { "AT^IMSSWITCH?", { "^IMSSWITCH: 1", "OK" } }, { "AT+CEVDP?", { "+CEVDP: x", "OK" } } } },
        { "domain without line", { { "AT^IMSSWITCH?", { "^IMSSWITCH: 1", "OK" } }, { "AT+CEVDP?", { "OK" } } } },
        { "the correction refused", { { "AT^IMSSWITCH?", { "^IMSSWITCH: 0", "OK" } },
            { "AT+CEVDP?", { "+CEVDP: 3", "OK" } }, { "AT^IMSSWITCH=1", { "ERROR" } } } },
    };
    for (const Failure &f : failures) {
        std::vector<int> rules;
        for (const auto &answer : f.answers) {
            rules.push_back(bench.modem.AnswerOnce(answer.first, answer.second));
        }
        size_t from = bench.modem.CommandCount();
        Completion done = bench.SendInts(VRIL_REQUEST_GET_IMS_SWITCH, {});
        ASSERT_TRUE(bench.Flush(0));
        for (int rule : rules) {
            bench.modem.RemoveRule(rule);
        }
        EXPECT_EQ(done.error, VRIL_E_GENERIC_FAILURE) << f.name;
        EXPECT_TRUE(bench.CommandsOf({ "AT^ZQDALARMRLATCFG" }, from).empty()) << f.name;
    }
}

// The alarm bits 0x50 follow the switch; a value that already agrees is not written.
TEST(ImsSwitch, AlarmBitsFollowTheSwitch)
{
    ImsBench bench;
    bench.Start();
    struct Case {
        int32_t nvValue;
        int32_t imsSwitch;
        const char *write; // nullptr: nothing written
    };
    const Case cases[] = {
        { 0, 1, "AT^ZQDALARMRLATCFG=0,80" },
        { 0, 0, nullptr },
        { 0x10, 1, nullptr },
        { 0x10, 0, "AT^ZQDALARMRLATCFG=0,0" },
        { 0x50, 1, nullptr },
        { 0x50, 0, "AT^ZQDALARMRLATCFG=0,0" },
        { 0x107, 1, "AT^ZQDALARMRLATCFG=0,343" },
        { 0x157, 0, "AT^ZQDALARMRLATCFG=0,263" },
    };
    for (const Case &c : cases) {
        int rule = bench.modem.AddRule(Exactly("AT^ZQDALARMRLATCFG=0",
            { "^ZQDALARMRLATCFG: " + std::to_string(c.nvValue), "OK" }));
        size_t from = bench.modem.CommandCount();
        ASSERT_TRUE(testkit::OnCommandThread(0, 0, [&c] {
            std::atomic<int32_t> slot { c.imsSwitch };
            SyncImsZqdSwitch(&slot);
        }));
        bench.modem.RemoveRule(rule);
        std::vector<std::string> expected = { "AT^ZQDALARMRLATCFG=0" };
        if (c.write != nullptr) {
            expected.push_back(c.write);
        }
        EXPECT_EQ(bench.CommandsOf({ "AT^ZQDALARMRLATCFG" }, from), expected) << c.nvValue << "/" << c.imsSwitch;
    }
    // Nothing to read: nothing written.
    size_t from = bench.modem.CommandCount();
    int refused = bench.modem.AddRule(Exactly("AT^ZQDALARMRLATCFG=0", { "ERROR" }));
    ASSERT_TRUE(testkit::OnCommandThread(0, 0, [] {
        std::atomic<int32_t> slot { 1 };
        SyncImsZqdSwitch(&slot);
        SyncImsZqdSwitch(nullptr);
    }));
    bench.modem.RemoveRule(refused);
    EXPECT_EQ(bench.CommandsOf({ "AT^ZQDALARMRLATCFG" }, from), (std::vector<std::string> { "AT^ZQDALARMRLATCFG=0" }));
}

TEST(ImsSwitch, ParameterWritesAndTheirBounds)
{
    ImsBench bench;
    bench.Start();
    property_set("persist.ril.modem0_imsswitch", "x");
    property_set("persist.ril.modem1_imsswitch", "x");
    testkit::OnModemThread(0, [] {
        UpdateImsSwitchProp(1, 1);
        UpdateImsSwitchProp(3, 0);
        UpdateImsSwitchProp(-1, 0);
        UpdateImsSwitchProp(0, 3);
    });
    EXPECT_EQ(Prop("persist.ril.modem1_imsswitch"), "1");
    EXPECT_EQ(Prop("persist.ril.modem0_imsswitch"), "x");
    testkit::OnModemThread(0, [] { ClearImsSwitchProp(); });
    EXPECT_EQ(Prop("persist.ril.modem0_imsswitch"), "2");
    EXPECT_EQ(Prop("persist.ril.modem1_imsswitch"), "1");
}

TEST(ImsSwitch, VolteEncryptCallSwitch)
{
    ImsBench bench;
    bench.Start();
    size_t from = bench.modem.CommandCount();
    EXPECT_EQ(bench.SendInts(VRIL_REQUEST_EXT_SET_VOLTE_ENCRYPT_CALL_SWITCH, { 1 }).error, VRIL_E_SUCCESS);
    int rule = bench.modem.AnswerOnce("AT^CALLENCRYPT=0", { "ERROR" });
    EXPECT_EQ(bench.SendInts(VRIL_REQUEST_EXT_SET_VOLTE_ENCRYPT_CALL_SWITCH, { 0 }).error, VRIL_E_GENERIC_FAILURE);
    bench.modem.RemoveRule(rule);
    const uint8_t two[2] = { 1, 0 };
    EXPECT_EQ(bench.Send(VRIL_REQUEST_EXT_SET_VOLTE_ENCRYPT_CALL_SWITCH, two, 2).error, VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(bench.CommandsOf({ "AT^CALLENCRYPT" }, from),
        (std::vector<std::string> { "AT^CALLENCRYPT=1", "AT^CALLENCRYPT=0" }));
}

namespace {

struct VonrCase {
    const char *name;
    const char *vonrType;
    int32_t value;
    std::vector<std::pair<std::string, std::vector<std::string>>> answers;
    int32_t error;
    std::vector<std::string> commands;
    VrilRadioState radioAfter;
};

VrilRadioState RadioOfModem0()
{
    VrilRadioState state = VRIL_RADIO_STATE_UNAVAILABLE;
    testkit::OnModemThread(0, [&state] { state = CurrentStateWithModemId(0); });
    return state;
}

} // namespace

TEST(ImsSwitch, VonrSwitchCyclesTheRadioThroughItsState)
{
    ImsBench bench;
    bench.Start();
    const std::vector<VonrCase> cases = {
        { "on, type 23", "23", 1, {}, VRIL_E_SUCCESS, { "AT^NRRCCAPCFG=2,1", "AT+CFUN=0", "AT+CFUN=1" },
            VRIL_RADIO_STATE_SIM_READY },
        { "on, type 2", "2", 1, {}, VRIL_E_SUCCESS, { "AT^NRRCCAPCFG=2,2", "AT+CFUN=0", "AT+CFUN=1" },
            VRIL_RADIO_STATE_SIM_READY },
        { "on, type 3", "3", 1, {}, VRIL_E_SUCCESS, { "AT^NRRCCAPCFG=2,3", "AT+CFUN=0", "AT+CFUN=1" },
            VRIL_RADIO_STATE_SIM_READY },
        { "on, no type", "", 1, {}, VRIL_E_SUCCESS, { "AT^NRRCCAPCFG=2,1", "AT+CFUN=0", "AT+CFUN=1" },
            VRIL_RADIO_STATE_SIM_READY },
        { "off", "3", 0, {}, VRIL_E_SUCCESS, { "AT^NRRCCAPCFG=2,0", "AT+CFUN=0", "AT+CFUN=1" },
            VRIL_RADIO_STATE_SIM_READY },
        { "2 sends nothing", "", 2, {}, VRIL_E_GENERIC_FAILURE, {}, VRIL_RADIO_STATE_SIM_READY },
        { "capability refused", "", 1, { { "AT^NRRCCAPCFG", { "ERROR" } } }, VRIL_E_GENERIC_FAILURE,
            { "AT^NRRCCAPCFG=2,1" }, VRIL_RADIO_STATE_SIM_READY },
        { "radio off refused", "", 1, { { "AT+CFUN=0", { "ERROR" } } }, VRIL_E_GENERIC_FAILURE,
            { "AT^NRRCCAPCFG=2,1", "AT+CFUN=0" }, VRIL_RADIO_STATE_SIM_READY },
        // Last: the radio stays off and the core says so.
        { "radio on refused", "", 1, { { "AT+CFUN=1", { "ERROR" } } }, VRIL_E_GENERIC_FAILURE,
            { "AT^NRRCCAPCFG=2,1", "AT+CFUN=0", "AT+CFUN=1" }, VRIL_RADIO_STATE_OFF },
    };
    for (const VonrCase &c : cases) {
        property_set("ro.odm.ril.vonr_type", c.vonrType);
        std::vector<int> rules;
        for (const auto &answer : c.answers) {
            rules.push_back(bench.modem.AnswerOnce(answer.first, answer.second));
        }
        size_t from = bench.modem.CommandCount();
        size_t radioReports = bench.host.ReportCount(VRIL_UNSOL_RESPONSE_RADIO_STATE_CHANGED);
        Completion done = bench.SendInts(VRIL_REQUEST_EXT_SET_VONR_SWITCH, { c.value });
        for (int rule : rules) {
            bench.modem.RemoveRule(rule);
        }
        EXPECT_EQ(done.error, c.error) << c.name;
        EXPECT_EQ(bench.CommandsOf({ "AT^NRRCCAPCFG", "AT+CFUN" }, from), c.commands) << c.name;
        EXPECT_EQ(RadioOfModem0(), c.radioAfter) << c.name;
        EXPECT_EQ(bench.host.ReportCount(VRIL_UNSOL_RESPONSE_RADIO_STATE_CHANGED) - radioReports,
            c.radioAfter == VRIL_RADIO_STATE_OFF ? 1u : 0u) << c.name;
    }
}

// With the radio off or unavailable only the capability is written; it takes
// effect at the next radio on.
TEST(ImsSwitch, VonrSwitchLeavesARadioThatIsOffOff)
{
    ImsBench bench;
    bench.Start();
    property_set("ro.odm.ril.vonr_type", "23");
    for (VrilRadioState state : { VRIL_RADIO_STATE_OFF, VRIL_RADIO_STATE_UNAVAILABLE }) {
        testkit::OnModemThread(0, [state] { SetRadioState(state); });
        size_t from = bench.modem.CommandCount();
        void *token = bench.host.NewToken(VRIL_REQUEST_EXT_SET_VONR_SWITCH);
        const int32_t on = 1;
        ASSERT_TRUE(testkit::OnCommandThread(0, 0, [token, &on] { RequestSetVonrSwitch(&on, sizeof(on), token); }));
        auto done = bench.host.WaitCompletion(token);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, VRIL_E_SUCCESS) << state;
        EXPECT_EQ(bench.CommandsOf({ "AT^NRRCCAPCFG", "AT+CFUN" }, from),
            (std::vector<std::string> { "AT^NRRCCAPCFG=2,1" })) << state;
        EXPECT_EQ(RadioOfModem0(), state);
    }
    // A payload too short for the int sends nothing.
    testkit::OnModemThread(0, [] { SetRadioState(VRIL_RADIO_STATE_SIM_READY); });
    const uint8_t two[2] = { 1, 0 };
    size_t from = bench.modem.CommandCount();
    EXPECT_EQ(bench.Send(VRIL_REQUEST_EXT_SET_VONR_SWITCH, two, 2).error, VRIL_E_GENERIC_FAILURE);
    EXPECT_TRUE(bench.CommandsOf({ "AT^NRRCCAPCFG", "AT+CFUN" }, from).empty());
}

// On six channels the request runs on channel 2 and the alarm bits are
// still synchronised on channel 0.
TEST(ImsSwitch, SixChannelsSynchroniseTheAlarmBitsOnChannelZero)
{
    testkit::ScriptedModem modem { testkit::ModemOptions { .modems = 1, .sixChannels = true } };
    testkit::FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    ASSERT_TRUE(testkit::WaitInitialised(host, modem));
    testkit::OnModemThread(0, [] { SetRadioState(VRIL_RADIO_STATE_SIM_READY); });
    modem.AddRule(Exactly("AT^ZQDALARMRLATCFG=0", { "^ZQDALARMRLATCFG: 0", "OK" }));
    size_t from = modem.CommandCount();
    const int32_t on = 1;
    auto done = host.WaitCompletion(host.Request(VRIL_REQUEST_SET_IMS_SWITCH, &on, sizeof(on), 0));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    auto write = modem.WaitCommand("AT^ZQDALARMRLATCFG=0,80", 0, -1, from);
    ASSERT_TRUE(write);
    EXPECT_EQ(write->channel, 0);
    for (const testkit::Command &command : modem.Commands()) {
        if (command.index >= from && (command.text == "AT^IMSSWITCH=1" || command.text == "AT+CEVDP=3")) {
            EXPECT_EQ(command.channel, 2) << command.text;
        }
    }
    // The parameter is written on the request's channel after the answer.
    ASSERT_TRUE(testkit::OnCommandThread(0, 2, [] {}));
    EXPECT_EQ(Prop("persist.ril.modem0_imsswitch"), "1");
}
