// What the NSA (EN-DC) code tells the host and the booster besides the data
// registration words: the ^LENDC and ^CONNECTRECOVERY lines, the screen-on
// report, the NR option mode requests and the weekly NR CA switch record.
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/time.h>
#include <vector>

#include "at_channel.h"
#include "at_tok.h"
#include "booster_adapt.h"
#include "ext_services.h"
#include "modem_capability.h"
#include "modem_control.h"
#include "network_internal.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "vril_unsol_ids.h"

// Turns the modem's EN-DC and congestion lines into reports for the host and the booster, sets and
// reads the NR option mode, and sends the NR CA switch record at intervals. One table serves both
// option requests, from mode to command and back. The NR CA record runs as a chain:
// ReportNrCaSwitchValueZqdInfo arms it at most once per modem, and each run of the callback arms
// the next. The two delays are atomics, so tests can change them while timers run.
std::atomic<int64_t> g_nrCaFirstDelayMs { NR_CA_FIRST_DELAY_MS };
std::atomic<int64_t> g_nrCaPeriodMs { NR_CA_PERIOD_MS };

namespace {

constexpr int32_t NR_PSCELL_ADDED = 1;
constexpr int32_t NR_MEASURED_ONLY = 2;
constexpr int32_t ZQD_KIND_ENDC_UNUSABLE = 15;
constexpr int32_t ZQD_KIND_NR_CA_SWITCH = 306;
// Returned by GetNrCaSwitchValue when the modem lacks the capability or the query fails; the
// record carries 0 in its place.
constexpr int32_t NR_CA_SWITCH_UNKNOWN = 1000;
constexpr int32_t NR_CA_QUERY_TYPE = 3;
constexpr uint16_t NETWORK_REPORT_CONGESTION_FAST_RECOVERY_NR = 3;

// The a, b, c of "AT^C5GOPTION" for the modes 1, 2 and 3.
struct NrOptionRow {
    int32_t mode;
    int32_t a;
    int32_t b;
    int32_t c;
};
// The three triples differ, so an answer from the modem matches at most one row. Mode 0 has no row
// and stands for "no known mode".
constexpr NrOptionRow kNrOptionRows[] = { { 1, 0, 1, 0 }, { 2, 1, 0, 1 }, { 3, 1, 1, 1 } };

// Nothing in this file clears a flag again, so a modem's chain is started once in the life of the
// process.
std::array<std::atomic<bool>, MODEM_MAX> g_nrCaReportArmed {};

int32_t NsaFollowUpChannel()
{
    return IsSupportSixAtChan() ? 0 : 3;
}

int32_t NrCaReportChannel()
{
    return IsSupportSixAtChan() ? 5 : 0;
}

// In EN-DC the LTE cell is the anchor, so the state of the added NR cell is reported only while
// the last access technology is LTE.
bool IsLteTech(int32_t radioTech)
{
    return radioTech == VRIL_RAT_LTE || radioTech == VRIL_RAT_LTE_CA;
}

// Fits UnsolicitedNetworkChanged to the signature of a timed callback. The modem's line is not
// carried over, so both arguments are null.
void NetworkChangedLater(void *)
{
    UnsolicitedNetworkChanged(nullptr, nullptr);
}

void ReportNrCaSwitchValueZqd(void *)
{
    int32_t modemId = GetOstrelModemId();
    // Leaving here also ends the chain, because the next run is armed only at the end of this
    // function.
    if (!IsCapSupportedByModemIdWhenSupportNr(modemId)) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m_%d, current ue capability is not support NR", __func__, modemId);
        return;
    }
    int32_t value = GetNrCaSwitchValue();
    ReportZqdRecord(ZQD_KIND_NR_CA_SWITCH, { 1, value == NR_CA_SWITCH_UNKNOWN ? 0 : value });
    // The period is read anew on each run, so a changed value takes effect from the next arming.
    struct timeval delay = DelayOfMs(g_nrCaPeriodMs.load(std::memory_order_relaxed));
    RequestAsyncTimedCallback(ReportNrCaSwitchValueZqd, nullptr, &delay, NrCaReportChannel());
}

} // namespace

