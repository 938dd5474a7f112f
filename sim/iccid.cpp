// The card identity of each modem: the ICCID store, the card's "^USIMICCID:"
// report and whether it found a different card, the pre-ICCID properties,
// the ICCID the host last knew, and the host's ICCID requests.
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "at_channel.h"
#include "at_tok.h"
#include "card_status.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"
#include "iccid_internal.h"
#include "sim_status_internal.h"
#include "vril_unsol_ids.h"

namespace {

constexpr size_t ICCID_PREFIX_LEN = 7;
constexpr int32_t MODEMS_WITH_PREICCID = 2;
constexpr int32_t ESIM_PHYSICAL_SLOT = 1;
constexpr size_t ICCID_DIGITS = ICCID_TEXT_LEN - 1;
constexpr size_t ICCID_COUNTRY_LEN = 5;
constexpr int32_t ZQD_KIND_ICCID = 502;
constexpr size_t ZQD_ICCID_WORDS = 23; // 92 bytes: the kind, the count, the twenty characters and one spare word

// Set by the ICCID report; 0 while no different card has been seen.
std::array<std::atomic<int32_t>, MODEM_MAX> g_isIccidChanged {};
// 1 until a new pre-ICCID is stored, and again after a SIM data reset.
int32_t g_isUpdateIccidStatus[MODEMS_WITH_PREICCID] = { 1, 1 };

// The ICCID prefixes of the cards that get a power cycle after a PIN failure.
constexpr const char *g_pinFailResetIccid[] = { "89340", "", "", "", "" };

// The ICCID of the card, the copy kept for the PIN-failure rule and the
// ICCID the host last knew: written and read by the reader and the command
// threads.
struct IccidTexts {
    std::mutex lock;
    char iccid[ICCID_TEXT_LEN] = {};
    char iccidTemp[ICCID_TEXT_LEN] = {};
    char lastIccid[ICCID_TEXT_LEN] = {};
};
std::array<IccidTexts, MODEM_MAX> g_iccidTexts;

// The pre-ICCID and attach-APN parameters of modems 0 and 1.
struct ModemIccidKeys {
    const char *preiccid;
    const char *attachApn;
};
constexpr ModemIccidKeys kModemIccidKeys[MODEMS_WITH_PREICCID] = {
    { "persist.ril.preiccid_0", "persist.ril.is_attach_apn_0" },
    { "persist.ril.preiccid_1", "persist.ril.is_attach_apn_1" },
};

struct PreiccidRow {
    int32_t slot;
    const char *key;
};
constexpr PreiccidRow kPreiccidRows[] = {
    { 0, "ril.gsm.sim.preiccid_0" },
    { 1, "ril.gsm.sim.preiccid_1" },
};

// A closed eSIM, or its dummy profile, in physical slot 1 has no ICCID the
// host may see: whatever the modem gives is dropped.
bool IsIccidHiddenByEsim(int32_t modemId)
{
    return GetSimSlotByModemId(modemId) == ESIM_PHYSICAL_SLOT && GetCardIsEsim() != 0 &&
        (GetCloseEsimFlag() == 1 || GetCardDummyProfile() != 0);
}

void LogIccidError(const char *reason)
{
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "%s", reason);
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokIccid error return");
}

// Record 502: the host sees the whole ICCID of a card, one character a word.
void ReportIccidRecord(const char *iccid)
{
    std::array<int32_t, 1 + ICCID_DIGITS> body {};
    body[0] = static_cast<int32_t>(ICCID_DIGITS);
    for (size_t i = 0; i < ICCID_DIGITS; i++) {
        body[1 + i] = static_cast<unsigned char>(iccid[i]);
    }
    ReportZqdRecord(ZQD_KIND_ICCID, body, ZQD_ICCID_WORDS);
}

