// The eSIM end to end: the slot mapping request (745) with its refusals,
// its command sequence and the slot powered on again after a refused
// switch; the eSIM of slot 0 that the product's eSIM type decides; the card
// power of slot 1 and the eSIM reports.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "card_status.h"
#include "radio_bench.h"
#include "ril_platform.h"
#include "sim_services.h"
#include "testkit_gtest.h"
#include "vril_request_ids.h"
#include "vril_unsol_ids.h"

using namespace radio_test;

namespace {

const std::vector<std::string> kSwitchToEsim = { "AT^CARDTYPEEX?", "AT^HVSST=1,0", "AT^ESIMSWITCH=1,1",
    "AT^HVSST=1,1" };

struct EsimBench : public RadioBench {
    EsimBench() : RadioBench(ModemOptions {}) {}

    std::optional<testkit::Completion> Map(const std::vector<int32_t> &slotMap)
    {
        const void *data = slotMap.empty() ? nullptr : slotMap.data();
        return host.WaitCompletion(
            host.Request(VRIL_REQUEST_EXT_SET_SIMSLOTS_MAPPING, data, slotMap.size() * sizeof(int32_t), 0));
    }

    size_t StatusReportsAfter(uint64_t seq) const
    {
        size_t n = 0;
        for (const auto &report : host.Reports()) {
            n += report.id == VRIL_UNSOL_RESPONSE_SIM_STATUS_CHANGED && report.seq > seq ? 1 : 0;
        }
        return n;
    }
};

int32_t SwitchStep()
{
    int32_t step = -1;
    OnModemThread(0, [&] { step = GetEsimSwitchStep(); });
    return step;
}

int32_t Word(const std::vector<uint8_t> &bytes, size_t offset)
{
    int32_t value = 0;
    memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

std::vector<std::string> DecodeEid(const void *data, size_t len)
{
    if (data == nullptr || len != sizeof(VrilCardStatus)) {
        return {};
    }
    const char *eid = static_cast<const VrilCardStatus *>(data)->eid;
    return { eid == nullptr ? testkit::kNullString : eid };
}

} // namespace

// The slot mapping on a product of three slots and two modems, for the
// modem of slot 1. The rows run in this order.
struct MappingCase {
    const char *name;
    std::vector<int32_t> slotMap;
    std::vector<std::string> esimSwitch; // the answer of "AT^ESIMSWITCH=", empty: the default OK
    std::vector<std::string> commands;
    int32_t error;
};

TEST(SimSlotsMapping, SequenceAndRefusals)
{
    const MappingCase cases[] = {
        { "to the eSIM", { 0, 1 }, {}, kSwitchToEsim, VRIL_E_SUCCESS },
        { "to the card, no card in the tray", { 0, 0 }, {},
            { "AT^CARDTYPEEX?", "AT^HVSST=1,0", "AT^ESIMSWITCH=1,0" }, VRIL_E_SUCCESS },
        { "slot map 2", { 0, 2 }, {}, {}, VRIL_E_GENERIC_FAILURE },
        { "slot map -1", { 0, -1 }, {}, {}, VRIL_E_GENERIC_FAILURE },
        { "the switch refused powers the slot on again", { 0, 1 }, { "+CME ERROR: 3" }, kSwitchToEsim,
            VRIL_E_GENERIC_FAILURE },
        { "one element", { 0 }, {}, {}, VRIL_E_REQUEST_NOT_SUPPORTED },
        { "no data", {}, {}, {}, VRIL_E_GENERIC_FAILURE },
    };
    EsimBench bench;
    bench.Start({ { "const.ril.esim_type", "3" }, { "persist.ril.sim_slot_cfg", "1" } });
    for (const MappingCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(property_set("odm.ril.modem.auto_sim_pin", "true"), 0);
        ASSERT_EQ(property_set("odm.ril.esim1.isdr_session", "open"), 0);
        int rule = c.esimSwitch.empty() ? -1 : bench.modem.AnswerOnce("AT^ESIMSWITCH=", c.esimSwitch);
        size_t commands = bench.modem.CommandCount();
        auto done = bench.Map(c.slotMap);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, c.error);
        EXPECT_FALSE(done->hasData);
        EXPECT_EQ(bench.CommandTexts(0, -1, commands), c.commands);
        EXPECT_EQ(SwitchStep(), 0);
        bool switched = c.error == VRIL_E_SUCCESS;
        // A switch is followed by a SIM status report, sent after the answer.
        if (switched) {
            uint64_t answered = done->seq;
            EXPECT_TRUE(bench.host.WaitReport(VRIL_UNSOL_RESPONSE_SIM_STATUS_CHANGED, 0,
                [answered](const testkit::Report &r) { return r.seq > answered; }));
        }
        EXPECT_EQ(bench.StatusReportsAfter(done->seq), switched ? 1u : 0u);
        EXPECT_EQ(Param("odm.ril.modem.auto_sim_pin"), switched ? "false" : "true");
        EXPECT_EQ(Param("odm.ril.esim1.isdr_session"), switched ? "" : "open");
        if (rule >= 0) {
            bench.modem.RemoveRule(rule);
        }
    }
    EXPECT_TRUE(bench.host.Log().HasLog("simtray not in so not power on slave sim"));
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

TEST(SimSlotsMapping, PassThroughRefusedWithoutACommand)
{
    EsimBench bench;
    bench.Start({ { "const.ril.esim_type", "3" }, { "persist.ril.sim_slot_cfg", "1" } });
    OnModemThread(0, [] { SetPassThroughState(1); });
    size_t commands = bench.modem.CommandCount();
    auto done = bench.Map({ 0, 1 });
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(bench.modem.CommandCount(), commands);
}

// Only a product of three slots and two modems maps slots, and only for the
// modem of slot 1.
struct UnsupportedCase {
    const char *name;
    std::vector<std::pair<std::string, std::string>> params;
};

void ExpectNotSupported(const UnsupportedCase &c)
{
    EsimBench bench;
    bench.Start(c.params);
    size_t commands = bench.modem.CommandCount();
    auto done = bench.Map({ 0, 1 });
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_REQUEST_NOT_SUPPORTED);
    EXPECT_EQ(bench.modem.CommandCount(), commands);
}

