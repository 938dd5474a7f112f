// Requests 797 and 798 end to end with the scripted modem on modem 0, on four
// and on six channels: the switch into satellite work and back, what a
// satellite modem still serves, and the channel-0 lines of satellite work.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ext_services.h"
#include "fake_host.h"
#include "modem_control.h"
#include "modem_threads.h"
#include "ril_core.h"
#include "satellite_frames.h"
#include "satellite_testing.h"
#include "scripted_modem.h"
#include "testkit_gtest.h"
#include "vril_request_ids.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

using namespace testkit;
using namespace satellite_test;

namespace {

// Sent on the way into satellite work, and again when a switch back fails. The cellular mask
// starts with the same "AT^CURC=2,", so tests recognise it by that prefix together with being
// different from this text.
constexpr const char *kTtsCurc = "AT^CURC=2,0020000008000025";
// This line and the two commands below belong together. The modem answers the query with it; going
// in, the first field "030201" becomes "09" and the other four fields are carried over; going
// back, the first field is "030201" again. Both writes end in two empty fields. A field changed
// here must change in both commands.
constexpr const char *kSysCfgLine = "^SYSCFGEX: \"030201\",3FFFFFFF,1,2,7FFFFFFFFFFFFFFF";
constexpr const char *kSysCfgTts = "AT^SYSCFGEX=\"09\",3FFFFFFF,1,2,7FFFFFFFFFFFFFFF,,";
constexpr const char *kSysCfgBack = "AT^SYSCFGEX=\"030201\",3FFFFFFF,1,2,7FFFFFFFFFFFFFFF,,";

// Guards g_switches, which the observer fills while the test thread may be reading it.
std::mutex g_switchMutex;
std::vector<unsigned long> g_switches;

// Keeps the request and drops the other two arguments, so a switch that was asked for but failed
// is recorded as well. Entries stay in call order: into satellite work and back reads as
// RFVCOM_TTS_PA_ON, then RFVCOM_TTS_PA_OFF.
void RecordSwitch(unsigned long request, bool, int32_t)
{
    std::lock_guard<std::mutex> lock(g_switchMutex);
    g_switches.push_back(request);
}

// Returns a copy made under the lock, so a caller can compare it without holding the mutex.
std::vector<unsigned long> Switches()
{
    std::lock_guard<std::mutex> lock(g_switchMutex);
    return g_switches;
}

// A started library with modem 0 powered on, its AT initialisation held
// back, and its radio on; the PA switches are recorded.
class SatelliteMode : public ::testing::TestWithParam<bool> {
protected:
    // The test parameter picks the channel layout: true gives six channels, false gives four.
    SatelliteMode() : modem({ .sixChannels = GetParam() }) {}

    // The observer, the parameter and the decoder are in place before host.Start(), so nothing the
    // library does from its first thread on runs without them. The radio state is set only after
    // the power-on has been logged.
    void SetUp() override
    {
        SetRfvcomSwitchObserverForTest(RecordSwitch);
        modem.SetParam("odm.ril.modem.timedwait_cpstate", "3600");
        host.SetCompletionDecoder(VRIL_REQUEST_GET_SATELLITE_STATUS, DecodeInts);
        ASSERT_NE(host.Start(), nullptr);
        ASSERT_TRUE(host.Log().WaitLog("[SocModemPowerOn] m0 success"));
        SetRadio(0, VRIL_RADIO_STATE_ON_SIM_NOT_READY);
        // The rule's handle is kept because a standing answer would get in the way of tests that
        // need the query held or refused; they remove it first and add their own.
        sysCfgRule = modem.Answer("AT^SYSCFGEX?", { kSysCfgLine, "OK" });
    }

    // The observer is a process-wide hook. GoogleTest calls TearDown even after a fatal failure in
    // SetUp, so the hook is also taken out then.
    void TearDown() override { SetRfvcomSwitchObserverForTest(nullptr); }

