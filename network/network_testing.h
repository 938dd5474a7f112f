// Test-only entry points of the network search and NSA code: the screen-on
// re-search holds off for 300 seconds and the NR CA switch record comes 30
// seconds after arming and then weekly in the product. Not part of the
// product's interface.
#ifndef OSTREL_NETWORK_TESTING_H
#define OSTREL_NETWORK_TESTING_H

#include <stdint.h>

/* The hold-off after a screen-on re-search in milliseconds; -1 restores the 300 seconds. */
void SetResearchHoldOffForTest(int64_t ms);
/* The NR CA switch record's first delay and period in milliseconds; -1 restores each. */
void SetNrCaReportDelaysForTest(int64_t firstMs, int64_t periodMs);

#endif
