// Network search and selection: the available-network list (synchronous or
// asynchronous "AT+COPS=?"), the list the modem pushes by itself, manual and
// automatic selection, the selection mode, the camped PLMN, the location
// identity and the screen-on re-search of a modem without service.
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../core/at_engine_internal.h"
#include "at_channel.h"
#include "at_tok.h"
#include "at_validator.h"
#include "network_internal.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "sim_services.h"
#include "vril_request_ids.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

namespace {

// Serves the host's search, selection and location requests by sending AT commands, and turns the
// modem's lists into four strings per network. A search first stores the current operator's names,
// then either blocks for the answer of "AT+COPS=?" or leaves its token in the modem's SearchState.
// There the answer line, a CME error, the deadline, a failed send or an abort takes the token
// under the lock, so whichever comes first completes the request and the others find nothing to
// do. Lists then pass through splitting, packing, naming and roaming filtering before the host
// gets pointers into the finished nodes.
constexpr int32_t STATUS_TEXT_COUNT = 4;
const char *const g_statusText[STATUS_TEXT_COUNT] = { "unknown", "available", "current", "forbidden" };
constexpr int32_t NO_LAC = 65535;
// Marks "no signal value". PackPlmnListInfo appends LAC and RSRP to the status only when the RSRP
// differs from this, so the marker also decides whether the LAC is shown.
constexpr int32_t NO_RSRP = 100;
// An answer of "AT+COPS=?" ends with two groups that list supported modes and formats, not
// networks.
constexpr int32_t TRAILING_GROUPS = 2;
// One network plus the two trailing groups. The check against it also keeps the unsigned
// subtraction of TRAILING_GROUPS from wrapping around.
constexpr int32_t MIN_COPS_GROUPS = 3;
constexpr int32_t LOCAL_MCC_MAX = 32;
constexpr size_t LOCAL_MCC_LEN = 3;
constexpr int32_t CME_NO_NETWORK_SERVICE = 158;
constexpr size_t LOCATION_FIELD_LEN = 20;

// One network of a list; the host array borrows these strings.
struct PlmnListNode {
    std::string longName;
    std::string shortName;
    std::string numericRat;
    std::string status;
};

/*
 * The list sections of a modem (a search request, its asynchronous answer,
 * a pushed list, the abort of a search) take this lock from the list's reset
 * to its release. It is never held across an AT exchange: the reader thread
 * takes it too.
 */
struct SearchState {
    std::mutex mutex;
    std::condition_variable cond;
    // Names for the network the modem is camped on. NameNode uses them up at the first match;
    // ReInitCurrOperNetwork rebuilds them from the copy below.
    std::unique_ptr<OperatorRecord> curOperator;
    std::unique_ptr<OperatorRecord> curPlmnListInfo; // the copies a later list is named from
    // Set only while an asynchronous search waits for its answer. Code that clears it must have
    // saved the token first and complete it.
    void *queryNetworksToken = nullptr;
    uint32_t searchSerial = 0; // tells one asynchronous search from the next
};

// Never destroyed: command threads may still use it while the process exits.
std::array<SearchState, MODEM_MAX> &g_search = *new std::array<SearchState, MODEM_MAX>();
// The hold-off flag of SearchNetworkAuto: set when a re-search is sent and cleared by a timer, not
// by the outcome of the search.
std::array<std::atomic<uint8_t>, MODEM_MAX> g_isNetworkSearching {};

// The suffix goes onto both names as it stands, so its leading space is the separator: "Net" with
// RAT 7 becomes "Net 4G", and with RAT 99 stays "Net".
const char *RatSuffix(int32_t rat)
{
    switch (rat) {
        case 0:
            return " 2G";
        case 2:
            return " 3G";
        case 7:
            return " 4G";
        case 12:
            return " 5G";
        case 99:
            return "";
        default:
            return "Unknow";
    }
}

// With no SIM inserted, a failed search is told to the host as a failed selection instead of a
// generic failure.
int32_t SearchFailureCode()
{
    return GetCurSimStatus() == SIM_STATUS_ABSENT ? VRIL_E_NETWORK_SELECTION_FAILED : VRIL_E_GENERIC_FAILURE;
}

// Under the state lock.
void ReInitCurrOperNetwork(SearchState &st)
{
    // An earlier list may have used up the current operator. If a pushed list names a network from
    // it during a search, the final answer still finds the names through this copy.
    if (st.curOperator == nullptr && st.curPlmnListInfo != nullptr) {
        st.curOperator = std::make_unique<OperatorRecord>(*st.curPlmnListInfo);
    }
}

// Under the state lock.
void QueryAvailableNetworksFinallyDo(SearchState &st, bool keepCopies)
{
    // This one can go in both cases, since the next list rebuilds it from the copy. Once the copy
    // is dropped too, later lists are named from the lookup tables alone.
    st.curOperator.reset();
    if (!keepCopies) {
        st.curPlmnListInfo.reset();
    }
}

// The groups of a line, parentheses inside quotes not counted.
std::vector<MallocPtr<char>> SplitGroups(const char *line)
{
    // Each group is a malloc'ed string that the vector frees. A null line, or one without a group,
    // gives an empty vector, which the callers treat as a failed list.
    std::vector<MallocPtr<char>> groups;
    const char *cursor = line;
    while (cursor != nullptr) {
        char *next = nullptr;
        char *group = GetNextElementValue(cursor, "(", ")", &next);
        if (group == nullptr) {
            break;
        }
        groups.emplace_back(group);
        cursor = next;
    }
    return groups;
}

// Sources are tried in order: the current operator, the binlist, the memory list and last the
// numeric itself. With no name found, "00101" and RAT 7 give "00101 4G" as both long and short
// name. When only one of the two names is known, it fills both.
void NameNode(SearchState &st, PlmnListNode &node, const char *numeric, int32_t rat)
{
    const std::string suffix = RatSuffix(rat);
    OperatorRecord *cur = st.curOperator.get();
    if (cur != nullptr && strcmp(cur->numeric, numeric) == 0) {
        if (cur->longName[0] != '\0' || cur->shortName[0] != '\0') {
            std::string longName = cur->longName[0] != '\0' ? cur->longName : cur->shortName;
            node.longName = longName + suffix;
            node.shortName = cur->shortName[0] != '\0' ? std::string(cur->shortName) + suffix : node.longName;
            // At most one network of a list takes the current operator's names.
            st.curOperator.reset();
            return;
        }
        // A matching record without any name is used up as well, and the tables below are asked
        // instead.
        st.curOperator.reset();
    }
    OperatorRecord found {};
    snprintf(found.numeric, sizeof(found.numeric), "%s", numeric);
    // The view refers to the fields of `found`, so the lookups write their names there and `found`
    // must outlive it.
    CurrentOperatorInfo info = found.View();
    // A numeric longer than a PLMN skips both tables and is named by its digits. A nonzero result
    // of the binlist means no hit, and only then is the memory list asked.
    if (strlen(numeric) <= CAMP_PLMN_MAX_LEN && LookupBinlist(&info) != 0) {
        LookupMemoryList(&info);
    }
    if (found.longName[0] == '\0' && found.shortName[0] == '\0') {
        node.longName = std::string(numeric) + suffix;
        node.shortName = node.longName;
        return;
    }
    node.longName = std::string(found.longName[0] != '\0' ? found.longName : found.shortName) + suffix;
    node.shortName = std::string(found.shortName[0] != '\0' ? found.shortName : found.longName) + suffix;
}

// The networks of `count` groups; -1 on a group that does not parse. Under the state lock.
int32_t PackPlmnListInfo(SearchState &st, const std::vector<MallocPtr<char>> &groups, size_t count,
    bool withLacRsrp, std::vector<PlmnListNode> &nodes)
{
    for (size_t i = 0; i < count; ++i) {
        if (i >= groups.size()) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Null pointer while parsing COPS response");
            return 0;
        }
        // Tokenizing changes the text and yields pointers into it, so each group is parsed in its
        // own copy. `numeric` points into that copy, which has to live until NameNode is done.
        MallocPtr<char> copy(strdup(groups[i].get()));
        if (copy == nullptr) {
            return -1;
        }
        char *cur = copy.get();
        int32_t status = -1;
        char *longName = nullptr;
        char *shortName = nullptr;
        char *numeric = nullptr;
        int32_t rat = -1;
        int32_t lac = NO_LAC;
        int32_t rsrp = NO_RSRP;
        // The status is range-checked because it indexes g_statusText below. The two names are
        // read only to step over them to the numeric: what the host sees comes from NameNode.
        if (AtTokNextInt(&cur, &status) != 0 || status < 0 || status >= STATUS_TEXT_COUNT ||
            AtTokNextStr(&cur, &longName) != 0 || AtTokNextStr(&cur, &shortName) != 0 ||
            AtTokNextStr(&cur, &numeric) != 0 || numeric == nullptr || numeric[0] == '\0' ||
            AtTokNextInt(&cur, &rat) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d group %zu does not parse", __func__, GetOstrelModemId(), i);
            // One bad group fails the whole list, yet the nodes packed before it are still in
            // `nodes`. A caller must look at the result before it uses them.
            return -1;
        }
        // Only the list pushed by the modem carries these two fields; for an answer of "AT+COPS=?"
        // both keep their markers.
        if (withLacRsrp && (AtTokNextInt(&cur, &lac) != 0 || AtTokNextInt(&cur, &rsrp) != 0)) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d group %zu lac/rsrp", __func__, GetOstrelModemId(), i);
            return -1;
        }
        PlmnListNode node;
        // "00101" with RAT 7 becomes "00101,7". FilterRoamingResult searches for this ",7", so the
        // format must not change on its own.
        node.numericRat = rat < 0 ? std::string(numeric) : std::string(numeric) + "," + std::to_string(rat);
        NameNode(st, node, numeric, rat);
        node.status = g_statusText[status];
        // Status 1 with LAC 4660 and RSRP -95 becomes "available,4660,-95". The LAC is written in
        // decimal here.
        if (rsrp != NO_RSRP) {
            node.status += "," + std::to_string(lac) + "," + std::to_string(rsrp);
        }
        nodes.push_back(std::move(node));
    }
    return 0;
}

