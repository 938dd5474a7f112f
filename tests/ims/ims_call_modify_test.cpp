// Real-time text, RCS and IMS call modification end to end: the set requests
// with their exact payload lengths, the initiate and confirm requests with
// their records, and the modem's modify, RTT error and RTT event lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "ims_bench.h"
#include "ims_services.h"
#include "request_payloads.h"

using namespace ims_test;

namespace {

const std::vector<std::string> kFamilies = { "AT^RTTCFG", "AT^RTTMODIFY", "AT^RCSSWITCH", "AT^DMRCSCFG",
    "AT^CALLMODIFYINIT", "AT^CALLMODIFYANS", "AT^IMSVIDEOCALLCANCEL" };

} // namespace

TEST(ImsCallModify, SetRequestsAndTheirPayloadLengths)
{
    ImsBench bench;
    bench.Start();
    struct Case {
        const char *name;
        int32_t id;
        std::vector<uint8_t> payload;
        const char *command;
        std::vector<std::string> answer;
        int32_t error;
    };
    auto ints = [](std::vector<int32_t> words) {
        std::vector<uint8_t> b(words.size() * 4);
        memcpy(b.data(), words.data(), b.size());
        return b;
    };
    const std::vector<Case> cases = {
        { "rtt on", VRIL_REQUEST_EXT_IMS_SET_RTT_STATUS, ints({ 1 }), "AT^RTTCFG=1", { "OK" }, VRIL_E_SUCCESS },
        { "rtt refused", VRIL_REQUEST_EXT_IMS_SET_RTT_STATUS, ints({ 0 }), "AT^RTTCFG=0", { "ERROR" },
            VRIL_E_GENERIC_FAILURE },
        { "rtt short", VRIL_REQUEST_EXT_IMS_SET_RTT_STATUS, { 1, 0, 0 }, nullptr, {}, VRIL_E_GENERIC_FAILURE },
        { "rtt modify", VRIL_REQUEST_EXT_IMS_RTT_MODIFY, ints({ 2, 1 }), "AT^RTTMODIFY=2,1", { "OK" },
            VRIL_E_SUCCESS },
        { "rtt modify one int", VRIL_REQUEST_EXT_IMS_RTT_MODIFY, ints({ 2 }), nullptr, {}, VRIL_E_GENERIC_FAILURE },
        { "rcs switch", VRIL_REQUEST_SET_CARRIER_RESTRICTIONS_ALT, ints({ 1 }), "AT^RCSSWITCH=1", { "OK" },
            VRIL_E_SUCCESS },
        { "rcs switch of 8 bytes", VRIL_REQUEST_SET_CARRIER_RESTRICTIONS_ALT, ints({ 1, 0 }), nullptr, {},
            VRIL_E_GENERIC_FAILURE },
        { "rcs config", VRIL_REQUEST_SET_DM_RCS_CFG, ints({ 3, 4 }), "AT^DMRCSCFG=3,4", { "OK" }, VRIL_E_SUCCESS },
        { "rcs config of 4 bytes", VRIL_REQUEST_SET_DM_RCS_CFG, ints({ 3 }), nullptr, {}, VRIL_E_GENERIC_FAILURE },
        { "rcs config of 12 bytes", VRIL_REQUEST_SET_DM_RCS_CFG, ints({ 3, 4, 5 }), nullptr, {},
            VRIL_E_GENERIC_FAILURE },
        { "cancel video", VRIL_REQUEST_EXT_CANCEL_IMS_VIDEO_CALL, ints({ 2 }), "AT^IMSVIDEOCALLCANCEL=2", { "OK" },
            VRIL_E_SUCCESS },
        { "cancel video short", VRIL_REQUEST_EXT_CANCEL_IMS_VIDEO_CALL, { 2 }, nullptr, {}, VRIL_E_GENERIC_FAILURE },
    };
    for (const Case &c : cases) {
        int rule = c.command != nullptr ? bench.modem.AnswerOnce(c.command, c.answer) : -1;
        size_t from = bench.modem.CommandCount();
        Completion done = bench.Send(c.id, c.payload.data(), c.payload.size());
        if (rule > 0) {
            bench.modem.RemoveRule(rule);
        }
        EXPECT_EQ(done.error, c.error) << c.name;
        std::vector<std::string> expected;
        if (c.command != nullptr) {
            expected.push_back(c.command);
        }
        EXPECT_EQ(bench.CommandsOf(kFamilies, from), expected) << c.name;
    }
    bench.modem.AnswerOnce("AT^RCSSWITCH?", { "^RCSSWITCH: 1", "OK" });
    Completion state = bench.Send(VRIL_REQUEST_GET_RCS_SWITCH_STATE, nullptr, 0);
    EXPECT_EQ(state.error, VRIL_E_SUCCESS);
    EXPECT_EQ(state.Ints(), (std::vector<int32_t> { 1 }));
    bench.modem.AnswerOnce("AT^RCSSWITCH?", { "OK" });
    EXPECT_EQ(bench.Send(VRIL_REQUEST_GET_RCS_SWITCH_STATE, nullptr, 0).error, VRIL_E_GENERIC_FAILURE);
}

