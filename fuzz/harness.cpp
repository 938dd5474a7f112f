// The shared part of the fuzz targets (harness.h).
#include "harness.h"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>

#include "at_engine_testing.h"
#include "platform_parameter.h"
#include "ril_core.h"
#include "ril_queue.h"
#include "vril_types.h"

#ifndef FUZZ_TREE_DIR
#error "FUZZ_TREE_DIR names the fixed tree the scratch root is copied from"
#endif

namespace fuzz {

uint8_t Input::U8()
{
    return pos_ < size_ ? data_[pos_++] : 0;
}

// Takes the high byte first: 0x12 then 0x34 give 0x1234. With a single byte left, that byte
// becomes the high half, so 0x12 alone gives 0x1200.
uint16_t Input::U16()
{
    uint16_t hi = U8();
    return static_cast<uint16_t>((hi << 8) | U8());
}

uint32_t Input::U32()
{
    // The high half is read in a statement of its own, because C++ leaves the order of the two
    // operands of | open and both reads move pos_.
    uint32_t hi = U16();
    return (hi << 16) | U16();
}

std::string Input::Bytes(size_t n)
{
    // Capping at Left() keeps pos_ from passing size_, on which the unsigned subtraction in Left()
    // depends.
    size_t take = std::min(n, Left());
    std::string out(reinterpret_cast<const char *>(data_ + pos_), take);
    pos_ += take;
    return out;
}

std::string Input::Line()
{
    std::string out;
    while (pos_ < size_ && data_[pos_] != '\n') {
        out.push_back(static_cast<char>(data_[pos_++]));
    }
    if (pos_ < size_) {
        pos_++;
    }
    return out;
}

std::string Input::Sized(size_t maxLen)
{
    size_t len = U16();
    // The remainder makes maxLen itself reachable: with maxLen 255, a told length of 261 becomes
    // 261 % 256 = 5. The two length bytes are used up even when maxLen is 0, and the text comes
    // out shorter than told if the input ends first.
    return Bytes(maxLen == 0 ? 0 : len % (maxLen + 1));
}

std::string Input::Rest()
{
    return Bytes(Left());
}

namespace {

// What the host keeps for the library: a record per state type, behind a
// lock per type, as a real host does.
constexpr size_t kRecordBytes = 64;
struct HostRecords {
    std::array<std::array<uint8_t, kRecordBytes>, 5> records {};
    // Recursive, so a thread that already holds a type's lock can take it again without blocking
    // itself.
    std::array<std::recursive_mutex, 5> locks;
};

HostRecords &Records()
{
    // Never freed, so the records stay valid for code that still runs while static objects are
    // destroyed at exit.
    static HostRecords *records = new HostRecords();
    return *records;
}

bool ValidType(int32_t type)
{
    return type >= 0 && type < 5;
}

// The bytes HostStore copies for each state type, indexed by type. No entry may exceed
// kRecordBytes.
const std::array<size_t, 5> kRecordSize { 4, 4, 4, 12, 4 };

void ResetRecords()
{
    HostRecords &host = Records();
    for (auto &record : host.records) {
        record.fill(0);
    }
    // The modem switch record starts as three -1 values rather than zeros.
    const int32_t notSetUp[3] = { -1, -1, -1 };
    std::memcpy(host.records[VRIL_STATE_TYPE_MODEM_SWITCH].data(), notSetUp, sizeof(notSetUp));
}

struct Posted {
    void (*callback)(void *);
    void *param;
};
std::mutex g_postedMutex;
std::vector<Posted> g_posted;

std::vector<Posted> TakePosted()
{
    // The list is swapped out under the lock and run by the caller without it; a callback that
    // posts again enters HostSchedule, which takes this same non-recursive mutex.
    std::lock_guard<std::mutex> guard(g_postedMutex);
    std::vector<Posted> taken;
    taken.swap(g_posted);
    return taken;
}

// Volatile, so the compiler has to keep the reads whose sum Consume stores here.
volatile uint8_t g_sink;

void HostComplete(void *, int32_t, const void *response, size_t responseLen, int32_t)
{
    Consume(response, responseLen);
}

void HostReport(int32_t, const void *data, size_t dataLen, int32_t)
{
    Consume(data, dataLen);
}

// The delay is ignored: callbacks run in the order they were posted, when RunPosted takes them.
void HostSchedule(void (*callback)(void *param), void *param, const struct timeval *)
{
    std::lock_guard<std::mutex> guard(g_postedMutex);
    g_posted.push_back({ callback, param });
}

void HostReserved(void) {}

void HostStore(int32_t type, const void *record)
{
    if (!ValidType(type) || record == nullptr) {
        return;
    }
    auto &storage = Records().records[static_cast<size_t>(type)];
    // This type accumulates instead of being replaced: a held count of 2 and a record of 1 leave
    // 3.
    if (type == VRIL_STATE_TYPE_RESET_COUNT) {
        int32_t add = 0;
        int32_t count = 0;
        std::memcpy(&add, record, sizeof(add));
        std::memcpy(&count, storage.data(), sizeof(count));
        count += add;
        std::memcpy(storage.data(), &count, sizeof(count));
        return;
    }
    // memmove, since the record passed in may be the very storage that HostGet handed out.
    std::memmove(storage.data(), record, kRecordSize[static_cast<size_t>(type)]);
}

// Hands out the live storage, not a copy, and takes no lock itself; locking is left to HostLock
// and HostUnlock.
void *HostGet(int32_t type)
{
    return ValidType(type) ? Records().records[static_cast<size_t>(type)].data() : nullptr;
}

void HostLock(int32_t type)
{
    if (ValidType(type)) {
        Records().locks[static_cast<size_t>(type)].lock();
    }
}

void HostUnlock(int32_t type)
{
    if (ValidType(type)) {
        Records().locks[static_cast<size_t>(type)].unlock();
    }
}

const VrilEnv g_env = { HostComplete, HostReport, HostSchedule, HostReserved, HostStore, HostGet, HostLock,
    HostUnlock };

std::string g_root;

void RemoveRoot()
{
    std::error_code ignored;
    std::filesystem::remove_all(g_root, ignored);
}

void SetupOnce()
{
    char pattern[] = "/tmp/ostrel-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::abort();
    }
    g_root = pattern;
    std::filesystem::copy(FUZZ_TREE_DIR, g_root, std::filesystem::copy_options::recursive);
    // Registered after g_root was constructed, so at exit the handler runs before that string is
    // destroyed.
    std::atexit(RemoveRoot);
    setenv("OSTREL_RIL_ROOT", g_root.c_str(), 1);
    SetRilEnvEx(&g_env);
    for (int32_t modem = 0; modem < MODEM_MAX; modem++) {
        for (int32_t channel = 0; channel < AT_CHAN_MAX; channel++) {
            // No device: every AT send fails at once, as on a channel that
            // never opened, while the queue still runs what is posted to it.
            if (InitRadioInfo(modem, channel, "", nullptr, ProcessRequest, nullptr) != 0) {
                std::abort();
            }
        }
    }
}

// Runs each queue once; true when any ran something.
bool RunQueuesOnce()
{
    bool ran = false;
    for (int32_t modem = 0; modem < MODEM_MAX; modem++) {
        // Queued items run under the identity of the modem and channel whose queue holds them. The
        // last pair stays set afterwards, which is why RunPosted restores the input's own.
        SetOstrelModemId(modem);
        for (int32_t channel = 0; channel < AT_CHAN_MAX; channel++) {
            SetChannelId(channel);
            if (RunQueuedItemsOnceForTest(channel) > 0) {
                ran = true;
            }
        }
    }
    return ran;
}

// Rounds of posted callbacks run per input; a retry loop or a repeating
// timer would go on for ever.
constexpr int32_t kRounds = 6;
thread_local int32_t t_modem = 0;
thread_local int32_t t_channel = 0;

} // namespace

