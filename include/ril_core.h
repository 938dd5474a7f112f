/*
 * Host entry, thread identity, the host's service table and the
 * process-wide settings read at start-up.
 */
#ifndef OSTREL_RIL_CORE_H
#define OSTREL_RIL_CORE_H

#include <pthread.h>
#include <stdbool.h>
#include "vril_types.h"

#ifdef __cplusplus
extern "C" {
#endif

const VrilCallbacks *GetCallBacksAddr(void);
void SetRilEnvEx(const VrilEnv *env);
const VrilEnv *GetRilEnvEx(void);

/* Thread identity: both -1 until the thread sets them. */
int32_t GetOstrelModemId(void); /* aborts on a thread without a valid modem */
void SetOstrelModemId(int32_t modemId);
int32_t GetChannelId(void);     /* 8 on a thread without a valid channel */
void SetChannelId(int32_t channel);
/* Logs "[<func>] m<modem> <text>" under `tag` for the calling thread's modem. */
void LogModemText(int32_t level, const char *tag, const char *func, const char *text);

int32_t GetSupportModemNumFromProp(void);

/*
 * The start barrier. Every party arrives, also one that failed (a device
 * that never opened), so that nobody waits for ever; a party whose thread
 * could not be created is arrived for by its creator.
 */
typedef struct {
    pthread_mutex_t mutex;
    pthread_cond_t cond;
    int32_t parties;
    int32_t arrived;
} StartBarrier;
StartBarrier *GetTaskStartBarrier(void);
/* Arrives and waits until every party has arrived; false when the barrier was never set up. */
bool WaitTaskStartBarrier(void);
/* Arrives for `count` parties that will never come, without waiting. */
void ArriveTaskStartBarrier(int32_t count);

int32_t GetScreenState(void);
void SetScreenStateWithModemId(int32_t state, int32_t modemId);
int32_t GetOffScreenFirstTime(void);
void SetOffScreenFirstTime(int32_t seconds);

bool IsOstrelDebugOn(void);
bool IsFactoryVersion(void);
uint8_t GetOstrelTest(void);
bool IsSupportAbortManualSearch(void);

void InitVexaNvmServer(void);
void InitRilPhoneRunMode(void);
void InitOstrelTestProp(void);

int32_t SocModemPowerOn(void);
int32_t InitCmdLoop(void);

/* Shorthands over the host table. */
void CompleteRequest(void *token, int32_t error, const void *response, size_t responseLen);
void CompleteRequestWithModemId(void *token, int32_t error, const void *response, size_t responseLen,
    int32_t modemId);
void ReportUnsolicited(int32_t unsolId, const void *data, size_t dataLen);
void ReportUnsolicitedWithModemId(int32_t unsolId, const void *data, size_t dataLen, int32_t modemId);
/* A ZqdEventRecord of `size` bytes (88 unless the kind fixes another). */
void ReportZqdEvent(const void *record, size_t size);

#ifdef __cplusplus
}

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <span>

#include <unistd.h>

/*
 * The one builder of fault records: the kind, then the words, then zeros,
 * `recordWords` words in all (ZQD_EVENT_WORDS, 88 bytes, unless the kind
 * fixes another size). Words beyond the record are dropped.
 */
void ReportZqdRecord(int32_t kind, std::span<const int32_t> words, size_t recordWords = ZQD_EVENT_WORDS);
inline void ReportZqdRecord(int32_t kind, std::initializer_list<int32_t> words,
    size_t recordWords = ZQD_EVENT_WORDS)
{
    ReportZqdRecord(kind, std::span<const int32_t>(words.begin(), words.size()), recordWords);
}
/* The same for the kinds whose first body word is the number of words after it. */
void ReportZqdCountedRecord(int32_t kind, std::span<const int32_t> words);
inline void ReportZqdCountedRecord(int32_t kind, std::initializer_list<int32_t> words)
{
    ReportZqdCountedRecord(kind, std::span<const int32_t>(words.begin(), words.size()));
}

/*
 * Holds one of the host's shared records (LockState/UnlockState) for a
 * scope: every access to a host record is bracketed by its lock, also on
 * failure paths.
 */
class HostRecordLock {
public:
    explicit HostRecordLock(int32_t type) : type_(type) { GetRilEnvEx()->LockState(type_); }
    ~HostRecordLock() { GetRilEnvEx()->UnlockState(type_); }
    HostRecordLock(const HostRecordLock &) = delete;
    HostRecordLock &operator=(const HostRecordLock &) = delete;
    void *Get() const { return GetRilEnvEx()->GetState(type_); }
    void Store(const void *record) const { GetRilEnvEx()->StoreState(type_, record); }

private:
    int32_t type_;
};

/* Releases malloc'd memory (strdup, malloc) held by a unique_ptr. */
struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};
template <typename T>
using MallocPtr = std::unique_ptr<T, FreeDeleter>;

/* Closes a descriptor on every way out. */
class Fd {
public:
    explicit Fd(int32_t fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int32_t get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }

private:
    int32_t fd_;
};
#endif

#endif
