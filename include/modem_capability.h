/*
 * Process-wide capability switches read at start-up: NR support of the
 * modems, reflective QoS, DCNR and EN-DC measurement defaults, the
 * screen-off service-state report and the dual-LTE capability.
 */
#ifndef OSTREL_MODEM_CAPABILITY_H
#define OSTREL_MODEM_CAPABILITY_H

#include <stdbool.h>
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

#ifdef __cplusplus
}
#endif

#endif
