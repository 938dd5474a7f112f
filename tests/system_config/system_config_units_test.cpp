// The system configuration pieces on their own: the two acquisition-order
// maps in both directions under both all-mode settings, the order key, the
// "^SYSCFGEX:" parser on real answers and every cut of one, the command
// formatter in each sender's form, and the DSDS order builder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dovetel.h"
#include "modem_capability.h"
#include "network_services.h"
#include "platform_parameter.h"
#include "radio_bench.h"
#include "system_config.h"

using radio_test::OnModemThread;

namespace {

void SetNr(bool nr)
{
    ASSERT_EQ(SetParameter("const.vendor.ril.network.qav.support_nr", nr ? "true" : "false"), 0);
    InitNrProperty();
}

// ---- order to preferred network type -----------------------------------------

struct OrderCase {
    const char *order;
    bool allMode;
    bool nr; // modem 0 supports NR
    int32_t rat;
};

const OrderCase kOrderCases[] = {
    // all-mode off: the decimal value of the order, the NR rows by their sorted key
    { "030201", false, false, 9 },
    { "0201", false, false, 3 },  // the first of the two "0201" rows
    { "0102", false, false, 3 },
    { "08030201", false, false, 65 },
    { "080704030201", false, true, 69 },
    { "00", false, true, 65 },
    { "00", false, false, 9 },
    { "", false, false, 9 },      // an empty order keys as 0
    { "0103", false, false, 0 },
    { "0407", false, false, 4 },
    { "070304", false, false, 8 },
    { "4294967497", false, false, 0 }, // beyond int32: not the "0201" row a wrapped 201 would hit
    { "02A1", false, false, 0 },       // not the "02" row a conversion stopping at the letter would hit
    { "-201", false, false, 0 },
    // all-mode on: the sorted key, from the second row
    { "0201", true, false, 0 },   // the first row with key 21
    { "0102", true, false, 0 },
    { "0704030201", true, false, 10 },
    { "0401", true, false, 59 },
    { "01", true, false, 1 },
    { "00", true, true, 65 },
    { "00", true, false, 9 },
    { "08030201", true, false, 65 },
    { "0103", true, false, 10 },  // no row
    { "0103", true, true, 69 },
    { "", true, false, 10 },
    { "", true, true, 69 },
    { "4294967497", true, false, 10 }, // a failed conversion
    { "02A1", true, false, 10 },
    { "02A1", true, true, 69 },
};

TEST(AcqorderMap, OrderGivesThePreferredNetworkType)
{
    for (const OrderCase &c : kOrderCases) {
        SetNr(c.nr);
        SetVexaAllModeSupport(c.allMode);
        int32_t rat = -1;
        OnModemThread(0, [&] { rat = GetRilRatByAcqorder(c.order); });
        EXPECT_EQ(rat, c.rat) << '"' << c.order << "\" all-mode " << c.allMode << " nr " << c.nr;
    }
    SetVexaAllModeSupport(false);
    OnModemThread(0, [] { EXPECT_EQ(GetRilRatByAcqorder(nullptr), 0); });
}

struct RatCase {
    int32_t rat;
    const char *plain;   // all-mode off; nullptr: none
    const char *allMode; // all-mode on
};

const RatCase kRatCases[] = {
    { 0, "0201", "0201" },
    { 1, "01", "01" },
    { 3, "0201", "0201" },
    { 4, "0407", "0704" },
    { 7, nullptr, "07040201" },
    { 8, "030407", "070403" },
    { 9, "030201", "030201" },
    { 10, nullptr, "0704030201" },
    { 55, nullptr, "040201" },
    { 63, nullptr, "04030201" },
    { 65, "08030201", "08030201" },
    { 69, "080704030201", "080704030201" },
    { 70, nullptr, nullptr },
    { -1, nullptr, nullptr },
};

TEST(AcqorderMap, PreferredNetworkTypeGivesTheOrder)
{
    for (const RatCase &c : kRatCases) {
        for (bool allMode : { false, true }) {
            SetVexaAllModeSupport(allMode);
            const char *order = nullptr;
            OnModemThread(0, [&] { order = GetAcqorderByRilRat(c.rat); });
            const char *expected = allMode ? c.allMode : c.plain;
            EXPECT_STREQ(order, expected) << c.rat << " all-mode " << allMode;
        }
    }
}

TEST(AcqorderMap, AllModeLookupOfTheDataService)
{
    struct ExCase {
        const char *order;
        bool nr;
        int32_t ret;
        int32_t rat;
    };
    const ExCase cases[] = {
        { "0201", false, 0, 0 },
        { "01", false, 0, 1 }, // this lookup begins at the first row
        { "00", false, 0, 9 },
        { "00", true, 0, 65 },
        { "0704030201", false, 0, 10 },
        { "", false, -1, -1 },
        { "0103", false, -1, -1 },
        { "02A1", false, -1, -1 },
    };
    for (const ExCase &c : cases) {
        SetNr(c.nr);
        int32_t rat = -1;
        EXPECT_EQ(GetRilRatByAcqorderEx(c.order, &rat), c.ret) << c.order;
        EXPECT_EQ(rat, c.rat) << c.order;
    }
    int32_t rat = -1;
    EXPECT_EQ(GetRilRatByAcqorderEx(nullptr, &rat), -1);
    EXPECT_EQ(GetRilRatByAcqorderEx("0201", nullptr), -1);
}

TEST(AcqorderMap, OrderKey)
{
    struct KeyCase {
        const char *order;
        int32_t ret;
        int32_t key;
    };
    const KeyCase cases[] = {
        { "0201", 0, 21 },
        { "08030201", 0, 8321 },
        { "0102", 0, 21 },
        { "00", 0, 0 },
        { "", 0, 0 },
        { "1234", 0, 4321 },
        { "2147483647", -1, 7 }, // sorted it is 7744432211: beyond int32
        { "4294967497", -1, 7 },
        { "02A1", -1, 7 },
        { "02 1", -1, 7 },
    };
    for (const KeyCase &c : cases) {
        int32_t key = 7;
        EXPECT_EQ(ConvertAcqorderStr(c.order, &key), c.ret) << c.order;
        EXPECT_EQ(key, c.key) << c.order;
    }
    int32_t key = 0;
    EXPECT_EQ(ConvertAcqorderStr(nullptr, &key), -1);
    EXPECT_EQ(ConvertAcqorderStr("0201", nullptr), -1);
}

TEST(AcqorderMap, PlainMapForTheNetworkReports)
{
    ASSERT_EQ(GetAcqorderToRatMapSize(), 26);
    const AcqorderRatMapRow *map = GetAcqorderToRatMapAddr();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map[0].key, 1);
    EXPECT_STREQ(map[21].acqorder, "08030201");
    EXPECT_EQ(map[21].key, 8321);
    EXPECT_EQ(map[25].rilRat, 69);
}

