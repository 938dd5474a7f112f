// The reset phases of a modem, the resets the library starts itself, the
// restart request and the recovery check of the AT initialisation.
#include "modem_reset.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "at_channel.h"
#include "data_services.h"
#include "ext_services.h"
#include "modem_control.h"
#include "modem_init.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "sim_services.h"
#include "vril_unsol_ids.h"

namespace {

constexpr int32_t AFTER_PHASE_CLOSE_WAIT_S = 2;

// Set from the start of a reset until its after-phase has handled it.
std::array<std::mutex, MODEM_MAX> g_resetMutex;
std::array<int32_t, MODEM_MAX> g_resetFlag {}; // guarded by g_resetMutex

int32_t ReadResetFlag(int32_t modemId)
{
    std::lock_guard<std::mutex> guard(g_resetMutex[modemId]);
    return g_resetFlag[modemId];
}

// The audio-DSP commands go to a channel that requests rarely keep busy.
int32_t HifiChannel()
{
    return IsSupportSixAtChan() ? 2 : 1;
}

void QueueHifiCallback(TimedCallback callback)
{
    RequestAsyncTimedCallback(callback, nullptr, nullptr, HifiChannel());
}

void ReportResetInd(int32_t phase)
{
    ReportUnsolicited(VRIL_UNSOL_EXT_RESET_IND, &phase, sizeof(phase));
}

void ProcCcpuBefore(int32_t modemId)
{
    int32_t previous;
    {
        std::lock_guard<std::mutex> guard(g_resetMutex[modemId]);
        previous = g_resetFlag[modemId];
        g_resetFlag[modemId] = 1;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d g_resetFlag was %d", __func__, modemId, previous);
    // Senders still waiting on this modem wake up and fail.
    CloseSenderAtPort();
    ReportResetInd(RESET_PHASE_CCPU_BEFORE);
    if (GetRadioWorkModeWithModemId(modemId) == RADIO_WORK_MODE_TTS) {
        UnsolicitedTtsBoosterModemReset();
    }
    HandleModemResetFlag();
}

// The number of after-phases that ends the process.
int32_t ModemNumberForExit(int32_t modemId)
{
    char propStrModem[PROPERTY_VALUE_MAX] = {0};
    property_get("ro.odm.config.ril.modem_number", propStrModem, "1");
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] propStrModem is %s", __func__, propStrModem);
    int32_t modemNumber = atoi(propStrModem);
    if (PropertyIsTrue("ro.odm.ril.multi.rild", "true")) {
        // Each process serves one modem: its own after-phase is the last.
        if (modemId != 0) {
            sleep(1);
        }
        modemNumber = 1;
    } else {
        modemNumber = std::min(modemNumber, MODEM_MAX);
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] modemNumber: %d", __func__, modemNumber);
    return modemNumber;
}

// Every modem has come back: the host starts the library again with fresh state.
[[noreturn]] void ExitAfterReset(int32_t modemId)
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d Have receive three modem reset, exit ril", __func__, modemId);
    int32_t enable = 0;
    if (PropertyIsTrue("ro.odm.ril.reset_silent_pin", "true")) {
        bool haveState = false;
        {
            HostRecordLock lock(VRIL_STATE_TYPE_MODEM_STATE);
            const int32_t *record = static_cast<const int32_t *>(lock.Get());
            if (record != nullptr) {
                haveState = true;
                // A reset the library did not start itself: enter the PIN again after the restart.
                enable = record[0] == 0 ? 1 : 0;
            }
        }
        if (!haveState) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] isEnableForCrash get modemstate fail", __func__);
            exit(0);
        }
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] isEnableForCrash ret: %d", __func__, enable);
        if (enable == 1) {
            property_set("odm.ril.modem.auto_sim_pin", "true");
        }
    } else {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] isEnableForCrash close feature when reset", __func__);
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] isEnableForCrash ret: %d", __func__, enable);
    }
    exit(0);
}

