// The modem's UE-capability requests: intake on the reader thread, the
// answer commands and their posting, the same-PLMN book of a request and the
// feature-set answer.
#include "ue_cap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "at_channel.h"
#include "at_tok.h"
#include "cloud_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"

namespace {

// Limit of waiting texts per modem. It bounds the memory held for posts that never run.
constexpr size_t PENDING_MAX = 8192;
constexpr size_t FS_MSG_HEAD = 12;
constexpr size_t FS_ITEM_MAX = NRRC_MSG_MAX - FS_MSG_HEAD;
// Each kind's item count has four bits in the message head, so 15 is the highest that can be
// written.
constexpr uint8_t FS_KIND_ITEMS_MAX = 15;
constexpr uint16_t FS_MSG_ID = 6;
// Offsets into the converted request bytes, not into its hex text.
constexpr size_t KNOWN_PLMN_COUNT_BYTE = 135;
constexpr size_t KNOWN_PLMN_FIRST = 136;

int32_t ModemId() { return GetOstrelModemId(); }

void Log(int32_t level, const char *func, const char *text)
{
    LogModemText(level, TAG_CLOUD, func, text);
}

void EndError(const char *func)
{
    ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d end error", func, ModemId());
}

// Answer texts waiting for their posted send, per modem, by number. The
// texts stay here rather than in the posted parameter: a channel without a
// queue drops the post, and its text must neither leak nor go out late.
struct PendingCommand {
    // Lets TakePendingCloudCommand tell which earlier texts were meant for the same channel.
    int32_t channel;
    std::string text;
};
struct PendingList {
    std::mutex mutex;
    // Incremented before use, so the first number is 1. Because numbers only grow, the map's order
    // is the order of posting.
    uint64_t next = 0;
    std::map<uint64_t, PendingCommand> commands;
};
// Never destroyed: command threads may still send while the process exits.
std::array<PendingList, MODEM_MAX> &PendingLists()
{
    static auto *lists = new std::array<PendingList, MODEM_MAX>();
    return *lists;
}

// The request byte at offset, 0 beyond the converted bytes.
uint8_t ByteAt(const uint8_t *req, int32_t hexLen, size_t offset)
{
    // hexLen counts hex characters, two to a byte. With a hexLen of 8, offsets 0 to 3 are read
    // from the request and offset 4 gives 0.
    return offset < static_cast<size_t>(hexLen / 2) ? req[offset] : 0;
}

void ShowPlmnList(const PlmnPairList &list)
{
    for (uint16_t n = 0; n < list.count; n++) {
        const PlmnPair &pair = list.entries[n];
        ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] %d, %x-%x\t%x-%x", "ShowPlmnList", n, pair.src.mcc, pair.src.mnc,
            pair.dst.mcc, pair.dst.mnc);
    }
}

// The list holds at most one entry per source PLMN: the first one stays, and a later one with the
// same source is refused even if its destination differs.
void UpdateSamePlmnList(PlmnPairList &list, const PlmnPair &entry)
{
    const char *func = "UpdateSamePlmnList";
    if (list.count >= ANSWERED_PLMN_MAX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] plmn num=%u is invalid", func, list.count);
        return;
    }
    for (uint16_t n = 0; n < list.count; n++) {
        if (list.entries[n].src == entry.src) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] same plmn is not allowed, mnc=%x", func, entry.src.mnc);
            return;
        }
    }
    list.entries[list.count++] = entry;
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] add src mnc=%x, dst mnc=%x", func, entry.src.mnc, entry.dst.mnc);
    ShowPlmnList(list);
}

void UpdateList(const char *func, CloudControlInfo &ctrl, PlmnPairList &list, const CloudPlmn &src,
    const CloudPlmn &dst)
{
    // The flag is raised by UpdateSamePlmnInfoByRequest. Until then, answers are not recorded in
    // either list.
    if (ctrl.updateSamePlmn != 1) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] no need to update", func);
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] start", func);
    UpdateSamePlmnList(list, PlmnPair { src, dst });
}

