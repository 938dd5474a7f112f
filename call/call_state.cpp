// The modem's call-state lines become the host's call-state reports, and the
// small per-modem call-domain state that dialling and SRVCC (an IMS call
// handed over to CS) rely on. Everything here but SetSysCfgBack runs on the
// reader thread and sends no command: the follow-ups are queued.
#include <array>
#include <atomic>
#include <cstring>
#include <string>

#include "at_channel.h"
#include "at_tok.h"
#include "call_services.h"
#include "cdma_call_features.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "system_config.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

namespace {

constexpr const char *PROP_IMS_ON = "const.vendor.ril.cap.call.ims_on";

// "^CCALLSTATE" call states and the CS voice domains.
constexpr int32_t AT_CALLSTATE_ORIGINATE = 0;
constexpr int32_t AT_CALLSTATE_RELEASED = 4;

constexpr int32_t ZQD_KIND_IMS_MT_STATUS = 203;
constexpr int32_t ZQD_KIND_CALL_STATE = 205;
constexpr int32_t ZQD_KIND_SRVCC = 206;
constexpr int32_t ZQD_KIND_CALL_END = 207;
constexpr size_t IMS_ZQD_CALL_NUM_MIN_LEN = 5;
constexpr size_t IMS_ZQD_CALL_NUM_MAX_LEN = 15;
constexpr size_t ZQD_NUMBER_TAIL = 5;

// Per modem; written by command threads and the reader thread (single stores).
std::array<std::atomic<int32_t>, MODEM_MAX> g_lastCallDomain {};
std::array<std::atomic<int32_t>, MODEM_MAX> g_imsDialDomain { 1, 1, 1 };
std::array<std::atomic<int32_t>, MODEM_MAX> g_serviceDomain { 4, 4, 4 };
std::array<std::atomic<uint8_t>, MODEM_MAX> g_isNeedSysCfg {};
std::array<std::atomic<uint8_t>, MODEM_MAX> g_isSrvccCompleted {};

bool IsCsVoiceDomain(int32_t voiceDomain)
{
    return voiceDomain == 0 || voiceDomain == 2;
}

void ReportInt(int32_t unsolId, int32_t value)
{
    ReportUnsolicited(unsolId, &value, sizeof(value));
}

// A released call gives the LTE-only configuration back when an emergency
// dial opened the CS domain for it.
void RestoreLteOnlyAfterRelease(int32_t callState)
{
    if (callState == AT_CALLSTATE_RELEASED && GetIsNeedSysCfgFlag() != 0) {
        SetIsNeedSysCfgFlag(0);
        RequestAsyncTimedCallback(SetSysCfgBack, nullptr, nullptr, 0);
    }
}

struct CallStateLine {
    int32_t callId = 0;
    int32_t callState = 0;
    int32_t voiceDomain = 0;
};

// ^CCALLSTATE: <callId>,<callState>,<voiceDomain>
bool ParseCallStateLine(char *line, CallStateLine &out)
{
    int32_t modemId = GetOstrelModemId();
    char *cur = line;
    if (AtTokStart(&cur) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokStart(&token) error", __func__, modemId);
        return false;
    }
    if (AtTokNextInt(&cur, &out.callId) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokNextInt(&token, &callId) error", __func__, modemId);
        return false;
    }
    if (AtTokNextInt(&cur, &out.callState) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokNextInt(&token, &callState) error", __func__, modemId);
        return false;
    }
    if (AtTokNextInt(&cur, &out.voiceDomain) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokNextInt(&token, &voiceDomain) error", __func__,
            modemId);
        return false;
    }
    return true;
}

// Without the IMS capability only the emergency restore matters; the host
// always hears of the change.
void UnsolicitedCallStateChangedForEmergencyCall(const char *line)
{
    int32_t modemId = GetOstrelModemId();
    if (line != nullptr) {
        std::string copy(line);
        char *cur = copy.data();
        int32_t callId = 0;
        int32_t callState = 0;
        if (AtTokStart(&cur) != 0 || AtTokNextInt(&cur, &callId) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokNextInt(&token, &callId) [skip] error", __func__,
                modemId);
        } else if (AtTokNextInt(&cur, &callState) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokNextInt(&token, &callState) error", __func__,
                modemId);
        } else {
            RestoreLteOnlyAfterRelease(callState);
        }
    }
    ReportUnsolicited(VRIL_UNSOL_RESPONSE_CALL_STATE_CHANGED, nullptr, 0);
}

} // namespace

