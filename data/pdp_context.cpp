// The per-modem PDP context tables: every slot is bound for good to one
// rmnet interface and the network-interface number the modem uses for it.
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "at_channel.h"
#include "at_tok.h"
#include "data_call_internal.h"
#include "data_services.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace {

constexpr PdpContext Slot(const char *ifName, int32_t nicId, const char *disableIpv6Path, const char *ipv6Gateway)
{
    PdpContext slot {};
    slot.ifName = ifName;
    slot.nicId = nicId;
    slot.disableIpv6Path = disableIpv6Path;
    slot.ipv6Gateway = ipv6Gateway;
    return slot;
}

// The network-interface number of rmnetN is N + 1 on every product.
#define RMNET(n) "rmnet" #n, (n) + 1, "/proc/sys/net/ipv6/conf/rmnet" #n "/disable_ipv6"

// Products whose SoC parameter is not "true": the same three interfaces on
// every modem. Each modem gets its own copy, so that no slot is ever shared
// between modems (each table is guarded by its own modem's mutex).
constexpr PdpContext kPdpContextTbl0[] = {
    Slot(RMNET(0), "fe80::584e:874f:586e:1525"),
    Slot(RMNET(1), "fe80::37f4:b796:eb9b:11bd"),
    Slot(RMNET(2), "fe80::382e:edc3:20e8:f218"),
};
constexpr size_t PDP_TBL0_SIZE = sizeof(kPdpContextTbl0) / sizeof(kPdpContextTbl0[0]);

PdpContext g_pdpContextTbl0[MODEM_MAX][PDP_TBL0_SIZE] = {
    { kPdpContextTbl0[0], kPdpContextTbl0[1], kPdpContextTbl0[2] },
    { kPdpContextTbl0[0], kPdpContextTbl0[1], kPdpContextTbl0[2] },
    { kPdpContextTbl0[0], kPdpContextTbl0[1], kPdpContextTbl0[2] },
};

PdpContext g_pdpContextTbl1[] = {
    Slot(RMNET(0), "fe80::9791:0898:2920:c853"),
    Slot(RMNET(1), "fe80::8290:461b:ebc6:4670"),
    Slot(RMNET(2), "fe80::8451:69f2:ac84:873c"),
    Slot(RMNET(7), "fe80::82ca:a945:98f3:c540"),
    Slot(RMNET(8), "fe80::a945:8432:cd87:9832"),
    Slot(RMNET(9), "fe80::26ae:553c:7ab2:6653"),
    Slot(RMNET(10), "fe80::8547:7798:873a:9986"),
    Slot(RMNET(11), "fe80::5432:2643:ac12:ef47"),
};

PdpContext g_pdpContextTbl2[] = {
    Slot(RMNET(3), "fe80::20a2:31e8:8c1c:e4dc"),
    Slot(RMNET(4), "fe80::7eda:9599:701a:b2eb"),
};

PdpContext g_pdpContextTbl3[] = {
    Slot(RMNET(5), "fe80::4892:0757:1cf0:12e1"),
    Slot(RMNET(6), "fe80::9ba5:4785:3412:72e2"),
};

#undef RMNET

template <size_t N>
constexpr int32_t SizeOf(const PdpContext (&)[N])
{
    return static_cast<int32_t>(N);
}

// The largest table above.
constexpr size_t PDP_SLOTS_MAX = sizeof(g_pdpContextTbl1) / sizeof(g_pdpContextTbl1[0]);
static_assert(PDP_TBL0_SIZE <= PDP_SLOTS_MAX && sizeof(g_pdpContextTbl2) / sizeof(PdpContext) <= PDP_SLOTS_MAX &&
    sizeof(g_pdpContextTbl3) / sizeof(PdpContext) <= PDP_SLOTS_MAX, "every table fits the generation counters");

// How many calls each slot of a modem has given back; under the modem's
// g_ostrelPdpMutex. A call is known by its slot, its cid and this count:
// the cid alone is handed out again to the next call on the slot.
uint32_t g_slotGeneration[MODEM_MAX][PDP_SLOTS_MAX] = {};

// Bound by each modem's main thread before its first request, read by its
// command threads.
std::array<std::atomic<PdpContext *>, MODEM_MAX> g_pdpContextTbl {
    g_pdpContextTbl0[0], g_pdpContextTbl0[1], g_pdpContextTbl0[2] };
std::array<std::atomic<int32_t>, MODEM_MAX> g_pdpContextTblSize {
    static_cast<int32_t>(PDP_TBL0_SIZE), static_cast<int32_t>(PDP_TBL0_SIZE), static_cast<int32_t>(PDP_TBL0_SIZE) };

