// The GSM 7-bit default alphabet and its extension table, as USSD strings
// use them, and the packing of septets into octets.
#include "gsm7_codec.h"

#include <array>

#include "at_tok.h"

namespace {

constexpr uint8_t NO = GSM7_NO_SEPTET;

// ASCII to septets. The eight characters of the extension table hold their
// code behind the escape (flagged in kAsciiIsExtension); control characters
// other than LF and CR, the grave accent and DEL have no septet.
constexpr std::array<uint8_t, 128> kAsciiToSeptet = {
    // 0x00: NUL .. SI (LF 0x0A, CR 0x0D)
    NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, 0x0A, NO, NO, 0x0D, NO, NO,
    // 0x10: DLE .. US
    NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO,
    // 0x20: space ! " # $ % & ' ( ) * + , - . /
    0x20, 0x21, 0x22, 0x23, 0x02, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,
    // 0x30: 0 .. 9 : ; < = > ?
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,
    // 0x40: @ A .. O
    0x00, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
    // 0x50: P .. Z [ \ ] ^ _
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x3C, 0x2F, 0x3E, 0x14, 0x11,
    // 0x60: ` a .. o
    NO, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,
    // 0x70: p .. z { | } ~ DEL
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x28, 0x40, 0x29, 0x3D, NO,
};

constexpr std::array<bool, 128> MakeExtensionFlags()
{
    std::array<bool, 128> flags {};
    for (char c : { '[', '\\', ']', '^', '{', '|', '}', '~' }) {
        flags[static_cast<uint8_t>(c)] = true;
    }
    return flags;
}
constexpr std::array<bool, 128> kAsciiIsExtension = MakeExtensionFlags();

// The default alphabet as Unicode. The escape (0x1B) never reaches the
// table; it stands as the no-break space a receiver without the extension
// would show.
constexpr std::array<uint16_t, 128> kDefaultAlphabet = {
    0x0040, 0x00A3, 0x0024, 0x00A5, 0x00E8, 0x00E9, 0x00F9, 0x00EC,
    0x00F2, 0x00C7, 0x000A, 0x00D8, 0x00F8, 0x000D, 0x00C5, 0x00E5,
    0x0394, 0x005F, 0x03A6, 0x0393, 0x039B, 0x03A9, 0x03A0, 0x03A8,
    0x03A3, 0x0398, 0x039E, 0x00A0, 0x00C6, 0x00E6, 0x00DF, 0x00C9,
    0x0020, 0x0021, 0x0022, 0x0023, 0x00A4, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x00A1, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x00C4, 0x00D6, 0x00D1, 0x00DC, 0x00A7,
    0x00BF, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x00E4, 0x00F6, 0x00F1, 0x00FC, 0x00E0,
};

struct ExtensionRow {
    uint8_t septet;
    uint16_t unicode;
};
constexpr ExtensionRow kExtensionTable[] = {
    { 0x0A, 0x000C }, // form feed
    { 0x14, 0x005E }, // ^
    { 0x28, 0x007B }, // {
    { 0x29, 0x007D }, // }
    { 0x2F, 0x005C }, // backslash
    { 0x3C, 0x005B }, // [
    { 0x3D, 0x007E }, // ~
    { 0x3E, 0x005D }, // ]
    { 0x40, 0x007C }, // |
    { 0x65, 0x20AC }, // euro sign
};

constexpr size_t SEPTET_BITS = 7;
constexpr size_t OCTET_BITS = 8;
constexpr uint8_t SEPTET_MASK = 0x7F;

} // namespace

uint8_t Gsm7SeptetOfAscii(uint8_t ascii)
{
    return ascii < kAsciiToSeptet.size() ? kAsciiToSeptet[ascii] : GSM7_NO_SEPTET;
}

bool Gsm7IsExtensionAscii(uint8_t ascii)
{
    return ascii < kAsciiIsExtension.size() && kAsciiIsExtension[ascii];
}

uint16_t Gsm7DefaultChar(uint8_t septet)
{
    return kDefaultAlphabet[septet & SEPTET_MASK];
}

uint16_t Gsm7ExtensionChar(uint8_t septet)
{
    for (const ExtensionRow &row : kExtensionTable) {
        if (row.septet == septet) {
            return row.unicode;
        }
    }
    return 0;
}

bool Gsm7EncodeAscii(std::string_view text, std::vector<uint8_t> &septets)
{
    for (char c : text) {
        const uint8_t ascii = static_cast<uint8_t>(c);
        const uint8_t septet = Gsm7SeptetOfAscii(ascii);
        if (septet == GSM7_NO_SEPTET) {
            return false;
        }
        if (Gsm7IsExtensionAscii(ascii)) {
            septets.push_back(GSM7_ESCAPE);
        }
        septets.push_back(septet);
    }
    return true;
}

