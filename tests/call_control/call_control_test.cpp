// Dialling, conferences, call control, DTMF and the last-call fail causes
// end to end: the exact command lines the modem sees, the answers the host
// gets with and without a SIM, and host strings refused before anything is
// written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "at_validator.h"
#include "call_control.h"
#include "call_services.h"
#include "call_testing.h"
#include "fake_host.h"
#include "modem_control.h"
#include "modem_threads.h"
#include "request_payloads.h"
#include "ril_core.h"
#include "scripted_modem.h"
#include "sim_services.h"
#include "testkit_gtest.h"
#include "vril_request_ids.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

using namespace testkit;

namespace {

// Dialling and most call control are expected on this channel; CsDial also sees it in the thread
// name "ostrel_m0_c1". Rows and checks for commands that run elsewhere name channel 0 themselves.
constexpr int kCallChannel = 1; // four-channel layout
// An answer that says LTE only: the order is "03" and the fourth field, 2, is the service domain.
// The restoring command must bring that domain back, so tests that need to tell it from a fixed
// value use an answer with 1 or 3 there.
const char *const kLteOnlyAnswer = "^SYSCFGEX: \"03\",3FFFFFFF,1,2,7FFFFFFFFFFFFFFF,,";

// The command families of this area: everything else on the channel (the
// library's own background queries) is left out of the comparisons.
bool IsCallCommand(const std::string &text)
{
    static const char *const kFamilies[] = { "ATD", "ATA", "ATH", "AT+CHLD", "AT^CHLD", "AT^APDS", "AT^dtmf",
        "AT^SYSCFGEX", "AT^REJCALL", "AT^ECONF", "AT^CACMIMS", "AT^CCSERR", "AT^CIMSERR", "AT^NICKNAME" };
    // The bare "AT" of DTMF stop needs an exact match. As a prefix in the list below it would let
    // through every command on the channel.
    if (text == "AT") {
        return true;
    }
    for (const char *family : kFamilies) {
        if (text.rfind(family, 0) == 0) {
            return true;
        }
    }
    return false;
}

using Params = std::vector<std::pair<std::string, std::string>>;

// Couples a scripted modem with one slot to a fake host. Parameters go in through the constructor,
// scripted answers may be added before or after Start, and requests follow Start. After Start
// alone the call code behaves as without a SIM; a test that needs one calls MakeSimPresent.
class CallBench {
public:
    CallBench() : CallBench(Params {}) {}
    // Parameters are set before the host is started, so the library does not come up without them.
    // A parameter that cannot be set is recorded as a failure, but the test goes on.
    explicit CallBench(const Params &params)
    {
        for (const auto &param : params) {
            EXPECT_TRUE(modem.SetParam(param.first, param.second));
        }
    }

    // The asserts leave this method alone, not the calling test, which goes on after a failed
    // start. The radio state set at the end is not the card status: dials still fail as without a
    // SIM until MakeSimPresent has run.
    void Start()
    {
        ASSERT_NE(host.Start(), nullptr);
        ASSERT_TRUE(WaitInitialised(host, modem));
        SetRadio(0, VRIL_RADIO_STATE_SIM_READY);
    }

    // Asks the card's status so that the library caches a present SIM;
    // false when the request fails or the call code does not read back the
    // present SIM it answered.
    bool MakeSimPresent()
    {
        // These two answers stay installed for the rest of the test, so a later status query finds
        // the same present card.
        modem.Answer("AT+CPIN?", { "+CPIN: READY", "OK" });
        modem.Answer("AT^CARDMODE", { "^CARDMODE: 2", "OK" });
        auto done = host.WaitCompletion(host.Request(VRIL_REQUEST_GET_SIM_STATUS, nullptr, 0, 0));
        if (!done || done->error != VRIL_E_SUCCESS) {
            return false;
        }
        // Starts as absent and is overwritten by a helper thread that first names modem 0 as its
        // own. The join comes before the comparison, so the value is complete when this thread
        // reads it.
        SimStatus cached = SIM_STATUS_ABSENT;
        std::thread([&cached] {
            SetOstrelModemId(0);
            cached = GetCurSimStatus();
        }).join();
        return cached != SIM_STATUS_ABSENT;
    }

    // Sends one request for modem 0 and blocks until it completes, so payloads on the test's
    // stack, and the strings they point to, outlive an answered request. If no completion comes,
    // the failure is recorded and a default Completion is returned, which lets the caller's checks
    // run without reading an empty result.
    Completion Send(int32_t id, const void *data, size_t len)
    {
        auto done = host.WaitCompletion(host.Request(id, data, len, 0));
        EXPECT_TRUE(done) << "request " << id;
        return done ? *done : Completion {};
    }

    // The length is that of the integers alone, so { 1, 5 } goes out as 8 bytes. That matters
    // because several handlers refuse a payload of any other length than theirs.
    Completion SendInts(int32_t id, std::vector<int32_t> ints)
    {
        return Send(id, ints.data(), ints.size() * sizeof(int32_t));
    }

    Completion SendString(int32_t id, const char *text)
    {
        // The terminator is sent too, so an empty string is still a payload of one byte. The two
        // are told apart: an empty tone is answered with invalid arguments, an absent one with a
        // generic failure.
        return Send(id, text, strlen(text) + 1);
    }

    // The call commands of the call channel (or any channel) from record `from` on.
    std::vector<std::string> CallCommands(size_t from, int channel = kCallChannel) const
    {
        std::vector<std::string> texts;
        for (const Command &command : modem.Commands()) {
            // A command count taken before a request serves as `from`, since the next command gets
            // that index. A negative channel accepts all channels, which is what a check that
            // nothing at all was written needs.
            if (command.index >= from && command.modem == 0 && (channel < 0 || command.channel == channel) &&
                IsCallCommand(command.text)) {
                texts.push_back(command.text);
            }
        }
        return texts;
    }

    // The IMS dial domain and the last call domain of modem 0.
    std::pair<int32_t, int32_t> DomainFlags() const
    {
        // Filled on a thread that names modem 0 before it reads. The join makes both values
        // complete before they are returned.
        std::pair<int32_t, int32_t> flags;
        std::thread([&flags] {
            SetOstrelModemId(0);
            flags = { GetImsDialDomainFlag(), GetLastCallDomainFlag() };
        }).join();
        return flags;
    }

    // The ZQD reports of one kind so far, as their words.
    std::vector<std::vector<int32_t>> Zqd(int32_t kind) const
    {
        // Searches all reports since the start, without a mark to begin from, so a test that sends
        // several requests must expect running totals. Records come back whole; callers compare
        // the leading words they care about.
        std::vector<std::vector<int32_t>> found;
        for (const Report &report : host.Reports()) {
            std::vector<int32_t> words = report.Ints();
            // The check for an empty report must come before its first word is read.
            if (report.id == VRIL_UNSOL_EXT_RIL_ZQD_IND && !words.empty() && words[0] == kind) {
                found.push_back(words);
            }
        }
        return found;
    }

    // Declared before the host, so it is destroyed after it: the modem is still there while the
    // host is taken down.
    ScriptedModem modem { ModemOptions { .modems = 1 } };
    FakeHost host;
};

// The bare "AT" of DTMF stop, refused on the call channel.
void RefuseBareAt(ScriptedModem &modem)
{
    Rule rule;
    // Answer matches by prefix, as "ATD" does for whole dial commands, so a plain "AT" would
    // refuse everything. The anchored expression refuses just the bare command, and the channel
    // set below leaves the other channels alone.
    rule.pattern = "^AT$";
    rule.regex = true;
    rule.reply = { "ERROR" };
    rule.modem = 0;
    rule.channel = kCallChannel;
    modem.AddRule(rule);
}

// Keeps the pointer it is given and copies nothing, so the caller's buffer must live until the
// request has completed. Fields not set here are zero.
DialInfo Dial(char *address, int32_t clir)
{
    DialInfo dial {};
    dial.address = address;
    dial.clir = clir;
    return dial;
}

} // namespace

// ---- CS and emergency dial ------------------------------------------------

TEST(CsDial, ClirPutsItsLetterBeforeTheSemicolon)
{
    CallBench bench;
    bench.Start();
    struct Case { int32_t clir; const char *command; };
    // Value 1 adds "I" and 2 adds "i"; 0 and a value outside the range, 7, add no letter and still
    // dial.
    const Case cases[] = { { 0, "ATD10086;" }, { 1, "ATD10086I;" }, { 2, "ATD10086i;" }, { 7, "ATD10086;" } };
    for (const Case &c : cases) {
        char address[] = "10086";
        DialInfo dial = Dial(address, c.clir);
        size_t from = bench.modem.CommandCount();
        Completion done = bench.Send(VRIL_REQUEST_DIAL, &dial, sizeof(dial));
        EXPECT_EQ(done.error, VRIL_E_SUCCESS) << c.clir;
        EXPECT_EQ(done.thread.name, "ostrel_m0_c1");
        EXPECT_EQ(bench.CallCommands(from), std::vector<std::string> { c.command }) << c.clir;
    }
    // A successful CS dial reports ZQD 222 each time.
    EXPECT_EQ(bench.Zqd(222).size(), 4u);
    EXPECT_TRUE(NoHostFaults(bench.host));
}

