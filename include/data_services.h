/*
 * The packet data service: the per-modem PDP context tables, their mutex
 * and the helpers of the data-call code; the network interfaces of the
 * calls and the TCP-reset netlink; addresses, name servers, MTU and the data
 * call list; the start-up parameters of fast dormancy, PS attach, the
 * emergency PDN, the direct retry and the PDU send count; data allowance.
 */
#ifndef OSTREL_DATA_SERVICES_H
#define OSTREL_DATA_SERVICES_H

#include <pthread.h>
#include <stddef.h>
#include <stdbool.h>
#include <stdint.h>
#include <sys/time.h>
#include "vril_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define PDP_ADDRESSES_LEN 96

typedef enum {
    PDP_STATE_FREE = 0,
    PDP_STATE_ACTIVATING = 1,
    PDP_STATE_V4_UP_WAIT_V6 = 2,
    PDP_STATE_V6_UP_WAIT_V4 = 3,
    PDP_STATE_V4_FAIL_WAIT_V6 = 4,
    PDP_STATE_V6_FAIL_WAIT_V4 = 5,
    PDP_STATE_DEACTIVATING = 6,
    PDP_STATE_CONNECTED = 9,
} PdpState;

/* One slot of a modem's PDP context table, bound for good to one interface. */
typedef struct {
    int32_t cid; /* 0: slot free */
    const char *ifName;
    int32_t nicId;
    char addresses[PDP_ADDRESSES_LEN];
    const char *disableIpv6Path;
    int32_t state; /* PdpState */
    char *pdpType;
    void *rilToken;
    void *rilToken2;
    const char *ipv6Gateway;
    char *apn;
    char *apnType;
    uint8_t directRetryLeft;
    int32_t apnCount;
    /* 1 while the token field holds a direct-retry copy (a heap int32 of the
     * token word) instead of the host's token: copies are freed here and
     * never handed to the host; host tokens are answered and never freed. */
    uint8_t rilTokenIsCopy;
    uint8_t rilToken2IsCopy;
} PdpContext;

/* Guards a modem's table and everything in its slots; not recursive. */
extern pthread_mutex_t g_ostrelPdpMutex[MODEM_MAX];

/* Binds the calling modem to its table; needs no modem. */
void InitPdpContextTbl(void);
PdpContext *GetPdpContextTbl(void);
int32_t GetPdpContextTblSize(void);

/*
 * Everything below works on the calling modem's table and expects the
 * caller to hold that modem's g_ostrelPdpMutex.
 */
/* Slot indexes, -1 when none matches. */
int32_t FindFreePdpContext(void);
int32_t FindPdpContextByCid(int32_t cid);
int32_t FindPdpContextByToken(int32_t tokenId); /* -1 for tokenId 0 */
/* Slots in states 1, 2, 3 and 9. */
int32_t GetActivePdpNum(void);
/* Gives a slot back; a request still waiting on it is answered
 * VRIL_E_RADIO_NOT_AVAILABLE. An index out of range is only logged. */
void FreePdpContext(int32_t pdpIndex);
/* Frees every PDP context of the calling modem whose cid is 1 or more; the
 * caller holds the modem's g_ostrelPdpMutex. */
void ResetAllPdpContext(void);

/* The request serial in a token's first word; 0 for NULL. */
int32_t PdpTokenId(const void *token);
/* Stores the host's token of a waiting request (first or second). */
void HoldPdpHostToken(PdpContext *slot, void *token);
void HoldPdpHostToken2(PdpContext *slot, void *token);
/* Stores a direct-retry copy: a heap int32 that the slot then owns. */
void HoldPdpTokenCopy(PdpContext *slot, int32_t *copy);
void HoldPdpTokenCopy2(PdpContext *slot, int32_t *copy);
/* Answers the held host tokens (first, then second) with `error` and no
 * data, and clears them; held copies are freed, never answered. */
