// The data service's measurement reports end to end: the flow-statistics
// requests and the modem's flow reports as the host sees them, the route
// selection policy read section by section and the APN-AMBR notices as the
// booster receives them, and the booster's session-AMBR query.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "booster_kit.h"
#include "data_host_fixture.h"
#include "data_services.h"
#include "modem_threads.h"
#include "vril_request_ids.h"
#include "vril_unsol_ids.h"

using namespace testkit;
using boostertest::Bytes;
using boostertest::InfoFrame;
using boostertest::WaveMappingFrame;

namespace {

using Strings = std::vector<std::string>;
using Params = std::vector<std::pair<std::string, std::string>>;

// The commands that begin with prefix, in order.
Strings Starting(const Strings &commands, const std::string &prefix)
{
    Strings out;
    for (const auto &command : commands) {
        // rfind() with position 0 can match only at the start of the text, so a command that
        // merely contains the prefix is left out.
        if (command.rfind(prefix, 0) == 0) {
            out.push_back(command);
        }
    }
    return out;
}

// With this parameter modem 0 handles policy notices and AMBR queries. The tests that leave it out
// expect both to be turned down.
const Params kNrModem0 = { { "const.vendor.ril.network.qav.support_nr", "true" } };

// The helpers make "nothing happened" testable. Tests take the report, command and log counts
// first, act, wait for a known end point and compare only what came after the counts. Begin() has
// to come first, as it starts the host and modem that the other helpers use.
class DataReports : public datatest::DataHostTest {
protected:
    void Begin(const Params &params = {})
    {
        // Stored before Start(), as the parameters belong to the state the host starts with.
        params_ = params;
        Start();
        for (int32_t id : { VRIL_UNSOL_EXT_DS_FLOW_INFO_REPORT, VRIL_UNSOL_EXT_AP_DS_FLOW_INFO_REPORT,
                 VRIL_UNSOL_ZV_VT_FLOW_INFO_REPORT }) {
            // These payloads are arrays of string pointers, so the decoder has to be in place
            // before the first report in order to keep the texts.
            host_->SetReportDecoder(id, DecodeStringArray);
        }
        host_->SetCompletionDecoder(VRIL_REQUEST_EXT_GET_DS_FLOW_INFO, DecodeStringArray);
    }

    // The modem-100 booster frames reported since `from` (a report count).
    std::vector<Bytes> BoosterFrames(size_t from)
    {
        std::vector<Bytes> out;
        size_t seen = 0;
        for (const auto &report : host_->Reports()) {
            // The counter moves only for reports of this id, because && stops at the first false
            // condition. With from = 2 the first two booster frames are skipped, however many
            // other reports lie between them.
            if (report.id == VRIL_UNSOL_OEM_HOOK_RAW && seen++ >= from) {
                out.push_back(report.bytes);
            }
        }
        return out;
    }

    // Lines go in order: once the VT report of the sentinel line is in,
    // every line before it was handled.
    void Sentinel()
    {
        size_t count = host_->ReportCount(VRIL_UNSOL_ZV_VT_FLOW_INFO_REPORT);
        modem_->Inject(0, 0, "^VTFLOWRPT: 9,9,9");
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE(host_->WaitReport(VRIL_UNSOL_ZV_VT_FLOW_INFO_REPORT, 0, nullptr, count + 1));
    }

