// The registration replies end to end: the scripted modem answers +CREG,
// +CGREG, +C5GREG, ^SYSINFOEX and ^PLMN, and the tests pin the commands the
// reply sends, in order, and the bytes the host receives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "network_services.h"
#include "platform_parameter.h"
#include "radio_bench.h"
#include "ril_core.h"

using namespace radio_test;

namespace {

// Runs registration and radio-technology requests against a scripted modem and checks the commands
// in order, the words of the reply and the state left behind in parameters, flags, reports and
// log. In a reply, +CREG or +CGREG gives status and location, ^SYSINFOEX gives service and
// sub-mode, +C5GREG can take over on NR, and ^PLMN fills in the network codes. Asking marks the
// command count first, and the sent list is read from that mark, so it covers one round. The first
// matching rule answers, so tests that change an answer between rounds remove the old rule.
constexpr int32_t REG_CHANNEL = 3;  // requests 20, 21 and 577 of a four-channel modem
constexpr int32_t X = -1;           // a word the reply leaves at its preset

// The values are service status, service domain, roaming, SIM state, lock state, system mode, a
// name, sub-mode and a name. The sub-mode, here 41, decides the radio technology.
const char *const kSysinfoWcdma = "^SYSINFOEX: 2,3,0,1,0,3,\"WCDMA\",41,\"WCDMA\"";
const char *const kSysinfoGsm = "^SYSINFOEX: 2,3,0,1,0,1,\"GSM\",1,\"GSM\"";
const char *const kPlmn = "^PLMN: \"460\",\"01\"";
// The text "01" as Encode gives it: two digits in the top hex digit, the value 1 below.
constexpr int32_t MNC_01 = 0x20000001;

// Varies the three values the tests depend on and fixes the others at domain 3, roaming 0, SIM
// state 1 and lock state 0. Sysinfo(2, 3, 46) gives 2,3,0,1,0,3,"X",46,"Y".
std::string Sysinfo(int32_t srvStatus, int32_t sysMode, int32_t subMode)
{
    return "^SYSINFOEX: " + std::to_string(srvStatus) + ",3,0,1,0," + std::to_string(sysMode) + ",\"X\"," +
        std::to_string(subMode) + ",\"Y\"";
}

// A modem in SIM ready whose ^PLMN answer is fixed; each test scripts the rest.
class RegistrationReply : public ::testing::Test {
protected:
    void StartBench(const std::vector<std::pair<std::string, std::string>> &params = {})
    {
        // Since the first match answers, a plain ^PLMN rule added after this one is never reached;
        // a test that needs another answer starts the bench itself.
        bench.modem.Answer("AT^PLMN?", { kPlmn, "OK" });
        bench.Start(params);
        // The radio state affects the result: with a locked or absent card, a registered status is
        // reported as emergency only.
        SetRadio(0, VRIL_RADIO_STATE_SIM_READY);
    }

    // The work a reply leaves queued behind it (the serving-band query) is
    // part of its round.
    std::optional<testkit::Completion> Ask(int32_t requestId)
    {
        // The mark is taken before the request goes out, so the commands of earlier rounds and of
        // the start stay out of Sent().
        from_ = bench.modem.CommandCount();
        auto done = bench.RequestBytes(requestId, nullptr, 0);
        bench.FlushChannel(0, REG_CHANNEL);
        return done;
    }

    // Reads one channel only. Work that a reply sets off on another channel, such as the signal
    // refresh on channel 0, does not show up here by default.
    std::vector<std::string> Sent(int32_t channel = REG_CHANNEL) const
    {
        return bench.CommandTexts(0, channel, from_);
    }

    // The getters used with this take no modem argument, so they are called on a thread of modem
    // 0.
    template <typename Fn>
    auto OnModem0(Fn fn)
    {
        return testkit::OnModem(0, fn);
    }

