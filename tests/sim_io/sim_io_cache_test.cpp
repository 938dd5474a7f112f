// The SIM file cache end to end: files pushed by "^MATCHFILE:", the three
// files the library reads itself on channel 3 once "^SIMST: 1" reports the
// card valid (GET RESPONSE, then READ BINARY of the size found, in chunks
// for a large file), the matched-file request (735) answered from it, the
// reset, and pushes that arrive while requests read and write the cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "sim_io_bench.h"

using namespace sim_io_test;

namespace {

using Texts = std::vector<std::string>;

// Waits until the reader thread has handled a pushed line: it logs one of
// the texts of `done` for it.
void Push(Bench &bench, const std::string &line, const std::string &done)
{
    // Taken before the line is injected: later, the awaited text could already be logged and be
    // missed, and from the start of the log an older push with the same text would match.
    size_t from = bench.host.Log().Size();
    bench.modem.Inject(0, 0, line);
    ASSERT_TRUE(bench.host.Log().WaitLog(done, from)) << line;
}

// Holds its own strings, because a later push or reset can replace the texts the cache entry
// points to.
struct CacheCopy {
    int32_t fileSize = 0;
    int32_t cacheState = 0;
    std::string path;
    std::string getResponse;
};

// The index is the cache position, not the file id: 3 is 0x6F46, 5 is 0x6F14, 6 is 0x6F18 and 7 is
// 0x6F02. The entry is read on the modem's thread, since the cache getter takes no modem number. A
// NULL path shows as kNullString, a NULL GET RESPONSE as an empty text.
CacheCopy Entry(int32_t index)
{
    CacheCopy copy;
    OnModemThread(0, [&] {
        const SimIoCacheEntry &entry = GetRilSimIoFilesAddr()[index];
        copy.fileSize = entry.fileSize;
        copy.cacheState = entry.cacheState;
        copy.path = entry.path != nullptr ? entry.path : testkit::kNullString;
        copy.getResponse = entry.getResponse.simResponse != nullptr ? entry.getResponse.simResponse : "";
    });
    return copy;
}

TEST(SimIoCache, PushedFilesAreAnsweredByTheMatchedFileRequest)
{
    Bench bench;
    bench.Start();
    // Nothing yet: the record is empty.
    auto empty = bench.Matched(0x6F46);
    ASSERT_TRUE(empty);
    // The request completes with an error and still carries a record: valid is 0 and the file id
    // asked for (28486 is 0x6F46) is repeated.
    EXPECT_EQ(empty->error, VRIL_E_EMPTY_RECORD);
    EXPECT_EQ(empty->decoded, (Texts { "0", "28486", "0", "0", testkit::kNullString }));

    struct Case {
        const char *line;
        const char *logged;
        int32_t error;
        Texts answer;
    };
    // The order matters, as the cases share one cache. The first push stores five bytes, the four
    // refused ones must leave that answer standing, and the last replaces it with status 106,130
    // (6A 82) and error 2. In the second case size 5 needs ten digits and the content has eight.
    const Case cases[] = {
        { "^MATCHFILE: 3,5,0,\"0102030405\"", "[UnsolicitedMatchFiles] m0 complete", 0,
            { "1", "28486", "144", "0", "0102030405" } },
        // The content must be twice the size long: nothing changes.
        { "^MATCHFILE: 3,5,0,\"01020304\"", "parameter check fail", 0, { "1", "28486", "144", "0", "0102030405" } },
        { "^MATCHFILE: 8,5,0,\"0102030405\"", "fileEnum 8 error", 0, { "1", "28486", "144", "0", "0102030405" } },
        { "^MATCHFILE: 3,5,0", "AtTokNextStr(&tok) error", 0, { "1", "28486", "144", "0", "0102030405" } },
        { "^MATCHFILE: 3,x,0,\"0102030405\"", "AtTokNextInt(&tok) error", 0,
            { "1", "28486", "144", "0", "0102030405" } },
        // Size 0: the file is absent.
        { "^MATCHFILE: 3,0,0,\"\"", "[UnsolicitedMatchFiles] m0 complete", 2,
            { "1", "28486", "106", "130", testkit::kNullString } },
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        Push(bench, c.line, c.logged);
        // A push also builds the 15-byte GET RESPONSE record from its size and id: 0005, then
        // 6F46, then type 04. The state stays NONE because it follows the library's own reads,
        // which a push does not start.
        if (i == 0) {
            CacheCopy spn = Entry(3);
            EXPECT_EQ(spn.fileSize, 5);
            EXPECT_EQ(spn.getResponse, "000000056F46040000000001000000");
            EXPECT_EQ(spn.cacheState, SIM_IO_CACHE_NONE);
        }
        auto done = bench.Matched(0x6F46);
        ASSERT_TRUE(done) << c.line;
        EXPECT_EQ(done->error, c.error) << c.line;
        EXPECT_EQ(done->decoded, c.answer) << c.line;
    }
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

TEST(SimIoCache, MatchedFileRequestRefusals)
{
    Bench bench;
    bench.Start();
    auto noData = bench.host.WaitCompletion(bench.host.Request(VRIL_REQUEST_EXT_GET_SIM_MATCHED_FILE, nullptr, 0, 0));
    ASSERT_TRUE(noData);
    EXPECT_EQ(noData->error, VRIL_E_INVALID_PARAMETER);
    EXPECT_FALSE(noData->hasData);
    // 0x6F14 is a file the library reads itself, but no card has been reported valid here. It gets
    // the same empty record as 0x1234, whereas a request without data gets no record at all.
    for (int32_t fileId : { 0x6F14, 0x1234 }) {
        auto done = bench.Matched(fileId);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, VRIL_E_EMPTY_RECORD);
        EXPECT_EQ(done->decoded, (Texts { "0", std::to_string(fileId), "0", "0", testkit::kNullString }));
    }
}

// The FCP of a transparent file of `size` bytes.
std::string FcpOf(const char *fileId, int size)
{
    // The size takes four digits, so it must not exceed 65535 or the fixed lengths 0C and 02 would
    // be wrong. 300 ends the template with 8002012C.
    char text[64];
    snprintf(text, sizeof(text), "620C820241218302%s8002%04X", fileId, size);
    return text;
}

// The three files the library reads: 0x6F14 (5 bytes), 0x6F18 (300 bytes, two chunks) and 0x6F02 (3 bytes).
struct ReadBench : Bench {
    // 510 digits are the 255 bytes of the first chunk and 90 digits the 45 bytes of the second.
    // Different letters make a lost or swapped chunk visible.
    const std::string big = std::string(510, 'C') + std::string(90, 'D');

