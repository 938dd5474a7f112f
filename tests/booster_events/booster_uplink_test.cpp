// Temperature control (request 742), the uplink-layer and SCDD decisions,
// and both at once from their two command threads.
#include "booster_kit.h"

#include <algorithm>
#include <array>

#include "booster_adapt.h"
#include "booster_events.h"
#include "ext_services.h"
#include "signal_strength.h"

using namespace boostertest;

namespace {

// Request742 and the short-payload test gather commands from this channel only, so what other
// channels send does not show up in their results.
constexpr int32_t TEMPERATURE_CHANNEL = 1;

// Base for the tests that send request 742. The adaptation fixtures below derive from it, so they
// can mix 742 with booster events on the same library instance.
class TemperatureControl : public BoosterFixture {
protected:
    explicit TemperatureControl(ModemOptions options = {}) : BoosterFixture(options) {}

    struct Answer {
        std::optional<Completion> done;
        std::vector<std::string> commands;
    };

    // Sends 742 with its two words and returns the completion with the commands sent meanwhile on
    // channel 1. It blocks until the answer is in, so the list holds what was sent before the
    // answer. Work that the request leaves queued behind it may or may not be in the list.
    Answer Request742(int32_t state, int32_t type)
    {
        const int32_t words[2] = { state, type };
        // The count is taken before the request goes out. Taken later, it could miss commands that
        // the channel thread had already sent.
        size_t from = modem.CommandCount();
        void *token = host.Request(VRIL_REQUEST_EXT_SET_TEMPERATURE_CONTROL, words, sizeof(words), 0);
        Answer a;
        a.done = host.WaitCompletion(token);
        a.commands = CommandsOn(0, TEMPERATURE_CHANNEL, from);
        return a;
    }

