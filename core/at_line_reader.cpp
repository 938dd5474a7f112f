// Line input of a channel on the reader thread: one read of the descriptor
// into the context's read buffer, and the cutting of what was read into
// lines (the SMS prompt included), a partial line kept for the next read.
// The read buffer belongs to the reader thread; only the read itself is
// done under the command mutex.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "at_channel.h"
#include "at_engine_internal.h"
#include "platform_bounds.h"
#include "ril_platform.h"

namespace {

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// The next complete line at lineStart, terminated in place, or NULL. A
// partial line is moved to the start of the buffer to wait for the rest.
char *CutLine(AtContext *ac)
{
    char *cur = ac->lineStart;
    while (cur < ac->readEnd && IsLineEnd(*cur)) {
        cur++;
    }
    if (cur >= ac->readEnd) {
        at_engine::ResetReadBuffer(ac);
        return nullptr;
    }
    // The SMS prompt has no line end.
    if (ac->readEnd - cur == 2 && cur[0] == '>' && cur[1] == ' ') {
        cur[1] = '\0';
        ac->lineStart = ac->readEnd;
        return cur;
    }
    char *end = cur;
    while (end < ac->readEnd && !IsLineEnd(*end)) {
        end++;
    }
    if (end < ac->readEnd) {
        *end = '\0';
        ac->lineStart = end + 1;
        return cur;
    }
    size_t rest = static_cast<size_t>(ac->readEnd - cur);
    if (cur != ac->readBuffer) {
        if (memmove_s(ac->readBuffer, AT_READ_BUFFER_SIZE, cur, rest) != EOK) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "memmove_s fail when ReadLine");
            at_engine::ResetReadBuffer(ac);
            return nullptr;
        }
    }
    ac->lineStart = ac->readBuffer;
    ac->readEnd = ac->readBuffer + rest;
    *ac->readEnd = '\0';
    return nullptr;
}

} // namespace

namespace at_engine {

void ResetReadBuffer(AtContext *ac)
{
    ac->readBuffer[0] = '\0';
    ac->lineStart = ac->readBuffer;
    ac->readEnd = ac->readBuffer;
}

} // namespace at_engine

extern "C" {

int32_t ReadLine(AtContext *ac, char **line)
{
    *line = nullptr;
    if (ac->readEnd >= ac->readBuffer + AT_READ_BUFFER_SIZE) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] ERROR: Input line exceeded buffer", __func__);
        at_engine::ResetReadBuffer(ac);
    }
    size_t room = static_cast<size_t>(ac->readBuffer + AT_READ_BUFFER_SIZE - ac->readEnd);
    ssize_t count;
    int32_t readErrno = 0;
    {
        // Under the command mutex the descriptor cannot be closed (and its
        // number handed to another file) between the test and the read.
        at_engine::ContextLock lock(ac);
        int32_t fd = ac->fd.load(std::memory_order_relaxed);
        if (fd < 0 || ac->readerClosed.load(std::memory_order_relaxed) != 0) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_CHAN, "[%s] readerClosed", __func__);
            return -1;
        }
        do {
            count = read(fd, ac->readEnd, room);
        } while (count < 0 && errno == EINTR);
        readErrno = errno;
    }
    if (count < 0) {
        if (readErrno == EAGAIN || readErrno == EWOULDBLOCK) {
            return 0;
        }
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] atchannel: read error: %s", __func__, strerror(readErrno));
        return -1;
    }
    if (count == 0) {
        return 1;
    }
    ac->readEnd += count;
    *ac->readEnd = '\0';
    *line = CutLine(ac);
    return 0;
}

void ReadLineInner(AtContext *ac, char **line)
{
    *line = CutLine(ac);
}

} // extern "C"
