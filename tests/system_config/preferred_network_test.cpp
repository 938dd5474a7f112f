// The preferred network type, the RAT and service domain, the GSM removal,
// the CDMA adaption and the LTE switch events end to end: the scripted modem
// answers "AT^SYSCFGEX?" with real lines, and the tests pin the commands the
// modem receives, the answers and the fault records the host gets, and what
// is kept for the replay after a call.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "call_services.h"
#include "dovetel.h"
#include "modem_capability.h"
#include "network_services.h"
#include "platform_parameter.h"
#include "radio_bench.h"
#include "system_config.h"
#include "system_config_testing.h"
#include "vril_types.h"

using namespace radio_test;
using testkit::OnModem;

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

constexpr int32_t ZQD_LTE_DISABLE = 236;
constexpr int32_t ZQD_LTE_RESUME = 237;

std::string SysCfgLine(const std::string &order)
{
    return "^SYSCFGEX: \"" + order + "\",3FFFFFFF,1,2,7FFFFFFFFFFFFFFF";
}

std::string Command(const std::string &order, int32_t roam, int32_t srvDomain)
{
    return "AT^SYSCFGEX=\"" + order + "\",40000000," + std::to_string(roam) + "," + std::to_string(srvDomain) +
        ",40000000,0,0";
}

// A fault record of `kind` as the host receives it: the kind, the words, zeros to 22 words.
std::vector<int32_t> Record(int32_t kind, std::vector<int32_t> words)
{
    words.insert(words.begin(), kind);
    words.resize(ZQD_EVENT_WORDS, 0);
    return words;
}

std::atomic<int32_t> g_now { 1000 };
int32_t TestNow()
{
    return g_now.load();
}

std::string PendingCommand(int32_t modemId = 0)
{
    return OnModem(modemId, [] {
        const char *held = GetLastSyscfgexDuringCall();
        return std::string(held != nullptr ? held : "(none)");
    });
}

class SystemConfig : public ::testing::Test {
protected:
    explicit SystemConfig(int modems = 1) : bench({ .modems = modems }) {}

    void TearDown() override
    {
        SetLteEventClockForTest(nullptr);
        EXPECT_TRUE(bench.host.Faults().empty());
    }

    std::optional<testkit::Completion> Request(int32_t requestId, std::vector<int32_t> words, int32_t modemId = 0)
    {
        from_ = bench.modem.CommandCount();
        return bench.RequestBytes(requestId, words.data(), words.size() * sizeof(int32_t), modemId);
    }

    // The commands of the modem that begin with `prefix`, since the last request.
    std::vector<std::string> Sent(const std::string &prefix = "AT^SYSCFGEX=", int32_t modemId = 0) const
    {
        return bench.CommandTexts(modemId, -1, from_, prefix);
    }

    // The records of `kind` the modem's host got so far.
    std::vector<std::vector<int32_t>> Records(int32_t kind, int32_t modemId = 0) const
    {
        std::vector<std::vector<int32_t>> found;
        for (const testkit::Report &r : bench.host.Reports()) {
            std::vector<int32_t> words = r.Ints();
            if (r.id == VRIL_UNSOL_EXT_RIL_ZQD_IND && r.modemId == modemId && !words.empty() && words[0] == kind) {
                found.push_back(words);
            }
        }
        return found;
    }

    void OnChannel0(std::function<void()> fn, int32_t modemId = 0)
    {
        from_ = bench.modem.CommandCount();
        ASSERT_TRUE(testkit::OnCommandThread(modemId, 0, std::move(fn)));
    }

    RadioBench bench;
    size_t from_ = 0;
};

class SystemConfigTwoModems : public SystemConfig {
protected:
    SystemConfigTwoModems() : SystemConfig(2) {}
};

// ---- get (74, 158) -----------------------------------------------------------------

struct GetCase {
    const char *name;
    Params params;
    std::vector<std::string> answer;
    int32_t error;
    int32_t value;
};

void PrintTo(const GetCase &c, std::ostream *out)
{
    *out << c.name;
}

class GetPreferredNetworkType : public SystemConfig, public ::testing::WithParamInterface<GetCase> {};

