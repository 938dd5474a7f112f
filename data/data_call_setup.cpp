// Data call setup: the request itself, its timeout and the IMS intercept,
// the "AT^CGCONTEX" PDU send count read at start-up, and the answers to a
// second setup for a call that is already up.
#include <arpa/inet.h>
#include <array>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <string>
#include <vector>
#include "at_channel.h"
#include "at_tok.h"
#include "at_validator.h"
#include "call_control.h"
#include "call_services.h"
#include "cdma_side.h"
#include "data_call_internal.h"
#include "data_services.h"
#include "modem_capability.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "sim_services.h"
#include "vril_unsol_ids.h"

// Turns the host's setup request into AT commands and an answer. A checked request takes one of
// three ways: the IMS bearer is answered from what the modem and the interface show, a call
// already up is shared, or a free slot and cid are taken, the modem is told to dial and the token
// waits on the slot. A timer that carries the token's word ends a setup left unanswered. The slot
// table is shared with the list code, so this work needs the modem's PDP mutex;
// RequestSetupDataCallPreproc and the timeout handler take it.
std::atomic<int64_t> g_setupTimeoutMs { -1 };
std::atomic<int64_t> g_deactivateTimeoutMs { -1 };

namespace {

// The "AT^CGCONTEX" PDU send count, fixed at start-up.
constexpr int32_t PDU_SEND_TIMES_MIN = 1;
constexpr int32_t PDU_SEND_TIMES_MAX = 5;
constexpr int32_t PDU_NOT_SENT = -1;

std::atomic<int32_t> g_pduSendTimes { PDU_NOT_SENT };

// Answers to a second request for a PDP that is already up: the request
// shares the call and receives its addresses as the modem gives them now.
enum : int32_t { EXISTED_IPV4 = 0, EXISTED_IPV6 = 1 };

// Answers the second token with the shared call and leaves the first user's token alone. The texts
// are copied into the record, so the caller frees its own afterwards. When no second request
// waits, the slot's saved addresses are still refreshed.
void FillResponseExsiterApn(PdpContext *slot, const char *address, const char *dnses, int32_t ipType)
{
    DataCallRecord record = DataCallSuccessTemplate();
    record.cid = slot->cid;
    record.active = 1;
    record.type = ipType == EXISTED_IPV4 ? "IP" : "IPV6";
    record.ifName = slot->ifName != nullptr ? slot->ifName : "";
    record.addresses = address;
    record.dnses = dnses;
    if (address[0] != '\0') {
        char *gateway = nullptr;
        // For IPv4 the address itself serves as the gateway; for IPv6 it is the gateway the slot
        // has kept, and the null IPv4 argument keeps the result to that family.
        if (ipType == EXISTED_IPV4) {
            GetIpv4GatewayAddress(&gateway, address);
        } else {
            GetIpv4v6GatewayAddress(&gateway, nullptr, slot->ipv6Gateway);
        }
        record.gateways = gateway != nullptr ? gateway : "";
        free(gateway);
    }
    record.mtu = GetMtu(slot->cid);
    // Keeps the slot in step with what the host is told, because the next list build compares this
    // text to decide whether to report a change.
    snprintf(slot->addresses, sizeof(slot->addresses), "%s", address);
    if (slot->rilToken2 != nullptr) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] FillResponseExsiterApn, type = %s, cid = %d", __func__,
            record.type.c_str(), slot->cid);
        DataCallResponse response = DataCallView(record);
        CompletePdpToken2(slot, VRIL_E_SUCCESS, &response, sizeof(response));
    }
}

// The shared call's addresses could not be read: the second request is
// answered once, as failed, and the call stays with its first user.
void RefuseExistedSetup(PdpContext *slot)
{
    slot->apnCount = 1;
    DataCallRecord record = DataCallFailureTemplate();
    record.status = DATA_CALL_CAUSE_UNKNOWN;
    record.cid = slot->cid;
    DataCallResponse response = DataCallView(record);
    CompletePdpToken2(slot, VRIL_E_GENERIC_FAILURE, &response, sizeof(response));
}

// The setup request itself: the payload, the single-PDN verdict, the slot
// and its cid, the modem commands and the 160-second timer.
constexpr int32_t SETUP_MIN_ENTRIES = 11;
// Compared with a length in bytes, not entries. With 8-byte pointers, 129 bytes reach index 15 but
// not index 16; Entry then gives null for the latter, so the SSC mode is 0.
constexpr size_t SETUP_NSSAI_MIN_LEN = 129;
constexpr size_t NSSAI_MAX = 64;
constexpr int32_t APN_TYPE_IMS = 64;
// A data-connection record: 20, the cause, the APN type, the protocol and
// the first 17 characters of the APN.
constexpr int32_t ZQD_DATA_FIRST_WORD = 20;
constexpr int32_t ZQD_APN_CHARS = 17;
constexpr int32_t IMS_MTU = 1280;
constexpr const char *IMS_IF_NAME = "rmnet_ims00";

constexpr struct timeval SETUP_TIMEOUT = { 160, 0 };
constexpr struct timeval DEACTIVATE_TIMEOUT = { 85, 0 };

// One verdict for each modem, written by SetMultiPdpState at a setup and read by the later steps,
// so that they act on the same one.
std::array<std::atomic<int32_t>, MODEM_MAX> g_pdpMultiState {};
std::array<std::atomic<int32_t>, MODEM_MAX> g_interceptedImsCid { -1, -1, -1 };

// The host's request, read only as far as its length reaches.
struct SetupDataCallInput {
    const char *apn = nullptr;
    const char *apnType = nullptr;
    const char *user = nullptr;
    const char *password = nullptr;
    const char *authText = nullptr;
    const char *protocol = nullptr;
    const char *homeProtocol = nullptr; // index 6, the protocol while not roaming
    int32_t authType = 0;
    int32_t profileId = 0;
    int32_t profilePreset = 0;
    int32_t sscMode = 0;
    const char *sNssai = "";
};

