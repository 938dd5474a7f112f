// The booster events end to end, one table over the events: the message,
// the parameters and radio state it meets, the modem's answers, and then the
// exact commands on the OEM-hook channel and the TLV reports, which all come
// before the answer 0 of request 59.
#include "booster_kit.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>

#include "booster_adapt.h"
#include "booster_commands.h"
#include "booster_events.h"

using namespace boostertest;

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;
using Answers = std::vector<std::pair<std::string, std::vector<std::string>>>;

struct EventRow {
    const char *name;
    uint16_t event;
    Bytes data;
    Params params;
    VrilRadioState radio;
    Answers answers;
    std::vector<std::string> prompts; // commands answered with the "> " prompt
    std::vector<std::string> commands;
    std::vector<Bytes> tlvs;
};

// Every parameter a row may set, at the value that means "unset".
const Params kBaseline = {
    { "const.vendor.ril.power.rrc.nr_microsleep", "false" },
    { "const.vendor.ril.power.bwp.local_bwp", "false" },
    { "const.vendor.ril.power.pkt.up_pkt_converge", "false" },
    { "const.vendor.ril.power.cdrx.cdrx_para", "false" },
    { "const.vendor.ril.power.cdrx.local_cdrx", "false" },
    { "const.vendor.ril.power.rxtx.rx_antnum_switch", "false" },
    { "const.vendor.ril.power.rxtx.tx_antnum_switch", "false" },
    { "const.vendor.ril.power.rxtx.induce_disable_ca", "false" },
    { "const.vendor.ril.power.sleep.nr_powersaving_support", "false" },
    { "ro.config.ril.fusion_modem_support", "false" },
    { "ro.odm.ril.vonr_type", "" },
    { "persist.ril.sim_slot_cfg", "" },
};

const Params kAllPower = {
    { "const.vendor.ril.power.rrc.nr_microsleep", "true" },
    { "const.vendor.ril.power.bwp.local_bwp", "true" },
    { "const.vendor.ril.power.pkt.up_pkt_converge", "true" },
    { "const.vendor.ril.power.cdrx.cdrx_para", "true" },
    { "const.vendor.ril.power.rxtx.rx_antnum_switch", "true" },
    { "const.vendor.ril.power.rxtx.tx_antnum_switch", "true" },
    { "const.vendor.ril.power.rxtx.induce_disable_ca", "true" },
};

constexpr VrilRadioState OFF = VRIL_RADIO_STATE_OFF;
constexpr VrilRadioState ON = VRIL_RADIO_STATE_ON_SIM_NOT_READY;

Bytes Result(uint16_t type, int32_t value)
{
    return WaveMappingFrame(Tlv(type, Ints({ value })));
}

Bytes Fusion(uint16_t module, uint16_t len, const Bytes &stream)
{
    Bytes b;
    PutU16(b, module);
    PutU16(b, len);
    return Cat(b, stream);
}

