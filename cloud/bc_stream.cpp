// The band-combination answers: NRRC ENDC, LRRC ENDC and NR standalone CA.
// Each requested PLMN gets the product's full BC, the items its cloud file
// selects, or a pointer to an equivalent PLMN's answer; without PLMNs the
// product's minimum set answers.
#include <cstdlib>
#include <cstring>

#include "cloud_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ue_cap.h"

namespace {

constexpr size_t NRRC_ITEM_MAX = BC_MSG_MAX - BC_MSG_HEAD;
constexpr size_t LRRC_ITEM_BYTES = 8;
constexpr size_t LRRC_USED_MAX = 742;
constexpr uint16_t BC_LAST_BIT = 0x8000;

// What sets the three answers apart: their message, their limits, their part
// of the product configuration, their cloud file and their log texts.
struct BcAnswer {
    uint16_t msgId;
    uint16_t sameMsgId;           // 0: the answer sends no same-PLMN indication
    bool lrrc;
    size_t maxItems;
    CloudBcConfigPart ProductEndcConfig::*part;
    int32_t cloudKind;            // suffix of the cloud file
    const char *handler;
    const char *addFunc;
    const char *headerFunc;
    const char *filteredFunc;
    const char *filteredFail;     // the handler's fallback text
    const char *usingFull;
    const char *checkFunc;
    const char *loadFail;
    const char *itemsFunc;
    const char *allocFail;
    const char *minMatch;
    const char *otherMatch;
    const char *noneFound;
    const char *found;
};

const BcAnswer kNrrcEndc = {
    4, 10, false, 16, &ProductEndcConfig::endc, 2, "HandleNrrcEndcBcInfoReq", "AddNrrcEndcToBufferAndSend",
    "FillNrrcEndcBcHeader", "SendEndcFilteredBcInfoToModem", "[%s] SendNrrcEndcFilteredBcInfo fail, using full BC!!!",
    "[%s] Send ENDC BC: using full BC, ret=%d, product filter=%u", "CheckEndcPlmnBc", "[%s] GetCaConfig endc fail",
    "GetCloudEndcBcDataStoreItems", "[%s] GetCloudEndcBcDataStoreItems fail, RIL_CALLOC items memory failed!!!",
    "[%s] SendMinLrrcEndcFilteredBcInfo, found one matched index = 0x%x, cloud id = %u, min mum = %u",
    "[%s] SendOtherLrrcEndcFilteredBcInfo, found one matched index = 0x%x, cloud id = %u, other mum = %u",
    "[%s] NO ENDC BC found!!!", "[%s] Find Endc BC, total mum = %u",
};
const BcAnswer kLrrcEndc = {
    8, 0, true, 64, &ProductEndcConfig::endc, 2, "HandleLrrcEndcBcInfoReq", "AddLrrcUeCapToBufferAndSend",
    "FillLrrcEndcBcHeader", "SendEndcFilteredBcInfoToModem", "[%s] sending data fail, using full BC!!!",
    "[%s] Send ENDC BC: using full BC, ret=%d, product filter=%u", "CheckEndcPlmnBc", "[%s] GetCaConfig endc fail",
    "GetCloudEndcBcDataStoreItems", "[%s] GetCloudEndcBcDataStoreItems fail, RIL_CALLOC items memory failed!!!",
    "[%s] SendMinLrrcEndcFilteredBcInfo, found one matched index = 0x%x, cloud id = %u, min mum = %u",
    "[%s] SendOtherLrrcEndcFilteredBcInfo, found one matched index = 0x%x, cloud id = %u, other mum = %u",
    "[%s] NO ENDC BC found!!!", "[%s] Find Endc BC, total mum = %u",
};
const BcAnswer kNrSa = {
    2, 9, false, 24, &ProductEndcConfig::nr, 1, "HandleNrrcNrsaBcInfoReq", "AddNrrcNrSaToBufferAndSend",
    "FillNrrcNrCaHeader", "SendNrrcNrSaFilteredBcInfo", "[%s] SendNrrcNrSaFilteredBcInfo fail, using full BC!!!",
    "[%s] SendNrrcNrSaFilteredBcInfo: using full BC, ret=%d, product filter=%u", "CheckNrPlmnCa",
    "[%s] GetCaConfig nr fail", "GetCloudNrCaDataStoreItems",
    "[%s] GetCloudNrCaDataStoreItems fail, RIL_CALLOC items memory failed!!!",
    "[%s] SendMinNrrcNrSaFilteredBcInfo, found one matched index = 0x%x, cloud id = %u, min mum = %u",
    "[%s] SendOtherNrrcNrSaFilteredBcInfo, found one matched index = 0x%x, cloud id = %u, other mum = %u",
    "[%s] NO NR CA found!!!", "[%s] Can not find NR CA, total mum = %u",
};

int32_t ModemId() { return GetOstrelModemId(); }

void FlushBc(const BcAnswer &answer, CloudControlInfo &ctrl, bool isLast, const UeCapLookup &request)
{
    uint8_t *msg = ctrl.msg.data();
    memset(msg, 0, BC_MSG_HEAD);
    WriteLe16(msg, answer.msgId);
    msg[2] = request.simStatus;
    CloudPlmn plmn = request.plmn != nullptr ? *request.plmn : CloudPlmn {};
    WriteLe32(msg + 4, plmn.mcc);
    WriteLe32(msg + 8, plmn.mnc);
    uint16_t seqWord = static_cast<uint16_t>((ctrl.cloudBcSeq & 0x7FFF) | (isLast ? BC_LAST_BIT : 0));
    WriteLe16(msg + 12, seqWord);
    msg[14] = static_cast<uint8_t>(ctrl.minCnt + ctrl.otherCnt);
    msg[15] = ctrl.minCnt;
    size_t used = static_cast<size_t>(ctrl.minLen) + ctrl.otherLen;
    WriteLe16(msg + 22, static_cast<uint16_t>(used - BC_MSG_HEAD));
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD,
        "[%s] %s: cloudBcSeq=%u, cloudBcEnd=%d, totalEndcBcCnt=%u, minEndcBcCnt=%u, dataLength=%u", answer.headerFunc,
        answer.headerFunc, ctrl.cloudBcSeq, isLast ? 1 : 0, msg[14], msg[15], static_cast<unsigned>(used - BC_MSG_HEAD));
    if (used > BC_MSG_MAX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d buffer is full", answer.addFunc, ModemId());
    } else {
        memcpy(msg + ctrl.minLen, ctrl.other.data(), ctrl.otherLen);
        if (ctrl.out != nullptr) {
            ctrl.out->Send(ctrl.seq, isLast && ctrl.isEnd != 0 ? 1 : 0, msg, used);
        }
    }
    ctrl.minLen = BC_MSG_HEAD;
    ResetBufferCounters(ctrl);
    SetBufferParas(ctrl, isLast);
}

