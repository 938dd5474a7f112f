// IMS switches: whether the product supports IMS calling at all, the IMS
// switch with the voice domain preference kept consistent, the IMS bits of
// the modem's fault-alarm configuration, the per-modem switch parameter, and
// the VoLTE encrypted-call and VoNR switches.
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "at_channel.h"
#include "at_tok.h"
#include "call_control.h"
#include "call_internal.h"
#include "call_services.h"
#include "ims_internal.h"
#include "ims_services.h"
#include "modem_control.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "vril_types.h"

namespace {

// Set once at start-up, read by any thread.
std::atomic<uint8_t> g_imsSupport { 0 };

// The switch the next alarm synchronisation applies: written by the
// requests, read by the callback on channel 0 (on six channels the callback
// may see a value a later request wrote).
std::array<std::atomic<int32_t>, MODEM_MAX> g_imsSwitchState {};

constexpr const char *g_imsSwitchPropNames[MODEM_MAX] = {
    "persist.ril.modem0_imsswitch",
    "persist.ril.modem1_imsswitch",
    "persist.ril.modem2_imsswitch",
};

// Bits 4 and 6 of alarm configuration 0.
constexpr int32_t IMS_ALARM_BITS = 0x50;

// The modem's CME errors 307 to 309 have completion codes of their own.
int32_t ImsSwitchFailCode(const AtResponse *resp)
{
    int32_t cme = GetAtCmeError(resp);
    return cme >= 307 && cme <= 309 ? cme + 96 : VRIL_E_GENERIC_FAILURE;
}

// 0, or the completion code of the refusal.
int32_t SendImsSwitchStep(const char *func, const std::string &command)
{
    AtResponse *raw = nullptr;
    int32_t ret = SendAtCommand(command.c_str(), &raw);
    AtResponsePtr resp(raw);
    if (ret == 0 && raw != nullptr && raw->success != 0) {
        return 0;
    }
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, cmd return errno: %d", func, GetOstrelModemId(), ret);
    return ImsSwitchFailCode(raw);
}

void ScheduleImsZqdSync(int32_t modemId, int32_t value)
{
    g_imsSwitchState[modemId].store(value, std::memory_order_relaxed);
    RequestAsyncTimedCallback(SyncImsZqdSwitch, &g_imsSwitchState[modemId], nullptr, 0);
}

// The alarm value the switch asks for, or -1 when it already agrees.
int32_t AlarmValueForSwitch(int32_t nvValue, int32_t imsSwitch)
{
    if (imsSwitch == 1 && (nvValue & IMS_ALARM_BITS) == 0) {
        return nvValue | IMS_ALARM_BITS;
    }
    if (imsSwitch == 0 && (nvValue & IMS_ALARM_BITS) != 0) {
        return nvValue & ~IMS_ALARM_BITS;
    }
    return -1;
}

const char *NrrcCapConfig(int32_t vonrSwitch)
{
    if (vonrSwitch == 0) {
        return "AT^NRRCCAPCFG=2,0";
    }
    char type[PROPERTY_VALUE_MAX] = { 0 };
    property_get("ro.odm.ril.vonr_type", type, "");
    if (strcmp(type, "2") == 0) {
        return "AT^NRRCCAPCFG=2,2";
    }
    if (strcmp(type, "3") == 0) {
        return "AT^NRRCCAPCFG=2,3";
    }
    return "AT^NRRCCAPCFG=2,1";
}

} // namespace

extern "C" {

void ImsFeatureValues(void)
{
    g_imsSupport.store(PropertyIsTrue("const.vendor.ril.cap.call.ims_on", "true") ? 1 : 0, std::memory_order_relaxed);
}

bool IsImsSupport(void)
{
    return g_imsSupport.load(std::memory_order_relaxed) != 0;
}

void UpdateImsSwitchProp(int32_t value, int32_t modemId)
{
    if (value < 0 || value > 2) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] %s", __func__, "imsSwitch value invalid");
        return;
    }
    int32_t ret = -1;
    if (modemId >= 0 && modemId < MODEM_MAX) {
        char text[16] = { 0 };
        (void)snprintf(text, sizeof(text), "%d", value);
        ret = property_set(g_imsSwitchPropNames[modemId], text);
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d imsSwitchProp:%d, ret:%d", __func__, modemId, value, ret);
}

void ClearImsSwitchProp(void)
{
    UpdateImsSwitchProp(2, GetOstrelModemId());
}

// On for IMS: the switch first, then voice preferred on PS. Off: CS only
// first, then the switch. A refused step leaves the steps before it in force.
void RequestSetImsSwitch(const void *data, size_t dataLen, void *token)
{
    const int32_t modemId = GetOstrelModemId();
    int32_t value = 0;
    if (!TakeImsInt(__func__, data, dataLen, value) || (value != 0 && value != 1)) {
        FailImsRequest(__func__, token);
        return;
    }
    std::string steps[2];
    if (value == 1) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] ims switch is %d.", __func__, value);
        steps[0] = FormatCallCommand("AT^IMSSWITCH=%d", value);
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] voice domain is ps prefeer.", __func__);
        steps[1] = "AT+CEVDP=3";
    } else {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] voice domain is cs only.", __func__);
        steps[0] = "AT+CEVDP=1";
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] ims switch is %d.", __func__, value);
        steps[1] = FormatCallCommand("AT^IMSSWITCH=%d", value);
    }
    for (const std::string &step : steps) {
        int32_t code = SendImsSwitchStep(__func__, step);
        if (code != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] error, errno = %d", "HandSetImsSwitchFail", code);
            CompleteRequest(token, code, nullptr, 0);
            return;
        }
    }
    ScheduleImsZqdSync(modemId, value);
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
    UpdateImsSwitchProp(value, modemId);
}

