// Emergency PDN: who sets it up, the host's requests or the modem itself,
// and the per-modem record of the emergency bearer on "rmnet_emc0". The
// modem announces the bearer with "^IMSEMCSTAT:"; its addresses come from
// "AT^IMSEMCRDP?".
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "at_channel.h"
#include "at_tok.h"
#include "data_call_internal.h"
#include "data_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"

std::atomic<int64_t> g_emcSetupTimeoutMs { -1 };
std::atomic<int64_t> g_emcDeactivateTimeoutMs { -1 };

namespace {

std::atomic<bool> g_estEmcPdnFromAcore { false };

constexpr int32_t EMC_DEFAULT_MTU = 1280;
constexpr int32_t EMC_MTU_MAX = 1500;
constexpr int32_t EMC_WORK_CHANNEL = 0;

constexpr EmcPdpContext InitialEmcPdpContext()
{
    EmcPdpContext record {};
    record.ifName = "rmnet_emc0";
    record.ipv6Gateway = "fe80::1f4e:922d:be70:0053";
    record.ipv4Mtu = EMC_DEFAULT_MTU;
    record.ipv6Mtu = EMC_DEFAULT_MTU;
    return record;
}

// Each modem's record, guarded by that modem's g_ostrelPdpMutex.
EmcPdpContext g_emcPdpContext[MODEM_MAX] = { InitialEmcPdpContext(), InitialEmcPdpContext(),
    InitialEmcPdpContext() };

// The number of the request the record waits for (0 none), and the last
// number handed out; under the modem's g_ostrelPdpMutex. A timer carries
// the number it was armed for, so that it answers only its own request.
uintptr_t g_emcWaitingRequest[MODEM_MAX] = {};
uintptr_t g_emcRequestSerial[MODEM_MAX] = {};

uintptr_t NextRequestNumber(int32_t modemId)
{
    uintptr_t number = ++g_emcRequestSerial[modemId];
    if (number == 0) {
        number = ++g_emcRequestSerial[modemId];
    }
    return number;
}

// The record waits for the host's request: its token and number, and the
// timer that answers it if the modem never does.
void WaitForModem(EmcPdpContext *record, void *token, int32_t state, TimedCallback timeout,
    const struct timeval &delay)
{
    int32_t modemId = GetOstrelModemId();
    uintptr_t number = NextRequestNumber(modemId);
    record->rilToken = token;
    record->state = state;
    g_emcWaitingRequest[modemId] = number;
    RequestAsyncTimedCallback(timeout, reinterpret_cast<void *>(number), &delay, EMC_WORK_CHANNEL);
}

void AnswerWaiting(EmcPdpContext *record, int32_t error, const void *data, size_t dataLen)
{
    g_emcWaitingRequest[GetOstrelModemId()] = 0;
    CompleteRequest(record->rilToken, error, data, dataLen);
}

void AnswerTemplate(void *token)
{
    DataCallRecord emc {};
    DataCallResponse response = DataCallView(emc);
    CompleteRequest(token, VRIL_E_GENERIC_FAILURE, &response, sizeof(response));
}

int32_t EmcMtu(int32_t value)
{
    return value >= 1 && value <= EMC_MTU_MAX ? value : EMC_DEFAULT_MTU;
}

void CopyField(char *to, const char *from, const char *failLog)
{
    size_t len = strlen(from);
    if (len >= EMC_PDP_TEXT_LEN) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "%s", failLog);
        len = EMC_PDP_TEXT_LEN - 1;
    }
    memcpy(to, from, len);
    to[len] = '\0';
}

// One family's fields after the family text: "<addr>","<dns1>","<dns2>",<mtu>.
struct FamilyFields {
    char *to[3];
    const char *missing[4];
    const char *label;
    bool mtuRequired;
    int32_t *mtu;
};

bool UpdateFamily(char *&line, const FamilyFields &family)
{
    static const char *const kCopyFails[] = { "strncpy_s 1 fail", "strncpy_s 2 fail", "strncpy_s 3 fail" };
    for (int i = 0; i < 3; ++i) {
        char *text = nullptr;
        if (AtTokNextStr(&line, &text) != 0 || text == nullptr) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "%s", family.missing[i]);
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "%s fail", family.label);
            return false;
        }
        CopyField(family.to[i], text, kCopyFails[i]);
    }
    int32_t mtu = 0;
    if (AtTokNextInt(&line, &mtu) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "%s", family.missing[3]);
        if (family.mtuRequired) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "%s fail", family.label);
            return false;
        }
        mtu = 0;
    }
    *family.mtu = EmcMtu(mtu);
    return true;
}

