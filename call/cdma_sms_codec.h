// The CDMA message codec: the host's CdmaSmsMessage to and from the modem's
// 356-byte record (integers little-endian), and the record's hexadecimal
// text. Pure functions without state or logging side effects beyond their
// own messages, so that they can be driven with any input on their own.
#ifndef OSTREL_CDMA_SMS_CODEC_H
#define OSTREL_CDMA_SMS_CODEC_H

#include <cstddef>
#include <cstdint>

#include "sms_services.h"

constexpr size_t CDMA_MODEM_RECORD_LEN = 356;
constexpr size_t CDMA_MODEM_RECORD_HEX_LEN = 2 * CDMA_MODEM_RECORD_LEN;
// The record up to and including the bearer length: the least an incoming
// record must hold.
constexpr size_t CDMA_MODEM_RECORD_HEAD_LEN = 100;

// Offsets of the modem's record.
enum CdmaRecordOffset : size_t {
    CDMA_REC_TELESERVICE = 0,
    CDMA_REC_SERVICE_PRESENT = 4,
    CDMA_REC_SERVICE_CATEGORY = 8,
    CDMA_REC_DIGIT_MODE = 12,
    CDMA_REC_NUMBER_MODE = 13,
    CDMA_REC_NUMBER_TYPE = 14,
    CDMA_REC_NUMBER_PLAN = 15,
    CDMA_REC_ADDRESS_COUNT = 16,
    CDMA_REC_ADDRESS_DIGITS = 20,
    CDMA_REC_SUBADDRESS_TYPE = 56,
    CDMA_REC_SUBADDRESS_ODD = 57,
    CDMA_REC_SUBADDRESS_COUNT = 58,
    CDMA_REC_SUBADDRESS_DIGITS = 60,
    CDMA_REC_BEARER_LEN = 96,
    CDMA_REC_BEARER_DATA = 100,
};

// The host's message as the modem's record (every byte not taken from the
// message is zero); -1, and the record untouched, for a digit count above
// 36 or a bearer length outside 0 to 255.
int32_t EncodeRilCdmaSms(const CdmaSmsMessage &message, uint8_t record[CDMA_MODEM_RECORD_LEN]);

// The record as upper-case hexadecimal text: 712 characters and a terminator.
void WriteCdmaRecordHex(const uint8_t record[CDMA_MODEM_RECORD_LEN], char text[CDMA_MODEM_RECORD_HEX_LEN + 1]);

// The lengths of an incoming record of len bytes: it holds the bearer
// length, which is 0 to 255, and the bearer bytes it counts. 0 or -1.
int32_t CheckCdmaSmsParamLen(const uint8_t *record, size_t len);

// An incoming record of len bytes into a zeroed message: 0, or -1 (message
// zeroed) when the record fails CheckCdmaSmsParamLen or a digit count is
// outside 0 to 36.
int32_t DecodeCdmaIncomingSms(const uint8_t *record, size_t len, CdmaSmsMessage &message);

#endif
