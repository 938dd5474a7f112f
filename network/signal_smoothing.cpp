// The signal smoothing configuration of the product.
#include <cstdlib>

#include "network_services.h"
#include "ril_platform.h"

extern "C" {

// The booster can push its own value of this parameter; none is pushed in
// this build, so the system parameter alone decides.
int32_t GetSigSmoothAlgConfig(void)
{
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get("ro.odm.ril.signal_smooth_alg_config", value, "0");
    return atoi(value);
}

} // extern "C"
