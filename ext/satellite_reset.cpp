// What a modem reset needs of the satellite side: the satellite radio state
// and the reset report to the booster (the city-coverage table it releases
// lives with the beam recommendation).
#include <array>
#include <atomic>
#include <mutex>

#include "ext_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "satellite_internal.h"
#include "vril_unsol_ids.h"

namespace {

constexpr int32_t TTS_MSG_MODEM_RESET = 7;

// Written under the modem's mutex, read without it by the satellite requests.
std::array<std::mutex, MODEM_MAX> g_ttsRadioStateMutex;
std::array<std::atomic<int32_t>, MODEM_MAX> g_ttsRadioState {};

} // namespace

extern "C" {

void SetTtsRadioState(int32_t state)
{
    int32_t modemId = GetOstrelModemId();
    std::lock_guard<std::mutex> guard(g_ttsRadioStateMutex[modemId]);
    int32_t oldState = g_ttsRadioState[modemId].load(std::memory_order_relaxed);
    if (oldState == state) {
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d newState: %d, oldState: %d", __func__, modemId, state, oldState);
    g_ttsRadioState[modemId].store(state, std::memory_order_relaxed);
    ReportUnsolicited(VRIL_UNSOL_TTS_RADIO_STATE_CHANGED, &state, sizeof(state));
}

int32_t GetTtsRadioState(void)
{
    int32_t modemId = GetOstrelModemId();
    if (modemId < 0 || modemId >= MODEM_MAX) {
        return TTS_RADIO_STATE_OFF;
    }
    return g_ttsRadioState[modemId].load(std::memory_order_relaxed);
}

void UnsolicitedTtsBoosterModemReset(void)
{
    ReportTtsStreamData(0, nullptr, TTS_MSG_MODEM_RESET);
}

} // extern "C"
