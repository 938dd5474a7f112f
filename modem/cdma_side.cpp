// The CDMA side of the modem and the codecs, reduced to what the rest of
// the library relies on. This build drives no CDMA modem of its own: the
// support and recovery flags are kept as the start-up parameters give
// them, and the CL-interwork and fast-switching tests stay false.
#include <array>
#include <atomic>
#include <mutex>

#include "cdma_side.h"
#include "ril_platform.h"
#include "vril_types.h"

namespace {

std::atomic<bool> g_cdmaSupported { false };
std::atomic<bool> g_cdmaRecovery { false };

constexpr int8_t BASE64_INVALID = -1;
constexpr size_t BASE64_QUANTUM = 4;
const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::array<int8_t, 256> g_base64Decode {};
std::once_flag g_base64Once;

void BuildBase64Table()
{
    g_base64Decode.fill(BASE64_INVALID);
    for (size_t i = 0; kBase64Alphabet[i] != '\0'; ++i) {
        g_base64Decode[static_cast<uint8_t>(kBase64Alphabet[i])] = static_cast<int8_t>(i);
    }
}

} // namespace

extern "C" {

void SetCdmaSupportedFlag(bool supported)
{
    g_cdmaSupported.store(supported, std::memory_order_relaxed);
}

bool IsCdmaSupported(void)
{
    return g_cdmaSupported.load(std::memory_order_relaxed);
}

void SetVexaCdmaRecoveryFlag(bool on)
{
    g_cdmaRecovery.store(on, std::memory_order_relaxed);
}

bool GetVexaCdmaRecoveryFlag(void)
{
    return g_cdmaRecovery.load(std::memory_order_relaxed);
}

// Without a modem switch of its own the CDMA side stays on the first modem.
int32_t GetCdmaModeSide(void)
{
    return IsCdmaSupported() ? 0 : -1;
}

// The CL-interwork mode needs the CDMA modem side, which this build does
// not have: no modem is ever in that mode.
bool IsClInterworkModeWithModemId(int32_t modemId)
{
    (void)modemId;
    return false;
}

// No quick card switch is driven by this build, so none is ever under way.
bool IsFastSwitchingWithModemId(int32_t modemId)
{
    (void)modemId;
    return false;
}

void InitBase64Decode(void)
{
    std::call_once(g_base64Once, BuildBase64Table);
}

// <quantum>* where a quantum is four alphabet characters, the last one may
// end in "=" or "=="
int32_t Base64Decode(const char *text, size_t textLen, uint8_t *out, size_t outSize, size_t *outLen)
{
    if (text == nullptr || out == nullptr || outLen == nullptr || textLen % BASE64_QUANTUM != 0) {
        return -1;
    }
    std::call_once(g_base64Once, BuildBase64Table);
    size_t written = 0;
    for (size_t pos = 0; pos < textLen; pos += BASE64_QUANTUM) {
        bool last = pos + BASE64_QUANTUM == textLen;
        size_t padding = 0;
        if (last && text[pos + 3] == '=') {
            padding = text[pos + 2] == '=' ? 2 : 1;
        }
        uint32_t bits = 0;
        for (size_t i = 0; i < BASE64_QUANTUM; ++i) {
            int8_t sextet = (i >= BASE64_QUANTUM - padding) ? 0 : g_base64Decode[static_cast<uint8_t>(text[pos + i])];
            if (sextet == BASE64_INVALID) {
                return -1;
            }
            bits = (bits << 6) | static_cast<uint32_t>(sextet);
        }
        size_t bytes = 3 - padding;
        if (outSize - written < bytes) {
            return -1;
        }
        for (size_t i = 0; i < bytes; ++i) {
            out[written++] = static_cast<uint8_t>(bits >> (16 - 8 * i));
        }
    }
    *outLen = written;
    return 0;
}

} // extern "C"