// The record goes first, also when the command then fails; without both
// details neither is sent.
TEST(ImsCallModify, InitiateAndConfirmSendTheirRecordFirst)
{
    ImsBench bench;
    bench.Start();
    struct Case {
        const char *name;
        int32_t id;
        bool curr;
        bool dest;
        std::vector<std::string> answer;
        int32_t error;
        const char *command;
        std::vector<std::vector<int32_t>> zqd;
    };
    const std::vector<Case> cases = {
        { "initiate", VRIL_REQUEST_IMS_MODIFY_CALL_INITIATE, true, true, { "OK" }, VRIL_E_SUCCESS,
            "AT^CALLMODIFYINIT=2,0,3", { { 219, 3, 2, 0, 3, 0 } } },
        { "initiate refused", VRIL_REQUEST_IMS_MODIFY_CALL_INITIATE, true, true, { "ERROR" },
            VRIL_E_GENERIC_FAILURE, "AT^CALLMODIFYINIT=2,0,3", { { 219, 3, 2, 0, 3, 0 } } },
        { "confirm", VRIL_REQUEST_IMS_MODIFY_CALL_CONFIRM, true, true, { "OK" }, VRIL_E_SUCCESS,
            "AT^CALLMODIFYANS=2,0,3", { { 220, 3, 2, 0, 3, 0 } } },
        { "initiate without destination", VRIL_REQUEST_IMS_MODIFY_CALL_INITIATE, true, false, {},
            VRIL_E_GENERIC_FAILURE, nullptr, {} },
        { "confirm without current", VRIL_REQUEST_IMS_MODIFY_CALL_CONFIRM, false, true, {}, VRIL_E_GENERIC_FAILURE,
            nullptr, {} },
    };
    for (const Case &c : cases) {
        ImsCallDetails curr { 0, 1 };
        ImsCallDetails dest { 3, 2 };
        ImsCallModifyInfo info {};
        info.callIndex = 2;
        info.curr_callDetails = c.curr ? &curr : nullptr;
        info.dest_callDetails = c.dest ? &dest : nullptr;
        int rule = c.command != nullptr ? bench.modem.AnswerOnce(c.command, c.answer) : -1;
        size_t from = bench.modem.CommandCount();
        size_t reports = bench.host.Reports().size();
        Completion done = bench.Send(c.id, &info, sizeof(info));
        if (rule > 0) {
            bench.modem.RemoveRule(rule);
        }
        EXPECT_EQ(done.error, c.error) << c.name;
        std::vector<std::string> expected;
        if (c.command != nullptr) {
            expected.push_back(c.command);
        }
        EXPECT_EQ(bench.CommandsOf(kFamilies, from), expected) << c.name;
        std::vector<Report> all = bench.host.Reports();
        std::vector<Report> since(all.begin() + static_cast<std::ptrdiff_t>(reports), all.end());
        EXPECT_EQ(ImsBench::Zqd(since, c.id == VRIL_REQUEST_IMS_MODIFY_CALL_INITIATE ? 219 : 220, 6), c.zqd)
            << c.name;
    }
}