// Removes the foreign LTE networks when the LTE roaming filter is open.
void FilterRoamingResult(std::vector<PlmnListNode> &nodes)
{
    char value[PROPERTY_VALUE_MAX] = {0};
    // An unset property reads as "close", which leaves the list untouched; only the exact text
    // "open" turns the filter on.
    property_get("persist.odm.ril.sys.isCloseLteIntRoam", value, "close");
    int32_t n = PropertyGetDecimal("ro.odm.ril.operator.num_local_mcc", 6);
    if (nodes.empty() || strcmp(value, "open") != 0 || n == 0) {
        return;
    }
    std::vector<std::string> local;
    // The property names are numbered from 1, and the cap bounds the number of reads however large
    // the configured count is.
    for (int32_t i = 1; i <= n && i <= LOCAL_MCC_MAX; ++i) {
        char key[64] = {0};
        snprintf(key, sizeof(key), "%s%d", "ro.odm.ril.operator.hplmn_mcc", i);
        char mcc[PROPERTY_VALUE_MAX] = {0};
        property_get(key, mcc, "");
        // An empty MCC is a prefix of every numeric: it would keep every network.
        if (mcc[0] != '\0') {
            // Only the first three characters count, so a value that holds a whole PLMN still
            // works as an MCC prefix.
            local.emplace_back(mcc, strnlen(mcc, LOCAL_MCC_LEN));
        }
    }
    std::vector<PlmnListNode> kept;
    for (PlmnListNode &node : nodes) {
        bool lte = node.numericRat.find(",7") != std::string::npos;
        bool home = false;
        for (const std::string &mcc : local) {
            home = home || node.numericRat.compare(0, mcc.size(), mcc) == 0;
        }
        // With "001" as the only local MCC, "00101,7" stays, "99901,7" goes and "99901,2" stays
        // because it is not LTE. If no local MCC was read, `home` stays false and every LTE
        // network is removed.
        if (!lte || home) {
            kept.push_back(std::move(node));
        }
    }
    nodes.swap(kept);
}