extern "C" {

void ReportNsaDcState(void)
{
    int32_t modemId = GetOstrelModemId();
    LendcInfo info {};
    // The capability is tested first, so a modem without NR is not asked for its EN-DC state.
    if (!IsCapSupportedByModemIdWhenSupportNr(modemId) || GetLendcInfo(&info) != 0) {
        return;
    }
    if (IsLteTech(GetLastAct())) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d Reporting scg added state once screen lit up", __func__,
            modemId);
        // Only state 1 counts as added. NR that is merely measured, state 2, is reported as not
        // added.
        ReportScgState(info.nrPscell == NR_PSCELL_ADDED);
    }
}

// ^LENDC: [<n>,]<endcAvailable>,<endcPlmnAvail>,<endcRestricted>,<nrPscell>
// Reports only: the stored NSA state is the data registration's.
void UnsolicitedNsaPscellInfo(const char *line, const char *second)
{
    int32_t modemId = GetOstrelModemId();
    LendcInfo info {};
    // A line that cannot be parsed still triggers the network change, but yields no SCG report and
    // no record.
    if (line == nullptr || !ParseLendc(line, &info)) {
        UnsolicitedNetworkChanged(line, second);
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d END ERROR", __func__, modemId);
        return;
    }
    // EN-DC is unavailable but NR is being measured, as in "0,1,0,2". The network change then goes
    // through a callback without delay on the follow-up channel instead of running inside this
    // handler.
    if (info.endcAvailable == 0 && info.nrPscell == NR_MEASURED_ONLY && IsSupportEndcWithNrMeasment()) {
        struct timeval now = { 0, 0 };
        RequestAsyncTimedCallback(NetworkChangedLater, nullptr, &now, NsaFollowUpChannel());
    } else {
        UnsolicitedNetworkChanged(line, second);
    }
    if (IsLteTech(GetLastAct())) {
        ReportScgState(info.nrPscell == NR_PSCELL_ADDED);
    }
    // EN-DC is usable only if it is available, allowed by the PLMN and not restricted. "1,1,0,1"
    // leaves no record, while "1,1,1,0" sends { 5, 1, 1, 1, 0 }.
    if (!(info.endcAvailable != 0 && info.endcPlmnAvail != 0 && info.endcRestricted == 0)) {
        ReportZqdRecord(ZQD_KIND_ENDC_UNUSABLE,
            { 5, info.endcAvailable, info.endcPlmnAvail, info.endcRestricted, info.nrPscell });
    }
}

// The line's content says nothing more than that it came.
void UnsolicitedCongestionFastRecoveryNr(const char *line, const char *second)
{
    (void)line;
    (void)second;
    std::vector<uint8_t> record = BuildNetworkReportMsg(NETWORK_REPORT_CONGESTION_FAST_RECOVERY_NR, nullptr);
    // The hexadecimal text is for the log alone; the booster gets the raw bytes. Each byte takes
    // two digits, so 10 becomes "0a".
    std::string hex;
    for (uint8_t b : record) {
        char pair[3] = {0};
        (void)snprintf(pair, sizeof(pair), "%02x", b);
        hex += pair;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] UnsolicitedConnectRevocery reportData is %s ", __func__, hex.c_str());
    UnsolicitedDealCommBooster(MODULE_ID_NETWORK_REPORT, static_cast<int16_t>(record.size()), record.data());
}

