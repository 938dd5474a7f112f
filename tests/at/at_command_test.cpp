// The send family and the line classification, end to end: a command
// thread sends, the modem end answers over a pseudo-terminal, the reader
// thread classifies what comes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "at_engine_fixture.h"
#include "ril_platform.h"

namespace {

using at_test::AtEngineTest;
using at_test::SendResult;
using at_test::UnsolCall;
using at_test::UnsolRecorder;
using Lines = std::vector<std::string>;

// A deliver PDU as the modem sends it after "+CMT:".
const char *const kDeliverPdu = "07911326040000F0040B911346610089F60000208062917314080CC8F71D14969741F977FD07";

// Picks the send function in the test's switch; Plain takes the default branch.
enum class Sender { Plain, Numeric, Single, Multi };

// The prefix is NULL for senders that take none. The return value is kept apart from the modem's
// verdict: a final error line still gives 0 with a response.
struct SenderCase {
    const char *name;
    Sender sender;
    const char *command;
    const char *prefix;
    std::vector<const char *> reply;
    int32_t ret;
    bool hasResponse;
    Lines lines;
    Lines unsolicited; // lines the handler got meanwhile
};

// A missing line and a failed command differ: "OK" alone makes the single-line sender return
// AT_ERROR_INVALID_RESPONSE without a response, while "+CME ERROR: 10" returns 0 with an empty
// one. Once a single or numeric sender has its line, a second fitting line goes to the handler, as
// "+CPIN: SIM PIN" does.
const SenderCase kSenderCases[] = {
    { "single line kept", Sender::Single, "AT+CPIN?", "+CPIN:", { "+CPIN: READY", "OK" }, 0, true,
        { "+CPIN: READY" }, {} },
    { "single line answered only OK", Sender::Single, "AT+CPIN?", "+CPIN:", { "OK" }, AT_ERROR_INVALID_RESPONSE,
        false, {}, {} },
    { "second prefixed line is unsolicited", Sender::Single, "AT+CPIN?", "+CPIN:",
        { "+CPIN: READY", "+CPIN: SIM PIN", "OK" }, 0, true, { "+CPIN: READY" }, { "+CPIN: SIM PIN" } },
    { "single line with error final line", Sender::Single, "AT+CPIN?", "+CPIN:", { "+CME ERROR: 10" }, 0, true, {},
        {} },
    { "line of another prefix is unsolicited", Sender::Single, "AT+CSQ", "+CSQ:",
        { "+CREG: 1", "+CSQ: 20,99", "OK" }, 0, true, { "+CSQ: 20,99" }, { "+CREG: 1" } },
    { "numeric line kept", Sender::Numeric, "AT+CGSN", nullptr, { "869012345678901", "OK" }, 0, true,
        { "869012345678901" }, {} },
    { "numeric answered only OK", Sender::Numeric, "AT+CGSN", nullptr, { "OK" }, AT_ERROR_INVALID_RESPONSE, false,
        {}, {} },
    { "line without digit is not numeric", Sender::Numeric, "AT+CGSN", nullptr, { "^MODE: 3", "OK" },
        AT_ERROR_INVALID_RESPONSE, false, {}, { "^MODE: 3" } },
    { "second numeric line is unsolicited", Sender::Numeric, "AT+CGSN", nullptr,
        { "869012345678901", "42", "OK" }, 0, true, { "869012345678901" }, { "42" } },
    { "multiline keeps every prefixed line in order", Sender::Multi, "AT+CLCC", "+CLCC:",
        { "+CLCC: 1,0,0,0,0", "RING", "+CLCC: 2,1,5,0,0", "OK" }, 0, true,
        { "+CLCC: 1,0,0,0,0", "+CLCC: 2,1,5,0,0" }, { "RING" } },
    { "multiline without lines is no error", Sender::Multi, "AT+CLCC", "+CLCC:", { "OK" }, 0, true, {}, {} },
    { "no result keeps nothing", Sender::Plain, "AT+CFUN=1", nullptr, { "+CREG: 2", "OK" }, 0, true, {},
        { "+CREG: 2" } },
};

TEST_F(AtEngineTest, EachSenderKeepsItsLinesAndPassesTheRestOn)
{
    Open({ { 0, 0 } });
    for (const SenderCase &c : kSenderCases) {
        SCOPED_TRACE(c.name);
        // Calls recorded from this index on belong to the current case, because the recorder keeps
        // those of the earlier ones.
        size_t before = UnsolRecorder::Get().Calls().size();
        // Copied so that the lambda, which runs on the command thread, holds its own values.
        std::string command = c.command;
        const char *prefix = c.prefix;
        Sender sender = c.sender;
        auto sent = Send([command, prefix, sender](AtResponse **out) {
            switch (sender) {
                case Sender::Numeric:
                    return SendNumericAtCommand(command.c_str(), out);
                case Sender::Single:
                    return SendSingleLineAtCommand(command.c_str(), prefix, out);
                case Sender::Multi:
                    return SendMultilineAtCommand(command.c_str(), prefix, out);
                default:
                    return SendAtCommand(command.c_str(), out);
            }
        });
        std::string framed;
        for (const char *line : c.reply) {
            // Each line gets a line break on both sides and the whole answer goes out in one
            // write, so the reader has to split it: "\r\n+CPIN: READY\r\n\r\nOK\r\n".
            framed.append("\r\n").append(line).append("\r\n");
        }
        // Several cases send the same command, such as AT+CPIN?, so the search starts behind what
        // earlier cases sent; otherwise it would match an old copy and answer too soon.
        Modem().WaitFor(command + "\r", from_[{ 0, 0 }]);
        from_[{ 0, 0 }] = Modem().Received().size();
        Modem().Send(framed);
        SendResult result = at_test::Get(sent);
        EXPECT_EQ(result.ret, c.ret);
        EXPECT_EQ(result.hasResponse, c.hasResponse);
        EXPECT_EQ(result.lines, c.lines);
        // The handler has seen every unsolicited line before the final line completed the command.
        std::vector<UnsolCall> calls = UnsolRecorder::Get().Calls();
        Lines unsolicited;
        // Comparing the whole list also catches a kept line that was handed to the handler as
        // well.
        for (size_t i = before; i < calls.size(); i++) {
            unsolicited.push_back(calls[i].line);
            EXPECT_EQ(calls[i].thread, "ostrel_reader");
            EXPECT_EQ(calls[i].modem, 0);
            EXPECT_EQ(calls[i].channel, 0);
            EXPECT_FALSE(calls[i].second.has_value());
        }
        EXPECT_EQ(unsolicited, c.unsolicited);
    }
}

TEST_F(AtEngineTest, AnswerToANumericCommandIsNotTraced)
{
    Open({ { 0, 0 } });
    SendResult result = Exchange(Send([](AtResponse **out) { return SendNumericAtCommand("AT+CGSN", out); }),
        "AT+CGSN", { "869012345678901", "OK" });
    EXPECT_EQ(result.lines, (Lines { "869012345678901" }));
    EXPECT_FALSE(host_.Log().HasLog("869012345678901"));
    // The number and the final OK are both logged under the mask, which makes two lines.
    EXPECT_EQ(host_.Log().CountLog("m0_0<NUMERIC....."), 2u);
}

// Both error codes are 0 after success. After a failure, -1 means that the final line carries no
// number of that kind.
struct FinalCase {
    const char *line;
    int32_t success;
    int32_t cme;
    int32_t cms;
};

// "+CME ERROR: 10" gives 10 and -1, "+CMS ERROR: 500" gives -1 and 500, and an error in words
// gives -1 for both. "CONNECT 115200" shows that a success line may have text behind its keyword.
const FinalCase kFinalCases[] = {
    { "OK", 1, 0, 0 },
    { "CONNECT 115200", 1, 0, 0 },
    { "ERROR", 0, -1, -1 },
    { "+CME ERROR: 10", 0, 10, -1 },
    { "+CME ERROR: 3", 0, 3, -1 },
    { "+CME ERROR: SIM not inserted", 0, -1, -1 },
    { "+CMS ERROR: 500", 0, -1, 500 },
    { "COMMAND NOT SUPPORT", 0, -1, -1 },
    { "NO CARRIER", 0, -1, -1 },
    { "NO DIALTONE", 0, -1, -1 },
    { "BUSY", 0, -1, -1 },
    { "NO ANSWER", 0, -1, -1 },
    { "ABORT", 0, -1, -1 },
};

TEST_F(AtEngineTest, FinalLinesEndTheCommandWithTheirOutcome)
{
    Open({ { 0, 0 } });
    for (const FinalCase &c : kFinalCases) {
        SCOPED_TRACE(c.line);
        SendResult result = Exchange(SendPlain("ATD13800138000;"), "ATD13800138000;", { c.line });
        // The return value is 0 even for the failures: it says that a final line came, and success
        // says which kind.
        EXPECT_EQ(result.ret, 0);
        EXPECT_EQ(result.success, c.success);
        EXPECT_EQ(result.finalResponse, c.line);
        EXPECT_EQ(result.cmeError, c.cme);
        EXPECT_EQ(result.cmsError, c.cms);
    }
}

TEST(AtErrors, NoAnswerGivesNoError)
{
    EXPECT_EQ(GetAtCmeError(nullptr), -1);
    EXPECT_EQ(GetAtCmsError(nullptr), -1);
    // Zero-initialised, so it counts as failed and its final line is NULL; reading the code must
    // cope with that.
    AtResponse empty {};
    EXPECT_EQ(GetAtCmeError(&empty), -1); // failed, without a final line
    FreeAtResponse(nullptr);
}

// The notification line and the PDU line that follows it; the handler gets them as one call with
// two strings.
struct SmsCase {
    const char *header;
    const char *pdu;
};

const SmsCase kSmsCases[] = {
    { "+CMT: ,24", kDeliverPdu },
    { "+CDS: 25", "0791683108200505F006A50D91683118203020F0122142612455230122142612455230" },
    { "+CBM: 88", "001000DD001133DAED46ABD56AB5186CD668341A8D46A3D168341A8D46A3D1" },
    { "^BST: 0,64", "000001020304" },
};

TEST_F(AtEngineTest, SmsPairsInsideAPendingAnswerReachTheHandlerTogether)
{
    Open({ { 0, 0 } });
    for (const SmsCase &c : kSmsCases) {
        SCOPED_TRACE(c.header);
        // The same recorder serves all cases, so both the wait and the count below start from
        // here.
        size_t before = UnsolRecorder::Get().Calls().size();
        auto sent = Send([](AtResponse **out) { return SendSingleLineAtCommand("AT+CSQ", "+CSQ:", out); });
        Modem().WaitFor("AT+CSQ\r", from_[{ 0, 0 }]);
        from_[{ 0, 0 }] = Modem().Received().size();
        // The modem puts the notification between the lines of the answer.
        Modem().Reply({ c.header, c.pdu, "+CSQ: 20,99", "OK" });
        SendResult result = at_test::Get(sent);
        EXPECT_EQ(result.ret, 0);
        EXPECT_EQ(result.success, 1);
        // The pair must not leak into the answer: the sender gets its +CSQ line alone.
        EXPECT_EQ(result.lines, (Lines { "+CSQ: 20,99" }));
        auto call = UnsolRecorder::Get().Wait(c.header, before);
        ASSERT_TRUE(call.has_value());
        ASSERT_TRUE(call->second.has_value());
        EXPECT_EQ(*call->second, c.pdu);
        EXPECT_EQ(call->thread, "ostrel_reader");
        // One call for two lines: the PDU was not handed out a second time as a line of its own.
        EXPECT_EQ(UnsolRecorder::Get().Calls().size(), before + 1);
    }
    // The PDU never reaches the trace.
    EXPECT_FALSE(host_.Log().HasLog(kDeliverPdu));
    EXPECT_TRUE(host_.Log().HasLog("m0_0<:***"));
}

TEST_F(AtEngineTest, SmsPairWithoutCommandIsDeliveredTooAndBlankLinesDoNotSplitIt)
{
    Open({ { 0, 0 } });
    // The blank line and the separate writes fall between header and PDU, so the reader must
    // remember the header across both.
    Modem().Send("\r\n+CMT: ,24\r\n\r\n");
    Modem().Send(std::string(kDeliverPdu) + "\r\n");
    auto call = UnsolRecorder::Get().Wait("+CMT:");
    ASSERT_TRUE(call.has_value());
    ASSERT_TRUE(call->second.has_value());
    EXPECT_EQ(*call->second, kDeliverPdu);
    EXPECT_EQ(call->modem, 0);
    EXPECT_EQ(call->channel, 0);
}

struct PduCase {
    size_t length;
    std::vector<size_t> pieces; // the last one ends with Ctrl-Z, the others with a carriage return
};

// The limits around one piece of 1500 digits: exactly 1500 fits in one without an empty piece
// after it, 1501 needs a second for its last digit, and 3200 splits into 1500, 1500 and 200.
const PduCase kPduCases[] = {
    { 46, { 46 } },
    { 1500, { 1500 } },
    { 1501, { 1500, 1 } },
    { 3200, { 1500, 1500, 200 } },
};

// Gives digits whose order shows a lost or repeated piece: 0, 7, E and so on, each run of 16
// starting one digit higher than the last. The pattern repeats after 256 digits, and 1500 is no
// multiple of that, so neighbouring pieces differ.
std::string HexPdu(size_t length)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string pdu;
    for (size_t i = 0; i < length; i++) {
        pdu.push_back(kDigits[(i * 7 + i / 16) % 16]);
    }
    return pdu;
}

