// Unsolicited line dispatch: the matching rule on tables of recording
// handlers, the real tables' rows and order, and the gates of shutdown,
// radio unavailable and satellite mode.
#include <gtest/gtest.h>

#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "ext_services.h"
#include "modem_control.h"
#include "platform_log.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "unsol_dispatch.h"
#include "vril_types.h"

namespace {

// One handler run, with both texts copied so that an entry stays valid after the dispatched line
// is gone. `hasSecond` keeps a null second text apart from an empty one, since both end up as ""
// in `second`.
struct Call {
    int handler;
    std::string line;
    bool hasSecond;
    std::string second;
};

// Shared by all `Record` instances, because a table row holds a bare function pointer with no room
// for a context. Tests clear it before a dispatch whose calls they count.
std::vector<Call> g_calls;

// The row number is a template argument, so each row gets its own function with the plain
// two-pointer handler signature; `Record<3>` appends an entry whose `handler` is 3.
template <int N>
void Record(const char *line, const char *second)
{
    // A `std::string` must not be built from a null pointer, hence the fallback to "" for
    // `second`. `line` has no such fallback, so the dispatcher may call a handler only with a real
    // line.
    g_calls.push_back({ N, line, second != nullptr, second != nullptr ? second : "" });
}

// A shorter prefix later in the table never takes a line an earlier longer one matched.
const UnsolEntry kOrderTable[] = {
    { "+CME ERROR: 150", Record<1> },
    { "+CME ERROR:", Record<2> },
    { "+CMT:", Record<3> },
    { "+CMTI:", Record<4> },
    { "^XPASS", nullptr },
    { "^XPASS", Record<5> },
    { "IRING", Record<6> },
    { "RING", Record<7> },
};

// An input line and the number of the `kOrderTable` handler expected to record it.
struct MatchCase {
    const char *line;
    int handler; // 0: no row wins
};

// "+CME ERROR: 15" is one character short of the first prefix, so it falls through to handler 2,
// while "+CME ERROR: 1501" still starts with the full prefix and stays with handler 1. Number 0 is
// free to mean "no row" because the recording handlers start at 1.
const MatchCase kMatchCases[] = {
    { "+CME ERROR: 150", 1 },
    { "+CME ERROR: 1501", 1 },      // a prefix, not a whole-line match
    { "+CME ERROR: 15", 2 },
    { "+CME ERROR: 30", 2 },
    { "+CMT: ,24", 3 },
    { "+CMTI: \"SM\",3", 4 },       // does not match "+CMT:"
    { "^XPASSINFO: 1,0", 5 },       // the row without handler is passed over
    { "IRING", 6 },
    { "RING", 7 },
    { "ring", 0 },                  // case-sensitive
    { " RING", 0 },
    { "+CM", 0 },                   // shorter than every prefix it starts
    { "", 0 },
    { "OK", 0 },
};

// Guards `g_logLines` in both the sink and the counter. It is not recursive, so nothing that logs
// or counts may be called while it is held.
std::mutex g_logMutex;
// Level and text of each collected log line. It is never cleared and grows across tests, which is
// why the tests compare counts taken before and after a call instead of absolute ones.
std::vector<std::pair<int, std::string>> g_logLines;

// The tag is not stored, so a search can only find what stands in the message text itself. A null
// text is kept as an empty line.
void CollectLog(int level, const char *tag, const char *text, void *ctx)
{
    std::lock_guard<std::mutex> guard(g_logMutex);
    g_logLines.emplace_back(level, text != nullptr ? text : "");
}

// Counts collected lines that contain `part` anywhere; a negative `level` accepts every level. The
// result is unsigned, and because lines are only ever added, subtracting an earlier count of the
// same search cannot wrap around.
size_t CountLog(const std::string &part, int level = -1)
{
    std::lock_guard<std::mutex> guard(g_logMutex);
    size_t count = 0;
    for (const auto &[lineLevel, text] : g_logLines) {
        if (text.find(part) != std::string::npos && (level < 0 || lineLevel == level)) {
            ++count;
        }
    }
    return count;
}

// The host table: reports and timers the radio-state change sends are dropped.
void NoComplete(void *, int32_t, const void *, size_t, int32_t) {}
void NoReport(int32_t, const void *, size_t, int32_t) {}
void NoTimer(void (*)(void *), void *, const struct timeval *) {}
void NoReserved(void) {}
void NoStore(int32_t, const void *) {}
// Hands back null, so code under test gets no stored state from this host.
void *NoState(int32_t) { return nullptr; }
void NoLock(int32_t) {}
// The initialisers are positional and must follow the member order of `VrilEnv`; `NoLock` fills
// the last two slots. Static storage keeps the table's address valid for the whole run.
const VrilEnv kQuietEnv = { NoComplete, NoReport, NoTimer, NoReserved, NoStore, NoState, NoLock, NoLock };

// The gates depend on process-wide settings, so this fixture puts modem 0 and channel 0 in place
// before each test and undoes the shutdown flag and work mode afterwards. It does not reset the
// radio state: a test that changes it has to put it back itself.
class UnsolGates : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetRilEnvEx(&kQuietEnv);
        SetOstrelModemId(0);
        SetChannelId(0);
        // Installed last, so messages logged by the setup calls above are not collected.
        StandinLogSetSink(CollectLog, nullptr);
    }

    // Runs even when an ASSERT ends the test early, so a shutdown flag or satellite mode set there
    // does not leak into the next test.
    void TearDown() override
    {
        StandinLogSetSink(nullptr, nullptr);
        SetModemShutdownFlag(0);
        SetRadioWorkModeWithModemId(RADIO_WORK_MODE_CELLULAR, 0);
    }
};

