// The test knobs of the packet data service (data_testing.h); built only
// into the static library the tests link.
#include <cstring>

#include "data_call_internal.h"
#include "data_testing.h"

void BuildTcpNetlinkMsgForTest(uint16_t type, const char *ifName, uint8_t out[TCP_NETLINK_MSG_LEN])
{
    static_assert(sizeof(TcpNetlinkMsg) == TCP_NETLINK_MSG_LEN, "the test reads the whole message");
    TcpNetlinkMsg msg = MakeTcpNetlinkMsg(type, ifName);
    memcpy(out, &msg, sizeof(msg));
}

void SetRilTcpSocketForTest(int32_t fd, uint8_t registered)
{
    g_rilTcpSocket.store(fd, std::memory_order_relaxed);
    g_rilTcpFlag.store(registered, std::memory_order_relaxed);
}

void SetDataCallTimeoutsForTest(int64_t setupMs, int64_t deactivateMs)
{
    g_setupTimeoutMs.store(setupMs, std::memory_order_relaxed);
    g_deactivateTimeoutMs.store(deactivateMs, std::memory_order_relaxed);
}

void SetEmcPdnTimeoutsForTest(int64_t setupMs, int64_t deactivateMs)
{
    g_emcSetupTimeoutMs.store(setupMs, std::memory_order_relaxed);
    g_emcDeactivateTimeoutMs.store(deactivateMs, std::memory_order_relaxed);
}

void SetFastDormRepeatIntervalForTest(int64_t ms)
{
    g_fastDormRepeatMs.store(ms, std::memory_order_relaxed);
}

void SetDetachPsCheckIntervalForTest(int64_t ms)
{
    g_detachPsCheckMs.store(ms, std::memory_order_relaxed);
}
