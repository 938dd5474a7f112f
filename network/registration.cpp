// The host's registration queries: the voice and data registration replies
// (requests 20 and 21) and the voice radio technology (108 and 577), built
// from +CREG, +CGREG, +C5GREG, ^SYSINFOEX and ^PLMN on the command thread of
// the request. Each reply also records the per-modem registration facts
// that the signal and data code read.
#include <cinttypes>
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <cstring>

#include "at_channel.h"
#include "at_tok.h"
#include "call_services.h"
#include "data_services.h"
#include "ext_services.h"
#include "modem_capability.h"
#include "modem_init.h"
#include "network_internal.h"
#include "network_services.h"
#include "registration_internal.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

static_assert(sizeof(RegCellIdentity) == 40);
static_assert(offsetof(RegCellIdentity, u.nr.nci) == 16);
static_assert(offsetof(RegCellIdentity, u.nr.tac) == 28);
static_assert(offsetof(RegCellIdentity, u.cdma.longitude) == 24);
static_assert(sizeof(VoiceRegState) == 80);
static_assert(offsetof(VoiceRegState, cellIdentity) == 32);
static_assert(offsetof(VoiceRegState, nsaState) == 72);
static_assert(sizeof(DataRegState) == 72);
static_assert(offsetof(DataRegState, cellIdentity) == 16);
static_assert(offsetof(DataRegState, nsaState) == 56);
static_assert(sizeof(VoiceRadioTechReply) == 28);

