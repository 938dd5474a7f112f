// Request admission, the channel queues and timed callbacks, through the test
// host and the scripted modem.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "at_engine_testing.h"
#include "fake_host.h"
#include "modem_threads.h"
#include "modem_control.h"
#include "ril_core.h"
#include "ril_queue.h"
#include "scripted_modem.h"
#include "testkit_gtest.h"
#include "vril_request_ids.h"
#include "vril_unsol_ids.h"

using namespace testkit;

namespace {

// A gate a timed callback waits on, so that a test can hold a channel busy.
struct Gate {
    std::mutex mutex;
    std::condition_variable cond;
    bool open = false;
    bool entered = false;
    void Enter()
    {
        std::unique_lock<std::mutex> lock(mutex);
        entered = true;
        cond.notify_all();
        cond.wait(lock, [this] { return open; });
    }
    void WaitEntered()
    {
        std::unique_lock<std::mutex> lock(mutex);
        cond.wait(lock, [this] { return entered; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        cond.notify_all();
    }
};

void GateCallback(void *param)
{
    static_cast<Gate *>(param)->Enter();
}

// Holds `channel` of `modemId` busy until the gate opens.
void HoldChannel(int32_t modemId, int32_t channel, Gate &gate)
{
    OnModemThread(modemId, [&] { RequestAsyncTimedCallback(GateCallback, &gate, nullptr, channel); });
    gate.WaitEntered();
}

struct RefusalCase {
    const char *name;
    int modemState;          // host's modem-state word
    int radioState;          // -1: leave as start-up left it (unavailable)
    int32_t requestId;
    int32_t modemId;
    size_t dataLen;
    int32_t error;
    const char *log;         // expected log text, empty for none
};

void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, IsAnsweredAtAdmission)
{
    const RefusalCase &c = GetParam();
    ScriptedModem modem;
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    if (c.radioState >= 0) {
        ASSERT_TRUE(WaitInitialised(host, modem));
        SetRadio(0, static_cast<VrilRadioState>(c.radioState));
    } else {
        ASSERT_TRUE(WaitPoweredOn(host, modem));
    }
    host.SetModemState(c.modemState);
    uint8_t payload[8] = { 1 };
    void *token = host.Request(c.requestId, c.dataLen > 0 ? payload : nullptr, c.dataLen, c.modemId);
    auto done = host.WaitCompletion(token);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, c.error);
    // A refusal at admission is answered on the host's own thread.
    EXPECT_TRUE(pthread_equal(done->thread.id, pthread_self()));
    if (strlen(c.log) > 0) {
        EXPECT_TRUE(host.Log().HasLog(c.log)) << c.log;
    }
    EXPECT_TRUE(host.Faults().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, Refusal, ::testing::Values(
    RefusalCase { "resetting", 1, 3, VRIL_REQUEST_SIGNAL_STRENGTH, 0, 0, VRIL_E_RADIO_NOT_AVAILABLE,
        "m0 ostrel-ril resetting, ignore all request" },
    RefusalCase { "prepareReset", 2, 3, VRIL_REQUEST_SIGNAL_STRENGTH, 0, 0, VRIL_E_RADIO_NOT_AVAILABLE,
        "m0 ril prepare to reset, ignore all request" },
    RefusalCase { "radioUnavailable", 0, -1, VRIL_REQUEST_SIGNAL_STRENGTH, 0, 0, VRIL_E_RADIO_NOT_AVAILABLE,
        "m0, request[19] \"SIGNAL_STRENGTH\" failed, VRIL_RADIO_STATE_UNAVAILABLE" },
    RefusalCase { "radioOffOutsideList", 0, 0, VRIL_REQUEST_SETUP_DATA_CALL, 0, 0, VRIL_E_RADIO_NOT_AVAILABLE,
        "m0, request[27] \"SETUP_DATA_CALL\" not allowed, g_radioOffCmdTab" },
    RefusalCase { "noRow", 0, 3, VRIL_REQUEST_STK_GET_PROFILE, 0, 0, VRIL_E_REQUEST_NOT_SUPPORTED,
        "m0 request[67] \"STK_GET_PROFILE\" not support" },
    RefusalCase { "modemOutOfRange", 0, 3, VRIL_REQUEST_SIGNAL_STRENGTH, 3, 0, VRIL_E_INVALID_ARGUMENTS, "" },
    RefusalCase { "negativeModem", 0, 3, VRIL_REQUEST_SIGNAL_STRENGTH, -1, 0, VRIL_E_INVALID_ARGUMENTS, "" },
    RefusalCase { "allowDataWithoutLength", 0, 3, VRIL_REQUEST_ALLOW_DATA, 0, 0, VRIL_E_INVALID_ARGUMENTS, "" }),
    [](const ::testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.name); });

TEST(Admission, RequestWithoutHandlerIsAnsweredByItsChannelThread)
{
    ScriptedModem modem;
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    ASSERT_TRUE(WaitInitialised(host, modem));
    SetRadio(0, VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);
    struct Routed {
        int32_t id;
        const char *thread;
    };
    // 603 has a row without handler; 61 and 138 are answered by the dispatch itself.
    const Routed cases[] = {
        { VRIL_REQUEST_RESERVED_603, "ostrel_m0_c0" },
        { VRIL_REQUEST_SCREEN_STATE, "ostrel_m0_c0" },
        { VRIL_REQUEST_RESERVED_138, "ostrel_m0_c0" },
        { VRIL_REQUEST_SIM_TRANSMIT_APDU_BASIC, "ostrel_m0_c2" },
        { VRIL_REQUEST_VOICE_REGISTRATION_STATE, "ostrel_m0_c3" },
    };
    for (const Routed &c : cases) {
        void *token = host.Request(c.id, nullptr, 0, 0);
        auto done = host.WaitCompletion(token);
        ASSERT_TRUE(done) << c.id;
        EXPECT_EQ(done->thread.name, c.thread) << c.id;
        bool answeredHere = c.id == VRIL_REQUEST_SCREEN_STATE || c.id == VRIL_REQUEST_RESERVED_138;
        // 20 is served before the lookup; this modem gives it no ^SYSINFOEX line, so it fails.
        int32_t expected = answeredHere ? VRIL_E_SUCCESS : VRIL_E_REQUEST_NOT_SUPPORTED;
        if (c.id == VRIL_REQUEST_VOICE_REGISTRATION_STATE) {
            expected = VRIL_E_GENERIC_FAILURE;
        }
        EXPECT_EQ(done->error, expected) << c.id;
    }
    EXPECT_TRUE(host.Faults().empty());
}

TEST(Admission, UnsolicitedFilterSetsScreenStateAndIsQueued)
{
    ScriptedModem modem;
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    ASSERT_TRUE(WaitInitialised(host, modem));
    SetRadio(0, VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);
    struct FilterCase {
        int32_t filter;
        size_t len;
        int32_t screen;
    };
    const FilterCase cases[] = { { 30, 4, 0 }, { 1, 4, 1 }, { 0, 4, 0 }, { 7, 4, 1 }, { 6, 2, 1 } };
    for (const FilterCase &c : cases) {
        void *token = host.Request(VRIL_REQUEST_SET_UNSOLICITED_RESPONSE_FILTER, &c.filter, c.len, 0);
        auto done = host.WaitCompletion(token);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->thread.name, "ostrel_m0_c0");
        int32_t screen = -1;
        OnModemThread(0, [&] { screen = GetScreenState(); });
        EXPECT_EQ(screen, c.screen) << c.filter << "/" << c.len;
    }
}

