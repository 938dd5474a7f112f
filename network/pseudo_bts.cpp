// Pseudo base stations: the test pseudo cell, the number and the recognition
// capability of the pseudo base stations the modem has recognised, and its
// recognition reports.
#include <cstdio>
#include <cstring>

#include "at_channel.h"
#include "at_tok.h"
#include "at_validator.h"
#include "network_services.h"
#include "request_payloads.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "vril_unsol_ids.h"

namespace {

constexpr int32_t CME_NOT_SUPPORTED = 759;
constexpr int32_t CME_NOT_COUNTED = 50;
constexpr int32_t PSEUDBTS_KINDS = 3;

// One "AT^PSEUDBTS=..." query: 0 with its first integer, else -1 with the CME error (or -1).
int32_t QueryPseudBts(const char *command, int32_t &count, int32_t &cmeError)
{
    cmeError = -1;
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand(command, "^PSEUDBTS:", &resp);
    AtResponsePtr guard(resp);
    if (ret != 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        cmeError = GetAtCmeError(resp);
        return -1;
    }
    char *cur = resp->intermediates->line;
    if (AtTokStart(&cur) != 0 || AtTokNextInt(&cur, &count) != 0) {
        return -1;
    }
    return 0;
}

} // namespace

extern "C" {

void RequestSetPseudocell(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get("ro.odm.config.ril.zv_pseudocell", value, "false");
    if (strcmp(value, "false") == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d PROP_FEATURE_IS_PSEUDOCELL_SUPPORT is false !", __func__,
            modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    const auto *cell = static_cast<const PseudoCellInfo *>(data);
    if (cell == nullptr || dataLen < sizeof(PseudoCellInfo) || cell->plmn == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d Pseudocell set error, invalid data !", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (cell->mType != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d Pseudocell set error, mType=%d", __func__, modemId,
            cell->mType);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (cell->rat != 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d Pseudocell set error, Rat=%d", __func__, modemId, cell->rat);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (!IsValidAtField(cell->plmn, AtField::PLMN, 0)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d Pseudocell set error, invalid plmn", __func__, modemId);
        CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
        return;
    }
    char command[96] = {0};
    (void)snprintf(command, sizeof(command), "AT^PSEUCELL=%d,%d,\"%s\",\"%04x\",\"%08x\"", cell->mType, cell->rat,
        cell->plmn, static_cast<uint32_t>(cell->lac), static_cast<uint32_t>(cell->cellId));
    if (SendAtCommandExpectOk(nullptr, command) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d set pseudocell fail", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

void RequestGetNumOfRecPseBaseStation(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    int32_t total = 0;
    for (int32_t n = 1; n <= PSEUDBTS_KINDS; ++n) {
        char command[32] = {0};
        (void)snprintf(command, sizeof(command), "AT^PSEUDBTS=%d", n);
        int32_t count = 0;
        int32_t cme = -1;
        if (QueryPseudBts(command, count, cme) != 0) {
            if (cme == CME_NOT_SUPPORTED) {
                CompleteRequest(token, VRIL_E_REQUEST_NOT_SUPPORTED, nullptr, 0);
                return;
            }
            continue;
        }
        total += count;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, &total, sizeof(total));
}

void RequestGetCapOfRecPseBaseStation(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    int32_t total = 0;
    int32_t errors = 0;
    for (int32_t n = 1; n <= PSEUDBTS_KINDS; ++n) {
        char command[32] = {0};
        (void)snprintf(command, sizeof(command), "AT^PSEUDBTS=%d,1", n);
        int32_t count = 0;
        int32_t cme = -1;
        if (QueryPseudBts(command, count, cme) != 0) {
            if (cme != CME_NOT_COUNTED && n != 2) {
                errors++;
            }
            continue;
        }
        total += count;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d, get num of recPseBaseStationCap total =%d, err_count =%d", __func__,
        GetOstrelModemId(), total, errors);
    if (total >= 1) {
        CompleteRequest(token, VRIL_E_SUCCESS, &total, sizeof(total));
    } else {
        CompleteRequest(token, errors == 2 ? VRIL_E_GENERIC_FAILURE : VRIL_E_REQUEST_NOT_SUPPORTED, nullptr, 0);
    }
}

// ^PSEUDBTS: <rat>
void UnsolicitedRecPseBaseStation(const char *line, const char *second)
{
    (void)second;
    MallocPtr<char> copy(line != nullptr ? strdup(line) : nullptr);
    char *cur = copy.get();
    int32_t rat = 0;
    if (cur == nullptr || AtTokStart(&cur) != 0 || AtTokNextInt(&cur, &rat) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt(&line, &pRat) error");
        return;
    }
    ReportUnsolicited(VRIL_UNSOL_EXT_REC_PSE_BASESTATION_REPORT, &rat, sizeof(rat));
}

} // extern "C"
