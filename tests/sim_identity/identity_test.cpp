// The card identity end to end: the "^HPLMN:" report (IMSI and EF-AD caches,
// the HPLMN and EHPLMN reports, the quick radio-power check that ends it),
// the "^USIMICCID:" report (ICCID store, fault record, pre-ICCID and
// attach-APN parameters, the host's last ICCID), and the requests GET_IMSI,
// the CDMA IMSI pair and CIMSI, EXT_GET_ICCID, SET_SIM_CARD_LAST_ICCID,
// CDMA_SUBSCRIPTION and SET_UICC_SUBSCRIPTION against scripted answers.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "card_status.h"
#include "radio_bench.h"
#include "ril_platform.h"
#include "sim_services.h"
#include "sim_status_internal.h"
#include "testkit_gtest.h"
#include "vril_request_ids.h"
#include "vril_unsol_ids.h"

using namespace radio_test;

namespace {

const std::pair<std::string, std::string> kAirModeOn { "persist.ril.airmode_sim0", "true" };
constexpr int32_t kEfAdIndex = 4;

std::vector<uint8_t> Padded(const std::string &text, size_t size)
{
    std::vector<uint8_t> bytes(size, 0);
    memcpy(bytes.data(), text.data(), std::min(text.size(), size));
    return bytes;
}

std::vector<uint8_t> Bytes(const std::string &text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

class IdentityBench : public RadioBench {
public:
    explicit IdentityBench(int modems = 1) : RadioBench(ModemOptions { .modems = modems }) {}

    // Injects a line on channel 0 of the modem and returns once the reader
    // thread is past it: a broken "^SWCHECK:" behind it is logged when the
    // line before it has been handled.
    void InjectHandled(int32_t modemId, const std::string &line)
    {
        size_t from = host.Log().Size();
        modem.Inject(modemId, 0, line);
        modem.Inject(modemId, 0, "^SWCHECK: x");
        ASSERT_TRUE(host.Log().WaitLog("[RecordSimInvalid] m" + std::to_string(modemId) + " AtTokNextInt", from))
            << line;
    }

    size_t ReportMark() const { return host.Reports().size(); }

    std::vector<testkit::Report> ReportsFrom(size_t from, int32_t id, int32_t modemId = -1) const
    {
        std::vector<testkit::Report> all = host.Reports();
        std::vector<testkit::Report> out;
        for (size_t i = from; i < all.size(); i++) {
            if (all[i].id == id && (modemId < 0 || all[i].modemId == modemId)) {
                out.push_back(all[i]);
            }
        }
        return out;
    }

    size_t CountCommand(size_t from, const std::string &prefix) const
    {
        size_t n = 0;
        for (const auto &command : modem.Commands()) {
            n += command.index >= from && command.text.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return n;
    }

    std::optional<testkit::Completion> Request(int32_t id, const void *data, size_t len, int32_t modemId = 0)
    {
        return host.WaitCompletion(host.Request(id, data, len, modemId));
    }
};

struct Identity {
    std::string imsi;
    int32_t imsiLoaded = -1;
    std::string hplmn;
    std::string iccid;
};

Identity ReadIdentity(int32_t modemId)
{
    Identity id;
    OnModemThread(modemId, [&] {
        id.imsi = GetImsi();
        id.imsiLoaded = IsImsiLoaded();
        id.hplmn = GetHplmn();
        id.iccid = GetIccid();
    });
    return id;
}

struct CacheResult {
    uint8_t cached = 0;
    int32_t error = 0;
    int32_t sw1 = 0;
    int32_t sw2 = 0;
    std::string text;
};

struct EfAd {
    int32_t fileSize = 0;
    CacheResult getResponse;
    CacheResult readBinary;
};

CacheResult Copy(const SimIoCacheResult &r)
{
    return { r.cached, r.error, r.sw1, r.sw2, r.simResponse == nullptr ? "" : r.simResponse };
}

EfAd ReadEfAd(int32_t modemId)
{
    EfAd ad;
    OnModemThread(modemId, [&] {
        const SimIoCacheEntry &entry = GetRilSimIoFilesAddr()[kEfAdIndex];
        ad.fileSize = entry.fileSize;
        ad.getResponse = Copy(entry.getResponse);
        ad.readBinary = Copy(entry.readBinary);
    });
    return ad;
}

void ForgetImsiAndFiles(int32_t modemId)
{
    OnModemThread(modemId, [] {
        InitGutlImsiData();
        ResetSimIoCache();
    });
}

} // namespace

TEST(HplmnReport, CachesTheImsiAndEfAdAndReportsTheHplmnAndTheEhplmnList)
{
    IdentityBench bench;
    bench.Start({ kAirModeOn });
    size_t reports = bench.ReportMark();
    size_t commands = bench.modem.CommandCount();
    size_t logFrom = bench.host.Log().Size();
    bench.InjectHandled(0, "^HPLMN: 46001123456789,2,3,46001,46009,46006");

    auto hplmn = bench.ReportsFrom(reports, VRIL_UNSOL_EXT_HPLMN);
    ASSERT_EQ(hplmn.size(), 1u);
    EXPECT_EQ(hplmn[0].bytes, Padded("46001", 7));
    auto list = bench.ReportsFrom(reports, VRIL_UNSOL_EXT_EHPLMN_LIST);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].bytes, Padded("46001,46009,46006,46001", 119));
    Identity id = ReadIdentity(0);
    EXPECT_EQ(id.imsi, "46001123456789");
    EXPECT_EQ(id.imsiLoaded, 1);
    EXPECT_EQ(id.hplmn, "46001");

