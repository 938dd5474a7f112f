// The serving LTE band as the coexistence query reports it.
#include <array>
#include <atomic>

#include "at_channel.h"
#include "at_tok.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "signal_strength.h"

namespace {

// Written by channel 0 of the modem, read by its report runs and requests.
std::array<std::atomic<int32_t>, MODEM_MAX> g_lwclashBand {};

} // namespace

extern "C" {

// ^LWCLASH: <state>,<ulfreq>,<ulbw>,<dlfreq>,<dlbw>,<band>[,...]
int32_t GetLteband(void)
{
    int32_t modemId = GetOstrelModemId();
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^LWCLASH?", "^LWCLASH:", &resp);
    AtResponsePtr guard(resp);
    int32_t values[6] = {0};
    bool ok = ret == 0 && resp != nullptr && resp->success != 0 && resp->intermediates != nullptr;
    if (ok) {
        char *cur = resp->intermediates->line;
        ok = AtTokStart(&cur) == 0;
        for (int32_t i = 0; ok && i < 6; i++) {
            ok = AtTokNextInt(&cur, &values[i]) == 0;
        }
    }
    if (!ok) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d ERROR.", __func__, modemId);
        return 0;
    }
    g_lwclashBand[modemId].store(values[5], std::memory_order_relaxed);
    return values[5];
}

int32_t GetAtLwclashBand(void)
{
    return g_lwclashBand[GetOstrelModemId()].load(std::memory_order_relaxed);
}

} // extern "C"