TEST_P(GetPreferredNetworkType, AnswersTheTypeOfTheModemsOrder)
{
    const GetCase &c = GetParam();
    bench.Start(c.params);
    for (int32_t id : { VRIL_REQUEST_GET_PREFERRED_NETWORK_TYPE, VRIL_REQUEST_GET_PREFERRED_NETWORK_TYPE_ALT }) {
        bench.modem.AnswerOnce("AT^SYSCFGEX?", c.answer);
        auto done = Request(id, {});
        ASSERT_TRUE(done);
        EXPECT_EQ(Sent("AT^SYSCFGEX"), std::vector<std::string> { "AT^SYSCFGEX?" });
        EXPECT_EQ(done->error, c.error) << id;
        if (c.error == VRIL_E_SUCCESS) {
            EXPECT_EQ(done->Ints(), std::vector<int32_t> { c.value }) << id;
        } else {
            EXPECT_FALSE(done->hasData) << id;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GetPreferredNetworkType,
    ::testing::Values(
        GetCase { "AllModeByDefault", {}, { SysCfgLine("0201"), "OK" }, VRIL_E_SUCCESS, 0 },
        GetCase { "PlainMapWithoutRoamingProduct", { { "persist.odm.ril.c_roam", "false" } },
            { SysCfgLine("0201"), "OK" }, VRIL_E_SUCCESS, 3 },
        GetCase { "AutomaticOnAnNrModem", { { "const.vendor.ril.network.qav.support_nr", "true" } },
            { SysCfgLine("00"), "OK" }, VRIL_E_SUCCESS, 65 },
        GetCase { "AutomaticWithoutNr", {}, { SysCfgLine("00"), "OK" }, VRIL_E_SUCCESS, 9 },
        GetCase { "AutomaticWithoutNrPlainMap", { { "persist.odm.ril.c_roam", "false" } },
            { SysCfgLine("00"), "OK" }, VRIL_E_SUCCESS, 9 },
        GetCase { "Refused", {}, { "+CME ERROR: 100" }, VRIL_E_GENERIC_FAILURE, 0 },
        GetCase { "NoLine", {}, { "OK" }, VRIL_E_GENERIC_FAILURE, 0 }),
    [](const ::testing::TestParamInfo<GetCase> &info) { return std::string(info.param.name); });

// A DSDS modem without data answers the order its user asked for, not the reduced one it runs.
TEST_F(SystemConfigTwoModems, GetInDsdsAnswersTheStoredOrderOfAModemWithoutData)
{
    bench.Start({ { "persist.odm.ril.dsds.enabled", "true" }, { "persist.odm.ril.prefer_nw_modem1", "030201" } });
    bench.modem.Answer("AT^SYSCFGEX?", { SysCfgLine("0201"), "OK" });
    auto modem1 = Request(VRIL_REQUEST_GET_PREFERRED_NETWORK_TYPE, {}, 1);
    ASSERT_TRUE(modem1);
    EXPECT_EQ(modem1->Ints(), std::vector<int32_t> { 9 });
    // Modem 0 carries data: its own order counts.
    auto modem0 = Request(VRIL_REQUEST_GET_PREFERRED_NETWORK_TYPE, {}, 0);
    ASSERT_TRUE(modem0);
    EXPECT_EQ(modem0->Ints(), std::vector<int32_t> { 0 });
    // Without a stored order: everything the modem can do.
    ASSERT_EQ(SetParameter("persist.ril.m0_ps_allow", "0"), 0);
    auto stored = Request(VRIL_REQUEST_GET_PREFERRED_NETWORK_TYPE, {}, 0);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Ints(), std::vector<int32_t> { 9 });
}

// ---- set (73, 155, 756) outside DSDS ----------------------------------------------------

struct SetCase {
    const char *name;
    bool allMode;
    bool nonroam;
    bool gsmNotSupported;
    bool power;
    int32_t value;
    int32_t error;
    const char *command; // nullptr: nothing is written
};

const SetCase kSetCases[] = {
    { "9", true, false, false, false, 9, VRIL_E_SUCCESS, "AT^SYSCFGEX=\"030201\",40000000,1,2,40000000,0,0" },
    { "9 not roaming", true, true, false, false, 9, VRIL_E_SUCCESS,
        "AT^SYSCFGEX=\"030201\",40000000,3,2,40000000,0,0" },
    { "8 all-mode", true, false, false, false, 8, VRIL_E_SUCCESS, "AT^SYSCFGEX=\"070403\",40000000,1,2,40000000,0,0" },
    { "8 plain", false, false, false, false, 8, VRIL_E_SUCCESS, "AT^SYSCFGEX=\"030407\",40000000,1,2,40000000,0,0" },
    { "7 plain has no order", false, false, false, false, 7, VRIL_E_GENERIC_FAILURE, nullptr },
    { "7 all-mode", true, false, false, false, 7, VRIL_E_SUCCESS, "AT^SYSCFGEX=\"07040201\",40000000,1,2,40000000,0,0" },
    { "1 without GSM", true, false, true, false, 1, VRIL_E_SUCCESS, nullptr },
    { "1 with GSM", true, false, false, false, 1, VRIL_E_SUCCESS, "AT^SYSCFGEX=\"01\",40000000,1,2,40000000,0,0" },
    { "0 on power product", true, false, false, true, 0, VRIL_E_SUCCESS,
        "AT^SYSCFGEX=\"02\",40000000,1,2,40000000,0,0" },
    { "3 on power product", false, false, false, true, 3, VRIL_E_SUCCESS,
        "AT^SYSCFGEX=\"02\",40000000,1,2,40000000,0,0" },
    { "0", false, false, false, false, 0, VRIL_E_SUCCESS, "AT^SYSCFGEX=\"0201\",40000000,1,2,40000000,0,0" },
    { "70", true, false, false, false, 70, VRIL_E_GENERIC_FAILURE, nullptr },
};

TEST_F(SystemConfig, SetWritesTheOrderOfTheType)
{
    bench.Start();
    for (const SetCase &c : kSetCases) {
        SetVexaAllModeSupport(c.allMode);
        ASSERT_EQ(SetParameter("ro.odm.config.ril.nonroam_support", c.nonroam ? "true" : "false"), 0);
        ASSERT_EQ(SetParameter("ro.config.ril.gsm_nonsupport", c.gsmNotSupported ? "true" : "false"), 0);
        ASSERT_EQ(SetParameter("ro.config.ril.power", c.power ? "true" : "false"), 0);
        auto done = Request(VRIL_REQUEST_SET_PREFERRED_NETWORK_TYPE, { c.value });
        ASSERT_TRUE(done) << c.name;
        EXPECT_EQ(done->error, c.error) << c.name;
        EXPECT_FALSE(done->hasData) << c.name;
        std::vector<std::string> expected;
        if (c.command != nullptr) {
            expected.push_back(c.command);
        }
        EXPECT_EQ(Sent(), expected) << c.name;
    }
    // The second id runs the same handler.
    SetVexaAllModeSupport(true);
    ASSERT_EQ(SetParameter("ro.config.ril.power", "false"), 0);
    auto alt = Request(VRIL_REQUEST_SET_PREFERRED_NETWORK_TYPE_ALT, { 9 });
    ASSERT_TRUE(alt);
    EXPECT_EQ(alt->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Sent(), std::vector<std::string> { Command("030201", 1, 2) });
}

TEST_F(SystemConfig, SetFailsWhenTheModemRefuses)
{
    bench.Start();
    bench.modem.AnswerOnce("AT^SYSCFGEX=", { "ERROR" });
    auto done = Request(VRIL_REQUEST_SET_PREFERRED_NETWORK_TYPE, { 9 });
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(Sent(), std::vector<std::string> { Command("030201", 1, 2) });
}

// The copy keeps the host's length: a short payload is not read past.
TEST_F(SystemConfig, ShortPayloadsFailWithoutACommand)
{
    bench.Start();
    const int32_t value = 9;
    const int32_t pair[2] = { 9, 1 };
    struct ShortCase {
        int32_t id;
        const void *data;
        size_t len;
    };
    const ShortCase cases[] = {
        { VRIL_REQUEST_SET_PREFERRED_NETWORK_TYPE, &value, 2 },
        { VRIL_REQUEST_SET_PREFERRED_NETWORK_TYPE_ALT, &value, 3 },
        { VRIL_REQUEST_EXT_SET_NETWORK_RAT_AND_SRVDOMAIN_CFG, pair, 4 },
        { VRIL_REQUEST_EXT_SET_NETWORK_RAT_AND_SRVDOMAIN_CFG, pair, 7 },
    };
    for (const ShortCase &c : cases) {
        size_t from = bench.modem.CommandCount();
        auto done = bench.RequestBytes(c.id, c.data, c.len);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE) << c.id << " " << c.len;
        EXPECT_EQ(bench.CommandTexts(0, -1, from), std::vector<std::string> {}) << c.id << " " << c.len;
    }
}

