// The band-combination and CA configuration files: the hex-ASCII reader,
// candidate PLMNs, the same-PLMN list and the product and cloud lookups.
#include "band_comb.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "at_tok.h"
#include "cloud_services.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace {

constexpr const char *CA_PRODUCT_BASE = "/chip_prod/etc/dataservice/ca";
constexpr const char *SAME_PLMN_FILE = "/vendor/etc/cellular_cloud/ca_cloud/ca_plmn/same_plmns";
constexpr const char *PRODUCT_NAME_PARAM = "const.ril.ca_product_name";
constexpr const char *PRODUCT_MODEL_PARAM = "const.product.model";
constexpr size_t PRODUCT_NAME_MAX = 127;
constexpr uint8_t SAME_PLMN_FILE_TYPE = 6;
constexpr uint16_t SAME_PLMN_MAX = 500;
constexpr size_t SAME_PLMN_HEAD = 16;
constexpr int32_t NR_HEX_MIN = 40;
constexpr int32_t FS_HEX_MIN = 64;

const char *const g_cloudProductCaCardFolderNames[] = { "single", "dual1", "dual0" };
const char *const g_cloudPlmnCaConfigPrefixes[] = { "", "_nr", "_endc", "_fs" };

// The three parts of a product configuration, as the product and the PLMN lookups load them.
struct ProductStep {
    const char *kind;
    CloudBcConfigPart ProductEndcConfig::*part;
    int32_t (*load)(const char *, CloudBcConfigPart &);
    const char *failure;   // the product lookup's text
};
const ProductStep g_productSteps[] = {
    { "nr", &ProductEndcConfig::nr, GetAndCheckNrProductCa, "GetProductNrCaConfig fail" },
    { "endc", &ProductEndcConfig::endc, GetAndCheckEndcProductBc, "GetProductEndcBcConfig fail" },
    { "fs", &ProductEndcConfig::fs, GetAndCheckProductFs, "GetProductFsConfig fail" },
};

int32_t ModemId() { return GetOstrelModemId(); }

void Log(int32_t level, const char *func, const char *text)
{
    LogModemText(level, TAG_CLOUD, func, text);
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

void ProductName(const char *param, char (&name)[PRODUCT_NAME_MAX + 1])
{
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get(param, value, "");
    memset(name, 0, sizeof(name));
    strncpy(name, value, PRODUCT_NAME_MAX);
}

// The product directory <base>/<product>/<card> when it holds nr, endc and fs.
bool ProductDirWithFiles(const char *product, const char *card, char (&dir)[CA_PATH_MAX])
{
    if (product[0] == '\0' || !FormatCaPath(dir, "%s/%s/%s", CA_PRODUCT_BASE, product, card)) {
        return false;
    }
    for (const ProductStep &step : g_productSteps) {
        char path[CA_PATH_MAX];
        if (!FormatCaPath(path, "%s/%s/%s/%s", CA_PRODUCT_BASE, product, card, step.kind) || !CaPathExists(path)) {
            return false;
        }
    }
    return true;
}

int32_t GetValidProductPath(const char *card, char (&dir)[CA_PATH_MAX])
{
    char name[PRODUCT_NAME_MAX + 1];
    ProductName(PRODUCT_NAME_PARAM, name);
    if (name[0] == '\0') {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] GetValidProductPath: prodName '%s' is empty", __func__, name);
    } else if (ProductDirWithFiles(name, card, dir)) {
        return 0;
    }
    ProductName(PRODUCT_MODEL_PARAM, name);
    if (ProductDirWithFiles(name, card, dir)) {
        return 0;
    }
    Log(ADP_LOG_ERROR, __func__, "GetValidProductPath fail");
    return -1;
}

void EmptyPart(CloudBcConfigPart &part)
{
    part.data.reset();
    part.hexLen = 0;
}

// Reads a product file into part; false (part empty) when fewer than minHex characters convert.
bool LoadPart(const char *path, CloudBcConfigPart &part, int32_t minHex)
{
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    int32_t n = GetCaConfig(path, *bytes);
    if (n < minHex) {
        EmptyPart(part);
        return false;
    }
    part.data = std::move(bytes);
    part.hexLen = static_cast<uint32_t>(n);
    return true;
}

