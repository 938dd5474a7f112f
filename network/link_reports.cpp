// The modem's link quality reports (uplink frequency, LTE radio link
// quality, LTE PDCP buffer state), the requests that switch reports on or
// off, and the location-update switch of the registration reports.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "at_channel.h"
#include "at_tok.h"
#include "modem_capability.h"
#include "modem_init.h"
#include "network_internal.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

namespace {

void CompleteSwitch(const char *caller, const char *command, void *token)
{
    int32_t ret = SendAtCommandExpectOk(caller, command);
    CompleteRequest(token, ret == 0 ? VRIL_E_SUCCESS : VRIL_E_GENERIC_FAILURE, nullptr, 0);
}

} // namespace

bool ReadPayloadInts(const void *data, size_t dataLen, int32_t *values, size_t count)
{
    if (data == nullptr || dataLen < count * sizeof(int32_t)) {
        return false;
    }
    memcpy(values, data, count * sizeof(int32_t));
    return true;
}

extern "C" {

bool ParseReportInts(const char *line, int32_t *out, size_t count)
{
    MallocPtr<char> copy(line != nullptr ? strdup(line) : nullptr);
    char *cur = copy.get();
    if (cur == nullptr || out == nullptr || AtTokStart(&cur) != 0) {
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        if (AtTokNextInt(&cur, &out[i]) != 0) {
            return false;
        }
    }
    return true;
}

// ^ULFREQRPT: <rat>,<uplink frequency>,<uplink bandwidth>
void UnsolicitedCellUlfreq(const char *line, const char *second)
{
    (void)second;
    ReportInts<3>(__func__, VRIL_UNSOL_EXT_ULFREQ, line);
}

// ^LTERLQUALINFO: <rsrp>,<rsrq>,<rssi>,<bler>
void UnsolicitedLteRrcInfo(const char *line, const char *second)
{
    (void)second;
    ReportInts<4>(__func__, VRIL_UNSOL_EXT_LTE_RRC_INFO, line);
}

// ^LPDCPINFORPT: <currBuffPktNum>,<currBuffTime>,<macUlThrput>,<maxBuffTime>
void UnsolicitedLtePdcpInfo(const char *line, const char *second)
{
    (void)second;
    ReportInts<4>(__func__, VRIL_UNSOL_EXT_LTE_PDCP_INFO, line);
}

void RequestSetVtLteQualityReport(const void *data, size_t dataLen, void *token)
{
    int32_t values[2] = {0, 0};
    if (!ReadPayloadInts(data, dataLen, values, 2)) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    char command[48] = {0};
    (void)snprintf(command, sizeof(command), "AT^VTRLQUALRPT=%d,%d", values[0], values[1]);
    CompleteSwitch(__func__, command, token);
}

void RequestSetReattachRequiredUnsol(const void *data, size_t dataLen, void *token)
{
    int32_t value = 0;
    if (!ReadPayloadInts(data, dataLen, &value, 1)) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    char command[32] = {0};
    (void)snprintf(command, sizeof(command), "AT^MTREATTACH=%d", value);
    CompleteSwitch(__func__, command, token);
}

void RequestSetUlfreqEnable(const void *data, size_t dataLen, void *token)
{
    int32_t value = 0;
    if (!ReadPayloadInts(data, dataLen, &value, 1)) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    char command[32] = {0};
    (void)snprintf(command, sizeof(command), "AT^ULFREQRPT=%d", value);
    CompleteSwitch(__func__, command, token);
}

// Location updates stay on (level 2) unless the host turns them off while
// the screen is off and the screen-off reports are not wanted.
void RequestSetLocationUpdates(const void *data, size_t dataLen, void *token)
{
    if (data == nullptr || dataLen < sizeof(int32_t)) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    int32_t enable = 0;
    memcpy(&enable, data, sizeof(enable));
    int32_t level = 2;
    if (enable == 0 && GetScreenState() == 0 && GetScreenOffReportMode() == 0) {
        level = 0;
    }
    if (PropertyIsTrue("ro.config.ril.zv_clearcode_pdp", "false")) {
        level = 2;
    }
    char command[32] = {0};
    (void)snprintf(command, sizeof(command), "AT+CREG=%d", level);
    if (SendAtCommandExpectOk(__func__, command) != 0) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    SetCregStateInfo(level);
    if (IsCurrentModemSupportNr()) {
        (void)snprintf(command, sizeof(command), "AT+C5GREG=%d", level);
        if (SendAtCommandExpectOk(__func__, command) != 0) {
            CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
            return;
        }
        SetC5gregStateInfo(level);
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

} // extern "C"