    RadioBench bench;
    size_t from_ = 0;
};

TEST_F(RegistrationReply, DataLevelTwoAnswerGivesTheWcdmaIdentityWithoutExtraQuery)
{
    bench.modem.Answer("AT+CGREG?", { "+CGREG: 2,1,\"1A2B\",\"01234567\",7", "OK" });
    bench.modem.Answer("AT^SYSINFOEX", { kSysinfoWcdma, "OK" });
    StartBench();

    auto done = Ask(VRIL_REQUEST_DATA_REGISTRATION_STATE);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    // The thread name carries the modem and the channel: modem 0, channel 3, the channel that
    // Sent() reads by default.
    EXPECT_EQ(done->thread.name, "ostrel_m0_c3");
    // A new cell with the screen on: the serving band is asked after the reply.
    EXPECT_EQ(Sent(), (std::vector<std::string> { "AT+CGREG?", "AT^SYSINFOEX", "AT^LCACELL?", "AT^PLMN?",
        "AT^MONSC" }));
    // The size is checked before the words, so a changed reply layout shows up as such and not as
    // shifted values.
    ASSERT_EQ(done->bytes.size(), sizeof(DataRegState));
    // regState, radioTech, -1, 1; WCDMA identity (mcc, mnc, lac, cid, psc -1); NSA words.
    EXPECT_EQ(done->Ints(), (std::vector<int32_t> { 1, VRIL_RAT_UMTS, X, 1, CELL_INFO_TYPE_WCDMA, X, 460, MNC_01,
        6699, 19088743, X, X, X, X, 0, 0, 0, 0 }));
    // The cell id is stored in decimal: hex 01234567 is 19088743.
    EXPECT_EQ(Param("odm.ril.ostrel_cid"), "19088743");
    EXPECT_EQ(Param("persist.odm.ril.ps_reg"), "0");
    EXPECT_EQ(Param("persist.odm.ril.ps_tech"), "3");
    EXPECT_EQ(OnModem0([] { return GetLastAct(); }), VRIL_RAT_UMTS);
    EXPECT_EQ(OnModem0([] { return GetRegisteredFlg(); }), 1);
    EXPECT_TRUE(bench.host.Faults().empty());
}

TEST_F(RegistrationReply, DataRoamingWithoutLocationAsksAtLevelTwoAndRestoresLevelOne)
{
    // The one-time answer has no location and is used up by the first query; the second query, at
    // level 2, then reaches the rule below. The two must be added in this order.
    bench.modem.AnswerOnce("AT+CGREG?", { "+CGREG: 1,5", "OK" });
    bench.modem.Answer("AT+CGREG?", { "+CGREG: 2,5,\"00C3\",\"0A1B2C3D\",7", "OK" });
    bench.modem.Answer("AT^SYSINFOEX", { kSysinfoWcdma, "OK" });
    StartBench();

    auto done = Ask(VRIL_REQUEST_DATA_REGISTRATION_STATE);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->error, VRIL_E_SUCCESS);
    // Level 2 is set only for the one repeated query and put back to 1 right after it, before the
    // reply goes on to the other commands.
    EXPECT_EQ(Sent(), (std::vector<std::string> { "AT+CGREG?", "AT^SYSINFOEX", "AT+CGREG=2", "AT+CGREG?",
        "AT+CGREG=1", "AT^LCACELL?", "AT^PLMN?", "AT^MONSC" }));
    auto words = done->Ints();
    // Status 5 is roaming. The WCDMA identity starts at word 4 with type, a filler, mcc and mnc,
    // so lac is word 8 and cid word 9.
    EXPECT_EQ(words[0], REG_STATE_ROAMING);
    EXPECT_EQ(words[8], 0xC3);
    EXPECT_EQ(words[9], 0x0A1B2C3D);
    EXPECT_EQ(OnModem0([] { return GetRoamingFlag(); }), 1);
    EXPECT_EQ(OnModem0([] { return GetDataRoaming(); }), 1);
}

TEST_F(RegistrationReply, LocationLevelIsRestoredWhenTheLevelTwoQueryFails)
{
    bench.modem.AnswerOnce("AT+CREG?", { "+CREG: 1,1", "OK" });
    // The repeated query fails after the level was raised. Level 1 still has to come back, or the
    // modem would stay at level 2.
    bench.modem.Answer("AT+CREG?", { "ERROR" });
    bench.modem.Answer("AT^SYSINFOEX", { kSysinfoGsm, "OK" });
    StartBench();

    auto done = Ask(VRIL_REQUEST_VOICE_REGISTRATION_STATE);
    ASSERT_TRUE(done);
    // The first answer already gave the status, so the failed location query costs the reply its
    // lac and cid but not its success.
    ASSERT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Sent(), (std::vector<std::string> { "AT+CREG?", "AT^SYSINFOEX", "AT+CREG=2", "AT+CREG?",
        "AT+CREG=1", "AT^PLMN?" }));
    auto words = done->Ints();
    EXPECT_EQ(words[0], REG_STATE_HOME);
    // In the voice reply the identity starts at word 8, four words later than in the data reply,
    // so lac and cid are words 12 and 13.
    EXPECT_EQ(words[12], X); // lac and cid stay unknown
    EXPECT_EQ(words[13], X);
    EXPECT_EQ(OnModem0([] { return GetDataRoaming(); }), 0);
}

// The command list is the full expected round; its length also tells whether a location is
// expected in the reply.
struct StatusOnlyCase {
    int32_t screen;
    const char *creg;
    std::vector<std::string> sent;
};

// A status-only answer asks for the location only with the screen off and a registered status.
TEST_F(RegistrationReply, StatusOnlyAnswerAsksForTheLocationOnlyWithTheScreenOff)
{
    bench.modem.Answer("AT^SYSINFOEX", { kSysinfoGsm, "OK" });
    StartBench();
    const std::vector<std::string> plain = { "AT+CREG?", "AT^SYSINFOEX", "AT^PLMN?" };
    const std::vector<std::string> triple = { "AT+CREG?", "AT^SYSINFOEX", "AT+CREG=2", "AT+CREG?", "AT+CREG=1",
        "AT^PLMN?" };
    const StatusOnlyCase cases[] = {
        { 1, "+CREG: 1", plain },
        { 0, "+CREG: 1", triple },
        { 0, "+CREG: 2", plain }, // searching: nothing to locate
    };
    for (const auto &c : cases) {
        // The setting stays from one case to the next, so each case sets its own screen state
        // before asking.
        OnModemThread(0, [&] { SetScreenStateWithModemId(c.screen, 0); });
        // The status-only line answers the first query, and the full line is there for a possible
        // second one. In the plain cases the second rule is never used.
        int once = bench.modem.AnswerOnce("AT+CREG?", { c.creg, "OK" });
        int level2 = bench.modem.Answer("AT+CREG?", { "+CREG: 2,1,\"00C3\",\"0A1B2C3D\",0", "OK" });
        auto done = Ask(VRIL_REQUEST_VOICE_REGISTRATION_STATE);
        ASSERT_TRUE(done) << c.screen << " " << c.creg;
        ASSERT_EQ(done->error, VRIL_E_SUCCESS);
        EXPECT_EQ(Sent(), c.sent) << c.screen << " " << c.creg;
        // Six commands mean that the level 2 round took place, so the location must be filled in;
        // with three it keeps its preset.
        bool located = c.sent.size() == triple.size();
        EXPECT_EQ(done->Ints()[12], located ? 0xC3 : X) << c.screen << " " << c.creg;
        EXPECT_EQ(done->Ints()[13], located ? 0x0A1B2C3D : X) << c.screen << " " << c.creg;
        // Both rules go before the next case. A left-over full answer would come first and give
        // the next case a location in its first query.
        bench.modem.RemoveRule(once);
        bench.modem.RemoveRule(level2);
    }
}

