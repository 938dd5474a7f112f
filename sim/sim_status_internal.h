// What the "^SIMST:" handler writes of the SIM caches; the rest of the
// library reads them through the getters of sim_services.h.
#ifndef OSTREL_SIM_STATUS_INTERNAL_H
#define OSTREL_SIM_STATUS_INTERNAL_H

#include <stdint.h>

#include "sim_services.h"

extern "C" {
void StoreSimstState(SimstState state);
void StoreSimDetectedTime(int32_t seconds);
void StoreCqstState(int32_t state);
}

#endif
