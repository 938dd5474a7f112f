// The host's cloud-ready request: new carrier data is in place, so the
// pushes start again from the placeholders and the modem's own queries.
#include "at_channel.h"
#include "cloud_services.h"
#include "modem_capability.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "vril_types.h"

namespace {

constexpr int32_t READY_ALL_OK = 8;
constexpr int32_t READY_SOME_FAILED = 7;

struct ReadyTotals {
    int32_t err = 0;
    int32_t result = 0;
};

void SendCounted(const char *command, ReadyTotals &totals)
{
    AtResponse *response = nullptr;
    totals.err += SendAtCommand(command, &response);
    if (response == nullptr || response->success == 0) {
        totals.result--;
    }
    FreeAtResponse(response);
}

} // namespace

extern "C" void RequestSetCloudParaReady(const void *, size_t, void *token)
{
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_CLOUD, "[%s] m%d enter RequestSetCloudParaReady...", __func__, modemId);
    UpdateCurrentCloudVersion();
    ReadyTotals totals;
    if (modemId == 0) {
        SendCounted("AT^MCCFREQ=255,\"00.00.000\",1,0", totals);
        SendCounted("AT^BLOCKCELLLIST=255,\"00.00.000\",1,0,0", totals);
        ProcessNwDeployment();
    }
    if (IsCapSupportedByModemId(modemId)) {
        SendCounted("AT^CLOUDDATA=46,\"00000000010000000100000000FF30302E30302E303030\"", totals);
        SendCounted("AT^CLOUDDATA=46,\"00000000010000000101000000FF30302E30302E303030\"", totals);
    }
    SendCounted("AT^HPLMN?", totals);
    CloudLineReceiveCotaUpgrade();
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_CLOUD, "[%s] m%d RequestSetCloudParaReady: err = %d, result = %d", __func__,
        modemId, totals.err, totals.result);
    int32_t answer = totals.err >= 0 && totals.result >= 0 ? READY_ALL_OK : READY_SOME_FAILED;
    CompleteRequest(token, VRIL_E_SUCCESS, &answer, sizeof(answer));
    ADP_LogPrint(ADP_LOG_INFO, TAG_CLOUD, "[%s] m%d END", __func__, modemId);
}
