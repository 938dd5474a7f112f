// SIM switch and SIM change state as request admission and the command
// threads read it, and the card type that a slot change makes stale.
#include <array>
#include <atomic>
#include <mutex>

#include "card_status.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"

namespace {

// While set, SIM-related requests of the modem are answered busy.
std::array<std::atomic<int32_t>, MODEM_MAX> g_simChangeFlag {};
// 1 from the start of a SIM slot change until the card is gone from the old slot.
std::array<std::atomic<int32_t>, MODEM_MAX> g_simSciStateFlag {};
// Orders a change of the SCI state flag against the clearing it decides.
std::array<std::mutex, MODEM_MAX> g_sciMutex;

} // namespace

extern "C" {

// No SIM switch ("^SIMSWITCH:") is driven by this build, so none is ever
// under way.
bool IsSimSwitch(int32_t modemId)
{
    (void)modemId;
    return false;
}

int32_t GetSimChangeFlag(void)
{
    return g_simChangeFlag[GetOstrelModemId()].load(std::memory_order_relaxed);
}

void SetSimChangeFlag(int32_t flag)
{
    g_simChangeFlag[GetOstrelModemId()].store(flag, std::memory_order_relaxed);
}

int32_t GetSimSciStateFlag(void)
{
    return g_simSciStateFlag[GetOstrelModemId()].load(std::memory_order_relaxed);
}

void SetSimSciStateFlag(int32_t flag)
{
    int32_t modemId = GetOstrelModemId();
    std::lock_guard<std::mutex> guard(g_sciMutex[modemId]);
    g_simSciStateFlag[modemId].store(flag, std::memory_order_relaxed);
}

// A triple read before the slot changed describes the card that left.
void ClearCardTypeWhenSciChg(void)
{
    int32_t modemId = GetOstrelModemId();
    std::lock_guard<std::mutex> guard(g_sciMutex[modemId]);
    if (g_simSciStateFlag[modemId].load(std::memory_order_relaxed) != 1) {
        return;
    }
    SetCardTypeTriple(-1, -1, -1);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d sim slot changing, card type cleared", __func__, modemId);
}

} // extern "C"
