// The modem's carrier-aggregation cloud requests: the request check, the
// PLMN-feature answer, and for each requested PLMN the product and cloud
// combination files that its CA answer is chosen from. All of it runs on the
// reader thread; only the answer commands are posted, on channel 1.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

#include "at_tok.h"
#include "band_comb.h"
#include "ca_cloud.h"
#include "ca_comb.h"
#include "cloud_services.h"
#include "modem_capability.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace {

// Answers one request stream from the modem in up to two parts. The stream is checked and copied
// into a request record; if its feature bit is set, per-PLMN feature items are built from hex
// files, masked and sent in batches. Then the product's CA file is loaded, and for each requested
// PLMN one list is chosen between a cloud text and the product data and sent as a command. The
// request's ucModemId picks the per-card path throughout, so it must be range-checked before the
// files are looked up. A failed feature answer does not stop the CA answer.
constexpr size_t CA_REQ_MAX = 136;
constexpr size_t CA_REQ_HEAD = 8;
constexpr uint8_t CA_REQ_PLMN_MAX = 16;
constexpr uint16_t CA_REQ_TYPE = 2;
constexpr uint16_t CA_STREAM_MAX = 900;
constexpr uint8_t CA_CARD_TYPES = 3;
// Head length in hex digits, two per byte: a 20-byte head takes 40. Signed, because it is compared
// with the signed digit counts.
constexpr int32_t CA_HEAD_HEX = 2 * CA_FILE_HEAD;
// The feature mask is four bytes at offset 16, so a shorter file could not hold it.
constexpr size_t FEATURE_FILE_MIN = 20;
// 16 bytes of head plus one 20-byte item, the part GetPlmnFeatureItem copies out.
constexpr size_t PLMN_FEATURE_FILE_MIN = 36;
constexpr size_t FEATURE_ITEM = 20;
// A full message is 16 + 11 * 20 = 236 bytes. Sixteen PLMNs, the most a request can hold,
// therefore need two messages.
constexpr size_t FEATURE_ITEMS_PER_MSG = 11;
constexpr size_t FEATURE_MSG_HEAD = 16;
constexpr size_t FEATURE_HEAD_ONLY_LEN = 20;
// Offset of the last-message flag within the message head, handed to each Send of a feature
// message.
constexpr size_t FEATURE_MSG_LAST = 5;

constexpr const char *CA_PRODUCT_BASE = "/chip_prod/etc/dataservice/ca";
constexpr const char *CAPCFG_PRODUCT_BASE = "/chip_prod/etc/dataservice/capcfg";
constexpr const char *CLOUD_PACKAGE = "cellular_cloud";
constexpr const char *IMPROVE_CAP_PARAM = "persist.vendor.ril.improve_slave_modem_cap_when_init";

// Indexed by the request's ucModemId; DealCaCloud refuses ids of 3 and above before these are
// used.
const char *const g_caPaths[CA_CARD_TYPES] = { "single/custom", "dual0/custom", "dual1/custom" };
// In order of preference: the second name is tried only when the first leads to no directory.
const char *const g_productProps[] = { "const.ril.ca_product_name", "const.product.model" };

// Packs one digit per byte, first digit lowest, as the request does. "460" gives 0x000604 and "55"
// gives 0x0F0505, where 0xF in the third place marks a two-digit MNC. That filler makes "55" and
// "550" different values, so the table below lists both forms.
constexpr CloudPlmn TestPlmn(const char *mcc, const char *mnc)
{
    auto d = [](char c) { return static_cast<uint32_t>(c - '0'); };
    uint32_t third = mnc[2] == '\0' ? 0xF : d(mnc[2]);
    return CloudPlmn { d(mcc[0]) | (d(mcc[1]) << 8) | (d(mcc[2]) << 16), d(mnc[0]) | (d(mnc[1]) << 8) | (third << 16) };
}

// Test networks get the full product set even without a cloud file of their own.
constexpr CloudPlmn g_caTestPlmns[] = {
    TestPlmn("001", "01"), TestPlmn("001", "010"), TestPlmn("001", "10"), TestPlmn("001", "100"),
    TestPlmn("330", "26"), TestPlmn("330", "260"), TestPlmn("460", "55"), TestPlmn("460", "550"),
    TestPlmn("460", "66"), TestPlmn("460", "660"), TestPlmn("460", "70"), TestPlmn("460", "700"),
    TestPlmn("460", "77"), TestPlmn("460", "770"), TestPlmn("460", "80"), TestPlmn("460", "800"),
    TestPlmn("460", "88"), TestPlmn("460", "880"), TestPlmn("460", "99"), TestPlmn("460", "990"),
};

// Used for the m%d in log texts only. Files and answers go by the request's ucModemId, which is a
// separate value.
int32_t ModemId() { return GetOstrelModemId(); }

void Log(int32_t level, const char *func, const char *text)
{
    LogModemText(level, TAG_CLOUD, func, text);
}

// The end of a feature answer that failed.
void FeatureError(const char *func, const char *text)
{
    ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d, %s", func, ModemId(), text);
}

// An unset property yields the fallback, so with the default argument callers can test for an
// empty string.
std::string Param(const char *key, const char *fallback = "")
{
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get(key, value, fallback);
    return value;
}

