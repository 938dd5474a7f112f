// Direct retry of the default data call of modem 0: when the network ends
// the call with a configured cause, the call is set up again under a spare
// cid by replaying its two saved setup commands, and either goes on with
// its address or is rolled back and reported lost.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "at_channel.h"
#include "at_tok.h"
#include "data_call_internal.h"
#include "data_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"

namespace {

constexpr int32_t RETRY_MODEM = 0;
constexpr int32_t RETRY_TIMEOUT_MIN = 1;
constexpr int32_t RETRY_TIMEOUT_MAX = 4;
constexpr int32_t RETRY_COUNT_MIN = 1;
constexpr int32_t RETRY_COUNT_MAX = 10;

// Written at start-up and then only under the modem's g_ostrelPdpMutex.
RilDirectRetryConfig g_rilDirectRetryConfig[MODEM_MAX];
char g_rilDirectRetryBackupCmd1[MODEM_MAX][DIRECT_RETRY_CMD_LEN];
char g_rilDirectRetryBackupCmd2[MODEM_MAX][DIRECT_RETRY_CMD_LEN];

constexpr int32_t SPARE_CID_FIRST = 7;
constexpr int32_t SPARE_CID_SECOND = 8;
constexpr uint16_t RETRY_TIMEOUT_FALLBACK = 2;
// "AT+CGDCONT=<d>" and "AT^NDISDUP=<d>": the head of a saved command, up to
// and including its cid.
constexpr size_t CMD_PREFIX_LEN = 12;
constexpr int32_t APN_TYPE_DEFAULT_BIT = 1;
constexpr int32_t APN_TYPE_SKIP_ROLLBACK_BIT = 2;

static_assert(sizeof(uintptr_t) >= sizeof(uint64_t),
    "the retry timer carries the token word and the run number in its pointer");

// Each retry run of modem 0 gets its own number (never 0), so that the
// queued replay and the timer of an earlier run leave a later run alone.
// Under modem 0's g_ostrelPdpMutex.
uint32_t g_retryRun[MODEM_MAX] = {};

bool IsSpareCid(int32_t cid)
{
    return cid == SPARE_CID_FIRST || cid == SPARE_CID_SECOND;
}

int32_t RetryChannel()
{
    return IsSupportSixAtChan() ? 5 : 0;
}

int32_t IndexOf(const PdpContext *slot)
{
    PdpContext *table = GetPdpContextTbl();
    if (table == nullptr || slot < table || slot >= table + GetPdpContextTblSize()) {
        return -1;
    }
    return static_cast<int32_t>(slot - table);
}

char *BackupCmd(int32_t which)
{
    int32_t modemId = GetOstrelModemId();
    return which == 1 ? g_rilDirectRetryBackupCmd2[modemId] : g_rilDirectRetryBackupCmd1[modemId];
}

void *RunParam(uint32_t run)
{
    return reinterpret_cast<void *>(static_cast<uintptr_t>(run));
}

void *TimerParam(int32_t tokenWord, uint32_t run)
{
    uint64_t value = (static_cast<uint64_t>(run) << 32) | static_cast<uint32_t>(tokenWord);
    return reinterpret_cast<void *>(static_cast<uintptr_t>(value));
}

void ReadTimerParam(void *param, int32_t &tokenWord, uint32_t &run)
{
    uint64_t value = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(param));
    tokenWord = static_cast<int32_t>(static_cast<uint32_t>(value & 0xFFFFFFFFU));
    run = static_cast<uint32_t>(value >> 32);
}

void *CidParam(int32_t cid)
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(cid));
}

// The slot's retry copy in the first token field, freed; a host token is
// never touched here.
void FreeRetryCopy(PdpContext *slot)
{
    if (slot->rilToken != nullptr && slot->rilTokenIsCopy != 0) {
        free(slot->rilToken);
        HoldPdpTokenCopy(slot, nullptr);
    }
}

