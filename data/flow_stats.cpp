// The modem's data-service flow statistics: the host's queries, clearing
// and report settings, and the modem's flow reports, handed on as arrays of
// the modem's own texts.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "at_channel.h"
#include "at_tok.h"
#include "data_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "vril_unsol_ids.h"

namespace {

constexpr size_t FLOW_QUERY_FIELDS = 6;
constexpr size_t FLOW_REPORT_FIELDS_MAX = 7;
constexpr size_t FLOW_COMMAND_LEN = 64;

void LogText(int32_t level, const char *func, const char *text)
{
    ADP_LogPrint(level, TAG_RIL, "[%s] %s", func, text);
}

void Fail(void *token)
{
    CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
}

// The answer line of a single-line query, or NULL (logged) when the command
// failed, the modem refused it or gave no line.
char *QueryLine(const char *func, const char *command, const char *prefix, AtResponsePtr &answer)
{
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand(command, prefix, &resp);
    answer.reset(resp);
    if (ret != 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", func, GetOstrelModemId(), ret);
        return nullptr;
    }
    return resp->intermediates->line;
}

// Reads `count` texts after the line's colon into fields; logs the first
// one that is missing with its own message.
bool ReadTexts(const char *func, char *line, const char *const *errors, size_t count, char **fields)
{
    char *cursor = line;
    if (AtTokStart(&cursor) != 0) {
        LogText(ADP_LOG_ERROR, func, "AtTokStart(&pLine) error");
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        if (AtTokNextStr(&cursor, &fields[i]) != 0) {
            LogText(ADP_LOG_ERROR, func, errors[i]);
            return false;
        }
    }
    return true;
}

// Sends a setting without answer lines: only a failure of the send counts.
void SendSetting(const char *func, const char *command, const char *sendFailure, void *token)
{
    if (SendAtCommand(command, nullptr) < 0) {
        if (sendFailure != nullptr) {
            LogText(ADP_LOG_ERROR, func, sendFailure);
        }
        Fail(token);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

int32_t IntAt(const void *data, size_t index)
{
    int32_t value = 0;
    memcpy(&value, static_cast<const uint8_t *>(data) + index * sizeof(int32_t), sizeof(value));
    return value;
}

// One flow report: its id, the fields it carries and the message of each
// missing field.
struct FlowReport {
    const char *func;
    int32_t unsolId;
    size_t fields;
    const char *copyFailure;
    const char *errors[FLOW_REPORT_FIELDS_MAX];
};

const FlowReport kDsFlowReport = { "UnsolicitedDsFlowInfoReport", VRIL_UNSOL_EXT_DS_FLOW_INFO_REPORT, 7,
    "pLine is NULL",
    { "get curr_ds_time error", "get tx_rate error", "get rx_rate error", "get curr_tx_flow error",
        "get curr_rx_flow error", "get qos_tx_rate error", "get qos_rx_rate error" } };
const FlowReport kApDsFlowReport = { "UnsolicitedApDsFlowInfoReport", VRIL_UNSOL_EXT_AP_DS_FLOW_INFO_REPORT, 7,
    "strdup return NULL",
    { "get curr_ds_time error", "get tx_rate error", "get rx_rate error", "get curr_tx_flow error",
        "get curr_rx_flow error", "get total_tx_flow error", "get total_rx_flow error" } };
const FlowReport kVtFlowReport = { "UnsolicitedVtFlowInfoReport", VRIL_UNSOL_ZV_VT_FLOW_INFO_REPORT, 3,
    "strdup return NULL", { "get curr_vt_time error", "get curr_tx_flow error", "get curr_rx_flow error" } };

// The fields point into a copy of the line that lives until the report is made.
void ReportFlow(const FlowReport &report, const char *s)
{
    if (s == nullptr) {
        LogText(ADP_LOG_ERROR, report.func, "Input param s is NULL");
        return;
    }
    MallocPtr<char> copy(strdup(s));
    if (copy == nullptr) {
        LogText(ADP_LOG_ERROR, report.func, report.copyFailure);
        return;
    }
    char *fields[FLOW_REPORT_FIELDS_MAX] = {};
    if (!ReadTexts(report.func, copy.get(), report.errors, report.fields, fields)) {
        return;
    }
    ReportUnsolicited(report.unsolId, fields, report.fields * sizeof(char *));
    for (size_t i = 0; i < report.fields; ++i) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] field %u: %s", report.func, static_cast<uint32_t>(i), fields[i]);
    }
}

} // namespace

