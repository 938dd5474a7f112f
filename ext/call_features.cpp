// Call and IMS feature switches of the booster: the fusion-call stream in
// both directions, VoNR, IMS service while roaming, the dynamic call
// features and the video ring-back tone. Each switch reports its outcome
// as a TLV before the booster's request is answered.
#include <cstring>

#include "at_tok.h"
#include "booster_channel.h"
#include "booster_commands.h"
#include "booster_event_util.h"
#include "booster_events.h"
#include "ext_services.h"
#include "ril_core.h"
#include "ril_platform.h"

using booster_cmd::kCallFeature;
using booster_event::Field;
using booster_event::Format;
using booster_wire::Log;
using booster_wire::ReadU16Le;
using booster_wire::WriteI32Le;
using booster_wire::WriteU16Le;

namespace {

constexpr int32_t RESULT_OK = 0;
constexpr int32_t RESULT_FAIL = -1;
constexpr int32_t FUSION_STREAM_MAX = 251;      // the booster's stream limit
constexpr int32_t FUSION_REPORT_STREAM_MAX = 248;
constexpr int32_t DYNAMIC_FEATURES = 4;
constexpr int32_t DYNAMIC_STATUSES = 3;

void ReportResult(int32_t result, uint16_t type)
{
    ReportStreamData(sizeof(result), &result, type);
}

// A switch's failure: the -1 report, then the error log.
void ReportFailure(const char *func, uint16_t type)
{
    ReportResult(RESULT_FAIL, type);
    Log(ADP_LOG_ERROR, func, "end error");
}

// The int32 value of a switch, or false (logged) when the message holds none.
bool SwitchValue(const char *func, const uint8_t *data, uint16_t dataLen, int32_t &value)
{
    if (data == nullptr || dataLen < 4) {
        Log(ADP_LOG_ERROR, func, "Input param data is NULL");
        return false;
    }
    value = Field(data, 0);
    return true;
}

// True for a success final line; the failure is logged with the send result.
bool SendChecked(const char *func, const char *command)
{
    return command != nullptr && SendAtCommandExpectOk(func, command) == 0;
}

} // namespace

extern "C" {

void UnsolicitedSetDynamicCallFeatureSwitchResult(int32_t featId, int32_t result)
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] UnsolicitedSetDynamicCallFeatureSwitchResult, featId= %d, result = %d",
        __func__, featId, result);
    uint8_t value[8] = {};
    WriteI32Le(value, featId);
    WriteI32Le(value + 4, result);
    ReportStreamData(sizeof(value), value, BOOSTER_TLV_DYNAMIC_CALL_FEATURE_RESULT);
}

void UnsolicitedSetVideoRbtCrsSwitchResult(int32_t result)
{
    ReportResult(result, BOOSTER_TLV_VIDEO_RBT_CRS_RESULT);
}

// <uint16 moduleId><int16 streamLen><streamLen bytes>
void HandleFusionCallRaw(const uint8_t *data, uint16_t dataLen)
{
    if (data == nullptr || dataLen <= 3) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] invalid data!", __func__);
        return;
    }
    int16_t moduleId = static_cast<int16_t>(ReadU16Le(data));
    int32_t streamLen = static_cast<int16_t>(ReadU16Le(data + 2));
    if (streamLen < 1 || streamLen > FUSION_STREAM_MAX || streamLen + 4 > static_cast<int32_t>(dataLen)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] streamLen error!", __func__);
        return;
    }
    char hex[2 * FUSION_STREAM_MAX + 1] = {0};
    HexToAscii(data + 4, streamLen, hex);
    MallocPtr<char> command = Format(kCallFeature.fusionCallFormat, moduleId, streamLen, hex);
    if (command != nullptr) {
        booster_event::SendIgnoringAnswer(command.get());
    }
}

// ^FUSIONCALLRAWU: <moduleId>,<streamLen>,<hex text of streamLen bytes>
void UnsolicitedFusionCallRaw(const char *line, const char *second)
{
    const char *func = "UnsolicitedFusionCallRawParser";
    if (line == nullptr) {
        return;
    }
    MallocPtr<char> copy(strdup(line));
    if (copy == nullptr) {
        return;
    }
    char *cur = copy.get();
    int32_t moduleId = 0;
    int32_t streamLen = 0;
    char *text = nullptr;
    if (AtTokStart(&cur) != 0 || AtTokNextInt(&cur, &moduleId) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] AtTokNextInt(&pTok, &moduleId) failed", func);
        return;
    }
    if (AtTokNextInt(&cur, &streamLen) != 0 || streamLen < 0 || streamLen > FUSION_REPORT_STREAM_MAX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] AtTokNextInt(&pTok, &streamLen) failed", func);
        return;
    }
    if (AtTokNextStr(&cur, &text) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] AtTokNextInt(&pTok, &pStreamData) failed", func);
        return;
    }
    if (strlen(text) != 2 * static_cast<size_t>(streamLen)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] streamLen is invalid", func);
        return;
    }
    uint8_t value[4 + FUSION_REPORT_STREAM_MAX] = {};
    WriteU16Le(value, static_cast<uint16_t>(moduleId));
    WriteU16Le(value + 2, static_cast<uint16_t>(streamLen));
    // A text that is not hexadecimal throughout is dropped, not half-decoded.
    if (AsciiToHex(text, 2 * streamLen, value + 4) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] stream is not hexadecimal", func);
        return;
    }
    ReportStreamData(streamLen + 4, value, BOOSTER_TLV_FUSION_CALL_RAW);
}

