// The SIM kernel netlink. The driver's protocol does not exist on this
// machine, so the modem's socket is a NETLINK_USERSOCK socket handed in,
// and a stand-in peer on a port of its own plays the kernel: it keeps a
// record per slot, answers type 2 with type 3 and type 4 with type 5, and
// takes types 1 and 6. The send, the wait, the receive and its checks are
// the library's own code on a real netlink socket.
#include <gtest/gtest.h>

#include <sys/eventfd.h>
#include <sys/socket.h>
#include <linux/netlink.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "radio_bench.h"
#include "ril_platform.h"
#include "sim_netlink_internal.h"
#include "sim_services.h"
#include "sim_testing.h"
#include "testkit_gtest.h"

using namespace radio_test;

namespace {

constexpr int32_t kShortWaitMs = 100;

// A NETLINK_USERSOCK socket bound to `port` (0: one the kernel picks).
struct UserSock {
    int fd = -1;
    uint32_t port = 0;

    explicit UserSock(uint32_t wanted = 0)
    {
        fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_USERSOCK);
        EXPECT_GE(fd, 0);
        sockaddr_nl local {};
        local.nl_family = AF_NETLINK;
        local.nl_pid = wanted;
        if (bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof(local)) != 0) {
            local.nl_pid = 0; // the wanted port is taken: any will do
            EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof(local)), 0);
        }
        socklen_t len = sizeof(local);
        EXPECT_EQ(getsockname(fd, reinterpret_cast<sockaddr *>(&local), &len), 0);
        port = local.nl_pid;
    }
    ~UserSock() { close(fd); }
    UserSock(const UserSock &) = delete;
    UserSock &operator=(const UserSock &) = delete;

    void SendTo(uint32_t toPort, const std::vector<uint8_t> &bytes, uint32_t groups = 0) const
    {
        sockaddr_nl to {};
        to.nl_family = AF_NETLINK;
        to.nl_pid = toPort;
        to.nl_groups = groups;
        ssize_t sent = sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr *>(&to), sizeof(to));
        if (groups == 0) {
            EXPECT_EQ(sent, static_cast<ssize_t>(bytes.size()));
        }
    }
};

void PutU32(std::vector<uint8_t> &bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; i++) {
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}
void PutU16(std::vector<uint8_t> &bytes, size_t at, uint16_t value)
{
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}
uint32_t U32(const std::vector<uint8_t> &bytes, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; i--) {
        v = (v << 8) | bytes[at + i];
    }
    return v;
}

// A message as the driver lays it out: the 16-byte header, then the payload.
std::vector<uint8_t> Message(uint32_t size, uint16_t type, uint32_t headerLength, uint32_t portId,
    const std::vector<uint8_t> &payload = {})
{
    std::vector<uint8_t> bytes(size, 0);
    PutU32(bytes, 0, headerLength);
    PutU16(bytes, 4, type);
    PutU32(bytes, 12, portId);
    std::copy(payload.begin(), payload.begin() + std::min<size_t>(payload.size(), size > 16 ? size - 16 : 0),
        bytes.begin() + 16);
    return bytes;
}

// The 144 record bytes: slot, silentVerified, valid, the texts at 12, 45 and 78.
std::vector<uint8_t> Record(uint32_t slot, uint32_t verified, uint32_t valid, const std::string &a = "",
    const std::string &b = "", const std::string &c = "")
{
    std::vector<uint8_t> bytes(144, 0);
    PutU32(bytes, 0, slot);
    PutU32(bytes, 4, verified);
    PutU32(bytes, 8, valid);
    std::copy(a.begin(), a.end(), bytes.begin() + 12);
    std::copy(b.begin(), b.end(), bytes.begin() + 45);
    std::copy(c.begin(), c.end(), bytes.begin() + 78);
    return bytes;
}

std::vector<uint8_t> Word(uint32_t value)
{
    std::vector<uint8_t> bytes(4, 0);
    PutU32(bytes, 0, value);
    return bytes;
}

uint32_t ModemPort(int32_t modemId)
{
    return static_cast<uint32_t>(getpid()) + static_cast<uint32_t>(modemId) + 1;
}

struct Received {
    std::vector<uint8_t> bytes;
    uint32_t fromPort;
};

// The stand-in kernel.
class KernelPeer {
public:
    enum class Mode { ANSWER, SILENT, WRONG_TYPE, SHORT, FROM_OTHER_PORT };

    KernelPeer() : stop_(eventfd(0, EFD_CLOEXEC))
    {
        for (uint32_t slot = 0; slot < 3; slot++) {
            records_[slot] = Record(slot, 0, 0);
        }
        thread_ = std::thread([this] { Run(); });
    }
    ~KernelPeer()
    {
        uint64_t one = 1;
        EXPECT_EQ(write(stop_, &one, sizeof(one)), static_cast<ssize_t>(sizeof(one)));
        thread_.join();
        close(stop_);
    }

