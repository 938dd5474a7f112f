// The display's MIPI DSI bit clock follows the value the modem asks for
// ("^MIPICLK:"), so that the clock keeps clear of the radio. With a
// brightness threshold configured the clock is only changed while the
// backlight is off or at least that bright; a dim screen is looked at again
// every minute on channel 0 until the clock can be set.
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/time.h>
#include <unistd.h>

#include "at_tok.h"
#include "display_clock_internal.h"
#include "network_internal.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"

std::atomic<int64_t> g_mipiClkRecheckDelayMs { MIPI_CLK_RECHECK_DELAY_MS };

namespace {

constexpr const char *kClockNode = "/sys/class/graphics/fb0/mipi_dsi_bit_clk_upt";
constexpr const char *kBacklightNode = "/sys/class/leds/lcd_backlight0/brightness";
constexpr const char *kThresholdKey = "ro.odm.ril.mipiclk_brightvalue";
constexpr int32_t ZQD_MIPI_CLK_ADJUST = 238;
constexpr size_t BRIGHTNESS_READ_MAX = 91;
constexpr size_t CLOCK_CODE_LEN = 5;

struct MipiClkRow {
    int32_t bit;
    const char *code;
};

// Searched in this order: the highest clock bit set wins.
constexpr MipiClkRow g_mipiClkTable[] = {
    { 16, "10000" }, { 8, "01000" }, { 4, "00100" }, { 2, "00010" }, { 1, "00001" },
};

// The reader thread ("^MIPICLK:") and channel 0 (the re-check) both change
// the adjusted flag and the timer flag: one lock per modem keeps a change
// reported once and at most one re-check queued.
struct MipiClkState {
    std::mutex mutex;
    int32_t hasAdjust = 0;
    bool timerPending = false;
};
std::array<std::atomic<int32_t>, MODEM_MAX> g_mipiClkValue {};
std::array<MipiClkState, MODEM_MAX> g_mipiClkState;

void SetMipiClock(int32_t value)
{
    int32_t modemId = GetOstrelModemId();
    const MipiClkRow *row = nullptr;
    for (const MipiClkRow &r : g_mipiClkTable) {
        if ((value & r.bit) != 0) {
            row = &r;
            break;
        }
    }
    if (row == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d The mipi value doesn't supported!", __func__, modemId);
        return;
    }
    Fd fd(open(RilPath(kClockNode).c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (!fd.ok()) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d open clock node failed: %d", __func__, modemId, errno);
        return;
    }
    ssize_t written = write(fd.get(), row->code, CLOCK_CODE_LEN);
    if (written != static_cast<ssize_t>(CLOCK_CODE_LEN)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d write clock node failed: %zd", __func__, modemId, written);
    }
}

void BrightnessAdjustClkTimer(void *param);

void BrightnessAdjustClk()
{
    int32_t modemId = GetOstrelModemId();
    int32_t threshold = PropertyGetDecimal(kThresholdKey, 0);
    if (threshold == 0) {
        return;
    }
    int32_t brightness = 0;
    {
        Fd fd(open(RilPath(kBacklightNode).c_str(), O_RDONLY | O_CLOEXEC));
        if (!fd.ok()) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d open brightness node failed: %d", __func__, modemId,
                errno);
            return;
        }
        char text[BRIGHTNESS_READ_MAX + 1] = {0};
        ssize_t got = read(fd.get(), text, BRIGHTNESS_READ_MAX);
        if (got <= 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d read brightness node failed: %zd", __func__, modemId,
                got);
            return;
        }
        brightness = static_cast<int32_t>(strtol(text, nullptr, 10));
    }
    bool setClock = false;
    bool queueRecheck = false;
    int32_t reportAdjust = -1;
    {
        MipiClkState &state = g_mipiClkState[modemId];
        std::lock_guard<std::mutex> guard(state.mutex);
        if (brightness < 1 || brightness >= threshold) {
            if (state.hasAdjust == 0) {
                state.hasAdjust = 1;
                reportAdjust = 1;
            }
            setClock = true;
        } else {
            if (state.hasAdjust == 1) {
                state.hasAdjust = 0;
                reportAdjust = 0;
            }
            if (!state.timerPending) {
                state.timerPending = true;
                queueRecheck = true;
            }
        }
        if (reportAdjust >= 0) {
            ReportZqdRecord(ZQD_MIPI_CLK_ADJUST, { reportAdjust });
        }
    }
    if (setClock) {
        SetMipiClock(g_mipiClkValue[modemId].load(std::memory_order_relaxed));
    }
    if (queueRecheck) {
        struct timeval delay = DelayOfMs(g_mipiClkRecheckDelayMs.load(std::memory_order_relaxed));
        RequestAsyncTimedCallback(BrightnessAdjustClkTimer, nullptr, &delay, 0);
    }
}

void BrightnessAdjustClkTimer(void *param)
{
    (void)param;
    MipiClkState &state = g_mipiClkState[GetOstrelModemId()];
    {
        std::lock_guard<std::mutex> guard(state.mutex);
        state.timerPending = false;
    }
    BrightnessAdjustClk();
}

} // namespace

extern "C" {

// ^MIPICLK: <clock bit mask>
void UnsolicitedMipiclkInfo(const char *line, const char *second)
{
    (void)second;
    int32_t modemId = GetOstrelModemId();
    int32_t value = 0;
    if (!ParseReportInts(line, &value, 1)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d invalid line", __func__, modemId);
        return;
    }
    char threshold[PROPERTY_VALUE_MAX] = {0};
    property_get(kThresholdKey, threshold, "0");
    g_mipiClkValue[modemId].store(value, std::memory_order_relaxed);
    if (strcmp(threshold, "0") == 0) {
        SetMipiClock(value);
        return;
    }
    BrightnessAdjustClk();
}

} // extern "C"
