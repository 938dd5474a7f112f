// The network text helpers with real answer lines, and the two clocks.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "network_services.h"
#include "radio_bench.h"

using radio_test::OnModemThread;

namespace {

// Checks the helpers that count commas, count and extract parenthesised groups and encode a digit
// string, then compares the two clocks. The counting and encoding tests walk tables of input and
// expected result, and print the input when a row fails. Extraction goes through one wrapper that
// runs the helper on a modem thread and takes care of the returned memory.
struct CommaCase {
    const char *text;
    int32_t commas;
};

const CommaCase kCommaCases[] = {
    { "^LENDC: 1,1,0,1", 3 },
    { "+CREG: 2,1,,\"01234567\"", 3 }, // four values, one of them empty
    { "+CREG: 1", 0 },
    { "", 0 },
    { ",,,", 3 },
};

TEST(NetText, CommasCount)
{
    for (const auto &c : kCommaCases) {
        EXPECT_EQ(GetStringCommasCount(c.text), c.commas) << c.text;
    }
    EXPECT_EQ(GetStringCommasCount(nullptr), 0);
}

const char *const kCopsAnswer =
    "+COPS: (2,\"CHINA MOBILE\",\"CMCC\",\"46000\",7),(1,\"CHN-UNICOM\",\"UNICOM\",\"46001\",2),"
    "(3,\"CHN-CT\",\"CT\",\"46011\",7),,(0,1,2,3,4),(0,1,2)";

struct GroupCase {
    const char *text;
    int32_t groups;
};

const GroupCase kGroupCases[] = {
    // Three networks, two empty commas, then the mode and format lists: every balanced group counts.
    { kCopsAnswer, 5 },
    { "+COPS: (2,\"A(B)\",\"AB\",\"46000\",7)", 1 }, // nested pair inside a group counts once
    { "+COPS: ((1),(2))", 1 },
    { "+COPS: (1,2", 0 },  // never balanced
    { "+COPS: ", 0 },
    { "", 0 },
};

// In ((1),(2)) there are three pairs but one outermost pair, so the count is 1.
TEST(NetText, CountOfNetworkCountsBalancedTopLevelGroups)
{
    for (const auto &c : kGroupCases) {
        EXPECT_EQ(GetCountOfNetwork(c.text), c.groups) << c.text;
    }
    EXPECT_EQ(GetCountOfNetwork(nullptr), 0);
}

// The helper returns heap memory that the caller must free, so the text is copied out first. The
// marker <null> keeps a null result apart from an empty string. The cursor points into the given
// text, which must therefore outlive it.
std::string TakeElement(const char *text, char **next)
{
    std::string got = "<null>";
    OnModemThread(0, [&] {
        char *value = GetNextElementValue(text, "(", ")", next);
        if (value != nullptr) {
            got = value;
            free(value);
        }
    });
    return got;
}

TEST(NetText, NextElementSkipsQuotedDelimitersAndMovesToTheNextGroup)
{
    std::string answer = "+COPS: (2,\"OP (1)\",\"OP\",\"46000\",7),(1,\"X\",\"X\",\"46001\",2)";
    char *next = nullptr;
    EXPECT_EQ(TakeElement(answer.c_str(), &next), "2,\"OP (1)\",\"OP\",\"46000\",7");
    ASSERT_NE(next, nullptr);
    // The cursor skips the comma and stands on the next opening parenthesis, so it can be passed
    // straight back as the text of the next call.
    EXPECT_EQ(std::string(next), "(1,\"X\",\"X\",\"46001\",2)");

    // The last group: nothing after its closing parenthesis, the cursor stays.
    char *last = nullptr;
    EXPECT_EQ(TakeElement(next, &last), "1,\"X\",\"X\",\"46001\",2");
    EXPECT_EQ(last, nullptr);
}

TEST(NetText, NextElementRefusesWhatHoldsNoGroup)
{
    char *next = nullptr;
    EXPECT_EQ(TakeElement("+COPS: 0,0", &next), "<null>");
    // An empty group gives null, not an empty string.
    EXPECT_EQ(TakeElement("()", &next), "<null>");
    EXPECT_EQ(TakeElement("", &next), "<null>");
    EXPECT_EQ(TakeElement("(1,2", &next), "1,2"); // runs to the end of the text
    EXPECT_EQ(next, nullptr);
    OnModemThread(0, [] {
        EXPECT_EQ(GetNextElementValue(nullptr, "(", ")", nullptr), nullptr);
        EXPECT_EQ(GetNextElementValue("(1)", nullptr, ")", nullptr), nullptr);
    });
}

TEST(NetText, NextElementEveryTruncationIsSafe)
{
    const std::string good = kCopsAnswer;
    // Runs from the empty text to the full one. Each cut is a string of its own, so the rest of
    // the answer does not lie behind it to hide an overrun.
    for (size_t n = 0; n <= good.size(); ++n) {
        std::string cut = good.substr(0, n);
        char *next = nullptr;
        (void)TakeElement(cut.c_str(), &next); // must not read past the end (ASan)
        if (next != nullptr) {
            EXPECT_LE(next, cut.c_str() + cut.size());
        }
    }
}

struct EncodeCase {
    const char *mnc;
    int32_t code;
};

// The top hex digit holds the number of digits and the rest the value: "460" gives 0x30000000 +
// 0x1CC. This keeps "01" and "001" apart. Two or three digits are accepted, an empty text gives 0
// and anything else here INT_MAX.
const EncodeCase kEncodeCases[] = {
    { "01", 0x20000001 },
    { "001", 0x30000001 },
    { "460", 0x300001CC },
    { "99", 0x20000063 },
    { "1", INT_MAX },
    { "1234", INT_MAX },
    { "", 0 },
    { "0A", INT_MAX },  // not digits
    { "ab", INT_MAX },
    { "-1", INT_MAX },
    { " 1", INT_MAX },
};

TEST(NetText, EncodeKeepsTheDigitCount)
{
    for (const auto &c : kEncodeCases) {
        EXPECT_EQ(Encode(c.mnc), c.code) << '"' << c.mnc << '"';
    }
    EXPECT_EQ(Encode(nullptr), 0);
}

// The seconds are read between two nanosecond readings, so they must lie between both rounded
// down: with 5.9 s and 6.1 s, either 5 or 6 is right.
TEST(NetText, ClocksAreMonotonicAndAgree)
{
    int64_t first = RilNanoTime();
    int32_t seconds = GetCurrentTime();
    int64_t second = RilNanoTime();
    EXPECT_GT(first, 0);
    EXPECT_LE(first, second);
    EXPECT_GE(seconds, static_cast<int32_t>(first / 1000000000LL));
    EXPECT_LE(seconds, static_cast<int32_t>(second / 1000000000LL));
}

} // namespace