void RspCompletedRequest(PdpContext *slot, int32_t error);
/* The same for one token, with a response record. */
void CompletePdpToken(PdpContext *slot, int32_t error, const void *response, size_t responseLen);
void CompletePdpToken2(PdpContext *slot, int32_t error, const void *response, size_t responseLen);
/* Frees the held direct-retry copies and clears their fields; host tokens stay. */
void FreePdpToken(PdpContext *slot);

/* Two requests on one PDP. */
bool IsInputApnExisted(const PdpContext *slot, const char *apn, const char *protocol);
bool IsActivateExistedApn(const char *apn, const char *protocol, PdpContext **slot);
void ProcActivateExistedApn(PdpContext *slot, void *token);
bool IsDeactivateRedundantApn(const PdpContext *slot);
void ProcDeactivateRedundantApn(PdpContext *slot, void *token);
void ProcPdpConnected(PdpContext *slot);

/* The default internet PDP. */
bool IsDefaultApnName(const char *apn); /* one of the six default names, case-sensitive */
int32_t GetDefaultCidFlag(void);
void SetDefaultCidFlag(int32_t cid);
int32_t GetDefaultCid(void);

bool IsIpv6Support(void);
bool R1Cust(void);
bool DcmCust(void);
bool SbmCust(void);
/* The modem's NV flag that allows the default PDN to be torn down; 0 on any failure. */
int32_t GetAllowDefPdnTeardownFlg(void);

/* Opens and registers the TCP-reset netlink socket on modem 1: 0 or -1. */
int32_t StartRilTcpNetLink(void);
/* Asks the kernel TCP module to reset the connections of ifName: 1 sent, 0 not. */
int32_t RequsetTcpReset(int32_t modemId, const char *ifName);
/* Deep copy of length / 8 string pointers (NULL entries stay NULL); NULL for none. */
char **TcpDispatchStrings(char **strings, size_t length);
void TcpFreeStrings(char **strings, size_t length);

/*
 * Network interfaces of the data calls. Every operation opens its own
 * socket and closes it again; addresses are the modem's text.
 */
struct ifreq;
bool BringDownInterface(int32_t sock, struct ifreq *ifr);
bool BringUpWithNoArp(int32_t sock, struct ifreq *ifr);
/* Address, netmask and point-to-point peer, each an IPv4 address in network byte order. */
bool SetInterfaceInit(int32_t sock, struct ifreq *ifr, uint32_t address, uint32_t netmask, uint32_t peer);
/* Removes every address but the IPv6 link-local ones: 0, -1 for no name, or the
 * negative errno of the last failed IPv6 removal. */
int32_t ClearNicIpAddr(const char *ifName);
bool SetRmnetDeviceDown(const char *ifName);
bool Ipv4SockectInit(PdpContext *slot, const char *ipv4Address, bool bringDown);
bool Ipv6SockectInit(PdpContext *slot, const char *ipv6Address, bool bringDown);
bool Ipv4RmnetEmcInit(bool bringDown);
bool Ipv6RmnetEmcInit(bool bringDown);
bool Ipv4ImsRmnetInit(const char *ipv4Address, bool bringDown);
bool Ipv6ImsRmnetInit(const char *ipv6Address, bool bringDown);
/* Writes "0" (state 0, IPv6 on) or "1" (state 1, off) into an interface's disable_ipv6 switch. */
void SetKernelIpv6State(int32_t state, const char *path);

/* Whether "rmnet_ims" was up before this library configured each family. */
bool GetIsV4ImsRmnetUpFlag(void);
void SetIsV4ImsRmnetUpFlag(bool up);
bool GetIsV6ImsRmnetUpFlag(void);
void SetIsV6ImsRmnetUpFlag(bool up);

/* VRIL_UNSOL_EXT_VT_DATA_CONNECT, 104 bytes: six IPv4 values in host order
 * (first octet lowest) or six IPv6 addresses in network order. */
