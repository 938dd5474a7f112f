// Request admission, the per-channel FIFO queues, the command-thread loop and
// the request dispatch. Every admitted request gets exactly one completion:
// from admission, from the handler, or from the queue when its channel stops.
#include <cstdlib>
#include <cstring>
#include <array>
#include <mutex>
#include <new>

#include "at_channel.h"
#include "cdma_side.h"
#include "data_services.h"
#include "ext_services.h"
#include "modem_control.h"
#include "network_services.h"
#include "request_data_copy.h"
#include "request_tables.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "request_queue_internal.h"
#include "sim_services.h"
#include "system_config.h"
#include "vril_request_ids.h"

namespace {

// Admits host requests, queues them per modem and AT channel, and runs them on command threads.
// OnRequest filters a request by work mode, radio state and SIM state under the modem's mutex,
// picks a channel and appends a copy to that channel's list. RequestProcessHandle takes items off
// the head and passes them to the handler registered by InitRadioInfo, which must therefore run
// before the loop starts. The list head and the closed flags are guarded by the channel's queue
// mutex. Stopping a channel clears accepting, after which the command thread answers whatever is
// still linked.
RadioInfo g_radioInfo[MODEM_MAX][AT_CHAN_MAX];
// Set under the queue mutex once a command thread has left its loop and
// answered what was queued: nothing is appended or inserted after that.
bool g_queueClosed[MODEM_MAX][AT_CHAN_MAX];

// The queue mutexes and conditions live as long as the process, so that no
// producer can ever reach a destroyed one.
const bool g_radioInfoReady = [] {
    for (auto &modem : g_radioInfo) {
        for (auto &info : modem) {
            pthread_mutex_init(&info.queueMutex, nullptr);
            pthread_cond_init(&info.queueCond, nullptr);
            // A channel starts out refusing, so a request that arrives before InitRadioInfo is
            // answered at once instead of waiting on a list that no thread serves.
            info.accepting.store(0, std::memory_order_relaxed);
        }
    }
    return true;
}();

// Serialises admission per modem, so the state checks, the channel choice and the append of one
// request are not interleaved with those of another OnRequest call for the same modem.
std::array<std::mutex, MODEM_MAX> g_requestMutex;

// Holds the queue mutex for a scope, so early returns and loop continues release it too. Copying
// is disabled because a second owner would unlock the mutex twice.
struct QueueLock {
    explicit QueueLock(RadioInfo *info) : info_(info) { pthread_mutex_lock(&info_->queueMutex); }
    ~QueueLock() { pthread_mutex_unlock(&info_->queueMutex); }
    QueueLock(const QueueLock &) = delete;
    QueueLock &operator=(const QueueLock &) = delete;
    RadioInfo *info_;
};

// Ids that the dispatch serves itself; a null handler is a request whose
// handler this build does not have.
struct DirectRequestRow {
    int32_t requestId;
    RequestHandler handler;
};

// This table is consulted before the general request table and overrides it. For the two
// registration ids admission still looks up the general table to find a channel, so they need a
// row there as well; ALLOW_DATA gets its channel from AdmitRequest itself.
const DirectRequestRow g_directRequestRows[] = {
    { VRIL_REQUEST_VOICE_REGISTRATION_STATE, RequestVoiceRegistrationState },
    { VRIL_REQUEST_DATA_REGISTRATION_STATE, RequestDataRegistrationState },
    { VRIL_REQUEST_ALLOW_DATA, RequestSetDataAllowed },
};

bool IsValidModem(int32_t modemId)
{
    return modemId >= 0 && modemId < MODEM_MAX;
}

void FreeItem(AsyncRequest *item)
{
    // Timed callback and exit items carry no copy made by DupRequestData, so FreeRequestData must
    // not see them.
    if (item->requestId != ASYNC_REQUEST_TIMED_CALLBACK && item->requestId != ASYNC_REQUEST_EXIT &&
        item->data != nullptr) {
        FreeRequestData(item->requestId, item->data, item->dataLen);
    }
    free(item);
}

// The network search holds channel 1 busy until it ends, whichever way it ends.
void ClearChannelOneBusyIfSearch(int32_t requestId, int32_t modemId)
{
    // The condition mirrors the one under which AdmitRequest sets the mark. A path that ends a
    // search without running its handler has to come through here, or later channel 1 requests
    // would keep being diverted to channel 0.
    if (requestId == VRIL_REQUEST_QUERY_AVAILABLE_NETWORKS && IsSupportSixAtChan()) {
        SetChannelOneBusyStateWithModemId(false, modemId);
    }
}

// Answers a queued request that will not run and releases its item.
void AnswerUnrun(AsyncRequest *item, int32_t modemId, int32_t error)
{
    // Internal items have no token, so there is nobody to complete. A timed callback dropped this
    // way is not called, and its param is left untouched.
    if (item->requestId == ASYNC_REQUEST_TIMED_CALLBACK || item->requestId == ASYNC_REQUEST_EXIT) {
        free(item);
        return;
    }
    // The busy mark is cleared before the completion, so a host that reacts to the answer by
    // sending a new request already finds channel 1 free.
    ClearChannelOneBusyIfSearch(item->requestId, modemId);
    CompleteRequestWithModemId(item->token, error, nullptr, 0, modemId);
    FreeItem(item);
}

// Answers an unlinked batch in queue order. Runs without the queue mutex: a
// host's completion may take a lock the host holds around OnRequest, or send
// a request, which would otherwise wait on the mutex this thread holds.
void AnswerUnrunBatch(AsyncRequest *item, int32_t modemId)
{
    while (item != nullptr) {
        // The link has to be read first, because AnswerUnrun frees the item.
        AsyncRequest *next = item->next;
        AnswerUnrun(item, modemId, VRIL_E_RADIO_NOT_AVAILABLE);
        item = next;
    }
}

// Stops the queue and answers what it held. Stopping and unlinking happen in
// one hold of the mutex, so nothing slips in between: a producer that comes
// later, even from inside one of these completions, finds the queue refusing
// and answers its request itself.
void CloseQueue(RadioInfo *info, int32_t modemId, int32_t channel)
{
    AsyncRequest *batch = nullptr;
    {
        QueueLock lock(info);
        info->accepting.store(0, std::memory_order_relaxed);
        // Taking the head hands the whole chain to this thread. From here on no other thread can
        // reach these items, which is why they can be answered after the mutex is released.
        batch = info->head;
        info->head = nullptr;
        g_queueClosed[modemId][channel] = true;
    }
    AnswerUnrunBatch(batch, modemId);
}

void WakeQueue(RadioInfo *info)
{
    pthread_cond_broadcast(&info->queueCond);
}

// Appends the item; its command thread is woken once the queue mutex is
// released, so that the thread does not wake only to wait for the mutex.
// With wakeLater set, the caller wakes it (WakeQueue) once it has also
// released the locks it holds itself.
bool AppendItem(RadioInfo *info, AsyncRequest *item, RadioInfo **wakeLater = nullptr)
{
    {
        QueueLock lock(info);
        if (info->accepting.load(std::memory_order_relaxed) == 0) {
            // On refusal the item is not linked and still belongs to the caller, who has to answer
            // or free it.
            return false;
        }
        // Walking a pointer to the link rather than to the item makes the empty queue an ordinary
        // case: tail then points at head itself. The new item's next must already be null, which
        // callers get from calloc.
        AsyncRequest **tail = &info->head;
        while (*tail != nullptr) {
            tail = &(*tail)->next;
        }
        *tail = item;
    }
    if (wakeLater != nullptr) {
        *wakeLater = info;
    } else {
        WakeQueue(info);
    }
    return true;
}

void RefuseRequest(void *token, int32_t error, int32_t modemId)
{
    CompleteRequestWithModemId(token, error, nullptr, 0, modemId);
}

// Queues a request for a channel, answering it at once when the channel
// cannot take it. wakeLater as for AppendItem.
void PushRequest(int32_t channelKey, int32_t requestId, const void *data, size_t dataLen, void *token,
    RadioInfo **wakeLater)
{
    // The key packs the modem into bits 4 to 7 and the channel into bits 0 to 3: modem 1, channel
    // 3 is (1 << 4) | 3 = 19, and 19 splits back into 1 and 3. The masks keep both values within 0
    // to 15, so only the upper bounds need checking.
    int32_t modemId = (channelKey >> 4) & 0xF;
    int32_t channel = channelKey & 0xF;
    if (channel >= AT_CHAN_MAX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] m_%d Invalid index: %d", __func__, modemId, channel);
        ClearChannelOneBusyIfSearch(requestId, modemId);
        RefuseRequest(token, VRIL_E_RADIO_NOT_AVAILABLE, modemId);
        return;
    }
    if (modemId >= MODEM_MAX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] index[%d] invalid modemId[%d]", __func__, channel, modemId);
        RefuseRequest(token, VRIL_E_RADIO_NOT_AVAILABLE, modemId);
        return;
    }
    AsyncRequest *item = static_cast<AsyncRequest *>(calloc(1, sizeof(AsyncRequest)));
    if (item == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] m_%d index_%d, Failed to alloc memory for request", __func__,
            modemId, channel);
        // A search has already marked channel 1 busy by the time it gets here, so a failed push
        // has to undo that as well as answer the token.
        ClearChannelOneBusyIfSearch(requestId, modemId);
        RefuseRequest(token, VRIL_E_GENERIC_FAILURE, modemId);
        return;
    }
    item->requestId = requestId;
    // The queue keeps its own copy, because the command thread reads the data after the caller's
    // OnRequest has returned. FreeItem releases the copy.
    item->data = DupRequestData(requestId, data, dataLen);
    item->dataLen = dataLen;
    item->token = token;
    if (!AppendItem(&g_radioInfo[modemId][channel], item, wakeLater)) {
        ADP_LogPrint(ADP_LOG_WARN, TAG_CHAN, "[%s] m_%d index_%d, Async command has not been initilized", __func__,
            modemId, channel);
        // The refused item is still owned here; AnswerUnrun completes the token, clears a search's
        // busy mark and frees both the item and its data copy.
        AnswerUnrun(item, modemId, VRIL_E_RADIO_NOT_AVAILABLE);
    }
}

