/*
 * The modem AT initialisation, the modem-ready report, the card-ready
 * settings and the screen and report configuration of each modem.
 */
#ifndef OSTREL_MODEM_INIT_H
#define OSTREL_MODEM_INIT_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Modem ready: set once the protocol stack reported itself up. */
int32_t GetModemReadyFlag(void);
/*
 * The wait of the AT initialisation for the calling modem: 1 once it is
 * ready, 0 when the wait of waitSeconds ran out first.
 */
int32_t WaitModemReady(int32_t waitSeconds);
/* "^PSINIT: <state>" on channel 0, on the reader thread. */
void UnsolicitedPsInit(const char *line, const char *second);
/* Fusion systems read the modem's status from the kernel instead of waiting for "^PSINIT:". */
bool IsFusionSystem(void);
/* One-shot thread; arg is an allocated int32 holding the modem id, freed by the thread. */
void *FusionSysCheckModemStatus(void *arg);

/* RF-IC systems: "vendor.zv_mc.ril.rfic_system" is "true"; the regulator follows the radio. */
bool IsRficSystem(void);
void SetRficSwitch(int32_t on);

/* The report and service settings sent once the modem is ready; also a timed callback (param unused). */
void ModemAtCardReadyInit(void *param);
/* Sends the user agent of the calling modem; also a timed callback (param unused). */
void RequestSetUserAgent(void *param);
/* The DSDS state of the calling modem at initialisation; the argument is unused. */
void SendDsdsStateWhenAtInit(int32_t ignored);

/* Report configuration: the report mask (mode 0/1 current screen, 2 screen on) and the screen set-up. */
int32_t AtSendCurc(int32_t mode);
/* The "AT^CURC" mask for screen on (1) or off (anything else): the command's result. */
int32_t SetCurcFlag(int32_t screenOn);
/* The report mask of the satellite work mode. */
void SendTtsCurcCfg(void);
/* Which reports go to the application side ("AT^APRPTPORTSEL"). */
void InitUnsolicitedChannels(void);
/* Negative when a command failed; the argument has no effect. */
int32_t SetScreenConfig(int32_t ignored);

/* Registration report levels in force on the calling modem (0 until set, then 1 or 2). */
int32_t GetCregStateInfo(void);
void SetCregStateInfo(int32_t level);
int32_t GetCgregStateInfo(void);
void SetCgregStateInfo(int32_t level);
int32_t GetC5gregStateInfo(void);
void SetC5gregStateInfo(int32_t level);

/* USB state of the calling modem: 1 while connected (written by the device-state request). */
int32_t GetCurrentUsbState(void);
void SetCurrentUsbState(int32_t state);
/* LCD state of the calling modem: 1 on (the start value), 0 off. */
int32_t GetLcdState(void);
/* "ro.odm.config.ril.vexa_rpt_mode" when it is 0 or 1, else 0. */
int32_t GetScreenOffReportMode(void);

/* VRIL_REQUEST_SET_UNSOLICITED_RESPONSE_FILTER and VRIL_REQUEST_EXT_SEND_LCD_STATE. */
void RequestSetUnsolicitedResponseFilter(const void *data, size_t dataLen, void *token);
void RequestSendLcdState(const void *data, size_t dataLen, void *token);


#ifdef __cplusplus
}
#endif

#endif
