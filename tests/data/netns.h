// A private network namespace for the interface tests, with tun devices
// named as the modem's interfaces, and the kernel's own view of them read
// back with "ip".
#ifndef TESTS_DATA_NETNS_H
#define TESTS_DATA_NETNS_H

#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace datatest {

// Moves the process into a network namespace of its own. Call it before any
// thread exists: threads made later share it.
inline bool EnterPrivateNetwork()
{
    return unshare(CLONE_NEWNET) == 0;
}

// A persistent tun device: point-to-point, down, no address.
inline bool CreateTun(const std::string &name)
{
    int fd = open("/dev/net/tun", O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    ifreq ifr {};
    ifr.ifr_flags = IFF_TUN | IFF_NO_PI;
    snprintf(ifr.ifr_name, sizeof(ifr.ifr_name), "%s", name.c_str());
    bool ok = ioctl(fd, TUNSETIFF, &ifr) == 0 && ioctl(fd, TUNSETPERSIST, 1) == 0;
    close(fd);
    return ok;
}

// The interfaces every data test may touch.
inline const std::vector<std::string> &ModemInterfaces()
{
    static const std::vector<std::string> names = {
        "rmnet0", "rmnet1", "rmnet2", "rmnet3", "rmnet4", "rmnet5", "rmnet6", "rmnet7", "rmnet8", "rmnet9",
        "rmnet10", "rmnet11", "rmnet_emc0", "rmnet_ims", "rmnet_ims00",
    };
    return names;
}

inline std::string Run(const std::string &command);

// Tun devices start without ARP; the interfaces start with it here, so that
// a test sees the library set the no-ARP flag.
inline bool CreateModemInterfaces()
{
    for (const auto &name : ModemInterfaces()) {
        if (!CreateTun(name) || Run("ip link set dev " + name + " arp on && echo ok") != "ok\n") {
            return false;
        }
    }
    return true;
}

// Output of a shell command run in this namespace.
inline std::string Run(const std::string &command)
{
    std::string out;
    FILE *pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    char buffer[512];
    while (fgets(buffer, sizeof(buffer), pipe) != nullptr) {
        out += buffer;
    }
    pclose(pipe);
    return out;
}

// "ip -o addr" lines of one interface and family, e.g.
// "inet 10.0.0.1 peer 10.0.0.1/32" or "inet6 2001:db8::1/64".
inline std::vector<std::string> Addresses(const std::string &ifName, int family)
{
    std::string out = Run(std::string("ip -o ") + (family == 6 ? "-6" : "-4") + " addr show dev " + ifName);
    std::vector<std::string> found;
    size_t pos = 0;
    const std::string key = family == 6 ? " inet6 " : " inet ";
    while ((pos = out.find(key, pos)) != std::string::npos) {
        size_t end = out.find(" scope", pos);
        found.push_back(out.substr(pos + 1, end - pos - 1));
        pos = end;
    }
    return found;
}

inline std::vector<std::string> AllAddresses(const std::string &ifName)
{
    auto v4 = Addresses(ifName, 4);
    auto v6 = Addresses(ifName, 6);
    v4.insert(v4.end(), v6.begin(), v6.end());
    return v4;
}

// The flags between '<' and '>' of "ip -o link", e.g. "POINTOPOINT,MULTICAST,NOARP,UP".
inline std::string LinkFlags(const std::string &ifName)
{
    std::string out = Run("ip -o link show dev " + ifName);
    size_t open = out.find('<');
    size_t close = out.find('>');
    return open == std::string::npos || close == std::string::npos ? "" : out.substr(open + 1, close - open - 1);
}

inline bool HasFlag(const std::string &ifName, const std::string &flag)
{
    std::string flags = "," + LinkFlags(ifName) + ",";
    return flags.find("," + flag + ",") != std::string::npos;
}

inline int Mtu(const std::string &ifName)
{
    std::string out = Run("ip -o link show dev " + ifName);
    size_t pos = out.find(" mtu ");
    return pos == std::string::npos ? -1 : atoi(out.c_str() + pos + 5);
}

// Runs a command that must succeed ("ip addr add ...").
inline ::testing::AssertionResult Ip(const std::string &arguments)
{
    std::string out = Run("ip " + arguments + "; echo rc=$?");
    if (out.find("rc=0") != std::string::npos) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "ip " << arguments << ": " << out;
}

// The test program's environment: a namespace of its own with the modem's
// interfaces, made before any test (and so before any thread) runs.
class PrivateNetwork : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(EnterPrivateNetwork()) << strerror(errno);
        ASSERT_TRUE(CreateModemInterfaces()) << strerror(errno);
    }
};

} // namespace datatest

#endif
