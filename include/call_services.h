/*
 * What the core and the other subsystems need of calls, messaging and IMS:
 * the emergency-number lists and the card presence they follow, the call
 * audio and voice-channel requests, the supplementary services and USSD,
 * the call records the host reads, the current-call requests, the call-state
 * line handlers, the per-modem call-domain state that dialling and SRVCC
 * rely on, and the small call utilities (remote-number classification, name
 * conversions, the IMPU local tag).
 */
#ifndef OSTREL_CALL_SERVICES_H
#define OSTREL_CALL_SERVICES_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Start-up: whether the product supports IMS calling at all. */
void ImsFeatureValues(void);
bool IsImsSupport(void);

/*
 * Parallel calls (calls that compete with another modem's call carry a
 * priority). Once set the capability stays for the life of the process
 * and in its parameter; false never clears it.
 */
bool IsModemSupportParallCall(void);
void SetModemSupportParallCall(bool support);

/* "AT+CNAP=1", answer ignored (modem initialisation). */
void SendCnap(void);

/* ---- emergency numbers --------------------------------------------------- */

/* Card presence as the emergency-number lists were last written for it. */
typedef int32_t EccCardState;
enum {
    ECC_CARD_ABSENT = 0,
    ECC_CARD_PRESENT = 1,
    ECC_CARD_NOT_REPORTED = 2, /* until the first "^SIMST:" of the modem */
};

/* One entry of VRIL_UNSOL_EMERGENCY_NUMBER_LIST (48 bytes). */
typedef struct {
    char *number;         /* 0 */
    char *mcc;            /* 8 */
    char *mnc;            /* 16 */
    int32_t category;     /* 24 */
    int32_t reserved0;    /* 28 */
    uint8_t reserved1[8]; /* 32, zero */
    int32_t sources;      /* 40 */
    int32_t reserved2;    /* 44 */
} EmergencyNumberRecord;

/* The calling modem's card presence (ECC_CARD_...); never blocks. */
EccCardState GetCardState(void);
/*
 * Every "^SIMST:" line the SIM service takes, on the reader thread: a change
 * of card presence queues the write of the matching list on channel 0.
 */
void CallSimStatusNotify(const char *line);
/* Timer callback: writes the list of the stored card presence (argument ignored). */
void SetEmergencyNumbersIfNeed(void *param);
/* 537: strings {list with a card, list without}; answers success whatever the modem says. */
void RequestSetEmergencyNumber(const void *data, size_t dataLen, void *token);
/* 521: "AT^XLEMA?"; the list arrives as "^XLEMA:" lines. */
void QueryEmergencyNum(const void *data, size_t dataLen, void *token);
/* "^XLEMA:": reports 2025 and 1051 on the last line of a report. */
void UnsolicitedCallEmergencyNumber(const char *line, const char *second);

/* ---- call audio, TTY and the voice channel ------------------------------- */

/* 53, 597: int32 mute. */
void RequestSetMute(const void *data, size_t dataLen, void *token);
/* 54: answers int32. */
void RequestGetMute(const void *data, size_t dataLen, void *token);
/* 519: int32 audio channel, mapped to the "AT^VMSET=" mode. */
void RequestSetAudioChannel(const void *data, size_t dataLen, void *token);
/* 80: int32 mode; 81 answers int32. */
void RequestSetTtyMode(const void *data, size_t dataLen, void *token);
void RequestQueryTtyMode(const void *data, size_t dataLen, void *token);
/* 555: int32 state; 556 answers int32. */
void RequestSetVoiceCallBackGroundState(const void *data, size_t dataLen, void *token);
void RequestGetVoiceCallBackGroundState(const void *data, size_t dataLen, void *token);
/* 671, 672: answers int32[2] {status, voice domain}. */
void RequestChannelInfo(const void *data, size_t dataLen, void *token);
/* "^CSCHANNELINFO:": the ringback and voice-channel reports. */
void UnsolicitedCsChannelInfo(const char *line, const char *second);
/* "^IMSHOLDTONE:": 2074 with int32. */
void UnsolicitedImsHoldTone(const char *line, const char *second);

/* ---- supplementary services ---------------------------------------------- */

