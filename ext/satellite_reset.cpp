// What a modem reset needs of the satellite side: the satellite radio state,
// the city-coverage table it releases and the reset report to the booster.
#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>

#include "ext_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "vril_unsol_ids.h"

namespace {

constexpr int32_t BOOSTER_TLV_TTS_REPORT = 1007;
constexpr int32_t TTS_MSG_MODEM_RESET = 7;

// Written under the modem's mutex, read without it by the satellite requests.
std::array<std::mutex, MODEM_MAX> g_ttsRadioStateMutex;
std::array<std::atomic<int32_t>, MODEM_MAX> g_ttsRadioState {};

struct TtsCityInfo {
    double lon;
    double lat;
    int32_t beamNum;
    int32_t beam[3];
    int32_t freq[3];
};

struct TtsCityCoverInfo {
    double distanceThreshold;
    int32_t cityCnt;
    TtsCityInfo *cityList; // cityCnt entries, owned by the record
};

// One table for the whole process, loaded by the beam recommendation; the
// reset releases it from another thread, so every use is under the mutex.
std::mutex g_ttsCityCoverMutex;
TtsCityCoverInfo *g_ttsCityCoverInfo = nullptr;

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

void FreeTtsCityCoverInfo(void)
{
    std::lock_guard<std::mutex> guard(g_ttsCityCoverMutex);
    if (g_ttsCityCoverInfo == nullptr) {
        return;
    }
    free(g_ttsCityCoverInfo->cityList);
    free(g_ttsCityCoverInfo);
    g_ttsCityCoverInfo = nullptr;
}

void UnsolicitedTtsBoosterModemReset(void)
{
    // A satellite report without data: the message id alone.
    int32_t msgId = TTS_MSG_MODEM_RESET;
    ReportStreamData(sizeof(msgId), &msgId, BOOSTER_TLV_TTS_REPORT);
}

} // extern "C"
