// PS attach, detach and data allowance; the PS registration state and the
// activate-control value of the data calls.
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>

#include <string>

#include "at_channel.h"
#include "at_tok.h"
#include "at_validator.h"
#include "call_control.h"
#include "cdma_side.h"
#include "data_call_internal.h"
#include "data_services.h"
#include "dovetel.h"
#include "modem_capability.h"
#include "modem_control.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "sim_services.h"
#include "system_config.h"
#include "vril_unsol_ids.h"

namespace {

// Written by the setup and the "^DEND:" handling, read on the reader thread.
std::array<std::atomic<int32_t>, MODEM_MAX> g_psActivateControlState {};

// The last ALLOW_DATA of each modem (1 attach, 0 detach): written under the
// modem's PDP mutex, read by the 30-second check on another channel.
std::array<std::atomic<uint8_t>, MODEM_MAX> g_psAttachAllowed {};

// An order goes into "AT^SYSCFGEX=" between quotes; the attach keeps it in
// a 20-byte buffer.
constexpr size_t ORDER_BUFFER_LEN = 20;
constexpr size_t ORDER_MAX = ORDER_BUFFER_LEN - 1;
constexpr int32_t BOOSTER_CHANNEL = 2;
constexpr int32_t DETACH_CHECK_CHANNEL = 1;
constexpr struct timeval DETACH_CHECK_INTERVAL = { 30, 0 };

constexpr const char *NR_ORDER = "08030201";
constexpr const char *LTE_ORDER = "030201";
constexpr const char *CS_ONLY_0201_CMD = "AT^SYSCFGEX=\"0201\",40000000,1,0,40000000,0,0";
constexpr const char *MODEM2_ATTACH_CMD = "AT^SYSCFGEX=\"99\",40000000,1,2,40000000,0,0";
constexpr const char *CMCC_DETACH_CMD = "AT^SYSCFGEX=\"0102\",40000000,1,0,40000000,0,0";

constexpr const char *BOOSTER_ENTER = "AT^COMMBOOSTER=1,3,20,\"00001000010E0002000401000000010401000000\"";
constexpr const char *BOOSTER_RESTORE = "AT^COMMBOOSTER=1,3,20,\"00001000010E0102000401000000010401000000\"";
constexpr const char *BOOSTER_KEEP = "AT^COMMBOOSTER=1,3,20,\"00001000010E0202000401000000010401000000\"";

bool IsValidOrder(const char *order)
{
    return order != nullptr && IsValidAtField(order, AtField::DIGITS, ORDER_MAX);
}

bool Contains(const char *text, const char *code)
{
    return text != nullptr && strstr(text, code) != nullptr;
}

std::string GeneralSysCfgEx(const char *order, int32_t domain)
{
    char command[96];
    snprintf(command, sizeof(command), "AT^SYSCFGEX=\"%s\",40000000,1,%d,40000000,0,0", order, domain);
    return command;
}

// The NR flag an order default of a modem goes by: modem 0 its own, the
// others modem 1's.
bool ModemHasNr(int32_t modemId)
{
    return modemId == 0 ? IsModem0SupportNr() : IsModem1SupportNr();
}

// The user's preferred acquisition order of the modem; modem 2 has none.
std::string PreferredOrder(int32_t modemId)
{
    if (modemId == 0) {
        return ReadParam("persist.odm.ril.prefer_nw", IsModem0SupportNr() ? NR_ORDER : LTE_ORDER);
    }
    if (modemId == 1) {
        const char *fallback = "01";
        if (IsModem1SupportNr()) {
            fallback = NR_ORDER;
        } else if (GetM1LteCap() != 0) {
            fallback = LTE_ORDER;
        } else if (PropertyIsTrue("ro.config.ril.support_wcdma_modem1", "false")) {
            fallback = "0201";
        }
        return ReadParam("persist.odm.ril.prefer_nw_modem1", fallback);
    }
    return "";
}

bool IsModem1KeepsLte(int32_t modemId)
{
    return modemId == 1 && PropertyIsTrue("persist.odm.ril.support_lte_modem1", "false");
}

void SendBoosterMessage(const char *command)
{
    (void)SendAtCommand(command, nullptr);
}

// The attach and the detach; the caller holds the modem's PDP mutex and
// each path answers the request once.
void RequestAttachPs(void *token)
{
    int32_t modemId = GetOstrelModemId();
    g_psAttachAllowed[modemId].store(1, std::memory_order_relaxed);
    SetM1PsScene(1);
    if (modemId == 0 && SupportImproveSlaveModemDataPrior()) {
        RequestAsyncTimedCallback(RestoreSlaveModemDataPriorCallback, nullptr, nullptr, BOOSTER_CHANNEL);
    }
    char order[ORDER_BUFFER_LEN] = {0};
    const char *domain = nullptr;
    AtResponse *raw = nullptr;
    int32_t ret = ResolveSyscfgex(order, sizeof(order), nullptr, &domain, &raw);
    AtResponsePtr answer(raw);
    if (ret != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "resolve syscfgex failed");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    std::string preferred = PreferredOrder(modemId);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] RequestAttachPs StoreUserPreferNWType User mode: %s ", __func__,
        preferred.c_str());
    // The preferred order is written into the command: only digits, and no
    // more than the order buffer holds.
    if (modemId != 2 && !IsValidOrder(preferred.c_str())) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d preferred order refused", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    bool equalRat = false;
    if (GetVexaAllModeSupport()) {
        int32_t ratOrder = -1;
        int32_t ratPreferred = -1;
        if (order[0] != '\0' && !preferred.empty() && GetRilRatByAcqorderEx(order, &ratOrder) != -1 &&
            GetRilRatByAcqorderEx(preferred.c_str(), &ratPreferred) != -1) {
            equalRat = ratOrder == ratPreferred;
        }
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] RequestAttachPs ratOrder: %s, mode: %s, equalRatAllMode: %d ",
            __func__, order, preferred.c_str(), equalRat ? 1 : 0);
    }
    if (domain != nullptr && (strcmp(domain, "2") == 0 || strcmp(domain, "1") == 0)) {
        bool same = equalRat || preferred == order ||
            (strcmp(order, "00") == 0 && preferred == (ModemHasNr(modemId) ? NR_ORDER : LTE_ORDER));
        if (same) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] [modem%d]request_set_data_sub now is cs_ps, go back", __func__,
                modemId);
            CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
            TriggerPsRegistrationUpdate4Cdma1x(order);
            return;
        }
    }
    std::string command;
    if (modemId == 0) {
        int32_t srvDomain = Contains(preferred.c_str(), "04") && !GetVexaAllModeSupport() ? 1 : 2;
        command = GeneralSysCfgEx(preferred.c_str(), srvDomain);
    } else if (modemId == 1) {
        command = GeneralSysCfgEx(preferred.c_str(), 2);
    } else {
        command = MODEM2_ATTACH_CMD;
    }
    if (SendAtCommandExpectOk("CheckCmdStatus", command.c_str()) != 0) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    ZqdResumeLteProc(command.c_str());
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
    TriggerPsRegistrationUpdate4Cdma1x(preferred.c_str());
}

