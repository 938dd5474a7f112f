// The interface primitives on real kernel interfaces: tun devices named as
// the modem's rmnet interfaces, in a network namespace of the test's own,
// checked with the kernel's view ("ip").
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "data_services.h"
#include "netns.h"
#include "platform_log.h"
#include "platform_parameter.h"
#include "ril_core.h"

using datatest::Addresses;
using datatest::AllAddresses;
using datatest::HasFlag;
using datatest::Ip;
using datatest::Mtu;

namespace {

const auto *const g_network = ::testing::AddGlobalTestEnvironment(new datatest::PrivateNetwork);

std::vector<std::string> g_log;

void RecordLog(int, const char *, const char *text, void *)
{
    g_log.emplace_back(text);
}

bool Logged(const std::string &text)
{
    for (const auto &line : g_log) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

class Interfaces : public ::testing::Test {
protected:
    void SetUp() override
    {
        StandinParamClear();
        StandinLogSetSink(RecordLog, nullptr);
        g_log.clear();
        SetOstrelModemId(0);
        InitPdpContextTbl();
        slot_ = &GetPdpContextTbl()[0]; // "rmnet0"
        slot_->cid = 1;
    }
    void TearDown() override { StandinLogSetSink(nullptr, nullptr); }
    PdpContext *slot_ = nullptr;
};

// The kernel shows "inet A/32" for a point-to-point address whose peer is
// the address itself, and "inet A peer B/32" otherwise.
TEST_F(Interfaces, Ipv4GetsAddressHostNetmaskPeerAndFlags)
{
    ASSERT_STREQ(slot_->ifName, "rmnet0");
    ASSERT_TRUE(Ip("addr add 10.0.0.1 peer 10.9.9.9 dev rmnet0"));
    ASSERT_EQ(Addresses("rmnet0", 4), std::vector<std::string>({ "inet 10.0.0.1 peer 10.9.9.9/32" }));
    ASSERT_TRUE(Ipv4SockectInit(slot_, "10.0.0.1", true));
    EXPECT_EQ(Addresses("rmnet0", 4), std::vector<std::string>({ "inet 10.0.0.1/32" }));
    EXPECT_TRUE(HasFlag("rmnet0", "UP"));
    EXPECT_TRUE(HasFlag("rmnet0", "NOARP"));
    EXPECT_EQ(Mtu("rmnet0"), 1500); // no MTU parameter: the MTU is left
}

TEST_F(Interfaces, Ipv4MtuComesFromTheParameter)
{
    ASSERT_EQ(SetParameter("const.vendor.ril.data.conn.ipv4.mtu", "1400"), 0);
    ASSERT_TRUE(Ipv4SockectInit(slot_, "10.0.0.1", true));
    EXPECT_EQ(Mtu("rmnet0"), 1400);
    EXPECT_TRUE(Logged("set customized mtu for ipv4 >> as 1400"));
}

// The second family of one call must not take an up interface down, and
// must not bring a down one up either.
TEST_F(Interfaces, WithoutBringDownTheFlagsStayAsTheyWere)
{
    ASSERT_TRUE(Ipv4SockectInit(slot_, "10.0.0.1", false));
    EXPECT_FALSE(HasFlag("rmnet0", "UP"));
    EXPECT_EQ(Addresses("rmnet0", 4).size(), 1u);

    ASSERT_TRUE(Ip("link set rmnet0 up"));
    ASSERT_TRUE(Ipv6SockectInit(slot_, "2001:db8::1", false));
    EXPECT_TRUE(HasFlag("rmnet0", "UP"));
    EXPECT_FALSE(HasFlag("rmnet0", "NOARP"));
    EXPECT_EQ(Addresses("rmnet0", 4).size(), 1u);
}

struct Ipv4FailureCase {
    const char *name;
    const char *address;
    const char *mtu; // the IPv4 MTU parameter, "" for none
    const char *log;
};

// A failed IPv4 set-up is undone. One that takes the interface down first
// leaves it down without any address. One that finds the interface carrying
// the call's IPv6 side (no take-down) leaves that side up and removes only
// what IPv4 may have added.
TEST_F(Interfaces, FailedIpv4SetupIsUndone)
{
    const Ipv4FailureCase cases[] = {
        { "three octets", "10.0.0", "", "inet_pton() failed for ip" },
        { "octet out of range", "10.0.0.256", "", "inet_pton() failed for ip" },
        { "empty text", "", "", "inet_pton() failed for ip" },
        { "IPv6 text", "2001:db8::1", "", "inet_pton() failed for ip" },
        { "trailing blank", "10.0.0.1 ", "", "inet_pton() failed for ip" },
        { "no address", nullptr, "", "Input param is NUll" },
        // The address is set before the MTU: the refusal comes after it.
        { "MTU the kernel refuses", "10.0.0.1", "100000", "Error to set mtu" },
    };
    for (const auto &c : cases) {
        for (bool bringDown : { true, false }) {
            std::string what = std::string(c.name) + (bringDown ? ", taken down first" : ", IPv6 kept");
            ASSERT_EQ(SetParameter("const.vendor.ril.data.conn.ipv4.mtu", c.mtu), 0);
            ASSERT_TRUE(SetRmnetDeviceDown("rmnet0"));
            ASSERT_TRUE(Ipv6SockectInit(slot_, "2001:db8::1", true));
            g_log.clear();
            EXPECT_FALSE(Ipv4SockectInit(slot_, c.address, bringDown)) << what;
            EXPECT_TRUE(Logged(c.log)) << what;
            EXPECT_TRUE(Addresses("rmnet0", 4).empty()) << what;
            if (bringDown) {
                EXPECT_FALSE(HasFlag("rmnet0", "UP")) << what;
                EXPECT_TRUE(AllAddresses("rmnet0").empty()) << what;
            } else {
                EXPECT_TRUE(HasFlag("rmnet0", "UP")) << what;
                EXPECT_EQ(Addresses("rmnet0", 6), std::vector<std::string>({ "inet6 2001:db8::1/64" })) << what;
            }
        }
    }
    EXPECT_FALSE(Ipv4SockectInit(nullptr, "10.0.0.1", true));
}

TEST_F(Interfaces, Ipv6GetsItsAddressWithPrefix64)
{
    ASSERT_EQ(SetParameter("const.vendor.ril.data.conn.ipv6.mtu", "1380"), 0);
    ASSERT_TRUE(Ipv6SockectInit(slot_, "2001:db8::1", true));
    EXPECT_EQ(Addresses("rmnet0", 6), std::vector<std::string>({ "inet6 2001:db8::1/64" }));
    EXPECT_TRUE(HasFlag("rmnet0", "UP"));
    EXPECT_TRUE(HasFlag("rmnet0", "NOARP"));
    EXPECT_EQ(Mtu("rmnet0"), 1380);
    // No AT channel on this thread: the temporary address is skipped, the call goes on.
    EXPECT_TRUE(Logged("cmd return errno"));
    // Configured twice, the address is still the one wanted.
    EXPECT_TRUE(Ipv6SockectInit(slot_, "2001:db8::1", false));
}

TEST_F(Interfaces, BadIpv6TextLeavesTheInterfaceAsItWas)
{
    ASSERT_TRUE(Ipv4SockectInit(slot_, "10.0.0.1", true));
    for (const char *bad : { "2001:db8::g", "2001:db8:::1", "", "10.0.0.1" }) {
        EXPECT_FALSE(Ipv6SockectInit(slot_, bad, true)) << bad;
        EXPECT_TRUE(HasFlag("rmnet0", "UP")) << bad;
        EXPECT_EQ(Addresses("rmnet0", 4).size(), 1u) << bad;
        EXPECT_TRUE(Addresses("rmnet0", 6).empty()) << bad;
    }
    EXPECT_FALSE(Ipv6SockectInit(slot_, nullptr, true));
}

TEST_F(Interfaces, ClearRemovesEveryAddressButLinkLocalOnThatInterfaceOnly)
{
    ASSERT_TRUE(Ip("addr add 10.0.0.1/24 dev rmnet1"));
    ASSERT_TRUE(Ip("addr add 10.0.1.1/24 dev rmnet1"));
    ASSERT_TRUE(Ip("addr add 10.0.0.9/32 dev rmnet1")); // a secondary of the first
    for (const char *v6 : { "2001:db8::1/64", "2001:db8:1::2/64", "fd00::3/48", "fe80::1/64" }) {
        ASSERT_TRUE(Ip(std::string("-6 addr add ") + v6 + " dev rmnet1"));
    }
    ASSERT_TRUE(Ip("addr add 10.0.2.1/24 dev rmnet2"));
    ASSERT_TRUE(Ip("-6 addr add 2001:db8:2::1/64 dev rmnet2"));

    EXPECT_EQ(ClearNicIpAddr("rmnet1"), 0);
    EXPECT_TRUE(Addresses("rmnet1", 4).empty());
    EXPECT_EQ(Addresses("rmnet1", 6), std::vector<std::string>({ "inet6 fe80::1/64" }));
    EXPECT_EQ(Addresses("rmnet2", 4).size(), 1u);
    EXPECT_EQ(Addresses("rmnet2", 6).size(), 1u);

    EXPECT_EQ(ClearNicIpAddr(""), -1);
    EXPECT_EQ(ClearNicIpAddr(nullptr), -1);
    EXPECT_EQ(Addresses("rmnet2", 4).size(), 1u);
}

TEST_F(Interfaces, DeviceDownMarksDownAndClears)
{
    ASSERT_TRUE(Ipv4SockectInit(slot_, "10.0.0.1", true));
    ASSERT_TRUE(Ipv6SockectInit(slot_, "2001:db8::1", false));
    EXPECT_TRUE(SetRmnetDeviceDown("rmnet0"));
    EXPECT_FALSE(HasFlag("rmnet0", "UP"));
    EXPECT_TRUE(AllAddresses("rmnet0").empty());
    EXPECT_TRUE(Logged("Clearing all IP addresses on rmnet0 success"));

    EXPECT_FALSE(SetRmnetDeviceDown(nullptr));
    EXPECT_FALSE(SetRmnetDeviceDown("rmnet99")); // no such interface
    EXPECT_TRUE(Logged("BringDownInterface fail"));
}

// Freeing a slot takes its interface down: the call's addresses never
// outlive the slot.
TEST_F(Interfaces, FreedSlotTakesItsInterfaceDown)
{
    ASSERT_TRUE(Ipv4SockectInit(slot_, "10.0.0.1", true));
    ASSERT_TRUE(Ipv6SockectInit(slot_, "2001:db8::1", false));
    PdpMutexGuard lock(0);
    FreePdpContext(0);
    EXPECT_FALSE(HasFlag("rmnet0", "UP"));
    EXPECT_TRUE(AllAddresses("rmnet0").empty());
}

TEST_F(Interfaces, ImsInterfaceGets1280AndRemembersWhetherItWasUp)
{
    ASSERT_TRUE(Ipv4ImsRmnetInit("10.1.0.1", false));
    EXPECT_FALSE(GetIsV4ImsRmnetUpFlag());
    EXPECT_TRUE(HasFlag("rmnet_ims", "UP")); // it was down: brought up whatever bringDown says
    EXPECT_EQ(Mtu("rmnet_ims"), 1280);
    EXPECT_EQ(Addresses("rmnet_ims", 4), std::vector<std::string>({ "inet 10.1.0.1/32" }));

    ASSERT_EQ(SetParameter("const.vendor.ril.data.ims.ipv6.mtu", "1300"), 0);
    ASSERT_TRUE(Ipv6ImsRmnetInit("2001:db8::5", false));
    EXPECT_TRUE(GetIsV6ImsRmnetUpFlag());
    EXPECT_EQ(Mtu("rmnet_ims"), 1300);
    EXPECT_EQ(Addresses("rmnet_ims", 6), std::vector<std::string>({ "inet6 2001:db8::5/64" }));

    EXPECT_FALSE(Ipv4ImsRmnetInit("bad", true));
    EXPECT_FALSE(HasFlag("rmnet_ims", "UP"));
}

TEST_F(Interfaces, EmergencyInterfaceTakesTheRecordsAddressesAndMtu)
{
    EmcPdpContext *emc = GetEmcPdpCtx();
    ASSERT_STREQ(emc->ifName, "rmnet_emc0");
    snprintf(emc->ipv4Addr, sizeof(emc->ipv4Addr), "%s", "10.2.0.7");
    snprintf(emc->ipv6Addr, sizeof(emc->ipv6Addr), "%s", "2001:db8:e::7");
    emc->ipv4Mtu = 1350;
    emc->ipv6Mtu = 1280;
    ASSERT_TRUE(Ipv4RmnetEmcInit(true));
    EXPECT_STREQ(emc->ipv4Gateway, "10.2.0.7");
    EXPECT_EQ(Mtu("rmnet_emc0"), 1350);
    ASSERT_TRUE(Ipv6RmnetEmcInit(false));
    EXPECT_EQ(Mtu("rmnet_emc0"), 1280);
    EXPECT_EQ(Addresses("rmnet_emc0", 4), std::vector<std::string>({ "inet 10.2.0.7/32" }));
    EXPECT_EQ(Addresses("rmnet_emc0", 6), std::vector<std::string>({ "inet6 2001:db8:e::7/64" }));
    EXPECT_TRUE(HasFlag("rmnet_emc0", "UP"));

    snprintf(emc->ipv6Addr, sizeof(emc->ipv6Addr), "%s", "not an address");
    EXPECT_FALSE(Ipv6RmnetEmcInit(true));
    EXPECT_TRUE(Logged("inet_pton() failed for pIp"));
    EXPECT_TRUE(HasFlag("rmnet_emc0", "UP"));
}

TEST_F(Interfaces, KernelIpv6SwitchIsWritten)
{
    const std::string path = slot_->disableIpv6Path;
    ASSERT_EQ(path, "/proc/sys/net/ipv6/conf/rmnet0/disable_ipv6");
    auto read = [&] { return datatest::Run("cat " + path); };
    SetKernelIpv6State(1, slot_->disableIpv6Path);
    EXPECT_EQ(read(), "1\n");
    EXPECT_TRUE(Logged("write OK , ipv6State = Disable"));
    SetKernelIpv6State(0, slot_->disableIpv6Path);
    EXPECT_EQ(read(), "0\n");
    EXPECT_TRUE(Logged("write OK , ipv6State = Enable"));
    SetKernelIpv6State(1, "/proc/sys/net/ipv6/conf/rmnet99/disable_ipv6");
    EXPECT_TRUE(Logged("configFile is invalid"));
}

// The primitives on an open socket, for an interface that is not there.
TEST_F(Interfaces, PrimitivesFailCleanlyOnAMissingInterface)
{
    int sock = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(sock, 0);
    ifreq ifr {};
    snprintf(ifr.ifr_name, sizeof(ifr.ifr_name), "%s", "rmnet99");
    EXPECT_FALSE(BringDownInterface(sock, &ifr));
    EXPECT_TRUE(Logged("Error to get interface flags"));
    EXPECT_FALSE(BringUpWithNoArp(sock, &ifr));
    EXPECT_TRUE(Logged("Error to get iface flags"));
    EXPECT_FALSE(SetInterfaceInit(sock, &ifr, htonl(0x0A000001), 0xFFFFFFFF, htonl(0x0A000001)));
    EXPECT_TRUE(Logged("Error to set interface address"));
    close(sock);
}

} // namespace
