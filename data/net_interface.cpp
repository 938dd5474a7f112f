// The kernel network interfaces of the data calls: addresses, netmask,
// peer, MTU and flags given when a bearer comes up, every address removed
// and the interface marked down when it ends. IPv4 goes through socket
// ioctls, IPv6 addresses are added by ioctl and removed over routing
// netlink, found in the kernel's IPv6 address list.
#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/ipv6.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "at_channel.h"
#include "at_tok.h"
#include "data_call_internal.h"
#include "data_services.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace {

constexpr int32_t IPV6_PREFIX_LEN = 64;
constexpr int32_t IPV4_CLEAR_ROUNDS = 255;
constexpr size_t IPV6_HEX_DIGITS = 32;
constexpr size_t DEL_ADDR_ANSWER_MAX = 36;
constexpr const char *IMS_IFNAME = "rmnet_ims";

void LogKernelFailure(const char *func, const char *what, int32_t ret)
{
    int32_t saved = errno;
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s, ret: %d %s", func, GetOstrelModemId(), what, ret,
        strerror(saved));
    errno = saved;
}

void SetIfName(ifreq &ifr, const char *ifName)
{
    memset(&ifr, 0, sizeof(ifr));
    snprintf(ifr.ifr_name, sizeof(ifr.ifr_name), "%s", ifName);
}

bool SetIpv4Field(int32_t sock, ifreq *ifr, unsigned long request, uint32_t address)
{
    sockaddr_in sin {};
    sin.sin_family = AF_INET;
    sin.sin_addr.s_addr = address;
    memcpy(&ifr->ifr_addr, &sin, sizeof(sin));
    return ioctl(sock, request, ifr) == 0;
}

bool SetMtu(int32_t sock, const char *ifName, int32_t mtu)
{
    ifreq ifr;
    SetIfName(ifr, ifName);
    ifr.ifr_mtu = mtu;
    return ioctl(sock, SIOCSIFMTU, &ifr) == 0;
}

// Adds an IPv6 address with the fixed /64 prefix. An address the interface
// already carries is the state asked for, not a failure.
bool AddIpv6Address(int32_t sock, int32_t ifIndex, const in6_addr &address)
{
    in6_ifreq request {};
    request.ifr6_addr = address;
    request.ifr6_prefixlen = IPV6_PREFIX_LEN;
    request.ifr6_ifindex = ifIndex;
    return ioctl(sock, SIOCSIFADDR, &request) == 0 || errno == EEXIST;
}

bool IsUp(int32_t sock, const char *ifName, bool &up)
{
    ifreq ifr;
    SetIfName(ifr, ifName);
    if (ioctl(sock, SIOCGIFFLAGS, &ifr) != 0) {
        return false;
    }
    up = (ifr.ifr_flags & IFF_UP) != 0;
    return true;
}

void ClearIpv4Addresses(const char *ifName)
{
    Fd sock(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!sock.ok()) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] socket() failed: %s", __func__, strerror(errno));
        return;
    }
    // Each round removes the interface's current primary address.
    for (int32_t round = 0; round < IPV4_CLEAR_ROUNDS; ++round) {
        ifreq ifr;
        SetIfName(ifr, ifName);
        ifr.ifr_addr.sa_family = AF_INET;
        if (ioctl(sock.get(), SIOCGIFADDR, &ifr) != 0) {
            break;
        }
        sockaddr_in current {};
        memcpy(&current, &ifr.ifr_addr, sizeof(current));
        if (current.sin_addr.s_addr == INADDR_ANY) {
            break;
        }
        SetIfName(ifr, ifName);
        if (!SetIpv4Field(sock.get(), &ifr, SIOCSIFADDR, INADDR_ANY)) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] SIOCSIFADDR failed: %s", __func__, strerror(errno));
        }
    }
}

