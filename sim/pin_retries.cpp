// The PIN, PUK and SIM-lock retry counters of each modem, the PIN-failure
// flag of the card power cycle, and the silent PIN verification.
#include <array>
#include <atomic>
#include <cstring>

#include "at_channel.h"
#include "at_tok.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"
#include "sim_status_internal.h"

namespace {

// Written by the modem's command threads only.
std::array<std::array<int32_t, PIN_RETRY_COUNT>, MODEM_MAX> g_pinPukRetriesInt { {
    { -1, -1, -1, -1 },
    { -1, -1, -1, -1 },
    { -1, -1, -1, -1 },
} };

std::array<std::atomic<int32_t>, MODEM_MAX> g_simPinFailFlag {};

} // namespace

extern "C" {

void RefreshNumRetries(void)
{
    // The counters are not read in this build: nothing is refreshed, and the
    // parameters keep what they hold.
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d retry counters not available", __func__, GetOstrelModemId());
}

int32_t *GetPinPukRetriesIntAddr(void)
{
    return g_pinPukRetriesInt[GetOstrelModemId()].data();
}

// ^CPIN: <code>,[<count>],<puk1>,<pin1>,<puk2>,<pin2>
int32_t GetNumRetriesForAllPins(int32_t row[PIN_RETRY_COUNT])
{
    AtResponse *answer = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^CPIN?", "^CPIN:", &answer);
    AtResponsePtr guard(answer);
    char *line = SimAnswerLineOrLog(ret, answer, __func__);
    if (line == nullptr) {
        return -1;
    }
    // The code text and the count are skipped as they stand, up to the second comma.
    char *cursor = strchr(line, ',');
    cursor = cursor == nullptr ? nullptr : strchr(cursor + 1, ',');
    if (cursor == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "line is NULL");
        return -1;
    }
    cursor++;
    constexpr int32_t kOrder[PIN_RETRY_COUNT] = { PIN_RETRY_PUK1, PIN_RETRY_PIN1, PIN_RETRY_PUK2, PIN_RETRY_PIN2 };
    for (int32_t index : kOrder) {
        if (AtTokNextInt(&cursor, &row[index]) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt error");
            return -1;
        }
    }
    return 0;
}

int32_t GetSimPinFailFlag(void)
{
    return g_simPinFailFlag[GetOstrelModemId()].load(std::memory_order_relaxed);
}

void SetSimPinFailFlag(int32_t flag)
{
    g_simPinFailFlag[GetOstrelModemId()].store(flag, std::memory_order_relaxed);
}

void VerifySimPin(void *param)
{
    (void)param;
    // Silent verification needs the PIN the SIM kernel driver keeps, which
    // this build does not read: the card waits for the host's PIN.
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d no stored PIN to verify", __func__, GetOstrelModemId());
}

} // extern "C"
