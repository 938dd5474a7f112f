// The serving LTE cell as the coexistence query reports it, and the host's
// coexistence settings for the modem.
#include <array>
#include <atomic>

#include <cstdio>
#include <cstring>
#include <string>

#include "at_channel.h"
#include "at_validator.h"
#include "modem_capability.h"
#include "network_internal.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "signal_strength.h"

namespace {

// Written by channel 0 of the modem, read by its report runs and requests.
std::array<std::atomic<int32_t>, MODEM_MAX> g_lwclashBand {};

} // namespace

extern "C" {

// ^LWCLASH: <state>,<ulfreq>,<ulbw>,<dlfreq>,<dlbw>,<band>[,...]
int32_t GetLteband(void)
{
    int32_t modemId = GetOstrelModemId();
    int32_t values[6] = {0};
    if (!QueryInts("AT^LWCLASH?", "^LWCLASH:", values, 6, false)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d ERROR.", __func__, modemId);
        return 0;
    }
    g_lwclashBand[modemId].store(values[5], std::memory_order_relaxed);
    return values[5];
}

int32_t GetAtLwclashBand(void)
{
    return g_lwclashBand[GetOstrelModemId()].load(std::memory_order_relaxed);
}

// Request 623: the serving cell's six words of ^LWCLASH.
void RequestGetLteFreqWithWlanCoex(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    int32_t modemId = GetOstrelModemId();
    if (!IsCapSupportedByModemId(modemId)) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d VRIL_REQUEST_EXT_GET_LTE_FREQ_WITH_WLAN_COEX not support",
            __func__, modemId);
        CompleteRequest(token, VRIL_E_REQUEST_NOT_SUPPORTED, nullptr, 0);
        return;
    }
    int32_t reply[6] = {0};
    if (!QueryInts("AT^LWCLASH?", "^LWCLASH:", reply, 6, false)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] error", __func__);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] LWCLASH state=%d,ulfreq=%d,ulbw=%d,dlfreq=%d,dlbw=%d,band=%d",
        __func__, reply[0], reply[1], reply[2], reply[3], reply[4], reply[5]);
    CompleteRequest(token, VRIL_E_SUCCESS, reply, sizeof(reply));
}

// Request 717: int32 switch value.
void RequestSetDeepNoDisturbSwitch(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    if (data == nullptr || dataLen < sizeof(int32_t)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d ERROR.", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (!IsCapSupportedByModemId(modemId)) {
        CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
        return;
    }
    int32_t value = 0;
    memcpy(&value, data, sizeof(value));
    char command[32] = {0};
    (void)snprintf(command, sizeof(command), "AT^GAMEMODE=%d", value);
    CompleteRequest(token, SendAtCommandExpectOk(__func__, command) == 0 ? VRIL_E_SUCCESS : VRIL_E_GENERIC_FAILURE,
        nullptr, 0);
}

// Request 604: the parameter list of "AT^ISMCOEX=", placed as it stands.
void RequestSetIsmcoex(const void *data, size_t dataLen, void *token)
{
    (void)dataLen;
    const char *text = static_cast<const char *>(data);
    if (text == nullptr || strchr(text, '\r') != nullptr || strchr(text, '\n') != nullptr) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    // A ';' would start a second command, an open quote swallow the line's end.
    if (!IsValidAtField(text, AtField::PARAM_LIST, 0)) {
        CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
        return;
    }
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] ismcoex is %s.", __func__, text);
    std::string command = std::string("AT^ISMCOEX=") + text;
    CompleteRequest(token,
        SendAtCommandExpectOk(__func__, command.c_str()) == 0 ? VRIL_E_SUCCESS : VRIL_E_GENERIC_FAILURE, nullptr, 0);
}

} // extern "C"