// What a failed IPv4 set-up leaves. An interface that the set-up owns (it
// takes it down first, or brings it up itself) is taken down. Any other one
// already carries the call's other family: it stays up with it and loses
// only the IPv4 address the set-up may have given it.
void DropIpv4(const char *ifName, bool ownsInterface)
{
    if (ownsInterface) {
        SetRmnetDeviceDown(ifName);
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] %s keeps its other family, only IPv4 is removed", __func__, ifName);
    ClearIpv4Addresses(ifName);
}

// How one IPv4 bearer is put on its interface.
struct Ipv4Plan {
    const char *caller;      // name in the log lines
    const char *ifName;
    const char *address;
    bool bringDown;          // down before the addresses
    std::string mtu;         // empty: the MTU is left
    const char *mtuLog;      // format of the MTU log line, with the value as %s
    void (*recordUp)(bool);  // stores whether the interface was up before, or NULL
    char *gatewayCopy;       // receives the address (EMC_PDP_TEXT_LEN bytes), or NULL
};

// Configures the IPv4 side; a failure undoes it as DropIpv4 says.
bool ConfigureIpv4(const Ipv4Plan &plan)
{
    in_addr address {};
    in_addr netmask {};
    const char *badText = nullptr;
    if (inet_pton(AF_INET, plan.address, &address) != 1) {
        badText = "inet_pton() failed for ip";
    } else if (inet_pton(AF_INET, "255.255.255.255", &netmask) != 1) {
        badText = "inet_pton() failed for mask 255.255.255.255";
    }
    if (badText != nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "%s", badText);
        DropIpv4(plan.ifName, plan.bringDown);
        return false;
    }
    const char *failure = nullptr;
    bool wasUp = true;
    bool bringUp = plan.bringDown;
    {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] socket start", plan.caller);
        Fd sock(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
        ifreq ifr;
        SetIfName(ifr, plan.ifName);
        if (!sock.ok()) {
            failure = "Couldn't create IP socket";
        } else if (plan.recordUp != nullptr && !IsUp(sock.get(), plan.ifName, wasUp)) {
            failure = "Error to get interface flags";
        } else {
            if (plan.recordUp != nullptr) {
                plan.recordUp(wasUp);
            }
            if (plan.bringDown && !BringDownInterface(sock.get(), &ifr)) {
                failure = "BringDownInterfaceByTag fail";
            } else if (!SetInterfaceInit(sock.get(), &ifr, address.s_addr, netmask.s_addr, address.s_addr)) {
                failure = "SetInterfaceInit fail";
            }
        }
        if (failure == nullptr && plan.gatewayCopy != nullptr &&
            snprintf(plan.gatewayCopy, EMC_PDP_TEXT_LEN, "%s", plan.address) >= EMC_PDP_TEXT_LEN) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "strncpy_s fail");
        }
        if (failure == nullptr && !plan.mtu.empty()) {
            if (!SetMtu(sock.get(), plan.ifName, atoi(plan.mtu.c_str()))) {
                failure = "Error to set mtu";
            } else {
                ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, plan.mtuLog, plan.caller, plan.mtu.c_str());
            }
        }
        bringUp = plan.bringDown || (plan.recordUp != nullptr && !wasUp);
        if (failure == nullptr && bringUp) {
            SetIfName(ifr, plan.ifName);
            if (!BringUpWithNoArp(sock.get(), &ifr)) {
                failure = "BringUpWithNoArp fail";
            }
        }
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] socket end", plan.caller);
    }
    if (failure != nullptr) {
        LogKernelFailure(plan.caller, failure, -1);
        DropIpv4(plan.ifName, bringUp);
        return false;
    }
    return true;
}

// How one IPv6 bearer is put on its interface.
struct Ipv6Plan {
    const char *caller;
    const char *ifName;
    const char *address;
    bool bringDown;
    const char *badAddressLog;
    std::string mtu;
    const char *mtuLog;
    void (*recordUp)(bool);
    int32_t tempAddressCid;  // ask the modem for a temporary address of this cid; -1: none
};