// The array only borrows the strings. It must be built after filtering, because moving or erasing
// nodes would leave the pointers dangling, and `nodes` must stay unchanged until the host call has
// returned.
std::vector<const char *> HostArray(const std::vector<PlmnListNode> &nodes)
{
    std::vector<const char *> array;
    array.reserve(nodes.size() * 4);
    for (const PlmnListNode &node : nodes) {
        array.push_back(node.longName.c_str());
        array.push_back(node.shortName.c_str());
        array.push_back(node.numericRat.c_str());
        array.push_back(node.status.c_str());
    }
    return array;
}

void EndAsyncSearchLocked(SearchState &st, int32_t modemId);

// Parses an answer of "AT+COPS=?" and completes the search with it. An
// asynchronous search ends first, so that the host never sees the answer
// while channel one is still marked busy. Under the state lock.
void CompleteSearchWithLine(SearchState &st, const char *line, void *token, bool async)
{
    if (async) {
        EndAsyncSearchLocked(st, GetOstrelModemId());
    }
    auto groups = SplitGroups(line);
    std::vector<PlmnListNode> nodes;
    if (groups.size() < MIN_COPS_GROUPS) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d too few groups: %zu", __func__, GetOstrelModemId(),
            groups.size());
    } else {
        ReInitCurrOperNetwork(st);
        // Five groups mean three networks, as the last two are left out.
        if (PackPlmnListInfo(st, groups, groups.size() - TRAILING_GROUPS, false, nodes) != 0) {
            nodes.clear();
        }
    }
    // A list that did not parse, has no network or is too large counts as a failure. A list that
    // only the roaming filter emptied is a success with a null pointer and length zero.
    if (nodes.empty() || IsMallocSizeExceed(nodes.size() * 4 * sizeof(char *))) {
        CompleteRequest(token, SearchFailureCode(), nullptr, 0);
    } else {
        FilterRoamingResult(nodes);
        auto array = HostArray(nodes);
        CompleteRequest(token, VRIL_E_SUCCESS, array.empty() ? nullptr : array.data(),
            array.size() * sizeof(char *));
    }
    // The search is over, so the copies go too; the next search stores fresh ones in
    // PrepareSearch.
    QueryAvailableNetworksFinallyDo(st, false);
}

