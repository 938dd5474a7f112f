/*
 * Bounds-checked copy, format and scan functions.
 *
 * Copy functions return EOK (0) on success, else an error:
 *   EINVAL  NULL destination, destMax 0 or above BOUNDS_MAX_LEN (nothing
 *           written), or NULL source / unterminated destination string
 *   ERANGE  the destination is too small
 *   EBOUNDS_OVERLAP  source and destination overlap (memcpy_s and the
 *           string functions)
 * On an error with a usable destination, memcpy_s and memmove_s zero it,
 * memset_s fills destMax bytes, and the string functions leave it an empty
 * string: nothing is ever written past destMax.
 *
 * Format functions return the length written, or -1 on error or
 * truncation. vsnprintf_s/snprintf_s write at most min(count, destMax - 1)
 * characters: when count < destMax the caller asked for a cut, and the
 * destination keeps the first count characters (terminated) with -1; when
 * the output does not fit destMax - 1 the destination is left empty. The
 * destination is always terminated when it is usable.
 *
 * sscanf_s/fscanf_s read like sscanf/fscanf; %s, %c and %[ take a size
 * argument after the pointer, read as an unsigned int (pass sizeof(buf) or
 * an int). A field that does not fit (with its terminator for %s and %[)
 * is a matching failure: the destination gets an empty string (%s, %[) and
 * the count of fields assigned so far is returned. Conversions: d i u o x X
 * with hh h l ll j z t, f e g a E G A with l L, s c [ n %, field widths and
 * '*' suppression. EOF when input ends before the first conversion or on a
 * NULL argument or an unknown conversion.
 */
#ifndef STANDIN_PLATFORM_BOUNDS_H
#define STANDIN_PLATFORM_BOUNDS_H

#include <errno.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int errno_t;

#ifndef EOK
#define EOK 0
#endif
#define EBOUNDS_OVERLAP 180
#define BOUNDS_MAX_LEN 0x7fffffffUL

errno_t memcpy_s(void *dest, size_t destMax, const void *src, size_t count);
errno_t memset_s(void *dest, size_t destMax, int c, size_t count);
errno_t memmove_s(void *dest, size_t destMax, const void *src, size_t count);
errno_t strcpy_s(char *strDest, size_t destMax, const char *strSrc);
errno_t strncpy_s(char *strDest, size_t destMax, const char *strSrc, size_t count);
errno_t strcat_s(char *strDest, size_t destMax, const char *strSrc);
errno_t strncat_s(char *strDest, size_t destMax, const char *strSrc, size_t count);

int sprintf_s(char *strDest, size_t destMax, const char *format, ...) __attribute__((format(printf, 3, 4)));
int snprintf_s(char *strDest, size_t destMax, size_t count, const char *format, ...)
    __attribute__((format(printf, 4, 5)));
int vsnprintf_s(char *strDest, size_t destMax, size_t count, const char *format, va_list argList)
    __attribute__((format(printf, 4, 0)));

int sscanf_s(const char *buffer, const char *format, ...);
int fscanf_s(FILE *stream, const char *format, ...);

/* strtok_r with checks: NULL delimiters or context, or no string to go on with, give NULL. */
char *strtok_s(char *strToken, const char *strDelimit, char **context);

#ifdef __cplusplus
}
#endif

#endif
