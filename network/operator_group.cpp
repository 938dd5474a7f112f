// Operator groups of the card's home PLMN.
#include <string_view>

#include "network_services.h"
#include "sim_services.h"

extern "C" bool IsCmccOperator(void)
{
    const char *hplmn = GetHplmn();
    if (hplmn == nullptr) {
        return false;
    }
    constexpr std::string_view kNumerics[] = {"46000", "46002", "46007", "46008"};
    const std::string_view home(hplmn);
    for (std::string_view numeric : kNumerics) {
        if (home == numeric) {
            return true;
        }
    }
    return false;
}
