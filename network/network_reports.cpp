// The network lines the modem sends on its own, turned into reports to the
// host: location and camped PLMN, network time and its zone, rejects, the
// access-class restriction and the registration changes. Every handler runs
// on the reader thread and sends no AT command; work that needs the modem is
// queued on channel 0.
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "at_tok.h"
#include "cdma_side.h"
#include "data_services.h"
#include "ext_services.h"
#include "network_internal.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "system_config.h"
#include "vril_unsol_ids.h"

namespace {

constexpr int32_t TIME_ZONE_SUBITEM_COUNT = 8;
constexpr int32_t TIME_ZONE_MAX_FIELDS = 20;
constexpr int32_t ZQD_KIND_NETWORK_REJECT = 11;
constexpr size_t NETWORK_REPORT_MSG_LEN = 16;
constexpr int32_t SYS_INFO_WORDS = 17;

// The line's own copy, positioned after its colon; empty when either fails.
struct LineCursor {
    explicit LineCursor(const char *line, const char *func) : copy(line != nullptr ? strdup(line) : nullptr)
    {
        cur = copy.get();
        if (line == nullptr || copy == nullptr) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d strdup return NULL", func, GetOstrelModemId());
            cur = nullptr;
        } else if (AtTokStart(&cur) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokStart(&line) error", func, GetOstrelModemId());
            cur = nullptr;
        }
    }
    bool Ok() const { return cur != nullptr; }
    // A field at the end of the line is missing, never lent out as NULL.
    bool Str(char **out) { return cur != nullptr && AtTokNextStr(&cur, out) == 0 && *out != nullptr; }
    bool Int(int32_t *out) { return cur != nullptr && AtTokNextInt(&cur, out) == 0; }
    bool More() { return AtTokHasMore(&cur); }

    MallocPtr<char> copy;
    char *cur;
};

void LogFail(const char *func, const char *what)
{
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s", func, GetOstrelModemId(), what);
}

void QueueOnChannelZero(TimedCallback callback)
{
    RequestAsyncTimedCallback(callback, nullptr, nullptr, 0);
}

void ReportText(int32_t id, const char *text)
{
    ReportUnsolicited(id, text, strlen(text) + 1);
}

bool IsDigits(const char *text, size_t len)
{
    if (strlen(text) != len) {
        return false;
    }
    for (size_t i = 0; i < len; ++i) {
        if (!isdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    return true;
}

// An MCC of three digits or "fff", and an MNC of one to three characters.
bool IsPlmnForm(const char *mcc, const char *mnc)
{
    size_t mncLen = strlen(mnc);
    return (IsDigits(mcc, 3) || strcasecmp(mcc, "fff") == 0) && mncLen >= 1 && mncLen <= 3;
}

void ReportNetworkChanged()
{
    ReportUnsolicited(VRIL_UNSOL_RESPONSE_VOICE_NETWORK_STATE_CHANGED, nullptr, 0);
}

int32_t DecimalOf(const char *text)
{
    return text != nullptr ? static_cast<int32_t>(strtol(text, nullptr, 10)) : 0;
}

void PutLe16(uint8_t *p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>(v >> 8);
}

} // namespace

// msgType 3, msgLen, msgId, the modem TLV (tag 0, 4 bytes), then the value
// TLV (tag 1, 2 bytes) when there is a value.
std::vector<uint8_t> BuildNetworkReportMsg(uint16_t msgId, const uint16_t *value)
{
    std::vector<uint8_t> record(value != nullptr ? NETWORK_REPORT_MSG_LEN : NETWORK_REPORT_MSG_LEN - 4, 0);
    PutLe16(record.data(), MODULE_ID_NETWORK_REPORT);
    PutLe16(record.data() + 2, static_cast<uint16_t>(record.size() - 4));
    PutLe16(record.data() + 4, msgId);
    record[6] = 0;
    record[7] = 4;
    uint32_t id = static_cast<uint32_t>(GetOstrelModemId());
    for (int32_t i = 0; i < 4; ++i) {
        record[8 + i] = static_cast<uint8_t>(id >> (8 * i));
    }
    if (value != nullptr) {
        record[12] = 1;
        record[13] = 2;
        PutLe16(record.data() + 14, *value);
    }
    return record;
}

extern "C" {

void ReportNetworkReportMsg(uint16_t msgId, uint16_t value)
{
    std::vector<uint8_t> record = BuildNetworkReportMsg(msgId, &value);
    UnsolicitedDealCommBooster(MODULE_ID_NETWORK_REPORT, static_cast<int16_t>(record.size()), record.data());
}

void SetCurrentTimezone(const char *nitz)
{
    if (nitz == nullptr) {
        LogFail(__func__, "nitz is NULL");
        return;
    }
    MallocPtr<char> copy(strdup(nitz));
    if (copy == nullptr) {
        LogFail(__func__, "strdup return NULL");
        return;
    }
    bool negative = strchr(nitz, '-') != nullptr;
    if (!negative && strchr(nitz, '+') == nullptr) {
        return;
    }
    char *fields[TIME_ZONE_MAX_FIELDS] = {};
    int32_t i = 0;
    char *save = nullptr;
    for (char *tok = strtok_r(copy.get(), "/:+-,", &save); tok != nullptr && i < TIME_ZONE_MAX_FIELDS;
        tok = strtok_r(nullptr, "/:+-,", &save)) {
        fields[i++] = tok;
    }
    if (i != TIME_ZONE_SUBITEM_COUNT) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d check TIME_ZONE_SUBITEM_COUNT == i fail", __func__,
            GetOstrelModemId());
        return;
    }
    int32_t zone = DecimalOf(fields[6]);
    SetCurrentTimezoneValue(negative ? -zone : zone);
}

