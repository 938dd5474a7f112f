// The NR switch and 4R2R votes, the NR IMS switch, the SA weak-signal
// threshold, and the events of an NR modem 0: allowed NSSAI, the home PLMN
// list and the end-tube switch.
#include "booster_kit.h"

#include "booster_adapt.h"
#include "booster_events.h"

using namespace boostertest;

namespace {

// Modem 0 supports NR; its EN-DC query reports an NR secondary cell.
class NrModem : public BoosterFixture {
protected:
    explicit NrModem(ModemOptions options = {}) : BoosterFixture(options) {}

    std::vector<std::pair<std::string, std::string>> StartParams() const override
    {
        return { { "const.vendor.ril.network.qav.support_nr", "true" } };
    }

    void SetUp() override
    {
        BoosterFixture::SetUp();
        modem.Answer("AT^LENDC?", { "^LENDC: 1,1,0,1", "OK" });
    }

    // Reads the vote mask through OnModem, in the context of modem 0, where each vote sets one
    // bit.
    int32_t Vote() { return OnModem(0, [] { return GetNrSwitchVote(); }); }
};

class NrModemSixChannels : public NrModem {
protected:
    NrModemSixChannels() : NrModem({ .sixChannels = true }) {}
};

// Three modems give the end-tube test one without NR, modem 2, beside modems 0 and 1, whose
// switches it compares.
class NrThreeModems : public NrModem {
protected:
    NrThreeModems() : NrModem({ .modems = 3 }) {}
};

// One vote message with the commands it must cause and the mask it must leave. The mask is checked
// as well because many steps change it without sending anything.
struct VoteStep {
    const char *name;
    Bytes data;
    std::vector<std::pair<std::string, std::string>> params;
    std::vector<std::string> commands;
    int32_t mask; // after the step
};

} // namespace

// Commands go out when the mask leaves zero or returns to it, not for each vote. Vote 102 is the
// exception and sends the disable commands whenever it is switched on.
TEST_F(NrModem, NrSwitchVotesActOnTheChangesOfTheMask)
{
    const std::vector<std::string> disable = { "AT^LENDC?", "AT^ERRCCAPCFG=5,1,0" };
    // The mask adds up from step to step. After 103, 105 and 102 it is 8 + 32 + 4 = 44. 103Off and
    // 105Off then take it down to 4 in silence, and only 102OffFast reaches zero and brings EN-DC
    // back. Vote 104 belongs to the temperature control, so the booster's message for it leaves
    // the mask alone, as do a switch value of 2 and a message of seven bytes.
    const VoteStep steps[] = {
        { "101On", Ints({ 101, 1 }), {}, disable, 1 << 1 },
        // 106 shares the bit of 101: the mask is zero again and EN-DC comes back.
        { "106Off", Ints({ 106, 0 }), {}, { "AT^ERRCCAPCFG=5,0,0", "AT^CONNECTRECOVERY" }, 0 },
        { "103On", Ints({ 103, 1 }), {}, disable, 1 << 3 },
        // A second requester while EN-DC is already off sends nothing.
        { "105On", Ints({ 105, 1 }), {}, {}, (1 << 3) | (1 << 5) },
        // 102 is always applied again.
        { "102On", Ints({ 102, 1, 0 }), {}, disable, (1 << 3) | (1 << 5) | (1 << 2) },
        { "104IsNotTheBoosters", Ints({ 104, 1 }), {}, {}, (1 << 3) | (1 << 5) | (1 << 2) },
        { "BadSwitch", Ints({ 103, 2 }), {}, {}, (1 << 3) | (1 << 5) | (1 << 2) },
        { "ShortMessage", Bytes(7, 0), {}, {}, (1 << 3) | (1 << 5) | (1 << 2) },
        { "103Off", Ints({ 103, 0 }), {}, {}, (1 << 5) | (1 << 2) },
        { "105Off", Ints({ 105, 0 }), {}, {}, 1 << 2 },
        // The last one out with isFastToNr set also recovers the connection.
        { "102OffFast", Ints({ 102, 0, 1 }), {}, { "AT^ERRCCAPCFG=5,0,0", "AT^CONNECTRECOVERY" }, 0 },
        // Without the EN-DC switch the mask still changes, nothing is sent.
        { "101OnEndcOff", Ints({ 101, 1 }), { { "persist.ril.disable_endc", "false" } }, {}, 1 << 1 },
        { "101OffEndcOff", Ints({ 101, 0 }), { { "persist.ril.disable_endc", "false" } }, {}, 0 },
    };
    for (const VoteStep &step : steps) {
        SCOPED_TRACE(step.name);
        // The switch goes back to "true" before each step, and the step's own parameters come
        // after it, so a "false" holds for one step only.
        ASSERT_EQ(SetParameter("persist.ril.disable_endc", "true"), 0);
        for (const auto &[key, value] : step.params) {
            ASSERT_EQ(SetParameter(key.c_str(), value.c_str()), 0);
        }
        Exchange x = Event(BOOSTER_EVENT_NR_SWITCH, step.data);
        // A message that is ignored is still answered with zero, so the answer alone does not tell
        // whether the vote was taken.
        EXPECT_TRUE(AnsweredZero(x));
        EXPECT_EQ(x.commands, step.commands);
        EXPECT_EQ(Vote(), step.mask);
    }
    EXPECT_TRUE(NoHostFaults(host));
}