// The feature-set message of one request and its four kind buffers.
struct FsBuffer {
    std::array<uint8_t, NRRC_MSG_MAX> msg {};
    // Items gather by kind because the message carries all items of one kind together, in kind
    // order. No buffer can overflow, as total limits the sum of all kinds to one message.
    std::array<std::array<uint8_t, NRRC_MSG_MAX>, FS_KINDS> kinds {};
    std::array<uint8_t, FS_KINDS> counts {};
    std::array<uint16_t, FS_KINDS> lengths {};
    // Counts the head as well, so it equals FS_MSG_HEAD plus the sum of lengths.
    uint16_t total = FS_MSG_HEAD;
    uint16_t seq = 1;
};

// Writes the head, appends the kinds one after the other, sends the message and leaves the buffer
// ready for the next one. It also runs with no items gathered; the message is then just the head.
void FlushFs(FsBuffer &fs, UeCapCommandOut &out, int32_t isLast, uint8_t simStatus)
{
    const char *func = "AddNrrcFsToBufferAndSend";
    uint8_t *msg = fs.msg.data();
    // The message buffer is reused, so the head is cleared first. Bytes 5 to 9 are not written
    // below and stay 0.
    memset(msg, 0, FS_MSG_HEAD);
    WriteLe16(msg, FS_MSG_ID);
    msg[2] = simStatus;
    // Packs the four counts into 16 bits, kind 0 lowest. Counts 3, 1, 0 and 2 give 0x2013, stored
    // as the bytes 13 20.
    WriteLe16(msg + 3, static_cast<uint16_t>((fs.counts[0] & 0xF) | ((fs.counts[1] & 0xF) << 4) |
        ((fs.counts[2] & 0xF) << 8) | ((fs.counts[3] & 0xF) << 12)));
    WriteLe16(msg + 10, static_cast<uint16_t>(fs.total - FS_MSG_HEAD));
    size_t used = FS_MSG_HEAD;
    for (int32_t kind = 0; kind < FS_KINDS; kind++) {
        // A kind without bytes has a count of 0 too, so there is nothing to reset.
        if (fs.lengths[kind] == 0) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] CombineNrFsData no data for FS type=%d, ignore",
                "CombineNrFsData", kind);
            continue;
        }
        memcpy(msg + used, fs.kinds[kind].data(), fs.lengths[kind]);
        used += fs.lengths[kind];
        fs.lengths[kind] = 0;
        fs.counts[kind] = 0;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD,
        "[%s] AddNrrcFsToBufferAndSend send FS type=%d, isEnd=%d, total length=%u, simStatus=%u", func, FS_KINDS, isLast,
        fs.total, simStatus);
    // Send turns the bytes into text before it returns, so the buffers may be refilled at once.
    out.Send(fs.seq, isLast, msg, fs.total);
    fs.total = FS_MSG_HEAD;
    fs.seq = isLast != 0 ? 1 : static_cast<uint16_t>(fs.seq + 1);
}

