// Short messages kept on the SIM: write and delete, the storage capacity,
// the memory-available status towards the network and the memory-full
// notice; and the service-centre (SMSC) address.
//
// The host counts SIM records from 1, the modem from 0: every index that
// crosses between them moves by one, so that the host can delete a message
// by the index it was given.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "at_channel.h"
#include "at_tok.h"
#include "at_validator.h"
#include "call_control.h"
#include "call_internal.h"
#include "request_payloads.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "sim_services.h"
#include "sms_internal.h"
#include "sms_services.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

namespace {

constexpr size_t COMMAND_LEN = 64;
// "+" and the 20 digits an RP address holds at most.
constexpr size_t SMSC_ADDRESS_MAX = 21;
constexpr size_t SMSC_TYPE_MAX = 3;

// The set command of a host SMSC: a bare address, quoted here, or a quoted
// address with an optional ",<type>", taken as it stands. Empty when the
// text is neither.
std::string SmscCommand(std::string_view text)
{
    if (text.empty() || text.front() != '"') {
        if (!IsValidAtField(text, AtField::SMSC_ADDRESS, SMSC_ADDRESS_MAX)) {
            return {};
        }
        return "AT+CSCA=\"" + std::string(text) + "\"";
    }
    size_t close = text.find('"', 1);
    if (close == std::string_view::npos ||
        !IsValidAtField(text.substr(1, close - 1), AtField::SMSC_ADDRESS, SMSC_ADDRESS_MAX)) {
        return {};
    }
    std::string_view rest = text.substr(close + 1);
    if (!rest.empty() && (rest.front() != ',' || !IsValidAtField(rest.substr(1), AtField::DIGITS, SMSC_TYPE_MAX))) {
        return {};
    }
    return "AT+CSCA=" + std::string(text);
}

// +CPMS: "<mem>",<used>,<total>,...
bool ParseCpmsLine(char *line, int32_t &used, int32_t &total)
{
    const char *func = "RequestGetSimCapacity";
    char *cursor = line;
    char *skip = nullptr;
    if (AtTokStart(&cursor) != 0) {
        LogText(ADP_LOG_ERROR, func, "AtTokStart(&line) error");
        return false;
    }
    if (AtTokNextStr(&cursor, &skip) != 0) {
        LogText(ADP_LOG_ERROR, func, "AtTokNextStr(&skip) error");
        return false;
    }
    if (AtTokNextInt(&cursor, &used) != 0) {
        LogText(ADP_LOG_ERROR, func, "AtTokNextInt(&line, &used) error");
        return false;
    }
    if (AtTokNextInt(&cursor, &total) != 0) {
        LogText(ADP_LOG_ERROR, func, "AtTokNextInt(&line, &total) error");
        return false;
    }
    return true;
}

} // namespace

extern "C" {

void RequestWriteSmsToSim(const void *data, size_t dataLen, void *token)
{
    const auto *args = static_cast<const SmsWriteArgs *>(data);
    if (args == nullptr || dataLen < sizeof(SmsWriteArgs)) {
        LogText(ADP_LOG_ERROR, __func__, "input data is NULL");
        CheckSimStatusAndReportErr(token, VRIL_E_INVALID_ARGUMENTS, VRIL_E_GENERIC_FAILURE);
        return;
    }
    if (args->pdu == nullptr) {
        LogText(ADP_LOG_ERROR, __func__, "p_args is NULL");
        CheckSimStatusAndReportErr(token, VRIL_E_INVALID_ARGUMENTS, VRIL_E_GENERIC_FAILURE);
        return;
    }
    const char *smsc = args->smsc != nullptr ? args->smsc : "00";
    // Both go out at the prompt: whole hexadecimal octets, within a message's bounds.
    if (!IsHexOctets(args->pdu, TPDU_HEX_MAX) || !IsHexOctets(smsc, SMSC_HEX_MAX)) {
        LogText(ADP_LOG_ERROR, __func__, "pdu is not whole octets of hexadecimal digits or too long");
        CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
        return;
    }
    char cmd[COMMAND_LEN] = {0};
    (void)snprintf(cmd, sizeof(cmd), "AT+CMGW=%zu,%d", strlen(args->pdu) / 2, args->status);
    std::string pdu = std::string(smsc) + args->pdu;
    AtResponse *resp = nullptr;
    int32_t ret = SendSmsAtCommand(cmd, pdu.c_str(), "+CMGW:", &resp);
    AtResponsePtr guard(resp);
    if (ret != 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        LogText(ADP_LOG_ERROR, __func__, "statusCheck fail");
        CheckSimStatusAndReportErr(token, VRIL_E_INVALID_ARGUMENTS, VRIL_E_GENERIC_FAILURE);
        return;
    }
    char *cursor = resp->intermediates->line;
    int32_t index = 0;
    if (AtTokStart(&cursor) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "AtTokStart(&line) error");
        CheckSimStatusAndReportErr(token, VRIL_E_INVALID_ARGUMENTS, VRIL_E_GENERIC_FAILURE);
        return;
    }
    if (AtTokNextInt(&cursor, &index) != 0 || index < 0 || index == INT32_MAX) {
        LogText(ADP_LOG_ERROR, __func__, "AtTokNextInt(Index) error");
        CheckSimStatusAndReportErr(token, VRIL_E_INVALID_ARGUMENTS, VRIL_E_GENERIC_FAILURE);
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] Sms index is %d", __func__, index);
    int32_t hostIndex = index + 1;
    CompleteRequest(token, VRIL_E_SUCCESS, &hostIndex, sizeof(hostIndex));
}

