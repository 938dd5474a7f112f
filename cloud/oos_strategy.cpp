// The modem's out-of-service search strategies, normal and for sleep mode,
// posted when their switch parameters allow.
#include "at_channel.h"
#include "cloud_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"

namespace {

constexpr int32_t OOS_CHANNEL = 1;
constexpr int32_t OOS_BUSY_CHANNEL = 0;

// The strategy texts live in the cellular cloud package, which this build
// does not read yet: without a package there is nothing to send.
void SendOosStrategy(const char *step, const char *failure)
{
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s", step, GetOstrelModemId(), "get config file failed");
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] %s", step, failure);
}

void SendOosParam(void *)
{
    SendOosStrategy("GetOosParamContent", "get OOS param failed");
}

void SendOosParamOfSleepMode(void *)
{
    SendOosStrategy("GetOosParamContentOfSleepMode", "get OOS param of sleep mode failed");
}

// Channel 1 unless a network search keeps it busy.
void PostOosStep(const char *key, TimedCallback step)
{
    if (!PropertyIsTrue(key, "false")) {
        return;
    }
    int32_t channel = IsChannelOneBusyWithModemId(GetOstrelModemId()) ? OOS_BUSY_CHANNEL : OOS_CHANNEL;
    RequestAsyncTimedCallback(step, nullptr, nullptr, channel);
}

} // namespace

extern "C" {

void SetOosParam(void)
{
    PostOosStep("vendor.zv_mc.ril.oos_param_config", SendOosParam);
}

void SetOosParamOfSleepMode(void)
{
    PostOosStep("const.vendor.ril.power.sleep.sleep_mode_oos", SendOosParamOfSleepMode);
}

} // extern "C"
