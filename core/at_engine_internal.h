/*
 * What the two halves of the AT channel engine share: the channel side
 * (threads, registry, line I/O) and the command side (classification and
 * the send family).
 */
#ifndef OSTREL_AT_ENGINE_INTERNAL_H
#define OSTREL_AT_ENGINE_INTERNAL_H

#include <cstddef>
#include <cstdint>

#include "at_channel.h"

namespace at_engine {

/*
 * The first masking keyword found in text (case-insensitively, anywhere),
 * or NULL. *index is its place in the list, *matchEnd the offset in text
 * just behind the match.
 */
const char *FindMaskKeyword(const char *text, int32_t *index, size_t *matchEnd);
/* Keywords 0 and 1 suppress the trace line altogether. */
inline bool IsSilentKeyword(int32_t index) { return index == 0 || index == 1; }
/*
 * How much of a command may leave the engine in a log or a fault record:
 * all of it when no keyword masks it; else the text up to and including
 * the first '=' (without one, up to the end of the keyword).
 */
size_t MaskedCommandLength(const char *command);

/*
 * Writes len bytes of data and one terminator byte on the channel, whole
 * (partial writes continue, EINTR is retried). The command mutex is held.
 * 0; -3 for a closed channel or EBADF; -1 otherwise.
 */
int32_t WriteChannel(AtContext *ac, const char *data, size_t len, char terminator);
/* The trace line of a PDU piece: never its text. */
void TracePduPiece(const AtContext *ac);

int32_t CommandTimeoutMs();
int32_t WriteRetryIntervalMs();

/*
 * The command mutex of a context, taken unless this thread already holds
 * it for an unsolicited handler (a handler that closes the modem's ports
 * must not deadlock on its own channel).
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

/* Marks the context whose command mutex this thread holds while a handler runs. */
class HandlerScope {
public:
    explicit HandlerScope(AtContext *ac);
    ~HandlerScope();
    HandlerScope(const HandlerScope &) = delete;
    HandlerScope &operator=(const HandlerScope &) = delete;

private:
    AtContext *previous_;
};

bool IsReaderThread();

} // namespace at_engine

#endif
