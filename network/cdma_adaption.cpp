// The CDMA registration adaption of each modem: when a CDMA side works beside
// the 3GPP modem, the registration replies carry the CDMA location and take
// the CDMA radio technology, and a registered state without a usable CDMA
// card becomes emergency-only. The adaption flag and its twin, the CDMA
// active-call flag, follow the modem's acquisition order; they are written
// by command threads and read by any thread, each byte on its own.
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "at_channel.h"
#include "at_tok.h"
#include "call_services.h"
#include "card_status.h"
#include "modem_control.h"
#include "network_internal.h"
#include "network_services.h"
#include "registration_internal.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "signal_strength.h"
#include "sms_services.h"
#include "system_config.h"
#include "system_config_internal.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

namespace {

std::array<std::atomic<uint8_t>, MODEM_MAX> g_cdmaRegAdaption {};
std::array<std::atomic<uint8_t>, MODEM_MAX> g_cdmaActiveCall {};

// Preferred network types that include CDMA 1x or EVDO.
bool IsCdmaCapableRat(int32_t rilRat)
{
    return rilRat == 4 || rilRat == 5 || rilRat == 6 || rilRat == 8 || rilRat == 64;
}

void SetCdmaFlags(int32_t modemId, uint8_t value)
{
    g_cdmaRegAdaption[modemId].store(value, std::memory_order_relaxed);
    g_cdmaActiveCall[modemId].store(value, std::memory_order_relaxed);
}

// The emergency list depends on the adaption: write it again by the card
// state, unless the card has not been reported yet.
void QueueEmergencyNumbersByCard()
{
    EccCardState card = GetCardState();
    if (card == ECC_CARD_ABSENT || card == ECC_CARD_PRESENT) {
        RequestAsyncTimedCallback(SetEmergencyNumbersIfNeed,
            reinterpret_cast<void *>(static_cast<intptr_t>(card == ECC_CARD_PRESENT ? 1 : 0)), nullptr, 0);
    }
}

std::array<CdmaLocInfo, MODEM_MAX> g_cdmaLocInfo {};

// System modes of ^SYSINFOEX that the adapted voice reply reports as 1x, and those it reports as unknown.
bool IsCdma1xSysMode(int32_t sysMode)
{
    return sysMode == 2 || sysMode == 8 || sysMode == 9 || sysMode == 12;
}

bool IsHdrOnlySysMode(int32_t sysMode)
{
    return sysMode == 6 || sysMode == 7 || sysMode == 10 || sysMode == 11;
}

// ^CLOCINFO: <ratMode>,<prev>,<mcc>,<mnc>,<sid>,<nid>,<baseId>,<latitude>,<longitude>
bool ParseClocinfoLine(char *line, CdmaLocInfo &out)
{
    char *cur = line;
    if (AtTokStart(&cur) != 0) {
        return false;
    }
    int32_t *words[] = { &out.ratMode, &out.prev, &out.mcc, &out.mnc, &out.sid, &out.nid, &out.baseId,
        &out.latitude, &out.longitude };
    for (int32_t *word : words) {
        if (AtTokNextInt(&cur, word) != 0) {
            return false;
        }
    }
    return true;
}

// The CDMA identity words of either reply, from a valid fresh location.
void FillCdmaIdentity(RegCellIdentity &id)
{
    const CdmaLocInfo *loc = GetCdmaLocInfo();
    if (loc->ratMode != 1) {
        return;
    }
    id.u.cdma.nid = loc->nid;
    id.u.cdma.sid = loc->sid;
    id.u.cdma.baseId = loc->baseId;
    id.u.cdma.latitude = loc->latitude;
    id.u.cdma.longitude = loc->longitude;
}

// A registered state without a card the network can serve is emergency-only.
int32_t EmergencyOnlyWhenNoUsableCard(int32_t regState, bool adaption)
{
    if (!IsRegistered(regState)) {
        return regState;
    }
    if (CurrentStateWithModemId(GetOstrelModemId()) == VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT ||
        (adaption && GetCardCsimAppStatus() != 1)) {
        return REG_STATE_DENIED_EMERGENCY;
    }
    return regState;
}

} // namespace

