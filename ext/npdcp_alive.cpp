// The PDCP keep-alive configuration (event 6) and the modem's later answer,
// passed on to the booster as one TLV.
#include <cstring>

#include "at_tok.h"
#include "booster_channel.h"
#include "booster_commands.h"
#include "booster_event_util.h"
#include "booster_events.h"
#include "ext_services.h"
#include "ril_core.h"
#include "ril_platform.h"

using booster_event::Format;
using booster_wire::Log;
using booster_wire::WriteI32Le;
using booster_wire::WriteU16Le;

namespace {

constexpr size_t NPDCP_ALIVE_TLV_LEN = 12;

int32_t CountCommas(const char *text)
{
    int32_t n = 0;
    for (; *text != '\0'; ++text) {
        n += *text == ',' ? 1 : 0;
    }
    return n;
}

void DropLine(const char *func, const char *why)
{
    Log(ADP_LOG_ERROR, func, why);
    Log(ADP_LOG_ERROR, func, "end error");
}

} // namespace

extern "C" {

// <int32 operation><int32 alivePeriod>
void HandleNpdcpAliveCfg(const uint8_t *data, uint16_t dataLen)
{
    if (dataLen != 8) {
        Log(ADP_LOG_ERROR, __func__, "dataLen is error!");
        return;
    }
    if (data == nullptr) {
        Log(ADP_LOG_ERROR, __func__, "memcpy operation error!");
        return;
    }
    MallocPtr<char> command = Format(booster_cmd::kRadioTuning.npdcpAliveFormat, booster_event::Field(data, 0),
        booster_event::Field(data, 1));
    if (command == nullptr) {
        Log(ADP_LOG_ERROR, __func__, "asprintf fail");
        return;
    }
    SendAtCommandExpectOk(__func__, command.get());
}

// ^NPDCPALIVECFG: <result>,<curAlivePeriodCfg>
void UnsolicitedNpdcpAliveCfgReport(const char *line, const char *second)
{
    const char *func = __func__;
    Log(ADP_LOG_INFO, func, "start");
    if (line == nullptr) {
        DropLine(func, "input s is null");
        return;
    }
    MallocPtr<char> copy(strdup(line));
    if (copy == nullptr) {
        DropLine(func, "tok null, error!");
        return;
    }
    if (CountCommas(copy.get()) != 1) {
        DropLine(func, "commas nu error!");
        return;
    }
    char *cur = copy.get();
    int32_t result = 0;
    int32_t period = 0;
    if (AtTokStart(&cur) != 0) {
        DropLine(func, "at_tok_start(&p_line) is null");
        return;
    }
    if (AtTokNextInt(&cur, &result) != 0) {
        DropLine(func, "get result null");
        return;
    }
    if (AtTokNextInt(&cur, &period) != 0) {
        DropLine(func, "get curAlivePeriodCfg null");
        return;
    }
    uint8_t record[NPDCP_ALIVE_TLV_LEN] = {};
    WriteU16Le(record, BOOSTER_TLV_NPDCP_ALIVE_RESULT);
    WriteU16Le(record + 2, NPDCP_ALIVE_TLV_LEN - BOOSTER_TLV_HEADER_LEN);
    WriteI32Le(record + 4, result);
    WriteI32Le(record + 8, period);
    UnsolicitedDealCommBooster(MODULE_ID_WAVE_MAPPING, NPDCP_ALIVE_TLV_LEN, record);
    Log(ADP_LOG_INFO, func, "end");
}

} // extern "C"
