// Data profiles and the initial attach APN: the modem-1 PS scene switch
// read at start-up, and one cid's context definition and authentication as
// the modem keeps them (read, compared, written).
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "at_channel.h"
#include "at_tok.h"
#include "at_validator.h"
#include "data_call_internal.h"
#include "data_services.h"
#include "modem_capability.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "call_services.h"
#include "network_services.h"
#include "request_payloads.h"
#include "sim_services.h"
#include "vril_types.h"

namespace {

// One switch for the whole library: the modem-1 PS scene handling is on.
std::atomic<bool> g_disableGwPsAttach { false };

// An end of the modem-1 PS scene that waits for the last active PDP
// context of modem 1; only touched under modem 1's g_ostrelPdpMutex.
bool g_m1PsScenePending = false;

// One cid's profile: the attach profile of the default cid is what the
// modem uses to attach, so the data-call setup of a single-PDN network
// compares it with the call it is asked for and rewrites it.
constexpr size_t PROTOCOL_BUF_LEN = 64;
constexpr const char *PCSCF_MARKER = "PCSCF";

bool SameText(const char *a, const char *b)
{
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    return strcmp(a, b) == 0;
}

bool IsEmptyText(const char *text)
{
    return text == nullptr || text[0] == '\0';
}

bool AllowAuthWithoutPassword()
{
    return PropertyIsTrue("const.vendor.ril.data.conn.zv_allow_pdp_auth", "false");
}

// The protocol without a "PCSCF" marker (at most 63 characters); found
// tells whether the marker was there.
std::string CutProtocol(const char *protocol, bool *found)
{
    std::string text(protocol, strnlen(protocol, PROTOCOL_BUF_LEN - 1));
    size_t at = text.find(PCSCF_MARKER);
    if (found != nullptr) {
        *found = at != std::string::npos;
    }
    if (at != std::string::npos) {
        text.resize(at);
    }
    return text;
}

char *CopyOrNull(const char *text)
{
    return text != nullptr ? strdup(text) : nullptr;
}

// A protocol is absent (NULL or "") or one of the PDP types once a
// "PCSCF" marker is cut off.
bool IsAcceptedProtocol(const char *protocol)
{
    if (IsEmptyText(protocol)) {
        return true;
    }
    return IsValidAtField(protocol, AtField::QUOTED, 0) && IsKnownProtocol(CutProtocol(protocol, nullptr).c_str());
}
// +CGDCONT: <cid>,"<type>","<apn>"[,...]
bool ReadProfileContext(DataProfile *profile, int32_t defaultCid)
{
    AtResponse *raw = nullptr;
    int32_t ret = SendMultilineAtCommand("AT+CGDCONT?", "+CGDCONT:", &raw);
    AtResponsePtr resp(raw);
    if (ret < 0 || resp == nullptr || resp->success == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, cmd return errno: %d", "CheckCgdcont", GetOstrelModemId(),
            ret);
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "cgdcont failed");
        return false;
    }
    for (AtLine *p = resp->intermediates; p != nullptr; p = p->next) {
        char *line = p->line;
        int32_t cid = 0;
        if (AtTokStart(&line) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokStart(&line) failed");
            return false;
        }
        if (AtTokNextInt(&line, &cid) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt(&line, &currCid) failed");
            return false;
        }
        if (cid != defaultCid) {
            continue;
        }
        char *protocol = nullptr;
        char *apn = nullptr;
        if (AtTokNextStr(&line, &protocol) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextStr(&line, &response.protocol) failed");
            return false;
        }
        if (AtTokNextStr(&line, &apn) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextStr(&line, &response.apn) failed");
            return false;
        }
        free(profile->protocol);
        free(profile->apn);
        profile->protocol = CopyOrNull(protocol);
        profile->apn = CopyOrNull(apn);
        break;
    }
    return true;
}

// ^AUTHDATA: <cid>,<auth_type>,"<passwd>","<user>"
// Credentials that cannot be read leave a profile without them.
void ReadProfileAuth(DataProfile *profile, int32_t defaultCid)
{
    AtResponse *raw = nullptr;
    int32_t ret = SendMultilineAtCommand("AT^AUTHDATA?", "^AUTHDATA:", &raw);
    AtResponsePtr resp(raw);
    if (ret < 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", "CheckAuthData", GetOstrelModemId(),
            ret);
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "authdata failed");
        return;
    }
    for (AtLine *p = resp->intermediates; p != nullptr; p = p->next) {
        char *line = p->line;
        int32_t cid = 0;
        if (AtTokStart(&line) != 0 || AtTokNextInt(&line, &cid) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "authdata failed");
            return;
        }
        if (cid != defaultCid) {
            continue;
        }
        int32_t authType = 0;
        char *passwd = nullptr;
        char *user = nullptr;
        const char *failed = nullptr;
        if (AtTokNextInt(&line, &authType) != 0) {
            failed = "AtTokNextStr(&line, &response.auth_type) failed";
        } else {
            profile->auth_type = authType;
            if (AtTokNextStr(&line, &passwd) != 0) {
                failed = "AtTokNextStr(&line, &response.passwd) failed";
            } else {
                profile->passwd = CopyOrNull(passwd);
                if (AtTokNextStr(&line, &user) != 0) {
                    failed = "AtTokNextStr(&line, &response.user) failed";
                } else {
                    profile->user = CopyOrNull(user);
                }
            }
        }
        if (failed != nullptr) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "%s", failed);
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "authdata failed");
        }
        return;
    }
}

