// The PIN, PUK and SIM-lock retry counters of each modem, kept in memory and
// in two sets of parameters (shared by all modems, and per physical slot),
// and the power cycle of the card after a PIN failure.
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "at_channel.h"
#include "at_tok.h"
#include "modem_control.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"
#include "sim_status_internal.h"
#include "vril_request_ids.h"

namespace {

constexpr size_t SIM_LOCK_TEXT_MAX = 24;
constexpr size_t SIM_LOCK_NUMBER_MAX = 3;
constexpr useconds_t HVSST_SETTLE_US = 200 * 1000;

// Written by the modem's command threads: each word is read and written
// whole, the four of a refresh one by one.
std::array<std::array<int32_t, PIN_RETRY_COUNT>, MODEM_MAX> g_pinPukRetriesInt { {
    { -1, -1, -1, -1 },
    { -1, -1, -1, -1 },
    { -1, -1, -1, -1 },
} };

std::array<std::atomic<int32_t>, MODEM_MAX> g_simPinFailFlag {};

// The counters' keys in the order PIN1, PIN2, PUK1, PUK2: the shared set
// (the last refresh of any modem wins), then one set per physical slot.
using RetryKeys = std::array<const char *, PIN_RETRY_COUNT>;
constexpr RetryKeys g_pinPukRetriesProp = {
    "ril.gsm.sim.num.pin", "ril.gsm.sim.num.pin2", "ril.gsm.sim.num.puk", "ril.gsm.sim.num.puk2",
};
constexpr std::array<RetryKeys, MODEM_MAX> g_pinPukRetriesPropSlotArray = { {
    { "ril.gsm.slot1.num.pin1", "ril.gsm.slot1.num.pin2", "ril.gsm.slot1.num.puk1", "ril.gsm.slot1.num.puk2" },
    { "ril.gsm.slot2.num.pin1", "ril.gsm.slot2.num.pin2", "ril.gsm.slot2.num.puk1", "ril.gsm.slot2.num.puk2" },
    { "ril.gsm.slot3.num.pin1", "ril.gsm.slot3.num.pin2", "ril.gsm.slot3.num.puk1", "ril.gsm.slot3.num.puk2" },
} };
// The SIM-lock text of slots 0 and 1; slot 2 has none.
constexpr const char *g_simLockProp[] = { "ril.gsm.sim.num.simlock", "ril.gsm.sim1.num.simlock" };

int32_t LoadCounter(int32_t &word)
{
    return std::atomic_ref<int32_t>(word).load(std::memory_order_relaxed);
}

void StoreCounter(int32_t &word, int32_t value)
{
    std::atomic_ref<int32_t>(word).store(value, std::memory_order_relaxed);
}

void AppendLockEntry(std::string &text, const std::string &entry)
{
    if (text.size() + entry.size() + 1 <= SIM_LOCK_TEXT_MAX) {
        text.append(entry).append(",");
    }
}

// ^SIMLOCKDATAREAD: "<category>",<state>[,"<code type>",<n>,<left>]   one line a category:
// "-1" for a category that is off or not a PIN, "-2" for a PIN with both numbers 0, else <left>
bool ReadSimLockText(std::string &text)
{
    AtResponse *answer = nullptr;
    int32_t ret = SendMultilineAtCommand("AT^SIMLOCKDATAREAD?", "^SIMLOCKDATAREAD:", &answer);
    AtResponsePtr guard(answer);
    if (ret != 0 || answer == nullptr || answer->success == 0) {
        return false;
    }
    for (const AtLine *line = answer->intermediates; line != nullptr; line = line->next) {
        std::string copy(line->line);
        char *cursor = copy.data();
        char *category = nullptr;
        int32_t state = 0;
        if (AtTokStart(&cursor) != 0 || AtTokNextStr(&cursor, &category) != 0 ||
            AtTokNextInt(&cursor, &state) != 0) {
            return false;
        }
        if (state == 0) {
            AppendLockEntry(text, "-1");
            continue;
        }
        char *codeType = nullptr;
        if (AtTokNextStr(&cursor, &codeType) != 0) {
            return false;
        }
        if (strcmp(codeType, "PIN") != 0) {
            AppendLockEntry(text, "-1");
            continue;
        }
        int32_t first = 0;
        int32_t left = 0;
        if (AtTokNextInt(&cursor, &first) != 0 || AtTokNextInt(&cursor, &left) != 0) {
            return false;
        }
        char number[SIM_LOCK_NUMBER_MAX + 1] = {0};
        snprintf(number, sizeof(number), "%d", left);
        AppendLockEntry(text, first == 0 && left == 0 ? "-2" : number);
    }
    return true;
}

void RefreshSimLockRetries(int32_t modemId, int32_t slot)
{
    std::string text;
    if (!ReadSimLockText(text)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d GetNumRetriesForSIMLock Failed", __func__, modemId);
        return;
    }
    if (text.empty() || slot < 0 || slot >= static_cast<int32_t>(std::size(g_simLockProp))) {
        return;
    }
    text.pop_back(); // the last comma
    property_set(g_simLockProp[slot], text.c_str());
}

void WriteCounter(const char *key, int32_t value)
{
    char text[PROPERTY_VALUE_MAX] = {0};
    snprintf(text, sizeof(text), "%u", static_cast<uint32_t>(value));
    property_set(key, text);
}

} // namespace