// Works in two modes. With isLast 0 it stores one item and first flushes the gathered ones if the
// new item does not fit. With isLast 1 and a null body it flushes what is left as the closing
// message. The item is copied, so body is needed only during the call.
void AddNrrcFsToBufferAndSend(FsBuffer &fs, UeCapCommandOut &out, int32_t isLast, const uint8_t *body, int32_t kind,
    uint16_t length, uint8_t simStatus)
{
    const char *func = "AddNrrcFsToBufferAndSend";
    // The closing call skips these checks on purpose: it comes with a null body, length 0 and kind
    // FS_KINDS, which is no valid index.
    if (isLast == 0 && (body == nullptr || kind < 0 || kind >= FS_KINDS || length == 0)) {
        Log(ADP_LOG_ERROR, func, "invalid param!");
        return;
    }
    // An item that no message can hold is dropped before it could force a flush.
    if (isLast == 0 && length > FS_ITEM_MAX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d FS item of %u bytes fits no message, dropped", func,
            ModemId(), length);
        return;
    }
    bool kindFull = false;
    // One full kind is enough to flush all kinds, even when the new item is of another kind. A
    // sixteenth item would not fit the four-bit count.
    for (uint8_t count : fs.counts) {
        kindFull = kindFull || count >= FS_KIND_ITEMS_MAX;
    }
    // An item that fills the message exactly still fits. After a flush total is back at the head
    // size, and the length check above ensures that the item then has room.
    if (isLast != 0 || kindFull || static_cast<size_t>(fs.total) + length > NRRC_MSG_MAX) {
        FlushFs(fs, out, isLast, simStatus);
    }
    // Must come before the copy, because the closing call's kind lies outside the arrays.
    if (body == nullptr) {
        return;
    }
    memcpy(fs.kinds[kind].data() + fs.lengths[kind], body, length);
    fs.counts[kind]++;
    fs.lengths[kind] = static_cast<uint16_t>(fs.lengths[kind] + length);
    fs.total = static_cast<uint16_t>(fs.total + length);
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] AddNrrcFsToBufferAndSend type=%d, length=%u", func, kind, length);
}

void SendNrrcFullFsInfo(const ProductEndcConfig &productConfig, uint8_t simStatus, UeCapCommandOut &out)
{
    FsBuffer fs;
    std::array<std::vector<FsItemRef>, FS_KINDS> items;
    if (WalkFsItems(productConfig.fs, items)) {
        for (int32_t kind = 0; kind < FS_KINDS; kind++) {
            for (const FsItemRef &item : items[kind]) {
                AddNrrcFsToBufferAndSend(fs, out, 0, item.body, kind, item.length, simStatus);
            }
        }
    }
    // Sent even when WalkFsItems fails or finds nothing, so the request still gets a closing
    // message.
    AddNrrcFsToBufferAndSend(fs, out, 1, nullptr, FS_KINDS, 0, simStatus);
}

using RequestHandlerFn = void (*)(const uint8_t *, int32_t);

// "^NRRCUECAPINFONTF: <length>,"<hex text>"": the converted request and its
// length, or false.
bool ReadRequest(const char *func, const char *line, MallocPtr<uint8_t> &bytes, int32_t &hexLen, uint16_t &type)
{
    if (line == nullptr) {
        Log(ADP_LOG_ERROR, func, "input is NULL");
        return false;
    }
    // The tokenizer needs writable text; the copy is released on each way out.
    MallocPtr<char> copy(strdup(line));
    if (copy == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d %s strdup failed!", func, ModemId(), func);
        return false;
    }
    char *cursor = copy.get();
    int32_t streamLen = 0;
    char *text = nullptr;
    if (AtTokStart(&cursor) != 0) {
        Log(ADP_LOG_ERROR, func, "AtTokStart(&p_tok) failed");
        return false;
    }
    if (AtTokNextInt(&cursor, &streamLen) != 0) {
        Log(ADP_LOG_ERROR, func, "AtTokNextInt(&p_tok, &stream_len) failed");
        return false;
    }
    if (AtTokNextStr(&cursor, &text) != 0) {
        Log(ADP_LOG_ERROR, func, "AtTokNextStr(&p_tok, &p_stream_data) failed");
        return false;
    }
    if (text == nullptr) {
        Log(ADP_LOG_ERROR, func, "p_stream_data is NULL");
        return false;
    }
    if (streamLen < 1 || streamLen > UECAP_HEX_MAX) {
        Log(ADP_LOG_ERROR, func, "stream_len error!");
        return false;
    }
    // The announced length must be the real one, since the conversions below read streamLen
    // characters from text.
    if (strlen(text) != static_cast<size_t>(streamLen)) {
        Log(ADP_LOG_ERROR, func, "stream len is invalid");
        return false;
    }
    // The type needs its four characters: a shorter text has none to read.
    uint8_t typeBytes[2] = {0};
    // Four hex characters are two bytes, low byte first: "0600" gives type 6.
    if (streamLen < 4 || AsciiToHex(text, 4, typeBytes) != 0) {
        Log(ADP_LOG_ERROR, func, "type AsciiToHex failed");
        return false;
    }
    // One byte per hex character is twice what the conversion fills.
    bytes.reset(static_cast<uint8_t *>(calloc(1, static_cast<size_t>(streamLen))));
    if (bytes == nullptr) {
        Log(ADP_LOG_ERROR, func, "RIL_CALLOC memory failed");
        return false;
    }
    // The type is converted again as part of the whole, so the handlers' offsets count from the
    // first byte of the request.
    if (AsciiToHex(text, streamLen, bytes.get()) != 0) {
        Log(ADP_LOG_ERROR, func, "AsciiToHex failed");
        return false;
    }
    // This stays the number of hex characters; the handlers halve it where they need bytes.
    hexLen = streamLen;
    type = ReadLe16(typeBytes);
    return true;
}

} // namespace

