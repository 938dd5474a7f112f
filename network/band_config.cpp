// Band configuration through the modem's system configuration: the LTE band
// trimming at SIM ready and on antenna reports, the roaming bands of the
// camped country and their restore at radio power-on, and the host's band
// requests.
#include <array>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "at_channel.h"
#include "at_tok.h"
#include "at_validator.h"
#include "cdma_side.h"
#include "network_internal.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "sim_services.h"
#include "system_config.h"

namespace {

constexpr uint64_t ALL_LTE_BANDS = UINT64_MAX;
constexpr size_t BAND_MASK_MAX_DIGITS = 16;

// A roaming configuration: flag, m three-digit MCCs (1 to 6), 16 hexadecimal digits.
constexpr size_t ROAMING_CONFIG_FIXED = 17;
constexpr size_t ROAMING_CONFIG_MIN = 20;
constexpr size_t ROAMING_CONFIG_MAX = 35;

constexpr int32_t ROAMING_BAND_UNKNOWN = 0;
constexpr int32_t ROAMING_BAND_MCC_LISTED = 1;
constexpr int32_t ROAMING_BAND_MCC_OTHER = 2;

// The scenes a queued or direct SetRoamingBand receives: constants, so
// that a dropped callback leaves nothing behind.
constexpr int32_t kSceneApply = 0;
constexpr int32_t kSceneRestore = 1;

// Written by the reader thread and by channels 0 and 1, a word at a time.
std::array<std::atomic<int32_t>, MODEM_MAX> g_roamingBandState {};

// At most 8 hexadecimal digits, already checked.
uint32_t HexHalf(std::string_view digits)
{
    return static_cast<uint32_t>(strtoul(std::string(digits).c_str(), nullptr, 16));
}

void SetRoamingBandLater(void *param)
{
    SetRoamingBand(static_cast<int32_t *>(param));
}

// The current LTE band mask; all bands when it cannot be read.
uint64_t CurrentLteBand()
{
    AtResponsePtr answer;
    SysCfgExAnswer parsed;
    if (QuerySysCfgEx(answer, parsed) != 0) {
        return ALL_LTE_BANDS;
    }
    for (int32_t field = SYSCFGEX_GU_BAND; field <= SYSCFGEX_LTE_BAND; field++) {
        if (!parsed.hasValue[field]) {
            return ALL_LTE_BANDS;
        }
    }
    return static_cast<uint64_t>(parsed.info.lteBand);
}

void ReduceLteBand()
{
    int32_t modemId = GetOstrelModemId();
    char remove[PROPERTY_VALUE_MAX] = {0};
    property_get("ro.odm.config.ril.lteband_to_remove", remove, "");
    if (remove[0] == '\0') {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d LTE band to remove not config", __func__, modemId);
        return;
    }
    uint64_t current = CurrentLteBand();
    uint64_t toRemove = 0;
    char *cursor = remove;
    if (AtTokNextLongLong(&cursor, &toRemove) != 0) {
        toRemove = 0;
    }
    uint64_t toSet = current & ~toRemove;
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "LTE band current is %" PRIx64, current);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "LTE band to remove is %" PRIx64, toRemove);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "LTE band to set is %" PRIx64, toSet);
    std::string lteBand = SysCfgExMaskText(toSet, true);
    std::string command = FormatSysCfgEx({ .order = "99", .srvDomain = 1, .lteBand = lteBand.c_str() });
    (void)SendAtCommand(command.c_str(), nullptr);
}

void RecoverLteBand()
{
    std::string command = FormatSysCfgEx(
        { .order = "99", .guBand = "3FFFFFFF", .roam = 2, .srvDomain = 4, .lteBand = "7FFFFFFFFFFFFFFF" });
    if (SendAtCommandExpectOk(nullptr, command.c_str()) == 0) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d Recover lte band success!", __func__, GetOstrelModemId());
    }
}

} // namespace