typedef struct {
    int32_t domain;
    int32_t family; /* 0 IPv4, 1 IPv6 */
    uint8_t addresses[96];
} VtDataConnectReport;

/* VRIL_UNSOL_EXT_VT_DATA_DISCONNECT, 8 bytes. */
typedef struct {
    int32_t domain;
    int32_t family; /* 0 IPv4, 1 IPv6 */
} VtDataDisconnectReport;

/* IPv6 text into 16 bytes in network order; 16 zero bytes for a text inet_pton refuses. */
void Ipv6Addr2ByteStream(const char *text, uint8_t out[16]);
/* The video-telephony bearer lines (reader thread). */
void UnsolicitedVtDataConnectIpv4(const char *s, const char *second);
void UnsolicitedVtDataConnectIpv6(const char *s, const char *second);
void UnsolicitedVtDataDisconnect(const char *s, const char *second);

#define EMC_PDP_TEXT_LEN 96

typedef enum {
    EMC_PDN_STATE_IDLE = 0,
    EMC_PDN_STATE_CONNECTED = 1,
    EMC_PDN_STATE_CONNECTING = 2,
    EMC_PDN_STATE_DISCONNECTING = 3,
} EmcPdnState;

/* The emergency PDN of a modem, on "rmnet_emc0". */
typedef struct {
    const char *ifName;
    char ipv4Addr[EMC_PDP_TEXT_LEN];
    char ipv4Dns1[EMC_PDP_TEXT_LEN];
    char ipv4Dns2[EMC_PDP_TEXT_LEN];
    char ipv6Addr[EMC_PDP_TEXT_LEN];
    char ipv6Dns1[EMC_PDP_TEXT_LEN];
    char ipv6Dns2[EMC_PDP_TEXT_LEN];
    char ipv4Gateway[EMC_PDP_TEXT_LEN];
    const char *ipv6Gateway;
    int32_t ipv4Mtu;
    int32_t ipv6Mtu;
    int32_t state; /* EmcPdnState */
    int32_t ipType; /* 0 none, 1 IPv4, 2 IPv6, 3 both */
    void *rilToken;
} EmcPdpContext;

/* The calling modem's record; guarded by its g_ostrelPdpMutex. */
EmcPdpContext *GetEmcPdpCtx(void);
/* Sends "AT^IMSEMCSTAT=<on>": 1 when the modem answered OK, else 0. */
int32_t SendEmcPdpConnectRequest(int32_t on);
/* Answers the request the record waits for with a response filled from it. */
void ReportEmcDataCallResponse(void);
/* Handlers of SETUP_DATA_CALL_EMERGENCY (697) and its deactivation (698). */
void RequestSetupDataCallEmergency(const void *data, size_t dataLen, void *token);
void RequestDeactivateDataCallEmergency(const void *data, size_t dataLen, void *token);
/* "^IMSEMCSTAT:" (reader thread) and the work it queues on channel 0. */
void UnsolicitedEmcDataConnectState(const char *s, const char *second);
void OnEmcDataConnect(void *param);
void OnEmcDataDisconnect(void *param);
/* Timers: the pointer value is the number of the request they were armed for. */
void SetupDataCallEmergencyTimeout(void *param);
void DeactivateDataCallEmergencyTimeout(void *param);

/* What the host learns of one data call: 128 bytes, natural alignment. */
typedef struct {
    int32_t status;
    int64_t retryTime;
    int32_t cid;
    int32_t active; /* 0 inactive, 1 active (set-up answers), 2 active and up (list entries) */
    char *type;
    char *ifName;
    char *addresses;
    char *dnses;
    char *gateways;
    char *pcscf;
    int32_t mtu;
    int32_t ipv6Mtu;
    char *reservedText1;
    char *reservedText2;
    char *reservedText3;
    int32_t reservedValue;
    char *reservedText4;
    char *reservedText5;
} DataCallResponse;

