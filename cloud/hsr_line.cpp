// The modem's high-speed-rail line reports ("^REPORTCLOUDDATA"): line-index
// and line-detail records for the lines it asks about, and look-ahead hints
// to the booster from the node-quality data of the line the phone is on.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "at_channel.h"
#include "at_tok.h"
#include "band_comb.h"
#include "cloud_services.h"
#include "ext_services.h"
#include "hsr_line.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"

namespace hsr {
namespace {

constexpr uint32_t REPORT_RPLMN = 2;
constexpr uint32_t REPORT_INDEX = 3;
constexpr uint32_t REPORT_NODE = 4;
constexpr size_t RECORD_HEADER_LEN = 46;
constexpr size_t MAX_RECORD_LEN = 1500;   // three pieces of 500
constexpr int32_t ANSWER_MAX_RECORDS = 255; // sequences 1 to 254, then 255
constexpr size_t PATH_MAX_LEN = 128;
constexpr size_t VERSION_MAX = 9;
constexpr int FIVE_NODES = 5;
constexpr uint16_t MODULE_ID_NETWORK_REPORT = 3;
constexpr uint16_t MODULE_ID_RIL = 101;
constexpr uint16_t BOOSTER_TLV_HSR_LINE_ID_LIST = 3002;
constexpr int32_t BOOSTER_STREAM_MAX = 20476;

struct HsrNodeCache {
    char plmn[7] = {0};
    uint8_t isEnabled = 0;
    uint8_t isNextLineLoaded = 0;
    int mValue = 0;
    int nValue = 0;
    int prevLineIndex = 0;
    int lastDirection = 0;
    int lineIndex = 0;
    int reportedNodeIdx = 0;
    HsrNodes nodes;
    int NodeNum() const { return static_cast<int>(nodes.ids.size()); }
};

// Cleared by modem 0's initialisation on channel 0 while node reports run on the cloud channel.
std::mutex g_hsrNodeCacheMutex;
HsrNodeCache g_hsrNodeCache;

ModemQueue<std::string> &ReportQueue()
{
    static auto *queue = new ModemQueue<std::string>();
    return *queue;
}

void Log(int32_t level, const char *func, const char *text)
{
    LogModemText(level, TAG_CLOUD, func, text);
}

// As hex text: message class 0 and opid (four bytes each), a zero byte, the
// data type (four bytes), the sequence (one byte) and the version's characters.
std::string RecordHeader(uint32_t opid, uint32_t dataType, int sequence, const std::string &version)
{
    std::vector<uint8_t> bytes(14, 0);
    WriteLe32(bytes.data() + 4, opid);
    WriteLe32(bytes.data() + 9, dataType);
    bytes[13] = static_cast<uint8_t>(sequence);
    bytes.insert(bytes.end(), version.begin(), version.end());
    std::string text(2 * bytes.size(), '\0');
    HexToAscii(bytes.data(), static_cast<int32_t>(bytes.size()), text.data());
    return text;
}

void SendRecord(const std::string &record)
{
    std::string command = "AT^CLOUDDATA=" + std::to_string(record.size()) + ",\"" + JoinPieces(record) + "\"";
    SendAtCommand(command.c_str(), nullptr);
}

// The records of one answer: the payloads are numbered from 1 once the
// answer knows its last, which gets 255.
void SendAnswer(uint32_t opid, uint32_t dataType, const std::string &version, const std::vector<std::string> &payloads)
{
    for (size_t n = 0; n < payloads.size(); n++) {
        int seq = n + 1 == payloads.size() ? LAST_SEQUENCE : static_cast<int>(n + 1);
        SendRecord(RecordHeader(opid, dataType, seq, version) + payloads[n]);
    }
}

// A file text as a record payload: false when it is skipped.
bool AddPayload(const char *text, std::vector<std::string> &payloads)
{
    if (CheckLineText(text, MAX_RECORD_LEN - RECORD_HEADER_LEN) != TextCheck::OK) {
        return false;
    }
    payloads.push_back(text);
    return true;
}

bool Full(const std::vector<std::string> &payloads)
{
    return payloads.size() >= static_cast<size_t>(ANSWER_MAX_RECORDS);
}

// A version the record header can carry (at most nine characters), copied
// while the modem's record is locked.
std::optional<std::string> RecordVersion(const char *func)
{
    if (GetCloudVersionInfo() == nullptr) {
        return std::nullopt;
    }
    std::string version = GetCloudVersionText();
    if (version.size() > VERSION_MAX) {
        Log(ADP_LOG_ERROR, func, "version error");
        return std::nullopt;
    }
    return version;
}

void HandleCloudLineReportPlmn(const CloudDataReport &report)
{
    const char *func = "ConstructAndSendLineIndex";
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] m%d receive cloud line rplmn report. rplmn is %s",
        "HandleCloudLineReportPlmn", GetOstrelModemId(), report.plmn.c_str());
    std::optional<std::string> known = RecordVersion(func);
    if (!known) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d ConstructAndSendLineIndex. version is NULL", func,
            GetOstrelModemId());
        return;
    }
    const std::string &version = *known;
    LineIndexCount counts { 0, WRITTEN_INDEX_BASE };
    GetLineIndexDataCount(report.plmn.c_str(), "highspeedrail5g", &counts);
    if (counts.lteMaxIndex == 0 && counts.nrMaxIndex == WRITTEN_INDEX_BASE) {
        SendAnswer(report.opid, 0, version, { PlmnBytes(report.plmn) + "FFFF" });
        return;
    }
    std::vector<std::string> payloads;
    auto range = [&](int32_t from, int32_t to) {
        for (int32_t index = from; index < to && !Full(payloads); index++) {
            MallocPtr<char> text(GetLineIndexData(report.plmn.c_str(), index, "highspeedrail5g"));
            AddPayload(text.get(), payloads);
        }
    };
    if (counts.lteMaxIndex >= 1) {
        range(0, counts.lteMaxIndex < WRITTEN_INDEX_BASE ? counts.lteMaxIndex : WRITTEN_INDEX_BASE);
    }
    range(WRITTEN_INDEX_BASE, counts.nrMaxIndex);
    SendAnswer(report.opid, 0, version, payloads);
}

