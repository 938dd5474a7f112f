// The single reader thread of every channel: its start, the poll loop over
// the channels registered when it began, the wake-up descriptor that makes
// it drop a closed channel, the end of one channel (end of file, read
// error, invalid descriptor) while the others go on, and the end of the
// reader itself, which closes every channel.
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include "at_channel.h"
#include "at_engine_internal.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace at_engine {

pthread_mutex_t g_readerMutex = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t g_readerCond = PTHREAD_COND_INITIALIZER;
uint64_t g_readerSnapshots = 0;
std::atomic<bool> g_readerStop { false };

} // namespace at_engine

namespace {

std::atomic<pthread_t> g_tidReader { 0 };
// Written to when a channel closes; the reader polls it beside the channels.
std::once_flag g_readerWakeOnce;
std::atomic<int32_t> g_readerWakeFd { -1 };

void EnsureReaderWakeFd()
{
    std::call_once(g_readerWakeOnce, [] {
        int32_t fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (fd < 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] eventfd failed %d %s", __func__, errno, strerror(errno));
        }
        g_readerWakeFd.store(fd, std::memory_order_release);
    });
}

// A channel the reader polls, with the reference it holds on its context.
struct WatchedChannel {
    AtContext *ac;
    int32_t fd;
    bool active;
};

void DropChannel(WatchedChannel &watched)
{
    if (watched.active) {
        watched.active = false;
        int32_t modemId = watched.ac->modemId;
        int32_t channel = watched.ac->channel;
        at_engine::ReleaseAtContext(watched.ac);
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_CHAN, "[%s] m%d c%d no longer read", __func__, modemId, channel);
    }
}

// Line input of one channel ends; the other channels go on.
void EndChannel(WatchedChannel &watched, const char *why)
{
    ADP_LogPrint(ADP_LOG_WARN, TAG_CHAN, "[%s] m%d c%d %s, channel ends", __func__, watched.ac->modemId,
        watched.ac->channel, why);
    at_engine::MarkChannelClosed(watched.ac);
    DropChannel(watched);
}

std::vector<WatchedChannel> CollectWatchedChannels()
{
    std::vector<WatchedChannel> watched;
    std::vector<AtContext *> contexts = at_engine::TakeRegisteredContexts(-1);
    for (AtContext *ac : contexts) {
        int32_t fd = ac->fd.load(std::memory_order_relaxed);
        if (fd < 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] ac[%d][%d] read fd is invalid", __func__, ac->modemId,
                ac->channel);
            at_engine::ReleaseAtContext(ac);
            continue;
        }
        watched.push_back({ ac, fd, true });
    }
    return watched;
}

// Reads what a readable channel has and hands each complete line on, as
// the channel's modem and channel for the time being.
void ServeChannel(WatchedChannel &watched)
{
    AtContext *ac = watched.ac;
    if (ac->readerClosed.load(std::memory_order_relaxed) != 0) {
        DropChannel(watched);
        return;
    }
    SetOstrelModemId(ac->modemId);
    SetChannelId(ac->channel);
    char *line = nullptr;
    int32_t ret = ReadLine(ac, &line);
    if (ret < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] ProcChangedFile error", __func__);
        EndChannel(watched, "read failed");
    } else if (ret > 0) {
        EndChannel(watched, "end of file");
    } else {
        while (line != nullptr && ac->readerClosed.load(std::memory_order_relaxed) == 0) {
            ProcessLine(ac, line);
            ReadLineInner(ac, &line);
        }
        if (ac->readerClosed.load(std::memory_order_relaxed) != 0) {
            DropChannel(watched);
        }
    }
    SetOstrelModemId(-1);
    SetChannelId(-1);
}

void DrainWake(int32_t wakeFd)
{
    uint64_t count = 0;
    while (read(wakeFd, &count, sizeof(count)) > 0) {
    }
}

void AnnounceWatching()
{
    pthread_mutex_lock(&at_engine::g_readerMutex);
    at_engine::g_readerSnapshots++;
    pthread_cond_broadcast(&at_engine::g_readerCond);
    pthread_mutex_unlock(&at_engine::g_readerMutex);
}

// The descriptors to poll: the wake-up descriptor, then every active channel.
void BuildPollSet(const std::vector<WatchedChannel> &watched, int32_t wakeFd, std::vector<struct pollfd> &fds,
    std::vector<size_t> &owner)
{
    fds.clear();
    owner.clear();
    fds.push_back({ wakeFd, POLLIN, 0 });
    for (size_t i = 0; i < watched.size(); i++) {
        if (watched[i].active) {
            fds.push_back({ watched[i].fd, POLLIN, 0 });
            owner.push_back(i);
        }
    }
}

