// The SIM facts that the other subsystems read without asking the card:
// the SIM status cached by the card-status answer.
#include "card_status.h"
#include "ext_services.h"
#include "ril_core.h"
#include "sim_services.h"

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

} // extern "C"