void ProcCcpuAfter(int32_t modemId)
{
    bool haveCount = false;
    int32_t modemResetCount = 0;
    {
        HostRecordLock lock(VRIL_STATE_TYPE_RESET_COUNT);
        const int32_t one = 1;
        lock.Store(&one);
        const int32_t *record = static_cast<const int32_t *>(lock.Get());
        if (record != nullptr) {
            haveCount = true;
            modemResetCount = record[0];
        }
    }
    if (!haveCount) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s", __func__, modemId, "modemResetCount == NULL");
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d modemResetCount: %d", __func__, modemId, modemResetCount);
    if (ReadResetFlag(modemId) != 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d reset flag is not 1", __func__, modemId);
        return;
    }
    SetClosedFlag(1);
    {
        std::lock_guard<std::mutex> guard(g_resetMutex[modemId]);
        g_resetFlag[modemId] = 0;
    }
    SetRadioState(VRIL_RADIO_STATE_UNAVAILABLE);
    SetTtsRadioState(TTS_RADIO_STATE_UNAVAILABLE);
    FreeTtsCityCoverInfo();
    {
        // The command threads set calls up, end them and answer their
        // requests under this mutex: they are kept out while the slots are
        // given back.
        PdpMutexGuard lock(modemId);
        ResetAllPdpContext();
    }
    CloseSenderAtPort();
    sleep(AFTER_PHASE_CLOSE_WAIT_S);
    SetSimChangeFlag(0);

    int32_t modemNumber = ModemNumberForExit(modemId);
    if (modemResetCount != modemNumber) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d, modemNumber: %d, modemResetCount: %d", __func__, modemId,
            modemNumber, modemResetCount);
        HandleModemResetFlag();
        return;
    }
    ExitAfterReset(modemId);
}

} // namespace

extern "C" {

void HandleModemResetFlag(void)
{
    int32_t modemId = GetOstrelModemId();
    if (PropertyIsTrue("persist.odm.ril.zqd.apreset", "false")) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d modem reset and flag is true", __func__, modemId);
        property_set("persist.odm.ril.zqd.apreset", "false");
    } else {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d modem reset and flag is false", __func__, modemId);
    }
}

void ProcResetState(int32_t phase)
{
    int32_t modemId = GetOstrelModemId();
    switch (phase) {
        case RESET_PHASE_CCPU_BEFORE:
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d state: %d", __func__, modemId, phase);
            ProcCcpuBefore(modemId);
            break;
        case RESET_PHASE_CCPU_AFTER:
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d state: %d", __func__, modemId, phase);
            ProcCcpuAfter(modemId);
            break;
        case RESET_PHASE_HIFI_END:
            QueueHifiCallback(HandleHifiResetEnd);
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d handle hifi reset end", __func__, modemId);
            HandleModemResetFlag();
            break;
        case RESET_PHASE_HIFI_BEGIN:
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d handle hifi reset begin, state: %d", __func__, modemId,
                phase);
            QueueHifiCallback(HandleHifiResetBegin);
            QueueHifiCallback(HandleHifiReset);
            ReportResetInd(RESET_PHASE_HIFI_BEGIN);
            HandleModemResetFlag();
            break;
        default:
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d default", __func__, modemId);
            HandleModemResetFlag();
            break;
    }
}

void HandleHifiReset(void *)
{
    if (SendAtCommandExpectOk(nullptr, "ATH") != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d ERROR: call end by ATH failed", __func__, GetOstrelModemId());
    }
}

void HandleHifiResetBegin(void *)
{
    if (SendAtCommandExpectOk(nullptr, "AT^HIFIRESET=0") != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s", __func__, GetOstrelModemId(), "hifi reset begin fail");
    }
}

void HandleHifiResetEnd(void *)
{
    if (SendAtCommandExpectOk(nullptr, "AT^HIFIRESET=1") != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s", __func__, GetOstrelModemId(), "hifi reset end fail");
    }
}

