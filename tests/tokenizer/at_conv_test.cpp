// Hexadecimal, UCS-2 and UTF-8 conversions, the CME mapping, the
// allocation-size guard and the prefix test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "at_tok.h"
#include "log_watcher.h"
#include "vril_types.h"

namespace {

// Runs the conversion helpers and small guards on fixed inputs and compares both the return value
// and the memory they touch. Output buffers are mostly filled beforehand with a marker, 'x' or
// 0xEE, so a byte written too many, or written by a call that had to refuse, shows up. Tables hold
// the ordinary cases and the edges, while null pointers get calls of their own after the loops.
// Each test builds its own buffers, so the tests can run in any order.
TEST(HexText, BytesToUpperCaseDigitsWithoutTerminator)
{
    const uint8_t bytes[] = { 0x0A, 0xFF, 0x00, 0x5C };
    char text[10];
    std::memset(text, 'x', sizeof(text));
    HexToAscii(bytes, 2, text);
    EXPECT_EQ(std::string(text, 5), "0AFFx");
    HexToAscii(bytes, 4, text);
    EXPECT_EQ(std::string(text, 9), "0AFF005Cx");

    // NULL on either side writes nothing
    std::memset(text, 'x', sizeof(text));
    HexToAscii(nullptr, 2, text);
    HexToAscii(bytes, 2, nullptr);
    // A negative length counts as nothing to write. The comparison below covers all ten
    // characters, so a single stray write by any of these three calls fails it.
    HexToAscii(bytes, -4, text);
    EXPECT_EQ(std::string(text, sizeof(text)), std::string(sizeof(text), 'x'));
}

struct AsciiCase {
    const char *text;
    // Counts characters of text, not bytes of data: "0aff" with length 4 fills two bytes and
    // leaves the third at 0xEE.
    int32_t length;
    int32_t ret;
    std::vector<uint8_t> bytes;  // what data holds afterwards (it starts as 0xEE...)
};

TEST(HexText, DigitsToBytes)
{
    const AsciiCase cases[] = {
        { "0aff", 4, 0, { 0x0A, 0xFF, 0xEE } },
        { "0AFF", 4, 0, { 0x0A, 0xFF, 0xEE } },
        { "00A0b1", 6, 0, { 0x00, 0xA0, 0xB1 } },
        { "0AFF", 2, 0, { 0x0A, 0xEE, 0xEE } },  // only length characters are read
        { "", 0, 0, { 0xEE, 0xEE, 0xEE } },
        { "0AF", 3, -1, { 0xEE, 0xEE, 0xEE } },  // odd lengths fail, also 1
        { "0", 1, -1, { 0xEE, 0xEE, 0xEE } },
        { "0G", 2, -1, { 0xEE, 0xEE, 0xEE } },   // a bad digit changes nothing
        { "0A F", 4, -1, { 0xEE, 0xEE, 0xEE } },
        { "0A", -2, -1, { 0xEE, 0xEE, 0xEE } },
    };
    for (const auto &c : cases) {
        uint8_t data[3] = { 0xEE, 0xEE, 0xEE };
        EXPECT_EQ(AsciiToHex(c.text, c.length, data), c.ret) << c.text << "/" << c.length;
        EXPECT_EQ(std::vector<uint8_t>(data, data + 3), c.bytes) << c.text << "/" << c.length;
    }
    uint8_t data[2];
    EXPECT_EQ(AsciiToHex(nullptr, 2, data), -1);
    EXPECT_EQ(AsciiToHex("00", 2, nullptr), -1);
    // Length 0 succeeds for a real text, as the "" row shows, but it does not excuse a null
    // pointer.
    EXPECT_EQ(AsciiToHex(nullptr, 0, data), -1);
}

TEST(HexText, RoundTripOfEveryByte)
{
    uint8_t bytes[256];
    for (int i = 0; i < 256; ++i) {
        bytes[i] = static_cast<uint8_t>(i);
    }
    // Two digits for each of the 256 bytes and no room for a terminator, so HexToAscii must not
    // add one.
    char text[512];
    HexToAscii(bytes, 256, text);
    uint8_t back[256] = {};
    ASSERT_EQ(AsciiToHex(text, 512, back), 0);
    EXPECT_EQ(std::memcmp(bytes, back, sizeof(bytes)), 0);
}

TEST(HexText, SemiBytes)
{
    EXPECT_EQ(SemiByteCharsToByte('0', 'A'), 0x0A);
    EXPECT_EQ(SemiByteCharsToByte('F', 'F'), 0xFF);
    EXPECT_EQ(SemiByteCharsToByte('9', '1'), 0x91);
    EXPECT_EQ(SemiByteCharsToByte('a', 'b'), 0xAB);
    // 'G' gives 0 for the high half and '1' gives 1 for the low half, hence 0x01. The result alone
    // does not tell a bad digit from a '0'.
    EXPECT_EQ(SemiByteCharsToByte('G', '1'), 0x01);  // not a digit: 0
}

struct Utf8Case {
    const char *hex;
    int32_t bufferLength;
    int32_t ret;
    // Independent of ret, because a failure can come after output: "00410391" with room for 2
    // bytes returns -1 with "A" already in the buffer.
    std::string written;  // bytes written before the result
};

TEST(Ucs2Text, HexToUtf8)
{
    const Utf8Case cases[] = {
        { "00410391", 16, 0, "A\xCE\x91" },          // A and GREEK CAPITAL ALPHA
        { "00410391", 3, 0, "A\xCE\x91" },           // exactly fits
        { "00410391", 2, -1, "A" },                  // the alpha does not fit
        { "4E2D6587", 6, 0, "\xE4\xB8\xAD\xE6\x96\x87" },
        { "20AC", 3, 0, "\xE2\x82\xAC" },            // EURO SIGN
        { "007F0080", 8, 0, "\x7F\xC2\x80" },        // one- and two-byte edges
        { "07FF0800", 8, 0, "\xDF\xBF\xE0\xA0\x80" },
        { "03b1", 8, 0, "\xCE\xB1" },               // lower-case digits
        { "00410", 8, 0, "A" },                      // a short rest is left
        { "004", 8, 0, "" },
        { "", 8, 0, "" },
        { "00G1", 8, -1, "" },
        { "0041", 0, -1, "" },
    };
    for (const auto &c : cases) {
        // Larger than the largest bufferLength in the table, 16, so the marker check below stays
        // inside the array.
        char buffer[20];
        std::memset(buffer, 'x', sizeof(buffer));
        EXPECT_EQ(HexToUtf8(c.hex, static_cast<int32_t>(std::strlen(c.hex)), buffer, c.bufferLength), c.ret) << c.hex;
        EXPECT_EQ(std::string(buffer, c.written.size()), c.written) << c.hex;
        // No terminator is added, and a character that does not fit leaves no partial bytes: with
        // one byte left, the first byte of the two-byte alpha must not appear either.
        EXPECT_EQ(buffer[c.written.size()], 'x') << c.hex;
    }
    char buffer[8];
    EXPECT_EQ(HexToUtf8(nullptr, 4, buffer, 8), -1);
    EXPECT_EQ(HexToUtf8("0041", 4, nullptr, 8), -1);
    EXPECT_EQ(HexToUtf8("0041", -4, buffer, 8), -1);
    EXPECT_EQ(HexToUtf8("0041", 4, buffer, -1), -1);
}

TEST(Ucs2Text, OneCodeUnitNeedsItsRoom)
{
    // The values sit on both sides of the points where UTF-8 grows: 0x7F to 0x80 takes a second
    // byte, 0x7FF to 0x800 a third.
    struct { uint16_t unit; int32_t size; } units[] = {
        { 0x0041, 1 }, { 0x007F, 1 }, { 0x0080, 2 }, { 0x07FF, 2 }, { 0x0800, 3 }, { 0xFFFF, 3 },
    };
    for (const auto &u : units) {
        char buffer[4] = { 'x', 'x', 'x', 'x' };
        char *cur = buffer;
        // The end pointer is exclusive and here one byte short of what the unit needs, so the call
        // must return 0 and leave both cursor and buffer alone.
        EXPECT_EQ(Ucs2ToUtf8(&cur, buffer + u.size - 1, u.unit), 0) << u.unit;
        EXPECT_EQ(cur, buffer);
        EXPECT_EQ(buffer[0], 'x');
        // The 1 means success and is not a byte count: 0x0800 writes three bytes and still returns
        // 1. The cursor tells how far the text has grown.
        EXPECT_EQ(Ucs2ToUtf8(&cur, buffer + u.size, u.unit), 1) << u.unit;
        EXPECT_EQ(cur, buffer + u.size);
        EXPECT_EQ(buffer[u.size], 'x');
    }
    char buffer[4];
    char *cur = buffer;
    char *none = nullptr;
    EXPECT_EQ(Ucs2ToUtf8(nullptr, buffer + 4, 0x41), 0);
    EXPECT_EQ(Ucs2ToUtf8(&none, buffer + 4, 0x41), 0);
    EXPECT_EQ(Ucs2ToUtf8(&cur, nullptr, 0x41), 0);
}

TEST(CmeErrors, OnlyTheMappedOnesChangeTheDefault)
{
    struct { int32_t cme; int32_t error; } cases[] = {
        { 303, VRIL_E_CME_303_305 }, { 304, VRIL_E_CME_303_305 }, { 305, VRIL_E_CME_303_305 },
        { 171, VRIL_E_CME_171 },
        { 302, VRIL_E_GENERIC_FAILURE }, { 306, VRIL_E_GENERIC_FAILURE }, { 10, VRIL_E_GENERIC_FAILURE },
        { 0, VRIL_E_GENERIC_FAILURE }, { -1, VRIL_E_GENERIC_FAILURE },
    };
    for (const auto &c : cases) {
        // The default has to be in place before the call: 303 replaces it, while 302 must come out
        // with it unchanged.
        int32_t error = VRIL_E_GENERIC_FAILURE;
        ConvertCmeErr2RilErr(c.cme, &error);
        EXPECT_EQ(error, c.error) << c.cme;
    }
    // There is no value to compare; the call only has to return.
    ConvertCmeErr2RilErr(303, nullptr);
}

TEST(AllocationGuard, RefusesZeroAndAboveTheLimit)
{
    // The limit itself is still accepted: 20480 passes and 20481 does not. The shifts by 32 need a
    // 64-bit size_t.
    struct { size_t size; bool refused; } cases[] = {
        { 0, true }, { 1, false }, { 20480, false }, { 20481, true },
        { size_t(1) << 32, true },          // would read as 0 in 32 bits
        { (size_t(1) << 32) + 1, true },    // would read as 1 in 32 bits
        { (size_t(1) << 32) + 20480, true },
        { static_cast<size_t>(-1), true },  // a negative int of the caller
        { SIZE_MAX, true },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IsMallocSizeExceed(c.size), c.refused) << c.size;
    }
    int32_t negative = -5;
    // The conversion wraps -5 to SIZE_MAX - 4, far above the limit.
    EXPECT_TRUE(IsMallocSizeExceed(static_cast<size_t>(negative)));
}

