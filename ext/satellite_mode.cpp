// The per-modem radio work mode: cellular, or satellite.
#include <array>
#include <atomic>

#include "ext_services.h"
#include "vril_types.h"

namespace {

// Read at every request admission, by every command thread and by the
// reader's dispatch.
std::array<std::atomic<int32_t>, MODEM_MAX> g_currWorkMode {};

bool IsValidModem(int32_t modemId)
{
    return modemId >= 0 && modemId < MODEM_MAX;
}

} // namespace

extern "C" {

int32_t GetRadioWorkModeWithModemId(int32_t modemId)
{
    if (!IsValidModem(modemId)) {
        return RADIO_WORK_MODE_CELLULAR;
    }
    return g_currWorkMode[modemId].load(std::memory_order_relaxed);
}

void SetRadioWorkModeWithModemId(int32_t mode, int32_t modemId)
{
    if (!IsValidModem(modemId)) {
        return;
    }
    g_currWorkMode[modemId].store(mode, std::memory_order_relaxed);
}

} // extern "C"