// Calls still being set up end with the detach. A running direct retry's
// call is rolled back and reported lost; any other is ended in the modem
// and its requests fail.
void FreeConnectingPdpContext()
{
    int32_t modemId = GetOstrelModemId();
    PdpContext *table = GetPdpContextTbl();
    int32_t size = GetPdpContextTblSize();
    for (int32_t i = 0; i < size; ++i) {
        PdpContext *slot = &table[i];
        if (slot->state != PDP_STATE_ACTIVATING) {
            continue;
        }
        const RilDirectRetryConfig *retry = GetRilDirectRetryConfig();
        bool rolledBack = retry->switchFlag != 0 && retry->doingFlag != 0 &&
            RollbackforDirectRetryFail(1, slot->pdpType, retry->errCode, slot, 0) != 0;
        if (!rolledBack) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] [modem%d]FreeConnectingPdpContext free:%d", __func__, modemId,
                i);
            char command[32];
            snprintf(command, sizeof(command), "AT^NDISDUP=%d,0", slot->cid);
            (void)SendAtCommand(command, nullptr);
            RspCompletedRequest(slot, VRIL_E_GENERIC_FAILURE);
        }
        FreePdpContext(i);
    }
}

// The command that leaves only CS on the modem, from its current order.
std::string DetachCommand(int32_t modemId, const char *order)
{
    bool fixed = strcmp(order, "00") == 0 ||
        ((modemId == 0 || modemId == 1) && (strcmp(order, NR_ORDER) == 0 || strcmp(order, LTE_ORDER) == 0)) ||
        (modemId == 2 && strcmp(order, LTE_ORDER) == 0);
    if (fixed) {
        return CS_ONLY_0201_CMD;
    }
    if (Contains(order, "04")) {
        return GeneralSysCfgEx("04", 4);
    }
    return GeneralSysCfgEx(order, 0);
}

