// Test-only entry points of the system configuration code: the LTE events
// measure how long LTE was off in monotonic seconds, which a test should
// not have to wait for. Not part of the product's interface.
#ifndef OSTREL_SYSTEM_CONFIG_TESTING_H
#define OSTREL_SYSTEM_CONFIG_TESTING_H

#include <stdint.h>

/* The clock the LTE events read; NULL restores the monotonic one. */
void SetLteEventClockForTest(int32_t (*clock)(void));

#endif
