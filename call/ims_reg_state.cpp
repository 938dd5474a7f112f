// IMS registration: the state the host reads with "AT+CIREG?" (and that
// other code reads back through GetImsRegState), the registration domain
// and its configuration, the VoLTE domain and registration trigger, and the
// modem's handover, service-status, registration-error, registration-type
// and reconnect lines.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <string>

#include "at_channel.h"
#include "at_tok.h"
#include "call_control.h"
#include "call_internal.h"
#include "call_services.h"
#include "ims_internal.h"
#include "ims_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

namespace {

constexpr int32_t ZQD_IMS_SRV_STATUS = 201;
constexpr int32_t ZQD_IMS_REG_REPORT = 202;
constexpr int32_t ZQD_IMS_REG_STATE = 221;
constexpr size_t SRV_ZQD_WORDS = 2 * IMS_SRV_ENTRY_COUNT; // status and technology of each entry

// reg_info of the last "+CIREG:" answer, before the domain adjustment:
// written on channel 0, read by any thread.
std::array<std::atomic<int32_t>, MODEM_MAX> g_imsRegState {};
// The state last sent as a kind-221 record; channel 0 of the modem only.
std::array<int32_t, MODEM_MAX> g_cacheImsRegState { -1, -1, -1 };
// The status and technology words of the last kind-201 record; the reader thread only.
std::array<std::array<int32_t, SRV_ZQD_WORDS>, MODEM_MAX> g_imsSrvStatusZqdCache {};

// The modem's handover types 0, 1, 2.
constexpr int32_t g_imsHandoverTypeMap[] = { 1, 2, 4 };

struct ImsRatRow {
    int32_t modemValue;
    int32_t radioTech;
};
// LTE, IMS over Wi-Fi, UMTS, GSM, NR.
constexpr ImsRatRow g_imsRatToRadioTech[] = { { 0, 14 }, { 1, 18 }, { 2, 3 }, { 3, 16 }, { 4, 20 } };

struct ImsSrvStatusRow {
    int32_t status;
    uint8_t available;
    int32_t statusValue;
    int32_t mode;
};
// Only 0, 1, 2 and 8 are valid; rows 3 to 7 repeat row 0 and are never used.
constexpr ImsSrvStatusRow g_imsSrvStatusMap[] = {
    { 0, 0, 0, 2 }, { 1, 1, 1, 2 }, { 2, 1, 2, 1 }, { 0, 0, 0, 2 }, { 0, 0, 0, 2 },
    { 0, 0, 0, 2 }, { 0, 0, 0, 2 }, { 0, 0, 0, 2 }, { 8, 1, 8, 2 },
};
constexpr int32_t kServiceTypes[IMS_SRV_ENTRY_COUNT] = { 10, 0, 3, 5 };

bool IsValidSrvStatus(int32_t status)
{
    return status == 0 || status == 1 || status == 2 || status == 8;
}

// The technology of a modem value 0 to 4, or -1.
int32_t MapImsRat(int32_t value)
{
    if (value < 0 || value >= static_cast<int32_t>(std::size(g_imsRatToRadioTech))) {
        return -1;
    }
    return g_imsRatToRadioTech[value].radioTech;
}

// ^IMSREGDOMAIN: <domain>
bool GetImsRegDomain(int32_t &domain)
{
    return QueryImsInt(__func__, "AT^IMSREGDOMAIN?", "^IMSREGDOMAIN:", domain);
}

// The status and technology of each entry as a kind-201 record: sent when
// they differ from the last ones sent.
void UnsolicitedReportZqdImsState(const ImsServiceStatusReport &report)
{
    std::array<int32_t, SRV_ZQD_WORDS> words {};
    for (size_t i = 0; i < IMS_SRV_ENTRY_COUNT; ++i) {
        words[2 * i] = report.entries[i].status;
        words[2 * i + 1] = report.entries[i].tech;
    }
    std::array<int32_t, SRV_ZQD_WORDS> &cache = g_imsSrvStatusZqdCache[GetOstrelModemId()];
    if (words == cache) {
        return;
    }
    ReportZqdCountedRecord(ZQD_IMS_SRV_STATUS, words);
    cache = words;
}

} // namespace

