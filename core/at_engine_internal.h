/*
 * What the files of the AT channel engine share among themselves: the
 * contexts and their registry, the reader thread, line cutting and
 * writing, the masked trace, the command threads and the send family.
 * Nothing here leaves core/ except to the engine's own test knobs
 * (at_engine_testing.cpp).
 *
 * The locks of the engine, and who holds which:
 * - the registry mutex (at_channel_registry.cpp) guards the table of
 *   registered contexts only. Whoever takes a context from it takes a
 *   reference under it and lets go of it at once: no other lock is taken,
 *   and nothing is called, while it is held.
 * - a context's command mutex joins the channel's sender and the reader.
 *   The sender holds it for a whole command (AtSendCommandFull), except
 *   while it waits for the answer (a short spin, then commandCond); the
 *   reader holds it while it reads the descriptor (ReadLine) and while it
 *   classifies a line and runs the line's handler (ProcessLine); the handler of an SMS header and its PDU
 *   runs without it (ProcSmsLine). At an SMS prompt the reader writes the
 *   PDU piece under it, waiting for the channel a second at most; a
 *   channel that does not take the piece ends its command as timed out. Closing a descriptor or marking a channel
 *   closed happens under it, so neither side sees a descriptor number that
 *   was closed and handed to another file. A handler running under one
 *   channel's mutex may take the mutexes of the modem's other channels (a
 *   modem reset closes them all); see ContextLock for its own.
 * - the reader mutex (at_reader.cpp) only announces the reader's progress
 *   to whoever waits for it; nothing else is taken under it.
 * - the statistics mutex (at_command.cpp) is taken by a sender under its
 *   command mutex; no other engine lock is taken and nothing is reported
 *   to the host under it.
 */
#ifndef OSTREL_AT_ENGINE_INTERNAL_H
#define OSTREL_AT_ENGINE_INTERNAL_H

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "at_channel.h"