// With the icon parameter on, sub-mode 46 is DC_HSPAP instead of HSPAP. That technology has no
// identity form here, so ^PLMN is not asked, while the serving band still is.
TEST_F(RegistrationReply, DcHspapSubModeHasNoCellIdentity)
{
    bench.modem.Answer("AT+CGREG?", { "+CGREG: 2,1,\"1A2B\",\"01234567\",7", "OK" });
    bench.modem.Answer("AT^SYSINFOEX", { Sysinfo(2, 3, 46), "OK" });
    StartBench({ { "ro.odm.config.ril.zv_show_DC_icon", "true" } });
    auto done = Ask(VRIL_REQUEST_DATA_REGISTRATION_STATE);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Sent(), (std::vector<std::string> { "AT+CGREG?", "AT^SYSINFOEX", "AT^LCACELL?", "AT^MONSC" }));
    auto words = done->Ints();
    EXPECT_EQ(words[1], VRIL_RAT_DC_HSPAP);
    // Words 4 to 13 are the whole identity: the type says none and the nine words after it keep
    // -1, although +CGREG did give a location.
    EXPECT_EQ(std::vector<int32_t>(words.begin() + 4, words.begin() + 14),
        (std::vector<int32_t> { CELL_INFO_TYPE_NONE, X, X, X, X, X, X, X, X, X }));
    EXPECT_EQ(Param("persist.odm.ril.ps_tech"), "30");
}

TEST_F(RegistrationReply, VoiceAnswerWithThreeCommasIsReadNFirst)
{
    // n 2, status 1, lac, ci: not status 2 with lac 1.
    bench.modem.Answer("AT+CREG?", { "+CREG: 2,1,\"1A2B\",\"01234567\"", "OK" });
    bench.modem.Answer("AT^SYSINFOEX", { kSysinfoGsm, "OK" });
    StartBench();

    auto done = Ask(VRIL_REQUEST_VOICE_REGISTRATION_STATE);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Sent(), (std::vector<std::string> { "AT+CREG?", "AT^SYSINFOEX", "AT^PLMN?" }));
    // The voice reply is a longer struct than the data reply, with its own word positions.
    ASSERT_EQ(done->bytes.size(), sizeof(VoiceRegState));
    // regState, radioTech, 0, -1, 0, 0, denial 0, -1; GSM identity; NSA state; -1.
    EXPECT_EQ(done->Ints(), (std::vector<int32_t> { 1, VRIL_RAT_GSM, 0, X, 0, 0, 0, X, CELL_INFO_TYPE_GSM, X, 460,
        MNC_01, 6699, 19088743, X, X, X, X, 0, X }));
}

// The status from +CREG and the service status from ^SYSINFOEX together give the reported state;
// neither is enough alone.
struct EmergencyCase {
    int32_t srvStatus;
    const char *creg;
    int32_t regState;
};

// Service status 1 or 3 turns an unregistered status into its emergency form: 2 with service 1
// becomes SEARCHING_EMERGENCY. With service 2 or 0 the status stays plain, and so does a
// registered one whatever the service.
TEST_F(RegistrationReply, VoiceEmergencyOnlyForms)
{
    StartBench();
    const EmergencyCase cases[] = {
        { 1, "+CREG: 0,2", REG_STATE_SEARCHING_EMERGENCY },
        { 3, "+CREG: 0,0", REG_STATE_NOT_REG_EMERGENCY },
        { 1, "+CREG: 0,3", REG_STATE_DENIED_EMERGENCY },
        { 3, "+CREG: 0,4", REG_STATE_UNKNOWN_EMERGENCY },
        { 2, "+CREG: 0,2", REG_STATE_SEARCHING },  // valid service: unchanged
        { 1, "+CREG: 0,1", REG_STATE_HOME },       // registered: unchanged
        { 0, "+CREG: 0,0", REG_STATE_NOT_REG },
    };
    for (const auto &c : cases) {
        int creg = bench.modem.Answer("AT+CREG?", { c.creg, "OK" });
        int sys = bench.modem.Answer("AT^SYSINFOEX", { Sysinfo(c.srvStatus, 0, 0), "OK" });
        auto done = Ask(VRIL_REQUEST_VOICE_REGISTRATION_STATE);
        ASSERT_TRUE(done) << c.creg;
        ASSERT_EQ(done->error, VRIL_E_SUCCESS) << c.creg;
        EXPECT_EQ(done->Ints()[0], c.regState) << c.srvStatus << " " << c.creg;
        // The next case uses the same commands with other answers, so both rules must go or the
        // old ones would answer first.
        bench.modem.RemoveRule(creg);
        bench.modem.RemoveRule(sys);
    }
}

