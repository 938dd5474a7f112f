// The test knobs of the SMS code (sms_testing.h); built only into the static
// library the tests link.
#include "sms_internal.h"
#include "sms_testing.h"

void SetCcfcResendDelayForTest(int64_t ms)
{
    g_ccfcResendDelayMs.store(ms, std::memory_order_relaxed);
}

void SetCdmaSendDeadlineForTest(int64_t ms)
{
    g_cdmaSendDeadlineMs.store(ms, std::memory_order_relaxed);
}
