// Where reset phases come from: the kernel's reset devices, watched by the
// reset watcher thread, and the modem's own "^RESET:" line; the same worker
// runs the reset a failed protocol stack start asks for.
#include "modem_reset.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

#include "at_channel.h"
#include "at_tok.h"
#include "modem_control.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "vril_unsol_ids.h"

namespace {

constexpr const char *MODEM_RESET_DEVICE = "/dev/modem0_reset";
constexpr const char *HIFI_RESET_DEVICE = "/dev/hifi_reset0";
// One readable event of a reset device is one state text of up to 25 bytes.
constexpr size_t RESET_STATE_TEXT_MAX = 25;

constexpr const char *MODEM_STATE_OFF = "MODEM_STATE_OFF";
constexpr const char *MODEM_STATE_READY = "MODEM_STATE_READY";
constexpr const char *HIFI_RESET_STATE_OFF = "HIFI_RESET_STATE_OFF";
constexpr const char *HIFI_RESET_STATE_READY = "HIFI_RESET_STATE_READY";

bool TextBegins(const char *text, const char *prefix)
{
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

// ---- phases handed over by the reader thread ---------------------------

struct PendingPhase {
    int32_t modemId;
    int32_t phase;             // or the dump flag of a library reset
    bool libraryReset = false; // ResetRildWithModemId instead of a phase
};

// Phases of "^RESET:" lines and library resets of reader-thread handlers,
// run in arrival order by one worker at a time.
// The queue is never destroyed: the process may end inside a phase.
std::mutex g_phaseMutex;
std::deque<PendingPhase> &PhaseQueue()
{
    static auto *queue = new std::deque<PendingPhase>();
    return *queue;
}
bool g_phaseWorkerActive = false; // guarded by g_phaseMutex

// Runs queued phases until none is left; the worker ends with the queue.
void DrainPhases()
{
    for (;;) {
        PendingPhase next {};
        {
            std::lock_guard<std::mutex> guard(g_phaseMutex);
            if (PhaseQueue().empty()) {
                g_phaseWorkerActive = false;
                return;
            }
            next = PhaseQueue().front();
            PhaseQueue().pop_front();
        }
        SetOstrelModemId(next.modemId);
        if (next.libraryReset) {
            ResetRildWithModemId(next.phase, next.modemId);
        } else {
            ProcResetState(next.phase);
        }
    }
}

void *PhaseWorker(void *)
{
    pthread_setname_np(pthread_self(), "ostrel_reset_wk");
    DrainPhases();
    SetOstrelModemId(-1);
    return nullptr;
}

// The reader thread holds the line's command mutex and serves every channel:
// a phase that closes channels, sleeps and may end the process runs elsewhere.
void HandPhaseToWorker(PendingPhase pending)
{
    int32_t modemId = pending.modemId;
    bool startWorker;
    {
        std::lock_guard<std::mutex> guard(g_phaseMutex);
        PhaseQueue().push_back(pending);
        startWorker = !g_phaseWorkerActive;
        g_phaseWorkerActive = true;
    }
    if (!startWorker) {
        return;
    }
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t tid;
    int32_t ret = pthread_create(&tid, &attr, PhaseWorker, nullptr);
    pthread_attr_destroy(&attr);
    if (ret == 0) {
        return;
    }
    // Without a worker the phase still runs, late rather than never.
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d reset worker create failed %d %s", __func__, modemId, ret,
        strerror(ret));
    DrainPhases();
    SetOstrelModemId(modemId);
}

// ---- the reset watcher --------------------------------------------------

void RunPhaseForEveryModem(int32_t phase)
{
    int32_t modems = GetSupportModemNumFromProp();
    for (int32_t m = 0; m < modems; m++) {
        SetOstrelModemId(m);
        ProcResetState(phase);
        SetOstrelModemId(-1);
    }
}

// The next state text of a device into text (always terminated); false when
// the device failed or has ended.
bool ReadStateText(int fd, const char *device, char (&text)[RESET_STATE_TEXT_MAX + 1])
{
    memset(text, 0, sizeof(text));
    ssize_t got;
    do {
        got = read(fd, text, RESET_STATE_TEXT_MAX);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
        // An ended device would read as ready for ever: stop rather than spin.
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] read fail: %s", __func__, got < 0 ? strerror(errno) : "end of file");
        return false;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] %s is %s", __func__, device, text);
    return true;
}

struct WatchState {
    int32_t modem = 0; // 1 between "MODEM_STATE_OFF" and "MODEM_STATE_READY"
    int32_t hifi = 0;  // 1 between "HIFI_RESET_STATE_OFF" and "HIFI_RESET_STATE_READY"
};