namespace {

constexpr int32_t SRV_STATUS_VALID = 2;
constexpr int32_t PLMN_TEXT_SIZE = 4;
constexpr int32_t REPORT_LEVEL_LOCATION = 2;
constexpr int32_t REPORT_LEVEL_DEFAULT = 1;

struct SubModeRow {
    int32_t subMode;
    int32_t radioTech;
};

// The ^SYSINFOEX sub-mode as the radio technology; 46 is resolved by the DC icon switch.
const SubModeRow kSubModeRows[] = {
    { 1, VRIL_RAT_GSM }, { 2, VRIL_RAT_GPRS }, { 3, VRIL_RAT_EDGE },
    { 21, VRIL_RAT_IS95A }, { 22, VRIL_RAT_IS95B }, { 23, VRIL_RAT_1XRTT },
    { 24, VRIL_RAT_EVDO_0 }, { 25, VRIL_RAT_EVDO_A }, { 26, VRIL_RAT_EVDO_B },
    { 27, VRIL_RAT_1XRTT }, { 28, VRIL_RAT_EVDO_0 }, { 29, VRIL_RAT_EVDO_A },
    { 30, VRIL_RAT_EVDO_B }, { 31, VRIL_RAT_EHRPD },
    { 41, VRIL_RAT_UMTS }, { 42, VRIL_RAT_HSDPA }, { 43, VRIL_RAT_HSPA },
    { 44, VRIL_RAT_HSPA }, { 45, VRIL_RAT_HSPAP }, { 46, VRIL_RAT_HSPAP },
    { 61, VRIL_RAT_TD_SCDMA }, { 62, VRIL_RAT_HSDPA }, { 63, VRIL_RAT_HSUPA },
    { 64, VRIL_RAT_HSDPA }, { 65, VRIL_RAT_HSDPA },
    { 101, VRIL_RAT_LTE }, { 110, VRIL_RAT_NR }, { 111, VRIL_RAT_NR },
};
static_assert(std::size(kSubModeRows) == 28);
constexpr int32_t SUB_MODE_DC_HSPAP = 46;

struct CellTypeRow {
    int32_t radioTech;
    int32_t cellType;
};

const CellTypeRow kCellTypeRows[] = {
    { VRIL_RAT_GPRS, CELL_INFO_TYPE_GSM }, { VRIL_RAT_EDGE, CELL_INFO_TYPE_GSM },
    { VRIL_RAT_GSM, CELL_INFO_TYPE_GSM },
    { VRIL_RAT_UMTS, CELL_INFO_TYPE_WCDMA }, { VRIL_RAT_HSDPA, CELL_INFO_TYPE_WCDMA },
    { VRIL_RAT_HSUPA, CELL_INFO_TYPE_WCDMA }, { VRIL_RAT_HSPA, CELL_INFO_TYPE_WCDMA },
    { VRIL_RAT_HSPAP, CELL_INFO_TYPE_WCDMA },
    { VRIL_RAT_IS95A, CELL_INFO_TYPE_CDMA }, { VRIL_RAT_IS95B, CELL_INFO_TYPE_CDMA },
    { VRIL_RAT_1XRTT, CELL_INFO_TYPE_CDMA }, { VRIL_RAT_EVDO_0, CELL_INFO_TYPE_CDMA },
    { VRIL_RAT_EVDO_A, CELL_INFO_TYPE_CDMA }, { VRIL_RAT_EVDO_B, CELL_INFO_TYPE_CDMA },
    { VRIL_RAT_EHRPD, CELL_INFO_TYPE_CDMA },
    { VRIL_RAT_LTE, CELL_INFO_TYPE_LTE }, { VRIL_RAT_LTE_CA, CELL_INFO_TYPE_LTE },
    { VRIL_RAT_TD_SCDMA, CELL_INFO_TYPE_TD_SCDMA },
    { VRIL_RAT_NR, CELL_INFO_TYPE_NR },
};
static_assert(std::size(kCellTypeRows) == 19);

// The three registration commands and what the report-level holders learn of them.
struct RegCommand {
    const char *name;   // for the log texts
    const char *query;
    const char *prefix;
    const char *levelFormat;
    void (*recordLevel)(int32_t level);
    const char *recoverFailed;
};

const RegCommand kCreg = { "CREG", "AT+CREG?", "+CREG:", "AT+CREG=%d", SetCregStateInfo,
    "failed to recover AT+CREG=cregUnsol !!!" };
const RegCommand kCgreg = { "CGREG", "AT+CGREG?", "+CGREG:", "AT+CGREG=%d", SetCgregStateInfo,
    "failed to recover AT+CGREG=cgregUnsol !!!" };
const RegCommand kC5greg = { "C5GREG", "AT+C5GREG?", "+C5GREG:", "AT+C5GREG=%d", SetC5gregStateInfo,
    "failed to recover AT+C5GREG=c5gregUnsol !!!" };

void PresetRegInfo(RegStatusInfo &reg)
{
    reg.mode = -1;
    reg.stat = -1;
    reg.lac = -1;
    reg.cid = -1;
    reg.act = -1;
}

int32_t CellTypeOf(int32_t radioTech)
{
    for (const CellTypeRow &row : kCellTypeRows) {
        if (row.radioTech == radioTech) {
            return row.cellType;
        }
    }
    return CELL_INFO_TYPE_NONE;
}

int32_t SendLevel(const RegCommand &cmd, int32_t level)
{
    char command[32] = {0};
    snprintf(command, sizeof(command), cmd.levelFormat, level);
    if (SendAtCommandExpectOk(nullptr, command) != 0) {
        return -1;
    }
    cmd.recordLevel(level);
    return 0;
}

// Sets the report level back to 1 whatever the location query did.
void RestoreLevel(const RegCommand &cmd, int32_t level)
{
    if (SendLevel(cmd, level) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s", __func__, GetOstrelModemId(), cmd.recoverFailed);
    }
}

// +C5GREG: <n>,<stat>,<tac>,<nci>,...   (five or six commas)   the rest of the line is not read
int32_t ParseC5gregLocationLine(char *line, int32_t &tac, int64_t &nci)
{
    int32_t commas = GetStringCommasCount(line);
    if (commas != 5 && commas != 6) {
        return -1;
    }
    // An answer always begins with n; only a report line may begin with the status.
    char *cur = line;
    int32_t n = 0;
    int32_t stat = 0;
    int32_t lac = 0;
    uint64_t cid = 0;
    if (AtTokStart(&cur) != 0 || AtTokNextInt(&cur, &n) != 0 || AtTokNextInt(&cur, &stat) != 0 ||
        AtTokNextHexInt(&cur, &lac) != 0 || AtTokNextLongLong(&cur, &cid) != 0) {
        return -1;
    }
    tac = lac;
    nci = static_cast<int64_t>(cid);
    return 0;
}

// Location on demand for +CREG and +CGREG: one query at level 2, then level 1 again.
void FetchLocation(const RegCommand &cmd, RegStatusInfo &reg)
{
    (void)SendLevel(cmd, REPORT_LEVEL_LOCATION);
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand(cmd.query, cmd.prefix, &resp);
    AtResponsePtr guard(resp);
    RegStatusInfo scratch;
    PresetRegInfo(scratch);
    bool ok = HasAnswerLine(ret, resp) && ParseCregOrCgregAtResponse(resp, &scratch) == 0;
    RestoreLevel(cmd, REPORT_LEVEL_DEFAULT);
    if (ok) {
        reg.lac = scratch.lac;
        reg.cid = scratch.cid;
    }
}

// +CREG? or +CGREG? with the no-line case as not registered; -1 for a line that does not parse.
int32_t QueryCsOrPsRegistration(const RegCommand &cmd, RegStatusInfo &reg)
{
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand(cmd.query, cmd.prefix, &resp);
    AtResponsePtr guard(resp);
    if (!HasAnswerLine(ret, resp)) {
        reg.stat = REG_STATE_NOT_REG;
        reg.lac = -1;
        reg.cid = -1;
        return 0;
    }
    if (ParseCregOrCgregAtResponse(resp, &reg) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d parse at response error: +%s", __func__, GetOstrelModemId(),
            cmd.name);
        return -1;
    }
    return 0;
}

