// IMS bearer on "rmnet_ims": whether the interface was already up before
// this library configured each address family, so that an interface the
// IMS stack brought up is not taken down or brought up twice.
#include <array>
#include <atomic>

#include "data_services.h"
#include "ril_core.h"

namespace {

std::array<std::atomic<bool>, MODEM_MAX> g_isV4ImsRmnetUp {};
std::array<std::atomic<bool>, MODEM_MAX> g_isV6ImsRmnetUp {};

} // namespace

extern "C" {

bool GetIsV4ImsRmnetUpFlag(void)
{
    return g_isV4ImsRmnetUp[GetOstrelModemId()].load(std::memory_order_relaxed);
}

void SetIsV4ImsRmnetUpFlag(bool up)
{
    g_isV4ImsRmnetUp[GetOstrelModemId()].store(up, std::memory_order_relaxed);
}

bool GetIsV6ImsRmnetUpFlag(void)
{
    return g_isV6ImsRmnetUp[GetOstrelModemId()].load(std::memory_order_relaxed);
}

void SetIsV6ImsRmnetUpFlag(bool up)
{
    g_isV6ImsRmnetUp[GetOstrelModemId()].store(up, std::memory_order_relaxed);
}

} // extern "C"
