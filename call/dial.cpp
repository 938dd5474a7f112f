// Placing calls: the CS dial, the emergency dial and the IMS dial with its
// WPS, real-time-text, encrypted and priority forms; the LTE-only emergency
// domain opening that lets an emergency call go out on CS; the conference
// requests and the enhanced conference state line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "at_channel.h"
#include "at_tok.h"
#include "at_validator.h"
#include "call_control.h"
#include "call_services.h"
#include "request_payloads.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"
#include "system_config.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

namespace {

constexpr const char *PROP_LTEONLY_ECALL = "ro.odm.ril.lteonly_ecall";
constexpr const char *PROP_DOVETEL_MODE = "persist.odm.ril.dovetel_mode";
constexpr const char *PROP_WPS_ENABLED = "ro.config.ril.wps_enabled";
constexpr const char *LGU_PLUS_MODE = "LGU_PLUS_MODE";
constexpr const char *LTE_ONLY_ACQORDER = "03";
constexpr const char *WPS_PREFIX = "*272";
constexpr const char *KOREA_TEST_IMSI_PREFIX = "450069";
constexpr int32_t ECONF_MAX_MEMBERS = 5;

// ZQD kinds and the result word of the IMS dial.
constexpr int32_t ZQD_IMS_DIAL = 211;
constexpr int32_t ZQD_CONFERENCE = 217;
constexpr int32_t ZQD_CS_DIAL = 222;
constexpr int32_t IMS_DIAL_SENDING = 0;
constexpr int32_t IMS_DIAL_SUCCESS = 1;
constexpr int32_t IMS_DIAL_FAILED = 2;
// The IMS dial record sends 2 before its three words (call type, domain,
// result): not the number of words after it.
constexpr int32_t ZQD_IMS_DIAL_FIRST_WORD = 2;

void ReportImsDialZqd(int32_t callType, int32_t dialDomain, int32_t result)
{
    ReportZqdRecord(ZQD_IMS_DIAL, { ZQD_IMS_DIAL_FIRST_WORD, callType, dialDomain, result });
}

bool IsDovetelLguPlus()
{
    char mode[PROPERTY_VALUE_MAX] = {0};
    property_get(PROP_DOVETEL_MODE, mode, "");
    return strcmp(mode, LGU_PLUS_MODE) == 0;
}

// A command whose answer does not matter: the dial goes ahead whatever it says.
void SendIgnoringAnswer(const char *cmd)
{
    (void)SendAtCommand(cmd, nullptr);
}

// The request of the CS and emergency dials, or NULL once it has been
// answered: without data or address a generic failure, with anything but
// dial characters in the address (which could end "ATD" early) a bad argument.
const DialInfo *TakeDialInfo(const char *func, const void *data, void *token)
{
    int32_t modemId = GetOstrelModemId();
    const auto *dial = static_cast<const DialInfo *>(data);
    if (dial == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d data is NULL", func, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return nullptr;
    }
    if (dial->address == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d dial->address is NULL", func, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return nullptr;
    }
    if (!IsValidAtField(dial->address, AtField::DIAL, 0)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d dial string refused", func, modemId);
        CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
        return nullptr;
    }
    return dial;
}

const char *ClirSuffix(int32_t clir)
{
    if (clir == 1) {
        return "I";
    }
    if (clir == 2) {
        return "i";
    }
    return "";
}

bool IsValidDomain(int32_t callDomain)
{
    return callDomain >= 1 && callDomain <= 3;
}

// callDomain 1 dials on CS (0), 2 and 3 on IMS (1).
int32_t DialDomain(int32_t callDomain)
{
    return callDomain == 1 ? 0 : 1;
}

// The LTE-only test of the dials: the service domain read with it is kept
// for the restore after the call.
bool IsLteOnlyModeKeepDomain()
{
    int32_t serviceDomain = GetServiceDomainFlag();
    bool lteOnly = IsLteOnlyMode(&serviceDomain);
    SetServiceDomainFlag(serviceDomain);
    return lteOnly;
}

// Opens the CS domain for an emergency call while the phone is on LTE only,
// so that the call is not lost to a network without IMS emergency support.
// True when it did: a dial that then fails must close it again.
bool OpenCsIfDialEmergency(const char *address, bool checkEmergencyNumber)
{
    const char *func = "OpenCsIfDialEmergency";
    if (!PropertyIsTrue(PROP_LTEONLY_ECALL, "false")) {
        return false;
    }
    if (!IsLteOnlyModeKeepDomain()) {
        return false;
    }
    if (checkEmergencyNumber && !IsOstrelEmergencyNumber(address)) {
        return false;
    }
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d open cs domain for the emergency call", func, modemId);
    SetIsNeedSysCfgFlag(1);
    if (IsDovetelLguPlus()) {
        SendIgnoringAnswer(FormatSysCfgEx({ .order = "0302" }).c_str());
    } else {
        SendIgnoringAnswer(FormatSysCfgEx({ .order = "00" }).c_str());
    }
    return true;
}

// A dial that opened the CS domain and failed leaves no call whose release
// would close it: the LTE-only configuration goes back before the host hears
// of the failure, so that a redial finds LTE only and opens CS again.
void RestoreCsAfterFailedDial(bool opened)
{
    if (!opened || GetIsNeedSysCfgFlag() == 0) {
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d dial failed, restore lte only", __func__, GetOstrelModemId());
    SetIsNeedSysCfgFlag(0);
    SetSysCfgBack(nullptr);
}

// A number that goes between quotes: one that is empty dials nothing, one
// with a quote or a control character would leave them.
bool IsQuotedNumber(const char *number)
{
    return number != nullptr && number[0] != '\0' && IsValidAtField(number, AtField::QUOTED, 0);
}

bool IsDialAddressWpsCall(const char *address)
{
    if (!PropertyIsTrue(PROP_WPS_ENABLED, "false") || strncmp(address, WPS_PREFIX, strlen(WPS_PREFIX)) != 0) {
        return false;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] IsDialAddressWpsCall: current call is wps_call!", __func__);
    return true;
}

// "AT^APDS=" positions: 1 "address", 3 CLIR, 5 callType, 6 dial domain,
// 7 WPS mark, 8 RTT, 10 encrypt, 11 priority (parallel-call support only).
std::string BuildApdsCommand(const ImsDialInfo &dial, int32_t dialDomain)
{
    const bool wps = IsDialAddressWpsCall(dial.address);
    const bool encrypt = dial.encrypt == 1;
    const bool rtt = dial.rtt == 1;
    const bool priority = IsModemSupportParallCall();
    const char *func = priority ? "GetApdsAtCmdWithPriority" : "GetApdsAtCmd";
    const char *clir = ConvertClir(dial.clir);
    const int32_t callType = dial.callDetails->callType;
    const char *addr = dial.address;

    if (encrypt) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, wps ? "[%s] encrypt call with wps" : "[%s] encrypt call", func);
        if (wps) {
            return priority ? FormatCallCommand("AT^APDS=\"%s\",,%s,,%d,%d,%d,%d,,%d,%d", addr, clir, callType, dialDomain, 1,
                                  dial.rtt, dial.encrypt, 1)
                            : FormatCallCommand("AT^APDS=\"%s\",,%s,,%d,%d,%d,%d,,%d", addr, clir, callType, dialDomain, 1,
                                  dial.rtt, dial.encrypt);
        }
        return priority ? FormatCallCommand("AT^APDS=\"%s\",,%s,,%d,%d,,%d,,%d,%d", addr, clir, callType, dialDomain, dial.rtt,
                              dial.encrypt, 1)
                        : FormatCallCommand("AT^APDS=\"%s\",,%s,,%d,%d,,%d,,%d", addr, clir, callType, dialDomain, dial.rtt,
                              dial.encrypt);
    }
    if (wps) {
        if (rtt) {
            return priority ? FormatCallCommand("AT^APDS=\"%s\",,%s,,%d,%d,%d,%d,,,%d", addr, clir, callType, dialDomain, 1, 1, 1)
                            : FormatCallCommand("AT^APDS=\"%s\",,%s,,%d,%d,%d,%d", addr, clir, callType, dialDomain, 1, 1);
        }
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] wps call", func);
        return priority ? FormatCallCommand("AT^APDS=\"%s\",,%s,,%d,%d,%d,,,,%d", addr, clir, callType, dialDomain, 1, 1)
                        : FormatCallCommand("AT^APDS=\"%s\",,%s,,%d,%d,%d", addr, clir, callType, dialDomain, 1);
    }
    if (rtt) {
        return priority ? FormatCallCommand("AT^APDS=\"%s\",,%s,,%d,%d,,%d,,,%d", addr, clir, callType, dialDomain, 1, 1)
                        : FormatCallCommand("AT^APDS=\"%s\",,%s,,%d,%d,,%d", addr, clir, callType, dialDomain, 1);
    }
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] call, not wps/encrypt/rtt", func);
    return priority ? FormatCallCommand("AT^APDS=\"%s\",,%s,,%d,%d,,,,,%d", addr, clir, callType, dialDomain, 1)
                    : FormatCallCommand("AT^APDS=\"%s\",,%s,,%d,%d", addr, clir, callType, dialDomain);
}

