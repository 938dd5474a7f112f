// The AT contexts: each command thread's own context (made, attached to its
// opened device, released), the registry of every modem's contexts and
// descriptors, the command mutex shortcut of a running handler, and the
// closing of a channel, of a thread's port and of a modem's ports.
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <new>
#include <vector>

#include "at_channel.h"
#include "at_engine_internal.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"

namespace at_engine {

std::atomic<int32_t> g_liveContexts { 0 };

} // namespace at_engine

namespace {

// The registry. A registered context always holds its command thread's
// reference; whoever takes a context from here takes a reference under
// the registry mutex and drops it when done. Only the table is touched
// under g_acMutex: no command mutex is taken while it is held.
std::mutex g_acMutex;
AtContext *g_ac[MODEM_MAX][AT_CHAN_MAX] = {};

struct ChannelFdTable {
    std::atomic<int32_t> fd[MODEM_MAX][AT_CHAN_MAX];
    ChannelFdTable()
    {
        for (auto &modem : fd) {
            for (auto &channel : modem) {
                channel.store(-1, std::memory_order_relaxed);
            }
        }
    }
};
ChannelFdTable g_channelFd;

// Each command thread's context.
pthread_key_t g_atContextKey;
pthread_once_t g_atContextKeyOnce = PTHREAD_ONCE_INIT;
std::atomic<bool> g_atContextKeyReady { false };

// The context whose command mutex this thread holds while a handler runs.
thread_local AtContext *t_handlerContext = nullptr;

// Closes the descriptor; the caller holds the command mutex, so no read or
// write of the channel can use the number once it is closed.
void CloseContextFdLocked(AtContext *ac)
{
    int32_t fd = ac->fd.load(std::memory_order_relaxed);
    if (fd >= 0 && close(fd) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] m%d_%d> failed to close fd: %d", __func__, ac->modemId,
            ac->channel, fd);
    }
    ac->fd.store(-1, std::memory_order_relaxed);
}

// The end of a context's owner: unregistered, closed, and released once
// the reader holds it no longer.
void CloseAtContext(AtContext *ac)
{
    {
        std::lock_guard<std::mutex> guard(g_acMutex);
        if (at_engine::IsValidChannelIndex(ac->modemId, ac->channel) && g_ac[ac->modemId][ac->channel] == ac) {
            g_ac[ac->modemId][ac->channel] = nullptr;
        }
    }
    {
        at_engine::ContextLock lock(ac);
        ac->readerClosed.store(1, std::memory_order_relaxed);
        CloseContextFdLocked(ac);
        at_engine::WakeSenderLocked(ac);
    }
    int32_t modemId = ac->modemId;
    int32_t channel = ac->channel;
    if (at_engine::IsValidChannelIndex(modemId, channel)) {
        g_channelFd.fd[modemId][channel].store(-1, std::memory_order_relaxed);
    }
    at_engine::WakeReader();
    at_engine::ReleaseAtContext(ac);
    ADP_LogPrint(ADP_LOG_INFO, TAG_CHAN, "[%s] m%d_%d> at close", __func__, modemId, channel);
}

// A thread that ends with its context still set closes it.
void AtContextKeyDestructor(void *value)
{
    if (value != nullptr) {
        CloseAtContext(static_cast<AtContext *>(value));
    }
}

void CreateAtContextKey()
{
    if (pthread_key_create(&g_atContextKey, AtContextKeyDestructor) == 0) {
        g_atContextKeyReady.store(true, std::memory_order_release);
    }
}

bool EnsureAtContextKey()
{
    return pthread_once(&g_atContextKeyOnce, CreateAtContextKey) == 0 &&
        g_atContextKeyReady.load(std::memory_order_acquire);
}

} // namespace

namespace at_engine {

bool IsValidChannelIndex(int32_t modemId, int32_t channel)
{
    return modemId >= 0 && modemId < MODEM_MAX && channel >= 0 && channel < AT_CHAN_MAX;
}

AtContext *CurrentAtContext()
{
    if (!EnsureAtContextKey()) {
        return nullptr;
    }
    return static_cast<AtContext *>(pthread_getspecific(g_atContextKey));
}

void AttachAtContext(AtContext *ac, int32_t fd, OnUnsolicitedFunc onUnsolicited)
{
    ac->fd.store(fd, std::memory_order_relaxed);
    ac->unsolHandler = onUnsolicited;
    {
        ContextLock lock(ac);
        ac->readerClosed.store(0, std::memory_order_relaxed);
        ac->responsePrefix = nullptr;
        ac->smsPdu = nullptr;
        free(ac->pendingSmsHeader);
        ac->pendingSmsHeader = nullptr;
        FreeAtResponse(ac->response);
        ac->response = nullptr;
        ac->responseComplete = 0;
    }
    SetAtContextWithIndex(ac->modemId, ac->channel, ac);
}

void ReleaseAtContext(AtContext *ac)
{
    if (ac == nullptr || ac->refCount.fetch_sub(1, std::memory_order_acq_rel) != 1) {
        return;
    }
    FreeAtResponse(ac->response);
    free(ac->pendingSmsHeader);
    pthread_cond_destroy(&ac->commandCond);
    pthread_mutex_destroy(&ac->commandMutex);
    delete ac;
    g_liveContexts.fetch_sub(1, std::memory_order_relaxed);
}

std::vector<AtContext *> TakeRegisteredContexts(int32_t modemId)
{
    std::vector<AtContext *> taken;
    std::lock_guard<std::mutex> guard(g_acMutex);
    for (int32_t m = 0; m < MODEM_MAX; m++) {
        if (modemId >= 0 && m != modemId) {
            continue;
        }
        for (int32_t c = 0; c < AT_CHAN_MAX; c++) {
            if (g_ac[m][c] != nullptr) {
                g_ac[m][c]->refCount.fetch_add(1, std::memory_order_relaxed);
                taken.push_back(g_ac[m][c]);
            }
        }
    }
    return taken;
}

void MarkChannelClosed(AtContext *ac)
{
    {
        ContextLock lock(ac);
        ac->readerClosed.store(1, std::memory_order_relaxed);
        at_engine::WakeSenderLocked(ac);
    }
    if (ac->readerClosedCallback != nullptr) {
        ac->readerClosedCallback();
    }
}

ContextLock::ContextLock(AtContext *ac) : ac_(ac), owned_(ac != t_handlerContext)
{
    if (owned_) {
        pthread_mutex_lock(&ac_->commandMutex);
    }
}

ContextLock::~ContextLock()
{
    if (owned_) {
        pthread_mutex_unlock(&ac_->commandMutex);
    }
}

HandlerScope::HandlerScope(AtContext *ac) : previous_(t_handlerContext)
{
    t_handlerContext = ac;
}

HandlerScope::~HandlerScope()
{
    t_handlerContext = previous_;
}

} // namespace at_engine