// The location-on-demand step of either reply.
void CompleteLocation(const RegCommand &cmd, bool use5g, RegStatusInfo &reg)
{
    if (reg.mode != 1 || !IsRegistered(reg.stat)) {
        return;
    }
    if (use5g) {
        int32_t tac = -1;
        int64_t nci = -1;
        if (GetSrvCellLacCidWithC5greg(REPORT_LEVEL_DEFAULT, &tac, &nci) == 0) {
            reg.lac = tac;
            reg.cid = nci;
        }
        return;
    }
    FetchLocation(cmd, reg);
}

void SetCellIdProperty(int64_t cid)
{
    char value[32] = {0};
    if (cid != -1) {
        snprintf(value, sizeof(value), "%lld", static_cast<long long>(cid));
    } else {
        snprintf(value, sizeof(value), "0");
    }
    property_set("odm.ril.ostrel_cid", value);
}

void SetDecimalProperty(const char *key, int32_t number)
{
    char value[16] = {0};
    snprintf(value, sizeof(value), "%d", number);
    property_set(key, value);
}

// IMS is told when the bearer it rides moves up to LTE or NR.
void ReportImsNetworkWhenEnteringLteOrNr(int32_t radioTech, int32_t lastAct)
{
    if (GetImsRegState() != 1) {
        return;
    }
    bool lteFamily = radioTech == VRIL_RAT_LTE || radioTech == VRIL_RAT_LTE_CA;
    bool wasLteFamily = lastAct == VRIL_RAT_LTE || lastAct == VRIL_RAT_LTE_CA;
    if ((radioTech == VRIL_RAT_NR && lastAct != VRIL_RAT_NR) || (lteFamily && !wasLteFamily)) {
        ReportUnsolicited(VRIL_UNSOL_IMS_NETWORK_STATE_CHANGED, nullptr, 0);
        ReportUnsolicited(VRIL_UNSOL_RESPONSE_IMS_NETWORK_STATE_CHANGED, nullptr, 0);
    }
}

// The steps both replies share between the location and the reply words.
void RecordRegistration(RegStatusInfo &reg, int32_t sysMode)
{
    SetCellIdProperty(reg.cid);
    KeepUmtsRegRatWhenCidNoChange(&reg);
    int32_t lastAct = GetLastAct();
    if (reg.act != VRIL_RAT_NR && lastAct == VRIL_RAT_NR) {
        CheckSmsAntiAttackState();
    }
    ReportImsNetworkWhenEnteringLteOrNr(reg.act, lastAct);
    FastDormParaConfig(sysMode);
}

