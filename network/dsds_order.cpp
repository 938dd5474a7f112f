// The order a DSDS modem may use: the modem that carries data keeps the
// order the user asked for; another one keeps only what does not compete
// with it. Also the data allowance of each modem and the user's accepted
// order, which the preferred-network-type query answers for a modem without
// data.
#include <cstdlib>
#include <cstring>
#include <string>

#include "at_tok.h"
#include "data_services.h"
#include "dovetel.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "system_config.h"
#include "system_config_internal.h"

namespace {

// Only modem 0 carries data unless the host's ALLOW_DATA said otherwise.
struct PsAllowRow {
    const char *key;
    int32_t defaultValue;
};
constexpr PsAllowRow kPsAllowRows[MODEM_MAX] = {
    { "persist.ril.m0_ps_allow", 1 },
    { "persist.ril.m1_ps_allow", 0 },
    { "persist.odm.ril.m2_ps_allow", 0 },
};

bool Holds(const std::string &order, const char *code)
{
    return order.find(code) != std::string::npos;
}

// In place on the copy; a code that is not there stays a no-op.
void Trim(std::string &order, const char *code)
{
    (void)TrimRat(order.data(), static_cast<int32_t>(order.size()), code);
    order.resize(strlen(order.c_str()));
}

std::string OrderCommand(const std::string &order, int32_t srvDomain)
{
    return FormatSysCfgEx({ .order = order.c_str(), .srvDomain = srvDomain });
}

// Every technology is possible: the modem without data loses the ones that
// compete with the data modem.
std::string AllModeCommand(int32_t modemId, std::string order)
{
    if (GetDataModemInfo() == 1) {
        return OrderCommand(order, 2);
    }
    if (modemId == 1 && PropertyIsTrue("persist.odm.ril.support_lte_modem1", "false")) {
        Trim(order, "07");
        if (GetM1LteCap() == 0) {
            Trim(order, "03");
        }
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d It is not data modem, disable EVDO", "MakeRatCmdForDsds",
            modemId);
        return OrderCommand(order, 2);
    }
    if (modemId == 0 && SupportImproveSlaveModemDataPrior()) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d It is not data modem, but not disable NR/LTE/EVDO",
            "MakeRatCmdForDsds", modemId);
        return OrderCommand(order, 2);
    }
    for (const char *code : { "08", "07", "03" }) {
        Trim(order, code);
    }
    if (modemId == 2) {
        Trim(order, "04");
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d It is not data modem, disable LTE/EVDO", "MakeRatCmdForDsds",
        modemId);
    // An order that nothing is left of still goes out: the modem judges it.
    return OrderCommand(order, 0);
}

// The other modes: a modem without data is CS only. Empty when the order
// leaves it nothing.
std::string CsOnlyModeCommand(int32_t modemId, const std::string &order, int32_t srvDomain)
{
    if (GetDataModemInfo() == 1) {
        return OrderCommand(order, Holds(order, "04") ? 1 : srvDomain);
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d modem %d is not data modem", "MakeRatCmdForDsds", modemId,
        modemId);
    if (!Holds(order, "03") && !Holds(order, "07")) {
        return OrderCommand(order, Holds(order, "04") ? 4 : 0);
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d user want to enable LTE/EVDO, but now we are cs_only",
        "MakeRatCmdForDsds", modemId);
    if (Holds(order, "04")) {
        return OrderCommand("04", 4);
    }
    if (Holds(order, "02") && Holds(order, "01")) {
        return OrderCommand("0201", 0);
    }
    if (Holds(order, "01")) {
        return OrderCommand("01", 0);
    }
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d rat order %s can not be handled by dsds", "MakeRatCmdForDsds",
        modemId, order.c_str());
    return {};
}

} // namespace

const char *PreferNwKey(int32_t modemId)
{
    static const char *const keys[MODEM_MAX] = { "persist.odm.ril.prefer_nw", "persist.odm.ril.prefer_nw_modem1",
        nullptr };
    return keys[modemId];
}

extern "C" {

const char *GetPsAllowKeyWithModemId(int32_t modemId)
{
    return kPsAllowRows[modemId].key;
}

int32_t GetPsAllowWithModemId(int32_t modemId)
{
    const PsAllowRow &row = kPsAllowRows[modemId];
    return PropertyGetDecimal(row.key, row.defaultValue);
}

int32_t GetDataModemInfo(void)
{
    return GetPsAllowWithModemId(GetOstrelModemId());
}

bool TrimRat(char *order, int32_t len, const char *code)
{
    if (order == nullptr || code == nullptr || len < 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "TrimRat fail: doesn't include rat");
        return false;
    }
    char *found = strstr(order, code);
    if (found == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "TrimRat fail: doesn't include rat");
        return false;
    }
    size_t codeLen = strlen(code);
    memmove(found, found + codeLen, strlen(found + codeLen) + 1);
    return true;
}

bool MakeRatCmdForDsds(char **cmd, const char *order, int32_t srvDomain)
{
    int32_t modemId = GetOstrelModemId();
    if (cmd == nullptr || order == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d invalid para", __func__, modemId);
        return false;
    }
    std::string command;
    if (GetDovetelMode() == DOVETEL_ALL_MODE) {
        if (IsMallocSizeExceed(strlen(order) + 1)) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d Exceed maximum size", __func__, modemId);
            return false;
        }
        command = AllModeCommand(modemId, order);
    } else {
        command = CsOnlyModeCommand(modemId, order, srvDomain);
    }
    if (command.empty()) {
        return false;
    }
    *cmd = strdup(command.c_str());
    if (*cmd == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d malloc tempRat failed", __func__, modemId);
        return false;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d get cmd string:%s", __func__, modemId, *cmd);
    return true;
}

void UpdateRatOrderToPro(const char *order)
{
    const char *key = PreferNwKey(GetOstrelModemId());
    if (order == nullptr || key == nullptr) {
        return;
    }
    property_set(key, order);
}

} // extern "C"
