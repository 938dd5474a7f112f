// Data calls end to end: SETUP_DATA_CALL and DEACTIVATE_DATA_CALL through
// the test host, the modem's "^DCONN:" and "^DEND:" lines from the scripted
// modem, and the slots' interfaces as tun devices in a network namespace of
// the test's own, read back as the kernel shows them.
#include <gtest/gtest.h>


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
#include "data_testing.h"
#include "fake_host.h"
#include "modem_threads.h"
#include "modem_control.h"
#include "netns.h"
#include "reset_fixture.h"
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

const auto *const g_network = ::testing::AddGlobalTestEnvironment(new datatest::PrivateNetwork);

std::string TextOr(const char *text)
{
    return text == nullptr ? kNullString : text;
}

// A record as the host saw it, while it was lent.
std::string Describe(const DataCallResponse &r)
{
    return "status=" + std::to_string(r.status) + " retry=" + std::to_string(r.retryTime) + " cid=" +
        std::to_string(r.cid) + " active=" + std::to_string(r.active) + " type=" + TextOr(r.type) + " if=" +
        TextOr(r.ifName) + " addr=" + TextOr(r.addresses) + " dns=" + TextOr(r.dnses) + " gw=" + TextOr(r.gateways) +
        " mtu=" + std::to_string(r.mtu) + "/" + std::to_string(r.ipv6Mtu);
}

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

// The host's setup payload: 11 entries, or 17 with the S-NSSAI.
struct SetupRequest {
    std::vector<std::string> texts;
    std::vector<bool> present;
    std::vector<const char *> pointers;

    explicit SetupRequest(const std::string &apn = "cmnet", const std::string &protocol = "IP", size_t entries = 11)
        : texts(entries), present(entries, false)
    {
        Set(1, "0");
        Set(2, apn);
        Set(5, "0");
        Set(6, protocol);
        Set(8, "17");
        Set(10, "0");
    }
    SetupRequest &Set(size_t index, const std::string &text)
    {
        texts[index] = text;
        present[index] = true;
        return *this;
    }
    const void *Data()
    {
        pointers.clear();
        for (size_t i = 0; i < texts.size(); ++i) {
            pointers.push_back(present[i] ? texts[i].c_str() : nullptr);
        }
        return pointers.data();
    }
    size_t Length() const { return texts.size() * sizeof(char *); }
};

// Runs fn on a command thread of modem 0, in order with its requests and events.
const char *const kDhcp = "^DHCP: 0100000A,00FFFFFF,0100000A,0100000A,0101A8C0,0201A8C0";
const char *const kDhcpV6 = "^DHCPV6: 2001:db8::1,ffff:ffff:ffff:ffff::,fe80::1,fe80::1,2001:db8::53,2001:db8::54";
const char *const kIpRecord = "status=0 retry=0 cid=1 active=1 type=IP if=rmnet0 addr=10.0.0.1 "
                              "dns=192.168.1.1 192.168.1.2 gw=10.0.0.1 mtu=";

class DataCall : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDataCallTimeoutsForTest(-1, -1);
    }
    void Start(ModemOptions options = {})
    {
        modem_ = std::make_unique<ScriptedModem>(options);
        for (const auto &[key, value] : params_) {
            ASSERT_TRUE(modem_->SetParam(key, value));
        }
        if (withResetDevices_) {
            resetDevices_ = std::make_unique<resettest::ResetDevices>(*modem_);
        }
        std::string root = modem_->Root();
        // The kernel's IPv6 list and the interfaces' IPv6 switches, under the library's file root.
        ASSERT_EQ(datatest::Run("mkdir -p " + root + "/proc/net " + root + "/proc/sys/net/ipv6/conf && ln -sf "
            "/proc/net/if_inet6 " + root + "/proc/net/if_inet6 && for i in 0 1 2; do ln -sf "
            "/proc/sys/net/ipv6/conf/rmnet$i " + root + "/proc/sys/net/ipv6/conf/rmnet$i; done && echo ok"), "ok\n");
        host_ = std::make_unique<FakeHost>();
        host_->SetCompletionDecoder(VRIL_REQUEST_SETUP_DATA_CALL, DecodeCalls);
        host_->SetCompletionDecoder(VRIL_REQUEST_DATA_CALL_LIST, DecodeCalls);
        host_->SetReportDecoder(VRIL_UNSOL_DATA_CALL_LIST_CHANGED, DecodeCalls);
        ASSERT_NE(host_->Start(), nullptr);
        ASSERT_TRUE(WaitInitialised(*host_, *modem_));
        OnModemThread(0, [] { SetRadioState(VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT); });
        dhcpRule_ = modem_->Answer("AT^DHCP=", { kDhcp, "OK" });
        dhcpV6Rule_ = modem_->Answer("AT^DHCPV6=", { kDhcpV6, "OK" });
        // cid, bearer id, 16 further fields, then the PDU session id
        modem_->Answer("AT+CGCONTRDP=", { "+CGCONTRDP: 1,5,\"cmnet\",\"10.0.0.1\",,,,,,,,,,,,,,,7", "OK" });
    }
    void *Setup(SetupRequest request)
    {
        return host_->Request(VRIL_REQUEST_SETUP_DATA_CALL, request.Data(), request.Length(), 0);
    }
    // Sends a setup and waits until its dial-up went out.
    void *Dial(SetupRequest request, const std::string &dialUp)
    {
        size_t from = modem_->CommandCount();
        void *token = Setup(std::move(request));
        EXPECT_TRUE(modem_->WaitCommand(dialUp, 0, 0, from)) << dialUp;
        // The request holds the slot once the handler's mutex is free again.
        EXPECT_TRUE(OnCommandThread(0, 0, [] {}));
        return token;
    }
    void *List()
    {
        return host_->Request(VRIL_REQUEST_DATA_CALL_LIST, nullptr, 0, 0);
    }
    void *Deactivate(const char *cid)
    {
        const char *payload[] = { cid, "0" };
        return host_->Request(VRIL_REQUEST_DEACTIVATE_DATA_CALL, payload, sizeof(payload), 0);
    }
    PdpContext Slot(int32_t index)
    {
        PdpContext copy {};
        EXPECT_TRUE(OnCommandThread(0, 0, [&] {
            PdpMutexGuard lock(0);
            copy = GetPdpContextTbl()[index];
        }));
        return copy;
    }
    std::string SlotType(int32_t index)
    {
        std::string type;
        EXPECT_TRUE(OnCommandThread(0, 0, [&] {
            PdpMutexGuard lock(0);
            type = TextOr(GetPdpContextTbl()[index].pdpType);
        }));
        return type;
    }
    // Injects a modem line and waits until its handler is queued on channel 0.
    void QueueLine(const std::string &line)
    {
        size_t timers = host_->TimersScheduled();
        modem_->Inject(0, 0, line);
        auto deadline = std::chrono::steady_clock::now() + kSafetyDeadline;
        while (host_->TimersScheduled() == timers && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        ASSERT_TRUE(host_->WaitTimersIdle()) << line;
    }
    // Commands of channel 0 from `from` on, in order.
    std::vector<std::string> CommandsFrom(size_t from)
    {
        std::vector<std::string> out;
        for (const auto &command : modem_->Commands()) {
            if (command.index >= from && command.modem == 0 && command.channel == 0) {
                out.push_back(command.text);
            }
        }
        return out;
    }
    // The words of the first event record of that kind, empty for none.
    std::vector<int32_t> ZqdWords(int32_t kind)
    {
        for (const auto &report : host_->Reports()) {
            auto words = report.Ints();
            if (report.id == VRIL_UNSOL_EXT_RIL_ZQD_IND && words.size() == 22 && words[0] == kind) {
                return words;
            }
        }
        return {};
    }
    bool HasZqdEvent(int32_t kind, int32_t cause)
    {
        for (const auto &report : host_->Reports()) {
            auto words = report.Ints();
            if (report.id == VRIL_UNSOL_EXT_RIL_ZQD_IND && words.size() == 22 && words[0] == kind &&
                words[2] == cause) {
                return true;
            }
        }
        return false;
    }
    void TearDown() override
    {
        if (host_ != nullptr) {
            EXPECT_TRUE(NoHostFaults(*host_));
        }
    }
    // How often the host saw the token answered.
    size_t Answers(void *token)
    {
        auto completions = host_->Completions();
        return static_cast<size_t>(std::count_if(completions.begin(), completions.end(),
            [token](const Completion &c) { return c.token == token; }));
    }
    std::vector<std::pair<std::string, std::string>> params_;
    bool withResetDevices_ = false; // the kernel's reset devices, made before the library starts
    int dhcpRule_ = -1;
    int dhcpV6Rule_ = -1;
    std::unique_ptr<ScriptedModem> modem_;
    std::unique_ptr<resettest::ResetDevices> resetDevices_;
    std::unique_ptr<FakeHost> host_;
};