    std::optional<Completion> Ask(int32_t id, const Bytes &payload)
    {
        // An empty payload is sent as a null pointer with length 0, which is how requests without
        // data arrive.
        void *token = host_->Request(id, payload.empty() ? nullptr : payload.data(), payload.size(), 0);
        return host_->WaitCompletion(token);
    }
};

struct FlowLineCase {
    const char *line;
    int32_t unsolId;
    Strings fields; // empty: nothing reported
    // The log text of a refused line, or nullptr when a report is expected. The test chooses its
    // branch by this field and not by an empty list of fields.
    const char *refusal;
};

// Each kind of line comes once complete, with 7, 7 and 3 fields, and once with the last field
// missing. The first kind is also tried without a colon. The texts are passed on unchanged, so
// "00000010" keeps its zeros.
const FlowLineCase kFlowLines[] = {
    { "^DSFLOWRPT: 00000010,00000020,00000030,00000040,00000050,00000060,00000070",
        VRIL_UNSOL_EXT_DS_FLOW_INFO_REPORT,
        { "00000010", "00000020", "00000030", "00000040", "00000050", "00000060", "00000070" }, nullptr },
    { "^DSFLOWRPT: 00000010,00000020,00000030,00000040,00000050,00000060", VRIL_UNSOL_EXT_DS_FLOW_INFO_REPORT, {},
        "get qos_rx_rate error" },
    { "^DSFLOWRPT", VRIL_UNSOL_EXT_DS_FLOW_INFO_REPORT, {}, "AtTokStart(&pLine) error" },
    { "^APDSFLOWRPT: 1,2,3,4,5,6,7", VRIL_UNSOL_EXT_AP_DS_FLOW_INFO_REPORT, { "1", "2", "3", "4", "5", "6", "7" },
        nullptr },
    { "^APDSFLOWRPT: 1,2,3,4,5,6", VRIL_UNSOL_EXT_AP_DS_FLOW_INFO_REPORT, {}, "get total_rx_flow error" },
    { "^VTFLOWRPT: 1,2,3", VRIL_UNSOL_ZV_VT_FLOW_INFO_REPORT, { "1", "2", "3" }, nullptr },
    { "^VTFLOWRPT: 1,2", VRIL_UNSOL_ZV_VT_FLOW_INFO_REPORT, {}, "get curr_rx_flow error" },
};

TEST_F(DataReports, FlowReportsCarryTheModemsTexts)
{
    Begin();
    for (const auto &c : kFlowLines) {
        SCOPED_TRACE(c.line);
        // Taken anew for each line, since the reports and logs of earlier lines remain in the
        // host.
        size_t count = host_->ReportCount(c.unsolId);
        size_t logFrom = host_->Log().Size();
        modem_->Inject(0, 0, c.line);
        if (c.refusal != nullptr) {
            // A refused line has no report to wait for. The log shows that the line was handled,
            // and the sentinel that no report of it is still on its way.
            ASSERT_TRUE(host_->Log().WaitLog(c.refusal, logFrom));
            Sentinel();
            // The sentinel is itself a VT report, so it counts when the line under test is of that
            // kind. Before the last line the count is 4, from three sentinels and one complete
            // line; afterwards it is 5.
            EXPECT_EQ(host_->ReportCount(c.unsolId), c.unsolId == VRIL_UNSOL_ZV_VT_FLOW_INFO_REPORT ? count + 1 : count);
            continue;
        }
        auto report = host_->WaitReport(c.unsolId, 0, nullptr, count + 1);
        ASSERT_TRUE(report);
        // The size is that of the pointers, not of the texts: seven fields make 56 bytes on a
        // 64-bit build.
        EXPECT_EQ(report->bytes.size(), c.fields.size() * sizeof(char *));
        EXPECT_EQ(report->decoded, c.fields);
    }
}

// One request with the modem's answer and the outcome. reply is used only together with prefix.
// When decoded and ints are both empty, a successful answer must carry no data.
struct FlowRequestCase {
    const char *name;
    int32_t id;
    Bytes payload;
    const char *prefix; // the rule of the modem, nullptr: "OK"
    Strings reply;
    int32_t error;
    const char *command; // nullptr: nothing sent
    Strings decoded;
    std::vector<int32_t> ints;
};

// GoogleTest finds this function by the type of its argument, so it has to stay in the namespace
// of the structure. Without it a failure would print the raw bytes of the case.
void PrintTo(const FlowRequestCase &c, std::ostream *os)
{
    *os << c.name;
}

// Two rows look wrong but are meant: clearing and the AP configuration succeed although the modem
// answers ERROR. Payloads that are too short fail before any command. The AP configuration needs
// more than 8 bytes even though only its first two words are sent: 1, 5, 0, 0 becomes
// AT^APDSFLOWRPTCFG=1,5.
const FlowRequestCase kFlowRequests[] = {
    { "QueryAnswersSixTexts", VRIL_REQUEST_EXT_GET_DS_FLOW_INFO, {}, "AT^DSFLOWQRY",
        { "^DSFLOWQRY: 0000000A,0000000B,0000000C,0000000D,0000000E,0000000F", "OK" }, VRIL_E_SUCCESS,
        "AT^DSFLOWQRY", { "0000000A", "0000000B", "0000000C", "0000000D", "0000000E", "0000000F" }, {} },
    { "QueryOfFiveFieldsFails", VRIL_REQUEST_EXT_GET_DS_FLOW_INFO, {}, "AT^DSFLOWQRY",
        { "^DSFLOWQRY: 0000000A,0000000B,0000000C,0000000D,0000000E", "OK" }, VRIL_E_GENERIC_FAILURE,
        "AT^DSFLOWQRY", {}, {} },
    { "QueryRefusedFails", VRIL_REQUEST_EXT_GET_DS_FLOW_INFO, {}, "AT^DSFLOWQRY", { "ERROR" },
        VRIL_E_GENERIC_FAILURE, "AT^DSFLOWQRY", {}, {} },
    { "ClearAnsweredErrorStillSucceeds", VRIL_REQUEST_EXT_CLEAR_DS_FLOW_INFO, {}, "AT^DSFLOWCLR", { "ERROR" },
        VRIL_E_SUCCESS, "AT^DSFLOWCLR", {}, {} },
    { "ReportFlagSendsItsValue", VRIL_REQUEST_SET_DS_FLOW_REPORT_FLAG, boostertest::Ints({ 1 }), nullptr, {},
        VRIL_E_SUCCESS, "AT^DSFLOWRPT=1", {}, {} },
    { "ReportFlagOfTwoBytesSendsNothing", VRIL_REQUEST_SET_DS_FLOW_REPORT_FLAG, { 1, 0 }, nullptr, {},
        VRIL_E_GENERIC_FAILURE, nullptr, {}, {} },
    { "ApConfigOfEightBytesSendsNothing", VRIL_REQUEST_EXT_AP_SET_DS_FLOW_CONFIG, boostertest::Ints({ 1, 5 }),
        nullptr, {}, VRIL_E_GENERIC_FAILURE, nullptr, {}, {} },
    { "ApConfigSendsTheFirstTwoWords", VRIL_REQUEST_EXT_AP_SET_DS_FLOW_CONFIG, boostertest::Ints({ 1, 5, 0, 0 }),
        "AT^APDSFLOWRPTCFG", { "ERROR" }, VRIL_E_SUCCESS, "AT^APDSFLOWRPTCFG=1,5", {}, {} },
    { "NvWriteConfigSendsBothWords", VRIL_REQUEST_EXT_SET_DS_FLOW_NV_WRITE_CFG_PARA, boostertest::Ints({ 0, 3 }),
        nullptr, {}, VRIL_E_SUCCESS, "AT^DSFLOWNVWRCFG=0,3", {}, {} },
    { "NvWriteConfigOfFourBytesSendsNothing", VRIL_REQUEST_EXT_SET_DS_FLOW_NV_WRITE_CFG_PARA,
        boostertest::Ints({ 0 }), nullptr, {}, VRIL_E_GENERIC_FAILURE, nullptr, {}, {} },
    { "NvWriteConfigIsRead", VRIL_REQUEST_GET_DS_FLOW_NV_WRITE_CFG_PARA, {}, "AT^DSFLOWNVWRCFG?",
        { "^DSFLOWNVWRCFG: 1,20", "OK" }, VRIL_E_SUCCESS, "AT^DSFLOWNVWRCFG?", {}, { 1, 20 } },
    { "NvWriteConfigOfOneWordFails", VRIL_REQUEST_GET_DS_FLOW_NV_WRITE_CFG_PARA, {}, "AT^DSFLOWNVWRCFG?",
        { "^DSFLOWNVWRCFG: 1", "OK" }, VRIL_E_GENERIC_FAILURE, "AT^DSFLOWNVWRCFG?", {}, {} },
};

// The flow requests' channel on a modem of four request channels.
constexpr int kFlowChannel = 3;

class FlowRequests : public DataReports, public ::testing::WithParamInterface<FlowRequestCase> {};

TEST_P(FlowRequests, AnswerAndCommand)
{
    const FlowRequestCase &c = GetParam();
    Begin();
    if (c.prefix != nullptr) {
        modem_->Answer(c.prefix, c.reply);
    }
    // Taken after the start, whose own commands must not count.
    size_t from = modem_->CommandCount();
    auto done = Ask(c.id, c.payload);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, c.error) << VrilErrorName(done->error);
    auto sent = CommandsFrom(from, 0, kFlowChannel);
    if (c.command == nullptr) {
        EXPECT_TRUE(sent.empty());
    } else {
        // Compares the whole list, so a repeated command or a second one on this channel fails
        // too.
        EXPECT_EQ(sent, (Strings { c.command }));
    }
    if (c.error != VRIL_E_SUCCESS) {
        // A failed request must carry no data at all, and the checks below do not apply to it.
        EXPECT_FALSE(done->hasData);
        return;
    }
    if (!c.decoded.empty()) {
        // Six string pointers of 8 bytes each.
        EXPECT_EQ(done->bytes.size(), 48u);
        EXPECT_EQ(done->decoded, c.decoded);
    } else if (!c.ints.empty()) {
        EXPECT_EQ(done->Ints(), c.ints);
    } else {
        EXPECT_TRUE(done->bytes.empty());
    }
}