    // Raw hook commands go out on channel 2 in the six-channel layout and on channel 1 in the
    // four-channel one, so a test looking for them must ask here instead of assuming channel 1.
    int HookChannel() const { return GetParam() ? 2 : 1; }

    // The request points at the parameter itself, which stays valid because the function returns
    // only after the wait. An empty result means that no completion came, so callers assert
    // has_value() before reading the error.
    std::optional<Completion> SetMode(int32_t mode)
    {
        void *token = host.Request(VRIL_REQUEST_SET_SATELLITE_STATUS, &mode, sizeof(mode), 0);
        return host.WaitCompletion(token);
    }

    std::optional<Completion> Raw(const Bytes &frame)
    {
        void *token = host.Request(VRIL_REQUEST_OEM_HOOK_RAW, frame.data(), frame.size(), 0);
        return host.WaitCompletion(token);
    }

    // Pass a CommandCount() taken before the action as from: with 12 commands so far, from is 12
    // and the texts start at index 12. Other channels and modems are left out, so that their
    // traffic cannot disturb the exact list comparisons.
    std::vector<std::string> CommandsOn(int channel, size_t from) const
    {
        std::vector<std::string> texts;
        for (const Command &c : modem.Commands()) {
            if (c.index >= from && c.channel == channel && c.modem == 0) {
                texts.push_back(c.text);
            }
        }
        return texts;
    }

    // The report numbered afterSeq is itself excluded. The host's order is kept, so back() is the
    // latest of the reports returned.
    std::vector<Report> ReportsOf(int32_t id, uint64_t afterSeq) const
    {
        std::vector<Report> out;
        for (const Report &r : host.Reports()) {
            if (r.id == id && r.seq > afterSeq) {
                out.push_back(r);
            }
        }
        return out;
    }

    // Into satellite work, the commands checked by the caller.
    void EnterSatellite()
    {
        // A failed ASSERT in this helper leaves only the helper; the calling test goes on with its
        // next statement.
        auto done = SetMode(RADIO_WORK_MODE_TTS);
        ASSERT_TRUE(done.has_value());
        ASSERT_EQ(done->error, VRIL_E_SUCCESS);
        ASSERT_EQ(GetRadioWorkModeWithModemId(0), RADIO_WORK_MODE_TTS);
    }

    // The order of these members matters: the modem is built before the host and destroyed after
    // it, so it exists for the host's whole life.
    ScriptedModem modem;
    FakeHost host;
    int sysCfgRule = -1;
};

TEST_P(SatelliteMode, IntoSatelliteWorkSendsTheSatelliteSetupThenAnswersAndReports)
{
    size_t from = modem.CommandCount();
    auto done = SetMode(RADIO_WORK_MODE_TTS);
    ASSERT_TRUE(done.has_value());
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_FALSE(done->hasData);
    EXPECT_EQ(done->thread.name, "ostrel_m0_c1");
    // The order carries meaning. The query must precede the write, since the write repeats fields
    // of its answer, and "AT^SATCOMASSIST=1" goes out last, once the configuration has been
    // accepted.
    EXPECT_EQ(CommandsOn(1, from), (std::vector<std::string> { kTtsCurc, "AT+CREG=1", "AT^SYSCFGEX?", kSysCfgTts,
        "AT^SATCOMASSIST=1" }));
    // "/dev/rfvcom" is missing here: the TTS PA is still asked to switch on.
    EXPECT_EQ(Switches(), std::vector<unsigned long> { RFVCOM_TTS_PA_ON });

    auto status = host.WaitReport(VRIL_UNSOL_EXT_SATELLITE_STATUS, 0);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->Ints(), std::vector<int32_t> { 1 });
    // Many kinds of frame share this report id, so the predicate picks out the one with satellite
    // message 8.
    auto frame = host.WaitReport(VRIL_UNSOL_OEM_HOOK_RAW, 0,
        [](const Report &r) { return TtsReportId(r.bytes) == 8; });
    ASSERT_TRUE(frame.has_value());
    // 28 bytes is the size of a frame without data after its message id; satellite_lines_test.cpp
    // checks the same size plus the data.
    ASSERT_EQ(frame->bytes.size(), 28u);
    const Bytes tail = { 0xEF, 0x03, 0x04, 0x00, 0x08, 0x00, 0x00, 0x00 };
    EXPECT_EQ(Bytes(frame->bytes.end() - 8, frame->bytes.end()), tail);
    EXPECT_EQ(I32At(frame->bytes, 12), 12);
    // Both waits would succeed in whatever order the events came, so the sequence numbers are what
    // prove it: the answer, then the mode report, then the frame.
    EXPECT_LT(done->seq, status->seq);
    EXPECT_LT(status->seq, frame->seq);
    EXPECT_TRUE(NoHostFaults(host));
}

