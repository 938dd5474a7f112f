// The stored signal measurements of each modem, the report lines that fill
// them, the signal report run with its levels, the two signal requests and
// the steering of the ^CERSSI granularity.
#include <algorithm>
#include <array>
#include <atomic>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>
#include <sys/time.h>

#include "at_channel.h"
#include "at_tok.h"
#include "booster_adapt.h"
#include "call_control.h"
#include "modem_capability.h"
#include "modem_control.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "signal_internal.h"
#include "signal_strength.h"
#include "sim_services.h"
#include "vril_unsol_ids.h"

namespace {

constexpr int32_t INVALID_MARK = 99;
constexpr int32_t INVALID_ECIO = 255;
constexpr int32_t INVALID_CDMA = 32767;
constexpr int32_t NO_SIGNAL = -140;
constexpr int32_t LEVEL_SLOTS = 7;

// Per-modem stored values, one word each: the reader thread writes, channel 0 reads.
using ModemWord = std::array<std::atomic<int32_t>, MODEM_MAX>;
ModemWord g_atCerssiRssi {};
ModemWord g_atCerssiRscp {};
ModemWord g_atCerssiEcio {};
ModemWord g_atCerssiRsrp {};
ModemWord g_atCerssiRsrq {};
ModemWord g_atCerssiRssnr {};
ModemWord g_atCerssi5gRsrp {};
ModemWord g_atCerssi5gRsrq {};
ModemWord g_atCerssi5gRssnr {};
ModemWord g_atCerssiLteNrFlag {};  // 0 none, 1 LTE, 2 NR on the last complete ^CERSSI line
ModemWord g_atCserssiRsrp {};
ModemWord g_atCserssiRsrq {};
ModemWord g_atCserssiRssnr {};
ModemWord g_atCserssi5gRsrp {};
ModemWord g_atCserssi5gRsrq {};
ModemWord g_atCserssi5gRssnr {};
ModemWord g_atEmrssiRssi {};
ModemWord g_atCsqCdmaRssi {};
ModemWord g_atCsqCdmaEcio {};
ModemWord g_atCsqEvdoRssi {};
ModemWord g_atCsqEvdoSnr {};
ModemWord g_cerssiBeSet {};

// The smoothing tick of each modem is pending while its flag is set.
std::mutex g_signalSmoothMutex[MODEM_MAX];
int32_t g_signalSmoothTimerOn[MODEM_MAX] = {0};
// Handed to the smoothing tick as its ssptype.
int32_t g_sspTimerCell[MODEM_MAX] = {1, 1, 1};

// Last level per slot: GSM, WCDMA, CDMA, EVDO, LTE, LTE under the
// thresholds of HPLMN "46001"/"46009", NR. Written by channel 0 of the modem.
uint8_t g_lastRatLevel[MODEM_MAX][LEVEL_SLOTS] = {};

int32_t Get(const std::atomic<int32_t> &word)
{
    return word.load(std::memory_order_relaxed);
}

void Put(std::atomic<int32_t> &word, int32_t value)
{
    word.store(value, std::memory_order_relaxed);
}

// The modem's "not measured" marker 99, replaced in the store itself.
void ReplaceMark(std::atomic<int32_t> &word, int32_t value)
{
    if (Get(word) == INVALID_MARK) {
        Put(word, value);
    }
}

void Post(TimedCallback callback, void *param = nullptr)
{
    RequestAsyncTimedCallback(callback, param, nullptr, 0);
}

bool IsLteValid(int32_t rsrp, int32_t rsrq)
{
    return rsrp != 0 && rsrq != INT_MAX;
}

// Lower bound of levels 1 to 5 for each level slot.
const int32_t kLevelFloors[LEVEL_SLOTS][5] = {
    { -108, -102, -96, -90, -84 },   // GSM rssi
    { -111, -104, -98, -92, -86 },   // WCDMA rscp
    { -111, -105, -98, -91, -84 },   // CDMA rssi
    { -111, -105, -98, -91, -84 },   // EVDO rssi
    { -119, -114, -109, -104, -96 }, // LTE rsrp
    { -119, -117, -113, -109, -104 },// LTE rsrp, HPLMN 46001/46009
    { -119, -114, -109, -104, -96 }, // NR rsrp
};

const char *const kCerssiFieldNames[] = {
    "g_atCerssiRssi", "g_atCerssiRscp", "g_atCerssiEcio", "g_atCerssiRsrp", "g_atCerssiRsrq", "g_atCerssiRssnr",
};
const char *const kCerssiNrFieldNames[] = { "g_atCerssi5gRsrp", "g_atCerssi5gRsrq", "g_atCerssi5gRssnr" };
// The fields a ^CSERSSI line does not keep are named by what they carry.
const char *const kCserssiFieldNames[12] = {
    "rssi", "rscp", "ecio", "g_atCserssiRsrp", "g_atCserssiRsrq", "g_atCserssiRssnr",
    "ri", "cqi0", "cqi1", "g_atCserssi5gRsrp", "g_atCserssi5gRsrq", "g_atCserssi5gRssnr",
};

// The NR values of a report or an answer, and the LTE ones while NR is primary.
struct NrChoice {
    int32_t nr[3];
    bool lteFromScg;  // flag 2: the LTE values come from the secondary cell group
    int32_t lte[3];
};

NrChoice ChooseNrValues(int32_t modemId, int32_t algCfg)
{
    NrChoice c {};
    int32_t flag = Get(g_atCerssiLteNrFlag[modemId]);
    if (flag == 1) {
        c.nr[0] = (algCfg & 2) != 0 ? SignalSmoothStateOf(SMOOTH_NSA_NR, modemId).rsrpAvg :
                                      Get(g_atCserssi5gRsrp[modemId]);
        c.nr[1] = Get(g_atCserssi5gRsrq[modemId]);
        c.nr[2] = Get(g_atCserssi5gRssnr[modemId]);
        return c;
    }
    c.nr[0] = (algCfg & 4) != 0 ? SignalSmoothStateOf(SMOOTH_SA_NR, modemId).rsrpAvg : Get(g_atCerssi5gRsrp[modemId]);
    c.nr[1] = Get(g_atCerssi5gRsrq[modemId]);
    c.nr[2] = Get(g_atCerssi5gRssnr[modemId]);
    if (flag == 2) {
        c.lteFromScg = true;
        c.lte[0] = Get(g_atCserssiRsrp[modemId]);
        c.lte[1] = Get(g_atCserssiRsrq[modemId]);
        c.lte[2] = Get(g_atCserssiRssnr[modemId]);
    }
    return c;
}

// Puts the chosen values into a record whose LTE triple starts at lteSlot
// and NR triple at nrSlot.
void PutNrChoice(int32_t *record, int32_t lteSlot, int32_t nrSlot, const NrChoice &c)
{
    for (int32_t i = 0; i < 3; i++) {
        if (c.lteFromScg) {
            record[lteSlot + i] = c.lte[i];
        }
        record[nrSlot + i] = c.nr[i];
    }
}

bool IsHplmnWithOwnLevels()
{
    const char *hplmn = GetHplmn();
    return hplmn != nullptr && (strcmp(hplmn, "46001") == 0 || strcmp(hplmn, "46009") == 0);
}

// The serving band and the LTE value both requests start from.
int32_t RequestLteValue(int32_t algCfg, int32_t &band)
{
    band = GetLteband();
    int32_t lteValue = GetPseudoLteSignalDb(band, GetCampPlmn());
    if ((algCfg & 1) != 0) {
        lteValue = SignalSmoothStateOf(SMOOTH_LTE, GetOstrelModemId()).rsrpAvg;
    }
    return lteValue;
}

// 0 and -1 mean "not reported" in a report, except an NR sinr beside a
// measured NR rsrp and an LTE rssnr while only LTE is measured.
void MarkUnreported(int32_t *report, size_t words, int32_t modemId)
{
    bool lteOnly = Get(g_atCerssiRsrp[modemId]) < 0 && Get(g_atCerssiRssi[modemId]) == 0 &&
        Get(g_atCerssiRscp[modemId]) == 0;
    for (size_t i = 0; i < words; i++) {
        if (report[i] != 0 && report[i] != -1) {
            continue;
        }
        if ((i == 18 && report[16] < 0) || (i == 12 && lteOnly)) {
            continue;
        }
        report[i] = INT_MAX;
    }
}

void FillReportFromStore(int32_t *report, int32_t modemId, int32_t lteValue, int32_t band)
{
    report[0] = Get(g_atCerssiRssi[modemId]);
    report[2] = Get(g_atCerssiRscp[modemId]);
    report[3] = Get(g_atCerssiEcio[modemId]);
    report[4] = Get(g_atCsqCdmaRssi[modemId]);
    report[5] = Get(g_atCsqCdmaEcio[modemId]);
    report[6] = Get(g_atCsqEvdoRssi[modemId]);
    report[8] = Get(g_atCsqEvdoSnr[modemId]);
    report[10] = lteValue;
    report[11] = Get(g_atCerssiRsrq[modemId]);
    report[12] = Get(g_atCerssiRssnr[modemId]);
    report[15] = band;
}

// The timer decision of a report run: a tick clears its pending flag, and
// the tick is armed again while the screen is on and the SIM is ready.
void ArmSmoothTimer(int32_t modemId, int32_t ssptype)
{
    std::lock_guard<std::mutex> lock(g_signalSmoothMutex[modemId]);
    if (ssptype == 1) {
        g_signalSmoothTimerOn[modemId] = 0;
    }
    if (g_signalSmoothTimerOn[modemId] == 0 && GetScreenState() == 1 && IsRadioStateSimReady() != 0) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d SSP timer start", "SignalSmoothProc", modemId);
        g_signalSmoothTimerOn[modemId] = 1;
        int64_t delayMs = g_sspTimerDelayMs.load(std::memory_order_relaxed);
        struct timeval delay = { static_cast<time_t>(delayMs / 1000), static_cast<suseconds_t>(delayMs % 1000 * 1000) };
        RequestAsyncTimedCallback(GetCerssiAndLteband, &g_sspTimerCell[modemId], &delay, 0);
    }
}

