// The AT channels: configuration, the per-channel AT contexts and their
// registry, the command threads, the single reader thread, line reading,
// line writing with the masked trace, and closing.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>
#include <vector>

#include "at_channel.h"
#include "at_engine_internal.h"
#include "at_engine_testing.h"
#include "at_tok.h"
#include "platform_bounds.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "vril_unsol_ids.h"

namespace {

constexpr int32_t OPEN_TRIES = 31;
constexpr int32_t OPEN_INTERVAL_MS = 1000;
constexpr int32_t ZQD_PORT_OPEN_FAULT = 13;
const char *const APPVCOM_PREFIX = "/dev/appvcom";

std::atomic<bool> g_supportSixAtChan { false };
std::atomic<bool> g_statisticsAtCmd { false };
std::array<std::atomic<uint8_t>, MODEM_MAX> g_channelOneBusy {};

std::atomic<int32_t> g_openTries { OPEN_TRIES };
std::atomic<int32_t> g_openIntervalMs { OPEN_INTERVAL_MS };

// Device of every modem's channels; empty where the modem has none.
const char g_atChannelPaths[MODEM_MAX][AT_CHAN_MAX][AT_DEVICE_PATH_LEN] = {
    { "/dev/appvcom", "/dev/appvcom1", "/dev/appvcom10", "/dev/appvcom13", "/dev/appvcom27", "/dev/appvcom28",
        "/dev/appvcom5" },
    { "/dev/appvcom5", "/dev/appvcom6", "/dev/appvcom15", "/dev/appvcom14", "/dev/appvcom29", "/dev/appvcom30", "" },
    { "/dev/appvcom20", "/dev/appvcom21", "/dev/appvcom25", "/dev/appvcom26", "/dev/appvcom31", "/dev/appvcom32",
        "" },
};

// Searched in this order; the first keyword found decides. The first two
// are never traced; the last two carry APN user names and passwords.
const char *const g_ssinfo[] = {
    "CRSM", "CRLA", "CLCC", "ATD", "CCWA", "CCFC", "CLIP", "APDS", "VOLTEIMPU", "IMSMTRPT", "CACMIMS", "CLCCECONF",
    "ECONFDIAL", "ECONFERR", "CFSH", "CDISP", "CCONNNUM", "CCALLEDNUM", "CCALLINGNUM", "CREDIRNUM", "CCWAC", "CSSI",
    "ECCALL", "ECKMC", "ECRANDOM", "PHYNUM", "MEID:", "HPLMN:", "CECELLID", "CCMGS", "CCMT", "DHCP", "USIMICCID:",
    "ICCID:", "UICCAUTH", "CURSM", "KSNAFAUTH", "CLCK=", "CPWD", "CPIN=", "CPIN2=", "CPBW", "DPLMNLIST",
    "BLOCKCELLLIST", "MCCFREQ", "DTMF", "UICCIMPU", "DMUSER", "IMSCTRLMSG", "IMSCTRLMSGU", "IMSPCSCF", "DMDYN",
    "IMSPSI", "NICKNAME", "VTDCONNV4", "VTDCONNV6", "DMCN", "LINEINDEXLIST", "LINEDETAIL", "CCHO", "CCHP", "CGLA",
    "CSIM=", "CSIM:", "CUSD", "SILENTPIN", "VOLTEIMPI:", "VOLTEDOMAIN:", "CSCA", "CGCONTRDP", "^CLPR", "CSTR=",
    "CARDSTATUSIND:", "ESIMEID:", "CPOLICYCODE:", "POS=", "NDISDUP", "AUTHDATA",
};

// The registry. A registered context always holds its command thread's
// reference; whoever takes a context from here takes a reference under
// the registry mutex and drops it when done.
std::mutex g_acMutex;
AtContext *g_ac[MODEM_MAX][AT_CHAN_MAX] = {};
std::atomic<int32_t> g_liveContexts { 0 };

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

pthread_key_t g_atContextKey;
pthread_once_t g_atContextKeyOnce = PTHREAD_ONCE_INIT;
std::atomic<bool> g_atContextKeyReady { false };

std::once_flag g_threadAttrOnce;
pthread_attr_t g_threadAttr[MODEM_MAX];

// The reader: its thread id, the lock and condition its end is announced
// on, and the descriptor that wakes it when a channel closes.
std::atomic<pthread_t> g_tidReader { 0 };
pthread_mutex_t g_readerMutex = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t g_readerCond = PTHREAD_COND_INITIALIZER;
uint64_t g_readerSnapshots = 0; // sets the reader has built, under g_readerMutex
std::atomic<bool> g_readerStop { false };
std::once_flag g_readerWakeOnce;
std::atomic<int32_t> g_readerWakeFd { -1 };

thread_local AtContext *t_handlerContext = nullptr;

bool IsValidIndex(int32_t modemId, int32_t channel)
{
    return modemId >= 0 && modemId < MODEM_MAX && channel >= 0 && channel < AT_CHAN_MAX;
}

void InitAtContextBuffer(AtContext *ac)
{
    ac->readBuffer[0] = '\0';
    ac->lineStart = ac->readBuffer;
    ac->readEnd = ac->readBuffer;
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

// Registered contexts of one modem (or of all with -1), each with a reference.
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

// Ends a channel: a waiting sender returns with the channel closed and
// every later command on it fails at once.
void MarkChannelClosed(AtContext *ac)
{
    {
        at_engine::ContextLock lock(ac);
        ac->readerClosed.store(1, std::memory_order_relaxed);
        pthread_cond_broadcast(&ac->commandCond);
    }
    if (ac->readerClosedCallback != nullptr) {
        ac->readerClosedCallback();
    }
}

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
        if (IsValidIndex(ac->modemId, ac->channel) && g_ac[ac->modemId][ac->channel] == ac) {
            g_ac[ac->modemId][ac->channel] = nullptr;
        }
    }
    {
        at_engine::ContextLock lock(ac);
        ac->readerClosed.store(1, std::memory_order_relaxed);
        CloseContextFdLocked(ac);
        pthread_cond_broadcast(&ac->commandCond);
    }
    int32_t modemId = ac->modemId;
    int32_t channel = ac->channel;
    if (IsValidIndex(modemId, channel)) {
        g_channelFd.fd[modemId][channel].store(-1, std::memory_order_relaxed);
    }
    WakeReader();
    ReleaseAtContext(ac);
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

AtContext *CurrentAtContext()
{
    if (!EnsureAtContextKey()) {
        return nullptr;
    }
    return static_cast<AtContext *>(pthread_getspecific(g_atContextKey));
}

// Fills the calling thread's context for its device and registers it.
void AttachAtContext(AtContext *ac, int32_t fd, OnUnsolicitedFunc onUnsolicited)
{
    ac->fd.store(fd, std::memory_order_relaxed);
    ac->unsolHandler = onUnsolicited;
    {
        at_engine::ContextLock lock(ac);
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

// The decimal number behind "/dev/appvcom", 0 when there is none.
int32_t PortNumberOf(const char *path)
{
    const char *rest = path + strlen(APPVCOM_PREFIX);
    int32_t port = 0;
    while (*rest >= '0' && *rest <= '9' && port < 100000) {
        port = port * 10 + (*rest - '0');
        rest++;
    }
    return port;
}

void ReportPortOpenFault(const RadioInfo *info, int32_t lastErrno)
{
    if (!StrStartsWith(info->devicePath, APPVCOM_PREFIX)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] m%d %s", __func__, info->modemId, "not appvcom");
        return;
    }
    ZqdEventRecord record {};
    record.eventKind = ZQD_PORT_OPEN_FAULT;
    record.body[0] = 5;
    record.body[1] = 0;
    record.body[2] = info->modemId;
    record.body[3] = info->channel;
    record.body[4] = PortNumberOf(info->devicePath);
    record.body[5] = lastErrno;
    ReportZqdEvent(&record, sizeof(record));
}

void SleepMs(int32_t ms)
{
    struct timespec ts = { ms / 1000, static_cast<long>(ms % 1000) * 1000000L };
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

// -1 and *lastErrno when every try failed.
int32_t OpenChannelDevice(const RadioInfo *info, int32_t *lastErrno)
{
    int32_t tries = g_openTries.load(std::memory_order_relaxed);
    int32_t intervalMs = g_openIntervalMs.load(std::memory_order_relaxed);
    std::string path = RilPath(info->devicePath);
    for (int32_t attempt = 1; attempt <= tries; attempt++) {
        int32_t fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
        int32_t err = fd < 0 ? errno : 0;
        ADP_LogPrint(ADP_LOG_INFO, TAG_CHAN,
            "[%s] CmdLoop[%d] open[%s] fd: %d, openTryCount: %d, errno: %d, strerror: %s", __func__, info->channel,
            info->devicePath, fd, attempt, err, strerror(err));
        if (fd >= 0) {
            return fd;
        }
        *lastErrno = err;
        if (attempt < tries) {
            SleepMs(intervalMs);
        }
    }
    return -1;
}

void FreeDevicePath(RadioInfo *info)
{
    pthread_mutex_lock(&info->queueMutex);
    free(info->devicePath);
    info->devicePath = nullptr;
    pthread_mutex_unlock(&info->queueMutex);
}

// A channel that will never serve its queue still meets the others at the
// start barrier, then answers what was queued for it.
void AbandonChannel(RadioInfo *info)
{
    if (!WaitTaskStartBarrier()) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] m%d c%d cmdloop pthread_barrier_wait %s", __func__,
            info->modemId, info->channel, "barrier not set up");
    }
    AbandonChannelQueue(info->modemId, info->channel);
    FreeDevicePath(info);
}

