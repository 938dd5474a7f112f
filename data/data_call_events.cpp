// The modem's word on a dialled call: "^DCONN:" when an address family is
// up, "^DEND:" when one failed or a context ended. The reader thread only
// copies the line; the queued handlers configure the interface, answer the
// waiting requests and move the slot through its states.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "at_channel.h"
#include "at_tok.h"
#include "data_call_internal.h"
#include "data_services.h"
#include "ext_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "sim_services.h"
#include "vril_unsol_ids.h"

namespace {

constexpr const char *DEND_CAUSE_KEY = "persist.vendor.ril.data.cure.cur_dend_cause";
constexpr uint16_t BEARER_BOOSTER_MODULE = 100;
constexpr int32_t BEARER_BOOSTER_LEN = 12;
constexpr int32_t CGCONTRDP_SKIPPED_FIELDS = 16;
constexpr int32_t PS_ERROR_RAT_TYPE_CHANGE = 15;

void StoreDendCause(int32_t errorCode)
{
    char value[16];
    snprintf(value, sizeof(value), "%d", errorCode);
    property_set(DEND_CAUSE_KEY, value);
}

void SetPdpType(PdpContext *slot, const char *type)
{
    char *copy = strdup(type);
    if (copy == nullptr) {
        return;
    }
    free(slot->pdpType);
    slot->pdpType = copy;
}

int32_t SlotIndexOf(const PdpContext *slot)
{
    return static_cast<int32_t>(slot - GetPdpContextTbl());
}

// The decimal digits behind "DCONN:" up to the first ','; other characters
// are passed over. 0 when there is no cid.
int32_t FindCidFromParam(const char *line)
{
    const char *p = strstr(line, "DCONN:");
    if (p == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "strstr(pStr,\"DCONN:\"), pTemp is NUll");
        return 0;
    }
    int32_t cid = 0;
    for (p += strlen("DCONN:"); *p != '\0' && *p != ','; ++p) {
        if (*p >= '0' && *p <= '9') {
            cid = cid * 10 + (*p - '0');
            if (cid > 0xFFFF) {
                return 0;
            }
        }
    }
    return cid;
}

// The text between the first two double quotes of the line.
bool FamilyFromLine(const char *line, std::string &family)
{
    const char *open = strchr(line, '"');
    if (open == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "pStr err1");
        return false;
    }
    const char *close = strchr(open + 1, '"');
    if (close == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "pStr err2");
        return false;
    }
    if (close == open + 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "pStr err3");
        return false;
    }
    family.assign(open + 1, close);
    return true;
}

// +CGCONTRDP: <cid>,<bearer_id>[,<16 fields>[,<pdu_session_id>]]
void ReportBearerToBooster(int32_t cid)
{
    char command[32];
    snprintf(command, sizeof(command), "AT+CGCONTRDP=%d", cid);
    AtResponse *raw = nullptr;
    int32_t ret = SendSingleLineAtCommand(command, "+CGCONTRDP:", &raw);
    AtResponsePtr resp(raw);
    if (ret < 0 || resp == nullptr || resp->success == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, GetOstrelModemId(), ret);
        return;
    }
    if (resp->intermediates == nullptr || resp->intermediates->line == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "pLine is NULL");
        return;
    }
    char *line = resp->intermediates->line;
    int32_t lineCid = -1;
    int32_t erabId = -1;
    int32_t pduSessionId = -1;
    if (AtTokStart(&line) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokStart(&pLine) error");
        return;
    }
    if (AtTokNextInt(&line, &lineCid) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt(&pLine, &cid) error");
        return;
    }
    if (AtTokNextInt(&line, &erabId) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt(&pLine, &erabid) error");
        return;
    }
    for (int32_t i = 0; i < CGCONTRDP_SKIPPED_FIELDS && AtTokHasMore(&line); ++i) {
        char *skipped = nullptr;
        AtTokNextStr(&line, &skipped);
    }
    if (AtTokHasMore(&line) && AtTokNextInt(&line, &pduSessionId) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt(&pLine, &pduSessionId) error");
        return;
    }
    uint8_t data[BEARER_BOOSTER_LEN] = {0};
    const uint16_t head[2] = { 1, 8 };
    memcpy(data, head, sizeof(head));
    memcpy(data + 4, &erabId, sizeof(erabId));
    memcpy(data + 8, &pduSessionId, sizeof(pduSessionId));
    UnsolicitedDealCommBooster(BEARER_BOOSTER_MODULE, BEARER_BOOSTER_LEN, data);
}