// The drop message of the radio gate for modem 0 while the state is unavailable. It includes the
// state number, so a drop in another state would not be counted by it.
const char kRadioLogForCall[] = "[OnUnsolicitedForCall] m0 g_radioState: 1";

} // namespace

TEST(ProcUnsolMsg, FirstMatchingRowWithHandlerWins)
{
    for (const MatchCase &c : kMatchCases) {
        g_calls.clear();
        bool ran = ProcUnsolMsg(c.line, nullptr, kOrderTable, std::size(kOrderTable));
        // The return value has to agree with whether a handler ran, since a caller can use it to
        // pass an untaken line on.
        EXPECT_EQ(ran, c.handler != 0) << c.line;
        if (c.handler == 0) {
            EXPECT_TRUE(g_calls.empty()) << c.line;
            continue;
        }
        // Exactly one entry shows that the search stops at the winning row: "+CME ERROR: 150" also
        // fits the second row but must not reach it. ASSERT is needed because the next checks
        // index element 0.
        ASSERT_EQ(g_calls.size(), 1u) << c.line;
        EXPECT_EQ(g_calls[0].handler, c.handler) << c.line;
        // The handler receives the whole line, with its prefix still in front.
        EXPECT_EQ(g_calls[0].line, c.line);
        EXPECT_FALSE(g_calls[0].hasSecond);
    }
}

// Dispatch looks at the first text only; the second reaches the handler unchanged, whether it is a
// message body or the text of a command.
TEST(ProcUnsolMsg, SecondTextIsPassedThrough)
{
    g_calls.clear();
    const char pdu[] = "0891683108200505F0040D91683116101010F0000852802141527323044F60597D";
    ASSERT_TRUE(ProcUnsolMsg("+CMT: ,24", pdu, kOrderTable, std::size(kOrderTable)));
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_TRUE(g_calls[0].hasSecond);
    EXPECT_EQ(g_calls[0].second, pdu);

    g_calls.clear();
    ASSERT_TRUE(ProcUnsolMsg("+CME ERROR: 3", "AT+COPS=?", kOrderTable, std::size(kOrderTable)));
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].handler, 2);
    EXPECT_EQ(g_calls[0].second, "AT+COPS=?");
}

TEST(ProcUnsolMsg, NothingRunsWithoutLineTableOrRows)
{
    g_calls.clear();
    EXPECT_FALSE(ProcUnsolMsg(nullptr, nullptr, kOrderTable, std::size(kOrderTable)));
    // The count of 4 is deliberately non-zero, so the null table itself has to be noticed before a
    // row is read.
    EXPECT_FALSE(ProcUnsolMsg("+CME ERROR: 150", nullptr, nullptr, 4));
    EXPECT_FALSE(ProcUnsolMsg("+CME ERROR: 150", nullptr, kOrderTable, 0));
    // Only the first `count` rows are looked at.
    EXPECT_FALSE(ProcUnsolMsg("+CME ERROR: 15", nullptr, kOrderTable, 1));
    // The only matching row has no handler, so the search runs off the end and reports false
    // instead of calling a null pointer.
    const UnsolEntry onlyEmpty[] = { { "^XPASS", nullptr } };
    EXPECT_FALSE(ProcUnsolMsg("^XPASSINFO: 1", nullptr, onlyEmpty, 1));
    // Covers all the calls above at once, as the list was cleared only at the start.
    EXPECT_TRUE(g_calls.empty());
}

