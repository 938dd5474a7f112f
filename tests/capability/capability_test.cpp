// The DSDS reports, the improved second-modem capability and the capability
// queries, driven through the handlers on a thread that plays the reader.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "call_services.h"
#include "fake_host.h"
#include "modem_capability.h"
#include "platform_parameter.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "test_wraps.h"
#include "vril_unsol_ids.h"

using namespace testkit;

namespace {

constexpr const char *kImproveKey = "persist.vendor.ril.improve_slave_modem_cap_when_init";
constexpr const char *kParallCallKey = "persist.ril.is_support_parall_call";
constexpr uint16_t kDsdsVersionTlv = 1010;
constexpr int32_t kNone = -100; // no report of that id

std::string Param(const char *key)
{
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get(key, value, "<unset>");
    return value;
}

void SetParam(const char *key, const char *value)
{
    if (value != nullptr) {
        ASSERT_EQ(SetParameter(key, value), 0) << key;
    }
}

// The line in a heap block of its exact size, so that a read past its end
// shows under the address sanitizer.
std::unique_ptr<char[]> ExactCopy(const std::string &text)
{
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

// Runs a handler as the reader thread would: on a thread of `modemId`.
void Deliver(void (*handler)(const char *, const char *), const char *line, int32_t modemId = 0)
{
    std::thread([&] {
        SetOstrelModemId(modemId);
        SetChannelId(0);
        handler(line, nullptr);
    }).join();
}

// What one line produced: the reports of DSDS version and state (kNone when
// absent), in the order they came, and the booster stream records.
struct Outcome {
    int32_t version = kNone;
    int32_t state = kNone;
    bool versionFirst = true;
    size_t reports = 0;
    std::vector<captest::StreamRecord> streams;
};

class DsdsReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetRilEnvEx(host_.Env());
        StandinParamClear();
    }

    Outcome Run(void (*handler)(const char *, const char *), const char *line, int32_t modemId = 0)
    {
        size_t reportMark = host_.Reports().size();
        size_t streamMark = captest::StreamCount();
        Deliver(handler, line, modemId);
        Outcome out;
        auto reports = host_.Reports();
        uint64_t versionSeq = 0;
        uint64_t stateSeq = 0;
        for (size_t i = reportMark; i < reports.size(); ++i) {
            const Report &r = reports[i];
            ++out.reports;
            EXPECT_EQ(r.modemId, modemId) << line;
            EXPECT_EQ(r.bytes.size(), sizeof(int32_t)) << line << " report " << r.id;
            if (r.Ints().empty()) {
                continue;
            }
            if (r.id == VRIL_UNSOL_EXT_DSDS_VERSION) {
                out.version = r.Ints()[0];
                versionSeq = r.seq;
            } else if (r.id == VRIL_UNSOL_EXT_DSDS_MODE_STATE) {
                out.state = r.Ints()[0];
                stateSeq = r.seq;
            }
        }
        out.versionFirst = versionSeq == 0 || stateSeq == 0 || versionSeq < stateSeq;
        auto streams = captest::Streams();
        out.streams.assign(streams.begin() + static_cast<std::ptrdiff_t>(streamMark), streams.end());
        return out;
    }

    FakeHost host_;
};

struct DsdsCase {
    const char *line;
    const char *improveParam; // before the line; nullptr: unset
    bool parses;
    int32_t version;          // 2140, kNone when not sent
    int32_t state;            // 2086 and GetDsdsState
    bool improveCap;
    const char *improveParamAfter;
};