extern "C" {

int32_t GetCdmaRegistrationAdaption(void)
{
    return g_cdmaRegAdaption[GetOstrelModemId()].load(std::memory_order_relaxed);
}

uint8_t IsCdmaActiveCall(void)
{
    return g_cdmaActiveCall[GetOstrelModemId()].load(std::memory_order_relaxed);
}

// A modem with all-mode support adapts by its RAT combination reports instead.
void UpdateModemXadaptionStatus(void)
{
    int32_t modemId = GetOstrelModemId();
    if (GetVexaAllModeSupport()) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d all mode supported", __func__, modemId);
        return;
    }
    AtResponsePtr answer;
    SysCfgExAnswer parsed;
    int32_t ret = QuerySysCfgEx(answer, parsed);
    if (ret != 0 || !parsed.Has(SYSCFGEX_ORDER)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, modemId, ret);
        return;
    }
    int32_t key = 0;
    const AcqorderRatMapRow *map = GetAcqorderToRatMapAddr();
    const AcqorderRatMapRow *row = nullptr;
    if (PlainMapKey(parsed.Order(), key)) {
        for (int32_t i = 0; i < GetAcqorderToRatMapSize(); i++) {
            if (map[i].key == key) {
                row = &map[i];
                break;
            }
        }
    }
    if (row == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d end error", __func__, modemId);
        return;
    }
    uint8_t adaption = IsCdmaCapableRat(row->rilRat) ? 1 : 0;
    bool changed = g_cdmaRegAdaption[modemId].load(std::memory_order_relaxed) != adaption;
    SetCdmaFlags(modemId, adaption);
    if (!changed) {
        return;
    }
    QueueEmergencyNumbersByCard();
}

CdmaLocInfo *GetCdmaLocInfo(void)
{
    CdmaLocInfo &stored = g_cdmaLocInfo[GetOstrelModemId()];
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^CLOCINFO?", "^CLOCINFO:", &resp);
    AtResponsePtr guard(resp);
    CdmaLocInfo fresh {};
    if (ret != 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr ||
        !ParseClocinfoLine(resp->intermediates->line, fresh)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d query failed: %d", __func__, GetOstrelModemId(), ret);
        stored.ratMode = 0;
        return &stored;
    }
    if (fresh.ratMode == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d ratMode invalid", __func__, GetOstrelModemId());
        stored.ratMode = 0;
        return &stored;
    }
    fresh.sid = fresh.sid < 0 ? -1 : fresh.sid;
    fresh.nid = fresh.nid < 0 ? -1 : fresh.nid;
    stored = fresh;
    return &stored;
}

void UpdateVoiceRegistrationForCdma(VoiceRegState *v, const SysInfoEx *si)
{
    if (v == nullptr || si == nullptr) {
        return;
    }
    v->hostWords[0] = 0;
    v->hostWords[1] = -1;
    v->hostWords[2] = 0;
    v->hostWords[3] = 0;
    bool adaption = GetCdmaRegistrationAdaption() != 0;
    if (adaption) {
        FillCdmaIdentity(v->cellIdentity);
        if (IsCdma1xSysMode(si->sysMode)) {
            v->radioTech = VRIL_RAT_1XRTT;
        } else if (IsHdrOnlySysMode(si->sysMode)) {
            v->radioTech = VRIL_RAT_UNKNOWN;
        }
    }
    v->regState = EmergencyOnlyWhenNoUsableCard(v->regState, adaption);
}

