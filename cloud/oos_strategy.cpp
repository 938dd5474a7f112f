// The modem's out-of-service search strategies, normal and for sleep mode,
// posted when their switch parameters allow.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "at_channel.h"
#include "at_validator.h"
#include "cloud_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"

namespace {

constexpr int32_t OOS_CHANNEL = 1;
constexpr int32_t OOS_BUSY_CHANNEL = 0;
constexpr size_t OOS_PATH_MAX = 128;
constexpr size_t PHASE2_TIMER_POS = 19;
constexpr size_t PHASE2_TIMER_END = 22;

// The strategy text of the calling modem, or NULL after the step's logs.
MallocPtr<char> ReadOosText(const char *step, const char *name, const char *failure)
{
    int32_t modemId = GetOstrelModemId();
    cota_file_info *info = GetCfgFile("cellular_cloud", "cellular_cloud");
    if (info == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d %s", step, modemId, "get config file failed");
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] %s", step, failure);
        return nullptr;
    }
    char path[OOS_PATH_MAX] = {0};
    int written = snprintf(path, sizeof(path), "%s/%s_%d", info->path, name, modemId);
    free(info);
    if (written < 0 || static_cast<size_t>(written) >= sizeof(path)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d %s", step, modemId, "snprintf_s filePath fail");
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] %s", step, failure);
        return nullptr;
    }
    MallocPtr<char> text(GetCloudData(path));
    // The text goes between quotes: one that could leave them is no strategy.
    if (text == nullptr || text.get()[0] == '\0' || !IsValidAtField(text.get(), AtField::QUOTED, 0)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] %s", step, failure);
        return nullptr;
    }
    char profile[PROPERTY_VALUE_MAX] = {0};
    property_get("const.vendor.ril.power.sleep.profile11_oos_config", profile, "false");
    if (strncmp(profile, "true", strlen("true")) == 0) {
        MdfOosPhase2TotalTimerLen(text.get());
    }
    return text;
}

void SendOosParam(void *)
{
    int32_t modemId = GetOstrelModemId();
    MallocPtr<char> text = ReadOosText("GetOosParamContent", "power/oos_param", "get OOS param failed");
    if (text == nullptr) {
        return;
    }
    std::string command = std::string("AT^OOSSRCHSTGY=1,\"") + text.get() + "\"";
    AtResponse *response = nullptr;
    int32_t err = SendAtCommand(command.c_str(), &response);
    if (err != 0 || response == nullptr || response->success == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d, cmd return errno: %d", __func__, modemId, err);
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d error", __func__, modemId);
    }
    FreeAtResponse(response);
}

void SendOosParamOfSleepMode(void *)
{
    MallocPtr<char> text = ReadOosText("GetOosParamContentOfSleepMode", "power/oos_param_of_sleep_mode",
        "get OOS param of sleep mode failed");
    if (text == nullptr) {
        return;
    }
    std::string command = std::string("AT^OOSSRCHSTGY=1,\"") + text.get() + "\"";
    SendAtCommand(command.c_str(), nullptr);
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

char *MdfOosPhase2TotalTimerLen(char *text)
{
    // A text too short to hold the timer is left as it is.
    if (text == nullptr || strnlen(text, PHASE2_TIMER_END) < PHASE2_TIMER_END) {
        return text;
    }
    text[PHASE2_TIMER_POS] = '7';
    text[PHASE2_TIMER_POS + 1] = '0';
    text[PHASE2_TIMER_POS + 2] = '8';
    return text;
}

void SetOosParam(void)
{
    PostOosStep("vendor.zv_mc.ril.oos_param_config", SendOosParam);
}

void SetOosParamOfSleepMode(void)
{
    PostOosStep("const.vendor.ril.power.sleep.sleep_mode_oos", SendOosParamOfSleepMode);
}

} // extern "C"