bool IsValidPdpForRilDirectRetry(const PdpContext &slot)
{
    if (slot.directRetryLeft == 0) {
        return false;
    }
    if (slot.cid != SPARE_CID_FIRST && slot.cid != SPARE_CID_SECOND && slot.cid != GetDefaultCidFlag()) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] R_D_R: Cid %d is not suitable for Ril Direct Retry !",
            "IsRilDirectRetryCid", slot.cid);
        return false;
    }
    return true;
}

bool IsRilDirectRetryBackupInValid(int32_t pdpIndex)
{
    const RilDirectRetryConfig *config = GetRilDirectRetryConfig();
    if (pdpIndex != config->pdpIndex) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] R_D_R: Input pdpIndex %d, backup pdpIndex %d are not same!",
            __func__, pdpIndex, config->pdpIndex);
        return true;
    }
    const char *cmd1 = BackupCmd(0);
    if (strncmp(cmd1, "AT+CGDCONT=", strlen("AT+CGDCONT=")) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] R_D_R: Cmd1 %s is invalid", __func__,
            MaskedAtCommandText(cmd1).c_str());
        return true;
    }
    const char *cmd2 = BackupCmd(1);
    if (strncmp(cmd2, "AT^NDISDUP=", strlen("AT^NDISDUP=")) != 0) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] R_D_R: Cmd2 %s is invalid", __func__,
            MaskedAtCommandText(cmd2).c_str());
        return true;
    }
    return false;
}

bool IsErrorCodeInRilDirectRetryConfig(int32_t errorCode)
{
    const RilDirectRetryConfig *config = GetRilDirectRetryConfig();
    for (int32_t i = 0; i < DIRECT_RETRY_DEND_CODES; ++i) {
        if (config->dendErrCodes[i] == errorCode) {
            ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] R_D_R: Find the errorCode %d in config Idx %d !!!!!", __func__,
                errorCode, i);
            return true;
        }
    }
    return false;
}

int32_t FindSpareCid()
{
    if (FindPdpContextByCid(SPARE_CID_FIRST) < 0) {
        return SPARE_CID_FIRST;
    }
    if (FindPdpContextByCid(SPARE_CID_SECOND) < 0) {
        return SPARE_CID_SECOND;
    }
    return -1;
}

// Names the spare cid in both saved commands; every other parameter stays.
bool ChangeRilDirectRetryCmdSet(int32_t newCid)
{
    char prefix1[CMD_PREFIX_LEN + 1] = {0};
    char prefix2[CMD_PREFIX_LEN + 1] = {0};
    if (snprintf(prefix1, sizeof(prefix1), "AT+CGDCONT=%d", newCid) != static_cast<int>(CMD_PREFIX_LEN)) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] R_D_R: sprintf_s CGDCONT error because of cid %d !", __func__,
            newCid);
        return false;
    }
    if (snprintf(prefix2, sizeof(prefix2), "AT^NDISDUP=%d", newCid) != static_cast<int>(CMD_PREFIX_LEN)) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] R_D_R: sprintf_s NDISDUP error because of cid %d !", __func__,
            newCid);
        return false;
    }
    char *cmd1 = BackupCmd(0);
    char *cmd2 = BackupCmd(1);
    if (strlen(cmd1) < CMD_PREFIX_LEN) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] R_D_R: memncpy_s CGDCONT error because of buf %s !", __func__,
            MaskedAtCommandText(cmd1).c_str());
        return false;
    }
    if (strlen(cmd2) < CMD_PREFIX_LEN) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] R_D_R: memncpy_s NDISDUP error because of buf %s !", __func__,
            MaskedAtCommandText(cmd2).c_str());
        return false;
    }
    memcpy(cmd1, prefix1, CMD_PREFIX_LEN);
    memcpy(cmd2, prefix2, CMD_PREFIX_LEN);
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] R_D_R: change cmd1 to %s !", __func__,
        MaskedAtCommandText(cmd1).c_str());
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] R_D_R: change cmd2 to %s !", __func__,
        MaskedAtCommandText(cmd2).c_str());
    return true;
}