std::vector<EventRow> Rows()
{
    const Bytes stream251(251, 0x3C);
    return {
        // Radio tuning: the common form, exact lengths.
        { "TxPower2", 16, Ints({ 2 }), {}, OFF, {}, {}, { "AT^NRPHYCOMCFG=2,0" }, {} },
        { "TxPower1", 16, Ints({ 1 }), {}, OFF, {}, {}, { "AT^NRPHYCOMCFG=2,1" }, {} },
        { "TxPowerShort", 16, Bytes(3, 1), {}, OFF, {}, {}, {}, {} },
        { "TxPowerLong", 16, Bytes(5, 1), {}, OFF, {}, {}, {}, {} },
        { "SleepOn", 20, Ints({ 1 }), {}, OFF, {}, {}, { "AT^UEAIMODENTF=0,1" }, {} },
        { "SleepOff", 20, Ints({ 7 }), {}, OFF, {}, {}, { "AT^UEAIMODENTF=0,0" }, {} },
        { "SleepLong", 20, Bytes(5, 0), {}, OFF, {}, {}, {}, {} },
        { "RubbishRadioOn", 24, Ints({ 1 }), {}, ON, {}, {}, { "AT+CFUN=0", "AT+CFUN=1" }, {} },
        { "RubbishFirstRefused", 24, Ints({ 1 }), {}, ON, { { "AT+CFUN=0", { "ERROR" } } }, {},
            { "AT+CFUN=0", "AT+CFUN=1" }, {} },
        { "RubbishRadioOff", 24, Ints({ 1 }), {}, OFF, {}, {}, {}, {} },
        { "RubbishZero", 24, Ints({ 0 }), {}, ON, {}, {}, {}, {} },
        { "RubbishShort", 24, Bytes(3, 1), {}, ON, {}, {}, {}, {} },
        { "LocalCdrxOn", 25, Ints({ 1 }), { { "const.vendor.ril.power.cdrx.local_cdrx", "true" } }, OFF, {}, {},
            { "AT^NRPHYCOMCFG=9,1" }, {} },
        { "LocalCdrxTwo", 25, Ints({ 2 }), { { "const.vendor.ril.power.cdrx.local_cdrx", "true" } }, OFF, {}, {},
            { "AT^NRPHYCOMCFG=9,0" }, {} },
        { "LocalCdrxPropOff", 25, Ints({ 1 }), {}, OFF, {}, {}, {}, {} },
        { "FreqDsda", 27, Ints({ 5 }), {}, OFF, {}, {}, {}, {} },
        { "FreqDsdaLong", 27, Bytes(5, 9), {}, OFF, {}, {}, {}, {} },
        { "MotionOther", 32, Ints({ 5 }), {}, OFF, {}, {}, {}, {} },
        { "MotionAirport", 32, Ints({ 3 }), {}, OFF, {}, {}, { "AT^UEMOTIONMODENTF=3" }, {} },
        { "MotionMetro", 32, Ints({ 1 }), {}, OFF, {}, {}, { "AT^UEMOTIONMODENTF=1" }, {} },
        { "MotionShort", 32, Bytes(3, 3), {}, OFF, {}, {}, {}, {} },
        { "MsdpShort", 33, Bytes(3, 3), {}, OFF, {}, {}, {}, {} },
        { "Reversed", 41, Ints({ 1 }), {}, OFF, {}, {}, { "AT^ERRCCAPCFG=0,0", "AT^NRRCCAPCFG=0,1,0,1,0,1,0,0,0,0" }, {} },
        { "NotReversed", 41, Ints({ 0 }), {}, OFF, {}, {}, { "AT^ERRCCAPCFG=0,1", "AT^NRRCCAPCFG=0,0,0,1,0,0,0,0,0,0" },
            {} },
        { "ReversedLong", 41, Bytes(5, 1), {}, OFF, {}, {}, {}, {} },
        { "K1K2", 44, Ints({ 504990, 17, -3, 4 }), {}, OFF, {}, {}, { "AT^NRPHYCOMCFG=15,504990,17,-3,4" }, {} },
        { "K1K2Short", 44, Bytes(15, 1), {}, OFF, {}, {}, {}, {} },
        { "K1K2Long", 44, Bytes(17, 1), {}, OFF, {}, {}, {}, {} },
        { "QuickRelease", 18, Ints({ 10, 20, 30 }), {}, OFF, {}, {},
            { "AT^NRPOWERSAVINGCFG=1,1,0,0,10", "AT^NRRCCAPCFG=4,1,30,180,1,1,0x00000001,0" }, {} },
        { "QuickReleasePowerSaving", 18, Ints({ 10, 20, 30 }),
            { { "const.vendor.ril.power.sleep.nr_powersaving_support", "true" } }, OFF, {}, {},
            { "AT^NRPOWERSAVINGCFG=1,1,0,10,20" }, {} },
        { "QuickReleaseShort", 18, Bytes(11, 1), {}, OFF, {}, {}, {}, {} },
        { "QuickReleaseLong", 18, Bytes(13, 1), {}, OFF, {}, {}, {}, {} },
        { "MicroSleep31", 11, Ints({ 31 }), kAllPower, OFF, {}, {},
            { "AT^NRPHYCOMCFG=0,1", "AT^NRPHYCOMCFG=1,1", "AT^NLL2COMCFG=0,0,1,2", "AT^NRPOWERSAVINGCFG=0,1,9,11,0xFF,0xFF",
                "AT^NRPOWERSAVINGCFG=3,0" }, {} },
        { "MicroSleep0", 11, Ints({ 0 }), kAllPower, OFF, {}, {},
            { "AT^NRPHYCOMCFG=0,0", "AT^NRPHYCOMCFG=1,0", "AT^NLL2COMCFG=0,0,0,0",
                "AT^NRPOWERSAVINGCFG=0,1,0xFF,0xFF,0xFF,0xFF", "AT^NRPOWERSAVINGCFG=3,2" }, {} },
        { "MicroSleepPropsOff", 11, Ints({ 31 }), {}, OFF, {}, {}, {}, {} },
        { "MicroSleepLong", 11, Bytes(5, 0), kAllPower, OFF, {}, {}, {}, {} },
        { "PerformanceInCall", 19, Ints({ 0, 1 }), kAllPower, OFF, {}, {}, { "AT^NRRCCAPCFG=6,7" }, {} },
        { "PerformanceOff", 19, Ints({ 0, 0 }), kAllPower, OFF, {}, {},
            { "AT^NRPHYCOMCFG=4,1,1,0", "AT^NRPHYCOMCFG=6,1,1,0", "AT^NRRCCAPCFG=6,7" }, {} },
        { "PerformanceOn", 19, Ints({ 1, 0 }), kAllPower, OFF, {}, {},
            { "AT^NRPHYCOMCFG=4,0,0,0", "AT^NRPHYCOMCFG=6,0", "AT^NRRCCAPCFG=6,0" }, {} },
        { "PerformanceShort", 19, Bytes(7, 0), kAllPower, OFF, {}, {}, {}, {} },
        { "NpdcpAlive", 6, Ints({ 1, 30 }), {}, OFF, {}, {}, { "AT^NPDCPALIVECFG=1,30" }, {} },
        { "NpdcpAliveShort", 6, Bytes(7, 0), {}, OFF, {}, {}, {}, {} },
        { "NpdcpAliveLong", 6, Bytes(9, 0), {}, OFF, {}, {}, {}, {} },
        { "PrimarySlotSlave", 42, Ints({ 1, 1 }), {}, OFF, {}, {}, { "AT^PRIMARYSLOT=1" }, {} },
        { "PrimarySlotMismatch", 42, Ints({ 0, 1 }), {}, OFF, {}, {}, {}, {} },
        { "PrimarySlotSwapped", 42, Ints({ 1, 0 }), { { "persist.ril.sim_slot_cfg", "1,0" } }, OFF, {}, {},
            { "AT^PRIMARYSLOT=1" }, {} },
        { "PrimarySlotBadSlot", 42, Ints({ 2, 0 }), {}, OFF, {}, {}, {}, {} },
        { "PrimarySlotBadTarget", 42, Ints({ 0, 2 }), {}, OFF, {}, {}, {}, {} },
        { "PrimarySlotShort", 42, Bytes(7, 0), {}, OFF, {}, {}, {}, {} },
        { "GroByCommand", 14, Ints({ 5 }), {}, OFF, {}, {}, { "AT^RMNETCFG=1,,5" }, {} },
        { "GroShort", 14, Bytes(3, 0), {}, OFF, {}, {}, {}, {} },
        { "ImproveFreqWithoutFusion", 28, Ints({ 1 }), {}, OFF, {}, {}, {}, {} },
        // Votes and fallbacks that need no stored state.
        { "WeakSignalFallbackOff", 21, Ints({ 1 }), {}, OFF, {}, {}, { "AT^AUTON2LOPTCFG = 1,0,0,0,0,0,0,0,0,0" }, {} },
        { "WeakSignalFallbackOn", 21, Ints({ 0 }), {}, OFF, {}, {}, { "AT^AUTON2LOPTCFG = 1,0,1,1,0,0,0,0,0,0" }, {} },
        { "WeakSignalShort", 21, Bytes(3, 0), {}, OFF, {}, {}, {}, {} },
        { "ScgQuickAdd", 9, Ints({ 301 }), {}, OFF, {}, {},
            { "AT^ERRCCAPCFG=5,0,0", "AT^AUTON2LOPTCFG = 1,0,0,0,0,0,0,0,0,0", "AT^CONNECTRECOVERY" }, {} },
        { "ScgQuickAddOtherSequence", 9, Ints({ 300 }), {}, OFF, {}, {}, {}, {} },
        { "ScgQuickAddLong", 9, Bytes(5, 0), {}, OFF, {}, {}, {}, {} },
        { "ProtocolConfigStoresOnly", 15, Cat(Ints({ 1, 15, 6, 1 }), Text("1")), {}, OFF, {}, {}, {}, {} },
        // Call and IMS switches report their outcome.
        { "RoamingSet", 1005, Ints({ 1 }), {}, OFF, {}, {}, { "AT^ROAMIMSSERVICE=1" },
            { Result(BOOSTER_TLV_SET_VOLTE_ROAMING_RESULT, 0) } },
        { "RoamingSetRefused", 1005, Ints({ 0 }), {}, OFF, { { "AT^ROAMIMSSERVICE=", { "ERROR" } } }, {},
            { "AT^ROAMIMSSERVICE=0" }, { Result(BOOSTER_TLV_SET_VOLTE_ROAMING_RESULT, -1) } },
        { "RoamingSetShort", 1005, Bytes(3, 1), {}, OFF, {}, {}, {},
            { Result(BOOSTER_TLV_SET_VOLTE_ROAMING_RESULT, -1) } },
        { "RoamingGet", 1004, {}, {}, OFF, { { "AT^ROAMIMSSERVICE?", { "^ROAMIMSSERVICE: 1", "OK" } } }, {},
            { "AT^ROAMIMSSERVICE?" }, { Result(BOOSTER_TLV_GET_VOLTE_ROAMING_RESULT, 1) } },
        { "RoamingGetNoLine", 1004, {}, {}, OFF, { { "AT^ROAMIMSSERVICE?", { "OK" } } }, {}, { "AT^ROAMIMSSERVICE?" },
            { Result(BOOSTER_TLV_GET_VOLTE_ROAMING_RESULT, -1) } },
        { "VonrType3", 1002, Ints({ 1 }), { { "ro.odm.ril.vonr_type", "3" } }, OFF, {}, {}, { "AT^NRRCCAPCFG=2,3" },
            { Result(BOOSTER_TLV_VONR_SWITCH_RESULT, 0) } },
        { "VonrType2", 1002, Ints({ 1 }), { { "ro.odm.ril.vonr_type", "2" } }, OFF, {}, {}, { "AT^NRRCCAPCFG=2,2" },
            { Result(BOOSTER_TLV_VONR_SWITCH_RESULT, 0) } },
        { "VonrType23", 1002, Ints({ 1 }), { { "ro.odm.ril.vonr_type", "23" } }, OFF, {}, {}, { "AT^NRRCCAPCFG=2,1" },
            { Result(BOOSTER_TLV_VONR_SWITCH_RESULT, 0) } },
        { "VonrOff", 1002, Ints({ 0 }), {}, OFF, {}, {}, { "AT^NRRCCAPCFG=2,0" },
            { Result(BOOSTER_TLV_VONR_SWITCH_RESULT, 0) } },
        { "VonrSwitch2", 1002, Ints({ 2 }), {}, OFF, {}, {}, {}, { Result(BOOSTER_TLV_VONR_SWITCH_RESULT, -1) } },
        { "Feature10", 1006, Ints({ 1, 0 }), {}, OFF, {}, {},
            { "AT^COMMBOOSTER=1,5,16,\"040000000800000001000000B0DC0E00\"" },
            { WaveMappingFrame(Tlv(BOOSTER_TLV_DYNAMIC_CALL_FEATURE_RESULT, Ints({ 1, 0 }))) } },
        { "Feature02", 1006, Ints({ 0, 2 }), {}, OFF, {}, {}, {},
            { WaveMappingFrame(Tlv(BOOSTER_TLV_DYNAMIC_CALL_FEATURE_RESULT, Ints({ 0, -1 }))) } },
        { "Feature22", 1006, Ints({ 2, 2 }), {}, OFF, {}, {}, { "AT^COMMBOOSTER=1,5,12,\"010000000400000002000000\"" },
            { WaveMappingFrame(Tlv(BOOSTER_TLV_DYNAMIC_CALL_FEATURE_RESULT, Ints({ 2, 0 }))) } },
        { "Feature40", 1006, Ints({ 4, 0 }), {}, OFF, {}, {}, {},
            { WaveMappingFrame(Tlv(BOOSTER_TLV_DYNAMIC_CALL_FEATURE_RESULT, Ints({ 4, -1 }))) } },
        { "FeatureShort", 1006, Bytes(7, 0), {}, OFF, {}, {}, {},
            { WaveMappingFrame(Tlv(BOOSTER_TLV_DYNAMIC_CALL_FEATURE_RESULT, Ints({ -1, -1 }))) } },
        { "VideoRbtOn", 1007, Ints({ 1 }), {}, OFF, {}, {},
            { "AT^COMMBOOSTER=1,5,12,\"060000000400000001000000\"", "AT^COMMBOOSTER=1,5,12,\"030000000400000001000000\"" },
            { Result(BOOSTER_TLV_VIDEO_RBT_CRS_RESULT, 0) } },
        { "VideoRbtFirstFails", 1007, Ints({ 0 }), {}, OFF, { { "AT^COMMBOOSTER=1,5,12,\"06", { "ERROR" } } }, {},
            { "AT^COMMBOOSTER=1,5,12,\"060000000400000000000000\"" }, { Result(BOOSTER_TLV_VIDEO_RBT_CRS_RESULT, -1) } },
        { "VideoRbtInvalid", 1007, Ints({ 2 }), {}, OFF, {}, {}, {}, { Result(BOOSTER_TLV_VIDEO_RBT_CRS_RESULT, -1) } },
        { "HighPrioScene", 31, Ints({ 3, 255, 255 }), {}, OFF, {}, {}, { "AT^ANTTUNERSCE = 3,255,255" }, {} },
        { "HighPrioSceneOff1", 31, Ints({ 3, 255, 1 }), {}, OFF, {}, {}, {}, {} },
        { "HighPrioSceneTuner4", 31, Ints({ 4, 0, 2 }), {}, OFF, {}, {}, {}, {} },
        { "HighPrioSceneShort", 31, Bytes(11, 0), {}, OFF, {}, {}, {}, {} },
        { "HighPrioSceneLong", 31, Bytes(13, 0), {}, OFF, {}, {}, {}, {} },
        { "EndTubeWithoutNr", 17, Ints({ 1 }), {}, OFF, {}, {}, {}, {} },
        { "FusionCall", 1001, Fusion(1, 2, { 0xAB, 0xCD }), {}, OFF, {}, {}, { "AT^FUSIONCALLRAW=1,2,\"ABCD\"" }, {} },
        { "FusionCallNegativeModule", 1001, Fusion(0xFFFF, 1, { 0x01 }), {}, OFF, {}, {}, { "AT^FUSIONCALLRAW=-1,1,\"01\"" },
            {} },
        { "FusionCallLongest", 1001, Fusion(7, 251, stream251), {}, OFF, {}, {},
            { "AT^FUSIONCALLRAW=7,251,\"" + Hex(stream251) + "\"" }, {} },
        { "FusionCallPastLimit", 1001, Fusion(7, 252, Bytes(252, 0x3C)), {}, OFF, {}, {}, {}, {} },
        { "FusionCallOverrun", 1001, Fusion(1, 3, { 0xAB, 0xCD }), {}, OFF, {}, {}, {}, {} },
        { "FusionCallEmpty", 1001, Fusion(1, 0, {}), {}, OFF, {}, {}, {}, {} },
        // UE policy: lengths from the message, PDUs after the prompt.
        { "PolicyComplete", 2, { 7, 8 }, {}, OFF, {}, {}, { "AT^CSUEPOLICY=7,8" }, {} },
        { "PolicyCompleteShort", 2, { 7 }, {}, OFF, {}, {}, {}, {} },
        { "PolicyRejectEmptyBlock", 3, { 1, 2, 0, 0 }, {}, OFF, {}, { "AT^CSUEPOLICY=1,2,4" },
            { Prompted("AT^CSUEPOLICY=1,2,4", "0000") }, {} },
        { "PolicyReject", 3, { 1, 2, 0, 2, 0xAB, 0xCD }, {}, OFF, {}, { "AT^CSUEPOLICY=1,2,8" },
            { Prompted("AT^CSUEPOLICY=1,2,8", "0002ABCD") }, {} },
        { "PolicyRejectOverrun", 3, { 1, 2, 0, 3, 0xAB, 0xCD }, {}, OFF, {}, {}, {}, {} },
        { "PolicyRejectNoLength", 3, { 1, 2, 0 }, {}, OFF, {}, {}, {}, {} },
        { "StateIndicationEmptyFirst", 4, { 1, 2, 0, 0, 1, 0x5A, 0x01, 0x02 }, {}, OFF, {}, {},
            { "AT^CSUEPOLICY=1,2,0,\"015A\",\"\",258" }, {} },
        { "StateIndication", 4, { 1, 2, 0, 2, 0x0A, 0x0B, 0, 0, 3 }, {}, OFF, {}, { "AT^CSUEPOLICY=1,2,8," },
            { Prompted("AT^CSUEPOLICY=1,2,8,\"00\",\"\",3", "00020A0B") }, {} },
        { "StateIndicationFirstOverrun", 4, { 1, 2, 0, 5, 0x0A, 0x0B, 0, 0, 3 }, {}, OFF, {}, {}, {}, {} },
        { "StateIndicationSecondOverrun", 4, { 1, 2, 0, 0, 5, 0x5A, 0x01, 0x02 }, {}, OFF, {}, {}, {}, {} },
        { "StateIndicationNoLastValue", 4, { 1, 2, 0, 0, 1, 0x5A, 0x01 }, {}, OFF, {}, {}, {}, {} },
        { "Rsds", 12, { 9, 0, 3, 0, 1, 2, 3 }, {}, OFF, {}, { "AT^IMSURSP=9,6" }, { Prompted("AT^IMSURSP=9,6", "010203") },
            {} },
        { "RsdsEmpty", 12, { 9, 0, 0, 0 }, {}, OFF, {}, {}, { "AT^IMSURSP=9,0" }, {} },
        { "RsdsNegative", 12, { 9, 0, 0xFF, 0xFF, 1, 2, 3 }, {}, OFF, {}, {}, {}, {} },
        { "RsdsOverrun", 12, { 9, 0, 4, 0, 1, 2, 3 }, {}, OFF, {}, {}, {}, {} },
        { "NssaiWithoutNr", 5, { 5, '4', '6', '0', '0', '0', 3 }, {}, OFF, {}, {}, {}, {} },
        { "HplmnWithoutNr", 10, {}, {}, OFF, {}, {}, {}, {} },
    };
}

