// Line output of a channel: a command line with its trace, and the whole
// write of a line or PDU piece with its terminator. In the engine both run
// with the channel's command mutex held (by the sender, or by the reader
// answering an SMS prompt), so the descriptor is not closed under a write.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "at_channel.h"
#include "at_engine_internal.h"
#include "at_tok.h"
#include "ril_platform.h"

namespace at_engine {

int32_t WriteChannel(AtContext *ac, const char *data, size_t len, char terminator)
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
    int32_t result = 0;
    size_t written = 0;
    int32_t fd = ac->fd.load(std::memory_order_relaxed);
    while (written < total) {
        ssize_t n = write(fd, buffer + written, total - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] Writeline < 0, errno is %d", __func__, errno);
            result = errno == EBADF ? AT_ERROR_CHANNEL_CLOSED : -1;
            break;
        }
        written += static_cast<size_t>(n);
    }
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
