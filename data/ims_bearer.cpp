// IMS and video-telephony bearer on "rmnet_ims": the modem opens it on its
// own and announces each family with "^VTDCONNV4:"/"^VTDCONNV6:" and its end
// with "^VTDENDV4"/"^VTDENDV6". A small per-modem state keeps a dual-stack
// bearer's interface up until both families have ended. Everything here
// runs on the reader thread and sends no AT command.
#include <arpa/inet.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "at_tok.h"
#include "data_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "vril_unsol_ids.h"

namespace {

std::array<std::atomic<bool>, MODEM_MAX> g_isV4ImsRmnetUp {};
std::array<std::atomic<bool>, MODEM_MAX> g_isV6ImsRmnetUp {};

// Bearer states of one modem.
constexpr int32_t IMS_BEARER_NONE = 0;
constexpr int32_t IMS_BEARER_V4_UP = 2;
constexpr int32_t IMS_BEARER_V6_UP = 3;
constexpr int32_t IMS_BEARER_V4_ENDED = 7; // IPv6 stays
constexpr int32_t IMS_BEARER_V6_ENDED = 8; // IPv4 stays
constexpr int32_t IMS_BEARER_BOTH_UP = 9;

// Only the reader thread touches these.
int32_t g_imsBearerState[MODEM_MAX] = {};
bool g_imsBearerDualStack[MODEM_MAX] = {};

constexpr const char *IMS_IFNAME = "rmnet_ims";
constexpr int VT_FIELDS = 6;

void SetBearerState(int32_t modemId, int32_t state)
{
    g_imsBearerState[modemId] = state;
    // A later bearer of one family is not dual-stack again until it reaches state 9.
    if (state == IMS_BEARER_NONE) {
        g_imsBearerDualStack[modemId] = false;
    }
}

void TakeDown(int32_t modemId)
{
    SetRmnetDeviceDown(IMS_IFNAME);
    SetBearerState(modemId, IMS_BEARER_NONE);
}

// The value of an 8-digit "^DHCP:"-style field; the first octet is the
// lowest byte. A field that is not hexadecimal gives 0.
uint32_t HexValue(const char *text)
{
    char *end = nullptr;
    unsigned long value = strtoul(text, &end, 16);
    return end != text && *end == '\0' ? static_cast<uint32_t>(value) : 0;
}

} // namespace

extern "C" {

bool GetIsV4ImsRmnetUpFlag(void)
{
    return g_isV4ImsRmnetUp[GetOstrelModemId()].load(std::memory_order_relaxed);
}

void SetIsV4ImsRmnetUpFlag(bool up)
{
    g_isV4ImsRmnetUp[GetOstrelModemId()].store(up, std::memory_order_relaxed);
}

bool GetIsV6ImsRmnetUpFlag(void)
{
    return g_isV6ImsRmnetUp[GetOstrelModemId()].load(std::memory_order_relaxed);
}

void SetIsV6ImsRmnetUpFlag(bool up)
{
    g_isV6ImsRmnetUp[GetOstrelModemId()].store(up, std::memory_order_relaxed);
}

void Ipv6Addr2ByteStream(const char *text, uint8_t out[16])
{
    if (out == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param is NULL");
        return;
    }
    memset(out, 0, 16);
    if (text == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param is NULL");
        return;
    }
    in6_addr address {};
    if (inet_pton(AF_INET6, text, &address) != 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] not an IPv6 address", __func__);
        return;
    }
    memcpy(out, &address, sizeof(address));
}

// ^VTDCONNV4: <ip>,<netmask>,<gateway>,<dhcp>,<dns1>,<dns2>,<domain>   each 8 hexadecimal digits
void UnsolicitedVtDataConnectIpv4(const char *s, const char *second)
{
    (void)second;
    if (s == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param s is NULL");
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] string: %s", __func__, s);
    MallocPtr<char> copy(strdup(s));
    if (copy == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "RIL_STRDUP(s) return NULL");
        return;
    }
    int32_t modemId = GetOstrelModemId();
    char *line = copy.get();
    char *field = nullptr;
    if (AtTokStart(&line) != 0 || AtTokNextStr(&line, &field) != 0 || field == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "<clip>: AtTokNextStr error");
        return;
    }
    VtDataConnectReport report {};
    report.family = 0;
    uint32_t values[VT_FIELDS] = {};
    values[0] = HexValue(field);
    char address[IPV4_TEXT_LEN] = {0};
    Ipv4AddrFormat(field, address);
    int32_t state = g_imsBearerState[modemId];
    if (!Ipv4ImsRmnetInit(address, state != IMS_BEARER_V6_UP)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Ipv4ImsRmnetInit false");
        return;
    }
    if (state == IMS_BEARER_V6_UP && GetIsV4ImsRmnetUpFlag()) {
        SetBearerState(modemId, IMS_BEARER_BOTH_UP);
        g_imsBearerDualStack[modemId] = true;
    } else {
        SetBearerState(modemId, IMS_BEARER_V4_UP);
    }
    static const char *const kFieldErrors[] = { "<netmask>: AtTokNextStr error", "<gate>: AtTokNextStr error",
        "<dhcp>: AtTokNextStr error", "<pDns>: AtTokNextStr error", "<sDns>: AtTokNextStr error" };
    for (int i = 1; i < VT_FIELDS; ++i) {
        if (AtTokNextStr(&line, &field) != 0 || field == nullptr) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "%s", kFieldErrors[i - 1]);
            return;
        }
        values[i] = HexValue(field);
    }
    if (AtTokNextInt(&line, &report.domain) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "<sDns>: AtTokNextInt error");
        return;
    }
    memcpy(report.addresses, values, sizeof(values));
    if (IsOstrelDebugOn()) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] pIpv4 : domain = %d", __func__, report.domain);
    }
    ReportUnsolicited(VRIL_UNSOL_EXT_VT_DATA_CONNECT, &report, sizeof(report));
}