    uint32_t Port() const { return sock_.port; }
    void SetMode(Mode mode)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        mode_ = mode;
    }
    void SetAllVerified(uint32_t result)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        allVerified_ = result;
    }
    void SetRecord(uint32_t slot, const std::vector<uint8_t> &record)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        records_[slot] = record;
    }
    std::vector<uint8_t> RecordOf(uint32_t slot) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return records_[slot];
    }
    // Waits until `count` messages came in; all of them.
    std::vector<Received> WaitMessages(size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        EXPECT_TRUE(cond_.wait_for(lock, testkit::kSafetyDeadline, [&] { return received_.size() >= count; }));
        std::vector<Received> all = received_;
        all.resize(std::max(all.size(), count), Received { std::vector<uint8_t>(16, 0), 0 });
        return all; // padded with empty messages when some never came
    }
    std::vector<Received> Messages() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }
    // Sends a datagram from the kernel's port, as a late answer would come.
    void SendFromKernel(uint32_t toPort, const std::vector<uint8_t> &bytes) const { sock_.SendTo(toPort, bytes); }

private:
    void Run()
    {
        for (;;) {
            pollfd fds[2] = { { sock_.fd, POLLIN, 0 }, { stop_, POLLIN, 0 } };
            if (poll(fds, 2, -1) < 0) {
                continue;
            }
            if (fds[1].revents != 0) {
                return;
            }
            std::vector<uint8_t> bytes(512);
            sockaddr_nl from {};
            socklen_t len = sizeof(from);
            ssize_t got = recvfrom(sock_.fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr *>(&from),
                &len);
            if (got < 16) {
                continue;
            }
            bytes.resize(static_cast<size_t>(got));
            Handle(bytes, from.nl_pid);
        }
    }

    void Handle(const std::vector<uint8_t> &bytes, uint32_t from)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        uint16_t type = static_cast<uint16_t>(bytes[4] | (bytes[5] << 8));
        std::vector<uint8_t> answer;
        if (type == RIL_SIM_NL_UPDATE_PIN_INFO_IND && bytes.size() == 160) {
            uint32_t slot = U32(bytes, 16);
            if (slot < 3) {
                records_[slot].assign(bytes.begin() + 16, bytes.end());
            }
        } else if (type == RIL_SIM_NL_GET_PIN_INFO_REQ && bytes.size() == 20) {
            uint32_t slot = U32(bytes, 16);
            answer = Message(160, RIL_SIM_NL_GET_PIN_INFO_CNF, 160, 0, records_[slot < 3 ? slot : 0]);
        } else if (type == RIL_SIM_NL_CHECK_ALL_PIN_VERIFIED_REQ) {
            answer = Message(20, RIL_SIM_NL_CHECK_ALL_PIN_VERIFIED_CNF, 20, 0, Word(allVerified_));
        }
        if (!answer.empty()) {
            switch (mode_) {
                case Mode::ANSWER:
                    sock_.SendTo(from, answer);
                    break;
                case Mode::SILENT:
                    break;
                case Mode::WRONG_TYPE:
                    PutU16(answer, 4, type == RIL_SIM_NL_GET_PIN_INFO_REQ ? RIL_SIM_NL_CHECK_ALL_PIN_VERIFIED_CNF
                                                                          : RIL_SIM_NL_GET_PIN_INFO_CNF);
                    sock_.SendTo(from, answer);
                    break;
                case Mode::SHORT:
                    answer.pop_back();
                    PutU32(answer, 0, static_cast<uint32_t>(answer.size()));
                    sock_.SendTo(from, answer);
                    break;
                case Mode::FROM_OTHER_PORT:
                    other_.SendTo(from, answer);
                    break;
            }
        }
        received_.push_back({ bytes, from });
        cond_.notify_all();
    }

    UserSock sock_;
    UserSock other_;
    int stop_;
    mutable std::mutex mutex_;
    std::condition_variable cond_;
    Mode mode_ = Mode::ANSWER;
    uint32_t allVerified_ = 1;
    std::array<std::vector<uint8_t>, 3> records_;
    std::vector<Received> received_;
    std::thread thread_;
};

// The modem's socket on the user-space protocol, handed in with the peer as the kernel.
struct ModemSocket {
    int32_t modemId;
    UserSock sock;
    ModemSocket(int32_t modem, uint32_t kernelPort) : modemId(modem), sock(ModemPort(modem))
    {
        SetRilSimSocketForTest(modemId, sock.fd, kernelPort);
    }
    ~ModemSocket() { SetRilSimSocketForTest(modemId, -1, 0); }
};

uint16_t TypeOf(const Received &r)
{
    return static_cast<uint16_t>(r.bytes[4] | (r.bytes[5] << 8));
}

std::vector<uint16_t> Types(const std::vector<Received> &messages, size_t from = 0)
{
    std::vector<uint16_t> types;
    for (size_t i = from; i < messages.size(); i++) {
        types.push_back(TypeOf(messages[i]));
    }
    return types;
}