const char *Entry(const void *data, size_t dataLen, size_t index)
{
    // The division drops a partial last pointer: with 8-byte pointers 90 bytes hold 11 entries, so
    // index 10 can be read and index 11 gives null.
    if (index >= dataLen / sizeof(char *)) {
        return nullptr;
    }
    return static_cast<char *const *>(data)[index];
}

int32_t NumberOf(const char *text)
{
    return text == nullptr ? 0 : atoi(text);
}

// Covers 4 to 8 and 12. Act 13 is not among them: GetRatBitMask4CL puts it with 14 and 19.
bool IsCdmaOrEvdoAct(int32_t act)
{
    return (act >= 4 && act <= 8) || act == 12;
}

// Fills the record; false when the host's strings may not go into a command.
bool ParseSetupInput(const void *data, size_t dataLen, SetupDataCallInput &in)
{
    in = SetupDataCallInput {};
    in.apn = Entry(data, dataLen, 2);
    in.apnType = Entry(data, dataLen, 8);
    in.user = Entry(data, dataLen, 3);
    in.password = Entry(data, dataLen, 4);
    in.authText = Entry(data, dataLen, 5);
    in.protocol = Entry(data, dataLen, 6);
    in.homeProtocol = in.protocol;
    const char *roaming = Entry(data, dataLen, 7);
    // The roaming protocol replaces the normal one only when data roaming is on and the host sent
    // it. homeProtocol was set before this and keeps the normal one for the attach profile.
    if (GetDataRoaming() != 0 && roaming != nullptr) {
        in.protocol = roaming;
    }
    in.profileId = NumberOf(Entry(data, dataLen, 1));
    in.profilePreset = NumberOf(Entry(data, dataLen, 10));
    if (dataLen >= SETUP_NSSAI_MIN_LEN) {
        in.sscMode = NumberOf(Entry(data, dataLen, 16));
        const char *nssai = Entry(data, dataLen, 15);
        in.sNssai = nssai != nullptr ? nssai : "";
    }
    if (in.authText != nullptr) {
        int32_t act = GetLastAct();
        in.authType = atoi(in.authText);
        // Values of 4 and above become 1. A 3 stays only with CDMA support and an act of 4 to 8,
        // 12 or 13: on act 14 it turns into 1, on act 12 with that support it stays.
        if (in.authType >= 4) {
            in.authType = 1;
        } else if (in.authType == 3 && !(IsCdmaSupported() && ((act >= 4 && act <= 8) || act == 12 || act == 13))) {
            in.authType = 1;
        }
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] type = %s", __func__, in.protocol != nullptr ? in.protocol : "IP");
    // The non-roaming protocol may go into the attach profile instead.
    bool valid = IsKnownProtocol(in.protocol) && IsKnownProtocol(in.homeProtocol) &&
        IsValidOptional(in.apn, SLOT_TEXT_MAX) && IsValidOptional(in.user, CREDENTIAL_MAX) &&
        IsValidOptional(in.password, CREDENTIAL_MAX) && IsValidAtField(in.sNssai, AtField::QUOTED, NSSAI_MAX);
    if (!valid) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d setup refused: a text is not fit for the modem", __func__,
            GetOstrelModemId());
    }
    return valid;
}

const char *OrText(const char *text, const char *fallback)
{
    return text != nullptr ? text : fallback;
}

// The single-PDN verdict of the modem's SIM slot.
int32_t SetMultiPdpState(void)
{
    int32_t modemId = GetOstrelModemId();
    int32_t slot = GetSimSlotByModemId(modemId);
    static const char *const kSinglePdpKeys[] = { "vendor.ril.data.singlepdp.gsm.hplmn.matched0",
        "vendor.ril.data.singlepdp.gsm.hplmn.matched1", "vendor.ril.data.singlepdp.gsm.hplmn.tolvane" };
    char singlePdp[PROPERTY_VALUE_MAX] = {0};
    if (slot >= 0 && slot <= 2) {
        property_get(kSinglePdpKeys[slot], singlePdp, "");
    } else {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL,
            "[%s] SetMultiPdpState: GetSimSlotByModemId fail GetOstrelModemId()=%d", __func__, modemId);
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] SetMultiPdpState: singlePdp=%s, slot=%d.", __func__, singlePdp, slot);
    int32_t state = PDP_TYPE_MULTI;
    // A value set for the SIM slot decides alone: "true" means single, other text means multi.
    // Only when it is empty, as for an unknown slot, do the two general switches count, and then
    // single needs both to be "false". With priority at "true", its default, the result is multi.
    if (singlePdp[0] != '\0') {
        state = strcmp(singlePdp, "true") == 0 ? PDP_TYPE_SINGLE : PDP_TYPE_MULTI;
    } else {
        char priority[PROPERTY_VALUE_MAX] = {0};
        char special[PROPERTY_VALUE_MAX] = {0};
        property_get("persist.vendor.ril.data.telephony.mpdn", priority, "true");
        // Slot 2 has no second key here and gets a fixed "false", so the priority switch alone
        // decides for it.
        if (slot == 0 || slot == 1) {
            property_get(slot == 0 ? "vendor.ril.data.multipdp.gsm.plmn.matched0" :
                "vendor.ril.data.multipdp.gsm.plmn.matched1", special, "false");
        } else {
            snprintf(special, sizeof(special), "%s", "false");
        }
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] SetMultiPdpState: priority=%s, specialPlmn=%s.", __func__, priority,
            special);
        if (strcmp(priority, "false") == 0 && strcmp(special, "false") == 0) {
            state = PDP_TYPE_SINGLE;
        }
    }
    g_pdpMultiState[modemId].store(state, std::memory_order_relaxed);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] SetMultiPdpState: set g_pdpMultiState[%d]=%d", __func__, modemId, state);
    return state;
}

