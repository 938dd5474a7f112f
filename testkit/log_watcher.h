/*
 * Collects the platform log lines of the process (through the stand-in
 * log's sink) so that a test can wait for a line instead of sleeping.
 */
#ifndef TESTKIT_LOG_WATCHER_H
#define TESTKIT_LOG_WATCHER_H

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testkit_common.h"

namespace testkit {

struct LogLine {
    size_t index = 0; // position in the watcher's collection
    int level = 0;    // 3 debug .. 6 error
    std::string tag;  // the platform tag ("Rilvendor")
    std::string text; // module tag and message, as the log formatted them
};

class LogWatcher {
public:
    // Starts collecting at once; several watchers may live side by side.
    LogWatcher();
    ~LogWatcher();
    LogWatcher(const LogWatcher &) = delete;
    LogWatcher &operator=(const LogWatcher &) = delete;

    // First line at or after `from` whose text contains `part`; waits for it.
    std::optional<LogLine> WaitLog(std::string_view part, size_t from = 0);
    std::optional<LogLine> WaitLogWhere(const std::function<bool(const LogLine &)> &match, size_t from = 0);
    // The same without waiting.
    bool HasLog(std::string_view part, size_t from = 0) const;
    size_t CountLog(std::string_view part) const;

    std::vector<LogLine> Lines() const;
    size_t Size() const;

private:
    static void Sink(int level, const char *tag, const char *text, void *ctx);
    void Add(int level, const char *tag, const char *text);

    mutable std::mutex mutex_;
    std::condition_variable cond_;
    std::vector<LogLine> lines_;
};

} // namespace testkit

#endif