// The values a rewritten definition keeps from the modem's own line.
struct ContextFlags {
    int32_t emergency = 0;
    int32_t pcscf = 0;
    int32_t imCn = 0;
};

// +CGDCONT: <cid>,"<type>","<apn>","<addr>",<d_comp>,<h_comp>,<ipv4alloc>,<emergency>,<pcscf>,<imcn>[,...]
bool ReadContextFlags(int32_t cid, ContextFlags &flags)
{
    AtResponse *raw = nullptr;
    int32_t ret = SendMultilineAtCommand("AT+CGDCONT?", "+CGDCONT:", &raw);
    AtResponsePtr resp(raw);
    if (ret < 0 || resp == nullptr || resp->success == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, cmd return errno: %d", "SetDataProfile", GetOstrelModemId(),
            ret);
        return false;
    }
    for (AtLine *p = resp->intermediates; p != nullptr; p = p->next) {
        char *line = p->line;
        int32_t lineCid = 0;
        const char *failed = nullptr;
        char *text = nullptr;
        int32_t skipped = 0;
        if (AtTokStart(&line) != 0) {
            failed = "AtTokStart(&line) failed";
        } else if (AtTokNextInt(&line, &lineCid) != 0) {
            failed = "AtTokNextInt(&line, &currCid) failed";
        } else if (lineCid != cid) {
            continue;
        } else if (AtTokNextStr(&line, &text) != 0) {
            failed = "AtTokNextStr(&line, &protocol) failed";
        } else if (AtTokNextStr(&line, &text) != 0) {
            failed = "AtTokNextStr(&line, &apn) failed";
        } else if (AtTokNextStr(&line, &text) != 0) {
            failed = "AtTokNextStr(&line, &pdp_address) failed";
        } else if (AtTokNextInt(&line, &skipped) != 0) {
            failed = "AtTokNextInt(&line, &d_comp) failed";
        } else if (AtTokNextInt(&line, &skipped) != 0) {
            failed = "AtTokNextInt(&line, &h_comp) failed";
        } else if (AtTokNextInt(&line, &skipped) != 0) {
            failed = "AtTokNextInt(&line, &ipv4addralloc) failed";
        } else if (AtTokNextInt(&line, &flags.emergency) != 0) {
            failed = "AtTokNextInt(&line, &emergencyIndication) failed";
        } else if (AtTokNextInt(&line, &flags.pcscf) != 0) {
            failed = "AtTokNextInt(&line, &p-cscf_discovery) failed";
        } else if (AtTokNextInt(&line, &flags.imCn) != 0) {
            failed = "AtTokNextInt(&line, &imCnSignallingFlagInd) failed";
        }
        if (failed != nullptr) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] %s", "GetCgdcontInSetDataProfile", failed);
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "GetCgdcontInSetDataProfile failed");
            return false;
        }
        return true;
    }
    return true;
}

} // namespace

extern "C" {

void InitDisableGwPsAttachFlag(void)
{
    g_disableGwPsAttach.store(PropertyIsTrue("const.vendor.ril.data.conn.disable_m1_gw_ps_attach", "false"),
        std::memory_order_relaxed);
}

bool IsDisableGwPsAttach(void)
{
    return g_disableGwPsAttach.load(std::memory_order_relaxed);
}

void TryClearM1PsScene(void)
{
    if (GetOstrelModemId() != 1 || !g_m1PsScenePending || GetActivePdpNum() != 0) {
        return;
    }
    g_m1PsScenePending = false;
    SendM1PsScene(0);
}

int32_t Auth2Type(const char *text)
{
    if (text == nullptr) {
        return 0;
    }
    int32_t type = atoi(text);
    return type > 2 ? 1 : type;
}

int32_t CompareApnProfile(const DataProfile *a, const DataProfile *b)
{
    if (a == nullptr || b == nullptr) {
        return a == b ? 1 : 0;
    }
    bool allowNoPassword = AllowAuthWithoutPassword();
    auto credentialsCount = [allowNoPassword](const DataProfile *p) {
        return p->auth_type != 0 && !IsEmptyText(p->user) && (allowNoPassword || !IsEmptyText(p->passwd));
    };
    bool aAuth = credentialsCount(a);
    bool bAuth = credentialsCount(b);
    int32_t aType = aAuth ? (a->auth_type > 2 ? 1 : a->auth_type) : 0;
    int32_t bType = bAuth ? b->auth_type : 0;
    const char *aUser = aAuth ? a->user : nullptr;
    const char *bUser = bAuth ? b->user : nullptr;
    const char *aPasswd = aAuth ? a->passwd : nullptr;
    const char *bPasswd = bAuth ? b->passwd : nullptr;
    std::string aProtocol = a->protocol != nullptr ? CutProtocol(a->protocol, nullptr) : "";
    std::string bProtocol = b->protocol != nullptr ? CutProtocol(b->protocol, nullptr) : "";
    bool sameProtocol = (a->protocol == nullptr && b->protocol == nullptr) ||
        (a->protocol != nullptr && b->protocol != nullptr && aProtocol == bProtocol);
    bool same = SameText(a->apn, b->apn) && sameProtocol && SameText(aPasswd, bPasswd) && SameText(aUser, bUser) &&
        aType == bType;
    return same ? 1 : 0;
}

int32_t GetDataProfile(DataProfile *profile)
{
    if (profile == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param response is NULL");
        return 0;
    }
    int32_t defaultCid = GetDefaultCid();
    if (!ReadProfileContext(profile, defaultCid)) {
        return 0;
    }
    ReadProfileAuth(profile, defaultCid);
    if (profile->protocol != nullptr && profile->apn != nullptr && profile->user != nullptr &&
        profile->passwd != nullptr) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] response = %s, %s, %d, %s,", __func__, profile->protocol,
            profile->apn, profile->auth_type, profile->user);
    } else {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] response is NULL", __func__);
    }
    return 1;
}

