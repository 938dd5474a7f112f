// The modem's UE-capability requests end to end: request lines on channel 0,
// product and cloud files under the test root, and the answer commands the
// answer channel receives, in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "at_channel.h"
#include "bc_files.h"
#include "cloud_tree.h"
#include "modem_threads.h"
#include "testkit_gtest.h"
#include "ue_cap.h"

namespace {

using namespace bc_test;
using cloud_test::CloudTree;
using testkit::FakeHost;
using testkit::ScriptedModem;

constexpr const char *kCa = "/chip_prod/etc/dataservice/ca";
// A request type is tied to its prefix: the intake test expects type 5 to be refused behind kLrrc
// and type 7 behind kNrrc.
constexpr const char *kNrrc = "^NRRCUECAPINFONTF:";
constexpr const char *kLrrc = "^LRRCUECAPINFONTF:";
constexpr const char *kNrrcCmd = "AT^NRRCUECAPPARAMSET=";
constexpr const char *kLrrcCmd = "AT^LRRCUECAPPARAMSET=";
constexpr const char *kPlmnDir = "/vendor/etc/cellular_cloud/ca_cloud/ca_plmn";

// Runs one scripted modem and one host for a test. Files and parameters are laid down first, then
// come Start, Send and Answers. The field from is the index of the first command not yet looked
// at; Start, Answers and ExpectNothingMoreBefore move it forward, so a command that was counted
// once is not counted again.
class UeCapBench {
public:
    explicit UeCapBench(bool six = true) : modem(testkit::ModemOptions { .sixChannels = six }), tree(modem.Root())
    {
        // The name has to match the "P" in the path that Product writes, and it is set while no
        // host is running yet.
        modem.SetParam("const.ril.ca_product_name", "P");
    }
    void Product(const Bytes &nr, const Bytes &endc, const Bytes &fs)
    {
        const std::string dir = std::string(kCa) + "/P/single/";
        tree.Write(dir + "nr", Hex(nr));
        tree.Write(dir + "endc", Hex(endc));
        tree.Write(dir + "fs", Hex(fs));
    }
    // Returns void because a failing ASSERT macro leaves its function with a plain return.
    void Start()
    {
        ASSERT_NE(host.Start(), nullptr);
        ASSERT_TRUE(testkit::WaitInitialised(host, modem));
        // Commands that the modem got while the host initialised lie before this index and stay
        // out of later searches.
        from = modem.CommandCount();
    }
    // The commands of one answer on channel: up to the first with isEnd 1, and
    // nothing of the kind after it before a marker sent behind them.
    std::vector<Answer> Answers(const char *prefix, int channel)
    {
        std::vector<Answer> out;
        for (;;) {
            // Takes the next command with this prefix at or after from, so commands of another
            // kind in between are passed over. An answer that lacks its isEnd 1 ends here as a
            // failure, and what was read so far is returned.
            auto command = modem.WaitCommand(prefix, 0, channel, from);
            if (!command) {
                ADD_FAILURE() << "no " << prefix << " on channel " << channel;
                return out;
            }
            from = command->index + 1;
            out.push_back(ReadAnswer(command->text));
            // The raw text is kept beside the decoded answer for tests that compare whole
            // commands. It grows over several calls, so a test that compares it per request clears
            // it first.
            texts.push_back(command->text);
            if (out.back().isEnd == 1) {
                break;
            }
        }
        ExpectNothingMoreBefore(prefix, channel);
        return out;
    }
    void ExpectNothingMoreBefore(const char *prefix, int channel)
    {
        // The marker is sent from the command thread of the same channel, so it comes out behind
        // what was posted there earlier.
        EXPECT_TRUE(testkit::OnCommandThread(0, channel, [] { SendAtCommand("AT+MARK", nullptr); }));
        auto mark = modem.WaitCommand("AT+MARK", 0, channel, from);
        ASSERT_TRUE(mark);
        // The scan does not look at the channel, so a command with this prefix that went out on
        // another channel counts as unexpected too.
        for (const auto &command : modem.Commands()) {
            if (command.index >= from && command.index < mark->index) {
                EXPECT_NE(command.text.rfind(prefix, 0), 0u) << "unexpected " << command.text;
            }
        }
        // Moves past the marker as well, or the next call would find this old AT+MARK and end its
        // range too early.
        from = mark->index + 1;
    }
    void Send(const char *prefix, const Bytes &req) { modem.Inject(0, 0, RequestLine(prefix, req)); }