void ReportLineIdToBooster(const std::vector<uint16_t> &lineIds)
{
    size_t total = 4 * lineIds.size() + 6;
    if (total > static_cast<size_t>(BOOSTER_STREAM_MAX)) {
        Log(ADP_LOG_ERROR, "ReportLineIdToBooster", "reportData calloc memory failed");
        return;
    }
    std::vector<uint8_t> stream(total, 0);
    WriteLe16(stream.data(), BOOSTER_TLV_HSR_LINE_ID_LIST);
    WriteLe16(stream.data() + 2, static_cast<uint16_t>(4 * lineIds.size() + 2));
    WriteLe16(stream.data() + 4, static_cast<uint16_t>(lineIds.size()));
    for (size_t n = 0; n < lineIds.size(); n++) {
        WriteLe16(stream.data() + 6 + 4 * n, lineIds[n]); // widened to 32 bits: the upper half stays 0
    }
    UnsolicitedDealCommBooster(MODULE_ID_RIL, static_cast<int16_t>(total), stream.data());
}

void HandleCloudLineReportIndex(const CloudDataReport &report)
{
    const char *func = "ConstructAndSendLineDetail";
    if (!report.lineIds.empty()) {
        ReportLineIdToBooster(report.lineIds);
    }
    std::vector<std::string> payloads;
    std::string version;
    for (uint16_t lineId : report.lineIds) {
        if (Full(payloads)) {
            break;
        }
        std::optional<std::string> known = RecordVersion(func);
        if (!known) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] %s", func, "version is NULL");
            continue;
        }
        version = *known;
        int32_t n = GetLineDetailDataCount(report.plmn.c_str(), lineId, "highspeedrail5g");
        ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] fileNum is %d", func, n);
        if (n == 0) {
            char id[8] = {0};
            snprintf(id, sizeof(id), "%02X%02X%X", lineId & 0xFFu, (lineId >> 8) & 0xFFu, 0xFFu);
            payloads.push_back(PlmnBytes(report.plmn) + id);
            continue;
        }
        for (int32_t file = 0; file < n && !Full(payloads); file++) {
            MallocPtr<char> text(GetLineDetailData(report.plmn.c_str(), lineId, file, "highspeedrail5g"));
            AddPayload(text.get(), payloads);
        }
    }
    SendAnswer(report.opid, 1, version, payloads);
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] m%d receive cloud line index report. lineNum is %zu",
        "HandleCloudLineReportIndex", GetOstrelModemId(), report.lineIds.size());
}

