// The PLMN the modem camps on and its location value, as its camp reports name them.
#include <array>
#include <atomic>

#include "network_services.h"
#include "ril_core.h"
#include "signal_strength.h"

namespace {

// Nothing records a camped PLMN yet: every modem reads as not camped.
const char g_campPlmn[MODEM_MAX][7] = {};

// Written by the reader thread, read by command threads of the same modem.
std::array<std::atomic<int32_t>, MODEM_MAX> g_location {};

} // namespace

extern "C" {

const char *GetCampPlmn(void)
{
    return g_campPlmn[GetOstrelModemId()];
}

void SetLocation(int32_t location)
{
    g_location[GetOstrelModemId()].store(location, std::memory_order_relaxed);
}

int32_t GetLocation(void)
{
    return g_location[GetOstrelModemId()].load(std::memory_order_relaxed);
}

} // extern "C"