// The 144 record bytes of a type-1 message.
std::vector<uint8_t> StoredRecord(const Received &r)
{
    return std::vector<uint8_t>(r.bytes.begin() + 16, r.bytes.end());
}

} // namespace

// ---------------------------------------------------------------- layout

TEST(SimPinInfoLayout, OffsetsOfTheKernelRecord)
{
    EXPECT_EQ(sizeof(SimPinInfo), 144u);
    EXPECT_EQ(offsetof(SimPinInfo, slot), 0u);
    EXPECT_EQ(offsetof(SimPinInfo, silentVerified), 4u);
    EXPECT_EQ(offsetof(SimPinInfo, valid), 8u);
    EXPECT_EQ(offsetof(SimPinInfo, info1), 12u);
    EXPECT_EQ(offsetof(SimPinInfo, info2), 45u);
    EXPECT_EQ(offsetof(SimPinInfo, info3), 78u);
    EXPECT_EQ(offsetof(SimPinInfo, padding), 143u);
    EXPECT_EQ(sizeof(RilSimNetlinkMsg), 160u);
}

// Each text is copied by its length into its field and cut at the field's
// last byte; one longer than its field fails and leaves the rest unfilled.
TEST(SimPinInfoLayout, FillCutsAtTheLastByteOfEachField)
{
    struct FillCase {
        size_t len1, len2, len3;
        int32_t ret;
        size_t kept1, kept2, kept3;
    };
    const FillCase cases[] = {
        { 32, 32, 64, 0, 32, 32, 64 },
        { 33, 33, 65, 0, 32, 32, 64 },
        { 34, 4, 4, -1, 0, 0, 0 },
        { 4, 34, 4, -1, 4, 0, 0 },
        { 4, 4, 66, -1, 4, 4, 0 },
        { 0, 0, 0, 0, 0, 0, 0 },
    };
    for (const FillCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.len1) + "/" + std::to_string(c.len2) + "/" + std::to_string(c.len3));
        SimPinInfo info;
        memset(&info, 0, sizeof(info));
        std::string s1(c.len1, '1');
        std::string s2(c.len2, '2');
        std::string s3(c.len3, '3');
        EXPECT_EQ(FillSimPinInfo(&info, s1.c_str(), s2.c_str(), s3.c_str()), c.ret);
        EXPECT_EQ(std::string(info.info1, strnlen(info.info1, sizeof(info.info1))), std::string(c.kept1, '1'));
        EXPECT_EQ(std::string(info.info2, strnlen(info.info2, sizeof(info.info2))), std::string(c.kept2, '2'));
        EXPECT_EQ(std::string(info.info3, strnlen(info.info3, sizeof(info.info3))), std::string(c.kept3, '3'));
        EXPECT_EQ(info.info1[32], '\0');
        EXPECT_EQ(info.info2[32], '\0');
        EXPECT_EQ(info.info3[64], '\0');
    }
}

// Types 1, 2, 4 and 6 byte for byte from each modem, for each slot: the
// header length, type, flags 0, sequence 0, port id process id + modem + 1.
TEST(SimNetlinkMessages, BytesOfEachTypeForEachModemAndSlot)
{
    KernelPeer peer;
    SetSimKernelWaitForTest(kShortWaitMs);
    size_t seen = 0;
    for (int32_t modemId = 0; modemId < 3; modemId++) {
        SCOPED_TRACE("modem " + std::to_string(modemId));
        ModemSocket modem(modemId, peer.Port());
        peer.SetMode(KernelPeer::Mode::SILENT);
        for (uint32_t slot = 0; slot < 3; slot++) {
            SimPinInfo info;
            memset(&info, 0, sizeof(info));
            info.slot = slot;
            info.valid = 1;
            ASSERT_EQ(FillSimPinInfo(&info, "a1", "b2", "c3"), 0);
            testkit::OnModemThread(modemId, [&] {
                EXPECT_EQ(UpdatePinInfoToKernel(&info), 0);
                SimPinInfo read;
                EXPECT_EQ(GetPinInfoFromKernel(&read, static_cast<int32_t>(slot)), -1); // the peer is silent
            });
            auto got = peer.WaitMessages(seen + 2);
            EXPECT_EQ(got[seen].bytes, Message(160, 1, 160, ModemPort(modemId), Record(slot, 0, 1, "a1", "b2", "c3")));
            EXPECT_EQ(got[seen + 1].bytes, Message(20, 2, 20, ModemPort(modemId), Word(slot)));
            EXPECT_EQ(got[seen].fromPort, modem.sock.port);
            seen += 2;
        }
        testkit::OnModemThread(modemId, [&] {
            EXPECT_EQ(SendRilMsgToKernel(RIL_SIM_NL_CHECK_ALL_PIN_VERIFIED_REQ), 0);
            EXPECT_EQ(ClearSimPinVerifiedFlag(), 0);
            EXPECT_EQ(SendRilMsgToKernel(RIL_SIM_NL_GET_PIN_INFO_CNF), -1); // no payload-less type
        });
        auto got = peer.WaitMessages(seen + 2);
        EXPECT_EQ(got[seen].bytes, Message(16, 4, 16, ModemPort(modemId)));
        EXPECT_EQ(got[seen + 1].bytes, Message(16, 6, 16, ModemPort(modemId)));
        seen += 2;
    }
    SetSimKernelWaitForTest(-1);
}

