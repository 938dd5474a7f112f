/*
 * Runs the bounded string, memory, scan and token functions of platform_bounds.h and compares
 * return values and buffers with fixed results. The string functions go through one table, each
 * row on a fresh destination with guard bytes behind it, while the refusal and memory cases are
 * written out singly. Scanning is checked against literal modem lines, against std::sscanf on
 * growing prefixes of a line, and through a stdio stream. The tests share only constant tables and
 * no mutable state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "platform_bounds.h"

namespace {

// The literals in kStringCases are sized to this limit: seven characters and a terminator just
// fit. Changing it means reworking those rows.
constexpr size_t kDestMax = 8;
constexpr char kGuard = '#';

// A destination of kDestMax bytes followed by guard bytes that must survive.
struct Dest {
    std::array<char, kDestMax + 8> bytes;
    // The initial text with its terminator must fit in kDestMax bytes, or it would overwrite the
    // guard itself. Bytes after the terminator stay '#', not zero, so a result left unterminated
    // runs into '#' and does not match.
    explicit Dest(const char *initial = "")
    {
        bytes.fill(kGuard);
        std::memcpy(bytes.data(), initial, std::strlen(initial) + 1);
    }
    char *data() { return bytes.data(); }
    // Looks at indexes 8 to 15, so one terminator written at index 8 is enough to fail.
    bool GuardIntact() const
    {
        for (size_t i = kDestMax; i < bytes.size(); ++i) {
            if (bytes[i] != kGuard) {
                return false;
            }
        }
        return true;
    }
};

// One call with its expected outcome. Rows that expect an empty result start from a non-empty
// text, which proves that the call cleared it.
struct CopyCase {
    const char *name;
    const char *initial;
    // Takes only the destination, so functions with different parameter lists can share one table.
    std::function<int(char *)> call;
    // An error number or EOK for the copy and append functions; the length written or -1 for the
    // formatting ones.
    int ret;
    const char *content; // expected string in the destination
};

// Builds the va_list that vsnprintf_s takes, since the table's lambdas have no variable arguments
// of their own.
int Vsn(char *dest, size_t destMax, size_t count, const char *fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    int ret = vsnprintf_s(dest, destMax, count, fmt, args);
    va_end(args);
    return ret;
}

// The limits count the terminator: "abc" plus "defg" needs 7 + 1 = 8 bytes and fits, while "defgh"
// needs 9 and gives ERANGE. "+CSQ: 99" is eight characters, so it fails too. A cut in snprintf_s
// returns -1 either way, but the text differs: with a count below the destination size the cut
// text stays ("abc" for count 3), whereas a count of 100 clears the destination.
const CopyCase kStringCases[] = {
    { "strcpy_s fits", "", [](char *d) { return strcpy_s(d, kDestMax, "1234567"); }, EOK, "1234567" },
    { "strcpy_s too long", "old", [](char *d) { return strcpy_s(d, kDestMax, "12345678"); }, ERANGE, "" },
    { "strcpy_s null source", "old", [](char *d) { return strcpy_s(d, kDestMax, nullptr); }, EINVAL, "" },
    { "strncpy_s count cuts", "", [](char *d) { return strncpy_s(d, kDestMax, "123456789", 7); }, EOK, "1234567" },
    { "strncpy_s too long", "old", [](char *d) { return strncpy_s(d, kDestMax, "123456789", 8); }, ERANGE, "" },
    { "strncpy_s count 0", "old", [](char *d) { return strncpy_s(d, kDestMax, "abc", 0); }, EOK, "" },
    { "strcat_s fits", "abc", [](char *d) { return strcat_s(d, kDestMax, "defg"); }, EOK, "abcdefg" },
    { "strcat_s too long", "abc", [](char *d) { return strcat_s(d, kDestMax, "defgh"); }, ERANGE, "" },
    { "strcat_s null source", "abc", [](char *d) { return strcat_s(d, kDestMax, nullptr); }, EINVAL, "" },
    { "strncat_s fits", "abc", [](char *d) { return strncat_s(d, kDestMax, "defghij", 4); }, EOK, "abcdefg" },
    { "strncat_s too long", "abc", [](char *d) { return strncat_s(d, kDestMax, "defghij", 5); }, ERANGE, "" },
    { "sprintf_s fits", "", [](char *d) { return sprintf_s(d, kDestMax, "%d", 1234567); }, 7, "1234567" },
    { "sprintf_s too long", "old", [](char *d) { return sprintf_s(d, kDestMax, "+CSQ: %d", 99); }, -1, "" },
    { "snprintf_s fits", "", [](char *d) { return snprintf_s(d, kDestMax, kDestMax - 1, "%s", "AT+CSQ"); }, 6,
        "AT+CSQ" },
    { "snprintf_s cut at count", "", [](char *d) { return snprintf_s(d, kDestMax, 3, "%s", "abcdef"); }, -1, "abc" },
    { "snprintf_s cut at destMax-1", "",
        [](char *d) { return snprintf_s(d, kDestMax, kDestMax - 1, "%s", "12345678"); }, -1, "1234567" },
    { "snprintf_s count beyond dest", "old",
        [](char *d) { return snprintf_s(d, kDestMax, 100, "%s", "12345678"); }, -1, "" },
    { "vsnprintf_s too long", "old", [](char *d) { return Vsn(d, kDestMax, kDestMax, "%s", "AT^SYSCFGEX?"); }, -1,
        "" },
    { "vsnprintf_s null format", "old", [](char *d) { return Vsn(d, kDestMax, kDestMax, nullptr); }, -1, "" },
};

TEST(Bounds, StringCopiesAndFormatsNeverOverrunAndLeaveTheDestinationTerminated)
{
    for (const auto &c : kStringCases) {
        // A new destination for each row keeps one row's damage out of the next.
        Dest dest(c.initial);
        EXPECT_EQ(c.call(dest.data()), c.ret) << c.name;
        EXPECT_STREQ(dest.data(), c.content) << c.name;
        EXPECT_TRUE(dest.GuardIntact()) << c.name;
    }
}

TEST(Bounds, UnusableDestinationsAreRefusedWithoutWriting)
{
    char buf[4] = { 'a', 'b', 'c', '\0' };
    // The largest size_t, which is also what a length of -1 becomes when converted. It must be
    // refused even though "x" itself would fit.
    const size_t huge = static_cast<size_t>(-1);
    EXPECT_EQ(strcpy_s(nullptr, 4, "x"), EINVAL);
    EXPECT_EQ(strcpy_s(buf, 0, "x"), EINVAL);
    EXPECT_EQ(strcpy_s(buf, huge, "x"), EINVAL);
    EXPECT_EQ(strncpy_s(buf, 0, "x", 1), EINVAL);
    EXPECT_EQ(strcat_s(buf, 0, "x"), EINVAL);
    EXPECT_EQ(strncat_s(nullptr, 4, "x", 1), EINVAL);
    EXPECT_EQ(memcpy_s(buf, 0, "x", 1), EINVAL);
    EXPECT_EQ(memmove_s(nullptr, 4, "x", 1), EINVAL);
    EXPECT_EQ(memset_s(buf, huge, 0, 1), EINVAL);
    // The formatting functions report a refusal as -1, not as an error number.
    EXPECT_EQ(sprintf_s(nullptr, 4, "%d", 1), -1);
    EXPECT_EQ(snprintf_s(buf, 0, 0, "%d", 1), -1);
    // The refused calls above share this buffer, so one comparison covers them together.
    EXPECT_STREQ(buf, "abc");

    // An unterminated destination is not appended to.
    char full[4] = { 'a', 'b', 'c', 'd' };
    // Four letters and no terminator leave no end to append at. Here the size is usable, so the
    // first byte is cleared, unlike in the refusals above.
    EXPECT_EQ(strcat_s(full, sizeof(full), "e"), EINVAL);
    EXPECT_EQ(full[0], '\0');
}

TEST(Bounds, MemoryFunctionsCheckSizeAndOverlap)
{
    const char src[] = "0123456789";
    Dest dest("abcdefg");
    // Nine bytes into eight. The failed copy zeroes the whole destination, not just its first
    // byte, so the comparison uses an explicit length.
    EXPECT_EQ(memcpy_s(dest.data(), kDestMax, src, kDestMax + 1), ERANGE);
    EXPECT_EQ(std::string(dest.data(), kDestMax), std::string(kDestMax, '\0'));
    EXPECT_TRUE(dest.GuardIntact());

    Dest moved("abcdefg");
    EXPECT_EQ(memmove_s(moved.data(), kDestMax, src, kDestMax + 1), ERANGE);
    EXPECT_EQ(std::string(moved.data(), kDestMax), std::string(kDestMax, '\0'));
    EXPECT_TRUE(moved.GuardIntact());

    Dest filled;
    // Differs from the copies: the fill stops at the destination size and stays there, yet ERANGE
    // is still returned.
    EXPECT_EQ(memset_s(filled.data(), kDestMax, 'a', kDestMax + 1), ERANGE);
    EXPECT_EQ(std::string(filled.data(), kDestMax), std::string(kDestMax, 'a'));
    EXPECT_TRUE(filled.GuardIntact());

    Dest copied;
    // A count equal to the size is fine, as a memory copy needs no room for a terminator.
    EXPECT_EQ(memcpy_s(copied.data(), kDestMax, src, kDestMax), EOK);
    EXPECT_EQ(std::string(copied.data(), kDestMax), "01234567");
    EXPECT_EQ(memcpy_s(copied.data(), kDestMax, nullptr, 1), EINVAL);
    EXPECT_EQ(memcpy_s(copied.data(), kDestMax, src, 0), EOK);

    char overlap[16] = "0123456789";
    // Source bytes 2 to 9 and destination bytes 0 to 7 share 2 to 7, which memcpy_s refuses.
    EXPECT_EQ(memcpy_s(overlap, sizeof(overlap), overlap + 2, 8), EBOUNDS_OVERLAP);
    char shift[16] = "0123456789";
    // memmove_s accepts the overlap. Nine bytes are the eight digits from '2' on plus the
    // terminator.
    EXPECT_EQ(memmove_s(shift, sizeof(shift), shift + 2, 9), EOK);
    EXPECT_STREQ(shift, "23456789");

    char text[16] = "abcdef";
    EXPECT_EQ(strcpy_s(text, sizeof(text), text + 1), EBOUNDS_OVERLAP);
    EXPECT_STREQ(text, "");
    char cat[16] = "abc";
    // Appending would start on the source's own terminator, at index 3.
    EXPECT_EQ(strcat_s(cat, sizeof(cat), cat), EBOUNDS_OVERLAP);
    EXPECT_STREQ(cat, "");
}

// ---- scanning ----

TEST(Bounds, ScanReadsModemLines)
{
    int a = -1;
    int b = -1;
    EXPECT_EQ(sscanf_s("+CSQ: 23,99", "+CSQ: %d,%d", &a, &b), 2);
    EXPECT_EQ(a, 23);
    EXPECT_EQ(b, 99);

    char rat[8] = {};
    int rssi = 0;
    int rsrp = 0;
    // A %[ or %s field takes two arguments, the buffer and then its size, but counts once in the
    // result. Hence 3 here; the rest of the line stays unread.
    EXPECT_EQ(sscanf_s("^HCSQ: \"LTE\",50,40,120,12", "^HCSQ: \"%[^\"]\",%d,%d", rat, sizeof(rat), &rssi, &rsrp), 3);
    EXPECT_STREQ(rat, "LTE");
    EXPECT_EQ(rssi, 50);
    EXPECT_EQ(rsrp, 40);

    int n = 0;
    int stat = 0;
    unsigned int lac = 0;
    unsigned long ci = 0;
    int act = 0;
    EXPECT_EQ(sscanf_s("+CGREG: 2,1,\"1A2B\",\"0C3D4E5F\",7", "+CGREG: %d,%d,\"%x\",\"%lx\",%d", &n, &stat, &lac, &ci,
        &act), 5);
    EXPECT_EQ(lac, 0x1A2Bu);
    EXPECT_EQ(ci, 0x0C3D4E5Ful);
    EXPECT_EQ(act, 7);

    char plmn[6] = {};
    char name[16] = {};
    // "46001" with its terminator fills the six bytes exactly.
    EXPECT_EQ(sscanf_s("46001 CHN-UNICOM", "%s %s", plmn, 6, name, static_cast<unsigned int>(sizeof(name))), 2);
    EXPECT_STREQ(plmn, "46001");
    EXPECT_STREQ(name, "CHN-UNICOM");

    long long big = 0;
    unsigned int max = 0;
    long neg = 0;
    // The first number needs more than 32 bits and the second is the largest 32-bit unsigned
    // value, so a conversion that is too narrow shows up.
    EXPECT_EQ(sscanf_s("12345678901234 4294967295 -5", "%lld %u %ld", &big, &max, &neg), 3);
    EXPECT_EQ(big, 12345678901234LL);
    EXPECT_EQ(max, 4294967295u);
    EXPECT_EQ(neg, -5);

    char c2[2] = {};
    int rest = 0;
    int consumed = 0;
    // %2c adds no terminator, so two bytes are enough. %n stores the three characters consumed but
    // is not counted in the result.
    EXPECT_EQ(sscanf_s("OK7", "%2c%d%n", c2, sizeof(c2), &rest, &consumed), 2);
    EXPECT_EQ(std::string(c2, 2), "OK");
    EXPECT_EQ(rest, 7);
    EXPECT_EQ(consumed, 3);

    int i8 = 0;
    int i16 = 0;
    int skipped = 0;
    // %i takes the base from the prefix: 010 is octal 8, 0x10 is hexadecimal 16. %*d reads the 5
    // without storing or counting it.
    EXPECT_EQ(sscanf_s("010 0x10 5,6", "%i %i %*d,%d", &i8, &i16, &skipped), 3);
    EXPECT_EQ(i8, 8);
    EXPECT_EQ(i16, 16);
    EXPECT_EQ(skipped, 6);

    double lon = 0;
    EXPECT_EQ(sscanf_s("116.397, 39.9", "%lf", &lon), 1);
    EXPECT_DOUBLE_EQ(lon, 116.397);
}

TEST(Bounds, ScanFieldThatDoesNotFitFailsAndLeavesItEmpty)
{
    char small[4] = { 'x', 'x', 'x', 'x' };
    int after = -1;
    // "1234" needs five bytes. The field fails, the buffer is emptied and scanning stops there, so
    // the later %d leaves its variable alone.
    EXPECT_EQ(sscanf_s("1234 5", "%s %d", small, sizeof(small), &after), 0);
    EXPECT_EQ(small[0], '\0');
    EXPECT_EQ(after, -1);

    char fits[4] = {};
    EXPECT_EQ(sscanf_s("123 5", "%s %d", fits, sizeof(fits), &after), 2);
    EXPECT_STREQ(fits, "123");

    char set[3] = { 'x', 'x', 'x' };
    EXPECT_EQ(sscanf_s("abc", "%[a-z]", set, sizeof(set)), 0);
    EXPECT_EQ(set[0], '\0');

    char two[2] = {};
    EXPECT_EQ(sscanf_s("ABC", "%3c", two, sizeof(two)), 0);

    // EOF means that the input ended before the first conversion; text that does not match, such
    // as "ERROR", gives 0. Null arguments and an unknown conversion also give EOF.
    EXPECT_EQ(sscanf_s("", "%d", &after), EOF);
    EXPECT_EQ(sscanf_s("   ", "%s", fits, sizeof(fits)), EOF);
    EXPECT_EQ(sscanf_s("ERROR", "%d", &after), 0);
    EXPECT_EQ(sscanf_s(nullptr, "%d", &after), EOF);
    EXPECT_EQ(sscanf_s("1", nullptr), EOF);
    EXPECT_EQ(sscanf_s("1", "%q", &after), EOF);
}

// Without strings the results must equal those of the C library.
struct ScanOracleCase {
    const char *line;
    const char *format;
};
// A row may store at most four int-sized values, because the test passes four pointers. Stored
// strings would need a size argument that std::sscanf does not take; the suppressed %*[ needs
// none.
const ScanOracleCase kOracleCases[] = {
    { "+CSQ: 23,99", "+CSQ: %d,%d" },
    { "^SYSINFOEX:2,3,0,1,,3,\"WCDMA\",41,\"WCDMA\"", "^SYSINFOEX:%d,%d,%d,%d," },
    { "+CREG: 2,1,\"00C3\",\"0000A13F\",2", "+CREG: %d,%d,\"%x\",\"%x\"" },
    { "+CGATT: 1", "+CGATT: %u" },
    { "^CARDMODE: 2", "^CARDMODE:%d" },
    { "+CME ERROR: 10", "+CME ERROR: %3d" },
    { "0x1f 017 -0 +42", "%i %i %i %i" },
    { "  -12abc", "%d%x" },
    { "%7", "%%%d" },
    { "^DCONN:1,\"IPV4\"", "^DCONN:%d,%*[^,],%d" },
};

TEST(Bounds, ScanMatchesTheCLibraryOnEveryTruncation)
{
    for (const auto &c : kOracleCases) {
        std::string line = c.line;
        for (size_t n = 0; n <= line.size(); ++n) {
            std::string cut = line.substr(0, n);
            // Both arrays start from the same marker, so a field that only one of the two
            // functions writes shows up as a difference.
            int ours[4] = { -7, -7, -7, -7 };
            int theirs[4] = { -7, -7, -7, -7 };
            int r1 = sscanf_s(cut.c_str(), c.format, &ours[0], &ours[1], &ours[2], &ours[3]);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-extra-args"
            // The format comes from the table and may use fewer than four pointers; scanf ignores
            // the extra ones. The two disabled warnings concern just that.
            int r2 = std::sscanf(cut.c_str(), c.format, &theirs[0], &theirs[1], &theirs[2], &theirs[3]);
#pragma GCC diagnostic pop
            EXPECT_EQ(r1, r2) << c.format << " on '" << cut << "'";
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(ours[i], theirs[i]) << c.format << " on '" << cut << "' field " << i;
            }
        }
    }
}

TEST(Bounds, ScanEveryTruncationOfAStringLineFailsCleanly)
{
    const std::string good = "^HCSQ: \"LTE\",50,40,120,12";
    for (size_t n = 0; n <= good.size(); ++n) {
        std::string cut = good.substr(0, n);
        char rat[4] = { 'z', 'z', 'z', 'z' };
        int v[3] = {};
        int r = sscanf_s(cut.c_str(), "^HCSQ: \"%[^\"]\",%d,%d,%d", rat, sizeof(rat), &v[0], &v[1], &v[2]);
        EXPECT_LE(r, 4) << cut;
        if (r >= 1) {
            // Must hold before std::string(rat) below, which reads up to a terminator. A line cut
            // after "LT" gives one field holding "LT", hence the prefix comparison.
            ASSERT_NE(std::memchr(rat, '\0', sizeof(rat)), nullptr) << cut;
            EXPECT_EQ(std::string(rat), std::string("LTE").substr(0, std::strlen(rat))) << cut;
        }
    }
}

TEST(Bounds, FileScanReadsTheSameWay)
{
    char text[] = "version=12\nname=cellular_cloud 7\n";
    // Leaves the array's terminator out of the stream. The array must outlive the stream, which
    // reads from it.
    FILE *file = fmemopen(text, sizeof(text) - 1, "r");
    ASSERT_NE(file, nullptr);
    int version = 0;
    char name[16] = {};
    int count = 0;
    // The space in the format also matches the newline between the two lines.
    EXPECT_EQ(fscanf_s(file, "version=%d name=%s %d", &version, name, sizeof(name), &count), 3);
    EXPECT_EQ(version, 12);
    EXPECT_STREQ(name, "cellular_cloud");
    EXPECT_EQ(count, 7);
    EXPECT_EQ(fscanf_s(file, "%d", &count), EOF);
    std::fclose(file);
    EXPECT_EQ(fscanf_s(nullptr, "%d", &count), EOF);
}

TEST(Bounds, TokensSplitOnAnyDelimiterAndSkipEmptyOnes)
{
    char line[] = ",a,,b;c;";
    char *ctx = nullptr;
    std::vector<std::string> tokens;
    // The first call passes the line, later ones null to go on from ctx. Tokens are copied because
    // strtok_s returns pointers into the line.
    for (char *tok = strtok_s(line, ",;", &ctx); tok != nullptr; tok = strtok_s(nullptr, ",;", &ctx)) {
        tokens.emplace_back(tok);
    }
    EXPECT_EQ(tokens, (std::vector<std::string> { "a", "b", "c" }));
    EXPECT_EQ(strtok_s(nullptr, ",", &ctx), nullptr);
    EXPECT_EQ(strtok_s(line, nullptr, &ctx), nullptr);
    EXPECT_EQ(strtok_s(line, ",", nullptr), nullptr);
    char *none = nullptr;
    // A null string with a null context has nothing to continue.
    EXPECT_EQ(strtok_s(nullptr, ",", &none), nullptr);
}

} // namespace