void TrimNrRat(char *order)
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] eliminate 5G", __func__);
    TrimRat(order, static_cast<int32_t>(strlen(order)), "08");
}

// The detach command with all-mode support: the order without NR, and
// without LTE unless modem 1 keeps it.
std::string RequestDetachPsEx(int32_t modemId, const char *order)
{
    char trimmed[ORDER_BUFFER_LEN] = {0};
    const char *base = order;
    if (strcmp(order, "00") == 0) {
        base = IsCurrentModemSupportNr() ? NR_ORDER : LTE_ORDER;
    }
    snprintf(trimmed, sizeof(trimmed), "%s", base);
    if (!(modemId == 1 && PropertyIsTrue("const.vendor.ril.network.qav.modem1_support_nr", "false"))) {
        TrimNrRat(trimmed);
    }
    std::string command;
    if (IsModem1KeepsLte(modemId)) {
        TrimRat(trimmed, static_cast<int32_t>(strlen(trimmed)), "07");
        if (GetM1LteCap() == 0) {
            TrimRat(trimmed, static_cast<int32_t>(strlen(trimmed)), "03");
        }
        command = GeneralSysCfgEx(trimmed, 2);
    } else {
        TrimRat(trimmed, static_cast<int32_t>(strlen(trimmed)), "07");
        TrimRat(trimmed, static_cast<int32_t>(strlen(trimmed)), "03");
        if (modemId == 0 && IsCmccOperator() && GetLocation() == 0 &&
            (strcmp(trimmed, "0201") == 0 || strcmp(trimmed, "040201") == 0)) {
            command = CMCC_DETACH_CMD;
        } else {
            command = GeneralSysCfgEx(trimmed, 0);
        }
        SetDisableLteType();
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] get cmd string:%s", __func__, command.c_str());
    return command;
}

bool IsNeedDetachPs(int32_t modemId)
{
    if (GetDsdsState() > 0) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] dsds 3.0 or higher", __func__);
        return false;
    }
    if (modemId == 0 && GetSimStatus() == SIM_STATUS_ABSENT) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] sim absent", __func__);
        return false;
    }
    return true;
}

