// The cloud push switches: seven persistent parameters, set by the booster
// service and applied to the modem at each initialisation.
#include <cstdio>

#include "at_channel.h"
#include "cloud_services.h"
#include "ril_core.h"
#include "ril_platform.h"

#define TAG_RIL_GU "RIL_GU"

static_assert(CLOUD_PUSH_MODEM_NUM == MODEM_MAX, "one switch row per modem");

extern "C" {

const char *const g_cloudPushProp[CLOUD_PUSH_PROP_NUM] = {
    "persist.ril.enable_uplink_skip_dynamic",
    "persist.ril.enable_drx_adaptation",
    "persist.ril.enable_maxmimolayer_prefer",
    "persist.ril.enable_maxcc_prefer",
    "persist.ril.enable_release_prefer",
    "persist.ril.enable_drx_prefer",
    "persist.ril.enable_smart_preschedule",
};

const int16_t CLOUD_PUSH_AT_MODE[CLOUD_PUSH_PROP_NUM] = { 12, 14, 10, 9, 11, 8, 13 };

// Written on the command thread of the modem's own initialisation or booster request.
uint8_t g_cloudPushPropStatus[CLOUD_PUSH_MODEM_NUM][CLOUD_PUSH_PROP_NUM] = {};

void HandleCloudPushPropUpdate(const uint8_t *data, uint16_t len)
{
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL_GU, "[%s] enter", __func__);
    if (data != nullptr) {
        if (len != CLOUD_PUSH_PROP_NUM) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL_GU, "[%s] cloud push prop was set but data is wrong, lenth:%d",
                "UpdateCloudPushPropFromData", len);
        } else {
            for (int i = 0; i < CLOUD_PUSH_PROP_NUM; i++) {
                property_set(g_cloudPushProp[i], data[i] == 1 ? "true" : "false");
            }
        }
    }
    if (modemId < 0 || modemId >= MODEM_MAX) {
        return;
    }
    for (int i = 0; i < CLOUD_PUSH_PROP_NUM; i++) {
        g_cloudPushPropStatus[modemId][i] = PropertyIsTrue(g_cloudPushProp[i], "false") ? 1 : 0;
    }
    for (int i = 0; i < CLOUD_PUSH_PROP_NUM; i++) {
        char command[32] = {0};
        int written = snprintf(command, sizeof(command), g_cloudPushPropStatus[modemId][i] == 1 ?
            "AT^NRRCCAPCFG=%d,1" : "AT^NRRCCAPCFG=%d,0", CLOUD_PUSH_AT_MODE[i]);
        if (written < 0 || static_cast<size_t>(written) >= sizeof(command)) {
            break;
        }
        SendAtCommand(command, nullptr);
    }
}

int32_t GetCloudPushPropStatus(int32_t index)
{
    int32_t modemId = GetOstrelModemId();
    // The table has seven switches per modem: anything else reads as off.
    if (index < 0 || index >= CLOUD_PUSH_PROP_NUM || modemId < 0 || modemId >= MODEM_MAX) {
        return 0;
    }
    return g_cloudPushPropStatus[modemId][index];
}

} // extern "C"