    // EF-AD as the modem would push it: three zero bytes and the MNC length.
    EfAd ad = ReadEfAd(0);
    EXPECT_EQ(ad.fileSize, 4);
    EXPECT_EQ(ad.readBinary.cached, 1);
    EXPECT_EQ(ad.readBinary.error, VRIL_E_SUCCESS);
    EXPECT_EQ(ad.readBinary.sw1, 0x90);
    EXPECT_EQ(ad.readBinary.sw2, 0x00);
    EXPECT_EQ(ad.readBinary.text, "00000002");
    EXPECT_EQ(ad.getResponse.text, "000000046FAD040000000001000000");

    // A new HPLMN sends the user agent; without a cloud package each push
    // sends its one "no data" command.
    EXPECT_TRUE(bench.host.Log().WaitLog("[RequestSetUserAgent] m0", logFrom));
    EXPECT_TRUE(bench.host.Log().HasLog("cellular cloud data version is: 00.00.000", logFrom));
    bench.FlushChannel(0, 1);
    EXPECT_EQ(bench.CountCommand(commands, "AT^DPLMNLIST"), 1u);
    EXPECT_EQ(bench.CountCommand(commands, "AT^BORDERINFO"), 1u);

    auto imsi = bench.Request(VRIL_REQUEST_GET_IMSI, nullptr, 0);
    ASSERT_TRUE(imsi);
    EXPECT_EQ(imsi->error, VRIL_E_SUCCESS);
    EXPECT_EQ(imsi->bytes, Bytes("46001123456789"));
    EXPECT_EQ(bench.CountCommand(commands, "AT+CIMI"), 0u);
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

// The MNC length decides how much of the IMSI is the HPLMN and what EF-AD
// says; a length that the IMSI cannot hold (negative, overflowing with the
// MCC, or longer than the IMSI) changes nothing. The rows run in this order
// on one modem: the HPLMN store keeps what the rows before left.
enum class Ad { Untouched, NotFound, Content };
struct MncCase {
    const char *line;
    bool reported;          // 2085 and 2094 sent
    const char *hplmnReport; // 2085 text
    const char *list;        // 2094 text
    const char *imsi;        // cached ("" not cached)
    const char *hplmn;       // the store afterwards
    Ad ad;
    const char *adContent;
};
const MncCase kMncCases[] = {
    { "^HPLMN: 46001123456789,0,1,46002", true, "460", "46002,460", "46001123456789", "460", Ad::NotFound, "" },
    { "^HPLMN: 460011234567890,3,0", true, "460011", "460011", "460011234567890", "460011", Ad::Untouched, "" },
    { "^HPLMN: 46001123456789,4,0", true, "", "460011", "46001123456789", "460011", Ad::Content, "00000004" },
    { "^HPLMN: 46001123456789,-1,1,46001", false, "", "", "", "460011", Ad::Untouched, "" },
    { "^HPLMN: 46001123456789,-4,1,46001", false, "", "", "", "460011", Ad::Untouched, "" },
    { "^HPLMN: 46001123456789,2147483647,1,46001", false, "", "", "", "460011", Ad::Untouched, "" },
    { "^HPLMN: 46001,2,0", true, "46001", "46001", "46001", "46001", Ad::Content, "00000002" },
    { "^HPLMN: 4600,2,0", false, "", "", "", "46001", Ad::Untouched, "" },       // shorter than MCC and MNC
    { "^HPLMN: 4600112345678901,2,0", true, "46001", "46001", "460011234567890", "46001", Ad::Content, "00000002" },
};

TEST(HplmnReport, MncLengthTable)
{
    IdentityBench bench;
    bench.Start({ kAirModeOn });
    for (const MncCase &c : kMncCases) {
        ForgetImsiAndFiles(0);
        size_t reports = bench.ReportMark();
        bench.InjectHandled(0, c.line);
        auto hplmn = bench.ReportsFrom(reports, VRIL_UNSOL_EXT_HPLMN);
        auto list = bench.ReportsFrom(reports, VRIL_UNSOL_EXT_EHPLMN_LIST);
        ASSERT_EQ(hplmn.size(), c.reported ? 1u : 0u) << c.line;
        ASSERT_EQ(list.size(), c.reported ? 1u : 0u) << c.line;
        if (c.reported) {
            EXPECT_EQ(hplmn[0].bytes, Padded(c.hplmnReport, 7)) << c.line;
            EXPECT_EQ(list[0].bytes, Padded(c.list, 119)) << c.line;
        }
        Identity id = ReadIdentity(0);
        EXPECT_EQ(id.imsi, c.imsi) << c.line;
        EXPECT_EQ(id.imsiLoaded, c.imsi[0] != '\0' ? 1 : 0) << c.line;
        EXPECT_EQ(id.hplmn, c.hplmn) << c.line;
        EfAd ad = ReadEfAd(0);
        switch (c.ad) {
            case Ad::Untouched:
                EXPECT_EQ(ad.readBinary.cached, 0) << c.line;
                break;
            case Ad::NotFound:
                EXPECT_EQ(ad.readBinary.cached, 1) << c.line;
                EXPECT_EQ(ad.readBinary.error, VRIL_E_GENERIC_FAILURE) << c.line;
                EXPECT_EQ(ad.readBinary.sw1, 0x6A) << c.line;
                EXPECT_EQ(ad.readBinary.sw2, 0x82) << c.line;
                EXPECT_EQ(ad.readBinary.text, "") << c.line;
                break;
            case Ad::Content:
                EXPECT_EQ(ad.readBinary.cached, 1) << c.line;
                EXPECT_EQ(ad.readBinary.text, c.adContent) << c.line;
                EXPECT_EQ(ad.readBinary.sw1, 0x90) << c.line;
                break;
        }
    }
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

// Lines that break off or hold more than they may: the steps before the
// break have taken effect, the EHPLMN list goes out only from a whole line.
struct BrokenCase {
    std::string line;
    bool hplmnReported;
    std::string list; // "" when 2094 is not sent
    bool imsiCached;
    bool failed;      // logged as a line that could not be parsed
};

std::string TwentyEntries()
{
    std::string line = "^HPLMN: 46001123456789,2,20";
    for (int i = 1; i <= 20; i++) {
        line += "," + std::to_string(46000 + i);
    }
    return line;
}

std::string FirstSixteenAndHplmn()
{
    std::string list;
    for (int i = 1; i <= 16; i++) {
        list += std::to_string(46000 + i) + ",";
    }
    return list + "46001";
}

TEST(HplmnReport, BrokenAndOversizedLines)
{
    const BrokenCase cases[] = {
        { TwentyEntries(), true, FirstSixteenAndHplmn(), true, false },               // count cut to 16
        { "^HPLMN: 46001123456789,2,2,460011234567,46002", true, "460011,46002,46001", true, false },
        { "^HPLMN: 4600a123456789,2,1,46001", false, "", false, true },               // IMSI not digits
        { "^HPLMN: \"46001;AT+CFUN=0\",2,0", false, "", false, true },
        { "^HPLMN: 46001123456789,2,2,46001,4600x", true, "", true, true },           // entry not digits
        { "^HPLMN: 46001123456789,2,2,46001,\"4600;2\"", true, "", true, true },
        { "^HPLMN: 46001123456789,2,2,46001,", true, "", true, true },                // empty entry
        { "^HPLMN: 46001123456789,2", true, "", true, true },                         // no count
        { "^HPLMN: 46001123456789,2,3,46001,46009", true, "", true, true },           // an entry missing
        { "^HPLMN: 46001123456789,x,0", false, "", false, true },
        { "^HPLMN: 46001123456789", false, "", false, true },
        { "^HPLMN:", false, "", false, true },
        { "^HPLMN: ,2,0", false, "", false, false },                                  // empty IMSI: too short
    };
    IdentityBench bench;
    bench.Start({ kAirModeOn });
    for (const BrokenCase &c : cases) {
        ForgetImsiAndFiles(0);
        size_t reports = bench.ReportMark();
        size_t logFrom = bench.host.Log().Size();
        bench.InjectHandled(0, c.line);
        EXPECT_EQ(bench.ReportsFrom(reports, VRIL_UNSOL_EXT_HPLMN).size(), c.hplmnReported ? 1u : 0u) << c.line;
        auto list = bench.ReportsFrom(reports, VRIL_UNSOL_EXT_EHPLMN_LIST);
        ASSERT_EQ(list.size(), c.list.empty() ? 0u : 1u) << c.line;
        if (!c.list.empty()) {
            EXPECT_EQ(list[0].bytes, Padded(c.list, 119)) << c.line;
        }
        EXPECT_EQ(ReadIdentity(0).imsiLoaded, c.imsiCached ? 1 : 0) << c.line;
        EXPECT_EQ(bench.host.Log().HasLog("[UnsolicitedImsiHplmn] parse hplmn failed", logFrom), c.failed) << c.line;
    }
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

// Whatever the line, the handler ends with the quick radio-power check: a
// radio the host left on is powered on at once.
void ExpectQuickRadioPowerAfter(const char *line)
{
    IdentityBench bench;
    bench.Start();
    size_t logFrom = bench.host.Log().Size();
    bench.modem.Inject(0, 0, line);
    EXPECT_TRUE(bench.host.Log().WaitLog("[ProcessRadioPowerOfTrue] m0 enter", logFrom));
}

TEST(HplmnReport, BrokenLineEndsWithTheQuickRadioPowerCheck)
{
    ExpectQuickRadioPowerAfter("^HPLMN: x");
}

TEST(HplmnReport, WholeLineEndsWithTheQuickRadioPowerCheck)
{
    ExpectQuickRadioPowerAfter("^HPLMN: 46001123456789,2,1,46001");
}

struct IccidCase {
    const char *iccid;
    const char *stored;
    bool record;
};
const IccidCase kIccidCases[] = {
    { "8986001234567890123", "8986001234567890123", false },
    { "89860012345678901234", "89860012345678901234", true },
    { "8986001234567890123456", "89860012345678901234", true },
};

TEST(IccidReport, StoresAtMostTwentyCharactersAndSendsTheRecordForTwenty)
{
    IdentityBench bench;
    bench.Start();
    for (const IccidCase &c : kIccidCases) {
        size_t reports = bench.ReportMark();
        bench.InjectHandled(0, std::string("^USIMICCID: ") + c.iccid);
        EXPECT_EQ(ReadIdentity(0).iccid, c.stored) << c.iccid;
        auto changed = bench.ReportsFrom(reports, VRIL_UNSOL_EXT_ICCID_CHANGED);
        ASSERT_EQ(changed.size(), 1u) << c.iccid;
        EXPECT_EQ(changed[0].Ints(), std::vector<int32_t> { 0 }) << c.iccid;
        auto records = bench.ReportsFrom(reports, VRIL_UNSOL_EXT_RIL_ZQD_IND);
        ASSERT_EQ(records.size(), c.record ? 1u : 0u) << c.iccid;
        if (c.record) {
            std::vector<int32_t> expected { 502, 20 };
            for (const char *p = c.stored; *p != '\0'; p++) {
                expected.push_back(*p);
            }
            expected.push_back(0);
            EXPECT_EQ(records[0].bytes.size(), 92u);
            EXPECT_EQ(records[0].Ints(), expected) << c.iccid;
        }
    }
    // The library's own log keeps the ICCID masked.
    EXPECT_FALSE(bench.host.Log().HasLog("89860012345678901234"));
}

// The pre-ICCID of a modem changes once between two SIM data resets, and a
// change is told only when the parameter named a card before; an attach APN
// switched off is switched on again and told. Modem 2 has neither.
TEST(IccidReport, PreIccidAndAttachApnOfModemsZeroAndOne)
{
    IdentityBench bench(3);
    bench.Start();
    struct Step {
        int32_t modemId;
        const char *iccid;
        const char *attachApnFalse; // parameter set to "false" before the line, or NULL
        bool resetFirst;            // a SIM data reset before the line
        int32_t changed;
        const char *preiccidKey;
        const char *preiccid;
    };
    const Step steps[] = {
        { 0, "89860012345678901234", nullptr, false, 0, "persist.ril.preiccid_0", "8986001" },
        { 0, "89861112345678901234", nullptr, false, 0, "persist.ril.preiccid_0", "8986001" },
        { 0, "89861112345678901234", "persist.ril.is_attach_apn_0", false, 1, "persist.ril.preiccid_0", "8986001" },
        { 0, "89861112345678901234", nullptr, true, 1, "persist.ril.preiccid_0", "8986111" },
        { 0, "89861112345678901234", nullptr, true, 0, "persist.ril.preiccid_0", "8986111" },
        { 1, "89860012345678901234", nullptr, false, 0, "persist.ril.preiccid_1", "8986001" },
        { 1, "89860012345678901234", "persist.ril.is_attach_apn_1", false, 1, "persist.ril.preiccid_1", "8986001" },
        { 2, "89860012345678901234", nullptr, false, 0, nullptr, nullptr },
        { 2, "89861112345678901234", nullptr, true, 0, nullptr, nullptr },
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(std::to_string(s.modemId) + " " + s.iccid);
        if (s.attachApnFalse != nullptr) {
            ASSERT_EQ(property_set(s.attachApnFalse, "false"), 0);
        }
        if (s.resetFirst) {
            OnModemThread(s.modemId, [] { InitSimData(); });
        }
        size_t reports = bench.ReportMark();
        bench.InjectHandled(s.modemId, std::string("^USIMICCID: ") + s.iccid);
        auto changed = bench.ReportsFrom(reports, VRIL_UNSOL_EXT_ICCID_CHANGED, s.modemId);
        ASSERT_EQ(changed.size(), 1u);
        EXPECT_EQ(changed[0].Ints(), std::vector<int32_t> { s.changed });
        int32_t flag = -1;
        OnModemThread(s.modemId, [&] { flag = IsIccidChanged(); });
        EXPECT_EQ(flag, s.changed);
        if (s.preiccidKey != nullptr) {
            EXPECT_EQ(Param(s.preiccidKey), s.preiccid);
        }
        if (s.attachApnFalse != nullptr) {
            EXPECT_EQ(Param(s.attachApnFalse), "true");
        }
    }
    EXPECT_EQ(Param("persist.ril.preiccid_2"), "");
}

// The host's last ICCID is taken by the next card report: the same card
// allows the silent PIN entry, any card empties it.
TEST(IccidReport, LastIccidOfTheHostMatchedOnce)
{
    IdentityBench bench;
    bench.Start();
    const std::string known = "89860012345678901234";
    auto setLast = [&](const char *iccid) {
        auto done = bench.Request(VRIL_REQUEST_EXT_SET_SIM_CARD_LAST_ICCID, iccid,
            iccid == nullptr ? 0 : strlen(iccid) + 1);
        return done ? done->error : -1;
    };
    EXPECT_EQ(setLast(nullptr), VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(setLast("898600123456789012345"), VRIL_E_GENERIC_FAILURE); // 21 characters
    ASSERT_EQ(property_set("odm.ril.modem.auto_sim_pin", "false"), 0);
    bench.InjectHandled(0, "^USIMICCID: " + known);
    EXPECT_EQ(Param("odm.ril.modem.auto_sim_pin"), "false"); // the refused ones kept nothing

    EXPECT_EQ(setLast(known.c_str()), VRIL_E_SUCCESS);
    bench.InjectHandled(0, "^USIMICCID: " + known);
    EXPECT_EQ(Param("odm.ril.modem.auto_sim_pin"), "true");
    ASSERT_EQ(property_set("odm.ril.modem.auto_sim_pin", "false"), 0);
    bench.InjectHandled(0, "^USIMICCID: " + known);
    EXPECT_EQ(Param("odm.ril.modem.auto_sim_pin"), "false");

    EXPECT_EQ(setLast(known.c_str()), VRIL_E_SUCCESS);
    bench.InjectHandled(0, "^USIMICCID: 89860012345678909999");
    bench.InjectHandled(0, "^USIMICCID: " + known);
    EXPECT_EQ(Param("odm.ril.modem.auto_sim_pin"), "false");
}

// GET_IMSI answers from the cache only for the card's own application; a
// read from the modem is cached while a card is seen, a failed one empties
// the cache. The rows run in this order.
struct ImsiCase {
    const char *name;
    SimstState simst;                   // the last card report before the row
    std::vector<const char *> payload;  // strings; empty: no payload
    std::vector<std::string> cimi;      // the modem's answer, empty: none expected
    int32_t error;
    std::string answer;
    std::string cached;                 // "" not loaded
};

TEST(GetImsi, CacheForTheCardsOwnApplicationOnly)
{
    const ImsiCase cases[] = {
        { "no card seen: asked, not cached", SIMST_STATE_INVALID, {}, { "460019876543210", "OK" }, 0,
            "460019876543210", "" },
        { "the report fills the cache", SIMST_STATE_VALID, { "USIM_AID", nullptr }, {}, 0, "46001123456789",
            "46001123456789" },
        { "lower case", SIMST_STATE_VALID, { "usim_aid", nullptr }, {}, 0, "46001123456789", "46001123456789" },
        { "the GSM application", SIMST_STATE_VALID, { "GSM_FAKE_AID", nullptr }, {}, 0, "46001123456789",
            "46001123456789" },
        { "another application", SIMST_STATE_VALID, { "A0000000871004", nullptr },
            { "4600198765432109", "OK" }, 0, "460019876543210", "460019876543210" },
        { "no application id", SIMST_STATE_VALID, { nullptr, nullptr }, { "460019876543211", "OK" }, 0,
            "460019876543211", "460019876543211" },
        { "failing AT+CIMI", SIMST_STATE_VALID, { "A0000000871004", nullptr }, { "+CME ERROR: 10" },
            VRIL_E_GENERIC_FAILURE, "", "" },
        { "empty cache goes to the modem", SIMST_STATE_VALID, {}, { "460019876543212", "OK" }, 0,
            "460019876543212", "460019876543212" },
    };
    IdentityBench bench;
    bench.Start({ kAirModeOn });
    for (const ImsiCase &c : cases) {
        SCOPED_TRACE(c.name);
        OnModemThread(0, [&] { StoreSimstState(c.simst); });
        if (std::string(c.name) == "the report fills the cache") {
            bench.InjectHandled(0, "^HPLMN: 46001123456789,2,0");
        }
        size_t commands = bench.modem.CommandCount();
        size_t logFrom = bench.host.Log().Size();
        int rule = c.cimi.empty() ? -1 : bench.modem.AnswerOnce("AT+CIMI", c.cimi);
        auto done = c.payload.empty()
            ? bench.Request(VRIL_REQUEST_GET_IMSI, nullptr, 0)
            : bench.Request(VRIL_REQUEST_GET_IMSI, c.payload.data(), c.payload.size() * sizeof(char *));
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, c.error);
        EXPECT_EQ(done->bytes, Bytes(c.answer));
        EXPECT_EQ(bench.CountCommand(commands, "AT+CIMI"), c.cimi.empty() ? 0u : 1u);
        if (c.error != VRIL_E_SUCCESS) {
            // The cache is emptied after the answer.
            EXPECT_TRUE(bench.host.Log().WaitLog("[RequestGetImsi] m0 at+cimi return error", logFrom));
        }
        Identity id = ReadIdentity(0);
        EXPECT_EQ(id.imsi, c.cached);
        EXPECT_EQ(id.imsiLoaded, c.cached.empty() ? 0 : 1);
        if (rule >= 0) {
            bench.modem.RemoveRule(rule);
        }
    }
}

TEST(GetIccid, ReadFromTheModemOnceAndAnsweredWithLengthOne)
{
    IdentityBench bench;
    bench.host.SetCompletionDecoder(VRIL_REQUEST_EXT_GET_ICCID, testkit::DecodeString);
    bench.Start();
    size_t commands = bench.modem.CommandCount();
    int refuse = bench.modem.AnswerOnce("AT^ICCID?", { "ERROR" });
    auto failed = bench.Request(VRIL_REQUEST_EXT_GET_ICCID, nullptr, 0);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_FALSE(failed->hasData);
    bench.modem.RemoveRule(refuse);

    bench.modem.Answer("AT^ICCID?", { "^ICCID: \"89860012345678901234\"", "OK" });
    for (int i = 0; i < 2; i++) {
        auto done = bench.Request(VRIL_REQUEST_EXT_GET_ICCID, nullptr, 0);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, VRIL_E_SUCCESS);
        EXPECT_EQ(done->bytes.size(), 1u);
        EXPECT_EQ(done->decoded, std::vector<std::string> { "89860012345678901234" });
    }
    EXPECT_EQ(bench.CountCommand(commands, "AT^ICCID?"), 2u); // the refused one and the first read
}

// A closed or dummy-profile eSIM on physical slot 1 has no ICCID for the
// host: the store stays empty and the answer is an empty text.
TEST(GetIccid, EsimRuleLeavesTheStoreEmpty)
{
    IdentityBench bench;
    bench.host.SetCompletionDecoder(VRIL_REQUEST_EXT_GET_ICCID, testkit::DecodeString);
    bench.Start({ { "persist.ril.sim_slot_cfg", "1" } });
    bench.modem.Answer("AT^ICCID?", { "^ICCID: \"89860012345678901234\"", "OK" });
    OnModemThread(0, [] {
        SetCardIsEsim(1);
        SetCardDummyProfile(1);
    });
    size_t commands = bench.modem.CommandCount();
    auto done = bench.Request(VRIL_REQUEST_EXT_GET_ICCID, nullptr, 0);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(done->decoded, std::vector<std::string> { "" });
    EXPECT_EQ(bench.CountCommand(commands, "AT^ICCID?"), 1u);
    // The report of such a card stores nothing either and tells nothing.
    size_t reports = bench.ReportMark();
    bench.InjectHandled(0, "^USIMICCID: 89860012345678901234");
    EXPECT_EQ(ReadIdentity(0).iccid, "");
    EXPECT_TRUE(bench.ReportsFrom(reports, VRIL_UNSOL_EXT_ICCID_CHANGED).empty());
}

// CDMA_SUBSCRIPTION: five text pointers, the MDN first and the PRL version
// last. The MDN has as many digits as the record's first half-byte says,
// at most as many as the bytes read hold; the PRL version comes from the
// modem, or from the card when the modem has none.
struct SubscriptionCase {
    const char *name;
    const char *cardType;
    std::vector<std::pair<std::string, std::vector<std::string>>> script; // command, answer
    int32_t error;
    std::vector<std::string> entries; // empty with an error
    const char *mlplMspl;
};

TEST(CdmaSubscription, MdnAndPrlFromTheModemAndTheCard)
{
    const std::string mdnRead = "AT^CRLA=0,178,28484,1,4,11,,\"3F007FFF\"";
    const std::string eprlRead = "AT^CRLA=0,176,28506,0,0,4,,\"3F007FFF\"";
    const std::string prlRead = "AT^CRLA=0,176,28464,0,0,4,,\"3F007FFF\"";
    const std::vector<std::string> prlFromModem = { "^PRLID: 1,20,1,3,4", "OK" };
    const std::vector<std::string> prlFromCard = { "^PRLID: -1,-1,-1,0,0", "OK" };
    const std::string null = testkit::kNullString;
    const SubscriptionCase cases[] = {
        { "a ten-digit MDN", "^CARDTYPEEX: 2,1,1",
            { { mdnRead, { "^CRLA: 144,0,\"0A21436587A9FFFFFFFFFF\"", "OK" } }, { "AT^PRLID?", prlFromModem } }, 0,
            { "1234567890", null, null, null, "20" }, "3,4" },
        { "a short MDN record", "^CARDTYPEEX: 2,1,1",
            { { mdnRead, { "^CRLA: 144,0,\"0A2143\"", "OK" } }, { "AT^PRLID?", prlFromModem } }, 0,
            { "1234", null, null, null, "20" }, "3,4" },
        { "no MDN digits", "^CARDTYPEEX: 2,1,1",
            { { mdnRead, { "^CRLA: 144,0,\"FF\"", "OK" } }, { "AT^PRLID?", prlFromModem } }, 0,
            { "", null, null, null, "20" }, "3,4" },
        { "no MDN record", "^CARDTYPEEX: 2,1,1", { { mdnRead, { "^CRLA: 106,130", "OK" } } },
            VRIL_E_GENERIC_FAILURE, {}, "," },
        { "the PRL of the card", "^CARDTYPEEX: 2,1,1",
            { { mdnRead, { "^CRLA: 144,0,\"0A21436587A9\"", "OK" } }, { "AT^PRLID?", prlFromCard },
                { eprlRead, { "^CRLA: 144,0,\"00000102\"", "OK" } } }, 0,
            { "1234567890", null, null, null, "258" }, "," },
        { "a short PRL read falls back and fails", "^CARDTYPEEX: 2,1,1",
            { { mdnRead, { "^CRLA: 144,0,\"0A21436587A9\"", "OK" } }, { "AT^PRLID?", prlFromCard },
                { eprlRead, { "^CRLA: 144,0,\"0001\"", "OK" } }, { prlRead, { "^CRLA: 144,0,\"000102\"", "OK" } } },
            0, { "1234567890", null, null, null, "-1" }, "," },
        { "the fallback file", "^CARDTYPEEX: 2,1,1",
            { { mdnRead, { "^CRLA: 144,0,\"0A21436587A9\"", "OK" } }, { "AT^PRLID?", prlFromCard },
                { eprlRead, { "ERROR" } }, { prlRead, { "^CRLA: 144,0,\"00000203\"", "OK" } } },
            0, { "1234567890", null, null, null, "515" }, "," },
        { "an ICC card", "^CARDTYPEEX: 1,1,0",
            { { "AT^CRLA=0,178,28484,1,4,11,,\"3F007F25\"", { "^CRLA: 144,0,\"0321F3\"", "OK" } },
                { "AT^PRLID?", prlFromModem } }, 0, { "123", null, null, null, "20" }, "3,4" },
        { "no PRL from the modem", "^CARDTYPEEX: 2,1,1",
            { { mdnRead, { "^CRLA: 144,0,\"0A21436587A9\"", "OK" } }, { "AT^PRLID?", { "^PRLID: 1,x", "OK" } } },
            VRIL_E_GENERIC_FAILURE, {}, "," },
        { "not a CDMA card", "^CARDTYPEEX: 2,0,1", {}, 0, { null, null, null, null, null }, "," },
    };
    IdentityBench bench;
    bench.host.SetCompletionDecoder(VRIL_REQUEST_CDMA_SUBSCRIPTION, testkit::DecodeStringArray);
    bench.Start();
    for (const SubscriptionCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> rules { bench.modem.Answer("AT^CARDTYPEEX?", { c.cardType, "OK" }) };
        for (const auto &[command, answer] : c.script) {
            rules.push_back(bench.modem.Answer(command, answer));
        }
        size_t commands = bench.modem.CommandCount();
        auto done = bench.Request(VRIL_REQUEST_CDMA_SUBSCRIPTION, nullptr, 0);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, c.error);
        if (c.error == VRIL_E_SUCCESS) {
            EXPECT_EQ(done->bytes.size(), 40u);
            EXPECT_EQ(done->decoded, c.entries);
        } else {
            EXPECT_FALSE(done->hasData);
        }
        EXPECT_EQ(Param("ril.csim.mlpl_mspl_ver0"), c.mlplMspl);
        for (const auto &[command, answer] : c.script) {
            EXPECT_EQ(bench.CountCommand(commands, command), 1u) << command;
        }
        for (int rule : rules) {
            bench.modem.RemoveRule(rule);
        }
    }
}

TEST(CdmaSubscription, ModemThatIsNotTheCdmaSideAnswersFiveNullEntries)
{
    IdentityBench bench;
    bench.host.SetCompletionDecoder(VRIL_REQUEST_CDMA_SUBSCRIPTION, testkit::DecodeStringArray);
    bench.Start({ { "const.vendor.ril.network.vexa.vexa_cdma_supported", "false" } });
    bench.modem.Answer("AT^CARDTYPEEX?", { "^CARDTYPEEX: 2,1,1", "OK" });
    size_t commands = bench.modem.CommandCount();
    auto done = bench.Request(VRIL_REQUEST_CDMA_SUBSCRIPTION, nullptr, 0);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(done->decoded, std::vector<std::string>(5, testkit::kNullString));
    EXPECT_EQ(bench.modem.CommandCount(), commands);
    EXPECT_EQ(Param("ril.csim.mlpl_mspl_ver0"), ",");
}

// SET_UICC_SUBSCRIPTION: the sub-state record holds 0 only once the modem
// took "AT+CFUN=0"; activation sends "AT+CFUN=1" unless the record already
// holds 1, whatever the modem answers.
struct UiccCase {
    const char *name;
    int32_t subStateBefore;
    std::vector<int32_t> payload;
    std::vector<std::string> cfun; // answer of the one command, empty: none expected
    const char *command;
    int32_t error;
    int32_t subStateAfter;
};

TEST(UiccSubscription, SubStateFollowsWhatTheModemTook)
{
    const UiccCase cases[] = {
        { "deactivate", 1, { 0, 0 }, { "OK" }, "AT+CFUN=0", 0, 0 },
        { "deactivate refused", 1, { 0, 0 }, { "+CME ERROR: 3" }, "AT+CFUN=0", VRIL_E_GENERIC_FAILURE, 1 },
        { "deactivate unanswered right", 1, { 0, 0 }, { "ERROR" }, "AT+CFUN=0", VRIL_E_GENERIC_FAILURE, 1 },
        { "activate on sub-state 1", 1, { 0, 1 }, {}, nullptr, 0, 1 },
        { "activate on sub-state 0, refused", 0, { 0, 1 }, { "ERROR" }, "AT+CFUN=1", 0, 1 },
        { "another status", 1, { 0, 2 }, {}, nullptr, VRIL_E_GENERIC_FAILURE, 1 },
        { "short payload", 1, { 0 }, {}, nullptr, VRIL_E_GENERIC_FAILURE, 1 },
    };
    IdentityBench bench;
    bench.Start();
    for (const UiccCase &c : cases) {
        SCOPED_TRACE(c.name);
        bench.host.SetModemSwitch(c.subStateBefore, 1, 1);
        int rule = c.cfun.empty() ? -1 : bench.modem.AnswerOnce("AT+CFUN=", c.cfun);
        size_t commands = bench.modem.CommandCount();
        auto done = bench.Request(VRIL_REQUEST_SET_UICC_SUBSCRIPTION, c.payload.data(),
            c.payload.size() * sizeof(int32_t));
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, c.error);
        std::vector<std::string> expected;
        if (c.command != nullptr) {
            expected.push_back(c.command);
        }
        EXPECT_EQ(bench.CommandTexts(0, -1, commands), expected);
        EXPECT_EQ(bench.host.ModemSwitch()[0], c.subStateAfter);
        if (rule >= 0) {
            bench.modem.RemoveRule(rule);
        }
    }
}

