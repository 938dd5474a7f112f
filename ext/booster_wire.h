// Helpers of the OEM-hook and booster code: little-endian fields read and
// written byte by byte (no alignment or host order assumed), the log form of
// the channel, and owned C buffers.
#ifndef OSTREL_EXT_BOOSTER_WIRE_H
#define OSTREL_EXT_BOOSTER_WIRE_H

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "ril_core.h"
#include "ril_platform.h"

namespace booster_wire {

inline uint16_t ReadU16Le(const uint8_t *p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline int32_t ReadI32Le(const uint8_t *p)
{
    uint32_t v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
        (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    return static_cast<int32_t>(v);
}

inline void WriteU16Le(uint8_t *p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>(v >> 8);
}

inline void WriteI32Le(uint8_t *p, int32_t value)
{
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
    }
}

// "[<func>] m<modem> <text>"
inline void Log(int32_t level, const char *func, const char *text)
{
    LogModemText(level, TAG_RIL, func, text);
}

} // namespace booster_wire

#endif
