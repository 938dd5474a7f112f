// AT line classification on the reader thread and the send family on the
// command threads: final lines, intermediate lines, SMS pairs, the PDU at
// the prompt, the time-out probe, CME/CMS errors and the screen-off AT
// statistics.
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "at_channel.h"
#include "at_engine_internal.h"
#include "at_tok.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace {

constexpr int32_t WRITE_TRIES = 5;
constexpr size_t PDU_PIECE = 1500;
constexpr char CTRL_Z = 0x1A;
// How long the reader may wait for a channel to take a PDU piece: it reads
// every channel of every modem, and a modem that stops draining its input
// must not stop them all.
constexpr int32_t PROMPT_WRITE_LIMIT_MS = 1000;
constexpr int32_t ZQD_AT_TIMEOUT = 242;
constexpr size_t ZQD_AT_TIMEOUT_WORDS = 31;
constexpr int32_t ZQD_AT_STATISTICS = 234;
const char *const MANUAL_SEARCH = "AT+COPS=?";
// A sender's spin before it sleeps (SpinForAnswerLocked): its longest
// time, how many senders may spin at once, its looks at the wake-up count
// between two looks at the clock, and its tries to take the command mutex
// back before it waits for it.
constexpr long ANSWER_SPIN_US = 150;
constexpr int32_t MAX_SPINNING_SENDERS = 2;
constexpr int32_t SPIN_CHECKS = 32;
constexpr int32_t RELOCK_TRIES = 256;

const char *const g_finalSuccess[] = { "OK", "CONNECT" };
const char *const g_finalError[] = {
    "ERROR", "+CMS ERROR:", "+CME ERROR:", "COMMAND NOT SUPPORT", "NO CARRIER", "NO DIALTONE", "BUSY", "NO ANSWER",
    "ABORT",
};
// Headers whose next line is their PDU.
const char *const g_smsHeaders[] = { "+CMT:", "^BST:", "+CDS:", "+CBM:" };

template <size_t N>
bool StartsWithAny(const char *line, const char *const (&prefixes)[N])
{
    for (const char *prefix : prefixes) {
        if (StrStartsWith(line, prefix)) {
            return true;
        }
    }
    return false;
}

bool IsSmsHeader(const char *line)
{
    return StartsWithAny(line, g_smsHeaders);
}

// A time on the monotonic clock, ms from now.
struct timespec DeadlineAfter(int32_t ms)
{
    struct timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += ms / 1000;
    deadline.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    return deadline;
}

// The deadline of a command that waits without one.
struct timespec NoDeadline()
{
    return { std::numeric_limits<time_t>::max(), 0 };
}

bool IsEarlier(const struct timespec &a, const struct timespec &b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}

// ---- the reader's side -----------------------------------------------------

void CompleteResponseLocked(AtContext *ac, const char *line, int32_t success)
{
    ac->response->success = success;
    ac->response->finalResponse = strdup(line);
    if (ac->response->finalResponse == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] strdup line return null pointer", __func__);
    }
    ac->responseComplete = 1;
    at_engine::WakeSenderLocked(ac);
}

void AddIntermediateLocked(AtContext *ac, const char *line)
{
    AtLine *node = static_cast<AtLine *>(calloc(1, sizeof(AtLine)));
    char *copy = strdup(line);
    if (node == nullptr || copy == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] m%d line dropped: out of memory", __func__, ac->modemId);
        free(node);
        free(copy);
        return;
    }
    node->line = copy;
    node->next = ac->response->intermediates;
    ac->response->intermediates = node;
}

void HandleUnsolicitedLocked(AtContext *ac, const char *line)
{
    if (ac->unsolHandler == nullptr) {
        return;
    }
    if (ac->copsAbortPending != 0 && (StrStartsWith(line, "+CME ERROR:") || StrStartsWith(line, "+COPS:"))) {
        ac->copsAbortPending = 0;
        ac->unsolHandler(line, MANUAL_SEARCH);
        return;
    }
    ac->unsolHandler(line, nullptr);
}