TEST(SimSlotsMapping, EsimTypeUnsetIsNotSupported)
{
    ExpectNotSupported({ "unset", { { "persist.ril.sim_slot_cfg", "1" } } });
}

TEST(SimSlotsMapping, EsimTypeOtherThanThreeIsNotSupported)
{
    ExpectNotSupported({ "type 6", { { "const.ril.esim_type", "6" }, { "persist.ril.sim_slot_cfg", "1" } } });
}

TEST(SimSlotsMapping, ModemOfSlotZeroIsNotSupported)
{
    ExpectNotSupported({ "slot 0", { { "const.ril.esim_type", "3" } } });
}

// The eSIM of slot 0 counts only on a product of eSIM type 6: elsewhere it
// is a normal card and its EID is forgotten; there an absent status with a
// readable EID is a present card (an empty profile) without applications.
void GetStatusOfAbsentEsimOnSlotZero(EsimBench &bench, std::optional<testkit::Completion> &done)
{
    bench.modem.Answer("AT+CPIN?", { "+CME ERROR: 10" });
    bench.modem.Answer("AT^ESIMEID?", { "^ESIMEID: \"89049032123451234512345678901235\"", "OK" });
    OnModemThread(0, [] {
        SetCardIsEsim(1);
        SetCardEid(nullptr);
    });
    done = bench.host.WaitCompletion(bench.host.Request(VRIL_REQUEST_GET_SIM_STATUS, nullptr, 0, 0));
}

TEST(EsimCardStatus, EsimOnSlotZeroCountsWithEsimTypeSix)
{
    EsimBench bench;
    bench.host.SetCompletionDecoder(VRIL_REQUEST_GET_SIM_STATUS, DecodeEid);
    bench.Start({ { "const.ril.esim_type", "6" } });
    std::optional<testkit::Completion> done;
    GetStatusOfAbsentEsimOnSlotZero(bench, done);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Word(done->bytes, offsetof(VrilCardStatus, cardState)), VRIL_CARDSTATE_PRESENT);
    EXPECT_EQ(Word(done->bytes, offsetof(VrilCardStatus, numApplications)), 0);
    EXPECT_EQ(done->decoded, std::vector<std::string> { "89049032123451234512345678901235" });
    EXPECT_TRUE(bench.modem.HasCommand("AT^ESIMEID?"));
}

TEST(EsimCardStatus, EsimOnSlotZeroIsANormalCardWithoutEsimTypeSix)
{
    EsimBench bench;
    bench.host.SetCompletionDecoder(VRIL_REQUEST_GET_SIM_STATUS, DecodeEid);
    bench.Start({ { "const.ril.esim_type", "3" } });
    OnModemThread(0, [] { SetCardEid("89049032123451234512345678901235"); });
    std::optional<testkit::Completion> done;
    GetStatusOfAbsentEsimOnSlotZero(bench, done);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Word(done->bytes, offsetof(VrilCardStatus, cardState)), VRIL_CARDSTATE_ABSENT);
    EXPECT_EQ(done->decoded, std::vector<std::string> { "" });
    EXPECT_FALSE(bench.modem.HasCommand("AT^ESIMEID?"));
    uint8_t isEsim = 1;
    OnModemThread(0, [&] { isEsim = GetCardIsEsim(); });
    EXPECT_EQ(isEsim, 0u);
}

// The card power of slot 1: 0 off, 1 on, anything else nothing.
TEST(EsimCardPower, OffOnAndNothingElse)
{
    EsimBench bench;
    bench.Start();
    const std::pair<int32_t, std::vector<std::string>> cases[] = {
        { 0, { "AT^HVSST=1,0" } }, { 1, { "AT^HVSST=1,1" } }, { 2, {} }, { -1, {} },
    };
    for (const auto &[state, commands] : cases) {
        size_t from = bench.modem.CommandCount();
        ASSERT_TRUE(testkit::OnCommandThread(0, 2, [state = state] { SetFusionEsimCardPower(state); }));
        EXPECT_EQ(bench.CommandTexts(0, -1, from), commands) << state;
    }
}

TEST(EsimReports, SimTypeAndSlotOneInsertion)
{
    EsimBench bench;
    bench.Start();
    size_t from = bench.host.Reports().size();
    OnModemThread(0, [] {
        SetCardIsEsim(1);
        UnsolSimType(1);
        ReportSim1InsertWhenEsim();
    });
    std::vector<testkit::Report> reports = bench.host.Reports();
    std::vector<int32_t> ids;
    for (size_t i = from; i < reports.size(); i++) {
        ids.push_back(reports[i].id);
    }
    EXPECT_EQ(ids, (std::vector<int32_t> { VRIL_UNSOL_EXT_SIM_TYPE, VRIL_UNSOL_RESPONSE_SIM_STATUS_CHANGED,
                       VRIL_UNSOL_EXT_RIL_ZQD_IND }));
    ASSERT_EQ(reports.size(), from + 3);
    EXPECT_EQ(reports[from].Ints(), std::vector<int32_t> { 1 });
    EXPECT_FALSE(reports[from + 1].hasData);
    std::vector<int32_t> record(22, 0);
    record[0] = 13;
    record[1] = 1;
    record[2] = 2;
    EXPECT_EQ(reports[from + 2].Ints(), record);
}
