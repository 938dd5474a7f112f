// The modem's dual-SIM mode reports and what follows from them: the DSDS
// state kept for the data service and forwarded to the host, the improved
// second-modem capability and its parameter, and the host's choice of the
// active modem. Both reports come from any modem and change process-wide
// values: there is one DSDS state for the device, not one per modem.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "at_tok.h"
#include "call_services.h"
#include "ext_services.h"
#include "modem_capability.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

namespace {

constexpr const char *PROP_IMPROVE_SLAVE_MODEM_CAP_WHEN_INIT = "persist.vendor.ril.improve_slave_modem_cap_when_init";
constexpr const char *PROP_ACTIVE_MODEM = "persist.ril.active_modem";

// Booster stream TLV that carries the DSDS version.
constexpr uint16_t BOOSTER_TLV_DSDS_VERSION = 1010;

// From this version on the modem gives modem 1 the capability of modem 0.
constexpr int32_t DSDS_VERSION_IMPROVE_CAP = 7;
// Above this version a state 1 from the modem is passed on as 2.
constexpr int32_t DSDS_VERSION_STATE_REMAP = 4;
constexpr int32_t DSDS_STATE_REMAP_FROM = 1;
constexpr int32_t DSDS_STATE_REMAP_TO = 2;
constexpr int32_t DSDS_STATE_DSDA_TDM = 2;
constexpr int32_t DSDS_STATE_DSDA_GOOD = 3;
constexpr int32_t DSDS_VERSION_NONE = -1;

std::mutex g_dsdsStateMutex;
int32_t g_dsdsState = -1;

// Written under the mutex together with its parameter, read without it.
std::mutex g_improveCapMutex;
std::atomic<bool> g_improveCap { false };

struct DsdsLine {
    int32_t state = 0;
    bool hasVersion = false;
    int32_t version = DSDS_VERSION_NONE;
};

// ^DSDSSTATE: <state>[,<version>]   ^DUALULRFSTATE: <state>
// Works on a copy: the reader's line stays as it came. False on a line
// without a state, or with a second field that is not a number.
bool ParseDsdsLine(const char *func, int32_t modemId, const char *line, bool withVersion, DsdsLine &out)
{
    MallocPtr<char> copy(strdup(line));
    if (copy == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d copy of the line failed", func, modemId);
        return false;
    }
    char *tok = copy.get();
    if (AtTokStart(&tok) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokStart(&tok) error", func, modemId);
        return false;
    }
    if (AtTokNextInt(&tok, &out.state) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokNextInt(&tok, &dsdsState) error", func, modemId);
        return false;
    }
    if (!withVersion || !AtTokHasMore(&tok)) {
        return true;
    }
    if (AtTokNextInt(&tok, &out.version) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokNextInt(&tok, &dsdsVersion) error", func, modemId);
        return false;
    }
    out.hasVersion = true;
    return true;
}

// Keeps the start-up parameter in line with what the modem says now, so the
// next AT initialisation starts with the right capability.
void UpdateImproveCap(const char *func, bool improve)
{
    std::lock_guard<std::mutex> guard(g_improveCapMutex);
    g_improveCap.store(improve, std::memory_order_relaxed);
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get(PROP_IMPROVE_SLAVE_MODEM_CAP_WHEN_INIT, value, "false");
    const char *wanted = nullptr;
    if (improve && strcmp(value, "false") == 0) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL,
            "[%s] PROP_IMPROVE_SLAVE_MODEM_CAP_WHEN_INIT is flase, but modem cfg more than 7.0!", func);
        wanted = "true";
    } else if (!improve && strcmp(value, "true") == 0) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL,
            "[%s] PROP_IMPROVE_SLAVE_MODEM_CAP_WHEN_INIT is true, but modem cfg less than 7.0!", func);
        wanted = "false";
    }
    if (wanted != nullptr && property_set(PROP_IMPROVE_SLAVE_MODEM_CAP_WHEN_INIT, wanted) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] failed to save PROP_IMPROVE_SLAVE_MODEM_CAP_WHEN_INIT", func);
    }
}

} // namespace

extern "C" {

bool IsImproveCap(void)
{
    return g_improveCap.load(std::memory_order_relaxed);
}

int32_t GetDsdsState(void)
{
    std::lock_guard<std::mutex> guard(g_dsdsStateMutex);
    return g_dsdsState;
}

void UnsolicitedDsdsModeState(const char *line, const char *second)
{
    int32_t modemId = GetOstrelModemId();
    if (line == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d Input param data is NULL", __func__, modemId);
        return;
    }
    DsdsLine parsed;
    if (!ParseDsdsLine(__func__, modemId, line, true, parsed)) {
        return;
    }
    int32_t version = parsed.version;
    bool improve = false;
    if (parsed.hasVersion) {
        // Only a modem that knows DSDS versions handles competing calls.
        SetModemSupportParallCall(true);
        ReportUnsolicited(VRIL_UNSOL_EXT_DSDS_VERSION, &version, sizeof(version));
        improve = version >= DSDS_VERSION_IMPROVE_CAP;
    }
    UpdateImproveCap(__func__, improve);

    int32_t finalState = parsed.state;
    if (version > DSDS_VERSION_STATE_REMAP && parsed.state == DSDS_STATE_REMAP_FROM) {
        finalState = DSDS_STATE_REMAP_TO;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] final dsds state = %d, dsdsVersion = %d", __func__, finalState,
        version);
    {
        std::lock_guard<std::mutex> guard(g_dsdsStateMutex);
        g_dsdsState = finalState;
    }
    ReportUnsolicited(VRIL_UNSOL_EXT_DSDS_MODE_STATE, &finalState, sizeof(finalState));

    // The booster copies the value into its own frame; -1 tells it the modem
    // gave no version.
    ReportStreamData(sizeof(version), &version, BOOSTER_TLV_DSDS_VERSION);
}

void UnsolicitedDsdaModeState(const char *line, const char *second)
{
    int32_t modemId = GetOstrelModemId();
    if (line == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d Input param data is NULL", __func__, modemId);
        return;
    }
    DsdsLine parsed;
    if (!ParseDsdsLine(__func__, modemId, line, false, parsed)) {
        return;
    }
    // The host learns the uplink RF sharing mode; the DSDS state itself stays.
    int32_t reported = 0;
    switch (parsed.state) {
        case 0:
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] in dsds TDM state", __func__);
            reported = DSDS_STATE_DSDA_TDM;
            break;
        case 1:
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] in dsda good state", __func__);
            reported = DSDS_STATE_DSDA_GOOD;
            break;
        default:
            return;
    }
    ReportUnsolicited(VRIL_UNSOL_EXT_DSDS_MODE_STATE, &reported, sizeof(reported));
}

void RequestSetActiveModemMode(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    if (data == nullptr || dataLen < sizeof(int32_t)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d Input param data is NULL", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    int32_t activeModem = 0;
    memcpy(&activeModem, data, sizeof(activeModem));
    // The choice must survive a restart; the host hears when it did not.
    if (property_set(PROP_ACTIVE_MODEM, activeModem == 0 ? "0" : "1") != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d Failed to save PROP_ACTIVE_MODEM", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

} // extern "C"
