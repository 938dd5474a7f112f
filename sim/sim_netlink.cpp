// The netlink link to the SIM kernel driver (private protocol 36), one
// socket per modem, bound to the port id process id + modem id + 1 so that
// each answer reaches the modem that asked, and the PIN information records
// the driver keeps per physical slot.
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "at_channel.h"
#include "at_tok.h"
#include "card_status.h"
#include "pin_internal.h"
#include "ril_platform.h"
#include "sim_netlink_internal.h"

std::array<std::atomic<int32_t>, MODEM_MAX> g_rilSimSocket { -1, -1, -1 };
std::atomic<uint32_t> g_simKernelPort { 0 };
std::atomic<int32_t> g_simKernelWaitMs { 2000 };

namespace {

constexpr int32_t NETLINK_SIM_PIN = 36;
constexpr uint32_t MAX_SLOT = 2;
static_assert(sizeof(SimPinInfo) == 144, "the kernel's PIN record is exchanged as it is laid out");
static_assert(offsetof(SimPinInfo, info1) == 12 && offsetof(SimPinInfo, info2) == 45 &&
        offsetof(SimPinInfo, info3) == 78 && offsetof(SimPinInfo, padding) == 143,
    "the kernel's PIN record is exchanged as it is laid out");

// The check for no socket and the store of a new one are one step, so that
// two command threads of a modem never open a socket each.
std::mutex g_simSocketMutex;

// The texts of a record from outside are cut at the last byte of their fields.
void TerminateTexts(SimPinInfo &info)
{
    info.info1[sizeof(info.info1) - 1] = '\0';
    info.info2[sizeof(info.info2) - 1] = '\0';
    info.info3[sizeof(info.info3) - 1] = '\0';
}

sockaddr_nl KernelAddress()
{
    sockaddr_nl to {};
    to.nl_family = AF_NETLINK;
    to.nl_pid = g_simKernelPort.load();
    to.nl_groups = 0;
    return to;
}

// One datagram to the kernel: 0, or -1 with errno set.
int32_t SendToKernel(const RilSimNetlinkMsg &msg, uint32_t length)
{
    int32_t fd = GetRilSimSocketFlag();
    if (fd < 0) {
        errno = EBADF;
        return -1;
    }
    sockaddr_nl to = KernelAddress();
    ssize_t sent = sendto(fd, &msg, length, 0, reinterpret_cast<const sockaddr *>(&to), sizeof(to));
    if (sent != static_cast<ssize_t>(length)) {
        return -1;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d end, nlmsg_pid: 0x%x", __func__, GetOstrelModemId(),
        msg.header.nlmsg_pid);
    return 0;
}

// What waits on the socket before a request goes out is a late answer to
// an exchange that gave up: it must not answer this one.
void DropWaitingDatagrams()
{
    int32_t fd = GetRilSimSocketFlag();
    if (fd < 0) {
        return;
    }
    uint8_t scrap[sizeof(RilSimNetlinkMsg)];
    for (;;) {
        ssize_t got = recv(fd, scrap, sizeof(scrap), MSG_DONTWAIT | MSG_TRUNC);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return;
        }
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d dropped a waiting datagram, length: %zd", __func__,
            GetOstrelModemId(), got);
    }
}

int32_t SendGetPinInfoReqToKernel(uint32_t slot)
{
    RilSimNetlinkMsg msg;
    uint32_t length = BuildRilSimNetlinkMsg(RIL_SIM_NL_GET_PIN_INFO_REQ, &slot, msg);
    DropWaitingDatagrams();
    if (SendToKernel(msg, length) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d send get pin info req msg to sim kernel fail: %s", __func__,
            GetOstrelModemId(), strerror(errno));
        return -1;
    }
    return 0;
}