// Adds one item, or with isLast sends what is buffered as the PLMN's last message.
void AddBcItem(const BcAnswer &answer, CloudControlInfo &ctrl, bool isLast, bool isMin, const BcItemRef *item,
    const UeCapLookup &request)
{
    if (!isLast && (item == nullptr || item->length == 0)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d invalid param!", answer.addFunc, ModemId());
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d end error", answer.addFunc, ModemId());
        return;
    }
    size_t itemBytes = answer.lrrc ? LRRC_ITEM_BYTES : (item != nullptr ? item->length : 0);
    // An item that no message can hold is dropped before it could force a flush.
    if (!isLast && itemBytes > NRRC_ITEM_MAX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d item of %u bytes fits no message, dropped", answer.addFunc,
            ModemId(), static_cast<unsigned>(itemBytes));
        return;
    }
    size_t used = static_cast<size_t>(ctrl.minLen) + ctrl.otherLen;
    size_t items = static_cast<size_t>(ctrl.minCnt) + ctrl.otherCnt;
    bool flush = isLast;
    if (!flush) {
        flush = answer.lrrc ? (used > LRRC_USED_MAX || items >= answer.maxItems)
                            : (used + itemBytes > BC_MSG_MAX || items > answer.maxItems - 1);
    }
    if (flush) {
        FlushBc(answer, ctrl, isLast, request);
    }
    if (isLast) {
        return;
    }
    uint8_t bytes[LRRC_ITEM_BYTES];
    const uint8_t *source = item->item + 8;   // the NRRC form: the length bytes from the length field on
    if (answer.lrrc) {
        WriteLe16(bytes, 8);
        WriteLe16(bytes + 2, 8);
        WriteLe16(bytes + 4, item->Index());
        WriteLe16(bytes + 6, item->CloudId());
        source = bytes;
        ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] minCa->length=%u, ca->length=%d,", answer.addFunc, ctrl.minLen,
            item->length);
    }
    uint8_t *buffer = isMin ? ctrl.msg.data() : ctrl.other.data();
    uint16_t &length = isMin ? ctrl.minLen : ctrl.otherLen;
    uint8_t &count = isMin ? ctrl.minCnt : ctrl.otherCnt;
    if (static_cast<size_t>(ctrl.minLen) + ctrl.otherLen + itemBytes > BC_MSG_MAX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] invalid dataLen %u, buffer length=%u", answer.addFunc,
            static_cast<unsigned>(itemBytes), static_cast<unsigned>(BC_MSG_MAX - length));
        return;
    }
    memcpy(buffer + length, source, itemBytes);
    length = static_cast<uint16_t>(length + itemBytes);
    count++;
}

