/*
 * GSM short messages: sending in PDU mode, acknowledging delivered messages
 * towards the network, the incoming-message, status-report and
 * message-on-SIM reports, and the modem's SMS options (more-messages mode,
 * the service of outgoing SMS, the IMS SMS enables).
 *
 * PDUs travel as hexadecimal text both ways; nothing here decodes one.
 * Request handlers run on the command thread of their channel and complete
 * their request exactly once; line handlers run on the reader thread and
 * send no AT command.
 */
#ifndef OSTREL_SMS_SERVICES_H
#define OSTREL_SMS_SERVICES_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The answer of every SMS send, GSM and CDMA (24 bytes). */
typedef struct {
    int32_t messageRef; /* 0: the TP message reference the modem answered */
    char *ackPdu;       /* 8: second field of "+CMGS:", NULL when absent; valid during the completion only */
    int32_t errorCode;  /* 16: 0 on success, else the CMS error of the answer, -1 without one */
} SendSmsResult;

/* A CDMA message as the host hands and receives it (372 bytes). */
#define CDMA_SMS_DIGITS_MAX 36
#define CDMA_SMS_BEARER_MAX 255

typedef struct {
    int32_t digitMode;
    int32_t numberMode;
    int32_t numberType;
    int32_t numberPlan;
    uint8_t numberOfDigits; /* at most 36 */
    uint8_t digits[CDMA_SMS_DIGITS_MAX];
} CdmaSmsAddress;

typedef struct {
    int32_t subaddressType;
    uint8_t odd;
    uint8_t numberOfDigits; /* at most 36 */
    uint8_t digits[CDMA_SMS_DIGITS_MAX];
} CdmaSmsSubaddress;

typedef struct {
    int32_t teleserviceId;
    uint8_t isServicePresent;
    int32_t serviceCategory;
    CdmaSmsAddress address;       /* 12 */
    CdmaSmsSubaddress subaddress; /* 68 */
    int32_t bearerDataLen;        /* 112: at most 255 */
    uint8_t bearerData[CDMA_SMS_BEARER_MAX];
} CdmaSmsMessage;

/* 96: the storage status, then the message (376 bytes). */
typedef struct {
    int32_t status;
    CdmaSmsMessage message;
} CdmaSmsWriteArgs;

/* 25, 26: char *[2] {SMSC hex or NULL, TPDU hex}. */
void RequestSendSms(const void *data, size_t dataLen, void *token);
void RequestSendSmsExpectMore(const void *data, size_t dataLen, void *token);
/* 113: ImsSmsMessage, 3GPP format only. */
void RequestImsSendSms(const void *data, size_t dataLen, void *token);
/* 37: int32[2] {success, cause}. */
void RequestSmsAcknowledge(const void *data, size_t dataLen, void *token);
/* 551: "AT+CMMS=<0|1>". */
void RequestSetLongMessage(const void *data, size_t dataLen, void *token);
/* 552: "AT+CGSMS=<0..3>", answers int32 1. */
void RequestSetServiceForMoSms(const void *data, size_t dataLen, void *token);
/* 713: one enable for IMS SMS over Wi-Fi, LTE, UTRAN and GSM. */
void RequestSetImsSmsConfig(const void *data, size_t dataLen, void *token);
/* 714: int32 1 when any of the four IMS SMS enables is set. */
void RequestGetImsSmsConfig(const void *data, size_t dataLen, void *token);

/* 63: SmsWriteArgs; answers the host's index (the modem's + 1). 64: int32 host index. */
void RequestWriteSmsToSim(const void *data, size_t dataLen, void *token);
void RequestDeleteSmsOnSim(const void *data, size_t dataLen, void *token);
/* 550: char *[2] {used, total}. */
void RequestGetSimCapacity(const void *data, size_t dataLen, void *token);
/* 102: int32 memory available (0 or 1). */
void RequestReportSmsMemoryStatus(const void *data, size_t dataLen, void *token);
/* 100, 101: the service-centre address. */
void RequestGetSmscAddress(const void *data, size_t dataLen, void *token);
void RequestSetSmscAddress(const void *data, size_t dataLen, void *token);
/* 89, 90, 91: cell broadcast configuration and activation. */
void RequestGsmGetBroadcastSmsConfig(const void *data, size_t dataLen, void *token);
void RequestGsmSetBroadcastSmsConfig(const void *data, size_t dataLen, void *token);
void RequestGsmSmsBroadcastActivation(const void *data, size_t dataLen, void *token);

/* 87, 147: CdmaSmsMessage; completed by the modem's later result line. */
void RequestCdmaSendSms(const void *data, size_t dataLen, void *token);
/* 96: CdmaSmsWriteArgs; answers the host's index (the modem's + 1). 97: int32 host index. */
void RequestCdmaWriteSmsToRuim(const void *data, size_t dataLen, void *token);
void RequestCdmaDeleteSmsOnRuim(const void *data, size_t dataLen, void *token);

/* 759: int32[2] {operation, parameter}; answers int32[2] {result, cause}. */
void RequestProcessSmsAntiAttack(const void *data, size_t dataLen, void *token);
/* Every "^SIMST:" line, on the reader thread: a removed card closes the guard. */
void ProcessSmsAntiAttackWhenSimHotPlug(const char *line);

/* The calling modem's pending CDMA send (NULL when none); no caller in the library. */
__attribute__((visibility("default"))) void *GetSmsToken(void);
__attribute__((visibility("default"))) void SetSmsToken(void *token);

/* Timer callback (argument ignored): routes deliveries, broadcasts and status reports to the terminal. */
void EnableGsmMtSms(void *param);

/* Header line and its PDU line (second); nothing is reported without a PDU line. */
void UnsolicitedCmt(const char *line, const char *second);
/* "^BST:" is reported as "+CMT:" is. */
void UnsolicitedBst(const char *line, const char *second);
void UnsolicitedCds(const char *line, const char *second);
/* "+CMTI: <mem>,<index>": SIM storage only, as index + 1. */
void OnNewSmsOnSim(const char *line, const char *second);
/* "^SMMEMFULL:" (SIM storage full), "+CBM:" pairs and "^ETWSPN:". */
void UnsolicitedSimMemFull(const char *line, const char *second);
void UnsolicitedCbs(const char *line, const char *second);
void UnsolicitedEtwsPn(const char *line, const char *second);
/* CDMA: "^CCMT:", "^CSMMEMFULL:", "^CCMGSS:", "^CCMGSF:". */
void UnsolicitedCdmaSms(const char *line, const char *second);
void UnsolicitedRuimMemoryFull(const char *line, const char *second);
void UnsolicitedCmgsResponseSuccess(const char *line, const char *second);
void UnsolicitedCmgsResponseFail(const char *line, const char *second);

#ifdef __cplusplus
}

static_assert(offsetof(CdmaSmsMessage, address) == 12 && offsetof(CdmaSmsMessage, subaddress) == 68 &&
        offsetof(CdmaSmsMessage, bearerDataLen) == 112 && sizeof(CdmaSmsMessage) == 372,
    "CdmaSmsMessage layout");
static_assert(sizeof(CdmaSmsWriteArgs) == 376, "CdmaSmsWriteArgs layout");
#endif

#endif
