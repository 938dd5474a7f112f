/*
 * The booster event handlers of g_boosterRilEvent, the get-info and
 * unsolicited handlers around them, and the operations they offer beside
 * the table. Every event handler receives the message data and its whole
 * 16-bit length, runs on the OEM-hook request's command thread, and never
 * answers the request.
 */
#ifndef OSTREL_BOOSTER_EVENTS_H
#define OSTREL_BOOSTER_EVENTS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Property overrides, NR switch and 4R2R votes. */
void HandleBoosterEvent(const uint8_t *data, uint16_t dataLen);            /* 1 */
void HandleBooster4R2REvent(const uint8_t *data, uint16_t dataLen);        /* 8 */
void HandleBoosterScgQuickAddEvent(const uint8_t *data, uint16_t dataLen); /* 9 */
void HandleProtocolConfig(const uint8_t *data, uint16_t dataLen);          /* 15 */
void HandleSaWeakSignalTo4gEvent(const uint8_t *data, uint16_t dataLen);   /* 21 */
void HandleSetNrImsswitchEvent(const uint8_t *data, uint16_t dataLen);     /* 22 */
void HandleModemResetEvent(const uint8_t *data, uint16_t dataLen);         /* 30 */

uint8_t GetSaWeakSignalThresholdFlag(void);
void SetSaWeakSignalThresholdFlag(uint8_t flag);
/* Sends the SA weak-signal threshold and cycles a radio that is on; clears the flag. */
void HandleSaWeakSignalThreshold(void);

/* Vote ids: 101..106 (106 shares the bit of 101) and 201..202. */
void VoteNrSwitch(int32_t eventId, int32_t nrSwitch, int32_t isFastToNr);
void SetNrSwitch(int32_t status, int32_t eventId, int32_t isFastToNr);
void Vote4R2RHandover(uint32_t eventId, int32_t switchStatus);

/* Uplink layers, SCDD and temperature control. */
void HandleS2t1tSettingEvent(const uint8_t *data, uint16_t dataLen);        /* 23 */
void HandleUplinkLayersSettingEvent(const uint8_t *data, uint16_t dataLen); /* 29 */
void HandleSpeedTestingStatusEvent(const uint8_t *data, uint16_t dataLen);  /* 35 */
void HandleHighSpeedRailStatusEvent(const uint8_t *data, uint16_t dataLen); /* 36 */
void HandleTempEvent(const uint8_t *data, uint16_t dataLen);                /* 39 */
void HandleSCDDSettingEvent(const uint8_t *data, uint16_t dataLen);         /* 40 */
void HandleModemRestartStatusEvent(const uint8_t *data, uint16_t dataLen);  /* 43 */
/* Request 742: int32 state, int32 type (0 machine level, 1 PA level). Answers 0 or 2 without data. */
void RequestSetTemperatureControl(const void *data, size_t dataLen, void *token);
/* "^TEMPPROTECT: <state>" */
void UnsolicitedLowTemperatureInd(const char *line, const char *second);
/* The calling modem's last accepted machine level (0 before the first). */
int32_t GetMachineTypeTemp(void);