// The registered and service-valid flags; the first valid service after none refreshes the signal.
void RecordServiceFlags(int32_t srvStatus)
{
    bool wasValid = IsCurRegServValid() != 0;
    SetCurRegServValid(false);
    if (srvStatus == 2 || srvStatus == 3) {
        SetRegisteredFlg(1);
    }
    if (srvStatus == SRV_STATUS_VALID) {
        SetCurRegServValid(true);
        if (!wasValid) {
            RequestAsyncTimedCallback(GetCERSSI, nullptr, nullptr, 0);
        }
    }
}

void ReportRestrictionOnLteOrNr(int32_t radioTech)
{
    if (radioTech == VRIL_RAT_LTE || radioTech == VRIL_RAT_LTE_CA || radioTech == VRIL_RAT_NR) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d CINFO RAT change to LTE or NR", __func__, GetOstrelModemId());
        ReportRestrictionState(0);
    }
}

// Voice replies only: no service but emergency calls.
int32_t EmergencyOnlyForm(int32_t srvStatus, int32_t stat)
{
    if (srvStatus != 1 && srvStatus != 3) {
        return stat;
    }
    switch (stat) {
        case REG_STATE_NOT_REG:
            return REG_STATE_NOT_REG_EMERGENCY;
        case REG_STATE_SEARCHING:
            return REG_STATE_SEARCHING_EMERGENCY;
        case REG_STATE_DENIED:
            return REG_STATE_DENIED_EMERGENCY;
        case REG_STATE_UNKNOWN:
            return REG_STATE_UNKNOWN_EMERGENCY;
        default:
            return stat;
    }
}

// ^CECELLID: <a>,<b>,<pci>,<d>
int32_t QueryLtePci()
{
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^CECELLID?", "^CECELLID:", &resp);
    AtResponsePtr guard(resp);
    if (!HasAnswerLine(ret, resp)) {
        return 0;
    }
    char *cur = resp->intermediates->line;
    int32_t values[4] = {0};
    if (AtTokStart(&cur) != 0) {
        return 0;
    }
    for (int32_t &value : values) {
        if (AtTokNextInt(&cur, &value) != 0) {
            return 0;
        }
    }
    return values[2];
}

// ^SYSINFOEX with every word preset to -1.
int32_t QuerySysInfo(SysInfoEx &sysInfo)
{
    std::memset(&sysInfo, 0xFF, sizeof(sysInfo));
    return GetCurrentModemSysinfoex(&sysInfo);
}

// The 5G registration in place of the CS or PS one; true when it answered.
bool TakeC5gregRegistration(RegStatusInfo &reg)
{
    RegStatusInfo nr;
    PresetRegInfo(nr);
    if (RequestRegistrationStateFor5g(&nr) != 0) {
        return false;
    }
    reg.stat = nr.stat;
    reg.lac = nr.lac;
    reg.cid = nr.cid;
    return true;
}

void FailVoiceReply(void *token, const char *reason)
{
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s", "RequestVoiceRegistrationState", modemId, reason);
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d must never return an error when radio is on",
        "RequestVoiceRegistrationState", modemId);
    CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
}

void FailDataReply(void *token, const char *reason)
{
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s", "RequestDataRegistrationState", GetOstrelModemId(), reason);
    CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
}

} // namespace

