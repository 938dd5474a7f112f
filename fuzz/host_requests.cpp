// The host entry: a modem, its radio state, a request of the routing tables
// and a payload laid out by the request's copy kind, through OnRequest with
// its admission and routing, the copy and release of the payload, and the
// handler of the row on the queue of its channel. Input: [modem][radio
// state][two bytes: row][payload...].
#include <cstddef>
#include <vector>

#include "harness.h"
#include "modem_control.h"
#include "payload.h"
#include "request_data_copy.h"
#include "request_tables.h"
#include "ril_core.h"
#include "ril_queue.h"

namespace {

// The ids of both routing tables, each once.
const std::vector<int32_t> &RoutedIds()
{
    static const std::vector<int32_t> ids = [] {
        std::vector<int32_t> all;
        const RequestCmdEntry *tables[] = { GetRequestCmd4AtChanTbl(), GetRequestCmd6AtChanTbl() };
        const int32_t sizes[] = { GetRequestCmd4AtChanTblSize(), GetRequestCmd6AtChanTblSize() };
        for (size_t t = 0; t < 2; t++) {
            for (int32_t i = 0; i < sizes[t]; i++) {
                int32_t id = tables[t][i].requestId;
                bool seen = false;
                for (int32_t known : all) {
                    seen = seen || known == id;
                }
                if (!seen) {
                    all.push_back(id);
                }
            }
        }
        return all;
    }();
    return ids;
}

RequestDataDispatch CopyKindOf(int32_t requestId)
{
    for (const CommandInfoEntry &row : g_commandInfo) {
        if (row.requestId == requestId) {
            return row.dispatch;
        }
    }
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    int32_t modem = in.U8() % MODEM_MAX;
    fuzz::BeginInput(modem, 0);
    SetRadioState(static_cast<VrilRadioState>(in.U8() % 5));
    const std::vector<int32_t> &ids = RoutedIds();
    int32_t requestId = ids[in.Pick(static_cast<uint32_t>(ids.size()))];
    fuzz::PayloadBuilder builder(in);
    fuzz::Payload payload = builder.Build(CopyKindOf(requestId));
    OnRequest(requestId, payload.data, payload.dataLen, fuzz::NewToken(), modem);
    fuzz::RunPosted();
    return 0;
}
