// PS attach, detach and data allowance; the PS registration state and the
// activate-control value of the data calls.
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "at_channel.h"
#include "at_tok.h"
#include "call_control.h"
#include "cdma_side.h"
#include "data_call_internal.h"
#include "data_services.h"
#include "modem_control.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace {

// Written by the setup and the "^DEND:" handling, read on the reader thread.
std::array<std::atomic<int32_t>, MODEM_MAX> g_psActivateControlState {};

} // namespace

extern "C" {

// data: int32 1 allow (attach), 0 disallow (detach). Only a DSDS phone moves
// a modem between "CS and PS" and "CS only"; a single-SIM phone keeps PS.
void RequestSetDataAllowed(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    PdpMutexGuard lock(modemId);
    if (data == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param data is NULL");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (!IsModemInDsds()) {
        CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
        return;
    }
    int32_t allowed = -1;
    if (dataLen < sizeof(allowed)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d data too short: %zu", __func__, modemId, dataLen);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    memcpy(&allowed, data, sizeof(allowed));
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] RequestSetDataAllowed data:%d:", __func__, allowed);
    if (allowed != 0 && allowed != 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "invaild ActPS");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    // The service-domain rewrite ("AT^SYSCFGEX") of the attach and the
    // detach is not part of this build yet: tell the host that the modem's
    // domain did not change rather than claim it did.
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s not available", __func__, modemId,
        allowed == 1 ? "RequestAttachPs" : "RequestDetachPs");
    CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
}

// +CGREG: <n>,<stat>[,...]
int32_t GetPsAttachState(void)
{
    AtResponse *raw = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT+CGREG?", "+CGREG:", &raw);
    AtResponsePtr resp(raw);
    int32_t state = 0;
    if (ret < 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, GetOstrelModemId(), ret);
        return 0;
    }
    char *line = resp->intermediates->line;
    int32_t skip = 0;
    if (AtTokStart(&line) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokStart(&line) error");
        return 0;
    }
    if (AtTokNextInt(&line, &skip) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt(&line, &skip) error");
        return 0;
    }
    if (AtTokNextInt(&line, &state) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt(&line, &ret) error");
        return 0;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] GetPsAttachState PsState = %d", __func__, state);
    return state;
}

int32_t DataConnection(int32_t attach, int32_t selector)
{
    int32_t domain = 0;
    if (selector == 0) {
        domain = 1;
    } else if (selector == 1) {
        domain = IsCdmaSupported() && GetCdmaRegistrationAdaption() == 1 ? 1 : 3;
    } else {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d unknown domain selector %d", __func__, GetOstrelModemId(),
            selector);
        return 0;
    }
    char command[32];
    snprintf(command, sizeof(command), "AT^CGCATT=%d,%d", attach, domain);
    return SendAtCommandExpectOk(__func__, command) == 0 ? 1 : 0;
}

int32_t DataConnectionAttach(int32_t selector)
{
    return DataConnection(1, selector);
}

int32_t DataConnectionDetach(int32_t selector)
{
    return DataConnection(0, selector);
}

int32_t GetActivateControlState(void)
{
    return g_psActivateControlState[GetOstrelModemId()].load(std::memory_order_relaxed);
}

void SetActivateControlState(int32_t value)
{
    g_psActivateControlState[GetOstrelModemId()].store(value, std::memory_order_relaxed);
}

} // extern "C"