// A saved address equals the new one only as a whole: a new address that
// is merely the start of the old one (10.0.0.1 after 10.0.0.12) is another
// address.
bool SameAddress(const char *saved, const char *address)
{
    size_t len = strnlen(address, PDP_ADDRESSES_LEN);
    return strnlen(saved, PDP_ADDRESSES_LEN) == len && strncmp(saved, address, len) == 0;
}

bool IsIpChangedForDirectyRetry(const PdpContext *slot, int32_t ipType, const char *address)
{
    const RilDirectRetryConfig *config = GetRilDirectRetryConfig();
    PdpContext *table = GetPdpContextTbl();
    int32_t size = GetPdpContextTblSize();
    for (int32_t i = 0; i < size; ++i) {
        if (table[i].cid != slot->cid || i != config->pdpIndex || &table[i] != slot) {
            continue;
        }
        if (ipType == 0 && Is(slot->pdpType, "IP") && SameAddress(slot->addresses, address)) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] R_D_R: ip address not change for IPV4", __func__);
            return false;
        }
        if (ipType == 1 && Is(slot->pdpType, "IPV6") && SameAddress(slot->addresses, address)) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] R_D_R: ip address not change for IPV6", __func__);
            return false;
        }
        if (Is(slot->pdpType, "IPV4V6") && address[0] != '\0' && strstr(slot->addresses, address) != nullptr) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] R_D_R: ip address not change for IPV4V6 IP type %d", __func__,
                ipType);
            return false;
        }
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] R_D_R: ip address is change for activeType %d, cid %d", __func__,
        ipType, slot->cid);
    return true;
}

void RollbackRun(PdpContext *slot, bool withModem)
{
    const RilDirectRetryConfig *config = GetRilDirectRetryConfig();
    RollbackforDirectRetryFail(withModem ? 1 : 0, slot->pdpType, config->errCode, slot, 0);
}

// The replay of the saved commands under the spare cid; the caller holds
// modem 0's PDP mutex.
void HandleDirectRetryCmdSetByPdp(uint32_t run)
{
    RilDirectRetryConfig *config = GetRilDirectRetryConfig();
    int32_t modemId = GetOstrelModemId();
    PdpContext *slot = SlotAt(config->pdpIndex);
    if (slot == nullptr) {
        return;
    }
    // The run this replay was queued for has ended already (rolled back, or
    // taken over by a deactivation or a new setup).
    if (config->doingFlag == 0 || run != g_retryRun[modemId]) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] R_D_R: run %u is over, nothing to replay", __func__, run);
        return;
    }
    if (modemId >= MODEM_MAX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param(modemId) is invalid");
        RollbackRun(slot, false);
        return;
    }
    int32_t cid = slot->cid;
    if (!IsSpareCid(cid)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] R_D_R: Handle error because of g_backup cid %d is not right!",
            __func__, cid);
        RollbackRun(slot, false);
        return;
    }
    char command[64];
    snprintf(command, sizeof(command), "AT^CHDATA=%d,%d", cid, slot->nicId);
    int32_t ret = SendAtCommand(command, nullptr);
    if (ret < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, modemId, ret);
        RollbackRun(slot, false);
        return;
    }
    std::string cmd1 = BackupCmd(0);
    if (SendAtCommand(cmd1.c_str(), nullptr) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] R_D_R: Handle error send R_D_R AT^CGDCONT Failed!", __func__);
        RollbackRun(slot, true);
        return;
    }
    if (GetOstrelTest() == 0) {
        snprintf(command, sizeof(command), "AT+CGEQREQ=%d", cid);
        ret = SendAtCommand(command, nullptr);
        if (ret >= 0) {
            snprintf(command, sizeof(command), "AT+CGEQMIN=%d", cid);
            ret = SendAtCommand(command, nullptr);
        }
        if (ret < 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, modemId, ret);
            RollbackRun(slot, true);
            return;
        }
    }
    std::string cmd2 = BackupCmd(1);
    if (SendAtCommandExpectOk(nullptr, cmd2.c_str()) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] R_D_R: send R_D_R AT^NDISDUP or response Failed!", __func__);
        RollbackRun(slot, true);
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] R_D_R: send ALL AT done for pdpIndex %d, new cid %d!!!!!", __func__,
        config->pdpIndex, cid);
    SetDataConnectionInfo2Zqd(ZQD_DATA_RETRY_STARTED, config->errCode, nullptr, slot->apn, slot->apnType);
}