// Node checks on the cache; the caller holds its mutex.
bool IsInIds(const HsrNodeCache &cache, int from, int nodeId)
{
    for (int n = from; n < from + FIVE_NODES; n++) {
        if (cache.nodes.ids[static_cast<size_t>(n)] == nodeId) {
            return true;
        }
    }
    return false;
}

bool IsLastFiveNodeOfLine(const HsrNodeCache &cache, int nodeId, int direction)
{
    if (cache.NodeNum() <= FIVE_NODES) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] Hsr m%d nodes too less", __func__, GetOstrelModemId());
        return false;
    }
    bool last = IsInIds(cache, direction == 0 ? cache.NodeNum() - FIVE_NODES : 0, nodeId);
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] Hsr m%d %d", __func__, GetOstrelModemId(), last ? 1 : 0);
    return last;
}

bool IsFirstFiveNodeOfLine(const HsrNodeCache &cache, int nodeId, int direction)
{
    if (cache.NodeNum() <= FIVE_NODES) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] Hsr m%d nodes too less", __func__, GetOstrelModemId());
        return false;
    }
    return IsInIds(cache, direction == 0 ? 0 : cache.NodeNum() - FIVE_NODES, nodeId);
}

bool IsReportedLineCache(const HsrNodeCache &cache, int nodeId, int direction)
{
    if (direction != cache.lastDirection) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] Hsr m%d diff direction: %d %d", __func__, GetOstrelModemId(),
            direction, cache.lastDirection);
        return false;
    }
    if (cache.reportedNodeIdx == 0 || cache.reportedNodeIdx >= cache.NodeNum()) {
        return false;
    }
    int reported = cache.nodes.ids[static_cast<size_t>(cache.reportedNodeIdx)];
    bool covered = direction == 1 ? reported <= nodeId : reported >= nodeId;
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] Hsr m%d isReported: %d", __func__, GetOstrelModemId(),
        covered ? 1 : 0);
    return covered;
}

bool SameIds(const HsrNodes &a, int aFrom, const HsrNodes &b, int bFrom)
{
    for (int n = 0; n < FIVE_NODES; n++) {
        if (a.ids[static_cast<size_t>(aFrom + n)] != b.ids[static_cast<size_t>(bFrom + n)]) {
            return false;
        }
    }
    return true;
}

