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
static_assert(sizeof(SimPinInfo) == 144, "the kernel's PIN record is exchanged as it is laid out");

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

void InitSimPinInfo(SimPinInfo *info)
{
    if (info == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "pinInfo is NULL");
        return;
    }
    memset(info, 0, sizeof(*info));
    int32_t slot = GetSimSlotByModemId(GetOstrelModemId());
    info->slot = static_cast<uint32_t>(slot < 0 ? 0 : slot);
}

int32_t FillSimPinInfo(SimPinInfo *info, const char *s1, const char *s2, const char *s3)
{
    if (info == nullptr || s1 == nullptr || s2 == nullptr || s3 == nullptr) {
        return -1;
    }
    struct Field {
        char *to;
        size_t size;
        const char *from;
    };
    const Field fields[] = {
        { info->info1, sizeof(info->info1), s1 },
        { info->info2, sizeof(info->info2), s2 },
        { info->info3, sizeof(info->info3), s3 },
    };
    int32_t ret = 0;
    for (const Field &field : fields) {
        size_t length = strlen(field.from);
        if (length > field.size) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "memcpy_s fail");
            ret = -1;
            break;
        }
        memcpy(field.to, field.from, length);
    }
    for (const Field &field : fields) {
        field.to[field.size - 1] = '\0';
    }
    return ret;
}

// The PIN records of the kernel driver are not exchanged by this build:
// every exchange fails as when the socket cannot be opened, and the callers
// go on without the kernel.
int32_t GetSimPinInfoCommonProcess(SimPinInfo *info)
{
    if (info == nullptr || info->slot > 2) {
        return -1;
    }
    if (StartRilSimNetlink() != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d StartRilSimNetlink failed", __func__, GetOstrelModemId());
        return -1;
    }
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d GetPinInfoFromKernel failed", __func__, GetOstrelModemId());
    return -1;
}

int32_t UpdatePinInfoToKernel(const SimPinInfo *info)
{
    (void)info;
    return -1;
}

int32_t CheckAllSimPinVerified(void)
{
    return -1;
}

int32_t ClearSimPinVerifiedFlag(void)
{
    return -1;
}

void ClearSimPinInfo(void)
{
    int32_t modemId = GetOstrelModemId();
    SimPinInfo info;
    InitSimPinInfo(&info);
    if (StartRilSimNetlink() != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d StartRilSimNetlink failed", __func__, modemId);
        return;
    }
    HostRecordLock lock(VRIL_STATE_TYPE_SIM_PIN_INFO);
    if (UpdatePinInfoToKernel(&info) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d UpdatePinInfoToKernel failed", __func__, modemId);
    }
}

// The information of a new PIN is derived by the modem only to be kept in
// the kernel, which this build does not reach: only the clearing is tried.
void UpdateSimPinInfoCommonProcess(const char *pin)
{
    int32_t modemId = GetOstrelModemId();
    if (pin == nullptr) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d input para is null, clear pin info", __func__, modemId);
        ClearSimPinInfo();
        return;
    }
    size_t length = strlen(pin);
    if (length < 4 || length > 8) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "length invalid");
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d pin information not kept in this build", __func__, modemId);
}

} // extern "C"