extern "C" {

// +CREG: <stat>                              screen off: location wanted
// +CREG: <n>,<stat>                          n 1: location wanted
// +CREG: <stat>,<lac>,<ci>                   lac and ci hexadecimal
// +CREG: <n>,<stat>,<lac>,<ci>[,<AcT>[,<x>]]
int32_t ParseCregOrCgregAtResponse(AtResponse *resp, RegStatusInfo *out)
{
    if (resp == nullptr || out == nullptr || resp->intermediates == nullptr || resp->intermediates->line == nullptr) {
        return -1;
    }
    char *line = resp->intermediates->line;
    int32_t commas = GetStringCommasCount(line);
    char *cur = line;
    if (AtTokStart(&cur) != 0) {
        return -1;
    }
    int32_t n = 0;
    int32_t lac = 0;
    int32_t cid = 0;
    switch (commas) {
        case 0:
            if (AtTokNextInt(&cur, &out->stat) != 0) {
                return -1;
            }
            if (GetScreenState() == 0) {
                out->mode = 1;
            }
            return 0;
        case 1:
            if (AtTokNextInt(&cur, &n) != 0 || AtTokNextInt(&cur, &out->stat) != 0) {
                return -1;
            }
            if (n == 1) {
                out->mode = 1;
            }
            return 0;
        case 2:
            if (AtTokNextInt(&cur, &out->stat) != 0 || AtTokNextHexInt(&cur, &lac) != 0 ||
                AtTokNextHexInt(&cur, &cid) != 0) {
                return -1;
            }
            out->lac = lac;
            out->cid = cid; // sign-extended: FFFFFFFF stays -1
            out->mode = 2;
            return 0;
        case 3:
        case 4:
        case 5:
            // An answer always begins with n; only a report line may begin with the status.
            if (AtTokNextInt(&cur, &out->mode) != 0 || AtTokNextInt(&cur, &out->stat) != 0 ||
                AtTokNextHexInt(&cur, &lac) != 0 || AtTokNextHexInt(&cur, &cid) != 0) {
                return -1;
            }
            out->lac = lac;
            out->cid = cid;
            out->mode = 2;
            if (commas == 3) {
                return 0;
            }
            return AtTokNextHexInt(&cur, &out->act) == 0 ? 0 : -1;
        default:
            return -1;
    }
}

int32_t GetVoiceRegStatusInfo(RegStatusInfo *out)
{
    if (out == nullptr) {
        return -1;
    }
    return QueryCsOrPsRegistration(kCreg, *out);
}

// +C5GREG: <stat>
// +C5GREG: <n>,<stat>
// +C5GREG: <n>,<stat>,<tac>,<nci>,<AcT>,<allowed NSSAI length>[,<allowed NSSAI>]
int32_t RequestRegistrationStateFor5g(RegStatusInfo *out)
{
    if (out == nullptr) {
        return -1;
    }
    int32_t modemId = GetOstrelModemId();
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT+C5GREG?", "+C5GREG:", &resp);
    AtResponsePtr guard(resp);
    int32_t commas = HasAnswerLine(ret, resp) ? GetStringCommasCount(resp->intermediates->line) : -1;
    if (commas < 0 || (commas >= 2 && commas <= 4) || commas > 6) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d must never return an error when radio is on", __func__,
            modemId);
        return -1;
    }
    char *cur = resp->intermediates->line;
    if (AtTokStart(&cur) != 0) {
        return -1;
    }
    if (commas == 0) {
        return AtTokNextInt(&cur, &out->stat) == 0 ? 0 : -1;
    }
    // An answer always begins with n; only a report line may begin with the status.
    if (AtTokNextInt(&cur, &out->mode) != 0 || AtTokNextInt(&cur, &out->stat) != 0) {
        return -1;
    }
    if (commas == 1) {
        return 0;
    }
    // What follows the status is taken when it parses and otherwise left at -1.
    int32_t tac = 0;
    uint64_t nci = 0;
    int32_t act = 0;
    if (AtTokNextHexInt(&cur, &tac) == 0) {
        out->lac = tac;
    }
    if (AtTokNextLongLong(&cur, &nci) == 0) {
        out->cid = static_cast<int64_t>(nci);
    }
    if (AtTokNextInt(&cur, &act) == 0) {
        out->act = act;
    }
    out->mode = 2;
    HandleAllowedNssaiReport(cur);
    return 0;
}

int32_t GetSrvCellLacCidWithC5greg(int32_t restoreLevel, int32_t *tac, int64_t *nci)
{
    if (tac == nullptr || nci == nullptr) {
        return -1;
    }
    (void)SendLevel(kC5greg, REPORT_LEVEL_LOCATION);
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand(kC5greg.query, kC5greg.prefix, &resp);
    AtResponsePtr guard(resp);
    int32_t gotTac = -1;
    int64_t gotNci = -1;
    bool ok = HasAnswerLine(ret, resp) && ParseC5gregLocationLine(resp->intermediates->line, gotTac, gotNci) == 0;
    RestoreLevel(kC5greg, restoreLevel);
    if (!ok) {
        return -1;
    }
    *tac = gotTac;
    *nci = gotNci;
    return 0;
}

