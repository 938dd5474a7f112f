// Radio hints of the booster: the end-tube switch of each modem (event 17),
// which the screen configuration reads back, and the antenna-tuner
// high-priority scene (event 31).
#include <array>
#include <atomic>

#include "booster_commands.h"
#include "booster_event_util.h"
#include "booster_events.h"
#include "ext_services.h"
#include "modem_capability.h"
#include "ril_core.h"
#include "ril_platform.h"

using booster_cmd::kCallFeature;
using booster_event::Field;
using booster_event::LogPlain;

namespace {

// 1 while the booster's last end-tube event for the modem carried 1.
std::array<std::atomic<uint8_t>, MODEM_MAX> g_endTubeSwitch {};

constexpr uint16_t BOOSTER_SET_HIGH_PRIO_SCENE_RIL_MODULE_LEN = 12;
constexpr int32_t SCENE_NONE = 255;

bool IsValidTuner(int32_t id)
{
    return id >= 0 && id <= 3;
}

bool IsValidOnScene(int32_t scene)
{
    return (scene >= 0 && scene <= 5) || scene == SCENE_NONE;
}

bool IsValidOffScene(int32_t scene)
{
    return (scene >= 2 && scene <= 5) || scene == SCENE_NONE;
}

void SendSetHighPrioSceneAT(int32_t tunerId, int32_t onScene, int32_t offScene)
{
    const char *func = "SendSetHighPrioSceneAT";
    if (!IsValidTuner(tunerId)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] tunerID = %d is invalid.", func, tunerId);
        return;
    }
    if (!IsValidOnScene(onScene)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] mdmOnSceneNum = %d is invalid.", func, onScene);
        return;
    }
    if (!IsValidOffScene(offScene)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] mdmOffSceneNum = %d is invalid.", func, offScene);
        return;
    }
    MallocPtr<char> command = booster_event::Format(kCallFeature.highPrioSceneFormat, tunerId, onScene, offScene);
    if (command != nullptr && booster_event::SendIgnoringAnswer(command.get()) < 0) {
        booster_wire::Log(ADP_LOG_ERROR, func, "AT^ANTTUNERSCE fail");
    }
}

} // namespace

extern "C" {

uint8_t GetEndTubeSwitch(void)
{
    return g_endTubeSwitch[GetOstrelModemId()].load(std::memory_order_relaxed);
}

// <int32 endTubeSwitch>
void HandleEndTubeSwitch(const uint8_t *data, uint16_t dataLen)
{
    if (!IsCurrentModemSupportNr()) {
        return;
    }
    if (dataLen != 4) {
        LogPlain(ADP_LOG_ERROR, __func__, "data len error");
        return;
    }
    if (data == nullptr) {
        LogPlain(ADP_LOG_ERROR, __func__, "HandleEndTubeSwitch data is NULL");
        return;
    }
    int32_t modemId = GetOstrelModemId();
    int32_t value = Field(data, 0);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d endTubeSwitch is %d", __func__, modemId, value);
    uint8_t on = value == 1 ? 1 : 0;
    g_endTubeSwitch[modemId].store(on, std::memory_order_relaxed);
    booster_event::SendIgnoringAnswer(kCallFeature.endTube[on]);
}

// <int32 tunerId><int32 mdmOnSceneNum><int32 mdmOffSceneNum>
void HandleSetHighPrioSceneEvent(const uint8_t *data, uint16_t dataLen)
{
    if (dataLen != BOOSTER_SET_HIGH_PRIO_SCENE_RIL_MODULE_LEN) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] dataLen != BOOSTER_SET_HIGH_PRIO_SCENE_RIL_MODULE_LEN.", __func__);
        return;
    }
    if (data == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] memcpy_s tunerId fail.", __func__);
        return;
    }
    int32_t tunerId = Field(data, 0);
    int32_t onScene = Field(data, 1);
    int32_t offScene = Field(data, 2);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] mdmId = %d, tunerId = %d, mdmOnSceneNum = %d, mdmOffSceneNum = %d",
        __func__, GetOstrelModemId(), tunerId, onScene, offScene);
    SendSetHighPrioSceneAT(tunerId, onScene, offScene);
}

} // extern "C"
