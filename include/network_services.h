/*
 * What the core and the other subsystems need of the network service:
 * the signal configuration read at start-up and the signal parameter, the
 * all-mode support and common-RIL mode, and the EN-DC control switch.
 */
#ifndef OSTREL_NETWORK_SERVICES_H
#define OSTREL_NETWORK_SERVICES_H

#include <stdbool.h>
#include <stdint.h>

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

/* Steps of the modem initialisation and of the screen configuration. */
void ModemRecoverLteReleaseVersion(void);
void UpdateModemXadaptionStatus(void);
bool IsRoamingNetworkModeEnable(void);
void InitRoamingNetworkModeInfo(void);
bool IsSupportLaaEnable(void);
#define ELEVATOR_CONFIG_LEN 10
void GetElevatorConfigFromProp(void);
/* Byte `index` (0..9) of the elevator configuration, 0 or 1; 0 outside. */
uint8_t GetElevatorConfigByte(int32_t index);
void InitRrcStatEnableMode(void);
void ReportRrcConnectionState(void);
void ReportNsaDcState(void);
void SearchNetworkAuto(void);
void RequestedAccessInfo(void);
/* Signal queries, timed callbacks. */
void GetCERSSI(void *param);
void GetCerssiAndLteband(void *param);
void GetCdmaCsq(void *param);
void GetHDRCSQ(void *param);

#ifdef __cplusplus
}
#endif

#endif
