// Request-59 frames and booster report frames of the satellite tests.
#ifndef TESTS_SATELLITE_FRAMES_H
#define TESTS_SATELLITE_FRAMES_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "booster_channel.h"
#include "ext_services.h"

namespace satellite_test {

using Bytes = std::vector<uint8_t>;

inline void PutU16(Bytes &b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

inline void PutI32(Bytes &b, int32_t value)
{
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
    }
}

inline Bytes Ints(const std::vector<int32_t> &words)
{
    Bytes b;
    for (int32_t w : words) {
        PutI32(b, w);
    }
    return b;
}

// Request 59 with a right hookLen: 16-bit dataLen for the booster, else 8-bit.
inline Bytes RawFrame(int32_t hookId, int32_t eventId, const Bytes &payload)
{
    const bool booster = hookId == OEM_HOOK_COMM_BOOSTER;
    Bytes b = { 'Q', 'O', 'E', 'M', 'H', 'O', 'O', 'K' };
    PutI32(b, hookId);
    PutI32(b, static_cast<int32_t>(payload.size()) + (booster ? 2 : 1) + 4);
    PutI32(b, eventId);
    if (booster) {
        PutU16(b, static_cast<uint16_t>(payload.size()));
    } else {
        b.push_back(static_cast<uint8_t>(payload.size()));
    }
    for (uint8_t byte : payload) {
        b.push_back(byte);
    }
    return b;
}

// A booster get-info message: the module's stream holding msgId, two unread bytes and the data.
inline Bytes GetInfoFrame(uint16_t msgId, const Bytes &data, uint16_t module = MODULE_ID_RIL)
{
    Bytes payload;
    PutU16(payload, module);
    PutU16(payload, static_cast<uint16_t>(data.size() + 4));
    PutU16(payload, msgId);
    PutU16(payload, static_cast<uint16_t>(data.size()));
    for (uint8_t byte : data) {
        payload.push_back(byte);
    }
    return RawFrame(OEM_HOOK_COMM_BOOSTER, COMM_BOOSTER_GET_INFO, payload);
}

inline int32_t I32At(const std::vector<uint8_t> &b, size_t at)
{
    int32_t v = 0;
    memcpy(&v, b.data() + at, sizeof(v));
    return v;
}

// The 1028 frame of a satellite report: 24 header bytes, then the message id
// and its data. Empty when the frame is not one.
inline Bytes TtsReportBody(const std::vector<uint8_t> &frame)
{
    static const uint8_t kHead[] = { 'Q', 'O', 'E', 'M', 'H', 'O', 'O', 'K' };
    if (frame.size() < 28 || memcmp(frame.data(), kHead, sizeof(kHead)) != 0 ||
        I32At(frame, 8) != OEM_HOOK_COMM_BOOSTER_IND || frame[20] != 0xEF || frame[21] != 0x03) {
        return {};
    }
    return Bytes(frame.begin() + 24, frame.end());
}

// The message id of a satellite report frame, or -1.
inline int32_t TtsReportId(const std::vector<uint8_t> &frame)
{
    Bytes body = TtsReportBody(frame);
    return body.size() >= 4 ? I32At(body, 0) : -1;
}

} // namespace satellite_test

#endif