    // A request from the host carries the token that host.Request returned, so a null token marks
    // a request that the library made itself. The scan covers the completions of the whole test,
    // not just those since the last request.
    std::vector<Completion> NullTokenCompletions() const
    {
        std::vector<Completion> found;
        for (const Completion &c : host.Completions()) {
            if (c.token == nullptr) {
                found.push_back(c);
            }
        }
        return found;
    }
};

// One 742 and its outcome. An empty command list is a check too: the step must send nothing on
// channel 1.
struct LevelStep {
    const char *name;
    int32_t state;
    int32_t type;
    int32_t error;
    std::vector<std::string> commands;
};

// A group of steps under one setting of the two level parameters. A null pointer leaves that
// parameter as the cases before it set it.
struct LevelCase {
    const char *name;
    const char *machineLevels;
    const char *paLevels;
    std::vector<LevelStep> steps;
};

// The three commands, in order, that mask bit 8 of a level brings. The tests with masks 9 (1 + 8)
// and 72 (64 + 8) compare against this list.
const std::string kCapSet[] = { "AT^NRRCCAPCFG=0,1,2,0,0,1,1,0,0", "AT^ERRCCAPCFG=4,2,1",
    "AT^NRRCCAPCFG=1,1,2,0,0,1,1,0,0,1,2" };

// A level parameter is a flat list of triples: state, mask, value. In "1:3:0:2:4:0:3:0:0:4:0:0"
// state 1 has mask 3 and value 0, and state 2 has mask 4 and value 0. The commands come from
// comparing the new triple with the one in force, so what a step expects depends on the steps
// before it.
std::vector<LevelCase> LevelCases()
{
    // In NotNested, mask 3 sets bits 1 and 2 with one command each. Going to mask 4 cancels both
    // and then sends AT^LCACFG=0,7,0, and mask 0 undoes that with AT^LCACFG=1. In ThreeEntries the
    // value moves from 5 to 7 along with the mask, so the two L2COMCFG commands follow the mask
    // commands. For type 1 the entry 3:7 gives 7 to the L2COMCFG commands and 771, which is 3 *
    // 256 + 3, to AT^PHYCOMCFG.
    return {
        { "Default", nullptr, nullptr, {
            { "StateZeroSelectsZeros", 0, 0, VRIL_E_GENERIC_FAILURE, {} },
            { "StateAboveTheLastStatus", 5, 0, VRIL_E_GENERIC_FAILURE, {} },
            { "PaAboveTheLastStatus", 5, 1, VRIL_E_GENERIC_FAILURE, {} },
            { "UnchangedLevel", 2, 0, VRIL_E_GENERIC_FAILURE, {} },
            { "TypeTwo", 1, 2, VRIL_E_GENERIC_FAILURE, {} },
        } },
        { "PaLevel", nullptr, "1:3:7:2:0:0:3:0:0:4:0:0", {
            { "BothValuesChange", 1, 1, VRIL_E_SUCCESS,
                { "AT^LL2COMCFG=0,7", "AT^NL2COMCFG=0,7", "AT^PHYCOMCFG=3,255,771" } },
            { "Unchanged", 1, 1, VRIL_E_SUCCESS, {} },
            { "BackToZero", 2, 1, VRIL_E_SUCCESS, { "AT^LL2COMCFG=0,0", "AT^NL2COMCFG=0,0", "AT^PHYCOMCFG=3,255,0" } },
        } },
        // Levels that do not nest: what the new level drops is cancelled first, then what it adds is set.
        { "NotNested", "1:3:0:2:4:0:3:0:0:4:0:0", nullptr, {
            { "SetsBitsZeroAndOne", 1, 0, VRIL_E_SUCCESS, { "AT^LTEPWRCTRL=1,1", "AT^NRPWRCTRL=1,1" } },
            { "CancelsThenSets", 2, 0, VRIL_E_SUCCESS, { "AT^LTEPWRCTRL=1,0", "AT^NRPWRCTRL=1,0", "AT^LCACFG=0,7,0" } },
            { "CancelsTheLast", 4, 0, VRIL_E_SUCCESS, { "AT^LCACFG=1" } },
            { "Repeated", 4, 0, VRIL_E_GENERIC_FAILURE, {} },
        } },
        { "ThreeEntries", "1:1:5:2:2:6:3:4:7", nullptr, {
            { "PastTheLastParsed", 4, 0, VRIL_E_GENERIC_FAILURE, {} },
            { "First", 1, 0, VRIL_E_SUCCESS, { "AT^LTEPWRCTRL=1,1", "AT^LL2COMCFG=0,5", "AT^NL2COMCFG=0,5" } },
            { "Third", 3, 0, VRIL_E_SUCCESS,
                { "AT^LTEPWRCTRL=1,0", "AT^LCACFG=0,7,0", "AT^LL2COMCFG=0,7", "AT^NL2COMCFG=0,7" } },
        } },
        // A state within the last status whose offset passes the parsed entries.
        { "Gap", "1:0:0:5:1:0", nullptr, {
            { "OffsetPastTheEntries", 4, 0, VRIL_E_GENERIC_FAILURE, {} },
            { "LastStatus", 5, 0, VRIL_E_GENERIC_FAILURE, {} },
        } },
        // The temperature control votes 104 and shares vote 202 with the booster. The level
        // stored before (3, BSR 7) now reads as this parameter's entry 3.
        { "Votes", "1:48:0:2:0:1:3:0:0:4:0:0", nullptr, {
            { "VotesOn", 1, 0, VRIL_E_SUCCESS,
                { "AT^OVERHEATINGCFG=1,0,0x8000000A,0,0,0,0,0,0,0,0,0,0", "AT^LL2COMCFG=0,0", "AT^NL2COMCFG=0,0" } },
            { "VotesOff", 2, 0, VRIL_E_SUCCESS,
                { "AT^ERRCCAPCFG=5,0,0", "AT^OVERHEATINGCFG=1,1,0x80000000", "AT^LL2COMCFG=0,1", "AT^NL2COMCFG=0,1" } },
        } },
    };
}

} // namespace

