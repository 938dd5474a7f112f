// What the display clock code shares with its test knobs.
#ifndef OSTREL_DISPLAY_CLOCK_INTERNAL_H
#define OSTREL_DISPLAY_CLOCK_INTERNAL_H

#include <atomic>
#include <cstdint>

// Delay of the brightness re-check in milliseconds (60 seconds in the product).
constexpr int64_t MIPI_CLK_RECHECK_DELAY_MS = 60000;
extern std::atomic<int64_t> g_mipiClkRecheckDelayMs;

#endif