TEST_F(AtEngineTest, PduGoesOutInPiecesAtEachPromptEndingWithCtrlZ)
{
    Open({ { 0, 0 } });
    for (const PduCase &c : kPduCases) {
        SCOPED_TRACE(c.length);
        std::string pdu = HexPdu(c.length);
        // Two digits make a byte, so 46 digits are 23 bytes and the command carries 22.
        std::string command = "AT+CMGS=" + std::to_string(c.length / 2 - 1);
        size_t start = Modem().Received().size();
        auto sent = Send([command, pdu](AtResponse **out) {
            return SendSmsAtCommand(command.c_str(), pdu.c_str(), "+CMGS:", out);
        });
        // The position returned lies behind the match, so each later search starts where the
        // previous one ended.
        size_t at = Modem().WaitFor(command + "\r", start).value_or(start);
        std::string expected = command + "\r";
        size_t offset = 0;
        // One prompt at a time: the next is sent after the piece for the last one has arrived.
        for (size_t i = 0; i < c.pieces.size(); i++) {
            Modem().Send("\r\n> ");
            std::string piece = pdu.substr(offset, c.pieces[i]) + (i + 1 == c.pieces.size() ? "\x1A" : "\r");
            offset += c.pieces[i];
            at = Modem().WaitFor(piece, at).value_or(at);
            expected += piece;
        }
        Modem().Reply({ "+CMGS: 12", "OK" });
        SendResult result = at_test::Get(sent);
        EXPECT_EQ(result.ret, 0);
        EXPECT_EQ(result.lines, (Lines { "+CMGS: 12" }));
        // Compares all bytes since the start of the case, so an extra terminator or a repeated
        // piece would show.
        EXPECT_EQ(Modem().Received().substr(start), expected);
        EXPECT_FALSE(host_.Log().HasLog(pdu.substr(0, 40)));
    }
    // The four cases take 1, 1, 2 and 3 pieces, hence 7.
    EXPECT_EQ(host_.Log().CountLog("m0_0>:***"), 7u); // one trace line a piece
}

