// The private netlink link to the kernel TCP module, which resets the TCP
// connections of an interface before a data call on it is ended. Only
// modem 1 registers; a failure leaves the library without TCP resets.
#include <atomic>
#include <cerrno>
#include <cstring>
#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include "data_services.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace {

constexpr int32_t NETLINK_TCP_RESET = 34;
constexpr int32_t TCP_RESET_MODEM = 1;
constexpr size_t TCP_IFNAME_LEN = 16;

enum : uint16_t { TCP_REG_MSG = 0, TCP_RST_MSG = 1 };

// What the kernel module reads, in host byte order.
struct TcpNetlinkMsg {
    uint32_t length;
    uint16_t type;
    uint16_t flags;
    uint32_t sequence;
    uint32_t sender;
    char ifName[TCP_IFNAME_LEN];
};
static_assert(sizeof(TcpNetlinkMsg) == 32, "the kernel module reads 32 bytes");

std::atomic<int32_t> g_rilTcpSocket { -1 };
std::atomic<uint8_t> g_rilTcpFlag { 0 };

void CloseTcpSocket(int32_t fd)
{
    close(fd);
    g_rilTcpSocket.store(-1, std::memory_order_relaxed);
}

} // namespace

extern "C" {

int32_t StartRilTcpNetLink(void)
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] StartRilTcpNetLink is start", __func__);
    if (GetOstrelModemId() != TCP_RESET_MODEM) {
        return -1;
    }
    int32_t fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_TCP_RESET);
    if (fd < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] open g_rilTcpSocket error:%s", __func__, strerror(errno));
        return -1;
    }
    g_rilTcpSocket.store(fd, std::memory_order_relaxed);

    sockaddr_nl local {};
    local.nl_family = AF_NETLINK;
    local.nl_pid = static_cast<uint32_t>(getpid());
    if (bind(fd, reinterpret_cast<const sockaddr *>(&local), sizeof(local)) < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] bind g_rilTcpSocket error:%s", __func__, strerror(errno));
        CloseTcpSocket(fd);
        return -1;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] bind g_rilTcpSocket success!ril_tcp_socket = %d", __func__, fd);

    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] StartRilTcpNetLink begin to send register to tcp kernel", __func__);
    TcpNetlinkMsg msg {};
    msg.length = sizeof(msg);
    msg.type = TCP_REG_MSG;
    msg.sender = static_cast<uint32_t>(getpid());
    sockaddr_nl kernel {};
    kernel.nl_family = AF_NETLINK;
    if (sendto(fd, &msg, sizeof(msg), 0, reinterpret_cast<const sockaddr *>(&kernel), sizeof(kernel)) < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] StartRilTcpNetLink inform tcp kernel to register fail:%s", __func__,
            strerror(errno));
        CloseTcpSocket(fd);
        return -1;
    }
    g_rilTcpFlag.store(1, std::memory_order_relaxed);
    return 0;
}

} // extern "C"
