/*
 * Modem control: radio state machine, the modem request gate, modem and
 * radio power, reset supervision.
 */
#ifndef OSTREL_MODEM_CONTROL_H
#define OSTREL_MODEM_CONTROL_H

#include <stdbool.h>
#include <stddef.h>
#include "vril_types.h"

#ifdef __cplusplus
extern "C" {
#endif

VrilRadioState CurrentStateWithModemId(int32_t modemId);
void SetRadioState(VrilRadioState newState);
/* SetRadioState only while the state is still `expected` (checked and
 * changed under one lock, so a concurrent change is never overwritten);
 * false when it was not. */
bool SetRadioStateIf(VrilRadioState expected, VrilRadioState newState);
int32_t IsRadioStateSimReady(void);
int32_t GetSimReady(void);
int32_t JudgeModemState(void *token, int32_t modemId);
int32_t GetSubState(int32_t index);
void SetSubState(int32_t index, int32_t value);
bool IsModemInDsds(void);
void BroadcastStateCond(void);
/* Follow-ups of a radio state change, queued on channel 0 of the modem; the parameter is ignored. */
void OnRadioPowerOn(void *param);
void OnSimReady(void *param);
/* A DSDS modem without data allowance keeps its acquisition order and gets a CS-only service domain. */
void ConfigModemDsds(void);

/* States OstrelPowerStateSet writes to the modem power node. */
enum {
    MODEM_POWER_STATE_CUT = 2,         /* the power is cut for good (the shutdown path) */
    MODEM_POWER_STATE_RESET = 10,      /* the modem restarts */
    MODEM_POWER_STATE_RESET_DUMP = 11, /* the modem restarts and leaves its dump first */
};

void SetClosedFlag(int32_t closed);
void SetModemShutdownFlag(int32_t flag);
int32_t OstrelPowerStateSet(int32_t state, int32_t modemId);
void HandleModemResetFlag(void);
int32_t GetClosedFlag(void);
int32_t GetModemShutdownFlag(void);
int32_t GetModemShutdownFlagWithModemId(int32_t modemId);
/* The power-cut worker cuts only while its modem's cut is pending: set by the
 * shutdown path, cleared by the modem power-on (SetClosedFlag(0)). */
void SetModemPowerCutPending(int32_t modemId, int32_t pending);
int32_t IsModemPowerCutPending(int32_t modemId);
/* Detached power-cut worker; arg is a malloc'd int32 modem id, freed by the worker. */
void *CutModemPower(void *arg);
/* The 32 kHz clock of RF-IC systems: written "1" when the radio goes off (0), "0" when it goes on (1). */
void FusionSysSetClockSwitch(int32_t on);

/* Radio power requests, on channel 1 of the modem. */
void RequestRadioPower(const void *data, size_t dataLen, void *token);
void RequestSetRadioCfunState(const void *data, size_t dataLen, void *token);
void RequestGetCfunState(const void *data, size_t dataLen, void *token);
void RequestSetPowerOffMode(const void *data, size_t dataLen, void *token);
/* Called once the card's IMSI and HPLMN are known: queues a radio-on request by itself when allowed. */
void CheckQuickRadioPower(void);

void ModemAtInit(void *param);
void ModemReset(int32_t withDump, int32_t modemId);
void *ResetMonitor(void *param);
void RequestRestartRild(void *token, int32_t modemId);
void ResetRildWithModemId(int32_t withDump, int32_t modemId);

void SetFilterState(int32_t filter, int32_t modemId);
int32_t GetFilterState(void);

#ifdef __cplusplus
}
#endif

#endif
