// The LTE switch events of each modem: when a configuration command takes
// LTE ("03") out of the modem's order, and when a later one brings it back,
// the host gets a fault record (kinds 236 and 237) with the order and, on
// the way back, how long LTE was off. The requests of the preferred network
// type and the data allowance run on different channels of one modem, so a
// modem's records are filled and reported under its own lock.
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"
#include "system_config.h"
#include "system_config_internal.h"

std::atomic<LteEventClock> g_lteEventClock { GetCurrentTime };

namespace {

constexpr int32_t ZQD_LTE_DISABLE = 236;
constexpr int32_t ZQD_LTE_RESUME = 237;
// The data allowance removes LTE with type 7 and brings it back with type 3.
constexpr int32_t LTE_DISABLE_TYPE_DATA = 7;
constexpr int32_t LTE_RESUME_TYPE_DATA = 3;
constexpr int32_t NR_ORDER_WORD = 8;
constexpr size_t LTE_ORDER_SIZE = 20;
constexpr int32_t LTE_DISABLE_COUNTERS = 8;

struct LteDisableRecord {
    int32_t modem;
    int32_t type;
    char order[LTE_ORDER_SIZE];
    int32_t counters[LTE_DISABLE_COUNTERS]; // by type
};

struct LteResumeRecord {
    int32_t modem;
    int32_t type;
    char order[LTE_ORDER_SIZE];
};

struct LteEvents {
    std::mutex mutex;
    std::atomic<int32_t> disabled { 0 }; // 1 from a disable event to the next resume event
    LteDisableRecord disable {};
    LteResumeRecord resume {};
    bool hasDisableTime = false;
    int32_t disableTime = 0;
};

std::array<LteEvents, MODEM_MAX> g_lteEvents;

bool Holds(const char *text, const char *code)
{
    return strstr(text, code) != nullptr;
}

// The order between the first two quotes of the command, cut to the field.
void GetRatFromCmd(const char *cmd, char (&order)[LTE_ORDER_SIZE])
{
    memset(order, 0, sizeof(order));
    const char *open = strchr(cmd, '"');
    if (open == nullptr) {
        return;
    }
    const char *close = strchr(open + 1, '"');
    size_t length = close != nullptr ? static_cast<size_t>(close - open - 1) : strlen(open + 1);
    if (length >= sizeof(order)) {
        length = sizeof(order) - 1;
    }
    memcpy(order, open + 1, length);
}

// Words 3 and 4 of an event: the order as a number, and 8 when it holds NR.
// Every NR order begins with "08", which word 3 leaves out.
void OrderWords(const char *order, int32_t &value, int32_t &nr)
{
    bool hasNr = Holds(order, "08");
    nr = hasNr ? NR_ORDER_WORD : 0;
    std::string_view digits(order);
    if (hasNr) {
        digits.remove_prefix(digits.size() < 2 ? digits.size() : 2);
    }
    value = 0;
    if (!AcqorderDecimalValue(digits, value)) {
        value = 0;
    }
}

int32_t Now()
{
    return g_lteEventClock.load(std::memory_order_relaxed)();
}

// The caller holds the modem's lock.
void ReportDisableLteZQD(LteEvents &events)
{
    LteDisableRecord &record = events.disable;
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] DisableLte ZQD report: modemId: %d, disableLteType: %d, acqorderStr: %s",
        __func__, record.modem, record.type, record.order);
    events.disableTime = Now();
    events.hasDisableTime = true;
    int32_t value = 0;
    int32_t nr = 0;
    OrderWords(record.order, value, nr);
    ReportZqdRecord(ZQD_LTE_DISABLE, { record.modem, record.type, value, nr });
    record = LteDisableRecord {};
}