void ResetRildWithModemId(int32_t dump, int32_t modemId)
{
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d ril will reset to recover from serious problem", __func__, modemId);
    if (modemId < 0 || modemId >= MODEM_MAX) {
        return;
    }
    {
        // Lock order: the modem's reset mutex, then the host's record.
        std::lock_guard<std::mutex> guard(g_resetMutex[modemId]);
        HostRecordLock lock(VRIL_STATE_TYPE_MODEM_STATE);
        int32_t *record = static_cast<int32_t *>(lock.Get());
        if (record == nullptr) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d get modem state fail", __func__, modemId);
            return;
        }
        g_resetFlag[modemId] = record[0];
        // One library-started reset at a time, for all modems together.
        if (record[0] == 1) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d ril is already in reset", __func__, modemId);
            return;
        }
        record[0] = 1;
        g_resetFlag[modemId] = 1;
        lock.Store(record);
    }
    int32_t event = 1;
    ReportUnsolicitedWithModemId(VRIL_UNSOL_EXT_OSTREL_MODEM_RESET_EVENT, &event, sizeof(event), modemId);
    if (modemId != 0) {
        sleep(1);
    }
    OstrelPowerStateSet((dump & 1) != 0 ? MODEM_POWER_STATE_RESET_DUMP : MODEM_POWER_STATE_RESET, modemId);
}

void RequestRestartRild(void *token, int32_t modemId)
{
    CompleteRequestWithModemId(token, VRIL_E_SUCCESS, nullptr, 0, modemId);
    char writeDump[PROPERTY_VALUE_MAX] = {0};
    property_get("ril.reset.write_dump", writeDump, "false");
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m_%d, writeDump: %s", __func__, modemId, writeDump);
    int32_t dump = 0;
    if (strcmp(writeDump, "true") == 0) {
        property_set("ril.reset.write_dump", "false");
        dump = 1;
    }
    ResetRildWithModemId(dump, modemId);
}

ModemStatusResult ReadModemStatus(const char *caller, int32_t modemId, uint8_t status[MODEM_MAX])
{
    memset(status, 0, MODEM_MAX);
    int fd = open(RilPath("/proc/modemstatus").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s, ret: %d %s", caller, modemId, "Error open ModemStatus",
            err, strerror(err));
        return MODEM_STATUS_NOT_OPENED;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d open ModemStatus file OK", caller, modemId);
    if (lseek(fd, 0, SEEK_SET) < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d lseek error", caller, modemId);
        close(fd);
        return MODEM_STATUS_NOT_OPENED;
    }
    ssize_t got;
    do {
        got = read(fd, status, MODEM_MAX);
    } while (got < 0 && errno == EINTR);
    close(fd);
    return got < 0 ? MODEM_STATUS_READ_FAILED : MODEM_STATUS_READ;
}

int32_t CheckRilRecovery(void)
{
    int32_t modemId = GetOstrelModemId();
    // A test build keeps modem 1 as it is: its initialisation goes on without a reset.
    if (modemId == 1 && GetOstrelTest() != 0) {
        ADP_LogPrint(ADP_LOG_WARN, TAG_RIL, "[%s] m%d test mode, no recovery", __func__, modemId);
        return 0;
    }
    int32_t readyFlag = GetModemReadyFlag();
    if (readyFlag != 0 || modemId != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d wait time out, g_modemReadyFlag is %d", __func__, modemId,
            readyFlag);
        return 0;
    }
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d wait modem ready time out, restart rild", __func__, modemId);
    uint8_t status[MODEM_MAX] = {0};
    // What a short or failed read leaves out reads 0: a modem that is not running.
    if (ReadModemStatus(__func__, modemId, status) == MODEM_STATUS_NOT_OPENED) {
        ResetRildWithModemId(1, modemId);
        return 1;
    }
    if (modemId >= MODEM_MAX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s", __func__, modemId, "wrong modemId, goto error");
        ResetRildWithModemId(1, modemId);
        return 1;
    }
    if (status[modemId] == MODEM_STATUS_RUNNING) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d modem is ok, ril is abnormal, don't need dump", __func__,
            modemId);
        ResetRildWithModemId(0, modemId);
    } else {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d modem is abnormal, need dump", __func__, modemId);
        ResetRildWithModemId(1, modemId);
    }
    return 1;
}

} // extern "C"