// The row of the id in the satellite table, or NULL.
const RequestCmdEntry *FindTtsRequestCmdEntry(int32_t requestId)
{
    const RequestCmdEntry *table = GetTtsRequestCmdTbl();
    int32_t size = GetTtsRequestCmdTblSize();
    // The null test sits in the loop condition, so an absent table simply yields no row, whatever
    // size is reported.
    for (int32_t i = 0; table != nullptr && i < size; i++) {
        if (table[i].requestId == requestId) {
            return &table[i];
        }
    }
    return nullptr;
}

// Satellite counterpart of the general table lookup at the end of AdmitRequest: the row supplies
// the channel. A true result means the request was handed to PushRequest, which may still have
// refused and answered it; on false the token has been answered here.
bool TtsRequestOnAtChan(int32_t requestId, const void *data, size_t dataLen, void *token, int32_t modemId,
    RadioInfo **wakeLater)
{
    const RequestCmdEntry *row = FindTtsRequestCmdEntry(requestId);
    if (row == nullptr) {
        RefuseRequest(token, VRIL_E_REQUEST_NOT_SUPPORTED, modemId);
        return false;
    }
    PushRequest((modemId << 4) | row->channel, requestId, data, dataLen, token, wakeLater);
    return true;
}

// A satellite modem's request runs its row of the satellite table; one
// without a row (admitted before the modem left cellular work) still gets
// its answer.
void ProcessTtsRequest(int32_t requestId, void *data, size_t dataLen, void *token)
{
    const RequestCmdEntry *row = FindTtsRequestCmdEntry(requestId);
    if (row == nullptr || row->handler == nullptr) {
        CompleteRequest(token, VRIL_E_REQUEST_NOT_SUPPORTED, nullptr, 0);
        return;
    }
    row->handler(data, dataLen, token);
}

