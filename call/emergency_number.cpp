// The emergency-number test of the dial code. The least form: the list the
// modem reports in "^XLEMA:" lines is not kept yet, so the last complete list
// of each modem stays empty and no number is taken as an emergency number.
#include <array>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

#include "call_control.h"
#include "call_internal.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "vril_types.h"

namespace {

// "<category>+<number>" items separated by ','; written by the reader thread,
// read by command threads.
struct EccList {
    std::mutex mutex;
    std::string items;
};
std::array<EccList, MODEM_MAX> g_eccList;

} // namespace

extern "C" {

bool IsOstrelEmergencyNumber(const char *number)
{
    int32_t modemId = GetOstrelModemId();
    if (number == nullptr || number[0] == '\0') {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d input number is empty", __func__, modemId);
        return false;
    }
    std::string items;
    {
        std::lock_guard<std::mutex> guard(g_eccList[modemId].mutex);
        items = g_eccList[modemId].items;
    }
    std::string_view rest(items);
    while (!rest.empty()) {
        size_t comma = rest.find(',');
        std::string_view item = rest.substr(0, comma);
        size_t plus = item.find('+');
        if (plus != std::string_view::npos && item.substr(plus + 1) == number) {
            return true;
        }
        if (comma == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(comma + 1);
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d current dia number is not a emergency number", __func__, modemId);
    return false;
}

} // extern "C"

void StoreEccList(int32_t modemId, const char *items)
{
    if (modemId < 0 || modemId >= MODEM_MAX) {
        return;
    }
    std::lock_guard<std::mutex> guard(g_eccList[modemId].mutex);
    g_eccList[modemId].items = items != nullptr ? items : "";
}