// The end of a call whose set-up failed after the modem had built its
// context: the context is removed there and the slot given back here, but
// only while the slot still holds the same call. The failed request was
// answered before this ran, so no token tells the call; another call can
// only have taken the slot after it was given back, which its generation
// counts.
void OnIpv4DataCallSetupError(void *param)
{
    auto *cleanUp = static_cast<Ipv4CleanUp *>(param);
    if (cleanUp == nullptr) {
        return;
    }
    Ipv4CleanUp job = *cleanUp;
    free(cleanUp);
    PdpMutexGuard lock(GetOstrelModemId());
    if (job.cid < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "invalid cid");
        return;
    }
    if (job.pdpIndex < 0 || job.pdpIndex >= GetPdpContextTblSize()) {
        return;
    }
    PdpContext *slot = &GetPdpContextTbl()[job.pdpIndex];
    if (slot->cid != job.cid || PdpSlotGeneration(job.pdpIndex) != job.generation) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d cid %d of request %u no longer on slot %d, nothing to end",
            __func__, GetOstrelModemId(), job.cid, TokenLogId(job.tokenId), job.pdpIndex);
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] free pdp cid = %d", __func__, job.cid);
    char command[32];
    snprintf(command, sizeof(command), "AT^NDISDUP=%d,0", job.cid);
    AtResponse *raw = nullptr;
    SendAtCommand(command, &raw);
    FreeAtResponse(raw);
    FreePdpContext(job.pdpIndex);
}

// A set-up that cannot be completed: every waiting request hears of it now
// and the modem's context is removed by a queued clean-up.
void FailSetupAndCleanUp(PdpContext *slot, const char *protocol)
{
    // Taken before the answers below clear the token.
    int32_t pdpIndex = SlotIndexOf(slot);
    Ipv4CleanUp call { pdpIndex, slot->cid, PdpSlotGeneration(pdpIndex), PdpTokenId(slot->rilToken) };
    void **tokens[] = { &slot->rilToken, &slot->rilToken2 };
    for (int32_t i = 0; i < 2; ++i) {
        if (*tokens[i] == nullptr) {
            continue;
        }
        SetDataConnectionInfo2Zqd(ZQD_DATA_SETUP_FAILED, DATA_CALL_CAUSE_UNKNOWN, protocol, slot->apn,
            slot->apnType);
        if (i == 0) {
            CompletePdpToken(slot, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        } else {
            CompletePdpToken2(slot, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        }
    }
    auto *job = static_cast<Ipv4CleanUp *>(malloc(sizeof(Ipv4CleanUp)));
    if (job == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] RIL malloc fail", __func__);
        return;
    }
    *job = call;
    int32_t channel = 0;
    if (IsSupportSixAtChan()) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] Deactivate Cmd using AT channel 5 !!!!!", __func__);
        channel = 5;
    }
    RequestAsyncTimedCallback(OnIpv4DataCallSetupError, job, nullptr, channel);
}

