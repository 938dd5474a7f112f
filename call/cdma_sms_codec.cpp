// The CDMA message codec (cdma_sms_codec.h). The modem's record is written
// and read byte by byte, so the host's own byte order and padding never
// reach the wire.
#include "cdma_sms_codec.h"

#include <cstring>

#include "at_tok.h"
#include "call_internal.h"
#include "ril_platform.h"

int32_t EncodeRilCdmaSms(const CdmaSmsMessage &message, uint8_t record[CDMA_MODEM_RECORD_LEN])
{
    const int32_t addressCount = message.address.numberOfDigits;
    const int32_t subaddressCount = message.subaddress.numberOfDigits;
    const int32_t bearerLen = message.bearerDataLen;
    // A negative bearer length would be a copy length as well.
    if (addressCount > CDMA_SMS_DIGITS_MAX || subaddressCount > CDMA_SMS_DIGITS_MAX || bearerLen < 0 ||
        bearerLen > CDMA_SMS_BEARER_MAX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] length is too long, address =%d, subaddress = %d, bearerData = %d",
            __func__, addressCount, subaddressCount, bearerLen);
        return -1;
    }
    memset(record, 0, CDMA_MODEM_RECORD_LEN);
    PutLe32(record + CDMA_REC_TELESERVICE, message.teleserviceId);
    PutLe32(record + CDMA_REC_SERVICE_PRESENT, message.isServicePresent);
    PutLe32(record + CDMA_REC_SERVICE_CATEGORY, message.serviceCategory);
    record[CDMA_REC_DIGIT_MODE] = static_cast<uint8_t>(message.address.digitMode);
    record[CDMA_REC_NUMBER_MODE] = static_cast<uint8_t>(message.address.numberMode);
    record[CDMA_REC_NUMBER_TYPE] = static_cast<uint8_t>(message.address.numberType);
    record[CDMA_REC_NUMBER_PLAN] = static_cast<uint8_t>(message.address.numberPlan);
    PutLe32(record + CDMA_REC_ADDRESS_COUNT, addressCount);
    memcpy(record + CDMA_REC_ADDRESS_DIGITS, message.address.digits, static_cast<size_t>(addressCount));
    record[CDMA_REC_SUBADDRESS_TYPE] = static_cast<uint8_t>(message.subaddress.subaddressType);
    record[CDMA_REC_SUBADDRESS_ODD] = message.subaddress.odd;
    record[CDMA_REC_SUBADDRESS_COUNT] = static_cast<uint8_t>(subaddressCount);
    memcpy(record + CDMA_REC_SUBADDRESS_DIGITS, message.subaddress.digits, static_cast<size_t>(subaddressCount));
    PutLe32(record + CDMA_REC_BEARER_LEN, bearerLen);
    memcpy(record + CDMA_REC_BEARER_DATA, message.bearerData, static_cast<size_t>(bearerLen));
    return 0;
}

void WriteCdmaRecordHex(const uint8_t record[CDMA_MODEM_RECORD_LEN], char text[CDMA_MODEM_RECORD_HEX_LEN + 1])
{
    HexToAscii(record, static_cast<int32_t>(CDMA_MODEM_RECORD_LEN), text);
    text[CDMA_MODEM_RECORD_HEX_LEN] = '\0';
}

int32_t CheckCdmaSmsParamLen(const uint8_t *record, size_t len)
{
    if (record == nullptr || len < CDMA_MODEM_RECORD_HEAD_LEN) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] invalid pduLen", __func__);
        return -1;
    }
    // Signed as the wire holds it: a negative length is refused as a long one.
    const int32_t bearerLen = GetLe32(record + CDMA_REC_BEARER_LEN);
    if (bearerLen < 0 || bearerLen > CDMA_SMS_BEARER_MAX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] invalid bearerDataLen", __func__);
        return -1;
    }
    if (len < CDMA_MODEM_RECORD_HEAD_LEN + static_cast<size_t>(bearerLen)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] pduLen failed", __func__);
        return -1;
    }
    return 0;
}

int32_t DecodeCdmaIncomingSms(const uint8_t *record, size_t len, CdmaSmsMessage &message)
{
    memset(&message, 0, sizeof(message));
    if (CheckCdmaSmsParamLen(record, len) != 0) {
        return -1;
    }
    const int32_t addressCount = GetLe32(record + CDMA_REC_ADDRESS_COUNT);
    const int32_t subaddressCount = record[CDMA_REC_SUBADDRESS_COUNT];
    const int32_t bearerLen = GetLe32(record + CDMA_REC_BEARER_LEN);
    if (addressCount < 0 || addressCount > CDMA_SMS_DIGITS_MAX || subaddressCount > CDMA_SMS_DIGITS_MAX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] length is too long, address =%d, subaddress = %d, bearerdata = %d",
            __func__, addressCount, subaddressCount, bearerLen);
        return -1;
    }
    message.teleserviceId = GetLe32(record + CDMA_REC_TELESERVICE);
    message.isServicePresent = static_cast<uint8_t>(GetLe32(record + CDMA_REC_SERVICE_PRESENT));
    message.serviceCategory = GetLe32(record + CDMA_REC_SERVICE_CATEGORY);
    message.address.digitMode = record[CDMA_REC_DIGIT_MODE];
    message.address.numberMode = record[CDMA_REC_NUMBER_MODE];
    message.address.numberType = record[CDMA_REC_NUMBER_TYPE];
    message.address.numberPlan = record[CDMA_REC_NUMBER_PLAN];
    message.address.numberOfDigits = static_cast<uint8_t>(addressCount);
    memcpy(message.address.digits, record + CDMA_REC_ADDRESS_DIGITS, static_cast<size_t>(addressCount));
    message.subaddress.subaddressType = record[CDMA_REC_SUBADDRESS_TYPE];
    message.subaddress.odd = record[CDMA_REC_SUBADDRESS_ODD];
    message.subaddress.numberOfDigits = static_cast<uint8_t>(subaddressCount);
    memcpy(message.subaddress.digits, record + CDMA_REC_SUBADDRESS_DIGITS, static_cast<size_t>(subaddressCount));
    message.bearerDataLen = bearerLen;
    memcpy(message.bearerData, record + CDMA_REC_BEARER_DATA, static_cast<size_t>(bearerLen));
    return 0;
}