TEST(AllocationGuard, LogsTheWholeSizeOfARefusal)
{
    testkit::LogWatcher logs;
    EXPECT_TRUE(IsMallocSizeExceed(size_t(1) << 32));
    // 4294967296 is 2 to the power 32; a size cut to 32 bits would be logged as 0.
    EXPECT_TRUE(logs.HasLog("[IsMallocSizeExceed] size: 4294967296"));
    EXPECT_FALSE(IsMallocSizeExceed(20480));
    EXPECT_FALSE(logs.HasLog("size: 20480"));
}

TEST(HexText, NullArgumentsAreLogged)
{
    testkit::LogWatcher logs;
    const uint8_t byte = 0x41;
    char text[2];
    HexToAscii(nullptr, 1, text);
    EXPECT_TRUE(logs.HasLog("pHex is NULL"));
    HexToAscii(&byte, 1, nullptr);
    EXPECT_TRUE(logs.HasLog("pAscii is NULL"));
}

TEST(Prefix, StartsWith)
{
    EXPECT_TRUE(StrStartsWith("+CREG: 1,2", "+CREG:"));
    EXPECT_TRUE(StrStartsWith("OK", "OK"));
    EXPECT_TRUE(StrStartsWith("abc", ""));
    // The text ends before the prefix does, which is no match.
    EXPECT_FALSE(StrStartsWith("+CRE", "+CREG:"));
    // The two differ at the third character, 'G' against 'R'; the comparison is anchored at the
    // start.
    EXPECT_FALSE(StrStartsWith("+CGREG: 1", "+CREG:"));
    EXPECT_FALSE(StrStartsWith(nullptr, "OK"));
    EXPECT_FALSE(StrStartsWith("OK", nullptr));
}

} // namespace
