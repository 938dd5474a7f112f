// Downloaded configuration files: a file kind and the file's bytes. The
// hex-ASCII reader and its checks, the walks over product BC and FS parts
// and over the items of converted bytes, the same-PLMN list, the package's
// version.txt and the customisation policy text. Input: [kind][two walk
// bytes] then the file.
//
// Kinds still to come join the switch below with their readers: the CA
// combination files with their matching and framing, and the node-quality
// file of the cloud strategies.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "band_comb.h"
#include "cloud_services.h"
#include "cust_cfg.h"
#include "harness.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    fuzz::BeginInput(0, 0);
    uint8_t kind = in.U8();
    uint8_t walk = in.U8();
    std::string file = in.Rest();
    switch (kind % 7) {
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
        default:
            PolicyText(walk, file);
            break;
    }
    return 0;
}
