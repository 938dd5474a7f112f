// The choice of one PLMN's carrier-aggregation combinations and the booster
// messages and commands that carry it to the modem.
#include "ca_comb.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <utility>

#include "at_channel.h"
#include "at_tok.h"
#include "ext_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "ue_cap.h"

namespace {

// Matches the combination records a product supports against those a PLMN allows and sends the
// overlap to the modem as hex-coded booster commands. SendSingleCaCloudCmd drives it:
// ChooseCaCombs walks the records and keeps ordinary matches first, custom-MIMO matches after
// them, FrameCaCombs packs the kept list into messages, and CaCloudCommandOut holds one command
// back so that the final one can be marked last. Commands wait in a pending list under a number,
// by which RequestSendCaCloudAtCmd takes its text. Record references point into the caller's
// bytes, which must stay in place during the choice.
int32_t ModemId() { return GetOstrelModemId(); }

void Log(int32_t level, const char *func, const char *text)
{
    LogModemText(level, TAG_CLOUD, func, text);
}

// Ordinary matches: each checked product record against the PLMN records of
// its index that carry no custom MIMO, in file order.
void ContainProductCa(const std::vector<CaRecordRef> &products, const std::vector<CaRecordRef> &plmns,
    std::vector<CaComb> &kept)
{
    const char *func = "ContainProductCa";
    // Holds pointers into plmns, so that list must not change meanwhile. File order is kept within
    // an index, and it decides which match wins below.
    std::map<uint16_t, std::vector<const CaRecordRef *>> byIndex;
    for (const CaRecordRef &plmn : plmns) {
        if (!plmn.IsCustomMimo()) {
            byIndex[plmn.CombIndx()].push_back(&plmn);
        }
    }
    for (const CaRecordRef &product : products) {
        if (CheckCaCloudCombData(product) != 0) {
            Log(ADP_LOG_ERROR, func, "ca cloud rat com ca comb data check error!");
            continue;
        }
        auto found = byIndex.find(product.CombIndx());
        if (found == byIndex.end()) {
            continue;
        }
        // One slot per product record: it gives at most one ordinary combination, however many
        // PLMN records share its index.
        CaComb slot;
        bool written = false;
        for (const CaRecordRef *plmn : found->second) {
            if (CheckCaCloudCombData(*plmn) != 0) {
                Log(ADP_LOG_ERROR, func, "ca cloud product ca comb data check error!");
                // A bad PLMN record ends the search for this product record and also discards an
                // inexact match found before it.
                written = false;
                break;
            }
            // A non-CA product with 3 in its first band is not paired with a PLMN record that has
            // 4 there; product 4 against PLMN 4 goes on. The skip leaves the slot of an earlier
            // match as it is.
            if (product.IsNonCa() && product.Mimo(0) <= 3 && plmn->Mimo(0) >= 4) {
                ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD,
                    "[%s] ContainProductCa: ignore NON-CA caCombIndx %u, product band MIMO 0x%x, plmn band MIMO 0x%x",
                    func, product.CombIndx(), product.Mimo(0), plmn->Mimo(0));
                continue;
            }
            // A later inexact match overwrites the slot; an exact one ends the search.
            written = true;
            if (CalcCaIntersection(product, *plmn, slot) == 0) {
                break;
            }
        }
        if (written) {
            kept.push_back(slot);
        }
    }
}

// A candidate pairing: the positions of both records in their lists, the smaller MIMO value of
// each band, and the level by which candidates are ranked.
struct MimoPair {
    uint32_t prod = 0;
    uint32_t plmn = 0;
    std::array<uint8_t, CA_BANDS> mimo {};
    uint32_t level = 0;
};