/* Data of VRIL_UNSOL_SUPP_SVC_NOTIFICATION, 1011 (24 bytes). */
typedef struct {
    int32_t notificationType; /* 0 "+CSSI:", 1 "+CSSU:" */
    int32_t code;
    int32_t index;
    int32_t type;
    char *number;             /* valid during the report only; NULL when absent */
} SuppSvcNotification;

/* Data of VRIL_UNSOL_IMS_SUPP_SVC_NOTIFICATION, 2038 (40 bytes). */
typedef struct {
    int32_t notificationType; /* 0 "^CSSI:", 1 "^CSSUEX:" */
    int32_t code;             /* field 1 */
    int32_t index;            /* field 3 */
    int32_t type;             /* field 2 */
    int32_t numberType;       /* field 5 */
    char *number;             /* field 4; valid during the report only */
    int32_t forwardingCause;  /* field 6, "^CSSI:" only */
} ImsSuppSvcNotification;

/* 33: CallForwardInfo; answers an array of CallForwardInfo pointers. */
void RequestQueryCallForwardStatus(const void *data, size_t dataLen, void *token);
/* 34: CallForwardInfo. */
void RequestSetCallForward(const void *data, size_t dataLen, void *token);
/* 35: ints {class}, answers int32[2] {status, classes}; 36: ints {enable, class}. */
void RequestQueryCallWaiting(const void *data, size_t dataLen, void *token);
void RequestSetCallWaiting(const void *data, size_t dataLen, void *token);
/* 615: ints {a, b}, "AT^CCWAI". */
void RequestSetImsCallWaiting(const void *data, size_t dataLen, void *token);
/* 31, 613: answers int32[2] {n, m}; 32, 614: ints {n}. */
void RequestGetClir(const void *data, size_t dataLen, void *token);
void RequestSetClir(const void *data, size_t dataLen, void *token);
/* 55: answers int32 presentation status. */
void RequestQueryClip(const void *data, size_t dataLen, void *token);
/* 44: strings {facility, old password, new password}. */
void RequestChangeBarringPassword(const void *data, size_t dataLen, void *token);
/* 62: ints {n, m}, "AT+CSSN". */
void RequestSetSupplementServiceNotification(const void *data, size_t dataLen, void *token);
/* 694: exactly ints {a, b}, "AT^IMSVTCAPCFG". */
void RequestSetImsVolteCapability(const void *data, size_t dataLen, void *token);
/* "+CSSI:", "+CSSU:" -> 1011; "^CSSI:", "^CSSUEX:" -> 2038. */
void OnSupplementServiceNotification(const char *line, const char *second);
void OnImsSupplementServiceNotification(const char *line, const char *second);

/* ---- USSD ------------------------------------------------------------------ */

/* 29: string, sent packed in the GSM 7-bit alphabet; 30: cancels the session. */
void RequestSendUssd(const void *data, size_t dataLen, void *token);
void RequestCancelUssd(const void *data, size_t dataLen, void *token);
/* "+CUSD:" -> 1006 with char *[2] {mode text, decoded text or NULL}. */
void OnUssd(const char *line, const char *second);

/* ---- call records, laid out as the host reads them ---------------------- */

/* "^CLCC:" call states. */
enum {
    CALL_STATE_ACTIVE = 0,
    CALL_STATE_HOLDING = 1,
    CALL_STATE_DIALING = 2,
    CALL_STATE_ALERTING = 3,
    CALL_STATE_INCOMING = 4,
    CALL_STATE_WAITING = 5,
};

/* callDomain of an ImsCall. */
enum { CALL_DOMAIN_CS = 1, CALL_DOMAIN_IMS = 2 };

/* One "^CLCC:" line; also the record of the IMS current-call answers (120 bytes). */
typedef struct {
    int32_t state;              /* 0 */
    int32_t index;              /* 4 */
    int32_t toa;                /* 8 */
    uint8_t isMpty;             /* 12 */
    uint8_t isMT;               /* 13 */
    uint8_t reserved0;          /* 14 */
    uint8_t isVoice;            /* 15 */
    uint8_t reserved1[8];       /* 16 */
    char *number;               /* 24, points into the modem's answer */
    int32_t numberPresentation; /* 32 */
    int32_t reserved2;          /* 36 */
    char *name;                 /* 40 */
    int32_t reserved3;          /* 48 */
    int32_t callType;           /* 52 */
    int32_t callDomain;         /* 56 */
    int32_t isEConf;            /* 60 */
    int32_t extra1;             /* 64, -1 when absent */
    int32_t extra2;             /* 68, -1 when absent */
    int32_t extra3;             /* 72 */
    int32_t extra4;             /* 76 */
    int32_t extra5;             /* 80 */
    int32_t reserved4;          /* 84 */
    char *clprNumber;           /* 88, owned */
    int32_t clprToa;            /* 96 */
    int32_t clprPresentation;   /* 100 */
    int32_t extra6;             /* 104, -1 when absent */
    int32_t extra7;             /* 108 */
    int32_t extra8;             /* 112 */
    int32_t reserved5;          /* 116 */
} ImsCall;

