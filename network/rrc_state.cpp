// RRC connection state reports of each modem.
#include "at_channel.h"
#include "modem_capability.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"

extern "C" {

// Modems 0 and 1 report their RRC state when the platform has NR; modem 2 never.
void InitRrcStatEnableMode(void)
{
    if (!IsModem0SupportNr()) {
        return;
    }
    (void)SendAtCommand(GetOstrelModemId() == 2 ? "AT^RRCSTAT=0" : "AT^RRCSTAT=1", nullptr);
}

// The screen-on RRC report needs the D+A display, which this build does not offer.
void ReportRrcConnectionState(void)
{
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d not served in this build", __func__, GetOstrelModemId());
}

} // extern "C"
