// The roaming network mode of modem 0 end to end: each camped country the
// PLMN report names queues, on channel 0, the mode of home or the mode of
// abroad, the preferred-network-type request only records the user's choice
// while abroad, and the three stored values are read back at start-up.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "network_services.h"
#include "platform_parameter.h"
#include "radio_bench.h"
#include "system_config.h"

using namespace radio_test;

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

constexpr const char *kToGsm = "AT^SYSCFGEX=\"01\",40000000,1,2,40000000,0,0";       // the default roaming type 1
constexpr const char *kToLte3g = "AT^SYSCFGEX=\"0302\",40000000,1,2,40000000,0,0";   // 12
constexpr const char *kToAuto = "AT^SYSCFGEX=\"030201\",40000000,1,2,40000000,0,0";  // 9

class RoamingMode : public ::testing::Test {
protected:
    explicit RoamingMode(int modems = 1) : bench({ .modems = modems }) {}

    void Start(Params params = {})
    {
        params.insert(params.begin(), { "ro.odm.ril.zv.rntwkm_enable", "true" });
        bench.Start(params);
    }

    // The camped-PLMN report of a country on the modem, and the change it queued on channel 0.
    int32_t Camp(const char *mcc, int32_t modemId = 0)
    {
        from_ = bench.modem.CommandCount();
        int32_t ret = 0;
        OnModemThread(modemId, [&] { ret = SetRoamingNwMode(mcc); });
        bench.FlushChannel(modemId, 0);
        return ret;
    }

    std::vector<std::string> Sent(int32_t modemId = 0) const
    {
        return bench.CommandTexts(modemId, -1, from_, "AT^SYSCFGEX");
    }

    std::optional<testkit::Completion> SetPreferred(int32_t value)
    {
        from_ = bench.modem.CommandCount();
        return bench.RequestInt(VRIL_REQUEST_SET_PREFERRED_NETWORK_TYPE, value);
    }

    bool IsRoaming()
    {
        bool roaming = false;
        OnModemThread(0, [&] { roaming = GetRoamingNetworkModeInfoIsRoaming(); });
        return roaming;
    }

    RadioBench bench;
    size_t from_ = 0;
};

class RoamingModeTwoModems : public RoamingMode {
protected:
    RoamingModeTwoModems() : RoamingMode(2) {}
};

using Texts = std::vector<std::string>;

TEST_F(RoamingMode, HomeRunsTheUsersModeAndAbroadTheRoamingMode)
{
    Start();
    EXPECT_EQ(Camp("460"), 0);
    EXPECT_EQ(Sent(), Texts {}); // user mode 9, modem mode 9
    EXPECT_EQ(Param("persist.odm.ril.roaming_flg"), "0");

    EXPECT_EQ(Camp("234"), 0);
    EXPECT_EQ(Sent(), Texts { kToGsm });
    EXPECT_EQ(bench.CommandTexts(0, 0, from_), Texts { kToGsm }); // the change runs on channel 0
    EXPECT_TRUE(IsRoaming());
    EXPECT_EQ(Param("persist.odm.ril.roaming_flg"), "1");
    EXPECT_EQ(Param("persist.odm.ril.modem_networkmode"), "1");
    EXPECT_EQ(Camp("234"), 0);
    EXPECT_EQ(Sent(), Texts {}); // already there

    // Abroad the user's choice is only kept.
    auto abroad = SetPreferred(12);
    ASSERT_TRUE(abroad);
    EXPECT_EQ(abroad->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Sent(), Texts {});
    EXPECT_EQ(Param("persist.odm.ril.user_networkmode"), "12");
    EXPECT_EQ(Param("persist.odm.ril.modem_networkmode"), "1");

    // No country: nothing changes.
    for (const char *none : { "fff", "FFF" }) {
        EXPECT_EQ(Camp(none), -1) << none;
        EXPECT_EQ(Sent(), Texts {}) << none;
        EXPECT_TRUE(IsRoaming()) << none;
        EXPECT_EQ(Param("persist.odm.ril.roaming_flg"), "1") << none;
    }

    EXPECT_EQ(Camp("460"), 0);
    EXPECT_EQ(Sent(), Texts { kToLte3g });
    EXPECT_FALSE(IsRoaming());
    EXPECT_EQ(Param("persist.odm.ril.roaming_flg"), "0");
    EXPECT_EQ(Param("persist.odm.ril.modem_networkmode"), "12");

    // At home the request writes the modem and both modes.
    auto home = SetPreferred(9);
    ASSERT_TRUE(home);
    EXPECT_EQ(home->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Sent(), Texts { kToAuto });
    EXPECT_EQ(Param("persist.odm.ril.user_networkmode"), "9");
    EXPECT_EQ(Param("persist.odm.ril.modem_networkmode"), "9");
    EXPECT_EQ(Camp("460"), 0);
    EXPECT_EQ(Sent(), Texts {});
    EXPECT_TRUE(bench.host.Faults().empty());
}

