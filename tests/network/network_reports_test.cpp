// The network lines the modem sends by itself, one table of lines and the
// report each gives, and the per-modem facts they leave behind.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "network_bench.h"
#include "network_services.h"
#include "signal_strength.h"
#include "vril_unsol_ids.h"

using namespace network_test;

namespace {

using radio_test::kSentinel;

std::vector<uint8_t> Text(const std::string &s, bool withNul)
{
    std::vector<uint8_t> bytes(s.begin(), s.end());
    if (withNul) {
        bytes.push_back(0);
    }
    return bytes;
}

class NetworkReports : public ::testing::Test {
protected:
    void StartBench(const std::vector<std::pair<std::string, std::string>> &params = {},
        testkit::ModemOptions options = {})
    {
        bench = std::make_unique<RadioBench>(options);
        bench->host.SetReportDecoder(VRIL_UNSOL_NETWORK_REJECT_CASE, testkit::DecodeStringArray);
        bench->host.SetReportDecoder(VRIL_UNSOL_EXT_INIT_LOCINFO, testkit::DecodeStringArray);
        bench->Start(params);
        for (int32_t m = 0; m < bench->modem.Modems(); ++m) {
            radio_test::SetRadio(m, VRIL_RADIO_STATE_SIM_READY);
        }
    }

    // The reports a line gives on a modem's channel 0, the sentinel's left out.
    std::vector<testkit::Report> Feed(const std::string &line, int32_t modemId = 0)
    {
        return bench->FeedLine(line, modemId);
    }

    template <typename Fn>
    auto OnModem(Fn fn, int32_t modemId = 0)
    {
        return testkit::OnModem(modemId, fn);
    }