bool IsScreenOffFilter(int32_t filter)
{
    return filter == 0 || filter == 6 || filter == 30 || filter == 32;
}

// Admission proper; the caller holds the modem's request mutex. A queued
// request's command thread is left in *wakeLater for the caller to wake
// once that mutex is released: the other host threads of the modem need
// not wait for the wake-up.
void AdmitRequest(int32_t requestId, const void *data, size_t dataLen, void *token, int32_t modemId,
    RadioInfo **wakeLater)
{
    // The token goes to JudgeModemState, and a non-zero result ends admission without a completion
    // from this function.
    if (JudgeModemState(token, modemId) != 0) {
        return;
    }
    // Satellite mode branches off before the radio and SIM checks below, so none of those apply to
    // its requests; its table alone decides what is supported.
    if (GetRadioWorkModeWithModemId(modemId) == RADIO_WORK_MODE_TTS) {
        TtsRequestOnAtChan(requestId, data, dataLen, token, modemId, wakeLater);
        return;
    }
    // Restart is handled ahead of the radio state checks, so it still works while the radio is off
    // or unavailable. It runs on the caller's thread and is not queued.
    if (requestId == VRIL_REQUEST_EXT_RESTART_RILD || requestId == VRIL_REQUEST_IMS_RESTRAT_RILD) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d restart_rild", __func__, modemId);
        property_set("persist.odm.ril.zqd.apreset", "true");
        RequestRestartRild(token, modemId);
        return;
    }
    // The filter takes effect at admission, even if the request itself is refused further down.
    // There is no return here: the request carries on through the remaining checks like any other.
    // The value is copied with memcpy because the host's buffer need not be aligned for an
    // int32_t.
    if (requestId == VRIL_REQUEST_SET_UNSOLICITED_RESPONSE_FILTER && data != nullptr && dataLen >= sizeof(int32_t)) {
        int32_t filter = 0;
        memcpy(&filter, data, sizeof(filter));
        SetFilterState(filter, modemId);
        SetScreenStateWithModemId(IsScreenOffFilter(filter) ? 0 : 1, modemId);
    }
    // ALLOW_DATA is let past this test so that its value can be stored in the property first; the
    // same state is tested again in its own branch below.
    if (requestId != VRIL_REQUEST_ALLOW_DATA && CurrentStateWithModemId(modemId) == VRIL_RADIO_STATE_UNAVAILABLE) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] m%d, request[%d] \"%s\" failed, VRIL_RADIO_STATE_UNAVAILABLE",
            __func__, modemId, requestId, requestToString(requestId));
        RefuseRequest(token, VRIL_E_RADIO_NOT_AVAILABLE, modemId);
        return;
    }
    if (CurrentStateWithModemId(modemId) == VRIL_RADIO_STATE_OFF) {
        bool clInterwork = IsClInterworkModeWithModemId(modemId);
        // With the radio off the tables are allow lists: an id that is missing from the one chosen
        // is refused. Interwork mode has its own list, so an id meant to work in both modes has to
        // be in both.
        bool allowed = clInterwork ?
            IsRequestInTable(requestId, g_radioOffCmdTabInClInterwork, RADIO_OFF_CMD_TAB_IN_CL_INTERWORK_SIZE) :
            IsRequestInTable(requestId, g_radioOffCmdTab, RADIO_OFF_CMD_TAB_SIZE);
        if (!allowed) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] m%d, request[%d] \"%s\" not allowed, %s", __func__, modemId,
                requestId, requestToString(requestId),
                clInterwork ? "g_radioOffCmdTabInClInterwork" : "g_radioOffCmdTab");
            RefuseRequest(token, VRIL_E_RADIO_NOT_AVAILABLE, modemId);
            return;
        }
    }
    // This table works the other way round from the radio-off lists: being listed blocks the
    // request for as long as the SIM switch lasts.
    if (IsSimSwitch(modemId) && IsRequestInTable(requestId, g_simSwitchCmdTab, SIM_SWITCH_CMD_TAB_SIZE)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] m%d, request[%d] \"%s\" not allowed", __func__, modemId,
            requestId, requestToString(requestId));
        RefuseRequest(token, VRIL_E_GENERIC_FAILURE, modemId);
        return;
    }
    bool six = IsSupportSixAtChan();
    if (!six && (requestId == VRIL_REQUEST_SET_PREFERRED_NETWORK_TYPE ||
        requestId == VRIL_REQUEST_SET_PREFERRED_NETWORK_TYPE_ALT)) {
        // Without six channels these two requests skip the row's channel and use 0, or 1 when all
        // three fast-switch conditions hold. For modem 1 the key is 16 normally and 17 in the fast
        // case. With six channels they fall through to the table lookup.
        bool fast = PropertyIsTrue("ro.config.ril.fast_switch_simslot", "false") && GetSubState(modemId) == 0 &&
            IsFastSwitchingWithModemId(modemId);
        PushRequest((modemId << 4) | (fast ? 1 : 0), requestId, data, dataLen, token, wakeLater);
        return;
    }
    if (requestId == VRIL_REQUEST_ALLOW_DATA) {
        bool dsds = IsModemInDsds();
        if (dsds && data == nullptr) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] m%d VRIL_REQUEST_ALLOW_DATA failed, data is NULL", __func__,
                modemId);
            RefuseRequest(token, VRIL_E_GENERIC_FAILURE, modemId);
            return;
        }
        // The handler and the parameter below read the first byte.
        if (dataLen == 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] m%d VRIL_REQUEST_ALLOW_DATA failed, dataLen is 0", __func__,
                modemId);
            RefuseRequest(token, VRIL_E_INVALID_ARGUMENTS, modemId);
            return;
        }
        if (dsds) {
            // The first byte becomes a one-character string, so 1 is stored as "1" and 0 as "0".
            // This runs before the unavailable check, so in DSDS mode the host's choice is
            // recorded even when the request is then refused.
            char value[2] = { static_cast<char>('0' + static_cast<const uint8_t *>(data)[0]), '\0' };
            property_set(GetPsAllowKeyWithModemId(modemId), value);
        }
        if (CurrentStateWithModemId(modemId) == VRIL_RADIO_STATE_UNAVAILABLE) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] m%d VRIL_REQUEST_ALLOW_DATA failed, VRIL_RADIO_STATE_UNAVAILABLE",
                __func__, modemId);
            RefuseRequest(token, VRIL_E_RADIO_NOT_AVAILABLE, modemId);
            return;
        }
        PushRequest((modemId << 4) | (six ? 1 : 0), requestId, data, dataLen, token, wakeLater);
        return;
    }
    // The general table must know the id even when the dispatch serves it directly, because the
    // row supplies the channel.
    const RequestCmdEntry *row = FindRequestCmdEntry(requestId);
    if (row == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] m%d request[%d] \"%s\" not support", __func__, modemId, requestId,
            requestToString(requestId));
        RefuseRequest(token, VRIL_E_REQUEST_NOT_SUPPORTED, modemId);
        return;
    }
    int32_t channel = row->channel;
    if (six) {
        if (requestId == VRIL_REQUEST_QUERY_AVAILABLE_NETWORKS) {
            // The mark has to be set before the push. Were it set afterwards, the command thread
            // could finish the search and clear the mark first, leaving channel 1 marked busy with
            // no search running.
            SetChannelOneBusyStateWithModemId(true, modemId);
            ADP_LogPrint(ADP_LOG_INFO, TAG_CHAN, "[%s] m%d set g_isChannelOneBusy true", __func__, modemId);
        } else if (channel == 1 && requestId != VRIL_REQUEST_SET_NETWORK_SELECTION_MANUAL &&
            IsChannelOneBusyWithModemId(modemId)) {
            // While a search occupies channel 1, requests whose row names it go to channel 0 so
            // they do not queue up behind it; for modem 1 the key changes from 17 to 16. Manual
            // network selection is exempt and stays on channel 1.
            channel = 0;
        }
    }
    PushRequest((modemId << 4) | channel, requestId, data, dataLen, token, wakeLater);
}

} // namespace

