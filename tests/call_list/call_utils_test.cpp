// The call utilities, the "^CLCC:" and "^CLPR:" readers and the call-state
// line handlers, called directly: remote-number classification, the CLIR
// text, the hexadecimal and UTF-8 conversions and the IMPU local tag in one
// table, the presentation mapping, the call line parser with its quality
// event, and every cut of a good call-state line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "call_services.h"
#include "fake_host.h"
#include "ril_core.h"
#include "vril_unsol_ids.h"

namespace {

// One table for the call utilities: each row names the utility, its input
// and argument, and what it gives back and writes.
enum class Util { OPERATOR, CLIR, HEX_TO_UTF8, UTF8_TO_HEX, UTF8_CHECK, IMPU_TAG };

constexpr int32_t kTextLength = -1; // OPERATOR: the length of the text itself

struct UtilCase {
    Util util;
    const char *input; // number, hexadecimal text, UTF-8 text or identity
    int32_t arg;       // OPERATOR length, CLIR value, HEX_TO_UTF8 and UTF8_TO_HEX outSize
    int32_t ret;       // operator, count or validity; IMPU_TAG: 1 when out is returned
    const char *out;   // the text written (CLIR: returned); nullptr: the buffer is left untouched
};

const UtilCase kUtilCases[] = {
    // Remote-number classification.
    { Util::OPERATOR, "+8613912345678", kTextLength, REMOTE_OPERATOR_CMCC, "" }, // 139 behind +86
    { Util::OPERATOR, "008613012345678", kTextLength, REMOTE_OPERATOR_CUCC, "" }, // 130 behind 0086
    { Util::OPERATOR, "13412345678", kTextLength, REMOTE_OPERATOR_CMCC, "" }, // 1340..1348 before the 3-digit lists
    { Util::OPERATOR, "13491234567", kTextLength, REMOTE_OPERATOR_TELECOM, "" }, // 1349 is a telecom prefix
    { Util::OPERATOR, "17041234567", kTextLength, REMOTE_OPERATOR_CUCC, "" },
    { Util::OPERATOR, "17401234567", kTextLength, REMOTE_OPERATOR_TELECOM, "" },
    { Util::OPERATOR, "19212345678", kTextLength, REMOTE_OPERATOR_CBN, "" },
    { Util::OPERATOR, "01012345678", kTextLength, REMOTE_OPERATOR_FIXED, "" }, // 11 digits beginning with 0
    { Util::OPERATOR, "12012345678", kTextLength, REMOTE_OPERATOR_UNKNOWN, "" }, // no list matches
    { Util::OPERATOR, "10086", kTextLength, REMOTE_OPERATOR_SERVICE, "" },
    { Util::OPERATOR, "1008611", kTextLength, REMOTE_OPERATOR_SERVICE, "" },
    { Util::OPERATOR, "+8610010", kTextLength, REMOTE_OPERATOR_SERVICE, "" },
    { Util::OPERATOR, "9510099", kTextLength, REMOTE_OPERATOR_SERVICE, "" },
    { Util::OPERATOR, "12345", kTextLength, REMOTE_OPERATOR_UNKNOWN, "" }, // five digits, not a service number
    { Util::OPERATOR, "01234", kTextLength, REMOTE_OPERATOR_FIXED, "" },
    { Util::OPERATOR, "0755123", kTextLength, REMOTE_OPERATOR_FIXED, "" },
    { Util::OPERATOR, "12", kTextLength, REMOTE_OPERATOR_UNKNOWN, "" },
    { Util::OPERATOR, "01", kTextLength, REMOTE_OPERATOR_FIXED, "" },
    { Util::OPERATOR, "112", kTextLength, REMOTE_OPERATOR_UNKNOWN, "" }, // below 4 without +86
    { Util::OPERATOR, "+86", kTextLength, REMOTE_OPERATOR_UNKNOWN, "" }, // nothing left behind the country code
    { Util::OPERATOR, "", kTextLength, REMOTE_OPERATOR_UNKNOWN, "" },
    { Util::OPERATOR, "+8601012345678", kTextLength, REMOTE_OPERATOR_FIXED, "" }, // the fixed list behind +86
    { Util::OPERATOR, "008", kTextLength, REMOTE_OPERATOR_FIXED, "" }, // too short for 0086: fixed-line test
    { Util::OPERATOR, nullptr, 11, REMOTE_OPERATOR_UNKNOWN, "" },
    // The length is an 8-bit count: 256 + 11 reads as 11, and never past the text.
    { Util::OPERATOR, "13912345678", 256 + 11, REMOTE_OPERATOR_CMCC, "" },
    { Util::OPERATOR, "139", 200, REMOTE_OPERATOR_UNKNOWN, "" },
    // The CLIR text of the IMS dial commands.
    { Util::CLIR, nullptr, 0, 0, "" },
    { Util::CLIR, nullptr, 1, 0, "0" },
    { Util::CLIR, nullptr, 2, 0, "1" },
    { Util::CLIR, nullptr, 3, 0, "" },
    { Util::CLIR, nullptr, -1, 0, "" },
    // Hexadecimal text to bytes.
    { Util::HEX_TO_UTF8, "4142", 16, 2, "AB" },
    { Util::HEX_TO_UTF8, "4a6F686E", 16, 4, "John" }, // either case
    { Util::HEX_TO_UTF8, "41G2", 16, 0, "" }, // not a hexadecimal digit
    { Util::HEX_TO_UTF8, "414", 16, 0, "" }, // odd final digit
    { Util::HEX_TO_UTF8, "41424344", 3, 2, "AB" }, // at most outSize - 1 bytes
    { Util::HEX_TO_UTF8, "", 16, 0, "" },
    { Util::HEX_TO_UTF8, "E4BDA0E5A5BD", 16, 6, "\xE4\xBD\xA0\xE5\xA5\xBD" },
    { Util::HEX_TO_UTF8, nullptr, 4, 0, nullptr },
    // Bytes to lower-case hexadecimal text.
    { Util::UTF8_TO_HEX, "AB", 8, 4, "4142" },
    { Util::UTF8_TO_HEX, "\xE4\xBD\xA0", 8, 6, "e4bda0" }, // lower case
    { Util::UTF8_TO_HEX, "ABCDEF", 4, 4, "4142" }, // an even outSize gives at most outSize digits
    { Util::UTF8_TO_HEX, "ABCDEF", 5, 4, "4142" }, // a pair at a time while fewer than 4 were written
    { Util::UTF8_TO_HEX, "ABCDEF", 7, 6, "414243" },
    { Util::UTF8_TO_HEX, "AB", 1, 0, "" },
    { Util::UTF8_TO_HEX, nullptr, 8, 0, nullptr },
    // UTF-8 validity: a bad text is cut at the start of its first bad sequence.
    { Util::UTF8_CHECK, "plain", 0, 1, "plain" },
    { Util::UTF8_CHECK, "\xE4\xBD\xA0\xE5\xA5\xBD", 0, 1, "\xE4\xBD\xA0\xE5\xA5\xBD" },
    { Util::UTF8_CHECK, "ab\xE4\xBD", 0, 0, "ab" }, // third byte starts an incomplete three-byte sequence
    { Util::UTF8_CHECK, "a\x80", 0, 0, "a" }, // starts with a continuation byte
    { Util::UTF8_CHECK, "a\xC0\x80", 0, 0, "a" }, // overlong two-byte form
    { Util::UTF8_CHECK, "a\xE0\x80\x80", 0, 0, "a" }, // overlong three-byte form
    { Util::UTF8_CHECK, "a\xF0\x80\x80\x80", 0, 0, "a" }, // overlong four-byte form
    { Util::UTF8_CHECK, "a\xED\xA0\x80", 0, 0, "a" }, // surrogate U+D800
    { Util::UTF8_CHECK, "a\xEF\xBF\xBE", 0, 0, "a" }, // U+FFFE
    { Util::UTF8_CHECK, "a\xF4\x90\x80\x80", 0, 0, "a" }, // above U+10FFFF
    { Util::UTF8_CHECK, "\xF0\x9F\x98\x80", 0, 1, "\xF0\x9F\x98\x80" }, // U+1F600
    { Util::UTF8_CHECK, "a\xFF", 0, 0, "a" },
    { Util::UTF8_CHECK, nullptr, 0, 0, nullptr },
    // The local tag of an IMS public user identity.
    { Util::IMPU_TAG, "tel:+8613912345678", 0, 1, "+8613912345678" },
    { Util::IMPU_TAG, "tel:123456789012345", 0, 1, "123456789012345" }, // 15 characters
    { Util::IMPU_TAG, "tel:1234567890123456", 0, 1, "" }, // 16 characters
    { Util::IMPU_TAG, "tel+8613912345678", 0, 1, "" }, // no colon
    { Util::IMPU_TAG, "<impu> sip:13912345678@ims.example.org", 0, 1, "13912345678" },
    { Util::IMPU_TAG, "x sip:1@ims", 0, 1, "1" },
    { Util::IMPU_TAG, "x sip@ims", 0, 1, "" }, // at sign only 4 after the blank
    { Util::IMPU_TAG, "x sip:123456789012345@ims", 0, 1, "123456789012345" }, // 20 after the blank
    { Util::IMPU_TAG, "x sip:1234567890123456@ims", 0, 1, "" }, // 21 after the blank
    { Util::IMPU_TAG, "sip:13912345678@ims.example.org", 0, 1, "" }, // no blank
    { Util::IMPU_TAG, "x sip:13912345678", 0, 1, "" }, // no at sign
    { Util::IMPU_TAG, "mailto:someone", 0, 1, "" },
};

struct UtilResult {
    int32_t ret = 0;
    std::optional<std::string> out; // nullopt: the buffer was left untouched
};

UtilResult RunUtil(const UtilCase &c)
{
    constexpr char kUntouched = 'x';
    char buffer[32];
    std::memset(buffer, kUntouched, sizeof(buffer));
    auto untouched = [&buffer] {
        return std::all_of(std::begin(buffer), std::end(buffer), [](char ch) { return ch == kUntouched; });
    };
    UtilResult result;
    switch (c.util) {
        case Util::OPERATOR: {
            size_t length = c.arg == kTextLength ? std::strlen(c.input) : static_cast<size_t>(c.arg);
            result.ret = GetRemoteOperator(c.input, static_cast<uint32_t>(length));
            result.out = "";
            return result;
        }
        case Util::CLIR:
            result.out = ConvertClir(c.arg);
            return result;
        case Util::HEX_TO_UTF8:
            result.ret = AsciiToUtf8(c.input, buffer, c.arg);
            break;
        case Util::UTF8_TO_HEX:
            result.ret = Utf8ToAscii(c.input, buffer, c.arg);
            break;
        case Util::UTF8_CHECK: {
            if (c.input == nullptr) {
                result.ret = Utf8Check(nullptr);
                return result;
            }
            std::string text(c.input);
            result.ret = Utf8Check(text.data());
            result.out = std::string(text.c_str());
            return result;
        }
        case Util::IMPU_TAG: {
            char tag[16] = {};
            result.ret = GetPhoneLocalTagFromImpu(c.input, tag) == tag ? 1 : 0;
            result.out = std::string(tag, strnlen(tag, sizeof(tag)));
            return result;
        }
    }
    if (!untouched()) {
        result.out = std::string(buffer, strnlen(buffer, sizeof(buffer)));
    }
    return result;
}

TEST(CallUtils, ClassificationAndConversions)
{
    for (const UtilCase &c : kUtilCases) {
        std::string what = std::to_string(static_cast<int>(c.util)) + " " +
            testing::PrintToString(c.input == nullptr ? "(null)" : c.input) + " " + std::to_string(c.arg);
        UtilResult result = RunUtil(c);
        EXPECT_EQ(result.ret, c.ret) << what;
        if (c.out == nullptr) {
            EXPECT_FALSE(result.out.has_value()) << what;
        } else {
            EXPECT_EQ(result.out, std::optional<std::string>(c.out)) << what;
        }
    }
}

struct PresentationCase {
    int32_t pi;
    int32_t cli;
    int32_t expected;
};

const PresentationCase kPresentationCases[] = {
    { 1, -1, 2 }, { 0, -1, 0 }, { 2, -1, 2 }, { 0, 0, 2 }, { 0, 1, 1 }, { 1, 2, 2 }, { 0, 3, 3 },
    { 3, 1, 0 }, { 0, 7, 0 },
};

TEST(CallUtils, PresentationFromClpr)
{
    for (const PresentationCase &c : kPresentationCases) {
        EXPECT_EQ(PresentationFromClpr(c.pi, c.cli), c.expected) << c.pi << "," << c.cli;
    }
}

// The parser reports its quality event through the host: a host table that
// is not started records it.
class ClccParser : public testing::Test {
protected:
    void SetUp() override
    {
        SetRilEnvEx(host_.Env());
        SetOstrelModemId(0);
    }
    testkit::FakeHost host_;
};

struct ClccCase {
    const char *line;
    int32_t ret;
    int32_t state;
    int32_t callDomain;
    const char *number;
    int32_t toa;
};

const ClccCase kClccCases[] = {
    { "^CLCC: 1,0,0,0,0,0,0,0,\"13912345678\",129", 0, 0, CALL_DOMAIN_CS, "13912345678", 129 },
    { "^CLCC: 2,1,4,0,0,1,0,0,\"+8613912345678\",145,\"4142\"", 0, 4, CALL_DOMAIN_IMS, "+8613912345678", 145 },
    { "^CLCC: 3,0,2,0,0,0,0,0", 0, 2, CALL_DOMAIN_CS, nullptr, 0 },  // no number at all
    { "^CLCC: 3,0,2,0,0,0,0,0,\"\"", 0, 2, CALL_DOMAIN_CS, "", 0 },  // empty number without a type
    { "^CLCC: 1,0,6,0,0,0,0,0,\"139\",129", -1, 0, 0, nullptr, 0 },  // state 6
    { "^CLCC: 1,2,0,0,0,0,0,0", -1, 0, 0, nullptr, 0 },              // isMT not 0 or 1
    { "^CLCC: 1,0,0,0,0,0,0,0,\"139\"", -1, 0, 0, nullptr, 0 },      // a number without its type
    { "^CLCC: 1,0,0,0,0,0,0", -1, 0, 0, nullptr, 0 },                // isEConf missing
    { "^CLCC 1,0,0", -1, 0, 0, nullptr, 0 },
};

TEST_F(ClccParser, Lines)
{
    for (const ClccCase &c : kClccCases) {
        std::string line(c.line);
        ImsCall call {};
        ParallCallPriority priorities { { -1, -1, -1, -1 } };
        char name[IMS_CALL_NAME_SIZE] = {};
        ASSERT_EQ(ImsCallFromClccLine(line.data(), &call, name, &priorities), c.ret) << c.line;
        if (c.ret != 0) {
            continue;
        }
        EXPECT_EQ(call.state, c.state) << c.line;
        EXPECT_EQ(call.callDomain, c.callDomain) << c.line;
        EXPECT_EQ(call.toa, c.toa) << c.line;
        if (c.number == nullptr) {
            EXPECT_EQ(call.number, nullptr) << c.line;
        } else {
            ASSERT_NE(call.number, nullptr) << c.line;
            EXPECT_STREQ(call.number, c.number) << c.line;
        }
    }
}

TEST_F(ClccParser, ImsNameExtrasAndPriorities)
{
    std::string line = "^CLCC: 4,1,5,0,1,1,2,1,\"+8613912345678\",145,\"4A6F686E\",5,6,7,8,9,10,11,12";
    ImsCall call {};
    ParallCallPriority priorities { { -1, -1, -1, -1 } };
    char name[IMS_CALL_NAME_SIZE] = {};
    ASSERT_EQ(ImsCallFromClccLine(line.data(), &call, name, &priorities), 0);
    EXPECT_EQ(call.index, 4);
    EXPECT_EQ(call.isMT, 1);
    EXPECT_EQ(call.state, CALL_STATE_WAITING);
    EXPECT_EQ(call.isVoice, 1);
    EXPECT_EQ(call.isMpty, 1);
    EXPECT_EQ(call.callType, 2);
    EXPECT_EQ(call.isEConf, 1);
    EXPECT_EQ(call.name, name);
    EXPECT_STREQ(name, "John");
    EXPECT_EQ((std::vector<int32_t> { call.extra1, call.extra2, call.extra3, call.extra4, call.extra5, call.extra6,
                  call.extra7, call.extra8 }),
        (std::vector<int32_t> { 5, 6, 7, 8, 9, 10, 11, 12 }));
    EXPECT_EQ(priorities.index[PARALL_PRIO_INCOMING], 4);
    EXPECT_EQ(priorities.index[PARALL_PRIO_ACTIVE], -1);

    // The quality event of the line: fixed count 14, the last five digits, the operator.
    auto reports = host_.Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].id, VRIL_UNSOL_EXT_RIL_ZQD_IND);
    std::vector<int32_t> words = reports[0].Ints();
    ASSERT_EQ(words.size(), 22u);
    EXPECT_EQ(std::vector<int32_t>(words.begin(), words.begin() + 17),
        (std::vector<int32_t> { 218, 14, 4, 1, 5, 1, 1, 2, 2, 6, '4', '5', '6', '7', '8', REMOTE_OPERATOR_CMCC, 0 }));
}