// Steps the three smoothing states; the number of states whose average changed.
int32_t SignalSmoothProc(int32_t modemId, int32_t algCfg, int32_t ssptype, int32_t lteValue)
{
    int32_t changes = 0;
    if ((algCfg & 1) != 0) {
        changes += CalcSmoothSig(SignalSmoothStateOf(SMOOTH_LTE, modemId), ssptype, lteValue);
    }
    if ((algCfg & 2) != 0) {
        changes += CalcSmoothSig(SignalSmoothStateOf(SMOOTH_NSA_NR, modemId), ssptype, Get(g_atCserssi5gRsrp[modemId]));
    }
    if ((algCfg & 4) != 0) {
        changes += CalcSmoothSig(SignalSmoothStateOf(SMOOTH_SA_NR, modemId), ssptype, Get(g_atCerssi5gRsrp[modemId]));
    }
    if (GetScreenState() == 0) {
        for (int32_t kind = 0; kind < SMOOTH_KINDS; kind++) {
            SignalSmoothState &state = SignalSmoothStateOf(kind, modemId);
            state.valid = false;
            state.downCounter = 0;
            state.downSum = 0;
        }
        changes = 0;
    }
    return changes;
}

// The values the levels are computed from.
struct LevelInputs {
    int32_t gsm;
    int32_t wcdma;
    int32_t cdma;
    int32_t evdo;
    int32_t lte;
    int32_t nr;
};

