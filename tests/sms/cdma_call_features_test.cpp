// CDMA call features end to end: the information records the modem's call
// lines give (the bytes the host reads), the call-waiting record, and the
// flash and burst DTMF commands with their host text checked.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "at_engine_testing.h"
#include "cdma_call_features.h"
#include "sms_bench.h"
#include "vril_unsol_ids.h"

using namespace sms_test;

namespace {

constexpr int kCallChannel = 1; // four-channel layout

// The number body of the first record: length, number, type, plan, pi, si.
struct NumberBody {
    int32_t count;
    int32_t kind;
    int32_t length;
    std::string number;
    int32_t type;
    int32_t plan;
    int32_t pi;
    int32_t si;
};

NumberBody ReadNumberBody(const std::vector<uint8_t> &bytes)
{
    int32_t count = 0;
    int32_t kind = 0;
    memcpy(&count, bytes.data(), 4);
    memcpy(&kind, bytes.data() + 4, 4);
    return { count, kind, bytes[8], std::string(reinterpret_cast<const char *>(bytes.data() + 9)), bytes[90],
        bytes[91], bytes[92], bytes[93] };
}

int32_t IntAt(const std::vector<uint8_t> &bytes, size_t offset)
{
    int32_t value = 0;
    memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// The call-waiting record while it is lent: number, pi, name, the signal bytes, type, plan.
std::vector<std::string> DecodeCallWaiting(const void *data, size_t len)
{
    if (data == nullptr || len != sizeof(CdmaCallWaitingRecord)) {
        return { "bad length " + std::to_string(len) };
    }
    const auto *r = static_cast<const CdmaCallWaitingRecord *>(data);
    return { r->number != nullptr ? r->number : testkit::kNullString, std::to_string(r->numberPresentation),
        r->name != nullptr ? r->name : testkit::kNullString, std::to_string(r->signalInfoRecord.isPresent),
        std::to_string(r->signalInfoRecord.signalType), std::to_string(r->signalInfoRecord.alertPitch),
        std::to_string(r->signalInfoRecord.signal), std::to_string(r->numberType), std::to_string(r->numberPlan) };
}

class CdmaCallFeatures : public ::testing::Test {
protected:
    void SetUp() override
    {
        bench.families = { "AT^CFSH", "AT^CBURSTDTMF" };
        bench.host.SetReportDecoder(VRIL_UNSOL_CDMA_CALL_WAITING, DecodeCallWaiting);
        bench.Start();
        bench.RadioOn();
    }

    // Injects the lines that report nothing, then `reporting`; the one report it gave.
    std::optional<Report> OnlyReport(std::vector<std::string> silent, const std::string &reporting,
        int32_t id = VRIL_UNSOL_CDMA_INFO_REC)
    {
        size_t before = bench.host.ReportCount(id);
        for (const std::string &line : silent) {
            bench.modem.Inject(0, kCallChannel, line);
        }
        bench.modem.Inject(0, kCallChannel, reporting);
        auto report = bench.host.WaitReport(id, 0, nullptr, before + 1);
        EXPECT_EQ(bench.host.ReportCount(id), before + 1) << reporting;
        return report;
    }

    Bench bench;
};

} // namespace

TEST_F(CdmaCallFeatures, PartyNumbersFillTheNumberBody)
{
    auto report = OnlyReport({ "^CCALLINGNUM: 1,2,0,3", "^CCALLINGNUM: 1,2,0,\"123\"",
                                 "^CCALLINGNUM: 1,2,0,3,\"" + std::string(65, '1') + "\"" },
        "^CCALLINGNUM: 1,2,0,3,\"1234567890\"");
    ASSERT_TRUE(report);
    ASSERT_EQ(report->bytes.size(), 964u);
    NumberBody body = ReadNumberBody(report->bytes);
    EXPECT_EQ(body.count, 1);
    EXPECT_EQ(body.kind, CDMA_INFO_CALLING_PARTY_NUMBER);
    EXPECT_EQ(body.length, 10);
    EXPECT_EQ(body.number, "1234567890");
    EXPECT_EQ(std::vector<int32_t>({ body.type, body.plan, body.pi, body.si }), std::vector<int32_t>({ 1, 2, 0, 3 }));
    EXPECT_EQ(std::vector<uint8_t>(report->bytes.begin() + 100, report->bytes.end()),
        std::vector<uint8_t>(864, 0));

    report = OnlyReport({}, "^CCONNNUM: 0,1,1,0,\"\"");
    ASSERT_TRUE(report);
    body = ReadNumberBody(report->bytes);
    EXPECT_EQ(body.kind, CDMA_INFO_CONNECTED_NUMBER);
    EXPECT_EQ(body.length, 0);
    EXPECT_EQ(body.pi, 1);

    report = OnlyReport({ "^CCALLEDNUM: 1" }, "^CCALLEDNUM: 1,2,\"" + std::string(64, '9') + "\"");
    ASSERT_TRUE(report);
    body = ReadNumberBody(report->bytes);
    EXPECT_EQ(body.kind, CDMA_INFO_CALLED_PARTY_NUMBER);
    EXPECT_EQ(body.length, 64);
    EXPECT_EQ(body.number, std::string(64, '9'));
    EXPECT_EQ(std::vector<int32_t>({ body.type, body.plan, body.pi, body.si }), std::vector<int32_t>({ 1, 2, 0, 0 }));
}

TEST_F(CdmaCallFeatures, RedirectingNumberTakesThreeToSixParameters)
{
    struct Case {
        const char *line;
        int32_t pi;
        int32_t si;
        int32_t reason;
    };
    const Case cases[] = {
        { "^CREDIRNUM: 1,2,\"5551234\",1,3,2", 1, 3, 2 },
        { "^CREDIRNUM: 1,2,\"5551234\",1,3", 1, 3, 0 },
        { "^CREDIRNUM: 1,2,\"5551234\",1", 1, 0, 0 },
        { "^CREDIRNUM: 1,2,\"5551234\"", 0, 0, 0 },
        { "^CREDIRNUM: 1,2,\"5551234\",,,4", 0, 0, 4 },
    };
    for (const Case &c : cases) {
        // Seven parameters, and two, are dropped.
        auto report = OnlyReport({ "^CREDIRNUM: 1,2,\"5551234\",1,3,2,9", "^CREDIRNUM: 1,2" }, c.line);
        ASSERT_TRUE(report) << c.line;
        NumberBody body = ReadNumberBody(report->bytes);
        EXPECT_EQ(body.kind, CDMA_INFO_REDIRECTING_NUMBER) << c.line;
        EXPECT_EQ(body.number, "5551234") << c.line;
        EXPECT_EQ(std::vector<int32_t>({ body.pi, body.si, IntAt(report->bytes, 96) }),
            std::vector<int32_t>({ c.pi, c.si, c.reason }))
            << c.line;
    }
}

TEST_F(CdmaCallFeatures, DisplaySignalAndLineControl)
{
    auto report = OnlyReport({ "^CDISP: \"" + std::string(65, 'a') + "\"", "^CDISP: \"\"", "^CDISP:" },
        "^CDISP: \"" + std::string(64, 'a') + "\"");
    ASSERT_TRUE(report);
    EXPECT_EQ(IntAt(report->bytes, 4), CDMA_INFO_DISPLAY);
    EXPECT_EQ(report->bytes[8], 64);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(report->bytes.data() + 9)), std::string(64, 'a'));

    report = OnlyReport({ "^CSIGTONE: 1,2" }, "^CSIGTONE: 1,2,259");
    ASSERT_TRUE(report);
    EXPECT_EQ(IntAt(report->bytes, 4), CDMA_INFO_SIGNAL);
    EXPECT_EQ(std::vector<uint8_t>(report->bytes.begin() + 8, report->bytes.begin() + 12),
        std::vector<uint8_t>({ 1, 1, 2, 3 }));

    report = OnlyReport({ "^CLCTR: 2,0,1,5", "^CLCTR: 1,0,1" }, "^CLCTR: 1,0,1,5");
    ASSERT_TRUE(report);
    EXPECT_EQ(IntAt(report->bytes, 4), CDMA_INFO_LINE_CONTROL);
    EXPECT_EQ(std::vector<uint8_t>(report->bytes.begin() + 8, report->bytes.begin() + 12),
        std::vector<uint8_t>({ 1, 0, 1, 5 }));
}

