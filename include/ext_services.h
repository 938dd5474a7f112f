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
