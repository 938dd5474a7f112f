// Signal configuration read at start-up (granularity thresholds, pseudo
// LTE dB configuration and its PLMN list, smoothing states) and the
// per-modem signal parameter.
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "signal_strength.h"

namespace {

// Filled once by InitSigPropertyValues, before any thread reads them.
char g_gsmRssiThreshold[PROPERTY_VALUE_MAX];
char g_wcdmaRscpThreshold[PROPERTY_VALUE_MAX];
char g_lteRsrpThreshold[PROPERTY_VALUE_MAX];
char g_ltePseudoDbConfig[PSEUDO_DB_BUFFER_SIZE];
char g_ltePseudoDbPlmn[PSEUDO_DB_BUFFER_SIZE];
char g_pseudoPlmnList[PSEUDO_PLMN_MAX][PSEUDO_PLMN_LEN + 1];
int32_t g_pseudoPlmnCount = 0;

struct ThresholdRow {
    int32_t levelStd; // 0: any other level_std
    const char *gsmKey;
    const char *gsmDefault;
    const char *wcdmaKey;
    const char *wcdmaDefault;
    const char *lteKey;
    const char *lteDefault;
};

// The last row serves every level_std that the others do not name.
const ThresholdRow kThresholdRows[] = {
    { 1, "ro.odm.ril.gsm.poorstd", "-109", "ro.ril.wcdma.poorstd", "-112", "ro.ril.lte.poorstd", "-115" },
    { 2, "ro.odm.ril.gsm.modstd", "-103", "ro.odm.ril.wcdma.modstd", "-105", "ro.odm.ril.lte.modstd", "-105" },
    { 3, "ro.odm.ril.gsm.goodstd", "-97", "ro.odm.ril.wcdma.goodstd", "-98", "ro.odm.ril.lte.goodstd", "-95" },
    { 0, "ro.odm.ril.gsm.greatstd", "-89", "ro.odm.ril.wcdma.greatstd", "-91", "ro.odm.ril.lte.greatstd", "-85" },
};

const char *const kRssiPropNames[MODEM_MAX] = {
    "odm.ril.zv_modem0.rssi",
    "odm.ril.zv_modem1.rssi",
    "odm.ril.zv_modem2.rssi",
};

// Leading decimal digits of the text; 0 when it has none or overflows.
int32_t DecimalOf(const char *text)
{
    int32_t value = 0;
    std::from_chars(text, text + strlen(text), value);
    return value;
}

const ThresholdRow &ThresholdRowOf(int32_t levelStd)
{
    for (const auto &row : kThresholdRows) {
        if (row.levelStd == levelStd) {
            return row;
        }
    }
    return kThresholdRows[sizeof(kThresholdRows) / sizeof(kThresholdRows[0]) - 1];
}

} // namespace

extern "C" {

void InitSigPropertyValues(void)
{
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get("ro.odm.ril.sig.levelstd", value, "3");
    int32_t levelStd = DecimalOf(value);

    memset(g_ltePseudoDbConfig, 0, sizeof(g_ltePseudoDbConfig));
    memset(g_ltePseudoDbPlmn, 0, sizeof(g_ltePseudoDbPlmn));
    property_get("persist.odm.ril.lte_signal_db_config", g_ltePseudoDbConfig, "0");
    property_get("persist.odm.ril.lte_signal_db_plmn", g_ltePseudoDbPlmn, "0");
    SetValueForPseudoPlmnString();

    ClearSignalSmoothStates();

    const ThresholdRow &row = ThresholdRowOf(levelStd);
    memset(g_gsmRssiThreshold, 0, sizeof(g_gsmRssiThreshold));
    memset(g_wcdmaRscpThreshold, 0, sizeof(g_wcdmaRscpThreshold));
    memset(g_lteRsrpThreshold, 0, sizeof(g_lteRsrpThreshold));
    property_get(row.gsmKey, g_gsmRssiThreshold, row.gsmDefault);
    property_get(row.wcdmaKey, g_wcdmaRscpThreshold, row.wcdmaDefault);
    property_get(row.lteKey, g_lteRsrpThreshold, row.lteDefault);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] level_std = %d", __func__, levelStd);
}