// Whether the card in a modem differs from the one its pre-ICCID parameter
// names (at most one new pre-ICCID between two SIM data resets), and
// whether the attach APN has to be set up again.
int32_t IccidChangedOf(int32_t modemId, const char *prefix)
{
    if (modemId >= MODEMS_WITH_PREICCID) {
        return 0;
    }
    const ModemIccidKeys &keys = kModemIccidKeys[modemId];
    char preiccid[PROPERTY_VALUE_MAX] = {0};
    char attachApn[PROPERTY_VALUE_MAX] = {0};
    property_get(keys.preiccid, preiccid, "");
    property_get(keys.attachApn, attachApn, "true");
    int32_t changed = 0;
    if (strcmp(prefix, preiccid) != 0 && g_isUpdateIccidStatus[modemId] == 1) {
        property_set(keys.preiccid, prefix);
        g_isUpdateIccidStatus[modemId] = 0;
        changed = preiccid[0] != '\0' ? 1 : 0;
    }
    if (strcmp(attachApn, "false") == 0) {
        property_set(keys.attachApn, "true");
        changed = 1;
    }
    return changed;
}

void CopyIccid(int32_t modemId, char (&out)[ICCID_TEXT_LEN])
{
    IccidTexts &texts = g_iccidTexts[modemId];
    std::lock_guard<std::mutex> guard(texts.lock);
    memcpy(out, texts.iccid, ICCID_TEXT_LEN);
}

} // namespace

void StoreIccidText(int32_t modemId, const char *iccid)
{
    IccidTexts &texts = g_iccidTexts[modemId];
    std::lock_guard<std::mutex> guard(texts.lock);
    snprintf(texts.iccid, ICCID_TEXT_LEN, "%.20s", iccid == nullptr ? "" : iccid);
}

extern "C" {

int32_t IsIccidChanged(void)
{
    return g_isIccidChanged[GetOstrelModemId()].load(std::memory_order_relaxed);
}

// The calling thread's own copy, valid until the thread asks again.
const char *GetIccid(void)
{
    thread_local char copies[MODEM_MAX][ICCID_TEXT_LEN];
    int32_t modemId = GetOstrelModemId();
    CopyIccid(modemId, copies[modemId]);
    return copies[modemId];
}

void ClearIccid(void)
{
    StoreIccidText(GetOstrelModemId(), "");
}

int32_t IsIccidEmpty(void)
{
    return GetIccid()[0] == '\0' ? 1 : 0;
}

int32_t *GetIsUpdateIccidStatusAddr(void)
{
    int32_t modemId = GetOstrelModemId();
    return modemId < MODEMS_WITH_PREICCID ? &g_isUpdateIccidStatus[modemId] : nullptr;
}

void SavePreiccidToProp(const char *value)
{
    int32_t slot = GetSimSlotByModemId(GetOstrelModemId());
    for (const PreiccidRow &row : kPreiccidRows) {
        if (row.slot == slot) {
            property_set(row.key, value == nullptr ? "" : value);
            return;
        }
    }
}

// AT^ICCID? -> ^ICCID: <iccid>   the first 20 characters are kept
int32_t GetIccidByAt(void)
{
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d", __func__, modemId);
    AtResponse *answer = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^ICCID?", "^ICCID:", &answer);
    AtResponsePtr guard(answer);
    char *cursor = SimAnswerLineOrLog(ret, answer, __func__);
    if (cursor == nullptr) {
        return -1;
    }
    if (AtTokStart(&cursor) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d ICCID AtTokStart error", __func__, modemId);
        return -1;
    }
    char *iccid = nullptr;
    if (AtTokNextStr(&cursor, &iccid) != 0 || iccid == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d ICCID AtTokNextStr error", __func__, modemId);
        return -1;
    }
    StoreIccidText(modemId, IsIccidHiddenByEsim(modemId) ? "" : iccid);
    return 0;
}

void SavePreiccidValueToProp(void)
{
    char prefix[ICCID_PREFIX_LEN + 1] = {0};
    snprintf(prefix, sizeof(prefix), "%s", GetIccid());
    SavePreiccidToProp(prefix);
}

// ^USIMICCID: <iccid>   the first 20 characters are kept
void UnsolicitedSimIccidChanged(const char *line, const char *second)
{
    (void)second;
    int32_t modemId = GetOstrelModemId();
    if (line == nullptr) {
        LogIccidError("s is NULL");
        return;
    }
    std::string copy(line);
    char *cursor = copy.data();
    char *iccid = nullptr;
    if (AtTokStart(&cursor) != 0) {
        LogIccidError("AtTokStart(&line) error");
        return;
    }
    if (AtTokNextStr(&cursor, &iccid) != 0) {
        LogIccidError("AtTokNextStr error");
        return;
    }
    IccidTexts &texts = g_iccidTexts[modemId];
    bool hidden = IsIccidHiddenByEsim(modemId);
    char stored[ICCID_TEXT_LEN] = {0};
    {
        std::lock_guard<std::mutex> guard(texts.lock);
        snprintf(texts.iccid, ICCID_TEXT_LEN, "%.20s", hidden ? "" : iccid);
        snprintf(texts.iccidTemp, ICCID_TEXT_LEN, "%.20s", hidden ? "" : iccid);
        memcpy(stored, texts.iccid, ICCID_TEXT_LEN);
    }
    if (hidden) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokIccid error return");
        return;
    }
    char prefix[ICCID_PREFIX_LEN + 1] = {0};
    snprintf(prefix, sizeof(prefix), "%s", stored);
    if (strlen(stored) == ICCID_DIGITS) {
        ReportIccidRecord(stored);
    }
    int32_t changed = IccidChangedOf(modemId, prefix);
    g_isIccidChanged[modemId].store(changed, std::memory_order_relaxed);
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d g_isIccidChanged: %d", __func__, modemId, changed);
    ReportUnsolicited(VRIL_UNSOL_EXT_ICCID_CHANGED, &changed, sizeof(changed));

    std::lock_guard<std::mutex> guard(texts.lock);
    if (texts.lastIccid[0] != '\0') {
        // The host knew this card: its PIN may be entered silently.
        if (strcmp(texts.lastIccid, stored) == 0) {
            property_set("odm.ril.modem.auto_sim_pin", "true");
        }
        texts.lastIccid[0] = '\0';
    }
}