// The NR and ENDC product headers share their layout and their check.
int32_t CheckProductBc(const char *func, const char *headFormat, const char *failFormat, CloudBcConfigPart &part)
{
    const uint8_t *p = part.Bytes();
    uint8_t isFilter = p[1] & 1;
    uint16_t bcCnt = ReadLe16(p + 12);
    uint32_t bcDataLength = ReadLe32(p + 16);
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, headFormat, func, isFilter, bcCnt, p[11], ReadLe16(p + 14), bcDataLength);
    uint32_t total = 0;
    if (!WalkBcItems(p, part.Size(), BC_PRODUCT_HEAD, bcCnt, bcDataLength, nullptr, &total)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, failFormat, func, bcDataLength, total);
        return -1;
    }
    return 0;
}

int32_t GetAndCheckProductBc(const char *func, const char *path, CloudBcConfigPart &part, const char *kind,
    bool isNr)
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] %s find %s path = %s", func, func, kind, path);
    if (!LoadPart(path, part, NR_HEX_MIN)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] %s: convert %s config fail", func, func, kind);
        return -1;
    }
    int32_t ret = isNr
        ? CheckProductBc("CheckNrProductCa",
              "[%s] CloudProductNrCaStoreInfoStru isFilter=%u, bcCnt=%u, minBcCnt=%u, maxCloudId=%u, bcDataLength=%u",
              "[%s] CheckNrProductCa fail, bcDataLength=%u is invalid, current total length=%u", part)
        : CheckProductBc("CheckEndcProductBc",
              "[%s] CheckEndcProductBc isFilter=%u, bcCnt=%u, minBcCnt=%u, maxCloudId=%u, bcDataLength=%u",
              "[%s] CheckEndcProductBc fail, bcDataLength=%u is invalid, current total length=%u", part);
    if (ret != 0) {
        Log(ADP_LOG_ERROR, func, isNr ? "CheckNrProductCa fail" : "GetAndCheckEndcProductBc fail");
        EmptyPart(part);
    }
    return ret;
}

// The FS walk; logs as the check does when log is set.
bool WalkFs(const CloudBcConfigPart &part, std::array<std::vector<FsItemRef>, FS_KINDS> *items, bool log)
{
    const uint8_t *p = part.Bytes();
    size_t size = part.Size();
    if (size < FS_PRODUCT_HEAD) {
        return false;
    }
    uint16_t counts[FS_KINDS] = { ReadLe16(p + 12), ReadLe16(p + 16), ReadLe16(p + 20), ReadLe16(p + 24) };
    uint32_t fsDataLength = ReadLe32(p + 28);
    if (log) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD,
            "[%s] CheckNrPlmnCa fsdCnt=%u, maxCloudFsdId=%u, fsuCnt=%u, maxCloudFsuId=%u, fsdpcCnt=%u, "
            "maxCloudFsdpcId=%u, fsupcCnt=%u, maxCloudFsupcId=%u, fsDataLength=%u",
            "CheckProductFs", counts[0], ReadLe16(p + 14), counts[1], ReadLe16(p + 18), counts[2], ReadLe16(p + 22),
            counts[3], ReadLe16(p + 26), fsDataLength);
    }
    size_t offset = FS_PRODUCT_HEAD;
    uint64_t total = 0;
    for (int32_t kind = 0; kind < FS_KINDS; kind++) {
        for (uint32_t n = 0; n < counts[kind]; n++) {
            // The length field and the whole item lie within the bytes.
            if (offset + 6 > size) {
                return false;
            }
            uint16_t length = ReadLe16(p + offset + 4);
            size_t itemSize = 4 + static_cast<size_t>(length);
            if (offset + itemSize > size) {
                return false;
            }
            total += itemSize;
            if (total > fsDataLength) {
                if (log) {
                    ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD,
                        "[%s] CheckProductFs fail, type=%u, fsDataLength=%u is invalid, current total length=%u",
                        "CheckProductFs", static_cast<unsigned>(kind), fsDataLength, static_cast<unsigned>(total));
                }
                return false;
            }
            if (items != nullptr) {
                (*items)[kind].push_back(FsItemRef { p + offset + 4, length });
            }
            offset += itemSize;
        }
    }
    if (total != fsDataLength) {
        if (log) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] CheckProductFs fail, fsDataLength=%u is invalid, total length=%u",
                "CheckProductFs", fsDataLength, static_cast<unsigned>(total));
        }
        return false;
    }
    return true;
}

