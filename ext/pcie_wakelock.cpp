// The wake-lock vote of the PCIe network adapter: a timer value written as
// text, with its terminator, into the adapter's sysfs vote node.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "booster_event_util.h"
#include "booster_events.h"
#include "ext_services.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace {

const char *const PCIE_VOTE_NODE = "/sys/devices/platform/weth_hal@E00000ff/vote_count";
constexpr int32_t PCIE_VOTE_MODEM = 0;
// Written while the booster keeps the PCIe link alive for its pings.
constexpr char PCIE_WAKE_TIME_FOR_PING[] = "12";
constexpr int32_t PCIE_ALIVE_STOP = 0;
constexpr int32_t PCIE_ALIVE_START = 1;

// Set once at start-up, read by the booster's keep-alive event.
char g_pcieWakeLockDefaultTime[PROPERTY_VALUE_MAX] = "0";

} // namespace

extern "C" {

void InitPcieWakeLockDefaultTime(void)
{
    memset(g_pcieWakeLockDefaultTime, 0, sizeof(g_pcieWakeLockDefaultTime));
    property_get("ro.odm.ril.pcie_wakelock_timer", g_pcieWakeLockDefaultTime, "0");
}

const char *GetPcieWakeLockDefaultTime(void)
{
    return g_pcieWakeLockDefaultTime;
}

bool SetPcieNetAdapterStatus(const char *buf, size_t len)
{
    std::string path = RilPath(PCIE_VOTE_NODE);
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] SetPcieNetAdapterStatus, Buf = %s, Length = %lu, filePath is %s",
        __func__, buf != nullptr ? buf : "", static_cast<unsigned long>(len), path.c_str());
    if (buf == nullptr) {
        return false;
    }
    int32_t modemId = GetOstrelModemId();
    // The modem power-on holds a wake lock while it gets here: never wait on the node.
    int32_t fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d adapter device failed, reason:device file could not be open",
            __func__, modemId);
        return false;
    }
    ssize_t written = write(fd, buf, len);
    bool complete = written >= 0 && static_cast<size_t>(written) == len;
    if (complete) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d adapter device success, size = %zd", __func__, modemId,
            static_cast<ssize_t>(len));
    } else {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, adapter device but the size is not correct, size = %zd",
            __func__, modemId, written);
    }
    if (close(fd) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] close pcie network adapter device fail", __func__);
    }
    return complete;
}

void SetPcieWakelockTimer(void)
{
    if (GetOstrelModemId() != PCIE_VOTE_MODEM) {
        return;
    }
    char timer[PROPERTY_VALUE_MAX] = {0};
    property_get("ro.odm.ril.pcie_wakelock_timer", timer, "5");
    if (timer[0] == '\0' || strcmp(timer, "0") == 0) {
        return;
    }
    if (!SetPcieNetAdapterStatus(timer, strlen(timer) + 1)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] write PCIE network adapter device failed", __func__);
    }
}

// <int32 operation><int32 alivePeriod>   alivePeriod is not used
void HandlePcieAliveCfg(const uint8_t *data, uint16_t dataLen)
{
    if (g_pcieWakeLockDefaultTime[0] == '\0' || strcmp(g_pcieWakeLockDefaultTime, "0") == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] GetPcieWakeLockDefaultTime failed", "GetPcieWakeLockDefaultTime");
        return;
    }
    if (dataLen != 8) {
        return;
    }
    if (data == nullptr) {
        booster_event::LogPlain(ADP_LOG_ERROR, __func__, "pcie operation error!");
        return;
    }
    int32_t operation = booster_event::Field(data, 0);
    bool written = true;
    if (operation == PCIE_ALIVE_START) {
        written = SetPcieNetAdapterStatus(PCIE_WAKE_TIME_FOR_PING, sizeof(PCIE_WAKE_TIME_FOR_PING));
    } else if (operation == PCIE_ALIVE_STOP) {
        written = SetPcieNetAdapterStatus(g_pcieWakeLockDefaultTime, strlen(g_pcieWakeLockDefaultTime) + 1);
    }
    if (!written) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] write PCIE network adapter device failed", __func__);
    }
}

} // extern "C"