void NameThread(const char *format, int32_t a, int32_t b)
{
    char name[16] = {0};
    if (snprintf(name, sizeof(name), format, a, b) > 0) {
        pthread_setname_np(pthread_self(), name);
    }
}

// ---- line cutting ----------------------------------------------------

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// The next complete line at lineStart, terminated in place, or NULL. A
// partial line is moved to the start of the buffer to wait for the rest.
char *CutLine(AtContext *ac)
{
    char *cur = ac->lineStart;
    while (cur < ac->readEnd && IsLineEnd(*cur)) {
        cur++;
    }
    if (cur >= ac->readEnd) {
        InitAtContextBuffer(ac);
        return nullptr;
    }
    // The SMS prompt has no line end.
    if (ac->readEnd - cur == 2 && cur[0] == '>' && cur[1] == ' ') {
        cur[1] = '\0';
        ac->lineStart = ac->readEnd;
        return cur;
    }
    char *end = cur;
    while (end < ac->readEnd && !IsLineEnd(*end)) {
        end++;
    }
    if (end < ac->readEnd) {
        *end = '\0';
        ac->lineStart = end + 1;
        return cur;
    }
    size_t rest = static_cast<size_t>(ac->readEnd - cur);
    if (cur != ac->readBuffer) {
        if (memmove_s(ac->readBuffer, AT_READ_BUFFER_SIZE, cur, rest) != EOK) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "memmove_s fail when ReadLine");
            InitAtContextBuffer(ac);
            return nullptr;
        }
    }
    ac->lineStart = ac->readBuffer;
    ac->readEnd = ac->readBuffer + rest;
    *ac->readEnd = '\0';
    return nullptr;
}

