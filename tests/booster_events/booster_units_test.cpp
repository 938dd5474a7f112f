// The parts of the booster events that are checked without a modem: the
// pushed parameter overrides and their readers, and the private command of
// the "rmnet0" driver, byte for byte and against the kernel in a network
// namespace of this program's own.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "booster_adapt.h"
#include "booster_channel.h"
#include "booster_events.h"
#include "booster_rmnet.h"
#include "frame_bytes.h"
#include "log_watcher.h"
#include "netns.h"
#include "platform_parameter.h"
#include "ril_core.h"

namespace {

const auto *const g_network = ::testing::AddGlobalTestEnvironment(new datatest::PrivateNetwork);

using Bytes = std::vector<uint8_t>;
using testkit::PutI32;

struct Entry {
    int32_t paramId;
    int32_t paramLen;
    std::string value;
};

Bytes ProtocolConfig(int32_t paramNum, const std::vector<Entry> &entries, int32_t totalLen = -1)
{
    Bytes body;
    for (const Entry &e : entries) {
        PutI32(body, e.paramId);
        PutI32(body, e.paramLen);
        body.insert(body.end(), e.value.begin(), e.value.end());
    }
    Bytes b;
    PutI32(b, paramNum);
    PutI32(b, totalLen >= 0 ? totalLen : static_cast<int32_t>(8 + body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

const char *const kPrimaryDns = "const.vendor.ril.data.cure.cur_primary_dns";
const char *const kSecondaryDns = "const.vendor.ril.data.cure.cur_secondary_dns";
const char *const kSmooth = "ro.odm.ril.signal_smooth_alg_config";

std::string Lookup(const char *name, const char *def = "none")
{
    char value[BOOSTER_PARAM_VALUE_SIZE] = {0};
    GetParamValueByName(name, value, def, BOOSTER_PARAM_VALUE_SIZE);
    return value;
}

void Push(const Bytes &message)
{
    HandleProtocolConfig(message.data(), static_cast<uint16_t>(message.size()));
}

struct ConfigCase {
    const char *name;
    Bytes message;
    std::string primary;   // what the lookup gives afterwards
    std::string secondary;
    uint8_t thresholdFlag;
};

std::vector<ConfigCase> ConfigCases()
{
    Bytes negative = ProtocolConfig(1, { { 4, -1, "" } });
    Bytes headerCut = ProtocolConfig(2, { { 4, 2, "53" } });
    headerCut.insert(headerCut.end(), { 5, 0, 0, 0 }); // half an entry header
    return {
        { "TwoValues", ProtocolConfig(2, { { 4, 7, "8.8.8.8" }, { 5, 7, "1.1.1.1" } }), "8.8.8.8", "1.1.1.1", 0 },
        { "UnknownIdSkipped", ProtocolConfig(2, { { 9, 3, "abc" }, { 4, 3, "1.2" } }), "1.2", "1.1.1.1", 0 },
        // A value too long for its buffer is refused and ends the walk: its buffer is empty now.
        { "TooLong", ProtocolConfig(2, { { 4, 20, "12345678901234567890" }, { 5, 3, "9.9" } }), "none", "1.1.1.1", 0 },
        { "NegativeLength", negative, "none", "1.1.1.1", 0 },
        // Entries before a cut header stay.
        { "CutHeader", headerCut, "53", "1.1.1.1", 0 },
        { "ValuePastTheEnd", ProtocolConfig(1, { { 5, 9, "9.9" } }), "53", "1.1.1.1", 0 },
        { "TotalAboveTheMessage", ProtocolConfig(1, { { 4, 3, "7.7" } }, 100), "53", "1.1.1.1", 0 },
        { "NoHeader", Bytes { 1, 0, 0, 0, 8, 0, 0 }, "53", "1.1.1.1", 0 },
        { "Threshold", ProtocolConfig(1, { { 7, 6, "-100,0" } }), "53", "1.1.1.1", 1 },
        // An empty value withdraws the override.
        { "EmptyValue", ProtocolConfig(1, { { 5, 0, "" } }), "53", "none", 1 },
    };
}

} // namespace

TEST(BoosterParams, ProtocolConfigStoresWhatLiesWithinTheMessage)
{
    SetOstrelModemId(0);
    for (const ConfigCase &c : ConfigCases()) {
        SCOPED_TRACE(c.name);
        Push(c.message);
        EXPECT_EQ(Lookup(kPrimaryDns), c.primary);
        EXPECT_EQ(Lookup(kSecondaryDns), c.secondary);
        EXPECT_EQ(GetSaWeakSignalThresholdFlag(), c.thresholdFlag);
    }
    // The values are the pushing modem's.
    SetOstrelModemId(1);
    EXPECT_EQ(Lookup(kPrimaryDns), "none");
}

TEST(BoosterParams, LookupNeedsAnEmptyBufferOfTheParameterSize)
{
    SetOstrelModemId(0);
    ASSERT_EQ(SetParameter(kSmooth, "3"), 0);
    Push(ProtocolConfig(1, { { 6, 1, "5" } }));
    char small[64] = "keep";
    GetParamValueByName(kSmooth, small, "0", sizeof(small));
    EXPECT_STREQ(small, "keep");
    char filled[BOOSTER_PARAM_VALUE_SIZE] = "keep";
    GetParamValueByName(kSmooth, filled, "0", sizeof(filled));
    EXPECT_STREQ(filled, "keep");
    EXPECT_EQ(Lookup(kSmooth), "5");
    // A name the booster cannot push is the parameter's.
    EXPECT_EQ(Lookup("persist.ril.unrelated", "dflt"), "dflt");
}

// A reader never sees a value being replaced: every lookup is the old or the new text.
TEST(BoosterParams, ReaderSeesTheOldOrTheNewDnsWhileItIsRewritten)
{
    const std::string first = "10.0.0.1";
    const std::string second = "192.168.100.200";
    const Bytes pushFirst = ProtocolConfig(1, { { 4, static_cast<int32_t>(first.size()), first } });
    const Bytes pushSecond = ProtocolConfig(1, { { 4, static_cast<int32_t>(second.size()), second } });
    SetOstrelModemId(0);
    Push(pushFirst);
    std::atomic<bool> stop { false };
    std::thread writer([&] {
        SetOstrelModemId(0);
        for (int i = 0; i < 2000; ++i) {
            Push(i % 2 == 0 ? pushSecond : pushFirst);
        }
        stop = true;
    });
    size_t reads = 0;
    while (!stop || reads < 100) {
        std::string v = Lookup(kPrimaryDns);
        ASSERT_TRUE(v == first || v == second) << v;
        ++reads;
    }
    writer.join();
}

TEST(RmnetPrivCmd, RequestHoldsTheNameAndTheFortyBytes)
{
    RmnetPrivCmd cmd;
    struct ifreq ifr;
    memset(&cmd, 0xEE, sizeof(cmd));
    memset(&ifr, 0xEE, sizeof(ifr));
    BuildRmnetPrivRequest(RMNET_PRIV_CMD_GRO_AGGREGATION, 0x01020304, &cmd, &ifr);
    const uint8_t expected[40] = { 6, 0, 0, 0, 4, 3, 2, 1 };
    ASSERT_EQ(sizeof(cmd), 40u);
    EXPECT_EQ(memcmp(&cmd, expected, sizeof(expected)), 0);
    char name[IFNAMSIZ] = "rmnet0";
    EXPECT_EQ(memcmp(ifr.ifr_name, name, IFNAMSIZ), 0);
    EXPECT_EQ(ifr.ifr_data, reinterpret_cast<char *>(&cmd));
    // Everything of the request beyond the name and the pointer is zero.
    struct ifreq zero;
    memset(&zero, 0, sizeof(zero));
    memcpy(zero.ifr_name, name, IFNAMSIZ);
    zero.ifr_data = reinterpret_cast<char *>(&cmd);
    EXPECT_EQ(memcmp(&ifr, &zero, sizeof(ifr)), 0);
    EXPECT_EQ(RMNET_PRIV_IOCTL, 0x89F0 + 15);
}

namespace {

struct RmnetCase {
    const char *name;
    uint16_t event;
    bool withDevice;
    std::string logged;
};

} // namespace

// The kernel refuses a private command on a tun device; without the device it has none to give it to.
TEST(RmnetPrivCmd, KernelAnswersAreLoggedWithTheirErrnoText)
{
    SetOstrelModemId(0);
    ASSERT_EQ(SetParameter("ro.config.ril.fusion_modem_support", "true"), 0);
    const std::string refused = std::to_string(EOPNOTSUPP) + " " + strerror(EOPNOTSUPP);
    const std::string missing = std::to_string(ENODEV) + " " + strerror(ENODEV);
    const RmnetCase cases[] = {
        { "GroOnTun", BOOSTER_EVENT_GRO_AGGREGATION, true, "Error to set GroAggregation, ret: " + refused },
        { "ImproveFreqOnTun", BOOSTER_EVENT_IMPROVE_FREQ, true, "Error to set interface address, ret: " + refused },
        { "GroWithoutDevice", BOOSTER_EVENT_GRO_AGGREGATION, false, "Error to set GroAggregation, ret: " + missing },
        { "ImproveFreqWithoutDevice", BOOSTER_EVENT_IMPROVE_FREQ, false,
            "Error to set interface address, ret: " + missing },
    };
    Bytes value;
    PutI32(value, 1);
    for (const RmnetCase &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.withDevice) {
            datatest::Run("ip link del rmnet0");
        }
        testkit::LogWatcher log;
        if (c.event == BOOSTER_EVENT_GRO_AGGREGATION) {
            HandleBoosterSetGroAggregationEvent(value.data(), 4);
        } else {
            HandleImproveFreqEvent(value.data(), 4);
        }
        EXPECT_TRUE(log.HasLog(c.logged)) << c.logged;
    }
    // Event 28 reads its value only from a whole one.
    testkit::LogWatcher log;
    HandleImproveFreqEvent(value.data(), 3);
    EXPECT_TRUE(log.HasLog("[HandleImproveFreqEvent] dataLen error"));
    EXPECT_FALSE(log.HasLog("Error to set interface address"));
}