namespace order {
std::mutex mutex;
std::vector<std::string> events;
void Record(void *param)
{
    std::lock_guard<std::mutex> lock(mutex);
    char name[32] = {0};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    events.push_back(std::string(static_cast<const char *>(param)) + "@" + name);
}
} // namespace order

TEST(Admission, TimedCallbacksRunOnTheirChannelInOrderWithRequests)
{
    ScriptedModem modem;
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    ASSERT_TRUE(WaitInitialised(host, modem));
    SetRadio(0, VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);
    Gate gate;
    HoldChannel(0, 2, gate);
    // While channel 2 is held: a request, a callback, a request, all for channel 2.
    void *first = host.Request(VRIL_REQUEST_SIM_TRANSMIT_APDU_BASIC, nullptr, 0, 0);
    OnModemThread(0, [] { RequestAsyncTimedCallback(order::Record, const_cast<char *>("callback"), nullptr, 2); });
    ASSERT_TRUE(host.WaitTimersIdle());
    void *second = host.Request(VRIL_REQUEST_SIM_OPEN_CHANNEL, nullptr, 0, 0);
    EXPECT_FALSE(host.FindCompletion(first));
    gate.Open();
    auto a = host.WaitCompletion(first);
    auto b = host.WaitCompletion(second);
    ASSERT_TRUE(a && b);
    std::lock_guard<std::mutex> lock(order::mutex);
    ASSERT_EQ(order::events.size(), 1u);
    EXPECT_EQ(order::events[0], "callback@ostrel_m0_c2");
    EXPECT_EQ(a->thread.name, "ostrel_m0_c2");
    EXPECT_EQ(b->thread.name, "ostrel_m0_c2");
    EXPECT_LT(a->seq, b->seq);
}

