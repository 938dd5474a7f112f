/*
 * Platform adaptation used by every subsystem: the log call, system
 * parameters, the counted wake lock and the file-system root.
 */
#ifndef OSTREL_RIL_PLATFORM_H
#define OSTREL_RIL_PLATFORM_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#include <string>
#include <string_view>
extern "C" {
#endif

/* Log levels, the platform's own numbers. */
enum {
    ADP_LOG_DEBUG = 3,
    ADP_LOG_INFO = 4,
    ADP_LOG_WARN = 5,
    ADP_LOG_ERROR = 6,
};

/* Module tags. */
#define TAG_RIL "RIL_GU"
#define TAG_CHAN "CHAN"
#define TAG_AT "AT"
#define TAG_CLOUD "CLOUD"
#define TAG_VENDOR "Rilvendor"

#define ADP_LOG_BUFFER_SIZE 1024
#define PROPERTY_VALUE_MAX 92

int32_t ADP_LogPrint(int32_t level, const char *moduleTag, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

int32_t property_get(const char *key, char *value, const char *defaultValue);
int32_t property_get_int32(const char *key, int32_t defaultValue);
int32_t property_set(const char *key, const char *value);

void acquire_wake_lock(int32_t lockType, const char *name);
void release_wake_lock(const char *name);

#ifdef __cplusplus
}

/*
 * The integer parameters of the library: the key's text when it is a whole
 * decimal number in the int32 range (an optional minus sign and digits,
 * nothing else), else the default.
 */
int32_t PropertyGetDecimal(const char *key, int32_t defaultValue);

/* True when the parameter reads exactly "true". */
bool PropertyIsTrue(const char *key, const char *defaultValue);

/*
 * Every absolute path the library opens, creates, lists, stats or resolves
 * goes through here: under OSTREL_RIL_ROOT when that variable is set (read
 * once), unchanged otherwise.
 */
std::string RilPath(std::string_view absolutePath);

/*
 * realpath of RilPath(path) into resolved. Under a test root a result that
 * is neither the root itself nor below it fails too (errno EACCES), so no
 * link can lead a read out of the root. False on failure, errno set.
 */
bool RilRealPath(std::string_view path, std::string &resolved);
#endif

#endif
