// For tests linked with the static library: run code on a thread of a
// modem, or on one of its command threads, as the library's own threads do
// before they touch per-modem state.
#ifndef TESTKIT_MODEM_THREADS_H
#define TESTKIT_MODEM_THREADS_H

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <thread>
#include <utility>

#include "modem_control.h"
#include "ril_core.h"
#include "ril_queue.h"
#include "testkit_common.h"

namespace testkit {

// Runs `fn` on a thread that belongs to `modemId` and waits for it.
template <typename Fn>
void OnModemThread(int32_t modemId, Fn fn)
{
    std::thread([&] {
        SetOstrelModemId(modemId);
        fn();
    }).join();
}

// Moves the radio state of `modemId` as the modem control does, from a thread
// of that modem.
inline void SetRadio(int32_t modemId, VrilRadioState state)
{
    OnModemThread(modemId, [state] { SetRadioState(state); });
}

// Runs `fn` on a thread that belongs to `modemId` and gives back its value.
template <typename Fn>
auto OnModem(int32_t modemId, Fn fn)
{
    decltype(fn()) value {};
    OnModemThread(modemId, [&] { value = fn(); });
    return value;
}

namespace detail {

struct CommandJob {
    std::function<void()> fn;
    std::promise<void> done;
};

inline void RunCommandJob(void *param)
{
    auto *job = static_cast<CommandJob *>(param);
    job->fn();
    job->done.set_value();
}

} // namespace detail

// Runs `fn` as a timed callback on the command thread of (modem, channel),
// behind what that channel already has queued, and waits for it.
inline ::testing::AssertionResult OnCommandThread(int32_t modemId, int32_t channel, std::function<void()> fn)
{
    auto *job = new detail::CommandJob { std::move(fn), {} };
    auto done = job->done.get_future();
    OnModemThread(modemId, [&] { RequestAsyncTimedCallback(detail::RunCommandJob, job, nullptr, channel); });
    if (done.wait_for(kSafetyDeadline) != std::future_status::ready) {
        // The job may still run: it is left behind rather than freed under it.
        return ::testing::AssertionFailure() << "the command thread never ran the job";
    }
    delete job;
    return ::testing::AssertionSuccess();
}

} // namespace testkit

#endif