/* Fail details of a call end, handed to the list. */
typedef struct {
    int32_t cid;
    int32_t cause;
    int32_t retryTime;
} DataCallFailInfo;

#define DATA_CALL_DNSES_LEN 194
#define IPV4_TEXT_LEN 96
/* Name servers of the last resort, when neither the network nor the operator gives any. */
#define FALLBACK_DNS_PRIMARY "8.8.8.8"
#define FALLBACK_DNS_SECONDARY "8.8.4.4"
/* Fail cause of a call end that carries none. */
#define DATA_CALL_CAUSE_UNKNOWN 65536

/* One "^DHCP:" field (8 hexadecimal digits, first octet lowest) as dotted text into out[96]. */
void Ipv4AddrFormat(const char *hexText, char *out);
/* The call's addresses and name servers: 1 with heap strings the caller frees, or 0. */
int32_t GetIpv4Address(int32_t cid, char **address, char **dnses);
int32_t GetIpv6Address(int32_t cid, char **address, char **dnses);
/* Heap gateway texts, or NULL. */
void GetIpv4GatewayAddress(char **gateway, const char *address);
void GetIpv4v6GatewayAddress(char **gateway, const char *ipv4Gateway, const char *ipv6Gateway);
int32_t GetMtuFromModem(int32_t cid);
int32_t GetMtuFromCfg(void);
int32_t GetMtu(int32_t cid);
/* Fills dnses[194] from the operator name servers. */
void UpdataDnsIfNoLastHplmnDns(char *dnses);

/* Handler of VRIL_REQUEST_DATA_CALL_LIST. */
void RequestDataCallList(const void *data, size_t dataLen, void *token);
/* Builds the list and answers the token, or without one reports a change. Under the mutex. */
void GetDataCallList(void *token, const DataCallFailInfo *failInfo);
/* GetDataCallList(NULL, failInfo) unless the radio is off; under the mutex. */
void OnDataCallListChanged(const DataCallFailInfo *failInfo);
/* Timer callback: the same, taking the calling modem's mutex itself. */
void OnDataCallListChangedEvent(void *param);
/* VRIL_E_RADIO_NOT_AVAILABLE without a SIM, else VRIL_E_GENERIC_FAILURE, no data. */
void RilReturnWithFailure(void *token);

/* Answers to a second request on a shared PDP; each answers rilToken2 once. */
void ResponseExistedIpv4Setup(PdpContext *slot);
void ResponseExistedIpv6Setup(PdpContext *slot);
void ResponseExistedIpv4v6Setup(PdpContext *slot);

/* Ends the modem-1 PS scene once no slot of the modem is active (called by FreePdpContext). */
void TryClearM1PsScene(void);

/* Fast dormancy and CDMA dormancy parameters, fixed at start-up. */
void InitFastDormancyParam(void);
void InitCdmaDormancyParam(void);
int32_t GetFastDormancyMode(void);
int32_t GetFastDormancyScreen(void);
uint32_t GetFastDormancyTimeLen(void);          /* seconds */
uint32_t GetFastDormancyTimeLenScreenOff(void); /* seconds */
int32_t GetCdmaDormancyMode(void);
int32_t GetCdmaDormancyScreen(void);
uint32_t GetCdmaDormancyTimeLen(void);
uint32_t GetCdmaDormancyTimeLenScreenOff(void);

/* One cid's PDP context and authentication as the modem keeps them (48 bytes on the 64-bit build). */
typedef struct {
    char *protocol; /* "IP", "IPV6", "IPV4V6", possibly followed by the marker "PCSCF" */
    char *apn;
    int32_t auth_type; /* 0 none; above 2 is sent as 1 */
    char *user;
    char *passwd;
    int32_t cid; /* 0: the default cid */
} DataProfile;