// Under the modem's g_ostrelPdpMutex; atomic only so that a log line of
// another thread never races with it.
std::array<std::atomic<int32_t>, MODEM_MAX> g_defaultCid { -1, -1, -1 };

// Cells wide enough for the longest name and its terminator.
constexpr size_t APN_NAME_CELL = 7;
constexpr char g_apnNameSet[][APN_NAME_CELL] = { "CTNET", "cmnet", "3gnet", "test", "shzd", "zorvec" };

// Written once, with the same value, by whichever thread reads it first.
std::atomic<int32_t> g_ipv6Support { -1 };

bool IsActiveState(int32_t state)
{
    return state == PDP_STATE_ACTIVATING || IsUpState(state);
}

// Hands one held token over: a host token is answered, a retry copy freed.
// Either way the field is empty afterwards, so nothing answers it twice.
void ReleaseToken(void *&token, uint8_t &isCopy, int32_t error, const void *response, size_t responseLen)
{
    if (token == nullptr) {
        isCopy = 0;
        return;
    }
    void *held = token;
    bool copy = isCopy != 0;
    token = nullptr;
    isCopy = 0;
    if (copy) {
        free(held);
        return;
    }
    CompleteRequest(held, error, response, responseLen);
}

void FreeCopy(void *&token, uint8_t &isCopy)
{
    if (token != nullptr && isCopy != 0) {
        free(token);
        token = nullptr;
    }
    if (token == nullptr) {
        isCopy = 0;
    }
}

// A request for a PDP that already has its two users, or whose second place
// is taken: it is answered at once and never takes a held token's place.
void RefuseExtraRequest(const PdpContext *slot, void *token, const char *what)
{
    ADP_LogPrint(ADP_LOG_WARN, TAG_RIL, "[%s] m%d %s: cid %d already shared, count is %d", __func__,
        GetOstrelModemId(), what, slot->cid, slot->apnCount);
    DataCallRecord record = DataCallFailureTemplate();
    record.status = DATA_CALL_CAUSE_UNKNOWN;
    record.cid = slot->cid;
    DataCallResponse response = DataCallView(record);
    CompleteRequest(token, VRIL_E_GENERIC_FAILURE, &response, sizeof(response));
}

} // namespace

extern "C" {

pthread_mutex_t g_ostrelPdpMutex[MODEM_MAX] = {
    PTHREAD_MUTEX_INITIALIZER, PTHREAD_MUTEX_INITIALIZER, PTHREAD_MUTEX_INITIALIZER };

void InitPdpContextTbl(void)
{
    int32_t modemId = GetOstrelModemId();
    PdpContext *table = g_pdpContextTbl0[modemId];
    int32_t size = static_cast<int32_t>(PDP_TBL0_SIZE);
    if (PropertyIsTrue("ro.odm.ril.vexa.soc_type", "true")) {
        switch (modemId) {
            case 1:
                table = g_pdpContextTbl2;
                size = SizeOf(g_pdpContextTbl2);
                break;
            case 2:
                table = g_pdpContextTbl3;
                size = SizeOf(g_pdpContextTbl3);
                break;
            default:
                table = g_pdpContextTbl1;
                size = SizeOf(g_pdpContextTbl1);
                break;
        }
    }
    {
        PdpMutexGuard lock(modemId);
        g_pdpContextTbl[modemId].store(table, std::memory_order_relaxed);
        g_pdpContextTblSize[modemId].store(size, std::memory_order_relaxed);
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] g_pdpContextTblSize[%d] is %d.", __func__, modemId, size);
}

PdpContext *GetPdpContextTbl(void)
{
    return g_pdpContextTbl[GetOstrelModemId()].load(std::memory_order_relaxed);
}

int32_t GetPdpContextTblSize(void)
{
    return g_pdpContextTblSize[GetOstrelModemId()].load(std::memory_order_relaxed);
}

int32_t FindFreePdpContext(void)
{
    return FindPdpContextByCid(0);
}

int32_t FindPdpContextByCid(int32_t cid)
{
    PdpContext *table = GetPdpContextTbl();
    int32_t size = GetPdpContextTblSize();
    for (int32_t i = 0; i < size; ++i) {
        if (table[i].cid == cid) {
            return i;
        }
    }
    return -1;
}

int32_t FindPdpContextByToken(int32_t tokenId)
{
    if (tokenId == 0) {
        return -1;
    }
    PdpContext *table = GetPdpContextTbl();
    int32_t size = GetPdpContextTblSize();
    for (int32_t i = 0; i < size; ++i) {
        if (table[i].cid == 0 || table[i].rilToken == nullptr) {
            continue;
        }
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] FindPdpContextByToken: cid=%d, rilToken is not NULL", __func__,
            table[i].cid);
        if (PdpTokenId(table[i].rilToken) == tokenId) {
            return i;
        }
    }
    return -1;
}

