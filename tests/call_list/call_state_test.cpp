// The call-state lines end to end: each line the modem sends on its own
// becomes the host's reports in their order, SRVCC both ways, and a released
// call gives back the configuration an emergency dial or the network service
// held for it.
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "call_services.h"
#include "fake_host.h"
#include "ril_core.h"
#include "ril_queue.h"
#include "request_payloads.h"
#include "scripted_modem.h"
#include "testkit_gtest.h"
#include "vril_request_ids.h"
#include "vril_unsol_ids.h"

using namespace testkit;

namespace {

// A channel that serves no request of the four-channel layout: nothing pends on it.
constexpr int kLineChannel = 2;
// Ends each exchange: its report comes after every report of the line before it.
constexpr const char *kSentinel = "^CALLALTSRV";

const int32_t kCallReportIds[] = {
    VRIL_UNSOL_RESPONSE_CALL_STATE_CHANGED, VRIL_UNSOL_CALL_RING, VRIL_UNSOL_SRVCC_STATE_NOTIFY,
    VRIL_UNSOL_IMS_RESPONSE_CALL_STATE_CHANGED, VRIL_UNSOL_IMS_CALL_RING, VRIL_UNSOL_IMS_MT_STATUS_REPORT,
    VRIL_UNSOL_IMS_CS_REDIAL_NOTIFY, VRIL_UNSOL_EXT_CS_CALL_STATE_CHANGED, VRIL_UNSOL_EXT_CALL_END_INFO,
    VRIL_UNSOL_EXT_RIL_ZQD_IND,
};

// "1001", "1039:<value>", "zqd:<kind>".
std::string Describe(const Report &report)
{
    std::vector<int32_t> words = report.Ints();
    if (report.id == VRIL_UNSOL_EXT_RIL_ZQD_IND) {
        return "zqd:" + std::to_string(words.empty() ? -1 : words[0]);
    }
    if (report.id == VRIL_UNSOL_SRVCC_STATE_NOTIFY) {
        return "1039:" + std::to_string(words.empty() ? -1 : words[0]);
    }
    return std::to_string(report.id);
}

void Flushed(void *param)
{
    auto *done = static_cast<std::promise<void> *>(param);
    done->set_value();
    delete done;
}

// Runs after everything channel 0 of modem 0 has queued so far.
void FlushChannel0()
{
    auto *promise = new std::promise<void>();
    std::future<void> done = promise->get_future();
    std::thread([promise] {
        SetOstrelModemId(0);
        RequestAsyncTimedCallback(Flushed, promise, nullptr, 0);
    }).join();
    ASSERT_EQ(done.wait_for(kSafetyDeadline), std::future_status::ready);
}

void OnModem0(const std::function<void()> &work)
{
    std::thread([&] {
        SetOstrelModemId(0);
        work();
    }).join();
}

class CallState : public testing::Test {
protected:
    void Start(bool imsOn = true)
    {
        if (!imsOn) {
            modem_.SetParam("const.vendor.ril.cap.call.ims_on", "false");
        }
        ASSERT_NE(host_.Start(), nullptr);
        ASSERT_TRUE(WaitInitialised(host_, modem_));
    }

    // The reports of one line, in their order.
    std::vector<Report> Exchange(const std::string &line)
    {
        uint64_t mark = LastSeq();
        modem_.Inject(0, kLineChannel, line);
        return CallReportsSince(mark, line);
    }

    // The call reports after mark, up to a sentinel sent now.
    std::vector<Report> CallReportsSince(uint64_t mark, const std::string &what)
    {
        modem_.Inject(0, kLineChannel, kSentinel);
        auto end = host_.WaitReport(VRIL_UNSOL_EXT_CALL_ALT_SRV, 0, nullptr, ++sentinels_);
        EXPECT_TRUE(end.has_value()) << what;
        std::vector<Report> reports;
        for (const Report &report : host_.Reports()) {
            if (report.seq > mark && end.has_value() && report.seq < end->seq && IsCallReport(report.id)) {
                reports.push_back(report);
            }
        }
        return reports;
    }

    std::vector<std::string> Sequence(const std::string &line)
    {
        std::vector<std::string> out;
        for (const Report &report : Exchange(line)) {
            out.push_back(Describe(report));
        }
        return out;
    }

    static bool IsCallReport(int32_t id)
    {
        for (int32_t callId : kCallReportIds) {
            if (callId == id) {
                return true;
            }
        }
        return false;
    }

