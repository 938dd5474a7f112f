// Network search and selection end to end: the available-network list in
// both modes, the pushed list, manual and automatic selection, the mode, the
// camped PLMN, the location identity and the screen-on re-search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "at_engine_testing.h"
#include "network_bench.h"
#include "network_services.h"
#include "network_testing.h"
#include "vril_unsol_ids.h"

using namespace network_test;

namespace {

using Texts = std::vector<std::string>;

// Two networks, an empty element and the two value ranges that close such an answer. The ranges
// must not turn into networks: the tests expect four strings for each of the two entries and
// nothing for the rest.
const char *const kTwoNetworks =
    "+COPS: (2,\"\",\"\",\"46001\",7),(1,\"\",\"\",\"23415\",2),,(0,1,2,3,4),(0,1,2)";

class NetworkSearch : public ::testing::Test {
protected:
    // Builds the bench here and not as a member, so that a test can pick the channel layout. The
    // scripted answers and the decoders are set before Start, and the radio state after it. The
    // card is not made ready: a test that needs that calls MakeSimReady itself, because several
    // errors depend on it.
    void StartBench(const std::vector<std::pair<std::string, std::string>> &params = {},
        testkit::ModemOptions options = {})
    {
        UseTestPolicy();
        bench = std::make_unique<RadioBench>(options);
        ScriptCops(bench->modem, cops);
        // With this query refused, the names of the camped operator have to come from the state
        // behind AT+COPS?.
        bench->modem.Answer("AT^MMPLMNINFO?", { "ERROR" });
        bench->host.SetCompletionDecoder(VRIL_REQUEST_QUERY_AVAILABLE_NETWORKS, testkit::DecodeStringArray);
        bench->host.SetCompletionDecoder(VRIL_REQUEST_EXT_GET_LOCATION_INFO, testkit::DecodeStringArray);
        bench->host.SetCompletionDecoder(VRIL_REQUEST_EXT_GET_PLMN_INFO, testkit::DecodeString);
        bench->host.SetReportDecoder(VRIL_UNSOL_EXT_SEARCHED_PLMN_LIST, testkit::DecodeStringArray);
        bench->Start(params);
        radio_test::SetRadio(0, VRIL_RADIO_STATE_SIM_READY);
    }

    // Changes what the scripted modem says about the current operator. The state is shared with
    // the script, so its three strings change together under the lock and no answer sees half of
    // them.
    void Camp(const std::string &numeric, const std::string &longName, const std::string &shortName)
    {
        std::lock_guard<std::mutex> lock(cops->mutex);
        cops->numeric = numeric;
        cops->longName = longName;
        cops->shortName = shortName;
    }

    // A text is sent with its terminator, so "46001" makes 6 bytes; without a text the request has
    // no data and length 0. The result can be empty, which is why callers assert it before they
    // read a field.
    std::optional<testkit::Completion> Ask(int32_t id, const char *text = nullptr)
    {
        return bench->RequestBytes(id, text, text != nullptr ? strlen(text) + 1 : 0);
    }

    // The selection commands of channel 0 from record `from` on; the card's own start-up is left out.
    Texts Selection(size_t from) const
    {
        Texts texts;
        for (const std::string &t : bench->CommandTexts(0, 0, from)) {
            // The bare "AT" is compared whole, since the other commands start with it too. The
            // prefix lets format commands and queries through as well, so an unexpected one makes
            // a comparison with the full list fail.
            if (t == "AT" || t.rfind("AT+COPS", 0) == 0) {
                texts.push_back(t);
            }
        }
        return texts;
    }

    // Null until StartBench has run; Ask and Selection dereference it without a check.
    std::unique_ptr<RadioBench> bench;
    std::shared_ptr<CopsState> cops = std::make_shared<CopsState>();
};

TEST_F(NetworkSearch, SynchronousListNamesTheCurrentOperatorOnce)
{
    StartBench();
    Camp("46001", "CUR LONG", "CUR");
    int list = bench->modem.Answer("AT+COPS=?", { kTwoNetworks, "OK" });
    auto done = Ask(VRIL_REQUEST_QUERY_AVAILABLE_NETWORKS);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->error, VRIL_E_SUCCESS);
    // A network takes four string pointers of 8 bytes, 32 bytes in all, so two networks make 64.
    // The other size checks of the list count networks in the same way.
    EXPECT_EQ(done->bytes.size(), 64u);
    // Per network: long name, short name, "numeric,technology" and status. The entry with status 2
    // has empty names in the answer and takes those of the camped operator. 23415 has no name
    // anywhere, so its numeric stands in. The technology adds the suffix: 7 gives " 4G" and 2
    // gives " 3G".
    EXPECT_EQ(done->decoded, (Texts { "CUR LONG 4G", "CUR 4G", "46001,7", "current", "23415 3G", "23415 3G",
        "23415,2", "available" }));