void ResetDirectRetryConfig(RilDirectRetryConfig &config)
{
    config.switchFlag = 0;
    config.doingFlag = 0;
    config.timeoutSeconds = 0;
    config.maxRetryCnt = 0;
    config.pdpIndex = -1;
    config.errCode = -1;
    for (auto &code : config.dendErrCodes) {
        code = -1;
    }
}

} // namespace

extern "C" {

// <timeout>,<maxRetry>,<dendErrCode>[,<dendErrCode>]...  timeout 1..4 s,
// maxRetry 1..10, codes 1 or more, at most eight codes
void InitRilDirectRetryProperty(void)
{
    RilDirectRetryConfig &config = g_rilDirectRetryConfig[RETRY_MODEM];
    ResetDirectRetryConfig(config);
    memset(g_rilDirectRetryBackupCmd1[RETRY_MODEM], 0, DIRECT_RETRY_CMD_LEN);
    memset(g_rilDirectRetryBackupCmd2[RETRY_MODEM], 0, DIRECT_RETRY_CMD_LEN);

    char value[PROPERTY_VALUE_MAX] = {0};
    property_get("const.vendor.ril.data.config.ril_direct_retry_config", value, "0");
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] init R_D_R propStr %s", __func__, value);

    char *cur = value;
    int32_t timeout = 0;
    int32_t maxRetry = 0;
    int32_t firstCode = 0;
    if (AtTokNextInt(&cur, &timeout) != 0 || timeout < RETRY_TIMEOUT_MIN || timeout > RETRY_TIMEOUT_MAX ||
        AtTokNextInt(&cur, &maxRetry) != 0 || maxRetry < RETRY_COUNT_MIN || maxRetry > RETRY_COUNT_MAX ||
        AtTokNextInt(&cur, &firstCode) != 0 || firstCode < 1) {
        return;
    }
    config.dendErrCodes[0] = firstCode;
    for (int32_t i = 1; i < DIRECT_RETRY_DEND_CODES; ++i) {
        int32_t code = 0;
        if (AtTokNextInt(&cur, &code) != 0 || code < 1) {
            break;
        }
        config.dendErrCodes[i] = code;
    }
    config.switchFlag = 1;
    config.doingFlag = 0;
    config.timeoutSeconds = static_cast<uint16_t>(timeout);
    config.maxRetryCnt = maxRetry;
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] R_D_R: Switch Open Try max %d times in %u s for DEND[0] %d!", __func__,
        config.maxRetryCnt, static_cast<uint32_t>(config.timeoutSeconds), config.dendErrCodes[0]);
}

RilDirectRetryConfig *GetRilDirectRetryConfig(void)
{
    return &g_rilDirectRetryConfig[GetOstrelModemId()];
}

void BackupCmdSetForRilDirectRetry(int32_t pdpIndex, const char *cmd, int32_t cid, int32_t which)
{
    if (SlotAt(pdpIndex) == nullptr || cmd == nullptr || cid != GetDefaultCidFlag()) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] R_D_R: Input error for backup command pdpIndex %d, cid %d!",
            __func__, pdpIndex, cid);
        return;
    }
    const RilDirectRetryConfig *config = GetRilDirectRetryConfig();
    if (config->switchFlag == 0 || GetOstrelModemId() != RETRY_MODEM) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL,
            "[%s] R_D_R: No need backup command because of Switch off or Modem Id !", __func__);
        return;
    }
    char *buffer = BackupCmd(which == 1 ? 1 : 0);
    memset(buffer, 0, DIRECT_RETRY_CMD_LEN);
    size_t len = strnlen(cmd, DIRECT_RETRY_CMD_LEN);
    if (len == 0 || len >= DIRECT_RETRY_CMD_LEN) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] R_D_R: Backup command error because of length error %d !",
            __func__, static_cast<int32_t>(strlen(cmd)));
        return;
    }
    memcpy(buffer, cmd, len);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] R_D_R: Backup new setup data call cmd %s pdpIndx %d DoingFlag %d !!!!!",
        __func__, MaskedAtCommandText(buffer).c_str(), pdpIndex, config->doingFlag);
}

