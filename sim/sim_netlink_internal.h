// Shared inside the SIM code: the messages of the SIM kernel driver's
// netlink protocol and the state of each modem's socket.
#ifndef OSTREL_SIM_NETLINK_INTERNAL_H
#define OSTREL_SIM_NETLINK_INTERNAL_H

#include <array>
#include <atomic>
#include <linux/netlink.h>
#include <stdint.h>

#include "ril_core.h"
#include "sim_services.h"

enum RilSimNetlinkMsgType : uint16_t {
    RIL_SIM_NL_UPDATE_PIN_INFO_IND = 1,        // a record to store, not answered
    RIL_SIM_NL_GET_PIN_INFO_REQ = 2,           // a slot, answered by 3
    RIL_SIM_NL_GET_PIN_INFO_CNF = 3,           // the slot's record
    RIL_SIM_NL_CHECK_ALL_PIN_VERIFIED_REQ = 4, // answered by 5
    RIL_SIM_NL_CHECK_ALL_PIN_VERIFIED_CNF = 5, // result 1: every card verified
    RIL_SIM_NL_CLEAR_PIN_VERIFIED_FLAG = 6,    // not answered
};

// One message each way: the netlink header, then the payload of its type.
struct RilSimNetlinkMsg {
    nlmsghdr header;
    union {
        SimPinInfo info; // types 1 and 3
        uint32_t slot;   // type 2
        uint32_t result; // type 5
    } payload;
};
static_assert(sizeof(nlmsghdr) == 16 && sizeof(RilSimNetlinkMsg) == 160, "the driver's message layout");

// The whole length of a message of `type`: 160, 20 or 16; 0 for no type of the protocol.
uint32_t RilSimNetlinkMsgLength(uint16_t type);
// A zero-filled message of `type` from the calling modem, with `payload`
// (as many bytes as the type carries; NULL for none); its length.
uint32_t BuildRilSimNetlinkMsg(uint16_t type, const void *payload, RilSimNetlinkMsg &msg);
// The port id of the calling modem's socket: process id + modem id + 1.
uint32_t RilSimNetlinkPortId(void);

// Each modem's socket, -1 while none is open.
extern std::array<std::atomic<int32_t>, MODEM_MAX> g_rilSimSocket;
// The port answers must come from, and messages go to: the kernel's, 0.
extern std::atomic<uint32_t> g_simKernelPort;
// How long an exchange waits for the kernel's answer.
extern std::atomic<int32_t> g_simKernelWaitMs;

#endif