extern "C" {

int32_t GetLastCallDomainFlag(void)
{
    return g_lastCallDomain[GetOstrelModemId()].load(std::memory_order_relaxed);
}

void SetLastCallDomainFlag(int32_t domain)
{
    g_lastCallDomain[GetOstrelModemId()].store(domain, std::memory_order_relaxed);
}

int32_t GetImsDialDomainFlag(void)
{
    return g_imsDialDomain[GetOstrelModemId()].load(std::memory_order_relaxed);
}

void SetImsDialDomainFlag(int32_t domain)
{
    g_imsDialDomain[GetOstrelModemId()].store(domain, std::memory_order_relaxed);
}

int32_t GetServiceDomainFlag(void)
{
    return g_serviceDomain[GetOstrelModemId()].load(std::memory_order_relaxed);
}

void SetServiceDomainFlag(int32_t domain)
{
    g_serviceDomain[GetOstrelModemId()].store(domain, std::memory_order_relaxed);
}

uint8_t GetIsNeedSysCfgFlag(void)
{
    return g_isNeedSysCfg[GetOstrelModemId()].load(std::memory_order_relaxed);
}

void SetIsNeedSysCfgFlag(uint8_t flag)
{
    g_isNeedSysCfg[GetOstrelModemId()].store(flag, std::memory_order_relaxed);
}

uint8_t GetIsSrvccCompletedFlag(void)
{
    return g_isSrvccCompleted[GetOstrelModemId()].load(std::memory_order_relaxed);
}

void SetIsSrvccCompletedFlag(uint8_t flag)
{
    g_isSrvccCompleted[GetOstrelModemId()].store(flag, std::memory_order_relaxed);
}

void SetSysCfgBack(void *param)
{
    (void)param;
    std::string command = FormatSysCfgEx({ .order = "03", .srvDomain = GetServiceDomainFlag() });
    (void)SendAtCommand(command.c_str(), nullptr);
}

void UnsolicitedCallState(const char *line, const char *second)
{
    (void)second;
    if (!PropertyIsTrue(PROP_IMS_ON, "true")) {
        UnsolicitedCallStateChangedForEmergencyCall(line);
        return;
    }
    if (line == nullptr) {
        return;
    }
    int32_t modemId = GetOstrelModemId();
    std::string copy(line);
    CallStateLine state;
    if (!ParseCallStateLine(copy.data(), state)) {
        return;
    }
    if (IsOstrelDebugOn()) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] callId = %d, callState = %d, voiceDomain = %d.", __func__,
            state.callId, state.callState, state.voiceDomain);
    }
    if (IsCsVoiceDomain(state.voiceDomain)) {
        // An IMS dial that the modem places again on CS.
        if (state.callState == AT_CALLSTATE_ORIGINATE && GetImsDialDomainFlag() == CALL_DOMAIN_IMS &&
            GetIsSrvccCompletedFlag() == 0) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] AT_CALLSTATE_ORIGINATE checked, report cs redial", __func__);
            ReportInt(VRIL_UNSOL_SRVCC_STATE_NOTIFY, 0);
            ReportInt(VRIL_UNSOL_SRVCC_STATE_NOTIFY, 1);
            SetIsSrvccCompletedFlag(1);
            ReportUnsolicited(VRIL_UNSOL_IMS_CS_REDIAL_NOTIFY, nullptr, 0);
        }
        ReportUnsolicited(VRIL_UNSOL_RESPONSE_CALL_STATE_CHANGED, nullptr, 0);
        if (IsImsSupport()) {
            ReportUnsolicited(VRIL_UNSOL_IMS_RESPONSE_CALL_STATE_CHANGED, nullptr, 0);
        }
        SetLastCallDomainFlag(CALL_DOMAIN_CS);
    } else {
        if (state.callState == AT_CALLSTATE_ORIGINATE && GetLastCallDomainFlag() == CALL_DOMAIN_CS) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] g_lastCallDomain[%d] checked, report cs callstatechange",
                __func__, modemId);
            ReportUnsolicited(VRIL_UNSOL_EXT_CS_CALL_STATE_CHANGED, nullptr, 0);
            ReportUnsolicited(VRIL_UNSOL_RESPONSE_CALL_STATE_CHANGED, nullptr, 0);
            SetIsSrvccCompletedFlag(0);
            SetImsDialDomainFlag(CALL_DOMAIN_IMS);
        }
        ReportUnsolicited(VRIL_UNSOL_IMS_RESPONSE_CALL_STATE_CHANGED, nullptr, 0);
        SetLastCallDomainFlag(CALL_DOMAIN_IMS);
    }
    if (state.callState == AT_CALLSTATE_RELEASED && GetLastSyscfgexDuringCall() != nullptr) {
        RequestAsyncTimedCallback(SetSyscfgexAfterCall, nullptr, nullptr, 0);
    }
    RestoreLteOnlyAfterRelease(state.callState);
    ReportZqdCountedRecord(ZQD_KIND_CALL_STATE, { state.callId, state.callState, state.voiceDomain });
}

