// Small pure helpers the call code shares: the operator of a remote number
// (for the call-quality events), the CLIR text of the IMS dial commands, the
// hexadecimal and UTF-8 conversions of names, the local tag of an IMS
// public user identity, the int32 words of a host payload and of the
// little-endian records, and the error a refused supplementary-service
// command answers. None sends a command or keeps state.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#include "at_tok.h"
#include "call_internal.h"
#include "call_services.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace {

constexpr int32_t SIMST_NO_CARD = 255;

struct OperatorNumMap {
    const char *const *prefixes;
    int32_t count;
    int32_t operatorId;
};

const char *const g_cmccNum[] = {
    "1340", "1341", "1342", "1343", "1344", "1345", "1346", "1347", "1348", "135", "136", "137", "138",
    "139", "1440", "147", "148", "150", "151", "152", "157", "158", "159", "165", "172", "178", "182",
    "183", "184", "187", "188", "195", "197", "198", "1703", "1705", "1706",
};
const char *const g_cuccNum[] = {
    "130", "131", "132", "145", "146", "155", "156", "166", "167", "175", "176", "185", "186", "196",
    "1704", "1707", "1708", "1709", "1710", "1711", "1712", "1713", "1714", "1715", "1716", "1717", "1718",
    "1719",
};
const char *const g_telecomNum[] = {
    "133", "1349", "149", "153", "162", "173", "174", "177", "180", "181", "189", "190", "191", "193",
    "199", "1410", "1700", "1701", "1702", "1740",
};
const char *const g_cbnNum[] = { "192" };
const char *const g_fixNum[] = { "0" };

static_assert(std::size(g_cmccNum) == 37);
static_assert(std::size(g_cuccNum) == 28);
static_assert(std::size(g_telecomNum) == 20);

// Tried in this order: the first list with a matching prefix names the operator.
const OperatorNumMap OPERATOR_NUM_MAP[] = {
    { g_cmccNum, static_cast<int32_t>(std::size(g_cmccNum)), REMOTE_OPERATOR_CMCC },
    { g_cuccNum, static_cast<int32_t>(std::size(g_cuccNum)), REMOTE_OPERATOR_CUCC },
    { g_telecomNum, static_cast<int32_t>(std::size(g_telecomNum)), REMOTE_OPERATOR_TELECOM },
    { g_cbnNum, static_cast<int32_t>(std::size(g_cbnNum)), REMOTE_OPERATOR_CBN },
    { g_fixNum, static_cast<int32_t>(std::size(g_fixNum)), REMOTE_OPERATOR_FIXED },
};

// Numbers of the operators' own services, matched at the end of the number.
const char *const kServiceNumberEnds[] = { "10086", "10000", "10010", "10099" };

int32_t FixedLineTest(std::string_view number)
{
    return (!number.empty() && number.front() == '0') ? REMOTE_OPERATOR_FIXED : REMOTE_OPERATOR_UNKNOWN;
}

bool EndsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

int32_t HexDigitValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Length of the valid UTF-8 sequence at text, or 0 when it is bad.
size_t Utf8SequenceLength(const unsigned char *text)
{
    unsigned char lead = text[0];
    size_t length = 0;
    uint32_t codePoint = 0;
    uint32_t minimum = 0;
    if (lead < 0x80) {
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0; // a continuation byte or 0xF8..0xFF cannot start a sequence
    }
    for (size_t i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80) {
            return 0; // also stops at the terminator
        }
        codePoint = (codePoint << 6) | (text[i] & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF) ||
        codePoint == 0xFFFE) {
        return 0;
    }
    return length;
}

// tel:<tag>: the characters after the first ':' when at most 15.
void GetTelLocalTagrFromImpu(const char *impu, char *out)
{
    const char *colon = std::strchr(impu, ':');
    if (colon == nullptr) {
        return;
    }
    size_t length = std::strlen(colon + 1);
    if (length <= 15) {
        std::memcpy(out, colon + 1, length);
    }
}

// "... sip:<tag>@host": the user part behind the last blank and the scheme.
void GetSipLocalTagFromImpu(const char *impu, char *out)
{
    const char *blank = std::strrchr(impu, ' ');
    const char *at = std::strrchr(impu, '@');
    if (blank == nullptr || at == nullptr || at < blank) {
        return;
    }
    size_t distance = static_cast<size_t>(at - blank);
    if (distance < 5 || distance > 20) {
        return;
    }
    std::memcpy(out, blank + 5, distance - 5);
}

} // namespace

