/*
 * Placing and controlling calls: the CS, emergency and IMS dials with the
 * LTE-only emergency domain opening, the conference requests, the in-call
 * requests (hang-up forms, answer, reject, switch, separate, transfer),
 * DTMF, the IMS nickname and the last-call fail causes.
 *
 * Every request handler runs on the command thread of its channel and
 * completes its request exactly once.
 */
#ifndef OSTREL_CALL_CONTROL_H
#define OSTREL_CALL_CONTROL_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Dialling and conferences. */
void RequestDial(const void *data, size_t dataLen, void *token);
void RequestEmergencyDial(const void *data, size_t dataLen, void *token);
void RequestImsDial(const void *data, size_t dataLen, void *token);
void RequestConference(const void *data, size_t dataLen, void *token);
void RequestImsMergeEnhanceConference(const void *data, size_t dataLen, void *token);
void RequestImsEnhanceConferenceDial(const void *data, size_t dataLen, void *token);
void RequestAddEnhanceConferenceMember(const void *data, size_t dataLen, void *token);
void RequestHangupOneInImsEnhanceConference(const void *data, size_t dataLen, void *token);
void RequestAddConference(const void *data, size_t dataLen, void *token);
/* "^ECONFSTATE:" callNumber: reports the enhanced conference state without data. */
void UnsolicitedEnhanceConferenceState(const char *data, const char *second);

/*
 * "AT^SYSCFGEX?": true when the acquisition order is exactly "03" (LTE
 * only); on success the service domain is stored through the pointer, on
 * any failure it is left as it was and false is given.
 */
bool IsLteOnlyMode(int32_t *serviceDomain);

/*
 * Completes a failed request without data: errNoSim when the calling
 * modem's SIM status is absent, else errOther.
 */
void CheckSimStatusAndReportErr(void *token, int32_t errNoSim, int32_t errOther);
/* The same completion under its older name. */
void HandleAtReaponseError(void *token, int32_t errNoSim, int32_t errOther);

/* Call control. */
void RequestHangup(const void *data, size_t dataLen, void *token);
void RequestHangupAsap(const void *data, size_t dataLen, void *token);
void RequestHangupWaitingOrBackground(const void *data, size_t dataLen, void *token);
void RequestHangupForegroundResumeBackground(const void *data, size_t dataLen, void *token);
void RequestSwitchWaitingOrHoldingAndActive(const void *data, size_t dataLen, void *token);
void RequestImsSwitchWaitingOrHoldingAndActiveWithType(const void *data, size_t dataLen, void *token);
void RequestUdub(const void *data, size_t dataLen, void *token);
void RequestAnswer(const void *data, size_t dataLen, void *token);
void RequestImsAnswer(const void *data, size_t dataLen, void *token);
void RequestSeparateConnection(const void *data, size_t dataLen, void *token);
void RequestExplicitCallTransfer(const void *data, size_t dataLen, void *token);
void RequestRejectCall(const void *data, size_t dataLen, void *token);

/* DTMF. */
void RequestDtmf(const void *data, size_t dataLen, void *token);
void RequestDtmfStart(const void *data, size_t dataLen, void *token);
void RequestDtmfStop(const void *data, size_t dataLen, void *token);

/* The IMS nickname, carried as hexadecimal UTF-8 text. */
void RequestSetNickName(const void *data, size_t dataLen, void *token);
void RequestGetNickName(const void *data, size_t dataLen, void *token);

/* Last-call fail causes. */
/* Answer of the IMS fail-cause query (16 bytes); the text points into the answer line. */
typedef struct {
    int32_t causeCode;
    char *causeText;
} ImsCallFailCause;

#define ECONF_FAIL_CAUSE_MAX 5
/* One member of the enhanced conference fail-cause answer (16 bytes). */
typedef struct {
    int32_t cause;
    char *address;
} EconfFailCauseInfo;

/* Answer of the enhanced conference fail-cause query (48 bytes). */
typedef struct {
    int32_t count;
    EconfFailCauseInfo *FailList[ECONF_FAIL_CAUSE_MAX];
} EconfFailCauseList;

/* 2568 -> 241; 36883, 36889, 36904 -> 16 under the CDMA registration adaption; else unchanged. */
int32_t ConvertCallFailCause(int32_t cause);
void RequestLastCsFailCause(const void *data, size_t dataLen, void *token);
void RequestLastImsCallFailCause(const void *data, size_t dataLen, void *token);
void RequestImsGetEnhanceConferenceLastFailCause(const void *data, size_t dataLen, void *token);

/* The emergency-number test of the dials (the emergency-number list keeps it). */
bool IsOstrelEmergencyNumber(const char *number);

#ifdef __cplusplus
}

#include <string>

/* printf-style text of a call command; "" when it cannot be formatted. */
std::string FormatCallCommand(const char *format, ...) __attribute__((format(printf, 1, 2)));

/*
 * SendAtCommandExpectOk for the requests that log a failure with a text of
 * their own, "[func] m<id> <failText>"; without one the shared helper's
 * "[func] m<id>, cmd return errno: <n>" is logged. True on success.
 */
bool SendCallCommandOk(const char *func, const char *cmd, const char *failText = nullptr);
#endif

#endif
