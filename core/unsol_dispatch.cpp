// Unsolicited line dispatch: the prefix tables, their order, and the gates
// of shutdown, radio unavailable and satellite mode.
#include "unsol_dispatch.h"

#include <iterator>

#include "at_tok.h"
#include "booster_events.h"
#include "call_control.h"
#include "call_services.h"
#include "cell_info.h"
#include "cdma_call_features.h"
#include "card_status.h"
#include "cloud_services.h"
#include "data_services.h"
#include "ext_services.h"
#include "ims_services.h"
#include "modem_capability.h"
#include "modem_control.h"
#include "modem_init.h"
#include "modem_reset.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "signal_strength.h"
#include "sms_services.h"

namespace {

// A row whose handler is still NULL belongs to a subsystem that does not
// serve it yet; the comment names the handler it will get.
// Lines of channel 0, tried before the main table.
const UnsolEntry g_preUnsolTable[] = {
    { "^SIMST:", UnsolicitedSimstChange },
    { "^CSIN:", nullptr },  // OnStkProactiveCommand
    { "^PSINIT:", UnsolicitedPsInit },
    { "^RESET:", UnsolicitedResetCommand },
    { "^MCC", UnsolicitedMcc },
    { "^BOOSTERNTF:", UnsolicitedCommBooster },
    { "^NRRCUECAPINFONTF", UnsolicitedNrrcUeCapInfoNtf },
    { "^LRRCUECAPINFONTF:", UnsolicitedLrrcUeCapInfoNtf },
    { "^INITLOCINFO:", UnsolicitedInitLocinfo },
    { "^SIMHOTPLUG:", nullptr },  // UnsolicitedSimHotPlug
    { "^SWCHECK:", RecordSimInvalid },
    { "^REPORTBLOCKCELLMCC", UnsolicitedReportBlackCellMcc },
    { "^USIMICCID:", UnsolicitedSimIccidChanged },
    { "^REPORTLINERPLMN", UnsolicitedReportLineRegisterPlmn },
    { "^REPORTLINEINDEX", UnsolicitedReportLineIndex },
    { "^REPORTCLOUDDATA", UnsolicitedCloudDataReport },
    { "^MATCHFILE:", UnsolicitedMatchFiles },
    { "^CARDSTATUSIND:", ParseCardStatusInd },
    { "^CARDFETCHIND", nullptr },  // ParseCardFetchInd
};

// Prefixes are tried in this order: "+CME ERROR: 150" stands before
// "+CME ERROR:", which would take it.
const UnsolEntry g_unsolTable[] = {
    { "^HPLMN:", UnsolicitedImsiHplmn },
    { "+CGREG:", UnsolicitedNetworkCgregChanged },
    { "+CME ERROR: 150", UnsolicitedCmeErr150 },
    { "^DEND:", UnsolicitedDend },
    { "^DCONN:", UnsolicitedDconn },
    { "^EMRSSIRPT:", UnsolicitedEmrssiChanged },
    { "^CERSSI:", UnsolicitedNetworkCerssiChanged },
    { "^DMCN", UnsolicitedImsReconnect },
    { "+CMT:", UnsolicitedCmt },
    { "^BST:", UnsolicitedBst },
    { "+CDS:", UnsolicitedCds },
    { "+CREG:", UnsolicitedNetworkChanged },
    { "^MODE:", UnsolicitedNetworkChanged },
    { "+C5GREG:", UnsolicitedNetworkChangedForC5GREG },
    { "^LENDC:", UnsolicitedNsaPscellInfo },
    { "^RRCSTAT:", UnsolicitedRrcConnectionState },
    { "^CSERSSI:", UnsolicitedCSERSSI },
    { "^CCWA", UnsolicitedImsCallWaiting },
    { "IRING", UnsolicitedImsCallRing },
    { "NO CARRIER", UnsolicitedNoCarrier },
    { "^CCALLSTATE", UnsolicitedCallState },
    { "+CRING:", UnsolicitedCallRing },
    { "RING", UnsolicitedCallRing },
    { "+CCWA", UnsolicitedCcwaCallRing },
    { "^TIME:", UnsolicitedNitzTime },
    { "^LCACELLURC", UnsolicitedNetworkStateChanged },
    { "+CMTI:", OnNewSmsOnSim },
    { "+CBM:", UnsolicitedCbs },
    { "^ETWSPN:", UnsolicitedEtwsPn },
    { "^SMMEMFULL:", UnsolicitedSimMemFull },
    { "+CUSD:", OnUssd },
    { "^PLMN:", UnsolicitedRegisterPlmnsChanged },
    { "^CRRCONN:", UnsolicitedCrrconn },
    { "^SRCHEDPLMNINFO:", UnsolicitedExistNetworkInfo },
    { "^XLEMA:", UnsolicitedCallEmergencyNumber },
    { "^ACINFO:", UnsolicitedAccessInfo },
    { "^CSCHANNELINFO:", UnsolicitedCsChannelInfo },
    { "^REJINFO:", UnsolicitedNetworkRejectInfo },
    { "+CIREGU:", UnsolicitedImsState },
    { "+CIREPH:", UnsolicitedSrvccHandover },
    { "^PLMNSELEINFO:", UnsolicitedVsimPlmnSearchResult },
    { "^MIPICLK:", UnsolicitedMipiclkInfo },
    { "+CSSI:", OnSupplementServiceNotification },
    { "+CSSU:", OnSupplementServiceNotification },
    { "^CSSI:", OnImsSupplementServiceNotification },
    { "^CSSUEX:", OnImsSupplementServiceNotification },
    { "^VOICEPREFERSTATUS:", UnsolicitedVoicePreferStatusReport },
    { "^DSFLOWRPT", UnsolicitedDsFlowInfoReport },
    { "^TEETIMEOUT", nullptr },  // UnsolicitedTeeTaskTimeOut
    { "^CALLMODIFYIND:", UnsolicitedCallModify },
    { "^CALLMODIFYBEG:", UnsolicitedCallModifyBegin },
    { "^CALLMODIFYEND:", UnsolicitedCallModifyEnd },
    { "^VTDCONNV4:", UnsolicitedVtDataConnectIpv4 },
    { "^VTDCONNV6:", UnsolicitedVtDataConnectIpv6 },
    { "^VTDENDV4", UnsolicitedVtDataDisconnect },
    { "^VTDENDV6", UnsolicitedVtDataDisconnect },
    { "^XPASSINFO", UnsolicitedXpassInfoRpt },
    { "^ECONFSTATE:", UnsolicitedEnhanceConferenceState },
    { "^APDSFLOWRPT", UnsolicitedApDsFlowInfoReport },
    { "^IMSMTRPT", UnsolicitedImsCallMtStates },
    { "^EMCCBM", UnsolicitedEmergencyCallbackMode },
    { "^IMSCTRLMSGU:", UnsolicitedImsaVowifiMsg },
    { "^IMSRATHO:", UnsolicitedImsRatHandover },
    { "^IMSSRVSTATUS:", UnsolicitedImsServicestateUpdate },
    { "^SIMSWITCH:", nullptr },  // UnsolicitedSimSwitch
    { "^LIMITPDPACT:", UnsolicitedLimitPdpActInd },
    { "^LPDCPINFORPT:", UnsolicitedLtePdcpInfo },
    { "^LTERLQUALINFO:", UnsolicitedLteRrcInfo },
    { "^ANTSTATE:", UnsolicitedAntstate },
    { "^IMSREGFAIL:", UnsolicitedRegFailInfo },
    { "^IMSHOLDTONE:", UnsolicitedImsHoldTone },
    { "^BESTFREQ:", nullptr },  // UnsolicitedBestFreq
    { "^CEND", UnsolicitedCallEndZqd },
    { "^VTFLOWRPT", UnsolicitedVtFlowInfoReport },
    { "^LCACELLEX:", UnsolicitedLcaCellEx },
    { "^CALLALTSRV", UnsolicitedCallAlternateService },
    { "^IMSEMCSTAT:", UnsolicitedEmcDataConnectState },
    { "^BOOSTERNTF:", UnsolicitedCommBooster },
    { "^CUSTPCOINFO", UnsolicitedCustPcoInfo },
    { "^IMPU", UnsolicitedImsRegisterType },
    { "^MTREATTACH", UnsolicitedSysInforInd },
    { "^DSDSSTATE:", UnsolicitedDsdsModeState },
    { "^DUALULRFSTATE:", UnsolicitedDsdaModeState },
    { "^TEMPPROTECT", UnsolicitedLowTemperatureInd },
    { "^LWURC:", UnsolicitedMimoState },
    { "^RTTERR", UnsolicitedResponseImsRttError },
    { "^RTTEVT", UnsolicitedResponseImsRttEvent },
    { "^ELEVATOR", UnsolicitedElevatorState },
    { "^CLIMSCFG", UnsolicitiedClImsCfg },
    { "^PSEUDBTS", UnsolicitedRecPseBaseStation },
    { "^IMSREGERR", UnsolicitedImsRegErrorReport },
    { "^ULFREQRPT", UnsolicitedCellUlfreq },
    { "^DETECTPLMN", UnsolicitedDetectPlmn },
    { "^CPOLICYRPT:", UnsolicitedUrspRpt },
    { "^FUSIONCALLRAWU:", UnsolicitedFusionCallRaw },
    { "^CSID:", UnsolicitedNetworkChanged },
    { "^CLOCINFO:", UnsolicitedNetworkChanged },
    { "^CTIME:", UnsolicitedCdmaNitzTime },
    { "^CDMACSQ:", UnsolicitedCdmaRSSI },
    { "^HDRCSQ:", UnsolicitedEvdoRSSI },
    { "^CDISP:", UnsolicitedCdmaDisplay },
    { "^CCONNNUM:", UnsolicitedCdmaConnectedNum },
    { "^CCALLEDNUM:", UnsolicitedCdmaCalledPartyNum },
    { "^CCALLINGNUM:", UnsolicitedCdmaCallingPartyNum },
    { "^CREDIRNUM:", UnsolicitedCdmaRedirectingNum },
    { "^CSIGTONE:", UnsolicitedCdmaSignal },
    { "^CLCTR:", UnsolicitedCdmaLineControl },
    { "^CCMT:", UnsolicitedCdmaSms },
    { "^CSMMEMFULL:", UnsolicitedRuimMemoryFull },
    { "^CCMGSS:", UnsolicitedCmgsResponseSuccess },
    { "^CCMGSF:", UnsolicitedCmgsResponseFail },
    { "^ECCALL:", UnsolicitedEncryptCall },
    { "^ECCTRL:", UnsolicitedRemoteControl },
    { "^RATCOMBINEDMODE", UnsolicitedRatCombinedMode },
    { "^NPDCPALIVECFG:", UnsolicitedNpdcpAliveCfgReport },
    { "^NRNWCAP", UnsolicitedNrNetworkCapbility },
    { "^SRCHEDPLMNLIST:", UnsolicitedSearchedPlmnListInfo },
    { "^CONNECTRECOVERY", UnsolicitedCongestionFastRecoveryNr },
    { "+COPS:", UnsolicitedAvailableNetworks },
    { "+CME ERROR:", UnsolicitedCommonCmeError },
    { "^CROWDSRCINFO", UnsolicitedCrowdSrcCellInfo },
    { "^DSAMBR:", UnsolicitedApnAmbr },
    { "^EONS:", UnsolicitedNetworkStateChanged },
};

// The only table of channel 0 while the modem works in the satellite mode.
const UnsolEntry g_ttsUnsolTable[] = {
    { "^SIMST:", UnsolicitedTtsSimstChange },
    { "+CMT:", UnsolicitedTtsCmt },
    { "+CDS:", UnsolicitedTtsCds },
    { "+CREG:", UnsolicitedNetworkStateChanged },
    { "^MODE:", UnsolicitedNetworkStateChanged },
    { "NO CARRIER", UnsolicitedTtsNoCarrier },
    { "^CCALLSTATE", UnsolicitedTtsCallState },
    { "+CRING:", UnsolicitedCallRing },
    { "RING", UnsolicitedCallRing },
    { "+CBM:", UnsolicitedCbs },
    { "^CEND", nullptr },  // dropped in this mode
    { "^EONS:", UnsolicitedNetworkStateChanged },
    { "^ALERTSTATE:", UnsolicitedTtsAlertState },
    { "^TTSRXQUA:", UnsolicitedTtsRssi },
    { "^POSREQ", UnsolicitedTtsPosReq },
    { "^ALERT", nullptr },  // dropped in this mode
    { "^REJINFO", UnsolicitedTtsNetworkRejectInfo },
    { "^SIMHOTPLUG:", nullptr },  // UnsolicitedSimHotPlug
};

// The listen-only channel 6 carries the second SIM's card reports of modem 0.
const UnsolEntry g_unsolTableForSim[] = {
    { "^SIMST:", UnsolicitedSim2stInsert },
};

static_assert(std::size(g_preUnsolTable) == 19);
static_assert(std::size(g_unsolTable) == 123);
static_assert(std::size(g_ttsUnsolTable) == 18);
static_assert(std::size(g_unsolTableForSim) == 1);

// Lines that still pass while the radio is unavailable: the card, reset and
// start-up reports that bring the radio up in the first place.
const char *const g_radioUnavailableGate[] = {
    "^SIMST:", "^CSIN:", "^PSINIT:", "^RESET:", "^MCC:", "^USIMMEX:", "^INITLOCINFO:",
    "^SIMHOTPLUG:", "^SWCHECK:", "^REPORTBLOCKCELLMCC:", "^LINEINDEXLIST:", "^LINEDETAIL:",
};

static_assert(std::size(g_radioUnavailableGate) == 12);

bool PassesRadioUnavailableGate(const char *line)
{
    for (const char *prefix : g_radioUnavailableGate) {
        if (StrStartsWith(line, prefix)) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" {

bool ProcUnsolMsg(const char *line, const char *second, const UnsolEntry *table, size_t count)
{
    if (line == nullptr || table == nullptr) {
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        if (table[i].handler != nullptr && StrStartsWith(line, table[i].prefix)) {
            table[i].handler(line, second);
            return true;
        }
    }
    return false;
}

void OnTtsUnsolicited(const char *line, const char *second)
{
    (void)ProcUnsolMsg(line, second, g_ttsUnsolTable, std::size(g_ttsUnsolTable));
}

OnUnsolicitedFunc GetFuncOfOnTtsUnsolicited(int32_t modemId)
{
    return GetRadioWorkModeWithModemId(modemId) == RADIO_WORK_MODE_TTS ? OnTtsUnsolicited : nullptr;
}

void OnUnsolicited(const char *line, const char *second)
{
    int32_t modemId = GetOstrelModemId();
    // In the satellite mode the satellite table alone serves channel 0, also while shutting down.
    OnUnsolicitedFunc ttsHandler = GetFuncOfOnTtsUnsolicited(modemId);
    if (ttsHandler != nullptr) {
        ttsHandler(line, second);
        return;
    }
    if (GetModemShutdownFlag() == 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d shutdown, so return", __func__, modemId);
        return;
    }
    if (ProcUnsolMsg(line, second, g_preUnsolTable, std::size(g_preUnsolTable))) {
        return;
    }
    OnUnsolicitedForCall(line, second);
}

void OnUnsolicitedForCall(const char *line, const char *second)
{
    int32_t modemId = GetOstrelModemId();
    if (GetModemShutdownFlag() == 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d shutdown, so return", __func__, modemId);
        return;
    }
    VrilRadioState state = CurrentStateWithModemId(modemId);
    if (state == VRIL_RADIO_STATE_UNAVAILABLE && !PassesRadioUnavailableGate(line)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d g_radioState: %d", __func__, modemId, state);
        return;
    }
    (void)ProcUnsolMsg(line, second, g_unsolTable, std::size(g_unsolTable));
}

void OnUnsolicitedForSim2(const char *line, const char *second)
{
    int32_t modemId = GetOstrelModemId();
    if (GetModemShutdownFlag() == 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d shutdown, so return", __func__, modemId);
        return;
    }
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d radioState = %d", __func__, modemId,
        CurrentStateWithModemId(modemId));
    (void)ProcUnsolMsg(line, second, g_unsolTableForSim, std::size(g_unsolTableForSim));
}

void UnsolicitedCustPcoInfo(const char *line, const char *second) {}

const UnsolEntry *GetPreUnsolTableAddr(void)
{
    return g_preUnsolTable;
}

size_t GetPreUnsolTableSize(void)
{
    return std::size(g_preUnsolTable);
}

const UnsolEntry *GetUnsolTableAddr(void)
{
    return g_unsolTable;
}

size_t GetUnsolTableSize(void)
{
    return std::size(g_unsolTable);
}

const UnsolEntry *GetTtsUnsolTableAddr(void)
{
    return g_ttsUnsolTable;
}

size_t GetTtsUnsolTableSize(void)
{
    return std::size(g_ttsUnsolTable);
}

const UnsolEntry *GetUnsolTableForSimAddr(void)
{
    return g_unsolTableForSim;
}

size_t GetUnsolTableForSimSize(void)
{
    return std::size(g_unsolTableForSim);
}

} // extern "C"
