/*
 * Modem reset supervision and recovery: the reset phases every modem goes
 * through, the "^RESET:" line, the audio-DSP reset callbacks and the check
 * that restarts the library when modem 0 never reports ready. The watcher
 * thread, the library-started reset and the restart request are declared
 * in modem_control.h.
 */
#ifndef OSTREL_MODEM_RESET_H
#define OSTREL_MODEM_RESET_H

#include <stdint.h>
#include "vril_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The phase numbers ProcResetState handles. */
typedef enum {
    RESET_PHASE_CCPU_BEFORE = 0, /* the modem is going down */
    RESET_PHASE_CCPU_AFTER = 1,  /* the modem is back */
    RESET_PHASE_HIFI_START = 2,  /* "^RESET: 2" only: calls are hung up */
    RESET_PHASE_HIFI_END = 3,    /* the audio DSP is back */
    RESET_PHASE_HIFI_BEGIN = 9,  /* the audio DSP is going down */
} ResetPhase;

/*
 * One phase for the calling thread's modem. The after-phase may end the
 * process (exit status 0) once every modem has come back.
 */
void ProcResetState(int32_t phase);

/*
 * "^RESET: <cause>" on channel 0, on the reader thread. Cause 2 hangs up
 * the calls at once; any other cause is handed as a phase to a worker
 * thread of the line's modem, so that line input goes on meanwhile.
 */
void UnsolicitedResetCommand(const char *line, const char *second);

/*
 * ResetRildWithModemId(withDump, modemId) on the worker of the "^RESET:"
 * phases, behind the phases queued before it: the way a reader-thread
 * handler resets, since the reset sleeps and may end the process.
 */
void ResetRildOnWorker(int32_t withDump, int32_t modemId);

/* Timed callbacks of the audio-DSP reset, queued without parameter. */
void HandleHifiReset(void *param);
void HandleHifiResetBegin(void *param);
void HandleHifiResetEnd(void *param);

/* The status byte of a modem that runs, in "/proc/modemstatus". */
enum { MODEM_STATUS_RUNNING = 1 };

/* What ReadModemStatus did. */
typedef enum {
    MODEM_STATUS_READ = 0,         /* the node was read */
    MODEM_STATUS_NOT_OPENED = -1,  /* the node did not open or seek (logged) */
    MODEM_STATUS_READ_FAILED = -2, /* the read failed (not logged): status stays all 0 */
} ModemStatusResult;

/*
 * Reads the kernel's modem status, one byte per modem, into status (all 0
 * first, so what a short read leaves out reads 0). The open and the seek
 * are logged as "[<caller>] m<modemId> ...".
 */
ModemStatusResult ReadModemStatus(const char *caller, int32_t modemId, uint8_t status[MODEM_MAX]);

/*
 * Run when the wait for the modem-ready report timed out: 1 when it has
 * started a reset (the caller stops), 0 when it did nothing.
 */
int32_t CheckRilRecovery(void);

#ifdef __cplusplus
}
#endif

#endif