void OnModemStateText(WatchState &state, const char *text)
{
    if (state.modem == 0 && TextBegins(text, MODEM_STATE_OFF)) {
        RunPhaseForEveryModem(RESET_PHASE_CCPU_BEFORE);
        state.modem = 1;
    } else if (state.modem == 1 && TextBegins(text, MODEM_STATE_READY)) {
        RunPhaseForEveryModem(RESET_PHASE_CCPU_AFTER);
        state.modem = 0;
    } else {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] state invalid", __func__);
    }
}

void OnHifiStateText(WatchState &state, const char *text)
{
    if (state.hifi == 0 && TextBegins(text, HIFI_RESET_STATE_OFF)) {
        state.hifi = 1;
        RunPhaseForEveryModem(RESET_PHASE_HIFI_BEGIN);
    } else if (state.hifi == 1 && TextBegins(text, HIFI_RESET_STATE_READY)) {
        state.hifi = 0;
        RunPhaseForEveryModem(RESET_PHASE_HIFI_END);
    } else {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] state invalid", __func__);
    }
}

int OpenResetDevice(const char *device)
{
    int fd = open(RilPath(device).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] open %s state failed(%d)", __func__, device, errno);
    }
    return fd;
}

// poll rather than select: the host may hold descriptors beyond FD_SETSIZE.
void WatchResetDevices(int modemFd, int hifiFd)
{
    WatchState state;
    char text[RESET_STATE_TEXT_MAX + 1];
    for (;;) {
        struct pollfd fds[2] = { { modemFd, POLLIN, 0 }, { hifiFd, POLLIN, 0 } };
        int ret = poll(fds, 2, -1);
        if (ret < 0 && errno == EINTR) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] error %s", __func__, strerror(errno));
            continue;
        }
        if (ret < 0 || ((fds[0].revents | fds[1].revents) & POLLNVAL) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] errno %s, ResetMonitor thread exit", __func__,
                ret < 0 ? strerror(errno) : "invalid descriptor");
            return;
        }
        if (ret == 0) {
            continue;
        }
        if (fds[0].revents != 0) {
            if (!ReadStateText(modemFd, MODEM_RESET_DEVICE, text)) {
                return;
            }
            OnModemStateText(state, text);
        }
        if (fds[1].revents != 0) {
            if (!ReadStateText(hifiFd, HIFI_RESET_DEVICE, text)) {
                return;
            }
            OnHifiStateText(state, text);
        }
    }
}

} // namespace

extern "C" {

void *ResetMonitor(void *)
{
    pthread_detach(pthread_self());
    pthread_setname_np(pthread_self(), "ostrel_reset");
    int modemFd = OpenResetDevice(MODEM_RESET_DEVICE);
    if (modemFd < 0) {
        return nullptr;
    }
    int hifiFd = OpenResetDevice(HIFI_RESET_DEVICE);
    if (hifiFd < 0) {
        close(modemFd);
        return nullptr;
    }
    WatchResetDevices(modemFd, hifiFd);
    close(modemFd);
    close(hifiFd);
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] exit", __func__);
    return nullptr;
}

// ^RESET: <cause>   0 going down, 1 back, 2 audio-DSP reset starts
void UnsolicitedResetCommand(const char *line, const char *)
{
    if (line == nullptr) {
        return;
    }
    int32_t modemId = GetOstrelModemId();
    char *copy = strdup(line);
    if (copy == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s", __func__, modemId, "strdup failed");
        return;
    }
    char *cur = copy;
    int32_t cause = 0;
    if (AtTokStart(&cur) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s", __func__, modemId, "AtTokStart failed");
    } else if (AtTokNextInt(&cur, &cause) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s", __func__, modemId, "AtTokNextInt failed");
    } else {
        if (IsOstrelDebugOn()) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d cause: %d", __func__, modemId, cause);
        }
        if (cause == RESET_PHASE_HIFI_START) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d handle hifi reset start, state: %d", __func__, modemId,
                cause);
            RequestAsyncTimedCallback(HandleHifiReset, nullptr, nullptr, IsSupportSixAtChan() ? 2 : 1);
            ReportUnsolicited(VRIL_UNSOL_EXT_RESET_IND, &cause, sizeof(cause));
            HandleModemResetFlag();
        } else {
            HandPhaseToWorker(PendingPhase { modemId, cause });
        }
    }
    free(copy);
}

void ResetRildOnWorker(int32_t withDump, int32_t modemId)
{
    HandPhaseToWorker(PendingPhase { modemId, withDump, true });
}

} // extern "C"
