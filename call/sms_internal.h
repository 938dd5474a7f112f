// Shared between the SMS files of the call code; not part of the library's
// interface.
#ifndef OSTREL_SMS_INTERNAL_H
#define OSTREL_SMS_INTERNAL_H

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "request_payloads.h"

// The longest TPDU and the longest SMSC address (its length and type octets
// with ten address octets), in hexadecimal characters.
constexpr size_t TPDU_HEX_MAX = 2 * 164;
constexpr size_t SMSC_HEX_MAX = 2 * 12;

// Whole octets of hexadecimal digits, at most maxHex characters: the one
// check of every PDU the host hands in.
bool IsHexOctets(const char *text, size_t maxHex);

// At most this many message-identifier ranges go to or come from the modem.
constexpr int32_t MAX_MIDS_NUM = 50;

// "<from>[-<to>]" (cut in place) into its two decimal values; a missing
// "to" is "from", a missing "from" 0. 0, or -1 for a NULL argument.
int32_t ConvertCbsFieldString(char *text, int32_t *outFrom, int32_t *outTo);
// The ranges of a "+CSCB" identifier list: its commas after the first
// character, plus 1 (an empty list counts 1).
int32_t GetMidsCount(const char *mids);
// Cuts the list at its commas into the identifier ranges of records[0..count);
// false when a range cannot be read.
bool SetMids(char *mids, int32_t count, GsmBroadcastSmsConfigInfo *records);

// Delay of the one resend of the guard's call-forwarding query.
extern std::atomic<int64_t> g_ccfcResendDelayMs;
// How long a CDMA send waits for its result line before it fails.
extern std::atomic<int64_t> g_cdmaSendDeadlineMs;

#endif