// Ends the waiting asynchronous search of the calling modem. Under the state lock.
void EndAsyncSearchLocked(SearchState &st, int32_t modemId)
{
    // With the token gone, a late answer, error or deadline finds no search to complete.
    st.queryNetworksToken = nullptr;
    // The new serial makes a pending deadline stale, and it is also the condition that a request
    // blocked in wait_for looks at. It has to change before the notify below.
    st.searchSerial++;
    if (IsSupportSixAtChan()) {
        SetChannelOneBusyStateWithModemId(false, modemId);
    }
    st.cond.notify_all();
}

// Packs both values into the one pointer a timer callback gets: serial 5 on modem 1 gives 5 * 4 +
// 1 = 21, and OnSearchDeadline reads back 21 & 3 = 1 and 21 >> 2 = 5. The modem id must therefore
// fit in two bits.
uintptr_t DeadlineParam(int32_t modemId, uint32_t serial)
{
    return (static_cast<uintptr_t>(serial) << 2) | static_cast<uintptr_t>(modemId);
}

// The modem never answered the search it was set for.
void OnSearchDeadline(void *param)
{
    uintptr_t value = reinterpret_cast<uintptr_t>(param);
    int32_t modemId = static_cast<int32_t>(value & 3);
    uint32_t serial = static_cast<uint32_t>(value >> 2);
    // Two bits can hold an id beyond the last modem, so the value is checked before it indexes the
    // array.
    if (modemId >= MODEM_MAX) {
        return;
    }
    SearchState &st = g_search[modemId];
    std::lock_guard<std::mutex> lock(st.mutex);
    // The search may have ended, or a newer one may have started, before the timer fired. Without
    // the serial, an old deadline would end the newer search.
    if (st.queryNetworksToken == nullptr || st.searchSerial != serial) {
        return;
    }
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d search not answered", __func__, modemId);
    void *token = st.queryNetworksToken;
    EndAsyncSearchLocked(st, modemId);
    CompleteRequestWithModemId(token, VRIL_E_GENERIC_FAILURE, nullptr, 0, modemId);
    QueryAvailableNetworksFinallyDo(st, false);
}

// Timer callback that ends the hold-off. Here the parameter is the plain modem id, not the packed
// form of the search deadline.
void StopNetworkSearch(void *param)
{
    int32_t modemId = static_cast<int32_t>(reinterpret_cast<uintptr_t>(param));
    if (modemId >= 0 && modemId < MODEM_MAX) {
        g_isNetworkSearching[modemId].store(0, std::memory_order_relaxed);
    }
}