int32_t SendAuthCmd(const char *user, const char *passwd, const char *authText, int32_t cid)
{
    int32_t authType = Auth2Type(authText);
    bool counts = false;
    if (AllowAuthWithoutPassword()) {
        if (passwd == nullptr) {
            passwd = "";
        }
        counts = authType != 0 && !IsEmptyText(user);
    } else {
        counts = authType != 0 && !IsEmptyText(user) && !IsEmptyText(passwd);
    }
    if (counts && (!IsValidOptional(user, CREDENTIAL_MAX) || !IsValidOptional(passwd, CREDENTIAL_MAX))) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d credentials not fit for the modem", __func__,
            GetOstrelModemId());
        return 0;
    }
    char command[320];
    if (counts) {
        snprintf(command, sizeof(command), "AT^AUTHDATA=%d,%d,\"\",\"%s\",\"%s\"", cid, authType, passwd, user);
    } else {
        snprintf(command, sizeof(command), "AT^AUTHDATA=%d,0,\"\",\"\",\"\"", cid);
    }
    return SendAtCommandExpectOk(__func__, command) == 0 ? 1 : 0;
}

int32_t SetDataProfile(const DataProfile *profile)
{
    if (profile == nullptr) {
        return 0;
    }
    int32_t cid = profile->cid == 0 ? GetDefaultCid() : profile->cid;
    char authText[12] = {0};
    bool hasAuthText = profile->auth_type >= 0 && profile->auth_type <= 3;
    if (hasAuthText) {
        snprintf(authText, sizeof(authText), "%d", profile->auth_type);
    }
    bool pcscfMarked = false;
    std::string type = profile->protocol != nullptr ? CutProtocol(profile->protocol, &pcscfMarked) : "";
    if (!IsAcceptedProtocol(profile->protocol) || !IsValidOptional(profile->apn, SLOT_TEXT_MAX)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d profile not fit for the modem", __func__, GetOstrelModemId());
        return 0;
    }
    ContextFlags flags;
    flags.pcscf = pcscfMarked ? 1 : 0;
    if (!ReadContextFlags(cid, flags)) {
        return 0;
    }
    const char *pdpType = type.empty() ? "IP" : type.c_str();
    const char *apn = profile->apn != nullptr ? profile->apn : "";
    char command[512];
    if (IsModem0SupportNr()) {
        snprintf(command, sizeof(command), "AT+CGDCONT=%d,\"%s\",\"%s\",,,,,%d,%d,%d,,,,,,,,,,%d", cid, pdpType, apn,
            flags.emergency, flags.pcscf, flags.imCn, IsRqosSupport() ? 1 : 0);
    } else {
        snprintf(command, sizeof(command), "AT+CGDCONT=%d,\"%s\",\"%s\",,,,,%d,%d,%d", cid, pdpType, apn,
            flags.emergency, flags.pcscf, flags.imCn);
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] SetDataProfile cmd = %s", __func__, command);
    if (SendAtCommandExpectOk("SetDataProfile", command) != 0) {
        return 0;
    }
    if (SendAuthCmd(profile->user, profile->passwd, hasAuthText ? authText : nullptr, cid) != 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "SendAuthCmd failed");
        return 0;
    }
    AtResponse *raw = nullptr;
    int32_t ret = SendMultilineAtCommand("AT+CGDCONT?", "+CGDCONT:", &raw);
    AtResponsePtr resp(raw);
    if (ret < 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, GetOstrelModemId(), ret);
        return 0;
    }
    return 1;
}

void FreeDataProfile(DataProfile *profile)
{
    if (profile == nullptr) {
        return;
    }
    free(profile->apn);
    profile->apn = nullptr;
    free(profile->passwd);
    profile->passwd = nullptr;
    free(profile->user);
    profile->user = nullptr;
    free(profile->protocol);
    profile->protocol = nullptr;
}

} // extern "C"

