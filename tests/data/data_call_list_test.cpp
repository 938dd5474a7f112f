// The data call list end to end: DATA_CALL_LIST and the list-changed
// report through the test host, the modem's "AT+CGACT?", "AT+CGDCONT?",
// "AT^DHCP=" and "AT^DHCPV6=" answers from the scripted modem, and the
// slots' interfaces as tun devices in a network namespace of the test's own.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "at_engine_testing.h"
#include "data_services.h"
#include "fake_host.h"
#include "modem_threads.h"
#include "modem_control.h"
#include "netns.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "scripted_modem.h"
#include "testkit_gtest.h"
#include "vril_request_ids.h"
#include "vril_unsol_ids.h"

using namespace testkit;
using datatest::Addresses;
using datatest::AllAddresses;
using datatest::HasFlag;

namespace {

// The variable exists so that the call runs during static initialisation, before the test runner
// starts; googletest sets the network up before the first test. It also takes ownership of the
// environment, so nothing here may delete it.
const auto *const g_network = ::testing::AddGlobalTestEnvironment(new datatest::PrivateNetwork);

// Building a std::string from a null pointer is undefined, so a null field becomes the marker text
// and still shows in a failed comparison.
std::string TextOr(const char *text)
{
    return text == nullptr ? kNullString : text;
}

// One record as the host saw it, while it was lent.
std::string Describe(const DataCallResponse &r)
{
    // The labels, their order and the separators must match Described character for character,
    // since the tests compare the two texts. A field added here needs the same change there.
    return "status=" + std::to_string(r.status) + " retry=" + std::to_string(r.retryTime) +
        " cid=" + std::to_string(r.cid) + " active=" + std::to_string(r.active) + " type=" + TextOr(r.type) +
        " if=" + TextOr(r.ifName) + " addr=" + TextOr(r.addresses) + " dns=" + TextOr(r.dnses) +
        " gw=" + TextOr(r.gateways) + " pcscf=" + TextOr(r.pcscf) + " mtu=" + std::to_string(r.mtu) + "/" +
        std::to_string(r.ipv6Mtu) + " reserved=" + TextOr(r.reservedText1) + "|" + TextOr(r.reservedText2) + "|" +
        TextOr(r.reservedText3) + "|" + std::to_string(r.reservedValue) + "|" + TextOr(r.reservedText4) + "|" +
        TextOr(r.reservedText5);
}

// Serves both the request's completion and the unsolicited report. The record count comes from the
// byte length: one 128-byte record gives one text, 256 bytes give two. Null data gives an empty
// vector just as a zero length does, so tests that care about the difference check hasData as
// well.
std::vector<std::string> DecodeCalls(const void *data, size_t len)
{
    std::vector<std::string> out;
    if (data == nullptr) {
        return out;
    }
    const auto *records = static_cast<const DataCallResponse *>(data);
    for (size_t i = 0; i < len / sizeof(DataCallResponse); ++i) {
        out.push_back(Describe(records[i]));
    }
    return out;
}

// Filled by position in braces: status, retry, cid, active, then the five texts. The two MTU
// values may be left off and are then 0, which is what the list carries when no MTU is configured.
struct Expect {
    int32_t status;
    int64_t retry;
    int32_t cid;
    int32_t active;
    std::string type, ifName, addresses, dnses, gateways;
    int32_t mtu = 0;
    int32_t ipv6Mtu = 0;
};

// The pcscf text and the reserved fields are fixed here, so each comparison also checks that those
// texts are empty strings and the reserved number is 0, without the caller naming them.
std::string Described(const Expect &e)
{
    return "status=" + std::to_string(e.status) + " retry=" + std::to_string(e.retry) + " cid=" +
        std::to_string(e.cid) + " active=" + std::to_string(e.active) + " type=" + e.type + " if=" + e.ifName +
        " addr=" + e.addresses + " dns=" + e.dnses + " gw=" + e.gateways + " pcscf= mtu=" + std::to_string(e.mtu) +
        "/" + std::to_string(e.ipv6Mtu) + " reserved=|||0||";
}

// Runs fn on a command thread of the modem, in order with its requests.
const char *const kDhcp = "^DHCP: 0100000A,00FFFFFF,0100000A,0100000A,0101A8C0,0201A8C0";
// The fields are address, netmask, gateway, DHCP server, first and second name server, the order
// in which Ipv6AnswerFieldsMustBeIpv6Addresses breaks them one by one.
const char *const kDhcpV6 = "^DHCPV6: 2001:db8::1,ffff:ffff:ffff:ffff::,fe80::1,fe80::1,2001:db8::53,2001:db8::54";
// The IPv6 gateway listed for rmnet0 is this link-local address, not the fe80::1 the modem gives
// as gateway in kDhcpV6. The rmnet1 test expects a different one, so it goes with the interface.
const char *const kRmnet0Gateway = "fe80::9791:0898:2920:c853";

// A test fills params_ if it needs properties, calls Start, puts a call into a slot with Connect
// and scripts the modem's answers. Then RequestList follows the host's request path, or RunEvent
// the path that ends in an unsolicited report. Slot and the interface helpers show what was left
// behind.
class DataCallList : public ::testing::Test {
protected:
    // Brings up the scripted modem, then the library through the host, and returns once AT
    // initialisation is done, so that a test's own commands do not mix with the start-up ones.
    void Start(ModemOptions options = {})
    {
        // The parameters go in before the library starts, so a value read only once at start-up is
        // seen too. Changing params_ after Start has no effect.
        modem_ = std::make_unique<ScriptedModem>(options);
        for (const auto &[key, value] : params_) {
            ASSERT_TRUE(modem_->SetParam(key, value));
        }
        // The library reads the kernel's IPv6 list under its file root.
        std::string procNet = modem_->Root() + "/proc/net";
        // The commands are chained with &&, so the final "ok" is printed only if the directory and
        // the link were both made. The link leads to the live kernel list, so addresses added
        // during a test show up in it.
        ASSERT_EQ(datatest::Run("mkdir -p " + procNet + " && ln -sf /proc/net/if_inet6 " + procNet + "/if_inet6" +
            " && echo ok"), "ok\n");
        host_ = std::make_unique<FakeHost>();
        // The decoders are set before the host starts, so even an early report is decoded. They
        // turn the records into text while the host still has them; the pointers inside must not
        // be followed later.
        host_->SetCompletionDecoder(VRIL_REQUEST_DATA_CALL_LIST, DecodeCalls);
        host_->SetReportDecoder(VRIL_UNSOL_DATA_CALL_LIST_CHANGED, DecodeCalls);
        ASSERT_NE(host_->Start(), nullptr);
        // The order matters: the modem's ready signal is injected only after power-on has
        // succeeded, and the wait for "at init complete" keeps the radio state below from being
        // set in the middle of initialisation.
        ASSERT_TRUE(host_->Log().WaitLog("[SocModemPowerOn] m0 success"));
        modem_->InjectReady(0);
        ASSERT_TRUE(host_->Log().WaitLog("m0 at init complete"));
        // The list-changed event returns early while the radio is off, so the state has to be
        // another one for the tests to reach the modem queries.
        OnModemThread(0, [] { SetRadioState(VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT); });
    }
    // A call as the setup leaves it, with its interface configured for real.
    void Connect(int32_t index, int32_t cid, const char *type, int32_t state = PDP_STATE_CONNECTED)
    {
        // The slot table is shared with the library's threads, so it is written on a command
        // thread with the PDP lock held. index picks the slot and with it the interface, while cid
        // is the modem's number: index 1 with cid 2 is rmnet1.
        ASSERT_TRUE(OnCommandThread(0, 0, [=] {
            PdpMutexGuard lock(0);
            PdpContext &slot = GetPdpContextTbl()[index];
            slot.cid = cid;
            slot.state = state;
            // Heap copies, so that freeing them along with the slot is valid, which it would not
            // be for a literal.
            slot.pdpType = strdup(type);
            slot.apn = strdup("cmnet");
            slot.apnType = strdup("default");
            // A call still being activated has no user yet; a connected one has its first.
            // SecondSetupOnAnUpCallIsAnsweredFromTheModem relies on this when it expects the count
            // to go from 1 to 2.
            slot.apnCount = state == PDP_STATE_ACTIVATING ? 0 : 1;
            if (std::string(type) != "IPV6") {
                Ipv4SockectInit(&slot, "10.0.0.1", true);
                snprintf(slot.addresses, sizeof(slot.addresses), "%s", "10.0.0.1");
            }
        }));
    }
    PdpContext Slot(int32_t index)
    {
        // The copy is shallow. Numbers and the addresses array belong to the copy, but pointers
        // such as pdpType still lead to the slot's own strings and may dangle once the lock is
        // released.
        PdpContext copy {};
        EXPECT_TRUE(OnCommandThread(0, 0, [&] {
            PdpMutexGuard lock(0);
            copy = GetPdpContextTbl()[index];
        }));
        return copy;
    }
    std::optional<Completion> RequestList()
    {
        // The result is empty if no completion came, so callers assert on it before they look
        // inside.
        return host_->WaitCompletion(host_->Request(VRIL_REQUEST_DATA_CALL_LIST, nullptr, 0, 0));
    }
    // The event the data registration change queues, run to its end.
    void RunEvent()
    {
        // Calls the handler directly instead of waiting for the queue. It has finished when this
        // returns, which is why tests can compare report counts right afterwards.
        ASSERT_TRUE(OnCommandThread(0, 0, [] { OnDataCallListChangedEvent(nullptr); }));
    }
    // Takes the lists by value in order to append the final "OK"; callers pass only the
    // information lines. The rules stay in place for the rest of the test, so tests that change
    // their answers call Answer themselves and keep the rule number.
    void AnswerList(std::vector<std::string> cgact, std::vector<std::string> cgdcont)
    {
        cgact.push_back("OK");
        cgdcont.push_back("OK");
        modem_->Answer("AT+CGACT?", cgact);
        modem_->Answer("AT+CGDCONT?", cgdcont);
    }
    void TearDown() override
    {
        // host_ is still null if Start failed before creating it.
        if (host_ != nullptr) {
            EXPECT_TRUE(NoHostFaults(*host_));
        }
    }
    std::vector<std::pair<std::string, std::string>> params_;
    // Declared before host_ and therefore destroyed after it, so the scripted modem outlives the
    // host that talks to it.
    std::unique_ptr<ScriptedModem> modem_;
    std::unique_ptr<FakeHost> host_;
};

TEST_F(DataCallList, ConnectedIpCallIsListedOnChannelZero)
{
    Start();
    Connect(0, 1, "IP");
    AnswerList({ "+CGACT: 1,1" }, { "+CGDCONT: 1,\"IP\",\"cmnet\",\"0.0.0.0\",0,0" });
    modem_->Answer("AT^DHCP=1", { kDhcp, "OK" });
    auto done = RequestList();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(done->thread.name, "ostrel_m0_c0");
    // Exactly one record.
    EXPECT_EQ(done->bytes.size(), 128u);
    EXPECT_EQ(done->decoded, std::vector<std::string>({ Described({ 0, -1, 1, 2, "IP", "rmnet0", "10.0.0.1",
        "192.168.1.1 192.168.1.2", "10.0.0.1" }) }));
    EXPECT_TRUE(modem_->HasCommand("AT+CGDCONT?", 0, 0));
    // The network's first name server is remembered with the HPLMN.
    EXPECT_TRUE(OnCommandThread(0, 0, [] {
        char stored[PROPERTY_VALUE_MAX] = {0};
        property_get("persist.vendor.ril.data.cure.cur_hplmn_prim_dns", stored, "");
        EXPECT_STREQ(stored, ",192.168.1.1"); // no HPLMN reported yet
    }));
}

TEST_F(DataCallList, SixChannelBuildAnswersOnChannelFive)
{
    Start(ModemOptions { .sixChannels = true });
    // Cid 4 has no slot, so the list needs no address query; only the channel that carries the
    // commands and the completion matters here.
    AnswerList({ "+CGACT: 4,1" }, { "+CGDCONT: 4,\"IP\",\"other\"" });
    auto done = RequestList();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(done->thread.name, "ostrel_m0_c5");
    EXPECT_TRUE(modem_->HasCommand("AT+CGACT?", 0, 5));
}

TEST_F(DataCallList, Ipv4v6CallJoinsBothFamilies)
{
    // This one property fills both MTU fields of the record. Without it, as in the other list
    // tests, both are 0.
    params_ = { { "const.vendor.ril.data.conn.ipv6.mtu", "1400" } };
    Start();
    Connect(0, 1, "IPV4V6");
    AnswerList({ "+CGACT: 1,1" }, { "+CGDCONT: 1,\"IPV4V6\",\"cmnet\"" });
    modem_->Answer("AT^DHCP=1", { kDhcp, "OK" });
    modem_->Answer("AT^DHCPV6=1", { kDhcpV6, "OK" });
    auto done = RequestList();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    // Within each text the IPv4 part comes first, then a space and the IPv6 part; the gateways
    // follow the same order.
    EXPECT_EQ(done->decoded, std::vector<std::string>({ Described({ 0, -1, 1, 2, "IPV4V6", "rmnet0",
        "10.0.0.1 2001:db8::1", "192.168.1.1 192.168.1.2 2001:db8::53 2001:db8::54",
        std::string("10.0.0.1 ") + kRmnet0Gateway, 1400, 1400 }) }));
    // The slot keeps the addresses the host was given.
    EXPECT_STREQ(Slot(0).addresses, "10.0.0.1 2001:db8::1");
}

TEST_F(DataCallList, Ipv6CallHasTheSlotsLinkLocalGateway)
{
    Start();
    // Slot 1 holds cid 2, so the interface name must follow the slot index and not the cid.
    Connect(1, 2, "IPV6");
    AnswerList({ "+CGACT: 2,1" }, { "+CGDCONT: 2,\"IPV6\",\"ims\"" });
    // The second name server may be missing.
    modem_->Answer("AT^DHCPV6=2", { "^DHCPV6: 2001:db8::9,::,fe80::1,fe80::1,2001:db8::53", "OK" });
    auto done = RequestList();
    ASSERT_TRUE(done);
    // With no second name server the separating space stays, hence the trailing blank in the
    // expected text.
    EXPECT_EQ(done->decoded, std::vector<std::string>({ Described({ 0, -1, 2, 2, "IPV6", "rmnet1",
        "2001:db8::9", "2001:db8::53 ", "fe80::8290:461b:ebc6:4670" }) }));
}

// The modem shows the context inactive: the slot is freed, its interface
// taken down, and the host hears of it.
TEST_F(DataCallList, ReleasedCidFreesTheSlotAndItsInterface)
{
    Start();
    Connect(0, 1, "IP");
    // Checked first, so that the later check for a missing UP flag proves a change and not an
    // interface that was never up.
    ASSERT_TRUE(HasFlag("rmnet0", "UP"));
    AnswerList({ "+CGACT: 1,0" }, { "+CGDCONT: 1,\"IP\",\"cmnet\"" });
    RunEvent();
    auto report = host_->WaitReport(VRIL_UNSOL_DATA_CALL_LIST_CHANGED, 0);
    ASSERT_TRUE(report);
    // The report still carries the type and interface of the call that ended, with active 0 and no
    // addresses. The request further down finds no slot any more and gets status -1 with those
    // texts empty.
    EXPECT_EQ(report->decoded, std::vector<std::string>({ Described({ 0, -1, 1, 0, "IP", "rmnet0", "", "", "" }) }));
    EXPECT_EQ(Slot(0).cid, 0);
    EXPECT_FALSE(HasFlag("rmnet0", "UP"));
    EXPECT_TRUE(AllAddresses("rmnet0").empty());

    auto done = RequestList();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(done->decoded, std::vector<std::string>({ Described({ -1, -1, 1, 0, "", "", "", "", "" }) }));
}

// Contexts this library did not set up are listed with what the modem says
// and nothing else.
TEST_F(DataCallList, UnknownCidsAreListedWithoutLocalDetails)
{
    Start();
    Connect(0, 1, "IP");
    // Cid 1 has a slot, cid 3 is active without one, cid 5 appears only in the activation answer
    // and cid 6 only in the definitions. The first three are listed and cid 6 is not: the
    // activation answer decides who is on the list.
    AnswerList({ "+CGACT: 1,1", "+CGACT: 3,1", "+CGACT: 5,0" },
        { "+CGDCONT: 1,\"IP\",\"cmnet\"", "+CGDCONT: 3,\"IP\",\"other\"", "+CGDCONT: 6,\"IP\",\"x\"" });
    modem_->Answer("AT^DHCP=1", { kDhcp, "OK" });
    auto done = RequestList();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(done->decoded, std::vector<std::string>({
        Described({ 0, -1, 1, 2, "IP", "rmnet0", "10.0.0.1", "192.168.1.1 192.168.1.2", "10.0.0.1" }),
        Described({ -1, -1, 3, 2, "", "", "", "", "" }),
        Described({ -1, -1, 5, 0, "", "", "", "", "" }) }));
    EXPECT_TRUE(host_->Log().HasLog("There's no local PDP context for cid 3"));
    EXPECT_FALSE(modem_->HasCommand("AT^DHCP=3"));
}

// A failed address query never fails the list: the call is listed without
// addresses and the change is reported.
TEST_F(DataCallList, FailedAddressQueryListsTheCallWithoutAddresses)
{
    Start();
    Connect(0, 1, "IP");
    AnswerList({ "+CGACT: 1,1" }, { "+CGDCONT: 1,\"IP\",\"cmnet\"" });
    modem_->Answer("AT^DHCP=1", { "ERROR" });
    RunEvent();
    auto report = host_->WaitReport(VRIL_UNSOL_DATA_CALL_LIST_CHANGED, 0);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->decoded, std::vector<std::string>({ Described({ 0, -1, 1, 2, "IP", "rmnet0", "", "", "" }) }));
    EXPECT_EQ(Slot(0).cid, 1);
}