// The modem of one channel stops draining its input while the reader writes
// the PDU at its prompts: the reader gives the stuck piece up after a short
// while, ends the SMS command as a command time-out ends (fault record,
// probe, time-out handler) and goes on reading every other channel.
TEST_F(AtEngineTest, PduThatTheModemDoesNotTakeTimesTheCommandOutAndTheReaderGoesOn)
{
    // The command's own deadline stays 420 s: only the stuck write can end it early.
    Open({ { 0, 0 }, { 1, 0 } });
    constexpr size_t kPiece = 1500;
    constexpr size_t kPieces = 64; // more than the pseudo-terminal holds while nobody reads it
    std::string pdu = HexPdu(kPieces * kPiece);
    // The 96000 digits are 48000 bytes, less one as in the test above.
    const std::string command = "AT+CMGS=47999";
    auto sent = Send([command, pdu](AtResponse **out) {
        return SendSmsAtCommand(command.c_str(), pdu.c_str(), "+CMGS:", out);
    });
    size_t at = Modem().WaitFor(command + "\r").value_or(0);
    // Stopped after the command has arrived, so that the PDU is what gets stuck and not the
    // command itself.
    Modem().StopReading();
    std::string prompts;
    for (size_t i = 0; i < kPieces; i++) {
        // All prompts go out in advance, because the modem end no longer reads the pieces it would
        // otherwise wait for.
        prompts += "\r\n> \r\n";
    }
    Modem().Send(prompts);
    Modem(1, 0).Reply({ "+CREG: 1,\"00C3\",\"0010\",7" });
    auto other = UnsolRecorder::Get().Wait("+CREG:");
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->modem, 1);
    EXPECT_EQ(other->thread, "ostrel_reader");

    // The command's record comes before its probe, whose write waits for the modem to read again.
    auto record = host_.WaitReport(2017, 0, [](const testkit::Report &report) {
        return !report.Ints().empty() && report.Ints()[0] == 242;
    });
    ASSERT_TRUE(record.has_value());
    // Integer 0 is the record type, then comes one character per integer and zeros fill the rest:
    // the 13 characters of this command take 1 to 13 and leave 14 to 30 at zero.
    std::vector<int32_t> expected(31, 0);
    expected[0] = 242;
    for (size_t i = 0; i < command.size(); i++) {
        expected[i + 1] = command[i];
    }
    EXPECT_EQ(record->Ints(), expected);
    // The probe's write can go through from here on. Its "AT\r" cannot be mistaken for PDU text,
    // which holds hexadecimal digits and carriage returns.
    Modem().ResumeReading();
    Modem().WaitFor("AT\r", at);
    SendResult result = at_test::Get(sent);
    EXPECT_EQ(result.ret, AT_ERROR_TIMEOUT);
    EXPECT_FALSE(result.hasResponse);
    EXPECT_EQ(at_test::g_timeoutSeen.calls, 1); // the probe got no answer either
    EXPECT_EQ(at_test::g_timeoutSeen.channel, 0);

    // Whole pieces, the start of the one that did not fit, then the probe:
    // the prompts after the stuck piece wrote nothing more.
    std::string received = Modem().Received().substr(at);
    ASSERT_GE(received.size(), 3u);
    ASSERT_EQ(received.substr(received.size() - 3), "AT\r");
    std::string written = received.substr(0, received.size() - 3);
    // A whole piece takes 1501 bytes with its carriage return. Had 4096 bytes got through, that
    // would be 2 whole pieces and 1094 digits of the third.
    size_t whole = written.size() / (kPiece + 1);
    // Fewer than all pieces: had the terminal taken the entire PDU, the test would not have
    // reached the stuck write.
    ASSERT_LT(whole, kPieces);
    std::string pieces;
    for (size_t i = 0; i < whole; i++) {
        pieces += pdu.substr(i * kPiece, kPiece) + "\r";
    }
    // Adds the digits of the piece that was cut off; nothing is added if the write stopped right
    // after a carriage return.
    pieces += pdu.substr(whole * kPiece, written.size() - whole * (kPiece + 1));
    EXPECT_EQ(written, pieces);
    EXPECT_TRUE(host_.Log().HasLog("PDU not taken, command times out"));

    // The channel serves its next command.
    SendResult next = Exchange(SendPlain("AT+CSQ"), "AT+CSQ", { "OK" });
    EXPECT_EQ(next.ret, 0);
    EXPECT_EQ(next.success, 1);
}