    ScriptedModem modem;
    FakeHost host;
    CloudTree tree;
    size_t from = 0;
    std::vector<std::string> texts;
};

// The BC message a sender should write.
Bytes BcMsg(uint16_t msgId, const std::string &plmn, uint16_t seqWord, uint8_t minCnt,
    const std::vector<Bytes> &items)
{
    // The head is 24 bytes: id at 0, PLMN at 4 to 11, sequence word at 12, item count at 14,
    // minimum count at 15 and body length at 22. Bytes that are not written stay zero and are
    // compared as zero.
    Bytes msg(24, 0);
    Put16(msg, 0, msgId);
    // An empty text leaves both PLMN words zero, which is what the answer to a request without
    // PLMNs has to hold.
    if (!plmn.empty()) {
        Plmn p = PlmnOf(plmn);
        Put32(msg, 4, p.mcc);
        Put32(msg, 8, p.mnc);
    }
    // The word carries the message number, counted from 0, and 0x8000 on the last message of a
    // PLMN: the second and last of two is 0x8001.
    Put16(msg, 12, seqWord);
    msg[14] = static_cast<uint8_t>(items.size());
    msg[15] = minCnt;
    Bytes body = Concat(items);
    Put16(msg, 22, static_cast<uint16_t>(body.size()));
    msg.insert(msg.end(), body.begin(), body.end());
    return msg;
}

Bytes SameInd(uint16_t msgId, const std::string &req, const std::string &same)
{
    // A fixed 20 bytes without a length field: the requested PLMN at 4 to 11 and the PLMN it is
    // equal to at 12 to 19.
    Bytes msg(20, 0);
    Put16(msg, 0, msgId);
    Plmn r = PlmnOf(req);
    Plmn s = PlmnOf(same);
    Put32(msg, 4, r.mcc);
    Put32(msg, 8, r.mnc);
    Put32(msg, 12, s.mcc);
    Put32(msg, 16, s.mnc);
    return msg;
}

Bytes FsMsg(const std::vector<Bytes> &fsdBodies)
{
    Bytes msg(12, 0);
    Put16(msg, 0, 6);
    // The count is 16 bits wide at the odd offset 3. Up to 15 bodies stay within its low four
    // bits; the next four hold the fsu count, as the dropped-item test below shows with 0x0011.
    Put16(msg, 3, static_cast<uint16_t>(fsdBodies.size()));
    Bytes body = Concat(fsdBodies);
    Put16(msg, 10, static_cast<uint16_t>(body.size()));
    msg.insert(msg.end(), body.begin(), body.end());
    return msg;
}

std::vector<Bytes> NrrcForms(const std::vector<Bytes> &items)
{
    std::vector<Bytes> out;
    for (const Bytes &item : items) {
        out.push_back(NrrcForm(item));
    }
    return out;
}

// Indexes run on from firstIndex, so Items(2, 24, 5) gives 5 and 6. The other two values also
// differ from item to item, so a swapped or repeated item changes the bytes.
std::vector<Bytes> Items(size_t count, uint16_t length, uint16_t firstIndex = 1)
{
    std::vector<Bytes> items;
    for (size_t n = 0; n < count; n++) {
        items.push_back(BcItem(length, static_cast<uint16_t>(firstIndex + n), static_cast<uint16_t>(100 + n),
            static_cast<uint8_t>(n)));
    }
    return items;
}

// Sequence numbers start at 1 and run through the whole answer, across its PLMNs: three commands
// carry 1, 2, 3 and isEnd 0, 0, 1. An empty list passes without a check, so callers assert the
// size first.
void ExpectSeqAndEnd(const std::vector<Answer> &answers)
{
    for (size_t n = 0; n < answers.size(); n++) {
        EXPECT_EQ(answers[n].seq, n + 1) << n;
        EXPECT_EQ(answers[n].isEnd, n + 1 == answers.size() ? 1 : 0) << n;
        EXPECT_EQ(static_cast<size_t>(answers[n].count), answers[n].segmentLengths.size()) << n;
    }
}

const Bytes kSmallFs = ProductFs({ { FsItem(4, 0x33) } });

TEST(UeCapCommand, MessagesAreCutIntoSegmentsOf250Bytes)
{
    testkit::OnModemThread(0, [] {
        Bytes twenty(20, 0xAB);
        std::string command;
        // The two numbers after the NRRC choice are the sequence number and isEnd. They come out
        // as 3,1 and the 1 behind them is the number of segments.
        ASSERT_EQ(BuildUeCapParamSetCmd(true, 3, 1, twenty.data(), twenty.size(), command), 0);
        EXPECT_EQ(command, "AT^NRRCUECAPPARAMSET=3,1,1,\"" + Hex(twenty) + "\"");
        Bytes six(600);
        for (size_t n = 0; n < six.size(); n++) {
            // The values wrap at 256, so the three segments start with 0x00, 0xFA and 0xF4, and a
            // swapped segment would show in the comparison of a.msg.
            six[n] = static_cast<uint8_t>(n);
        }
        ASSERT_EQ(BuildUeCapParamSetCmd(false, 7, 0, six.data(), six.size(), command), 0);
        Answer a = ReadAnswer(command);
        EXPECT_EQ(command.rfind("AT^LRRCUECAPPARAMSET=7,0,3,\"", 0), 0u);
        // Lengths are in hex characters, two per byte: 600 bytes are cut into 250, 250 and 100.
        EXPECT_EQ(a.segmentLengths, (std::vector<size_t> { 500, 500, 200 }));
        EXPECT_EQ(a.msg, six);
        // Null is accepted with length 0 and gives a segment count of 0 and no quoted part. The
        // same null with length 5 is refused at the end of this test.
        ASSERT_EQ(BuildUeCapParamSetCmd(true, 1, 0, nullptr, 0, command), 0);
        EXPECT_EQ(command, "AT^NRRCUECAPPARAMSET=1,0,0");
        struct Limit {
            bool nrrc;
            size_t len;
            int32_t ret;
        };
        // NRRC takes three full segments, 3 * 250 = 750 bytes. LRRC ends one byte earlier, so 750
        // already fails there.
        const Limit limits[] = { { true, 750, 0 }, { true, 751, -1 }, { false, 749, 0 }, { false, 750, -1 } };
        Bytes big(751, 1);
        for (const Limit &l : limits) {
            EXPECT_EQ(BuildUeCapParamSetCmd(l.nrrc, 1, 0, big.data(), l.len, command), l.ret) << l.len;
        }
        EXPECT_EQ(BuildUeCapParamSetCmd(true, 1, 0, nullptr, 5, command), -1);
    });
}

// The parameter tells whether the modem has six channels, which decides the channel that cloud
// answers go out on.
class FsStreaming : public ::testing::TestWithParam<bool> {};

TEST_P(FsStreaming, TwentyItemsGoInTwoMessagesOnTheCloudChannel)
{
    const bool six = GetParam();
    UeCapBench bench(six);
    std::vector<Bytes> items;
    std::vector<Bytes> bodies;
    for (uint8_t n = 0; n < 20; n++) {
        items.push_back(FsItem(10, n));
        bodies.push_back(FsBody(items.back()));
    }
    bench.Product(ProductBc({}), ProductBc({}), ProductFs({ items }));
    bench.Start();
    const int channel = six ? 5 : 1;
    // The cut after 15 comes from the item count, not from the size: all 20 bodies of 10 bytes
    // would need just 12 + 200 = 212 bytes, far below 750.
    const Bytes first = FsMsg(std::vector<Bytes>(bodies.begin(), bodies.begin() + 15));
    const Bytes second = FsMsg(std::vector<Bytes>(bodies.begin() + 15, bodies.end()));
    ASSERT_EQ(first.size(), 162u);
    ASSERT_EQ(second.size(), 62u);
    const std::vector<std::string> expected = {
        std::string(kNrrcCmd) + "1,0,1,\"" + Hex(first) + "\"",
        std::string(kNrrcCmd) + "2,1,1,\"" + Hex(second) + "\"",
    };
    // With PLMNs, and with plmnNum 0: the full FS both times.
    for (int plmns : { 2, 0 }) {
        // The second round is compared with the same text, sequence numbers from 1 again, so the
        // commands of the first round must be gone.
        bench.texts.clear();
        bench.Send(kNrrc, Request(5, 0, { "46001", "46002" }, nullptr, plmns));
        bench.Answers(kNrrcCmd, channel);
        EXPECT_EQ(bench.texts, expected) << plmns;
    }
}

INSTANTIATE_TEST_SUITE_P(Channels, FsStreaming, ::testing::Values(true, false),
    [](const auto &info) { return info.param ? "SixChannels" : "FourChannels"; });

TEST(FsStreamingItems, AnItemThatFitsNoMessageIsDropped)
{
    UeCapBench bench;
    Bytes a = FsItem(10, 1);
    // With the 12-byte head, a body of 740 bytes would need 752, two more than an NRRC command can
    // carry.
    Bytes huge = FsItem(740, 2);
    Bytes b = FsItem(8, 3);
    // The first list holds the fsd items and the second the fsu items. Only huge is dropped; a and
    // b still share one message.
    bench.Product(ProductBc({}), ProductBc({}), ProductFs({ { a, huge }, { b } }));
    bench.Start();
    bench.Send(kNrrc, Request(5, 0, {}));
    auto answers = bench.Answers(kNrrcCmd, 5);
    ASSERT_EQ(answers.size(), 1u);
    Bytes msg(12, 0);
    Put16(msg, 0, 6);
    Put16(msg, 3, 0x0011);   // one fsd, one fsu
    Bytes body = Concat({ FsBody(a), FsBody(b) });
    Put16(msg, 10, static_cast<uint16_t>(body.size()));
    msg.insert(msg.end(), body.begin(), body.end());
    EXPECT_EQ(answers[0].msg, msg);
    ExpectSeqAndEnd(answers);
}

TEST(UeCapIntake, OnlyWholeRequestsOfAKnownTypeAreTaken)
{
    UeCapBench bench;
    bench.Product(ProductBc({}), ProductBc({}), kSmallFs);
    bench.Start();
    const std::string good = "05000000";
    // The first line is one character over the limit: 8 + 4993 = 5001. The third claims 8
    // characters and brings 10.
    std::vector<std::string> refused = {
        std::string(kNrrc) + " 5001,\"05000000" + std::string(4993, '0') + "\"",
        std::string(kNrrc) + " 0,\"\"",
        std::string(kNrrc) + " 8,\"0500000000\"",
        std::string(kNrrc) + " 5,\"05000\"",          // odd
        std::string(kNrrc) + " 2,\"05\"",             // no room for the type
        std::string(kNrrc) + " 8,\"02000000\"",       // unknown NRRC type
        std::string(kNrrc) + " 8,\"07000000\"",       // the LRRC type on NRRC
        std::string(kNrrc) + " 8,\"050G0000\"",
        std::string(kNrrc) + " x,\"05000000\"",
        std::string(kNrrc),
        std::string(kLrrc) + " 8,\"05000000\"",       // FS is no LRRC request
    };
    // The claimed length stays 8 while 0 to 7 digits follow, so each of these lines is too short
    // for what it claims.
    for (size_t n = 0; n < good.size(); n++) {
        refused.push_back(std::string(kNrrc) + " 8,\"" + good.substr(0, n) + "\"");
    }
    const std::string whole = std::string(kNrrc) + " 8,\"" + good + "\"";
    // Cuts the good line at each point, beginning with an empty line. The loop ends so that the
    // line lacking just its closing quote is not in the list.
    for (size_t n = 0; n + 1 < whole.size(); n++) {
        refused.push_back(whole.substr(0, n));   // the cut without its closing quote lacks a digit
    }
    for (const std::string &line : refused) {
        bench.modem.Inject(0, 0, line);
    }
    // Length 5000 with 5000 characters is taken; it is the first answer after the refused lines.
    bench.modem.Inject(0, 0, std::string(kNrrc) + " 5000,\"05000000" + std::string(4992, '0') + "\"");
    auto answers = bench.Answers(kNrrcCmd, 5);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].seq, 1u);
    // The answer has come by now, so the refused lines sent ahead of it on the same channel have
    // been handled and their logs written.
    EXPECT_TRUE(bench.host.Log().HasLog("stream_len error!"));
    EXPECT_TRUE(bench.host.Log().HasLog("stream len is invalid"));
    EXPECT_TRUE(bench.host.Log().HasLog("HandleNrrcReqs: unknown message type=2"));
    EXPECT_TRUE(bench.host.Log().HasLog("UnsolicitedLrrcUeCapInfoNtf: unknown message type=5"));
}