// ^SYSINFOEX: <srv_status>,<srv_domain>,<roam_status>,<sim_state>,<lock_state>,<sysmode>,"<sysmode_name>",
//             <submode>,"<submode_name>"
// A field that does not parse (an empty lock state, say) keeps its preset and
// the fields after it are still read; each caller decides which it needs.
int32_t ParseSysinfoexLine(const char *line, SysInfoEx *out)
{
    if (line == nullptr || out == nullptr) {
        return -1;
    }
    MallocPtr<char> copy(strdup(line));
    if (copy == nullptr) {
        return -1;
    }
    char *cur = copy.get();
    if (AtTokStart(&cur) != 0) {
        return -1;
    }
    int32_t parsed = 0;
    int32_t *words[] = { &out->srvStatus, &out->srvDomain, &out->roamStatus, &out->simState, &out->lockState,
        &out->sysMode };
    for (size_t i = 0; i < std::size(words); ++i) {
        int32_t value = 0;
        if (AtTokNextInt(&cur, &value) == 0) {
            *words[i] = value;
            parsed |= 1 << i;
        }
    }
    char *name = nullptr;
    (void)AtTokNextStr(&cur, &name);
    int32_t subMode = 0;
    if (AtTokNextInt(&cur, &subMode) == 0) {
        out->subMode = subMode;
        parsed |= SYSINFOEX_SUB_MODE;
    }
    return parsed;
}

int32_t GetCurrentModemSysinfoex(SysInfoEx *out)
{
    if (out == nullptr) {
        return -1;
    }
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^SYSINFOEX", "^SYSINFOEX:", &resp);
    AtResponsePtr guard(resp);
    if (!HasAnswerLine(ret, resp)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d query failed: %d", __func__, GetOstrelModemId(), ret);
        return -1;
    }
    (void)ParseSysinfoexLine(resp->intermediates->line, out);
    return 0;
}

int32_t ConvertSysInfoToType(int32_t subMode)
{
    if (subMode == SUB_MODE_DC_HSPAP) {
        return PropertyIsTrue("ro.odm.config.ril.zv_show_DC_icon", "false") ? VRIL_RAT_DC_HSPAP : VRIL_RAT_HSPAP;
    }
    for (const SubModeRow &row : kSubModeRows) {
        if (row.subMode == subMode) {
            return row.radioTech;
        }
    }
    return VRIL_RAT_UNKNOWN;
}

bool IsNoServiceStatus(void)
{
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^SYSINFOEX", "^SYSINFOEX:", &resp);
    AtResponsePtr guard(resp);
    if (!HasAnswerLine(ret, resp)) {
        return false;
    }
    SysInfoEx info {};
    int32_t parsed = ParseSysinfoexLine(resp->intermediates->line, &info);
    if (parsed < 0 || (parsed & SYSINFOEX_SRV_STATUS) == 0) {
        return false;
    }
    return info.srvStatus != SRV_STATUS_VALID;
}

// ^PLMN: <mcc>,<mnc>   both fields are required
int32_t GetRegisterPlmn(char *mcc, int32_t mccSize, char *mnc, int32_t mncSize)
{
    if (mcc == nullptr || mnc == nullptr || mccSize <= 0 || mncSize <= 0) {
        return -1;
    }
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^PLMN?", "^PLMN:", &resp);
    AtResponsePtr guard(resp);
    if (!HasAnswerLine(ret, resp)) {
        return -1;
    }
    char *cur = resp->intermediates->line;
    if (AtTokStart(&cur) != 0 || AtTokNextStrNew(&cur, mcc, static_cast<size_t>(mccSize)) != 0 ||
        AtTokNextStrNew(&cur, mnc, static_cast<size_t>(mncSize)) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d bad ^PLMN answer", __func__, GetOstrelModemId());
        return -1;
    }
    return 0;
}

