// Request-59 frames and booster report frames of the satellite tests.
#ifndef TESTS_SATELLITE_FRAMES_H
#define TESTS_SATELLITE_FRAMES_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "booster_channel.h"
#include "ext_services.h"
#include "frame_bytes.h"

namespace satellite_test {

using Bytes = std::vector<uint8_t>;
using testkit::PutI32;
using testkit::PutU16;
using testkit::RawFrame;

inline Bytes Ints(const std::vector<int32_t> &words)
{
    Bytes b;
    for (int32_t w : words) {
        PutI32(b, w);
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