// Whether the attach profile keeps the non-roaming protocol: the operator's
// own APN does under its customisation.
bool KeepsHomeProtocol(const SetupDataCallInput &in)
{
    return DcmCust() && in.apn != nullptr && strcmp(in.apn, OPERATOR_SINGLE_PDN_APN) == 0;
}

// The request as the attach profile of the default cid; the texts are lent.
DataProfile RequestedProfile(const SetupDataCallInput &in, const char *protocol, int32_t authType)
{
    // The texts are borrowed from the request, hence the const_cast; such a profile must not go to
    // FreeDataProfile, unlike the one that GetDataProfile fills.
    DataProfile profile {};
    profile.protocol = const_cast<char *>(protocol);
    profile.apn = const_cast<char *>(in.apn);
    profile.auth_type = authType;
    profile.user = const_cast<char *>(in.user);
    profile.passwd = const_cast<char *>(in.password);
    profile.cid = 0;
    return profile;
}

// Whether a single-PDN network needs the attach profile rewritten before
// this call: when the call differs from the profile the modem attaches
// with, asked only while LTE carries PS or PS is not registered.
bool IsNeedDetachLte(const SetupDataCallInput &in)
{
    if (g_pdpMultiState[GetOstrelModemId()].load(std::memory_order_relaxed) != PDP_TYPE_SINGLE) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "g_pdpMultiState != PDP_TYPE_SINGLE");
        return false;
    }
    int32_t act = GetLastAct();
    int32_t ps = GetPsAttachState();
    // Act 0 and the PS states 0, 2 and 3 pass by themselves; act 14 needs PS state 1 or 5 with it.
    // Act 7 with PS state 1, for example, gives no check, and the attach profile is left alone.
    bool check = act == 0 || (act == 14 && (ps == 1 || ps == 5)) || ps == 0 || ps == 2 || ps == 3;
    if (!check) {
        return false;
    }
    DataProfile current {};
    bool need = false;
    if (GetDataProfile(&current) == 1) {
        const char *protocol = in.protocol;
        if (KeepsHomeProtocol(in)) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] SinglePDN:IsNeedDetachLte using nonroaming protocol", __func__);
            protocol = in.homeProtocol;
        }
        DataProfile requested = RequestedProfile(in, protocol, Auth2Type(in.authText));
        need = CompareApnProfile(&requested, &current) == 0;
    }
    FreeDataProfile(&current);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] SinglePDN:IsNeedDetachLte finished ret=%d", __func__, need ? 1 : 0);
    return need;
}

// Rewrites the attach profile and, unless IMS keeps the default PDN up,
// attaches PS again so that it takes effect. False when the write failed.
bool DetachAndReattach(const SetupDataCallInput &in)
{
    const char *protocol = in.protocol;
    if (KeepsHomeProtocol(in)) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] GetReqProfileProtocol set nonroaming protocol to cid0", __func__);
        protocol = in.homeProtocol;
    }
    DataProfile requested = RequestedProfile(in, protocol, Auth2Type(in.authText));
    // The write comes before the detach, since the new profile takes effect with the attach that
    // follows.
    if (SetDataProfile(&requested) != 1) {
        return false;
    }
    // With IMS registered and the teardown flag at 1 the new profile is stored but no detach
    // follows, so it waits for a later attach.
    if (GetImsRegState() == 1 && GetAllowDefPdnTeardownFlg() == 1) {
        return true;
    }
    DataConnectionDetach(1);
    DataConnectionAttach(1);
    return true;
}

// The longer names are tested first, because "IP" is also the start of "IPV6" and "IPV4V6". Null
// and unknown texts give -1.
int32_t ZqdProtocol(const char *protocol)
{
    if (protocol == nullptr) {
        return -1;
    }
    if (StrStartsWith(protocol, "IPV4V6")) {
        return 3;
    }
    if (StrStartsWith(protocol, "IPV6")) {
        return 2;
    }
    return StrStartsWith(protocol, "IP") ? 1 : -1;
}

// Sends a command whose final line is not looked at: only a failure of
// the AT layer counts.
bool SendAtLayerOk(const char *command)
{
    int32_t ret = SendAtCommand(command, nullptr);
    if (ret < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, GetOstrelModemId(), ret);
        return false;
    }
    return true;
}

// The cid of a new call; 0 when none may be used.
int32_t FindFreeCid(int32_t slotIndex, const SetupDataCallInput &in)
{
    int32_t cid = slotIndex + 1;
    if (in.profilePreset != 0) {
        cid = in.profileId;
        // A preset call uses the profile id as its cid, and only 2 to 4 are allowed: 1 and 5 are
        // refused.
        if (cid < 2 || cid > 4) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] profile id not allowed", __func__);
            return 0;
        }
        int32_t user = FindPdpContextByCid(cid);
        if (user >= 0 && user != slotIndex) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] profile id not available", __func__);
            return 0;
        }
        return cid;
    }
    // With direct retry switched on, slots 6 and 7 give no cid to calls without a preset, which
    // keeps cids 7 and 8 out of this path.
    if ((slotIndex == 6 || slotIndex == 7) && GetRilDirectRetryConfig()->switchFlag != 0) {
        return 0;
    }
    // A preset call may already hold the cid this slot would give.
    int32_t user = FindPdpContextByCid(cid);
    if (user >= 0 && user != slotIndex) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] cid %d is used by a preset call", __func__, cid);
        return 0;
    }
    return cid;
}

std::string ContextCommand(int32_t cid, const SetupDataCallInput &in)
{
    char command[512];
    const char *protocol = OrText(in.protocol, "IP");
    const char *apn = OrText(in.apn, "");
    if (GetOstrelModemId() == 0 && IsModem0SupportNr()) {
        int32_t rqos = IsRqosSupport() ? 1 : 0;
        // 0 stands for no mode given, so the modem gets the mode less one: 1 is sent as 0 and 3 as
        // 2. Without a mode its field stays empty.
        if (in.sscMode != 0) {
            snprintf(command, sizeof(command), "AT+CGDCONT=%d,\"%s\",\"%s\",,,,,,,,,,,,,,%d,\"%s\",,%d", cid, protocol,
                apn, in.sscMode - 1, in.sNssai, rqos);
        } else {
            snprintf(command, sizeof(command), "AT+CGDCONT=%d,\"%s\",\"%s\",,,,,,,,,,,,,,,\"%s\",,%d", cid, protocol,
                apn, in.sNssai, rqos);
        }
    } else {
        snprintf(command, sizeof(command), "AT+CGDCONT=%d,\"%s\",\"%s\"", cid, protocol, apn);
    }
    return command;
}

