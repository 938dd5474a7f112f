#include "fake_host.h"

#include <pthread.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdarg>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace testkit {

ThreadIdentity CurrentThread()
{
    ThreadIdentity identity;
    identity.id = pthread_self();
    char name[32] = {0};
    if (pthread_getname_np(identity.id, name, sizeof(name)) == 0) {
        identity.name = name;
    }
    return identity;
}

namespace {

constexpr size_t kRecordBytes = 256;

std::vector<int32_t> BytesAsInts(const std::vector<uint8_t> &bytes)
{
    std::vector<int32_t> words(bytes.size() / sizeof(int32_t));
    if (!words.empty()) {
        std::memcpy(words.data(), bytes.data(), words.size() * sizeof(int32_t));
    }
    return words;
}

std::string Format(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char *format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}

struct TimerItem {
    void (*callback)(void *param);
    void *param;
};

struct IssuedToken {
    int32_t requestId;
    int32_t modemId; // -1 when the test sends the request itself
};

} // namespace

std::vector<int32_t> Completion::Ints() const { return BytesAsInts(bytes); }
std::vector<int32_t> Report::Ints() const { return BytesAsInts(bytes); }

std::vector<std::string> DecodeStringArray(const void *data, size_t len)
{
    std::vector<std::string> out;
    if (data == nullptr) {
        return out;
    }
    const auto *strings = static_cast<char *const *>(data);
    for (size_t i = 0; i < len / sizeof(char *); ++i) {
        out.emplace_back(strings[i] != nullptr ? strings[i] : kNullString);
    }
    return out;
}

std::vector<std::string> DecodeString(const void *data, size_t len)
{
    if (data == nullptr) {
        return {kNullString};
    }
    return {std::string(static_cast<const char *>(data))};
}

std::vector<std::string> DecodeInts(const void *data, size_t len)
{
    std::vector<std::string> out;
    if (data == nullptr) {
        return out;
    }
    for (size_t i = 0; i < len / sizeof(int32_t); ++i) {
        int32_t word = 0;
        std::memcpy(&word, static_cast<const uint8_t *>(data) + i * sizeof(int32_t), sizeof(word));
        out.push_back(std::to_string(word));
    }
    return out;
}

struct FakeHost::State {
    VrilEnv env {};
    std::atomic<const VrilCallbacks *> callbacks {nullptr};
    std::atomic<bool> started {false};

    // Records, tokens, faults and decoders.
    mutable std::mutex mutex;
    std::condition_variable cond;
    uint64_t seq = 0;
    std::vector<Completion> completions;
    std::vector<Report> reports;
    std::vector<std::string> faults;
    std::map<void *, IssuedToken> issued;
    std::set<void *> completed;
    // A token points at the host's record of its request, whose first word
    // is the request's serial, as the library may read it; a deque keeps
    // every record in place while the host lives.
    std::deque<int32_t> tokenWords;
    std::map<int32_t, Decoder> completionDecoders;
    std::map<int32_t, Decoder> reportDecoders;
    FakeHost::Observer observer; // set before the library starts, then only read

    // Shared records: one lock per type, as the host has them. The owner is
    // tracked so that a second LockState on the same thread becomes a fault
    // instead of a hang, and a release by another thread a fault instead of
    // undefined behaviour.
    std::array<pthread_mutex_t, kStateTypes> recordLocks {};
    std::mutex ownerMutex;
    std::array<pthread_t, kStateTypes> owner {};
    std::array<bool, kStateTypes> owned {};
    alignas(8) std::array<std::array<uint8_t, kRecordBytes>, kStateTypes> records {};
    std::array<size_t, kStateTypes> recordSize {sizeof(int32_t), sizeof(int32_t), sizeof(int32_t),
        3 * sizeof(int32_t), sizeof(int32_t)};
    std::array<std::atomic<bool>, kStateTypes> missing {};
    std::vector<StoredRecord> stores;