// The combinations of one custom-MIMO index: exact matches first, then the
// pairs of highest level; the number it gave.
uint32_t CustomMimoCaComb(const std::vector<const CaRecordRef *> &prods, const std::vector<const CaRecordRef *> &plmns,
    std::vector<CaComb> &kept)
{
    const char *func = "CustomMimoCaComb";
    // Each product record may be paired with each PLMN record, so the product of both counts is
    // bounded: 40 by 30 can mean 1200 pairs.
    if (IsMallocSizeExceed(prods.size() * plmns.size())) {
        Log(ADP_LOG_ERROR, func, "exceed maximum error");
        return 0;
    }
    std::vector<MimoPair> pairs;
    std::vector<bool> exactPlmn(plmns.size(), false);
    uint32_t given = 0;
    for (uint32_t i = 0; i < prods.size(); i++) {
        // Marks where this product record's pairs begin, so that an exact match can drop them
        // together and take the record out of the ranking.
        size_t first = pairs.size();
        for (uint32_t j = 0; j < plmns.size(); j++) {
            MimoPair pair;
            pair.prod = i;
            pair.plmn = j;
            bool same = true;
            for (size_t k = 0; k < CA_BANDS; k++) {
                uint8_t a = prods[i]->Mimo(k);
                uint8_t b = plmns[j]->Mimo(k);
                pair.mimo[k] = std::min(a, b);
                same = same && a == b;
            }
            pair.level = CalcMimoLevels(pair.mimo);
            pairs.push_back(pair);
            if (same) {
                CaComb comb;
                CalcCaIntersection(*prods[i], *plmns[j], comb);
                kept.push_back(comb);
                exactPlmn[j] = true;
                given++;
                ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] CustomMimoCaComb: find same mimo prod %u, plmn %u", func,
                    i, j);
                pairs.resize(first);
                break;
            }
        }
    }
    const char *crop = "CropMimoCaComb";
    // Done after the loop because a PLMN record may find its exact partner in a later product
    // record than the one that formed the pair.
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [&](const MimoPair &p) { return exactPlmn[p.plmn]; }),
        pairs.end());
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] CropMimoCaComb: no same mimo num %u", crop,
        static_cast<unsigned>(pairs.size()));
    // Exact matches count toward the limit: with 3 product records, 2 PLMN records and 1 exact
    // match, at most 1 ranked pair is added.
    size_t limit = std::min(prods.size(), plmns.size());
    // A partial selection sort: each round brings the highest remaining level to pos, and the
    // rounds stop at the limit, which leaves the tail unsorted.
    for (size_t pos = 0; given < limit && pos < pairs.size(); pos++) {
        for (size_t k = pos + 1; k < pairs.size(); k++) {
            if (pairs[k].level > pairs[pos].level) {
                std::swap(pairs[pos], pairs[k]);
            }
        }
        CaComb comb;
        CalcCaIntersection(*prods[pairs[pos].prod], *plmns[pairs[pos].plmn], comb);
        kept.push_back(comb);
        given++;
        ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] CropMimoCaComb: find custom mimo prod %u, plmn %u", crop,
            pairs[pos].prod, pairs[pos].plmn);
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] CropMimoCaComb: caCustomIx %u", crop, given);
    return given;
}

// Collects the distinct indexes of the PLMN records flagged custom, in order of first appearance,
// and ranks each index by itself. Results are appended behind the ordinary matches already in
// kept.
void FindCaCombsWithCustomMimo(const std::vector<CaRecordRef> &products, const std::vector<CaRecordRef> &plmns,
    std::vector<CaComb> &kept)
{
    const char *func = "FindCaCombsWithCustomMimo";
    std::vector<uint16_t> indexes;
    std::set<uint16_t> seen;
    for (const CaRecordRef &plmn : plmns) {
        if (plmn.IsCustomMimo() && seen.insert(plmn.CombIndx()).second) {
            indexes.push_back(plmn.CombIndx());
            ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] FindMimoCustomCaCombIndex: Custom CA Index %u",
                "FindMimoCustomCaCombIndex", plmn.CombIndx());
        }
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] FindCaCombsWithCustomMimo: caCustomIndexNum %u", func,
        static_cast<unsigned>(indexes.size()));
    // The matches of every index, each list in record order.
    std::map<uint16_t, std::vector<const CaRecordRef *>> prodsByIndex;
    std::map<uint16_t, std::vector<const CaRecordRef *>> plmnsByIndex;
    for (const CaRecordRef &product : products) {
        prodsByIndex[product.CombIndx()].push_back(&product);
    }
    for (const CaRecordRef &plmn : plmns) {
        // Records without the custom flag are grouped too, so one flagged record brings all PLMN
        // records of its index into the ranking.
        plmnsByIndex[plmn.CombIndx()].push_back(&plmn);
    }
    uint32_t total = 0;
    for (uint16_t index : indexes) {
        // The lookup adds an empty list for an index the product lacks; the test below skips it.
        const std::vector<const CaRecordRef *> &prods = prodsByIndex[index];
        const std::vector<const CaRecordRef *> &plmnMatches = plmnsByIndex[index];
        ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD,
            "[%s] FindCaCombsWithCustomMimo: index 0x%x, caCustomIndexNum prod - %u, plmn - %u", func, index,
            static_cast<unsigned>(prods.size()), static_cast<unsigned>(plmnMatches.size()));
        if (prods.empty() || plmnMatches.empty()) {
            Log(ADP_LOG_ERROR, "CustomMimoCaComb", "exceed maximum error");
            continue;
        }
        total += CustomMimoCaComb(prods, plmnMatches, kept);
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] FindCaCombsWithCustomMimo: caCustomNum %u", func, total);
}