// A mask of 0 tells DialUpCommand to leave the field out. Act 12 gives 24 and act 14 gives 36.
uint32_t GetRatBitMask4CL(int32_t act)
{
    uint32_t mask = 0;
    if (IsCdmaOrEvdoAct(act)) {
        mask = 24;
    } else if (act == 13 || act == 14 || act == 19) {
        mask = 36;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] GetRatBitMask4CL techType = %d,bit rat mask = 0x%X", __func__, act, mask);
    return mask;
}

std::string DialUpCommand(int32_t cid, const SetupDataCallInput &in)
{
    bool allowNoPassword = PropertyIsTrue("const.vendor.ril.data.conn.zv_allow_pdp_auth", "false");
    // Credentials are sent only with an authentication type and a user name; a missing password
    // drops them as well, unless the parameter allows it. Since auth implies a user, in.user is
    // used below without a fallback.
    bool auth = in.authType != 0 && !IsInvalidString(in.user) && (allowNoPassword || !IsInvalidString(in.password));
    int32_t act = GetLastAct();
    uint32_t mask = GetRatBitMask4CL(act);
    bool withMask = IsCdmaSupported() && mask != 0 && GetCdmaRegistrationAdaption() == 1;
    const char *apn = OrText(in.apn, "");
    const char *password = OrText(in.password, "");
    char command[512];
    // Empty fields hold the place of what is left out, so the mask stays the eighth field with or
    // without credentials.
    if (auth && withMask) {
        snprintf(command, sizeof(command), "AT^NDISDUP=%d,1,\"%s\",\"%s\",\"%s\",%d,,%u", cid, apn, in.user, password,
            in.authType, mask);
    } else if (auth) {
        snprintf(command, sizeof(command), "AT^NDISDUP=%d,1,\"%s\",\"%s\",\"%s\",%d", cid, apn, in.user, password,
            in.authType);
    } else if (withMask) {
        snprintf(command, sizeof(command), "AT^NDISDUP=%d,1,\"%s\",,,,,%u", cid, apn, mask);
    } else {
        snprintf(command, sizeof(command), "AT^NDISDUP=%d,1,\"%s\"", cid, apn);
    }
    return command;
}

char *CopyUpTo(const char *text, size_t maxLen)
{
    return text != nullptr ? strndup(text, maxLen) : nullptr;
}

// Steps 4 to 12: false when the setup failed; slotIndex is set once a slot
// was taken.
bool StartDataCall(const SetupDataCallInput &in, void *token, int32_t &slotIndex)
{
    // The caller cleans up: after false a slotIndex of 0 or more names a slot to be freed, and -1
    // says that none was taken. The failure is not answered here, so the caller still owes the
    // token its answer.
    int32_t modemId = GetOstrelModemId();
    PdpContext *table = GetPdpContextTbl();
    // On CDMA or EVDO just slot 0 is used, so a second new call is refused there while the first
    // holds it.
    if (IsCdmaOrEvdoAct(GetLastAct())) {
        slotIndex = table[0].cid == 0 ? 0 : -1;
    } else {
        slotIndex = FindFreePdpContext();
    }
    if (slotIndex < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "no free info_tbl entry");
        return false;
    }
    int32_t cid = FindFreeCid(slotIndex, in);
    if (cid == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "no free cid");
        // The slot was found but not marked as taken, so the caller must not free it.
        slotIndex = -1;
        return false;
    }
    PdpContext *slot = &table[slotIndex];
    // From here the slot counts as taken, and after a later failure SetupWithInput frees it.
    slot->cid = cid;
    if (IsDefaultApnName(in.apn)) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] apnName: %s", __func__, in.apn);
        SetDefaultCidFlag(cid);
    }
    char command[64];
    snprintf(command, sizeof(command), "AT^CHDATA=%d,%d", cid, slot->nicId);
    if (!SendAtLayerOk(command)) {
        return false;
    }
    // With a preset of 1 no context is defined here and the dial-up uses the cid as it stands.
    // Another nonzero preset still takes its cid from the profile id but sends the definition.
    if (in.profilePreset != 1) {
        std::string context = ContextCommand(cid, in);
        // The text is kept for a direct retry before it is sent; the last argument is 0 for the
        // context command and 1 for the dial-up command.
        BackupCmdSetForRilDirectRetry(slotIndex, context.c_str(), cid, 0);
        if (!SendAtLayerOk(context.c_str())) {
            return false;
        }
        int32_t pduTimes = GetRilPduSendTimes();
        if (pduTimes != -1) {
            snprintf(command, sizeof(command), "AT^CGCONTEX=%d,%d,%d", cid, 1, pduTimes);
            AtResponse *raw = nullptr;
            // Neither the return value nor the final line is looked at, so a modem that refuses
            // this command does not end the setup.
            SendAtCommand(command, &raw);
            FreeAtResponse(raw);
        }
    }
    if (GetOstrelTest() != 0) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] ro.vexa.test is true, not set CGEQREQ and CGEQMIN", __func__);
    } else {
        snprintf(command, sizeof(command), "AT+CGEQREQ=%d", cid);
        if (!SendAtLayerOk(command)) {
            return false;
        }
        snprintf(command, sizeof(command), "AT+CGEQMIN=%d", cid);
        if (!SendAtLayerOk(command)) {
            return false;
        }
    }
    std::string dialUp = DialUpCommand(cid, in);
    BackupCmdSetForRilDirectRetry(slotIndex, dialUp.c_str(), cid, 1);
    // Unlike the commands before it, the dial-up must be answered with OK; an error line ends the
    // setup.
    if (SendAtCommandExpectOk(__func__, dialUp.c_str()) != 0) {
        return false;
    }
    if (GetActivateControlState() == 1) {
        SetActivateControlState(2);
    }
    // A single-PDN network attaches with the profile of this call; the
    // write's result is not looked at.
    if (g_pdpMultiState[modemId].load(std::memory_order_relaxed) == PDP_TYPE_SINGLE) {
        const char *protocol = in.protocol;
        if (KeepsHomeProtocol(in)) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] RequestSetupDataCallEnhance set nonroaming protocol to cid0",
                __func__);
            protocol = in.homeProtocol;
        }
        DataProfile profile = RequestedProfile(in, protocol, in.authType);
        SetDataProfile(&profile);
    }
    // Set after the dial-up was accepted. A slot still in this state when the timer fires is taken
    // as a setup that got no answer.
    slot->state = PDP_STATE_ACTIVATING;
    if (slot->pdpType == nullptr) {
        slot->pdpType = strdup(OrText(in.protocol, "IP"));
    }
    if (slot->apn == nullptr) {
        slot->apn = CopyUpTo(in.apn, SLOT_TEXT_MAX);
    }
    if (slot->apnType == nullptr) {
        slot->apnType = CopyUpTo(in.apnType, SLOT_TEXT_MAX);
    }
    if (token == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "pdp->rilToken is NULL");
        return false;
    }
    ProcRilDirectTryPdpToken(slot);
    HoldPdpHostToken(slot, token);
    int32_t tokenWord = PdpTokenId(token);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] RequestSetupDataCallEnhance: set timeout for request [%u]", __func__,
        TokenLogId(tokenWord));
    struct timeval delay = SetupTimeoutDelay();
    // The timer carries the token's word, not the slot index: by the time it fires the slot may
    // have been freed and taken by another call, and a lookup by index would then hit the wrong
    // one.
    ScheduleTokenTimer(SetupDataCallTimeout, tokenWord, &delay, IsSupportSixAtChan() ? 5 : 0);
    ResetNewDirectRetryInfo(slotIndex, cid, tokenWord);
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d cid %d waits for the modem", __func__, modemId, cid);
    return true;
}