// One way for either list query to go wrong; the name labels the failed check.
struct FailedQueryCase {
    const char *name;
    const char *command;
    std::vector<std::string> reply; // empty: the modem never answers
};

// A list that could not be read tells nothing about the calls: every call
// and its interface stay up and nothing is reported.
TEST_F(DataCallList, FailedListQueryLeavesCallsAndInterfacesUp)
{
    const FailedQueryCase cases[] = {
        { "cgactError", "AT+CGACT?", { "ERROR" } },
        { "cgactCme", "AT+CGACT?", { "+CME ERROR: 3" } },
        { "cgactTimeout", "AT+CGACT?", {} },
        { "cgdcontError", "AT+CGDCONT?", { "ERROR" } },
        { "cgactGarbage", "AT+CGACT?", { "+CGACT: x,1", "OK" } },
        { "cgdcontTruncated", "AT+CGDCONT?", { "+CGDCONT: 1", "OK" } },
    };
    // The cgactTimeout case has to wait for this timeout in the event and again in the request.
    SetAtCommandTimeoutForTest(1500);
    Start();
    Connect(0, 1, "IP");
    for (const auto &c : cases) {
        std::vector<int> rules;
        // The failing rule is added first and has to win over the good rule for the same command
        // below. The good rules answer the other query, so only one step fails in each case.
        rules.push_back(c.reply.empty() ? modem_->Silence(c.command) : modem_->Answer(c.command, c.reply));
        rules.push_back(modem_->Answer("AT+CGACT?", { "+CGACT: 1,1", "OK" }));
        rules.push_back(modem_->Answer("AT+CGDCONT?", { "+CGDCONT: 1,\"IP\",\"cmnet\"", "OK" }));
        // Counted anew for each case, since the check is that this event adds no report.
        size_t reports = host_->ReportCount(VRIL_UNSOL_DATA_CALL_LIST_CHANGED);
        RunEvent();
        EXPECT_EQ(host_->ReportCount(VRIL_UNSOL_DATA_CALL_LIST_CHANGED), reports) << c.name;
        auto done = RequestList();
        ASSERT_TRUE(done) << c.name;
        // No card status has been answered yet, so the SIM counts as absent.
        EXPECT_EQ(done->error, VRIL_E_RADIO_NOT_AVAILABLE) << c.name;
        EXPECT_FALSE(done->hasData) << c.name;
        PdpContext slot = Slot(0);
        EXPECT_EQ(slot.cid, 1) << c.name;
        EXPECT_EQ(slot.state, PDP_STATE_CONNECTED) << c.name;
        EXPECT_TRUE(HasFlag("rmnet0", "UP")) << c.name;
        EXPECT_EQ(Addresses("rmnet0", 4).size(), 1u) << c.name;
        // Without this the next case would still meet the earlier failing rule.
        for (int rule : rules) {
            modem_->RemoveRule(rule);
        }
    }
}