    // A second network of the same numeric takes the table names, here none.
    bench->modem.RemoveRule(list);
    // Covers the remaining status and technology values: status 3 is "forbidden" and 0 "unknown";
    // technology 12 adds " 5G", 0 adds " 2G", 99 adds nothing, and 9 adds "Unknow" with no space
    // before it. There is also no empty element before the ranges this time, and the list must
    // still end in the right place.
    bench->modem.Answer("AT+COPS=?", { "+COPS: (2,\"\",\"\",\"46001\",7),(1,\"\",\"\",\"46001\",12),"
        "(3,\"\",\"\",\"20404\",0),(0,\"\",\"\",\"20404\",99),(1,\"\",\"\",\"20404\",9),(0,1,2,3,4),(0,1,2)", "OK" });
    done = Ask(VRIL_REQUEST_QUERY_AVAILABLE_NETWORKS);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->decoded, (Texts { "CUR LONG 4G", "CUR 4G", "46001,7", "current", "46001 5G", "46001 5G",
        "46001,12", "available", "vodafone NL 2G", "vodafone NL 2G", "20404,0", "forbidden", "vodafone NL",
        "vodafone NL", "20404,99", "unknown", "vodafone NLUnknow", "vodafone NLUnknow", "20404,9", "available" }));
}

TEST_F(NetworkSearch, OpenRoamingFilterDropsForeignLteOnly)
{
    // Makes 460 a home country code, so that 46001 counts as local in the filter below while the
    // two 234 networks do not.
    StartBench({ { "ro.odm.ril.operator.hplmn_mcc1", "460" } });
    const char *list = "+COPS: (2,\"\",\"\",\"46001\",7),(1,\"\",\"\",\"23415\",7),(1,\"\",\"\",\"23410\",0),"
        "(0,1,2,3,4),(0,1,2)";
    bench->modem.Answer("AT+COPS=?", { list, "OK" });
    auto done = Ask(VRIL_REQUEST_QUERY_AVAILABLE_NETWORKS);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->bytes.size(), 96u); // the default filter keeps all three
    // The parameter is read again for a request, so the change works without a restart. 23415 with
    // technology 7 is LTE outside 460 and goes; 23410 is just as foreign but has technology 0 and
    // stays. Two networks are left, 2 x 32 = 64 bytes, with their numerics at positions 2 and 6.
    property_set("persist.odm.ril.sys.isCloseLteIntRoam", "open");
    done = Ask(VRIL_REQUEST_QUERY_AVAILABLE_NETWORKS);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->error, VRIL_E_SUCCESS);
    ASSERT_EQ(done->bytes.size(), 64u);
    EXPECT_EQ(done->decoded[2], "46001,7");
    EXPECT_EQ(done->decoded[6], "23410,0");
    // No local MCC at all: every LTE network is foreign.
    property_set("ro.odm.ril.operator.num_local_mcc", "0");
    done = Ask(VRIL_REQUEST_QUERY_AVAILABLE_NETWORKS);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->bytes.size(), 96u); // a count of 0 turns the filter off
    // Unlike 0, a negative count leaves the filter on, but with no home code to match. Now 46001
    // is dropped as well, and the 2G entry alone remains with its 32 bytes.
    property_set("ro.odm.ril.operator.num_local_mcc", "-3");
    done = Ask(VRIL_REQUEST_QUERY_AVAILABLE_NETWORKS);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->bytes.size(), 32u);
    EXPECT_EQ(done->decoded[2], "23410,0");
}

