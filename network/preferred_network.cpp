// The preferred network type and the RAT-and-domain configuration, read and
// written through the modem's system configuration, in and out of DSDS; the
// removal of GSM from the order where the camped country forbids it.
#include <cstring>
#include <iterator>
#include <string>

#include "at_channel.h"
#include "at_validator.h"
#include "call_services.h"
#include "modem_capability.h"
#include "modem_control.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "system_config.h"
#include "system_config_internal.h"

namespace {

constexpr int32_t RAT_GSM_ONLY = 1;
constexpr int32_t CME_NOT_ALLOWED_DURING_CALL = 302;
constexpr size_t ACQORDER_MAX_LEN = SYSCFG_ACQORDER_SIZE - 1;

// The answer of a set request without data: the host's contract names the int32 it carried.
void CompleteSetSuccess(void *token)
{
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, sizeof(int32_t));
}

void CompleteFailure(void *token)
{
    CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
}

// A product that must not roam on its own asks for roam 3.
int32_t RoamField()
{
    return PropertyIsTrue("ro.odm.config.ril.nonroam_support", "false") ? 3 : 1;
}

bool IsGsmNotSupported()
{
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get("ro.config.ril.gsm_nonsupport", value, "false");
    return strncmp(value, "true", strlen("true")) == 0;
}

// The command a DSDS modem sends for a preferred network type; empty when it has none.
MallocPtr<char> DsdsCommand(const char *order, int32_t srvDomain)
{
    char *raw = nullptr;
    if (order == nullptr || !MakeRatCmdForDsds(&raw, order, srvDomain)) {
        return nullptr;
    }
    return MallocPtr<char>(raw);
}

void SetPreferredNetworkTypeInDsds(int32_t value, void *token)
{
    const char *order = GetAcqorderByRilRat(value);
    MallocPtr<char> cmd = DsdsCommand(order, 2);
    if (cmd == nullptr || SendAtCommandExpectOk("RequestSetPreferredNetworkType", cmd.get()) != 0) {
        CompleteFailure(token);
        return;
    }
    UpdateRatOrderToPro(order);
    ZqdLteStateProc(cmd.get());
    CompleteSetSuccess(token);
}

enum class RatAndDomainSend {
    ACCEPTED,
    REFUSED_DURING_CALL, // kept for the replay after the call
    FAILED,
};

// The command stays pending until the modem accepts it, here or in the replay after a call.
RatAndDomainSend SendRatAndDomain(const char *func, const std::string &cmd)
{
    RecordSyscfgexCommand(cmd.c_str());
    AtResponse *resp = nullptr;
    int32_t ret = SendAtCommand(cmd.c_str(), &resp);
    AtResponsePtr guard(resp);
    if (ret == 0 && resp != nullptr && resp->success != 0) {
        RecordSyscfgexCommand(nullptr);
        return RatAndDomainSend::ACCEPTED;
    }
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d error", func, GetOstrelModemId());
    return ret == 0 && GetAtCmeError(resp) == CME_NOT_ALLOWED_DURING_CALL ? RatAndDomainSend::REFUSED_DURING_CALL :
                                                                            RatAndDomainSend::FAILED;
}

void CompleteRatAndDomain(void *token, RatAndDomainSend sent)
{
    CompleteRequest(token, sent == RatAndDomainSend::FAILED ? VRIL_E_GENERIC_FAILURE : VRIL_E_SUCCESS, nullptr, 0);
}

bool IsDsdsSrvDomain(int32_t srvDomain)
{
    return srvDomain == 0 || srvDomain == 1 || srvDomain == 2 || srvDomain == 4;
}

constexpr int32_t SRV_DOMAIN_PASS_THROUGH = 5;

