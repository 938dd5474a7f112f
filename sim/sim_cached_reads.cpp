// The SIM facts that the other subsystems read without asking the card:
// the SIM status cached by the card-status answer and the HPLMN of the last
// "^HPLMN:" report. Neither writer is part of this build yet, so the caches
// keep their initial values: no card, no HPLMN.
#include <array>
#include <atomic>

#include "ext_services.h"
#include "ril_core.h"
#include "sim_services.h"

namespace {

constexpr size_t HPLMN_TEXT_LEN = 7; // six digits and the terminator

std::array<std::atomic<SimStatus>, MODEM_MAX> g_newSimStatus {};
const char g_hplmn[MODEM_MAX][HPLMN_TEXT_LEN] = { "", "", "" };

} // namespace

extern "C" {

SimStatus GetCurSimStatus(void)
{
    int32_t modemId = GetOstrelModemId();
    if (GetRadioWorkModeWithModemId(modemId) == RADIO_WORK_MODE_TTS) {
        return SIM_STATUS_READY;
    }
    return g_newSimStatus[modemId].load(std::memory_order_relaxed);
}

const char *GetHplmn(void)
{
    return g_hplmn[GetOstrelModemId()];
}

} // extern "C"
