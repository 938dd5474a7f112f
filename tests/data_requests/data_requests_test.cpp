// The data requests beside set-up and tear-down, end to end: the last fail
// cause, the reset of every connection with the slots' interfaces as tun
// devices in a network namespace of the test's own, the tethering status in
// both of its modes, the switches, the LTE attach information, keep-alive,
// LCE, and the PDP-limit and "+CME ERROR: 150" notices. The driver's private
// tethering command is checked byte for byte.
#include <gtest/gtest.h>

#include <net/if.h>

#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "booster_rmnet.h"
#include "data_host_fixture.h"
#include "data_services.h"
#include "modem_threads.h"
#include "netns.h"
#include "vril_request_ids.h"
#include "vril_unsol_ids.h"

using namespace testkit;

namespace {

const auto *const g_network = ::testing::AddGlobalTestEnvironment(new datatest::PrivateNetwork);

using Strings = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;
using Params = std::vector<std::pair<std::string, std::string>>;

Bytes IntBytes(std::initializer_list<int32_t> values)
{
    Bytes out;
    for (int32_t v : values) {
        const auto *p = reinterpret_cast<const uint8_t *>(&v);
        out.insert(out.end(), p, p + sizeof(v));
    }
    return out;
}

// LteAttachInfo while it is lent: "<protocol> <apn>".
std::vector<std::string> DecodeAttachInfo(const void *data, size_t len)
{
    if (data == nullptr || len < 16) {
        return {};
    }
    int32_t protocol = 0;
    const char *apn = nullptr;
    memcpy(&protocol, data, sizeof(protocol));
    memcpy(&apn, static_cast<const uint8_t *>(data) + 8, sizeof(apn));
    return { std::to_string(protocol), apn == nullptr ? kNullString : apn };
}

class DataRequests : public datatest::DataHostTest {
protected:
    void Begin(const Params &params = {})
    {
        params_ = params;
        Start();
        host_->SetCompletionDecoder(VRIL_REQUEST_GET_LTE_ATTACH_INFO, DecodeAttachInfo);
    }
    std::optional<Completion> Ask(int32_t id, const void *data, size_t len)
    {
        return host_->WaitCompletion(host_->Request(id, data, len, 0));
    }
    std::optional<Completion> Ask(int32_t id, const Bytes &payload = {})
    {
        return Ask(id, payload.empty() ? nullptr : payload.data(), payload.size());
    }
    std::optional<Completion> Tether(const char *status, const char *ifName)
    {
        const char *payload[] = { status, ifName };
        return Ask(VRIL_REQUEST_ZV_INFORM_MODEM_TETHER_STATUS, payload, sizeof(payload));
    }
    // Holds cid in the slot at index, connected; a waiting request's token when given.
    void HoldSlot(int32_t index, int32_t cid, void *token = nullptr)
    {
        ASSERT_TRUE(OnCommandThread(0, 0, [index, cid, token] {
            PdpMutexGuard lock(0);
            PdpContext &slot = GetPdpContextTbl()[index];
            slot.cid = cid;
            slot.state = PDP_STATE_CONNECTED;
            slot.apn = strdup("cmnet");
            if (token != nullptr) {
                HoldPdpHostToken(&slot, token);
            }
        }));
    }
    std::vector<int32_t> SlotCids()
    {
        std::vector<int32_t> cids;
        EXPECT_TRUE(OnCommandThread(0, 0, [&] {
            PdpMutexGuard lock(0);
            for (int32_t i = 0; i < GetPdpContextTblSize(); ++i) {
                cids.push_back(GetPdpContextTbl()[i].cid);
            }
        }));
        return cids;
    }
    std::string IfName(int32_t index)
    {
        std::string name;
        EXPECT_TRUE(OnCommandThread(0, 0, [&] {
            PdpMutexGuard lock(0);
            name = GetPdpContextTbl()[index].ifName;
        }));
        return name;
    }
    static Strings Starting(const Strings &commands, const std::vector<std::string> &prefixes)
    {
        Strings out;
        for (const auto &command : commands) {
            for (const auto &prefix : prefixes) {
                if (command.rfind(prefix, 0) == 0) {
                    out.push_back(command);
                    break;
                }
            }
        }
        return out;
    }
};

TEST_F(DataRequests, LastFailCauseIsConverted)
{
    Begin();
    const std::pair<Strings, std::optional<int32_t>> cases[] = {
        { { "^CPSERR: 26", "OK" }, 3098 },
        { { "^CPSERR: 4", "OK" }, -2 },
        { { "^CPSERR: 0", "OK" }, 0 },
        { { "ERROR" }, std::nullopt },
        { { "^CPSERR: x", "OK" }, std::nullopt },
    };
    for (const auto &[reply, cause] : cases) {
        SCOPED_TRACE(reply.front());
        modem_->AnswerOnce("AT^CPSERR?", reply);
        auto done = Ask(VRIL_REQUEST_LAST_DATA_CALL_FAIL_CAUSE);
        ASSERT_TRUE(done);
        if (cause) {
            EXPECT_EQ(done->error, VRIL_E_SUCCESS);
            EXPECT_EQ(done->Ints(), (std::vector<int32_t> { *cause }));
        } else {
            EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
            EXPECT_FALSE(done->hasData);
        }
    }
}

// Both request ids, both forms of the deactivation.
struct ResetCase {
    const char *name;
    int32_t id;
    bool ipv6;
    Strings deactivations;
};

void PrintTo(const ResetCase &c, std::ostream *os)
{
    *os << c.name;
}

const ResetCase kResetCases[] = {
    { "NdisForm", VRIL_REQUEST_RESET_ALL_CONNECTIONS, true, { "AT^NDISDUP=1,0", "AT^NDISDUP=3,0" } },
    { "CgactForm", VRIL_REQUEST_RESET_ALL_CONNECTIONS, false, { "AT+CGACT=0,1", "AT+CGACT=0,3" } },
    { "AltIdNdisForm", VRIL_REQUEST_RESET_ALL_CONNECTIONS_ALT, true, { "AT^NDISDUP=1,0", "AT^NDISDUP=3,0" } },
    { "AltIdCgactForm", VRIL_REQUEST_RESET_ALL_CONNECTIONS_ALT, false, { "AT+CGACT=0,1", "AT+CGACT=0,3" } },
};

class ResetAllConnections : public DataRequests, public ::testing::WithParamInterface<ResetCase> {};

// The modem lists cid 1 active and cid 2 inactive; the slots hold 1 and 3,
// and a set-up still waits on 3.
TEST_P(ResetAllConnections, EndsTheListedThenTheHeldContexts)
{
    const ResetCase &c = GetParam();
    Begin({ { "const.vendor.ril.data.config.zv_ipv6_support", c.ipv6 ? "true" : "false" } });
    void *waiting = host_->NewToken(VRIL_REQUEST_SETUP_DATA_CALL);
    HoldSlot(0, 1);
    HoldSlot(1, 3, waiting);
    std::string if0 = IfName(0);
    std::string if1 = IfName(1);
    ASSERT_TRUE(datatest::Ip("link set dev " + if0 + " up"));
    ASSERT_TRUE(datatest::Ip("link set dev " + if1 + " up"));
    modem_->Answer("AT+CGACT?", { "+CGACT: 1,1", "+CGACT: 2,0", "OK" });
    size_t from = modem_->CommandCount();
    auto done = Ask(c.id);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    Strings expected = { "AT+CGACT?" };
    expected.insert(expected.end(), c.deactivations.begin(), c.deactivations.end());
    EXPECT_EQ(Starting(CommandsFrom(from, 0, 0), { "AT+CGACT", "AT^NDISDUP" }), expected);
    for (int32_t cid : SlotCids()) {
        EXPECT_EQ(cid, 0);
    }
    EXPECT_FALSE(datatest::HasFlag(if0, "UP"));
    EXPECT_FALSE(datatest::HasFlag(if1, "UP"));
    EXPECT_EQ(Answers(waiting), 1u);
    auto answer = host_->FindCompletion(waiting);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->error, VRIL_E_RADIO_NOT_AVAILABLE);
}