TEST(Admission, StoppedChannelsAnswerQueuedAndLaterRequests)
{
    ScriptedModem modem;
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    ASSERT_TRUE(WaitInitialised(host, modem));
    SetRadio(0, VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);
    Gate gate;
    HoldChannel(0, 2, gate);
    std::vector<void *> queued;
    for (int i = 0; i < 3; i++) {
        queued.push_back(host.Request(VRIL_REQUEST_SIM_TRANSMIT_APDU_BASIC, nullptr, 0, 0));
    }
    // Stopping while channel 2 runs an item: the idle channels drain at once,
    // channel 2 answers what is queued behind its item once that item ends.
    OnModemThread(0, [] { AsyncCmdDeinit(); });
    ASSERT_TRUE(host.Log().WaitLog("[RequestProcessHandle] CmdLoop[0] cmdloop exit"));
    gate.Open();
    for (void *token : queued) {
        auto done = host.WaitCompletion(token);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, VRIL_E_RADIO_NOT_AVAILABLE);
    }
    // A request for a stopped channel is answered, and its token stays the host's.
    void *late = host.Request(VRIL_REQUEST_SIM_OPEN_CHANNEL, nullptr, 0, 0);
    auto done = host.WaitCompletion(late);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_RADIO_NOT_AVAILABLE);
    EXPECT_TRUE(host.Log().HasLog("Async command has not been initilized"));
    EXPECT_TRUE(host.Faults().empty());
}

// What the host does inside the completions of a stopped channel's queue.
// The observer shares this state, so it stays valid for any call the library
// makes into the host after the test.
struct DrainHost {
    std::mutex mutex;
    std::condition_variable cond;
    bool resend = false;          // each drained completion sends a channel-2 request
    bool takeHostLock = false;    // the first drained completion takes hostLock
    std::set<void *> drained;     // queued tokens whose completion is still to come
    std::map<void *, void *> resent; // drained token -> request sent from inside its completion
    bool firstSeen = false;
    bool inFirst = false;
    bool hostLockHeld = false;
    std::mutex hostLock;          // the lock a host holds around its requests
};

void OnDrainedCompletion(const std::shared_ptr<DrainHost> &hooks, FakeHost *host, const Completion &done)
{
    bool first = false;
    {
        std::unique_lock<std::mutex> lock(hooks->mutex);
        if (hooks->drained.erase(done.token) == 0) {
            return;
        }
        first = !hooks->firstSeen;
        hooks->firstSeen = true;
        if (first && hooks->takeHostLock) {
            hooks->inFirst = true;
            hooks->cond.notify_all();
            hooks->cond.wait(lock, [&] { return hooks->hostLockHeld; });
        }
    }
    if (first && hooks->takeHostLock) {
        std::lock_guard<std::mutex> hostGuard(hooks->hostLock);
    }
    if (hooks->resend) {
        // Only drained tokens get here, and the test waits for all of them:
        // the host object is still alive.
        void *token = host->Request(VRIL_REQUEST_SIM_OPEN_CHANNEL, nullptr, 0, 0);
        std::lock_guard<std::mutex> lock(hooks->mutex);
        hooks->resent[done.token] = token;
        hooks->cond.notify_all();
    }
}

size_t CompletionsOf(const std::vector<Completion> &all, void *token)
{
    size_t count = 0;
    for (const Completion &c : all) {
        count += c.token == token ? 1 : 0;
    }
    return count;
}

