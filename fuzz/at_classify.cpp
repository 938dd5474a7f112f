// Line classification with a command pending: a command type and prefix,
// perhaps a PDU for the "> " prompt, then the modem's lines, through
// ProcessLine and ProcSmsLine; the answer through GetAtCmeError,
// GetAtCmsError and FreeAtResponse. Input: [type][prefix line][pdu
// line][lines...]. Lines that are no part of the answer reach a handler that
// reads them.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "at_channel.h"
#include "at_engine_testing.h"
#include "harness.h"

namespace {

void ReadUnsolicited(const char *line, const char *second)
{
    fuzz::ConsumeString(line);
    fuzz::ConsumeString(second);
}

AtContext *Channel()
{
    static AtContext *ac = [] {
        // Writes of PDU pieces go nowhere; nothing is read from it.
        int fd = open("/dev/null", O_RDWR | O_CLOEXEC);
        if (fd < 0 || AttachAtChannelForTest(fd, ReadUnsolicited, nullptr) != 0) {
            std::abort();
        }
        return GetAtContext();
    }();
    return ac;
}

void ReadAnswer(const AtResponse *response)
{
    (void)GetAtCmeError(response);
    (void)GetAtCmsError(response);
    if (response == nullptr) {
        return;
    }
    fuzz::ConsumeString(response->finalResponse);
    for (const AtLine *line = response->intermediates; line != nullptr; line = line->next) {
        fuzz::ConsumeString(line->line);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    fuzz::BeginInput(0, 0);
    AtContext *ac = Channel();
    uint8_t kind = in.U8();
    std::string prefix = in.Line();
    std::string pdu = in.Line();
    bool pending = (kind & 0x80) == 0;
    ac->commandType = kind % 5;
    ac->responsePrefix = prefix.c_str();
    ac->smsPdu = (kind & 0x40) != 0 ? pdu.c_str() : nullptr;
    ac->response = pending ? static_cast<AtResponse *>(calloc(1, sizeof(AtResponse))) : nullptr;
    ac->responseComplete = 0;
    clock_gettime(CLOCK_MONOTONIC, &ac->commandDeadline);
    ac->commandDeadline.tv_sec += 5;
    while (!in.Empty()) {
        std::string text = in.Line();
        std::vector<char> line(text.begin(), text.end());
        line.push_back('\0');
        ProcessLine(ac, line.data());
    }
    AtResponse *response = ac->response;
    ac->response = nullptr;
    ac->responsePrefix = nullptr;
    ac->smsPdu = nullptr;
    ac->responseComplete = 0;
    // An SMS header whose PDU line never came waits no longer than its input.
    free(ac->pendingSmsHeader);
    ac->pendingSmsHeader = nullptr;
    ReadAnswer(response);
    FreeAtResponse(response);
    return 0;
}