    std::unique_ptr<RadioBench> bench;
};

struct LineCase {
    const char *line;
    int32_t id;                 // -1: nothing is reported
    std::vector<uint8_t> bytes; // of the one report
};

TEST_F(NetworkReports, EachLineGivesItsReport)
{
    StartBench();
    const std::string nitzPlus = "26/12/31,08:15:30+32,00";
    const LineCase cases[] = {
        { "^PLMN: 460,1", VRIL_UNSOL_EXT_REGISTER_PLMN_CHANGED, Text("46001", true) },
        { "^PLMN: \"234\",\"15\"", VRIL_UNSOL_EXT_REGISTER_PLMN_CHANGED, Text("23415", true) },
        { "^PLMN: fff,ff", -1, {} },
        { "^PLMN: 4600,123", -1, {} },
        { "^PLMN: 460", -1, {} },
        { "^PLMN: 46,01", -1, {} },
        { "^PLMN: 460,", -1, {} },
        { "^TIME: \"26/12/31,08:15:30+32,00\"", VRIL_UNSOL_NITZ_TIME_RECEIVED, Text(nitzPlus, false) },
        { "^CTIME: \"26/12/31,08:15:30-30,00\"", VRIL_UNSOL_NITZ_TIME_RECEIVED,
            Text("26/12/31,08:15:30-30,00", false) },
        { "^SRCHEDPLMNINFO: 7,1,\"46001\",\"1A2B\",1", VRIL_UNSOL_EXT_EXIST_NETWORK_INFO, Text("46001", true) },
        { "^SRCHEDPLMNINFO: 7,1,\"46001\",\"1A2B\"", VRIL_UNSOL_EXT_EXIST_NETWORK_INFO, Text("46001", true) },
        { "^SRCHEDPLMNINFO: 7,0,\"46001\",\"1A2B\",1", -1, {} },
        { "^SRCHEDPLMNINFO: 7,1,\"46001\",\"1A2B\",4", -1, {} },
        { "^SRCHEDPLMNINFO: 7,1,\"4600123\",\"1A2B\"", -1, {} },
        { "^SRCHEDPLMNINFO: 7,1,\"46001\"", -1, {} },
        { "^PLMNSELEINFO: 1,0", VRIL_UNSOL_EXT_PLMN_SEARCH_INFO_IND, { 1, 0, 0, 0, 0, 0, 0, 0 } },
        { "^PLMNSELEINFO: 1", -1, {} },
        { "+CREG: 1", VRIL_UNSOL_RESPONSE_VOICE_NETWORK_STATE_CHANGED, {} },
        { "^MODE: 5,4", VRIL_UNSOL_RESPONSE_VOICE_NETWORK_STATE_CHANGED, {} },
        { "^CSID: 1", VRIL_UNSOL_RESPONSE_VOICE_NETWORK_STATE_CHANGED, {} },
        { "^CLOCINFO: 1,0,460,3,1,1,1,0,0", VRIL_UNSOL_RESPONSE_VOICE_NETWORK_STATE_CHANGED, {} },
        { "^EONS: 1", VRIL_UNSOL_RESPONSE_VOICE_NETWORK_STATE_CHANGED, {} },
        { "^LCACELLURC: 1", VRIL_UNSOL_RESPONSE_VOICE_NETWORK_STATE_CHANGED, {} },
        { "+C5GREG: 1", VRIL_UNSOL_RESPONSE_VOICE_NETWORK_STATE_CHANGED, {} },
        { "+C5GREG: 1,\"1A2B\",\"0123456789\",11", VRIL_UNSOL_RESPONSE_VOICE_NETWORK_STATE_CHANGED, {} },
    };
    for (const LineCase &c : cases) {
        auto got = Feed(c.line);
        if (c.id < 0) {
            EXPECT_TRUE(got.empty()) << c.line << " gave " << (got.empty() ? 0 : got[0].id);
            continue;
        }
        ASSERT_EQ(got.size(), 1u) << c.line;
        EXPECT_EQ(got[0].id, c.id) << c.line;
        EXPECT_EQ(got[0].bytes, c.bytes) << c.line;
    }
    EXPECT_EQ(Feed(kSentinel).size(), 0u);
    auto sysInfo = bench->host.WaitReport(VRIL_UNSOL_EXT_SYS_INFO_IND, 0);
    ASSERT_TRUE(sysInfo);
    std::vector<int32_t> words(17, 0);
    words[0] = 1;
    EXPECT_EQ(sysInfo->Ints(), words);
}

TEST_F(NetworkReports, CampedPlmnLocationAndBandParameter)
{
    StartBench();
    struct Case {
        const char *line;
        const char *camp;
        int32_t location;
    };
    EXPECT_EQ(OnModem([] { return GetLocation(); }), 2); // nothing camped yet
    const Case cases[] = {
        { "^PLMN: 460,1", "46001", 0 },
        { "^PLMN: 234,15", "23415", 1 },
        { "^PLMN: 46,01", "23415", 1 },    // a two-digit MCC is no PLMN
        { "^PLMN: 4600,123", "23415", 1 },
        { "^PLMN: 460", "23415", 1 },
        { "^PLMN: fff,ff", "fffff", 1 },  // stored, nothing else
        { "^PLMN: FFF,123", "FFF123", 2 },
        { "^PLMN: 310,260", "310260", 1 },
    };
    for (const Case &c : cases) {
        Feed(c.line);
        EXPECT_EQ(OnModem([] { return std::string(GetCampPlmn()); }), c.camp) << c.line;
        EXPECT_EQ(OnModem([] { return GetLocation(); }), c.location) << c.line;
    }
    EXPECT_EQ(Param("ril.operator.numeric"), "310260");
}

TEST_F(NetworkReports, ForbiddenGsmMccQueuesTheModeResetBeforeAnyCheck)
{
    StartBench({ { "ro.odm.ril.forbidGSM.MCC", "fff" } });
    size_t from = bench->modem.CommandCount();
    Feed("^PLMN: fff,ff");
    EXPECT_TRUE(bench->modem.WaitCommand("AT^SYSCFGEX?", 0, 0, from));
    EXPECT_EQ(OnModem([] { return std::string(GetCampPlmn()); }), "fffff");
}

TEST_F(NetworkReports, NetworkTimeSetsTheZoneOnlyFromEightFields)
{
    StartBench();
    struct Case {
        const char *line;
        int32_t zone;
    };
    const Case cases[] = {
        { "^TIME: \"26/12/31,08:15:30+32,00\"", 32 },
        { "^TIME: \"26/12/31,08:15:30-30,00\"", -30 },
        { "^TIME: \"26/12/31,08:15:30,00\"", -30 },          // no sign: unchanged
        { "^TIME: \"26/12/31,08:15:30+36\"", -30 },          // 7 fields
        { "^TIME: \"26/12/31,08:15:30+36,00,01\"", -30 },    // 9 fields
        { "^CTIME: \"26/12/31,08:15:30+36,00\"", 36 },
    };
    EXPECT_EQ(OnModem([] { return GetCurrentTimezone(); }), 99);
    for (const Case &c : cases) {
        auto got = Feed(c.line);
        ASSERT_EQ(got.size(), 1u) << c.line;
        EXPECT_EQ(got[0].id, VRIL_UNSOL_NITZ_TIME_RECEIVED) << c.line;
        EXPECT_EQ(OnModem([] { return GetCurrentTimezone(); }), c.zone) << c.line;
    }
}

TEST_F(NetworkReports, AccessRestrictionCombinesBothDomains)
{
    StartBench();
    struct Case {
        const char *line;
        int32_t state; // -1: nothing
    };
    const Case cases[] = {
        { "^ACINFO: 0,2,0,0", 1 }, { "^ACINFO: 1,3,0,0", 17 }, { "^ACINFO: 0,7,0,0", 17 },
        { "^ACINFO: 2,1,0,0", 17 }, { "^ACINFO: 0,3,0,0", 20 }, { "^ACINFO: 1,0,0,0", 4 },
        { "^ACINFO: 0,3,0", -1 }, { "^ACINFO: 0,0,0,0", 0 },
    };
    for (const Case &c : cases) {
        auto got = Feed(c.line);
        if (c.state < 0) {
            EXPECT_TRUE(got.empty()) << c.line;
            continue;
        }
        ASSERT_EQ(got.size(), 1u) << c.line;
        EXPECT_EQ(got[0].id, VRIL_UNSOL_RESTRICTED_STATE_CHANGED) << c.line;
        EXPECT_EQ(got[0].Ints(), (std::vector<int32_t> { c.state })) << c.line;
    }
    // The screen-on query feeds its answer lines to the same handler.
    bench->modem.Answer("AT^ACINFO?", { "^ACINFO: 0,1,0,0", "^ACINFO: 1,1,0,0", "OK" });
    size_t from = bench->host.ReportCount(VRIL_UNSOL_RESTRICTED_STATE_CHANGED, 0);
    ASSERT_TRUE(testkit::OnCommandThread(0, 0, [] { RequestedAccessInfo(); }));
    auto last = bench->host.WaitReport(VRIL_UNSOL_RESTRICTED_STATE_CHANGED, 0, nullptr, from + 2);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->Ints(), (std::vector<int32_t> { 18 }));
}