// The request as the modem sends it, copied into its zeroed record.
struct CaCloudReqInfo {
    uint16_t usType = 0;
    // Only checked against an upper limit; what is read from the stream is governed by the
    // streamLen argument.
    uint16_t usLen = 0;
    uint8_t ucModemId = 0;
    // Only bit 0 is looked at: it asks for the feature answer.
    uint8_t ucPlmnFeatureValid = 0;
    uint8_t ucRsv = 0;
    // Zero is allowed: the feature answer is then a bare head, and the CA answer runs once without
    // a PLMN.
    uint8_t ucPlmnIdNum = 0;
    CloudPlmn astPlmnId[CA_REQ_PLMN_MAX] {};
};

}  // namespace

// Turns the packed digits into the text used for file lookups: mcc 0x000604 with mnc 0x0F0000
// gives "460_00", and a real third MNC digit gives seven characters, as in "310_260". Masking with
// 0xF keeps each digit character between '0' and '?', so no '/' or '.' can enter a path built from
// it.
void CaPlmnText(const CloudPlmn &plmn, char (&text)[CA_PLMN_TEXT_LEN])
{
    memset(text, 0, sizeof(text));
    size_t n = 0;
    for (int b = 0; b < 3; b++) {
        text[n++] = static_cast<char>('0' + ((plmn.mcc >> (8 * b)) & 0xF));
    }
    text[n++] = '_';
    for (int b = 0; b < 3; b++) {
        uint32_t digit = (plmn.mnc >> (8 * b)) & 0xF;
        // 0xF ends a two-digit MNC. It only has this meaning in the third place.
        if (b == 2 && digit == 0xF) {
            break;
        }
        text[n++] = static_cast<char>('0' + digit);
    }
}

// Splits "460_00" into mcc "460" and plmn "46000". Only the first underscore is dropped; a text
// without one is copied whole into both outputs. Both are cleared first, so they are empty strings
// whenever -1 is returned.
int32_t CpySkipUnderline(const char *text, char (&mcc)[CA_PLMN_TEXT_LEN], char (&plmn)[CA_PLMN_TEXT_LEN])
{
    memset(mcc, 0, sizeof(mcc));
    memset(plmn, 0, sizeof(plmn));
    if (text == nullptr) {
        Log(ADP_LOG_ERROR, "CpySkipUnderline", "memcpy_s fail.");
        return -1;
    }
    // The bounded scan also covers a text with no terminator: it reports the full
    // CA_PLMN_TEXT_LEN, which the check below refuses. Any accepted length leaves room for the
    // terminating zero in both outputs.
    size_t len = strnlen(text, CA_PLMN_TEXT_LEN);
    const char *underline = static_cast<const char *>(memchr(text, '_', len));
    size_t mccLen = underline != nullptr ? static_cast<size_t>(underline - text) : len;
    if (mccLen >= CA_PLMN_TEXT_LEN || len >= CA_PLMN_TEXT_LEN) {
        Log(ADP_LOG_ERROR, "CpySkipUnderline", "memcpy_s fail.");
        return -1;
    }
    memcpy(mcc, text, mccLen);
    size_t n = 0;
    bool skipped = false;
    for (size_t i = 0; i < len; i++) {
        if (!skipped && text[i] == '_') {
            skipped = true;
            continue;
        }
        plmn[n++] = text[i];
    }
    return 0;
}

namespace {

// The first existing cloud file of a PLMN text under root/dir/sub/<mcc>/:
// by PLMN and card type, by PLMN, by its five-digit form, by MCC. Empty when
// none exists or a path does not fit.
std::string FindPlmnFile(const char *func, const char *root, const char *dir, const char *sub, const char *text,
    int32_t cardType)
{
    // Skips up to three leading characters so that the MCC stays out of the log. The text must not
    // be null here; GetPlmnCaComb checks that before calling.
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] m%d plmn = ***%s", func, ModemId(), text + strnlen(text, 3));
    char mcc[CA_PLMN_TEXT_LEN];
    char plmn[CA_PLMN_TEXT_LEN];
    if (CpySkipUnderline(text, mcc, plmn) != 0) {
        Log(ADP_LOG_ERROR, func, "copy fail.");
        return "";
    }
    char path[CA_PATH_MAX];
    // Most specific name first. For "310_260" and card type 1 the order is 310/310260_1,
    // 310/310260, 310/31026, 310/310, and the first that exists wins. A path that does not fit
    // ends the search instead of moving on to a shorter name.
    if (!FormatCaPath(path, "%s/%s/%s/%s/%s_%d", root, dir, sub, mcc, plmn, cardType)) {
        Log(ADP_LOG_ERROR, func, "snprintf_s fail, part one.");
        return "";
    }
    if (CaPathExists(path)) {
        return path;
    }
    if (!FormatCaPath(path, "%s/%s/%s/%s/%s", root, dir, sub, mcc, plmn)) {
        Log(ADP_LOG_ERROR, func, "snprintf_s fail, part two.");
        return "";
    }
    if (CaPathExists(path)) {
        return path;
    }
    // Six digits mean a three-digit MNC; with five, the shortened name would equal the one just
    // tried.
    if (strlen(plmn) == 6) {
        char five[CA_PLMN_TEXT_LEN] = {0};
        memcpy(five, plmn, 5);
        ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] m%d adjust plmn to ***%s", func, ModemId(), five + 3);
        if (!FormatCaPath(path, "%s/%s/%s/%s/%s", root, dir, sub, mcc, five)) {
            Log(ADP_LOG_ERROR, func, "snprintf_s fail, part three.");
            return "";
        }
        if (CaPathExists(path)) {
            return path;
        }
    }
    if (!FormatCaPath(path, "%s/%s/%s/%s/%s", root, dir, sub, mcc, mcc)) {
        Log(ADP_LOG_ERROR, func, "snprintf_s fail, part four.");
        return "";
    }
    return CaPathExists(path) ? path : "";
}