// An IP call: the exact commands, the interface as the kernel shows it, the
// answer record and the events.
TEST_F(DataCall, Ipv4CallComesUp)
{
    Start();
    size_t from = modem_->CommandCount();
    void *token = Dial(SetupRequest("cmnet", "IP"), "AT^NDISDUP=1,1,\"cmnet\"");
    EXPECT_EQ(CommandsFrom(from), std::vector<std::string>({ "AT^CHDATA=1,1",
        "AT+CGDCONT=1,\"IP\",\"cmnet\"", "AT+CGEQREQ=1", "AT+CGEQMIN=1", "AT^NDISDUP=1,1,\"cmnet\"" }));
    EXPECT_FALSE(host_->FindCompletion(token));
    modem_->Inject(0, 0, "^DCONN: 1,\"IPV4\"");
    auto done = host_->WaitCompletion(token);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(done->thread.name, "ostrel_m0_c0");
    ASSERT_EQ(done->decoded.size(), 1u);
    EXPECT_EQ(done->decoded[0].rfind(kIpRecord, 0), 0u) << done->decoded[0];
    // The kernel shows a point-to-point address whose peer is itself as "A/32".
    EXPECT_EQ(Addresses("rmnet0", 4), std::vector<std::string>({ "inet 10.0.0.1/32" }));
    EXPECT_TRUE(HasFlag("rmnet0", "UP"));
    EXPECT_TRUE(HasFlag("rmnet0", "NOARP"));
    EXPECT_EQ(datatest::Run("cat /proc/sys/net/ipv6/conf/rmnet0/disable_ipv6"), "1\n");
    PdpContext slot = Slot(0);
    EXPECT_EQ(slot.cid, 1);
    EXPECT_EQ(slot.state, PDP_STATE_CONNECTED);
    EXPECT_EQ(slot.apnCount, 1);
    EXPECT_EQ(slot.rilToken, nullptr);
    EXPECT_TRUE(HasZqdEvent(304, 0));
    EXPECT_TRUE(HasZqdEvent(301, 0));
    // "cmnet" is a default APN: the bearer ids go to the booster (module
    // 100, 12 bytes: 1, 8, E-RAB id 5, PDU session id 7).
    EXPECT_TRUE(modem_->HasCommand("AT+CGCONTRDP=1", 0, 0));
    const std::vector<uint8_t> stream = { 100, 0, 12, 0, 1, 0, 8, 0, 5, 0, 0, 0, 7, 0, 0, 0 };
    bool boosted = false;
    for (const auto &report : host_->Reports()) {
        boosted = boosted || (report.id == VRIL_UNSOL_OEM_HOOK_RAW && report.bytes.size() >= stream.size() &&
            std::equal(stream.begin(), stream.end(), report.bytes.end() - stream.size()));
    }
    EXPECT_TRUE(boosted);
}

TEST_F(DataCall, Ipv6CallComesUp)
{
    Start();
    size_t from = modem_->CommandCount();
    void *token = Dial(SetupRequest("cmnet", "IPV6"), "AT^NDISDUP=1,1,\"cmnet\"");
    EXPECT_EQ(CommandsFrom(from), std::vector<std::string>({ "AT^CHDATA=1,1",
        "AT+CGDCONT=1,\"IPV6\",\"cmnet\"", "AT+CGEQREQ=1", "AT+CGEQMIN=1", "AT^NDISDUP=1,1,\"cmnet\"" }));
    from = modem_->CommandCount();
    modem_->Inject(0, 0, "^DCONN: 1,\"IPV6\"");
    auto done = host_->WaitCompletion(token);
    // The bearer ids of the default APN, the address, the temporary address.
    EXPECT_EQ(CommandsFrom(from),
        std::vector<std::string>({ "AT+CGCONTRDP=1", "AT^DHCPV6=1", "AT^IPV6TEMPADDR=1" }));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    ASSERT_EQ(done->decoded.size(), 1u);
    EXPECT_EQ(done->decoded[0].rfind("status=0 retry=0 cid=1 active=1 type=IPV6 if=rmnet0 addr=2001:db8::1 "
        "dns=2001:db8::53 2001:db8::54 gw=fe80::9791:0898:2920:c853", 0), 0u) << done->decoded[0];
    EXPECT_EQ(Addresses("rmnet0", 6).front(), "inet6 2001:db8::1/64");
    EXPECT_EQ(datatest::Run("cat /proc/sys/net/ipv6/conf/rmnet0/disable_ipv6"), "0\n");
    EXPECT_EQ(Slot(0).state, PDP_STATE_CONNECTED);
}

// IPv4 first answers the request; IPv6 then joins the call and the host
// hears of it through the list.
TEST_F(DataCall, Ipv4v6CallAnswersWithIpv4AndReportsIpv6)
{
    Start();
    modem_->Answer("AT+CGACT?", { "+CGACT: 1,1", "OK" });
    modem_->Answer("AT+CGDCONT?", { "+CGDCONT: 1,\"IPV4V6\",\"cmnet\"", "OK" });
    size_t from = modem_->CommandCount();
    void *token = Dial(SetupRequest("cmnet", "IPV4V6"), "AT^NDISDUP=1,1,\"cmnet\"");
    EXPECT_EQ(CommandsFrom(from), std::vector<std::string>({ "AT^CHDATA=1,1",
        "AT+CGDCONT=1,\"IPV4V6\",\"cmnet\"", "AT+CGEQREQ=1", "AT+CGEQMIN=1", "AT^NDISDUP=1,1,\"cmnet\"" }));
    modem_->Inject(0, 0, "^DCONN: 1,\"IPV4\"");
    auto done = host_->WaitCompletion(token);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    ASSERT_EQ(done->decoded.size(), 1u);
    EXPECT_EQ(done->decoded[0].rfind(kIpRecord, 0), 0u) << done->decoded[0];
    EXPECT_EQ(Slot(0).state, PDP_STATE_V4_UP_WAIT_V6);
    modem_->Inject(0, 0, "^DCONN: 1,\"IPV6\"");
    auto list = host_->WaitReport(VRIL_UNSOL_DATA_CALL_LIST_CHANGED, 0);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->decoded.size(), 1u);
    EXPECT_NE(list->decoded[0].find("type=IPV4V6"), std::string::npos) << list->decoded[0];
    EXPECT_EQ(Slot(0).state, PDP_STATE_CONNECTED);
    EXPECT_EQ(Addresses("rmnet0", 4), std::vector<std::string>({ "inet 10.0.0.1/32" }));
    EXPECT_EQ(Addresses("rmnet0", 6).front(), "inet6 2001:db8::1/64");
    EXPECT_EQ(datatest::Run("cat /proc/sys/net/ipv6/conf/rmnet0/disable_ipv6"), "0\n");
}

// The IPv4 side fails while dialling: the request waits for IPv6 and is
// answered with it, and the IPv4 cause 307 is reported afterwards.
TEST_F(DataCall, Ipv4v6WithFailedIpv4IsAnsweredWithIpv6)
{
    Start();
    modem_->Answer("AT+CGACT?", { "+CGACT: 1,1", "OK" });
    modem_->Answer("AT+CGDCONT?", { "+CGDCONT: 1,\"IPV4V6\",\"cmnet\"", "OK" });
    void *token = Dial(SetupRequest("cmnet", "IPV4V6"), "AT^NDISDUP=1,1,\"cmnet\"");
    modem_->Inject(0, 0, "^DEND: 1,307,\"IPV4\"");
    ASSERT_TRUE(host_->Log().WaitLog("OnDataDisconnEvent start cid = 1"));
    EXPECT_TRUE(OnCommandThread(0, 0, [] {}));
    EXPECT_EQ(Slot(0).state, PDP_STATE_V4_FAIL_WAIT_V6);
    EXPECT_FALSE(host_->FindCompletion(token));
    EXPECT_FALSE(HasZqdEvent(302, 307));
    modem_->Inject(0, 0, "^DCONN: 1,\"IPV6\"");
    auto done = host_->WaitCompletion(token);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    ASSERT_EQ(done->decoded.size(), 1u);
    EXPECT_EQ(done->decoded[0].rfind("status=0 retry=0 cid=1 active=1 type=IPV6 if=rmnet0 addr=2001:db8::1", 0), 0u)
        << done->decoded[0];
    EXPECT_TRUE(OnCommandThread(0, 0, [] {}));
    EXPECT_EQ(Slot(0).state, PDP_STATE_CONNECTED);
    EXPECT_TRUE(HasZqdEvent(302, 307));
}

