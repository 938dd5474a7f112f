// The channel-0 lines of a modem in satellite work, end to end through the
// reader, against the same lines on a cellular modem.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ext_services.h"
#include "fake_host.h"
#include "modem_control.h"
#include "modem_threads.h"
#include "ril_core.h"
#include "satellite_frames.h"
#include "scripted_modem.h"
#include "testkit_gtest.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

using namespace testkit;
using namespace satellite_test;

namespace {

constexpr int32_t kPosReq = 10;

struct Expected {
    int32_t id;         // the report id
    int32_t ttsMsg;     // for 1028: the satellite message id
    Bytes bytes;        // the whole data (1028: the data after the message id)
};

struct LineCase {
    const char *name;
    const char *line;
    const char *pdu; // the second line of an SMS notification, or NULL
    std::vector<Expected> expected;
};

Bytes Text(const char *text)
{
    return Bytes(text, text + strlen(text));
}

Bytes Signal(int32_t word0)
{
    std::vector<int32_t> words(16, 0);
    words[0] = word0;
    return Ints(words);
}

const char *const kStatusPdu = "0006D60B911326880736F4111011719551401110117195714000";
const char *const kPdu = "0891683108200505F0040D91683196032930F0000830207212453423044F60597D";

std::vector<LineCase> Cases()
{
    return {
        { "signal", "^TTSRXQUA: -85,3", nullptr, { { VRIL_UNSOL_EXT_SIGNAL_STRENGTH, 0, Signal(-10) } } },
        { "positive signal", "^TTSRXQUA: 85,3", nullptr, { { VRIL_UNSOL_EXT_SIGNAL_STRENGTH, 0, Signal(10) } } },
        { "signal without its second number", "^TTSRXQUA: -85", nullptr, {} },
        { "SIM state 1", "^SIMST: 1", nullptr, {} },
        { "SIM state 255", "^SIMST: 255", nullptr, { { VRIL_UNSOL_TTS_SIM_STATE_CHANGED, 0, Ints({ 255 }) } } },
        { "alert state", "^ALERTSTATE: 2", nullptr, { { VRIL_UNSOL_OEM_HOOK_RAW, 4002, Ints({ 2 }) } } },
        { "alert", "^ALERT: 1,2", nullptr, {} },
        { "call end", "^CEND: 1,0,104,16", nullptr, {} },
        { "no carrier", "NO CARRIER", nullptr, { { VRIL_UNSOL_TTS_CALL_STATE_CHANGED, 0, {} } } },
        { "call state", "^CCALLSTATE: 1,0,1", nullptr, { { VRIL_UNSOL_TTS_CALL_STATE_CHANGED, 0, {} } } },
        { "new SMS", "+CMT: ,32", kPdu, { { VRIL_UNSOL_TTS_NEW_SMS, 0, Text(kPdu) } } },
        { "status report", "+CDS: 25", kStatusPdu, { { VRIL_UNSOL_TTS_NEW_SMS_STATUS_REPORT, 0, Text(kStatusPdu) } } },
        { "position request", "^POSREQ", nullptr, { { VRIL_UNSOL_OEM_HOOK_RAW, kPosReq, {} } } },
        { "reject 65540", "^REJINFO: \"46001\",1,65540,0", nullptr, { { VRIL_UNSOL_OEM_HOOK_RAW, 5, Ints({ 256 }) } } },
        { "reject 13", "^REJINFO: \"46001\",1,13", nullptr, { { VRIL_UNSOL_OEM_HOOK_RAW, 5, Ints({ 4 }) } } },
        { "reject 5", "^REJINFO: \"46001\",2,5", nullptr, { { VRIL_UNSOL_OEM_HOOK_RAW, 5, Ints({ 0 }) } } },
        { "reject 7", "^REJINFO: \"46001\",2,7", nullptr, { { VRIL_UNSOL_OEM_HOOK_RAW, 5, Ints({ 7 }) } } },
    };
}

// The satellite reports among all reports: the ids of this table, and 1028
// frames that carry a satellite message.
bool IsSatelliteReport(const Report &r)
{
    switch (r.id) {
        case VRIL_UNSOL_EXT_SIGNAL_STRENGTH:
        case VRIL_UNSOL_TTS_SIM_STATE_CHANGED:
        case VRIL_UNSOL_TTS_CALL_STATE_CHANGED:
        case VRIL_UNSOL_TTS_NEW_SMS:
        case VRIL_UNSOL_TTS_NEW_SMS_STATUS_REPORT:
            return true;
        case VRIL_UNSOL_OEM_HOOK_RAW:
            return TtsReportId(r.bytes) >= 0;
        default:
            return false;
    }
}

class SatelliteLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        modem.SetParam("odm.ril.modem.timedwait_cpstate", "3600");
        ASSERT_NE(host.Start(), nullptr);
        ASSERT_TRUE(host.Log().WaitLog("[SocModemPowerOn] m0 success"));
        SetRadio(0, VRIL_RADIO_STATE_ON_SIM_NOT_READY);
    }

    void Inject(const LineCase &c)
    {
        if (c.pdu != nullptr) {
            modem.InjectSms(0, 0, c.line, c.pdu);
        } else {
            modem.Inject(0, 0, c.line);
        }
    }

    // Sends a ring, which both tables report at once, and returns the
    // satellite reports of the lines before it.
    std::vector<Report> UpToMarker(uint64_t afterSeq)
    {
        modem.Inject(0, 0, "RING");
        auto marker = host.WaitReport(VRIL_UNSOL_CALL_RING, 0, nullptr, ++markers);
        EXPECT_TRUE(marker.has_value());
        std::vector<Report> out;
        if (!marker.has_value()) {
            return out;
        }
        for (const Report &r : host.Reports()) {
            if (r.seq > afterSeq && r.seq < marker->seq && IsSatelliteReport(r)) {
                out.push_back(r);
            }
        }
        lastSeq = marker->seq;
        return out;
    }

    ScriptedModem modem;
    FakeHost host;
    uint64_t lastSeq = 0;
    size_t markers = 0;
};

