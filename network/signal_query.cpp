// The signal queries: each answer line is rewritten as the report line it
// carries and handed to that report's parser.
#include <cstdio>
#include <string>

#include "at_channel.h"
#include "at_tok.h"
#include "modem_capability.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "signal_strength.h"

namespace {

constexpr size_t QUERY_LINE_MAX = 128;

struct SignalQueryRow {
    const char *command;
    const char *prefix;
    int32_t reportCommas[3];  // an answer line with one of these is a report that crossed the answer
    int32_t settingFields;    // leading fields of the answer before the measurement
    void (*store)(const char *line);
};

void StoreCdmaLine(const char *line)
{
    UnsolicitedCdmaRSSI(line, nullptr);
}

void StoreEvdoLine(const char *line)
{
    UnsolicitedEvdoRSSI(line, nullptr);
}

const SignalQueryRow kCerssiQuery = { "AT^CERSSI?", "^CERSSI:", { 6, 9, 11 }, 2, UnsolicitedRSSI };
const SignalQueryRow kCserssiQuery = { "AT^CSERSSI?", "^CSERSSI:", { 6, 9, 11 }, 2, StoreCSERSSI };
const SignalQueryRow kCdmaQuery = { "AT^CDMACSQ?", "^CDMACSQ:", { 1, -1, -1 }, 4, StoreCdmaLine };
const SignalQueryRow kEvdoQuery = { "AT^HDRCSQ?", "^HDRCSQ:", { 2, -1, -1 }, 5, StoreEvdoLine };

bool IsReportShaped(const SignalQueryRow &row, const char *line)
{
    int32_t commas = GetStringCommasCount(line);
    for (int32_t count : row.reportCommas) {
        if (count == commas) {
            return true;
        }
    }
    return false;
}

// <prefix> <setting>,...,<measurement fields of the report>
// true when the query succeeded
bool RunSignalQuery(const SignalQueryRow &row)
{
    int32_t modemId = GetOstrelModemId();
    AtResponse *resp = nullptr;
    int32_t ret = SendMultilineAtCommand(row.command, row.prefix, &resp);
    AtResponsePtr guard(resp);
    if (ret != 0 || resp == nullptr || resp->success == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, modemId, ret);
        return false;
    }
    for (AtLine *at = resp->intermediates; at != nullptr; at = at->next) {
        if (IsReportShaped(row, at->line)) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d maybe this record is unsolicited,so skip it", __func__,
                modemId);
            continue;
        }
        std::string copy(at->line);
        char *cur = copy.data();
        bool ok = AtTokStart(&cur) == 0;
        for (int32_t i = 0; ok && i < row.settingFields; i++) {
            int32_t setting = 0;
            ok = AtTokNextInt(&cur, &setting) == 0;
        }
        if (!ok || !AtTokHasMore(&cur)) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s answer without measurement", __func__, modemId,
                row.prefix);
            break;
        }
        char report[QUERY_LINE_MAX] = {0};
        snprintf(report, sizeof(report), "%s%s", row.prefix, cur);
        row.store(report);
    }
    return true;
}

} // namespace

extern "C" {

void GetCERSSI(void *param)
{
    (void)param;
    if (RunSignalQuery(kCerssiQuery) && IsModem0SupportNr()) {
        RunSignalQuery(kCserssiQuery);
    }
}

void GetCdmaCsq(void *param)
{
    (void)param;
    RunSignalQuery(kCdmaQuery);
}

void GetHDRCSQ(void *param)
{
    (void)param;
    RunSignalQuery(kEvdoQuery);
}

} // extern "C"