void RequestDetachPs(void *token)
{
    int32_t modemId = GetOstrelModemId();
    g_psAttachAllowed[modemId].store(0, std::memory_order_relaxed);
    SetM1PsScene(0);
    const char *order = nullptr;
    const char *domain = nullptr;
    AtResponse *raw = nullptr;
    int32_t ret = ResolveSyscfgex(nullptr, 0, &order, &domain, &raw);
    AtResponsePtr answer(raw);
    if (ret != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "resolve syscfgex fail");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    FreeConnectingPdpContext();
    if (domain != nullptr && strcmp(domain, "0") == 0 && !IsModem1KeepsLte(modemId)) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] [modem%d]RequestDetachPs, now is cs, go back", "ReturnDetachInCs",
            modemId);
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "now is cs, go back");
        CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
        return;
    }
    std::string command = GetVexaAllModeSupport() ? RequestDetachPsEx(modemId, order) : DetachCommand(modemId, order);
    answer.reset();
    if (!IsNeedDetachPs(modemId)) {
        CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
        return;
    }
    if (modemId == 0 && SupportImproveSlaveModemDataPrior() && SendAtCommandExpectOk(__func__, BOOSTER_ENTER) == 0) {
        struct timeval delay = DelayOf(g_detachPsCheckMs, DETACH_CHECK_INTERVAL);
        RequestAsyncTimedCallback(CheckDetachPsStateCallback, nullptr, &delay, DETACH_CHECK_CHANNEL);
        CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
        return;
    }
    if (SendAtCommandExpectOk("CheckCmdStatus", command.c_str()) != 0) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    ZqdDisableLteProc(command.c_str());
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

// The attach and detach requests: one int, the domain selector, handed to
// the action, which gives 1 on success.
void AnswerDomainAction(const void *data, size_t dataLen, void *token, int32_t (*action)(int32_t selector))
{
    int32_t selector = 0;
    if (data == nullptr || dataLen < sizeof(selector)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param data is NULL");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    memcpy(&selector, data, sizeof(selector));
    CompleteRequest(token, action(selector) == 1 ? VRIL_E_SUCCESS : VRIL_E_GENERIC_FAILURE, nullptr, 0);
}

} // namespace

extern "C" {

// data: int32 1 allow (attach), 0 disallow (detach). Only a DSDS phone moves
// a modem between "CS and PS" and "CS only"; a single-SIM phone keeps PS.
void RequestSetDataAllowed(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    PdpMutexGuard lock(modemId);
    if (data == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param data is NULL");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (!IsModemInDsds()) {
        CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
        return;
    }
    int32_t allowed = -1;
    if (dataLen < sizeof(allowed)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d data too short: %zu", __func__, modemId, dataLen);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    memcpy(&allowed, data, sizeof(allowed));
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] RequestSetDataAllowed data:%d:", __func__, allowed);
    if (allowed != 0 && allowed != 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "invaild ActPS");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (allowed == 1) {
        RequestAttachPs(token);
    } else {
        RequestDetachPs(token);
    }
}

// One int: the domain selector (0 PS, 1 CS and PS). No lock: the PDP slots
// are not touched.
void RequestDataConnectionDetach(const void *data, size_t dataLen, void *token)
{
    AnswerDomainAction(data, dataLen, token, DataConnectionDetach);
}

void RequestDataConnectionAttach(const void *data, size_t dataLen, void *token)
{
    AnswerDomainAction(data, dataLen, token, DataConnectionAttach);
}

void TriggerPsRegistrationUpdate4Cdma1x(const char *order)
{
    if (!Contains(order, "04") || Contains(order, "03") || Contains(order, "07")) {
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL,
        "[%s] TriggerPsRegistrationUpdate4Cdma1x, mode is 1x, trigger framework to query cs and ps status", __func__);
    ReportUnsolicited(VRIL_UNSOL_RESPONSE_VOICE_NETWORK_STATE_CHANGED, nullptr, 0);
}

void RestoreSlaveModemDataPriorCallback(void *param)
{
    (void)param;
    SendBoosterMessage(BOOSTER_RESTORE);
}

void KeepImproveSlaveModemDataPriorCallback(void *param)
{
    (void)param;
    SendBoosterMessage(BOOSTER_KEEP);
}

void CheckDetachPsStateCallback(void *param)
{
    (void)param;
    int32_t modemId = GetOstrelModemId();
    if (g_psAttachAllowed[modemId].load(std::memory_order_relaxed) == 1) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d attached again, check ends", __func__, modemId);
        return;
    }
    RequestAsyncTimedCallback(KeepImproveSlaveModemDataPriorCallback, nullptr, nullptr, BOOSTER_CHANNEL);
    struct timeval delay = DelayOf(g_detachPsCheckMs, DETACH_CHECK_INTERVAL);
    RequestAsyncTimedCallback(CheckDetachPsStateCallback, nullptr, &delay, DETACH_CHECK_CHANNEL);
}

