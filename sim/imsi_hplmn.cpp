// The IMSI/HPLMN read of each modem: "AT^HPLMN?" is asked while the card's
// HPLMN is still to be read; its "^HPLMN:" answer arrives as a report.
#include <array>
#include <atomic>

#include "at_channel.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"

namespace {

// 1 until the card's first "^HPLMN:" has been read, and again after a SIM refresh.
std::array<std::atomic<int32_t>, MODEM_MAX> g_needGetHplmn { 1, 1, 1 };

} // namespace

extern "C" {

void SetNeedGetHplmnFlag(int32_t value)
{
    g_needGetHplmn[GetOstrelModemId()].store(value, std::memory_order_relaxed);
}

void GetImsiHplmn(void *param)
{
    (void)param;
    int32_t modemId = GetOstrelModemId();
    int32_t need = g_needGetHplmn[modemId].load(std::memory_order_relaxed);
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d g_needGetHplmn = %d", __func__, modemId, need);
    // No SCI change is driven by this build, so only the flag decides.
    if (need == 0) {
        return;
    }
    int32_t ret = SendAtCommand("AT^HPLMN?", nullptr);
    if (ret < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, cmd return errno: %d", __func__, modemId, ret);
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d error", __func__, modemId);
    }
}

} // extern "C"