TEST_P(SatelliteMode, SatelliteModemServesOnlyTheModeAndTheBoostersGetInfo)
{
    EnterSatellite();

    void *token = host.Request(VRIL_REQUEST_GET_SATELLITE_STATUS, nullptr, 0, 0);
    auto mode = host.WaitCompletion(token);
    ASSERT_TRUE(mode.has_value());
    EXPECT_EQ(mode->error, VRIL_E_SUCCESS);
    EXPECT_EQ(mode->Ints(), std::vector<int32_t> { 1 });

    size_t from = modem.CommandCount();
    // The length 8 passed with this array is one pointer on a 64-bit build: it covers the command
    // but not the null entry after it.
    const char *strings[2] = { "ATI\r", nullptr };
    struct Refused {
        const char *name;
        int32_t requestId;
        const void *data;
        size_t len;
    };
    const Refused refused[] = {
        { "signal strength", VRIL_REQUEST_SIGNAL_STRENGTH, nullptr, 0 },
        { "pass-through", VRIL_REQUEST_OEM_HOOK_STRINGS, strings, 8 },
    };
    for (const Refused &r : refused) {
        void *t = host.Request(r.requestId, r.data, r.len, 0);
        // Answered at admission, on the host's own thread.
        auto answer = host.FindCompletion(t);
        // FindCompletion does not wait. An answer that had to come from a command thread could
        // still be missing here and would fail the test.
        ASSERT_TRUE(answer.has_value()) << r.name;
        EXPECT_EQ(answer->error, VRIL_E_REQUEST_NOT_SUPPORTED) << r.name;
    }

    struct HookCase {
        const char *name;
        Bytes frame;
        int32_t error;
        const char *sent; // the command it sends, or NULL for none
    };
    // Only the first frame may reach the modem, its three integers becoming the three numbers of
    // "AT^POS=0,0,7". "module 100" carries the same request and data and differs only in the
    // module id, so its refusal shows that the module is checked too.
    const HookCase hooks[] = {
        { "position", GetInfoFrame(3002, Ints({ 0, 0, 7 })), VRIL_E_SUCCESS, "AT^POS=0,0,7" },
        { "cota", RawFrame(OEM_HOOK_COTA, 1, {}), VRIL_E_REQUEST_NOT_SUPPORTED, nullptr },
        { "module 100", GetInfoFrame(3002, Ints({ 0, 0, 7 }), MODULE_ID_WAVE_MAPPING),
            VRIL_E_REQUEST_NOT_SUPPORTED, nullptr },
        { "another get-info", GetInfoFrame(26, {}), VRIL_E_REQUEST_NOT_SUPPORTED, nullptr },
        { "broken frame", Bytes { 'Q', 'O', 'E', 'M' }, VRIL_E_REQUEST_NOT_SUPPORTED, nullptr },
    };
    for (const HookCase &c : hooks) {
        size_t at = modem.CommandCount();
        auto answer = Raw(c.frame);
        ASSERT_TRUE(answer.has_value()) << c.name;
        EXPECT_EQ(answer->error, c.error) << c.name;
        std::vector<std::string> sent = CommandsOn(HookChannel(), at);
        if (c.sent != nullptr) {
            EXPECT_EQ(sent, std::vector<std::string> { c.sent }) << c.name;
        } else {
            EXPECT_TRUE(sent.empty()) << c.name;
        }
    }
    // Asked without a channel, because the loop above looks only at the hook channel.
    EXPECT_FALSE(modem.HasCommand("ATI"));
    EXPECT_FALSE(modem.HasCommand("AT^MCCFREQ"));
    (void)from;
    EXPECT_TRUE(NoHostFaults(host));
}