class BoosterEventTable : public BoosterFixture {
protected:
    explicit BoosterEventTable(ModemOptions options = {}) : BoosterFixture(options) {}

    void RunTable()
    {
        for (const EventRow &row : Rows()) {
            SCOPED_TRACE(row.name);
            for (const auto &[key, value] : kBaseline) {
                ASSERT_EQ(SetParameter(key.c_str(), value.c_str()), 0);
            }
            for (const auto &[key, value] : row.params) {
                ASSERT_EQ(SetParameter(key.c_str(), value.c_str()), 0);
            }
            SetRadio(0, row.radio);
            std::vector<int> rules;
            for (const auto &[prefix, reply] : row.answers) {
                rules.push_back(modem.Answer(prefix, reply, 0, HookChannel()));
            }
            for (const std::string &prefix : row.prompts) {
                Rule rule;
                rule.pattern = prefix;
                rule.smsPrompt = true;
                rule.channel = HookChannel();
                rules.push_back(modem.AddRule(rule));
            }
            Exchange x = Event(row.event, row.data);
            for (int rule : rules) {
                modem.RemoveRule(rule);
            }
            EXPECT_TRUE(AnsweredZero(x));
            EXPECT_EQ(x.commands, row.commands);
            EXPECT_EQ(x.reports, row.tlvs);
            EXPECT_TRUE(x.reportsBeforeAnswer);
        }
        EXPECT_TRUE(NoHostFaults(host));
    }
};