int32_t GetActivePdpNum(void)
{
    PdpContext *table = GetPdpContextTbl();
    int32_t size = GetPdpContextTblSize();
    int32_t count = 0;
    for (int32_t i = 0; i < size; ++i) {
        if (IsActiveState(table[i].state)) {
            ++count;
        }
    }
    return count;
}

void FreePdpContext(int32_t pdpIndex)
{
    PdpContext *slot = SlotAt(pdpIndex);
    if (slot == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] error:pdpIndex is %d", __func__, pdpIndex);
        return;
    }
    int32_t modemId = GetOstrelModemId();
    if (slot->cid >= 1) {
        SetRmnetDeviceDown(slot->ifName);
    }
    int32_t defaultCid = g_defaultCid[modemId].load(std::memory_order_relaxed);
    if (slot->cid == defaultCid || (DirectRetryCarriesDefaultCall(slot) && FindPdpContextByCid(defaultCid) < 0)) {
        g_defaultCid[modemId].store(-1, std::memory_order_relaxed);
    }
    slot->cid = 0;
    memset(slot->addresses, 0, sizeof(slot->addresses));
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] success , pdpIndex is %d", __func__, pdpIndex);

    // A request still waiting on the slot learns that its call is gone; a
    // retry copy is released. Nothing is answered twice: whoever answered
    // before has cleared the field.
    ReleaseToken(slot->rilToken, slot->rilTokenIsCopy, VRIL_E_RADIO_NOT_AVAILABLE, nullptr, 0);
    ReleaseToken(slot->rilToken2, slot->rilToken2IsCopy, VRIL_E_RADIO_NOT_AVAILABLE, nullptr, 0);

    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] Clean apn count", __func__);
    slot->state = PDP_STATE_FREE;
    slot->apnCount = 0;
    free(slot->pdpType);
    slot->pdpType = nullptr;

    RilDirectRetryConfig *retry = GetRilDirectRetryConfig();
    if (retry->pdpIndex == pdpIndex) {
        retry->pdpIndex = -1;
    }
    free(slot->apn);
    slot->apn = nullptr;
    free(slot->apnType);
    slot->apnType = nullptr;
    ++g_slotGeneration[modemId][pdpIndex];
    TryClearM1PsScene();
}

void ResetAllPdpContext(void)
{
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d start", __func__, modemId);
    PdpContext *table = GetPdpContextTbl();
    int32_t size = GetPdpContextTblSize();
    for (int32_t i = 0; i < size; ++i) {
        if (table[i].cid >= 1) {
            FreePdpContext(i);
        }
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d end", __func__, modemId);
}

int32_t PdpTokenId(const void *token)
{
    if (token == nullptr) {
        return 0;
    }
    int32_t id = 0;
    memcpy(&id, token, sizeof(id));
    return id;
}

void HoldPdpHostToken(PdpContext *slot, void *token)
{
    slot->rilToken = token;
    slot->rilTokenIsCopy = 0;
}

void HoldPdpHostToken2(PdpContext *slot, void *token)
{
    slot->rilToken2 = token;
    slot->rilToken2IsCopy = 0;
}

void HoldPdpTokenCopy(PdpContext *slot, int32_t *copy)
{
    slot->rilToken = copy;
    slot->rilTokenIsCopy = copy != nullptr ? 1 : 0;
}

void HoldPdpTokenCopy2(PdpContext *slot, int32_t *copy)
{
    slot->rilToken2 = copy;
    slot->rilToken2IsCopy = copy != nullptr ? 1 : 0;
}

void RspCompletedRequest(PdpContext *slot, int32_t error)
{
    if (slot == nullptr) {
        return;
    }
    ReleaseToken(slot->rilToken, slot->rilTokenIsCopy, error, nullptr, 0);
    ReleaseToken(slot->rilToken2, slot->rilToken2IsCopy, error, nullptr, 0);
}

void CompletePdpToken(PdpContext *slot, int32_t error, const void *response, size_t responseLen)
{
    if (slot != nullptr) {
        ReleaseToken(slot->rilToken, slot->rilTokenIsCopy, error, response, responseLen);
    }
}

void CompletePdpToken2(PdpContext *slot, int32_t error, const void *response, size_t responseLen)
{
    if (slot != nullptr) {
        ReleaseToken(slot->rilToken2, slot->rilToken2IsCopy, error, response, responseLen);
    }
}

void FreePdpToken(PdpContext *slot)
{
    if (slot == nullptr) {
        return;
    }
    FreeCopy(slot->rilToken, slot->rilTokenIsCopy);
    FreeCopy(slot->rilToken2, slot->rilToken2IsCopy);
}

bool IsInputApnExisted(const PdpContext *slot, const char *apn, const char *protocol)
{
    if (slot == nullptr || slot->apn == nullptr || slot->pdpType == nullptr || apn == nullptr ||
        protocol == nullptr) {
        return false;
    }
    if (strcmp(slot->apn, apn) != 0 || strcmp(slot->pdpType, protocol) != 0) {
        return false;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] Input apn is existed", __func__);
    return true;
}

bool IsActivateExistedApn(const char *apn, const char *protocol, PdpContext **slot)
{
    PdpContext *table = GetPdpContextTbl();
    int32_t size = GetPdpContextTblSize();
    for (int32_t i = 0; i < size; ++i) {
        if (!IsInputApnExisted(&table[i], apn, protocol) || table[i].state == PDP_STATE_DEACTIVATING) {
            continue;
        }
        if (slot != nullptr) {
            *slot = &table[i];
        }
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] Activate existed Apn", __func__);
        return true;
    }
    return false;
}

