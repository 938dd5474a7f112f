// Test-only entry points of the network search code: the screen-on re-search
// holds off for 300 seconds in the product. Not part of the product's interface.
#ifndef OSTREL_NETWORK_TESTING_H
#define OSTREL_NETWORK_TESTING_H

#include <stdint.h>

/* The hold-off after a screen-on re-search in milliseconds; -1 restores the 300 seconds. */
void SetResearchHoldOffForTest(int64_t ms);

#endif
