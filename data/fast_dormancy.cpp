// Fast dormancy (GSM/WCDMA) and CDMA dormancy parameters, read once at
// start-up for all modems.
#include <atomic>
#include <charconv>
#include <cstring>

#include "data_services.h"
#include "ril_platform.h"

namespace {

constexpr uint32_t MS_PER_SECOND = 1000;
constexpr uint32_t DORMANCY_TIME_MIN_MS = 1000;
constexpr uint32_t DORMANCY_TIME_MAX_MS = 30999;
constexpr uint32_t DORMANCY_TIME_FALLBACK = 7; // seconds

std::atomic<uint32_t> g_fastDormancyMode { 0 };
std::atomic<uint32_t> g_fastDormancyScreen { 0 };
std::atomic<uint32_t> g_fastDormancyTimeLen { 0 };
std::atomic<uint32_t> g_fastDormancyTimeLenScreenOff { 0 };
std::atomic<uint32_t> g_cdmaDormancyMode { 0 };
std::atomic<uint32_t> g_cdmaDormancyScreen { 0 };
std::atomic<uint32_t> g_cdmaDormancyTimeLen { 0 };
std::atomic<uint32_t> g_cdmaDormancyTimeLenScreenOff { 0 };

enum class Conversion { DECIMAL, MS_TO_SECONDS };

struct DormancyParamRow {
    const char *key;
    const char *defaultValue;
    Conversion conversion;
    std::atomic<uint32_t> *value;
};

const DormancyParamRow kFastDormancyRows[] = {
    { "const.vendor.ril.data.fd.gsm.mode", "0", Conversion::DECIMAL, &g_fastDormancyMode },
    { "const.vendor.ril.data.fd.gsm.screen", "0", Conversion::DECIMAL, &g_fastDormancyScreen },
    { "const.vendor.ril.data.fd.gsm.delaytime", "7000", Conversion::MS_TO_SECONDS, &g_fastDormancyTimeLen },
    { "const.vendor.ril.data.fd.gsm.time_scroff", "5000", Conversion::MS_TO_SECONDS,
        &g_fastDormancyTimeLenScreenOff },
};

const DormancyParamRow kCdmaDormancyRows[] = {
    { "const.vendor.ril.data.fd.cdma.mode", "0", Conversion::DECIMAL, &g_cdmaDormancyMode },
    { "const.vendor.ril.data.fd.cdma.screen", "0", Conversion::DECIMAL, &g_cdmaDormancyScreen },
    { "const.vendor.ril.data.fd.cdma.delaytime", "30000", Conversion::MS_TO_SECONDS, &g_cdmaDormancyTimeLen },
    { "const.vendor.ril.data.fd.cdma.scroff", "5000", Conversion::MS_TO_SECONDS, &g_cdmaDormancyTimeLenScreenOff },
};

// Leading decimal digits; a text without any, or out of range, reads as 0.
int32_t DecimalOf(const char *text)
{
    int32_t value = 0;
    std::from_chars(text, text + strlen(text), value);
    return value;
}

// A time in milliseconds as whole seconds, kept only for 1000 to 30999 ms.
uint32_t SecondsOf(int32_t milliseconds)
{
    if (milliseconds < static_cast<int32_t>(DORMANCY_TIME_MIN_MS) ||
        milliseconds > static_cast<int32_t>(DORMANCY_TIME_MAX_MS)) {
        return DORMANCY_TIME_FALLBACK;
    }
    return static_cast<uint32_t>(milliseconds) / MS_PER_SECOND;
}

template <size_t N>
void ReadDormancyRows(const DormancyParamRow (&rows)[N])
{
    for (const auto &row : rows) {
        char value[PROPERTY_VALUE_MAX] = {0};
        property_get(row.key, value, row.defaultValue);
        int32_t number = DecimalOf(value);
        uint32_t stored = row.conversion == Conversion::MS_TO_SECONDS ? SecondsOf(number)
                                                                       : static_cast<uint32_t>(number);
        row.value->store(stored, std::memory_order_relaxed);
    }
}

uint32_t Read(const std::atomic<uint32_t> &value)
{
    return value.load(std::memory_order_relaxed);
}

} // namespace

extern "C" {

void InitFastDormancyParam(void)
{
    ReadDormancyRows(kFastDormancyRows);
}

void InitCdmaDormancyParam(void)
{
    ReadDormancyRows(kCdmaDormancyRows);
}

int32_t GetFastDormancyMode(void)
{
    return static_cast<int32_t>(Read(g_fastDormancyMode));
}

int32_t GetFastDormancyScreen(void)
{
    return static_cast<int32_t>(Read(g_fastDormancyScreen));
}

uint32_t GetFastDormancyTimeLen(void)
{
    return Read(g_fastDormancyTimeLen);
}

uint32_t GetFastDormancyTimeLenScreenOff(void)
{
    return Read(g_fastDormancyTimeLenScreenOff);
}

int32_t GetCdmaDormancyMode(void)
{
    return static_cast<int32_t>(Read(g_cdmaDormancyMode));
}

int32_t GetCdmaDormancyScreen(void)
{
    return static_cast<int32_t>(Read(g_cdmaDormancyScreen));
}

uint32_t GetCdmaDormancyTimeLen(void)
{
    return Read(g_cdmaDormancyTimeLen);
}

uint32_t GetCdmaDormancyTimeLenScreenOff(void)
{
    return Read(g_cdmaDormancyTimeLenScreenOff);
}

} // extern "C"