/* 0 for NULL, else atoi with a value above 2 taken as 1. */
int32_t Auth2Type(const char *text);
/* 1 when the requested profile a and the modem's b are the same for the attach. */
int32_t CompareApnProfile(const DataProfile *a, const DataProfile *b);
/* The default cid's profile from the modem (heap strings, freed with FreeDataProfile): 1 or 0. */
int32_t GetDataProfile(DataProfile *profile);
/* Writes the profile's context and authentication for its cid: 1 or 0. */
int32_t SetDataProfile(const DataProfile *profile);
int32_t SendAuthCmd(const char *user, const char *passwd, const char *authText, int32_t cid);
void FreeDataProfile(DataProfile *profile);

/* The host's profile requests: SET_INITIAL_ATTACH_APN (111), SET_DATA_PROFILE
 * (128), MODIFY_DATA_PROFILE (546), GET_DATA_PROFILE (549). */
void RequestSetInitialAttachApnPreproc(const void *data, size_t dataLen, void *token);
void RequestSetDataProfile(const void *data, size_t dataLen, void *token);
void RequestModifyDataProfile(const void *data, size_t dataLen, void *token);
void RequestGetDataProfile(const void *data, size_t dataLen, void *token);
/* The four attach-APN parameter keys of the calling modem into 48-byte buffers; empty for modem 2. */
void UpdateAttachProp(char *curApnKey, char *oldApnKey, char *curProtoKey, char *oldProtoKey);
/* True when the modem's attach profile was set by its NV configuration (modems 0 and 1). */
bool IsNvMatching(void);
/* The modem-1 PS scene: queued by ALLOW_DATA, sent ("AT^PSSCENE") now or when the last active slot is freed. */
void SetM1PsScene(int32_t scene);
void SetM1PsSceneCallback(void *param);
void SendM1PsScene(int32_t scene);

void InitDisableGwPsAttachFlag(void);
bool IsDisableGwPsAttach(void);

void InitOstrelRilDataModule(void);
/* True: the host's requests set the emergency PDN up and down. */
bool IsEstEmcPdnFromAcore(void);

#define DIRECT_RETRY_DEND_CODES 8
#define DIRECT_RETRY_CMD_LEN 180

typedef struct {
    uint8_t switchFlag;
    uint8_t doingFlag;
    uint16_t timeoutSeconds;
    int32_t maxRetryCnt;
    int32_t pdpIndex;
    int32_t errCode;
    int32_t cid;
    int32_t tokenId;
    int32_t dendErrCodes[DIRECT_RETRY_DEND_CODES]; /* -1: empty entry */
} RilDirectRetryConfig;

void InitRilDirectRetryProperty(void);
/* The calling modem's record. */
RilDirectRetryConfig *GetRilDirectRetryConfig(void);

/*
 * The direct retry's steps as the data-call code calls them; every caller
 * holds the modem's g_ostrelPdpMutex. Only modem 0 ever retries.
 */
/* Keeps a default-cid setup's command: which 0 the context definition, 1 the dial-up. */
void BackupCmdSetForRilDirectRetry(int32_t pdpIndex, const char *cmd, int32_t cid, int32_t which);
/* Records a new default-cid call and gives its slot the configured retries. */
void ResetNewDirectRetryInfo(int32_t pdpIndex, int32_t cid, int32_t tokenId);
/* 1 with the spare cid in *newCid (the saved commands then name it), else 0. */
int32_t NeedRilDirectRetry(int32_t pdpIndex, int32_t errorCode, int32_t retryTime, int32_t *newCid);
/* 1 once the replay is queued; on 0 the caller reports the loss itself. */
int32_t DoRilDirectRetry(int32_t newCid, int32_t pdpIndex, int32_t errorCode);
/* 1 when the "^DCONN:" address (ipType 0 IPv4, 1 IPv6) belonged to a running retry and was dealt with. */
int32_t ProcDconnForRilDirectRetry(PdpContext *slot, int32_t ipType, const char *address);
/* 1 when the "^DEND:" ended a running retry and was dealt with. */
int32_t ProcDendForRilDirectRetry(PdpContext *slot, const char *typeText, int32_t errorCode, int32_t retryTime);
/*
 * Ends the running retry of the retried call's slot and reports the call's
 * loss under its former cid: 1 done, 0 (nothing changed) for any other
 * slot, which the caller ends by its own path.
 */