// The pending command of a channel that did not take its PDU piece: it
// ends as if no final line had come in time, and its sender goes the way of
// a time-out (fault record, probe, time-out handler).
void EndStalledCommandLocked(AtContext *ac)
{
    ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] m%d_%d PDU not taken, command times out", __func__, ac->modemId,
        ac->channel);
    ac->smsPdu = nullptr;
    ac->pduTimedOut = 1;
    ac->responseComplete = 1;
    at_engine::WakeSenderLocked(ac);
}

// At a ">" prompt: the rest of the PDU with Ctrl-Z when it is short enough,
// else its next piece as a line of its own. The write waits for the channel
// at most a short while, and never past the command's deadline.
void WritePduAtPromptLocked(AtContext *ac)
{
    const char *pdu = ac->smsPdu;
    size_t len = strlen(pdu);
    bool last = len <= PDU_PIECE;
    ac->smsPdu = last ? nullptr : pdu + PDU_PIECE;
    bool open = ac->fd.load(std::memory_order_relaxed) >= 0 && ac->readerClosed.load(std::memory_order_relaxed) == 0;
    if (!open) {
        return;
    }
    at_engine::TracePduPiece(ac);
    struct timespec deadline = DeadlineAfter(PROMPT_WRITE_LIMIT_MS);
    if (IsEarlier(ac->commandDeadline, deadline)) {
        deadline = ac->commandDeadline;
    }
    if (at_engine::WriteChannel(ac, pdu, last ? len : PDU_PIECE, last ? CTRL_Z : '\r', &deadline) ==
        AT_ERROR_TIMEOUT) {
        EndStalledCommandLocked(ac);
    }
}

bool IsPrompt(const char *line)
{
    return strcmp(line, ">") == 0 || strcmp(line, "> ") == 0;
}

// A line offered to the pending command: kept in its answer, or not its own.
bool TakeIntoResponseLocked(AtContext *ac, const char *line)
{
    const AtResponse *response = ac->response;
    switch (ac->commandType) {
        case NO_RESULT:
            return false;
        case NUMERIC:
            if (response->intermediates != nullptr || !isdigit(static_cast<unsigned char>(line[0]))) {
                return false;
            }
            break;
        case SINGLELINE:
            if (response->intermediates != nullptr || !StrStartsWith(line, ac->responsePrefix)) {
                return false;
            }
            break;
        case MULTILINE:
            if (!StrStartsWith(line, ac->responsePrefix)) {
                return false;
            }
            break;
        case EVERY_LINE:
            break;
        default:
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] Unsupported AT command type %d", __func__, ac->commandType);
            return false;
    }
    AddIntermediateLocked(ac, line);
    return true;
}

// ---- the sender's side -----------------------------------------------------

void ClearPendingLocked(AtContext *ac)
{
    FreeAtResponse(ac->response);
    ac->response = nullptr;
    ac->responsePrefix = nullptr;
    ac->smsPdu = nullptr;
    ac->commandType = NO_RESULT;
    ac->responseComplete = 0;
    ac->pduTimedOut = 0;
}

AtLine *ReverseLines(AtLine *head)
{
    AtLine *reversed = nullptr;
    while (head != nullptr) {
        AtLine *next = head->next;
        head->next = reversed;
        reversed = head;
        head = next;
    }
    return reversed;
}

bool IsAnswerDone(const AtContext *ac)
{
    return ac->responseComplete != 0 || ac->readerClosed.load(std::memory_order_relaxed) != 0;
}

void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Senders spinning now, across all channels.
std::atomic<int32_t> g_spinningSenders { 0 };

