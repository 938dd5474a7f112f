/*
 * What the booster pushes for the network code: per-modem parameter
 * values, the movement code and the NR SCDD switch.
 */
#ifndef OSTREL_BOOSTER_ADAPT_H
#define OSTREL_BOOSTER_ADAPT_H

#include <stdint.h>

#include "vril_types.h"

#ifdef __cplusplus
#include <mutex>
extern "C" {
#endif

#define BOOSTER_PARAM_VALUE_SIZE 92

/*
 * The calling modem's value of `name`: the booster's when it pushed a
 * non-empty one, else the system parameter (defaultValue when unset).
 * valueSize must be BOOSTER_PARAM_VALUE_SIZE, else value is left alone.
 */
void GetParamValueByName(const char *name, char *value, const char *defaultValue, int32_t valueSize);

/*
 * Re-evaluates the NR SCDD switch of the calling modem after a signal
 * change; may send a command on the calling channel (command thread only).
 */
void HandleSCDDChange(void);

/* The calling modem's NR switch vote mask: non-zero while a requester wants EN-DC off. */
int32_t GetNrSwitchVote(void);
/* The last motion scene the booster sent, for every modem (0 before the first). */
int32_t GetCurrentIntelligentScene(void);

/* The calling modem's movement code (1 until the booster sends one); hold the modem's mutex. */
int32_t GetCurrentMsdpMovement(void);
/* Booster movement event: a 4-byte code for the calling modem. */
void HandleMsdpMovementEvent(const uint8_t *data, uint16_t dataLen);

#ifdef __cplusplus
}

/* One per modem, guarding its movement code. */
extern std::mutex g_currentMsdpMovementMutex[MODEM_MAX];
#endif

#endif
