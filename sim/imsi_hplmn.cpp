// The IMSI caches and the home PLMN of each modem: the host's IMSI
// requests, the IMSI/HPLMN read ("AT^HPLMN?" is asked while the card's HPLMN
// is still to be read; its "^HPLMN:" answer arrives as a report), and the
// "^HPLMN:" report that caches the IMSI, builds EF-AD, tells the host the
// HPLMN and EHPLMN list and starts the carrier-data pushes.
#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <strings.h>

#include "at_channel.h"
#include "at_tok.h"
#include "at_validator.h"
#include "card_status.h"
#include "cdma_side.h"
#include "cloud_services.h"
#include "modem_control.h"
#include "modem_init.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "sim_services.h"
#include "vril_unsol_ids.h"

namespace {

constexpr size_t IMSI_TEXT_LEN = 16;  // at most 15 digits and the terminator
constexpr size_t IMSI_MAX_DIGITS = IMSI_TEXT_LEN - 1;
constexpr size_t HPLMN_TEXT_LEN = 7;  // MCC and MNC, at most six digits, and the terminator
constexpr size_t HPLMN_MAX_DIGITS = HPLMN_TEXT_LEN - 1;
constexpr int32_t MCC_DIGITS = 3;
constexpr size_t CDMA_GSM_IMSI_LEN = 32;
constexpr size_t EHPLMN_LIST_REPORT_LEN = HPLMN_PLMN_LIST_TEXT_LEN - 1;
constexpr int32_t MNC_LEN_KEEP_AD = 3;
constexpr int32_t EF_AD_ENUM = 4;
constexpr int32_t EF_AD_BYTES = 4;
constexpr int32_t SW1_OK = 0x90;
constexpr int32_t SW1_NOT_FOUND = 0x6A;
constexpr int32_t SW2_NOT_FOUND = 0x82;
constexpr int32_t USER_AGENT_CHANNEL = 1;
constexpr int32_t UPLMN_CHANNEL = 1;
constexpr const char *UPLMN_REWRITE_HPLMN = "52501";

// 1 until the card's first "^HPLMN:" has been read, and again after a SIM refresh.
std::array<std::atomic<int32_t>, MODEM_MAX> g_needGetHplmn { 1, 1, 1 };
// The cached texts of a modem, written by the reader thread ("^HPLMN:")
// and the command threads (the requests), read by every thread.
struct ImsiTexts {
    std::mutex lock;
    char imsi[IMSI_TEXT_LEN] = {};
    char cImsi[IMSI_TEXT_LEN] = {};
    char hplmn[HPLMN_TEXT_LEN] = {};
};
std::array<ImsiTexts, MODEM_MAX> g_imsiTexts;
std::array<std::atomic<int32_t>, MODEM_MAX> g_imsiLoaded {};
std::array<std::atomic<int32_t>, MODEM_MAX> g_cImsiLoaded {};

// At most the first count characters of text into store (a text slot of
// `size` bytes), always terminated.
void StoreText(char *store, size_t size, const char *text, size_t count)
{
    size_t n = strnlen(text, std::min(count, size - 1));
    memcpy(store, text, n);
    store[n] = '\0';
}

template <size_t N>
void WriteText(int32_t modemId, char (ImsiTexts::*field)[N], const char *text, size_t count)
{
    ImsiTexts &texts = g_imsiTexts[modemId];
    std::lock_guard<std::mutex> guard(texts.lock);
    StoreText(texts.*field, N, text, count);
}

template <size_t N>
void ReadText(int32_t modemId, char (ImsiTexts::*field)[N], char (&out)[N])
{
    ImsiTexts &texts = g_imsiTexts[modemId];
    std::lock_guard<std::mutex> guard(texts.lock);
    memcpy(out, texts.*field, N);
}

// The getters hand out the calling thread's own copy of a text, valid
// until that thread asks for the same text again.
template <auto Field, size_t N>
const char *Snapshot()
{
    thread_local char copies[MODEM_MAX][N];
    int32_t modemId = GetOstrelModemId();
    ReadText(modemId, Field, copies[modemId]);
    return copies[modemId];
}

bool IsCardSeen()
{
    SimstState state = GetSimstState();
    return state != SIMST_STATE_INVALID && state != SIMST_STATE_ABSENT;
}

// The first line of a numeric answer, or nullptr after logging the failure.
char *NumericLine(int32_t ret, const AtResponse *answer)
{
    if (ret != 0 || answer == nullptr || answer->success == 0 || answer->intermediates == nullptr) {
        return nullptr;
    }
    return answer->intermediates->line;
}

// The host's application id asks for the card's own IMSI (no id, or the
// GSM/UMTS application) that the cache holds.
bool AsksForCachedImsi(const void *data, size_t dataLen)
{
    if (data == nullptr) {
        return true;
    }
    if (dataLen < sizeof(char *)) {
        return false;
    }
    const char *aid = static_cast<char *const *>(data)[0];
    return aid != nullptr && (strcasecmp(aid, "USIM_AID") == 0 || strcasecmp(aid, "GSM_FAKE_AID") == 0);
}

// AT^MEID? -> ^MEID: "<meid>","<pesn>","<uimid>"   the UIM id goes to its parameter
void RefreshUimId(int32_t modemId)
{
    AtResponse *answer = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^MEID?", "^MEID:", &answer);
    AtResponsePtr guard(answer);
    if (ret != 0 || answer == nullptr || answer->success == 0 || answer->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, modemId, ret);
        return;
    }
    char *cursor = answer->intermediates->line;
    char *meid = nullptr;
    char *pesn = nullptr;
    char *uimId = nullptr;
    if (AtTokStart(&cursor) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokStart(&line) failed");
    } else if (AtTokNextStr(&cursor, &meid) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextStr(&MEID) failed");
    } else if (AtTokNextStr(&cursor, &pesn) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextStr(&PESN) failed");
    } else if (AtTokNextStr(&cursor, &uimId) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextStr(&UIM_ID) failed");
    } else {
        property_set("persist.ril.zvuimid", uimId);
    }
}

