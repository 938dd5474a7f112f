// Shared inside the SIM code: the silent verification of a card with the
// PIN information the kernel gave for it.
#ifndef OSTREL_SIM_SILENT_PIN_INTERNAL_H
#define OSTREL_SIM_SILENT_PIN_INTERNAL_H

#include <stdint.h>

#include "sim_services.h"

/*
 * Steps after the kernel's record was read: 0 when the record is unusable
 * (slot above 2, or a text that is empty or could not stand unquoted in the
 * command), else 1 once "AT^SILENTPIN" was tried and the kernel told.
 */
int32_t VerifySimWithPinInfo(SimPinInfo &info);

#endif