// <int32 switch>
void HandleVonrSwitchRaw(const uint8_t *data, uint16_t dataLen)
{
    int32_t value = 0;
    if (!SwitchValue(__func__, data, dataLen, value)) {
        ReportFailure(__func__, BOOSTER_TLV_VONR_SWITCH_RESULT);
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] VoNR switch = %d", __func__, value);
    char type[PROPERTY_VALUE_MAX] = {0};
    property_get("ro.odm.ril.vonr_type", type, "");
    const char *command = nullptr;
    if (value == 0) {
        command = kCallFeature.vonrOff;
    } else if (value == 1) {
        command = strcmp(type, "2") == 0 ? kCallFeature.vonrOn[1]
            : strcmp(type, "3") == 0   ? kCallFeature.vonrOn[2]
                                       : kCallFeature.vonrOn[0];
    }
    if (!SendChecked(__func__, command)) {
        ReportFailure(__func__, BOOSTER_TLV_VONR_SWITCH_RESULT);
        return;
    }
    ReportResult(RESULT_OK, BOOSTER_TLV_VONR_SWITCH_RESULT);
}

// No payload: ^ROAMIMSSERVICE: <status>
void HandleGetVoLTERoamingStatus(const uint8_t *data, uint16_t dataLen)
{
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand(kCallFeature.roamingQuery, kCallFeature.roamingPrefix, &resp);
    AtResponsePtr guard(resp);
    if (ret < 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, cmd return errno: %d", __func__, GetOstrelModemId(), ret);
        ReportFailure(__func__, BOOSTER_TLV_GET_VOLTE_ROAMING_RESULT);
        return;
    }
    char *line = resp->intermediates->line;
    int32_t response = 0;
    if (AtTokStart(&line) != 0) {
        Log(ADP_LOG_ERROR, __func__, "AtTokStart(&line) error");
        ReportFailure(__func__, BOOSTER_TLV_GET_VOLTE_ROAMING_RESULT);
        return;
    }
    if (AtTokNextInt(&line, &response) != 0) {
        Log(ADP_LOG_ERROR, __func__, "AtTokNextInt(&line, &response) error");
        ReportFailure(__func__, BOOSTER_TLV_GET_VOLTE_ROAMING_RESULT);
        return;
    }
    ReportResult(response, BOOSTER_TLV_GET_VOLTE_ROAMING_RESULT);
}

// <int32 roaming status>
void HandleSetVoLTERoamingStatus(const uint8_t *data, uint16_t dataLen)
{
    int32_t value = 0;
    if (!SwitchValue(__func__, data, dataLen, value)) {
        ReportFailure(__func__, BOOSTER_TLV_SET_VOLTE_ROAMING_RESULT);
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] VoLTERoamingStatus = %d", __func__, value);
    MallocPtr<char> command = Format(kCallFeature.roamingSetFormat, value);
    if (!SendChecked(__func__, command.get())) {
        ReportFailure(__func__, BOOSTER_TLV_SET_VOLTE_ROAMING_RESULT);
        return;
    }
    ReportResult(RESULT_OK, BOOSTER_TLV_SET_VOLTE_ROAMING_RESULT);
}

// <int32 featId><int32 status>
void HandleDynamicCallFeatureSwitchRaw(const uint8_t *data, uint16_t dataLen)
{
    if (data == nullptr || dataLen < 8) {
        Log(ADP_LOG_ERROR, __func__, "Input param data is NULL");
        UnsolicitedSetDynamicCallFeatureSwitchResult(RESULT_FAIL, RESULT_FAIL);
        Log(ADP_LOG_ERROR, __func__, "end error");
        return;
    }
    int32_t featId = Field(data, 0);
    int32_t status = Field(data, 1);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] HandleDynamicCallFeatureSwitchRaw, featId= %d, status = %d", __func__,
        featId, status);
    static const char *const kSteps[DYNAMIC_FEATURES] = { "ProcColorToneSwitch", "ProcVT720PSwitch", "ProcEVSSwitch",
        "ProcNewCallSwitch" };
    const char *command = nullptr;
    if (featId >= 0 && featId < DYNAMIC_FEATURES) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] %s", __func__, kSteps[featId]);
        if (status >= 0 && status < DYNAMIC_STATUSES) {
            command = booster_cmd::kDynamicCallFeature[featId][status];
        }
    }
    if (!SendChecked(__func__, command)) {
        UnsolicitedSetDynamicCallFeatureSwitchResult(featId, RESULT_FAIL);
        Log(ADP_LOG_ERROR, __func__, "end error");
        return;
    }
    UnsolicitedSetDynamicCallFeatureSwitchResult(featId, RESULT_OK);
}

// <int32 switch>: the video ring-back tone, then the colour tone with it
void HandleVideoRbtCrsSwitchRaw(const uint8_t *data, uint16_t dataLen)
{
    int32_t value = 0;
    if (!SwitchValue(__func__, data, dataLen, value)) {
        UnsolicitedSetVideoRbtCrsSwitchResult(RESULT_FAIL);
        Log(ADP_LOG_ERROR, __func__, "end error");
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] video rbt switch = %d", __func__, value);
    if (value != 0 && value != 1) {
        Log(ADP_LOG_ERROR, __func__, "switch status is invalid");
        UnsolicitedSetVideoRbtCrsSwitchResult(RESULT_FAIL);
        return;
    }
    MallocPtr<char> videoRbt = Format(kCallFeature.videoRbtFormat, value);
    MallocPtr<char> colorTone = Format(kCallFeature.colorToneFormat, value);
    if (!SendChecked(__func__, videoRbt.get()) || !SendChecked(__func__, colorTone.get())) {
        UnsolicitedSetVideoRbtCrsSwitchResult(RESULT_FAIL);
        Log(ADP_LOG_ERROR, __func__, "end error");
        return;
    }
    UnsolicitedSetVideoRbtCrsSwitchResult(RESULT_OK);
}

} // extern "C"