// The caller holds the cache mutex.
int LoadLineNodeQuality(HsrNodeCache &cache, const std::string &plmn, int lineIndex, bool isNext, int direction)
{
    int32_t modemId = GetOstrelModemId();
    int fileNumber = !isNext ? lineIndex : (direction == 0 ? lineIndex + 1 : lineIndex - 1);
    if (GetCloudVersionInfo() == nullptr) {
        return 0;
    }
    cota_file_info *info = GetCfgFile("cellular_cloud", "cellular_cloud");
    if (info == nullptr) {
        Log(ADP_LOG_ERROR, __func__, "get config file failed");
        return -1;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] Hsr m%d plmn = %s, index = %d", __func__, modemId, plmn.c_str(),
        fileNumber);
    char path[PATH_MAX_LEN] = {0};
    int written = snprintf(path, sizeof(path), "%s/%s/%s/%s/%05d", info->path, "highspeedrail5g", plmn.c_str(),
        "nodequality", fileNumber);
    free(info);
    if (written < 0 || static_cast<size_t>(written) >= sizeof(path)) {
        Log(ADP_LOG_ERROR, __func__, "snprintf_s fail");
        return -1;
    }
    MallocPtr<char> text(GetCloudData(path));
    if (text == nullptr || text.get()[0] == '\0') {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] Hsr m%d fileContent is NULL", __func__, modemId);
        return -1;
    }
    HsrNodes nodes;
    if (!ParseHsrNodeQuality(text.get(), nodes)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] Hsr m%d node quality not parsed", __func__, modemId);
        return isNext ? 0 : -1;
    }
    if (!isNext) {
        // Only a line that loaded takes the new PLMN.
        snprintf(cache.plmn, sizeof(cache.plmn), "%s", plmn.c_str());
        cache.nodes = std::move(nodes);
        cache.reportedNodeIdx = 0;
        cache.lineIndex = lineIndex;
        cache.prevLineIndex = 0;
        cache.isNextLineLoaded = 0;
        ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] Hsr m%d nodeNum is %d", __func__, modemId, cache.NodeNum());
        return 0;
    }
    int newNum = static_cast<int>(nodes.ids.size());
    if (newNum <= FIVE_NODES || cache.NodeNum() <= FIVE_NODES) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] Hsr m%d nodes less %d %d", __func__, modemId, newNum,
            cache.NodeNum());
        return 0;
    }
    bool overlap = direction == 0 ? SameIds(cache.nodes, cache.NodeNum() - FIVE_NODES, nodes, 0)
                                  : SameIds(cache.nodes, 0, nodes, newNum - FIVE_NODES);
    if (!overlap) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] Hsr m%d %d %d %d %d diff", __func__, modemId, lineIndex,
            fileNumber, cache.NodeNum(), newNum);
        return 0;
    }
    cache.prevLineIndex = lineIndex;
    cache.lineIndex = fileNumber;
    cache.isNextLineLoaded = 1;
    cache.nodes = std::move(nodes);
    cache.reportedNodeIdx = 0;
    return 0;
}

void GetReportTimeForward(HsrNodeCache &cache, int nodeId, int &t1, int &t2)
{
    const auto &ids = cache.nodes.ids;
    const auto &quality = cache.nodes.qualities;
    int nodeNum = cache.NodeNum();
    for (int p = 0; p < nodeNum; p++) {
        if (ids[static_cast<size_t>(p)] > nodeId) {
            return;
        }
        if (ids[static_cast<size_t>(p)] != nodeId) {
            continue;
        }
        for (int q = p; q <= p + 2 && q < nodeNum; q++) {
            if (quality[static_cast<size_t>(q)] != 0) {
                continue;
            }
            t1 = cache.mValue * (q - p);
            int count = 0;
            int last = q;
            for (int k = q; k < q + FIVE_NODES && k < nodeNum && quality[static_cast<size_t>(k)] == 0; k++) {
                count++;
                last = k;
            }
            t2 = cache.nValue * count;
            cache.reportedNodeIdx = last;
            ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] Hsr m%d org k:%d t1:%d, t2:%d", __func__,
                GetOstrelModemId(), last, t1, t2);
            return;
        }
        if (p + 3 >= nodeNum) {
            cache.reportedNodeIdx = nodeNum - 1;
            ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] Hsr m%d org k:%d t1:%d, t2:%d", __func__,
                GetOstrelModemId(), cache.reportedNodeIdx, t1, t2);
        }
        return;
    }
}

