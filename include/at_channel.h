/*
 * The AT channel engine: channel configuration, command threads, the reader
 * thread, line I/O, line classification and the send family.
 *
 * Every sender runs on a command thread and uses the AT context of that
 * thread's channel: it writes one command, waits until the reader thread
 * has collected the answer, and receives the answer as an AtResponse that
 * it owns from then on (FreeAtResponse, or AtResponsePtr in C++).
 */
#ifndef OSTREL_AT_CHANNEL_H
#define OSTREL_AT_CHANNEL_H

#include <pthread.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <time.h>
#include "ril_queue.h"

#ifdef __cplusplus
#include <atomic>
#include <memory>
extern "C" {
#endif

#define AT_DEVICE_PATH_LEN 15
#define AT_READ_BUFFER_SIZE 6144
/* Deadline of a command and of the "AT" probe that follows a time-out. */
#define AT_COMMAND_TIMEOUT_MS 420000
#define AT_PROBE_TIMEOUT_MS 1000

/* AT layer results. */
enum {
    AT_ERROR_GENERIC = -1,        /* no AT context, or another failure */
    AT_ERROR_COMMAND_PENDING = -2,
    AT_ERROR_CHANNEL_CLOSED = -3,
    AT_ERROR_TIMEOUT = -4,
    AT_ERROR_ON_READER_THREAD = -5,
    AT_ERROR_INVALID_RESPONSE = -6, /* success final line without the expected line */
    AT_ERROR_WRITE_FAILED = -7,
};

/* What the pending command keeps of the lines before its final line. */
typedef enum {
    NO_RESULT = 0,  /* nothing */
    NUMERIC = 1,    /* one line that begins with a digit */
    SINGLELINE = 2, /* the first line that begins with the prefix */
    MULTILINE = 3,  /* every line that begins with the prefix */
    EVERY_LINE = 4, /* every line */
} AtCommandType;

typedef struct AtLine {
    struct AtLine *next;
    char *line;
} AtLine;

typedef struct {
    int32_t success;       /* 1 after a success final line, 0 after an error final line */
    char *finalResponse;   /* copy of the final line */
    AtLine *intermediates; /* kept lines, in arrival order once handed out */
} AtResponse;

typedef void (*ReaderClosedFunc)(void);

#ifdef __cplusplus
#define AT_ATOMIC(type) std::atomic<type>
#else
#define AT_ATOMIC(type) type
#endif

/*
 * The AT state of one channel. The command mutex joins the channel's
 * sender and the reader thread: the fields from commandType to response,
 * copsAbortPending, responseComplete, pduTimedOut and commandDeadline are
 * only touched under it. The read
 * buffer and the pending SMS header belong to the reader thread.
 */
typedef struct AtContext {
    int32_t modemId;
    int32_t channel;
    AT_ATOMIC(int32_t) fd; /* -1 when closed; closed only under the command mutex */
    OnUnsolicitedFunc unsolHandler;
    char readBuffer[AT_READ_BUFFER_SIZE + 1];
    char *lineStart;
    pthread_mutex_t commandMutex;
    pthread_cond_t commandCond; /* on the monotonic clock */
    int32_t commandType;
    const char *responsePrefix;
    const char *smsPdu; /* what is still to be written at the next ">" prompt */
    char *pendingSmsHeader;
    AtResponse *response; /* the pending command's answer; NULL when none is pending */
    OnTimeoutFunc timeoutHandler;
    ReaderClosedFunc readerClosedCallback;
    AT_ATOMIC(int32_t) readerClosed;
    AT_ATOMIC(int32_t) timeoutMs;
    char *readEnd;
    uint8_t copsAbortPending;
    uint8_t responseComplete; /* the final line has been seen, or the command ended without one (pduTimedOut) */
    uint8_t pduTimedOut; /* the channel did not take a PDU piece in time: the command ends as timed out */
    struct timespec commandDeadline; /* of the pending command, on the monotonic clock */
    AT_ATOMIC(int32_t) refCount; /* the command thread and the reader each hold one */
    AT_ATOMIC(uint32_t) senderWakes; /* counts the broadcasts of commandCond: ends a sender's spin */
} AtContext;

#undef AT_ATOMIC

/* Channel configuration. */
void InitSupportSixAtChannelFlag(void);
bool IsSupportSixAtChan(void);
void InitStatisticsAtCmdFeature(void);
bool GetStatisticsAtCmdFeature(void);
int32_t GetChannelNumFromProp(int32_t modems);
void FillAtChannelValue(char paths[AT_CHAN_MAX][AT_DEVICE_PATH_LEN]);

void SetChannelOneBusyStateWithModemId(bool busy, int32_t modemId);
bool IsChannelOneBusyWithModemId(int32_t modemId);

/* Command threads and the reader thread. */
int32_t AsyncCmdInit(int32_t channel, const char *devicePath, OnUnsolicitedFunc onUnsolicited,
    OnRequestFunc onRequest, OnTimeoutFunc onTimeout);
void *CmdLoop(void *radioInfo);
int32_t InitReaderLoop(void);
/* Detached attributes of the command threads of one modem; NULL for an invalid modem. */
pthread_attr_t *GetThreadAttr(int32_t modemId);

/* Registries. */
int32_t InitializeAtContext(int32_t channel);
AtContext *GetAtContext(void);
void SetAtContextWithIndex(int32_t modemId, int32_t channel, AtContext *ac);
/*
 * The registered context, or NULL. The pointer stays valid only while the
 * channel's command thread has not closed its port: use it on that thread.
 */
AtContext *GetAtContextWithIndex(int32_t modemId, int32_t channel);
int32_t GetChannelFd(int32_t channel);
void SetChannelFd(int32_t channel, int32_t fd);
pthread_t GetTidReader(void);
void SetTidReader(pthread_t tid);

/* Line I/O. */
/* 0, -1, or -3 when the channel is closed. */
int32_t Writeline(AtContext *ac, const char *command);
/*
 * Reads what the channel has and gives its first complete line in *line
 * (NULL when there is none yet). 0 after a read, 1 at the end of file, -1
 * after a read error or when the channel is closed.
 */
int32_t ReadLine(AtContext *ac, char **line);
/* The next complete line of the same read, or NULL. */
void ReadLineInner(AtContext *ac, char **line);
void PrintReadLine(bool printPlain, const AtContext *ac, const char *line);
void CloseAtPort(void);
void CloseSenderAtPort(void);
void ReaderClosed(void);

/* Line classification, on the reader thread. */
void ProcessLine(AtContext *ac, char *line);
void ProcSmsLine(AtContext *ac, char *line);

/*
 * The send family. 0 when a final line arrived (success tells which) or a
 * negative AT layer result; a negative result never hands out an answer
 * (*out is NULL). out may be NULL when the answer is not wanted. A
 * manual-search "AT+COPS=?" on a modem that aborts manual searches answers
 * 0 at once with *out NULL: the result arrives as an unsolicited line.
 */
int32_t SendAtCommand(const char *command, AtResponse **out);
int32_t SendNumericAtCommand(const char *command, AtResponse **out);
int32_t SendSingleLineAtCommand(const char *command, const char *prefix, AtResponse **out);
int32_t SendMultilineAtCommand(const char *command, const char *prefix, AtResponse **out);
int32_t SendSmsAtCommand(const char *command, const char *pdu, const char *prefix, AtResponse **out);
int32_t AtSendCommandFull(const char *command, int32_t type, const char *prefix, const char *pdu,
    AtResponse **out);
/* The same with the caller holding the command mutex of the calling thread's channel. */
int32_t AtSendCommandFullNolock(const char *command, int32_t type, const char *prefix, const char *pdu,
    AtResponse **out);

/*
 * Sends a command without answer lines and keeps no answer: 0 only when the
 * modem answered a success final line; the negative send result, or -1
 * after an error final line. With a caller name, a failure is logged as
 * "[<caller>] m<modem>, cmd return errno: <result>"; NULL logs nothing.
 */
int32_t SendAtCommandExpectOk(const char *caller, const char *command);

void FreeAtResponse(AtResponse *response);
/* The number of a "+CME ERROR:" (resp. "+CMS ERROR:") final line; 0 on success, -1 otherwise. */
int32_t GetAtCmeError(const AtResponse *response);
int32_t GetAtCmsError(const AtResponse *response);

#ifdef __cplusplus
}

struct AtResponseDeleter {
    void operator()(AtResponse *response) const { FreeAtResponse(response); }
};
/* Owns an answer and releases it on every way out. */
using AtResponsePtr = std::unique_ptr<AtResponse, AtResponseDeleter>;

#include <string>
/*
 * A command as a log line outside the engine may quote it: whole when no
 * masking keyword of the AT trace marks it, else only its text up to and
 * including the first '=' followed by "***".
 */
std::string MaskedAtCommandText(const char *command);
#endif

#endif