// Step 1 to 3 of a search: the current operator, looked up before any lock is taken.
void PrepareSearch(SearchState &st)
{
    auto current = std::make_unique<OperatorRecord>();
    bool known = GetCurrentOperatorInfo(current->numeric, sizeof(current->numeric), 2) == 0;
    // The numeric read above serves only to tell whether an operator is known. The record is
    // blanked before LookupCurrentOperator fills it through the view.
    if (known) {
        *current = OperatorRecord {};
        CurrentOperatorInfo info = current->View();
        LookupCurrentOperator(&info);
    }
    std::lock_guard<std::mutex> lock(st.mutex);
    // Names from an earlier search are dropped even when no operator is known now, so they cannot
    // label networks of this one.
    st.curOperator.reset();
    st.curPlmnListInfo.reset();
    if (known) {
        // The copy has to come first, as the move on the next line leaves `current` null.
        st.curPlmnListInfo = std::make_unique<OperatorRecord>(*current);
        st.curOperator = std::move(current);
    }
}

// The RAT of a selection: an optional '-' and digits, within an int.
bool ParseRat(const char *text, int32_t *rat)
{
    // The digit check comes before strtoll, which would by itself accept leading blanks, a plus
    // sign or trailing text.
    if (!IsValidAtField(text[0] == '-' ? text + 1 : text, AtField::DIGITS, 10)) {
        return false;
    }
    long long value = strtoll(text, nullptr, 10);
    // Ten digits can exceed an int: "2147483648" passes the digit check and is refused here.
    if (value < INT32_MIN || value > INT32_MAX) {
        return false;
    }
    *rat = static_cast<int32_t>(value);
    return true;
}

// A running "AT+COPS=?" is broken off by sending another command, here a bare "AT". The abort
// request is answered first, from the result of that command. A search still waiting is then
// completed as a success with an empty list, whether or not the "AT" succeeded.
void AbortSearch(void *token)
{
    AtResponse *resp = nullptr;
    int32_t ret = SendAtCommand("AT", &resp);
    AtResponsePtr guard(resp);
    CompleteRequest(token, ret == 0 && resp != nullptr && resp->success != 0 ? VRIL_E_SUCCESS :
        VRIL_E_GENERIC_FAILURE, nullptr, 0);
    int32_t modemId = GetOstrelModemId();
    SearchState &st = g_search[modemId];
    // Taken only after the exchange, since the reader thread needs this lock to deliver lines. If
    // the answer slipped in meanwhile, the token is already null and nothing is left to end.
    std::lock_guard<std::mutex> lock(st.mutex);
    if (st.queryNetworksToken != nullptr) {
        void *search = st.queryNetworksToken;
        EndAsyncSearchLocked(st, modemId);
        CompleteRequest(search, VRIL_E_SUCCESS, nullptr, 0);
        QueryAvailableNetworksFinallyDo(st, false);
    }
}

} // namespace

// Atomic because the test hook in network_testing.cpp may change it while SearchNetworkAuto reads
// it.
std::atomic<int64_t> g_researchHoldOffMs { RESEARCH_HOLD_OFF_MS };