    // Timer thread.
    std::mutex timerMutex;
    std::condition_variable timerCond;
    std::multimap<std::chrono::steady_clock::time_point, TimerItem> timers;
    bool timerRunning = false;
    bool timerStop = false;
    size_t timersScheduled = 0;
    size_t timersRun = 0;
    std::thread timerThread;

    State();
    ~State();
    void AddFault(std::string fault);
    bool HoldsLock(int32_t type);
    void TimerLoop();
};

namespace {

// The host table carries no context: its slots reach the one host of the
// process through here. Never cleared after Start(), so the library's
// late calls still find a host.
std::atomic<FakeHost::State *> g_state {nullptr};

FakeHost::State *Host()
{
    FakeHost::State *state = g_state.load(std::memory_order_acquire);
    if (state == nullptr) {
        std::fprintf(stderr, "FakeHost: the host table was called with no host alive\n");
        std::abort();
    }
    return state;
}

bool ValidType(int32_t type) { return type >= 0 && type < kStateTypes; }

void HostCompleteRequest(void *token, int32_t error, const void *response, size_t responseLen, int32_t modemId)
{
    FakeHost::State *state = Host();
    Completion record;
    record.token = token;
    record.error = error;
    record.modemId = modemId;
    record.hasData = response != nullptr;
    if (response != nullptr && responseLen > 0) {
        const auto *bytes = static_cast<const uint8_t *>(response);
        record.bytes.assign(bytes, bytes + responseLen);
    }
    record.thread = CurrentThread();

    Decoder decoder;
    IssuedToken issued {-1, -1};
    bool known = false;
    {
        std::lock_guard<std::mutex> guard(state->mutex);
        auto it = state->issued.find(token);
        if (it != state->issued.end()) {
            known = true;
            issued = it->second;
            auto dec = state->completionDecoders.find(issued.requestId);
            if (dec != state->completionDecoders.end()) {
                decoder = dec->second;
            }
        }
    }
    record.requestId = issued.requestId;
    // The response is only lent for this call: decode it now.
    if (decoder) {
        record.decoded = decoder(response, responseLen);
    }

    {
        std::lock_guard<std::mutex> guard(state->mutex);
        if (token == nullptr) {
            // The library's own requests (the radio power-on it queues
            // itself) complete with no token: nothing to pair.
        } else if (!known) {
            state->AddFault(Format("completion of token %p that the host never issued (error %d, modem %d)", token,
                error, modemId));
        } else if (!state->completed.insert(token).second) {
            state->AddFault(
                Format("token %p of request %d completed twice (error %d)", token, issued.requestId, error));
        } else if (issued.modemId >= 0 && issued.modemId != modemId) {
            state->AddFault(Format("token %p of request %d for modem %d completed for modem %d", token,
                issued.requestId, issued.modemId, modemId));
        }
        record.seq = ++state->seq;
        state->completions.push_back(record);
        state->cond.notify_all();
    }
    if (state->observer) {
        state->observer(&record, nullptr);
    }
}

void HostReportUnsolicited(int32_t unsolId, const void *data, size_t dataLen, int32_t modemId)
{
    FakeHost::State *state = Host();
    Report record;
    record.id = unsolId;
    record.modemId = modemId;
    record.hasData = data != nullptr;
    if (data != nullptr && dataLen > 0) {
        const auto *bytes = static_cast<const uint8_t *>(data);
        record.bytes.assign(bytes, bytes + dataLen);
    }
    record.thread = CurrentThread();
    Decoder decoder;
    {
        std::lock_guard<std::mutex> guard(state->mutex);
        auto dec = state->reportDecoders.find(unsolId);
        if (dec != state->reportDecoders.end()) {
            decoder = dec->second;
        }
    }
    if (decoder) {
        record.decoded = decoder(data, dataLen);
    }
    {
        std::lock_guard<std::mutex> guard(state->mutex);
        if (modemId < 0 || modemId >= MODEM_MAX) {
            state->AddFault(Format("report %d for modem %d", unsolId, modemId));
        }
        record.seq = ++state->seq;
        state->reports.push_back(record);
        state->cond.notify_all();
    }
    if (state->observer) {
        state->observer(nullptr, &record);
    }
}

void HostScheduleTimedCallback(void (*callback)(void *param), void *param, const struct timeval *delay)
{
    FakeHost::State *state = Host();
    // The delay may live on the caller's stack: read it now.
    std::chrono::microseconds wait {0};
    if (delay != nullptr) {
        int64_t micros = static_cast<int64_t>(delay->tv_sec) * 1000000 + delay->tv_usec;
        constexpr int64_t kLongest = int64_t {86400} * 1000000;
        wait = std::chrono::microseconds(std::clamp<int64_t>(micros, 0, kLongest));
    }
    if (callback == nullptr) {
        std::lock_guard<std::mutex> guard(state->mutex);
        state->AddFault("ScheduleTimedCallback with no callback");
        return;
    }
    std::lock_guard<std::mutex> guard(state->timerMutex);
    // Equal deadlines keep their order: a multimap inserts behind its equals.
    state->timers.emplace(std::chrono::steady_clock::now() + wait, TimerItem {callback, param});
    ++state->timersScheduled;
    state->timerCond.notify_all();
}

void HostReserved(void)
{
    std::fprintf(stderr, "FakeHost: the reserved slot 3 of the host table was called\n");
    std::abort();
}

void HostStoreState(int32_t stateType, const void *record)
{
    FakeHost::State *state = Host();
    if (!ValidType(stateType) || record == nullptr) {
        std::lock_guard<std::mutex> guard(state->mutex);
        state->AddFault(Format("StoreState(%d, %p)", stateType, record));
        return;
    }
    if (!state->HoldsLock(stateType)) {
        std::lock_guard<std::mutex> guard(state->mutex);
        state->AddFault(Format("StoreState(%d) without LockState(%d)", stateType, stateType));
    }
    auto &storage = state->records[stateType];
    StoredRecord stored;
    stored.type = stateType;
    stored.thread = CurrentThread();
    if (stateType == VRIL_STATE_TYPE_RESET_COUNT) {
        // The host counts the after-phases: each store adds its word.
        int32_t add = 0;
        int32_t count = 0;
        std::memcpy(&add, record, sizeof(add));
        std::memcpy(&count, storage.data(), sizeof(count));
        count += add;
        std::memcpy(storage.data(), &count, sizeof(count));
        stored.bytes.assign(static_cast<const uint8_t *>(record), static_cast<const uint8_t *>(record) + sizeof(add));
    } else {
        size_t size = std::min(state->recordSize[stateType], kRecordBytes);
        stored.bytes.assign(static_cast<const uint8_t *>(record), static_cast<const uint8_t *>(record) + size);
        std::memmove(storage.data(), record, size); // the library may store the record GetState gave it
    }
    std::lock_guard<std::mutex> guard(state->mutex);
    state->stores.push_back(std::move(stored));
    state->cond.notify_all();
}

void *HostGetState(int32_t stateType)
{
    FakeHost::State *state = Host();
    if (!ValidType(stateType)) {
        std::lock_guard<std::mutex> guard(state->mutex);
        state->AddFault(Format("GetState(%d)", stateType));
        return nullptr;
    }
    if (!state->HoldsLock(stateType)) {
        std::lock_guard<std::mutex> guard(state->mutex);
        state->AddFault(Format("GetState(%d) without LockState(%d)", stateType, stateType));
    }
    if (state->missing[stateType].load()) {
        return nullptr;
    }
    return state->records[stateType].data();
}

void HostLockState(int32_t stateType)
{
    FakeHost::State *state = Host();
    if (!ValidType(stateType)) {
        std::lock_guard<std::mutex> guard(state->mutex);
        state->AddFault(Format("LockState(%d)", stateType));
        return;
    }
    if (state->HoldsLock(stateType)) {
        // A real host's lock would hang here.
        std::lock_guard<std::mutex> guard(state->mutex);
        state->AddFault(Format("LockState(%d) twice on one thread", stateType));
        return;
    }
    int ret = pthread_mutex_lock(&state->recordLocks[stateType]);
    if (ret != 0) {
        std::lock_guard<std::mutex> guard(state->mutex);
        state->AddFault(Format("LockState(%d) failed: %s", stateType, std::strerror(ret)));
        return;
    }
    std::lock_guard<std::mutex> guard(state->ownerMutex);
    state->owner[stateType] = pthread_self();
    state->owned[stateType] = true;
}

void HostUnlockState(int32_t stateType)
{
    FakeHost::State *state = Host();
    if (!ValidType(stateType)) {
        std::lock_guard<std::mutex> guard(state->mutex);
        state->AddFault(Format("UnlockState(%d)", stateType));
        return;
    }
    if (!state->HoldsLock(stateType)) {
        std::lock_guard<std::mutex> guard(state->mutex);
        state->AddFault(Format("UnlockState(%d) by a thread that does not hold it", stateType));
        return;
    }
    {
        std::lock_guard<std::mutex> guard(state->ownerMutex);
        state->owned[stateType] = false;
    }
    pthread_mutex_unlock(&state->recordLocks[stateType]);
}

} // namespace