int32_t RollbackforDirectRetryFail(int32_t needModemRollback, const char *typeText, int32_t errorCode,
    PdpContext *slot, int32_t retryTime);
/* Before a new setup: clears a slot still under a spare cid (unless the APN type has bit value 2). */
void RollbackDirectRetryforNewSetupDataCall(const char *apnTypeText);
/* The slot that carries the default cid's call under a spare cid (*cid then names it), else -1. */
int32_t FindValidPdpContextForRilDirectRetry(int32_t *cid);
/* Frees a running retry's token copy before a host token takes the slot. */
void ProcRilDirectTryPdpToken(PdpContext *slot);
/* Queued work: the spare cid's clean-up (the cid in the pointer), the replay and the retry's timeout. */
void SendRollbackCmdSetForRilDirectRetry(void *param);
void HandleDirectRetryCmdSet(void *param);
void DirectRetrySetupDataCallTimeout(void *param);

void InitRilPduSendTimes(void);
/* 1 to 5, or -1 when the PDU command is not sent. */
int32_t GetRilPduSendTimes(void);

/* Data call setup: the handler of VRIL_REQUEST_SETUP_DATA_CALL and its steps. */
void RequestSetupDataCallPreproc(const void *data, size_t dataLen, void *token);
void RequestSetupDataCall(const void *data, size_t dataLen, void *token);
void RequestSetupDataCallEnhance(const void *data, size_t dataLen, void *token);
/* Timer callback: takes and frees a heap int32 holding the request's token word. */
void SetupDataCallTimeout(void *tokenIdCopy);
void InterceptImsNetwork(void *token);
/* The 160-second setup and 85-second deactivation intervals. */
const struct timeval *GetActivePdpTimeoutAddr(void);
const struct timeval *GetDeactivePdpTimeoutAddr(void);
/* Reports one data-connection event record (VRIL_UNSOL_EXT_RIL_ZQD_IND). */
void SetDataConnectionInfo2Zqd(int32_t kind, int32_t cause, const char *protocol, const char *apn,
    const char *apnType);
bool IsInvalidString(const char *text);
bool StringCompare(const char *a, const char *b);
int32_t ConvertLastPsFailCause(int32_t cause);
/* 0 not known yet, 1 multi PDN, 2 single PDN. */
int32_t GetPdpMulteState(void);
bool SupportImproveSlaveModemDataPrior(void);

/* "^DCONN:" and "^DEND:": the reader-thread rows and the queued handlers. */
void UnsolicitedDconn(const char *line, const char *second);
void UnsolicitedDend(const char *line, const char *second);
void OnDataConnEvent(void *line);
void OnDataDisconnEvent(void *line);
/* 1 configured, 0 failed, -1 taken over by the direct retry. */
int32_t OnIpv4DataCallSetup(PdpContext *slot, bool disableIpv6, bool answer);
int32_t OnIpv6DataCallSetup(PdpContext *slot, bool answer);
void OnDataCallReleased(PdpContext *slot, const char *family, int32_t errorCode, int32_t backOff);
int32_t UpdateFailCause(int32_t errorCode);
void UpdatePsActivateControlState(const PdpContext *slot);

/* Handlers of VRIL_REQUEST_DEACTIVATE_DATA_CALL (four and six channels). */
void RequestDeactivateDataCall(const void *data, size_t dataLen, void *token);
void RequestDeactivateDataCallPreproc(const void *data, size_t dataLen, void *token);
void RequestDeactivateDataCallCallback(void *record);
void DeactivateDataCallTimeout(void *tokenIdCopy);

