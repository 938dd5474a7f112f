// The tokenizer and the hexadecimal and UCS-2 converters. Input: one byte of
// mode, a line (up to '\n'), then one byte per token call; for the
// converters, the rest of the input is their text. Every buffer is sized
// exactly, so that a write or read past its end is a report.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "at_tok.h"
#include "harness.h"

namespace {

// Works on a writable, terminated copy, and one cursor runs through all calls, so each call starts
// where the one before left it.
void RunTokenCalls(fuzz::Input &in, std::string line)
{
    std::vector<char> text(line.begin(), line.end());
    text.push_back('\0');
    char *cursor = text.data();
    // An odd byte starts with AtTokStart, and its failure ends the case. An even byte lets the
    // first token call meet the line from its very beginning.
    if (in.U8() & 1) {
        if (AtTokStart(&cursor) < 0) {
            return;
        }
    }
    // Each round uses at least one input byte, so the input's length bounds the loop as well as
    // the limit of 64.
    for (int32_t calls = 0; calls < 64 && !in.Empty(); calls++) {
        switch (in.U8() % 9) {
            case 0: {
                int32_t value = 0;
                (void)AtTokNextInt(&cursor, &value);
                break;
            }
            case 1: {
                int32_t value = 0;
                (void)AtTokNextHexInt(&cursor, &value);
                break;
            }
            case 2: {
                long value = 0;
                (void)AtTokNextLong(&cursor, &value);
                break;
            }
            case 3: {
                uint64_t value = 0;
                (void)AtTokNextLongLong(&cursor, &value);
                break;
            }
            case 4: {
                uint8_t value = 0;
                (void)AtTokNextBool(&cursor, &value);
                break;
            }
            case 5: {
                char *value = nullptr;
                if (AtTokNextStr(&cursor, &value) == 0) {
                    fuzz::ConsumeString(value);
                }
                break;
            }
            case 6: {
                // Gives 1 to 64, never 0: a byte of 63 gives 64, and 64 wraps to 1.
                size_t size = in.U8() % 64 + 1;
                auto buffer = std::make_unique<char[]>(size);
                if (AtTokNextStrNew(&cursor, buffer.get(), size) == 0) {
                    // strnlen keeps this read inside the buffer even if no terminator was written.
                    fuzz::Consume(buffer.get(), strnlen(buffer.get(), size));
                }
                break;
            }
            case 7:
                (void)AtTokHasMore(&cursor);
                break;
            default:
                (void)AtTokStart(&cursor);
                break;
        }
        // Ends the case so that no further token call starts from a null cursor.
        if (cursor == nullptr) {
            return;
        }
    }
}

// The mode's top bit is set whenever this runs, but it does not affect the remainder: 0x82 % 4 is
// 2.
void RunConverters(fuzz::Input &in, uint8_t mode)
{
    std::string text = in.Rest();
    const auto length = static_cast<int32_t>(text.size());
    switch (mode % 4) {
        case 0: {
            // Two characters for each byte and one more: 3 bytes get 7.
            std::vector<char> out(text.size() * 2 + 1);
            HexToAscii(reinterpret_cast<const uint8_t *>(text.data()), length, out.data());
            fuzz::Consume(out.data(), text.size() * 2);
            break;
        }
        case 1: {
            // The extra byte also covers odd lengths and empty text: 5 characters get 3 bytes,
            // none get 1.
            std::vector<uint8_t> out(text.size() / 2 + 1);
            (void)AsciiToHex(text.data(), length, out.data());
            break;
        }
        case 2: {
            // Room told by the input, so that a converter that writes past
            // a short buffer shows.
            int32_t room = text.empty() ? 0 : static_cast<uint8_t>(text[0]);
            // The first byte serves only as the room. "A0041" gives room 65 and the text "0041".
            std::string hex = text.empty() ? text : text.substr(1);
            auto buffer = std::make_unique<char[]>(static_cast<size_t>(room) + 1);
            (void)HexToUtf8(hex.data(), static_cast<int32_t>(hex.size()), buffer.get(), room);
            break;
        }
        default: {
            // Deliberately not enough for every text: two units that need three UTF-8 bytes each
            // come from 4 input bytes and want 6, but there are 5, so the end check is reached.
            std::vector<char> out(text.size() + 1);
            char *cur = out.data();
            const char *end = out.data() + out.size();
            // Written as i + 1 < size so that empty text cannot wrap below zero; an odd last byte
            // is left out.
            for (size_t i = 0; i + 1 < text.size(); i += 2) {
                // High byte first: 0x4E 0x2D becomes 0x4E2D. The casts stop a byte such as 0xE9
                // from being sign-extended over the high half.
                uint16_t unit = static_cast<uint16_t>((static_cast<uint8_t>(text[i]) << 8) |
                    static_cast<uint8_t>(text[i + 1]));
                if (Ucs2ToUtf8(&cur, end, unit) == 0) {
                    break;
                }
            }
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    fuzz::BeginInput(0, 0);
    uint8_t mode = in.U8();
    // The top bit picks the half to run. In the token half the other mode bits go unused, and what
    // follows the line drives the calls.
    if ((mode & 0x80) == 0) {
        std::string line = in.Line();
        RunTokenCalls(in, line);
    } else {
        RunConverters(in, mode);
    }
    return 0;
}