// ^IPV6TEMPADDR: "<address>"
void AddTemporaryAddress(int32_t sock, int32_t ifIndex, int32_t cid)
{
    int32_t modemId = GetOstrelModemId();
    char command[64];
    snprintf(command, sizeof(command), "AT^IPV6TEMPADDR=%d", cid);
    AtResponse *raw = nullptr;
    int32_t ret = SendSingleLineAtCommand(command, "^IPV6TEMPADDR:", &raw);
    AtResponsePtr resp(raw);
    if (ret < 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, modemId, ret);
        return;
    }
    char *line = resp->intermediates->line;
    char *out = nullptr;
    if (AtTokStart(&line) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokStart(&line) failed");
        return;
    }
    if (AtTokNextStr(&line, &out) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextStr(&line, &out) for ip failed");
        return;
    }
    in6_addr temporary {};
    if (out == nullptr || out[0] == '\0' || inet_pton(AF_INET6, out, &temporary) != 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "at return empty addr");
        return;
    }
    if (AddIpv6Address(sock, ifIndex, temporary)) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] SetIPv6TmpAddr ipv6 temp ip enabled", __func__);
    } else {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] SetIPv6TmpAddr set ipv6 temp ip failed", __func__);
    }
}

// Configures the IPv6 side; a failure leaves the interface as it is, the
// caller decides what the call becomes.
bool ConfigureIpv6(const Ipv6Plan &plan)
{
    in6_addr address {};
    if (inet_pton(AF_INET6, plan.address, &address) != 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "%s", plan.badAddressLog);
        return false;
    }
    Fd sock(socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!sock.ok()) {
        LogKernelFailure(plan.caller, "Couldn't create IP socket", -1);
        return false;
    }
    ifreq ifr;
    SetIfName(ifr, plan.ifName);
    bool wasUp = true;
    if (plan.recordUp != nullptr) {
        if (!IsUp(sock.get(), plan.ifName, wasUp)) {
            LogKernelFailure(plan.caller, "Error to get interface flags", -1);
            return false;
        }
        plan.recordUp(wasUp);
    }
    if (plan.bringDown && !BringDownInterface(sock.get(), &ifr)) {
        LogKernelFailure(plan.caller, "BringDownInterfaceByTag fail", -1);
        return false;
    }
    SetIfName(ifr, plan.ifName);
    if (ioctl(sock.get(), SIOCGIFINDEX, &ifr) != 0) {
        LogKernelFailure(plan.caller, "Failed to get SIOGIFINDEX", -1);
        return false;
    }
    int32_t ifIndex = ifr.ifr_ifindex;
    if (plan.tempAddressCid >= 0) {
        AddTemporaryAddress(sock.get(), ifIndex, plan.tempAddressCid);
    }
    if (!AddIpv6Address(sock.get(), ifIndex, address)) {
        LogKernelFailure(plan.caller, "Error to set interface address", -1);
        return false;
    }
    if (!plan.mtu.empty()) {
        if (!SetMtu(sock.get(), plan.ifName, atoi(plan.mtu.c_str()))) {
            LogKernelFailure(plan.caller, "Error to set mtu", -1);
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "SetIpv6Mtu fail");
            return false;
        }
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, plan.mtuLog, plan.caller, plan.mtu.c_str());
    }
    bool bringUp = plan.bringDown || (plan.recordUp != nullptr && !wasUp);
    if (bringUp) {
        SetIfName(ifr, plan.ifName);
        if (!BringUpWithNoArp(sock.get(), &ifr)) {
            LogKernelFailure(plan.caller, "BringUpInterfaceByTag fail", -1);
            return false;
        }
    }
    return true;
}

// The routing-netlink request that deletes one IPv6 address.
struct Ipv6DelAddrRequest {
    nlmsghdr header;
    ifaddrmsg message;
    rtattr attribute;
    in6_addr address;
};
static_assert(sizeof(Ipv6DelAddrRequest) == 44, "the kernel reads a 44-byte request");

