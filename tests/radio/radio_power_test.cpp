// Radio power requests end to end: the CFUN commands the modem sees, the
// radio-state reports the host gets, and the shutdown path.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "network_services.h"
#include "radio_bench.h"

using namespace radio_test;

namespace {

// Power requests run on channel 1 of their modem, while the AT initialisation and the SIM poll use
// channel 0.
constexpr int32_t RADIO_CHANNEL = 1;
// Becomes "true" when the host turns the radio off and "false" once a radio on has succeeded. The
// quick radio-on check reads it to tell whether the host wants the radio off.
const char *const kAirModeSim0 = "persist.ril.airmode_sim0";

// A card that is ready at once, so that radio on ends in SIM ready.
void AnswerReadyCard(ScriptedModem &modem)
{
    modem.Answer("AT+CPIN?", { "+CPIN: READY", "OK" });
    modem.Answer("AT^CARDMODE", { "^CARDMODE: 2", "OK" });
}

} // namespace

// Takes one radio through off, on and off again. The counts given to WaitState run through the
// whole test: report 1 comes from the start, 2 and 3 from the radio on, and 4 from the last off.
// The first off finds the radio off already and gives no report.
TEST(RadioPower, OffAndOnSendTheirCfunAndReportOffOnReady)
{
    RadioBench bench;
    AnswerReadyCard(bench.modem);
    bench.Start();
    ASSERT_EQ(bench.WaitState(0, 1), VRIL_RADIO_STATE_OFF);

    // Off while already off: the command goes again, the state does not move.
    size_t from = bench.modem.CommandCount();
    auto off = bench.RequestInt(VRIL_REQUEST_RADIO_POWER, 0);
    ASSERT_TRUE(off);
    EXPECT_EQ(off->error, VRIL_E_SUCCESS);
    // The completion is delivered on the command thread itself, here that of modem 0 and channel
    // 1.
    EXPECT_EQ(off->thread.name, "ostrel_m0_c1");
    EXPECT_EQ(bench.CommandTexts(0, RADIO_CHANNEL, from), std::vector<std::string> { "AT+CFUN=0" });
    EXPECT_EQ(Param(kAirModeSim0), "true");

    from = bench.modem.CommandCount();
    auto on = bench.RequestInt(VRIL_REQUEST_RADIO_POWER, 1);
    ASSERT_TRUE(on);
    EXPECT_EQ(on->error, VRIL_E_SUCCESS);
    // Waits for the one command instead of comparing the whole list, because the first radio on
    // also sends the satellite option on this channel.
    ASSERT_TRUE(bench.modem.WaitCommand("AT+CFUN=1", 0, RADIO_CHANNEL, from));
    EXPECT_EQ(Param(kAirModeSim0), "false");
    // Radio on, then the SIM poll on channel 0 finds the card ready.
    EXPECT_EQ(bench.WaitState(0, 2), VRIL_RADIO_STATE_ON_SIM_NOT_READY);
    EXPECT_EQ(bench.WaitState(0, 3), VRIL_RADIO_STATE_SIM_READY);
    ASSERT_TRUE(bench.modem.WaitCommand("AT+CPIN?", 0, 0, from));

    from = bench.modem.CommandCount();
    off = bench.RequestInt(VRIL_REQUEST_RADIO_POWER, 0);
    ASSERT_TRUE(off);
    EXPECT_EQ(off->error, VRIL_E_SUCCESS);
    EXPECT_EQ(bench.CommandTexts(0, RADIO_CHANNEL, from), std::vector<std::string> { "AT+CFUN=0" });
    EXPECT_EQ(bench.WaitState(0, 4), VRIL_RADIO_STATE_OFF);
    EXPECT_EQ(Param(kAirModeSim0), "true");
    // Turning the radio off also sets the rssi property back to -1.
    EXPECT_EQ(Param("odm.ril.zv_modem0.rssi"), "-1");

    // The waits above look at one report each; the whole list shows that no other report came
    // between them. The numbers are off, on with the SIM not ready, SIM ready, and off.
    EXPECT_EQ(bench.States(0), (std::vector<int32_t> { 0, 2, 4, 0 }));
    EXPECT_TRUE(bench.host.Faults().empty());
}