// Keeps the command in the pending list; the send posted on channel 1 carries its number.
void PostCaCloudCommand(std::string command)
{
    // The number itself travels in the callback's pointer argument and is cast back there; it is
    // not an address.
    uint64_t number = KeepPendingCloudCommand(CA_CLOUD_CHANNEL, std::move(command));
    RequestAsyncTimedCallback(RequestSendCaCloudAtCmd, reinterpret_cast<void *>(static_cast<uintptr_t>(number)),
        nullptr, CA_CLOUD_CHANNEL);
}

} // namespace

// Steps by the length in the first two bytes of each record. The count is an upper bound: a file
// that announces 10 records but holds 3 whole ones gives 3, and null data or fewer than 22 bytes
// gives none.
std::vector<CaRecordRef> WalkCaRecords(const uint8_t *data, size_t len, uint32_t count)
{
    std::vector<CaRecordRef> records;
    if (data == nullptr) {
        return records;
    }
    size_t offset = CA_FILE_HEAD;
    for (uint32_t n = 0; n < count; n++) {
        if (offset + 2 > len) {
            break;
        }
        uint16_t cfgLen = ReadLe16(data + offset);
        // A record of no length never moves on; one that runs past the data is not there.
        if (cfgLen == 0 || offset + cfgLen > len) {
            break;
        }
        CaRecordRef record;
        record.rec = data + offset;
        record.cfgLen = cfgLen;
        // Near the end of the data the view is filled in part: with 21 bytes left, 21 are copied
        // and the last 3 stay zero.
        size_t avail = std::min(len - offset, CA_RECORD_VIEW);
        memcpy(record.view.data(), data + offset, avail);
        records.push_back(record);
        offset += cfgLen;
    }
    return records;
}

// The bounds are inclusive: length 60 and MIMO 10 pass, 61 or 11 fail, and so does CombSet 0x05,
// whose bit 0 is set. The log shows five bands although eight are tested.
int32_t CheckCaCloudCombData(const CaRecordRef &record)
{
    bool valid = record.cfgLen >= CA_RECORD_MIN && record.cfgLen <= CA_RECORD_MAX && (record.CombSet() & 0x3) == 0;
    for (size_t k = 0; k < CA_BANDS; k++) {
        valid = valid && record.Mimo(k) <= 10;
    }
    if (valid) {
        return 0;
    }
    ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD,
        "[%s] ca cloud comb data error: CfgDataLen=%u, CombIndx=%d,BitMap=%x, CombSet=%x, band0=%x, band1=%x, "
        "band2=%x, band3=%x, band4=%x",
        "CheckCaCloudCombData", record.cfgLen, record.CombIndx(), record.BitMap(), record.CombSet(), record.Mimo(0),
        record.Mimo(1), record.Mimo(2), record.Mimo(3), record.Mimo(4));
    return -1;
}

