// The modem-ready flag that the AT initialisation waits for, with its
// condition, the "^PSINIT:" report that sets it and the kernel status check
// that sets it on fusion systems.
//
// The flag, its mutex and its condition exist per modem from the load of
// the library on, before any channel opens: a "^PSINIT:" line that arrives
// before the initialisation starts its wait is kept in the flag, and the
// wait never meets a condition that is not set up yet.
#include <pthread.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "at_tok.h"
#include "card_status.h"
#include "modem_control.h"
#include "modem_init.h"
#include "modem_ready_internal.h"
#include "modem_reset.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "vril_unsol_ids.h"

namespace {

struct ModemReady {
    std::mutex mutex;
    std::condition_variable cond; // waited on with the steady (monotonic) clock
    bool ready = false;           // guarded by mutex
};

// Never destroyed: a command thread may still wait on a condition while the
// process exits (the end of a modem reset), and destroying a condition that
// has a waiter blocks the exit until that wait ends.
std::array<ModemReady, MODEM_MAX> &g_modemReady = *new std::array<ModemReady, MODEM_MAX>();

// "^PSINIT:" states 1 and 5: the stack is up (bit 2 carries no meaning here).
constexpr int32_t PSINIT_READY_MASK = ~4;
constexpr int32_t PSINIT_READY = 1;

bool ValidModem(int32_t modemId)
{
    return modemId >= 0 && modemId < MODEM_MAX;
}

// Set under the mutex, broadcast after it is released.
void SetModemReady(int32_t modemId)
{
    ModemReady &state = g_modemReady[modemId];
    {
        std::lock_guard<std::mutex> guard(state.mutex);
        state.ready = true;
    }
    state.cond.notify_all();
}

} // namespace

std::atomic<int32_t> g_readyWaitOverrideMs { 0 };

extern "C" {

int32_t GetModemReadyFlag(void)
{
    ModemReady &state = g_modemReady[GetOstrelModemId()];
    std::lock_guard<std::mutex> guard(state.mutex);
    return state.ready ? 1 : 0;
}

// Wakes a waiting initialisation of the calling modem; without the flag set
// it goes on waiting.
void BroadcastStateCond(void)
{
    ModemReady &state = g_modemReady[GetOstrelModemId()];
    {
        std::lock_guard<std::mutex> guard(state.mutex);
    }
    state.cond.notify_all();
}

// ^PSINIT: <state>
void UnsolicitedPsInit(const char *line, const char *second)
{
    (void)second;
    int32_t modemId = GetOstrelModemId();
    if (line == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d Input param data is NULL", __func__, modemId);
        return;
    }
    MallocPtr<char> copy(strdup(line));
    if (copy == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d RIL_STRDUP(s) return NULL", __func__, modemId);
        return;
    }
    char *tok = copy.get();
    if (AtTokStart(&tok) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokStart(&tok) error", __func__, modemId);
        return;
    }
    int32_t state = 0;
    if (AtTokNextInt(&tok, &state) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokNextInt(&tok, &state) error", __func__, modemId);
        return;
    }
    if (IsOstrelDebugOn()) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] state = %d.", __func__, state);
    }
    ReportUnsolicited(VRIL_UNSOL_EXT_PS_INIT, &state, sizeof(state));
    // A protocol stack that starts again needs the booster to announce
    // itself again before card status goes to it.
    InitSimBooster();
    if ((state & PSINIT_READY_MASK) == PSINIT_READY) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d modem protocol stack ready, state: %d", __func__, modemId,
            state);
        SetModemReady(modemId);
        return;
    }
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d modem protocol stack failed, state: %d", __func__, modemId, state);
    // The reset sleeps on modems 1 and 2: off the reader, which serves every modem.
    ResetRildOnWorker(1, modemId);
}

// A fusion system is one whose modem is fused with the application side.
bool IsFusionSystem(void)
{
    return PropertyIsTrue("ro.config.ril.fusion_modem_support", "false");
}

void *FusionSysCheckModemStatus(void *arg)
{
    pthread_detach(pthread_self());
    if (arg == nullptr) {
        return nullptr;
    }
    int32_t modemId = *static_cast<int32_t *>(arg);
    free(arg);
    if (!ValidModem(modemId)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d wrong modemId, goto error", __func__, modemId);
        return nullptr;
    }
    SetOstrelModemId(modemId);
    uint8_t status[MODEM_MAX] = {0};
    ModemStatusResult result = ReadModemStatus(__func__, modemId, status);
    if (result == MODEM_STATUS_READ_FAILED) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d read modem status failed", __func__, modemId);
    }
    if (result != MODEM_STATUS_READ) {
        return nullptr;
    }
    if (status[modemId] == MODEM_STATUS_RUNNING) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d modem is running", __func__, modemId);
        SetModemReady(modemId);
    } else {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d modem is abnormal, need dump", __func__, modemId);
    }
    return nullptr;
}

// A wake-up without the flag (a broadcast of BroadcastStateCond, a spurious
// return) waits on until the deadline.
int32_t WaitModemReady(int32_t waitSeconds)
{
    int32_t modemId = GetOstrelModemId();
    ModemReady &state = g_modemReady[modemId];
    int32_t overrideMs = g_readyWaitOverrideMs.load(std::memory_order_relaxed);
    auto wait = overrideMs > 0 ? std::chrono::milliseconds(overrideMs) : std::chrono::milliseconds(
        static_cast<int64_t>(waitSeconds < 0 ? 0 : waitSeconds) * 1000);
    auto deadline = std::chrono::steady_clock::now() + wait;
    std::unique_lock<std::mutex> lock(state.mutex);
    if (state.ready) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d modem is ready, no wait", "ModemAtInit", modemId);
        return 1;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d waiting modem ready", "ModemAtInit", modemId);
    while (!state.ready) {
        if (state.cond.wait_until(lock, deadline) == std::cv_status::timeout) {
            break;
        }
        if (!state.ready) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d woken before ready, waiting on", "ModemAtInit", modemId);
        }
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d continue", "ModemAtInit", modemId);
    return state.ready ? 1 : 0;
}

} // extern "C"
