// The UE capability settings: the LTE release, the category 16 switch, the
// CA release and the NR CA switch, set by the host, kept in persistent
// parameters and re-applied at every modem initialisation; and the restart
// of the protocol stack that a changed capability needs.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "at_channel.h"
#include "at_tok.h"
#include "at_validator.h"
#include "modem_capability.h"
#include "modem_control.h"
#include "network_internal.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace {

constexpr int32_t NR_CA_SWITCH_UNKNOWN = 1000;
constexpr int32_t NR_CA_QUERY_TYPE = 3;
constexpr auto RADIO_ON_RETRY_WAIT = std::chrono::milliseconds(100);

constexpr uint32_t FLAG_LTE_REL12 = 1u << 0;
constexpr uint32_t FLAG_CAT16 = 1u << 1;
constexpr uint32_t FLAG_NR_CA = 1u << 2;

// "AT^ERRCCAPCFG=<type>,<value>"; 0 only when the modem accepted it.
int32_t SendErrcCapCfg(int32_t type, int32_t value)
{
    char command[40] = {0};
    (void)snprintf(command, sizeof(command), "AT^ERRCCAPCFG=%d,%d", type, value);
    int32_t ret = SendAtCommandExpectOk(nullptr, command);
    if (ret != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] cmd return errno=%d", __func__, ret);
    }
    return ret;
}

int32_t SendRadVer(const char *release)
{
    char command[40] = {0};
    (void)snprintf(command, sizeof(command), "AT^RADVER=2,%s", release);
    int32_t ret = SendAtCommandExpectOk(nullptr, command);
    if (ret != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] cmd return errno=%d", __func__, ret);
    }
    return ret;
}

// The release that a CA release change needs, by the cat16 switch and the
// modem's LTE release; NULL when nothing is to be sent.
const char *RadVerFor(bool cat16On, int32_t rel, int32_t modemId)
{
    if (modemId != 0) {
        return nullptr;
    }
    if (cat16On && rel == 12) {
        return "13";
    }
    if (!cat16On && rel == 13) {
        return "12";
    }
    return nullptr;
}

// The NR CA switch of request 644: 0, or -1 when it fails the request.
int32_t SetNrCaPara(uint32_t value)
{
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] SetNrCaPara, value is:%u", __func__, value);
    if (!IsCapSupportedByModemId(modemId)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] SetNrCaPara, request not send to modem_%d, not support NR CA!",
            __func__, modemId);
        return -1;
    }
    char command[32] = {0};
    (void)snprintf(command, sizeof(command), "AT^NRRCCAPQRY=%d", NR_CA_QUERY_TYPE);
    int32_t values[2] = {0};
    if (!QueryInts(command, "^NRRCCAPQRY:", values, 2, true)) {
        return -1;
    }
    if (values[0] != NR_CA_QUERY_TYPE || values[1] == static_cast<int32_t>(value)) {
        return 0;
    }
    (void)snprintf(command, sizeof(command), "AT^NRRCCAPCFG=%d,%u", NR_CA_QUERY_TYPE, value);
    if (SendAtCommandExpectOk(__func__, command) != 0) {
        return -1;
    }
    return EnableModemReboot();
}

} // namespace

// Sends a command and reads the first `count` integers of its one answer
// line; logFailure logs a command that brought no answer line.
bool QueryInts(const char *command, const char *prefix, int32_t *values, size_t count, bool logFailure)
{
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand(command, prefix, &resp);
    AtResponsePtr guard(resp);
    if (ret != 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        if (logFailure) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL,
                "[%s] %s return errno=%d, response is null:%d(success=%d, intermediates is null:%d)", __func__,
                command, ret, resp == nullptr ? 1 : 0, resp == nullptr ? 0 : resp->success,
                (resp == nullptr || resp->intermediates == nullptr) ? 1 : 0);
        }
        return false;
    }
    return ParseReportInts(resp->intermediates->line, values, count);
}

int32_t RestartProtocolStack(const char *caller, bool setOnStates)
{
    int32_t modemId = GetOstrelModemId();
    bool offAccepted = SendAtCommandExpectOk(caller, "AT+CFUN=0") == 0;
    if (!offAccepted) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AT+CFUN=0 fail");
    } else if (setOnStates) {
        SetRadioState(VRIL_RADIO_STATE_OFF);
    }
    int32_t ret = SendAtCommandExpectOk(caller, "AT+CFUN=1");
    if (ret != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, AT return err = %d, retry 100ms later", caller, modemId, ret);
        std::this_thread::sleep_for(RADIO_ON_RETRY_WAIT);
        ret = SendAtCommandExpectOk(caller, "AT+CFUN=1");
        if (ret != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d wait 100ms to send AT+CFUN=1, AT return err = %d", caller,
                modemId, ret);
        }
    }
    if (ret != 0) {
        // The radio is off when the modem took the radio-off: say so. A radio
        // the modem never turned off keeps its state.
        if (offAccepted && !setOnStates) {
            SetRadioState(VRIL_RADIO_STATE_OFF);
        }
        return -1;
    }
    if (setOnStates) {
        SetRadioState(VRIL_RADIO_STATE_ON_SIM_NOT_READY);
    }
    return 0;
}