extern "C" {

int32_t GetImsRegState(void)
{
    return g_imsRegState[GetOstrelModemId()].load(std::memory_order_relaxed);
}

void RequestImsDomainConfig(const void *data, size_t dataLen, void *token)
{
    int32_t priority = 0;
    if (!TakeImsInt(__func__, data, dataLen, priority)) {
        FailImsRequest(__func__, token);
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] ims domain priority is %d.", __func__, priority);
    CompleteImsSet(__func__, FormatCallCommand("AT^IMSDOMAINCFG=%d", priority), token);
}

// ^IMSREGDOMAIN: <domain>
void RequestGetImsDomain(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    int32_t domain = 0;
    if (!GetImsRegDomain(domain)) {
        FailImsRequest(__func__, token);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, &domain, sizeof(domain));
}

// ^VOLTEDOMAIN: <domain>
void RequestGetVolteDomain(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    AtResponsePtr resp;
    char *line = QueryLine(__func__, "AT^VOLTEDOMAIN", "^VOLTEDOMAIN:", resp);
    char *domain = nullptr;
    if (line == nullptr || AtTokStart(&line) != 0 || AtTokNextStr(&line, &domain) != 0) {
        FailImsRequest(__func__, token);
        return;
    }
    // The host reads the answer as a NUL-terminated string.
    CompleteRequest(token, VRIL_E_SUCCESS, domain, 1);
}

void RequestSetImsRegErrorReport(const void *data, size_t dataLen, void *token)
{
    int32_t value = 0;
    if (!TakeImsInt(__func__, data, dataLen, value) || (value != 0 && value != 1)) {
        FailImsRequest(__func__, token);
        return;
    }
    CompleteImsSet(__func__, FormatCallCommand("AT^IMSREGERRRPT=%d", value), token);
}

// The modem's own registration reports tell the host the outcome: an error
// final line still answers success, only an AT layer failure does not.
void RequestImsRegister(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    if (SendAtCommand("AT^VOLTEREG", nullptr) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "SendAtCommand(cmd, NULL)");
        FailImsRequest(__func__, token);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

// +CIREG: <n>,<reg_info>[,<ext_info>]
void RequestGetImsState(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    const int32_t modemId = GetOstrelModemId();
    AtResponsePtr resp;
    char *line = QueryLine(__func__, "AT+CIREG?", "+CIREG:", resp);
    int32_t n = 0;
    int32_t regInfo = 0;
    if (line == nullptr || AtTokStart(&line) != 0 || AtTokNextInt(&line, &n) != 0 ||
        AtTokNextInt(&line, &regInfo) != 0) {
        FailImsRequest(__func__, token);
        return;
    }
    g_imsRegState[modemId].store(regInfo, std::memory_order_relaxed);
    int32_t state = regInfo;
    if (regInfo == 1) {
        int32_t domain = 0;
        if (!GetImsRegDomain(domain)) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "GetImsRegDomain error");
            FailImsRequest(__func__, token);
            return;
        }
        if (domain != 0 && domain != 1 && domain != 4) {
            ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d IMS register on 3G or 2G, change to unregister state.",
                __func__, modemId);
            state = 0;
        }
    }
    const int32_t answer[2] = { state, 0 };
    CompleteRequest(token, VRIL_E_SUCCESS, answer, sizeof(answer));
    if (state != g_cacheImsRegState[modemId]) {
        ReportZqdCountedRecord(ZQD_IMS_REG_STATE, { state });
        g_cacheImsRegState[modemId] = state;
    }
}

// ^IMSRATHO: <hotype>,<src_tech>,<dst_tech>,<error_code>
void UnsolicitedImsRatHandover(const char *line, const char *second)
{
    (void)second;
    std::string copy(line != nullptr ? line : "");
    char *cur = copy.data();
    int32_t type = 0;
    int32_t src = 0;
    int32_t dst = 0;
    int32_t errorCode = 0;
    if (line == nullptr || AtTokStart(&cur) != 0 || AtTokNextInt(&cur, &type) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "AtTokStart(&tok) error");
        return;
    }
    if (type < 0 || type >= static_cast<int32_t>(std::size(g_imsHandoverTypeMap))) {
        LogText(ADP_LOG_ERROR, __func__, "wrong handover type");
        return;
    }
    if (AtTokNextInt(&cur, &src) != 0 || MapImsRat(src) < 0) {
        LogText(ADP_LOG_ERROR, __func__, "wrong src tech type");
        return;
    }
    if (AtTokNextInt(&cur, &dst) != 0 || MapImsRat(dst) < 0) {
        LogText(ADP_LOG_ERROR, __func__, "wrong dst tech type");
        return;
    }
    if (AtTokNextInt(&cur, &errorCode) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "error_code missing");
        return;
    }
    ImsHandoverInfo info {};
    info.type = g_imsHandoverTypeMap[type];
    info.srcTech = MapImsRat(src);
    info.dstTech = MapImsRat(dst);
    info.errorCode = errorCode;
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] hotype=%d src_tech=%d, dst_tech=%d, error_code=%d", __func__,
        info.type, info.srcTech, info.dstTech, info.errorCode);
    ReportUnsolicited(VRIL_UNSOL_IMS_RESPONSE_HANDOVER, &info, sizeof(info));
}