// 0, or the negative errno of the removal.
int32_t DeleteIpv6Address(const in6_addr &address, uint8_t prefixLen, uint32_t ifIndex)
{
    Fd sock(socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE));
    if (!sock.ok()) {
        int32_t error = -errno;
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] socket error", __func__);
        return error;
    }
    Ipv6DelAddrRequest request {};
    request.header.nlmsg_len = sizeof(request);
    request.header.nlmsg_type = RTM_DELADDR;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_ACK;
    request.header.nlmsg_pid = static_cast<uint32_t>(getpid());
    request.message.ifa_family = AF_INET6;
    request.message.ifa_prefixlen = prefixLen;
    request.message.ifa_index = ifIndex;
    request.attribute.rta_len = sizeof(rtattr) + sizeof(in6_addr);
    request.attribute.rta_type = IFA_LOCAL;
    request.address = address;
    sockaddr_nl kernel {};
    kernel.nl_family = AF_NETLINK;
    if (sendto(sock.get(), &request, sizeof(request), 0, reinterpret_cast<const sockaddr *>(&kernel),
        sizeof(kernel)) != static_cast<ssize_t>(sizeof(request))) {
        int32_t error = errno != 0 ? -errno : -EIO;
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] send error", __func__);
        return error;
    }
    // The acknowledgement: a header and the result. A refusal echoes the
    // request behind it, which is cut off here; the result is read all the same.
    alignas(nlmsghdr) uint8_t answer[DEL_ADDR_ANSWER_MAX] = {0};
    ssize_t received = recv(sock.get(), answer, sizeof(answer), 0);
    if (received < static_cast<ssize_t>(sizeof(nlmsghdr))) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] len error", __func__);
        return received < 0 ? -errno : -EINVAL;
    }
    nlmsghdr header {};
    memcpy(&header, answer, sizeof(header));
    if (header.nlmsg_len < sizeof(nlmsghdr) || header.nlmsg_type != NLMSG_ERROR ||
        received < static_cast<ssize_t>(sizeof(nlmsghdr) + sizeof(int32_t))) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] nlmsghdr error", __func__);
        return -EINVAL;
    }
    int32_t result = 0;
    memcpy(&result, answer + sizeof(nlmsghdr), sizeof(result));
    return result;
}

// <32 hex digits> <index> <prefix length> <scope> <flags> <device>
int32_t ClearIpv6Addresses(const char *ifName)
{
    std::string path = RilPath("/proc/net/if_inet6");
    FILE *file = fopen(path.c_str(), "re");
    if (file == nullptr) {
        int32_t error = -errno;
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] fopen fail", __func__);
        return error;
    }
    int32_t result = 0;
    char line[256];
    while (fgets(line, sizeof(line), file) != nullptr) {
        char hex[IPV6_HEX_DIGITS + 1] = {0};
        char device[64] = {0};
        unsigned int prefixLen = 0;
        if (sscanf(line, "%32s %*02x %02x %*02x %*02x %63s\n", hex, &prefixLen, device) != 3 ||
            strcmp(device, ifName) != 0 || strncmp(hex, "fe80", 4) == 0 || strlen(hex) != IPV6_HEX_DIGITS) {
            continue;
        }
        char text[INET6_ADDRSTRLEN + 8] = {0};
        size_t used = 0;
        for (size_t group = 0; group < IPV6_HEX_DIGITS / 4; ++group) {
            used += static_cast<size_t>(snprintf(text + used, sizeof(text) - used, "%s%.4s", group == 0 ? "" : ":",
                hex + group * 4));
        }
        errno = 0;
        unsigned int ifIndex = if_nametoindex(device);
        if (ifIndex == 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] if_nametoindex error", __func__);
            if (errno != 0) {
                result = -errno;
            }
            continue;
        }
        addrinfo hints {};
        hints.ai_flags = AI_NUMERICHOST;
        hints.ai_socktype = SOCK_DGRAM;
        addrinfo *info = nullptr;
        if (getaddrinfo(text, nullptr, &hints, &info) != 0 || info == nullptr) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] getaddrinfo error", __func__);
            result = -EINVAL;
            continue;
        }
        int32_t ret = 0;
        if (info->ai_family != AF_INET6) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] not an IPV6 address", __func__);
            ret = -EAFNOSUPPORT;
        } else {
            sockaddr_in6 sin6 {};
            memcpy(&sin6, info->ai_addr, sizeof(sin6));
            ret = DeleteIpv6Address(sin6.sin6_addr, static_cast<uint8_t>(prefixLen), ifIndex);
        }
        freeaddrinfo(info);
        if (ret != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] del addr %s/%u on %s: %s", __func__, text, prefixLen, device,
                strerror(-ret));
            result = ret;
        }
    }
    fclose(file);
    return result;
}

} // namespace