// Before a sender sleeps on commandCond it keeps its processor a short
// while, the command mutex released, in case the answer is close: a
// sleeping sender costs the reader a wake-up and itself the time the
// system takes to run it again, on a busy machine as long as the exchange
// itself. It stops at the first wake-up announced (WakeSenderLocked) or
// when its time is up, and returns with the mutex held again; the caller
// then looks at the answer under it as before. Only a sender with a command
// outstanding spins, never an idle thread, and only a few at a time, so
// that spinners never crowd out the reader and the modem they wait for.
void SpinForAnswerLocked(AtContext *ac)
{
    if (g_spinningSenders.fetch_add(1, std::memory_order_relaxed) >= MAX_SPINNING_SENDERS) {
        g_spinningSenders.fetch_sub(1, std::memory_order_relaxed);
        return;
    }
    uint32_t seen = ac->senderWakes.load(std::memory_order_acquire);
    pthread_mutex_unlock(&ac->commandMutex);
    struct timespec until;
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_nsec += ANSWER_SPIN_US * 1000L;
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    bool woken = false;
    for (;;) {
        for (int32_t i = 0; i < SPIN_CHECKS && !woken; i++) {
            CpuRelax();
            woken = ac->senderWakes.load(std::memory_order_acquire) != seen;
        }
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (woken || !IsEarlier(now, until)) {
            break;
        }
        // Whatever else waits for this processor goes first.
        sched_yield();
    }
    g_spinningSenders.fetch_sub(1, std::memory_order_relaxed);
    // The reader announces the final line a moment before it lets go of the mutex.
    for (int32_t i = 0; woken && i < RELOCK_TRIES; i++) {
        if (pthread_mutex_trylock(&ac->commandMutex) == 0) {
            return;
        }
        CpuRelax();
    }
    pthread_mutex_lock(&ac->commandMutex);
}

// Waits for the final line or the channel's end until the command's
// deadline (none for a time-out of 0), which the reader sees too; false on
// the deadline.
bool WaitForAnswerLocked(AtContext *ac)
{
    int32_t timeoutMs = ac->timeoutMs.load(std::memory_order_relaxed);
    ac->commandDeadline = timeoutMs == 0 ? NoDeadline() : DeadlineAfter(timeoutMs);
    if (!IsAnswerDone(ac)) {
        SpinForAnswerLocked(ac);
    }
    while (!IsAnswerDone(ac)) {
        if (timeoutMs == 0) {
            pthread_cond_wait(&ac->commandCond, &ac->commandMutex);
        } else if (pthread_cond_timedwait(&ac->commandCond, &ac->commandMutex, &ac->commandDeadline) ==
            ETIMEDOUT) {
            return IsAnswerDone(ac);
        }
    }
    return true;
}

// Pause between two failed writes, with the command mutex released so the
// channel's lines go on being read; a closed channel ends it early.
void PauseBeforeRewriteLocked(AtContext *ac)
{
    struct timespec deadline = DeadlineAfter(at_engine::WriteRetryIntervalMs());
    while (ac->readerClosed.load(std::memory_order_relaxed) == 0) {
        if (pthread_cond_timedwait(&ac->commandCond, &ac->commandMutex, &deadline) == ETIMEDOUT) {
            return;
        }
    }
}

// The fault record of a command that got no final line: its text as the
// trace would show it, one character a word, never a secret parameter.
void ReportCommandTimeout(const char *command)
{
    if (command == nullptr || command[0] == '\0') {
        return;
    }
    std::array<int32_t, ZQD_AT_TIMEOUT_WORDS - 1> text {};
    size_t shown = std::min(at_engine::MaskedCommandLength(command), text.size());
    for (size_t i = 0; i < shown; i++) {
        text[i] = static_cast<unsigned char>(command[i]);
    }
    ReportZqdRecord(ZQD_AT_TIMEOUT, std::span<const int32_t>(text.data(), shown), ZQD_AT_TIMEOUT_WORDS);
}

// ---- screen-off AT statistics (modem 0) -------------------------------------

constexpr int32_t STAT_RING = 10;
constexpr size_t STAT_MAX_COMMAND = 199;
constexpr int32_t STAT_SCREEN_OFF_GRACE = 600;
constexpr int32_t STAT_WINDOW = 599;
constexpr int32_t STAT_QUIET_AFTER_REPORT = 7200;
constexpr size_t STAT_REPORTED = 3;
constexpr int32_t STAT_RECORD_MARK = 20; // a fixed mark, not a count of the words after it

