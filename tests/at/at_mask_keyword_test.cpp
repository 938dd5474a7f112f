// The masking keyword search of the trace: which keyword of the list a line
// carries, and where its match ends. The one-pass search must give exactly
// what a walk of the list in its order, one case-insensitive substring
// search per keyword, gives: the first keyword of the list found anywhere,
// at its leftmost place.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "at_engine_internal.h"

namespace {

struct Found {
    const char *keyword = nullptr;
    int32_t index = -1;
    size_t matchEnd = 0;
};

// The plain walk: each keyword in list order, searched anywhere in the line.
Found WalkTheList(const char *line)
{
    Found found;
    for (size_t i = 0; i < at_engine::MaskKeywordCount(); i++) {
        const char *keyword = at_engine::MaskKeywordAt(i);
        const char *at = strcasestr(line, keyword);
        if (at != nullptr) {
            found.keyword = keyword;
            found.index = static_cast<int32_t>(i);
            found.matchEnd = static_cast<size_t>(at - line) + strlen(keyword);
            return found;
        }
    }
    return found;
}

Found Search(const char *line)
{
    Found found;
    found.index = -1;
    found.matchEnd = 0;
    found.keyword = at_engine::FindMaskKeyword(line, &found.index, &found.matchEnd);
    return found;
}

void ExpectSameAsTheWalk(const std::string &line)
{
    SCOPED_TRACE(line);
    Found expected = WalkTheList(line.c_str());
    Found got = Search(line.c_str());
    EXPECT_EQ(got.keyword, expected.keyword); // the list's own text, not a copy
    if (expected.keyword != nullptr) {
        EXPECT_EQ(got.index, expected.index);
        EXPECT_EQ(got.matchEnd, expected.matchEnd);
    } else {
        EXPECT_EQ(got.index, -1) << "index written without a match";
        EXPECT_EQ(got.matchEnd, 0u) << "match end written without a match";
    }
}

// Commands and answers as they cross a channel.
struct LineCase {
    const char *line;
    const char *keyword; // NULL: nothing masks the line
    size_t matchEnd;
};

const LineCase kLineCases[] = {
    { "AT+CSQ", nullptr, 0 },
    { "+CSQ: 20,99", nullptr, 0 },
    { "+CREG: 2,1,\"2A3B\",\"0C1D2E3F\",7", nullptr, 0 },
    { "^SYSINFOEX: 2,3,0,1,0,6,\"LTE\",101,\"LTE\"", nullptr, 0 },
    { "+CPIN: READY", nullptr, 0 },
    { "AT+CGDCONT=1,\"IP\",\"cmnet\"", nullptr, 0 },
    { "+CMT: ,23", nullptr, 0 },
    { "OK", nullptr, 0 },
    { "", nullptr, 0 },
    { "AT+CRSM=176,28589,0,0,4", "CRSM", 7 },
    { "+CRSM: 144,0,\"98684006\"", "CRSM", 5 },
    { "AT+CRLA=1,176,28589,0,0,4", "CRLA", 7 },
    { "AT+CLCC", "CLCC", 7 },
    { "+CLCC: 1,0,0,0,0,\"13912345678\",129", "CLCC", 5 },
    { "at+clcc", "CLCC", 7 },                                      // any case
    { "AT^CLCCECONF?", "CLCC", 7 },                                // the earlier, shorter keyword inside a later one
    { "ATD13800138000;", "ATD", 3 },
    { "atd*99#", "ATD", 3 },
    { "AT+CCWA=1,1", "CCWA", 7 },
    { "^CCWAC: 1", "CCWA", 5 },
    { "+CCFC: 1,1,\"+8613912345678\",145", "CCFC", 5 },
    { "AT^DHCP?", "DHCP", 7 },
    { "^DHCP: 0100000A,00FFFFFF,0100000A,0100000A,0101A8C0,0201A8C0", "DHCP", 5 },
    { "^USIMICCID: 89860012345678901234", "USIMICCID:", 11 },      // listed before ICCID:
    { "^ICCID: 89860012345678901234", "ICCID:", 7 },
    { "AT+CLCK=\"SC\",1,\"9876\"", "CLCK=", 8 },
    { "+CLCK: 1", nullptr, 0 },                                    // the keyword needs its '='
    { "AT+CPWD=\"SC\",\"1111\",\"2222\"", "CPWD", 7 },
    { "AT+CPIN=\"1234\"", "CPIN=", 8 },
    { "AT^CPIN2=\"4321\"", "CPIN2=", 9 },
    { "AT+CUSD=1,\"*100#\",15", "CUSD", 7 },
    { "+CUSD: 0,\"Balance 12.30\",15", "CUSD", 5 },
    { "AT+CSCA?", "CSCA", 7 },
    { "^CLPR: 1,\"+8613912345678\"", "^CLPR", 5 },
    { "+CLPR: 1", nullptr, 0 },                                    // "^CLPR" only with its caret
    { "+CGCONTRDP: 1,5,\"cmnet\",\"10.0.0.1\"", "CGCONTRDP", 10 },
    { "AT^NDISDUP=1,1,\"cmnet\",\"alice\",\"s3cret\"", "NDISDUP", 10 },
    { "AT^AUTHDATA=1,2,\"\",\"pw9x\",\"bob\"", "AUTHDATA", 11 },
    { "AT^DTMF=1,5", "DTMF", 7 },
    { "AT+CSIM=10,\"00A4040000\"", "CSIM=", 8 },
    { "+CSIM: 4,\"9000\"", "CSIM:", 6 },
    { "AT+CCHO=\"A0000000871002\"", "CCHO", 7 },
    { "AT+CGLA=1,10,\"00A4040000\"", "CGLA", 7 },
    { "^CARDSTATUSIND: 0A0B", "CARDSTATUSIND:", 15 },
    { "^VOLTEIMPU: sip:460001234567890@ims.mnc000.mcc460.3gppnetwork.org", "VOLTEIMPU", 10 },
    { "AT^NICKNAME=\"416C696365\"", "NICKNAME", 11 },
    // Several keywords: the list's order decides, not the line's.
    { "+CLCC: 1,0,0,0,0,\"+CRSM\",129", "CRSM", 23 },
    { "^DHCP: 0100000A ^ICCID: 8986", "DHCP", 5 },
    // One keyword twice: the first place counts.
    { "+CLCC: 1,0,0,0,0,\"CLCC\",129", "CLCC", 5 },
    // Bytes beyond ASCII are no letters.
    { "+COPS: 0,0,\"\xE4\xB8\xAD\xE5\x9B\xBD\xE7\xA7\xBB\xE5\x8A\xA8\",7", nullptr, 0 },
    { "\xC3\xA1TD+CLCC", "CLCC", 9 },
};

TEST(MaskKeywordTest, RealLinesFindTheirKeywordAndItsEnd)
{
    for (const LineCase &c : kLineCases) {
        SCOPED_TRACE(c.line);
        Found got = Search(c.line);
        if (c.keyword == nullptr) {
            EXPECT_EQ(got.keyword, nullptr) << got.keyword;
            continue;
        }
        ASSERT_NE(got.keyword, nullptr);
        EXPECT_STREQ(got.keyword, c.keyword);
        EXPECT_STREQ(at_engine::MaskKeywordAt(static_cast<size_t>(got.index)), c.keyword);
        EXPECT_EQ(got.matchEnd, c.matchEnd);
    }
}

TEST(MaskKeywordTest, RealLinesGiveWhatTheListWalkGives)
{
    for (const LineCase &c : kLineCases) {
        ExpectSameAsTheWalk(c.line);
    }
    EXPECT_EQ(at_engine::FindMaskKeyword(nullptr, nullptr, nullptr), nullptr);
    // The out-parameters are optional.
    EXPECT_STREQ(at_engine::FindMaskKeyword("AT+CLCC", nullptr, nullptr), "CLCC");
}

std::string Lower(std::string text)
{
    for (char &c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Each keyword inside real lines: as it stands, in lower case, cut short,
// with a byte changed, and beside every other keyword in both orders.
TEST(MaskKeywordTest, EveryKeywordInRealLinesGivesWhatTheListWalkGives)
{
    const char *const frames[][2] = {
        { "AT+", "=1,\"13912345678\"" },
        { "AT^", "?" },
        { "+", ": 1,0,0,0,0,\"13912345678\",129" },
        { "^", ": 0100000A,00FFFFFF" },
        { "", "" },
    };
    size_t count = at_engine::MaskKeywordCount();
    ASSERT_GT(count, 2u);
    EXPECT_EQ(at_engine::MaskKeywordAt(count), nullptr);
    for (size_t i = 0; i < count; i++) {
        std::string keyword = at_engine::MaskKeywordAt(i);
        for (const auto &frame : frames) {
            std::string line = frame[0] + keyword + frame[1];
            ExpectSameAsTheWalk(line);
            ExpectSameAsTheWalk(Lower(line));
            ExpectSameAsTheWalk(frame[0] + keyword.substr(0, keyword.size() - 1) + frame[1]);
            for (size_t at = 0; at < keyword.size(); at++) {
                std::string changed = keyword;
                changed[at] = changed[at] == 'X' ? 'Y' : 'X';
                ExpectSameAsTheWalk(frame[0] + changed + frame[1]);
            }
        }
        for (size_t j = 0; j < count; j++) {
            std::string other = at_engine::MaskKeywordAt(j);
            ExpectSameAsTheWalk("+" + keyword + ": 1,\"" + other + "\"");
            ExpectSameAsTheWalk(keyword + other);
        }
    }
}

} // namespace