// ^IMSEMCRDP: "<IPV4|IPV6>","<addr>","<dns1>","<dns2>",<mtu>   one line per family
bool ReadEmcAddresses(EmcPdpContext *record, bool &hasV4, bool &hasV6)
{
    AtResponse *raw = nullptr;
    int32_t ret = SendMultilineAtCommand("AT^IMSEMCRDP?", "^IMSEMCRDP:", &raw);
    AtResponsePtr resp(raw);
    if (ret < 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, cmd return errno: %d", "OnEmcDataConnect",
            GetOstrelModemId(), ret);
        return false;
    }
    const FamilyFields v4 { { record->ipv4Addr, record->ipv4Dns1, record->ipv4Dns2 },
        { "<ipAddr>: AtTokNextStr(&tok, &pOut) error", "<dns1>: AtTokNextStr(&tok, &pOut) error",
            "<dns2>: AtTokNextStr(&tok, &pOut) error", "<mtu>: AtTokNextInt error" },
        "UpdateIpv4EmcPdpContext", false, &record->ipv4Mtu };
    const FamilyFields v6 { { record->ipv6Addr, record->ipv6Dns1, record->ipv6Dns2 },
        { "<ipaddr_ipv6>: AtTokNextStr(&tok, &pOut) error", "<dns1_ipv6>: AtTokNextStr(&tok, &pOut) error",
            "<dns2_ipv6>: AtTokNextStr(&tok, &pOut) error", "<mtu_ipv6>: AtTokNextStr(&tok, &pOut) error" },
        "UpdateIpv6EmcPdpContext", true, &record->ipv6Mtu };
    for (AtLine *p = resp->intermediates; p != nullptr; p = p->next) {
        char *line = p->line;
        char *family = nullptr;
        if (AtTokStart(&line) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokStart failed");
            return false;
        }
        if (AtTokNextStr(&line, &family) != 0 || family == nullptr) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextStr failed");
            return false;
        }
        if (strcmp(family, "IPV4") == 0) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] OnEmcDataConnect: ipv4 type", __func__);
            if (!UpdateFamily(line, v4)) {
                return false;
            }
            hasV4 = true;
        } else if (strcmp(family, "IPV6") == 0) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] OnEmcDataConnect: ipv6 type", __func__);
            if (!UpdateFamily(line, v6)) {
                return false;
            }
            hasV6 = true;
        } else {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] unkown iptype", __func__);
            return false;
        }
    }
    return true;
}

// "SetEmcPdpContext": the families seen decide the type and the interface.
bool SetEmcPdpContext(EmcPdpContext *record, bool hasV4, bool hasV6)
{
    if (hasV4 && hasV6) {
        record->ipType = 3;
        Ipv4RmnetEmcInit(true);
        Ipv6RmnetEmcInit(false);
    } else if (hasV4) {
        record->ipType = 1;
        Ipv4RmnetEmcInit(true);
    } else if (hasV6) {
        record->ipType = 2;
        Ipv6RmnetEmcInit(true);
    } else {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] get ipAddr error", __func__);
        return false;
    }
    return true;
}

void ClearEmcRecord(EmcPdpContext *record)
{
    record->state = EMC_PDN_STATE_IDLE;
    char *const texts[] = { record->ipv4Addr, record->ipv6Addr, record->ipv4Dns1, record->ipv4Dns2,
        record->ipv6Dns1, record->ipv6Dns2, record->ipv4Gateway };
    for (char *text : texts) {
        memset(text, 0, EMC_PDP_TEXT_LEN);
    }
    record->ipType = 0;
    record->ipv4Mtu = EMC_DEFAULT_MTU;
    record->ipv6Mtu = EMC_DEFAULT_MTU;
    SetRmnetDeviceDown(record->ifName);
}

// A timer's request number, as its pointer carries it.
uintptr_t TimerNumber(void *param)
{
    return reinterpret_cast<uintptr_t>(param);
}

// What OnEmcDataDisconnect gets: the line's value, carried in the pointer
// (plus one, so that 0 is not a null pointer).
void *DisconnectParam(int32_t value)
{
    return reinterpret_cast<void *>(static_cast<uintptr_t>(value) + 1);
}

} // namespace

