// The reset watcher over the kernel's reset devices (FIFOs under the test
// root): the texts it acts on, the phases of a going-down modem and of the
// audio-DSP reset.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "at_channel.h"
#include "ext_services.h"
#include "fake_host.h"
#include "modem_control.h"
#include "reset_fixture.h"
#include "scripted_modem.h"
#include "testkit_gtest.h"
#include "vril_unsol_ids.h"

using namespace testkit;
using namespace resettest;

namespace {

bool IsResetInd(const Report &report, int32_t value)
{
    return report.Ints() == std::vector<int32_t> { value };
}

} // namespace

TEST(ResetWatcher, ModemOffReleasesPendingCommandsOfEveryModemAndReportsTheReset)
{
    ScriptedModem modem({ .modems = 2 });
    HoldAtInit(modem);
    modem.SetParam("persist.odm.ril.zqd.apreset", "true");
    ResetDevices devices(modem);
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    WaitStarted(host, 2);

    modem.Silence("AT+PENDING");
    PendingCommand first { "AT+PENDING" };
    PendingCommand second { "AT+PENDING" };
    ASSERT_TRUE(StartPendingCommand(modem, first, 0, 1));
    ASSERT_TRUE(StartPendingCommand(modem, second, 1, 2));

    ASSERT_TRUE(devices.modemDevice.Report(host, "MODEM_STATE_OFF"));
    EXPECT_EQ(PendingResult(first), AT_ERROR_CHANNEL_CLOSED);
    EXPECT_EQ(PendingResult(second), AT_ERROR_CHANNEL_CLOSED);
    for (int32_t m = 0; m < 2; m++) {
        auto report = host.WaitReport(VRIL_UNSOL_EXT_RESET_IND, m);
        ASSERT_TRUE(report.has_value()) << "m" << m;
        EXPECT_TRUE(IsResetInd(*report, 0)) << "m" << m;
        EXPECT_EQ(report->thread.name, "ostrel_reset");
    }
    // The mark of an application-asked reset is consumed by the phase.
    ASSERT_TRUE(host.Log().WaitLog("[HandleModemResetFlag] m1 modem reset and flag is"));
    EXPECT_EQ(Param("persist.odm.ril.zqd.apreset"), "false");
    // A later command on a closed channel fails at once.
    PendingCommand late { "AT+LATE" };
    OnModemThread(0, [&] { RequestAsyncTimedCallback(SendPendingCommand, &late, nullptr, 1); });
    EXPECT_EQ(PendingResult(late), AT_ERROR_CHANNEL_CLOSED);
    EXPECT_FALSE(modem.HasCommand("AT+LATE"));
    // The going-down phase changes neither the host's records nor the radio.
    EXPECT_EQ(host.ResetCount(), 0);
    EXPECT_EQ(host.ModemState(), 0);
    EXPECT_EQ(host.Callbacks()->CurrentStateEx(0), VRIL_RADIO_STATE_UNAVAILABLE);
    EXPECT_TRUE(NoHostFaults(host));
}

// A state text is one readable event; device 0 is the modem's, 1 the audio DSP's.
struct StateText {
    int device;
    std::string text;
};

struct TextCase {
    const char *name;
    std::vector<StateText> texts;
    size_t goingDown;   // phase 0 runs
    size_t hifiBegins;  // phase 9 runs
    size_t invalid;     // "state invalid" lines
};

void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << c.name;
}

