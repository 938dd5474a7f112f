// The data requests beside a call's set-up and tear-down: the last fail
// cause, the reset of every connection, the tethering status, the data and
// roaming switches, the LTE attach information, keep-alive and LCE; and the
// modem's PDP-limit and "+CME ERROR: 150" notices.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "at_channel.h"
#include "at_tok.h"
#include "at_validator.h"
#include "booster_rmnet.h"
#include "data_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "vril_unsol_ids.h"

namespace {

constexpr size_t KEEPALIVE_REQUEST_LEN = 52;
constexpr size_t KEEPALIVE_CID_OFFSET = 48;
constexpr size_t IFNAME_MAX = 15;
constexpr const char *RMNET_PREFIX = "rmnet";

struct KeepaliveStatus {
    int32_t handle;
    int32_t status; // 0 accepted, 1 refused
};

struct LteAttachInfo {
    int32_t protocol;
    char *apn;
};

struct LimitPdpActInfo {
    int32_t flag;
    int32_t cause;
};

void Log(int32_t level, const char *func, const char *text)
{
    ADP_LogPrint(level, TAG_RIL, "[%s] %s", func, text);
}

void Fail(void *token)
{
    CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
}

void LogCmdError(const char *func, int32_t ret)
{
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", func, GetOstrelModemId(), ret);
}

bool AnswerFailed(int32_t ret, const AtResponse *resp)
{
    return ret != 0 || resp == nullptr || resp->success == 0;
}

// Ends the modem's contexts it listed as active: every one, also those no
// slot holds; a slot that holds one is freed.
// +CGACT: <cid>,<state>
bool DeactivateListedContexts(const AtResponse *resp)
{
    const char *func = "RequestResetAllConnections";
    for (const AtLine *line = resp->intermediates; line != nullptr; line = line->next) {
        char *cursor = line->line;
        int32_t cid = 0;
        int32_t active = 0;
        if (AtTokStart(&cursor) != 0) {
            Log(ADP_LOG_ERROR, func, "AtTokStart(&line) failed");
            return false;
        }
        if (AtTokNextInt(&cursor, &cid) != 0) {
            Log(ADP_LOG_ERROR, func, "AtTokNextInt(&line, &cid) failed");
            return false;
        }
        if (AtTokNextInt(&cursor, &active) != 0) {
            Log(ADP_LOG_ERROR, func, "AtTokNextInt(&line, &active) failed");
            return false;
        }
        if (active != 1) {
            continue;
        }
        DeactivatePdpConnectionByCid(cid);
        int32_t index = FindPdpContextByCid(cid);
        if (index >= 0) {
            const char *ifName = GetPdpContextTbl()[index].ifName;
            FreePdpContext(index);
            (void)SetRmnetDeviceDown(ifName);
        }
    }
    return true;
}

// The contexts the library still holds that the modem did not list.
void DeactivateModemPdpConnections()
{
    PdpContext *table = GetPdpContextTbl();
    int32_t size = GetPdpContextTblSize();
    for (int32_t i = 0; i < size; ++i) {
        if (table[i].cid >= 1) {
            DeactivatePdpConnectionByCid(table[i].cid);
            (void)SetRmnetDeviceDown(table[i].ifName);
        }
    }
}

// "AT^DATASWITCH=%d" and "AT^DATAROAMSWITCH=%d": <int32 switch>
void SendDataSwitch(const char *func, const char *format, const void *data, size_t dataLen, void *token)
{
    if (data == nullptr || dataLen < sizeof(int32_t)) {
        Log(ADP_LOG_ERROR, func, "error");
        Fail(token);
        return;
    }
    int32_t value = 0;
    memcpy(&value, data, sizeof(value));
    char command[48] = {0};
    (void)snprintf(command, sizeof(command), format, value);
    AtResponse *resp = nullptr;
    int32_t ret = SendAtCommand(command, &resp);
    AtResponsePtr answer(resp);
    if (AnswerFailed(ret, resp)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, cmd return errno: %d", func, GetOstrelModemId(), ret);
        Log(ADP_LOG_ERROR, func, "error");
        Fail(token);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

void InformTetherStatusByAtCmd(bool on, const char *ifName, void *token)
{
    char command[64] = {0};
    (void)snprintf(command, sizeof(command), "AT^USBTETHERINFO=%d,\"%s\"", on ? 1 : 0, ifName);
    if (SendAtCommand(command, nullptr) < 0) {
        Log(ADP_LOG_ERROR, "RequestInformModemTetherStatusByAtCmd", "send cmd fail");
        Fail(token);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

void InformTetherStatusBySocket(bool on, const char *ifName, void *token)
{
    if (SendRmnetPrivCmdOn("RequestInformModemTetherStatusBySocket", "Error to set interface address", ifName,
        RMNET_PRIV_CMD_TETHERING, on ? 1 : 0) != 0) {
        Fail(token);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

} // namespace

extern "C" {

void DeactivatePdpConnectionByCid(int32_t cid)
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] deactive pdp connection of cid: %d", __func__, cid);
    char command[32] = {0};
    if (IsIpv6Support()) {
        (void)snprintf(command, sizeof(command), "AT^NDISDUP=%d,0", cid);
    } else {
        (void)snprintf(command, sizeof(command), "AT+CGACT=0,%d", cid);
    }
    (void)SendAtCommand(command, nullptr);
}

// AT^CPSERR? -> ^CPSERR: <cause>
void RequestLastDataCallFailCause(const void *, size_t, void *token)
{
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^CPSERR?", "^CPSERR:", &resp);
    AtResponsePtr answer(resp);
    if (AnswerFailed(ret, resp) || resp->intermediates == nullptr) {
        LogCmdError(__func__, ret);
        Fail(token);
        return;
    }
    char *line = resp->intermediates->line;
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] RequestLastDataCallFailCause line = %s", __func__, line);
    int32_t response = 0;
    if (AtTokStart(&line) != 0) {
        Log(ADP_LOG_ERROR, __func__, "AtTokStart(&line) failed");
        Fail(token);
        return;
    }
    if (AtTokNextInt(&line, &response) != 0) {
        Log(ADP_LOG_ERROR, __func__, "AtTokNextInt(&line, &response) failed");
        Fail(token);
        return;
    }
    response = ConvertLastPsFailCause(response);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] RequestLastDataCallFailCause response = 0x%04x", __func__,
        static_cast<uint32_t>(response));
    CompleteRequest(token, VRIL_E_SUCCESS, &response, sizeof(response));
}

// The whole reset holds the PDP mutex, so no set-up, deactivation or event
// of the modem runs in between; every local slot ends free on every path.
void RequestResetAllConnections(const void *, size_t, void *token)
{
    int32_t modemId = GetOstrelModemId();
    PdpMutexGuard lock(modemId);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d start", __func__, modemId);
    AtResponse *resp = nullptr;
    int32_t ret = SendMultilineAtCommand("AT+CGACT?", "+CGACT:", &resp);
    AtResponsePtr answer(resp);
    if (AnswerFailed(ret, resp)) {
        LogCmdError(__func__, ret);
        ResetAllPdpContext();
        Fail(token);
        return;
    }
    if (!DeactivateListedContexts(resp)) {
        ResetAllPdpContext();
        Fail(token);
        return;
    }
    DeactivateModemPdpConnections();
    ResetAllPdpContext();
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d end", __func__, modemId);
}

// [0] "on" or any other text for off, [1] the interface of the tethered traffic
void RequestInformModemTetherStatus(const void *data, size_t dataLen, void *token)
{
    const char *func = __func__;
    if (data == nullptr || dataLen < 2 * sizeof(char *)) {
        Log(ADP_LOG_ERROR, func, "Input param data is NULL");
        Fail(token);
        return;
    }
    const char *const *texts = static_cast<const char *const *>(data);
    const char *status = texts[0];
    const char *ifName = texts[1];
    if (status == nullptr) {
        Log(ADP_LOG_ERROR, func, "tetherStatus is NULL");
        Fail(token);
        return;
    }
    if (ifName == nullptr) {
        Log(ADP_LOG_ERROR, func, "rmnet name is NULL");
        Fail(token);
        return;
    }
    // The name goes into a command line or names the interface of a driver
    // command: only a plain interface name is taken.
    if (!IsValidAtField(ifName, AtField::INTERFACE_NAME, IFNAME_MAX)) {
        Log(ADP_LOG_ERROR, func, "invalid interface name");
        CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
        return;
    }
    bool on = strcmp(status, "on") == 0;
    char mode[PROPERTY_VALUE_MAX] = {0};
    property_get("ro.config.ril.fusion_modem_support", mode, "false");
    if (strcmp(mode, "false") == 0) {
        InformTetherStatusByAtCmd(on, ifName, token);
        return;
    }
    // The private command belongs to the data network driver alone.
    if (strncmp(ifName, RMNET_PREFIX, strlen(RMNET_PREFIX)) != 0) {
        Log(ADP_LOG_ERROR, func, "not an interface of the data network driver");
        CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
        return;
    }
    InformTetherStatusBySocket(on, ifName, token);
}

void RequestSetDataSwitch(const void *data, size_t dataLen, void *token)
{
    SendDataSwitch(__func__, "AT^DATASWITCH=%d", data, dataLen, token);
}

void RequestSetDataRoamSwitch(const void *data, size_t dataLen, void *token)
{
    SendDataSwitch(__func__, "AT^DATAROAMSWITCH=%d", data, dataLen, token);
}

// AT^LTEATTACHINFO? -> ^LTEATTACHINFO: <protocol>,"<apn>"
void RequestGetLteAttachInfo(const void *, size_t, void *token)
{
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^LTEATTACHINFO?", "^LTEATTACHINFO:", &resp);
    AtResponsePtr answer(resp);
    if (AnswerFailed(ret, resp) || resp->intermediates == nullptr) {
        LogCmdError(__func__, ret);
        Log(ADP_LOG_ERROR, __func__, "error");
        Fail(token);
        return;
    }
    char *line = resp->intermediates->line;
    LteAttachInfo info { 0, nullptr };
    if (AtTokStart(&line) != 0) {
        Log(ADP_LOG_ERROR, __func__, "AtTokStart(&pLine) failed");
        Fail(token);
        return;
    }
    if (AtTokNextInt(&line, &info.protocol) != 0 || AtTokNextStr(&line, &info.apn) != 0) {
        Log(ADP_LOG_ERROR, __func__, "error");
        Fail(token);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, &info, sizeof(info));
}

// 52 bytes of the host; the int32 at 48 is the call's cid. Nothing is started.
void RequestStartKeepalive(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d start", __func__, modemId);
    const KeepaliveStatus refused { 0, 1 };
    if (data == nullptr) {
        Log(ADP_LOG_ERROR, __func__, "input data is null");
        CompleteRequest(token, VRIL_E_REQUEST_NOT_SUPPORTED, &refused, sizeof(refused));
        return;
    }
    if (dataLen != KEEPALIVE_REQUEST_LEN) {
        Log(ADP_LOG_ERROR, __func__, "input dataLen error");
        CompleteRequest(token, VRIL_E_REQUEST_NOT_SUPPORTED, &refused, sizeof(refused));
        return;
    }
    int32_t cid = 0;
    memcpy(&cid, static_cast<const uint8_t *>(data) + KEEPALIVE_CID_OFFSET, sizeof(cid));
    PdpMutexGuard lock(modemId);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] RequestStartKeepalive cid=%d", __func__, cid);
    // cid 0 would name a free slot.
    if (cid < 1 || FindPdpContextByCid(cid) < 0) {
        Log(ADP_LOG_ERROR, __func__, "cid is not found");
        CompleteRequest(token, VRIL_E_REQUEST_NOT_SUPPORTED, &refused, sizeof(refused));
        return;
    }
    const KeepaliveStatus accepted { 0, 0 };
    CompleteRequest(token, VRIL_E_SUCCESS, &accepted, sizeof(accepted));
}

// <int32 cid>, exactly 4 bytes.
void RequestStopKeepalive(const void *data, size_t dataLen, void *token)
{
    if (data == nullptr || dataLen != sizeof(int32_t)) {
        Log(ADP_LOG_ERROR, __func__, "input error");
        CompleteRequest(token, VRIL_E_REQUEST_NOT_SUPPORTED, nullptr, 0);
        return;
    }
    int32_t cid = 0;
    memcpy(&cid, data, sizeof(cid));
    PdpMutexGuard lock(GetOstrelModemId());
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] RequestStopKeepalive cid=%d", __func__, cid);
    if (cid < 1 || FindPdpContextByCid(cid) < 0) {
        Log(ADP_LOG_ERROR, __func__, "cid is not found");
        CompleteRequest(token, VRIL_E_REQUEST_NOT_SUPPORTED, nullptr, 0);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

void RequestStartlce(const void *, size_t, void *token)
{
    CompleteRequest(token, VRIL_E_LCE_START_REFUSED, nullptr, 0);
}

void RequestPullIcedata(const void *, size_t, void *token)
{
    CompleteRequest(token, VRIL_E_LCE_PULL_REFUSED, nullptr, 0);
}

// ^LIMITPDPACT: <flag>,<cause>
void UnsolicitedLimitPdpActInd(const char *s, const char *)
{
    const char *func = __func__;
    if (s == nullptr) {
        Log(ADP_LOG_ERROR, func, "Input param s is NULL");
        return;
    }
    MallocPtr<char> copy(strdup(s));
    if (copy == nullptr) {
        Log(ADP_LOG_ERROR, func, "RIL_STRDUP(s) return NULL");
        return;
    }
    char *tok = copy.get();
    LimitPdpActInfo info { 0, 0 };
    if (AtTokStart(&tok) != 0) {
        Log(ADP_LOG_ERROR, func, "AtTokStart(&tok) error");
        return;
    }
    if (AtTokNextInt(&tok, &info.flag) != 0) {
        Log(ADP_LOG_ERROR, func, "AtTokNextInt(&tok, &flag) error");
        return;
    }
    if (AtTokNextInt(&tok, &info.cause) != 0) {
        Log(ADP_LOG_ERROR, func, "AtTokNextInt(&tok, &cause) error");
        return;
    }
    info.cause = ConvertLastPsFailCause(info.cause);
    if (IsOstrelDebugOn()) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] flag = %d.", func, info.flag);
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] cause = %d.", func, info.cause);
    }
    ReportUnsolicited(VRIL_UNSOL_LIMIT_PDP_ACT, &info, sizeof(info));
}

// Only a "+CME ERROR: 150" that no pending command took reaches this row.
void UnsolicitedCmeErr150(const char *, const char *)
{
    RequestAsyncTimedCallback(OnDataCallListChangedEvent, nullptr, nullptr, 0);
}

} // extern "C"