// The cases run in one fixture without a reset, so both the parameters and the stored level pass
// from case to case. Moving or removing a case can change the commands that a later one expects.
TEST_F(TemperatureControl, LevelsMapToTheirActions)
{
    for (const LevelCase &c : LevelCases()) {
        SCOPED_TRACE(c.name);
        if (c.machineLevels != nullptr) {
            ASSERT_EQ(SetParameter("ro.odm.ril.temperature_control_level", c.machineLevels), 0);
        }
        if (c.paLevels != nullptr) {
            ASSERT_EQ(SetParameter("ro.odm.ril.temperature_control_pa_level", c.paLevels), 0);
        }
        for (const LevelStep &step : c.steps) {
            SCOPED_TRACE(step.name);
            Answer a = Request742(step.state, step.type);
            // This has to be an ASSERT, since the lines after it dereference the optional.
            ASSERT_TRUE(a.done.has_value());
            EXPECT_EQ(a.done->error, step.error);
            EXPECT_FALSE(a.done->hasData);
            EXPECT_EQ(a.commands, step.commands);
        }
    }
    // No level listed in the cases has mask bit 8, the one that can restart the radio, so the
    // library must not have made any request of its own.
    EXPECT_TRUE(NullTokenCompletions().empty());
    EXPECT_TRUE(NoHostFaults(host));
}

// The payload is one word of four bytes where 742 needs two words. It must be refused before the
// state is used, so the check covers both the error and the absence of commands.
TEST_F(TemperatureControl, ShortPayloadFailsWithoutACommand)
{
    size_t from = modem.CommandCount();
    const int32_t state = 1;
    void *token = host.Request(VRIL_REQUEST_EXT_SET_TEMPERATURE_CONTROL, &state, sizeof(state), 0);
    auto done = host.WaitCompletion(token);
    ASSERT_TRUE(done.has_value());
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_TRUE(CommandsOn(0, TEMPERATURE_CHANNEL, from).empty());
}

// Mask 9 is 1 + 8: bit 1 gives the AT^LTEPWRCTRL command, and bit 8 gives the three capability
// commands and then a radio restart. The restart must not delay the answer to 742, so it shows up
// as separate completions with later sequence numbers.
TEST_F(TemperatureControl, MaskNineRestartsTheRadioAfterTheAnswer)
{
    ASSERT_EQ(SetParameter("ro.odm.ril.temperature_control_level", "1:9:0:2:9:0:3:9:0:4:9:0"), 0);
    // The restart happens only with the radio on. RadioOffIsNotRestarted runs the same levels
    // without this line and expects none.
    SetRadio(0, VRIL_RADIO_STATE_ON_SIM_NOT_READY);
    Answer a = Request742(1, 0);
    ASSERT_TRUE(a.done.has_value());
    EXPECT_EQ(a.done->error, VRIL_E_SUCCESS);
    std::vector<std::string> expected = { "AT^LTEPWRCTRL=1,1" };
    expected.insert(expected.end(), std::begin(kCapSet), std::end(kCapSet));
    // Only the first four commands are compared, because the restart may already have added its
    // own to the list. The std::min keeps the end iterator in range when fewer than four were
    // sent.
    EXPECT_EQ(std::vector<std::string>(a.commands.begin(), a.commands.begin() + std::min<size_t>(4, a.commands.size())),
        expected);
    // Two radio-power requests of the library's own, answered with a null token after 742.
    ASSERT_TRUE(host.WaitUntil([](const std::vector<Completion> &done, const std::vector<Report> &) {
        // The wait ends at two or more, and the size check after it then insists on exactly two,
        // so a surplus request seen by then fails the test.
        return std::count_if(done.begin(), done.end(), [](const Completion &c) { return c.token == nullptr; }) >= 2;
    }));
    auto own = NullTokenCompletions();
    ASSERT_EQ(own.size(), 2u);
    for (const Completion &c : own) {
        // The sequence numbers give the order in which the host got the completions, so a greater
        // one proves that 742 was answered first.
        EXPECT_GT(c.seq, a.done->seq);
        EXPECT_EQ(c.thread.name, "ostrel_m0_c1");
    }
    EXPECT_TRUE(NoHostFaults(host));
}