namespace core_queue {

// Unlinks the oldest item and passes its ownership to the caller. With wait set, null means the
// channel has stopped; without it, null can also mean that the queue is just empty at the moment.
AsyncRequest *TakeQueueHead(RadioInfo *info, int32_t modemId, int32_t channel, bool wait)
{
    QueueLock lock(info);
    // Stopped with nothing queued: there is nothing to answer.
    if (info->accepting.load(std::memory_order_relaxed) == 0 && info->head == nullptr) {
        g_queueClosed[modemId][channel] = true;
        return nullptr;
    }
    // The head is tested again after each wake-up, since a condition wait may return without
    // cause. A stop that inserts an exit item ends the wait through this same test, because the
    // head is then no longer null.
    while (info->head == nullptr) {
        if (!wait) {
            return nullptr;
        }
        pthread_cond_wait(&info->queueCond, &info->queueMutex);
    }
    AsyncRequest *item = info->head;
    info->head = item->next;
    item->next = nullptr;
    return item;
}

// Counts what is linked at this moment, including timed callbacks and a pending exit item. An item
// already taken by the command thread is not counted, and the number may be stale once the mutex
// is released.
size_t QueuedItemCount(RadioInfo *info)
{
    QueueLock lock(info);
    size_t count = 0;
    for (const AsyncRequest *item = info->head; item != nullptr; item = item->next) {
        count++;
    }
    return count;
}

// Consumes the item in every branch and returns false when the command loop must end. By then
// CloseQueue has answered the rest of the queue.
bool RunQueueItem(RadioInfo *info, AsyncRequest *item, int32_t modemId, int32_t channel)
{
    if (item->requestId == ASYNC_REQUEST_EXIT) {
        free(item);
        CloseQueue(info, modemId, channel);
        ADP_LogPrint(ADP_LOG_WARN, TAG_CHAN, "[RequestProcessHandle] CmdLoop[%d] cmdloop exit", channel);
        return false;
    }
    if (item->requestId == ASYNC_REQUEST_TIMED_CALLBACK) {
        if (item->callback != nullptr) {
            item->callback(item->param);
        }
        free(item);
    } else if (GetSimChangeFlag() && IsRequestInTable(item->requestId, g_simRelatedCmdTab, SIM_RELATED_CMD_TAB_SIZE)) {
        ADP_LogPrint(ADP_LOG_WARN, TAG_CHAN, "[%s] m%d request(%d) is sim related, so SIM_BUSY", __func__, modemId,
            item->requestId);
        AnswerUnrun(item, modemId, VRIL_E_SIM_BUSY);
    } else if (info->onRequest == nullptr) {
        AnswerUnrun(item, modemId, VRIL_E_REQUEST_NOT_SUPPORTED);
    } else {
        // The handler takes over the duty to complete the token. The data copy is freed as soon as
        // it returns, so a handler that works on later must keep its own copy.
        info->onRequest(item->requestId, item->data, item->dataLen, item->token);
        FreeItem(item);
    }
    // A channel stopped while an item ran answers what is still queued.
    if (info->accepting.load(std::memory_order_relaxed) == 0) {
        CloseQueue(info, modemId, channel);
        ADP_LogPrint(ADP_LOG_WARN, TAG_CHAN, "[RequestProcessHandle] CmdLoop[%d] cmdloop exit", channel);
        return false;
    }
    return true;
}

} // namespace core_queue

