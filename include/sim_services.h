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

#include "request_payloads.h"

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
 * the first, never NULL. The calling thread's own copy, as GetIccid's. */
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

/*
 * Card identity of the calling modem. The texts handed out are the calling
 * thread's own copies, valid until the thread asks for the same text again.
 */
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

/* More of the card identity of the calling modem. */
int32_t IsImsiLoaded(void);
int32_t IsImsiEmpty(void);
const char *GetCdmaImsi(void);
int32_t IsCdmaImsiLoaded(void);
/* Caches the first 15 characters of line as the CDMA IMSI while a card is seen; their count (0 for NULL). */
int32_t UpdateCdmaImsiData(const char *line);
/* Caches the IMSI of a "^HPLMN:" report and builds EF-AD from its MNC length. */
void SaveImsiAndAdToCache(const char *imsi, int32_t mncLen);
/* "ril.csim.mlpl_mspl_ver<slot>": "," for -1, -1, else "<mlpl>,<mspl>". */
void UpdateCsimMlplMsplVersionToProp(int32_t mlpl, int32_t mspl);
/* The index of the ICCID prefix of the PIN-failure power cycle that the card's ICCID begins with, or -1. */
int32_t GetIccidCountry(void);

/* The card identity requests: 11, 528, 653, 611, 772, 95 and 122. */
void RequestGetImsi(const void *data, size_t dataLen, void *token);
void RequestGetCdmaGsmImsi(const void *data, size_t dataLen, void *token);
void RequestGetCimsi(const void *data, size_t dataLen, void *token);
void RequestGetIccid(const void *data, size_t dataLen, void *token);
void RequestSetSimCardLastIccid(const void *data, size_t dataLen, void *token);
void RequestCdmaSubscription(const void *data, size_t dataLen, void *token);
void RequestSetCspsDetach(const void *data, size_t dataLen, void *token);
/* "^USIMICCID:" (before the main table) and "^HPLMN:", on the reader thread. */
void UnsolicitedSimIccidChanged(const char *line, const char *second);
void UnsolicitedImsiHplmn(const char *line, const char *second);

/*
 * PINs and facility locks: requests 2 and 3, 4 and 5 (each pair told apart
 * by the payload length), 6, 7, 8, 42 and 43.
 */
void RequestEnterSimPin(const void *data, size_t dataLen, void *token);
void RequestEnterSimPin2(const void *data, size_t dataLen, void *token);
void RequestChangeSimPin(const void *data, size_t dataLen, void *token);
void RequestChangeSimPin2(const void *data, size_t dataLen, void *token);
void RequestEnterNetworkDeperso(const void *data, size_t dataLen, void *token);
void RequestQueryFacilityLock(const void *data, size_t dataLen, void *token);
void RequestSetFacilityLock(const void *data, size_t dataLen, void *token);
/* The PIN1 counter for request 2, else the PUK1 counter; the PIN2 counter for request 4, else the PUK2 counter. */
int32_t GetPin1NumRetry(int32_t requestId);
int32_t GetPin2NumRetry(int32_t requestId);
/* "AT+CPIN?" as the silent verification reads it: absent 0, not ready 1, ready 2 or PIN 3. */
SimStatus GetSimState(void);
/* Silent PIN verification of a card in the PIN state: 1 when it was attempted, else 0. */
int32_t VerifySimIfPin(int32_t simState);
/* Power cycle of the card after a PIN failure, for the listed ICCID prefixes only. */
void SimPinFailReset(void);
/* The calling modem's verify-PIN mutex: silent verification and the card-status reading. */
void LockVerifyPinMutex(void);
void UnlockVerifyPinMutex(void);

/*
 * The PIN information that the SIM kernel driver keeps per physical slot
 * (exchanged as is, 144 bytes): three texts the modem derived from a PIN.
 */
typedef struct {
    uint32_t slot;
    uint32_t silentVerified;
    uint32_t valid;
    char info1[33];
    char info2[33];
    char info3[65];
    uint8_t padding;
} SimPinInfo;
/* Zeroes the record and sets the calling modem's slot. */
void InitSimPinInfo(SimPinInfo *info);
/* Copies the three texts into their fields; 0, or -1 (the rest unfilled) for a text too long. */
int32_t FillSimPinInfo(SimPinInfo *info, const char *s1, const char *s2, const char *s3);
/*
 * The exchanges with the kernel: 0, or -1. The callers hold the host's
 * lock of record 2 around each exchange; the ...CommonProcess and Clear...
 * operations take it themselves and open the socket when there is none.
 */
int32_t GetSimPinInfoCommonProcess(SimPinInfo *info);
int32_t UpdatePinInfoToKernel(const SimPinInfo *info);
int32_t GetPinInfoFromKernel(SimPinInfo *info, int32_t slot);
/* 0 only when the kernel reports every card verified. */
int32_t CheckAllSimPinVerified(void);
int32_t ClearSimPinVerifiedFlag(void);
/* A message without payload (types 4 and 6). */
int32_t SendRilMsgToKernel(int32_t type);
/* The kernel's answer of `type` (3: 160 bytes, 5: 20 bytes) into buffer, waited for within a bound. */
int32_t ReceiveCnfMessageFromKernel(int32_t type, void *buffer, int32_t length);
/* Keeps the information of a PIN just entered; NULL clears the slot's record. */
void UpdateSimPinInfoCommonProcess(const char *pin);
/* An empty record for the calling modem's slot (the two are one operation). */
void ClearSimPinInfo(void);
void ClearSimPinInfoCommonProcess(void);
/* Empty records for slots 0, 1 and 2. */
void ClearAllCardSimPinInfoCommonProcess(void);
/* After a card-status answer: clears the slot's record when the card went away. */
void ClearSimPinInfoIfNeed(void);