TEST_F(SystemConfig, NrSaStateSetsThePreferredNetworkType)
{
    bench.Start();
    SetRadio(0, VRIL_RADIO_STATE_SIM_READY);
    auto done = Request(VRIL_REQUEST_EXT_SET_NR_SA_STATE, { 65 });
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Sent(), std::vector<std::string> { Command("08030201", 1, 2) });
}

// ---- the CDMA adaption ------------------------------------------------------------------

TEST_F(SystemConfig, SetOutsideDsdsUpdatesTheCdmaAdaptionBeforeTheAnswer)
{
    bench.Start({ { "persist.odm.ril.c_roam", "false" } });
    bench.modem.Answer("AT^SYSCFGEX?", { SysCfgLine("0407"), "OK" });
    auto done = Request(VRIL_REQUEST_SET_PREFERRED_NETWORK_TYPE, { 4 });
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Sent("AT^SYSCFGEX"), (std::vector<std::string> { Command("0407", 1, 2), "AT^SYSCFGEX?" }));
    EXPECT_EQ(OnModem(0, [] { return GetCdmaRegistrationAdaption(); }), 1);
    EXPECT_EQ(OnModem(0, [] { return IsCdmaActiveCall(); }), 1);
}

struct AdaptionStep {
    std::vector<std::string> answer;
    int32_t flag;  // both flags afterwards
    bool endError; // no map row
};