// AT^SILENTPININFO=<pin> -> ^SILENTPININFO: "<s1>","<s2>","<s3>"
bool GenerateSilentPinInfo(const char *pin, SimPinInfo &info)
{
    int32_t modemId = GetOstrelModemId();
    std::string command = std::string("AT^SILENTPININFO=") + pin;
    AtResponse *answer = nullptr;
    int32_t ret = SendSingleLineAtCommand(command.c_str(), "^SILENTPININFO:", &answer);
    AtResponsePtr guard(answer);
    if (ret != 0 || answer == nullptr || answer->success == 0 || answer->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d at send error", __func__, modemId);
        return false;
    }
    char *cursor = answer->intermediates->line;
    char *s1 = nullptr;
    char *s2 = nullptr;
    char *s3 = nullptr;
    if (AtTokStart(&cursor) != 0 || AtTokNextStr(&cursor, &s1) != 0 || AtTokNextStr(&cursor, &s2) != 0 ||
        AtTokNextStr(&cursor, &s3) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d answer not parsed", __func__, modemId);
        return false;
    }
    info.silentVerified = 0;
    info.valid = 1;
    if (FillSimPinInfo(&info, s1, s2, s3) != 0) {
        // Part of the texts would not let the modem verify the card again.
        InitSimPinInfo(&info);
        return false;
    }
    return true;
}

} // namespace

uint32_t RilSimNetlinkMsgLength(uint16_t type)
{
    switch (type) {
        case RIL_SIM_NL_UPDATE_PIN_INFO_IND:
        case RIL_SIM_NL_GET_PIN_INFO_CNF:
            return sizeof(nlmsghdr) + sizeof(SimPinInfo);
        case RIL_SIM_NL_GET_PIN_INFO_REQ:
        case RIL_SIM_NL_CHECK_ALL_PIN_VERIFIED_CNF:
            return sizeof(nlmsghdr) + sizeof(uint32_t);
        case RIL_SIM_NL_CHECK_ALL_PIN_VERIFIED_REQ:
        case RIL_SIM_NL_CLEAR_PIN_VERIFIED_FLAG:
            return sizeof(nlmsghdr);
        default:
            return 0;
    }
}

uint32_t RilSimNetlinkPortId(void)
{
    return static_cast<uint32_t>(getpid()) + static_cast<uint32_t>(GetOstrelModemId()) + 1;
}

uint32_t BuildRilSimNetlinkMsg(uint16_t type, const void *payload, RilSimNetlinkMsg &msg)
{
    memset(&msg, 0, sizeof(msg));
    uint32_t length = RilSimNetlinkMsgLength(type);
    msg.header.nlmsg_len = length;
    msg.header.nlmsg_type = type;
    msg.header.nlmsg_flags = 0;
    msg.header.nlmsg_seq = 0;
    msg.header.nlmsg_pid = RilSimNetlinkPortId();
    if (payload != nullptr && length > sizeof(nlmsghdr)) {
        memcpy(&msg.payload, payload, length - sizeof(nlmsghdr));
    }
    return length;
}

extern "C" {

int32_t StartRilSimNetlink(void)
{
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d start", __func__, modemId);
    std::lock_guard<std::mutex> guard(g_simSocketMutex);
    if (g_rilSimSocket[modemId].load() >= 0) {
        return 0; // opening again would leak the recorded descriptor
    }
    int32_t fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_SIM_PIN);
    if (fd < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d open g_rilSimSocket error: %s", __func__, modemId,
            strerror(errno));
        return -1;
    }
    // Kept even when the bind fails: the socket is never opened twice.
    g_rilSimSocket[modemId].store(fd);

    sockaddr_nl local {};
    local.nl_family = AF_NETLINK;
    local.nl_pid = RilSimNetlinkPortId();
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
    return g_rilSimSocket[GetOstrelModemId()].load();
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

int32_t SendRilMsgToKernel(int32_t type)
{
    int32_t modemId = GetOstrelModemId();
    if (type != RIL_SIM_NL_CHECK_ALL_PIN_VERIFIED_REQ && type != RIL_SIM_NL_CLEAR_PIN_VERIFIED_FLAG) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d invalid param, msgType: %d", __func__, modemId, type);
        return -1;
    }
    RilSimNetlinkMsg msg;
    uint32_t length = BuildRilSimNetlinkMsg(static_cast<uint16_t>(type), nullptr, msg);
    if (type == RIL_SIM_NL_CHECK_ALL_PIN_VERIFIED_REQ) {
        DropWaitingDatagrams();
    }
    if (SendToKernel(msg, length) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d send msg to sim kernel fail: %s", __func__, modemId,
            strerror(errno));
        return -1;
    }
    return 0;
}