// Before each case the handler saw "^DSDSSTATE: 3,7": state 3, improved
// capability on. A line that does not parse leaves both as they are.
const DsdsCase kDsdsCases[] = {
    { "^DSDSSTATE: 1", nullptr, true, kNone, 1, false, "<unset>" },
    { "^DSDSSTATE: 1", "true", true, kNone, 1, false, "false" },
    { "^DSDSSTATE: 0", "false", true, kNone, 0, false, "false" },
    { "^DSDSSTATE: 1,5", "false", true, 5, 2, false, "false" },     // state 1 above version 4 reads 2
    { "^DSDSSTATE: 1,4", "false", true, 4, 1, false, "false" },
    { "^DSDSSTATE: 1,6", "true", true, 6, 2, false, "false" },
    { "^DSDSSTATE: 2,6", nullptr, true, 6, 2, false, "<unset>" },
    { "^DSDSSTATE: 1,7", "false", true, 7, 2, true, "true" },
    { "^DSDSSTATE: 1,7", nullptr, true, 7, 2, true, "true" },        // unset reads "false"
    { "^DSDSSTATE: 1,7", "true", true, 7, 2, true, "true" },
    { "^DSDSSTATE: 1,7", "TRUE", true, 7, 2, true, "TRUE" },         // neither text: left alone
    { "^DSDSSTATE: 0,8", "false", true, 8, 0, true, "true" },
    { "^DSDSSTATE:1,7", "false", true, 7, 2, true, "true" },
    { "^DSDSSTATE: 1,7,3", "false", true, 7, 2, true, "true" },      // a further field is not read
    { "^DSDSSTATE: 1,", "true", true, kNone, 1, false, "false" },    // an empty version is no version
    { "^DSDSSTATE: 5,-1", nullptr, true, -1, 5, false, "<unset>" },
    { "^DSDSSTATE: 1,x", "false", false, 0, 0, false, nullptr },
    { "^DSDSSTATE: 1,99999999999", "false", false, 0, 0, false, nullptr },
    { "^DSDSSTATE: x", "false", false, 0, 0, false, nullptr },
    { "^DSDSSTATE: ,7", "false", false, 0, 0, false, nullptr },
    { "^DSDSSTATE: 1, ", "false", false, 0, 0, false, nullptr },   // a blank version is no number
    { "^DSDSSTATE:", "false", false, 0, 0, false, nullptr },
    { "^DSDSSTATE", "false", false, 0, 0, false, nullptr },
    { "", "false", false, 0, 0, false, nullptr },
};

TEST_F(DsdsReports, DsdsStateLinesGiveTheReportsAndFlags)
{
    EXPECT_EQ(GetDsdsState(), -1);
    EXPECT_FALSE(IsImproveCap());
    for (const auto &c : kDsdsCases) {
        StandinParamClear();
        Run(UnsolicitedDsdsModeState, "^DSDSSTATE: 3,7");
        ASSERT_EQ(GetDsdsState(), 3);
        ASSERT_TRUE(IsImproveCap());
        StandinParamClear();
        SetParam(kImproveKey, c.improveParam);

        Outcome out = Run(UnsolicitedDsdsModeState, c.line);
        SCOPED_TRACE(c.line);
        if (!c.parses) {
            EXPECT_EQ(out.reports, 0u);
            EXPECT_TRUE(out.streams.empty());
            EXPECT_EQ(GetDsdsState(), 3);
            EXPECT_TRUE(IsImproveCap());
            EXPECT_EQ(Param(kImproveKey), c.improveParam == nullptr ? "<unset>" : c.improveParam);
            continue;
        }
        EXPECT_EQ(out.version, c.version);
        EXPECT_EQ(out.state, c.state);
        EXPECT_TRUE(out.versionFirst);
        EXPECT_EQ(out.reports, c.version == kNone ? 1u : 2u);
        EXPECT_EQ(GetDsdsState(), c.state);
        EXPECT_EQ(IsImproveCap(), c.improveCap);
        EXPECT_EQ(Param(kImproveKey), c.improveParamAfter);
        // The booster hears the version, -1 when the line had none.
        ASSERT_EQ(out.streams.size(), 1u);
        EXPECT_EQ(out.streams[0].type, kDsdsVersionTlv);
        EXPECT_EQ(out.streams[0].len, 4);
        EXPECT_EQ(out.streams[0].Int(), c.version == kNone ? -1 : c.version);
    }
}

