// System parameters over the platform's parameter service.
#include <cstring>

#include "platform_parameter.h"
#include "ril_platform.h"

extern "C" int32_t property_get(const char *key, char *value, const char *defaultValue)
{
    return GetParameter(key, defaultValue, value, PROPERTY_VALUE_MAX);
}

// Integer parameters are not read: every caller gets its default.
extern "C" int32_t property_get_int32(const char *key, int32_t defaultValue)
{
    return defaultValue;
}

extern "C" int32_t property_set(const char *key, const char *value)
{
    return SetParameter(key, value);
}

bool PropertyIsTrue(const char *key, const char *defaultValue)
{
    char value[PROPERTY_VALUE_MAX] = {};
    property_get(key, value, defaultValue);
    return std::strcmp(value, "true") == 0;
}