void FillEmcDataCallResponse(DataCallRecord &response)
{
    EmcPdpContext *record = GetEmcPdpCtx();
    if (record->state != EMC_PDN_STATE_CONNECTED) {
        return;
    }
    response.active = 1;
    response.ifName = record->ifName;
    SetRmnetDeviceDown(record->ifName);
    switch (record->ipType) {
        case 1:
            Ipv4RmnetEmcInit(true);
            response.addresses = record->ipv4Addr;
            response.dnses = std::string(record->ipv4Dns1) + " " + record->ipv4Dns2;
            response.gateways = record->ipv4Gateway;
            response.type = "IP";
            response.mtu = record->ipv4Mtu;
            break;
        case 2:
            Ipv6RmnetEmcInit(true);
            response.addresses = record->ipv6Addr;
            response.dnses = std::string(record->ipv6Dns1) + " " + record->ipv6Dns2;
            response.gateways = record->ipv6Gateway;
            response.type = "IPV6";
            response.ipv6Mtu = record->ipv6Mtu;
            break;
        case 3:
            Ipv4RmnetEmcInit(true);
            Ipv6RmnetEmcInit(false);
            response.addresses = std::string(record->ipv4Addr) + " " + record->ipv6Addr;
            response.dnses = std::string(record->ipv4Dns1) + " " + record->ipv4Dns2 + " " + record->ipv6Dns1 + " " +
                record->ipv6Dns2;
            response.gateways = std::string(record->ipv4Gateway) + " " + record->ipv6Gateway;
            response.type = "IPV4V6";
            response.mtu = record->ipv4Mtu;
            response.ipv6Mtu = record->ipv6Mtu;
            break;
        default:
            break;
    }
}

extern "C" {

void InitOstrelRilDataModule(void)
{
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get("vendor.ril.data.config.acore_est_emc_pdn", value, "false");
    g_estEmcPdnFromAcore.store(strcmp(value, "true") == 0, std::memory_order_relaxed);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] EstEmcPdnFromAcore=%s", __func__, value);
}

bool IsEstEmcPdnFromAcore(void)
{
    return g_estEmcPdnFromAcore.load(std::memory_order_relaxed);
}

EmcPdpContext *GetEmcPdpCtx(void)
{
    return &g_emcPdpContext[GetOstrelModemId()];
}

int32_t SendEmcPdpConnectRequest(int32_t on)
{
    char command[32];
    snprintf(command, sizeof(command), "AT^IMSEMCSTAT=%d", on);
    return SendAtCommandExpectOk("SendEmcPdpConnectRequest", command) == 0 ? 1 : 0;
}

void ReportEmcDataCallResponse(void)
{
    EmcPdpContext *record = GetEmcPdpCtx();
    DataCallRecord emc {};
    FillEmcDataCallResponse(emc);
    int32_t error = emc.active != 0 ? VRIL_E_SUCCESS : VRIL_E_GENERIC_FAILURE;
    DataCallResponse response = DataCallView(emc);
    AnswerWaiting(record, error, &response, sizeof(response));
}

void SetupDataCallEmergencyTimeout(void *param)
{
    PdpMutexGuard lock(GetOstrelModemId());
    EmcPdpContext *record = GetEmcPdpCtx();
    uintptr_t number = TimerNumber(param);
    if (record->state != EMC_PDN_STATE_CONNECTING || g_emcWaitingRequest[GetOstrelModemId()] != number) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d request %lu no longer waits", __func__, GetOstrelModemId(),
            static_cast<unsigned long>(number));
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d emergency setup timed out", __func__, GetOstrelModemId());
    record->state = EMC_PDN_STATE_IDLE;
    g_emcWaitingRequest[GetOstrelModemId()] = 0;
    AnswerTemplate(record->rilToken);
}

void DeactivateDataCallEmergencyTimeout(void *param)
{
    PdpMutexGuard lock(GetOstrelModemId());
    EmcPdpContext *record = GetEmcPdpCtx();
    uintptr_t number = TimerNumber(param);
    if (record->state != EMC_PDN_STATE_DISCONNECTING || g_emcWaitingRequest[GetOstrelModemId()] != number) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d request %lu no longer waits", __func__, GetOstrelModemId(),
            static_cast<unsigned long>(number));
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d emergency deactivation timed out", __func__, GetOstrelModemId());
    record->state = EMC_PDN_STATE_IDLE;
    AnswerWaiting(record, VRIL_E_GENERIC_FAILURE, nullptr, 0);
}

void RequestSetupDataCallEmergency(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    PdpMutexGuard lock(GetOstrelModemId());
    EmcPdpContext *record = GetEmcPdpCtx();
    if (!IsEstEmcPdnFromAcore()) {
        DataCallRecord emc {};
        FillEmcDataCallResponse(emc);
        DataCallResponse response = DataCallView(emc);
        CompleteRequest(token, VRIL_E_SUCCESS, &response, sizeof(response));
        return;
    }
    if (record->state == EMC_PDN_STATE_CONNECTING || record->state == EMC_PDN_STATE_DISCONNECTING) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] RequestSetupDataCallEmergency invalid state: %d", __func__,
            record->state);
        AnswerTemplate(token);
        return;
    }
    if (SendEmcPdpConnectRequest(1) != 1) {
        AnswerTemplate(token);
        return;
    }
    WaitForModem(record, token, EMC_PDN_STATE_CONNECTING, SetupDataCallEmergencyTimeout,
        DelayOf(g_emcSetupTimeoutMs, *GetActivePdpTimeoutAddr()));
}