// Only the modem's own empty answer empties the list: the slots are freed
// when none is connected, their waiting requests answered once, and the
// empty list reported.
TEST_F(DataCallList, EmptyAnswerFreesSlotsAndAnswersWaitingRequests)
{
    Start();
    // The state decides the outcome: a slot that is only activating is freed by an empty answer,
    // while EmptyAnswerKeepsAConnectedSlot shows a connected one staying.
    Connect(0, 1, "IP", PDP_STATE_ACTIVATING);
    // Stands for a setup request whose answer is pending. The token is parked in the slot under
    // the lock, and freeing the slot must answer it, or the host would wait for good.
    void *setup = host_->NewToken(VRIL_REQUEST_SETUP_DATA_CALL);
    ASSERT_TRUE(OnCommandThread(0, 0, [&] {
        PdpMutexGuard lock(0);
        HoldPdpHostToken(&GetPdpContextTbl()[0], setup);
    }));
    modem_->Answer("AT+CGACT?", { "OK" });
    RunEvent();
    auto answered = host_->WaitCompletion(setup);
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->error, VRIL_E_RADIO_NOT_AVAILABLE);
    auto report = host_->WaitReport(VRIL_UNSOL_DATA_CALL_LIST_CHANGED, 0);
    ASSERT_TRUE(report);
    // The empty list is reported with no data at all, not as a record with empty fields.
    EXPECT_FALSE(report->hasData);
    EXPECT_TRUE(report->bytes.empty());
    EXPECT_EQ(Slot(0).cid, 0);
    EXPECT_FALSE(HasFlag("rmnet0", "UP"));
    EXPECT_TRUE(host_->Log().HasLog("All PDP states got from Modem are deactive ,ResetAllPdpContext"));

    // The same empty answer is an error for a request, although the event passed it on as a valid
    // report.
    auto done = RequestList();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_RADIO_NOT_AVAILABLE);
}