TEST_F(SystemConfig, CdmaAdaptionFollowsTheAcquisitionOrder)
{
    bench.Start();
    SetVexaAllModeSupport(false);
    const AdaptionStep steps[] = {
        { { SysCfgLine("0407"), "OK" }, 1, false },
        { { SysCfgLine("08030201"), "OK" }, 0, false }, // key 8321: the NR row, no CDMA
        { { SysCfgLine("0704"), "OK" }, 1, false },
        { { SysCfgLine("0103"), "OK" }, 1, true },      // no row: the flags stay
        { { SysCfgLine("4294967497"), "OK" }, 1, true }, // not the 3 of a wrapped 201
        { { SysCfgLine("080704030201"), "OK" }, 0, false },
        { { SysCfgLine("030407"), "OK" }, 1, false },
        { { SysCfgLine("0201"), "OK" }, 0, false },     // key 201
        { { "ERROR" }, 0, false },
    };
    for (const AdaptionStep &s : steps) {
        bench.modem.AnswerOnce("AT^SYSCFGEX?", s.answer);
        size_t log = bench.host.Log().Size();
        OnChannel0([] { UpdateModemXadaptionStatus(); });
        EXPECT_EQ(Sent("AT^SYSCFGEX"), std::vector<std::string> { "AT^SYSCFGEX?" }) << s.answer[0];
        EXPECT_EQ(OnModem(0, [] { return GetCdmaRegistrationAdaption(); }), s.flag) << s.answer[0];
        EXPECT_EQ(OnModem(0, [] { return static_cast<int32_t>(IsCdmaActiveCall()); }), s.flag) << s.answer[0];
        EXPECT_EQ(bench.host.Log().HasLog("[UpdateModemXadaptionStatus] m0 end error", log), s.endError)
            << s.answer[0];
    }
    // With all-mode support nothing is asked and the flags set before stay.
    bench.modem.AnswerOnce("AT^SYSCFGEX?", { SysCfgLine("0407"), "OK" });
    OnChannel0([] { UpdateModemXadaptionStatus(); });
    SetVexaAllModeSupport(true);
    bench.modem.Answer("AT^SYSCFGEX?", { SysCfgLine("08030201"), "OK" });
    OnChannel0([] { UpdateModemXadaptionStatus(); });
    EXPECT_EQ(Sent("AT^SYSCFGEX"), std::vector<std::string> {});
    EXPECT_EQ(OnModem(0, [] { return GetCdmaRegistrationAdaption(); }), 1);
}

// A changed adaption writes the emergency list again, once the card has been
// reported; an unchanged one, or a card not reported yet, writes nothing.
TEST_F(SystemConfig, ChangedAdaptionRewritesTheEmergencyListOfAReportedCard)
{
    bench.Start();
    SetVexaAllModeSupport(false);
    auto writes = [this] {
        size_t n = 0;
        for (const std::string &text : bench.CommandTexts(0, -1, 0)) {
            n += text.rfind("AT^NVM", 0) == 0 ? 1 : 0;
        }
        return n;
    };
    // Each step, then an empty callback behind what it queued on channel 0.
    auto adapt = [this](const char *order) {
        bench.modem.AnswerOnce("AT^SYSCFGEX?", { SysCfgLine(order), "OK" });
        OnChannel0([] { UpdateModemXadaptionStatus(); });
        OnChannel0([] {});
    };
    adapt("0407");
    EXPECT_EQ(writes(), 0u);

    OnChannel0([] { CallSimStatusNotify("^SIMST: 1,1"); });
    OnChannel0([] {});
    size_t written = writes();
    ASSERT_GT(written, 0u);

    adapt("0201");
    size_t rewritten = writes();
    EXPECT_GT(rewritten, written);
    adapt("0201");
    EXPECT_EQ(writes(), rewritten);
}