TEST_F(RegistrationReply, FailedRegistrationQueryIsNotRegisteredButAnUnparsableLineFails)
{
    bench.modem.Answer("AT^SYSINFOEX", { Sysinfo(1, 0, 0), "OK" });
    StartBench();
    // An error from the modem counts as not registered (0) and the round goes on. Service status 1
    // then makes it the emergency form.
    int creg = bench.modem.Answer("AT+CREG?", { "+CME ERROR: 30" });
    auto done = Ask(VRIL_REQUEST_VOICE_REGISTRATION_STATE);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(done->Ints()[0], REG_STATE_NOT_REG_EMERGENCY);
    bench.modem.RemoveRule(creg);

    // Here the modem does answer, but with a line that cannot be read: x is not a number, and the
    // data line has an empty last value.
    bench.modem.Answer("AT+CREG?", { "+CREG: 2,x", "OK" });
    bench.modem.Answer("AT+CGREG?", { "+CGREG: 2,1,\"1A2B\",\"01234567\",", "OK" });
    for (int32_t id : { VRIL_REQUEST_VOICE_REGISTRATION_STATE, VRIL_REQUEST_DATA_REGISTRATION_STATE }) {
        done = Ask(id);
        ASSERT_TRUE(done) << id;
        EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE) << id;
        // A failed request carries no data, so a half-filled reply never reaches the host.
        EXPECT_FALSE(done->hasData) << id;
        EXPECT_EQ(Sent().size(), 1u) << id; // nothing after the refused line
    }
    EXPECT_TRUE(bench.host.Log().HasLog("parse at response error: +CREG"));
    EXPECT_TRUE(bench.host.Log().HasLog("must never return an error when radio is on"));
}

TEST_F(RegistrationReply, PlmnAnswerWithOneFieldFailsTheReply)
{
    // The answer has an mcc but no mnc. Status, technology and location are all good in this test,
    // and still the whole reply fails, not just its identity.
    bench.modem.Answer("AT^PLMN?", { "^PLMN: \"460\"", "OK" });
    bench.modem.Answer("AT+CGREG?", { "+CGREG: 2,1,\"1A2B\",\"01234567\",7", "OK" });
    bench.modem.Answer("AT+CREG?", { "+CREG: 2,1,\"1A2B\",\"01234567\",0", "OK" });
    bench.modem.Answer("AT^SYSINFOEX", { kSysinfoWcdma, "OK" });
    bench.Start();
    SetRadio(0, VRIL_RADIO_STATE_SIM_READY);
    for (int32_t id : { VRIL_REQUEST_VOICE_REGISTRATION_STATE, VRIL_REQUEST_DATA_REGISTRATION_STATE }) {
        auto done = Ask(id);
        ASSERT_TRUE(done) << id;
        EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE) << id;
        EXPECT_FALSE(done->hasData) << id;
    }
    EXPECT_TRUE(bench.host.Log().HasLog("GetRegisterPlmn failed"));
    EXPECT_TRUE(bench.host.Log().HasLog("update cell identity failed"));
}

TEST_F(RegistrationReply, UnknownSubModeLeavesTheIdentityAtItsPreset)
{
    bench.modem.Answer("AT+CGREG?", { "+CGREG: 2,1,\"1A2B\",\"01234567\",7", "OK" });
    // Sub-mode 14 is not in the table. Unlike a bad ^PLMN answer this is no failure: the reply
    // succeeds with an unknown technology and no identity, and ^PLMN is not asked.
    bench.modem.Answer("AT^SYSINFOEX", { Sysinfo(2, 3, 14), "OK" });
    StartBench();
    auto done = Ask(VRIL_REQUEST_DATA_REGISTRATION_STATE);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Sent(), (std::vector<std::string> { "AT+CGREG?", "AT^SYSINFOEX", "AT^LCACELL?", "AT^MONSC" }));
    auto words = done->Ints();
    EXPECT_EQ(words[1], VRIL_RAT_UNKNOWN);
    EXPECT_EQ(std::vector<int32_t>(words.begin() + 4, words.begin() + 14),
        (std::vector<int32_t> { CELL_INFO_TYPE_NONE, X, X, X, X, X, X, X, X, X }));
}

TEST_F(RegistrationReply, RegisteredWithoutUsableCardIsEmergencyOnly)
{
    bench.modem.Answer("AT+CGREG?", { "+CGREG: 2,1,\"1A2B\",\"01234567\",7", "OK" });
    bench.modem.Answer("AT+CREG?", { "+CREG: 2,5,\"1A2B\",\"01234567\",0", "OK" });
    bench.modem.Answer("AT^SYSINFOEX", { kSysinfoWcdma, "OK" });
    StartBench();
    // Has to come after StartBench, which sets SIM ready.
    SetRadio(0, VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);
    for (int32_t id : { VRIL_REQUEST_VOICE_REGISTRATION_STATE, VRIL_REQUEST_DATA_REGISTRATION_STATE }) {
        auto done = Ask(id);
        ASSERT_TRUE(done) << id;
        ASSERT_EQ(done->error, VRIL_E_SUCCESS) << id;
        // Home (1) on data and roaming (5) on voice both end as DENIED_EMERGENCY, so the card
        // state outweighs which registered status it was.
        EXPECT_EQ(done->Ints()[0], REG_STATE_DENIED_EMERGENCY) << id;
    }
}

