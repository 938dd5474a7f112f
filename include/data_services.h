/*
 * What the core and the other subsystems need of the packet data service:
 * the per-modem PDP context tables and their mutex, the TCP-reset netlink,
 * the start-up parameters of fast dormancy, PS attach, the emergency PDN,
 * the direct retry and the PDU send count, and data allowance.
 */
#ifndef OSTREL_DATA_SERVICES_H
#define OSTREL_DATA_SERVICES_H

#include <pthread.h>
#include <stddef.h>
#include <stdbool.h>
#include <stdint.h>
#include "vril_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define PDP_ADDRESSES_LEN 96

typedef enum {
    PDP_STATE_FREE = 0,
    PDP_STATE_ACTIVATING = 1,
    PDP_STATE_V4_UP_WAIT_V6 = 2,
    PDP_STATE_V6_UP_WAIT_V4 = 3,
    PDP_STATE_V4_FAIL_WAIT_V6 = 4,
    PDP_STATE_V6_FAIL_WAIT_V4 = 5,
    PDP_STATE_DEACTIVATING = 6,
    PDP_STATE_CONNECTED = 9,
} PdpState;

/* One slot of a modem's PDP context table, bound for good to one interface. */
typedef struct {
    int32_t cid; /* 0: slot free */
    const char *ifName;
    int32_t nicId;
    char addresses[PDP_ADDRESSES_LEN];
    const char *disableIpv6Path;
    int32_t state; /* PdpState */
    char *pdpType;
    void *rilToken;
    void *rilToken2;
    const char *ipv6Gateway;
    char *apn;
    char *apnType;
    uint8_t directRetryLeft;
    int32_t apnCount;
} PdpContext;

/* Guards a modem's table and everything in its slots; not recursive. */
extern pthread_mutex_t g_ostrelPdpMutex[MODEM_MAX];

/* Binds the calling modem to its table; needs no modem. */
void InitPdpContextTbl(void);
PdpContext *GetPdpContextTbl(void);
int32_t GetPdpContextTblSize(void);

/* Opens and registers the TCP-reset netlink socket on modem 1: 0 or -1. */
int32_t StartRilTcpNetLink(void);

/* Fast dormancy and CDMA dormancy parameters, fixed at start-up. */
void InitFastDormancyParam(void);
void InitCdmaDormancyParam(void);
int32_t GetFastDormancyMode(void);
int32_t GetFastDormancyScreen(void);
uint32_t GetFastDormancyTimeLen(void);          /* seconds */
uint32_t GetFastDormancyTimeLenScreenOff(void); /* seconds */
int32_t GetCdmaDormancyMode(void);
int32_t GetCdmaDormancyScreen(void);
uint32_t GetCdmaDormancyTimeLen(void);
uint32_t GetCdmaDormancyTimeLenScreenOff(void);

void InitDisableGwPsAttachFlag(void);
bool IsDisableGwPsAttach(void);

void InitOstrelRilDataModule(void);
/* True: the host's requests set the emergency PDN up and down. */
bool IsEstEmcPdnFromAcore(void);

#define DIRECT_RETRY_DEND_CODES 8
#define DIRECT_RETRY_CMD_LEN 180

typedef struct {
    uint8_t switchFlag;
    uint8_t doingFlag;
    uint16_t timeoutSeconds;
    int32_t maxRetryCnt;
    int32_t pdpIndex;
    int32_t errCode;
    int32_t cid;
    int32_t tokenId;
    int32_t dendErrCodes[DIRECT_RETRY_DEND_CODES]; /* -1: empty entry */
} RilDirectRetryConfig;

void InitRilDirectRetryProperty(void);
/* The calling modem's record. */
RilDirectRetryConfig *GetRilDirectRetryConfig(void);

void InitRilPduSendTimes(void);
/* 1 to 5, or -1 when the PDU command is not sent. */
int32_t GetRilPduSendTimes(void);

/* Handler of VRIL_REQUEST_ALLOW_DATA; completes the request itself. */
void RequestSetDataAllowed(const void *data, size_t dataLen, void *token);

#ifdef __cplusplus
}

/* Holds a modem's g_ostrelPdpMutex for a scope. */
class PdpMutexGuard {
public:
    explicit PdpMutexGuard(int32_t modemId) : mutex_(&g_ostrelPdpMutex[modemId]) { pthread_mutex_lock(mutex_); }
    ~PdpMutexGuard() { pthread_mutex_unlock(mutex_); }
    PdpMutexGuard(const PdpMutexGuard &) = delete;
    PdpMutexGuard &operator=(const PdpMutexGuard &) = delete;

private:
    pthread_mutex_t *mutex_;
};
#endif

#endif
