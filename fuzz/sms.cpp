// SMS from outside: a header line and its PDU line from the modem through
// the dispatch to the SMS handlers; a host SMS payload (requests 25, 26,
// 113 and 37) through the host entry; the CDMA message codec on an incoming
// record; the GSM 7-bit codec and the USSD hex reader. Input: [modem][mode]
// then the case.
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "cdma_sms_codec.h"
#include "gsm7_codec.h"
#include "harness.h"
#include "modem_control.h"
#include "payload.h"
#include "request_data_copy.h"
#include "ril_queue.h"
#include "unsol_dispatch.h"
#include "vril_request_ids.h"

namespace {

RequestDataDispatch CopyKindOf(int32_t requestId)
{
    for (const CommandInfoEntry &row : g_commandInfo) {
        if (row.requestId == requestId) {
            return row.dispatch;
        }
    }
    return nullptr;
}

void HostRequest(fuzz::Input &in, int32_t modem)
{
    static const int32_t kIds[] = { VRIL_REQUEST_SEND_SMS, VRIL_REQUEST_SEND_SMS_EXPECT_MORE,
        VRIL_REQUEST_IMS_SEND_SMS, VRIL_REQUEST_SMS_ACKNOWLEDGE };
    int32_t requestId = kIds[in.U8() % 4];
    fuzz::PayloadBuilder builder(in);
    fuzz::Payload payload = builder.Build(CopyKindOf(requestId));
    OnRequest(requestId, payload.data, payload.dataLen, fuzz::NewToken(), modem);
}

void CdmaRecord(fuzz::Input &in)
{
    std::string record = in.Rest();
    auto bytes = std::make_unique<uint8_t[]>(record.size() + 1);
    memcpy(bytes.get(), record.data(), record.size());
    (void)CheckCdmaSmsParamLen(bytes.get(), record.size());
    CdmaSmsMessage message {};
    if (DecodeCdmaIncomingSms(bytes.get(), record.size(), message) == 0) {
        uint8_t out[CDMA_MODEM_RECORD_LEN];
        if (EncodeRilCdmaSms(message, out) == 0) {
            char text[CDMA_MODEM_RECORD_HEX_LEN + 1];
            WriteCdmaRecordHex(out, text);
            fuzz::ConsumeString(text);
        }
    }
}

void Gsm7(fuzz::Input &in)
{
    uint8_t room = in.U8();
    std::string octets = in.Rest();
    std::vector<uint8_t> bytes(octets.begin(), octets.end());
    std::vector<uint8_t> septets = Gsm7Unpack(std::span<const uint8_t>(bytes));
    auto out = std::make_unique<char[]>(room + 1u);
    size_t written = Gsm7Decode(std::span<const uint8_t>(septets), out.get(), room);
    fuzz::Consume(out.get(), written);
    std::vector<uint8_t> encoded;
    (void)Gsm7EncodeAscii(octets, encoded);
    std::vector<uint8_t> packed = Gsm7Pack(std::span<const uint8_t>(encoded));
    fuzz::Consume(packed.data(), packed.size());
    std::vector<uint8_t> hex = UssdHexToOctets(octets);
    fuzz::Consume(hex.data(), hex.size());
    (void)SelectConvertMethod(static_cast<int8_t>(room));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    int32_t modem = in.U8() % MODEM_MAX;
    fuzz::BeginInput(modem, 0);
    SetRadioState(VRIL_RADIO_STATE_SIM_READY);
    switch (in.U8() % 4) {
        case 0: {
            std::string header = in.Line();
            std::string pdu = in.Line();
            // As in the dispatch target: the reset report ends the process by design.
            if (header.rfind("^RESET:", 0) != 0) {
                OnUnsolicited(header.c_str(), pdu.c_str());
            }
            break;
        }
        case 1:
            HostRequest(in, modem);
            break;
        case 2:
            CdmaRecord(in);
            break;
        default:
            Gsm7(in);
            break;
    }
    fuzz::RunPosted();
    return 0;
}