// The SMS sender follows the single-line rule: an OK without the +CMGS line is an error, and the
// response is dropped.
TEST_F(AtEngineTest, SmsSenderAnsweredWithoutItsLineGivesInvalidResponse)
{
    Open({ { 0, 0 } });
    auto sent = Send([](AtResponse **out) { return SendSmsAtCommand("AT+CMGS=22", "0011000B", "+CMGS:", out); });
    size_t at = Modem().WaitFor("AT+CMGS=22\r").value_or(0);
    // Without the prompt the PDU is not written, so the OK may follow only after the PDU and its
    // Ctrl-Z have been seen.
    Modem().Send("\r\n> ");
    Modem().WaitFor("0011000B\x1A", at);
    Modem().Reply({ "OK" });
    SendResult result = at_test::Get(sent);
    EXPECT_EQ(result.ret, AT_ERROR_INVALID_RESPONSE);
    EXPECT_FALSE(result.hasResponse);
}

// The answer to a command is read by the reader thread; a send that waited there would block the
// very thread that has to wake it.
TEST_F(AtEngineTest, CommandFromTheReaderThreadFailsAtOnceAndWritesNothing)
{
    Open({ { 0, 0 } });
    std::promise<int32_t> fromHandler;
    auto handlerResult = fromHandler.get_future();
    // The hook holds a reference to the local promise, so it is removed below before the promise
    // goes out of scope. The line test keeps set_value to one call; a second would throw.
    UnsolRecorder::Get().SetHook([&fromHandler](const UnsolCall &call) {
        if (call.line == "^SIMST: 1") {
            fromHandler.set_value(SendAtCommand("AT^HPLMN?", nullptr));
        }
    });
    Modem().Reply({ "^SIMST: 1" });
    EXPECT_EQ(at_test::Get(handlerResult), AT_ERROR_ON_READER_THREAD);
    UnsolRecorder::Get().SetHook(nullptr);
    SendResult result = Exchange(SendPlain("AT+CSQ"), "AT+CSQ", { "OK" });
    EXPECT_EQ(result.ret, 0);
    // The complete input of the modem: nothing of AT^HPLMN? was written.
    EXPECT_EQ(Modem().Received(), "AT+CSQ\r");
}

