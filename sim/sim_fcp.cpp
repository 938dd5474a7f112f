// The file control parameters of a 3G card (a BER-TLV template in
// hexadecimal text) turned into the 15-byte GET RESPONSE record of a 2G
// card, and the small hexadecimal helpers around it.
#include <cstdlib>
#include <cstring>

#include "at_tok.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"

namespace {

constexpr int32_t TAG_FCP = 0x62;
constexpr int32_t TAG_FILE_DESCRIPTOR = 0x82;
constexpr int32_t TAG_FILE_ID = 0x83;
constexpr int32_t TAG_FILE_SIZE = 0x80;
constexpr int32_t LONG_LENGTH_ONE_BYTE = 0x81;
constexpr uint32_t EF_ICCID = 0x2FE2;
constexpr size_t RECORD_LEN = 15;

// Record bytes of the 2G answer.
constexpr size_t REC_SIZE_HIGH = 2;
constexpr size_t REC_SIZE_LOW = 3;
constexpr size_t REC_ID_HIGH = 4;
constexpr size_t REC_ID_LOW = 5;
constexpr size_t REC_TYPE = 6;
constexpr size_t REC_STATUS = 11;
constexpr size_t REC_DATA_LEN = 12;
constexpr size_t REC_STRUCTURE = 13;
constexpr size_t REC_RECORD_LEN = 14;

constexpr uint8_t TYPE_EF = 4;
constexpr uint8_t TYPE_DF = 2;
constexpr uint8_t TYPE_OTHER = 0;

int32_t ByteAt(const char *text)
{
    return (Char2nib(text[0]) << 4) | Char2nib(text[1]);
}

// A byte of the value, counted from 0; the caller knows the value is long enough.
uint8_t ValueByte(const Tlv &tlv, size_t index)
{
    return static_cast<uint8_t>(ByteAt(tlv.valueStart + index * 2));
}

size_t ValueLen(const Tlv &tlv)
{
    return static_cast<size_t>(tlv.valueEnd - tlv.valueStart) / 2;
}

// 82: <descriptor byte> <coding byte> [<record length, 2 bytes> <number of records>]
// False stops the walk.
bool ParseFcpFileDescriptor(const Tlv &tlv, uint8_t out[RECORD_LEN])
{
    constexpr uint8_t STRUCT_TRANSPARENT = 1;
    constexpr uint8_t STRUCT_LINEAR_FIXED = 2;
    constexpr uint8_t STRUCT_CYCLIC = 6;
    constexpr size_t RECORD_DESCRIPTOR_LEN = 5;
    size_t len = ValueLen(tlv);
    if (len < 2) {
        return false;
    }
    uint8_t d = ValueByte(tlv, 0);
    if ((d & 0xBF) == 0x38) {
        out[REC_TYPE] = TYPE_DF;
        return true;
    }
    if ((d & 0xB0) != 0) {
        out[REC_TYPE] = TYPE_OTHER;
        return true;
    }
    out[REC_TYPE] = TYPE_EF;
    out[REC_STATUS] = 1;
    // One byte of following data for a transparent file, two for a record file.
    out[REC_DATA_LEN] = 1;
    uint8_t structure = d & 0x07;
    if (structure == STRUCT_TRANSPARENT) {
        out[REC_STRUCTURE] = 0;
        return true;
    }
    if (structure != STRUCT_LINEAR_FIXED && structure != STRUCT_CYCLIC) {
        return false;
    }
    if (len < RECORD_DESCRIPTOR_LEN) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d propertySize less than 5", __func__, GetOstrelModemId());
        return false;
    }
    out[REC_DATA_LEN] = 2;
    out[REC_RECORD_LEN] = ValueByte(tlv, 3);
    out[REC_STRUCTURE] = structure == STRUCT_LINEAR_FIXED ? 1 : 3;
    return true;
}

} // namespace