class BoosterEventTableSixChannels : public BoosterEventTable {
protected:
    BoosterEventTableSixChannels() : BoosterEventTable({ .sixChannels = true }) {}
};

} // namespace

TEST_F(BoosterEventTable, EachEventSendsItsCommandsAndReportsBeforeTheAnswer)
{
    RunTable();
}

TEST_F(BoosterEventTableSixChannels, EachEventSendsItsCommandsAndReportsBeforeTheAnswer)
{
    RunTable();
}

TEST_F(BoosterEventTable, StoredHintsAreReadBack)
{
    EXPECT_EQ(OnModem(0, [] { return GetFreqDsdaState(); }), -1);
    EXPECT_EQ(OnModem(0, [] { return GetCurrentIntelligentScene(); }), 0);
    EXPECT_EQ(OnModem(0, [] {
        std::lock_guard<std::mutex> lock(g_currentMsdpMovementMutex[0]);
        return GetCurrentMsdpMovement();
    }), 1);
    EXPECT_TRUE(AnsweredZero(Event(27, Ints({ 5 }))));
    EXPECT_TRUE(AnsweredZero(Event(32, Ints({ 5 }))));
    EXPECT_TRUE(AnsweredZero(Event(33, Ints({ 64 }))));
    EXPECT_EQ(OnModem(0, [] { return GetFreqDsdaState(); }), 5);
    EXPECT_EQ(OnModem(1, [] { return GetFreqDsdaState(); }), -1);
    // One scene for every modem.
    EXPECT_EQ(OnModem(2, [] { return GetCurrentIntelligentScene(); }), 5);
    EXPECT_EQ(OnModem(0, [] {
        std::lock_guard<std::mutex> lock(g_currentMsdpMovementMutex[0]);
        return GetCurrentMsdpMovement();
    }), 64);
    // A refused message keeps the stored value.
    EXPECT_TRUE(AnsweredZero(Event(27, Bytes(3, 0))));
    EXPECT_TRUE(AnsweredZero(Event(33, Bytes(5, 0))));
    EXPECT_EQ(OnModem(0, [] { return GetFreqDsdaState(); }), 5);
    EXPECT_EQ(OnModem(0, [] {
        std::lock_guard<std::mutex> lock(g_currentMsdpMovementMutex[0]);
        return GetCurrentMsdpMovement();
    }), 64);
}

