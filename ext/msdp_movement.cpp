// The movement code the booster pushes for each modem; the signal
// smoothing follows the input directly while the code says so.
#include <array>
#include <cstring>

#include "booster_adapt.h"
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

// <int32 movement code>, four bytes in host order
void HandleMsdpMovementEvent(const uint8_t *data, uint16_t dataLen)
{
    int32_t modemId = GetOstrelModemId();
    if (data == nullptr || dataLen != sizeof(int32_t)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d invalid dataLen %u", __func__, modemId,
            static_cast<unsigned>(dataLen));
        return;
    }
    int32_t code = 0;
    memcpy(&code, data, sizeof(code));
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d new msdpMovement is %d", __func__, modemId, code);
    std::lock_guard<std::mutex> lock(g_currentMsdpMovementMutex[modemId]);
    g_currentMsdpMovement[modemId] = code;
}

} // extern "C"