// ---- DSDS and the LTE events ---------------------------------------------------------------

TEST_F(SystemConfig, DsdsModemWithoutDataLosesLteAndReportsItOnce)
{
    SetLteEventClockForTest(TestNow);
    bench.Start({ { "persist.odm.ril.dsds.enabled", "true" }, { "persist.ril.m0_ps_allow", "0" } });
    g_now = 1000;
    auto first = Request(VRIL_REQUEST_SET_PREFERRED_NETWORK_TYPE, { 65 });
    ASSERT_TRUE(first);
    EXPECT_EQ(first->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Sent(), std::vector<std::string> { "AT^SYSCFGEX=\"0201\",40000000,1,0,40000000,0,0" });
    EXPECT_EQ(Param("persist.odm.ril.prefer_nw"), "08030201");
    EXPECT_EQ(Records(ZQD_LTE_DISABLE), (std::vector<std::vector<int32_t>> { Record(ZQD_LTE_DISABLE, { 0, 0, 201, 0 }) }));

    // The host hears the order it asked for, not the one the modem runs.
    bench.modem.AnswerOnce("AT^SYSCFGEX?", { SysCfgLine("0201"), "OK" });
    auto get = Request(VRIL_REQUEST_GET_PREFERRED_NETWORK_TYPE, {});
    ASSERT_TRUE(get);
    EXPECT_EQ(get->Ints(), std::vector<int32_t> { 65 });

    // LTE is already off: no second event.
    auto again = Request(VRIL_REQUEST_SET_PREFERRED_NETWORK_TYPE, { 65 });
    ASSERT_TRUE(again);
    EXPECT_EQ(Sent(), std::vector<std::string> { "AT^SYSCFGEX=\"0201\",40000000,1,0,40000000,0,0" });
    EXPECT_EQ(Records(ZQD_LTE_DISABLE).size(), 1u);
    EXPECT_EQ(Records(ZQD_LTE_RESUME).size(), 0u);

    // Data allowed again: the whole order, and LTE comes back two seconds later.
    ASSERT_EQ(SetParameter("persist.ril.m0_ps_allow", "1"), 0);
    g_now = 1002;
    auto back = Request(VRIL_REQUEST_SET_PREFERRED_NETWORK_TYPE, { 65 });
    ASSERT_TRUE(back);
    EXPECT_EQ(back->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Sent(), std::vector<std::string> { Command("08030201", 1, 2) });
    EXPECT_EQ(Records(ZQD_LTE_RESUME), (std::vector<std::vector<int32_t>> { Record(ZQD_LTE_RESUME, { 0, 0, 30201, 8, 2 }) }));
    EXPECT_EQ(Records(ZQD_LTE_DISABLE).size(), 1u);

    // The host names the reason of the next removal.
    auto wrongLength = Request(VRIL_REQUEST_EXT_SET_LTE_STATE_TYPE, { 1 });
    ASSERT_TRUE(wrongLength);
    EXPECT_EQ(wrongLength->error, VRIL_E_GENERIC_FAILURE);
    auto named = Request(VRIL_REQUEST_EXT_SET_LTE_STATE_TYPE, { 1, 5 });
    ASSERT_TRUE(named);
    EXPECT_EQ(named->error, VRIL_E_SUCCESS);
    ASSERT_EQ(SetParameter("persist.ril.m0_ps_allow", "0"), 0);
    auto off = Request(VRIL_REQUEST_SET_PREFERRED_NETWORK_TYPE, { 9 });
    ASSERT_TRUE(off);
    EXPECT_EQ(Records(ZQD_LTE_DISABLE).back(), Record(ZQD_LTE_DISABLE, { 0, 5, 201, 0 }));
    EXPECT_EQ(Param("persist.odm.ril.prefer_nw"), "030201");
}

TEST_F(SystemConfig, DsdsOtherModesKeepAModemWithoutDataCsOnly)
{
    bench.Start({ { "persist.odm.ril.c_roam", "false" }, { "persist.odm.ril.dsds.enabled", "true" },
        { "persist.ril.m0_ps_allow", "0" } });
    auto gsm = Request(VRIL_REQUEST_SET_PREFERRED_NETWORK_TYPE, { 9 });
    ASSERT_TRUE(gsm);
    EXPECT_EQ(gsm->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Sent(), std::vector<std::string> { "AT^SYSCFGEX=\"0201\",40000000,1,0,40000000,0,0" });
    EXPECT_EQ(Param("persist.odm.ril.prefer_nw"), "030201");
    auto refused = Request(VRIL_REQUEST_SET_PREFERRED_NETWORK_TYPE, { 12 });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(Sent(), std::vector<std::string> {});
    EXPECT_EQ(Param("persist.odm.ril.prefer_nw"), "030201");
}

