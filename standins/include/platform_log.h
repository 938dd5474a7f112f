/*
 * The platform log. Every record becomes one line, written with a single
 * write to the file named by OSTREL_RIL_LOG (standard error when unset):
 *   <level letter> <tag> <formatted text>
 * with D, I, W, E for levels 3 to 6 (F for 7, '?' otherwise). The format
 * is printf's, with the privacy markers "%{public}" and "%{private}"
 * read as a plain '%' conversion.
 */
#ifndef STANDIN_PLATFORM_LOG_H
#define STANDIN_PLATFORM_LOG_H

#ifdef __cplusplus
extern "C" {
#endif

#define LOG_CORE 3

/*
 * buildId and fmtOffset name the format in a log-format dictionary; the
 * stand-in has none and ignores them. Returns the length of the text, or
 * -1 for a NULL format or tag.
 */
int HiLogPrintDictNew(int type, int level, unsigned int domain, const char *tag, unsigned int buildId,
    unsigned int fmtOffset, const char *fmt, ...);

/*
 * Test hook: every record is also handed to `sink` (level, platform tag,
 * formatted text), in the order the lines are written. The sink runs under
 * the log's lock: it must not log. NULL removes it; once this returns, the
 * previous sink is never called again.
 */
typedef void (*StandinLogSink)(int level, const char *tag, const char *text, void *ctx);
void StandinLogSetSink(StandinLogSink sink, void *ctx);

/* Test hook: reads OSTREL_RIL_LOG again and reopens the output. */
void StandinLogReopen(void);

#ifdef __cplusplus
}
#endif

#endif
