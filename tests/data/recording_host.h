// A minimal host table for unit tests that call the data service directly:
// it records every completion and report, and the log lines.
#ifndef TESTS_DATA_RECORDING_HOST_H
#define TESTS_DATA_RECORDING_HOST_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "data_services.h"
#include "platform_log.h"
#include "ril_core.h"

namespace datatest {

// Captures what the data service hands back to its host, so a test can call the service directly
// and check the outcome afterwards. UseRecordingHost installs the callbacks and empties the shared
// Records(); the callbacks then append to it, and Logged, AnswersOf and AnswerOf search it.
// Nothing here takes a lock, so callbacks and checks must not overlap.
struct Answer {
    void *token;
    int32_t error;
    size_t responseLen;
    int32_t status = 0; // first record's status and cid when a DataCallResponse came with it
    int32_t cid = 0;
};

struct Recorded {
    std::vector<Answer> answers;
    std::vector<int32_t> reports;
    std::vector<std::string> log;
};

inline Recorded &Records()
{
    static Recorded records;
    return records;
}

inline void RecordCompletion(void *token, int32_t error, const void *response, size_t responseLen, int32_t)
{
    Answer answer { token, error, responseLen };
    // A null or shorter response leaves status and cid at 0, which reads like a record holding
    // zeros; responseLen tells them apart.
    if (response != nullptr && responseLen >= sizeof(DataCallResponse)) {
        DataCallResponse record;
        memcpy(&record, response, sizeof(record));
        answer.status = record.status;
        answer.cid = record.cid;
    }
    Records().answers.push_back(answer);
}

inline void RecordReport(int32_t id, const void *, size_t, int32_t)
{
    Records().reports.push_back(id);
}

inline void RecordLog(int, const char *, const char *text, void *)
{
    Records().log.emplace_back(text);
}

inline const VrilEnv kRecordingHost = { RecordCompletion, RecordReport, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr };

inline void UseRecordingHost(int32_t modemId)
{
    SetRilEnvEx(&kRecordingHost);
    StandinLogSetSink(RecordLog, nullptr);
    // Cleared after both hooks are installed, so anything recorded while installing them is
    // dropped too.
    Records() = Recorded {};
    SetOstrelModemId(modemId);
}

inline bool Logged(const std::string &text)
{
    for (const auto &line : Records().log) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Counts repeats, so a request answered twice shows up as 2.
inline size_t AnswersOf(const void *token)
{
    size_t count = 0;
    for (const auto &answer : Records().answers) {
        count += answer.token == token ? 1 : 0;
    }
    return count;
}

// Returns the first match; the pointer goes stale once another completion is appended or the
// records are reset.
inline const Answer *AnswerOf(const void *token)
{
    for (const auto &answer : Records().answers) {
        if (answer.token == token) {
            return &answer;
        }
    }
    return nullptr;
}

} // namespace datatest

#endif