void RequestSetZvNrOptionMode(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    int32_t mode = 0;
    // Missing data or data of another size leaves the mode at 0, which matches no row, so the
    // request is refused below. The memcpy makes no demand on the alignment of the host's buffer.
    if (data != nullptr && dataLen == sizeof(int32_t)) {
        memcpy(&mode, data, sizeof(mode));
    }
    const NrOptionRow *row = nullptr;
    for (const NrOptionRow &r : kNrOptionRows) {
        if (r.mode == mode) {
            row = &r;
        }
    }
    if (!IsCapSupportedByModemIdWhenSupportNr(modemId) || row == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] RequestSetZvNrOptionMode error", __func__);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    char command[48] = {0};
    (void)snprintf(command, sizeof(command), "AT^C5GOPTION=%d,%d,%d", row->a, row->b, row->c);
    if (SendAtCommandExpectOk(__func__, command) != 0) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    // With the radio not on or the sub state not 1, the accepted setting is enough and the
    // protocol stack is not restarted.
    if (CurrentStateWithModemId(modemId) < VRIL_RADIO_STATE_ON_SIM_NOT_READY || GetSubState(modemId) != 1) {
        CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
        return;
    }
    if (RestartProtocolStack(__func__, false) != 0) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    int32_t vote = GetNrSwitchVote();
    // Reached only after a successful restart. A standing vote against NR while dual connected
    // turns EN-DC off again; the result of that command does not change the answer to the host.
    if (vote >= 1 && GetNsaState() == NSA_STATE_DUAL_CONNECTED) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d start disable endc, g_nrSwitchVote = %d", __func__, modemId,
            vote);
        SetNsaDisabledFlag(1);
        (void)SendAtCommandExpectOk(__func__, "AT^ERRCCAPCFG=5,1,0");
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

void RequestGetZvNrOptionMode(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    int32_t values[3] = {0};
    if (!IsCapSupportedByModemIdWhenSupportNr(GetOstrelModemId())) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] RequestGetZvNrOptionMode error", __func__);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    // All three values are needed to find a row, so an incomplete answer fails the request.
    if (!QueryInts("AT^C5GOPTION?", "^C5GOPTION:", values, 3, false)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] parsing C5GOPTION error, parameters are invalid", __func__);
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] RequestGetZvNrOptionMode error", __func__);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    // The values 1,0,1 give mode 2. A triple outside the table keeps mode 0, which is stored and
    // answered as a success.
    int32_t mode = 0;
    for (const NrOptionRow &r : kNrOptionRows) {
        if (r.a == values[0] && r.b == values[1] && r.c == values[2]) {
            mode = r.mode;
        }
    }
    SetNrOptionModeValue(mode);
    CompleteRequest(token, VRIL_E_SUCCESS, &mode, sizeof(mode));
}

int32_t GetNrCaSwitchValue(void)
{
    int32_t modemId = GetOstrelModemId();
    if (!IsCapSupportedByModemIdWhenSupportNr(modemId)) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m_%d not support NR CA or not improve cap!", __func__, modemId);
        return NR_CA_SWITCH_UNKNOWN;
    }
    char command[32] = {0};
    (void)snprintf(command, sizeof(command), "AT^NRRCCAPQRY=%d", NR_CA_QUERY_TYPE);
    int32_t values[2] = {0};
    if (!QueryInts(command, "^NRRCCAPQRY:", values, 2, false)) {
        return NR_CA_SWITCH_UNKNOWN;
    }
    // The second value of the answer is the switch; the first is only read past.
    return values[1];
}

void ReportNrCaSwitchValueZqdInfo(void)
{
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] ReportNrCaSwitchValueZqdInfo start!", __func__);
    if (!IsCapSupportedByModemId(modemId)) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] modem_%d not support NR CA or not improve cap!", __func__, modemId);
        return;
    }
    // The exchange tests and sets in one step, so of two simultaneous callers only one starts a
    // chain. It comes after the capability check, so a call refused there leaves the flag clear
    // and a later one can still arm it.
    if (g_nrCaReportArmed[modemId].exchange(true)) {
        return;
    }
    struct timeval delay = DelayOfMs(g_nrCaFirstDelayMs.load(std::memory_order_relaxed));
    RequestAsyncTimedCallback(ReportNrCaSwitchValueZqd, nullptr, &delay, NrCaReportChannel());
}

} // extern "C"
