// The modem's "^RESET:" line on channel 0: its causes, the worker that runs
// the phases off the reader thread, and bad or truncated lines; the reset of
// a failed "^PSINIT:" on the same worker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "at_channel.h"
#include "fake_host.h"
#include "modem_reset.h"
#include "reset_fixture.h"
#include "scripted_modem.h"
#include "testkit_gtest.h"
#include "vril_unsol_ids.h"

using namespace testkit;
using namespace resettest;

namespace {

struct LineCase {
    const char *line;
    const char *log;          // what the line leads to
    int32_t resetInd;         // payload of the 2018 report it sends, -1 none
    const char *thread;       // the thread that sends it
    std::vector<const char *> commands; // on the audio channel, in order
};

// In the order they reach the modem's channel 0; none of them closes the channels.
const LineCase kLineCases[] = {
    { "^RESET:", "[UnsolicitedResetCommand] m0 AtTokNextInt failed", -1, nullptr, {} },
    { "^RESET: x", "[UnsolicitedResetCommand] m0 AtTokNextInt failed", -1, nullptr, {} },
    { "^RESET: 7", "[ProcResetState] m0 default", -1, nullptr, {} },
    // Back without having gone down: counted by the host, nothing else.
    { "^RESET: 1", "[ProcCcpuAfter] m0 reset flag is not 1", -1, nullptr, {} },
    { "^RESET: 3", "[ProcResetState] m0 handle hifi reset end", -1, nullptr, { "AT^HIFIRESET=1" } },
    { "^RESET: 9", "[ProcResetState] m0 handle hifi reset begin, state: 9", 9, "ostrel_reset_wk",
        { "AT^HIFIRESET=0", "ATH" } },
    // Cause 2 hangs up on the reader thread itself and never becomes a phase.
    { "^RESET: 2", "[UnsolicitedResetCommand] m0 handle hifi reset start, state: 2", 2, "ostrel_reader", { "ATH" } },
};

} // namespace

TEST(ResetLine, EachCauseLeadsToItsPhase)
{
    ScriptedModem modem;
    HoldAtInit(modem);
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    WaitStarted(host, 1);
    SetRadio(0, VRIL_RADIO_STATE_OFF);

    for (const LineCase &c : kLineCases) {
        SCOPED_TRACE(c.line);
        size_t logFrom = host.Log().Size();
        size_t commandFrom = modem.CommandCount();
        size_t indsBefore = host.ReportCount(VRIL_UNSOL_EXT_RESET_IND);
        modem.Inject(0, 0, c.line);
        ASSERT_TRUE(host.Log().WaitLog(c.log, logFrom));
        for (const char *command : c.commands) {
            auto sent = modem.WaitCommand(command, 0, 1, commandFrom);
            ASSERT_TRUE(sent.has_value()) << command;
            commandFrom = sent->index + 1;
        }
        if (c.resetInd >= 0) {
            auto report = host.WaitReport(VRIL_UNSOL_EXT_RESET_IND, 0, nullptr, indsBefore + 1);
            ASSERT_TRUE(report.has_value());
            EXPECT_EQ(report->Ints(), std::vector<int32_t> { c.resetInd });
            EXPECT_EQ(report->thread.name, c.thread);
        } else {
            EXPECT_EQ(host.ReportCount(VRIL_UNSOL_EXT_RESET_IND), indsBefore);
        }
    }
    EXPECT_FALSE(host.Log().HasLog("[ProcResetState] m0 state: 2"));
    // The stray after-phase stored its count and stopped before the radio.
    EXPECT_EQ(host.ResetCount(), 1);
    EXPECT_EQ(host.Callbacks()->CurrentStateEx(0), VRIL_RADIO_STATE_OFF);
    EXPECT_TRUE(modem.IsDeviceOpenedByOthers(0, 0));
    EXPECT_TRUE(NoHostFaults(host));
}

TEST(ResetLine, EveryTruncationFailsCleanly)
{
    ScriptedModem modem;
    HoldAtInit(modem);
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    WaitStarted(host, 1);

    const std::string good = "^RESET: 2";
    OnModemThread(0, [&] {
        UnsolicitedResetCommand(nullptr, nullptr);
        for (size_t n = 0; n < good.size(); ++n) {
            std::string cut = good.substr(0, n);
            UnsolicitedResetCommand(cut.c_str(), nullptr);
        }
    });
    // Without the colon the cursor never starts; with it the number is missing.
    EXPECT_EQ(host.Log().CountLog("[UnsolicitedResetCommand] m0 AtTokStart failed"), std::string("^RESET").size() + 1);
    EXPECT_EQ(host.Log().CountLog("[UnsolicitedResetCommand] m0 AtTokNextInt failed"), good.size() - std::string("^RESET").size() - 1);
    EXPECT_EQ(host.ReportCount(VRIL_UNSOL_EXT_RESET_IND), 0u);
    // The whole line hangs up once; a truncated one queued before it would show first.
    OnModemThread(0, [&] { UnsolicitedResetCommand(good.c_str(), nullptr); });
    ASSERT_TRUE(modem.WaitCommand("ATH", 0, 1).has_value());
    size_t hangUps = 0;
    for (const Command &command : modem.Commands()) {
        hangUps += command.text == "ATH" ? 1 : 0;
    }
    EXPECT_EQ(hangUps, 1u);
    EXPECT_EQ(host.ReportCount(VRIL_UNSOL_EXT_RESET_IND), 1u);
}

