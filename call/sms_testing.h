// Test-only knobs of the SMS code: the delays of its timers. Not part of the
// product's interface.
#ifndef OSTREL_SMS_TESTING_H
#define OSTREL_SMS_TESTING_H

#include <stdint.h>

/* Delay of the guard's call-forwarding resend (60000 ms in the product). */
void SetCcfcResendDelayForTest(int64_t ms);
/* Deadline of a CDMA send's result line (420000 ms in the product). */
void SetCdmaSendDeadlineForTest(int64_t ms);

#endif