// Appends ,"<member>" for each member. A missing member breaks the list
// (generic failure); one that is empty or could leave its quotes is refused
// as a bad argument.
int32_t AppendMembers(const char *func, std::string &cmd, char *const *members, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        if (members[i] == nullptr) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] addressList[%d] is NULL", func, i);
            return VRIL_E_GENERIC_FAILURE;
        }
        if (!IsQuotedNumber(members[i])) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d member %d refused", func, GetOstrelModemId(), i);
            return VRIL_E_INVALID_ARGUMENTS;
        }
        cmd = FormatCallCommand("%s,\"%s\"", cmd.c_str(), members[i]);
    }
    return VRIL_E_SUCCESS;
}

void CompleteCommand(const char *func, const std::string &cmd, void *token)
{
    bool ok = SendAtCommandExpectOk(func, cmd.c_str()) == 0;
    CompleteRequest(token, ok ? VRIL_E_SUCCESS : VRIL_E_GENERIC_FAILURE, nullptr, 0);
}

// Appends the first n members to the command and sends it; a member that is
// missing or refused answers the request instead.
void SendWithMembers(const char *func, std::string cmd, char *const *members, int32_t n, void *token)
{
    int32_t error = n > 0 ? AppendMembers(func, cmd, members, n) : VRIL_E_SUCCESS;
    if (error != VRIL_E_SUCCESS) {
        CompleteRequest(token, error, nullptr, 0);
        return;
    }
    CompleteCommand(func, cmd, token);
}

