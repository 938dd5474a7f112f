// The test knobs of the AT channel engine (at_engine_testing.h). Built only
// into the static library the tests and benchmarks link: they set the
// engine's plain variables and drive its internals, nothing more.
#include <pthread.h>

#include <atomic>

#include "at_channel.h"
#include "at_engine_internal.h"
#include "at_engine_testing.h"
#include "request_queue_internal.h"
#include "ril_core.h"

extern "C" {

void SetAtCommandTimeoutForTest(int32_t ms)
{
    at_engine::g_commandTimeoutMs.store(ms > 0 ? ms : AT_COMMAND_TIMEOUT_MS, std::memory_order_relaxed);
}

void SetAtWriteRetryIntervalForTest(int32_t ms)
{
    // Unlike the command timeout, 0 is kept as a real value here: 0 stores no pause, -1 stores
    // 8000 ms.
    at_engine::g_writeRetryIntervalMs.store(ms >= 0 ? ms : at_engine::WRITE_RETRY_INTERVAL_MS,
        std::memory_order_relaxed);
}

void SetCmdLoopOpenRetryForTest(int32_t tries, int32_t intervalMs)
{
    at_engine::g_openTries.store(tries > 0 ? tries : at_engine::OPEN_TRIES, std::memory_order_relaxed);
    // The interval counts only together with a positive number of tries: (0, 50) stores 31 tries
    // and 1000 ms, (3, 0) stores 3 tries without a pause.
    at_engine::g_openIntervalMs.store(tries > 0 && intervalMs >= 0 ? intervalMs : at_engine::OPEN_INTERVAL_MS,
        std::memory_order_relaxed);
}

int32_t AttachAtChannelForTest(int32_t fd, OnUnsolicitedFunc onUnsolicited, OnTimeoutFunc onTimeout)
{
    if (InitializeAtContext(GetChannelId()) != 0) {
        return -1;
    }
    AtContext *ac = at_engine::CurrentAtContext();
    at_engine::AttachAtContext(ac, fd, onUnsolicited);
    SetChannelFd(ac->channel, fd);
    ac->timeoutHandler = onTimeout;
    return 0;
}

// Returns once the new reader has built its set of channels, so that a
// test's later registrations are not taken in by it.
int32_t StartAtReaderForTest(void)
{
    pthread_mutex_lock(&at_engine::g_readerMutex);
    // Read before the thread exists: a fast reader could otherwise announce itself first, and the
    // wait below would never see the count move.
    uint64_t before = at_engine::g_readerSnapshots;
    pthread_mutex_unlock(&at_engine::g_readerMutex);
    int32_t ret = at_engine::StartReader(false);
    if (ret != 0) {
        return ret;
    }
    pthread_mutex_lock(&at_engine::g_readerMutex);
    // The reader announces even when its set is empty or could not be made, so the wait ends then
    // too; 0 does not prove that it is still reading.
    while (at_engine::g_readerSnapshots == before) {
        pthread_cond_wait(&at_engine::g_readerCond, &at_engine::g_readerMutex);
    }
    pthread_mutex_unlock(&at_engine::g_readerMutex);
    return 0;
}

void StopAtReaderForTest(void)
{
    // Set before the wake-up: the reader tests the flag only between waits, and its wait has no
    // timeout.
    at_engine::g_readerStop.store(true, std::memory_order_release);
    at_engine::WakeReader();
    pthread_mutex_lock(&at_engine::g_readerMutex);
    // The id turns 0 after ReaderClosed has closed every registered channel; without a reader this
    // returns at once.
    while (GetTidReader() != 0) {
        pthread_cond_wait(&at_engine::g_readerCond, &at_engine::g_readerMutex);
    }
    pthread_mutex_unlock(&at_engine::g_readerMutex);
    // Left set, it would end the next reader before its first wait.
    at_engine::g_readerStop.store(false, std::memory_order_release);
}

int32_t LiveAtContextCountForTest(void)
{
    return at_engine::g_liveContexts.load(std::memory_order_relaxed);
}

int32_t IsAtStatisticsLockedForTest(void)
{
    // The calling thread must not hold this mutex itself; try_lock would then be undefined.
    if (!at_engine::g_atStatMutex.try_lock()) {
        return 1;
    }
    at_engine::g_atStatMutex.unlock();
    return 0;
}

int32_t RunQueuedItemsOnceForTest(int32_t channel)
{
    int32_t modemId = GetOstrelModemId();
    RadioInfo *info = GetSpecChannelRadioInfoWithModemId(modemId, channel);
    if (info == nullptr) {
        return -1;
    }
    size_t count = core_queue::QueuedItemCount(info);
    int32_t ran = 0;
    for (size_t i = 0; i < count; i++) {
        AsyncRequest *item = core_queue::TakeQueueHead(info, modemId, channel, false);
        if (item == nullptr) {
            break;
        }
        // Counted before the run, so an item that ends the loop is included: if the second of
        // three returns false, the result is 2.
        ran++;
        if (!core_queue::RunQueueItem(info, item, modemId, channel)) {
            break;
        }
    }
    return ran;
}

} // extern "C"
