/*
 * Modem control: radio state machine, the modem request gate, modem and
 * radio power, reset supervision.
 */
#ifndef OSTREL_MODEM_CONTROL_H
#define OSTREL_MODEM_CONTROL_H

#include <stdbool.h>
#include "vril_types.h"

#ifdef __cplusplus
extern "C" {
#endif

VrilRadioState CurrentStateWithModemId(int32_t modemId);
void SetRadioState(VrilRadioState newState);
int32_t IsRadioStateSimReady(void);
int32_t GetSimReady(void);
int32_t JudgeModemState(void *token, int32_t modemId);
int32_t GetSubState(int32_t index);
void SetSubState(int32_t index, int32_t value);
bool IsModemInDsds(void);
void BroadcastStateCond(void);

void SetClosedFlag(int32_t closed);
void SetModemShutdownFlag(int32_t flag);
int32_t OstrelPowerStateSet(int32_t state, int32_t modemId);
void HandleModemResetFlag(void);
int32_t GetClosedFlag(void);
int32_t GetModemShutdownFlag(void);
int32_t GetModemShutdownFlagWithModemId(int32_t modemId);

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