// +CGREG: <n>,<stat>[,...]
int32_t GetPsAttachState(void)
{
    AtResponse *raw = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT+CGREG?", "+CGREG:", &raw);
    AtResponsePtr resp(raw);
    int32_t state = 0;
    if (ret < 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, GetOstrelModemId(), ret);
        return 0;
    }
    char *line = resp->intermediates->line;
    int32_t skip = 0;
    if (AtTokStart(&line) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokStart(&line) error");
        return 0;
    }
    if (AtTokNextInt(&line, &skip) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt(&line, &skip) error");
        return 0;
    }
    if (AtTokNextInt(&line, &state) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt(&line, &ret) error");
        return 0;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] GetPsAttachState PsState = %d", __func__, state);
    return state;
}

int32_t DataConnection(int32_t attach, int32_t selector)
{
    int32_t domain = 0;
    if (selector == 0) {
        domain = 1;
    } else if (selector == 1) {
        domain = IsCdmaSupported() && GetCdmaRegistrationAdaption() == 1 ? 1 : 3;
    } else {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d unknown domain selector %d", __func__, GetOstrelModemId(),
            selector);
        return 0;
    }
    char command[32];
    snprintf(command, sizeof(command), "AT^CGCATT=%d,%d", attach, domain);
    return SendAtCommandExpectOk(__func__, command) == 0 ? 1 : 0;
}

int32_t DataConnectionAttach(int32_t selector)
{
    return DataConnection(1, selector);
}

int32_t DataConnectionDetach(int32_t selector)
{
    return DataConnection(0, selector);
}

int32_t GetActivateControlState(void)
{
    return g_psActivateControlState[GetOstrelModemId()].load(std::memory_order_relaxed);
}

void SetActivateControlState(int32_t value)
{
    g_psActivateControlState[GetOstrelModemId()].store(value, std::memory_order_relaxed);
}

} // extern "C"

// ^SYSCFGEX: "<acqorder>",<guBand>,<roam>,<srvDomain>,<lteBand>[,...]
int32_t ResolveSyscfgex(char *order, size_t orderSize, const char **orderText, const char **domain,
    AtResponse **response)
{
    int32_t modemId = GetOstrelModemId();
    if (domain == nullptr || response == nullptr) {
        return -1;
    }
    *domain = nullptr;
    *response = nullptr;
    if (orderText != nullptr) {
        *orderText = nullptr;
    }
    AtResponsePtr answer;
    SysCfgExAnswer parsed;
    int32_t ret = QuerySysCfgEx(answer, parsed);
    if (ret != 0 && answer == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, modemId, ret);
        return -1;
    }
    if (answer == nullptr || answer->success == 0 || answer->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, modemId, ret);
        return -1;
    }
    if (ret != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokStart(&pLine) error");
        return -1;
    }
    static const char *const kFieldErrors[] = { "get acqorder error", "get gu band error", "get roam error",
        "get srvdomain error", "get lteband error" };
    for (int32_t field = SYSCFGEX_ORDER; field < SYSCFGEX_FIELD_COUNT; ++field) {
        if (!parsed.Has(field)) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "%s", kFieldErrors[field]);
            return -1;
        }
    }
    // The order goes back into a command between quotes: only digits, and
    // no more than the attach's buffer holds.
    if (!IsValidOrder(parsed.Order())) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d acqorder refused", __func__, modemId);
        return -1;
    }
    if (order != nullptr && orderSize > 0) {
        snprintf(order, orderSize, "%s", parsed.Order());
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] RequestAttachPs rat_mode: %s ", __func__, order);
    }
    if (orderText != nullptr) {
        *orderText = parsed.Order();
    }
    *domain = parsed.text[SYSCFGEX_SRV_DOMAIN];
    *response = answer.release();
    return 0;
}

std::atomic<int64_t> g_detachPsCheckMs { -1 };