TEST_F(NetworkReports, RejectsGiveTheCaseAndWithNineFieldsTheRecord)
{
    StartBench();
    const std::string null = testkit::kNullString;
    struct Case {
        const char *line;
        std::vector<std::string> entries;
        bool record;
    };
    const Case cases[] = {
        { "^REJINFO: 46001,1,15,7", { "46001", "1", "15", "7", null, null }, false },
        { "^REJINFO: 46001,1,15,7,1", { "46001", "1", "15", "7", "1", null }, false },
        { "^REJINFO: 46001,1,15,7,1,13", { "46001", "1", "15", "7", "13", "1" }, false },
        { "^REJINFO: 46001,1,15,7,1,13,1A,2B,1122334455667788", { "46001", "1", "15", "7", "13", "1" }, true },
        { "^REJINFO: 46001,1,15", {}, false },
    };
    for (const Case &c : cases) {
        auto got = Feed(c.line);
        std::vector<testkit::Report> rejects;
        std::vector<testkit::Report> records;
        for (const auto &r : got) {
            (r.id == VRIL_UNSOL_NETWORK_REJECT_CASE ? rejects : records).push_back(r);
        }
        if (c.entries.empty()) {
            EXPECT_TRUE(got.empty()) << c.line;
            continue;
        }
        ASSERT_EQ(rejects.size(), 1u) << c.line;
        EXPECT_EQ(rejects[0].bytes.size(), 6 * sizeof(char *)) << c.line;
        EXPECT_EQ(rejects[0].decoded, c.entries) << c.line;
        ASSERT_EQ(records.size(), c.record ? 1u : 0u) << c.line;
        if (c.record) {
            EXPECT_EQ(records[0].id, VRIL_UNSOL_EXT_RIL_ZQD_IND);
            std::vector<int32_t> words(22, 0);
            int32_t head[] = { 11, 10, 46001, 1, 15, 7, 1, 13, 0x1A, 0x2B, 0x55667788, 0x11223344 };
            std::copy(std::begin(head), std::end(head), words.begin());
            EXPECT_EQ(records[0].Ints(), words);
        }
    }
}

TEST_F(NetworkReports, InitialLocationNeedsBothFields)
{
    StartBench();
    auto got = Feed("^INITLOCINFO: 460,0");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, VRIL_UNSOL_EXT_INIT_LOCINFO);
    EXPECT_EQ(got[0].decoded, (std::vector<std::string> { "460", "0" }));
    EXPECT_TRUE(Feed("^INITLOCINFO: 460").empty());
}