void GetReportTimeBackward(HsrNodeCache &cache, int nodeId, int &t1, int &t2)
{
    const auto &ids = cache.nodes.ids;
    const auto &quality = cache.nodes.qualities;
    for (int p = cache.NodeNum() - 1; p >= 0; p--) {
        if (ids[static_cast<size_t>(p)] < nodeId) {
            return;
        }
        if (ids[static_cast<size_t>(p)] != nodeId) {
            continue;
        }
        for (int q = p; q >= p - 2 && q >= 0; q--) {
            if (quality[static_cast<size_t>(q)] != 0) {
                continue;
            }
            t1 = cache.mValue * (p - q);
            int count = 0;
            int last = q;
            for (int k = q; k > q - FIVE_NODES && k >= 0 && quality[static_cast<size_t>(k)] == 0; k--) {
                count++;
                last = k;
            }
            t2 = cache.nValue * count;
            cache.reportedNodeIdx = last;
            ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] Hsr m%d org k:%d t1:%d, t2:%d", __func__,
                GetOstrelModemId(), last, t1, t2);
            return;
        }
        if (p - 3 < 0) {
            cache.reportedNodeIdx = 0;
            ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] Hsr m%d org k:%d t1:%d, t2:%d", __func__,
                GetOstrelModemId(), 0, t1, t2);
        }
        return;
    }
}

void SendNodeQualityReport(int t1, int t2)
{
    uint8_t stream[24] = {0};
    WriteLe16(stream, 3);      // msgType
    WriteLe16(stream + 2, 20); // msgLen
    WriteLe16(stream + 4, 2);  // NETWORK_REPORT_HSR_NODE_QUALITY
    stream[6] = 0;
    stream[7] = 4;
    WriteLe32(stream + 8, 0);
    stream[12] = 1;
    stream[13] = 4;
    WriteLe32(stream + 14, static_cast<uint32_t>(t1));
    stream[18] = 2;
    stream[19] = 4;
    WriteLe32(stream + 20, static_cast<uint32_t>(t2));
    UnsolicitedDealCommBooster(MODULE_ID_NETWORK_REPORT, static_cast<int16_t>(sizeof(stream)), stream);
}

void ReportLineNodeQuality(HsrNodeCache &cache, int nodeId, int direction)
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] Hsr m%d nodeId is %d, direction is %d", __func__,
        GetOstrelModemId(), nodeId, direction);
    if (!IsReportedLineCache(cache, nodeId, direction)) {
        int t1 = 0;
        int t2 = 0;
        if (direction == 0) {
            GetReportTimeForward(cache, nodeId, t1, t2);
        } else {
            GetReportTimeBackward(cache, nodeId, t1, t2);
        }
        if (t1 != 0 || t2 != 0) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] Hsr m%d reportData is t1:%d, t2:%d", __func__,
                GetOstrelModemId(), t1, t2);
            SendNodeQualityReport(t1, t2);
        }
    }
    cache.lastDirection = direction;
}

void HandleCloudLineReportNode(const CloudDataReport &report)
{
    if (GetOstrelModemId() != 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(g_hsrNodeCacheMutex);
    HsrNodeCache &cache = g_hsrNodeCache;
    if (cache.isEnabled == 0) {
        return;
    }
    int lineIndex = report.lineIndex;
    int nodeId = report.nodeId;
    int direction = report.direction;
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] Hsr rev:%s %d %d %d data %d %d %d", __func__,
        report.plmn.c_str(), cache.prevLineIndex, cache.lineIndex, cache.isNextLineLoaded, lineIndex, nodeId,
        direction);
    if (direction != 0 && direction != 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] Hsr m%d invalid direction %d", __func__, GetOstrelModemId(),
            direction);
        return;
    }
    bool load = false;
    if (report.plmn != cache.plmn) {
        load = true;
    } else if (lineIndex == cache.lineIndex) {
        if (cache.isNextLineLoaded != 0) {
            cache.prevLineIndex = 0;
            cache.isNextLineLoaded = 0;
        } else if (IsLastFiveNodeOfLine(cache, nodeId, direction) && !IsReportedLineCache(cache, nodeId, direction)) {
            LoadLineNodeQuality(cache, report.plmn, lineIndex, true, direction);
        }
    } else if (cache.isNextLineLoaded == 0) {
        load = true;
    } else {
        load = !(lineIndex == cache.prevLineIndex && cache.NodeNum() > FIVE_NODES &&
            IsFirstFiveNodeOfLine(cache, nodeId, direction));
    }
    if (load) {
        if (LoadLineNodeQuality(cache, report.plmn, lineIndex, false, direction) < 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] %s", __func__, "No node quality data");
            return;
        }
        if (IsLastFiveNodeOfLine(cache, nodeId, direction)) {
            LoadLineNodeQuality(cache, report.plmn, lineIndex, true, direction);
        }
    }
    ReportLineNodeQuality(cache, nodeId, direction);
}