namespace {

struct LineCase {
    const char *line;
    std::optional<Bytes> tlv;
};

} // namespace

TEST_F(BoosterEventTable, ModemLinesBecomeBoosterTlvs)
{
    const LineCase cases[] = {
        { "^NPDCPALIVECFG: 0,30", Tlv(BOOSTER_TLV_NPDCP_ALIVE_RESULT, Ints({ 0, 30 })) },
        { "^NPDCPALIVECFG: 0,30,1", std::nullopt },
        { "^NPDCPALIVECFG: 0", std::nullopt },
        { "^NPDCPALIVECFG: x,30", std::nullopt },
        { "^FUSIONCALLRAWU: 1,2,ABCD", Tlv(BOOSTER_TLV_FUSION_CALL_RAW, { 1, 0, 2, 0, 0xAB, 0xCD }) },
        { "^FUSIONCALLRAWU: 1,0,", Tlv(BOOSTER_TLV_FUSION_CALL_RAW, { 1, 0, 0, 0 }) },
        { "^FUSIONCALLRAWU: 1,249,AB", std::nullopt },
        { "^FUSIONCALLRAWU: 1,2,ABC", std::nullopt },
        { "^FUSIONCALLRAWU: 1,2,ABCG", std::nullopt },   // not hexadecimal: dropped
        { "^FUSIONCALLRAWU: 1,2", std::nullopt },
        { "^FUSIONCALLRAWU: 1,-1,", std::nullopt },
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.line);
        size_t before = host.ReportCount(VRIL_UNSOL_OEM_HOOK_RAW);
        size_t markers = host.ReportCount(VRIL_UNSOL_EXT_LOW_TEMPERATURE_IND);
        modem.Inject(0, 1, c.line);
        // A marker line after it: once its report is in, the line before was handled.
        modem.Inject(0, 1, "^TEMPPROTECT: 7");
        ASSERT_TRUE(host.WaitReport(VRIL_UNSOL_EXT_LOW_TEMPERATURE_IND, 0, nullptr, markers + 1).has_value());
        auto reports = host.Reports();
        std::vector<Bytes> frames;
        for (const Report &r : reports) {
            if (r.id == VRIL_UNSOL_OEM_HOOK_RAW) {
                frames.push_back(r.bytes);
            }
        }
        ASSERT_EQ(frames.size(), before + (c.tlv ? 1 : 0));
        if (c.tlv) {
            EXPECT_EQ(frames.back(), WaveMappingFrame(*c.tlv));
            EXPECT_EQ(frames.back().size(), 16 + 4 + c.tlv->size());
        }
    }
    auto temps = host.WaitReport(VRIL_UNSOL_EXT_LOW_TEMPERATURE_IND);
    ASSERT_TRUE(temps.has_value());
    EXPECT_EQ(temps->Ints(), std::vector<int32_t> { 7 });
}