const TextCase kTextCases[] = {
    { "ReadyFirst", { { 0, "MODEM_STATE_READY" } }, 0, 0, 1 },
    { "OffTwice", { { 0, "MODEM_STATE_OFF" }, { 0, "MODEM_STATE_OFF" } }, 1, 0, 1 },
    // Only the first characters are looked at.
    { "OffPrefixWithMore", { { 0, "MODEM_STATE_OFF\n" } }, 1, 0, 0 },
    { "LowerCase", { { 0, "modem_state_off" } }, 0, 0, 1 },
    { "Truncated", { { 0, "MODEM_STATE_OF" } }, 0, 0, 1 },
    // 25 bytes per event: the rest of an over-long text is the next, invalid, event.
    { "OverLong", { { 0, "MODEM_STATE_OFF" + std::string(20, 'x') } }, 1, 0, 1 },
    { "HifiReadyFirst", { { 1, "HIFI_RESET_STATE_READY" } }, 0, 0, 1 },
    { "HifiOffTwice", { { 1, "HIFI_RESET_STATE_OFF" }, { 1, "HIFI_RESET_STATE_OFF" } }, 0, 1, 1 },
    // Each device keeps its own state.
    { "ModemTextOnHifiDevice", { { 1, "MODEM_STATE_OFF" } }, 0, 0, 1 },
    { "BothDevices", { { 1, "HIFI_RESET_STATE_OFF" }, { 0, "MODEM_STATE_OFF" } }, 1, 1, 0 },
};

class ResetStateTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(ResetStateTexts, OnlyTheTextOfTheCurrentStateRunsAPhase)
{
    const TextCase &c = GetParam();
    ScriptedModem modem;
    HoldAtInit(modem);
    ResetDevices devices(modem);
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    WaitStarted(host, 1);

    for (const StateText &text : c.texts) {
        ResetDevice &device = text.device == 0 ? devices.modemDevice : devices.hifiDevice;
        ASSERT_TRUE(device.Report(host, text.text)) << text.text;
    }
    size_t from = 0;
    for (size_t i = 0; i < c.invalid; i++) {
        auto line = host.Log().WaitLog("state invalid", from);
        ASSERT_TRUE(line.has_value());
        from = line->index + 1;
    }
    auto indOf = [](int32_t value) { return [value](const Report &r) { return IsResetInd(r, value); }; };
    if (c.goingDown > 0) {
        ASSERT_TRUE(host.WaitReport(VRIL_UNSOL_EXT_RESET_IND, 0, indOf(0), c.goingDown).has_value());
    }
    if (c.hifiBegins > 0) {
        ASSERT_TRUE(host.WaitReport(VRIL_UNSOL_EXT_RESET_IND, 0, indOf(9), c.hifiBegins).has_value());
    }
    EXPECT_EQ(host.Log().CountLog("[ProcResetState] m0 state: 0"), c.goingDown);
    EXPECT_EQ(host.Log().CountLog("handle hifi reset begin"), c.hifiBegins);
    EXPECT_EQ(host.Log().CountLog("state invalid"), c.invalid);
    EXPECT_EQ(host.ReportCount(VRIL_UNSOL_EXT_RESET_IND), c.goingDown + c.hifiBegins);
}

INSTANTIATE_TEST_SUITE_P(Texts, ResetStateTexts, ::testing::ValuesIn(kTextCases),
    [](const ::testing::TestParamInfo<TextCase> &info) { return std::string(info.param.name); });

struct HifiCase {
    const char *name;
    bool sixChannels;
    bool refused; // the modem answers ERROR to the audio-DSP commands
};

void PrintTo(const HifiCase &c, std::ostream *os)
{
    *os << c.name;
}

class HifiReset : public ::testing::TestWithParam<HifiCase> {};

