/*
 * The AT answer tokenizer and the shared text conversions. Nothing here
 * allocates or keeps state, so every function may run on any thread.
 */
#include "at_tok.h"

#include <climits>
#include <cstring>
#include <limits>

#include "ril_platform.h"
#include "vril_types.h"

namespace {

bool IsBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Digit value in base 10 or 16, -1 when c is no digit of that base.
int32_t DigitValue(char c, int32_t base)
{
    int32_t v = -1;
    if (c >= '0' && c <= '9') {
        v = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        v = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        v = c - 'A' + 10;
    }
    return (v >= 0 && v < base) ? v : -1;
}

/*
 * Takes the next field, cuts it off in place and moves the cursor behind the
 * ',' that follows it (NULL at the end of the line). The caller has checked
 * the cursor.
 *   field := blanks ( '"' text ['"' junk] | text ) [',' rest]
 */
char *NextField(char **cursor)
{
    char *p = *cursor;
    while (IsBlank(*p)) {
        ++p;
    }
    if (*p == '"') {
        char *field = p + 1;
        char *close = std::strchr(field, '"');
        if (close == nullptr) {
            // No closing quote: the rest of the line is the field.
            *cursor = nullptr;
            return field;
        }
        *close = '\0';
        char *comma = std::strchr(close + 1, ',');
        *cursor = (comma != nullptr) ? comma + 1 : nullptr;
        return field;
    }
    char *comma = std::strchr(p, ',');
    if (comma != nullptr) {
        *comma = '\0';
        *cursor = comma + 1;
    } else {
        *cursor = nullptr;
    }
    return p;
}

struct Number {
    bool digits = false;     // at least one digit was read
    bool overflow = false;   // the magnitude does not fit 64 bits
    bool negative = false;
    uint64_t magnitude = 0;
};

// [blanks] ['+'|'-'] ['0x'] digits [anything]   the 0x prefix only in base 16
Number ParseNumber(const char *s, int32_t base)
{
    Number n;
    while (IsBlank(*s)) {
        ++s;
    }
    if (*s == '+' || *s == '-') {
        n.negative = (*s == '-');
        ++s;
    }
    if (base == 16 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X') && DigitValue(s[2], 16) >= 0) {
        s += 2;
    }
    for (int32_t d = DigitValue(*s, base); d >= 0; d = DigitValue(*++s, base)) {
        n.digits = true;
        if (n.magnitude > (std::numeric_limits<uint64_t>::max() - static_cast<uint64_t>(d)) /
                static_cast<uint64_t>(base)) {
            n.overflow = true;
        } else {
            n.magnitude = n.magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        }
    }
    return n;
}

// A signed decimal field in [min, max]. No digit: 0 is stored, -1.
template <typename T>
int32_t NextSigned(char **cursor, T *out)
{
    if (cursor == nullptr || *cursor == nullptr || out == nullptr) {
        return -1;
    }
    Number n = ParseNumber(NextField(cursor), 10);
    if (!n.digits) {
        *out = 0;
        return -1;
    }
    const uint64_t maxPositive = static_cast<uint64_t>(std::numeric_limits<T>::max());
    const uint64_t limit = n.negative ? maxPositive + 1 : maxPositive;
    if (n.overflow || n.magnitude > limit) {
        return -1;
    }
    if (n.negative) {
        // -(limit) is the minimum; computed without overflowing T.
        *out = (n.magnitude == 0) ? T(0) : static_cast<T>(-static_cast<T>(n.magnitude - 1) - 1);
    } else {
        *out = static_cast<T>(n.magnitude);
    }
    return 0;
}

// An unsigned hexadecimal field up to max. No digit: 0 is stored, -1.
int32_t NextUnsignedHex(char **cursor, uint64_t max, uint64_t *value)
{
    Number n = ParseNumber(NextField(cursor), 16);
    if (!n.digits) {
        *value = 0;
        return 0;
    }
    if (n.overflow || n.magnitude > max || (n.negative && n.magnitude != 0)) {
        return -1;
    }
    *value = n.magnitude;
    return 1;
}

} // namespace

