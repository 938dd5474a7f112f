// NSA/EN-DC state: the EN-DC control switch read at start-up, the ^LENDC
// information and the per-modem NSA state that each data registration
// computes and the voice registration and other code read.
#include <array>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <sys/time.h>

#include "at_channel.h"
#include "at_tok.h"
#include "modem_capability.h"
#include "network_internal.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "signal_strength.h"
#include "vril_unsol_ids.h"

namespace {

// With the switch on, EN-DC counts as available on the modem's word alone.
std::atomic<bool> g_lendcCtrl { false };

// Written by the data registration step only.
struct NsaModemState {
    std::atomic<int32_t> nsaState { 0 };
    std::atomic<int32_t> endcAvailable { 0 };
    std::atomic<int32_t> endcPlmnAvail { 0 };
    // Outside LTE this becomes 1. On LTE it follows ^LENDC, is cleared when not roaming if
    // IsSupportDcnrDefault() holds, and is forced to 1 in SA-only mode.
    std::atomic<int32_t> dcNrRestricted { 0 };
    // The nrPscell value of the previous successful ^LENDC query; comparing it with the new one is
    // how a released NR cell is noticed.
    std::atomic<int32_t> lastNrPscell { 0 };
    // The cell for which the one-time NR report has been scheduled, or -1 while the current cell
    // has not caused one.
    std::atomic<int64_t> cellIdNrMeas { 0 };
    std::atomic<int32_t> nrOptionMode { 0 }; // 0 until the modem has been asked
};

// The fields are separate atomics with no common lock, so a reader on another thread can see new
// values in some fields and older ones in others during an update.
std::array<NsaModemState, MODEM_MAX> g_nsa {};

// 1 after the library asked the modem to leave EN-DC, 0 once it allowed it again.
std::array<std::atomic<uint8_t>, MODEM_MAX> g_nsaDisabled {};

constexpr int32_t NR_PSCELL_ADDED = 1;
constexpr int32_t NR_MEASURED_ONLY = 2;
constexpr int32_t NR_OPTION_SA_ONLY = 2;

// The index is not range-checked, so callers must run where GetOstrelModemId() gives an id from 0
// to MODEM_MAX - 1.
NsaModemState &Nsa()
{
    return g_nsa[GetOstrelModemId()];
}

bool IsLteTech(int32_t radioTech)
{
    return radioTech == VRIL_RAT_LTE || radioTech == VRIL_RAT_LTE_CA;
}

// Maps one ^LENDC answer to a state without touching the stored state. With endcAvailable 1 and
// endcRestricted 1, the result is available when the switch is on and no EN-DC when it is off.
int32_t ComputeNsaState(const LendcInfo &info)
{
    bool endc = g_lendcCtrl.load(std::memory_order_relaxed) ? info.endcAvailable == 1
                                                             : info.endcAvailable != 0 && info.endcRestricted == 0;
    // An NR cell that is already added outranks the availability flags, so dual connection is
    // reported even when endc came out false.
    if (info.nrPscell == NR_PSCELL_ADDED) {
        return NSA_STATE_DUAL_CONNECTED;
    }
    return endc ? NSA_STATE_ENDC_AVAILABLE : NSA_STATE_NO_ENDC;
}

// A cell that measures NR before it adds it shows the NR icon once.
void ReportScgAddedAndThenReleased(void *)
{
    // The modem is asked again because the cell may have changed since the callback was scheduled;
    // nothing is reported unless NR is still measured but not added.
    LendcInfo info {};
    if (GetLendcInfo(&info) == 0 && info.endcAvailable == 0 && info.nrPscell == NR_MEASURED_ONLY) {
        ReportScgState(true);
        ReportScgState(false);
    }
}

} // namespace

void ReportScgState(bool scgAdded)
{
    // An added NR cell is sent as the pair 2 and VRIL_RAT_NR, a released one as 0 and 0.
    const int32_t report[2] = { scgAdded ? 2 : 0, scgAdded ? VRIL_RAT_NR : 0 };
    ReportUnsolicited(VRIL_UNSOL_EXT_NSA_DC_STATE, report, sizeof(report));
}

void SetNrOptionModeValue(int32_t mode)
{
    Nsa().nrOptionMode.store(mode, std::memory_order_relaxed);
}

