// Test-only entry points of the packet data service: what a test needs to
// check the kernel messages byte for byte and to stand in for a kernel
// module that this machine does not have. Not part of the product's
// interface.
#ifndef OSTREL_DATA_TESTING_H
#define OSTREL_DATA_TESTING_H

#include <stdint.h>

#define TCP_NETLINK_MSG_LEN 32

/* The message the TCP-reset link sends: type 0 register, 1 reset. */
void BuildTcpNetlinkMsgForTest(uint16_t type, const char *ifName, uint8_t out[TCP_NETLINK_MSG_LEN]);
/* Takes fd as the TCP-reset socket, registered or not. */
void SetRilTcpSocketForTest(int32_t fd, uint8_t registered);

/* The setup and deactivation timers' delays in milliseconds; -1 restores
 * the product's 160 and 85 seconds. */
void SetDataCallTimeoutsForTest(int64_t setupMs, int64_t deactivateMs);

/* The same for the emergency PDN's setup and deactivation. */
void SetEmcPdnTimeoutsForTest(int64_t setupMs, int64_t deactivateMs);

/* The fast-dormancy repeats after a SIM ready, in milliseconds; -1 restores 10 s. */
void SetFastDormRepeatIntervalForTest(int64_t ms);

/* The interval of the check that keeps the slave modem's data priority
 * after a detach, in milliseconds; -1 restores the product's 30 seconds. */
void SetDetachPsCheckIntervalForTest(int64_t ms);

#endif
