// Data profiles and the initial attach APN: the modem-1 PS scene switch
// read at start-up.
#include <atomic>
#include <cstdio>

#include "at_channel.h"
#include "data_services.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace {

// One switch for the whole library: the modem-1 PS scene handling is on.
std::atomic<bool> g_disableGwPsAttach { false };

// An end of the modem-1 PS scene that waits for the last active PDP
// context of modem 1; only touched under modem 1's g_ostrelPdpMutex.
bool g_m1PsScenePending = false;

// The end of the scene: "AT^PSSCENE=0,1".
void SendM1PsSceneEnd(void)
{
    char command[32];
    snprintf(command, sizeof(command), "AT^PSSCENE=%d,%d", 0, 1);
    AtResponse *raw = nullptr;
    int32_t ret = SendAtCommand(command, &raw);
    AtResponsePtr resp(raw);
    if (ret < 0 || resp == nullptr || resp->success == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, cmd return errno: %d", "SendM1PsScene", GetOstrelModemId(),
            ret);
    }
}

} // namespace

extern "C" {

void InitDisableGwPsAttachFlag(void)
{
    g_disableGwPsAttach.store(PropertyIsTrue("const.vendor.ril.data.conn.disable_m1_gw_ps_attach", "false"),
        std::memory_order_relaxed);
}

bool IsDisableGwPsAttach(void)
{
    return g_disableGwPsAttach.load(std::memory_order_relaxed);
}

void TryClearM1PsScene(void)
{
    if (GetOstrelModemId() != 1 || !g_m1PsScenePending || GetActivePdpNum() != 0) {
        return;
    }
    g_m1PsScenePending = false;
    SendM1PsSceneEnd();
}

} // extern "C"
