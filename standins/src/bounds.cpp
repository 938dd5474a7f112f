// Bounds-checked copy, format and scan functions.
#include "platform_bounds.h"

#include <cctype>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/types.h>

namespace {

// Implements bounds-checked memory, string, formatting and scanning calls that report failure
// through their return value. Copy and format functions put the destination through DestUsable
// first; a rejected one is not written at all, while later failures clear it, apart from memset_s,
// which fills it, and vsnprintf_s, which may keep a cut text. String copies and appends all end in
// AppendChecked. Scanning goes through Scan, which walks the format, lets ParseConversion fill a
// Conversion and has RunConversion read from a ScanSource. One va_list travels by reference
// through these helpers, so arguments must be taken in format order.
bool DestUsable(const void *dest, size_t destMax)
{
    return dest != nullptr && destMax != 0 && destMax <= BOUNDS_MAX_LEN;
}

// Treats both areas as half-open ranges, so neighbours that merely touch do not overlap: 4 bytes
// at 100 and 4 bytes at 104 fail on 104 < 104. Integers are compared because ordering pointers
// into unrelated objects is unspecified in C++.
bool Overlaps(const void *a, size_t aLen, const void *b, size_t bLen)
{
    auto pa = reinterpret_cast<uintptr_t>(a);
    auto pb = reinterpret_cast<uintptr_t>(b);
    return pa < pb + bLen && pb < pa + aLen;
}

} // namespace

extern "C" errno_t memcpy_s(void *dest, size_t destMax, const void *src, size_t count)
{
    if (!DestUsable(dest, destMax)) {
        return EINVAL;
    }
    if (src == nullptr) {
        std::memset(dest, 0, destMax);
        return EINVAL;
    }
    if (count > destMax) {
        std::memset(dest, 0, destMax);
        return ERANGE;
    }
    // Must come before the overlap test, which would take a copy onto itself for an overlap and
    // wipe the data.
    if (count == 0 || dest == src) {
        return EOK;
    }
    if (Overlaps(dest, count, src, count)) {
        // Zeroes all destMax bytes, including any part of src that lies inside dest.
        std::memset(dest, 0, destMax);
        return EBOUNDS_OVERLAP;
    }
    std::memcpy(dest, src, count);
    return EOK;
}

extern "C" errno_t memset_s(void *dest, size_t destMax, int c, size_t count)
{
    if (!DestUsable(dest, destMax)) {
        return EINVAL;
    }
    // A count that is too large still fills the whole destination with c before the error is
    // returned; the copy functions zero it instead.
    if (count > destMax) {
        std::memset(dest, c, destMax);
        return ERANGE;
    }
    std::memset(dest, c, count);
    return EOK;
}

extern "C" errno_t memmove_s(void *dest, size_t destMax, const void *src, size_t count)
{
    if (!DestUsable(dest, destMax)) {
        return EINVAL;
    }
    if (src == nullptr) {
        std::memset(dest, 0, destMax);
        return EINVAL;
    }
    if (count > destMax) {
        std::memset(dest, 0, destMax);
        return ERANGE;
    }
    // No overlap test is needed here, since memmove is defined for overlapping areas.
    std::memmove(dest, src, count);
    return EOK;
}

namespace {

// Copies srcLen characters of src behind the first destLen characters of
// dest and terminates; every check is done before anything is written.
errno_t AppendChecked(char *strDest, size_t destMax, size_t destLen, const char *strSrc, size_t srcLen)
{
    // The terminator needs a byte too, hence >=. With destMax 8 and 5 characters present, 2 more
    // fit (7 < 8) and 3 do not (8 >= 8). Callers cap srcLen with strnlen, which keeps the sum at
    // or below destMax.
    if (destLen + srcLen >= destMax) {
        strDest[0] = '\0';
        return ERANGE;
    }
    // A source that already sits at the write position is accepted, because its bytes are in
    // place. Both lengths include the terminator, so sharing just that byte also counts as an
    // overlap.
    if (strDest + destLen != strSrc && Overlaps(strDest, destLen + srcLen + 1, strSrc, srcLen + 1)) {
        strDest[0] = '\0';
        return EBOUNDS_OVERLAP;
    }
    if (strDest + destLen != strSrc) {
        std::memcpy(strDest + destLen, strSrc, srcLen);
    }
    // Needed even when nothing was copied: strncpy_s of "hello" onto itself with count 2 becomes
    // "he" through this write alone.
    strDest[destLen + srcLen] = '\0';
    return EOK;
}

} // namespace

