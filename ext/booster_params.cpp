// Configuration values that the booster can push per modem in place of a
// system parameter.
#include <cstring>

#include "booster_adapt.h"
#include "ril_core.h"
#include "ril_platform.h"

extern "C" {

// No booster event fills the per-modem value table yet, so every name is
// answered from the system parameter.
void GetParamValueByName(const char *name, char *value, const char *defaultValue, int32_t valueSize)
{
    if (name == nullptr || value == nullptr || valueSize != BOOSTER_PARAM_VALUE_SIZE) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] %s", __func__, "invalid dataLen");
        return;
    }
    property_get(name, value, defaultValue);
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d param is: %s, param value is:%s", __func__, GetOstrelModemId(),
        name, value);
}

} // extern "C"