void HandleCloudLineReport(void *)
{
    auto text = ReportQueue().Pop(GetOstrelModemId());
    if (!text) {
        return;
    }
    CloudDataReport report;
    if (!ParseCloudDataReport(*text, report)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d report of %zu characters ignored", __func__,
            GetOstrelModemId(), text->size());
        return;
    }
    switch (report.reportKind) {
        case REPORT_RPLMN:
            ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] m%d receive cloud line rplmn report.", __func__,
                GetOstrelModemId());
            HandleCloudLineReportPlmn(report);
            break;
        case REPORT_INDEX:
            HandleCloudLineReportIndex(report);
            break;
        case REPORT_NODE:
            HandleCloudLineReportNode(report);
            break;
        default:
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d receive unknown cloud line report: %u.", __func__,
                GetOstrelModemId(), report.reportKind);
            break;
    }
}

} // namespace

std::optional<uint32_t> ReadLeHex(std::string_view text, size_t off, size_t nbytes)
{
    if (nbytes == 0 || nbytes > 4 || off > text.size() || text.size() - off < 2 * nbytes) {
        return std::nullopt;
    }
    uint8_t bytes[4] = {0};
    if (AsciiToHex(text.data() + off, static_cast<int32_t>(2 * nbytes), bytes) != 0) {
        return std::nullopt;
    }
    uint32_t value = 0;
    for (size_t n = 0; n < nbytes; n++) {
        value |= static_cast<uint32_t>(bytes[n]) << (8 * n);
    }
    return value;
}

bool ParseCloudDataReport(std::string_view text, CloudDataReport &out)
{
    if (text.size() < REPORT_HEAD_LEN) {
        return false;
    }
    auto msgClass = ReadLeHex(text, 0, 4);
    auto opid = ReadLeHex(text, 8, 4);
    auto kind = ReadLeHex(text, 16, 4);
    auto mcc = ReadLeHex(text, 26, 4);
    auto mnc = ReadLeHex(text, 34, 4);
    if (!msgClass || !opid || !kind || !mcc || !mnc) {
        return false;
    }
    out.msgClass = *msgClass;
    out.opid = *opid;
    out.reportKind = *kind;
    out.plmn.clear();
    for (int n = 0; n < 3; n++) {
        out.plmn += static_cast<char>('0' + ((*mcc >> (8 * n)) & 0xF));
    }
    for (int n = 0; n < 3; n++) {
        uint32_t digit = (*mnc >> (8 * n)) & 0xF;
        if (n == 2 && digit > 10) {
            break;
        }
        out.plmn += static_cast<char>('0' + digit);
    }
    out.lineIds.clear();
    if (out.reportKind == REPORT_INDEX) {
        auto lineNum = ReadLeHex(text, REPORT_HEAD_LEN, 2);
        if (!lineNum || text.size() < REPORT_INDEX_HEAD_LEN + 4 * static_cast<size_t>(*lineNum)) {
            return false;
        }
        for (size_t n = 0; n < *lineNum; n++) {
            auto id = ReadLeHex(text, REPORT_INDEX_HEAD_LEN + 4 * n, 2);
            if (!id) {
                return false;
            }
            out.lineIds.push_back(static_cast<uint16_t>(*id));
        }
    } else if (out.reportKind == REPORT_NODE) {
        auto lineIndex = ReadLeHex(text, 42, 2);
        auto nodeId = ReadLeHex(text, 46, 2);
        auto direction = ReadLeHex(text, 50, 1);
        if (!lineIndex || !nodeId || !direction) {
            return false;
        }
        out.lineIndex = static_cast<uint16_t>(*lineIndex);
        out.nodeId = static_cast<uint16_t>(*nodeId);
        out.direction = static_cast<uint8_t>(*direction);
    }
    return true;
}

