// The RSMC and TTS RF paths with their parameters set: what the cellular
// radios' power announcements and the RSMC cycle send as "AT^SATCOMASSIST",
// and which "/dev/rfvcom" switches they issue.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "ext_services.h"
#include "fake_host.h"
#include "modem_threads.h"
#include "satellite_testing.h"
#include "scripted_modem.h"
#include "testkit_gtest.h"

using namespace testkit;

namespace {

constexpr int32_t kChannel = 1;

struct Switch {
    unsigned long request;
    bool opened;
    int32_t result;
};

std::mutex g_switchMutex;
std::vector<Switch> g_switches;

void RecordSwitch(unsigned long request, bool opened, int32_t result)
{
    std::lock_guard<std::mutex> lock(g_switchMutex);
    g_switches.push_back({ request, opened, result });
}

std::vector<unsigned long> SwitchRequests()
{
    std::lock_guard<std::mutex> lock(g_switchMutex);
    std::vector<unsigned long> out;
    for (const Switch &s : g_switches) {
        out.push_back(s.request);
    }
    return out;
}

// Two modems, powered on, their AT initialisation held back.
class SatelliteRf : public ::testing::Test {
protected:
    SatelliteRf() : modem({ .modems = 2 }) {}

    void Start(const std::map<std::string, std::string> &params = {})
    {
        SetRfvcomSwitchObserverForTest(RecordSwitch);
        SetRsmcCheckIntervalForTest(1000);
        modem.SetParam("odm.ril.modem.timedwait_cpstate", "3600");
        for (const auto &[key, value] : params) {
            ASSERT_TRUE(modem.SetParam(key, value));
        }
        ASSERT_NE(host.Start(), nullptr);
        ASSERT_TRUE(WaitPoweredOn(host, modem));
    }

    void TearDown() override
    {
        SetRfvcomSwitchObserverForTest(nullptr);
        SetRsmcCheckIntervalForTest(0);
    }

    // The radio of a modem announced on (1) or off (0), on its channel 1.
    void Announce(int32_t modemId, int32_t powerOn)
    {
        ASSERT_TRUE(OnCommandThread(modemId, kChannel, [powerOn] { UpdateSatelliteCfg(powerOn); }));
    }

    std::vector<std::string> Sent(size_t from) const
    {
        std::vector<std::string> texts;
        for (const Command &c : modem.Commands()) {
            if (c.index >= from && c.text.rfind("AT^SATCOMASSIST", 0) == 0) {
                texts.push_back(std::to_string(c.modem) + ":" + std::to_string(c.channel) + " " + c.text);
            }
        }
        return texts;
    }

    void CreateRfvcom() const
    {
        std::ofstream(modem.Root() + "/dev/rfvcom").put('\0');
    }