TEST_F(ClccParser, ImsNameKeepsTheValidBeginningAndShortNumbersGiveTheOperatorEarly)
{
    std::string line = "^CLCC: 1,0,0,0,0,1,0,0,\"10086\",129,\"41C328\"";
    ImsCall call {};
    ParallCallPriority priorities { { -1, -1, -1, -1 } };
    char name[IMS_CALL_NAME_SIZE] = {};
    ASSERT_EQ(ImsCallFromClccLine(line.data(), &call, name, &priorities), 0);
    EXPECT_STREQ(name, "A");
    EXPECT_EQ(call.extra1, -1);
    EXPECT_EQ(call.extra2, -1);
    EXPECT_EQ(call.extra6, -1);
    EXPECT_EQ(call.extra3, 0);
    std::vector<int32_t> words = host_.Reports().at(0).Ints();
    EXPECT_EQ(std::vector<int32_t>(words.begin(), words.begin() + 12),
        (std::vector<int32_t> { 218, 14, 1, 0, 0, 1, 0, 2, 0, -1, REMOTE_OPERATOR_SERVICE, 0 }));
}

TEST_F(ClccParser, CsNameIsTheTextAfterTheHexName)
{
    std::string line = "^CLCC: 2,1,4,0,0,0,0,0,\"13912345678\",129,\"0042006F0062\",\"Bob\",3";
    ImsCall call {};
    ParallCallPriority priorities { { -1, -1, -1, -1 } };
    ASSERT_EQ(ImsCallFromClccLine(line.data(), &call, nullptr, &priorities), 0);
    ASSERT_NE(call.name, nullptr);
    EXPECT_STREQ(call.name, "Bob");
    EXPECT_EQ(call.extra1, 3);
    free(call.name);
}