/* Radio tuning. */
void HandleNpdcpAliveCfg(const uint8_t *data, uint16_t dataLen);                 /* 6 */
void HandlePcieAliveCfg(const uint8_t *data, uint16_t dataLen);                  /* 7 */
void HandleNrMicreSleepEvent(const uint8_t *data, uint16_t dataLen);             /* 11 */
void HandleBoosterSetGroAggregationEvent(const uint8_t *data, uint16_t dataLen); /* 14 */
void HandleTxPowerCtrlEvent(const uint8_t *data, uint16_t dataLen);              /* 16 */
void HandleNrrcQuicklyRelease(const uint8_t *data, uint16_t dataLen);            /* 18 */
void HandlePerformanceModeEvent(const uint8_t *data, uint16_t dataLen);          /* 19 */
void HandleSleepModeEvent(const uint8_t *data, uint16_t dataLen);                /* 20 */
void HandleRubbishPktEvent(const uint8_t *data, uint16_t dataLen);               /* 24 */
void HandleLocalCdrxEvent(const uint8_t *data, uint16_t dataLen);                /* 25 */
void HandleSetFreqDsdaState(const uint8_t *data, uint16_t dataLen);              /* 27 */
void HandleImproveFreqEvent(const uint8_t *data, uint16_t dataLen);              /* 28 */
void HandleMotionModeEvent(const uint8_t *data, uint16_t dataLen);               /* 32 */
void HandleModemReverseEvent(const uint8_t *data, uint16_t dataLen);             /* 41 */
void HandlePrimarySlotEvent(const uint8_t *data, uint16_t dataLen);              /* 42 */
void HandleSendK1K2Event(const uint8_t *data, uint16_t dataLen);                 /* 44 */
/* Get-info 26: answers the request itself with a 12-byte CellFreqInfo or 2. */
void RequestGetCellFreqInfo(void *token, const uint8_t *data, uint16_t dataLen);
/* "^NPDCPALIVECFG: <result>,<curAlivePeriodCfg>" */
void UnsolicitedNpdcpAliveCfgReport(const char *line, const char *second);
/* The calling modem's DSDA frequency state; -1 until the booster sends one. No caller in the library. */
__attribute__((visibility("default"))) int32_t GetFreqDsdaState(void);
/* "AT^NRPHYCOMCFG=15,<arfcn>,<pci>,<k1>,<k2>" on the calling channel. No caller in the library. */
__attribute__((visibility("default"))) void SendK1K2At(int32_t arfcn, int32_t pci, int32_t k1, int32_t k2);

/* Call and IMS switches, UE policy, NSSAI and HPLMN. */
void HandleFusionCallRaw(const uint8_t *data, uint16_t dataLen);               /* 1001 */
void HandleVonrSwitchRaw(const uint8_t *data, uint16_t dataLen);               /* 1002 */
void HandleGetVoLTERoamingStatus(const uint8_t *data, uint16_t dataLen);       /* 1004 */
void HandleSetVoLTERoamingStatus(const uint8_t *data, uint16_t dataLen);       /* 1005 */
void HandleDynamicCallFeatureSwitchRaw(const uint8_t *data, uint16_t dataLen); /* 1006 */
void HandleVideoRbtCrsSwitchRaw(const uint8_t *data, uint16_t dataLen);        /* 1007 */
void HandleSetHighPrioSceneEvent(const uint8_t *data, uint16_t dataLen);       /* 31 */
void HandleEndTubeSwitch(const uint8_t *data, uint16_t dataLen);               /* 17 */
void HandleUePolicyCommandComplete(const uint8_t *data, uint16_t dataLen);     /* 2 */
void HandleUePolicyCommandReject(const uint8_t *data, uint16_t dataLen);       /* 3 */
void HandleUeStateIndication(const uint8_t *data, uint16_t dataLen);           /* 4 */
void HandleRsdsToImsa(const uint8_t *data, uint16_t dataLen);                  /* 12 */
void HandleAllowedNssaiSync(const uint8_t *data, uint16_t dataLen);            /* 5 */
void HandleHplmnSync(const uint8_t *data, uint16_t dataLen);                   /* 10 */
/* "^FUSIONCALLRAWU: <moduleId>,<streamLen>,<hex text>" */
void UnsolicitedFusionCallRaw(const char *line, const char *second);
void UnsolicitedSetDynamicCallFeatureSwitchResult(int32_t featId, int32_t result);
void UnsolicitedSetVideoRbtCrsSwitchResult(int32_t result);
/* Deferred work of event 10; param is not read. */
void GetEhplmnList(void *param);

#ifdef __cplusplus
}
#endif

#endif