struct AtStatEntry {
    int32_t value;
    int32_t time;
    int32_t index;
    int32_t count;
};

using at_engine::g_atStatMutex;
int32_t g_atCount = 0;                          // under g_atStatMutex
std::array<AtStatEntry, STAT_RING> g_atStatRing {}; // under g_atStatMutex

// The words of a statistics fault record after its kind. It is built under
// the statistics mutex and the command mutex and reported once the sender
// has let go of both: the host's report callback may reach either again.
using AtStatRecord = std::array<int32_t, 1 + 2 * STAT_REPORTED>;

// The command's name: without "AT" and the character after it, up to its
// parameters or query mark.
std::string AtCommandName(const char *command, size_t len)
{
    size_t start = std::min<size_t>(3, len);
    size_t end = start;
    while (end < len && strchr("=|^?", command[end]) == nullptr) {
        end++;
    }
    return std::string(command + start, end - start);
}

int32_t AtCommandValue(const std::string &name)
{
    int32_t value = 0;
    for (size_t i = 0; i < name.size(); i++) {
        value += static_cast<unsigned char>(name[i]) * (7 * static_cast<int32_t>(i) + 1);
    }
    return value;
}

AtStatRecord BuildAtStatisticsRecordLocked(int32_t now)
{
    SetOffScreenFirstTime(now + STAT_QUIET_AFTER_REPORT);
    ADP_LogPrint(ADP_LOG_WARN, TAG_CHAN, "[%s] Trigger ZQD exception reporting", __func__);
    std::vector<AtStatEntry> byValue;
    for (int32_t k = 1; k <= STAT_RING; k++) {
        // Oldest first, so that an aggregate keeps its first time.
        const AtStatEntry &entry = g_atStatRing[static_cast<size_t>((g_atCount - 1 + k) % STAT_RING)];
        if (entry.count == 0) {
            continue;
        }
        auto same = std::find_if(byValue.begin(), byValue.end(),
            [&entry](const AtStatEntry &e) { return e.value == entry.value; });
        if (same == byValue.end()) {
            byValue.push_back(entry);
        } else {
            same->count += entry.count;
            same->index = std::max(same->index, entry.index);
        }
    }
    std::stable_sort(byValue.begin(), byValue.end(), [](const AtStatEntry &a, const AtStatEntry &b) {
        return a.count != b.count ? a.count > b.count : a.index > b.index;
    });
    // The mark 20, then value and count of the three commands seen most.
    AtStatRecord words { STAT_RECORD_MARK };
    for (size_t i = 0; i < STAT_REPORTED && i < byValue.size(); i++) {
        const AtStatEntry &top = byValue[i];
        ADP_LogPrint(ADP_LOG_WARN, TAG_CHAN, "[%s] AT exception, %d, %d, %d, %d", __func__, top.value, top.time,
            top.index, top.count);
        words[1 + 2 * i] = top.value;
        words[2 + 2 * i] = top.count;
    }
    g_atCount = 0;
    g_atStatRing.fill(AtStatEntry {});
    return words;
}