TEST(RadioPower, RequestsThatChangeNothingAnswerSuccessWithoutCommand)
{
    RadioBench bench;
    bench.modem.Answer("AT+CPIN?", { "+CPIN: SIM PIN", "OK" });
    bench.Start();
    // On while the radio is already on (any of 2, 3, 4), and a negative value.
    SetRadio(0, VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);
    size_t from = bench.modem.CommandCount();
    for (int32_t value : { 1, 2, -1 }) {
        auto done = bench.RequestInt(VRIL_REQUEST_RADIO_POWER, value);
        ASSERT_TRUE(done) << value;
        EXPECT_EQ(done->error, VRIL_E_SUCCESS) << value;
    }
    // A missing command proves something only when the channel has nothing left to run.
    bench.FlushChannel(0, RADIO_CHANNEL);
    EXPECT_TRUE(bench.CommandTexts(0, RADIO_CHANNEL, from).empty());
    // The 0 comes from the start and the 3 from the SetRadio above, so the requests themselves
    // added no report.
    EXPECT_EQ(bench.States(0), (std::vector<int32_t> { 0, 3 }));
}

TEST(RadioPower, PowerOffModeOneTurnsTheRadioOffWithFunction13)
{
    RadioBench bench;
    bench.Start();
    // Mode 1 holds for both ways of switching off, the radio power request and the CFUN state
    // request, until mode 0 is set again. Setting the mode sends no command itself, so the four
    // requests below give three commands.
    auto mode = bench.RequestInt(VRIL_REQUEST_SET_POWEROFF_MODE, 1);
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->error, VRIL_E_SUCCESS);
    EXPECT_EQ(mode->thread.name, "ostrel_m0_c1");

    size_t from = bench.modem.CommandCount();
    ASSERT_EQ(bench.RequestInt(VRIL_REQUEST_RADIO_POWER, 0)->error, VRIL_E_SUCCESS);
    ASSERT_EQ(bench.RequestInt(VRIL_REQUEST_EXT_SET_RADIO_CFUN_STATE, 0)->error, VRIL_E_SUCCESS);
    ASSERT_EQ(bench.RequestInt(VRIL_REQUEST_SET_POWEROFF_MODE, 0)->error, VRIL_E_SUCCESS);
    ASSERT_EQ(bench.RequestInt(VRIL_REQUEST_RADIO_POWER, 0)->error, VRIL_E_SUCCESS);
    EXPECT_EQ(bench.CommandTexts(0, RADIO_CHANNEL, from),
        (std::vector<std::string> { "AT+CFUN=13", "AT+CFUN=13", "AT+CFUN=0" }));
}

// One request, the command it leads to and the answer with which the modem turns it down. A value
// of 0 asks for off and also decides in which state the radio starts.
struct RefusedCase {
    const char *name;
    int32_t requestId;
    int32_t value;
    const char *command;
    std::vector<std::string> reply;
};

// googletest finds this function through the type's namespace and prints the case by its name
// instead of its raw bytes.
void PrintTo(const RefusedCase &c, std::ostream *os)
{
    *os << c.name;
}

class RefusedCfun : public ::testing::TestWithParam<RefusedCase> {};