extern "C" {

bool BringDownInterface(int32_t sock, struct ifreq *ifr)
{
    if (ioctl(sock, SIOCGIFFLAGS, ifr) != 0) {
        LogKernelFailure(__func__, "Error to get interface flags", -1);
        return false;
    }
    ifr->ifr_flags = static_cast<short>(ifr->ifr_flags & ~IFF_UP);
    if (ioctl(sock, SIOCSIFFLAGS, ifr) != 0) {
        LogKernelFailure(__func__, "Failed to set interface flags", -1);
        return false;
    }
    return true;
}

bool BringUpWithNoArp(int32_t sock, struct ifreq *ifr)
{
    if (ioctl(sock, SIOCGIFFLAGS, ifr) != 0) {
        LogKernelFailure(__func__, "Error to get iface flags", -1);
        return false;
    }
    ifr->ifr_flags = static_cast<short>(ifr->ifr_flags | IFF_UP | IFF_NOARP);
    if (ioctl(sock, SIOCSIFFLAGS, ifr) != 0) {
        LogKernelFailure(__func__, "Error to set iface flags", -1);
        return false;
    }
    return true;
}

bool SetInterfaceInit(int32_t sock, struct ifreq *ifr, uint32_t address, uint32_t netmask, uint32_t peer)
{
    if (!SetIpv4Field(sock, ifr, SIOCSIFADDR, address)) {
        LogKernelFailure(__func__, "Error to set interface address", -1);
        return false;
    }
    if (!SetIpv4Field(sock, ifr, SIOCSIFNETMASK, netmask)) {
        LogKernelFailure(__func__, "Error to set interface subaddress", -1);
        return false;
    }
    if (!SetIpv4Field(sock, ifr, SIOCSIFDSTADDR, peer)) {
        LogKernelFailure(__func__, "Error to set interface gateway", -1);
        return false;
    }
    return true;
}

int32_t ClearNicIpAddr(const char *ifName)
{
    if (ifName == nullptr || ifName[0] == '\0') {
        return -1;
    }
    ClearIpv4Addresses(ifName);
    return ClearIpv6Addresses(ifName);
}

bool SetRmnetDeviceDown(const char *ifName)
{
    if (ifName == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param pdp is null");
        return false;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] Bringing down interface %s", __func__, ifName);
    {
        Fd sock(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
        if (!sock.ok()) {
            LogKernelFailure(__func__, "Couldn't create IP socket", -1);
            return false;
        }
        ifreq ifr;
        SetIfName(ifr, ifName);
        if (!BringDownInterface(sock.get(), &ifr)) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "BringDownInterface fail");
            return false;
        }
    }
    if (ClearNicIpAddr(ifName) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Failed to clear interface ip addrs");
        return false;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] Clearing all IP addresses on %s success", __func__, ifName);
    return true;
}