extern "C" {

// <text> ':' <fields>
int32_t AtTokStart(char **cursor)
{
    if (cursor == nullptr || *cursor == nullptr) {
        return -1;
    }
    char *colon = std::strchr(*cursor, ':');
    if (colon == nullptr) {
        *cursor = nullptr;
        return -1;
    }
    *cursor = colon + 1;
    return 0;
}

int32_t AtTokNextInt(char **cursor, int32_t *out)
{
    return NextSigned<int32_t>(cursor, out);
}

int32_t AtTokNextLong(char **cursor, long *out)
{
    return NextSigned<long>(cursor, out);
}

int32_t AtTokNextHexInt(char **cursor, int32_t *out)
{
    if (cursor == nullptr || *cursor == nullptr || out == nullptr) {
        return -1;
    }
    uint64_t value = 0;
    int32_t got = NextUnsignedHex(cursor, UINT32_MAX, &value);
    if (got < 0) {
        return -1;
    }
    // FFFFFFFF is the word of all ones, -1.
    *out = static_cast<int32_t>(static_cast<uint32_t>(value));
    return (got == 1) ? 0 : -1;
}

int32_t AtTokNextLongLong(char **cursor, uint64_t *out)
{
    if (cursor == nullptr || *cursor == nullptr || out == nullptr) {
        return -1;
    }
    uint64_t value = 0;
    int32_t got = NextUnsignedHex(cursor, UINT64_MAX, &value);
    if (got < 0) {
        return -1;
    }
    *out = value;
    return (got == 1) ? 0 : -1;
}

int32_t AtTokNextBool(char **cursor, uint8_t *out)
{
    if (cursor == nullptr || *cursor == nullptr || out == nullptr) {
        return -1;
    }
    Number n = ParseNumber(NextField(cursor), 10);
    if (!n.digits || n.overflow || n.magnitude > 1 || (n.negative && n.magnitude != 0)) {
        return -1;
    }
    *out = static_cast<uint8_t>(n.magnitude);
    return 0;
}

int32_t AtTokNextStr(char **cursor, char **out)
{
    if (cursor == nullptr || *cursor == nullptr || out == nullptr) {
        return -1;
    }
    *out = NextField(cursor);
    return 0;
}

int32_t AtTokNextStrNew(char **cursor, char *buffer, size_t bufferSize)
{
    if (buffer == nullptr || bufferSize == 0) {
        return -1;
    }
    buffer[0] = '\0';
    if (cursor == nullptr || *cursor == nullptr) {
        return -1;
    }
    const char *field = NextField(cursor);
    size_t len = std::strlen(field);
    if (len >= bufferSize) {
        return -1;
    }
    std::memcpy(buffer, field, len + 1);
    return 0;
}

bool AtTokHasMore(char **cursor)
{
    return cursor != nullptr && *cursor != nullptr && **cursor != '\0';
}

void HexToAscii(const uint8_t *data, int32_t length, char *text)
{
    static const char kDigits[] = "0123456789ABCDEF";
    if (data == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "pHex is NULL");
        return;
    }
    if (text == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "pAscii is NULL");
        return;
    }
    for (int32_t i = 0; i < length; ++i) {
        text[2 * i] = kDigits[data[i] >> 4];
        text[2 * i + 1] = kDigits[data[i] & 0x0F];
    }
}

int32_t AsciiToHex(const char *text, int32_t length, uint8_t *data)
{
    if (text == nullptr || data == nullptr || length < 0 || (length % 2) != 0) {
        return -1;
    }
    // Check everything first so that a bad digit leaves data untouched.
    for (int32_t i = 0; i < length; ++i) {
        if (DigitValue(text[i], 16) < 0) {
            return -1;
        }
    }
    for (int32_t i = 0; i < length; i += 2) {
        data[i / 2] = static_cast<uint8_t>((DigitValue(text[i], 16) << 4) | DigitValue(text[i + 1], 16));
    }
    return 0;
}

uint8_t SemiByteCharsToByte(char high, char low)
{
    int32_t h = DigitValue(high, 16);
    int32_t l = DigitValue(low, 16);
    return static_cast<uint8_t>(((h < 0 ? 0 : h) << 4) | (l < 0 ? 0 : l));
}

int32_t Ucs2ToUtf8(char **out, const char *end, uint16_t codeUnit)
{
    if (out == nullptr || *out == nullptr || end == nullptr) {
        return 0;
    }
    uint8_t bytes[3];
    ptrdiff_t count;
    if (codeUnit < 0x80) {
        bytes[0] = static_cast<uint8_t>(codeUnit);
        count = 1;
    } else if (codeUnit < 0x800) {
        bytes[0] = static_cast<uint8_t>(0xC0 | (codeUnit >> 6));
        bytes[1] = static_cast<uint8_t>(0x80 | (codeUnit & 0x3F));
        count = 2;
    } else {
        bytes[0] = static_cast<uint8_t>(0xE0 | (codeUnit >> 12));
        bytes[1] = static_cast<uint8_t>(0x80 | ((codeUnit >> 6) & 0x3F));
        bytes[2] = static_cast<uint8_t>(0x80 | (codeUnit & 0x3F));
        count = 3;
    }
    if (end < *out || end - *out < count) {
        return 0;
    }
    std::memcpy(*out, bytes, static_cast<size_t>(count));
    *out += count;
    return 1;
}

int32_t HexToUtf8(const char *hexText, int32_t length, char *buffer, int32_t bufferLength)
{
    if (hexText == nullptr || buffer == nullptr || length < 0 || bufferLength < 0) {
        return -1;
    }
    char *cur = buffer;
    const char *end = buffer + bufferLength;
    for (int32_t i = 0; length - i >= 4; i += 4) {
        uint16_t unit = 0;
        for (int32_t k = 0; k < 4; ++k) {
            int32_t d = DigitValue(hexText[i + k], 16);
            if (d < 0) {
                return -1;
            }
            unit = static_cast<uint16_t>((unit << 4) | d);
        }
        if (Ucs2ToUtf8(&cur, end, unit) == 0) {
            return -1;
        }
    }
    return 0;
}

void ConvertCmeErr2RilErr(int32_t cmeError, int32_t *error)
{
    if (error == nullptr) {
        return;
    }
    if (cmeError >= 303 && cmeError <= 305) {
        *error = VRIL_E_CME_303_305;
    } else if (cmeError == 171) {
        *error = VRIL_E_CME_171;
    }
}

bool IsMallocSizeExceed(size_t size)
{
    if (size == 0 || size > RIL_MAX_MALLOC_SIZE) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] size: %zu", __func__, size);
        return true;
    }
    return false;
}

bool StrStartsWith(const char *text, const char *prefix)
{
    if (text == nullptr || prefix == nullptr) {
        return false;
    }
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

} // extern "C"