// Feeds every leading part of one line, from empty to complete, to catch a comparison that accepts
// a line shorter than the prefix.
TEST(ProcUnsolMsg, EveryTruncationFindsTheRowItStillMatches)
{
    const std::string good = "+CME ERROR: 150";
    for (size_t n = 0; n <= good.size(); ++n) {
        std::string cut = good.substr(0, n);
        g_calls.clear();
        bool ran = ProcUnsolMsg(cut.c_str(), nullptr, kOrderTable, std::size(kOrderTable));
        int expected = n == good.size() ? 1 : (n >= std::string("+CME ERROR:").size() ? 2 : 0);
        EXPECT_EQ(ran, expected != 0) << '"' << cut << '"';
        if (expected != 0) {
            ASSERT_EQ(g_calls.size(), 1u);
            EXPECT_EQ(g_calls[0].handler, expected) << '"' << cut << '"';
        }
    }
}

namespace {

// Expected rows of the table tried first on channel 0. The comparison is exact, so whether a
// prefix ends in a colon counts as much as its position.
const std::vector<std::string> kPrePrefixes = {
    "^SIMST:", "^CSIN:", "^PSINIT:", "^RESET:", "^MCC", "^BOOSTERNTF:", "^NRRCUECAPINFONTF",
    "^LRRCUECAPINFONTF:", "^INITLOCINFO:", "^SIMHOTPLUG:", "^SWCHECK:", "^REPORTBLOCKCELLMCC", "^USIMICCID:",
    "^REPORTLINERPLMN", "^REPORTLINEINDEX", "^REPORTCLOUDDATA", "^MATCHFILE:", "^CARDSTATUSIND:",
    "^CARDFETCHIND",
};

// Expected rows of the main table. Position matters where one prefix begins another: "+CME ERROR:
// 150" stands near the top, and the general "+CME ERROR:" close to the end.
const std::vector<std::string> kMainPrefixes = {
    "^HPLMN:", "+CGREG:", "+CME ERROR: 150", "^DEND:", "^DCONN:", "^EMRSSIRPT:", "^CERSSI:", "^DMCN", "+CMT:",
    "^BST:", "+CDS:", "+CREG:", "^MODE:", "+C5GREG:", "^LENDC:", "^RRCSTAT:", "^CSERSSI:", "^CCWA", "IRING",
    "NO CARRIER", "^CCALLSTATE", "+CRING:", "RING", "+CCWA", "^TIME:", "^LCACELLURC", "+CMTI:", "+CBM:",
    "^ETWSPN:", "^SMMEMFULL:", "+CUSD:", "^PLMN:", "^CRRCONN:", "^SRCHEDPLMNINFO:", "^XLEMA:", "^ACINFO:",
    "^CSCHANNELINFO:", "^REJINFO:", "+CIREGU:", "+CIREPH:", "^PLMNSELEINFO:", "^MIPICLK:", "+CSSI:", "+CSSU:",
    "^CSSI:", "^CSSUEX:", "^VOICEPREFERSTATUS:", "^DSFLOWRPT", "^TEETIMEOUT", "^CALLMODIFYIND:",
    "^CALLMODIFYBEG:", "^CALLMODIFYEND:", "^VTDCONNV4:", "^VTDCONNV6:", "^VTDENDV4", "^VTDENDV6", "^XPASSINFO",
    "^ECONFSTATE:", "^APDSFLOWRPT", "^IMSMTRPT", "^EMCCBM", "^IMSCTRLMSGU:", "^IMSRATHO:", "^IMSSRVSTATUS:",
    "^SIMSWITCH:", "^LIMITPDPACT:", "^LPDCPINFORPT:", "^LTERLQUALINFO:", "^ANTSTATE:", "^IMSREGFAIL:",
    "^IMSHOLDTONE:", "^BESTFREQ:", "^CEND", "^VTFLOWRPT", "^LCACELLEX:", "^CALLALTSRV", "^IMSEMCSTAT:",
    "^BOOSTERNTF:", "^CUSTPCOINFO", "^IMPU", "^MTREATTACH", "^DSDSSTATE:", "^DUALULRFSTATE:", "^TEMPPROTECT",
    "^LWURC:", "^RTTERR", "^RTTEVT", "^ELEVATOR", "^CLIMSCFG", "^PSEUDBTS", "^IMSREGERR", "^ULFREQRPT",
    "^DETECTPLMN", "^CPOLICYRPT:", "^FUSIONCALLRAWU:", "^CSID:", "^CLOCINFO:", "^CTIME:", "^CDMACSQ:",
    "^HDRCSQ:", "^CDISP:", "^CCONNNUM:", "^CCALLEDNUM:", "^CCALLINGNUM:", "^CREDIRNUM:", "^CSIGTONE:",
    "^CLCTR:", "^CCMT:", "^CSMMEMFULL:", "^CCMGSS:", "^CCMGSF:", "^ECCALL:", "^ECCTRL:", "^RATCOMBINEDMODE",
    "^NPDCPALIVECFG:", "^NRNWCAP", "^SRCHEDPLMNLIST:", "^CONNECTRECOVERY", "+COPS:", "+CME ERROR:",
    "^CROWDSRCINFO", "^DSAMBR:", "^EONS:",
};

// Expected rows of the satellite table. "^ALERTSTATE:" has to stay ahead of "^ALERT", which is a
// prefix of it.
const std::vector<std::string> kTtsPrefixes = {
    "^SIMST:", "+CMT:", "+CDS:", "+CREG:", "^MODE:", "NO CARRIER", "^CCALLSTATE", "+CRING:", "RING", "+CBM:",
    "^CEND", "^EONS:", "^ALERTSTATE:", "^TTSRXQUA:", "^POSREQ", "^ALERT", "^REJINFO", "^SIMHOTPLUG:",
};
// Copies the prefixes of a real table for comparison. A null prefix becomes "(null)", so it shows
// up as a readable mismatch instead of being passed to a string constructor.
std::vector<std::string> Prefixes(const UnsolEntry *table, size_t count)
{
    std::vector<std::string> prefixes;
    for (size_t i = 0; i < count; ++i) {
        prefixes.emplace_back(table[i].prefix != nullptr ? table[i].prefix : "(null)");
    }
    return prefixes;
}

} // namespace