// ^IMSSWITCH: <switch> and +CEVDP: <domain>; a switch that disagrees with
// the domain is set to the domain's. The parameter is not written here.
void RequestGetImsSwitch(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    const int32_t modemId = GetOstrelModemId();
    int32_t imsSwitch = 0;
    int32_t voiceDomain = 0;
    if (!QueryImsInt(__func__, "AT^IMSSWITCH?", "^IMSSWITCH", imsSwitch) ||
        !QueryImsInt(__func__, "AT+CEVDP?", "+CEVDP", voiceDomain)) {
        FailImsRequest(__func__, token);
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] voiceDomain = %d", __func__, voiceDomain);
    const int32_t expected = voiceDomain > 2 ? 1 : 0;
    if (imsSwitch != expected) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d ims switch is %d.", "IsHandleVoiceDomainSuccess", modemId,
            expected);
        if (SendAtCommandExpectOk(__func__, FormatCallCommand("AT^IMSSWITCH=%d", expected).c_str()) != 0) {
            LogText(ADP_LOG_ERROR, __func__, "reset domain fail");
            FailImsRequest(__func__, token);
            return;
        }
        imsSwitch = expected;
    }
    int32_t answer = voiceDomain == 3 && imsSwitch == 1 ? 1 : 0;
    ScheduleImsZqdSync(modemId, answer);
    CompleteRequest(token, VRIL_E_SUCCESS, &answer, sizeof(answer));
}

// ^ZQDALARMRLATCFG: <nvValue>; only logged on failure, nobody waits for it.
void SyncImsZqdSwitch(void *param)
{
    const int32_t modemId = GetOstrelModemId();
    if (param == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "param is null.");
        return;
    }
    const int32_t imsSwitch = static_cast<const std::atomic<int32_t> *>(param)->load(std::memory_order_relaxed);
    AtResponsePtr resp;
    char *line = QueryLine(__func__, FormatCallCommand("AT^ZQDALARMRLATCFG=%d", 0).c_str(),
        "^ZQDALARMRLATCFG:", resp);
    if (line == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d end error", __func__, modemId);
        return;
    }
    int32_t nvValue = 0;
    if (AtTokStart(&line) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokStart(&line) failed");
        return;
    }
    if (AtTokNextInt(&line, &nvValue) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt(&line, &nvValue) failed");
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] nv value: %d, ims switch: %d", __func__, nvValue, imsSwitch);
    int32_t newValue = AlarmValueForSwitch(nvValue, imsSwitch);
    if (newValue < 0) {
        return;
    }
    if (SendAtCommandExpectOk(__func__, FormatCallCommand("AT^ZQDALARMRLATCFG=%d,%d", 0, newValue).c_str()) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d end error", __func__, modemId);
    }
}

void RequestSetVolteEncryptCallSwitch(const void *data, size_t dataLen, void *token)
{
    int32_t value = 0;
    if (!TakeImsInt(__func__, data, dataLen, value)) {
        FailImsRequest(__func__, token);
        return;
    }
    CompleteImsSet(__func__, FormatCallCommand("AT^CALLENCRYPT=%d", value), token);
}

// The radio is cycled for the capability to take effect, through the core's
// radio state: a radio that is off keeps off and takes the setting at its
// next power-on, and a radio that does not come back is reported off.
void RequestSetVonrSwitch(const void *data, size_t dataLen, void *token)
{
    const int32_t modemId = GetOstrelModemId();
    int32_t vonrSwitch = 0;
    if (!TakeImsInt(__func__, data, dataLen, vonrSwitch)) {
        FailImsRequest(__func__, token);
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] VoNR switch = %d", __func__, vonrSwitch);
    if (vonrSwitch != 0 && vonrSwitch != 1) {
        FailImsRequest(__func__, token);
        return;
    }
    if (SendAtCommandExpectOk(__func__, NrrcCapConfig(vonrSwitch)) != 0) {
        FailImsRequest(__func__, token);
        return;
    }
    if (CurrentStateWithModemId(modemId) < VRIL_RADIO_STATE_ON_SIM_NOT_READY) {
        LogText(ADP_LOG_INFO, __func__, "radio is off, the setting takes effect at the next radio on");
        CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
        return;
    }
    if (SendAtCommandExpectOk(__func__, "AT+CFUN=0") != 0) {
        FailImsRequest(__func__, token);
        return;
    }
    if (SendAtCommandExpectOk(__func__, "AT+CFUN=1") != 0) {
        SetRadioState(VRIL_RADIO_STATE_OFF);
        FailImsRequest(__func__, token);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

} // extern "C"