INSTANTIATE_TEST_SUITE_P(Table, ResetAllConnections, ::testing::ValuesIn(kResetCases),
    [](const ::testing::TestParamInfo<ResetCase> &info) { return std::string(info.param.name); });

TEST_F(DataRequests, ResetWhoseListFailsEndsNothingAtTheModemAndFreesEverySlot)
{
    Begin();
    HoldSlot(0, 1);
    HoldSlot(2, 4);
    std::string if2 = IfName(2);
    ASSERT_TRUE(datatest::Ip("link set dev " + if2 + " up"));
    modem_->Answer("AT+CGACT?", { "ERROR" });
    size_t from = modem_->CommandCount();
    auto done = Ask(VRIL_REQUEST_RESET_ALL_CONNECTIONS);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(Starting(CommandsFrom(from, 0, 0), { "AT+CGACT", "AT^NDISDUP" }), (Strings { "AT+CGACT?" }));
    for (int32_t cid : SlotCids()) {
        EXPECT_EQ(cid, 0);
    }
    EXPECT_FALSE(datatest::HasFlag(if2, "UP"));
}

TEST_F(DataRequests, ResetWhoseListCannotBeReadKeepsWhatWasEnded)
{
    Begin();
    HoldSlot(0, 1);
    HoldSlot(1, 3);
    modem_->Answer("AT+CGACT?", { "+CGACT: 1,1", "+CGACT: x", "OK" });
    size_t from = modem_->CommandCount();
    auto done = Ask(VRIL_REQUEST_RESET_ALL_CONNECTIONS);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(Starting(CommandsFrom(from, 0, 0), { "AT+CGACT", "AT^NDISDUP" }),
        (Strings { "AT+CGACT?", "AT^NDISDUP=1,0" }));
    for (int32_t cid : SlotCids()) {
        EXPECT_EQ(cid, 0);
    }
}

