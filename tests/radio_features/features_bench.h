// What the radio-feature tests share: a started bench with the card ready,
// requests with their commands, and modem lines fed with an end marker.
#ifndef TESTS_RADIO_FEATURES_FEATURES_BENCH_H
#define TESTS_RADIO_FEATURES_FEATURES_BENCH_H

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "modem_threads.h"
#include "radio_bench.h"
#include "vril_unsol_ids.h"

namespace features_test {

using radio_test::Param;
using radio_test::RadioBench;
using testkit::OnCommandThread;
using testkit::OnModemThread;

using radio_test::kSentinel;
inline constexpr const char *kSupportNr = "const.vendor.ril.network.qav.support_nr";

class FeatureBench : public ::testing::Test {
protected:
    void StartBench(const std::vector<std::pair<std::string, std::string>> &params = {},
        testkit::ModemOptions options = {})
    {
        bench = std::make_unique<RadioBench>(options);
        bench->Start(params);
        for (int32_t m = 0; m < bench->modem.Modems(); ++m) {
            radio_test::SetRadio(m, VRIL_RADIO_STATE_SIM_READY);
        }
        // The card-ready work runs on the request channels: let it end first.
        for (int32_t round = 0; round < 2; ++round) {
            bench->host.WaitTimersIdle();
            for (int32_t m = 0; m < bench->modem.Modems(); ++m) {
                for (int32_t c = 0; c < bench->modem.ChannelsPerModem(); ++c) {
                    bench->FlushChannel(m, c);
                }
            }
        }
    }

    // A request and its completion; the commands it sent on its channel are
    // Sent() after it (other channels carry the card-ready work meanwhile).
    std::optional<testkit::Completion> Ask(int32_t requestId, const void *data = nullptr, size_t len = 0,
        int32_t modemId = 0)
    {
        from_ = bench->modem.CommandCount();
        auto done = bench->RequestBytes(requestId, data, len, modemId);
        channel_ = -1;
        if (done) {
            // Command threads are named "ostrel_m<modem>_c<channel>".
            size_t at = done->thread.name.rfind("_c");
            if (at != std::string::npos) {
                channel_ = std::stoi(done->thread.name.substr(at + 2));
            }
        }
        return done;
    }
    std::optional<testkit::Completion> AskInt(int32_t requestId, int32_t value, int32_t modemId = 0)
    {
        return Ask(requestId, &value, sizeof(value), modemId);
    }

    // The commands of the last request's channel since it was asked, in order.
    std::vector<std::string> Sent(int32_t modemId = 0) const
    {
        std::vector<std::string> texts;
        for (const auto &c : bench->modem.Commands()) {
            if (c.index >= from_ && c.modem == modemId && (channel_ < 0 || c.channel == channel_)) {
                texts.push_back(c.text);
            }
        }
        return texts;
    }
    std::vector<std::pair<int, std::string>> SentWithChannel(int32_t modemId = 0) const
    {
        std::vector<std::pair<int, std::string>> texts;
        for (const auto &c : bench->modem.Commands()) {
            if (c.index >= from_ && c.modem == modemId) {
                texts.emplace_back(c.channel, c.text);
            }
        }
        return texts;
    }
    // From now on, on every channel.
    void MarkCommands()
    {
        from_ = bench->modem.CommandCount();
        channel_ = -1;
    }

    // The reports a line gives on a modem's channel 0, the sentinel's left out.
    std::vector<testkit::Report> Feed(const std::string &line, int32_t modemId = 0)
    {
        return bench->FeedLine(line, modemId);
    }

    // The reports of one id among reports.
    static std::vector<std::vector<int32_t>> Of(const std::vector<testkit::Report> &reports, int32_t id)
    {
        std::vector<std::vector<int32_t>> words;
        for (const auto &r : reports) {
            if (r.id == id) {
                words.push_back(r.Ints());
            }
        }
        return words;
    }
    std::vector<std::vector<int32_t>> ReportsOf(int32_t id, int32_t modemId = 0) const
    {
        std::vector<testkit::Report> mine;
        for (const auto &r : bench->host.Reports()) {
            if (r.modemId == modemId) {
                mine.push_back(r);
            }
        }
        return Of(mine, id);
    }
    // Fault records of one kind: the words after the kind.
    std::vector<std::vector<int32_t>> ZqdOf(int32_t kind, int32_t modemId = 0) const
    {
        std::vector<std::vector<int32_t>> records;
        for (const auto &w : ReportsOf(VRIL_UNSOL_EXT_RIL_ZQD_IND, modemId)) {
            if (!w.empty() && w[0] == kind) {
                records.push_back(w);
            }
        }
        return records;
    }

    template <typename Fn>
    auto OnModem(Fn fn, int32_t modemId = 0)
    {
        return testkit::OnModem(modemId, fn);
    }

    std::unique_ptr<RadioBench> bench;
    size_t from_ = 0;
    int32_t channel_ = -1;
};

// The first words of a record, for comparing the set ones.
inline std::vector<int32_t> Head(const std::vector<int32_t> &words, size_t n)
{
    return std::vector<int32_t>(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(std::min(n, words.size())));
}

} // namespace features_test

#endif
