// Shared between the setup, the connect and disconnect events and the
// deactivation of data calls; not part of the library's interface.
#ifndef OSTREL_DATA_CALL_INTERNAL_H
#define OSTREL_DATA_CALL_INTERNAL_H

#include <sys/time.h>

#include <cstdint>

#include "data_services.h"
#include "ril_queue.h"

// Fault and quality event kinds of the data service.
constexpr int32_t ZQD_DATA_CONNECTED = 301;
constexpr int32_t ZQD_DATA_SETUP_FAILED = 302;
constexpr int32_t ZQD_DATA_RELEASED = 303;
constexpr int32_t ZQD_DATA_SETUP_REQUEST = 304;
constexpr int32_t ZQD_DATA_RETRY_CONNECTED = 398;

// Status of a setup answered by its timeout.
constexpr int32_t SETUP_TIMEOUT_STATUS = 4097;
// The modem's cause of a family ended while its call was activating.
constexpr int32_t DEND_CAUSE_ENDED_WHILE_ACTIVATING = 307;

// What the queued clean-up of a failed IPv4 set-up must find in the slot
// before it ends anything.
struct Ipv4CleanUp {
    int32_t pdpIndex;
    int32_t cid;
    int32_t tokenId;
};

// The intervals the timers run with (the test knobs of data_testing.h may
// shorten them).
const struct timeval *SetupTimeoutDelay();
const struct timeval *DeactivateTimeoutDelay();

// The IMS cid the intercept handed out last on the calling modem, -1 none.
int32_t GetInterceptedImsCid();
void SetInterceptedImsCid(int32_t cid);

// Direct retry of the setup, in the least form: it never takes an event.
bool DirectRetryRunningOn(int32_t pdpIndex);

// Answers a waiting setup of the slot (first and second token) as failed
// with a record of the given status; the slot is not freed.
void AnswerSetupFailure(PdpContext *slot, int32_t status, int64_t retryTime);

// The request's number as the timer logs show it.
uint32_t TokenLogId(int32_t tokenWord);
// Arms a request's timer with a heap copy of the token's first word.
void ScheduleTokenTimer(TimedCallback callback, int32_t tokenWord, const struct timeval *delay, int32_t channel);
// Takes and frees the heap copy a token timer fires with; false (logged)
// for none or a zero word.
bool TakeTimerTokenWord(void *tokenIdCopy, int32_t &tokenWord);
// The slot a request's timer fires for (the caller holds the PDP mutex);
// -1, logged under the caller's name and label, when no slot has it now.
int32_t FindTimedOutSlot(const char *caller, const char *label, int32_t tokenWord);
// Sends one command of the data service; true only on an OK final line,
// a failure logged under the caller's name.
bool SendDataAtOk(const char *caller, const char *command);

#endif
