// Resets the library starts itself and the restart request.
#include <unistd.h>
#include <array>
#include <cstring>
#include <mutex>

#include "modem_control.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "vril_unsol_ids.h"

namespace {

constexpr int32_t MODEM_POWER_STATE_RESET = 10;
constexpr int32_t MODEM_POWER_STATE_RESET_DUMP = 11;

std::array<std::mutex, MODEM_MAX> g_resetMutex;
std::array<int32_t, MODEM_MAX> g_resetFlag {}; // guarded by g_resetMutex

} // namespace

extern "C" {

void HandleModemResetFlag(void)
{
    int32_t modemId = GetOstrelModemId();
    if (PropertyIsTrue("persist.odm.ril.zqd.apreset", "false")) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d modem reset and flag is true", __func__, modemId);
        property_set("persist.odm.ril.zqd.apreset", "false");
    } else {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d modem reset and flag is false", __func__, modemId);
    }
}

void ResetRildWithModemId(int32_t dump, int32_t modemId)
{
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d ril will reset to recover from serious problem", __func__, modemId);
    if (modemId < 0 || modemId >= MODEM_MAX) {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(g_resetMutex[modemId]);
        const VrilEnv *env = GetRilEnvEx();
        env->LockState(VRIL_STATE_TYPE_MODEM_STATE);
        int32_t *record = static_cast<int32_t *>(env->GetState(VRIL_STATE_TYPE_MODEM_STATE));
        if (record == nullptr) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d get modem state fail", __func__, modemId);
            env->UnlockState(VRIL_STATE_TYPE_MODEM_STATE);
            return;
        }
        g_resetFlag[modemId] = record[0];
        if (record[0] == 1) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d ril is already in reset", __func__, modemId);
            env->UnlockState(VRIL_STATE_TYPE_MODEM_STATE);
            return;
        }
        record[0] = 1;
        g_resetFlag[modemId] = 1;
        env->StoreState(VRIL_STATE_TYPE_MODEM_STATE, record);
        env->UnlockState(VRIL_STATE_TYPE_MODEM_STATE);
    }
    int32_t event = 1;
    ReportUnsolicitedWithModemId(VRIL_UNSOL_EXT_OSTREL_MODEM_RESET_EVENT, &event, sizeof(event), modemId);
    if (modemId != 0) {
        sleep(1);
    }
    OstrelPowerStateSet((dump & 1) != 0 ? MODEM_POWER_STATE_RESET_DUMP : MODEM_POWER_STATE_RESET, modemId);
}

void RequestRestartRild(void *token, int32_t modemId)
{
    CompleteRequestWithModemId(token, VRIL_E_SUCCESS, nullptr, 0, modemId);
    char writeDump[PROPERTY_VALUE_MAX] = {0};
    property_get("ril.reset.write_dump", writeDump, "false");
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m_%d, writeDump: %s", __func__, modemId, writeDump);
    int32_t dump = 0;
    if (strcmp(writeDump, "true") == 0) {
        property_set("ril.reset.write_dump", "false");
        dump = 1;
    }
    ResetRildWithModemId(dump, modemId);
}

} // extern "C"
