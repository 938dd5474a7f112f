/*
 * Private commands of the data network driver on "rmnet0": a 40-byte
 * RmnetPrivCmd in a standard interface request, issued with ioctl 0x89FF
 * (SIOCDEVPRIVATE + 15) on a fresh AF_INET datagram socket.
 */
#ifndef OSTREL_BOOSTER_RMNET_H
#define OSTREL_BOOSTER_RMNET_H

#include <net/if.h>
#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    RMNET_PRIV_CMD_GRO_AGGREGATION = 6,
    RMNET_PRIV_CMD_TETHERING = 7,
    RMNET_PRIV_CMD_IMPROVE_FREQ = 8,
};

#define RMNET_PRIV_IOCTL 0x89FF
#define RMNET_PRIV_IFNAME "rmnet0"

typedef struct {
    int32_t cmd;
    int32_t value;
    uint8_t reserved[32]; /* always zero */
} RmnetPrivCmd;

/* Zeroes both records and fills them: the interface name and the data pointer to cmd. */
void BuildRmnetPrivRequest(int32_t command, int32_t value, RmnetPrivCmd *cmd, struct ifreq *ifr);
/* The same on a named interface; false (the name left empty) for NULL or 16 characters or more. */
bool BuildRmnetPrivRequestOn(const char *ifName, int32_t command, int32_t value, RmnetPrivCmd *cmd,
    struct ifreq *ifr);
/*
 * Issues the command; 0, or the errno of the failed step (logged as
 * "[<func>] m<modem> <failure>, ret: <errno> <text>" for the ioctl).
 */
int32_t SendRmnetPrivCmd(const char *func, const char *ioctlFailure, int32_t command, int32_t value);
/* The same on a named interface. */
int32_t SendRmnetPrivCmdOn(const char *func, const char *ioctlFailure, const char *ifName, int32_t command,
    int32_t value);

#ifdef __cplusplus
}
#endif

#endif
