// Test-only entry points of the signal code: the smoothing tick runs every
// 3 seconds in the product, which a test of eight ticks should not wait
// for. Not part of the product's interface.
#ifndef OSTREL_SIGNAL_TESTING_H
#define OSTREL_SIGNAL_TESTING_H

#include <stdint.h>

/* The delay of the smoothing tick in milliseconds; -1 restores the 3 seconds. */
void SetSspTimerDelayForTest(int64_t delayMs);

#endif