extern "C" {

void RequestQueryAvailableNetworks(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    int32_t modemId = GetOstrelModemId();
    SearchState &st = g_search[modemId];
    PrepareSearch(st);
    if (IsSupportAbortManualSearch()) {
        uint32_t serial = 0;
        {
            std::lock_guard<std::mutex> lock(st.mutex);
            // Token and serial are stored before the command is sent, because the reader thread
            // may deliver the answer before SendAtCommand returns, and it drops an answer that no
            // token waits for.
            st.queryNetworksToken = token;
            serial = ++st.searchSerial;
        }
        if (SendAtCommand("AT+COPS=?", nullptr) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AT+COPS=? send failed", __func__, modemId);
            std::lock_guard<std::mutex> lock(st.mutex);
            // An error line may have completed the search already. Comparing token and serial
            // keeps the request from being answered twice.
            if (st.queryNetworksToken == token && st.searchSerial == serial) {
                EndAsyncSearchLocked(st, modemId);
                CompleteRequest(token, SearchFailureCode(), nullptr, 0);
                QueryAvailableNetworksFinallyDo(st, false);
            }
            return;
        }
        int32_t timeoutMs = at_engine::CommandTimeoutMs();
        // With six channels the wait is left to a timer and this thread returns at once. Otherwise
        // the thread itself waits below for as long as the timer would have run.
        if (IsSupportSixAtChan()) {
            struct timeval delay = DelayOfMs(timeoutMs);
            RequestAsyncTimedCallback(OnSearchDeadline, reinterpret_cast<void *>(DeadlineParam(modemId, serial)),
                &delay, GetChannelId());
            return;
        }
        // Every send on this channel clears the engine's search mark: nothing else runs here until the end.
        std::unique_lock<std::mutex> lock(st.mutex);
        // Every end of the search raises the serial, so the predicate ignores spurious wake-ups
        // and also sees an end that came before the wait began.
        bool ended = st.cond.wait_for(lock, std::chrono::milliseconds(timeoutMs),
            [&] { return st.searchSerial != serial; });
        // OnSearchDeadline locks the same non-recursive mutex, so it must be free by then. An
        // answer that arrives in between is noticed there by the token and serial check.
        lock.unlock();
        if (!ended) {
            OnSearchDeadline(reinterpret_cast<void *>(DeadlineParam(modemId, serial)));
        }
        return;
    }
    AtResponse *resp = nullptr;
    // The blocking form: the answer comes back in `resp`, no token is stored, and the lock is
    // taken only once the exchange is over.
    int32_t ret = SendMultilineAtCommand("AT+COPS=?", "+COPS:", &resp);
    AtResponsePtr guard(resp);
    std::lock_guard<std::mutex> lock(st.mutex);
    if (!HasAnswerLine(ret, resp)) {
        CompleteRequest(token, SearchFailureCode(), nullptr, 0);
        QueryAvailableNetworksFinallyDo(st, false);
        return;
    }
    CompleteSearchWithLine(st, resp->intermediates->line, token, false);
}

void UnsolicitedAvailableNetworks(const char *line, const char *second)
{
    (void)second;
    int32_t modemId = GetOstrelModemId();
    SearchState &st = g_search[modemId];
    std::lock_guard<std::mutex> lock(st.mutex);
    // A line that comes when no search waits, for example after an abort or the deadline, is
    // dropped here.
    if (!IsSupportAbortManualSearch() || line == nullptr || st.queryNetworksToken == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] UnsolicitedAvailableNetworks input is NULL", __func__);
        return;
    }
    CompleteSearchWithLine(st, line, st.queryNetworksToken, true);
}

void UnsolicitedCommonCmeError(const char *line, const char *second)
{
    // `second` is the command that failed. Only an exact "AT+COPS=?" ends the search, so errors of
    // other commands leave it waiting.
    if (line == nullptr || second == nullptr || strcmp(second, "AT+COPS=?") != 0 || !IsSupportAbortManualSearch()) {
        return;
    }
    int32_t modemId = GetOstrelModemId();
    SearchState &st = g_search[modemId];
    std::lock_guard<std::mutex> lock(st.mutex);
    if (st.queryNetworksToken == nullptr) {
        return;
    }
    void *token = st.queryNetworksToken;
    EndAsyncSearchLocked(st, modemId);
    // The error number in the line is not read; the search fails with the same code for each of
    // them.
    CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
    QueryAvailableNetworksFinallyDo(st, false);
}

void UnsolicitedSearchedPlmnListInfo(const char *line, const char *second)
{
    (void)second;
    SearchState &st = g_search[GetOstrelModemId()];
    std::lock_guard<std::mutex> lock(st.mutex);
    ReInitCurrOperNetwork(st);
    auto groups = SplitGroups(line);
    std::vector<PlmnListNode> nodes;
    if (groups.empty()) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] CountOfNetwork failed", __func__);
    } else if (PackPlmnListInfo(st, groups, groups.size(), true, nodes) == 0 && !nodes.empty()) {
        FilterRoamingResult(nodes);
        auto array = HostArray(nodes);
        ReportUnsolicited(VRIL_UNSOL_EXT_SEARCHED_PLMN_LIST, array.empty() ? nullptr : array.data(),
            array.size() * sizeof(char *));
    }
    // The copies stay for a search in progress.
    QueryAvailableNetworksFinallyDo(st, true);
}

