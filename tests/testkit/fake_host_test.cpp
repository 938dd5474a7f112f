// The test host on its own, without the library: timers, records, tokens
// and shared records.
#include <gtest/gtest.h>

#include <pthread.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fake_host.h"

using testkit::FakeHost;

namespace {

// Lets a test hold the timer thread inside a callback until it opens the gate.
struct Gate {
    std::mutex mutex;
    std::condition_variable cond;
    bool entered = false;
    bool open = false;

    static void Callback(void *param)
    {
        auto *gate = static_cast<Gate *>(param);
        std::unique_lock<std::mutex> lock(gate->mutex);
        gate->entered = true;
        gate->cond.notify_all();
        gate->cond.wait(lock, [gate] { return gate->open; });
    }
    void WaitEntered()
    {
        std::unique_lock<std::mutex> lock(mutex);
        cond.wait(lock, [this] { return entered; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> guard(mutex);
        open = true;
        cond.notify_all();
    }
};

// Records which callbacks ran, in order, and on which thread.
struct Journal {
    std::mutex mutex;
    std::condition_variable cond;
    std::vector<std::string> order;
    std::vector<pthread_t> threads;

    void Add(const std::string &tag)
    {
        std::lock_guard<std::mutex> guard(mutex);
        order.push_back(tag);
        threads.push_back(pthread_self());
        cond.notify_all();
    }
    bool WaitCount(size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cond.wait_for(lock, testkit::kSafetyDeadline, [&] { return order.size() >= count; });
    }
};

struct Entry {
    Journal *journal;
    std::string tag;
    static void Callback(void *param)
    {
        auto *entry = static_cast<Entry *>(param);
        entry->journal->Add(entry->tag);
    }
};

timeval Millis(long ms) { return timeval {ms / 1000, (ms % 1000) * 1000}; }

} // namespace

TEST(FakeHostTimer, RunsInDeadlineOrderFirstComeFirstServedOnEqualDelays)
{
    FakeHost host;
    const VrilEnv *env = host.Env();
    Gate gate;
    Journal journal;
    // The timer thread is held in the gate while everything is queued, so the
    // order below is the deadline order and not the order of scheduling.
    env->ScheduleTimedCallback(Gate::Callback, &gate, nullptr);
    gate.WaitEntered();

    struct Plan {
        const char *tag;
        long delayMs; // -1: no delay given
    };
    const Plan plans[] = {
        {"late", 300}, {"zero", 0}, {"null", -1}, {"tie1", 100}, {"tie2", 100}, {"tie3", 100},
    };
    std::vector<Entry> entries;
    entries.reserve(std::size(plans));
    for (const auto &plan : plans) {
        entries.push_back(Entry {&journal, plan.tag});
        timeval delay = Millis(plan.delayMs);
        env->ScheduleTimedCallback(Entry::Callback, &entries.back(), plan.delayMs < 0 ? nullptr : &delay);
    }
    gate.Open();

    ASSERT_TRUE(journal.WaitCount(std::size(plans)));
    ASSERT_TRUE(host.WaitTimersIdle(std::chrono::hours(1)));
    std::lock_guard<std::mutex> guard(journal.mutex);
    EXPECT_EQ(journal.order, (std::vector<std::string> {"zero", "null", "tie1", "tie2", "tie3", "late"}));
    EXPECT_EQ(host.TimersScheduled(), std::size(plans) + 1);
    EXPECT_EQ(host.TimersRun(), std::size(plans) + 1); // each exactly once
}

TEST(FakeHostTimer, NeverRunsOnTheCallersThread)
{
    FakeHost host;
    Journal journal;
    Entry now {&journal, "now"};
    timeval zero = Millis(0);
    host.Env()->ScheduleTimedCallback(Entry::Callback, &now, nullptr);
    host.Env()->ScheduleTimedCallback(Entry::Callback, &now, &zero);
    {
        // Neither ran inside the call.
        std::lock_guard<std::mutex> guard(journal.mutex);
        for (pthread_t thread : journal.threads) {
            EXPECT_FALSE(pthread_equal(thread, pthread_self()));
        }
    }
    ASSERT_TRUE(journal.WaitCount(2));
    std::lock_guard<std::mutex> guard(journal.mutex);
    for (pthread_t thread : journal.threads) {
        EXPECT_FALSE(pthread_equal(thread, pthread_self()));
        char name[32] = {0};
        pthread_getname_np(thread, name, sizeof(name));
        EXPECT_STREQ(name, "fakehost_timer");
    }
}

TEST(FakeHostTimer, CopiesTheDelayAtOnce)
{
    FakeHost host;
    const VrilEnv *env = host.Env();
    Gate gate;
    Journal journal;
    env->ScheduleTimedCallback(Gate::Callback, &gate, nullptr);
    gate.WaitEntered();

    Entry fromHeap {&journal, "heap"};
    Entry fromStack {&journal, "stack"};
    auto *heapDelay = new timeval(Millis(1));
    env->ScheduleTimedCallback(Entry::Callback, &fromHeap, heapDelay);
    delete heapDelay; // a later read is a use after free
    timeval stackDelay = Millis(2);
    env->ScheduleTimedCallback(Entry::Callback, &fromStack, &stackDelay);
    stackDelay.tv_sec = 3600; // a later read would wait an hour
    gate.Open();

    ASSERT_TRUE(journal.WaitCount(2));
    std::lock_guard<std::mutex> guard(journal.mutex);
    EXPECT_EQ(journal.order, (std::vector<std::string> {"heap", "stack"}));
}

TEST(FakeHost, CopiesCompletionsAndFlagsTokensCompletedTwiceOrNeverIssued)
{
    FakeHost host;
    const VrilEnv *env = host.Env();
    host.SetCompletionDecoder(22, testkit::DecodeStringArray);
    void *plain = host.NewToken(19);
    void *strings = host.NewToken(22);
    ASSERT_NE(plain, strings);

    std::thread worker([&] {
        pthread_setname_np(pthread_self(), "ostrel_c0_2");
        int32_t words[3] = {99, -1, 7};
        env->CompleteRequest(plain, VRIL_E_SUCCESS, words, sizeof(words), 0);
        std::memset(words, 0, sizeof(words)); // only lent for the call
        std::string longName = "Operator One";
        std::string numeric = "46001";
        const char *names[3] = {longName.c_str(), nullptr, numeric.c_str()};
        env->CompleteRequest(strings, VRIL_E_GENERIC_FAILURE, names, sizeof(names), 1);
        longName.assign("overwritten");
    });
    worker.join();

    auto first = host.WaitCompletion(plain);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->requestId, 19);
    EXPECT_EQ(first->error, VRIL_E_SUCCESS);
    EXPECT_EQ(first->modemId, 0);
    EXPECT_EQ(first->Ints(), (std::vector<int32_t> {99, -1, 7}));
    EXPECT_EQ(first->thread.name, "ostrel_c0_2");
    EXPECT_FALSE(pthread_equal(first->thread.id, pthread_self()));