TEST_F(DsdsReports, EveryTruncationOfADsdsStateLineIsHandledCleanly)
{
    const std::string good = "^DSDSSTATE: 1,7";
    const size_t stateEnd = std::strlen("^DSDSSTATE: 1");
    for (size_t n = 0; n < good.size(); ++n) {
        std::string cut = good.substr(0, n);
        auto line = ExactCopy(cut);
        Outcome out = Run(UnsolicitedDsdsModeState, line.get());
        SCOPED_TRACE(cut);
        if (n < stateEnd) {
            EXPECT_EQ(out.reports, 0u);
            EXPECT_TRUE(out.streams.empty());
        } else {
            // "^DSDSSTATE: 1" and "^DSDSSTATE: 1,": the state without a version
            EXPECT_EQ(out.state, 1);
            EXPECT_EQ(out.version, kNone);
            EXPECT_FALSE(IsImproveCap());
        }
    }
    Outcome whole = Run(UnsolicitedDsdsModeState, ExactCopy(good).get());
    EXPECT_EQ(whole.state, 2);
    EXPECT_EQ(whole.version, 7);
}

struct DsdaCase {
    const char *line;
    int32_t reported; // 2086, kNone when nothing is sent
};

const DsdaCase kDsdaCases[] = {
    { "^DUALULRFSTATE: 0", 2 },
    { "^DUALULRFSTATE: 1", 3 },
    { "^DUALULRFSTATE:1", 3 },
    { "^DUALULRFSTATE: 1,5", 3 }, // one state only: the rest is not read
    { "^DUALULRFSTATE: 2", kNone },
    { "^DUALULRFSTATE: -1", kNone },
    { "^DUALULRFSTATE: x", kNone },
    { "^DUALULRFSTATE: ", kNone },
    { "^DUALULRFSTATE:", kNone },
    { "^DUALULRFSTATE", kNone },
};

TEST_F(DsdsReports, DualUplinkRfLinesReportTheModeWithoutChangingTheDsdsState)
{
    Run(UnsolicitedDsdsModeState, "^DSDSSTATE: 0");
    ASSERT_EQ(GetDsdsState(), 0);
    for (const auto &c : kDsdaCases) {
        Outcome out = Run(UnsolicitedDsdaModeState, c.line, 1);
        SCOPED_TRACE(c.line);
        EXPECT_EQ(out.state, c.reported);
        EXPECT_EQ(out.version, kNone);
        EXPECT_EQ(out.reports, c.reported == kNone ? 0u : 1u);
        EXPECT_TRUE(out.streams.empty());
        EXPECT_EQ(GetDsdsState(), 0);
    }
}

TEST_F(DsdsReports, EveryTruncationOfADualUplinkRfLineIsHandledCleanly)
{
    const std::string good = "^DUALULRFSTATE: 1";
    for (size_t n = 0; n <= good.size(); ++n) {
        std::string cut = good.substr(0, n);
        Outcome out = Run(UnsolicitedDsdaModeState, ExactCopy(cut).get());
        EXPECT_EQ(out.state, n == good.size() ? 3 : kNone) << cut;
    }
}

TEST_F(DsdsReports, NoLineChangesNothing)
{
    Run(UnsolicitedDsdsModeState, "^DSDSSTATE: 1,7");
    for (auto handler : { UnsolicitedDsdsModeState, UnsolicitedDsdaModeState }) {
        size_t logMark = host_.Log().Size();
        Outcome out = Run(handler, nullptr);
        EXPECT_EQ(out.reports, 0u);
        EXPECT_TRUE(out.streams.empty());
        EXPECT_TRUE(host_.Log().HasLog("Input param data is NULL", logMark));
    }
    EXPECT_EQ(GetDsdsState(), 2);
    EXPECT_TRUE(IsImproveCap());
}

