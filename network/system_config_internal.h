// Shared inside the network service's system configuration code.
#ifndef OSTREL_NETWORK_SYSTEM_CONFIG_INTERNAL_H
#define OSTREL_NETWORK_SYSTEM_CONFIG_INTERNAL_H

#include <atomic>
#include <cstdint>
#include <string_view>

// A text of digits as an int32 ("" gives 0); false for any other character
// or a value beyond the int32 range, so that no text wraps onto a key.
bool AcqorderDecimalValue(std::string_view digits, int32_t &value);

// The key of an order in the map without all-mode support: the
// ConvertAcqorderStr form for an order that holds NR ("08"), else the
// decimal value of the order text. False when the order has no key.
bool PlainMapKey(const char *order, int32_t &key);

// Where the user's accepted order of a modem is kept; NULL for modem 2.
const char *PreferNwKey(int32_t modemId);

// The monotonic second the LTE events are stamped with (GetCurrentTime);
// only a test replaces it.
using LteEventClock = int32_t (*)(void);
extern std::atomic<LteEventClock> g_lteEventClock;

#endif