void SendMinBcInfo(const BcAnswer &answer, const ProductEndcConfig &productConfig, uint8_t simStatus,
    CloudControlInfo &ctrl)
{
    CloudPlmn none;
    UeCapLookup request { simStatus, &none };
    SetLastTagInSendingCtrl(ctrl);
    const CloudBcConfigPart &part = productConfig.*answer.part;
    std::vector<BcItemRef> items;
    if (WalkProductBcItems(part, items)) {
        const uint8_t *p = part.Bytes();
        uint16_t minCnt = CalcMinCa(p[10], p[11], ReadLe16(p + 12));
        ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] minCnt=%u, high=%d, low=%u", answer.handler, minCnt, p[10], p[11]);
        for (size_t n = 0; n < minCnt && n < items.size(); n++) {
            AddBcItem(answer, ctrl, false, true, &items[n], request);
        }
    }
    AddBcItem(answer, ctrl, true, false, nullptr, request);
}

void SendFullBcInfo(const BcAnswer &answer, const ProductEndcConfig &productConfig, const UeCapLookup &request,
    CloudControlInfo &ctrl)
{
    const CloudBcConfigPart &part = productConfig.*answer.part;
    if (answer.sameMsgId != 0) {
        if (const PlmnPair *same = GetPlmnForFullData(ctrl, part.plmn)) {
            SendSamePlmnInd(same->src, request, answer.sameMsgId, ctrl);
            return;
        }
    }
    std::vector<BcItemRef> items;
    if (WalkProductBcItems(part, items)) {
        const uint8_t *p = part.Bytes();
        uint16_t minCnt = CalcMinCa(p[10], p[11], ReadLe16(p + 12));
        for (size_t n = 0; n < items.size(); n++) {
            AddBcItem(answer, ctrl, false, n < minCnt, &items[n], request);
        }
    }
    AddBcItem(answer, ctrl, true, false, nullptr, request);
    if (request.plmn != nullptr) {
        UpdateSamePlmnInfoForProduct(ctrl, *request.plmn, part.plmn);
    }
}

