// A started library with a cloud package under the scripted modem's root:
// what the cloud strategy tests share.
#ifndef TESTS_CLOUD_STRATEGY_BENCH_H
#define TESTS_CLOUD_STRATEGY_BENCH_H

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cloud_services.h"
#include "cloud_tree.h"
#include "fake_host.h"
#include "modem_threads.h"
#include "scripted_modem.h"
#include "testkit_gtest.h"

namespace strategy_test {

using cloud_test::CloudTree;
using testkit::Command;
using testkit::FakeHost;
using testkit::ModemOptions;
using testkit::ScriptedModem;

constexpr const char *kPackage = "/vendor/etc/cellular_cloud";
constexpr const char *kWritten = "/data/vendor/cellular_cloud/highspeedrail5g";

class Bench {
public:
    explicit Bench(ModemOptions options = {}, bool package = true) : modem(std::move(options)), tree(modem.Root())
    {
        if (package) {
            tree.Package("/vendor/etc");
        }
    }
    void Start()
    {
        ASSERT_NE(host.Start(), nullptr);
        ASSERT_TRUE(testkit::WaitInitialised(host, modem));
    }
    void File(const std::string &relative, const std::string &text) const
    {
        tree.Write(std::string(kPackage) + "/" + relative, text);
    }
    int CloudChannel() const { return modem.ChannelsPerModem() == 6 ? 5 : 1; }

    // The commands of (modem, channel) from `from` on that begin with prefix.
    std::vector<std::string> Texts(int m, int channel, const std::string &prefix, size_t from = 0) const
    {
        std::vector<std::string> out;
        for (const Command &c : modem.Commands()) {
            if (c.index >= from && c.modem == m && c.channel == channel && c.text.rfind(prefix, 0) == 0) {
                out.push_back(c.text);
            }
        }
        return out;
    }
    // Waits until (modem, channel) has sent everything posted to it before now.
    size_t Drain(int m, int channel)
    {
        std::string mark = "AT+MARK" + std::to_string(marks++);
        testkit::OnModemThread(m, [&] { PostCloudAtCommand(mark, channel); });
        auto seen = modem.WaitCommand(mark, m, channel);
        EXPECT_TRUE(seen) << mark;
        return seen ? seen->index : 0;
    }
    std::vector<std::string> Before(size_t end, int m, int channel, const std::string &prefix, size_t from = 0) const
    {
        std::vector<std::string> out;
        for (const Command &c : modem.Commands()) {
            if (c.index >= from && c.index < end && c.modem == m && c.channel == channel &&
                c.text.rfind(prefix, 0) == 0) {
                out.push_back(c.text);
            }
        }
        return out;
    }

    ScriptedModem modem;
    FakeHost host;
    CloudTree tree;
    int marks = 0;
};

inline std::string Quote(const std::string &text)
{
    return "\"" + text + "\"";
}

} // namespace strategy_test

#endif