FakeHost::State::State()
{
    env.CompleteRequest = HostCompleteRequest;
    env.ReportUnsolicited = HostReportUnsolicited;
    env.ScheduleTimedCallback = HostScheduleTimedCallback;
    env.Reserved = HostReserved;
    env.StoreState = HostStoreState;
    env.GetState = HostGetState;
    env.LockState = HostLockState;
    env.UnlockState = HostUnlockState;

    for (auto &lock : recordLocks) {
        pthread_mutex_init(&lock, nullptr);
    }

    const int32_t notSetUp[3] = {-1, -1, -1};
    std::memcpy(records[VRIL_STATE_TYPE_MODEM_SWITCH].data(), notSetUp, sizeof(notSetUp));

    timerThread = std::thread([this] { TimerLoop(); });
}

FakeHost::State::~State()
{
    {
        std::lock_guard<std::mutex> guard(timerMutex);
        timerStop = true;
        timerCond.notify_all();
    }
    timerThread.join();
    for (auto &lock : recordLocks) {
        pthread_mutex_destroy(&lock);
    }
}

void FakeHost::State::AddFault(std::string fault)
{
    std::fprintf(stderr, "FakeHost fault: %s\n", fault.c_str());
    faults.push_back(std::move(fault));
}

bool FakeHost::State::HoldsLock(int32_t type)
{
    std::lock_guard<std::mutex> guard(ownerMutex);
    return owned[type] && pthread_equal(owner[type], pthread_self());
}

