/*
 * Payload records of the host's request format, laid out as the host lays
 * them out on its 64-bit build: int32 fields, 8-byte pointers, natural
 * alignment. The request-data copy duplicates every pointer of these records
 * (core/request_data_copy.cpp); the handlers read the copies.
 *
 * Words whose meaning no handler relies on are named by their byte offset
 * (word8, string16 ...): they are copied as they are and never interpreted
 * here.
 */
#ifndef OSTREL_REQUEST_PAYLOADS_H
#define OSTREL_REQUEST_PAYLOADS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define PAYLOAD_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define PAYLOAD_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

#ifdef __cplusplus
extern "C" {
#endif

PAYLOAD_ASSERT(sizeof(void *) == 8, "the host's request format has 8-byte pointers");

/* User-to-user data of a dial: only the string at 16 is followed. */
typedef struct {
    int32_t word0;
    int32_t word4;
    int32_t word8;
    int32_t word12;
    char *data;
} UusInfo;

/* DIAL, EXT_EMERGENCY_DIAL, SATELLITE_DIAL. */
typedef struct {
    char *address;
    int32_t clir;       /* 1 appends "I", 2 appends "i" */
    UusInfo *uusInfo;   /* not read by the handlers */
} DialInfo;

/* The call details of a dial or a call modification. */
typedef struct {
    int32_t callType;
    int32_t callDomain; /* 1 CS, 2 and 3 IMS */
} ImsCallDetails;

/* The longer call details of the conference dial: the member numbers. */
typedef struct {
    int32_t callType;
    int32_t callDomain;
    int32_t extrasLength; /* strings in extras */
    char **extras;
} ImsEconfCallDetails;

typedef struct {
    char *address;
    int32_t clir;
    ImsCallDetails *callDetails;
    int32_t rtt;     /* 1 real-time-text call */
    int32_t encrypt; /* 1 encrypted call */
} ImsDialInfo;

typedef struct {
    int32_t callIndex;
    ImsCallDetails *curr_callDetails;
    ImsCallDetails *dest_callDetails;
} ImsCallModifyInfo;

typedef struct {
    char *address;     /* not sent */
    int32_t clir;
    int32_t confValue;
    ImsEconfCallDetails *callDetails;
} ImsEconfDialInfo;

#define IMS_ECONF_MAX_MEMBERS 5

typedef struct {
    int32_t count;
    char *addressList[IMS_ECONF_MAX_MEMBERS];
} ImsEconfAddMemberInfo;

typedef struct {
    int32_t mode;
    int32_t reason;
    int32_t classx;
    int32_t type;
    char *number;
    int32_t time;
} CallForwardInfo;

typedef struct {
    int32_t status;
    char *pdu;
    char *smsc; /* NULL stands for "00" */
} SmsWriteArgs;

/*
 * IMS_SEND_SMS. The host counts 9 bytes for the three leading fields and
 * then the bytes of the string array, so 25 for the 3GPP form of two
 * strings, although the record itself is 24 bytes long.
 */
typedef struct {
    int32_t tech;
    uint8_t retry;
    int32_t messageRef;
    char **gsmMessage;
} ImsSmsMessage;

#define IMS_SMS_HEAD_LEN 9

typedef struct {
    int32_t startOfServiceId;
    int32_t endOfServiceId;
    int32_t startOfCodeScheme;
    int32_t endOfCodeScheme;
    uint8_t selected;
} GsmBroadcastSmsConfigInfo;

typedef struct {
    int32_t word0;
    int32_t word4;
} CdmaBroadcastSmsConfigInfo;

/* EXT_SET_PSEUDO_INFO: at least 24 bytes. */
typedef struct {
    int32_t mType;
    int32_t lac;
    int32_t cellId;
    int32_t rat;
    char *plmn;
} PseudoCellInfo;

typedef struct {
    int32_t command;
    int32_t fileid;
    char *path;
    int32_t p1;
    int32_t p2;
    int32_t p3;
    char *data;
    char *pin2;
    char *aidPtr;
} SimIoInfo;

typedef struct {
    int32_t word0;
    int32_t word4;
    int32_t word8;
    int32_t word12;
    int32_t word16;
    int32_t word20;
    char *string24;
} SimApduInfo;

typedef struct {
    char *string0;
} SimOpenChannelInfo;

typedef struct {
    int32_t word0;
    char *string8;
    char *string16;
} SimAuthenticationInfo;

/* Two byte buffers, each with its length in the int32 before it. */
typedef struct {
    int32_t word0;
    int32_t word4;
    int32_t length8;
    uint8_t *buffer16;
    int32_t length24;
    uint8_t *buffer32;
} UiccAuthInfo;

typedef UiccAuthInfo KsNafAuthInfo;

typedef struct {
    int32_t word0;
    int32_t word4;
    int32_t length8;
    uint8_t *buffer16;
} UpdateUiccFileInfo;

typedef struct {
    char *apn;
    char *protocol;
    char *roamingProtocol;
    int32_t authType;
    char *username;
    char *password;
    int32_t word48;
    int32_t word52;
    int32_t word56;
    int32_t word60;
    char *string64;
    char *string72;
} InitialAttachApnInfo;

#define DATA_PROFILE_INT_WORDS 8

/* One profile of SET_DATA_PROFILE; the payload is an array of pointers to these. */
typedef struct {
    int32_t profileId;
    char *apn;
    char *protocol;
    char *roamingProtocol;
    int32_t authType;
    char *user;
    char *password;
    int32_t words56[DATA_PROFILE_INT_WORDS];
    char *string88;
    char *string96;
} DataProfileInfo;

/* EXT_SEND_LAA_CMD: 16 bytes. */
typedef struct {
    int32_t cmd;
    char *string8;
} LaaCmdInfo;

/* ZV_SELECT_CSGID: exactly 24 bytes. */
typedef struct {
    char *string0;
    int32_t word8;
    int32_t word12;
    int32_t word16;
    int32_t word20;
} SelectCsgIdInfo;

#ifdef __cplusplus
}
#endif

