// Shared inside the signal code: the delay of the smoothing tick.
#ifndef OSTREL_NETWORK_SIGNAL_INTERNAL_H
#define OSTREL_NETWORK_SIGNAL_INTERNAL_H

#include <atomic>
#include <cstdint>

// Milliseconds between smoothing ticks (SSP_TIMER_DELAY seconds); only a
// test shortens it.
extern std::atomic<int64_t> g_sspTimerDelayMs;

#endif