// Ten commands within ten minutes, long after the screen went off, mean
// something keeps the modem awake: the record of the commands seen most,
// for the caller to report.
std::optional<AtStatRecord> AtCommandStatistics(const char *command)
{
    if (!GetStatisticsAtCmdFeature() || GetOstrelModemId() != 0) {
        return std::nullopt;
    }
    size_t len = strlen(command);
    if (len > STAT_MAX_COMMAND || GetScreenState() != 0) {
        return std::nullopt;
    }
    int32_t now = static_cast<int32_t>(time(nullptr));
    int32_t off = GetOffScreenFirstTime();
    std::lock_guard<std::mutex> guard(g_atStatMutex);
    if (off == 0 || now - off <= STAT_SCREEN_OFF_GRACE) {
        g_atCount = 0;
        return std::nullopt;
    }
    std::string name = AtCommandName(command, len);
    int32_t value = AtCommandValue(name);
    int32_t position = g_atCount % STAT_RING;
    g_atStatRing[static_cast<size_t>(position)] = { value, now, g_atCount, 1 };
    g_atCount++;
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_CHAN, "[%s] g_atCount = %d, idx = %d", __func__, g_atCount, position);
    bool masked = at_engine::FindMaskKeyword(command, nullptr, nullptr) != nullptr;
    std::string shown(command, at_engine::MaskedCommandLength(command));
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_CHAN, "[%s] command = %s, atCommandNew = %s, atValue = %d", __func__,
        shown.c_str(), masked ? "***" : name.c_str(), value);
    const AtStatEntry &oldest = g_atStatRing[static_cast<size_t>((position + 1) % STAT_RING)];
    if (now - oldest.time <= STAT_WINDOW) {
        return BuildAtStatisticsRecordLocked(now);
    }
    return std::nullopt;
}

void ReportAtStatistics(const std::optional<AtStatRecord> &record)
{
    if (record.has_value()) {
        ReportZqdRecord(ZQD_AT_STATISTICS, *record);
    }
}

int32_t SendExpectingLine(const char *command, int32_t type, const char *prefix, const char *pdu,
    AtResponse **out)
{
    AtResponse *response = nullptr;
    int32_t ret = AtSendCommandFull(command, type, prefix, pdu, &response);
    if (ret == 0 && response != nullptr && response->success != 0 && response->intermediates == nullptr) {
        FreeAtResponse(response);
        response = nullptr;
        ret = AT_ERROR_INVALID_RESPONSE;
    }
    if (out != nullptr) {
        *out = response;
    } else {
        FreeAtResponse(response);
    }
    return ret;
}

} // namespace

namespace at_engine {

std::mutex g_atStatMutex;
std::atomic<int32_t> g_commandTimeoutMs { AT_COMMAND_TIMEOUT_MS };
std::atomic<int32_t> g_writeRetryIntervalMs { WRITE_RETRY_INTERVAL_MS };

int32_t CommandTimeoutMs()
{
    return g_commandTimeoutMs.load(std::memory_order_relaxed);
}

int32_t WriteRetryIntervalMs()
{
    return g_writeRetryIntervalMs.load(std::memory_order_relaxed);
}

} // namespace at_engine

extern "C" {

void ProcessLine(AtContext *ac, char *line)
{
    if (IsSmsHeader(line) || ac->pendingSmsHeader != nullptr) {
        ProcSmsLine(ac, line);
        return;
    }
    at_engine::ContextLock lock(ac);
    at_engine::HandlerScope scope(ac);
    PrintReadLine(true, ac, line);
    if (ac->response == nullptr || ac->responseComplete != 0) {
        HandleUnsolicitedLocked(ac, line);
    } else if (StartsWithAny(line, g_finalSuccess)) {
        CompleteResponseLocked(ac, line, 1);
    } else if (StartsWithAny(line, g_finalError)) {
        CompleteResponseLocked(ac, line, 0);
    } else if (ac->smsPdu != nullptr && IsPrompt(line)) {
        WritePduAtPromptLocked(ac);
    } else if (!TakeIntoResponseLocked(ac, line)) {
        HandleUnsolicitedLocked(ac, line);
    }
}

void ProcSmsLine(AtContext *ac, char *line)
{
    if (IsSmsHeader(line)) {
        {
            at_engine::ContextLock lock(ac);
            PrintReadLine(true, ac, line);
        }
        free(ac->pendingSmsHeader);
        ac->pendingSmsHeader = strdup(line);
        if (ac->pendingSmsHeader == nullptr) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] strdup line return null pointer", __func__);
        }
        return;
    }
    {
        at_engine::ContextLock lock(ac);
        PrintReadLine(false, ac, line);
    }
    char *header = ac->pendingSmsHeader;
    ac->pendingSmsHeader = nullptr;
    if (header != nullptr && ac->unsolHandler != nullptr) {
        ac->unsolHandler(header, line);
    }
    free(header);
}

} // extern "C"