// ^VTDCONNV6: <ip>,<netmask>,<gateway>,<dhcp>,<dns1>,<dns2>,<domain>   IPv6 texts
void UnsolicitedVtDataConnectIpv6(const char *s, const char *second)
{
    (void)second;
    if (s == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param s is NULL");
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] string: %s", __func__, s);
    MallocPtr<char> copy(strdup(s));
    if (copy == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "RIL_STRDUP(s) return NULL");
        return;
    }
    int32_t modemId = GetOstrelModemId();
    char *line = copy.get();
    char *field = nullptr;
    if (AtTokStart(&line) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokStart(&tok) error");
        return;
    }
    if (AtTokNextStr(&line, &field) != 0 || field == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "<clip_v6>: AtTokNextStr error");
        return;
    }
    VtDataConnectReport report {};
    report.family = 1;
    Ipv6Addr2ByteStream(field, report.addresses);
    int32_t state = g_imsBearerState[modemId];
    if (!Ipv6ImsRmnetInit(field, state != IMS_BEARER_V4_UP)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Ipv6ImsRmnetInit return false");
        return;
    }
    if (state == IMS_BEARER_V4_UP && GetIsV6ImsRmnetUpFlag()) {
        SetBearerState(modemId, IMS_BEARER_BOTH_UP);
        g_imsBearerDualStack[modemId] = true;
    } else {
        SetBearerState(modemId, IMS_BEARER_V6_UP);
    }
    static const char *const kFieldErrors[] = { "<netmask_v6>: AtTokNextStr error", "<gate_v6>: AtTokNextStr error",
        "<dhcp_v6>: AtTokNextStr error", "<pDns_v6>: AtTokNextStr error", "<sDns_v6>: AtTokNextStr error" };
    for (int i = 1; i < VT_FIELDS; ++i) {
        if (AtTokNextStr(&line, &field) != 0 || field == nullptr) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "%s", kFieldErrors[i - 1]);
            return;
        }
        Ipv6Addr2ByteStream(field, report.addresses + i * 16);
    }
    if (AtTokNextInt(&line, &report.domain) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "<domain>: AtTokNextInt error");
        return;
    }
    if (IsOstrelDebugOn()) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] pIpv6 : domain = %d", __func__, report.domain);
    }
    ReportUnsolicited(VRIL_UNSOL_EXT_VT_DATA_CONNECT, &report, sizeof(report));
}

// ^VTDENDV4: <domain>   and   ^VTDENDV6: <domain>
void UnsolicitedVtDataDisconnect(const char *s, const char *second)
{
    (void)second;
    if (s == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param s is NULL");
        return;
    }
    MallocPtr<char> copy(strdup(s));
    if (copy == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "RIL_STRDUP(s) return NULL");
        return;
    }
    char *line = copy.get();
    VtDataDisconnectReport report {};
    if (AtTokStart(&line) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokStart(&tok) error");
        return;
    }
    if (AtTokNextInt(&line, &report.domain) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "<domain>: AtTokNextStr(&tok, &stImsDataDisconnInd.domain) error");
        return;
    }
    bool ipv4 = strncmp(s, "^VTDENDV4", strlen("^VTDENDV4")) == 0;
    report.family = ipv4 ? 0 : 1;
    int32_t modemId = GetOstrelModemId();
    int32_t state = g_imsBearerState[modemId];
    if (!g_imsBearerDualStack[modemId]) {
        TakeDown(modemId);
    } else if (ipv4) {
        if (state == IMS_BEARER_V6_ENDED) {
            TakeDown(modemId);
        } else {
            SetBearerState(modemId, IMS_BEARER_V4_ENDED);
        }
    } else if (state == IMS_BEARER_V4_ENDED) {
        TakeDown(modemId);
    } else {
        SetBearerState(modemId, IMS_BEARER_V6_ENDED);
    }
    if (IsOstrelDebugOn()) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] domain = %d", __func__, report.domain);
    }
    ReportUnsolicited(VRIL_UNSOL_EXT_VT_DATA_DISCONNECT, &report, sizeof(report));
}

} // extern "C"
