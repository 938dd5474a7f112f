// The band-combination and carrier-aggregation configuration files: the
// hexadecimal text they are written in, where the product and cloud files of
// a PLMN lie, the candidate PLMNs of a search, and the checked walks over
// their items. Everything here reads outside files: every walk stays within
// the converted bytes, and the readers are plain functions of their input.
#ifndef OSTREL_CLOUD_BAND_COMB_H
#define OSTREL_CLOUD_BAND_COMB_H

#include <stddef.h>
#include <stdint.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "byte_order.h"

// A PLMN as the modem and the files write it: one digit value a byte from the
// lowest byte; 0xF as the third MNC byte for a two-digit MNC.
struct CloudPlmn {
    uint32_t mcc = 0;
    uint32_t mnc = 0;
    bool operator==(const CloudPlmn &other) const { return mcc == other.mcc && mnc == other.mnc; }
};

constexpr uint32_t CA_HEX_TEXT_MAX = 10485760;
constexpr size_t CA_PATH_MAX = 128;          // paths of at most 127 characters
constexpr int32_t MAX_CANDIDATE_PLMNS = 5;

// Whether a configuration path exists (under the test root in tests).
bool CaPathExists(const char *path);
// A path into buf; false when it would not fit whole.
template <typename... Args>
bool FormatCaPath(char (&buf)[CA_PATH_MAX], const char *format, Args... args)
{
    int written = snprintf(buf, sizeof(buf), format, args...);
    return written >= 0 && static_cast<size_t>(written) < sizeof(buf);
}
constexpr size_t CANDIDATE_TEXT_LEN = 8;

// Hex-ASCII text. Validates the characters and drops CR, LF and ',' in place;
// the remaining length, or -1 for NULL or any other character.
int32_t CheckCaCloudFileData(char *text);
// Checks and converts: the number of hex characters n (even, 2 to 10485760)
// with out holding n / 2 bytes, or -1 with out empty.
int32_t CheckAndConvertCaAscii(char *text, std::vector<uint8_t> &out);
// Reads the file whole (the package reader's limit) and converts it: n or -1.
int32_t GetCaConfig(const char *path, std::vector<uint8_t> &out);

// One BC item of a product or cloud file: 8 head bytes, the uint16 length at
// offset 8 (size = length + 8), the index at 12 and the cloud id at 14.
struct BcItemRef {
    const uint8_t *item = nullptr;
    uint16_t length = 0;
    uint16_t Index() const { return ReadLe16(item + 12); }
    uint16_t CloudId() const { return ReadLe16(item + 14); }
};
// Walks count BC items from offset. An item is taken only when its length is
// at least 8 and the whole item lies within size; false when one does not,
// or when the running total of item sizes passes dataLength (totalOut then
// holds that total).
bool WalkBcItems(const uint8_t *data, size_t size, size_t offset, uint32_t count, uint32_t dataLength,
    std::vector<BcItemRef> *items, uint32_t *totalOut);

// One FS item: 4 head bytes and the body of its uint16 length at offset 4.
struct FsItemRef {
    const uint8_t *body = nullptr;   // at item offset 4, beginning with the length itself
    uint16_t length = 0;
};

constexpr size_t BC_PRODUCT_HEAD = 20;
constexpr size_t FS_PRODUCT_HEAD = 32;
constexpr size_t BC_CLOUD_HEAD = 24;
constexpr int32_t FS_KINDS = 4;

// One part of a configuration: the converted bytes (shared by copies of the
// record), the number of hex characters (0 when absent) and its PLMN.
struct CloudBcConfigPart {
    std::shared_ptr<const std::vector<uint8_t>> data;
    uint32_t hexLen = 0;
    CloudPlmn plmn;
    bool Present() const { return hexLen != 0 && data != nullptr; }
    const uint8_t *Bytes() const { return data->data(); }
    size_t Size() const { return data->size(); }
};
struct ProductEndcConfig {
    CloudBcConfigPart nr;
    CloudBcConfigPart endc;
    CloudBcConfigPart fs;
};
void InitProductEndcConfig(ProductEndcConfig &config);
void FreeProductEndcConfig(ProductEndcConfig &config);
// Each part of src that has data replaces the same part of dst.
void CopyValidProductConfig(ProductEndcConfig &dst, const ProductEndcConfig &src);