// ---- the "^SYSCFGEX:" answer -------------------------------------------------

struct ParseCase {
    const char *line;
    int32_t ret;
    int32_t fields;
    std::vector<std::string> texts;
    std::vector<bool> values;
    SysCfgInfo info;
};

const ParseCase kParseCases[] = {
    { "^SYSCFGEX: \"030201\",3FFFFFFF,1,2,7FFFFFFFFFFFFFFF", 0, 5,
        { "030201", "3FFFFFFF", "1", "2", "7FFFFFFFFFFFFFFF" }, { true, true, true, true, true },
        { "030201", 0x3FFFFFFF, 1, 2, 0x7FFFFFFFFFFFFFFF } },
    { "^SYSCFGEX: \"00\",40000000,3,4,40000000,0,0", 0, 5, { "00", "40000000", "3", "4", "40000000" },
        { true, true, true, true, true }, { "00", 0x40000000, 3, 4, 0x40000000 } },
    // the texts stay as written, beside the values they have
    { "^SYSCFGEX: \"0201\",3fffffff,1,x,FFFFFFFFFFFFFFFFF", 0, 5, { "0201", "3fffffff", "1", "x", "FFFFFFFFFFFFFFFFF" },
        { true, true, true, false, false }, { "0201", 0x3FFFFFFF, 1, 0, 0 } },
    { "^SYSCFGEX: \"0302010405060708\",3FFFFFFF,1,2,7FFFFFFFFFFFFFFF", 0, 5,
        { "0302010405060708", "3FFFFFFF", "1", "2", "7FFFFFFFFFFFFFFF" }, { false, true, true, true, true },
        { "", 0x3FFFFFFF, 1, 2, 0x7FFFFFFFFFFFFFFF } },
    { "^SYSCFGEX: \"0201\"", 0, 1, { "0201" }, { true, false, false, false, false }, { "0201", 0, 0, 0, 0 } },
    { "^SYSCFGEX:", 0, 1, { "" }, { true, false, false, false, false }, {} },
    { "SYSCFGEX \"0201\"", -1, 0, {}, { false, false, false, false, false }, {} },
};