// The host's requests on profiles and the initial attach APN, the ESM cure
// of cid 11 and the modem-1 PS scene.
namespace {

constexpr size_t ATTACH_KEY_LEN = 48;
constexpr int32_t ESM_CURE_CID = 11;
constexpr int32_t ESM_PCSCF_CID = 9;
constexpr int32_t ESM_CURE_CLOSED = 2;
constexpr int32_t MODIFY_MIN_ENTRIES = 8;
constexpr int32_t MODIFY_CID_ENTRIES = 9;

// The four attach-APN parameters of the calling modem; empty for modem 2.
struct AttachKeys {
    char curApn[ATTACH_KEY_LEN] = {0};
    char oldApn[ATTACH_KEY_LEN] = {0};
    char curProto[ATTACH_KEY_LEN] = {0};
    char oldProto[ATTACH_KEY_LEN] = {0};
};

// The values the four parameters held.
struct AttachValues {
    std::string curApn;
    std::string oldApn;
    std::string curProto;
    std::string oldProto;
};

AttachValues ReadAttachValues(const AttachKeys &keys)
{
    return { ReadParam(keys.curApn, ""), ReadParam(keys.oldApn, ""), ReadParam(keys.curProto, ""),
        ReadParam(keys.oldProto, "") };
}

// The requested profile's texts: heap copies, "" for an absent one.
bool CopyRequested(char *&to, const char *from, const char *failLog)
{
    to = strdup(from != nullptr ? from : "");
    if (to == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "%s", failLog);
        return false;
    }
    return true;
}

bool UpdateReqProfile(const InitialAttachApnInfo *info, DataProfile &profile)
{
    bool ok = CopyRequested(profile.apn, info->apn, "reqProfile->apn is NULL") &&
        CopyRequested(profile.user, info->username, "reqProfile->user is NULL") &&
        CopyRequested(profile.passwd, info->password, "reqProfile->passwd is NULL") &&
        CopyRequested(profile.protocol, info->protocol, "reqProfile->protocol is NULL");
    profile.auth_type = info->authType;
    profile.cid = 0;
    if (!ok) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "UpdateReqProfile return false");
    }
    return ok;
}

bool ReplaceText(char *&to, const std::string &from)
{
    char *copy = strdup(from.c_str());
    if (copy == nullptr) {
        return false;
    }
    free(to);
    to = copy;
    return true;
}

// What the host may put into the attach profile: the setup's rules.
bool IsValidAttachRequest(const InitialAttachApnInfo *info)
{
    return IsValidOptional(info->apn, SLOT_TEXT_MAX) && IsValidOptional(info->username, CREDENTIAL_MAX) &&
        IsValidOptional(info->password, CREDENTIAL_MAX) && IsAcceptedProtocol(info->protocol) &&
        IsAcceptedProtocol(info->roamingProtocol);
}

// "RecoverDataProfile": true when the request goes on with the recorded
// old profile, false when it ends here (answered success by the caller).
bool RecoverDataProfile(const DataProfile &current, DataProfile &requested)
{
    if (GetOstrelModemId() == 2) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] not modem 0, skip recover", __func__);
        return false;
    }
    AttachKeys keys;
    UpdateAttachProp(keys.curApn, keys.oldApn, keys.curProto, keys.oldProto);
    AttachValues values = ReadAttachValues(keys);
    const std::pair<const char *, const std::string *> cleared[] = { { keys.curApn, &values.curApn },
        { keys.oldApn, &values.oldApn }, { keys.curProto, &values.curProto }, { keys.oldProto, &values.oldProto } };
    for (const auto &[key, old] : cleared) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] %s %s", __func__, key, old->c_str());
        property_set(key, "");
    }
    if (IsNvMatching()) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] cid0 was set by NV match, skip recover", __func__);
        return false;
    }
    bool ours = !values.curApn.empty() && current.apn != nullptr && current.protocol != nullptr &&
        values.curApn == current.apn && values.curProto == current.protocol;
    if (!ours) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] cid0 not set by us, skip recover", __func__);
        return false;
    }
    // The recorded profile came from the modem once; it still has to fit a command.
    if (!IsValidOptional(values.oldApn.c_str(), SLOT_TEXT_MAX) || !IsAcceptedProtocol(values.oldProto.c_str())) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] recorded old profile not fit for the modem, skip recover",
            __func__);
        return false;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] recover cid0 to %s", __func__, values.oldApn.c_str());
    return ReplaceText(requested.apn, values.oldApn) && ReplaceText(requested.protocol, values.oldProto);
}

// "SetRoamPdpType": the modem learns the roaming protocol; a modem that
// does not take it gets the roaming protocol into the attach profile.
void SetRoamPdpType(const InitialAttachApnInfo *info, DataProfile &requested)
{
    const char *roaming = info->roamingProtocol != nullptr ? info->roamingProtocol : "";
    char command[160];
    snprintf(command, sizeof(command), "AT^ROAMPDPTYPE=%d,\"%s\"", GetDefaultCid(), roaming);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] SetRoamPdpType, set roaming PDP type cmd = %s", __func__, command);
    int32_t err = SendAtCommandExpectOk(nullptr, command);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] SetRoamPdpType, err = %d", __func__, err);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] SetRoamPdpType, isSupportRoamPdpType = %d", __func__,
        err == 0 ? 1 : 0);
    if (err == 0) {
        return;
    }
    if (DcmCust() && strcmp(requested.apn, OPERATOR_SINGLE_PDN_APN) == 0) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] SetRoamPdpType, using nonroaming protocol", __func__);
    } else if (GetDataRoaming() != 0) {
        ReplaceText(requested.protocol, roaming);
    }
}

