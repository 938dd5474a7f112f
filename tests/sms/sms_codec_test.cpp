// The CDMA record codec and the cell-broadcast range helpers alone: every
// byte of the modem's record, the bounds both ways, and the "+CSCB" list
// forms.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cdma_sms_codec.h"
#include "ril_core.h"
#include "sms_internal.h"

namespace {

CdmaSmsMessage FullMessage()
{
    CdmaSmsMessage m {};
    m.teleserviceId = 0x01020304;
    m.isServicePresent = 1;
    m.serviceCategory = 0x0A0B;
    m.address.digitMode = 1;
    m.address.numberMode = 2;
    m.address.numberType = 3;
    m.address.numberPlan = 4;
    m.address.numberOfDigits = 36;
    m.subaddress.subaddressType = 5;
    m.subaddress.odd = 1;
    m.subaddress.numberOfDigits = 36;
    m.bearerDataLen = 255;
    for (size_t i = 0; i < 36; ++i) {
        m.address.digits[i] = static_cast<uint8_t>(i + 1);
        m.subaddress.digits[i] = static_cast<uint8_t>(0x80 + i);
    }
    for (size_t i = 0; i < 255; ++i) {
        m.bearerData[i] = static_cast<uint8_t>(255 - i);
    }
    return m;
}

} // namespace

TEST(CdmaRecordCodec, EveryFieldHasItsPlaceAndTheReservedBytesStayZero)
{
    uint8_t record[CDMA_MODEM_RECORD_LEN];
    memset(record, 0xEE, sizeof(record));
    ASSERT_EQ(EncodeRilCdmaSms(FullMessage(), record), 0);
    EXPECT_EQ(std::vector<uint8_t>(record, record + 16),
        std::vector<uint8_t>({ 4, 3, 2, 1, 1, 0, 0, 0, 0x0B, 0x0A, 0, 0, 1, 2, 3, 4 }));
    EXPECT_EQ(std::vector<uint8_t>(record + 16, record + 21), std::vector<uint8_t>({ 36, 0, 0, 0, 1 }));
    EXPECT_EQ(record[55], 36);
    EXPECT_EQ(std::vector<uint8_t>(record + 56, record + 61), std::vector<uint8_t>({ 5, 1, 36, 0, 0x80 }));
    EXPECT_EQ(record[95], 0x80 + 35);
    EXPECT_EQ(std::vector<uint8_t>(record + 96, record + 101), std::vector<uint8_t>({ 255, 0, 0, 0, 255 }));
    EXPECT_EQ(record[354], 1);
    EXPECT_EQ(record[355], 0);

    char text[CDMA_MODEM_RECORD_HEX_LEN + 1];
    WriteCdmaRecordHex(record, text);
    EXPECT_EQ(strlen(text), 712u);
    EXPECT_EQ(std::string(text, 8), "04030201");
    EXPECT_EQ(std::string(text + 708), "0100");
}

TEST(CdmaRecordCodec, OnlyTheCountedDigitsAndBearerBytesAreCopied)
{
    CdmaSmsMessage m = FullMessage();
    m.address.numberOfDigits = 3;
    m.subaddress.numberOfDigits = 0;
    m.bearerDataLen = 2;
    uint8_t record[CDMA_MODEM_RECORD_LEN];
    ASSERT_EQ(EncodeRilCdmaSms(m, record), 0);
    EXPECT_EQ(std::vector<uint8_t>(record + 20, record + 24), std::vector<uint8_t>({ 1, 2, 3, 0 }));
    EXPECT_EQ(std::vector<uint8_t>(record + 60, record + 96), std::vector<uint8_t>(36, 0));
    EXPECT_EQ(std::vector<uint8_t>(record + 100, record + 103), std::vector<uint8_t>({ 255, 254, 0 }));
    EXPECT_EQ(std::vector<uint8_t>(record + 102, record + 356), std::vector<uint8_t>(254, 0));
}

TEST(CdmaRecordCodec, OutOfBoundCountsAreRefusedAndLeaveTheRecordAlone)
{
    struct Case {
        uint8_t address;
        uint8_t subaddress;
        int32_t bearer;
    };
    const Case cases[] = { { 37, 0, 0 }, { 0, 37, 0 }, { 0, 0, 256 }, { 0, 0, -1 }, { 255, 255, INT32_MIN } };
    for (const Case &c : cases) {
        CdmaSmsMessage m {};
        m.address.numberOfDigits = c.address;
        m.subaddress.numberOfDigits = c.subaddress;
        m.bearerDataLen = c.bearer;
        uint8_t record[CDMA_MODEM_RECORD_LEN];
        memset(record, 0xEE, sizeof(record));
        EXPECT_EQ(EncodeRilCdmaSms(m, record), -1) << c.bearer;
        EXPECT_EQ(record[0], 0xEE);
    }
}

