// The SIM status read with "AT+CPIN?", the poll that follows radio on, the
// card mode and the card-type triple. The retry counters of a blocked PIN
// and the host's card status belong to the PIN and card-status code.
#include <array>
#include <atomic>
#include <cstring>

#include "at_channel.h"
#include "at_tok.h"
#include "card_status.h"
#include "dovetel.h"
#include "modem_control.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "sim_services.h"
#include "sim_status_internal.h"

namespace {

enum : int32_t {
    PIN_STATE_UNKNOWN = VRIL_PINSTATE_UNKNOWN,
    PIN_STATE_NOT_VERIFIED = VRIL_PINSTATE_NOT_VERIFIED,
    PIN_STATE_VERIFIED = VRIL_PINSTATE_VERIFIED,
    PIN_STATE_DISABLED = VRIL_PINSTATE_DISABLED,
    PIN_STATE_BLOCKED = VRIL_PINSTATE_BLOCKED,
};

constexpr int32_t CME_SIM_NOT_INSERTED = 10;
constexpr int32_t CME_SIM_FAILURE = 13;
constexpr struct timeval POLL_INTERVAL = { 1, 0 };

struct CpinRow {
    const char *text;
    int32_t status;
};

// In the order the texts are compared.
constexpr CpinRow kCpinRows[] = {
    { "SIM PIN", SIM_STATUS_PIN },
    { "SIM PUK", SIM_STATUS_PUK },
    { "PH-NET PIN", SIM_STATUS_PH_NET_PIN },
    { "PH-NET PUK", SIM_STATUS_PH_NET_PUK },
    { "PH-NETSUB PIN", SIM_STATUS_PH_NETSUB_PIN },
    { "PH-NETSUB PUK", SIM_STATUS_PH_NETSUB_PUK },
    { "PH-SP PIN", SIM_STATUS_PH_SP_PIN },
    { "PH-SP PUK", SIM_STATUS_PH_SP_PUK },
    { "PH-CP PIN", SIM_STATUS_PH_CORP_PIN },
    { "PH-CORP PIN", SIM_STATUS_PH_CORP_PIN },
    { "PH-CP PUK", SIM_STATUS_PH_CORP_PUK },
    { "PH-CORP PUK", SIM_STATUS_PH_CORP_PUK },
    { "PH-FSIM PIN", SIM_STATUS_PH_FSIM_PIN },
    { "PH-FSIM PUK", SIM_STATUS_PH_FSIM_PUK },
    { "READY", SIM_STATUS_READY },
};

std::array<std::atomic<int32_t>, MODEM_MAX> g_pin1State {};

// +CPIN: <code>
int32_t StatusOfCpinLine(char *line)
{
    char *cursor = line;
    char *code = nullptr;
    if (AtTokStart(&cursor) != 0 || AtTokNextStr(&cursor, &code) != 0) {
        return SIM_STATUS_NOT_READY;
    }
    for (const CpinRow &row : kCpinRows) {
        if (strcmp(code, row.text) == 0) {
            return row.status;
        }
    }
    return SIM_STATUS_ABSENT;
}

void UpdatePin1State(int32_t modemId, int32_t status)
{
    std::atomic<int32_t> &pin1 = g_pin1State[modemId];
    if (status == SIM_STATUS_PIN) {
        pin1.store(PIN_STATE_NOT_VERIFIED, std::memory_order_relaxed);
    } else if (status == SIM_STATUS_PUK) {
        pin1.store(PIN_STATE_BLOCKED, std::memory_order_relaxed);
    } else if (status == SIM_STATUS_READY || (status >= SIM_STATUS_PH_NET_PIN && status <= SIM_STATUS_PH_FSIM_PUK)) {
        int32_t old = pin1.load(std::memory_order_relaxed);
        if (old == PIN_STATE_UNKNOWN) {
            pin1.store(PIN_STATE_DISABLED, std::memory_order_relaxed);
        } else if (old == PIN_STATE_NOT_VERIFIED || old == PIN_STATE_BLOCKED) {
            pin1.store(PIN_STATE_VERIFIED, std::memory_order_relaxed);
        }
    }
}

} // namespace