extern "C" {

int32_t InitializeAtContext(int32_t channel)
{
    int32_t modemId = GetOstrelModemId();
    if (!EnsureAtContextKey()) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] [m%d][ch: %d] pthread_once failed", __func__, modemId, channel);
        return -1;
    }
    if (pthread_getspecific(g_atContextKey) != nullptr) {
        return 0;
    }
    AtContext *ac = new (std::nothrow) AtContext();
    if (ac == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] malloc AtContext failed", __func__);
        return -1;
    }
    ac->modemId = modemId;
    ac->channel = channel;
    ac->fd.store(-1, std::memory_order_relaxed);
    ac->timeoutMs.store(at_engine::CommandTimeoutMs(), std::memory_order_relaxed);
    ac->refCount.store(1, std::memory_order_relaxed);
    at_engine::ResetReadBuffer(ac);
    pthread_mutex_init(&ac->commandMutex, nullptr);
    pthread_condattr_t condAttr;
    pthread_condattr_init(&condAttr);
    pthread_condattr_setclock(&condAttr, CLOCK_MONOTONIC);
    pthread_cond_init(&ac->commandCond, &condAttr);
    pthread_condattr_destroy(&condAttr);
    at_engine::g_liveContexts.fetch_add(1, std::memory_order_relaxed);
    if (pthread_setspecific(g_atContextKey, ac) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] [m%d][ch: %d] pthread_setspecific failed", __func__, modemId,
            channel);
        at_engine::ReleaseAtContext(ac);
        return -1;
    }
    return 0;
}

AtContext *GetAtContext(void)
{
    AtContext *ac = at_engine::CurrentAtContext();
    if (ac == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] ac is NULL", __func__);
    }
    return ac;
}

void SetAtContextWithIndex(int32_t modemId, int32_t channel, AtContext *ac)
{
    if (!at_engine::IsValidChannelIndex(modemId, channel)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] Invalid index: m%d c%d", __func__, modemId, channel);
        return;
    }
    std::lock_guard<std::mutex> guard(g_acMutex);
    g_ac[modemId][channel] = ac;
}

AtContext *GetAtContextWithIndex(int32_t modemId, int32_t channel)
{
    if (!at_engine::IsValidChannelIndex(modemId, channel)) {
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(g_acMutex);
    return g_ac[modemId][channel];
}

int32_t GetChannelFd(int32_t channel)
{
    if (channel < 0 || channel >= AT_CHAN_MAX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] Invalid index: %d", __func__, channel);
        return -1;
    }
    return g_channelFd.fd[GetOstrelModemId()][channel].load(std::memory_order_relaxed);
}

void SetChannelFd(int32_t channel, int32_t fd)
{
    if (channel < 0 || channel >= AT_CHAN_MAX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] Invalid index: %d", __func__, channel);
        return;
    }
    g_channelFd.fd[GetOstrelModemId()][channel].store(fd, std::memory_order_relaxed);
}

void CloseAtPort(void)
{
    AtContext *ac = at_engine::CurrentAtContext();
    if (ac == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] m%d, GetAtContext return null pointer", __func__,
            GetOstrelModemId());
        return;
    }
    pthread_setspecific(g_atContextKey, nullptr);
    CloseAtContext(ac);
}

// Called on any thread of the modem, also from a handler on the reader
// thread: ContextLock leaves the handler's own channel locked as it is.
void CloseSenderAtPort(void)
{
    int32_t modemId = GetOstrelModemId();
    std::vector<AtContext *> contexts = at_engine::TakeRegisteredContexts(modemId);
    for (AtContext *ac : contexts) {
        {
            at_engine::ContextLock lock(ac);
            CloseContextFdLocked(ac);
            ac->readerClosed.store(1, std::memory_order_relaxed);
            at_engine::WakeSenderLocked(ac);
        }
        ADP_LogPrint(ADP_LOG_INFO, TAG_CHAN, "[%s] m%d_%d> at close", __func__, modemId, ac->channel);
    }
    for (int32_t channel = 0; channel < AT_CHAN_MAX; channel++) {
        g_channelFd.fd[modemId][channel].store(-1, std::memory_order_relaxed);
    }
    at_engine::WakeReader();
    for (AtContext *ac : contexts) {
        at_engine::ReleaseAtContext(ac);
    }
}

} // extern "C"
