/*
 * Starts the library against a scripted modem and a fake host and gives the tests ways to wait for
 * what its threads do. The observer set by the constructor puts each radio-state report into a
 * shared recorder, which States and WaitState read under the same mutex. Start comes before any
 * request: it obtains the callbacks, takes each modem through its initialisation and empties the
 * queues, so that a test begins with idle channels and the radio off.
 */
#include "radio_bench.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace radio_test {

void CreateFileUnderRoot(const ScriptedModem &modem, const std::string &path)
{
    std::filesystem::path full = modem.Root() + path;
    std::filesystem::create_directories(full.parent_path());
    // trunc empties a file that is already there. The temporary stream closes the file at the end
    // of the statement.
    std::ofstream(full, std::ios::binary | std::ios::trunc).flush();
}

RadioBench::RadioBench(ModemOptions options)
    : modem(options), modems_(options.modems), recorder_(std::make_shared<Recorder>())
{
    host.SetObserver([recorder = recorder_](const testkit::Completion *, const testkit::Report *report) {
        // The observer is also called for completions, and then report is null.
        if (report == nullptr || report->id != VRIL_UNSOL_RESPONSE_RADIO_STATE_CHANGED) {
            return;
        }
        const VrilCallbacks *callbacks = recorder->callbacks.load();
        // Read on the reporting thread and before the mutex is taken, so the library is not called
        // with the recorder locked. Until Start has stored the callbacks the state is recorded as
        // -1.
        int32_t state = callbacks != nullptr ? callbacks->CurrentStateEx(report->modemId) : -1;
        std::lock_guard<std::mutex> lock(recorder->mutex);
        recorder->reports.push_back({ report->modemId, state });
        recorder->cond.notify_all();
    });
}

// Runs an empty task on the channel's command thread and waits for it; what was queued earlier has
// run by then. A failed ASSERT leaves only this function, so the caller goes on.
void RadioBench::FlushChannel(int32_t modemId, int32_t channel)
{
    ASSERT_TRUE(testkit::OnCommandThread(modemId, channel, [] {}))
        << "m" << modemId << " c" << channel << " never ran its queue";
}

void RadioBench::Start(const std::vector<std::pair<std::string, std::string>> &params)
{
    for (const auto &[key, value] : params) {
        modem.SetParam(key, value);
    }
    const VrilCallbacks *callbacks = host.Start();
    ASSERT_NE(callbacks, nullptr);
    // Stored before any modem is made ready, so that the reports of the initialisation can read a
    // state back.
    recorder_->callbacks.store(callbacks);
    for (int m = 0; m < modems_; m++) {
        // Ready is injected only after the power-on of this modem has been logged, so that it
        // cannot overtake it.
        ASSERT_TRUE(host.Log().WaitLog("[SocModemPowerOn] m" + std::to_string(m) + " success"));
        modem.InjectReady(m);
    }
    // The AT initialisation runs on channel 0 and ends with the radio off;
    // what it queues elsewhere runs before the test begins.
    for (int m = 0; m < modems_; m++) {
        ASSERT_TRUE(host.Log().WaitLog("[ModemAtInit] m" + std::to_string(m)));
    }
    // One round is not enough, because a task may queue work on a channel that was already
    // flushed, and so may a timer. If channel 1 queues something on channel 0, the second round
    // catches it.
    for (int round = 0; round < 2; round++) {
        for (int m = 0; m < modems_; m++) {
            for (int ch = 0; ch < modem.ChannelsPerModem(); ch++) {
                FlushChannel(m, ch);
            }
        }
        ASSERT_TRUE(host.WaitTimersIdle());
    }
    for (int m = 0; m < modems_; m++) {
        SetRadio(m, VRIL_RADIO_STATE_OFF);
    }
}

std::vector<int32_t> RadioBench::States(int32_t modemId) const
{
    std::lock_guard<std::mutex> lock(recorder_->mutex);
    std::vector<int32_t> states;
    for (const StateReport &r : recorder_->reports) {
        if (r.modemId == modemId) {
            states.push_back(r.state);
        }
    }
    return states;
}

// The count runs from the first report recorded for the modem, not from this call, so a report
// that came earlier is returned at once. The result is empty when the deadline passes first.
std::optional<int32_t> RadioBench::WaitState(int32_t modemId, size_t count)
{
    std::unique_lock<std::mutex> lock(recorder_->mutex);
    std::optional<int32_t> found;
    recorder_->cond.wait_for(lock, testkit::kSafetyDeadline, [&] {
        size_t seen = 0;
        for (const StateReport &r : recorder_->reports) {
            if (r.modemId == modemId && ++seen == count) {
                found = r.state;
                return true;
            }
        }
        return false;
    });
    return found;
}

std::optional<testkit::Completion> RadioBench::RequestInt(int32_t requestId, int32_t value, int32_t modemId)
{
    return RequestBytes(requestId, &value, sizeof(value), modemId);
}

std::optional<testkit::Completion> RadioBench::RequestBytes(int32_t requestId, const void *data, size_t len,
    int32_t modemId)
{
    // The token ties the completion to this request. The length is passed on as given, which lets
    // a test send a payload that is too short.
    void *token = host.Request(requestId, data, len, modemId);
    return host.WaitCompletion(token);
}

std::vector<testkit::Report> RadioBench::FeedLine(const std::string &line, int32_t modemId)
{
    // Sentinel reports from earlier feeds still count: with 2 of them, the wait below is for the
    // third.
    size_t sentinels = host.ReportCount(VRIL_UNSOL_EXT_SYS_INFO_IND, modemId);
    uint64_t after = 0;
    for (const auto &r : host.Reports()) {
        after = std::max(after, r.seq);
    }
    modem.Inject(modemId, 0, line);
    modem.Inject(modemId, 0, kSentinel);
    auto end = host.WaitReport(VRIL_UNSOL_EXT_SYS_INFO_IND, modemId, nullptr, sentinels + 1);
    EXPECT_TRUE(end) << line;
    std::vector<testkit::Report> got;
    for (const auto &r : host.Reports()) {
        // The sequence numbers cut out what came after the line and before its sentinel. Without a
        // sentinel the upper bound falls away, but the EXPECT above has failed the test by then.
        if (r.seq > after && (!end || r.seq < end->seq) && r.modemId == modemId) {
            got.push_back(r);
        }
    }
    return got;
}

// A count taken from CommandCount before a request serves as from and leaves the earlier commands
// out. A negative channel takes all channels of the modem.
std::vector<std::string> RadioBench::CommandTexts(int32_t modemId, int32_t channel, size_t from,
    const std::string &prefix) const
{
    std::vector<std::string> texts;
    for (const Command &c : modem.Commands()) {
        // rfind from position 0 can match only at the start, which makes it a prefix test that an
        // empty prefix always passes.
        if (c.index >= from && c.modem == modemId && (channel < 0 || c.channel == channel) &&
            c.text.rfind(prefix, 0) == 0) {
            texts.push_back(c.text);
        }
    }
    return texts;
}

} // namespace radio_test