/* One SIM IO command and its answer "<prefix> <sw1>,<sw2>[,<text>]": the text's length, 0, or -1. */
int32_t SendSimIoAt(const char *command, const char *respPrefix, char *out, uint32_t outSize, int32_t sw[2]);
/*
 * One "AT^CRLA" command on an application session. asBinary 1: the answer
 * as bytes, else as text (with its terminator); the count, a result below
 * 1 as it is, or -1 when the answer does not fit the outSize bytes of out.
 */
int32_t ReadFile(uint32_t sessionId, const SimIoInfo *args, char *out, uint32_t outSize, int32_t asBinary);
/* 2 when the card's service table shows the FDN service not available, else -1. */
int32_t QueryFdnServiceAvailable(void);
/* The file id of a cache enumerator 0..7, else -1. */
int32_t GetFileIdByEnum(int32_t fileEnum);
/* Stores the results of a file the modem pushes (its size in bytes and its hexadecimal content). */
void BuildResponseResult(uint32_t fileId, int32_t fileSize, int32_t sw1, int32_t sw2, const char *content);
bool IsResponseParamValid(int32_t fileSize, const char *content);

/* The answer of a SIM IO request (16 bytes): the status words and the hexadecimal text, NULL without data. */
typedef struct {
    int32_t sw1;
    int32_t sw2;
    char *simResponse;
} SimIoResponse;
/* The answer of the matched-file request (24 bytes). */
typedef struct {
    uint8_t valid;
    int32_t fileId;
    int32_t sw1;
    int32_t sw2;
    char *content;
} SimMatchedFile;

/* SIM IO (request 28) and the matched-file request (735); "^MATCHFILE:" on the reader thread. */
void RequestSimIoCommon(const void *data, size_t dataLen, void *token);
void RequestSimIo(const void *data, size_t dataLen, void *token);
void RequestGetSimMatchedFile(const void *data, size_t dataLen, void *token);
void UnsolicitedMatchFiles(const char *line, const char *second);
/* Called with every SIM IO answer the request completes (the host's and the cache's own). */
void ProcessSimIoResponse(const SimIoInfo *args, int32_t error, const SimIoResponse *response);
/* Queues the cache's own read of a file on channel 3: 1 when queued, else 0. */
int32_t SendSimIoRequest(int32_t command, uint32_t fileId, int32_t cardMode);
void SetSimIoRespArg(SimIoResponse *resp, int32_t sw1, int32_t sw2, char *text);
/* "3F007F20", "3F007FFF", "3F007F25", "3F007FFF" for the types 1 to 4, else "". */
const char *GetFilePathByAppType(int32_t appType);
/* 1 readable, 0 not available by the USIM service table, -1 unknown. */
int32_t IsFileAvailable(uint32_t fileId, const char *aid);
/* Service n (from 1) of the USIM service table: 1, 0, or -1 when it cannot be known. */
int32_t IsServiceAvailable(int32_t serviceNumber);
/* Reports the SUCI calculation mode of a ready USIM card (fault record 13). */
void GetEfSuciCal(void);

/* The FCP and hexadecimal helpers. */
typedef struct {
    int32_t tag;
    const char *valueStart;
    const char *valueEnd;
} Tlv;
int32_t Char2nib(char c);
int32_t Char2Hex(char c);
int32_t BinaryToString(const uint8_t *data, uint32_t len, char *out);
int32_t ParseTlv(const char *text, const char *end, Tlv *out);
bool IsFcpHeadTag(const char *text);
/*
 * The 15-byte 2G GET RESPONSE record of a 3G FCP: 0, 1 when the outer tag
 * is not an FCP's (nothing set), -1 on a broken text.
 */
int32_t Fcp3GTo2G(const char *fcpText, uint32_t textLen, uint8_t out[15], uint32_t fileId);
/* The converted record as 30 hexadecimal characters in *converted (the caller frees it): 0, 1 (not an FCP), -1. */
int32_t ConvertSimIoFcp(const SimIoResponse *sr, char **converted, uint32_t fileId);

/* The eSIM of slot 1: its power, its insertion record and the slot mapping (request 745). */
void SetFusionEsimCardPower(int32_t state);
void ReportSim1InsertWhenEsim(void);
void RequestSetSimslotsMapping(const void *data, size_t dataLen, void *token);
/* The card tray of the modem's slot: 1 with a card in it. No tray is supervised: always 0. */
int32_t GetSimTrayState(void);
/* Clears the pending toolkit terminal-response switch; none is kept. */
void ClearStkCmdTrSw(void);

#ifdef __cplusplus
}
#endif

#endif
