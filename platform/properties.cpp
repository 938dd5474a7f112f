// System parameters over the platform's parameter service.
#include <charconv>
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

int32_t PropertyGetDecimal(const char *key, int32_t defaultValue)
{
    char value[PROPERTY_VALUE_MAX] = {};
    property_get(key, value, "");
    const char *end = value + std::strlen(value);
    const char *digits = value[0] == '-' ? value + 1 : value;
    // from_chars takes the sign itself; a '+', blanks or a bare sign are refused here
    if (digits == end || *digits < '0' || *digits > '9') {
        return defaultValue;
    }
    int32_t parsed = 0;
    auto [stop, error] = std::from_chars(value, end, parsed, 10);
    return error == std::errc() && stop == end ? parsed : defaultValue;
}

bool PropertyIsTrue(const char *key, const char *defaultValue)
{
    char value[PROPERTY_VALUE_MAX] = {};
    property_get(key, value, defaultValue);
    return std::strcmp(value, "true") == 0;
}
