// Test-only entry points of the display clock code: the brightness re-check
// comes 60 seconds after a dim reading in the product, which a test should
// not wait for. Not part of the product's interface.
#ifndef OSTREL_DISPLAY_CLOCK_TESTING_H
#define OSTREL_DISPLAY_CLOCK_TESTING_H

#include <stdint.h>

/* The delay of the brightness re-check in milliseconds; -1 restores the 60 seconds. */
void SetMipiClkRecheckDelayForTest(int64_t delayMs);

#endif