// A function level the modem refuses leaves the radio state as it was and fails the request.
TEST_P(RefusedCfun, KeepsTheStateAndFails)
{
    const RefusedCase &c = GetParam();
    RadioBench bench;
    bench.modem.Answer(c.command, c.reply, 0, RADIO_CHANNEL);
    bench.Start();
    // Switching off needs a radio that is on, or a state still at OFF afterwards would prove
    // nothing. The cases that switch on begin with the OFF that Start leaves behind.
    if (c.value == 0) {
        SetRadio(0, VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);
    }
    size_t reportsBefore = bench.States(0).size();
    std::string airMode = Param(kAirModeSim0);
    auto done = bench.RequestInt(c.requestId, c.value);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
    ASSERT_TRUE(bench.modem.HasCommand(c.command, 0, RADIO_CHANNEL));
    // A radio on queues its SIM poll on channel 0. The flush gives a poll queued by mistake the
    // time to show before the reports and commands are checked.
    bench.FlushChannel(0, 0);
    EXPECT_EQ(bench.States(0).size(), reportsBefore);
    EXPECT_EQ(bench.host.Callbacks()->CurrentStateEx(0),
        c.value == 0 ? VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT : VRIL_RADIO_STATE_OFF);
    // The air mode is cleared and the card polled only after AT+CFUN=1 has succeeded, so a refused
    // one must leave both undone.
    if (c.requestId == VRIL_REQUEST_RADIO_POWER && c.value == 1) {
        EXPECT_EQ(Param(kAirModeSim0), airMode); // not marked on
        EXPECT_FALSE(bench.modem.HasCommand("AT+CPIN?"));
    }
}

// Covers both forms of refusal, plain ERROR and +CME ERROR. The function at the end makes each
// case name part of the test name, so the names have to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedCfun, ::testing::Values(
    RefusedCase { "radioOnError", VRIL_REQUEST_RADIO_POWER, 1, "AT+CFUN=1", { "ERROR" } },
    RefusedCase { "radioOnCmeError", VRIL_REQUEST_RADIO_POWER, 1, "AT+CFUN=1", { "+CME ERROR: 50" } },
    RefusedCase { "radioOffError", VRIL_REQUEST_RADIO_POWER, 0, "AT+CFUN=0", { "ERROR" } },
    RefusedCase { "cfunStateOnError", VRIL_REQUEST_EXT_SET_RADIO_CFUN_STATE, 1, "AT+CFUN=1", { "ERROR" } },
    RefusedCase { "cfunStateOffCmeError", VRIL_REQUEST_EXT_SET_RADIO_CFUN_STATE, 0, "AT+CFUN=0",
        { "+CME ERROR: 3" } }),
    [](const ::testing::TestParamInfo<RefusedCase> &info) { return std::string(info.param.name); });

TEST(RadioPower, PayloadsShorterThanAnIntOrOutOfRangeAreRefused)
{
    RadioBench bench;
    bench.Start();
    struct PayloadCase {
        int32_t requestId;
        size_t len;
        int32_t value;
        int32_t error;
    };
    // Lengths 0 to 3 fall short of the 4 bytes of an int32 and fail whatever the value is. In the
    // last two rows the length is right and the value is out of range, which gives a different
    // error.
    const PayloadCase cases[] = {
        { VRIL_REQUEST_RADIO_POWER, 0, 1, VRIL_E_GENERIC_FAILURE },
        { VRIL_REQUEST_RADIO_POWER, 2, 1, VRIL_E_GENERIC_FAILURE },
        { VRIL_REQUEST_RADIO_POWER, 3, 1, VRIL_E_GENERIC_FAILURE },
        { VRIL_REQUEST_EXT_SET_RADIO_CFUN_STATE, 0, 1, VRIL_E_GENERIC_FAILURE },
        { VRIL_REQUEST_EXT_SET_RADIO_CFUN_STATE, 2, 0, VRIL_E_GENERIC_FAILURE },
        { VRIL_REQUEST_SET_POWEROFF_MODE, 0, 0, VRIL_E_GENERIC_FAILURE },
        { VRIL_REQUEST_SET_POWEROFF_MODE, 1, 1, VRIL_E_GENERIC_FAILURE },
        { VRIL_REQUEST_SET_POWEROFF_MODE, 4, 2, VRIL_E_INVALID_ARGUMENTS },
        { VRIL_REQUEST_SET_POWEROFF_MODE, 4, -1, VRIL_E_INVALID_ARGUMENTS },
    };
    // Taken once for the whole test, so the single AT+CFUN=0 in the final list also shows that the
    // nine refused requests sent nothing.
    size_t from = bench.modem.CommandCount();
    for (const PayloadCase &c : cases) {
        int32_t value = c.value;
        // Length 0 goes with a null pointer. The other cases point at a whole int32, so only the
        // stated length tells that the payload is short.
        auto done = bench.RequestBytes(c.requestId, c.len > 0 ? &value : nullptr, c.len);
        ASSERT_TRUE(done) << c.requestId << "/" << c.len;
        EXPECT_EQ(done->error, c.error) << c.requestId << "/" << c.len << "/" << c.value;
    }
    EXPECT_TRUE(bench.CommandTexts(0, RADIO_CHANNEL, from).empty());
    // A refused mode leaves the stored one: radio off still sends function 0.
    ASSERT_EQ(bench.RequestInt(VRIL_REQUEST_RADIO_POWER, 0)->error, VRIL_E_SUCCESS);
    EXPECT_EQ(bench.CommandTexts(0, RADIO_CHANNEL, from), std::vector<std::string> { "AT+CFUN=0" });
}

