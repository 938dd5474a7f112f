// Operator groups of the card's home PLMN, and the CMCC test of any numeric.
#include <string_view>

#include "network_internal.h"
#include "network_services.h"
#include "ril_platform.h"
#include "sim_services.h"

namespace {

constexpr std::string_view kCmccList[] = { "46000", "46002", "46007", "46008" };
constexpr std::string_view kTelecomList[] = { "46003", "46005", "46011" };
constexpr std::string_view kCuccList[] = { "46001", "46006", "46009" };
constexpr std::string_view kCbnList[] = { "46015" };

// Compares whole strings, so "46000" matches but "460001" does not. A null numeric belongs to no
// list.
template <size_t N>
bool InList(const char *plmn, const std::string_view (&list)[N])
{
    if (plmn == nullptr) {
        return false;
    }
    const std::string_view home(plmn);
    for (std::string_view numeric : list) {
        if (home == numeric) {
            return true;
        }
    }
    return false;
}

} // namespace

// Takes any numeric, so it serves both the card's home PLMN and the network the modem is camped
// on.
bool IsCmccNumeric(const char *numeric)
{
    return InList(numeric, kCmccList);
}

extern "C" bool IsCmccOperator(void)
{
    return IsCmccNumeric(GetHplmn());
}

// No numeric appears in two lists, so the order of the tests does not affect the result. A missing
// home PLMN matches none of them and gives OPERATOR_GROUP_OTHER, and the log then prints an empty
// string instead of a null pointer.
extern "C" int32_t GetOperator(void)
{
    const char *hplmn = GetHplmn();
    int32_t group = OPERATOR_GROUP_OTHER;
    if (IsCmccNumeric(hplmn)) {
        group = OPERATOR_GROUP_CMCC;
    } else if (InList(hplmn, kTelecomList)) {
        group = OPERATOR_GROUP_TELECOM;
    } else if (InList(hplmn, kCuccList)) {
        group = OPERATOR_GROUP_CUCC;
    } else if (InList(hplmn, kCbnList)) {
        group = OPERATOR_GROUP_CBN;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] %s plmn is %s", __func__, __func__, hplmn != nullptr ? hplmn : "");
    return group;
}
