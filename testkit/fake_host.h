/*
 * A telephony host for tests: fills every slot of the host table, records
 * each completion and unsolicited report with the thread that made it,
 * runs timed callbacks on a timer thread of its own and keeps the shared
 * records behind real locks. Tests wait on what it records; nothing here
 * sleeps.
 *
 * One host per process (the table has no context pointer). Once Start()
 * has handed the table to the library, the host's records outlive the
 * FakeHost object: the library keeps calling its host until the process
 * ends.
 */
#ifndef TESTKIT_FAKE_HOST_H
#define TESTKIT_FAKE_HOST_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "log_watcher.h"
#include "testkit_common.h"
#include "vril_types.h"

namespace testkit {

// Turns data that is only lent for the duration of a host call (pointer
// arrays, strings) into owned text, inside that call.
using Decoder = std::function<std::vector<std::string>(const void *data, size_t len)>;

// Decoded form of a NULL string pointer.
inline constexpr const char *kNullString = "(null)";
// char *[len / sizeof(char *)]
std::vector<std::string> DecodeStringArray(const void *data, size_t len);
// one terminated string
std::vector<std::string> DecodeString(const void *data, size_t len);
// int32[len / 4], each as decimal text
std::vector<std::string> DecodeInts(const void *data, size_t len);

struct Completion {
    uint64_t seq = 0;          // order among all host calls that are recorded
    void *token = nullptr;
    int32_t requestId = -1;    // from Request(); -1 for a token the host did not issue
    int32_t error = 0;
    int32_t modemId = -1;
    bool hasData = false;      // response pointer was not NULL
    std::vector<uint8_t> bytes; // responseLen bytes of the response
    std::vector<std::string> decoded; // by the decoder of requestId, if any
    ThreadIdentity thread;

    // The response read as int32 words (bytes / 4 of them).
    std::vector<int32_t> Ints() const;
};

struct Report {
    uint64_t seq = 0;
    int32_t id = 0;
    int32_t modemId = -1;
    bool hasData = false;
    std::vector<uint8_t> bytes;
    std::vector<std::string> decoded; // by the decoder of id, if any
    ThreadIdentity thread;

    std::vector<int32_t> Ints() const;
};

struct StoredRecord {
    int32_t type = 0;
    std::vector<uint8_t> bytes; // what StoreState was handed, as much as the type keeps
    ThreadIdentity thread;
};

inline constexpr int32_t kStateTypes = 5;

class FakeHost {
public:
    FakeHost();
    ~FakeHost();
    FakeHost(const FakeHost &) = delete;
    FakeHost &operator=(const FakeHost &) = delete;

    // The host table, all eight slots filled.
    const VrilEnv *Env() const;

    // Sees each completion or report right after it was recorded (one of
    // the two is set), on the library's thread. Set it before Start().
    using Observer = std::function<void(const Completion *, const Report *)>;
    void SetObserver(Observer observer);

    // Calls RilInitVed with the table; keeps and returns the library's
    // entry points (NULL when the library refused to start). Only a program
    // that calls it needs the library linked.
    const VrilCallbacks *Start();
    const VrilCallbacks *Callbacks() const;

    // Issues a fresh token and calls OnRequest with it.
    void *Request(int32_t requestId, const void *data, size_t dataLen, int32_t modemId);
    // Issues a token for a request the test sends itself.
    void *NewToken(int32_t requestId);

    // Waits for the completion of `token`.
    std::optional<Completion> WaitCompletion(void *token);
    // Waits for the `count`-th report (1 = the first) of that id and modem
    // (-1: any modem) that satisfies `match`.
    std::optional<Report> WaitReport(int32_t id, int32_t modemId = -1,
        const std::function<bool(const Report &)> &match = nullptr, size_t count = 1);
    // Waits until `done` holds for the records; false after `timeout`.
    bool WaitUntil(const std::function<bool(const std::vector<Completion> &, const std::vector<Report> &)> &done,
        std::chrono::milliseconds timeout = kSafetyDeadline);

    std::optional<Completion> FindCompletion(void *token) const;
    size_t CompletionCount() const;
    size_t ReportCount(int32_t id = -1, int32_t modemId = -1) const;
    std::vector<Completion> Completions() const;
    std::vector<Report> Reports() const;

    // What went against the host's contract: a token completed twice or
    // never issued (a NULL token is the library's own request and is no
    // fault), a shared record used without its lock, a lock released
    // by a thread that does not hold it, the reserved slot called (that one
    // also aborts). Empty in a clean run.
    std::vector<std::string> Faults() const;

    void SetCompletionDecoder(int32_t requestId, Decoder decoder);
    void SetReportDecoder(int32_t unsolId, Decoder decoder);

    // Shared records. Type 0, the modem state: three int32 words, all 0;
    // StoreState keeps the first word. Type 1, the reset count: one int32;
    // StoreState adds the stored word to it. Type 3, the modem switch
    // sub-states: three int32, all -1 (not set up). Types 2 and 4: the first
    // SetRecordSize bytes (default 4) are kept.
    void SetModemState(int32_t value, int32_t word = 0);
    int32_t ModemState(int32_t word = 0) const;
    void SetResetCount(int32_t value);
    int32_t ResetCount() const;
    void SetModemSwitch(int32_t modem0, int32_t modem1, int32_t modem2);
    std::vector<int32_t> ModemSwitch() const;
    void SetRecordSize(int32_t type, size_t bytes);
    std::vector<uint8_t> Record(int32_t type) const;
    // GetState answers NULL for `type` while set.
    void SetStateMissing(int32_t type, bool missing);
    std::vector<StoredRecord> Stores(int32_t type = -1) const;

    // Timed callbacks scheduled and run so far.
    size_t TimersScheduled() const;
    size_t TimersRun() const;
    // Waits until no timed callback is due before `horizon` from now and
    // none is running.
    bool WaitTimersIdle(std::chrono::milliseconds horizon = std::chrono::milliseconds(0));

    LogWatcher &Log();

    struct State;

private:
    void BeginStart();
    void EndStart(const VrilCallbacks *callbacks);

    State *state_;
    LogWatcher log_;
};

// Names of the completion errors, for traces and messages.
const char *VrilErrorName(int32_t error);

} // namespace testkit

#endif