void RequestedAccessInfo(void)
{
    AtResponse *resp = nullptr;
    int32_t ret = SendMultilineAtCommand("AT^ACINFO?", "^ACINFO:", &resp);
    AtResponsePtr guard(resp);
    if (ret != 0 || resp == nullptr || resp->success == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, GetOstrelModemId(), ret);
        return;
    }
    for (AtLine *line = resp->intermediates; line != nullptr; line = line->next) {
        UnsolicitedAccessInfo(line->line, nullptr);
    }
}

void UnsolicitedInitLocinfo(const char *line, const char *second)
{
    (void)second;
    LineCursor in(line, __func__);
    char *mcc = nullptr;
    char *result = nullptr;
    if (!in.Str(&mcc) || !in.Str(&result)) {
        LogFail(__func__, "parse error");
        return;
    }
    const char *report[2] = { mcc, result };
    ReportUnsolicited(VRIL_UNSOL_EXT_INIT_LOCINFO, report, sizeof(report));
}

void UnsolicitedExistNetworkInfo(const char *line, const char *second)
{
    (void)second;
    LineCursor in(line, __func__);
    if (!in.Ok()) {
        return;
    }
    char *rat = nullptr;
    char *count = nullptr;
    char *plmn = nullptr;
    char *lac = nullptr;
    if (!in.Str(&rat)) {
        LogFail(__func__, "rat error");
    }
    if (!in.Str(&count) || DecimalOf(count) == 0) {
        LogFail(__func__, "count error");
        return;
    }
    if (!in.Str(&plmn) || strlen(plmn) > CAMP_PLMN_MAX_LEN) {
        LogFail(__func__, "plmn error");
        return;
    }
    if (!in.Str(&lac)) {
        LogFail(__func__, "lac error");
        return;
    }
    if (in.More()) {
        int32_t status = -1;
        if (!in.Int(&status) || status < 0 || status > 3) {
            LogFail(__func__, "status error");
            return;
        }
    }
    ReportText(VRIL_UNSOL_EXT_EXIST_NETWORK_INFO, plmn);
}

void UnsolicitedNrNetworkCapbility(const char *line, const char *second)
{
    (void)second;
    int32_t modemId = GetOstrelModemId();
    if (modemId != 0 && modemId != 1) {
        return;
    }
    LineCursor in(line, __func__);
    int32_t type = 0;
    int32_t sa = 0;
    if (!in.Int(&type) || !in.Int(&sa)) {
        LogFail(__func__, "parse error");
        return;
    }
    if (type != 1) {
        LogFail(__func__, "NRNWCAP is not 1");
        return;
    }
    ReportNetworkReportMsg(NETWORK_REPORT_NR_NETWORK_CAPABILITY, static_cast<uint16_t>(sa));
}