bool PlmnInEntry(const SamePlmnEntry &entry, const CloudPlmn &plmn, size_t from)
{
    for (size_t n = from; n < entry.plmns.size(); n++) {
        if (entry.plmns[n] == plmn) {
            return true;
        }
    }
    return false;
}

// The main PLMN of the first entry of two or more that lists plmn among its equivalents.
const CloudPlmn *MainOfEquivalent(const CloudControlInfo *ctrl, const CloudPlmn &plmn)
{
    if (ctrl == nullptr) {
        return nullptr;
    }
    for (const SamePlmnEntry &entry : ctrl->samePlmnList) {
        if (entry.plmns.size() >= 2 && PlmnInEntry(entry, plmn, 1)) {
            return &entry.plmns[0];
        }
    }
    return nullptr;
}

void PlmnText(const CloudPlmn &plmn, std::array<char, CANDIDATE_TEXT_LEN> &text)
{
    text.fill('\0');
    size_t n = 0;
    for (int b = 0; b < 3; b++) {
        text[n++] = static_cast<char>('0' + ((plmn.mcc >> (8 * b)) & 0xFF));
    }
    if (plmn.mnc != 0) {
        for (int b = 0; b < 3; b++) {
            uint32_t digit = (plmn.mnc >> (8 * b)) & 0xFF;
            if (b == 2 && digit == 0xF) {
                break;
            }
            text[n++] = static_cast<char>('0' + digit);
        }
    }
}

// The product file of one kind for the first candidate PLMN that has one, under one product name.
bool FindPlmnProductFile(const char *product, const char *card, const char *kind,
    const std::array<std::array<char, CANDIDATE_TEXT_LEN>, MAX_CANDIDATE_PLMNS> &texts, int32_t count,
    char (&path)[CA_PATH_MAX])
{
    if (product[0] == '\0') {
        return false;
    }
    for (int32_t n = 0; n < count; n++) {
        if (FormatCaPath(path, "%s/%s_%s/%s/%s", CA_PRODUCT_BASE, product, texts[n].data(), card, kind) &&
            CaPathExists(path)) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] found path '%s'", "GetPlmnProductFile", path);
            return true;
        }
    }
    return false;
}

int32_t GetPlmnProductFile(char (&path)[CA_PATH_MAX], const UeCapLookup &request, const char *kind,
    const CloudControlInfo *controlInfo)
{
    std::array<std::array<char, CANDIDATE_TEXT_LEN>, MAX_CANDIDATE_PLMNS> texts {};
    std::array<CloudPlmn, MAX_CANDIDATE_PLMNS> plmns {};
    int32_t count = GetPossiblePlmns(*request.plmn, texts, plmns, controlInfo);
    const char *card = CaCardFolder(request.simStatus);
    char name[PRODUCT_NAME_MAX + 1];
    ProductName(PRODUCT_NAME_PARAM, name);
    if (FindPlmnProductFile(name, card, kind, texts, count, path)) {
        return 0;
    }
    ProductName(PRODUCT_MODEL_PARAM, name);
    return FindPlmnProductFile(name, card, kind, texts, count, path) ? 0 : -1;
}

} // namespace

int32_t CheckCaCloudFileData(char *text)
{
    if (text == nullptr) {
        Log(ADP_LOG_ERROR, __func__, "Ca cloud data is NULL!");
        return -1;
    }
    for (const char *c = text; *c != '\0'; c++) {
        if (!IsHexDigit(*c) && *c != '\r' && *c != '\n' && *c != ',') {
            Log(ADP_LOG_ERROR, __func__, "ca cloud file format error!");
            return -1;
        }
    }
    size_t kept = 0;
    for (const char *c = text; *c != '\0'; c++) {
        if (IsHexDigit(*c)) {
            text[kept++] = *c;
        }
    }
    text[kept] = '\0';
    // Longer texts are refused by the length check of the caller.
    return kept > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(kept);
}

int32_t CheckAndConvertCaAscii(char *text, std::vector<uint8_t> &out)
{
    out.clear();
    int32_t n = CheckCaCloudFileData(text);
    if (n < 0) {
        return -1;
    }
    if (n < 1 || (n % 2) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] CheckAndConvertCaAscii: length of Ca file is invalid, length=%d",
            __func__, n);
        return -1;
    }
    if (static_cast<uint32_t>(n) - 2 >= CA_HEX_TEXT_MAX) {
        Log(ADP_LOG_ERROR, __func__, "exceed maximum err");
        return -1;
    }
    out.resize(static_cast<size_t>(n) / 2);
    int32_t ret = AsciiToHex(text, n, out.data());
    if (ret != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] CheckAndConvertCaAscii: convert AsciiToHex fail, ret=%d", __func__,
            ret);
        out.clear();
        return -1;
    }
    return n;
}

