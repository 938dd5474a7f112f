/*
 * What the core needs of the cellular cloud carrier data.
 */
#ifndef OSTREL_CLOUD_SERVICES_H
#define OSTREL_CLOUD_SERVICES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The network deployment push, once per process, on modem 0. */
void ProcessNwDeploymentPowerOn(void);
/* Pushes the stored black-cell lists of the calling modem while its radio is on. */
void SendBlackCellAccordingToStoredMcc(void);

/* The cloud push switches: (NULL, 0) at modem initialisation, 7 bytes from the booster (the whole message length). */
void HandleCloudPushPropUpdate(const uint8_t *data, uint16_t len);
/*
 * The calling modem's out-of-service search strategy, normal or for sleep
 * mode: posted to a command thread when its switch parameter reads "true";
 * returns at once, also on the reader thread.
 */
void SetOosParam(void);
void SetOosParamOfSleepMode(void);
/* Resets the high-speed-rail line cache of modem 0. */
void GetHsrVideoCacheValue(void);

#ifdef __cplusplus
}
#endif

#endif