    ScriptedModem modem;
    FakeHost host;
};

TEST_F(SatelliteRf, FirstRadioOnSendsOption2AndTheLastOffOption1)
{
    Start();
    size_t from = modem.CommandCount();
    Announce(0, 1);
    EXPECT_EQ(Sent(from), std::vector<std::string> { "0:1 AT^SATCOMASSIST=2" });
    EXPECT_EQ(GetRsmcMipiStatus(), 2);
    // Modem 0 is already on: modem 1 coming on, and modem 0 again, send nothing.
    from = modem.CommandCount();
    Announce(1, 1);
    Announce(0, 1);
    Announce(0, 0);
    EXPECT_TRUE(Sent(from).empty());
    // The last radio goes off: with RSMC disabled and option 2 accepted
    // last, option 1 is not sent.
    Announce(1, 0);
    EXPECT_TRUE(Sent(from).empty());
    EXPECT_EQ(GetRsmcMipiStatus(), 2);
    // Nothing was configured by parameter: no PA switch at all.
    EXPECT_TRUE(SwitchRequests().empty());
}

TEST_F(SatelliteRf, AllOffBranchWithoutPaConfigurationSendsOption1)
{
    Start({ { "vendor.rsmc_status", "1" } });
    size_t from = modem.CommandCount();
    Announce(0, 1);
    Announce(0, 0);
    EXPECT_EQ(Sent(from), (std::vector<std::string> { "0:1 AT^SATCOMASSIST=2", "0:1 AT^SATCOMASSIST=1" }));
    EXPECT_EQ(GetRsmcMipiStatus(), 1);
    EXPECT_TRUE(SwitchRequests().empty());
}

struct PaCase {
    const char *value;
    std::vector<unsigned long> switches;
};

class SatelliteRfPa : public SatelliteRf, public ::testing::WithParamInterface<PaCase> {};

// The first radio on switches the RSMC PA off only for the exact text "true".
TEST_P(SatelliteRfPa, FirstRadioOnSwitchesThePaOnlyForTheExactTextTrue)
{
    Start({ { "vendor.rsmc_status", "1" }, { "persist.vendor.rsmc_cfg_pa", GetParam().value } });
    CreateRfvcom();
    Announce(0, 1);
    EXPECT_EQ(SwitchRequests(), GetParam().switches);
    // The device is a plain file here: the switch fails and the status stays.
    EXPECT_EQ(GetRsmcPaStatus(), 0);
    EXPECT_EQ(GetRsmcMipiStatus(), 2);
}

INSTANTIATE_TEST_SUITE_P(Values, SatelliteRfPa,
    ::testing::Values(PaCase { "TRUE", {} }, PaCase { "true", { RFVCOM_RSMC_PA_OFF } }, PaCase { "false", {} }),
    [](const ::testing::TestParamInfo<PaCase> &info) {
        std::string value = info.param.value;
        return value == "true" ? std::string("Lower") : (value == "TRUE" ? std::string("Upper") : std::string("False"));
    });

TEST_F(SatelliteRf, CycleOnModem1SendsNothing)
{
    Start({ { "vendor.rsmc_status", "1" }, { "vendor.rsmc_est_freq_state", "4" } });
    size_t from = modem.CommandCount();
    ASSERT_TRUE(OnCommandThread(1, kChannel, [] { UpdateRsmcMipiCfg(nullptr); }));
    EXPECT_TRUE(host.Log().HasLog("[UpdateRsmcMipiCfg] m1 leave, modemId invalid"));
    EXPECT_TRUE(Sent(from).empty());
    EXPECT_TRUE(SwitchRequests().empty());
}

TEST_F(SatelliteRf, CycleWhoseEstimateNeverFinishesEndsAfter100Calls)
{
    Start({ { "vendor.rsmc_status", "1" }, { "persist.vendor.rsmc_cfg_pa", "true" } });
    size_t from = modem.CommandCount();
    Announce(0, 0);
    ASSERT_TRUE(host.Log().WaitLog("[UpdateRsmcMipiCfg] m0 leave, retryCnt:100 invalid"));
    EXPECT_EQ(host.Log().CountLog("[UpdateRsmcMipiCfg] m0 leave, wait next result"), 99u);
    EXPECT_TRUE(host.WaitTimersIdle());
    EXPECT_TRUE(Sent(from).empty());
    EXPECT_TRUE(SwitchRequests().empty());
}

TEST_F(SatelliteRf, FinishedEstimateSwitchesThePaOnAndSendsOptions1Then0)
{
    Start({ { "vendor.rsmc_status", "1" }, { "persist.vendor.rsmc_cfg_pa", "true" },
        { "vendor.rsmc_est_freq_state", "4" } });
    size_t from = modem.CommandCount();
    Announce(0, 0);
    ASSERT_TRUE(host.Log().WaitLog("[UpdateRsmcMipiCfg] m0 leave"));
    EXPECT_TRUE(host.WaitTimersIdle());
    // The cycle runs as a timed callback on channel 1 of modem 0.
    EXPECT_EQ(Sent(from), (std::vector<std::string> { "0:1 AT^SATCOMASSIST=1", "0:1 AT^SATCOMASSIST=0" }));
    EXPECT_EQ(GetRsmcMipiStatus(), 0);
    // "/dev/rfvcom" is missing: the PA on is tried and its status stays.
    EXPECT_EQ(SwitchRequests(), std::vector<unsigned long> { RFVCOM_RSMC_PA_ON });
    EXPECT_EQ(GetRsmcPaStatus(), 0);
}

TEST_F(SatelliteRf, SatComAssistIsTriedTwice)
{
    Start();
    int rule = modem.Answer("AT^SATCOMASSIST", { "ERROR" });
    size_t from = modem.CommandCount();
    Announce(0, 1);
    EXPECT_EQ(Sent(from), (std::vector<std::string> { "0:1 AT^SATCOMASSIST=2", "0:1 AT^SATCOMASSIST=2" }));
    EXPECT_EQ(GetRsmcMipiStatus(), 0);
    modem.RemoveRule(rule);

    // The second try is taken when the first failed: the last radio off
    // sends option 1 twice and it is accepted.
    modem.AnswerOnce("AT^SATCOMASSIST", { "+CME ERROR: 100" });
    from = modem.CommandCount();
    Announce(0, 0);
    EXPECT_EQ(Sent(from), (std::vector<std::string> { "0:1 AT^SATCOMASSIST=1", "0:1 AT^SATCOMASSIST=1" }));
    EXPECT_EQ(GetRsmcMipiStatus(), 1);
}

TEST_F(SatelliteRf, RfvcomSwitchOpensTheDeviceForEachRequest)
{
    Start();
    const unsigned long requests[] = { RFVCOM_RSMC_PA_ON, RFVCOM_RSMC_PA_OFF, RFVCOM_TTS_PA_ON, RFVCOM_TTS_PA_OFF };
    EXPECT_EQ(requests[0], 0x5200u);
    EXPECT_EQ(requests[1], 0x5201u);
    EXPECT_EQ(requests[2], 0x5202u);
    EXPECT_EQ(requests[3], 0x5203u);
    for (unsigned long r : requests) {
        EXPECT_EQ(IssueRfvcomSwitchForTest(r), -1);
    }
    CreateRfvcom();
    for (unsigned long r : requests) {
        // A plain file takes no switch.
        EXPECT_EQ(IssueRfvcomSwitchForTest(r), -1);
    }
    std::lock_guard<std::mutex> lock(g_switchMutex);
    ASSERT_EQ(g_switches.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(g_switches[i].request, requests[i % 4]);
        EXPECT_EQ(g_switches[i].opened, i >= 4);
        EXPECT_EQ(g_switches[i].result, -1);
    }
}

} // namespace