extern "C" {

// The returned pointer refers to static storage, so it stays valid for the life of the process and
// must not be freed.
RadioInfo *GetSpecChannelRadioInfoWithModemId(int32_t modemId, int32_t channel)
{
    if (channel < 0 || channel >= AT_CHAN_MAX || !IsValidModem(modemId)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] index exceed AT_CHAN_MAX!", __func__);
        return nullptr;
    }
    return &g_radioInfo[modemId][channel];
}

int32_t InitRadioInfo(int32_t modemId, int32_t channel, const char *devicePath, OnUnsolicitedFunc onUnsolicited,
    OnRequestFunc onRequest, OnTimeoutFunc onTimeout)
{
    RadioInfo *info = GetSpecChannelRadioInfoWithModemId(modemId, channel);
    if (info == nullptr) {
        return -1;
    }
    char *path = nullptr;
    // The path is duplicated before the mutex is taken, so a failed allocation leaves the channel
    // exactly as it was. A null path is stored as an empty string.
    if (asprintf(&path, "%s", devicePath != nullptr ? devicePath : "") < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "asprintf fail");
        return -1;
    }
    QueueLock lock(info);
    free(info->devicePath);
    info->modemId = modemId;
    info->channel = channel;
    info->devicePath = path;
    info->onRequest = onRequest;
    info->onUnsolicited = onUnsolicited;
    info->onTimeout = onTimeout;
    // The list is reset without answering anything, so it must hold no requests when this is
    // called.
    info->head = nullptr;
    g_queueClosed[modemId][channel] = false;
    // Accepting is raised in the same hold of the mutex that sets the handlers, so a producer that
    // gets its item appended does so on a fully set up channel.
    info->accepting.store(1, std::memory_order_relaxed);
    return 0;
}

