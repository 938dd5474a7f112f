// The single reader thread of every channel: its start, the epoll loop over
// the channels registered when it began, the wake-up descriptor that makes
// it drop a closed channel, the end of one channel (end of file, read
// error, invalid descriptor) while the others go on, and the end of the
// reader itself, which closes every channel.
#include <fcntl.h>
#include <sys/epoll.h>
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
// Written to when a channel closes; the reader waits on it beside the channels.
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

// A channel the reader watches, with the reference it holds on its context
// and its own copy of the channel's descriptor, registered with the
// reader's epoll set. The copy keeps the registration the reader's own: a
// channel closed elsewhere (its number perhaps handed to another file)
// cannot turn the set into one that never stops reporting, and the copy is
// only waited on; lines are read from the context's own descriptor under
// its command mutex.
struct WatchedChannel {
    AtContext *ac;
    int32_t waitFd;
    bool active;
};

// The reader's set: epoll over the wake-up descriptor and every channel.
struct ReaderSet {
    int32_t epollFd = -1;
    int32_t wakeFd = -1;
    size_t active = 0;
    std::vector<WatchedChannel> watched;
};

// The wake-up descriptor's mark in the set; channels carry their index.
constexpr uint64_t WAKE_MARK = UINT64_MAX;
constexpr int32_t EVENTS_PER_WAIT = 32;

void DropChannel(ReaderSet &set, WatchedChannel &watched)
{
    if (watched.active) {
        watched.active = false;
        set.active--;
        epoll_ctl(set.epollFd, EPOLL_CTL_DEL, watched.waitFd, nullptr);
        close(watched.waitFd);
        watched.waitFd = -1;
        int32_t modemId = watched.ac->modemId;
        int32_t channel = watched.ac->channel;
        at_engine::ReleaseAtContext(watched.ac);
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_CHAN, "[%s] m%d c%d no longer read", __func__, modemId, channel);
    }
}

// Line input of one channel ends; the other channels go on.
void EndChannel(ReaderSet &set, WatchedChannel &watched, const char *why)
{
    ADP_LogPrint(ADP_LOG_WARN, TAG_CHAN, "[%s] m%d c%d %s, channel ends", __func__, watched.ac->modemId,
        watched.ac->channel, why);
    at_engine::MarkChannelClosed(watched.ac);
    DropChannel(set, watched);
}

// A copy of the channel's descriptor, taken under its command mutex so
// that the number cannot be closed and reused in between; -1 for none.
int32_t CopyChannelFd(AtContext *ac)
{
    at_engine::ContextLock lock(ac);
    int32_t fd = ac->fd.load(std::memory_order_relaxed);
    if (fd < 0 || ac->readerClosed.load(std::memory_order_relaxed) != 0) {
        return -1;
    }
    return fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

bool AddToSet(int32_t epollFd, int32_t fd, uint64_t mark)
{
    struct epoll_event event {};
    event.events = EPOLLIN;
    event.data.u64 = mark;
    return epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &event) == 0;
}

// Every registered channel with a descriptor joins the set; false when
// the set itself cannot be made.
bool CollectWatchedChannels(ReaderSet &set)
{
    set.wakeFd = g_readerWakeFd.load(std::memory_order_acquire);
    set.epollFd = epoll_create1(EPOLL_CLOEXEC);
    if (set.epollFd < 0 || set.wakeFd < 0 || !AddToSet(set.epollFd, set.wakeFd, WAKE_MARK)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] epoll set up failed %d %s", __func__, errno, strerror(errno));
        return false;
    }
    std::vector<AtContext *> contexts = at_engine::TakeRegisteredContexts(-1);
    for (AtContext *ac : contexts) {
        int32_t waitFd = CopyChannelFd(ac);
        if (waitFd < 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] ac[%d][%d] read fd is invalid", __func__, ac->modemId,
                ac->channel);
            at_engine::ReleaseAtContext(ac);
            continue;
        }
        if (!AddToSet(set.epollFd, waitFd, set.watched.size())) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] ac[%d][%d] cannot be watched: %s", __func__, ac->modemId,
                ac->channel, strerror(errno));
            close(waitFd);
            at_engine::ReleaseAtContext(ac);
            continue;
        }
        set.watched.push_back({ ac, waitFd, true });
        set.active++;
    }
    return true;
}

// Reads what a readable channel has and hands each complete line on, as
// the channel's modem and channel for the time being.
void ServeChannel(ReaderSet &set, WatchedChannel &watched)
{
    AtContext *ac = watched.ac;
    if (ac->readerClosed.load(std::memory_order_relaxed) != 0) {
        DropChannel(set, watched);
        return;
    }
    SetOstrelModemId(ac->modemId);
    SetChannelId(ac->channel);
    char *line = nullptr;
    int32_t ret = ReadLine(ac, &line);
    if (ret < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] ProcChangedFile error", __func__);
        EndChannel(set, watched, "read failed");
    } else if (ret > 0) {
        EndChannel(set, watched, "end of file");
    } else {
        while (line != nullptr && ac->readerClosed.load(std::memory_order_relaxed) == 0) {
            ProcessLine(ac, line);
            ReadLineInner(ac, &line);
        }
        if (ac->readerClosed.load(std::memory_order_relaxed) != 0) {
            DropChannel(set, watched);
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

// Returns when no channel is left, on a wait failure, or when asked to stop.
void RunReader(ReaderSet &set)
{
    struct epoll_event events[EVENTS_PER_WAIT];
    while (!at_engine::g_readerStop.load(std::memory_order_acquire)) {
        if (set.active == 0) {
            ADP_LogPrint(ADP_LOG_WARN, TAG_CHAN, "[%s] no channel left to read", __func__);
            return;
        }
        int32_t ready = epoll_wait(set.epollFd, events, EVENTS_PER_WAIT, -1);
        if (ready < 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] error %s", __func__, strerror(errno));
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        for (int32_t k = 0; k < ready; k++) {
            uint64_t mark = events[k].data.u64;
            if (mark == WAKE_MARK) {
                DrainWake(set.wakeFd);
                for (WatchedChannel &channel : set.watched) {
                    if (channel.active && channel.ac->readerClosed.load(std::memory_order_relaxed) != 0) {
                        DropChannel(set, channel);
                    }
                }
            } else if (mark < set.watched.size() && set.watched[mark].active) {
                ServeChannel(set, set.watched[mark]);
            }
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
    ReaderSet set;
    bool ready = CollectWatchedChannels(set);
    AnnounceWatching();
    if (set.active == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] InitAcRfds error, maxFd is %d", __func__, 0);
    } else if (ready) {
        RunReader(set);
    }
    for (WatchedChannel &channel : set.watched) {
        DropChannel(set, channel);
    }
    if (set.epollFd >= 0) {
        close(set.epollFd);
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