TEST_F(SystemConfigTwoModems, DsdsModemOneKeepsLteByItsCapability)
{
    bench.Start({ { "persist.odm.ril.dsds.enabled", "true" }, { "persist.odm.ril.support_lte_modem1", "true" } });
    StandinDovetelSetM1LteCap(1);
    auto lte = Request(VRIL_REQUEST_SET_PREFERRED_NETWORK_TYPE, { 65 }, 1);
    ASSERT_TRUE(lte);
    EXPECT_EQ(lte->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Sent("AT^SYSCFGEX=", 1), std::vector<std::string> { Command("08030201", 1, 2) });
    EXPECT_EQ(Param("persist.odm.ril.prefer_nw_modem1"), "08030201");
    EXPECT_EQ(Records(ZQD_LTE_DISABLE, 1).size(), 0u);

    StandinDovetelSetM1LteCap(0);
    auto noLte = Request(VRIL_REQUEST_SET_PREFERRED_NETWORK_TYPE, { 65 }, 1);
    ASSERT_TRUE(noLte);
    EXPECT_EQ(Sent("AT^SYSCFGEX=", 1), std::vector<std::string> { Command("080201", 1, 2) });
    // Word 3 leaves the NR code out, word 4 names it.
    EXPECT_EQ(Records(ZQD_LTE_DISABLE, 1),
        (std::vector<std::vector<int32_t>> { Record(ZQD_LTE_DISABLE, { 1, 0, 201, 8 }) }));
    EXPECT_EQ(Records(ZQD_LTE_DISABLE, 0).size(), 0u);
}

// ---- RAT and service domain (558) ------------------------------------------------------

struct RatDomainCase {
    int32_t value;
    int32_t srvDomain;
    bool nonroam;
    const char *command; // nullptr: refused before anything is written
};

const RatDomainCase kRatDomainCases[] = {
    { 9, 1, false, "AT^SYSCFGEX=\"030201\",40000000,1,1,40000000,0,0" },
    { 9, 1, true, "AT^SYSCFGEX=\"030201\",40000000,3,1,40000000,0,0" },
    { 0, 0, false, "AT^SYSCFGEX=\"0201\",40000000,1,0,40000000,0,0" },
    { 4, 4, false, "AT^SYSCFGEX=\"0407\",40000000,1,4,40000000,0,0" },
    { 65, 5, false, "AT^SYSCFGEX=\"08030201\",40000000,1,5,40000000,0,0" },
    { 30, 7, false, "AT^SYSCFGEX=\"03\",40000000,1,1,40000000,0,0" }, // fixed commands ignore the domain
    { 31, 0, true, "AT^SYSCFGEX=\"03\",40000000,1,1,40000000,0,0" },
    { 52, 3, false, "AT^SYSCFGEX=\"0201\",40000000,1,2,40000000,0,0" },
    { 61, 1, false, "AT^SYSCFGEX=\"00\",40000000,1,2,40000000,0,0" },
    { 9, 3, false, nullptr },
    { 9, 6, false, nullptr },
    { 9, -1, false, nullptr },
    { 7, 1, false, nullptr },
    { 10, 2, false, nullptr },
};

TEST_F(SystemConfig, RatAndDomainOutsideDsds)
{
    bench.Start();
    for (const RatDomainCase &c : kRatDomainCases) {
        ASSERT_EQ(SetParameter("ro.odm.config.ril.nonroam_support", c.nonroam ? "true" : "false"), 0);
        auto done = Request(VRIL_REQUEST_EXT_SET_NETWORK_RAT_AND_SRVDOMAIN_CFG, { c.value, c.srvDomain });
        ASSERT_TRUE(done);
        std::string name = std::to_string(c.value) + "/" + std::to_string(c.srvDomain);
        EXPECT_EQ(done->error, c.command != nullptr ? VRIL_E_SUCCESS : VRIL_E_GENERIC_FAILURE) << name;
        std::vector<std::string> expected;
        if (c.command != nullptr) {
            expected.push_back(c.command);
        }
        EXPECT_EQ(Sent(), expected) << name;
        EXPECT_EQ(PendingCommand(), "(none)") << name;
    }
}

