// The TCP-reset link to the kernel module: the 32-byte messages byte for
// byte, and what the library does while the module is missing (it is on
// this machine).
#include <gtest/gtest.h>

#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "data_services.h"
#include "data_testing.h"
#include "recording_host.h"
#include "ril_core.h"

using datatest::Logged;
using datatest::UseRecordingHost;

namespace {

std::vector<uint8_t> Expected(uint16_t type, const char *name)
{
    std::vector<uint8_t> bytes(TCP_NETLINK_MSG_LEN, 0);
    bytes[0] = 32; // length, host byte order of this little-endian target
    bytes[4] = static_cast<uint8_t>(type);
    uint32_t pid = static_cast<uint32_t>(getpid());
    memcpy(&bytes[12], &pid, sizeof(pid));
    if (name != nullptr) {
        memcpy(&bytes[16], name, strnlen(name, 15));
    }
    return bytes;
}

struct MessageCase {
    uint16_t type;
    const char *name;
    const char *sent; // what the 16-byte field carries
};

const MessageCase kMessageCases[] = {
    { 0, nullptr, nullptr },                       // register: no name
    { 1, "rmnet10", "rmnet10" },
    { 1, "rmnet0", "rmnet0" },
    { 1, "rmnet_emc0", "rmnet_emc0" },
    { 1, "abcdefghijklmnopq", "abcdefghijklmno" }, // cut to 15 and terminated
};

TEST(TcpResetMessage, ByteForByte)
{
    ASSERT_EQ(1, *reinterpret_cast<const uint8_t *>(&kMessageCases[1].type)); // little-endian target
    for (const auto &c : kMessageCases) {
        uint8_t out[TCP_NETLINK_MSG_LEN];
        memset(out, 0xAA, sizeof(out));
        BuildTcpNetlinkMsgForTest(c.type, c.name, out);
        EXPECT_EQ(std::vector<uint8_t>(out, out + sizeof(out)), Expected(c.type, c.sent))
            << (c.name != nullptr ? c.name : "(register)");
    }
}

TEST(TcpReset, OnlyModemOneOpensTheLink)
{
    for (int32_t modem : { 0, 2 }) {
        UseRecordingHost(modem);
        EXPECT_EQ(StartRilTcpNetLink(), -1);
        EXPECT_FALSE(Logged("g_rilTcpSocket")) << modem;
    }
}

// Without the kernel module the socket cannot be opened: logged, and the
// modem starts as usual, without resets.
TEST(TcpReset, MissingModuleIsOnlyLogged)
{
    UseRecordingHost(1);
    EXPECT_EQ(StartRilTcpNetLink(), -1);
    EXPECT_TRUE(Logged("open g_rilTcpSocket error:"));
    EXPECT_EQ(RequsetTcpReset(1, "rmnet3"), 0);
    EXPECT_TRUE(Logged("RequsetTcpReset g_rilTcpFlag is UNREG"));
}

TEST(TcpReset, RefusedForOtherModemsAndWithoutAName)
{
    UseRecordingHost(0);
    int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    ASSERT_GE(fd, 0);
    SetRilTcpSocketForTest(fd, 1);
    EXPECT_EQ(RequsetTcpReset(0, "rmnet0"), 0);
    EXPECT_EQ(RequsetTcpReset(2, "rmnet5"), 0);
    EXPECT_EQ(RequsetTcpReset(1, ""), 0);
    EXPECT_EQ(RequsetTcpReset(1, nullptr), 0);
    EXPECT_TRUE(Logged("RequsetTcpReset input error ModemId = 0"));
    EXPECT_FALSE(Logged("send TCP_RST_MSG"));
    SetRilTcpSocketForTest(-1, 0);
    close(fd);
}

// A registered link sends the reset; a routing socket stands in for the
// module's (the kernel ignores control messages of types 0 and 1 there).
TEST(TcpReset, RegisteredLinkSends)
{
    UseRecordingHost(1);
    int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    ASSERT_GE(fd, 0);
    SetRilTcpSocketForTest(fd, 1);
    EXPECT_EQ(RequsetTcpReset(1, "rmnet3"), 1);
    EXPECT_TRUE(Logged("RequsetTcpReset send TCP_RST_MSG to tcp kernel"));
    SetRilTcpSocketForTest(-1, 1);
    EXPECT_EQ(RequsetTcpReset(1, "rmnet3"), 0);
    EXPECT_TRUE(Logged("RequsetTcpReset send to kernel to register fail:"));
    SetRilTcpSocketForTest(-1, 0);
    close(fd);
}

TEST(TcpDispatchStrings, DeepCopy)
{
    UseRecordingHost(1);
    char a[] = "1";
    char b[] = "rmnet3";
    char *strings[] = { a, nullptr, b };
    char **copy = TcpDispatchStrings(strings, sizeof(strings));
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy[0], "1");
    EXPECT_NE(copy[0], a);
    EXPECT_EQ(copy[1], nullptr);
    EXPECT_STREQ(copy[2], "rmnet3");
    TcpFreeStrings(copy, sizeof(strings));
    EXPECT_EQ(TcpDispatchStrings(strings, 0), nullptr);
    EXPECT_EQ(TcpDispatchStrings(strings, 7), nullptr); // less than one pointer
    EXPECT_TRUE(Logged(": strCount = 0"));
    TcpFreeStrings(nullptr, 8);
}

} // namespace