// Channel 2 held by a running item with three requests queued behind it, and
// the modem's channels stopped: once the item ends, channel 2 answers the
// three from its own thread.
class DrainedQueue : public ::testing::Test {
protected:
    void StopWithQueued(bool resend, bool takeHostLock)
    {
        hooks_->resend = resend;
        hooks_->takeHostLock = takeHostLock;
        host_.SetObserver([hooks = hooks_, host = &host_](const Completion *done, const Report *) {
            if (done != nullptr) {
                OnDrainedCompletion(hooks, host, *done);
            }
        });
        ASSERT_NE(host_.Start(), nullptr);
        ASSERT_TRUE(WaitInitialised(host_, modem_));
        SetRadio(0, VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);
        HoldChannel(0, 2, gate_);
        for (int i = 0; i < 3; i++) {
            void *token = host_.Request(VRIL_REQUEST_SIM_TRANSMIT_APDU_BASIC, nullptr, 0, 0);
            queued_.push_back(token);
            std::lock_guard<std::mutex> lock(hooks_->mutex);
            hooks_->drained.insert(token);
        }
        OnModemThread(0, [] { AsyncCmdDeinit(); });
    }

    // The drained answers, in the order of their tokens.
    std::vector<Completion> WaitDrained()
    {
        std::vector<Completion> answers;
        for (void *token : queued_) {
            auto done = host_.WaitCompletion(token);
            EXPECT_TRUE(done);
            if (!done) {
                return {};
            }
            EXPECT_EQ(done->error, VRIL_E_RADIO_NOT_AVAILABLE);
            EXPECT_EQ(done->thread.name, "ostrel_m0_c2");
            answers.push_back(*done);
        }
        for (size_t i = 1; i < answers.size(); i++) {
            EXPECT_LT(answers[i - 1].seq, answers[i].seq) << "queue order, item " << i;
        }
        return answers;
    }

    void ExpectEachAnsweredOnce(const std::vector<void *> &tokens)
    {
        std::vector<Completion> all = host_.Completions();
        for (void *token : tokens) {
            EXPECT_EQ(CompletionsOf(all, token), 1u) << token;
        }
        EXPECT_TRUE(host_.Faults().empty());
    }

    ScriptedModem modem_;
    FakeHost host_;
    Gate gate_;
    std::shared_ptr<DrainHost> hooks_ = std::make_shared<DrainHost>();
    std::vector<void *> queued_;
};

TEST_F(DrainedQueue, CompletionThatSendsARequestGetsThatRequestAnsweredInside)
{
    ASSERT_NO_FATAL_FAILURE(StopWithQueued(true, false));
    gate_.Open();
    std::vector<Completion> answers = WaitDrained();
    ASSERT_EQ(answers.size(), queued_.size());
    {
        std::unique_lock<std::mutex> lock(hooks_->mutex);
        hooks_->cond.wait(lock, [&] { return hooks_->resent.size() == queued_.size(); });
    }
    std::vector<void *> tokens = queued_;
    for (size_t i = 0; i < queued_.size(); i++) {
        void *sent = hooks_->resent[queued_[i]];
        tokens.push_back(sent);
        // The stopped queue refuses it and it is answered at once, on the
        // draining thread, before the next drained item.
        auto done = host_.FindCompletion(sent);
        ASSERT_TRUE(done) << i;
        EXPECT_EQ(done->error, VRIL_E_RADIO_NOT_AVAILABLE) << i;
        EXPECT_EQ(done->thread.name, "ostrel_m0_c2") << i;
        EXPECT_LT(answers[i].seq, done->seq) << i;
        if (i + 1 < answers.size()) {
            EXPECT_LT(done->seq, answers[i + 1].seq) << i;
        }
    }
    EXPECT_TRUE(host_.Log().HasLog("Async command has not been initilized"));
    ExpectEachAnsweredOnce(tokens);
}

