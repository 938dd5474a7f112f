// Lines of the cloud work from the modem: the UE-capability requests
// ("^NRRCUECAPINFONTF", "^LRRCUECAPINFONTF:") with the product and cloud file
// lookups and the answer commands they post. Input: [kind] then a body the
// line is made of, or a line as it stands.
//
// Lines and streams still to come join the switch below with their
// handlers: "^REPORTCLOUDDATA" of the cloud strategies and the
// carrier-aggregation cloud request streams.
#include <string>

#include "cloud_services.h"
#include "harness.h"
#include "modem_control.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    int32_t modem = in.U8() % MODEM_MAX;
    fuzz::BeginInput(modem, 0);
    SetRadioState(VRIL_RADIO_STATE_SIM_READY);
    uint8_t kind = in.U8();
    std::string body = in.Line();
    switch (kind % 4) {
        case 0:
            UnsolicitedNrrcUeCapInfoNtf(("^NRRCUECAPINFONTF: " + body).c_str(), nullptr);
            break;
        case 1:
            UnsolicitedLrrcUeCapInfoNtf(("^LRRCUECAPINFONTF: " + body).c_str(), nullptr);
            break;
        case 2:
            UnsolicitedNrrcUeCapInfoNtf(body.c_str(), nullptr);
            break;
        default:
            UnsolicitedLrrcUeCapInfoNtf(body.c_str(), nullptr);
            break;
    }
    fuzz::RunPosted();
    return 0;
}
