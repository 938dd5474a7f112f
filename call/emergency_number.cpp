// Emergency numbers. The modem keeps its list in non-volatile memory: the
// configured lists are written into it when a card comes or goes, and on the
// host's request. The list the modem applies comes back entry by entry in
// "^XLEMA:" lines, which become the host's two emergency-number reports and
// the last complete list that the dial code's emergency test reads.
//
// The card presence, the pending list and the record arrays are written on
// the reader thread only; the last complete list is also read by command
// threads, so it is kept under a lock of its own.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

#include "at_channel.h"
#include "at_tok.h"
#include "at_validator.h"
#include "call_control.h"
#include "call_internal.h"
#include "call_services.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "sim_services.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

static_assert(sizeof(EmergencyNumberRecord) == 48 && offsetof(EmergencyNumberRecord, category) == 24 &&
    offsetof(EmergencyNumberRecord, sources) == 40, "EmergencyNumberRecord layout");

namespace {

constexpr const char *PROP_GLOBAL_ECC = "ro.config.ril.zv_globalEcc";
constexpr const char *PROP_ECC_WITH_CARD = "ro.config.ril.zv_ecclist_withcard";
constexpr const char *PROP_ECC_NO_CARD = "ro.config.ril.zv_ecclist_nocard";
constexpr const char *PROP_ECC_CDMA = "ro.odm.config.ril.cdma.ecclist";
constexpr const char *PROP_FORCE_TO_SET_ECC = "ril.force_to_set_ecc";

// The configured lists hold at most this many items; the modem keeps numbers
// of at most this many characters.
constexpr size_t ECC_ITEMS_MAX = 20;
constexpr size_t ECC_NUMBER_LEN_MAX = 10;
// A category fits an int32 with room to spare.
constexpr size_t ECC_CATEGORY_LEN_MAX = 9;

// The list as the modem reports it: 91 characters and the terminator.
constexpr size_t ECC_LIST_SIZE = 92;
constexpr size_t ECC_LIST_TEXT_MAX = ECC_LIST_SIZE - 1;

// Numbers the modem applies by itself without a card: not repeated in the
// host's list while no card is present.
constexpr const char *kNoCardDefaults[] = { "0+112", "0+911", "0+000", "0+08", "0+110", "0+118", "0+119",
    "0+999" };

// The card presence each modem's lists were last written for.
std::array<std::atomic<EccCardState>, MODEM_MAX> g_simState { ECC_CARD_NOT_REPORTED, ECC_CARD_NOT_REPORTED,
    ECC_CARD_NOT_REPORTED };

// "<category>+<number>" items separated by ','; the last complete list is
// read by command threads.
struct EccList {
    std::mutex mutex;
    std::string items;
};
std::array<EccList, MODEM_MAX> g_eccList;

// The list of the report being received (reader thread).
std::array<std::array<char, ECC_LIST_SIZE>, MODEM_MAX> g_eccListPending {};

// The records of the report being received, per modem and channel of its
// lines; the capacity is the total of the line that made the array.
struct EmcRecords {
    EmergencyNumberRecord *records = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
};
std::array<std::array<EmcRecords, AT_CHAN_MAX>, MODEM_MAX> g_emergencyNumber {};

// The text after the first '+' of an item ("" without one).
std::string_view NumberPart(std::string_view item)
{
    size_t plus = item.find('+');
    return plus == std::string_view::npos ? std::string_view() : item.substr(plus + 1);
}

// Calls fn with each non-empty item of a ','-separated list until it returns false.
template <typename Fn>
void ForEachItem(std::string_view list, Fn fn)
{
    while (!list.empty()) {
        size_t comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        if (!item.empty() && !fn(item)) {
            return;
        }
        if (comma == std::string_view::npos) {
            return;
        }
        list.remove_prefix(comma + 1);
    }
}

// One item of a configured list: "<category>+<number>", or "+<number>" for
// category 0. False (and logged) for an item the modem must not get.
bool ParseConfiguredItem(std::string_view item, int32_t &category, std::string &number)
{
    const char *func = "SendEmergencyAtCommand";
    std::string_view categoryText;
    std::string_view numberText;
    if (item.front() == '+') {
        numberText = item.substr(1);
    } else {
        size_t plus = item.find('+');
        categoryText = item.substr(0, plus);
        if (plus == std::string_view::npos) {
            LogText(ADP_LOG_ERROR, func, "emergencyNum is NULL");
            return false;
        }
        numberText = item.substr(plus + 1);
        if (!IsValidAtField(categoryText, AtField::DIGITS, ECC_CATEGORY_LEN_MAX)) {
            LogText(ADP_LOG_ERROR, func, "emergency category refused");
            return false;
        }
    }
    if (!IsValidAtField(numberText, AtField::ECC_NUMBER, 0)) {
        LogText(ADP_LOG_ERROR, func, "emergency number refused");
        return false;
    }
    category = categoryText.empty() ? 0 : static_cast<int32_t>(strtol(std::string(categoryText).c_str(), nullptr, 10));
    number.assign(numberText);
    return true;
}

void SendEmergencyAtCommand(const char *list, int32_t cardState)
{
    const char *func = __func__;
    if (list == nullptr) {
        LogText(ADP_LOG_ERROR, func, "emergencyNumbers is null");
        return;
    }
    if (cardState < ECC_CARD_ABSENT || cardState >= ECC_CARD_NOT_REPORTED) {
        LogText(ADP_LOG_ERROR, func, "simState is invalid");
        return;
    }
    if (list[0] == '\0') {
        (void)SendAtCommand("AT^NVM=1,1,\"\",0,0,0", nullptr);
        return;
    }
    size_t total = 0;
    ForEachItem(list, [&total](std::string_view) { return ++total < ECC_ITEMS_MAX; });
    size_t index = 0;
    ForEachItem(list, [&](std::string_view item) {
        int32_t category = 0;
        std::string number;
        // A malformed item stops the write; what went before stays written.
        if (!ParseConfiguredItem(item, category, number)) {
            return false;
        }
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] The %zu emergency category: %d", func, index, category);
        if (number.size() > ECC_NUMBER_LEN_MAX) {
            number.resize(ECC_NUMBER_LEN_MAX);
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] The emergency number exceed 6!", func);
        }
        ++index;
        (void)SendAtCommand(FormatCallCommand("AT^NVM=%zu,%zu,\"%s\",%d,%d,%d", index, total, number.c_str(),
            category, cardState, 0).c_str(), nullptr);
        return index < total;
    });
}