/* PS attach state from "AT+CGREG?" (0 on any failure) and the activate-control value. */
int32_t GetPsAttachState(void);
/* "AT^CGCATT": attach 1 or detach 0; selector 0 the PS domain, 1 CS and PS. 1 done, 0 failed. */
int32_t DataConnection(int32_t attach, int32_t selector);
int32_t DataConnectionAttach(int32_t selector);
int32_t DataConnectionDetach(int32_t selector);
int32_t GetActivateControlState(void);
void SetActivateControlState(int32_t value);

/* Handler of VRIL_REQUEST_ALLOW_DATA; completes the request itself. */
void RequestSetDataAllowed(const void *data, size_t dataLen, void *token);
/* Handlers of DATA_CONNECTION_DETACH (547) and EXT_DATA_CONNECTION_ATTACH (548): "AT^CGCATT". */
void RequestDataConnectionDetach(const void *data, size_t dataLen, void *token);
void RequestDataConnectionAttach(const void *data, size_t dataLen, void *token);
/* Reports 1002 when the order is CDMA 1x without LTE (has "04", neither "03" nor "07"). */
void TriggerPsRegistrationUpdate4Cdma1x(const char *order);
/* Queued work of the slave modem's data priority: the restore and keep
 * booster messages (channel 2) and the 30-second check (channel 1). */
void RestoreSlaveModemDataPriorCallback(void *param);
void KeepImproveSlaveModemDataPriorCallback(void *param);
void CheckDetachPsStateCallback(void *param);

/* The fast-dormancy steps of SIM ready and of the screen handling. */
void SetTrySetFastdormCnt(int32_t value);
void SetFastDormancyConfig(void);
const struct timeval *GetTimeValSetFdAddr(void); /* the 10-second repeat interval */
void TrySetFastDorm(void *param);
void TrySetCdmaDormancy(void *param);
void InitFastDormancy(int32_t screenState);
void InitCdmaDormancy(int32_t screenState);
bool IsInWcdmaTimer(void);
bool IsInCdmaTimer(void);
/* The dormancy window step of each registration reply, with the ^SYSINFOEX system mode. */
void FastDormParaConfig(int32_t sysMode);
/* 2 for an acquisition order with "07", 1 with "03" or "00", else 0 (also on failure). */
int32_t GetCurrentAcqorder(void);
/* The window timer (channel 0); the pointer value is the number of its window. */
void T1TimeoutCallback(void *param);

/* Flow statistics: requests 625, 626, 627, 646, 648 and 649, and the flow
 * reports (reader thread), whose fields point into the modem's texts. */
void RequestGetDsFlowInfo(const void *data, size_t dataLen, void *token);
void RequestClearDsFlowInfo(const void *data, size_t dataLen, void *token);
void RequestSetDsFlowReportFlag(const void *data, size_t dataLen, void *token);
void RequestSetApDsFlowReportConfig(const void *data, size_t dataLen, void *token);
void RequestSetDsFlowNvWriteConfigPara(const void *data, size_t dataLen, void *token);
void RequestGetDsFlowNvWriteConfigPara(const void *data, size_t dataLen, void *token);
void UnsolicitedDsFlowInfoReport(const char *s, const char *second);
void UnsolicitedApDsFlowInfoReport(const char *s, const char *second);
void UnsolicitedVtFlowInfoReport(const char *s, const char *second);

/* The route selection policy notice (reader thread) and its section walk on
 * channel 0; the APN-AMBR notice; the booster's session-AMBR query, which
 * answers its request once. */
void UnsolicitedUrspRpt(const char *line, const char *second);
void OnUrspRptEvent(void *param);
void UnsolicitedApnAmbr(const char *s, const char *second);
void HandleGetAmbrForSA(void *token, const uint8_t *data, uint16_t dataLen);