// ---------------------------------------------------------------- receive checks

// What the receive takes as the kernel's answer: only from the kernel's
// port with no groups, of the awaited type, exactly its length in the
// datagram and in the header. A datagram from elsewhere is dropped and the
// wait goes on (here to its bound); one from the kernel that does not fit
// fails at once.
struct ReceiveCase {
    const char *name;
    int32_t awaited;    // 3 or 5
    bool fromKernel;    // else from another port
    uint32_t groups;    // sent to this group (the modem's socket is a member of 1)
    uint16_t type;
    uint32_t size;      // datagram bytes
    uint32_t headerLen; // the header's length
    bool accepted;
    const char *log;    // a log line the case leaves
};

const ReceiveCase kReceiveCases[] = {
    { "record from the kernel", 3, true, 0, 3, 160, 160, true, nullptr },
    { "record from another port", 3, false, 0, 3, 160, 160, false, "not from the kernel" },
    { "record to a group", 3, true, 1, 3, 160, 160, false, "nl_groups: 0x1" },
    { "record of 159 bytes", 3, true, 0, 3, 159, 159, false, "iRcvLen: 159" },
    { "record of 161 bytes", 3, true, 0, 3, 161, 161, false, "iRcvLen: 161" },
    { "record whose header says 159", 3, true, 0, 3, 160, 159, false, "nlmsg_len: 159" },
    { "record whose header says 161", 3, true, 0, 3, 160, 161, false, "nlmsg_len: 161" },
    { "record of type 5", 3, true, 0, 5, 160, 160, false, "nlmsg_type: 5" },
    { "record of type 7", 3, true, 0, 7, 160, 160, false, "nlmsg_type: 7" },
    { "result from the kernel", 5, true, 0, 5, 20, 20, true, nullptr },
    { "result from another port", 5, false, 0, 5, 20, 20, false, "not from the kernel" },
    { "result to a group", 5, true, 1, 5, 20, 20, false, "nl_groups: 0x1" },
    { "result of 19 bytes", 5, true, 0, 5, 19, 19, false, "iRcvLen: 19" },
    { "result of 21 bytes", 5, true, 0, 5, 21, 21, false, "iRcvLen: 21" },
    { "result whose header says 16", 5, true, 0, 5, 20, 16, false, "nlmsg_len: 16" },
    { "result of type 3", 5, true, 0, 3, 20, 20, false, "nlmsg_type: 3" },
};

TEST(SimNetlinkReceive, AcceptsOnlyTheKernelsAnswerOfTheAwaitedTypeAndLength)
{
    RadioBench bench;
    bench.Start();
    SetSimKernelWaitForTest(kShortWaitMs);
    UserSock kernel;
    UserSock other;
    ModemSocket modem(0, kernel.port);
    int group = 1;
    ASSERT_EQ(setsockopt(modem.sock.fd, SOL_NETLINK, NETLINK_ADD_MEMBERSHIP, &group, sizeof(group)), 0);
    for (const ReceiveCase &c : kReceiveCases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> payload = c.awaited == 3 ? Record(0, 0, 1, "k1", "k2", "k3") : Word(1);
        std::vector<uint8_t> datagram = Message(c.size, c.type, c.headerLen, 0, payload);
        const UserSock &from = c.fromKernel ? kernel : other;
        from.SendTo(c.groups == 0 ? modem.sock.port : 0, datagram, c.groups);
        size_t logFrom = bench.host.Log().Size();
        std::vector<uint8_t> buffer(c.awaited == 3 ? 160 : 20, 0xEE);
        int32_t ret = 0;
        testkit::OnModemThread(0, [&] {
            ret = ReceiveCnfMessageFromKernel(c.awaited, buffer.data(), static_cast<int32_t>(buffer.size()));
        });
        EXPECT_EQ(ret, c.accepted ? 0 : -1);
        if (c.accepted) {
            EXPECT_EQ(buffer, datagram);
        }
        if (c.log != nullptr) {
            EXPECT_TRUE(bench.host.Log().HasLog(c.log, logFrom));
        }
        // A dropped datagram does not end the wait: only its bound does.
        EXPECT_EQ(bench.host.Log().HasLog("poll timeout", logFrom), !c.fromKernel || c.groups != 0);
    }
    // Neither an unknown type nor a length of another type is awaited.
    testkit::OnModemThread(0, [&] {
        uint8_t buffer[160];
        EXPECT_EQ(ReceiveCnfMessageFromKernel(3, buffer, 20), -1);
        EXPECT_EQ(ReceiveCnfMessageFromKernel(5, buffer, 160), -1);
        EXPECT_EQ(ReceiveCnfMessageFromKernel(4, buffer, 16), -1);
    });
    EXPECT_TRUE(bench.host.Log().HasLog("invalid param, msgType: 4, length: 16"));
    SetSimKernelWaitForTest(-1);
}