void FillResponse(PdpContext *slot, bool answer, const char *address, const char *dnses, int32_t ipType)
{
    if (!answer) {
        return;
    }
    DataCallRecord record = DataCallSuccessTemplate();
    record.type = ipType == 0 ? "IP" : "IPV6";
    if (address[0] != '\0') {
        char *gateway = nullptr;
        if (ipType == 0) {
            GetIpv4GatewayAddress(&gateway, address);
        } else {
            GetIpv4v6GatewayAddress(&gateway, nullptr, slot->ipv6Gateway);
        }
        record.gateways = gateway != nullptr ? gateway : "";
        free(gateway);
    }
    ProcPdpConnected(slot);
    record.cid = slot->cid;
    record.active = 1;
    record.ifName = slot->ifName != nullptr ? slot->ifName : "";
    record.addresses = address;
    record.dnses.assign(dnses, strnlen(dnses, DATA_CALL_DNSES_LEN - 1));
    record.mtu = GetMtu(slot->cid);
    snprintf(slot->addresses, sizeof(slot->addresses), "%s", address);
    SetDataConnectionInfo2Zqd(ZQD_DATA_CONNECTED, 0, record.type.c_str(), slot->apn, slot->apnType);
    DataCallResponse response = DataCallView(record);
    CompletePdpToken(slot, VRIL_E_SUCCESS, &response, sizeof(response));
    CompletePdpToken2(slot, VRIL_E_SUCCESS, &response, sizeof(response));
}

// A running direct retry ends its own call by a rollback, which reports the
// call's loss; any other call's setup fails as usual.
void FailSetupOrRollBack(PdpContext *slot, const char *protocol)
{
    const RilDirectRetryConfig *retry = GetRilDirectRetryConfig();
    if (retry->switchFlag != 0 && retry->doingFlag != 0 &&
        RollbackforDirectRetryFail(1, protocol, retry->errCode, slot, 0) != 0) {
        return;
    }
    FailSetupAndCleanUp(slot, protocol);
}

// The list changes once a second family joined an answered call.
void ReportSecondFamily(int32_t result, const char *family)
{
    if (result == -1) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] R_D_R: DO NOT REPORT TO UPLAYER FOR %s", __func__, family);
        return;
    }
    if (result == 1) {
        OnDataCallListChanged(nullptr);
    }
}

// Reports the second family and then counts the call connected, unless the
// list gave the slot back meanwhile (an empty "+CGACT:" answer, or a cid the
// modem no longer lists): a free slot stays free, state 0 with no user.
void JoinSecondFamily(PdpContext *slot, int32_t result, const char *family)
{
    int32_t pdpIndex = SlotIndexOf(slot);
    int32_t cid = slot->cid;
    uint32_t generation = PdpSlotGeneration(pdpIndex);
    ReportSecondFamily(result, family);
    if (slot->cid != cid || PdpSlotGeneration(pdpIndex) != generation) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d cid %d was given back by the list", __func__,
            GetOstrelModemId(), cid);
        return;
    }
    ProcPdpConnected(slot);
}