void ReportSignalChangedZqd(int32_t modemId, const LevelInputs &in)
{
    bool ownLteLevels = IsHplmnWithOwnLevels();
    int32_t lteSlot = ownLteLevels ? 5 : 4;
    const int32_t levelSlots[6] = { 0, 1, 2, 3, lteSlot, 6 };
    const int32_t values[6] = { in.gsm, in.wcdma, in.cdma, in.evdo, in.lte, in.nr };
    int32_t levels[6] = {0};
    bool changed = false;
    for (int32_t i = 0; i < 6; i++) {
        int32_t slot = levelSlots[i];
        levels[i] = GetSignalLevel(slot, values[i]);
        if (levels[i] != g_lastRatLevel[modemId][slot]) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL,
                "[%s] m%d SSP level change rat = %d, currentLevel = %d, last ratLevel = %d", "GetCurrentSignalLevel",
                modemId, slot, levels[i], g_lastRatLevel[modemId][slot]);
            g_lastRatLevel[modemId][slot] = static_cast<uint8_t>(levels[i]);
            changed = true;
        }
    }
    if (!changed) {
        return;
    }
    // A level and its value for each radio technology.
    std::array<int32_t, SIGNAL_ZQD_WORDS - 1> body {};
    for (int32_t i = 0; i < 6; i++) {
        body[2 * i] = levels[i];
        body[2 * i + 1] = values[i];
    }
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d SSP report content: %d", __func__, modemId, SIGNAL_ZQD_RECORD);
    for (int32_t word : body) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d SSP report content: %d", __func__, modemId, word);
    }
    ReportZqdRecord(SIGNAL_ZQD_RECORD, body, SIGNAL_ZQD_WORDS);
}