namespace {

// One command on the calling thread's channel, its command mutex held; a
// statistics record its writes gave is left in *statistics.
int32_t SendLocked(const char *command, int32_t type, const char *prefix, const char *pdu, AtResponse **out,
    std::optional<AtStatRecord> *statistics)
{
    if (out != nullptr) {
        *out = nullptr;
    }
    AtContext *ac = GetAtContext();
    if (ac == nullptr || command == nullptr) {
        return AT_ERROR_GENERIC;
    }
    if (ac->response != nullptr) {
        ClearPendingLocked(ac);
        return AT_ERROR_COMMAND_PENDING;
    }
    ac->commandType = type;
    for (int32_t attempt = 1;; attempt++) {
        int32_t written = Writeline(ac, command);
        if (std::optional<AtStatRecord> record = AtCommandStatistics(command)) {
            *statistics = record;
        }
        if (written == 0) {
            break;
        }
        if (written == AT_ERROR_CHANNEL_CLOSED) {
            ac->commandType = NO_RESULT;
            return AT_ERROR_CHANNEL_CLOSED;
        }
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] Writeline error: %d", __func__, written);
        if (attempt >= WRITE_TRIES) {
            ac->commandType = NO_RESULT;
            return AT_ERROR_WRITE_FAILED;
        }
        PauseBeforeRewriteLocked(ac);
    }
    ac->responsePrefix = prefix;
    ac->smsPdu = pdu;
    ac->responseComplete = 0;
    ac->response = static_cast<AtResponse *>(calloc(1, sizeof(AtResponse)));
    if (ac->response == nullptr) {
        ClearPendingLocked(ac);
        return AT_ERROR_GENERIC;
    }
    ac->copsAbortPending = 0;
    if (strcmp(command, MANUAL_SEARCH) == 0 && IsSupportAbortManualSearch()) {
        ac->copsAbortPending = 1;
        ADP_LogPrint(ADP_LOG_INFO, TAG_CHAN, "[%s] AT+COPS=? command, return now!", __func__);
        ClearPendingLocked(ac);
        return 0;
    }
    if (!WaitForAnswerLocked(ac) || ac->pduTimedOut != 0) {
        ReportCommandTimeout(command);
        ClearPendingLocked(ac);
        return AT_ERROR_TIMEOUT;
    }
    AtResponse *response = ac->response;
    ac->response = nullptr;
    response->intermediates = ReverseLines(response->intermediates);
    bool closed = ac->readerClosed.load(std::memory_order_relaxed) != 0;
    ClearPendingLocked(ac);
    if (closed) {
        FreeAtResponse(response);
        return AT_ERROR_CHANNEL_CLOSED;
    }
    if (out != nullptr) {
        *out = response;
    } else {
        FreeAtResponse(response);
    }
    return 0;
}

// The same taking the channel's command mutex; what the statistics found is
// reported once the mutex is released.
int32_t SendUnderCommandMutex(AtContext *ac, const char *command, int32_t type, const char *prefix, const char *pdu,
    AtResponse **out)
{
    std::optional<AtStatRecord> statistics;
    pthread_mutex_lock(&ac->commandMutex);
    int32_t ret = SendLocked(command, type, prefix, pdu, out, &statistics);
    pthread_mutex_unlock(&ac->commandMutex);
    ReportAtStatistics(statistics);
    return ret;
}

} // namespace

