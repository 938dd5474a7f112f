// The registration answer parsers and the radio-technology tables, on a
// thread of modem 0 as the library runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "network_services.h"
#include "platform_parameter.h"
#include "radio_bench.h"
#include "ril_core.h"

using radio_test::OnModemThread;

namespace {

// Parses `line` as the first answer line of a +CREG?/+CGREG? query.
int32_t ParseAnswer(const std::string &text, RegStatusInfo &out, int32_t screen = 1)
{
    std::vector<char> line(text.begin(), text.end());
    line.push_back('\0');
    AtLine first { nullptr, line.data() };
    char ok[] = "OK";
    AtResponse resp { 1, ok, &first };
    out = { -1, -1, -1, -1, -1 };
    int32_t ret = -1;
    OnModemThread(0, [&] {
        SetScreenStateWithModemId(screen, 0);
        ret = ParseCregOrCgregAtResponse(&resp, &out);
    });
    return ret;
}

struct CregCase {
    const char *line;
    int32_t screen;
    int32_t ret;
    RegStatusInfo want;
};

const CregCase kCregCases[] = {
    // Status only: the screen decides whether the location is wanted.
    { "+CREG: 1", 1, 0, { -1, 1, -1, -1, -1 } },
    { "+CREG: 1", 0, 0, { 1, 1, -1, -1, -1 } },
    // n,stat: only n 1 asks for the location.
    { "+CGREG: 1,5", 1, 0, { 1, 5, -1, -1, -1 } },
    { "+CGREG: 2,0", 1, 0, { -1, 0, -1, -1, -1 } },
    // The short report form stat,lac,ci.
    { "+CREG: 1,\"1A2B\",\"01234567\"", 1, 0, { 2, 1, 0x1A2B, 0x01234567, -1 } },
    // Three commas in an answer: n,stat,lac,ci (never the report's stat,lac,ci,AcT).
    { "+CREG: 2,1,\"1A2B\",\"01234567\"", 1, 0, { 2, 1, 0x1A2B, 0x01234567, -1 } },
    { "+CREG: 2,5,\"00C3\",\"0A1B2C3D\"", 1, 0, { 2, 5, 0xC3, 0x0A1B2C3D, -1 } },
    // With the access technology; quoted and bare hexadecimal, either case.
    { "+CGREG: 2,1,\"1A2B\",\"01234567\",7", 1, 0, { 2, 1, 6699, 19088743, 7 } },
    { "+CGREG: 2,1,1a2b,01234567,2", 1, 0, { 2, 1, 6699, 19088743, 2 } },
    { "+CGREG: 2,1,\"1A2B\",\"01234567\",7,\"01\"", 1, 0, { 2, 1, 6699, 19088743, 7 } },
    // A cell id with the top bit set is kept sign-extended in the 64-bit slot.
    { "+CREG: 2,1,\"FFFE\",\"FFFFFFFF\",2", 1, 0, { 2, 1, 0xFFFE, -1, 2 } },
    // Refused: bad tokens, a missing AcT after four commas, too many commas.
    { "+CGREG: 2,1,\"1A2B\",\"01234567\",", 1, -1, {} },
    { "+CGREG: 2,1,\"XYZ\",\"01234567\",7", 1, -1, {} },
    { "+CREG: x", 1, -1, {} },
    { "+CREG: 2,", 1, -1, {} },
    { "+CREG: 2,1,\"1A2B\",\"01234567\",7,1,1", 1, -1, {} },
    { "+CREG", 1, -1, {} },
    { "", 1, -1, {} },
};

TEST(CregParser, AnswerLines)
{
    for (const auto &c : kCregCases) {
        RegStatusInfo got {};
        ASSERT_EQ(ParseAnswer(c.line, got, c.screen), c.ret) << c.line;
        if (c.ret != 0) {
            continue;
        }
        EXPECT_EQ(got.mode, c.want.mode) << c.line;
        EXPECT_EQ(got.stat, c.want.stat) << c.line;
        EXPECT_EQ(got.lac, c.want.lac) << c.line;
        EXPECT_EQ(got.cid, c.want.cid) << c.line;
        EXPECT_EQ(got.act, c.want.act) << c.line;
    }
}

// Every cut of a good answer line: the cuts that end at a field boundary
// read as the shorter form they hold, every other cut is refused.
TEST(CregParser, EveryTruncationFailsCleanlyOrParsesAShorterForm)
{
    const std::string good = "+CGREG: 2,1,\"1A2B\",\"01234567\",7";
    struct Shorter {
        const char *cut;
        RegStatusInfo want;
    };
    const Shorter shorter[] = {
        { "+CGREG: 2", { -1, 2, -1, -1, -1 } },                                  // stat
        { "+CGREG: 2,1", { -1, 1, -1, -1, -1 } },                                // n,stat
        { "+CGREG: 2,1,\"1A2B\"", { 2, 2, 0x1, 0x1A2B, -1 } },                   // stat,lac,ci
        { "+CGREG: 2,1,\"1A2B\",\"01234567\"", { 2, 1, 0x1A2B, 0x01234567, -1 } }, // n,stat,lac,ci
    };
    for (size_t n = 0; n < good.size(); ++n) {
        const std::string cut = good.substr(0, n);
        // A cut inside a quoted field keeps a shorter field (an unclosed quote runs to the line end): skipped.
        if (std::count(cut.begin(), cut.end(), '"') % 2 == 1 && cut.back() != '"') {
            continue;
        }
        RegStatusInfo got {};
        int32_t ret = ParseAnswer(cut, got);
        const Shorter *form = nullptr;
        for (const Shorter &s : shorter) {
            form = cut == s.cut ? &s : form;
        }
        if (form == nullptr) {
            EXPECT_EQ(ret, -1) << cut;
            continue;
        }
        ASSERT_EQ(ret, 0) << cut;
        EXPECT_EQ(got.mode, form->want.mode) << cut;
        EXPECT_EQ(got.stat, form->want.stat) << cut;
        EXPECT_EQ(got.lac, form->want.lac) << cut;
        EXPECT_EQ(got.cid, form->want.cid) << cut;
        EXPECT_EQ(got.act, form->want.act) << cut;
    }
}

TEST(CregParser, NoAnswerLineIsRefused)
{
    OnModemThread(0, [] {
        RegStatusInfo out { -1, -1, -1, -1, -1 };
        AtResponse empty { 1, nullptr, nullptr };
        EXPECT_EQ(ParseCregOrCgregAtResponse(&empty, &out), -1);
        EXPECT_EQ(ParseCregOrCgregAtResponse(nullptr, &out), -1);
        EXPECT_EQ(out.stat, -1);
    });
}

struct SubModeCase {
    int32_t subMode;
    int32_t radioTech;
};

const SubModeCase kSubModeCases[] = {
    { 1, VRIL_RAT_GSM }, { 2, VRIL_RAT_GPRS }, { 3, VRIL_RAT_EDGE }, { 21, VRIL_RAT_IS95A },
    { 22, VRIL_RAT_IS95B }, { 23, VRIL_RAT_1XRTT }, { 24, VRIL_RAT_EVDO_0 }, { 25, VRIL_RAT_EVDO_A },
    { 26, VRIL_RAT_EVDO_B }, { 27, VRIL_RAT_1XRTT }, { 28, VRIL_RAT_EVDO_0 }, { 29, VRIL_RAT_EVDO_A },
    { 30, VRIL_RAT_EVDO_B }, { 31, VRIL_RAT_EHRPD }, { 41, VRIL_RAT_UMTS }, { 42, VRIL_RAT_HSDPA },
    { 43, VRIL_RAT_HSPA }, { 44, VRIL_RAT_HSPA }, { 45, VRIL_RAT_HSPAP }, { 46, VRIL_RAT_HSPAP },
    { 61, VRIL_RAT_TD_SCDMA }, { 62, VRIL_RAT_HSDPA }, { 63, VRIL_RAT_HSUPA }, { 64, VRIL_RAT_HSDPA },
    { 65, VRIL_RAT_HSDPA }, { 101, VRIL_RAT_LTE }, { 110, VRIL_RAT_NR }, { 111, VRIL_RAT_NR },
    // Unlisted sub-modes are unknown.
    { 0, VRIL_RAT_UNKNOWN }, { 14, VRIL_RAT_UNKNOWN }, { 102, VRIL_RAT_UNKNOWN }, { -1, VRIL_RAT_UNKNOWN },
};

TEST(SubMode, EverySubModeGivesItsRadioTechnology)
{
    for (const auto &c : kSubModeCases) {
        EXPECT_EQ(ConvertSysInfoToType(c.subMode), c.radioTech) << c.subMode;
    }
}

TEST(SubMode, DcHspapOnlyWithTheIconSwitchExactlyTrue)
{
    const char *key = "ro.odm.config.ril.zv_show_DC_icon";
    ASSERT_EQ(SetParameter(key, "true"), 0);
    EXPECT_EQ(ConvertSysInfoToType(46), VRIL_RAT_DC_HSPAP);
    ASSERT_EQ(SetParameter(key, "TRUE"), 0);
    EXPECT_EQ(ConvertSysInfoToType(46), VRIL_RAT_HSPAP);
    ASSERT_EQ(SetParameter(key, "false"), 0);
    EXPECT_EQ(ConvertSysInfoToType(46), VRIL_RAT_HSPAP);
}

} // namespace