struct FullCase {
    const char *name;
    uint16_t type;
    const char *line;
    const char *cmd;
    int channel;
    std::vector<Bytes> items;
    uint16_t minCnt;
    std::vector<std::vector<Bytes>> messages;   // the items of each message, in the form sent
    // Minimum items of each message, parallel to messages. They come first, so 17 items with a
    // minCnt of 2 give 2 and 0.
    std::vector<uint8_t> minCounts;
    // In these cases one more than the request type: 1 gives 2, 3 gives 4 and 7 gives 8.
    uint16_t msgId;
};

// One PLMN's answer split by each answer's limits; each case in a process of its own.
class BcLimits : public ::testing::TestWithParam<int> {};

TEST_P(BcLimits, OnePlmnsAnswerIsSplitByItsLimits)
{
    // Each count is one over the limit of its answer, 16 items for ENDC, 24 for NR-SA and 64 for
    // LRRC, so the second message holds a single item.
    const auto endc = Items(17, 20);
    const auto sa = Items(25, 20);
    const auto lrrc = Items(65, 20);
    std::vector<Bytes> lrrcForms;
    for (const Bytes &item : lrrc) {
        lrrcForms.push_back(LrrcForm(item));
    }
    // Three items are far below 16, so their split into two and one comes from the size of a
    // message.
    const auto big = Items(3, 300);
    const std::vector<FullCase> cases = {
        { "ENDC 17 items", 3, kNrrc, kNrrcCmd, 5, endc, 2,
            { NrrcForms({ endc.begin(), endc.begin() + 16 }), NrrcForms({ endc.back() }) }, { 2, 0 }, 4 },
        { "NR-SA 25 items", 1, kNrrc, kNrrcCmd, 5, sa, 0,
            { NrrcForms({ sa.begin(), sa.begin() + 24 }), NrrcForms({ sa.back() }) }, { 0, 0 }, 2 },
        { "LRRC 65 items", 7, kLrrc, kLrrcCmd, 1, lrrc, 1,
            { { lrrcForms.begin(), lrrcForms.begin() + 64 }, { lrrcForms.back() } }, { 1, 0 }, 8 },
        { "ENDC by bytes", 3, kNrrc, kNrrcCmd, 5, big, 0,
            { NrrcForms({ big[0], big[1] }), NrrcForms({ big[2] }) }, { 0, 0 }, 4 },
    };
    const FullCase &c = cases.at(static_cast<size_t>(GetParam()));
    SCOPED_TRACE(c.name);
    UeCapBench bench;
    Bytes product = ProductBc(c.items, c.minCnt);
    bench.Product(product, product, kSmallFs);
    bench.Start();
    bench.Send(c.line, Request(c.type, 0, { "46001" }));
    auto answers = bench.Answers(c.cmd, c.channel);
    // Stops on a wrong count, because the loop indexes messages and minCounts by the position of
    // the answer.
    ASSERT_EQ(answers.size(), c.messages.size());
    for (size_t n = 0; n < answers.size(); n++) {
        bool last = n + 1 == answers.size();
        EXPECT_EQ(answers[n].msg, BcMsg(c.msgId, "46001", static_cast<uint16_t>(n | (last ? 0x8000 : 0)),
            c.minCounts[n], c.messages[n])) << n;
    }
    ExpectSeqAndEnd(answers);
}