int32_t ReceiveCnfMessageFromKernel(int32_t type, void *buffer, int32_t length)
{
    int32_t modemId = GetOstrelModemId();
    bool known = (type == RIL_SIM_NL_GET_PIN_INFO_CNF || type == RIL_SIM_NL_CHECK_ALL_PIN_VERIFIED_CNF) &&
        length == static_cast<int32_t>(RilSimNetlinkMsgLength(static_cast<uint16_t>(type)));
    if (!known || buffer == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d invalid param, msgType: %d, length: %d", __func__, modemId,
            type, length);
        return -1;
    }
    int32_t fd = GetRilSimSocketFlag();
    int32_t flags = fd < 0 ? -1 : fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d Error on fcntl: %s", __func__, modemId, strerror(errno));
        return -1;
    }
    // The record lock is held while this waits: a silent driver must not
    // hold up the PIN exchanges of every modem.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(g_simKernelWaitMs.load());
    const uint32_t kernelPort = g_simKernelPort.load();
    for (;;) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] poll timeout", __func__);
            return -1;
        }
        pollfd waitFor { fd, POLLIN, 0 };
        int32_t ready = poll(&waitFor, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready < 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] poll error: %s", __func__, strerror(errno));
            return -1;
        }
        if (ready == 0) {
            continue; // the deadline decides
        }
        // Larger than any answer, and asked for the datagram's real length,
        // so that a longer one is seen as such and not as a cut one.
        alignas(RilSimNetlinkMsg) uint8_t datagram[sizeof(RilSimNetlinkMsg) + sizeof(uint32_t)];
        sockaddr_nl from {};
        socklen_t fromLength = sizeof(from);
        ssize_t got = recvfrom(fd, datagram, sizeof(datagram), MSG_TRUNC, reinterpret_cast<sockaddr *>(&from),
            &fromLength);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            continue;
        }
        if (got < 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d recvfrom return FAILED, iRcvLen: %zd", __func__, modemId,
                got);
            return -1;
        }
        if (fromLength < sizeof(from) || from.nl_family != AF_NETLINK || from.nl_pid != kernelPort ||
            from.nl_groups != 0) {
            // Only the kernel answers: a local process could otherwise hand
            // over texts that go to the modem, or say every card is verified.
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d dropped a datagram not from the kernel, nl_pid: 0x%x, "
                "nl_groups: 0x%x", __func__, modemId, from.nl_pid, from.nl_groups);
            continue;
        }
        if (got < 1) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d recvfrom return FAILED, iRcvLen: %zd", __func__, modemId,
                got);
            return -1;
        }
        nlmsghdr header {};
        if (got == length) {
            memcpy(&header, datagram, sizeof(header));
        }
        if (got != length || header.nlmsg_len != static_cast<uint32_t>(length)) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d invalid kernel message, iRcvLen: %zd, nlmsg_len: %u",
                __func__, modemId, got, header.nlmsg_len);
            return -1;
        }
        if (header.nlmsg_type != type) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d invalid kernel message, nlmsg_type: %d", __func__, modemId,
                header.nlmsg_type);
            return -1;
        }
        memcpy(buffer, datagram, static_cast<size_t>(length));
        return 0;
    }
}

int32_t UpdatePinInfoToKernel(const SimPinInfo *info)
{
    if (info == nullptr) {
        return -1;
    }
    RilSimNetlinkMsg msg;
    uint32_t length = BuildRilSimNetlinkMsg(RIL_SIM_NL_UPDATE_PIN_INFO_IND, info, msg);
    if (SendToKernel(msg, length) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, send update pin info ind msg to sim kernel fail: %s",
            __func__, GetOstrelModemId(), strerror(errno));
        return -1;
    }
    return 0;
}