// A missing payload and one shorter than an int are logged for what they are.
TEST(RadioPower, MissingAndShortPayloadsAreLoggedApart)
{
    RadioBench bench;
    bench.Start();
    struct LogCase {
        int32_t requestId;
        size_t len;
        const char *log;
    };
    const LogCase cases[] = {
        { VRIL_REQUEST_RADIO_POWER, 0, "Input param p_data is NULL" },
        { VRIL_REQUEST_RADIO_POWER, 2, "Input param p_data is too short: 2" },
        { VRIL_REQUEST_EXT_SET_RADIO_CFUN_STATE, 3, "Input param p_data is too short: 3" },
        { VRIL_REQUEST_SET_POWEROFF_MODE, 1, "Input param p_data is too short: 1" },
    };
    for (const LogCase &c : cases) {
        // Each case searches only what is logged from here on, or the line of the first case would
        // be found again in the later ones.
        size_t from = bench.host.Log().Size();
        int32_t value = 1;
        auto done = bench.RequestBytes(c.requestId, c.len > 0 ? &value : nullptr, c.len);
        ASSERT_TRUE(done) << c.log;
        EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE) << c.log;
        EXPECT_TRUE(bench.host.Log().HasLog(c.log, from)) << c.log;
        // Checks both directions: the text for a null payload has to appear for length 0 and has
        // to be missing for the short ones.
        EXPECT_EQ(bench.host.Log().HasLog("Input param p_data is NULL", from), c.len == 0) << c.log;
    }
}

TEST(RadioPower, SetCfunStateSendsTheLevelAndNeverMovesTheRadioState)
{
    RadioBench bench;
    bench.Start();
    // The radio has to count as on here, so that a level of 0 that moved the state would show up
    // as an extra report.
    SetRadio(0, VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);
    // Plants a value other than -1, so the -1 read at the end must come from the requests.
    // SetRssiProp takes no modem, which is why it runs on a thread of modem 0.
    OnModemThread(0, [] { SetRssiProp(-113); });
    size_t from = bench.modem.CommandCount();
    for (int32_t value : { 1, 0, 7 }) {
        auto done = bench.RequestInt(VRIL_REQUEST_EXT_SET_RADIO_CFUN_STATE, value);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, VRIL_E_SUCCESS) << value;
    }
    // The 7 is answered with success as well, but nothing is sent for it.
    EXPECT_EQ(bench.CommandTexts(0, RADIO_CHANNEL, from), (std::vector<std::string> { "AT+CFUN=1", "AT+CFUN=0" }));
    EXPECT_EQ(Param("odm.ril.zv_modem0.rssi"), "-1");
    EXPECT_EQ(bench.States(0), (std::vector<int32_t> { 0, 3 }));
}

