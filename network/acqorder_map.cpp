// The two maps between acquisition orders and the host's preferred network
// types, and the conversions between them. The maps are searched from the
// top: where a key or a value appears twice, the first row wins.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>

#include "at_tok.h"
#include "modem_capability.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "system_config.h"
#include "system_config_internal.h"

namespace {

// Without all-mode support. Keys are the decimal value of the order text,
// except the NR rows, which key by ConvertAcqorderStr.
const AcqorderRatMapRow g_acqorderToRatMap[] = {
    { 1, "01", 1 },
    { 2, "02", 2 },
    { 201, "0201", 3 },
    { 102, "0102", 3 },
    { 201, "0201", 0 },
    { 30201, "030201", 9 },
    { 30102, "030102", 9 },
    { 0, "00", 9 },
    { 3, "03", 11 },
    { 302, "0302", 12 },
    { 4, "04", 5 },
    { 7, "07", 6 },
    { 407, "0407", 4 },
    { 704, "0704", 4 },
    { 30407, "030407", 8 },
    { 30704, "030704", 8 },
    { 40307, "040307", 8 },
    { 40703, "040703", 8 },
    { 70304, "070304", 8 },
    { 70403, "070403", 8 },
    { 8743, "08070403", 64 },
    { 8321, "08030201", 65 },
    { 8, "08", 66 },
    { 83, "0803", 67 },
    { 832, "080302", 68 },
    { 874321, "080704030201", 69 },
};

// With all-mode support; keys are the ConvertAcqorderStr form.
const AcqorderRatMapRow g_acqorderToRatMapEx[] = {
    { 1, "01", 1 },
    { 2, "02", 2 },
    { 3, "03", 11 },
    { 21, "0201", 0 },
    { 21, "0201", 3 },
    { 32, "0302", 12 },
    { 321, "030201", 9 },
    { 0, "00", 9 },
    { 7, "07", 6 },
    { 4, "04", 5 },
    { 41, "0401", 59 },
    { 42, "0402", 62 },
    { 74, "0704", 4 },
    { 421, "040201", 55 },
    { 4321, "04030201", 63 },
    { 741, "070401", 56 },
    { 742, "070402", 57 },
    { 743, "070403", 8 },
    { 7421, "07040201", 7 },
    { 7432, "07040302", 58 },
    { 74321, "0704030201", 10 },
    { 74321, "0704030201", 61 },
    { 8743, "08070403", 64 },
    { 8321, "08030201", 65 },
    { 8, "08", 66 },
    { 83, "0803", 67 },
    { 832, "080302", 68 },
    { 874321, "080704030201", 69 },
};

constexpr int32_t RAT_GSM_ONLY = 1;
constexpr int32_t RAT_MAX_MAPPED = 69;

// The all-mode lookups begin behind the GSM-only row, which they answer themselves.
constexpr size_t ALL_MODE_FIRST_ROW = 1;

template <typename Match>
const AcqorderRatMapRow *FindRow(const AcqorderRatMapRow *begin, const AcqorderRatMapRow *end, Match match)
{
    const AcqorderRatMapRow *row = std::find_if(begin, end, match);
    return row == end ? nullptr : row;
}

const AcqorderRatMapRow *FindPlainKey(int32_t key)
{
    return FindRow(std::begin(g_acqorderToRatMap), std::end(g_acqorderToRatMap),
        [key](const AcqorderRatMapRow &row) { return row.key == key; });
}

const AcqorderRatMapRow *FindExKey(int32_t key, size_t first)
{
    return FindRow(std::begin(g_acqorderToRatMapEx) + first, std::end(g_acqorderToRatMapEx),
        [key](const AcqorderRatMapRow &row) { return row.key == key; });
}

// Automatic ("00") names every technology the product has.
int32_t AutomaticRat()
{
    return IsModem0SupportNr() ? 65 : 9;
}

// The all-mode answer for an order it cannot place.
int32_t AllModeFallbackRat()
{
    return IsModem0SupportNr() ? 69 : 10;
}

int32_t AllModeRatByAcqorder(const char *order)
{
    int32_t key = 0;
    if (order[0] == '\0' || ConvertAcqorderStr(order, &key) != 0) {
        return AllModeFallbackRat();
    }
    if (key == 1) {
        return RAT_GSM_ONLY;
    }
    if (key == 0) {
        return AutomaticRat();
    }
    const AcqorderRatMapRow *row = FindExKey(key, ALL_MODE_FIRST_ROW);
    return row != nullptr ? row->rilRat : AllModeFallbackRat();
}

int32_t PlainRatByAcqorder(const char *order)
{
    int32_t key = 0;
    if (!PlainMapKey(order, key)) {
        return 0;
    }
    if (key == 0) {
        return AutomaticRat();
    }
    const AcqorderRatMapRow *row = FindPlainKey(key);
    return row != nullptr ? row->rilRat : 0;
}

} // namespace

