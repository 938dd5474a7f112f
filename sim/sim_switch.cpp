// SIM switch and SIM change state as request admission and the command
// threads read it.
#include <array>
#include <atomic>

#include "ril_core.h"
#include "sim_services.h"

namespace {

// While set, SIM-related requests of the modem are answered busy.
std::array<std::atomic<int32_t>, MODEM_MAX> g_simChangeFlag {};
// 1 from the start of a SIM slot change until the card is gone from the old slot.
std::array<std::atomic<int32_t>, MODEM_MAX> g_simSciStateFlag {};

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
    g_simSciStateFlag[GetOstrelModemId()].store(flag, std::memory_order_relaxed);
}

} // extern "C"