int32_t GetCaConfig(const char *path, std::vector<uint8_t> &out)
{
    out.clear();
    MallocPtr<char> text(GetCloudData(path));
    if (text == nullptr) {
        return -1;
    }
    return CheckAndConvertCaAscii(text.get(), out);
}

bool WalkBcItems(const uint8_t *data, size_t size, size_t offset, uint32_t count, uint32_t dataLength,
    std::vector<BcItemRef> *items, uint32_t *totalOut)
{
    uint64_t total = 0;
    for (uint32_t n = 0; n < count; n++) {
        // The length field, the 16 head bytes the answers read and the whole item lie within the bytes.
        if (data == nullptr || offset + 10 > size) {
            return false;
        }
        uint16_t length = ReadLe16(data + offset + 8);
        size_t itemSize = static_cast<size_t>(length) + 8;
        if (length < 8 || offset + itemSize > size) {
            return false;
        }
        total += itemSize;
        if (totalOut != nullptr) {
            *totalOut = static_cast<uint32_t>(total);
        }
        if (total > dataLength) {
            return false;
        }
        if (items != nullptr) {
            items->push_back(BcItemRef { data + offset, length });
        }
        offset += itemSize;
    }
    return true;
}

void InitProductEndcConfig(ProductEndcConfig &config)
{
    config = ProductEndcConfig {};
    // Each digit byte 9: the product's own configuration, for no PLMN in particular.
    config.nr.plmn = CloudPlmn { 0x090909, 0x090909 };
    config.endc.plmn = config.nr.plmn;
}

void FreeProductEndcConfig(ProductEndcConfig &config)
{
    EmptyPart(config.nr);
    EmptyPart(config.endc);
    EmptyPart(config.fs);
}

void CopyValidProductConfig(ProductEndcConfig &dst, const ProductEndcConfig &src)
{
    for (auto member : { &ProductEndcConfig::nr, &ProductEndcConfig::endc, &ProductEndcConfig::fs }) {
        if ((src.*member).Present()) {
            dst.*member = src.*member;
        }
    }
}

int32_t GetSamePlmnList(CloudControlInfo &ctrl, std::vector<uint8_t> bytes, int32_t hexLen)
{
    const char *func = "GetSamePlmnList";
    ctrl.samePlmnList.clear();
    ctrl.samePlmnCnt = 0;
    if (hexLen < static_cast<int32_t>(2 * SAME_PLMN_HEAD) || bytes.size() < SAME_PLMN_HEAD) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] get same plmn config fail", func);
        return -1;
    }
    const uint8_t *p = bytes.data();
    uint16_t plmnCnt = ReadLe16(p + 10);
    uint32_t dataLength = ReadLe32(p + 12);
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] plmnCnt=%u, dataLength=%u, data=%x", func, plmnCnt, dataLength, p[0]);
    uint64_t expect = 2ULL * dataLength + 2 * SAME_PLMN_HEAD;
    bool ok = true;
    if (static_cast<uint64_t>(hexLen) != expect) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] invalid dataLength %d in same plmn config, expect %d", func,
            hexLen, static_cast<int>(expect));
        ok = false;
    } else if (p[0] != SAME_PLMN_FILE_TYPE || plmnCnt < 1 || plmnCnt > SAME_PLMN_MAX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] invalid paras: fileType=%u, plmnCnt=%u", func, p[0], plmnCnt);
        ok = false;
    }
    std::vector<SamePlmnEntry> list;
    size_t offset = SAME_PLMN_HEAD;
    size_t size = bytes.size();
    for (uint16_t n = 0; ok && n < plmnCnt; n++) {
        if (offset + 4 > size) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] fail 1, totalLen=%d is invalid, curLen=%d", func,
                static_cast<int>(size), static_cast<int>(offset));
            ok = false;
            break;
        }
        uint8_t count = p[offset];
        size_t entryLen = 4 + 8 * static_cast<size_t>(count);
        if (offset + entryLen > size) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] fail 2, totalLen=%d is invalid, curLen=%d", func,
                static_cast<int>(size), static_cast<int>(offset));
            ok = false;
            break;
        }
        SamePlmnEntry entry;
        for (uint8_t k = 0; k < count; k++) {
            const uint8_t *plmn = p + offset + 4 + 8 * k;
            entry.plmns.push_back(CloudPlmn { ReadLe32(plmn), ReadLe32(plmn + 4) });
        }
        list.push_back(std::move(entry));
        offset += entryLen;
    }
    if (!ok) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] fail", func);
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] get same plmn config fail", func);
        return -1;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] plmnCnt=%u, dataLength=%u", func, plmnCnt, dataLength);
    ctrl.samePlmnConfig = std::move(bytes);
    ctrl.samePlmnConfigLen = static_cast<uint32_t>(hexLen);
    ctrl.samePlmnList = std::move(list);
    ctrl.samePlmnCnt = plmnCnt;
    return 0;
}

