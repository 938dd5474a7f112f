// The SMS anti-attack guard: the host queries the modem's capability, opens
// the guard and closes it; a removed card closes it too. Opening and closing
// detach CS and PS, switch the mode, attach again and check the NAS SMS
// capability. After a close the call-forwarding-on-busy status is queried
// once, at once or, while the data registration is on NR, at the next
// registration reply.
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/time.h>

#include "at_channel.h"
#include "at_tok.h"
#include "call_internal.h"
#include "call_services.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "sms_internal.h"
#include "sms_services.h"
#include "vril_types.h"

std::atomic<int64_t> g_ccfcResendDelayMs { 60000 };

namespace {

// A call-forwarding query is owed and waits for the next registration reply.
std::array<std::atomic<uint8_t>, MODEM_MAX> g_hasCcfcAtCached {};
// The last close failed part-way: the next close runs the whole sequence.
std::array<std::atomic<uint8_t>, MODEM_MAX> g_isNeedSendCcfc {};

constexpr size_t GUARD_PAYLOAD_LEN = 2 * sizeof(int32_t);
// The host reads the answer pair with this length.
constexpr size_t GUARD_ANSWER_LEN = 2;
constexpr int32_t OP_GET_CAP = 0;
constexpr int32_t OP_OPEN = 1;
constexpr int32_t OP_CLOSE = 2;
constexpr int32_t OPEN_REFUSED = 2;
constexpr int32_t CLOSE_FAILED = 1;

std::atomic<uint8_t> &CcfcCached()
{
    return g_hasCcfcAtCached[static_cast<size_t>(GetOstrelModemId())];
}

std::atomic<uint8_t> &NeedSendCcfc()
{
    return g_isNeedSendCcfc[static_cast<size_t>(GetOstrelModemId())];
}

void CompletePair(void *token, int32_t error, int32_t result, int32_t cause)
{
    int32_t pair[2] = { result, cause };
    CompleteRequest(token, error, pair, GUARD_ANSWER_LEN);
}

void LogError(const char *func)
{
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] error", func);
}

// ^SMSANTIATTACKCAP: <result>,<cause>
bool ParseCapLine(char *line, int32_t pair[2])
{
    const char *func = "GetSmsAntiAttackCapResponse";
    char *cursor = line;
    if (AtTokStart(&cursor) != 0) {
        LogText(ADP_LOG_ERROR, func, "AtTokStart(&p_line) error");
        return false;
    }
    if (AtTokNextInt(&cursor, &pair[0]) != 0) {
        LogText(ADP_LOG_ERROR, func, "AtTokNextInt(&p_line, result) error");
        return false;
    }
    if (AtTokNextInt(&cursor, &pair[1]) != 0) {
        LogText(ADP_LOG_ERROR, func, "AtTokNextInt(&p_line, cause) error");
        return false;
    }
    return true;
}

// Sends a capability query with the given parameter; false (logged) on any failure.
bool QueryCap(const char *func, int32_t parameter, int32_t pair[2])
{
    char cmd[48] = {0};
    (void)snprintf(cmd, sizeof(cmd), "AT^SMSANTIATTACKCAP=%d", parameter);
    AtResponsePtr resp;
    char *line = QueryLine(func, cmd, "^SMSANTIATTACKCAP:", resp);
    if (line == nullptr) {
        LogError(func);
        return false;
    }
    if (!ParseCapLine(line, pair)) {
        LogError(func);
        return false;
    }
    return true;
}

int32_t GetSmsAntiAttackCapResponse(int32_t pair[2])
{
    return QueryCap(__func__, 0, pair) ? 0 : -1;
}

// "AT^SMSNASCAP?": the NAS SMS capability; false (logged) when it cannot be read.
bool QueryNasCap(const char *func, int32_t &cap)
{
    AtResponsePtr resp;
    char *cursor = QueryLine(func, "AT^SMSNASCAP?", "^SMSNASCAP:", resp);
    if (cursor == nullptr) {
        return false;
    }
    if (AtTokStart(&cursor) != 0) {
        LogText(ADP_LOG_ERROR, func, "AtTokStart(&line) error");
        return false;
    }
    if (AtTokNextInt(&cursor, &cap) != 0) {
        LogText(ADP_LOG_ERROR, func, "AtTokNextInt(&line, &result) error");
        return false;
    }
    return true;
}

// Detach, switch the mode, attach again, then read the NAS SMS capability.
// Once the detach has been accepted the attach is always sent, so that a
// failed switch never leaves the modem detached. True when every step passed
// and the capability reads as the switched mode wants it (closed for open).
bool RunGuardSequence(const char *func, const char *detach, const char *mode, bool opening)
{
    if (SendAtCommandExpectOk(func, detach) != 0) {
        return false;
    }
    bool switched = SendAtCommandExpectOk(func, mode) == 0;
    bool attached = SendAtCommandExpectOk(func, "AT^CGCATT=1,3") == 0;
    if (!switched || !attached) {
        return false;
    }
    int32_t cap = 0;
    if (!QueryNasCap(func, cap)) {
        return false;
    }
    if (opening && cap != 0) {
        LogText(ADP_LOG_ERROR, func, "close sms capability fail");
        return false;
    }
    if (!opening && cap == 0) {
        LogText(ADP_LOG_ERROR, func, "open sms capability fail");
        return false;
    }
    return true;
}