// The modem's cause goes through the conversion: 33 becomes 3105.
TEST_F(DataCall, DendWhileActivatingFailsTheSetup)
{
    Start();
    void *token = Dial(SetupRequest(), "AT^NDISDUP=1,1,\"cmnet\"");
    modem_->Inject(0, 0, "^DEND: 1,33,\"IP\"");
    auto done = host_->WaitCompletion(token);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
    ASSERT_EQ(done->decoded.size(), 1u);
    EXPECT_EQ(done->decoded[0].rfind("status=3105 retry=-1 cid=1 active=0", 0), 0u) << done->decoded[0];
    EXPECT_EQ(Slot(0).cid, 0);
    EXPECT_TRUE(HasZqdEvent(302, 33));
}

TEST_F(DataCall, DendBackOffIsTheRetryTimeWhenRetryIsEnabled)
{
    params_ = { { "const.vendor.ril.data.config.zv_data_retry_enabled", "true" } };
    Start();
    void *token = Dial(SetupRequest(), "AT^NDISDUP=1,1,\"cmnet\"");
    modem_->Inject(0, 0, "^DEND: 1,33,\"IP\",60");
    auto done = host_->WaitCompletion(token);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->decoded.size(), 1u);
    EXPECT_EQ(done->decoded[0].rfind("status=3105 retry=60 cid=1", 0), 0u) << done->decoded[0];
}

// A released call is reported with its converted cause and its slot freed
// once the modem no longer lists the context.
TEST_F(DataCall, DendWhileConnectedReportsTheRelease)
{
    Start();
    void *token = Dial(SetupRequest(), "AT^NDISDUP=1,1,\"cmnet\"");
    modem_->Inject(0, 0, "^DCONN: 1,\"IPV4\"");
    ASSERT_TRUE(host_->WaitCompletion(token));
    modem_->Answer("AT+CGACT?", { "+CGACT: 1,0", "OK" });
    modem_->Answer("AT+CGDCONT?", { "+CGDCONT: 1,\"IP\",\"cmnet\"", "OK" });
    modem_->Inject(0, 0, "^DEND: 1,36,\"IP\"");
    auto list = host_->WaitReport(VRIL_UNSOL_DATA_CALL_LIST_CHANGED, 0);
    ASSERT_TRUE(list);
    EXPECT_TRUE(HasZqdEvent(303, 36));
    EXPECT_EQ(Slot(0).cid, 0);
    EXPECT_TRUE(AllAddresses("rmnet0").empty());
}

TEST_F(DataCall, DeactivationEndsOnDend)
{
    Start();
    void *token = Dial(SetupRequest(), "AT^NDISDUP=1,1,\"cmnet\"");
    modem_->Inject(0, 0, "^DCONN: 1,\"IPV4\"");
    ASSERT_TRUE(host_->WaitCompletion(token));
    size_t from = modem_->CommandCount();
    void *deactivate = Deactivate("1");
    ASSERT_TRUE(modem_->WaitCommand("AT^NDISDUP=1,0", 0, 0, from));
    EXPECT_TRUE(OnCommandThread(0, 0, [] {}));
    EXPECT_EQ(Slot(0).state, PDP_STATE_DEACTIVATING);
    // A second deactivation waits for the same end.
    void *second = Deactivate("1");
    EXPECT_TRUE(OnCommandThread(0, 0, [] {}));
    EXPECT_FALSE(host_->FindCompletion(second));
    modem_->Inject(0, 0, "^DEND: 1,36,\"IP\"");
    auto done = host_->WaitCompletion(deactivate);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_FALSE(done->hasData);
    auto secondDone = host_->WaitCompletion(second);
    ASSERT_TRUE(secondDone);
    EXPECT_EQ(secondDone->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Slot(0).cid, 0);
    EXPECT_TRUE(AllAddresses("rmnet0").empty());
    EXPECT_FALSE(HasFlag("rmnet0", "UP"));
}

// The 85-second timer, fired early.
TEST_F(DataCall, DeactivationWithoutDendTimesOut)
{
    Start();
    void *token = Dial(SetupRequest(), "AT^NDISDUP=1,1,\"cmnet\"");
    modem_->Inject(0, 0, "^DCONN: 1,\"IPV4\"");
    ASSERT_TRUE(host_->WaitCompletion(token));
    SetDataCallTimeoutsForTest(-1, 0);
    auto done = host_->WaitCompletion(Deactivate("1"));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_TRUE(host_->Log().HasLog("DeactivateDataCallTimeout: cid=1, state=6"));
    EXPECT_EQ(Slot(0).cid, 0);
    // A late end finds nothing to answer.
    modem_->Inject(0, 0, "^DEND: 1,36,\"IP\"");
    EXPECT_TRUE(host_->Log().WaitLog("Could not find pdpIndex by cid"));
}

// The 160-second timer, fired early: the modem drops the half-built context.
TEST_F(DataCall, SetupWithoutAnswerTimesOut)
{
    Start();
    SetDataCallTimeoutsForTest(0, -1);
    auto done = host_->WaitCompletion(Setup(SetupRequest()));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
    ASSERT_EQ(done->decoded.size(), 1u);
    EXPECT_EQ(done->decoded[0].rfind("status=4097 retry=-1 cid=1", 0), 0u) << done->decoded[0];
    EXPECT_TRUE(modem_->HasCommand("AT^NDISDUP=1,0", 0, 0));
    EXPECT_EQ(Slot(0).cid, 0);
    EXPECT_TRUE(HasZqdEvent(302, 65536));
}

// Deactivating a call that is still dialling answers the setup first.
TEST_F(DataCall, DeactivationWhileActivatingAnswersTheSetup)
{
    Start();
    void *token = Dial(SetupRequest(), "AT^NDISDUP=1,1,\"cmnet\"");
    void *deactivate = Deactivate("1");
    auto setup = host_->WaitCompletion(token);
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->error, VRIL_E_GENERIC_FAILURE);
    ASSERT_EQ(setup->decoded.size(), 1u);
    EXPECT_EQ(setup->decoded[0].rfind("status=65536 retry=-1 cid=1", 0), 0u) << setup->decoded[0];
    // The modem's "up" for the dial-up may still arrive: it neither answers
    // the deactivation nor brings the call back.
    modem_->Inject(0, 0, "^DCONN: 1,\"IPV4\"");
    EXPECT_TRUE(host_->Log().WaitLog("is deactivating, line dropped"));
    EXPECT_FALSE(host_->FindCompletion(deactivate));
    EXPECT_EQ(Slot(0).state, PDP_STATE_DEACTIVATING);
    EXPECT_TRUE(Addresses("rmnet0", 4).empty());
    modem_->Inject(0, 0, "^DEND: 1,36,\"IP\"");
    auto done = host_->WaitCompletion(deactivate);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_FALSE(done->hasData);
    EXPECT_EQ(Slot(0).cid, 0);
}

// Only the dial-up's refusal fails a setup: the context and quality
// commands before it count only when the AT layer fails. A failed setup
// frees its slot and is answered once, with the no-SIM error here.
TEST_F(DataCall, RefusedDialUpFailsTheSetup)
{
    Start();
    modem_->AnswerOnce("AT+CGEQREQ=", { "ERROR" });
    modem_->Answer("AT^NDISDUP=1,1", { "+CME ERROR: 100" });
    size_t from = modem_->CommandCount();
    auto done = host_->WaitCompletion(Setup(SetupRequest("cmnet", "IP")));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_RADIO_NOT_AVAILABLE);
    EXPECT_FALSE(done->hasData);
    EXPECT_EQ(CommandsFrom(from), std::vector<std::string>({ "AT^CHDATA=1,1", "AT+CGDCONT=1,\"IP\",\"cmnet\"",
        "AT+CGEQREQ=1", "AT+CGEQMIN=1", "AT^NDISDUP=1,1,\"cmnet\"" }));
    EXPECT_TRUE(HasZqdEvent(302, 65536));
    // The request arrived (304: protocol IP, APN type 17 & 3); the slot had
    // no protocol yet when the setup failed (302: -1).
    auto request = ZqdWords(304);
    ASSERT_EQ(request.size(), 22u);
    EXPECT_EQ(std::vector<int32_t>(request.begin() + 1, request.begin() + 10),
        std::vector<int32_t>({ 20, 0, 1, 1, 'c', 'm', 'n', 'e', 't' }));
    EXPECT_EQ(request[10], 0);
    auto failed = ZqdWords(302);
    ASSERT_EQ(failed.size(), 22u);
    EXPECT_EQ(std::vector<int32_t>(failed.begin() + 1, failed.begin() + 6),
        std::vector<int32_t>({ 20, 65536, 1, -1, 'c' }));
    PdpContext slot = Slot(0);
    EXPECT_EQ(slot.cid, 0);
    EXPECT_EQ(slot.rilToken, nullptr);
}