std::vector<uint8_t> Gsm7Pack(std::span<const uint8_t> septets)
{
    const size_t bits = septets.size() * SEPTET_BITS;
    std::vector<uint8_t> octets((bits + OCTET_BITS - 1) / OCTET_BITS, 0);
    size_t bit = 0;
    for (uint8_t septet : septets) {
        const unsigned value = septet & SEPTET_MASK;
        const size_t at = bit / OCTET_BITS;
        const size_t shift = bit % OCTET_BITS;
        octets[at] = static_cast<uint8_t>(octets[at] | (value << shift));
        if (shift > 1) {
            octets[at + 1] = static_cast<uint8_t>(octets[at + 1] | (value >> (OCTET_BITS - shift)));
        }
        bit += SEPTET_BITS;
    }
    // Seven free bits would read as a last septet '@': a CR fills them instead.
    if (!octets.empty() && octets.size() * OCTET_BITS - bits == SEPTET_BITS) {
        octets.back() = static_cast<uint8_t>(octets.back() | (GSM7_CR << 1));
    }
    return octets;
}

std::vector<uint8_t> Gsm7Unpack(std::span<const uint8_t> octets)
{
    const size_t count = octets.size() * OCTET_BITS / SEPTET_BITS;
    std::vector<uint8_t> septets(count, 0);
    for (size_t i = 0; i < count; ++i) {
        const size_t bit = i * SEPTET_BITS;
        const size_t at = bit / OCTET_BITS;
        const size_t shift = bit % OCTET_BITS;
        unsigned value = static_cast<unsigned>(octets[at]) >> shift;
        if (shift > 1) {
            value |= static_cast<unsigned>(octets[at + 1]) << (OCTET_BITS - shift);
        }
        septets[i] = static_cast<uint8_t>(value & SEPTET_MASK);
    }
    return septets;
}

size_t Gsm7Decode(std::span<const uint8_t> septets, char *out, size_t outSize)
{
    char *cur = out;
    const char *end = out + outSize;
    for (size_t i = 0; i < septets.size(); ++i) {
        uint16_t unicode = 0;
        if (septets[i] == GSM7_ESCAPE) {
            const uint16_t extension = i + 1 < septets.size() ? Gsm7ExtensionChar(septets[i + 1]) : 0;
            if (extension == 0) {
                continue;
            }
            unicode = extension;
            ++i;
        } else {
            unicode = Gsm7DefaultChar(septets[i]);
        }
        if (Ucs2ToUtf8(&cur, end, unicode) == 0) {
            break;
        }
    }
    return static_cast<size_t>(cur - out);
}

UssdCoding SelectConvertMethod(int32_t dcs)
{
    if (dcs == 0x11) {
        return UssdCoding::UCS2_PREFIX;
    }
    if ((dcs & 0xCC) == 0x48) {
        return UssdCoding::UCS2;
    }
    if ((dcs & 0xFC) == 0x94) {
        return UssdCoding::EIGHT_BIT;
    }
    if ((dcs & 0xFC) == 0x98) {
        return UssdCoding::UCS2;
    }
    if ((dcs & 0xFC) == 0xF4) {
        return UssdCoding::EIGHT_BIT;
    }
    if ((dcs & 0xCC) == 0x44) {
        return UssdCoding::EIGHT_BIT;
    }
    return UssdCoding::GSM7;
}

std::vector<uint8_t> UssdHexToOctets(std::string_view hex)
{
    std::vector<uint8_t> octets;
    octets.reserve(hex.size() / 2);
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        octets.push_back(SemiByteCharsToByte(hex[i], hex[i + 1]));
    }
    return octets;
}

void DecodeUssdText(std::string_view hex, UssdCoding coding, char *out, size_t outSize)
{
    if (out == nullptr || outSize == 0) {
        return;
    }
    const size_t room = outSize - 1;
    // A UCS-2 language prefix is two characters: four hexadecimal digits.
    constexpr size_t LANGUAGE_PREFIX_DIGITS = 4;
    switch (coding) {
        case UssdCoding::UCS2_PREFIX:
            if (hex.size() < LANGUAGE_PREFIX_DIGITS) {
                return;
            }
            hex.remove_prefix(LANGUAGE_PREFIX_DIGITS);
            [[fallthrough]];
        case UssdCoding::UCS2:
            // What fits stays; a trailing part unit is left out.
            (void)HexToUtf8(hex.data(), static_cast<int32_t>(hex.size()), out, static_cast<int32_t>(room));
            return;
        case UssdCoding::EIGHT_BIT: {
            std::vector<uint8_t> bytes = UssdHexToOctets(hex);
            for (size_t i = 0; i < bytes.size() && i < room; ++i) {
                out[i] = static_cast<char>(bytes[i]);
            }
            return;
        }
        case UssdCoding::GSM7: {
            std::vector<uint8_t> septets = Gsm7Unpack(UssdHexToOctets(hex));
            (void)Gsm7Decode(septets, out, room);
            return;
        }
    }
}
