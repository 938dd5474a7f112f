// Line output of a channel: a command line with its trace, and the whole
// write of a line or PDU piece with its terminator. In the engine both run
// with the channel's command mutex held (by the sender, or by the reader
// answering an SMS prompt), so the descriptor is not closed under a write.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "at_channel.h"
#include "at_engine_internal.h"
#include "at_tok.h"
#include "ril_platform.h"

namespace {

int32_t WriteFailure(const char *caller)
{
    int32_t error = errno;
    ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] Writeline < 0, errno is %d", caller, error);
    return error == EBADF ? AT_ERROR_CHANNEL_CLOSED : -1;
}

int32_t WriteWhole(int32_t fd, const char *buffer, size_t total)
{
    size_t written = 0;
    while (written < total) {
        ssize_t n = write(fd, buffer + written, total - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return WriteFailure(__func__);
        }
        written += static_cast<size_t>(n);
    }
    return 0;
}

// Whole milliseconds from now until the deadline (rounded up), 0 once it has passed.
int32_t MsUntil(const struct timespec &deadline)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    int64_t ns = (static_cast<int64_t>(deadline.tv_sec) - now.tv_sec) * 1000000000LL +
        (deadline.tv_nsec - now.tv_nsec);
    if (ns <= 0) {
        return 0;
    }
    int64_t ms = (ns + 999999LL) / 1000000LL;
    return ms > INT32_MAX ? INT32_MAX : static_cast<int32_t>(ms);
}

// The whole buffer, or AT_ERROR_TIMEOUT when the channel does not take it
// all before the deadline. The descriptor is opened blocking and stays so
// for every other write; it is switched to non-blocking for this write
// only, which is safe because every read and write of it happens under the
// command mutex the caller holds.
int32_t WriteWholeBefore(const AtContext *ac, int32_t fd, const char *buffer, size_t total,
    const struct timespec &deadline)
{
    int32_t flags = fcntl(fd, F_GETFL);
    if (flags < 0) {
        return WriteFailure(__func__);
    }
    bool switched = (flags & O_NONBLOCK) == 0;
    if (switched && fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        return WriteFailure(__func__);
    }
    int32_t result = 0;
    size_t written = 0;
    while (written < total) {
        ssize_t n = write(fd, buffer + written, total - written);
        if (n > 0) {
            written += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            result = WriteFailure(__func__);
            break;
        }
        int32_t waitMs = MsUntil(deadline);
        if (waitMs == 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] m%d_%d took %zu of %zu bytes in time", __func__, ac->modemId,
                ac->channel, written, total);
            result = AT_ERROR_TIMEOUT;
            break;
        }
        // Room, a hang-up or the deadline: the next write tells which.
        struct pollfd room = { fd, POLLOUT, 0 };
        poll(&room, 1, waitMs);
    }
    if (switched) {
        fcntl(fd, F_SETFL, flags);
    }
    return result;
}

} // namespace

namespace at_engine {

int32_t WriteChannel(AtContext *ac, const char *data, size_t len, char terminator, const struct timespec *deadline)
{
    size_t total = len + 1;
    if (IsMallocSizeExceed(total + 1)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "len is exceed");
        return -1;
    }
    char *buffer = static_cast<char *>(malloc(total + 1));
    if (buffer == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "malloc tmp failed");
        return -1;
    }
    if (len > 0) {
        memcpy(buffer, data, len);
    }
    buffer[len] = terminator;
    buffer[total] = '\0';
    int32_t fd = ac->fd.load(std::memory_order_relaxed);
    int32_t result = deadline == nullptr ? WriteWhole(fd, buffer, total) : WriteWholeBefore(ac, fd, buffer, total,
        *deadline);
    free(buffer);
    return result;
}

} // namespace at_engine

extern "C" {

int32_t Writeline(AtContext *ac, const char *command)
{
    if (ac == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "GetAtContext return null pointer");
        return -1;
    }
    if (ac->fd.load(std::memory_order_relaxed) < 0 || ac->readerClosed.load(std::memory_order_relaxed) != 0) {
        return AT_ERROR_CHANNEL_CLOSED;
    }
    if (command == nullptr) {
        return -1;
    }
    at_engine::TraceCommand(ac, command);
    return at_engine::WriteChannel(ac, command, strlen(command), '\r');
}

} // extern "C"
