// Carrier aggregation, LAA and MIMO: the switches read by the modem set-up,
// the CA check of each data registration, which turns LTE into LTE_CA while
// aggregation is active, the LAA requests and report, and the MIMO and
// 256QAM states.
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "at_channel.h"
#include "at_tok.h"
#include "network_internal.h"
#include "network_services.h"
#include "registration_internal.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "vril_unsol_ids.h"

namespace {

constexpr int32_t LCACELL_TOKENS = 8;
constexpr size_t LCACELL_TOKEN_SIZE = 8;
constexpr int32_t ZQD_KIND_CA_STATE = 305;
constexpr int64_t CA_CID_CAP = 0x7FFFFFFF;

std::array<std::atomic<int32_t>, MODEM_MAX> g_lastCaState {};
std::array<std::atomic<int32_t>, MODEM_MAX> g_mimoState {};

// Both the reader thread and command threads compare and write it.
struct QamState {
    std::mutex mutex;
    int32_t state = 0;
};
std::array<QamState, MODEM_MAX> g_qam {};

// The LAA state of the ^LCACELLEX report being read; the reader thread's alone.
struct LaaReport {
    int32_t state = 0;
    int32_t lines = 0;
};
std::array<LaaReport, MODEM_MAX> g_laa {};

constexpr int32_t LAA_NONE = 0;
constexpr int32_t LAA_CONFIGURED = 1;
constexpr int32_t LAA_ACTIVE = 2;
constexpr size_t LAA_CMD_PAYLOAD_LEN = 16;

struct LcaCellInfo {
    int32_t cellIndex;
    int32_t ulCfg;
    int32_t dlCfg;
    int32_t actFlg;
    int32_t laaFlg;
    int32_t band;
    int32_t bandWidth;
    int32_t earfcn;
};

// Positions in a ^LWCLASH answer.
constexpr int32_t LW_DLBW = 4;
constexpr int32_t LW_ANT_NUM = 6;
constexpr int32_t LW_GROUP_FIRST = 7;
constexpr int32_t LWCLASH_GROUPS = 4;
constexpr int32_t LWCLASH_GROUP_FIELDS = 4;
constexpr int32_t LWCLASH_CA_FIELDS = LW_GROUP_FIRST + LWCLASH_GROUPS * LWCLASH_GROUP_FIELDS; // 23
constexpr int32_t LW_MAIN_MIMO = LWCLASH_CA_FIELDS;
constexpr int32_t LWCLASH_MIMO_FIELDS = LW_MAIN_MIMO + 5; // 28
constexpr int32_t LWCLASH_ALL_FIELDS = LWCLASH_MIMO_FIELDS + 1;
constexpr int32_t CA_BANDWIDTH_LIMIT = 200;

const char *LwclashFieldName(int32_t index)
{
    static const char *const kNames[LWCLASH_ALL_FIELDS] = { "state", "ulfreq", "ulbw", "dlfreq", "dlbw", "band",
        "ant_num", "ant1_ulfreq", "ant1_ulbw", "ant1_dlfreq", "ant1_dlbw", "ant2_ulfreq", "ant2_ulbw",
        "ant2_dlfreq", "ant2_dlbw", "ant3_ulfreq", "ant3_ulbw", "ant3_dlfreq", "ant3_dlbw", "ant4_ulfreq",
        "ant4_ulbw", "ant4_dlfreq", "ant4_dlbw", "Main_Mimo", "Cell1_Mimo", "Cell2_Mimo", "Cell3_Mimo",
        "Cell4_Mimo", "dl256qam" };
    return index >= 0 && index < LWCLASH_ALL_FIELDS ? kNames[index] : "field";
}

} // namespace

// The CA state of each modem's last data registration.
std::array<std::atomic<int32_t>, MODEM_MAX> g_caStateResp {};

