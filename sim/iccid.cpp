// The card identity of each modem: the ICCID store, whether the last card
// report found a different card, and the pre-ICCID property of the slot.
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"
#include "sim_testing.h"

namespace {

constexpr size_t ICCID_TEXT_LEN = 21; // twenty digits and the terminator
constexpr int32_t MODEMS_WITH_PREICCID = 2;

// Plain text slots: written by one thread of the modem at a time, read by
// its others.
char g_iccid[MODEM_MAX][ICCID_TEXT_LEN] = {};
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

} // namespace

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

void SetIccidForTest(const char *iccid)
{
    snprintf(g_iccid[GetOstrelModemId()], ICCID_TEXT_LEN, "%s", iccid == nullptr ? "" : iccid);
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

int32_t IsDomesticCard(void)
{
    if (strncmp(GetIccid(), "8986", strlen("8986")) == 0) {
        return 1;
    }
    return strncmp(GetImsi(), "460", strlen("460")) == 0 ? 1 : 0;
}

} // extern "C"