// The names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, FlowRequests, ::testing::ValuesIn(kFlowRequests),
    [](const ::testing::TestParamInfo<FlowRequestCase> &info) { return std::string(info.param.name); });

// A notice, the modem's answers to the section commands, and the segments
// the booster receives.
struct UrspCase {
    const char *name;
    bool nr;
    const char *notice;
    // An empty list makes the test answer ERROR for this section.
    Strings section1;
    Strings section2;
    std::vector<Bytes> segments;
    // The number of section commands expected, counting those that were refused or answered
    // wrongly.
    size_t commands;
    // Whether the complaint about the total length must appear; false means that it must not.
    bool lengthLogged;
};

void PrintTo(const UrspCase &c, std::ostream *os)
{
    *os << c.name;
}

const Bytes kSegment1 = { 0x03, 0x00, 0x08, 0x00, 0xA1, 0x02, 0x01, 0x07, 0x00, 0xA1, 0xB2, 0xC3 };
const Bytes kSegment2 = { 0x03, 0x00, 0x05, 0x00, 0xA1, 0x02, 0x02, 0xD4, 0xE5 };

// The notice gives the total length, the number of sections and a version. In the first case
// A1B2C3 is 3 bytes and D4E5 is 2, which makes the 5 announced. A total of 6 is only logged, after
// both segments have gone out. A bad second section leaves the first segment sent. The version
// 65538 is 65536 + 2, so its low 16 bits are 2.
const UrspCase kUrspCases[] = {
    { "TwoSectionsMatchingTheLength", true, "^CPOLICYRPT: 5,2,7", { "^CPOLICYCODE: 1,A1B2C3", "OK" },
        { "^CPOLICYCODE: 2,D4E5", "OK" }, { kSegment1, kSegment2 }, 2, false },
    { "WrongTotalLengthIsLoggedAfterBoth", true, "^CPOLICYRPT: 6,2,7", { "^CPOLICYCODE: 1,A1B2C3", "OK" },
        { "^CPOLICYCODE: 2,D4E5", "OK" }, { kSegment1, kSegment2 }, 2, true },
    { "WrongIndexEndsTheWalk", true, "^CPOLICYRPT: 5,2,7", { "^CPOLICYCODE: 1,A1B2C3", "OK" },
        { "^CPOLICYCODE: 3,D4E5", "OK" }, { kSegment1 }, 2, false },
    { "OddTextSendsNothingForItsSection", true, "^CPOLICYRPT: 5,2,7", { "^CPOLICYCODE: 1,A1B2C3", "OK" },
        { "^CPOLICYCODE: 2,D4E", "OK" }, { kSegment1 }, 2, false },
    { "RefusedSectionEndsTheWalk", true, "^CPOLICYRPT: 5,2,7", { "^CPOLICYCODE: 1,A1B2C3", "OK" }, { "ERROR" },
        { kSegment1 }, 2, false },
    { "EmptyFirstSectionGivesByteFourZero", true, "^CPOLICYRPT: 2,2,7", { "^CPOLICYCODE: 1,", "OK" },
        { "^CPOLICYCODE: 2,D4E5", "OK" },
        { { 0x03, 0x00, 0x05, 0x00, 0x00, 0x02, 0x01, 0x07, 0x00 },
            { 0x03, 0x00, 0x05, 0x00, 0x00, 0x02, 0x02, 0xD4, 0xE5 } },
        2, false },
    { "VersionAndCountTakeTheirLowBits", true, "^CPOLICYRPT: 3,1,65538", { "^CPOLICYCODE: 1,A1B2C3", "OK" }, {},
        { { 0x03, 0x00, 0x08, 0x00, 0xA1, 0x01, 0x01, 0x02, 0x00, 0xA1, 0xB2, 0xC3 } }, 1, false },
    { "ZeroTotalLengthSendsNoCommand", true, "^CPOLICYRPT: 0,2,7", {}, {}, {}, 0, false },
};