void FakeHost::State::TimerLoop()
{
    pthread_setname_np(pthread_self(), "fakehost_timer");
    std::unique_lock<std::mutex> lock(timerMutex);
    while (!timerStop) {
        if (timers.empty()) {
            timerCond.wait(lock);
            continue;
        }
        auto first = timers.begin();
        if (first->first > std::chrono::steady_clock::now()) {
            timerCond.wait_until(lock, first->first);
            continue;
        }
        TimerItem item = first->second;
        timers.erase(first);
        timerRunning = true;
        lock.unlock();
        item.callback(item.param);
        lock.lock();
        timerRunning = false;
        ++timersRun;
        timerCond.notify_all();
    }
}

FakeHost::FakeHost() : state_(new State)
{
    State *expected = nullptr;
    if (!g_state.compare_exchange_strong(expected, state_)) {
        std::fprintf(stderr, "FakeHost: only one host per process\n");
        std::abort();
    }
}

FakeHost::~FakeHost()
{
    if (state_->started.load()) {
        // The library has the table and no way to give it back: the state
        // stays, reachable through g_state, until the process ends.
        return;
    }
    g_state.store(nullptr);
    delete state_;
}

const VrilEnv *FakeHost::Env() const { return &state_->env; }

void FakeHost::SetObserver(Observer observer) { state_->observer = std::move(observer); }