// The number of the one-number conference requests, refused when it is
// missing, empty or could leave its quotes.
const char *ConferenceNumber(const char *func, const void *data, void *token)
{
    if (data == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] Input param data is NULL", func);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return nullptr;
    }
    const char *number = static_cast<const char *>(data);
    if (!IsQuotedNumber(number)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d number refused", func, GetOstrelModemId());
        CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
        return nullptr;
    }
    return number;
}

} // namespace

extern "C" {

// ^SYSCFGEX: "<acqorder>",<guBand>,<roam>,<srvDomain>,<lteBand>[,...]
bool IsLteOnlyMode(int32_t *serviceDomain)
{
    int32_t modemId = GetOstrelModemId();
    AtResponsePtr answer;
    SysCfgExAnswer parsed;
    int32_t ret = QuerySysCfgEx(answer, parsed);
    if (ret != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, cmd return errno: %d", __func__, modemId, ret);
        return false;
    }
    // Every field must be there; only the service domain is read as a number.
    static const char *const kFieldFailures[SYSCFGEX_FIELD_COUNT] = { "AtTokNextStr acqorder failed",
        "AtTokNextStr guBand failed", "AtTokNextStr roam failed", "AtTokNextStr serviceDomain failed",
        "AtTokNextStr lteBand failed" };
    for (int32_t field = SYSCFGEX_ORDER; field < SYSCFGEX_FIELD_COUNT; field++) {
        if (!parsed.Has(field) || (field == SYSCFGEX_SRV_DOMAIN && !parsed.hasValue[field])) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s", __func__, modemId, kFieldFailures[field]);
            return false;
        }
    }
    if (serviceDomain != nullptr) {
        *serviceDomain = parsed.info.srvDomain;
    }
    return strcmp(parsed.Order(), LTE_ONLY_ACQORDER) == 0;
}