// "RecordDataProfile": what this library writes, and what the modem held
// before unless that was already ours.
void RecordDataProfile(const DataProfile &current, const DataProfile &requested)
{
    if (GetOstrelModemId() == 2) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] not modem 0, skip record", __func__);
        return;
    }
    AttachKeys keys;
    UpdateAttachProp(keys.curApn, keys.oldApn, keys.curProto, keys.oldProto);
    AttachValues values = ReadAttachValues(keys);
    property_set(keys.curApn, requested.apn);
    property_set(keys.curProto, requested.protocol);
    bool stillOurs = !values.curApn.empty() && current.apn != nullptr && values.curApn == current.apn;
    if (!stillOurs) {
        property_set(keys.oldApn, current.apn != nullptr ? current.apn : "");
        property_set(keys.oldProto, current.protocol != nullptr ? current.protocol : "IP");
    }
}

// "SetAttachNoCeMode": whether the new attach profile needs a detach and
// attach to take effect.
void SetAttachNoCeMode(void)
{
    int32_t psState = GetPsAttachState();
    if (ReadParam("persist.vendor.ril.network.mode.overseas", "false") == "false" &&
        ReadParam("persist.odm.ril.home_cl_mode", "false") == "false") {
        return;
    }
    int32_t lastAct = GetLastAct();
    bool needed = (lastAct == 14 && (psState == 1 || psState == 5)) || psState == 0 || psState == 2 ||
        psState == 3 || lastAct == 0;
    if (!needed) {
        return;
    }
    if (SbmCust() && GetPdpMulteState() == PDP_TYPE_SINGLE && GetImsRegState() == 1 &&
        GetAllowDefPdnTeardownFlg() == 1) {
        PdpContext *table = GetPdpContextTbl();
        for (int32_t i = 0; i < GetPdpContextTblSize(); ++i) {
            if (table[i].cid < 1) {
                continue;
            }
            if (IsUpState(table[i].state)) {
                ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] sbm skip re-attach", __func__);
                return;
            }
            break;
        }
    }
    DataConnectionDetach(1);
    DataConnectionAttach(1);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] sbnam re-attach done.", __func__);
}

// The ESM-cure mode of the modem's SIM slot: 0 write cid 11, 1 delete it, 2 off.
int32_t GetEsmFlagCustomizedValue(void)
{
    int32_t modemId = GetOstrelModemId();
    int32_t slot = GetSimSlotByModemId(modemId);
    const char *key = nullptr;
    if (slot == 0) {
        key = "persist.vendor.ril.data.cure.esmflag_state0";
    } else if (slot == 1) {
        key = "persist.vendor.ril.data.cure.esmflag_state1";
    } else {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL,
            "[%s] IsEsmFlagCustomized: GetSimSlotByModemId fail GetOstrelModemId()=%d", __func__, modemId);
        return 0;
    }
    int32_t value = PropertyGetDecimal(key, ESM_CURE_CLOSED);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] IsEsmFlagCustomized prop:%s, ret:%d", __func__, key, value);
    return value;
}

struct EsmCureInfo {
    bool cid11InUse = false;
    int32_t pcscf = 0;     // of cid 9
    int32_t emergency = 0; // of the default cid
    int32_t imCn = 0;      // of the default cid
};

// +CGDCONT: <cid>,"<type>","<apn>","<addr>",<d_comp>,<h_comp>,<ipv4alloc>,<emergency>,<pcscf>,<imcn>[,...]
bool ParseCgdcontResponseLine(char *line, int32_t defaultCid, EsmCureInfo &info)
{
    int32_t cid = 0;
    char *apn = nullptr;
    char *text = nullptr;
    int32_t skipped = 0;
    int32_t emergency = 0;
    int32_t pcscf = 0;
    int32_t imCn = 0;
    const char *failed = nullptr;
    if (AtTokStart(&line) != 0) {
        failed = "AtTokStart(&line) failed";
    } else if (AtTokNextInt(&line, &cid) != 0) {
        failed = "AtTokNextInt(&line, &currCid) failed";
    } else if (AtTokNextStr(&line, &text) != 0) {
        failed = "AtTokNextStr(&line, &protocol) failed";
    } else if (AtTokNextStr(&line, &apn) != 0) {
        failed = "AtTokNextStr(&line, &apn) failed";
    } else if (AtTokNextStr(&line, &text) != 0) {
        failed = "AtTokNextStr(&line, &pdp_address) failed";
    } else if (AtTokNextInt(&line, &skipped) != 0) {
        failed = "AtTokNextInt(&line, &d_comp) failed";
    } else if (AtTokNextInt(&line, &skipped) != 0) {
        failed = "AtTokNextInt(&line, &h_comp) failed";
    } else if (AtTokNextInt(&line, &skipped) != 0) {
        failed = "AtTokNextInt(&line, &ipv4addralloc) failed";
    } else if (AtTokNextInt(&line, &emergency) != 0) {
        failed = "AtTokNextInt(&line, &emergencyIndication) failed";
    } else if (AtTokNextInt(&line, &pcscf) != 0) {
        failed = "AtTokNextInt(&line, &p-cscf_discovery) failed";
    } else if (AtTokNextInt(&line, &imCn) != 0) {
        failed = "AtTokNextInt(&line, &imCnSignallingFlagInd) failed";
    }
    if (failed != nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] %s", "ParseCgdcontResponseLine", failed);
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "ParseCgdcontResponseLine failed");
        return false;
    }
    if (cid == ESM_CURE_CID && !IsEmptyText(apn)) {
        info.cid11InUse = true;
    }
    if (cid == ESM_PCSCF_CID) {
        info.pcscf = pcscf;
    }
    if (cid == defaultCid) {
        info.emergency = emergency;
        info.imCn = imCn;
    }
    return true;
}