// Signal lines are taken only once the SIM is ready.
bool IsSimReadyForSignal(const char *caller, int32_t modemId)
{
    if (IsRadioStateSimReady() != 0) {
        return true;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d SIM is not ready, currentState %d", caller, modemId,
        static_cast<int32_t>(CurrentStateWithModemId(modemId)));
    return false;
}

// ^EMRSSIRPT: <rat>,<rssi>
int32_t ParseEmrssiLine(const char *line, int32_t &value)
{
    std::string copy(line);
    char *cur = copy.data();
    int32_t rat = 0;
    int32_t rssi = 0;
    if (AtTokStart(&cur) != 0 || AtTokNextInt(&cur, &rat) != 0 || AtTokNextInt(&cur, &rssi) != 0) {
        return -1;
    }
    if (rssi == INVALID_ECIO || rat != 2) {
        value = INT_MAX;
    } else if (rssi <= 7) {
        value = 0;
    } else if (rssi >= 171) {
        value = 82;
    } else {
        value = (rssi - 7) / 2;
    }
    return 0;
}

int32_t CdmaValue(int32_t value, bool adaption)
{
    return (value == INVALID_CDMA || !adaption) ? INT_MAX : value;
}

// ^CDMACSQ: <rssi>,<ecio>   and   ^HDRCSQ: <rssi>,<snr>[,...]
// Both values INT_MAX while the modem is not in CDMA adaption; false (logged) when the line is bad.
bool ParseCdmaPair(const char *caller, const char *name, const char *line, int32_t &first, int32_t &second)
{
    int32_t modemId = GetOstrelModemId();
    std::string copy(line != nullptr ? line : "");
    char *cur = copy.data();
    if (line == nullptr || AtTokStart(&cur) != 0 || AtTokNextInt(&cur, &first) != 0 ||
        AtTokNextInt(&cur, &second) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d parse %s failed", caller, modemId, name);
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d END ERROR", caller, modemId);
        return false;
    }
    bool adaption = GetCdmaRegistrationAdaption() != 0;
    first = CdmaValue(first, adaption);
    second = CdmaValue(second, adaption);
    return true;
}

} // namespace

std::atomic<int64_t> g_sspTimerDelayMs { SSP_TIMER_DELAY * 1000LL };