void OnIpv4v6Connected(PdpContext *slot, const std::string &family)
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] type = %s, state = %d", __func__, family.c_str(), slot->state);
    bool ipv4 = family == "IPV4";
    int32_t state = slot->state;
    if (ipv4 && state == PDP_STATE_ACTIVATING) {
        int32_t result = OnIpv4DataCallSetup(slot, false, true);
        // -1: a retry's half came up with its address, and unless the retry
        // was rolled back it waits for the other half.
        if (result == 1 || (result == -1 && slot->state == PDP_STATE_ACTIVATING)) {
            slot->state = PDP_STATE_V4_UP_WAIT_V6;
        }
    } else if (ipv4 && (state == PDP_STATE_V6_UP_WAIT_V4 || state == PDP_STATE_V6_FAIL_WAIT_V4)) {
        int32_t result = OnIpv4DataCallSetup(slot, false, state == PDP_STATE_V6_FAIL_WAIT_V4);
        if (result == 0 && state == PDP_STATE_V6_UP_WAIT_V4) {
            // The answered IPv6 side stays; the call goes on without IPv4.
            SetPdpType(slot, "IPV6");
            ProcPdpConnected(slot);
            return;
        }
        if (result != 0) {
            JoinSecondFamily(slot, result, "IPV4");
        }
    } else if (!ipv4 && state == PDP_STATE_ACTIVATING) {
        int32_t result = OnIpv6DataCallSetup(slot, true);
        if (result == -1) {
            if (slot->state == PDP_STATE_ACTIVATING) {
                slot->state = PDP_STATE_V6_UP_WAIT_V4;
            }
        } else if (result == 1) {
            slot->state = PDP_STATE_V6_UP_WAIT_V4;
        } else {
            // That family failed here: the call goes on as IPv4 only, and
            // the request waits for it.
            SetKernelIpv6State(1, slot->disableIpv6Path);
            SetPdpType(slot, "IP");
            slot->state = PDP_STATE_V6_FAIL_WAIT_V4;
        }
    } else if (!ipv4 && state == PDP_STATE_V4_UP_WAIT_V6) {
        int32_t result = OnIpv6DataCallSetup(slot, false);
        if (result == 0) {
            SetKernelIpv6State(1, slot->disableIpv6Path);
            SetPdpType(slot, "IP");
        }
        JoinSecondFamily(slot, result, "IPV6");
    } else if (!ipv4 && state == PDP_STATE_V4_FAIL_WAIT_V6) {
        int32_t result = OnIpv6DataCallSetup(slot, true);
        if (result == 0) {
            FailSetupAndCleanUp(slot, "IPV6");
            return;
        }
        JoinSecondFamily(slot, result, "IPV6");
        char cause[PROPERTY_VALUE_MAX] = {0};
        property_get(DEND_CAUSE_KEY, cause, "");
        if (family == "IPV6" && strcmp(cause, "307") == 0) {
            SetDataConnectionInfo2Zqd(ZQD_DATA_SETUP_FAILED, DEND_CAUSE_ENDED_WHILE_ACTIVATING, slot->pdpType,
                slot->apn, slot->apnType);
        }
    }
}

// The modem failed the whole set-up: both requests get a record that says why.
void OnDataCallSetupFail(PdpContext *slot, int32_t pdpIndex, const char *family, int32_t errorCode,
    int32_t cause, int32_t backOff)
{
    int32_t status = cause == 0 ? DATA_CALL_CAUSE_UNKNOWN : cause;
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] OnDataCallSetupFail  !!cid = %d status = %d", __func__, slot->cid,
        status);
    StoreDendCause(errorCode);
    SetDataConnectionInfo2Zqd(ZQD_DATA_SETUP_FAILED, errorCode, family, slot->apn, slot->apnType);
    AnswerSetupFailure(slot, status, backOff > 0 ? backOff : -1);
    FreePdpContext(pdpIndex);
}

// ^DEND: <cid>,<errorCode>,"<family>"[,<backOff>]
bool ParseDisconnData(char *line, int32_t &cid, int32_t &errorCode, std::string &family, int32_t &backOff)
{
    char *cur = line;
    if (AtTokStart(&cur) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokStart(&line) failed");
        return false;
    }
    if (AtTokNextInt(&cur, &cid) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt(&pStr, &cid) failed");
        return false;
    }
    if (AtTokNextInt(&cur, &errorCode) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt(&pStr, &errorCode) failed");
        return false;
    }
    char *type = nullptr;
    if (AtTokNextStr(&cur, &type) != 0 || type == nullptr || type[0] == '\0') {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt(&pStr, &pType) failed");
        return false;
    }
    family = type;
    backOff = -1;
    bool retryEnabled = PropertyIsTrue("const.vendor.ril.data.config.zv_data_retry_enabled", "false");
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] IsDataRetryEnabled: %s.", __func__, retryEnabled ? "true" : "false");
    if (retryEnabled && AtTokHasMore(&cur) && AtTokNextInt(&cur, &backOff) != 0) {
        backOff = -1;
    }
    return true;
}

