// Platform log: one line per record to a file or standard error, and an
// optional sink for tests.
#include "platform_log.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// Formats each log record into one line, writes it to a file or standard error and passes the text
// to an optional sink. Text and line are built without a lock; the mutex in the shared LogState
// then covers opening, writing and the sink call, which keeps lines and sink calls in the same
// order. The output is opened by the first record or by StandinLogReopen.
struct LogState {
    std::mutex mutex;
    bool opened = false;
    int fd = STDERR_FILENO;
    StandinLogSink sink = nullptr;
    void *sinkCtx = nullptr;
};

// Never destroyed: other threads may log while the process exits.
LogState &State()
{
    static LogState *state = new LogState;
    return *state;
}

// Caller holds the mutex.
void OpenLocked(LogState &state)
{
    // Standard error is not owned by the log and must stay open; any other descriptor came from
    // the open below.
    if (state.fd != STDERR_FILENO) {
        close(state.fd);
        state.fd = STDERR_FILENO;
    }
    // Set before the attempt, so a path that cannot be opened is reported once and not retried for
    // every record.
    state.opened = true;
    const char *path = std::getenv("OSTREL_RIL_LOG");
    if (path == nullptr || path[0] == '\0') {
        return;
    }
    int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::fprintf(stderr, "standin_log: cannot open %s (errno %d), logging to stderr\n", path, errno);
        return;
    }
    state.fd = fd;
}

char LevelLetter(int level)
{
    static const char kLetters[] = { 'D', 'I', 'W', 'E', 'F' };
    return (level >= 3 && level <= 7) ? kLetters[level - 3] : '?';
}

// "%{public}s" and "%{private}d" are read as "%s" and "%d".
std::string PlainFormat(std::string_view fmt)
{
    std::string out;
    out.reserve(fmt.size());
    for (size_t i = 0; i < fmt.size(); ++i) {
        out += fmt[i];
        if (fmt[i] != '%' || i + 1 >= fmt.size()) {
            continue;
        }
        // Copies both signs of "%%" together. Otherwise the second would look like the start of a
        // conversion, and a marker behind it would be lost from the text.
        if (fmt[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        for (std::string_view marker : { std::string_view("{public}"), std::string_view("{private}") }) {
            if (fmt.substr(i + 1, marker.size()) == marker) {
                i += marker.size();
                break;
            }
        }
    }
    return out;
}

std::string FormatText(const char *fmt, va_list args)
{
    std::string plain = PlainFormat(fmt);
    va_list sizing;
    // Formatting runs twice, once to measure and once to write, and each run uses up its va_list;
    // hence the copy.
    va_copy(sizing, args);
    int need = std::vsnprintf(nullptr, 0, plain.c_str(), sizing);
    va_end(sizing);
    if (need < 0) {
        return "<unformattable log record>";
    }
    // vsnprintf also writes a terminator, so the buffer gets one extra byte, which the resize
    // below drops.
    std::string text(static_cast<size_t>(need) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), plain.c_str(), args);
    text.resize(static_cast<size_t>(need));
    return text;
}

void WriteAll(int fd, const std::string &line)
{
    size_t done = 0;
    while (done < line.size()) {
        ssize_t n = write(fd, line.data() + done, line.size() - done);
        // An interrupted write is repeated and a partial one resumes at done. Any other failure
        // drops the rest of the line silently.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        done += static_cast<size_t>(n);
    }
}

} // namespace

extern "C" int HiLogPrintDictNew(int type, int level, unsigned int domain, const char *tag, unsigned int buildId,
    unsigned int fmtOffset, const char *fmt, ...)
{
    if (fmt == nullptr || tag == nullptr) {
        return -1;
    }
    va_list args;
    va_start(args, fmt);
    std::string text = FormatText(fmt, args);
    va_end(args);

    // One record, one line: line breaks inside the text would split it.
    std::string line;
    // The 4 covers the level letter, two blanks and the final line break.
    line.reserve(text.size() + std::char_traits<char>::length(tag) + 4);
    line += LevelLetter(level);
    line += ' ';
    line += tag;
    line += ' ';
    std::string_view body = text;
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) {
        body.remove_suffix(1);
    }
    for (char c : body) {
        line += (c == '\n' || c == '\r') ? ' ' : c;
    }
    line += '\n';

    LogState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.opened) {
        OpenLocked(state);
    }
    WriteAll(state.fd, line);
    if (state.sink != nullptr) {
        // The sink gets the text with its line breaks intact, unlike the written line; the
        // returned length also counts them.
        state.sink(level, tag, text.c_str(), state.sinkCtx);
    }
    return static_cast<int>(text.size());
}

extern "C" void StandinLogSetSink(StandinLogSink sink, void *ctx)
{
    LogState &state = State();
    // The same lock covers the sink call, so a running sink finishes first, and function and
    // context change together.
    std::lock_guard<std::mutex> lock(state.mutex);
    state.sink = sink;
    state.sinkCtx = ctx;
}

extern "C" void StandinLogReopen(void)
{
    LogState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    OpenLocked(state);
}