// ---- the "^XLEMA:" report ---------------------------------------------------

void FreeEmcNumber(EmcRecords &slot)
{
    for (int32_t i = 0; i < slot.count; ++i) {
        free(slot.records[i].number);
        free(slot.records[i].mcc);
        free(slot.records[i].mnc);
    }
    free(slot.records);
    slot = EmcRecords {};
}

char *ConverteEmcAtTokToStr(const char *text)
{
    char *copy = strdup(text);
    if (copy == nullptr) {
        LogText(ADP_LOG_ERROR, __func__, "malloc fail, temp == NULL");
    }
    return copy;
}

// Appends "<category>+<number>" unless the pending list already has the
// number, or no card is present and the modem applies the item by itself.
// The list never grows past its 91 characters: what does not fit is dropped
// piece by piece, as the modem's own list is.
void UpdateEmergencyList(int32_t modemId, const char *categoryText, const char *number)
{
    std::array<char, ECC_LIST_SIZE> &pending = g_eccListPending[modemId];
    std::string_view list(pending.data());
    bool known = false;
    ForEachItem(list, [&known, number](std::string_view item) {
        known = NumberPart(item) == number;
        return !known;
    });
    if (known) {
        return;
    }
    if (g_simState[modemId].load(std::memory_order_relaxed) == ECC_CARD_ABSENT) {
        std::string item = std::string(categoryText) + "+" + number;
        for (const char *builtIn : kNoCardDefaults) {
            if (item == builtIn) {
                return;
            }
        }
    }
    std::string text(list);
    if (!text.empty() && text.size() + 1 <= ECC_LIST_TEXT_MAX) {
        text += ",";
    }
    if (text.size() + strlen(categoryText) + 1 <= ECC_LIST_TEXT_MAX) {
        text += categoryText;
        text += "+";
    }
    if (text.size() + strlen(number) <= ECC_LIST_TEXT_MAX) {
        text += number;
    }
    pending.fill('\0');
    memcpy(pending.data(), text.data(), text.size());
}