bool CollectEsmCureInfo(EsmCureInfo &info)
{
    AtResponse *raw = nullptr;
    int32_t ret = SendMultilineAtCommand("AT+CGDCONT?", "+CGDCONT:", &raw);
    AtResponsePtr resp(raw);
    if (ret < 0 || resp == nullptr || resp->success == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, cmd return errno: %d", __func__, GetOstrelModemId(), ret);
        return false;
    }
    int32_t defaultCid = GetDefaultCid();
    for (AtLine *p = resp->intermediates; p != nullptr; p = p->next) {
        if (!ParseCgdcontResponseLine(p->line, defaultCid, info)) {
            return false;
        }
    }
    return true;
}

void SetPofileForEsmCure(const DataProfile &profile)
{
    int32_t mode = GetEsmFlagCustomizedValue();
    if (mode == ESM_CURE_CLOSED) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] esm flag cure closed", __func__);
        return;
    }
    EsmCureInfo info;
    if (!CollectEsmCureInfo(info) || info.cid11InUse) {
        return;
    }
    char command[160];
    if (mode == 0) {
        std::string type = IsEmptyText(profile.protocol) ? "IP" : CutProtocol(profile.protocol, nullptr);
        if (IsModem0SupportNr()) {
            snprintf(command, sizeof(command), "AT+CGDCONT=%d,\"%s\",\"%s\",,,,,%d,%d,%d,,,,,,,,,,%d", ESM_CURE_CID,
                type.c_str(), "", info.emergency, info.pcscf, info.imCn, IsRqosSupport() ? 1 : 0);
        } else {
            snprintf(command, sizeof(command), "AT+CGDCONT=%d,\"%s\",\"%s\",,,,,%d,%d,%d", ESM_CURE_CID, type.c_str(),
                "", info.emergency, info.pcscf, info.imCn);
        }
    } else if (mode == 1) {
        snprintf(command, sizeof(command), "AT+CGDCONT=%d", ESM_CURE_CID);
    } else {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] SetPofileForEsmCure unknown vaule", __func__);
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] SetPofileForEsmCure cmd = %s", __func__, command);
    if (SendAtCommandExpectOk(__func__, command) != 0 || mode != 0) {
        return;
    }
    char authText[12] = {0};
    bool hasAuthText = profile.auth_type >= 0 && profile.auth_type <= 3;
    if (hasAuthText) {
        snprintf(authText, sizeof(authText), "%d", profile.auth_type);
    }
    if (SendAuthCmd(profile.user, profile.passwd, hasAuthText ? authText : nullptr, ESM_CURE_CID) != 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "SendAuthCmd failed");
    }
}

// Steps 2 to 12 of SET_INITIAL_ATTACH_APN under the PDP mutex; the error
// the request is answered with.
int32_t SetInitialAttachApn(const InitialAttachApnInfo *info)
{
    if (info == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param data is NULL");
        return VRIL_E_GENERIC_FAILURE;
    }
    if (!IsValidAttachRequest(info)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d attach profile not fit for the modem", __func__,
            GetOstrelModemId());
        return VRIL_E_INVALID_ARGUMENTS;
    }
    if (IsNvMatching()) {
        return VRIL_E_GENERIC_FAILURE;
    }
    DataProfile current {};
    DataProfile requested {};
    struct Release {
        DataProfile &a;
        DataProfile &b;
        ~Release()
        {
            FreeDataProfile(&a);
            FreeDataProfile(&b);
        }
    } release { current, requested };
    if (GetDataProfile(&current) != 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "GetDataProfile return FALSE");
        return VRIL_E_GENERIC_FAILURE;
    }
    if (!UpdateReqProfile(info, requested)) {
        return VRIL_E_GENERIC_FAILURE;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] RequestSetInitialAttachApn, protocal is %s", __func__,
        requested.protocol);
    bool emptyApn = requested.apn[0] == '\0';
    if (emptyApn) {
        if (!RecoverDataProfile(current, requested)) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] %s", __func__, "fail");
            return VRIL_E_SUCCESS;
        }
    } else {
        SetRoamPdpType(info, requested);
    }
    bool same = CompareApnProfile(&requested, &current) == 1;
    if (!same && !emptyApn) {
        RecordDataProfile(current, requested);
    }
    if (!emptyApn) {
        SetPofileForEsmCure(requested);
    }
    if (same) {
        if (ReadParam("const.vendor.ril.data.config.delay_attach_enabled", "false") != "true") {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] %s", __func__, " END");
            return VRIL_E_SUCCESS;
        }
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] sbnam no need update profile, but need re-attach to activate cs&ps.",
            "IsNotSendInitialAttach");
    } else if (SetDataProfile(&requested) != 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "SetDataProfile return FALSE");
        return VRIL_E_GENERIC_FAILURE;
    }
    SetAttachNoCeMode();
    return VRIL_E_SUCCESS;
}

