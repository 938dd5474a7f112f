// The line reader on its own: what one read of a channel hands out, over a
// real pseudo-terminal, read on the test's own thread.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <string>
#include <vector>

#include "at_test_support.h"
#include "log_watcher.h"

namespace {

using at_test::PtyPair;
using at_test::WaitReadable;
using at_test::WriteAll;

// A channel whose context lives on the test thread; each Feed is one read.
class DirectChannel {
public:
    // Without a descriptor the channel gets the slave side of the pseudo-terminal, released from
    // pty_, while peer_ only borrows the master. With one given, the peer end stays the caller's
    // to close. The channel is always channel 0 of modem 0, so keep one object alive at a time.
    explicit DirectChannel(int deviceFd = -1, int peerFd = -1) : peer_(peerFd)
    {
        if (deviceFd < 0) {
            deviceFd = pty_.ReleaseSlave();
            peer_ = pty_.master;
        }
        SetOstrelModemId(0);
        SetChannelId(0);
        attached_ = AttachAtChannelForTest(deviceFd, nullptr, nullptr) == 0;
        ac_ = GetAtContext();
    }
    // CloseAtPort takes no argument and works on the calling thread's channel, so the object must
    // be destroyed on the thread that built it.
    ~DirectChannel() { CloseAtPort(); }

    bool Ok() const { return attached_ && ac_ != nullptr; }
    AtContext *Context() const { return ac_; }
    int Peer() const { return peer_; }
    // Bytes held from the start of the buffer up to readEnd. Dereferences the context, so check
    // Ok() first.
    size_t Buffered() const { return static_cast<size_t>(ac_->readEnd - ac_->readBuffer); }

