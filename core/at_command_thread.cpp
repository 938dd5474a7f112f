// The command threads, one per channel: its creation, the opening of its
// device (31 tries a second apart, a port-open fault record when every try
// failed), its context attached and registered, the start barrier, serving
// the channel's request queue, and closing its port when the queue ends.
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#include "at_channel.h"
#include "at_engine_internal.h"
#include "at_tok.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"

namespace at_engine {

std::atomic<int32_t> g_openTries { OPEN_TRIES };
std::atomic<int32_t> g_openIntervalMs { OPEN_INTERVAL_MS };

} // namespace at_engine

namespace {

constexpr int32_t ZQD_PORT_OPEN_FAULT = 13;
const char *const APPVCOM_PREFIX = "/dev/appvcom";

std::once_flag g_threadAttrOnce;
pthread_attr_t g_threadAttr[MODEM_MAX];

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

// The words after the count: 0, modem, channel, port number, errno of the last try.
void ReportPortOpenFault(const RadioInfo *info, int32_t lastErrno)
{
    if (!StrStartsWith(info->devicePath, APPVCOM_PREFIX)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_CHAN, "[%s] m%d %s", __func__, info->modemId, "not appvcom");
        return;
    }
    ReportZqdCountedRecord(ZQD_PORT_OPEN_FAULT,
        { 0, info->modemId, info->channel, PortNumberOf(info->devicePath), lastErrno });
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
    int32_t tries = at_engine::g_openTries.load(std::memory_order_relaxed);
    int32_t intervalMs = at_engine::g_openIntervalMs.load(std::memory_order_relaxed);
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

// The path is set under the queue mutex (InitRadioInfo), so it is freed under it.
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

} // namespace

extern "C" {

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
    if (!at_engine::IsValidChannelIndex(info->modemId, info->channel)) {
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
    AtContext *ac = at_engine::CurrentAtContext();
    at_engine::AttachAtContext(ac, fd, info->onUnsolicited);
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

} // extern "C"