// The end of the range is excluded, so 0 to 3 run. It has to match the table in the test body,
// where at throws for an index beyond it.
INSTANTIATE_TEST_SUITE_P(Answers, BcLimits, ::testing::Range(0, 4));

TEST(BcStreaming, LaterPlmnsOfAnNrrcRequestPointToTheFirst)
{
    UeCapBench bench;
    const auto items = Items(2, 20);
    Bytes product = ProductBc(items, 1);
    bench.Product(product, product, kSmallFs);
    bench.Start();
    const std::vector<std::string> known;
    Bytes req = Request(3, 0, { "46001", "46002", "46003" }, &known);
    // The request has to be long enough to switch the same-PLMN handling on. 265 characters mean
    // at least 133 bytes, the shortest length in KnownPlmns, where the update flag is 1.
    ASSERT_GE(2 * req.size(), 265u);
    bench.Send(kNrrc, req);
    auto answers = bench.Answers(kNrrcCmd, 5);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].msg, BcMsg(4, "46001", 0x8000, 1, NrrcForms(items)));
    // Once 46001 has had its full BC, the other PLMNs get an indication. Both name the first PLMN,
    // not the one before them.
    EXPECT_EQ(answers[1].msg, SameInd(10, "46002", "46001"));
    EXPECT_EQ(answers[2].msg, SameInd(10, "46003", "46001"));
    // The 0x8000 in the BC message ends the part of 46001, while isEnd comes with the third
    // command alone.
    ExpectSeqAndEnd(answers);
}