/* The CS call record of GET_CURRENT_CALLS (64 bytes). */
typedef struct {
    int32_t state;              /* 0 */
    int32_t index;              /* 4 */
    int32_t toa;                /* 8 */
    uint8_t isMpty;             /* 12 */
    uint8_t isMT;               /* 13 */
    uint8_t als;                /* 14, stays 0 */
    uint8_t isVoice;            /* 15 */
    uint8_t isVoicePrivacy;     /* 16, stays 0 */
    uint8_t reserved0[7];       /* 17 */
    char *number;               /* 24 */
    int32_t numberPresentation; /* 32 */
    int32_t reserved1;          /* 36 */
    char *name;                 /* 40 */
    int32_t namePresentation;   /* 48 */
    int32_t reserved2;          /* 52 */
    void *uusInfo;              /* 56, stays NULL */
} CallInfo;

/* CallInfo with the connected-line number (80 bytes). */
typedef struct {
    CallInfo call;              /* 0 */
    char *clprNumber;           /* 64, NULL unless "^CLPR:" gives one */
    int32_t clprToa;            /* 72, preset 128 */
    int32_t clprPresentation;   /* 76, preset 0 */
} CallInfoV1_2;

/* Call indexes by kind, each -1 when no call of that kind was seen. */
enum {
    PARALL_PRIO_ACTIVE = 0,
    PARALL_PRIO_DIALING = 1,   /* dialling or alerting */
    PARALL_PRIO_INCOMING = 2,  /* incoming or waiting */
    PARALL_PRIO_HOLDING = 3,
    PARALL_PRIO_COUNT = 4,
};
typedef struct {
    int32_t index[PARALL_PRIO_COUNT];
} ParallCallPriority;

/* The most calls an IMS current-call answer carries. */
#define IMS_CALL_MAX 7
/* Name buffer of one IMS call: 256 bytes of text and a terminator. */
#define IMS_CALL_NAME_SIZE 257

/* ---- current calls (command threads) ------------------------------------ */

/* 9: CallInfo array. */
void RequestGetCurrentCalls(const void *data, size_t dataLen, void *token);
/* 720: CallInfoV1_2 array. */
void RequestGetCurrentCallsSecond(const void *data, size_t dataLen, void *token);
/* 580, 707, 719, 727, 747: ImsCall array. */
void RequestGetCurrentImsCalls(const void *data, size_t dataLen, void *token);

/*
 * Fills a zeroed record from one "^CLCC:" line, in place (number points into
 * the line). With a name buffer (IMS_CALL_NAME_SIZE bytes) the name is
 * decoded from hexadecimal into it; without one the field after the
 * hexadecimal name is duplicated into name (the caller frees it). 0 or -1.
 */
int32_t ImsCallFromClccLine(char *line, ImsCall *imsCall, char *nameBuffer, ParallCallPriority *priorities);
/* "AT^CLPR=<index>" for a mobile-terminated IMS list call; a failure leaves the record. */
void ImsCallFromClprLine(ImsCall *imsCall);
/* The number presentation handed to the host for a "^CLPR:" pi and cli value. */
int32_t PresentationFromClpr(int32_t piValue, int32_t cliValue);
/* Completes mobile-terminated CS call k of the answer (name, presentation). */
void HandleCsMt(CallInfo **calls, int32_t count, int32_t k, const ImsCall *parsed);
void HandleCsMtSecond(CallInfoV1_2 **calls, int32_t count, int32_t k, const ImsCall *parsed);
/* "AT^PARALLVOICEREJCFG=" for each kind seen, when the modem supports parallel calls. */
void SendParallCallProirityToModem(const ParallCallPriority *priorities);
/* "AT^CCLPR=<index>": the number presentation of one CS call into callInfo. */
void RequestCclpr(int32_t index, CallInfo *callInfo);