void HandleDisconnect(char *line)
{
    int32_t cid = 0;
    int32_t errorCode = 0;
    int32_t backOff = -1;
    std::string family;
    if (!ParseDisconnData(line, cid, errorCode, family, backOff)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "ParseDisconnData failed");
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] OnDataDisconnEvent errorCode = 0x%04x, g_psActivateControlState = %x",
        __func__, UpdateFailCause(errorCode), GetActivateControlState());
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] OnDataDisconnEvent start cid = %d pType = %s backOffTimeLegn = %d",
        __func__, cid, family.c_str(), backOff);
    // Cid 0 is no call of ours: it would match every free slot.
    int32_t index = cid >= 1 ? FindPdpContextByCid(cid) : -1;
    if (index < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Could not find pdpIndex by cid");
        return;
    }
    PdpContext *slot = &GetPdpContextTbl()[index];
    if (ProcDendForRilDirectRetry(slot, family.c_str(), errorCode, backOff) != 0) {
        return;
    }
    int32_t state = slot->state;
    if (state == PDP_STATE_DEACTIVATING) {
        if (!SetRmnetDeviceDown(slot->ifName)) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] SetRmnetDeviceDown return false", __func__);
        }
        RspCompletedRequest(slot, VRIL_E_SUCCESS);
        FreePdpContext(index);
    } else if (state >= PDP_STATE_ACTIVATING && state <= PDP_STATE_V6_FAIL_WAIT_V4) {
        if (errorCode == PS_ERROR_RAT_TYPE_CHANGE && GetScreenState() == 0 && StrStartsWith(GetImsi(), "46011")) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL,
                "[%s] TELECOM_CN START to trigger sysinfoex, errorcode = PS_ERROR_RAT_TYPE_CHANGE !", __func__);
            ReportUnsolicited(VRIL_UNSOL_RESPONSE_VOICE_NETWORK_STATE_CHANGED, nullptr, 0);
        }
        int32_t cause = ConvertLastPsFailCause(errorCode);
        bool dual = Is(slot->pdpType, "IPV4V6");
        if (dual && state == PDP_STATE_ACTIVATING) {
            slot->state = family == "IPV4" ? PDP_STATE_V4_FAIL_WAIT_V6 : PDP_STATE_V6_FAIL_WAIT_V4;
            StoreDendCause(errorCode);
        } else if (dual && state == PDP_STATE_V4_UP_WAIT_V6) {
            if (family == "IPV4") {
                ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] PDP deactived due to modem report dend", __func__);
                OnDataCallListChanged(nullptr);
            } else {
                SetPdpType(slot, "IP");
                ProcPdpConnected(slot);
            }
        } else if (dual && state == PDP_STATE_V6_UP_WAIT_V4) {
            if (family == "IPV6") {
                ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] PDP deactived due to modem report dend", __func__);
                OnDataCallListChanged(nullptr);
            } else {
                if (errorCode == DEND_CAUSE_ENDED_WHILE_ACTIVATING && family == "IPV4") {
                    SetDataConnectionInfo2Zqd(ZQD_DATA_SETUP_FAILED, DEND_CAUSE_ENDED_WHILE_ACTIVATING,
                        family.c_str(), slot->apn, slot->apnType);
                }
                SetPdpType(slot, "IPV6");
                ProcPdpConnected(slot);
            }
        } else {
            OnDataCallSetupFail(slot, index, family.c_str(), errorCode, cause, backOff);
        }
    } else {
        int32_t plan = -1;
        int32_t oldCid = slot->cid;
        if (NeedRilDirectRetry(index, errorCode, backOff, &plan) != 0 &&
            DoRilDirectRetry(plan, index, errorCode) != 0) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL,
                "[%s] Doing R_D_R success for pdpIndex %d old cid %d, Do not report this DEND!!!!", __func__, index,
                oldCid);
            return;
        }
        OnDataCallReleased(slot, family.c_str(), errorCode, backOff);
    }
    UpdatePsActivateControlState(slot);
}

} // namespace

extern "C" {

void UnsolicitedDconn(const char *line, const char *second)
{
    (void)second;
    if (!IsIpv6Support() || line == nullptr) {
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] DCONN, Data connected, s = %s", __func__, line);
    char *copy = strdup(line);
    if (copy == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "string == NULL");
        return;
    }
    RequestAsyncTimedCallback(OnDataConnEvent, copy, nullptr, 0);
}

