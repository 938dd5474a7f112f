// CDMA short messages: the send with its asynchronous result, incoming
// messages, the RUIM write and delete, and the RUIM memory-full notice.
//
// A send is answered in two steps: "AT^CCMGS" only hands the message to the
// modem, and the request is completed when "^CCMGSS:" or "^CCMGSF:" arrives
// on the reader thread, or by the send's own deadline when neither comes.
// Each side takes the pending send out of its modem's slot under the slot's
// lock, so exactly one of them completes it; each send carries a number so
// that a late deadline never completes a later send.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "at_channel.h"
#include "at_tok.h"
#include "call_control.h"
#include "call_internal.h"
#include "cdma_sms_codec.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "sim_services.h"
#include "sms_internal.h"
#include "sms_services.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

std::atomic<int64_t> g_cdmaSendDeadlineMs { AT_COMMAND_TIMEOUT_MS };

namespace {

using CText = MallocPtr<char>;

constexpr int32_t CMGSF_FDN_CHECK_FAIL = 33;
constexpr int32_t CMGSF_CALL_CONTROL_FAIL = 34;
constexpr size_t CDMA_COMMAND_LEN = CDMA_MODEM_RECORD_HEX_LEN + 64;

// The pending send of one modem: its token (NULL when none) and its number.
struct PendingSend {
    std::mutex lock;
    void *token = nullptr;
    uint32_t number = 0;
};

std::array<PendingSend, MODEM_MAX> g_pending;

PendingSend &Slot()
{
    return g_pending[static_cast<size_t>(GetOstrelModemId())];
}

// Stores token as the modem's pending send; false when one is pending.
bool StorePending(void *token, uint32_t &number)
{
    PendingSend &slot = Slot();
    std::lock_guard<std::mutex> guard(slot.lock);
    if (slot.token != nullptr) {
        return false;
    }
    slot.token = token;
    number = ++slot.number;
    return true;
}

bool IsPending()
{
    PendingSend &slot = Slot();
    std::lock_guard<std::mutex> guard(slot.lock);
    return slot.token != nullptr;
}

// Takes the pending send out of the slot: the caller alone completes it.
void *TakePending()
{
    PendingSend &slot = Slot();
    std::lock_guard<std::mutex> guard(slot.lock);
    void *token = slot.token;
    slot.token = nullptr;
    return token;
}

// The same, only while the pending send is send `number`.
void *TakePendingSend(uint32_t number)
{
    PendingSend &slot = Slot();
    std::lock_guard<std::mutex> guard(slot.lock);
    if (slot.token == nullptr || slot.number != number) {
        return nullptr;
    }
    void *token = slot.token;
    slot.token = nullptr;
    return token;
}

void CompleteSendResult(void *token, int32_t error, int32_t messageRef, int32_t errorCode)
{
    SendSmsResult result {};
    result.messageRef = messageRef;
    result.errorCode = errorCode;
    CompleteRequest(token, error, &result, sizeof(result));
}

void LogEnd(const char *func, bool ok)
{
    if (ok) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d end", func, GetOstrelModemId());
    } else {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d end error", func, GetOstrelModemId());
    }
}

// The send's deadline: the parameter is the send's number.
void CdmaSendDeadline(void *param)
{
    const auto number = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(param));
    void *token = TakePendingSend(number);
    if (token == nullptr) {
        return;
    }
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d no result line for send %u", __func__, GetOstrelModemId(), number);
    CompleteSendResult(token, VRIL_E_GENERIC_FAILURE, 0, -1);
}

void QueueDeadline(uint32_t number)
{
    struct timeval delay = DelayOfMs(g_cdmaSendDeadlineMs.load(std::memory_order_relaxed));
    RequestAsyncTimedCallback(CdmaSendDeadline, reinterpret_cast<void *>(static_cast<uintptr_t>(number)), &delay, 0);
}

// The host's message as the modem's text; false (logged) when it cannot be encoded.
bool EncodeMessageText(const CdmaSmsMessage &message, char text[CDMA_MODEM_RECORD_HEX_LEN + 1])
{
    uint8_t record[CDMA_MODEM_RECORD_LEN] = {0};
    if (EncodeRilCdmaSms(message, record) != 0) {
        return false;
    }
    WriteCdmaRecordHex(record, text);
    return true;
}

