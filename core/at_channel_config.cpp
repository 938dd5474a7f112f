// The configuration of the AT channels: how many channels a modem has and
// their devices, the properties read once at start-up (six channels, the
// screen-off AT statistics), and the busy mark of each modem's channel 1.
#include <array>
#include <atomic>

#include "at_channel.h"
#include "platform_bounds.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace {

std::atomic<bool> g_supportSixAtChan { false };
std::atomic<bool> g_statisticsAtCmd { false };
std::array<std::atomic<uint8_t>, MODEM_MAX> g_channelOneBusy {};

// Device of every modem's channels; empty where the modem has none.
const char g_atChannelPaths[MODEM_MAX][AT_CHAN_MAX][AT_DEVICE_PATH_LEN] = {
    { "/dev/appvcom", "/dev/appvcom1", "/dev/appvcom10", "/dev/appvcom13", "/dev/appvcom27", "/dev/appvcom28",
        "/dev/appvcom5" },
    { "/dev/appvcom5", "/dev/appvcom6", "/dev/appvcom15", "/dev/appvcom14", "/dev/appvcom29", "/dev/appvcom30", "" },
    { "/dev/appvcom20", "/dev/appvcom21", "/dev/appvcom25", "/dev/appvcom26", "/dev/appvcom31", "/dev/appvcom32",
        "" },
};

} // namespace

extern "C" {

void InitSupportSixAtChannelFlag(void)
{
    g_supportSixAtChan.store(PropertyIsTrue("const.vendor.ril.network.vexa.sup_six_at_chan", "false"),
        std::memory_order_relaxed);
}

bool IsSupportSixAtChan(void)
{
    return g_supportSixAtChan.load(std::memory_order_relaxed);
}

void InitStatisticsAtCmdFeature(void)
{
    g_statisticsAtCmd.store(PropertyIsTrue("const.vendor.ril.power.zqd.statistics_at_command", "false"),
        std::memory_order_relaxed);
}

bool GetStatisticsAtCmdFeature(void)
{
    return g_statisticsAtCmd.load(std::memory_order_relaxed);
}

int32_t GetChannelNumFromProp(int32_t modems)
{
    int32_t perModem = PropertyIsTrue("const.vendor.ril.network.vexa.sup_six_at_chan", "false") ? 6 : 4;
    int32_t listenOnly = PropertyIsTrue("vendor.zv_mc.ril.sim2_on_ril1_support", "false") ? 1 : 0;
    return perModem * modems + listenOnly;
}

void FillAtChannelValue(char paths[AT_CHAN_MAX][AT_DEVICE_PATH_LEN])
{
    int32_t modemId = GetOstrelModemId();
    for (int32_t channel = 0; channel < AT_CHAN_MAX; channel++) {
        if (strcpy_s(paths[channel], AT_DEVICE_PATH_LEN, g_atChannelPaths[modemId][channel]) != EOK) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] m%d %s", __func__, modemId, "strcpy_s fail");
        }
    }
}

void SetChannelOneBusyStateWithModemId(bool busy, int32_t modemId)
{
    if (modemId >= 0 && modemId < MODEM_MAX) {
        g_channelOneBusy[modemId].store(busy ? 1 : 0, std::memory_order_relaxed);
    }
}

bool IsChannelOneBusyWithModemId(int32_t modemId)
{
    return modemId >= 0 && modemId < MODEM_MAX && g_channelOneBusy[modemId].load(std::memory_order_relaxed) != 0;
}

} // extern "C"