void UnsolicitedDend(const char *line, const char *second)
{
    (void)second;
    if (!IsIpv6Support() || line == nullptr) {
        RequestAsyncTimedCallback(OnDataCallListChangedEvent, nullptr, nullptr, 0);
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] DEND, Data disconnected s = %s", __func__, line);
    if (GetActivateControlState() != 3) {
        SetActivateControlState(1);
    }
    char *copy = strdup(line);
    if (copy == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "string == NULL");
        return;
    }
    RequestAsyncTimedCallback(OnDataDisconnEvent, copy, nullptr, 0);
}

void OnDataConnEvent(void *param)
{
    PdpMutexGuard lock(GetOstrelModemId());
    auto *line = static_cast<char *>(param);
    if (line == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param is NULL");
        return;
    }
    std::string text(line);
    free(line);
    int32_t cid = FindCidFromParam(text.c_str());
    if (cid < 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "fail to find cid");
        return;
    }
    int32_t index = FindPdpContextByCid(cid);
    if (index < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "fail to find pdpIndex");
        return;
    }
    PdpContext *slot = &GetPdpContextTbl()[index];
    if (slot->pdpType == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "pdp->pdpType is NULL");
        return;
    }
    // The host is ending this call: a late "up" must neither answer the
    // deactivation with a setup record nor bring the slot back.
    if (slot->state == PDP_STATE_DEACTIVATING) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d cid %d is deactivating, line dropped", __func__,
            GetOstrelModemId(), cid);
        return;
    }
    if (slot->cid == GetDefaultCidFlag() || cid == 7 || cid == 8) {
        ReportBearerToBooster(cid);
    }
    if (Is(slot->pdpType, "IPV6")) {
        OnIpv6DataCallSetup(slot, true);
    } else if (Is(slot->pdpType, "IPV4V6")) {
        std::string family;
        if (!FamilyFromLine(text.c_str(), family)) {
            return;
        }
        OnIpv4v6Connected(slot, family);
    } else {
        OnIpv4DataCallSetup(slot, true, true);
    }
    // Only the retried call's slot, under its spare cid, completes the
    // retry; another call that comes up meanwhile leaves it running.
    RilDirectRetryConfig *retry = GetRilDirectRetryConfig();
    if (DirectRetryRunningOn(index) && DirectRetryCarriesDefaultCall(slot) && slot->state == PDP_STATE_CONNECTED) {
        retry->doingFlag = 0;
        if (slot->directRetryLeft > 0) {
            --slot->directRetryLeft;
        }
        FreePdpToken(slot);
        SetDataConnectionInfo2Zqd(ZQD_DATA_RETRY_CONNECTED, retry->errCode, slot->pdpType, slot->apn, slot->apnType);
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] R_D_R: CONN ALL OK for cid %d remainDirectRetryCnt %d", __func__,
            slot->cid, slot->directRetryLeft);
    }
}

int32_t OnIpv4DataCallSetup(PdpContext *slot, bool disableIpv6, bool answer)
{
    if (disableIpv6) {
        SetKernelIpv6State(1, slot->disableIpv6Path);
    }
    char *address = nullptr;
    char *dnses = nullptr;
    bool ok = false;
    if (GetIpv4Address(slot->cid, &address, &dnses) != 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "OnIpv4DataCallSetup get ipv4 address failed, need goto error");
    } else if (ProcDconnForRilDirectRetry(slot, 0, address) != 0) {
        free(address);
        free(dnses);
        return -1;
    } else {
        bool bringDown = !(slot->state == PDP_STATE_V6_UP_WAIT_V4 || slot->state == PDP_STATE_CONNECTED);
        ok = Ipv4SockectInit(slot, address, bringDown);
        if (!ok) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Ipv4SockectInit return false, need goto error");
        }
    }
    if (ok) {
        if (GetRilDirectRetryConfig()->switchFlag != 0 && Is(slot->pdpType, "IP")) {
            snprintf(slot->addresses, sizeof(slot->addresses), "%s", address);
        }
        FillResponse(slot, answer, address, dnses, 0);
    }
    free(address);
    free(dnses);
    if (ok) {
        return 1;
    }
    // An IPv6 side that the host already has keeps the call; the caller decides.
    if (slot->state != PDP_STATE_V6_UP_WAIT_V4) {
        FailSetupOrRollBack(slot, "IP");
    }
    return 0;
}