TEST_F(CdmaCallFeatures, CallWaitingReportsItsSignalFirstWhenPresent)
{
    size_t infoBefore = bench.host.ReportCount(VRIL_UNSOL_CDMA_INFO_REC);
    auto waiting = OnlyReport({ "^CCWAC: \"13800138000\",0,0,1" }, "^CCWAC: \"13800138000\",0,0,1,2,1,1,2,3",
        VRIL_UNSOL_CDMA_CALL_WAITING);
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->decoded, Texts({ "13800138000", "0", testkit::kNullString, "1", "1", "2", "3", "1", "2" }));
    auto info = bench.host.WaitReport(VRIL_UNSOL_CDMA_INFO_REC, 0, nullptr, infoBefore + 1);
    ASSERT_TRUE(info);
    EXPECT_LT(info->seq, waiting->seq);
    EXPECT_EQ(IntAt(info->bytes, 4), CDMA_INFO_SIGNAL);
    EXPECT_EQ(std::vector<uint8_t>(info->bytes.begin() + 8, info->bytes.begin() + 12),
        std::vector<uint8_t>({ 1, 1, 2, 3 }));

    waiting = OnlyReport({}, "^CCWAC: \"13800138000\",1,0,1,2,0", VRIL_UNSOL_CDMA_CALL_WAITING);
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->decoded, Texts({ "13800138000", "1", testkit::kNullString, "0", "0", "0", "0", "1", "2" }));
    EXPECT_EQ(bench.host.ReportCount(VRIL_UNSOL_CDMA_INFO_REC), infoBefore + 1);

    // Any other line of the row is the IMS call-state change.
    auto ims = OnlyReport({}, "^CCWAI: 1", VRIL_UNSOL_IMS_RESPONSE_CALL_STATE_CHANGED);
    ASSERT_TRUE(ims);
    EXPECT_FALSE(ims->hasData);
}

