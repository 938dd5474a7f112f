// Capability switches read once at start-up, the dual-LTE capability
// parameter, and the capability queries that combine them with the
// improved second-modem capability the modem reports. The flags never
// change after RilInitVed and are read by every thread without a lock.
#include <atomic>
#include <cstring>

#include "modem_capability.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace {

std::atomic<bool> g_modem0SupportNr { false };
std::atomic<bool> g_modem1SupportNr { false };
std::atomic<bool> g_rqosSupport { false };
std::atomic<bool> g_dcnrDefault { false };
std::atomic<bool> g_endcWithNrMeasment { false };
std::atomic<bool> g_reportServiceStateOnScreenOff { false };

struct NrFlagRow {
    const char *key;
    std::atomic<bool> *flag;
};

// Read in this order; each defaults to "false".
const NrFlagRow kNrFlagRows[] = {
    { "const.vendor.ril.network.qav.support_nr", &g_modem0SupportNr },
    { "const.vendor.ril.network.qav.modem1_support_nr", &g_modem1SupportNr },
    { "ro.odm.ril.support_rqos", &g_rqosSupport },
    { "ro.odm.ril.support_dcnr_default", &g_dcnrDefault },
    { "ro.odm.ril.support_endc_with_nr_measment", &g_endcWithNrMeasment },
};

bool Read(const std::atomic<bool> &flag)
{
    return flag.load(std::memory_order_relaxed);
}

} // namespace

extern "C" {

void InitNrProperty(void)
{
    for (const auto &row : kNrFlagRows) {
        row.flag->store(false, std::memory_order_relaxed);
        char value[PROPERTY_VALUE_MAX] = {0};
        property_get(row.key, value, "false");
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] %s: %s", __func__, row.key, value);
        row.flag->store(strcmp(value, "true") == 0, std::memory_order_relaxed);
    }
}

void InitRilC5GREGPorperty(void)
{
    g_reportServiceStateOnScreenOff.store(PropertyIsTrue("ro.odm.ril.report_service_state_on_screen_off", "false"),
        std::memory_order_relaxed);
}

// "2" means the capability was never chosen: take the product default.
void InitZvDualLteCap(void)
{
    char cap[PROPERTY_VALUE_MAX] = {0};
    property_get("persist.ril.dualltecap", cap, "2");
    if (strcmp(cap, "2") != 0) {
        return;
    }
    char defaultCap[PROPERTY_VALUE_MAX] = {0};
    property_get("persist.ril.defdualltecap", defaultCap, "1");
    int32_t ret = property_set("persist.ril.dualltecap", defaultCap);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] dualltecap set to %s, ret: %d", __func__, defaultCap, ret);
}

bool IsModem0SupportNr(void)
{
    return Read(g_modem0SupportNr);
}

bool IsModem1SupportNr(void)
{
    return Read(g_modem1SupportNr);
}

bool IsRqosSupport(void)
{
    return Read(g_rqosSupport);
}

bool IsSupportDcnrDefault(void)
{
    return Read(g_dcnrDefault);
}

bool IsSupportEndcWithNrMeasment(void)
{
    return Read(g_endcWithNrMeasment);
}

bool IsReportServiceStateOnScreenOff(void)
{
    return Read(g_reportServiceStateOnScreenOff);
}

bool IsCurrentModemSupportNr(void)
{
    switch (GetOstrelModemId()) {
        case 0:
            return Read(g_modem0SupportNr);
        case 1:
            return Read(g_modem1SupportNr);
        default:
            return false;
    }
}

bool IsCapSupportedByModemId(int32_t modemId)
{
    bool improveCap = IsImproveCap();
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] modemId: %d, g_improveCap: %d", __func__, modemId, improveCap);
    if (modemId == 0) {
        return true;
    }
    if (modemId == 1 && improveCap) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] improve modem1 cap.", __func__);
        return true;
    }
    return false;
}

bool IsNrPowerSavingSupport(void)
{
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get("const.vendor.ril.power.sleep.nr_powersaving_support", value, "false");
    return strncmp(value, "true", 4) == 0;
}

bool IsCapSupportedByModemIdWhenSupportNr(int32_t modemId)
{
    if (!IsCurrentModemSupportNr()) {
        return false;
    }
    return IsCapSupportedByModemId(modemId);
}

} // extern "C"