extern "C" {

int32_t Char2nib(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return 0;
}

int32_t Char2Hex(char c)
{
    return Char2nib(c);
}

int32_t BinaryToString(const uint8_t *data, uint32_t len, char *out)
{
    if (data == nullptr || out == nullptr) {
        return -1;
    }
    HexToAscii(data, static_cast<int32_t>(len), out);
    out[static_cast<size_t>(len) * 2] = '\0';
    return 0;
}

// <tag> <length> [<length> when the first is 81] <value>, two characters a byte.
int32_t ParseTlv(const char *text, const char *end, Tlv *out)
{
    if (text == nullptr || end == nullptr || out == nullptr || end - text < 2) {
        return -1;
    }
    out->tag = ByteAt(text);
    const char *cursor = text + 2;
    if (end - cursor < 2) {
        return -1;
    }
    int32_t len = ByteAt(cursor);
    cursor += 2;
    if (len == LONG_LENGTH_ONE_BYTE) {
        if (end - cursor < 2) {
            return -1;
        }
        len = ByteAt(cursor);
        cursor += 2;
        if (len < 0x80) {
            return -1;
        }
    }
    if (end - cursor < static_cast<ptrdiff_t>(len) * 2) {
        return -1;
    }
    out->valueStart = cursor;
    out->valueEnd = cursor + static_cast<ptrdiff_t>(len) * 2;
    return 0;
}

bool IsFcpHeadTag(const char *text)
{
    return text != nullptr && text[0] == '6' && text[1] == '2';
}

int32_t Fcp3GTo2G(const char *fcpText, uint32_t textLen, uint8_t out[15], uint32_t fileId)
{
    if (fcpText == nullptr || out == nullptr) {
        return -1;
    }
    const char *end = fcpText + textLen;
    Tlv fcp {};
    int32_t ret = ParseTlv(fcpText, end, &fcp);
    if (ret < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "ret < 0");
        return ret;
    }
    if (fcp.tag != TAG_FCP) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "fcp.tag err");
        return 1;
    }
    const char *cursor = fcp.valueStart;
    while (cursor < fcp.valueEnd) {
        Tlv tlv {};
        if (ParseTlv(cursor, end, &tlv) < 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "ret < 0");
            return -1;
        }
        size_t len = ValueLen(tlv);
        bool goOn = true;
        if (tlv.tag == TAG_FILE_ID) {
            goOn = len == 2;
            if (goOn) {
                out[REC_ID_HIGH] = ValueByte(tlv, 0);
                out[REC_ID_LOW] = ValueByte(tlv, 1);
            }
        } else if (tlv.tag == TAG_FILE_DESCRIPTOR) {
            goOn = ParseFcpFileDescriptor(tlv, out);
        } else if (tlv.tag == TAG_FILE_SIZE) {
            if (fileId == EF_ICCID) {
                out[REC_SIZE_HIGH] = 0x00;
                out[REC_SIZE_LOW] = 0x0A;
            } else {
                goOn = len == 2;
                if (goOn) {
                    out[REC_SIZE_HIGH] = ValueByte(tlv, 0);
                    out[REC_SIZE_LOW] = ValueByte(tlv, 1);
                }
            }
        }
        if (!goOn) {
            break;
        }
        cursor = tlv.valueEnd;
    }
    return 0;
}

int32_t ConvertSimIoFcp(const SimIoResponse *sr, char **converted, uint32_t fileId)
{
    if (sr == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "sr is NULL");
        return -1;
    }
    if (sr->simResponse == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "sr->simResponse is NULL");
        return -1;
    }
    if (converted == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "cvt is NULL");
        return -1;
    }
    size_t fcpLen = strlen(sr->simResponse);
    if (fcpLen == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "fcpLen is 0");
        return -1;
    }
    uint8_t record[RECORD_LEN] = {0};
    int32_t ret = Fcp3GTo2G(sr->simResponse, static_cast<uint32_t>(fcpLen), record, fileId);
    if (ret < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Fcp3GTo2G error");
        return ret;
    }
    if (ret > 0) {
        return ret; // not an FCP: the card's text is answered as it is
    }
    auto *text = static_cast<char *>(calloc(RECORD_LEN * 2 + 1, 1));
    if (text == nullptr || BinaryToString(record, RECORD_LEN, text) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "BinaryToString error");
        free(text);
        return -1;
    }
    *converted = text;
    return 0;
}

} // extern "C"
