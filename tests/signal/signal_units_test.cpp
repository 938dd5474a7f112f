// The ^CERSSI and ^CSERSSI parsers, the level table and the smoothing step,
// each on a thread of modem 0 as the library runs them.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "booster_adapt.h"
#include "network_services.h"
#include "radio_bench.h"
#include "ril_platform.h"
#include "signal_strength.h"

using radio_test::OnModemThread;

namespace {

constexpr int32_t X = INT_MAX;

struct CerssiCase {
    const char *line;
    int32_t ret;
    CerssiValues v;
};

const CerssiCase kCerssiCases[] = {
    // LTE only, line ends after RI: NR values and flag are not part of it.
    { "^CERSSI: 0,0,255,-95,-10,20,1", 0, { 0, 0, X, -95, -10, 20, false, 0, 0, 0, 0 } },
    // LTE invalid markers: the positive rsrp of the only technology becomes the floor first.
    { "^CERSSI: 0,0,255,99,99,99,1", 0, { 0, 0, X, -140, X, X, false, 0, 0, 0, 0 } },
    { "^CERSSI: -75,0,255,0,0,0,0", 0, { -75, 0, X, 0, 0, 0, false, 0, 0, 0, 0 } },
    { "^CERSSI: 0,-85,-6,0,0,0,0", 0, { 0, -85, -6, 0, 0, 0, false, 0, 0, 0, 0 } },
    { "^CERSSI: 5,0,255,0,0,0,0", 0, { -140, 0, X, 0, 0, 0, false, 0, 0, 0, 0 } },
    { "^CERSSI: 0,7,255,0,0,0,0", 0, { 0, -140, X, 0, 0, 0, false, 0, 0, 0, 0 } },
    // Without RI the line still counts: RI is only read and dropped.
    { "^CERSSI: 0,0,255,-95,-10,20", 0, { 0, 0, X, -95, -10, 20, false, 0, 0, 0, 0 } },
    { "^CERSSI: 0,0,255,-95,-10,20,1,3,4", 0, { 0, 0, X, -95, -10, 20, false, 0, 0, 0, 0 } },
    // NR primary (SA): LTE invalid, NR valid.
    { "^CERSSI: 0,0,255,0,99,99,0,0,0,-90,-8,15", 0, { 0, 0, X, 0, X, X, true, -90, -8, 15, 2 } },
    // LTE primary with an invalid NR part.
    { "^CERSSI: 0,0,255,-100,-10,5,1,0,0,99,99,0", 0, { 0, 0, X, -100, -10, 5, true, 0, X, 0, 1 } },
    { "^CERSSI: 0,0,255,0,99,99,0,0,0,99,99,0", 0, { 0, 0, X, 0, X, X, true, 0, X, 0, 0 } },
    // A bad RI or CQI is dropped in its place: the fields behind it keep their meaning.
    { "^CERSSI: 0,0,255,-95,-10,20,x", 0, { 0, 0, X, -95, -10, 20, false, 0, 0, 0, 0 } },
    { "^CERSSI: 0,0,255,0,99,99,0,x,0,-90,-8,15", 0, { 0, 0, X, 0, X, X, true, -90, -8, 15, 2 } },
    // Both technologies on one line is refused.
    { "^CERSSI: 0,0,255,-100,-10,5,1,0,0,-90,-8,10", -1, {} },
    // A missing or bad field before RI, or a broken NR part, is refused.
    { "^CERSSI: 0,0,255,-95,-10", -1, {} },
    { "^CERSSI: 0,0,255,x,-10,20,1", -1, {} },
    { "^CERSSI: 0,0,255,-95,-10,20,1,0,0,-90", -1, {} },
    { "^CERSSI", -1, {} },
    { "", -1, {} },
};

void ExpectSame(const CerssiValues &got, const CerssiValues &want, const char *line)
{
    EXPECT_EQ(got.rssi, want.rssi) << line;
    EXPECT_EQ(got.rscp, want.rscp) << line;
    EXPECT_EQ(got.ecio, want.ecio) << line;
    EXPECT_EQ(got.rsrp, want.rsrp) << line;
    EXPECT_EQ(got.rsrq, want.rsrq) << line;
    EXPECT_EQ(got.rssnr, want.rssnr) << line;
    EXPECT_EQ(got.hasNr, want.hasNr) << line;
    if (want.hasNr) {
        EXPECT_EQ(got.nrRsrp, want.nrRsrp) << line;
        EXPECT_EQ(got.nrRsrq, want.nrRsrq) << line;
        EXPECT_EQ(got.nrSinr, want.nrSinr) << line;
        EXPECT_EQ(got.lteNrFlag, want.lteNrFlag) << line;
    }
}

} // namespace