    uint64_t LastSeq() const
    {
        auto reports = host_.Reports();
        return reports.empty() ? 0 : reports.back().seq;
    }

    void TearDown() override { EXPECT_TRUE(NoHostFaults(host_)); }

    ScriptedModem modem_ { ModemOptions { .modems = 1 } };
    FakeHost host_;
    size_t sentinels_ = 0;
};

struct SequenceStep {
    const char *line;
    std::vector<std::string> reports;
};

TEST_F(CallState, CallStateLinesReportInOrderWithSrvccBothWays)
{
    Start();
    const SequenceStep steps[] = {
        { "^CCALLSTATE: 1,0,0", { "1001", "2031", "zqd:205" } },            // a CS call
        { "^CCALLSTATE: 2,0,1", { "2076", "1001", "2031", "zqd:205" } },    // an IMS call after a CS call
        { "^CCALLSTATE: 3,0,0", { "1039:0", "1039:1", "2058", "1001", "2031", "zqd:205" } }, // IMS dial redialled on CS
        { "^CCALLSTATE: 3,0,0", { "1001", "2031", "zqd:205" } },            // already handed over
        { "^CCALLSTATE: 4,1,1", { "2031", "zqd:205" } },
        { "^CCALLSTATE: 4,4,2", { "1001", "2031", "zqd:205" } },            // domain 2 is CS
        { "^CCALLSTATE: 1,", {} },
        { "^CCALLSTATE: 1,0", {} },
        { "^CCALLSTATE", {} },
        { "+CIREPH: 1", { "1039:1", "1001", "2031", "zqd:206" } },
        { "+CIREPH: 0", { "1039:0", "zqd:206" } },
        { "+CIREPH:", {} },
    };
    for (const SequenceStep &step : steps) {
        EXPECT_EQ(Sequence(step.line), step.reports) << step.line;
    }
    auto reports = Exchange("^CCALLSTATE: 7,4,1");
    ASSERT_EQ(reports.size(), 2u);
    std::vector<int32_t> words = reports[1].Ints();
    ASSERT_EQ(words.size(), 22u);
    EXPECT_EQ(std::vector<int32_t>(words.begin(), words.begin() + 6), (std::vector<int32_t> { 205, 3, 7, 4, 1, 0 }));
    words = Exchange("+CIREPH: 1").back().Ints();
    EXPECT_EQ(std::vector<int32_t>(words.begin(), words.begin() + 4), (std::vector<int32_t> { 206, 1, 1, 0 }));
}

TEST_F(CallState, RingWaitingEndAndMtLines)
{
    Start();
    const SequenceStep steps[] = {
        { "RING", { "1001" } },
        { "+CRING: VOICE", { "1001" } },
        { "IRING", { "2032", "2031" } },
        { "NO CARRIER", { "1001", "2031" } },
        { "+CCWA: \"13912345678\",129,1", { "1001" } },
        { "^CCWA: 1,\"13912345678\"", { "2031" } },
        { "^CCWAC: \"13912345678\",0,0,0,0,0", {} },
        { "^CEND: 1,30,0,16", { "zqd:207", "2139" } },
        { "^CEND: 1,30,0", {} },
        { "^IMSMTRPT: \"13912345678\",1,0", { "2056", "zqd:203" } },
        { "^IMSMTRPT: \"1391\",1,0", { "2056" } },                  // too short for the quality event
        { "^IMSMTRPT: \"1234567890123456\",1,0", { "2056" } },      // too long for it
        { "^IMSMTRPT: \"13912345678\",1", {} },
    };
    for (const SequenceStep &step : steps) {
        std::vector<std::string> expected = step.reports;
        if (std::string(step.line) == "RING" || std::string(step.line).rfind("+CRING:", 0) == 0) {
            expected.insert(expected.begin(), "1018");
        }
        EXPECT_EQ(Sequence(step.line), expected) << step.line;
    }

    auto end = Exchange("^CEND: 3,120,0,31");
    ASSERT_EQ(end.size(), 2u);
    EXPECT_EQ(end[1].Ints(), (std::vector<int32_t> { 3, 31 }));
    std::vector<int32_t> endWords = end[0].Ints();
    EXPECT_EQ(std::vector<int32_t>(endWords.begin(), endWords.begin() + 4), (std::vector<int32_t> { 207, 2, 3, 31 }));

    auto mt = Exchange("^IMSMTRPT: \"+8613012345678\",2,17");
    ASSERT_EQ(mt.size(), 2u);
    ASSERT_EQ(mt[0].bytes.size(), 16u);
    EXPECT_EQ(mt[0].Ints().at(0), 17);
    EXPECT_EQ(mt[0].Ints().at(1), 2);
    std::vector<int32_t> words = mt[1].Ints();
    EXPECT_EQ(std::vector<int32_t>(words.begin(), words.begin() + 11),
        (std::vector<int32_t> { 203, 8, '4', '5', '6', '7', '8', 17, 2, REMOTE_OPERATOR_CUCC, 0 }));
}

TEST_F(CallState, NoCarrierEndingADialIsNoCallStateLine)
{
    modem_.Answer("ATD", { "NO CARRIER" });
    Start();
    uint64_t mark = LastSeq();
    char address[] = "13800138000";
    DialInfo dial {};
    dial.address = address;
    void *token = host_.Request(VRIL_REQUEST_DIAL, &dial, sizeof(dial), 0);
    auto done = host_.WaitCompletion(token);
    ASSERT_TRUE(done.has_value());
    EXPECT_NE(done->error, VRIL_E_SUCCESS);
    // Taken as the dial's final line, it is not dispatched as well.
    EXPECT_TRUE(CallReportsSince(mark, "ATD").empty());
    EXPECT_EQ(Sequence("NO CARRIER"), (std::vector<std::string> { "1001", "2031" }));
}

TEST_F(CallState, ReleaseGivesBackTheHeldConfiguration)
{
    Start();
    const char *const restore = "AT^SYSCFGEX=\"03\",40000000,1,4,40000000,0,0";
    const char *const held = "AT^SYSCFGEX=\"0201\",40000000,1,2,40000000,0,0";
    OnModem0([] { SetIsNeedSysCfgFlag(1); });
    size_t from = modem_.CommandCount();
    EXPECT_EQ(Sequence("^CCALLSTATE: 1,4,0"), (std::vector<std::string> { "1001", "2031", "zqd:205" }));
    ASSERT_TRUE(modem_.WaitCommand(restore, 0, 0, from));
    OnModem0([] { EXPECT_EQ(GetIsNeedSysCfgFlag(), 0); });

    // A second release restores nothing; the held command of the network
    // service is replayed, and kept while the modem refuses it.
    EXPECT_EQ(Sequence("^CCALLSTATE: 1,4,0").size(), 3u);
    OnModem0([&] { RecordSyscfgexCommand(held); });
    modem_.AnswerOnce(held, { "ERROR" });
    size_t replay = modem_.CommandCount();
    EXPECT_EQ(Sequence("^CCALLSTATE: 2,4,1").size(), 2u);
    ASSERT_TRUE(modem_.WaitCommand(held, 0, 0, replay));
    ASSERT_TRUE(host_.Log().WaitLog("[SetSyscfgexAfterCall] m0, cmd return errno: 0"));
    OnModem0([&] { EXPECT_NE(GetLastSyscfgexDuringCall(), nullptr); });
    replay = modem_.CommandCount();
    EXPECT_EQ(Sequence("^CCALLSTATE: 2,4,1").size(), 2u);
    auto again = modem_.WaitCommand(held, 0, 0, replay);
    ASSERT_TRUE(again);
    size_t restores = 0;
    for (const Command &command : modem_.Commands()) {
        restores += command.text == restore ? 1 : 0;
    }
    EXPECT_EQ(restores, 1u);
    // Accepted this time: the command is released once channel 0 is past the replay.
    FlushChannel0();
    OnModem0([] { EXPECT_EQ(GetLastSyscfgexDuringCall(), nullptr); });
}

TEST_F(CallState, WithoutImsEveryCallStateLineReportsTheCsChange)
{
    Start(false);
    OnModem0([] { SetIsNeedSysCfgFlag(1); });
    size_t from = modem_.CommandCount();
    EXPECT_EQ(Sequence("^CCALLSTATE: 1,4,1"), (std::vector<std::string> { "1001" }));
    ASSERT_TRUE(modem_.WaitCommand("AT^SYSCFGEX=\"03\",40000000,1,4,40000000,0,0", 0, 0, from));
    EXPECT_EQ(Sequence("^CCALLSTATE: x"), (std::vector<std::string> { "1001" }));
    EXPECT_EQ(Sequence("^CCALLSTATE: 1"), (std::vector<std::string> { "1001" }));
    EXPECT_EQ(Sequence("NO CARRIER"), (std::vector<std::string> { "1001" }));
}

} // namespace