void FakeHost::BeginStart() { state_->started.store(true); }

void FakeHost::EndStart(const VrilCallbacks *callbacks) { state_->callbacks.store(callbacks); }

const VrilCallbacks *FakeHost::Callbacks() const { return state_->callbacks.load(); }

void *FakeHost::NewToken(int32_t requestId)
{
    std::lock_guard<std::mutex> guard(state_->mutex);
    state_->tokenWords.push_back(static_cast<int32_t>(state_->tokenWords.size() + 1));
    void *token = &state_->tokenWords.back();
    state_->issued[token] = IssuedToken {requestId, -1};
    return token;
}

void *FakeHost::Request(int32_t requestId, const void *data, size_t dataLen, int32_t modemId)
{
    void *token = NewToken(requestId);
    {
        std::lock_guard<std::mutex> guard(state_->mutex);
        state_->issued[token].modemId = modemId;
    }
    const VrilCallbacks *callbacks = state_->callbacks.load();
    if (callbacks == nullptr || callbacks->OnRequest == nullptr) {
        std::lock_guard<std::mutex> guard(state_->mutex);
        state_->AddFault(Format("request %d sent before the library started", requestId));
        return token;
    }
    callbacks->OnRequest(requestId, data, dataLen, token, modemId);
    return token;
}

std::optional<Completion> FakeHost::WaitCompletion(void *token)
{
    std::unique_lock<std::mutex> lock(state_->mutex);
    std::optional<Completion> found;
    bool done = state_->cond.wait_until(lock, std::chrono::steady_clock::now() + kSafetyDeadline, [&] {
        for (const auto &completion : state_->completions) {
            if (completion.token == token) {
                found = completion;
                return true;
            }
        }
        return false;
    });
    if (!done) {
        std::fprintf(stderr, "FakeHost: no completion of token %p within %llds\n", token,
            static_cast<long long>(kSafetyDeadline.count()));
    }
    return found;
}

std::optional<Report> FakeHost::WaitReport(int32_t id, int32_t modemId,
    const std::function<bool(const Report &)> &match, size_t count)
{
    std::unique_lock<std::mutex> lock(state_->mutex);
    std::optional<Report> found;
    bool done = state_->cond.wait_until(lock, std::chrono::steady_clock::now() + kSafetyDeadline, [&] {
        size_t seen = 0;
        for (const auto &report : state_->reports) {
            if (report.id == id && (modemId < 0 || report.modemId == modemId) && (!match || match(report)) &&
                ++seen == count) {
                found = report;
                return true;
            }
        }
        return false;
    });
    if (!done) {
        std::fprintf(stderr, "FakeHost: no report %d (modem %d, #%zu) within %llds\n", id, modemId, count,
            static_cast<long long>(kSafetyDeadline.count()));
    }
    return found;
}

bool FakeHost::WaitUntil(
    const std::function<bool(const std::vector<Completion> &, const std::vector<Report> &)> &done,
    std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(state_->mutex);
    return state_->cond.wait_until(lock, std::chrono::steady_clock::now() + timeout,
        [&] { return done(state_->completions, state_->reports); });
}

std::optional<Completion> FakeHost::FindCompletion(void *token) const
{
    std::lock_guard<std::mutex> guard(state_->mutex);
    for (const auto &completion : state_->completions) {
        if (completion.token == token) {
            return completion;
        }
    }
    return std::nullopt;
}

size_t FakeHost::CompletionCount() const
{
    std::lock_guard<std::mutex> guard(state_->mutex);
    return state_->completions.size();
}

size_t FakeHost::ReportCount(int32_t id, int32_t modemId) const
{
    std::lock_guard<std::mutex> guard(state_->mutex);
    return static_cast<size_t>(std::count_if(state_->reports.begin(), state_->reports.end(), [&](const Report &r) {
        return (id < 0 || r.id == id) && (modemId < 0 || r.modemId == modemId);
    }));
}