// Runs the same bad answers without a ready card and then with one. The error code must change
// from a failed selection to a generic failure, and neither may carry data.
TEST_F(NetworkSearch, FailuresDependOnTheCard)
{
    StartBench();
    struct Case {
        std::vector<std::string> reply;
    };
    // The first two answers hold no network at all, just the ranges. That is reported as an error
    // and not as an empty list. An entry with an unknown status or without a numeric also fails
    // the request when it is the sole entry.
    const Case cases[] = {
        { { "+COPS: ,,(0,1,2,3,4),(0,1,2)", "OK" } },
        { { "+COPS: (0,1,2,3,4),(0,1,2)", "OK" } },
        { { "+CME ERROR: 30" } },
        { { "+COPS: (7,\"\",\"\",\"46001\",7),(0,1,2,3,4),(0,1,2)", "OK" } },  // no such status
        { { "+COPS: (2,\"\",\"\",,7),(0,1,2,3,4),(0,1,2)", "OK" } },           // no numeric
    };
    // The order matters: the card is made ready inside the loop and is not taken back, so the run
    // without it has to come first.
    for (bool ready : { false, true }) {
        if (ready) {
            MakeSimReady(*bench);
        }
        for (const Case &c : cases) {
            int rule = bench->modem.Answer("AT+COPS=?", c.reply);
            auto done = Ask(VRIL_REQUEST_QUERY_AVAILABLE_NETWORKS);
            ASSERT_TRUE(done);
            EXPECT_EQ(done->error, ready ? VRIL_E_GENERIC_FAILURE : VRIL_E_NETWORK_SELECTION_FAILED) << c.reply[0];
            EXPECT_FALSE(done->hasData) << c.reply[0];
            bench->modem.RemoveRule(rule);
        }
    }
}

// The answer has five opening parentheses but one network: two of them are inside the quoted names
// and two open the ranges. A list sized by counting parentheses would have entries that are never
// filled, so exactly four strings are expected.
TEST_F(NetworkSearch, ParenthesisInAQuotedNameLeavesNoUnsetEntry)
{
    StartBench();
    bench->modem.Answer("AT+COPS=?", { "+COPS: (1,\"A(B\",\"A(\",\"23415\",2),(0,1,2,3,4),(0,1,2)", "OK" });
    auto done = Ask(VRIL_REQUEST_QUERY_AVAILABLE_NETWORKS);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->error, VRIL_E_SUCCESS);
    // The quoted names are not passed on either; the numeric and its suffix take their place.
    EXPECT_EQ(done->decoded, (Texts { "23415 3G", "23415 3G", "23415,2", "available" }));
}

TEST_F(NetworkSearch, PushedListDuringASearchKeepsBothListsApart)
{
    StartBench();
    Camp("46001", "CUR LONG", "CUR");
    // The answer is held back, so the search stays open while the pushed list is handled. The
    // request is therefore sent without waiting, and its token is used later to collect the
    // completion.
    int held = bench->modem.Hold("AT+COPS=?", { kTwoNetworks, "OK" });
    void *token = bench->host.Request(VRIL_REQUEST_QUERY_AVAILABLE_NETWORKS, nullptr, 0, 0);
    // The line must not be injected before the search has begun. Outside a search the pushed list
    // gets no operator names, as the end of this test shows, and the first comparison would fail.
    ASSERT_TRUE(bench->modem.WaitCommand("AT+COPS=?"));
    // Pushed entries have two more values after the technology. The first entry shows them behind
    // its status, as in "available,4660,-95"; the second, with 1 and 100, shows the bare status
    // word.
    bench->modem.Inject(0, 0, "^SRCHEDPLMNLIST: (1,\"\",\"\",\"46001\",7,4660,-95),(3,\"\",\"\",\"23415\",2,1,100)");
    auto pushed = bench->host.WaitReport(VRIL_UNSOL_EXT_SEARCHED_PLMN_LIST, 0);
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->bytes.size(), 64u);
    // 46001 gets the camped operator's names here although its status is 1: within a search the
    // names go by the numeric and not by the status "current".
    EXPECT_EQ(pushed->decoded, (Texts { "CUR LONG 4G", "CUR 4G", "46001,7", "available,4660,-95", "23415 3G",
        "23415 3G", "23415,2", "forbidden" }));
    // A result of 1 confirms that exactly one command was waiting for the held answer, so the
    // pushed list did not start a second search.
    ASSERT_EQ(bench->modem.Release(held), 1u);
    auto done = bench->host.WaitCompletion(token);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->error, VRIL_E_SUCCESS);
    // The search still names the current operator: the pushed list kept its copies.
    EXPECT_EQ(done->decoded, (Texts { "CUR LONG 4G", "CUR 4G", "46001,7", "current", "23415 3G", "23415 3G",
        "23415,2", "available" }));
    // Outside a search a pushed list has no current operator.
    bench->modem.Inject(0, 0, "^SRCHEDPLMNLIST: (1,\"\",\"\",\"46001\",7,4660,-95)");
    // Waits for the second report of this kind; the first one is still recorded and would
    // otherwise satisfy the wait at once.
    pushed = bench->host.WaitReport(VRIL_UNSOL_EXT_SEARCHED_PLMN_LIST, 0, nullptr, 2);
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->decoded, (Texts { "46001 4G", "46001 4G", "46001,7", "available,4660,-95" }));
}