// ^CCMT: <length>,"<record hex>"
bool ParseCcmtLine(char *line, CdmaSmsMessage &message)
{
    char *cursor = line;
    int32_t dataLen = 0;
    char *text = nullptr;
    if (AtTokStart(&cursor) != 0) {
        LogText(ADP_LOG_ERROR, "UnsolicitedCdmaSms", "AtTokStart(&line) failed");
        return false;
    }
    if (AtTokNextInt(&cursor, &dataLen) != 0) {
        LogText(ADP_LOG_ERROR, "UnsolicitedCdmaSms", "AtTokNextInt(&p_line, &dataLen) failed");
        return false;
    }
    if (AtTokNextStr(&cursor, &text) != 0 || text == nullptr) {
        LogText(ADP_LOG_ERROR, "UnsolicitedCdmaSms", "AtTokNextStr(&p_line, &(p_smspdu)) failed");
        return false;
    }
    if (dataLen < 0 || static_cast<size_t>(dataLen) != strlen(text)) {
        LogText(ADP_LOG_ERROR, "UnsolicitedCdmaSms", "data length is wrong");
        return false;
    }
    if (dataLen < 2) {
        LogText(ADP_LOG_ERROR, "UnsolicitedCdmaSms", "pdulen invalid");
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(dataLen) / 2);
    if (AsciiToHex(text, dataLen - dataLen % 2, bytes.data()) != 0) {
        LogText(ADP_LOG_ERROR, "UnsolicitedCdmaSms", "pdu is not hexadecimal");
        return false;
    }
    if (CheckCdmaSmsParamLen(bytes.data(), bytes.size()) != 0) {
        LogText(ADP_LOG_ERROR, "UnsolicitedCdmaSms", "CheckCdmaSmsParamLen failed");
        return false;
    }
    return DecodeCdmaIncomingSms(bytes.data(), bytes.size(), message) == 0;
}

// The first int of a result line ("^CCMGSS: <mr>", "^CCMGSF: <err>").
bool ParseResultInt(const char *line, const char *func, const char *intError, int32_t &value)
{
    if (line == nullptr) {
        LogText(ADP_LOG_ERROR, func, "input is NULL");
        return false;
    }
    CText copy(strdup(line));
    if (copy == nullptr) {
        LogText(ADP_LOG_ERROR, func, "unsolicited sim memory full strdup failed");
        return false;
    }
    char *cursor = copy.get();
    if (AtTokStart(&cursor) != 0) {
        LogText(ADP_LOG_ERROR, func, "AtTokStart(&line) failed");
        return false;
    }
    if (AtTokNextInt(&cursor, &value) != 0) {
        LogText(ADP_LOG_ERROR, func, intError);
        return false;
    }
    return true;
}

} // namespace

