// The UICC subscription switch (request 122): the modem's radio is switched
// off for a deactivated subscription and on again for an activated one, and
// the host's sub-state record of the modem follows.
#include <cstring>

#include "at_channel.h"
#include "modem_control.h"
#include "network_services.h"
#include "request_payloads.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"

namespace {

constexpr int32_t UICC_SUBSCRIPTION_DEACTIVATE = 0;
constexpr int32_t UICC_SUBSCRIPTION_ACTIVATE = 1;
// int32 first field (not read), int32 activation status
constexpr size_t SELECT_UICC_SUB_LEN = 8;
constexpr size_t STATUS_OFFSET = 4;

} // namespace

extern "C" {

void RequestSetCspsDetach(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    if (data == nullptr || dataLen < SELECT_UICC_SUB_LEN) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param VRIL_SelectUiccSub NULL");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    int32_t status = 0;
    memcpy(&status, static_cast<const uint8_t *>(data) + STATUS_OFFSET, sizeof(status));
    int32_t subState = GetSubState(modemId);
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d onOff: %d, subState: %d", __func__, modemId, status, subState);
    if (status == UICC_SUBSCRIPTION_DEACTIVATE) {
        SetRegisteredFlg(0);
        // The sub-state tells the next radio-on request what the modem has:
        // it records 0 only once the modem has switched off.
        if (SendAtCommandExpectOk(__func__, "AT+CFUN=0") != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "at send error");
            CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
            return;
        }
        SetSubState(modemId, 0);
        CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
        return;
    }
    if (status == UICC_SUBSCRIPTION_ACTIVATE) {
        if (subState == 1) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d VRIL_UICC_SUBSCRIPTION_ACTIVATE just return", __func__,
                modemId);
            CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
            return;
        }
        // A refusal is not told: the next radio-on request sends it again.
        (void)SendAtCommand("AT+CFUN=1", nullptr);
        SetSubState(modemId, 1);
        CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
        return;
    }
    CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
}

} // extern "C"