// A post that a channel without a queue dropped leaves its text behind: a
// later post on another channel sends its own text, never that one.
TEST(UeCapPosting, ADroppedPostsTextIsNeverSentLater)
{
    UeCapBench bench(false);   // four channels: channel 5 has no queue
    bench.Product(ProductBc({}), ProductBc({}), kSmallFs);
    bench.Start();
    // Both posts run in one call with the lost one first, so its text is already left behind when
    // AT+KEPT is posted.
    testkit::OnModemThread(0, [] {
        PostUeCapCommand(5, "AT+LOST");
        PostUeCapCommand(1, "AT+KEPT");
    });
    auto kept = bench.modem.WaitCommand("AT+KEPT", 0, 1, bench.from);
    ASSERT_TRUE(kept);
    // a whole answer behind them goes out as it is
    bench.Send(kNrrc, Request(5, 0, {}));
    auto answers = bench.Answers(kNrrcCmd, 1);
    ASSERT_EQ(answers.size(), 1u);
    // Asked last, after two later sends on channel 1 had the chance to carry the old text.
    EXPECT_FALSE(bench.modem.HasCommand("AT+LOST"));
}

struct KnownCase {
    size_t bytes;      // converted bytes of the request
    uint8_t count;     // the count byte at 135 as written
    uint16_t taken;    // known PLMNs taken over
    // The expected updateSamePlmn. In the table it stays 1 for a request that is merely short and
    // is 0 for the refused count.
    uint8_t update;
};

