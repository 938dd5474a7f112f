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

#ifdef __cplusplus
}
#endif

#endif
