// Data call setup: the "AT^CGCONTEX" PDU send count read at start-up, and
// the answers to a second setup for a call that is already up.
#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data_services.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace {

constexpr int32_t PDU_SEND_TIMES_MIN = 1;
constexpr int32_t PDU_SEND_TIMES_MAX = 5;
constexpr int32_t PDU_NOT_SENT = -1;

std::atomic<int32_t> g_pduSendTimes { PDU_NOT_SENT };

} // namespace

extern "C" {

void InitRilPduSendTimes(void)
{
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get("const.vendor.ril.data.conn.ril_cgcontex_pdu_send_times", value, "0");
    int32_t times = 0;
    std::from_chars(value, value + strlen(value), times);
    bool valid = times >= PDU_SEND_TIMES_MIN && times <= PDU_SEND_TIMES_MAX;
    g_pduSendTimes.store(valid ? times : PDU_NOT_SENT, std::memory_order_relaxed);
}

int32_t GetRilPduSendTimes(void)
{
    return g_pduSendTimes.load(std::memory_order_relaxed);
}

} // extern "C"

// Answers to a second request for a PDP that is already up: the request
// shares the call and receives its addresses as the modem gives them now.
namespace {

enum : int32_t { EXISTED_IPV4 = 0, EXISTED_IPV6 = 1 };

constexpr const char *NO_IPV6_ADDRESS = "0:0:0:0:0:0:0:0";
constexpr const char *NO_IPV6_DNSES = "0:0:0:0:0:0:0:0 0:0:0:0:0:0:0:0";

void FillResponseExsiterApn(PdpContext *slot, const char *address, const char *dnses, int32_t ipType)
{
    DataCallRecord record = DataCallSuccessTemplate();
    record.cid = slot->cid;
    record.active = 1;
    record.type = ipType == EXISTED_IPV4 ? "IP" : "IPV6";
    record.ifName = slot->ifName != nullptr ? slot->ifName : "";
    record.addresses = address;
    record.dnses = dnses;
    if (address[0] != '\0') {
        char *gateway = nullptr;
        if (ipType == EXISTED_IPV4) {
            GetIpv4GatewayAddress(&gateway, address);
        } else {
            GetIpv4v6GatewayAddress(&gateway, nullptr, slot->ipv6Gateway);
        }
        record.gateways = gateway != nullptr ? gateway : "";
        free(gateway);
    }
    record.mtu = GetMtu(slot->cid);
    snprintf(slot->addresses, sizeof(slot->addresses), "%s", address);
    if (slot->rilToken2 != nullptr) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] FillResponseExsiterApn, type = %s, cid = %d", __func__,
            record.type.c_str(), slot->cid);
        DataCallResponse response = DataCallView(record);
        CompletePdpToken2(slot, VRIL_E_SUCCESS, &response, sizeof(response));
    }
}

// The shared call's addresses could not be read: the second request is
// answered once, as failed, and the call stays with its first user.
void RefuseExistedSetup(PdpContext *slot)
{
    slot->apnCount = 1;
    DataCallRecord record = DataCallFailureTemplate();
    record.status = DATA_CALL_CAUSE_UNKNOWN;
    record.cid = slot->cid;
    DataCallResponse response = DataCallView(record);
    CompletePdpToken2(slot, VRIL_E_GENERIC_FAILURE, &response, sizeof(response));
}

} // namespace

extern "C" {

void ResponseExistedIpv4Setup(PdpContext *slot)
{
    if (slot == nullptr) {
        return;
    }
    char *address = nullptr;
    char *dnses = nullptr;
    if (GetIpv4Address(slot->cid, &address, &dnses) != 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "FillIpv4SetupResponse get ipv4 address failed, need goto error");
        RefuseExistedSetup(slot);
        return;
    }
    FillResponseExsiterApn(slot, address, dnses, EXISTED_IPV4);
    free(address);
    free(dnses);
}

void ResponseExistedIpv6Setup(PdpContext *slot)
{
    if (slot == nullptr) {
        return;
    }
    char *address = nullptr;
    char *dnses = nullptr;
    if (GetIpv6Address(slot->cid, &address, &dnses) != 1) {
        FillResponseExsiterApn(slot, NO_IPV6_ADDRESS, NO_IPV6_DNSES, EXISTED_IPV6);
        return;
    }
    FillResponseExsiterApn(slot, address, dnses, EXISTED_IPV6);
    free(address);
    free(dnses);
}

void ResponseExistedIpv4v6Setup(PdpContext *slot)
{
    if (slot == nullptr) {
        return;
    }
    if (slot->state == PDP_STATE_V4_UP_WAIT_V6) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] Ipv4 is connected", __func__);
        ResponseExistedIpv4Setup(slot);
        return;
    }
    if (slot->state == PDP_STATE_V6_UP_WAIT_V4) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] Ipv6 is connected", __func__);
        ResponseExistedIpv6Setup(slot);
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] Ipv4v6 is all connected", __func__);
    ResponseExistedIpv4Setup(slot);
    // The host learns the call's second family from the list.
    std::vector<DataCallRecord> records;
    bool changed = false;
    DataCallListResult result = BuildDataCallList(nullptr, records, changed);
    if (result != DataCallListResult::OK && result != DataCallListResult::EMPTY) {
        return;
    }
    for (size_t i = 0; i < records.size(); ++i) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] Activate existed Ipv4v6, index is %d, type = %s, cid = %d", __func__,
            static_cast<int32_t>(i), records[i].type.c_str(), records[i].cid);
    }
    SendResponseInGetDataCallList(nullptr, records, true);
}

} // extern "C"
