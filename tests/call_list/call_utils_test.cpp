// The call utilities and the "^CLCC:" and "^CLPR:" readers, called directly:
// remote-number classification, the CLIR text, the hexadecimal and UTF-8
// conversions, the IMPU local tag, the presentation mapping and the call
// line parser with its quality event.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "call_services.h"
#include "fake_host.h"
#include "ril_core.h"
#include "vril_unsol_ids.h"

namespace {

struct OperatorCase {
    const char *number;
    int32_t expected;
};

const OperatorCase kOperatorCases[] = {
    { "+8613912345678", REMOTE_OPERATOR_CMCC },     // 139 behind +86
    { "008613012345678", REMOTE_OPERATOR_CUCC },    // 130 behind 0086
    { "13412345678", REMOTE_OPERATOR_CMCC },        // 1340..1348 before the 3-digit lists
    { "13491234567", REMOTE_OPERATOR_TELECOM },     // 1349 is a telecom prefix
    { "17041234567", REMOTE_OPERATOR_CUCC },
    { "17401234567", REMOTE_OPERATOR_TELECOM },
    { "19212345678", REMOTE_OPERATOR_CBN },
    { "01012345678", REMOTE_OPERATOR_FIXED },       // 11 digits beginning with 0
    { "12012345678", REMOTE_OPERATOR_UNKNOWN },     // no list matches
    { "10086", REMOTE_OPERATOR_SERVICE },
    { "1008611", REMOTE_OPERATOR_SERVICE },
    { "+8610010", REMOTE_OPERATOR_SERVICE },
    { "9510099", REMOTE_OPERATOR_SERVICE },
    { "12345", REMOTE_OPERATOR_UNKNOWN },           // five digits, not a service number
    { "01234", REMOTE_OPERATOR_FIXED },
    { "0755123", REMOTE_OPERATOR_FIXED },
    { "12", REMOTE_OPERATOR_UNKNOWN },
    { "01", REMOTE_OPERATOR_FIXED },
    { "112", REMOTE_OPERATOR_UNKNOWN },             // below 4 without +86
    { "+86", REMOTE_OPERATOR_UNKNOWN },             // nothing left behind the country code
    { "", REMOTE_OPERATOR_UNKNOWN },
};

TEST(CallUtils, RemoteOperatorOfNumbers)
{
    for (const OperatorCase &c : kOperatorCases) {
        EXPECT_EQ(GetRemoteOperator(c.number, static_cast<uint32_t>(std::strlen(c.number))), c.expected)
            << c.number;
    }
    EXPECT_EQ(GetRemoteOperator(nullptr, 11), REMOTE_OPERATOR_UNKNOWN);
    // The length is an 8-bit count: 256 + 11 reads as 11, and never past the text.
    EXPECT_EQ(GetRemoteOperator("13912345678", 256 + 11), REMOTE_OPERATOR_CMCC);
    EXPECT_EQ(GetRemoteOperator("139", 200), REMOTE_OPERATOR_UNKNOWN);
}

TEST(CallUtils, ClirText)
{
    EXPECT_STREQ(ConvertClir(0), "");
    EXPECT_STREQ(ConvertClir(1), "0");
    EXPECT_STREQ(ConvertClir(2), "1");
    EXPECT_STREQ(ConvertClir(3), "");
    EXPECT_STREQ(ConvertClir(-1), "");
}

struct HexCase {
    const char *hex;
    int32_t outSize;
    int32_t count;
    const char *text;
};

const HexCase kAsciiToUtf8Cases[] = {
    { "4142", 16, 2, "AB" },
    { "4a6F686E", 16, 4, "John" },        // either case
    { "41G2", 16, 0, "" },                // not a hexadecimal digit
    { "414", 16, 0, "" },                 // odd final digit
    { "41424344", 3, 2, "AB" },           // at most outSize - 1 bytes
    { "", 16, 0, "" },
    { "E4BDA0E5A5BD", 16, 6, "\xE4\xBD\xA0\xE5\xA5\xBD" },
};

TEST(CallUtils, HexToUtf8Text)
{
    for (const HexCase &c : kAsciiToUtf8Cases) {
        char out[32];
        std::memset(out, 'x', sizeof(out));
        EXPECT_EQ(AsciiToUtf8(c.hex, out, c.outSize), c.count) << c.hex;
        EXPECT_STREQ(out, c.text) << c.hex;
    }
    char out[4] = "zz";
    EXPECT_EQ(AsciiToUtf8(nullptr, out, 4), 0);
    EXPECT_STREQ(out, "zz");
}

TEST(CallUtils, Utf8ToHexText)
{
    char out[16];
    EXPECT_EQ(Utf8ToAscii("AB", out, 8), 4);
    EXPECT_STREQ(out, "4142");
    EXPECT_EQ(Utf8ToAscii("\xE4\xBD\xA0", out, 8), 6);
    EXPECT_STREQ(out, "e4bda0"); // lower case
    EXPECT_EQ(Utf8ToAscii("ABCDEF", out, 4), 4); // an even outSize gives at most outSize digits
    EXPECT_STREQ(out, "4142");
    EXPECT_EQ(Utf8ToAscii("ABCDEF", out, 5), 4); // a pair at a time while fewer than 4 were written
    EXPECT_STREQ(out, "4142");
    EXPECT_EQ(Utf8ToAscii("ABCDEF", out, 7), 6);
    EXPECT_STREQ(out, "414243");
    EXPECT_EQ(Utf8ToAscii("AB", out, 1), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(Utf8ToAscii(nullptr, out, 8), 0);
}

struct Utf8Case {
    const char *text;
    int32_t valid;
    size_t keptLength;
};

const Utf8Case kUtf8Cases[] = {
    { "plain", 1, 5 },
    { "\xE4\xBD\xA0\xE5\xA5\xBD", 1, 6 },
    { "ab\xE4\xBD", 0, 2 },              // third byte starts an incomplete three-byte sequence
    { "a\x80", 0, 1 },                   // starts with a continuation byte
    { "a\xC0\x80", 0, 1 },               // overlong two-byte form
    { "a\xE0\x80\x80", 0, 1 },           // overlong three-byte form
    { "a\xF0\x80\x80\x80", 0, 1 },       // overlong four-byte form
    { "a\xED\xA0\x80", 0, 1 },           // surrogate U+D800
    { "a\xEF\xBF\xBE", 0, 1 },           // U+FFFE
    { "a\xF4\x90\x80\x80", 0, 1 },       // above U+10FFFF
    { "\xF0\x9F\x98\x80", 1, 4 },        // U+1F600
    { "a\xFF", 0, 1 },
};

TEST(CallUtils, Utf8CheckCutsAtTheFirstBadSequence)
{
    for (const Utf8Case &c : kUtf8Cases) {
        std::string text(c.text);
        EXPECT_EQ(Utf8Check(text.data()), c.valid) << testing::PrintToString(c.text);
        EXPECT_EQ(std::strlen(text.c_str()), c.keptLength) << testing::PrintToString(c.text);
    }
    EXPECT_EQ(Utf8Check(nullptr), 0);
}

struct ImpuCase {
    const char *impu;
    const char *tag;
};

const ImpuCase kImpuCases[] = {
    { "tel:+8613912345678", "+8613912345678" },
    { "tel:123456789012345", "123456789012345" },     // 15 characters
    { "tel:1234567890123456", "" },                   // 16 characters
    { "tel+8613912345678", "" },                      // no colon
    { "<impu> sip:13912345678@ims.example.org", "13912345678" },
    { "x sip:1@ims", "1" },
    { "x sip@ims", "" },                              // at sign only 4 after the blank
    { "x sip:123456789012345@ims", "123456789012345" }, // 20 after the blank
    { "x sip:1234567890123456@ims", "" },             // 21 after the blank
    { "sip:13912345678@ims.example.org", "" },        // no blank
    { "x sip:13912345678", "" },                      // no at sign
    { "mailto:someone", "" },
};

TEST(CallUtils, LocalTagOfImpu)
{
    for (const ImpuCase &c : kImpuCases) {
        char out[16] = {};
        EXPECT_EQ(GetPhoneLocalTagFromImpu(c.impu, out), out);
        EXPECT_EQ(std::string(out, strnlen(out, sizeof(out))), c.tag) << c.impu;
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

TEST_F(ClccParser, EveryTruncationFailsCleanly)
{
    const std::string goods[] = {
        "^CLCC: 4,1,5,0,1,1,2,1,\"+8613912345678\",145,\"4A6F686E\",5,6,7,8,9,10,11,12",
        "^CLCC: 2,1,4,0,0,0,0,0,\"13912345678\",129,\"0042006F0062\",\"Bob\",3",
    };
    for (const std::string &good : goods) {
        for (size_t n = 0; n <= good.size(); ++n) {
            for (bool withBuffer : { true, false }) {
                std::string cut = good.substr(0, n);
                ImsCall call {};
                ParallCallPriority priorities { { -1, -1, -1, -1 } };
                char name[IMS_CALL_NAME_SIZE] = {};
                (void)ImsCallFromClccLine(cut.data(), &call, withBuffer ? name : nullptr, &priorities);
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

} // namespace