TEST_F(AtEngineTest, LineThatOverflowsTheBufferIsDroppedAndTheNextCommandAnswered)
{
    Open({ { 0, 0 } });
    // A full buffer without a line end, so the reader can neither complete the line nor take more
    // until it drops it.
    Modem().Send(std::string(AT_READ_BUFFER_SIZE, 'A'));
    SendResult result = Exchange(Send([](AtResponse **out) { return SendSingleLineAtCommand("AT+CSQ", "+CSQ:", out); }),
        "AT+CSQ", { "+CSQ: 20,99", "OK" });
    EXPECT_EQ(result.ret, 0);
    EXPECT_EQ(result.lines, (Lines { "+CSQ: 20,99" }));
    EXPECT_EQ(host_.Log().CountLog("ERROR: Input line exceeded buffer"), 1u);
    // No part of the dropped line may reach the handler as a line either.
    for (const UnsolCall &call : UnsolRecorder::Get().Calls()) {
        EXPECT_EQ(call.line.find("AAAA"), std::string::npos);
    }
}

// The secret is a piece of the command that must not be in the log; NULL if the command has none.
struct TraceCase {
    const char *command;
    const char *trace; // NULL: no trace line at all
    const char *secret;
};

// The masked form names the command in capitals behind "AT+", whatever was sent: "at+cpin" and
// "AT^CPIN2" are traced as AT+CPIN and AT+CPIN2. A command without secrets is traced as it stands.
const TraceCase kTraceCases[] = {
    { "AT+CPIN=\"1234\"", "m0_0>AT+CPIN==***", "1234" },
    { "at+cpin=\"5678\"", "m0_0>AT+CPIN==***", "5678" },
    { "AT^CPIN2=\"4321\"", "m0_0>AT+CPIN2==***", "4321" },
    { "AT+CLCK=\"SC\",1,\"9876\"", "m0_0>AT+CLCK==***", "9876" },
    { "AT+CPWD=\"SC\",\"1111\",\"2222\"", "m0_0>AT+CPWD=***", "2222" },
    { "ATD13800138000;", "m0_0>AT+ATD=***", "13800138000" },
    { "AT+CUSD=1,\"*100#\",15", "m0_0>AT+CUSD=***", "*100#" },
    { "AT^NDISDUP=1,1,\"cmnet\",\"alice\",\"s3cret\"", "m0_0>AT+NDISDUP=***", "s3cret" },
    { "AT^AUTHDATA=1,2,\"\",\"pw9x\",\"bob\"", "m0_0>AT+AUTHDATA=***", "pw9x" },
    { "AT+CRSM=176,28486,0,0,17", nullptr, "28486" },
    { "AT+CRLA=1,176,28589,0,0,4", nullptr, "28589" },
    { "AT+CSQ", "m0_0>AT+CSQ", nullptr },
};

