// The movement code the booster pushes for each modem; the signal
// smoothing follows the input directly while the code says so.
#include <array>
#include <cstring>

#include "booster_adapt.h"
#include "booster_event_util.h"
#include "ril_core.h"
#include "ril_platform.h"

std::mutex g_currentMsdpMovementMutex[MODEM_MAX];

namespace {

// Written and read under the modem's movement mutex; 1 until the booster
// sends its first code.
std::array<int32_t, MODEM_MAX> g_currentMsdpMovement { 1, 1, 1 };

} // namespace

extern "C" {

int32_t GetCurrentMsdpMovement(void)
{
    return g_currentMsdpMovement[GetOstrelModemId()];
}

// <int32 movement code>
void HandleMsdpMovementEvent(const uint8_t *data, uint16_t dataLen)
{
    if (!booster_event::HasExactPayload(__func__, data, dataLen, sizeof(int32_t))) {
        return;
    }
    int32_t modemId = GetOstrelModemId();
    int32_t code = booster_event::Field(data, 0);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d new msdpMovement is %d", __func__, modemId, code);
    std::lock_guard<std::mutex> lock(g_currentMsdpMovementMutex[modemId]);
    g_currentMsdpMovement[modemId] = code;
}

} // extern "C"