// Votes 201 and 202 share one setting: the first one on sends the command and the last one off
// withdraws it. The parameter only chooses which command form is used.
TEST_F(NrModem, FourRTwoRVotesSendTheFormOfThePowerSavingSwitch)
{
    struct Step {
        Bytes data;
        std::vector<std::string> commands;
    };
    // Both rounds use the same library instance. The second can start with a fresh "on" command
    // only because the last step of the first withdraws the remaining vote.
    for (bool saving : { false, true }) {
        SCOPED_TRACE(saving ? "NrPowerSaving" : "Overheating");
        ASSERT_EQ(SetParameter("const.vendor.ril.power.sleep.nr_powersaving_support", saving ? "true" : "false"), 0);
        const std::string on = saving
            ? "AT^NRPOWERSAVINGCFG=0,14,0,0,0,0,1,2,2,0,0,0,0,1,2,1,0,0,0,0,0,0,0,0"
            : "AT^OVERHEATINGCFG=1,0,0x8000000A,0,0,0,0,0,0,0,0,0,0";
        const std::string off = saving
            ? "AT^NRPOWERSAVINGCFG=0,14,0,0,0,0,1,0xff,0xff,0,0,0xff,0xff,1,0xff,0xff,0,0,0,0,0,0,0,0"
            : "AT^OVERHEATINGCFG=1,1,0x80000000";
        // After 201 goes off, 202 still holds the setting, so nothing is sent. The vote 203, the
        // switch value 7 and the nine-byte message must leave the votes untouched: had one of them
        // counted, the last step would not send the "off" form.
        const Step steps[] = {
            { Ints({ 201, 1 }), { on } },
            { Ints({ 202, 1 }), {} },
            { Ints({ 201, 0 }), {} },
            { Ints({ 203, 1 }), {} },
            { Ints({ 202, 7 }), {} },
            { Bytes(9, 0), {} },
            { Ints({ 202, 0 }), { off } },
        };
        for (const Step &step : steps) {
            Exchange x = Event(BOOSTER_EVENT_4R2R, step.data);
            EXPECT_TRUE(AnsweredZero(x));
            EXPECT_EQ(x.commands, step.commands);
        }
    }
}