bool ParseHsrNodeQuality(std::string_view text, HsrNodes &out)
{
    auto nodeNum = ReadLeHex(text, 0, 1);
    if (!nodeNum || *nodeNum > static_cast<uint32_t>(MAX_NODES) || text.size() < 2 + 6 * static_cast<size_t>(*nodeNum)) {
        return false;
    }
    HsrNodes nodes;
    for (size_t n = 0; n < *nodeNum; n++) {
        auto id = ReadLeHex(text, 2 + 6 * n, 2);
        auto quality = ReadLeHex(text, 6 + 6 * n, 1);
        if (!id || !quality) {
            return false;
        }
        nodes.ids.push_back(static_cast<int32_t>(*id));
        nodes.qualities.push_back(static_cast<int32_t>(*quality));
    }
    out = std::move(nodes);
    return true;
}

} // namespace hsr

using namespace hsr;

extern "C" {

void GetHsrVideoCacheValue(void)
{
    if (GetOstrelModemId() != 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(g_hsrNodeCacheMutex);
    g_hsrNodeCache = HsrNodeCache();
    g_hsrNodeCache.isEnabled = PropertyIsTrue("ro.odm.ril.hsr_cache", "true") ? 1 : 0;
    g_hsrNodeCache.mValue = PropertyGetDecimal("ro.odm.ril.hsr_video_m_value", 60);
    g_hsrNodeCache.nValue = PropertyGetDecimal("ro.odm.ril.hsr_video_n_value", 60);
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] Hsr video: %d %d %d", __func__, g_hsrNodeCache.isEnabled,
        g_hsrNodeCache.mValue, g_hsrNodeCache.nValue);
}

void UnsolicitedCloudDataReport(const char *s, const char *)
{
    const char *func = "UnsolicitedCloudDataReport";
    if (s == nullptr) {
        Log(ADP_LOG_ERROR, func, "Input param data is NULL");
        Log(ADP_LOG_ERROR, func, "end error");
        return;
    }
    std::string copy(s);
    char *cursor = copy.data();
    int32_t length = 0;
    if (AtTokStart(&cursor) < 0) {
        Log(ADP_LOG_ERROR, func, "AtTokStart(&line) error");
        Log(ADP_LOG_ERROR, func, "end error");
        return;
    }
    if (AtTokNextInt(&cursor, &length) < 0) {
        Log(ADP_LOG_ERROR, func, "AtTokNextInt(&length) error");
        Log(ADP_LOG_ERROR, func, "end error");
        return;
    }
    std::string_view text = cursor != nullptr ? std::string_view(cursor) : std::string_view();
    auto msgClass = ReadLeHex(text, 0, 4);
    if (!msgClass || *msgClass != 0) {
        Log(ADP_LOG_DEBUG, func, "message class ignored");
        return;
    }
    ReportQueue().Push(GetOstrelModemId(), std::string(text));
    RequestAsyncTimedCallback(HandleCloudLineReport, nullptr, nullptr, GetCloudChannel());
    Log(ADP_LOG_DEBUG, func, "posted");
}

} // extern "C"