class UrspReports : public DataReports, public ::testing::WithParamInterface<UrspCase> {};

TEST_P(UrspReports, SegmentsReachTheBooster)
{
    const UrspCase &c = GetParam();
    Begin(c.nr ? kNrModem0 : Params {});
    // Both rules are always set, so a section command that a case does not expect is answered too,
    // and shows up in the count below.
    modem_->Answer("AT^CPOLICYCODE=1", c.section1.empty() ? Strings { "ERROR" } : c.section1);
    modem_->Answer("AT^CPOLICYCODE=2", c.section2.empty() ? Strings { "ERROR" } : c.section2);
    size_t from = modem_->CommandCount();
    size_t frames = host_->ReportCount(VRIL_UNSOL_OEM_HOOK_RAW);
    size_t logFrom = host_->Log().Size();
    QueueLine(c.notice);
    // The empty job runs after the work queued before it on the command thread, so the sections
    // have been read once it returns.
    ASSERT_TRUE(OnCommandThread(0, 0, [] {}));
    std::vector<Bytes> expected;
    for (const auto &segment : c.segments) {
        // The table holds bare segments. The booster gets each one in a frame of its own, which is
        // added here.
        expected.push_back(WaveMappingFrame(segment));
    }
    // Order and number are compared as well, so a segment sent after the walk should have ended
    // fails the test.
    EXPECT_EQ(BoosterFrames(frames), expected);
    EXPECT_EQ(Starting(CommandsFrom(from), "AT^CPOLICYCODE=").size(), c.commands);
    EXPECT_EQ(host_->Log().HasLog("totalLength is invalid", logFrom), c.lengthLogged);
}

