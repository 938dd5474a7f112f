// The 3G FCP template turned into the 15-byte GET RESPONSE record of a 2G
// card: the file control parameters of the UICC-terminal interface (EF, DF
// and ADF templates, record files, BER-TLV files, proprietary and security
// tags between the known ones, long-form lengths) and every truncation of
// each good template, read from buffers of exactly the truncated length.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ril_core.h"
#include "sim_services.h"

namespace {

// The conversion logs with the calling thread's modem: the tests run as modem 0.
const bool kOnModem0 = (SetOstrelModemId(0), true);

std::string Hex2(size_t value)
{
    // Two digits and the terminator fill the buffer, so the value must lie between 0 and 255.
    char text[3];
    snprintf(text, sizeof(text), "%02X", static_cast<unsigned>(value));
    return text;
}

// A TLV with its length computed (long form 81 for 128 bytes or more).
std::string T(const std::string &tag, const std::string &value)
{
    // Two hex digits make one byte, so a value needs an even number of digits. One 81 prefix
    // reaches 255 bytes: 127 bytes give 7F, 128 give 8180.
    size_t bytes = value.size() / 2;
    return tag + (bytes >= 0x80 ? "81" : "") + Hex2(bytes) + value;
}

std::string Fcp(const std::string &inner)
{
    return T("62", inner);
}

// With ret 1 (another outer tag) or -1 (a broken text) the record is NULL and its bytes are not
// compared.
struct FcpCase {
    const char *name;
    std::string text;
    // The id passed by the caller. The one in the record comes from tag 83 instead: in the
    // three-byte id case 6F07 is passed and the record still holds 0000.
    uint32_t fileId;
    int32_t ret;
    // Counting from 0, bytes 2-3 hold the size, 4-5 the file id, 6 the type, 13 the structure and
    // 14 the record length. The linear fixed case gives 0118, 6F3B, 04, 01 and 1C: ten records of
    // 28 bytes are 280, or 0x118.
    const char *record; // 30 characters, for ret 0
};

// 128 bytes is the smallest value that needs the long form. Its case starts the A5 tag with
// A58180, and the 4 + 131 + 4 + 4 = 143 inner bytes make the outer header 62818F, so both levels
// use it.
const std::string kPadding128(256, '0');

const std::vector<FcpCase> &Cases()
{
    // Tags are walked in order and unneeded ones such as 8A are passed over. A known tag with an
    // unusable value ends the walk with ret 0 and the fields gathered so far: after 83 and then 82
    // with 4321001C0A, the record has 6F3B and type 04 but not the 0118 of the later tag 80. A
    // length that cannot be right, such as an inner 8205 with four bytes left, gives -1 instead.
    static const std::vector<FcpCase> cases = {
        { "transparent EF", "620C8202412183026F0780020009", 0x6F07, 0, "000000096F07040000000001010000" },
        { "linear fixed EF", Fcp(T("82", "4221001C0A") + T("83", "6F3B") + T("80", "0118")), 0x6F3B, 0,
            "000001186F3B04000000000102011C" },
        { "cyclic EF", Fcp(T("82", "4621001005") + T("83", "6F39") + T("80", "0050")), 0x6F39, 0,
            "000000506F39040000000001020310" },
        { "EF-ICCID is always 10 bytes", Fcp(T("82", "4121") + T("83", "2FE2") + T("80", "0014")), 0x2FE2, 0,
            "0000000A2FE2040000000001010000" },
        { "EF-ICCID with a three-byte size", Fcp(T("82", "4121") + T("83", "2FE2") + T("80", "000014")), 0x2FE2, 0,
            "0000000A2FE2040000000001010000" },
        { "MF", Fcp(T("82", "7821") + T("83", "3F00") + T("A5", "800171") + T("8A", "05") + T("8B", "2F0601") +
                        T("C6", "90014083010A")),
            0x3F00, 0, "000000003F00020000000000000000" },
        { "ADF with an AID and no file size",
            Fcp(T("82", "7821") + T("83", "7FFF") + T("84", "A0000000871002FFFFFFFF8907090000") + T("A5", "80017A") +
                T("8A", "05") + T("8B", "2F0602")),
            0x7FFF, 0, "000000007FFF020000000000000000" },
        { "BER-TLV EF", Fcp(T("82", "3921") + T("83", "6F2B") + T("8A", "05") + T("81", "0400")), 0x6F2B, 0,
            "000000006F2B000000000000000000" },
        { "proprietary and security tags between", Fcp(T("82", "4121") + T("A5", "C00140") + T("83", "6F07") +
                                                          T("8A", "05") + T("8B", "6F0603") + T("80", "0009") +
                                                          T("88", "38")),
            0x6F07, 0, "000000096F07040000000001010000" },
        { "three-byte file size stops the walk", Fcp(T("82", "4121") + T("83", "6F07") + T("80", "000009") +
                                                        T("88", "38")),
            0x6F07, 0, "000000006F07040000000001010000" },
        { "file id of three bytes stops the walk", Fcp(T("82", "4121") + T("83", "6F0701") + T("80", "0009")), 0x6F07,
            0, "000000000000040000000001010000" },
        { "record descriptor shorter than 5 bytes", Fcp(T("83", "6F3B") + T("82", "422100") + T("80", "0118")),
            0x6F3B, 0, "000000006F3B040000000001010000" },
        { "descriptor of one byte stops the walk", Fcp(T("83", "6F3B") + T("82", "42") + T("80", "0118")), 0x6F3B, 0,
            "000000006F3B000000000000000000" },
        { "unknown structure stops the walk", Fcp(T("83", "6F3B") + T("82", "4321001C0A") + T("80", "0118")), 0x6F3B,
            0, "000000006F3B040000000001010000" },
        { "long-form lengths", Fcp(T("82", "4121") + T("A5", kPadding128) + T("83", "6F07") + T("80", "0009")), 0x6F07,
            0, "000000096F07040000000001010000" },
        { "long form of a short length", "62810A8202412183026F07", 0x6F07, -1, nullptr },
        { "82 is no long form", "6282020041", 0x6F07, -1, nullptr },
        { "inner TLV past the text", "6204820541210000", 0x6F07, -1, nullptr },
        { "outer tag other than 62", "6F0C8202412183026F0780020009", 0x6F07, 1, nullptr },
        { "empty text", "", 0x6F07, -1, nullptr },
    };
    return cases;
}

std::string WithoutSpaces(const std::string &text)
{
    std::string out;
    for (char c : text) {
        if (c != ' ') {
            out.push_back(c);
        }
    }
    return out;
}

// Converts `len` characters of text held in a buffer of exactly that size.
int32_t Convert(const std::string &text, size_t len, uint32_t fileId, uint8_t record[15])
{
    // There is no terminator and no spare byte, so a read past len leaves the allocation, where a
    // memory checker can report it. An empty text still gets one byte, because malloc(0) may
    // return NULL and that would test the null argument instead.
    char *exact = static_cast<char *>(malloc(len == 0 ? 1 : len));
    memcpy(exact, text.data(), len);
    int32_t ret = Fcp3GTo2G(exact, static_cast<uint32_t>(len), record, fileId);
    free(exact);
    return ret;
}

TEST(Fcp3GTo2G, TemplatesGiveThe2GRecord)
{
    for (const FcpCase &c : Cases()) {
        std::string text = WithoutSpaces(c.text);
        uint8_t record[15] = {0};
        ASSERT_EQ(Convert(text, text.size(), c.fileId, record), c.ret) << c.name;
        if (c.record == nullptr) {
            continue;
        }
        char hex[31] = {0};
        ASSERT_EQ(BinaryToString(record, sizeof(record), hex), 0);
        EXPECT_EQ(std::string(hex), WithoutSpaces(c.record)) << c.name;
    }
}

// A cut template is refused by the outer TLV: the value would end past the
// text. Nothing is read beyond the cut (the buffer ends there).
TEST(Fcp3GTo2G, EveryTruncationOfAGoodTemplateFails)
{
    for (const FcpCase &c : Cases()) {
        if (c.ret != 0) {
            continue;
        }
        std::string text = WithoutSpaces(c.text);
        // The full length is left out because it must succeed. Characters are cut, not bytes, so
        // odd lengths split a byte: the first template has 28 characters and is tried at 0 to 27.
        for (size_t len = 0; len < text.size(); ++len) {
            uint8_t record[15] = {0};
            EXPECT_EQ(Convert(text, len, c.fileId, record), -1) << c.name << " cut at " << len;
        }
    }
}

TEST(Fcp3GTo2G, NullArgumentsFail)
{
    uint8_t record[15] = {0};
    // A length of 4 goes with the null text, so that the pointer and not an empty length is the
    // reason for the refusal.
    EXPECT_EQ(Fcp3GTo2G(nullptr, 4, record, 0), -1);
    EXPECT_EQ(Fcp3GTo2G("6200", 4, nullptr, 0), -1);
}

struct ConvertCase {
    const char *text; // NULL: no response text
    int32_t ret;
    const char *converted; // NULL: nothing given back
};

TEST(ConvertSimIoFcp, GivesTheRecordAsUpperCaseText)
{
    const ConvertCase cases[] = {
        { "620c8202412183026f0780020009", 0, "000000096F07040000000001010000" },
        { "6F0C8202412183026F0780020009", 1, nullptr },   // not an FCP: the caller keeps the card's text
        { "62", -1, nullptr },
        { "", -1, nullptr },
        { nullptr, -1, nullptr },
    };
    for (const auto &c : cases) {
        std::string text = c.text != nullptr ? WithoutSpaces(c.text) : "";
        // The response borrows the string's characters, so the string has to outlive the call. A
        // NULL text is passed on as NULL, apart from the empty one.
        SimIoResponse response { 0x90, 0, c.text != nullptr ? text.data() : nullptr };
        char *converted = nullptr;
        EXPECT_EQ(ConvertSimIoFcp(&response, &converted, 0x6F07), c.ret) << (c.text ? c.text : "NULL");
        if (c.converted == nullptr) {
            EXPECT_EQ(converted, nullptr);
        } else {
            ASSERT_NE(converted, nullptr);
            EXPECT_STREQ(converted, c.converted);
        }
        // A converted text is heap memory owned by the caller; after a refusal the pointer is
        // still NULL, which free accepts.
        free(converted);
    }
    char *converted = nullptr;
    EXPECT_EQ(ConvertSimIoFcp(nullptr, &converted, 0), -1);
    char text[] = "620C8202412183026F0780020009";
    SimIoResponse response { 0x90, 0, text };
    EXPECT_EQ(ConvertSimIoFcp(&response, nullptr, 0), -1);
}

TEST(HexHelpers, DigitsAndText)
{
    // A character that is no hex digit gives 0, just as '0' does, so the result alone does not
    // reveal bad input.
    const std::pair<char, int32_t> digits[] = { { '0', 0 }, { '9', 9 }, { 'A', 10 }, { 'f', 15 }, { 'G', 0 },
        { '"', 0 } };
    for (const auto &[c, value] : digits) {
        EXPECT_EQ(Char2nib(c), value) << c;
        EXPECT_EQ(Char2Hex(c), value) << c;
    }
    const uint8_t bytes[] = { 0x00, 0xAB, 0x7F };
    // Filled with x so that the comparison holds only if BinaryToString writes the terminator
    // itself: three bytes take six digits and the seventh place.
    char text[7] = { 'x', 'x', 'x', 'x', 'x', 'x', 'x' };
    EXPECT_EQ(BinaryToString(bytes, 3, text), 0);
    EXPECT_STREQ(text, "00AB7F");
    EXPECT_EQ(BinaryToString(nullptr, 3, text), -1);
    EXPECT_TRUE(IsFcpHeadTag("62"));
    EXPECT_FALSE(IsFcpHeadTag("6F"));
    EXPECT_FALSE(IsFcpHeadTag(""));
    EXPECT_FALSE(IsFcpHeadTag(nullptr));
}

} // namespace