void UnsolicitedImsCallMtStates(const char *line, const char *second)
{
    (void)second;
    if (line == nullptr) {
        return;
    }
    int32_t modemId = GetOstrelModemId();
    std::string copy(line);
    char *cur = copy.data();
    char *number = nullptr;
    int32_t callStatus = 0;
    int32_t failCause = 0;
    // ^IMSMTRPT: "<number>",<callStatus>,<failCause>
    if (AtTokStart(&cur) != 0 || AtTokNextStr(&cur, &number) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokNextStr(&token, &(mtStatusReport.p_number)) error",
            __func__, modemId);
        return;
    }
    if (AtTokNextInt(&cur, &callStatus) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokNextInt(&status, &callStatus) error", __func__, modemId);
        return;
    }
    if (AtTokNextInt(&cur, &failCause) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokNextInt(&status, &failCause) error", __func__, modemId);
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] callStatus = %d, failCause  = %d", __func__, callStatus, failCause);
    struct {
        int32_t failCause;
        int32_t callStatus;
        char *number;
    } report { failCause, callStatus, number };
    static_assert(sizeof(report) == 16);
    ReportUnsolicited(VRIL_UNSOL_IMS_MT_STATUS_REPORT, &report, sizeof(report));

    size_t length = std::strlen(number);
    if (length == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d callerNumberLength <= 0", __func__, modemId);
        return;
    }
    if (length > IMS_ZQD_CALL_NUM_MAX_LEN) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] callerNumberLength > IMS_ZQD_CALL_NUM_MAX_LEN", __func__);
        return;
    }
    if (length < IMS_ZQD_CALL_NUM_MIN_LEN) {
        return;
    }
    const char *tail = number + length - ZQD_NUMBER_TAIL;
    ReportZqdCountedRecord(ZQD_KIND_IMS_MT_STATUS, { tail[0], tail[1], tail[2], tail[3], tail[4], failCause,
        callStatus, GetRemoteOperator(number, static_cast<uint32_t>(length)) });
}

void UnsolicitedCallRing(const char *line, const char *second)
{
    (void)line;
    (void)second;
    ReportUnsolicited(VRIL_UNSOL_CALL_RING, nullptr, 0);
    ReportUnsolicited(VRIL_UNSOL_RESPONSE_CALL_STATE_CHANGED, nullptr, 0);
}

void UnsolicitedCcwaCallRing(const char *line, const char *second)
{
    (void)line;
    (void)second;
    ReportUnsolicited(VRIL_UNSOL_RESPONSE_CALL_STATE_CHANGED, nullptr, 0);
}