// ---- the reader --------------------------------------------------------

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
        ReleaseAtContext(watched.ac);
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_CHAN, "[%s] m%d c%d no longer read", __func__, modemId, channel);
    }
}

// Line input of one channel ends; the other channels go on.
void EndChannel(WatchedChannel &watched, const char *why)
{
    ADP_LogPrint(ADP_LOG_WARN, TAG_CHAN, "[%s] m%d c%d %s, channel ends", __func__, watched.ac->modemId,
        watched.ac->channel, why);
    MarkChannelClosed(watched.ac);
    DropChannel(watched);
}

std::vector<WatchedChannel> CollectWatchedChannels()
{
    std::vector<WatchedChannel> watched;
    std::vector<AtContext *> contexts = TakeRegisteredContexts(-1);
    for (AtContext *ac : contexts) {
        int32_t fd = ac->fd.load(std::memory_order_relaxed);
        if (fd < 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] ac[%d][%d] read fd is invalid", __func__, ac->modemId,
                ac->channel);
            ReleaseAtContext(ac);
            continue;
        }
        watched.push_back({ ac, fd, true });
    }
    return watched;
}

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
    pthread_mutex_lock(&g_readerMutex);
    g_readerSnapshots++;
    pthread_cond_broadcast(&g_readerCond);
    pthread_mutex_unlock(&g_readerMutex);
}

