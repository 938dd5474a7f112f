// The GSM 7-bit codec of USSD strings as pure functions, against the public
// examples and tables of 3GPP TS 23.038: the default alphabet and its
// extension table, the packing of septets into octets, the CR padding, and
// the choice of decoding by data coding scheme.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gsm7_codec.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string Hex(const Bytes &bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 0x0F];
    }
    return text;
}

Bytes Septets(std::string_view ascii)
{
    Bytes septets;
    EXPECT_TRUE(Gsm7EncodeAscii(ascii, septets)) << ascii;
    return septets;
}

std::string Decode(const Bytes &septets, size_t room = USSD_TEXT_MAX)
{
    std::string out(room, '\0');
    out.resize(Gsm7Decode(septets, out.data(), room));
    return out;
}

std::string DecodeText(std::string_view hex, int32_t dcs)
{
    char out[USSD_TEXT_MAX + 1] = {0};
    DecodeUssdText(hex, SelectConvertMethod(dcs), out, sizeof(out));
    return out;
}

// The default alphabet of 3GPP TS 23.038 (6.2.1), septets 0x00 to 0x7F, as
// UTF-8; 0x1B is the escape to the extension table.
const char *const kDefaultAlphabet[128] = {
    "@", "£", "$", "¥", "è", "é", "ù", "ì", "ò", "Ç", "\n", "Ø", "ø", "\r", "Å", "å",
    "Δ", "_", "Φ", "Γ", "Λ", "Ω", "Π", "Ψ", "Σ", "Θ", "Ξ", nullptr, "Æ", "æ", "ß", "É",
    " ", "!", "\"", "#", "¤", "%", "&", "'", "(", ")", "*", "+", ",", "-", ".", "/",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ":", ";", "<", "=", ">", "?",
    "¡", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "Ä", "Ö", "Ñ", "Ü", "§",
    "¿", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o",
    "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "ä", "ö", "ñ", "ü", "à",
};

// Its extension table (6.2.1.1): the code behind the escape and the character.
struct ExtensionCase {
    uint8_t code;
    const char *utf8;
    char ascii; // the ASCII character encoded this way, 0 for none
};
const ExtensionCase kExtensionTable[] = {
    { 0x0A, "\f", 0 }, { 0x14, "^", '^' }, { 0x28, "{", '{' }, { 0x29, "}", '}' }, { 0x2F, "\\", '\\' },
    { 0x3C, "[", '[' }, { 0x3D, "~", '~' }, { 0x3E, "]", ']' }, { 0x40, "|", '|' }, { 0x65, "€", 0 },
};

// The packing figure of 6.1.2.1.1: for octets 1 to 7, bits 8 down to 1, the
// character (1 to 8) and its bit (1 to 7) that goes there.
struct BitCell {
    int character;
    int bit;
};
const BitCell kPackingFigure[7][8] = {
    { { 2, 1 }, { 1, 7 }, { 1, 6 }, { 1, 5 }, { 1, 4 }, { 1, 3 }, { 1, 2 }, { 1, 1 } },
    { { 3, 2 }, { 3, 1 }, { 2, 7 }, { 2, 6 }, { 2, 5 }, { 2, 4 }, { 2, 3 }, { 2, 2 } },
    { { 4, 3 }, { 4, 2 }, { 4, 1 }, { 3, 7 }, { 3, 6 }, { 3, 5 }, { 3, 4 }, { 3, 3 } },
    { { 5, 4 }, { 5, 3 }, { 5, 2 }, { 5, 1 }, { 4, 7 }, { 4, 6 }, { 4, 5 }, { 4, 4 } },
    { { 6, 5 }, { 6, 4 }, { 6, 3 }, { 6, 2 }, { 6, 1 }, { 5, 7 }, { 5, 6 }, { 5, 5 } },
    { { 7, 6 }, { 7, 5 }, { 7, 4 }, { 7, 3 }, { 7, 2 }, { 7, 1 }, { 6, 7 }, { 6, 6 } },
    { { 8, 7 }, { 8, 6 }, { 8, 5 }, { 8, 4 }, { 8, 3 }, { 8, 2 }, { 8, 1 }, { 7, 7 } },
};

} // namespace

TEST(Gsm7Packing, EachBitGoesWhereTheStandardsFigurePutsIt)
{
    for (int octet = 0; octet < 7; ++octet) {
        for (int bit = 8; bit >= 1; --bit) {
            const BitCell cell = kPackingFigure[octet][8 - bit];
            Bytes septets(8, 0);
            septets[cell.character - 1] = static_cast<uint8_t>(1 << (cell.bit - 1));
            Bytes expected(7, 0);
            expected[octet] = static_cast<uint8_t>(1 << (bit - 1));
            EXPECT_EQ(Hex(Gsm7Pack(septets)), Hex(expected)) << "character " << cell.character << " bit " << cell.bit;
            EXPECT_EQ(Gsm7Unpack(expected), septets) << "octet " << octet + 1 << " bit " << bit;
        }
    }
}