// Keeping and taking both use the list of the current modem id, so a text can be found again only
// under the id it was kept for.
uint64_t KeepPendingCloudCommand(int32_t channel, std::string text)
{
    PendingList &list = PendingLists()[ModemId()];
    std::lock_guard<std::mutex> lock(list.mutex);
    if (list.commands.size() >= PENDING_MAX) {
        Log(ADP_LOG_ERROR, "PostUeCapCommand", "too many pending commands, the oldest is dropped");
        // The lowest number is the oldest text. Its post may still run later; it then finds no
        // entry and sends nothing.
        list.commands.erase(list.commands.begin());
    }
    uint64_t number = ++list.next;
    list.commands.emplace(number, PendingCommand { channel, std::move(text) });
    return number;
}

// Hands a text out once and removes it. False means that it was dropped earlier, either by the
// limit or by a later post of the same channel.
bool TakePendingCloudCommand(uint64_t number, std::string &text)
{
    PendingList &list = PendingLists()[ModemId()];
    std::lock_guard<std::mutex> lock(list.mutex);
    auto found = list.commands.find(number);
    if (found == list.commands.end()) {
        return false;
    }
    // A channel runs its posts in order: the earlier texts of this channel
    // still here lost their posts and are never sent.
    int32_t channel = found->second.channel;
    // With 4 and 6 on one channel and 5 on another, taking 6 erases 4 and leaves 5 waiting.
    // Erasing other map entries does not invalidate found, which is used after the loop.
    for (auto it = list.commands.begin(); it != found;) {
        it = it->second.channel == channel ? list.commands.erase(it) : std::next(it);
    }
    text = std::move(found->second.text);
    list.commands.erase(found);
    return true;
}

// The posted parameter is the number itself stored in a pointer, not an address. It must never be
// dereferenced or freed; RequestSendUeCapParamSetCmd turns it back into the number.
void PostUeCapCommand(int32_t channel, std::string text)
{
    uint64_t number = KeepPendingCloudCommand(channel, std::move(text));
    RequestAsyncTimedCallback(RequestSendUeCapParamSetCmd, reinterpret_cast<void *>(static_cast<uintptr_t>(number)),
        nullptr, channel);
}

int32_t NrrcAnswerChannel(void)
{
    return GetCloudChannel();
}