void RunReader(std::vector<WatchedChannel> &watched)
{
    int32_t wakeFd = g_readerWakeFd.load(std::memory_order_acquire);
    std::vector<struct pollfd> fds;
    std::vector<size_t> owner;
    while (!g_readerStop.load(std::memory_order_acquire)) {
        fds.clear();
        owner.clear();
        fds.push_back({ wakeFd, POLLIN, 0 });
        for (size_t i = 0; i < watched.size(); i++) {
            if (watched[i].active) {
                fds.push_back({ watched[i].fd, POLLIN, 0 });
                owner.push_back(i);
            }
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

void TraceLine(const AtContext *ac, const char *direction, const char *text)
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_AT, "m%d_%d%s%s", ac->modemId, ac->channel, direction, text);
}

} // namespace

namespace at_engine {

const char *FindMaskKeyword(const char *text, int32_t *index, size_t *matchEnd)
{
    if (text == nullptr) {
        return nullptr;
    }
    for (size_t i = 0; i < sizeof(g_ssinfo) / sizeof(g_ssinfo[0]); i++) {
        const char *found = strcasestr(text, g_ssinfo[i]);
        if (found != nullptr) {
            if (index != nullptr) {
                *index = static_cast<int32_t>(i);
            }
            if (matchEnd != nullptr) {
                *matchEnd = static_cast<size_t>(found - text) + strlen(g_ssinfo[i]);
            }
            return g_ssinfo[i];
        }
    }
    return nullptr;
}

size_t MaskedCommandLength(const char *command)
{
    size_t matchEnd = 0;
    if (FindMaskKeyword(command, nullptr, &matchEnd) == nullptr) {
        return strlen(command);
    }
    const char *equals = strchr(command, '=');
    return equals != nullptr ? static_cast<size_t>(equals - command) + 1 : matchEnd;
}

int32_t WriteChannel(AtContext *ac, const char *data, size_t len, char terminator)
{
    size_t total = len + 1;
    if (IsMallocSizeExceed(total + 1)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "len is exceed");
        return -1;
    }
    char *buffer = static_cast<char *>(malloc(total + 1));
    if (buffer == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "malloc tmp failed");
        return -1;
    }
    if (len > 0) {
        memcpy(buffer, data, len);
    }
    buffer[len] = terminator;
    buffer[total] = '\0';
    int32_t result = 0;
    size_t written = 0;
    int32_t fd = ac->fd.load(std::memory_order_relaxed);
    while (written < total) {
        ssize_t n = write(fd, buffer + written, total - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] Writeline < 0, errno is %d", __func__, errno);
            result = errno == EBADF ? AT_ERROR_CHANNEL_CLOSED : -1;
            break;
        }
        written += static_cast<size_t>(n);
    }
    free(buffer);
    return result;
}

void TracePduPiece(const AtContext *ac)
{
    TraceLine(ac, ">", ":***");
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

bool IsReaderThread()
{
    pthread_t reader = g_tidReader.load(std::memory_order_relaxed);
    return reader != 0 && pthread_equal(reader, pthread_self());
}

} // namespace at_engine

extern "C" {

void InitSupportSixAtChannelFlag(void)
{
    g_supportSixAtChan.store(PropertyIsTrue("const.vendor.ril.network.vexa.sup_six_at_chan", "false"),
        std::memory_order_relaxed);
}

bool IsSupportSixAtChan(void)
{
    return g_supportSixAtChan.load(std::memory_order_relaxed);
}

void InitStatisticsAtCmdFeature(void)
{
    g_statisticsAtCmd.store(PropertyIsTrue("const.vendor.ril.power.zqd.statistics_at_command", "false"),
        std::memory_order_relaxed);
}

bool GetStatisticsAtCmdFeature(void)
{
    return g_statisticsAtCmd.load(std::memory_order_relaxed);
}

int32_t GetChannelNumFromProp(int32_t modems)
{
    int32_t perModem = PropertyIsTrue("const.vendor.ril.network.vexa.sup_six_at_chan", "false") ? 6 : 4;
    int32_t listenOnly = PropertyIsTrue("vendor.zv_mc.ril.sim2_on_ril1_support", "false") ? 1 : 0;
    return perModem * modems + listenOnly;
}

void FillAtChannelValue(char paths[AT_CHAN_MAX][AT_DEVICE_PATH_LEN])
{
    int32_t modemId = GetOstrelModemId();
    for (int32_t channel = 0; channel < AT_CHAN_MAX; channel++) {
        if (strcpy_s(paths[channel], AT_DEVICE_PATH_LEN, g_atChannelPaths[modemId][channel]) != EOK) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] m%d %s", __func__, modemId, "strcpy_s fail");
        }
    }
}