TEST(CdmaRecordCodec, DecodeIsTheInverseOfEncode)
{
    const CdmaSmsMessage sent = FullMessage();
    uint8_t record[CDMA_MODEM_RECORD_LEN];
    ASSERT_EQ(EncodeRilCdmaSms(sent, record), 0);
    CdmaSmsMessage got;
    memset(&got, 0x55, sizeof(got));
    ASSERT_EQ(DecodeCdmaIncomingSms(record, sizeof(record), got), 0);
    CdmaSmsMessage expected {};
    memcpy(&expected, &sent, sizeof(sent));
    EXPECT_EQ(got.teleserviceId, expected.teleserviceId);
    EXPECT_EQ(got.serviceCategory, expected.serviceCategory);
    EXPECT_EQ(got.address.numberPlan, 4);
    EXPECT_EQ(0, memcmp(got.address.digits, sent.address.digits, 36));
    EXPECT_EQ(0, memcmp(got.subaddress.digits, sent.subaddress.digits, 36));
    EXPECT_EQ(got.subaddress.odd, 1);
    EXPECT_EQ(got.bearerDataLen, 255);
    EXPECT_EQ(0, memcmp(got.bearerData, sent.bearerData, 255));
}

TEST(CdmaRecordCodec, IncomingLengthsAreCheckedBeforeAnyCopy)
{
    uint8_t record[CDMA_MODEM_RECORD_LEN] = {0};
    CdmaSmsMessage m {};
    m.bearerDataLen = 20;
    ASSERT_EQ(EncodeRilCdmaSms(m, record), 0);
    struct Case {
        size_t len;
        int32_t addressCount;
        uint8_t subaddressCount;
        int32_t bearer;
        int32_t result;
    };
    const Case cases[] = {
        { 120, 0, 0, 20, 0 },
        { 119, 0, 0, 20, -1 },   // one bearer byte short
        { 99, 0, 0, 0, -1 },     // no bearer length
        { 100, 0, 0, 0, 0 },
        { 356, 0, 0, 256, -1 },
        { 356, 0, 0, -1, -1 },
        { 356, 37, 0, 0, -1 },
        { 356, -1, 0, 0, -1 },
        { 356, 36, 36, 255, 0 },
        { 356, 0, 37, 0, -1 },
    };
    for (const Case &c : cases) {
        for (int i = 0; i < 4; ++i) {
            record[16 + i] = static_cast<uint8_t>(static_cast<uint32_t>(c.addressCount) >> (8 * i));
            record[96 + i] = static_cast<uint8_t>(static_cast<uint32_t>(c.bearer) >> (8 * i));
        }
        record[58] = c.subaddressCount;
        CdmaSmsMessage got;
        memset(&got, 0x55, sizeof(got));
        EXPECT_EQ(DecodeCdmaIncomingSms(record, c.len, got), c.result) << c.len << " " << c.bearer;
        if (c.result != 0) {
            CdmaSmsMessage zero {};
            EXPECT_EQ(0, memcmp(&got, &zero, sizeof(got))) << c.len;
        }
    }
    CdmaSmsMessage got;
    EXPECT_EQ(DecodeCdmaIncomingSms(nullptr, 356, got), -1);
}

TEST(BroadcastRanges, RangeTextsAndCounts)
{
    // Its messages name the modem of the calling thread.
    SetOstrelModemId(0);
    struct Case {
        const char *text;
        int32_t from;
        int32_t to;
    };
    const Case cases[] = { { "4352-4356", 4352, 4356 }, { "4370", 4370, 4370 }, { "", 0, 0 }, { "0-255", 0, 255 } };
    for (const Case &c : cases) {
        std::string text = c.text;
        int32_t from = -1;
        int32_t to = -1;
        EXPECT_EQ(ConvertCbsFieldString(text.data(), &from, &to), 0);
        EXPECT_EQ(from, c.from) << c.text;
        EXPECT_EQ(to, c.to) << c.text;
    }
    int32_t value = 0;
    EXPECT_EQ(ConvertCbsFieldString(nullptr, &value, &value), -1);
    char text[] = "1-2";
    EXPECT_EQ(ConvertCbsFieldString(text, nullptr, &value), -1);
    EXPECT_EQ(ConvertCbsFieldString(text, &value, nullptr), -1);

    EXPECT_EQ(GetMidsCount(""), 1);
    EXPECT_EQ(GetMidsCount("4352-4356,4370"), 2);
    EXPECT_EQ(GetMidsCount(",1"), 1); // a comma in front is not counted

    char mids[] = "4352-4356,4370,5000-5001";
    GsmBroadcastSmsConfigInfo records[2] {};
    EXPECT_TRUE(SetMids(mids, 2, records)); // the third range has no record
    EXPECT_EQ(records[0].startOfServiceId, 4352);
    EXPECT_EQ(records[1].endOfServiceId, 4370);
}