char *SimAnswerLineOrLog(int32_t ret, const AtResponse *answer, const char *logName)
{
    if (ret != 0 || answer == nullptr || answer->success == 0 || answer->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", logName, GetOstrelModemId(), ret);
        return nullptr;
    }
    return answer->intermediates->line;
}

extern "C" {

SimStatus GetSimStatus(void)
{
    int32_t modemId = GetOstrelModemId();
    VrilRadioState radioState = CurrentStateWithModemId(modemId);
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d CurrentState() = %d", "GetSimStatus", modemId, radioState);
    if (radioState == VRIL_RADIO_STATE_UNAVAILABLE) {
        return SIM_STATUS_NOT_READY;
    }
    AtResponse *answer = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT+CPIN?", "+CPIN:", &answer);
    AtResponsePtr guard(answer);
    int32_t cmeError = -1;
    if (ret == 0 && answer != nullptr) {
        cmeError = GetAtCmeError(answer);
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d response: %d", "GetSimStatusFromAt", modemId, cmeError);
    }
    int32_t status;
    if (ret != 0 || answer == nullptr) {
        status = SIM_STATUS_NOT_READY;
    } else if (cmeError == CME_SIM_NOT_INSERTED) {
        return SIM_STATUS_ABSENT;
    } else if (cmeError == CME_SIM_FAILURE) {
        // A card failure with PIN1 attempts left is a card still starting;
        // without them the PUK is wanted. Unreadable counters: no card.
        int32_t *row = GetPinPukRetriesIntAddr();
        if (GetNumRetriesForAllPins(row) != 0) {
            return SIM_STATUS_ABSENT;
        }
        status = row[PIN_RETRY_PIN1] == 0 ? SIM_STATUS_PUK : SIM_STATUS_NOT_READY;
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d CME_SIM_FAILURE pin1_retries = %d, puk1_retries = %d",
            "GetSimStatusFromResponse", modemId, row[PIN_RETRY_PIN1], row[PIN_RETRY_PUK1]);
        guard.reset();
        RefreshNumRetries();
        return status;
    } else if (cmeError != 0) {
        status = SIM_STATUS_NOT_READY;
    } else if (answer->intermediates == nullptr) {
        status = SIM_STATUS_NOT_READY;
    } else {
        status = StatusOfCpinLine(answer->intermediates->line);
        if (status == SIM_STATUS_ABSENT) {
            return SIM_STATUS_ABSENT;
        }
    }
    UpdatePin1State(modemId, status);
    if (status >= SIM_STATUS_PH_NET_PIN && status <= SIM_STATUS_PH_FSIM_PUK && IsFactoryVersion()) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d not show simlock in factory, set ret from %d to ready",
            "GetSimStatusFromResponse", modemId, status);
        status = SIM_STATUS_READY;
    }
    guard.reset();
    RefreshNumRetries();
    return status;
}

void PollSimState(void *)
{
    int32_t modemId = GetOstrelModemId();
    int32_t status = GetSimStatus();
    if (CurrentStateWithModemId(modemId) != VRIL_RADIO_STATE_ON_SIM_NOT_READY) {
        return;
    }
    // The radio may be switched off on another channel meanwhile: the move
    // happens only from the state just seen.
    if (status == SIM_STATUS_NOT_READY) {
        RequestAsyncTimedCallback(PollSimState, nullptr, &POLL_INTERVAL, 0);
    } else if (status == SIM_STATUS_READY) {
        SetRadioStateIf(VRIL_RADIO_STATE_ON_SIM_NOT_READY, VRIL_RADIO_STATE_SIM_READY);
    } else {
        SetRadioStateIf(VRIL_RADIO_STATE_ON_SIM_NOT_READY, VRIL_RADIO_STATE_SIM_LOCKED_OR_ABSENT);
    }
}