void ResetNewDirectRetryInfo(int32_t pdpIndex, int32_t cid, int32_t tokenId)
{
    if (pdpIndex < 0 || pdpIndex >= GetPdpContextTblSize() || cid != GetDefaultCidFlag()) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] R_D_R: PdpIndex error for reset info, pdpIndex %d!", __func__,
            pdpIndex);
        return;
    }
    PdpContext *slot = SlotAt(pdpIndex);
    if (slot == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] R_D_R: Pdp is null for reset info, pdpIndex %d !", __func__,
            pdpIndex);
        return;
    }
    RilDirectRetryConfig *config = GetRilDirectRetryConfig();
    if (config->switchFlag == 0) {
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] R_D_R: Need Reset Info: (old_1) pdpIndex %d, cid %d, DoingFlag %d !!!!",
        __func__, config->pdpIndex, config->cid, config->doingFlag);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] R_D_R: Need Reset Info: (old_2) RetryCnt %d, ErrCode %d, Token %u !!!!",
        __func__, config->maxRetryCnt, config->errCode, TokenLogId(config->tokenId));
    config->doingFlag = 0;
    config->cid = cid;
    config->tokenId = tokenId;
    config->pdpIndex = pdpIndex;
    config->errCode = -1;
    slot->directRetryLeft = static_cast<uint8_t>(config->maxRetryCnt);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] R_D_R: Need Reset Info: (new) modemId %d, pdpIndex %d, cid %d !!!!",
        __func__, GetOstrelModemId(), pdpIndex, cid);
}

int32_t NeedRilDirectRetry(int32_t pdpIndex, int32_t errorCode, int32_t retryTime, int32_t *newCid)
{
    PdpContext *slot = SlotAt(pdpIndex);
    if (slot == nullptr || errorCode < 0 || newCid == nullptr) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] R_D_R: invalid param pdpIndex %d, errorCode %d", __func__,
            pdpIndex, errorCode);
        return 0;
    }
    if (retryTime >= 1) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] R_D_R: No need to do because of retry time %d !", __func__,
            retryTime);
        return 0;
    }
    if (GetScreenState() != 1 || GetOstrelModemId() != RETRY_MODEM) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] R_D_R: No need to do because of screen off or modem %d !",
            __func__, GetOstrelModemId());
        return 0;
    }
    const RilDirectRetryConfig *config = GetRilDirectRetryConfig();
    if (config->switchFlag == 0 || config->doingFlag != 0) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] R_D_R: No need to do because of Switch %d, Doingflag %d !",
            __func__, config->switchFlag, config->doingFlag);
        return 0;
    }
    if (!IsValidPdpForRilDirectRetry(*slot)) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] R_D_R: No need to do because of Cnt is 0 or cid %d !", __func__,
            slot->cid);
        return 0;
    }
    if (slot->apnType != nullptr && (atoi(slot->apnType) & APN_TYPE_DEFAULT_BIT) == 0) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] R_D_R: No need to do because of apnType is %u cid %d !", __func__,
            static_cast<uint32_t>(atoi(slot->apnType)), slot->cid);
        return 0;
    }
    if (IsRilDirectRetryBackupInValid(pdpIndex)) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] R_D_R: No need to do because of invalid backup %d!", __func__,
            pdpIndex);
        return 0;
    }
    if (!IsErrorCodeInRilDirectRetryConfig(errorCode)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] R_D_R: No need to do because of errorCode %d !!!!!", __func__,
            errorCode);
        return 0;
    }
    int32_t spare = FindSpareCid();
    if (spare < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] R_D_R: No need to do because of no free cid %d !!!!!", __func__,
            spare);
        return 0;
    }
    if (!ChangeRilDirectRetryCmdSet(spare)) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] R_D_R: No need to do change cmd fail %d !!!!!", __func__, spare);
        return 0;
    }
    *newCid = spare;
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] R_D_R: can do Ril direct Retry pdpIndex %d, new cid %d !!!!!",
        __func__, pdpIndex, spare);
    return 1;
}