TEST(KnownPlmns, AreReadOnlyAsFarAsTheRequestReaches)
{
    std::vector<std::string> known;
    for (int n = 0; n < 15; n++) {
        // The remainder keeps each text at five digits. From n = 10 on the PLMNs repeat, and
        // repeated ones are taken over as well.
        known.push_back("4600" + std::to_string(n % 10));
    }
    const Bytes full = Request(3, 0, { "46001" }, &known);
    // Known PLMNs start at byte 136 and take 8 bytes each, so 144 bytes hold one and 160 hold
    // three. Up to a count of 15, the smaller of the count and the whole PLMNs held is taken.
    const KnownCase cases[] = {
        { 133, 15, 0, 1 },                // 266 characters: the count byte is beyond them and reads 0
        { 135, 15, 0, 1 },
        { 136, 3, 0, 1 },                 // the count, but no PLMN
        { 143, 3, 0, 1 },                 // the first PLMN lacks a byte
        { 144, 3, 1, 1 },
        { 160, 3, 3, 1 },
        { 160, 15, 3, 1 },                // more claimed than held
        { full.size(), 15, 15, 1 },
        { full.size(), 16, 0, 0 },        // a count of 16 is refused
    };
    testkit::OnModemThread(0, [&] {
        for (const KnownCase &c : cases) {
            // A fresh copy keeps the patched count of one case out of the next.
            Bytes req = full;
            req[135] = c.count;
            // the converted bytes end here; what lies behind them must not be read
            Bytes cut(req.begin(), req.begin() + static_cast<long>(c.bytes));
            CloudControlInfo ctrl;
            UpdateSamePlmnInfoByRequest(ctrl, cut.data(), static_cast<int32_t>(2 * c.bytes));
            EXPECT_EQ(ctrl.answeredPlmns.count, c.taken) << c.bytes << "/" << int(c.count);
            EXPECT_EQ(ctrl.updateSamePlmn, c.update) << c.bytes << "/" << int(c.count);
            for (uint16_t n = 0; n < ctrl.answeredPlmns.count; n++) {
                Plmn p = PlmnOf(known[n]);
                EXPECT_EQ(ctrl.answeredPlmns.entries[n].src.mnc, p.mnc);
                // A known PLMN is entered without an equivalent, which its dst shows with all bits
                // set.
                EXPECT_EQ(ctrl.answeredPlmns.entries[n].dst.mcc, 0xFFFFFFFFu);
            }
        }
    });
}