void AbandonChannelQueue(int32_t modemId, int32_t channel)
{
    RadioInfo *info = GetSpecChannelRadioInfoWithModemId(modemId, channel);
    if (info != nullptr) {
        CloseQueue(info, modemId, channel);
    }
}

// A null or empty list contains nothing. For callers that means an empty allow list refuses all
// requests, while an empty block list stops none.
bool IsRequestInTable(int32_t id, const int32_t *list, size_t count)
{
    if (list == nullptr || count == 0) {
        return false;
    }
    for (size_t i = 0; i < count; i++) {
        if (list[i] == id) {
            return true;
        }
    }
    return false;
}

void OnRequest(int32_t requestId, const void *data, size_t dataLen, void *token, int32_t modemId)
{
    // This must come before the lock, because modemId indexes the mutex array.
    if (!IsValidModem(modemId)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] request[%d] invalid modemId[%d]", __func__, requestId, modemId);
        RefuseRequest(token, VRIL_E_INVALID_ARGUMENTS, modemId);
        return;
    }
    RadioInfo *wake = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_requestMutex[modemId]);
        AdmitRequest(requestId, data, dataLen, token, modemId, &wake);
    }
    // The pointer is set when an item was appended; a request answered during admission leaves it
    // null and wakes nobody.
    if (wake != nullptr) {
        WakeQueue(wake);
    }
}