TEST(ResetLine, GoingDownWhileAnotherChannelWaitsReleasesItAndLineInputGoesOn)
{
    ScriptedModem modem({ .modems = 2 });
    HoldAtInit(modem);
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    WaitStarted(host, 2);
    modem.Silence("AT+PENDING");
    PendingCommand pending { "AT+PENDING" };
    ASSERT_TRUE(StartPendingCommand(modem, pending, 0, 1));

    modem.Inject(0, 0, "^RESET: 0");
    EXPECT_EQ(PendingResult(pending), AT_ERROR_CHANNEL_CLOSED);
    auto report = host.WaitReport(VRIL_UNSOL_EXT_RESET_IND, 0);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->Ints(), std::vector<int32_t> { 0 });
    EXPECT_EQ(report->thread.name, "ostrel_reset_wk");
    ASSERT_TRUE(host.Log().WaitLog("[HandleModemResetFlag] m0 modem reset and flag is false"));

    // The reader still serves the other modem: its answers and its lines.
    PendingCommand other { "AT+OTHER" };
    OnModemThread(1, [&] { RequestAsyncTimedCallback(SendPendingCommand, &other, nullptr, 1); });
    EXPECT_EQ(PendingResult(other), 0);
    modem.Inject(1, 0, "^RESET: 7");
    EXPECT_TRUE(host.Log().WaitLog("[ProcResetState] m1 default"));
    EXPECT_EQ(host.ReportCount(VRIL_UNSOL_EXT_RESET_IND, 1), 0u);
    EXPECT_TRUE(modem.IsDeviceOpenedByOthers(1, 0));
    EXPECT_TRUE(NoHostFaults(host));
}

// The host's modem-state record, held by the test: a library reset waits
// for it before it reports or touches the modem.
class HeldModemStateRecord {
public:
    explicit HeldModemStateRecord(const VrilEnv *env) : env_(env) { env_->LockState(VRIL_STATE_TYPE_MODEM_STATE); }
    ~HeldModemStateRecord() { Release(); }
    HeldModemStateRecord(const HeldModemStateRecord &) = delete;
    HeldModemStateRecord &operator=(const HeldModemStateRecord &) = delete;
    void Release()
    {
        if (held_) {
            held_ = false;
            env_->UnlockState(VRIL_STATE_TYPE_MODEM_STATE);
        }
    }

private:
    const VrilEnv *env_;
    bool held_ = true;
};

// A protocol stack that failed to start resets its modem on the reset
// worker: while that reset still waits, the reader dispatches the other
// modem's lines.
TEST(ResetLine, FailedProtocolStackResetsOffTheReaderThread)
{
    ScriptedModem modem({ .modems = 2 });
    HoldAtInit(modem);
    CreatePowerNode(modem);
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    WaitStarted(host, 2);

    HeldModemStateRecord record(host.Env());
    modem.Inject(1, 0, "^PSINIT: 0");
    auto psInit = host.WaitReport(VRIL_UNSOL_EXT_PS_INIT, 1);
    ASSERT_TRUE(psInit.has_value());
    EXPECT_EQ(psInit->Ints(), std::vector<int32_t> { 0 });
    modem.Inject(0, 0, "^SIMST: 255,0");
    auto other = host.WaitReport(VRIL_UNSOL_EXT_DSDS_SIM_STATUS_CHANGED, 0);
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->thread.name, "ostrel_reader");
    EXPECT_EQ(host.ReportCount(VRIL_UNSOL_EXT_OSTREL_MODEM_RESET_EVENT), 0u); // the reset is still waiting

    record.Release();
    auto reset = host.WaitReport(VRIL_UNSOL_EXT_OSTREL_MODEM_RESET_EVENT, 1);
    ASSERT_TRUE(reset.has_value());
    EXPECT_EQ(reset->Ints(), std::vector<int32_t> { 1 });
    EXPECT_EQ(reset->thread.name, "ostrel_reset_wk");
    ASSERT_TRUE(host.Log().WaitLog("[OstrelPowerStateSet] m1 write state file OK"));
    EXPECT_EQ(ReadPowerNode(modem), "11"); // with a dump
    EXPECT_EQ(host.ModemState(), 1);
    EXPECT_EQ(host.ReportCount(VRIL_UNSOL_EXT_OSTREL_MODEM_RESET_EVENT, 0), 0u);
    EXPECT_TRUE(NoHostFaults(host));
}
