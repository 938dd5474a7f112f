// The tokenizer against real modem answer lines: every line is a script of
// field reads with the result and the value each read must give.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "at_tok.h"

namespace {

enum class Op { START, INT, HEX, LONG, LONGLONG, BOOL, STR, STRNEW, MORE };

// expect: the value as text; nullptr leaves the value unchecked. Numeric
// outputs start as 77, so "77" means the read left its output alone.
struct Step {
    Op op;
    int32_t ret;
    const char *expect;
};

struct LineCase {
    const char *line;
    std::vector<Step> steps;
};

constexpr size_t kStrNewSize = 6;  // the caller's buffer for STRNEW

const std::vector<LineCase> &Cases()
{
    static const std::vector<LineCase> cases = {
        // registration: hexadecimal LAC in quotes, cell id taken as text
        { "+CREG: 2,1,\"1A2B\",\"01234567\",7",
          { { Op::START, 0, nullptr }, { Op::INT, 0, "2" }, { Op::INT, 0, "1" }, { Op::HEX, 0, "6699" },
            { Op::STR, 0, "01234567" }, { Op::INT, 0, "7" }, { Op::MORE, 0, "0" }, { Op::INT, -1, "77" },
            { Op::STR, -1, nullptr } } },
        // an empty first field stores 0 and fails; the next one is read
        { "+CGREG: ,5", { { Op::START, 0, nullptr }, { Op::INT, -1, "0" }, { Op::INT, 0, "5" } } },
        // no ':' leaves the cursor NULL: everything after fails
        { "OK",
          { { Op::START, -1, nullptr }, { Op::INT, -1, "77" }, { Op::STR, -1, nullptr }, { Op::BOOL, -1, "77" },
            { Op::MORE, 0, "0" } } },
        { "^RFSWITCH: 2,1", { { Op::START, 0, nullptr }, { Op::BOOL, -1, "77" }, { Op::BOOL, 0, "1" } } },
        { "^BOOL: 0,-0,+1,01,10,x,",
          { { Op::START, 0, nullptr }, { Op::BOOL, 0, "0" }, { Op::BOOL, 0, "0" }, { Op::BOOL, 0, "1" },
            { Op::BOOL, 0, "1" }, { Op::BOOL, -1, "77" }, { Op::BOOL, -1, "77" }, { Op::BOOL, -1, "77" } } },
        { "^CELLID: 7FFFFFFFFFFFFFFF,100",
          { { Op::START, 0, nullptr }, { Op::LONGLONG, 0, "9223372036854775807" }, { Op::LONGLONG, 0, "256" } } },
        { "+CSQ: 23,99", { { Op::START, 0, nullptr }, { Op::INT, 0, "23" }, { Op::INT, 0, "99" }, { Op::MORE, 0, "0" } } },
        { "^SYSCFGEX: \"030201\",3FFFFFFF,1,2,7FFFFFFFFFFFFFFF",
          { { Op::START, 0, nullptr }, { Op::STR, 0, "030201" }, { Op::LONGLONG, 0, "1073741823" },
            { Op::INT, 0, "1" }, { Op::INT, 0, "2" }, { Op::LONGLONG, 0, "9223372036854775807" },
            { Op::MORE, 0, "0" } } },
        { "+COPS: 0,2,\"46000\",7",
          { { Op::START, 0, nullptr }, { Op::INT, 0, "0" }, { Op::INT, 0, "2" }, { Op::STR, 0, "46000" },
            { Op::INT, 0, "7" }, { Op::MORE, 0, "0" } } },
        { "+CGDCONT: 1,\"IP\",\"cmnet\"",
          { { Op::START, 0, nullptr }, { Op::INT, 0, "1" }, { Op::STR, 0, "IP" }, { Op::STR, 0, "cmnet" },
            { Op::MORE, 0, "0" }, { Op::STR, -1, nullptr } } },
        { "+CME ERROR: 10", { { Op::START, 0, nullptr }, { Op::INT, 0, "10" } } },
        // the time keeps its own ':' and ',' inside the quotes
        { "+CCLK: \"24/01/02,10:20:30+32\"", { { Op::START, 0, nullptr }, { Op::STR, 0, "24/01/02,10:20:30+32" } } },
        // signal with negative values
        { "^HCSQ: \"LTE\",-62,-95,-12", { { Op::START, 0, nullptr }, { Op::STR, 0, "LTE" }, { Op::INT, 0, "-62" },
            { Op::LONG, 0, "-95" }, { Op::INT, 0, "-12" } } },
        // the number ends at the first non-digit; letters only is no number
        { "^X: 12abc,abc", { { Op::START, 0, nullptr }, { Op::INT, 0, "12" }, { Op::INT, -1, "0" } } },
        { "^X: \"12\",\"\",\"1A\"", { { Op::START, 0, nullptr }, { Op::INT, 0, "12" }, { Op::INT, -1, "0" },
            { Op::HEX, 0, "26" } } },
        // int32 range: the edges pass, one beyond fails and leaves the output
        { "^R: 2147483647,2147483648,-2147483648,-2147483649,99999999999999999999999",
          { { Op::START, 0, nullptr }, { Op::INT, 0, "2147483647" }, { Op::INT, -1, "77" },
            { Op::INT, 0, "-2147483648" }, { Op::INT, -1, "77" }, { Op::INT, -1, "77" } } },
        // 32-bit hexadecimal: FFFFFFFF is the word -1; nine digits do not fit
        { "^H: FFFFFFFF,100000000,ffffffff,0x1A,-1,7fffffff",
          { { Op::START, 0, nullptr }, { Op::HEX, 0, "-1" }, { Op::HEX, -1, "77" }, { Op::HEX, 0, "-1" },
            { Op::HEX, 0, "26" }, { Op::HEX, -1, "77" }, { Op::HEX, 0, "2147483647" } } },
        { "^L: FFFFFFFFFFFFFFFF,10000000000000000,-1,",
          { { Op::START, 0, nullptr }, { Op::LONGLONG, 0, "18446744073709551615" }, { Op::LONGLONG, -1, "77" },
            { Op::LONGLONG, -1, "77" }, { Op::LONGLONG, -1, "0" } } },
        { "^L: 9223372036854775807,9223372036854775808,-9223372036854775808,-9223372036854775809",
          { { Op::START, 0, nullptr }, { Op::LONG, 0, "9223372036854775807" }, { Op::LONG, -1, "77" },
            { Op::LONG, 0, "-9223372036854775808" }, { Op::LONG, -1, "77" } } },
        // blanks before fields; blanks inside quotes stay, so does a ','
        { "+X:\t 5 , \" a,b \" , 7",
          { { Op::START, 0, nullptr }, { Op::INT, 0, "5" }, { Op::STR, 0, " a,b " }, { Op::INT, 0, "7" } } },
        // an unquoted string runs to the ','
        { "+X: abc ,def", { { Op::START, 0, nullptr }, { Op::STR, 0, "abc " }, { Op::STR, 0, "def" } } },
        // a missing closing quote takes the rest of the line
        { "+X: 1,\"abc,def", { { Op::START, 0, nullptr }, { Op::INT, 0, "1" }, { Op::STR, 0, "abc,def" },
            { Op::MORE, 0, "0" }, { Op::STR, -1, nullptr } } },
        { "+X: \"12", { { Op::START, 0, nullptr }, { Op::INT, 0, "12" }, { Op::INT, -1, "77" } } },
        // text between the closing quote and the ',' is dropped
        { "+X: \"ab\"cd,5", { { Op::START, 0, nullptr }, { Op::STR, 0, "ab" }, { Op::INT, 0, "5" } } },
        // a final ',' leaves one empty field
        { "+X: 1,", { { Op::START, 0, nullptr }, { Op::INT, 0, "1" }, { Op::MORE, 0, "0" }, { Op::STR, 0, "" },
            { Op::STR, -1, nullptr } } },
        { "+X: ,,\"\",3", { { Op::START, 0, nullptr }, { Op::STR, 0, "" }, { Op::STR, 0, "" }, { Op::STR, 0, "" },
            { Op::INT, 0, "3" } } },
        { "+X:", { { Op::START, 0, nullptr }, { Op::MORE, 0, "0" }, { Op::STR, 0, "" }, { Op::MORE, 0, "0" } } },
        // the copy: five characters fit six bytes, six do not
        { "^SPN: \"hello\",\"hello!\",ok",
          { { Op::START, 0, nullptr }, { Op::STRNEW, 0, "hello" }, { Op::STRNEW, -1, "" }, { Op::STRNEW, 0, "ok" },
            { Op::STRNEW, -1, nullptr } } },
        { "^CMD: 1,2", { { Op::START, 0, nullptr }, { Op::MORE, 0, "1" }, { Op::INT, 0, "1" }, { Op::MORE, 0, "1" },
            { Op::INT, 0, "2" }, { Op::MORE, 0, "0" } } },
    };
    return cases;
}

// Runs one step; returns its result and puts the value as text into value.
int32_t RunStep(Op op, char **cur, std::string &value, const char *lineBegin, const char *lineEnd)
{
    int32_t ret = 0;
    auto num = [&value](auto v) { value = std::to_string(v); };
    switch (op) {
        case Op::START:
            ret = AtTokStart(cur);
            break;
        case Op::INT: {
            int32_t v = 77;
            ret = AtTokNextInt(cur, &v);
            num(v);
            break;
        }
        case Op::HEX: {
            int32_t v = 77;
            ret = AtTokNextHexInt(cur, &v);
            num(v);
            break;
        }
        case Op::LONG: {
            long v = 77;
            ret = AtTokNextLong(cur, &v);
            num(v);
            break;
        }
        case Op::LONGLONG: {
            uint64_t v = 77;
            ret = AtTokNextLongLong(cur, &v);
            num(v);
            break;
        }
        case Op::BOOL: {
            uint8_t v = 77;
            ret = AtTokNextBool(cur, &v);
            num(static_cast<int>(v));
            break;
        }
        case Op::STR: {
            char *s = nullptr;
            ret = AtTokNextStr(cur, &s);
            if (ret == 0) {
                // a field handed out lies inside the line, terminated there
                EXPECT_NE(s, nullptr);
                if (s == nullptr) {
                    break;
                }
                EXPECT_GE(s, lineBegin);
                EXPECT_LE(s + std::strlen(s), lineEnd);
                value = s;
            }
            break;
        }
        case Op::STRNEW: {
            char buf[kStrNewSize];
            std::memset(buf, 'x', sizeof(buf));
            ret = AtTokNextStrNew(cur, buf, sizeof(buf));
            EXPECT_NE(std::memchr(buf, '\0', sizeof(buf)), nullptr);
            value = std::string(buf, strnlen(buf, sizeof(buf)));
            break;
        }
        case Op::MORE:
            value = AtTokHasMore(cur) ? "1" : "0";
            break;
    }
    if (*cur != nullptr) {
        EXPECT_GE(*cur, lineBegin);
        EXPECT_LE(*cur, lineEnd);
    }
    return ret;
}

// The line in a heap block of exactly its size, so that a read past its end is caught.
std::unique_ptr<char[]> ExactCopy(const std::string &text)
{
    auto buf = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(buf.get(), text.c_str(), text.size() + 1);
    return buf;
}

TEST(AtTokenizer, RealLinesGiveTheirFields)
{
    for (const auto &c : Cases()) {
        std::string text = c.line;
        auto line = ExactCopy(text);
        char *cur = line.get();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step &s = c.steps[i];
            std::string value;
            int32_t ret = RunStep(s.op, &cur, value, line.get(), line.get() + text.size());
            EXPECT_EQ(ret, s.ret) << c.line << " step " << i;
            if (s.expect != nullptr) {
                EXPECT_EQ(value, s.expect) << c.line << " step " << i;
            }
        }
    }
}