TEST(RadioPower, RequestsWhileUnavailableAnswerSuccessWithoutCommand)
{
    RadioBench bench;
    bench.Start();
    SetRadio(0, VRIL_RADIO_STATE_UNAVAILABLE);
    size_t from = bench.modem.CommandCount();
    // Admission lets only ALLOW_DATA through while unavailable, so the
    // handlers are reached through the queue as the library itself queues.
    for (int32_t id : { VRIL_REQUEST_RADIO_POWER, VRIL_REQUEST_EXT_SET_RADIO_CFUN_STATE }) {
        int32_t off = 0;
        // The host has to issue the token itself, since the request does not pass through it and
        // the completion could not be matched otherwise.
        void *token = bench.host.NewToken(id);
        // The first argument packs modem and channel, with the channel in the low four bits. Modem
        // 0 and channel 1 give 1; modem 1 and channel 1 would give 17.
        AsyncCmdPush((0 << 4) | RADIO_CHANNEL, id, &off, sizeof(off), token);
        auto done = bench.host.WaitCompletion(token);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, VRIL_E_SUCCESS) << id;
    }
    EXPECT_TRUE(bench.CommandTexts(0, RADIO_CHANNEL, from).empty());
}

// One reply to AT+CFUN? and what the host gets for it. The value is compared only when the error
// is VRIL_E_SUCCESS, so in the failing rows it has no effect.
struct CfunStateCase {
    std::vector<std::string> reply;
    int32_t error;
    int32_t value;
};

TEST(RadioPower, GetCfunStateReadsABooleanLevel)
{
    RadioBench bench;
    bench.Start();
    // Only the first field counts, so "1,0" reads as 1.
    const CfunStateCase cases[] = {
        { { "+CFUN: 1", "OK" }, VRIL_E_SUCCESS, 1 },
        { { "+CFUN: 0", "OK" }, VRIL_E_SUCCESS, 0 },
        { { "+CFUN: 4", "OK" }, VRIL_E_GENERIC_FAILURE, 0 },   // function 4 is no boolean
        { { "+CFUN: 1,0", "OK" }, VRIL_E_SUCCESS, 1 },
        { { "+CFUN: x", "OK" }, VRIL_E_GENERIC_FAILURE, 0 },
        { { "OK" }, VRIL_E_GENERIC_FAILURE, 0 },               // no line
        { { "+CME ERROR: 100" }, VRIL_E_GENERIC_FAILURE, 0 },
    };
    for (const CfunStateCase &c : cases) {
        // The answer serves a single query, so each case meets its own reply.
        bench.modem.AnswerOnce("AT+CFUN?", c.reply, 0, RADIO_CHANNEL);
        auto done = bench.RequestBytes(VRIL_REQUEST_EXT_GET_CFUN_STATE, nullptr, 0);
        ASSERT_TRUE(done) << c.reply[0];
        EXPECT_EQ(done->error, c.error) << c.reply[0];
        if (c.error == VRIL_E_SUCCESS) {
            EXPECT_EQ(done->Ints(), std::vector<int32_t> { c.value }) << c.reply[0];
        } else {
            // A failed query completes without data, so a reader cannot take a 0 for a level the
            // modem gave.
            EXPECT_FALSE(done->hasData) << c.reply[0];
        }
    }
    // Every cut of a good line is refused cleanly.
    const std::string good = "+CFUN: 1";
    // The cuts run from the empty line to "+CFUN: " with 7 characters. The whole line has 8 and is
    // not among them.
    for (size_t n = 0; n < good.size(); n++) {
        bench.modem.AnswerOnce("AT+CFUN?", { good.substr(0, n), "OK" }, 0, RADIO_CHANNEL);
        auto done = bench.RequestBytes(VRIL_REQUEST_EXT_GET_CFUN_STATE, nullptr, 0);
        ASSERT_TRUE(done) << n;
        EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE) << good.substr(0, n);
    }
}