// +CIREG: <n>,<reg_info>[,...]
bool IsImsRegister(void)
{
    AtResponse *raw = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT+CIREG?", "+CIREG:", &raw);
    AtResponsePtr resp(raw);
    if (ret < 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        return false;
    }
    char *line = resp->intermediates->line;
    int32_t mode = 0;
    int32_t regInfo = 0;
    if (AtTokStart(&line) != 0 || AtTokNextInt(&line, &mode) != 0 || AtTokNextInt(&line, &regInfo) != 0) {
        return false;
    }
    return regInfo == 1;
}

// +CGDCONT: <cid>,"<type>","<apn>",...
bool GetImsPdpInfo(int32_t &cid, std::string &protocol)
{
    AtResponse *raw = nullptr;
    int32_t ret = SendMultilineAtCommand("AT+CGDCONT?", "+CGDCONT:", &raw);
    AtResponsePtr resp(raw);
    if (ret < 0 || resp == nullptr || resp->success == 0) {
        return false;
    }
    for (AtLine *p = resp->intermediates; p != nullptr; p = p->next) {
        char *line = p->line;
        int32_t lineCid = 0;
        char *type = nullptr;
        char *apn = nullptr;
        // A line that cannot be read is passed over; here one readable IMS line is enough, whereas
        // the list build rejects the whole answer.
        if (AtTokStart(&line) != 0 || AtTokNextInt(&line, &lineCid) != 0 || AtTokNextStr(&line, &type) != 0 ||
            AtTokNextStr(&line, &apn) != 0 || type == nullptr || apn == nullptr) {
            continue;
        }
        if (strcmp(apn, "ims") == 0 || strcmp(apn, "IMS") == 0) {
            cid = lineCid;
            protocol = type;
            return true;
        }
    }
    return false;
}

// The first IPv4 or IPv6 address of the IMS interface; 4 or 6, 0 for none.
int32_t GetImsIp(std::string &address)
{
    struct ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "getifaddrs fail");
        return 0;
    }
    int32_t family = 0;
    bool seen = false;
    // An interface can appear several times, once for each address and with other families too;
    // the loop goes on past those and stops at the first IPv4 or IPv6 entry. The order of the
    // entries decides which family is used.
    for (struct ifaddrs *p = list; p != nullptr && family == 0; p = p->ifa_next) {
        if (p->ifa_name == nullptr || strcmp(p->ifa_name, IMS_IF_NAME) != 0) {
            continue;
        }
        seen = true;
        if (p->ifa_addr == nullptr) {
            continue;
        }
        char text[INET6_ADDRSTRLEN] = {0};
        if (p->ifa_addr->sa_family == AF_INET) {
            auto *in4 = reinterpret_cast<struct sockaddr_in *>(p->ifa_addr);
            if (inet_ntop(AF_INET, &in4->sin_addr, text, sizeof(text)) != nullptr) {
                family = 4;
            }
        } else if (p->ifa_addr->sa_family == AF_INET6) {
            auto *in6 = reinterpret_cast<struct sockaddr_in6 *>(p->ifa_addr);
            if (inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof(text)) != nullptr) {
                family = 6;
            }
        }
        if (family != 0) {
            address = text;
        }
    }
    freeifaddrs(list);
    if (!seen) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] no ims interface exist", __func__);
    }
    return family;
}