// Returns when no channel is left, on a poll failure, or when asked to stop.
void RunReader(std::vector<WatchedChannel> &watched)
{
    int32_t wakeFd = g_readerWakeFd.load(std::memory_order_acquire);
    std::vector<struct pollfd> fds;
    std::vector<size_t> owner;
    // The set is built again only when a channel was dropped.
    bool rebuild = true;
    while (!at_engine::g_readerStop.load(std::memory_order_acquire)) {
        if (rebuild) {
            BuildPollSet(watched, wakeFd, fds, owner);
            rebuild = false;
        }
        if (owner.empty()) {
            ADP_LogPrint(ADP_LOG_WARN, TAG_CHAN, "[%s] no channel left to read", __func__);
            return;
        }
        int32_t ready = poll(fds.data(), fds.size(), -1);
        if (ready < 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] error %s", __func__, strerror(errno));
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (fds[0].revents != 0) {
            DrainWake(wakeFd);
            for (WatchedChannel &channel : watched) {
                if (channel.active && channel.ac->readerClosed.load(std::memory_order_relaxed) != 0) {
                    DropChannel(channel);
                }
            }
            rebuild = true;
        }
        for (size_t k = 1; k < fds.size(); k++) {
            WatchedChannel &channel = watched[owner[k - 1]];
            if (fds[k].revents == 0 || !channel.active) {
                continue;
            }
            if ((fds[k].revents & POLLNVAL) != 0) {
                EndChannel(channel, "descriptor invalid");
            } else {
                ServeChannel(channel);
            }
            rebuild = rebuild || !channel.active;
        }
    }
}

void *ReaderLoop(void *param)
{
    bool waitBarrier = param != nullptr;
    pthread_detach(pthread_self());
    pthread_setname_np(pthread_self(), "ostrel_reader");
    SetTidReader(pthread_self());
    ADP_LogPrint(ADP_LOG_INFO, TAG_CHAN, "[%s] ReaderLoop Start...", __func__);
    if (waitBarrier && !WaitTaskStartBarrier()) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] ReaderLoop pthread_barrier_wait %s", __func__,
            "barrier not set up");
    }
    std::vector<WatchedChannel> watched = CollectWatchedChannels();
    AnnounceWatching();
    if (watched.empty()) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] InitAcRfds error, maxFd is %d", __func__, 0);
    } else {
        RunReader(watched);
    }
    for (WatchedChannel &channel : watched) {
        DropChannel(channel);
    }
    ReaderClosed();
    ADP_LogPrint(ADP_LOG_WARN, TAG_CHAN, "[%s] < reader close", __func__);
    return nullptr;
}

} // namespace

namespace at_engine {

int32_t StartReader(bool waitBarrier)
{
    EnsureReaderWakeFd();
    static int32_t withBarrier = 1;
    pthread_t tid;
    int32_t ret = pthread_create(&tid, nullptr, ReaderLoop, waitBarrier ? &withBarrier : nullptr);
    if (ret != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] ReaderLoop create error %d %s", __func__, ret, strerror(ret));
    }
    return ret;
}

void WakeReader()
{
    int32_t fd = g_readerWakeFd.load(std::memory_order_acquire);
    if (fd >= 0) {
        uint64_t one = 1;
        ssize_t ret;
        do {
            ret = write(fd, &one, sizeof(one));
        } while (ret < 0 && errno == EINTR);
    }
}

bool IsReaderThread()
{
    pthread_t reader = g_tidReader.load(std::memory_order_relaxed);
    return reader != 0 && pthread_equal(reader, pthread_self());
}

} // namespace at_engine

extern "C" {

int32_t InitReaderLoop(void)
{
    return at_engine::StartReader(true);
}

pthread_t GetTidReader(void)
{
    return g_tidReader.load(std::memory_order_relaxed);
}

void SetTidReader(pthread_t tid)
{
    g_tidReader.store(tid, std::memory_order_relaxed);
}

// The reader's end: every registered channel is closed for its senders,
// then whoever waits for the reader to be gone is told.
void ReaderClosed(void)
{
    std::vector<AtContext *> contexts = at_engine::TakeRegisteredContexts(-1);
    for (AtContext *ac : contexts) {
        at_engine::MarkChannelClosed(ac);
        at_engine::ReleaseAtContext(ac);
    }
    pthread_mutex_lock(&at_engine::g_readerMutex);
    SetTidReader(0);
    pthread_cond_broadcast(&at_engine::g_readerCond);
    pthread_mutex_unlock(&at_engine::g_readerMutex);
}

} // extern "C"
