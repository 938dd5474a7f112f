// Link-time stand-ins around the library: every call to ReportStreamData or
// property_set from the library's objects lands here (--wrap).
#include "test_wraps.h"

#include <condition_variable>
#include <cstring>
#include <mutex>

#include "testkit_common.h"

namespace captest {
namespace {

struct Wraps {
    std::mutex mutex;
    std::condition_variable cond;
    std::vector<StreamRecord> streams;
    std::string failingKey;
    size_t refused = 0;
};

Wraps &State()
{
    static Wraps *wraps = new Wraps; // library threads may still call in at exit
    return *wraps;
}

} // namespace

int32_t StreamRecord::Int() const
{
    int32_t out = 0;
    if (value.size() >= sizeof(out)) {
        std::memcpy(&out, value.data(), sizeof(out));
    }
    return out;
}

std::vector<StreamRecord> Streams()
{
    std::lock_guard<std::mutex> guard(State().mutex);
    return State().streams;
}

size_t StreamCount()
{
    std::lock_guard<std::mutex> guard(State().mutex);
    return State().streams.size();
}

std::optional<StreamRecord> WaitStream(uint16_t type, size_t count)
{
    Wraps &w = State();
    std::unique_lock<std::mutex> lock(w.mutex);
    std::optional<StreamRecord> found;
    auto seen = [&] {
        size_t n = 0;
        for (const auto &s : w.streams) {
            if (s.type == type && ++n == count) {
                found = s;
                return true;
            }
        }
        return false;
    };
    w.cond.wait_for(lock, testkit::kSafetyDeadline, seen);
    return found;
}

void FailPropertySet(const std::string &key)
{
    std::lock_guard<std::mutex> guard(State().mutex);
    State().failingKey = key;
}

size_t RefusedPropertySets()
{
    std::lock_guard<std::mutex> guard(State().mutex);
    return State().refused;
}

} // namespace captest

extern "C" int32_t __real_property_set(const char *key, const char *value);

extern "C" void __wrap_ReportStreamData(int32_t len, const void *value, uint16_t type)
{
    captest::StreamRecord record;
    record.type = type;
    record.len = len;
    if (value != nullptr && len > 0) {
        const auto *bytes = static_cast<const uint8_t *>(value);
        record.value.assign(bytes, bytes + len);
    }
    captest::Wraps &w = captest::State();
    std::lock_guard<std::mutex> guard(w.mutex);
    w.streams.push_back(std::move(record));
    w.cond.notify_all();
}

extern "C" int32_t __wrap_property_set(const char *key, const char *value)
{
    {
        captest::Wraps &w = captest::State();
        std::lock_guard<std::mutex> guard(w.mutex);
        if (key != nullptr && !w.failingKey.empty() && w.failingKey == key) {
            ++w.refused;
            return -1;
        }
    }
    return __real_property_set(key, value);
}
