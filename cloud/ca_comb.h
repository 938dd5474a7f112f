// The carrier-aggregation combinations of one PLMN: the records of the
// combination files, the choice of what both the product and the PLMN allow,
// the booster messages that carry the choice, and the commands that post
// them. The choice and the framing read downloaded files: they are plain
// functions of their input and never read past the bytes they are given.
#ifndef OSTREL_CLOUD_CA_COMB_H
#define OSTREL_CLOUD_CA_COMB_H

#include <stddef.h>
#include <stdint.h>

#include <array>
#include <string>
#include <vector>

#include "band_comb.h"

constexpr size_t CA_FILE_HEAD = 20;       // the head of a combination file, and of a PLMN's CA answer
constexpr size_t CA_RECORD_MIN = 20;
constexpr size_t CA_RECORD_MAX = 60;
constexpr size_t CA_RECORD_VIEW = 24;     // the record bytes the check and the intersection read
constexpr size_t CA_BANDS = 8;
constexpr size_t CA_MSG_HEAD = 20;
constexpr size_t CA_MSG_COMBS_MAX = 8;
constexpr size_t CA_CMD_BYTES_MAX = 255;  // the most bytes one command carries in one quoted text
constexpr uint16_t CA_MSG_TYPE_COMBS = 2;
constexpr uint16_t CA_MSG_TYPE_FEATURES = 3;
constexpr size_t CA_COMB_MSG_LAST = 13;   // the offset of the last flag of a combination message
constexpr int32_t CA_CLOUD_CHANNEL = 1;   // on every build, four channels or six

// The head of a combination file (also the caPlmnHeader of a PLMN's answer).
// The accessors need the 20 bytes.
inline uint16_t CaHeadType(const uint8_t *head) { return ReadLe16(head); }
inline uint8_t CaHeadCardType(const uint8_t *head) { return head[14]; }
inline uint8_t CaHeadMinNum(const uint8_t *head) { return head[15]; }
inline uint16_t CaHeadStoreNum(const uint8_t *head) { return ReadLe16(head + 16); }
inline uint16_t CaHeadDataLen(const uint8_t *head) { return ReadLe16(head + 18); }

// One record of a combination file. It lies whole within its data
// (cfgLen bytes from rec); view holds its first 24 bytes, where those past
// the end of the data read as zero.
struct CaRecordRef {
    const uint8_t *rec = nullptr;
    uint16_t cfgLen = 0;
    std::array<uint8_t, CA_RECORD_VIEW> view {};
    uint16_t CombIndx() const { return ReadLe16(view.data() + 2); }
    uint32_t BitMap() const { return ReadLe32(view.data() + 4); }
    uint8_t CombSet() const { return view[10]; }
    bool IsNonCa() const { return (view[15] & 0x80) != 0; }
    bool IsCustomMimo() const { return (view[15] & 0x40) != 0; }
    uint8_t Band(size_t k) const { return view[16 + k]; }
    uint8_t Mimo(size_t k) const { return static_cast<uint8_t>(view[16 + k] & 0x0F); }
};

// Up to count records from byte 20. The walk ends at the first record whose
// length is 0 or whose bytes do not lie within the data.
std::vector<CaRecordRef> WalkCaRecords(const uint8_t *data, size_t len, uint32_t count);

// One chosen combination: its length and its bytes (at most 60).
struct CaComb {
    uint16_t len = 0;
    std::array<uint8_t, CA_RECORD_MAX> bytes {};
};

// 0 for a record of 20 to 60 bytes, CombSet bits 0-1 clear and every MIMO
// value at most 10; else -1, logged.
int32_t CheckCaCloudCombData(const CaRecordRef &record);
// Writes what both records allow into out; the number of bands whose MIMO
// values differ (0 to 8).
uint32_t CalcCaIntersection(const CaRecordRef &product, const CaRecordRef &plmn, CaComb &out);
// The level of the per-band smaller MIMO values: 2^(v - 3) for each band from
// the first while v is 3, 4 or 5; 0 when the first other value is not 0.
uint32_t CalcMimoLevels(const std::array<uint8_t, CA_BANDS> &mimo);

// What one PLMN's answer is chosen from: the PLMN's combination bytes and
// the 20-byte head that the answer carries.
struct CaPlmnPara {
    const uint8_t *data = nullptr;
    size_t len = 0;
    const uint8_t *caPlmnHeader = nullptr;
};

// The choice: 0 with the kept combinations in order (none when nothing
// matched), -1 for a parameter or memory failure (logged).
int32_t ChooseCaCombs(const CaPlmnPara &plmn, const uint8_t *productData, size_t productLen, bool useMin,
    std::vector<CaComb> &kept);
// The booster messages of the kept combinations, in order: each holds as many
// as keep it below 256 bytes, at most 8; the last one has last 1.
std::vector<std::vector<uint8_t>> FrameCaCombs(const std::vector<CaComb> &kept, const uint8_t *caPlmnHeader);

// The command of one booster message of 1 to 255 bytes:
// AT^COMMBOOSTER=1,0,<len>,"<hex>". 0, or -1 (logged).
int32_t BuildCaCloudCmd(const uint8_t *data, size_t len, std::string &command);

// The messages of one answer. A message is posted once the next one is built
// or the answer ends; the last one posted carries last 1, also when a later
// message of the answer could not be built.
class CaCloudCommandOut {
public:
    CaCloudCommandOut() = default;
    ~CaCloudCommandOut() { Finish(); }
    CaCloudCommandOut(const CaCloudCommandOut &) = delete;
    CaCloudCommandOut &operator=(const CaCloudCommandOut &) = delete;
    // The message with its byte at lastOffset holding the last flag: 0, or -1
    // when its command cannot be built (it is not sent).
    int32_t Send(const uint8_t *data, size_t len, size_t lastOffset);
    void Finish();

private:
    void Post(bool last);
    bool hasHeld_ = false;
    std::string held_;
    size_t lastAt_ = 0;   // where the two hex digits of the last flag stand
};

// Chooses one PLMN's combinations and sends them: 0 when messages were sent
// or for a parameter or memory failure (logged), -2 when nothing matched, -1
// when a message could not be sent.
int32_t SendSingleCaCloudCmd(const CaPlmnPara *plmn, const uint8_t *productData, int32_t productLen, bool useMin);
// Frames one message as a command and posts it on channel 1: 0 or -1.
int32_t SetSingleCaCloudCmd(const uint8_t *data, uint16_t len);
// The posted send: takes its own text by the number it carries.
extern "C" void RequestSendCaCloudAtCmd(void *param);

#endif
