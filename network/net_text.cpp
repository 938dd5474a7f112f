// Small text and clock helpers the network code shares: many answers choose
// their form by the number of commas, the network search answer is a list of
// parenthesised groups, an MNC keeps its number of digits in its code, and
// events are stamped with the monotonic clock. No state, no AT commands.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace {

constexpr int64_t NANOS_PER_SECOND = 1000000000LL;
constexpr int32_t MNC_DIGITS_SHIFT = 28;
constexpr int32_t MNC_MAX_VALUE = 999;
constexpr size_t MNC_MAX_DIGITS = 3;

} // namespace

extern "C" {

int32_t GetStringCommasCount(const char *s)
{
    if (s == nullptr) {
        return 0;
    }
    int32_t count = 0;
    for (; *s != '\0'; ++s) {
        if (*s == ',') {
            ++count;
        }
    }
    return count;
}

// A group is counted whenever the parentheses seen since the last group
// balance; quotes are not looked at.
int32_t GetCountOfNetwork(const char *s)
{
    if (s == nullptr) {
        return 0;
    }
    int32_t groups = 0;
    int32_t opened = 0;
    int32_t closed = 0;
    for (; *s != '\0'; ++s) {
        if (*s == '(') {
            ++opened;
        } else if (*s == ')') {
            ++closed;
        }
        if (opened != 0 && opened == closed) {
            ++groups;
            opened = 0;
            closed = 0;
        }
    }
    return groups;
}

// Operator names may hold the delimiters, so they do not count inside quotes.
char *GetNextElementValue(const char *s, const char *open, const char *close, char **next)
{
    if (s == nullptr || open == nullptr || close == nullptr || open[0] == '\0' || close[0] == '\0') {
        return nullptr;
    }
    const char *start = std::strstr(s, open);
    if (start == nullptr || *start == '\0') {
        return nullptr;
    }
    const char openChar = open[0];
    const char closeChar = close[0];
    int32_t depth = 0;
    bool quoted = false;
    const char *p = start;
    for (; *p != '\0'; ++p) {
        if (*p == '"') {
            quoted = !quoted;
            continue;
        }
        if (quoted) {
            continue;
        }
        if (*p == openChar) {
            ++depth;
        } else if (*p == closeChar) {
            --depth;
            if (depth == 0) {
                break;
            }
        }
    }
    size_t len = static_cast<size_t>(p - start);
    if (len <= 1) {
        return nullptr;
    }
    len -= 1; // the text strictly between the opening and the stopping character
    char *value = static_cast<char *>(malloc(len + 1));
    if (value == nullptr) {
        return nullptr;
    }
    std::memcpy(value, start + 1, len);
    value[len] = '\0';
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d,  value=%s", __func__, GetOstrelModemId(), value);
    if (next != nullptr && std::strlen(p) >= 3) {
        *next = const_cast<char *>(p + 2);
    }
    return value;
}

// "01" -> 0x20000001, "001" -> 0x30000001: the digit count keeps "01" and "001" apart.
int32_t Encode(const char *mnc)
{
    if (mnc == nullptr || mnc[0] == '\0') {
        return 0;
    }
    size_t n = std::strlen(mnc);
    if (n == 1 || n > MNC_MAX_DIGITS) {
        return INT_MAX;
    }
    int32_t value = 0;
    for (size_t i = 0; i < n; ++i) {
        if (mnc[i] < '0' || mnc[i] > '9') {
            return INT_MAX; // no MNC at all, not a code of some other value
        }
        value = value * 10 + (mnc[i] - '0');
    }
    if (value > MNC_MAX_VALUE) {
        return INT_MAX;
    }
    return value | static_cast<int32_t>(n << MNC_DIGITS_SHIFT);
}

int64_t RilNanoTime(void)
{
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * NANOS_PER_SECOND + now.tv_nsec;
}

int32_t GetCurrentTime(void)
{
    struct timespec now {};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) {
        return -1;
    }
    return static_cast<int32_t>(now.tv_sec);
}

} // extern "C"
