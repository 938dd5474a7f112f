// Shared inside the SIM code: the ICCID store of each modem (read by the rest
// of the library through GetIccid and IsIccidEmpty).
#ifndef OSTREL_SIM_ICCID_INTERNAL_H
#define OSTREL_SIM_ICCID_INTERNAL_H

#include <cstddef>

#include "vril_types.h"

constexpr size_t ICCID_TEXT_LEN = 21; // twenty digits and the terminator

// Plain text slots: written by one thread of the modem at a time, read by
// its others.
extern char g_iccid[MODEM_MAX][ICCID_TEXT_LEN];

#endif