// Modem text that goes on to the pushes as a PLMN must be digits.
bool IsDigitText(const char *text)
{
    return IsValidAtField(text, AtField::DIGITS, 0);
}

// What the parse of a "^HPLMN:" line left for the pushes.
struct HplmnParse {
    char *imsi = nullptr;
    MallocPtr<char> hplmn; // the first MNC length + 3 characters of the IMSI
    const char *failure = nullptr;
};

// ^HPLMN: <imsi>,<mnc length>,<count>[,<ehplmn>]...   steps up to the EHPLMN report
void ParseHplmnLine(int32_t modemId, char *line, ImsiHplmnLineInfo &info, HplmnParse &out)
{
    char *cursor = line;
    int32_t mncLen = 0;
    if (AtTokStart(&cursor) != 0) {
        out.failure = "AtTokStart(tok) error";
        return;
    }
    if (AtTokNextStr(&cursor, &out.imsi) != 0) {
        out.failure = "AtTokNextStr(tok) error";
        return;
    }
    // An empty IMSI is the short IMSI below; anything but digits is garbage.
    if (out.imsi[0] != '\0' && !IsDigitText(out.imsi)) {
        out.failure = "imsi is not digits";
        return;
    }
    info.imsi = out.imsi;
    if (AtTokNextInt(&cursor, &mncLen) != 0) {
        out.failure = "AtTokNextInt(tok) error";
        return;
    }
    // A negative length, or one that would overflow with the MCC, is no length.
    int64_t hplmnLen = static_cast<int64_t>(mncLen) + MCC_DIGITS;
    if (mncLen < 0 || hplmnLen > INT32_MAX || static_cast<int64_t>(strlen(out.imsi)) < hplmnLen) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] get imsi failed", "ProcessUnslImsiHplmnLine");
        return;
    }
    SaveImsiAndAdToCache(out.imsi, mncLen);
    char reported[HPLMN_TEXT_LEN] = {0};
    if (hplmnLen <= static_cast<int64_t>(HPLMN_MAX_DIGITS)) {
        memcpy(reported, out.imsi, static_cast<size_t>(hplmnLen));
    }
    ReportUnsolicited(VRIL_UNSOL_EXT_HPLMN, reported, sizeof(reported));
    out.hplmn.reset(strndup(out.imsi, static_cast<size_t>(hplmnLen)));
    if (out.hplmn == nullptr) {
        out.failure = "RIL_STRDUP(hplmn) return NULL";
        return;
    }

    int32_t count = 0;
    if (AtTokNextInt(&cursor, &count) != 0) {
        out.failure = "AtTokNextInt(tok) error";
        return;
    }
    info.plmnCount = std::clamp(count, 0, HPLMN_PLMN_LIST_MAX);
    g_needGetHplmn[modemId].store(0, std::memory_order_relaxed);

    char oldHplmn[HPLMN_TEXT_LEN] = {0};
    char newHplmn[HPLMN_TEXT_LEN] = {0};
    {
        ImsiTexts &texts = g_imsiTexts[modemId];
        std::lock_guard<std::mutex> guard(texts.lock);
        StoreText(oldHplmn, sizeof(oldHplmn), texts.hplmn, HPLMN_MAX_DIGITS);
        StoreText(texts.hplmn, HPLMN_TEXT_LEN, out.hplmn.get(), HPLMN_MAX_DIGITS);
        StoreText(newHplmn, sizeof(newHplmn), texts.hplmn, HPLMN_MAX_DIGITS);
    }
    if (strcmp(oldHplmn, newHplmn) != 0) {
        RequestAsyncTimedCallback(RequestSetUserAgent, nullptr, nullptr, USER_AGENT_CHANNEL);
    }

    std::string list;
    for (int32_t i = 0; i < info.plmnCount; i++) {
        char *entry = nullptr;
        if (AtTokNextStr(&cursor, &entry) != 0) {
            out.failure = "AtTokNextStr(tok) error";
            return;
        }
        if (!IsDigitText(entry)) {
            out.failure = "ehplmn is not digits";
            return;
        }
        info.plmnList[i] = entry;
        list.append(entry, strnlen(entry, HPLMN_MAX_DIGITS)).append(",");
    }
    list.append(out.hplmn.get(), strnlen(out.hplmn.get(), HPLMN_MAX_DIGITS));
    StoreText(info.plmnListText, sizeof(info.plmnListText), list.c_str(), list.size());
    ReportUnsolicited(VRIL_UNSOL_EXT_EHPLMN_LIST, info.plmnListText, EHPLMN_LIST_REPORT_LEN);
}

} // namespace

