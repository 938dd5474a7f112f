// The host's radio-frequency settings and the modem's antenna and power
// reports: the antenna switch, the antenna state and the band change it
// asks for, the transmit power reduction and power grade, the xpass report.
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "at_channel.h"
#include "at_tok.h"
#include "network_internal.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "vril_unsol_ids.h"

namespace {

// Written by the reader thread, read on channel 0.
std::array<std::atomic<int32_t>, MODEM_MAX> g_antState {};

} // namespace

extern "C" {

int32_t GetAntState(void)
{
    return g_antState[GetOstrelModemId()].load(std::memory_order_relaxed);
}

void RequestSetAntSwitch(const void *data, size_t dataLen, void *token)
{
    int32_t state = 0;
    if (!ReadPayloadInts(data, dataLen, &state, 1)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param data is NULL");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d antenna state is %d.", __func__, GetOstrelModemId(), state);
    char command[32] = {0};
    (void)snprintf(command, sizeof(command), "AT^ANTSWITCH=%d", state);
    CompleteRequest(token, SendAtCommandExpectOk(__func__, command) == 0 ? VRIL_E_SUCCESS : VRIL_E_GENERIC_FAILURE,
        nullptr, 0);
}

void RequestGetAntSwitch(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    int32_t state = 0;
    if (!QueryInts("AT^ANTSWITCH?", "^ANTSWITCH", &state, 1, false)) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, &state, sizeof(state));
}

// ^ANTSTATE: <state>
void UnsolicitedAntstate(const char *line, const char *second)
{
    (void)second;
    int32_t modemId = GetOstrelModemId();
    MallocPtr<char> copy(line != nullptr ? strdup(line) : nullptr);
    char *cur = copy.get();
    int32_t state = 0;
    if (cur == nullptr || AtTokStart(&cur) != 0 || AtTokNextInt(&cur, &state) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "at_tok_nextint(&tok, &antstate) error");
        return;
    }
    g_antState[modemId].store(state, std::memory_order_relaxed);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d UnsolicitedAntstate %d", __func__, modemId, state);
    RequestAsyncTimedCallback(ReconfigLteBandWithAntState, nullptr, nullptr, 0);
}

// Request 540: the SAR value. A refused value is a failure, not a success.
void RequestSetTransmitPower(const void *data, size_t dataLen, void *token)
{
    int32_t value = 0;
    char command[40] = {0};
    if (ReadPayloadInts(data, dataLen, &value, 1)) {
        (void)snprintf(command, sizeof(command), "AT^SARREDUCTION=%d", value);
    }
    if (command[0] == '\0' || SendAtCommandExpectOk(__func__, command) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] ERROR: requestSetTansmitPower failed", __func__);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

// Request 517: strings, the first a decimal: bits 0-15 the power grade,
// bits 16-25 the RSE grade.
void RequestSetPowerGrade(const void *data, size_t dataLen, void *token)
{
    const char *const *strings = static_cast<const char *const *>(data);
    if (data == nullptr || dataLen < sizeof(char *) || strings[0] == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param data is NULL");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    int32_t v = 0;
    int scanned = sscanf(strings[0], "%d", &v);
    char power[16] = {0};
    char rse[16] = {0};
    (void)snprintf(power, sizeof(power), "%d", static_cast<int32_t>(static_cast<uint32_t>(v) & 0xFFFFu));
    (void)snprintf(rse, sizeof(rse), "%d", static_cast<int32_t>((static_cast<uint32_t>(v) >> 16) & 0x3FFu));
    char command[48] = {0};
    (void)snprintf(command, sizeof(command), "AT^RSETRIGSCE=%s", rse);
    if (SendAtCommandExpectOk(nullptr, command) == 0) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] set Rse Grade to %s success", __func__, rse);
    } else {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] set Rse to %s fail", __func__, rse);
    }
    (void)snprintf(command, sizeof(command), "AT^SARREDUCTION=%s", power);
    if (scanned == EOF || SendAtCommandExpectOk(nullptr, command) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] set Power Grade to %s fail", __func__, power);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] set Power Grade to %s success", __func__, power);
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

// ^XPASSINFO: <gphy_xpass>,<wphy_xpass>
void UnsolicitedXpassInfoRpt(const char *line, const char *second)
{
    (void)second;
    MallocPtr<char> copy(line != nullptr ? strdup(line) : nullptr);
    char *cur = copy.get();
    int32_t response[2] = {0};
    if (cur == nullptr || AtTokStart(&cur) != 0 || AtTokNextInt(&cur, &response[0]) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt(&tok, &response[0]) error");
        return;
    }
    if (AtTokNextInt(&cur, &response[1]) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt(&tok, &response[1]) error");
        return;
    }
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] gphy_xpass = %d, wphy_xpass = %d", __func__, response[0],
        response[1]);
    ReportUnsolicited(VRIL_UNSOL_EXT_XPASS_INFO, response, sizeof(response));
}

} // extern "C"
