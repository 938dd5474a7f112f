// The modem's system configuration: the one parser of the "^SYSCFGEX:"
// answer and the one formatter of "AT^SYSCFGEX=" for every sender, the
// configuration record, the common-RIL mode of the product and the all-mode
// (CDMA-capable) support that start-up derives from it.
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "at_tok.h"
#include "at_validator.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "system_config.h"

namespace {

// Fixed by RilInitVed before any thread of the library runs.
std::atomic<bool> g_vexaAllModeSupport { false };

struct DovetelModeRow {
    const char *name;
    int32_t mode;
};

const DovetelModeRow kDovetelModeRows[] = {
    { "SVLTE_MODE", DOVETEL_SVLTE_MODE },
    { "CLG_MODE", DOVETEL_CLG_MODE },
    { "CG_MODE", DOVETEL_CG_MODE },
    { "ULG_MODE", DOVETEL_ULG_MODE },
    { "VEXA_CG_MODE", DOVETEL_VEXA_CG_MODE },
    { "VEXA_CGUL_MODE", DOVETEL_VEXA_CGUL_MODE },
    { "ALL_MODE", DOVETEL_ALL_MODE },
    { "LGU_PLUS_MODE", DOVETEL_LGU_PLUS_MODE },
};

// The values are read from copies: a conversion cuts its field in place,
// and the texts stay as the modem wrote them.
bool HexValue(const char *text, int64_t &value)
{
    std::string copy(text);
    char *cursor = copy.data();
    uint64_t parsed = 0;
    if (AtTokNextLongLong(&cursor, &parsed) != 0) {
        return false;
    }
    value = static_cast<int64_t>(parsed);
    return true;
}

bool DecimalValue(const char *text, int32_t &value)
{
    std::string copy(text);
    char *cursor = copy.data();
    return AtTokNextInt(&cursor, &value) == 0;
}

} // namespace

int32_t ParseSysCfgExLine(char *line, SysCfgExAnswer &out)
{
    out = SysCfgExAnswer {};
    char *cursor = line;
    if (AtTokStart(&cursor) != 0) {
        return -1;
    }
    for (int32_t i = 0; i < SYSCFGEX_FIELD_COUNT; i++) {
        char *text = nullptr;
        if (AtTokNextStr(&cursor, &text) != 0) {
            break;
        }
        out.text[i] = text;
        out.fieldCount = i + 1;
    }
    SysCfgInfo &info = out.info;
    if (out.Has(SYSCFGEX_ORDER) && strlen(out.Order()) < sizeof(info.acqorder)) {
        (void)snprintf(info.acqorder, sizeof(info.acqorder), "%s", out.Order());
        out.hasValue[SYSCFGEX_ORDER] = true;
    }
    if (out.Has(SYSCFGEX_GU_BAND)) {
        out.hasValue[SYSCFGEX_GU_BAND] = HexValue(out.text[SYSCFGEX_GU_BAND], info.guBand);
    }
    if (out.Has(SYSCFGEX_ROAM)) {
        out.hasValue[SYSCFGEX_ROAM] = DecimalValue(out.text[SYSCFGEX_ROAM], info.roam);
    }
    if (out.Has(SYSCFGEX_SRV_DOMAIN)) {
        out.hasValue[SYSCFGEX_SRV_DOMAIN] = DecimalValue(out.text[SYSCFGEX_SRV_DOMAIN], info.srvDomain);
    }
    if (out.Has(SYSCFGEX_LTE_BAND)) {
        out.hasValue[SYSCFGEX_LTE_BAND] = HexValue(out.text[SYSCFGEX_LTE_BAND], info.lteBand);
    }
    return 0;
}

int32_t QuerySysCfgEx(AtResponsePtr &answer, SysCfgExAnswer &out)
{
    out = SysCfgExAnswer {};
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^SYSCFGEX?", "^SYSCFGEX:", &resp);
    answer.reset(resp);
    if (ret != 0) {
        return ret;
    }
    if (resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        return -1;
    }
    return ParseSysCfgExLine(resp->intermediates->line, out);
}