// The same-PLMN list and the answered-PLMN book of one request.
struct PlmnPair {
    CloudPlmn src;
    CloudPlmn dst;
};
constexpr size_t ANSWERED_PLMN_MAX = 16;
struct PlmnPairList {
    std::array<PlmnPair, ANSWERED_PLMN_MAX> entries {};
    uint16_t count = 0;
};
// One entry of the same-PLMN file: the group's main PLMN first.
struct SamePlmnEntry {
    std::vector<CloudPlmn> plmns;
};

constexpr size_t BC_MSG_MAX = 750;
constexpr size_t BC_MSG_HEAD = 24;

class UeCapCommandOut;

// The send-control record of one band-combination request.
struct CloudControlInfo {
    std::vector<uint8_t> samePlmnConfig;
    uint32_t samePlmnConfigLen = 0;
    std::vector<SamePlmnEntry> samePlmnList;
    uint16_t samePlmnCnt = 0;
    PlmnPairList answeredPlmns;
    PlmnPairList productAnsweredPlmns;
    uint8_t updateSamePlmn = 0;
    std::array<uint8_t, BC_MSG_MAX> msg {};
    uint16_t minLen = 0;
    uint8_t minCnt = 0;
    std::array<uint8_t, BC_MSG_MAX> other {};
    uint16_t otherLen = 0;
    uint8_t otherCnt = 0;
    uint16_t seq = 1;
    uint16_t cloudBcSeq = 0;
    uint8_t isEnd = 0;
    uint8_t isNrrc = 0;
    UeCapCommandOut *out = nullptr;   // where the commands of the request go
};
// A zeroed record with minLen = maxBcPerMsg and the same-PLMN file loaded (a
// missing or bad file leaves the list empty); NULL when it cannot be made.
std::unique_ptr<CloudControlInfo> InitControlInfo(uint16_t maxBcPerMsg);
void FreeControlInfo(std::unique_ptr<CloudControlInfo> &controlInfo);
// The list from the converted bytes of a same-PLMN file of hexLen characters:
// 0, or -1 with the record's list left empty.
int32_t GetSamePlmnList(CloudControlInfo &ctrl, std::vector<uint8_t> bytes, int32_t hexLen);

// A request as the lookups see it: the card folder index and the PLMN answered.
struct UeCapLookup {
    uint8_t simStatus = 0;
    const CloudPlmn *plmn = nullptr;
};

// True when every digit byte is a decimal digit (0xF only as the third MNC byte).
bool IsValidPlmnDigits(const CloudPlmn &plmn);
// Candidates of a search (1 to 5; 0 for a PLMN with a bad digit), as text and as PLMNs.
int32_t GetPossiblePlmns(const CloudPlmn &plmn, std::array<std::array<char, CANDIDATE_TEXT_LEN>, MAX_CANDIDATE_PLMNS> &plmnStrs,
    std::array<CloudPlmn, MAX_CANDIDATE_PLMNS> &plmns, const CloudControlInfo *controlInfo);

// The card folder of a SIM status, NULL for 2 or more.
const char *CaCardFolder(uint8_t simStatus);
// Loads and checks one product section: 0, or -1 with the section emptied.
int32_t GetAndCheckNrProductCa(const char *path, CloudBcConfigPart &part);
int32_t GetAndCheckEndcProductBc(const char *path, CloudBcConfigPart &part);
int32_t GetAndCheckProductFs(const char *path, CloudBcConfigPart &part);
// The checked walk of a product FS section: every item of the four kinds in
// order fsd, fsu, fsdpc, fsupc; false when the section is not valid.
bool WalkFsItems(const CloudBcConfigPart &part, std::array<std::vector<FsItemRef>, FS_KINDS> &items);
// The checked items of a product BC section (NR or ENDC), false when it is not valid.
bool WalkProductBcItems(const CloudBcConfigPart &part, std::vector<BcItemRef> &items);
int32_t GetProductConfig(uint8_t simStatus, ProductEndcConfig &productConfig);
int32_t GetPlmnProdConfig(const UeCapLookup &request, ProductEndcConfig &productConfig,
    const CloudControlInfo *controlInfo);
// Cloud files of one PLMN under root; kind 0 CA, 1 "_nr", 2 "_endc", 3 "_fs".
int32_t GetValidPlmnPath(const char *root, const CloudPlmn *plmn, std::string &path,
    const CloudControlInfo *controlInfo, int32_t kind);

#endif
