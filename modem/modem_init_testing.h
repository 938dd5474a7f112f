/*
 * Knobs of the modem AT initialisation for its tests only. Nothing here is
 * exported from the shared library or reached by the host.
 */
#ifndef OSTREL_MODEM_INIT_TESTING_H
#define OSTREL_MODEM_INIT_TESTING_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Deadline of the wait for the modem-ready report, in milliseconds, from
 * the next wait on; 0 or less restores the parameter's seconds.
 */
void SetModemReadyWaitForTest(int32_t ms);

#ifdef __cplusplus
}
#endif

#endif