/* The other data requests and notices. */
void DeactivatePdpConnectionByCid(int32_t cid);
void RequestLastDataCallFailCause(const void *data, size_t dataLen, void *token);
void RequestResetAllConnections(const void *data, size_t dataLen, void *token);
void RequestInformModemTetherStatus(const void *data, size_t dataLen, void *token);
void RequestSetDataSwitch(const void *data, size_t dataLen, void *token);
void RequestSetDataRoamSwitch(const void *data, size_t dataLen, void *token);
void RequestGetLteAttachInfo(const void *data, size_t dataLen, void *token);
void RequestStartKeepalive(const void *data, size_t dataLen, void *token);
void RequestStopKeepalive(const void *data, size_t dataLen, void *token);
void RequestStartlce(const void *data, size_t dataLen, void *token);
void RequestPullIcedata(const void *data, size_t dataLen, void *token);
void UnsolicitedLimitPdpActInd(const char *s, const char *second);
void UnsolicitedCmeErr150(const char *s, const char *second);

#ifdef __cplusplus
}

#include <string>
#include <vector>

static_assert(sizeof(void *) != 8 || sizeof(DataCallResponse) == 128, "the host reads 128-byte records");
static_assert(sizeof(void *) != 8 || sizeof(DataProfile) == 48, "the host reads 48-byte profiles");

/*
 * One data call while this library builds an answer: owned texts, empty
 * where nothing is known. The host sees it through DataCallView, where an
 * empty text is "" and never NULL.
 */
struct DataCallRecord {
    int32_t status = 0;
    int64_t retryTime = 0;
    int32_t cid = 0;
    int32_t active = 0;
    std::string type;
    std::string ifName;
    std::string addresses;
    std::string dnses;
    std::string gateways;
    int32_t mtu = 0;
    int32_t ipv6Mtu = 0;
};
/* Starting points of a set-up answer. */
DataCallRecord DataCallFailureTemplate(void);  /* retryTime -1, cid 0, active 0 */
DataCallRecord DataCallSuccessTemplate(void);  /* retryTime 0 */
/* The host layout of a record; its texts point into the record. */
DataCallResponse DataCallView(const DataCallRecord &record);
/*
 * Steps 1 to 4 of the data call list: reads "AT+CGACT?" and "AT+CGDCONT?",
 * fills the records and frees the slots whose context the modem dropped.
 */
enum class DataCallListResult {
    OK,          // records filled; changed tells whether the host must hear of it
    EMPTY,       // the modem listed no context
    QUERY_FAILED, // a command failed: nothing known, nothing changed
    BAD_ANSWER,  // an answer line could not be read
};
DataCallListResult BuildDataCallList(const DataCallFailInfo *failInfo, std::vector<DataCallRecord> &records,
    bool &changed);
/* Answers the token with the list, or without one reports it when report is set. */
void SendResponseInGetDataCallList(void *token, const std::vector<DataCallRecord> &records, bool report);

/* The emergency record's answer: active, addresses and interface set up
 * again only when it is connected; the caller holds the PDP mutex. */
void FillEmcDataCallResponse(DataCallRecord &response);

static_assert(sizeof(VtDataConnectReport) == 104, "the host reads 104-byte connect reports");
static_assert(sizeof(VtDataDisconnectReport) == 8, "the host reads 8-byte disconnect reports");

/* Holds a modem's g_ostrelPdpMutex for a scope. */
class PdpMutexGuard {
public:
    explicit PdpMutexGuard(int32_t modemId) : mutex_(&g_ostrelPdpMutex[modemId]) { pthread_mutex_lock(mutex_); }
    ~PdpMutexGuard() { pthread_mutex_unlock(mutex_); }
    PdpMutexGuard(const PdpMutexGuard &) = delete;
    PdpMutexGuard &operator=(const PdpMutexGuard &) = delete;

private:
    pthread_mutex_t *mutex_;
};
#endif

#endif