extern "C" {

const char *GetImsi(void)
{
    return Snapshot<&ImsiTexts::imsi, IMSI_TEXT_LEN>();
}

int32_t IsImsiLoaded(void)
{
    return g_imsiLoaded[GetOstrelModemId()].load(std::memory_order_relaxed);
}

int32_t IsImsiEmpty(void)
{
    return GetImsi()[0] == '\0' ? 1 : 0;
}

void InitGutlImsiData(void)
{
    int32_t modemId = GetOstrelModemId();
    WriteText(modemId, &ImsiTexts::imsi, "", 0);
    g_imsiLoaded[modemId].store(0, std::memory_order_relaxed);
}

const char *GetCdmaImsi(void)
{
    return Snapshot<&ImsiTexts::cImsi, IMSI_TEXT_LEN>();
}

int32_t IsCdmaImsiLoaded(void)
{
    return g_cImsiLoaded[GetOstrelModemId()].load(std::memory_order_relaxed);
}

void InitCdmaImsiData(void)
{
    int32_t modemId = GetOstrelModemId();
    WriteText(modemId, &ImsiTexts::cImsi, "", 0);
    g_cImsiLoaded[modemId].store(0, std::memory_order_relaxed);
}

int32_t UpdateCdmaImsiData(const char *line)
{
    if (line == nullptr) {
        return 0;
    }
    int32_t modemId = GetOstrelModemId();
    size_t n = strnlen(line, IMSI_MAX_DIGITS);
    if (IsCardSeen()) {
        WriteText(modemId, &ImsiTexts::cImsi, line, n);
        g_cImsiLoaded[modemId].store(1, std::memory_order_relaxed);
    }
    return static_cast<int32_t>(n);
}

const char *GetHplmn(void)
{
    return Snapshot<&ImsiTexts::hplmn, HPLMN_TEXT_LEN>();
}

void SetNeedGetHplmnFlag(int32_t value)
{
    g_needGetHplmn[GetOstrelModemId()].store(value, std::memory_order_relaxed);
}

void SaveImsiAndAdToCache(const char *imsi, int32_t mncLen)
{
    int32_t modemId = GetOstrelModemId();
    if (imsi != nullptr) {
        WriteText(modemId, &ImsiTexts::imsi, imsi, IMSI_MAX_DIGITS);
        g_imsiLoaded[modemId].store(1, std::memory_order_relaxed);
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d save imsi %5.5s to cache", __func__, modemId, imsi);
    }
    if (mncLen == MNC_LEN_KEEP_AD) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d mncLen 3, EF-AD kept", __func__, modemId);
        return;
    }
    uint32_t adFile = static_cast<uint32_t>(GetFileIdByEnum(EF_AD_ENUM));
    if (mncLen < 1) {
        BuildResponseResult(adFile, 0, SW1_NOT_FOUND, SW2_NOT_FOUND, nullptr);
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d mncLen is invalid", __func__, modemId);
        return;
    }
    // Administrative data: three bytes of 0, then the MNC length.
    char content[EF_AD_BYTES * 2 + 1] = {0};
    snprintf(content, sizeof(content), "000000%02X", static_cast<unsigned>(mncLen) & 0xFFU);
    BuildResponseResult(adFile, EF_AD_BYTES, SW1_OK, 0x00, content);
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d build unsol EF-AD content: %s", __func__, modemId, content);
}

