// Channels that end while the engine runs: a hang-up, an end of file, a
// port closed by its command thread, the sender ports of a modem closed on
// a reset, the reader's own end. Each ends what it must and nothing more.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>

#include <string>

#include "at_engine_fixture.h"

namespace {

using at_test::AtEngineTest;
using at_test::CommandThread;
using at_test::SendResult;
using at_test::UnsolCall;
using at_test::UnsolRecorder;

class AtChannelCloseTest : public AtEngineTest {
protected:
    // Every open channel but `except` still answers a command.
    void ExpectOthersServe(std::initializer_list<std::pair<int, int>> channels)
    {
        for (auto [modem, channel] : channels) {
            SCOPED_TRACE("m" + std::to_string(modem) + " c" + std::to_string(channel));
            SendResult result = Exchange(SendPlain("AT+CSQ", modem, channel), "AT+CSQ", { "+CSQ: 20,99", "OK" },
                modem, channel);
            EXPECT_EQ(result.ret, 0);
            EXPECT_EQ(result.success, 1);
            size_t before = UnsolRecorder::Get().Calls().size();
            Modem(modem, channel).Reply({ "+CREG: 1" });
            auto call = UnsolRecorder::Get().Wait("+CREG: 1", before);
            ASSERT_TRUE(call.has_value());
            EXPECT_EQ(call->modem, modem);
            EXPECT_EQ(call->channel, channel);
        }
    }
};

TEST_F(AtChannelCloseTest, HangUpWhileACommandWaitsEndsThatChannelOnly)
{
    Open({ { 0, 0 }, { 0, 1 }, { 1, 0 } });
    auto pending = SendPlain("AT+COPS?", 0, 1);
    Modem(0, 1).WaitFor("AT+COPS?\r");
    Modem(0, 1).HangUp();
    SendResult result = at_test::Get(pending);
    EXPECT_EQ(result.ret, AT_ERROR_CHANNEL_CLOSED);
    EXPECT_FALSE(result.hasResponse);
    ExpectOthersServe({ { 0, 0 }, { 1, 0 } });
    // Later commands on the ended channel fail at once.
    EXPECT_EQ(at_test::Get(SendPlain("AT", 0, 1)).ret, AT_ERROR_CHANNEL_CLOSED);
    size_t ended = 0;
    for (const testkit::LogLine &line : host_.Log().Lines()) {
        ended += line.text.find("m0 c1 ") != std::string::npos && line.text.find("channel ends") != std::string::npos;
    }
    EXPECT_EQ(ended, 1u); // a hang-up reads as an end of file or as an error, by the kernel

}

// The end of file stays readable for ever: a reader that kept polling the
// descriptor would spin; the channel is dropped once instead.
TEST_F(AtChannelCloseTest, EndOfFileEndsThatChannelOnce)
{
    int sockets[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets), 0);
    AddDevice(0, 2, sockets[0]);
    Open({ { 0, 0 }, { 1, 0 } });
    auto pending = SendPlain("AT+CSQ", 0, 2);
    std::string seen;
    char buffer[64];
    while (seen.find("AT+CSQ\r") == std::string::npos) {
        ssize_t n = read(sockets[1], buffer, sizeof(buffer));
        ASSERT_GT(n, 0);
        seen.append(buffer, static_cast<size_t>(n));
    }
    shutdown(sockets[1], SHUT_WR);
    EXPECT_EQ(at_test::Get(pending).ret, AT_ERROR_CHANNEL_CLOSED);
    for (int round = 0; round < 20; round++) {
        ExpectOthersServe({ { 0, 0 }, { 1, 0 } });
    }
    EXPECT_EQ(host_.Log().CountLog("m0 c2 end of file, channel ends"), 1u);
    EXPECT_EQ(host_.Log().CountLog("m0 c2 no longer read"), 1u);
    close(sockets[1]);
}

TEST_F(AtChannelCloseTest, CloseAtPortReleasesTheContextOnceTheReaderLetsGo)
{
    Open({ { 0, 0 }, { 0, 1 }, { 0, 2 } });
    EXPECT_EQ(LiveAtContextCountForTest(), 3);
    size_t mark = host_.Log().Size();
    Thread(0, 1).ClosePort();
    ASSERT_TRUE(host_.Log().WaitLog("m0 c1 no longer read", mark).has_value());
    EXPECT_EQ(LiveAtContextCountForTest(), 2);
    EXPECT_EQ(GetAtContextWithIndex(0, 1), nullptr);
    ExpectOthersServe({ { 0, 0 }, { 0, 2 } });
    EXPECT_EQ(at_test::Get(SendPlain("AT", 0, 1)).ret, AT_ERROR_GENERIC); // the thread has no context any more
}