    void Script()
    {
        // File ids travel in decimal: 28436 is 0x6F14, 28440 is 0x6F18 and 28418 is 0x6F02. The
        // sizes in these templates decide the lengths of the READ BINARY commands below.
        modem.Answer("AT^CRLA=2,192,28436,0,0,15,,\"3F007FFF\"", { "^CRLA: 144,0,\"" + FcpOf("6F14", 5) + "\"", "OK" });
        modem.Answer("AT^CRLA=2,192,28440,0,0,15,,\"3F007FFF\"", { "^CRLA: 144,0,\"" + FcpOf("6F18", 300) + "\"", "OK" });
        modem.Answer("AT^CRLA=2,192,28418,0,0,15,,\"3F007F43\"", { "^CRLA: 144,0,\"" + FcpOf("6F02", 3) + "\"", "OK" });
        modem.Answer("AT^CRLA=2,176,28436,0,0,5,,", { "^CRLA: 144,0,\"0102030405\"", "OK" });
        modem.Answer("AT^CRLA=2,176,28440,0,0,255,,", { "^CRLA: 144,0,\"" + big.substr(0, 510) + "\"", "OK" });
        // The second chunk starts at offset 255 and asks for the remaining 300 - 255 = 45 bytes.
        modem.Answer("AT^CRLA=2,176,28440,0,255,45,,", { "^CRLA: 144,0,\"" + big.substr(510) + "\"", "OK" });
        // Status 145,1 (91 01) is a success too, and must come back unchanged in the matched-file
        // answer.
        modem.Answer("AT^CRLA=2,176,28418,0,0,3,,", { "^CRLA: 145,1,\"AABBCC\"", "OK" });
    }

    // "^SIMST: 1", then the reads until the last file is stored.
    void CardValid()
    {
        size_t from = host.Log().Size();
        modem.Inject(0, 0, "^SIMST: 1");
        ASSERT_TRUE(host.Log().WaitLog("[SaveReadBinaryResult] m0 success, fileId: 0x6f02", from));
    }

