/*
 * Request admission, the per-channel FIFO queues and their command threads,
 * and timed callbacks that come back through the host's timer.
 */
#ifndef OSTREL_RIL_QUEUE_H
#define OSTREL_RIL_QUEUE_H

#include <pthread.h>
#include <stdbool.h>
#include "vril_types.h"

#ifdef __cplusplus
#include <atomic>
extern "C" {
#endif

#define ASYNC_REQUEST_TIMED_CALLBACK 1024
#define ASYNC_REQUEST_EXIT 1025

typedef void (*RequestHandler)(const void *data, size_t dataLen, void *token);
typedef void (*OnRequestFunc)(int32_t requestId, void *data, size_t dataLen, void *token);
typedef void (*OnUnsolicitedFunc)(const char *line, const char *second);
typedef void (*OnTimeoutFunc)(void);
typedef void (*TimedCallback)(void *param);

typedef struct AsyncRequest {
    int32_t requestId;
    void *data;
    size_t dataLen;
    void *token;
    TimedCallback callback;
    void *param;
    struct AsyncRequest *next;
} AsyncRequest;

typedef struct {
    int32_t modemId;
    int32_t channel;
    char *devicePath;
    pthread_t tid;
    pthread_mutex_t queueMutex;
    pthread_cond_t queueCond;
    AsyncRequest *head;
#ifdef __cplusplus
    std::atomic<uint8_t> accepting;
#else
    uint8_t accepting;
#endif
    OnRequestFunc onRequest;
    OnUnsolicitedFunc onUnsolicited;
    OnTimeoutFunc onTimeout;
} RadioInfo;

typedef struct {
    int32_t channel;
    int32_t modemId;
    TimedCallback callback;
    void *param;
} TimedCallbackContext;

void OnRequest(int32_t requestId, const void *data, size_t dataLen, void *token, int32_t modemId);
void AsyncCmdPush(int32_t channelKey, int32_t requestId, const void *data, size_t dataLen, void *token);
void RequestAsyncTimedCallback(TimedCallback callback, void *param, const struct timeval *delay, int32_t channel);
void AsyncCallBack(void *context);
void RequestProcessHandle(int32_t channel);
void ProcessRequest(int32_t requestId, void *data, size_t dataLen, void *token);
void OnATTimeout(void);
void AsyncCmdDeinit(void);
bool ProcessSimRequestWhileSimChg(int32_t requestId, void *token);
bool IsRequestInTable(int32_t id, const int32_t *list, size_t count);
RadioInfo *GetSpecChannelRadioInfoWithModemId(int32_t modemId, int32_t channel);

/*
 * Prepares a channel's record before its command thread starts: queue
 * mutex and condition, handlers, path; accepting = 1. Returns 0 or -1.
 */
int32_t InitRadioInfo(int32_t modemId, int32_t channel, const char *devicePath, OnUnsolicitedFunc onUnsolicited,
    OnRequestFunc onRequest, OnTimeoutFunc onTimeout);
/*
 * Called by a command thread that ends without running its queue loop (its
 * device never opened): stops accepting and answers what was queued.
 */
void AbandonChannelQueue(int32_t modemId, int32_t channel);

#ifdef __cplusplus
}

#include <sys/time.h>

// A delay of ms milliseconds for RequestAsyncTimedCallback.
inline struct timeval DelayOfMs(int64_t ms)
{
    struct timeval tv {};
    tv.tv_sec = static_cast<time_t>(ms / 1000);
    tv.tv_usec = static_cast<suseconds_t>((ms % 1000) * 1000);
    return tv;
}
#endif

#endif