/* The offsets and sizes the host's format fixes. */
PAYLOAD_ASSERT(offsetof(DialInfo, address) == 0 && offsetof(DialInfo, uusInfo) == 16 && sizeof(DialInfo) == 24,
    "DialInfo layout");
PAYLOAD_ASSERT(offsetof(UusInfo, data) == 16 && sizeof(UusInfo) == 24, "UusInfo layout");
PAYLOAD_ASSERT(sizeof(ImsCallDetails) == 8, "ImsCallDetails layout");
PAYLOAD_ASSERT(offsetof(ImsEconfCallDetails, extrasLength) == 8 && offsetof(ImsEconfCallDetails, extras) == 16 &&
    sizeof(ImsEconfCallDetails) == 24, "ImsEconfCallDetails layout");
PAYLOAD_ASSERT(offsetof(ImsDialInfo, address) == 0 && offsetof(ImsDialInfo, callDetails) == 16 &&
    offsetof(ImsDialInfo, rtt) == 24 && offsetof(ImsDialInfo, encrypt) == 28, "ImsDialInfo layout");
PAYLOAD_ASSERT(offsetof(ImsCallModifyInfo, curr_callDetails) == 8 &&
    offsetof(ImsCallModifyInfo, dest_callDetails) == 16 && sizeof(ImsCallModifyInfo) == 24,
    "ImsCallModifyInfo layout");
PAYLOAD_ASSERT(offsetof(ImsEconfDialInfo, address) == 0 && offsetof(ImsEconfDialInfo, confValue) == 12 &&
    offsetof(ImsEconfDialInfo, callDetails) == 16 && sizeof(ImsEconfDialInfo) == 24, "ImsEconfDialInfo layout");
PAYLOAD_ASSERT(offsetof(ImsEconfAddMemberInfo, count) == 0 && offsetof(ImsEconfAddMemberInfo, addressList) == 8 &&
    sizeof(ImsEconfAddMemberInfo) == 48, "ImsEconfAddMemberInfo layout");
PAYLOAD_ASSERT(offsetof(CallForwardInfo, number) == 16 && offsetof(CallForwardInfo, time) == 24 &&
    sizeof(CallForwardInfo) == 32, "CallForwardInfo layout");
PAYLOAD_ASSERT(offsetof(SmsWriteArgs, pdu) == 8 && offsetof(SmsWriteArgs, smsc) == 16 && sizeof(SmsWriteArgs) == 24,
    "SmsWriteArgs layout");