int32_t DoRilDirectRetry(int32_t newCid, int32_t pdpIndex, int32_t errorCode)
{
    PdpContext *slot = SlotAt(pdpIndex);
    if (slot == nullptr) {
        return 0;
    }
    RilDirectRetryConfig *config = GetRilDirectRetryConfig();
    // The slot's copy; the timer carries the token word in its own pointer.
    auto *copy = static_cast<int32_t *>(malloc(sizeof(int32_t)));
    if (copy == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] R_D_R: malloc token copy failed", __func__);
        return 0;
    }
    *copy = config->tokenId;
    if (slot->rilToken != nullptr) {
        free(copy);
        return 0;
    }
    int32_t modemId = GetOstrelModemId();
    uint32_t run = ++g_retryRun[modemId];
    if (run == 0) {
        run = ++g_retryRun[modemId];
    }
    HoldPdpTokenCopy(slot, copy);
    config->errCode = errorCode;
    config->doingFlag = 1;
    config->cid = slot->cid;
    slot->cid = newCid;
    slot->state = PDP_STATE_ACTIVATING;
    int32_t channel = RetryChannel();
    RequestAsyncTimedCallback(HandleDirectRetryCmdSet, RunParam(run), nullptr, channel);
    uint16_t seconds = config->timeoutSeconds;
    if (seconds < RETRY_TIMEOUT_MIN || seconds > RETRY_TIMEOUT_MAX) {
        seconds = RETRY_TIMEOUT_FALLBACK;
    }
    struct timeval delay = { static_cast<time_t>(seconds), 0 };
    RequestAsyncTimedCallback(DirectRetrySetupDataCallTimeout, TimerParam(config->tokenId, run), &delay, channel);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] R_D_R: Ril Direct Retry callback start, Token %u !!!!!", __func__,
        TokenLogId(config->tokenId));
    return 1;
}

void HandleDirectRetryCmdSet(void *param)
{
    uint32_t run = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(param));
    PdpMutexGuard lock(GetOstrelModemId());
    HandleDirectRetryCmdSetByPdp(run);
}

void DirectRetrySetupDataCallTimeout(void *param)
{
    int32_t tokenWord = 0;
    uint32_t run = 0;
    ReadTimerParam(param, tokenWord, run);
    int32_t modemId = GetOstrelModemId();
    PdpMutexGuard lock(modemId);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] R_D_R: DirectRetrySetupDataCallTimeout proc", __func__);
    if (tokenWord == 0) {
        return;
    }
    // The token word is the same for every run of one call: only the run
    // this timer was armed for may be ended by it.
    if (run != g_retryRun[modemId]) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] R_D_R: timeout of run %u, run %u is under way", __func__, run,
            g_retryRun[modemId]);
        return;
    }
    int32_t index = FindPdpContextByToken(tokenWord);
    if (index < 0) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] R_D_R: timeout could not find pdpIndex for tokenId %d", __func__,
            tokenWord);
        return;
    }
    RilDirectRetryConfig *config = GetRilDirectRetryConfig();
    PdpContext *slot = SlotAt(index);
    if (config->doingFlag == 0 && slot->state == PDP_STATE_CONNECTED) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] R_D_R ignore the timeout: tokenID =%d, pdpIndex =%d, cid =%d",
            __func__, tokenWord, index, slot->cid);
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] DirectRetrySetupDataCallTimeout: cid=%d, state=%d, type=%s", __func__,
        slot->cid, slot->state, slot->pdpType != nullptr ? slot->pdpType : "NULL");
    RollbackforDirectRetryFail(1, slot->pdpType, config->errCode, slot, 0);
}