int32_t GetUiccType(void)
{
    int32_t modemId = GetOstrelModemId();
    if (CurrentStateWithModemId(modemId) == VRIL_RADIO_STATE_UNAVAILABLE) {
        return 0;
    }
    AtResponse *answer = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^CARDMODE", "^CARDMODE:", &answer);
    AtResponsePtr guard(answer);
    // ^CARDMODE: <mode>   1 or 2; anything else is unknown
    char *cursor = SimAnswerLineOrLog(ret, answer, __func__);
    if (cursor == nullptr) {
        return 0;
    }
    if (AtTokStart(&cursor) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokStart error");
        return 0;
    }
    int32_t mode = 0;
    if (AtTokNextInt(&cursor, &mode) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt error");
        return 0;
    }
    return mode == 1 || mode == 2 ? mode : 0;
}

VrilPinState GetPin1State(void)
{
    return g_pin1State[GetOstrelModemId()].load(std::memory_order_relaxed);
}

int32_t GetCardType(int32_t *cardMode, int32_t *hasC, int32_t *hasG)
{
    int32_t modemId = GetOstrelModemId();
    if (cardMode == nullptr || hasC == nullptr || hasG == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "Input param is NULL");
        return -1;
    }
    if (GetDovetelSimSciChgFlag() == 1 || GetSimChangeFlag() != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d simscichg is running, fail", __func__, modemId);
        return -1;
    }
    // A closed eSIM or one with only its dummy profile has no application
    // the modem could describe.
    if (GetSimSlotByModemId(modemId) == 1 && GetCardIsEsim() != 0 &&
        (GetCloseEsimFlag() == 1 || GetCardDummyProfile() != 0)) {
        *cardMode = 0;
        *hasC = 0;
        *hasG = 0;
        SetCardTypeTriple(0, 0, 0);
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL,
            "[%s] m%d, close esim or dummyProfile, not send at, CardType set to (0,0,0)", __func__, modemId);
        return 0;
    }
    AtResponse *answer = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^CARDTYPEEX?", "^CARDTYPEEX:", &answer);
    AtResponsePtr guard(answer);
    // ^CARDTYPEEX: <cardMode>,<hasC>,<hasG>
    char *cursor = SimAnswerLineOrLog(ret, answer, __func__);
    if (cursor == nullptr) {
        return -1;
    }
    int32_t mode = 0;
    int32_t c = 0;
    int32_t g = 0;
    if (AtTokStart(&cursor) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokStart(&line) failed");
        return -1;
    }
    if (AtTokNextInt(&cursor, &mode) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt cardMode failed");
        return -1;
    }
    if (AtTokNextInt(&cursor, &c) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt hasC failed");
        return -1;
    }
    if (AtTokNextInt(&cursor, &g) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt hasG failed");
        return -1;
    }
    *cardMode = mode;
    *hasC = c;
    *hasG = g;
    SetCardTypeTriple(mode, c, g);
    return 0;
}

void RequestQueryCardType(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    if (CurrentStateWithModemId(modemId) == VRIL_RADIO_STATE_UNAVAILABLE) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    int32_t cardMode = -1;
    int32_t hasC = -1;
    int32_t hasG = -1;
    GetCardTypeTriple(&cardMode, &hasC, &hasG);
    bool cached = cardMode != -1 && hasC != -1 && hasG != -1 && hasC + hasG != 0;
    if (!cached && GetCardType(&cardMode, &hasC, &hasG) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "GetCardType error");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (GetSimstState() == SIMST_STATE_INVALID && cardMode == 0 && hasC == 0 && hasG == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cardtype 0, modem yet no card", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    int32_t cardType = (cardMode << 4) | (hasC << 1) | hasG;
    CompleteRequest(token, VRIL_E_SUCCESS, &cardType, sizeof(cardType));
}

} // extern "C"
