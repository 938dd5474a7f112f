/*
 * What the core, SIM and network code need of the OEM hook, booster and
 * satellite extensions.
 */
#ifndef OSTREL_EXT_SERVICES_H
#define OSTREL_EXT_SERVICES_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { RADIO_WORK_MODE_CELLULAR = 0, RADIO_WORK_MODE_TTS = 1 };

/* 0 cellular, 1 satellite; callers pass 0..2, any other id reads as cellular. */
int32_t GetRadioWorkModeWithModemId(int32_t modemId);
/* Stores the mode without any other step; ids outside 0..2 are ignored. */
void SetRadioWorkModeWithModemId(int32_t mode, int32_t modemId);

/* PCIe network-adapter wake-lock vote. */
void InitPcieWakeLockDefaultTime(void);
/* The timer text read at start-up ("0" when none is configured). */
const char *GetPcieWakeLockDefaultTime(void);
/* Modem 0 only; never blocks. */
void SetPcieWakelockTimer(void);
/* Writes len bytes of buf to the vote node; true only when all were written. */
bool SetPcieNetAdapterStatus(const char *buf, size_t len);

/* SCDD and uplink-layer adaptation switches. */
void InitSCDDAndUplinkLayersProperty(void);
bool SCDDPropOpen(void);
bool UplinkLayerPropOpen(void);

/* The cellular radio of the calling modem went on (1) or off (0). */
void UpdateSatelliteCfg(int32_t powerOn);

/* Satellite side of a modem reset. */
enum { TTS_RADIO_STATE_OFF = 0, TTS_RADIO_STATE_UNAVAILABLE = 1, TTS_RADIO_STATE_ON = 10 };
/* Reports a modem reset in the satellite work mode to the booster. */
void UnsolicitedTtsBoosterModemReset(void);
/* The calling modem's satellite radio state; a change is reported to the host. */
void SetTtsRadioState(int32_t state);
/* Releases the satellite city-coverage table; nothing when none is loaded. */
void FreeTtsCityCoverInfo(void);
/* The calling modem's satellite radio state, read without its lock. */
int32_t GetTtsRadioState(void);

/* Requests 797 and 798, on the modem's channel 1. */
void RequestSetSatelliteStatus(const void *data, size_t dataLen, void *token);
void RequestGetSatelliteStatus(const void *data, size_t dataLen, void *token);
/*
 * Request 59 of a modem in the satellite work mode: only the booster's
 * satellite get-info messages reach RequestOemHookRaw; every other frame
 * is answered not supported with nothing sent.
 */
void RequestOemHookRawTts(const void *data, size_t dataLen, void *token);

/* The satellite requests; no table routes them in this build. */
void RequestTtsDial(const void *data, size_t dataLen, void *token);
void RequestSetTtsRadioPower(const void *data, size_t dataLen, void *token);
void RequestGetSatelliteCapability(const void *data, size_t dataLen, void *token);
void RequestVoiceRegistrationStateTts(const void *data, size_t dataLen, void *token);
void RequestGetImsiTts(const void *data, size_t dataLen, void *token);

/* Channel-0 lines of a modem in the satellite work mode, on the reader thread. */
void UnsolicitedTtsSimstChange(const char *line, const char *second);
void UnsolicitedTtsCmt(const char *line, const char *second);
void UnsolicitedTtsCds(const char *line, const char *second);
void UnsolicitedTtsCallState(const char *line, const char *second);
void UnsolicitedTtsNoCarrier(const char *line, const char *second);
void UnsolicitedTtsRssi(const char *line, const char *second);
void UnsolicitedTtsAlertState(const char *line, const char *second);
void UnsolicitedTtsPosReq(const char *line, const char *second);
void UnsolicitedTtsNetworkRejectInfo(const char *line, const char *second);

/* Satellite reports to the booster, sent at once on the calling thread. */
void UnsolicitedTtsBoosterPowerOn(void);
void UnsolicitedTtsBoosterSwitchOver(void);