std::string FormatSysCfgEx(const SysCfgExCommand &command)
{
    const char *sep = command.separator;
    std::string text = "AT^SYSCFGEX=";
    if (command.orderQuoted) {
        text += command.order;
    } else {
        text += std::string("\"") + command.order + "\"";
    }
    text += sep;
    text += command.guBand;
    text += sep;
    text += std::to_string(command.roam);
    text += sep;
    text += std::to_string(command.srvDomain);
    text += sep;
    text += command.lteBand;
    text += sep;
    text += command.reserved;
    return text;
}

std::string SysCfgExMaskText(uint64_t mask, bool lowerCase)
{
    char text[24] = {0};
    (void)snprintf(text, sizeof(text), lowerCase ? "%" PRIx64 : "%" PRIX64, mask);
    return text;
}

extern "C" {

// The product default names the mode unless the persisted one does; a
// roaming-capable product ("persist.odm.ril.c_roam") is always all-mode.
int32_t GetDovetelMode(void)
{
    char defaultMode[PROPERTY_VALUE_MAX] = {0};
    property_get("ro.odm.config.ril.def_dovetel", defaultMode, "CLG_MODE");
    char name[PROPERTY_VALUE_MAX] = {0};
    property_get("persist.odm.ril.dovetel_mode", name, defaultMode);
    int32_t mode = DOVETEL_ULG_MODE;
    for (const auto &row : kDovetelModeRows) {
        if (strcmp(name, row.name) == 0) {
            mode = row.mode;
            break;
        }
    }
    if (PropertyIsTrue("persist.odm.ril.c_roam", "true")) {
        mode = DOVETEL_ALL_MODE;
    }
    return mode;
}

void SetVexaAllModeSupport(bool support)
{
    g_vexaAllModeSupport.store(support, std::memory_order_relaxed);
}

bool GetVexaAllModeSupport(void)
{
    return g_vexaAllModeSupport.load(std::memory_order_relaxed);
}

int32_t GetSysCfgInfo(SysCfgInfo *out)
{
    int32_t modemId = GetOstrelModemId();
    if (out == nullptr) {
        return -1;
    }
    AtResponsePtr answer;
    SysCfgExAnswer parsed;
    int32_t ret = QuerySysCfgEx(answer, parsed);
    if (ret != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, modemId, ret);
        return -1;
    }
    struct FieldCheck {
        SysCfgExField field;
        const char *failure;
    };
    static const FieldCheck kChecks[] = {
        { SYSCFGEX_GU_BAND, "get GU band error" },
        { SYSCFGEX_ROAM, "get roam state error" },
        { SYSCFGEX_SRV_DOMAIN, "get service dormain error" },
        { SYSCFGEX_LTE_BAND, "get lte band error" },
    };
    if (!parsed.Has(SYSCFGEX_ORDER)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "get acqorder error");
        return -1;
    }
    if (!parsed.hasValue[SYSCFGEX_ORDER]) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "strncpy_s curMode error");
        return -1;
    }
    for (const FieldCheck &check : kChecks) {
        if (!parsed.hasValue[check.field]) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "%s", check.failure);
            return -1;
        }
    }
    *out = parsed.info;
    return 0;
}

int32_t SetSysCfgInfo(const SysCfgInfo *in)
{
    if (in == nullptr) {
        return -1;
    }
    // The order goes back between quotes: a record that was not read from
    // the modem must not carry anything else into the command.
    char order[SYSCFG_ACQORDER_SIZE] = {0};
    (void)snprintf(order, sizeof(order), "%s", in->acqorder);
    if (!IsValidAtField(order, AtField::QUOTED, SYSCFG_ACQORDER_SIZE - 1)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d acqorder refused", __func__, GetOstrelModemId());
        return -1;
    }
    std::string guBand = SysCfgExMaskText(static_cast<uint64_t>(in->guBand));
    std::string lteBand = SysCfgExMaskText(static_cast<uint64_t>(in->lteBand));
    std::string command = FormatSysCfgEx({ .order = order, .guBand = guBand.c_str(), .roam = in->roam,
        .srvDomain = in->srvDomain, .lteBand = lteBand.c_str(), .reserved = "," });
    return SendAtCommandExpectOk(__func__, command.c_str()) == 0 ? 0 : -1;
}

} // extern "C"