extern "C" {

// AT^DSFLOWQRY -> ^DSFLOWQRY: <last_ds_time>,<last_tx_flow>,<last_rx_flow>,<total_ds_time>,<total_tx_flow>,<total_rx_flow>
void RequestGetDsFlowInfo(const void *, size_t, void *token)
{
    AtResponsePtr answer;
    char *line = QueryLine(__func__, "AT^DSFLOWQRY", "^DSFLOWQRY:", answer);
    static const char *const errors[FLOW_QUERY_FIELDS] = { "get last_ds_time error", "get last_tx_flow error",
        "get last_rx_flow error", "get total_ds_time error", "get total_tx_flow error", "get total_rx_flow error" };
    char *fields[FLOW_QUERY_FIELDS] = {};
    if (line == nullptr || !ReadTexts(__func__, line, errors, FLOW_QUERY_FIELDS, fields)) {
        Fail(token);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, fields, sizeof(fields));
}

void RequestClearDsFlowInfo(const void *, size_t, void *token)
{
    SendSetting(__func__, "AT^DSFLOWCLR", nullptr, token);
}

// <int32 flag>
void RequestSetDsFlowReportFlag(const void *data, size_t dataLen, void *token)
{
    if (data == nullptr) {
        LogText(ADP_LOG_ERROR, __func__, "Input param data is NULL");
        Fail(token);
        return;
    }
    if (dataLen < sizeof(int32_t)) {
        LogText(ADP_LOG_ERROR, __func__, "dataLen is small");
        Fail(token);
        return;
    }
    char command[FLOW_COMMAND_LEN] = {0};
    (void)snprintf(command, sizeof(command), "AT^DSFLOWRPT=%d", IntAt(data, 0));
    SendSetting(__func__, command, nullptr, token);
}

// <int32 first>,<int32 second>, 16 bytes at least; the rest is not read.
void RequestSetApDsFlowReportConfig(const void *data, size_t dataLen, void *token)
{
    constexpr size_t AP_FLOW_CONFIG_MIN_LEN = 16;
    if (data == nullptr) {
        LogText(ADP_LOG_ERROR, __func__, "Input param data is NULL");
        Fail(token);
        return;
    }
    if (dataLen < AP_FLOW_CONFIG_MIN_LEN) {
        LogText(ADP_LOG_ERROR, __func__, "dataLen is small");
        Fail(token);
        return;
    }
    char command[FLOW_COMMAND_LEN] = {0};
    (void)snprintf(command, sizeof(command), "AT^APDSFLOWRPTCFG=%d,%d", IntAt(data, 0), IntAt(data, 1));
    SendSetting(__func__, command, "send cmd fail.", token);
}

// DsFlowNvWriteCfg: <int32>,<int32>
void RequestSetDsFlowNvWriteConfigPara(const void *data, size_t dataLen, void *token)
{
    if (data == nullptr) {
        LogText(ADP_LOG_ERROR, __func__, "Input param data is NULL");
        Fail(token);
        return;
    }
    if (dataLen < 2 * sizeof(int32_t)) {
        LogText(ADP_LOG_ERROR, __func__, "dataLen is small");
        Fail(token);
        return;
    }
    char command[FLOW_COMMAND_LEN] = {0};
    (void)snprintf(command, sizeof(command), "AT^DSFLOWNVWRCFG=%d,%d", IntAt(data, 0), IntAt(data, 1));
    SendSetting(__func__, command, "SendAtCommand(pCmd,NULL) error", token);
}

// AT^DSFLOWNVWRCFG? -> ^DSFLOWNVWRCFG: <int>,<int>
void RequestGetDsFlowNvWriteConfigPara(const void *, size_t, void *token)
{
    AtResponsePtr answer;
    char *line = QueryLine(__func__, "AT^DSFLOWNVWRCFG?", "^DSFLOWNVWRCFG:", answer);
    if (line == nullptr) {
        Fail(token);
        return;
    }
    int32_t response[2] = {0, 0};
    if (AtTokStart(&line) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "AtTokStart(&pLine) error");
        Fail(token);
        return;
    }
    if (AtTokNextInt(&line, &response[0]) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "AtTokNextInt(&pLine, &response[0]) error");
        Fail(token);
        return;
    }
    if (AtTokNextInt(&line, &response[1]) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "AtTokNextInt(&pLine, &response[1]) error");
        Fail(token);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, response, sizeof(response));
}

void UnsolicitedDsFlowInfoReport(const char *s, const char *)
{
    ReportFlow(kDsFlowReport, s);
}

void UnsolicitedApDsFlowInfoReport(const char *s, const char *)
{
    ReportFlow(kApDsFlowReport, s);
}

void UnsolicitedVtFlowInfoReport(const char *s, const char *)
{
    ReportFlow(kVtFlowReport, s);
}

} // extern "C"
