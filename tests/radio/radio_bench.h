// What the radio tests share: a scripted modem and a test host started
// together, the radio-state reports with the state the host read back at each
// report, and helpers that act on a modem's threads the way the library does.
#ifndef TESTS_RADIO_RADIO_BENCH_H
#define TESTS_RADIO_RADIO_BENCH_H

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fake_host.h"
#include "modem_threads.h"
#include "modem_control.h"
#include "platform_parameter.h"
#include "ril_core.h"
#include "ril_queue.h"
#include "scripted_modem.h"
#include "vril_request_ids.h"
#include "vril_unsol_ids.h"

namespace radio_test {

using testkit::Command;
using testkit::FakeHost;
using testkit::ModemOptions;
using testkit::ScriptedModem;

using testkit::OnModemThread;

using testkit::SetRadio;

inline std::string Param(const char *key)
{
    char value[128] = {0};
    GetParameter(key, "", value, sizeof(value));
    return value;
}

// The whole content of a file under the modem's root ("" when missing).
inline std::string ReadFileUnderRoot(const ScriptedModem &modem, const std::string &path)
{
    std::ifstream in(modem.Root() + path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A line whose report ends every feed: lines of one channel are handled in order.
inline constexpr const char *kSentinel = "^MTREATTACH";

// Creates an empty file (and its folders) under the modem's root.
void CreateFileUnderRoot(const ScriptedModem &modem, const std::string &path);

// One radio-state report: the modem and the state CurrentStateEx gave for it
// while the host handled the report.
struct StateReport {
    int32_t modemId;
    int32_t state;
};

class RadioBench {
public:
    explicit RadioBench(ModemOptions options = {});
    // Sets the parameters (before the library starts), starts the library,
    // waits until every modem finished its AT initialisation and leaves
    // every radio off.
    void Start(const std::vector<std::pair<std::string, std::string>> &params = {});

    ScriptedModem modem;
    FakeHost host;

    // The radio-state reports of `modemId` so far, in order.
    std::vector<int32_t> States(int32_t modemId) const;
    // Waits for the `count`-th radio-state report of the modem (1 = first).
    std::optional<int32_t> WaitState(int32_t modemId, size_t count);

    // Sends a request with an int32 payload and waits for its completion.
    std::optional<testkit::Completion> RequestInt(int32_t requestId, int32_t value, int32_t modemId = 0);
    std::optional<testkit::Completion> RequestBytes(int32_t requestId, const void *data, size_t len,
        int32_t modemId = 0);

    // Returns once everything queued on the channel before now has run.
    void FlushChannel(int32_t modemId, int32_t channel);

    // The reports a line gives on a modem's channel 0, the sentinel's left out.
    std::vector<testkit::Report> FeedLine(const std::string &line, int32_t modemId = 0);

    // The commands of a modem and channel from record `from` on, as texts;
    // with a prefix, only those that begin with it.
    std::vector<std::string> CommandTexts(int32_t modemId, int32_t channel, size_t from = 0,
        const std::string &prefix = "") const;

private:
    // The host keeps calling its observer after a test ends, so what the
    // observer writes lives as long as the host does.
    struct Recorder {
        std::mutex mutex;
        std::condition_variable cond;
        std::vector<StateReport> reports;
        std::atomic<const VrilCallbacks *> callbacks { nullptr };
    };
    int modems_;
    std::shared_ptr<Recorder> recorder_;
};

} // namespace radio_test

#endif