    // Asks through the host's request rather than looking into the cache, so the two chunks of
    // 0x6F18 must come back joined as one text.
    void ExpectFilesRead()
    {
        const std::pair<int32_t, Texts> files[] = {
            { 0x6F14, { "1", "28436", "144", "0", "0102030405" } },
            { 0x6F18, { "1", "28440", "144", "0", big } },
            { 0x6F02, { "1", "28418", "145", "1", "AABBCC" } },
        };
        for (const auto &[fileId, answer] : files) {
            auto done = Matched(fileId);
            ASSERT_TRUE(done);
            EXPECT_EQ(done->error, 0) << fileId;
            EXPECT_EQ(done->decoded, answer) << fileId;
        }
    }
};

const Texts kReads {
    "AT^CRLA=2,192,28436,0,0,15,,\"3F007FFF\"",
    "AT^CRLA=2,192,28440,0,0,15,,\"3F007FFF\"",
    "AT^CRLA=2,192,28418,0,0,15,,\"3F007F43\"",
    "AT^CRLA=2,176,28436,0,0,5,,\"3F007FFF\"",
    "AT^CRLA=2,176,28440,0,0,255,,\"3F007FFF\"",
    "AT^CRLA=2,176,28440,0,255,45,,\"3F007FFF\"",
    "AT^CRLA=2,176,28418,0,0,3,,\"3F007F43\"",
};

// The reads of the three files run on one channel, but each file's READ
// BINARY is queued by its GET RESPONSE's answer while the other files' GET
// RESPONSEs are still being queued: the order between files is the
// scheduler's. Within a file it is fixed: kReads' order.
void ExpectTheReads(const Texts &seen)
{
    // Comparing sorted copies finds a missing, extra or repeated command whatever the order
    // between files; the message prints the order really seen.
    Texts sorted = seen;
    Texts wanted = kReads;
    std::sort(sorted.begin(), sorted.end());
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(sorted, wanted) << testing::PrintToString(seen);
    // The commas around the id make it match as a whole argument, and copy_if keeps the order, so
    // what is left is the sequence of one file.
    for (const char *file : { ",28436,", ",28440,", ",28418," }) {
        Texts ofFile;
        Texts wantedOfFile;
        std::copy_if(seen.begin(), seen.end(), std::back_inserter(ofFile),
            [file](const std::string &line) { return line.find(file) != std::string::npos; });
        std::copy_if(kReads.begin(), kReads.end(), std::back_inserter(wantedOfFile),
            [file](const std::string &line) { return line.find(file) != std::string::npos; });
        EXPECT_EQ(ofFile, wantedOfFile) << file;
    }
}

TEST(SimIoCache, ValidCardHasItsThreeFilesReadOnChannel3)
{
    ReadBench bench;
    bench.Script();
    bench.Start();
    bench.SetCard(2, 2, 0, 1);
    bench.SetSessions(1, 2, 0);
    // Counted after the setup, so that commands sent while starting are not taken for reads.
    size_t from = bench.modem.CommandCount();
    bench.CardValid();
    ExpectTheReads(bench.SimLines(3, from));
    bench.ExpectFilesRead();
    EXPECT_EQ(Entry(6).fileSize, 300);
    EXPECT_EQ(Entry(6).cacheState, SIM_IO_CACHE_READ_BINARY_ANSWERED);
    // Entry 0 is not among the three files read, yet it has been given its path as well.
    EXPECT_EQ(Entry(0).path, "3F007FFF");

    // A second start asks nothing again.
    size_t again = bench.modem.CommandCount();
    // All three files are refused as already requested; the line for 0x6f02, the last one, is the
    // one to wait for.
    size_t logFrom = bench.host.Log().Size();
    bench.modem.Inject(0, 0, "^SIMST: 1");
    ASSERT_TRUE(bench.host.Log().WaitLogWhere(
        [](const testkit::LogLine &l) { return l.text.find("already requested") != std::string::npos &&
                                               l.text.find("fileId: 0x6f02") != std::string::npos; },
        logFrom));
    // An empty job on the thread of channel 3: once it has run, a read queued ahead of it would
    // already be in the command list, so an empty list really means that nothing was sent.
    ASSERT_TRUE(testkit::OnCommandThread(0, 3, [] {}));
    EXPECT_TRUE(bench.SimLines(3, again).empty());

    // The reset empties the cache; the fixed path stays.
    OnModemThread(0, [] { ResetSimIoCache(); });
    auto gone = bench.Matched(0x6F14);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->error, VRIL_E_EMPTY_RECORD);
    EXPECT_EQ(Entry(5).path, testkit::kNullString);
    EXPECT_EQ(Entry(5).cacheState, SIM_IO_CACHE_NONE);
    // -1 means that no size is known, as opposed to the 0 of a file pushed as absent.
    EXPECT_EQ(Entry(5).fileSize, -1);
    EXPECT_EQ(Entry(7).path, "3F007F43");
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

TEST(SimIoCache, UnknownCardModeIsAskedFirst)
{
    ReadBench bench;
    bench.Script();
    bench.modem.Answer("AT^CARDTYPEEX?", { "^CARDTYPEEX: 2,0,1", "OK" });
    bench.Start();
    // A card mode of -1 is unknown, which makes the library ask for the card type before it begins
    // the reads.
    bench.SetCard(2, -1, -1, -1);
    bench.SetSessions(1, 2, 0);
    size_t from = bench.modem.CommandCount();
    bench.CardValid();
    ExpectTheReads(bench.SimLines(3, from));
    auto type = bench.modem.WaitCommand("AT^CARDTYPEEX?", 0, 0, from);
    auto first = bench.modem.WaitCommand("AT^CRLA=2,192,28436", 0, 3, from);
    ASSERT_TRUE(type);
    ASSERT_TRUE(first);
    // The query runs on channel 0 and the reads on channel 3, so their order is compared by the
    // index in the modem's common command list.
    EXPECT_LT(type->index, first->index);
    bench.ExpectFilesRead();
}

TEST(SimIoCache, CardModeThatStaysUnknownStartsNothing)
{
    ReadBench bench;
    bench.Script();
    bench.modem.Answer("AT^CARDTYPEEX?", { "ERROR" });
    bench.Start();
    bench.SetCard(2, -1, -1, -1);
    bench.SetSessions(1, 2, 0);
    size_t from = bench.modem.CommandCount();
    size_t logFrom = bench.host.Log().Size();
    bench.modem.Inject(0, 0, "^SIMST: 1");
    // The failed query leaves the mode at -1. This line marks the point where the library gives
    // up, and the empty job after it lets channel 3 drain before the check for silence.
    ASSERT_TRUE(bench.host.Log().WaitLog("[BeginSimIoCache] m0 cardMode -1 error", logFrom));
    ASSERT_TRUE(testkit::OnCommandThread(0, 3, [] {}));
    EXPECT_TRUE(bench.SimLines(3, from).empty());
    // Counted over the whole log: the query is made once and its failure does not lead to another.
    EXPECT_EQ(bench.host.Log().CountLog("cardMode unknown, asked first"), 1u);
}

TEST(SimIoCache, FailedReadsAreStoredAsFailures)
{
    Bench bench;
    bench.modem.Answer("AT^CRLA=2,192,28436,0,0,15,,", { "^CRLA: 144,0,\"" + FcpOf("6F14", 5) + "\"", "OK" });
    // The read ends in ERROR, so its 98,1 is not kept: the stored answer is valid with status 0,0
    // and no text, and the request reports error 2.
    bench.modem.Answer("AT^CRLA=2,176,28436,0,0,5,,", { "^CRLA: 98,1", "ERROR" });
    // A GET RESPONSE refused by the card is kept and not followed by a read.
    bench.modem.Answer("AT^CRLA=2,192,28440,0,0,15,,", { "^CRLA: 106,130,\"\"", "OK" });
    bench.modem.Answer("AT^CRLA=2,192,28418,0,0,15,,", { "ERROR" });
    bench.Start();
    bench.SetCard(2, 2, 0, 1);
    bench.SetSessions(1, 2, 0);
    size_t from = bench.modem.CommandCount();
    size_t logFrom = bench.host.Log().Size();
    bench.modem.Inject(0, 0, "^SIMST: 1");
    ASSERT_TRUE(bench.host.Log().WaitLog("[SaveReadBinaryResult] m0 fail!", logFrom));
    ASSERT_TRUE(testkit::OnCommandThread(0, 3, [] {}));
    // Three GET RESPONSEs and the one READ BINARY of 0x6F14. The other two files got no usable
    // size, so no read follows for them.
    EXPECT_EQ(bench.SimLines(3, from).size(), 4u);
    auto failed = bench.Matched(0x6F14);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->error, 2);
    EXPECT_EQ(failed->decoded, (Texts { "1", "28436", "0", "0", testkit::kNullString }));
    // Neither a refusal by the card (106,130) nor a plain ERROR moves the state on.
    EXPECT_EQ(Entry(6).cacheState, SIM_IO_CACHE_GET_RESPONSE_QUEUED);
    EXPECT_EQ(Entry(7).cacheState, SIM_IO_CACHE_GET_RESPONSE_QUEUED);
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

TEST(SimIoCache, HostAnswersFeedTheCacheByIdAndPathIgnoringCase)
{
    Bench bench;
    // The library's own GET RESPONSEs fail, so whatever content the cache holds later came from
    // the host's SIM IO requests.
    bench.modem.Answer("AT^CRLA=2,192,", { "ERROR" });
    bench.modem.Answer("AT+CRSM=176,28436,0,0,4,,\"3f007fff\"", { "+CRSM: 144,0,\"41424344\"", "OK" });
    bench.modem.Answer("AT+CRSM=176,28436,0,0,4,,\"3F007F20\"", { "+CRSM: 144,0,\"45464748\"", "OK" });
    bench.Start();
    bench.SetCard(2, 2, 0, 1);
    bench.SetSessions(1, 2, 0);
    size_t logFrom = bench.host.Log().Size();
    bench.modem.Inject(0, 0, "^SIMST: 1");
    // The host's answers are matched by path, and the entries get theirs when the card is reported
    // valid, so the requests must wait until the last of the three files is queued.
    ASSERT_TRUE(bench.host.Log().WaitLog("0x6f02 into queue", logFrom));
    // Another path is another file.
    auto other = bench.SimIo({ 176, 0x6F14, "3F007F20", 0, 0, 4 });
    ASSERT_TRUE(other);
    EXPECT_EQ(other->error, 0);
    // The answer for 3F007F20 was 45464748; it reached the host but must not be stored under the
    // 3F007FFF entry with the same id.
    EXPECT_EQ(bench.Matched(0x6F14)->error, VRIL_E_EMPTY_RECORD);
    auto same = bench.SimIo({ 176, 0x6F14, "3f007fff", 0, 0, 4 });
    ASSERT_TRUE(same);
    EXPECT_EQ(same->error, 0);
    auto stored = bench.Matched(0x6F14);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->error, 0);
    EXPECT_EQ(stored->decoded, (Texts { "1", "28436", "144", "0", "41424344" }));
}

