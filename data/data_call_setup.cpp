// Data call setup: the "AT^CGCONTEX" PDU send count read at start-up.
#include <atomic>
#include <charconv>
#include <cstring>

#include "data_services.h"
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
