// Test hooks of the SIM code: facts that the card reports, set without
// the report that normally carries them.
#ifndef OSTREL_SIM_TESTING_H
#define OSTREL_SIM_TESTING_H

#include <stdint.h>

extern "C" {
/* The calling modem's ICCID, as a "^USIMICCID:" report would store it (at most 20 digits). */
void SetIccidForTest(const char *iccid);
/* Runs `hook` between the "^SIMST:" handler's read of the radio state and its move of it; NULL removes it. */
void SetSimstRadioSeenHookForTest(void (*hook)(void));
/*
 * Takes fd as modemId's SIM kernel socket (-1: none) and kernelPort as the
 * port that stands for the kernel, as destination and as the only sender
 * accepted (0 restores the kernel's own). The socket is the caller's.
 */
void SetRilSimSocketForTest(int32_t modemId, int32_t fd, uint32_t kernelPort);
/* How long an exchange waits for the kernel's answer; -1 restores 2 seconds. */
void SetSimKernelWaitForTest(int32_t ms);
}

#endif