TEST_F(DataCallList, EmptyAnswerKeepsAConnectedSlot)
{
    Start();
    Connect(0, 1, "IP");
    modem_->Answer("AT+CGACT?", { "OK" });
    RunEvent();
    auto report = host_->WaitReport(VRIL_UNSOL_DATA_CALL_LIST_CHANGED, 0);
    ASSERT_TRUE(report);
    EXPECT_FALSE(report->hasData);
    // The empty list is reported, yet the slot and its interface stay as they were.
    EXPECT_EQ(Slot(0).cid, 1);
    EXPECT_TRUE(HasFlag("rmnet0", "UP"));
}

// An event reports only what changed: the same addresses are no news.
TEST_F(DataCallList, EventReportsOnlyAChange)
{
    Start();
    Connect(0, 1, "IP");
    AnswerList({ "+CGACT: 1,1" }, { "+CGDCONT: 1,\"IP\",\"cmnet\"" });
    // The address equals the one Connect stored, so the event finds nothing new. The rule number
    // is kept so that the answer can be replaced.
    int dhcp = modem_->Answer("AT^DHCP=1", { kDhcp, "OK" });
    RunEvent();
    EXPECT_EQ(host_->ReportCount(VRIL_UNSOL_DATA_CALL_LIST_CHANGED), 0u);

    modem_->RemoveRule(dhcp);
    modem_->Answer("AT^DHCP=1", { "^DHCP: 0200000A,00FFFFFF,0100000A,0100000A,0101A8C0,0201A8C0", "OK" });
    RunEvent();
    auto report = host_->WaitReport(VRIL_UNSOL_DATA_CALL_LIST_CHANGED, 0);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->decoded, std::vector<std::string>({ Described({ 0, -1, 1, 2, "IP", "rmnet0", "10.0.0.2",
        "192.168.1.1 192.168.1.2", "10.0.0.2" }) }));
    EXPECT_STREQ(Slot(0).addresses, "10.0.0.2");
}