extern "C" {

void *GetSmsToken(void)
{
    PendingSend &slot = Slot();
    std::lock_guard<std::mutex> guard(slot.lock);
    return slot.token;
}

void SetSmsToken(void *token)
{
    PendingSend &slot = Slot();
    std::lock_guard<std::mutex> guard(slot.lock);
    slot.token = token;
    ++slot.number;
}

void RequestCdmaSendSms(const void *data, size_t dataLen, void *token)
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d start", __func__, GetOstrelModemId());
    if (GetCurSimStatus() == SIM_STATUS_ABSENT) {
        LogText(ADP_LOG_ERROR, __func__, "sim absent");
        CompleteRequest(token, VRIL_E_SIM_ABSENT, nullptr, 0);
        LogEnd(__func__, false);
        return;
    }
    if (IsPending()) {
        LogText(ADP_LOG_ERROR, __func__, "previous sms did not get ack");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        LogEnd(__func__, false);
        return;
    }
    // A copy shorter than the host's record is no record.
    if (data == nullptr || dataLen < sizeof(CdmaSmsMessage)) {
        LogText(ADP_LOG_ERROR, __func__, "input data is NULL");
        CompleteSendResult(token, VRIL_E_GENERIC_FAILURE, 0, 0);
        LogEnd(__func__, false);
        return;
    }
    char text[CDMA_MODEM_RECORD_HEX_LEN + 1] = {0};
    if (!EncodeMessageText(*static_cast<const CdmaSmsMessage *>(data), text)) {
        LogText(ADP_LOG_ERROR, __func__, "send sms EncodeCdmaSms failed");
        CompleteSendResult(token, VRIL_E_GENERIC_FAILURE, 0, -1);
        LogEnd(__func__, false);
        return;
    }
    char cmd[CDMA_COMMAND_LEN] = {0};
    (void)snprintf(cmd, sizeof(cmd), "AT^CCMGS=%zu,\"%s\"", CDMA_MODEM_RECORD_HEX_LEN, text);
    // Stored before the command is written: the result line may come first.
    uint32_t number = 0;
    if (!StorePending(token, number)) {
        LogText(ADP_LOG_ERROR, __func__, "previous sms did not get ack");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        LogEnd(__func__, false);
        return;
    }
    QueueDeadline(number);
    AtResponse *resp = nullptr;
    int32_t ret = SendAtCommand(cmd, &resp);
    AtResponsePtr guard(resp);
    if (ret >= 0 && resp != nullptr && resp->success != 0) {
        LogEnd(__func__, true);
        return;
    }
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, cmd return errno: %d", __func__, GetOstrelModemId(), ret);
    // A result line or the deadline may have completed this send already.
    void *own = TakePendingSend(number);
    if (own != nullptr) {
        CompleteSendResult(own, VRIL_E_GENERIC_FAILURE, 0, ret);
    }
    LogEnd(__func__, false);
}

void UnsolicitedCmgsResponseSuccess(const char *line, const char *second)
{
    (void)second;
    void *token = TakePending();
    if (token == nullptr) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d no send pending", __func__, GetOstrelModemId());
        return;
    }
    int32_t messageRef = 0;
    if (!ParseResultInt(line, __func__, "AtTokNextInt(&p_line, &message_ref) failed", messageRef)) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        LogEnd(__func__, false);
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] message_ref = %d", __func__, messageRef);
    CompleteSendResult(token, VRIL_E_SUCCESS, messageRef, 0);
    LogEnd(__func__, true);
}

void UnsolicitedCmgsResponseFail(const char *line, const char *second)
{
    (void)second;
    void *token = TakePending();
    if (token == nullptr) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d no send pending", __func__, GetOstrelModemId());
        return;
    }
    int32_t errorCode = 0;
    if (!ParseResultInt(line, __func__, "AtTokNextInt(&respline, &(response.errorCode)) failed", errorCode)) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        LogEnd(__func__, false);
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] ccmgs_err = %d", __func__, errorCode);
    const bool refusedByCard = errorCode == CMGSF_FDN_CHECK_FAIL || errorCode == CMGSF_CALL_CONTROL_FAIL;
    CompleteSendResult(token, refusedByCard ? VRIL_E_SMS_SEND_FAIL_CMGS : VRIL_E_GENERIC_FAILURE, 0, errorCode);
    LogEnd(__func__, true);
}

void UnsolicitedCdmaSms(const char *line, const char *second)
{
    (void)second;
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d start", __func__, GetOstrelModemId());
    CText copy(line != nullptr ? strdup(line) : nullptr);
    if (copy == nullptr) {
        LogText(ADP_LOG_ERROR, __func__, "unsolicited cdma sms strdup failed");
        LogEnd(__func__, false);
        return;
    }
    CdmaSmsMessage message {};
    if (!ParseCcmtLine(copy.get(), message)) {
        LogEnd(__func__, false);
        return;
    }
    ReportUnsolicited(VRIL_UNSOL_RESPONSE_CDMA_NEW_SMS, &message, sizeof(message));
    LogEnd(__func__, true);
}

