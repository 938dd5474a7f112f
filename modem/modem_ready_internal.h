// Shared inside the modem code: what shortens the wait for the modem-ready
// report (set only from modem_init_testing.cpp).
#ifndef OSTREL_MODEM_READY_INTERNAL_H
#define OSTREL_MODEM_READY_INTERNAL_H

#include <atomic>
#include <cstdint>

// Deadline of the wait for the modem-ready report in milliseconds; 0 keeps
// the caller's seconds.
extern std::atomic<int32_t> g_readyWaitOverrideMs;

#endif
