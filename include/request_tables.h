/*
 * Request routing: for each channel layout of a modem, the row that gives a
 * request id its AT channel and its handler; the id lists that admission
 * tests while the radio is off, during a SIM switch and while the SIM
 * changes; the request-name table of the log. Nothing here changes at run
 * time.
 */
#ifndef OSTREL_REQUEST_TABLES_H
#define OSTREL_REQUEST_TABLES_H

#include <stddef.h>
#include <stdint.h>
#include "ril_queue.h"

#ifdef __cplusplus
extern "C" {
#endif

/* An id stands in at most one row of a table. A NULL handler: not supported yet. */
typedef struct {
    int32_t requestId;
    int32_t channel;
    RequestHandler handler;
} RequestCmdEntry;

/* Four request channels (0 to 3): 316 rows. */
const RequestCmdEntry *GetRequestCmd4AtChanTbl(void);
int32_t GetRequestCmd4AtChanTblSize(void);
/* Six request channels (0 to 5): 317 rows. */
const RequestCmdEntry *GetRequestCmd6AtChanTbl(void);
int32_t GetRequestCmd6AtChanTblSize(void);

/* The table of this build: the six-channel one when IsSupportSixAtChan(). */
const RequestCmdEntry *GetRequestCmdTbl(void);
int32_t GetRequestCmdTblSize(void);
/* The row of the id in the build's table, or NULL. */
const RequestCmdEntry *FindRequestCmdEntry(int32_t requestId);

/* The satellite request table of this build's layout: 797, 798 and 59. */
const RequestCmdEntry *GetTtsRequestCmdTbl(void);
int32_t GetTtsRequestCmdTblSize(void);

/* Admission lists, each searched with IsRequestInTable and its size; no id twice. */
#define RADIO_OFF_CMD_TAB_SIZE 274
#define RADIO_OFF_CMD_TAB_IN_CL_INTERWORK_SIZE 130
#define SIM_SWITCH_CMD_TAB_SIZE 6
#define SIM_RELATED_CMD_TAB_SIZE 39
/* Admitted while the radio is off. */
extern const int32_t g_radioOffCmdTab[];
/* Admitted while the radio is off in the CL-interwork mode, in place of g_radioOffCmdTab. */
extern const int32_t g_radioOffCmdTabInClInterwork[];
/* Refused while a SIM switch runs. */
extern const int32_t g_simSwitchCmdTab[];
/* Answered SIM busy while the SIM-change flag is set. */
extern const int32_t g_simRelatedCmdTab[];

/* The name of a request or report id for the log, or "<unknown request>". Static text. */
const char *requestToString(int32_t id);

#ifdef __cplusplus
}
#endif

#endif
