/*
 * IMS: the registration state and domain, the service-status, handover and
 * registration-error reports, the IMS, VoLTE-encryption and VoNR switches,
 * the device-management parameters and identities, real-time text, RCS and
 * call modification, encrypted calls and emergency callback mode, the voice
 * preference and the VoWiFi message pipe.
 *
 * Request handlers run on the command thread of their channel and complete
 * their request once; line handlers run on the reader thread, send no AT
 * command and report at once.
 */
#ifndef OSTREL_IMS_SERVICES_H
#define OSTREL_IMS_SERVICES_H

#include <stddef.h>
#include <stdint.h>

#include "request_payloads.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- registration, domain and service status ---------------------------- */

/* Data of 2034 (48 bytes). */
typedef struct {
    int32_t type;      /* 1, 2 or 4 */
    int32_t srcTech;   /* VrilRadioTech */
    int32_t dstTech;
    int32_t reserved[7];
    int32_t errorCode; /* the modem's, unchanged */
    int32_t reserved2;
} ImsHandoverInfo;

/* One service of 2035 (56 bytes). */
typedef struct {
    int32_t available;   /* 0 for status 0, else 1 */
    int32_t serviceType; /* 10, 0, 3, 5 by entry */
    int32_t reserved[6];
    int32_t one;         /* always 1 */
    int32_t tech;        /* VrilRadioTech */
    int32_t status;      /* 0, 1, 2 or 8 */
    int32_t reserved2;
    int32_t mode;        /* 1 for status 2, else 2 */
    int32_t reserved3;
} ImsServiceStatusEntry;

/* Data of 2035 (232 bytes). */
#define IMS_SRV_ENTRY_COUNT 4
typedef struct {
    int32_t count; /* 4 */
    int32_t reserved;
    ImsServiceStatusEntry entries[IMS_SRV_ENTRY_COUNT];
} ImsServiceStatusReport;

/* Data of 2099 (24 bytes); failStr points into the line during the report. */
typedef struct {
    int32_t failDomain;
    int32_t failStage;
    int32_t failCause;
    int32_t reserved;
    char *failStr;
} ImsRegErrReport;

/* 660: int domain priority. */
void RequestImsDomainConfig(const void *data, size_t dataLen, void *token);
/* 662, 744: answers int32. */
void RequestGetImsDomain(const void *data, size_t dataLen, void *token);
/* 709: answers the first field as a string. */
void RequestGetVolteDomain(const void *data, size_t dataLen, void *token);
/* 739: int 0 or 1. */
void RequestSetImsRegErrorReport(const void *data, size_t dataLen, void *token);
/* 686: "AT^VOLTEREG"; only an AT layer failure fails. */
void RequestImsRegister(const void *data, size_t dataLen, void *token);
/* 112, 500: answers int32[2] {state, 0}. */
void RequestGetImsState(const void *data, size_t dataLen, void *token);

void UnsolicitedImsRatHandover(const char *line, const char *second);
void UnsolicitedImsServicestateUpdate(const char *line, const char *second);
void UnsolicitedImsRegErrorReport(const char *line, const char *second);
void UnsolicitedRegFailInfo(const char *line, const char *second);
void UnsolicitedImsRegisterType(const char *line, const char *second);
void UnsolicitedImsReconnect(const char *line, const char *second);
void UnsolicitedImsState(const char *line, const char *second);

/* ---- switches ------------------------------------------------------------ */

/* 650: int 0 or 1; 651 answers int32. */
void RequestSetImsSwitch(const void *data, size_t dataLen, void *token);
void RequestGetImsSwitch(const void *data, size_t dataLen, void *token);
/* 748: int. */
void RequestSetVolteEncryptCallSwitch(const void *data, size_t dataLen, void *token);
/* 761: int 0 or 1. */
void RequestSetVonrSwitch(const void *data, size_t dataLen, void *token);
/* Writes value (0 to 2) into the IMS switch parameter of modemId. */
void UpdateImsSwitchProp(int32_t value, int32_t modemId);
/* "2" into the calling modem's IMS switch parameter. */
void ClearImsSwitchProp(void);
/* Timer callback on channel 0: param is the modem's switch slot. */
void SyncImsZqdSwitch(void *param);

/* ---- device-management parameters and identities ------------------------ */

/* 674, 733, 675, 676, 677: the parameter text. */
void RequestSetImsPcscf(const void *data, size_t dataLen, void *token);
void RequestSetImsDynamic(const void *data, size_t dataLen, void *token);
void RequestSetImsTimer(const void *data, size_t dataLen, void *token);
void RequestSetImsSms(const void *data, size_t dataLen, void *token);
/* 678 to 682: answer the rest of the line behind the ':'. */
void RequestGetImsPcscf(const void *data, size_t dataLen, void *token);
void RequestGetImsTimer(const void *data, size_t dataLen, void *token);
void RequestGetImsDynamic(const void *data, size_t dataLen, void *token);
void RequestGetImsSms(const void *data, size_t dataLen, void *token);
void RequestGetImsUser(const void *data, size_t dataLen, void *token);
/* 708: answers the first field. */
void RequestGetVolteImpi(const void *data, size_t dataLen, void *token);
/* 605: int source 0 (VoLTE configuration) or 1 (card). */
void RequestGetImpu(const void *data, size_t dataLen, void *token);
/* The kind-223 record of an IMPU answer line. */
void ReportImpuZqd(const char *line);