std::unique_ptr<CloudControlInfo> InitControlInfo(uint16_t maxBcPerMsg)
{
    std::unique_ptr<CloudControlInfo> ctrl(new (std::nothrow) CloudControlInfo());
    if (ctrl == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] RIL_CALLOC controlInfo memory failed", __func__);
        return nullptr;
    }
    ctrl->minLen = maxBcPerMsg;
    std::vector<uint8_t> bytes;
    MallocPtr<char> text(GetCloudData(SAME_PLMN_FILE));
    if (text == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] get same plmn ascii fail", "GetSamePlmnConfig");
        return ctrl;
    }
    int32_t n = CheckAndConvertCaAscii(text.get(), bytes);
    GetSamePlmnList(*ctrl, std::move(bytes), n);
    return ctrl;
}

void FreeControlInfo(std::unique_ptr<CloudControlInfo> &controlInfo)
{
    controlInfo.reset();
}

bool IsValidPlmnDigits(const CloudPlmn &plmn)
{
    for (int b = 0; b < 3; b++) {
        if (((plmn.mcc >> (8 * b)) & 0xFF) > 9) {
            return false;
        }
        uint32_t digit = (plmn.mnc >> (8 * b)) & 0xFF;
        if (digit > 9 && !(b == 2 && digit == 0xF)) {
            return false;
        }
    }
    return true;
}

int32_t GetPossiblePlmns(const CloudPlmn &plmn, std::array<std::array<char, CANDIDATE_TEXT_LEN>, MAX_CANDIDATE_PLMNS> &plmnStrs,
    std::array<CloudPlmn, MAX_CANDIDATE_PLMNS> &plmns, const CloudControlInfo *controlInfo)
{
    // Candidates become path components: a byte above 9 would give '.' or '/'.
    if (!IsValidPlmnDigits(plmn)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] invalid plmn mcc=%x, mnc=%x", __func__, plmn.mcc, plmn.mnc);
        return 0;
    }
    int32_t count = 0;
    auto add = [&](const CloudPlmn &candidate) {
        if (count < MAX_CANDIDATE_PLMNS && IsValidPlmnDigits(candidate)) {
            plmns[count] = candidate;
            PlmnText(candidate, plmnStrs[count]);
            ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] plmnStrs[%d]='%s', mcc=%d, mnc=%d", "GetPossiblePlmns", count,
                plmnStrs[count].data(), candidate.mcc, candidate.mnc);
            count++;
        }
    };
    add(plmn);
    if (const CloudPlmn *main = MainOfEquivalent(controlInfo, plmn)) {
        add(*main);
    }
    if (((plmn.mnc >> 16) & 0xFF) != 0xF) {
        CloudPlmn twoDigit { plmn.mcc, (plmn.mnc & 0xFFFF) | 0x0F0000 };
        add(twoDigit);
        if (const CloudPlmn *main = MainOfEquivalent(controlInfo, twoDigit)) {
            add(*main);
        }
    }
    add(CloudPlmn { plmn.mcc, 0 });
    return count;
}

const char *CaCardFolder(uint8_t simStatus)
{
    return simStatus < 2 ? g_cloudProductCaCardFolderNames[simStatus] : nullptr;
}

int32_t GetAndCheckNrProductCa(const char *path, CloudBcConfigPart &part)
{
    return GetAndCheckProductBc(__func__, path, part, "nr", true);
}