// Two requests for one APN and protocol share one PDP: the second waits
// with the first while the call dials, a third is refused, and the modem
// hears of the end only when the last user leaves.
TEST_F(DataCall, TwoRequestsShareOneCall)
{
    Start();
    size_t from = modem_->CommandCount();
    void *first = Dial(SetupRequest("cmnet", "IP"), "AT^NDISDUP=1,1,\"cmnet\"");
    void *second = Setup(SetupRequest("cmnet", "IP"));
    EXPECT_TRUE(OnCommandThread(0, 0, [] {}));
    EXPECT_FALSE(host_->FindCompletion(second));
    auto third = host_->WaitCompletion(Setup(SetupRequest("cmnet", "IP")));
    ASSERT_TRUE(third);
    EXPECT_NE(third->error, VRIL_E_SUCCESS);
    modem_->Inject(0, 0, "^DCONN: 1,\"IPV4\"");
    for (void *token : { first, second }) {
        auto done = host_->WaitCompletion(token);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, VRIL_E_SUCCESS);
        ASSERT_EQ(done->decoded.size(), 1u);
        EXPECT_EQ(done->decoded[0].rfind(kIpRecord, 0), 0u) << done->decoded[0];
    }
    EXPECT_EQ(Slot(0).apnCount, 2);
    auto commands = CommandsFrom(from);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "AT^CHDATA=1,1"), 1);
    // One user leaves: answered at once, the call stays up.
    from = modem_->CommandCount();
    auto left = host_->WaitCompletion(Deactivate("1"));
    ASSERT_TRUE(left);
    EXPECT_EQ(left->error, VRIL_E_SUCCESS);
    EXPECT_TRUE(CommandsFrom(from).empty());
    PdpContext slot = Slot(0);
    EXPECT_EQ(slot.apnCount, 1);
    EXPECT_EQ(slot.state, PDP_STATE_CONNECTED);
    // A new request joins the up call at once with its addresses and cid.
    auto joined = host_->WaitCompletion(Setup(SetupRequest("cmnet", "IP")));
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->error, VRIL_E_SUCCESS);
    ASSERT_EQ(joined->decoded.size(), 1u);
    EXPECT_EQ(joined->decoded[0].rfind(kIpRecord, 0), 0u) << joined->decoded[0];
    EXPECT_EQ(Slot(0).apnCount, 2);
    for (const auto &command : CommandsFrom(from)) {
        EXPECT_EQ(command.rfind("AT^NDISDUP", 0), std::string::npos) << command;
    }
    // The last user's end goes to the modem.
    ASSERT_TRUE(host_->WaitCompletion(Deactivate("1")));
    from = modem_->CommandCount();
    Deactivate("1");
    ASSERT_TRUE(modem_->WaitCommand("AT^NDISDUP=1,0", 0, 0, from));
}

// A six-channel build sets data calls up and ends them on channel 5; the
// modem's lines are still worked on channel 0.
TEST_F(DataCall, SixChannelBuildUsesChannelFive)
{
    Start(ModemOptions { .sixChannels = true });
    size_t from = modem_->CommandCount();
    void *token = Setup(SetupRequest("cmnet", "IP"));
    ASSERT_TRUE(modem_->WaitCommand("AT^NDISDUP=1,1,\"cmnet\"", 0, 5, from));
    EXPECT_TRUE(modem_->HasCommand("AT^CHDATA=1,1", 0, 5));
    modem_->Inject(0, 0, "^DCONN: 1,\"IPV4\"");
    auto done = host_->WaitCompletion(token);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(done->thread.name, "ostrel_m0_c0");
    // Modem 0 needs no TCP reset: the end goes out at once.
    void *deactivate = Deactivate("1");
    ASSERT_TRUE(modem_->WaitCommand("AT^NDISDUP=1,0", 0, 5, from));
    modem_->Inject(0, 0, "^DEND: 1,36,\"IP\"");
    auto ended = host_->WaitCompletion(deactivate);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Slot(0).cid, 0);
}

// A single-PDN network attaches with the profile of the call: a call that
// differs from the modem's attach profile rewrites it and attaches PS again
// before it dials, and writes it once more after the dial-up.
TEST_F(DataCall, SinglePdnRewritesTheAttachProfileFirst)
{
    params_ = { { "vendor.ril.data.singlepdp.gsm.hplmn.matched0", "true" } };
    Start();
    modem_->Answer("AT+CGDCONT?", { "+CGDCONT: 0,\"IP\",\"other\",\"0.0.0.0\",0,0,0,0,1,0", "OK" });
    size_t from = modem_->CommandCount();
    void *token = Dial(SetupRequest("cmnet", "IP"), "AT^NDISDUP=1,1,\"cmnet\"");
    const std::vector<std::string> attachWrite = { "AT+CGDCONT?", "AT+CGDCONT=0,\"IP\",\"cmnet\",,,,,0,1,0",
        "AT^AUTHDATA=0,0,\"\",\"\",\"\"", "AT+CGDCONT?" };
    std::vector<std::string> expected = { "AT+CGREG?", "AT+CGDCONT?", "AT^AUTHDATA?" };
    expected.insert(expected.end(), attachWrite.begin(), attachWrite.end());
    expected.insert(expected.end(), { "AT^CGCATT=0,3", "AT^CGCATT=1,3", "AT^CHDATA=1,1",
        "AT+CGDCONT=1,\"IP\",\"cmnet\"", "AT+CGEQREQ=1", "AT+CGEQMIN=1", "AT^NDISDUP=1,1,\"cmnet\"" });
    expected.insert(expected.end(), attachWrite.begin(), attachWrite.end());
    EXPECT_EQ(CommandsFrom(from), expected);
    EXPECT_FALSE(host_->FindCompletion(token));
    EXPECT_TRUE(host_->Log().HasLog("SinglePDN:IsNeedDetachLte finished ret=1"));
}

// The same profile is left alone: no write, no re-attach.
TEST_F(DataCall, SinglePdnKeepsAnEqualAttachProfile)
{
    params_ = { { "vendor.ril.data.singlepdp.gsm.hplmn.matched0", "true" } };
    Start();
    modem_->Answer("AT+CGDCONT?", { "+CGDCONT: 0,\"IP\",\"cmnet\",\"0.0.0.0\",0,0,0,0,0,0", "OK" });
    modem_->Answer("AT+CGREG?", { "+CGREG: 0,1", "OK" });
    size_t from = modem_->CommandCount();
    Dial(SetupRequest("cmnet", "IP"), "AT^NDISDUP=1,1,\"cmnet\"");
    auto commands = CommandsFrom(from);
    ASSERT_GE(commands.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(commands.begin(), commands.begin() + 4),
        std::vector<std::string>({ "AT+CGREG?", "AT+CGDCONT?", "AT^AUTHDATA?", "AT^CHDATA=1,1" }));
    EXPECT_FALSE(modem_->HasCommand("AT^CGCATT=0,3", 0, 0));
    EXPECT_TRUE(host_->Log().HasLog("SinglePDN:IsNeedDetachLte finished ret=0"));
}

// An attach profile the modem refuses fails the setup before anything is dialled.
TEST_F(DataCall, SinglePdnAttachWriteRefusedFailsTheSetup)
{
    params_ = { { "vendor.ril.data.singlepdp.gsm.hplmn.matched0", "true" } };
    Start();
    modem_->Answer("AT+CGDCONT?", { "+CGDCONT: 0,\"IP\",\"other\",\"0.0.0.0\",0,0,0,0,0,0", "OK" });
    modem_->Answer("AT+CGDCONT=0,", { "ERROR" });
    size_t from = modem_->CommandCount();
    auto done = host_->WaitCompletion(Setup(SetupRequest("cmnet", "IP")));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_FALSE(done->hasData);
    for (const auto &command : CommandsFrom(from)) {
        EXPECT_EQ(command.rfind("AT^CHDATA", 0), std::string::npos) << command;
        EXPECT_EQ(command.rfind("AT^CGCATT", 0), std::string::npos) << command;
    }
    EXPECT_TRUE(HasZqdEvent(302, 65536));
    EXPECT_EQ(Slot(0).cid, 0);
}