void ProcActivateExistedApn(PdpContext *slot, void *token)
{
    if (slot == nullptr || token == nullptr) {
        return;
    }
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] Pdp cid = %d, count is %d", __func__, slot->cid, slot->apnCount);
    if (slot->rilToken2 != nullptr || slot->apnCount >= 2) {
        RefuseExtraRequest(slot, token, "setup");
        return;
    }
    HoldPdpHostToken2(slot, token);
    if (slot->apnCount == 0) {
        // Answered together with the first request when the call comes up or fails.
        if (slot->state == PDP_STATE_ACTIVATING) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] Apn is connecting, state is %d", __func__, slot->state);
        }
        return;
    }
    slot->apnCount = 2;
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] Apn count changed from 1 to 2", __func__);
    if (slot->pdpType != nullptr && strcmp(slot->pdpType, "IPV6") == 0) {
        ResponseExistedIpv6Setup(slot);
    } else if (slot->pdpType != nullptr && strcmp(slot->pdpType, "IPV4V6") == 0) {
        ResponseExistedIpv4v6Setup(slot);
    } else {
        ResponseExistedIpv4Setup(slot);
    }
}

// Decides on the slot being deactivated itself: another slot with the same
// APN says nothing about how many users this one has.
bool IsDeactivateRedundantApn(const PdpContext *slot)
{
    if (slot == nullptr) {
        return false;
    }
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] Pdp cid = %d, count is %d, state is %d", __func__, slot->cid,
        slot->apnCount, slot->state);
    if (slot->apnCount == 2 && IsUpState(slot->state)) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] Pdp count is 2", __func__);
        return true;
    }
    if (slot->apnCount == 1 && slot->state == PDP_STATE_DEACTIVATING) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] Pdp is disconnecting", __func__);
        return true;
    }
    if (slot->apnCount == 1 && IsUpState(slot->state)) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] Pdp count is 1, need deactive", __func__);
        return false;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] Pdp need deactive", __func__);
    return false;
}

void ProcDeactivateRedundantApn(PdpContext *slot, void *token)
{
    if (slot == nullptr || token == nullptr) {
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d start", __func__, GetOstrelModemId());
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] Pdp cid = %d, count is %d", __func__, slot->cid, slot->apnCount);
    if (slot->rilToken2 != nullptr) {
        ADP_LogPrint(ADP_LOG_WARN, TAG_RIL, "[%s] m%d deactivation: cid %d already has a waiting request",
            __func__, GetOstrelModemId(), slot->cid);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    HoldPdpHostToken2(slot, token);
    if (IsUpState(slot->state)) {
        slot->apnCount = 1;
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] Apn count changed from 2 to 1", __func__);
        CompletePdpToken2(slot, VRIL_E_SUCCESS, nullptr, 0);
    } else if (slot->state == PDP_STATE_DEACTIVATING) {
        // Answered when the deactivation under way ends.
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] Pdp is disconnecting", __func__);
    }
}

void ProcPdpConnected(PdpContext *slot)
{
    if (slot == nullptr) {
        return;
    }
    slot->state = PDP_STATE_CONNECTED;
    switch (slot->apnCount) {
        case 0:
            if (slot->rilToken2 != nullptr) {
                slot->apnCount = 2;
                ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] Apn count changed from 0 to 2", __func__);
            } else {
                slot->apnCount = 1;
                ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] Apn count changed form 0 to 1", __func__);
            }
            break;
        case 2:
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] Apn count is already 2", __func__);
            break;
        default:
            break;
    }
}