void SetRatAndSrvDomainInDsds(const char *func, int32_t value, int32_t srvDomain, void *token)
{
    int32_t modemId = GetOstrelModemId();
    const char *order = GetAcqorderByRilRat(value);
    if (order == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d atRat is NULL", func, modemId);
        CompleteFailure(token);
        return;
    }
    if (IsDsdsSrvDomain(srvDomain)) {
        MallocPtr<char> cmd = DsdsCommand(order, srvDomain);
        if (cmd == nullptr) {
            CompleteFailure(token);
            return;
        }
        RatAndDomainSend sent = SendRatAndDomain(func, cmd.get());
        if (sent == RatAndDomainSend::ACCEPTED) {
            UpdateRatOrderToPro(order);
            ZqdLteStateProc(cmd.get());
        }
        CompleteRatAndDomain(token, sent);
        return;
    }
    if (srvDomain == SRV_DOMAIN_PASS_THROUGH) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d srv_domain is 5", func, modemId);
        std::string cmd = FormatSysCfgEx({ .order = order, .srvDomain = srvDomain });
        CompleteRatAndDomain(token, SendRatAndDomain(func, cmd));
        return;
    }
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d srvDomain invalid", func, modemId);
    CompleteFailure(token);
}

// Outside DSDS each value has its order, written with its quotes.
struct RatOrderRow {
    int32_t value;
    const char *order;
};

const RatOrderRow kRatOrderRows[] = {
    { 0, "\"0201\"" },
    { 3, "\"0201\"" },
    { 1, "\"01\"" },
    { 2, "\"02\"" },
    { 4, "\"0407\"" },
    { 5, "\"04\"" },
    { 6, "\"07\"" },
    { 8, "\"030407\"" },
    { 9, "\"030201\"" },
    { 11, "\"03\"" },
    { 12, "\"0302\"" },
    { 64, "\"08070403\"" },
    { 65, "\"08030201\"" },
    { 66, "\"08\"" },
    { 67, "\"0803\"" },
    { 68, "\"080302\"" },
    { 69, "\"080704030201\"" },
};

// Values with a command of their own, whatever the domain.
struct FixedRatRow {
    int32_t value;
    SysCfgExCommand command;
};

const FixedRatRow kFixedRatRows[] = {
    { 30, { .order = "03", .srvDomain = 1 } },
    { 31, { .order = "03", .srvDomain = 1 } },
    { 52, { .order = "0201", .srvDomain = 2 } },
    { 61, { .order = "00", .srvDomain = 2 } },
};

// The command outside DSDS; empty when the value or the domain has none.
std::string RatAndSrvDomainCommand(const char *func, int32_t value, int32_t srvDomain)
{
    int32_t modemId = GetOstrelModemId();
    for (const FixedRatRow &row : kFixedRatRows) {
        if (row.value == value) {
            return FormatSysCfgEx(row.command);
        }
    }
    const RatOrderRow *found = nullptr;
    for (const RatOrderRow &row : kRatOrderRows) {
        if (row.value == value) {
            found = &row;
            break;
        }
    }
    if (found == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d enter rat is wrong", func, modemId);
        return {};
    }
    if (srvDomain < 0 || srvDomain > SRV_DOMAIN_PASS_THROUGH || srvDomain == 3) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d srvDomain invalid", func, modemId);
        return {};
    }
    std::string cmd = FormatSysCfgEx({ .order = found->order, .orderQuoted = true, .roam = RoamField(),
        .srvDomain = srvDomain });
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d cmd = %s", func, modemId, cmd.c_str());
    return cmd;
}

} // namespace

extern "C" {

void RequestGetPreferredNetworkType(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    AtResponsePtr answer;
    SysCfgExAnswer parsed;
    if (QuerySysCfgEx(answer, parsed) != 0 || !parsed.Has(SYSCFGEX_ORDER)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d ERROR: RequestGetPreferredNetworkType() failed", __func__,
            modemId);
        CompleteFailure(token);
        return;
    }
    std::string order = parsed.Order();
    // A DSDS modem without data runs a reduced order: the host hears the one its user asked for.
    if (IsModemInDsds() && GetDataModemInfo() != 1 && (modemId == 0 || modemId == 1)) {
        bool nr = modemId == 0 ? IsModem0SupportNr() : IsModem1SupportNr();
        char stored[PROPERTY_VALUE_MAX] = {0};
        property_get(PreferNwKey(modemId), stored, nr ? "08030201" : "030201");
        order = stored;
    }
    int32_t value = GetRilRatByAcqorder(order.c_str());
    CompleteRequest(token, VRIL_E_SUCCESS, &value, sizeof(value));
}