// Refused during a call, the command is answered as accepted and kept: the
// replay after the call sends it until the modem takes it.
TEST_F(SystemConfig, RatAndDomainRefusedDuringACallIsReplayedAfterIt)
{
    bench.Start();
    const std::string cmd = Command("030201", 1, 1);
    bench.modem.AnswerOnce("AT^SYSCFGEX=", { "+CME ERROR: 302" });
    auto refused = Request(VRIL_REQUEST_EXT_SET_NETWORK_RAT_AND_SRVDOMAIN_CFG, { 9, 1 });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->error, VRIL_E_SUCCESS);
    EXPECT_EQ(PendingCommand(), cmd);

    bench.modem.AnswerOnce(cmd, { "ERROR" });
    OnChannel0([] { SetSyscfgexAfterCall(nullptr); });
    EXPECT_EQ(Sent(), std::vector<std::string> { cmd });
    EXPECT_EQ(PendingCommand(), cmd);

    OnChannel0([] { SetSyscfgexAfterCall(nullptr); });
    EXPECT_EQ(Sent(), std::vector<std::string> { cmd });
    EXPECT_EQ(PendingCommand(), "(none)");

    // Any other refusal fails, and the command still waits.
    bench.modem.AnswerOnce("AT^SYSCFGEX=", { "+CME ERROR: 100" });
    auto failed = Request(VRIL_REQUEST_EXT_SET_NETWORK_RAT_AND_SRVDOMAIN_CFG, { 11, 2 });
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(PendingCommand(), Command("03", 1, 2));
    // A newer accepted choice replaces it.
    auto accepted = Request(VRIL_REQUEST_EXT_SET_NETWORK_RAT_AND_SRVDOMAIN_CFG, { 12, 2 });
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->error, VRIL_E_SUCCESS);
    EXPECT_EQ(PendingCommand(), "(none)");
}