INSTANTIATE_TEST_SUITE_P(Table, UrspReports, ::testing::ValuesIn(kUrspCases),
    [](const ::testing::TestParamInfo<UrspCase> &info) { return std::string(info.param.name); });

TEST_F(DataReports, PolicyNoticeIsIgnoredWithoutNrOnModem0)
{
    Begin();
    size_t from = modem_->CommandCount();
    size_t frames = host_->ReportCount(VRIL_UNSOL_OEM_HOOK_RAW);
    modem_->Inject(0, 0, "^CPOLICYRPT: 5,2,7");
    // Two waits are needed: the sentinel shows that the notice was read, and the empty job that
    // follows gives anything it queued on the command thread time to run.
    Sentinel();
    ASSERT_TRUE(OnCommandThread(0, 0, [] {}));
    EXPECT_TRUE(Starting(CommandsFrom(from), "AT^CPOLICYCODE=").empty());
    EXPECT_TRUE(BoosterFrames(frames).empty());
}

TEST_F(DataReports, ApnAmbrNoticeReachesTheBooster)
{
    Begin();
    size_t frames = host_->ReportCount(VRIL_UNSOL_OEM_HOOK_RAW);
    modem_->Inject(0, 0, "^DSAMBR: 1,2000,1000,\"cmnet\",5");
    ASSERT_TRUE(host_->WaitReport(VRIL_UNSOL_OEM_HOOK_RAW, 0, nullptr, frames + 1));
    // The APN stands at the end without a terminating zero.
    Bytes stream = { 0x06, 0x00, 0x15, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0xD0, 0x07, 0x00, 0x00,
        0xE8, 0x03, 0x00, 0x00, 'c', 'm', 'n', 'e', 't' };
    // Comparing the whole list also shows that one notice gives exactly one frame.
    EXPECT_EQ(BoosterFrames(frames), (std::vector<Bytes> { WaveMappingFrame(stream) }));
}