TEST(ImsCallModify, ModifyIndicationMapsTheDomainsForTheHostOnly)
{
    ImsBench bench;
    bench.Start();
    struct Case {
        const char *line;
        int32_t callIndex;
        std::vector<int32_t> curr;
        std::vector<int32_t> dest;
        int32_t reason;
        std::vector<int32_t> zqd;
    };
    // The host record holds pointers to the details, which do not outlive
    // the report: the host reads them while it is reported.
    std::vector<std::vector<int32_t>> details;
    std::mutex mutex;
    bench.host.SetReportDecoder(VRIL_UNSOL_IMS_RESPONSE_MODIFY_IND, [&](const void *data, size_t len) {
        std::vector<std::string> out;
        if (data == nullptr || len != sizeof(ImsCallModifyInd)) {
            return out;
        }
        const auto *ind = static_cast<const ImsCallModifyInd *>(data);
        std::lock_guard<std::mutex> lock(mutex);
        details.push_back({ ind->currCallDetails->callType, ind->currCallDetails->callDomain,
            ind->destCallDetails->callType, ind->destCallDetails->callDomain });
        return out;
    });
    const std::vector<Case> cases = {
        { "^CALLMODIFYIND: 1,0,1,1,0", 1, { 0, 2 }, { 1, 1 }, -1, { 208, 5, 1, 0, 1, 1, 0 } },
        { "^CALLMODIFYIND: 1,0,1,1,0,3", 1, { 0, 2 }, { 1, 1 }, 3, { 208, 5, 1, 0, 1, 1, 0 } },
        { "^CALLMODIFYIND: 4,2,2,0,1", 4, { 2, 1 }, { 0, 2 }, -1, { 208, 5, 4, 2, 2, 0, 1 } },
    };
    for (const Case &c : cases) {
        std::vector<Report> reports = bench.Line(c.line);
        ASSERT_EQ(ImsBench::Ids(reports),
            (std::vector<int32_t> { VRIL_UNSOL_IMS_RESPONSE_MODIFY_IND, VRIL_UNSOL_EXT_RIL_ZQD_IND })) << c.line;
        ASSERT_EQ(reports[0].bytes.size(), 32u);
        EXPECT_EQ(Word(reports[0].bytes, 0), c.callIndex) << c.line;
        EXPECT_EQ(Word(reports[0].bytes, 24), c.reason) << c.line;
        std::vector<int32_t> both = c.curr;
        both.insert(both.end(), c.dest.begin(), c.dest.end());
        {
            std::lock_guard<std::mutex> lock(mutex);
            ASSERT_FALSE(details.empty());
            EXPECT_EQ(details.back(), both) << c.line;
        }
        EXPECT_EQ(ImsBench::Zqd(reports, 208, 8), (std::vector<std::vector<int32_t>> { [&] {
            std::vector<int32_t> w = c.zqd;
            w.push_back(0);
            return w;
        }() })) << c.line;
    }
    for (const char *bad : { "^CALLMODIFYIND: 1,0,1,1", "^CALLMODIFYIND: 1,0,1,1,x", "^CALLMODIFYIND: 1,0,1,1,0,x",
             "^CALLMODIFYIND:" }) {
        EXPECT_TRUE(bench.Line(bad).empty()) << bad;
    }
}

TEST(ImsCallModify, BeginEndAndRttLines)
{
    ImsBench bench;
    bench.Start();
    std::vector<Report> begin = bench.Line("^CALLMODIFYBEG: 1,1");
    ASSERT_EQ(ImsBench::Ids(begin), (std::vector<int32_t> { VRIL_UNSOL_EXT_RIL_ZQD_IND }));
    EXPECT_EQ(ImsBench::Zqd(begin, 209, 5), (std::vector<std::vector<int32_t>> { { 209, 2, 1, 1, 0 } }));

    std::vector<Report> end = bench.Line("^CALLMODIFYEND: 1,1,5");
    ASSERT_EQ(ImsBench::Ids(end),
        (std::vector<int32_t> { VRIL_UNSOL_IMS_RESPONSE_MODIFY_END_CAUSE, VRIL_UNSOL_EXT_RIL_ZQD_IND }));
    EXPECT_EQ(end[0].Ints(), (std::vector<int32_t> { 1, 5 }));
    EXPECT_EQ(ImsBench::Zqd(end, 210, 6), (std::vector<std::vector<int32_t>> { { 210, 3, 1, 1, 5, 0 } }));

    std::vector<Report> err = bench.Line("^RTTERR: 2,1,501,\"not allowed\"");
    ASSERT_EQ(ImsBench::Ids(err), (std::vector<int32_t> { VRIL_UNSOL_IMS_RTT_ERROR }));
    ASSERT_EQ(err[0].bytes.size(), 24u);
    EXPECT_EQ(Word(err[0].bytes, 0), 2);
    EXPECT_EQ(Word(err[0].bytes, 4), 1);
    EXPECT_EQ(Word(err[0].bytes, 8), 501);

    std::vector<Report> event = bench.Line("^RTTEVT: 2,3,0");
    ASSERT_EQ(ImsBench::Ids(event), (std::vector<int32_t> { VRIL_UNSOL_IMS_RTT_EVENT }));
    EXPECT_EQ(event[0].bytes.size(), 12u);
    EXPECT_EQ(event[0].Ints(), (std::vector<int32_t> { 2, 3, 0 }));

    for (const char *bad : { "^CALLMODIFYBEG: 1", "^CALLMODIFYEND: 1,1", "^RTTERR: 2,1,501", "^RTTERR: 2,1",
             "^RTTEVT: 2,3", "^RTTEVT: x,3,0" }) {
        EXPECT_TRUE(bench.Line(bad).empty()) << bad;
    }
}