// Each step depends on the state stored by the ones before it. A request for 1 is compared with
// the stored state, while a request for 0 asks the modem first.
TEST_F(NrModem, NrImsSwitchIsSetOnlyWhenItDiffersFromTheStoredState)
{
    struct Step {
        const char *name;
        Bytes data;
        std::vector<std::string> answer; // of the set command
        std::vector<std::string> commands;
        std::vector<Bytes> tlvs;
    };
    // The result reported to the booster is 0 when the modem accepts the set command and -1 when
    // it refuses.
    auto result = [](int32_t v) { return WaveMappingFrame(Tlv(BOOSTER_TLV_NR_IMS_SWITCH_RESULT, Ints({ v }))); };
    // This reply stays at 1 for the whole test, whatever has been set. That is why StillZero sends
    // the set command again although an earlier step has already set 0.
    modem.Answer("AT^NRIMSSWITCH?", { "^NRIMSSWITCH: 1", "OK" });
    const Step steps[] = {
        { "SetOne", Ints({ 1 }), { "OK" }, { "AT^NRIMSSWITCH=1" }, { result(0) } },
        { "SameAgain", Ints({ 1 }), { "OK" }, {}, {} },
        // A request for 0 reads the modem's state first.
        { "ZeroReadsFirst", Ints({ 0 }), { "OK" }, { "AT^NRIMSSWITCH?", "AT^NRIMSSWITCH=0" }, { result(0) } },
        { "Refused", Ints({ 1 }), { "ERROR" }, { "AT^NRIMSSWITCH=1" }, { result(-1) } },
        { "StillZero", Ints({ 0 }), { "OK" }, { "AT^NRIMSSWITCH?", "AT^NRIMSSWITCH=0" }, { result(0) } },
        { "Long", Bytes(5, 0), { "OK" }, {}, {} },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // The rule covers the set command only. The query ends in "?" instead of "=", so it keeps
        // the reply given above.
        int rule = modem.Answer("AT^NRIMSSWITCH=", step.answer);
        Exchange x = Event(BOOSTER_EVENT_NR_IMS_SWITCH, step.data);
        modem.RemoveRule(rule);
        EXPECT_TRUE(AnsweredZero(x));
        EXPECT_EQ(x.commands, step.commands);
        EXPECT_EQ(x.reports, step.tlvs);
        EXPECT_TRUE(x.reportsBeforeAnswer);
    }
}

namespace {

// Event 15 with one entry of paramId 7.
Bytes ThresholdPush(const std::string &value)
{
    // The entry is its id, the length of the value and the value itself. The second word of the
    // header counts the whole message, its own eight bytes included. For "-100,-20,-105,0,8,0",
    // which has 19 characters, the entry takes 27 bytes and that word is 35.
    Bytes entry = Cat(Ints({ 7, static_cast<int32_t>(value.size()) }), Text(value));
    return Cat(Ints({ 1, static_cast<int32_t>(8 + entry.size()) }), entry);
}

// One source for the threshold, pushed or from the parameter, and what it must cause. The commands
// listed are only those after the EN-DC disable, which the test puts in front itself.
struct ThresholdCase {
    const char *name;
    std::string pushed; // empty: nothing pushed, the parameter holds the threshold
    std::string param;
    VrilRadioState radio;
    std::vector<std::string> commands; // after the EN-DC disable
};

} // namespace

// The threshold text ends up inside an AT command, so a quote, a carriage return or a letter must
// keep the whole command from being sent. The AT+CFUN pair does not depend on this: it follows
// even for a refused list, as long as the radio is on.
TEST_F(NrModem, SaWeakSignalThresholdGoesOutOnlyAsAListOfIntegers)
{
    const ThresholdCase cases[] = {
        { "Pushed", "-100,-20,-105,0,8,0", "", VRIL_RADIO_STATE_ON_SIM_NOT_READY,
            { "AT^AUTON2LOPTCFG = 0,1,0,0,-100,-20,-105,0,8,0", "AT+CFUN=0", "AT+CFUN=1" } },
        { "FromTheParameter", "", "-90,-10,-95,1,5,1", VRIL_RADIO_STATE_SIM_READY,
            { "AT^AUTON2LOPTCFG = 0,1,0,0,-90,-10,-95,1,5,1", "AT+CFUN=0", "AT+CFUN=1" } },
        { "PushedQuote", "-100,\"-20", "", VRIL_RADIO_STATE_ON_SIM_NOT_READY, { "AT+CFUN=0", "AT+CFUN=1" } },
        { "PushedCarriageReturn", "-100\r,0", "", VRIL_RADIO_STATE_ON_SIM_NOT_READY, { "AT+CFUN=0", "AT+CFUN=1" } },
        { "ParameterLetter", "", "-90,a", VRIL_RADIO_STATE_ON_SIM_NOT_READY, { "AT+CFUN=0", "AT+CFUN=1" } },
        // A radio the host turned off stays off.
        { "RadioOff", "-100,-20,-105,0,8,0", "", VRIL_RADIO_STATE_OFF,
            { "AT^AUTON2LOPTCFG = 0,1,0,0,-100,-20,-105,0,8,0" } },
    };
    ASSERT_EQ(SetParameter("vendor.zv_mc.ril.weaksignal_to_4g", "true"), 0);
    for (const ThresholdCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets its own parameter value, so that the threshold of one case cannot reach
        // the next.
        ASSERT_EQ(SetParameter("vendor.zv_mc.ril.sa_weaksignal_threshold", c.param.c_str()), 0);
        // An empty push raises the flag and leaves the parameter's value in force.
        EXPECT_TRUE(AnsweredZero(Event(BOOSTER_EVENT_PROTOCOL_CONFIG, ThresholdPush(c.pushed))));
        // The push raises the flag whatever the text is. The content is judged only when the
        // threshold is about to be sent, on the vote below.
        EXPECT_EQ(OnModem(0, [] { return GetSaWeakSignalThresholdFlag(); }), 1);
        SetRadio(0, c.radio);
        // Vote 102 is used because it is applied again each time. Any other vote would send
        // nothing from the second case on, since the mask would no longer change from zero.
        Exchange x = Event(BOOSTER_EVENT_NR_SWITCH, Ints({ 102, 1 }));
        EXPECT_TRUE(AnsweredZero(x));
        std::vector<std::string> expected = { "AT^LENDC?", "AT^ERRCCAPCFG=5,1,0" };
        expected.insert(expected.end(), c.commands.begin(), c.commands.end());
        EXPECT_EQ(x.commands, expected);
        // The flag is used up even when the list was refused or the radio was off, so one push has
        // at most one effect.
        EXPECT_EQ(OnModem(0, [] { return GetSaWeakSignalThresholdFlag(); }), 0);
        // Without a new push the threshold is not applied again.
        Exchange again = Event(BOOSTER_EVENT_NR_SWITCH, Ints({ 102, 1 }));
        EXPECT_EQ(again.commands, (std::vector<std::string> { "AT^LENDC?", "AT^ERRCCAPCFG=5,1,0" }));
    }
}