namespace {

// Kept apart from the segments because UeCapCommandOut knows the end flag only after the segments
// are built. NRRC with seq 2, isEnd 0 and three segments gives AT^NRRCUECAPPARAMSET=2,0,3.
std::string CommandHead(bool nrrc, uint16_t seq, int32_t isEnd, int32_t count)
{
    char head[64];
    snprintf(head, sizeof(head), "AT^%sUECAPPARAMSET=%u,%d,%d", nrrc ? "NRRC" : "LRRC", seq, isEnd, count);
    return head;
}

// The segments of a message, each as a comma and its quoted hex text.
int32_t BuildSegments(bool nrrc, uint16_t seq, int32_t isEnd, const uint8_t *data, size_t dataLen,
    std::string &segments, int32_t &count)
{
    const char *func = nrrc ? "SendNrrcUeCapParamSetCmd" : "SendLrrcUeCapParamSetCmd";
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] %s: seq=%u, isEnd=%d, dataLen=%u", func, func, seq, isEnd,
        static_cast<unsigned>(dataLen));
    if (dataLen > (nrrc ? NRRC_MSG_MAX : LRRC_MSG_MAX)) {
        Log(ADP_LOG_ERROR, func, "invalid dataLen!");
        EndError(func);
        return -1;
    }
    // A null pointer with length 0 is allowed and gives a command with no segments.
    if (data == nullptr && dataLen != 0) {
        Log(ADP_LOG_ERROR, func, "data is NULL!");
        EndError(func);
        return -1;
    }
    segments.clear();
    count = 0;
    for (size_t at = 0; at < dataLen; at += SEGMENT_BYTES) {
        // The last segment takes the rest: 5 bytes more than two full segments make a third one of
        // 10 hex characters.
        size_t piece = dataLen - at < SEGMENT_BYTES ? dataLen - at : SEGMENT_BYTES;
        // Two characters per byte and a terminator.
        char hex[2 * SEGMENT_BYTES + 1] = {0};
        HexToAscii(data + at, static_cast<int32_t>(piece), hex);
        segments += ",\"";
        segments += hex;
        segments += "\"";
        count++;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] %s: construct %sUECAPPARAMSET=\"%u,%d,%d,%s\"", func, func,
        nrrc ? "NRRC" : "LRRC", seq, isEnd, count, segments.c_str());
    return 0;
}

} // namespace

// Builds a complete command for a caller that already knows the end flag. On failure command is
// left unchanged.
int32_t BuildUeCapParamSetCmd(bool nrrc, uint16_t seq, int32_t isEnd, const uint8_t *data, size_t dataLen,
    std::string &command)
{
    std::string segments;
    int32_t count = 0;
    if (BuildSegments(nrrc, seq, isEnd, data, dataLen, segments, count) != 0) {
        return -1;
    }
    command = CommandHead(nrrc, seq, isEnd, count) + segments;
    return 0;
}

// Holds the newest message back and posts the one before it, because a message is known to be the
// last only when no other follows. Two sends and a Finish post the first with end flag 0 and the
// second with 1. The isEnd given here reaches only the log.
int32_t UeCapCommandOut::Send(uint16_t seq, int32_t isEnd, const uint8_t *data, size_t dataLen)
{
    Held next;
    int32_t count = 0;
    // A message that cannot be built returns before the held one is touched, so that one stays in
    // line.
    if (BuildSegments(nrrc_, seq, isEnd, data, dataLen, next.text, count) != 0) {
        return -1;
    }
    if (hasHeld_) {
        Post(held_, 0);
    }
    next.seq = seq;
    next.segments = static_cast<uint8_t>(count);
    held_ = std::move(next);
    hasHeld_ = true;
    return 0;
}

// Posts the held message as the final one. Without an earlier Send, or when called twice, it does
// nothing.
void UeCapCommandOut::Finish()
{
    if (hasHeld_) {
        Post(held_, 1);
        hasHeld_ = false;
        held_ = Held {};
    }
}

void UeCapCommandOut::Post(const Held &held, int32_t isEnd)
{
    PostUeCapCommand(nrrc_ ? NrrcAnswerChannel() : LRRC_ANSWER_CHANNEL,
        CommandHead(nrrc_, held.seq, isEnd, held.segments) + held.text);
}