// The 160-second timer, fired early, passes over only the call that a
// direct retry is working on; any other call fails as usual.
TEST_F(DataCall, SetupTimeoutWaitsOnlyForTheRetriedSlot)
{
    Start();
    auto retryOn = [](int32_t pdpIndex) {
        return [pdpIndex] {
            PdpMutexGuard lock(0);
            RilDirectRetryConfig *retry = GetRilDirectRetryConfig();
            retry->switchFlag = pdpIndex >= 0 ? 1 : 0;
            retry->doingFlag = pdpIndex >= 0 ? 1 : 0;
            retry->pdpIndex = pdpIndex;
        };
    };
    // A retry on slot 1 does not hold back the call on slot 0.
    ASSERT_TRUE(OnCommandThread(0, 0, retryOn(1)));
    SetDataCallTimeoutsForTest(0, -1);
    auto failed = host_->WaitCompletion(Setup(SetupRequest("cmnet", "IP")));
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->error, VRIL_E_GENERIC_FAILURE);
    ASSERT_EQ(failed->decoded.size(), 1u);
    EXPECT_EQ(failed->decoded[0].rfind("status=4097 retry=-1 cid=1", 0), 0u) << failed->decoded[0];
    // A retry on slot 0 keeps its call waiting past the timeout. The call is
    // no default-APN call, whose setup would record itself for the retry.
    ASSERT_TRUE(OnCommandThread(0, 0, retryOn(0)));
    void *token = Dial(SetupRequest("other", "IP"), "AT^NDISDUP=1,1,\"other\"");
    EXPECT_TRUE(host_->Log().WaitLog("R_D_R is doing, ignore the timeout proc"));
    EXPECT_TRUE(host_->WaitTimersIdle());
    EXPECT_FALSE(host_->FindCompletion(token));
    EXPECT_EQ(Slot(0).state, PDP_STATE_ACTIVATING);
    ASSERT_TRUE(OnCommandThread(0, 0, retryOn(-1)));
    modem_->Inject(0, 0, "^DEND: 1,36,\"IP\"");
    auto ended = host_->WaitCompletion(token);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->error, VRIL_E_GENERIC_FAILURE);
}

// The clean-up that a failed IPv4 set-up queues ends nothing once its slot
// carries another call: here the modem ended the first call and a new setup
// took the same slot and cid before the clean-up ran.
TEST_F(DataCall, StaleIpv4CleanUpLeavesTheNextCallAlone)
{
    Start();
    modem_->RemoveRule(dhcpRule_);
    int held = modem_->Hold("AT^DHCP=", { "ERROR" });
    void *first = Dial(SetupRequest("cmnet", "IP"), "AT^NDISDUP=1,1,\"cmnet\"");
    size_t from = modem_->CommandCount();
    modem_->Inject(0, 0, "^DCONN: 1,\"IPV4\"");
    ASSERT_TRUE(modem_->WaitCommand("AT^DHCP=1", 0, 0, from));
    // While the set-up waits for its address, the end of the call and a new
    // setup queue up behind it.
    size_t timers = host_->TimersScheduled();
    modem_->Inject(0, 0, "^DEND: 1,36,\"IP\"");
    auto deadline = std::chrono::steady_clock::now() + kSafetyDeadline;
    while (host_->TimersScheduled() == timers && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    ASSERT_TRUE(host_->WaitTimersIdle());
    void *second = Setup(SetupRequest("cmnet", "IP"));
    from = modem_->CommandCount();
    EXPECT_EQ(modem_->Release(held), 1u);
    auto failed = host_->WaitCompletion(first);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->error, VRIL_E_GENERIC_FAILURE);
    ASSERT_TRUE(modem_->WaitCommand("AT^NDISDUP=1,1,\"cmnet\"", 0, 0, from));
    EXPECT_TRUE(host_->Log().WaitLog("no longer on slot"));
    EXPECT_TRUE(OnCommandThread(0, 0, [] {}));
    auto commands = CommandsFrom(from);
    EXPECT_EQ(std::find(commands.begin(), commands.end(), "AT^NDISDUP=1,0"), commands.end());
    PdpContext slot = Slot(0);
    EXPECT_EQ(slot.cid, 1);
    EXPECT_EQ(slot.state, PDP_STATE_ACTIVATING);
    EXPECT_NE(slot.rilToken, nullptr);
    EXPECT_FALSE(host_->FindCompletion(second));
    modem_->Inject(0, 0, "^DEND: 1,36,\"IP\"");
    ASSERT_TRUE(host_->WaitCompletion(second));
}

// As above, with the new call already up when the clean-up runs: it holds
// no token then, no more than the failed call's slot does, and it must be
// left alone all the same.
TEST_F(DataCall, StaleIpv4CleanUpLeavesANewCallThatIsUpAlone)
{
    Start();
    modem_->RemoveRule(dhcpRule_);
    int held = modem_->Hold("AT^DHCP=", { "ERROR" });
    void *first = Dial(SetupRequest("cmnet", "IP"), "AT^NDISDUP=1,1,\"cmnet\"");
    size_t from = modem_->CommandCount();
    modem_->Inject(0, 0, "^DCONN: 1,\"IPV4\"");
    ASSERT_TRUE(modem_->WaitCommand("AT^DHCP=1", 0, 0, from));
    // Behind the waiting set-up, in this order: the end of the first call,
    // a new setup that takes the slot and cid 1 again, and its "up".
    QueueLine("^DEND: 1,36,\"IP\"");
    void *second = Setup(SetupRequest("cmnet", "IP"));
    QueueLine("^DCONN: 1,\"IPV4\"");
    modem_->RemoveRule(held);
    modem_->Answer("AT^DHCP=", { kDhcp, "OK" });
    from = modem_->CommandCount();
    EXPECT_EQ(modem_->Release(held), 1u);
    auto failed = host_->WaitCompletion(first);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->error, VRIL_E_GENERIC_FAILURE);
    auto up = host_->WaitCompletion(second);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->error, VRIL_E_SUCCESS);
    EXPECT_TRUE(host_->Log().WaitLog("no longer on slot"));
    EXPECT_TRUE(OnCommandThread(0, 0, [] {}));
    auto commands = CommandsFrom(from);
    EXPECT_EQ(std::find(commands.begin(), commands.end(), "AT^NDISDUP=1,0"), commands.end());
    PdpContext slot = Slot(0);
    EXPECT_EQ(slot.cid, 1);
    EXPECT_EQ(slot.state, PDP_STATE_CONNECTED);
    EXPECT_EQ(slot.apnCount, 1);
    EXPECT_TRUE(HasFlag("rmnet0", "UP"));
    EXPECT_EQ(Addresses("rmnet0", 4), std::vector<std::string>({ "inet 10.0.0.1/32" }));
}

// The IPv6 side of an IPv4v6 call is up and answered when the IPv4 set-up
// fails (the kernel refuses the configured MTU): the call goes on as IPv6,
// on an interface that stays up with its IPv6 address and without IPv4.
TEST_F(DataCall, Ipv4FailureAfterIpv6KeepsTheCallUpAsIpv6)
{
    params_ = { { "const.vendor.ril.data.conn.ipv4.mtu", "100000" } };
    Start();
    modem_->Answer("AT+CGACT?", { "+CGACT: 1,1", "OK" });
    modem_->Answer("AT+CGDCONT?", { "+CGDCONT: 1,\"IPV4V6\",\"cmnet\"", "OK" });
    void *token = Dial(SetupRequest("cmnet", "IPV4V6"), "AT^NDISDUP=1,1,\"cmnet\"");
    modem_->Inject(0, 0, "^DCONN: 1,\"IPV6\"");
    auto done = host_->WaitCompletion(token);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    ASSERT_EQ(Slot(0).state, PDP_STATE_V6_UP_WAIT_V4);
    size_t from = modem_->CommandCount();
    size_t mark = host_->Log().Size();
    modem_->Inject(0, 0, "^DCONN: 1,\"IPV4\"");
    ASSERT_TRUE(host_->Log().WaitLog("Ipv4SockectInit return false", mark));
    EXPECT_TRUE(host_->Log().HasLog("Error to set mtu", mark));
    EXPECT_TRUE(OnCommandThread(0, 0, [] {}));
    PdpContext slot = Slot(0);
    EXPECT_EQ(slot.cid, 1);
    EXPECT_EQ(slot.state, PDP_STATE_CONNECTED);
    EXPECT_EQ(SlotType(0), "IPV6");
    EXPECT_TRUE(HasFlag("rmnet0", "UP"));
    auto v6 = Addresses("rmnet0", 6);
    EXPECT_NE(std::find(v6.begin(), v6.end(), "inet6 2001:db8::1/64"), v6.end());
    EXPECT_TRUE(Addresses("rmnet0", 4).empty());
    auto commands = CommandsFrom(from);
    EXPECT_EQ(std::find(commands.begin(), commands.end(), "AT^NDISDUP=1,0"), commands.end());
    auto list = host_->WaitCompletion(List());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->error, VRIL_E_SUCCESS);
    ASSERT_EQ(list->decoded.size(), 1u);
    EXPECT_EQ(list->decoded[0].rfind("status=0 retry=-1 cid=1 active=2 type=IPV6 if=rmnet0 addr=2001:db8::1 "
        "dns=2001:db8::53 2001:db8::54 gw=fe80::9791:0898:2920:c853", 0), 0u) << list->decoded[0];
}