// The booster record of an NR capability line, after the stream header of the booster frame.
std::vector<uint8_t> NrCapRecord(int32_t modemId, uint16_t sa)
{
    return { 3, 0, 12, 0, 1, 0, 0, 4, static_cast<uint8_t>(modemId), 0, 0, 0, 1, 2, static_cast<uint8_t>(sa & 0xFF),
        static_cast<uint8_t>(sa >> 8) };
}

bool EndsWith(const std::vector<uint8_t> &bytes, const std::vector<uint8_t> &tail)
{
    return bytes.size() >= tail.size() && std::equal(tail.begin(), tail.end(), bytes.end() - tail.size());
}

TEST_F(NetworkReports, NrCapabilityGoesToTheBoosterOnTheFirstTwoModems)
{
    StartBench({}, testkit::ModemOptions { .modems = 3 });
    struct Case {
        const char *line;
        int32_t modemId;
        bool sent;
        uint16_t sa;
    };
    const Case cases[] = {
        { "^NRNWCAP: 1,1", 0, true, 1 },
        { "^NRNWCAP: 1,258", 1, true, 258 },
        { "^NRNWCAP: 1,1", 2, false, 0 },
        { "^NRNWCAP: 2,1", 0, false, 0 },
        { "^NRNWCAP: 1", 0, false, 0 },
    };
    for (const Case &c : cases) {
        auto got = Feed(c.line, c.modemId);
        if (!c.sent) {
            EXPECT_TRUE(got.empty()) << c.line << " m" << c.modemId;
            continue;
        }
        ASSERT_EQ(got.size(), 1u) << c.line;
        EXPECT_EQ(got[0].id, VRIL_UNSOL_OEM_HOOK_RAW);
        // The booster stream: module 3, stream length 16, then the record.
        std::vector<uint8_t> stream = { 3, 0, 16, 0 };
        auto record = NrCapRecord(c.modemId, c.sa);
        stream.insert(stream.end(), record.begin(), record.end());
        EXPECT_TRUE(EndsWith(got[0].bytes, stream)) << c.line;
    }
}

TEST_F(NetworkReports, FiveCommaFiveGRegistrationCarriesTheNssai)
{
    StartBench();
    auto got = Feed("+C5GREG: 1,\"1A2B\",\"0123456789\",11,4,\"01.010203\"");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].id, VRIL_UNSOL_RESPONSE_VOICE_NETWORK_STATE_CHANGED);
    EXPECT_FALSE(got[0].hasData);
    EXPECT_EQ(got[1].id, VRIL_UNSOL_OEM_HOOK_RAW);
    const std::string nssai = "01.010203";
    std::vector<uint8_t> tail(nssai.begin(), nssai.end());
    EXPECT_TRUE(EndsWith(got[1].bytes, tail));
    // A status that does not parse ends it after the registration report.
    got = Feed("+C5GREG: x,\"1A2B\",\"0123456789\",11,4,\"01.010203\"");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, VRIL_UNSOL_RESPONSE_VOICE_NETWORK_STATE_CHANGED);
}

TEST_F(NetworkReports, PacketRegistrationQueuesTheDataCallListReRead)
{
    StartBench();
    radio_test::SetRadio(0, VRIL_RADIO_STATE_OFF); // the re-read then only logs
    size_t from = bench->host.Log().Size();
    auto got = Feed("+CGREG: 1");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, VRIL_UNSOL_RESPONSE_VOICE_NETWORK_STATE_CHANGED);
    EXPECT_TRUE(bench->host.Log().WaitLog("[OnDataCallListChangedEvent] Radio power off", from));
}

TEST_F(NetworkReports, CampedPlmnIsReadWhole)
{
    StartBench();
    std::atomic<bool> stop { false };
    std::vector<std::string> bad;
    std::thread reader([&] {
        OnModemThread(0, [&] {
            while (!stop.load()) {
                std::string plmn = GetCampPlmn();
                if (plmn != "" && plmn != "46001" && plmn != "310260") {
                    bad.push_back(plmn);
                }
            }
        });
    });
    for (int i = 0; i < 50; ++i) {
        Feed(i % 2 == 0 ? "^PLMN: 460,01" : "^PLMN: 310,260");
    }
    stop.store(true);
    reader.join();
    EXPECT_TRUE(bad.empty()) << bad.size() << " torn reads";
}

} // namespace