extern "C" void RequestSendUeCapParamSetCmd(void *param)
{
    uint64_t number = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(param));
    std::string command;
    // The number is no longer in the list, so its text must not go out late.
    if (!TakePendingCloudCommand(number, command)) {
        return;
    }
    AtResponse *answer = nullptr;
    int32_t ret = SendAtCommand(command.c_str(), &answer);
    // Owns the response from here on, so it is released on each path. A failed command is logged
    // and not repeated.
    AtResponsePtr guard(answer);
    if (ret != 0 || answer == nullptr || answer->success == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] RequestSendUeCapParamSetCmd: error = %d", __func__, ret);
    }
}

uint8_t GetValidPlmnNum(uint8_t plmnNum, int32_t hexLen)
{
    const char *func = "CalcPlmnNum";
    // Four bytes of head and eight per PLMN, four each for MCC and MNC.
    int32_t memLen = 4 + 8 * plmnNum;
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] CalcPlmnNum: plmn num=%u ,string length=%d, memLen=%d", func, plmnNum,
        hexLen, memLen);
    // hexLen is in characters, hence the factor 2. Two PLMNs need 20 bytes or 40 characters; a
    // request of 38 counts as having none.
    if (hexLen < 2 * memLen) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] CalcPlmnNum: plmn num %u and string length %d are not matched",
            func, plmnNum, hexLen);
        return 0;
    }
    // The cap comes after the length check, so the request must hold all PLMNs it announces,
    // including those beyond the cap.
    return plmnNum > UECAP_PLMN_MAX ? static_cast<uint8_t>(UECAP_PLMN_MAX) : plmnNum;
}

uint16_t CalcMinCa(uint8_t high, uint8_t low, uint16_t bcCnt)
{
    // The two bytes form a 16-bit number, limited to bcCnt: 1 and 4 make 260, and with a bcCnt of
    // 200 the result is 200.
    uint32_t min = static_cast<uint32_t>(high) * 256 + low;
    return static_cast<uint16_t>(min < bcCnt ? min : bcCnt);
}

uint8_t RequestSimStatus(const uint8_t *req, int32_t hexLen)
{
    // Bytes 0 and 1 hold the type, byte 2 the SIM status and byte 3 the PLMN count.
    return ByteAt(req, hexLen, 2);
}

uint8_t RequestPlmnNum(const uint8_t *req, int32_t hexLen)
{
    return GetValidPlmnNum(ByteAt(req, hexLen, 3), hexLen);
}

// Starts the book of answered PLMNs for a request from those the request lists as known. A count
// out of range returns early and leaves both the old book and the flag as they were.
void UpdateSamePlmnInfoByRequest(CloudControlInfo &ctrl, const uint8_t *req, int32_t hexLen)
{
    const char *func = "UpdateSamePlmnInfoByRequest";
    uint8_t num = ByteAt(req, hexLen, KNOWN_PLMN_COUNT_BYTE);
    if (num >= ANSWERED_PLMN_MAX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] buffer plmn num=%u is invalid", func, num);
        return;
    }
    ctrl.answeredPlmns = PlmnPairList {};
    size_t bytes = static_cast<size_t>(hexLen / 2);
    for (uint8_t j = 0; j < num; j++) {
        size_t at = KNOWN_PLMN_FIRST + 8 * static_cast<size_t>(j);
        // With 150 bytes and a count of 3, the first entry ends at 144 and is taken; the second
        // would end at 152, so reading stops with one.
        if (at + 8 > bytes) {
            break;   // only the known PLMNs that the request really holds
        }
        // The request names only the source PLMN, so the destination is filled with ones.
        PlmnPair pair { CloudPlmn { ReadLe32(req + at), ReadLe32(req + at + 4) }, CloudPlmn { 0xFFFFFFFF, 0xFFFFFFFF } };
        ctrl.answeredPlmns.entries[ctrl.answeredPlmns.count++] = pair;
    }
    // Raised even when the request lists no PLMN, so that the answers that follow are recorded.
    ctrl.updateSamePlmn = 1;
}

