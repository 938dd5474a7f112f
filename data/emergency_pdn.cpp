// Emergency PDN: who sets it up, the host's requests or the modem itself.
#include <atomic>
#include <cstring>

#include "data_services.h"
#include "ril_platform.h"

namespace {

std::atomic<bool> g_estEmcPdnFromAcore { false };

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

} // extern "C"