void GetImsiHplmn(void *param)
{
    (void)param;
    int32_t modemId = GetOstrelModemId();
    int32_t need = g_needGetHplmn[modemId].load(std::memory_order_relaxed);
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d g_needGetHplmn = %d", __func__, modemId, need);
    if (need == 0 && GetSimSciStateFlag() != 1) {
        return;
    }
    int32_t ret = SendAtCommand("AT^HPLMN?", nullptr);
    if (ret < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, cmd return errno: %d", __func__, modemId, ret);
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d error", __func__, modemId);
    }
}

void UnsolicitedImsiHplmn(const char *line, const char *second)
{
    (void)second;
    int32_t modemId = GetOstrelModemId();
    // The line is refused whole, or has taken effect up to its first broken
    // field: either way no push runs, and the radio check ends it.
    auto failed = [modemId](const char *step, const char *reason) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s", step, modemId, reason);
        if (strcmp(step, "ProcessUnslImsiHplmnLine") == 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "ProcessUnslMccLine error");
        }
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] parse hplmn failed", "UnsolicitedImsiHplmn");
        CheckQuickRadioPower();
    };
    if (line == nullptr) {
        failed(__func__, "Input param s is NULL");
        return;
    }
    MallocPtr<char> copy(strdup(line));
    if (copy == nullptr) {
        failed(__func__, "RIL_STRDUP(s) return NULL");
        return;
    }
    char oldImsi[IMSI_TEXT_LEN] = {0};
    ReadText(modemId, &ImsiTexts::imsi, oldImsi);
    ImsiHplmnLineInfo info {};
    HplmnParse parse;
    ParseHplmnLine(modemId, copy.get(), info, parse);
    if (parse.failure != nullptr) {
        failed("ProcessUnslImsiHplmnLine", parse.failure);
        return;
    }

    char hplmn[HPLMN_TEXT_LEN] = {0};
    char imsi[IMSI_TEXT_LEN] = {0};
    ReadText(modemId, &ImsiTexts::hplmn, hplmn);
    ReadText(modemId, &ImsiTexts::imsi, imsi);
    if (strcmp(hplmn, UPLMN_REWRITE_HPLMN) == 0 && strcmp(oldImsi, imsi) != 0) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] IMSI CHANGE & HPLMN = 52501", __func__);
        RequestAsyncTimedCallback(ProcessUplmnDataWithDplmn, nullptr, nullptr, UPLMN_CHANNEL);
    }
    // The pushes are never handed a NULL text: a short IMSI leaves no HPLMN.
    char noHplmn[1] = { '\0' };
    // A copy: the version record is reloaded on other threads meanwhile
    // ("00.00.000" when there is no cloud data).
    std::string version = GetCloudVersionText();
    info.cloudVersion = version.data();
    info.hplmn = parse.hplmn != nullptr ? parse.hplmn.get() : noHplmn;
    if (info.imsi == nullptr) {
        info.imsi = noHplmn;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] cellular cloud data version is: %s", __func__, info.cloudVersion);
    int32_t found = 0;
    ProccessDplmn(&found, &info);
    found = 0;
    ProcessBorder(&found, &info);
    copy.reset();
    parse.hplmn.reset();
    CheckQuickRadioPower();
}

