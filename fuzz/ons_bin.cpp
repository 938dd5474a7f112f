// The operator-name file: a file and a wanted PLMN through the lookup over
// the configuration directories. Input: [flags][wanted PLMN line] then the
// file's bytes.
//
// The lookup keeps what it found in a cache of ten per modem; each input
// first fills that cache with ten fixed entries of a file of its own, so
// that no name found by an earlier input answers this one.
#include <cstring>
#include <string>

#include "harness.h"
#include "network_internal.h"
#include "ril_platform.h"
#include "vril_types.h"

namespace {

constexpr const char *kOnsPath = "vendor/etc/ons/ons.bin";
constexpr const char *kGcfPath = "vendor/etc/ons/ons-gcf.bin";
constexpr int kCacheSlots = 10;

std::string Record(uint32_t mcc, uint32_t mnc, const char *name)
{
    std::string record(264, '\0');
    for (int i = 0; i < 4; i++) {
        record[i] = static_cast<char>((mcc >> (8 * i)) & 0xFF);
        record[4 + i] = static_cast<char>((mnc >> (8 * i)) & 0xFF);
    }
    record.replace(8, strlen(name), name);
    record.replace(136, strlen(name), name);
    return record;
}

int32_t Lookup(const std::string &wanted)
{
    OperatorRecord record {};
    strncpy(record.numeric, wanted.c_str(), sizeof(record.numeric) - 1);
    CurrentOperatorInfo info = record.View();
    int32_t ret = LookupBinlist(&info);
    fuzz::ConsumeString(record.longName);
    fuzz::ConsumeString(record.shortName);
    return ret;
}

void FillCache()
{
    std::string file;
    for (int i = 0; i < kCacheSlots; i++) {
        file += Record(999, 900 + static_cast<uint32_t>(i), "FILL");
    }
    fuzz::WriteFile(kOnsPath, file);
    for (int i = 0; i < kCacheSlots; i++) {
        (void)Lookup("999" + std::to_string(900 + i));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    int32_t modem = in.U8() % MODEM_MAX;
    fuzz::BeginInput(modem, 0);
    uint8_t flags = in.U8();
    property_set("ro.odm.ril.enable.gcf_ons", "false");
    FillCache();
    std::string wanted = in.Line();
    std::string file = in.Rest();
    bool gcf = (flags & 1) != 0;
    if (gcf) {
        property_set("ro.odm.ril.enable.gcf_ons", "true");
        fuzz::WriteFile(kGcfPath, file);
    } else {
        fuzz::WriteFile(kOnsPath, file);
    }
    (void)Lookup(wanted);
    OperatorRecord memory {};
    strncpy(memory.numeric, wanted.c_str(), sizeof(memory.numeric) - 1);
    CurrentOperatorInfo info = memory.View();
    LookupMemoryList(&info);
    fuzz::RemoveFile(kGcfPath);
    property_set("ro.odm.ril.enable.gcf_ons", "false");
    return 0;
}