// The ways a search on channel 1 is brought to an end: a list, an error line, a manual selection
// with technology -1, or no answer until the time runs out.
enum class SearchEnd { Answer, CmeError, Abort, Deadline };

// What the search itself must complete with. The abort is the special one: it counts as a success
// but brings no list.
struct EndCase {
    SearchEnd end;
    int32_t error;
    bool hasData;
};

// Six channels: the search runs on channel 1, which admission leaves to it meanwhile.
TEST_F(NetworkSearch, AsynchronousSearchEndsAndFreesChannelOne)
{
    // With this parameter the search does not block its caller until the answer is there. The
    // modem is silenced on AT+COPS=?, so the test decides when and how the search ends by
    // injecting the final line itself.
    StartBench({ { "const.vendor.ril.network.vexa.abort_manual_search", "true" } },
        testkit::ModemOptions { .sixChannels = true });
    bench->modem.Silence("AT+COPS=?");
    const EndCase cases[] = {
        { SearchEnd::Answer, VRIL_E_SUCCESS, true },
        { SearchEnd::CmeError, VRIL_E_GENERIC_FAILURE, false },
        { SearchEnd::Abort, VRIL_E_SUCCESS, false },
        { SearchEnd::Deadline, VRIL_E_GENERIC_FAILURE, false },
    };
    for (const EndCase &c : cases) {
        if (c.end == SearchEnd::Deadline) {
            // Shortened for this search only: the earlier ones already ended.
            SetAtCommandTimeoutForTest(300);
        }
        // Commands of earlier rounds stay in the record. Waiting from this count on keeps an old
        // AT+COPS=? or AT+COPS=0 from being taken for the new one.
        size_t from = bench->modem.CommandCount();
        void *token = bench->host.Request(VRIL_REQUEST_QUERY_AVAILABLE_NETWORKS, nullptr, 0, 0);
        // The last three arguments are modem, channel and first record. Channel 1 is demanded
        // here; further down -1 accepts whichever channel was used, and the channel is then
        // compared on its own so that a failure names the case.
        auto sent = bench->modem.WaitCommand("AT+COPS=?", 0, 1, from);
        ASSERT_TRUE(sent);
        // Meanwhile a channel-one request goes to channel 0.
        auto other = Ask(VRIL_REQUEST_SET_NETWORK_SELECTION_AUTOMATIC);
        ASSERT_TRUE(other);
        auto autoSel = bench->modem.WaitCommand("AT+COPS=0", 0, -1, from);
        ASSERT_TRUE(autoSel);
        EXPECT_EQ(autoSel->channel, 0) << static_cast<int>(c.end);
        switch (c.end) {
            case SearchEnd::Answer:
                bench->modem.Inject(0, 1, kTwoNetworks);
                break;
            case SearchEnd::CmeError:
                bench->modem.Inject(0, 1, "+CME ERROR: 30");
                break;
            case SearchEnd::Abort: {
                // Technology -1 makes the manual selection an abort. A bare AT goes out on channel
                // 1, where the search is pending, and must come after the search command, hence
                // the index plus one. Both requests then complete: the selection with success, and
                // the search with success and no data.
                auto abort = Ask(VRIL_REQUEST_SET_NETWORK_SELECTION_MANUAL, "46001,-1");
                ASSERT_TRUE(abort);
                EXPECT_EQ(abort->error, VRIL_E_SUCCESS);
                EXPECT_TRUE(bench->modem.WaitCommand("AT", 0, 1, sent->index + 1));
                break;
            }
            case SearchEnd::Deadline:
                break;
        }
        // Collected after the switch because the search is still open until then. In the deadline
        // case nothing was injected, and the completion comes from the timeout alone.
        auto done = bench->host.WaitCompletion(token);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, c.error) << static_cast<int>(c.end);
        EXPECT_EQ(done->hasData, c.hasData) << static_cast<int>(c.end);
        if (c.end == SearchEnd::Deadline) {
            // Taken back before the next request, so that the check of channel 1 below does not
            // run under the short limit.
            SetAtCommandTimeoutForTest(0);
        }
        // Channel one is its own again.
        size_t after = bench->modem.CommandCount();
        ASSERT_TRUE(Ask(VRIL_REQUEST_SET_NETWORK_SELECTION_AUTOMATIC));
        auto back = bench->modem.WaitCommand("AT+COPS=0", 0, -1, after);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->channel, 1) << static_cast<int>(c.end);
    }
}

