// Lines of the cloud work from the modem: the UE-capability requests
// ("^NRRCUECAPINFONTF", "^LRRCUECAPINFONTF:") with the product and cloud file
// lookups and the answer commands they post; the line reports of the
// high-speed-rail lines ("^REPORTCLOUDDATA", "^REPORTLINERPLMN",
// "^REPORTLINEINDEX") with the pushes they post; and the carrier-aggregation
// cloud requests (the bytes of a booster stream of type 2) with the files
// they choose from and the answer commands. Input: [modem][kind] then a body
// the line is made of, a line as it stands, or for a request: [module] then
// the request, the PLMN's combination file and the product's (each sized).
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "cloud_services.h"
#include "harness.h"
#include "modem_control.h"
#include "platform_parameter.h"

namespace {

// The request's files go where its lookups look first: the product's file
// of every card type (product "P"), and the PLMN's file under its
// card-type-free name for the default PLMN and for 460-01. They go again
// when the request has been answered.
const char *const kCaFiles[] = {
    "chip_prod/etc/dataservice/ca/P/single/custom",
    "chip_prod/etc/dataservice/ca/P/dual0/custom",
    "chip_prod/etc/dataservice/ca/P/dual1/custom",
    "vendor/etc/cellular_cloud/ca_cloud/ca_plmn/ini/ini00",
    "vendor/etc/cellular_cloud/ca_cloud/ca_plmn/460/46001",
};
constexpr size_t kProductFiles = 3;

void CaCloudRequest(fuzz::Input &in)
{
    uint16_t moduleId = in.U8() == 0xFF ? in.U16() : 0;
    std::string request = in.Sized(1024);
    std::string plmnFile = in.Sized(4096);
    std::string productFile = in.Sized(4096);
    SetParameter("const.ril.ca_product_name", "P");
    for (size_t n = 0; n < std::size(kCaFiles); n++) {
        fuzz::WriteFile(kCaFiles[n], n < kProductFiles ? productFile : plmnFile);
    }
    // The request in a block of exactly its size.
    auto stream = std::make_unique<uint8_t[]>(request.size() + 1);
    memcpy(stream.get(), request.data(), request.size());
    UnsolicitedDealCaCloud(moduleId, static_cast<uint16_t>(request.size()), request.empty() ? nullptr : stream.get());
    fuzz::RunPosted();
    for (const char *file : kCaFiles) {
        fuzz::RemoveFile(file);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    int32_t modem = in.U8() % MODEM_MAX;
    fuzz::BeginInput(modem, 0);
    SetRadioState(VRIL_RADIO_STATE_SIM_READY);
    uint8_t kind = in.U8();
    if (kind % 8 == 7) {
        CaCloudRequest(in);
        return 0;
    }
    std::string body = in.Line();
    switch (kind % 8) {
        case 0:
            UnsolicitedNrrcUeCapInfoNtf(("^NRRCUECAPINFONTF: " + body).c_str(), nullptr);
            break;
        case 1:
            UnsolicitedLrrcUeCapInfoNtf(("^LRRCUECAPINFONTF: " + body).c_str(), nullptr);
            break;
        case 2:
            UnsolicitedNrrcUeCapInfoNtf(body.c_str(), nullptr);
            break;
        case 3:
            UnsolicitedLrrcUeCapInfoNtf(body.c_str(), nullptr);
            break;
        case 4:
            UnsolicitedCloudDataReport(("^REPORTCLOUDDATA: " + std::to_string(body.size()) + "," + body).c_str(),
                nullptr);
            break;
        case 5:
            UnsolicitedReportLineRegisterPlmn(("^REPORTLINERPLMN: " + body).c_str(), nullptr);
            break;
        default:
            UnsolicitedReportLineIndex(("^REPORTLINEINDEX: " + body).c_str(), nullptr);
            break;
    }
    fuzz::RunPosted();
    return 0;
}
