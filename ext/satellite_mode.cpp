// The per-modem radio work mode, cellular or satellite, and the requests
// that switch it (797) and read it (798); the filter that lets only the
// booster's satellite get-info messages of request 59 reach a satellite
// modem.
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "at_channel.h"
#include "booster_channel.h"
#include "booster_wire.h"
#include "ext_services.h"
#include "modem_init.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "satellite_internal.h"
#include "system_config.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

using namespace booster_wire;

namespace {

constexpr int32_t RADIO_WORK_MODE_LIMIT = 3; // targets 0 to 2 are accepted
constexpr const char *TTS_ACQ_ORDER = "09";

// Read at every request admission, by every command thread and by the
// reader's dispatch.
std::array<std::atomic<int32_t>, MODEM_MAX> g_currWorkMode {};
// The configuration a modem had when it entered the satellite mode; used
// only by channel 1's thread of that modem.
std::array<SysCfgInfo, MODEM_MAX> g_ttsSysCfgBackup {};

bool IsValidModem(int32_t modemId)
{
    return modemId >= 0 && modemId < MODEM_MAX;
}

void ReportWorkMode(int32_t mode)
{
    ReportUnsolicited(VRIL_UNSOL_EXT_SATELLITE_STATUS, &mode, sizeof(mode));
}

void SwitchToTtsFromCellular(int32_t modemId, void *token)
{
    const char *failure = nullptr;
    SendTtsCurcCfg();
    (void)SendAtCommand("AT+CREG=1", nullptr);
    SysCfgInfo info {};
    if (GetSysCfgInfo(&info) != 0) {
        failure = "get rat fail";
    } else {
        g_ttsSysCfgBackup[modemId] = info;
        int n = snprintf(info.acqorder, sizeof(info.acqorder), "%s", TTS_ACQ_ORDER);
        if (n < 0 || static_cast<size_t>(n) >= sizeof(info.acqorder)) {
            failure = "acqOrder print fail";
        } else if (SetSysCfgInfo(&info) != 0) {
            failure = "set tts mode fail";
        }
    }
    if (failure != nullptr) {
        Log(ADP_LOG_ERROR, __func__, failure);
        (void)AtSendCurc(2);
        (void)SendAtCommand("AT+CREG=2", nullptr);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        ReportWorkMode(RADIO_WORK_MODE_CELLULAR);
        return;
    }
    UpdateSatelliteTtsCfg(true);
    g_currWorkMode[modemId].store(RADIO_WORK_MODE_TTS, std::memory_order_relaxed);
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
    ReportWorkMode(RADIO_WORK_MODE_TTS);
    UnsolicitedTtsBoosterSwitchOver();
}

void SwitchToCellularFromTts(int32_t modemId, void *token)
{
    (void)AtSendCurc(2);
    (void)SendAtCommand("AT+CREG=2", nullptr);
    if (SetSysCfgInfo(&g_ttsSysCfgBackup[modemId]) != 0) {
        Log(ADP_LOG_ERROR, __func__, "set cellular mode fail");
        SendTtsCurcCfg();
        (void)SendAtCommand("AT+CREG=1", nullptr);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        ReportWorkMode(RADIO_WORK_MODE_TTS);
        return;
    }
    UpdateSatelliteTtsCfg(false);
    g_currWorkMode[modemId].store(RADIO_WORK_MODE_CELLULAR, std::memory_order_relaxed);
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
    ReportWorkMode(RADIO_WORK_MODE_CELLULAR);
}

// The get-info messages a satellite modem serves: the booster sets
// positions and reads satellite information through them.
bool IsSatelliteGetInfo(uint16_t msgId)
{
    static constexpr uint16_t kServed[] = { 37, 38, 3001, 3002, 3005, 3006, 3007, 3008 };
    for (uint16_t id : kServed) {
        if (id == msgId) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" {

int32_t GetRadioWorkModeWithModemId(int32_t modemId)
{
    if (!IsValidModem(modemId)) {
        return RADIO_WORK_MODE_CELLULAR;
    }
    return g_currWorkMode[modemId].load(std::memory_order_relaxed);
}

void SetRadioWorkModeWithModemId(int32_t mode, int32_t modemId)
{
    if (!IsValidModem(modemId)) {
        return;
    }
    g_currWorkMode[modemId].store(mode, std::memory_order_relaxed);
}

void RequestSetSatelliteStatus(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d start", __func__, modemId);
    if (data == nullptr || dataLen < sizeof(int32_t) || !IsValidModem(modemId)) {
        CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
        return;
    }
    int32_t target = 0;
    memcpy(&target, data, sizeof(target));
    if (static_cast<uint32_t>(target) >= static_cast<uint32_t>(RADIO_WORK_MODE_LIMIT)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] invalid dstWorkMode is %d", __func__, target);
        CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
        return;
    }
    int32_t cur = g_currWorkMode[modemId].load(std::memory_order_relaxed);
    if (target == cur) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] curWorkMode is same as dstWorkMode: %d", __func__, target);
        CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
        return;
    }
    if (cur == RADIO_WORK_MODE_CELLULAR && target == RADIO_WORK_MODE_TTS) {
        SwitchToTtsFromCellular(modemId, token);
    } else if (cur == RADIO_WORK_MODE_TTS && target == RADIO_WORK_MODE_CELLULAR) {
        SwitchToCellularFromTts(modemId, token);
    } else {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] invalid arguments, g_currWorkMode is %d, dstWorkMode is %d",
            __func__, cur, target);
        CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
        ReportWorkMode(cur);
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d end", __func__, modemId);
}

void RequestGetSatelliteStatus(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d start", __func__, modemId);
    int32_t mode = GetRadioWorkModeWithModemId(modemId);
    CompleteRequest(token, VRIL_E_SUCCESS, &mode, sizeof(mode));
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d end", __func__, modemId);
}

void RequestOemHookRawTts(const void *data, size_t dataLen, void *token)
{
    OemHookRawView view {};
    bool served = false;
    if (ParseOemHookRawRequest(static_cast<const uint8_t *>(data), dataLen, &view) == 0 &&
        view.hookId == OEM_HOOK_COMM_BOOSTER && view.eventId == COMM_BOOSTER_GET_INFO &&
        view.dataLen >= BOOSTER_STREAM_HEADER_LEN + BOOSTER_INFO_MSG_HEADER_LEN) {
        uint16_t moduleId = ReadU16Le(view.payload);
        uint16_t msgId = ReadU16Le(view.payload + BOOSTER_STREAM_HEADER_LEN);
        served = moduleId == MODULE_ID_RIL && IsSatelliteGetInfo(msgId);
    }
    if (!served) {
        Log(ADP_LOG_ERROR, __func__, "not served in the satellite work mode");
        CompleteRequest(token, VRIL_E_REQUEST_NOT_SUPPORTED, nullptr, 0);
        return;
    }
    RequestOemHookRaw(data, dataLen, token);
}

} // extern "C"