// The host passes "<numeric>" or "<numeric>,<rat>". "00101,7" is sent as AT+COPS=1,2,"00101",7,
// while a RAT of -1 asks for the running search to be aborted.
void RequestSetNetworkSelectionManual(const void *data, size_t dataLen, void *token)
{
    (void)dataLen;
    const char *text = static_cast<const char *>(data);
    // A private copy is needed because the comma is overwritten to end the numeric, and the host's
    // text is const.
    MallocPtr<char> copy(text != nullptr ? strdup(text) : nullptr);
    if (copy == nullptr) {
        CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
        return;
    }
    char *comma = strchr(copy.get(), ',');
    const char *ratText = nullptr;
    if (comma != nullptr) {
        *comma = '\0';
        ratText = comma + 1;
    }
    const char *numeric = copy.get();
    int32_t rat = 0;
    bool ratOk = ratText == nullptr || ParseRat(ratText, &rat);
    // Both parts are checked before they are written into a command line, so a quote or a line end
    // in the host's text cannot change the command. The numeric must be valid for an abort too.
    if (!IsValidAtField(numeric, AtField::PLMN, 6) || !ratOk) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d refused selection", __func__, GetOstrelModemId());
        CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
        return;
    }
    if (ratText != nullptr && rat == -1) {
        AbortSearch(token);
        return;
    }
    char command[64] = {0};
    if (ratText == nullptr) {
        snprintf(command, sizeof(command), "AT+COPS=1,2,\"%s\"\r", numeric);
    } else {
        snprintf(command, sizeof(command), "AT+COPS=1,2,\"%s\",%d\r", numeric, rat);
    }
    AtResponse *resp = nullptr;
    int32_t ret = SendAtCommand(command, &resp);
    AtResponsePtr guard(resp);
    if (ret == 0 && resp != nullptr && resp->success != 0) {
        CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
    } else if (ret == 0 && resp != nullptr && GetAtCmeError(resp) == CME_NO_NETWORK_SERVICE) {
        CompleteRequest(token, VRIL_E_NETWORK_SELECTION_FAILED, nullptr, 0);
    } else {
        if (resp == nullptr) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] atResponse == NULL", __func__);
        }
        // Without a SIM, a selection that did not work is still answered with success.
        CompleteRequest(token, GetCurSimStatus() != SIM_STATUS_ABSENT ? VRIL_E_GENERIC_FAILURE : VRIL_E_SUCCESS,
            nullptr, 0);
    }
    char a[PROPERTY_VALUE_MAX] = {0};
    char b[PROPERTY_VALUE_MAX] = {0};
    property_get("ro.config.ril.zv_opta", a, "0");
    property_get("ro.config.ril.zv_optb", b, "0");
    // With these two property values, the first modem is put back to automatic selection after
    // each manual attempt, whatever its outcome. The host already has its answer, so the result is
    // ignored.
    if (GetOstrelModemId() == 0 && strcmp(a, "92") == 0 && strcmp(b, "156") == 0) {
        (void)SendAtCommand("AT+COPS=0", nullptr);
    }
}

void RequestSetNetworkSelectionAuto(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    AtResponse *resp = nullptr;
    int32_t ret = SendAtCommand("AT+COPS=0", &resp);
    AtResponsePtr guard(resp);
    // No response at all is a generic failure, while a response in which the modem refused the
    // command is a failed selection.
    if (ret != 0 || resp == nullptr) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
    } else if (resp->success == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cme error %d", __func__, GetOstrelModemId(),
            GetAtCmeError(resp));
        CompleteRequest(token, VRIL_E_NETWORK_SELECTION_FAILED, nullptr, 0);
    } else {
        CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
    }
}

void RequestQueryNetworkSelectionMode(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT+COPS?", "+COPS:", &resp);
    AtResponsePtr guard(resp);
    int32_t mode = 0;
    char *cur = HasAnswerLine(ret, resp) ? resp->intermediates->line : nullptr;
    if (cur != nullptr && AtTokStart(&cur) == 0 && AtTokNextInt(&cur, &mode) == 0) {
        CompleteRequest(token, VRIL_E_SUCCESS, &mode, sizeof(mode));
    } else if (GetCurSimStatus() == SIM_STATUS_ABSENT) {
        mode = 0;
        CompleteRequest(token, VRIL_E_SUCCESS, &mode, sizeof(mode));
    } else {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
    }
}