extern "C" {

void ReconfigLteBand(void)
{
    int32_t modemId = GetOstrelModemId();
    if (modemId != 0) {
        return;
    }
    char value[PROPERTY_VALUE_MAX] = {0};
    if (property_get("ro.odm.config.ril.need_recfg_lteband", value, "false") < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "get roamingMccLteBand error.");
        (void)snprintf(value, sizeof(value), "%s", "false");
    }
    if (strcmp(value, "false") == 0) {
        return;
    }
    if (IsClInterworkModeWithModemId(modemId)) {
        ReduceLteBand();
    } else {
        RecoverLteBand();
    }
}

void ReconfigLteBandWithAntState(void *param)
{
    (void)param;
    if (GetOstrelModemId() != 0) {
        return;
    }
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get("ro.odm.config.ril.ant_recfg_band", value, "false");
    if (strcmp(value, "false") == 0) {
        return;
    }
    if (GetAntState() == 1) {
        ReduceLteBand();
    } else {
        RecoverLteBand();
    }
}

void RestoreRoamingBand(void)
{
    char value[PROPERTY_VALUE_MAX] = {0};
    if (property_get("ro.odm.ril.restore_forbidden_band", value, "false") < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "get restore forb band error.");
        return;
    }
    if (strncmp(value, "true", strlen("true")) != 0) {
        return;
    }
    g_roamingBandState[GetOstrelModemId()].store(ROAMING_BAND_UNKNOWN, std::memory_order_relaxed);
    SetRoamingBand(const_cast<int32_t *>(&kSceneRestore));
}

int32_t IsSetRoamingBand(const char *config, const char *mcc)
{
    int32_t modemId = GetOstrelModemId();
    if (config == nullptr || mcc == nullptr) {
        return 0;
    }
    size_t len = strlen(config);
    // An MCC is three digits: a shorter text would match the front of every listed one.
    if (len < ROAMING_CONFIG_MIN || len > ROAMING_CONFIG_MAX || (len - ROAMING_CONFIG_FIXED) % 3 != 0 ||
        strlen(mcc) != 3) {
        return 0;
    }
    size_t count = (len - ROAMING_CONFIG_FIXED) / 3;
    int32_t state = ROAMING_BAND_MCC_OTHER;
    for (size_t i = 0; i < count; ++i) {
        if (strncmp(config + 1 + 3 * i, mcc, 3) == 0) {
            state = ROAMING_BAND_MCC_LISTED;
        }
    }
    int32_t old = g_roamingBandState[modemId].exchange(state, std::memory_order_relaxed);
    int32_t changed = old != state ? 1 : 0;
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] IsSetRoamingBand. return %d, state %d.", __func__, changed, state);
    return changed;
}