extern "C" {

bool IsSupportLaaEnable(void)
{
    return PropertyIsTrue("ro.config.ril.zv_laaplus", "false");
}

// ^LCACELL: "<cell1>","<cell2>",...,"<cell8>"   a '1' at position 2, 4 or 6 of a
// secondary cell's flags means that cell is active.
int32_t GetLteCaState(void)
{
    int32_t modemId = GetOstrelModemId();
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^LCACELL?", "^LCACELL:", &resp);
    AtResponsePtr guard(resp);
    if (ret != 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d get error", __func__, modemId);
        return 0;
    }
    char *cur = resp->intermediates->line;
    if (AtTokStart(&cur) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "parse LCACELL error");
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d get error", __func__, modemId);
        return 0;
    }
    char cells[LCACELL_TOKENS][LCACELL_TOKEN_SIZE] = {};
    for (int32_t i = 0; i < LCACELL_TOKENS; ++i) {
        if (AtTokNextStrNew(&cur, cells[i], LCACELL_TOKEN_SIZE) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d get response[%d] error", __func__, modemId, i);
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "parse LCACELL error");
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d get error", __func__, modemId);
            return 0;
        }
    }
    // The first token is the primary cell: it says nothing about aggregation.
    for (int32_t i = 1; i < LCACELL_TOKENS; ++i) {
        for (size_t pos : { 2u, 4u, 6u }) {
            if (cells[i][pos] == '1') {
                return 1;
            }
        }
    }
    return 0;
}

} // extern "C"

namespace {

// ^LWCLASH: <state>,<ulfreq>,<ulbw>,<dlfreq>,<dlbw>,<band>,<ant_num>,
//           4 x <ulfreq>,<ulbw>,<dlfreq>,<dlbw>, <Main_Mimo>,<Cell1_Mimo>..<Cell4_Mimo>,<256qam>
// The first `count` integers of the line; false when one does not read.
// The cursor is left after them.
bool ReadLwclashInts(char **cursor, int32_t *values, int32_t count)
{
    char *&cur = *cursor;
    if (AtTokStart(&cur) != 0) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (AtTokNextInt(&cur, &values[i]) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt(&line, &%s) error", LwclashFieldName(i));
            return false;
        }
    }
    return true;
}

// One bandwidth code in units of 100 kHz; an unknown code counts 14.
int32_t CountedBandwidth(int32_t code)
{
    switch (code) {
        case 1:
            return 30;
        case 2:
            return 50;
        case 3:
            return 100;
        case 4:
            return 150;
        case 5:
            return 200;
        default:
            return 14;
    }
}

// CA by the summed downlink bandwidth of the serving cell and its groups.
int32_t GetCaStateByBandwidth()
{
    int32_t values[LWCLASH_CA_FIELDS] = {0};
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^LWCLASH?", "^LWCLASH:", &resp);
    AtResponsePtr guard(resp);
    char *cur = resp != nullptr && resp->intermediates != nullptr ? resp->intermediates->line : nullptr;
    if (ret != 0 || cur == nullptr || resp->success == 0 || !ReadLwclashInts(&cur, values, LWCLASH_CA_FIELDS)) {
        return 0;
    }
    int32_t antNum = values[LW_ANT_NUM];
    if (antNum < 1 || antNum > LWCLASH_GROUPS) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "CA close");
        return 0;
    }
    int32_t sum = CountedBandwidth(values[LW_DLBW]);
    for (int32_t g = 0; g < antNum; ++g) {
        sum += CountedBandwidth(values[LW_GROUP_FIRST + g * LWCLASH_GROUP_FIELDS + 3]);
    }
    return sum > CA_BANDWIDTH_LIMIT ? 1 : 0;
}

int32_t CurrentCaState()
{
    if (!PropertyIsTrue("ro.odm.config.ril.zv_updateCA_byBw", "false")) {
        return GetLteCaState();
    }
    char numeric[OPERATOR_NUMERIC_BUF_LEN] = {0};
    if (GetCurrentOperatorInfo(numeric, sizeof(numeric), 2) == 0 && strncmp(numeric, "302", 3) == 0) {
        return GetCaStateByBandwidth();
    }
    return GetLteCaState() == 1 ? 1 : 0;
}