int32_t GetPinInfoFromKernel(SimPinInfo *info, int32_t slot)
{
    int32_t modemId = GetOstrelModemId();
    if (info == nullptr || slot < 0 || static_cast<uint32_t>(slot) > MAX_SLOT) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d return fail", __func__, modemId);
        return -1;
    }
    if (SendGetPinInfoReqToKernel(static_cast<uint32_t>(slot)) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d SendGetPinInfoReqToKernel return fail", __func__, modemId);
        return -1;
    }
    RilSimNetlinkMsg answer;
    if (ReceiveCnfMessageFromKernel(RIL_SIM_NL_GET_PIN_INFO_CNF, &answer, sizeof(answer)) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d return fail", __func__, modemId);
        return -1;
    }
    memcpy(info, &answer.payload.info, sizeof(*info));
    TerminateTexts(*info);
    return 0;
}

int32_t GetSimPinInfoCommonProcess(SimPinInfo *info)
{
    int32_t modemId = GetOstrelModemId();
    if (info == nullptr || info->slot > MAX_SLOT) {
        return -1;
    }
    if (StartRilSimNetlink() != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d StartRilSimNetlink failed", __func__, modemId);
        return -1;
    }
    HostRecordLock lock(VRIL_STATE_TYPE_SIM_PIN_INFO);
    if (GetPinInfoFromKernel(info, static_cast<int32_t>(info->slot)) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d GetPinInfoFromKernel failed", __func__, modemId);
        return -1;
    }
    return 0;
}

int32_t CheckAllSimPinVerified(void)
{
    int32_t modemId = GetOstrelModemId();
    if (SendRilMsgToKernel(RIL_SIM_NL_CHECK_ALL_PIN_VERIFIED_REQ) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d SendRilMsgToKernel return FAILED", __func__, modemId);
        return -1;
    }
    RilSimNetlinkMsg answer;
    if (ReceiveCnfMessageFromKernel(RIL_SIM_NL_CHECK_ALL_PIN_VERIFIED_CNF, &answer,
        static_cast<int32_t>(RilSimNetlinkMsgLength(RIL_SIM_NL_CHECK_ALL_PIN_VERIFIED_CNF))) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d return fail", __func__, modemId);
        return -1;
    }
    return answer.payload.result == 1 ? 0 : -1;
}

int32_t ClearSimPinVerifiedFlag(void)
{
    return SendRilMsgToKernel(RIL_SIM_NL_CLEAR_PIN_VERIFIED_FLAG);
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

void ClearSimPinInfoCommonProcess(void)
{
    ClearSimPinInfo();
}

void ClearAllCardSimPinInfoCommonProcess(void)
{
    int32_t modemId = GetOstrelModemId();
    if (StartRilSimNetlink() != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d StartRilSimNetlink failed", __func__, modemId);
        return;
    }
    HostRecordLock lock(VRIL_STATE_TYPE_SIM_PIN_INFO);
    for (uint32_t i = 0; i <= MAX_SLOT; i++) {
        SimPinInfo info {};
        info.slot = i;
        if (UpdatePinInfoToKernel(&info) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d i: %u, UpdatePinInfoToKernel failed", __func__, modemId, i);
        }
    }
}

void ClearSimPinInfoIfNeed(void)
{
    if (GetOldSimStatusFlag() == SIM_STATUS_ABSENT || GetNewSimStatusFlag() != SIM_STATUS_ABSENT) {
        return;
    }
    if (GetSimTrayState() == 1) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] sim removed, but do not clear nip", __func__);
        return;
    }
    ClearSimPinInfo();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] when sim removed, nip cleared", __func__);
}

void UpdateSimPinInfoCommonProcess(const char *pin)
{
    int32_t modemId = GetOstrelModemId();
    SimPinInfo info;
    InitSimPinInfo(&info);
    if (pin == nullptr) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d input para is null, clear pin info", __func__, modemId);
        ClearSimPinInfo();
        return;
    }
    // The PIN goes unquoted into the command: the PIN rule, 4 to 8 digits.
    if (!IsValidPinCode(pin)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "length invalid");
        return;
    }
    if (!GenerateSilentPinInfo(pin, info)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d generate silent pin info failed", __func__, modemId);
    }
    if (StartRilSimNetlink() != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "StartRilSimNetlink failed");
        return;
    }
    HostRecordLock lock(VRIL_STATE_TYPE_SIM_PIN_INFO);
    if (UpdatePinInfoToKernel(&info) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d UpdatePinInfoToKernel failed", __func__, modemId);
    }
}

} // extern "C"