TEST_F(RegistrationReply, SameCellKeepsHspaOverUmts)
{
    StartBench();
    struct Step {
        const char *cgreg;
        int32_t subMode;
        int32_t radioTech;
    };
    // The steps build on each other: the second one is HSPA only because the first reported HSPA
    // in the same cell. The third changes the cell id, so sub-mode 41 is reported as UMTS again.
    const Step steps[] = {
        { "+CGREG: 2,1,\"1A2B\",\"01234567\",7", 43, VRIL_RAT_HSPA },
        { "+CGREG: 2,1,\"1A2B\",\"01234567\",7", 41, VRIL_RAT_HSPA },  // same cell: the H icon stays
        { "+CGREG: 2,1,\"1A2B\",\"07654321\",7", 41, VRIL_RAT_UMTS },  // another cell
    };
    for (const auto &s : steps) {
        int cgreg = bench.modem.Answer("AT+CGREG?", { s.cgreg, "OK" });
        int sys = bench.modem.Answer("AT^SYSINFOEX", { Sysinfo(2, 3, s.subMode), "OK" });
        auto done = Ask(VRIL_REQUEST_DATA_REGISTRATION_STATE);
        ASSERT_TRUE(done);
        ASSERT_EQ(done->error, VRIL_E_SUCCESS);
        EXPECT_EQ(done->Ints()[1], s.radioTech) << s.cgreg << " " << s.subMode;
        // Without this the first step's cell and sub-mode would answer all later steps.
        bench.modem.RemoveRule(cgreg);
        bench.modem.RemoveRule(sys);
    }
    // With the same-cell switch off, UMTS after HSPA in the same cell is UMTS.
    ASSERT_EQ(SetParameter("ro.odm.config.ril.zv_updateH_bycell", "false"), 0);
    // The last step above ended in another cell with UMTS, so the first step here brings back HSPA
    // in the old cell. Only then can sub-mode 41 show that nothing is kept.
    for (const auto &s : { Step { "+CGREG: 2,1,\"1A2B\",\"01234567\",7", 43, VRIL_RAT_HSPA },
             Step { "+CGREG: 2,1,\"1A2B\",\"01234567\",7", 41, VRIL_RAT_UMTS } }) {
        // The parameter was changed with the bench already running, and these rounds follow the
        // new value, so it takes effect without a new start.
        int cgreg = bench.modem.Answer("AT+CGREG?", { s.cgreg, "OK" });
        int sys = bench.modem.Answer("AT^SYSINFOEX", { Sysinfo(2, 3, s.subMode), "OK" });
        auto done = Ask(VRIL_REQUEST_DATA_REGISTRATION_STATE);
        ASSERT_TRUE(done);
        ASSERT_EQ(done->error, VRIL_E_SUCCESS);
        EXPECT_EQ(done->Ints()[1], s.radioTech) << "switch off, sub-mode " << s.subMode;
        bench.modem.RemoveRule(cgreg);
        bench.modem.RemoveRule(sys);
    }
}

TEST_F(RegistrationReply, DataOnNrTakesTacAndNciFromC5greg)
{
    bench.modem.Answer("AT+CGREG?", { "+CGREG: 2,1,\"1A2B\",\"01234567\",7", "OK" });
    // Sub-mode 110 is NR. That is known only after this answer, which is why +C5GREG follows
    // ^SYSINFOEX in the round.
    bench.modem.Answer("AT^SYSINFOEX", { Sysinfo(2, 12, 110), "OK" });
    // Tac and nci differ from the lac and cid of +CGREG, so the checks below show which answer was
    // used.
    bench.modem.Answer("AT+C5GREG?", { "+C5GREG: 2,1,\"00ABCD\",\"123456789\",11,1,\"01\"", "OK" });
    StartBench({ { "const.vendor.ril.network.qav.support_nr", "true" } });

    auto done = Ask(VRIL_REQUEST_DATA_REGISTRATION_STATE);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Sent(), (std::vector<std::string> { "AT+CGREG?", "AT^SYSINFOEX", "AT+C5GREG?", "AT^LCACELL?",
        "AT^PLMN?", "AT^MONSC" }));
    auto words = done->Ints();
    EXPECT_EQ(words[1], VRIL_RAT_NR);
    EXPECT_EQ(words[4], CELL_INFO_TYPE_NR);
    EXPECT_EQ(words[6], 460);
    EXPECT_EQ(words[7], MNC_01);
    int64_t nci = 0;
    // The identity starts at byte 16, and type, filler, mcc and mnc take 16 bytes more, so nci is
    // at byte 32, in words 8 and 9. It is copied as 64 bits because hex 123456789 does not fit in
    // one word.
    std::memcpy(&nci, done->bytes.data() + 16 + 16, sizeof(nci));
    EXPECT_EQ(nci, 0x123456789LL);
    EXPECT_EQ(words[10], X);       // pci is not known on NR
    EXPECT_EQ(words[11], 0xABCD);  // tac
    // Not on LTE: no EN-DC, DC-NR restricted.
    EXPECT_EQ(std::vector<int32_t>(words.begin() + 14, words.end()), (std::vector<int32_t> { 0, 0, 1, 0 }));
    // The parameter holds the full 64-bit id in decimal; cut to 32 bits it would be another
    // number.
    EXPECT_EQ(Param("odm.ril.ostrel_cid"), "4886718345");
}

TEST_F(RegistrationReply, DataOnNrAsksC5gregForTheLocationOrKeepsThePsValues)
{
    bench.modem.Answer("AT^SYSINFOEX", { Sysinfo(2, 12, 110), "OK" });
    StartBench({ { "const.vendor.ril.network.qav.support_nr", "true" } });

    // No location at level 1: the triple goes to +C5GREG, whose six-comma answer gives tac and nci.
    int cgreg = bench.modem.Answer("AT+CGREG?", { "+CGREG: 1,1", "OK" });
    int once = bench.modem.AnswerOnce("AT+C5GREG?", { "+C5GREG: 1,1", "OK" });
    int level2 = bench.modem.Answer("AT+C5GREG?", { "+C5GREG: 2,1,\"00ABCD\",\"123456789\",11,1,\"01\"", "OK" });
    auto done = Ask(VRIL_REQUEST_DATA_REGISTRATION_STATE);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Sent(), (std::vector<std::string> { "AT+CGREG?", "AT^SYSINFOEX", "AT+C5GREG?", "AT+C5GREG=2",
        "AT+C5GREG?", "AT+C5GREG=1", "AT^LCACELL?", "AT^PLMN?", "AT^MONSC" }));
    int64_t nci = 0;
    std::memcpy(&nci, done->bytes.data() + 16 + 16, sizeof(nci));
    EXPECT_EQ(nci, 0x123456789LL);
    EXPECT_EQ(done->Ints()[11], 0xABCD);
    // All three rules go before the second part, where the same commands have to give other
    // answers.
    bench.modem.RemoveRule(cgreg);
    bench.modem.RemoveRule(once);
    bench.modem.RemoveRule(level2);

    // A 5G answer of three commas is refused: the PS values stay.
    bench.modem.Answer("AT+CGREG?", { "+CGREG: 2,1,\"1A2B\",\"01234567\",7", "OK" });
    bench.modem.Answer("AT+C5GREG?", { "+C5GREG: 2,1,\"ABCD\",\"12\"", "OK" });
    done = Ask(VRIL_REQUEST_DATA_REGISTRATION_STATE);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->error, VRIL_E_SUCCESS);
    std::memcpy(&nci, done->bytes.data() + 16 + 16, sizeof(nci));
    // The location from +CGREG is used instead: its 32-bit cell id goes into the 64-bit nci field
    // and its lac into the tac word. The refused line costs the request nothing.
    EXPECT_EQ(nci, 0x01234567LL);
    EXPECT_EQ(done->Ints()[11], 0x1A2B);
    EXPECT_TRUE(bench.host.Log().HasLog("must never return an error when radio is on"));
}