// Starts from a copy of the product record and overwrites the fields that the PLMN can narrow, so
// the other bytes, the index included, stay the product's. A result of 0 is what ContainProductCa
// takes as an exact match.
uint32_t CalcCaIntersection(const CaRecordRef &product, const CaRecordRef &plmn, CaComb &out)
{
    out = CaComb {};
    // The combination keeps at most the 60 bytes it has room for.
    size_t copied = std::min<size_t>(product.cfgLen, CA_RECORD_MAX);
    if (product.rec != nullptr) {
        memcpy(out.bytes.data(), product.rec, copied);
    } else {
        memcpy(out.bytes.data(), product.view.data(), std::min(copied, CA_RECORD_VIEW));
    }
    uint8_t *b = out.bytes.data();
    b[10] = static_cast<uint8_t>(product.CombSet() & plmn.CombSet());
    WriteLe32(b + 4, product.BitMap() & plmn.BitMap());
    // Clears the bit that IsNonCa reads; the other flags come from the product.
    b[15] = static_cast<uint8_t>(product.view[15] & 0x7F);
    // The shorter record sets the length: 40 against 28 gives 28. Bytes past it stay in the array
    // but are not framed.
    out.len = static_cast<uint16_t>(std::min<size_t>(std::min(product.cfgLen, plmn.cfgLen), copied));
    WriteLe16(b, out.len);
    uint32_t differ = 0;
    for (size_t k = 0; k < CA_BANDS; k++) {
        uint8_t p = product.Band(k);
        uint8_t q = plmn.Band(k);
        uint8_t mimo = static_cast<uint8_t>(std::min(p & 0x0F, q & 0x0F));
        uint8_t pc = static_cast<uint8_t>((p >> 4) & 0x7);
        uint8_t qc = static_cast<uint8_t>((q >> 4) & 0x7);
        // Bits 4 to 6 take the smaller value unless either side is above 2, which gives 7. So 0xA4
        // with 0x93 gives 0x93, and 0x34 with 0x14 gives 0x74. The first pair counts as a MIMO
        // difference, the second does not.
        uint8_t cls = (pc > 2 || qc > 2) ? 7 : std::min(pc, qc);
        b[16 + k] = static_cast<uint8_t>((p & q & 0x80) | (cls << 4) | mimo);
        differ += (p & 0x0F) != (q & 0x0F) ? 1 : 0;
    }
    return differ;
}

// Worked values: {4, 3, 0, ...} gives 2 + 1 = 3 and {4, 0, 5, ...} gives 2, as bands behind a zero
// are not looked at. {5, 6, ...} falls back to 0, so such a pair ranks lowest.
uint32_t CalcMimoLevels(const std::array<uint8_t, CA_BANDS> &mimo)
{
    uint32_t level = 0;
    for (uint8_t v : mimo) {
        if (v >= 3 && v <= 5) {
            level += 1u << (v - 3);
            continue;
        }
        if (v != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CLOUD, "[%s] CalcMimoLevels: invalid MIMO layer %u", "CalcMimoLevels", v);
            level = 0;
        }
        break;
    }
    return level;
}

int32_t ChooseCaCombs(const CaPlmnPara &plmn, const uint8_t *productData, size_t productLen, bool useMin,
    std::vector<CaComb> &kept)
{
    const char *func = "SendSingleCaCloudCmd";
    kept.clear();
    // The product's head is read below: a product of fewer bytes is no product.
    if (productLen < CA_FILE_HEAD || productData == nullptr || plmn.data == nullptr || plmn.caPlmnHeader == nullptr ||
        plmn.len == 0) {
        Log(ADP_LOG_ERROR, func, "ca cloud send cmd parameter error!");
        return -1;
    }
    if (CaHeadStoreNum(productData) == 0) {
        Log(ADP_LOG_ERROR, func, "storeCaCombNum should more than 0!");
        return -1;
    }
    uint32_t count = CaHeadStoreNum(productData);
    const uint8_t *plmnData = plmn.data;
    size_t plmnLen = plmn.len;
    if (useMin) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] SendSingleCaCloudCmd: use min ca", func);
        // Here the product stands in for the PLMN: its first minNum records are matched against
        // its own whole list. The PLMN's head still supplies the record count of the custom pass.
        count = CaHeadMinNum(productData);
        if (count == 0) {
            Log(ADP_LOG_ERROR, func, "prodCaNum should more than 0!");
            return -1;
        }
        plmnData = productData;
        plmnLen = productLen;
    }
    if (IsMallocSizeExceed(count)) {
        Log(ADP_LOG_ERROR, func, "exceed maximum error");
        return -1;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] SendSingleCaCloudCmd: minCaCombNum %u, storeCaCombNum %u, prodCaNum %u",
        func, CaHeadMinNum(productData), CaHeadStoreNum(productData), count);
    // Enough without regrowth: a product record gives at most one ordinary match, and an index
    // gives no more custom matches than it has product records.
    kept.reserve(2 * static_cast<size_t>(count));
    std::vector<CaRecordRef> products = WalkCaRecords(productData, productLen, count);
    if (productLen > CA_FILE_HEAD) {
        std::vector<CaRecordRef> plmns;
        // The store count is read from bytes 16 and 17 of this data, so shorter data must not get
        // that far.
        if (plmnLen > CA_FILE_HEAD) {
            plmns = WalkCaRecords(plmnData, plmnLen, CaHeadStoreNum(plmnData));
        }
        ContainProductCa(products, plmns, kept);
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] FindCaCombs: caCnt %u", "FindCaCombs",
        static_cast<unsigned>(kept.size()));
    // The custom pass takes its count from the separate PLMN head, not from the data it walks.
    // Zero skips this pass alone; ordinary matches stay.
    uint16_t headStore = CaHeadStoreNum(plmn.caPlmnHeader);
    if (headStore == 0) {
        Log(ADP_LOG_ERROR, "FindCaCombsWithCustomMimo", "num invalid!");
    } else {
        FindCaCombsWithCustomMimo(products, WalkCaRecords(plmnData, plmnLen, headStore), kept);
    }
    return 0;
}

