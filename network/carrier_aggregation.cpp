// Carrier aggregation and LAA: the switches read by the modem set-up.
#include "network_services.h"
#include "ril_platform.h"

extern "C" {

bool IsSupportLaaEnable(void)
{
    return PropertyIsTrue("ro.config.ril.zv_laaplus", "false");
}

} // extern "C"