// Posted callbacks are not cleared here, so a target whose input may post has to finish with
// RunPosted.
void BeginInput(int32_t modemId, int32_t channel)
{
    static std::once_flag once;
    std::call_once(once, SetupOnce);
    // What an earlier input set is no part of this one.
    StandinParamClear();
    ResetRecords();
    t_modem = modemId;
    t_channel = channel;
    SetOstrelModemId(modemId);
    SetChannelId(channel);
}

void RunPosted()
{
    for (int32_t round = 0; round < kRounds; round++) {
        std::vector<Posted> posted = TakePosted();
        for (const Posted &p : posted) {
            p.callback(p.param);
        }
        // RunQueuesOnce stands first in the condition so that the queues run even when nothing was
        // posted; the other order would skip them whenever callbacks had run.
        if (!RunQueuesOnce() && posted.empty()) {
            break;
        }
    }
    // Beyond the rounds: what is still posted is dropped, what is queued
    // runs, until nothing is left of either.
    for (;;) {
        std::vector<Posted> posted = TakePosted();
        for (const Posted &p : posted) {
            // Only AsyncCallBack entries are dropped, and their parameter is freed here because
            // the callback will not run to deal with it. Other callbacks still run, and whatever
            // they post is taken in the next pass.
            if (p.callback == AsyncCallBack) {
                free(p.param);
            } else {
                p.callback(p.param);
            }
        }
        if (!RunQueuesOnce() && posted.empty()) {
            break;
        }
    }
    SetOstrelModemId(t_modem);
    SetChannelId(t_channel);
}

void Consume(const void *data, size_t len)
{
    if (data == nullptr) {
        return;
    }
    const auto *bytes = static_cast<const uint8_t *>(data);
    uint8_t sum = 0;
    for (size_t i = 0; i < len; i++) {
        sum = static_cast<uint8_t>(sum + bytes[i]);
    }
    g_sink = sum;
}

void ConsumeString(const char *text)
{
    if (text != nullptr) {
        Consume(text, strlen(text));
    }
}

const std::string &Root()
{
    return g_root;
}

void WriteFile(const std::string &relative, const std::string &bytes)
{
    // The name must not begin with '/': joining an absolute path would discard g_root and write
    // outside the scratch tree.
    std::filesystem::path path = std::filesystem::path(g_root) / relative;
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void RemoveFile(const std::string &relative)
{
    // A file that is already gone is no error. Directories made by WriteFile stay.
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(g_root) / relative, ignored);
}

void *NewToken()
{
    // Tokens are distinct numbers, 0x1010 first and then 16 apart, not addresses of real memory,
    // so they must never be dereferenced.
    static uintptr_t next = 0x1000;
    next += 16;
    return reinterpret_cast<void *>(next);
}

} // namespace fuzz
