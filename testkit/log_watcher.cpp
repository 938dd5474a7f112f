#include "log_watcher.h"

#include <algorithm>

#include "platform_log.h"

namespace testkit {

namespace {

// The stand-in log has one sink; it fans out to every live watcher. The
// sink is installed once and never removed: removing it would have to take
// the log's lock while a logging thread holds the log's lock and waits for
// this registry.
std::mutex &RegistryMutex()
{
    static std::mutex *mutex = new std::mutex;
    return *mutex;
}

std::vector<LogWatcher *> &Registry()
{
    static std::vector<LogWatcher *> *watchers = new std::vector<LogWatcher *>;
    return *watchers;
}

std::once_flag g_sinkOnce;

} // namespace

LogWatcher::LogWatcher()
{
    {
        std::lock_guard<std::mutex> guard(RegistryMutex());
        Registry().push_back(this);
    }
    std::call_once(g_sinkOnce, [] { StandinLogSetSink(&LogWatcher::Sink, nullptr); });
}

LogWatcher::~LogWatcher()
{
    std::lock_guard<std::mutex> guard(RegistryMutex());
    auto &watchers = Registry();
    watchers.erase(std::remove(watchers.begin(), watchers.end(), this), watchers.end());
}

void LogWatcher::Sink(int level, const char *tag, const char *text, void *ctx)
{
    std::lock_guard<std::mutex> guard(RegistryMutex());
    for (LogWatcher *watcher : Registry()) {
        watcher->Add(level, tag, text);
    }
}

void LogWatcher::Add(int level, const char *tag, const char *text)
{
    std::lock_guard<std::mutex> guard(mutex_);
    LogLine line;
    line.index = lines_.size();
    line.level = level;
    line.tag = tag != nullptr ? tag : "";
    line.text = text != nullptr ? text : "";
    lines_.push_back(std::move(line));
    cond_.notify_all();
}

std::optional<LogLine> LogWatcher::WaitLogWhere(const std::function<bool(const LogLine &)> &match, size_t from)
{
    std::unique_lock<std::mutex> lock(mutex_);
    const auto deadline = std::chrono::steady_clock::now() + kSafetyDeadline;
    size_t next = from;
    for (;;) {
        for (; next < lines_.size(); ++next) {
            if (match(lines_[next])) {
                return lines_[next];
            }
        }
        if (cond_.wait_until(lock, deadline) == std::cv_status::timeout && next == lines_.size()) {
            return std::nullopt;
        }
    }
}

std::optional<LogLine> LogWatcher::WaitLog(std::string_view part, size_t from)
{
    return WaitLogWhere([part](const LogLine &line) { return line.text.find(part) != std::string::npos; }, from);
}

bool LogWatcher::HasLog(std::string_view part, size_t from) const
{
    std::lock_guard<std::mutex> guard(mutex_);
    for (size_t i = from; i < lines_.size(); ++i) {
        if (lines_[i].text.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

size_t LogWatcher::CountLog(std::string_view part) const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(),
        [part](const LogLine &line) { return line.text.find(part) != std::string::npos; }));
}

std::vector<LogLine> LogWatcher::Lines() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return lines_;
}

size_t LogWatcher::Size() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return lines_.size();
}

} // namespace testkit