// Sends the same failing dial before and after the card becomes present, so the SIM alone turns
// invalid arguments into a generic failure. The emergency dial gives the generic failure even
// without a SIM.
TEST(CsDial, NoCarrierAsFinalLineFailsByTheSimAndTheNumber)
{
    CallBench bench;
    bench.modem.Answer("ATD", { "NO CARRIER" });
    bench.Start();
    // Without a SIM a failed dial to an ordinary number is the host's mistake.
    char address[] = "13800138000";
    DialInfo dial = Dial(address, 0);
    EXPECT_EQ(bench.Send(VRIL_REQUEST_DIAL, &dial, sizeof(dial)).error, VRIL_E_INVALID_ARGUMENTS);
    // The emergency dial fails plainly, and reports ZQD 222 before dialling.
    char emergency[] = "112";
    DialInfo ecall = Dial(emergency, 0);
    EXPECT_EQ(bench.Send(VRIL_REQUEST_EXT_EMERGENCY_DIAL, &ecall, sizeof(ecall)).error, VRIL_E_GENERIC_FAILURE);
    // A single record, although two dials have failed by now: the ordinary dial reports 222 on
    // success alone, the emergency dial whatever the outcome.
    EXPECT_EQ(bench.Zqd(222).size(), 1u);
    EXPECT_EQ(bench.CallCommands(0), (std::vector<std::string> { "ATD13800138000;", "ATD112;" }));
    // With a SIM the same failure is a plain one.
    ASSERT_TRUE(bench.MakeSimPresent());
    EXPECT_EQ(bench.Send(VRIL_REQUEST_DIAL, &dial, sizeof(dial)).error, VRIL_E_GENERIC_FAILURE);
    EXPECT_TRUE(NoHostFaults(bench.host));
}

TEST(CsDial, FailedDialWithoutSimToAnEmergencyNumberIsAPlainFailure)
{
    CallBench bench;
    bench.modem.Answer("ATD", { "NO CARRIER" });
    bench.Start();
    // Lists 112 and 110, each behind a prefix and a plus sign. The cases below show that the whole
    // number is compared: "1120" and "11" share digits with 112 and still count as ordinary.
    SetEccListForTest(0, "0+112,1+110");
    struct Case { const char *address; int32_t error; };
    const Case cases[] = { { "112", VRIL_E_GENERIC_FAILURE }, { "110", VRIL_E_GENERIC_FAILURE },
        { "1120", VRIL_E_INVALID_ARGUMENTS }, { "11", VRIL_E_INVALID_ARGUMENTS } };
    for (const Case &c : cases) {
        std::string address = c.address;
        DialInfo dial = Dial(address.data(), 0);
        EXPECT_EQ(bench.Send(VRIL_REQUEST_DIAL, &dial, sizeof(dial)).error, c.error) << c.address;
    }
    // A failed dial reports nothing.
    EXPECT_TRUE(bench.Zqd(222).empty());
    // The list is not part of the bench and would outlast it, so a test that sets it clears it
    // again for the tests that follow.
    SetEccListForTest(0, nullptr);
    EXPECT_TRUE(NoHostFaults(bench.host));
}