bool AcqorderDecimalValue(std::string_view digits, int32_t &value)
{
    int64_t parsed = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
        parsed = parsed * 10 + (c - '0');
        if (parsed > INT32_MAX) {
            return false;
        }
    }
    value = static_cast<int32_t>(parsed);
    return true;
}

bool PlainMapKey(const char *order, int32_t &key)
{
    if (order == nullptr) {
        return false;
    }
    if (strstr(order, "08") != nullptr) {
        return ConvertAcqorderStr(order, &key) == 0;
    }
    return AcqorderDecimalValue(order, key);
}

extern "C" {

int32_t ConvertAcqorderStr(const char *order, int32_t *key)
{
    if (order == nullptr || key == nullptr) {
        return -1;
    }
    size_t length = strlen(order);
    if (IsMallocSizeExceed(length + 1)) {
        return -1;
    }
    std::string digits(order, length);
    digits.erase(std::remove(digits.begin(), digits.end(), '0'), digits.end());
    std::sort(digits.begin(), digits.end(), std::greater<char>());
    int32_t value = 0;
    if (!AcqorderDecimalValue(digits, value)) {
        return -1;
    }
    *key = value;
    return 0;
}

int32_t GetRilRatByAcqorder(const char *order)
{
    if (order == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "acqorderStr is NULL");
        return 0;
    }
    return GetVexaAllModeSupport() ? AllModeRatByAcqorder(order) : PlainRatByAcqorder(order);
}

int32_t GetRilRatByAcqorderEx(const char *order, int32_t *value)
{
    int32_t key = 0;
    if (value == nullptr || order == nullptr || order[0] == '\0' || ConvertAcqorderStr(order, &key) != 0) {
        return -1;
    }
    const AcqorderRatMapRow *row = FindExKey(key, 0);
    if (row == nullptr) {
        return -1;
    }
    *value = key == 0 ? AutomaticRat() : row->rilRat;
    return 0;
}

const char *GetAcqorderByRilRat(int32_t value)
{
    if (value == RAT_GSM_ONLY) {
        return "01";
    }
    if (value > RAT_MAX_MAPPED) {
        return nullptr;
    }
    auto sameValue = [value](const AcqorderRatMapRow &row) { return row.rilRat == value; };
    if (GetVexaAllModeSupport()) {
        const AcqorderRatMapRow *row =
            FindRow(std::begin(g_acqorderToRatMapEx) + ALL_MODE_FIRST_ROW, std::end(g_acqorderToRatMapEx), sameValue);
        if (row == nullptr) {
            return nullptr;
        }
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d ALL_MODE acqorderStr: %s", __func__, GetOstrelModemId(),
            row->acqorder);
        return row->acqorder;
    }
    const AcqorderRatMapRow *row = FindRow(std::begin(g_acqorderToRatMap), std::end(g_acqorderToRatMap), sameValue);
    return row != nullptr ? row->acqorder : nullptr;
}

const AcqorderRatMapRow *GetAcqorderToRatMapAddr(void)
{
    return g_acqorderToRatMap;
}

int32_t GetAcqorderToRatMapSize(void)
{
    return static_cast<int32_t>(std::size(g_acqorderToRatMap));
}

} // extern "C"