int32_t GetAndCheckEndcProductBc(const char *path, CloudBcConfigPart &part)
{
    return GetAndCheckProductBc(__func__, path, part, "endc", false);
}

int32_t GetAndCheckProductFs(const char *path, CloudBcConfigPart &part)
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] GetAndCheckProductFs find fs path = %s", __func__, path);
    if (!LoadPart(path, part, FS_HEX_MIN)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] GetAndCheckProductFs: convert fs config fail", __func__);
        return -1;
    }
    if (!WalkFs(part, nullptr, true)) {
        Log(ADP_LOG_ERROR, __func__, "GetAndCheckProductFs fail");
        EmptyPart(part);
        return -1;
    }
    return 0;
}

bool WalkFsItems(const CloudBcConfigPart &part, std::array<std::vector<FsItemRef>, FS_KINDS> &items)
{
    for (auto &kind : items) {
        kind.clear();
    }
    return part.Present() && WalkFs(part, &items, false);
}

bool WalkProductBcItems(const CloudBcConfigPart &part, std::vector<BcItemRef> &items)
{
    items.clear();
    if (!part.Present() || part.Size() < BC_PRODUCT_HEAD) {
        return false;
    }
    const uint8_t *p = part.Bytes();
    return WalkBcItems(p, part.Size(), BC_PRODUCT_HEAD, ReadLe16(p + 12), ReadLe32(p + 16), &items, nullptr);
}

int32_t GetProductConfig(uint8_t simStatus, ProductEndcConfig &productConfig)
{
    const char *card = CaCardFolder(simStatus);
    if (card == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] GetProductConfig: invalid simStatus = %u", __func__, simStatus);
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d end error", __func__, ModemId());
        return -1;
    }
    char dir[CA_PATH_MAX];
    if (GetValidProductPath(card, dir) != 0) {
        return -1;
    }
    for (const ProductStep &step : g_productSteps) {
        char path[CA_PATH_MAX];
        if (!FormatCaPath(path, "%s/%s", dir, step.kind) || step.load(path, productConfig.*step.part) != 0) {
            Log(ADP_LOG_ERROR, __func__, step.failure);
            return -1;
        }
    }
    return 0;
}

int32_t GetPlmnProdConfig(const UeCapLookup &request, ProductEndcConfig &productConfig,
    const CloudControlInfo *controlInfo)
{
    if (request.plmn == nullptr || CaCardFolder(request.simStatus) == nullptr) {
        Log(ADP_LOG_ERROR, __func__, "invalid param");
        return -1;
    }
    for (const ProductStep &step : g_productSteps) {
        char path[CA_PATH_MAX];
        if (GetPlmnProductFile(path, request, step.kind, controlInfo) != 0) {
            continue;
        }
        CloudBcConfigPart &part = productConfig.*step.part;
        step.load(path, part);   // a part that fails its check stays empty
        part.plmn = *request.plmn;
    }
    return 0;
}

int32_t GetValidPlmnPath(const char *root, const CloudPlmn *plmn, std::string &path,
    const CloudControlInfo *controlInfo, int32_t kind)
{
    const char *func = "TryPlmnPaths";
    if (root == nullptr || plmn == nullptr || kind < 0 || kind > 3) {
        Log(ADP_LOG_ERROR, func, "invalid param");
        return -1;
    }
    std::array<std::array<char, CANDIDATE_TEXT_LEN>, MAX_CANDIDATE_PLMNS> texts {};
    std::array<CloudPlmn, MAX_CANDIDATE_PLMNS> plmns {};
    int32_t count = GetPossiblePlmns(*plmn, texts, plmns, controlInfo);
    for (int32_t n = 0; n < count; n++) {
        char candidate[CA_PATH_MAX];
        // The directory is the MCC alone, the last candidate.
        if (FormatCaPath(candidate, "%s/%s/%s/%s/%s%s", root, "ca_cloud", "ca_plmn", texts[count - 1].data(),
                texts[n].data(), g_cloudPlmnCaConfigPrefixes[kind]) &&
            CaPathExists(candidate)) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] found path '%s'", func, candidate);
            path = candidate;
            return 0;
        }
    }
    ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d end error", func, ModemId());
    return -1;
}

bool CaPathExists(const char *path)
{
    return access(RilPath(path).c_str(), F_OK) == 0;
}