void UpdateSamePlmnInfoForPlmn(CloudControlInfo &ctrl, const CloudPlmn &src, const CloudPlmn &dst)
{
    UpdateList(__func__, ctrl, ctrl.answeredPlmns, src, dst);
}

void UpdateSamePlmnInfoForProduct(CloudControlInfo &ctrl, const CloudPlmn &src, const CloudPlmn &dst)
{
    // This list is separate because it is searched by destination, in GetPlmnForFullData, while
    // answeredPlmns is searched by source.
    UpdateList(__func__, ctrl, ctrl.productAnsweredPlmns, src, dst);
}

// Finds a PLMN of the same group that has been answered already. In a group of A, B and C with B
// answered, asking for C returns B. Null means that no group holds the PLMN or that no other
// member has been answered. The result points into ctrl.samePlmnList and is valid only while that
// list is unchanged.
const CloudPlmn *GetPlmnForFilteredData(const CloudControlInfo &ctrl, const CloudPlmn &plmn)
{
    const char *func = "GetPlmnForFilteredData";
    for (const SamePlmnEntry &entry : ctrl.samePlmnList) {
        bool member = false;
        for (const CloudPlmn &p : entry.plmns) {
            member = member || p == plmn;
        }
        if (!member) {
            continue;
        }
        ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] found mnc=%x", func, plmn.mnc);
        for (const CloudPlmn &other : entry.plmns) {
            if (other == plmn) {
                continue;
            }
            for (uint16_t n = 0; n < ctrl.answeredPlmns.count; n++) {
                if (ctrl.answeredPlmns.entries[n].src == other) {
                    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] found same plmn - mnc=%x", func, other.mnc);
                    return &other;
                }
            }
        }
        // Only the first group that contains the PLMN is considered; later groups are not
        // searched.
        return nullptr;
    }
    return nullptr;
}

// Matches the destination, so the returned pair's source tells which PLMN was answered with this
// configuration before. The pointer refers to ctrl's own list.
const PlmnPair *GetPlmnForFullData(const CloudControlInfo &ctrl, const CloudPlmn &cfgPlmn)
{
    for (uint16_t n = 0; n < ctrl.productAnsweredPlmns.count; n++) {
        if (ctrl.productAnsweredPlmns.entries[n].dst == cfgPlmn) {
            return &ctrl.productAnsweredPlmns.entries[n];
        }
    }
    return nullptr;
}

void SetLastTagInSendingCtrl(CloudControlInfo &ctrl)
{
    // Holds until the next SetBufferParas call for a last message, which clears it.
    ctrl.isEnd = 1;
}

// Advances the numbering after a message has been handed over. From seq 3, a message that is not
// the last moves to 4 and also raises cloudBcSeq. The last one sets cloudBcSeq to 0 and moves seq
// to 4, or back to 1 if the end tag was set.
void SetBufferParas(CloudControlInfo &ctrl, bool isLast)
{
    if (!isLast) {
        ctrl.seq++;
        ctrl.cloudBcSeq++;
        return;
    }
    ctrl.cloudBcSeq = 0;
    if (ctrl.isEnd != 0) {
        ctrl.seq = 1;
        ctrl.isEnd = 0;
    } else {
        ctrl.seq++;
    }
}

void ResetBufferCounters(CloudControlInfo &ctrl)
{
    ctrl.otherCnt = 0;
    ctrl.otherLen = 0;
    ctrl.minCnt = 0;
}