// Two dials carry a structure with a null address and the third carries no payload at all. All
// three end as generic failures, unlike an address that is present but malformed, which is an
// invalid argument.
TEST(CsDial, MissingDataOrAddressSendsNothing)
{
    CallBench bench;
    bench.Start();
    DialInfo dial = Dial(nullptr, 0);
    size_t from = bench.modem.CommandCount();
    EXPECT_EQ(bench.Send(VRIL_REQUEST_DIAL, &dial, sizeof(dial)).error, VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(bench.Send(VRIL_REQUEST_EXT_EMERGENCY_DIAL, &dial, sizeof(dial)).error, VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(bench.Send(VRIL_REQUEST_DIAL, nullptr, 0).error, VRIL_E_GENERIC_FAILURE);
    EXPECT_TRUE(bench.CallCommands(from).empty());
    EXPECT_TRUE(NoHostFaults(bench.host));
}

// ---- the LTE-only emergency domain switch ----------------------------------

TEST(LteOnlyEmergency, EmergencyDialOpensCsFirstAndTheReleaseRestoresLteOnly)
{
    CallBench bench(Params { { "ro.odm.ril.lteonly_ecall", "true" } });
    bench.modem.Answer("AT^SYSCFGEX?", { kLteOnlyAnswer, "OK" });
    bench.Start();
    char address[] = "112";
    DialInfo dial = Dial(address, 0);
    // The mark is taken after Start, so the list below begins with the dial's own commands: read
    // the configuration, open CS, then dial. A dial that went out before the opening command would
    // fail the comparison.
    size_t from = bench.modem.CommandCount();
    EXPECT_EQ(bench.Send(VRIL_REQUEST_EXT_EMERGENCY_DIAL, &dial, sizeof(dial)).error, VRIL_E_SUCCESS);
    EXPECT_EQ(bench.CallCommands(from), (std::vector<std::string> { "AT^SYSCFGEX?",
        "AT^SYSCFGEX=\"00\",40000000,1,2,40000000,0,0", "ATD112;" }));

    // The first released call state puts LTE only back with the stored domain.
    from = bench.modem.CommandCount();
    bench.modem.Inject(0, 0, "^CCALLSTATE: 1,4,0");
    // The closing quote in the pattern keeps "0302" from matching, and the mark keeps out earlier
    // commands. Any channel is accepted, because the release is not handled on the call channel.
    auto restore = bench.modem.WaitCommand("AT^SYSCFGEX=\"03\"", 0, -1, from);
    ASSERT_TRUE(restore);
    EXPECT_EQ(restore->text, "AT^SYSCFGEX=\"03\",40000000,1,2,40000000,0,0");
    EXPECT_TRUE(NoHostFaults(bench.host));
}

// The stored domain here is 1, while the opening command carries 2. The release must send 1 again,
// which shows that the domain comes from the modem's answer and is not the value used for opening.
TEST(LteOnlyEmergency, DovetelModeOpensWithTheCombinedOrder)
{
    CallBench bench(Params { { "ro.odm.ril.lteonly_ecall", "true" }, { "persist.odm.ril.dovetel_mode", "LGU_PLUS_MODE" } });
    bench.modem.Answer("AT^SYSCFGEX?", { "^SYSCFGEX: \"03\",3FFFFFFF,1,1,7FFFFFFFFFFFFFFF,,", "OK" });
    bench.Start();
    char address[] = "911";
    DialInfo dial = Dial(address, 0);
    size_t from = bench.modem.CommandCount();
    EXPECT_EQ(bench.Send(VRIL_REQUEST_EXT_EMERGENCY_DIAL, &dial, sizeof(dial)).error, VRIL_E_SUCCESS);
    EXPECT_EQ(bench.CallCommands(from), (std::vector<std::string> { "AT^SYSCFGEX?",
        "AT^SYSCFGEX=\"0302\",40000000,1,2,40000000,0,0", "ATD911;" }));
    from = bench.modem.CommandCount();
    bench.modem.Inject(0, 0, "^CCALLSTATE: 1,4,0");
    auto restore = bench.modem.WaitCommand("AT^SYSCFGEX=\"03\"", 0, -1, from);
    ASSERT_TRUE(restore);
    EXPECT_EQ(restore->text, "AT^SYSCFGEX=\"03\",40000000,1,1,40000000,0,0");

    // The CS dial to an emergency number opens with the same combined order.
    SetEccListForTest(0, "0+911");
    from = bench.modem.CommandCount();
    EXPECT_EQ(bench.Send(VRIL_REQUEST_DIAL, &dial, sizeof(dial)).error, VRIL_E_SUCCESS);
    EXPECT_EQ(bench.CallCommands(from), (std::vector<std::string> { "AT^SYSCFGEX?",
        "AT^SYSCFGEX=\"0302\",40000000,1,2,40000000,0,0", "ATD911;" }));
    SetEccListForTest(0, nullptr);
    EXPECT_TRUE(NoHostFaults(bench.host));
}

// One bench sees an ordinary number first and an emergency number second, with CS calls on an
// LTE-only modem. The first must read the configuration and change nothing; the second must open
// CS, and its release must bring back the stored domain 3.
TEST(LteOnlyEmergency, CsDialOpensOnlyForAnEmergencyNumber)
{
    CallBench bench(Params { { "ro.odm.ril.lteonly_ecall", "true" } });
    bench.modem.Answer("AT^SYSCFGEX?", { "^SYSCFGEX: \"03\",3FFFFFFF,1,3,7FFFFFFFFFFFFFFF,,", "OK" });
    bench.Start();
    SetEccListForTest(0, "0+112");
    // An ordinary number on LTE only: the configuration is read (and its
    // service domain kept) but nothing is opened.
    char ordinary[] = "10086";
    DialInfo dial = Dial(ordinary, 0);
    size_t from = bench.modem.CommandCount();
    EXPECT_EQ(bench.Send(VRIL_REQUEST_DIAL, &dial, sizeof(dial)).error, VRIL_E_SUCCESS);
    EXPECT_EQ(bench.CallCommands(from), (std::vector<std::string> { "AT^SYSCFGEX?", "ATD10086;" }));
    // Nothing was opened, so a release restores nothing.
    bench.modem.Inject(0, 0, "^CCALLSTATE: 1,4,0");
    // Waits until the host has heard of the release, so the next mark is taken after that line was
    // handled.
    ASSERT_TRUE(bench.host.WaitReport(VRIL_UNSOL_RESPONSE_CALL_STATE_CHANGED, 0));

    char emergency[] = "112";
    // Value 1 also puts its "I" into the emergency dial, so the letter is shown to survive the
    // opening step.
    dial = Dial(emergency, 1);
    from = bench.modem.CommandCount();
    EXPECT_EQ(bench.Send(VRIL_REQUEST_DIAL, &dial, sizeof(dial)).error, VRIL_E_SUCCESS);
    EXPECT_EQ(bench.CallCommands(from), (std::vector<std::string> { "AT^SYSCFGEX?",
        "AT^SYSCFGEX=\"00\",40000000,1,2,40000000,0,0", "ATD112I;" }));
    from = bench.modem.CommandCount();
    bench.modem.Inject(0, 0, "^CCALLSTATE: 1,4,0");
    auto restore = bench.modem.WaitCommand("AT^SYSCFGEX=\"03\"", 0, -1, from);
    ASSERT_TRUE(restore);
    EXPECT_EQ(restore->text, "AT^SYSCFGEX=\"03\",40000000,1,3,40000000,0,0");
    SetEccListForTest(0, nullptr);
    EXPECT_TRUE(NoHostFaults(bench.host));
}

namespace {

// An IMS emergency dial on LTE only opens CS only in the dovetel mode.
void CheckImsEmergencyDial(bool dovetel)
{
    // The LTE-only switch is on in both runs, the number is listed and the answer says LTE only.
    // The dovetel parameter is thus the one thing that decides whether CS is opened.
    Params params = { { "ro.odm.ril.lteonly_ecall", "true" } };
    if (dovetel) {
        params.push_back({ "persist.odm.ril.dovetel_mode", "LGU_PLUS_MODE" });
    }
    CallBench bench(params);
    bench.modem.Answer("AT^SYSCFGEX?", { kLteOnlyAnswer, "OK" });
    bench.Start();
    SetEccListForTest(0, "0+112");
    char address[] = "112";
    // Call type 0 and call domain 2. The domain is written one lower, which gives the final "0,1"
    // of the dial command.
    ImsCallDetails details { 0, 2 };
    ImsDialInfo dial {};
    dial.address = address;
    dial.callDetails = &details;
    size_t from = bench.modem.CommandCount();
    EXPECT_EQ(bench.Send(VRIL_REQUEST_IMS_DIAL, &dial, sizeof(dial)).error, VRIL_E_SUCCESS);
    // Outside the dovetel mode the dial stands alone: not even the query for the configuration is
    // sent.
    std::vector<std::string> expected = { "AT^APDS=\"112\",,,,0,1" };
    if (dovetel) {
        expected.insert(expected.begin(), { "AT^SYSCFGEX?", "AT^SYSCFGEX=\"0302\",40000000,1,2,40000000,0,0" });
    }
    EXPECT_EQ(bench.CallCommands(from), expected);
    if (dovetel) {
        from = bench.modem.CommandCount();
        // The IMS call's release ends in 1 where the CS ones end in 0; the same restoring command
        // must follow.
        bench.modem.Inject(0, 0, "^CCALLSTATE: 1,4,1");
        auto restore = bench.modem.WaitCommand("AT^SYSCFGEX=\"03\"", 0, -1, from);
        ASSERT_TRUE(restore);
        EXPECT_EQ(restore->text, "AT^SYSCFGEX=\"03\",40000000,1,2,40000000,0,0");
    }
    SetEccListForTest(0, nullptr);
    EXPECT_TRUE(NoHostFaults(bench.host));
}

} // namespace

TEST(LteOnlyEmergency, ImsDialOutsideTheDovetelModeOpensNothing)
{
    CheckImsEmergencyDial(false);
}

TEST(LteOnlyEmergency, ImsDialInTheDovetelModeOpensCsAndTheReleaseRestores)
{
    CheckImsEmergencyDial(true);
}

namespace {

// One dial that the modem refuses, with the commands expected around it. The name becomes part of
// the test's name, so it must be unique and made of characters that GoogleTest accepts there.
struct FailedDialCase {
    const char *name;
    int32_t request;
    bool dovetel;
    const char *address; // a CS dial counts it as an emergency number only when listed
    const char *opening; // the opening command, or NULL when the dial opens nothing
    const char *dial;
    int32_t error; // without a SIM
};

// The first four rows open CS and so must be undone, two with "00" and two with the dovetel order
// "0302". The last is the counterpart: an ordinary number reads the configuration, opens nothing
// and must restore nothing.
const FailedDialCase kFailedDialCases[] = {
    { "CsDial", VRIL_REQUEST_DIAL, false, "112", "AT^SYSCFGEX=\"00\",40000000,1,2,40000000,0,0", "ATD112;",
        VRIL_E_GENERIC_FAILURE },
    { "EmergencyDial", VRIL_REQUEST_EXT_EMERGENCY_DIAL, false, "112",
        "AT^SYSCFGEX=\"00\",40000000,1,2,40000000,0,0", "ATD112;", VRIL_E_GENERIC_FAILURE },
    { "EmergencyDialDovetel", VRIL_REQUEST_EXT_EMERGENCY_DIAL, true, "112",
        "AT^SYSCFGEX=\"0302\",40000000,1,2,40000000,0,0", "ATD112;", VRIL_E_GENERIC_FAILURE },
    { "ImsDialDovetel", VRIL_REQUEST_IMS_DIAL, true, "112", "AT^SYSCFGEX=\"0302\",40000000,1,2,40000000,0,0",
        "AT^APDS=\"112\",,,,0,1", VRIL_E_GENERIC_FAILURE },
    { "CsDialOrdinaryNumber", VRIL_REQUEST_DIAL, false, "10086", nullptr, "ATD10086;",
        VRIL_E_INVALID_ARGUMENTS },
};

// GoogleTest finds this through the type's namespace and prints the row's name when a test fails.
// Without it the row would be shown as raw bytes.
void PrintTo(const FailedDialCase &c, std::ostream *os)
{
    *os << c.name;
}

class LteOnlyRefusedDial : public ::testing::TestWithParam<FailedDialCase> {};

} // namespace

// A refused dial leaves no call whose release would close CS again: the dial
// itself puts LTE only back before it answers, and only when it opened CS.
TEST_P(LteOnlyRefusedDial, RestoresLteOnlyBeforeItAnswersWhenItOpenedCs)
{
    const std::string restore = "AT^SYSCFGEX=\"03\",40000000,1,2,40000000,0,0";
    const FailedDialCase &c = GetParam();
    Params params = { { "ro.odm.ril.lteonly_ecall", "true" } };
    if (c.dovetel) {
        params.push_back({ "persist.odm.ril.dovetel_mode", "LGU_PLUS_MODE" });
    }
    CallBench bench(params);
    bench.modem.Answer("AT^SYSCFGEX?", { kLteOnlyAnswer, "OK" });
    // Both kinds of dial command are refused, so one setup serves the CS, emergency and IMS rows.
    bench.modem.Answer("ATD", { "ERROR" });
    bench.modem.Answer("AT^APDS", { "ERROR" });
    bench.Start();
    SetEccListForTest(0, "0+112");
    std::string address = c.address;
    DialInfo dial = Dial(address.data(), 0);
    ImsCallDetails details { 0, 2 };
    ImsDialInfo imsDial {};
    imsDial.address = address.data();
    imsDial.callDetails = &details;
    size_t from = bench.modem.CommandCount();
    // Both payloads are built from the same address, and the row's request decides which one is
    // sent. Sending the other structure would make the handler read the wrong layout.
    Completion done = c.request == VRIL_REQUEST_IMS_DIAL ? bench.Send(c.request, &imsDial, sizeof(imsDial))
                                                         : bench.Send(c.request, &dial, sizeof(dial));
    EXPECT_EQ(done.error, c.error);
    // A dial that opens nothing still reads the configuration first. For the other rows the list
    // becomes query, opening, dial, restore; it is read right after the answer, so the restoring
    // command must have been written by then.
    std::vector<std::string> expected = { "AT^SYSCFGEX?", c.dial };
    if (c.opening != nullptr) {
        expected = { "AT^SYSCFGEX?", c.opening, c.dial, restore };
    }
    EXPECT_EQ(bench.CallCommands(from), expected);
    // The flag must be clear after the refused dial, or a later release would take the restoration
    // as still due.
    OnModemThread(0, [] { EXPECT_EQ(GetIsNeedSysCfgFlag(), 0); });

    // A release that follows restores nothing more: channel 0, where it
    // would run, is flushed before the count.
    const size_t changes = bench.host.ReportCount(VRIL_UNSOL_RESPONSE_CALL_STATE_CHANGED, 0);
    bench.modem.Inject(0, 0, "^CCALLSTATE: 1,4,0");
    // The count was taken before the line was injected, so this waits for the report of this
    // release and not for an earlier one.
    ASSERT_TRUE(bench.host.WaitReport(VRIL_UNSOL_RESPONSE_CALL_STATE_CHANGED, 0, nullptr, changes + 1));
    // An empty task on channel 0 returns after the work queued there before it. Without this the
    // count below could be taken while a second restoration was still waiting to be written.
    ASSERT_TRUE(OnCommandThread(0, 0, [] {}));
    // Looks at all channels, since the dial restores on the call channel and a release would do it
    // on channel 0. One restoration in total is right for a row that opened CS, none for the
    // other.
    const std::vector<std::string> all = bench.CallCommands(from, -1);
    EXPECT_EQ(std::count(all.begin(), all.end(), restore), c.opening != nullptr ? 1 : 0);
    SetEccListForTest(0, nullptr);
    EXPECT_TRUE(NoHostFaults(bench.host));
}

// Each row becomes a test of its own, named after its `name` field instead of a number.
INSTANTIATE_TEST_SUITE_P(Dials, LteOnlyRefusedDial, ::testing::ValuesIn(kFailedDialCases),
    [](const ::testing::TestParamInfo<FailedDialCase> &info) { return std::string(info.param.name); });

// Three answers that must not open CS: an order other than "03", a line that ends after the order,
// and an error. Each is used once, one for each turn of the loop, and the call itself must go out
// every time.
TEST(LteOnlyEmergency, OtherOrdersAndBrokenAnswersOnlyDial)
{
    CallBench bench(Params { { "ro.odm.ril.lteonly_ecall", "true" } });
    bench.modem.AnswerOnce("AT^SYSCFGEX?", { "^SYSCFGEX: \"0302\",3FFFFFFF,1,2,7FFFFFFFFFFFFFFF,,", "OK" });
    bench.modem.AnswerOnce("AT^SYSCFGEX?", { "^SYSCFGEX: \"03\"", "OK" });
    bench.modem.AnswerOnce("AT^SYSCFGEX?", { "ERROR" });
    bench.Start();
    for (int i = 0; i < 3; ++i) {
        char address[] = "112";
        DialInfo dial = Dial(address, 0);
        size_t from = bench.modem.CommandCount();
        EXPECT_EQ(bench.Send(VRIL_REQUEST_EXT_EMERGENCY_DIAL, &dial, sizeof(dial)).error, VRIL_E_SUCCESS);
        EXPECT_EQ(bench.CallCommands(from), (std::vector<std::string> { "AT^SYSCFGEX?", "ATD112;" })) << i;
    }
}

TEST(LteOnlyEmergency, EveryTruncationOfTheConfigurationAnswerDialsOnce)
{
    CallBench bench(Params { { "ro.odm.ril.lteonly_ecall", "true" } });
    bench.Start();
    // The comma behind the domain is at index 28, so the cut of 28 characters ends in the domain's
    // own digit. That cut and all shorter ones must leave CS closed; at least the comma has to
    // follow before it may be opened.
    const std::string good = kLteOnlyAnswer;
    // The line must carry the order, both bands' places and the domain before CS is opened.
    const size_t domainEnd = good.find(",2,") + 2;
    // Each turn scripts one cut and dials once. No release is injected between turns, so the query
    // at the head of both expected lists also shows that the configuration is read again for each
    // dial, even after CS was opened.
    for (size_t n = 0; n <= good.size(); ++n) {
        bench.modem.AnswerOnce("AT^SYSCFGEX?", { good.substr(0, n), "OK" });
        char address[] = "112";
        DialInfo dial = Dial(address, 0);
        size_t from = bench.modem.CommandCount();
        EXPECT_EQ(bench.Send(VRIL_REQUEST_EXT_EMERGENCY_DIAL, &dial, sizeof(dial)).error, VRIL_E_SUCCESS) << n;
        std::vector<std::string> commands = bench.CallCommands(from);
        const std::vector<std::string> plain = { "AT^SYSCFGEX?", "ATD112;" };
        const std::vector<std::string> opened = { "AT^SYSCFGEX?", "AT^SYSCFGEX=\"00\",40000000,1,2,40000000,0,0",
            "ATD112;" };
        if (n <= domainEnd) {
            EXPECT_EQ(commands, plain) << n;
        } else if (n == good.size()) {
            EXPECT_EQ(commands, opened);
        } else {
            // Cuts that fall behind the domain may be taken either way, but nothing else is
            // allowed: no second dial and no other opening command.
            EXPECT_TRUE(commands == plain || commands == opened) << n;
        }
    }
    EXPECT_EQ(bench.Send(VRIL_REQUEST_EXT_EMERGENCY_DIAL, nullptr, 0).error, VRIL_E_GENERIC_FAILURE);
    EXPECT_TRUE(NoHostFaults(bench.host));
}

// The scripted modem gets no configuration answer here, and none is asked for: without the
// parameter the dial is the only call command on the channel.
TEST(LteOnlyEmergency, SwitchOffByDefault)
{
    CallBench bench;
    bench.Start();
    char address[] = "112";
    DialInfo dial = Dial(address, 0);
    size_t from = bench.modem.CommandCount();
    EXPECT_EQ(bench.Send(VRIL_REQUEST_EXT_EMERGENCY_DIAL, &dial, sizeof(dial)).error, VRIL_E_SUCCESS);
    EXPECT_EQ(bench.CallCommands(from), std::vector<std::string> { "ATD112;" });
}

// ---- IMS dial -------------------------------------------------------------

namespace {

// One IMS dial and the command it must produce, once without and once with support for parallel
// calls, which adds a last field.
struct ApdsCase {
    const char *address;
    int32_t rtt;
    int32_t encrypt;
    const char *withoutPriority;
    const char *withPriority;
};

// Counting the address as field 1, the "*272" prefix sets field 7, rtt field 8, encrypt field 10
// and parallel support field 11. Unset fields at the end are dropped with their commas. Encryption
// without rtt writes field 8 as 0, giving ",,0,,1", but the parallel field alone leaves it empty,
// giving ",,,,,1".
const ApdsCase kApdsCases[] = {
    { "10086", 0, 0, "AT^APDS=\"10086\",,0,,0,1", "AT^APDS=\"10086\",,0,,0,1,,,,,1" },
    { "10086", 1, 0, "AT^APDS=\"10086\",,0,,0,1,,1", "AT^APDS=\"10086\",,0,,0,1,,1,,,1" },
    { "10086", 0, 1, "AT^APDS=\"10086\",,0,,0,1,,0,,1", "AT^APDS=\"10086\",,0,,0,1,,0,,1,1" },
    { "10086", 1, 1, "AT^APDS=\"10086\",,0,,0,1,,1,,1", "AT^APDS=\"10086\",,0,,0,1,,1,,1,1" },
    { "*27210086", 0, 0, "AT^APDS=\"*27210086\",,0,,0,1,1", "AT^APDS=\"*27210086\",,0,,0,1,1,,,,1" },
    { "*27210086", 1, 0, "AT^APDS=\"*27210086\",,0,,0,1,1,1", "AT^APDS=\"*27210086\",,0,,0,1,1,1,,,1" },
    { "*27210086", 0, 1, "AT^APDS=\"*27210086\",,0,,0,1,1,0,,1", "AT^APDS=\"*27210086\",,0,,0,1,1,0,,1,1" },
    { "*27210086", 1, 1, "AT^APDS=\"*27210086\",,0,,0,1,1,1,,1", "AT^APDS=\"*27210086\",,0,,0,1,1,1,,1,1" },
};

// Sends all rows on one bench. The parallel parameter has to be chosen before the bench is built,
// so the two columns need two runs.
void CheckApdsForms(bool priority)
{
    Params params = { { "ro.config.ril.wps_enabled", "true" } };
    if (priority) {
        params.push_back({ "persist.ril.is_support_parall_call", "true" });
    }
    CallBench bench(params);
    bench.Start();
    for (const ApdsCase &c : kApdsCases) {
        std::string address = c.address;
        ImsCallDetails details { 0, 2 };
        ImsDialInfo dial {};
        dial.address = address.data();
        // Written one lower, as the domain is: 1 becomes the 0 in the third field. The other IMS
        // dials here leave this value 0, and their third field stays empty.
        dial.clir = 1;
        dial.callDetails = &details;
        dial.rtt = c.rtt;
        dial.encrypt = c.encrypt;
        size_t from = bench.modem.CommandCount();
        Completion done = bench.Send(VRIL_REQUEST_IMS_DIAL, &dial, sizeof(dial));
        EXPECT_EQ(done.error, VRIL_E_SUCCESS);
        EXPECT_EQ(bench.CallCommands(from),
            std::vector<std::string> { priority ? c.withPriority : c.withoutPriority })
            << c.address << " rtt " << c.rtt << " encrypt " << c.encrypt;
    }
    // Each dial reports "sending" then "success" with its type and domain.
    auto zqd = bench.Zqd(211);
    // Two reports for each of the eight rows, 16 in all. The first two are compared in full up to
    // the result: type 0, domain 1, then 0 for sending and 1 for success.
    ASSERT_EQ(zqd.size(), 2 * std::size(kApdsCases));
    EXPECT_EQ(std::vector<int32_t>(zqd[0].begin(), zqd[0].begin() + 5), (std::vector<int32_t> { 211, 2, 0, 1, 0 }));
    EXPECT_EQ(std::vector<int32_t>(zqd[1].begin(), zqd[1].begin() + 5), (std::vector<int32_t> { 211, 2, 0, 1, 1 }));
    EXPECT_TRUE(NoHostFaults(bench.host));
}

} // namespace

TEST(ImsDial, ApdsFormsWithoutParallelSupport)
{
    CheckApdsForms(false);
}

TEST(ImsDial, ApdsFormsWithParallelSupport)
{
    CheckApdsForms(true);
}

// The same "*272" address as in the table, but without the parameter, so field 7 is not written.
// The other values move one down: domain 1 becomes 0 and clir 2 becomes 1, while the call type 1
// is written as it is.
TEST(ImsDial, WpsNeedsItsSwitchAndCsDomainDialsWithZero)
{
    CallBench bench;
    bench.Start();
    char address[] = "*27210086";
    ImsCallDetails details { 1, 1 };
    ImsDialInfo dial {};
    dial.address = address;
    dial.clir = 2;
    dial.callDetails = &details;
    size_t from = bench.modem.CommandCount();
    EXPECT_EQ(bench.Send(VRIL_REQUEST_EXT_IMS_DIAL_V1_3, &dial, sizeof(dial)).error, VRIL_E_SUCCESS);
    EXPECT_EQ(bench.CallCommands(from), std::vector<std::string> { "AT^APDS=\"*27210086\",,1,,1,0" });
}

TEST(ImsDial, InvalidDomainAndFailuresReportResultTwo)
{
    CallBench bench;
    bench.modem.Answer("AT^APDS", { "+CME ERROR: 3" });
    bench.Start();
    char address[] = "10086";
    // Domain 4 is out of range, so the dial must end before a command is written. It then reports
    // the failure alone, without the "sending" report that comes before a real dial, and shows the
    // domain as 0.
    ImsCallDetails details { 3, 4 };
    ImsDialInfo dial {};
    dial.address = address;
    dial.callDetails = &details;
    size_t from = bench.modem.CommandCount();
    EXPECT_EQ(bench.Send(VRIL_REQUEST_IMS_DIAL, &dial, sizeof(dial)).error, VRIL_E_GENERIC_FAILURE);
    EXPECT_TRUE(bench.CallCommands(from).empty());
    auto zqd = bench.Zqd(211);
    ASSERT_EQ(zqd.size(), 1u);
    EXPECT_EQ(std::vector<int32_t>(zqd[0].begin(), zqd[0].begin() + 5), (std::vector<int32_t> { 211, 2, 3, 0, 2 }));
    // An invalid domain leaves the domain flags as they were (IMS dial CS, no last call).
    EXPECT_EQ(bench.DomainFlags(), (std::pair<int32_t, int32_t> { 1, 0 }));

    // Domain 3 is accepted, so this dial goes as far as the modem and is refused there. It adds
    // two reports, sending and then failure, and both domain flags become 3 - 1 = 2.
    details.callDomain = 3;
    EXPECT_EQ(bench.Send(VRIL_REQUEST_EXT_IMS_DIAL_ALT, &dial, sizeof(dial)).error, VRIL_E_GENERIC_FAILURE);
    zqd = bench.Zqd(211);
    ASSERT_EQ(zqd.size(), 3u);
    EXPECT_EQ(zqd[1][4], 0);
    EXPECT_EQ(zqd[2][4], 2);
    // A valid domain is kept even when the modem refuses the dial.
    EXPECT_EQ(bench.DomainFlags(), (std::pair<int32_t, int32_t> { 2, 2 }));

    // Missing details: no report at all.
    dial.callDetails = nullptr;
    // The total stays at three: without details there is no type or domain to report, and the
    // request ends before the first report.
    EXPECT_EQ(bench.Send(VRIL_REQUEST_IMS_DIAL, &dial, sizeof(dial)).error, VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(bench.Zqd(211).size(), 3u);
}

// ---- host strings that could break the command line ------------------------

TEST(HostStrings, InjectedCarriageReturnsAndQuotesAreRefusedAndNothingIsWritten)
{
    CallBench bench;
    bench.Start();
    size_t from = bench.modem.CommandCount();

    // A line end would start a second command, a semicolon would end the number early and a quote
    // would break a quoted field. Letters and the empty number are refused as well, on both dial
    // requests.
    const char *badDials[] = { "112\r\nAT+CFUN=0", "10086;H", "10\"086", "abc", "" };
    for (const char *bad : badDials) {
        std::string address = bad;
        DialInfo dial = Dial(address.data(), 0);
        EXPECT_EQ(bench.Send(VRIL_REQUEST_DIAL, &dial, sizeof(dial)).error, VRIL_E_INVALID_ARGUMENTS) << bad;
        EXPECT_EQ(bench.Send(VRIL_REQUEST_EXT_EMERGENCY_DIAL, &dial, sizeof(dial)).error, VRIL_E_INVALID_ARGUMENTS)
            << bad;
    }

    // The empty number last: a number is required wherever one goes between quotes.
    const char *badQuoted[] = { "10086\r\nAT+CFUN=0", "10086\",,1", "sip:a\nb", "" };
    for (const char *bad : badQuoted) {
        // A fresh copy for each round, because the payloads take pointers to characters that may
        // be changed.
        std::string address = bad;
        ImsCallDetails details { 0, 2 };
        ImsDialInfo dial {};
        dial.address = address.data();
        dial.callDetails = &details;
        EXPECT_EQ(bench.Send(VRIL_REQUEST_IMS_DIAL, &dial, sizeof(dial)).error, VRIL_E_INVALID_ARGUMENTS) << bad;
        EXPECT_EQ(bench.SendString(VRIL_REQUEST_IMS_ADD_CONFERENCE_MEMBER, bad).error, VRIL_E_INVALID_ARGUMENTS);
        EXPECT_EQ(bench.SendString(VRIL_REQUEST_IMS_HANGUP_ONE_IN_ENHANCE_CONFERENCE, bad).error,
            VRIL_E_INVALID_ARGUMENTS);

        // The bad number stands second, behind a good one. The whole request must be refused;
        // writing the good member and dropping the other would leave a command in the record.
        std::string good = "10010";
        ImsEconfAddMemberInfo members {};
        members.count = 2;
        members.addressList[0] = good.data();
        members.addressList[1] = address.data();
        EXPECT_EQ(bench.Send(VRIL_REQUEST_IMS_ADD_ENHANCE_CONFERENCE_MEMBER, &members, sizeof(members)).error,
            VRIL_E_INVALID_ARGUMENTS);

        char *extras[] = { good.data(), address.data() };
        ImsEconfCallDetails econfDetails { 0, 2, 2, extras };
        ImsEconfDialInfo econf {};
        econf.callDetails = &econfDetails;
        EXPECT_EQ(bench.Send(VRIL_REQUEST_IMS_ENHANCE_CONFERENCE_DIAL, &econf, sizeof(econf)).error,
            VRIL_E_INVALID_ARGUMENTS);
    }

    // The letter E is the first one behind the tones A to D. The empty string is a payload that
    // fails the check, so it too is answered with invalid arguments.
    const char *badTones[] = { "\r", "E", "", "\"" };
    for (const char *bad : badTones) {
        EXPECT_EQ(bench.SendString(VRIL_REQUEST_DTMF, bad).error, VRIL_E_INVALID_ARGUMENTS);
        EXPECT_EQ(bench.SendString(VRIL_REQUEST_DTMF_START, bad).error, VRIL_E_INVALID_ARGUMENTS);
    }
    // All channels are searched, so a refused string that slipped out through a request on another
    // channel would be found too.
    EXPECT_TRUE(bench.CallCommands(from, -1).empty());
    EXPECT_TRUE(NoHostFaults(bench.host));
}

// Tries the characters from 1 to 126 one by one against a rule written out here: ten digits, star,
// hash and A to D. Lower-case letters therefore fail. The length is checked too: no character and
// two characters are both refused, though "12" is made of valid tones.
TEST(HostStrings, DtmfToneKindTakesOnlyTheSixteenTones)
{
    for (char c = 1; c < 127; ++c) {
        const bool tone = (c >= '0' && c <= '9') || c == '*' || c == '#' || (c >= 'A' && c <= 'D');
        EXPECT_EQ(IsValidAtField(std::string_view(&c, 1), AtField::DTMF, 1), tone) << static_cast<int>(c);
    }
    EXPECT_FALSE(IsValidAtField(std::string_view(), AtField::DTMF, 1));
    EXPECT_FALSE(IsValidAtField("12", AtField::DTMF, 1));
}

// ---- conferences ------------------------------------------------------------

TEST(Conference, CommandsOfTheConferenceRequests)
{
    CallBench bench;
    bench.Start();
    // Two more members than the dial command takes. All seven are offered, and the command must
    // name the first five and give 5 as its count.
    std::string members[7] = { "1001", "1002", "1003", "1004", "1005", "1006", "1007" };
    char *extras[7];
    for (int i = 0; i < 7; ++i) {
        extras[i] = members[i].data();
    }
    ImsEconfCallDetails details { 0, 2, 7, extras };
    ImsEconfDialInfo econf {};
    econf.clir = 1;
    econf.confValue = 3;
    econf.callDetails = &details;

    ImsEconfAddMemberInfo add {};
    add.count = 2;
    add.addressList[0] = members[0].data();
    add.addressList[1] = members[1].data();

    size_t from = bench.modem.CommandCount();
    EXPECT_EQ(bench.Send(VRIL_REQUEST_IMS_ENHANCE_CONFERENCE_DIAL, &econf, sizeof(econf)).error, VRIL_E_SUCCESS);
    EXPECT_EQ(bench.Send(VRIL_REQUEST_IMS_ADD_ENHANCE_CONFERENCE_MEMBER, &add, sizeof(add)).error, VRIL_E_SUCCESS);
    EXPECT_EQ(bench.SendString(VRIL_REQUEST_IMS_ADD_CONFERENCE_MEMBER, "10086").error, VRIL_E_SUCCESS);
    EXPECT_EQ(bench.SendString(VRIL_REQUEST_IMS_HANGUP_ONE_IN_ENHANCE_CONFERENCE, "10086").error, VRIL_E_SUCCESS);
    EXPECT_EQ(bench.Send(VRIL_REQUEST_IMS_MERGE_ENHANCE_CONFERENCE, nullptr, 0).error, VRIL_E_SUCCESS);
    EXPECT_EQ(bench.Send(VRIL_REQUEST_CONFERENCE, nullptr, 0).error, VRIL_E_SUCCESS);
    EXPECT_EQ(bench.Send(VRIL_REQUEST_IMS_CONFERENCE, nullptr, 0).error, VRIL_E_SUCCESS);
    // 638 carries no payload, so it can never name its members.
    EXPECT_EQ(bench.Send(VRIL_REQUEST_IMS_ADD_ENHANCE_CONFERENCE_MEMBER_ALT, nullptr, 0).error,
        VRIL_E_GENERIC_FAILURE);
    // In the first line clir 1 and domain 2 appear as 0 and 1, one lower as in AT^APDS, and
    // confValue 3 is written unchanged. The last request sent adds no line. The list is compared
    // in order, so each request must have written its command before the next one was sent.
    EXPECT_EQ(bench.CallCommands(from), (std::vector<std::string> {
        "AT^ECONFDIAL=5,\"\",0,0,1,3,\"1001\",\"1002\",\"1003\",\"1004\",\"1005\"",
        "AT^CACMIMS=2,1,\"1001\",\"1002\"",
        "AT^CACMIMS=1,0,\"10086\"",
        "AT^CHLD=6,0,\"10086\"",
        "AT^CHLD=7,0",
        "AT+CHLD=3",
        "AT+CHLD=3",
    }));
    auto zqd = bench.Zqd(217);
    ASSERT_EQ(zqd.size(), 2u);
    EXPECT_EQ(std::vector<int32_t>(zqd[0].begin(), zqd[0].begin() + 3), (std::vector<int32_t> { 217, 1, 3 }));
}

// Breaks one thing at a time and repairs it before the next step, so that each failure has a
// single cause: a negative count, a null entry inside the count, an invalid domain, and no details
// at all.
TEST(Conference, BrokenMemberListsSendNothing)
{
    CallBench bench;
    bench.Start();
    std::string member = "1001";
    size_t from = bench.modem.CommandCount();

    ImsEconfAddMemberInfo add {};
    add.count = -1;
    EXPECT_EQ(bench.Send(VRIL_REQUEST_IMS_ADD_ENHANCE_CONFERENCE_MEMBER, &add, sizeof(add)).error,
        VRIL_E_GENERIC_FAILURE);
    add.count = 2;
    add.addressList[0] = member.data();
    add.addressList[1] = nullptr;
    EXPECT_EQ(bench.Send(VRIL_REQUEST_IMS_ADD_ENHANCE_CONFERENCE_MEMBER, &add, sizeof(add)).error,
        VRIL_E_GENERIC_FAILURE);

    char *extras[] = { member.data(), nullptr };
    ImsEconfCallDetails details { 0, 2, 2, extras };
    ImsEconfDialInfo econf {};
    econf.callDetails = &details;
    EXPECT_EQ(bench.Send(VRIL_REQUEST_IMS_ENHANCE_CONFERENCE_DIAL, &econf, sizeof(econf)).error,
        VRIL_E_GENERIC_FAILURE);
    // The null entry is filled in again, so the negative length is the one fault left in this
    // request.
    extras[1] = member.data();
    details.extrasLength = -1;  // a negative count reaches the handler, not a count of 0
    EXPECT_EQ(bench.Send(VRIL_REQUEST_IMS_ENHANCE_CONFERENCE_DIAL, &econf, sizeof(econf)).error,
        VRIL_E_GENERIC_FAILURE);
    // Restores the length, which leaves domain 0 as the fault. Valid domains go into commands one
    // lower, and 0 would become -1.
    details.extrasLength = 2;
    details.callDomain = 0;
    EXPECT_EQ(bench.Send(VRIL_REQUEST_IMS_ENHANCE_CONFERENCE_DIAL, &econf, sizeof(econf)).error,
        VRIL_E_GENERIC_FAILURE);
    econf.callDetails = nullptr;
    EXPECT_EQ(bench.Send(VRIL_REQUEST_IMS_ENHANCE_CONFERENCE_DIAL, &econf, sizeof(econf)).error,
        VRIL_E_GENERIC_FAILURE);
    EXPECT_TRUE(bench.CallCommands(from).empty());
    EXPECT_TRUE(NoHostFaults(bench.host));
}

// Sends two unreadable lines before a good one. When the good one's report has arrived the others
// have been handled too, so a total of one proves that they stayed silent.
TEST(Conference, StateLineReportsOnlyWhenItsNumberParses)
{
    CallBench bench;
    bench.Start();
    bench.modem.Inject(0, 0, "^ECONFSTATE: x");
    bench.modem.Inject(0, 0, "^ECONFSTATE:");
    bench.modem.Inject(0, 0, "^ECONFSTATE: 3");
    ASSERT_TRUE(bench.host.WaitReport(VRIL_UNSOL_IMS_ENHANCE_CONFERENCE_STATE, 0));
    // Lines are handled in order: the broken ones before the good one reported nothing.
    EXPECT_EQ(bench.host.ReportCount(VRIL_UNSOL_IMS_ENHANCE_CONFERENCE_STATE, 0), 1u);
    EXPECT_TRUE(bench.host.Log().HasLog("AtTokNextInt(&token, &callNumber) error"));
}

// ---- call control with and without a SIM ------------------------------------

namespace {

// One control request, the command it writes and the two errors wanted if the modem refuses that
// command. At most one of `ints` and `tone` is set; with neither, the request goes out without a
// payload.
struct ControlCase {
    int32_t id;
    std::vector<int32_t> ints; // payload; empty for none
    const char *tone;          // string payload instead, or NULL
    const char *command;
    int32_t errorWithoutSim;   // when the modem refuses the command
    int32_t errorWithSim;
    int channel = kCallChannel; // four-channel layout
};

// Refusals fall into four groups. Hang-ups and plain answers become a success once a SIM is
// present, switching and merging a generic failure. The typed requests and the call rejection fail
// alike with or without a SIM, and DTMF and the urgent hang-up hide the refusal. Indexes follow a
// digit directly: hanging up call 3 is "13", separating call 2 is "22".
const ControlCase kControlCases[] = {
    { VRIL_REQUEST_HANGUP, { 3 }, nullptr, "AT+CHLD=13", VRIL_E_NO_SIM_FAILURE, VRIL_E_SUCCESS },
    { VRIL_REQUEST_IMS_HANGUP, { 2 }, nullptr, "AT+CHLD=12", VRIL_E_NO_SIM_FAILURE, VRIL_E_SUCCESS },
    { VRIL_REQUEST_EXT_HANGUP_ASAP, { 3 }, nullptr, "AT+CHLD=13", VRIL_E_SUCCESS, VRIL_E_SUCCESS, 0 },
    { VRIL_REQUEST_HANGUP_WAITING_OR_BACKGROUND, {}, nullptr, "AT+CHLD=0", VRIL_E_NO_SIM_FAILURE, VRIL_E_SUCCESS },
    { VRIL_REQUEST_IMS_HANGUP_FOREGROUND_RESUME_BACKGROUND, {}, nullptr, "AT+CHLD=1", VRIL_E_NO_SIM_FAILURE,
        VRIL_E_SUCCESS },
    { VRIL_REQUEST_ANSWER, {}, nullptr, "ATA", VRIL_E_NO_SIM_FAILURE, VRIL_E_SUCCESS },
    { VRIL_REQUEST_UDUB, {}, nullptr, "ATH", VRIL_E_NO_SIM_FAILURE, VRIL_E_SUCCESS },
    { VRIL_REQUEST_SWITCH_WAITING_OR_HOLDING_AND_ACTIVE, {}, nullptr, "AT+CHLD=2", VRIL_E_NO_SIM_FAILURE,
        VRIL_E_GENERIC_FAILURE },
    { VRIL_REQUEST_SEPARATE_CONNECTION, { 2 }, nullptr, "AT+CHLD=22", VRIL_E_NO_SIM_FAILURE,
        VRIL_E_GENERIC_FAILURE },
    { VRIL_REQUEST_EXPLICIT_CALL_TRANSFER, {}, nullptr, "AT+CHLD=4", VRIL_E_NO_SIM_FAILURE,
        VRIL_E_GENERIC_FAILURE },
    { VRIL_REQUEST_CONFERENCE, {}, nullptr, "AT+CHLD=3", VRIL_E_NO_SIM_FAILURE, VRIL_E_GENERIC_FAILURE },
    { VRIL_REQUEST_SWITCH_WAITING_OR_HOLDING_AND_ACTIVE_WITH_TYPE, { 1 }, nullptr, "AT^CHLD=2,1",
        VRIL_E_GENERIC_FAILURE, VRIL_E_GENERIC_FAILURE },
    { VRIL_REQUEST_IMS_REJ_CALL, { 1, 2 }, nullptr, "AT^REJCALL=1,2", VRIL_E_GENERIC_FAILURE,
        VRIL_E_GENERIC_FAILURE, 0 },
    { VRIL_REQUEST_EXT_IMS_ANSWER, { 1 }, nullptr, "AT^CHLD=8,1", VRIL_E_GENERIC_FAILURE, VRIL_E_GENERIC_FAILURE },
    { VRIL_REQUEST_EXT_IMS_ANSWER_V1_3, { 1, 5 }, nullptr, "AT^CHLD=8,1,,5", VRIL_E_GENERIC_FAILURE,
        VRIL_E_GENERIC_FAILURE },
    { VRIL_REQUEST_DTMF, {}, "5", "AT^dtmf=,5,150,70", VRIL_E_SUCCESS, VRIL_E_SUCCESS },
    { VRIL_REQUEST_IMS_DTMF_START, {}, "#", "AT^dtmf=,#,150,70", VRIL_E_SUCCESS, VRIL_E_SUCCESS },
    { VRIL_REQUEST_DTMF_STOP, {}, nullptr, "AT", VRIL_E_SUCCESS, VRIL_E_SUCCESS },
};

// Sends every row and checks its error and its one command. The two flags only choose the expected
// column: the caller must itself have scripted the refusals and made the SIM present, or the
// results will not match.
void RunControlCases(CallBench &bench, bool refused, bool withSim)
{
    for (const ControlCase &c : kControlCases) {
        size_t from = bench.modem.CommandCount();
        Completion done = c.tone != nullptr ? bench.SendString(c.id, c.tone)
            : c.ints.empty()                ? bench.Send(c.id, nullptr, 0)
                                            : bench.SendInts(c.id, c.ints);
        int32_t expected = !refused ? VRIL_E_SUCCESS : withSim ? c.errorWithSim : c.errorWithoutSim;
        EXPECT_EQ(done.error, expected) << c.command << (withSim ? " with SIM" : " without SIM");
        // Holds for accepted and refused commands alike: these requests answer with an error code
        // and never with data.
        EXPECT_FALSE(done.hasData) << c.command;
        EXPECT_EQ(bench.CallCommands(from, c.channel), std::vector<std::string> { c.command });
    }
}

} // namespace

// Runs the table with no answers scripted, so the modem accepts each command, and then looks at
// the ZQD events the requests left behind. Acceptance gives success even without a SIM, since the
// SIM matters only after a refusal.
TEST(CallControl, EveryFormSucceedsWhenTheModemAccepts)
{
    CallBench bench;
    bench.Start();
    RunControlCases(bench, false, false);
    // ZQD events before the hang-up and switch commands, after the IMS answer.
    // Each carries 1 and then its value: the index, 1, 0, or the call type.
    auto head = [](const std::vector<int32_t> &words) {
        // Takes three words at most, so a shorter record is compared as it is and not read past
        // its end.
        return std::vector<int32_t>(words.begin(), words.begin() + std::min<size_t>(3, words.size()));
    };
    auto heads = [&bench, &head](int32_t kind) {
        std::vector<std::vector<int32_t>> found;
        for (const auto &words : bench.Zqd(kind)) {
            found.push_back(head(words));
        }
        return found;
    };
    // The three hang-ups that carry an index, in the order of the table: 3, 2 and 3.
    EXPECT_EQ(heads(213), (std::vector<std::vector<int32_t>> { { 213, 1, 3 }, { 213, 1, 2 }, { 213, 1, 3 } }));
    EXPECT_EQ(heads(212), (std::vector<std::vector<int32_t>> { { 212, 1, 1 }, { 212, 1, 1 } }));
    EXPECT_EQ(heads(214), (std::vector<std::vector<int32_t>> { { 214, 1, 1 } }));
    EXPECT_EQ(heads(215), (std::vector<std::vector<int32_t>> { { 215, 1, 0 } }));
    auto zqdSwitch = bench.Zqd(216);
    ASSERT_EQ(zqdSwitch.size(), 1u);
    EXPECT_EQ(std::vector<int32_t>(zqdSwitch[0].begin(), zqdSwitch[0].begin() + 3),
        (std::vector<int32_t> { 216, 1, 2 }));
    EXPECT_TRUE(NoHostFaults(bench.host));
}

TEST(CallControl, RefusedCommandsWithoutSim)
{
    CallBench bench;
    // Scripted before the start, and with no SIM made present, so the table's first error column
    // applies. DTMF stop needs the extra rule below, because its bare "AT" matches none of these
    // prefixes.
    for (const char *prefix : { "ATA", "ATH", "AT+CHLD", "AT^CHLD", "AT^REJCALL", "AT^dtmf" }) {
        bench.modem.Answer(prefix, { "+CME ERROR: 30" });
    }
    RefuseBareAt(bench.modem);
    bench.Start();
    RunControlCases(bench, true, false);
    // The number in the log is the one from the modem's "+CME ERROR: 30", so the code is read even
    // though the host gets a generic failure.
    EXPECT_TRUE(bench.host.Log().HasLog("[RequestRejectCall] error, errno = 30"));
    EXPECT_TRUE(NoHostFaults(bench.host));
}

TEST(CallControl, RefusedCommandsWithSim)
{
    CallBench bench;
    bench.Start();
    // Must stop the test if it fails: without a cached SIM the requests would give the errors of
    // the other column.
    ASSERT_TRUE(bench.MakeSimPresent());
    for (const char *prefix : { "ATA", "ATH", "AT+CHLD", "AT^CHLD", "AT^REJCALL", "AT^dtmf" }) {
        bench.modem.Answer(prefix, { "+CME ERROR: 30" });
    }
    RefuseBareAt(bench.modem);
    RunControlCases(bench, true, true);
    EXPECT_TRUE(NoHostFaults(bench.host));
}

TEST(CallControl, ShortPayloadsAndBadIndexesSendNothing)
{
    CallBench bench;
    bench.Start();
    size_t from = bench.modem.CommandCount();
    // Both values would be valid, so the length is the only fault in the cases below. Lengths are
    // exact and not a minimum: 8 bytes are refused where one integer is wanted, just as 4 and 7
    // are where two are.
    const int32_t two[2] = { 1, 2 };
    struct Case { int32_t id; size_t len; int32_t error; };
    const Case cases[] = {
        { VRIL_REQUEST_HANGUP, 2, VRIL_E_GENERIC_FAILURE },
        { VRIL_REQUEST_IMS_HANGUP, 0, VRIL_E_GENERIC_FAILURE },
        { VRIL_REQUEST_EXT_HANGUP_ASAP, 8, VRIL_E_GENERIC_FAILURE },
        { VRIL_REQUEST_IMS_REJ_CALL, 4, VRIL_E_GENERIC_FAILURE },
        { VRIL_REQUEST_EXT_REJ_CALL, 7, VRIL_E_GENERIC_FAILURE },
        { VRIL_REQUEST_SWITCH_WAITING_OR_HOLDING_AND_ACTIVE_WITH_TYPE, 8, VRIL_E_GENERIC_FAILURE },
        { VRIL_REQUEST_EXT_IMS_SWITCH_WAITING_OR_HOLDING_AND_ACTIVE_WITH_TYPE_V1_3, 2, VRIL_E_GENERIC_FAILURE },
        { VRIL_REQUEST_EXT_IMS_ANSWER, 3, VRIL_E_GENERIC_FAILURE },
        { VRIL_REQUEST_SEPARATE_CONNECTION, 3, VRIL_E_NO_SIM_FAILURE },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(bench.Send(c.id, c.len == 0 ? nullptr : two, c.len).error, c.error) << c.id << " len " << c.len;
    }
    // An index is written as one digit behind the command's own. The values 0 and 10 lie just
    // outside 1 to 9; 10 would turn "2" into "210". Like the short payload above, they are
    // answered by the state of the SIM, which is absent here.
    for (int32_t index : { 0, 10, -1 }) {
        EXPECT_EQ(bench.SendInts(VRIL_REQUEST_SEPARATE_CONNECTION, { index }).error, VRIL_E_NO_SIM_FAILURE);
    }
    EXPECT_EQ(bench.Send(VRIL_REQUEST_DTMF_START, nullptr, 0).error, VRIL_E_GENERIC_FAILURE);
    EXPECT_TRUE(bench.CallCommands(from).empty());
    EXPECT_TRUE(NoHostFaults(bench.host));
}

// Parallel support adds a fifth value, 1, behind the answer's own. The first request has no fourth
// value and must keep its place with a comma, giving "8,1,,,1"; the second fills it with 5.
TEST(CallControl, ImsAnswerWithParallelSupportCarriesThePriority)
{
    CallBench bench(Params { { "persist.ril.is_support_parall_call", "true" } });
    bench.Start();
    size_t from = bench.modem.CommandCount();
    EXPECT_EQ(bench.SendInts(VRIL_REQUEST_EXT_IMS_ANSWER, { 1 }).error, VRIL_E_SUCCESS);
    EXPECT_EQ(bench.SendInts(VRIL_REQUEST_EXT_IMS_ANSWER_V1_3, { 2, 5 }).error, VRIL_E_SUCCESS);
    EXPECT_EQ(bench.CallCommands(from), (std::vector<std::string> { "AT^CHLD=8,1,,,1", "AT^CHLD=8,2,,5,1" }));
}

// With the continuous form a start writes 1 and a stop writes 0 where the tone length goes, and
// the stop is a real command and not a bare "AT". A single tone still has a length, now 200 with a
// gap of 90 in place of the 150 and 70 seen in the control table.
TEST(Dtmf, ContinuousToneFormsAndLengthsFromParameters)
{
    CallBench bench(Params { { "ro.config.ril.zv_gcf", "true" }, { "ro.odm.config.ril.dtmf_gap_length", "90" },
        { "ro.odm.config.ril.dtmf_tone_length", "200" } });
    bench.Start();
    size_t from = bench.modem.CommandCount();
    EXPECT_EQ(bench.SendString(VRIL_REQUEST_DTMF_START, "5").error, VRIL_E_SUCCESS);
    EXPECT_EQ(bench.Send(VRIL_REQUEST_IMS_DTMF_STOP, nullptr, 0).error, VRIL_E_SUCCESS);
    EXPECT_EQ(bench.SendString(VRIL_REQUEST_IMS_DTMF, "D").error, VRIL_E_SUCCESS);
    EXPECT_EQ(bench.CallCommands(from),
        (std::vector<std::string> { "AT^dtmf=,5,1,90", "AT^dtmf=,,0,90", "AT^dtmf=,D,200,90" }));
}

// ---- the IMS nickname ----------------------------------------------------------

TEST(NickName, SetWritesHexadecimalUtf8AndGetDecodesIt)
{
    CallBench bench;
    // Records the answer's length and then its text. The length is 8 for every good name below,
    // the empty one included, so it says nothing about how long the name is.
    bench.host.SetCompletionDecoder(VRIL_REQUEST_IMS_GET_NICK_NAME, [](const void *data, size_t len) {
        std::vector<std::string> out;
        if (data != nullptr) {
            out.push_back(std::to_string(len));
            out.push_back(static_cast<const char *>(data));
        }
        return out;
    });
    bench.Start();
    size_t from = bench.modem.CommandCount();
    // Three ASCII characters and one of three bytes: 4c, 69, 20, then e5, bc, a0. The command
    // holds the bytes as lower-case digits, while the query further down also accepts upper case.
    EXPECT_EQ(bench.SendString(VRIL_REQUEST_IMS_SET_NICK_NAME, "Li \xE5\xBC\xA0").error, VRIL_E_SUCCESS);
    // At most 128 bytes of a longer name are written ('x' is 0x78).
    std::string longName(200, 'x');
    EXPECT_EQ(bench.SendString(VRIL_REQUEST_IMS_SET_NICK_NAME, longName.c_str()).error, VRIL_E_SUCCESS);
    EXPECT_EQ(bench.Send(VRIL_REQUEST_IMS_SET_NICK_NAME, nullptr, 0).error, VRIL_E_GENERIC_FAILURE);
    std::string longHex;
    // Two digits for each of the 128 bytes that are kept, so the 200 characters given shrink to
    // 256 digits.
    for (int i = 0; i < 128; ++i) {
        longHex += "78";
    }
    // Nicknames run on channel 0, not on the call channel. The request without a payload adds
    // nothing to the list.
    EXPECT_EQ(bench.CallCommands(from, 0),
        (std::vector<std::string> { "AT^NICKNAME=4c6920e5bca0", "AT^NICKNAME=" + longHex }));

    // A null name means that the query must fail without data. An empty value is still a name and
    // succeeds. Bytes that are not whole UTF-8 fail: 41E5BC ends inside a character, and FF cannot
    // occur in UTF-8 at all.
    struct Case { std::vector<std::string> answer; int32_t error; const char *name; };
    const Case cases[] = {
        { { "^NICKNAME: 4C6920E5BCA0", "OK" }, VRIL_E_SUCCESS, "Li \xE5\xBC\xA0" },
        { { "^NICKNAME: \"4142\"", "OK" }, VRIL_E_SUCCESS, "AB" },
        { { "^NICKNAME: ", "OK" }, VRIL_E_SUCCESS, "" },
        { { "^NICKNAME: 41E5BC", "OK" }, VRIL_E_GENERIC_FAILURE, nullptr }, // cut inside a character
        { { "^NICKNAME: FFFE", "OK" }, VRIL_E_GENERIC_FAILURE, nullptr },
        { { "OK" }, VRIL_E_GENERIC_FAILURE, nullptr },
        { { "+CME ERROR: 100" }, VRIL_E_GENERIC_FAILURE, nullptr },
    };
    for (const Case &c : cases) {
        bench.modem.AnswerOnce("AT^NICKNAME?", c.answer);
        Completion done = bench.Send(VRIL_REQUEST_IMS_GET_NICK_NAME, nullptr, 0);
        EXPECT_EQ(done.error, c.error) << c.answer[0];
        if (c.name != nullptr) {
            EXPECT_EQ(done.decoded, (std::vector<std::string> { "8", c.name })) << c.answer[0];
        } else {
            EXPECT_FALSE(done.hasData) << c.answer[0];
        }
    }
    // The equals sign restricts the refusal to the set command; the query ends in a question mark
    // and does not match.
    bench.modem.Answer("AT^NICKNAME=", { "ERROR" });
    EXPECT_EQ(bench.SendString(VRIL_REQUEST_IMS_SET_NICK_NAME, "x").error, VRIL_E_GENERIC_FAILURE);
    EXPECT_TRUE(NoHostFaults(bench.host));
}

// ---- last-call fail causes ----------------------------------------------------

TEST(FailCause, CsCausesAreConverted)
{
    CallBench bench;
    bench.Start();
    struct Case { const char *line; int32_t error; int32_t cause; };
    const Case cases[] = {
        { "^CCSERR: 16", VRIL_E_SUCCESS, 16 },
        { "^CCSERR: 2568", VRIL_E_SUCCESS, 241 },
        { "^CCSERR: 36883", VRIL_E_SUCCESS, 36883 }, // no CDMA adaption with all-mode support
        { "^CCSERR: 17,\"User busy\"", VRIL_E_SUCCESS, 17 },
        { "^CCSERR: x", VRIL_E_GENERIC_FAILURE, 0 },
        { "^CCSERR:", VRIL_E_GENERIC_FAILURE, 0 },
    };
    for (const Case &c : cases) {
        bench.modem.AnswerOnce("AT^CCSERR?", { c.line, "OK" });
        Completion done = bench.Send(VRIL_REQUEST_LAST_CALL_FAIL_CAUSE, nullptr, 0);
        EXPECT_EQ(done.error, c.error) << c.line;
        if (c.error == VRIL_E_SUCCESS) {
            EXPECT_EQ(done.Ints(), std::vector<int32_t> { c.cause }) << c.line;
        } else {
            EXPECT_FALSE(done.hasData) << c.line;
        }
    }
    bench.modem.AnswerOnce("AT^CCSERR?", { "ERROR" });
    EXPECT_EQ(bench.Send(VRIL_REQUEST_IMS_LAST_CALL_FAIL_CAUSE, nullptr, 0).error, VRIL_E_GENERIC_FAILURE);
    // A good final line is not enough: without the line that holds the cause there is nothing to
    // answer with.
    bench.modem.AnswerOnce("AT^CCSERR?", { "OK" });
    EXPECT_EQ(bench.Send(VRIL_REQUEST_IMS_LAST_CALL_FAIL_CAUSE, nullptr, 0).error, VRIL_E_GENERIC_FAILURE);
    OnModemThread(0, [] { EXPECT_EQ(ConvertCallFailCause(36889), 36889); });
}

TEST(FailCause, ImsCauseCarriesItsText)
{
    CallBench bench;
    // Turns the structure into strings while the callback still has it, so the checks need not
    // follow its text pointer later. An answer of another size decodes to nothing and fails the
    // comparison.
    bench.host.SetCompletionDecoder(VRIL_REQUEST_ZV_IMS_LAST_CALL_CAUSE, [](const void *data, size_t len) {
        std::vector<std::string> out;
        if (data != nullptr && len == sizeof(ImsCallFailCause)) {
            const auto *cause = static_cast<const ImsCallFailCause *>(data);
            out.push_back(std::to_string(cause->causeCode));
            out.push_back(cause->causeText != nullptr ? cause->causeText : kNullString);
        }
        return out;
    });
    bench.Start();
    bench.modem.AnswerOnce("AT^CIMSERR?", { "^CIMSERR: 2568,\"Call rejected\"", "OK" });
    Completion done = bench.Send(VRIL_REQUEST_ZV_IMS_LAST_CALL_CAUSE, nullptr, 0);
    EXPECT_EQ(done.error, VRIL_E_SUCCESS);
    // Sixteen bytes hold the number, its padding and an 8-byte text pointer. The number goes
    // through the same conversion as a CS cause: 2568 becomes 241.
    EXPECT_EQ(done.bytes.size(), 16u);
    EXPECT_EQ(done.decoded, (std::vector<std::string> { "241", "Call rejected" }));

    // A cut without the text field fails without data; one that holds both
    // fields is answered with the number and the text it holds.
    const std::string good = "^CIMSERR: 486,\"Busy Here\"";
    // Index 14, right behind the comma. The cut of 13 characters ends in "486" and fails; the cut
    // of 14 ends in the comma, so the text field exists and is empty.
    const size_t textField = good.find(',') + 1;
    for (size_t n = 0; n < good.size(); ++n) {
        const std::string cut = good.substr(0, n);
        bench.modem.AnswerOnce("AT^CIMSERR?", { cut, "OK" });
        Completion answer = bench.Send(VRIL_REQUEST_ZV_IMS_LAST_CALL_CAUSE, nullptr, 0);
        // From the comma on a cut is a whole line (an unclosed quote runs to the line end): no truncation.
        if (n < textField) {
            EXPECT_EQ(answer.error, VRIL_E_GENERIC_FAILURE) << cut;
            EXPECT_FALSE(answer.hasData) << cut;
            continue;
        }
        EXPECT_EQ(answer.error, VRIL_E_SUCCESS) << cut;
        EXPECT_EQ(answer.bytes.size(), 16u) << cut;
        // Skips the opening quote: the cut of 17 characters gives "Bu". The condition is needed
        // for the cut that ends in the comma, where the start position would lie beyond the end of
        // the string and substr would throw.
        const std::string text = n > textField ? cut.substr(textField + 1) : "";
        EXPECT_EQ(answer.decoded, (std::vector<std::string> { "486", text })) << cut;
    }
}

TEST(FailCause, EnhancedConferenceKeepsFiveMembersAndFreesOnFailure)
{
    CallBench bench;
    // Lists the count and then "address/cause" for each member. The loop is bounded by the size of
    // the array as well as by the count, so a count that is too large cannot lead it past the last
    // entry.
    bench.host.SetCompletionDecoder(VRIL_REQUEST_IMS_GET_ENHANCE_CONFERENCE_LAST_FAIL_CAUSE,
        [](const void *data, size_t len) {
            std::vector<std::string> out;
            if (data != nullptr && len == sizeof(EconfFailCauseList)) {
                const auto *list = static_cast<const EconfFailCauseList *>(data);
                out.push_back(std::to_string(list->count));
                for (int32_t i = 0; i < list->count && i < ECONF_FAIL_CAUSE_MAX; ++i) {
                    out.push_back(std::string(list->FailList[i]->address) + "/" +
                        std::to_string(list->FailList[i]->cause));
                }
            }
            return out;
        });
    bench.Start();
    std::vector<std::string> lines;
    // Makes seven members, from 1001 with cause 17 to 1007 with cause 23. The answer must hold the
    // first five and a count of 5; the other two are dropped without an error.
    for (int i = 1; i <= 7; ++i) {
        lines.push_back("^ECONFERR: \"100" + std::to_string(i) + "\",129," + std::to_string(16 + i));
    }
    lines.push_back("OK");
    bench.modem.AnswerOnce("AT^ECONFERR?", lines);
    Completion done = bench.Send(VRIL_REQUEST_IMS_GET_ENHANCE_CONFERENCE_LAST_FAIL_CAUSE, nullptr, 0);
    EXPECT_EQ(done.error, VRIL_E_SUCCESS);
    // The size is that of the whole list, a count with its padding and five pointers of 8 bytes,
    // however many members are filled.
    EXPECT_EQ(done.bytes.size(), 48u);
    EXPECT_EQ(done.decoded, (std::vector<std::string> { "5", "1001/17", "1002/18", "1003/19", "1004/20",
        "1005/21" }));

    // No line at all, and every truncation of a second line (the first made
    // already): a failure frees what was made (the sanitizer build checks).
    bench.modem.AnswerOnce("AT^ECONFERR?", { "OK" });
    EXPECT_EQ(bench.Send(VRIL_REQUEST_IMS_GET_ENHANCE_CONFERENCE_LAST_FAIL_CAUSE, nullptr, 0).error,
        VRIL_E_GENERIC_FAILURE);
    const std::string good = "^ECONFERR: \"1002\",129,18";
    // The line has 24 characters. Cuts up to 9 are no longer a cause line and leave the first
    // member alone. Cuts from 10 to 22 are a broken cause line and fail the request, so the first
    // member is given up as well. The last cut, 23, ends in "1" and reads as cause 1.
    for (size_t n = 0; n < good.size(); ++n) {
        bench.modem.AnswerOnce("AT^ECONFERR?", { "^ECONFERR: \"1001\",129,17", good.substr(0, n), "OK" });
        Completion cut = bench.Send(VRIL_REQUEST_IMS_GET_ENHANCE_CONFERENCE_LAST_FAIL_CAUSE, nullptr, 0);
        // A cut that is no longer a "^ECONFERR:" line is not kept; a cut
        // inside the cause still reads a number; every other cut fails whole.
        if (n < strlen("^ECONFERR:")) {
            EXPECT_EQ(cut.error, VRIL_E_SUCCESS) << n;
            EXPECT_EQ(cut.decoded, (std::vector<std::string> { "1", "1001/17" })) << n;
        } else if (n > good.rfind(',') + 1) {
            EXPECT_EQ(cut.error, VRIL_E_SUCCESS) << n;
            EXPECT_EQ(cut.decoded, (std::vector<std::string> { "2", "1001/17", "1002/1" })) << n;
        } else {
            EXPECT_EQ(cut.error, VRIL_E_GENERIC_FAILURE) << n;
            EXPECT_FALSE(cut.hasData) << n;
        }
    }
    EXPECT_TRUE(NoHostFaults(bench.host));
}
