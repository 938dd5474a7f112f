/*
 * CDMA call features: the flash and burst DTMF requests, and the modem's
 * CDMA call lines turned into information records (1027) and call-waiting
 * records (1025). The line handlers run on the reader thread, keep no state
 * and send no AT command.
 */
#ifndef OSTREL_CDMA_CALL_FEATURES_H
#define OSTREL_CDMA_CALL_FEATURES_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define CDMA_INFO_TEXT_MAX 64
#define CDMA_INFO_RECORDS_MAX 10

enum {
    CDMA_INFO_DISPLAY = 0,
    CDMA_INFO_CALLED_PARTY_NUMBER = 1,
    CDMA_INFO_CALLING_PARTY_NUMBER = 2,
    CDMA_INFO_CONNECTED_NUMBER = 3,
    CDMA_INFO_SIGNAL = 4,
    CDMA_INFO_REDIRECTING_NUMBER = 5,
    CDMA_INFO_LINE_CONTROL = 6,
};

typedef struct {
    uint8_t alphaLength;
    char alphaText[CDMA_INFO_TEXT_MAX + 1];
} CdmaDisplayInfoRecord;

typedef struct {
    uint8_t length;
    char number[81];
    uint8_t numberType;
    uint8_t numberPlan;
    uint8_t presentation;
    uint8_t screening;
} CdmaNumberInfoRecord;

typedef struct {
    CdmaNumberInfoRecord redirectingNumber;
    int32_t redirectingReason;
} CdmaRedirectingNumberInfoRecord;

typedef struct {
    uint8_t isPresent;
    uint8_t signalType;
    uint8_t alertPitch;
    uint8_t signal;
} CdmaSignalInfoRecord;

typedef struct {
    uint8_t polarityIncluded;
    uint8_t toggle;
    uint8_t reverse;
    uint8_t powerDenial;
} CdmaLineControlInfoRecord;

typedef struct {
    int32_t kind;
    union {
        CdmaDisplayInfoRecord display;
        CdmaNumberInfoRecord number;
        CdmaSignalInfoRecord signal;
        CdmaRedirectingNumberInfoRecord redir;
        CdmaLineControlInfoRecord lineCtrl;
    } rec;
} CdmaInfoRecord;

/* The data of 1027 (964 bytes): one record in use here. */
typedef struct {
    int32_t count;
    CdmaInfoRecord records[CDMA_INFO_RECORDS_MAX];
} CdmaInfoRecords;

/* The data of 1025; number points into the line for the report's duration. */
typedef struct {
    char *number;
    int32_t numberPresentation;
    char *name; /* always NULL */
    CdmaSignalInfoRecord signalInfoRecord;
    int32_t numberType;
    int32_t numberPlan;
} CdmaCallWaitingRecord;

/* 84: string (the flash number, or empty). */
void RequestSendCdmaFlash(const void *data, size_t dataLen, void *token);
/* 85: strings, element 0 the digits. */
void RequestCdmaSendBurstDtmf(const void *data, size_t dataLen, void *token);

void UnsolicitedCdmaDisplay(const char *line, const char *second);
void UnsolicitedCdmaConnectedNum(const char *line, const char *second);
void UnsolicitedCdmaCallingPartyNum(const char *line, const char *second);
void UnsolicitedCdmaCalledPartyNum(const char *line, const char *second);
void UnsolicitedCdmaRedirectingNum(const char *line, const char *second);
void UnsolicitedCdmaSignal(const char *line, const char *second);
void UnsolicitedCdmaLineControl(const char *line, const char *second);
/* A whole "^CCWAC:" line. */
void UnsolicitedCdmaCallWaiting(const char *line);

#ifdef __cplusplus
}

#include <cstddef>
static_assert(sizeof(CdmaInfoRecord) == 96 && offsetof(CdmaInfoRecord, rec) == 4, "CdmaInfoRecord layout");
static_assert(offsetof(CdmaRedirectingNumberInfoRecord, redirectingReason) == 88, "redirecting body layout");
static_assert(sizeof(CdmaInfoRecords) == 964, "CdmaInfoRecords layout");
#endif

#endif