extern "C" {

void RefreshNumRetries(void)
{
    int32_t modemId = GetOstrelModemId();
    int32_t slot = GetSimSlotByModemId(modemId);
    RefreshSimLockRetries(modemId, slot);
    int32_t *row = g_pinPukRetriesInt[modemId].data();
    if (GetNumRetriesForAllPins(row) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d GetNumRetriesForAllPins Failed", __func__, modemId);
        return;
    }
    for (int32_t i = 0; i < PIN_RETRY_COUNT; i++) {
        int32_t value = LoadCounter(row[i]);
        WriteCounter(g_pinPukRetriesProp[i], value);
        if (slot >= 0 && slot < MODEM_MAX) {
            WriteCounter(g_pinPukRetriesPropSlotArray[slot][i], value);
        }
    }
}

int32_t *GetPinPukRetriesIntAddr(void)
{
    return g_pinPukRetriesInt[GetOstrelModemId()].data();
}

// ^CPIN: <code>,[<count>],<puk1>,<pin1>,<puk2>,<pin2>
int32_t GetNumRetriesForAllPins(int32_t row[PIN_RETRY_COUNT])
{
    AtResponse *answer = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^CPIN?", "^CPIN:", &answer);
    AtResponsePtr guard(answer);
    char *line = SimAnswerLineOrLog(ret, answer, __func__);
    if (line == nullptr) {
        return -1;
    }
    // The code text and the count are skipped as they stand, up to the second comma.
    char *cursor = strchr(line, ',');
    cursor = cursor == nullptr ? nullptr : strchr(cursor + 1, ',');
    if (cursor == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "line is NULL");
        return -1;
    }
    cursor++;
    constexpr int32_t kOrder[PIN_RETRY_COUNT] = { PIN_RETRY_PUK1, PIN_RETRY_PIN1, PIN_RETRY_PUK2, PIN_RETRY_PIN2 };
    for (int32_t index : kOrder) {
        int32_t value = 0;
        if (AtTokNextInt(&cursor, &value) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt error");
            return -1;
        }
        StoreCounter(row[index], value);
    }
    return 0;
}

int32_t GetPin1NumRetry(int32_t requestId)
{
    int32_t *row = GetPinPukRetriesIntAddr();
    return LoadCounter(row[requestId == VRIL_REQUEST_ENTER_SIM_PIN ? PIN_RETRY_PIN1 : PIN_RETRY_PUK1]);
}

int32_t GetPin2NumRetry(int32_t requestId)
{
    int32_t *row = GetPinPukRetriesIntAddr();
    return LoadCounter(row[requestId == VRIL_REQUEST_ENTER_SIM_PIN2 ? PIN_RETRY_PIN2 : PIN_RETRY_PUK2]);
}

int32_t GetSimPinFailFlag(void)
{
    return g_simPinFailFlag[GetOstrelModemId()].load(std::memory_order_relaxed);
}

void SetSimPinFailFlag(int32_t flag)
{
    g_simPinFailFlag[GetOstrelModemId()].store(flag, std::memory_order_relaxed);
}

// Cards of the listed issuers need a power cycle after a PIN failure; when
// the card cannot be cycled, the modem is reset and the PIN entered
// silently afterwards.
void SimPinFailReset(void)
{
    if (GetIccidCountry() < 0) {
        return;
    }
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d repower simCard", __func__, modemId);
    SetSimPinFailFlag(1);
    int32_t off = SendAtCommandExpectOk(__func__, "AT^HVSST=1,0");
    usleep(HVSST_SETTLE_US);
    int32_t on = SendAtCommandExpectOk(__func__, "AT^HVSST=1,1");
    if (off != 0 || on != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d hvsst fail resetRild begin", __func__, modemId);
        property_set("odm.ril.modem.auto_sim_pin", "true");
        ResetRildWithModemId(0, modemId);
    }
}

} // extern "C"