TEST_F(DataReports, ApnAmbrNoticesThatCannotBeSentAreDropped)
{
    Begin();
    // Each line has one defect: an APN of 101 characters, an empty APN, and a missing last number.
    // The first and last are refused while the line is parsed, the empty APN only when the message
    // is built.
    const std::pair<std::string, const char *> lines[] = {
        { "^DSAMBR: 1,2000,1000,\"" + std::string(101, 'a') + "\",5", "AtTokNextStr(&tok, &apn) error" },
        { "^DSAMBR: 1,2000,1000,\"\",5", "ConstructApnAmbrResponseInfo failed" },
        { "^DSAMBR: 1,2000,1000,\"cmnet\"", "AtTokNextInt(&tok, &psi) error" },
    };
    size_t frames = host_->ReportCount(VRIL_UNSOL_OEM_HOOK_RAW);
    for (const auto &[line, log] : lines) {
        // Moved forward for each line, so that a text logged earlier cannot satisfy the wait.
        size_t logFrom = host_->Log().Size();
        modem_->Inject(0, 0, line);
        EXPECT_TRUE(host_->Log().WaitLog(log, logFrom)) << line;
    }
    // One sentinel after the last line is enough, because lines are handled in order.
    Sentinel();
    EXPECT_TRUE(BoosterFrames(frames).empty());
}

// The booster's session-AMBR query against one slot of modem 0.
struct AmbrCase {
    const char *name;
    int32_t state;
    const char *apn;
    // Empty when no command is expected; the test then sets no rule for it.
    Strings reply;
    int32_t error;
    // Tells a slot that was passed over from one that was asked about and got a bad answer. Both
    // give the same error.
    bool queried;
    // The two numbers of a successful answer, taken from the end of the modem's line. Empty for a
    // failure.
    std::vector<int32_t> ambr;
};

void PrintTo(const AmbrCase &c, std::ostream *os)
{
    *os << c.name;
}