TEST_F(DataRequests, TetherStatusByCommand)
{
    Begin();
    const std::pair<const char *, const char *> cases[] = {
        { "on", "AT^USBTETHERINFO=1,\"rndis0\"" },
        { "ON", "AT^USBTETHERINFO=0,\"rndis0\"" },
        { "off", "AT^USBTETHERINFO=0,\"rndis0\"" },
    };
    for (const auto &[status, command] : cases) {
        size_t from = modem_->CommandCount();
        auto done = Tether(status, "rndis0");
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, VRIL_E_SUCCESS) << status;
        EXPECT_EQ(CommandsFrom(from, 0, 0), (Strings { command })) << status;
    }
    // The modem's error final line is not looked at.
    modem_->AnswerOnce("AT^USBTETHERINFO=", { "ERROR" });
    auto done = Tether("on", "rndis0");
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
}

TEST_F(DataRequests, TetherInterfaceNamesThatAreNotPlainAreRefused)
{
    Begin();
    const std::string names[] = { "rndis\"0", "rndis\r0", "rndis0;", "abcdefghijklmnop", "" };
    for (const auto &name : names) {
        size_t from = modem_->CommandCount();
        auto done = Tether("on", name.c_str());
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, VRIL_E_INVALID_ARGUMENTS) << name;
        EXPECT_TRUE(CommandsFrom(from, 0, 0).empty()) << name;
    }
}

TEST_F(DataRequests, TetherStatusByDriverGoesOnlyToItsInterfaces)
{
    Begin({ { "ro.config.ril.fusion_modem_support", "true" } });
    size_t from = modem_->CommandCount();
    size_t logFrom = host_->Log().Size();
    // A tun device refuses the driver's private command.
    auto done = Tether("on", "rmnet0");
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_TRUE(host_->Log().HasLog(
        "[RequestInformModemTetherStatusBySocket] m0 Error to set interface address, ret: ", logFrom));
    logFrom = host_->Log().Size();
    done = Tether("on", "wlan0");
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_INVALID_ARGUMENTS);
    EXPECT_FALSE(host_->Log().HasLog("Error to set interface address", logFrom));
    EXPECT_TRUE(CommandsFrom(from, 0, 0).empty());
}