TEST_F(SatelliteLines, SatelliteWorkReportsEachLineAndCellularWorkNone)
{
    // A cellular modem: every line goes to the cellular table; none of them
    // gives a satellite report.
    for (const LineCase &c : Cases()) {
        uint64_t from = lastSeq;
        Inject(c);
        std::vector<Report> cellular = UpToMarker(from);
        EXPECT_TRUE(cellular.empty()) << c.name << ": " << cellular.size() << " satellite reports";
    }

    SetRadioWorkModeWithModemId(RADIO_WORK_MODE_TTS, 0);
    for (const LineCase &c : Cases()) {
        SCOPED_TRACE(c.name);
        uint64_t from = lastSeq;
        Inject(c);
        std::vector<Report> got = UpToMarker(from);
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            const Expected &e = c.expected[i];
            EXPECT_EQ(got[i].id, e.id);
            if (e.id == VRIL_UNSOL_OEM_HOOK_RAW) {
                Bytes body = TtsReportBody(got[i].bytes);
                ASSERT_GE(body.size(), 4u);
                EXPECT_EQ(I32At(body, 0), e.ttsMsg);
                EXPECT_EQ(Bytes(body.begin() + 4, body.end()), e.bytes);
                EXPECT_EQ(got[i].bytes.size(), 28u + e.bytes.size());
            } else {
                EXPECT_EQ(got[i].hasData, !e.bytes.empty() || e.id != VRIL_UNSOL_TTS_CALL_STATE_CHANGED);
                EXPECT_EQ(got[i].bytes, e.bytes);
            }
        }
    }
    EXPECT_TRUE(NoHostFaults(host));
}

// The reader delivers these lines with their PDU; called without one they
// report nothing.
TEST_F(SatelliteLines, SmsLinesWithoutTheirPduReportNothing)
{
    std::thread([] {
        SetOstrelModemId(0);
        UnsolicitedTtsCmt("+CMT: ,32", nullptr);
        UnsolicitedTtsCds("+CDS: 25", nullptr);
        UnsolicitedTtsCmt("+CMT: ,0", "");
    }).join();
    EXPECT_EQ(host.ReportCount(VRIL_UNSOL_TTS_NEW_SMS_STATUS_REPORT), 0u);
    // An empty PDU line is still a line: its report has no characters.
    ASSERT_EQ(host.ReportCount(VRIL_UNSOL_TTS_NEW_SMS), 1u);
    auto r = host.WaitReport(VRIL_UNSOL_TTS_NEW_SMS, 0);
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->bytes.empty());
}

} // namespace