TEST_F(RegistrationReply, FiveCommaC5gregAnswerIsReadNFirst)
{
    // n 2, status 1, tac, nci, AcT, NSSAI length 0 and no NSSAI: not status 2 with tac 1.
    const char *const fiveCommas = "+C5GREG: 2,1,\"00ABCD\",\"123456789\",11,0";
    // Status 0 on CS: any registered state in the reply has to come from the 5G answer.
    bench.modem.Answer("AT+CREG?", { "+CREG: 2,0", "OK" });
    int sys = bench.modem.Answer("AT^SYSINFOEX", { Sysinfo(2, 11, 111), "OK" });
    int c5greg = bench.modem.Answer("AT+C5GREG?", { fiveCommas, "OK" });
    StartBench({ { "const.vendor.ril.network.qav.support_nr", "true" } });

    // Voice on NR alone with CS not registered: the 5G answer speaks for it.
    auto done = Ask(VRIL_REQUEST_VOICE_REGISTRATION_STATE);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Sent(), (std::vector<std::string> { "AT+CREG?", "AT^SYSINFOEX", "AT+C5GREG?", "AT^PLMN?" }));
    ASSERT_EQ(done->bytes.size(), sizeof(VoiceRegState));
    auto words = done->Ints();
    EXPECT_EQ(std::vector<int32_t>(words.begin(), words.begin() + 2),
        (std::vector<int32_t> { REG_STATE_HOME, VRIL_RAT_NR }));
    // NR identity at byte 32: type, align, mcc, mnc, nci (int64), pci -1, tac.
    EXPECT_EQ(words[8], CELL_INFO_TYPE_NR);
    EXPECT_EQ(words[10], 460);
    EXPECT_EQ(words[11], MNC_01);
    int64_t nci = 0;
    // In the voice reply the identity starts at byte 32, so nci is at byte 48, words 12 and 13,
    // followed by pci in word 14 and tac in word 15.
    std::memcpy(&nci, done->bytes.data() + 32 + 16, sizeof(nci));
    EXPECT_EQ(nci, 0x123456789LL);
    EXPECT_EQ(words[14], X);
    EXPECT_EQ(words[15], 0xABCD);

    // The location-on-demand answer of five commas is n-first as well.
    bench.modem.RemoveRule(sys);
    bench.modem.RemoveRule(c5greg);
    bench.modem.Answer("AT+CGREG?", { "+CGREG: 1,1", "OK" });
    // The first answer holds only n and status, which forces the level 2 query; the line with five
    // commas then answers that one.
    bench.modem.AnswerOnce("AT+C5GREG?", { "+C5GREG: 1,1", "OK" });
    bench.modem.Answer("AT+C5GREG?", { fiveCommas, "OK" });
    bench.modem.Answer("AT^SYSINFOEX", { Sysinfo(2, 12, 110), "OK" });
    done = Ask(VRIL_REQUEST_DATA_REGISTRATION_STATE);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Sent(), (std::vector<std::string> { "AT+CGREG?", "AT^SYSINFOEX", "AT+C5GREG?", "AT+C5GREG=2",
        "AT+C5GREG?", "AT+C5GREG=1", "AT^LCACELL?", "AT^PLMN?", "AT^MONSC" }));
    std::memcpy(&nci, done->bytes.data() + 16 + 16, sizeof(nci));
    EXPECT_EQ(nci, 0x123456789LL);
    EXPECT_EQ(done->Ints()[11], 0xABCD);
}

// Names the command whose answer is cut, the full line and the request that makes the reply read
// that line.
struct TruncatedAnswer {
    const char *command;
    const char *good;
    int32_t requestId;
};