int32_t OnIpv6DataCallSetup(PdpContext *slot, bool answer)
{
    SetKernelIpv6State(0, slot->disableIpv6Path);
    char *address = nullptr;
    char *dnses = nullptr;
    if (GetIpv6Address(slot->cid, &address, &dnses) != 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cid %d no IPv6 address", __func__, GetOstrelModemId(),
            slot->cid);
        free(address);
        free(dnses);
        if (Is(slot->pdpType, "IPV6")) {
            FailSetupOrRollBack(slot, "IPV6");
        }
        return 0;
    }
    if (ProcDconnForRilDirectRetry(slot, 1, address) != 0) {
        free(address);
        free(dnses);
        return -1;
    }
    bool bringDown = !(slot->state == PDP_STATE_V4_UP_WAIT_V6 || slot->state == PDP_STATE_CONNECTED);
    bool ok = Ipv6SockectInit(slot, address, bringDown);
    if (!ok) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] Ipv6SockectInit return false", __func__);
        free(address);
        free(dnses);
        if (Is(slot->pdpType, "IPV6")) {
            FailSetupOrRollBack(slot, "IPV6");
        }
        return 0;
    }
    if (GetRilDirectRetryConfig()->switchFlag != 0 && Is(slot->pdpType, "IPV6")) {
        snprintf(slot->addresses, sizeof(slot->addresses), "%s", address);
    }
    FillResponse(slot, answer, address != nullptr ? address : NO_IPV6_ADDRESS, dnses != nullptr ? dnses : "", 1);
    free(address);
    free(dnses);
    return 1;
}

void OnDataDisconnEvent(void *param)
{
    PdpMutexGuard lock(GetOstrelModemId());
    auto *line = static_cast<char *>(param);
    if (line == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param is NULL");
        return;
    }
    HandleDisconnect(line);
    free(line);
}

void OnDataCallReleased(PdpContext *slot, const char *family, int32_t errorCode, int32_t backOff)
{
    if (slot == nullptr || family == nullptr) {
        return;
    }
    StoreDendCause(errorCode);
    SetDataConnectionInfo2Zqd(ZQD_DATA_RELEASED, errorCode, family, slot->apn, slot->apnType);
    DataCallFailInfo failInfo { slot->cid, UpdateFailCause(errorCode), backOff };
    OnDataCallListChanged(&failInfo);
}

int32_t UpdateFailCause(int32_t errorCode)
{
    int32_t cause = ConvertLastPsFailCause(errorCode);
    int32_t control = GetActivateControlState();
    static const int32_t kFatal[] = { 8, 27, 28, 29, 30, 32, 33, 35, 50, 51, 111 };
    if (control == 2 || control == 3) {
        for (int32_t fatal : kFatal) {
            if (cause == fatal) {
                ADP_LogPrint(ADP_LOG_WARN, TAG_RIL, "[%s] OnDataDisconnEvent: replace fatal error code 0x%04x",
                    __func__, cause);
                return 4111;
            }
        }
    }
    return cause;
}

void UpdatePsActivateControlState(const PdpContext *slot)
{
    if (slot == nullptr) {
        return;
    }
    if (GetActivateControlState() == 2 &&
        (slot->state == PDP_STATE_V4_FAIL_WAIT_V6 || slot->state == PDP_STATE_V6_FAIL_WAIT_V4)) {
        SetActivateControlState(3);
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL,
            "[%s] UpdatePsActivateControlState: not changing PsActivateControlState in pdp state %d", __func__,
            slot->state);
        return;
    }
    SetActivateControlState(0);
}

} // extern "C"