// The rest of the line behind the category: simPresent, "mcc", "mnc"
// [,abnormal_service,"urns",sources]. False when the line is malformed.
bool AppendEmergencyNumberList(char **cursor, EmcRecords &slot, int32_t index, int32_t total, const char *number,
    int32_t category)
{
    const char *func = "AppendEmergencyNumberList";
    if (slot.records == nullptr) {
        slot.records = static_cast<EmergencyNumberRecord *>(calloc(static_cast<size_t>(total),
            sizeof(EmergencyNumberRecord)));
        if (slot.records == nullptr) {
            LogText(ADP_LOG_ERROR, func, "malloc fail, g_emergencyNumber[modemId][chanelId] == NULL");
            return false;
        }
        slot.count = 0;
        slot.capacity = total;
    }
    int32_t simPresent = 0;
    char *mcc = nullptr;
    char *mnc = nullptr;
    if (AtTokNextInt(cursor, &simPresent) != 0) {
        LogText(ADP_LOG_ERROR, func, "AtTokNextInt(line, &simPresent) failed");
        return false;
    }
    if (AtTokNextStr(cursor, &mcc) != 0) {
        LogText(ADP_LOG_ERROR, func, "AtTokNextStr(line, &mcc) failed");
        return false;
    }
    if (AtTokNextStr(cursor, &mnc) != 0) {
        LogText(ADP_LOG_ERROR, func, "AtTokNextStr(line, &mnc) failed");
        return false;
    }
    // The short form carries no record.
    if (!AtTokHasMore(cursor)) {
        return true;
    }
    int32_t abnormalService = 0;
    char *urns = nullptr;
    int32_t sources = 0;
    if (AtTokNextInt(cursor, &abnormalService) != 0) {
        LogText(ADP_LOG_ERROR, func, "AtTokNextInt(line, &abnormal_service) failed");
        return false;
    }
    if (AtTokNextStr(cursor, &urns) != 0) {
        LogText(ADP_LOG_ERROR, func, "AtTokNextStr(line, &urns) failed");
        return false;
    }
    if (AtTokNextInt(cursor, &sources) != 0) {
        LogText(ADP_LOG_ERROR, func, "AtTokNextInt(line, &sources) failed");
        return false;
    }
    if (index < 1 || index > total || number[0] == '\0') {
        return true;
    }
    for (int32_t i = 0; i < slot.count; ++i) {
        const EmergencyNumberRecord &stored = slot.records[i];
        if (stored.category == category && stored.number != nullptr && strcmp(stored.number, number) == 0) {
            return true;
        }
    }
    if (slot.count >= slot.capacity) {
        LogText(ADP_LOG_ERROR, func, "record array full");
        return true;
    }
    EmergencyNumberRecord &record = slot.records[slot.count];
    record.number = ConverteEmcAtTokToStr(number);
    record.mcc = ConverteEmcAtTokToStr(mcc);
    record.mnc = ConverteEmcAtTokToStr(mnc);
    record.category = category;
    record.sources = sources;
    slot.count++;
    return true;
}

// The last line of a report: the list to the host and to the dial code, then
// the records.
void ReportEmergencyList(int32_t modemId, int32_t channelId, EmcRecords &slot)
{
    std::array<char, ECC_LIST_SIZE> &pending = g_eccListPending[modemId];
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] Send VRIL_UNSOL_EXT_ECCNUM %s", "UnsolicitedCallEmergencyNumber",
        pending.data());
    ReportUnsolicited(VRIL_UNSOL_EXT_ECCNUM, pending.data(), pending.size());
    StoreEccList(modemId, pending.data());
    if (slot.count != 0) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d channelId%d Send vaildNumber:%d.",
            "UnsolicitedCallEmergencyNumber", modemId, channelId, slot.count);
        ReportUnsolicited(VRIL_UNSOL_EMERGENCY_NUMBER_LIST, slot.records,
            static_cast<size_t>(slot.count) * sizeof(EmergencyNumberRecord));
    }
    FreeEmcNumber(slot);
}