void SetChannelOneBusyStateWithModemId(bool busy, int32_t modemId)
{
    if (modemId >= 0 && modemId < MODEM_MAX) {
        g_channelOneBusy[modemId].store(busy ? 1 : 0, std::memory_order_relaxed);
    }
}

bool IsChannelOneBusyWithModemId(int32_t modemId)
{
    return modemId >= 0 && modemId < MODEM_MAX && g_channelOneBusy[modemId].load(std::memory_order_relaxed) != 0;
}

pthread_attr_t *GetThreadAttr(int32_t modemId)
{
    if (modemId < 0 || modemId >= MODEM_MAX) {
        return nullptr;
    }
    std::call_once(g_threadAttrOnce, [] {
        for (pthread_attr_t &attr : g_threadAttr) {
            pthread_attr_init(&attr);
            pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
        }
    });
    return &g_threadAttr[modemId];
}

int32_t AsyncCmdInit(int32_t channel, const char *devicePath, OnUnsolicitedFunc onUnsolicited,
    OnRequestFunc onRequest, OnTimeoutFunc onTimeout)
{
    if (channel < 0 || channel >= AT_CHAN_MAX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] channel %d invalid", __func__, channel);
        return -1;
    }
    int32_t modemId = GetOstrelModemId();
    if (InitRadioInfo(modemId, channel, devicePath, onUnsolicited, onRequest, onTimeout) != 0) {
        return -1;
    }
    RadioInfo *info = GetSpecChannelRadioInfoWithModemId(modemId, channel);
    if (info == nullptr) {
        return -1;
    }
    int32_t ret = pthread_create(&info->tid, GetThreadAttr(modemId), CmdLoop, info);
    if (ret != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] m_%d c_%d pthread_create CmdLoop failed %d %s", __func__,
            modemId, channel, ret, strerror(ret));
        return -ret;
    }
    return 0;
}

void *CmdLoop(void *radioInfo)
{
    RadioInfo *info = static_cast<RadioInfo *>(radioInfo);
    if (info == nullptr) {
        return nullptr;
    }
    if (!IsValidIndex(info->modemId, info->channel)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] channel%d invalid", __func__, info->channel);
        return nullptr;
    }
    int32_t channel = info->channel;
    SetOstrelModemId(info->modemId);
    SetChannelId(channel);
    NameThread("ostrel_m%d_c%d", info->modemId, channel);
    ADP_LogPrint(ADP_LOG_INFO, TAG_CHAN, "[%s] [m_%d]CmdLoop[%d] Start...", __func__, info->modemId, channel);

    int32_t fd = -1;
    if (info->devicePath != nullptr && info->devicePath[0] != '\0') {
        int32_t lastErrno = 0;
        fd = OpenChannelDevice(info, &lastErrno);
        if (fd < 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] CmdLoop[%d], Wait at port timeout, reset", __func__,
                channel);
            ReportPortOpenFault(info, lastErrno);
            AbandonChannel(info);
            return nullptr;
        }
    }
    if (InitializeAtContext(channel) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] InitReaderAtPort fail", __func__);
        if (fd >= 0) {
            close(fd);
        }
        AbandonChannel(info);
        return nullptr;
    }
    AtContext *ac = CurrentAtContext();
    AttachAtContext(ac, fd, info->onUnsolicited);
    if (!WaitTaskStartBarrier()) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] m%d c%d cmdloop pthread_barrier_wait %s", __func__,
            info->modemId, channel, "barrier not set up");
    }
    SetChannelFd(channel, fd);
    ac->timeoutHandler = info->onTimeout;

    RequestProcessHandle(channel);

    ADP_LogPrint(ADP_LOG_INFO, TAG_CHAN, "[%s] CmdLoop[%d] Stop", __func__, channel);
    FreeDevicePath(info);
    CloseAtPort();
    return nullptr;
}

