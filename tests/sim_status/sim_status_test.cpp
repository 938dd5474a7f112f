// The SIM status end to end: the "+CPIN:" answers and their SIM status and
// PIN1 state, the cached status the other subsystems read, the "^SIMST:"
// state machine with its radio-state moves and host reports in order, and
// the card-type and repower requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "card_status.h"
#include "ext_services.h"
#include "modem_threads.h"
#include "radio_bench.h"
#include "sim_services.h"
#include "sim_testing.h"
#include "testkit_gtest.h"

using namespace radio_test;

namespace {

// Runs `fn` on a command thread of the modem, where AT commands may be sent.
void OnChannel(int32_t modemId, int32_t channel, std::function<void()> fn)
{
    ASSERT_TRUE(testkit::OnCommandThread(modemId, channel, std::move(fn)));
}

// The modem answers "AT+CPIN?" and "AT^CPIN?" with whatever the test set
// last. The modem answers from its own thread until it is gone, so the
// answers live as long as its rules do.
class CardScript {
public:
    explicit CardScript(ScriptedModem &modem) : answers_(std::make_shared<Answers>())
    {
        for (const char *command : { "AT+CPIN?", "AT^CPIN?" }) {
            testkit::Rule rule;
            rule.pattern = command;
            bool cpin = std::string(command) == "AT+CPIN?";
            rule.respond = [answers = answers_, cpin](const Command &) {
                std::lock_guard<std::mutex> lock(answers->mutex);
                return cpin ? answers->cpin : answers->retries;
            };
            modem.AddRule(rule);
        }
    }
    void Set(std::vector<std::string> cpin, std::vector<std::string> retries = { "ERROR" })
    {
        std::lock_guard<std::mutex> lock(answers_->mutex);
        answers_->cpin = std::move(cpin);
        answers_->retries = std::move(retries);
    }

private:
    struct Answers {
        std::mutex mutex;
        std::vector<std::string> cpin { "+CPIN: READY", "OK" };
        std::vector<std::string> retries { "ERROR" };
    };
    std::shared_ptr<Answers> answers_;
};

struct CpinCase {
    std::vector<std::string> cpin;
    std::vector<std::string> retries; // answer of "AT^CPIN?"
    SimStatus status;
    VrilPinState pin1;                // after the answer; the cases run in this order
};

const std::vector<std::string> kNoRetries = { "ERROR" };

const CpinCase kCpinCases[] = {
    { { "+CPIN: READY", "OK" }, kNoRetries, SIM_STATUS_READY, VRIL_PINSTATE_DISABLED },   // first READY: no PIN
    { { "+CPIN: SIM PIN", "OK" }, kNoRetries, SIM_STATUS_PIN, VRIL_PINSTATE_NOT_VERIFIED },
    { { "+CPIN: READY", "OK" }, kNoRetries, SIM_STATUS_READY, VRIL_PINSTATE_VERIFIED },   // PIN entered
    { { "+CPIN: SIM PUK", "OK" }, kNoRetries, SIM_STATUS_PUK, VRIL_PINSTATE_BLOCKED },
    { { "+CPIN: PH-NET PIN", "OK" }, kNoRetries, SIM_STATUS_PH_NET_PIN, VRIL_PINSTATE_VERIFIED },
    { { "+CPIN: PH-NET PUK", "OK" }, kNoRetries, SIM_STATUS_PH_NET_PUK, VRIL_PINSTATE_VERIFIED },
    { { "+CPIN: PH-NETSUB PIN", "OK" }, kNoRetries, SIM_STATUS_PH_NETSUB_PIN, VRIL_PINSTATE_VERIFIED },
    { { "+CPIN: PH-NETSUB PUK", "OK" }, kNoRetries, SIM_STATUS_PH_NETSUB_PUK, VRIL_PINSTATE_VERIFIED },
    { { "+CPIN: PH-SP PIN", "OK" }, kNoRetries, SIM_STATUS_PH_SP_PIN, VRIL_PINSTATE_VERIFIED },
    { { "+CPIN: PH-SP PUK", "OK" }, kNoRetries, SIM_STATUS_PH_SP_PUK, VRIL_PINSTATE_VERIFIED },
    { { "+CPIN: PH-CP PIN", "OK" }, kNoRetries, SIM_STATUS_PH_CORP_PIN, VRIL_PINSTATE_VERIFIED },
    { { "+CPIN: PH-CORP PIN", "OK" }, kNoRetries, SIM_STATUS_PH_CORP_PIN, VRIL_PINSTATE_VERIFIED },
    { { "+CPIN: PH-CP PUK", "OK" }, kNoRetries, SIM_STATUS_PH_CORP_PUK, VRIL_PINSTATE_VERIFIED },
    { { "+CPIN: PH-CORP PUK", "OK" }, kNoRetries, SIM_STATUS_PH_CORP_PUK, VRIL_PINSTATE_VERIFIED },
    { { "+CPIN: PH-FSIM PIN", "OK" }, kNoRetries, SIM_STATUS_PH_FSIM_PIN, VRIL_PINSTATE_VERIFIED },
    { { "+CPIN: PH-FSIM PUK", "OK" }, kNoRetries, SIM_STATUS_PH_FSIM_PUK, VRIL_PINSTATE_VERIFIED },
    { { "+CPIN: \"SIM PIN\"", "OK" }, kNoRetries, SIM_STATUS_PIN, VRIL_PINSTATE_NOT_VERIFIED },  // quoted form
    { { "+CME ERROR: 10" }, kNoRetries, SIM_STATUS_ABSENT, VRIL_PINSTATE_NOT_VERIFIED },  // not inserted
    // A card failure: the PIN1 counter tells a card still starting from a blocked one.
    { { "+CME ERROR: 13" }, { "^CPIN: SIM PUK,10,10,0,10,3", "OK" }, SIM_STATUS_PUK, VRIL_PINSTATE_NOT_VERIFIED },
    { { "+CME ERROR: 13" }, { "^CPIN: READY,,10,3,10,3", "OK" }, SIM_STATUS_NOT_READY, VRIL_PINSTATE_NOT_VERIFIED },
    { { "+CME ERROR: 13" }, kNoRetries, SIM_STATUS_ABSENT, VRIL_PINSTATE_NOT_VERIFIED },
    { { "+CME ERROR: 13" }, { "^CPIN: READY", "OK" }, SIM_STATUS_ABSENT, VRIL_PINSTATE_NOT_VERIFIED },
    { { "+CME ERROR: 14" }, kNoRetries, SIM_STATUS_NOT_READY, VRIL_PINSTATE_NOT_VERIFIED },  // SIM busy
    { { "ERROR" }, kNoRetries, SIM_STATUS_NOT_READY, VRIL_PINSTATE_NOT_VERIFIED },
    { { "OK" }, kNoRetries, SIM_STATUS_NOT_READY, VRIL_PINSTATE_NOT_VERIFIED },  // no line
    { { "+CPIN: NOT A STATE", "OK" }, kNoRetries, SIM_STATUS_ABSENT, VRIL_PINSTATE_NOT_VERIFIED },
    { { "+CPIN: PH-NET PIN", "OK" }, kNoRetries, SIM_STATUS_PH_NET_PIN, VRIL_PINSTATE_VERIFIED },
};

SimStatus ReadSimStatus(int32_t modemId, VrilPinState *pin1 = nullptr)
{
    SimStatus status = -1;
    OnChannel(modemId, 0, [&] {
        status = GetSimStatus();
        if (pin1 != nullptr) {
            *pin1 = GetPin1State();
        }
    });
    return status;
}

std::string Describe(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &l : lines) {
        text += l + "|";
    }
    return text;
}