TEST_F(BoosterEventTable, LowTemperatureLinesThatDoNotParseAreDropped)
{
    modem.Inject(0, 1, "^TEMPPROTECT");
    modem.Inject(0, 1, "^TEMPPROTECT: x");
    modem.Inject(0, 1, "^TEMPPROTECT: -2");
    auto report = host.WaitReport(VRIL_UNSOL_EXT_LOW_TEMPERATURE_IND);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->Ints(), std::vector<int32_t> { -2 });
    EXPECT_EQ(report->bytes.size(), 4u);
    EXPECT_EQ(host.ReportCount(VRIL_UNSOL_EXT_LOW_TEMPERATURE_IND), 1u);
}

namespace {

struct CellFreqCase {
    const char *name;
    std::vector<std::string> reply;
    int32_t error;
    std::vector<int32_t> info;
};

} // namespace

TEST_F(BoosterEventTable, CellFrequencyInfoCountsCarriersOfEachLine)
{
    const CellFreqCase cases[] = {
        { "LteAndNr", { "^HFREQINFO: 0,6,3", "^HFREQINFO: 0,7,78,1,2,3,4,5,6,7", "OK" }, VRIL_E_SUCCESS, { 2, 13, 78 } },
        { "TwoNrCarriers", { "^HFREQINFO: 0,7,78,1,2,3,4,5,6,1,2,3,4,5,6,7", "OK" }, VRIL_E_SUCCESS, { 2, 7, 78 } },
        { "NrWithoutCarriers", { "^HFREQINFO: 0,7", "OK" }, VRIL_E_SUCCESS, { 0, 7, 0 } },
        // A later line that does not parse keeps what came before.
        { "SecondLineBad", { "^HFREQINFO: 0,6,3", "^HFREQINFO: 0,x", "OK" }, VRIL_E_SUCCESS, { 1, 6, 3 } },
        { "OtherSysmode", { "^HFREQINFO: 0,3,8", "OK" }, VRIL_E_SUCCESS, { 0, 0, 8 } },
        { "NoLine", { "OK" }, VRIL_E_GENERIC_FAILURE, {} },
        { "Error", { "ERROR" }, VRIL_E_GENERIC_FAILURE, {} },
    };
    for (const CellFreqCase &c : cases) {
        SCOPED_TRACE(c.name);
        int rule = modem.Answer("AT^HFREQINFO?", c.reply);
        Exchange x = Send(InfoFrame(BOOSTER_INFO_GET_CELL_FREQ));
        modem.RemoveRule(rule);
        ASSERT_TRUE(x.done.has_value());
        EXPECT_EQ(x.commands, std::vector<std::string> { "AT^HFREQINFO?" });
        EXPECT_EQ(x.done->error, c.error);
        EXPECT_EQ(x.done->Ints(), c.info);
    }
    EXPECT_TRUE(NoHostFaults(host));
}

