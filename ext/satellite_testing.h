/*
 * Knobs of the satellite RF paths for their tests only. Nothing here is
 * exported from the shared library or reached by the host.
 */
#ifndef OSTREL_SATELLITE_TESTING_H
#define OSTREL_SATELLITE_TESTING_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The wait between two checks of the RSMC frequency estimate, in microseconds; 0 or less restores 0.5 s. */
void SetRsmcCheckIntervalForTest(int64_t microseconds);

/* Sees every "/dev/rfvcom" switch: its request, whether the device opened, the ioctl result. NULL stops it. */
typedef void (*RfvcomSwitchObserverForTest)(unsigned long request, bool opened, int32_t result);
void SetRfvcomSwitchObserverForTest(RfvcomSwitchObserverForTest observer);

/* Opens the device and issues one switch as the RF paths do: the ioctl result, or -1 when it did not open. */
int32_t IssueRfvcomSwitchForTest(unsigned long request);

#ifdef __cplusplus
}
#endif

#endif