void UnsolicitedRuimMemoryFull(const char *line, const char *second)
{
    (void)second;
    if (line == nullptr) {
        LogText(ADP_LOG_ERROR, __func__, "input is NULL");
        return;
    }
    CText copy(strdup(line));
    if (copy == nullptr) {
        LogEnd(__func__, false);
        return;
    }
    char *cursor = copy.get();
    char *memType = nullptr;
    if (AtTokStart(&cursor) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "AtTokStart(&line) failed");
        LogEnd(__func__, false);
        return;
    }
    if (AtTokNextStr(&cursor, &memType) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "AtTokNextStr(&line, &memType) failed");
        LogEnd(__func__, false);
        return;
    }
    if (strncmp(memType, "SM", 2) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "p_memType is wrong");
        LogEnd(__func__, false);
        return;
    }
    ReportUnsolicited(VRIL_UNSOL_CDMA_RUIM_SMS_STORAGE_FULL, nullptr, 0);
    LogEnd(__func__, true);
}

void RequestCdmaWriteSmsToRuim(const void *data, size_t dataLen, void *token)
{
    if (data == nullptr || dataLen < sizeof(CdmaSmsWriteArgs)) {
        LogText(ADP_LOG_ERROR, __func__, "input data is NULL");
        CheckSimStatusAndReportErr(token, VRIL_E_SIM_ABSENT, VRIL_E_GENERIC_FAILURE);
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] CDMA_SMS smsDataLen = %zu", __func__, CDMA_MODEM_RECORD_HEX_LEN);
    const auto *args = static_cast<const CdmaSmsWriteArgs *>(data);
    char text[CDMA_MODEM_RECORD_HEX_LEN + 1] = {0};
    if (!EncodeMessageText(args->message, text)) {
        LogText(ADP_LOG_ERROR, __func__, "write sms to ruim EncodeCdmaSms failed");
        CheckSimStatusAndReportErr(token, VRIL_E_SIM_ABSENT, VRIL_E_GENERIC_FAILURE);
        return;
    }
    char cmd[CDMA_COMMAND_LEN] = {0};
    (void)snprintf(cmd, sizeof(cmd), "AT^CCMGW=%zu,%d,\"%s\"", CDMA_MODEM_RECORD_HEX_LEN, args->status, text);
    AtResponsePtr resp;
    char *cursor = QueryLine(__func__, cmd, "^CCMGW:", resp);
    if (cursor == nullptr) {
        CheckSimStatusAndReportErr(token, VRIL_E_SIM_ABSENT, VRIL_E_GENERIC_FAILURE);
        return;
    }
    int32_t index = 0;
    if (AtTokStart(&cursor) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "AtTokStart(&line) failed");
        CheckSimStatusAndReportErr(token, VRIL_E_SIM_ABSENT, VRIL_E_GENERIC_FAILURE);
        return;
    }
    // The host counts from 1: its delete takes the index back by one.
    if (AtTokNextInt(&cursor, &index) != 0 || index < 0 || index == INT32_MAX) {
        LogText(ADP_LOG_ERROR, __func__, "AtTokNextInt(&p_line, &response) failed");
        CheckSimStatusAndReportErr(token, VRIL_E_SIM_ABSENT, VRIL_E_GENERIC_FAILURE);
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] write sms into UIM success with index = %d", __func__, index);
    int32_t hostIndex = index + 1;
    CompleteRequest(token, VRIL_E_SUCCESS, &hostIndex, sizeof(hostIndex));
}

void RequestCdmaDeleteSmsOnRuim(const void *data, size_t dataLen, void *token)
{
    int32_t index = 0;
    if (!TakeIndex(__func__, data, dataLen, index)) {
        LogText(ADP_LOG_ERROR, __func__, "input data is NULL");
        CheckSimStatusAndReportErr(token, VRIL_E_SIM_ABSENT, VRIL_E_GENERIC_FAILURE);
        return;
    }
    if (index <= 0) {
        LogText(ADP_LOG_ERROR, __func__, "delete sms on ruim sms_index error");
        CheckSimStatusAndReportErr(token, VRIL_E_SIM_ABSENT, VRIL_E_GENERIC_FAILURE);
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] smsIndex = %d", __func__, index - 1);
    char cmd[32] = {0};
    (void)snprintf(cmd, sizeof(cmd), "AT^CCMGD=%d", index - 1);
    if (SendAtCommandExpectOk(__func__, cmd) != 0) {
        CheckSimStatusAndReportErr(token, VRIL_E_SIM_ABSENT, VRIL_E_GENERIC_FAILURE);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

} // extern "C"
