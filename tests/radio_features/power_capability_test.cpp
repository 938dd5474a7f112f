// Antenna switch, transmit power and power grade, the xpass report, and the
// UE capability requests with their re-application at initialisation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features_bench.h"
#include "network_services.h"

using namespace features_test;

namespace {

// Sends antenna, transmit-power, power-grade and UE capability requests through a bench with a
// scripted modem, then checks the completion error, the exact AT commands sent and the parameters
// stored. A test first starts the bench, then scripts the modem's answers, then asks, because an
// answer has to be in place before its command goes out. The capability tests run once without NR
// and once on a fixture that turns NR support on. The last test skips the fixtures and watches the
// commands that initialisation itself sends.
class PowerCapability : public FeatureBench {};

TEST_F(PowerCapability, AntennaSwitch)
{
    StartBench();
    bench->modem.Answer("AT^ANTSWITCH=", { "OK" });
    // The modem answers 2 although 1 was set just before, so the reply has to come from the query
    // and not from a remembered value.
    bench->modem.Answer("AT^ANTSWITCH?", { "^ANTSWITCH: 2", "OK" });
    auto done = AskInt(VRIL_REQUEST_EXT_SET_ANT_SWITCH, 1);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Sent(), std::vector<std::string> { "AT^ANTSWITCH=1" });
    done = Ask(VRIL_REQUEST_EXT_GET_ANT_SWITCH);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(done->Ints(), std::vector<int32_t> { 2 });
}

TEST_F(PowerCapability, TransmitPowerFailsWhenTheModemRefuses)
{
    StartBench();
    int rule = bench->modem.Answer("AT^SARREDUCTION=", { "OK" });
    auto done = AskInt(VRIL_REQUEST_EXT_SET_TRANSMIT_POWER, 3);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Sent(), std::vector<std::string> { "AT^SARREDUCTION=3" });
    // The first matching rule answers, so the OK rule has to go before the ERROR rule can be
    // reached.
    bench->modem.RemoveRule(rule);
    bench->modem.Answer("AT^SARREDUCTION=", { "ERROR" });
    done = AskInt(VRIL_REQUEST_EXT_SET_TRANSMIT_POWER, 3);
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
}

TEST_F(PowerCapability, PowerGradeSplitsTheValue)
{
    StartBench();
    bench->modem.Answer("AT^RSETRIGSCE=", { "OK" });
    bench->modem.Answer("AT^SARREDUCTION=", { "OK" });
    // 131077 is 2 * 65536 + 5: the upper 16 bits (2) go to AT^RSETRIGSCE and the lower 16 bits (5)
    // to AT^SARREDUCTION.
    const char *grade[1] = { "131077" };
    auto done = Ask(VRIL_REQUEST_EXT_SET_POWER_GRADE, grade, sizeof(grade));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Sent(), (std::vector<std::string> { "AT^RSETRIGSCE=2", "AT^SARREDUCTION=5" }));
    const char *empty[1] = { "" };
    done = Ask(VRIL_REQUEST_EXT_SET_POWER_GRADE, empty, sizeof(empty));
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
    auto sent = Sent();
    // An empty string must not be read as grade 0, which would send a real reduction command; it
    // has to fail without one.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "AT^SARREDUCTION=0"), 0);
}

TEST_F(PowerCapability, XpassReportNeedsBothValues)
{
    StartBench();
    EXPECT_EQ(Of(Feed("^XPASSINFO: 1,2"), VRIL_UNSOL_EXT_XPASS_INFO), (std::vector<std::vector<int32_t>> { { 1, 2 } }));
    // A line with one value gives no report at all, not a report with a filled-in second word.
    EXPECT_TRUE(Feed("^XPASSINFO: 1").empty());
}

TEST_F(PowerCapability, SetReleaseWithoutNrFollowsTheModemRelease)
{
    StartBench();
    bench->modem.Answer("AT^ERRCCAPCFG=", { "OK" });
    bench->modem.Answer("AT^NVRDEX=", { "^NVRDEX: 53804,6,1,10", "OK" });
    bench->modem.Answer("AT^RADVER=", { "OK" });
    // The value 3 is accepted below as an int32_t, so only the two-byte size makes this request
    // fail, before any command or parameter write.
    int16_t shortFlags = 3;
    auto done = Ask(VRIL_REQUEST_EXT_SET_LTE_RELEASE_VERSION, &shortFlags, sizeof(shortFlags));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Param("persist.odm.ril.lte_rel_ver"), "");

    // 3 has bits 0 and 1 set, so both AT^ERRCCAPCFG commands carry 1; a request of 0 sends both
    // with 0.
    done = AskInt(VRIL_REQUEST_EXT_SET_LTE_RELEASE_VERSION, 3);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Sent(), (std::vector<std::string> { "AT^ERRCCAPCFG=0,1", "AT^ERRCCAPCFG=1,1", "AT^NVRDEX=53804,6,1",
        "AT^RADVER=2,13" }));
    EXPECT_EQ(Param("persist.odm.ril.lte_rel_ver"), "12");
    EXPECT_EQ(Param("persist.odm.ril.user.cat16_switch"), "ON");
}

