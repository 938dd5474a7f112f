// The card identity of each modem: the ICCID store, whether the last card
// report found a different card, and the pre-ICCID property of the slot.
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "at_channel.h"
#include "at_tok.h"
#include "card_status.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"
#include "iccid_internal.h"
#include "sim_status_internal.h"

namespace {

constexpr size_t ICCID_PREFIX_LEN = 7;
constexpr int32_t MODEMS_WITH_PREICCID = 2;
constexpr int32_t ESIM_PHYSICAL_SLOT = 1;

// Set by the ICCID report; 0 while no different card has been seen.
std::array<std::atomic<int32_t>, MODEM_MAX> g_isIccidChanged {};
// 1 until a new pre-ICCID is stored, and again after a SIM data reset.
int32_t g_isUpdateIccidStatus[MODEMS_WITH_PREICCID] = { 1, 1 };

struct PreiccidRow {
    int32_t slot;
    const char *key;
};
constexpr PreiccidRow kPreiccidRows[] = {
    { 0, "ril.gsm.sim.preiccid_0" },
    { 1, "ril.gsm.sim.preiccid_1" },
};

// A closed eSIM, or its dummy profile, in physical slot 1 has no ICCID the
// host may see: whatever the modem gives is dropped.
bool IsIccidHiddenByEsim(int32_t modemId)
{
    return GetSimSlotByModemId(modemId) == ESIM_PHYSICAL_SLOT && GetCardIsEsim() != 0 &&
        (GetCloseEsimFlag() == 1 || GetCardDummyProfile() != 0);
}

} // namespace

char g_iccid[MODEM_MAX][ICCID_TEXT_LEN] = {};

extern "C" {

int32_t IsIccidChanged(void)
{
    return g_isIccidChanged[GetOstrelModemId()].load(std::memory_order_relaxed);
}

const char *GetIccid(void)
{
    return g_iccid[GetOstrelModemId()];
}

void ClearIccid(void)
{
    g_iccid[GetOstrelModemId()][0] = '\0';
}

int32_t IsIccidEmpty(void)
{
    return g_iccid[GetOstrelModemId()][0] == '\0' ? 1 : 0;
}

int32_t *GetIsUpdateIccidStatusAddr(void)
{
    int32_t modemId = GetOstrelModemId();
    return modemId < MODEMS_WITH_PREICCID ? &g_isUpdateIccidStatus[modemId] : nullptr;
}

void SavePreiccidToProp(const char *value)
{
    int32_t slot = GetSimSlotByModemId(GetOstrelModemId());
    for (const PreiccidRow &row : kPreiccidRows) {
        if (row.slot == slot) {
            property_set(row.key, value == nullptr ? "" : value);
            return;
        }
    }
}

// AT^ICCID? -> ^ICCID: <iccid>   the first 20 characters are kept
int32_t GetIccidByAt(void)
{
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d", __func__, modemId);
    AtResponse *answer = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^ICCID?", "^ICCID:", &answer);
    AtResponsePtr guard(answer);
    char *cursor = SimAnswerLineOrLog(ret, answer, __func__);
    if (cursor == nullptr) {
        return -1;
    }
    if (AtTokStart(&cursor) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d ICCID AtTokStart error", __func__, modemId);
        return -1;
    }
    char *iccid = nullptr;
    if (AtTokNextStr(&cursor, &iccid) != 0 || iccid == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d ICCID AtTokNextStr error", __func__, modemId);
        return -1;
    }
    snprintf(g_iccid[modemId], ICCID_TEXT_LEN, "%.20s", iccid);
    if (IsIccidHiddenByEsim(modemId)) {
        g_iccid[modemId][0] = '\0';
    }
    return 0;
}

void SavePreiccidValueToProp(void)
{
    char prefix[ICCID_PREFIX_LEN + 1] = {0};
    snprintf(prefix, sizeof(prefix), "%s", GetIccid());
    SavePreiccidToProp(prefix);
}

int32_t IsDomesticCard(void)
{
    if (strncmp(GetIccid(), "8986", strlen("8986")) == 0) {
        return 1;
    }
    return strncmp(GetImsi(), "460", strlen("460")) == 0 ? 1 : 0;
}

} // extern "C"