void ReportResumeLteZQD(LteEvents &events)
{
    LteResumeRecord &record = events.resume;
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] ResumeLte ZQD report: modemId: %d, resumeLteType: %d, acqorderStr: %s",
        __func__, record.modem, record.type, record.order);
    int32_t off = 0;
    if (events.hasDisableTime) {
        int32_t seconds = Now() - events.disableTime;
        off = seconds > 0 ? seconds : 0;
    }
    int32_t value = 0;
    int32_t nr = 0;
    OrderWords(record.order, value, nr);
    ReportZqdRecord(ZQD_LTE_RESUME, { record.modem, record.type, value, nr, off });
    events.hasDisableTime = false;
    events.disableTime = 0;
    record = LteResumeRecord {};
}

void DisableLte(LteEvents &events, int32_t modemId, const char *cmd, int32_t counterType)
{
    events.disable.modem = modemId;
    GetRatFromCmd(cmd, events.disable.order);
    if (counterType >= 0 && counterType < LTE_DISABLE_COUNTERS) {
        events.disable.counters[counterType]++;
    }
    ReportDisableLteZQD(events);
    events.disabled.store(1, std::memory_order_relaxed);
}

void ResumeLte(LteEvents &events, int32_t modemId, const char *cmd)
{
    events.resume.modem = modemId;
    GetRatFromCmd(cmd, events.resume.order);
    ReportResumeLteZQD(events);
    events.disabled.store(0, std::memory_order_relaxed);
}

} // namespace

extern "C" {

void ZqdLteStateProc(const char *cmd)
{
    if (cmd == nullptr) {
        return;
    }
    int32_t modemId = GetOstrelModemId();
    LteEvents &events = g_lteEvents[modemId];
    std::lock_guard<std::mutex> guard(events.mutex);
    char order[LTE_ORDER_SIZE] = {0};
    GetRatFromCmd(cmd, order);
    int32_t disabled = events.disabled.load(std::memory_order_relaxed);
    if (Holds(order, "03") && disabled == 1) {
        ResumeLte(events, modemId, cmd);
    } else if (!Holds(order, "03") && disabled == 0) {
        DisableLte(events, modemId, cmd, events.disable.type);
    }
}

void ZqdDisableLteProc(const char *cmd)
{
    if (cmd == nullptr || GetCurSimStatus() == SIM_STATUS_ABSENT || Holds(cmd, "03")) {
        return;
    }
    int32_t modemId = GetOstrelModemId();
    if (modemId != 0) {
        return;
    }
    LteEvents &events = g_lteEvents[modemId];
    std::lock_guard<std::mutex> guard(events.mutex);
    if (events.disabled.load(std::memory_order_relaxed) == 0) {
        DisableLte(events, modemId, cmd, LTE_DISABLE_TYPE_DATA);
    }
}

void ZqdResumeLteProc(const char *cmd)
{
    if (cmd == nullptr || !Holds(cmd, "03")) {
        return;
    }
    int32_t modemId = GetOstrelModemId();
    if (modemId != 0) {
        return;
    }
    LteEvents &events = g_lteEvents[modemId];
    std::lock_guard<std::mutex> guard(events.mutex);
    if (events.disabled.load(std::memory_order_relaxed) == 1) {
        events.resume.type = LTE_RESUME_TYPE_DATA;
        ResumeLte(events, modemId, cmd);
    }
}

void SetDisableLteType(void)
{
    LteEvents &events = g_lteEvents[GetOstrelModemId()];
    std::lock_guard<std::mutex> guard(events.mutex);
    events.disable.type = LTE_DISABLE_TYPE_DATA;
}

// int32 kind (1: the next disable event, else the next resume event); int32 type.
void RequestSetLteStateType(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    if (data == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d data is NULL", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (dataLen != 2 * sizeof(int32_t)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d dataLen is error", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    int32_t words[2] = {0};
    memcpy(words, data, sizeof(words));
    {
        LteEvents &events = g_lteEvents[modemId];
        std::lock_guard<std::mutex> guard(events.mutex);
        if (words[0] == 1) {
            events.disable.type = words[1];
        } else {
            events.resume.type = words[1];
        }
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

} // extern "C"