// The ids of the modem's reports from record `from` on, of the ids of `ids` only.
std::vector<int32_t> ReportIds(const FakeHost &host, size_t from, const std::vector<int32_t> &ids, int32_t modemId = 0)
{
    std::vector<int32_t> out;
    std::vector<testkit::Report> reports = host.Reports();
    for (size_t i = from; i < reports.size(); i++) {
        if (reports[i].modemId != modemId) {
            continue;
        }
        for (int32_t id : ids) {
            if (reports[i].id == id) {
                out.push_back(id);
            }
        }
    }
    return out;
}

const std::vector<int32_t> kCardReports = { VRIL_UNSOL_RESPONSE_RADIO_STATE_CHANGED,
    VRIL_UNSOL_RESPONSE_SIM_STATUS_CHANGED, VRIL_UNSOL_EXT_DSDS_SIM_STATUS_CHANGED };

constexpr int32_t RADIO = VRIL_UNSOL_RESPONSE_RADIO_STATE_CHANGED;
constexpr int32_t SIM = VRIL_UNSOL_RESPONSE_SIM_STATUS_CHANGED;
constexpr int32_t DSDS = VRIL_UNSOL_EXT_DSDS_SIM_STATUS_CHANGED;

// Bench with the card script, started, its radio off.
class SimStatusTest : public ::testing::Test {
protected:
    SimStatusTest() : script(bench.modem) {}
    RadioBench bench;
    CardScript script;
};

// A "^SIMST:" line on channel 0.
void InjectSimst(RadioBench &bench, const std::string &line)
{
    bench.modem.Inject(0, 0, line);
}

// Returns the report record index before the next line is injected.
size_t Mark(const RadioBench &bench)
{
    return bench.host.Reports().size();
}

std::vector<int32_t> IntsOfLast(const FakeHost &host, int32_t id)
{
    std::vector<testkit::Report> reports = host.Reports();
    for (auto it = reports.rbegin(); it != reports.rend(); ++it) {
        if (it->id == id) {
            return it->Ints();
        }
    }
    return {};
}

// The line's report is sent by the reader; the follow-up it queues on
// channel 0 runs behind everything queued before, so a flush after it has
// seen the line's handling complete.
void WaitLineHandled(RadioBench &bench, size_t logFrom)
{
    ASSERT_TRUE(bench.host.Log().WaitLog("[UpdateSimRelatedPara] m0", logFrom));
    bench.FlushChannel(0, 0);
}

} // namespace