TEST(RadioPower, DetachedSubscriptionReportsOnWithoutCfun)
{
    RadioBench bench;
    bench.host.SetModemSwitch(0, 1, 1);
    bench.modem.Answer("AT+CPIN?", { "+CPIN: SIM PIN", "OK" });
    bench.Start();
    size_t from = bench.modem.CommandCount();
    ASSERT_EQ(bench.RequestInt(VRIL_REQUEST_RADIO_POWER, 1)->error, VRIL_E_SUCCESS);
    // The reports are those of an ordinary radio on: first on with the SIM not ready, then locked,
    // because the SIM poll is answered with SIM PIN. Only the commands on the radio channel are
    // left out.
    EXPECT_EQ(bench.WaitState(0, 2), VRIL_RADIO_STATE_ON_SIM_NOT_READY);
    EXPECT_EQ(bench.WaitState(0, 3), VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);
    EXPECT_TRUE(bench.CommandTexts(0, RADIO_CHANNEL, from).empty());
}

TEST(RadioPower, DelayedAttachDetachesOnTheFirstRadioOnOnly)
{
    RadioBench bench;
    // Refuses the first detach only, so the command list below can show the second try.
    bench.modem.AnswerOnce("AT^CGCATT=0,3", { "ERROR" }, 0, RADIO_CHANNEL);
    bench.modem.Answer("AT+CPIN?", { "+CPIN: SIM PIN", "OK" });
    // The detach depends on this parameter: the quick radio-on test, which does not set it, sees
    // no AT^CGCATT after its AT+CFUN=1.
    bench.Start({ { "const.vendor.ril.data.config.delay_attach_enabled", "true" } });
    size_t from = bench.modem.CommandCount();
    ASSERT_EQ(bench.RequestInt(VRIL_REQUEST_RADIO_POWER, 1)->error, VRIL_E_SUCCESS);
    // The first answer was no "OK": the detach goes once more. The first
    // radio to come on also sets the satellite RF option of cellular work.
    EXPECT_EQ(bench.CommandTexts(0, RADIO_CHANNEL, from),
        (std::vector<std::string> { "AT^SATCOMASSIST=2", "AT+CFUN=1", "AT^CGCATT=0,3", "AT^CGCATT=0,3" }));
    ASSERT_EQ(bench.RequestInt(VRIL_REQUEST_RADIO_POWER, 0)->error, VRIL_E_SUCCESS);
    // Moved past the radio off, so the list holds the second radio on alone. Neither the detach
    // nor the satellite option is sent again.
    from = bench.modem.CommandCount();
    ASSERT_EQ(bench.RequestInt(VRIL_REQUEST_RADIO_POWER, 1)->error, VRIL_E_SUCCESS);
    EXPECT_EQ(bench.CommandTexts(0, RADIO_CHANNEL, from), std::vector<std::string> { "AT+CFUN=1" });
}

TEST(RadioPower, RficSystemSwitchesTheClockWithTheRadio)
{
    RadioBench bench;
    bench.modem.Answer("AT+CPIN?", { "+CPIN: SIM PIN", "OK" });
    // The node is made empty before the start, so whatever is read from it later was written by
    // the library.
    CreateFileUnderRoot(bench.modem, "/sys/power/switch_32k");
    bench.Start({ { "vendor.zv_mc.ril.rfic_system", "true" } });
    ASSERT_EQ(bench.RequestInt(VRIL_REQUEST_RADIO_POWER, 1)->error, VRIL_E_SUCCESS);
    // The length of 2 takes in the NUL after the digit, because the library writes both bytes to
    // the node. Comparing with a plain "0" would fail. Radio on writes 0 and radio off writes 1.
    EXPECT_EQ(ReadFileUnderRoot(bench.modem, "/sys/power/switch_32k"), std::string("0", 2));
    ASSERT_EQ(bench.RequestInt(VRIL_REQUEST_RADIO_POWER, 0)->error, VRIL_E_SUCCESS);
    EXPECT_EQ(ReadFileUnderRoot(bench.modem, "/sys/power/switch_32k"), std::string("1", 2));
}