// The setup of a parsed request: the IMS intercept, a shared call, or a
// new call waiting for the modem; one answer on every way out.
void SetupWithInput(const SetupDataCallInput &in, void *token)
{
    // The type must be exactly 64; a sum of types that includes it, such as 65, goes the normal
    // way.
    if (NumberOf(in.apnType) == APN_TYPE_IMS) {
        InterceptImsNetwork(token);
        return;
    }
    PdpContext *existing = nullptr;
    if (IsActivateExistedApn(in.apn, OrText(in.protocol, "IP"), &existing)) {
        ProcActivateExistedApn(existing, token);
        return;
    }
    int32_t slotIndex = -1;
    if (StartDataCall(in, token, slotIndex)) {
        return;
    }
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Prepare data failed");
    PdpContext *slot = slotIndex >= 0 ? &GetPdpContextTbl()[slotIndex] : nullptr;
    SetDataConnectionInfo2Zqd(ZQD_DATA_SETUP_FAILED, DATA_CALL_CAUSE_UNKNOWN, slot != nullptr ? slot->pdpType : nullptr,
        in.apn, in.apnType);
    if (slot != nullptr) {
        // The request never waited on the slot: it is answered below, once.
        if (slot->rilToken == token) {
            slot->rilToken = nullptr;
        }
        FreePdpContext(slotIndex);
    }
    RilReturnWithFailure(token);
}

} // namespace

extern "C" {

// Has to run before setups read the count. from_chars skips no blanks and leaves times at 0 when
// it finds no number, which is out of range: "3" is stored as 3, while "7", " 3" and "abc" give -1
// and the command is left out.
void InitRilPduSendTimes(void)
{
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get("const.vendor.ril.data.conn.ril_cgcontex_pdu_send_times", value, "0");
    int32_t times = 0;
    std::from_chars(value, value + strlen(value), times);
    bool valid = times >= PDU_SEND_TIMES_MIN && times <= PDU_SEND_TIMES_MAX;
    g_pduSendTimes.store(valid ? times : PDU_NOT_SENT, std::memory_order_relaxed);
}

int32_t GetRilPduSendTimes(void)
{
    return g_pduSendTimes.load(std::memory_order_relaxed);
}

void ResponseExistedIpv4Setup(PdpContext *slot)
{
    if (slot == nullptr) {
        return;
    }
    char *address = nullptr;
    char *dnses = nullptr;
    if (GetIpv4Address(slot->cid, &address, &dnses) != 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "FillIpv4SetupResponse get ipv4 address failed, need goto error");
        RefuseExistedSetup(slot);
        return;
    }
    FillResponseExsiterApn(slot, address, dnses, EXISTED_IPV4);
    free(address);
    free(dnses);
}

void ResponseExistedIpv6Setup(PdpContext *slot)
{
    if (slot == nullptr) {
        return;
    }
    char *address = nullptr;
    char *dnses = nullptr;
    if (GetIpv6Address(slot->cid, &address, &dnses) != 1) {
        // A failed IPv6 query does not refuse the request, as the IPv4 case does: the request
        // succeeds with the fixed texts NO_IPV6_ADDRESS and NO_IPV6_DNSES, which are not freed.
        FillResponseExsiterApn(slot, NO_IPV6_ADDRESS, NO_IPV6_DNSES, EXISTED_IPV6);
        return;
    }
    FillResponseExsiterApn(slot, address, dnses, EXISTED_IPV6);
    free(address);
    free(dnses);
}

void ResponseExistedIpv4v6Setup(PdpContext *slot)
{
    if (slot == nullptr) {
        return;
    }
    if (slot->state == PDP_STATE_V4_UP_WAIT_V6) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] Ipv4 is connected", __func__);
        ResponseExistedIpv4Setup(slot);
        return;
    }
    if (slot->state == PDP_STATE_V6_UP_WAIT_V4) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] Ipv6 is connected", __func__);
        ResponseExistedIpv6Setup(slot);
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] Ipv4v6 is all connected", __func__);
    ResponseExistedIpv4Setup(slot);
    // The host learns the call's second family from the list.
    std::vector<DataCallRecord> records;
    bool changed = false;
    DataCallListResult result = BuildDataCallList(nullptr, records, changed);
    if (result != DataCallListResult::OK && result != DataCallListResult::EMPTY) {
        return;
    }
    for (size_t i = 0; i < records.size(); ++i) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] Activate existed Ipv4v6, index is %d, type = %s, cid = %d", __func__,
            static_cast<int32_t>(i), records[i].type.c_str(), records[i].cid);
    }
    // true forces the report even when changed stayed false, since the token's answer carried the
    // IPv4 half alone. An EMPTY result goes out as an empty list.
    SendResponseInGetDataCallList(nullptr, records, true);
}

const struct timeval *GetActivePdpTimeoutAddr(void)
{
    return &SETUP_TIMEOUT;
}

const struct timeval *GetDeactivePdpTimeoutAddr(void)
{
    return &DEACTIVATE_TIMEOUT;
}

bool IsInvalidString(const char *text)
{
    return text == nullptr || text[0] == '\0';
}

bool StringCompare(const char *a, const char *b)
{
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    return strcmp(a, b) == 0;
}

// The tests run in order on unsigned values: 33 becomes 3105, while 258 and 3842 both become 2. If
// the first shift came after the second, 258 would turn into 2 and then into 3074. 4 itself gives
// -2, yet 260 gives a plain 4, because the test for 4 has already passed. Values outside the
// ranges, negative ones among them, come back unchanged.
int32_t ConvertLastPsFailCause(int32_t cause)
{
    uint32_t value = static_cast<uint32_t>(cause);
    if (value == 4) {
        return -2;
    }
    if (value >= 1 && value <= 127) {
        value += 3072;
    }
    if (value >= 257 && value <= 368) {
        value -= 256;
    }
    if (value >= 3841 && value <= 3951) {
        value -= 3840;
    }
    return static_cast<int32_t>(value);
}

int32_t GetPdpMulteState(void)
{
    return g_pdpMultiState[GetOstrelModemId()].load(std::memory_order_relaxed);
}

