// Test-only entry points of the call code: what a test needs to set a
// modem's emergency list without the modem's own report. Not part of the
// product's interface.
#ifndef OSTREL_CALL_TESTING_H
#define OSTREL_CALL_TESTING_H

#include <stdint.h>

/* Takes items ("<category>+<number>" separated by ',') as the last complete
 * emergency list of the modem; NULL clears it. */
void SetEccListForTest(int32_t modemId, const char *items);

#endif