// The same deadline without a spare channel for the search: with the default layout the request
// must still complete with a failure when the modem never answers.
TEST_F(NetworkSearch, AsynchronousSearchDeadlineOnFourChannels)
{
    StartBench({ { "const.vendor.ril.network.vexa.abort_manual_search", "true" } });
    bench->modem.Silence("AT+COPS=?");
    SetAtCommandTimeoutForTest(300);
    auto done = Ask(VRIL_REQUEST_QUERY_AVAILABLE_NETWORKS);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
    SetAtCommandTimeoutForTest(0);
}

// Four channels: the search holds channel 0, so a request queued behind it cannot clear the
// engine's search mark, and the answer reaches the search.
TEST_F(NetworkSearch, AsynchronousSearchHoldsItsChannelUntilTheAnswer)
{
    StartBench({ { "const.vendor.ril.network.vexa.abort_manual_search", "true" } });
    bench->modem.Silence("AT+COPS=?");
    size_t from = bench->modem.CommandCount();
    void *search = bench->host.Request(VRIL_REQUEST_QUERY_AVAILABLE_NETWORKS, nullptr, 0, 0);
    // Seeing the search on channel 0 first makes sure that the next request really queues behind
    // it and does not get there before it.
    ASSERT_TRUE(bench->modem.WaitCommand("AT+COPS=?", 0, 0, from));
    void *behind = bench->host.Request(VRIL_REQUEST_SET_NETWORK_SELECTION_AUTOMATIC, nullptr, 0, 0);
    // Taken just before the answer is injected. Record indexes start at 0, so a command with an
    // index of at least this count was written later; an AT+COPS=0 that slipped out during the
    // search would have a smaller one.
    size_t injected = bench->modem.CommandCount();
    bench->modem.Inject(0, 0, kTwoNetworks);
    auto done = bench->host.WaitCompletion(search);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(done->bytes.size(), 64u);
    auto next = bench->host.WaitCompletion(behind);
    ASSERT_TRUE(next);
    auto cmd = bench->modem.WaitCommand("AT+COPS=0", 0, 0, from);
    ASSERT_TRUE(cmd);
    EXPECT_GE(cmd->index, injected);
    // The sequence numbers show that the search also completed first, whatever the order in which
    // the test waits for the two.
    EXPECT_LT(done->seq, next->seq);
}