std::vector<std::vector<uint8_t>> FrameCaCombs(const std::vector<CaComb> &kept, const uint8_t *caPlmnHeader)
{
    std::vector<std::vector<uint8_t>> messages;
    if (caPlmnHeader == nullptr) {
        return messages;
    }
    // The first minNum kept combinations are counted across messages: with minNum 5 and 3 per
    // message, minCount is 3, then 2, then 0.
    uint8_t minNum = CaHeadMinNum(caPlmnHeader);
    size_t at = 0;
    // Ends because CalcCaIntersection limits len to 60; a combination too long for an empty
    // message would leave at unchanged forever. At 60 bytes each, 3 fit, since a fourth makes 260;
    // at 20 bytes each, the cap of 8 stops at 180.
    while (at < kept.size()) {
        std::vector<uint8_t> msg(CA_MSG_HEAD, 0);
        uint8_t count = 0;
        uint8_t minCount = 0;
        // Every combination fits a message of its own: 20 + 60 bytes.
        while (at < kept.size() && count < CA_MSG_COMBS_MAX && msg.size() + kept[at].len <= CA_CMD_BYTES_MAX) {
            const CaComb &comb = kept[at];
            msg.insert(msg.end(), comb.bytes.begin(), comb.bytes.begin() + comb.len);
            minCount = static_cast<uint8_t>(minCount + (at < minNum ? 1 : 0));
            count++;
            at++;
        }
        uint16_t dataLen = static_cast<uint16_t>(msg.size() - CA_MSG_HEAD);
        WriteLe16(msg.data(), CA_MSG_TYPE_COMBS);
        // Counts what follows the first four bytes: 180 bytes of combinations give 196 here and a
        // message of 200.
        WriteLe16(msg.data() + 2, static_cast<uint16_t>(dataLen + 16));
        memcpy(msg.data() + 4, caPlmnHeader + 4, 8);
        msg[12] = static_cast<uint8_t>(messages.size());
        msg[CA_COMB_MSG_LAST] = at == kept.size() ? 1 : 0;
        msg[14] = count;
        msg[15] = minCount;
        msg[16] = CaHeadCardType(caPlmnHeader);
        msg[17] = 0;
        WriteLe16(msg.data() + 18, dataLen);
        messages.push_back(std::move(msg));
    }
    return messages;
}

int32_t BuildCaCloudCmd(const uint8_t *data, size_t len, std::string &command)
{
    const char *func = "SetSingleCaCloudCmd";
    // The upper bound also keeps the narrowing casts below exact.
    if (len < 1 || len > CA_CMD_BYTES_MAX) {
        Log(ADP_LOG_ERROR, func, "ca cloud invalid len!");
        return -1;
    }
    if (data == nullptr) {
        Log(ADP_LOG_ERROR, func, "ca cloud data is NULL!");
        return -1;
    }
    MallocPtr<char> hex(NewHexText(data, static_cast<int32_t>(len)));
    if (hex == nullptr) {
        Log(ADP_LOG_ERROR, func, "ca cloud RIL_CALLOC memory failed");
        return -1;
    }
    MallocPtr<char> text(AddSplitAtParam(0, static_cast<int16_t>(len), hex.get()));
    if (text == nullptr) {
        Log(ADP_LOG_ERROR, func, "ca cloud asprintf failed");
        return -1;
    }
    command = text.get();
    return 0;
}