TEST(CerssiParser, Lines)
{
    OnModemThread(0, [] {
        for (const auto &c : kCerssiCases) {
            CerssiValues got {};
            got.rssi = 12345;  // a refused line leaves the output alone
            EXPECT_EQ(ParseCerssiLine(c.line, got), c.ret) << c.line;
            if (c.ret == 0) {
                ExpectSame(got, c.v, c.line);
            } else {
                EXPECT_EQ(got.rssi, 12345) << c.line;
            }
        }
    });
}

TEST(CerssiParser, EveryTruncationFailsCleanlyOrStopsAtAFieldBoundary)
{
    OnModemThread(0, [] {
        const std::string good = "^CERSSI: 0,0,255,-100,-10,5,1,0,0,99,99,0";
        // Without all of the first six fields a line is never taken.
        const size_t sixFields = good.find(",5,") + 2;
        for (size_t n = 0; n < good.size(); ++n) {
            std::string cut = good.substr(0, n);
            CerssiValues v {};
            int32_t ret = ParseCerssiLine(cut.c_str(), v);  // must not crash or read past the end (ASan)
            if (n < sixFields) {
                EXPECT_NE(ret, 0) << cut;
            }
        }
        const std::string good5 = "^CSERSSI: 0,0,0,-105,-11,7,0,0,0,99,99,0";
        for (size_t n = 0; n < good5.size(); ++n) {
            std::string cut = good5.substr(0, n);
            CserssiValues v {};
            EXPECT_NE(ParseCserssiLine(cut.c_str(), v), 0) << cut;
        }
    });
}

TEST(CserssiParser, Lines)
{
    OnModemThread(0, [] {
        CserssiValues v {};
        ASSERT_EQ(ParseCserssiLine("^CSERSSI: 0,0,0,-105,-11,7,0,0,0,99,99,0", v), 0);
        EXPECT_EQ(v.rsrp, -105);
        EXPECT_EQ(v.rsrq, -11);
        EXPECT_EQ(v.rssnr, 7);
        EXPECT_EQ(v.nrRsrp, 0);
        EXPECT_EQ(v.nrRsrq, X);
        ASSERT_EQ(ParseCserssiLine("^CSERSSI: 0,0,0,99,99,0,0,0,0,-88,-9,12", v), 0);
        EXPECT_EQ(v.rsrp, 0);
        EXPECT_EQ(v.rsrq, X);
        EXPECT_EQ(v.nrRsrp, -88);
        EXPECT_EQ(v.nrRsrq, -9);
        EXPECT_EQ(v.nrRssnr, 12);
        // One technology at a time.
        EXPECT_EQ(ParseCserssiLine("^CSERSSI: 0,0,0,-105,-11,7,0,0,0,-88,-9,12", v), -1);
    });
}

struct LevelCase {
    int32_t slot;
    int32_t value;
    int32_t level;
};

const LevelCase kLevelCases[] = {
    { 0, -109, 0 }, { 0, -108, 1 }, { 0, -103, 1 }, { 0, -102, 2 }, { 0, -97, 2 }, { 0, -96, 3 },
    { 0, -91, 3 }, { 0, -90, 4 }, { 0, -85, 4 }, { 0, -84, 5 }, { 0, 0, 0 }, { 0, X, 0 },
    { 1, -112, 0 }, { 1, -111, 1 }, { 1, -105, 1 }, { 1, -104, 2 }, { 1, -93, 3 }, { 1, -87, 4 }, { 1, -86, 5 },
    { 2, -112, 0 }, { 2, -106, 1 }, { 2, -105, 2 }, { 2, -92, 3 }, { 2, -91, 4 }, { 2, -84, 5 },
    { 3, -111, 1 }, { 3, -99, 2 }, { 3, -85, 4 },
    { 4, -120, 0 }, { 4, -119, 1 }, { 4, -115, 1 }, { 4, -114, 2 }, { 4, -110, 2 }, { 4, -109, 3 },
    { 4, -105, 3 }, { 4, -104, 4 }, { 4, -97, 4 }, { 4, -96, 5 }, { 4, -140, 0 },
    { 5, -119, 1 }, { 5, -118, 1 }, { 5, -117, 2 }, { 5, -114, 2 }, { 5, -113, 3 }, { 5, -110, 3 },
    { 5, -109, 4 }, { 5, -105, 4 }, { 5, -104, 5 },
    { 6, -97, 4 }, { 6, -96, 5 }, { 6, 5, 0 },
};

