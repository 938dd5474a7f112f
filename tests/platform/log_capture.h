// Collects the platform log records of a test through the log sink.
#ifndef TESTS_PLATFORM_LOG_CAPTURE_H
#define TESTS_PLATFORM_LOG_CAPTURE_H

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "platform_log.h"

struct LogRecord {
    int level;
    std::string tag;
    std::string text;
};

// Registered as the sink from construction to destruction. Copying is off because the sink holds
// the address of this one object.
class LogCapture {
public:
    LogCapture() { StandinLogSetSink(&LogCapture::Sink, this); }
    ~LogCapture() { StandinLogSetSink(nullptr, nullptr); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // Returns a copy made under the lock, so a test can walk it while other threads still log.
    std::vector<LogRecord> Records()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return records_;
    }
    // Goes through Records() without locking here, as mutex_ cannot be locked twice by one thread.
    std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        for (const auto &r : Records()) {
            texts.push_back(r.text);
        }
        return texts;
    }
    // Counts records whose whole text is equal, not those that contain it.
    size_t Count(const std::string &text)
    {
        auto texts = Texts();
        return static_cast<size_t>(std::count(texts.begin(), texts.end(), text));
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        records_.clear();
    }

private:
    // Static to serve as a plain callback; ctx brings the object back.
    static void Sink(int level, const char *tag, const char *text, void *ctx)
    {
        auto *self = static_cast<LogCapture *>(ctx);
        std::lock_guard<std::mutex> lock(self->mutex_);
        self->records_.push_back({ level, tag, text });
    }
    std::mutex mutex_;
    std::vector<LogRecord> records_;
};

#endif
