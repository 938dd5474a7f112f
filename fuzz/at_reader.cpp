// Line input of a channel: a byte stream from the modem, cut into reads at
// points the input chooses, through ReadLine and ReadLineInner over the
// 6144-byte read buffer (the "> " prompt included), each line through the
// masked trace. Input: repeated [two bytes: read size][that many bytes].
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "at_channel.h"
#include "at_engine_testing.h"
#include "harness.h"

namespace {

int g_pipe[2] = { -1, -1 };

AtContext *Channel()
{
    static AtContext *ac = [] {
        if (pipe2(g_pipe, O_NONBLOCK | O_CLOEXEC) != 0 || AttachAtChannelForTest(g_pipe[0], nullptr, nullptr) != 0) {
            std::abort();
        }
        return GetAtContext();
    }();
    return ac;
}

size_t Pending()
{
    int count = 0;
    return ioctl(g_pipe[0], FIONREAD, &count) == 0 && count > 0 ? static_cast<size_t>(count) : 0;
}

void TakeLines(AtContext *ac, char *line, bool plain)
{
    while (line != nullptr) {
        fuzz::ConsumeString(line);
        PrintReadLine(plain, ac, line);
        ReadLineInner(ac, &line);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    fuzz::BeginInput(0, 0);
    AtContext *ac = Channel();
    // Each input starts with an empty read buffer.
    ac->readBuffer[0] = '\0';
    ac->lineStart = ac->readBuffer;
    ac->readEnd = ac->readBuffer;
    bool plain = (in.U8() & 1) != 0;
    while (!in.Empty()) {
        std::string chunk = in.Bytes(in.U16() % 8192 + 1);
        if (write(g_pipe[1], chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) {
            std::abort();
        }
        // A read takes at most what the buffer has room for: the rest waits
        // for the next read, as on a channel.
        while (Pending() > 0) {
            char *line = nullptr;
            if (ReadLine(ac, &line) != 0) {
                std::abort();
            }
            TakeLines(ac, line, plain);
        }
    }
    return 0;
}