// The parameter is the main switch, and a missing one counts as false, so the other conditions are
// then not asked. With it on, a rat value of 6 or IsVsimActive() still gives false.
bool SupportImproveSlaveModemDataPrior(void)
{
    if (!PropertyIsTrue("const.vendor.ril.data.dualcard.modem1_data_prior", "false")) {
        return false;
    }
    return PropertyGetDecimal("odm.zv_mc.ril.slavemodem.cs_rat", 0) != 6 && !IsVsimActive();
}

void SetDataConnectionInfo2Zqd(int32_t kind, int32_t cause, const char *protocol, const char *apn,
    const char *apnType)
{
    // Starts as zeros, so a missing or short APN leaves the rest of the words at 0. One character
    // goes into each word from index 4 on: "ims" gives 105, 109 and 115.
    std::array<int32_t, ZQD_EVENT_WORDS - 1> words {};
    words[0] = ZQD_DATA_FIRST_WORD;
    words[1] = cause;
    words[2] = apnType != nullptr ? (atoi(apnType) & 3) : 0;
    words[3] = ZqdProtocol(protocol);
    for (int32_t i = 0; apn != nullptr && i < ZQD_APN_CHARS && apn[i] != '\0'; ++i) {
        words[4 + i] = static_cast<unsigned char>(apn[i]);
    }
    ReportZqdRecord(kind, words);
}

// Takes the modem's PDP mutex for the whole setup; RequestSetupDataCall takes none, so a caller
// that goes to it directly must hold the mutex.
void RequestSetupDataCallPreproc(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d start", __func__, modemId);
    PdpMutexGuard lock(modemId);
    RequestSetupDataCall(data, dataLen, token);
}

// Does the full preparation before the setup itself: it records the request, rolls back direct
// retry, renews the single-PDN verdict and, where needed, rewrites the attach profile. The early
// ways out answer the token themselves, and otherwise SetupWithInput takes it over.
void RequestSetupDataCall(const void *data, size_t dataLen, void *token)
{
    if (data == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param data is NULL");
        SetDataConnectionInfo2Zqd(ZQD_DATA_SETUP_FAILED, DATA_CALL_CAUSE_UNKNOWN, nullptr, nullptr, nullptr);
        RilReturnWithFailure(token);
        return;
    }
    SetupDataCallInput in;
    if (dataLen / sizeof(char *) < static_cast<size_t>(SETUP_MIN_ENTRIES) || !ParseSetupInput(data, dataLen, in)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d invalid setup payload, %zu bytes", __func__,
            GetOstrelModemId(), dataLen);
        SetDataConnectionInfo2Zqd(ZQD_DATA_SETUP_FAILED, DATA_CALL_CAUSE_UNKNOWN, nullptr, nullptr, nullptr);
        CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
        return;
    }
    SetDataConnectionInfo2Zqd(ZQD_DATA_SETUP_REQUEST, 0, in.protocol, in.apn, in.apnType);
    RollbackDirectRetryforNewSetupDataCall(in.apnType);
    // Must come before IsNeedDetachLte, which reads the verdict stored here.
    SetMultiPdpState();
    // A failed profile write ends the request before a slot is taken, so there is nothing to free.
    if (IsNeedDetachLte(in) && !DetachAndReattach(in)) {
        SetDataConnectionInfo2Zqd(ZQD_DATA_SETUP_FAILED, DATA_CALL_CAUSE_UNKNOWN, nullptr, nullptr, nullptr);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    SetupWithInput(in, token);
}

// Skips the request record, the retry rollback, the new verdict and the re-attach, and goes
// straight to the setup with the verdict stored last. It takes no lock, so the caller must hold
// the PDP mutex.
void RequestSetupDataCallEnhance(const void *data, size_t dataLen, void *token)
{
    SetupDataCallInput in;
    if (data == nullptr || dataLen / sizeof(char *) < static_cast<size_t>(SETUP_MIN_ENTRIES) ||
        !ParseSetupInput(data, dataLen, in)) {
        CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
        return;
    }
    SetupWithInput(in, token);
}

void SetupDataCallTimeout(void *tokenIdCopy)
{
    int32_t tokenWord = 0;
    if (!TakeTimerTokenWord(tokenIdCopy, tokenWord)) {
        return;
    }
    PdpMutexGuard lock(GetOstrelModemId());
    // A request that was answered in time no longer has a slot waiting with this word, and the
    // timer then ends without effect.
    int32_t index = FindTimedOutSlot(__func__, "SetupDataCallTimeoutByTokenId", tokenWord);
    if (index < 0) {
        return;
    }
    // Only the call that a direct retry is working on waits longer.
    if (DirectRetryRunningOn(index)) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL,
            "[%s] SetupDataCallTimeout: R_D_R is doing, ignore the timeout proc, token=%u", __func__,
            TokenLogId(tokenWord));
        return;
    }
    PdpContext *slot = &GetPdpContextTbl()[index];
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] SetupDataCallTimeoutByTokenId: cid=%d, state=%d, type=%s, token=%u",
        __func__, slot->cid, slot->state, OrText(slot->pdpType, "NULL"), TokenLogId(tokenWord));
    // No family has come up in these three states, so the setup has failed: the modem is told to
    // drop the cid, the failure is recorded and answered, and the slot is freed last, since the
    // steps before read from it.
    if (slot->state == PDP_STATE_ACTIVATING || slot->state == PDP_STATE_V4_FAIL_WAIT_V6 ||
        slot->state == PDP_STATE_V6_FAIL_WAIT_V4) {
        char command[32];
        snprintf(command, sizeof(command), "AT^NDISDUP=%d,0", slot->cid);
        AtResponse *raw = nullptr;
        SendAtCommand(command, &raw);
        FreeAtResponse(raw);
        SetDataConnectionInfo2Zqd(ZQD_DATA_SETUP_FAILED, DATA_CALL_CAUSE_UNKNOWN, slot->pdpType, slot->apn,
            slot->apnType);
        AnswerSetupFailure(slot, SETUP_TIMEOUT_STATUS, -1);
        FreePdpContext(index);
        return;
    }
    // A slot in another state, such as one with a family up and the other still awaited, goes on
    // as connected with what it has; a slot being deactivated is left alone.
    if (slot->state != PDP_STATE_DEACTIVATING) {
        ProcPdpConnected(slot);
    }
}