int32_t ProcDconnForRilDirectRetry(PdpContext *slot, int32_t ipType, const char *address)
{
    if (slot == nullptr || address == nullptr || slot->pdpType == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] R_D_R: invalid param", __func__);
        return 0;
    }
    RilDirectRetryConfig *config = GetRilDirectRetryConfig();
    if (config->switchFlag == 0 || config->doingFlag == 0) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] R_D_R: do nothing for Ril Direct Retry", __func__);
        return 0;
    }
    if (!IsSpareCid(slot->cid)) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] R_D_R: do nothing for Ril Direct Retry cid %d !!!!!", __func__,
            slot->cid);
        return 0;
    }
    if (IsIpChangedForDirectyRetry(slot, ipType, address)) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL,
            "[%s] R_D_R: IP address change need report DEND directly ipType %d, cid %d !!!!!", __func__, ipType,
            slot->cid);
        RollbackforDirectRetryFail(1, slot->pdpType, config->errCode, slot, 0);
        return 1;
    }
    if (!Is(slot->pdpType, "IPV4V6")) {
        ProcPdpConnected(slot);
        config->doingFlag = 0;
        if (slot->directRetryLeft != 0) {
            --slot->directRetryLeft;
        }
        FreeRetryCopy(slot);
        SetDataConnectionInfo2Zqd(ZQD_DATA_RETRY_CONNECTED, config->errCode, slot->pdpType, slot->apn,
            slot->apnType);
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] R_D_R: Need Ignore DCONN for Ril Direct Retry, ipType %d, cid %d !!!!!",
        __func__, ipType, slot->cid);
    return 1;
}

int32_t ProcDendForRilDirectRetry(PdpContext *slot, const char *typeText, int32_t errorCode, int32_t retryTime)
{
    const RilDirectRetryConfig *config = GetRilDirectRetryConfig();
    if (config->switchFlag == 0 || slot == nullptr) {
        return 0;
    }
    if (IsSpareCid(slot->cid) && typeText != nullptr && config->doingFlag != 0) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] R_D_R is Doing need proc DEND directy for cid %d error code %d!!!!!",
            __func__, slot->cid, errorCode);
        return RollbackforDirectRetryFail(1, typeText, errorCode, slot, retryTime);
    }
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] R_D_R: No need ignore DEND when switch on, cid %d error code %d !",
        __func__, slot->cid, errorCode);
    return 0;
}

int32_t RollbackforDirectRetryFail(int32_t needModemRollback, const char *typeText, int32_t errorCode,
    PdpContext *slot, int32_t retryTime)
{
    if (typeText == nullptr || slot == nullptr) {
        return 0;
    }
    RilDirectRetryConfig *config = GetRilDirectRetryConfig();
    // Only the retried call carries a spare cid and a former cid to go
    // back to; any other slot is ended by its caller's own path.
    int32_t index = IndexOf(slot);
    if (config->switchFlag == 0 || index < 0 || index != config->pdpIndex || !IsSpareCid(slot->cid) ||
        config->cid < 1) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] R_D_R: slot %d cid %d is not the retried call", __func__, index,
            slot->cid);
        return 0;
    }
    // The texts are the slot's; the slot keeps them until it is freed.
    std::string type = typeText;
    config->doingFlag = 0;
    if (needModemRollback != 0) {
        int32_t channel = RetryChannel();
        if (channel == 5) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] Rollback Cmd using AT channel 5 !!!!!", __func__);
        }
        RequestAsyncTimedCallback(SendRollbackCmdSetForRilDirectRetry, CidParam(slot->cid), nullptr, channel);
    }
    slot->cid = config->cid;
    ProcPdpConnected(slot);
    // Copies are freed; a host token found here learns once that its
    // request failed.
    RspCompletedRequest(slot, VRIL_E_GENERIC_FAILURE);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] R_D_R: Roll back for Ril direct Retry Fail cid=%d, state=%d, type=%s",
        __func__, slot->cid, slot->state, type.c_str());
    SetDataConnectionInfo2Zqd(ZQD_DATA_RETRY_ROLLED_BACK, errorCode, nullptr, slot->apn, slot->apnType);
    OnDataCallReleased(slot, type.c_str(), errorCode, retryTime);
    UpdatePsActivateControlState(slot);
    return 1;
}

