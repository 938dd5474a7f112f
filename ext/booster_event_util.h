// Helpers shared by the booster event handlers: the payload checks and
// their logs, int32 fields read from the message, and commands formatted
// into owned text.
#ifndef OSTREL_EXT_BOOSTER_EVENT_UTIL_H
#define OSTREL_EXT_BOOSTER_EVENT_UTIL_H

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "at_channel.h"
#include "booster_wire.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace booster_event {

// "[<func>] <text>"
inline void LogPlain(int32_t level, const char *func, const char *text)
{
    ADP_LogPrint(level, TAG_RIL, "[%s] %s", func, text);
}

// The common check: exactly `size` bytes ("dataLen error"), then data ("data is NULL").
inline bool HasExactPayload(const char *func, const uint8_t *data, uint16_t dataLen, uint16_t size)
{
    if (dataLen != size) {
        LogPlain(ADP_LOG_ERROR, func, "dataLen error");
        return false;
    }
    if (data == nullptr) {
        LogPlain(ADP_LOG_ERROR, func, "data is NULL");
        return false;
    }
    return true;
}

// The int32 field at index `i` of a payload already checked to hold it.
inline int32_t Field(const uint8_t *data, size_t i)
{
    return booster_wire::ReadI32Le(data + 4 * i);
}

// The command text, or NULL when it could not be formatted.
inline MallocPtr<char> Format(const char *format, ...) __attribute__((format(printf, 1, 2)));
inline MallocPtr<char> Format(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    char *text = nullptr;
    int n = vasprintf(&text, format, args);
    va_end(args);
    if (n < 0) {
        return MallocPtr<char>();
    }
    return MallocPtr<char>(text);
}

// Sends a command whose answer the handler does not look at; the send result.
inline int32_t SendIgnoringAnswer(const char *command)
{
    return SendAtCommand(command, nullptr);
}

} // namespace booster_event

#endif
