// A modem reset to its end: the modem goes down and comes back, the host's
// records and reports follow in order, and the process ends with status 0
// once the reset count reaches the modem number. Each scenario runs in a
// child process (death-test style), which the library ends; the child
// prints what the host saw from an exit handler, and the parent matches it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "at_channel.h"
#include "at_engine_testing.h"
#include "fake_host.h"
#include "modem_control.h"
#include "reset_fixture.h"
#include "scripted_modem.h"
#include "sim_services.h"
#include "vril_unsol_ids.h"

using namespace testkit;
using namespace resettest;

namespace {

// What the host saw from the moment the test armed it. Never destroyed:
// the library ends the process while its threads still report.
struct Sequence {
    std::mutex mutex;
    FakeHost *host = nullptr;
    bool armed = false;
    size_t storesSeen = 0;
    std::vector<std::string> events;
    std::string root;
};

Sequence &Seen()
{
    static auto *sequence = new Sequence();
    return *sequence;
}

// Host records stored since the last look, as events; the mutex is held.
void TakeStores(Sequence &seen)
{
    std::vector<StoredRecord> stores = seen.host->Stores();
    for (size_t i = seen.storesSeen; i < stores.size(); i++) {
        const StoredRecord &stored = stores[i];
        int32_t word = 0;
        if (stored.bytes.size() >= sizeof(word)) {
            memcpy(&word, stored.bytes.data(), sizeof(word));
        }
        if (stored.type == VRIL_STATE_TYPE_MODEM_STATE) {
            seen.events.push_back("state" + std::to_string(word));
        } else if (stored.type == VRIL_STATE_TYPE_RESET_COUNT) {
            seen.events.push_back("count" + std::to_string(word));
        }
    }
    seen.storesSeen = stores.size();
}

void Observe(const Completion *, const Report *report)
{
    static const std::map<int32_t, std::string> kNames = {
        { VRIL_UNSOL_EXT_RESET_IND, "ind" },
        { VRIL_UNSOL_EXT_OSTREL_MODEM_RESET_EVENT, "resetevent" },
        { VRIL_UNSOL_RESPONSE_RADIO_STATE_CHANGED, "radio" },
        { VRIL_UNSOL_TTS_RADIO_STATE_CHANGED, "tts" },
    };
    if (report == nullptr) {
        return;
    }
    auto name = kNames.find(report->id);
    if (name == kNames.end()) {
        return;
    }
    Sequence &seen = Seen();
    std::lock_guard<std::mutex> guard(seen.mutex);
    if (!seen.armed) {
        return;
    }
    TakeStores(seen);
    std::string event = name->second;
    for (int32_t word : report->Ints()) {
        event += std::to_string(word);
    }
    seen.events.push_back(event + "_m" + std::to_string(report->modemId));
}

void PrintAtExit()
{
    Sequence &seen = Seen();
    std::string line;
    {
        std::lock_guard<std::mutex> guard(seen.mutex);
        TakeStores(seen);
        line = "sequence:";
        for (const std::string &event : seen.events) {
            line += " " + event;
        }
        line += " exit auto_sim_pin=" + Param("odm.ril.modem.auto_sim_pin");
        line += " count=" + std::to_string(seen.host->ResetCount());
        line += " faults=" + std::to_string(seen.host->Faults().size());
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    std::error_code ignored;
    std::filesystem::remove_all(seen.root, ignored);
}

void Arm(FakeHost &host, const ScriptedModem &modem)
{
    Sequence &seen = Seen();
    std::lock_guard<std::mutex> guard(seen.mutex);
    seen.host = &host;
    seen.root = modem.Root();
    seen.storesSeen = host.Stores().size();
    seen.armed = true;
    std::atexit(PrintAtExit);
}

// Only an exit ends the wait; reaching the safety deadline fails the test.
void WaitForTheEnd(FakeHost &host)
{
    host.Log().WaitLog("this line is never logged");
    std::fprintf(stderr, "the process did not end\n");
}

struct ExitCase {
    const char *name;
    int modems;
    std::vector<std::pair<const char *, const char *>> params;
    int32_t resetCount; // the host's count before the reset
    int32_t modemState; // the host's modem-state word, -1: no record
    const char *expected;
};

void PrintTo(const ExitCase &c, std::ostream *os)
{
    *os << c.name;
}

void ModemResetScenario(const ExitCase &c)
{
    ScriptedModem modem({ .modems = c.modems });
    HoldAtInit(modem);
    for (const auto &[key, value] : c.params) {
        modem.SetParam(key, value);
    }
    ResetDevices devices(modem);
    FakeHost host;
    host.SetObserver(Observe);
    host.SetResetCount(c.resetCount);
    if (c.modemState < 0) {
        host.SetStateMissing(VRIL_STATE_TYPE_MODEM_STATE, true);
    } else {
        host.SetModemState(c.modemState);
    }
    ASSERT_NE(host.Start(), nullptr);
    WaitStarted(host, c.modems);
    for (int m = 0; m < c.modems; m++) {
        SetRadio(m, VRIL_RADIO_STATE_OFF);
    }
    Arm(host, modem);
    ASSERT_TRUE(devices.modemDevice.Report(host, "MODEM_STATE_OFF"));
    ASSERT_TRUE(devices.modemDevice.Write("MODEM_STATE_READY"));
    WaitForTheEnd(host);
}

const ExitCase kExitCases[] = {
    // Each process serves its own modem by default: its first after-phase ends it.
    { "OneProcessPerModem", 1, {}, 0, 0,
        "sequence: ind0_m0 count1 radio_m0 tts1_m0 exit auto_sim_pin=true count=1 faults=0" },
    { "ThreeModemsEndAfterTheLast", 3, { { "ro.odm.ril.multi.rild", "false" } }, 0, 0,
        "sequence: ind0_m0 ind0_m1 ind0_m2 count1 radio_m0 tts1_m0 count1 radio_m1 tts1_m1 count1 radio_m2 tts1_m2 "
        "exit auto_sim_pin=true count=3 faults=0" },
    // More modems than exist count as three.
    { "ModemNumberCappedAtThree", 3,
        { { "ro.odm.ril.multi.rild", "false" }, { "ro.odm.config.ril.modem_number", "5" } }, 0, 0,
        "sequence: ind0_m0 ind0_m1 ind0_m2 count1 radio_m0 tts1_m0 count1 radio_m1 tts1_m1 count1 radio_m2 tts1_m2 "
        "exit auto_sim_pin=true count=3 faults=0" },
    // The host counts across restarts of the library.
    { "CountCarriedByTheHost", 3, { { "ro.odm.ril.multi.rild", "false" } }, 2, 0,
        "sequence: ind0_m0 ind0_m1 ind0_m2 count1 radio_m0 tts1_m0 exit auto_sim_pin=true count=3 faults=0" },
    { "SilentPinSwitchedOff", 1, { { "ro.odm.ril.reset_silent_pin", "false" } }, 0, 0,
        "sequence: ind0_m0 count1 radio_m0 tts1_m0 exit auto_sim_pin= count=1 faults=0" },
    // A reset the library started itself asks for no PIN entry.
    { "LibraryStartedReset", 1, {}, 0, 1,
        "sequence: ind0_m0 count1 radio_m0 tts1_m0 exit auto_sim_pin= count=1 faults=0" },
    // Without the record the process still ends, and asks for nothing.
    { "ModemStateRecordMissing", 1, {}, 0, -1,
        "sequence: ind0_m0 count1 radio_m0 tts1_m0 exit auto_sim_pin= count=1 faults=0" },
};

class ModemResetExit : public ::testing::TestWithParam<ExitCase> {};

} // namespace

TEST_P(ModemResetExit, EndsTheProcessOnceTheCountReachesTheModemNumber)
{
    const ExitCase &c = GetParam();
    EXPECT_EXIT(ModemResetScenario(c), ::testing::ExitedWithCode(0), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ModemResetExit, ::testing::ValuesIn(kExitCases),
    [](const ::testing::TestParamInfo<ExitCase> &info) { return std::string(info.param.name); });

// A command that the modem never answers, the probe unanswered too: the
// library resets the modem with a dump, and the kernel's reset follows.
void AtTimeoutScenario()
{
    ScriptedModem modem;
    HoldAtInit(modem);
    ResetDevices devices(modem);
    CreatePowerNode(modem);
    // Before the channels open: each takes its deadline when it is set up.
    SetAtCommandTimeoutForTest(200);
    FakeHost host;
    host.SetObserver(Observe);
    ASSERT_NE(host.Start(), nullptr);
    WaitStarted(host, 1);
    SetRadio(0, VRIL_RADIO_STATE_OFF);
    modem.Silence("AT+NEVER");
    Rule probe;
    probe.pattern = "^AT$";
    probe.regex = true;
    probe.mode = ReplyMode::None;
    modem.AddRule(probe);
    Arm(host, modem);

    PendingCommand never { "AT+NEVER" };
    ASSERT_TRUE(StartPendingCommand(modem, never, 0, 1));
    ASSERT_EQ(PendingResult(never), AT_ERROR_TIMEOUT);
    ASSERT_TRUE(modem.WaitCommandRegex("^AT$", 0, 1).has_value());
    ASSERT_TRUE(host.Log().WaitLog("[OstrelPowerStateSet] m0 write state file OK"));
    ASSERT_EQ(ReadPowerNode(modem), "11");
    ASSERT_EQ(host.ModemState(), 1);

    ASSERT_TRUE(devices.modemDevice.Report(host, "MODEM_STATE_OFF"));
    ASSERT_TRUE(devices.modemDevice.Write("MODEM_STATE_READY"));
    WaitForTheEnd(host);
}

TEST(ModemResetExit, AtTimeoutResetsTheModemAndTheProcessEnds)
{
    EXPECT_EXIT(AtTimeoutScenario(), ::testing::ExitedWithCode(0),
        "sequence: state1 resetevent1_m0 ind0_m0 count1 radio_m0 tts1_m0 exit auto_sim_pin= count=1 faults=0");
}

// The after-phase that does not end the process: the library runs on with
// its radio unavailable and watches for the next reset.
TEST(ModemResetAfterPhase, BelowTheModemNumberTheLibraryRunsOn)
{
    ScriptedModem modem;
    HoldAtInit(modem);
    modem.SetParam("ro.odm.ril.multi.rild", "false");
    ResetDevices devices(modem);
    FakeHost host;
    host.SetResetCount(5); // never cleared by the host
    ASSERT_NE(host.Start(), nullptr);
    WaitStarted(host, 1);
    SetRadio(0, VRIL_RADIO_STATE_OFF);
    OnModemThread(0, [] { SetSimChangeFlag(1); });

    ASSERT_TRUE(devices.modemDevice.Report(host, "MODEM_STATE_OFF"));
    ASSERT_TRUE(host.WaitReport(VRIL_UNSOL_EXT_RESET_IND, 0).has_value());
    ASSERT_TRUE(host.Log().WaitLog("[HandleModemResetFlag] m0 modem reset and flag is false"));
    property_set("persist.odm.ril.zqd.apreset", "true");
    ASSERT_TRUE(devices.modemDevice.Report(host, "MODEM_STATE_READY"));
    ASSERT_TRUE(host.Log().WaitLog("[ProcCcpuAfter] m0, modemNumber: 1, modemResetCount: 6"));
    auto consumed = host.Log().WaitLog("[HandleModemResetFlag] m0 modem reset and flag is true");
    EXPECT_TRUE(consumed.has_value());
    EXPECT_EQ(host.Callbacks()->CurrentStateEx(0), VRIL_RADIO_STATE_UNAVAILABLE);
    auto tts = host.WaitReport(VRIL_UNSOL_TTS_RADIO_STATE_CHANGED, 0);
    ASSERT_TRUE(tts.has_value());
    EXPECT_EQ(tts->Ints(), std::vector<int32_t> { 1 });
    int32_t closed = -1;
    int32_t simChange = -1;
    OnModemThread(0, [&] {
        closed = GetClosedFlag();
        simChange = GetSimChangeFlag();
    });
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(simChange, 0);
    EXPECT_EQ(Param("odm.ril.modem.auto_sim_pin"), "");
    // The watcher is back in its first state: the next reset is seen.
    ASSERT_TRUE(devices.modemDevice.Report(host, "MODEM_STATE_OFF"));
    EXPECT_TRUE(host.WaitReport(VRIL_UNSOL_EXT_RESET_IND, 0, nullptr, 2).has_value());
    EXPECT_FALSE(host.Log().HasLog("state invalid"));
    // The after-phase consumed the mark: the next phase finds it cleared.
    ASSERT_TRUE(consumed.has_value());
    EXPECT_TRUE(host.Log().WaitLog("[HandleModemResetFlag] m0 modem reset and flag is false", consumed->index));
    EXPECT_EQ(Param("persist.odm.ril.zqd.apreset"), "false");
}

TEST(ModemResetAfterPhase, WithoutResetCountRecordItStops)
{
    ScriptedModem modem;
    HoldAtInit(modem);
    ResetDevices devices(modem);
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    WaitStarted(host, 1);
    SetRadio(0, VRIL_RADIO_STATE_OFF);
    host.SetStateMissing(VRIL_STATE_TYPE_RESET_COUNT, true);

    ASSERT_TRUE(devices.modemDevice.Report(host, "MODEM_STATE_OFF"));
    ASSERT_TRUE(devices.modemDevice.Report(host, "MODEM_STATE_READY"));
    ASSERT_TRUE(host.Log().WaitLog("[ProcCcpuAfter] m0 modemResetCount == NULL"));
    EXPECT_EQ(host.Callbacks()->CurrentStateEx(0), VRIL_RADIO_STATE_OFF);
    EXPECT_EQ(host.ReportCount(VRIL_UNSOL_TTS_RADIO_STATE_CHANGED), 0u);
}
