// The common-RIL mode of the product and the all-mode (CDMA-capable)
// support that start-up derives from it.
#include <atomic>
#include <cstring>

#include "network_services.h"
#include "ril_platform.h"

namespace {

// Fixed by RilInitVed before any thread of the library runs.
std::atomic<bool> g_vexaAllModeSupport { false };

struct DovetelModeRow {
    const char *name;
    int32_t mode;
};

const DovetelModeRow kDovetelModeRows[] = {
    { "SVLTE_MODE", DOVETEL_SVLTE_MODE },
    { "CLG_MODE", DOVETEL_CLG_MODE },
    { "CG_MODE", DOVETEL_CG_MODE },
    { "ULG_MODE", DOVETEL_ULG_MODE },
    { "VEXA_CG_MODE", DOVETEL_VEXA_CG_MODE },
    { "VEXA_CGUL_MODE", DOVETEL_VEXA_CGUL_MODE },
    { "ALL_MODE", DOVETEL_ALL_MODE },
    { "LGU_PLUS_MODE", DOVETEL_LGU_PLUS_MODE },
};

} // namespace

extern "C" {

// The product default names the mode unless the persisted one does; a
// roaming-capable product ("persist.odm.ril.c_roam") is always all-mode.
int32_t GetDovetelMode(void)
{
    char defaultMode[PROPERTY_VALUE_MAX] = {0};
    property_get("ro.odm.config.ril.def_dovetel", defaultMode, "CLG_MODE");
    char name[PROPERTY_VALUE_MAX] = {0};
    property_get("persist.odm.ril.dovetel_mode", name, defaultMode);
    int32_t mode = DOVETEL_ULG_MODE;
    for (const auto &row : kDovetelModeRows) {
        if (strcmp(name, row.name) == 0) {
            mode = row.mode;
            break;
        }
    }
    if (PropertyIsTrue("persist.odm.ril.c_roam", "true")) {
        mode = DOVETEL_ALL_MODE;
    }
    return mode;
}

void SetVexaAllModeSupport(bool support)
{
    g_vexaAllModeSupport.store(support, std::memory_order_relaxed);
}

bool GetVexaAllModeSupport(void)
{
    return g_vexaAllModeSupport.load(std::memory_order_relaxed);
}

} // extern "C"