// The list that the IPv6 "up" runs may give the slot back (the modem lists
// no context and no call counts as connected yet): the slot then stays
// free, and nothing counts as active.
TEST_F(DataCall, SlotGivenBackByTheSecondFamilysListStaysFree)
{
    Start();
    modem_->Answer("AT+CGACT?", { "OK" });
    void *token = Dial(SetupRequest("cmnet", "IPV4V6"), "AT^NDISDUP=1,1,\"cmnet\"");
    modem_->Inject(0, 0, "^DCONN: 1,\"IPV4\"");
    ASSERT_TRUE(host_->WaitCompletion(token));
    ASSERT_EQ(Slot(0).state, PDP_STATE_V4_UP_WAIT_V6);
    modem_->Inject(0, 0, "^DCONN: 1,\"IPV6\"");
    auto list = host_->WaitReport(VRIL_UNSOL_DATA_CALL_LIST_CHANGED, 0);
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->hasData);
    int32_t active = -1;
    std::vector<std::string> notFree;
    EXPECT_TRUE(OnCommandThread(0, 0, [&] {
        PdpMutexGuard lock(0);
        active = GetActivePdpNum();
        for (int32_t i = 0; i < GetPdpContextTblSize(); ++i) {
            const PdpContext &slot = GetPdpContextTbl()[i];
            if (slot.cid == 0 && (slot.state != PDP_STATE_FREE || slot.apnCount != 0)) {
                notFree.push_back("slot " + std::to_string(i) + " state " + std::to_string(slot.state) + " count " +
                    std::to_string(slot.apnCount));
            }
        }
    }));
    EXPECT_EQ(active, 0);
    EXPECT_EQ(notFree, std::vector<std::string>());
    EXPECT_FALSE(HasFlag("rmnet0", "UP"));
}

// The IPv6 side of an IPv4v6 call fails here while it dials: the call goes
// on as IPv4 only, and the list no longer asks for an IPv6 address that the
// interface does not have.
TEST_F(DataCall, Ipv6FailureWhileDialingLeavesAnIpv4Call)
{
    Start();
    modem_->Answer("AT+CGACT?", { "+CGACT: 1,1", "OK" });
    modem_->Answer("AT+CGDCONT?", { "+CGDCONT: 1,\"IPV4V6\",\"cmnet\"", "OK" });
    modem_->RemoveRule(dhcpV6Rule_);
    int noIpv6 = modem_->Answer("AT^DHCPV6=", { "ERROR" });
    void *token = Dial(SetupRequest("cmnet", "IPV4V6"), "AT^NDISDUP=1,1,\"cmnet\"");
    modem_->Inject(0, 0, "^DCONN: 1,\"IPV6\"");
    EXPECT_TRUE(host_->Log().WaitLog("no IPv6 address"));
    EXPECT_TRUE(OnCommandThread(0, 0, [] {}));
    EXPECT_EQ(Slot(0).state, PDP_STATE_V6_FAIL_WAIT_V4);
    EXPECT_FALSE(host_->FindCompletion(token));
    modem_->Inject(0, 0, "^DCONN: 1,\"IPV4\"");
    auto done = host_->WaitCompletion(token);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    ASSERT_EQ(done->decoded.size(), 1u);
    EXPECT_EQ(done->decoded[0].rfind(kIpRecord, 0), 0u) << done->decoded[0];
    EXPECT_EQ(Slot(0).state, PDP_STATE_CONNECTED);
    EXPECT_EQ(SlotType(0), "IP");
    EXPECT_EQ(datatest::Run("cat /proc/sys/net/ipv6/conf/rmnet0/disable_ipv6"), "1\n");
    // The modem would give an IPv6 address now; the call has none.
    modem_->RemoveRule(noIpv6);
    modem_->Answer("AT^DHCPV6=", { kDhcpV6, "OK" });
    size_t from = modem_->CommandCount();
    auto list = host_->WaitCompletion(List());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->error, VRIL_E_SUCCESS);
    ASSERT_EQ(list->decoded.size(), 1u);
    EXPECT_EQ(list->decoded[0].rfind("status=0 retry=-1 cid=1 active=2 type=IP if=rmnet0 addr=10.0.0.1 "
        "dns=192.168.1.1 192.168.1.2 gw=10.0.0.1 ", 0), 0u) << list->decoded[0];
    auto commands = CommandsFrom(from);
    EXPECT_EQ(std::find(commands.begin(), commands.end(), "AT^DHCPV6=1"), commands.end());
}

// A modem reset gives every slot back while requests wait on them: a setup
// waiting for the modem's "up" and a deactivation waiting for the end are
// each answered once, "radio not available", and only once no command
// thread is working on the slots.
TEST_F(DataCall, ModemResetAnswersTheWaitingSetupAndDeactivationOnce)
{
    // The process runs on after the reset: the host's count is past the modem number.
    params_ = { { "ro.odm.ril.multi.rild", "false" } };
    withResetDevices_ = true;
    Start();
    host_->SetResetCount(5);
    void *first = Dial(SetupRequest("cmnet", "IP"), "AT^NDISDUP=1,1,\"cmnet\"");
    modem_->Inject(0, 0, "^DCONN: 1,\"IPV4\"");
    ASSERT_TRUE(host_->WaitCompletion(first));
    size_t from = modem_->CommandCount();
    void *deactivate = Deactivate("1");
    ASSERT_TRUE(modem_->WaitCommand("AT^NDISDUP=1,0", 0, 0, from));
    void *setup = Dial(SetupRequest("other", "IP"), "AT^NDISDUP=2,1,\"other\"");

    // A thread working on the slots while the modem goes down and comes back.
    std::promise<void> holding;
    int32_t during[2][2] = {};
    bool answeredDuring = true;
    std::thread holder([&] {
        SetOstrelModemId(0);
        PdpMutexGuard lock(0);
        holding.set_value();
        // The after-phase has made the radio unavailable: the slots are next.
        EXPECT_TRUE(host_->WaitReport(VRIL_UNSOL_TTS_RADIO_STATE_CHANGED, 0));
        for (int32_t i = 0; i < 2; ++i) {
            during[i][0] = GetPdpContextTbl()[i].cid;
            during[i][1] = GetPdpContextTbl()[i].state;
        }
        answeredDuring = host_->FindCompletion(deactivate).has_value() || host_->FindCompletion(setup).has_value();
    });
    holding.get_future().wait();
    EXPECT_TRUE(resetDevices_->modemDevice.Report(*host_, "MODEM_STATE_OFF"));
    EXPECT_TRUE(resetDevices_->modemDevice.Report(*host_, "MODEM_STATE_READY"));
    holder.join();
    EXPECT_EQ(during[0][0], 1);
    EXPECT_EQ(during[0][1], PDP_STATE_DEACTIVATING);
    EXPECT_EQ(during[1][0], 2);
    EXPECT_EQ(during[1][1], PDP_STATE_ACTIVATING);
    EXPECT_FALSE(answeredDuring);

    for (void *token : { setup, deactivate }) {
        auto done = host_->WaitCompletion(token);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, VRIL_E_RADIO_NOT_AVAILABLE);
        EXPECT_FALSE(done->hasData);
    }
    ASSERT_TRUE(host_->Log().WaitLog("[ProcCcpuAfter] m0, modemNumber: 1, modemResetCount: 6"));
    EXPECT_EQ(Answers(setup), 1u);
    EXPECT_EQ(Answers(deactivate), 1u);
    OnModemThread(0, [] {
        PdpMutexGuard lock(0);
        for (int32_t i = 0; i < 2; ++i) {
            EXPECT_EQ(GetPdpContextTbl()[i].cid, 0) << i;
            EXPECT_EQ(GetPdpContextTbl()[i].state, PDP_STATE_FREE) << i;
            EXPECT_EQ(GetPdpContextTbl()[i].rilToken, nullptr) << i;
        }
    });
    EXPECT_FALSE(HasFlag("rmnet0", "UP"));
    EXPECT_TRUE(AllAddresses("rmnet0").empty());
}