extern "C" errno_t strcpy_s(char *strDest, size_t destMax, const char *strSrc)
{
    if (!DestUsable(strDest, destMax)) {
        return EINVAL;
    }
    if (strSrc == nullptr) {
        strDest[0] = '\0';
        return EINVAL;
    }
    // strnlen stops after destMax characters, so an overlong source is not read to its end. A
    // result equal to destMax makes AppendChecked return ERANGE.
    return AppendChecked(strDest, destMax, 0, strSrc, strnlen(strSrc, destMax));
}

extern "C" errno_t strncpy_s(char *strDest, size_t destMax, const char *strSrc, size_t count)
{
    if (!DestUsable(strDest, destMax)) {
        return EINVAL;
    }
    if (strSrc == nullptr) {
        strDest[0] = '\0';
        return EINVAL;
    }
    // A count below the source length shortens the copy without an error: destMax 8, "abcdef" and
    // count 3 give "abc" and EOK. With count 20 and a 10-character source the length is capped at
    // 8, which fails with ERANGE.
    return AppendChecked(strDest, destMax, 0, strSrc, strnlen(strSrc, count < destMax ? count : destMax));
}

extern "C" errno_t strcat_s(char *strDest, size_t destMax, const char *strSrc)
{
    if (!DestUsable(strDest, destMax)) {
        return EINVAL;
    }
    size_t destLen = strnlen(strDest, destMax);
    // A length equal to destMax means that dest holds no terminator, so there is no end to append
    // to.
    if (strSrc == nullptr || destLen == destMax) {
        strDest[0] = '\0';
        return EINVAL;
    }
    return AppendChecked(strDest, destMax, destLen, strSrc, strnlen(strSrc, destMax - destLen));
}

extern "C" errno_t strncat_s(char *strDest, size_t destMax, const char *strSrc, size_t count)
{
    if (!DestUsable(strDest, destMax)) {
        return EINVAL;
    }
    size_t destLen = strnlen(strDest, destMax);
    if (strSrc == nullptr || destLen == destMax) {
        strDest[0] = '\0';
        return EINVAL;
    }
    // The room includes the byte for the terminator. With destMax 8 and "hello" in dest it is 3,
    // so a source of 3 or more characters gives 5 + 3 = 8 and is refused, unless count limits it
    // to 2.
    size_t room = destMax - destLen;
    return AppendChecked(strDest, destMax, destLen, strSrc, strnlen(strSrc, count < room ? count : room));
}

// A count below destMax asks for truncation, any other count for all or nothing. With destMax 8,
// count 3 turns "hello" into "hel" and returns -1, while count 8 and a 10-character text leave an
// empty string and -1. A return of -1 therefore does not tell whether strDest still holds text.
extern "C" int vsnprintf_s(char *strDest, size_t destMax, size_t count, const char *format, va_list argList)
{
    if (!DestUsable(strDest, destMax)) {
        return -1;
    }
    if (format == nullptr) {
        strDest[0] = '\0';
        return -1;
    }
    // vsnprintf returns the length of the full text even when it stored less; the comparisons
    // below depend on that.
    int written = std::vsnprintf(strDest, destMax, format, argList);
    if (written < 0) {
        strDest[0] = '\0';
        return -1;
    }
    if (count < destMax) {
        if (static_cast<size_t>(written) > count) {
            strDest[count] = '\0'; // the cut the caller asked for
            return -1;
        }
        return written;
    }
    if (static_cast<size_t>(written) >= destMax) {
        strDest[0] = '\0';
        return -1;
    }
    return written;
}

extern "C" int snprintf_s(char *strDest, size_t destMax, size_t count, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int ret = vsnprintf_s(strDest, destMax, count, format, args);
    va_end(args);
    return ret;
}

extern "C" int sprintf_s(char *strDest, size_t destMax, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    // Passing destMax as count selects the all-or-nothing branch, so a text that does not fit
    // leaves an empty string.
    int ret = vsnprintf_s(strDest, destMax, destMax, format, args);
    va_end(args);
    return ret;
}