// The reader waits on a copy of each descriptor of its own; a port closed
// by its command thread must still end at the device, or the modem would
// never see it closed and a reopened port would share it with the old one.
TEST_F(AtChannelCloseTest, AClosedPortIsClosedAtTheDeviceOnceTheReaderLetsGo)
{
    int sockets[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets), 0);
    AddDevice(0, 2, sockets[0]);
    Open({ { 0, 0 } });
    size_t mark = host_.Log().Size();
    Thread(0, 2).ClosePort();
    ASSERT_TRUE(host_.Log().WaitLog("m0 c2 no longer read", mark).has_value());
    struct pollfd peer = { sockets[1], POLLIN, 0 };
    ASSERT_EQ(poll(&peer, 1, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(at_test::kSafetyDeadline).count())), 1);
    char byte;
    EXPECT_EQ(read(sockets[1], &byte, 1), 0); // the end of file: no descriptor of the device is left open
    ExpectOthersServe({ { 0, 0 } });
    close(sockets[1]);
}

TEST_F(AtChannelCloseTest, ClosingTheSenderPortsOfAModemWakesItsSendersOnly)
{
    Open({ { 0, 0 }, { 1, 0 }, { 1, 1 } });
    auto first = SendPlain("AT+CGATT?", 1, 0);
    auto second = SendPlain("AT+CEREG?", 1, 1);
    Modem(1, 0).WaitFor("AT+CGATT?\r");
    Modem(1, 1).WaitFor("AT+CEREG?\r");
    std::thread reset([] {
        SetOstrelModemId(1);
        CloseSenderAtPort();
    });
    reset.join();
    EXPECT_EQ(at_test::Get(first).ret, AT_ERROR_CHANNEL_CLOSED);
    EXPECT_EQ(at_test::Get(second).ret, AT_ERROR_CHANNEL_CLOSED);
    EXPECT_EQ(at_test::Get(SendPlain("AT", 1, 0)).ret, AT_ERROR_CHANNEL_CLOSED);
    ExpectOthersServe({ { 0, 0 } });
}

// A reset line closes the modem's ports from its unsolicited handler, on
// the reader thread, while the reader holds that channel's command mutex.
TEST_F(AtChannelCloseTest, HandlerThatClosesItsOwnModemsPortsDoesNotDeadlock)
{
    Open({ { 0, 0 }, { 0, 1 }, { 1, 0 } });
    UnsolRecorder::Get().SetHook([](const UnsolCall &call) {
        if (call.line == "^RESET: 0") {
            CloseSenderAtPort();
        }
    });
    auto pending = SendPlain("AT+CLCC", 0, 1);
    Modem(0, 1).WaitFor("AT+CLCC\r");
    Modem(0, 0).Reply({ "^RESET: 0", "+CREG: 1" });
    ASSERT_TRUE(UnsolRecorder::Get().Wait("^RESET: 0").has_value());
    EXPECT_EQ(at_test::Get(pending).ret, AT_ERROR_CHANNEL_CLOSED);
    UnsolRecorder::Get().SetHook(nullptr);
    ExpectOthersServe({ { 1, 0 } });
    // The line behind the reset on the closed channel was not handed out.
    for (const UnsolCall &call : UnsolRecorder::Get().Calls()) {
        EXPECT_FALSE(call.line == "+CREG: 1" && call.modem == 0) << call.line;
    }
}

TEST_F(AtChannelCloseTest, ReaderEndReleasesEverySenderAndLaterCommandsFail)
{
    Open({ { 0, 0 }, { 2, 3 } });
    auto pending = SendPlain("AT^HCSQ?", 2, 3);
    Modem(2, 3).WaitFor("AT^HCSQ?\r");
    StopAtReaderForTest();
    EXPECT_EQ(GetTidReader(), pthread_t {});
    EXPECT_EQ(at_test::Get(pending).ret, AT_ERROR_CHANNEL_CLOSED);
    EXPECT_EQ(at_test::Get(SendPlain("AT", 0, 0)).ret, AT_ERROR_CHANNEL_CLOSED);
    EXPECT_EQ(at_test::Get(SendPlain("AT", 2, 3)).ret, AT_ERROR_CHANNEL_CLOSED);
}

} // namespace