void UnsolicitedNoCarrier(const char *line, const char *second)
{
    (void)line;
    (void)second;
    ReportUnsolicited(VRIL_UNSOL_RESPONSE_CALL_STATE_CHANGED, nullptr, 0);
    if (PropertyIsTrue(PROP_IMS_ON, "true")) {
        ReportUnsolicited(VRIL_UNSOL_IMS_RESPONSE_CALL_STATE_CHANGED, nullptr, 0);
    }
}

void UnsolicitedImsCallRing(const char *line, const char *second)
{
    (void)line;
    (void)second;
    ReportUnsolicited(VRIL_UNSOL_IMS_CALL_RING, nullptr, 0);
    ReportUnsolicited(VRIL_UNSOL_IMS_RESPONSE_CALL_STATE_CHANGED, nullptr, 0);
}

void UnsolicitedCallEndZqd(const char *line, const char *second)
{
    (void)second;
    if (line == nullptr) {
        return;
    }
    int32_t modemId = GetOstrelModemId();
    std::string copy(line);
    char *cur = copy.data();
    int32_t callIndex = 0;
    int32_t callDuration = 0;
    int32_t callNoCliCause = 0;
    int32_t callError = 0;
    // ^CEND: <callIndex>,<callDuration>,<callNoCliCause>,<callError>
    if (AtTokStart(&cur) != 0 || AtTokNextInt(&cur, &callIndex) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokNextInt(&token, &callIndex) error", __func__, modemId);
        return;
    }
    if (AtTokNextInt(&cur, &callDuration) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokNextInt(&status, &callDuration) error", __func__,
            modemId);
        return;
    }
    if (AtTokNextInt(&cur, &callNoCliCause) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokNextInt(&status, &callNoCliCause) error", __func__,
            modemId);
        return;
    }
    if (AtTokNextInt(&cur, &callError) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokNextInt(&status, &callError) error", __func__, modemId);
        return;
    }
    ReportZqdCountedRecord(ZQD_KIND_CALL_END, { callIndex, callError });
    int32_t info[2] = { callIndex, callError };
    ReportUnsolicited(VRIL_UNSOL_EXT_CALL_END_INFO, info, sizeof(info));
}

void UnsolicitedSrvccHandover(const char *line, const char *second)
{
    (void)second;
    if (line == nullptr) {
        return;
    }
    std::string copy(line);
    char *cur = copy.data();
    int32_t result = 0;
    // +CIREPH: <result>
    if (AtTokStart(&cur) != 0 || AtTokNextInt(&cur, &result) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokNextInt(&token, &result) error", __func__,
            GetOstrelModemId());
        return;
    }
    if (IsOstrelDebugOn()) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] result = %d.", __func__, result);
    }
    ReportInt(VRIL_UNSOL_SRVCC_STATE_NOTIFY, result);
    if (result == 1) {
        ReportUnsolicited(VRIL_UNSOL_RESPONSE_CALL_STATE_CHANGED, nullptr, 0);
        ReportUnsolicited(VRIL_UNSOL_IMS_RESPONSE_CALL_STATE_CHANGED, nullptr, 0);
        SetIsSrvccCompletedFlag(1);
    }
    ReportZqdCountedRecord(ZQD_KIND_SRVCC, { result });
}

void UnsolicitedCallAlternateService(const char *line, const char *second)
{
    (void)line;
    (void)second;
    ReportUnsolicited(VRIL_UNSOL_EXT_CALL_ALT_SRV, nullptr, 0);
}

// "^CCWA" also takes the CDMA call-waiting lines "^CCWAC:"; this build has
// no CDMA call side, so those are only logged.
void UnsolicitedImsCallWaiting(const char *line, const char *second)
{
    (void)second;
    if (line == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d input param is NULL", __func__, GetOstrelModemId());
        return;
    }
    if (StrStartsWith(line, "^CCWAC:")) {
        UnsolicitedCdmaCallWaiting(line);
        return;
    }
    ReportUnsolicited(VRIL_UNSOL_IMS_RESPONSE_CALL_STATE_CHANGED, nullptr, 0);
}

} // extern "C"