TEST(SysCfgExAnswer, Lines)
{
    for (const ParseCase &c : kParseCases) {
        std::string line = c.line;
        SysCfgExAnswer parsed;
        EXPECT_EQ(ParseSysCfgExLine(line.data(), parsed), c.ret) << c.line;
        ASSERT_EQ(parsed.fieldCount, c.fields) << c.line;
        for (int32_t i = 0; i < SYSCFGEX_FIELD_COUNT; i++) {
            if (i < c.fields) {
                EXPECT_EQ(parsed.text[i], c.texts[i]) << c.line << " field " << i;
            } else {
                EXPECT_EQ(parsed.text[i], nullptr) << c.line << " field " << i;
            }
            EXPECT_EQ(parsed.hasValue[i], c.values[i]) << c.line << " field " << i;
        }
        EXPECT_STREQ(parsed.info.acqorder, c.info.acqorder) << c.line;
        EXPECT_EQ(parsed.info.guBand, c.info.guBand) << c.line;
        EXPECT_EQ(parsed.info.roam, c.info.roam) << c.line;
        EXPECT_EQ(parsed.info.srvDomain, c.info.srvDomain) << c.line;
        EXPECT_EQ(parsed.info.lteBand, c.info.lteBand) << c.line;
    }
}

// A cut answer holds the fields it began, each a beginning of the whole text.
TEST(SysCfgExAnswer, EveryCutKeepsTheFieldsItBegan)
{
    const std::string good = "^SYSCFGEX: \"030201\",3FFFFFFF,1,2,7FFFFFFFFFFFFFFF";
    const std::vector<std::string> texts = { "030201", "3FFFFFFF", "1", "2", "7FFFFFFFFFFFFFFF" };
    for (size_t n = 0; n < good.size(); n++) {
        const std::string cut = good.substr(0, n);
        std::string line = cut; // parsed in place
        SysCfgExAnswer parsed;
        int32_t ret = ParseSysCfgExLine(line.data(), parsed);
        if (cut.find(':') == std::string::npos) {
            EXPECT_EQ(ret, -1) << cut;
            EXPECT_EQ(parsed.fieldCount, 0) << cut;
            continue;
        }
        ASSERT_EQ(ret, 0) << cut;
        size_t commas = static_cast<size_t>(std::count(cut.begin(), cut.end(), ','));
        EXPECT_EQ(parsed.fieldCount, static_cast<int32_t>(commas + 1)) << cut;
        for (int32_t i = 0; i < parsed.fieldCount; i++) {
            EXPECT_EQ(texts[i].rfind(parsed.text[i], 0), 0u) << cut << " field " << i;
        }
        EXPECT_FALSE(parsed.hasValue[SYSCFGEX_LTE_BAND] && parsed.fieldCount < SYSCFGEX_FIELD_COUNT) << cut;
    }
}

// ---- the "AT^SYSCFGEX=" command ---------------------------------------------

TEST(SysCfgExCommand, EachSendersForm)
{
    struct FormCase {
        SysCfgExCommand command;
        const char *text;
    };
    const std::string lower = SysCfgExMaskText(0x7FFFFFFFFFFFFFFEULL, true);
    const std::string upper = SysCfgExMaskText(0x3FFFFFFFULL);
    const FormCase cases[] = {
        { { .order = "0201", .srvDomain = 0 }, "AT^SYSCFGEX=\"0201\",40000000,1,0,40000000,0,0" },
        { { .order = "\"030201\"", .orderQuoted = true, .roam = 3, .srvDomain = 1 },
            "AT^SYSCFGEX=\"030201\",40000000,3,1,40000000,0,0" },
        { { .order = "99", .srvDomain = 1, .lteBand = lower.c_str() },
            "AT^SYSCFGEX=\"99\",40000000,1,1,7ffffffffffffffe,0,0" },
        { { .order = "09", .guBand = upper.c_str(), .lteBand = "7FFFFFFFFFFFFFFF", .reserved = "," },
            "AT^SYSCFGEX=\"09\",3FFFFFFF,1,2,7FFFFFFFFFFFFFFF,," },
        { { .order = "99", .guBand = "3FFFFFFF", .roam = 2, .srvDomain = 4, .lteBand = "7FFFFFFFFFFFFFFF",
              .reserved = "0, 0", .separator = ", " },
            "AT^SYSCFGEX=\"99\", 3FFFFFFF, 2, 4, 7FFFFFFFFFFFFFFF, 0, 0" },
        { { .order = "" }, "AT^SYSCFGEX=\"\",40000000,1,2,40000000,0,0" },
    };
    for (const FormCase &c : cases) {
        EXPECT_EQ(FormatSysCfgEx(c.command), c.text);
    }
    EXPECT_EQ(SysCfgExMaskText(0), "0");
}