TEST(RadioPower, ShutdownTakesTheModemDownAndCutsItsPower)
{
    const std::string powerNode = "/sys/devices/platform/modem_power/state";
    RadioBench bench;
    CreateFileUnderRoot(bench.modem, powerNode);
    // Keeps back the answer to AT+CFUN=8, which stops the shutdown in the middle of its command.
    // That gives the test time to inject a line and to queue another request before Release lets
    // it go on.
    int held = bench.modem.Hold("AT+CFUN=8", { "OK" }, 0, RADIO_CHANNEL);
    // With the shutdown parameter set, the radio off below becomes a shutdown and sends AT+CFUN=8
    // in place of AT+CFUN=0.
    bench.Start({ { "sys.shutdown.requested", "1" }, { "ro.odm.config.ril.cut_modem_time", "0" } });
    SetRadio(0, VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);

    int32_t off = 0;
    // Sent without waiting, because no completion can come while the modem's answer is held back.
    void *shutdown = bench.host.Request(VRIL_REQUEST_RADIO_POWER, &off, sizeof(off), 0);
    ASSERT_TRUE(bench.modem.WaitCommand("AT+CFUN=8", 0, RADIO_CHANNEL));
    // From here on the modem's lines are dropped.
    size_t logFrom = bench.host.Log().Size();
    bench.modem.Inject(0, 0, "^SIMST: 1");
    EXPECT_TRUE(bench.host.Log().WaitLog("[OnUnsolicited] m0 shutdown, so return", logFrom));
    // A request queued behind the shutdown is answered, never run.
    void *queued = bench.host.Request(VRIL_REQUEST_EXT_GET_CFUN_STATE, nullptr, 0, 0);
    // Comes after the query has been queued, so the query is certain to sit behind a shutdown
    // still under way. The result of 1 says that one held command was let go.
    ASSERT_EQ(bench.modem.Release(held), 1u);

    auto done = bench.host.WaitCompletion(shutdown);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    auto refused = bench.host.WaitCompletion(queued);
    ASSERT_TRUE(refused);
    // The exact error is left open. What counts is that the request gets an answer and its command
    // never reaches the modem.
    EXPECT_NE(refused->error, VRIL_E_SUCCESS);
    EXPECT_FALSE(bench.modem.HasCommand("AT+CFUN?"));
    EXPECT_FALSE(bench.modem.HasCommand("AT+CFUN=0"));

    // The worker cuts the power although the modem is closed by then.
    ASSERT_TRUE(bench.host.Log().WaitLog("[CutModemPower] m0 ret: 0"));
    EXPECT_EQ(ReadFileUnderRoot(bench.modem, powerNode), std::string("2", 2));
    EXPECT_EQ(bench.WaitState(0, 3), VRIL_RADIO_STATE_OFF);
    int32_t closed = -1;
    int32_t shutdownFlag = -1;
    // The two getters take no modem, so they are called on a thread of modem 0. Both variables
    // start at -1, so the checks fail if the lambda did not run.
    OnModemThread(0, [&] {
        closed = GetClosedFlag();
        shutdownFlag = GetModemShutdownFlag();
    });
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(shutdownFlag, 1);
    // Both the path and the worker set the radio off; the host hears it once.
    EXPECT_EQ(bench.States(0), (std::vector<int32_t> { 0, 3, 0 }));
    EXPECT_TRUE(bench.host.Faults().empty());
}