// A hexadecimal file: its cleaned text and its bytes.
struct HexFile {
    // Filled only after the conversion has succeeded, so text and bytes are either both set or
    // both empty after ReadHexFile.
    std::string text;
    std::vector<uint8_t> bytes;
};

// Callers treat these differently: in the feature answer a product or PLMN file that is absent or
// too short only reduces what is sent, while one that is not hex ends the answer.
enum HexFileResult { HEX_FILE_OK = 0, HEX_FILE_MISSING = -1, HEX_FILE_BAD_LENGTH = -2, HEX_FILE_NO_HEX = -3 };

// Reads and converts a hex file; one of fewer than minBytes bytes has a bad length.
HexFileResult ReadHexFile(const char *path, size_t minBytes, HexFile &file)
{
    file = HexFile {};
    MallocPtr<char> text(GetCloudData(path));
    if (text == nullptr) {
        return HEX_FILE_MISSING;
    }
    int32_t n = CheckCaCloudFileData(text.get());
    // n counts hex digits, so it must be even, and half of it is the byte count. With minBytes 20,
    // a text of 38 digits holds 19 bytes and is refused. Callers rely on this minimum when they
    // read at fixed offsets without further checks.
    if (n < 1 || (n % 2) != 0 || static_cast<size_t>(n) / 2 < minBytes) {
        return HEX_FILE_BAD_LENGTH;
    }
    file.bytes.resize(static_cast<size_t>(n) / 2);
    if (AsciiToHex(text.get(), n, file.bytes.data()) != 0) {
        file.bytes.clear();
        return HEX_FILE_NO_HEX;
    }
    file.text.assign(text.get(), static_cast<size_t>(n));
    return HEX_FILE_OK;
}

// ---- The PLMN-feature answer ----

struct PlmnFeaDataInfo {
    // Borrowed from the caller; PlmnFeatureAnswer keeps both within one call, so the request
    // outlives this record.
    const CaCloudReqInfo *req = nullptr;
    std::string root;
    uint32_t defaultMask = 0;
    // Byte 13 of the default file. Exactly 1 limits the answer to its head; other values do not.
    uint8_t headOnly = 0;
    uint32_t productMask = 0;
    // Stays true until a product file has been read in full, so each early way out leads to a
    // head-only answer.
    bool productMissing = true;
    // Number of the current message, from 0. It moves on only after a full message has been sent.
    uint8_t msgIndex = 0;
    CaCloudCommandOut out;
};

// Builds the 16 bytes that open each feature message. The length at offset 2 covers the head
// alone; the item count and item bytes follow at 12 and 14, for example 11 and 220.
std::vector<uint8_t> FeatureMsgHead(const PlmnFeaDataInfo &info, uint16_t items)
{
    std::vector<uint8_t> msg(FEATURE_MSG_HEAD, 0);
    WriteLe16(msg.data(), CA_MSG_TYPE_FEATURES);
    WriteLe16(msg.data() + 2, FEATURE_MSG_HEAD);
    msg[4] = info.msgIndex;
    msg[FEATURE_MSG_LAST] = 0;
    msg[6] = info.req->ucModemId;
    msg[7] = 0;
    // Only features allowed by both files remain: default 0x0F and product 0x3C give 0x0C. Without
    // a product file both masks are the same and the default passes unchanged.
    WriteLe32(msg.data() + 8, info.productMask & info.defaultMask);
    WriteLe16(msg.data() + 12, items);
    WriteLe16(msg.data() + 14, static_cast<uint16_t>(FEATURE_ITEM * items));
    return msg;
}

// Runs first, because it fills the root directory and default mask that the later steps depend on.
// When it fails nothing has been sent yet, and the feature answer is dropped without a message.
bool GetPlmnFeaturesDefaultData(PlmnFeaDataInfo &info)
{
    const char *func = "GetPlmnFeaturesDefaultData";
    MallocPtr<cota_file_info> root(GetCfgFile(CLOUD_PACKAGE, CLOUD_PACKAGE));
    if (root == nullptr) {
        FeatureError(func, "get config file failed");
        return false;
    }
    info.root = root->path;
    uint8_t card = info.req->ucModemId;
    char path[CA_PATH_MAX];
    if (!FormatCaPath(path, "%s/%s/%s/%s/%s", info.root.c_str(), "capcfg_cloud", "capcfg_plmn", "default",
        g_caPaths[card])) {
        static const char *const failures[CA_CARD_TYPES] = { "snprintf_s fail, modem 0.", "snprintf_s fail, modem 1.",
            "snprintf_s fail, modem 2." };
        FeatureError(func, failures[card]);
        return false;
    }
    HexFile file;
    HexFileResult ret = ReadHexFile(path, FEATURE_FILE_MIN, file);
    if (ret == HEX_FILE_MISSING) {
        FeatureError("ReadPlmnFeaDefaultData", "plmnDefaultAscii is NULL!");
        return false;
    }
    if (ret == HEX_FILE_BAD_LENGTH) {
        FeatureError("ReadPlmnFeaDefaultData", "plmn default data len error!");
        return false;
    }
    if (ret != HEX_FILE_OK) {
        FeatureError("ReadPlmnFeaDefaultData", " plmnDefaultAscii convert hex fail!");
        return false;
    }
    // Both offsets lie inside the 20 bytes that FEATURE_FILE_MIN guarantees.
    info.defaultMask = ReadLe32(file.bytes.data() + 16);
    info.headOnly = file.bytes[13];
    return true;
}