extern "C" {

// The caller holds the command mutex, so a statistics record is reported
// under it (the statistics mutex is released by then).
int32_t AtSendCommandFullNolock(const char *command, int32_t type, const char *prefix, const char *pdu,
    AtResponse **out)
{
    std::optional<AtStatRecord> statistics;
    int32_t ret = SendLocked(command, type, prefix, pdu, out, &statistics);
    ReportAtStatistics(statistics);
    return ret;
}

int32_t AtSendCommandFull(const char *command, int32_t type, const char *prefix, const char *pdu,
    AtResponse **out)
{
    if (out != nullptr) {
        *out = nullptr;
    }
    // The reader has no channel of its own and must never wait for a line.
    if (at_engine::IsReaderThread()) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] m%d called on the reader thread", __func__, GetOstrelModemId());
        return AT_ERROR_ON_READER_THREAD;
    }
    AtContext *ac = GetAtContext();
    if (ac == nullptr) {
        return AT_ERROR_GENERIC;
    }
    int32_t ret = SendUnderCommandMutex(ac, command, type, prefix, pdu, out);
    if ((ret == AT_ERROR_TIMEOUT || ret == AT_ERROR_WRITE_FAILED) && ac->timeoutHandler != nullptr) {
        ac->timeoutMs.store(AT_PROBE_TIMEOUT_MS, std::memory_order_relaxed);
        int32_t probe = SendUnderCommandMutex(ac, "AT", NO_RESULT, nullptr, nullptr, nullptr);
        if (probe < 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] m%d_%d< timeout", __func__, ac->modemId, ac->channel);
            ac->timeoutHandler();
        }
    }
    ac->timeoutMs.store(at_engine::CommandTimeoutMs(), std::memory_order_relaxed);
    return ret;
}

int32_t SendAtCommand(const char *command, AtResponse **out)
{
    return AtSendCommandFull(command, NO_RESULT, nullptr, nullptr, out);
}

int32_t SendAtCommandExpectOk(const char *caller, const char *command)
{
    AtResponse *answer = nullptr;
    int32_t ret = SendAtCommand(command, &answer);
    AtResponsePtr guard(answer);
    if (ret == 0 && answer != nullptr && answer->success != 0) {
        return 0;
    }
    if (caller != nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, cmd return errno: %d", caller, GetOstrelModemId(), ret);
    }
    return ret != 0 ? ret : -1;
}

int32_t SendNumericAtCommand(const char *command, AtResponse **out)
{
    return SendExpectingLine(command, NUMERIC, nullptr, nullptr, out);
}

int32_t SendSingleLineAtCommand(const char *command, const char *prefix, AtResponse **out)
{
    return SendExpectingLine(command, SINGLELINE, prefix, nullptr, out);
}

int32_t SendMultilineAtCommand(const char *command, const char *prefix, AtResponse **out)
{
    return AtSendCommandFull(command, MULTILINE, prefix, nullptr, out);
}

int32_t SendSmsAtCommand(const char *command, const char *pdu, const char *prefix, AtResponse **out)
{
    // Without a prefix (an acknowledgement with its report PDU) no line comes before the final one.
    if (prefix == nullptr) {
        return AtSendCommandFull(command, NO_RESULT, nullptr, pdu, out);
    }
    return SendExpectingLine(command, SINGLELINE, prefix, pdu, out);
}

void FreeAtResponse(AtResponse *response)
{
    if (response == nullptr) {
        return;
    }
    AtLine *line = response->intermediates;
    while (line != nullptr) {
        AtLine *next = line->next;
        free(line->line);
        free(line);
        line = next;
    }
    free(response->finalResponse);
    free(response);
}

static int32_t GetAtFinalError(const AtResponse *response, const char *prefix)
{
    if (response == nullptr) {
        return -1;
    }
    if (response->success != 0) {
        return 0;
    }
    if (!StrStartsWith(response->finalResponse, prefix)) {
        return -1;
    }
    std::string copy(response->finalResponse);
    char *cursor = copy.data();
    int32_t error = -1;
    if (AtTokStart(&cursor) != 0 || AtTokNextInt(&cursor, &error) != 0) {
        return -1;
    }
    return error;
}

int32_t GetAtCmeError(const AtResponse *response)
{
    return GetAtFinalError(response, "+CME ERROR:");
}

int32_t GetAtCmsError(const AtResponse *response)
{
    return GetAtFinalError(response, "+CMS ERROR:");
}

} // extern "C"
