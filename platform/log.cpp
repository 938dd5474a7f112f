// The library's log call over the platform log.
#include <cstdarg>

#include "platform_bounds.h"
#include "platform_log.h"
#include "ril_platform.h"

namespace {

constexpr unsigned int LOG_DOMAIN_RIL = 0xD001FFF;
constexpr const char *LOG_TAG_RIL = "Rilvendor";
// The library carries no log-format dictionary: both identity words are 0.
constexpr unsigned int LOG_BUILD_ID = 0;
constexpr unsigned int LOG_FMT_OFFSET = 0;

} // namespace

extern "C" int32_t ADP_LogPrint(int32_t level, const char *moduleTag, const char *format, ...)
{
    char buffer[ADP_LOG_BUFFER_SIZE] = {};
    va_list args;
    va_start(args, format);
    int ret = vsnprintf_s(buffer, sizeof(buffer), sizeof(buffer) - 1, format, args);
    va_end(args);
    if (ret < 0) {
        HiLogPrintDictNew(LOG_CORE, ADP_LOG_ERROR, LOG_DOMAIN_RIL, LOG_TAG_RIL, LOG_BUILD_ID, LOG_FMT_OFFSET,
            "log wrapper fialed!");
        return -1;
    }
    if (level < ADP_LOG_DEBUG || level > ADP_LOG_ERROR) {
        return 0;
    }
    HiLogPrintDictNew(LOG_CORE, level, LOG_DOMAIN_RIL, LOG_TAG_RIL, LOG_BUILD_ID, LOG_FMT_OFFSET,
        "%{public}s %{public}s", moduleTag != nullptr ? moduleTag : "", buffer);
    return 0;
}