// The 20 bytes are the message id, the SIM status, a zero byte, the requested PLMN from byte 4 and
// the matching one from byte 12. Numbers are stored low byte first.
void SendSamePlmnInd(CloudPlmn plmnSame, const UeCapLookup &request, uint16_t msgId, CloudControlInfo &ctrl)
{
    uint8_t msg[20] = {0};
    WriteLe16(msg, msgId);
    msg[2] = request.simStatus;
    // A lookup without a PLMN sends a default CloudPlmn in its place.
    CloudPlmn req = request.plmn != nullptr ? *request.plmn : CloudPlmn {};
    WriteLe32(msg + 4, req.mcc);
    WriteLe32(msg + 8, req.mnc);
    WriteLe32(msg + 12, plmnSame.mcc);
    WriteLe32(msg + 16, plmnSame.mnc);
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] msgId=%u, simStatus=%u, plmnReq=%x-%x, plmnSame=%x-%x",
        "SendSamePlmnInd", msgId, request.simStatus, req.mcc, req.mnc, plmnSame.mcc, plmnSame.mnc);
    if (ctrl.out != nullptr) {
        ctrl.out->Send(ctrl.seq, ctrl.isEnd, msg, sizeof(msg));
    }
    // Must follow Send, which uses the current seq. The numbering advances even when ctrl has no
    // output.
    SetBufferParas(ctrl, true);
}

// Answers with the full feature sets whatever PLMNs the request names; their count only decides
// whether a line is logged. If the product configuration cannot be loaded, no answer is posted.
void HandleNrrcFsInfoReq(const uint8_t *req, int32_t hexLen)
{
    const char *func = "HandleNrrcFsInfoReq";
    uint8_t count = RequestPlmnNum(req, hexLen);   // every FS answer is the full FS
    uint8_t simStatus = RequestSimStatus(req, hexLen);
    ProductEndcConfig product;
    // Needed before the load, because the configuration is freed on the failure path as well.
    InitProductEndcConfig(product);
    if (GetProductConfig(simStatus, product) != 0) {
        Log(ADP_LOG_ERROR, func, "GetProductConfig fail");
        FreeProductEndcConfig(product);
        return;
    }
    if (count == 0) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] HandleNrrcFsInfoReq: request min FS", func);
    }
    UeCapCommandOut out(true);
    SendNrrcFullFsInfo(product, simStatus, out);
    // Posts the message that out still holds, which is the closing one.
    out.Finish();
    // Comes last because the items sent above are read from the product configuration.
    FreeProductEndcConfig(product);
}

extern "C" {

// Converts the request and hands it to the handler for its type. The bytes belong to this function
// and are freed when it returns, so a handler must not keep the pointer.
void UnsolicitedNrrcUeCapInfoNtf(const char *s, const char *second)
{
    (void)second;
    MallocPtr<uint8_t> bytes;
    int32_t hexLen = 0;
    uint16_t type = 0;
    if (!ReadRequest("UnsolicitedNrrcUeCapInfoNtf", s, bytes, hexLen, type)) {
        return;
    }
    RequestHandlerFn handler = nullptr;
    switch (type) {
        case UECAP_MSG_NR_SA_BC: handler = HandleNrrcNrsaBcInfoReq; break;
        case UECAP_MSG_ENDC_BC: handler = HandleNrrcEndcBcInfoReq; break;
        case UECAP_MSG_FS: handler = HandleNrrcFsInfoReq; break;
        default:
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] HandleNrrcReqs: unknown message type=%u", "HandleNrrcReqs",
                type);
            return;
    }
    handler(bytes.get(), hexLen);
}

void UnsolicitedLrrcUeCapInfoNtf(const char *s, const char *second)
{
    (void)second;
    MallocPtr<uint8_t> bytes;
    int32_t hexLen = 0;
    uint16_t type = 0;
    if (!ReadRequest("UnsolicitedLrrcUeCapInfoNtf", s, bytes, hexLen, type)) {
        return;
    }
    // LRRC requests have a single valid type, so a plain check replaces the switch used for NRRC.
    if (type != UECAP_MSG_LRRC_ENDC_BC) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] UnsolicitedLrrcUeCapInfoNtf: unknown message type=%u", __func__,
            type);
        return;
    }
    HandleLrrcEndcBcInfoReq(bytes.get(), hexLen);
}

} // extern "C"