// No slot and no dial-up are used: the answer is put together from the IMS registration, the
// modem's context list and the address on the interface. If one of them is missing, family stays 0
// and the request fails.
void InterceptImsNetwork(void *token)
{
    int32_t cid = 0;
    std::string protocol;
    std::string address;
    int32_t family = 0;
    if (!IsImsRegister()) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "ims not register");
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "IsImsRegister() is false");
    } else if (!GetImsPdpInfo(cid, protocol)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "get ims pdp info fail");
    } else if ((family = GetImsIp(address)) == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "GetImsIp fail");
    }
    if (family == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "responseDataCallSetup fail");
        RilReturnWithFailure(token);
        return;
    }
    DataCallRecord record = DataCallSuccessTemplate();
    record.cid = cid;
    record.active = 1;
    record.type = protocol;
    record.ifName = IMS_IF_NAME;
    record.addresses = address;
    record.gateways = address;
    if (family == 4) {
        record.dnses = std::string(FALLBACK_DNS_PRIMARY) + " " + FALLBACK_DNS_SECONDARY;
        record.mtu = IMS_MTU;
    } else {
        record.dnses = NO_IPV6_DNSES;
        record.ipv6Mtu = IMS_MTU;
    }
    // No slot carries this bearer: its deactivation is recognised by the cid.
    SetInterceptedImsCid(cid);
    DataCallResponse response = DataCallView(record);
    CompleteRequest(token, VRIL_E_SUCCESS, &response, sizeof(response));
}

} // extern "C"

// Null passes, because the commands then use "IP". The comparison is exact, so "ip" or "PPP" is
// refused.
bool IsKnownProtocol(const char *protocol)
{
    return protocol == nullptr || strcmp(protocol, "IP") == 0 || strcmp(protocol, "IPV6") == 0 ||
        strcmp(protocol, "IPV4V6") == 0;
}

bool IsValidOptional(const char *text, size_t maxLen)
{
    return text == nullptr || IsValidAtField(text, AtField::QUOTED, maxLen);
}

// A short number for the logs; different words can share it, so it must not serve as a key. Word
// 12345 gives (2147483648 + 12345) % 10000 = 5993.
uint32_t TokenLogId(int32_t tokenWord)
{
    return (static_cast<uint32_t>(tokenWord) ^ 0x80000000U) % 10000U;
}

void ScheduleTokenTimer(TimedCallback callback, int32_t tokenWord, const struct timeval *delay, int32_t channel)
{
    // The token word travels in the pointer itself: a timer dropped on a
    // closed channel leaves nothing behind. Word 0 stands for no request.
    if (tokenWord == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "tokenID is 0.");
        return;
    }
    // The word is widened to pointer size here and cut back to 32 bits in TakeTimerTokenWord, so
    // negative words survive the trip.
    RequestAsyncTimedCallback(callback, reinterpret_cast<void *>(static_cast<intptr_t>(tokenWord)), delay, channel);
}

bool TakeTimerTokenWord(void *tokenIdCopy, int32_t &tokenWord)
{
    if (tokenIdCopy == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param(token) is NULL");
        return false;
    }
    tokenWord = static_cast<int32_t>(reinterpret_cast<intptr_t>(tokenIdCopy));
    return true;
}

int32_t FindTimedOutSlot(const char *caller, const char *label, int32_t tokenWord)
{
    int32_t index = FindPdpContextByToken(tokenWord);
    if (index < 0) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] %s: request [%u] not found", caller, label, TokenLogId(tokenWord));
    }
    return index;
}

// -1, the start value of both knobs, gives the built-in delay. 0 counts as a set value and goes to
// DelayOfMs.
struct timeval DelayOf(const std::atomic<int64_t> &knob, const struct timeval &product)
{
    int64_t ms = knob.load(std::memory_order_relaxed);
    return ms < 0 ? product : DelayOfMs(ms);
}

struct timeval SetupTimeoutDelay()
{
    return DelayOf(g_setupTimeoutMs, SETUP_TIMEOUT);
}

struct timeval DeactivateTimeoutDelay()
{
    return DelayOf(g_deactivateTimeoutMs, DEACTIVATE_TIMEOUT);
}

int32_t GetInterceptedImsCid()
{
    return g_interceptedImsCid[GetOstrelModemId()].load(std::memory_order_relaxed);
}

void SetInterceptedImsCid(int32_t cid)
{
    g_interceptedImsCid[GetOstrelModemId()].store(cid, std::memory_order_relaxed);
}

// Needs the feature on, a retry under way and the same slot. The test for a negative index keeps
// "no slot" from matching a negative pdpIndex in the retry state.
bool DirectRetryRunningOn(int32_t pdpIndex)
{
    const RilDirectRetryConfig *retry = GetRilDirectRetryConfig();
    return retry->switchFlag != 0 && retry->doingFlag != 0 && pdpIndex >= 0 && retry->pdpIndex == pdpIndex;
}

// A shared call can have two requests waiting, and both get the same failure. The response borrows
// its texts from record, which therefore has to outlive both completions. The slot is not freed
// here; the caller does that.
void AnswerSetupFailure(PdpContext *slot, int32_t status, int64_t retryTime)
{
    DataCallRecord record = DataCallFailureTemplate();
    record.status = status;
    record.retryTime = retryTime;
    record.cid = slot->cid;
    DataCallResponse response = DataCallView(record);
    CompletePdpToken(slot, VRIL_E_GENERIC_FAILURE, &response, sizeof(response));
    CompletePdpToken2(slot, VRIL_E_GENERIC_FAILURE, &response, sizeof(response));
}