void UpdateDataRegistrationForCdma(DataRegState *d, int32_t sysMode)
{
    if (d == nullptr) {
        return;
    }
    bool adaption = GetCdmaRegistrationAdaption() != 0;
    if (adaption) {
        FillCdmaIdentity(d->cellIdentity);
        // On CDMA 1x the data state follows the CS side, unless this modem carries no data in DSDS.
        if (sysMode == 2) {
            int32_t modemId = GetOstrelModemId();
            int32_t psAllow = GetPsAllowWithModemId(modemId);
            bool keep = IsModemInDsds() && psAllow != 1 &&
                !PropertyIsTrue("persist.odm.ril.support_lte_modem1", "false");
            if (!keep) {
                RegStatusInfo cs { -1, -1, -1, -1, -1 };
                if (GetVoiceRegStatusInfo(&cs) == 0) {
                    d->regState = cs.stat;
                }
            }
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d ps_allow:%d, psCdmaRegState:%d", __func__, modemId,
                psAllow, d->regState);
        }
    }
    d->regState = EmergencyOnlyWhenNoUsableCard(d->regState, adaption);
}

// The cached card triple is used unless it says nothing about a CSIM application yet.
int32_t GetCardCsimAppStatus(void)
{
    int32_t cardMode = -1;
    int32_t hasC = -1;
    int32_t hasG = -1;
    GetCardTypeTriple(&cardMode, &hasC, &hasG);
    if (cardMode != 0 && hasC != -1 && hasC != 0) {
        return hasC;
    }
    int32_t ret = GetCardType(&cardMode, &hasC, &hasG);
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d hasc:%d", __func__, GetOstrelModemId(), hasC);
    return ret == 0 ? hasC : -1;
}

// ^RATCOMBINEDMODE: <mode>   1: the modem registers on CDMA beside 3GPP
void UnsolicitedRatCombinedMode(const char *line, const char *second)
{
    (void)second;
    int32_t modemId = GetOstrelModemId();
    int32_t mode = 0;
    if (!ParseReportInts(line, &mode, 1)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d invalid line", __func__, modemId);
        return;
    }
    uint8_t adaption = mode == 1 ? 1 : 0;
    if (adaption == 0 && g_cdmaRegAdaption[modemId].load(std::memory_order_relaxed) == 1) {
        // Without CDMA the stored CDMA and EVDO measurements mean nothing any more.
        InvalidateCdmaEvdoSignal();
    }
    SetCdmaFlags(modemId, adaption);
    RequestAsyncTimedCallback(EnableGsmMtSms, nullptr, nullptr, 0);
    QueueEmergencyNumbersByCard();
    ReportUnsolicited(VRIL_UNSOL_EXT_RAT_COMBINE_MODE_IND, &mode, sizeof(mode));
}

// ^CLIMSCFG: <a>,<b>,<c>   passed on as the modem gives them
void UnsolicitiedClImsCfg(const char *line, const char *second)
{
    (void)second;
    ReportInts<3>(__func__, VRIL_UNSOL_EXT_CL_IMS_CFG, line);
}

// The subscription always comes from the card.
void RequestCdmaGetSubSource(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    int32_t source = 0;
    CompleteRequest(token, VRIL_E_SUCCESS, &source, sizeof(source));
}

void RequestSetCtOosCount(const void *data, size_t dataLen, void *token)
{
    if (data == nullptr || dataLen < 2 * sizeof(int32_t)) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    int32_t values[2] = {0, 0};
    memcpy(values, data, sizeof(values));
    char command[64] = {0};
    (void)snprintf(command, sizeof(command), "AT^CTOOSCOUNT=%d,%d", values[0], values[1]);
    int32_t ret = SendAtCommandExpectOk(__func__, command);
    CompleteRequest(token, ret == 0 ? VRIL_E_SUCCESS : VRIL_E_GENERIC_FAILURE, nullptr, 0);
}

void RequestGetRatCombineMode(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^RATCOMBINEDMODE?", "^RATCOMBINEDMODE", &resp);
    AtResponsePtr guard(resp);
    int32_t mode = 0;
    if (ret != 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr ||
        !ParseReportInts(resp->intermediates->line, &mode, 1)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d query failed: %d", __func__, GetOstrelModemId(), ret);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, &mode, sizeof(mode));
}

} // extern "C"