// A forged answer from another port is dropped and the kernel's answer
// that follows it is still taken within the same wait.
TEST(SimNetlinkReceive, ForgedDatagramDoesNotEndTheWait)
{
    RadioBench bench;
    bench.Start();
    UserSock kernel;
    UserSock other;
    ModemSocket modem(0, kernel.port);
    other.SendTo(modem.sock.port, Message(20, 5, 20, 0, Word(1)));
    kernel.SendTo(modem.sock.port, Message(20, 5, 20, 0, Word(0)));
    RilSimNetlinkMsg answer {};
    int32_t ret = -2;
    testkit::OnModemThread(0, [&] { ret = ReceiveCnfMessageFromKernel(5, &answer, 20); });
    EXPECT_EQ(ret, 0);
    EXPECT_EQ(answer.payload.result, 0u);
    EXPECT_TRUE(bench.host.Log().HasLog("dropped a datagram not from the kernel"));
}

// ---------------------------------------------------------------- with the stand-in kernel

namespace {

class NetlinkBench : public RadioBench {
public:
    NetlinkBench() : RadioBench(ModemOptions {}) {}

    void StartWithPeer(const std::vector<std::pair<std::string, std::string>> &params = {})
    {
        Start(params);
        modem0 = std::make_unique<ModemSocket>(0, peer.Port());
    }

    std::optional<testkit::Completion> Request(int32_t id, const std::vector<const char *> &strings)
    {
        return host.WaitCompletion(host.Request(id, strings.data(), strings.size() * sizeof(char *), 0));
    }

    void OnCommand(std::function<void()> fn) { ASSERT_TRUE(testkit::OnCommandThread(0, 1, std::move(fn))); }

    KernelPeer peer;
    std::unique_ptr<ModemSocket> modem0;
};

const std::vector<std::string> kCounters = { "^CPIN: SIM PIN,3,9,2,8,1", "OK" };

} // namespace

// A PIN the modem cannot take changes nothing; one whose texts the modem
// does not give stores an empty record for the slot.
TEST(SilentPinInfo, PinRuleAndFailedGeneration)
{
    NetlinkBench bench;
    bench.StartWithPeer();
    bench.peer.SetRecord(0, Record(0, 1, 1, "old1", "old2", "old3"));
    for (const char *pin : { "123", "123456789", "12a4", "12,4", "" }) {
        SCOPED_TRACE(pin);
        size_t commands = bench.modem.CommandCount();
        size_t logFrom = bench.host.Log().Size();
        bench.OnCommand([&] { UpdateSimPinInfoCommonProcess(pin); });
        EXPECT_EQ(bench.modem.CommandCount(), commands);
        EXPECT_TRUE(bench.host.Log().HasLog("length invalid", logFrom));
    }
    EXPECT_TRUE(bench.peer.Messages().empty());

    bench.modem.AnswerOnce("AT^SILENTPININFO=", { "ERROR" });
    size_t commands = bench.modem.CommandCount();
    bench.OnCommand([&] { UpdateSimPinInfoCommonProcess("1234"); });
    EXPECT_EQ(bench.CommandTexts(0, 1, commands), std::vector<std::string> { "AT^SILENTPININFO=1234" });
    auto got = bench.peer.WaitMessages(1);
    EXPECT_EQ(got[0].bytes, Message(160, 1, 160, ModemPort(0), Record(0, 0, 0)));
    EXPECT_TRUE(bench.host.Log().HasLog("generate silent pin info failed"));
}

// Request 2 with "1234": the modem's three texts go to the kernel as the
// slot's record; switching the PIN lock off empties it.
TEST(SilentPinInfo, PinEnteredStoresTheTextsAndLockOffClearsThem)
{
    NetlinkBench bench;
    bench.StartWithPeer();
    bench.modem.Answer("AT+CPIN?", { "+CPIN: READY", "OK" });
    auto status = bench.host.WaitCompletion(bench.host.Request(VRIL_REQUEST_GET_SIM_STATUS, nullptr, 0, 0));
    ASSERT_TRUE(status);
    bench.modem.Answer("AT^CPIN?", kCounters);
    bench.modem.Answer("AT^SILENTPININFO=", { "^SILENTPININFO: \"a\",\"b\",\"c\"", "OK" });
    size_t commands = bench.modem.CommandCount();
    auto done = bench.Request(VRIL_REQUEST_ENTER_SIM_PIN, { "1234", nullptr });
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    std::vector<std::string> sent = bench.CommandTexts(0, 0, commands);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), "AT^SILENTPININFO=1234");
    auto got = bench.peer.WaitMessages(1);
    EXPECT_EQ(got[0].bytes, Message(160, 1, 160, ModemPort(0), Record(0, 0, 1, "a", "b", "c")));
    // The PIN itself never reaches the trace.
    EXPECT_FALSE(bench.host.Log().HasLog("1234"));

    done = bench.Request(VRIL_REQUEST_SET_FACILITY_LOCK, { "SC", "0", "1234", "0" });
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    got = bench.peer.WaitMessages(2);
    EXPECT_EQ(got[1].bytes, Message(160, 1, 160, ModemPort(0), Record(0, 0, 0)));
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