std::vector<Completion> FakeHost::Completions() const
{
    std::lock_guard<std::mutex> guard(state_->mutex);
    return state_->completions;
}

std::vector<Report> FakeHost::Reports() const
{
    std::lock_guard<std::mutex> guard(state_->mutex);
    return state_->reports;
}

std::vector<std::string> FakeHost::Faults() const
{
    std::lock_guard<std::mutex> guard(state_->mutex);
    return state_->faults;
}

void FakeHost::SetCompletionDecoder(int32_t requestId, Decoder decoder)
{
    std::lock_guard<std::mutex> guard(state_->mutex);
    state_->completionDecoders[requestId] = std::move(decoder);
}

void FakeHost::SetReportDecoder(int32_t unsolId, Decoder decoder)
{
    std::lock_guard<std::mutex> guard(state_->mutex);
    state_->reportDecoders[unsolId] = std::move(decoder);
}

namespace {

// The test's own access to a record, under the record's lock like the library's.
class RecordAccess {
public:
    RecordAccess(FakeHost::State *state, int32_t type) : lock_(&state->recordLocks[type]) { pthread_mutex_lock(lock_); }
    ~RecordAccess() { pthread_mutex_unlock(lock_); }
    RecordAccess(const RecordAccess &) = delete;
    RecordAccess &operator=(const RecordAccess &) = delete;

private:
    pthread_mutex_t *lock_;
};

} // namespace

void FakeHost::SetModemState(int32_t value, int32_t word)
{
    if (word < 0 || word >= 3) {
        return;
    }
    RecordAccess access(state_, VRIL_STATE_TYPE_MODEM_STATE);
    std::memcpy(state_->records[VRIL_STATE_TYPE_MODEM_STATE].data() + word * sizeof(int32_t), &value, sizeof(value));
}

int32_t FakeHost::ModemState(int32_t word) const
{
    if (word < 0 || word >= 3) {
        return 0;
    }
    RecordAccess access(state_, VRIL_STATE_TYPE_MODEM_STATE);
    int32_t value = 0;
    std::memcpy(&value, state_->records[VRIL_STATE_TYPE_MODEM_STATE].data() + word * sizeof(int32_t), sizeof(value));
    return value;
}

void FakeHost::SetResetCount(int32_t value)
{
    RecordAccess access(state_, VRIL_STATE_TYPE_RESET_COUNT);
    std::memcpy(state_->records[VRIL_STATE_TYPE_RESET_COUNT].data(), &value, sizeof(value));
}

int32_t FakeHost::ResetCount() const
{
    RecordAccess access(state_, VRIL_STATE_TYPE_RESET_COUNT);
    int32_t value = 0;
    std::memcpy(&value, state_->records[VRIL_STATE_TYPE_RESET_COUNT].data(), sizeof(value));
    return value;
}

void FakeHost::SetModemSwitch(int32_t modem0, int32_t modem1, int32_t modem2)
{
    RecordAccess access(state_, VRIL_STATE_TYPE_MODEM_SWITCH);
    const int32_t words[3] = {modem0, modem1, modem2};
    std::memcpy(state_->records[VRIL_STATE_TYPE_MODEM_SWITCH].data(), words, sizeof(words));
}

std::vector<int32_t> FakeHost::ModemSwitch() const
{
    RecordAccess access(state_, VRIL_STATE_TYPE_MODEM_SWITCH);
    std::vector<int32_t> words(3);
    std::memcpy(words.data(), state_->records[VRIL_STATE_TYPE_MODEM_SWITCH].data(), 3 * sizeof(int32_t));
    return words;
}

void FakeHost::SetRecordSize(int32_t type, size_t bytes)
{
    if (type != VRIL_STATE_TYPE_SIM_PIN_INFO && type != VRIL_STATE_TYPE_SIM_SCICHG) {
        return; // the other records have the layout the library expects
    }
    RecordAccess access(state_, type);
    state_->recordSize[type] = std::min(bytes, kRecordBytes);
}