int32_t GetIccidCountry(void)
{
    int32_t modemId = GetOstrelModemId();
    char country[ICCID_COUNTRY_LEN + 1] = {0};
    {
        IccidTexts &texts = g_iccidTexts[modemId];
        std::lock_guard<std::mutex> guard(texts.lock);
        snprintf(country, sizeof(country), "%s", texts.iccidTemp);
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d ICCID: %s", __func__, modemId, country);
    int32_t index = 0;
    for (const char *prefix : g_pinFailResetIccid) {
        if (prefix[0] != '\0' && strcmp(country, prefix) == 0) {
            return index;
        }
        index++;
    }
    return -1;
}

void RequestGetIccid(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    int32_t modemId = GetOstrelModemId();
    char iccid[ICCID_TEXT_LEN] = {0};
    CopyIccid(modemId, iccid);
    if (iccid[0] != '\0') {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d VRIL_REQUEST_EXT_GET_ICCID %7.7s***", __func__, modemId, iccid);
    } else if (GetIccidByAt() != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "GetIccidByAt fail");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    } else {
        CopyIccid(modemId, iccid);
    }
    // The text of the store, which the eSIM rule may have left empty; the
    // host reads it as a text, whatever the length says.
    CompleteRequest(token, VRIL_E_SUCCESS, iccid, 1);
}

void RequestSetSimCardLastIccid(const void *data, size_t dataLen, void *token)
{
    (void)dataLen;
    int32_t modemId = GetOstrelModemId();
    if (data == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "data is NULL");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    const char *iccid = static_cast<const char *>(data);
    size_t length = strnlen(iccid, ICCID_TEXT_LEN);
    if (length > ICCID_DIGITS) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "strncpy_s fail");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    {
        IccidTexts &texts = g_iccidTexts[modemId];
        std::lock_guard<std::mutex> guard(texts.lock);
        memcpy(texts.lastIccid, iccid, length);
        texts.lastIccid[length] = '\0';
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

int32_t IsDomesticCard(void)
{
    if (strncmp(GetIccid(), "8986", strlen("8986")) == 0) {
        return 1;
    }
    return strncmp(GetImsi(), "460", strlen("460")) == 0 ? 1 : 0;
}

} // extern "C"