// The product feature directory: by product version, by model, or the chip's.
bool GetProductFeaturesDir(std::string &dir, std::string &version)
{
    const char *func = "GetProductFeaturesData";
    char path[CA_PATH_MAX] = {0};
    version = Param("ro.odm.ril.cap_cfg_product_ver");
    if (!version.empty() && FormatCaPath(path, "%s/%s", CAPCFG_PRODUCT_BASE, version.c_str()) && CaPathExists(path)) {
        dir = path;
        return true;
    }
    ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d can not find version = %s, path = %s", func, ModemId(),
        version.c_str(), path);
    version = Param("const.product.model");
    // An empty model name skips FormatCaPath, so without this reset the log below could show the
    // path of the first attempt.
    path[0] = '\0';
    if (!version.empty() && FormatCaPath(path, "%s/%s", CAPCFG_PRODUCT_BASE, version.c_str()) && CaPathExists(path)) {
        dir = path;
        return true;
    }
    ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d: can not find config in product version = %s, path = %s", func,
        ModemId(), version.c_str(), path);
    version = "chip";
    if (FormatCaPath(path, "%s/chip", CAPCFG_PRODUCT_BASE) && CaPathExists(path)) {
        dir = path;
        return true;
    }
    ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d can not find config in path = %s", func, ModemId(), path);
    return false;
}

// The product mask; false when the product file ends the feature answer.
bool ReadProductAbilityConfig(PlmnFeaDataInfo &info)
{
    const char *func = "ReadProductAbilityConfig";
    // The default mask stands in until a product file is read, so that combining the two in the
    // head leaves the default as it is.
    info.productMask = info.defaultMask;
    info.productMissing = true;
    std::string dir;
    std::string version;
    if (!GetProductFeaturesDir(dir, version)) {
        return true;
    }
    char path[CA_PATH_MAX];
    if (!FormatCaPath(path, "%s/%s", dir.c_str(), g_caPaths[info.req->ucModemId])) {
        Log(ADP_LOG_ERROR, "CpyByModemId", "copy fail.");
        return true;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] m%d version = %s, path = %s", "GetProductFeaturesData", ModemId(),
        version.c_str(), path);
    HexFile file;
    HexFileResult ret = ReadHexFile(path, FEATURE_FILE_MIN, file);
    // The one result that returns false. A missing or too short file returns true with
    // productMissing still set, and a head-only answer follows.
    if (ret == HEX_FILE_NO_HEX) {
        FeatureError(func, " plmnProductAscii convert hex fail!");
        return false;
    }
    if (ret != HEX_FILE_OK) {
        Log(ADP_LOG_ERROR, "GetProductFeaturesData", "product file is NULL");
        return true;
    }
    info.productMask = ReadLe32(file.bytes.data() + 16);
    info.productMissing = false;
    return true;
}

// Sends 20 bytes: the 16-byte head with an item count of 0, then four zero bytes. Finish is called
// only if the send worked.
void OnlySendPlmnFeaDataHead(PlmnFeaDataInfo &info)
{
    std::vector<uint8_t> msg = FeatureMsgHead(info, 0);
    msg.resize(FEATURE_HEAD_ONLY_LEN, 0);
    if (info.out.Send(msg.data(), msg.size(), FEATURE_MSG_LAST) != 0) {
        FeatureError("OnlySendPlmnFeaDataHead", "Plmn features SetSingleCaCloudCmd() return error!");
        return;
    }
    info.out.Finish();
}

// The 20-byte item of one PLMN: 0, or -1 when the feature answer ends.
int32_t GetPlmnFeatureItem(const PlmnFeaDataInfo &info, const CloudPlmn &entry, uint8_t (&item)[FEATURE_ITEM])
{
    memset(item, 0, sizeof(item));
    char text[CA_PLMN_TEXT_LEN];
    CaPlmnText(entry, text);
    std::string path = FindPlmnFile("GetPlmnFeaturesComb", info.root.c_str(), "capcfg_cloud", "capcfg_plmn", text,
        info.req->ucModemId);
    HexFile file;
    HexFileResult ret = HEX_FILE_MISSING;
    // No file is not an error for the answer: the item is still sent, carrying the PLMN with a
    // feature mask of 0.
    if (path.empty()) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] m%d %s", "GetPlmnFeaturesComb", ModemId(), "plmn file is NULL");
        Log(ADP_LOG_ERROR, "ReadPlmnDataSet", "plmnCombAscii is NULL!");
    } else {
        ret = ReadHexFile(path.c_str(), PLMN_FEATURE_FILE_MIN, file);
    }
    if (ret == HEX_FILE_NO_HEX) {
        FeatureError("ReadPlmnDataSet", "PLMN Features plmnCombAscii convert plmnFeature hex fail!");
        return -1;
    }
    if (ret == HEX_FILE_OK) {
        memcpy(item, file.bytes.data() + 16, FEATURE_ITEM);
    }
    // Must come after the copy. The file may have been found by its five-digit form or by MCC
    // alone, so the ids in it are overwritten with the requested ones, which also fills them in
    // when there was no file.
    WriteLe32(item, entry.mcc);
    WriteLe32(item + 4, entry.mnc);
    // Features the product mask lacks are cleared, using its low 16 bits: 0x00FF in the file and
    // 0x000C in the product leave 0x000C. Bytes 8 to 11 and 14 to 19 stay as the file has them.
    WriteLe16(item + 12, static_cast<uint16_t>(ReadLe16(item + 12) & (info.productMask & 0xFFFF)));
    return 0;
}