// Splits the string in place and keeps the position in *context, so separate strings can be split
// at the same time. Runs of delimiters count as one: ",a,,b" with "," yields "a", then "b", then
// NULL. A NULL strToken continues from *context.
extern "C" char *strtok_s(char *strToken, const char *strDelimit, char **context)
{
    if (strDelimit == nullptr || context == nullptr) {
        return nullptr;
    }
    char *cur = strToken != nullptr ? strToken : *context;
    if (cur == nullptr) {
        return nullptr;
    }
    cur += std::strspn(cur, strDelimit);
    // Nothing but delimiters was left. The context is parked on the terminator, so further calls
    // with a NULL strToken return NULL again.
    if (*cur == '\0') {
        *context = cur;
        return nullptr;
    }
    char *end = cur + std::strcspn(cur, strDelimit);
    // Stepping past the delimiter is right only if there was one; at the end of the string the
    // context has to stay on the terminator.
    if (*end != '\0') {
        *end = '\0';
        *context = end + 1;
    } else {
        *context = end;
    }
    return cur;
}

// ---- scanning ----

namespace {

// Characters come from a string or from a locked stream; one character of
// push-back is all a conversion needs.
struct ScanSource {
    const char *text = nullptr;
    size_t pos = 0;
    FILE *stream = nullptr;
    // Characters taken and not pushed back, which is the value %n stores.
    size_t consumed = 0;