TEST_F(SystemConfig, RatAndDomainInDsds)
{
    bench.Start({ { "persist.odm.ril.dsds.enabled", "true" } });
    // Modem 0 carries data: the whole order, with both domains.
    bench.modem.AnswerOnce("AT^SYSCFGEX=", { "+CME ERROR: 302" });
    auto older = Request(VRIL_REQUEST_EXT_SET_NETWORK_RAT_AND_SRVDOMAIN_CFG, { 9, 1 });
    ASSERT_TRUE(older);
    EXPECT_EQ(older->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Sent(), std::vector<std::string> { Command("030201", 1, 2) });
    EXPECT_EQ(PendingCommand(), Command("030201", 1, 2));

    // Domain 5 goes out as asked and is kept like any other.
    bench.modem.AnswerOnce("AT^SYSCFGEX=", { "+CME ERROR: 302" });
    auto domain5 = Request(VRIL_REQUEST_EXT_SET_NETWORK_RAT_AND_SRVDOMAIN_CFG, { 65, 5 });
    ASSERT_TRUE(domain5);
    EXPECT_EQ(domain5->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Sent(), std::vector<std::string> { Command("08030201", 1, 5) });
    EXPECT_EQ(PendingCommand(), Command("08030201", 1, 5));
    OnChannel0([] { SetSyscfgexAfterCall(nullptr); });
    EXPECT_EQ(Sent(), std::vector<std::string> { Command("08030201", 1, 5) });
    EXPECT_EQ(PendingCommand(), "(none)");

    auto invalid = Request(VRIL_REQUEST_EXT_SET_NETWORK_RAT_AND_SRVDOMAIN_CFG, { 9, 3 });
    ASSERT_TRUE(invalid);
    EXPECT_EQ(invalid->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(Sent(), std::vector<std::string> {});
    auto noOrder = Request(VRIL_REQUEST_EXT_SET_NETWORK_RAT_AND_SRVDOMAIN_CFG, { 70, 1 });
    ASSERT_TRUE(noOrder);
    EXPECT_EQ(noOrder->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(Sent(), std::vector<std::string> {});

    auto accepted = Request(VRIL_REQUEST_EXT_SET_NETWORK_RAT_AND_SRVDOMAIN_CFG, { 12, 0 });
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Sent(), std::vector<std::string> { Command("0302", 1, 2) });
    EXPECT_EQ(Param("persist.odm.ril.prefer_nw"), "0302");
    EXPECT_EQ(PendingCommand(), "(none)");
}

// ---- GSM removal --------------------------------------------------------------------------

struct ResetCase {
    const char *order;
    const char *command; // nullptr: nothing after the query
};

void CheckResetNetworkMode(RadioBench &bench, const ResetCase &c)
{
    bench.modem.AnswerOnce("AT^SYSCFGEX?", { SysCfgLine(c.order), "OK" });
    size_t from = bench.modem.CommandCount();
    ASSERT_TRUE(testkit::OnCommandThread(0, 0, [] { ResetNetworkMode(nullptr); }));
    std::vector<std::string> expected = { "AT^SYSCFGEX?" };
    if (c.command != nullptr) {
        expected.push_back(c.command);
    }
    EXPECT_EQ(bench.CommandTexts(0, 0, from), expected) << c.order;
}

TEST_F(SystemConfig, GsmRemovalTakesGsmOutOfTheOrder)
{
    bench.Start();
    const ResetCase cases[] = {
        { "030201", "AT^SYSCFGEX=\"0302\",40000000,1,2,40000000,0,0" },
        { "00", "AT^SYSCFGEX=\"0302\",40000000,1,2,40000000,0,0" },
        { "0201", "AT^SYSCFGEX=\"02\",40000000,1,2,40000000,0,0" },
        { "01", nullptr },
        { "0302", nullptr },
        { "03\x01" "01", nullptr }, // not an order the modem can be given back
    };
    for (const ResetCase &c : cases) {
        CheckResetNetworkMode(bench, c);
    }
    bench.modem.AnswerOnce("AT^SYSCFGEX?", { "ERROR" });
    size_t from = bench.modem.CommandCount();
    ASSERT_TRUE(testkit::OnCommandThread(0, 0, [] { ResetNetworkMode(nullptr); }));
    EXPECT_EQ(bench.CommandTexts(0, 0, from), std::vector<std::string> { "AT^SYSCFGEX?" });
}

TEST_F(SystemConfig, GsmRemovalOfAutomaticOnAnNrModem)
{
    bench.Start({ { "const.vendor.ril.network.qav.support_nr", "true" } });
    CheckResetNetworkMode(bench, { "00", "AT^SYSCFGEX=\"080302\",40000000,1,2,40000000,0,0" });
}

// ---- the configuration record -------------------------------------------------------------

TEST_F(SystemConfig, ConfigurationRecordIsReadAndWrittenBack)
{
    bench.Start();
    bench.modem.AnswerOnce("AT^SYSCFGEX?", { SysCfgLine("030201"), "OK" });
    SysCfgInfo info {};
    int32_t ret = -1;
    OnChannel0([&] { ret = GetSysCfgInfo(&info); });
    ASSERT_EQ(ret, 0);
    EXPECT_STREQ(info.acqorder, "030201");
    EXPECT_EQ(info.guBand, 0x3FFFFFFF);
    EXPECT_EQ(info.roam, 1);
    EXPECT_EQ(info.srvDomain, 2);
    EXPECT_EQ(info.lteBand, 0x7FFFFFFFFFFFFFFF);

    SysCfgInfo satellite = info;
    strcpy(satellite.acqorder, "09");
    OnChannel0([&] { ret = SetSysCfgInfo(&satellite); });
    EXPECT_EQ(ret, 0);
    EXPECT_EQ(Sent(), std::vector<std::string> { "AT^SYSCFGEX=\"09\",3FFFFFFF,1,2,7FFFFFFFFFFFFFFF,," });
    bench.modem.AnswerOnce("AT^SYSCFGEX=", { "ERROR" });
    OnChannel0([&] { ret = SetSysCfgInfo(&info); });
    EXPECT_EQ(ret, -1);
    strcpy(satellite.acqorder, "0\"1");
    OnChannel0([&] { ret = SetSysCfgInfo(&satellite); });
    EXPECT_EQ(ret, -1);
    EXPECT_EQ(Sent(), std::vector<std::string> {});

    const std::vector<std::vector<std::string>> bad = {
        { "^SYSCFGEX: \"0302010405060708\",3FFFFFFF,1,2,7FFFFFFFFFFFFFFF", "OK" },
        { "^SYSCFGEX: \"0201\",3FFFFFFF,1,x,7FFFFFFFFFFFFFFF", "OK" },
        { "^SYSCFGEX: \"0201\",3FFFFFFF,1,2", "OK" },
        { "^SYSCFGEX: \"0201\",G,1,2,7FFFFFFFFFFFFFFF", "OK" },
        { "OK" },
        { "ERROR" },
    };
    for (const auto &answer : bad) {
        bench.modem.AnswerOnce("AT^SYSCFGEX?", answer);
        SysCfgInfo untouched {};
        OnChannel0([&] { ret = GetSysCfgInfo(&untouched); });
        EXPECT_EQ(ret, -1) << answer[0];
        EXPECT_STREQ(untouched.acqorder, "") << answer[0];
    }
}

} // namespace
