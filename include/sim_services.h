/*
 * What the core and the other subsystems need of the SIM card services:
 * the per-modem SIM file cache, customisation codes, eSIM switches, the SIM
 * kernel netlink, the card-ready and application-type caches, the SIM
 * switch and SIM change state and the virtual SIM state.
 */
#ifndef OSTREL_SIM_SERVICES_H
#define OSTREL_SIM_SERVICES_H

#include <stdbool.h>
#include <stddef.h>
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
/* Timed callback of every "^SIMST:" line (channel 0, param unused): the calling modem's slot configuration. */
void GetSimslotConf(void *param);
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

/* The first number of a "^SIMST:" line. 2, 3 and 4 all mean a card is present. */
typedef int32_t SimstState;
enum {
    SIMST_STATE_INVALID = 0,
    SIMST_STATE_VALID = 1,
    SIMST_STATE_ROMSIM = 240,
    SIMST_STATE_ABSENT = 255,
};
/* "^SIMST:" on channel 0 and on the listen-only channel of the second SIM; reader thread. */
void UnsolicitedSimstChange(const char *line, const char *second);
void UnsolicitedSim2stInsert(const char *line, const char *second);
/* Timed callbacks queued by the "^SIMST:" handler (param unused). */
void UpdateSimRelatedPara(void *param);
void ReadSuperUiccEfFile(void *param);

/* The calling modem's last "^SIMST:" state (0 before the first). */
SimstState GetSimstState(void);
/* Monotonic second at which the card was first seen since the last "no card"; 0 none. */
int32_t GetSimDetectedTime(void);
/* 1 after a ROM SIM state on an RF-IC system. */
int32_t IsCqstState(void);
/* 1 once, then 0: taken by the "^SIMST:" state 1 that queues the card-ready initialisation. */
int32_t TakeNeedInitAtCardReady(void);
/* SIM repower step; only 1 has a meaning ("no card" expected while repowering). */
int32_t GetSimRepowerFlag(void);
void SetSimRepowerFlag(int32_t flag);
/* 1 while a card hot plug is in progress. */
int32_t GetHotPlugStatus(void);
void SetHotPlugStatus(int32_t status);

/* Completes the request with `error` and no data and gives 1 when the cached status is absent; else 0. */
int32_t IsAbsentRequestComplete(void *token, int32_t error);
/* Per-card reset of the calling modem's SIM data; the refresh also forgets the card identity. */
void InitSimData(void);
void RefreshSimData(void);

/*
 * Busy-wait protection of the card-status answer: the number of statuses
 * taken since the last SIM data reset (-1 after a reset). The protection
 * counts and hands the status through unchanged.
 */
void SetBusyWaitPtSetCount(int32_t count);
void SetBusyWaitPtRecvCount(int32_t count);
int32_t GetBusyWaitPtSetCount(void);
int32_t GetBusyWaitPtRecvCount(void);
SimStatus SimStatusBusyWaitProtect(SimStatus status);

/* Requests 527 and 751. */
void RequestQueryCardType(const void *data, size_t dataLen, void *token);
void RequestSetSimRepowerFlag(const void *data, size_t dataLen, void *token);

/* PIN retry counters of the calling modem in the order PIN1, PIN2, PUK1, PUK2 (-1 unknown). */
enum { PIN_RETRY_PIN1 = 0, PIN_RETRY_PIN2 = 1, PIN_RETRY_PUK1 = 2, PIN_RETRY_PUK2 = 3, PIN_RETRY_COUNT = 4 };
int32_t *GetPinPukRetriesIntAddr(void);
/* "AT^CPIN?" into row: 0 or -1 (the counters read before a failure stay). */
int32_t GetNumRetriesForAllPins(int32_t row[PIN_RETRY_COUNT]);
/* 1 while a PIN-failure power cycle of the card runs. */
int32_t GetSimPinFailFlag(void);
void SetSimPinFailFlag(int32_t flag);
/* Silent PIN verification after a card-invalid report (timed callback, param unused). */
void VerifySimPin(void *param);

/* Card identity of the calling modem. */
const char *GetIccid(void);
void ClearIccid(void);
int32_t IsIccidEmpty(void);
/* The ICCID-update flag of modem 0 or 1; NULL for modem 2. */
int32_t *GetIsUpdateIccidStatusAddr(void);
/* Writes the slot's pre-ICCID property; NULL or "" empties it. */
void SavePreiccidToProp(const char *value);
/* The first seven characters of the modem's ICCID, through SavePreiccidToProp. */
void SavePreiccidValueToProp(void);
/* Reads the ICCID with "AT^ICCID?" into the modem's store: 0, or -1. */
int32_t GetIccidByAt(void);
const char *GetImsi(void);
void InitGutlImsiData(void);
void InitCdmaImsiData(void);
/* 1 for a card of the home country (ICCID "8986" or IMSI "460"). */
int32_t IsDomesticCard(void);

/* The SIM file cache: started by a valid card, emptied by the SIM data reset. */
void BeginSimIoCache(void);
void ResetSimIoCache(void);

/* 1 while a SIM slot (SCI) change is in progress on the calling modem. */
int32_t GetSimSciStateFlag(void);
void SetSimSciStateFlag(int32_t flag);
/* While that change is in progress, forgets the card-type triple of the old card (to -1, -1, -1). */
void ClearCardTypeWhenSciChg(void);

#ifdef __cplusplus
}
#endif

#endif