// One message of the gathered items: false (logged) when it could not be sent.
bool SendPlmnFeatureItems(PlmnFeaDataInfo &info, const std::vector<uint8_t> &items)
{
    // The count comes from the byte size, so items must hold whole 20-byte entries.
    std::vector<uint8_t> msg = FeatureMsgHead(info, static_cast<uint16_t>(items.size() / FEATURE_ITEM));
    msg.insert(msg.end(), items.begin(), items.end());
    if (info.out.Send(msg.data(), msg.size(), FEATURE_MSG_LAST) != 0) {
        FeatureError("DealPlmnFeaturesData", "Plmn features SetSingleCaCloudCmd() return error!");
        return false;
    }
    return true;
}

// Chooses between a bare head and batches of items. A PLMN whose file is not hex stops the loop,
// and the items gathered since the last send are dropped with it.
void DealPlmnFeaturesData(PlmnFeaDataInfo &info)
{
    if (info.headOnly == 1 || info.req->ucPlmnIdNum == 0 || info.productMissing) {
        OnlySendPlmnFeaDataHead(info);
        return;
    }
    std::vector<uint8_t> items;
    for (uint8_t n = 0; n < info.req->ucPlmnIdNum; n++) {
        uint8_t item[FEATURE_ITEM];
        if (GetPlmnFeatureItem(info, info.req->astPlmnId[n], item) != 0) {
            return;
        }
        // A full batch is sent only once another item is waiting, so the send after the loop
        // always has at least one. Eleven PLMNs make one message; sixteen make two, with 11 items
        // at index 0 and 5 at index 1.
        if (items.size() == FEATURE_ITEMS_PER_MSG * FEATURE_ITEM) {
            if (!SendPlmnFeatureItems(info, items)) {
                return;
            }
            info.msgIndex++;
            items.clear();
        }
        items.insert(items.end(), item, item + FEATURE_ITEM);
    }
    if (SendPlmnFeatureItems(info, items)) {
        info.out.Finish();
    }
}

// Reports no result to its caller, which goes on to the CA answer either way. The steps run in a
// fixed order, since the product mask starts from the default mask.
void PlmnFeatureAnswer(const CaCloudReqInfo &req)
{
    PlmnFeaDataInfo info;
    info.req = &req;
    if (!GetPlmnFeaturesDefaultData(info) || !ReadProductAbilityConfig(info)) {
        return;
    }
    DealPlmnFeaturesData(info);
    // Whatever ended the answer, its last message posted carries last 1.
}

// ---- The CA answer ----

bool IsSetCaCombsByCardType(uint8_t cardType)
{
    const char *func = "IsSetCaCombsByCardType";
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] cardType: %d, IsImproveCap: %d", func, cardType,
        IsImproveCap() ? 1 : 0);
    // Card types 0 and 2 are always answered. Type 1 needs IsImproveCap() or the property set to
    // exactly "true".
    if (cardType != 1) {
        return true;
    }
    std::string value = Param(IMPROVE_CAP_PARAM, "false");
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] PROP_IMPROVE_SLAVE_MODEM_CAP_WHEN_INIT is %s.", func, value.c_str());
    if (IsImproveCap() || value == "true") {
        return true;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] m%d %s", func, ModemId(),
        "Ca cloud ignore querying secondary Ca combs of dual card, or not improve cap!");
    return false;
}

// The product's own CA file: false (logged) when the request ends.
bool GetProductCaComb(uint8_t cardType, HexFile &product)
{
    const char *func = "GetProductCaComb";
    std::string name = Param(g_productProps[0]);
    char path[CA_PATH_MAX];
    // Only the first name is tested for an existing directory. When it is empty, too long or has
    // none, the second property is used as it stands.
    if (name.empty() || !FormatCaPath(path, "%s/%s", CA_PRODUCT_BASE, name.c_str()) || !CaPathExists(path)) {
        name = Param(g_productProps[1]);
    }
    if (!FormatCaPath(path, "%s/%s/%s", CA_PRODUCT_BASE, name.c_str(), g_caPaths[cardType])) {
        Log(ADP_LOG_ERROR, func, "snprintf_s fail.");
        return false;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] m%d version = %s, path = %s", func, ModemId(), name.c_str(), path);
    HexFileResult ret = ReadHexFile(path, CA_FILE_HEAD, product);
    if (ret == HEX_FILE_MISSING) {
        Log(ADP_LOG_ERROR, func, "ca cloud file is NULL");
        Log(ADP_LOG_ERROR, "UnsolicitedDealCaCloud", "caProdAsciiNoPlmn is NULL!");
        return false;
    }
    if (ret == HEX_FILE_BAD_LENGTH) {
        Log(ADP_LOG_ERROR, "UnsolicitedDealCaCloud", "Ca cloud product data len error!");
        return false;
    }
    if (ret != HEX_FILE_OK) {
        Log(ADP_LOG_ERROR, "UnsolicitedDealCaCloud", "Ca cloud caProdAsciiNoPlmn convert hex fail!");
        return false;
    }
    // This file is the fallback list for the PLMNs of the request, so one whose head announces no
    // stored combinations ends the request before any CA command is sent.
    if (CaHeadStoreNum(product.bytes.data()) == 0) {
        Log(ADP_LOG_ERROR, "UnsolicitedDealCaCloud", "storeCaCombNum should be large than 0!");
        return false;
    }
    return true;
}

}  // namespace

