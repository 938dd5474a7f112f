// Smoothing of the reported rsrp: rises reach the host at once, small falls
// are averaged over the last eight samples, large falls only count once
// they last (collected on the 3-second smoothing tick).
#include <cstdlib>
#include <cstring>

#include "booster_adapt.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "signal_strength.h"

namespace {

constexpr int32_t SMOOTH_WINDOW = 8;
constexpr int32_t SMALL_DROP = 5;
constexpr int32_t INVALID_RSRP = -140;
constexpr int32_t MOVEMENT_BYPASS = 64;  // the booster's code that bypasses smoothing
constexpr int32_t QUICK_DOWN_DEEP_RSRP = -116;

// Touched only by the report runs and requests of channel 0 and by the start-up.
SignalSmoothState g_signalSmoothState[SMOOTH_KINDS][MODEM_MAX];

void FillWindow(SignalSmoothState &state, int32_t value)
{
    for (int32_t &slot : state.window) {
        slot = value;
    }
}

void ClearCounters(SignalSmoothState &state)
{
    state.downCounter = 0;
    state.downSum = 0;
}

int32_t DropWeight(int32_t rsrpIn)
{
    if (!PropertyIsTrue("const.vendor.ril.network.mode.signal_smooth_quick_down_sp", "false")) {
        return 1;
    }
    return rsrpIn <= QUICK_DOWN_DEEP_RSRP ? 4 : 2;
}

} // namespace

SignalSmoothState &SignalSmoothStateOf(int32_t kind, int32_t modemId)
{
    return g_signalSmoothState[kind][modemId];
}

void ClearSignalSmoothStates(void)
{
    for (auto &kind : g_signalSmoothState) {
        for (auto &state : kind) {
            state = SignalSmoothState {};
        }
    }
}

int32_t CalcSmoothSig(SignalSmoothState &state, int32_t ssptype, int32_t rsrpIn)
{
    bool servValid = false;
    bool bypass = false;
    {
        std::lock_guard<std::mutex> lock(g_currentMsdpMovementMutex[GetOstrelModemId()]);
        servValid = IsCurRegServValid() != 0;
        bypass = GetCurrentMsdpMovement() == MOVEMENT_BYPASS;
    }
    return SmoothSignalStep(state, ssptype, rsrpIn, servValid, bypass);
}

int32_t SmoothSignalStep(SignalSmoothState &state, int32_t ssptype, int32_t rsrpIn, bool servValid, bool bypass)
{
    int32_t modemId = GetOstrelModemId();
    const int32_t oldAvg = state.rsrpAvg;
    if (rsrpIn >= 0 || rsrpIn == INVALID_RSRP || !servValid || bypass) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d InitSspInfoForInvalidCase rsrp %d", __func__, modemId, rsrpIn);
        if (servValid) {
            state.rsrpAvg = rsrpIn;
        }
        state.valid = false;
        ClearCounters(state);
        return state.rsrpAvg != oldAvg ? 1 : 0;
    }
    if (!state.valid || rsrpIn > state.rsrpAvg) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d FillSspInfoUsingInputCase rsrp %d", __func__, modemId, rsrpIn);
        FillWindow(state, rsrpIn);
        state.rsrpAvg = rsrpIn;
        ClearCounters(state);
        state.valid = true;
        return rsrpIn != oldAvg ? 1 : 0;
    }
    if (ssptype != 1) {
        return 0;
    }
    int32_t drop = state.rsrpAvg - rsrpIn;
    if (drop <= SMALL_DROP) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d CalcSmoothSigForNormalCase rsrp %d", __func__, modemId, rsrpIn);
        memmove(&state.window[0], &state.window[1], sizeof(state.window[0]) * (SMOOTH_WINDOW - 1));
        state.window[SMOOTH_WINDOW - 1] = rsrpIn;
        ClearCounters(state);
        int32_t sum = 0;
        for (int32_t slot : state.window) {
            sum += slot;
        }
        state.rsrpAvg = sum / SMOOTH_WINDOW;
        return state.rsrpAvg != oldAvg ? 1 : 0;
    }
    int32_t weight = DropWeight(rsrpIn);
    state.downCounter += weight;
    state.downSum += weight * rsrpIn;
    if (state.downCounter < SMOOTH_WINDOW) {
        return 0;
    }
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d CalcSmoothSigUsingDownSumCase sum %d count %d", __func__, modemId,
        state.downSum, state.downCounter);
    state.rsrpAvg = state.downSum / state.downCounter;
    ClearCounters(state);
    FillWindow(state, state.rsrpAvg);
    return state.rsrpAvg != oldAvg ? 1 : 0;
}

extern "C" {

int32_t GetSigSmoothAlgConfig(void)
{
    char value[BOOSTER_PARAM_VALUE_SIZE] = {0};
    GetParamValueByName("ro.odm.ril.signal_smooth_alg_config", value, "0", BOOSTER_PARAM_VALUE_SIZE);
    return atoi(value);
}

} // extern "C"