namespace {

// The reply may be left empty when the event must be refused before it asks the modem. The loop
// then installs a plain "OK", which a correct run does not use.
struct NssaiCase {
    const char *name;
    Bytes data;
    std::vector<std::string> reply;
    std::vector<std::string> commands;
    std::vector<Bytes> tlvs;
};

const std::string kNssaiLine1 = "+C5GNSSAIRDP: 3,46000,\"01\",2,\"01\"";
// The reported text is the fifth field of this line, without its quotes. The field before it, 12,
// is the length of that text.
const std::string kNssaiLine2 = "+C5GNSSAIRDP: 3,46000,\"01.000001\",12,\"01.000001:02\"";

} // namespace

// The PLMN is written between quotes in an AT command, so the event is checked in full before
// anything is sent: five or six digits, and the type 3 after them. The reply must then have
// exactly two lines.
TEST_F(NrModem, AllowedNssaiIsReadForAValidPlmnAndReportedFromTheSecondLine)
{
    // The layout is a length byte, that many digits and a type byte, here 5, "46000" and 3, seven
    // bytes in all.
    const Bytes plmn = { 5, '4', '6', '0', '0', '0', 3 };
    // TypeMissing stops after the digits, and PlmnOverrun claims six digits but carries five, so
    // reading either one by its length byte alone would run past the end. OneLine and ThreeLines
    // contain the good second line and still give no report, because the number of lines is wrong.
    const NssaiCase cases[] = {
        { "TwoLines", plmn, { kNssaiLine1, kNssaiLine2, "OK" }, { "AT+C5GNSSAIRDP=3,\"46000\"" },
            { WaveMappingFrame(Tlv(BOOSTER_TLV_ALLOWED_NSSAI, Text("01.000001:02"))) } },
        { "SixDigits", { 6, '3', '1', '0', '4', '1', '0', 3 }, { kNssaiLine1, kNssaiLine2, "OK" },
            { "AT+C5GNSSAIRDP=3,\"310410\"" },
            { WaveMappingFrame(Tlv(BOOSTER_TLV_ALLOWED_NSSAI, Text("01.000001:02"))) } },
        { "OneLine", plmn, { kNssaiLine2, "OK" }, { "AT+C5GNSSAIRDP=3,\"46000\"" }, {} },
        { "ThreeLines", plmn, { kNssaiLine1, kNssaiLine2, kNssaiLine2, "OK" }, { "AT+C5GNSSAIRDP=3,\"46000\"" }, {} },
        { "NoFifthField", plmn, { kNssaiLine1, "+C5GNSSAIRDP: 3,46000,\"01\",2", "OK" },
            { "AT+C5GNSSAIRDP=3,\"46000\"" }, {} },
        { "Error", plmn, { "ERROR" }, { "AT+C5GNSSAIRDP=3,\"46000\"" }, {} },
        { "NssaiType1", { 5, '4', '6', '0', '0', '0', 1 }, {}, {}, {} },
        { "Quote", { 5, '4', '6', '0', '"', '0', 3 }, {}, {}, {} },
        { "Letter", { 5, '4', '6', '0', 'a', '0', 3 }, {}, {}, {} },
        { "FourDigits", { 4, '4', '6', '0', '0', 3 }, {}, {}, {} },
        { "SevenDigits", { 7, '4', '6', '0', '0', '0', '1', '2', 3 }, {}, {}, {} },
        { "TypeMissing", { 5, '4', '6', '0', '0', '0' }, {}, {}, {} },
        { "PlmnOverrun", { 6, '4', '6', '0', '0', '0' }, {}, {}, {} },
        { "Empty", {}, {}, {}, {} },
    };
    for (const NssaiCase &c : cases) {
        SCOPED_TRACE(c.name);
        int rule = modem.Answer("AT+C5GNSSAIRDP=", c.reply.empty() ? std::vector<std::string> { "OK" } : c.reply);
        Exchange x = Event(BOOSTER_EVENT_ALLOWED_NSSAI_SYNC, c.data);
        modem.RemoveRule(rule);
        EXPECT_TRUE(AnsweredZero(x));
        EXPECT_EQ(x.commands, c.commands);
        EXPECT_EQ(x.reports, c.tlvs);
        EXPECT_TRUE(x.reportsBeforeAnswer);
    }
}