TEST_F(AtEngineTest, TraceMasksSecretsAndOmitsSimFileAccess)
{
    Open({ { 0, 0 } });
    for (const TraceCase &c : kTraceCases) {
        SCOPED_TRACE(c.command);
        // Limits the count below to the lines logged for this command.
        size_t mark = host_.Log().Size();
        SendResult result = Exchange(SendPlain(c.command), c.command, { "OK" });
        EXPECT_EQ(result.ret, 0);
        std::vector<testkit::LogLine> lines = host_.Log().Lines();
        size_t traced = 0;
        for (size_t i = mark; i < lines.size(); i++) {
            if (lines[i].text.find("m0_0>") != std::string::npos) {
                traced++;
                if (c.trace != nullptr) {
                    EXPECT_NE(lines[i].text.find(c.trace), std::string::npos) << lines[i].text;
                }
            }
        }
        // One trace line for a traced command and none for SIM file access; a second, unmasked
        // line would fail here too.
        EXPECT_EQ(traced, c.trace != nullptr ? 1u : 0u);
    }
    // Received lines are masked the same way.
    Modem().Reply({ "+CLCC: 1,0,0,0,0,\"13912345678\",129", "+CRSM: 144,0,\"98684006\"" });
    ASSERT_TRUE(UnsolRecorder::Get().Wait("+CRSM:").has_value());
    EXPECT_TRUE(host_.Log().HasLog("m0_0<CLCC:***"));
    EXPECT_FALSE(host_.Log().HasLog("13912345678"));
    EXPECT_FALSE(host_.Log().HasLog("98684006"));
    // Searched after all commands over the whole log, so a secret logged anywhere, not just in the
    // trace line, is found.
    for (const TraceCase &c : kTraceCases) {
        if (c.secret != nullptr) {
            EXPECT_FALSE(host_.Log().HasLog(c.secret)) << c.secret;
        }
    }
}

