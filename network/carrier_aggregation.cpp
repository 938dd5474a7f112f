// Carrier aggregation and LAA: the switches read by the modem set-up and the
// CA check of each data registration, which turns LTE into LTE_CA while a
// secondary cell is active.
#include <array>
#include <atomic>
#include <cstdint>

#include "at_channel.h"
#include "at_tok.h"
#include "network_services.h"
#include "registration_internal.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace {

constexpr int32_t LCACELL_TOKENS = 8;
constexpr size_t LCACELL_TOKEN_SIZE = 8;
constexpr int32_t ZQD_KIND_CA_STATE = 305;
constexpr int64_t CA_CID_CAP = 0x7FFFFFFF;

std::array<std::atomic<int32_t>, MODEM_MAX> g_lastCaState {};

} // namespace

// The CA state of each modem's last data registration.
std::array<std::atomic<int32_t>, MODEM_MAX> g_caStateResp {};

extern "C" {

bool IsSupportLaaEnable(void)
{
    return PropertyIsTrue("ro.config.ril.zv_laaplus", "false");
}

// ^LCACELL: "<cell1>","<cell2>",...,"<cell8>"   a '1' at position 2, 4 or 6 of a
// secondary cell's flags means that cell is active.
int32_t GetLteCaState(void)
{
    int32_t modemId = GetOstrelModemId();
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^LCACELL?", "^LCACELL:", &resp);
    AtResponsePtr guard(resp);
    if (ret != 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d get error", __func__, modemId);
        return 0;
    }
    char *cur = resp->intermediates->line;
    if (AtTokStart(&cur) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "parse LCACELL error");
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d get error", __func__, modemId);
        return 0;
    }
    char cells[LCACELL_TOKENS][LCACELL_TOKEN_SIZE] = {};
    for (int32_t i = 0; i < LCACELL_TOKENS; ++i) {
        if (AtTokNextStrNew(&cur, cells[i], LCACELL_TOKEN_SIZE) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d get response[%d] error", __func__, modemId, i);
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "parse LCACELL error");
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d get error", __func__, modemId);
            return 0;
        }
    }
    // The first token is the primary cell: it says nothing about aggregation.
    for (int32_t i = 1; i < LCACELL_TOKENS; ++i) {
        for (size_t pos : { 2u, 4u, 6u }) {
            if (cells[i][pos] == '1') {
                return 1;
            }
        }
    }
    return 0;
}

// The bandwidth rule and the MIMO tracking are not served by this build:
// the CA state always comes from the secondary cells.
void ProcCaStatusChange(RegStatusInfo *ps)
{
    if (ps == nullptr) {
        return;
    }
    int32_t modemId = GetOstrelModemId();
    int64_t cid = 0;
    int32_t lac = 0;
    if (IsRegistered(ps->stat)) {
        cid = ps->cid > CA_CID_CAP ? CA_CID_CAP : ps->cid;
        lac = ps->lac;
    }
    int32_t state = GetLteCaState();
    if (state != g_lastCaState[modemId].load(std::memory_order_relaxed)) {
        ReportZqdCountedRecord(ZQD_KIND_CA_STATE, { state, lac, static_cast<int32_t>(cid) });
    }
    g_lastCaState[modemId].store(state, std::memory_order_relaxed);
    g_caStateResp[modemId].store(state, std::memory_order_relaxed);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d g_lastCaState=%d, psCid=%08x", __func__, modemId, state,
        static_cast<uint32_t>(cid));
    if (state == 1 && ps->act == VRIL_RAT_LTE) {
        ps->act = VRIL_RAT_LTE_CA;
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d CA is activated.", __func__, modemId);
    }
}

} // extern "C"