// The MIMO words and the 256QAM word of one ^LWCLASH answer or ^LWURC line.
void ApplyMimoAnd256Qam(char *line, const char *caller)
{
    int32_t modemId = GetOstrelModemId();
    int32_t values[LWCLASH_ALL_FIELDS] = {0};
    char *cur = line;
    if (!ReadLwclashInts(&cur, values, LWCLASH_MIMO_FIELDS)) {
        return;
    }
    int32_t mimo = 0;
    for (int32_t i = LW_MAIN_MIMO; i < LWCLASH_MIMO_FIELDS; ++i) {
        if (values[i] != 0) {
            mimo = 1;
        }
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL,
        "[%s] m_%d,g_curMimoState=%d,Main_Mimo=%d,Cell1_Mimo=%d,Cell2_Mimo=%d,Cell3_Mimo=%d,Cell4_Mimo=%d", caller,
        modemId, mimo, values[LW_MAIN_MIMO], values[LW_MAIN_MIMO + 1], values[LW_MAIN_MIMO + 2],
        values[LW_MAIN_MIMO + 3], values[LW_MAIN_MIMO + 4]);
    if (g_mimoState[modemId].exchange(mimo, std::memory_order_relaxed) != mimo) {
        ReportUnsolicited(VRIL_UNSOL_EXT_MIMO_STATE, &mimo, sizeof(mimo));
    }
    // The 256QAM word follows the MIMO words on the same line.
    int32_t qam = 0;
    if (AtTokNextInt(&cur, &qam) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "get downlink 256 QAM state error");
        return;
    }
    std::lock_guard<std::mutex> lock(g_qam[modemId].mutex);
    if (g_qam[modemId].state != qam) {
        g_qam[modemId].state = qam;
        ReportUnsolicited(VRIL_UNSOL_EXT_DL_256QAM_STATE, &qam, sizeof(qam));
    }
}

bool Is45gPlusOn()
{
    return PropertyIsTrue("ro.config.ril.zv_4.5gplus", "false");
}

// ^LCACELLEX: [<cellNum>,]<cellIndex>,<ulCfg>,<dlCfg>,<actFlg>,<laaFlg>,<band>,<bandWidth>,<earfcn>
bool ProcessLcaCellExLine(char **cur, LcaCellInfo &cell)
{
    int32_t *fields[] = { &cell.cellIndex, &cell.ulCfg, &cell.dlCfg, &cell.actFlg, &cell.laaFlg, &cell.band,
        &cell.bandWidth, &cell.earfcn };
    for (int32_t *f : fields) {
        if (AtTokNextInt(cur, f) != 0) {
            return false;
        }
    }
    return true;
}

int32_t LaaStateOf(const LcaCellInfo &cell, int32_t state)
{
    if (cell.laaFlg == 1 && cell.actFlg == 1) {
        return LAA_ACTIVE;
    }
    if (cell.laaFlg == 1 && (cell.ulCfg == 1 || cell.dlCfg == 1) && state == LAA_NONE) {
        return LAA_CONFIGURED;
    }
    return state;
}

} // namespace

extern "C" {

void ProcCaStatusChange(RegStatusInfo *ps)
{
    if (ps == nullptr) {
        return;
    }
    int32_t modemId = GetOstrelModemId();
    if (Is45gPlusOn()) {
        UpdateMimoState();
    }
    int64_t cid = 0;
    int32_t lac = 0;
    if (IsRegistered(ps->stat)) {
        cid = ps->cid > CA_CID_CAP ? CA_CID_CAP : ps->cid;
        lac = ps->lac;
    }
    int32_t state = CurrentCaState();
    if (state != g_lastCaState[modemId].load(std::memory_order_relaxed)) {
        ReportZqdCountedRecord(ZQD_KIND_CA_STATE, { state, lac, static_cast<int32_t>(cid) });
    }
    g_lastCaState[modemId].store(state, std::memory_order_relaxed);
    g_caStateResp[modemId].store(state, std::memory_order_relaxed);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d g_lastCaState=%d, psCid=%08x", __func__, modemId, state,
        static_cast<uint32_t>(cid));
    if (state == 1 && ps->act == VRIL_RAT_LTE) {
        ps->act = VRIL_RAT_LTE_CA;
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d CA is activated.", __func__, modemId);
    }
}

void UpdateMimoState(void)
{
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^LWCLASH?", "^LWCLASH:", &resp);
    AtResponsePtr guard(resp);
    if (ret != 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d ERROR.", __func__, GetOstrelModemId());
        return;
    }
    ApplyMimoAnd256Qam(resp->intermediates->line, __func__);
}

