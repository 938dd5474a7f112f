// The check of host and file text before it goes into a command line.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "at_validator.h"

namespace {

using namespace std::string_view_literals;

// Puts single field values through IsValidAtField and compares the verdict with the expected one.
// A row pairs a value with the kind of field it is meant for and the caller's length limits, and a
// failing row is printed with these. Three sorts of limit meet here, the kind's own, the caller's
// and AT_FIELD_LINE_LIMIT, and a value must satisfy all of them. Calls come with a longest length
// only, or with a shortest and a longest, and pass C strings as well as std::string_view. The
// tests share only constant tables, so they can run in any order.
struct FieldCase {
    // A view carries its length, so a row can hold a NUL in the middle. The sv suffix on
    // "nul\0inside" is needed for that: built from a plain literal, the view would end at "nul",
    // which is valid as QUOTED text.
    std::string_view value;
    AtField kind;
    // Longest length the caller accepts, itself included: 5 takes "abcde" and refuses "abcdef".
    // With 0 the caller sets no limit, and the kind's own rules still hold, so "4600001" fails as
    // PLMN.
    size_t maxLen;
    bool valid;
};

// Most kinds have rows that must pass next to near misses that must fail, often one character
// apart, such as "1,3" style lists against "1;3". A change to the characters or lengths a kind
// accepts needs rows on both sides here. The last row casts a number outside the named kinds,
// which must be refused and not fall through to some default acceptance.
const FieldCase kFieldCases[] = {
    // QUOTED: anything printable but '"', also UTF-8 and the empty value
    { "cmnet", AtField::QUOTED, 0, true },
    { "", AtField::QUOTED, 0, true },
    { "pass word!;,=?", AtField::QUOTED, 0, true },
    { "\xE4\xB8\xAD\xE6\x96\x87", AtField::QUOTED, 0, true },
    { "a\"b", AtField::QUOTED, 0, false },
    { "abc\",1;+CFUN=0", AtField::QUOTED, 0, false },   // would leave its quotes
    { "abc\r", AtField::QUOTED, 0, false },
    { "abc\nAT+CFUN=0", AtField::QUOTED, 0, false },    // would start a command
    { "\x1A", AtField::QUOTED, 0, false },              // ends an SMS PDU
    { "tab\there", AtField::QUOTED, 0, false },
    { "del\x7F", AtField::QUOTED, 0, false },
    { "nul\0inside"sv, AtField::QUOTED, 0, false },
    { "abcde", AtField::QUOTED, 5, true },
    { "abcdef", AtField::QUOTED, 5, false },
    // DIGITS
    { "0123456789", AtField::DIGITS, 0, true },
    { "", AtField::DIGITS, 0, false },
    { "12a", AtField::DIGITS, 0, false },
    { "-1", AtField::DIGITS, 0, false },
    { "1 2", AtField::DIGITS, 0, false },
    { "1234", AtField::DIGITS, 4, true },
    { "12345", AtField::DIGITS, 4, false },
    // HEX
    { "0aFF3FFFFFFF", AtField::HEX, 0, true },
    { "0G", AtField::HEX, 0, false },
    { "0x1A", AtField::HEX, 0, false },
    { "", AtField::HEX, 0, false },
    // DIAL: digits, * # + A-D and the pauses
    { "+8613800138000", AtField::DIAL, 0, true },
    { "*21#", AtField::DIAL, 0, true },
    { "**61*+8613800138000**20#", AtField::DIAL, 0, true },
    { "10086,1234", AtField::DIAL, 0, true },
    { "123p456w789P0W1", AtField::DIAL, 0, true },
    { "ABCD", AtField::DIAL, 0, true },
    { "abcd", AtField::DIAL, 0, false },
    { "112;", AtField::DIAL, 0, false },
    { "112\"", AtField::DIAL, 0, false },
    { "112\r", AtField::DIAL, 0, false },
    { "1 12", AtField::DIAL, 0, false },
    { "", AtField::DIAL, 0, false },
    // NUMERIC_LIST
    { "1,3,5,38,41", AtField::NUMERIC_LIST, 0, true },
    { "7", AtField::NUMERIC_LIST, 0, true },
    { "1;3", AtField::NUMERIC_LIST, 0, false },
    { "1,a", AtField::NUMERIC_LIST, 0, false },
    { "1, 3", AtField::NUMERIC_LIST, 0, false },
    { "", AtField::NUMERIC_LIST, 0, false },
    // PLMN: five or six digits
    { "46000", AtField::PLMN, 0, true },
    { "310410", AtField::PLMN, 0, true },
    { "4600", AtField::PLMN, 0, false },
    { "4600001", AtField::PLMN, 0, false },
    { "4600a", AtField::PLMN, 0, false },
    { "310410", AtField::PLMN, 5, false },                 // the caller's limit is stricter
    // APN: labels of letters, digits and '-'
    { "cmnet", AtField::APN, 0, true },
    { "mms.example-1.com", AtField::APN, 0, true },
    { "ims", AtField::APN, 100, true },
    { "3gnet", AtField::APN, 0, true },
    { "my_apn", AtField::APN, 0, false },
    { ".cmnet", AtField::APN, 0, false },
    { "cmnet.", AtField::APN, 0, false },
    { "a..b", AtField::APN, 0, false },
    { "cm net", AtField::APN, 0, false },
    { "cmnet\",\"IP", AtField::APN, 0, false },
    { "internet,1", AtField::APN, 0, false },
    { "", AtField::APN, 0, false },
    { "abcdef", AtField::APN, 5, false },
    // facility: two upper-case letters or digits
    { "SC", AtField::FACILITY, 0, true },
    { "P2", AtField::FACILITY, 0, true },
    { "AO", AtField::FACILITY, 0, true },
    { "sc", AtField::FACILITY, 0, false },
    { "S", AtField::FACILITY, 0, false },
    { "SCX", AtField::FACILITY, 0, false },
    { "S\"", AtField::FACILITY, 0, false },
    { "", AtField::FACILITY, 0, false },
    // emergency number: digits, '*' and '#'
    { "112", AtField::ECC_NUMBER, 0, true },
    { "*911#", AtField::ECC_NUMBER, 0, true },
    { "+112", AtField::ECC_NUMBER, 0, false },
    { "112,911", AtField::ECC_NUMBER, 0, false },
    { "11a", AtField::ECC_NUMBER, 0, false },
    { "", AtField::ECC_NUMBER, 0, false },
    // SIGNED_LIST: signed decimal integers separated by commas
    { "-109,-23,-110,0,10,0", AtField::SIGNED_LIST, 0, true },
    { "7", AtField::SIGNED_LIST, 0, true },
    { "-7", AtField::SIGNED_LIST, 0, true },
    { "", AtField::SIGNED_LIST, 0, false },
    { "-", AtField::SIGNED_LIST, 0, false },
    { "1,", AtField::SIGNED_LIST, 0, false },
    { ",1", AtField::SIGNED_LIST, 0, false },
    { "1,,2", AtField::SIGNED_LIST, 0, false },
    { "1-2", AtField::SIGNED_LIST, 0, false },
    { "--1", AtField::SIGNED_LIST, 0, false },
    { "-109,\"-23", AtField::SIGNED_LIST, 0, false },
    { "-109\r,0", AtField::SIGNED_LIST, 0, false },
    { "-109,a", AtField::SIGNED_LIST, 0, false },
    { "+1", AtField::SIGNED_LIST, 0, false },
    { "S;", AtField::FACILITY, 0, false },
    // LOCK_MODE: "0" or "1"
    { "0", AtField::LOCK_MODE, 0, true },
    { "1", AtField::LOCK_MODE, 0, true },
    { "2", AtField::LOCK_MODE, 0, false },
    { "10", AtField::LOCK_MODE, 0, false },
    { "1;", AtField::LOCK_MODE, 0, false },
    { "", AtField::LOCK_MODE, 0, false },
    // UNQUOTED: printable ASCII without the separators
    { "A1b2+/=", AtField::UNQUOTED, 0, true },
    { "with space", AtField::UNQUOTED, 0, true },
    { "a,b", AtField::UNQUOTED, 0, false },
    { "a;b", AtField::UNQUOTED, 0, false },
    { "a\"b", AtField::UNQUOTED, 0, false },
    { "\xC3\xA9", AtField::UNQUOTED, 0, false },
    { "", AtField::UNQUOTED, 0, false },
    // UNQUOTED_TEXT: placed as it stands, commas allowed
    { "46001,7", AtField::UNQUOTED_TEXT, 0, true },
    { "a b=c+d", AtField::UNQUOTED_TEXT, 0, true },
    { "\xC3\xA9", AtField::UNQUOTED_TEXT, 0, true },
    { "a;b", AtField::UNQUOTED_TEXT, 0, false },
    { "a\"b", AtField::UNQUOTED_TEXT, 0, false },
    { "a\rb", AtField::UNQUOTED_TEXT, 0, false },
    { "", AtField::UNQUOTED_TEXT, 0, false },
    { "abcdef", AtField::UNQUOTED_TEXT, 5, false },
    // PARAM_LIST: a parameter list as it stands, quotes only in pairs
    { "1,2,\"3a\",4", AtField::PARAM_LIST, 0, true },
    { "\"\",\"x y\"", AtField::PARAM_LIST, 0, true },
    { "0,1", AtField::PARAM_LIST, 0, true },
    { "1,\"3a,4", AtField::PARAM_LIST, 0, false },
    { "1;2", AtField::PARAM_LIST, 0, false },
    { "1\r", AtField::PARAM_LIST, 0, false },
    { "", AtField::PARAM_LIST, 0, false },
    // a kind nobody defined
    { "1", static_cast<AtField>(99), 0, false },
};

TEST(AtFieldValidator, Table)
{
    for (const auto &c : kFieldCases) {
        // The kind is printed as its number because a scoped enum has no stream output of its own.
        EXPECT_EQ(IsValidAtField(c.value, c.kind, c.maxLen), c.valid)
            << "\"" << std::string(c.value) << "\" kind " << static_cast<int>(c.kind) << " max " << c.maxLen;
    }
}

TEST(AtFieldValidator, EveryControlCharacterIsRefusedByEveryKind)
{
    // The kinds are listed by hand, so a new AtField value is covered by this test only once it is
    // added here.
    const AtField kinds[] = { AtField::QUOTED, AtField::DIGITS, AtField::HEX, AtField::DIAL,
                              AtField::NUMERIC_LIST, AtField::PLMN, AtField::APN, AtField::DTMF,
                              AtField::FACILITY, AtField::ECC_NUMBER, AtField::SIGNED_LIST,
                              AtField::LOCK_MODE, AtField::UNQUOTED, AtField::UNQUOTED_TEXT, AtField::PARAM_LIST };
    for (AtField kind : kinds) {
        // Covers 0x00 to 0x1F; 0x7F lies outside this range and gets its own check after the loop.
        for (int c = 0; c < 0x20; ++c) {
            std::string value = "4600";
            // The character goes in after "46", giving five characters in all, "46", c and "00".
            // That length is right for PLMN, so there only the character itself can be the reason
            // for the refusal. In the first round c is 0, and it counts as a character because the
            // std::string and the view made from it keep their length.
            value.insert(value.begin() + 2, static_cast<char>(c));
            EXPECT_FALSE(IsValidAtField(std::string_view(value), kind, 0)) << c << " kind " << static_cast<int>(kind);
        }
        // The literal is split because a hexadecimal escape takes every hexadecimal digit that
        // follows: written in one piece, the two zeros would become part of the escape.
        EXPECT_FALSE(IsValidAtField("46\x7F" "00", kind, 0));
    }
}

TEST(AtFieldValidator, LineLimitHoldsWithoutACallerLimit)
{
    // Exactly as long as the line limit, which must still pass. Digits are valid for the kind at
    // this length, so the one added below can fail only because of the limit.
    std::string longest(AT_FIELD_LINE_LIMIT, '7');
    EXPECT_TRUE(IsValidAtField(std::string_view(longest), AtField::DIGITS, 0));
    longest.push_back('7');
    EXPECT_FALSE(IsValidAtField(std::string_view(longest), AtField::DIGITS, 0));
    // A larger limit from the caller does not lift the line limit; the smaller of the two decides.
    EXPECT_FALSE(IsValidAtField(std::string_view(longest), AtField::DIGITS, 100000));
}

// The caller's shortest length raises the kind's, and never lowers it.
struct BoundsCase {
    // A plain pointer and not a view, so that the table can hold a null row.
    const char *value;
    AtField kind;
    // 0 asks for nothing beyond the kind's own minimum: an empty value then passes as QUOTED but
    // fails as DIGITS.
    size_t minLen;
    size_t maxLen;
    bool valid;
};

// Both bounds are inclusive: 4 to 8 takes four and eight digits and refuses three and nine. Equal
// bounds ask for an exact length, as in the rows with 8 and 8. Where the kind is stricter it wins,
// so "4600" fails as PLMN although the caller would take a single character.
const BoundsCase kBoundsCases[] = {
    { "1234", AtField::DIGITS, 4, 8, true },
    { "12345678", AtField::DIGITS, 4, 8, true },
    { "123", AtField::DIGITS, 4, 8, false },
    { "123456789", AtField::DIGITS, 4, 8, false },
    { "12345678", AtField::DIGITS, 8, 8, true },
    { "1234567", AtField::DIGITS, 8, 8, false },
    { "", AtField::DIGITS, 0, 16, false },      // the kind still wants a digit
    { "", AtField::QUOTED, 0, 16, true },
    { "ab", AtField::QUOTED, 3, 0, false },
    { "4600", AtField::PLMN, 1, 0, false },     // nor does it lower the kind's five
    { nullptr, AtField::QUOTED, 0, 0, false },
};

TEST(AtFieldValidator, ShortestLengthOfTheCaller)
{
    for (const auto &c : kBoundsCases) {
        // In this form the shortest length comes before the longest, whereas the single number of
        // the shorter form is the longest.
        EXPECT_EQ(IsValidAtField(c.value, c.kind, c.minLen, c.maxLen), c.valid)
            << (c.value == nullptr ? "(null)" : c.value) << " min " << c.minLen << " max " << c.maxLen;
    }
    // The table passes C strings only, so this call covers the same bounds for a std::string_view.
    EXPECT_TRUE(IsValidAtField(std::string_view("1234"), AtField::DIGITS, 4, 8));
}

TEST(AtFieldValidator, CStrings)
{
    const char *none = nullptr;
    // A null pointer has to be refused before its length is taken, even for QUOTED, which accepts
    // an empty value. Null and empty are thus different answers.
    EXPECT_FALSE(IsValidAtField(none, AtField::QUOTED, 0));
    EXPECT_TRUE(IsValidAtField("46000", AtField::PLMN, 0));
    // A writable array must be accepted like a literal, without a cast by the caller.
    char apn[] = "cmwap";
    EXPECT_TRUE(IsValidAtField(apn, AtField::APN, 0));
    EXPECT_FALSE(IsValidAtField("cm\"wap", AtField::APN, 0));
}

} // namespace