// A profile of SET_DATA_PROFILE that may go into a command.
bool IsValidProfileInfo(const DataProfileInfo *info)
{
    return IsValidOptional(info->apn, SLOT_TEXT_MAX) && IsAcceptedProtocol(info->protocol);
}

// Profile 1 is written; the send result alone decides.
bool WriteProfileOne(const DataProfileInfo *info)
{
    const char *protocol = info->protocol != nullptr ? info->protocol : "IPV4V6";
    const char *apn = info->apn != nullptr ? info->apn : "";
    char command[256];
    if (IsModem0SupportNr()) {
        snprintf(command, sizeof(command), "AT+CGDCONT=%d,\"%s\",\"%s\",\"\",0,0,0,0,1,1,,,,,,,,,,%d",
            info->profileId, protocol, apn, IsRqosSupport() ? 1 : 0);
    } else {
        snprintf(command, sizeof(command), "AT+CGDCONT=%d,\"%s\",\"%s\",\"\",0,0,0,0,1,1", info->profileId,
            protocol, apn);
    }
    AtResponse *raw = nullptr;
    int32_t ret = AtSendCommandFull(command, NO_RESULT, nullptr, nullptr, &raw);
    AtResponsePtr resp(raw);
    if (ret < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", "RequestSetDataProfile",
            GetOstrelModemId(), ret);
        return false;
    }
    return true;
}

int32_t SetDataProfiles(const void *data, size_t dataLen)
{
    if (data == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param is NULL");
        return VRIL_E_RADIO_NOT_AVAILABLE;
    }
    const auto *profiles = static_cast<const DataProfileInfo *const *>(data);
    size_t count = dataLen / sizeof(void *);
    for (size_t i = 0; i < count; ++i) {
        if (profiles[i] != nullptr && !IsValidProfileInfo(profiles[i])) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d profile not fit for the modem", __func__,
                GetOstrelModemId());
            return VRIL_E_INVALID_ARGUMENTS;
        }
    }
    for (size_t i = 0; i < count; ++i) {
        const DataProfileInfo *info = profiles[i];
        if (info == nullptr) {
            continue;
        }
        if (info->profileId < 1 || info->profileId > 4) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Invalid profileId");
            return VRIL_E_RADIO_NOT_AVAILABLE;
        }
        if (info->profileId == 1 && !WriteProfileOne(info)) {
            return VRIL_E_RADIO_NOT_AVAILABLE;
        }
    }
    for (int32_t cid = 2; cid <= 4; ++cid) {
        if (FindPdpContextByCid(cid) < 0) {
            continue;
        }
        char command[32];
        snprintf(command, sizeof(command), "AT^NDISDUP=%d,2", cid);
        AtResponse *raw = nullptr;
        AtSendCommandFull(command, NO_RESULT, nullptr, nullptr, &raw);
        AtResponsePtr resp(raw);
    }
    return VRIL_E_SUCCESS;
}

// The host's strings of MODIFY_DATA_PROFILE: [3] APN, [4] user, [5]
// password, [6] auth type, [7] protocol, [8] cid in one operator mode.
int32_t ModifyDataProfile(const void *data, size_t dataLen)
{
    const auto *entries = static_cast<const char *const *>(data);
    size_t count = dataLen / sizeof(char *);
    if (count < MODIFY_MIN_ENTRIES) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %zu entries", __func__, GetOstrelModemId(), count);
        return VRIL_E_GENERIC_FAILURE;
    }
    if (!IsValidOptional(entries[3], SLOT_TEXT_MAX) || !IsValidOptional(entries[4], CREDENTIAL_MAX) ||
        !IsValidOptional(entries[5], CREDENTIAL_MAX) || !IsAcceptedProtocol(entries[7])) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d profile not fit for the modem", __func__, GetOstrelModemId());
        return VRIL_E_INVALID_ARGUMENTS;
    }
    DataProfile profile {};
    profile.apn = const_cast<char *>(entries[3]);
    profile.user = const_cast<char *>(entries[4]);
    profile.passwd = const_cast<char *>(entries[5]);
    profile.auth_type = Auth2Type(entries[6]);
    profile.protocol = const_cast<char *>(entries[7]);
    if (count >= MODIFY_CID_ENTRIES && ReadParam("persist.odm.ril.dovetel_mode", "") == "LGU_PLUS_MODE") {
        if (entries[8] == nullptr) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d no cid", __func__, GetOstrelModemId());
            return VRIL_E_GENERIC_FAILURE;
        }
        profile.cid = atoi(entries[8]);
    }
    return SetDataProfile(&profile) == 1 ? VRIL_E_SUCCESS : VRIL_E_GENERIC_FAILURE;
}

