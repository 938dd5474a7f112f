/*
 * Dispatch of the lines a modem sends on its own: prefix tables of rows,
 * the order they are tried in, and the gates that drop lines while the
 * modem shuts down, while its radio is unavailable, or while it works in
 * the satellite mode. Everything here runs on the reader thread with the
 * line's modem and channel set.
 */
#ifndef OSTREL_UNSOL_DISPATCH_H
#define OSTREL_UNSOL_DISPATCH_H

#include <stdbool.h>
#include <stddef.h>
#include "ril_queue.h"

#ifdef __cplusplus
extern "C" {
#endif

/*
 * A row matches a line that begins with its prefix (byte for byte). The
 * handler gets the whole line and the second text that comes with it (the
 * PDU line of an SMS report, "AT+COPS=?" for a network-search answer, or
 * NULL). A row without handler is passed over.
 */
typedef struct {
    const char *prefix;
    OnUnsolicitedFunc handler;
} UnsolEntry;

/* Runs the first matching row that has a handler; true when one ran. */
bool ProcUnsolMsg(const char *line, const char *second, const UnsolEntry *table, size_t count);

/* Channel 0. */
void OnUnsolicited(const char *line, const char *second);
/* Channels 1, 2, 4 and 5, and what channel 0 does not take first. */
void OnUnsolicitedForCall(const char *line, const char *second);
/* The listen-only channel 6. */
void OnUnsolicitedForSim2(const char *line, const char *second);

/* OnTtsUnsolicited while the modem works in the satellite mode, else NULL. */
OnUnsolicitedFunc GetFuncOfOnTtsUnsolicited(int32_t modemId);
void OnTtsUnsolicited(const char *line, const char *second);

const UnsolEntry *GetPreUnsolTableAddr(void);
size_t GetPreUnsolTableSize(void);
const UnsolEntry *GetUnsolTableAddr(void);
size_t GetUnsolTableSize(void);
const UnsolEntry *GetTtsUnsolTableAddr(void);
size_t GetTtsUnsolTableSize(void);
const UnsolEntry *GetUnsolTableForSimAddr(void);
size_t GetUnsolTableForSimSize(void);

/* "^CUSTPCOINFO": consumed and ignored. */
void UnsolicitedCustPcoInfo(const char *line, const char *second);

#ifdef __cplusplus
}
#endif

#endif