int32_t InitReaderLoop(void)
{
    return StartReader(true);
}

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
    InitAtContextBuffer(ac);
    pthread_mutex_init(&ac->commandMutex, nullptr);
    pthread_condattr_t condAttr;
    pthread_condattr_init(&condAttr);
    pthread_condattr_setclock(&condAttr, CLOCK_MONOTONIC);
    pthread_cond_init(&ac->commandCond, &condAttr);
    pthread_condattr_destroy(&condAttr);
    g_liveContexts.fetch_add(1, std::memory_order_relaxed);
    if (pthread_setspecific(g_atContextKey, ac) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] [m%d][ch: %d] pthread_setspecific failed", __func__, modemId,
            channel);
        ReleaseAtContext(ac);
        return -1;
    }
    return 0;
}

AtContext *GetAtContext(void)
{
    AtContext *ac = CurrentAtContext();
    if (ac == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] ac is NULL", __func__);
    }
    return ac;
}

void SetAtContextWithIndex(int32_t modemId, int32_t channel, AtContext *ac)
{
    if (!IsValidIndex(modemId, channel)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] Invalid index: m%d c%d", __func__, modemId, channel);
        return;
    }
    std::lock_guard<std::mutex> guard(g_acMutex);
    g_ac[modemId][channel] = ac;
}

AtContext *GetAtContextWithIndex(int32_t modemId, int32_t channel)
{
    if (!IsValidIndex(modemId, channel)) {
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

pthread_t GetTidReader(void)
{
    return g_tidReader.load(std::memory_order_relaxed);
}

void SetTidReader(pthread_t tid)
{
    g_tidReader.store(tid, std::memory_order_relaxed);
}

int32_t Writeline(AtContext *ac, const char *command)
{
    if (ac == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "GetAtContext return null pointer");
        return -1;
    }
    if (ac->fd.load(std::memory_order_relaxed) < 0 || ac->readerClosed.load(std::memory_order_relaxed) != 0) {
        return AT_ERROR_CHANNEL_CLOSED;
    }
    if (command == nullptr) {
        return -1;
    }
    int32_t index = -1;
    const char *keyword = at_engine::FindMaskKeyword(command, &index, nullptr);
    if (keyword == nullptr) {
        TraceLine(ac, ">", command);
    } else if (!at_engine::IsSilentKeyword(index)) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_AT, "m%d_%d>AT+%s=***", ac->modemId, ac->channel, keyword);
    }
    return at_engine::WriteChannel(ac, command, strlen(command), '\r');
}

int32_t ReadLine(AtContext *ac, char **line)
{
    *line = nullptr;
    if (ac->readEnd >= ac->readBuffer + AT_READ_BUFFER_SIZE) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] ERROR: Input line exceeded buffer", __func__);
        InitAtContextBuffer(ac);
    }
    size_t room = static_cast<size_t>(ac->readBuffer + AT_READ_BUFFER_SIZE - ac->readEnd);
    ssize_t count;
    int32_t readErrno = 0;
    {
        // Under the command mutex the descriptor cannot be closed (and its
        // number handed to another file) between the test and the read.
        at_engine::ContextLock lock(ac);
        int32_t fd = ac->fd.load(std::memory_order_relaxed);
        if (fd < 0 || ac->readerClosed.load(std::memory_order_relaxed) != 0) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_CHAN, "[%s] readerClosed", __func__);
            return -1;
        }
        do {
            count = read(fd, ac->readEnd, room);
        } while (count < 0 && errno == EINTR);
        readErrno = errno;
    }
    if (count < 0) {
        if (readErrno == EAGAIN || readErrno == EWOULDBLOCK) {
            return 0;
        }
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] atchannel: read error: %s", __func__, strerror(readErrno));
        return -1;
    }
    if (count == 0) {
        return 1;
    }
    ac->readEnd += count;
    *ac->readEnd = '\0';
    *line = CutLine(ac);
    return 0;
}

void ReadLineInner(AtContext *ac, char **line)
{
    *line = CutLine(ac);
}