namespace {

const char *const kVoteNode = "/sys/devices/platform/weth_hal@E00000ff/vote_count";
const char *const kPowerNode = "/sys/devices/platform/modem_power/state";

std::string ReadAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void MakeFile(const std::string &root, const std::string &path)
{
    std::string dir;
    std::stringstream parts(path);
    std::string part;
    std::vector<std::string> pieces;
    while (std::getline(parts, part, '/')) {
        pieces.push_back(part);
    }
    std::string at = root;
    for (size_t i = 1; i + 1 < pieces.size(); ++i) {
        at += "/" + pieces[i];
        mkdir(at.c_str(), 0755);
    }
    std::ofstream(root + path, std::ios::binary | std::ios::trunc);
}

class KernelNodes : public BoosterFixture {
protected:
    std::vector<std::pair<std::string, std::string>> StartParams() const override
    {
        return { { "ro.odm.ril.pcie_wakelock_timer", "7" } };
    }
};

class KernelNodesTimerOff : public BoosterFixture {
protected:
    std::vector<std::pair<std::string, std::string>> StartParams() const override
    {
        return { { "ro.odm.ril.pcie_wakelock_timer", "0" } };
    }
};

} // namespace

TEST_F(KernelNodes, PcieKeepAliveWritesTheTimerWithItsTerminator)
{
    struct Case {
        Bytes data;
        std::string written;
    };
    const Case cases[] = {
        { Ints({ 1, 30 }), std::string("12\0", 3) },
        { Ints({ 0, 30 }), std::string("7\0", 2) },
        { Ints({ 2, 30 }), "" },
        { Bytes(7, 0), "" },
        { Bytes(9, 0), "" },
    };
    for (const Case &c : cases) {
        MakeFile(modem.Root(), kVoteNode);
        Exchange x = Event(7, c.data);
        EXPECT_TRUE(AnsweredZero(x));
        EXPECT_TRUE(x.commands.empty());
        EXPECT_EQ(ReadAll(modem.Root() + kVoteNode), c.written);
    }
}