// ---- the DSDS order ------------------------------------------------------------

TEST(TrimRat, RemovesTheFirstOccurrence)
{
    struct TrimCase {
        const char *order;
        const char *code;
        bool removed;
        const char *left;
    };
    const TrimCase cases[] = {
        { "030201", "03", true, "0201" },
        { "08030201", "01", true, "080302" },
        { "0201", "03", false, "0201" },
        { "0303", "03", true, "03" },
        { "03", "03", true, "" },
    };
    for (const TrimCase &c : cases) {
        char order[16] = {0};
        strcpy(order, c.order);
        EXPECT_EQ(TrimRat(order, static_cast<int32_t>(strlen(order)), c.code), c.removed) << c.order;
        EXPECT_STREQ(order, c.left) << c.order;
    }
    char empty[4] = {0};
    EXPECT_FALSE(TrimRat(empty, 0, "03"));
    EXPECT_FALSE(TrimRat(nullptr, 4, "03"));
}

struct DsdsCase {
    const char *name;
    int32_t modemId;
    bool allModes;      // common-RIL mode 7
    const char *psAllow; // of that modem
    bool lteModem1;
    int32_t m1LteCap;
    bool dataPrior;     // modem 1 data prior: modem 0 keeps its order
    const char *order;
    int32_t srvDomain;
    const char *command; // nullptr: refused
};

const DsdsCase kDsdsCases[] = {
    { "data modem keeps its order with both domains", 0, true, "1", false, 0, false, "08030201", 0,
        "AT^SYSCFGEX=\"08030201\",40000000,1,2,40000000,0,0" },
    { "modem 0 without data loses NR, EVDO and LTE", 0, true, "0", false, 0, false, "08030201", 2,
        "AT^SYSCFGEX=\"0201\",40000000,1,0,40000000,0,0" },
    { "modem 1 with LTE and the capability keeps LTE", 1, true, "0", true, 1, false, "08030201", 2,
        "AT^SYSCFGEX=\"08030201\",40000000,1,2,40000000,0,0" },
    { "modem 1 with LTE but not the capability", 1, true, "0", true, 0, false, "08030201", 2,
        "AT^SYSCFGEX=\"080201\",40000000,1,2,40000000,0,0" },
    { "modem 1 with LTE loses EVDO", 1, true, "0", true, 1, false, "070403", 2,
        "AT^SYSCFGEX=\"0403\",40000000,1,2,40000000,0,0" },
    { "modem 1 without LTE", 1, true, "0", false, 1, false, "08030201", 2,
        "AT^SYSCFGEX=\"0201\",40000000,1,0,40000000,0,0" },
    { "modem 2 loses CDMA too", 2, true, "0", false, 0, false, "04030201", 2,
        "AT^SYSCFGEX=\"0201\",40000000,1,0,40000000,0,0" },
    { "modem 0 with modem 1 data prior", 0, true, "0", false, 0, true, "08030201", 2,
        "AT^SYSCFGEX=\"08030201\",40000000,1,2,40000000,0,0" },
    { "nothing left is still sent", 0, true, "0", false, 0, false, "0803", 2,
        "AT^SYSCFGEX=\"\",40000000,1,0,40000000,0,0" },
    { "other modes: data modem with CDMA is PS only", 0, false, "1", false, 0, false, "0403", 2,
        "AT^SYSCFGEX=\"0403\",40000000,1,1,40000000,0,0" },
    { "other modes: data modem takes the domain asked", 0, false, "1", false, 0, false, "030201", 0,
        "AT^SYSCFGEX=\"030201\",40000000,1,0,40000000,0,0" },
    { "other modes: LTE asked, GSM and WCDMA given", 0, false, "0", false, 0, false, "030201", 2,
        "AT^SYSCFGEX=\"0201\",40000000,1,0,40000000,0,0" },
    { "other modes: LTE and CDMA asked, CDMA given", 0, false, "0", false, 0, false, "070401", 2,
        "AT^SYSCFGEX=\"04\",40000000,1,4,40000000,0,0" },
    { "other modes: GSM only left", 1, false, "0", false, 0, false, "0301", 2,
        "AT^SYSCFGEX=\"01\",40000000,1,0,40000000,0,0" },
    { "other modes: LTE and WCDMA cannot be served", 0, false, "0", false, 0, false, "0302", 2, nullptr },
    { "other modes: no LTE, CS only", 0, false, "0", false, 0, false, "0201", 2,
        "AT^SYSCFGEX=\"0201\",40000000,1,0,40000000,0,0" },
    { "other modes: CDMA without LTE keeps its domain", 2, false, "0", false, 0, false, "0401", 2,
        "AT^SYSCFGEX=\"0401\",40000000,1,4,40000000,0,0" },
};