// The list of the card state the modem has now.
void SetEmergencyNumbers(int32_t cardState)
{
    const char *func = "SetEmergencyNumbers";
    if (cardState < ECC_CARD_ABSENT || cardState >= ECC_CARD_NOT_REPORTED) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] emergency customization Parameter invalid!", func);
        return;
    }
    char list[PROPERTY_VALUE_MAX] = {0};
    switch (SelectEmergencyList(cardState, GetCdmaRegistrationAdaption() != 0)) {
        case EccListSource::CDMA: {
            int32_t result = property_get(PROP_ECC_CDMA, list, "");
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] emergencyListCdma: result=%d, %s", func, result, list);
            break;
        }
        case EccListSource::WITH_CARD: {
            int32_t result = property_get(PROP_ECC_WITH_CARD, list, "");
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] emergencyListWithCard: result=%d", func, result);
            break;
        }
        case EccListSource::NO_CARD: {
            int32_t result = property_get(PROP_ECC_NO_CARD, list, "");
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] emergencyListNoCard: result=%d", func, result);
            break;
        }
    }
    SendEmergencyAtCommand(list, cardState);
}

} // namespace

EccListSource SelectEmergencyList(int32_t cardState, bool cdmaAdaption)
{
    if (cdmaAdaption) {
        return EccListSource::CDMA;
    }
    return cardState == ECC_CARD_PRESENT ? EccListSource::WITH_CARD : EccListSource::NO_CARD;
}

void StoreEccList(int32_t modemId, const char *items)
{
    if (modemId < 0 || modemId >= MODEM_MAX) {
        return;
    }
    std::lock_guard<std::mutex> guard(g_eccList[modemId].mutex);
    g_eccList[modemId].items = items != nullptr ? items : "";
}

extern "C" {

EccCardState GetCardState(void)
{
    return g_simState[GetOstrelModemId()].load(std::memory_order_relaxed);
}

// ^SIMST: <state>,<second>   255,0 is no card, anything else a card
void CallSimStatusNotify(const char *line)
{
    bool noCard = false;
    if (!ReadSimstNoCard(line, noCard)) {
        return;
    }
    int32_t modemId = GetOstrelModemId();
    const int32_t cardState = noCard ? ECC_CARD_ABSENT : ECC_CARD_PRESENT;
    if (g_simState[modemId].load(std::memory_order_relaxed) == cardState) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, cardState == ECC_CARD_ABSENT ?
            "[%s] No card emergency customization has done, needn't make again!" :
            "[%s] Card present emergency customization has done, needn't make again!", __func__);
        return;
    }
    g_simState[modemId].store(cardState, std::memory_order_relaxed);
    RequestAsyncTimedCallback(SetEmergencyNumbersIfNeed, reinterpret_cast<void *>(static_cast<intptr_t>(cardState)),
        nullptr, 0);
}

// The stored card state decides, not the argument: a write queued before a
// later change runs with the card the modem has by then.
void SetEmergencyNumbersIfNeed(void *param)
{
    (void)param;
    const int32_t cardState = GetCardState();
    if (!PropertyIsTrue(PROP_GLOBAL_ECC, "false")) {
        SetEmergencyNumbers(cardState);
        return;
    }
    // The modem keeps the list itself; it only re-evaluates it for the card.
    const char *value = cardState == ECC_CARD_ABSENT ? "usim_absent" : "usim_present";
    if (property_set(PROP_FORCE_TO_SET_ECC, value) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] Failed to save ril.force_ecc to system property", __func__);
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] GECC-Sim state change, force to set emergency", __func__);
    (void)SendAtCommand("AT^PLMN?", nullptr);
}