TEST_F(DataCallList, EventWhileTheRadioIsOffDoesNothing)
{
    Start();
    OnModemThread(0, [] { SetRadioState(VRIL_RADIO_STATE_OFF); });
    // Start has already sent commands, so only those with an index from here on belong to the
    // event.
    size_t commands = modem_->CommandCount();
    RunEvent();
    EXPECT_TRUE(host_->Log().HasLog("Radio power off, do nothing"));
    for (const auto &command : modem_->Commands()) {
        if (command.index >= commands) {
            EXPECT_NE(command.text, "AT+CGACT?");
        }
    }
}

TEST_F(DataCallList, NoNetworkNameServersTakeTheOperatorPair)
{
    params_ = { { "const.vendor.ril.data.cure.cur_primary_dns", "1.1.1.2" },
        { "const.vendor.ril.data.cure.cur_secondary_dns", "1.1.1.3" },
        { "persist.vendor.ril.data.cure.cur_hplmn_prim_dns", "46000,1.2.3.4" } };
    Start();
    Connect(0, 1, "IP");
    AnswerList({ "+CGACT: 1,1" }, { "+CGDCONT: 1,\"IP\",\"cmnet\"" });
    modem_->Answer("AT^DHCP=1", { "^DHCP: 0100000A,00FFFFFF,0100000A,0100000A,00000000,00000000", "OK" });
    auto done = RequestList();
    ASSERT_TRUE(done);
    // The stored name server belongs to another HPLMN: the operator pair, secondary first.
    EXPECT_EQ(done->decoded, std::vector<std::string>({ Described({ 0, -1, 1, 2, "IP", "rmnet0", "10.0.0.1",
        "1.1.1.3 1.1.1.2", "10.0.0.1" }) }));
    EXPECT_TRUE(host_->Log().HasLog("no dns from network, ril will last assigned Dns according to HPLMN."));
}