// A mode without a command is refused each time: every report queues it again.
TEST_F(RoamingMode, RoamingValueWithoutCommandIsQueuedAgainOnEveryReport)
{
    Start({ { "ro.odm.ril.zv.rntwkm_networkmode", "7" } });
    const std::string refused = "[RequestSetModemNetworkMode] m0 RAT invalid";
    for (size_t report = 1; report <= 2; report++) {
        EXPECT_EQ(Camp("234"), 0);
        EXPECT_EQ(Sent(), Texts {});
        EXPECT_EQ(bench.host.Log().CountLog(refused), report);
    }
    EXPECT_EQ(Param("persist.odm.ril.modem_networkmode"), "");
}

TEST_F(RoamingMode, RefusedChangeIsSentAgainOnTheNextReport)
{
    Start();
    bench.modem.AnswerOnce("AT^SYSCFGEX=", { "ERROR" });
    EXPECT_EQ(Camp("234"), 0);
    EXPECT_EQ(Sent(), Texts { kToGsm });
    EXPECT_TRUE(bench.host.Log().HasLog("[RequestSetModemNetworkMode] m0 AT^SYSCFGEX= error"));
    EXPECT_EQ(Camp("234"), 0);
    EXPECT_EQ(Sent(), Texts { kToGsm });
    EXPECT_EQ(Param("persist.odm.ril.modem_networkmode"), "1");
}

TEST_F(RoamingMode, WithoutHomeEveryCountryIsAbroad)
{
    Start({ { "ro.odm.ril.zv.rntwkm_mcc", "" } });
    EXPECT_EQ(Camp("460"), 0);
    EXPECT_EQ(Sent(), Texts { kToGsm });
    EXPECT_TRUE(IsRoaming());
    EXPECT_TRUE(bench.host.Log().HasLog("get roamingNetworkModeMcc prop error."));
}

TEST_F(RoamingModeTwoModems, OffUnlessModemZeroWithBothSwitchesExactlyTrue)
{
    Start();
    struct OffCase {
        const char *feature;
        const char *user;
        int32_t modemId;
    };
    const OffCase cases[] = {
        { "false", "true", 0 }, { "true", "false", 0 }, { "TRUE", "true", 0 }, { "true", "true ", 0 },
        { "true", "true", 1 },
    };
    for (const OffCase &c : cases) {
        ASSERT_EQ(SetParameter("ro.odm.ril.zv.rntwkm_enable", c.feature), 0);
        ASSERT_EQ(SetParameter("persist.odm.ril.sys.rntwkm_enable", c.user), 0);
        std::string name = std::string(c.feature) + "/" + c.user + "/m" + std::to_string(c.modemId);
        EXPECT_EQ(Camp("234", c.modemId), -1) << name;
        EXPECT_EQ(Sent(0), Texts {}) << name;
        EXPECT_EQ(Sent(1), Texts {}) << name;
        EXPECT_EQ(Param("persist.odm.ril.roaming_flg"), "") << name;
    }
}

// The stored values of an earlier run: roaming, in the roaming mode, with the user's mode 12.
TEST_F(RoamingMode, StoredValuesAreReadBackAtStartUp)
{
    Start({ { "persist.odm.ril.user_networkmode", "12" }, { "persist.odm.ril.modem_networkmode", "1" },
        { "persist.odm.ril.roaming_flg", "1" } });
    EXPECT_TRUE(IsRoaming());
    EXPECT_EQ(Camp("234"), 0);
    EXPECT_EQ(Sent(), Texts {}); // the modem already runs the roaming mode
    EXPECT_EQ(Camp("460"), 0);
    EXPECT_EQ(Sent(), Texts { kToLte3g });
}

// Stored texts that are not whole numbers read as the defaults: user 9, modem 9, not roaming.
TEST_F(RoamingMode, StoredValuesAreReadAsWholeNumbersOnly)
{
    Start({ { "persist.odm.ril.user_networkmode", "12abc" }, { "persist.odm.ril.modem_networkmode", " 1" },
        { "persist.odm.ril.roaming_flg", "1x" } });
    EXPECT_FALSE(IsRoaming());
    EXPECT_EQ(Camp("460"), 0);
    EXPECT_EQ(Sent(), Texts {}); // home, and the modem runs the user's mode already
    EXPECT_TRUE(bench.host.Log().HasLog("[InitRoamingNetworkModeInfo] m0, persist.odm.ril.user_networkmode: 12abc"));
}

} // namespace