namespace {

// The modem's line and the list it must produce. No text means that the line has to be dropped
// without a report.
struct HplmnCase {
    const char *name;
    std::string line;
    std::optional<std::string> text;
};

// Each field brings its own leading comma, so the result can be appended straight after a count:
// for 2 it gives ",46000,46001".
std::string PlmnFields(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) {
        s += "," + std::to_string(46000 + i);
    }
    return s;
}

// The list starts with the subscriber's own PLMN, cut from the IMSI: three digits plus the MNC
// length. From 310410123456789 with length 3 that is 310410. The PLMNs listed by the modem follow.
std::vector<HplmnCase> HplmnCases()
{
    // The first "46000" comes from the IMSI, and the loop adds sixteen more. Count20 offers
    // twenty, so the last four, 46016 to 46019, must be left out.
    std::string sixteen = "46000";
    for (int i = 0; i < 16; ++i) {
        sixteen += "," + std::to_string(46000 + i);
    }
    // A PLMN longer than six characters is cut, so 4600012345 becomes 460001. The line is dropped
    // when the MNC length is 1 or 9, when the IMSI is too short to hold the PLMN, or when fewer
    // PLMNs follow than the count says: MissingPlmn announces three and gives two.
    return {
        { "TwoPlmns", "^HPLMN: 460001234567890,2,2,46000,46002", "46000,46000,46002" },
        { "ThreeDigitMnc", "^HPLMN: 310410123456789,3,1,310410", "310410,310410" },
        { "NoPlmns", "^HPLMN: 460001234567890,2,0", "46000" },
        { "Count20", "^HPLMN: 460001234567890,2,20" + PlmnFields(20), sixteen },
        { "LongPlmnCut", "^HPLMN: 460001234567890,2,1,4600012345", "46000,460001" },
        { "MncLength9", "^HPLMN: 460001234567890,9,2,46000,46002", std::nullopt },
        { "MncLength1", "^HPLMN: 460001234567890,1,2,46000,46002", std::nullopt },
        { "ShortImsi", "^HPLMN: 4600,2,2,46000,46002", std::nullopt },
        { "NoMncLength", "^HPLMN: 460001234567890", std::nullopt },
        { "MissingPlmn", "^HPLMN: 460001234567890,2,3,46000,46002", std::nullopt },
    };
}

} // namespace

