// Shared inside the SIM code: what the "^SIMST:" handler writes of the SIM
// caches (the rest of the library reads them through the getters of
// sim_services.h) and the answer check of the SIM queries.
#ifndef OSTREL_SIM_STATUS_INTERNAL_H
#define OSTREL_SIM_STATUS_INTERNAL_H

#include <stdint.h>

#include <atomic>

#include "at_channel.h"
#include "sim_services.h"

extern "C" {
void StoreSimstState(SimstState state);
void StoreSimDetectedTime(int32_t seconds);
void StoreCqstState(int32_t state);
}

// The first line of a command's answer, or nullptr after logging
// "[<logName>] m<modem> cmd return errno: <ret>" when the command failed or
// gave no line.
char *SimAnswerLineOrLog(int32_t ret, const AtResponse *answer, const char *logName);

// Called by the "^SIMST:" handler between its read of the radio state and
// its move of it (on the reader thread); set by tests only, NULL otherwise.
using SimstRadioSeenHook = void (*)(void);
extern std::atomic<SimstRadioSeenHook> g_simstRadioSeenHook;

#endif