TEST_F(AtEngineTest, ManualSearchAbortAnswersAtOnceAndHandsTheResultToTheHandler)
{
    // Switched on before the engine opens and back to false at the end of the test.
    property_set("const.vendor.ril.network.vexa.abort_manual_search", "true");
    Open({ { 0, 0 } });
    auto sent = Send([](AtResponse **out) {
        *out = reinterpret_cast<AtResponse *>(1); // must come back NULL
        return SendMultilineAtCommand("AT+COPS=?", "+COPS:", out);
    });
    // The result is here before the modem has sent anything: the call does not wait for the
    // search.
    SendResult result = at_test::Get(sent);
    EXPECT_EQ(result.ret, 0);
    EXPECT_FALSE(result.hasResponse);
    Modem().WaitFor("AT+COPS=?\r");
    Modem().Reply({ "+COPS: (2,\"CMCC\",\"CMCC\",\"46000\",7),,(0,1,2,3,4),(0,1,2)", "OK" });
    Modem().Reply({ "+COPS: 0,2,\"46000\",7" });
    auto search = UnsolRecorder::Get().Wait("+COPS: (");
    ASSERT_TRUE(search.has_value());
    // The second string carries the command, which tells the handler that this line is the search
    // result and not an ordinary +COPS line.
    ASSERT_TRUE(search->second.has_value());
    EXPECT_EQ(*search->second, "AT+COPS=?");
    auto later = UnsolRecorder::Get().Wait("+COPS: 0");
    ASSERT_TRUE(later.has_value());
    // The search ended with its result, so the next +COPS line comes without the command.
    EXPECT_FALSE(later->second.has_value());

    // A refused search ends the same way.
    result = at_test::Get(Send([](AtResponse **out) { return SendMultilineAtCommand("AT+COPS=?", "+COPS:", out); }));
    EXPECT_EQ(result.ret, 0);
    Modem().Reply({ "+CME ERROR: 30" });
    auto refused = UnsolRecorder::Get().Wait("+CME ERROR: 30");
    ASSERT_TRUE(refused.has_value());
    // The final error line is handed on with the command as well, since the sender has long
    // returned and could not be told.
    EXPECT_EQ(refused->second.value_or(""), "AT+COPS=?");
    property_set("const.vendor.ril.network.vexa.abort_manual_search", "false");
}

TEST_F(AtEngineTest, SecondCommandWhileOneIsPendingClearsIt)
{
    Open({ { 0, 0 } });
    // Runs on the channel's command thread, because GetAtContext looks up the context of the
    // calling thread.
    int32_t ret = Thread().Run([] {
        AtContext *ac = GetAtContext();
        // The Nolock variant takes no mutex itself, so the caller holds it, also while looking at
        // the response.
        pthread_mutex_lock(&ac->commandMutex);
        // A response planted by hand makes the channel look as if a command were still pending.
        ac->response = static_cast<AtResponse *>(calloc(1, sizeof(AtResponse)));
        int32_t result = AtSendCommandFullNolock("AT+CSQ", NO_RESULT, nullptr, nullptr, nullptr);
        bool cleared = ac->response == nullptr;
        pthread_mutex_unlock(&ac->commandMutex);
        // Both findings travel in one integer: 1 is not the expected error, so a response left in
        // place fails the check below.
        return cleared ? result : 1;
    });
    EXPECT_EQ(ret, AT_ERROR_COMMAND_PENDING);
    EXPECT_EQ(Exchange(SendPlain("AT+CSQ"), "AT+CSQ", { "OK" }).ret, 0);
}