TEST_P(HifiReset, BeginHangsUpAndEndRestoresOnTheAudioChannelOfEveryModem)
{
    const HifiCase &c = GetParam();
    const int channel = c.sixChannels ? 2 : 1;
    ScriptedModem modem({ .modems = 2, .sixChannels = c.sixChannels });
    HoldAtInit(modem);
    if (c.refused) {
        modem.Answer("AT^HIFIRESET", { "ERROR" });
        modem.Answer("ATH", { "ERROR" });
    }
    ResetDevices devices(modem);
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    WaitStarted(host, 2);

    ASSERT_TRUE(devices.hifiDevice.Report(host, "HIFI_RESET_STATE_OFF"));
    for (int m = 0; m < 2; m++) {
        auto report = host.WaitReport(VRIL_UNSOL_EXT_RESET_IND, m);
        ASSERT_TRUE(report.has_value());
        EXPECT_TRUE(IsResetInd(*report, 9));
        auto begin = modem.WaitCommand("AT^HIFIRESET=0", m, channel);
        ASSERT_TRUE(begin.has_value()) << "m" << m;
        auto hangUp = modem.WaitCommand("ATH", m, channel);
        ASSERT_TRUE(hangUp.has_value()) << "m" << m;
        EXPECT_LT(begin->index, hangUp->index);
    }
    size_t from = modem.CommandCount();
    ASSERT_TRUE(devices.hifiDevice.Report(host, "HIFI_RESET_STATE_READY"));
    for (int m = 0; m < 2; m++) {
        ASSERT_TRUE(modem.WaitCommand("AT^HIFIRESET=1", m, channel, from).has_value()) << "m" << m;
    }
    if (c.refused) {
        EXPECT_TRUE(host.Log().WaitLog("hifi reset begin fail"));
        EXPECT_TRUE(host.Log().WaitLog("ERROR: call end by ATH failed"));
        EXPECT_TRUE(host.Log().WaitLog("hifi reset end fail"));
    }
    // The audio-DSP reset leaves the modem's channels and the radio alone.
    for (int m = 0; m < 2; m++) {
        EXPECT_TRUE(modem.IsDeviceOpenedByOthers(m, 0));
    }
    EXPECT_EQ(host.ReportCount(VRIL_UNSOL_EXT_RESET_IND), 2u);
    for (const Command &command : modem.Commands()) {
        if (command.text.rfind("AT^HIFIRESET", 0) == 0 || command.text == "ATH") {
            EXPECT_EQ(command.channel, channel) << command.text;
        }
    }
    EXPECT_TRUE(NoHostFaults(host));
}

INSTANTIATE_TEST_SUITE_P(Builds, HifiReset,
    ::testing::Values(HifiCase { "FourChannels", false, false }, HifiCase { "SixChannels", true, false },
        HifiCase { "FourChannelsRefused", false, true }),
    [](const ::testing::TestParamInfo<HifiCase> &info) { return std::string(info.param.name); });

TEST(ResetWatcher, MissingDeviceLeavesTheLibraryWithoutSupervision)
{
    ScriptedModem modem;
    HoldAtInit(modem);
    // Only the modem's device exists: the watcher needs both.
    ResetDevice modemDevice(modem, kModemResetDevice);
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    ASSERT_TRUE(host.Log().WaitLog("open /dev/hifi_reset0 state failed(2)"));
    WaitStarted(host, 1);
    // The library runs on: commands are still answered.
    PendingCommand command { "AT+ALIVE" };
    OnModemThread(0, [&] { RequestAsyncTimedCallback(SendPendingCommand, &command, nullptr, 1); });
    EXPECT_EQ(PendingResult(command), 0);
}

TEST(ResetWatcher, SatelliteModeAlsoTellsTheBooster)
{
    ScriptedModem modem;
    HoldAtInit(modem);
    ResetDevices devices(modem);
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    WaitStarted(host, 1);
    SetRadioWorkModeWithModemId(RADIO_WORK_MODE_TTS, 0);

    ASSERT_TRUE(devices.modemDevice.Report(host, "MODEM_STATE_OFF"));
    auto ind = host.WaitReport(VRIL_UNSOL_EXT_RESET_IND, 0);
    ASSERT_TRUE(ind.has_value());
    auto frame = host.WaitReport(VRIL_UNSOL_OEM_HOOK_RAW, 0);
    ASSERT_TRUE(frame.has_value());
    EXPECT_LT(ind->seq, frame->seq);
    // "QOEMHOOK", hook 598046, 12 bytes: module 100, stream 8: TLV 1007 of 4 bytes, message 7.
    const uint8_t expected[] = { 'Q', 'O', 'E', 'M', 'H', 'O', 'O', 'K', 0x1E, 0x20, 0x09, 0x00, 12, 0, 0, 0, 100, 0,
        8, 0, 0xEF, 0x03, 4, 0, 7, 0, 0, 0 };
    EXPECT_EQ(frame->bytes, std::vector<uint8_t>(std::begin(expected), std::end(expected)));
}
