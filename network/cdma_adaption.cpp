// The CDMA registration adaption of each modem: when a CDMA side works beside
// the 3GPP modem, the registration replies carry the CDMA location and take
// the CDMA radio technology, and a registered state without a usable CDMA
// card becomes emergency-only.
#include <array>
#include <cstdio>
#include <cstdlib>

#include "at_channel.h"
#include "at_tok.h"
#include "call_control.h"
#include "card_status.h"
#include "modem_control.h"
#include "network_services.h"
#include "registration_internal.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace {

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

const char *const kPsAllowKeys[MODEM_MAX] = {
    "persist.ril.m0_ps_allow", "persist.ril.m1_ps_allow", "persist.odm.ril.m2_ps_allow" };
const char *const kPsAllowDefaults[MODEM_MAX] = { "1", "0", "0" };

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

// This build drives no CDMA side, so the adaption flags stay clear.
void UpdateModemXadaptionStatus(void)
{
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d not served in this build", __func__, GetOstrelModemId());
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
            char value[PROPERTY_VALUE_MAX] = {0};
            property_get(kPsAllowKeys[modemId], value, kPsAllowDefaults[modemId]);
            int32_t psAllow = static_cast<int32_t>(strtol(value, nullptr, 10));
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

} // extern "C"