TEST(SignalLevels, EveryBoundaryOfEveryTechnology)
{
    for (const auto &c : kLevelCases) {
        EXPECT_EQ(GetSignalLevel(c.slot, c.value), c.level) << "slot " << c.slot << " value " << c.value;
    }
}

namespace {

struct SmoothStep {
    int32_t ssptype;  // 0 a new measurement, 1 the smoothing tick
    int32_t rsrpIn;
    int32_t changed;
    int32_t avg;
};

SignalSmoothState StateAt(int32_t avg)
{
    SignalSmoothState s {};
    for (int32_t &slot : s.window) {
        slot = avg;
    }
    s.rsrpAvg = avg;
    s.valid = true;
    return s;
}

void RunSteps(SignalSmoothState &state, const std::vector<SmoothStep> &steps)
{
    OnModemThread(0, [&] {
        int n = 0;
        for (const auto &step : steps) {
            EXPECT_EQ(SmoothSignalStep(state, step.ssptype, step.rsrpIn, true, false), step.changed) << "step " << n;
            EXPECT_EQ(state.rsrpAvg, step.avg) << "step " << n;
            n++;
        }
    });
}

} // namespace

TEST(SignalSmoothing, LargeFallsWaitForEightTicks)
{
    SignalSmoothState state = StateAt(-90);
    std::vector<SmoothStep> steps = { { 0, -100, 0, -90 }, { 0, -100, 0, -90 } };  // measurements: no fall
    for (int tick = 1; tick < 8; tick++) {
        steps.push_back({ 1, -100, 0, -90 });
    }
    steps.push_back({ 1, -100, 1, -100 });
    RunSteps(state, steps);
    EXPECT_EQ(state.downCounter, 0);
    EXPECT_EQ(state.downSum, 0);
    for (int32_t slot : state.window) {
        EXPECT_EQ(slot, -100);
    }
}

TEST(SignalSmoothing, TallyCountsWeightedDrops)
{
    SignalSmoothState state = StateAt(-90);
    RunSteps(state, { { 1, -100, 0, -90 }, { 1, -98, 0, -90 } });
    EXPECT_EQ(state.downCounter, 2);
    EXPECT_EQ(state.downSum, -198);
}

TEST(SignalSmoothing, SmallFallIsAveragedOverTheWindow)
{
    SignalSmoothState state = StateAt(-90);
    // (7 * -90 - 95) / 8 = -90.6, truncated to -90: nothing changes.
    RunSteps(state, { { 1, -95, 0, -90 } });
    EXPECT_EQ(state.window[7], -95);
    // Another: (6 * -90 - 190) / 8 = -91.25 -> -91.
    RunSteps(state, { { 1, -95, 1, -91 } });
}

TEST(SignalSmoothing, RiseIsTakenAtOnce)
{
    SignalSmoothState state = StateAt(-100);
    RunSteps(state, { { 0, -95, 1, -95 }, { 0, -95, 0, -95 } });
    for (int32_t slot : state.window) {
        EXPECT_EQ(slot, -95);
    }
}

TEST(SignalSmoothing, QuickDownWeighsDeepDropsFourfold)
{
    ASSERT_EQ(property_set("const.vendor.ril.network.mode.signal_smooth_quick_down_sp", "true"), 0);
    SignalSmoothState state = StateAt(-100);
    RunSteps(state, { { 1, -120, 0, -100 }, { 1, -120, 1, -120 } });
    SignalSmoothState shallow = StateAt(-90);
    // Weight 2 above -116: four ticks.
    RunSteps(shallow, { { 1, -100, 0, -90 }, { 1, -100, 0, -90 }, { 1, -100, 0, -90 }, { 1, -100, 1, -100 } });
}