TEST(RmnetTetherCommand, RequestRecordIsExact)
{
    RmnetPrivCmd cmd;
    struct ifreq ifr;
    memset(&cmd, 0xA5, sizeof(cmd));
    memset(&ifr, 0xA5, sizeof(ifr));
    ASSERT_TRUE(BuildRmnetPrivRequestOn("rmnet0", RMNET_PRIV_CMD_TETHERING, 1, &cmd, &ifr));
    Bytes expected(40, 0);
    expected[0] = 7;
    expected[4] = 1;
    EXPECT_EQ(Bytes(reinterpret_cast<uint8_t *>(&cmd), reinterpret_cast<uint8_t *>(&cmd) + sizeof(cmd)), expected);
    char name[IFNAMSIZ] = { 'r', 'm', 'n', 'e', 't', '0' };
    EXPECT_EQ(memcmp(ifr.ifr_name, name, IFNAMSIZ), 0);
    EXPECT_EQ(ifr.ifr_data, reinterpret_cast<char *>(&cmd));
    ASSERT_TRUE(BuildRmnetPrivRequestOn("rmnet11", RMNET_PRIV_CMD_TETHERING, 0, &cmd, &ifr));
    EXPECT_EQ(cmd.value, 0);
    EXPECT_STREQ(ifr.ifr_name, "rmnet11");
    // A name of 16 characters does not fit: it stays empty.
    EXPECT_FALSE(BuildRmnetPrivRequestOn("rmnet0123456789a", RMNET_PRIV_CMD_TETHERING, 1, &cmd, &ifr));
    EXPECT_EQ(ifr.ifr_name[0], '\0');
}

TEST_F(DataRequests, DataSwitches)
{
    Begin();
    struct SwitchCase {
        int32_t id;
        Bytes payload;
        Strings reply;
        int32_t error;
        Strings commands;
    };
    const SwitchCase cases[] = {
        { VRIL_REQUEST_SET_DATA_SWITCH, { 1, 0 }, {}, VRIL_E_GENERIC_FAILURE, {} },
        { VRIL_REQUEST_SET_DATA_SWITCH, IntBytes({ 1 }), { "OK" }, VRIL_E_SUCCESS, { "AT^DATASWITCH=1" } },
        { VRIL_REQUEST_SET_DATA_SWITCH, IntBytes({ 0 }), { "ERROR" }, VRIL_E_GENERIC_FAILURE, { "AT^DATASWITCH=0" } },
        { VRIL_REQUEST_SET_DATA_ROAM_SWITCH, IntBytes({ 1 }), { "OK" }, VRIL_E_SUCCESS, { "AT^DATAROAMSWITCH=1" } },
        { VRIL_REQUEST_SET_DATA_ROAM_SWITCH, { 1 }, {}, VRIL_E_GENERIC_FAILURE, {} },
    };
    for (const auto &c : cases) {
        if (!c.reply.empty()) {
            modem_->AnswerOnce(c.commands.front(), c.reply);
        }
        size_t from = modem_->CommandCount();
        auto done = Ask(c.id, c.payload);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, c.error) << c.id;
        EXPECT_EQ(CommandsFrom(from, 0, 0), c.commands) << c.id;
    }
}

TEST_F(DataRequests, LteAttachInfo)
{
    Begin();
    modem_->AnswerOnce("AT^LTEATTACHINFO?", { "^LTEATTACHINFO: 1,\"ims\"", "OK" });
    auto done = Ask(VRIL_REQUEST_GET_LTE_ATTACH_INFO);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(done->bytes.size(), 16u);
    EXPECT_EQ(done->decoded, (Strings { "1", "ims" }));
    const Strings failing[] = { { "^LTEATTACHINFO: 2", "OK" }, { "ERROR" }, { "OK" } };
    for (const auto &reply : failing) {
        modem_->AnswerOnce("AT^LTEATTACHINFO?", reply);
        done = Ask(VRIL_REQUEST_GET_LTE_ATTACH_INFO);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE) << reply.front();
        EXPECT_FALSE(done->hasData);
    }
}