TEST(BcStreaming, APlmnWhoseEquivalentTheModemKnowsGetsTheIndication)
{
    UeCapBench bench;
    const auto items = Items(2, 20);
    Bytes product = ProductBc(items, 1);
    bench.Product(product, product, kSmallFs);
    bench.tree.Write(std::string(kPlmnDir) + "/same_plmns", Hex(SamePlmns({ { "46000", "46001" } })));
    bench.Start();
    const std::vector<std::string> known = { "46001" };
    // 46000's equivalent 46001 is known: indication; 46002 gets the full BC.
    bench.Send(kNrrc, Request(1, 0, { "46000", "46002" }, &known));
    auto answers = bench.Answers(kNrrcCmd, 5);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].msg, SameInd(9, "46000", "46001"));
    // 46002 comes second, but 46000 got no BC that it could point to, so it is sent the full one.
    EXPECT_EQ(answers[1].msg, BcMsg(2, "46002", 0x8000, 1, NrrcForms(items)));
    ExpectSeqAndEnd(answers);
}

TEST(BcStreaming, AnLrrcRequestGetsEveryPlmnsFullBc)
{
    UeCapBench bench;
    const auto items = Items(2, 20);
    Bytes product = ProductBc(items, 1);
    bench.Product(product, product, kSmallFs);
    bench.Start();
    bench.Send(kLrrc, Request(7, 0, { "46001", "46002", "46003" }));
    auto answers = bench.Answers(kLrrcCmd, 1);
    ASSERT_EQ(answers.size(), 3u);
    for (size_t n = 0; n < 3; n++) {
        // Later PLMNs get no indication here, unlike those of an NRRC request. Each message is the
        // whole BC of its PLMN and so carries 0x8000.
        EXPECT_EQ(answers[n].msg, BcMsg(8, "4600" + std::to_string(n + 1), 0x8000, 1,
            { LrrcForm(items[0]), LrrcForm(items[1]) })) << n;
    }
    ExpectSeqAndEnd(answers);
}

TEST(BcStreaming, WithoutPlmnsTheMinimumSetAnswers)
{
    UeCapBench bench;
    const auto items = Items(3, 20);
    Bytes product = ProductBc(items, 2);
    bench.Product(product, product, kSmallFs);
    bench.Start();
    bench.Send(kNrrc, Request(3, 0, {}));
    auto answers = bench.Answers(kNrrcCmd, 5);
    ASSERT_EQ(answers.size(), 1u);
    // The third item is no minimum item and must not come, although a request with a PLMN would
    // get it.
    EXPECT_EQ(answers[0].msg, BcMsg(4, "", 0x8000, 2, NrrcForms({ items[0], items[1] })));
    ExpectSeqAndEnd(answers);
}

class OversizedItem : public ::testing::TestWithParam<uint16_t> {};

// An item of 740 bytes between two good ones, as a min item (minCnt 3) or
// as an other item (minCnt 0): dropped, and the good ones go in one message.
TEST_P(OversizedItem, IsDroppedWithoutAnEmptyMessage)
{
    UeCapBench bench;
    const auto good = Items(2, 20);
    Bytes product = ProductBc({ good[0], BcItem(740, 9, 9), good[1] }, GetParam());
    bench.Product(product, product, kSmallFs);
    bench.Start();
    bench.Send(kNrrc, Request(3, 0, { "46001" }));
    auto answers = bench.Answers(kNrrcCmd, 5);
    ASSERT_EQ(answers.size(), 1u);
    // The count has to follow what is sent: one of three minimum items is dropped, so 2 are left.
    const uint8_t minCnt = GetParam() == 0 ? 0 : 2;
    Bytes expected = BcMsg(4, "46001", 0x8000, minCnt, NrrcForms(good));
    EXPECT_EQ(answers[0].msg, expected);
    ExpectSeqAndEnd(answers);
}

INSTANTIATE_TEST_SUITE_P(AsMinOrOther, OversizedItem, ::testing::Values(0, 3));

class CloudBench : public UeCapBench {
public:
    CloudBench() { tree.Package("/vendor/etc"); }
    void Cloud(const std::string &file, const Bytes &bytes) { tree.Write(std::string(kPlmnDir) + "/" + file, Hex(bytes)); }
};

TEST(BcFiltered, MinAndOtherMatchesFromTheCloudFile)
{
    CloudBench bench;
    const auto items = Items(4, 20);   // indexes 1 to 4
    // The last argument turns on the product's filter. BcFallback expects the full BC without it,
    // even when the cloud file is good.
    Bytes product = ProductBc(items, 1, true);
    bench.Product(product, product, kSmallFs);
    // min: index 3; others: index 9 (not in the product), 1 and 3 (already taken as min)
    bench.Cloud("460/46001_endc", CloudBc({ BcItem(8, 3, 30), BcItem(8, 9, 90), BcItem(8, 1, 10), BcItem(8, 3, 31) }, 1));
    bench.Start();
    bench.Send(kNrrc, Request(3, 0, { "46001" }));
    auto answers = bench.Answers(kNrrcCmd, 5);
    ASSERT_EQ(answers.size(), 1u);
    // Order and minimum count follow the matches in the cloud file, not the product. The items
    // sent are the product's own 20-byte ones; the cloud's 8-byte items just select by index.
    EXPECT_EQ(answers[0].msg, BcMsg(4, "46001", 0x8000, 1, NrrcForms({ items[2], items[0] })));
    ExpectSeqAndEnd(answers);
}