// With the switch on and the card PIN-locked, the kernel's record for the
// slot is sent to the modem, the verified record goes back, and when the
// kernel says every card is verified its flag is cleared and the switch
// goes off.
TEST(SilentPinInfo, SilentVerificationWithTheKernelsRecord)
{
    struct Case {
        const char *name;
        uint32_t allVerified;
        std::vector<uint16_t> types;
        const char *param;
    };
    const Case cases[] = {
        { "every card verified", 1, { 2, 1, 4, 6 }, "false" },
        { "a card not verified", 0, { 2, 1, 4 }, "true" },
    };
    NetlinkBench bench;
    bench.StartWithPeer();
    bench.modem.Answer("AT^SILENTPIN=", { "^SILENTPIN: \"a2\",\"b2\",\"c2\"", "OK" });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(property_set("odm.ril.modem.auto_sim_pin", "true"), 0);
        bench.peer.SetRecord(0, Record(0, 0, 1, "a", "b", "c"));
        bench.peer.SetAllVerified(c.allVerified);
        size_t from = bench.peer.Messages().size();
        size_t commands = bench.modem.CommandCount();
        int32_t attempted = -1;
        bench.OnCommand([&] { attempted = VerifySimIfPin(SIM_STATUS_PIN); });
        EXPECT_EQ(attempted, 1);
        EXPECT_EQ(bench.CommandTexts(0, -1, commands), std::vector<std::string> { "AT^SILENTPIN=a,b,c" });
        auto got = bench.peer.WaitMessages(from + c.types.size());
        EXPECT_EQ(Types(got, from), c.types);
        EXPECT_EQ(StoredRecord(got[from + 1]), Record(0, 1, 1, "a2", "b2", "c2"));
        EXPECT_EQ(Param("odm.ril.modem.auto_sim_pin"), c.param);
    }
}

// The same once through GET_SIM_STATUS of a PIN-locked card.
TEST(SilentPinInfo, CardStatusOfAPinCardVerifiesSilently)
{
    NetlinkBench bench;
    bench.StartWithPeer({ { "odm.ril.modem.auto_sim_pin", "true" } });
    ASSERT_EQ(property_set("odm.ril.modem.auto_sim_pin", "true"), 0);
    bench.peer.SetRecord(0, Record(0, 0, 1, "a", "b", "c"));
    bench.modem.Answer("AT+CPIN?", { "+CPIN: SIM PIN", "OK" });
    bench.modem.Answer("AT^SILENTPIN=", { "^SILENTPIN: \"a\",\"b\",\"c\"", "OK" });
    size_t commands = bench.modem.CommandCount();
    auto done = bench.host.WaitCompletion(bench.host.Request(VRIL_REQUEST_GET_SIM_STATUS, nullptr, 0, 0));
    ASSERT_TRUE(done);
    // This modem names no card type, so the status itself is answered 2.
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
    std::vector<std::string> sent = bench.CommandTexts(0, -1, commands);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "AT^SILENTPIN=a,b,c"), 1);
    auto got = bench.peer.WaitMessages(4);
    EXPECT_EQ(Types(got), (std::vector<uint16_t> { 2, 1, 4, 6 }));
    EXPECT_EQ(Param("odm.ril.modem.auto_sim_pin"), "false");
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

// A card that was present and is absent now leaves the slot an empty record.
TEST(SilentPinInfo, RemovedCardClearsTheSlotsRecord)
{
    NetlinkBench bench;
    bench.StartWithPeer();
    int present = bench.modem.Answer("AT+CPIN?", { "+CPIN: READY", "OK" });
    auto done = bench.host.WaitCompletion(bench.host.Request(VRIL_REQUEST_GET_SIM_STATUS, nullptr, 0, 0));
    ASSERT_TRUE(done);
    EXPECT_TRUE(bench.peer.Messages().empty());
    bench.modem.RemoveRule(present);
    bench.modem.Answer("AT+CPIN?", { "+CME ERROR: 10" });
    done = bench.host.WaitCompletion(bench.host.Request(VRIL_REQUEST_GET_SIM_STATUS, nullptr, 0, 0));
    ASSERT_TRUE(done);
    auto got = bench.peer.WaitMessages(1);
    EXPECT_EQ(got[0].bytes, Message(160, 1, 160, ModemPort(0), Record(0, 0, 0)));
    EXPECT_TRUE(bench.host.Log().HasLog("when sim removed, nip cleared"));
    // Absent again: nothing more to clear.
    done = bench.host.WaitCompletion(bench.host.Request(VRIL_REQUEST_GET_SIM_STATUS, nullptr, 0, 0));
    ASSERT_TRUE(done);
    EXPECT_EQ(bench.peer.Messages().size(), 1u);
}