TEST_F(NetworkSearch, ManualSelectionCommandsAndAnswers)
{
    StartBench();
    // One request with the modem's answer, the card state it needs and the outcome. The command is
    // compared in full, so both a wrong format and an additional selection command are noticed.
    struct Case {
        const char *data;
        std::vector<std::string> reply;
        bool simReady;
        int32_t error;
        const char *command; // nullptr: nothing is written
    };
    // The data is a numeric, optionally followed by a comma and a technology, which is appended as
    // the last argument. Error 158 is a failed selection with or without a card, while error 30 is
    // a success without a ready card and a generic failure with one. Malformed data is refused
    // before anything is written, because it would become part of the command: a quote would end
    // the string early. Both long technologies, of 10 and 11 digits, exceed the 32-bit maximum of
    // 2147483647.
    const Case cases[] = {
        { "46001", { "OK" }, false, VRIL_E_SUCCESS, "AT+COPS=1,2,\"46001\"" },
        { "46001,12", { "OK" }, false, VRIL_E_SUCCESS, "AT+COPS=1,2,\"46001\",12" },
        { "460011", { "+CME ERROR: 158" }, false, VRIL_E_NETWORK_SELECTION_FAILED, "AT+COPS=1,2,\"460011\"" },
        { "46001", { "+CME ERROR: 30" }, false, VRIL_E_SUCCESS, "AT+COPS=1,2,\"46001\"" },
        { "4600\"1", { "OK" }, false, VRIL_E_INVALID_ARGUMENTS, nullptr },
        { "46001;+CFUN=0", { "OK" }, false, VRIL_E_INVALID_ARGUMENTS, nullptr },
        { "46001\r", { "OK" }, false, VRIL_E_INVALID_ARGUMENTS, nullptr },
        { "46001,7;", { "OK" }, false, VRIL_E_INVALID_ARGUMENTS, nullptr },
        { "46001,", { "OK" }, false, VRIL_E_INVALID_ARGUMENTS, nullptr },
        { "46001,99999999999", { "OK" }, false, VRIL_E_INVALID_ARGUMENTS, nullptr },
        { "46001,9999999999", { "OK" }, false, VRIL_E_INVALID_ARGUMENTS, nullptr },
        { "46001,--1", { "OK" }, false, VRIL_E_INVALID_ARGUMENTS, nullptr },
        { "46001,1,2", { "OK" }, false, VRIL_E_INVALID_ARGUMENTS, nullptr },
        { "4600", { "OK" }, false, VRIL_E_INVALID_ARGUMENTS, nullptr },
        { "46001", { "+CME ERROR: 30" }, true, VRIL_E_GENERIC_FAILURE, "AT+COPS=1,2,\"46001\"" },
        { "46001", { "+CME ERROR: 158" }, true, VRIL_E_NETWORK_SELECTION_FAILED, "AT+COPS=1,2,\"46001\"" },
        { "4600\"1", { "OK" }, true, VRIL_E_INVALID_ARGUMENTS, nullptr },
    };
    for (const Case &c : cases) {
        // Done once, at the first case that needs it. The cases with a ready card are therefore at
        // the end of the table.
        if (c.simReady && SimStatusOf(0) != SIM_STATUS_READY) {
            MakeSimReady(*bench);
        }
        // The rule gives just the start of the command, so it answers the forms with and without a
        // technology.
        int rule = bench->modem.Answer("AT+COPS=1", c.reply);
        size_t from = bench->modem.CommandCount();
        auto done = Ask(VRIL_REQUEST_SET_NETWORK_SELECTION_MANUAL, c.data);
        ASSERT_TRUE(done) << c.data;
        EXPECT_EQ(done->error, c.error) << c.data;
        auto sent = Selection(from);
        if (c.command == nullptr) {
            EXPECT_TRUE(sent.empty()) << c.data;
        } else {
            EXPECT_EQ(sent, (Texts { c.command })) << c.data;
        }
        bench->modem.RemoveRule(rule);
    }
}

TEST_F(NetworkSearch, ManualSelectionReturnsToAutomaticWhereConfigured)
{
    // These two values together select a configuration in which a manual selection is followed by
    // a return to automatic. With the default parameters the table test above sees no AT+COPS=0.
    StartBench({ { "ro.config.ril.zv_opta", "92" }, { "ro.config.ril.zv_optb", "156" } });
    size_t from = bench->modem.CommandCount();
    auto done = Ask(VRIL_REQUEST_SET_NETWORK_SELECTION_MANUAL, "46001");
    ASSERT_TRUE(done);
    // The completion says nothing about the second command, so the test waits for it before it
    // compares the whole sequence.
    auto back = bench->modem.WaitCommand("AT+COPS=0", 0, -1, from);
    ASSERT_TRUE(back);
    EXPECT_EQ(Selection(from), (Texts { "AT+COPS=1,2,\"46001\"", "AT+COPS=0" }));
}

// With no search to end, the abort still writes its bare AT and succeeds. No AT+COPS=1 may follow:
// the numeric in front of the -1 is not selected.
TEST_F(NetworkSearch, AbortWithoutSearchAnswersTheSelectionOnly)
{
    StartBench();
    size_t from = bench->modem.CommandCount();
    auto done = Ask(VRIL_REQUEST_SET_NETWORK_SELECTION_MANUAL, "46001,-1");
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Selection(from), (Texts { "AT" }));
}

