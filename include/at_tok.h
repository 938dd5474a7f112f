/*
 * The AT answer tokenizer and the text conversions shared by every
 * subsystem: hexadecimal text, UCS-2 and UTF-8, CME error mapping, the
 * allocation-size guard and the prefix test.
 *
 * The tokenizer works in place on a modifiable line. A cursor points at the
 * next field; taking a field cuts the line behind it and moves the cursor
 * past the following ','; the cursor becomes NULL when the line is used up.
 * Strings handed out point into the line and live as long as the line.
 *
 *     char *cur = line;                      // "+CREG: 2,1,\"1A2B\",\"01234567\",7"
 *     AtTokStart(&cur);                      // behind the ':'
 *     AtTokNextInt(&cur, &n);                // 2
 *     ...
 */
#ifndef OSTREL_RIL_AT_TOK_H
#define OSTREL_RIL_AT_TOK_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Largest allocation taken from a request or a modem answer. */
#define RIL_MAX_MALLOC_SIZE 20480

/*
 * Every tokenizer call gives 0 on success and -1 on failure; a NULL cursor
 * address or a NULL cursor gives -1. Blanks (space, 9 to 13) before a field
 * are skipped. A field that begins with '"' runs to the next '"' (or to the
 * end of the line when the closing quote is missing); otherwise it runs to
 * the next ','.
 */

/* Moves the cursor behind the first ':'; without one the cursor becomes NULL and -1. */
int32_t AtTokStart(char **cursor);

/*
 * Numeric fields. The number ends at the first character that is not a
 * digit of its base ("12abc" gives 12); a sign is accepted. A field without
 * a digit stores 0 and gives -1; a number outside the range of its type
 * gives -1 and leaves *out unchanged.
 */
int32_t AtTokNextInt(char **cursor, int32_t *out);        /* decimal */
int32_t AtTokNextHexInt(char **cursor, int32_t *out);     /* hexadecimal, 0 to FFFFFFFF in the 32-bit word */
int32_t AtTokNextLong(char **cursor, long *out);          /* decimal */
int32_t AtTokNextLongLong(char **cursor, uint64_t *out);  /* hexadecimal, 0 to FFFFFFFFFFFFFFFF */
/* A decimal 0 or 1; anything else gives -1 and leaves *out unchanged. */
int32_t AtTokNextBool(char **cursor, uint8_t *out);

/*
 * The next field without its quotes, pointing into the line. An empty field
 * (also the empty rest behind a final ',') gives "" and 0; *out is never
 * NULL on success.
 */
int32_t AtTokNextStr(char **cursor, char **out);
/*
 * The next field copied with its terminator into buffer (bufferSize bytes).
 * No field, no buffer, or a field that does not fit gives -1 and leaves ""
 * in a usable buffer; a field too long for it is consumed all the same.
 */
int32_t AtTokNextStrNew(char **cursor, char *buffer, size_t bufferSize);
/* True when the cursor is not NULL and points at a non-empty rest. */
bool AtTokHasMore(char **cursor);

/* Each of length bytes as two upper-case hexadecimal digits; no terminator is written. */
void HexToAscii(const uint8_t *data, int32_t length, char *text);
/*
 * Hexadecimal text of either case, two digits a byte, into data (length / 2
 * bytes). 0 on success and for length 0; -1 for NULL arguments, a negative
 * or odd length, or a character that is not a hexadecimal digit.
 */
int32_t AsciiToHex(const char *text, int32_t length, uint8_t *data);
/*
 * Hexadecimal text, four digits a UCS-2 code unit, as UTF-8 into buffer (no
 * terminator is written). Stops with 0 when fewer than four digits are left;
 * -1 for NULL arguments, a negative length, a character that is not a
 * hexadecimal digit, or a character that does not fit in bufferLength bytes.
 */
int32_t HexToUtf8(const char *hexText, int32_t length, char *buffer, int32_t bufferLength);
/* Two hexadecimal digits to one byte; a character that is not a digit counts as 0. */
uint8_t SemiByteCharsToByte(char high, char low);
/*
 * Writes the UTF-8 form of one code unit (1 to 3 bytes) at *out and advances
 * *out; gives 0 and writes nothing when it would pass end, else 1.
 */
int32_t Ucs2ToUtf8(char **out, const char *end, uint16_t codeUnit);

/* CME 303 to 305 set VRIL_E_CME_303_305, CME 171 sets VRIL_E_CME_171; others leave *error. */
void ConvertCmeErr2RilErr(int32_t cmeError, int32_t *error);
/* True (refused, and logged) for 0 and for anything above RIL_MAX_MALLOC_SIZE. */
bool IsMallocSizeExceed(size_t size);
/* True when prefix begins text; false when either is NULL. */
bool StrStartsWith(const char *text, const char *prefix);

#ifdef __cplusplus
}
#endif

#endif