// The new command is built before the held one is posted. If building fails, the held command
// stays back and Finish still marks it as last.
int32_t CaCloudCommandOut::Send(const uint8_t *data, size_t len, size_t lastOffset)
{
    if (data == nullptr || lastOffset >= len) {
        Log(ADP_LOG_ERROR, "SetSingleCaCloudCmd", "ca cloud data is NULL!");
        return -1;
    }
    std::vector<uint8_t> copy(data, data + len);
    // Cleared in a copy, so the caller's message is untouched. The flag then reads "00" in the
    // command, and Post makes it "01" by changing one digit.
    copy[lastOffset] = 0;
    std::string command;
    if (BuildCaCloudCmd(copy.data(), copy.size(), command) != 0) {
        return -1;
    }
    if (hasHeld_) {
        Post(false);
    }
    held_ = std::move(command);
    // The hex text starts after the first quote with two digits per byte, so offset 13 lies 26
    // characters in, however many digits the length field has.
    lastAt_ = held_.find('"') + 1 + 2 * lastOffset;
    hasHeld_ = true;
    return 0;
}

// May run again from the destructor: Post resets hasHeld_, so a second call does nothing.
void CaCloudCommandOut::Finish()
{
    if (hasHeld_) {
        Post(true);
    }
}

void CaCloudCommandOut::Post(bool last)
{
    if (last) {
        held_[lastAt_ + 1] = '1';
    }
    PostCaCloudCommand(std::move(held_));
    held_.clear();
    hasHeld_ = false;
}

int32_t SendSingleCaCloudCmd(const CaPlmnPara *plmn, const uint8_t *productData, int32_t productLen, bool useMin)
{
    const char *func = "SendSingleCaCloudCmd";
    // The length is tested while still signed; a negative one would turn into a huge size_t below.
    if (plmn == nullptr || productLen < 1) {
        Log(ADP_LOG_ERROR, func, "ca cloud send cmd parameter error!");
        return 0;
    }
    std::vector<CaComb> kept;
    if (ChooseCaCombs(*plmn, productData, static_cast<size_t>(productLen), useMin, kept) != 0) {
        return 0;
    }
    if (kept.empty()) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] m%d %s", "SetCaCombination", ModemId(), "no match plmn ca data!");
        Log(ADP_LOG_ERROR, func, "Ca cloud SingleCaCloudCmd() return error!");
        return -2;
    }
    // Its destructor posts the message still held, so the normal end and the early -1 below both
    // close the answer with a last flag.
    CaCloudCommandOut out;
    size_t framed = 0;
    for (const std::vector<uint8_t> &msg : FrameCaCombs(kept, plmn->caPlmnHeader)) {
        if (out.Send(msg.data(), msg.size(), CA_COMB_MSG_LAST) != 0) {
            Log(ADP_LOG_ERROR, "SetCaCombination", "Ca cloud SetCaCombination() return error!");
            Log(ADP_LOG_ERROR, func, "Ca cloud SingleCaCloudCmd() return error!");
            return -1;
        }
        framed += msg[14];
        ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] SetCaCombination: tatalCaNum=%d", "SetCaCombination",
            static_cast<int>(framed));
    }
    return 0;
}

// Posts at once with the bytes as given: unlike CaCloudCommandOut, it holds nothing back and sets
// no last flag.
int32_t SetSingleCaCloudCmd(const uint8_t *data, uint16_t len)
{
    std::string command;
    if (BuildCaCloudCmd(data, len, command) != 0) {
        return -1;
    }
    PostCaCloudCommand(std::move(command));
    return 0;
}

extern "C" void RequestSendCaCloudAtCmd(void *param)
{
    const char *func = "RequestSendCaCloudAtCmd";
    std::string command;
    if (!TakePendingCloudCommand(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(param)), command)) {
        return;
    }
    AtResponse *response = nullptr;
    int32_t ret = SendSingleLineAtCommand(command.c_str(), "^COMMBOOSTER:", &response);
    // Takes the response before the result is tested, so the early returns release it too.
    AtResponsePtr guard(response);
    if (ret != 0 || response == nullptr) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] comm booster: error = %d", func, ret);
        return;
    }
    if (response->success != 0) {
        return;
    }
    if (response->intermediates == nullptr || response->intermediates->line == nullptr) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] comm booster: error = %d", func, 0);
        return;
    }
    // The cursor moves through a copy while line keeps its start, the address that has to be
    // freed.
    MallocPtr<char> line(strdup(response->intermediates->line));
    if (line == nullptr) {
        return;
    }
    char *cursor = line.get();
    int32_t error = 0;
    if (AtTokStart(&cursor) != 0) {
        Log(ADP_LOG_ERROR, func, "AtTokStart(&line) failed");
        return;
    }
    if (AtTokNextInt(&cursor, &error) != 0) {
        Log(ADP_LOG_ERROR, func, "AtTokNextInt(&line, &response) failed");
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] comm booster response: error = %d", func, error);
}
