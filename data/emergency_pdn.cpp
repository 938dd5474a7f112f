// Emergency PDN: who sets it up, the host's requests or the modem itself,
// and the per-modem record of the emergency bearer on "rmnet_emc0".
#include <atomic>
#include <cstring>

#include "data_services.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace {

std::atomic<bool> g_estEmcPdnFromAcore { false };

constexpr int32_t EMC_DEFAULT_MTU = 1280;

constexpr EmcPdpContext InitialEmcPdpContext()
{
    EmcPdpContext record {};
    record.ifName = "rmnet_emc0";
    record.ipv6Gateway = "fe80::1f4e:922d:be70:0053";
    record.ipv4Mtu = EMC_DEFAULT_MTU;
    record.ipv6Mtu = EMC_DEFAULT_MTU;
    return record;
}

// Each modem's record, guarded by that modem's g_ostrelPdpMutex.
EmcPdpContext g_emcPdpContext[MODEM_MAX] = { InitialEmcPdpContext(), InitialEmcPdpContext(),
    InitialEmcPdpContext() };

} // namespace

extern "C" {

void InitOstrelRilDataModule(void)
{
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get("vendor.ril.data.config.acore_est_emc_pdn", value, "false");
    g_estEmcPdnFromAcore.store(strcmp(value, "true") == 0, std::memory_order_relaxed);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] EstEmcPdnFromAcore=%s", __func__, value);
}

bool IsEstEmcPdnFromAcore(void)
{
    return g_estEmcPdnFromAcore.load(std::memory_order_relaxed);
}

EmcPdpContext *GetEmcPdpCtx(void)
{
    return &g_emcPdpContext[GetOstrelModemId()];
}

} // extern "C"