void RequestSetPreferredNetworkType(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    if (data == nullptr || dataLen < sizeof(int32_t)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d data is invalid", __func__, modemId);
        CompleteFailure(token);
        return;
    }
    int32_t value = 0;
    memcpy(&value, data, sizeof(value));
    if (value == RAT_GSM_ONLY && IsGsmNotSupported()) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d Not support GSM", __func__, modemId);
        CompleteSetSuccess(token);
        return;
    }
    if (IsModemInDsds()) {
        SetPreferredNetworkTypeInDsds(value, token);
        UpdateModemXadaptionStatus();
        return;
    }
    if (PropertyIsTrue("ro.config.ril.power", "false") && (value == 0 || value == 3)) {
        value = 2;
    }
    const char *order = GetAcqorderByRilRat(value);
    if (order == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d Acquire acqorder fail!", __func__, modemId);
        CompleteFailure(token);
        return;
    }
    bool roamingMode = IsRoamingNetworkModeEnable();
    // Abroad the roaming mode owns the modem: the user's choice waits for the way home.
    if (roamingMode && GetRoamingNetworkModeInfoIsRoaming()) {
        SetRoamingNetworkModeInfoUserNetworkMode(value);
        SetPropUserNetworkMode(value);
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d Not support Roaming", __func__, modemId);
        CompleteSetSuccess(token);
        return;
    }
    std::string cmd = FormatSysCfgEx({ .order = order, .roam = RoamField() });
    if (SendAtCommandExpectOk(nullptr, cmd.c_str()) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d SendAtCommand failed!", __func__, modemId);
        CompleteFailure(token);
        return;
    }
    if (roamingMode) {
        SetRoamingNetworkModeInfoUserNetworkMode(value);
        SetPropUserNetworkMode(value);
        SetRoamingNetworkModeInfoModemNetworkMode(value);
    }
    UpdateModemXadaptionStatus();
    CompleteSetSuccess(token);
}

// int32 preferred network type; int32 service domain.
void RequestSetNetworkRatAndSrvdomainCfg(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    if (data == nullptr || dataLen < 2 * sizeof(int32_t)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d data is invalid", __func__, modemId);
        CompleteFailure(token);
        return;
    }
    int32_t words[2] = {0};
    memcpy(words, data, sizeof(words));
    if (IsModemInDsds()) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d dsds mode", __func__, modemId);
        SetRatAndSrvDomainInDsds(__func__, words[0], words[1], token);
        UpdateModemXadaptionStatus();
        return;
    }
    std::string cmd = RatAndSrvDomainCommand(__func__, words[0], words[1]);
    if (cmd.empty()) {
        CompleteFailure(token);
        return;
    }
    RatAndDomainSend sent = SendRatAndDomain(__func__, cmd);
    if (sent == RatAndDomainSend::ACCEPTED) {
        UpdateModemXadaptionStatus();
    }
    CompleteRatAndDomain(token, sent);
}

void ResetNetworkMode(void *param)
{
    int32_t modemId = GetOstrelModemId();
    AtResponsePtr answer;
    SysCfgExAnswer parsed;
    if (QuerySysCfgEx(answer, parsed) != 0 || !parsed.Has(SYSCFGEX_ORDER)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d ERROR", __func__, modemId);
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "ResetNetworkMode error");
        return;
    }
    std::string order = std::string(parsed.Order()).substr(0, ACQORDER_MAX_LEN);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d response = %s", __func__, modemId, order.c_str());
    if (order == "00") {
        order = IsModem0SupportNr() ? "08030201" : "030201";
    }
    // The order goes back to the modem: only pairs of digits are written.
    if (order == "01" || order.find("01") == std::string::npos ||
        !IsValidAtField(order, AtField::DIGITS, ACQORDER_MAX_LEN)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d ERROR", __func__, modemId);
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "ResetNetworkMode error");
        return;
    }
    std::string withoutGsm = order;
    (void)TrimRat(withoutGsm.data(), static_cast<int32_t>(withoutGsm.size()), "01");
    withoutGsm.resize(strlen(withoutGsm.c_str()));
    if (withoutGsm.empty()) {
        withoutGsm = order;
    }
    std::string cmd = FormatSysCfgEx({ .order = withoutGsm.c_str() });
    (void)SendAtCommandExpectOk(__func__, cmd.c_str());
}

} // extern "C"