// ^CERSSI: <rssi>,<rscp>,<ecio>,<rsrp>,<rsrq>,<rssnr>,<ri>[,<cqi0>,<cqi1>[,<nr rsrp>,<nr rsrq>,<nr sinr>]]
int32_t ParseCerssiLine(const char *line, CerssiValues &out)
{
    int32_t modemId = GetOstrelModemId();
    std::string copy(line != nullptr ? line : "");
    char *cur = copy.data();
    CerssiValues v {};
    if (line == nullptr || AtTokStart(&cur) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d at_tok_start(&line) failed", __func__, modemId);
        return -1;
    }
    int32_t *fields[6] = { &v.rssi, &v.rscp, &v.ecio, &v.rsrp, &v.rsrq, &v.rssnr };
    for (int32_t i = 0; i < 6; i++) {
        if (AtTokNextInt(&cur, fields[i]) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d at_tok_nextint(&line, &%s) failed", __func__, modemId,
                kCerssiFieldNames[i]);
            return -1;
        }
    }
    // Only the one technology that is measured carries a positive value: it means no signal.
    if (v.rsrp > 0 && v.rssi == 0 && v.rscp == 0) {
        v.rsrp = NO_SIGNAL;
    } else if (v.rsrp == 0 && v.rssi > 0 && v.rscp == 0) {
        v.rssi = NO_SIGNAL;
    } else if (v.rsrp == 0 && v.rssi == 0 && v.rscp > 0) {
        v.rscp = NO_SIGNAL;
    }
    v.rsrp = v.rsrp == INVALID_MARK ? 0 : v.rsrp;
    v.rsrq = v.rsrq == INVALID_MARK ? INT_MAX : v.rsrq;
    v.rssnr = v.rssnr == INVALID_MARK ? INT_MAX : v.rssnr;
    v.ecio = v.ecio == INVALID_ECIO ? INT_MAX : v.ecio;
    int32_t skipped = 0;
    if (AtTokNextInt(&cur, &skipped) != 0) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d <skip>: AtTokNextInt RI fail", __func__, modemId);
    }
    // Each CQI is taken on its own, so that a bad CQI0 does not shift the NR fields.
    if (AtTokHasMore(&cur)) {
        if (AtTokNextInt(&cur, &skipped) != 0) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d <skip>: AtTokNextInt CQI0 fail", __func__, modemId);
        }
        if (AtTokNextInt(&cur, &skipped) != 0) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d <skip>: AtTokNextInt CQI1 fail", __func__, modemId);
        }
    }
    if (AtTokHasMore(&cur)) {
        int32_t *nrFields[3] = { &v.nrRsrp, &v.nrRsrq, &v.nrSinr };
        for (int32_t i = 0; i < 3; i++) {
            if (AtTokNextInt(&cur, nrFields[i]) != 0) {
                ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d at_tok_nextint(&line, &%s) failed", __func__,
                    modemId, kCerssiNrFieldNames[i]);
                return -1;
            }
        }
        v.nrRsrp = v.nrRsrp == INVALID_MARK ? 0 : v.nrRsrp;
        v.nrRsrq = v.nrRsrq == INVALID_MARK ? INT_MAX : v.nrRsrq;
        bool lteValid = IsLteValid(v.rsrp, v.rsrq);
        bool nrValid = IsLteValid(v.nrRsrp, v.nrRsrq);
        if (lteValid && nrValid) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d Go to error!g_atCerssi5gRsrp = %d", __func__, modemId,
                v.nrRsrp);
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d Get5gCERssiInfo error", __func__, modemId);
            return -1;
        }
        v.hasNr = true;
        v.lteNrFlag = lteValid ? 1 : (nrValid ? 2 : 0);
    }
    out = v;
    return 0;
}

// ^CSERSSI: <rssi>,<rscp>,<ecio>,<rsrp>,<rsrq>,<rssnr>,<ri>,<cqi0>,<cqi1>,<nr rsrp>,<nr rsrq>,<nr rssnr>
int32_t ParseCserssiLine(const char *line, CserssiValues &out)
{
    int32_t modemId = GetOstrelModemId();
    std::string copy(line != nullptr ? line : "");
    char *cur = copy.data();
    if (line == nullptr || AtTokStart(&cur) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d at_tok_start(&line) failed", __func__, modemId);
        return -1;
    }
    int32_t fields[12] = {0};
    for (int32_t i = 0; i < 12; i++) {
        if (AtTokNextInt(&cur, &fields[i]) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokNextInt(&line, &%s) failed", __func__, modemId,
                kCserssiFieldNames[i]);
            return -1;
        }
    }
    CserssiValues v {};
    v.rsrp = fields[3] == INVALID_MARK ? 0 : fields[3];
    v.rsrq = fields[4] == INVALID_MARK ? INT_MAX : fields[4];
    v.rssnr = fields[5];
    v.nrRsrp = fields[9] == INVALID_MARK ? 0 : fields[9];
    v.nrRsrq = fields[10] == INVALID_MARK ? INT_MAX : fields[10];
    v.nrRssnr = fields[11];
    if (IsLteValid(v.rsrp, v.rsrq) && IsLteValid(v.nrRsrp, v.nrRsrq)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d CSERSSI, Only support one RAT at the same time!", __func__,
            modemId);
        return -1;
    }
    out = v;
    return 0;
}

int32_t GetSignalLevel(int32_t slot, int32_t value)
{
    if (slot < 0 || slot >= LEVEL_SLOTS || value >= 0) {
        return 0;
    }
    int32_t level = 0;
    for (int32_t floor : kLevelFloors[slot]) {
        level += value >= floor ? 1 : 0;
    }
    return level;
}

