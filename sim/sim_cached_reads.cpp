// The SIM facts that the other subsystems read without asking the card:
// the SIM status cached by the card-status answer and the HPLMN of the last
// "^HPLMN:" report. The HPLMN report is not read in this build yet, so its
// cache keeps its initial value: no HPLMN.
#include <array>
#include <atomic>

#include "card_status.h"
#include "ext_services.h"
#include "ril_core.h"
#include "sim_services.h"

namespace {

constexpr size_t HPLMN_TEXT_LEN = 7; // six digits and the terminator

const char g_hplmn[MODEM_MAX][HPLMN_TEXT_LEN] = { "", "", "" };

} // namespace

extern "C" {

SimStatus GetCurSimStatus(void)
{
    int32_t modemId = GetOstrelModemId();
    if (GetRadioWorkModeWithModemId(modemId) == RADIO_WORK_MODE_TTS) {
        return SIM_STATUS_READY;
    }
    // Only the card-status answer moves it: card reports and polls leave it.
    return GetNewSimStatusFlag();
}

const char *GetHplmn(void)
{
    return g_hplmn[GetOstrelModemId()];
}

} // extern "C"