// Every cut of a good "^DHCP:" answer is refused or read, never read past.
TEST_F(DataCallList, EveryTruncationOfTheAddressAnswersIsHandled)
{
    Start();
    const std::vector<std::pair<std::string, std::string>> answers = {
        { "AT^DHCP=1", kDhcp }, { "AT^DHCPV6=1", kDhcpV6 }, { "AT^CGMTU=1", "^CGMTU: 1,1400,1280" } };
    for (const auto &[command, good] : answers) {
        // Runs from the empty line to the complete one, so the good answer is covered too.
        for (size_t n = 0; n <= good.size(); ++n) {
            int rule = modem_->Answer(command, { good.substr(0, n), "OK" });
            ASSERT_TRUE(OnCommandThread(0, 0, [] {
                char *address = nullptr;
                char *dnses = nullptr;
                // A return of 1 promises both strings; on any other value either may be null. The
                // caller owns them, and free accepts null, so they are released on both paths.
                if (GetIpv4Address(1, &address, &dnses) == 1) {
                    EXPECT_NE(address, nullptr);
                    EXPECT_NE(dnses, nullptr);
                }
                free(address);
                free(dnses);
                // Cleared before the second read, so that a failed read cannot leave the freed
                // pointers to be freed again below.
                address = nullptr;
                dnses = nullptr;
                if (GetIpv6Address(1, &address, &dnses) == 1) {
                    EXPECT_NE(address, nullptr);
                    EXPECT_NE(dnses, nullptr);
                }
                free(address);
                free(dnses);
                int32_t mtu = GetMtuFromModem(1);
                // The MTU read has no failure value: a broken or missing answer still has to give
                // a usable number from 1 to 1500.
                EXPECT_TRUE(mtu > 0 && mtu <= 1500) << mtu;
            }));
            modem_->RemoveRule(rule);
        }
    }
}

// A null address selects the failing branch of the test and with it the meaning of the last field.
struct Ipv6AnswerCase {
    const char *name;
    std::string line;
    const char *address; // NULL: the read fails
    const char *dnsesOrLog; // the name servers read, or the field logged as failed
};