// The event is answered first and the query follows by itself, so its command and report cannot be
// read from the Exchange. They are awaited from counts taken beforehand, which keeps the results
// of earlier cases out.
TEST_F(NrModem, HomePlmnListIsFetchedLaterOnChannelOne)
{
    for (const HplmnCase &c : HplmnCases()) {
        SCOPED_TRACE(c.name);
        int rule = modem.Answer("AT^HPLMN?", { c.line, "OK" });
        size_t from = modem.CommandCount();
        size_t reports = host.ReportCount(VRIL_UNSOL_OEM_HOOK_RAW);
        Exchange x = Event(BOOSTER_EVENT_HPLMN_SYNC, {});
        EXPECT_TRUE(AnsweredZero(x));
        auto command = modem.WaitCommand("AT^HPLMN?", 0, -1, from);
        ASSERT_TRUE(command.has_value());
        EXPECT_EQ(command->channel, 1);
        if (c.text) {
            auto report = host.WaitReport(VRIL_UNSOL_OEM_HOOK_RAW, 0, nullptr, reports + 1);
            ASSERT_TRUE(report.has_value());
            // The report must come after the answer to the event, which proves that the event did
            // not wait for the modem's list.
            EXPECT_GT(report->seq, x.done->seq);
            EXPECT_EQ(report->bytes, WaveMappingFrame(Tlv(BOOSTER_TLV_EHPLMN_LIST, Text(*c.text))));
        } else {
            // The command's answer is in once a later request on the channel is answered.
            Exchange marker = Event(BOOSTER_EVENT_TX_POWER_CTRL, Ints({ 1 }));
            EXPECT_TRUE(AnsweredZero(marker));
            // That no report came can be checked only after the marker has been answered. Before
            // that, a report might simply be late.
            EXPECT_EQ(host.ReportCount(VRIL_UNSOL_OEM_HOOK_RAW), reports);
        }
        modem.RemoveRule(rule);
    }
}

// With six channels the query runs on channel 4, away from the channel of the event, so the
// Exchange shows no command at all.
TEST_F(NrModemSixChannels, HomePlmnListIsFetchedLaterOnChannelFour)
{
    modem.Answer("AT^HPLMN?", { "^HPLMN: 460001234567890,2,2,46000,46002", "OK" });
    Exchange x = Event(BOOSTER_EVENT_HPLMN_SYNC, {});
    EXPECT_TRUE(AnsweredZero(x));
    EXPECT_TRUE(x.commands.empty());
    auto report = host.WaitReport(VRIL_UNSOL_OEM_HOOK_RAW);
    ASSERT_TRUE(report.has_value());
    EXPECT_GT(report->seq, x.done->seq);
    EXPECT_EQ(report->bytes, WaveMappingFrame(Tlv(BOOSTER_TLV_EHPLMN_LIST, Text("46000,46000,46002"))));
    auto command = modem.WaitCommand("AT^HPLMN?");
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(command->channel, 4);
}

// The switch is stored per modem, so setting it on modem 0 must leave modem 1 at 0. On the modem
// without NR the event is answered but has no effect.
TEST_F(NrThreeModems, EndTubeSwitchIsKeptPerModemWithNr)
{
    Exchange on = Event(BOOSTER_EVENT_END_TUBE_SWITCH, Ints({ 1 }));
    EXPECT_TRUE(AnsweredZero(on));
    EXPECT_EQ(on.commands, std::vector<std::string> { "AT^NRNWCAPRPTCFG=1,1" });
    EXPECT_EQ(OnModem(0, [] { return GetEndTubeSwitch(); }), 1);
    EXPECT_EQ(OnModem(1, [] { return GetEndTubeSwitch(); }), 0);
    // Modem 2 has no NR: nothing is stored or sent there.
    Exchange m2 = Event(BOOSTER_EVENT_END_TUBE_SWITCH, Ints({ 1 }), 2);
    EXPECT_TRUE(AnsweredZero(m2));
    EXPECT_TRUE(m2.commands.empty());
    EXPECT_EQ(OnModem(2, [] { return GetEndTubeSwitch(); }), 0);
    // Only the value 1 turns the switch on. Here 2 counts as off: it sends AT^NRNWCAPRPTCFG=1,0
    // and stores 0, not 2.
    Exchange other = Event(BOOSTER_EVENT_END_TUBE_SWITCH, Ints({ 2 }));
    EXPECT_EQ(other.commands, std::vector<std::string> { "AT^NRNWCAPRPTCFG=1,0" });
    EXPECT_EQ(OnModem(0, [] { return GetEndTubeSwitch(); }), 0);
    // The payload must be exactly four bytes long, so one byte fewer and one byte more are both
    // tried.
    for (const Bytes &bad : { Bytes(3, 1), Bytes(5, 1) }) {
        Exchange refused = Event(BOOSTER_EVENT_END_TUBE_SWITCH, bad);
        EXPECT_TRUE(refused.commands.empty());
    }
    EXPECT_TRUE(NoHostFaults(host));
}