extern "C" {

void UnsolicitedRSSI(const char *line)
{
    int32_t modemId = GetOstrelModemId();
    if (!IsSimReadyForSignal(__func__, modemId)) {
        return;
    }
    // A refused line leaves every stored value as the last good line left it.
    CerssiValues v {};
    if (ParseCerssiLine(line, v) != 0) {
        return;
    }
    Put(g_atCerssiRssi[modemId], v.rssi);
    Put(g_atCerssiRscp[modemId], v.rscp);
    Put(g_atCerssiEcio[modemId], v.ecio);
    Put(g_atCerssiRsrp[modemId], v.rsrp);
    Put(g_atCerssiRsrq[modemId], v.rsrq);
    Put(g_atCerssiRssnr[modemId], v.rssnr);
    if (v.rsrp == -1 || v.rsrp == 0 || v.rsrp == INT_MAX || v.rsrp == NO_SIGNAL) {
        Put(g_atEmrssiRssi[modemId], INT_MAX);
    }
    if (v.hasNr) {
        Put(g_atCerssi5gRsrp[modemId], v.nrRsrp);
        Put(g_atCerssi5gRsrq[modemId], v.nrRsrq);
        Put(g_atCerssi5gRssnr[modemId], v.nrSinr);
        Put(g_atCerssiLteNrFlag[modemId], v.lteNrFlag);
    }
    SetRssiProp(v.rssi != 0 ? v.rssi : (v.rscp != 0 ? v.rscp : (v.rsrp != 0 ? v.rsrp : -1)));
    Post(GetCerssiAndLteband);
}

void UnsolicitedNetworkCerssiChanged(const char *line, const char *second)
{
    (void)second;
    char control[PROPERTY_VALUE_MAX] = {0};
    property_get("ro.odm.ril.sigreport.control", control, "open");
    UnsolicitedRSSI(line);
    if (strcmp(control, "open") == 0 && GetSimReady() == 1) {
        Post(RequestAdjustUnsolicitedRSSI);
    }
}

void StoreCSERSSI(const char *line)
{
    int32_t modemId = GetOstrelModemId();
    if (!IsSimReadyForSignal(__func__, modemId)) {
        return;
    }
    CserssiValues v {};
    if (ParseCserssiLine(line, v) != 0) {
        return;
    }
    Put(g_atCserssiRsrp[modemId], v.rsrp);
    Put(g_atCserssiRsrq[modemId], v.rsrq);
    Put(g_atCserssiRssnr[modemId], v.rssnr);
    Put(g_atCserssi5gRsrp[modemId], v.nrRsrp);
    Put(g_atCserssi5gRsrq[modemId], v.nrRsrq);
    Put(g_atCserssi5gRssnr[modemId], v.nrRssnr);
    if (Get(g_atCerssiLteNrFlag[modemId]) == 0) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL,
            "[%s] m%d, StoreCSERSSI:CERSSI's both NR and LTE are invalid, don't need report", __func__, modemId);
        return;
    }
    Post(GetCerssiAndLteband);
}

void UnsolicitedCSERSSI(const char *line, const char *second)
{
    (void)second;
    StoreCSERSSI(line);
}

void UnsolicitedEmrssiChanged(const char *line, const char *second)
{
    (void)second;
    int32_t value = 0;
    if (line == nullptr || ParseEmrssiLine(line, value) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d parse EMRSSIRPT failed", __func__, GetOstrelModemId());
        return;
    }
    // Goes out with the next report.
    Put(g_atEmrssiRssi[GetOstrelModemId()], value);
}

void UnsolicitedCdmaRSSI(const char *line, const char *second)
{
    (void)second;
    int32_t modemId = GetOstrelModemId();
    int32_t rssi = 0;
    int32_t ecio = 0;
    if (!ParseCdmaPair(__func__, "CDMACSQ", line, rssi, ecio)) {
        return;
    }
    Put(g_atCsqCdmaRssi[modemId], rssi);
    // The modem reports ec/io in steps of 1/8 dB; the host takes tenths.
    Put(g_atCsqCdmaEcio[modemId], ecio == INT_MAX ? INT_MAX : static_cast<int32_t>(ecio * 0.125 * 10));
    Post(GetCerssiAndLteband);
}

void UnsolicitedEvdoRSSI(const char *line, const char *second)
{
    (void)second;
    int32_t modemId = GetOstrelModemId();
    int32_t rssi = 0;
    int32_t snr = 0;
    if (!ParseCdmaPair(__func__, "HDRCSQ", line, rssi, snr)) {
        return;
    }
    Put(g_atCsqEvdoRssi[modemId], rssi);
    Put(g_atCsqEvdoSnr[modemId], snr);
    Post(GetCerssiAndLteband);
}