void UnsolicitedNitzTime(const char *line, const char *second)
{
    (void)second;
    LineCursor in(line, __func__);
    char *nitz = nullptr;
    if (!in.Str(&nitz)) {
        LogFail(__func__, "parse error");
        return;
    }
    ReportUnsolicited(VRIL_UNSOL_NITZ_TIME_RECEIVED, nitz, strlen(nitz));
    SetCurrentTimezone(nitz);
}

void UnsolicitedCdmaNitzTime(const char *line, const char *second)
{
    UnsolicitedNitzTime(line, second);
}

void UnsolicitedVsimPlmnSearchResult(const char *line, const char *second)
{
    (void)second;
    LineCursor in(line, __func__);
    int32_t values[2] = {0};
    if (!in.Int(&values[0]) || !in.Int(&values[1])) {
        LogFail(__func__, "parse error");
        return;
    }
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d flag %d result %d", __func__, GetOstrelModemId(), values[0],
        values[1]);
    ReportUnsolicited(VRIL_UNSOL_EXT_PLMN_SEARCH_INFO_IND, values, sizeof(values));
}

void UnsolicitedRegisterPlmnsChanged(const char *line, const char *second)
{
    (void)second;
    LineCursor in(line, __func__);
    char *mcc = nullptr;
    char *mnc = nullptr;
    if (!in.Str(&mcc) || !in.Str(&mnc)) {
        LogFail(__func__, "parse error");
        return;
    }
    char forbid[PROPERTY_VALUE_MAX] = {0};
    if (property_get("ro.odm.ril.forbidGSM.MCC", forbid, "") <= 0) {
        LogFail(__func__, "get prop error.");
    }
    if (forbid[0] != '\0' && strcmp(forbid, mcc) == 0) {
        QueueOnChannelZero(ResetNetworkMode);
    }
    // A short or empty MCC would match every band list and count as abroad.
    if (!IsPlmnForm(mcc, mnc) || strlen(mcc) + strlen(mnc) > CAMP_PLMN_MAX_LEN) {
        LogFail(__func__, "plmn len error");
        return;
    }
    char plmn[CAMP_PLMN_MAX_LEN + 1] = {0};
    snprintf(plmn, sizeof(plmn), "%s%s%s", mcc, strlen(mnc) == 1 ? "0" : "", mnc);
    SetCampPlmn(plmn);
    if (strncasecmp(plmn, "fffff", 5) == 0) {
        LogFail(__func__, "PLMN is invalid, ignore.");
        return;
    }
    SetRoamingBandInfo(mcc, plmn);
    ReportText(VRIL_UNSOL_EXT_REGISTER_PLMN_CHANGED, plmn);
    SetLocation(strncasecmp(mcc, "fff", 3) == 0 ? 2 : (strncmp(mcc, "460", 3) == 0 ? 0 : 1));
    if (SetRoamingNwMode(mcc) != 0) {
        LogFail(__func__, "Fix Nwmode error!");
    }
}

void UnsolicitedSysInforInd(const char *line, const char *second)
{
    (void)line;
    (void)second;
    int32_t words[SYS_INFO_WORDS] = {0};
    words[0] = 1;
    ReportUnsolicited(VRIL_UNSOL_EXT_SYS_INFO_IND, words, sizeof(words));
}