/* ---- real-time text, RCS and call modification --------------------------- */

/* Data of 2089 (24 bytes). */
typedef struct {
    int32_t callId;
    int32_t operationType;
    int32_t causeCode;
    int32_t reserved;
    char *reasonText;
} ImsRttErrResponse;

/* Data of 2090 (12 bytes). */
typedef struct {
    int32_t callId;
    int32_t eventType;
    int32_t reasonCode;
} ImsRttEvent;

/* Data of 2049 (32 bytes); the details hold the modem's call type and the host's domain. */
typedef struct {
    int32_t callIndex;
    int32_t reserved;
    ImsCallDetails *currCallDetails;
    ImsCallDetails *destCallDetails;
    int32_t modifyReason;
    int32_t reserved2;
} ImsCallModifyInd;

/* Data of 2050 (8 bytes). */
typedef struct {
    int32_t callIndex;
    int32_t callError;
} ImsCallModifyEndCause;

void RequestSetRttSwitch(const void *data, size_t dataLen, void *token);
void RequestModifyRttCall(const void *data, size_t dataLen, void *token);
void RequestSetRcsSwitch(const void *data, size_t dataLen, void *token);
void RequestGetRcsSwitchState(const void *data, size_t dataLen, void *token);
void RequestSetRcsConfig(const void *data, size_t dataLen, void *token);
void RequestImsModifyCallInitiate(const void *data, size_t dataLen, void *token);
void RequestImsModifyCallConfirm(const void *data, size_t dataLen, void *token);
void RequestCancelImsVideoCall(const void *data, size_t dataLen, void *token);

void UnsolicitedResponseImsRttError(const char *line, const char *second);
void UnsolicitedResponseImsRttEvent(const char *line, const char *second);
void UnsolicitedCallModify(const char *line, const char *second);
void UnsolicitedCallModifyBegin(const char *line, const char *second);
void UnsolicitedCallModifyEnd(const char *line, const char *second);

/* ---- encrypted calls and emergency callback mode ------------------------- */

/* An encrypted-call frame of request 59: runs the event's operation, which answers the request. */
void RequestDealEncryptCall(int32_t event, const uint8_t *data, uint8_t dataLen, void *token);
/* 99: "AT^QCCB". */
void RequestExitEmergencyCallbackMode(const void *data, size_t dataLen, void *token);

void UnsolicitedEncryptCall(const char *line, const char *second);
void UnsolicitedRemoteControl(const char *line, const char *second);
void UnsolicitedEmergencyCallbackMode(const char *line, const char *second);

/* ---- voice preference and VoWiFi ----------------------------------------- */

/* Longest message of request 661, in bytes. */
#define VRIL_MAPCON_TO_IMSA_MSG_LONGEST_LEN 750

void RequestSetVoicePrefer(const void *data, size_t dataLen, void *token);
void RequestGetVoicePrefer(const void *data, size_t dataLen, void *token);
/* 661: int32 msgId, int32 msgLen, msgLen bytes. */
void RequestVowifiImsaMsg(const void *data, size_t dataLen, void *token);
void RequestSetWifiEmergencyAid(const void *data, size_t dataLen, void *token);
/* 534: not supported by this system, always 2. */
void RequestSetWifiPowerGrade(const void *data, size_t dataLen, void *token);

void UnsolicitedVoicePreferStatusReport(const char *line, const char *second);
void UnsolicitedImsaVowifiMsg(const char *line, const char *second);

#ifdef __cplusplus
}

static_assert(sizeof(ImsHandoverInfo) == 48, "ImsHandoverInfo layout");
static_assert(sizeof(ImsServiceStatusEntry) == 56, "ImsServiceStatusEntry layout");
static_assert(sizeof(ImsServiceStatusReport) == 232 && offsetof(ImsServiceStatusReport, entries) == 8,
    "ImsServiceStatusReport layout");
static_assert(sizeof(ImsRegErrReport) == 24 && offsetof(ImsRegErrReport, failStr) == 16, "ImsRegErrReport layout");
static_assert(sizeof(ImsRttErrResponse) == 24 && offsetof(ImsRttErrResponse, reasonText) == 16,
    "ImsRttErrResponse layout");
static_assert(sizeof(ImsRttEvent) == 12, "ImsRttEvent layout");
static_assert(sizeof(ImsCallModifyInd) == 32 && offsetof(ImsCallModifyInd, currCallDetails) == 8 &&
    offsetof(ImsCallModifyInd, modifyReason) == 24, "ImsCallModifyInd layout");
static_assert(sizeof(ImsCallModifyEndCause) == 8, "ImsCallModifyEndCause layout");
#endif

#endif