TEST_P(SatelliteMode, RequestQueuedBehindTheSwitchIsAnsweredByTheCommandThread)
{
    // With the standing answer gone, the query meets the held one below.
    modem.RemoveRule(sysCfgRule);
    int held = modem.Hold("AT^SYSCFGEX?", { kSysCfgLine, "OK" }, 0, 1);
    int32_t mode = RADIO_WORK_MODE_TTS;
    void *switchToken = host.Request(VRIL_REQUEST_SET_SATELLITE_STATUS, &mode, sizeof(mode), 0);
    // Once the query is seen, the switch is known to be under way on channel 1 but not finished.
    // The next request is therefore admitted while the modem still counts as cellular, and has to
    // queue.
    ASSERT_TRUE(modem.WaitCommand("AT^SYSCFGEX?", 0, 1).has_value());
    const char *strings[2] = { "ATI\r", nullptr };
    void *queued = host.Request(VRIL_REQUEST_OEM_HOOK_STRINGS, strings, 8, 0);
    // No answer yet means the request was not refused at admission, unlike the same request on a
    // modem already in satellite work.
    EXPECT_FALSE(host.FindCompletion(queued).has_value());
    modem.Release(held);
    auto switched = host.WaitCompletion(switchToken);
    ASSERT_TRUE(switched.has_value());
    EXPECT_EQ(switched->error, VRIL_E_SUCCESS);
    auto answer = host.WaitCompletion(queued);
    ASSERT_TRUE(answer.has_value());
    // The mode is looked at again when the request leaves the queue. The switch has finished by
    // then, so the request is refused on the command thread and "ATI" is never sent.
    EXPECT_EQ(answer->error, VRIL_E_REQUEST_NOT_SUPPORTED);
    EXPECT_EQ(answer->thread.name, "ostrel_m0_c1");
    EXPECT_FALSE(modem.HasCommand("ATI"));
    EXPECT_TRUE(NoHostFaults(host));
}

TEST_P(SatelliteMode, BackToCellularRestoresTheReportingAndTheSavedConfiguration)
{
    EnterSatellite();
    size_t from = modem.CommandCount();
    SetRfvcomSwitchObserverForTest(RecordSwitch);
    auto done = SetMode(RADIO_WORK_MODE_CELLULAR);
    ASSERT_TRUE(done.has_value());
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    // The cellular report mask (with the switches that go with it), "AT+CREG=2",
    // then the configuration saved on the way in.
    std::vector<std::string> sent = CommandsOn(1, from);
    // Guards the indexing below: on a shorter list size() - 2 could wrap round or land on the mask
    // command. The exact number is left open because further commands may follow the mask.
    ASSERT_GE(sent.size(), 3u) << testing::PrintToString(sent);
    EXPECT_EQ(sent[0].rfind("AT^CURC=2,", 0), 0u) << sent[0];
    EXPECT_NE(sent[0], kTtsCurc);
    EXPECT_EQ(sent[sent.size() - 2], "AT+CREG=2");
    EXPECT_EQ(sent.back(), kSysCfgBack);
    EXPECT_EQ(Switches(), (std::vector<unsigned long> { RFVCOM_TTS_PA_ON, RFVCOM_TTS_PA_OFF }));
    // Asks for the second report of this id; the first one came from EnterSatellite().
    auto status = host.WaitReport(VRIL_UNSOL_EXT_SATELLITE_STATUS, 0, nullptr, 2);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->Ints(), std::vector<int32_t> { 0 });
    EXPECT_EQ(GetRadioWorkModeWithModemId(0), RADIO_WORK_MODE_CELLULAR);

    // Ordinary requests are served again.
    modem.Answer("AT+CSQ", { "+CSQ: 20,99", "OK" });
    const char *strings[2] = { "AT+CSQ\r", nullptr };
    void *token = host.Request(VRIL_REQUEST_OEM_HOOK_STRINGS, strings, 8, 0);
    auto passed = host.WaitCompletion(token);
    ASSERT_TRUE(passed.has_value());
    EXPECT_EQ(passed->error, VRIL_E_SUCCESS);
    EXPECT_TRUE(modem.HasCommand("AT+CSQ", 0, 1));
    EXPECT_TRUE(NoHostFaults(host));
}