// The CDMA IMSI: the UIM id is refreshed on the CDMA side first; the pair
// request never fails and answers an empty text until both IMSIs are read.
TEST(CdmaImsi, CimsiCachedAndThePairAnsweredOnceBothAreRead)
{
    IdentityBench bench;
    bench.Start({ kAirModeOn });
    OnModemThread(0, [] { StoreSimstState(SIMST_STATE_VALID); });
    auto pair = bench.Request(VRIL_REQUEST_EXT_GET_CDMA_GSM_IMSI, nullptr, 0);
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->error, VRIL_E_SUCCESS);
    EXPECT_TRUE(pair->bytes.empty());

    bench.modem.Answer("AT^MEID?", { "^MEID: \"A1000012345678\",\"80123456\",\"8012ABCD\"", "OK" });
    bench.modem.Answer("AT^CCIMI", { "460030123456789", "OK" });
    size_t commands = bench.modem.CommandCount();
    for (int i = 0; i < 2; i++) {
        auto done = bench.Request(VRIL_REQUEST_EXT_GET_CIMSI, nullptr, 0);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, VRIL_E_SUCCESS);
        EXPECT_EQ(done->bytes, Bytes("460030123456789"));
    }
    EXPECT_EQ(bench.CountCommand(commands, "AT^MEID?"), 2u);
    EXPECT_EQ(bench.CountCommand(commands, "AT^CCIMI"), 1u);
    EXPECT_EQ(Param("persist.ril.zvuimid"), "8012ABCD");

    bench.InjectHandled(0, "^HPLMN: 46001123456789,2,0");
    pair = bench.Request(VRIL_REQUEST_EXT_GET_CDMA_GSM_IMSI, nullptr, 0);
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->error, VRIL_E_SUCCESS);
    EXPECT_EQ(pair->bytes, Padded("460030123456789,46001123456789", 32));
}
