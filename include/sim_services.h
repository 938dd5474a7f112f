/*
 * What the core and the other subsystems need of the SIM card services:
 * the per-modem SIM file cache, customisation codes, eSIM switches, the SIM
 * kernel netlink, the card-ready and application-type caches, the SIM
 * switch and SIM change state and the virtual SIM state.
 */
#ifndef OSTREL_SIM_SERVICES_H
#define OSTREL_SIM_SERVICES_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The card's application type: 0 unknown, 1 SIM, 2 USIM. */
typedef int32_t SimAppType;
enum { SIM_APP_TYPE_UNKNOWN = 0, SIM_APP_TYPE_SIM = 1, SIM_APP_TYPE_USIM = 2 };

#define SIM_IO_CACHE_FILES 8

/* One stored SIM IO result; cleared: cached 0, error 0, sw1 0x90, sw2 0, no text. */
typedef struct {
    uint8_t cached;
    int32_t error;
    int32_t sw1;
    int32_t sw2;
    char *simResponse;
} SimIoCacheResult;

typedef enum {
    SIM_IO_CACHE_NONE = 0,
    SIM_IO_CACHE_GET_RESPONSE_QUEUED = 1,
    SIM_IO_CACHE_READ_BINARY_QUEUED = 2,
    SIM_IO_CACHE_READ_BINARY_ANSWERED = 3,
} SimIoCacheState;

/* One cached elementary file of the card. */
typedef struct {
    uint8_t unsolFlag; /* 1: pushed by the modem, 0: read by this library */
    uint32_t fileId;
    int32_t cacheState;
    int32_t fileSize; /* bytes, -1 unknown */
    char *path;       /* hexadecimal path text, NULL before the first read */
    SimIoCacheResult getResponse;
    SimIoCacheResult readBinary;
} SimIoCacheEntry;

/* The calling modem's cache. */
void InitSimIoCache(void);
SimIoCacheEntry *GetRilSimIoFilesAddr(void);
int32_t GetRilSimIoFilesSize(void);

/* Operator customisation codes, fixed at start-up. */
void InitCustProperty(void);
int32_t GetCustOpta(void);
int32_t GetCustOptb(void);

void InitSpecialSimPropery(void);
void InitEsimEnableFromProp(void);
uint8_t GetCloseEsimFlag(void);
uint8_t GetEsimOnSlot0Flag(void);

/* The calling modem's SIM kernel netlink socket: 0 or -1. */
int32_t StartRilSimNetlink(void);
int32_t GetRilSimSocketFlag(void);

void SetNeedInitAtCardReady(void);
int32_t GetNeedInitAtCardReady(void);
SimAppType GetAppType(void);
void SetAppType(SimAppType appType);

/* SIM switch and SIM change. */
bool IsSimSwitch(int32_t modemId);
int32_t GetSimChangeFlag(void);
void SetSimChangeFlag(int32_t flag);

/* Virtual SIM. */
void InitVsimStatus(void);
bool GetVsimSupport(void);
bool GetVsimEnabled(void);
bool IsVsimActive(void);

/* The SIM status of a modem as "AT+CPIN?" gives it. */
typedef int32_t SimStatus;
enum {
    SIM_STATUS_ABSENT = 0,
    SIM_STATUS_NOT_READY = 1,
    SIM_STATUS_READY = 2,
    SIM_STATUS_PIN = 3,
    SIM_STATUS_PUK = 4,
    SIM_STATUS_PH_NET_PIN = 5,
    SIM_STATUS_PH_NET_PUK = 6,
    SIM_STATUS_PH_NETSUB_PIN = 7,
    SIM_STATUS_PH_NETSUB_PUK = 8,
    SIM_STATUS_PH_SP_PIN = 9,
    SIM_STATUS_PH_SP_PUK = 10,
    SIM_STATUS_PH_CORP_PIN = 11,
    SIM_STATUS_PH_CORP_PUK = 12,
    SIM_STATUS_PH_FSIM_PIN = 13,
    SIM_STATUS_PH_FSIM_PUK = 14,
};
/* SIM status by "AT+CPIN?" and the poll that follows radio on. */
SimStatus GetSimStatus(void);
void PollSimState(void *param);
/* Card mode by "AT^CARDMODE": 1 or 2, else 0. */
int32_t GetUiccType(void);
/* The calling modem's three application session ids and their refresh. */
int32_t *GetSimAppsSessionIdAddr(void);
void GetSimAppsSessionId(void);
void ClearSimAppsSessionId(void);
void RefreshNumRetries(void);
/* The physical SIM slot of a modem, -1 for an id outside 0..2. */
int32_t GetSimSlotByModemId(int32_t modemId);
int32_t IsIccidChanged(void);

/* The calling modem's SIM status as the last GET_SIM_STATUS answer cached
 * it (SIM_STATUS_ABSENT before the first; SIM_STATUS_READY in the satellite
 * work mode); no AT command. */
SimStatus GetCurSimStatus(void);
/* The calling modem's HPLMN digits from the last "^HPLMN:" report; "" before
 * the first, never NULL. */
const char *GetHplmn(void);

/* The IMSI/HPLMN read (timed callback, param unused) and its need flag. */
void GetImsiHplmn(void *param);
void SetNeedGetHplmnFlag(int32_t value);

#ifdef __cplusplus
}
#endif

#endif