// Pushes of one file from the reader thread while requests read it and
// SIM IO answers and resets write the cache from command threads.
TEST(SimIoCache, PushesWhileRequestsReadAndWrite)
{
    Bench bench;
    bench.modem.Answer("AT^CRLA=2,192,", { "ERROR" });
    bench.modem.Answer("AT+CRSM=176,", { "+CRSM: 144,0,\"0102030405\"", "OK" });
    bench.Start();
    bench.SetCard(2, 2, 0, 1);
    bench.SetSessions(1, 2, 0);
    size_t logFrom = bench.host.Log().Size();
    bench.modem.Inject(0, 0, "^SIMST: 1");
    ASSERT_TRUE(bench.host.Log().WaitLog("0x6f02 into queue", logFrom));
    constexpr int kRounds = 40;
    std::thread pusher([&] {
        for (int i = 0; i < kRounds; ++i) {
            bench.modem.Inject(0, 0, i % 2 == 0 ? "^MATCHFILE: 3,5,0,\"0102030405\"" : "^MATCHFILE: 3,0,0,\"\"");
        }
    });
    std::vector<void *> tokens;
    for (int i = 0; i < kRounds; ++i) {
        int32_t spn = 0x6F46;
        tokens.push_back(bench.host.Request(VRIL_REQUEST_EXT_GET_SIM_MATCHED_FILE, &spn, sizeof(spn), 0));
        // Even rounds read the file being pushed and odd rounds another one, so SIM IO answers
        // write both the contested entry and a neighbour.
        const Io io { 176, i % 2 == 0 ? 0x6F46 : 0x6F14, "3F007FFF", 0, 0, 5 };
        SimIoInfo read = io.Record();
        tokens.push_back(bench.host.Request(VRIL_REQUEST_SIM_IO, &read, sizeof(read), 0));
        // Resets come in rounds 0, 10, 20 and 30, from the thread of channel 1.
        if (i % 10 == 0) {
            ASSERT_TRUE(testkit::OnCommandThread(0, 1, [] { ResetSimIoCache(); }));
        }
    }
    pusher.join();
    for (void *token : tokens) {
        auto done = bench.host.WaitCompletion(token);
        ASSERT_TRUE(done);
        // The outcome depends on timing: content gives 0, an absent file 2, and a cache just reset
        // the empty record. What is fixed is that all 80 requests complete with one of these.
        EXPECT_TRUE(done->error == 0 || done->error == 2 || done->error == VRIL_E_EMPTY_RECORD) << done->error;
    }
    // The last push stands once the others are all handled.
    Push(bench, "^MATCHFILE: 3,2,0,\"AABB\"", "[BuildReadBinaryResult] m0 value: AABB success");
    // AABB was not used by an earlier push, so its log line can only belong to the last one. With
    // the pusher joined and the requests completed, the answer is predictable again.
    auto last = bench.Matched(0x6F46);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->decoded, (Texts { "1", "28486", "144", "0", "AABB" }));
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

} // namespace