TEST_F(PowerCapability, RefusedCapabilityCommandFailsTheRequest)
{
    StartBench();
    bench->modem.Answer("AT^ERRCCAPCFG=0", { "OK" });
    // The two rules differ in the item number, so the first command passes and the second is
    // refused; nothing is sent after the refusal.
    bench->modem.Answer("AT^ERRCCAPCFG=1", { "ERROR" });
    auto done = AskInt(VRIL_REQUEST_EXT_SET_LTE_RELEASE_VERSION, 0);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(Sent(), (std::vector<std::string> { "AT^ERRCCAPCFG=0,0", "AT^ERRCCAPCFG=1,0" }));
    // Written before the modem answered.
    EXPECT_EQ(Param("persist.odm.ril.user.cat16_switch"), "OFF");
}

// Starts with NR support on and accepts both AT^ERRCCAPCFG commands, so a test scripts just the NR
// query and what follows from it.
class NrCapability : public FeatureBench {
protected:
    void Start()
    {
        StartBench({ { kSupportNr, "true" } });
        bench->modem.Answer("AT^ERRCCAPCFG=", { "OK" });
    }
};

TEST_F(NrCapability, SameNrCaValueConfiguresNothing)
{
    Start();
    bench->modem.Answer("AT^NRRCCAPQRY=3", { "^NRRCCAPQRY: 3,1", "OK" });
    // 4 has only bit 2 set: both AT^ERRCCAPCFG values are 0 and the wanted NR value is 1. The
    // modem already reports 1, so neither AT^NRRCCAPCFG nor a radio restart follows.
    auto done = AskInt(VRIL_REQUEST_EXT_SET_LTE_RELEASE_VERSION, 4);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Sent(), (std::vector<std::string> { "AT^ERRCCAPCFG=0,0", "AT^ERRCCAPCFG=1,0", "AT^NRRCCAPQRY=3" }));
}

TEST_F(NrCapability, ChangedNrCaValueRestartsTheRadio)
{
    Start();
    bench->modem.Answer("AT^NRRCCAPQRY=3", { "^NRRCCAPQRY: 3,0", "OK" });
    bench->modem.Answer("AT^NRRCCAPCFG=", { "OK" });
    bench->modem.Answer("AT+CFUN=", { "OK" });
    // Counts the states reported so far, so that the comparison below sees only those caused by
    // this request.
    size_t states = bench->States(0).size();
    auto done = AskInt(VRIL_REQUEST_EXT_SET_LTE_RELEASE_VERSION, 4);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Sent(), (std::vector<std::string> { "AT^ERRCCAPCFG=0,0", "AT^ERRCCAPCFG=1,0", "AT^NRRCCAPQRY=3",
        "AT^NRRCCAPCFG=3,1", "AT+CFUN=0", "AT+CFUN=1" }));
    auto all = bench->States(0);
    EXPECT_EQ(std::vector<int32_t>(all.begin() + static_cast<std::ptrdiff_t>(states), all.end()),
        (std::vector<int32_t> { VRIL_RADIO_STATE_OFF, VRIL_RADIO_STATE_ON_SIM_NOT_READY }));
}

TEST_F(NrCapability, RefusedRadioOnFailsWithTheRadioOff)
{
    Start();
    bench->modem.Answer("AT^NRRCCAPQRY=3", { "^NRRCCAPQRY: 3,0", "OK" });
    bench->modem.Answer("AT^NRRCCAPCFG=", { "OK" });
    // Off and on have separate rules, so the radio goes down and then cannot come back.
    bench->modem.Answer("AT+CFUN=0", { "OK" });
    bench->modem.Answer("AT+CFUN=1", { "ERROR" });
    auto done = AskInt(VRIL_REQUEST_EXT_SET_LTE_RELEASE_VERSION, 4);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
    auto sent = Sent();
    // The refused radio-on command is sent a second time before the request gives up.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "AT+CFUN=1"), 2);
    EXPECT_EQ(bench->host.Callbacks()->CurrentStateEx(0), VRIL_RADIO_STATE_OFF);
}

TEST_F(PowerCapability, GetReleaseCombinesTheParameters)
{
    StartBench();
    bench->modem.Answer("AT^ERRCCAPQRY=0", { "^ERRCCAPQRY: 0,1", "OK" });
    bench->modem.Answer("AT^ERRCCAPQRY=1", { "^ERRCCAPQRY: 1,0", "OK" });
    // Item 0 answers 1 and item 1 answers 0, so the combined value is 1.
    auto done = Ask(VRIL_REQUEST_EXT_GET_LTE_RELEASE_VERSION);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    // No NR: the switch is unknown (1000) and counts 0.
    EXPECT_EQ(done->Ints(), std::vector<int32_t> { 1 });
}

TEST(UeCapabilityInit, ReleaseNineAndNoCategorySwitch)
{
    RadioBench bench;
    // The parameter is there before the start, because initialisation reads it and sends the
    // commands without any request.
    bench.Start({ { "persist.odm.ril.lte_rel_ver", "9" } });
    auto first = bench.modem.WaitCommand("AT^ERRCCAPCFG=", 0, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text, "AT^ERRCCAPCFG=0,0");
    // The search starts one past the first match; otherwise it could return the same command
    // again.
    auto second = bench.modem.WaitCommand("AT^ERRCCAPCFG=", 0, 0, first->index + 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->text, "AT^ERRCCAPCFG=1,0");
}

} // namespace