// strings {list with a card, list without one}; the modem's answer is not read.
void RequestSetEmergencyNumber(const void *data, size_t dataLen, void *token)
{
    if (data == nullptr || dataLen < 2 * sizeof(char *)) {
        LogText(ADP_LOG_ERROR, __func__, "input invalid");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    const char *const *lists = static_cast<const char *const *>(data);
    const char *list = GetCurSimStatus() == SIM_STATUS_READY ? lists[0] : lists[1];
    const int32_t cardState = GetCardState();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] g_simState=%d", __func__, cardState);
    SendEmergencyAtCommand(list != nullptr ? list : "", cardState);
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

// The answer comes as "^XLEMA:" lines.
void QueryEmergencyNum(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    (void)SendAtCommand("AT^XLEMA?", nullptr);
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

// ^XLEMA: <index>,<total>,"<number>",<category>,<simPresent>,"<mcc>","<mnc>"[,<abnormal_service>,"<urns>",<sources>]
void UnsolicitedCallEmergencyNumber(const char *line, const char *second)
{
    (void)second;
    const char *func = __func__;
    const int32_t modemId = GetOstrelModemId();
    const int32_t channelId = GetChannelId();
    if (line == nullptr || channelId < 0 || channelId >= AT_CHAN_MAX) {
        LogText(ADP_LOG_ERROR, func, "no line or no channel");
        return;
    }
    MallocPtr<char> copy(strdup(line));
    if (copy == nullptr) {
        return;
    }
    char *cursor = copy.get();
    int32_t index = 0;
    int32_t total = 0;
    char *number = nullptr;
    int32_t category = 0;
    if (AtTokStart(&cursor) != 0) {
        LogText(ADP_LOG_ERROR, func, "AtTokStart(&line) failed");
        return;
    }
    if (AtTokNextInt(&cursor, &index) != 0) {
        LogText(ADP_LOG_ERROR, func, "AtTokNextInt(&line, &index) failed");
        return;
    }
    if (AtTokNextInt(&cursor, &total) != 0) {
        LogText(ADP_LOG_ERROR, func, "AtTokNextInt(&line, &total) failed");
        return;
    }
    // The total sizes the record array: a report of nothing, or of more
    // records than one allocation may hold, is no report.
    if (total < 1 || IsMallocSizeExceed(static_cast<size_t>(total) * sizeof(EmergencyNumberRecord))) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d total %d refused", func, modemId, total);
        return;
    }
    if (AtTokNextStr(&cursor, &number) != 0) {
        LogText(ADP_LOG_ERROR, func, "AtTokNextStr(&line, &number) failed");
        return;
    }
    if (AtTokNextInt(&cursor, &category) != 0) {
        LogText(ADP_LOG_ERROR, func, "AtTokNextInt(&line, &category) failed");
        return;
    }
    EmcRecords &slot = g_emergencyNumber[modemId][channelId];
    // A new report: whatever a report cut short left behind goes.
    if (index == 1) {
        g_eccListPending[modemId].fill('\0');
        FreeEmcNumber(slot);
    }
    if (index < 1) {
        return;
    }
    const std::string categoryText = std::to_string(category);
    if (total >= index && number[0] != '\0') {
        UpdateEmergencyList(modemId, categoryText.c_str(), number);
    }
    if (!AppendEmergencyNumberList(&cursor, slot, index, total, number, category)) {
        return;
    }
    if (index == total) {
        ReportEmergencyList(modemId, channelId, slot);
    }
}

bool IsOstrelEmergencyNumber(const char *number)
{
    int32_t modemId = GetOstrelModemId();
    if (number == nullptr || number[0] == '\0') {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d input number is empty", __func__, modemId);
        return false;
    }
    std::string items;
    {
        std::lock_guard<std::mutex> guard(g_eccList[modemId].mutex);
        items = g_eccList[modemId].items;
    }
    bool found = false;
    ForEachItem(items, [&found, number](std::string_view item) {
        found = item.find('+') != std::string_view::npos && NumberPart(item) == number;
        return !found;
    });
    if (!found) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d current dia number is not a emergency number", __func__,
            modemId);
    }
    return found;
}

} // extern "C"
