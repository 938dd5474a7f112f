/*
 * The card as the host and the booster service see it: the card-status
 * record of GET_SIM_STATUS, the per-modem card record that the SIM code
 * shares, the small card facts that arrive unsolicited (card description,
 * invalid-card mark, ATR, application session ids) and the card-status
 * stream to the booster ("ZVOEMRAW" frames in report 1028).
 */
#ifndef OSTREL_CARD_STATUS_H
#define OSTREL_CARD_STATUS_H

#include <stddef.h>
#include <stdint.h>

#include "sim_services.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Card state of the card-status record. */
enum { VRIL_CARDSTATE_ABSENT = 0, VRIL_CARDSTATE_PRESENT = 1, VRIL_CARDSTATE_ERROR = 2 };

/* Application type and state of one card application. */
enum {
    VRIL_APPTYPE_UNKNOWN = 0,
    VRIL_APPTYPE_SIM = 1,
    VRIL_APPTYPE_USIM = 2,
    VRIL_APPTYPE_RUIM = 3,
    VRIL_APPTYPE_CSIM = 4,
};
enum {
    VRIL_APPSTATE_UNKNOWN = 0,
    VRIL_APPSTATE_DETECTED = 1,
    VRIL_APPSTATE_PIN = 2,
    VRIL_APPSTATE_PUK = 3,
    VRIL_APPSTATE_SUBSCRIPTION_PERSO = 4,
    VRIL_APPSTATE_READY = 5,
};

/* PIN state of an application. */
typedef int32_t VrilPinState;
enum {
    VRIL_PINSTATE_UNKNOWN = 0,
    VRIL_PINSTATE_NOT_VERIFIED = 1,
    VRIL_PINSTATE_VERIFIED = 2,
    VRIL_PINSTATE_DISABLED = 3,
    VRIL_PINSTATE_BLOCKED = 4,
};

/* One application of the card, as the host reads it. */
typedef struct {
    int32_t appType;
    int32_t appState;
    int32_t persoSubstate;
    char *aid;
    char *appLabel;
    int32_t pin1Replaced;
    int32_t pin1;
    int32_t pin2;
} VrilAppStatus;

#define VRIL_CARD_MAX_APPS 8

/* The answer of GET_SIM_STATUS; the texts stay owned by the library. */
typedef struct {
    int32_t cardState;
    int32_t universalPinState;
    int32_t gsmUmtsSubscriptionAppIndex;
    int32_t cdmaSubscriptionAppIndex;
    int32_t imsSubscriptionAppIndex;
    int32_t numApplications;
    VrilAppStatus applications[VRIL_CARD_MAX_APPS];
    int32_t physicalSlotId;
    char *atr;
    char *iccid;
    char *eid;
} VrilCardStatus;

#define CARD_EID_TEXT_LEN 33 /* 32 digits and the terminator */
#define CARD_ATR_TEXT_LEN 65 /* 64 digits and the terminator */

/*
 * The per-modem card record shared by the SIM code. Every word is read
 * and written by several threads of the modem, so it is reached through
 * these functions only (the words are atomic, the texts copied under a
 * lock). All act on the calling thread's modem.
 */
/* Card-type triple of "^CARDTYPEEX:": card mode, has a CDMA app, has a GSM/UMTS app; -1 unknown. */
void GetCardTypeTriple(int32_t *cardMode, int32_t *hasC, int32_t *hasG);
void SetCardTypeTriple(int32_t cardMode, int32_t hasC, int32_t hasG);
uint8_t GetCardIsEsim(void);
void SetCardIsEsim(uint8_t isEsim);
uint8_t GetCardDummyProfile(void);
void SetCardDummyProfile(uint8_t dummyProfile);
/* 0: no card to report. */
uint8_t GetCardPresent(void);
void SetCardPresent(uint8_t present);
/* eSIM switch step: 0 idle, 1 started, 2 slot powered off, 3 powering on. */
int32_t GetEsimSwitchStep(void);
void SetEsimSwitchStep(int32_t step);
/* Pass-through state: 0 none, 1 on, 2 switching off. */
int32_t GetPassThroughState(void);
void SetPassThroughState(int32_t state);
/* Timed callback (channel 0): reports the pass-through state carried as the value of param (not a pointer
 * to it) to the host (2109, int32). */
void UnsolPassthroughState(void *param);
/* The texts are copied with their terminator into buffers of at least the sizes above; NULL text clears. */
void GetCardEid(char *eid, size_t size);
void SetCardEid(const char *eid);
void GetCardAtr(char *atr, size_t size);
void SetCardAtr(const char *atr);
/* The copy of the USIM service table (at most CARD_UST_MAX_LEN bytes): its length after copying it; NULL clears. */
#define CARD_UST_MAX_LEN 50
int32_t GetCardUst(uint8_t *ust, size_t size);
void SetCardUst(const uint8_t *ust, int32_t len);

