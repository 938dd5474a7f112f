// The modem AT initialisation, queued on channel 0 once the modem's channels
// are open.
#include "modem_control.h"
#include "ril_core.h"
#include "ril_platform.h"

extern "C" {

void ModemAtInit(void *)
{
    // The initialisation sequence is not part of this build yet: the modem
    // stays as power-on left it (radio unavailable).
    ADP_LogPrint(ADP_LOG_WARN, TAG_RIL, "[%s] m%d modem AT initialisation not available", __func__,
        GetOstrelModemId());
}

} // extern "C"