// Queues straight onto the channel in the key, without the modem, radio and SIM checks of
// OnRequest. No request mutex is involved, so the command thread is woken immediately.
void AsyncCmdPush(int32_t channelKey, int32_t requestId, const void *data, size_t dataLen, void *token)
{
    PushRequest(channelKey, requestId, data, dataLen, token, nullptr);
}

// Arranges for the callback to run on the command thread of the given channel. The modem is
// recorded now and travels in the context, which AsyncCallBack later frees. If the allocation
// fails, nothing is scheduled and the callback will not run.
void RequestAsyncTimedCallback(TimedCallback callback, void *param, const struct timeval *delay, int32_t channel)
{
    int32_t modemId = GetOstrelModemId();
    TimedCallbackContext *context = static_cast<TimedCallbackContext *>(calloc(1, sizeof(TimedCallbackContext)));
    if (context == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "Failed to alloc memory");
        return;
    }
    context->channel = channel;
    context->modemId = modemId;
    context->callback = callback;
    context->param = param;
    GetRilEnvEx()->ScheduleTimedCallback(AsyncCallBack, context, delay);
}

// Runs when the delay has passed and turns the context into a queue item. The callback itself
// waits its turn behind items already queued, so the delay is a minimum. If the item cannot be
// queued, the callback is dropped and only a log line remains.
void AsyncCallBack(void *param)
{
    TimedCallbackContext *context = static_cast<TimedCallbackContext *>(param);
    AsyncRequest *item = static_cast<AsyncRequest *>(calloc(1, sizeof(AsyncRequest)));
    if (item == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "Failed to alloc memory");
        free(context);
        return;
    }
    item->requestId = ASYNC_REQUEST_TIMED_CALLBACK;
    item->callback = context->callback;
    item->param = context->param;
    // These are copied out because the context is freed before the range checks, which keeps their
    // error paths down to freeing the item.
    int32_t channel = context->channel;
    int32_t modemId = context->modemId;
    free(context);
    if (channel < 0 || channel >= AT_CHAN_MAX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] Invalid index: %d", __func__, channel);
        free(item);
        return;
    }
    if (!IsValidModem(modemId)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] Invalid modemId: %d", __func__, modemId);
        free(item);
        return;
    }
    if (!AppendItem(&g_radioInfo[modemId][channel], item)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] Async command has not been initilized", __func__);
        free(item);
    }
}

// Body of a command thread. It returns when the channel is stopped, and returns at once if
// InitRadioInfo has not yet made the channel accept requests.
void RequestProcessHandle(int32_t channel)
{
    int32_t modemId = GetOstrelModemId();
    RadioInfo *info = GetSpecChannelRadioInfoWithModemId(modemId, channel);
    if (info == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "radioInfo == NULL");
        return;
    }
    for (;;) {
        AsyncRequest *item = core_queue::TakeQueueHead(info, modemId, channel, true);
        if (item == nullptr || !core_queue::RunQueueItem(info, item, modemId, channel)) {
            return;
        }
    }
}