namespace {

// Where field k (from 0) of a "^CLCC:" line begins.
size_t ClccFieldStart(const std::string &line, size_t k)
{
    size_t at = line.find(' ') + 1;
    for (size_t i = 0; i < k; ++i) {
        at = line.find(',', at) + 1;
    }
    return at;
}

} // namespace

// A cut without the eight fixed fields, or with a number but without its
// type, is refused: -1, no quality event, no name copied.
TEST_F(ClccParser, EveryTruncationFailsCleanly)
{
    const std::string goods[] = {
        "^CLCC: 4,1,5,0,1,1,2,1,\"+8613912345678\",145,\"4A6F686E\",5,6,7,8,9,10,11,12",
        "^CLCC: 2,1,4,0,0,0,0,0,\"13912345678\",129,\"0042006F0062\",\"Bob\",3",
    };
    for (const std::string &good : goods) {
        const size_t fixedEnd = ClccFieldStart(good, 8) - 1; // the shortest cut with the eight fixed fields
        const size_t numberStart = ClccFieldStart(good, 8);  // its opening quote
        const size_t typeStart = ClccFieldStart(good, 9);
        for (size_t n = 0; n < good.size(); ++n) {
            // Not truncations: cuts with the fixed fields and no number, an empty one or one with its type.
            bool refused = n < fixedEnd || (n >= numberStart + 2 && n <= typeStart);
            for (bool withBuffer : { true, false }) {
                std::string cut = good.substr(0, n);
                SCOPED_TRACE(cut + (withBuffer ? " (IMS list)" : " (CS list)"));
                size_t before = host_.Reports().size();
                ImsCall call {};
                ParallCallPriority priorities { { -1, -1, -1, -1 } };
                char name[IMS_CALL_NAME_SIZE] = {};
                int32_t ret = ImsCallFromClccLine(cut.data(), &call, withBuffer ? name : nullptr, &priorities);
                if (refused) {
                    EXPECT_EQ(ret, -1);
                    EXPECT_EQ(host_.Reports().size(), before);
                    EXPECT_EQ(call.name, nullptr);
                    EXPECT_STREQ(name, "");
                } else {
                    EXPECT_EQ(ret, 0);
                    ASSERT_EQ(host_.Reports().size(), before + 1);
                    EXPECT_EQ(host_.Reports().back().Ints().at(0), 218);
                }
                if (!withBuffer) {
                    free(call.name);
                }
            }
        }
    }
    ImsCall call {};
    ParallCallPriority priorities {};
    EXPECT_EQ(ImsCallFromClccLine(nullptr, &call, nullptr, &priorities), -1);
    std::string line = "^CLCC: 1,0,0,0,0,0,0,0";
    EXPECT_EQ(ImsCallFromClccLine(line.data(), nullptr, nullptr, &priorities), -1);
    EXPECT_EQ(ImsCallFromClccLine(line.data(), &call, nullptr, nullptr), -1);
}