// Every field of a "^DHCPV6:" answer is an IPv6 address text: one that is
// not fails the read of the answer, logged as that field's, as a missing
// field does, and nothing of it reaches the host.
TEST_F(DataCallList, Ipv6AnswerFieldsMustBeIpv6Addresses)
{
    // Five good fields to follow a bad address, so that the first field alone can cause the
    // failure.
    const char *const rest = ",ffff:ffff:ffff:ffff::,fe80::1,fe80::1,2001:db8::53,2001:db8::54";
    // Accepted addresses are handed on as the modem wrote them: the upper-case full form is
    // expected back unshortened. A missing second name server is allowed, but an empty first one
    // fails the whole answer, as does a netmask given as a prefix length.
    const Ipv6AnswerCase cases[] = {
        { "real answer", kDhcpV6, "2001:db8::1", "2001:db8::53 2001:db8::54" },
        { "no second name server", "^DHCPV6: 2001:db8::9,::,fe80::1,fe80::1,2001:db8::53", "2001:db8::9",
            "2001:db8::53 " },
        { "full form, upper case", "^DHCPV6: 2001:0DB8:0000:0000:0000:0000:0000:0001,FFFF:FFFF:FFFF:FFFF:0:0:0:0,"
            "FE80::1,FE80::1,2001:4860:4860::8888,2001:4860:4860::8844", "2001:0DB8:0000:0000:0000:0000:0000:0001",
            "2001:4860:4860::8888 2001:4860:4860::8844" },
        { "IPv4-mapped", std::string("^DHCPV6: ::ffff:10.0.0.1") + rest, "::ffff:10.0.0.1",
            "2001:db8::53 2001:db8::54" },
        { "IPv4 address", std::string("^DHCPV6: 10.0.0.1") + rest, nullptr, "for ip failed" },
        { "bad digit", std::string("^DHCPV6: 2001:db8::g") + rest, nullptr, "for ip failed" },
        { "two gaps", std::string("^DHCPV6: 2001:db8::1::2") + rest, nullptr, "for ip failed" },
        { "zone index", std::string("^DHCPV6: fe80::1%rmnet0") + rest, nullptr, "for ip failed" },
        { "empty address", std::string("^DHCPV6: ") + rest, nullptr, "for ip failed" },
        { "command text", std::string("^DHCPV6: 2001:db8::1;AT+CFUN=0") + rest, nullptr, "for ip failed" },
        { "prefix length as netmask", "^DHCPV6: 2001:db8::1,64,fe80::1,fe80::1,2001:db8::53", nullptr,
            "for netmask failed" },
        { "gateway word", "^DHCPV6: 2001:db8::1,::,none,fe80::1,2001:db8::53", nullptr, "for gateway failed" },
        { "server with port", "^DHCPV6: 2001:db8::1,::,fe80::1,[fe80::1]:547,2001:db8::53", nullptr,
            "for dhcp server failed" },
        { "name server name", "^DHCPV6: 2001:db8::1,::,fe80::1,fe80::1,dns.example", nullptr,
            "for dns 1 server failed" },
        { "empty first name server", "^DHCPV6: 2001:db8::1,::,fe80::1,fe80::1,,2001:db8::54", nullptr,
            "for dns 1 server failed" },
        { "second name server with text", "^DHCPV6: 2001:db8::1,::,fe80::1,fe80::1,2001:db8::53,2001:db8::54 x",
            nullptr, "for dns 2 server failed" },
    };
    Start();
    for (const auto &c : cases) {
        int rule = modem_->Answer("AT^DHCPV6=1", { c.line, "OK" });
        // Several cases log the same "for ip failed" text; searching from this mark keeps an
        // earlier case's line from passing for this one.
        size_t mark = host_->Log().Size();
        // Starts at a value that neither outcome gives, so a read that did not run is not taken
        // for a failed one.
        int32_t ok = -1;
        std::string address = kNullString;
        std::string dnses = kNullString;
        ASSERT_TRUE(OnCommandThread(0, 0, [&] {
            char *a = nullptr;
            char *d = nullptr;
            ok = GetIpv6Address(1, &a, &d);
            // Copied into strings before the buffers are freed, and checked outside the command
            // thread.
            address = TextOr(a);
            dnses = TextOr(d);
            free(a);
            free(d);
        }));
        if (c.address != nullptr) {
            EXPECT_EQ(ok, 1) << c.name;
            EXPECT_EQ(address, c.address) << c.name;
            EXPECT_EQ(dnses, c.dnsesOrLog) << c.name;
        } else {
            EXPECT_EQ(ok, 0) << c.name;
            EXPECT_EQ(address, kNullString) << c.name;
            EXPECT_EQ(dnses, kNullString) << c.name;
            EXPECT_TRUE(host_->Log().WaitLog(std::string("AtTokNextStr(&line, &out) ") + c.dnsesOrLog, mark))
                << c.name;
        }
        modem_->RemoveRule(rule);
    }
}

// Every cut of good list answers is answered once, and never read past.
TEST_F(DataCallList, EveryTruncationOfTheListAnswersIsAnsweredOnce)
{
    Start();
    Connect(0, 1, "IP");
    modem_->Answer("AT^DHCP=1", { kDhcp, "OK" });
    const std::string cgact = "+CGACT: 1,1";
    const std::string cgdcont = "+CGDCONT: 1,\"IPV4V6\",\"cmnet\",\"0.0.0.0\",0,0";
    // One of the two answers is cut while the other stays whole, so a failure points to the parser
    // of that one command.
    for (int which = 0; which < 2; ++which) {
        const std::string &good = which == 0 ? cgact : cgdcont;
        // Stops before the full length: only real cuts are tried, from the empty line to the one
        // lacking its last character.
        for (size_t n = 0; n < good.size(); ++n) {
            std::string cut = good.substr(0, n);
            int a = modem_->Answer("AT+CGACT?", { which == 0 ? cut : cgact, "OK" });
            int b = modem_->Answer("AT+CGDCONT?", { which == 1 ? cut : cgdcont, "OK" });
            auto done = RequestList();
            ASSERT_TRUE(done) << cut;
            // A cut that still reads as a line lists the call; the others fail without data.
            EXPECT_EQ(done->hasData, done->error == VRIL_E_SUCCESS) << cut;
            // Whatever the cut reads as, it must not cost the connected call its slot.
            EXPECT_EQ(Slot(0).cid, 1) << cut;
            modem_->RemoveRule(a);
            modem_->RemoveRule(b);
        }
    }
}

// Also used by TeardownFlagFromTheModemsNv, where mtu holds the expected flag.
struct MtuCase {
    std::vector<std::string> reply;
    int32_t mtu;
};

TEST_F(DataCallList, MtuFromTheModem)
{
    // The first MTU counts if it is positive, otherwise the second: 1,0,1280 gives 1280. Values
    // above 1500 are cut to 1500, so 1600 gives 1500. Zero, negative, missing or failed answers
    // give 1428.
    const MtuCase cases[] = {
        { { "^CGMTU: 1,1400,1280", "OK" }, 1400 },
        { { "^CGMTU: 1,0,1280", "OK" }, 1280 },
        { { "^CGMTU: 1,1600", "OK" }, 1500 },
        { { "^CGMTU: 1,0", "OK" }, 1428 },
        { { "^CGMTU: 1,0,0", "OK" }, 1428 },
        { { "^CGMTU: 1", "OK" }, 1428 },
        { { "^CGMTU: 1,-5", "OK" }, 1428 },
        { { "ERROR" }, 1428 },
        { { "OK" }, 1428 },
    };
    Start();
    for (const auto &c : cases) {
        int rule = modem_->Answer("AT^CGMTU=1", c.reply);
        int32_t mtu = 0;
        ASSERT_TRUE(OnCommandThread(0, 0, [&] { mtu = GetMtuFromModem(1); }));
        EXPECT_EQ(mtu, c.mtu) << c.reply[0];
        modem_->RemoveRule(rule);
    }
}