void ResendRequestCallForwardSmsAntiAttack(void *param)
{
    (void)param;
    AtResponse *resp = nullptr;
    (void)SendMultilineAtCommand("AT+CCFC=1,2", "+CCFC:", &resp);
    FreeAtResponse(resp);
}

void SendCallForwardSmsAtAntiAttack()
{
    AtResponse *resp = nullptr;
    int32_t ret = SendMultilineAtCommand("AT+CCFC=1,2", "+CCFC:", &resp);
    AtResponsePtr guard(resp);
    if (ret == 0 && resp != nullptr && resp->success != 0) {
        return;
    }
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, cmd return errno: %d", __func__, GetOstrelModemId(), ret);
    struct timeval delay = DelayOfMs(g_ccfcResendDelayMs.load(std::memory_order_relaxed));
    RequestAsyncTimedCallback(ResendRequestCallForwardSmsAntiAttack, nullptr, &delay, 0);
}

void CloseSmsAntiAttackWhenSimHotPlug(void *param)
{
    (void)param;
    if (SendAtCommandExpectOk(__func__, "AT^SMSANTIATTACK=0") != 0) {
        LogError(__func__);
        return;
    }
    // The card is gone: the owed query goes with it.
    CcfcCached().store(0, std::memory_order_relaxed);
}

void RequestGetSmsAntiAttackCap(int32_t parameter, void *token)
{
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] operation:RequestGetSmsAntiAttackCap", __func__);
    int32_t pair[2] = {0};
    if (!QueryCap(__func__, parameter, pair)) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    CompletePair(token, VRIL_E_SUCCESS, pair[0], pair[1]);
}

void RequestOpenSmsAntiAttack(void *token)
{
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] operation:RequestOpenSmsAntiAttack", __func__);
    int32_t pair[2] = {0};
    if (GetSmsAntiAttackCapResponse(pair) != 0) {
        LogError(__func__);
        CompletePair(token, VRIL_E_GENERIC_FAILURE, OPEN_REFUSED, 0);
        return;
    }
    if (pair[0] != 0 || pair[1] != 0) {
        CompletePair(token, VRIL_E_GENERIC_FAILURE, OPEN_REFUSED, pair[1]);
        return;
    }
    if (!RunGuardSequence(__func__, "AT^CGCATT=0,3,1", "AT^SMSANTIATTACK=1", true)) {
        LogError(__func__);
        CompletePair(token, VRIL_E_GENERIC_FAILURE, OPEN_REFUSED, 0);
        return;
    }
    CompletePair(token, VRIL_E_SUCCESS, 0, 0);
}

void RequestCloseSmsAntiAttack(void *token)
{
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] operation:RequestCloseSmsAntiAttack", __func__);
    int32_t pair[2] = {0};
    if (GetSmsAntiAttackCapResponse(pair) != 0) {
        LogError(__func__);
        CompletePair(token, VRIL_E_GENERIC_FAILURE, CLOSE_FAILED, 0);
        return;
    }
    if ((pair[0] != 1 || pair[1] != 1) && NeedSendCcfc().load(std::memory_order_relaxed) == 0) {
        CompletePair(token, VRIL_E_SUCCESS, 0, 0);
        return;
    }
    if (!RunGuardSequence(__func__, "AT^CGCATT=0,3", "AT^SMSANTIATTACK=0", false)) {
        NeedSendCcfc().store(1, std::memory_order_relaxed);
        LogError(__func__);
        CompletePair(token, VRIL_E_GENERIC_FAILURE, CLOSE_FAILED, 0);
        return;
    }
    if (GetLastAct() == VRIL_RAT_NR) {
        CcfcCached().store(1, std::memory_order_relaxed);
    } else {
        SendCallForwardSmsAtAntiAttack();
    }
    NeedSendCcfc().store(0, std::memory_order_relaxed);
    CompletePair(token, VRIL_E_SUCCESS, 0, 0);
}

} // namespace

extern "C" {

void RequestProcessSmsAntiAttack(const void *data, size_t dataLen, void *token)
{
    if (data == nullptr || dataLen != GUARD_PAYLOAD_LEN) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] error, input para wrong", __func__);
        CompletePair(token, VRIL_E_GENERIC_FAILURE, -1, 0);
        return;
    }
    const int32_t operation = ReadInt(data, 0);
    const int32_t parameter = ReadInt(data, 1);
    switch (operation) {
        case OP_GET_CAP:
            RequestGetSmsAntiAttackCap(parameter, token);
            return;
        case OP_OPEN:
            RequestOpenSmsAntiAttack(token);
            return;
        case OP_CLOSE:
            RequestCloseSmsAntiAttack(token);
            return;
        default:
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] error operation number wrong [%d]", __func__, operation);
            CompletePair(token, VRIL_E_GENERIC_FAILURE, -1, 0);
            return;
    }
}

void CheckSmsAntiAttackState(void)
{
    if (CcfcCached().exchange(0, std::memory_order_relaxed) != 0) {
        SendCallForwardSmsAtAntiAttack();
    }
}

// ^SIMST: <state>,<second>   255,0: the card has been removed
void ProcessSmsAntiAttackWhenSimHotPlug(const char *line)
{
    bool noCard = false;
    if (!ReadSimstNoCard(line, noCard)) {
        return;
    }
    if (noCard) {
        RequestAsyncTimedCallback(CloseSmsAntiAttackWhenSimHotPlug, nullptr, nullptr, 0);
    }
}

} // extern "C"