TEST_F(TemperatureControl, RadioOffIsNotRestarted)
{
    ASSERT_EQ(SetParameter("ro.odm.ril.temperature_control_level", "1:9:0:2:9:0:3:9:0:4:9:0"), 0);
    Answer a = Request742(1, 0);
    ASSERT_TRUE(a.done.has_value());
    EXPECT_EQ(a.done->error, VRIL_E_SUCCESS);
    // A later request on the channel is answered after anything queued before it.
    Answer b = Request742(1, 0);
    // State 1 is already in force, so the repeat changes nothing and is answered with a failure.
    // That is expected: the request serves only to show that the channel has worked through what
    // was queued before it.
    EXPECT_EQ(b.done->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_TRUE(NullTokenCompletions().empty());
}

// Mask 72 is 64 + 8: bit 8 brings the capability commands, and bit 64 the SA one-antenna step. The
// test runs the same level twice, before and after an S2T1T event, to show that bit 64 has an
// effect only once that event has been seen.
TEST_F(TemperatureControl, SaOneAntennaStepFollowsTheS2t1tEvent)
{
    ASSERT_EQ(SetParameter("ro.odm.ril.temperature_control_level", "1:72:0:2:0:0:3:0:0:4:0:0"), 0);
    // Without an S2T1T event the SA step is not taken, and it decides: no restart.
    SetRadio(0, VRIL_RADIO_STATE_ON_SIM_NOT_READY);
    Answer first = Request742(1, 0);
    EXPECT_EQ(first.commands, std::vector<std::string>(std::begin(kCapSet), std::end(kCapSet)));
    // The level has to be left before state 1 is requested again, because a repeated state fails
    // and sends nothing.
    Answer back = Request742(2, 0);
    EXPECT_EQ(back.done->error, VRIL_E_SUCCESS);
    EXPECT_TRUE(NullTokenCompletions().empty());

    // With the radio off the S2T1T event sends only its two settings. With the radio on, AT+CFUN=0
    // and AT+CFUN=1 would follow and the expected list would not match.
    SetRadio(0, VRIL_RADIO_STATE_OFF);
    Exchange s2t1t = Event(BOOSTER_EVENT_S2T1T_SETTING, Ints({ 0 }));
    EXPECT_EQ(s2t1t.commands, (std::vector<std::string> { "AT^NRRCCAPCFG=0,0,0,0,0,0,0,0,0", "AT^NRPHYCOMCFG=8,1" }));
    Answer heat = Request742(1, 0);
    std::vector<std::string> expected(std::begin(kCapSet), std::end(kCapSet));
    // The one-antenna command comes after the capability set. It is the same text that the S2T1T
    // event sends for the value 1.
    expected.push_back("AT^NRRCCAPCFG=0,0,0,0,0,0,1,0,0");
    EXPECT_EQ(heat.commands, expected);
    // While the heat vote holds one antenna, the S2T1T event changes nothing.
    Exchange skipped = Event(BOOSTER_EVENT_S2T1T_SETTING, Ints({ 1 }));
    EXPECT_TRUE(skipped.commands.empty());
}

// The first two steps send the same value 1 and differ only in the radio state, so the AT+CFUN
// pair can come from nothing else. The second step also shows that a repeated value sends its
// settings again.
TEST_F(TemperatureControl, S2t1tCyclesOnlyARadioThatIsOn)
{
    struct Step {
        Bytes data;
        VrilRadioState radio;
        std::vector<std::string> answer; // of AT+CFUN=0
        std::vector<std::string> commands;
    };
    // The last payload has five bytes instead of the four of one integer. It is ignored even
    // though the radio is on, and still gets the zero answer that the loop checks.
    const Step steps[] = {
        { Ints({ 1 }), VRIL_RADIO_STATE_OFF, { "OK" }, { "AT^NRRCCAPCFG=0,0,0,0,0,0,1,0,0", "AT^NRPHYCOMCFG=8,0" } },
        { Ints({ 1 }), VRIL_RADIO_STATE_SIM_READY, { "OK" },
            { "AT^NRRCCAPCFG=0,0,0,0,0,0,1,0,0", "AT^NRPHYCOMCFG=8,0", "AT+CFUN=0", "AT+CFUN=1" } },
        // A failed power-off skips the power-on.
        { Ints({ 0 }), VRIL_RADIO_STATE_ON_SIM_NOT_READY, { "ERROR" },
            { "AT^NRRCCAPCFG=0,0,0,0,0,0,0,0,0", "AT^NRPHYCOMCFG=8,1", "AT+CFUN=0" } },
        { Bytes(5, 0), VRIL_RADIO_STATE_ON_SIM_NOT_READY, { "OK" }, {} },
    };
    for (const Step &step : steps) {
        // The radio state is set anew for each step, so that no step depends on the state that the
        // one before it left.
        SetRadio(0, step.radio);
        int rule = modem.Answer("AT+CFUN=0", step.answer, 0, 1);
        Exchange x = Event(BOOSTER_EVENT_S2T1T_SETTING, step.data);
        // Without the removal, the "ERROR" rule of the third step could still answer in a later
        // one.
        modem.RemoveRule(rule);
        EXPECT_TRUE(AnsweredZero(x));
        EXPECT_EQ(x.commands, step.commands);
    }
}

namespace {

// Both adaptations on from start-up; the radio SIM-ready so that the NR signal is stored.
class Adaptation : public TemperatureControl {
protected:
    explicit Adaptation(ModemOptions options = {}) : TemperatureControl(options) {}

    std::vector<std::pair<std::string, std::string>> StartParams() const override
    {
        return { { "vendor.zv_mc.radio.SCDD_uplink_layer_adaptation", "11" } };
    }

    // The base set-up comes first, because SetRadio and SetParameter need the running fixture.
    void SetUp() override
    {
        TemperatureControl::SetUp();
        SetRadio(0, VRIL_RADIO_STATE_SIM_READY);
        // The masks are 0 and the value of each entry equals its state, so a change of level sends
        // only the two L2COMCFG commands, and their last field names the level: state 3 gives
        // AT^LL2COMCFG=0,3. Whatever else a step sends comes from the adaptation.
        ASSERT_EQ(SetParameter("ro.odm.ril.temperature_control_level", "1:0:1:2:0:2:3:0:3:4:0:4"), 0);
    }

    // The modem reports an NR rsrp; a marker line behind it tells when it is stored.
    void NrRsrp(int32_t rsrp)
    {
        // The count before the injection makes the wait below look for a new marker report, not
        // one left by an earlier call.
        size_t markers = host.ReportCount(VRIL_UNSOL_EXT_LOW_TEMPERATURE_IND);
        modem.Inject(0, 0, "^CERSSI: 0,0,255,0,0,0,0,0,0," + std::to_string(rsrp) + ",-11,10");
        modem.Inject(0, 0, "^TEMPPROTECT: 1");
        // The modem's lines are handled in order, so once the marker is reported the signal line
        // before it has been handled too. The ASSERT macros need this helper to return void.
        ASSERT_TRUE(host.WaitReport(VRIL_UNSOL_EXT_LOW_TEMPERATURE_IND, 0, nullptr, markers + 1).has_value());
        ASSERT_EQ(OnModem(0, [] { return GetCerssiRsrp(); }), rsrp);
    }
};

// One change and the commands it must cause. Zero is a sentinel in both rsrp and event, so a step
// can express neither a signal of 0 nor an event numbered 0.
struct AdaptStep {
    const char *name;
    int32_t rsrp;    // 0: unchanged
    uint16_t event;  // 0: request 742 with `value` as its state
    int32_t value;
    std::vector<std::pair<std::string, std::string>> params;
    std::vector<std::string> commands;
};

const char *const kTwoLayers = "AT^NRRCCAPCFG=7,0,0";
const char *const kOneLayer = "AT^NRRCCAPCFG=7,1,1";
// Opening and closing SCDD use the same command texts as the S2T1T event does for the values 0 and
// 1.
const char *const kScddOpen = "AT^NRPHYCOMCFG=8,1";
const char *const kScddClose = "AT^NRPHYCOMCFG=8,0";
// With the joint parameter on, the layer decision travels in this one command instead of
// AT^NRRCCAPCFG. The field before the last three tells one layer (1) from two (0xFF), and the last
// field is 8 in the urgent form and 0 otherwise.
const char *const kJointTwoUrgent = "AT^NRPOWERSAVINGCFG=0,8,0,0,0,0,0,0,0,0,0,0,0,1,0xFF,0xFF,0,0,8";
const char *const kRestartOne = "AT^NRPOWERSAVINGCFG=0,8,0,0,0,0,0,0,0,0,0,0,0,1,0xFF,1,0,0,0";
const char *const kRestartOneUrgent = "AT^NRPOWERSAVINGCFG=0,8,0,0,0,0,0,0,0,0,0,0,0,1,0xFF,1,0,0,8";
const char *const kRestartTwo = "AT^NRPOWERSAVINGCFG=0,8,0,0,0,0,0,0,0,0,0,0,0,1,0xFF,0xFF,0,0,0";
const char *const kRestartTwoUrgent = kJointTwoUrgent;

} // namespace

// The steps build on each other: temperature, signal, level, speed-test state and parameters stay
// as the last step that touched them left them. A step with an empty list shows that its input did
// not change the decision, so a new step in the middle can alter what the later ones expect.
TEST_F(Adaptation, LayersAndScddFollowFlagsLevelsTemperatureAndSignal)
{
    // A parameter stays set for the steps after it, so RestartWithoutJoint has to stay ahead of
    // the first step that uses this list.
    const std::vector<std::pair<std::string, std::string>> joint = { { "const.vendor.ril.rf.joint_uai_mru", "true" } };
    // The order shows which input wins. Temperature 3 takes the modem to one layer. Speed testing,
    // once its switch is on, brings two layers back even at temperature 4. Level 3 leaves that
    // alone, level 4 forces one layer, and level 1 returns to two. For SCDD, 5 and 1 both mean
    // open, so BoosterSameRequest sends nothing.
    const AdaptStep steps[] = {
        { "SmartModeTwoLayers", 0, BOOSTER_EVENT_UPLINK_LAYERS_SETTING, 0, {}, { kTwoLayers } },
        { "SmartModeAgain", 0, BOOSTER_EVENT_UPLINK_LAYERS_SETTING, 0, {}, {} },
        { "HotOneLayer", 0, BOOSTER_EVENT_TEMP, 3, {}, { kOneLayer } },
        { "CoolTwoLayers", 0, BOOSTER_EVENT_TEMP, 0, {}, { kTwoLayers } },
        { "WeakSignalOpensScdd", -105, BOOSTER_EVENT_TEMP, 0, {}, { kScddOpen } },
        // Opened on weak signal, SCDD stays open when the signal recovers.
        { "RecoveredStaysOpen", -80, BOOSTER_EVENT_TEMP, 0, {}, {} },
        { "BoosterWithdrawsCloses", 0, BOOSTER_EVENT_SCDD_SETTING, 0, {}, { kScddClose } },
        { "BoosterOpens", 0, BOOSTER_EVENT_SCDD_SETTING, 5, {}, { kScddOpen } },
        { "BoosterSameRequest", 0, BOOSTER_EVENT_SCDD_SETTING, 1, {}, {} },
        { "HeatCloses", 0, BOOSTER_EVENT_TEMP, 3, {}, { kScddClose, kOneLayer } },
        { "S2t1tIgnored", 0, BOOSTER_EVENT_S2T1T_SETTING, 1, {}, {} },
        { "SpeedTestWithoutItsSwitch", 0, BOOSTER_EVENT_SPEED_TESTING_STATUS, 1, {}, {} },
        { "Temperature4", 0, BOOSTER_EVENT_TEMP, 4, {}, {} },
        { "SpeedTestTwoLayers", 0, BOOSTER_EVENT_SPEED_TESTING_STATUS, 1,
            { { "vendor.zv_mc.radio.uplink_layer_adaptation_extend", "10" } }, { kTwoLayers } },
        { "Level3KeepsTwo", 0, 0, 3, {}, { "AT^LL2COMCFG=0,3", "AT^NL2COMCFG=0,3" } },
        { "Level4OneLayer", 0, 0, 4, {}, { "AT^LL2COMCFG=0,4", "AT^NL2COMCFG=0,4", kOneLayer } },
        { "RestartWithoutJoint", 0, BOOSTER_EVENT_MODEM_RESTART_STATUS, 0, {}, {} },
        { "RestartOneLayer", 0, BOOSTER_EVENT_MODEM_RESTART_STATUS, 0, joint, { kRestartOne } },
        { "HighSpeedRailWithoutItsSwitch", 0, BOOSTER_EVENT_HIGH_SPEED_RAIL_STATUS, 1, joint, {} },
        { "Level1JointTwoLayers", 0, 0, 1, joint, { "AT^LL2COMCFG=0,1", "AT^NL2COMCFG=0,1", kJointTwoUrgent } },
        { "RestartTwoLayersUrgent", 0, BOOSTER_EVENT_MODEM_RESTART_STATUS, 0, joint, { kRestartTwoUrgent } },
    };
    for (const AdaptStep &step : steps) {
        SCOPED_TRACE(step.name);
        for (const auto &[key, value] : step.params) {
            ASSERT_EQ(SetParameter(key.c_str(), value.c_str()), 0);
        }
        // The signal has to be stored before the event goes out, because the commands compared are
        // those of the event.
        if (step.rsrp != 0) {
            NrRsrp(step.rsrp);
        }
        std::vector<std::string> commands;
        if (step.event == 0) {
            Answer a = Request742(step.value, 0);
            EXPECT_EQ(a.done->error, VRIL_E_SUCCESS);
            commands = a.commands;
        } else {
            Exchange x = Event(step.event, Ints({ step.value }));
            EXPECT_TRUE(AnsweredZero(x));
            commands = x.commands;
        }
        EXPECT_EQ(commands, step.commands);
    }
    // The urgent flag of the modem initialisation chooses the re-sent form.
    OnModem(0, [] {
        SetUplinkLayerUrgentFlag(0);
        return 0;
    });
    EXPECT_EQ(Event(BOOSTER_EVENT_MODEM_RESTART_STATUS, {}).commands, std::vector<std::string> { kRestartTwo });
    // Temperature 5 brings one layer although speed testing kept two at temperature 4. The
    // expected text is the same as kRestartOne.
    EXPECT_EQ(Event(BOOSTER_EVENT_TEMP, Ints({ 5 })).commands,
        std::vector<std::string> { "AT^NRPOWERSAVINGCFG=0,8,0,0,0,0,0,0,0,0,0,0,0,1,0xFF,1,0,0,0" });
    OnModem(0, [] {
        SetUplinkLayerUrgentFlag(1);
        return 0;
    });
    // The layers have not changed since the event before. Only the flag has, and it turns the last
    // field of the re-sent command from 0 to 8.
    EXPECT_EQ(Event(BOOSTER_EVENT_MODEM_RESTART_STATUS, {}).commands, std::vector<std::string> { kRestartOneUrgent });
    EXPECT_TRUE(NoHostFaults(host));
}

namespace {

// Six channels are needed to put request 742 and the booster events on different channels, so that
// two threads can reach the layer decision together.
class AdaptationSixChannels : public Adaptation {
protected:
    AdaptationSixChannels() : Adaptation({ .sixChannels = true }) {}
};

} // namespace

// Request 742 on channel 1 and the booster on channel 2 decide the layers
// at once: the flag and the modem never disagree, so the layer commands
// alternate and the last one says what the flag holds.
TEST_F(AdaptationSixChannels, TemperatureControlAndBoosterEventsAtOnce)
{
    constexpr int rounds = 40;
    std::vector<void *> tokens;
    // The payloads are built before the first request goes out, so the sending loop only posts and
    // the two channels overlap as much as possible. Both vectors outlive the wait for the last
    // token.
    std::vector<Bytes> frames;
    std::vector<std::array<int32_t, 2>> requests(rounds);
    for (int i = 0; i < rounds; ++i) {
        frames.push_back(EventFrame(BOOSTER_EVENT_UPLINK_LAYERS_SETTING, Ints({ i % 2 })));
        // The states go 1, 4, 1, 4, so each 742 is a real change of level. A repeated state would
        // be answered with a failure, and the check for success below would not hold.
        requests[i] = { i % 2 == 0 ? 1 : 4, 0 };
    }
    for (int i = 0; i < rounds; ++i) {
        tokens.push_back(host.Request(VRIL_REQUEST_OEM_HOOK_RAW, frames[i].data(), frames[i].size(), 0));
        tokens.push_back(host.Request(VRIL_REQUEST_EXT_SET_TEMPERATURE_CONTROL, requests[i].data(), 8, 0));
    }
    for (void *token : tokens) {
        auto done = host.WaitCompletion(token);
        ASSERT_TRUE(done.has_value());
        EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    }
    std::vector<std::string> layers;
    // The whole command log is read, whatever the channel, because either thread may have sent a
    // layer command.
    for (const Command &c : modem.Commands()) {
        if (c.text == kTwoLayers || c.text == kOneLayer) {
            layers.push_back(c.text);
        }
    }
    // The two kinds of request run on different channels, so their order is the scheduler's: every
    // level-4 request may come before the event that opens the smart mode, and then nothing is sent.
    // The modem starts with one layer, so a first command is always the two-layer one.
    if (!layers.empty()) {
        EXPECT_EQ(layers.front(), kTwoLayers);
    }
    // Two equal neighbours would mean that a command was sent for a state the modem already had,
    // so that the stored flag and the modem had parted.
    for (size_t i = 1; i < layers.size(); ++i) {
        EXPECT_NE(layers[i], layers[i - 1]) << i;
    }
    // One more decision that wants two layers sends a command only when the modem has one.
    size_t from = modem.CommandCount();
    Exchange last = Event(BOOSTER_EVENT_UPLINK_LAYERS_SETTING, Ints({ 0 }));
    // The last round left state 4 in force, so state 1 is a change again. With the event before
    // it, both inputs now ask for two layers.
    Answer level = Request742(1, 0);
    std::vector<std::string> after;
    for (const Command &c : modem.Commands()) {
        if (c.index >= from && (c.text == kTwoLayers || c.text == kOneLayer)) {
            after.push_back(c.text);
        }
    }
    // If the last layer command was the two-layer one, nothing more may be sent. If it was the
    // one-layer one, or if there was none, the modem still has one layer and a command must
    // follow.
    EXPECT_EQ(after.empty(), !layers.empty() && layers.back() == kTwoLayers);
    EXPECT_TRUE(NoHostFaults(host));
}

// The temperature control and the booster both vote 202: the booster's "off" withdraws the shared bit.
TEST_F(TemperatureControl, BoosterVote202WithdrawsTheTemperatureVote)
{
    // Mask 32 is the bit for vote 202 alone. The Votes case above uses 48, which is 16 + 32, and
    // so raises vote 104 as well.
    ASSERT_EQ(SetParameter("ro.odm.ril.temperature_control_level", "1:32:0:2:0:0:3:0:0:4:0:0"), 0);
    Answer on = Request742(1, 0);
    EXPECT_EQ(on.commands, std::vector<std::string> { "AT^OVERHEATINGCFG=1,0,0x8000000A,0,0,0,0,0,0,0,0,0,0" });
    Exchange off = Event(BOOSTER_EVENT_4R2R, Ints({ 202, 0 }));
    EXPECT_EQ(off.commands, std::vector<std::string> { "AT^OVERHEATINGCFG=1,1,0x80000000" });
    // Leaving the level cancels a vote that is already gone: nothing changes.
    Answer back = Request742(2, 0);
    // State 2 differs from state 1, so the request succeeds even though there is no command left
    // to send.
    EXPECT_EQ(back.done->error, VRIL_E_SUCCESS);
    EXPECT_TRUE(back.commands.empty());
}