struct RefusedSetup {
    const char *name;
    size_t index;
    std::string text;
    size_t entries = 11;
};

// Texts that could leave their quotes or end the command are refused before
// anything reaches the modem.
TEST_F(DataCall, UnfitTextsAreRefusedWithoutACommand)
{
    Start();
    const RefusedSetup cases[] = {
        { "quote in APN", 2, "cm\"net" },
        { "command in APN", 2, "cmnet\"\r\nAT+CFUN=0" },
        { "APN too long", 2, std::string(101, 'a') },
        { "control character in user", 3, "us\ter" },
        { "quote in password", 4, "pa\"ss" },
        { "unknown protocol", 6, "PPP" },
        { "lower-case protocol", 6, "ip" },
        { "quote in S-NSSAI", 15, "01.\"0102", 17 },
    };
    for (const auto &c : cases) {
        SetupRequest request("cmnet", "IP", c.entries);
        request.Set(3, "user").Set(4, "secret").Set(5, "1").Set(c.index, c.text);
        size_t from = modem_->CommandCount();
        auto done = host_->WaitCompletion(Setup(request));
        ASSERT_TRUE(done) << c.name;
        EXPECT_EQ(done->error, VRIL_E_INVALID_ARGUMENTS) << c.name;
        EXPECT_TRUE(CommandsFrom(from).empty()) << c.name;
    }
    // A payload shorter than 11 entries is refused and never read past its end.
    for (size_t entries = 0; entries < 11; ++entries) {
        SetupRequest request("cmnet", "IP", 11);
        size_t from = modem_->CommandCount();
        auto done = host_->WaitCompletion(
            host_->Request(VRIL_REQUEST_SETUP_DATA_CALL, request.Data(), entries * sizeof(char *), 0));
        ASSERT_TRUE(done) << entries;
        EXPECT_NE(done->error, VRIL_E_SUCCESS) << entries;
        EXPECT_TRUE(CommandsFrom(from).empty()) << entries;
    }
    EXPECT_EQ(Slot(0).cid, 0);
}

// Credentials go with the dial-up only when both are given.
TEST_F(DataCall, AuthenticationNeedsUserAndPassword)
{
    Start();
    SetupRequest withBoth("cmnet", "IP");
    withBoth.Set(3, "user").Set(4, "secret").Set(5, "3");
    void *first = Dial(withBoth, "AT^NDISDUP=1,1,\"cmnet\",\"user\",\"secret\",1");
    SetupRequest withoutPassword("other", "IP");
    withoutPassword.Set(3, "user").Set(5, "1");
    void *second = Dial(withoutPassword, "AT^NDISDUP=2,1,\"other\"");
    EXPECT_FALSE(host_->FindCompletion(first));
    EXPECT_FALSE(host_->FindCompletion(second));
}

// A preset call's cid is never given to a plain setup.
TEST_F(DataCall, PresetCidIsNotTakenAgain)
{
    Start();
    SetupRequest preset("ims-like", "IP");
    preset.Set(1, "2").Set(10, "1");
    size_t from = modem_->CommandCount();
    Dial(preset, "AT^NDISDUP=2,1,\"ims-like\"");
    auto commands = CommandsFrom(from);
    EXPECT_EQ(std::find(commands.begin(), commands.end(), "AT+CGDCONT=2,\"IP\",\"ims-like\""), commands.end());
    EXPECT_EQ(Slot(0).cid, 2);
    // Slot 1 would give cid 2 as well.
    from = modem_->CommandCount();
    auto done = host_->WaitCompletion(Setup(SetupRequest("other", "IP")));
    ASSERT_TRUE(done);
    EXPECT_NE(done->error, VRIL_E_SUCCESS);
    EXPECT_TRUE(host_->Log().HasLog("no free cid"));
    EXPECT_FALSE(modem_->HasCommand("AT^CHDATA=2,2", 0, 0));
    EXPECT_EQ(Slot(1).cid, 0);
    // A preset profile id out of range is refused.
    SetupRequest wrong("x", "IP");
    wrong.Set(1, "5").Set(10, "1");
    auto refused = host_->WaitCompletion(Setup(wrong));
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->error, VRIL_E_SUCCESS);
    EXPECT_TRUE(host_->Log().HasLog("profile id not allowed"));
}

// Lines for cid 0 or for no call of ours change nothing.
TEST_F(DataCall, LinesForNoCallAreDropped)
{
    Start();
    modem_->Inject(0, 0, "^DCONN: 0,\"IPV4\"");
    EXPECT_TRUE(host_->Log().WaitLog("fail to find cid"));
    modem_->Inject(0, 0, "^DEND: 0,36,\"IP\"");
    EXPECT_TRUE(host_->Log().WaitLog("Could not find pdpIndex by cid"));
    modem_->Inject(0, 0, "^DCONN: 5,\"IPV4\"");
    EXPECT_TRUE(host_->Log().WaitLog("fail to find pdpIndex"));
    for (const char *line : { "^DEND:", "^DEND: 1", "^DEND: 1,", "^DEND: 1,36", "^DEND: 1,36,", "^DEND: x,36,\"IP\"" }) {
        size_t mark = host_->Log().Size();
        modem_->Inject(0, 0, line);
        EXPECT_TRUE(host_->Log().WaitLog("ParseDisconnData failed", mark)) << line;
    }
    EXPECT_EQ(Slot(0).cid, 0);
    EXPECT_EQ(host_->CompletionCount(), 0u);
}

// Every cut-short "^DCONN:" or "^DEND:" line for a waiting IPV4V6 call is
// dropped: the call keeps waiting, and the whole line still brings it up.
TEST_F(DataCall, TruncatedLinesLeaveTheWaitingCallAlone)
{
    Start();
    void *token = Dial(SetupRequest("cmnet", "IPV4V6"), "AT^NDISDUP=1,1,\"cmnet\"");
    const std::string conn = "^DCONN: 1,\"IPV4\"";
    for (size_t len = strlen("^DCONN:"); len < conn.size(); ++len) {
        std::string cut = conn.substr(0, len);
        const char *why = cut.find('1') == std::string::npos ? "fail to find cid" :
            cut.find('"') == std::string::npos ? "pStr err1" : "pStr err2";
        size_t mark = host_->Log().Size();
        modem_->Inject(0, 0, cut);
        EXPECT_TRUE(host_->Log().WaitLog(why, mark)) << cut;
    }
    const std::string end = "^DEND: 1,33,\"IPV4\"";
    for (size_t len = strlen("^DEND:"); len <= end.find('"') + 1; ++len) {
        std::string cut = end.substr(0, len);
        size_t mark = host_->Log().Size();
        modem_->Inject(0, 0, cut);
        EXPECT_TRUE(host_->Log().WaitLog("ParseDisconnData failed", mark)) << cut;
    }
    PdpContext slot = Slot(0);
    EXPECT_EQ(slot.cid, 1);
    EXPECT_EQ(slot.state, PDP_STATE_ACTIVATING);
    EXPECT_FALSE(host_->FindCompletion(token));
    modem_->Inject(0, 0, conn);
    auto done = host_->WaitCompletion(token);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Slot(0).state, PDP_STATE_V4_UP_WAIT_V6);
}

struct DeactivateCase {
    const char *name;
    std::vector<const char *> payload;
    size_t length;
};

// Refused deactivations: the SIM is not read yet in these runs, so the
// refusal is the no-SIM one.
TEST_F(DataCall, DeactivationOfNoCallIsRefused)
{
    Start();
    const char *unknown[] = { "3" };
    const char *zero[] = { "0" };
    const char *none[] = { nullptr };
    const DeactivateCase cases[] = {
        { "unknown cid", { unknown[0] }, sizeof(char *) },
        { "cid 0", { zero[0] }, sizeof(char *) },
        { "NULL entry", { none[0] }, sizeof(char *) },
        { "empty payload", { unknown[0] }, 0 },
        { "short payload", { unknown[0] }, sizeof(char *) - 1 },
    };
    for (const auto &c : cases) {
        size_t from = modem_->CommandCount();
        auto done = host_->WaitCompletion(
            host_->Request(VRIL_REQUEST_DEACTIVATE_DATA_CALL, c.payload.data(), c.length, 0));
        ASSERT_TRUE(done) << c.name;
        EXPECT_EQ(done->error, VRIL_E_NO_SIM_FAILURE) << c.name;
        EXPECT_TRUE(CommandsFrom(from).empty()) << c.name;
    }
}

