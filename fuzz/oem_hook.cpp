// The OEM hook requests: request-59 frames (COTA, the booster set, get and
// get-info paths, the RSMC shortcut) and request-60 string arrays, through
// the host entry to their handlers. Input: [mode] then either a frame as it
// stands, a frame whose header the input fills and whose lengths agree, or
// a string array.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "booster_channel.h"
#include "ext_services.h"
#include "harness.h"
#include "modem_control.h"
#include "ril_queue.h"
#include "vril_request_ids.h"

namespace {

void PutLe32(std::string &frame, size_t offset, uint32_t value)
{
    for (size_t i = 0; i < 4; i++) {
        frame[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// A frame with the magic, a hook id among the served ones (or any), an
// event id and a payload whose hook and data lengths agree.
std::string ComposedFrame(fuzz::Input &in)
{
    static const uint32_t kHooks[] = { OEM_HOOK_COMM_BOOSTER, OEM_HOOK_COTA, OEM_HOOK_ENCRYPT_CALL };
    uint8_t pick = in.U8();
    uint32_t hookId = pick < 3 * 80 ? kHooks[pick % 3] : in.U32();
    uint32_t eventId = in.U8() % 5;
    bool booster = hookId == OEM_HOOK_COMM_BOOSTER;
    std::string payload = in.Sized(booster ? 20480 : 255);
    size_t width = booster ? 2 : 1;
    std::string frame(OEM_HOOK_RAW_DATA_LEN_OFFSET + width, '\0');
    memcpy(frame.data(), OEM_HOOK_FRAME_MAGIC, 8);
    PutLe32(frame, OEM_HOOK_RAW_HOOK_ID_OFFSET, hookId);
    PutLe32(frame, OEM_HOOK_RAW_HOOK_LEN_OFFSET, static_cast<uint32_t>(payload.size() + width + 4));
    PutLe32(frame, OEM_HOOK_RAW_EVENT_ID_OFFSET, eventId);
    frame[OEM_HOOK_RAW_DATA_LEN_OFFSET] = static_cast<char>(payload.size() & 0xFF);
    if (booster) {
        frame[OEM_HOOK_RAW_DATA_LEN_OFFSET + 1] = static_cast<char>((payload.size() >> 8) & 0xFF);
    }
    return frame + payload;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    int32_t modem = in.U8() % MODEM_MAX;
    fuzz::BeginInput(modem, 0);
    SetRadioState(VRIL_RADIO_STATE_SIM_READY);
    uint8_t mode = in.U8();
    if (mode % 3 == 2) {
        // Request 60: up to four strings, each a block of its own, or NULL.
        std::vector<std::unique_ptr<char[]>> texts;
        std::vector<const char *> array;
        size_t count = in.U8() % 5;
        for (size_t i = 0; i < count; i++) {
            if (in.U8() == 0) {
                array.push_back(nullptr);
                continue;
            }
            std::string text = in.Line();
            texts.push_back(std::make_unique<char[]>(text.size() + 1));
            memcpy(texts.back().get(), text.c_str(), text.size() + 1);
            array.push_back(texts.back().get());
        }
        OnRequest(VRIL_REQUEST_OEM_HOOK_STRINGS, array.empty() ? nullptr : array.data(),
            array.size() * sizeof(char *), fuzz::NewToken(), modem);
    } else {
        std::string frame = mode % 3 == 0 ? in.Rest() : ComposedFrame(in);
        std::vector<uint8_t> bytes(frame.begin(), frame.end());
        OnRequest(VRIL_REQUEST_OEM_HOOK_RAW, bytes.empty() ? nullptr : bytes.data(), bytes.size(), fuzz::NewToken(),
            modem);
    }
    fuzz::RunPosted();
    return 0;
}
