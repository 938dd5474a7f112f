/*
 * What the core and the other subsystems need of the network service:
 * the signal configuration read at start-up and the signal parameter, the
 * all-mode support and common-RIL mode, the EN-DC control switch and NSA
 * state, the network text helpers, and the registration replies with the
 * per-modem registration facts they record.
 */
#ifndef OSTREL_NETWORK_SERVICES_H
#define OSTREL_NETWORK_SERVICES_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "at_channel.h"

#ifdef __cplusplus
extern "C" {
#endif

#define PSEUDO_PLMN_MAX 11
#define PSEUDO_PLMN_LEN 6
#define PSEUDO_DB_BUFFER_SIZE 93

void InitSigPropertyValues(void);
/* Writes the decimal value into the calling modem's rssi parameter. */
void SetRssiProp(int32_t value);
/* The pseudo LTE dB configuration and PLMN list buffers (93 bytes each). */
char *GetLtePseudoDbConfigAddr(void);
char *GetLtePseudoDbPlmnAddr(void);
/* Parses the PLMN list buffer into its entries. */
void SetValueForPseudoPlmnString(void);
int32_t GetPseudoPlmnCount(void);
/* The entry text, or NULL outside 0..count-1. */
const char *GetPseudoPlmnEntry(int32_t index);
/* The granularity thresholds of the configured level_std (decimal at each use). */
int32_t GetSigGsmRssiThreshold(void);
int32_t GetSigWcdmaRscpThreshold(void);
int32_t GetSigLteRsrpThreshold(void);

/* The common-RIL mode. */
typedef enum {
    DOVETEL_SVLTE_MODE = 1,
    DOVETEL_CLG_MODE = 2,
    DOVETEL_CG_MODE = 3,
    DOVETEL_ULG_MODE = 4,
    DOVETEL_VEXA_CG_MODE = 5,
    DOVETEL_VEXA_CGUL_MODE = 6,
    DOVETEL_ALL_MODE = 7,
    DOVETEL_LGU_PLUS_MODE = 8,
} DovetelMode;

int32_t GetDovetelMode(void);
void SetVexaAllModeSupport(bool support);
bool GetVexaAllModeSupport(void);

void InitLendcProperty(void);
bool IsLendcCtrlOn(void);

/* The signal smoothing configuration ("ro.odm.ril.signal_smooth_alg_config"), 0 when off. */
int32_t GetSigSmoothAlgConfig(void);

/* The calling modem's registered flag (0 or 1). */
void SetRegisteredFlg(int32_t value);
int32_t GetRegisteredFlg(void);
/* LTE band trimming at SIM ready and the roaming-band restore at radio on. */
void ReconfigLteBand(void);
void RestoreRoamingBand(void);
/* The roaming-band update of a camped PLMN (not "fffff"), on the reader thread. */
void SetRoamingBandInfo(const char *mcc, const char *plmn);

/* Steps of the modem initialisation and of the screen configuration. */
void ModemRecoverLteReleaseVersion(void);
/* Sets the calling modem's CDMA adaption flags from its acquisition order (without all-mode support). */
void UpdateModemXadaptionStatus(void);
/* The calling modem's CDMA registration adaption flag (0 or 1). */
int32_t GetCdmaRegistrationAdaption(void);
bool IsRoamingNetworkModeEnable(void);
void InitRoamingNetworkModeInfo(void);
bool IsSupportLaaEnable(void);
#define ELEVATOR_CONFIG_LEN 10
void GetElevatorConfigFromProp(void);
/* Byte `index` (0..9) of the elevator configuration, 0 or 1; 0 outside. */
uint8_t GetElevatorConfigByte(int32_t index);
void InitRrcStatEnableMode(void);
void ReportRrcConnectionState(void);
/* The ints of a report line behind its ':' in line order; false when one is missing. */
bool ParseReportInts(const char *line, int32_t *out, size_t count);

/* RRC state: requests 760 and 554, "^RRCSTAT:" and "^CRRCONN:". */
void RequestGetRrcConnectionState(const void *data, size_t dataLen, void *token);
void RequestReleaseRrc(const void *data, size_t dataLen, void *token);
void UnsolicitedRrcConnectionState(const char *line, const char *second);
void UnsolicitedCrrconn(const char *line, const char *second);
/* CDMA adaption and CL mode: requests 104, 659 and 673, "^RATCOMBINEDMODE" and "^CLIMSCFG". */
void RequestCdmaGetSubSource(const void *data, size_t dataLen, void *token);
void RequestSetCtOosCount(const void *data, size_t dataLen, void *token);
void RequestGetRatCombineMode(const void *data, size_t dataLen, void *token);
void UnsolicitedRatCombinedMode(const char *line, const char *second);
void UnsolicitiedClImsCfg(const char *line, const char *second);
/* Link reports and report switches: requests 76, 668, 716 and 741, and the display clock ("^MIPICLK:"). */
void RequestSetLocationUpdates(const void *data, size_t dataLen, void *token);
void RequestSetVtLteQualityReport(const void *data, size_t dataLen, void *token);
void RequestSetReattachRequiredUnsol(const void *data, size_t dataLen, void *token);
void RequestSetUlfreqEnable(const void *data, size_t dataLen, void *token);
void UnsolicitedCellUlfreq(const char *line, const char *second);
void UnsolicitedLteRrcInfo(const char *line, const char *second);
void UnsolicitedLtePdcpInfo(const char *line, const char *second);
void UnsolicitedMipiclkInfo(const char *line, const char *second);
/* Specific PLMN search and detection: requests 734 and 743, "^DETECTPLMN" and "^ELEVATOR". */
void RequestSetNetworkSelectionSpecific(const void *data, size_t dataLen, void *token);
void RequestDetectPlmn(const void *data, size_t dataLen, void *token);
void UnsolicitedDetectPlmn(const char *line, const char *second);
void UnsolicitedElevatorState(const char *line, const char *second);
void ReportNsaDcState(void);
void SearchNetworkAuto(void);
void RequestedAccessInfo(void);
/* Signal queries, timed callbacks. */
void GetCERSSI(void *param);
void GetCerssiAndLteband(void *param);
void GetCdmaCsq(void *param);
void GetHDRCSQ(void *param);

/* Network text and clock helpers. */
int32_t GetStringCommasCount(const char *s);
int32_t GetCountOfNetwork(const char *s);
/* A new copy of the text inside the first open..close pair (caller frees), or NULL. */
char *GetNextElementValue(const char *s, const char *open, const char *close, char **next);
/* The MNC code: value | (digits << 28); INT_MAX for a text that is no 2- or 3-digit MNC. */
int32_t Encode(const char *mnc);
int64_t RilNanoTime(void);
int32_t GetCurrentTime(void);

/* The radio technology shared by the whole system. */
typedef enum {
    VRIL_RAT_UNKNOWN = 0,
    VRIL_RAT_GPRS = 1,
    VRIL_RAT_EDGE = 2,
    VRIL_RAT_UMTS = 3,
    VRIL_RAT_IS95A = 4,
    VRIL_RAT_IS95B = 5,
    VRIL_RAT_1XRTT = 6,
    VRIL_RAT_EVDO_0 = 7,
    VRIL_RAT_EVDO_A = 8,
    VRIL_RAT_HSDPA = 9,
    VRIL_RAT_HSUPA = 10,
    VRIL_RAT_HSPA = 11,
    VRIL_RAT_EVDO_B = 12,
    VRIL_RAT_EHRPD = 13,
    VRIL_RAT_LTE = 14,
    VRIL_RAT_HSPAP = 15,
    VRIL_RAT_GSM = 16,
    VRIL_RAT_TD_SCDMA = 17,
    VRIL_RAT_LTE_CA = 19,
    VRIL_RAT_NR = 20,
    VRIL_RAT_DC_HSPAP = 30,
} VrilRadioTech;

/* The status of +CREG, +CGREG and +C5GREG, and the emergency-only forms of the replies. */
typedef enum {
    REG_STATE_NOT_REG = 0,
    REG_STATE_HOME = 1,
    REG_STATE_SEARCHING = 2,
    REG_STATE_DENIED = 3,
    REG_STATE_UNKNOWN = 4,
    REG_STATE_ROAMING = 5,
    REG_STATE_NOT_REG_EMERGENCY = 10,
    REG_STATE_SEARCHING_EMERGENCY = 12,
    REG_STATE_DENIED_EMERGENCY = 13,
    REG_STATE_UNKNOWN_EMERGENCY = 14,
} RegState;

typedef enum {
    CELL_INFO_TYPE_NONE = 0,
    CELL_INFO_TYPE_GSM = 1,
    CELL_INFO_TYPE_CDMA = 2,
    CELL_INFO_TYPE_LTE = 3,
    CELL_INFO_TYPE_WCDMA = 4,
    CELL_INFO_TYPE_TD_SCDMA = 5,
    CELL_INFO_TYPE_NR = 6,
} CellInfoType;

/* One parsed registration answer; every field preset to -1 by its user. */
typedef struct {
    int32_t mode; /* 1: no location, ask for it; 2: lac and cid present */
    int32_t stat; /* RegState */
    int32_t lac;  /* the TAC for 5G */
    int64_t cid;  /* the NR cell identity for 5G */
    int32_t act;
} RegStatusInfo;

/* One ^SYSINFOEX answer. */
typedef struct {
    int32_t srvStatus;
    int32_t srvDomain;
    int32_t roamStatus;
    int32_t simState;
    int32_t lockState;
    int32_t sysMode;
    int32_t subMode;
} SysInfoEx;

/* The last ^CLOCINFO answer of a modem; ratMode 0 after a failed query. */
typedef struct {
    int32_t ratMode;
    int32_t prev;
    int32_t mcc;
    int32_t mnc;
    int32_t sid;
    int32_t nid;
    int32_t baseId;
    int32_t latitude;
    int32_t longitude;
} CdmaLocInfo;

/* The cell identity inside either registration reply: 40 bytes. */
typedef struct {
    int32_t cellInfoType; /* CellInfoType */
    int32_t align;
    union {
        struct {
            int32_t mcc;
            int32_t mnc; /* Encode form */
            int32_t lac;
            int32_t cid;
            int32_t psc; /* WCDMA only */
        } gsm;           /* GSM, WCDMA and TD-SCDMA */
        struct {
            int32_t mcc;
            int32_t mnc;
            int32_t ci;
            int32_t pci;
            int32_t tac;
        } lte;
        struct {
            int32_t mcc;
            int32_t mnc;
            int64_t nci;
            int32_t pci;
            int32_t tac;
        } nr;
        struct {
            int32_t nid;
            int32_t sid;
            int32_t baseId;
            int32_t latitude;
            int32_t longitude;
        } cdma;
    } u;
    int32_t reserved[2];
} RegCellIdentity;

/* Answer of request 20: 80 bytes. */
typedef struct {
    int32_t regState;
    int32_t radioTech;
    int32_t hostWords[4]; /* 0, -1, 0, 0 */
    int32_t denialReason;
    int32_t align;
    RegCellIdentity cellIdentity;
    int32_t nsaState;
    int32_t tail;
} VoiceRegState;

/* Answer of request 21: 72 bytes. */
typedef struct {
    int32_t regState;
    int32_t radioTech;
    int32_t hostWords[2]; /* -1, 1 */
    RegCellIdentity cellIdentity;
    int32_t nsaState;
    int32_t endcPlmnAvail;
    int32_t dcNrRestricted;
    int32_t endcAvailable;
} DataRegState;

/* Answer of requests 108 and 577: 28 bytes. */
typedef struct {
    int32_t radioTech;
    int32_t srvStatus;
    int32_t srvDomain;
    int32_t roamStatus;
    int32_t sysMode;
    int32_t simState;
    int32_t lockState;
} VoiceRadioTechReply;

/* Requests 20 and 21 (served before the table lookup), 108 and 577. */
void RequestVoiceRegistrationState(const void *data, size_t dataLen, void *token);
void RequestDataRegistrationState(const void *data, size_t dataLen, void *token);
void RequestVoiceRadioTech(const void *data, size_t dataLen, void *token);

/* Registration facts of the calling modem. */
int32_t GetRoamingFlag(void);
int32_t GetDataRoaming(void);
int32_t IsCurRegServValid(void);
int32_t GetLastAct(void);

/* Queries and steps of the registration replies, on the calling command thread. */
int32_t GetVoiceRegStatusInfo(RegStatusInfo *out);
int32_t ParseCregOrCgregAtResponse(AtResponse *resp, RegStatusInfo *out);
int32_t RequestRegistrationStateFor5g(RegStatusInfo *out);
int32_t GetSrvCellLacCidWithC5greg(int32_t restoreLevel, int32_t *tac, int64_t *nci);
/*
 * Parses one "^SYSINFOEX:" line into out, leaving the fields that do not
 * parse as they were: the mask of the fields parsed (SYSINFOEX_...), -1 when
 * the line cannot be read at all.
 */
#define SYSINFOEX_SRV_STATUS 0x01
#define SYSINFOEX_SRV_DOMAIN 0x02
#define SYSINFOEX_ROAM_STATUS 0x04
#define SYSINFOEX_SIM_STATE 0x08
#define SYSINFOEX_LOCK_STATE 0x10
#define SYSINFOEX_SYS_MODE 0x20
#define SYSINFOEX_SUB_MODE 0x40
int32_t ParseSysinfoexLine(const char *line, SysInfoEx *out);
int32_t GetCurrentModemSysinfoex(SysInfoEx *out);
int32_t ConvertSysInfoToType(int32_t subMode);
bool IsNoServiceStatus(void);
int32_t GetRegisterPlmn(char *mcc, int32_t mccSize, char *mnc, int32_t mncSize);
CdmaLocInfo *GetCdmaLocInfo(void);
void KeepUmtsRegRatWhenCidNoChange(RegStatusInfo *reg);
int32_t UpdateRegistrationCellIdentity(RegCellIdentity *id, const RegStatusInfo *reg);
void UpdateVoiceRegistrationForCdma(VoiceRegState *v, const SysInfoEx *si);
void UpdateDataRegistrationForCdma(DataRegState *d, int32_t sysMode);
/* 1 when the card has a CSIM application, 0 when not, -1 when the query failed. */
int32_t GetCardCsimAppStatus(void);
/* Reports the restriction state (1023) with `state`. */
void ReportRestrictionState(int32_t state);

/* NSA (EN-DC) state. */
typedef enum {
    NSA_STATE_NOT_LTE = 0,
    NSA_STATE_NO_ENDC = 1,
    NSA_STATE_ENDC_AVAILABLE = 2,
    NSA_STATE_DUAL_CONNECTED = 5,
} NsaState;

typedef struct {
    int32_t endcAvailable;
    int32_t endcPlmnAvail;
    int32_t endcRestricted;
    int32_t nrPscell; /* 1 an NR secondary cell is added, 2 an NR cell is measured without one */
} LendcInfo;

bool ParseLendc(const char *line, LendcInfo *out);
int32_t GetLendcInfo(LendcInfo *out);
/* Fills the NSA words of the data reply; token may be NULL. */
void GetNsaStateAndEndcParm(DataRegState *reply, int32_t radioTech, int64_t cellId, void *token);
int32_t GetNsaStateFlag(void);
/* The NR option mode the modem last reported (0 until asked). */
int32_t GetNrOptionMode(void);
/*
 * A fresh NSA state of the calling modem from "AT^LENDC?" (nothing stored):
 * 5, 2, or 1, also when the modem has no NR or the query fails. Command
 * thread only.
 */
int32_t GetNsaState(void);
/* The calling modem's NSA-disabled flag: 1 while the library keeps the modem out of EN-DC. */
void SetNsaDisabledFlag(uint8_t flag);
/* That flag of the given modem; 0 for an id outside 0..2. */
uint8_t GetNsaDisabledFlag(int32_t modemId);

/* Carrier aggregation on a data registration: may turn LTE into LTE_CA in ps->act. */
void ProcCaStatusChange(RegStatusInfo *ps);
int32_t GetLteCaState(void);

/* The serving-band report of a data registration in a new cell. */
void QueryServiceCellBand(void);

/* NSA reports and the NR option mode. */
void UnsolicitedNsaPscellInfo(const char *line, const char *second);
void UnsolicitedCongestionFastRecoveryNr(const char *line, const char *second);
void RequestSetZvNrOptionMode(const void *data, size_t dataLen, void *token);
void RequestGetZvNrOptionMode(const void *data, size_t dataLen, void *token);
/* The modem's NR CA switch value, 1000 when unknown. Command thread only. */
int32_t GetNrCaSwitchValue(void);
/* Arms the weekly NR CA switch record of the calling modem once. */
void ReportNrCaSwitchValueZqdInfo(void);

/* Carrier aggregation, LAA, MIMO and coexistence. */
void UpdateMimoState(void);
void UnsolicitedMimoState(const char *line, const char *second);
void UnsolicitedLcaCellEx(const char *line, const char *second);
void RequestSendLaaCmd(const void *data, size_t dataLen, void *token);
void RequestGetLaaState(const void *data, size_t dataLen, void *token);
void RequestGetLteFreqWithWlanCoex(const void *data, size_t dataLen, void *token);
void RequestSetDeepNoDisturbSwitch(const void *data, size_t dataLen, void *token);
void RequestSetIsmcoex(const void *data, size_t dataLen, void *token);

/* Bands. The roaming state of the calling modem is evaluated by IsSetRoamingBand. */
void ReconfigLteBandWithAntState(void *param);
int32_t IsSetRoamingBand(const char *config, const char *mcc);
/* Scene 0 applies, 1 restores; the flag stays the caller's. */
void SetRoamingBand(int32_t *sceneFlag);
void RequestSetBand(const void *data, size_t dataLen, void *token);
void RequestGetBand(const void *data, size_t dataLen, void *token);
void RequestSetBandMode(const void *data, size_t dataLen, void *token);

/* Serving-cell band and pseudo base stations. */
void RequestQueryServiceCellBand(const void *data, size_t dataLen, void *token);
void RequestQueryAvailableBandMode(const void *data, size_t dataLen, void *token);
int32_t CalculateWCDMABandByArfcn(int32_t uarfcn);
/* The band of an LTE EARFCN, NR-ARFCN or TD-SCDMA UARFCN; -1 when none. */
int32_t CalculateLteBandByEarfcn(int32_t earfcn);
int32_t CalculateNrBandByArfcn(int32_t nrArfcn);
int32_t CalculateTdscdmaBandByArfcn(int32_t uarfcn);
void RequestSetPseudocell(const void *data, size_t dataLen, void *token);
void RequestGetNumOfRecPseBaseStation(const void *data, size_t dataLen, void *token);
void RequestGetCapOfRecPseBaseStation(const void *data, size_t dataLen, void *token);
void UnsolicitedRecPseBaseStation(const char *line, const char *second);

/* Antenna, transmit power and UE release capability. */
void RequestSetAntSwitch(const void *data, size_t dataLen, void *token);
void RequestGetAntSwitch(const void *data, size_t dataLen, void *token);
void UnsolicitedAntstate(const char *line, const char *second);
int32_t GetAntState(void);
void RequestSetTransmitPower(const void *data, size_t dataLen, void *token);
void RequestSetPowerGrade(const void *data, size_t dataLen, void *token);
void UnsolicitedXpassInfoRpt(const char *line, const char *second);
void RequestSetLteReleaseVersion(const void *data, size_t dataLen, void *token);
void RequestGetLteReleaseVersion(const void *data, size_t dataLen, void *token);
/* The LTE release of the modem's capability item (9 to 13), or -1. */
int32_t GetLteRelVersion(void);
/* Restarts the protocol stack of a radio that is on (sub-state 1): 0, or -1 when the radio did not come back. */
int32_t EnableModemReboot(void);

/* The calling modem's location class, as its "^PLMN" reports record it: 0 MCC 460, 1 another, 2 none yet. */
void SetLocation(int32_t location);
int32_t GetLocation(void);
/* Whether the card's home PLMN is one of the operator's "46000", "46002", "46007", "46008". */
bool IsCmccOperator(void);
/* The operator group of the card's home PLMN. */
typedef enum {
    OPERATOR_GROUP_CMCC = 0,
    OPERATOR_GROUP_TELECOM = 1,
    OPERATOR_GROUP_CUCC = 2,
    OPERATOR_GROUP_CBN = 3,
    OPERATOR_GROUP_OTHER = 999,
} OperatorGroup;
int32_t GetOperator(void);

/* A network report of the calling modem to the booster: message id and its 16-bit value. */
#define NETWORK_REPORT_NR_NETWORK_CAPABILITY 1
void ReportNetworkReportMsg(uint16_t msgId, uint16_t value);

/* The time zone of the calling modem's last network time (99: none yet). */
int32_t GetCurrentTimezone(void);
/* Takes the zone from a network time string such as "26/12/31,08:15:30+32,00". */
void SetCurrentTimezone(const char *nitz);

/* The built-in operator table: its size and the numeric of a row (NULL outside). */
size_t GetOperatorNamesTblSize(void);
const char *GetOperatorNamesTblNumeric(size_t index);
size_t GetRilDefaultNwNameListV2TblSize(void);

/* Operator name, network search and selection requests. */
void RequestOperator(const void *data, size_t dataLen, void *token);
void RequestQueryNetworkSelectionMode(const void *data, size_t dataLen, void *token);
void RequestSetNetworkSelectionAuto(const void *data, size_t dataLen, void *token);
void RequestSetNetworkSelectionManual(const void *data, size_t dataLen, void *token);
void RequestQueryAvailableNetworks(const void *data, size_t dataLen, void *token);
void RequestGetLocationInfo(const void *data, size_t dataLen, void *token);
void RequestGetPlmnInfo(const void *data, size_t dataLen, void *token);

/* Network lines, on the reader thread. */
void UnsolicitedInitLocinfo(const char *line, const char *second);
void UnsolicitedExistNetworkInfo(const char *line, const char *second);
void UnsolicitedNrNetworkCapbility(const char *line, const char *second);
void UnsolicitedNitzTime(const char *line, const char *second);
void UnsolicitedCdmaNitzTime(const char *line, const char *second);
void UnsolicitedVsimPlmnSearchResult(const char *line, const char *second);
void UnsolicitedRegisterPlmnsChanged(const char *line, const char *second);
void UnsolicitedSysInforInd(const char *line, const char *second);
void UnsolicitedNetworkRejectInfo(const char *line, const char *second);
void UnsolicitedAccessInfo(const char *line, const char *second);
void UnsolicitedNetworkChanged(const char *line, const char *second);
/* The same handler under the name the NSA code calls it by. */
void UnsolicitedNrMeasment(const char *line, const char *second);
void UnsolicitedNetworkStateChanged(const char *line, const char *second);
void UnsolicitedNetworkCgregChanged(const char *line, const char *second);
void UnsolicitedNetworkChangedForC5GREG(const char *line, const char *second);
void UnsolicitedAvailableNetworks(const char *line, const char *second);
void UnsolicitedCommonCmeError(const char *line, const char *second);
void UnsolicitedSearchedPlmnListInfo(const char *line, const char *second);

#ifdef __cplusplus
}
#endif

#endif