TEST_F(CdmaCallFeatures, FlashAndBurstDtmfCommands)
{
    ASSERT_TRUE(bench.MakeSimPresent());
    Completion done;
    Texts sent = bench.SentBy(VRIL_REQUEST_CDMA_FLASH, "", 1, done, kCallChannel);
    EXPECT_EQ(sent, Texts({ "AT^CFSH" }));
    EXPECT_EQ(done.error, VRIL_E_SUCCESS);
    sent = bench.SentBy(VRIL_REQUEST_CDMA_FLASH, "13800138000", 12, done, kCallChannel);
    EXPECT_EQ(sent, Texts({ "AT^CFSH=\"13800138000\"" }));

    const char *digits[] = { "123" };
    sent = bench.SentBy(VRIL_REQUEST_CDMA_BURST_DTMF, digits, sizeof(digits), done, kCallChannel);
    EXPECT_EQ(sent, Texts({ "AT^CBURSTDTMF=1,\"123\",150,150" }));
    EXPECT_EQ(done.error, VRIL_E_SUCCESS);

    for (const char *hostile : { "1\"2", "12\r", "1;+CFUN=0" }) {
        sent = bench.SentBy(VRIL_REQUEST_CDMA_FLASH, hostile, strlen(hostile) + 1, done, kCallChannel);
        EXPECT_EQ(done.error, VRIL_E_INVALID_ARGUMENTS) << hostile;
        EXPECT_TRUE(sent.empty()) << hostile;
        const char *burst[] = { hostile };
        sent = bench.SentBy(VRIL_REQUEST_CDMA_BURST_DTMF, burst, sizeof(burst), done, kCallChannel);
        EXPECT_EQ(done.error, VRIL_E_INVALID_ARGUMENTS) << hostile;
        EXPECT_TRUE(sent.empty()) << hostile;
    }
    const char *none[] = { nullptr };
    sent = bench.SentBy(VRIL_REQUEST_CDMA_BURST_DTMF, none, sizeof(none), done, kCallChannel);
    EXPECT_EQ(done.error, VRIL_E_GENERIC_FAILURE);
    EXPECT_TRUE(sent.empty());
}

TEST(CdmaBurstDtmf, DurationsComeFromTheProperties)
{
    Bench bench;
    bench.families = { "AT^CBURSTDTMF" };
    ASSERT_TRUE(bench.modem.SetParam("ro.odm.config.ril.c_bdtmf_on_len", "95"));
    ASSERT_TRUE(bench.modem.SetParam("ro.odm.config.ril.c_bdtmf_off_len", "60"));
    bench.Start();
    bench.RadioOn();
    const char *digits[] = { "*#0" };
    Completion done;
    Texts sent = bench.SentBy(VRIL_REQUEST_CDMA_BURST_DTMF, digits, sizeof(digits), done, kCallChannel);
    EXPECT_EQ(sent, Texts({ "AT^CBURSTDTMF=1,\"*#0\",95,60" }));
}

TEST(CdmaFlash, RefusalOfTheAtLayerAnswersFailure)
{
    // The channels take their answer deadline when they open.
    SetAtCommandTimeoutForTest(300);
    Bench bench;
    bench.families = { "AT^CFSH" };
    int rule = bench.modem.Silence("AT^CFSH");
    bench.Start();
    bench.RadioOn();
    Completion done;
    Texts sent = bench.SentBy(VRIL_REQUEST_CDMA_FLASH, "", 1, done, kCallChannel);
    SetAtCommandTimeoutForTest(0);
    bench.modem.RemoveRule(rule);
    EXPECT_EQ(sent, Texts({ "AT^CFSH" }));
    EXPECT_EQ(done.error, VRIL_E_GENERIC_FAILURE);
    // An error final line is no failure of the AT layer: the flash keeps no answer.
    bench.modem.Answer("AT^CFSH", { "ERROR" });
    sent = bench.SentBy(VRIL_REQUEST_CDMA_FLASH, "", 1, done, kCallChannel);
    EXPECT_EQ(sent, Texts({ "AT^CFSH" }));
    EXPECT_EQ(done.error, VRIL_E_SUCCESS);
}
