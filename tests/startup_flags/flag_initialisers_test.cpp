// Start-up initialisers: each reads its parameters into module flags.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "call_services.h"
#include "data_services.h"
#include "ext_services.h"
#include "modem_capability.h"
#include "network_services.h"
#include "platform_parameter.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"

namespace {

// nullptr leaves the parameter unset.
void ResetParams(std::initializer_list<std::pair<const char *, const char *>> params)
{
    StandinParamClear();
    for (const auto &[key, value] : params) {
        if (value != nullptr) {
            ASSERT_EQ(SetParameter(key, value), 0) << key << "=" << value;
        }
    }
}

std::string Param(const char *key)
{
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get(key, value, "<unset>");
    return value;
}

bool CloseEsim()
{
    return GetCloseEsimFlag() != 0;
}

struct BoolFlagRow {
    const char *key;
    void (*init)();
    bool (*get)();
    bool whenUnset;
};

const BoolFlagRow kBoolFlagRows[] = {
    { "const.vendor.ril.cap.call.ims_on", ImsFeatureValues, IsImsSupport, true },
    { "const.vendor.ril.data.conn.disable_m1_gw_ps_attach", InitDisableGwPsAttachFlag, IsDisableGwPsAttach, false },
    { "vendor.ril.data.config.acore_est_emc_pdn", InitOstrelRilDataModule, IsEstEmcPdnFromAcore, false },
    { "vendor.zv_mc.ril.esim.close_esim", InitSpecialSimPropery, CloseEsim, false },
    { "const.vendor.ril.network.qav.support_nr", InitNrProperty, IsModem0SupportNr, false },
    { "const.vendor.ril.network.qav.modem1_support_nr", InitNrProperty, IsModem1SupportNr, false },
    { "ro.odm.ril.support_rqos", InitNrProperty, IsRqosSupport, false },
    { "ro.odm.ril.support_dcnr_default", InitNrProperty, IsSupportDcnrDefault, false },
    { "ro.odm.ril.support_endc_with_nr_measment", InitNrProperty, IsSupportEndcWithNrMeasment, false },
    { "ro.odm.ril.report_service_state_on_screen_off", InitRilC5GREGPorperty, IsReportServiceStateOnScreenOff,
        false },
};

// Each follows a "true" in the table walk, so a flag left over would show.
const char *const kNotTrue[] = { "TRUE", "True", "true ", " true", "truex", "1", "", "false" };

TEST(BooleanInitialisers, OnlyTheExactTextTrueSetsTheFlag)
{
    for (const auto &row : kBoolFlagRows) {
        ResetParams({});
        row.init();
        EXPECT_EQ(row.get(), row.whenUnset) << row.key << " unset";
        for (const char *value : kNotTrue) {
            ResetParams({ { row.key, "true" } });
            row.init();
            EXPECT_TRUE(row.get()) << row.key << "=true";
            ResetParams({ { row.key, value } });
            row.init();
            EXPECT_FALSE(row.get()) << row.key << "=\"" << value << "\"";
        }
    }
}

TEST(BooleanInitialisers, CurrentModemNrFollowsItsOwnFlag)
{
    struct Case {
        const char *modem0;
        const char *modem1;
        std::array<bool, MODEM_MAX> expected;
    };
    const Case cases[] = {
        { "true", "true", { true, true, false } }, // modem 2 never has NR
        { nullptr, "true", { false, true, false } },
        { "true", nullptr, { true, false, false } },
    };
    for (const auto &c : cases) {
        ResetParams({ { "const.vendor.ril.network.qav.support_nr", c.modem0 },
            { "const.vendor.ril.network.qav.modem1_support_nr", c.modem1 } });
        InitNrProperty();
        for (int32_t modem = 0; modem < MODEM_MAX; ++modem) {
            SetOstrelModemId(modem);
            EXPECT_EQ(IsCurrentModemSupportNr(), c.expected[modem]) << "m" << modem;
        }
    }
}

TEST(DecimalInitialisers, DormancyTimesAreWholeSecondsWithinTheirWindow)
{
    struct TimeRow {
        const char *key;
        void (*init)();
        uint32_t (*get)();
        uint32_t whenUnset;
    };
    const TimeRow rows[] = {
        { "const.vendor.ril.data.fd.gsm.delaytime", InitFastDormancyParam, GetFastDormancyTimeLen, 7 },
        { "const.vendor.ril.data.fd.gsm.time_scroff", InitFastDormancyParam, GetFastDormancyTimeLenScreenOff, 5 },
        { "const.vendor.ril.data.fd.cdma.delaytime", InitCdmaDormancyParam, GetCdmaDormancyTimeLen, 30 },
        { "const.vendor.ril.data.fd.cdma.scroff", InitCdmaDormancyParam, GetCdmaDormancyTimeLenScreenOff, 5 },
    };
    struct Case {
        const char *value;
        uint32_t seconds;
    };
    const Case cases[] = {
        { "1000", 1 }, { "15999", 15 }, { "30999", 30 }, { "999", 7 }, { "500", 7 },
        { "31000", 7 }, { "40000", 7 }, { "-2000", 7 }, { "abc", 7 }, { "", 7 },
    };
    for (const auto &row : rows) {
        ResetParams({});
        row.init();
        EXPECT_EQ(row.get(), row.whenUnset) << row.key << " unset";
        for (const auto &c : cases) {
            ResetParams({ { row.key, c.value } });
            row.init();
            EXPECT_EQ(row.get(), c.seconds) << row.key << "=" << c.value;
        }
    }
}

TEST(DecimalInitialisers, DormancyModesAndScreens)
{
    ResetParams({});
    InitFastDormancyParam();
    InitCdmaDormancyParam();
    EXPECT_EQ(GetFastDormancyMode(), 0);
    EXPECT_EQ(GetFastDormancyScreen(), 0);
    EXPECT_EQ(GetCdmaDormancyMode(), 0);
    EXPECT_EQ(GetCdmaDormancyScreen(), 0);

    ResetParams({ { "const.vendor.ril.data.fd.gsm.mode", "1" }, { "const.vendor.ril.data.fd.gsm.screen", "3" },
        { "const.vendor.ril.data.fd.cdma.mode", "2" }, { "const.vendor.ril.data.fd.cdma.screen", "1" } });
    InitFastDormancyParam();
    InitCdmaDormancyParam();
    EXPECT_EQ(GetFastDormancyMode(), 1);
    EXPECT_EQ(GetFastDormancyScreen(), 3);
    EXPECT_EQ(GetCdmaDormancyMode(), 2);
    EXPECT_EQ(GetCdmaDormancyScreen(), 1);
}

TEST(DecimalInitialisers, PduSendTimesOneToFiveElseNotSent)
{
    struct Case {
        const char *value;
        int32_t times;
    };
    const Case cases[] = {
        { nullptr, -1 }, { "0", -1 }, { "1", 1 }, { "5", 5 }, { "6", -1 }, { "-1", -1 }, { "abc", -1 },
    };
    for (const auto &c : cases) {
        ResetParams({ { "const.vendor.ril.data.conn.ril_cgcontex_pdu_send_times", c.value } });
        InitRilPduSendTimes();
        EXPECT_EQ(GetRilPduSendTimes(), c.times) << (c.value != nullptr ? c.value : "unset");
    }
}

TEST(DecimalInitialisers, LendcControlIsAnyNonZeroNumber)
{
    struct Case {
        const char *value;
        bool on;
    };
    const Case cases[] = {
        { nullptr, false }, { "0", false }, { "1", true }, { "7", true }, { "-1", true }, { "abc", false }, { "", false },
    };
    for (const auto &c : cases) {
        ResetParams({ { "ro.odm.ril.lendc_ctrl", c.value } });
        InitLendcProperty();
        EXPECT_EQ(IsLendcCtrlOn(), c.on) << (c.value != nullptr ? c.value : "unset");
    }
}

TEST(DovetelMode, NamesMapExactlyAndRoamingMeansAllMode)
{
    struct Case {
        const char *productDefault;
        const char *persisted;
        const char *cRoam;
        int32_t mode;
    };
    const Case cases[] = {
        { nullptr, nullptr, nullptr, DOVETEL_ALL_MODE }, // "persist.odm.ril.c_roam" defaults to "true"
        { nullptr, nullptr, "false", DOVETEL_CLG_MODE },
        { nullptr, "SVLTE_MODE", "false", DOVETEL_SVLTE_MODE },
        { nullptr, "LGU_PLUS_MODE", "false", DOVETEL_LGU_PLUS_MODE },
        { nullptr, "ALL_MODE", "false", DOVETEL_ALL_MODE },
        { "CG_MODE", nullptr, "false", DOVETEL_CG_MODE },
        { "CG_MODE", "VEXA_CGUL_MODE", "false", DOVETEL_VEXA_CGUL_MODE },
        { nullptr, "clg_mode", "false", DOVETEL_ULG_MODE },
        { nullptr, "CLG_MODE ", "false", DOVETEL_ULG_MODE },
        { nullptr, "SVLTE_MODE", "TRUE", DOVETEL_SVLTE_MODE },
        { nullptr, "SVLTE_MODE", "true", DOVETEL_ALL_MODE },
    };
    for (const auto &c : cases) {
        ResetParams({ { "ro.odm.config.ril.def_dovetel", c.productDefault },
            { "persist.odm.ril.dovetel_mode", c.persisted }, { "persist.odm.ril.c_roam", c.cRoam } });
        EXPECT_EQ(GetDovetelMode(), c.mode) << (c.productDefault ? c.productDefault : "-") << " / "
                                            << (c.persisted ? c.persisted : "-") << " / " << (c.cRoam ? c.cRoam : "-");
    }
}

TEST(ScddUplinkLayer, TwoCharactersOfOnesAndOthers)
{
    struct Case {
        const char *value;
        bool scdd;
        bool uplink;
    };
    const Case cases[] = {
        { nullptr, false, false }, { "00", false, false }, { "11", true, true }, { "10", true, false },
        { "01", false, true }, { "21", false, true }, { "1", false, false }, { "111", false, false },
        { "", false, false },
    };
    for (const auto &c : cases) {
        ResetParams({ { "vendor.zv_mc.radio.SCDD_uplink_layer_adaptation", c.value } });
        InitSCDDAndUplinkLayersProperty();
        EXPECT_EQ(SCDDPropOpen(), c.scdd) << (c.value != nullptr ? c.value : "unset");
        EXPECT_EQ(UplinkLayerPropOpen(), c.uplink) << (c.value != nullptr ? c.value : "unset");
    }
}

struct RetryCase {
    const char *value;
    uint8_t switchFlag;
    uint16_t timeout;
    int32_t maxRetry;
    std::array<int32_t, DIRECT_RETRY_DEND_CODES> codes;
};

constexpr std::array<int32_t, DIRECT_RETRY_DEND_CODES> NO_CODES { -1, -1, -1, -1, -1, -1, -1, -1 };

const RetryCase kRetryCases[] = {
    { nullptr, 0, 0, 0, NO_CODES },
    { "3,5,33", 1, 3, 5, { 33, -1, -1, -1, -1, -1, -1, -1 } },
    { "1,10,33,44,55", 1, 1, 10, { 33, 44, 55, -1, -1, -1, -1, -1 } },
    { "4,1,1,2,3,4,5,6,7,8,9", 1, 4, 1, { 1, 2, 3, 4, 5, 6, 7, 8 } }, // a ninth code is not kept
    { "3,5,33,0,44", 1, 3, 5, { 33, -1, -1, -1, -1, -1, -1, -1 } },   // reading stops at the first code below 1
    { "3,5,33,x,44", 1, 3, 5, { 33, -1, -1, -1, -1, -1, -1, -1 } },
    { "0,5,33", 0, 0, 0, NO_CODES },
    { "5,5,33", 0, 0, 0, NO_CODES },
    { "3,0,33", 0, 0, 0, NO_CODES },
    { "3,11,33", 0, 0, 0, NO_CODES },
    { "3,5,0", 0, 0, 0, NO_CODES },
    { "3,5", 0, 0, 0, NO_CODES },
    { "a,5,33", 0, 0, 0, NO_CODES },
    { "", 0, 0, 0, NO_CODES },
};

TEST(DirectRetryConfig, ParsesTimeoutCountAndCodes)
{
    SetOstrelModemId(0);
    for (const auto &c : kRetryCases) {
        ResetParams({ { "const.vendor.ril.data.config.ril_direct_retry_config", c.value } });
        InitRilDirectRetryProperty();
        const RilDirectRetryConfig *config = GetRilDirectRetryConfig();
        const char *name = c.value != nullptr ? c.value : "unset";
        EXPECT_EQ(config->switchFlag, c.switchFlag) << name;
        EXPECT_EQ(config->doingFlag, 0) << name;
        EXPECT_EQ(config->timeoutSeconds, c.timeout) << name;
        EXPECT_EQ(config->maxRetryCnt, c.maxRetry) << name;
        EXPECT_EQ(config->pdpIndex, -1) << name;
        EXPECT_EQ(config->errCode, -1) << name;
        for (int32_t i = 0; i < DIRECT_RETRY_DEND_CODES; ++i) {
            EXPECT_EQ(config->dendErrCodes[i], c.codes[i]) << name << " code " << i;
        }
    }
    SetOstrelModemId(1);
    EXPECT_EQ(GetRilDirectRetryConfig()->switchFlag, 0); // only modem 0 is configured
}

TEST(DirectRetryConfig, EveryTruncationIsHandled)
{
    SetOstrelModemId(0);
    const std::string good = "3,5,33,44";
    for (size_t n = 0; n <= good.size(); ++n) {
        std::string cut = good.substr(0, n);
        ResetParams({ { "const.vendor.ril.data.config.ril_direct_retry_config", cut.c_str() } });
        InitRilDirectRetryProperty();
        // "3,5,3" is the shortest prefix that holds a timeout, a count and a code.
        EXPECT_EQ(GetRilDirectRetryConfig()->switchFlag, n >= 5 ? 1 : 0) << "\"" << cut << "\"";
    }
}

TEST(SignalConfig, ThresholdsFollowLevelStd)
{
    struct Case {
        const char *levelStd;
        int32_t gsm;
        int32_t wcdma;
        int32_t lte;
    };
    const Case cases[] = {
        { nullptr, -97, -98, -95 }, { "1", -109, -112, -115 }, { "2", -103, -105, -105 },
        { "3", -97, -98, -95 }, { "4", -89, -91, -85 }, { "abc", -89, -91, -85 },
    };
    for (const auto &c : cases) {
        ResetParams({ { "ro.odm.ril.sig.levelstd", c.levelStd } });
        InitSigPropertyValues();
        const char *name = c.levelStd != nullptr ? c.levelStd : "unset";
        EXPECT_EQ(GetSigGsmRssiThreshold(), c.gsm) << name;
        EXPECT_EQ(GetSigWcdmaRscpThreshold(), c.wcdma) << name;
        EXPECT_EQ(GetSigLteRsrpThreshold(), c.lte) << name;
    }
    ResetParams({ { "ro.odm.ril.sig.levelstd", "2" }, { "ro.odm.ril.gsm.modstd", "-100" },
        { "ro.odm.ril.gsm.goodstd", "-1" } });
    InitSigPropertyValues();
    EXPECT_EQ(GetSigGsmRssiThreshold(), -100); // the parameter of the chosen row only
}

TEST(SignalConfig, PseudoDbPlmnList)
{
    struct Case {
        const char *list;
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        { nullptr, { "0" } },
        { "46001,46009", { "46001", "46009" } },
        { ",,46001,,", { "46001" } },
        { "1234567,46001", { "123456", "46001" } },
        { "", {} },
        { "1,2,3,4,5,6,7,8,9,10,11,12", { "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11" } },
    };
    for (const auto &c : cases) {
        ResetParams({ { "persist.odm.ril.lte_signal_db_plmn", c.list },
            { "persist.odm.ril.lte_signal_db_config", "050000000000000008" } });
        InitSigPropertyValues();
        const char *name = c.list != nullptr ? c.list : "unset";
        EXPECT_STREQ(GetLtePseudoDbConfigAddr(), "050000000000000008");
        ASSERT_EQ(GetPseudoPlmnCount(), static_cast<int32_t>(c.entries.size())) << name;
        for (size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_STREQ(GetPseudoPlmnEntry(static_cast<int32_t>(i)), c.entries[i].c_str()) << name;
        }
        EXPECT_EQ(GetPseudoPlmnEntry(GetPseudoPlmnCount()), nullptr);
        EXPECT_EQ(GetPseudoPlmnEntry(-1), nullptr);
    }
}

TEST(SignalConfig, RssiParameterOfTheCallingModem)
{
    ResetParams({});
    SetOstrelModemId(0);
    SetRssiProp(-95);
    SetOstrelModemId(2);
    SetRssiProp(-1);
    EXPECT_EQ(Param("odm.ril.zv_modem0.rssi"), "-95");
    EXPECT_EQ(Param("odm.ril.zv_modem1.rssi"), "<unset>");
    EXPECT_EQ(Param("odm.ril.zv_modem2.rssi"), "-1");
}

TEST(DualLteCap, TakenFromTheProductDefaultOnlyWhenNeverChosen)
{
    struct Case {
        const char *cap;
        const char *productDefault;
        const char *after;
    };
    const Case cases[] = {
        { nullptr, nullptr, "1" }, { nullptr, "0", "0" }, { "2", "3", "3" }, { "0", "3", "0" }, { "1", "0", "1" },
    };
    for (const auto &c : cases) {
        ResetParams({ { "persist.ril.dualltecap", c.cap }, { "persist.ril.defdualltecap", c.productDefault } });
        InitZvDualLteCap();
        EXPECT_EQ(Param("persist.ril.dualltecap"), c.after) << (c.cap != nullptr ? c.cap : "unset");
    }
}

// The operator customisation codes are whole decimal numbers, 0 when unset or malformed.
TEST(IntegerInitialisers, CustomisationCodesAreReadAsDecimalNumbers)
{
    ResetParams({ { "ro.config.ril.zv_opta", "341" }, { "ro.config.ril.zv_optb", "392" } });
    InitCustProperty();
    EXPECT_EQ(GetCustOpta(), 341);
    EXPECT_EQ(GetCustOptb(), 392);
    ResetParams({ { "ro.config.ril.zv_opta", "341x" } });
    InitCustProperty();
    EXPECT_EQ(GetCustOpta(), 0);
    EXPECT_EQ(GetCustOptb(), 0);
}

// The eSIM type is read as a whole decimal number: only 6 puts the eSIM on slot 0.
TEST(IntegerInitialisers, EsimTypeIsReadAsADecimalNumber)
{
    const std::pair<const char *, uint8_t> kCases[] = { { "6", 1 }, { "06", 1 }, { "3", 0 }, { "6x", 0 },
        { " 6", 0 }, { "", 0 } };
    for (const auto &[text, onSlot0] : kCases) {
        ResetParams({ { "const.ril.esim_type", text } });
        InitEsimEnableFromProp();
        EXPECT_EQ(GetEsimOnSlot0Flag(), onSlot0) << text;
    }
}

TEST(PcieWakeLock, DefaultTimeText)
{
    ResetParams({});
    InitPcieWakeLockDefaultTime();
    EXPECT_STREQ(GetPcieWakeLockDefaultTime(), "0");
    ResetParams({ { "ro.odm.ril.pcie_wakelock_timer", "7" } });
    InitPcieWakeLockDefaultTime();
    EXPECT_STREQ(GetPcieWakeLockDefaultTime(), "7");
}

} // namespace