TEST(SignalSmoothing, InvalidInputFollowsOrHoldsByService)
{
    OnModemThread(0, [] {
        SignalSmoothState state = StateAt(-90);
        // Movement bypass with valid service: the average follows the input.
        EXPECT_EQ(SmoothSignalStep(state, 0, -110, true, true), 1);
        EXPECT_EQ(state.rsrpAvg, -110);
        EXPECT_FALSE(state.valid);
        // No valid service: the average stays.
        EXPECT_EQ(SmoothSignalStep(state, 0, -80, false, false), 0);
        EXPECT_EQ(state.rsrpAvg, -110);
        // The floor and non-negative values are not samples.
        EXPECT_EQ(SmoothSignalStep(state, 0, -140, true, false), 1);
        EXPECT_EQ(state.rsrpAvg, -140);
        EXPECT_EQ(SmoothSignalStep(state, 0, 0, true, false), 1);
        EXPECT_EQ(state.rsrpAvg, 0);
        // The next sample refills the window.
        EXPECT_EQ(SmoothSignalStep(state, 0, -100, true, false), 1);
        EXPECT_TRUE(state.valid);
        EXPECT_EQ(state.window[0], -100);
    });
}

TEST(MsdpMovement, EventStoresTheCodeOfTheModem)
{
    OnModemThread(1, [] {
        int32_t code = 64;
        HandleMsdpMovementEvent(reinterpret_cast<const uint8_t *>(&code), sizeof(code));
        HandleMsdpMovementEvent(reinterpret_cast<const uint8_t *>(&code), 3);  // refused
        HandleMsdpMovementEvent(nullptr, 4);                                    // refused
        std::lock_guard<std::mutex> lock(g_currentMsdpMovementMutex[1]);
        EXPECT_EQ(GetCurrentMsdpMovement(), 64);
    });
    OnModemThread(0, [] {
        std::lock_guard<std::mutex> lock(g_currentMsdpMovementMutex[0]);
        EXPECT_EQ(GetCurrentMsdpMovement(), 1);  // untouched: the start value
    });
}

// <plmn>[,<plmn>]...: empty pieces skipped, each cut to six characters, at most eleven.
TEST(PseudoPlmnList, SplitsAtCommas)
{
    struct PlmnCase {
        const char *list;
        std::vector<std::string> entries;
    };
    const PlmnCase cases[] = {
        { "46000,46001", { "46000", "46001" } },
        { ",46000,,460011234,", { "46000", "460011" } },
        { "0", { "0" } },
        { "", {} },
        { "1,2,3,4,5,6,7,8,9,10,11,12,13", { "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11" } },
    };
    for (const auto &c : cases) {
        char *buffer = GetLtePseudoDbPlmnAddr();
        memset(buffer, 0, PSEUDO_DB_BUFFER_SIZE);
        memcpy(buffer, c.list, strlen(c.list));
        SetValueForPseudoPlmnString();
        std::vector<std::string> got;
        for (int32_t i = 0; i < GetPseudoPlmnCount(); i++) {
            got.push_back(GetPseudoPlmnEntry(i));
        }
        EXPECT_EQ(got, c.entries) << c.list;
        EXPECT_EQ(GetPseudoPlmnEntry(GetPseudoPlmnCount()), nullptr);
    }
}

// The smoothing switches are read through the booster's parameter lookup,
// which takes only its own buffer size and falls back to the parameter.
TEST(BoosterParams, WrongBufferSizeLeavesTheValueAlone)
{
    OnModemThread(0, [] {
        char small[64] = "keep";
        GetParamValueByName("ro.odm.ril.signal_smooth_alg_config", small, "7", sizeof(small));
        EXPECT_STREQ(small, "keep");
        char value[BOOSTER_PARAM_VALUE_SIZE] = {0};
        GetParamValueByName("ro.odm.ril.signal_smooth_alg_config", value, "7", sizeof(value));
        EXPECT_STREQ(value, "7");
    });
}