// Adding, removing or moving a row in a real table needs the same change in the list above, and a
// new length also needs the literal count here.
TEST(UnsolTables, RowsStandInTheirOrder)
{
    EXPECT_EQ(GetPreUnsolTableSize(), 19u);
    EXPECT_EQ(GetUnsolTableSize(), 123u);
    EXPECT_EQ(GetTtsUnsolTableSize(), 18u);
    EXPECT_EQ(GetUnsolTableForSimSize(), 1u);
    EXPECT_EQ(Prefixes(GetPreUnsolTableAddr(), GetPreUnsolTableSize()), kPrePrefixes);
    EXPECT_EQ(Prefixes(GetUnsolTableAddr(), GetUnsolTableSize()), kMainPrefixes);
    EXPECT_EQ(Prefixes(GetTtsUnsolTableAddr(), GetTtsUnsolTableSize()), kTtsPrefixes);
    EXPECT_EQ(Prefixes(GetUnsolTableForSimAddr(), GetUnsolTableForSimSize()), std::vector<std::string> { "^SIMST:" });
}

// No row of a table takes all the lines of a later row.
TEST(UnsolTables, NoRowIsShadowedByAnEarlierOne)
{
    const std::vector<std::string> *tables[] = { &kPrePrefixes, &kMainPrefixes, &kTtsPrefixes };
    for (const auto *table : tables) {
        for (size_t i = 0; i < table->size(); ++i) {
            for (size_t j = 0; j < i; ++j) {
                // `rfind` with position 0 can only match at the start, so a result of 0 means the
                // earlier prefix begins the later one. "IRING" and "RING" pass in either order,
                // while a repeated prefix fails. The check reads the expected lists, which the
                // previous test ties to the real tables.
                EXPECT_NE((*table)[i].rfind((*table)[j], 0), 0u) << (*table)[i] << " is taken by " << (*table)[j];
            }
        }
    }
}

TEST(UnsolTables, CustPcoInfoIsConsumedAndIgnored)
{
    const UnsolEntry *table = GetUnsolTableAddr();
    // The index counts from zero and shifts when a row is inserted or removed above it; this stops
    // the test before a wrong row's handler is compared.
    ASSERT_EQ(std::string(table[78].prefix), "^CUSTPCOINFO");
    EXPECT_EQ(table[78].handler, UnsolicitedCustPcoInfo);
    // True means the line counts as taken, because the row has a handler. With a null handler the
    // result would be false, as for the satellite rows below.
    EXPECT_TRUE(ProcUnsolMsg("^CUSTPCOINFO: 1,\"cmnet\",\"FF00\",\"0102\"", nullptr, table, GetUnsolTableSize()));
}

