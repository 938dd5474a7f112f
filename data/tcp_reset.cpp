// The private netlink link to the kernel TCP module, which resets the TCP
// connections of an interface before a data call on it is ended. Only
// modem 1 registers; a failure leaves the library without TCP resets.
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include "data_call_internal.h"
#include "data_services.h"
#include "ril_core.h"
#include "ril_platform.h"

std::atomic<int32_t> g_rilTcpSocket { -1 };
std::atomic<uint8_t> g_rilTcpFlag { 0 };

namespace {

constexpr int32_t NETLINK_TCP_RESET = 34;
constexpr int32_t TCP_RESET_MODEM = 1;

enum : uint16_t { TCP_REG_MSG = 0, TCP_RST_MSG = 1 };

void CloseTcpSocket(int32_t fd)
{
    close(fd);
    g_rilTcpSocket.store(-1, std::memory_order_relaxed);
}

ssize_t SendToKernel(int32_t fd, const TcpNetlinkMsg &msg)
{
    sockaddr_nl kernel {};
    kernel.nl_family = AF_NETLINK;
    return sendto(fd, &msg, sizeof(msg), 0, reinterpret_cast<const sockaddr *>(&kernel), sizeof(kernel));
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
    if (SendToKernel(fd, MakeTcpNetlinkMsg(TCP_REG_MSG, nullptr)) < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] StartRilTcpNetLink inform tcp kernel to register fail:%s", __func__,
            strerror(errno));
        CloseTcpSocket(fd);
        return -1;
    }
    g_rilTcpFlag.store(1, std::memory_order_relaxed);
    return 0;
}

int32_t RequsetTcpReset(int32_t modemId, const char *ifName)
{
    if (modemId != TCP_RESET_MODEM || ifName == nullptr || ifName[0] == '\0') {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] RequsetTcpReset input error ModemId = %d", __func__, modemId);
        return 0;
    }
    if (g_rilTcpFlag.load(std::memory_order_relaxed) == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] RequsetTcpReset g_rilTcpFlag is UNREG", __func__);
        return 0;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] RequsetTcpReset send TCP_RST_MSG to tcp kernel", __func__);
    if (SendToKernel(g_rilTcpSocket.load(std::memory_order_relaxed), MakeTcpNetlinkMsg(TCP_RST_MSG, ifName)) < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] RequsetTcpReset send to kernel to register fail:%s", __func__,
            strerror(errno));
        return 0;
    }
    return 1;
}

char **TcpDispatchStrings(char **strings, size_t length)
{
    size_t count = length / sizeof(char *);
    if (strings == nullptr || count == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] : strCount = %d", __func__, static_cast<int32_t>(count));
        return nullptr;
    }
    char **copy = static_cast<char **>(calloc(count, sizeof(char *)));
    if (copy == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] Failed to alloc memory", __func__);
        return nullptr;
    }
    for (size_t i = 0; i < count; ++i) {
        if (strings[i] == nullptr) {
            continue;
        }
        copy[i] = strdup(strings[i]);
        if (copy[i] == nullptr) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] Failed to alloc memory", __func__);
            TcpFreeStrings(copy, length);
            return nullptr;
        }
    }
    return copy;
}

void TcpFreeStrings(char **strings, size_t length)
{
    if (strings == nullptr) {
        return;
    }
    for (size_t i = 0; i < length / sizeof(char *); ++i) {
        free(strings[i]);
    }
    free(strings);
}

} // extern "C"

TcpNetlinkMsg MakeTcpNetlinkMsg(uint16_t type, const char *ifName)
{
    TcpNetlinkMsg msg {};
    msg.length = sizeof(msg);
    msg.type = type;
    msg.sender = static_cast<uint32_t>(getpid());
    if (ifName != nullptr) {
        // At most 15 characters: the field keeps its terminator.
        strncpy(msg.ifName, ifName, TCP_IFNAME_LEN - 1);
    }
    return msg;
}