// Returns the text as GetCloudData gave it, or null when there is no configuration, no text or no
// matching file. The caller owns it and frees it, here through MallocPtr, and CropCaAndPlmn still
// has to check it.
char *GetPlmnCaComb(const char *plmnText, int32_t cardType)
{
    MallocPtr<cota_file_info> root(GetCfgFile(CLOUD_PACKAGE, CLOUD_PACKAGE));
    if (root == nullptr || plmnText == nullptr) {
        return nullptr;
    }
    std::string path = FindPlmnFile("GetPlmnCaComb", root->path, "ca_cloud", "ca_plmn", plmnText, cardType);
    if (path.empty()) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] m%d %s", "GetPlmnCaComb", ModemId(), "ca cloud file is NULL");
        return nullptr;
    }
    return GetCloudData(path.c_str());
}

namespace {

// The product-PLMN CA file of a PLMN, when one exists.
void GetProdCaCombWithPlmn(const char *plmnText, uint8_t cardType, HexFile &productPlmn)
{
    const char *func = "GetProdCaCombWithPlmn";
    // Empty bytes tell the caller to use the product's own file, so each early return below must
    // leave them empty.
    productPlmn = HexFile {};
    char mcc[CA_PLMN_TEXT_LEN];
    char plmn[CA_PLMN_TEXT_LEN];
    if (CpySkipUnderline(plmnText, mcc, plmn) != 0) {
        Log(ADP_LOG_ERROR, func, "copy fail");
        return;
    }
    char five[CA_PLMN_TEXT_LEN] = {0};
    // Holds pointers to the local arrays, from the longest name to the shortest: 310260, 31026,
    // 310. The arrays outlive the loops that use them.
    std::vector<const char *> candidates { plmn };
    if (strlen(plmn) == 6) {
        memcpy(five, plmn, 5);
        candidates.push_back(five);
    }
    candidates.push_back(mcc);
    char dir[CA_PATH_MAX] = {0};
    bool found = false;
    for (const char *prop : g_productProps) {
        std::string name = Param(prop);
        if (name.empty()) {
            continue;
        }
        char base[CA_PATH_MAX];
        if (!FormatCaPath(base, "%s/%s", CA_PRODUCT_BASE, name.c_str())) {
            Log(ADP_LOG_ERROR, "IsProdWithPlmnFileAccess", "snprintf_s basePath fail");
            continue;
        }
        for (const char *candidate : candidates) {
            // The PLMN is part of the directory name, joined with an underscore, and dir keeps the
            // matching path for use after the loops.
            if (!FormatCaPath(dir, "%s_%s", base, candidate)) {
                Log(ADP_LOG_ERROR, "IsProdWithPlmnFileAccess", "snprintf_s prodFolder fail");
                ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d end error", "IsProdWithPlmnFileAccess", ModemId());
                // Gives up on this product name only; the next property still gets its turn.
                break;
            }
            ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] m%d try path '%s'", "IsProdWithPlmnFileAccess", ModemId(),
                dir);
            if (CaPathExists(dir)) {
                found = true;
                break;
            }
        }
        if (found) {
            break;
        }
    }
    if (!found) {
        return;
    }
    char path[CA_PATH_MAX];
    if (!FormatCaPath(path, "%s/%s", dir, g_caPaths[cardType])) {
        Log(ADP_LOG_ERROR, func, "snprintf_s prodPath fail");
        return;
    }
    // The search settles on the first directory that exists. If that one has no file for this card
    // type, shorter names are not tried.
    if (!CaPathExists(path)) {
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] m%d find path = %s", func, ModemId(), path);
    MallocPtr<char> text(GetCloudData(path));
    if (text == nullptr) {
        return;
    }
    std::vector<uint8_t> bytes;
    int32_t n = CheckAndConvertCaAscii(text.get(), bytes);
    // A file without its whole head cannot serve: the product's file does.
    if (n < 1 || bytes.size() < CA_FILE_HEAD) {
        return;
    }
    productPlmn.text.assign(text.get(), static_cast<size_t>(n));
    productPlmn.bytes = std::move(bytes);
}

// Compares the packed values, so an MNC matches only with the same number of digits.
bool IsTestPlmn(const CloudPlmn &plmn)
{
    for (const CloudPlmn &test : g_caTestPlmns) {
        if (test == plmn) {
            return true;
        }
    }
    return false;
}