// In the satellite mode "^CEND" and "^ALERT" lines are dropped.
TEST(UnsolTables, SatelliteRowsWithoutHandlerDropTheirLines)
{
    const UnsolEntry *table = GetTtsUnsolTableAddr();
    // The prefix fits, but a row without a handler is passed over and no later row matches, so the
    // result is false.
    EXPECT_FALSE(ProcUnsolMsg("^CEND: 1,0,104,16", nullptr, table, GetTtsUnsolTableSize()));
    EXPECT_FALSE(ProcUnsolMsg("^ALERT: 1", nullptr, table, GetTtsUnsolTableSize()));
}

TEST_F(UnsolGates, RadioUnavailablePassesOnlyTheGatePrefixes)
{
    // The expected drops hold only in this state, so the test stops here if an earlier one left
    // another state behind.
    ASSERT_EQ(CurrentStateWithModemId(0), VRIL_RADIO_STATE_UNAVAILABLE);
    struct GateCase {
        const char *line;
        bool dropped;
    };
    // The passing prefixes are the gate's own set, not the first table's rows: "^USIMMEX:" and
    // "^LINEDETAIL:" pass without being rows there, and "^MCC" is a row without a colon while the
    // gate asks for one.
    const GateCase cases[] = {
        { "+CREG: 1,\"1A2B\",\"01234567\",7", true },
        { "^HPLMN: 46001,1,0", true },
        { "^SIMST: 1", false },
        { "^CSIN: 1,\"D0\"", false },
        { "^PSINIT: 1", false },
        { "^RESET: 1", false },
        { "^MCC: 460", false },
        { "^USIMMEX: 1", false },
        { "^INITLOCINFO: 46001,0", false },
        { "^SIMHOTPLUG: 1", false },
        { "^SWCHECK: 1", false },
        { "^REPORTBLOCKCELLMCC: 460", false },
        { "^LINEINDEXLIST: 1,2", false },
        { "^LINEDETAIL: 1", false },
        { "^MCC 460", true },          // the gate wants the colon
        { "^simst: 1", true },         // case-sensitive
        { "^SIMST", true },            // truncated before the colon
        { "", true },
    };
    for (const GateCase &c : cases) {
        size_t before = CountLog(kRadioLogForCall, ADP_LOG_ERROR);
        OnUnsolicitedForCall(c.line, nullptr);
        // A drop is seen through its error message: one new message for a dropped line, none for a
        // line that passes.
        EXPECT_EQ(CountLog(kRadioLogForCall, ADP_LOG_ERROR) - before, c.dropped ? 1u : 0u) << c.line;
    }
    size_t before = CountLog(kRadioLogForCall, ADP_LOG_ERROR);
    OnUnsolicitedForCall(nullptr, nullptr);
    EXPECT_EQ(CountLog(kRadioLogForCall, ADP_LOG_ERROR) - before, 1u) << "a NULL line is dropped";

    // Channel 0 sends what its first table does not take on to the same gate.
    before = CountLog(kRadioLogForCall, ADP_LOG_ERROR);
    OnUnsolicited("+CREG: 1", nullptr);
    EXPECT_EQ(CountLog(kRadioLogForCall, ADP_LOG_ERROR) - before, 1u);

    // Once the radio has left the unavailable state the same line passes.
    SetRadioState(VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);
    ASSERT_EQ(CurrentStateWithModemId(0), VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);
    // Searches the shorter text without handler name or state number, so a drop message with any
    // state value would be noticed.
    before = CountLog("g_radioState:");
    OnUnsolicitedForCall("+CREG: 1", nullptr);
    OnUnsolicited("+CREG: 1", nullptr);
    EXPECT_EQ(CountLog("g_radioState:") - before, 0u);
    // The fixture leaves the radio state alone, and other tests here expect it to be unavailable.
    SetRadioState(VRIL_RADIO_STATE_UNAVAILABLE);
}