void UnsolicitedMimoState(const char *line, const char *second)
{
    (void)second;
    if (line == nullptr || !Is45gPlusOn()) {
        return;
    }
    MallocPtr<char> copy(strdup(line));
    if (copy == nullptr) {
        return;
    }
    ApplyMimoAnd256Qam(copy.get(), __func__);
}

// Request 696: 16 bytes, the first int32 the command (0 disable, 1 enable).
void RequestSendLaaCmd(const void *data, size_t dataLen, void *token)
{
    if (!IsSupportLaaEnable()) {
        CompleteRequest(token, VRIL_E_REQUEST_NOT_SUPPORTED, nullptr, 0);
        return;
    }
    if (data == nullptr || dataLen != LAA_CMD_PAYLOAD_LEN) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param data is NULL");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    int32_t cmd = 0;
    memcpy(&cmd, data, sizeof(cmd));
    // Only the two commands exist: a negative one is as wrong as one above 1.
    if (cmd != 0 && cmd != 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "laaCmd->cmd is wrong");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    char command[128] = {0};
    if (cmd == 1) {
        (void)snprintf(command, sizeof(command), "%s", "AT^LCACFG=1");
    } else {
        char para[PROPERTY_VALUE_MAX] = {0};
        property_get("ro.odm.ril.disable_lca_cfg_para", para, "4");
        (void)snprintf(command, sizeof(command),
            "AT^LCACFG=0,%d,1,\"2E0000000000000000000000000000000000000000000000000000000000000000000000\"",
            atoi(para));
    }
    CompleteRequest(token, SendAtCommandExpectOk(__func__, command) == 0 ? VRIL_E_SUCCESS : VRIL_E_GENERIC_FAILURE,
        nullptr, 0);
}

void RequestGetLaaState(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    int32_t modemId = GetOstrelModemId();
    if (!IsSupportLaaEnable()) {
        CompleteRequest(token, VRIL_E_REQUEST_NOT_SUPPORTED, nullptr, 0);
        return;
    }
    AtResponse *resp = nullptr;
    int32_t ret = SendMultilineAtCommand("AT^LCACELLEX?", "^LCACELLEX:", &resp);
    AtResponsePtr guard(resp);
    if (ret != 0 || resp == nullptr || resp->success == 0) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    int32_t state = LAA_NONE;
    bool done = false;
    for (AtLine *l = resp->intermediates; l != nullptr && !done; l = l->next) {
        char *cur = l->line;
        LcaCellInfo cell {};
        if (AtTokStart(&cur) != 0 || !ProcessLcaCellExLine(&cur, cell)) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "ProcessLcaCellExLine failed");
            CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
            return;
        }
        state = LaaStateOf(cell, state);
        done = state == LAA_ACTIVE;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d get LAA state:%d", __func__, modemId, state);
    CompleteRequest(token, VRIL_E_SUCCESS, &state, sizeof(state));
}

// ^LCACELLEX: <cellNum>,<cell>: one line per cell, the state is reported
// once every announced cell has been seen.
void UnsolicitedLcaCellEx(const char *line, const char *second)
{
    (void)second;
    int32_t modemId = GetOstrelModemId();
    if (line == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param s is NULL");
        return;
    }
    MallocPtr<char> copy(strdup(line));
    if (copy == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "strdup return NULL");
        return;
    }
    char *cur = copy.get();
    int32_t cellNum = 0;
    if (AtTokStart(&cur) != 0 || AtTokNextInt(&cur, &cellNum) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt(&line, &cellNum) error");
        return;
    }
    LcaCellInfo cell {};
    if (!ProcessLcaCellExLine(&cur, cell)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "ProcessLcaCellExLine failed");
        return;
    }
    LaaReport &report = g_laa[modemId];
    if (cell.cellIndex == 0) {
        report.state = LAA_NONE;
        report.lines = 0;
    }
    report.state = LaaStateOf(cell, report.state);
    report.lines++;
    if (report.lines != cellNum) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "Need all info to judge LAA state.");
        return;
    }
    int32_t state = report.state;
    ReportUnsolicited(VRIL_UNSOL_EXT_LAA_STATE, &state, sizeof(state));
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d unsol LAA state:%d", __func__, modemId, state);
}

} // extern "C"