/* Timer callback (argument ignored): puts the LTE-only configuration back. */
void SetSysCfgBack(void *param);

/* ---- call-state lines (reader thread) ----------------------------------- */

void UnsolicitedCallState(const char *line, const char *second);
void UnsolicitedImsCallMtStates(const char *line, const char *second);
void UnsolicitedCallRing(const char *line, const char *second);
void UnsolicitedCcwaCallRing(const char *line, const char *second);
void UnsolicitedNoCarrier(const char *line, const char *second);
void UnsolicitedImsCallRing(const char *line, const char *second);
void UnsolicitedCallEndZqd(const char *line, const char *second);
void UnsolicitedSrvccHandover(const char *line, const char *second);
void UnsolicitedCallAlternateService(const char *line, const char *second);
void UnsolicitedImsCallWaiting(const char *line, const char *second);

/* ---- per-modem call-domain state (calling thread's modem) --------------- */

/* Domain of the last call: 0 none, 1 CS, 2 IMS. */
int32_t GetLastCallDomainFlag(void);
void SetLastCallDomainFlag(int32_t domain);
/* Domain the last IMS dial asked for: 1 CS, 2 IMS. */
int32_t GetImsDialDomainFlag(void);
void SetImsDialDomainFlag(int32_t domain);
/*
 * The service domain read before an LTE-only emergency dial (initial 4). The
 * dial reads it into a local and stores it here: SetSysCfgBack reads it on
 * another thread.
 */
int32_t GetServiceDomainFlag(void);
void SetServiceDomainFlag(int32_t domain);
/* 1 while an LTE-only emergency dial keeps the CS domain open. */
uint8_t GetIsNeedSysCfgFlag(void);
void SetIsNeedSysCfgFlag(uint8_t flag);
/* 1 once the current call has been handed over to CS. */
uint8_t GetIsSrvccCompletedFlag(void);
void SetIsSrvccCompletedFlag(uint8_t flag);

/* ---- call utilities ----------------------------------------------------- */

enum {
    REMOTE_OPERATOR_UNKNOWN = 0,
    REMOTE_OPERATOR_CMCC = 1,
    REMOTE_OPERATOR_CUCC = 2,
    REMOTE_OPERATOR_TELECOM = 3,
    REMOTE_OPERATOR_FIXED = 4,
    REMOTE_OPERATOR_SERVICE = 6,
    REMOTE_OPERATOR_CBN = 7,
};
/* Operator of a remote number; length is taken as 8 bits. */
int32_t GetRemoteOperator(const char *number, uint32_t length);
/* The CLIR text of the IMS dial commands: 1 "0", 2 "1", else "". */
const char *ConvertClir(int32_t clir);
/* Bytes as lower-case hexadecimal, at most outSize digits (out holds outSize + 1). */
int32_t Utf8ToAscii(const char *in, char *out, int32_t outSize);
/* Hexadecimal text into at most outSize - 1 bytes and a terminator; 0 and "" on a bad digit. */
int32_t AsciiToUtf8(const char *hex, char *out, int32_t outSize);
/* 1 for valid UTF-8; else cuts the text at the first bad sequence and 0. */
int32_t Utf8Check(char *text);
/* The local tag of an IMS public user identity into out (16 zeroed bytes); returns out. */
char *GetPhoneLocalTagFromImpu(const char *impu, char *out);

/* ---- network-service hooks the call code uses ---------------------------- */

/* The calling modem's CDMA active-call flag (0 or 1). */
uint8_t IsCdmaActiveCall(void);
/* Keeps a copy of the "AT^SYSCFGEX=" command to replay when the call ends. */
void RecordSyscfgexCommand(const char *command);
/* The held command of the calling modem, or NULL. */
const char *GetLastSyscfgexDuringCall(void);
/* Timer callback (argument ignored): sends the held command; success clears it. */
void SetSyscfgexAfterCall(void *param);

/* ---- hooks of the registration replies ------------------------------------ */

/* The calling modem's IMS registration state: 1 registered, 0 otherwise. */
int32_t GetImsRegState(void);
/* Sends the call-forwarding query the SMS guard owes, if any. */
void CheckSmsAntiAttackState(void);

#ifdef __cplusplus
}
#endif

#endif