namespace at_engine {

// ---- the masked trace (at_trace.cpp) ----------------------------------------

/*
 * The first masking keyword found in text (case-insensitively, anywhere),
 * or NULL. *index is its place in the list, *matchEnd the offset in text
 * just behind the match.
 */
const char *FindMaskKeyword(const char *text, int32_t *index, size_t *matchEnd);
/* The keyword list in its order of precedence: MaskKeywordAt(i) for i below MaskKeywordCount(), else NULL. */
size_t MaskKeywordCount();
const char *MaskKeywordAt(size_t index);
/* Keywords 0 and 1 suppress the trace line altogether. */
inline bool IsSilentKeyword(int32_t index) { return index == 0 || index == 1; }
/*
 * How much of a command may leave the engine in a log or a fault record:
 * all of it when no keyword masks it; else the text up to and including
 * the first '=' (without one, up to the end of the keyword).
 */
size_t MaskedCommandLength(const char *command);
/* The trace line of a command about to be written, masked or left out as its keyword says. */
void TraceCommand(const AtContext *ac, const char *command);
/* The trace line of a PDU piece: never its text. */
void TracePduPiece(const AtContext *ac);

// ---- writing (at_line_writer.cpp) -------------------------------------------

/*
 * Writes len bytes of data and one terminator byte on the channel, whole
 * (partial writes continue, EINTR is retried). The command mutex is held.
 * Without a deadline the write blocks until the channel has taken it all;
 * with one (on the monotonic clock) it never blocks past it, and a channel
 * that has not taken everything by then gives -4 (what was taken stays
 * written). 0; -3 for a closed channel or EBADF; -1 otherwise.
 */
int32_t WriteChannel(AtContext *ac, const char *data, size_t len, char terminator,
    const struct timespec *deadline = nullptr);

// ---- line cutting (at_line_reader.cpp) --------------------------------------

/* Empties the read buffer: no line started, nothing read. Reader thread, or before the reader knows the context. */
void ResetReadBuffer(AtContext *ac);

// ---- contexts and their registry (at_channel_registry.cpp) ------------------

bool IsValidChannelIndex(int32_t modemId, int32_t channel);
/* The calling thread's context, or NULL (no log). */
AtContext *CurrentAtContext();
/*
 * Fills the calling thread's context for its opened device (fd, -1 for a
 * channel without one) and registers it, as a command thread does after
 * opening its device.
 */
void AttachAtContext(AtContext *ac, int32_t fd, OnUnsolicitedFunc onUnsolicited);
/* Drops one reference; the last one frees the context. */
void ReleaseAtContext(AtContext *ac);
/* Registered contexts of one modem (or of all with -1), each with a reference taken for the caller. */
std::vector<AtContext *> TakeRegisteredContexts(int32_t modemId);
/*
 * Ends a channel: a waiting sender returns with the channel closed and
 * every later command on it fails at once. Takes the command mutex
 * (through ContextLock).
 */
void MarkChannelClosed(AtContext *ac);
/* Contexts allocated and not yet released. */
extern std::atomic<int32_t> g_liveContexts;

/*
 * The command mutex of a context for a scope. It skips the lock in exactly
 * one case: the calling thread is inside a HandlerScope for this same
 * context. That is the reader thread in ProcessLine, which holds the
 * context's command mutex while the line's handler runs; when the handler
 * reaches code that locks its own channel again (a modem reset closes
 * every port of the modem, its own included), locking the mutex, which is
 * not recursive, would deadlock. For any other context, and on any thread
 * outside a handler, it locks and unlocks as usual.
 */
class ContextLock {
public:
    explicit ContextLock(AtContext *ac);
    ~ContextLock();
    ContextLock(const ContextLock &) = delete;
    ContextLock &operator=(const ContextLock &) = delete;

private:
    AtContext *ac_;
    bool owned_;
};

/*
 * Marks, for the calling thread, the context whose command mutex it holds
 * while a handler runs (ProcessLine, on the reader thread). Scopes nest:
 * the previous mark returns at the end.
 */
class HandlerScope {
public:
    explicit HandlerScope(AtContext *ac);
    ~HandlerScope();
    HandlerScope(const HandlerScope &) = delete;
    HandlerScope &operator=(const HandlerScope &) = delete;

private:
    AtContext *previous_;
};

/*
 * Tells the channel's sender that what it waits for may have changed (its
 * final line, the channel's end): commandCond is broadcast, and a sender
 * that still spins before it sleeps sees senderWakes move. The command
 * mutex is held, as for every change the sender waits for.
 */
inline void WakeSenderLocked(AtContext *ac)
{
    ac->senderWakes.fetch_add(1, std::memory_order_release);
    pthread_cond_broadcast(&ac->commandCond);
}

// ---- the reader thread (at_reader.cpp) --------------------------------------

/* Starts a reader over the contexts registered when it begins; with waitBarrier after the start barrier. */
int32_t StartReader(bool waitBarrier);
/* Makes the reader look at its channels again (one of them was closed). */
void WakeReader();
bool IsReaderThread();

/*
 * The reader's announcements: under g_readerMutex, g_readerCond is
 * broadcast when a reader has built its set of watched channels
 * (g_readerSnapshots grows by one) and when the reader has ended
 * (GetTidReader() turns 0).
 */
extern pthread_mutex_t g_readerMutex;
extern pthread_cond_t g_readerCond;
extern uint64_t g_readerSnapshots; // under g_readerMutex
/* While set, a reader that wakes up ends as if its wait had failed. */
extern std::atomic<bool> g_readerStop;

// ---- the command threads (at_command_thread.cpp) ----------------------------

constexpr int32_t OPEN_TRIES = 31;
constexpr int32_t OPEN_INTERVAL_MS = 1000;
/* Device open tries of a command thread and the pause between two of them. */
extern std::atomic<int32_t> g_openTries;
extern std::atomic<int32_t> g_openIntervalMs;

// ---- the send family (at_command.cpp) ---------------------------------------

constexpr int32_t WRITE_RETRY_INTERVAL_MS = 8000;
/* Deadline of every command, and the pause between two failed writes of one. */
extern std::atomic<int32_t> g_commandTimeoutMs;
extern std::atomic<int32_t> g_writeRetryIntervalMs;

int32_t CommandTimeoutMs();
int32_t WriteRetryIntervalMs();

/*
 * Guards the screen-off statistics of modem 0's commands. Taken by a
 * sender after its write, with the command mutex held; their fault record
 * is reported once the sender has released both.
 */
extern std::mutex g_atStatMutex;

} // namespace at_engine

#endif