void SendRollbackCmdSetForRilDirectRetry(void *param)
{
    int32_t cid = static_cast<int32_t>(reinterpret_cast<intptr_t>(param));
    if (cid == 0) {
        return;
    }
    if (!IsSpareCid(cid) && cid != GetDefaultCidFlag()) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] R_D_R: Cid %d is not suitable for Ril Direct Retry !", __func__,
            cid);
        return;
    }
    const char *const formats[] = { "AT^NDISDUP=%d,0", "AT^CHDATA=%d", "AT+CGDCONT=%d" };
    for (const char *format : formats) {
        char command[32];
        snprintf(command, sizeof(command), format, cid);
        (void)SendAtCommand(command, nullptr);
    }
}

void RollbackDirectRetryforNewSetupDataCall(const char *apnTypeText)
{
    if (apnTypeText == nullptr || (atoi(apnTypeText) & APN_TYPE_SKIP_ROLLBACK_BIT) != 0) {
        return;
    }
    RilDirectRetryConfig *config = GetRilDirectRetryConfig();
    PdpContext *slot = SlotAt(config->pdpIndex);
    if (config->switchFlag == 0 || slot == nullptr || !IsSpareCid(slot->cid)) {
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL,
        "[%s] R_D_R: Ril Direct Retry need to Roll back First for new Setup Data Call!", __func__);
    SendRollbackCmdSetForRilDirectRetry(CidParam(slot->cid));
    FreePdpContext(config->pdpIndex);
    config->doingFlag = 0;
    config->pdpIndex = -1;
    config->errCode = -1;
    config->cid = -1;
    config->tokenId = 0;
}

int32_t FindValidPdpContextForRilDirectRetry(int32_t *cid)
{
    const RilDirectRetryConfig *config = GetRilDirectRetryConfig();
    PdpContext *slot = SlotAt(config->pdpIndex);
    if (config->switchFlag == 0 || slot == nullptr) {
        return -1;
    }
    if (!IsSpareCid(slot->cid) && slot->cid != GetDefaultCidFlag()) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] R_D_R: Cid %d is not suitable for Ril Direct Retry !", __func__,
            slot->cid);
        return -1;
    }
    if (cid == nullptr || *cid != GetDefaultCidFlag()) {
        return -1;
    }
    *cid = slot->cid;
    return config->pdpIndex;
}

void ProcRilDirectTryPdpToken(PdpContext *slot)
{
    const RilDirectRetryConfig *config = GetRilDirectRetryConfig();
    if (slot == nullptr || config->switchFlag == 0 || config->doingFlag == 0 || slot->rilToken == nullptr) {
        return;
    }
    FreeRetryCopy(slot);
}

} // extern "C"

void EndDirectRetryRun()
{
    RilDirectRetryConfig *config = GetRilDirectRetryConfig();
    config->doingFlag = 0;
    config->pdpIndex = -1;
    config->cid = -1;
    config->tokenId = 0;
}

bool DirectRetryCarriesDefaultCall(const PdpContext *slot)
{
    // With the switch on no setup is given cid 7 or 8 (slots 6 and 7 take no
    // cid, preset cids are 2 to 4): only a retry puts a call there.
    return slot != nullptr && GetRilDirectRetryConfig()->switchFlag != 0 && IsSpareCid(slot->cid);
}
