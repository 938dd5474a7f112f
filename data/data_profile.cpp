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

namespace {

// One switch for the whole library: the modem-1 PS scene handling is on.
std::atomic<bool> g_disableGwPsAttach { false };

// An end of the modem-1 PS scene that waits for the last active PDP
// context of modem 1; only touched under modem 1's g_ostrelPdpMutex.
bool g_m1PsScenePending = false;

// The end of the scene: "AT^PSSCENE=0,1".
void SendM1PsSceneEnd(void)
{
    char command[32];
    snprintf(command, sizeof(command), "AT^PSSCENE=%d,%d", 0, 1);
    SendAtCommandExpectOk("SendM1PsScene", command);
}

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

// A text the host handed in goes between the quotes of a command.
bool FitsQuotes(const char *text)
{
    return text == nullptr || IsValidAtField(text, AtField::QUOTED, 0);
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
    SendM1PsSceneEnd();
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
    if (counts && (!FitsQuotes(user) || !FitsQuotes(passwd))) {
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
    if (!IsValidAtField(type.c_str(), AtField::QUOTED, 0) || !FitsQuotes(profile->apn)) {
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