PAYLOAD_ASSERT(offsetof(ImsSmsMessage, tech) == 0 && offsetof(ImsSmsMessage, retry) == 4 &&
    offsetof(ImsSmsMessage, messageRef) == 8 && offsetof(ImsSmsMessage, gsmMessage) == 16 &&
    sizeof(ImsSmsMessage) == 24, "ImsSmsMessage layout");
PAYLOAD_ASSERT(offsetof(GsmBroadcastSmsConfigInfo, selected) == 16 && sizeof(GsmBroadcastSmsConfigInfo) == 20,
    "GsmBroadcastSmsConfigInfo layout");
PAYLOAD_ASSERT(sizeof(CdmaBroadcastSmsConfigInfo) == 8, "CdmaBroadcastSmsConfigInfo layout");
PAYLOAD_ASSERT(offsetof(PseudoCellInfo, plmn) == 16 && sizeof(PseudoCellInfo) == 24, "PseudoCellInfo layout");
PAYLOAD_ASSERT(offsetof(SimIoInfo, path) == 8 && offsetof(SimIoInfo, p3) == 24 && offsetof(SimIoInfo, data) == 32 &&
    offsetof(SimIoInfo, pin2) == 40 && offsetof(SimIoInfo, aidPtr) == 48 && sizeof(SimIoInfo) == 56,
    "SimIoInfo layout");
PAYLOAD_ASSERT(offsetof(SimApduInfo, string24) == 24 && sizeof(SimApduInfo) == 32, "SimApduInfo layout");
PAYLOAD_ASSERT(offsetof(SimOpenChannelInfo, string0) == 0, "SimOpenChannelInfo layout");
PAYLOAD_ASSERT(offsetof(SimAuthenticationInfo, string8) == 8 && offsetof(SimAuthenticationInfo, string16) == 16 &&
    sizeof(SimAuthenticationInfo) == 24, "SimAuthenticationInfo layout");
PAYLOAD_ASSERT(offsetof(UiccAuthInfo, length8) == 8 && offsetof(UiccAuthInfo, buffer16) == 16 &&
    offsetof(UiccAuthInfo, length24) == 24 && offsetof(UiccAuthInfo, buffer32) == 32 && sizeof(UiccAuthInfo) == 40,
    "UiccAuthInfo layout");
PAYLOAD_ASSERT(offsetof(UpdateUiccFileInfo, length8) == 8 && offsetof(UpdateUiccFileInfo, buffer16) == 16 &&
    sizeof(UpdateUiccFileInfo) == 24, "UpdateUiccFileInfo layout");
PAYLOAD_ASSERT(offsetof(InitialAttachApnInfo, apn) == 0 && offsetof(InitialAttachApnInfo, protocol) == 8 &&
    offsetof(InitialAttachApnInfo, roamingProtocol) == 16 && offsetof(InitialAttachApnInfo, authType) == 24 &&
    offsetof(InitialAttachApnInfo, username) == 32 && offsetof(InitialAttachApnInfo, password) == 40 &&
    offsetof(InitialAttachApnInfo, string64) == 64 && offsetof(InitialAttachApnInfo, string72) == 72 &&
    sizeof(InitialAttachApnInfo) == 80, "InitialAttachApnInfo layout");
PAYLOAD_ASSERT(offsetof(DataProfileInfo, profileId) == 0 && offsetof(DataProfileInfo, apn) == 8 &&
    offsetof(DataProfileInfo, protocol) == 16 && offsetof(DataProfileInfo, roamingProtocol) == 24 &&
    offsetof(DataProfileInfo, authType) == 32 && offsetof(DataProfileInfo, user) == 40 &&
    offsetof(DataProfileInfo, password) == 48 && offsetof(DataProfileInfo, words56) == 56 &&
    offsetof(DataProfileInfo, string88) == 88 && offsetof(DataProfileInfo, string96) == 96 &&
    sizeof(DataProfileInfo) == 104, "DataProfileInfo layout");
PAYLOAD_ASSERT(offsetof(LaaCmdInfo, string8) == 8 && sizeof(LaaCmdInfo) == 16, "LaaCmdInfo layout");
PAYLOAD_ASSERT(offsetof(SelectCsgIdInfo, string0) == 0 && sizeof(SelectCsgIdInfo) == 24, "SelectCsgIdInfo layout");

#undef PAYLOAD_ASSERT

#endif