/* The SIM status of the last card-status answer, and the copy taken after its PIN clean-up. */
SimStatus GetNewSimStatusFlag(void);
SimStatus GetOldSimStatusFlag(void);
void Set5GreportFlag(int32_t flag);
void SetSimInvalidFlag(int32_t flag);
/* "GSM_FAKE_AID", "USIM_AID", "CDMA_FAKE_AID", "CSIM_AID" for the types 1 to 4, else "". */
const char *GetAidByAppType(int32_t appType);

/* The super-card mark of the last SEID check, kept for each modem. */
uint8_t IsSimSupperCard(void);
void SetSimSupperCard(uint8_t isSupperCard);

/* Requests 1 and 568. */
void RequestGetSimStatus(const void *data, size_t dataLen, void *token);
void RequestGetSimAtr(const void *data, size_t dataLen, void *token);

/* "^CARDSTATUSIND:" and "^SWCHECK:", on the reader thread. */
void ParseCardStatusInd(const char *line, const char *second);
void RecordSimInvalid(const char *line, const char *second);

/*
 * The card description of "^CARDSTATUSIND:": the hexadecimal parameter
 * converted into its 196-byte block. 0 and the fields, or -1 for a line
 * that does not hold a whole, even-length block of at most 196 bytes.
 */
#define CARD_STATUS_IND_BYTES 196
typedef struct {
    uint32_t physicalType;
    uint32_t mediumType; /* 3: an eSIM */
    uint8_t hasC;
    uint8_t hasG;
    char iccid[21];      /* 20 digits in reading order */
} CardStatusInd;
int32_t ParseCardStatusIndLine(const char *line, CardStatusInd *out);

/* The booster card stream. */
enum { SIM_BOOSTER_MSG_CARD_STATUS = 2, SIM_BOOSTER_MSG_PIN_OPER = 3 };
/* The PIN operations: the PIN lock set off (0) or on (1), a PIN entered, a password changed. */
enum {
    SIM_PIN_OPER_LOCK_SET = 0,
    SIM_PIN_OPER_LOCK_ON = 1,
    SIM_PIN_OPER_PIN_ENTERED = 2,
    SIM_PIN_OPER_PASSWORD_CHANGED = 3,
};
#define BOOSTER_CARD_STATUS_LEN 108
#define SIM_BOOSTER_BUFFER_LEN 200
#define SIM_BOOSTER_FRAME_HEADER_LEN 16
#define SIM_BOOSTER_FRAME_MAGIC "ZVOEMRAW"
/* Repeats of a card status with applications, 0.5 s apart. */
#define SIM_BOOSTER_REPEATS 10

/* A byte stream being appended to. */
typedef struct {
    uint8_t *cursor;
    size_t room;
} SimBoosterStream;
/* 0, or -1 (nothing written) when the bytes do not fit. */
int32_t StreamAddData(SimBoosterStream *stream, const void *data, size_t length);
int32_t TlvAddElem(SimBoosterStream *stream, uint8_t tag, uint8_t length, const void *data);

/* The 108 packed bytes of a card status for the booster. */
void BuildBoosterCardStatus(const VrilCardStatus *card, uint8_t hotplugState, uint8_t out[BOOSTER_CARD_STATUS_LEN]);
/* Frames and reports one booster message as 1028; slots above 1, NULL data or length 0 send nothing. */
void RilToBoosterUnsol(uint32_t slot, uint16_t msgId, const void *data, uint32_t length);
void HandleZvCardStatusInd(const VrilCardStatus *card, int32_t slot);
void HandleZvPinOperInd(int32_t operType, int32_t slot);
void RepeatZvCardStatusInd(void *param);
/* Row 2001 of the booster event table; the arguments are not read. */
void HandleSimzumboInitMsg(const uint8_t *data, uint16_t dataLen);
void InitSimBooster(void);
int32_t GetZvSimZumboInitState(void);
void SetZvSimHotplugState(int32_t state);

/*
 * From the SIM status code: the PIN1 state that "AT+CPIN?" last moved, and
 * the card-type query "AT^CARDTYPEEX?" (0 and the triple, also stored in the
 * card record, or -1).
 */
VrilPinState GetPin1State(void);
int32_t GetCardType(int32_t *cardMode, int32_t *hasC, int32_t *hasG);

/* The final card state of an eSIM for the card-status answer; keeps the card-present byte. */
int32_t AdjustEsimStatus(int32_t simStatus, int32_t cardState);
/* The second number of "AT^ESIMSWITCH?", 0 on any failure. */
int32_t GetEsimSwitch(void);
/* Report 2105 with the modem's eSIM byte; when alsoStatus is not 0 also 1019 without data. */
void UnsolSimType(int32_t alsoStatus);

#ifdef __cplusplus
}
#endif

#endif