TEST_F(NetworkSearch, ModeAutomaticSelectionPlmnAndLocation)
{
    StartBench();
    struct Case {
        int32_t id;
        const char *command;
        std::vector<std::string> reply;
        int32_t error;
        std::vector<uint8_t> bytes;
        Texts decoded;
    };
    // The mode is a 32-bit integer in little-endian order: 1 for manual, 0 for automatic.
    const std::vector<uint8_t> one = { 1, 0, 0, 0 };
    const std::vector<uint8_t> zero = { 0, 0, 0, 0 };
    // Run without a ready card. A refused mode query then still succeeds and reports 0. The camped
    // PLMN is the two parts joined, "460" and "011" giving six digits and a terminator; one-digit,
    // four-digit or missing parts fail. The location values are hexadecimal: they come back in
    // lower case without leading zeros, 00000ABCDEF12 as abcdef12, and the largest 32-bit and
    // 64-bit values must survive unclipped.
    const Case absent[] = {
        { VRIL_REQUEST_QUERY_NETWORK_SELECTION_MODE, "AT+COPS?", { "+COPS: 1,2,\"46001\",7", "OK" },
            VRIL_E_SUCCESS, one, {} },
        { VRIL_REQUEST_QUERY_NETWORK_SELECTION_MODE, "AT+COPS?", { "ERROR" }, VRIL_E_SUCCESS, zero, {} },
        { VRIL_REQUEST_SET_NETWORK_SELECTION_AUTOMATIC, "AT+COPS=0", { "OK" }, VRIL_E_SUCCESS, {}, {} },
        { VRIL_REQUEST_SET_NETWORK_SELECTION_AUTOMATIC, "AT+COPS=0", { "+CME ERROR: 30" },
            VRIL_E_NETWORK_SELECTION_FAILED, {}, {} },
        { VRIL_REQUEST_EXT_GET_PLMN_INFO, "AT^PLMN?", { "^PLMN: 460,011", "OK" }, VRIL_E_SUCCESS,
            { '4', '6', '0', '0', '1', '1', 0 }, { "460011" } },
        { VRIL_REQUEST_EXT_GET_PLMN_INFO, "AT^PLMN?", { "^PLMN: 460,1", "OK" }, VRIL_E_GENERIC_FAILURE, {}, {} },
        { VRIL_REQUEST_EXT_GET_PLMN_INFO, "AT^PLMN?", { "^PLMN: 4600,01", "OK" }, VRIL_E_GENERIC_FAILURE, {}, {} },
        { VRIL_REQUEST_EXT_GET_PLMN_INFO, "AT^PLMN?", { "^PLMN: 460", "OK" }, VRIL_E_GENERIC_FAILURE, {}, {} },
        { VRIL_REQUEST_EXT_GET_LOCATION_INFO, "AT^LOCINFO?", { "^LOCINFO: 46001,1A2B,3C,00000ABCDEF12", "OK" },
            VRIL_E_SUCCESS, {}, { "46001", "1a2b", "3c", "abcdef12" } },
        { VRIL_REQUEST_EXT_GET_LOCATION_INFO, "AT^LOCINFO?", { "^LOCINFO: 46001,FFFFFFFF,0,FFFFFFFFFFFFFFFF", "OK" },
            VRIL_E_SUCCESS, {}, { "46001", "ffffffff", "0", "ffffffffffffffff" } },
        { VRIL_REQUEST_EXT_GET_LOCATION_INFO, "AT^LOCINFO?", { "^LOCINFO: 46001,1A2B,3C", "OK" },
            VRIL_E_GENERIC_FAILURE, {}, {} },
    };
    for (const Case &c : absent) {
        bool query = std::string(c.command) == "AT+COPS?";
        // AT+COPS? is answered from the shared state, so its reply has to be placed there too. For
        // the other commands the reply of an earlier case is cleared.
        cops->With([&](CopsState &s) { s.queryReply = query ? c.reply : std::vector<std::string> {}; });
        int rule = bench->modem.Answer(c.command, c.reply);
        auto done = Ask(c.id);
        ASSERT_TRUE(done) << c.command << " " << c.reply[0];
        EXPECT_EQ(done->error, c.error) << c.command << " " << c.reply[0];
        // An empty expectation means that the content is not compared, not that it must be absent.
        // Absence is demanded just for the failures below.
        if (!c.bytes.empty()) {
            EXPECT_EQ(done->bytes, c.bytes) << c.command << " " << c.reply[0];
        }
        if (!c.decoded.empty()) {
            EXPECT_EQ(done->decoded, c.decoded) << c.command << " " << c.reply[0];
        }
        if (c.error != VRIL_E_SUCCESS) {
            EXPECT_FALSE(done->hasData) << c.command << " " << c.reply[0];
        }
        bench->modem.RemoveRule(rule);
    }
    // The same refused query that gave 0 above is a failure without data once the card is ready.
    MakeSimReady(*bench);
    cops->With([&](CopsState &s) { s.queryReply = std::vector<std::string> { "ERROR" }; });
    auto done = Ask(VRIL_REQUEST_QUERY_NETWORK_SELECTION_MODE);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_FALSE(done->hasData);
}

