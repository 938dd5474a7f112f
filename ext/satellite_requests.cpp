// The requests of a satellite modem: dial, radio power, capability, voice
// registration and IMSI. No table routes them in this build; they are
// complete so that a build which routes them gets them as they are.
#include <cstdio>
#include <cstring>
#include <string>

#include "at_channel.h"
#include "at_validator.h"
#include "ext_services.h"
#include "network_services.h"
#include "request_payloads.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "vril_types.h"

namespace {

constexpr int32_t TTS_SATELLITE_CAPABILITY = 3;
// The longest dial string the modem takes.
constexpr size_t TTS_DIAL_MAX_LEN = 256;

void Fail(void *token)
{
    CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
}

void LogStep(const char *func, const char *text)
{
    LogModemText(ADP_LOG_ERROR, TAG_RIL, func, text);
}

bool SendCfun(const char *func, const char *command)
{
    if (SendAtCommandExpectOk(nullptr, command) != 0) {
        LogStep(func, "Send At Command Fail");
        return false;
    }
    return true;
}

void ProcessRadioPowerOfFalseTts(void *token)
{
    if (GetTtsRadioState() == TTS_RADIO_STATE_UNAVAILABLE) {
        CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
        return;
    }
    if (!SendCfun(__func__, "AT+CFUN=0")) {
        Fail(token);
        return;
    }
    SetTtsRadioState(TTS_RADIO_STATE_OFF);
    FreeTtsCityCoverInfo();
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

void ProcessRadioPowerOfTrueTts(void *token)
{
    if (GetTtsRadioState() != TTS_RADIO_STATE_OFF) {
        CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
        return;
    }
    if (!SendCfun(__func__, "AT+CFUN=1")) {
        Fail(token);
        return;
    }
    SetTtsRadioState(TTS_RADIO_STATE_ON);
    UnsolicitedTtsBoosterPowerOn();
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

} // namespace

extern "C" {

void RequestTtsDial(const void *data, size_t dataLen, void *token)
{
    if (data == nullptr || dataLen < sizeof(DialInfo)) {
        LogStep(__func__, "data is NULL");
        Fail(token);
        return;
    }
    const auto *dial = static_cast<const DialInfo *>(data);
    if (dial->address == nullptr) {
        LogStep(__func__, "dial->address is NULL");
        Fail(token);
        return;
    }
    if (!IsValidAtField(dial->address, AtField::DIAL, TTS_DIAL_MAX_LEN)) {
        LogStep(__func__, "address refused");
        CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
        return;
    }
    const char *clir = dial->clir == 1 ? "I" : (dial->clir == 2 ? "i" : "");
    std::string command = std::string("ATD") + dial->address + clir + ";";
    if (SendAtCommandExpectOk(__func__, command.c_str()) != 0) {
        Fail(token);
        LogStep(__func__, "end error");
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

void RequestSetTtsRadioPower(const void *data, size_t dataLen, void *token)
{
    if (dataLen <= 3) {
        LogStep(__func__, "Input param datalen is invalid");
        Fail(token);
        return;
    }
    if (data == nullptr) {
        LogStep(__func__, "Input param p_data is NULL");
        Fail(token);
        return;
    }
    int32_t on = 0;
    memcpy(&on, data, sizeof(on));
    if (on == 0) {
        ProcessRadioPowerOfFalseTts(token);
    } else if (on > 0) {
        ProcessRadioPowerOfTrueTts(token);
    } else {
        CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
    }
}

void RequestGetSatelliteCapability(const void *data, size_t dataLen, void *token)
{
    int32_t capability = TTS_SATELLITE_CAPABILITY;
    CompleteRequest(token, VRIL_E_SUCCESS, &capability, sizeof(capability));
}

void RequestVoiceRegistrationStateTts(const void *data, size_t dataLen, void *token)
{
    VoiceRegState state;
    RegStatusInfo creg;
    memset(&state, 0xFF, sizeof(state));
    memset(&creg, 0xFF, sizeof(creg));
    if (GetVoiceRegStatusInfo(&creg) != 0) {
        LogStep(__func__, "get creg failed");
        LogStep(__func__, "must never return an error when radio is on");
        Fail(token);
        return;
    }
    state.regState = creg.stat;
    state.radioTech = 0;
    CompleteRequest(token, VRIL_E_SUCCESS, &state, sizeof(state));
}

void RequestGetImsiTts(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d", __func__, modemId);
    AtResponse *resp = nullptr;
    int32_t ret = SendNumericAtCommand("AT+CIMI", &resp);
    AtResponsePtr guard(resp);
    if (ret != 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr ||
        resp->intermediates->line == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, modemId, ret);
        Fail(token);
        return;
    }
    const char *imsi = resp->intermediates->line;
    CompleteRequest(token, VRIL_E_SUCCESS, imsi, strlen(imsi));
}

} // extern "C"