TEST_F(AtEngineTest, TimeOutReportsTheMaskedCommandAndProbesWithOneSecond)
{
    // Set before the channel opens; the last check of the test finds the same 100 ms in its
    // context.
    SetAtCommandTimeoutForTest(100);
    Open({ { 0, 0 } });
    auto sent = SendPlain("AT+CPIN=\"1234\"");
    size_t at = Modem().WaitFor("AT+CPIN=\"1234\"\r").value_or(0);
    // The modem stays silent: the probe follows and gets no answer either.
    Modem().WaitFor("AT\r", at);
    SendResult result = at_test::Get(sent);
    EXPECT_EQ(result.ret, AT_ERROR_TIMEOUT);
    EXPECT_FALSE(result.hasResponse);
    EXPECT_EQ(at_test::g_timeoutSeen.calls, 1);
    // The handler saw the probe's deadline, so it ran before the command's own deadline was put
    // back.
    EXPECT_EQ(at_test::g_timeoutSeen.deadlineMs, AT_PROBE_TIMEOUT_MS);
    EXPECT_EQ(at_test::g_timeoutSeen.modem, 0);
    EXPECT_EQ(at_test::g_timeoutSeen.channel, 0);

    // Other reports may lie in between, so the records are picked by id and by their first
    // integer.
    std::vector<testkit::Report> records;
    for (const testkit::Report &report : host_.Reports()) {
        if (report.id == 2017 && !report.Ints().empty() && report.Ints()[0] == 242) {
            records.push_back(report);
        }
    }
    ASSERT_EQ(records.size(), 2u); // the command, then the probe
    std::vector<int32_t> expected(31, 0);
    expected[0] = 242;
    // The record stops at the equals sign: these 8 characters take the integers 1 to 8, and the
    // PIN does not appear.
    const char *shown = "AT+CPIN=";
    for (size_t i = 0; shown[i] != '\0'; i++) {
        expected[i + 1] = shown[i];
    }
    // 31 integers of 4 bytes each.
    EXPECT_EQ(records[0].bytes.size(), 124u);
    EXPECT_EQ(records[0].Ints(), expected);
    EXPECT_EQ(records[0].modemId, 0);
    std::vector<int32_t> probe(31, 0);
    probe[0] = 242;
    probe[1] = 'A';
    probe[2] = 'T';
    EXPECT_EQ(records[1].Ints(), probe);
    EXPECT_FALSE(host_.Log().HasLog("1234"));

    // The deadline is the command's again.
    EXPECT_EQ(Thread().Run([] { return GetAtContext()->timeoutMs.load(); }), 100);
}

// An answered probe spares the modem the time-out handler, but the command that started it still
// returns AT_ERROR_TIMEOUT.
TEST_F(AtEngineTest, AnsweredProbeAfterATimeOutLeavesTheModemAlone)
{
    SetAtCommandTimeoutForTest(100);
    Open({ { 0, 0 } });
    auto sent = SendPlain("AT^SYSCFGEX?");
    size_t at = Modem().WaitFor("AT^SYSCFGEX?\r").value_or(0);
    Modem().WaitFor("AT\r", at);
    Modem().Reply({ "OK" });
    SendResult result = at_test::Get(sent);
    EXPECT_EQ(result.ret, AT_ERROR_TIMEOUT);
    EXPECT_EQ(at_test::g_timeoutSeen.calls, 0);
    // A late answer of the timed-out command disturbs nothing.
    Modem().Reply({ "^SYSCFGEX: \"03\",3FFFFFFF,1,2,7FFFFFFFFFFFFFFF" });
    // The late line arrives with no command waiting for it, and the next command must still get
    // its own OK.
    EXPECT_EQ(Exchange(SendPlain("AT+CSQ"), "AT+CSQ", { "OK" }).success, 1);
}

TEST_F(AtEngineTest, WritesThatKeepFailingGiveUpAfterFiveAndProbe)
{
    // No pause between the attempts, so the five failures take no waiting time.
    SetAtWriteRetryIntervalForTest(0);
    Open({ { 0, 0 } });
    // The responder answers the probe; without it the probe would time out and the handler would
    // be called.
    Modem().SetResponder(at_test::ModemEnd::AnswerOk());
    // 20485 characters in all, refused for their length before anything is written, so each
    // attempt fails the same way.
    std::string tooLong = "AT^X=" + std::string(20480, '1');
    auto sent = SendPlain(tooLong);
    SendResult result = at_test::Get(sent);
    EXPECT_EQ(result.ret, AT_ERROR_WRITE_FAILED);
    EXPECT_EQ(host_.Log().CountLog("len is exceed"), 5u);
    EXPECT_EQ(Modem().Received(), "AT\r"); // only the probe went out, and it was answered
    EXPECT_EQ(at_test::g_timeoutSeen.calls, 0);
}

} // namespace
