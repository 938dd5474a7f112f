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

#ifdef __cplusplus
}
#endif

#endif
