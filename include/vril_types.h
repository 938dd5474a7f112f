/*
 * The C interface between the telephony host and this library: the host's
 * service table, the library's entry points, and the value types both sides
 * exchange. Everything here is laid out as the host expects it.
 */
#ifndef OSTREL_VRIL_TYPES_H
#define OSTREL_VRIL_TYPES_H

#include <stddef.h>
#include <stdint.h>
#include <sys/time.h>

#ifdef __cplusplus
extern "C" {
#endif

#define MODEM_MAX 3
#define AT_CHAN_MAX 7

typedef enum {
    VRIL_E_SUCCESS = 0,
    VRIL_E_RADIO_NOT_AVAILABLE = 1,
    VRIL_E_GENERIC_FAILURE = 2,
    VRIL_E_PIN_REJECTED = 3,
    VRIL_E_SIM_PIN2_REQUIRED = 4,
    VRIL_E_SIM_PUK2_REQUIRED = 5,
    VRIL_E_REQUEST_NOT_SUPPORTED = 6,
    VRIL_E_SMS_SEND_FAIL_CMGS = 10,
    VRIL_E_SIM_ABSENT = 11,
    VRIL_E_CME_303_305 = 14,
    VRIL_E_LCE_START_REFUSED = 36,
    VRIL_E_LCE_PULL_REFUSED = 38,
    VRIL_E_NO_SIM_FAILURE = 41,
    VRIL_E_INVALID_ARGUMENTS = 44,
    VRIL_E_SIM_BUSY = 51,
    VRIL_E_NETWORK_SELECTION_FAILED = 54,
    VRIL_E_EMPTY_RECORD = 55,
    VRIL_E_CELL_INFO_UNAVAILABLE = 63,
    VRIL_E_INVALID_PARAMETER = 401,
    VRIL_E_CME_307 = 403,
    VRIL_E_CME_308 = 404,
    VRIL_E_CME_309 = 405,
    VRIL_E_CME_171 = 406,
} VrilErrorCode;

typedef enum {
    VRIL_RADIO_STATE_OFF = 0,
    VRIL_RADIO_STATE_UNAVAILABLE = 1,
    VRIL_RADIO_STATE_ON_SIM_NOT_READY = 2,
    VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT = 3,
    VRIL_RADIO_STATE_SIM_READY = 4,
} VrilRadioState;

typedef enum {
    VRIL_STATE_TYPE_MODEM_STATE = 0,
    VRIL_STATE_TYPE_RESET_COUNT = 1,
    VRIL_STATE_TYPE_SIM_PIN_INFO = 2,
    VRIL_STATE_TYPE_MODEM_SWITCH = 3,
    VRIL_STATE_TYPE_SIM_SCICHG = 4,
} VrilStateType;

/* The host's services. The library only reads this table and never checks a slot. */
typedef struct {
    void (*CompleteRequest)(void *token, int32_t error, const void *response, size_t responseLen, int32_t modemId);
    void (*ReportUnsolicited)(int32_t unsolId, const void *data, size_t dataLen, int32_t modemId);
    void (*ScheduleTimedCallback)(void (*callback)(void *param), void *param, const struct timeval *delay);
    void (*Reserved)(void);
    void (*StoreState)(int32_t stateType, const void *record);
    void *(*GetState)(int32_t stateType);
    void (*LockState)(int32_t stateType);
    void (*UnlockState)(int32_t stateType);
} VrilEnv;

/* The library's entry points, handed to the host by RilInitVed. */
typedef struct {
    int32_t version;
    void (*OnRequest)(int32_t requestId, const void *data, size_t dataLen, void *token, int32_t modemId);
    int32_t (*CurrentStateEx)(int32_t modemId);
    int32_t (*OnSupports)(int32_t requestId);
    void (*OnCancel)(void *token);
    const char *(*GetVersion)(void);
} VrilCallbacks;

#define ZQD_EVENT_WORDS 22 /* 88 bytes: the kind and 21 words of body */

/* Fault and quality event, reported as VRIL_UNSOL_EXT_RIL_ZQD_IND. */
typedef struct {
    int32_t eventKind;
    int32_t body[ZQD_EVENT_WORDS - 1];
} ZqdEventRecord;

__attribute__((visibility("default"))) const VrilCallbacks *RilInitVed(const VrilEnv *env);

#ifdef __cplusplus
}
#endif

#endif