// A failed IPv6 address read fails an IPv6 call instead of answering an
// all-zero address, and the modem's context is removed.
TEST_F(DataCall, Ipv6WithoutAddressFailsTheSetup)
{
    Start();
    modem_->RemoveRule(dhcpV6Rule_);
    modem_->Answer("AT^DHCPV6=", { "ERROR" });
    void *token = Dial(SetupRequest("cmnet", "IPV6"), "AT^NDISDUP=1,1,\"cmnet\"");
    size_t from = modem_->CommandCount();
    modem_->Inject(0, 0, "^DCONN: 1,\"IPV6\"");
    auto done = host_->WaitCompletion(token);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
    ASSERT_TRUE(modem_->WaitCommand("AT^NDISDUP=1,0", 0, 0, from));
    EXPECT_TRUE(OnCommandThread(0, 0, [] {}));
    EXPECT_EQ(Slot(0).cid, 0);
}

// An IPv4v6 call whose IPv6 address cannot be read stays up as an IPv4
// call: the context stays, its type becomes "IP", IPv6 is switched off on
// its interface and the host's list carries its IPv4 address only (the
// list's type is the modem's context definition).
TEST_F(DataCall, Ipv4v6WithoutIpv6AddressStaysIpv4)
{
    Start();
    modem_->RemoveRule(dhcpV6Rule_);
    modem_->Answer("AT^DHCPV6=", { "ERROR" });
    modem_->Answer("AT+CGACT?", { "+CGACT: 1,1", "OK" });
    modem_->Answer("AT+CGDCONT?", { "+CGDCONT: 1,\"IPV4V6\",\"cmnet\"", "OK" });
    host_->SetCompletionDecoder(VRIL_REQUEST_DATA_CALL_LIST, DecodeCalls);
    void *token = Dial(SetupRequest("cmnet", "IPV4V6"), "AT^NDISDUP=1,1,\"cmnet\"");
    modem_->Inject(0, 0, "^DCONN: 1,\"IPV4\"");
    ASSERT_TRUE(host_->WaitCompletion(token));
    modem_->Inject(0, 0, "^DCONN: 1,\"IPV6\"");
    EXPECT_TRUE(host_->Log().WaitLog("no IPv6 address"));
    EXPECT_TRUE(OnCommandThread(0, 0, [] {}));
    PdpContext slot = Slot(0);
    EXPECT_EQ(slot.state, PDP_STATE_CONNECTED);
    EXPECT_EQ(slot.cid, 1);
    EXPECT_EQ(TextOr(slot.pdpType), "IP");
    EXPECT_FALSE(modem_->HasCommand("AT^NDISDUP=1,0", 0, 0));
    EXPECT_EQ(Addresses("rmnet0", 4), std::vector<std::string>({ "inet 10.0.0.1/32" }));
    EXPECT_TRUE(Addresses("rmnet0", 6).empty());
    EXPECT_EQ(datatest::Run("cat /proc/sys/net/ipv6/conf/rmnet0/disable_ipv6"), "1\n");
    auto list = host_->WaitCompletion(host_->Request(VRIL_REQUEST_DATA_CALL_LIST, nullptr, 0, 0));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->error, VRIL_E_SUCCESS);
    ASSERT_EQ(list->decoded.size(), 1u);
    // The call went on with one family: the list names that family, not the modem's context type.
    EXPECT_EQ(list->decoded[0], "status=0 retry=-1 cid=1 active=2 type=IP if=rmnet0 addr=10.0.0.1 "
        "dns=192.168.1.1 192.168.1.2 gw=10.0.0.1 mtu=0/0");
}

// The IMS intercept answers from the modem's own IMS PDN and remembers the
// cid, so that the host can end it again.
TEST_F(DataCall, ImsSetupIsAnsweredFromTheImsInterface)
{
    Start();
    ASSERT_TRUE(datatest::Ip("addr add 10.9.9.9/32 dev rmnet_ims00"));
    modem_->Answer("AT+CIREG?", { "+CIREG: 1,1", "OK" });
    modem_->Answer("AT+CGDCONT?", { "+CGDCONT: 1,\"IP\",\"cmnet\"", "+CGDCONT: 4,\"IPV4V6\",\"ims\"", "OK" });
    SetupRequest ims("ims", "IPV4V6");
    ims.Set(8, "64");
    size_t from = modem_->CommandCount();
    auto done = host_->WaitCompletion(Setup(ims));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    ASSERT_EQ(done->decoded.size(), 1u);
    EXPECT_EQ(done->decoded[0], "status=0 retry=0 cid=4 active=1 type=IPV4V6 if=rmnet_ims00 addr=10.9.9.9 "
        "dns=8.8.8.8 8.8.4.4 gw=10.9.9.9 mtu=1280/0");
    for (const auto &command : CommandsFrom(from)) {
        EXPECT_EQ(command.rfind("AT^NDISDUP", 0), std::string::npos) << command;
    }
    auto ended = host_->WaitCompletion(Deactivate("4"));
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->error, VRIL_E_SUCCESS);
}

TEST_F(DataCall, ImsSetupFailsWhenImsIsNotRegistered)
{
    Start();
    modem_->Answer("AT+CIREG?", { "+CIREG: 1,0", "OK" });
    SetupRequest ims("ims", "IPV4V6");
    ims.Set(8, "64");
    auto done = host_->WaitCompletion(Setup(ims));
    ASSERT_TRUE(done);
    EXPECT_NE(done->error, VRIL_E_SUCCESS);
    EXPECT_TRUE(host_->Log().HasLog("ims not register"));
}

struct ProfileCase {
    const char *name;
    DataProfile requested;
    DataProfile modem;
    int32_t same;
};

char *Text(const char *text)
{
    return const_cast<char *>(text);
}

// What the single-PDN check and the attach APN count as "the same profile".
TEST(CompareApnProfile, ComparesWhatTheAttachUses)
{
    const ProfileCase cases[] = {
        { "equal", { Text("IP"), Text("cmnet"), 0, nullptr, nullptr, 0 },
            { Text("IP"), Text("cmnet"), 0, nullptr, nullptr, 0 }, 1 },
        { "P-CSCF marker", { Text("IPV4V6PCSCF"), Text("cmnet"), 0, nullptr, nullptr, 0 },
            { Text("IPV4V6"), Text("cmnet"), 0, nullptr, nullptr, 0 }, 1 },
        { "other APN", { Text("IP"), Text("cmnet"), 0, nullptr, nullptr, 0 },
            { Text("IP"), Text("CMNET"), 0, nullptr, nullptr, 0 }, 0 },
        { "empty and absent APN", { Text("IP"), Text(""), 0, nullptr, nullptr, 0 },
            { Text("IP"), nullptr, 0, nullptr, nullptr, 0 }, 0 },
        { "absent protocol", { nullptr, Text("cmnet"), 0, nullptr, nullptr, 0 },
            { Text("IP"), Text("cmnet"), 0, nullptr, nullptr, 0 }, 0 },
        { "auth 3 is 1", { Text("IP"), Text("a"), 3, Text("u"), Text("p"), 0 },
            { Text("IP"), Text("a"), 1, Text("u"), Text("p"), 0 }, 1 },
        { "auth 3 is not 2", { Text("IP"), Text("a"), 3, Text("u"), Text("p"), 0 },
            { Text("IP"), Text("a"), 2, Text("u"), Text("p"), 0 }, 0 },
        { "other password", { Text("IP"), Text("a"), 1, Text("u"), Text("p"), 0 },
            { Text("IP"), Text("a"), 1, Text("u"), Text("q"), 0 }, 0 },
        { "user without password counts as none", { Text("IP"), Text("a"), 1, Text("u"), Text(""), 0 },
            { Text("IP"), Text("a"), 0, nullptr, nullptr, 0 }, 1 },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CompareApnProfile(&c.requested, &c.modem), c.same) << c.name;
    }
    EXPECT_EQ(Auth2Type(nullptr), 0);
    EXPECT_EQ(Auth2Type("2"), 2);
    EXPECT_EQ(Auth2Type("3"), 1);
    EXPECT_EQ(Auth2Type("-1"), -1);
}

struct CauseCase {
    int32_t modem;
    int32_t converted;
};

TEST(ConvertLastPsFailCause, MapsTheModemsCauses)
{
    const CauseCase cases[] = { { 4, -2 }, { 26, 3098 }, { 289, 33 }, { 3858, 18 }, { 500, 500 }, { 0, 0 },
        { 33, 3105 }, { 127, 3199 }, { 128, 128 }, { 257, 1 }, { 368, 112 }, { -1, -1 } };
    for (const auto &c : cases) {
        EXPECT_EQ(ConvertLastPsFailCause(c.modem), c.converted) << c.modem;
    }
}

} // namespace