TEST_F(DsdsReports, AVersionTurnsParallelCallsOnForGood)
{
    EXPECT_FALSE(IsModemSupportParallCall());
    Run(UnsolicitedDsdsModeState, "^DSDSSTATE: 1");
    EXPECT_FALSE(IsModemSupportParallCall());
    EXPECT_EQ(Param(kParallCallKey), "<unset>");
    Run(UnsolicitedDsdsModeState, "^DSDSSTATE: 1,3");
    EXPECT_TRUE(IsModemSupportParallCall());
    EXPECT_EQ(Param(kParallCallKey), "true");
    // Once on it stays, whatever the parameter or a later call says.
    StandinParamClear();
    std::thread([] {
        SetOstrelModemId(0);
        SetModemSupportParallCall(false);
    }).join();
    EXPECT_TRUE(IsModemSupportParallCall());
    EXPECT_EQ(Param(kParallCallKey), "<unset>");
}

TEST(ParallelCall, TheParameterAloneTurnsItOn)
{
    StandinParamClear();
    EXPECT_FALSE(IsModemSupportParallCall());
    ASSERT_EQ(SetParameter(kParallCallKey, "true"), 0);
    EXPECT_TRUE(IsModemSupportParallCall());
    ASSERT_EQ(SetParameter(kParallCallKey, "TRUE"), 0);
    EXPECT_FALSE(IsModemSupportParallCall());
}

struct CapCase {
    bool improveCap;
    int32_t modemId;
    bool supported;
};

const CapCase kCapCases[] = {
    { false, 0, true },
    { true, 0, true },
    { false, 1, false },
    { true, 1, true },
    { false, 2, false },
    { true, 2, false },   // the third modem never gets the capability
    { true, -1, false },
    { true, 3, false },
};

TEST_F(DsdsReports, CapabilityByModemFollowsTheImprovedCapability)
{
    for (const auto &c : kCapCases) {
        Run(UnsolicitedDsdsModeState, c.improveCap ? "^DSDSSTATE: 1,7" : "^DSDSSTATE: 1,6");
        ASSERT_EQ(IsImproveCap(), c.improveCap);
        EXPECT_EQ(IsCapSupportedByModemId(c.modemId), c.supported) << c.improveCap << " m" << c.modemId;
    }
    size_t logMark = host_.Log().Size();
    Run(UnsolicitedDsdsModeState, "^DSDSSTATE: 1,7");
    EXPECT_TRUE(IsCapSupportedByModemId(1));
    EXPECT_TRUE(host_.Log().HasLog("[IsCapSupportedByModemId] modemId: 1, g_improveCap: 1", logMark));
    EXPECT_TRUE(host_.Log().HasLog("[IsCapSupportedByModemId] improve modem1 cap.", logMark));
}

TEST_F(DsdsReports, CapabilityWhenNrAsksTheCallingModemFirst)
{
    struct Case {
        const char *modem0Nr;
        const char *modem1Nr;
        int32_t callingModem;
        int32_t modemId;
        bool supported;
    };
    const Case cases[] = {
        { "true", nullptr, 0, 0, true },
        { "true", nullptr, 0, 1, true },    // improved capability on, asked from an NR modem
        { "true", nullptr, 1, 0, false },   // the calling modem has no NR
        { nullptr, "true", 1, 1, true },
        { nullptr, "true", 0, 1, false },
        { "true", "true", 2, 0, false },    // the third modem never has NR
        { "true", "true", 0, 2, false },
        { nullptr, nullptr, 0, 0, false },
    };
    for (const auto &c : cases) {
        Run(UnsolicitedDsdsModeState, "^DSDSSTATE: 1,7");
        StandinParamClear();
        SetParam("const.vendor.ril.network.qav.support_nr", c.modem0Nr);
        SetParam("const.vendor.ril.network.qav.modem1_support_nr", c.modem1Nr);
        InitNrProperty();
        bool supported = !c.supported;
        std::thread([&] {
            SetOstrelModemId(c.callingModem);
            supported = IsCapSupportedByModemIdWhenSupportNr(c.modemId);
        }).join();
        EXPECT_EQ(supported, c.supported) << "calling m" << c.callingModem << " asks m" << c.modemId;
    }
}

} // namespace