// The scene in the queued work's pointer, plus one so that scene 0 is not NULL.
void *SceneParam(int32_t scene)
{
    return reinterpret_cast<void *>(static_cast<uintptr_t>(static_cast<uint32_t>(scene)) + 1);
}

} // namespace

extern "C" {

void UpdateAttachProp(char *curApnKey, char *oldApnKey, char *curProtoKey, char *oldProtoKey)
{
    static const char *const kKeys[2][4] = {
        { "persist.vendor.ril.data.apn.cur_attach_apn", "persist.vendor.ril.data.apn.old_attach_apn",
            "persist.vendor.ril.data.apn.cur_attach_proto", "persist.vendor.ril.data.apn.old_attach_proto" },
        { "persist.vendor.ril.data.apn2.cur_attach_apn2", "persist.vendor.ril.data.apn2.old_attach_apn2",
            "persist.vendor.ril.data.apn2.cur_attach_pro2", "persist.vendor.ril.data.apn2.old_attach_pro2" },
    };
    char *const out[] = { curApnKey, oldApnKey, curProtoKey, oldProtoKey };
    int32_t modemId = GetOstrelModemId();
    for (int i = 0; i < 4; ++i) {
        if (out[i] == nullptr) {
            continue;
        }
        out[i][0] = '\0';
        if (modemId == 0 || modemId == 1) {
            snprintf(out[i], ATTACH_KEY_LEN, "%s", kKeys[modemId][i]);
        }
    }
}

bool IsNvMatching(void)
{
    int32_t modemId = GetOstrelModemId();
    if (modemId != 0 && modemId != 1) {
        return false;
    }
    bool matching = ReadParam(modemId == 0 ? "persist.odm.ril.nv_bin_loaded_m0" : "persist.odm.ril.nv_bin_loaded_m1",
        "false") == "true";
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] is matching = %d g_modemid %d ", __func__, matching ? 1 : 0, modemId);
    return matching;
}

void RequestSetInitialAttachApnPreproc(const void *data, size_t dataLen, void *token)
{
    (void)dataLen;
    int32_t error = VRIL_E_SUCCESS;
    {
        PdpMutexGuard lock(GetOstrelModemId());
        ReportNrCaSwitchValueZqdInfo();
        error = SetInitialAttachApn(static_cast<const InitialAttachApnInfo *>(data));
    }
    CompleteRequest(token, error, nullptr, 0);
}

void RequestSetDataProfile(const void *data, size_t dataLen, void *token)
{
    PdpMutexGuard lock(GetOstrelModemId());
    int32_t error = SetDataProfiles(data, dataLen);
    CompleteRequest(token, error, nullptr, 0);
}

void RequestModifyDataProfile(const void *data, size_t dataLen, void *token)
{
    if (data == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param data is NULL");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (token == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param t is NULL");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    CompleteRequest(token, ModifyDataProfile(data, dataLen), nullptr, 0);
}

void RequestGetDataProfile(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    DataProfile profile {};
    if (GetDataProfile(&profile) == 1) {
        CompleteRequest(token, VRIL_E_SUCCESS, &profile, sizeof(profile));
    } else {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
    }
    FreeDataProfile(&profile);
}

void SendM1PsScene(int32_t scene)
{
    char command[32];
    snprintf(command, sizeof(command), "AT^PSSCENE=%d,%d", scene, scene == 0 ? 1 : 0);
    if (SendAtCommandExpectOk(__func__, command) != 0 || scene == 0) {
        return;
    }
    int32_t psState = GetPsAttachState();
    if (psState != 1 && psState != 5) {
        DataConnectionAttach(0);
    }
}

void SetM1PsSceneCallback(void *param)
{
    if (param == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param data is NULL");
        return;
    }
    int32_t scene = static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(param) - 1));
    {
        PdpMutexGuard lock(1);
        if (scene != 0) {
            g_m1PsScenePending = false;
        } else if (GetActivePdpNum() >= 1) {
            g_m1PsScenePending = true;
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] there are pdp in active state(%d), need delay send psscene",
                __func__, GetActivePdpNum());
            return;
        }
    }
    SendM1PsScene(scene);
}

void SetM1PsScene(int32_t scene)
{
    if (!IsDisableGwPsAttach() || GetOstrelModemId() != 1) {
        return;
    }
    RequestAsyncTimedCallback(SetM1PsSceneCallback, SceneParam(scene), nullptr, IsSupportSixAtChan() ? 5 : 0);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] SetM1PsScene exit", __func__);
}

} // extern "C"
