// Downloaded configuration files: a file kind and the file's bytes. The
// hex-ASCII reader and its checks, the walks over product BC and FS parts
// and over the items of converted bytes, the same-PLMN list, the package's
// version.txt, the customisation policy text, the CA combination files with
// their matching, framing and commands, and the node-quality file of the
// high-speed-rail lines. Input: [kind][two walk bytes] then the file.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "band_comb.h"
#include "ca_comb.h"
#include "cloud_services.h"
#include "cust_cfg.h"
#include "harness.h"
#include "hsr_line.h"

namespace {

constexpr const char *kFilePath = "/fuzz/cloud/input.hex";

std::unique_ptr<char[]> Text(const std::string &bytes)
{
    auto text = std::make_unique<char[]>(bytes.size() + 1);
    memcpy(text.get(), bytes.data(), bytes.size());
    text[bytes.size()] = '\0';
    return text;
}

void ProductPart(uint8_t which, const std::string &file)
{
    fuzz::WriteFile(kFilePath + 1, file);
    CloudBcConfigPart part;
    int32_t ret = which == 0 ? GetAndCheckNrProductCa(kFilePath, part) :
        which == 1 ? GetAndCheckEndcProductBc(kFilePath, part) : GetAndCheckProductFs(kFilePath, part);
    if (ret != 0 || !part.Present()) {
        return;
    }
    if (which == 2) {
        std::array<std::vector<FsItemRef>, FS_KINDS> items;
        if (WalkFsItems(part, items)) {
            for (const auto &kind : items) {
                for (const FsItemRef &item : kind) {
                    fuzz::Consume(item.body, item.length);
                }
            }
        }
    } else {
        std::vector<BcItemRef> items;
        if (WalkProductBcItems(part, items)) {
            for (const BcItemRef &item : items) {
                fuzz::Consume(item.item, static_cast<size_t>(item.length) + 8);
            }
        }
    }
}

void ConvertedBytes(uint8_t walk, const std::string &file)
{
    auto text = Text(file);
    std::vector<uint8_t> bytes;
    int32_t hexLen = CheckAndConvertCaAscii(text.get(), bytes);
    if (hexLen < 0) {
        return;
    }
    // The converted bytes in a block of exactly their size.
    auto exact = std::make_unique<uint8_t[]>(bytes.size());
    memcpy(exact.get(), bytes.data(), bytes.size());
    std::vector<BcItemRef> items;
    uint32_t total = 0;
    (void)WalkBcItems(exact.get(), bytes.size(), walk % 32, walk / 32 + 1, UINT32_MAX, &items, &total);
    for (const BcItemRef &item : items) {
        fuzz::Consume(item.item, static_cast<size_t>(item.length) + 8);
    }
    CloudControlInfo ctrl;
    if (GetSamePlmnList(ctrl, bytes, hexLen) == 0) {
        for (const SamePlmnEntry &entry : ctrl.samePlmnList) {
            fuzz::Consume(entry.plmns.data(), entry.plmns.size() * sizeof(CloudPlmn));
        }
    }
}

void VersionFile(const std::string &file)
{
    fuzz::WriteFile("fuzz/pkg/version.txt", file);
    cota_file_info info {};
    GetFileInfo("/fuzz", "pkg", "pkg/present", &info);
    (void)GetDigitVersion(info.version);
    auto text = Text(file);
    (void)GetDigitVersion(text.get());
}

void PolicyText(uint8_t type, const std::string &file)
{
    const std::string path = std::string(COTA_LIVE_UPDATE_VENDOR_CUST_DIRS_PATH).substr(1);
    fuzz::WriteFile(path, file);
    CfgDirList *dirs = get_cfg_dir_list_type(type % 2);
    if (dirs != nullptr) {
        for (const char *dir : dirs->paths) {
            fuzz::ConsumeString(dir);
        }
    }
    free_cfg_dir_list(dirs);
    // The other targets' lookups see the fixed policy again.
    fuzz::RemoveFile(path);
}

// Two combination files, the PLMN's and the product's, one after the other:
// [two bytes: the PLMN file's length] then both. Each lies in a block of
// exactly its size; the PLMN's 20-byte head is the answer's head.
void CaCombFiles(uint8_t walk, const std::string &file)
{
    fuzz::Input in(reinterpret_cast<const uint8_t *>(file.data()), file.size());
    std::string plmnFile = in.Sized(file.size());
    std::string productFile = in.Rest();
    auto plmn = std::make_unique<uint8_t[]>(plmnFile.size() + 1);
    memcpy(plmn.get(), plmnFile.data(), plmnFile.size());
    auto product = std::make_unique<uint8_t[]>(productFile.size() + 1);
    memcpy(product.get(), productFile.data(), productFile.size());

    std::vector<CaRecordRef> plmnRecords = WalkCaRecords(plmn.get(), plmnFile.size(), UINT32_MAX);
    std::vector<CaRecordRef> productRecords = WalkCaRecords(product.get(), productFile.size(), UINT32_MAX);
    for (const auto *records : { &plmnRecords, &productRecords }) {
        for (const CaRecordRef &record : *records) {
            fuzz::Consume(record.rec, record.cfgLen);
            (void)CheckCaCloudCombData(record);
        }
    }
    // A few pairs, as the choice meets them.
    for (size_t p = 0; p < productRecords.size() && p < 4; p++) {
        for (size_t q = 0; q < plmnRecords.size() && q < 4; q++) {
            CaComb out;
            (void)CalcCaIntersection(productRecords[p], plmnRecords[q], out);
            std::array<uint8_t, CA_BANDS> mimo {};
            for (size_t k = 0; k < CA_BANDS; k++) {
                mimo[k] = static_cast<uint8_t>(out.bytes[16 + k] & 0x0F);
            }
            (void)CalcMimoLevels(mimo);
        }
    }
    if (plmnFile.size() < CA_FILE_HEAD) {
        return;
    }
    CaPlmnPara para { plmn.get(), plmnFile.size(), plmn.get() };
    std::vector<CaComb> kept;
    if (ChooseCaCombs(para, product.get(), productFile.size(), (walk & 1) != 0, kept) != 0) {
        return;
    }
    for (const CaComb &comb : kept) {
        fuzz::Consume(comb.bytes.data(), comb.len);
    }
    for (const std::vector<uint8_t> &message : FrameCaCombs(kept, para.caPlmnHeader)) {
        // The message in a block of exactly its size.
        auto exact = std::make_unique<uint8_t[]>(message.size() + 1);
        memcpy(exact.get(), message.data(), message.size());
        std::string command;
        if (BuildCaCloudCmd(exact.get(), message.size(), command) == 0) {
            fuzz::ConsumeString(command.c_str());
        }
    }
}

void NodeQuality(uint8_t walk, const std::string &file)
{
    hsr::HsrNodes nodes;
    if (hsr::ParseHsrNodeQuality(file, nodes)) {
        fuzz::Consume(nodes.ids.data(), nodes.ids.size() * sizeof(int32_t));
        fuzz::Consume(nodes.qualities.data(), nodes.qualities.size() * sizeof(int32_t));
    }
    // A field anywhere in the text, of 1 to 4 bytes.
    (void)hsr::ReadLeHex(file, walk, static_cast<size_t>(walk % 4) + 1);
    hsr::CloudDataReport report;
    if (hsr::ParseCloudDataReport(file, report)) {
        fuzz::ConsumeString(report.plmn.c_str());
        fuzz::Consume(report.lineIds.data(), report.lineIds.size() * sizeof(uint16_t));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    fuzz::BeginInput(0, 0);
    uint8_t kind = in.U8();
    uint8_t walk = in.U8();
    std::string file = in.Rest();
    switch (kind % 9) {
        case 0: {
            auto text = Text(file);
            int32_t len = CheckCaCloudFileData(text.get());
            if (len >= 0) {
                fuzz::Consume(text.get(), static_cast<size_t>(len));
            }
            break;
        }
        case 1:
            ConvertedBytes(walk, file);
            break;
        case 2:
        case 3:
        case 4:
            ProductPart(static_cast<uint8_t>(kind % 7 - 2), file);
            break;
        case 5:
            VersionFile(file);
            break;
        case 6:
            PolicyText(walk, file);
            break;
        case 7:
            CaCombFiles(walk, file);
            break;
        default:
            NodeQuality(walk, file);
            break;
    }
    return 0;
}