TEST_F(KernelNodesTimerOff, PcieKeepAliveDoesNothingWithoutAStartUpTimer)
{
    MakeFile(modem.Root(), kVoteNode);
    EXPECT_TRUE(AnsweredZero(Event(7, Ints({ 1, 30 }))));
    EXPECT_EQ(ReadAll(modem.Root() + kVoteNode), "");
}

TEST_F(KernelNodes, ModemResetEventWritesTheResetState)
{
    MakeFile(modem.Root(), kPowerNode);
    EXPECT_TRUE(AnsweredZero(Event(30, Ints({ 1 }))));
    EXPECT_TRUE(AnsweredZero(Event(30, Bytes(3, 0))));
    EXPECT_TRUE(AnsweredZero(Event(30, Bytes(5, 0))));
    EXPECT_EQ(ReadAll(modem.Root() + kPowerNode), "");
    EXPECT_TRUE(AnsweredZero(Event(30, Ints({ 0 }))));
    EXPECT_EQ(ReadAll(modem.Root() + kPowerNode), std::string("10\0", 3));
}

// The fixed texts of each family, held against the modem's command set.
TEST(BoosterCommandTables, HoldTheModemTextsAsTheyStand)
{
    using namespace booster_cmd;
    EXPECT_STREQ(kNrSwitch.thresholdFormat, "AT^AUTON2LOPTCFG = 0,1,0,0,%s");
    EXPECT_STREQ(kNrSwitch.fallbackOff, "AT^AUTON2LOPTCFG = 1,0,0,0,0,0,0,0,0,0");
    EXPECT_STREQ(kNrSwitch.fallbackOn, "AT^AUTON2LOPTCFG = 1,0,1,1,0,0,0,0,0,0");
    EXPECT_STREQ(kCallFeature.highPrioSceneFormat, "AT^ANTTUNERSCE = %d,%d,%d");
    EXPECT_STREQ(k4R2RHandover[0][1],
        "AT^NRPOWERSAVINGCFG=0,14,0,0,0,0,1,0xff,0xff,0,0,0xff,0xff,1,0xff,0xff,0,0,0,0,0,0,0,0");
    EXPECT_STREQ(k4R2RHandover[1][1], "AT^NRPOWERSAVINGCFG=0,14,0,0,0,0,1,2,2,0,0,0,0,1,2,1,0,0,0,0,0,0,0,0");
    EXPECT_STREQ(k4R2RHandover[1][0], "AT^OVERHEATINGCFG=1,0,0x8000000A,0,0,0,0,0,0,0,0,0,0");
    EXPECT_STREQ(k4R2RHandover[0][0], "AT^OVERHEATINGCFG=1,1,0x80000000");
    EXPECT_STREQ(kNrImsSwitch.prefix, "^NRIMSSWITCH");
    EXPECT_STREQ(kCallFeature.roamingPrefix, "^ROAMIMSSERVICE");
    EXPECT_STREQ(kUplinkLayer[1][1], "AT^NRPOWERSAVINGCFG=0,8,0,0,0,0,0,0,0,0,0,0,0,1,0xFF,0xFF,0,0,8");
    EXPECT_STREQ(kUplinkLayer[0][1], "AT^NRPOWERSAVINGCFG=0,8,0,0,0,0,0,0,0,0,0,0,0,1,0xFF,1,0,0,0");
    EXPECT_STREQ(kTemperatureActions[3].set[1], "AT^ERRCCAPCFG=4,2,1");
    EXPECT_STREQ(kTemperatureActions[3].cancel[2], "AT^NRRCCAPCFG=1,0,0,0,0,0,0,0,0,0,0");
    EXPECT_STREQ(kTemperatureBsr.phyFormat, "AT^PHYCOMCFG=3,255,%d");
    EXPECT_STREQ(kDynamicCallFeature[1][1], "AT^COMMBOOSTER=1,5,16,\"04000000080000000200000000342100\"");
    EXPECT_EQ(kDynamicCallFeature[0][2], nullptr);
    EXPECT_EQ(kDynamicCallFeature[3][2], nullptr);
    EXPECT_STREQ(kCallFeature.videoRbtFormat, "AT^COMMBOOSTER=1,5,12,\"06000000040000000%d000000\"");
    EXPECT_STREQ(kPolicy.stateIndicationFormat, "AT^CSUEPOLICY=%d,%d,%d,\"%s\",\"%s\",%d");
    EXPECT_STREQ(kRadioTuning.nrrcCapFormat, "AT^NRRCCAPCFG=4,1,%d,180,1,1,0x00000001,0");
}