TEST(AtTokenizer, EveryTruncationStaysInsideTheLine)
{
    for (const auto &c : Cases()) {
        std::string good = c.line;
        for (size_t n = 0; n <= good.size(); ++n) {
            std::string cut = good.substr(0, n);
            auto line = ExactCopy(cut);
            char *cur = line.get();
            for (const auto &s : c.steps) {
                std::string value;
                RunStep(s.op, &cur, value, line.get(), line.get() + cut.size());
            }
            // reading on after the script stays inside the line too
            std::string value;
            RunStep(Op::STR, &cur, value, line.get(), line.get() + cut.size());
            RunStep(Op::INT, &cur, value, line.get(), line.get() + cut.size());
        }
    }
}

// A cut of a real line ends at the cut: a field is a prefix of the whole field.
TEST(AtTokenizer, TruncatedRegistrationGivesPrefixesOrFails)
{
    const std::string good = "+CREG: 2,1,\"1A2B\",\"01234567\",7";
    for (size_t n = 0; n < good.size(); ++n) {
        std::string cut = good.substr(0, n);
        auto line = ExactCopy(cut);
        char *cur = line.get();
        int32_t stat = 77;
        if (AtTokStart(&cur) != 0) {
            EXPECT_EQ(cur, nullptr);
            EXPECT_EQ(AtTokNextInt(&cur, &stat), -1);
            continue;
        }
        int32_t n1 = 77;
        int32_t lac = 77;
        char *cell = nullptr;
        if (AtTokNextInt(&cur, &n1) == 0) {
            EXPECT_EQ(n1, 2);
        }
        if (AtTokNextInt(&cur, &stat) == 0) {
            EXPECT_EQ(stat, 1);
        }
        if (AtTokNextHexInt(&cur, &lac) == 0) {
            EXPECT_TRUE(lac == 0x1 || lac == 0x1A || lac == 0x1A2 || lac == 0x1A2B) << lac;
        }
        if (AtTokNextStr(&cur, &cell) == 0) {
            EXPECT_EQ(std::string("01234567").rfind(cell, 0), 0u) << cell;
        }
    }
}

