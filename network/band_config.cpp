// Band configuration through the modem's system configuration: the LTE band
// trimming at SIM ready and the roaming-band restore at radio power-on.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "at_channel.h"
#include "at_tok.h"
#include "cdma_side.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "system_config.h"

namespace {

constexpr uint64_t ALL_LTE_BANDS = UINT64_MAX;

// The current LTE band mask; all bands when it cannot be read.
uint64_t CurrentLteBand()
{
    AtResponsePtr answer;
    SysCfgExAnswer parsed;
    if (QuerySysCfgEx(answer, parsed) != 0) {
        return ALL_LTE_BANDS;
    }
    for (int32_t field = SYSCFGEX_GU_BAND; field <= SYSCFGEX_LTE_BAND; field++) {
        if (!parsed.hasValue[field]) {
            return ALL_LTE_BANDS;
        }
    }
    return static_cast<uint64_t>(parsed.info.lteBand);
}

void ReduceLteBand()
{
    int32_t modemId = GetOstrelModemId();
    char remove[PROPERTY_VALUE_MAX] = {0};
    property_get("ro.odm.config.ril.lteband_to_remove", remove, "");
    if (remove[0] == '\0') {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d LTE band to remove not config", __func__, modemId);
        return;
    }
    uint64_t current = CurrentLteBand();
    uint64_t toRemove = 0;
    char *cursor = remove;
    if (AtTokNextLongLong(&cursor, &toRemove) != 0) {
        toRemove = 0;
    }
    uint64_t toSet = current & ~toRemove;
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "LTE band current is %" PRIx64, current);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "LTE band to remove is %" PRIx64, toRemove);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "LTE band to set is %" PRIx64, toSet);
    std::string lteBand = SysCfgExMaskText(toSet, true);
    std::string command = FormatSysCfgEx({ .order = "99", .srvDomain = 1, .lteBand = lteBand.c_str() });
    (void)SendAtCommand(command.c_str(), nullptr);
}

void RecoverLteBand()
{
    std::string command = FormatSysCfgEx(
        { .order = "99", .guBand = "3FFFFFFF", .roam = 2, .srvDomain = 4, .lteBand = "7FFFFFFFFFFFFFFF" });
    if (SendAtCommandExpectOk(nullptr, command.c_str()) == 0) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d Recover lte band success!", __func__, GetOstrelModemId());
    }
}

} // namespace

extern "C" {

void ReconfigLteBand(void)
{
    int32_t modemId = GetOstrelModemId();
    if (modemId != 0) {
        return;
    }
    char value[PROPERTY_VALUE_MAX] = {0};
    if (property_get("ro.odm.config.ril.need_recfg_lteband", value, "false") < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "get roamingMccLteBand error.");
        (void)snprintf(value, sizeof(value), "%s", "false");
    }
    if (strcmp(value, "false") == 0) {
        return;
    }
    if (IsClInterworkModeWithModemId(modemId)) {
        ReduceLteBand();
    } else {
        RecoverLteBand();
    }
}

void RestoreRoamingBand(void)
{
    char value[PROPERTY_VALUE_MAX] = {0};
    if (property_get("ro.odm.ril.restore_forbidden_band", value, "false") < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "get restore forb band error.");
        return;
    }
    if (strncmp(value, "true", strlen("true")) != 0) {
        return;
    }
    // The roaming bands are never changed in this build, so there is nothing to restore.
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d roaming bands not available", __func__, GetOstrelModemId());
}

} // extern "C"
