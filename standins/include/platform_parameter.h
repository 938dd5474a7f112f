/*
 * System parameters: an in-memory, thread-safe store shared by everything
 * in the process. At first use it is seeded from the file named by the
 * environment variable OSTREL_RIL_PARAMS (lines "key=value"; blank lines
 * and lines starting with '#' are ignored; the value is kept exactly as it
 * stands after the first '=', only the line end is dropped).
 */
#ifndef STANDIN_PLATFORM_PARAMETER_H
#define STANDIN_PLATFORM_PARAMETER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Largest value the store keeps, terminator included. */
#define PARAM_VALUE_LEN_MAX 92

#define PARAM_ERR_INVALID (-1)   /* NULL argument, empty key, zero length */
#define PARAM_ERR_NOT_FOUND (-2) /* not set and no default */
#define PARAM_ERR_TOO_LONG (-3)  /* value (or default) does not fit */

/*
 * Copies the value of `key` into `value` (len bytes, terminated), or `def`
 * when the key is not set. Returns the length copied, or a negative error;
 * when the stored value does not fit, the default is copied instead (if it
 * fits) and PARAM_ERR_TOO_LONG is returned. On any other error `value` is
 * left untouched.
 */
int GetParameter(const char *key, const char *def, char *value, uint32_t len);

/* 0 on success; a negative error for NULL, an empty key or a value of
 * PARAM_VALUE_LEN_MAX characters or more. */
int SetParameter(const char *key, const char *value);

/* Test hooks. Clear empties the store (the seed file is not read again). */
void StandinParamClear(void);
/* Adds the key=value lines of a file; returns the number of entries taken
 * or a negative error when the file cannot be read. */
int StandinParamLoadFile(const char *path);

#ifdef __cplusplus
}
#endif

#endif