// <plmn>[,<plmn>]... empty pieces skipped, each cut to six characters,
// at most eleven entries
void SetValueForPseudoPlmnString(void)
{
    memset(g_pseudoPlmnList, 0, sizeof(g_pseudoPlmnList));
    g_pseudoPlmnCount = 0;
    const char *cur = g_ltePseudoDbPlmn;
    const char *end = g_ltePseudoDbPlmn + strnlen(g_ltePseudoDbPlmn, sizeof(g_ltePseudoDbPlmn));
    while (cur < end && g_pseudoPlmnCount < PSEUDO_PLMN_MAX) {
        const char *comma = static_cast<const char *>(memchr(cur, ',', static_cast<size_t>(end - cur)));
        const char *pieceEnd = comma != nullptr ? comma : end;
        size_t length = static_cast<size_t>(pieceEnd - cur);
        if (length > 0) {
            size_t copied = length < PSEUDO_PLMN_LEN ? length : PSEUDO_PLMN_LEN;
            memcpy(g_pseudoPlmnList[g_pseudoPlmnCount], cur, copied);
            g_pseudoPlmnCount++;
        }
        if (comma == nullptr) {
            break;
        }
        cur = comma + 1;
    }
}

char *GetLtePseudoDbConfigAddr(void)
{
    return g_ltePseudoDbConfig;
}

char *GetLtePseudoDbPlmnAddr(void)
{
    return g_ltePseudoDbPlmn;
}

int32_t GetPseudoPlmnCount(void)
{
    return g_pseudoPlmnCount;
}

const char *GetPseudoPlmnEntry(int32_t index)
{
    if (index < 0 || index >= g_pseudoPlmnCount) {
        return nullptr;
    }
    return g_pseudoPlmnList[index];
}

int32_t GetSigGsmRssiThreshold(void)
{
    return static_cast<int32_t>(strtol(g_gsmRssiThreshold, nullptr, 10));
}

int32_t GetSigWcdmaRscpThreshold(void)
{
    return static_cast<int32_t>(strtol(g_wcdmaRscpThreshold, nullptr, 10));
}

int32_t GetSigLteRsrpThreshold(void)
{
    return static_cast<int32_t>(strtol(g_lteRsrpThreshold, nullptr, 10));
}

void SetRssiProp(int32_t value)
{
    char text[16] = {0};
    if (snprintf(text, sizeof(text), "%d", value) <= 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "asprintf fail");
        return;
    }
    property_set(kRssiPropNames[GetOstrelModemId()], text);
}

} // extern "C"

namespace {

constexpr size_t PSEUDO_DB_CONFIG_LEN = 18;
constexpr size_t PSEUDO_MASK_DIGITS = 8;
constexpr int32_t PSEUDO_INVALID_RSRP = 99;

// Eight hexadecimal digits; false for anything else.
bool ParseBandMask(const char *text, uint32_t &mask)
{
    auto [end, ec] = std::from_chars(text, text + PSEUDO_MASK_DIGITS, mask, 16);
    return ec == std::errc() && end == text + PSEUDO_MASK_DIGITS;
}

bool IsPseudoLteBand(const char *config, int32_t lteBand)
{
    uint32_t high = 0;
    uint32_t low = 0;
    if (!ParseBandMask(config + 2, high) || !ParseBandMask(config + 10, low)) {
        return false;
    }
    if (lteBand <= 32) {
        return ((low >> (lteBand - 1)) & 1U) != 0;
    }
    return ((high >> (lteBand - 33)) & 1U) != 0;
}

bool IsPseudoPlmn(const char *campPlmn)
{
    for (int32_t i = 0; i < g_pseudoPlmnCount; i++) {
        if (strcmp(g_pseudoPlmnList[i], campPlmn) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" {

// <ignored><offset digit><8 hex digits: bands 33-63><8 hex digits: bands 1-32>
int32_t GetPseudoLteSignalDb(int32_t lteBand, const char *campPlmn)
{
    int32_t rsrp = GetAtCerssiRsrpFlag();
    const char *config = g_ltePseudoDbConfig;
    if (strnlen(config, sizeof(g_ltePseudoDbConfig)) == PSEUDO_DB_CONFIG_LEN && rsrp != 0 &&
        rsrp != PSEUDO_INVALID_RSRP && lteBand >= 1 && lteBand <= 63 && campPlmn != nullptr &&
        IsPseudoLteBand(config, lteBand) && IsPseudoPlmn(campPlmn)) {
        rsrp += (config[1] >= '0' && config[1] <= '9') ? config[1] - '0' : 0;
    }
    return rsrp == PSEUDO_INVALID_RSRP ? 0 : rsrp;
}

} // extern "C"
