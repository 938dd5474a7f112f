// The netlink link to the SIM kernel driver (private protocol 36), one
// socket per modem, bound to the port id process id + modem id + 1 so that
// each answer reaches the modem that asked.
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"

namespace {

constexpr int32_t NETLINK_SIM_PIN = 36;

// -1 while the modem has no socket; never closed once opened.
std::array<std::atomic<int32_t>, MODEM_MAX> g_rilSimSocket { -1, -1, -1 };

} // namespace

extern "C" {

int32_t StartRilSimNetlink(void)
{
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d start", __func__, modemId);
    if (g_rilSimSocket[modemId].load(std::memory_order_relaxed) >= 0) {
        return 0; // opening again would leak the recorded descriptor
    }
    int32_t fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_SIM_PIN);
    if (fd < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d open g_rilSimSocket error: %s", __func__, modemId,
            strerror(errno));
        return -1;
    }
    g_rilSimSocket[modemId].store(fd, std::memory_order_relaxed);

    sockaddr_nl local {};
    local.nl_family = AF_NETLINK;
    local.nl_pid = static_cast<uint32_t>(getpid()) + static_cast<uint32_t>(modemId) + 1;
    if (bind(fd, reinterpret_cast<const sockaddr *>(&local), sizeof(local)) < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d bind g_rilSimSocket(socket: %d, nl_pid: 0x%x) error: %s",
            __func__, modemId, fd, local.nl_pid, strerror(errno));
        return -1;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d, bind g_rilSimSocket success! g_rilSimSocket: %d, nl_pid: 0x%x",
        __func__, modemId, fd, local.nl_pid);
    return 0;
}

int32_t GetRilSimSocketFlag(void)
{
    return g_rilSimSocket[GetOstrelModemId()].load(std::memory_order_relaxed);
}

} // extern "C"