    int Get()
    {
        int c;
        if (stream != nullptr) {
            c = getc_unlocked(stream);
        } else {
            // The end of the string yields EOF without moving pos, so it can be read repeatedly.
            // The cast keeps bytes from 0x80 up from turning negative, where one could equal EOF
            // or be out of range for isspace.
            c = text[pos] != '\0' ? static_cast<unsigned char>(text[pos++]) : EOF;
        }
        if (c != EOF) {
            ++consumed;
        }
        return c;
    }
    // Undoes the latest Get, including its count. EOF is ignored, so callers can hand back
    // whatever character stopped them without testing it.
    void Unget(int c)
    {
        if (c == EOF) {
            return;
        }
        --consumed;
        if (stream != nullptr) {
            ungetc(c, stream);
        } else {
            --pos;
        }
    }
    // Returns the first character that is not a blank (EOF at the end), left unread.
    int SkipSpace()
    {
        int c;
        do {
            c = Get();
        } while (c != EOF && std::isspace(c));
        Unget(c);
        return c;
    }
};

// NONE selects int, unsigned int or float, depending on the conversion.
enum class LenMod { NONE, HH, H, L, LL, J, Z, T, BIG_L };

// Decides how Scan ends. OK continues, MATCH_FAIL returns the assignments made so far, INPUT_FAIL
// returns EOF if nothing was converted before, and FORMAT_ERROR returns EOF regardless of earlier
// assignments.
enum class Outcome { OK, MATCH_FAIL, INPUT_FAIL, FORMAT_ERROR };

// One parsed directive. Scan creates a new one for each '%', because ParseConversion sets just the
// parts it finds and relies on these defaults for the rest.
struct Conversion {
    bool suppress = false;
    size_t width = 0; // 0: none
    LenMod len = LenMod::NONE;
    char conv = '\0';
};

// Size of the number buffers with the terminator, so a single number takes at most 127 characters
// from the input.
constexpr size_t kNumberMax = 128;

bool IsDigitOf(int c, int base)
{
    if (c == EOF) {
        return false;
    }
    if (base == 16) {
        return std::isxdigit(c) != 0;
    }
    if (base == 8) {
        return c >= '0' && c <= '7';
    }
    return c >= '0' && c <= '9';
}

// Reads the characters of an integer into buf; base 0 detects it as %i does.
// Returns the number of digits read and updates base.
size_t CollectInteger(ScanSource &src, size_t width, int &base, char *buf)
{
    // Width 0 means no limit was given; the buffer size then applies, as it does for larger
    // widths.
    size_t limit = (width == 0 || width > kNumberMax - 1) ? kNumberMax - 1 : width;
    size_t n = 0;
    size_t digits = 0;
    int c = src.Get();
    if ((c == '+' || c == '-') && n < limit) {
        buf[n++] = static_cast<char>(c);
        c = src.Get();
    }
    // This zero may be a value or the start of a prefix, so it counts as a digit at once. For %i,
    // "0x1F" switches to base 16 and gives 31, "017" to base 8 and gives 15, and a lone "0" stays
    // valid.
    if (c == '0' && n < limit && (base == 0 || base == 16)) {
        buf[n++] = '0';
        ++digits;
        c = src.Get();
        if ((c == 'x' || c == 'X') && n < limit) {
            buf[n++] = static_cast<char>(c);
            base = 16;
            c = src.Get();
        } else if (base == 0) {
            base = 8;
        }
    }
    if (base == 0) {
        base = 10;
    }
    while (n < limit && IsDigitOf(c, base)) {
        buf[n++] = static_cast<char>(c);
        ++digits;
        c = src.Get();
    }
    // c is the first character not taken, whether it ended the number or the width did. It goes
    // back for the next directive.
    src.Unget(c);
    buf[n] = '\0';
    return digits;
}

// Collects sign, digits, fraction and exponent for strtod and its relatives. The returned count
// covers mantissa digits only, so ".5" gives 1 and is accepted, while "." gives 0 and fails the
// match. Words such as "inf" and hexadecimal floats are not recognised, not even for %a.
size_t CollectFloat(ScanSource &src, size_t width, char *buf)
{
    size_t limit = (width == 0 || width > kNumberMax - 1) ? kNumberMax - 1 : width;
    size_t n = 0;
    size_t digits = 0;
    int c = src.Get();
    if ((c == '+' || c == '-') && n < limit) {
        buf[n++] = static_cast<char>(c);
        c = src.Get();
    }
    while (n < limit && IsDigitOf(c, 10)) {
        buf[n++] = static_cast<char>(c);
        ++digits;
        c = src.Get();
    }
    if (c == '.' && n < limit) {
        buf[n++] = '.';
        c = src.Get();
        while (n < limit && IsDigitOf(c, 10)) {
            buf[n++] = static_cast<char>(c);
            ++digits;
            c = src.Get();
        }
    }
    // An exponent is looked for only after a mantissa digit, so "e5" is not a number. Its digits
    // are not added to the count.
    if (digits > 0 && (c == 'e' || c == 'E') && n < limit) {
        buf[n++] = static_cast<char>(c);
        c = src.Get();
        if ((c == '+' || c == '-') && n < limit) {
            buf[n++] = static_cast<char>(c);
            c = src.Get();
        }
        while (n < limit && IsDigitOf(c, 10)) {
            buf[n++] = static_cast<char>(c);
            c = src.Get();
        }
    }
    src.Unget(c);
    buf[n] = '\0';
    return digits;
}

// The type named in va_arg must match the pointer the caller passed, because it sets how many
// bytes are written. The value is narrowed to that type without a range check.
void StoreSigned(va_list &args, LenMod len, long long value)
{
    switch (len) {
        case LenMod::HH: *va_arg(args, signed char *) = static_cast<signed char>(value); break;
        case LenMod::H: *va_arg(args, short *) = static_cast<short>(value); break;
        case LenMod::L: *va_arg(args, long *) = static_cast<long>(value); break;
        case LenMod::LL: *va_arg(args, long long *) = value; break;
        case LenMod::J: *va_arg(args, intmax_t *) = static_cast<intmax_t>(value); break;
        case LenMod::Z: *va_arg(args, ssize_t *) = static_cast<ssize_t>(value); break;
        case LenMod::T: *va_arg(args, ptrdiff_t *) = static_cast<ptrdiff_t>(value); break;
        default: *va_arg(args, int *) = static_cast<int>(value); break;
    }
}

// Unsigned counterpart of StoreSigned. Narrowing keeps the low bits: 300 read with %hhu is stored
// as 44 (300 - 256).
void StoreUnsigned(va_list &args, LenMod len, unsigned long long value)
{
    switch (len) {
        case LenMod::HH: *va_arg(args, unsigned char *) = static_cast<unsigned char>(value); break;
        case LenMod::H: *va_arg(args, unsigned short *) = static_cast<unsigned short>(value); break;
        case LenMod::L: *va_arg(args, unsigned long *) = static_cast<unsigned long>(value); break;
        case LenMod::LL: *va_arg(args, unsigned long long *) = value; break;
        case LenMod::J: *va_arg(args, uintmax_t *) = static_cast<uintmax_t>(value); break;
        case LenMod::Z: *va_arg(args, size_t *) = static_cast<size_t>(value); break;
        case LenMod::T: *va_arg(args, ptrdiff_t *) = static_cast<ptrdiff_t>(value); break;
        default: *va_arg(args, unsigned int *) = static_cast<unsigned int>(value); break;
    }
}

// The pointer and the size argument of %s, %c and %[; NULL when suppressed.
char *TakeBuffer(va_list &args, const Conversion &cv, size_t &size)
{
    size = 0;
    if (cv.suppress) {
        return nullptr;
    }
    char *dest = va_arg(args, char *);
    // The size is taken as an unsigned int, so callers must pass one directly after the buffer
    // pointer. A suppressed conversion takes neither argument.
    size = va_arg(args, unsigned int);
    return dest;
}

// Reads characters accepted by `accept` into dest (size bytes, terminated).
template <class Accept>
Outcome ScanChars(ScanSource &src, const Conversion &cv, va_list &args, Accept accept)
{
    size_t size = 0;
    char *dest = TakeBuffer(args, cv, size);
    // Without suppression a buffer with room for the terminator is required. From here on, a null
    // dest means that the field is read and discarded.
    if (!cv.suppress && (dest == nullptr || size == 0)) {
        return Outcome::FORMAT_ERROR;
    }
    size_t n = 0;
    int c = src.Get();
    if (c == EOF) {
        if (dest != nullptr) {
            dest[0] = '\0';
        }
        return Outcome::INPUT_FAIL;
    }
    // The width is tested after the next character has been fetched; the Unget behind the loop
    // returns that extra character to the source.
    while (c != EOF && accept(c) && (cv.width == 0 || n < cv.width)) {
        if (dest != nullptr) {
            // One byte stays reserved for the terminator. With size 4, "abc" fits, but a fourth
            // accepted character empties the buffer and fails the match instead of storing a
            // shortened field.
            if (n + 1 >= size) {
                dest[0] = '\0'; // the field does not fit
                src.Unget(c);
                return Outcome::MATCH_FAIL;
            }
            dest[n] = static_cast<char>(c);
        }
        ++n;
        c = src.Get();
    }
    src.Unget(c);
    if (n == 0) {
        if (dest != nullptr) {
            dest[0] = '\0';
        }
        return Outcome::MATCH_FAIL;
    }
    if (dest != nullptr) {
        dest[n] = '\0';
    }
    return Outcome::OK;
}

// Reads exactly the given width, or one character, without skipping blanks. No terminator is
// added, so %4c needs a size of 4 rather than 5. Input that ends early is an input failure, and
// characters stored before that stay in dest.
Outcome ScanFixedChars(ScanSource &src, const Conversion &cv, va_list &args)
{
    size_t want = cv.width == 0 ? 1 : cv.width;
    size_t size = 0;
    char *dest = TakeBuffer(args, cv, size);
    if (!cv.suppress && dest == nullptr) {
        return Outcome::FORMAT_ERROR;
    }
    // Checked before reading, so a buffer that is too small costs no input.
    if (dest != nullptr && want > size) {
        return Outcome::MATCH_FAIL;
    }
    for (size_t i = 0; i < want; ++i) {
        int c = src.Get();
        if (c == EOF) {
            return Outcome::INPUT_FAIL;
        }
        if (dest != nullptr) {
            dest[i] = static_cast<char>(c);
        }
    }
    return Outcome::OK;
}

// Scan set after '[': "^" negates, a leading ']' is literal, "a-z" is a range.
const char *ParseScanSet(const char *fmt, bool (&set)[256])
{
    bool negate = false;
    if (*fmt == '^') {
        negate = true;
        ++fmt;
    }
    bool member[256] = {};
    const char *start = fmt;
    // Comparing with start, which lies behind any '^', makes a ']' in first place a member: "[]a]"
    // accepts ']' and 'a'.
    while (*fmt != '\0' && (*fmt != ']' || fmt == start)) {
        auto lo = static_cast<unsigned char>(*fmt);
        // A '-' forms a range only between two characters in ascending order. In "[a-]" and
        // "[z-a]" it is an ordinary member, as are the characters beside it.
        if (fmt[1] == '-' && fmt[2] != '\0' && fmt[2] != ']' && static_cast<unsigned char>(fmt[2]) >= lo) {
            // ch is wider than a char so that a range ending at 255 can finish; an unsigned char
            // would wrap to 0 and loop forever.
            for (unsigned int ch = lo; ch <= static_cast<unsigned char>(fmt[2]); ++ch) {
                member[ch] = true;
            }
            fmt += 3;
        } else {
            member[lo] = true;
            ++fmt;
        }
    }
    if (*fmt != ']') {
        return nullptr;
    }
    for (int i = 0; i < 256; ++i) {
        // Flips every entry when '^' was given and copies it otherwise.
        set[i] = member[i] != negate;
    }
    return fmt + 1;
}

Outcome ScanInteger(ScanSource &src, const Conversion &cv, va_list &args)
{
    int base = 10;
    switch (cv.conv) {
        case 'i': base = 0; break;
        case 'o': base = 8; break;
        case 'x':
        case 'X': base = 16; break;
        default: break;
    }
    // Leading blanks are skipped before the width applies. Reaching the end here is an input
    // failure, whereas a wrong character later is a match failure.
    if (src.SkipSpace() == EOF) {
        return Outcome::INPUT_FAIL;
    }
    char buf[kNumberMax];
    // base goes in by reference: for %i it comes back as 8, 10 or 16, and the conversion below
    // must use that same base.
    if (CollectInteger(src, cv.width, base, buf) == 0) {
        return Outcome::MATCH_FAIL;
    }
    if (cv.suppress) {
        return Outcome::OK;
    }
    bool isSigned = cv.conv == 'd' || cv.conv == 'i';
    // Values beyond long long or unsigned long long are clamped by strtoll and strtoull before the
    // store narrows them.
    if (isSigned) {
        StoreSigned(args, cv.len, std::strtoll(buf, nullptr, base));
    } else {
        StoreUnsigned(args, cv.len, std::strtoull(buf, nullptr, base));
    }
    return Outcome::OK;
}

Outcome ScanFloat(ScanSource &src, const Conversion &cv, va_list &args)
{
    if (src.SkipSpace() == EOF) {
        return Outcome::INPUT_FAIL;
    }
    char buf[kNumberMax];
    if (CollectFloat(src, cv.width, buf) == 0) {
        return Outcome::MATCH_FAIL;
    }
    if (cv.suppress) {
        return Outcome::OK;
    }
    // Plain %f writes a float; a double needs %lf and a long double %Lf, so the caller's pointer
    // has to match.
    if (cv.len == LenMod::BIG_L) {
        *va_arg(args, long double *) = std::strtold(buf, nullptr);
    } else if (cv.len == LenMod::L) {
        *va_arg(args, double *) = std::strtod(buf, nullptr);
    } else {
        *va_arg(args, float *) = std::strtof(buf, nullptr);
    }
    return Outcome::OK;
}

const char *ParseConversion(const char *fmt, Conversion &cv)
{
    if (*fmt == '*') {
        cv.suppress = true;
        ++fmt;
    }
    while (*fmt >= '0' && *fmt <= '9') {
        // Stops adding digits once the width reaches BOUNDS_MAX_LEN, so a long digit string cannot
        // overflow it. The remaining digits are still skipped.
        if (cv.width < BOUNDS_MAX_LEN) {
            cv.width = cv.width * 10 + static_cast<size_t>(*fmt - '0');
        }
        ++fmt;
    }
    switch (*fmt) {
        case 'h':
            ++fmt;
            cv.len = LenMod::H;
            if (*fmt == 'h') {
                ++fmt;
                cv.len = LenMod::HH;
            }
            break;
        case 'l':
            ++fmt;
            cv.len = LenMod::L;
            if (*fmt == 'l') {
                ++fmt;
                cv.len = LenMod::LL;
            }
            break;
        case 'j': ++fmt; cv.len = LenMod::J; break;
        case 'z': ++fmt; cv.len = LenMod::Z; break;
        case 't': ++fmt; cv.len = LenMod::T; break;
        case 'L': ++fmt; cv.len = LenMod::BIG_L; break;
        default: break;
    }
    cv.conv = *fmt;
    // At the end of the format the pointer stays on the terminator, so the caller does not step
    // past it. The '\0' left in conv then becomes a FORMAT_ERROR.
    return *fmt == '\0' ? fmt : fmt + 1;
}

// Runs one conversion; fmt points behind it and may move past a scan set.
Outcome RunConversion(ScanSource &src, Conversion &cv, const char *&fmt, va_list &args)
{
    switch (cv.conv) {
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            return ScanInteger(src, cv, args);
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            return ScanFloat(src, cv, args);
        case 's':
            if (src.SkipSpace() == EOF) {
                size_t size = 0;
                char *dest = TakeBuffer(args, cv, size);
                // Input ended before the field began; the buffer is emptied so the caller does not
                // read an earlier value.
                if (dest != nullptr && size > 0) {
                    dest[0] = '\0';
                }
                return Outcome::INPUT_FAIL;
            }
            return ScanChars(src, cv, args, [](int c) { return std::isspace(c) == 0; });
        case 'c':
            return ScanFixedChars(src, cv, args);
        case '[': {
            bool set[256];
            const char *next = ParseScanSet(fmt, set);
            if (next == nullptr) {
                return Outcome::FORMAT_ERROR;
            }
            // The set follows the '[' in the format, so fmt must move behind its ']' or Scan would
            // match the set as literal text.
            fmt = next;
            return ScanChars(src, cv, args, [&set](int c) { return set[static_cast<unsigned char>(c)]; });
        }
        case 'n':
            // %n takes an argument but reads no input, so it succeeds even at the end of the
            // input.
            if (!cv.suppress) {
                StoreSigned(args, cv.len, static_cast<long long>(src.consumed));
            }
            return Outcome::OK;
        default:
            return Outcome::FORMAT_ERROR;
    }
}

int Scan(ScanSource &src, const char *format, va_list &args)
{
    int assigned = 0;
    bool converted = false;
    const char *fmt = format;
    // EOF is reported only if no conversion succeeded before the input ran out. A suppressed one
    // counts as success: "%*d %d" on "5" returns 0, not EOF.
    auto inputFailure = [&]() { return (assigned == 0 && !converted) ? EOF : assigned; };
    while (*fmt != '\0') {
        auto fc = static_cast<unsigned char>(*fmt);
        if (std::isspace(fc)) {
            while (std::isspace(static_cast<unsigned char>(*fmt))) {
                ++fmt;
            }
            // Blanks in the format match any amount of blank input, including none.
            src.SkipSpace();
            continue;
        }
        if (fc != '%' || fmt[1] == '%') {
            if (fc == '%') {
                ++fmt;
                // "%%" skips blanks before it matches a percent sign; other literal characters
                // must match at once.
                src.SkipSpace();
            }
            int c = src.Get();
            if (c != static_cast<unsigned char>(*fmt)) {
                src.Unget(c);
                return c == EOF ? inputFailure() : assigned;
            }
            ++fmt;
            continue;
        }
        Conversion cv;
        fmt = ParseConversion(fmt + 1, cv);
        Outcome outcome = RunConversion(src, cv, fmt, args);
        switch (outcome) {
            case Outcome::OK:
                // %n neither counts as an assignment nor prevents a later EOF result.
                if (cv.conv != 'n') {
                    converted = true;
                    if (!cv.suppress) {
                        ++assigned;
                    }
                }
                break;
            case Outcome::MATCH_FAIL: return assigned;
            case Outcome::INPUT_FAIL: return inputFailure();
            case Outcome::FORMAT_ERROR: return EOF;
        }
    }
    return assigned;
}

} // namespace

extern "C" int sscanf_s(const char *buffer, const char *format, ...)
{
    if (buffer == nullptr || format == nullptr) {
        return EOF;
    }
    ScanSource src;
    src.text = buffer;
    va_list args;
    va_start(args, format);
    int ret = Scan(src, format, args);
    va_end(args);
    return ret;
}

extern "C" int fscanf_s(FILE *stream, const char *format, ...)
{
    if (stream == nullptr || format == nullptr) {
        return EOF;
    }
    ScanSource src;
    src.stream = stream;
    va_list args;
    va_start(args, format);
    // The stream stays locked for the whole scan because ScanSource reads with getc_unlocked,
    // which does no locking itself. It also keeps other threads from taking characters in the
    // middle of a scan.
    flockfile(stream);
    int ret = Scan(src, format, args);
    funlockfile(stream);
    va_end(args);
    return ret;
}