// The cloud BC file of one PLMN: its items, or false when it is not valid.
bool CheckPlmnBc(const BcAnswer &answer, const std::vector<uint8_t> &bytes, std::vector<BcItemRef> &items,
    uint8_t &isFilter, uint16_t &minBcCnt)
{
    const char *func = answer.checkFunc;
    if (bytes.size() <= BC_CLOUD_HEAD) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] fail, nr ca length %d should larger than header %d", func,
            static_cast<int>(bytes.size()), static_cast<int>(BC_CLOUD_HEAD));
        return false;
    }
    const uint8_t *p = bytes.data();
    uint16_t bcCnt = ReadLe16(p + 10);
    uint32_t bcDataLength = ReadLe32(p + 12);
    isFilter = p[1] & 1;
    minBcCnt = p[9] < bcCnt ? p[9] : bcCnt;
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] CheckEndcPlmnBc isFilter=%u, bcCnt=%u, minBcCnt=%u, mnc=%x, bcDataLength=%u",
        func, isFilter, bcCnt, p[9], ReadLe32(p + 20), bcDataLength);
    if (static_cast<uint64_t>(bytes.size()) != static_cast<uint64_t>(bcDataLength) + BC_CLOUD_HEAD) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] fail, nr ca length %d should equal with datalen %u plus header len %d",
            func, static_cast<int>(bytes.size()), bcDataLength, static_cast<int>(BC_CLOUD_HEAD));
        return false;
    }
    uint32_t total = 0;
    if (!WalkBcItems(p, bytes.size(), BC_CLOUD_HEAD, bcCnt, bcDataLength, &items, &total)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] %s fail, bcDataLength=%u is invalid, current total length=%u", func,
            func, bcDataLength, total);
        items.clear();
        return false;
    }
    return true;
}

// 0 when the PLMN was answered (also by the full BC), -1 when nothing was sent.
int32_t SendFilteredBcInfo(const BcAnswer &answer, const ProductEndcConfig &productConfig,
    const UeCapLookup &request, const char *root, CloudControlInfo &ctrl)
{
    const char *func = answer.filteredFunc;
    ProductEndcConfig merged = productConfig;
    const CloudBcConfigPart &part = merged.*answer.part;
    std::vector<uint8_t> cloudBytes;
    std::vector<BcItemRef> cloudItems;
    uint8_t cloudFilter = 0;
    uint16_t cloudMin = 0;
    bool ok = request.plmn != nullptr;
    if (!ok) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] invalid param", func);
    } else {
        ProductEndcConfig plmnConfig;
        InitProductEndcConfig(plmnConfig);
        ok = GetPlmnProdConfig(request, plmnConfig, &ctrl) == 0;
        CopyValidProductConfig(merged, plmnConfig);
        std::string path;
        ok = ok && GetValidPlmnPath(root, request.plmn, path, &ctrl, answer.cloudKind) == 0;
        if (ok && GetCaConfig(path.c_str(), cloudBytes) < 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, answer.loadFail, func);
            ok = false;
        }
        ok = ok && CheckPlmnBc(answer, cloudBytes, cloudItems, cloudFilter, cloudMin);
    }
    uint8_t productFilter = part.Present() && part.Size() > 1 ? (part.Bytes()[1] & 1) : 0;
    if (!ok || productFilter == 0 || cloudFilter == 0) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, answer.usingFull, func, ok ? 0 : -1, productFilter);
        SendFullBcInfo(answer, merged, request, ctrl);
        return 0;
    }
    std::vector<BcItemRef> productItems;
    if (!WalkProductBcItems(part, productItems) || productItems.empty() || cloudItems.empty()) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] %s fail, num of items should not be zero!!!", answer.itemsFunc,
            answer.itemsFunc);
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] %s fail!", answer.itemsFunc, answer.itemsFunc);
        return -1;
    }
    uint32_t matched = 0;
    std::vector<bool> taken(productItems.size(), false);
    for (size_t n = 0; n < productItems.size(); n++) {
        for (size_t k = 0; k < cloudMin; k++) {
            if (productItems[n].Index() == cloudItems[k].Index()) {
                ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, answer.minMatch, func, productItems[n].Index(),
                    cloudItems[k].CloudId(), cloudMin);
                AddBcItem(answer, ctrl, false, true, &productItems[n], request);
                taken[n] = true;
                matched++;
                break;
            }
        }
    }
    if (cloudItems.size() > cloudMin) {
        for (size_t n = 0; n < productItems.size(); n++) {
            for (size_t k = cloudMin; !taken[n] && k < cloudItems.size(); k++) {
                if (productItems[n].Index() == cloudItems[k].Index()) {
                    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, answer.otherMatch, func, productItems[n].Index(),
                        cloudItems[k].CloudId(), static_cast<unsigned>(cloudItems.size() - cloudMin));
                    AddBcItem(answer, ctrl, false, false, &productItems[n], request);
                    matched++;
                    break;
                }
            }
        }
    }
    if (matched == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, answer.noneFound, func);
        return -1;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, answer.found, func, matched);
    AddBcItem(answer, ctrl, true, false, nullptr, request);
    return 0;
}

