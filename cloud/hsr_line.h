// The high-speed-rail line files, their pushes and the modem's line reports:
// what the cloud code shares between its files and with its tests.
#ifndef OSTREL_CLOUD_HSR_LINE_H
#define OSTREL_CLOUD_HSR_LINE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cloud_text.h"
#include "ril_core.h"

namespace hsr {

constexpr int32_t WRITTEN_INDEX_BASE = 2000;  // indexes and line ids from here name written files
constexpr size_t MAX_SENT_TEXT = MAX_PIECES * PIECE_LEN;
constexpr int32_t PUSH_MAX_COMMANDS = 256;
constexpr int32_t LAST_SEQUENCE = 255;
constexpr const char *WRITTEN_ROOT = "/data/vendor/cellular_cloud/highspeedrail5g";

// Values a reader-thread handler hands to its posted work; the posts carry
// no pointer, so a post that never runs leaves only its entry here.
template <typename T>
class ModemQueue {
public:
    void Push(int32_t modemId, T value)
    {
        Slot &slot = slots_[Index(modemId)];
        std::lock_guard<std::mutex> lock(slot.mutex);
        slot.values.push_back(std::move(value));
    }
    std::optional<T> Pop(int32_t modemId)
    {
        Slot &slot = slots_[Index(modemId)];
        std::lock_guard<std::mutex> lock(slot.mutex);
        if (slot.values.empty()) {
            return std::nullopt;
        }
        T value = std::move(slot.values.front());
        slot.values.pop_front();
        return value;
    }

private:
    static size_t Index(int32_t modemId)
    {
        return modemId >= 0 && modemId < MODEM_MAX ? static_cast<size_t>(modemId) : 0;
    }
    struct Slot {
        std::mutex mutex;
        std::deque<T> values;
    };
    std::array<Slot, MODEM_MAX> slots_;
};

struct LineIndexCount {
    int32_t lteMaxIndex;
    int32_t nrMaxIndex;
};

struct LineIndexInfo {
    std::string plmn;
    std::vector<int32_t> lineIndex; // 1 to 10 line ids
};

// The readers (indexes below 2000 name package files, from 2000 on written files).
void GetLineIndexDataCount(const char *plmn, const char *type, LineIndexCount *counts);
int32_t GetLineDetailDataCount(const char *plmn, int32_t lineId, const char *type);
char *GetLineIndexData(const char *plmn, int32_t index, const char *type);
char *GetLineDetailData(const char *plmn, int32_t lineId, int32_t fileIndex, const char *type);

// A file text that may be sent: read, not empty, at most maxLen characters
// and fit for a quoted field. Logs the reason of a refusal.
enum class TextCheck { OK, UNREADABLE, TOO_LARGE };
TextCheck CheckLineText(const char *text, size_t maxLen);

// The PLMN bytes of the empty records: "46001" gives 0406000000010F00.
std::string PlmnBytes(std::string_view plmn);

// The line-index push on the calling thread (the refresh runs it for its PLMN).
void CloudLineHandleLineRegisterPlmn(const std::string &plmn);
void CloudLineHandleLineIndex(const LineIndexInfo &info);

// One "^REPORTCLOUDDATA" hex text as the handlers read it.
struct CloudDataReport {
    uint32_t msgClass = 0;
    uint32_t opid = 0;
    uint32_t reportKind = 0;
    std::string plmn;
    std::vector<uint16_t> lineIds;  // kind 3
    uint16_t lineIndex = 0;         // kind 4
    uint16_t nodeId = 0;
    uint8_t direction = 0;
};
constexpr size_t REPORT_HEAD_LEN = 42;
constexpr size_t REPORT_NODE_LEN = 52;
constexpr size_t REPORT_INDEX_HEAD_LEN = 46;
// false when the text is too short for its kind or a field is not hexadecimal.
bool ParseCloudDataReport(std::string_view text, CloudDataReport &out);

// The nodes of one node-quality file: ids ascending, quality 0 the stretches looked for.
constexpr int32_t MAX_NODES = 200;
struct HsrNodes {
    std::vector<int32_t> ids;
    std::vector<int32_t> qualities;
};
// false ("not parsed") for more than 200 nodes, a text shorter than its
// nodes, or a field that is not hexadecimal.
bool ParseHsrNodeQuality(std::string_view text, HsrNodes &out);

// The little-endian field of nbytes at character offset off, or nullopt.
std::optional<uint32_t> ReadLeHex(std::string_view text, size_t off, size_t nbytes);

} // namespace hsr

#endif