TEST_F(SimStatusTest, CpinAnswersGiveTheStatusAndMoveThePin1State)
{
    bench.Start();
    for (const CpinCase &c : kCpinCases) {
        script.Set(c.cpin, c.retries);
        VrilPinState pin1 = -1;
        EXPECT_EQ(ReadSimStatus(0, &pin1), c.status) << Describe(c.cpin) << " / " << Describe(c.retries);
        EXPECT_EQ(pin1, c.pin1) << Describe(c.cpin) << " / " << Describe(c.retries);
    }
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

TEST(SimStatusFactory, PersonalisationStatesCountAsReadyOnAFactoryBuild)
{
    RadioBench bench;
    CardScript script(bench.modem);
    bench.Start({ { "ro.runmode", "factory" } });
    script.Set({ "+CPIN: SIM PIN", "OK" });
    EXPECT_EQ(ReadSimStatus(0), SIM_STATUS_PIN);
    script.Set({ "+CPIN: PH-NET PIN", "OK" });
    VrilPinState pin1 = -1;
    EXPECT_EQ(ReadSimStatus(0, &pin1), SIM_STATUS_READY);
    EXPECT_EQ(pin1, VRIL_PINSTATE_VERIFIED); // moved as for READY
}

TEST_F(SimStatusTest, NoCommandWhileTheRadioIsUnavailable)
{
    bench.Start();
    SetRadio(0, VRIL_RADIO_STATE_UNAVAILABLE);
    size_t from = bench.modem.CommandCount();
    EXPECT_EQ(ReadSimStatus(0), SIM_STATUS_NOT_READY);
    EXPECT_TRUE(bench.CommandTexts(0, 0, from).empty());
}

// Other subsystems see the status of the last card-status answer only.
TEST_F(SimStatusTest, CachedStatusFollowsTheCardStatusAnswerOnly)
{
    bench.Start();
    SimStatus cached = -1;
    OnModemThread(0, [&] { cached = GetCurSimStatus(); });
    EXPECT_EQ(cached, SIM_STATUS_ABSENT);

    script.Set({ "+CPIN: SIM PIN", "OK" });
    auto done = bench.RequestBytes(VRIL_REQUEST_GET_SIM_STATUS, nullptr, 0);
    ASSERT_TRUE(done);
    OnModemThread(0, [&] { cached = GetCurSimStatus(); });
    EXPECT_EQ(cached, SIM_STATUS_PIN);

    // A poll and a card report read the card again but leave the cache.
    script.Set({ "+CPIN: READY", "OK" });
    EXPECT_EQ(ReadSimStatus(0), SIM_STATUS_READY);
    size_t logFrom = bench.host.Log().Size();
    InjectSimst(bench, "^SIMST: 1,1");
    WaitLineHandled(bench, logFrom);
    OnModemThread(0, [&] { cached = GetCurSimStatus(); });
    EXPECT_EQ(cached, SIM_STATUS_PIN);

    OnModemThread(0, [&] {
        SetRadioWorkModeWithModemId(RADIO_WORK_MODE_TTS, 0);
        cached = GetCurSimStatus();
        SetRadioWorkModeWithModemId(RADIO_WORK_MODE_CELLULAR, 0);
    });
    EXPECT_EQ(cached, SIM_STATUS_READY);
}

// Radio on polls the card each second while it is not ready, then moves the
// radio state by the answer.
TEST_F(SimStatusTest, PollAfterRadioOnEndsInReadyOrLocked)
{
    bench.Start();
    script.Set({ "+CME ERROR: 14" });
    size_t from = bench.modem.CommandCount();
    SetRadio(0, VRIL_RADIO_STATE_ON_SIM_NOT_READY);
    ASSERT_TRUE(bench.modem.WaitCommand("AT+CPIN?", 0, 0, from));
    size_t second = bench.modem.CommandCount();
    ASSERT_TRUE(bench.modem.WaitCommand("AT+CPIN?", 0, 0, second)); // polled again while not ready
    script.Set({ "+CPIN: SIM PIN", "OK" });
    size_t count = bench.States(0).size();
    EXPECT_EQ(bench.WaitState(0, count + 1), VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);

    SetRadio(0, VRIL_RADIO_STATE_OFF);
    script.Set({ "+CPIN: READY", "OK" });
    count = bench.States(0).size();
    SetRadio(0, VRIL_RADIO_STATE_ON_SIM_NOT_READY);
    EXPECT_EQ(bench.WaitState(0, count + 2), VRIL_RADIO_STATE_SIM_READY);
}

struct SimstFlowStep {
    const char *line;
    std::vector<int32_t> reports;   // radio state, 1019 and 2048, in the order sent
    int32_t radioState;             // after the line
    int32_t simstState;             // GetSimstState after the line
};

// Radio locked (3): a valid card moves it to ready, a card gone or invalid
// back to locked; every line sends its reports in this order.
TEST_F(SimStatusTest, SimstLinesMoveTheRadioStateAndReportInOrder)
{
    script.Set({ "+CPIN: SIM PIN", "OK" });
    bench.Start();
    size_t count = bench.States(0).size();
    SetRadio(0, VRIL_RADIO_STATE_ON_SIM_NOT_READY);
    ASSERT_EQ(bench.WaitState(0, count + 2), VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);
    bench.FlushChannel(0, 0);

    const SimstFlowStep steps[] = {
        { "^SIMST: 1,1", { RADIO, SIM, DSDS }, VRIL_RADIO_STATE_SIM_READY, 1 },
        { "^SIMST: 1,1", { SIM, DSDS }, VRIL_RADIO_STATE_SIM_READY, 1 },         // no change, no radio report
        { "^SIMST: 2,1", { DSDS }, VRIL_RADIO_STATE_SIM_READY, 2 },              // present: no hot plug, no 1019
        { "^SIMST: 255,0", { RADIO, SIM, DSDS }, VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT, 255 },
        { "^SIMST: 1,1", { RADIO, SIM, DSDS }, VRIL_RADIO_STATE_SIM_READY, 1 },
        { "^SIMST: 0,1", { RADIO, SIM, DSDS }, VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT, 0 },
        { "^SIMST: 240,1", { SIM, DSDS }, VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT, 240 },  // only reported
        { "^SIMST: x", { DSDS }, VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT, 240 },   // unparsable: previous state
        { "^SIMST:", { DSDS }, VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT, 240 },
    };
    for (const SimstFlowStep &step : steps) {
        size_t from = Mark(bench);
        size_t logFrom = bench.host.Log().Size();
        InjectSimst(bench, step.line);
        WaitLineHandled(bench, logFrom);
        EXPECT_EQ(ReportIds(bench.host, from, kCardReports), step.reports) << step.line;
        SimstState simst = -1;
        OnModemThread(0, [&] { simst = GetSimstState(); });
        EXPECT_EQ(simst, step.simstState) << step.line;
        EXPECT_EQ(CurrentStateWithModemId(0), step.radioState) << step.line;
        EXPECT_EQ(IntsOfLast(bench.host, DSDS), std::vector<int32_t> { step.simstState }) << step.line;
    }
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

namespace {

// The radio off lands between the line's read of the radio state and its move.
void RadioOffMeanwhile()
{
    SetSimstRadioSeenHookForTest(nullptr);
    SetRadioState(VRIL_RADIO_STATE_OFF);
}

struct RadioOffRaceCase {
    const char *line;
    VrilRadioState before; // the state the line reads
};

} // namespace

// A radio off accepted while a line is handled stands: the line moves the
// radio state from the state it read only, so no SIM-ready (or locked) state
// hides the radio off, and the host's next radio on turns the radio on.
TEST_F(SimStatusTest, RadioOffDuringALineStands)
{
    bench.Start();
    const RadioOffRaceCase cases[] = {
        { "^SIMST: 1,1", VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT },
        { "^SIMST: 255,0", VRIL_RADIO_STATE_SIM_READY },
        { "^SIMST: 0,1", VRIL_RADIO_STATE_SIM_READY },
    };
    for (const RadioOffRaceCase &c : cases) {
        SCOPED_TRACE(c.line);
        SetRadio(0, c.before);
        bench.FlushChannel(0, 0); // the follow-ups of that move have run
        size_t count = bench.States(0).size();
        size_t cmdFrom = bench.modem.CommandCount();
        size_t logFrom = bench.host.Log().Size();
        SetSimstRadioSeenHookForTest(RadioOffMeanwhile);
        InjectSimst(bench, c.line);
        WaitLineHandled(bench, logFrom);
        EXPECT_EQ(CurrentStateWithModemId(0), VRIL_RADIO_STATE_OFF);
        std::vector<int32_t> states = bench.States(0);
        EXPECT_EQ(std::vector<int32_t>(states.begin() + static_cast<std::ptrdiff_t>(count), states.end()),
            std::vector<int32_t> { VRIL_RADIO_STATE_OFF });
        std::vector<std::string> sent = bench.CommandTexts(0, 0, cmdFrom);
        EXPECT_EQ(std::find(sent.begin(), sent.end(), "AT^EMRSSICFG=2,5"), sent.end()); // no SIM-ready work

        size_t onFrom = bench.modem.CommandCount();
        auto on = bench.RequestInt(VRIL_REQUEST_RADIO_POWER, 1);
        ASSERT_TRUE(on);
        EXPECT_EQ(on->error, VRIL_E_SUCCESS);
        EXPECT_TRUE(bench.modem.WaitCommand("AT+CFUN=1", 0, 1, onFrom));
        // Radio on, then SIM ready by the poll: the bench is settled for the next case.
        EXPECT_EQ(bench.WaitState(0, count + 3), VRIL_RADIO_STATE_SIM_READY);
        bench.FlushChannel(0, 0);
    }
}

// The reports carry the line's state; a valid card starts the IMSI/HPLMN read
// and the card-ready initialisation once per power-on; "no card" resets the
// SIM data (the slot's pre-ICCID).
TEST_F(SimStatusTest, ValidCardStartsItsReadsAndAbsentCardResetsTheData)
{
    bench.Start();
    SetRadio(0, VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);
    OnModemThread(0, [] { SetNeedInitAtCardReady(); });
    size_t cmdFrom = bench.modem.CommandCount();
    size_t logFrom = bench.host.Log().Size();
    InjectSimst(bench, "^SIMST: 1,1");
    WaitLineHandled(bench, logFrom);
    InjectSimst(bench, "^SIMST: 1,1");
    WaitLineHandled(bench, logFrom);
    EXPECT_EQ(bench.host.Log().CountLog("Card is unlocked and init AT"), 1u);
    EXPECT_TRUE(bench.modem.WaitCommand("AT^HPLMN?", 0, 1, cmdFrom));
    EXPECT_EQ(IntsOfLast(bench.host, SIM), std::vector<int32_t> { 1 });
    int32_t detected = -1;
    OnModemThread(0, [&] { detected = GetSimDetectedTime(); });
    EXPECT_GT(detected, 0);

    bench.modem.SetParam("ril.gsm.sim.preiccid_0", "8986001");
    logFrom = bench.host.Log().Size();
    InjectSimst(bench, "^SIMST: 255,0");
    WaitLineHandled(bench, logFrom);
    EXPECT_EQ(Param("ril.gsm.sim.preiccid_0"), "");
    EXPECT_EQ(IntsOfLast(bench.host, SIM), std::vector<int32_t> { 255 });
    OnModemThread(0, [&] { detected = GetSimDetectedTime(); });
    EXPECT_EQ(detected, 0);
    int32_t cardMode = 0;
    int32_t hasC = 0;
    int32_t hasG = 0;
    OnModemThread(0, [&] { GetCardTypeTriple(&cardMode, &hasC, &hasG); });
    EXPECT_EQ(cardMode, -1);
    EXPECT_EQ(hasC, -1);
    EXPECT_EQ(hasG, -1);
}

// With the radio off outside the CL interwork mode the radio state stays,
// but the card's reads still start.
TEST_F(SimStatusTest, ValidCardWithTheRadioOffKeepsTheRadioState)
{
    bench.Start();
    size_t count = bench.States(0).size();
    size_t cmdFrom = bench.modem.CommandCount();
    size_t from = Mark(bench);
    size_t logFrom = bench.host.Log().Size();
    InjectSimst(bench, "^SIMST: 1,1");
    WaitLineHandled(bench, logFrom);
    EXPECT_EQ(bench.States(0).size(), count);
    EXPECT_EQ(CurrentStateWithModemId(0), VRIL_RADIO_STATE_OFF);
    EXPECT_EQ(ReportIds(bench.host, from, kCardReports), (std::vector<int32_t> { SIM, DSDS }));
    EXPECT_TRUE(bench.modem.WaitCommand("AT^HPLMN?", 0, 1, cmdFrom));
}

// The follow-ups of a valid card run on channel 0 in the order the line
// queued them: the slot configuration and the pass-through report, the
// super-card check, the card-ready initialisation, then the SIM status and
// card mode; the IMSI/HPLMN read goes to channel 1.
TEST_F(SimStatusTest, ValidCardFollowUpsRunInQueueOrder)
{
    bench.Start();
    OnModemThread(0, [] {
        SetIccidForTest("89860012345678901234");
        SetNeedInitAtCardReady();
    });
    size_t cmdFrom = bench.modem.CommandCount();
    size_t logFrom = bench.host.Log().Size();
    InjectSimst(bench, "^SIMST: 1,1");
    WaitLineHandled(bench, logFrom);
    std::vector<std::string> texts = bench.CommandTexts(0, 0, cmdFrom);
    auto at = [&](const std::string &command) {
        return std::find(texts.begin(), texts.end(), command) - texts.begin();
    };
    // The card's arrival first writes the emergency list for a card (none is
    // configured: the empty list), then the card's own follow-ups run.
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], "AT^NVM=1,1,\"\",0,0,0");
    EXPECT_EQ(texts[1], "AT+CRSM=176,17152,0,0,9,,\"3F007F50\"");
    EXPECT_LT(at("AT+CMEE=1"), at("AT+CPIN?"));
    EXPECT_LT(at("AT+CPIN?"), at("AT^CARDMODE"));
    EXPECT_LT(at("AT^CARDMODE"), static_cast<std::ptrdiff_t>(texts.size()));
    bench.FlushChannel(0, 1);
    EXPECT_EQ(bench.CommandTexts(0, 1, cmdFrom), std::vector<std::string> { "AT^HPLMN?" });
    OnModemThread(0, [] { SetIccidForTest(""); });

    // Channel 0 logs its callbacks one after the other, in the order it runs them.
    std::vector<const char *> channelZero = { "[GetSimslotConf] m0 simslot: 0",
        "[UnsolPassthroughState] m0 passThrough: 0", "[ReadSupperEfSeidFile] m0 ReadSupperEfSeidFile, enter",
        "[UpdateSimRelatedPara] m0" };
    std::vector<size_t> order;
    for (const char *text : channelZero) {
        auto line = bench.host.Log().WaitLog(text, logFrom);
        ASSERT_TRUE(line) << text;
        order.push_back(line->index);
    }
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

struct SlotFollowUpCase {
    const char *line;
    int32_t passThroughBefore;
    int32_t pinFail;              // the PIN-failure cycle runs
    bool queued;                  // the slot and pass-through follow-ups ran
    int32_t passThroughLogged;    // the state the pass-through follow-up saw
    int32_t passThroughAfter;
};

// Every line past the PIN-failure gate, parsed or not, queues the slot and
// pass-through follow-ups; the follow-up sees the pass-through state the
// line found, also from the line that ends the pass-through.
TEST_F(SimStatusTest, SlotAndPassThroughFollowUpsOfEveryLine)
{
    bench.Start();
    const SlotFollowUpCase cases[] = {
        { "^SIMST: 0,1", 1, 0, true, 1, 1 },
        { "^SIMST: 1,1", 1, 0, true, 1, 0 },    // a valid card ends the pass-through
        { "^SIMST: x", 0, 0, true, 0, 0 },
        { "^SIMST: 255,0", 0, 1, false, 0, 0 }, // swallowed by the PIN-failure cycle
    };
    for (const SlotFollowUpCase &c : cases) {
        SCOPED_TRACE(c.line);
        OnModemThread(0, [&] {
            SetPassThroughState(c.passThroughBefore);
            SetSimPinFailFlag(c.pinFail);
        });
        size_t logFrom = bench.host.Log().Size();
        InjectSimst(bench, c.line);
        if (c.queued) {
            WaitLineHandled(bench, logFrom);
            std::string seen = "[UnsolPassthroughState] m0 passThrough: " + std::to_string(c.passThroughLogged);
            ASSERT_TRUE(bench.host.Log().WaitLog(seen.c_str(), logFrom)) << seen;
            EXPECT_TRUE(bench.host.Log().HasLog("[GetSimslotConf] m0 simslot: 0", logFrom));
        } else {
            ASSERT_TRUE(bench.host.Log().WaitLog("PIN err with SIM_FAIL, not unsol", logFrom));
            bench.FlushChannel(0, 0);
            EXPECT_FALSE(bench.host.Log().HasLog("[UnsolPassthroughState]", logFrom));
            EXPECT_FALSE(bench.host.Log().HasLog("[GetSimslotConf]", logFrom));
        }
        int32_t after = -1;
        OnModemThread(0, [&] { after = GetPassThroughState(); });
        EXPECT_EQ(after, c.passThroughAfter);
    }
    OnModemThread(0, [] {
        SetPassThroughState(0);
        SetSimPinFailFlag(0);
    });
}

struct SciChangeStep {
    int32_t sciFlag;              // set before the line
    const char *line;
    std::vector<int32_t> triple;  // the card-type triple after the line
};

// During a SIM slot change every card report forgets the card type of the
// card that left; without one a report keeps it.
TEST_F(SimStatusTest, SlotChangeClearsTheCardType)
{
    bench.Start();
    const SciChangeStep steps[] = {
        { 0, "^SIMST: 1,1", { 2, 1, 1 } },
        { 1, "^SIMST: 1,1", { -1, -1, -1 } },
        { 1, "^SIMST: 2,1", { -1, -1, -1 } },
        { 1, "^SIMST: x", { 2, 1, 1 } },      // an unparsed line changes nothing
    };
    for (const SciChangeStep &step : steps) {
        SCOPED_TRACE(testing::Message() << step.line << " sci " << step.sciFlag);
        OnModemThread(0, [&] {
            SetCardTypeTriple(2, 1, 1);
            SetSimSciStateFlag(step.sciFlag);
        });
        size_t logFrom = bench.host.Log().Size();
        InjectSimst(bench, step.line);
        WaitLineHandled(bench, logFrom);
        std::vector<int32_t> triple(3, 0);
        int32_t sci = -1;
        OnModemThread(0, [&] {
            GetCardTypeTriple(&triple[0], &triple[1], &triple[2]);
            sci = GetSimSciStateFlag();
        });
        EXPECT_EQ(triple, step.triple);
        EXPECT_EQ(sci, step.sciFlag); // only the card gone from the old slot ends the change
    }
    OnModemThread(0, [] { SetSimSciStateFlag(0); });
}

struct SimstGateCase {
    const char *name;
    std::function<void()> setUp;   // on a thread of modem 0
    const char *line;
    std::vector<int32_t> reports;
};

// What holds a line's reports back: hot plug, repower, the PIN-failure cycle
// and a running eSIM switch.
TEST_F(SimStatusTest, FlagsThatHoldOrReleaseTheReports)
{
    bench.Start();
    SetRadio(0, VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);
    const SimstGateCase cases[] = {
        { "hot plug: a present card is reported", [] { SetHotPlugStatus(1); }, "^SIMST: 2,1", { SIM, DSDS } },
        { "hot plug over", [] { SetHotPlugStatus(0); }, "^SIMST: 3,1", { DSDS } },
        { "eSIM switch started", [] { SetEsimSwitchStep(1); }, "^SIMST: 1,1", { RADIO } },
        { "eSIM switch slot off", [] { SetEsimSwitchStep(2); }, "^SIMST: 255,0", { RADIO } },
        { "eSIM switch powering on", [] { SetEsimSwitchStep(3); }, "^SIMST: 1,1", { RADIO, SIM, DSDS } },
        { "pass-through", [] { SetPassThroughState(1); }, "^SIMST: 0,1", { RADIO } },
        { "pass-through ends with a valid card", [] { SetPassThroughState(1); }, "^SIMST: 1,1",
            { RADIO, SIM, DSDS } },
    };
    for (const SimstGateCase &c : cases) {
        OnModemThread(0, c.setUp);
        size_t from = Mark(bench);
        size_t logFrom = bench.host.Log().Size();
        InjectSimst(bench, c.line);
        WaitLineHandled(bench, logFrom);
        EXPECT_EQ(ReportIds(bench.host, from, kCardReports), c.reports) << c.name;
    }
    int32_t step = -1;
    OnModemThread(0, [&] { step = GetEsimSwitchStep(); });
    EXPECT_EQ(step, 0);
    OnModemThread(0, [] { SetEsimSwitchStep(2); });
    size_t logFrom = bench.host.Log().Size();
    InjectSimst(bench, "^SIMST: 2,1");
    WaitLineHandled(bench, logFrom);
    OnModemThread(0, [&] {
        step = GetEsimSwitchStep();
        SetEsimSwitchStep(0);
    });
    EXPECT_EQ(step, 2); // a held report leaves the step as it is
}

// An invalid card asks for the silent PIN check; on an RF-IC
// system the ROM SIM state switches the RF-IC on and sets the CQST flag,
// any other state clears it.
TEST_F(SimStatusTest, InvalidCardAndRomSim)
{
    bench.modem.SetParam("vendor.zv_mc.ril.rfic_system", "true");
    bench.Start();
    size_t logFrom = bench.host.Log().Size();
    InjectSimst(bench, "^SIMST: 0,1");
    WaitLineHandled(bench, logFrom);
    EXPECT_TRUE(bench.host.Log().WaitLog("[VerifySimPin] m0", logFrom));

    const struct {
        const char *line;
        int32_t cqst;
    } steps[] = { { "^SIMST: 240,1", 1 }, { "^SIMST: 240,1", 1 }, { "^SIMST: 2,1", 0 } };
    for (const auto &step : steps) {
        logFrom = bench.host.Log().Size();
        InjectSimst(bench, step.line);
        WaitLineHandled(bench, logFrom);
        int32_t cqst = -1;
        OnModemThread(0, [&] { cqst = IsCqstState(); });
        EXPECT_EQ(cqst, step.cqst) << step.line;
    }
    EXPECT_TRUE(bench.host.Log().HasLog("rfic regulator on"));
}

// SIM requests answer "no card" through this check while the cached status is absent.
TEST_F(SimStatusTest, AbsentRequestIsCompletedOnceWithTheCallersError)
{
    bench.Start();
    void *token = bench.host.NewToken(VRIL_REQUEST_QUERY_FACILITY_LOCK);
    int32_t answered = -1;
    OnModemThread(0, [&] { answered = IsAbsentRequestComplete(token, VRIL_E_SIM_ABSENT); });
    EXPECT_EQ(answered, 1);
    auto done = bench.host.WaitCompletion(token);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SIM_ABSENT);

    script.Set({ "+CPIN: READY", "OK" });
    ASSERT_TRUE(bench.RequestBytes(VRIL_REQUEST_GET_SIM_STATUS, nullptr, 0));
    void *second = bench.host.NewToken(VRIL_REQUEST_QUERY_FACILITY_LOCK);
    OnModemThread(0, [&] { answered = IsAbsentRequestComplete(second, VRIL_E_SIM_ABSENT); });
    EXPECT_EQ(answered, 0);
    EXPECT_FALSE(bench.host.FindCompletion(second));
    OnModemThread(0, [&] { CompleteRequest(second, VRIL_E_SUCCESS, nullptr, 0); });
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

TEST_F(SimStatusTest, RepowerExpectsTheCardGoneAndKeepsItsData)
{
    bench.Start();
    SetRadio(0, VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);
    auto done = bench.RequestInt(VRIL_REQUEST_EXT_SET_SIM_REPOWER_FLAG, 1);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    bench.modem.SetParam("ril.gsm.sim.preiccid_0", "8986001");

    size_t from = Mark(bench);
    size_t logFrom = bench.host.Log().Size();
    InjectSimst(bench, "^SIMST: 255,0");
    WaitLineHandled(bench, logFrom);
    EXPECT_EQ(ReportIds(bench.host, from, kCardReports), std::vector<int32_t> { DSDS });
    EXPECT_EQ(Param("ril.gsm.sim.preiccid_0"), "8986001");
    int32_t flag = -1;
    OnModemThread(0, [&] { flag = GetSimRepowerFlag(); });
    EXPECT_EQ(flag, 0);

    // The flag lasts one line: the next "no card" is reported and resets.
    from = Mark(bench);
    logFrom = bench.host.Log().Size();
    InjectSimst(bench, "^SIMST: 255,0");
    WaitLineHandled(bench, logFrom);
    EXPECT_EQ(ReportIds(bench.host, from, kCardReports), (std::vector<int32_t> { SIM, DSDS }));
    EXPECT_EQ(Param("ril.gsm.sim.preiccid_0"), "");
}

TEST_F(SimStatusTest, PinFailureCycleSwallowsTheCardGone)
{
    bench.Start();
    SetRadio(0, VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);
    OnModemThread(0, [] { SetSimPinFailFlag(1); });
    size_t from = Mark(bench);
    size_t logFrom = bench.host.Log().Size();
    InjectSimst(bench, "^SIMST: 255,0");
    ASSERT_TRUE(bench.host.Log().WaitLog("PIN err with SIM_FAIL, not unsol", logFrom));
    bench.FlushChannel(0, 0);
    EXPECT_TRUE(ReportIds(bench.host, from, kCardReports).empty());
    SimstState simst = -1;
    OnModemThread(0, [&] { simst = GetSimstState(); });
    EXPECT_EQ(simst, 0); // not even stored

    logFrom = bench.host.Log().Size();
    InjectSimst(bench, "^SIMST: 1,1");
    WaitLineHandled(bench, logFrom);
    EXPECT_EQ(ReportIds(bench.host, from, kCardReports), (std::vector<int32_t> { RADIO, SIM, DSDS }));
    int32_t flag = -1;
    OnModemThread(0, [&] { flag = GetSimPinFailFlag(); });
    EXPECT_EQ(flag, 0);
}

// A line the modem writes in two pieces is still one line.
TEST_F(SimStatusTest, SimstLineSplitAcrossTwoReads)
{
    bench.Start();
    SetRadio(0, VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);
    size_t from = Mark(bench);
    size_t logFrom = bench.host.Log().Size();
    bench.modem.InjectRaw(0, 0, "\r\n^SIMS");
    bench.modem.InjectRaw(0, 0, "T: 1,1\r\n");
    WaitLineHandled(bench, logFrom);
    EXPECT_EQ(ReportIds(bench.host, from, kCardReports), (std::vector<int32_t> { RADIO, SIM, DSDS }));
    EXPECT_EQ(IntsOfLast(bench.host, DSDS), std::vector<int32_t> { 1 });
}

TEST_F(SimStatusTest, QueryCardTypeFromTheCacheOrTheModem)
{
    bench.Start();
    OnModemThread(0, [] { SetCardTypeTriple(2, 1, 1); });
    size_t from = bench.modem.CommandCount();
    auto done = bench.RequestBytes(VRIL_REQUEST_EXT_QUERY_CARD_TYPE, nullptr, 0);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(done->Ints(), std::vector<int32_t> { 0x23 });
    EXPECT_TRUE(bench.CommandTexts(0, -1, from).empty());

    // No usable cache: asked; a modem without a card yet answers zeros.
    OnModemThread(0, [] { SetCardTypeTriple(-1, -1, -1); });
    int rule = bench.modem.Answer("AT^CARDTYPEEX?", { "^CARDTYPEEX: 0,0,0", "OK" });
    done = bench.RequestBytes(VRIL_REQUEST_EXT_QUERY_CARD_TYPE, nullptr, 0);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_TRUE(bench.modem.WaitCommand("AT^CARDTYPEEX?", 0, -1, from));
    bench.modem.RemoveRule(rule);

    bench.modem.Answer("AT^CARDTYPEEX?", { "^CARDTYPEEX: 1,0,1", "OK" });
    done = bench.RequestBytes(VRIL_REQUEST_EXT_QUERY_CARD_TYPE, nullptr, 0);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(done->Ints(), std::vector<int32_t> { 0x11 });
}

TEST_F(SimStatusTest, SetRepowerFlagTakesExactlyOneInt)
{
    bench.Start();
    auto done = bench.RequestBytes(VRIL_REQUEST_EXT_SET_SIM_REPOWER_FLAG, nullptr, 0);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
    const int64_t wide = 1;
    done = bench.RequestBytes(VRIL_REQUEST_EXT_SET_SIM_REPOWER_FLAG, &wide, sizeof(wide));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
    int32_t flag = -1;
    OnModemThread(0, [&] { flag = GetSimRepowerFlag(); });
    EXPECT_EQ(flag, 0);
    done = bench.RequestInt(VRIL_REQUEST_EXT_SET_SIM_REPOWER_FLAG, 2);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    OnModemThread(0, [&] { flag = GetSimRepowerFlag(); });
    EXPECT_EQ(flag, 2);
}

// The second SIM's card reports on the listen-only channel: an inserted card
// becomes a card event record.
TEST(SimStatusSecondSim, InsertOnTheListenOnlyChannelIsACardEvent)
{
    ModemOptions options;
    options.listenOnly = true;
    RadioBench bench(options);
    CardScript script(bench.modem);
    bench.Start();
    size_t from = Mark(bench);
    bench.modem.Inject(0, 6, "^SIMST: 1,1");
    auto report = bench.host.WaitReport(VRIL_UNSOL_EXT_RIL_ZQD_IND, 0,
        [](const testkit::Report &r) { return !r.Ints().empty() && r.Ints()[0] == 13; });
    ASSERT_TRUE(report);
    std::vector<int32_t> words = report->Ints();
    ASSERT_EQ(words.size(), 22u);
    EXPECT_EQ(words[0], 13);
    EXPECT_EQ(words[1], 1);
    EXPECT_EQ(words[2], 5);
    for (size_t i = 3; i < words.size(); i++) {
        EXPECT_EQ(words[i], 0) << i;
    }
    EXPECT_TRUE(ReportIds(bench.host, from, { SIM, DSDS }).empty());
}

struct SeidCase {
    std::vector<std::string> operatorOne;   // answer to the SEID read of operator 1
    std::vector<std::string> operatorZero;  // of operator 0 (asked only while no super card was found)
    uint8_t superCard;
};

const SeidCase kSeidCases[] = {
    { { "+CRSM: 144,0,\"FFFFFFFFFFFFFFFFF0\"", "OK" }, { "ERROR" }, 1 },
    { { "+CRSM: 144,0,\"FFFFFFFFFFFFFFFFFF\"", "OK" }, { "+CRSM: 144,0,\"00000000100000000000\"", "OK" }, 1 },
    { { "+CRSM: 144,0,\"FFFFFFFFFFFFFFFFFF\"", "OK" }, { "+CRSM: 106,130,\"00000000100000000000\"", "OK" }, 0 },
    { { "+CRSM: 144,0,\"FFFFFFFFFFFFFFFFFF\"", "OK" }, { "+CRSM: 144,0,\"00000000010000000000\"", "OK" }, 0 },
    { { "+CRSM: 144,0,\"FFFF\"", "OK" }, { "+CRSM: 144,0,\"0000000010000000000\"", "OK" }, 0 },  // both too short
    { { "+CRSM: 106,130", "OK" }, { "+CRSM: 144,0,\"00000000100000000000\"", "OK" }, 1 },       // no data
    { { "ERROR" }, { "+CRSM: 144,0", "OK" }, 0 },
    { { "+CRSM: 144", "OK" }, { "+CRSM:", "OK" }, 0 },
};

// The SEID files of a home-country card decide the super-card mark, which
// each modem keeps for its own card.
TEST(SuperCard, SeidFilesDecideTheMarkOfTheirModemOnly)
{
    ModemOptions options;
    options.modems = 2;
    RadioBench bench(options);
    CardScript script(bench.modem);
    auto answers = std::make_shared<std::pair<std::mutex, SeidCase>>();
    for (const char *command : { "AT+CRSM=176,17152,0,0,9,,\"3F007F50\"", "AT+CRSM=176,12272,0,0,10,,\"3F00\"" }) {
        testkit::Rule rule;
        rule.pattern = command;
        bool one = std::string(command).find("17152") != std::string::npos;
        rule.respond = [answers, one](const Command &) {
            std::lock_guard<std::mutex> lock(answers->first);
            return one ? answers->second.operatorOne : answers->second.operatorZero;
        };
        bench.modem.AddRule(rule);
    }
    bench.Start();

    // Not a home-country card: nothing is read.
    size_t from = bench.modem.CommandCount();
    OnChannel(0, 0, [] { ReadSuperUiccEfFile(nullptr); });
    EXPECT_TRUE(bench.CommandTexts(0, 0, from).empty());

    OnModemThread(0, [] { SetIccidForTest("89860012345678901234"); });
    for (const SeidCase &c : kSeidCases) {
        {
            std::lock_guard<std::mutex> lock(answers->first);
            answers->second = c;
        }
        from = bench.modem.CommandCount();
        uint8_t mark = 0xFF;
        OnChannel(0, 0, [&] {
            ReadSuperUiccEfFile(nullptr);
            mark = IsSimSupperCard();
        });
        EXPECT_EQ(mark, c.superCard) << Describe(c.operatorOne) << " / " << Describe(c.operatorZero);
        bool askedZero = false;
        for (const std::string &text : bench.CommandTexts(0, 0, from)) {
            askedZero = askedZero || text.rfind("AT+CRSM=176,12272", 0) == 0;
        }
        EXPECT_EQ(askedZero, c.operatorOne != kSeidCases[0].operatorOne) << Describe(c.operatorOne);
    }

    {
        std::lock_guard<std::mutex> lock(answers->first);
        answers->second = kSeidCases[0];
    }
    uint8_t marks[2] = { 0, 0xFF };
    OnChannel(0, 0, [&] { ReadSuperUiccEfFile(nullptr); });
    OnModemThread(0, [&] { marks[0] = IsSimSupperCard(); });
    OnModemThread(1, [&] { marks[1] = IsSimSupperCard(); });
    EXPECT_EQ(marks[0], 1);
    EXPECT_EQ(marks[1], 0);
}

// A cut that ends before the state's first digit is refused: the SIM state,
// the radio state and the card reports stay as they were; only the DSDS
// report repeats the state kept, as it does after every line. On the second
// SIM's channel such a cut reports nothing.
TEST(SimstLine, EveryTruncationIsHandledCleanly)
{
    RadioBench bench;
    CardScript script(bench.modem);
    bench.Start();
    SetRadio(0, VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);
    size_t logFrom = bench.host.Log().Size();
    InjectSimst(bench, "^SIMST: 240,1"); // a state that only is reported: the one to keep
    WaitLineHandled(bench, logFrom);
    auto cardEvents = [&bench](size_t from) {
        size_t n = 0;
        std::vector<testkit::Report> reports = bench.host.Reports();
        for (size_t i = from; i < reports.size(); i++) {
            std::vector<int32_t> words = reports[i].Ints();
            n += reports[i].id == VRIL_UNSOL_EXT_RIL_ZQD_IND && !words.empty() && words[0] == 13 ? 1 : 0;
        }
        return n;
    };

    for (const std::string good : { "^SIMST: 255,0", "^SIMST: 1,1" }) {
        // A cut that keeps the first digit is a whole line of that (or another) state: not a truncation.
        const size_t firstDigit = good.find(' ') + 1;
        for (size_t n = 0; n <= firstDigit; ++n) {
            std::string cut = good.substr(0, n);
            SCOPED_TRACE("'" + cut + "'");
            size_t from = Mark(bench);
            SimstState simst = -1;
            OnModemThread(0, [&] {
                UnsolicitedSimstChange(cut.c_str(), nullptr);
                UnsolicitedSim2stInsert(cut.c_str(), nullptr);
                simst = GetSimstState();
            });
            EXPECT_EQ(simst, 240);
            EXPECT_EQ(CurrentStateWithModemId(0), VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);
            EXPECT_EQ(ReportIds(bench.host, from, kCardReports), std::vector<int32_t> { DSDS });
            EXPECT_EQ(IntsOfLast(bench.host, DSDS), std::vector<int32_t> { 240 });
            EXPECT_EQ(cardEvents(from), 0u);
        }
    }
    // The whole line of a valid card on the second SIM's channel is its insert event.
    size_t from = Mark(bench);
    OnModemThread(0, [] { UnsolicitedSim2stInsert("^SIMST: 1,1", nullptr); });
    EXPECT_EQ(cardEvents(from), 1u);

    bench.FlushChannel(0, 0);
    from = Mark(bench);
    OnModemThread(0, [] {
        UnsolicitedSimstChange(nullptr, nullptr);
        UnsolicitedSim2stInsert(nullptr, nullptr);
    });
    bench.FlushChannel(0, 0);
    EXPECT_EQ(bench.host.Reports().size(), from);
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

struct AnswerCutCase {
    const char *command;
    std::string good;               // the answer line; "OK" follows it
    std::function<int32_t()> read;  // run on channel 0
    int32_t whole;                  // result of the whole line
    std::vector<int32_t> cutResults; // what a cut line may give
};

// Every cut of a good answer line of the card queries gives one of the
// failure results, and only the whole line the real one.
TEST(SimAnswerLine, EveryTruncationGivesAFailureResult)
{
    RadioBench bench;
    CardScript script(bench.modem);
    bench.Start();
    SetRadio(0, VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);
    int32_t cardMode = 0;
    int32_t hasC = 0;
    int32_t hasG = 0;
    const AnswerCutCase cases[] = {
        { "AT+CPIN?", "+CPIN: SIM PUK", [] { return GetSimStatus(); }, SIM_STATUS_PUK,
            { SIM_STATUS_ABSENT, SIM_STATUS_NOT_READY } },
        { "AT+CPIN?", "+CPIN: READY", [] { return GetSimStatus(); }, SIM_STATUS_READY,
            { SIM_STATUS_ABSENT, SIM_STATUS_NOT_READY } },
        // A card failure reads the retry counters: a cut counter line is unreadable.
        { "AT^CPIN?", "^CPIN: SIM PUK,10,10,0,10,3", [] { return GetSimStatus(); }, SIM_STATUS_PUK,
            { SIM_STATUS_ABSENT } },
        { "AT^CARDMODE", "^CARDMODE: 2", [] { return GetUiccType(); }, 2, { 0 } },
        { "AT^CARDTYPEEX?", "^CARDTYPEEX: 2,1,1",
            [&] { return GetCardType(&cardMode, &hasC, &hasG); }, 0, { -1 } },
    };
    for (const AnswerCutCase &c : cases) {
        const std::string command = c.command;
        for (size_t n = 0; n <= c.good.size(); ++n) {
            std::string cut = c.good.substr(0, n);
            int rule = -1;
            if (command == "AT^CPIN?") {
                script.Set({ "+CME ERROR: 13" }, { cut, "OK" });
            } else if (command == "AT+CPIN?") {
                script.Set({ cut, "OK" });
            } else {
                rule = bench.modem.Answer(command, { cut, "OK" });
            }
            int32_t result = -100;
            OnChannel(0, 0, [&] { result = c.read(); });
            if (rule >= 0) {
                bench.modem.RemoveRule(rule);
            }
            if (n == c.good.size()) {
                EXPECT_EQ(result, c.whole) << cut;
            } else {
                EXPECT_NE(std::find(c.cutResults.begin(), c.cutResults.end(), result), c.cutResults.end())
                    << "'" << cut << "' gave " << result;
            }
        }
    }
    EXPECT_EQ(cardMode, 2);
    EXPECT_EQ(hasC, 1);
    EXPECT_EQ(hasG, 1);
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}