// Which text serves as the PLMN's list, its 20-byte head, and whether only
// the minimum set may be offered: false when the PLMN is skipped.
bool CropCaAndPlmn(MallocPtr<char> &plmnAscii, const HexFile &product, const CloudPlmn *entry,
    uint8_t (&header)[CA_FILE_HEAD], std::string &plmnText, bool &useMin)
{
    const char *func = "CropCaAndPlmn";
    // A missing text gets -1 and so takes the same path as one that is empty after checking.
    int32_t n = plmnAscii != nullptr ? CheckCaCloudFileData(plmnAscii.get()) : -1;
    uint16_t plmnType = 0;
    bool valid = false;
    if (n >= 1) {
        if ((n % 2) != 0) {
            Log(ADP_LOG_ERROR, func, "CA cloud dataLen check fail!");
            return false;
        }
        // The head is read only from a text that holds it.
        if (n >= CA_HEAD_HEX) {
            if (AsciiToHex(plmnAscii.get(), CA_HEAD_HEX, header) != 0) {
                Log(ADP_LOG_ERROR, func, "CA cloud CaCombAscii convert caPlmnHeader hex fail!");
                return false;
            }
            // Records that a whole head was read, which later tells a type mismatch from an
            // unusable file.
            valid = true;
            plmnType = CaHeadType(header);
            if (plmnType == CaHeadType(product.bytes.data())) {
                plmnText.assign(plmnAscii.get(), static_cast<size_t>(n));
                useMin = false;
                return true;
            }
        }
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] CropCaAndPlmn: dataLen= %d, plmn type= %u, prod type= %u", func, n,
        plmnType, CaHeadType(product.bytes.data()));
    // Replaces a PLMN head read above, so the head always belongs to the text that is handed back.
    // The product text is long enough, as both of its loaders refuse files shorter than a head.
    if (AsciiToHex(product.text.c_str(), CA_HEAD_HEX, header) != 0) {
        Log(ADP_LOG_ERROR, func, "Ca cloud caPlmnAscii convert caPlmnHeader hex fail!");
        return false;
    }
    if (valid) {
        useMin = false;   // only the types differed
    } else if (entry != nullptr && IsTestPlmn(*entry)) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] test plmn matched: mcc = ***, mnc = %u", func, entry->mnc);
        useMin = false;
    } else {
        ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] CropCaAndPlmn: use Min Ca set for invalid plmn file", func);
        useMin = true;
    }
    plmnText = product.text;
    return true;
}

void SetAndSendCaPlmnComb(const std::string &plmnText, const HexFile &product, uint8_t (&header)[CA_FILE_HEAD],
    uint8_t cardType, const CloudPlmn *entry, bool useMin)
{
    const char *func = "SetAndSendCaPlmnComb";
    std::vector<uint8_t> plmnBytes(plmnText.size() / 2);
    if (AsciiToHex(plmnText.c_str(), static_cast<int32_t>(plmnText.size()), plmnBytes.data()) != 0) {
        Log(ADP_LOG_ERROR, func, "Ca cloud caPlmnAscii convert pCmd hex fail!");
        return;
    }
    // The head was just filled from a file, so the card type and PLMN ids are written over it
    // here, after CropCaAndPlmn and before sending. All ones in both id fields stand for a request
    // without a PLMN.
    header[14] = cardType;
    WriteLe32(header + 4, entry != nullptr ? entry->mcc : 0xFFFFFFFF);
    WriteLe32(header + 8, entry != nullptr ? entry->mnc : 0xFFFFFFFF);
    CaPlmnPara para { plmnBytes.data(), plmnBytes.size(), header };
    int32_t productLen = static_cast<int32_t>(product.bytes.size());
    int32_t ret = SendSingleCaCloudCmd(&para, product.bytes.data(), productLen, useMin);
    // -2 means that no combination of the PLMN's list matched the product's. The second try passes
    // the product as both lists with the minimum flag on, keeping the same patched head. Other
    // failures are logged without a retry.
    if (ret == -2) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD,
            "[%s] SetAndSendCaPlmnComb: can not find CA matched in PLMN CAs, using Min Ca set!", func);
        CaPlmnPara minimum { product.bytes.data(), product.bytes.size(), header };
        ret = SendSingleCaCloudCmd(&minimum, product.bytes.data(), productLen, true);
    }
    if (ret != 0) {
        Log(ADP_LOG_ERROR, func, "Ca cloud cmd send return is error!");
    }
}

void UnsolicitedDealCaCloudProcess(const CaCloudReqInfo &req, const HexFile &product)
{
    const char *func = "UnsolicitedDealCaCloudProcess";
    // Shared by the rounds, but CropCaAndPlmn rewrites all of it whenever it returns true, so
    // nothing carries over from one PLMN to the next.
    uint8_t header[CA_FILE_HEAD] = {0};
    // A request without PLMNs still gets one answer, so the loop runs once with a null entry.
    uint8_t rounds = req.ucPlmnIdNum == 0 ? 1 : req.ucPlmnIdNum;
    for (uint8_t n = 0; n < rounds; n++) {
        const CloudPlmn *entry = req.ucPlmnIdNum == 0 ? nullptr : &req.astPlmnId[n];
        // Lookup text for a request without PLMNs. It splits into "ini" and "ini00", so for card
        // type 0 the names tried are ini/ini00_0, ini/ini00 and ini/ini.
        char text[CA_PLMN_TEXT_LEN] = "ini_00";
        if (entry != nullptr) {
            CaPlmnText(*entry, text);
        }
        MallocPtr<char> plmnAscii(GetPlmnCaComb(text, req.ucModemId));
        HexFile productPlmn;
        if (entry != nullptr) {
            GetProdCaCombWithPlmn(text, req.ucModemId, productPlmn);
        }
        // A product file made for this PLMN takes the place of the general one for this round
        // only, both as the reference for the type check and as the fallback list.
        const HexFile &inUse = productPlmn.bytes.empty() ? product : productPlmn;
        if (!productPlmn.bytes.empty()) {
            const uint8_t *head = productPlmn.bytes.data();
            ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD,
                "[%s] UnsolicitedDealCaCloudProcess: dataLen = %u, min ca = %u, total ca = %u", func,
                CaHeadDataLen(head), CaHeadMinNum(head), CaHeadStoreNum(head));
        }
        std::string plmnText;
        bool useMin = false;
        if (!CropCaAndPlmn(plmnAscii, inUse, entry, header, plmnText, useMin)) {
            // One unusable cloud text costs only its own PLMN; the remaining ones are still
            // answered.
            continue;
        }
        SetAndSendCaPlmnComb(plmnText, inUse, header, req.ucModemId, entry, useMin);
    }
}