void RequestDeactivateDataCallEmergency(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    PdpMutexGuard lock(GetOstrelModemId());
    EmcPdpContext *record = GetEmcPdpCtx();
    if (!IsEstEmcPdnFromAcore()) {
        CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
        return;
    }
    if (record->state != EMC_PDN_STATE_CONNECTED) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] RequestDeactivateDataCallEmergency not connected", __func__);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (SendEmcPdpConnectRequest(0) != 1) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    WaitForModem(record, token, EMC_PDN_STATE_DISCONNECTING, DeactivateDataCallEmergencyTimeout,
        DelayOf(g_emcDeactivateTimeoutMs, *GetDeactivePdpTimeoutAddr()));
}

void OnEmcDataConnect(void *param)
{
    (void)param;
    PdpMutexGuard lock(GetOstrelModemId());
    EmcPdpContext *record = GetEmcPdpCtx();
    bool fromAcore = IsEstEmcPdnFromAcore();
    bool hasV4 = false;
    bool hasV6 = false;
    if (!ReadEmcAddresses(record, hasV4, hasV6) || !SetEmcPdpContext(record, hasV4, hasV6)) {
        if (fromAcore && record->state == EMC_PDN_STATE_CONNECTING) {
            record->state = EMC_PDN_STATE_IDLE;
            ReportEmcDataCallResponse();
        }
        return;
    }
    if (fromAcore && record->state == EMC_PDN_STATE_CONNECTING) {
        record->state = EMC_PDN_STATE_CONNECTED;
        ReportEmcDataCallResponse();
    }
    // A deactivation that waits is answered by the modem's end line or its
    // own timer: the bearer's addresses are kept, the state is not.
    if (record->state != EMC_PDN_STATE_DISCONNECTING) {
        record->state = EMC_PDN_STATE_CONNECTED;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] state=%d,pdpType=%d,dns:%s,%s,mtu:%d", __func__, record->state,
        record->ipType, record->ipv4Dns1, record->ipv4Dns2, record->ipv4Mtu);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] dnsv6:%s,%s,mtuv6:%d", __func__, record->ipv6Dns1, record->ipv6Dns2,
        record->ipv6Mtu);
}

void OnEmcDataDisconnect(void *param)
{
    if (param == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param is NULL");
        return;
    }
    int32_t value = static_cast<int32_t>(reinterpret_cast<uintptr_t>(param) - 1);
    PdpMutexGuard lock(GetOstrelModemId());
    EmcPdpContext *record = GetEmcPdpCtx();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] state:%d, emcState:%d", __func__, record->state, value);
    if (IsEstEmcPdnFromAcore()) {
        if (record->state == EMC_PDN_STATE_DISCONNECTING) {
            AnswerWaiting(record, VRIL_E_SUCCESS, nullptr, 0);
            if (value == 2) {
                record->state = EMC_PDN_STATE_CONNECTED;
                return;
            }
        } else if (record->state == EMC_PDN_STATE_CONNECTING) {
            record->state = EMC_PDN_STATE_IDLE;
            ReportEmcDataCallResponse();
        }
    }
    ClearEmcRecord(record);
}

// ^IMSEMCSTAT: <state>   1 up, 0 down, 2 deactivation refused (PDN kept)
void UnsolicitedEmcDataConnectState(const char *s, const char *second)
{
    (void)second;
    if (s == nullptr) {
        return;
    }
    MallocPtr<char> copy(strdup(s));
    if (copy == nullptr) {
        return;
    }
    char *line = copy.get();
    int32_t state = 0;
    if (AtTokStart(&line) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokStart(&line) error");
        return;
    }
    if (AtTokNextInt(&line, &state) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt(&line, &emcdcstat) error");
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] UnsolicitedEmcDataConnectState emcdcstat=%d", __func__, state);
    if (state == 1) {
        RequestAsyncTimedCallback(OnEmcDataConnect, nullptr, nullptr, EMC_WORK_CHANNEL);
    } else if (state == 0 || state == 2) {
        RequestAsyncTimedCallback(OnEmcDataDisconnect, DisconnectParam(state), nullptr, EMC_WORK_CHANNEL);
    }
}

} // extern "C"