TEST_P(SatelliteMode, RefusedTargetsAndTheSameMode)
{
    struct Case {
        const char *name;
        std::vector<uint8_t> payload;
        int32_t error;
        std::optional<int32_t> report; // 2141 with this mode, or none
    };
    // Target 2 is refused like 3 and -1, yet it alone is followed by a report of the unchanged
    // mode 0. Asking for the current mode succeeds without a command or a report.
    const Case cases[] = {
        { "target 2", Ints({ 2 }), VRIL_E_INVALID_ARGUMENTS, 0 },
        { "target 3", Ints({ 3 }), VRIL_E_INVALID_ARGUMENTS, std::nullopt },
        { "target -1", Ints({ -1 }), VRIL_E_INVALID_ARGUMENTS, std::nullopt },
        { "no data", {}, VRIL_E_INVALID_ARGUMENTS, std::nullopt },
        { "same mode", Ints({ 0 }), VRIL_E_SUCCESS, std::nullopt },
    };
    for (const Case &c : cases) {
        size_t from = modem.CommandCount();
        // Taken before the request, so a new report is number reports + 1: for "target 2" that is
        // 0 + 1, the first one.
        size_t reports = host.ReportCount(VRIL_UNSOL_EXT_SATELLITE_STATUS);
        void *token = host.Request(VRIL_REQUEST_SET_SATELLITE_STATUS, c.payload.empty() ? nullptr : c.payload.data(),
            c.payload.size(), 0);
        auto done = host.WaitCompletion(token);
        ASSERT_TRUE(done.has_value()) << c.name;
        EXPECT_EQ(done->error, c.error) << c.name;
        EXPECT_TRUE(CommandsOn(1, from).empty()) << c.name;
        // The report, when there is one, follows the answer.
        if (c.report.has_value()) {
            auto status = host.WaitReport(VRIL_UNSOL_EXT_SATELLITE_STATUS, 0, nullptr, reports + 1);
            ASSERT_TRUE(status.has_value()) << c.name;
            EXPECT_EQ(status->Ints(), std::vector<int32_t> { *c.report }) << c.name;
        } else {
            EXPECT_EQ(host.ReportCount(VRIL_UNSOL_EXT_SATELLITE_STATUS), reports) << c.name;
        }
    }
    // 798 runs on the same channel behind them: no late report came, and
    // the cellular modem reads its mode.
    void *token = host.Request(VRIL_REQUEST_GET_SATELLITE_STATUS, nullptr, 0, 0);
    auto mode = host.WaitCompletion(token);
    ASSERT_TRUE(mode.has_value());
    EXPECT_EQ(mode->error, VRIL_E_SUCCESS);
    EXPECT_EQ(mode->Ints(), std::vector<int32_t> { 0 });
    EXPECT_EQ(host.ReportCount(VRIL_UNSOL_EXT_SATELLITE_STATUS), 1u);
    EXPECT_EQ(GetRadioWorkModeWithModemId(0), RADIO_WORK_MODE_CELLULAR);
}

