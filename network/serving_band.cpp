// The band of the serving cell: the host's query, the fixed band-mode
// capability, and the serving-band record a data registration in a new
// cell sends while the screen is on.
#include <array>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "at_channel.h"
#include "at_tok.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace {

constexpr int32_t ZQD_KIND_SERVING_BAND = 241;
constexpr size_t SERVING_TEXT_MAX = 19;

// The values of the last serving-band query of a modem.
struct LastServingBand {
    std::mutex mutex;
    char tech = 0;
    int32_t arfcn = 0;
    int32_t sinr = 0;
    int32_t pci = 0;
};
std::array<LastServingBand, MODEM_MAX> g_lastServingBand {};

// The band of a channel number by the technology name, -1 when none.
int32_t BandOfChannel(const char *tech, int32_t channel)
{
    if (strcmp(tech, "WCDMA") == 0) {
        return CalculateWCDMABandByArfcn(channel);
    }
    if (strcmp(tech, "LTE") == 0) {
        return CalculateLteBandByEarfcn(channel);
    }
    if (strcmp(tech, "TD_SCDMA") == 0) {
        return CalculateTdscdmaBandByArfcn(channel);
    }
    if (strcmp(tech, "NR") == 0) {
        return CalculateNrBandByArfcn(channel);
    }
    return -1;
}

// ^MONSC: <tech>,<mcc>,<mnc>,... : the answer line after the three first fields.
struct MonscCursor {
    AtResponsePtr resp;
    char *cur = nullptr;
    char *tech = nullptr;
};

bool QueryMonsc(MonscCursor &out)
{
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^MONSC", "^MONSC:", &resp);
    out.resp.reset(resp);
    if (ret != 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        return false;
    }
    out.cur = resp->intermediates->line;
    char *skipped = nullptr;
    return AtTokStart(&out.cur) == 0 && AtTokNextStr(&out.cur, &out.tech) == 0 &&
        AtTokNextStr(&out.cur, &skipped) == 0 && AtTokNextStr(&out.cur, &skipped) == 0;
}

// Reads and drops `count` fields.
bool Skip(char **cur, int32_t count)
{
    char *skipped = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        if (AtTokNextStr(cur, &skipped) != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" {

void RequestQueryServiceCellBand(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    MonscCursor monsc;
    if (!QueryMonsc(monsc)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] get band fail.", __func__);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    int32_t value = 0;
    int32_t band = -1;
    const char *tech = monsc.tech;
    if (strcmp(tech, "GSM") == 0) {
        band = AtTokNextInt(&monsc.cur, &value) == 0 ? value : -1;
    } else if (strcmp(tech, "WCDMA") == 0 || strcmp(tech, "LTE") == 0 || strcmp(tech, "TD_SCDMA") == 0 ||
        strcmp(tech, "NR") == 0) {
        band = AtTokNextInt(&monsc.cur, &value) == 0 ? BandOfChannel(tech, value) : -1;
    } else {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Unkonwn Radio Access Technology");
    }
    if (band < 0 || strlen(tech) > SERVING_TEXT_MAX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "band is null!");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    char techText[SERVING_TEXT_MAX + 1] = {0};
    char bandText[SERVING_TEXT_MAX + 1] = {0};
    (void)snprintf(techText, sizeof(techText), "%s", tech);
    (void)snprintf(bandText, sizeof(bandText), "%d", band);
    const char *reply[2] = { techText, bandText };
    CompleteRequest(token, VRIL_E_SUCCESS, reply, sizeof(reply));
}

void RequestQueryAvailableBandMode(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    const int32_t reply[2] = { 2, 0 };
    CompleteRequest(token, VRIL_E_SUCCESS, reply, sizeof(reply));
}

void QueryServiceCellBand(void)
{
    int32_t modemId = GetOstrelModemId();
    MonscCursor monsc;
    if (!QueryMonsc(monsc)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] get band fail.", __func__);
        return;
    }
    const char *tech = monsc.tech;
    int32_t band = -1;
    int32_t arfcn = 0;
    if (strcmp(tech, "GSM") == 0) {
        if (AtTokNextInt(&monsc.cur, &band) != 0 || AtTokNextInt(&monsc.cur, &arfcn) != 0) {
            band = -1;
        }
    } else if (strcmp(tech, "WCDMA") == 0 || strcmp(tech, "LTE") == 0 || strcmp(tech, "NR") == 0) {
        band = AtTokNextInt(&monsc.cur, &arfcn) == 0 ? BandOfChannel(tech, arfcn) : -1;
    }
    if (band < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "band is null!");
        return;
    }
    int32_t pci = -1;
    int32_t sinr = -188;
    bool ok = true;
    if (strcmp(tech, "LTE") == 0) {
        ok = Skip(&monsc.cur, 1) && AtTokNextHexInt(&monsc.cur, &pci) == 0;
    } else if (strcmp(tech, "NR") == 0) {
        ok = Skip(&monsc.cur, 2) && AtTokNextHexInt(&monsc.cur, &pci) == 0 && Skip(&monsc.cur, 3) &&
            AtTokNextInt(&monsc.cur, &sinr) == 0;
    }
    if (!ok) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "get band fail.");
        return;
    }
    LastServingBand &last = g_lastServingBand[modemId];
    std::lock_guard<std::mutex> lock(last.mutex);
    bool changed = last.tech != tech[0] || last.arfcn != arfcn || last.sinr != sinr || last.pci != pci;
    if (changed && GetScreenState() == 1) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d band: %d, arfcn: %d, sinr: %d, pci: %d", __func__, modemId, band,
            arfcn, sinr, pci);
        ReportZqdRecord(ZQD_KIND_SERVING_BAND, { band, arfcn, sinr, pci });
    }
    last.tech = tech[0];
    last.arfcn = arfcn;
    last.sinr = sinr;
    last.pci = pci;
}

} // extern "C"