    // Writes the bytes at the modem end, waits until all of them can be
    // read, and returns the lines that a single read hands out.
    std::vector<std::string> Feed(const std::string &bytes)
    {
        WriteAll(peer_, bytes);
        // Without this wait the read could catch only part of the bytes, and the split a test asks
        // for would be left to chance.
        EXPECT_TRUE(WaitReadable(ac_->fd, static_cast<int>(bytes.size())));
        return ReadOnce();
    }
    std::vector<std::string> ReadOnce()
    {
        std::vector<std::string> lines;
        char *line = nullptr;
        // ReadLine does the read and gives the first line; ReadLineInner then hands out what is
        // already buffered until it sets the pointer to null. An incomplete tail stays in the
        // buffer for the next call.
        lastResult_ = ReadLine(ac_, &line);
        while (line != nullptr) {
            lines.emplace_back(line);
            ReadLineInner(ac_, &line);
        }
        return lines;
    }
    // Result of the latest ReadLine call: the tests expect 1 at end of file and -1 once the
    // channel is closed.
    int32_t LastResult() const { return lastResult_; }

private:
    PtyPair pty_;
    int peer_;
    bool attached_ = false;
    AtContext *ac_ = nullptr;
    int32_t lastResult_ = 0;
};

using Lines = std::vector<std::string>;

TEST(AtLineReader, LineSplitAcrossTwoReadsComesOutWhole)
{
    DirectChannel channel;
    ASSERT_TRUE(channel.Ok());
    EXPECT_EQ(channel.Feed("\r\n+CSQ: 2"), Lines {});
    EXPECT_EQ(channel.Feed("0,99\r\n"), (Lines { "+CSQ: 20,99" }));
}

TEST(AtLineReader, TwoLinesInOneReadAndAPartialThirdCompletedByTheNextRead)
{
    DirectChannel channel;
    ASSERT_TRUE(channel.Ok());
    EXPECT_EQ(channel.Feed("\r\n+CREG: 1,\"00C3\",\"0010\",7\r\n\r\n+CGREG: 1\r\n\r\n+CEREG: "),
        (Lines { "+CREG: 1,\"00C3\",\"0010\",7", "+CGREG: 1" }));
    EXPECT_EQ(channel.Feed("1\r\n"), (Lines { "+CEREG: 1" }));
}

struct ReadCase {
    const char *name;
    std::vector<std::string> reads;
    Lines lines; // all lines of all reads, in order
};

// A prompt comes out without a line end and without its blank, so "> " gives ">". With text and a
// line end behind it, the same character is just the start of a line.
const ReadCase kReadCases[] = {
    { "sms prompt without line end", { "\r\n> " }, { ">" } },
    { "prompt character then text is a whole line", { "\r\n> x\r\n" }, { "> x" } },
    { "prompt split before its blank", { "\r\n>", " " }, { ">" } },
    { "line feeds only", { "OK\n+CSQ: 5,99\n" }, { "OK", "+CSQ: 5,99" } },
    { "carriage returns only", { "\rRING\r\r" }, { "RING" } },
    { "blank lines are skipped", { "\r\n\r\n\r\nOK\r\n\r\n" }, { "OK" } },
    { "nothing but line ends", { "\r\n\r\n" }, {} },
    { "sms pair", { "\r\n+CMT: ,24\r\n07911326040000F0040B911346610089F60000208062917314080CC8F71D14969741F977FD07\r\n" },
        { "+CMT: ,24", "07911326040000F0040B911346610089F60000208062917314080CC8F71D14969741F977FD07" } },
};

TEST(AtLineReader, ReadsGiveTheirLinesInOrder)
{
    for (const ReadCase &c : kReadCases) {
        SCOPED_TRACE(c.name);
        // A new channel for each case, so bytes left over from one can't join the first line of
        // the next.
        DirectChannel channel;
        ASSERT_TRUE(channel.Ok());
        Lines got;
        for (const std::string &read : c.reads) {
            Lines part = channel.Feed(read);
            got.insert(got.end(), part.begin(), part.end());
        }
        EXPECT_EQ(got, c.lines);
    }
}

// Wherever the modem's output is cut between two reads, the same lines come out.
TEST(AtLineReader, EveryCutOfAGoodAnswerGivesTheSameLines)
{
    const ReadCase kGood[] = {
        { "cpin answer", { "\r\n+CPIN: READY\r\n\r\nOK\r\n" }, { "+CPIN: READY", "OK" } },
        { "prompt", { "\r\n> " }, { ">" } },
        { "cme error", { "\r\n+CME ERROR: 10\r\n" }, { "+CME ERROR: 10" } },
        { "sms pair", { "\r\n+CMT: ,24\r\n07911326040000F0040B9113\r\n" }, { "+CMT: ,24", "07911326040000F0040B9113" } },
    };
    for (const ReadCase &c : kGood) {
        const std::string &whole = c.reads[0];
        // Runs from 1 to size - 1 so that neither half is empty: the four-byte prompt is cut in
        // three places.
        for (size_t cut = 1; cut < whole.size(); cut++) {
            SCOPED_TRACE(std::string(c.name) + " cut at " + std::to_string(cut));
            DirectChannel channel;
            ASSERT_TRUE(channel.Ok());
            Lines got = channel.Feed(whole.substr(0, cut));
            Lines rest = channel.Feed(whole.substr(cut));
            got.insert(got.end(), rest.begin(), rest.end());
            EXPECT_EQ(got, c.lines);
        }
    }
}

// Feeds a long run in reads of at most 4000 bytes (what the terminal holds).
Lines FeedInReads(DirectChannel &channel, const std::string &bytes)
{
    Lines got;
    // Feed writes a whole piece before it reads, so a piece larger than the terminal holds could
    // stall the write. 9000 bytes would go as 4000, 4000 and 1000.
    for (size_t at = 0; at < bytes.size(); at += 4000) {
        Lines part = channel.Feed(bytes.substr(at, 4000));
        got.insert(got.end(), part.begin(), part.end());
    }
    return got;
}

TEST(AtLineReader, InputWithoutLineEndThatFillsTheBufferIsDroppedAndReadingGoesOn)
{
    testkit::LogWatcher log;
    DirectChannel channel;
    ASSERT_TRUE(channel.Ok());
    EXPECT_EQ(FeedInReads(channel, std::string(AT_READ_BUFFER_SIZE, 'A')), Lines {});
    // A buffer that is exactly full is not yet an error. The next read finds no room, drops the
    // contents with one log entry, and still delivers the OK that arrives with it.
    EXPECT_EQ(channel.Buffered(), static_cast<size_t>(AT_READ_BUFFER_SIZE));
    EXPECT_FALSE(log.HasLog("Input line exceeded buffer"));

    EXPECT_EQ(channel.Feed("\r\nOK\r\n"), (Lines { "OK" }));
    EXPECT_EQ(log.CountLog("ERROR: Input line exceeded buffer"), 1u);
}

TEST(AtLineReader, LongestLineThatFitsIsHandedOut)
{
    DirectChannel channel;
    ASSERT_TRUE(channel.Ok());
    // One byte is left for the "\r", so line and line end together fill the buffer exactly. The
    // "\n" that follows in the next read counts as a blank line and yields nothing.
    std::string longest(AT_READ_BUFFER_SIZE - 1, 'B');
    Lines got = FeedInReads(channel, longest + "\r");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], longest);
    EXPECT_EQ(channel.Feed("\nOK\r\n"), (Lines { "OK" }));
}

