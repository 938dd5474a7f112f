// PS attach, detach and data allowance.
#include <cstring>

#include "data_services.h"
#include "modem_control.h"
#include "ril_core.h"
#include "ril_platform.h"

extern "C" {

// data: int32 1 allow (attach), 0 disallow (detach). Only a DSDS phone moves
// a modem between "CS and PS" and "CS only"; a single-SIM phone keeps PS.
void RequestSetDataAllowed(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    PdpMutexGuard lock(modemId);
    if (data == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param data is NULL");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (!IsModemInDsds()) {
        CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
        return;
    }
    int32_t allowed = -1;
    if (dataLen < sizeof(allowed)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d data too short: %zu", __func__, modemId, dataLen);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    memcpy(&allowed, data, sizeof(allowed));
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] RequestSetDataAllowed data:%d:", __func__, allowed);
    if (allowed != 0 && allowed != 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "invaild ActPS");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    // The service-domain rewrite ("AT^SYSCFGEX") of the attach and the
    // detach is not part of this build yet: tell the host that the modem's
    // domain did not change rather than claim it did.
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s not available", __func__, modemId,
        allowed == 1 ? "RequestAttachPs" : "RequestDetachPs");
    CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
}

} // extern "C"