TEST_F(UnsolGates, ShutdownDropsEveryLineOfEveryChannel)
{
    SetModemShutdownFlag(1);
    struct ShutdownCase {
        void (*handler)(const char *, const char *);
        const char *log;
    };
    const ShutdownCase cases[] = {
        { OnUnsolicited, "[OnUnsolicited] m0 shutdown, so return" },
        { OnUnsolicitedForCall, "[OnUnsolicitedForCall] m0 shutdown, so return" },
        { OnUnsolicitedForSim2, "[OnUnsolicitedForSim2] m0 shutdown, so return" },
    };
    for (const ShutdownCase &c : cases) {
        // One line the radio gate would pass, one it would drop, and a null line: shutdown must
        // treat them alike. The cast gives the list a single element type, which a bare `nullptr`
        // would prevent.
        for (const char *line : { "^SIMST: 1", "+CREG: 1", static_cast<const char *>(nullptr) }) {
            size_t before = CountLog(c.log, ADP_LOG_ERROR);
            // The handlers word their state message in two ways, and neither search text contains
            // the other, so the sum counts no line twice.
            size_t radioBefore = CountLog("g_radioState:") + CountLog("radioState =");
            c.handler(line, nullptr);
            EXPECT_EQ(CountLog(c.log, ADP_LOG_ERROR) - before, 1u) << c.log;
            // Nothing is looked at behind the shutdown gate.
            EXPECT_EQ(CountLog("g_radioState:") + CountLog("radioState =") - radioBefore, 0u) << c.log;
        }
    }
    // The channel-0 line is dropped once, not again by the fall-through.
    size_t before = CountLog("shutdown, so return");
    // The search text names no handler, so a second drop further along the channel-0 path would
    // raise the difference to 2.
    OnUnsolicited("+CREG: 1", nullptr);
    EXPECT_EQ(CountLog("shutdown, so return") - before, 1u);

    SetModemShutdownFlag(0);
    before = CountLog("shutdown, so return");
    // With the flag cleared, the state message must appear again. This shows that its absence
    // during shutdown came from the gate and not from a text that never matches.
    size_t stateBefore = CountLog("[OnUnsolicitedForSim2] m0 radioState = 1", ADP_LOG_DEBUG);
    OnUnsolicitedForSim2("^SIMST: 1", nullptr);
    EXPECT_EQ(CountLog("shutdown, so return") - before, 0u);
    EXPECT_EQ(CountLog("[OnUnsolicitedForSim2] m0 radioState = 1", ADP_LOG_DEBUG) - stateBefore, 1u);
}

// While the modem works in the satellite mode its channel-0 lines go to the
// satellite table alone, also during shutdown; other channels keep their gates.
TEST_F(UnsolGates, SatelliteModeTakesChannelZero)
{
    // Outside satellite mode the lookup gives null, so channel 0 keeps its ordinary path.
    EXPECT_EQ(GetFuncOfOnTtsUnsolicited(0), nullptr);
    SetRadioWorkModeWithModemId(RADIO_WORK_MODE_TTS, 0);
    EXPECT_EQ(GetFuncOfOnTtsUnsolicited(0), OnTtsUnsolicited);
    // The mode redirects channel 0 only; channel 1 still has no satellite handler.
    EXPECT_EQ(GetFuncOfOnTtsUnsolicited(1), nullptr);

    // Shutdown is switched on as well, to show that the satellite route is chosen before that
    // gate: neither a normal nor a null line produces a shutdown or radio-state message.
    SetModemShutdownFlag(1);
    size_t before = CountLog("shutdown, so return");
    size_t radioBefore = CountLog("g_radioState:");
    OnUnsolicited("+CREG: 1", nullptr);
    OnUnsolicited(nullptr, nullptr);
    EXPECT_EQ(CountLog("shutdown, so return") - before, 0u);
    EXPECT_EQ(CountLog("g_radioState:") - radioBefore, 0u);

    before = CountLog("[OnUnsolicitedForCall] m0 shutdown, so return");
    // Mode and flag are unchanged, but this entry point does not take the satellite route and
    // still reports the drop.
    OnUnsolicitedForCall("+CREG: 1", nullptr);
    EXPECT_EQ(CountLog("[OnUnsolicitedForCall] m0 shutdown, so return") - before, 1u);

    SetModemShutdownFlag(0);
    radioBefore = CountLog(kRadioLogForCall);
    // With shutdown off, the radio gate is next in line and drops the same text, so satellite mode
    // opens neither gate for this handler.
    OnUnsolicitedForCall("+CREG: 1", nullptr);
    EXPECT_EQ(CountLog(kRadioLogForCall) - radioBefore, 1u);
}