bool Ipv4SockectInit(PdpContext *slot, const char *ipv4Address, bool bringDown)
{
    if (slot == nullptr || ipv4Address == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param is NUll");
        if (slot != nullptr) {
            DropIpv4(slot->ifName, bringDown);
        }
        return false;
    }
    Ipv4Plan plan { __func__, slot->ifName, ipv4Address, bringDown, ReadParam("const.vendor.ril.data.conn.ipv4.mtu", ""),
        "[%s] set customized mtu for ipv4 >> as %s", nullptr, nullptr };
    return ConfigureIpv4(plan);
}

bool Ipv6SockectInit(PdpContext *slot, const char *ipv6Address, bool bringDown)
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] Ipv6SockectInit start,bringDown = %d", __func__, bringDown ? 1 : 0);
    if (slot == nullptr || ipv6Address == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param is NULL");
        return false;
    }
    Ipv6Plan plan { __func__, slot->ifName, ipv6Address, bringDown, "inet_pton() failed for ip",
        ReadParam("const.vendor.ril.data.conn.ipv6.mtu", ""), "[%s] set customized mtu for ipv6 as %s", nullptr,
        slot->cid };
    return ConfigureIpv6(plan);
}

bool Ipv4RmnetEmcInit(bool bringDown)
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] Ipv4RmnetEmcInit start,bringDown = %d", __func__, bringDown ? 1 : 0);
    EmcPdpContext *emc = GetEmcPdpCtx();
    Ipv4Plan plan { __func__, emc->ifName, emc->ipv4Addr, bringDown, std::to_string(emc->ipv4Mtu), "[%s] set mtu as %s",
        nullptr, emc->ipv4Gateway };
    return ConfigureIpv4(plan);
}

bool Ipv6RmnetEmcInit(bool bringDown)
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] Ipv6RmnetEmcInit start,bringDown = %d", __func__, bringDown ? 1 : 0);
    EmcPdpContext *emc = GetEmcPdpCtx();
    Ipv6Plan plan { __func__, emc->ifName, emc->ipv6Addr, bringDown, "inet_pton() failed for pIp",
        std::to_string(emc->ipv6Mtu), "[%s] set mtu as %s", nullptr, -1 };
    return ConfigureIpv6(plan);
}

bool Ipv4ImsRmnetInit(const char *ipv4Address, bool bringDown)
{
    if (ipv4Address == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param is NUll");
        DropIpv4(IMS_IFNAME, bringDown);
        return false;
    }
    Ipv4Plan plan { __func__, IMS_IFNAME, ipv4Address, bringDown, ReadParam("const.vendor.ril.data.ims.ipv4.mtu", "1280"),
        "[%s] set customized mtu for ipv4 >> as %s", SetIsV4ImsRmnetUpFlag, nullptr };
    return ConfigureIpv4(plan);
}

bool Ipv6ImsRmnetInit(const char *ipv6Address, bool bringDown)
{
    if (ipv6Address == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param is NULL");
        return false;
    }
    Ipv6Plan plan { __func__, IMS_IFNAME, ipv6Address, bringDown, "inet_pton() failed for ip",
        ReadParam("const.vendor.ril.data.ims.ipv6.mtu", "1280"), "[%s] set customized mtu for ipv6 as %s",
        SetIsV6ImsRmnetUpFlag, -1 };
    return ConfigureIpv6(plan);
}

void SetKernelIpv6State(int32_t state, const char *path)
{
    if (path == nullptr || (state != 0 && state != 1)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "configFile is invalid");
        return;
    }
    char resolved[PATH_MAX] = {0};
    std::string mapped = RilPath(path);
    if (realpath(mapped.c_str(), resolved) == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "configFile is invalid");
        return;
    }
    Fd fd(open(resolved, O_WRONLY | O_CLOEXEC));
    if (!fd.ok()) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Error open ipv6ConfigFile");
        return;
    }
    const char value = state == 0 ? '0' : '1';
    if (write(fd.get(), &value, 1) != 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Error write ipv6ConfigFile");
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] write OK , ipv6State = %s", __func__, state == 0 ? "Enable" : "Disable");
}

} // extern "C"