/*
 * The satellite RF paths. UpdateRsmcMipiCfg runs one step of the RSMC
 * configuration cycle on a command thread (param is not read); the cycle
 * schedules its own next step on channel 1.
 */
void UpdateRsmcMipiCfg(void *param);
int32_t GetRsmcMipiStatus(void);
int32_t GetRsmcPaStatus(void);
void UpdateRsmcMipiStatus(int32_t state);
void UpdateRsmcPaStatus(int32_t state);
enum {
    RFVCOM_RSMC_PA_ON = 0x5200,
    RFVCOM_RSMC_PA_OFF = 0x5201,
    RFVCOM_TTS_PA_ON = 0x5202,
    RFVCOM_TTS_PA_OFF = 0x5203,
};

/* The booster's satellite get-info messages; each answers its request once. */
void HandleInitSatCapCfg(void *token, const uint8_t *data, uint16_t dataLen);
void HandleTtsSetPos(void *token, const uint8_t *data, uint16_t dataLen);
void HandleTtsDirLev(void *token, const uint8_t *data, uint16_t dataLen);
void HandleTtsFreqLock(void *token, const uint8_t *data, uint16_t dataLen);
void HandleTtsReqSbinfo(void *token, const uint8_t *data, uint16_t dataLen);
void HandleTtsReqCampBeamSysInfo(void *token, const uint8_t *data, uint16_t dataLen);

/* Booster module ids of a BoosterStream. */
enum { MODULE_ID_NETWORK_REPORT = 3, MODULE_ID_WAVE_MAPPING = 100, MODULE_ID_RIL = 101 };

/* Hook ids of the OEM-hook raw frames: requests (59) and reports (1028). */
enum {
    OEM_HOOK_COTA = 210,
    OEM_HOOK_ENCRYPT_CALL = 598043,
    OEM_HOOK_ENCRYPT_CALL_IND = 598044,
    OEM_HOOK_COMM_BOOSTER = 598045,
    OEM_HOOK_COMM_BOOSTER_IND = 598046,
};

/*
 * The report functions of the booster channel copy what they are given,
 * report it at once as 1028 with the calling thread's modem, and free
 * their copies; a failure is only logged. Any thread with a modem id.
 */
/* Wraps len bytes of data (len at least 1) in a "QOEMHOOK" frame of the hook id. */
void UnsolicitedOemHookRaw(const void *data, int32_t len, int32_t hookId);
/* Sends streamLen bytes of stream (0 to 20476) as a BoosterStream of the module. */
void UnsolicitedDealCommBooster(uint16_t moduleId, int16_t streamLen, const uint8_t *stream);
/* Sends len bytes of value to the booster stream as one TLV of the given type. */
void ReportStreamData(int32_t len, const void *value, uint16_t type);
/* The allowed NSSAI after the AcT of a "+C5GREG:" line, as a booster TLV; the cursor is consumed. */
void HandleAllowedNssaiReport(char *cursor);

/* Requests 59 and 60. */
void RequestOemHookRaw(const void *data, size_t dataLen, void *token);
void RequestOemHookStrings(const void *data, size_t dataLen, void *token);
/* The bytes as upper-case hexadecimal text, terminated; NULL when no memory. The caller frees it. */
char *NewHexText(const uint8_t *bytes, int32_t len);
/*
 * "AT^COMMBOOSTER=1,<module>,<len>" and the hexadecimal text of streamLen
 * bytes (1 or more) as quoted parameters of 512 characters each, the last
 * one holding the rest; NULL when no memory. The caller frees it.
 */
char *AddSplitAtParam(uint16_t moduleId, int16_t streamLen, const char *hex);
/* "^BOOSTERNTF:", on the reader thread. */
void UnsolicitedCommBooster(const char *line, const char *second);

/* The uplink-layer form of the modem initialisation and the end-tube switch. */
bool JointUaiMruCapCfgPropOpen(void);
void SetUplinkLayerUrgentFlag(uint8_t flag);
uint8_t GetEndTubeSwitch(void);

#ifdef __cplusplus
}
#endif

#endif