// The exchanges that fail: result word 0, an answer of the wrong type (the
// next exchange starts afresh), a short answer, a forged "all verified".
TEST(SilentPinInfo, FailedExchanges)
{
    NetlinkBench bench;
    bench.StartWithPeer();
    SetSimKernelWaitForTest(kShortWaitMs);
    bench.peer.SetRecord(0, Record(0, 0, 1, "a", "b", "c"));
    struct Case {
        const char *name;
        KernelPeer::Mode mode;
        uint32_t allVerified;
    };
    const Case cases[] = {
        { "result word 0", KernelPeer::Mode::ANSWER, 0 },
        { "wrong type", KernelPeer::Mode::WRONG_TYPE, 1 },
        { "short", KernelPeer::Mode::SHORT, 1 },
        { "forged from another port", KernelPeer::Mode::FROM_OTHER_PORT, 1 },
        { "silent", KernelPeer::Mode::SILENT, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bench.peer.SetMode(c.mode);
        bench.peer.SetAllVerified(c.allVerified);
        int32_t verified = 0;
        int32_t read = 0;
        SimPinInfo info;
        bench.OnCommand([&] {
            HostRecordLock lock(VRIL_STATE_TYPE_SIM_PIN_INFO);
            verified = CheckAllSimPinVerified();
        });
        bench.OnCommand([&] {
            InitSimPinInfo(&info);
            read = GetSimPinInfoCommonProcess(&info);
        });
        EXPECT_EQ(verified, -1);
        EXPECT_EQ(read, c.mode == KernelPeer::Mode::ANSWER ? 0 : -1);
        // The next exchange, answered, is not disturbed by what came before.
        bench.peer.SetMode(KernelPeer::Mode::ANSWER);
        bench.peer.SetAllVerified(1);
        bench.OnCommand([&] {
            HostRecordLock lock(VRIL_STATE_TYPE_SIM_PIN_INFO);
            verified = CheckAllSimPinVerified();
        });
        bench.OnCommand([&] {
            InitSimPinInfo(&info);
            read = GetSimPinInfoCommonProcess(&info);
        });
        EXPECT_EQ(verified, 0);
        EXPECT_EQ(read, 0);
        EXPECT_STREQ(info.info1, "a");
        EXPECT_EQ(info.valid, 1u);
    }
    SetSimKernelWaitForTest(-1);
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

// A silent driver: the exchange fails after the bound with the record lock
// released (another modem's exchange gets it), and the late answer waiting
// on the socket is dropped by the next exchange, which takes its own.
TEST(SilentPinInfo, SilentKernelFailsAfterTheBoundAndTheLateAnswerIsDropped)
{
    NetlinkBench bench;
    bench.StartWithPeer();
    SetSimKernelWaitForTest(kShortWaitMs);
    bench.peer.SetMode(KernelPeer::Mode::SILENT);
    int32_t read = 0;
    SimPinInfo info;
    size_t logFrom = bench.host.Log().Size();
    bench.OnCommand([&] {
        InitSimPinInfo(&info);
        read = GetSimPinInfoCommonProcess(&info);
    });
    EXPECT_EQ(read, -1);
    EXPECT_TRUE(bench.host.Log().HasLog("poll timeout", logFrom));
    // The record lock is free again.
    testkit::OnModemThread(1, [] { HostRecordLock lock(VRIL_STATE_TYPE_SIM_PIN_INFO); });
    // The late answer arrives, then the next exchange is answered.
    bench.peer.SendFromKernel(bench.modem0->sock.port,
        Message(160, 3, 160, 0, Record(0, 0, 1, "late1", "late2", "late3")));
    bench.peer.SetRecord(0, Record(0, 0, 1, "now1", "now2", "now3"));
    bench.peer.SetMode(KernelPeer::Mode::ANSWER);
    bench.OnCommand([&] {
        InitSimPinInfo(&info);
        read = GetSimPinInfoCommonProcess(&info);
    });
    EXPECT_EQ(read, 0);
    EXPECT_STREQ(info.info1, "now1");
    EXPECT_STREQ(info.info3, "now3");
    EXPECT_TRUE(bench.host.Log().HasLog("dropped a waiting datagram", logFrom));
    SetSimKernelWaitForTest(-1);
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

// Texts of a received record are cut at the last byte of their fields.
TEST(SilentPinInfo, ReceivedTextsAreTerminatedInTheirFields)
{
    NetlinkBench bench;
    bench.StartWithPeer();
    std::vector<uint8_t> full(144, 'x');
    PutU32(full, 0, 0);
    PutU32(full, 4, 0);
    PutU32(full, 8, 1);
    bench.peer.SetRecord(0, full);
    SimPinInfo info;
    int32_t read = 0;
    bench.OnCommand([&] {
        InitSimPinInfo(&info);
        read = GetSimPinInfoCommonProcess(&info);
    });
    EXPECT_EQ(read, 0);
    EXPECT_EQ(strlen(info.info1), 32u);
    EXPECT_EQ(strlen(info.info2), 32u);
    EXPECT_EQ(strlen(info.info3), 64u);
}

// Three empty records for slots 0, 1 and 2, in that order; each is sent
// even when the one before failed.
TEST(SilentPinInfo, ClearAllCardsSendsThreeEmptyRecords)
{
    NetlinkBench bench;
    bench.StartWithPeer();
    bench.OnCommand([] { ClearAllCardSimPinInfoCommonProcess(); });
    auto got = bench.peer.WaitMessages(3);
    for (uint32_t slot = 0; slot < 3; slot++) {
        EXPECT_EQ(got[slot].bytes, Message(160, 1, 160, ModemPort(0), Record(slot, 0, 0)));
    }
    // No one holds the kernel's port now: every send fails, and each is tried.
    UserSock gone;
    uint32_t nobody = gone.port;
    close(gone.fd);
    gone.fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_USERSOCK);
    SetRilSimSocketForTest(0, bench.modem0->sock.fd, nobody);
    size_t logFrom = bench.host.Log().Size();
    bench.OnCommand([] { ClearAllCardSimPinInfoCommonProcess(); });
    for (int slot = 0; slot < 3; slot++) {
        EXPECT_TRUE(bench.host.Log().HasLog("i: " + std::to_string(slot) + ", UpdatePinInfoToKernel failed", logFrom));
    }
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

// Two command threads of one modem that find no socket open one between them.
TEST(SimNetlinkOpen, OnDemandOpenIsOneStep)
{
    NetlinkBench bench;
    bench.StartWithPeer();
    // The descriptor handed in stands: asking again opens nothing.
    std::vector<int32_t> results(4, -1);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < results.size(); i++) {
        threads.emplace_back([&, i] {
            SetOstrelModemId(0);
            results[i] = StartRilSimNetlink();
        });
    }
    for (auto &t : threads) {
        t.join();
    }
    EXPECT_EQ(results, std::vector<int32_t>(4, 0));
    testkit::OnModemThread(0, [&] { EXPECT_EQ(GetRilSimSocketFlag(), bench.modem0->sock.fd); });
}

// ---------------------------------------------------------------- the real kernel

// This kernel has no protocol 36: start-up says so for each modem and goes
// on; a correct PIN still asks the modem for its texts and completes; a
// PIN-locked card with the switch on is answered as without a record.
TEST(SimNetlinkRealKernel, NoSocketAndTheLibraryGoesOn)
{
    RadioBench bench;
    bench.Start({ { "odm.ril.modem.auto_sim_pin", "true" } });
    EXPECT_TRUE(bench.host.Log().HasLog("[StartRilSimNetlink] m0 open g_rilSimSocket error"));
    testkit::OnModemThread(0, [] { EXPECT_EQ(GetRilSimSocketFlag(), -1); });

    bench.modem.Answer("AT+CPIN?", { "+CPIN: READY", "OK" });
    ASSERT_TRUE(bench.host.WaitCompletion(bench.host.Request(VRIL_REQUEST_GET_SIM_STATUS, nullptr, 0, 0)));
    bench.modem.Answer("AT^CPIN?", kCounters);
    bench.modem.Answer("AT^SILENTPININFO=", { "^SILENTPININFO: \"a\",\"b\",\"c\"", "OK" });
    size_t logFrom = bench.host.Log().Size();
    size_t commands = bench.modem.CommandCount();
    const char *pin[] = { "1234", nullptr };
    auto done = bench.host.WaitCompletion(bench.host.Request(VRIL_REQUEST_ENTER_SIM_PIN, pin, sizeof(pin), 0));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    std::vector<std::string> sent = bench.CommandTexts(0, 0, commands);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), "AT^SILENTPININFO=1234");
    EXPECT_TRUE(bench.host.Log().HasLog("StartRilSimNetlink failed", logFrom));
    EXPECT_FALSE(bench.host.Log().HasLog("SILENTPININFO=1234", logFrom));

    ASSERT_EQ(property_set("odm.ril.modem.auto_sim_pin", "true"), 0);
    bench.modem.Answer("AT+CPIN?", { "+CPIN: SIM PIN", "OK" });
    commands = bench.modem.CommandCount();
    done = bench.host.WaitCompletion(bench.host.Request(VRIL_REQUEST_GET_SIM_STATUS, nullptr, 0, 0));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    for (const std::string &command : bench.CommandTexts(0, -1, commands)) {
        EXPECT_EQ(command.find("AT^SILENTPIN="), std::string::npos) << command;
    }
    EXPECT_EQ(Param("odm.ril.modem.auto_sim_pin"), "true");
}