TEST(AtLineReader, EndOfFileAndClosedChannelAreTold)
{
    int sockets[2];
    // A socket pair lets the peer signal end of file with shutdown while its descriptor stays
    // open. The channel takes sockets[0]; the test closes sockets[1] itself.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets), 0);
    DirectChannel channel(sockets[0], sockets[1]);
    ASSERT_TRUE(channel.Ok());
    EXPECT_EQ(channel.Feed("\r\nRING\r\n"), (Lines { "RING" }));
    shutdown(sockets[1], SHUT_WR);
    EXPECT_EQ(channel.ReadOnce(), Lines {});
    EXPECT_EQ(channel.LastResult(), 1);

    // Closes the descriptor but leaves the context in place, so the checks below can still use it:
    // reading gives -1, and writing has an error code of its own.
    CloseSenderAtPort();
    EXPECT_EQ(channel.Context()->fd, -1);
    EXPECT_EQ(channel.ReadOnce(), Lines {});
    EXPECT_EQ(channel.LastResult(), -1);
    EXPECT_EQ(Writeline(channel.Context(), "AT"), AT_ERROR_CHANNEL_CLOSED);
    close(sockets[1]);
}

TEST(AtLineReader, WritelineFramesTheCommandAndRefusesWhatCannotGo)
{
    DirectChannel channel;
    ASSERT_TRUE(channel.Ok());
    EXPECT_EQ(Writeline(nullptr, "AT"), -1);
    // 20478 characters and the line end fit the largest buffer; one more does not.
    std::string longest = "AT^X=" + std::string(20478 - 5, '1');
    // Writeline appends the "\r" itself. That makes 7 bytes for the first command and 20479 for
    // the second, 20486 in all.
    std::string expected = "AT+CSQ\r" + longest + "\r";
    std::string got;
    // The long command exceeds what the terminal holds, so something must drain the modem end
    // while Writeline runs. The thread fills got by reference, which is why it is compared only
    // after the join.
    std::thread modem([&] {
        char buffer[4096];
        while (got.size() < expected.size()) {
            ssize_t n = read(channel.Peer(), buffer, sizeof(buffer));
            if (n <= 0) {
                break;
            }
            got.append(buffer, static_cast<size_t>(n));
        }
    });
    EXPECT_EQ(Writeline(channel.Context(), "AT+CSQ"), 0);
    EXPECT_EQ(Writeline(channel.Context(), longest.c_str()), 0);
    modem.join();
    EXPECT_EQ(got, expected);
    std::string tooLong = longest + "1";
    EXPECT_EQ(Writeline(channel.Context(), tooLong.c_str()), -1);
}

} // namespace