TEST(AtTokenizer, NullArgumentsFail)
{
    char text[] = "+CSQ: 1,2";
    char *cur = text;
    char *nullCur = nullptr;
    int32_t i = 0;
    long l = 0;
    uint64_t u = 0;
    uint8_t b = 0;
    char *s = nullptr;
    char buf[8];

    EXPECT_EQ(AtTokStart(nullptr), -1);
    EXPECT_EQ(AtTokStart(&nullCur), -1);
    EXPECT_EQ(AtTokNextInt(nullptr, &i), -1);
    EXPECT_EQ(AtTokNextInt(&nullCur, &i), -1);
    EXPECT_EQ(AtTokNextHexInt(&nullCur, &i), -1);
    EXPECT_EQ(AtTokNextLong(&nullCur, &l), -1);
    EXPECT_EQ(AtTokNextLongLong(&nullCur, &u), -1);
    EXPECT_EQ(AtTokNextBool(&nullCur, &b), -1);
    EXPECT_EQ(AtTokNextStr(&nullCur, &s), -1);
    EXPECT_EQ(AtTokNextStrNew(&nullCur, buf, sizeof(buf)), -1);
    EXPECT_FALSE(AtTokHasMore(nullptr));
    EXPECT_FALSE(AtTokHasMore(&nullCur));

    // a missing output or buffer fails without taking the field
    ASSERT_EQ(AtTokStart(&cur), 0);
    EXPECT_EQ(AtTokNextInt(&cur, nullptr), -1);
    EXPECT_EQ(AtTokNextStr(&cur, nullptr), -1);
    EXPECT_EQ(AtTokNextStrNew(&cur, nullptr, 8), -1);
    EXPECT_EQ(AtTokNextStrNew(&cur, buf, 0), -1);
    EXPECT_EQ(AtTokNextInt(&cur, &i), 0);
    EXPECT_EQ(i, 1);
}

} // namespace