extern "C" {

int32_t EnableModemReboot(void)
{
    int32_t modemId = GetOstrelModemId();
    if (CurrentStateWithModemId(modemId) < VRIL_RADIO_STATE_ON_SIM_NOT_READY || GetSubState(modemId) != 1) {
        return 0;
    }
    return RestartProtocolStack(__func__, true);
}

// ^NVRDEX: <nv_ue_cap_id>,<nv_ue_cap_rel_offset>,<nv_ue_cap_rel_len>,<bitmap>
int32_t GetLteRelVersion(void)
{
    int32_t modemId = GetOstrelModemId();
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^NVRDEX=53804,6,1", "^NVRDEX:", &resp);
    AtResponsePtr guard(resp);
    if (ret != 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d end error", __func__, modemId);
        return -1;
    }
    char *cur = resp->intermediates->line;
    int32_t fields[3] = {0};
    const char *names[3] = { "nv_ue_cap_id", "nv_ue_cap_rel_offset", "nv_ue_cap_rel_len" };
    bool ok = AtTokStart(&cur) == 0;
    for (int32_t i = 0; ok && i < 3; ++i) {
        if (AtTokNextInt(&cur, &fields[i]) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] get %s error", __func__, names[i]);
            ok = false;
        }
    }
    int32_t bitmap = 0;
    if (ok && AtTokNextHexInt(&cur, &bitmap) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] get nv_ue_cap_rel error", __func__);
        ok = false;
    }
    if (!ok) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d end error", __func__, modemId);
        return -1;
    }
    switch (bitmap) {
        case 2:
            return 9;
        case 4:
            return 10;
        case 8:
            return 11;
        case 16:
            return 12;
        case 32:
            return 13;
        default:
            return -1;
    }
}

// Request 644: int32 flags. The parameters are written before the modem
// answers, so that the next initialisation applies what the host asked.
void RequestSetLteReleaseVersion(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    if (data == nullptr || dataLen < sizeof(int32_t)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param is NULL");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    uint32_t flags = 0;
    memcpy(&flags, data, sizeof(flags));
    property_set("persist.odm.ril.lte_rel_ver", (flags & FLAG_LTE_REL12) != 0 ? "12" : "9");
    if (SendErrcCapCfg(0, (flags & FLAG_LTE_REL12) != 0 ? 1 : 0) != 0) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    property_set("persist.odm.ril.user.cat16_switch", (flags & FLAG_CAT16) != 0 ? "ON" : "OFF");
    if (SendErrcCapCfg(1, (flags & FLAG_CAT16) != 0 ? 1 : 0) != 0) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (IsModem0SupportNr()) {
        int32_t ret = SetNrCaPara((flags & FLAG_NR_CA) != 0 ? 1u : 0u);
        CompleteRequest(token, ret == 0 ? VRIL_E_SUCCESS : VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    const char *release = RadVerFor((flags & FLAG_CAT16) != 0, GetLteRelVersion(), modemId);
    if (release != nullptr && SendRadVer(release) != 0) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

// Request 645: bit 0 and 1 the two CA parameters, bits 2-31 the NR CA switch.
void RequestGetLteReleaseVersion(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    int32_t para[2] = {0};
    for (int32_t type = 0; type < 2; ++type) {
        char command[32] = {0};
        (void)snprintf(command, sizeof(command), "AT^ERRCCAPQRY=%d", type);
        int32_t values[2] = {0};
        if (!QueryInts(command, "^ERRCCAPQRY:", values, 2, true)) {
            CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
            return;
        }
        para[type] = values[1];
    }
    int32_t nrCa = GetNrCaSwitchValue();
    if (nrCa == NR_CA_SWITCH_UNKNOWN) {
        nrCa = 0;
    }
    uint32_t answer = static_cast<uint32_t>(para[0]) | (static_cast<uint32_t>(para[1]) << 1) |
        ((static_cast<uint32_t>(nrCa) & 0x3FFFFFFFu) << 2);
    int32_t reply = static_cast<int32_t>(answer);
    CompleteRequest(token, VRIL_E_SUCCESS, &reply, sizeof(reply));
}

void ModemRecoverLteReleaseVersion(void)
{
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d start", __func__, modemId);
    auto endError = [&] { ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d end error", __func__, modemId); };
    char relVer[PROPERTY_VALUE_MAX] = {0};
    property_get("persist.odm.ril.lte_rel_ver", relVer, "");
    if (relVer[0] != '\0' && SendErrcCapCfg(0, strcmp(relVer, "9") == 0 ? 0 : 1) != 0) {
        endError();
        return;
    }
    char cat16[PROPERTY_VALUE_MAX] = {0};
    property_get("persist.odm.ril.user.cat16_switch", cat16, "");
    if (cat16[0] == '\0') {
        property_get("persist.odm.ril.sys.cat16_switch", cat16, "");
    }
    bool cat16On = strcmp(cat16, "ON") == 0;
    if (SendErrcCapCfg(1, cat16On ? 1 : 0) != 0) {
        endError();
        return;
    }
    if (IsModem0SupportNr()) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d end", __func__, modemId);
        return;
    }
    char caRel[PROPERTY_VALUE_MAX] = {0};
    property_get("persist.odm.ril.ca_rel_ver", caRel, "");
    const char *release = nullptr;
    if (caRel[0] != '\0') {
        release = caRel;
    } else {
        release = RadVerFor(cat16On, GetLteRelVersion(), modemId);
        if (release == nullptr) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] prop ca_rel is empty", __func__);
        }
    }
    // The CA release text goes into the command: a parameter holds digits only.
    if (release != nullptr && !IsValidAtField(release, AtField::DIGITS, 0)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] ca_rel refused", __func__);
        endError();
        return;
    }
    if (release != nullptr && SendRadVer(release) != 0) {
        endError();
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d end", __func__, modemId);
}

} // extern "C"