void HandleBcInfoReq(const BcAnswer &answer, const uint8_t *req, int32_t hexLen)
{
    const char *func = answer.handler;
    uint8_t count = RequestPlmnNum(req, hexLen);
    uint8_t simStatus = RequestSimStatus(req, hexLen);
    ProductEndcConfig product;
    InitProductEndcConfig(product);
    std::unique_ptr<CloudControlInfo> ctrl = InitControlInfo(BC_MSG_HEAD);
    if (ctrl == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d InitControlInfo fail", func, ModemId());
        return;
    }
    UeCapCommandOut out(!answer.lrrc);
    ctrl->out = &out;
    ctrl->isNrrc = answer.lrrc ? 0 : 1;
    if (!answer.lrrc && hexLen >= KNOWN_PLMN_HEX_MIN) {
        UpdateSamePlmnInfoByRequest(*ctrl, req, hexLen);
    }
    if (GetProductConfig(simStatus, product) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] m%d GetProductConfig fail", func, ModemId());
        FreeProductEndcConfig(product);
        return;
    }
    if (count == 0) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] %s: request min BC", func, func);
        SendMinBcInfo(answer, product, simStatus, *ctrl);
    } else {
        MallocPtr<cota_file_info> root(vendor_get_download_cfg_file("cellular_cloud", "cellular_cloud"));
        bool usable = root != nullptr && root->found == 1;
        for (uint8_t i = 0; i < count; i++) {
            const uint8_t *at = req + 4 + 8 * static_cast<size_t>(i);
            CloudPlmn plmn { ReadLe32(at), ReadLe32(at + 4) };
            UeCapLookup request { simStatus, &plmn };
            if (i + 1 == count) {
                SetLastTagInSendingCtrl(*ctrl);
            }
            if (answer.sameMsgId != 0) {
                if (const CloudPlmn *same = GetPlmnForFilteredData(*ctrl, plmn)) {
                    SendSamePlmnInd(*same, request, answer.sameMsgId, *ctrl);
                    continue;
                }
            }
            if (!usable) {
                ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] vendor_get_download_cfg_file fail, using full BC!!!", func);
                SendFullBcInfo(answer, product, request, *ctrl);
            } else if (SendFilteredBcInfo(answer, product, request, root->path, *ctrl) != 0) {
                ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, answer.filteredFail, func);
                SendFullBcInfo(answer, product, request, *ctrl);
            }
            if (!answer.lrrc) {
                UpdateSamePlmnInfoForPlmn(*ctrl, plmn, plmn);
            }
        }
    }
    out.Finish();
    FreeProductEndcConfig(product);
    FreeControlInfo(ctrl);
}

} // namespace

void HandleNrrcEndcBcInfoReq(const uint8_t *req, int32_t hexLen)
{
    HandleBcInfoReq(kNrrcEndc, req, hexLen);
}

void HandleLrrcEndcBcInfoReq(const uint8_t *req, int32_t hexLen)
{
    HandleBcInfoReq(kLrrcEndc, req, hexLen);
}

void HandleNrrcNrsaBcInfoReq(const uint8_t *req, int32_t hexLen)
{
    HandleBcInfoReq(kNrSa, req, hexLen);
}