bool IsDefaultApnName(const char *apn)
{
    if (apn == nullptr) {
        return false;
    }
    for (const char *name : g_apnNameSet) {
        if (strcmp(apn, name) == 0) {
            return true;
        }
    }
    return false;
}

int32_t GetDefaultCidFlag(void)
{
    return g_defaultCid[GetOstrelModemId()].load(std::memory_order_relaxed);
}

void SetDefaultCidFlag(int32_t cid)
{
    g_defaultCid[GetOstrelModemId()].store(cid, std::memory_order_relaxed);
}

int32_t GetDefaultCid(void)
{
    char mode[PROPERTY_VALUE_MAX] = {0};
    property_get("persist.odm.ril.dovetel_mode", mode, "");
    if (strcmp(mode, "CLG_MODE") == 0) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] GetDefaultCid is clg_mode, so the default cid should be 1",
            __func__);
        return 1;
    }
    return 0;
}

bool IsIpv6Support(void)
{
    int32_t cached = g_ipv6Support.load(std::memory_order_relaxed);
    if (cached < 0) {
        cached = PropertyIsTrue("const.vendor.ril.data.config.zv_ipv6_support", "true") ? 1 : 0;
        g_ipv6Support.store(cached, std::memory_order_relaxed);
    }
    return cached == 1;
}

bool R1Cust(void)
{
    return property_get_int32("ro.config.ril.zv_opta", 0) == 567 && property_get_int32("ro.config.ril.zv_optb", 0) == 840;
}

bool DcmCust(void)
{
    return property_get_int32("ro.config.ril.zv_opta", 0) == 341 && property_get_int32("ro.config.ril.zv_optb", 0) == 392;
}

bool SbmCust(void)
{
    int32_t opta = property_get_int32("ro.config.ril.zv_opta", 0);
    return (opta == 111 || opta == 800) && property_get_int32("ro.config.ril.zv_optb", 0) == 392;
}

// ^NVRDEX: <nvId>,<nvOffset>,<nvLen>,<nvVal hex>
int32_t GetAllowDefPdnTeardownFlg(void)
{
    int32_t modemId = GetOstrelModemId();
    char *command = nullptr;
    if (asprintf(&command, "AT^NVRDEX=%d,%d,%d", 2311, 0, 1) < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "asprintf fail");
        return 0;
    }
    AtResponse *raw = nullptr;
    int32_t ret = SendSingleLineAtCommand(command, "^NVRDEX:", &raw);
    free(command);
    AtResponsePtr resp(raw);
    if (ret < 0 || resp == nullptr || resp->success == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, modemId, ret);
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d end error", __func__, modemId);
        return 0;
    }
    if (resp->intermediates == nullptr || resp->intermediates->line == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "null intermediates->line");
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d end error", __func__, modemId);
        return 0;
    }
    char *line = resp->intermediates->line;
    int32_t nvId = 0;
    int32_t nvOffset = 0;
    int32_t nvLen = 0;
    int32_t nvVal = 0;
    if (AtTokStart(&line) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokStart(&line) failed");
        return 0;
    }
    if (AtTokNextInt(&line, &nvId) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt(&line, &nvId) failed");
        return 0;
    }
    if (AtTokNextInt(&line, &nvOffset) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt(&line, &nvOffset) failed");
        return 0;
    }
    if (AtTokNextInt(&line, &nvLen) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt(&line, &nvLen) failed");
        return 0;
    }
    if (AtTokNextHexInt(&line, &nvVal) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextHexInt(&line, &nvVal) failed");
        return 0;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] GetAllowDefPdnTeardownFlg %d", __func__, nvVal);
    return nvVal;
}

} // extern "C"

PdpContext *SlotAt(int32_t index)
{
    if (index < 0 || index >= GetPdpContextTblSize()) {
        return nullptr;
    }
    return &GetPdpContextTbl()[index];
}

uint32_t PdpSlotGeneration(int32_t pdpIndex)
{
    if (SlotAt(pdpIndex) == nullptr) {
        return 0;
    }
    return g_slotGeneration[GetOstrelModemId()][pdpIndex];
}

bool IsUpState(int32_t state)
{
    return state == PDP_STATE_V4_UP_WAIT_V6 || state == PDP_STATE_V6_UP_WAIT_V4 || state == PDP_STATE_CONNECTED;
}
