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
#endif

#endif