// The length checks of the stream, before anything of it is copied.
bool CheckCaCloudParamLen(uint16_t moduleId, uint16_t streamLen, const uint8_t *stream)
{
    const char *func = "CheckCaCloudParamLen";
    bool ok = false;
    if (moduleId != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] Ca cloud module not RRC!", func);
    } else if (stream == nullptr || streamLen < 1 || streamLen > CA_STREAM_MAX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] streamLen error!", func);
    } else if (streamLen < CA_REQ_HEAD) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] invalid streamLen", func);
    } else if (stream[7] > CA_REQ_PLMN_MAX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] invalid plmnIdNum", func);
    } else if (streamLen < CA_REQ_HEAD + 8 * static_cast<size_t>(stream[7])) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] streamLen failed", func);
    } else {
        ok = true;
    }
    if (!ok) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] CheckCaCloudParamLen failed", "UnsolicitedDealCaCloud");
    }
    return ok;
}

}  // namespace

namespace {

void DealCaCloud(uint16_t moduleId, uint16_t streamLen, const uint8_t *stream)
{
    const char *func = "UnsolicitedDealCaCloud";
    if (!CheckCaCloudParamLen(moduleId, streamLen, stream)) {
        return;
    }
    // The check before allows streams of up to 900 bytes, but the buffer below holds 136, the head
    // plus 16 PLMNs of 8 bytes. Without this test the copy could run past it.
    if (streamLen > CA_REQ_MAX) {
        Log(ADP_LOG_ERROR, func, "memcpy_s failed");
        return;
    }
    uint8_t raw[CA_REQ_MAX] = {0};
    memcpy(raw, stream, streamLen);
    CaCloudReqInfo req;
    req.usType = ReadLe16(raw);
    req.usLen = ReadLe16(raw + 2);
    req.ucModemId = raw[4];
    req.ucPlmnFeatureValid = raw[5];
    req.ucRsv = raw[6];
    req.ucPlmnIdNum = raw[7];
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD,
        "[%s] usType %u, usLen %u, ucModemId %u, ucPlmnFeatureValid %u, ucRsv %u, ucPlmnIdNum %u", func, req.usType,
        req.usLen, req.ucModemId, req.ucPlmnFeatureValid, req.ucRsv, req.ucPlmnIdNum);
    // The limit on ucModemId is what keeps every later index into g_caPaths within its three
    // entries.
    if (req.usType != CA_REQ_TYPE || req.usLen > CA_STREAM_MAX || req.ucModemId >= CA_CARD_TYPES) {
        Log(ADP_LOG_ERROR, func, "Ca cloud report head error!");
        return;
    }
    if (req.ucPlmnIdNum > CA_REQ_PLMN_MAX) {
        Log(ADP_LOG_ERROR, func, "Ca cloud request plmn num invalid!");
        return;
    }
    for (uint8_t n = 0; n < req.ucPlmnIdNum; n++) {
        // Each PLMN takes eight bytes, the MCC word and then the MNC word: entry 2 is read from
        // offsets 24 and 28.
        req.astPlmnId[n] = CloudPlmn { ReadLe32(raw + CA_REQ_HEAD + 8 * n), ReadLe32(raw + CA_REQ_HEAD + 8 * n + 4) };
    }
    // Handled before the card type check, so a card whose CA answer is withheld below can still
    // get its feature answer.
    if ((req.ucPlmnFeatureValid & 1) != 0) {
        PlmnFeatureAnswer(req);
    }
    if (!IsSetCaCombsByCardType(req.ucModemId)) {
        return;
    }
    // Loaded once and shared by all PLMNs of the request.
    HexFile product;
    if (!GetProductCaComb(req.ucModemId, product)) {
        return;
    }
    UnsolicitedDealCaCloudProcess(req, product);
}

}  // namespace

// Has C linkage, so the allocation failure is caught here instead of passing into the caller.
// Buffers held by the objects on the way are released as the stack unwinds; PLMNs not yet reached
// get no answer.
extern "C" void UnsolicitedDealCaCloud(uint16_t moduleId, uint16_t streamLen, const uint8_t *stream)
{
    // The files are read whole: a memory failure ends the request, never the reader.
    try {
        DealCaCloud(moduleId, streamLen, stream);
    } catch (const std::bad_alloc &) {
        Log(ADP_LOG_ERROR, "UnsolicitedDealCaCloud", "Ca cloud memory RIL_CALLOC fail!");
    }
}