// Every cut of a good answer line gives one completion, success or a plain failure, and no crash.
TEST_F(RegistrationReply, EveryTruncatedAnswerCompletesCleanly)
{
    const TruncatedAnswer answers[] = {
        { "AT+CREG?", "+CREG: 2,1,\"1A2B\",\"01234567\",0", VRIL_REQUEST_VOICE_REGISTRATION_STATE },
        { "AT+CGREG?", "+CGREG: 2,1,\"1A2B\",\"01234567\",7", VRIL_REQUEST_DATA_REGISTRATION_STATE },
        { "AT+C5GREG?", "+C5GREG: 2,1,\"00ABCD\",\"123456789\",11,1,\"01\"", VRIL_REQUEST_DATA_REGISTRATION_STATE },
        { "AT^SYSINFOEX", "^SYSINFOEX: 2,3,0,1,,12,\"NR\",110,\"NR\"", VRIL_REQUEST_DATA_REGISTRATION_STATE },
        { "AT^PLMN?", "^PLMN: \"460\",\"01\"", VRIL_REQUEST_DATA_REGISTRATION_STATE },
        { "AT^CECELLID?", "^CECELLID: 46001,100,321,7", VRIL_REQUEST_DATA_REGISTRATION_STATE },
        { "AT^SYSINFOEX", "^SYSINFOEX: 2,3,0,1,0,3,\"WCDMA\",41,\"WCDMA\"", VRIL_REQUEST_VOICE_RADIO_TECH },
    };
    // Not StartBench: its fixed ^PLMN answer would come before the cut one.
    bench.Start({ { "const.vendor.ril.network.qav.support_nr", "true" } });
    SetRadio(0, VRIL_RADIO_STATE_SIM_READY);
    for (const auto &a : answers) {
        const std::string good = a.good;
        // ^CECELLID is asked on LTE, so its cuts are reached only with sub-mode 101. The other
        // rows report NR, so that +C5GREG is asked as well.
        bool lte = std::string(a.command) == "AT^CECELLID?";
        // Starts with an empty line and ends with the full one, so both ends are covered.
        for (size_t n = 0; n <= good.size(); ++n) {
            std::string cut = good.substr(0, n);
            // The cut answer first: the first matching rule answers.
            std::vector<int> rules = {
                bench.modem.Answer(a.command, { cut, "OK" }),
                bench.modem.Answer("AT+CREG?", { "+CREG: 2,1,\"1A2B\",\"01234567\",0", "OK" }),
                bench.modem.Answer("AT+CGREG?", { "+CGREG: 2,1,\"1A2B\",\"01234567\",7", "OK" }),
                bench.modem.Answer("AT^SYSINFOEX", { lte ? Sysinfo(2, 7, 101) : Sysinfo(2, 12, 110), "OK" }),
                bench.modem.Answer("AT+C5GREG?", { "+C5GREG: 2,1,\"00ABCD\",\"123456789\",11,1,\"01\"", "OK" }),
                bench.modem.Answer("AT^PLMN?", { kPlmn, "OK" }),
            };
            auto done = Ask(a.requestId);
            ASSERT_TRUE(done) << cut;
            // Which of the two it is stays open, because some cuts are valid shorter forms; +CREG:
            // 2,1 for example still gives a status.
            EXPECT_TRUE(done->error == VRIL_E_SUCCESS || done->error == VRIL_E_GENERIC_FAILURE) << cut;
            if (done->error != VRIL_E_SUCCESS) {
                EXPECT_FALSE(done->hasData) << cut;
            }
            // The rules go after each cut; otherwise the first, empty cut would go on answering
            // for all later ones.
            for (auto it = rules.rbegin(); it != rules.rend(); ++it) {
                bench.modem.RemoveRule(*it);
            }
        }
    }
    // Checked once at the end, so it covers all cuts of all answers.
    EXPECT_TRUE(bench.host.Faults().empty());
}

// Reports of one id for modem 0, as int32 words.
std::vector<std::vector<int32_t>> ReportWords(const testkit::FakeHost &host, int32_t id)
{
    std::vector<std::vector<int32_t>> words;
    // Reports for other modems are left out, so the counts below are those of modem 0 alone.
    for (const auto &r : host.Reports()) {
        if (r.id == id && r.modemId == 0) {
            words.push_back(r.Ints());
        }
    }
    return words;
}

TEST_F(RegistrationReply, DataOnLteWithActiveSecondaryCellIsLteCaAndDualConnected)
{
    bench.modem.Answer("AT+CGREG?", { "+CGREG: 2,1,\"1A2B\",\"01234567\",7", "OK" });
    bench.modem.Answer("AT^SYSINFOEX", { Sysinfo(2, 7, 101), "OK" });
    // The active secondary cell in this answer is what turns sub-mode 101 from LTE into LTE_CA in
    // the reply.
    bench.modem.Answer("AT^LCACELL?",
        { "^LCACELL: \"1000000\",\"0000100\",\"00\",\"00\",\"00\",\"00\",\"00\",\"00\"", "OK" });
    // The last three words of the reply, 1, 0, 1, match the last three values here. On NR, where
    // ^LENDC is not asked, the same words are 0, 1, 0.
    bench.modem.Answer("AT^LENDC?", { "^LENDC: 1,1,0,1", "OK" });
    // Gives the pci, 321, which the registration answers do not hold. Tac 6699 and cell id
    // 19088743 still come from +CGREG.
    bench.modem.Answer("AT^CECELLID?", { "^CECELLID: 46001,100,321,7", "OK" });
    StartBench({ { "const.vendor.ril.network.qav.support_nr", "true" } });

    // The second round gets the same answers, so whatever is to happen only on a change must not
    // happen again.
    for (int round = 0; round < 2; ++round) {
        auto done = Ask(VRIL_REQUEST_DATA_REGISTRATION_STATE);
        ASSERT_TRUE(done);
        ASSERT_EQ(done->error, VRIL_E_SUCCESS);
        // The serving band is asked once: the second round is in the same cell.
        std::vector<std::string> sent { "AT+CGREG?", "AT^SYSINFOEX", "AT^LCACELL?", "AT^LENDC?", "AT^PLMN?",
            "AT^CECELLID?" };
        if (round == 0) {
            sent.push_back("AT^MONSC");
        }
        EXPECT_EQ(Sent(), sent) << round;
        // LTE_CA; LTE identity mcc, mnc, ci, pci, tac; NSA 5 with EN-DC available and not restricted.
        EXPECT_EQ(done->Ints(), (std::vector<int32_t> { 1, VRIL_RAT_LTE_CA, X, 1, CELL_INFO_TYPE_LTE, X, 460, MNC_01,
            19088743, 321, 6699, X, X, X, NSA_STATE_DUAL_CONNECTED, 1, 0, 1 })) << round;
    }
    // Entering LTE reports the added NR cell once; the CA state change is an event once.
    EXPECT_EQ(ReportWords(bench.host, VRIL_UNSOL_EXT_NSA_DC_STATE),
        (std::vector<std::vector<int32_t>> { { 2, VRIL_RAT_NR } }));
    size_t caEvents = 0;
    for (const auto &words : ReportWords(bench.host, VRIL_UNSOL_EXT_RIL_ZQD_IND)) {
        // Several kinds of event may share this report id; the first word tells them apart, and
        // 305 is the carrier aggregation change. Only its first six words are compared, with tac
        // and cell id in the fourth and fifth.
        if (!words.empty() && words[0] == 305) {
            EXPECT_EQ(std::vector<int32_t>(words.begin(), words.begin() + 6),
                (std::vector<int32_t> { 305, 3, 1, 6699, 19088743, 0 }));
            caEvents++;
        }
    }
    EXPECT_EQ(caEvents, 1u);
    // The state kept inside the library must agree with the one in the reply.
    EXPECT_EQ(OnModem0([] { return GetNsaStateFlag(); }), NSA_STATE_DUAL_CONNECTED);
}

