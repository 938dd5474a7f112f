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

#ifdef __cplusplus
}
#endif

#endif