void GetCerssiAndLteband(void *param)
{
    int32_t modemId = GetOstrelModemId();
    int32_t algCfg = GetSigSmoothAlgConfig();
    int32_t ssptype = param == nullptr ? 0 : *static_cast<const int32_t *>(param);
    int32_t band = (ssptype == 1 || ssptype == 2) ? GetAtLwclashBand() : GetLteband();
    int32_t lteValue = GetPseudoLteSignalDb(band, GetCampPlmn());

    if (algCfg != 0) {
        ArmSmoothTimer(modemId, ssptype);
        int32_t changes = SignalSmoothProc(modemId, algCfg, ssptype, lteValue);
        if ((algCfg & 1) != 0) {
            lteValue = SignalSmoothStateOf(SMOOTH_LTE, modemId).rsrpAvg;
        }
        if ((ssptype == 1 || ssptype == 2) && changes == 0) {
            ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d ssp case, output no change, return directly", __func__,
                modemId);
            return;
        }
    }
    if (lteValue == INVALID_MARK) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d ssp case, output no change, return directly", __func__,
            modemId);
        return;
    }

    ReplaceMark(g_atCerssiRsrp[modemId], 0);
    ReplaceMark(g_atCerssiRsrq[modemId], INT_MAX);
    ReplaceMark(g_atCerssiRssnr[modemId], INT_MAX);
    int32_t report[SIGNAL_REPORT_NR_WORDS];
    std::fill(std::begin(report), std::end(report), INT_MAX);
    FillReportFromStore(report, modemId, lteValue, band);
    report[9] = Get(g_atEmrssiRssi[modemId]);
    LevelInputs levels { report[0], report[2], report[4], report[6], lteValue, INT_MAX };

    size_t words = SIGNAL_REPORT_WORDS;
    if (IsModem0SupportNr()) {
        HandleSCDDChange();
        NrChoice c = ChooseNrValues(modemId, algCfg);
        PutNrChoice(report, 10, 16, c);
        if (c.lteFromScg) {
            levels.lte = c.lte[0];
        }
        levels.nr = c.nr[0];
        words = SIGNAL_REPORT_NR_WORDS;
    }
    MarkUnreported(report, words, modemId);
    // Both GSM and WCDMA at the floor beside a CDMA measurement: only CDMA is real.
    if (Get(g_atCsqCdmaRssi[modemId]) < 0 && Get(g_atCerssiRssi[modemId]) == NO_SIGNAL &&
        Get(g_atCerssiRscp[modemId]) == NO_SIGNAL) {
        report[0] = INT_MAX;
        report[2] = INT_MAX;
        levels.gsm = INT_MAX;
        levels.wcdma = INT_MAX;
    }
    ReportSignalChangedZqd(modemId, levels);
    ReportUnsolicited(VRIL_UNSOL_EXT_SIGNAL_STRENGTH, report, words * sizeof(int32_t));
}

void ResetCserssiNrSignal(void *param)
{
    (void)param;
    int32_t modemId = GetOstrelModemId();
    Put(g_atCserssi5gRsrp[modemId], 0);
    Put(g_atCserssi5gRsrq[modemId], 0);
    Put(g_atCserssi5gRssnr[modemId], 0);
    GetCerssiAndLteband(nullptr);
}

void RequestAdjustUnsolicitedRSSI(void *param)
{
    (void)param;
    int32_t modemId = GetOstrelModemId();
    int32_t flag = Get(g_atCerssiLteNrFlag[modemId]);
    int32_t gsm = Get(g_atCerssiRssi[modemId]);
    int32_t wcdma = Get(g_atCerssiRscp[modemId]);
    int32_t lte = flag == 2 ? Get(g_atCserssiRsrp[modemId]) : Get(g_atCerssiRsrp[modemId]);
    int32_t nr = (flag == 0 || flag == 2) ? Get(g_atCerssi5gRsrp[modemId]) : Get(g_atCserssi5gRsrp[modemId]);
    int32_t lteThreshold = GetSigLteRsrpThreshold();
    bool weak = (gsm == 0 && wcdma == 0 && lte == 0 && nr == 0) || gsm < GetSigGsmRssiThreshold() ||
        wcdma < GetSigWcdmaRscpThreshold() || lte < lteThreshold || nr < lteThreshold;
    int32_t beSet = Get(g_cerssiBeSet[modemId]);
    if (weak == (beSet != 0)) {
        return;
    }
    bool smoothing = GetSigSmoothAlgConfig() != 0;
    const char *command = smoothing ? "AT^CERSSI=1,5" : (weak ? "AT^CERSSI=3,0" : "AT^CERSSI=5,10");
    AtResponse *resp = nullptr;
    int32_t ret = SendAtCommand(command, &resp);
    AtResponsePtr guard(resp);
    if (ret != 0 || resp == nullptr || resp->success == 0) {
        // Left as it was: the next ^CERSSI line tries again.
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s failed: %d", __func__, modemId, command, ret);
        return;
    }
    Put(g_cerssiBeSet[modemId], weak ? 1 : 0);
}

