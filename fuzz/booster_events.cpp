// The booster service's messages: a row of the booster event table with
// its message, or a "^BOOSTERNTF:" line carrying a stream of any type (the
// carrier-aggregation cloud request, type 2, included). Input: [mode] then
// a row and its message bytes, a stream the line is built from, or a line
// as it stands.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "booster_channel.h"
#include "ext_services.h"
#include "harness.h"
#include "modem_control.h"

namespace {

std::string Hex(const std::string &bytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 0xF]);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    int32_t modem = in.U8() % MODEM_MAX;
    fuzz::BeginInput(modem, 0);
    SetRadioState(VRIL_RADIO_STATE_SIM_READY);
    uint8_t mode = in.U8();
    if (mode % 3 == 0) {
        const BoosterRilEventEntry *table = GetBoosterRilEventTable();
        const BoosterRilEventEntry &row = table[in.Pick(static_cast<uint32_t>(GetBoosterRilEventTableSize()))];
        std::string message = in.Sized(65535);
        // The message in a block of exactly its length.
        auto bytes = std::make_unique<uint8_t[]>(message.size() + 1);
        memcpy(bytes.get(), message.data(), message.size());
        if (row.handler != nullptr) {
            row.handler(message.empty() ? nullptr : bytes.get(), static_cast<uint16_t>(message.size()));
        }
    } else {
        std::string line;
        if (mode % 3 == 1) {
            // A stream of the type the input names, its length told right
            // or (rarely) wrong.
            uint16_t moduleId = in.U16() % 4 == 0 ? in.U16() : 100 + in.U8() % 2;
            uint16_t type = in.U8() % 8;
            std::string body = in.Sized(BOOSTER_STREAM_MAX_LEN);
            std::string stream;
            stream.push_back(static_cast<char>(type & 0xFF));
            stream.push_back(static_cast<char>(type >> 8));
            stream += body;
            int32_t told = static_cast<int32_t>(stream.size());
            if (in.U8() == 0xFF) {
                told += static_cast<int8_t>(in.U8());
            }
            line = "^BOOSTERNTF: " + std::to_string(moduleId) + "," + std::to_string(told) + ",\"" + Hex(stream) +
                "\"";
        } else {
            line = in.Line();
        }
        UnsolicitedCommBooster(line.c_str(), nullptr);
    }
    fuzz::RunPosted();
    return 0;
}