// ^IMSSRVSTATUS: <status>,<tech> four times
void UnsolicitedImsServicestateUpdate(const char *line, const char *second)
{
    (void)second;
    std::string copy(line != nullptr ? line : "");
    char *cur = copy.data();
    if (line == nullptr || AtTokStart(&cur) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "AtTokStart(&tok) error");
        return;
    }
    ImsServiceStatusReport report {};
    for (size_t i = 0; i < IMS_SRV_ENTRY_COUNT; ++i) {
        int32_t status = 0;
        int32_t rat = 0;
        if (AtTokNextInt(&cur, &status) != 0 || !IsValidSrvStatus(status)) {
            LogText(ADP_LOG_DEBUG, __func__, "wrong srv status");
            return;
        }
        if (AtTokNextInt(&cur, &rat) != 0 || MapImsRat(rat) < 0) {
            LogText(ADP_LOG_DEBUG, __func__, "wrong rat type");
            return;
        }
        const ImsSrvStatusRow &row = g_imsSrvStatusMap[status];
        ImsServiceStatusEntry &entry = report.entries[i];
        entry.available = row.available;
        entry.status = row.statusValue;
        entry.mode = row.mode;
        entry.tech = MapImsRat(rat);
        entry.one = 1;
        entry.serviceType = kServiceTypes[i];
    }
    report.count = IMS_SRV_ENTRY_COUNT;
    ReportUnsolicited(VRIL_UNSOL_IMS_SRV_STATUS_UPDATE, &report, sizeof(report));
    UnsolicitedReportZqdImsState(report);
}

// ^IMSREGERR: <failDomain>,<failStage>,<failCause>,<fail_str>
// An unreadable line still tells the host, without data.
void UnsolicitedImsRegErrorReport(const char *line, const char *second)
{
    (void)second;
    std::string copy(line != nullptr ? line : "");
    char *cur = copy.data();
    ImsRegErrReport report {};
    if (line == nullptr || AtTokStart(&cur) != 0 || AtTokNextInt(&cur, &report.failDomain) != 0 ||
        AtTokNextInt(&cur, &report.failStage) != 0 || AtTokNextInt(&cur, &report.failCause) != 0 ||
        AtTokNextStr(&cur, &report.failStr) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "parse ^IMSREGERR fail");
        ReportUnsolicited(VRIL_UNSOL_IMS_REG_ERR_REPORT, nullptr, 0);
        return;
    }
    if (IsOstrelDebugOn()) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] failDomain=%d,failStage=%d,failCause=%d", __func__,
            report.failDomain, report.failStage, report.failCause);
    }
    ReportUnsolicited(VRIL_UNSOL_IMS_REG_ERR_REPORT, &report, sizeof(report));
}

// ^IMSREGFAIL: <regFail>
void UnsolicitedRegFailInfo(const char *line, const char *second)
{
    (void)second;
    std::string copy(line != nullptr ? line : "");
    char *cur = copy.data();
    int32_t regFail = 0;
    if (line == nullptr || AtTokStart(&cur) != 0 || AtTokNextInt(&cur, &regFail) != 0 || regFail < 0) {
        LogText(ADP_LOG_ERROR, __func__, "invalid regFail");
        return;
    }
    ReportUnsolicited(VRIL_UNSOL_IMS_REG_FAILED_INFO, &regFail, sizeof(regFail));
}

// ^IMPU: <imsRegType>
void UnsolicitedImsRegisterType(const char *line, const char *second)
{
    (void)second;
    std::string copy(line != nullptr ? line : "");
    char *cur = copy.data();
    int32_t type = 0;
    if (line == nullptr || AtTokStart(&cur) != 0 || AtTokNextInt(&cur, &type) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "AtTokNextInt(&tok, &imsRegType) error");
        return;
    }
    ReportUnsolicited(VRIL_UNSOL_IMS_REG_TYPE_IND, &type, sizeof(type));
}

void UnsolicitedImsReconnect(const char *line, const char *second)
{
    (void)line;
    (void)second;
    ReportUnsolicited(VRIL_UNSOL_IMS_DMCN, nullptr, 0);
}

// +CIREGU: <reg_info>[,<ext_info>]
// Only tells the host to ask again: the stored state changes with the query.
void UnsolicitedImsState(const char *line, const char *second)
{
    (void)second;
    std::string copy(line != nullptr ? line : "");
    char *cur = copy.data();
    int32_t response[2] = { 0, 0 };
    if (line == nullptr || AtTokStart(&cur) != 0 || AtTokNextInt(&cur, &response[0]) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "AtTokNextInt(&tok, &response[0]) error");
        return;
    }
    if (AtTokHasMore(&cur)) {
        if (AtTokNextInt(&cur, &response[1]) != 0) {
            LogText(ADP_LOG_ERROR, __func__, "AtTokNextInt(&tok, &response[1]) error");
            return;
        }
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] response[0] = %d, response[1] = %d.", __func__, response[0],
            response[1]);
    } else {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] response[0] = %d.", __func__, response[0]);
    }
    ReportUnsolicited(VRIL_UNSOL_IMS_NETWORK_STATE_CHANGED, nullptr, 0);
    ReportUnsolicited(VRIL_UNSOL_RESPONSE_IMS_NETWORK_STATE_CHANGED, nullptr, 0);
    ReportZqdCountedRecord(ZQD_IMS_REG_REPORT, { response[0] });
}

} // extern "C"
