// The session ids of the card's applications, as the modem numbers them.
#include <array>
#include <cstring>

#include "at_channel.h"
#include "at_tok.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"
#include "sim_status_internal.h"

namespace {

constexpr int32_t SESSION_IDS = 3;

// Written and read by the modem's command threads.
std::array<std::array<int32_t, SESSION_IDS>, MODEM_MAX> g_simAppsSessionId {};

} // namespace

extern "C" {

int32_t *GetSimAppsSessionIdAddr(void)
{
    return g_simAppsSessionId[GetOstrelModemId()].data();
}

void ClearSimAppsSessionId(void)
{
    g_simAppsSessionId[GetOstrelModemId()].fill(0);
}

void GetSimAppsSessionId(void)
{
    int32_t modemId = GetOstrelModemId();
    AtResponse *answer = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^CARDSESSION?", "^CARDSESSION:", &answer);
    AtResponsePtr guard(answer);
    char *line = SimAnswerLineOrLog(ret, answer, __func__);
    if (line == nullptr) {
        return;
    }
    // ^CARDSESSION: <name>,<id>,<name>,<id>,<name>,<id>   ids read so far stay on a failure
    char *cursor = line;
    if (AtTokStart(&cursor) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokStart error", __func__, modemId);
        return;
    }
    std::array<int32_t, SESSION_IDS> &ids = g_simAppsSessionId[modemId];
    for (int32_t i = 0; i < SESSION_IDS; i++) {
        char *name = nullptr;
        int32_t id = 0;
        if (AtTokNextStr(&cursor, &name) != 0 || AtTokNextInt(&cursor, &id) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d session id %d error", __func__, modemId, i);
            return;
        }
        ids[i] = id;
    }
}

} // extern "C"
