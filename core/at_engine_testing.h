/*
 * Knobs of the AT channel engine and the request queues for the unit
 * tests, benchmarks and fuzz targets only.
 * Nothing here is exported from the shared library or reached by the host.
 */
#ifndef OSTREL_AT_ENGINE_TESTING_H
#define OSTREL_AT_ENGINE_TESTING_H

#include <stdint.h>
#include "at_channel.h"
#include "ril_queue.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Deadline of every command from now on; 0 or less restores 420 s. */
void SetAtCommandTimeoutForTest(int32_t ms);
/* Pause between two failed writes of a command; a negative value restores 8 s. */
void SetAtWriteRetryIntervalForTest(int32_t ms);
/* Device open tries of a command thread and the pause between them; 0 or less restores 31 and 1 s. */
void SetCmdLoopOpenRetryForTest(int32_t tries, int32_t intervalMs);

/*
 * Sets up and registers the calling thread's AT context on an open
 * descriptor, as a command thread does after opening its device. The
 * thread's modem and channel ids must be set. 0 or -1.
 */
int32_t AttachAtChannelForTest(int32_t fd, OnUnsolicitedFunc onUnsolicited, OnTimeoutFunc onTimeout);
/* Starts the reader thread over the contexts registered now, without the start barrier. */
int32_t StartAtReaderForTest(void);
/* Ends the reader thread (as a reader failure does) and waits until it is gone. */
void StopAtReaderForTest(void);
/* Contexts allocated and not yet released. */
int32_t LiveAtContextCountForTest(void);
/* 1 while some thread holds the mutex of the screen-off AT statistics, else 0. */
int32_t IsAtStatisticsLockedForTest(void);

/*
 * Runs, on the calling thread and in queue order, the items queued on the
 * calling thread's modem and the given channel at the moment of the call,
 * each once, as that channel's command thread would; what they queue
 * meanwhile waits for the next call. The queue must have been prepared
 * (InitRadioInfo). The number of items run, or -1 for a bad channel.
 */
int32_t RunQueuedItemsOnceForTest(int32_t channel);

#ifdef __cplusplus
}
#endif

#endif
