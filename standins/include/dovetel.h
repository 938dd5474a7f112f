/*
 * The sibling library of the modem platform, libdovetel.z.so: the few
 * facts it answers to this library, settable by tests.
 */
#ifndef STANDIN_DOVETEL_H
#define STANDIN_DOVETEL_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Non-zero when modem 1 has LTE capability. Default 0. */
int32_t GetM1LteCap(void);
/* True when the platform supports full network on every slot. Default false. */
bool IsDovetelSupportFullNetwork(void);
/* 1 while the sibling library runs a SIM SCI change. Default 0. */
int32_t GetDovetelSimSciChgFlag(void);

/* Test setters. */
void StandinDovetelSetM1LteCap(int32_t cap);
void StandinDovetelSetSupportFullNetwork(bool support);
void StandinDovetelSetSimSciChgFlag(int32_t flag);

#ifdef __cplusplus
}
#endif

#endif
