// Bytes as the tests build them for the library and read them back: words in
// little-endian order, upper-case hex text, the request-59 frame and the
// booster report frame.
#ifndef TESTKIT_FRAME_BYTES_H
#define TESTKIT_FRAME_BYTES_H

#include <cstdint>
#include <string>
#include <vector>

#include "ext_services.h"

namespace testkit {

inline void PutU16(std::vector<uint8_t> &b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

inline void PutI32(std::vector<uint8_t> &b, int32_t value)
{
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
    }
}

inline std::string Hex(const std::vector<uint8_t> &b)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (uint8_t byte : b) {
        s += digits[byte >> 4];
        s += digits[byte & 0xF];
    }
    return s;
}

// Request 59 with a right hookLen: 16-bit dataLen for the booster, else 8-bit.
inline std::vector<uint8_t> RawFrame(int32_t hookId, int32_t eventId, const std::vector<uint8_t> &payload)
{
    const bool booster = hookId == OEM_HOOK_COMM_BOOSTER;
    std::vector<uint8_t> b = { 'Q', 'O', 'E', 'M', 'H', 'O', 'O', 'K' };
    PutI32(b, hookId);
    PutI32(b, static_cast<int32_t>(payload.size()) + (booster ? 2 : 1) + 4);
    PutI32(b, eventId);
    if (booster) {
        PutU16(b, static_cast<uint16_t>(payload.size()));
    } else {
        b.push_back(static_cast<uint8_t>(payload.size()));
    }
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

// The host's report 1028 of a booster stream of `module`.
inline std::vector<uint8_t> HostStreamFrame(uint16_t module, const std::vector<uint8_t> &stream)
{
    std::vector<uint8_t> b = { 'Q', 'O', 'E', 'M', 'H', 'O', 'O', 'K' };
    PutI32(b, OEM_HOOK_COMM_BOOSTER_IND);
    PutI32(b, static_cast<int32_t>(stream.size()) + 4);
    PutU16(b, module);
    PutU16(b, static_cast<uint16_t>(stream.size()));
    b.insert(b.end(), stream.begin(), stream.end());
    return b;
}

} // namespace testkit

#endif