void ProcessRequest(int32_t requestId, void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    // The modem's state is judged again here because it may have changed while the request was
    // queued. A search stopped at this point must give up its hold on channel 1.
    if (JudgeModemState(token, modemId) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "Modem State fail");
        ClearChannelOneBusyIfSearch(requestId, modemId);
        return;
    }
    if (IsOstrelDebugOn() && requestId != VRIL_REQUEST_SIM_IO) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_CHAN, "[%s] m%d request[%d] \"%s\"", __func__, modemId, requestId,
            requestToString(requestId));
    }
    // The work mode is also read afresh, so a request admitted in cellular mode can end up in the
    // satellite table.
    if (GetRadioWorkModeWithModemId(modemId) == RADIO_WORK_MODE_TTS) {
        ProcessTtsRequest(requestId, data, dataLen, token);
        ClearChannelOneBusyIfSearch(requestId, modemId);
        return;
    }
    // These two ids are acknowledged with success and have no further effect here.
    if (requestId == VRIL_REQUEST_SCREEN_STATE || requestId == VRIL_REQUEST_RESERVED_138) {
        CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_CHAN, "ProcessRequest processed");
        return;
    }
    for (const DirectRequestRow &row : g_directRequestRows) {
        if (row.requestId == requestId) {
            if (row.handler != nullptr) {
                row.handler(data, dataLen, token);
            } else {
                CompleteRequest(token, VRIL_E_REQUEST_NOT_SUPPORTED, nullptr, 0);
            }
            ADP_LogPrint(ADP_LOG_DEBUG, TAG_CHAN, "ProcessRequest processed");
            return;
        }
    }
    const RequestCmdEntry *row = FindRequestCmdEntry(requestId);
    if (row == nullptr || row->handler == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] m%d request[%d] \"%s\" not support", __func__, modemId, requestId,
            requestToString(requestId));
        CompleteRequest(token, VRIL_E_REQUEST_NOT_SUPPORTED, nullptr, 0);
        ClearChannelOneBusyIfSearch(requestId, modemId);
        return;
    }
    row->handler(data, dataLen, token);
    // When aborting a manual search is supported, the mark stays set after the handler returns;
    // otherwise channel 1 is released here.
    if (requestId == VRIL_REQUEST_QUERY_AVAILABLE_NETWORKS && IsSupportSixAtChan() && !IsSupportAbortManualSearch()) {
        SetChannelOneBusyStateWithModemId(false, modemId);
    }
}

void OnATTimeout(void)
{
    ResetRildWithModemId(1, GetOstrelModemId());
}

void AsyncCmdDeinit(void)
{
    int32_t modemId = GetOstrelModemId();
    for (int32_t channel = 0; channel < AT_CHAN_MAX; channel++) {
        RadioInfo *info = &g_radioInfo[modemId][channel];
        QueueLock lock(info);
        // A channel that was never started, or is already stopping, gets no exit item, so repeated
        // calls do not pile them up.
        if (g_queueClosed[modemId][channel] || info->accepting.load(std::memory_order_relaxed) == 0) {
            continue;
        }
        AsyncRequest *item = static_cast<AsyncRequest *>(calloc(1, sizeof(AsyncRequest)));
        if (item == nullptr) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "Failed to alloc memory for request");
            break;
        }
        info->accepting.store(0, std::memory_order_relaxed);
        item->requestId = ASYNC_REQUEST_EXIT;
        // The exit item goes to the front so that waiting requests are not run first. A queue of
        // A, B becomes exit, A, B; the thread takes exit, and CloseQueue then answers A and B in
        // that order with VRIL_E_RADIO_NOT_AVAILABLE.
        item->next = info->head;
        info->head = item;
        pthread_cond_broadcast(&info->queueCond);
        ADP_LogPrint(ADP_LOG_WARN, TAG_CHAN, "[%s] request CmdLoop[%d] exit", __func__, channel);
    }
}

// A true result means the token has already been completed with SIM_BUSY and the caller must not
// answer it again; on false the token is untouched. The SIM change flag is not tested here, so the
// caller decides when this applies.
bool ProcessSimRequestWhileSimChg(int32_t requestId, void *token)
{
    if (!IsRequestInTable(requestId, g_simRelatedCmdTab, SIM_RELATED_CMD_TAB_SIZE)) {
        return false;
    }
    ADP_LogPrint(ADP_LOG_WARN, TAG_CHAN, "[%s] m%d request(%d) is sim related, so SIM_BUSY", __func__,
        GetOstrelModemId(), requestId);
    CompleteRequest(token, VRIL_E_SIM_BUSY, nullptr, 0);
    return true;
}

} // extern "C"
