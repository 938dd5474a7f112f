// Shared inside the SIM code by the PIN and the facility-lock requests: the
// payload strings, the checks of the host's codes, the answer with a retry
// count, and the two tables that map a lock or password refusal to the
// host's error and retry count.
#ifndef OSTREL_SIM_PIN_INTERNAL_H
#define OSTREL_SIM_PIN_INTERNAL_H

#include <stddef.h>
#include <stdint.h>

// String `index` of a payload of char pointers; NULL when the payload does not hold it.
const char *PayloadString(const void *data, size_t dataLen, size_t index);

// PIN and PIN2: 4 to 8 digits. PUK and PUK2: exactly 8 digits.
bool IsValidPinCode(const char *code);
bool IsValidPukCode(const char *code);
// A facility password or a depersonalisation code: NULL, empty, or at most 16 digits.
bool IsValidLockPassword(const char *password);

// Completes with error and the int32 retry count (4 bytes).
void CompleteWithRetry(void *token, int32_t error, int32_t retry);

// The calling modem's counters as the refresh after the command left them;
// retry and error keep their values where a row says so.
void MatchNumRetriesForChgPwd(int32_t cmeError, const char *facility, int32_t *retry, int32_t *error);
void MatchNumRetriesForSetFacilityLock(int32_t cmeError, const char *facility, int32_t *retry, int32_t *error);

#endif