std::vector<uint8_t> FakeHost::Record(int32_t type) const
{
    if (!ValidType(type)) {
        return {};
    }
    RecordAccess access(state_, type);
    const auto &storage = state_->records[type];
    size_t size = type == VRIL_STATE_TYPE_MODEM_STATE ? 3 * sizeof(int32_t) : state_->recordSize[type];
    return std::vector<uint8_t>(storage.begin(), storage.begin() + static_cast<std::ptrdiff_t>(size));
}

void FakeHost::SetStateMissing(int32_t type, bool missing)
{
    if (ValidType(type)) {
        state_->missing[type].store(missing);
    }
}

std::vector<StoredRecord> FakeHost::Stores(int32_t type) const
{
    std::lock_guard<std::mutex> guard(state_->mutex);
    std::vector<StoredRecord> out;
    for (const auto &stored : state_->stores) {
        if (type < 0 || stored.type == type) {
            out.push_back(stored);
        }
    }
    return out;
}

size_t FakeHost::TimersScheduled() const
{
    std::lock_guard<std::mutex> guard(state_->timerMutex);
    return state_->timersScheduled;
}

size_t FakeHost::TimersRun() const
{
    std::lock_guard<std::mutex> guard(state_->timerMutex);
    return state_->timersRun;
}

bool FakeHost::WaitTimersIdle(std::chrono::milliseconds horizon)
{
    std::unique_lock<std::mutex> lock(state_->timerMutex);
    return state_->timerCond.wait_until(lock, std::chrono::steady_clock::now() + kSafetyDeadline, [&] {
        return !state_->timerRunning &&
            (state_->timers.empty() || state_->timers.begin()->first > std::chrono::steady_clock::now() + horizon);
    });
}

LogWatcher &FakeHost::Log() { return log_; }

const char *VrilErrorName(int32_t error)
{
    struct Row {
        int32_t code;
        const char *name;
    };
    static const Row kRows[] = {
        {VRIL_E_SUCCESS, "SUCCESS"},
        {VRIL_E_RADIO_NOT_AVAILABLE, "RADIO_NOT_AVAILABLE"},
        {VRIL_E_GENERIC_FAILURE, "GENERIC_FAILURE"},
        {VRIL_E_PIN_REJECTED, "PIN_REJECTED"},
        {VRIL_E_SIM_PIN2_REQUIRED, "SIM_PIN2_REQUIRED"},
        {VRIL_E_SIM_PUK2_REQUIRED, "SIM_PUK2_REQUIRED"},
        {VRIL_E_REQUEST_NOT_SUPPORTED, "REQUEST_NOT_SUPPORTED"},
        {VRIL_E_SIM_ABSENT, "SIM_ABSENT"},
        {VRIL_E_CME_303_305, "CME_303_305"},
        {VRIL_E_LCE_START_REFUSED, "LCE_START_REFUSED"},
        {VRIL_E_LCE_PULL_REFUSED, "LCE_PULL_REFUSED"},
        {VRIL_E_NO_SIM_FAILURE, "NO_SIM_FAILURE"},
        {VRIL_E_INVALID_ARGUMENTS, "INVALID_ARGUMENTS"},
        {VRIL_E_SIM_BUSY, "SIM_BUSY"},
        {VRIL_E_NETWORK_SELECTION_FAILED, "NETWORK_SELECTION_FAILED"},
        {VRIL_E_EMPTY_RECORD, "EMPTY_RECORD"},
        {VRIL_E_CELL_INFO_UNAVAILABLE, "CELL_INFO_UNAVAILABLE"},
        {VRIL_E_INVALID_PARAMETER, "INVALID_PARAMETER"},
        {VRIL_E_CME_307, "CME_307"},
        {VRIL_E_CME_308, "CME_308"},
        {VRIL_E_CME_309, "CME_309"},
        {VRIL_E_CME_171, "CME_171"},
    };
    for (const auto &row : kRows) {
        if (row.code == error) {
            return row.name;
        }
    }
    return "<unknown error>";
}

} // namespace testkit