void SetRoamingBand(int32_t *sceneFlag)
{
    int32_t modemId = GetOstrelModemId();
    if (sceneFlag == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "sceneFlag is NULL.");
        return;
    }
    int32_t scene = *sceneFlag;
    if (scene < 0 || scene >= 2) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d error scene %d.", __func__, modemId, scene);
        return;
    }
    AtResponsePtr answer;
    SysCfgExAnswer parsed;
    if (QuerySysCfgEx(answer, parsed) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d query sys cfg fail", __func__, modemId);
        return;
    }
    struct Need {
        int32_t field;
        const char *log;
    };
    const Need needs[] = { { SYSCFGEX_ORDER, "get acqorder error" }, { SYSCFGEX_GU_BAND, "get gu band error" },
        { SYSCFGEX_ROAM, "get roam error" }, { SYSCFGEX_SRV_DOMAIN, "get srvdomain error" },
        { SYSCFGEX_LTE_BAND, "get lte band error" } };
    for (const Need &n : needs) {
        bool ok = parsed.Has(n.field) && parsed.text[n.field] != nullptr;
        if (n.field == SYSCFGEX_ROAM || n.field == SYSCFGEX_SRV_DOMAIN) {
            ok = ok && parsed.hasValue[n.field];
        }
        if (!ok) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "%s", n.log);
            return;
        }
    }
    std::string guText = parsed.text[SYSCFGEX_GU_BAND];
    if (guText == "3FFFFFFF") {
        guText = "30060000" + guText;
    }
    uint32_t lteHalves[2] = {0};
    uint32_t guHalves[2] = {0};
    if (GetSysCfgExBandInfo(parsed.text[SYSCFGEX_LTE_BAND], lteHalves) != 0 ||
        GetSysCfgExBandInfo(guText.c_str(), guHalves) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "QuerySysCfgExCmd. get lte/gu sys cfg band fail.");
        return;
    }
    char lteConfig[PROPERTY_VALUE_MAX] = {0};
    char guConfig[PROPERTY_VALUE_MAX] = {0};
    property_get("ro.odm.ril.roaming.mcc_band", lteConfig, "0");
    property_get("ro.odm.ril.roaming.mcc_gu_band", guConfig, "0");
    std::optional<std::string> newLte = GetPropBandInfo(lteConfig, scene, lteHalves);
    std::optional<std::string> newGu = GetPropBandInfo(guConfig, scene, guHalves);
    if (!newLte && !newGu) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d no band set", __func__, modemId);
        return;
    }
    SysCfgExCommand command { .order = "99", .roam = 2, .srvDomain = 4 };
    if (newGu) {
        command.guBand = newGu->c_str();
    }
    if (newLte) {
        command.lteBand = newLte->c_str();
    }
    if (SendAtCommandExpectOk(nullptr, FormatSysCfgEx(command).c_str()) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "SendAtCommand AT^SYSCFGEX fail");
    }
}

// Runs on the reader thread for every camped PLMN that is not "fffff".
void SetRoamingBandInfo(const char *mcc, const char *plmn)
{
    char lteConfig[PROPERTY_VALUE_MAX] = {0};
    char guConfig[PROPERTY_VALUE_MAX] = {0};
    if (property_get("ro.odm.ril.roaming.mcc_band", lteConfig, "0") < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "get LteBandprop error.");
    }
    if (property_get("ro.odm.ril.roaming.mcc_gu_band", guConfig, "0") < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "get GuBandprop error.");
    }
    if (strcmp(lteConfig, "0") != 0 || strcmp(guConfig, "0") != 0) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] lte band config %s, gu band config %s", __func__, lteConfig,
            guConfig);
    }
    // One roaming state serves both configurations: the GSM/UMTS one only
    // counts when the LTE one left the state as it was.
    if (IsSetRoamingBand(lteConfig, mcc) == 1 || IsSetRoamingBand(guConfig, mcc) == 1) {
        RequestAsyncTimedCallback(SetRoamingBandLater, const_cast<int32_t *>(&kSceneApply), nullptr, 1);
    }
    if (plmn == nullptr || property_set("ril.operator.numeric", plmn) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL,
            "updateRPLMNProperty: Failed to save ril.operator.numeric to system property");
    }
}

// Request 606: two strings, the GSM/UMTS and the LTE band mask.
void RequestSetBand(const void *data, size_t dataLen, void *token)
{
    if (data == nullptr || dataLen < 2 * sizeof(char *)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param data is NULL");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    const char *const *bands = static_cast<const char *const *>(data);
    if (bands[0] == nullptr || bands[1] == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "bandInfo is NULL");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    for (int32_t i = 0; i < 2; ++i) {
        if (!IsValidAtField(bands[i], AtField::HEX, BAND_MASK_MAX_DIGITS)) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] band mask %d refused", __func__, i);
            CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
            return;
        }
    }
    std::string command = FormatSysCfgEx({ .order = "99", .guBand = bands[0], .roam = 2, .srvDomain = 4,
        .lteBand = bands[1], .reserved = "0, 0", .separator = ", " });
    CompleteRequest(token,
        SendAtCommandExpectOk(__func__, command.c_str()) == 0 ? VRIL_E_SUCCESS : VRIL_E_GENERIC_FAILURE, nullptr, 0);
}