TEST_F(RegistrationReply, FirstValidServiceRefreshesTheSignalOnce)
{
    bench.modem.Answer("AT+CGREG?", { "+CGREG: 2,1,\"1A2B\",\"01234567\",7", "OK" });
    bench.modem.Answer("AT^SYSINFOEX", { kSysinfoWcdma, "OK" });
    StartBench();
    // Taken before both rounds and kept apart from the mark in Ask, which moves with each request,
    // so that the count covers the two rounds together.
    size_t start = bench.modem.CommandCount();
    for (int round = 0; round < 2; ++round) {
        auto done = Ask(VRIL_REQUEST_DATA_REGISTRATION_STATE);
        ASSERT_TRUE(done);
        ASSERT_EQ(done->error, VRIL_E_SUCCESS);
        // The signal query runs on channel 0, which Ask does not flush. Without this the count
        // could be taken before the query went out.
        bench.FlushChannel(0, 0);
    }
    std::vector<std::string> channel0 = bench.CommandTexts(0, 0, start);
    // The first round moves the service to valid and asks for the signal; the second finds it
    // valid already and does not ask.
    EXPECT_EQ(std::count(channel0.begin(), channel0.end(), "AT^CERSSI?"), 1);
    EXPECT_EQ(OnModem0([] { return IsCurRegServValid(); }), 1);
}

struct RadioTechCase {
    int32_t subMode;
    int32_t radioTech;
};

// The reply has its own order: the technology comes first, and the system mode stands before SIM
// and lock state, while the answer line has it after them. The values 2, 3, 1, 4, 0, 7 therefore
// come back as 2, 3, 1, 7, 4, 0.
TEST_F(RegistrationReply, VoiceRadioTechAnswersTheSysinfoWords)
{
    StartBench();
    const RadioTechCase cases[] = {
        { 1, VRIL_RAT_GSM }, { 41, VRIL_RAT_UMTS }, { 46, VRIL_RAT_HSPAP }, { 61, VRIL_RAT_TD_SCDMA },
        { 101, VRIL_RAT_LTE }, { 111, VRIL_RAT_NR }, { 23, VRIL_RAT_1XRTT }, { 102, VRIL_RAT_UNKNOWN },
    };
    for (const auto &c : cases) {
        int sys = bench.modem.Answer("AT^SYSINFOEX",
            { "^SYSINFOEX: 2,3,1,4,0,7,\"X\"," + std::to_string(c.subMode) + ",\"Y\"", "OK" });
        // Both requests must give the same words although they run on different channels.
        for (int32_t id : { VRIL_REQUEST_VOICE_RADIO_TECH, VRIL_REQUEST_EXT_GET_SYSTEM_INFO_EX }) {
            auto done = Ask(id);
            ASSERT_TRUE(done);
            ASSERT_EQ(done->error, VRIL_E_SUCCESS) << id;
            EXPECT_EQ(done->thread.name, id == VRIL_REQUEST_VOICE_RADIO_TECH ? "ostrel_m0_c0" : "ostrel_m0_c3");
            // radioTech, srvStatus, srvDomain, roamStatus, sysMode, simState, lockState
            EXPECT_EQ(done->Ints(), (std::vector<int32_t> { c.radioTech, 2, 3, 1, 7, 4, 0 })) << c.subMode;
        }
        bench.modem.RemoveRule(sys);
    }
    // An empty lock state keeps its preset and the fields after it are still read.
    int sys = bench.modem.Answer("AT^SYSINFOEX", { "^SYSINFOEX: 2,3,1,4,,7,\"X\",101,\"Y\"", "OK" });
    auto empty = Ask(VRIL_REQUEST_VOICE_RADIO_TECH);
    ASSERT_TRUE(empty);
    ASSERT_EQ(empty->error, VRIL_E_SUCCESS);
    EXPECT_EQ(empty->Ints(), (std::vector<int32_t> { VRIL_RAT_LTE, 2, 3, 1, 7, 4, X }));
    // With this rule gone no ^SYSINFOEX answer is scripted any more, which the last request needs
    // in order to fail.
    bench.modem.RemoveRule(sys);
    // No ^SYSINFOEX line: no answer data.
    auto done = Ask(VRIL_REQUEST_VOICE_RADIO_TECH);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_FALSE(done->hasData);
}

} // namespace