TEST(MakeRatCmdForDsds, OrderByModemAndMode)
{
    const char *const psKeys[] = { "persist.ril.m0_ps_allow", "persist.ril.m1_ps_allow", "persist.odm.ril.m2_ps_allow" };
    for (const DsdsCase &c : kDsdsCases) {
        ASSERT_EQ(SetParameter("persist.odm.ril.c_roam", c.allModes ? "true" : "false"), 0);
        ASSERT_EQ(SetParameter(psKeys[c.modemId], c.psAllow), 0);
        ASSERT_EQ(SetParameter("persist.odm.ril.support_lte_modem1", c.lteModem1 ? "true" : "false"), 0);
        ASSERT_EQ(SetParameter("const.vendor.ril.data.dualcard.modem1_data_prior", c.dataPrior ? "true" : "false"), 0);
        StandinDovetelSetM1LteCap(c.m1LteCap);
        char *cmd = nullptr;
        bool built = false;
        OnModemThread(c.modemId, [&] { built = MakeRatCmdForDsds(&cmd, c.order, c.srvDomain); });
        if (c.command == nullptr) {
            EXPECT_FALSE(built) << c.name;
            EXPECT_EQ(cmd, nullptr) << c.name;
        } else {
            ASSERT_TRUE(built) << c.name;
            EXPECT_STREQ(cmd, c.command) << c.name;
        }
        free(cmd);
    }
    char *cmd = nullptr;
    OnModemThread(0, [&] {
        EXPECT_FALSE(MakeRatCmdForDsds(nullptr, "0201", 2));
        EXPECT_FALSE(MakeRatCmdForDsds(&cmd, nullptr, 2));
    });
}

// The data allowance reads whole decimal numbers only; anything else is the modem's default.
TEST(DataAllowance, StrictlyDecimalWithTheModemsDefault)
{
    struct AllowCase {
        int32_t modemId;
        const char *text; // nullptr: unset
        int32_t value;
    };
    const AllowCase cases[] = {
        { 0, nullptr, 1 }, { 1, nullptr, 0 }, { 2, nullptr, 0 }, { 0, "0", 0 }, { 1, "1", 1 }, { 1, "1x", 0 },
        { 0, "true", 1 }, { 2, "1", 1 }, { 0, " 0", 1 },
    };
    for (const AllowCase &c : cases) {
        if (c.text != nullptr) {
            ASSERT_EQ(SetParameter(GetPsAllowKeyWithModemId(c.modemId), c.text), 0);
        }
        EXPECT_EQ(GetPsAllowWithModemId(c.modemId), c.value) << c.modemId << " " << (c.text ? c.text : "(unset)");
        int32_t own = -1;
        OnModemThread(c.modemId, [&] { own = GetDataModemInfo(); });
        EXPECT_EQ(own, c.value);
    }
    EXPECT_STREQ(GetPsAllowKeyWithModemId(2), "persist.odm.ril.m2_ps_allow");
}

} // namespace