// Request 607: the two mask texts as the modem wrote them.
void RequestGetBand(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    AtResponsePtr answer;
    SysCfgExAnswer parsed;
    if (QuerySysCfgEx(answer, parsed) != 0 || !parsed.Has(SYSCFGEX_LTE_BAND) ||
        parsed.text[SYSCFGEX_GU_BAND] == nullptr || parsed.text[SYSCFGEX_LTE_BAND] == nullptr) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    const char *reply[2] = { parsed.text[SYSCFGEX_GU_BAND], parsed.text[SYSCFGEX_LTE_BAND] };
    CompleteRequest(token, VRIL_E_SUCCESS, reply, sizeof(reply));
}

// Request 65: no command; a card-less phone accepts every mode.
void RequestSetBandMode(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    int32_t mode = -1;
    if (data != nullptr && dataLen == sizeof(int32_t)) {
        memcpy(&mode, data, sizeof(mode));
    } else {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param data is NULL");
    }
    if (mode == 0) {
        CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
        return;
    }
    CompleteRequest(token, GetCurSimStatus() == SIM_STATUS_ABSENT ? VRIL_E_SUCCESS : VRIL_E_GENERIC_FAILURE, nullptr,
        0);
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d end error", __func__, modemId);
}

} // extern "C"

int32_t GetSysCfgExBandInfo(const char *text, uint32_t halves[2])
{
    if (text == nullptr || halves == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "invalid para");
        return -1;
    }
    size_t len = strlen(text);
    // Not hexadecimal is as unusable as too long.
    if (!IsValidAtField(text, AtField::HEX, BAND_MASK_MAX_DIGITS)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "invalid para");
        return -1;
    }
    size_t lowStart = len > 8 ? len - 8 : 0;
    halves[0] = lowStart > 0 ? HexHalf(std::string_view(text, lowStart)) : 0;
    halves[1] = HexHalf(std::string_view(text + lowStart, len - lowStart));
    return 0;
}

std::optional<std::string> GetPropBandInfo(const char *config, int32_t scene, const uint32_t current[2])
{
    int32_t modemId = GetOstrelModemId();
    if (config == nullptr || current == nullptr || strlen(config) < ROAMING_CONFIG_MIN ||
        (config[0] != '0' && config[0] != '1')) {
        return std::nullopt;
    }
    size_t len = strlen(config);
    size_t bandStart = len - 16;
    uint32_t configured[2] = {0};
    std::string high(config + bandStart, 8);
    std::string low(config + bandStart + 8, 8);
    uint32_t part[2] = {0};
    if (GetSysCfgExBandInfo(high.c_str(), part) != 0) {
        return std::nullopt;
    }
    configured[0] = part[1];
    if (GetSysCfgExBandInfo(low.c_str(), part) != 0) {
        return std::nullopt;
    }
    configured[1] = part[1];
    int32_t flag = config[0] - '0';
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d Prop Band %X %08X.", __func__, modemId, configured[0],
        configured[1]);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d scene %d, flag %d.", __func__, modemId, scene, flag);
    int32_t state = g_roamingBandState[modemId].load(std::memory_order_relaxed);
    bool add = false;
    if (scene == 1) {
        add = true;
    } else if (state == ROAMING_BAND_MCC_LISTED) {
        add = flag == 0;
    } else if (state == ROAMING_BAND_MCC_OTHER) {
        add = flag == 1;
    } else {
        // A restore ran after the evaluation that queued this: nothing to apply.
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d roaming state not evaluated, band kept", __func__, modemId);
        return std::nullopt;
    }
    uint32_t result[2] = {0};
    for (int32_t i = 0; i < 2; ++i) {
        result[i] = add ? (current[i] | configured[i]) : (current[i] & ~configured[i]);
    }
    char text[17] = {0};
    (void)snprintf(text, sizeof(text), "%X%08X", result[0], result[1]);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d set band %s.", __func__, modemId, text);
    return std::string(text);
}