TEST_F(DataRequests, KeepaliveFollowsTheLiveSlots)
{
    Begin();
    HoldSlot(0, 1);
    auto startPayload = [](size_t len, int32_t cid) {
        Bytes b(len, 0);
        if (len >= 52) {
            memcpy(b.data() + 48, &cid, sizeof(cid));
        }
        return b;
    };
    struct KeepaliveCase {
        int32_t id;
        Bytes payload;
        int32_t error;
        std::vector<int32_t> ints;
    };
    const KeepaliveCase cases[] = {
        { VRIL_REQUEST_START_KEEPALIVE, startPayload(51, 1), VRIL_E_REQUEST_NOT_SUPPORTED, { 0, 1 } },
        { VRIL_REQUEST_START_KEEPALIVE, startPayload(52, 1), VRIL_E_SUCCESS, { 0, 0 } },
        { VRIL_REQUEST_START_KEEPALIVE, startPayload(52, 0), VRIL_E_REQUEST_NOT_SUPPORTED, { 0, 1 } },
        { VRIL_REQUEST_START_KEEPALIVE, startPayload(52, 2), VRIL_E_REQUEST_NOT_SUPPORTED, { 0, 1 } },
        { VRIL_REQUEST_STOP_KEEPALIVE, IntBytes({ 1, 0 }), VRIL_E_REQUEST_NOT_SUPPORTED, {} },
        { VRIL_REQUEST_STOP_KEEPALIVE, IntBytes({ 0 }), VRIL_E_REQUEST_NOT_SUPPORTED, {} },
        { VRIL_REQUEST_STOP_KEEPALIVE, IntBytes({ 2 }), VRIL_E_REQUEST_NOT_SUPPORTED, {} },
        { VRIL_REQUEST_STOP_KEEPALIVE, IntBytes({ 1 }), VRIL_E_SUCCESS, {} },
    };
    size_t from = modem_->CommandCount();
    for (const auto &c : cases) {
        auto done = Ask(c.id, c.payload);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, c.error) << c.id << " " << c.payload.size();
        EXPECT_EQ(done->Ints(), c.ints) << c.id << " " << c.payload.size();
    }
    EXPECT_TRUE(CommandsFrom(from, 0, 0).empty());
}

TEST_F(DataRequests, LceRequestsAreRefused)
{
    Begin();
    const std::pair<int32_t, int32_t> cases[] = {
        { VRIL_REQUEST_START_LCE, VRIL_E_LCE_START_REFUSED },
        { VRIL_REQUEST_PULL_LCEDATA, VRIL_E_LCE_PULL_REFUSED },
        { VRIL_REQUEST_STOP_LCE, VRIL_E_REQUEST_NOT_SUPPORTED },
    };
    for (const auto &[id, error] : cases) {
        Bytes payload = IntBytes({ 1000, 1 });
        auto done = Ask(id, payload);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, error) << id;
        EXPECT_FALSE(done->hasData) << id;
    }
}

TEST_F(DataRequests, LimitPdpActReportsTheConvertedCause)
{
    Begin();
    modem_->Inject(0, 0, "^LIMITPDPACT: 1,26");
    auto report = host_->WaitReport(VRIL_UNSOL_LIMIT_PDP_ACT, 0);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->Ints(), (std::vector<int32_t> { 1, 3098 }));
}

TEST_F(DataRequests, CmeError150OnItsOwnReadsTheCallListAgain)
{
    Begin();
    size_t from = modem_->CommandCount();
    QueueLine("+CME ERROR: 150");
    EXPECT_TRUE(modem_->WaitCommand("AT+CGACT?", 0, 0, from));
}

TEST_F(DataRequests, CmeError150AsAFinalLineReadsNothing)
{
    Begin();
    modem_->AnswerOnce("AT^DATASWITCH=", { "+CME ERROR: 150" });
    size_t from = modem_->CommandCount();
    Bytes payload = IntBytes({ 1 });
    auto done = Ask(VRIL_REQUEST_SET_DATA_SWITCH, payload);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
    ASSERT_TRUE(OnCommandThread(0, 0, [] {}));
    EXPECT_EQ(CommandsFrom(from, 0, 0), (Strings { "AT^DATASWITCH=1" }));
}

} // namespace