TEST_P(SatelliteMode, FailedSwitchesKeepTheModeAndRestoreTheOldReporting)
{
    struct Case {
        const char *name;
        const char *failing; // the command answered ERROR
    };
    const Case intoSatellite[] = {
        { "query fails", "AT^SYSCFGEX?" },
        { "write fails", "AT^SYSCFGEX=" },
    };
    // The standing query answer is removed so that the "ERROR" of the first case can reach the
    // query. Each pass then adds the failing answer ahead of the ordinary one.
    modem.RemoveRule(sysCfgRule);
    for (const Case &c : intoSatellite) {
        int rule = modem.AnswerOnce(c.failing, { "ERROR" }, 0, 1);
        int queryRule = modem.Answer("AT^SYSCFGEX?", { kSysCfgLine, "OK" });
        size_t from = modem.CommandCount();
        auto done = SetMode(RADIO_WORK_MODE_TTS);
        ASSERT_TRUE(done.has_value()) << c.name;
        EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE) << c.name;
        std::vector<std::string> sent = CommandsOn(1, from);
        // The cellular report mask comes back after the failed step, then "AT+CREG=2".
        auto query = std::find(sent.begin(), sent.end(), std::string("AT^SYSCFGEX?"));
        ASSERT_NE(query, sent.end()) << c.name;
        // The search starts at the query because the satellite mask, sent earlier in the same
        // list, has the same prefix and would be found first.
        auto curc = std::find_if(query, sent.end(), [](const std::string &t) { return t.rfind("AT^CURC=2,", 0) == 0; });
        ASSERT_NE(curc, sent.end()) << c.name << testing::PrintToString(sent);
        EXPECT_NE(*curc, kTtsCurc) << c.name;
        EXPECT_EQ(sent.back(), "AT+CREG=2") << c.name;
        EXPECT_EQ(std::count(sent.begin(), sent.end(), std::string("AT^SATCOMASSIST=1")), 0) << c.name;
        // The distance from the array's start gives the case number, so the first case waits for
        // report 1 and the second for report 2. This needs c to be a reference into the array; a
        // copy would break it.
        auto status = host.WaitReport(VRIL_UNSOL_EXT_SATELLITE_STATUS, 0, nullptr,
            &c - intoSatellite + 1);
        ASSERT_TRUE(status.has_value()) << c.name;
        EXPECT_EQ(status->Ints(), std::vector<int32_t> { 0 }) << c.name;
        EXPECT_EQ(GetRadioWorkModeWithModemId(0), RADIO_WORK_MODE_CELLULAR) << c.name;
        modem.RemoveRule(rule);
        modem.RemoveRule(queryRule);
    }
    sysCfgRule = modem.Answer("AT^SYSCFGEX?", { kSysCfgLine, "OK" });

    EnterSatellite();
    modem.AnswerOnce("AT^SYSCFGEX=", { "ERROR" }, 0, 1);
    size_t from = modem.CommandCount();
    auto done = SetMode(RADIO_WORK_MODE_CELLULAR);
    ASSERT_TRUE(done.has_value());
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
    std::vector<std::string> sent = CommandsOn(1, from);
    // Five covers the cellular mask and "AT+CREG=2", then the refused write and the two commands
    // that bring satellite reporting back.
    ASSERT_GE(sent.size(), 5u) << testing::PrintToString(sent);
    EXPECT_EQ(sent[sent.size() - 3], kSysCfgBack);
    EXPECT_EQ(sent[sent.size() - 2], kTtsCurc);
    EXPECT_EQ(sent.back(), "AT+CREG=1");
    // One entry for the whole test: neither the two failed ways in nor the failed way back asked
    // for a PA switch.
    EXPECT_EQ(Switches(), std::vector<unsigned long> { RFVCOM_TTS_PA_ON });
    std::vector<Report> status = ReportsOf(VRIL_UNSOL_EXT_SATELLITE_STATUS, 0);
    ASSERT_FALSE(status.empty());
    EXPECT_EQ(status.back().Ints(), std::vector<int32_t> { 1 });
    EXPECT_EQ(GetRadioWorkModeWithModemId(0), RADIO_WORK_MODE_TTS);
}

INSTANTIATE_TEST_SUITE_P(Layouts, SatelliteMode, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "SixChannels" : "FourChannels"; });

} // namespace