TEST(Gsm7Packing, ExamplesOfTheUssdPath)
{
    struct Case {
        const char *text;
        const char *packed;
    };
    const Case cases[] = {
        { "*100#", "AA180C3602" },
        { "1234567", "31D98C56B3DD1A" },   // seven septets: CR in the seven free bits
        { "12345678", "31D98C56B3DD70" },  // eight septets fill seven octets: no padding
        { "hellohello", "E8329BFD4697D9EC37" },
        { "", "" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Hex(Gsm7Pack(Septets(c.text))), c.packed) << c.text;
    }
    EXPECT_EQ(Septets("["), (Bytes { 0x1B, 0x3C }));
}

// 8n - 1 septets leave seven free bits in the last octet: they carry a CR.
TEST(Gsm7Packing, CrPadsTextsOfOneSeptetShortOfAnOctetBoundary)
{
    for (size_t n : { 7u, 15u, 23u, 159u }) {
        Bytes septets(n, 0x41);
        Bytes packed = Gsm7Pack(septets);
        ASSERT_EQ(packed.size(), n * 7 / 8 + 1) << n;
        EXPECT_EQ(packed.back() >> 1, 0x0D) << n;
        // Unpacked, the padding comes back as a last CR.
        Bytes back = Gsm7Unpack(packed);
        ASSERT_EQ(back.size(), n + 1) << n;
        EXPECT_EQ(back.back(), 0x0D) << n;
    }
    for (size_t n : { 1u, 6u, 8u, 9u, 14u, 16u }) {
        Bytes packed = Gsm7Pack(Bytes(n, 0x41));
        EXPECT_EQ(packed.size(), (n * 7 + 7) / 8) << n;
        EXPECT_NE(packed.back() >> 1, 0x0D) << n;
    }
}

// Where this codec departs from the standard, the USSD path's own rule holds.
TEST(Gsm7Packing, DeparturesFromTheStandardHold)
{
    // The standard adds a second CR to a text that ends in CR on an octet
    // boundary, so that the receiver does not drop it; no second CR is added here.
    Bytes eight = Septets("1234567\r");
    EXPECT_EQ(Gsm7Pack(eight).size(), 7u);
    EXPECT_EQ(Gsm7Unpack(Gsm7Pack(eight)), eight);
    // The standard's receiver drops the padding CR; this decoder keeps it.
    EXPECT_EQ(DecodeText("31D98C56B3DD1A", 15), "1234567\r");
}

TEST(Gsm7Alphabet, EveryAsciiCharacterWithASeptetGoesThereAndBack)
{
    std::string without;
    for (int c = 0; c < 256; ++c) {
        const std::string text(1, static_cast<char>(c));
        Bytes septets;
        if (!Gsm7EncodeAscii(text, septets)) {
            without += text;
            EXPECT_TRUE(septets.empty()) << c;
            continue;
        }
        EXPECT_EQ(Decode(Gsm7Unpack(Gsm7Pack(septets))), text) << c;
    }
    // No septet: the control characters but LF and CR, the grave accent, DEL and every byte above 127.
    std::string expected;
    for (int c = 0; c < 256; ++c) {
        if ((c < 0x20 && c != '\n' && c != '\r') || c == '`' || c >= 0x7F) {
            expected += static_cast<char>(c);
        }
    }
    EXPECT_EQ(without, expected);
}

TEST(Gsm7Alphabet, EncodingStopsAtTheFirstCharacterWithoutASeptet)
{
    Bytes septets;
    EXPECT_FALSE(Gsm7EncodeAscii("*1`0#", septets));
    EXPECT_EQ(septets, (Bytes { 0x2A, 0x31 }));
}

TEST(Gsm7Alphabet, DecodingTableIsTheStandardsDefaultAlphabet)
{
    for (int septet = 0; septet < 128; ++septet) {
        const char *expected = kDefaultAlphabet[septet];
        // The escape alone is no character.
        EXPECT_EQ(Decode({ static_cast<uint8_t>(septet) }), expected != nullptr ? expected : "") << septet;
    }
}

TEST(Gsm7Alphabet, ExtensionTableBehindTheEscape)
{
    for (const ExtensionCase &c : kExtensionTable) {
        EXPECT_EQ(Decode({ 0x1B, c.code }), c.utf8) << int(c.code);
        if (c.ascii != 0) {
            EXPECT_EQ(Septets(std::string(1, c.ascii)), (Bytes { 0x1B, c.code })) << c.ascii;
        }
    }
    EXPECT_EQ(Decode({ 0x1B, 0x65 }).size(), 3u); // the euro sign is three bytes of UTF-8
}

