// Modem power: the per-modem shutdown and closed flags and the modem power
// node written to cut or reset a modem.
#include <fcntl.h>
#include <unistd.h>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "modem_control.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace {

std::array<std::atomic<int32_t>, MODEM_MAX> g_modemShutdownFlag {};
std::array<std::atomic<int32_t>, MODEM_MAX> g_closedFlag {};

const char *const g_ostrelStateStr[] = { "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11" };
constexpr int32_t MODEM_POWER_STATE_RESET = 10;
constexpr int32_t MODEM_POWER_STATE_RESET_DUMP = 11;

} // namespace

extern "C" {

int32_t GetModemShutdownFlag(void)
{
    return g_modemShutdownFlag[GetOstrelModemId()].load(std::memory_order_relaxed);
}

int32_t GetModemShutdownFlagWithModemId(int32_t modemId)
{
    return g_modemShutdownFlag[modemId].load(std::memory_order_relaxed);
}

void SetModemShutdownFlag(int32_t flag)
{
    g_modemShutdownFlag[GetOstrelModemId()].store(flag, std::memory_order_relaxed);
}

int32_t GetClosedFlag(void)
{
    return g_closedFlag[GetOstrelModemId()].load(std::memory_order_relaxed);
}

void SetClosedFlag(int32_t closed)
{
    g_closedFlag[GetOstrelModemId()].store(closed, std::memory_order_relaxed);
}

int32_t OstrelPowerStateSet(int32_t state, int32_t modemId)
{
    if (state < 0 || state >= static_cast<int32_t>(sizeof(g_ostrelStateStr) / sizeof(g_ostrelStateStr[0]))) {
        return -1;
    }
    const char *text = g_ostrelStateStr[state];
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d power state: %s", __func__, modemId, text);
    int fd = open(RilPath("/sys/devices/platform/modem_power/state").c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d can not open modem state file, try ostrel state file", __func__,
            modemId);
        fd = open(RilPath("/sys/devices/platform/ostrel_power/state").c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d can not open ostrel state file", __func__, modemId);
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d power state: error writing ON/OFF command", __func__,
                modemId);
            return fd;
        }
    }
    size_t len = strlen(text) + 1; // the node takes the text with its terminator
    ssize_t written = write(fd, text, len);
    int32_t ret = 0;
    if (written != static_cast<ssize_t>(len)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d Error writing state", __func__, modemId);
        if (written < 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d power state: error writing ON/OFF command", __func__,
                modemId);
        }
        ret = static_cast<int32_t>(written);
    } else {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d write state file OK", __func__, modemId);
    }
    close(fd);
    return ret;
}

void ModemReset(int32_t dump, int32_t modemId)
{
    OstrelPowerStateSet((dump & 1) != 0 ? MODEM_POWER_STATE_RESET_DUMP : MODEM_POWER_STATE_RESET, modemId);
}

} // extern "C"
