// The GRO aggregation (event 14) and improve-frequency (event 28) settings:
// an AT command on modems that run their own data path, else a private
// command of the "rmnet0" network driver.
#include <cerrno>
#include <cstring>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "booster_commands.h"
#include "booster_event_util.h"
#include "booster_events.h"
#include "booster_rmnet.h"
#include "ril_core.h"
#include "ril_platform.h"

using booster_event::Field;
using booster_event::Format;
using booster_wire::Log;

namespace {

constexpr size_t ERRNO_TEXT_MAX = 78;

static_assert(sizeof(RmnetPrivCmd) == 40);

void LogErrno(const char *func, const char *failure, int32_t err)
{
    char text[ERRNO_TEXT_MAX + 1] = {0};
    snprintf(text, sizeof(text), "%s", strerror(err));
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s, ret: %d %s", func, GetOstrelModemId(), failure, err, text);
}

// The private path is for modems whose data runs through the fusion driver.
bool IsFusionModem()
{
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get("ro.config.ril.fusion_modem_support", value, "false");
    return strcmp(value, "false") != 0;
}

} // namespace

extern "C" {

bool BuildRmnetPrivRequestOn(const char *ifName, int32_t command, int32_t value, RmnetPrivCmd *cmd,
    struct ifreq *ifr)
{
    memset(cmd, 0, sizeof(*cmd));
    memset(ifr, 0, sizeof(*ifr));
    cmd->cmd = command;
    cmd->value = value;
    ifr->ifr_data = reinterpret_cast<char *>(cmd);
    // A name that does not fit stays empty: the driver then refuses the request.
    if (ifName == nullptr || strlen(ifName) >= sizeof(ifr->ifr_name)) {
        return false;
    }
    memcpy(ifr->ifr_name, ifName, strlen(ifName));
    return true;
}

void BuildRmnetPrivRequest(int32_t command, int32_t value, RmnetPrivCmd *cmd, struct ifreq *ifr)
{
    (void)BuildRmnetPrivRequestOn(RMNET_PRIV_IFNAME, command, value, cmd, ifr);
}

int32_t SendRmnetPrivCmdOn(const char *func, const char *ioctlFailure, const char *ifName, int32_t command,
    int32_t value)
{
    RmnetPrivCmd cmd;
    struct ifreq ifr;
    if (!BuildRmnetPrivRequestOn(ifName, command, value, &cmd, &ifr)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] strncpy_s fail", func);
    }
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        int32_t err = errno;
        LogErrno(func, "Couldn't create IP socket", err);
        return err;
    }
    int32_t result = 0;
    if (ioctl(fd, RMNET_PRIV_IOCTL, &ifr) < 0) {
        result = errno;
        LogErrno(func, ioctlFailure, result);
    }
    close(fd);
    return result;
}

int32_t SendRmnetPrivCmd(const char *func, const char *ioctlFailure, int32_t command, int32_t value)
{
    return SendRmnetPrivCmdOn(func, ioctlFailure, RMNET_PRIV_IFNAME, command, value);
}

// <int32 groAggregationValue>
void HandleBoosterSetGroAggregationEvent(const uint8_t *data, uint16_t dataLen)
{
    if (dataLen != 4) {
        Log(ADP_LOG_ERROR, __func__, "dataLen is error!");
        return;
    }
    if (data == nullptr) {
        Log(ADP_LOG_ERROR, __func__, "memcpy groAggregationValue error!");
        return;
    }
    int32_t value = Field(data, 0);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] value %d", __func__, value);
    if (IsFusionModem()) {
        SendRmnetPrivCmd("SetGroAggregationBySokect", "Error to set GroAggregation", RMNET_PRIV_CMD_GRO_AGGREGATION,
            value);
        return;
    }
    MallocPtr<char> command = Format(booster_cmd::kRadioTuning.groAggregationFormat, 1, "", value);
    if (command == nullptr) {
        Log(ADP_LOG_ERROR, "SetGroAggregationByAtCmd", "asprintf fail");
        return;
    }
    SendAtCommandExpectOk("SetGroAggregationByAtCmd", command.get());
}

// <int32 boostEn>
void HandleImproveFreqEvent(const uint8_t *data, uint16_t dataLen)
{
    if (!IsFusionModem()) {
        return;
    }
    if (data == nullptr) {
        booster_event::LogPlain(ADP_LOG_ERROR, __func__, "data is NULL");
        return;
    }
    if (dataLen < 4) {
        booster_event::LogPlain(ADP_LOG_ERROR, __func__, "dataLen error");
        return;
    }
    if (SendRmnetPrivCmd(__func__, "Error to set interface address", RMNET_PRIV_CMD_IMPROVE_FREQ, Field(data, 0)) ==
        0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] end", __func__);
    }
}

} // extern "C"
