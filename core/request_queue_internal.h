/*
 * The steps of a command thread's queue loop, shared by the loop itself
 * (request_queue.cpp) and the core's test knobs: nothing else runs queue
 * items.
 */
#ifndef OSTREL_REQUEST_QUEUE_INTERNAL_H
#define OSTREL_REQUEST_QUEUE_INTERNAL_H

#include <cstddef>
#include <cstdint>

#include "ril_queue.h"

namespace core_queue {

/*
 * Unlinks the head item of a channel's queue. With wait, waits for one;
 * without, gives NULL for an empty queue. NULL as well once the queue has
 * stopped with nothing queued (it is marked closed then).
 */
AsyncRequest *TakeQueueHead(RadioInfo *info, int32_t modemId, int32_t channel, bool wait);
/* Items queued at the moment. */
size_t QueuedItemCount(RadioInfo *info);
/*
 * Runs and releases an item taken from the head, as the command thread
 * does; false once the channel has stopped and what it held was answered.
 */
bool RunQueueItem(RadioInfo *info, AsyncRequest *item, int32_t modemId, int32_t channel);

} // namespace core_queue

#endif
