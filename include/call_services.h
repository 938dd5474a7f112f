/*
 * What the core and the other subsystems need of calls, messaging and IMS.
 */
#ifndef OSTREL_CALL_SERVICES_H
#define OSTREL_CALL_SERVICES_H

#include <stdbool.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Start-up: whether the product supports IMS calling at all. */
void ImsFeatureValues(void);
bool IsImsSupport(void);

/*
 * Parallel calls (calls that compete with another modem's call carry a
 * priority). Once set the capability stays for the life of the process
 * and in its parameter; false never clears it.
 */
bool IsModemSupportParallCall(void);
void SetModemSupportParallCall(bool support);

/* "AT+CNAP=1", answer ignored (modem initialisation). */
void SendCnap(void);

#ifdef __cplusplus
}
#endif

#endif
