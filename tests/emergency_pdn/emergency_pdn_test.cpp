// The emergency PDN: SETUP_DATA_CALL_EMERGENCY (697), its deactivation
// (698) and the modem's "^IMSEMCSTAT:" lines, with the interface
// "rmnet_emc0" read back as the kernel shows it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_host_fixture.h"
#include "data_services.h"
#include "data_testing.h"
#include "netns.h"
#include "vril_request_ids.h"

using datatest::Addresses;
using datatest::HasFlag;

namespace {

const auto *const g_network = ::testing::AddGlobalTestEnvironment(new datatest::PrivateNetwork);

std::string Text(const char *text)
{
    return text == nullptr ? "NULL" : "\"" + std::string(text) + "\"";
}

std::vector<std::string> DescribeRecord(const void *data, size_t len)
{
    if (data == nullptr || len != sizeof(DataCallResponse)) {
        return {};
    }
    const auto &r = *static_cast<const DataCallResponse *>(data);
    return { "active=" + std::to_string(r.active) + " type=" + Text(r.type) + " if=" + Text(r.ifName) + " addr=" +
        Text(r.addresses) + " dns=" + Text(r.dnses) + " gw=" + Text(r.gateways) + " pcscf=" + Text(r.pcscf) +
        " mtu=" + std::to_string(r.mtu) + "/" + std::to_string(r.ipv6Mtu) + " reserved=" + Text(r.reservedText1) +
        Text(r.reservedText5) };
}

const char *const kEmpty = "active=0 type=\"\" if=\"\" addr=\"\" dns=\"\" gw=\"\" pcscf=\"\" mtu=0/0 reserved=\"\"\"\"";
const char *const kV4Line = "^IMSEMCRDP: \"IPV4\",\"10.1.1.1\",\"1.1.1.1\",\"1.0.0.1\",1600";
const char *const kV6Line = "^IMSEMCRDP: \"IPV6\",\"2001:db8::7\",\"2001:db8::53\",\"2001:db8::54\",1400";

class EmergencyPdn : public datatest::DataHostTest {
protected:
    void SetUp() override { SetEmcPdnTimeoutsForTest(-1, -1); }
    void StartWithSwitch(bool on)
    {
        if (on) {
            params_.push_back({ "vendor.ril.data.config.acore_est_emc_pdn", "true" });
        }
        Start();
        host_->SetCompletionDecoder(VRIL_REQUEST_SETUP_DATA_CALL_EMERGENCY, DescribeRecord);
        modem_->Answer("AT^IMSEMCSTAT=", { "OK" });
    }
    void *SetupEmc() { return host_->Request(VRIL_REQUEST_SETUP_DATA_CALL_EMERGENCY, nullptr, 0, 0); }
    void *Deactivate() { return host_->Request(VRIL_REQUEST_EXT_DEACTIVATE_DATA_CALL_EMERGENCY, nullptr, 0, 0); }
    // A setup the modem accepted and that now waits for its line.
    void *WaitingSetup()
    {
        size_t from = modem_->CommandCount();
        void *token = SetupEmc();
        EXPECT_TRUE(modem_->WaitCommand("AT^IMSEMCSTAT=1", 0, -1, from));
        EXPECT_TRUE(testkit::OnCommandThread(0, 0, [] {}));
        EXPECT_TRUE(testkit::OnCommandThread(0, 5 < modem_->ChannelsPerModem() ? 5 : 0, [] {}));
        return token;
    }
    std::string Answer(void *token)
    {
        auto done = host_->WaitCompletion(token);
        EXPECT_TRUE(done);
        if (!done) {
            return "";
        }
        return std::to_string(done->error) + (done->decoded.empty() ? "" : " " + done->decoded[0]);
    }
    void Connect(std::vector<std::string> lines)
    {
        lines.push_back("OK");
        if (rdpRule_ >= 0) {
            modem_->RemoveRule(rdpRule_);
        }
        rdpRule_ = modem_->Answer("AT^IMSEMCRDP?", lines);
        Report("^IMSEMCSTAT: 1");
    }
    // The line's work runs as a queued callback on channel 0: let it finish.
    void Report(const std::string &line)
    {
        QueueLine(line);
        EXPECT_TRUE(testkit::OnCommandThread(0, 0, [] {}));
    }
    bool Up() { return HasFlag("rmnet_emc0", "UP"); }
    int rdpRule_ = -1;
};

TEST_F(EmergencyPdn, SwitchOffAnswersFromTheRecord)
{
    StartWithSwitch(false);
    EXPECT_EQ(Answer(SetupEmc()), std::string("0 ") + kEmpty);
    Connect({ kV4Line });
    EXPECT_EQ(Addresses("rmnet_emc0", 4), std::vector<std::string>({ "inet 10.1.1.1/32" }));
    EXPECT_EQ(datatest::Mtu("rmnet_emc0"), 1280);  // 1600 is above 1500
    EXPECT_TRUE(Up());
    size_t from = modem_->CommandCount();
    EXPECT_EQ(Answer(SetupEmc()), "0 active=1 type=\"IP\" if=\"rmnet_emc0\" addr=\"10.1.1.1\" dns=\"1.1.1.1 1.0.0.1\" "
        "gw=\"10.1.1.1\" pcscf=\"\" mtu=1280/0 reserved=\"\"\"\"");
    // The answer configured the interface again.
    EXPECT_EQ(Addresses("rmnet_emc0", 4), std::vector<std::string>({ "inet 10.1.1.1/32" }));
    EXPECT_TRUE(Up());
    EXPECT_EQ(Answer(Deactivate()), "0");
    EXPECT_EQ(CommandsFrom(from, 0, 0), std::vector<std::string>());  // the requests run on channel 0
    Report("^IMSEMCSTAT: 0");
    EXPECT_FALSE(Up());
    EXPECT_EQ(Answer(SetupEmc()), std::string("0 ") + kEmpty);
}

TEST_F(EmergencyPdn, SetupWaitsForTheModemAndASecondOneIsRefused)
{
    StartWithSwitch(true);
    void *first = WaitingSetup();
    EXPECT_FALSE(host_->FindCompletion(first));
    EXPECT_EQ(Answer(SetupEmc()), std::string("2 ") + kEmpty);
    Connect({ kV4Line, kV6Line });
    EXPECT_EQ(Answer(first), "0 active=1 type=\"IPV4V6\" if=\"rmnet_emc0\" addr=\"10.1.1.1 2001:db8::7\" "
        "dns=\"1.1.1.1 1.0.0.1 2001:db8::53 2001:db8::54\" gw=\"10.1.1.1 fe80::1f4e:922d:be70:0053\" pcscf=\"\" "
        "mtu=1280/1400 reserved=\"\"\"\"");
    EXPECT_EQ(Addresses("rmnet_emc0", 4), std::vector<std::string>({ "inet 10.1.1.1/32" }));
    EXPECT_EQ(Addresses("rmnet_emc0", 6).front(), "inet6 2001:db8::7/64");
    // A line of another value changes nothing.
    modem_->Inject(0, 0, "^IMSEMCSTAT: 5");
    ASSERT_TRUE(host_->Log().WaitLog("UnsolicitedEmcDataConnectState emcdcstat=5"));
    EXPECT_TRUE(testkit::OnCommandThread(0, 0, [] {}));
    EXPECT_TRUE(Up());
}

// One table: the address lines of a connect and how the waiting setup ends.
TEST_F(EmergencyPdn, MtuRulesOfTheAddressLines)
{
    StartWithSwitch(true);
    struct Case { const char *line; int32_t error; const char *mtu; };
    const Case cases[] = {
        { "^IMSEMCRDP: \"IPV4\",\"10.1.1.1\",\"1.1.1.1\",\"1.0.0.1\"", 0, "mtu=1280/0" },
        { "^IMSEMCRDP: \"IPV4\",\"10.1.1.1\",\"1.1.1.1\",\"1.0.0.1\",0", 0, "mtu=1280/0" },
        { "^IMSEMCRDP: \"IPV4\",\"10.1.1.1\",\"1.1.1.1\",\"1.0.0.1\",1400", 0, "mtu=1400/0" },
        { "^IMSEMCRDP: \"IPV6\",\"2001:db8::7\",\"2001:db8::53\",\"2001:db8::54\"", 2, "mtu=0/0" },
    };
    for (const auto &c : cases) {
        void *token = WaitingSetup();
        Connect({ c.line });
        auto answer = Answer(token);
        EXPECT_EQ(answer.rfind(std::to_string(c.error) + " ", 0), 0u) << c.line << ": " << answer;
        EXPECT_NE(answer.find(c.mtu), std::string::npos) << c.line << ": " << answer;
        Report("^IMSEMCSTAT: 0");
    }
}

TEST_F(EmergencyPdn, DeactivationEndsOnTheModemsLines)
{
    StartWithSwitch(true);
    void *setup = WaitingSetup();
    Connect({ kV4Line });
    EXPECT_EQ(Answer(setup).substr(0, 1), "0");
    size_t from = modem_->CommandCount();
    void *keep = Deactivate();
    ASSERT_TRUE(modem_->WaitCommand("AT^IMSEMCSTAT=0", 0, -1, from));
    Report("^IMSEMCSTAT: 2");
    EXPECT_EQ(Answer(keep), "0");
    EXPECT_EQ(Addresses("rmnet_emc0", 4), std::vector<std::string>({ "inet 10.1.1.1/32" }));
    from = modem_->CommandCount();
    void *end = Deactivate();
    ASSERT_TRUE(modem_->WaitCommand("AT^IMSEMCSTAT=0", 0, -1, from));
    Report("^IMSEMCSTAT: 0");
    EXPECT_EQ(Answer(end), "0");
    EXPECT_FALSE(Up());
    EXPECT_TRUE(Addresses("rmnet_emc0", 4).empty());
    // Nothing is connected any more.
    EXPECT_EQ(Answer(Deactivate()), "2");
}

// The connect line while a deactivation waits leaves it waiting; the end line answers it once.
TEST_F(EmergencyPdn, ConnectLineWhileDisconnectingKeepsTheDeactivationWaiting)
{
    StartWithSwitch(true);
    void *setup = WaitingSetup();
    Connect({ kV4Line });
    ASSERT_TRUE(host_->WaitCompletion(setup));
    size_t from = modem_->CommandCount();
    void *end = Deactivate();
    ASSERT_TRUE(modem_->WaitCommand("AT^IMSEMCSTAT=0", 0, -1, from));
    EXPECT_TRUE(testkit::OnCommandThread(0, 0, [] {}));
    Report("^IMSEMCSTAT: 1");
    EXPECT_FALSE(host_->FindCompletion(end));
    Report("^IMSEMCSTAT: 0");
    EXPECT_EQ(Answer(end), "0");
    EXPECT_EQ(Answers(end), 1u);
    EXPECT_FALSE(Up());
}

// Each timer answers only the request it was armed for, once.
TEST_F(EmergencyPdn, TimersAnswerOnlyTheirOwnRequest)
{
    StartWithSwitch(true);
    SetEmcPdnTimeoutsForTest(400, 400);
    void *first = WaitingSetup();
    Connect({ kV4Line });
    EXPECT_EQ(Answer(first).substr(0, 1), "0");
    // A second setup of the connected record: the first one's timer expires while it waits.
    SetEmcPdnTimeoutsForTest(1200, 400);
    void *second = WaitingSetup();
    ASSERT_TRUE(host_->Log().WaitLog("[SetupDataCallEmergencyTimeout] m0 request 1 no longer waits"));
    EXPECT_FALSE(host_->FindCompletion(second));
    auto done = host_->WaitCompletion(second);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, 2);
    EXPECT_EQ(Answers(second), 1u);
    EXPECT_EQ(Answers(first), 1u);
    // Only the second's timer answered: it was logged once.
    EXPECT_EQ(host_->Log().CountLog("emergency setup timed out"), 1u);
    // A deactivation the modem never confirms.
    Connect({ kV4Line });
    void *end = Deactivate();
    done = host_->WaitCompletion(end);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, 2);
    EXPECT_TRUE(host_->WaitTimersIdle());
    EXPECT_EQ(Answers(end), 1u);
}

} // namespace