void RequestDial(const void *data, size_t dataLen, void *token)
{
    (void)dataLen;
    const DialInfo *dial = TakeDialInfo(__func__, data, token);
    if (dial == nullptr) {
        return;
    }
    SetLastCallDomainFlag(CALL_DOMAIN_CS);
    const bool opened = OpenCsIfDialEmergency(dial->address, true);
    std::string cmd = FormatCallCommand("ATD%s%s;", dial->address, ClirSuffix(dial->clir));
    if (SendAtCommandExpectOk(__func__, cmd.c_str()) == 0) {
        ReportZqdRecord(ZQD_CS_DIAL, { 0 });
        CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
        return;
    }
    RestoreCsAfterFailedDial(opened);
    // Without a SIM only an emergency number can be dialled: any other number is the host's mistake.
    if (GetCurSimStatus() == SIM_STATUS_ABSENT && !IsOstrelEmergencyNumber(dial->address)) {
        CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
        return;
    }
    CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
}

void RequestEmergencyDial(const void *data, size_t dataLen, void *token)
{
    (void)dataLen;
    const DialInfo *dial = TakeDialInfo(__func__, data, token);
    if (dial == nullptr) {
        return;
    }
    SetLastCallDomainFlag(CALL_DOMAIN_CS);
    const bool opened = OpenCsIfDialEmergency(dial->address, false);
    ReportZqdRecord(ZQD_CS_DIAL, { 0 });
    std::string cmd = FormatCallCommand("ATD%s%s;", dial->address, ClirSuffix(dial->clir));
    if (SendAtCommandExpectOk(__func__, cmd.c_str()) != 0) {
        RestoreCsAfterFailedDial(opened);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

void RequestImsDial(const void *data, size_t dataLen, void *token)
{
    (void)dataLen;
    int32_t modemId = GetOstrelModemId();
    const auto *dial = static_cast<const ImsDialInfo *>(data);
    if (dial == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d Input param data is NULL", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (dial->callDetails == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d callDetails or address is NULL", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    const int32_t callType = dial->callDetails->callType;
    const int32_t callDomain = dial->callDetails->callDomain;
    if (!IsValidDomain(callDomain)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d invalid domain", __func__, modemId);
        ReportImsDialZqd(callType, 0, IMS_DIAL_FAILED);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    const int32_t dialDomain = DialDomain(callDomain);
    const int32_t domainFlag = callDomain == 1 ? CALL_DOMAIN_CS : CALL_DOMAIN_IMS;
    SetImsDialDomainFlag(domainFlag);
    SetLastCallDomainFlag(domainFlag);
    if (dial->address == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d callDetails or address is NULL", __func__, modemId);
        ReportImsDialZqd(callType, dialDomain, IMS_DIAL_FAILED);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (!IsQuotedNumber(dial->address)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d dial address refused", __func__, modemId);
        ReportImsDialZqd(callType, dialDomain, IMS_DIAL_FAILED);
        CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
        return;
    }
    std::string cmd = BuildApdsCommand(*dial, dialDomain);
    if (cmd.empty()) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd is NULL", __func__, modemId);
        ReportImsDialZqd(callType, dialDomain, IMS_DIAL_FAILED);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    bool opened = false;
    if (IsDovetelLguPlus() && PropertyIsTrue(PROP_LTEONLY_ECALL, "false") &&
        IsLteOnlyModeKeepDomain() && IsOstrelEmergencyNumber(dial->address)) {
        opened = true;
        SetIsNeedSysCfgFlag(1);
        if (strncmp(GetImsi(), KOREA_TEST_IMSI_PREFIX, strlen(KOREA_TEST_IMSI_PREFIX)) == 0) {
            SendIgnoringAnswer(FormatSysCfgEx({ .order = "02" }).c_str());
        } else {
            SendIgnoringAnswer(FormatSysCfgEx({ .order = "0302" }).c_str());
        }
    }
    ReportImsDialZqd(callType, dialDomain, IMS_DIAL_SENDING);
    if (SendAtCommandExpectOk(__func__, cmd.c_str()) != 0) {
        RestoreCsAfterFailedDial(opened);
        ReportImsDialZqd(callType, dialDomain, IMS_DIAL_FAILED);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    ReportImsDialZqd(callType, dialDomain, IMS_DIAL_SUCCESS);
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

void RequestConference(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    ReportZqdCountedRecord(ZQD_CONFERENCE, { 3 });
    if (!SendCallCommandOk(__func__, "AT+CHLD=3", "SendAtCommand failed")) {
        CheckSimStatusAndReportErr(token, VRIL_E_NO_SIM_FAILURE, VRIL_E_GENERIC_FAILURE);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

void RequestImsMergeEnhanceConference(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    CompleteCommand(__func__, "AT^CHLD=7,0", token);
}

void RequestImsEnhanceConferenceDial(const void *data, size_t dataLen, void *token)
{
    (void)dataLen;
    int32_t modemId = GetOstrelModemId();
    const auto *dial = static_cast<const ImsEconfDialInfo *>(data);
    if (dial == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d Input param data is NULL", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    const ImsEconfCallDetails *details = dial->callDetails;
    if (details == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d dial->callDetails is NULL", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    // A negative member count, or members announced without their list, is a broken request.
    if (!IsValidDomain(details->callDomain) || details->extrasLength < 0 ||
        (details->extrasLength > 0 && details->extras == nullptr)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d invalid domain %d or members %d", __func__, modemId,
            details->callDomain, details->extrasLength);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    const int32_t n = details->extrasLength > ECONF_MAX_MEMBERS ? ECONF_MAX_MEMBERS : details->extrasLength;
    std::string cmd = FormatCallCommand("AT^ECONFDIAL=%d,\"\",%s,%d,%d,%d", n, ConvertClir(dial->clir), details->callType,
        DialDomain(details->callDomain), dial->confValue);
    SendWithMembers(__func__, cmd, details->extras, n, token);
}

void RequestAddEnhanceConferenceMember(const void *data, size_t dataLen, void *token)
{
    (void)dataLen;
    int32_t modemId = GetOstrelModemId();
    const auto *info = static_cast<const ImsEconfAddMemberInfo *>(data);
    if (info == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d Input param data is NULL", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (info->count < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d count %d refused", __func__, modemId, info->count);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    const int32_t n = info->count > ECONF_MAX_MEMBERS ? ECONF_MAX_MEMBERS : info->count;
    std::string cmd = FormatCallCommand("AT^CACMIMS=%d,1", n);
    SendWithMembers(__func__, cmd, info->addressList, n, token);
}

void RequestHangupOneInImsEnhanceConference(const void *data, size_t dataLen, void *token)
{
    (void)dataLen;
    const char *number = ConferenceNumber(__func__, data, token);
    if (number != nullptr) {
        CompleteCommand(__func__, FormatCallCommand("AT^CHLD=6,0,\"%s\"", number), token);
    }
}

void RequestAddConference(const void *data, size_t dataLen, void *token)
{
    (void)dataLen;
    const char *number = ConferenceNumber(__func__, data, token);
    if (number != nullptr) {
        CompleteCommand(__func__, FormatCallCommand("AT^CACMIMS=1,0,\"%s\"", number), token);
    }
}

// ^ECONFSTATE: <callNumber>
void UnsolicitedEnhanceConferenceState(const char *data, const char *second)
{
    (void)second;
    if (data == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] Input param data is NULL", __func__);
        return;
    }
    char *copy = strdup(data);
    if (copy == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] RIL_STRDUP(data) return NULL", __func__);
        return;
    }
    char *token = copy;
    int32_t callNumber = 0;
    if (AtTokStart(&token) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] AtTokStart(&token) error", __func__);
    } else if (AtTokNextInt(&token, &callNumber) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] AtTokNextInt(&token, &callNumber) error", __func__);
    } else {
        if (IsOstrelDebugOn()) {
            ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] callNumber = %d", __func__, callNumber);
        }
        ReportUnsolicited(VRIL_UNSOL_IMS_ENHANCE_CONFERENCE_STATE, nullptr, 0);
    }
    free(copy);
}

} // extern "C"