// A 3G report right after H or H+ in the same cell is the modem's idle view, not a change.
void KeepUmtsRegRatWhenCidNoChange(RegStatusInfo *reg)
{
    if (reg == nullptr || !PropertyIsTrue("ro.odm.config.ril.zv_updateH_bycell", "true")) {
        return;
    }
    int32_t lastAct = GetLastAct();
    bool wasH = lastAct == VRIL_RAT_HSDPA || lastAct == VRIL_RAT_HSUPA || lastAct == VRIL_RAT_HSPA ||
        lastAct == VRIL_RAT_HSPAP;
    if (reg->cid == GetLastCid() && wasH && (reg->act == VRIL_RAT_UMTS || reg->act == VRIL_RAT_TD_SCDMA)) {
        reg->act = VRIL_RAT_HSPA;
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d Ignore 3G report when change from H+ H to 3G in the same cell",
            __func__, GetOstrelModemId());
    }
}

int32_t UpdateRegistrationCellIdentity(RegCellIdentity *id, const RegStatusInfo *reg)
{
    if (id == nullptr || reg == nullptr) {
        return -1;
    }
    if (id->cellInfoType == CELL_INFO_TYPE_NONE || id->cellInfoType == CELL_INFO_TYPE_CDMA) {
        return 0;
    }
    char mccText[PLMN_TEXT_SIZE] = {0};
    char mncText[PLMN_TEXT_SIZE] = {0};
    if (GetRegisterPlmn(mccText, sizeof(mccText), mncText, sizeof(mncText)) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d GetRegisterPlmn failed", __func__, GetOstrelModemId());
        return -1;
    }
    int32_t mcc = static_cast<int32_t>(strtol(mccText, nullptr, 10));
    int32_t mnc = Encode(mncText);
    int32_t low32 = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(reg->cid)));
    switch (id->cellInfoType) {
        case CELL_INFO_TYPE_GSM:
        case CELL_INFO_TYPE_TD_SCDMA:
        case CELL_INFO_TYPE_WCDMA:
            id->u.gsm.mcc = mcc;
            id->u.gsm.mnc = mnc;
            id->u.gsm.lac = reg->lac;
            id->u.gsm.cid = low32;
            if (id->cellInfoType == CELL_INFO_TYPE_WCDMA) {
                id->u.gsm.psc = -1;
            }
            break;
        case CELL_INFO_TYPE_LTE:
            id->u.lte.mcc = mcc;
            id->u.lte.mnc = mnc;
            id->u.lte.ci = low32;
            id->u.lte.pci = QueryLtePci();
            id->u.lte.tac = reg->lac;
            break;
        case CELL_INFO_TYPE_NR:
            id->u.nr.mcc = mcc;
            id->u.nr.mnc = mnc;
            id->u.nr.nci = reg->cid;
            id->u.nr.tac = reg->lac;
            break;
        default:
            break;
    }
    return 0;
}

void RequestDataRegistrationState(const void *, size_t, void *token)
{
    int32_t modemId = GetOstrelModemId();
    DataRegState reply;
    std::memset(&reply, 0xFF, sizeof(reply)); // every word -1
    RegStatusInfo ps;
    PresetRegInfo(ps);
    if (QueryCsOrPsRegistration(kCgreg, ps) != 0) {
        FailDataReply(token, "parse at response error: +CGREG");
        return;
    }
    SysInfoEx sysInfo;
    if (QuerySysInfo(sysInfo) != 0) {
        FailDataReply(token, "get sysinfoex failed");
        return;
    }
    ps.act = ConvertSysInfoToType(sysInfo.subMode);
    bool use5g = IsCurrentModemSupportNr() && ps.act == VRIL_RAT_NR && TakeC5gregRegistration(ps);
    CompleteLocation(kCgreg, use5g, ps);
    SetRoamingFlag(ps.stat == REG_STATE_ROAMING);
    SetDataRoamingFlag(ps.stat == REG_STATE_ROAMING);
    RecordRegistration(ps, sysInfo.sysMode);
    ProcCaStatusChange(&ps);
    GetNsaStateAndEndcParm(&reply, ps.act, ps.cid, token);
    SetLastCid(ps.cid);
    SetLastAct(ps.act);
    RecordServiceFlags(sysInfo.srvStatus);

    reply.regState = ps.stat;
    reply.radioTech = ps.act;
    UpdateDataRegistrationForCdma(&reply, sysInfo.sysMode);
    reply.hostWords[0] = -1;
    reply.hostWords[1] = 1;
    reply.cellIdentity.cellInfoType = CellTypeOf(reply.radioTech);
    if (UpdateRegistrationCellIdentity(&reply.cellIdentity, &ps) != 0) {
        FailDataReply(token, "update cell identity failed");
        return;
    }
    if (modemId == 0) {
        property_set("persist.odm.ril.ps_reg", IsRegistered(reply.regState) ? "0" : "1");
        SetDecimalProperty("persist.odm.ril.ps_tech", reply.radioTech);
    }
    CompleteRequest(token, VRIL_E_SUCCESS, &reply, sizeof(reply));

    ReportRestrictionOnLteOrNr(reply.radioTech);
    if (ps.cid != GetPrePsCellId() && GetScreenState() == 1) {
        QueryServiceCellBand();
    }
    SetPrePsCellId(ps.cid);
}