void PrintReadLine(bool printPlain, const AtContext *ac, const char *line)
{
    if (ac->response != nullptr && ac->commandType == NUMERIC) {
        TraceLine(ac, "<", "NUMERIC.....");
        return;
    }
    int32_t index = -1;
    const char *keyword = at_engine::FindMaskKeyword(line, &index, nullptr);
    if (keyword != nullptr) {
        if (!at_engine::IsSilentKeyword(index)) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_AT, "m%d_%d<%s:***", ac->modemId, ac->channel, keyword);
        }
        return;
    }
    TraceLine(ac, "<", printPlain ? line : ":***");
}

void CloseAtPort(void)
{
    AtContext *ac = CurrentAtContext();
    if (ac == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] m%d, GetAtContext return null pointer", __func__,
            GetOstrelModemId());
        return;
    }
    pthread_setspecific(g_atContextKey, nullptr);
    CloseAtContext(ac);
}

void CloseSenderAtPort(void)
{
    int32_t modemId = GetOstrelModemId();
    std::vector<AtContext *> contexts = TakeRegisteredContexts(modemId);
    for (AtContext *ac : contexts) {
        {
            at_engine::ContextLock lock(ac);
            CloseContextFdLocked(ac);
            ac->readerClosed.store(1, std::memory_order_relaxed);
            pthread_cond_broadcast(&ac->commandCond);
        }
        ADP_LogPrint(ADP_LOG_INFO, TAG_CHAN, "[%s] m%d_%d> at close", __func__, modemId, ac->channel);
    }
    for (int32_t channel = 0; channel < AT_CHAN_MAX; channel++) {
        g_channelFd.fd[modemId][channel].store(-1, std::memory_order_relaxed);
    }
    WakeReader();
    for (AtContext *ac : contexts) {
        ReleaseAtContext(ac);
    }
}

void ReaderClosed(void)
{
    std::vector<AtContext *> contexts = TakeRegisteredContexts(-1);
    for (AtContext *ac : contexts) {
        MarkChannelClosed(ac);
        ReleaseAtContext(ac);
    }
    pthread_mutex_lock(&g_readerMutex);
    SetTidReader(0);
    pthread_cond_broadcast(&g_readerCond);
    pthread_mutex_unlock(&g_readerMutex);
}

// ---- test knobs ----------------------------------------------------------

void SetCmdLoopOpenRetryForTest(int32_t tries, int32_t intervalMs)
{
    g_openTries.store(tries > 0 ? tries : OPEN_TRIES, std::memory_order_relaxed);
    g_openIntervalMs.store(tries > 0 && intervalMs >= 0 ? intervalMs : OPEN_INTERVAL_MS, std::memory_order_relaxed);
}

int32_t AttachAtChannelForTest(int32_t fd, OnUnsolicitedFunc onUnsolicited, OnTimeoutFunc onTimeout)
{
    if (InitializeAtContext(GetChannelId()) != 0) {
        return -1;
    }
    AtContext *ac = CurrentAtContext();
    AttachAtContext(ac, fd, onUnsolicited);
    SetChannelFd(ac->channel, fd);
    ac->timeoutHandler = onTimeout;
    return 0;
}

int32_t StartAtReaderForTest(void)
{
    pthread_mutex_lock(&g_readerMutex);
    uint64_t before = g_readerSnapshots;
    pthread_mutex_unlock(&g_readerMutex);
    int32_t ret = StartReader(false);
    if (ret != 0) {
        return ret;
    }
    pthread_mutex_lock(&g_readerMutex);
    while (g_readerSnapshots == before) {
        pthread_cond_wait(&g_readerCond, &g_readerMutex);
    }
    pthread_mutex_unlock(&g_readerMutex);
    return 0;
}

void StopAtReaderForTest(void)
{
    g_readerStop.store(true, std::memory_order_release);
    WakeReader();
    pthread_mutex_lock(&g_readerMutex);
    while (GetTidReader() != 0) {
        pthread_cond_wait(&g_readerCond, &g_readerMutex);
    }
    pthread_mutex_unlock(&g_readerMutex);
    g_readerStop.store(false, std::memory_order_release);
}

int32_t LiveAtContextCountForTest(void)
{
    return g_liveContexts.load(std::memory_order_relaxed);
}

} // extern "C"
