// The modem AT initialisation end to end: the wait for "^PSINIT:", the
// sequence on channel 0 and its parallel work, the card-ready settings, the
// report mask and the screen configuration, against the scripted modem.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "at_engine_testing.h"
#include "fake_host.h"
#include "modem_threads.h"
#include "modem_control.h"
#include "modem_init.h"
#include "modem_init_testing.h"
#include "ril_core.h"
#include "ril_queue.h"
#include "scripted_modem.h"
#include "testkit_gtest.h"
#include "vril_request_ids.h"
#include "vril_unsol_ids.h"

using namespace testkit;

namespace {

const char *const kPacketFilter0 =
    "AT^BSTPKTFILTERCFG=2,0,0,24,17,0,0,0,0x00000000,0x00000000,0x00000000,0x00000000,0x00000000,0x00000000,"
    "0x00000000,0x00000000,0,0,137,137";
// NrConfig uses this text as the left edge of the block it cuts out with Between, so it has to
// match the sent command character for character. With a different text Between finds no start and
// gives an empty block.
const char *const kPacketFilter1 =
    "AT^BSTPKTFILTERCFG=2,1,1,24,17,0,0,0,0x00000000,0x00000000,0x00000000,0x00000000,0x00000000,0x00000000,"
    "0x00000000,0x00000000,0,0,137,137";
// Screen on with the LCD on, modem 0: the table, bit 4 and the LCD bits 0, 7, 47, 48, 54, 59.
// The seven cloud push switches in table order, all off while none of their parameters is set.
const char *const kPushSwitchesOff[] = {
    "AT^NRRCCAPCFG=12,0", "AT^NRRCCAPCFG=14,0", "AT^NRRCCAPCFG=10,0", "AT^NRRCCAPCFG=9,0",
    "AT^NRRCCAPCFG=11,0", "AT^NRRCCAPCFG=8,0", "AT^NRRCCAPCFG=13,0",
};
// Modem 1's screen-on mask in CurcMask is 08FD88006F880AE5. F5 against E5 in the last byte is
// 0x10, the bit 4 that modem 0 has on top.
const char *const kCurcScreenOnModem0 = "AT^CURC=2,08FD88006F880AF5";
const char *const kCurcScreenOffModem0 = "AT^CURC=2,003000002F800864";
// The path is absolute as the library knows it. Tests put modem.Root() in front of it, so that the
// node is a plain file they can create and read back.
const char *const kPowerNode = "/sys/devices/platform/modem_power/state";

// The trailing blank belongs to the prefix, so a message can be appended directly:
// Tag("ModemAtInit", 0) + "continue" gives "[ModemAtInit] m0 continue". The modem number keeps a
// wait for one modem's line from being met by another's.
std::string Tag(const char *function, int modem)
{
    return std::string("[") + function + "] m" + std::to_string(modem) + " ";
}

// Once this line is logged the initialisation has found the ready flag unset and has gone into its
// wait. Tests synchronise on it before they inject a report, a wake-up or a failure.
std::string Waiting(int modem)
{
    return Tag("ModemAtInit", modem) + "waiting modem ready";
}

std::string InitDone(int modem)
{
    return Tag("ModemAtInit", modem) + "at init complete";
}

// Channels work in parallel, so the order across them is not fixed. Picking out one modem and one
// channel leaves a list whose order can be compared, in the order in which the scripted modem
// gives its commands.
std::vector<std::string> ChannelTexts(const ScriptedModem &modem, int modemId, int channel)
{
    std::vector<std::string> texts;
    for (const Command &command : modem.Commands()) {
        if (command.modem == modemId && command.channel == channel) {
            texts.push_back(command.text);
        }
    }
    return texts;
}

// The whole text must be equal, so "AT+CREG=1" does not count "AT+CREG=2" or a longer command that
// merely begins the same way. Repeats are counted one by one.
size_t CountText(const std::vector<std::string> &texts, const std::string &text)
{
    return static_cast<size_t>(std::count(texts.begin(), texts.end(), text));
}

std::string Joined(const std::vector<std::string> &texts)
{
    std::ostringstream out;
    for (const auto &text : texts) {
        out << "\n    " << text;
    }
    return out.str();
}

// Each of `expected` stands in `actual` in this order; others may stand between.
::testing::AssertionResult InOrder(const std::vector<std::string> &actual, const std::vector<std::string> &expected)
{
    // This greedy search takes the earliest match for each text and goes on behind it. For the
    // sent list A, B, A the expectation A, A holds, while B, B fails at its second step.
    auto at = actual.begin();
    for (const auto &text : expected) {
        at = std::find(at, actual.end(), text);
        if (at == actual.end()) {
            return ::testing::AssertionFailure() << "missing or out of order: " << text << "\n  sent:" << Joined(actual);
        }
        // Stepping past the match keeps one sent command from satisfying two equal expectations in
        // a row.
        ++at;
    }
    return ::testing::AssertionSuccess();
}

// The commands from the first `first` to the first `last` after it, both included.
std::vector<std::string> Between(const std::vector<std::string> &texts, const std::string &first,
    const std::string &last)
{
    // A missing `first` gives an empty list, and a missing `last` gives everything up to the end.
    // Callers that compare the whole result see either case as a difference, and callers that trim
    // the edges have to check the size first.
    auto begin = std::find(texts.begin(), texts.end(), first);
    if (begin == texts.end()) {
        return {};
    }
    auto end = std::find(begin, texts.end(), last);
    return std::vector<std::string>(begin, end == texts.end() ? end : end + 1);
}

void WriteFile(const std::string &path, const std::string &bytes)
{
    // The directories are created one level at a time, because mkdir makes a single level per
    // call. For "/a/b/f" the directory is "/a/b", and the calls are for "/", "/a/" and "/a/b/".
    // The result of mkdir is ignored since the upper levels normally exist already.
    std::string dir = path.substr(0, path.rfind('/'));
    std::string partial;
    std::istringstream parts(dir);
    for (std::string part; std::getline(parts, part, '/');) {
        partial += part + "/";
        mkdir(partial.c_str(), 0755);
    }
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the function returns and the library can be started right after. Empty bytes still
    // create the file, which is how the tests provide the power node.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string &path)
{
    // A file that cannot be opened reads as an empty string, the same as an empty file, so the
    // comparison with the expected bytes fails in both cases.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Starts the library and lets the initialisation of every modem run to its end.
void StartAndInit(ScriptedModem &modem, FakeHost &host)
{
    // The ASSERT macros return without a value, which is why this helper is void. A failed one
    // ends the helper but not the test that called it.
    ASSERT_NE(host.Start(), nullptr);
    for (int m = 0; m < modem.Modems(); m++) {
        // Ready is injected after the waiting line is seen, so every modem goes through the wait
        // and not through the "no wait" branch, which has its own test. All modems are released
        // before any completion is awaited, so their initialisations may overlap.
        ASSERT_TRUE(host.Log().WaitLog(Waiting(m))) << m;
        modem.InjectReady(m);
    }
    for (int m = 0; m < modem.Modems(); m++) {
        ASSERT_TRUE(host.Log().WaitLog(InitDone(m))) << m;
    }
}

// All that a modem without NR and with IMS sends on channel 0 from its start
// through the initialisation: nothing before the modem is ready, and in this
// order (the CDMA adaption is not kept by this build, so nothing of it is
// sent). With no capability parameters set, the category 16 switch goes off
// and the LTE release is read for the CA release, which the modem's
// unscripted answer leaves alone; the cloud push switches all go off.
std::vector<std::string> SequenceOfModem0(const char *portSelect)
{
    // The result is compared for equality, not with InOrder, so an additional, missing or repeated
    // command on channel 0 fails the test. The repeated "AT+CGREG=2" and "AT^LENDC=0" further down
    // are therefore expected twice on purpose.
    std::vector<std::string> sequence = {
        "ATE0Q0V1", portSelect, "AT+CNAP=1", "AT^ERRCCAPCFG=1,0", "AT^NVRDEX=53804,6,1", kPacketFilter0,
        kPacketFilter1,
    };
    sequence.insert(sequence.end(), std::begin(kPushSwitchesOff), std::end(kPushSwitchesOff));
    sequence.insert(sequence.end(), {
        // The card-ready block: error reports, registration reports without NR, services, time, IMS.
        "AT+CMEE=1", "AT+CREG=2", "AT+CGREG=2", "AT^LENDC=0", "AT+CGREG=2", "AT^LENDC=0",
        "AT+CCWA=1", "AT+CMOD=0", "AT+CSSN=0,1", "AT+COLP=0", "AT+CUSD=1", "AT+CMGF=0", "AT+CNMI=1,2,2,1,1",
        "AT^CCSASM=1", "AT^CSASM=1", "AT^TIME=1", "AT+CTZR=1",
        "AT+CIREG=1", "AT^IMSSRVSTATRPT=1", "AT+CIREP=1",
        // The screen-on report mask with its crowd-sourcing switch, the emergency numbers, the DSDS state.
        kCurcScreenOnModem0, "AT^CROWDSRCSWITCH=1", "AT^XLEMA?", "AT^DSDSSTATE=1",
    });
    return sequence;
}

struct LayoutCase {
    bool six;
    const char *portSelect;
    // The channel on which "AT^HPLMN?" is expected depends on the layout: 1 with four channels and
    // 4 with six. The port selection text differs as well, with a third mask word for six
    // channels.
    int hplmnChannel;
};

// GoogleTest finds PrintTo by argument-dependent lookup and uses it to name the parameter in its
// output, so it has to stay in the namespace of the struct. Without it the parameter would be
// shown as raw bytes. The other PrintTo functions below serve the same purpose.
void PrintTo(const LayoutCase &c, std::ostream *os)
{
    *os << (c.six ? "six" : "four") << " channels";
}

class AtInitSequence : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(AtInitSequence, RunsOnChannelZeroInOrderAndEndsWithTheRadioOff)
{
    const LayoutCase &c = GetParam();
    ScriptedModem modem({ .sixChannels = c.six });
    modem.SetParam("const.vendor.ril.network.vexa.vexa_cdma_supported", "false");
    FakeHost host;
    StartAndInit(modem, host);

    // Whatever the initialisation queued on channel 0 has run too.
    ASSERT_TRUE(OnCommandThread(0, 0, [] {}));
    // The empty job before this has run behind all that was queued on channel 0, so the list is
    // complete when it is copied. Without that barrier the equality check could run while commands
    // were still on their way.
    std::vector<std::string> sent = ChannelTexts(modem, 0, 0);
    EXPECT_EQ(sent, SequenceOfModem0(c.portSelect)) << "sent:" << Joined(sent);

    // The IMSI/HPLMN read runs beside it, on its own channel.
    auto hplmn = modem.WaitCommand("AT^HPLMN?", 0);
    // The wait names the modem but not the channel. A read on the wrong channel thus shows up at
    // the next check with the channel it used, rather than as a wait that ran out.
    ASSERT_TRUE(hplmn);
    EXPECT_EQ(hplmn->channel, c.hplmnChannel);

    auto radio = host.WaitReport(VRIL_UNSOL_RESPONSE_RADIO_STATE_CHANGED, 0);
    ASSERT_TRUE(radio);
    EXPECT_EQ(host.Callbacks()->CurrentStateEx(0), VRIL_RADIO_STATE_OFF);
    // Waiting for a report proves that it came at least once. The count adds that the state change
    // was not reported a second time up to here.
    EXPECT_EQ(host.ReportCount(VRIL_UNSOL_RESPONSE_RADIO_STATE_CHANGED, 0), 1u);
    auto psInit = host.WaitReport(VRIL_UNSOL_EXT_PS_INIT, 0);
    ASSERT_TRUE(psInit);
    EXPECT_EQ(psInit->Ints(), std::vector<int32_t> { 1 });
    EXPECT_TRUE(NoHostFaults(host));
}

INSTANTIATE_TEST_SUITE_P(Layouts, AtInitSequence,
    ::testing::Values(LayoutCase { false, "AT^APRPTPORTSEL=D9080063,00010ED8", 1 },
        LayoutCase { true, "AT^APRPTPORTSEL=D9080063,00010ED8,00000000", 4 }),
    [](const ::testing::TestParamInfo<LayoutCase> &info) { return info.param.six ? "six" : "four"; });

TEST(AtInitWait, ReadyReportedBeforeTheInitialisationStartsSendsAtOnce)
{
    ScriptedModem modem;
    FakeHost host;
    // The handler as the reader thread runs it, before the library has started.
    SetRilEnvEx(host.Env());
    // This has to happen before host.Start(): the handler sets the ready flag, and the
    // initialisation finds it set and skips the wait. The environment is handed over by hand just
    // before, since the handler reports through it and Start has not run yet.
    OnModemThread(0, [] { UnsolicitedPsInit("^PSINIT: 1", nullptr); });
    ASSERT_NE(host.Start(), nullptr);
    ASSERT_TRUE(host.Log().WaitLog(InitDone(0)));
    EXPECT_TRUE(host.Log().HasLog(Tag("ModemAtInit", 0) + "modem is ready, no wait"));
    // The missing waiting line is the real proof here. The initialisation would also complete
    // after a wait, so the completion alone would not tell the two branches apart.
    EXPECT_FALSE(host.Log().HasLog(Waiting(0)));
    EXPECT_EQ(ChannelTexts(modem, 0, 0).front(), "ATE0Q0V1");
}

TEST(AtInitWait, ReadyReportedDuringTheWaitEndsIt)
{
    ScriptedModem modem;
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    ASSERT_TRUE(host.Log().WaitLog(Waiting(0)));
    // The check is meaningful at this point because the wait has begun and no ready report has
    // been injected. An "ATE0Q0V1" here would mean that commands go out before the modem is ready.
    EXPECT_FALSE(modem.HasCommand("ATE0Q0V1"));
    modem.InjectReady(0);
    ASSERT_TRUE(modem.WaitCommand("ATE0Q0V1", 0, 0));
    EXPECT_TRUE(host.Log().HasLog(Tag("ModemAtInit", 0) + "continue"));
}

TEST(AtInitWait, WakeUpWithoutTheFlagWaitsOn)
{
    ScriptedModem modem;
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    ASSERT_TRUE(host.Log().WaitLog(Waiting(0)));
    // The condition is signalled without the ready flag being set, which is what a spurious
    // wake-up looks like to the waiter. The wait must test the flag again and carry on.
    OnModemThread(0, [] { BroadcastStateCond(); });
    auto woken = host.Log().WaitLog(Tag("ModemAtInit", 0) + "woken before ready, waiting on");
    ASSERT_TRUE(woken);
    modem.InjectReady(0);
    // Both lines are fetched with their log index, so that the order of the two events can be
    // compared and not just their presence.
    auto ready = host.Log().WaitLog(Tag("UnsolicitedPsInit", 0) + "modem protocol stack ready");
    auto resumed = host.Log().WaitLog(Tag("ModemAtInit", 0) + "continue");
    ASSERT_TRUE(ready);
    ASSERT_TRUE(resumed);
    // The wait went on past the wake-up and ended only with the report.
    EXPECT_GT(resumed->index, ready->index);
    ASSERT_TRUE(modem.WaitCommand("ATE0Q0V1", 0, 0));
}

TEST(AtInitWait, DeadlineOnModemZeroResetsAndSendsNothing)
{
    ScriptedModem modem({ .modems = 2 });
    // The node has to exist before the start, because the reset triggered by the deadline writes
    // to it and the test waits for the "write state file OK" line. An empty file also makes sure
    // that the bytes read later come from that write.
    WriteFile(modem.Root() + kPowerNode, "");
    // The shortened wait has to be in force before the library starts, as the initialisation goes
    // into its wait soon after. Modem 1 takes the same path but is expected to continue when its
    // wait ends.
    SetModemReadyWaitForTest(1);
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    // No "^PSINIT:" at all: modem 0 restarts the library with a dump (no status node).
    ASSERT_TRUE(host.Log().WaitLog(Tag("CheckRilRecovery", 0) + "wait modem ready time out, restart rild"));
    auto reset = host.WaitReport(VRIL_UNSOL_EXT_OSTREL_MODEM_RESET_EVENT, 0);
    ASSERT_TRUE(reset);
    ASSERT_TRUE(host.Log().WaitLog(Tag("OstrelPowerStateSet", 0) + "write state file OK"));
    // The explicit length 3 takes in the terminating zero of the literal, so the file must hold
    // '1', '1' and a zero byte. Comparing with plain "11" would expect two bytes and fail.
    EXPECT_EQ(ReadFile(modem.Root() + kPowerNode), std::string("11", 3));
    // Channel 0 takes work again only once the initialisation has ended.
    ASSERT_TRUE(OnCommandThread(0, 0, [] {}));
    EXPECT_TRUE(ChannelTexts(modem, 0, 0).empty());
    // Modem 1 is never reset for it and goes on with its initialisation.
    ASSERT_TRUE(host.Log().WaitLog(InitDone(1)));
    EXPECT_EQ(ChannelTexts(modem, 1, 0).front(), "ATE0Q0V1");
    EXPECT_EQ(host.ReportCount(VRIL_UNSOL_EXT_OSTREL_MODEM_RESET_EVENT, 1), 0u);
}

// As the cases below show, states 1 and 5 let the initialisation go on, while 0, 2 and 3 reset the
// modem with a dump.
struct PsInitCase {
    const char *line;
    bool ready;
};

void PrintTo(const PsInitCase &c, std::ostream *os)
{
    *os << c.line;
}

class PsInitState : public ::testing::TestWithParam<PsInitCase> {};

TEST_P(PsInitState, ReadyOrResetWithDump)
{
    const PsInitCase &c = GetParam();
    ScriptedModem modem;
    WriteFile(modem.Root() + kPowerNode, "");
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    ASSERT_TRUE(host.Log().WaitLog(Waiting(0)));
    modem.Inject(0, 0, c.line);
    // The state is reported to the host in both outcomes, so this wait stands before the branch.
    // What differs is whether commands or a reset follow.
    auto report = host.WaitReport(VRIL_UNSOL_EXT_PS_INIT, 0);
    ASSERT_TRUE(report);
    if (c.ready) {
        // Seeing the first command proves that the wait has ended, which gives the two checks
        // after it a point in time: by then a ready state has caused no reset.
        ASSERT_TRUE(modem.WaitCommand("ATE0Q0V1", 0, 0));
        EXPECT_EQ(host.ReportCount(VRIL_UNSOL_EXT_OSTREL_MODEM_RESET_EVENT), 0u);
        EXPECT_EQ(host.ModemState(), 0);
        return;
    }
    auto reset = host.WaitReport(VRIL_UNSOL_EXT_OSTREL_MODEM_RESET_EVENT, 0);
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->Ints(), std::vector<int32_t> { 1 });
    ASSERT_TRUE(host.Log().WaitLog(Tag("OstrelPowerStateSet", 0) + "write state file OK"));
    EXPECT_EQ(ReadFile(modem.Root() + kPowerNode), std::string("11", 3));
    EXPECT_EQ(host.ModemState(), 1);
    // This is checked after the reset has written its state file, so the handler has had its
    // chance to release the initialisation by mistake.
    EXPECT_FALSE(modem.HasCommand("ATE0Q0V1"));
}

// The test name takes the character at index 9 of the line. In "^PSINIT: 5" the colon is at 7, the
// blank at 8 and the digit at 9, which gives "state_5". New cases need the same single blank, and
// each digit may occur once because test names must be unique.
INSTANTIATE_TEST_SUITE_P(States, PsInitState,
    ::testing::Values(PsInitCase { "^PSINIT: 1", true }, PsInitCase { "^PSINIT: 5", true },
        PsInitCase { "^PSINIT: 0", false }, PsInitCase { "^PSINIT: 3", false }, PsInitCase { "^PSINIT: 2", false }),
    [](const ::testing::TestParamInfo<PsInitCase> &info) { return std::string("state_") + info.param.line[9]; });

TEST(PsInitLine, MalformedAndTruncatedLinesChangeNothing)
{
    // The library is not started here: the handler is called directly, and setting the environment
    // is enough for its reports to reach the host. That leaves the ready flag and the reports as
    // the whole effect to observe.
    FakeHost host;
    SetRilEnvEx(host.Env());
    const char *const malformed[] = { nullptr, "^PSINIT:", "^PSINIT: ", "^PSINIT: x", "^PSINIT ,1", "" };
    const std::string good = "^PSINIT: 1";
    int32_t readyAfterBad = -1;
    int32_t readyAfterGood = -1;
    OnModemThread(0, [&] {
        for (const char *line : malformed) {
            UnsolicitedPsInit(line, nullptr);
        }
        // The cuts have lengths 0 to 9. The longest, "^PSINIT: ", still lacks the digit, so none
        // of them carries a state and each must be refused.
        for (size_t n = 0; n < good.size(); n++) {
            std::string cut = good.substr(0, n);
            UnsolicitedPsInit(cut.c_str(), nullptr);
        }
        // The flag is read between the bad lines and the good one, on the modem's own thread.
        // Reading it just at the end could not show whether a bad line had already set it.
        readyAfterBad = GetModemReadyFlag();
        UnsolicitedPsInit(good.c_str(), nullptr);
        readyAfterGood = GetModemReadyFlag();
    });
    EXPECT_EQ(readyAfterBad, 0);
    EXPECT_EQ(readyAfterGood, 1);
    // Only the good line reported; nothing reset.
    EXPECT_EQ(host.ReportCount(VRIL_UNSOL_EXT_PS_INIT), 1u);
    EXPECT_EQ(host.ReportCount(VRIL_UNSOL_EXT_OSTREL_MODEM_RESET_EVENT), 0u);
    EXPECT_EQ(host.ModemState(), 0);
    // The two messages stand for the two points of refusal: a line in which no start of the values
    // is found, and one whose first value is not a number. Both must have been reached by the
    // inputs above.
    EXPECT_TRUE(host.Log().HasLog("AtTokStart(&tok) error"));
    EXPECT_TRUE(host.Log().HasLog("AtTokNextInt(&tok, &state) error"));
}

struct FusionCase {
    // The raw byte value decides, not a digit as text: 1 means running, while the character '1'
    // has the value 49 and counts as abnormal just as 0 does.
    uint8_t status;
    bool ready;
};

class FusionStatus : public ::testing::TestWithParam<FusionCase> {};

TEST_P(FusionStatus, KernelStatusStandsInForTheReadyReport)
{
    const FusionCase &c = GetParam();
    ScriptedModem modem;
    modem.SetParam("ro.config.ril.fusion_modem_support", "true");
    // The braces build a string from single characters, so the file holds three bytes, the status
    // followed by two zeros. A string made from a C literal would stop at the first zero.
    WriteFile(modem.Root() + "/proc/modemstatus", std::string { static_cast<char>(c.status), 0, 0 });
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    if (c.ready) {
        ASSERT_TRUE(host.Log().WaitLog(Tag("FusionSysCheckModemStatus", 0) + "modem is running"));
    } else {
        ASSERT_TRUE(host.Log().WaitLog(Tag("FusionSysCheckModemStatus", 0) + "modem is abnormal, need dump"));
        EXPECT_FALSE(modem.HasCommand("ATE0Q0V1"));
        // Not ready until the modem says so itself.
        modem.InjectReady(0);
    }
    // For the running status no ready report was injected, so reaching this line shows that the
    // kernel status alone released the initialisation. In the other cases it was the injected
    // report.
    ASSERT_TRUE(host.Log().WaitLog(InitDone(0)));
    std::vector<std::string> sent = ChannelTexts(modem, 0, 0);
    EXPECT_TRUE(InOrder(sent, { "ATE0Q0V1", "AT^DSDSSTATE=1", "AT^HVSST=1,1" }));
    auto simStatus = host.WaitReport(VRIL_UNSOL_RESPONSE_SIM_STATUS_CHANGED, 0);
    ASSERT_TRUE(simStatus);
    EXPECT_FALSE(simStatus->hasData);
}

INSTANTIATE_TEST_SUITE_P(Status, FusionStatus,
    ::testing::Values(FusionCase { 1, true }, FusionCase { 0, false }, FusionCase { '1', false }),
    [](const ::testing::TestParamInfo<FusionCase> &info) {
        // std::to_string has no overload for uint8_t, so the value is promoted to a number: the
        // character '1' appears as "byte_49" and does not collide with "byte_1".
        return std::string("byte_") + std::to_string(info.param.status);
    });

TEST(FusionStatus, WithoutStatusNodeTheModemWaitsForItsReport)
{
    ScriptedModem modem;
    modem.SetParam("ro.config.ril.fusion_modem_support", "true");
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    ASSERT_TRUE(host.Log().WaitLog(Tag("FusionSysCheckModemStatus", 0) + "Error open ModemStatus"));
    ASSERT_TRUE(host.Log().WaitLog(Waiting(0)));
    modem.InjectReady(0);
    ASSERT_TRUE(host.Log().WaitLog(InitDone(0)));
}

struct NrConfigCase {
    const char *name;
    int modems;
    int modem;
    const char *adaptation; // <scdd><uplink layer>
    bool joint;
    bool sa2t1t;
    bool improve;
    // The list leaves out the push switches, since they are the same for every case and the test
    // appends them itself.
    std::vector<std::string> expected; // between the packet filters and the card-ready block
};

void PrintTo(const NrConfigCase &c, std::ostream *os)
{
    *os << c.name;
}

class NrConfig : public ::testing::TestWithParam<NrConfigCase> {};

TEST_P(NrConfig, FollowsTheBoosterSwitchesAndTheModemCapability)
{
    const NrConfigCase &c = GetParam();
    ScriptedModem modem({ .modems = c.modems });
    modem.SetParam("vendor.zv_mc.radio.SCDD_uplink_layer_adaptation", c.adaptation);
    modem.SetParam("const.vendor.ril.rf.joint_uai_mru", c.joint ? "true" : "false");
    modem.SetParam("vendor.zv_mc.ril.sa_2t1t_setting", c.sa2t1t ? "true" : "false");
    modem.SetParam("persist.vendor.ril.improve_slave_modem_cap_when_init", c.improve ? "true" : "false");
    FakeHost host;
    StartAndInit(modem, host);
    std::vector<std::string> sent = ChannelTexts(modem, c.modem, 0);
    std::vector<std::string> block = Between(sent, kPacketFilter1, "AT+CMEE=1");
    // Both edges are cut off below with begin() + 1 and end() - 1, which needs at least two
    // elements. If the packet filter was not sent, Between gives an empty list, and the check
    // stops the test before the iterators leave it.
    ASSERT_GE(block.size(), 2u) << Joined(sent);
    // The NR settings, then the cloud push switches.
    std::vector<std::string> expected = c.expected;
    expected.insert(expected.end(), std::begin(kPushSwitchesOff), std::end(kPushSwitchesOff));
    // For the case "sa2t1t" the block has 11 entries: the filter, two settings, seven push
    // switches and "AT+CMEE=1". The 9 between the edges are compared, so an unexpected setting
    // fails as well as a missing one.
    EXPECT_EQ(std::vector<std::string>(block.begin() + 1, block.end() - 1), expected) << Joined(block);
}

// "scddOnly" also has the 2T1T setting on, yet expects one command: the first digit of the
// adaptation wins over that setting, which takes effect in "sa2t1t" with "00". Modem 1 needs the
// improve switch to get any settings, and modem 2 gets none even with all switches on.
INSTANTIATE_TEST_SUITE_P(Cases, NrConfig, ::testing::Values(
    NrConfigCase { "noSwitches", 1, 0, "00", false, false, false, {} },
    NrConfigCase { "sa2t1t", 1, 0, "00", false, true, false, { "AT^NRRCCAPCFG= 0,0,0,0,0,0,1,0,0", "AT^NRPHYCOMCFG=8,0" } },
    NrConfigCase { "scddOnly", 1, 0, "10", false, true, false, { "AT^NRPHYCOMCFG=8,0" } },
    NrConfigCase { "uplinkJoint", 1, 0, "01", true, false, false,
        { "AT^NRPOWERSAVINGCFG=0,8,0,0,0,0,0,0,0,0,0,0,0,1,0xFF,1,0,0,8" } },
    NrConfigCase { "bothSwitches", 1, 0, "11", false, false, false, { "AT^NRPHYCOMCFG=8,0", "AT^NRRCCAPCFG=7,1,1" } },
    NrConfigCase { "slaveWithoutImprove", 2, 1, "11", false, false, false, {} },
    NrConfigCase { "slaveImproved", 2, 1, "11", false, false, true, { "AT^NRPHYCOMCFG=8,0", "AT^NRRCCAPCFG=7,1,1" } },
    NrConfigCase { "thirdModemEvenImproved", 3, 2, "11", true, true, true, {} }),
    [](const ::testing::TestParamInfo<NrConfigCase> &info) { return info.param.name; });

TEST(CardReady, NrReportsPerModem)
{
    ScriptedModem modem({ .modems = 3 });
    modem.SetParam("const.vendor.ril.network.qav.support_nr", "true");
    modem.SetParam("const.vendor.ril.network.qav.modem1_support_nr", "true");
    FakeHost host;
    StartAndInit(modem, host);
    // The row index is the modem number. Modem 1 has NR but not the improve switch, so it sends
    // "AT+C5GREG=2" like modem 0 and still "AT^LENDC=0". Its first "AT^LENDC" also comes before
    // "AT+C5GREG=2", not after it.
    const std::vector<std::vector<std::string>> expected = {
        { "AT+CMEE=1", "AT+CREG=2", "AT+CGREG=2", "AT+C5GREG=2", "AT^LENDC=1", "AT+CGREG=2", "AT+C5GREG=2",
            "AT^LENDC=1", "AT^RRCSTAT=1", "AT+CCWA=1" },
        { "AT+CMEE=1", "AT+CREG=2", "AT+CGREG=2", "AT^LENDC=0", "AT+C5GREG=2", "AT+CGREG=2", "AT+C5GREG=2",
            "AT^LENDC=0", "AT^RRCSTAT=1", "AT+CCWA=1" },
        // Modem 2 never has NR.
        { "AT+CMEE=1", "AT+CREG=2", "AT+CGREG=2", "AT^LENDC=0", "AT+CGREG=2", "AT^LENDC=0", "AT^RRCSTAT=0",
            "AT+CCWA=1" },
    };
    for (int m = 0; m < 3; m++) {
        EXPECT_EQ(Between(ChannelTexts(modem, m, 0), "AT+CMEE=1", "AT+CCWA=1"), expected[m]) << "m" << m;
        int32_t c5greg = -1;
        OnModemThread(m, [&] { c5greg = GetC5gregStateInfo(); });
        // The stored level has to agree with what was sent: 2 for the modems whose "AT+C5GREG=2"
        // was accepted, and 0 for modem 2, which sent none.
        EXPECT_EQ(c5greg, m < 2 ? 2 : 0) << "m" << m;
    }
    // The slave modems do not touch their DSDS state without the improve switch.
    EXPECT_EQ(CountText(ChannelTexts(modem, 1, 0), "AT^DSDSSTATE=1"), 0u);
}

TEST(CardReady, ImproveSwitchGivesModemOneTheModemZeroSettings)
{
    ScriptedModem modem({ .modems = 2 });
    modem.SetParam("const.vendor.ril.network.qav.support_nr", "true");
    modem.SetParam("const.vendor.ril.network.qav.modem1_support_nr", "true");
    modem.SetParam("persist.vendor.ril.improve_slave_modem_cap_when_init", "true");
    modem.SetParam("ro.odm.config.ril.sms_cs_only", "true");
    FakeHost host;
    StartAndInit(modem, host);
    std::vector<std::string> sent = ChannelTexts(modem, 1, 0);
    // The range begins at the first "AT+C5GREG=2" and so covers the second round of registration
    // commands. With the improve switch it ends in "AT^LENDC=1", where modem 1 sends "AT^LENDC=0"
    // without it.
    EXPECT_EQ(Between(sent, "AT+C5GREG=2", "AT^RRCSTAT=1"),
        (std::vector<std::string> { "AT+C5GREG=2", "AT+CGREG=2", "AT+C5GREG=2", "AT^LENDC=1", "AT^RRCSTAT=1" }));
    // The parameter sms_cs_only adds "AT+CGSMS=1" between the message settings. Without it the
    // sequence goes straight from "AT+CNMI" to "AT^CCSASM=1", as in SequenceOfModem0.
    EXPECT_TRUE(InOrder(sent, { "AT+CNMI=1,2,2,1,1", "AT+CGSMS=1", "AT^CCSASM=1" }));
    // Its DSDS state is raised and dropped at once.
    EXPECT_EQ(Between(sent, "AT^DSDSSTATE=1", "AT^DSDSSTATE=0"),
        (std::vector<std::string> { "AT^DSDSSTATE=1", "AT^DSDSSTATE=0" }));
}

struct CregCase {
    const char *name;
    const char *creg2;
    const char *creg1; // nullptr: not expected to be sent
    // The level is what the modem accepted, not what was asked for: 2 when the first command
    // succeeds, 1 after the fallback, and 0 when both are refused.
    int32_t level;
};

void PrintTo(const CregCase &c, std::ostream *os)
{
    *os << c.name;
}

class CregLevel : public ::testing::TestWithParam<CregCase> {};

TEST_P(CregLevel, FollowsWhatTheModemAccepts)
{
    const CregCase &c = GetParam();
    ScriptedModem modem;
    modem.Answer("AT+CREG=2", { c.creg2 }, 0, 0);
    // Where no fallback is expected the command is still given an "OK". Should it be sent by
    // mistake, the count below reports it, and the initialisation does not stumble over an error
    // first.
    modem.Answer("AT+CREG=1", { c.creg1 != nullptr ? c.creg1 : "OK" }, 0, 0);
    FakeHost host;
    StartAndInit(modem, host);
    std::vector<std::string> sent = ChannelTexts(modem, 0, 0);
    EXPECT_EQ(CountText(sent, "AT+CREG=1"), c.creg1 != nullptr ? 1u : 0u);
    int32_t creg = -1;
    int32_t cgreg = -1;
    OnModemThread(0, [&] {
        creg = GetCregStateInfo();
        cgreg = GetCgregStateInfo();
    });
    EXPECT_EQ(creg, c.level);
    // The packet level stays 2 in each case, which shows that a refused "AT+CREG" does not lower
    // the other registration setting.
    EXPECT_EQ(cgreg, 2);
}

INSTANTIATE_TEST_SUITE_P(Answers, CregLevel, ::testing::Values(
    CregCase { "accepted", "OK", nullptr, 2 },
    CregCase { "fallback", "+CME ERROR: 4", "OK", 1 },
    CregCase { "bothRefused", "ERROR", "ERROR", 0 }),
    [](const ::testing::TestParamInfo<CregCase> &info) { return info.param.name; });

struct DovetelCase {
    const char *name;
    const char *defaultMode;
    int modem;
    bool sent;
};

void PrintTo(const DovetelCase &c, std::ostream *os)
{
    *os << c.name;
}

class ModemStatusCommand : public ::testing::TestWithParam<DovetelCase> {};

TEST_P(ModemStatusCommand, FollowsTheCommonRilMode)
{
    const DovetelCase &c = GetParam();
    ScriptedModem modem({ .modems = 2 });
    modem.SetParam("ro.odm.config.ril.def_dovetel", c.defaultMode);
    modem.SetParam("persist.odm.ril.c_roam", "false");
    FakeHost host;
    StartAndInit(modem, host);
    std::vector<std::string> sent = ChannelTexts(modem, c.modem, 0);
    if (c.sent) {
        // The neighbours pin the place of the command: after the caller name setting and before
        // the first packet filter. The mode decides which modem sends it, CLG_MODE modem 0 and
        // CG_MODE modem 1.
        EXPECT_TRUE(InOrder(sent, { "AT+CNAP=1", "AT^MODEMSTATUS=1,0", kPacketFilter0 }));
    } else {
        EXPECT_EQ(CountText(sent, "AT^MODEMSTATUS=1,0"), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ModemStatusCommand, ::testing::Values(
    DovetelCase { "clgOnModem0", "CLG_MODE", 0, true },
    DovetelCase { "clgOnModem1", "CLG_MODE", 1, false },
    DovetelCase { "cgOnModem1", "CG_MODE", 1, true },
    DovetelCase { "cgOnModem0", "CG_MODE", 0, false }),
    [](const ::testing::TestParamInfo<DovetelCase> &info) { return info.param.name; });

struct CurcCase {
    const char *name;
    int modems;
    int modem;
    int32_t screenOn;
    const char *param; // set before start, nullptr for none
    const char *expected;
};

void PrintTo(const CurcCase &c, std::ostream *os)
{
    *os << c.name;
}

class CurcMask : public ::testing::TestWithParam<CurcCase> {};

TEST_P(CurcMask, IsTheTableWithItsExtraBits)
{
    const CurcCase &c = GetParam();
    ScriptedModem modem({ .modems = c.modems });
    if (c.param != nullptr) {
        std::string kv = c.param;
        // The text is split at the first '=', so the part before it is the parameter name and the
        // rest its value. Commas in the value, as in "1,0,0,1,0", pass through unchanged.
        modem.SetParam(kv.substr(0, kv.find('=')), kv.substr(kv.find('=') + 1));
    }
    FakeHost host;
    StartAndInit(modem, host);
    size_t from = modem.CommandCount();
    int32_t ret = -1;
    // Channel 2 is used because the initialisation sequence runs on channel 0. Together with the
    // index taken just before, this keeps the commands of the initialisation out of the list.
    ASSERT_TRUE(OnCommandThread(c.modem, 2, [&] { ret = SetCurcFlag(c.screenOn); }));
    EXPECT_EQ(ret, 0);
    std::vector<std::string> sent;
    for (const Command &command : modem.Commands()) {
        if (command.index >= from && command.modem == c.modem && command.channel == 2) {
            sent.push_back(command.text);
        }
    }
    EXPECT_EQ(sent, (std::vector<std::string> { c.expected,
        c.screenOn == 1 ? "AT^CROWDSRCSWITCH=1" : "AT^CROWDSRCSWITCH=0" }));
}

// Either coexistence parameter adds bit 49, which turns 08FD into 08FF for screen on and 0030 into
// 0032 for screen off. The elevator setting adds bit 12, 0AF5 to 1AF5 or 0864 to 1864: its first
// number enables it, the fourth applies to screen on and the fifth to screen off.
INSTANTIATE_TEST_SUITE_P(Cases, CurcMask, ::testing::Values(
    CurcCase { "modem0On", 1, 0, 1, nullptr, kCurcScreenOnModem0 },
    CurcCase { "modem0Off", 1, 0, 0, nullptr, kCurcScreenOffModem0 },
    CurcCase { "anyOtherValueIsOff", 1, 0, 2, nullptr, kCurcScreenOffModem0 },
    CurcCase { "modem1On", 2, 1, 1, nullptr, "AT^CURC=2,08FD88006F880AE5" },
    CurcCase { "modem1Off", 2, 1, 0, nullptr, "AT^CURC=2,003000002F800864" },
    CurcCase { "coexOn", 1, 0, 1, "ro.config.ril.zv_4.5gplus=true", "AT^CURC=2,08FF88006F880AF5" },
    CurcCase { "coexOff", 1, 0, 0, "ro.config.ril.zv_ismcoex=true", "AT^CURC=2,003200002F800864" },
    CurcCase { "elevatorOn", 1, 0, 1, "const.vendor.ril.network.mode.elevator.elevator_config=1,0,0,1,0",
        "AT^CURC=2,08FD88006F881AF5" },
    CurcCase { "elevatorOnNotForOff", 1, 0, 0, "const.vendor.ril.network.mode.elevator.elevator_config=1,0,0,1,0",
        kCurcScreenOffModem0 },
    CurcCase { "elevatorOff", 1, 0, 0, "const.vendor.ril.network.mode.elevator.elevator_config=1,0,0,0,1",
        "AT^CURC=2,003000002F801864" },
    CurcCase { "elevatorSwitchOff", 1, 0, 1, "const.vendor.ril.network.mode.elevator.elevator_config=0,0,0,1,1",
        kCurcScreenOnModem0 }),
    [](const ::testing::TestParamInfo<CurcCase> &info) { return info.param.name; });

TEST(CurcMask, ModesAndTheSatelliteMask)
{
    ScriptedModem modem;
    // The refusal is scripted before the start so that SendTtsCurcCfg runs into it and logs its
    // failure. The command itself still counts as sent, which the last check relies on.
    modem.Answer("AT^CURC=2,0020000008000025", { "ERROR" });
    FakeHost host;
    StartAndInit(modem, host);
    // Other channels carry the card's follow-ups meanwhile: count this one.
    size_t sentBefore = ChannelTexts(modem, 0, 2).size();
    int32_t unknownMode = -1;
    ASSERT_TRUE(OnCommandThread(0, 2, [&] { unknownMode = AtSendCurc(3); }));
    EXPECT_EQ(unknownMode, 0);
    EXPECT_EQ(ChannelTexts(modem, 0, 2).size(), sentBefore) << "mode 3 sends nothing";
    ASSERT_TRUE(OnCommandThread(0, 2, [] { SendTtsCurcCfg(); }));
    EXPECT_TRUE(host.Log().HasLog(Tag("SendTtsCurcCfg", 0) + "SendTtsCurcCfg failed"));
    // Modes 0 and 1 follow the screen state, which a screen-off filter turns off.
    void *token = host.Request(VRIL_REQUEST_SET_UNSOLICITED_RESPONSE_FILTER, "\0\0\0\0", 4, 0);
    // The screen state has to be off before the modes are tried, so the completion is awaited
    // first. Mode 1 then sends the screen-off mask, while mode 2 sends the screen-on mask in spite
    // of the state.
    ASSERT_TRUE(host.WaitCompletion(token));
    ASSERT_TRUE(OnCommandThread(0, 2, [] { AtSendCurc(1); AtSendCurc(2); }));
    EXPECT_TRUE(InOrder(ChannelTexts(modem, 0, 2),
        { "AT^CURC=2,0020000008000025", kCurcScreenOffModem0, "AT^CROWDSRCSWITCH=0", kCurcScreenOnModem0,
            "AT^CROWDSRCSWITCH=1" }));
}

// Screen configuration through the host's requests, once the modem is up.
class ScreenConfig : public ::testing::Test {
protected:
    void Start(const std::vector<std::pair<std::string, std::string>> &params = {})
    {
        // Parameters go in before the start, because the initialisation reads them. CDMA is
        // switched off here so that its signal commands do not mix into the exact lists; the test
        // that wants them starts the library without this helper.
        modem_.SetParam("const.vendor.ril.network.vexa.vexa_cdma_supported", "false");
        for (const auto &[key, value] : params) {
            modem_.SetParam(key, value);
        }
        StartAndInit(modem_, host_);
    }

    // Sends the request and gives its error and the channel-0 commands it caused.
    int32_t Send(int32_t requestId, const void *data, size_t len, std::vector<std::string> *sent = nullptr)
    {
        // The position is taken before the request, and commands from there on belong to it. The
        // list is read at its completion, so work that the request queues behind itself may or may
        // not be in it.
        size_t from = modem_.CommandCount();
        void *token = host_.Request(requestId, data, len, 0);
        auto done = host_.WaitCompletion(token);
        if (!done) {
            // A fatal ASSERT cannot be used in a function that returns a value, so the failure is
            // recorded and -1 returned. In that case `sent` is left as it was.
            ADD_FAILURE() << "no completion";
            return -1;
        }
        if (sent != nullptr) {
            sent->clear();
            for (const Command &command : modem_.Commands()) {
                if (command.index >= from && command.modem == 0 && command.channel == 0) {
                    sent->push_back(command.text);
                }
            }
        }
        return done->error;
    }

    int32_t SendInt(int32_t requestId, int32_t value, std::vector<std::string> *sent = nullptr)
    {
        // The payload is the four bytes of the integer. For the LCD request a 2-byte or 8-byte
        // payload is refused, as BadPayloadsFailWithoutCommands shows.
        return Send(requestId, &value, sizeof(value), sent);
    }

    // Members are built in this order and destroyed in reverse, so the scripted modem is there
    // before the host and outlives it, as with the local variables in the other tests.
    ScriptedModem modem_;
    FakeHost host_;
};

// The list is compared as a whole and in order, with nothing allowed in between. The mask comes
// first and the DSDS state last, and the registration levels drop from 2 to 1.
const std::vector<std::string> kScreenOffCommands = {
    kCurcScreenOffModem0, "AT^CROWDSRCSWITCH=0", "AT^EMRSSIRPT=0", "AT+CREG=1", "AT+CGREG=1", "AT^CLOCINFO=0",
    "AT+CIREG=0", "AT^IMSSRVSTATRPT=0", "AT^SCREEN=0", "AT^BESTFREQ=0,0", "AT^DSDSSTATE=0",
};

TEST_F(ScreenConfig, LcdOffThenOnReconfiguresTheReports)
{
    Start();
    std::vector<std::string> sent;
    ASSERT_EQ(SendInt(VRIL_REQUEST_EXT_SEND_LCD_STATE, 0, &sent), VRIL_E_SUCCESS);
    EXPECT_EQ(sent, kScreenOffCommands);
    int32_t offTime = 0;
    OnModemThread(0, [&] { offTime = GetOffScreenFirstTime(); });
    EXPECT_GT(offTime, 0);

    // Both marks are taken between the two requests. The initialisation and the screen-off step
    // may have left reports and commands of their own, so the checks below count from here.
    size_t reports = host_.ReportCount(VRIL_UNSOL_RESPONSE_VOICE_NETWORK_STATE_CHANGED, 0);
    size_t from = modem_.CommandCount();
    ASSERT_EQ(SendInt(VRIL_REQUEST_EXT_SEND_LCD_STATE, 1, &sent), VRIL_E_SUCCESS);
    // The signal query is queued behind the request on the same channel:
    // it comes, but may or may not have come by the completion.
    EXPECT_TRUE(modem_.WaitCommand("AT^CERSSI?", 0, 0, from).has_value());
    // Removing the query makes the list the same whether it was sent before or after the
    // completion. The wait above has already proved that it was sent, so nothing is lost.
    std::erase(sent, std::string("AT^CERSSI?"));
    EXPECT_EQ(sent, (std::vector<std::string> { kCurcScreenOnModem0, "AT^CROWDSRCSWITCH=1", "AT^EMRSSIRPT=1",
        "AT+CREG=2", "AT+CGREG=2", "AT^CLOCINFO=1", "AT+CIREG=1", "AT^IMSSRVSTATRPT=1", "AT^XLEMA?", "AT^PLMN?",
        "AT^MIPICLK?", "AT^ACINFO?", "AT^SCREEN=1", "AT^BESTFREQ?", "AT^BESTFREQ=0,1", "AT^DSDSSTATE=1",
        "AT^TRIGDUALRFSTATERPT" }));
    EXPECT_EQ(host_.ReportCount(VRIL_UNSOL_RESPONSE_VOICE_NETWORK_STATE_CHANGED, 0), reports + 1);
    EXPECT_GE(host_.ReportCount(VRIL_UNSOL_IMS_NETWORK_STATE_CHANGED, 0), 1u);
    EXPECT_GE(host_.ReportCount(VRIL_UNSOL_RESPONSE_IMS_NETWORK_STATE_CHANGED, 0), 1u);
    OnModemThread(0, [&] { offTime = GetOffScreenFirstTime(); });
    // Turning the screen on clears the time recorded at screen off; zero is the value for a screen
    // that is not off.
    EXPECT_EQ(offTime, 0);
    EXPECT_TRUE(NoHostFaults(host_));
}

TEST_F(ScreenConfig, RepeatedLcdStateSendsNothing)
{
    Start();
    std::vector<std::string> sent;
    // After the initialisation the LCD counts as on, so a request for 1 changes nothing and
    // succeeds without a command. Tests that need a real switch to on therefore send 0 first.
    ASSERT_EQ(SendInt(VRIL_REQUEST_EXT_SEND_LCD_STATE, 1, &sent), VRIL_E_SUCCESS);
    EXPECT_TRUE(sent.empty()) << Joined(sent);
}

TEST_F(ScreenConfig, BadPayloadsFailWithoutCommands)
{
    Start();
    std::vector<std::string> sent;
    int16_t half = 0;
    EXPECT_EQ(Send(VRIL_REQUEST_EXT_SEND_LCD_STATE, &half, sizeof(half), &sent), VRIL_E_GENERIC_FAILURE);
    EXPECT_TRUE(sent.empty());
    int64_t wide = 0;
    EXPECT_EQ(Send(VRIL_REQUEST_EXT_SEND_LCD_STATE, &wide, sizeof(wide), &sent), VRIL_E_GENERIC_FAILURE);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(Send(VRIL_REQUEST_EXT_SEND_LCD_STATE, nullptr, 0, &sent), VRIL_E_GENERIC_FAILURE);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(Send(VRIL_REQUEST_SET_UNSOLICITED_RESPONSE_FILTER, nullptr, 0, &sent), VRIL_E_GENERIC_FAILURE);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(Send(VRIL_REQUEST_SET_UNSOLICITED_RESPONSE_FILTER, &half, sizeof(half), &sent),
        VRIL_E_GENERIC_FAILURE);
    EXPECT_TRUE(sent.empty());
}

struct FilterCase {
    const char *name;
    // Bit 0 asks for signal reports, and any of the tested non-zero values keeps the screen on: 2
    // gives screen on without them, 3 gives both, and 0 turns the screen off.
    int32_t filter;
    std::vector<std::string> expected; // in order, among the request's commands
    const char *absent;
};

void PrintTo(const FilterCase &c, std::ostream *os)
{
    *os << c.name;
}

// ScreenConfig already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base and make the fixture
// ambiguous.
class ScreenFilter : public ScreenConfig, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(ScreenFilter, SignalReportsFollowBitZeroAndTheRestTheScreen)
{
    const FilterCase &c = GetParam();
    Start();
    std::vector<std::string> sent;
    ASSERT_EQ(SendInt(VRIL_REQUEST_SET_UNSOLICITED_RESPONSE_FILTER, c.filter, &sent), VRIL_E_SUCCESS);
    EXPECT_TRUE(InOrder(sent, c.expected));
    EXPECT_EQ(CountText(sent, c.absent), 0u) << c.absent << Joined(sent);
}

INSTANTIATE_TEST_SUITE_P(Filters, ScreenFilter, ::testing::Values(
    // 2 keeps the screen on but asks for no signal reports.
    FilterCase { "screenOnNoSignal", 2, { kCurcScreenOnModem0, "AT^EMRSSIRPT=0", "AT^CLOCINFO=1", "AT^SCREEN=1" },
        "AT^EMRSSIRPT=1" },
    FilterCase { "screenOnSignal", 3, { kCurcScreenOnModem0, "AT^EMRSSIRPT=1", "AT^CLOCINFO=1", "AT^SCREEN=1" },
        "AT^EMRSSIRPT=0" },
    // 0 turns the screen off at admission.
    FilterCase { "screenOff", 0, { kCurcScreenOffModem0, "AT^EMRSSIRPT=0", "AT+CREG=1", "AT^SCREEN=0" },
        "AT^SCREEN=1" }),
    [](const ::testing::TestParamInfo<FilterCase> &info) { return info.param.name; });

TEST_F(ScreenConfig, ScreenOffReportModeKeepsLevelTwoAndFullerIms)
{
    Start({ { "ro.odm.config.ril.vexa_rpt_mode", "1" } });
    std::vector<std::string> sent;
    ASSERT_EQ(SendInt(VRIL_REQUEST_EXT_SEND_LCD_STATE, 0, &sent), VRIL_E_SUCCESS);
    // The levels in force are already 2: nothing to send for them.
    EXPECT_EQ(CountText(sent, "AT+CREG=1") + CountText(sent, "AT+CREG=2"), 0u);
    // In this mode the IMS reports keep the value 1 even though the screen goes off, where
    // kScreenOffCommands has 0 for both. The location report and the screen state still go to 0.
    EXPECT_TRUE(InOrder(sent, { "AT^CLOCINFO=0", "AT+CIREG=1", "AT^IMSSRVSTATRPT=1", "AT^SCREEN=0" }));
}

TEST_F(ScreenConfig, RefusedLevelIsSentAgainNextTime)
{
    modem_.Answer("AT+CREG=1", { "ERROR" }, 0, 0);
    Start();
    ASSERT_EQ(SendInt(VRIL_REQUEST_EXT_SEND_LCD_STATE, 0), VRIL_E_SUCCESS);
    std::vector<std::string> sent;
    ASSERT_EQ(SendInt(VRIL_REQUEST_SET_UNSOLICITED_RESPONSE_FILTER, 0, &sent), VRIL_E_SUCCESS);
    // The refused "AT+CREG=1" left the stored level at 2, so the next screen-off configuration
    // still sees a difference and sends it again. "AT+CGREG=1" was accepted the first time, its
    // level is already 1, and it is skipped.
    EXPECT_EQ(CountText(sent, "AT+CREG=1"), 1u) << Joined(sent);
    EXPECT_EQ(CountText(sent, "AT+CGREG=1"), 0u) << Joined(sent);
    int32_t creg = -1;
    OnModemThread(0, [&] { creg = GetCregStateInfo(); });
    EXPECT_EQ(creg, 2);
}

TEST_F(ScreenConfig, FailingCommandEndsTheConfigurationWithAnError)
{
    // "AT^CLOCINFO=1" is not part of the initialisation on channel 0, so silencing it before the
    // start does not hold that up. The shorter timeout is set after the start and so leaves the
    // initialisation with the normal one.
    modem_.Silence("AT^CLOCINFO=1", 0, 0);
    Start();
    SetAtCommandTimeoutForTest(200);
    std::vector<std::string> sent;
    EXPECT_EQ(SendInt(VRIL_REQUEST_SET_UNSOLICITED_RESPONSE_FILTER, 3, &sent), VRIL_E_GENERIC_FAILURE);
    EXPECT_TRUE(InOrder(sent, { "AT^EMRSSIRPT=1", "AT^CLOCINFO=1" }));
    // The configuration stops at the first command that gets no answer, so the steps after it must
    // be missing and the request must fail.
    EXPECT_EQ(CountText(sent, "AT^SCREEN=1"), 0u) << Joined(sent);
    EXPECT_TRUE(host_.Log().HasLog(Tag("RequestSetUnsolicitedResponseFilter", 0) + "SetScreenConfig failed"));
}

TEST_F(ScreenConfig, UnknownScreenStateStopsAfterTheRegistrationReports)
{
    Start();
    std::vector<std::string> sent;
    // The value 2 is neither on nor off. The mask and the report levels treat it as off, but the
    // steps after "AT^CLOCINFO=0" need a known state and are left out, while the request still
    // succeeds.
    ASSERT_EQ(SendInt(VRIL_REQUEST_EXT_SEND_LCD_STATE, 2, &sent), VRIL_E_SUCCESS);
    ASSERT_FALSE(sent.empty());
    EXPECT_TRUE(InOrder(sent, { kCurcScreenOffModem0, "AT^EMRSSIRPT=0", "AT+CREG=1", "AT+CGREG=1" }));
    EXPECT_EQ(sent.back(), "AT^CLOCINFO=0") << Joined(sent);
}

TEST_F(ScreenConfig, RficSystemWithTheRadioOffKeepsTheVoiceNetworkReport)
{
    Start({ { "vendor.zv_mc.ril.rfic_system", "true" } });
    // The LCD has to go off first, because a repeated 1 would send nothing and the missing report
    // would prove nothing. The count is taken after this step, so the comparison covers the switch
    // to on alone.
    ASSERT_EQ(SendInt(VRIL_REQUEST_EXT_SEND_LCD_STATE, 0), VRIL_E_SUCCESS);
    size_t reports = host_.ReportCount(VRIL_UNSOL_RESPONSE_VOICE_NETWORK_STATE_CHANGED, 0);
    std::vector<std::string> sent;
    ASSERT_EQ(SendInt(VRIL_REQUEST_EXT_SEND_LCD_STATE, 1, &sent), VRIL_E_SUCCESS);
    EXPECT_TRUE(InOrder(sent, { "AT^CLOCINFO=1", "AT^SCREEN=1" }));
    EXPECT_EQ(host_.ReportCount(VRIL_UNSOL_RESPONSE_VOICE_NETWORK_STATE_CHANGED, 0), reports);
}

TEST_F(ScreenConfig, CdmaSignalReportsWhileTheRadioIsOff)
{
    // CDMA support has to be on for the signal commands to be sent, and Start would set it to
    // false. The library is therefore started directly here.
    modem_.SetParam("const.vendor.ril.network.vexa.vexa_cdma_supported", "true");
    StartAndInit(modem_, host_);
    std::vector<std::string> sent;
    // Radio off: switching them on is sent, switching them off is not.
    ASSERT_EQ(SendInt(VRIL_REQUEST_SET_UNSOLICITED_RESPONSE_FILTER, 3, &sent), VRIL_E_SUCCESS);
    EXPECT_TRUE(InOrder(sent, { "AT^EMRSSIRPT=1", "AT^CDMACSQ=1,3,3,3", "AT^HDRCSQ=1,3,3,3,10" }));
    ASSERT_EQ(SendInt(VRIL_REQUEST_SET_UNSOLICITED_RESPONSE_FILTER, 2, &sent), VRIL_E_SUCCESS);
    EXPECT_EQ(CountText(sent, "AT^CDMACSQ=0,3,3,3"), 0u) << Joined(sent);
}

struct RficCase {
    const char *name;
    const char *system;
    bool rfic;
};

void PrintTo(const RficCase &c, std::ostream *os)
{
    *os << c.name;
}

class RficSystem : public ::testing::TestWithParam<RficCase> {};

TEST_P(RficSystem, OnlyTheExactTextMakesAnRficSystem)
{
    const RficCase &c = GetParam();
    ScriptedModem modem; // gives the file root and the parameters
    // The comparison is with the exact text "true". The cases below show that another case or a
    // trailing blank makes it a system without RFIC, so the parameter is neither trimmed nor
    // folded.
    modem.SetParam("vendor.zv_mc.ril.rfic_system", c.system);
    bool rfic = false;
    OnModemThread(0, [&] {
        rfic = IsRficSystem();
        SetRficSwitch(1); // no control node: nothing but a log line
    });
    EXPECT_EQ(rfic, c.rfic);
}

INSTANTIATE_TEST_SUITE_P(Cases, RficSystem, ::testing::Values(
    RficCase { "exactTrue", "true", true },
    RficCase { "false", "false", false },
    RficCase { "upperCase", "TRUE", false },
    RficCase { "trailingBlank", "true ", false }),
    [](const ::testing::TestParamInfo<RficCase> &info) { return info.param.name; });

} // namespace