TEST(Gsm7Alphabet, EscapeBeforeAnotherSeptetIsDropped)
{
    struct Case {
        Bytes septets;
        const char *text;
    };
    const Case cases[] = {
        { { 0x1B, 0x41 }, "A" },             // the septet after it decodes as it stands
        { { 0x1B, 0x00, 0x42 }, "@B" },
        { { 0x1B, 0x1B, 0x14 }, "^" },       // the second escape reaches the table
        { { 0x41, 0x1B }, "A" },             // a last escape
        { { 0x1B }, "" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Decode(c.septets), c.text) << Hex(c.septets);
    }
}

TEST(Gsm7Alphabet, DecodingStopsAtTheFirstCharacterThatDoesNotFit)
{
    Bytes septets(181, 0x41);
    septets.push_back(0x1B);
    septets.push_back(0x65);
    septets.push_back(0x42);
    // 181 bytes, then the euro sign would need 3 of the last 1: nothing after it either.
    EXPECT_EQ(Decode(septets), std::string(181, 'A'));
    EXPECT_EQ(Decode(Bytes(200, 0x61)), std::string(182, 'a'));
}

TEST(UssdCoding, DataCodingSchemesInTheirOrder)
{
    struct Case {
        int32_t dcs;
        UssdCoding coding;
    };
    const Case cases[] = {
        { 0x11, UssdCoding::UCS2_PREFIX },
        { 0x48, UssdCoding::UCS2 }, { 0x49, UssdCoding::UCS2 }, { 0x5B, UssdCoding::UCS2 }, { 0x78, UssdCoding::UCS2 },
        { 0x94, UssdCoding::EIGHT_BIT }, { 0x97, UssdCoding::EIGHT_BIT },
        { 0x98, UssdCoding::UCS2 }, { 0x9B, UssdCoding::UCS2 },
        { 0xF4, UssdCoding::EIGHT_BIT }, { 0xF7, UssdCoding::EIGHT_BIT },
        { 0x44, UssdCoding::EIGHT_BIT }, { 0x54, UssdCoding::EIGHT_BIT }, { 0x77, UssdCoding::EIGHT_BIT },
        { 0x0F, UssdCoding::GSM7 }, { 0x00, UssdCoding::GSM7 }, { 0x10, UssdCoding::GSM7 },
        { 0x40, UssdCoding::GSM7 }, { 0x90, UssdCoding::GSM7 }, { 0xF0, UssdCoding::GSM7 },
        { 0xF8, UssdCoding::GSM7 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SelectConvertMethod(c.dcs), c.coding) << "dcs " << c.dcs;
    }
}

TEST(UssdCoding, TextsOfEachCoding)
{
    struct Case {
        const char *hex;
        int32_t dcs;
        std::string text;
    };
    const Case cases[] = {
        { "AA180C3602", 15, "*100#" },
        { "00480069", 0x48, "Hi" },
        { "00480069", 0x98, "Hi" },
        { "0045004E00480069", 17, "NHi" },   // the language prefix "EN" is left out
        { "4869", 0x44, "Hi" },              // bytes unchanged
        { "48C3A9", 0x94, "H\xC3\xA9" },
        { "4869", 0xF4, "Hi" },
        { "20AC", 0x48, "€" },
        // too short a prefixed text, and a trailing part unit
        { "004", 17, "" },
        { "0045", 17, "" },
        { "00450", 17, "" },
        { "004800690", 0x48, "Hi" },
        { "004", 0x48, "" },
        { "486", 0x44, "H" },                // an odd last digit is no byte
        { "", 15, "" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DecodeText(c.hex, c.dcs), c.text) << c.hex << " dcs " << c.dcs;
    }
}

TEST(UssdCoding, OutputIsCutAtAWholeCharacter)
{
    std::string euros;
    for (int i = 0; i < 61; ++i) {
        euros += "20AC";
    }
    // 60 euro signs are 180 bytes; the 61st does not fit in 182.
    std::string sixty;
    for (int i = 0; i < 60; ++i) {
        sixty += "€";
    }
    EXPECT_EQ(DecodeText(euros, 0x48), sixty);
    EXPECT_EQ(DecodeText(std::string(400, '4') + "1", 0x44), std::string(182, 'D'));
    EXPECT_EQ(DecodeText(Hex(Gsm7Pack(Bytes(200, 0x61))), 15), std::string(182, 'a'));
}