void UnsolicitedNetworkRejectInfo(const char *line, const char *second)
{
    (void)second;
    LineCursor in(line, __func__);
    char *field[9] = {};
    for (int32_t i = 0; i < 4; ++i) {
        if (!in.Str(&field[i])) {
            LogFail(__func__, "parse error");
            return;
        }
    }
    int32_t fields = 4;
    if (in.More() && in.Str(&field[4])) {
        fields = 5;
        if (in.More() && in.Str(&field[5])) {
            fields = 6;
        }
    }
    const char *report[6] = { field[0], field[1], field[2], field[3], nullptr, nullptr };
    if (fields == 6) {
        report[4] = field[5];
        report[5] = field[4];
    } else if (fields == 5) {
        report[4] = field[4];
    }
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d %s,%s,%s,%s,%s,%s", __func__, GetOstrelModemId(), report[0],
        report[1], report[2], report[3], report[4] != nullptr ? report[4] : "", report[5] != nullptr ? report[5] : "");
    ReportUnsolicited(VRIL_UNSOL_NETWORK_REJECT_CASE, report, sizeof(report));
    if (fields < 6) {
        LogFail(__func__, "field 6 missing, no record");
        return;
    }
    for (int32_t i = 6; i < 9; ++i) {
        if (!in.Str(&field[i])) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d field %d missing", __func__, GetOstrelModemId(), i + 1);
            return;
        }
    }
    uint64_t last = strtoull(field[8], nullptr, 16);
    ReportZqdRecord(ZQD_KIND_NETWORK_REJECT, { 10, DecimalOf(field[0]), DecimalOf(field[1]), DecimalOf(field[2]),
        DecimalOf(field[3]), DecimalOf(field[4]), DecimalOf(field[5]),
        static_cast<int32_t>(strtoul(field[6], nullptr, 16)), static_cast<int32_t>(strtoul(field[7], nullptr, 16)),
        static_cast<int32_t>(static_cast<uint32_t>(last)), static_cast<int32_t>(static_cast<uint32_t>(last >> 32)) });
}

void UnsolicitedAccessInfo(const char *line, const char *second)
{
    (void)second;
    LineCursor in(line, __func__);
    int32_t domain = 0;
    int32_t level = 0;
    int32_t unused = 0;
    if (!in.Int(&domain) || !in.Int(&level) || !in.Int(&unused) || !in.Int(&unused)) {
        return;
    }
    int32_t cs = 0;
    int32_t ps = 0;
    GetRestrictedStates(&cs, &ps);
    constexpr int32_t csByLevel[] = { 0, 2, 1, 4 };
    if (domain == 0 && level >= 0 && level <= 3) {
        cs = csByLevel[level];
    } else if (domain == 1 && level >= 0 && level <= 3) {
        ps = level == 0 ? 0 : 16;
    }
    SetRestrictedStates(cs, ps);
    int32_t state = cs | ps;
    ReportUnsolicited(VRIL_UNSOL_RESTRICTED_STATE_CHANGED, &state, sizeof(state));
}

void UnsolicitedNetworkChanged(const char *line, const char *second)
{
    (void)line;
    (void)second;
    if (IsClInterworkModeWithModemId(GetOstrelModemId())) {
        return;
    }
    ReportNetworkChanged();
}

void UnsolicitedNrMeasment(const char *line, const char *second)
{
    UnsolicitedNetworkChanged(line, second);
}

void UnsolicitedNetworkStateChanged(const char *line, const char *second)
{
    (void)line;
    (void)second;
    ReportNetworkChanged();
}

void UnsolicitedNetworkCgregChanged(const char *line, const char *second)
{
    (void)line;
    (void)second;
    ReportNetworkChanged();
    QueueOnChannelZero(OnDataCallListChangedEvent);
}

void UnsolicitedNetworkChangedForC5GREG(const char *line, const char *second)
{
    (void)second;
    if (!IsClInterworkModeWithModemId(GetOstrelModemId())) {
        ReportNetworkChanged();
    }
    LineCursor in(line, __func__);
    if (!in.Ok() || GetStringCommasCount(in.cur) != 5) {
        return;
    }
    int32_t status = 0;
    if (!in.Int(&status)) {
        LogFail(__func__, "parse error:commas=5, &response[0]");
        return;
    }
    int32_t tac = 0;
    uint64_t cellId = 0;
    int32_t act = 0;
    (void)AtTokNextHexInt(&in.cur, &tac);
    (void)AtTokNextLongLong(&in.cur, &cellId);
    (void)AtTokNextInt(&in.cur, &act);
    HandleAllowedNssaiReport(in.cur);
}

} // extern "C"
