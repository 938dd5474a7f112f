// Modem power: the per-modem shutdown and closed flags, the modem power node
// written to cut or reset a modem, the worker that cuts the power after a
// shutdown, and the 32 kHz clock switch of RF-IC systems.
#include <fcntl.h>
#include <unistd.h>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "modem_control.h"
#include "modem_init.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace {

std::array<std::atomic<int32_t>, MODEM_MAX> g_modemShutdownFlag {};
std::array<std::atomic<int32_t>, MODEM_MAX> g_closedFlag {};
// Set by the shutdown path before it starts the power-cut worker, so the
// worker cuts although the same path closes the modem a moment later.
std::array<std::atomic<int32_t>, MODEM_MAX> g_powerCutPending {};

const char *const g_ostrelStateStr[] = { "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11" };
constexpr const char *CUT_MODEM_TIME_DEFAULT = "15"; // seconds

bool IsValidModem(int32_t modemId)
{
    return modemId >= 0 && modemId < MODEM_MAX;
}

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
    int32_t modemId = GetOstrelModemId();
    // Only the modem power-on opens a modem again; a cut still pending from
    // an earlier shutdown must not take the new power away.
    if (closed == 0) {
        g_powerCutPending[modemId].store(0, std::memory_order_relaxed);
    }
    g_closedFlag[modemId].store(closed, std::memory_order_relaxed);
}

void SetModemPowerCutPending(int32_t modemId, int32_t pending)
{
    if (IsValidModem(modemId)) {
        g_powerCutPending[modemId].store(pending, std::memory_order_relaxed);
    }
}

int32_t IsModemPowerCutPending(int32_t modemId)
{
    return IsValidModem(modemId) ? g_powerCutPending[modemId].load(std::memory_order_relaxed) : 0;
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

void *CutModemPower(void *arg)
{
    int32_t modemId = -1;
    if (arg != nullptr) {
        modemId = *static_cast<int32_t *>(arg);
        free(arg);
    }
    if (!IsValidModem(modemId)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d invalid modem", __func__, modemId);
        return nullptr;
    }
    SetOstrelModemId(modemId);
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get("ro.odm.config.ril.cut_modem_time", value, CUT_MODEM_TIME_DEFAULT);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d", __func__, modemId);
    int32_t seconds = atoi(value);
    if (seconds > 0) { // a negative delay would wait for ever and never cut
        sleep(static_cast<unsigned int>(seconds));
    }
    if (IsModemPowerCutPending(modemId) == 0) {
        return nullptr;
    }
    int32_t ret = OstrelPowerStateSet(MODEM_POWER_STATE_CUT, modemId);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d ret: %d", __func__, modemId, ret);
    SetRadioState(VRIL_RADIO_STATE_OFF);
    return nullptr;
}

void FusionSysSetClockSwitch(int32_t on)
{
    if ((on != 0 && on != 1) || !IsRficSystem()) {
        return;
    }
    int32_t modemId = GetOstrelModemId();
    std::string device = RilPath("/sys/power/switch_32k");
    int fd = open(device.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d file open switch_32k failed!, device is %s", __func__, modemId,
            device.c_str());
        return;
    }
    // The switch is written the inverse of the radio: "1" with the radio off, "0" with it on.
    const char *text = on == 0 ? "1" : "0";
    size_t len = strlen(text) + 1;
    if (write(fd, text, len) != static_cast<ssize_t>(len)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d write switch_32k device error", __func__, modemId);
    }
    close(fd);
}

} // extern "C"