// The call-state line handlers called directly: no cut of a good line may
// crash or read past its end, and a line cut before its last field reports
// nothing (the IMS capability is on, so no handler reports a bad line).
TEST_F(ClccParser, CallStateLinesRefuseEveryTruncation)
{
    struct LineCase {
        void (*handler)(const char *, const char *);
        std::string good;
        size_t lastField; // where the last field begins
    };
    const std::string lines[] = {
        "^CCALLSTATE: 1,0,1", "^CEND: 1,30,0,16", "^IMSMTRPT: \"13912345678\",1,17", "+CIREPH: 1",
    };
    const LineCase cases[] = {
        { UnsolicitedCallState, lines[0], lines[0].rfind(',') + 1 },
        { UnsolicitedCallEndZqd, lines[1], lines[1].rfind(',') + 1 },
        { UnsolicitedImsCallMtStates, lines[2], lines[2].rfind(',') + 1 },
        { UnsolicitedSrvccHandover, lines[3], lines[3].find(' ') + 1 },
    };
    for (const LineCase &c : cases) {
        for (size_t n = 0; n <= c.good.size(); ++n) {
            size_t before = host_.Reports().size();
            std::string cut = c.good.substr(0, n);
            c.handler(cut.c_str(), nullptr);
            if (n <= c.lastField) {
                EXPECT_EQ(host_.Reports().size(), before) << cut;
            } else {
                EXPECT_GT(host_.Reports().size(), before) << cut;
            }
        }
        c.handler(nullptr, nullptr);
    }
}

} // namespace
