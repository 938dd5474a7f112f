// RRC connection state of each modem: the "^RRCSTAT" reports and query, the
// RRC release, the connection states of all modems ("^CRRCONN:") and the
// report switch at card ready. Nothing is kept between lines.
#include <cstdlib>
#include <cstring>

#include "at_channel.h"
#include "at_tok.h"
#include "modem_capability.h"
#include "network_internal.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

namespace {

constexpr int32_t RRC_STATE_INVALID = 3;
constexpr int32_t RRC_STATE_NOT_CAMPED_ANSWER = 4;
constexpr int32_t CAMP_CAMPED = 98;
constexpr int32_t CAMP_NOT_CAMPED = 99;

// The RRC state goes to the host only with the D+A display on an NR modem.
bool IsReportRrcConnStateByModemId(int32_t modemId)
{
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get("persist.ril.nsa_display_config", value, "ConfigD");
    if (strcmp(value, "ConfigAD") == 0 && IsCapSupportedByModemIdWhenSupportNr(modemId)) {
        return true;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] not support D+A display!", __func__);
    return false;
}

// ^RRCSTAT: <x>,<rrcState>,<campStatus>
// ^RRCSTAT: <rrcState>,<campStatus>   (campStatus 98 or 99)
// ^RRCSTAT: <x>,<rrcState>
// ^RRCSTAT: <rrcState>
bool ParseRrcState(const char *line, int32_t &rrcState, int32_t &campStatus)
{
    campStatus = CAMP_CAMPED;
    MallocPtr<char> copy(line != nullptr ? strdup(line) : nullptr);
    char *cur = copy.get();
    if (cur == nullptr || AtTokStart(&cur) != 0) {
        return false;
    }
    int32_t commas = GetStringCommasCount(cur);
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    switch (commas) {
        case 0:
            if (AtTokNextInt(&cur, &a) != 0) {
                return false;
            }
            rrcState = a;
            return true;
        case 1:
            if (AtTokNextInt(&cur, &a) != 0 || AtTokNextInt(&cur, &b) != 0) {
                return false;
            }
            if (b == CAMP_CAMPED || b == CAMP_NOT_CAMPED) {
                rrcState = a;
                campStatus = b;
            } else {
                rrcState = b;
            }
            return true;
        case 2:
            if (AtTokNextInt(&cur, &a) != 0 || AtTokNextInt(&cur, &b) != 0 || AtTokNextInt(&cur, &c) != 0) {
                return false;
            }
            rrcState = b;
            campStatus = c;
            return true;
        default:
            return false;
    }
}

int32_t GetRrcConnectionState(int32_t &rrcState, int32_t &campStatus)
{
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^RRCSTAT?", "^RRCSTAT:", &resp);
    AtResponsePtr guard(resp);
    if (ret != 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr ||
        !ParseRrcState(resp->intermediates->line, rrcState, campStatus)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d query failed: %d", __func__, GetOstrelModemId(), ret);
        return -1;
    }
    return 0;
}

} // namespace

extern "C" {

// Modems 0 and 1 report their RRC state when the platform has NR; modem 2 never.
void InitRrcStatEnableMode(void)
{
    if (!IsModem0SupportNr()) {
        return;
    }
    (void)SendAtCommand(GetOstrelModemId() == 2 ? "AT^RRCSTAT=0" : "AT^RRCSTAT=1", nullptr);
}

// The screen turned on: the host gets the state it missed meanwhile.
void ReportRrcConnectionState(void)
{
    if (!IsReportRrcConnStateByModemId(GetOstrelModemId())) {
        return;
    }
    int32_t rrcState = RRC_STATE_INVALID;
    int32_t campStatus = CAMP_CAMPED;
    if (GetRrcConnectionState(rrcState, campStatus) != 0) {
        return;
    }
    if (campStatus == CAMP_NOT_CAMPED || rrcState == RRC_STATE_INVALID) {
        return;
    }
    ReportUnsolicited(VRIL_UNSOL_EXT_RRC_CONNECTION_STATE, &rrcState, sizeof(rrcState));
}

void UnsolicitedRrcConnectionState(const char *line, const char *second)
{
    (void)second;
    int32_t modemId = GetOstrelModemId();
    int32_t rrcState = RRC_STATE_INVALID;
    int32_t campStatus = CAMP_CAMPED;
    if (!ParseRrcState(line, rrcState, campStatus)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d invalid RRC state", __func__, modemId);
        return;
    }
    if (campStatus != CAMP_CAMPED) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d UE not camped", __func__, modemId);
        return;
    }
    if (rrcState == RRC_STATE_INVALID) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d rrc state is invalid", __func__, modemId);
        return;
    }
    if (!IsReportRrcConnStateByModemId(modemId)) {
        return;
    }
    ReportUnsolicited(VRIL_UNSOL_EXT_RRC_CONNECTION_STATE, &rrcState, sizeof(rrcState));
}

void RequestGetRrcConnectionState(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    if (!IsReportRrcConnStateByModemId(GetOstrelModemId())) {
        CompleteRequest(token, VRIL_E_REQUEST_NOT_SUPPORTED, nullptr, 0);
        return;
    }
    int32_t rrcState = RRC_STATE_INVALID;
    int32_t campStatus = CAMP_CAMPED;
    if (GetRrcConnectionState(rrcState, campStatus) != 0) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    int32_t answer = campStatus == CAMP_NOT_CAMPED ? RRC_STATE_NOT_CAMPED_ANSWER : rrcState;
    CompleteRequest(token, VRIL_E_SUCCESS, &answer, sizeof(answer));
}

// ^CRRCONN: <modem 0 state>,<modem 1 state>,<modem 2 state>
void UnsolicitedCrrconn(const char *line, const char *second)
{
    (void)second;
    ReportInts<3>(__func__, VRIL_UNSOL_EXT_CRR_CONN_IND, line);
}

void RequestReleaseRrc(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    int32_t ret = SendAtCommandExpectOk(__func__, "AT^RELEASERRC");
    CompleteRequest(token, ret == 0 ? VRIL_E_SUCCESS : VRIL_E_GENERIC_FAILURE, nullptr, 0);
}

} // extern "C"