TEST_F(DrainedQueue, CompletionMayTakeTheLockTheHostHoldsAroundItsRequests)
{
    ASSERT_NO_FATAL_FAILURE(StopWithQueued(false, true));
    gate_.Open();
    {
        std::unique_lock<std::mutex> lock(hooks_->mutex);
        hooks_->cond.wait(lock, [&] { return hooks_->inFirst; });
    }
    // The host sends a request for the draining channel under its lock while
    // the first drained completion waits for that lock.
    void *during = nullptr;
    {
        std::lock_guard<std::mutex> hostGuard(hooks_->hostLock);
        {
            std::lock_guard<std::mutex> lock(hooks_->mutex);
            hooks_->hostLockHeld = true;
            hooks_->cond.notify_all();
        }
        during = host_.Request(VRIL_REQUEST_SIM_OPEN_CHANNEL, nullptr, 0, 0);
    }
    auto refused = host_.FindCompletion(during);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->error, VRIL_E_RADIO_NOT_AVAILABLE);
    EXPECT_TRUE(pthread_equal(refused->thread.id, pthread_self()));
    std::vector<Completion> answers = WaitDrained();
    ASSERT_EQ(answers.size(), queued_.size());
    EXPECT_LT(answers[0].seq, refused->seq);
    EXPECT_LT(refused->seq, answers[1].seq);
    std::vector<void *> tokens = queued_;
    tokens.push_back(during);
    ExpectEachAnsweredOnce(tokens);
}

TEST(Admission, NetworkSearchHoldsChannelOneOnlyWhileItRuns)
{
    ScriptedModem modem({ .modems = 1, .sixChannels = true });
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    ASSERT_TRUE(WaitInitialised(host, modem));
    SetRadio(0, VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);
    Gate gate;
    HoldChannel(0, 1, gate);
    void *search = host.Request(VRIL_REQUEST_QUERY_AVAILABLE_NETWORKS, nullptr, 0, 0);
    // Channel 1 is busy with the search: a channel-1 request goes to channel 0,
    // except manual selection, which joins the search's channel.
    void *ussd = host.Request(VRIL_REQUEST_SEND_USSD, nullptr, 0, 0);
    auto moved = host.WaitCompletion(ussd);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->thread.name, "ostrel_m0_c0");
    void *manual = host.Request(VRIL_REQUEST_SET_NETWORK_SELECTION_MANUAL, nullptr, 0, 0);
    gate.Open();
    auto searched = host.WaitCompletion(search);
    ASSERT_TRUE(searched);
    EXPECT_EQ(searched->thread.name, "ostrel_m0_c1");
    auto selected = host.WaitCompletion(manual);
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->thread.name, "ostrel_m0_c1");
    // The search has ended (answered not supported here): channel 1 is free again.
    void *after = host.Request(VRIL_REQUEST_SEND_USSD, nullptr, 0, 0);
    auto back = host.WaitCompletion(after);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->thread.name, "ostrel_m0_c1");
}

TEST(Admission, DeviceThatNeverOpensStillLetsTheStartFinish)
{
    ScriptedModem modem;
    // Channel 2's device is missing: its thread gives up, reports the port
    // fault, still arrives at the barrier and answers what is queued for it.
    ASSERT_EQ(unlink(modem.DevicePath(0, 2).c_str()), 0);
    SetCmdLoopOpenRetryForTest(2, 10);
    FakeHost host;
    ASSERT_NE(host.Start(), nullptr);
    ASSERT_TRUE(WaitInitialised(host, modem));
    auto fault = host.WaitReport(VRIL_UNSOL_EXT_RIL_ZQD_IND, 0);
    ASSERT_TRUE(fault);
    ASSERT_EQ(fault->bytes.size(), 88u);
    std::vector<int32_t> words = fault->Ints();
    const std::vector<int32_t> head = { 13, 5, 0, 0, 2, 10, ENOENT };
    EXPECT_EQ(std::vector<int32_t>(words.begin(), words.begin() + 7), head);
    EXPECT_TRUE(host.Log().HasLog("CmdLoop[2], Wait at port timeout, reset"));
    SetRadio(0, VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);
    void *lost = host.Request(VRIL_REQUEST_SIM_TRANSMIT_APDU_BASIC, nullptr, 0, 0);
    auto refused = host.WaitCompletion(lost);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->error, VRIL_E_RADIO_NOT_AVAILABLE);
    void *served = host.Request(VRIL_REQUEST_RESERVED_603, nullptr, 0, 0);
    auto answered = host.WaitCompletion(served);
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->thread.name, "ostrel_m0_c0");
}

} // namespace