TEST_F(NetworkSearch, ScreenOnReSearchOncePerHoldOffAndNeverInManualMode)
{
    StartBench();
    MakeSimReady(*bench);
    // The leading 0 stands for no service, a condition for the re-search; the next test shows that
    // nothing is sent when the answer reports service.
    bench->modem.Answer("AT^SYSINFOEX", { "^SYSINFOEX: 0,0,0,1,0,0,\"\",0,\"\"", "OK" });
    cops->With([&](CopsState &s) { s.queryReply = std::vector<std::string> { "+COPS: 1", "OK" }; });
    // The flag is set on the modem's own thread, and the searches below run on the command thread
    // of channel 0, where they can exchange commands.
    OnModemThread(0, [] { SetRegisteredFlg(1); });
    // Counts from a fixed record on, so the numbers add up over the calls: 0 after the manual
    // attempt and 1 after the two automatic ones.
    auto researches = [&](size_t from) {
        size_t n = 0;
        for (const std::string &t : bench->CommandTexts(0, 0, from)) {
            n += t == "AT+COPS=0" ? 1 : 0;
        }
        return n;
    };
    size_t from = bench->modem.CommandCount();
    // Has to come before the automatic attempts. It also proves that a call refused for manual
    // mode does not start the hold-off, since the next call still sends its command.
    ASSERT_TRUE(testkit::OnCommandThread(0, 0, [] { SearchNetworkAuto(); }));
    EXPECT_EQ(researches(from), 0u); // manual mode
    cops->With([&](CopsState &s) { s.queryReply = std::vector<std::string> { "+COPS: 0", "OK" }; });
    ASSERT_TRUE(testkit::OnCommandThread(0, 0, [] { SearchNetworkAuto(); }));
    ASSERT_TRUE(testkit::OnCommandThread(0, 0, [] { SearchNetworkAuto(); }));
    EXPECT_EQ(researches(from), 1u); // held off
}

TEST_F(NetworkSearch, ScreenOnReSearchAgainAfterTheHoldOff)
{
    StartBench();
    MakeSimReady(*bench);
    int noService = bench->modem.Answer("AT^SYSINFOEX", { "^SYSINFOEX: 0,0,0,1,0,0,\"\",0,\"\"", "OK" });
    cops->With([&](CopsState &s) { s.queryReply = std::vector<std::string> { "+COPS: 0", "OK" }; });
    OnModemThread(0, [] { SetRegisteredFlg(1); });
    // A very short hold-off lets the test see it expire without a long wait.
    SetResearchHoldOffForTest(1);
    size_t from = bench->modem.CommandCount();
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(testkit::OnCommandThread(0, 0, [] { SearchNetworkAuto(); }));
        ASSERT_TRUE(bench->modem.WaitCommand("AT+COPS=0", 0, 0, from)) << round;
        // Moved on after the command was seen, so the second round cannot pass on the command of
        // the first.
        from = bench->modem.CommandCount();
        // The hold-off's end is a timed callback on channel 0, due a millisecond from now.
        ASSERT_TRUE(bench->host.WaitTimersIdle(std::chrono::milliseconds(50)));
        // The expired timer only hands its callback to channel 0. Flushing the channel makes sure
        // that it has run before the next round asks again.
        bench->FlushChannel(0, 0);
    }
    // Without service only: with service nothing is sent.
    bench->modem.RemoveRule(noService);
    bench->modem.Answer("AT^SYSINFOEX", { "^SYSINFOEX: 2,3,0,1,0,3,\"\",0,\"\"", "OK" });
    from = bench->modem.CommandCount();
    ASSERT_TRUE(testkit::OnCommandThread(0, 0, [] { SearchNetworkAuto(); }));
    // The service state alone decides here: the mode is not even queried.
    EXPECT_EQ(bench->CommandTexts(0, 0, from), (Texts { "AT^SYSINFOEX" }));
    // The override is not part of the fixture, so it is taken back for the tests that follow.
    SetResearchHoldOffForTest(-1);
}

} // namespace