void RequestGetImsi(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    char imsi[IMSI_TEXT_LEN] = {0};
    ReadText(modemId, &ImsiTexts::imsi, imsi);
    if (g_imsiLoaded[modemId].load(std::memory_order_relaxed) == 1 && imsi[0] != '\0' &&
        AsksForCachedImsi(data, dataLen)) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d imsi %5.5s from cache", __func__, modemId, imsi);
        CompleteRequest(token, VRIL_E_SUCCESS, imsi, strlen(imsi));
        return;
    }
    AtResponse *answer = nullptr;
    int32_t ret = SendNumericAtCommand("AT+CIMI", &answer);
    AtResponsePtr guard(answer);
    char *line = NumericLine(ret, answer);
    if (line == nullptr) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        InitGutlImsiData();
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d at+cimi return error", __func__, modemId);
        return;
    }
    if (line[0] == '\0') {
        CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
        return;
    }
    size_t n = strnlen(line, IMSI_MAX_DIGITS);
    if (IsCardSeen()) {
        WriteText(modemId, &ImsiTexts::imsi, line, n);
        g_imsiLoaded[modemId].store(1, std::memory_order_relaxed);
    }
    CompleteRequest(token, VRIL_E_SUCCESS, line, n);
}

void RequestGetCimsi(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    int32_t modemId = GetOstrelModemId();
    if (IsCdmaSupported() && GetCdmaModeSide() == modemId) {
        RefreshUimId(modemId);
    }
    char imsi[IMSI_TEXT_LEN] = {0};
    ReadText(modemId, &ImsiTexts::cImsi, imsi);
    if (g_cImsiLoaded[modemId].load(std::memory_order_relaxed) == 1 && imsi[0] != '\0') {
        CompleteRequest(token, VRIL_E_SUCCESS, imsi, strlen(imsi));
        return;
    }
    AtResponse *answer = nullptr;
    int32_t ret = SendNumericAtCommand("AT^CCIMI", &answer);
    AtResponsePtr guard(answer);
    char *line = NumericLine(ret, answer);
    if (line == nullptr) {
        InitCdmaImsiData();
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d end error", __func__, modemId);
        return;
    }
    int32_t n = UpdateCdmaImsiData(line);
    CompleteRequest(token, VRIL_E_SUCCESS, line, static_cast<size_t>(n));
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d end", __func__, modemId);
}

// Never fails: an IMSI pair not yet read is answered as an empty text.
void RequestGetCdmaGsmImsi(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    int32_t modemId = GetOstrelModemId();
    char pair[CDMA_GSM_IMSI_LEN] = {0};
    if (g_imsiLoaded[modemId].load(std::memory_order_relaxed) == 1 &&
        g_cImsiLoaded[modemId].load(std::memory_order_relaxed) == 1) {
        char imsi[IMSI_TEXT_LEN] = {0};
        char cImsi[IMSI_TEXT_LEN] = {0};
        ReadText(modemId, &ImsiTexts::imsi, imsi);
        ReadText(modemId, &ImsiTexts::cImsi, cImsi);
        snprintf(pair, sizeof(pair), "%s,%s", cImsi, imsi);
        CompleteRequest(token, VRIL_E_SUCCESS, pair, sizeof(pair));
        return;
    }
    int32_t cardMode = -1;
    int32_t hasC = -1;
    int32_t hasG = -1;
    GetCardTypeTriple(&cardMode, &hasC, &hasG);
    if (GetCurSimStatus() == SIM_STATUS_READY && hasC != 0) {
        // Read now so that the next request finds the pair.
        AtResponse *answer = nullptr;
        int32_t ret = SendNumericAtCommand("AT^CCIMI", &answer);
        AtResponsePtr guard(answer);
        char *line = NumericLine(ret, answer);
        if (line != nullptr) {
            UpdateCdmaImsiData(line);
        } else {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, modemId, ret);
            InitCdmaImsiData();
        }
        CompleteRequest(token, VRIL_E_SUCCESS, pair, 0);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, pair, 0);
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d g_imsi and c_imsi not loaded, return SUCCESS but empty", __func__,
        modemId);
}

} // extern "C"
