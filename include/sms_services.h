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

/* Timer callback (argument ignored): routes deliveries, broadcasts and status reports to the terminal. */
void EnableGsmMtSms(void *param);

/* Header line and its PDU line (second); nothing is reported without a PDU line. */
void UnsolicitedCmt(const char *line, const char *second);
/* "^BST:" is reported as "+CMT:" is. */
void UnsolicitedBst(const char *line, const char *second);
void UnsolicitedCds(const char *line, const char *second);
/* "+CMTI: <mem>,<index>": SIM storage only, as index + 1. */
void OnNewSmsOnSim(const char *line, const char *second);

#ifdef __cplusplus
}
#endif

#endif