void RequestSignalStrength(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    int32_t modemId = GetOstrelModemId();
    int32_t algCfg = GetSigSmoothAlgConfig();
    int32_t response[SIGNAL_RESPONSE_WORDS];
    std::fill(std::begin(response), std::end(response), -1);
    int32_t band = 0;
    int32_t lteValue = RequestLteValue(algCfg, band);
    ReplaceMark(g_atCerssiRsrp[modemId], 0);
    ReplaceMark(g_atCerssiRsrq[modemId], 0);
    response[0] = Get(g_atCerssiRssi[modemId]);
    response[5] = Get(g_atCerssiRscp[modemId]);
    response[6] = Get(g_atCerssiEcio[modemId]);
    response[7] = Get(g_atCsqCdmaRssi[modemId]);
    response[8] = Get(g_atCsqCdmaEcio[modemId]);
    response[9] = Get(g_atCsqEvdoRssi[modemId]);
    response[11] = Get(g_atCsqEvdoSnr[modemId]);
    response[12] = Get(g_atEmrssiRssi[modemId]);
    response[13] = lteValue;
    response[14] = Get(g_atCerssiRsrq[modemId]);
    response[15] = Get(g_atCerssiRssnr[modemId]);
    if (IsModem0SupportNr()) {
        PutNrChoice(response, 13, 22, ChooseNrValues(modemId, algCfg));
    }
    Post(GetCERSSI);
    CompleteRequest(token, VRIL_E_SUCCESS, response, sizeof(response));
}

void RequestZvSignalStrength(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    int32_t modemId = GetOstrelModemId();
    int32_t algCfg = GetSigSmoothAlgConfig();
    int32_t report[SIGNAL_REPORT_NR_WORDS];
    std::fill(std::begin(report), std::end(report), INT_MAX);
    int32_t band = 0;
    int32_t lteValue = RequestLteValue(algCfg, band);
    FillReportFromStore(report, modemId, lteValue, band);
    size_t words = SIGNAL_REPORT_WORDS;
    if (IsModem0SupportNr()) {
        PutNrChoice(report, 10, 16, ChooseNrValues(modemId, algCfg));
        words = SIGNAL_REPORT_NR_WORDS;
    }
    MarkUnreported(report, words, modemId);
    Post(GetCERSSI);
    CompleteRequest(token, VRIL_E_SUCCESS, report, words * sizeof(int32_t));
}

int32_t GetCerssiRsrp(void)
{
    return Get(g_atCerssi5gRsrp[GetOstrelModemId()]);
}

int32_t GetAtCerssiRsrpFlag(void)
{
    return Get(g_atCerssiRsrp[GetOstrelModemId()]);
}

int32_t GetAtCsqCdmaRssi(void)
{
    return Get(g_atCsqCdmaRssi[GetOstrelModemId()]);
}

int32_t GetAtCsqCdmaEcio(void)
{
    return Get(g_atCsqCdmaEcio[GetOstrelModemId()]);
}

int32_t GetAtCsqEvdoRssi(void)
{
    return Get(g_atCsqEvdoRssi[GetOstrelModemId()]);
}

int32_t GetAtCsqEvdoSnr(void)
{
    return Get(g_atCsqEvdoSnr[GetOstrelModemId()]);
}

void InvalidateCdmaEvdoSignal(void)
{
    int32_t modemId = GetOstrelModemId();
    for (ModemWord *word : { &g_atCsqCdmaRssi, &g_atCsqCdmaEcio, &g_atCsqEvdoRssi, &g_atCsqEvdoSnr }) {
        Put((*word)[modemId], INT_MAX);
    }
}

} // extern "C"