TEST_F(DataCallList, TeardownFlagFromTheModemsNv)
{
    // The flag is the last field, read as hex, so A gives 10. A missing field or an error counts
    // as 0.
    const MtuCase cases[] = {
        { { "^NVRDEX: 2311,0,1,1", "OK" }, 1 },
        { { "^NVRDEX: 2311,0,1,0", "OK" }, 0 },
        { { "^NVRDEX: 2311,0,1,A", "OK" }, 10 },
        { { "^NVRDEX: 2311,0,1", "OK" }, 0 },
        { { "ERROR" }, 0 },
    };
    Start();
    for (const auto &c : cases) {
        int rule = modem_->Answer("AT^NVRDEX=2311,0,1", c.reply);
        // Starts at -1, so that an expected 0 shows the value was really read.
        int32_t flag = -1;
        ASSERT_TRUE(OnCommandThread(0, 0, [&] { flag = GetAllowDefPdnTeardownFlg(); }));
        EXPECT_EQ(flag, c.mtu) << c.reply[0];
        modem_->RemoveRule(rule);
    }
}

// The modem's temporary IPv6 address of the call goes on the interface
// next to the call's own.
TEST_F(DataCallList, Ipv6SetupAddsTheTemporaryAddress)
{
    Start();
    // The queries go by cid: cid 2 is put in slot 1 and gets a temporary address on rmnet1, while
    // cid 3 in slot 2 gets an empty text and keeps only its own address on rmnet2.
    modem_->Answer("AT^IPV6TEMPADDR=2", { "^IPV6TEMPADDR: \"2001:db8::abcd\"", "OK" });
    modem_->Answer("AT^IPV6TEMPADDR=3", { "^IPV6TEMPADDR: \"\"", "OK" });
    bool ok = false;
    ASSERT_TRUE(OnCommandThread(0, 0, [&] {
        PdpMutexGuard lock(0);
        PdpContext *table = GetPdpContextTbl();
        // Set before the address setup, because the temporary-address query is sent with this cid.
        table[1].cid = 2;
        ok = Ipv6SockectInit(&table[1], "2001:db8::1", true);
        table[2].cid = 3;
        ok = ok && Ipv6SockectInit(&table[2], "2001:db8:1::1", true);
    }));
    EXPECT_TRUE(ok);
    auto rmnet1 = Addresses("rmnet1", 6);
    // Sorted so that the check does not depend on the order in which the addresses are listed.
    std::sort(rmnet1.begin(), rmnet1.end());
    EXPECT_EQ(rmnet1, std::vector<std::string>({ "inet6 2001:db8::1/64", "inet6 2001:db8::abcd/64" }));
    EXPECT_EQ(Addresses("rmnet2", 6), std::vector<std::string>({ "inet6 2001:db8:1::1/64" }));
    EXPECT_TRUE(host_->Log().HasLog("SetIPv6TmpAddr ipv6 temp ip enabled"));
    EXPECT_TRUE(host_->Log().HasLog("at return empty addr"));
    // Taking the interface down removes both, over routing netlink.
    ASSERT_TRUE(OnCommandThread(0, 0, [] { EXPECT_TRUE(SetRmnetDeviceDown("rmnet1")); }));
    EXPECT_TRUE(AllAddresses("rmnet1").empty());
}

// The answer to a second request for a call that is up: the call's
// addresses, once, and the call keeps both users.
TEST_F(DataCallList, SecondSetupOnAnUpCallIsAnsweredFromTheModem)
{
    Start();
    Connect(0, 1, "IP");
    modem_->Answer("AT^DHCP=1", { kDhcp, "OK" });
    // A token without a request behind it; the call below has to complete it.
    void *second = host_->NewToken(VRIL_REQUEST_SETUP_DATA_CALL);
    ASSERT_TRUE(OnCommandThread(0, 0, [&] {
        PdpMutexGuard lock(0);
        ProcActivateExistedApn(&GetPdpContextTbl()[0], second);
        EXPECT_EQ(GetPdpContextTbl()[0].apnCount, 2);
        // The second request is answered straight away instead of being parked in the slot, so no
        // token may remain there.
        EXPECT_EQ(GetPdpContextTbl()[0].rilToken2, nullptr);
    }));
    auto done = host_->WaitCompletion(second);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    ASSERT_EQ(done->bytes.size(), 128u);
    // No decoder is set for setup requests, so the raw bytes are copied into a properly aligned
    // record. Its text pointers were only lent during the completion and must not be read here;
    // the checks keep to the numbers.
    DataCallResponse record;
    memcpy(&record, done->bytes.data(), sizeof(record));
    EXPECT_EQ(record.cid, 1);
    // A setup answer carries active 1 and retry 0, where the call list gives 2 and -1 for the same
    // connected call.
    EXPECT_EQ(record.active, 1);
    EXPECT_EQ(record.retryTime, 0);
}

} // namespace