void RequestVoiceRegistrationState(const void *, size_t, void *token)
{
    int32_t modemId = GetOstrelModemId();
    VoiceRegState reply;
    std::memset(&reply, 0xFF, sizeof(reply)); // every word -1
    RegStatusInfo cs;
    PresetRegInfo(cs);
    if (GetVoiceRegStatusInfo(&cs) != 0) {
        FailVoiceReply(token, "get creg failed");
        return;
    }
    SysInfoEx sysInfo;
    if (QuerySysInfo(sysInfo) != 0) {
        FailVoiceReply(token, "get sysinfoex failed");
        return;
    }
    cs.act = ConvertSysInfoToType(sysInfo.subMode);
    // On NR alone the CS side has nothing to say: the 5G registration speaks for it.
    bool use5g = IsCurrentModemSupportNr() && !IsRegistered(cs.stat) &&
        (sysInfo.sysMode == 10 || sysInfo.sysMode == 11) && TakeC5gregRegistration(cs);
    CompleteLocation(kCreg, use5g, cs);
    SetRoamingFlag(cs.stat == REG_STATE_ROAMING);
    RecordRegistration(cs, sysInfo.sysMode);
    SetLastCid(cs.cid);
    SetLastAct(cs.act);
    if (modemId == 1) {
        SetDecimalProperty("odm.zv_mc.ril.slavemodem.cs_rat", cs.act);
    }
    RecordServiceFlags(sysInfo.srvStatus);
    cs.stat = EmergencyOnlyForm(sysInfo.srvStatus, cs.stat);

    reply.regState = cs.stat;
    reply.radioTech = cs.act;
    reply.denialReason = 0;
    reply.nsaState = GetNsaStateFlag();
    UpdateVoiceRegistrationForCdma(&reply, &sysInfo);
    reply.cellIdentity.cellInfoType = CellTypeOf(reply.radioTech);
    if (UpdateRegistrationCellIdentity(&reply.cellIdentity, &cs) != 0) {
        FailVoiceReply(token, "update cell identity failed");
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, &reply, sizeof(reply));
    ReportRestrictionOnLteOrNr(reply.radioTech);
}

void RequestVoiceRadioTech(const void *, size_t, void *token)
{
    int32_t modemId = GetOstrelModemId();
    SysInfoEx sysInfo;
    if (QuerySysInfo(sysInfo) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d error", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    VoiceRadioTechReply reply {};
    reply.radioTech = ConvertSysInfoToType(sysInfo.subMode);
    reply.srvStatus = sysInfo.srvStatus;
    reply.srvDomain = sysInfo.srvDomain;
    reply.roamStatus = sysInfo.roamStatus;
    reply.sysMode = sysInfo.sysMode;
    reply.simState = sysInfo.simState;
    reply.lockState = sysInfo.lockState;
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d sysInfo.sysSubmode = %d", __func__, modemId, reply.radioTech);
    CompleteRequest(token, VRIL_E_SUCCESS, &reply, sizeof(reply));
}

} // extern "C"