void RequestGetPlmnInfo(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^PLMN?", "^PLMN:", &resp);
    AtResponsePtr guard(resp);
    char *cur = HasAnswerLine(ret, resp) ? resp->intermediates->line : nullptr;
    char *mcc = nullptr;
    char *mnc = nullptr;
    // The MCC must have three characters and the MNC two or three, so a leading zero counts: "001"
    // and "01" are joined to "00101".
    if (cur == nullptr || AtTokStart(&cur) != 0 || AtTokNextStr(&cur, &mcc) != 0 || mcc == nullptr ||
        AtTokNextStr(&cur, &mnc) != 0 || mnc == nullptr || strlen(mcc) != 3 || strlen(mnc) < 2 || strlen(mnc) > 3) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    char plmn[CAMP_PLMN_MAX_LEN + 1] = {0};
    snprintf(plmn, sizeof(plmn), "%s%s", mcc, mnc);
    // The length includes the terminating zero, 6 for "00101".
    CompleteRequest(token, VRIL_E_SUCCESS, plmn, strlen(plmn) + 1);
}

void RequestGetLocationInfo(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^LOCINFO?", "^LOCINFO:", &resp);
    AtResponsePtr guard(resp);
    char *cur = HasAnswerLine(ret, resp) ? resp->intermediates->line : nullptr;
    int32_t plmn = 0;
    int32_t lac = 0;
    int32_t rac = 0;
    uint64_t cellId = 0;
    // The PLMN is read as decimal, LAC and RAC as hexadecimal. One missing field fails the whole
    // request, so the host does not get a partial location.
    if (cur == nullptr || AtTokStart(&cur) != 0 || AtTokNextInt(&cur, &plmn) != 0 ||
        AtTokNextHexInt(&cur, &lac) != 0 || AtTokNextHexInt(&cur, &rac) != 0 ||
        AtTokNextLongLong(&cur, &cellId) != 0) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    // The longest value is a 64-bit cell id, 16 hexadecimal digits plus the terminator, which fits
    // in 20 characters.
    char fields[4][LOCATION_FIELD_LEN] = {};
    snprintf(fields[0], LOCATION_FIELD_LEN, "%d", plmn);
    snprintf(fields[1], LOCATION_FIELD_LEN, "%x", static_cast<unsigned>(lac));
    snprintf(fields[2], LOCATION_FIELD_LEN, "%x", static_cast<unsigned>(rac));
    snprintf(fields[3], LOCATION_FIELD_LEN, "%llx", static_cast<unsigned long long>(cellId));
    // The host gets four pointers into the local `fields`, so they are valid only while this
    // function runs.
    const char *answer[4] = { fields[0], fields[1], fields[2], fields[3] };
    CompleteRequest(token, VRIL_E_SUCCESS, answer, sizeof(answer));
}

void SearchNetworkAuto(void)
{
    int32_t modemId = GetOstrelModemId();
    // Runs only with a ready SIM, no hold-off in progress and no service. The hold-off starts
    // further down, so a call that returns early does not delay the next one.
    if (GetCurSimStatus() != SIM_STATUS_READY || g_isNetworkSearching[modemId].load() != 0 || !IsNoServiceStatus()) {
        return;
    }
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT+COPS?", "+COPS:", &resp);
    AtResponsePtr guard(resp);
    int32_t mode = 0;
    char *cur = HasAnswerLine(ret, resp) ? resp->intermediates->line : nullptr;
    if (cur == nullptr || AtTokStart(&cur) != 0 || AtTokNextInt(&cur, &mode) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d +COPS? failed", __func__, modemId);
        return;
    }
    // Mode 1 is manual selection, which the automatic command below would override.
    if (mode == 1 || GetRegisteredFlg() == 0) {
        return;
    }
    // The flag is set before the timer is armed. The other way round, a very short delay could
    // clear it first, and the flag would then stay set and block later re-searches.
    g_isNetworkSearching[modemId].store(1);
    struct timeval delay = DelayOfMs(g_researchHoldOffMs.load(std::memory_order_relaxed));
    RequestAsyncTimedCallback(StopNetworkSearch, reinterpret_cast<void *>(static_cast<uintptr_t>(modemId)), &delay,
        0);
    (void)SendAtCommand("AT+COPS=0", nullptr);
}

} // extern "C"