    auto second = host.WaitCompletion(strings);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(second->decoded, (std::vector<std::string> {"Operator One", testkit::kNullString, "46001"}));
    EXPECT_LT(first->seq, second->seq);
    EXPECT_TRUE(host.Faults().empty());

    // The library's own radio power-on completes with no token: no fault.
    env->CompleteRequest(nullptr, VRIL_E_SUCCESS, nullptr, 0, 2);
    env->CompleteRequest(nullptr, VRIL_E_SUCCESS, nullptr, 0, 1);
    EXPECT_TRUE(host.Faults().empty());
    env->CompleteRequest(plain, VRIL_E_SUCCESS, nullptr, 0, 0);
    env->CompleteRequest(reinterpret_cast<void *>(0x1234), VRIL_E_SUCCESS, nullptr, 0, 0);
    auto faults = host.Faults();
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_NE(faults[0].find("completed twice"), std::string::npos) << faults[0];
    EXPECT_NE(faults[1].find("never issued"), std::string::npos) << faults[1];
    EXPECT_EQ(host.CompletionCount(), 6u); // faulty completions are still recorded
    EXPECT_FALSE(host.Completions()[4].hasData);
}

TEST(FakeHost, WaitsForReportsByIdModemAndContent)
{
    FakeHost host;
    const VrilEnv *env = host.Env();
    host.SetReportDecoder(1008, testkit::DecodeString);
    std::thread reader([env] {
        pthread_setname_np(pthread_self(), "ostrel_reader");
        env->ReportUnsolicited(1000, nullptr, 0, 0);
        env->ReportUnsolicited(1000, nullptr, 0, 2);
        int32_t state = 4;
        env->ReportUnsolicited(2017, &state, sizeof(state), 2);
        state = 13;
        env->ReportUnsolicited(2017, &state, sizeof(state), 2);
        char nitz[] = "24/05/01,12:00:00+32,00";
        env->ReportUnsolicited(1008, nitz, sizeof(nitz), 1);
    });
    reader.join();

    auto onModem2 = host.WaitReport(1000, 2);
    ASSERT_TRUE(onModem2);
    EXPECT_FALSE(onModem2->hasData);
    EXPECT_EQ(onModem2->thread.name, "ostrel_reader");
    auto kind13 = host.WaitReport(2017, 2, [](const testkit::Report &r) { return r.Ints() == std::vector<int32_t> {13}; });
    ASSERT_TRUE(kind13);
    auto secondZqd = host.WaitReport(2017, -1, nullptr, 2);
    ASSERT_TRUE(secondZqd);
    EXPECT_EQ(secondZqd->seq, kind13->seq);
    auto nitz = host.WaitReport(1008, 1);
    ASSERT_TRUE(nitz);
    EXPECT_EQ(nitz->decoded, (std::vector<std::string> {"24/05/01,12:00:00+32,00"}));
    EXPECT_EQ(host.ReportCount(1000), 2u);
    EXPECT_EQ(host.ReportCount(-1, 2), 3u);
    EXPECT_TRUE(host.Faults().empty());

    env->ReportUnsolicited(1000, nullptr, 0, 3); // no such modem
    EXPECT_EQ(host.Faults().size(), 1u);
}

TEST(FakeHostRecords, KeepTheLayoutsTheLibraryReads)
{
    FakeHost host;
    const VrilEnv *env = host.Env();
    auto words = [](void *record, int n) {
        std::vector<int32_t> out(n);
        std::memcpy(out.data(), record, n * sizeof(int32_t));
        return out;
    };

    env->LockState(VRIL_STATE_TYPE_MODEM_STATE);
    void *modemState = env->GetState(VRIL_STATE_TYPE_MODEM_STATE);
    ASSERT_NE(modemState, nullptr);
    EXPECT_EQ(words(modemState, 3), (std::vector<int32_t> {0, 0, 0}));
    // The library writes the first word in place and stores the record it got.
    int32_t resetting = 1;
    std::memcpy(modemState, &resetting, sizeof(resetting));
    env->StoreState(VRIL_STATE_TYPE_MODEM_STATE, modemState);
    int32_t preparing = 2;
    env->StoreState(VRIL_STATE_TYPE_MODEM_STATE, &preparing); // a record of one word
    env->UnlockState(VRIL_STATE_TYPE_MODEM_STATE);
    EXPECT_EQ(host.ModemState(), 2);

    int32_t one = 1;
    for (int i = 0; i < 3; ++i) {
        env->LockState(VRIL_STATE_TYPE_RESET_COUNT);
        env->StoreState(VRIL_STATE_TYPE_RESET_COUNT, &one);
        EXPECT_EQ(words(env->GetState(VRIL_STATE_TYPE_RESET_COUNT), 1)[0], i + 1);
        env->UnlockState(VRIL_STATE_TYPE_RESET_COUNT);
    }
    EXPECT_EQ(host.ResetCount(), 3);
    host.SetResetCount(0);
    EXPECT_EQ(host.ResetCount(), 0);

    env->LockState(VRIL_STATE_TYPE_MODEM_SWITCH);
    EXPECT_EQ(words(env->GetState(VRIL_STATE_TYPE_MODEM_SWITCH), 3), (std::vector<int32_t> {-1, -1, -1}));
    env->UnlockState(VRIL_STATE_TYPE_MODEM_SWITCH);
    host.SetModemSwitch(1, 1, 0);
    env->LockState(VRIL_STATE_TYPE_MODEM_SWITCH);
    auto *subStates = static_cast<int32_t *>(env->GetState(VRIL_STATE_TYPE_MODEM_SWITCH));
    EXPECT_EQ(words(subStates, 3), (std::vector<int32_t> {1, 1, 0}));
    subStates[1] = 0;
    env->StoreState(VRIL_STATE_TYPE_MODEM_SWITCH, subStates);
    env->UnlockState(VRIL_STATE_TYPE_MODEM_SWITCH);
    EXPECT_EQ(host.ModemSwitch(), (std::vector<int32_t> {1, 0, 0}));

    host.SetStateMissing(VRIL_STATE_TYPE_SIM_PIN_INFO, true);
    env->LockState(VRIL_STATE_TYPE_SIM_PIN_INFO);
    EXPECT_EQ(env->GetState(VRIL_STATE_TYPE_SIM_PIN_INFO), nullptr);
    env->UnlockState(VRIL_STATE_TYPE_SIM_PIN_INFO);

    host.SetRecordSize(VRIL_STATE_TYPE_SIM_SCICHG, 8);
    int32_t scichg[2] = {5, 6};
    env->LockState(VRIL_STATE_TYPE_SIM_SCICHG);
    env->StoreState(VRIL_STATE_TYPE_SIM_SCICHG, scichg);
    env->UnlockState(VRIL_STATE_TYPE_SIM_SCICHG);
    auto stored = host.Record(VRIL_STATE_TYPE_SIM_SCICHG);
    ASSERT_EQ(stored.size(), 8u);
    EXPECT_EQ(words(stored.data(), 2), (std::vector<int32_t> {5, 6}));
    EXPECT_EQ(host.Stores(VRIL_STATE_TYPE_RESET_COUNT).size(), 3u);
    EXPECT_TRUE(host.Faults().empty());
}

TEST(FakeHostRecords, FlagsAccessOutsideTheLock)
{
    FakeHost host;
    const VrilEnv *env = host.Env();
    int32_t one = 1;
    struct Misuse {
        const char *expected;
        std::function<void()> run;
    };
    const Misuse cases[] = {
        {"GetState(0) without LockState(0)", [&] { env->GetState(VRIL_STATE_TYPE_MODEM_STATE); }},
        {"StoreState(1) without LockState(1)", [&] { env->StoreState(VRIL_STATE_TYPE_RESET_COUNT, &one); }},
        {"UnlockState(3) by a thread that does not hold it", [&] { env->UnlockState(VRIL_STATE_TYPE_MODEM_SWITCH); }},
        {"UnlockState(2) by a thread that does not hold it",
            [&] {
                env->LockState(VRIL_STATE_TYPE_SIM_PIN_INFO);
                std::thread other([&] { env->UnlockState(VRIL_STATE_TYPE_SIM_PIN_INFO); });
                other.join();
                env->UnlockState(VRIL_STATE_TYPE_SIM_PIN_INFO);
            }},
        {"LockState(4) twice on one thread", [&] {
             env->LockState(VRIL_STATE_TYPE_SIM_SCICHG);
             env->LockState(VRIL_STATE_TYPE_SIM_SCICHG); // twice on one thread: a hang on a real host
             env->UnlockState(VRIL_STATE_TYPE_SIM_SCICHG);
         }},
        {"GetState(5)", [&] { env->GetState(5); }},
    };
    for (const auto &misuse : cases) {
        size_t before = host.Faults().size();
        misuse.run();
        auto faults = host.Faults();
        ASSERT_EQ(faults.size(), before + 1) << misuse.expected;
        EXPECT_EQ(faults.back().rfind(misuse.expected, 0), 0u) << faults.back();
    }
}

TEST(FakeHostRecords, LockStateExcludesOtherThreads)
{
    FakeHost host;
    const VrilEnv *env = host.Env();
    constexpr int kRounds = 20000;
    // A plain counter: only the host's lock keeps the two threads apart
    // (the thread sanitizer sees any gap).
    int64_t counter = 0;
    auto bump = [&] {
        for (int i = 0; i < kRounds; ++i) {
            env->LockState(VRIL_STATE_TYPE_RESET_COUNT);
            ++counter;
            env->UnlockState(VRIL_STATE_TYPE_RESET_COUNT);
        }
    };
    std::thread a(bump);
    std::thread b(bump);
    a.join();
    b.join();
    EXPECT_EQ(counter, 2 * kRounds);
    EXPECT_TRUE(host.Faults().empty());
}

TEST(FakeHostDeathTest, ReservedSlotAbortsTheTest)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            FakeHost host;
            host.Env()->Reserved();
        },
        "reserved slot 3");
}

TEST(FakeHost, NamesEveryErrorCode)
{
    EXPECT_STREQ(testkit::VrilErrorName(VRIL_E_SUCCESS), "SUCCESS");
    EXPECT_STREQ(testkit::VrilErrorName(VRIL_E_SIM_BUSY), "SIM_BUSY");
    EXPECT_STREQ(testkit::VrilErrorName(VRIL_E_CME_171), "CME_171");
    EXPECT_STREQ(testkit::VrilErrorName(7), "<unknown error>");
}
