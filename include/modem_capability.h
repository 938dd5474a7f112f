/*
 * Process-wide capability switches: NR support of the modems, reflective
 * QoS, DCNR and EN-DC measurement defaults, the screen-off service-state
 * report and the dual-LTE capability, read at start-up; the DSDS state and
 * the improved second-modem capability the modem reports; the host's
 * choice of the active modem.
 */
#ifndef OSTREL_MODEM_CAPABILITY_H
#define OSTREL_MODEM_CAPABILITY_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

void InitZvDualLteCap(void);
void InitNrProperty(void);
void InitRilC5GREGPorperty(void);

bool IsModem0SupportNr(void);
bool IsModem1SupportNr(void);
bool IsRqosSupport(void);
bool IsSupportDcnrDefault(void);
bool IsSupportEndcWithNrMeasment(void);
bool IsReportServiceStateOnScreenOff(void);
/* The NR flag of the calling thread's modem; modem 2 never has NR. */
bool IsCurrentModemSupportNr(void);

/* Modem 1 has the full capability of modem 0 (the modem's DSDS version is above 6). */
bool IsImproveCap(void);
/* True for modem 0, for modem 1 while IsImproveCap(), false for any other id. */
bool IsCapSupportedByModemId(int32_t modemId);
/* False when the calling modem has no NR, else IsCapSupportedByModemId(modemId). */
bool IsCapSupportedByModemIdWhenSupportNr(int32_t modemId);
/* The NR power-saving form of the modem's commands: the parameter begins with "true"; read at each call. */
bool IsNrPowerSavingSupport(void);
/* The DSDS mode state last reported to the host; -1 before the first report. */
int32_t GetDsdsState(void);

/* "^DSDSSTATE: <state>[,<version>]" */
void UnsolicitedDsdsModeState(const char *line, const char *second);
/* "^DUALULRFSTATE: <state>" */
void UnsolicitedDsdaModeState(const char *line, const char *second);
/* int32: 0 makes modem 0 the active modem, any other value modem 1. No answer data. */
void RequestSetActiveModemMode(const void *data, size_t dataLen, void *token);

#ifdef __cplusplus
}
#endif

#endif
