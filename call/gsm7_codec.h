// The GSM 7-bit default alphabet of USSD strings, both ways: ASCII to
// septets and back to UTF-8, the packing of septets into octets, and the
// choice of decoding by a message's data coding scheme. Pure functions: no
// command, no log, no state. Internal to the call code.
#ifndef OSTREL_GSM7_CODEC_H
#define OSTREL_GSM7_CODEC_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The escape to the extension table, and the carriage return that pads a
// packed text whose last octet would otherwise end in a septet of zeros.
constexpr uint8_t GSM7_ESCAPE = 0x1B;
constexpr uint8_t GSM7_CR = 0x0D;
// An ASCII character without a septet.
constexpr uint8_t GSM7_NO_SEPTET = 0xFF;

// At most this many packed octets go into one USSD command.
constexpr size_t USSD_PACKED_OCTETS_MAX = 160;
// Decoded USSD text: at most this many bytes of UTF-8, then a terminator.
constexpr size_t USSD_TEXT_MAX = 182;

// The septet of an ASCII character (GSM7_NO_SEPTET for none); for the eight
// characters of the extension table, their code behind the escape.
uint8_t Gsm7SeptetOfAscii(uint8_t ascii);
// Whether the character is one of the extension table's.
bool Gsm7IsExtensionAscii(uint8_t ascii);
// The Unicode character of a septet of the default alphabet (below 0x80).
uint16_t Gsm7DefaultChar(uint8_t septet);
// The Unicode character of an extension code, or 0 when the table has none.
uint16_t Gsm7ExtensionChar(uint8_t septet);

// Appends the septets of an ASCII text: an extension character becomes the
// escape and its code. False at the first character without a septet, with
// the septets of the characters before it appended.
bool Gsm7EncodeAscii(std::string_view text, std::vector<uint8_t> &septets);

// Packs septets least significant bit first, eight into seven octets; when
// the last octet keeps exactly seven free bits they carry a CR. A text that
// ends in CR on an octet boundary gets no second CR.
std::vector<uint8_t> Gsm7Pack(std::span<const uint8_t> septets);

// The whole septets of packed octets (octets x 8 / 7 of them); a padding CR
// stays.
std::vector<uint8_t> Gsm7Unpack(std::span<const uint8_t> octets);

// Appends the UTF-8 form of the septets at out, at most outSize bytes, and
// stops at the first character that does not fit; returns the bytes
// written (no terminator). An escape before a code of the extension table
// gives that character; before any other septet the escape is dropped and
// the septet decoded as it stands; a last escape is dropped.
size_t Gsm7Decode(std::span<const uint8_t> septets, char *out, size_t outSize);

// How a USSD text is carried, by its data coding scheme.
enum class UssdCoding {
    GSM7,        // packed 7-bit default alphabet
    UCS2,        // four hexadecimal digits a UCS-2 unit
    UCS2_PREFIX, // the same behind a two-character language prefix
    EIGHT_BIT,   // bytes, passed on unchanged
};
UssdCoding SelectConvertMethod(int32_t dcs);

// Hexadecimal text to bytes, two digits a byte; an odd last digit is left
// out and a character that is no digit counts as 0.
std::vector<uint8_t> UssdHexToOctets(std::string_view hex);

// The text of a USSD message as UTF-8 into out (outSize bytes, zeroed by the
// caller; at most outSize - 1 are written, cut at a whole character).
void DecodeUssdText(std::string_view hex, UssdCoding coding, char *out, size_t outSize);

#endif