// The first case writes the APN in capitals and the next two in small letters, and all three are
// queried, so case does not matter. The query goes out for cid 1, so an answer for cid 2 must not
// be used. A slot that is still activating, or one with the APN "ims", leads to no command.
const AmbrCase kAmbrCases[] = {
    { "ConnectedDefaultPdnAnswersTheSessionAmbr", PDP_STATE_CONNECTED, "CMNET",
        { "+C5GQOSRDP: 1,9,0,0,0,0,200000,100000", "OK" }, VRIL_E_SUCCESS, true, { 200000, 100000 } },
    { "AnswerForAnotherCidFails", PDP_STATE_CONNECTED, "cmnet", { "+C5GQOSRDP: 2,9,0,0,0,0,200000,100000", "OK" },
        VRIL_E_GENERIC_FAILURE, true, {} },
    { "AnswerWithoutTheSessionAmbrFails", PDP_STATE_CONNECTED, "cmnet", { "+C5GQOSRDP: 1,9,0,0,0,0,200000", "OK" },
        VRIL_E_GENERIC_FAILURE, true, {} },
    { "ActivatingSlotIsPassedOver", PDP_STATE_ACTIVATING, "cmnet", {}, VRIL_E_GENERIC_FAILURE, false, {} },
    { "OtherApnIsPassedOver", PDP_STATE_CONNECTED, "ims", {}, VRIL_E_GENERIC_FAILURE, false, {} },
};

class AmbrQuery : public DataReports, public ::testing::WithParamInterface<AmbrCase> {};

TEST_P(AmbrQuery, AnswersFromTheModemsQos)
{
    const AmbrCase &c = GetParam();
    Begin(kNrModem0);
    if (!c.reply.empty()) {
        modem_->Answer("AT+C5GQOSRDP=", c.reply);
    }
    const char *apn = c.apn;
    int32_t state = c.state;
    // The slot is filled on the command thread and under the guard, like other uses of the table.
    // The lambda takes its own copies of the two values.
    ASSERT_TRUE(OnCommandThread(0, 0, [apn, state] {
        PdpMutexGuard lock(0);
        PdpContext &slot = GetPdpContextTbl()[0];
        slot.cid = 1;
        slot.state = state;
        // The slot gets a heap copy of its own, since a literal from the table must never reach
        // free().
        slot.apn = strdup(apn);
    }));
    // Counted after the slot is set up, so that only commands caused by the query are compared.
    size_t from = modem_->CommandCount();
    Bytes frame = InfoFrame(BOOSTER_INFO_GET_AMBR_FOR_SA);
    auto done = Ask(VRIL_REQUEST_OEM_HOOK_RAW, frame);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, c.error) << VrilErrorName(done->error);
    // For a failure this compares two empty lists, which shows that no numbers come with the
    // error.
    EXPECT_EQ(done->Ints(), c.ambr);
    // The 1 is the cid of the slot filled above.
    EXPECT_EQ(Starting(CommandsFrom(from), "AT+C5GQOSRDP="), c.queried ? Strings { "AT+C5GQOSRDP=1" } : Strings {});
    ASSERT_TRUE(OnCommandThread(0, 0, [] {
        // The slot is given back under the guard, so that the test does not end with a connected
        // slot in the table.
        PdpMutexGuard lock(0);
        FreePdpContext(0);
    }));
}

INSTANTIATE_TEST_SUITE_P(Table, AmbrQuery, ::testing::ValuesIn(kAmbrCases),
    [](const ::testing::TestParamInfo<AmbrCase> &info) { return std::string(info.param.name); });

TEST_F(DataReports, AmbrQueryFailsWithoutNrOnModem0)
{
    // The slot below is the same as in the cases that are queried, connected and with "cmnet". The
    // parameter left out here is the one difference, so the failure must come from it.
    Begin();
    ASSERT_TRUE(OnCommandThread(0, 0, [] {
        PdpMutexGuard lock(0);
        PdpContext &slot = GetPdpContextTbl()[0];
        slot.cid = 1;
        slot.state = PDP_STATE_CONNECTED;
        slot.apn = strdup("cmnet");
    }));
    size_t from = modem_->CommandCount();
    auto done = Ask(VRIL_REQUEST_OEM_HOOK_RAW, InfoFrame(BOOSTER_INFO_GET_AMBR_FOR_SA));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
    // The refusal comes before the modem is asked, not from its answer.
    EXPECT_TRUE(Starting(CommandsFrom(from), "AT+C5GQOSRDP=").empty());
    ASSERT_TRUE(OnCommandThread(0, 0, [] {
        PdpMutexGuard lock(0);
        FreePdpContext(0);
    }));
}

} // namespace