extern "C" {

int32_t GetRemoteOperator(const char *number, uint32_t length)
{
    if (number == nullptr) {
        return REMOTE_OPERATOR_UNKNOWN;
    }
    // The length is the caller's 8-bit count; never read past the text.
    size_t len = std::min<size_t>(length & 0xFFu, strnlen(number, 0xFF));
    std::string_view rest(number, len);
    if (rest.size() < 3) {
        return FixedLineTest(rest);
    }
    if (rest.substr(0, 3) == "+86") {
        rest.remove_prefix(3);
    } else {
        if (rest.size() < 4) {
            return FixedLineTest(rest);
        }
        if (rest.substr(0, 4) == "0086") {
            rest.remove_prefix(4);
        }
    }
    if (rest.size() >= 11) {
        for (const OperatorNumMap &row : OPERATOR_NUM_MAP) {
            for (int32_t i = 0; i < row.count; ++i) {
                std::string_view prefix(row.prefixes[i]);
                if (rest.substr(0, prefix.size()) == prefix) {
                    return row.operatorId;
                }
            }
        }
        return REMOTE_OPERATOR_UNKNOWN;
    }
    if (rest.size() >= 5) {
        if (rest.size() >= 7 && EndsWith(rest, "1008611")) {
            return REMOTE_OPERATOR_SERVICE;
        }
        for (const char *end : kServiceNumberEnds) {
            if (EndsWith(rest, end)) {
                return REMOTE_OPERATOR_SERVICE;
            }
        }
    }
    return FixedLineTest(rest);
}

const char *ConvertClir(int32_t clir)
{
    switch (clir) {
        case 1:
            return "0";
        case 2:
            return "1";
        default:
            return "";
    }
}

int32_t Utf8ToAscii(const char *in, char *out, int32_t outSize)
{
    if (in == nullptr || out == nullptr) {
        return 0;
    }
    static const char kDigits[] = "0123456789abcdef";
    int32_t written = 0;
    if (outSize >= 2) {
        for (const unsigned char *p = reinterpret_cast<const unsigned char *>(in); *p != 0 && written < outSize - 1;
             ++p) {
            out[written++] = kDigits[*p >> 4];
            out[written++] = kDigits[*p & 0x0F];
        }
    }
    out[written] = '\0';
    return written;
}

int32_t AsciiToUtf8(const char *hex, char *out, int32_t outSize)
{
    if (hex == nullptr || out == nullptr || outSize < 1) {
        return 0;
    }
    int32_t count = 0;
    for (const char *p = hex; *p != '\0' && count < outSize - 1; p += 2) {
        int32_t high = HexDigitValue(p[0]);
        int32_t low = p[1] == '\0' ? -1 : HexDigitValue(p[1]);
        if (high < 0 || low < 0) {
            out[0] = '\0';
            return 0;
        }
        out[count++] = static_cast<char>((high << 4) | low);
    }
    out[count] = '\0';
    return count;
}

int32_t Utf8Check(char *text)
{
    if (text == nullptr) {
        return 0;
    }
    unsigned char *p = reinterpret_cast<unsigned char *>(text);
    while (*p != 0) {
        size_t length = Utf8SequenceLength(p);
        if (length == 0) {
            *p = 0;
            return 0;
        }
        p += length;
    }
    return 1;
}

char *GetPhoneLocalTagFromImpu(const char *impu, char *out)
{
    if (impu == nullptr || out == nullptr) {
        return out;
    }
    if (std::strstr(impu, "tel") != nullptr) {
        GetTelLocalTagrFromImpu(impu, out);
    } else if (std::strstr(impu, "sip") != nullptr) {
        GetSipLocalTagFromImpu(impu, out);
    }
    return out;
}

} // extern "C"

void LogText(int32_t level, const char *func, const char *text)
{
    LogModemText(level, TAG_RIL, func, text);
}

MallocPtr<char> CopyLine(const char *func, const char *line)
{
    MallocPtr<char> copy(line != nullptr ? strdup(line) : nullptr);
    if (copy == nullptr) {
        LogText(ADP_LOG_ERROR, func, "RIL_STRDUP(s) return NULL");
    }
    return copy;
}

int32_t ReadInt(const void *data, size_t index)
{
    int32_t value = 0;
    memcpy(&value, static_cast<const uint8_t *>(data) + index * sizeof(int32_t), sizeof(value));
    return value;
}

bool TakeInts(const char *func, const void *data, size_t dataLen, size_t count, int32_t *out)
{
    if (data == nullptr || dataLen < count * sizeof(int32_t)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d data is NULL or too short: %zu", func, GetOstrelModemId(),
            dataLen);
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        out[i] = ReadInt(data, i);
    }
    return true;
}

bool TakeIndex(const char *func, const void *data, size_t dataLen, int32_t &index)
{
    return TakeInts(func, data, dataLen, 1, &index);
}

int32_t SuppServiceCmeCode(const AtResponse *response)
{
    int32_t cmeError = GetAtCmeError(response);
    return cmeError >= 303 && cmeError <= 305 ? VRIL_E_CME_303_305 : VRIL_E_GENERIC_FAILURE;
}

bool ReadSimstNoCard(const char *line, bool &noCard)
{
    if (line == nullptr) {
        return false;
    }
    MallocPtr<char> copy(strdup(line));
    if (copy == nullptr) {
        return false;
    }
    char *cursor = copy.get();
    int32_t state = 0;
    int32_t second = 0;
    if (AtTokStart(&cursor) != 0 || AtTokNextInt(&cursor, &state) != 0 || AtTokNextInt(&cursor, &second) != 0) {
        return false;
    }
    noCard = state == SIMST_NO_CARD && second == 0;
    return true;
}