void RequestDeleteSmsOnSim(const void *data, size_t dataLen, void *token)
{
    int32_t index = 0;
    if (!TakeIndex(__func__, data, dataLen, index) || index < 1) {
        LogText(ADP_LOG_ERROR, __func__, "input data is NULL");
        CheckSimStatusAndReportErr(token, VRIL_E_INVALID_ARGUMENTS, VRIL_E_GENERIC_FAILURE);
        return;
    }
    if (IsOstrelDebugOn()) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] RequestDeleteSmsOnSim data[0] = %d", __func__, index);
    }
    char cmd[COMMAND_LEN] = {0};
    (void)snprintf(cmd, sizeof(cmd), "AT+CMGD=%d", index - 1);
    if (SendAtCommandExpectOk(__func__, cmd) != 0) {
        CheckSimStatusAndReportErr(token, VRIL_E_INVALID_ARGUMENTS, VRIL_E_GENERIC_FAILURE);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

void RequestGetSimCapacity(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    AtResponsePtr resp;
    char *line = QueryLine(__func__, "AT+CPMS?", "+CPMS:", resp);
    int32_t used = 0;
    int32_t total = 0;
    if (line == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] error", __func__);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (IsOstrelDebugOn()) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] line = %s", __func__, line);
    }
    if (!ParseCpmsLine(line, used, total)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] error", __func__);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (IsOstrelDebugOn()) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] used = %d, total = %d", __func__, used, total);
    }
    char usedText[16] = {0};
    char totalText[16] = {0};
    (void)snprintf(usedText, sizeof(usedText), "%d", used);
    (void)snprintf(totalText, sizeof(totalText), "%d", total);
    char *answer[2] = { usedText, totalText };
    CompleteRequest(token, VRIL_E_SUCCESS, answer, sizeof(answer));
}

void RequestReportSmsMemoryStatus(const void *data, size_t dataLen, void *token)
{
    int32_t available = 0;
    if (!TakeIndex(__func__, data, dataLen, available) || (available != 0 && available != 1)) {
        CheckSimStatusAndReportErr(token, VRIL_E_NO_SIM_FAILURE, VRIL_E_GENERIC_FAILURE);
        return;
    }
    char cmd[COMMAND_LEN] = {0};
    (void)snprintf(cmd, sizeof(cmd), "AT^CCSASM=%d", available);
    if (SendAtCommandExpectOk(nullptr, cmd) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] SendAtCommand AT^CCSASM=%d fail", __func__, available);
    }
    (void)snprintf(cmd, sizeof(cmd), "AT^CSASM=%d", available);
    if (SendAtCommand(cmd, nullptr) < 0) {
        LogText(ADP_LOG_ERROR, __func__, "SendAtCommand error");
        CheckSimStatusAndReportErr(token, VRIL_E_NO_SIM_FAILURE, VRIL_E_GENERIC_FAILURE);
        return;
    }
    if (GetCurSimStatus() == SIM_STATUS_ABSENT) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] RequestReportSmsMemoryStatus, GetCurSimStatus: ABSENT", __func__);
        CheckSimStatusAndReportErr(token, VRIL_E_NO_SIM_FAILURE, VRIL_E_GENERIC_FAILURE);
        return;
    }
    int32_t done = 1;
    CompleteRequest(token, VRIL_E_SUCCESS, &done, sizeof(done));
}

// +CSCA: "<address>",<type>
void RequestGetSmscAddress(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    AtResponsePtr resp;
    char *cursor = QueryLine(__func__, "AT+CSCA?", "+CSCA:", resp);
    if (cursor == nullptr) {
        CheckSimStatusAndReportErr(token, VRIL_E_NO_SIM_FAILURE, VRIL_E_GENERIC_FAILURE);
        return;
    }
    char *address = nullptr;
    if (AtTokStart(&cursor) != 0 || AtTokNextStr(&cursor, &address) != 0) {
        CheckSimStatusAndReportErr(token, VRIL_E_NO_SIM_FAILURE, VRIL_E_GENERIC_FAILURE);
        return;
    }
    // The host takes the characters without a terminator.
    CompleteRequest(token, VRIL_E_SUCCESS, address, strlen(address));
}

void RequestSetSmscAddress(const void *data, size_t dataLen, void *token)
{
    (void)dataLen;
    const char *address = static_cast<const char *>(data);
    if (address == nullptr) {
        LogText(ADP_LOG_ERROR, __func__, "input data is NULL");
        CheckSimStatusAndReportErr(token, VRIL_E_INVALID_ARGUMENTS, VRIL_E_GENERIC_FAILURE);
        return;
    }
    std::string cmd = SmscCommand(address);
    if (cmd.empty()) {
        LogText(ADP_LOG_ERROR, __func__, "smsc address refused");
        CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
        return;
    }
    if (SendAtCommandExpectOk(__func__, cmd.c_str()) != 0) {
        CheckSimStatusAndReportErr(token, VRIL_E_INVALID_ARGUMENTS, VRIL_E_GENERIC_FAILURE);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

// ^SMMEMFULL: "<mem>"
void UnsolicitedSimMemFull(const char *line, const char *second)
{
    (void)second;
    MallocPtr<char> copy = CopyLine(__func__, line);
    if (copy == nullptr) {
        return;
    }
    char *cursor = copy.get();
    char *mem = nullptr;
    if (AtTokStart(&cursor) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "AtTokStart(&tok) fail");
        return;
    }
    if (AtTokNextStr(&cursor, &mem) != 0) {
        LogText(ADP_LOG_ERROR, __func__, " AtTokNextStr(&tok, &mem) fail");
        return;
    }
    if (strncmp(mem, "SM", 2) != 0) {
        return;
    }
    RequestAsyncTimedCallback(EnableGsmMtSms, nullptr, nullptr, 0);
    ReportUnsolicited(VRIL_UNSOL_SIM_SMS_STORAGE_FULL, nullptr, 0);
}

} // extern "C"
