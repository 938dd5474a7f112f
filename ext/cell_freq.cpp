// The cell-frequency get-info of the booster (26): carriers in service,
// system mode and band class from the modem's "^HFREQINFO:" lines.
#include <cstring>

#include "at_tok.h"
#include "booster_commands.h"
#include "booster_event_util.h"
#include "booster_events.h"
#include "ril_core.h"
#include "ril_platform.h"

using booster_wire::Log;

namespace {

struct CellFreqInfo {
    int32_t ccCount;
    int32_t sysCfgMode;
    int32_t bandClass;
};
static_assert(sizeof(CellFreqInfo) == 12);

constexpr int32_t SYSMODE_LTE = 6;
constexpr int32_t SYSMODE_NR = 7;
constexpr int32_t NR_CARRIER_COMMAS = 7; // fields of one NR carrier on the line

int32_t CommasIn(const char *text)
{
    int32_t n = 0;
    for (; text != nullptr && *text != '\0'; ++text) {
        n += *text == ',' ? 1 : 0;
    }
    return n;
}

// ^HFREQINFO: <n>,<sysmode>,<bandClass>,...   NR lines list their carriers after sysmode
bool ParseCellFreqLine(const char *text, CellFreqInfo &info)
{
    const char *func = "ParseCellFreqInfo";
    MallocPtr<char> copy(strdup(text));
    if (copy == nullptr) {
        Log(ADP_LOG_ERROR, func, "RIL_STRDUP(cursor->line) return NULL");
        return false;
    }
    char *line = copy.get();
    int32_t n = 0;
    int32_t sysmode = 0;
    if (AtTokStart(&line) != 0) {
        Log(ADP_LOG_ERROR, func, "AtTokStart(&head) failed");
        return false;
    }
    if (AtTokNextInt(&line, &n) != 0) {
        Log(ADP_LOG_ERROR, func, "AtTokNextInt(&line, &n) failed");
        return false;
    }
    if (AtTokNextInt(&line, &sysmode) != 0) {
        Log(ADP_LOG_ERROR, func, "AtTokNextInt(&line, &sysmode) failed");
        return false;
    }
    if (sysmode == SYSMODE_NR) {
        if (line == nullptr) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%dline is NULL", "GetNrCCNum", GetOstrelModemId());
        } else {
            // The comma that ended sysmode is already behind the cursor.
            info.ccCount += (CommasIn(line) + 1) / NR_CARRIER_COMMAS;
        }
        info.sysCfgMode += SYSMODE_NR;
    } else if (sysmode == SYSMODE_LTE) {
        info.ccCount += 1;
        info.sysCfgMode += SYSMODE_LTE;
    }
    if (AtTokNextInt(&line, &info.bandClass) != 0) {
        Log(ADP_LOG_ERROR, func, "AtTokNextInt(&line, bandClass) failed");
        return false;
    }
    return true;
}

} // namespace

extern "C" {

void RequestGetCellFreqInfo(void *token, const uint8_t *data, uint16_t dataLen)
{
    int32_t modemId = GetOstrelModemId();
    AtResponse *resp = nullptr;
    int32_t ret = SendMultilineAtCommand(booster_cmd::kRadioTuning.cellFreqQuery,
        booster_cmd::kRadioTuning.cellFreqPrefix, &resp);
    AtResponsePtr guard(resp);
    if (ret < 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, modemId, ret);
        Log(ADP_LOG_ERROR, __func__, "Failed");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    CellFreqInfo info {};
    for (const AtLine *cursor = resp->intermediates; cursor != nullptr; cursor = cursor->next) {
        if (cursor->line == nullptr) {
            Log(ADP_LOG_ERROR, "ParseCellFreqInfo", "cursor->line is NULL");
        } else if (ParseCellFreqLine(cursor->line, info)) {
            continue;
        }
        // What was gathered before the bad line is still the answer.
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s\n", __func__, modemId, "Failed");
        break;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d: ccCount is %d, sysCfgMode is %d, bandClass is %d", __func__,
        modemId, info.ccCount, info.sysCfgMode, info.bandClass);
    CompleteRequest(token, VRIL_E_SUCCESS, &info, sizeof(info));
}

} // extern "C"