extern "C" {

void InitLendcProperty(void)
{
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get("ro.odm.ril.lendc_ctrl", value, "0");
    int32_t ctrl = 0;
    // Text that does not start with a number leaves ctrl at 0 and so the switch off, while any
    // non-zero number, such as "2", turns it on.
    std::from_chars(value, value + strlen(value), ctrl);
    g_lendcCtrl.store(ctrl != 0, std::memory_order_relaxed);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] PROP_VALUE_ZV_LENDC_CTRL: %s", __func__, value);
}

bool IsLendcCtrlOn(void)
{
    return g_lendcCtrl.load(std::memory_order_relaxed);
}

// ^LENDC: <endcAvailable>,<endcPlmnAvail>,<endcRestricted>,<nrPscell>
// ^LENDC: <n>,<endcAvailable>,<endcPlmnAvail>,<endcRestricted>,<nrPscell>
bool ParseLendc(const char *line, LendcInfo *out)
{
    if (line == nullptr || out == nullptr) {
        return false;
    }
    // The comma count tells the two forms apart: three commas mean four values without <n>, four
    // mean that <n> comes first and must be skipped.
    int32_t commas = GetStringCommasCount(line);
    if (commas != 3 && commas != 4) {
        return false;
    }
    // The tokenizer works through a writable pointer, so it gets a copy and the caller's line
    // stays as it was.
    char *copy = strdup(line);
    if (copy == nullptr) {
        return false;
    }
    char *cur = copy;
    int32_t skipped = 0;
    // Values are collected here and handed over once every field has parsed, so *out keeps its old
    // content on failure.
    LendcInfo info {};
    bool ok = AtTokStart(&cur) == 0 && (commas == 3 || AtTokNextInt(&cur, &skipped) == 0);
    struct Field {
        int32_t *value;
        const char *name;
    };
    const Field fields[] = { { &info.endcAvailable, "endcAvailable" }, { &info.endcPlmnAvail, "endcPlmnAvail" },
        { &info.endcRestricted, "endcRestricted" }, { &info.nrPscell, "nrPscell" } };
    for (const Field &f : fields) {
        if (!ok) {
            break;
        }
        if (AtTokNextInt(&cur, f.value) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt(&line, &%s failed", f.name);
            ok = false;
        }
    }
    // Only integers were taken from the copy, so nothing refers to it after this point.
    free(copy);
    if (ok) {
        *out = info;
    }
    return ok;
}

int32_t GetLendcInfo(LendcInfo *out)
{
    int32_t modemId = GetOstrelModemId();
    if (out == nullptr || !IsCapSupportedByModemIdWhenSupportNr(modemId)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d not suppor nr or not improve modem1 cap", __func__, modemId);
        return -1;
    }
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^LENDC?", "^LENDC:", &resp);
    // The guard owns the response from here on, which covers the early return as well; the line
    // passed to ParseLendc lives as long as the guard.
    AtResponsePtr guard(resp);
    if (ret != 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr ||
        !ParseLendc(resp->intermediates->line, out)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d invalid LENDC info", __func__, modemId);
        return -1;
    }
    return 0;
}

// Refreshes the state of the calling modem and then fills the NSA part of the reply from it. On a
// modem without NR capability the refresh is skipped and the reply carries the values already
// stored.
void GetNsaStateAndEndcParm(DataRegState *reply, int32_t radioTech, int64_t cellId, void *token)
{
    if (reply == nullptr) {
        return;
    }
    int32_t modemId = GetOstrelModemId();
    NsaModemState &nsa = Nsa();
    if (IsCapSupportedByModemIdWhenSupportNr(modemId)) {
        if (!IsLteTech(radioTech)) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d current RAT is not LTE", __func__, modemId);
            // The modem is not asked outside LTE. lastNrPscell keeps its value, so an NR cell lost
            // meanwhile is noticed at the next successful query on LTE.
            nsa.endcAvailable.store(0);
            nsa.endcPlmnAvail.store(0);
            nsa.dcNrRestricted.store(1);
            nsa.nsaState.store(NSA_STATE_NOT_LTE);
        } else {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d current RAT is LTE, need to inquire ^LENDC ", __func__,
                modemId);
            LendcInfo info {};
            if (GetLendcInfo(&info) != 0) {
                // A failed query changes the state alone; the availability and restriction fields
                // keep their earlier values and still go into the reply.
                nsa.nsaState.store(NSA_STATE_NO_ENDC);
                ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d error, default NSA state is %d", __func__, modemId,
                    NSA_STATE_NO_ENDC);
            } else {
                // This comparison has to come before lastNrPscell is overwritten below, or the
                // step from added to not added would be lost.
                if (nsa.lastNrPscell.load() == NR_PSCELL_ADDED && info.nrPscell != NR_PSCELL_ADDED) {
                    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d SCG has been released, clearing NR signal", __func__,
                        modemId);
                    RequestAsyncTimedCallback(ResetCserssiNrSignal, nullptr, nullptr, 0);
                }
                nsa.lastNrPscell.store(info.nrPscell);
                nsa.endcAvailable.store(info.endcAvailable);
                nsa.endcPlmnAvail.store(info.endcPlmnAvail);
                // The adjustments below affect just the reported restriction. ComputeNsaState
                // still sees the modem's own endcRestricted value.
                int32_t restricted = info.endcRestricted;
                if (GetRoamingFlag() == 0 && IsSupportDcnrDefault()) {
                    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL,
                        "[%s] m%d assuming network dose not restrict DCNR when not roaming", __func__, modemId);
                    restricted = 0;
                }
                // This check comes last so that SA-only mode wins: a modem that is not roaming may
                // have had the value cleared to 0 just above, and it still ends up as 1.
                if (nsa.nrOptionMode.load() == NR_OPTION_SA_ONLY) {
                    restricted = 1;
                }
                nsa.dcNrRestricted.store(restricted);
                if (token != nullptr && IsSupportEndcWithNrMeasment() && cellId != -1) {
                    // Example: cell 100 measures NR and is stored, so later registrations on it
                    // schedule nothing. A move to cell 200 resets the value to -1, and cell 200
                    // may then cause its own report.
                    if (cellId != nsa.cellIdNrMeas.load()) {
                        nsa.cellIdNrMeas.store(-1);
                    }
                    if (info.endcAvailable == 0 && nsa.cellIdNrMeas.load() == -1 &&
                        info.nrPscell == NR_MEASURED_ONLY) {
                        nsa.cellIdNrMeas.store(cellId);
                        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL,
                            "[%s] m%d current cell has been configured with NR measurements first time", __func__,
                            modemId);
                        struct timeval delay = { 1, 0 };
                        RequestAsyncTimedCallback(ReportScgAddedAndThenReleased, nullptr, &delay,
                            IsSupportSixAtChan() ? 0 : 3);
                    }
                }
                nsa.nsaState.store(ComputeNsaState(info));
                ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d NSA state = %d", __func__, modemId,
                    nsa.nsaState.load());
            }
            // Entering LTE: tell the host whether NR is added.
            if (!IsLteTech(GetLastAct())) {
                ReportScgState(nsa.nsaState.load() == NSA_STATE_DUAL_CONNECTED);
            }
        }
    }
    reply->nsaState = nsa.nsaState.load();
    reply->endcPlmnAvail = nsa.endcPlmnAvail.load();
    reply->dcNrRestricted = nsa.dcNrRestricted.load();
    reply->endcAvailable = nsa.endcAvailable.load();
}

int32_t GetNsaStateFlag(void)
{
    return Nsa().nsaState.load(std::memory_order_relaxed);
}

int32_t GetNrOptionMode(void)
{
    return Nsa().nrOptionMode.load(std::memory_order_relaxed);
}

// Asks the modem each time and leaves the stored state alone, whereas GetNsaStateFlag returns the
// value of the last data registration without any AT traffic.
int32_t GetNsaState(void)
{
    LendcInfo info {};
    if (GetLendcInfo(&info) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d NSA fail", __func__, GetOstrelModemId());
        return NSA_STATE_NO_ENDC;
    }
    return ComputeNsaState(info);
}

void SetNsaDisabledFlag(uint8_t flag)
{
    g_nsaDisabled[GetOstrelModemId()].store(flag != 0 ? 1 : 0, std::memory_order_relaxed);
}

// Takes the modem id from the caller, so it is range-checked here; an id outside the array reads
// as not disabled.
uint8_t GetNsaDisabledFlag(int32_t modemId)
{
    if (modemId < 0 || modemId >= MODEM_MAX) {
        return 0;
    }
    return g_nsaDisabled[modemId].load(std::memory_order_relaxed);
}

} // extern "C"