TEST(ModemPowerCut, HappensOnlyWhileACutIsPending)
{
    const std::string powerNode = "/sys/devices/platform/modem_power/state";
    RadioBench bench;
    CreateFileUnderRoot(bench.modem, powerNode);
    bench.Start({ { "ro.odm.config.ril.cut_modem_time", "0" } });
    // Runs the worker on a thread of its own, as the shutdown does. The modem id is passed in
    // memory from malloc that goes to CutModemPower with the call, so it is not freed here.
    auto runWorker = [] {
        int32_t *arg = static_cast<int32_t *>(malloc(sizeof(int32_t)));
        *arg = 0;
        // The join makes the result final: an empty node afterwards means that nothing was
        // written, not that the worker was late.
        std::thread(CutModemPower, arg).join();
    };
    // The power-on of a modem drops a cut left from before.
    SetModemPowerCutPending(0, 1);
    // Clearing the closed flag drops the pending cut as well, so a worker left over from before
    // cannot take the power from a modem that is on again.
    OnModemThread(0, [] { SetClosedFlag(0); });
    EXPECT_EQ(IsModemPowerCutPending(0), 0);
    runWorker();
    // The node was created empty, so an empty text shows that the worker ended without writing.
    EXPECT_EQ(ReadFileUnderRoot(bench.modem, powerNode), "");

    SetModemPowerCutPending(0, 1);
    // Setting the flag to 1 leaves the pending cut alone, so this time the worker writes to the
    // node.
    OnModemThread(0, [] { SetClosedFlag(1); });
    runWorker();
    EXPECT_EQ(ReadFileUnderRoot(bench.modem, powerNode), std::string("2", 2));
}

TEST(RadioPower, QuickRadioOnQueuesARadioOnRequestOnlyWhenAllowed)
{
    RadioBench bench({ .modems = 2 });
    bench.modem.Answer("AT+CPIN?", { "+CPIN: SIM PIN", "OK" });
    bench.Start();
    struct QuickCase {
        const char *name;
        int32_t modemId;
        const char *airMode; // of the modem's slot
        bool radioOn;
    };
    // The order of the rows matters: the third turns modem 0 on, and the fourth needs it on
    // already. In the second row the air mode would allow it, but modem 1 stays off all the same.
    const QuickCase cases[] = {
        { "host turned it off", 0, "true", false },
        { "modem 1 never", 1, "false", false },
        { "modem 0 off", 0, "false", true },
        { "modem 0 already on", 0, "false", false },
    };
    const char *const airKeys[] = { "persist.ril.airmode_sim0", "persist.ril.airmode_sim1" };
    for (const QuickCase &c : cases) {
        bench.modem.SetParam(airKeys[c.modemId], c.airMode);
        size_t from = bench.modem.CommandCount();
        // Counted before the check, so that the wait below is for a new report. In the third row
        // modem 0 has only the report of its start, and the wait is for the second.
        size_t reports = bench.States(c.modemId).size();
        OnModemThread(c.modemId, [] { CheckQuickRadioPower(); });
        // The check only queues its request on the radio channel. Without the flush, the empty
        // command lists could just mean that it had not run yet.
        bench.FlushChannel(c.modemId, RADIO_CHANNEL);
        std::vector<std::string> sent = bench.CommandTexts(c.modemId, RADIO_CHANNEL, from);
        if (c.radioOn) {
            // The first radio on of the phone sets the satellite RF option first.
            EXPECT_EQ(sent, (std::vector<std::string> { "AT^SATCOMASSIST=2", "AT+CFUN=1" })) << c.name;
            EXPECT_EQ(bench.WaitState(c.modemId, reports + 1), VRIL_RADIO_STATE_ON_SIM_NOT_READY) << c.name;
            EXPECT_EQ(Param(airKeys[c.modemId]), "false");
        } else {
            EXPECT_TRUE(sent.empty()) << c.name;
        }
    }
    // The request the library queued itself is answered with its null token.
    EXPECT_TRUE(bench.host.WaitUntil([](const std::vector<testkit::Completion> &done, const auto &) {
        for (const testkit::Completion &c : done) {
            // The test did not send this request and has no token to wait for, so the completion
            // is told by its null token, its success and the thread that delivered it.
            if (c.token == nullptr && c.error == VRIL_E_SUCCESS && c.thread.name == "ostrel_m0_c1") {
                return true;
            }
        }
        return false;
    }));
    EXPECT_TRUE(bench.host.Faults().empty());
}