TEST(BcFiltered, OtherMatchesAloneGiveNoMinItems)
{
    CloudBench bench;
    const auto items = Items(4, 20);
    Bytes product = ProductBc(items, 1, true);
    bench.Product(product, product, kSmallFs);
    // The one minimum item, index 7, is not in the product, so the minimum count becomes 0
    // although both files claim 1.
    bench.Cloud("460/46001_nr", CloudBc({ BcItem(8, 7, 70), BcItem(8, 2, 20), BcItem(8, 4, 40) }, 1));
    bench.Start();
    bench.Send(kNrrc, Request(1, 0, { "46001" }));
    auto answers = bench.Answers(kNrrcCmd, 5);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].msg, BcMsg(2, "46001", 0x8000, 0, NrrcForms({ items[1], items[3] })));
}

TEST(BcFiltered, TheProductFileOfThePlmnReplacesTheProducts)
{
    CloudBench bench;
    Bytes product = ProductBc(Items(2, 20), 1, true);
    bench.Product(product, product, kSmallFs);
    const auto plmnItems = Items(2, 24, 5);   // indexes 5 and 6
    bench.tree.Write(std::string(kCa) + "/P_46001/single/endc", Hex(ProductBc(plmnItems, 1, true)));
    // Index 1 is in the file of P but not in that of P_46001. Index 6 alone is answered, so the
    // two files are not merged.
    bench.Cloud("460/46001_endc", CloudBc({ BcItem(8, 6, 60), BcItem(8, 1, 10) }, 1));
    bench.Start();
    bench.Send(kNrrc, Request(3, 0, { "46001" }));
    auto answers = bench.Answers(kNrrcCmd, 5);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].msg, BcMsg(4, "46001", 0x8000, 1, NrrcForms({ plmnItems[1] })));
}

struct FallbackCase {
    const char *name;
    Bytes cloud;
    bool productFilter;
};

class BcFallback : public ::testing::TestWithParam<int> {};

// A cloud file that cannot be used gives the PLMN the full BC.
TEST_P(BcFallback, GivesTheFullBc)
{
    const auto items = Items(3, 20);
    Bytes cloud = CloudBc({ BcItem(8, 2, 20) }, 1);
    // Starts as a copy of a usable file, so the raised count is the one thing wrong with it.
    Bytes lying = cloud;
    Put16(lying, 10, 4);   // four items claimed, one held
    const std::vector<FallbackCase> cases = {
        { "length is not bcDataLength + 24", CloudBc({ BcItem(8, 2, 20) }, 1, true, 15), true },
        { "header only", Bytes(cloud.begin(), cloud.begin() + 24), true },
        { "items beyond the bytes", lying, true },
        { "cloud file without filter", CloudBc({ BcItem(8, 2, 20) }, 1, false), true },
        { "product without filter", cloud, false },
        { "no match", CloudBc({ BcItem(8, 8, 80) }, 1), true },
    };
    const FallbackCase &c = cases.at(static_cast<size_t>(GetParam()));
    SCOPED_TRACE(c.name);
    CloudBench bench;
    Bytes product = ProductBc(items, 1, c.productFilter);
    bench.Product(product, product, kSmallFs);
    bench.Cloud("460/46001_endc", c.cloud);
    bench.Start();
    bench.Send(kLrrc, Request(7, 0, { "46001" }));
    auto answers = bench.Answers(kLrrcCmd, 1);
    ASSERT_EQ(answers.size(), 1u);
    // A cloud file put to use would have given item 2 alone. The full BC has all three items and
    // the product's minimum count.
    EXPECT_EQ(answers[0].msg, BcMsg(8, "46001", 0x8000, 1,
        { LrrcForm(items[0]), LrrcForm(items[1]), LrrcForm(items[2]) }));
}

INSTANTIATE_TEST_SUITE_P(Files, BcFallback, ::testing::Range(0, 6));

} // namespace
