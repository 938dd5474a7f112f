// The card as the host sees it (GET_SIM_STATUS and the ATR request), the
// per-modem card record, the small card facts the modem reports on its own,
// and the card-status stream to the booster service.
#include "card_status.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>

#include "at_channel.h"
#include "at_tok.h"
#include "cdma_side.h"
#include "ext_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "sim_services.h"
#include "vril_unsol_ids.h"

namespace {

constexpr int32_t SIM_STATUS_COUNT = 15;
constexpr int32_t CARD_TEMPLATE_APPS = 3;

constexpr VrilAppStatus App(int32_t type, int32_t state, int32_t perso, int32_t pin1)
{
    return VrilAppStatus { type, state, perso, nullptr, nullptr, 0, pin1, 0 };
}

// The application of each SimStatus; pin1 is replaced by the live PIN1 state when copied.
const VrilAppStatus g_simAppStatusTemplate[SIM_STATUS_COUNT] = {
    App(0, 0, 0, 0),    // absent
    App(1, 1, 0, 0),    // not ready
    App(1, 5, 2, 0),    // ready
    App(1, 2, 0, 1),    // PIN
    App(1, 3, 0, 4),    // PUK
    App(1, 4, 3, 1),    // network PIN
    App(1, 4, 8, 4),    // network PUK
    App(1, 4, 4, 1),    // network subset PIN
    App(1, 4, 9, 4),    // network subset PUK
    App(1, 4, 6, 1),    // service provider PIN
    App(1, 4, 11, 4),   // service provider PUK
    App(1, 4, 5, 1),    // corporate PIN
    App(1, 4, 10, 4),   // corporate PUK
    App(1, 4, 7, 1),    // SIM PIN
    App(1, 4, 12, 4),   // SIM PUK
};

// The card record of one modem: words read and written by the reader and
// the command threads, texts and the triple under the lock.
struct CardRecord {
    std::mutex lock;
    int32_t cardMode = -1; // the card-type triple is unknown until the modem gives it
    int32_t hasC = -1;
    int32_t hasG = -1;
    char eid[CARD_EID_TEXT_LEN] = {};
    char atr[CARD_ATR_TEXT_LEN] = {};
    int32_t ustLen = 0; // the USIM service table read once per card session
    uint8_t ust[CARD_UST_MAX_LEN] = {};
    std::atomic<uint8_t> dummyProfile { 0 };
    std::atomic<uint8_t> isEsim { 0 };
    std::atomic<uint8_t> cardPresent { 0 };
    std::atomic<int32_t> esimSwitchStep { 0 };
    std::atomic<int32_t> passThrough { 0 };
};
std::array<CardRecord, MODEM_MAX> g_cardCurState;

std::array<std::atomic<SimStatus>, MODEM_MAX> g_newSimStatus {};
std::array<std::atomic<SimStatus>, MODEM_MAX> g_oldSimStatus {};
std::array<std::atomic<SimStatus>, MODEM_MAX> g_lastReportedStatus {};
std::array<std::atomic<int32_t>, MODEM_MAX> g_5gReportFlag {};
std::array<std::atomic<uint8_t>, MODEM_MAX> g_simInvalid {};
std::array<std::atomic<uint8_t>, MODEM_MAX> g_superCard {};
std::array<std::atomic<int32_t>, MODEM_MAX> g_simZumboInit {};
std::array<std::atomic<int32_t>, MODEM_MAX> g_delayCompleteDone {};
std::array<std::atomic<int32_t>, MODEM_MAX> g_simHotplugState {};

// The status reading of a card-status request and the silent PIN
// verification run under this lock, so that they never interleave on a modem.
std::array<std::mutex, MODEM_MAX> g_verifyPinMutex;

// What the booster stream keeps of a modem: the last card status sent, its
// slot, and the repeats done (SIM_BOOSTER_REPEATS = stopped).
struct BoosterKeep {
    std::mutex lock;
    int32_t slot = 0;
    int32_t counter = SIM_BOOSTER_REPEATS;
    bool sentOnce = false;
    std::array<uint8_t, BOOSTER_CARD_STATUS_LEN> repeat {}; // what the repeats send
    std::array<uint8_t, BOOSTER_CARD_STATUS_LEN> last {};   // what a booster start gets again
};
std::array<BoosterKeep, MODEM_MAX> g_booster;

constexpr int32_t ZQD_KIND_SIM_STATUS = 503;
constexpr int32_t ZQD_KIND_ATR = 501;
constexpr int32_t ZQD_ATR_CHARS = 65;
constexpr size_t ZQD_SIM_STATUS_WORDS = 5;  // 20 bytes: the kind, the statuses and the tray word
constexpr size_t ZQD_ATR_WORDS = 68;        // 272 bytes: the kind, the count, the characters and one spare word
static_assert(ZQD_ATR_WORDS == 1 + 1 + ZQD_ATR_CHARS + 1, "the ATR record keeps one spare word");
constexpr int32_t CARD_INVALID_SWCHECK = 38;
constexpr uint32_t CARD_MEDIUM_ESIM = 3;
constexpr size_t CARD_IND_MEDIUM_OFFSET = 172;
constexpr size_t CARD_IND_HASC_OFFSET = 180;
constexpr size_t CARD_IND_HASG_OFFSET = 181;
constexpr size_t CARD_IND_ICCID_OFFSET = 182;
constexpr size_t CARD_ICCID_BYTES = 10;
constexpr size_t CARD_ICCID_TEXT_LEN = 21;
constexpr const char *DUMMY_PROFILE_ICCID = "8900000000000000003F";
constexpr long REPEAT_DELAY_US = 500000;
constexpr uint16_t SIM_BOOSTER_TAG_SLOT = 0x0400;
constexpr uint16_t SIM_BOOSTER_TAG_LENGTH = 0x0401;
constexpr uint8_t SIM_BOOSTER_TAG_DATA = 2;
constexpr size_t SIM_BOOSTER_MAX_PAYLOAD = SIM_BOOSTER_BUFFER_LEN - SIM_BOOSTER_FRAME_HEADER_LEN;

// Offsets of the packed booster card status.
constexpr size_t BCS_NUM_APPS = 4;
constexpr size_t BCS_ATR_LEN = 5;
constexpr size_t BCS_ICCID_LEN = 6;
constexpr size_t BCS_EID_LEN = 7;
constexpr size_t BCS_APPS = 8;
constexpr size_t BCS_APP_SIZE = 12;
constexpr size_t BCS_ATR = 44;
constexpr size_t BCS_ATR_BYTES = 33;
constexpr size_t BCS_ICCID = 77;
constexpr size_t BCS_EID = 87;
constexpr size_t BCS_EID_BYTES = 16;
constexpr size_t BCS_SLOT = 103;
constexpr size_t BCS_GSM_INDEX = 104;
constexpr size_t BCS_CDMA_INDEX = 105;
constexpr size_t BCS_IMS_INDEX = 106;
constexpr size_t BCS_HOTPLUG = 107;

void CopyText(char *dst, size_t size, const char *src)
{
    if (size == 0) {
        return;
    }
    size_t n = src == nullptr ? 0 : strnlen(src, size - 1);
    if (n > 0) {
        memcpy(dst, src, n);
    }
    dst[n] = '\0';
}

void PutInt32(uint8_t *at, int32_t value)
{
    memcpy(at, &value, sizeof(value));
}

// Hexadecimal text into at most maxBytes bytes, two digits a byte. An odd
// final digit is dropped, or with keepOddDigit kept as the high half of a
// last byte. Gives the text's length in whole bytes, at most maxBytes.
size_t HexTextToBytes(const char *text, uint8_t *out, size_t maxBytes, bool keepOddDigit)
{
    if (text == nullptr) {
        return 0;
    }
    size_t digits = strnlen(text, maxBytes * 2 + 1);
    size_t bytes = (keepOddDigit ? digits + 1 : digits) / 2;
    if (bytes > maxBytes) {
        bytes = maxBytes;
    }
    for (size_t i = 0; i < bytes; i++) {
        char low = 2 * i + 1 < digits ? text[2 * i + 1] : '0';
        out[i] = SemiByteCharsToByte(text[2 * i], low);
    }
    return digits / 2 > maxBytes ? maxBytes : digits / 2;
}

// Event record 503: the SIM status moved from what was last reported.
void ReportSimStatusEvent(SimStatus status, SimStatus lastReported)
{
    // The tray word stays 0: no card tray is supervised in this build.
    ReportZqdRecord(ZQD_KIND_SIM_STATUS, { status, GetHotPlugStatus(), lastReported, 0 }, ZQD_SIM_STATUS_WORDS);
}

// Event record 501: the characters of the ATR, one a word.
void ReportAtrEvent(const char *atr)
{
    // The count of characters, then the characters: the rest of the record stays 0.
    std::array<int32_t, 1 + ZQD_ATR_CHARS> body {};
    int32_t n = static_cast<int32_t>(strnlen(atr, ZQD_ATR_CHARS));
    body[0] = n;
    for (int32_t i = 0; i < n; i++) {
        body[1 + i] = static_cast<unsigned char>(atr[i]);
    }
    ReportZqdRecord(ZQD_KIND_ATR, body, ZQD_ATR_WORDS);
}

void SetAtrProperty(int32_t modemId, const char *atr)
{
    if (modemId == 0) {
        property_set("gsm.sim.zv_atr", atr);
    } else if (modemId == 1) {
        property_set("gsm.sim.zv_atr1", atr);
    }
}

// AT^CARDATR -> ^CARDATR: "<ATR as hexadecimal text>"
// On success the text is stored (first 64 characters), reported as event
// 501 and kept in the ATR parameter; 0, or -1 logged with nothing stored.
int32_t ReadCardAtr(int32_t modemId)
{
    AtResponse *answer = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^CARDATR", "^CARDATR:", &answer);
    AtResponsePtr guard(answer);
    if (ret != 0 || answer == nullptr || answer->success == 0 || answer->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, modemId, ret);
        return -1;
    }
    char *cursor = answer->intermediates->line;
    if (AtTokStart(&cursor) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokStart(&line) failed", __func__, modemId);
        return -1;
    }
    char *atr = nullptr;
    if (AtTokNextStr(&cursor, &atr) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokNextStr(&line, &atr) failed", __func__, modemId);
        return -1;
    }
    ReportAtrEvent(atr);
    SetCardAtr(atr);
    SetAtrProperty(modemId, atr);
    return 0;
}

// The card-type triple of the record, or a fresh "^CARDTYPEEX:" query when
// the record does not hold a usable one: a -1 marks it unknown, and a hasC
// equal to the negation of hasG (a card with one kind of application) is
// asked for again. 0 and the triple, or -1.
int32_t CardTypeForStatus(int32_t &cardMode, int32_t &hasC, int32_t &hasG)
{
    GetCardTypeTriple(&cardMode, &hasC, &hasG);
    bool known = cardMode != -1 && hasC != -1 && hasG != -1;
    if (known && hasC != !hasG) {
        return 0;
    }
    return GetCardType(&cardMode, &hasC, &hasG);
}

void FillApplication(VrilAppStatus &app, SimStatus status, int32_t appType, const char *aid)
{
    app = g_simAppStatusTemplate[status];
    app.pin1 = GetPin1State();
    app.appType = appType;
    app.aid = const_cast<char *>(aid);
}

// A card-status answer with the texts it points at, released together
// after the booster hand-off.
struct CardStatusAnswer {
    VrilCardStatus status;
    char atr[CARD_ATR_TEXT_LEN];
    char iccid[CARD_ICCID_TEXT_LEN];
    char eid[CARD_EID_TEXT_LEN];
};

void InitCardStatus(VrilCardStatus &card)
{
    card.cardState = VRIL_CARDSTATE_ABSENT;
    card.universalPinState = 0;
    card.gsmUmtsSubscriptionAppIndex = -1;
    card.cdmaSubscriptionAppIndex = -1;
    card.imsSubscriptionAppIndex = -1;
    card.numApplications = 0;
    for (auto &app : card.applications) {
        app = g_simAppStatusTemplate[SIM_STATUS_ABSENT];
    }
    card.physicalSlotId = -1;
    card.atr = nullptr;
    card.iccid = nullptr;
    card.eid = nullptr;
}

// The applications of a card that has one (cardMode 2 UICC, 1 ICC).
void FillCardApplications(VrilCardStatus &card, SimStatus status, int32_t modemId)
{
    if (IsClInterworkModeWithModemId(modemId)) {
        card.gsmUmtsSubscriptionAppIndex = 0;
        card.numApplications = 1;
        card.applications[0] = g_simAppStatusTemplate[status];
        card.applications[0].pin1 = GetPin1State();
        SimAppType appType = GetUiccType();
        SetAppType(appType);
        if (appType == SIM_APP_TYPE_USIM) {
            card.applications[0].appType = VRIL_APPTYPE_USIM;
            card.applications[0].aid = const_cast<char *>(GetAidByAppType(VRIL_APPTYPE_USIM));
        }
        return;
    }
    int32_t cardMode = -1;
    int32_t hasC = -1;
    int32_t hasG = -1;
    if (CardTypeForStatus(cardMode, hasC, hasG) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d GetCardType fail", __func__, modemId);
        return;
    }
    if (cardMode != 1 && cardMode != 2) {
        return;
    }
    const bool uicc = cardMode == 2;
    int32_t filled = 0;
    if (hasC == 1) {
        int32_t type = uicc ? VRIL_APPTYPE_CSIM : VRIL_APPTYPE_RUIM;
        FillApplication(card.applications[filled], status, type, GetAidByAppType(type));
        card.cdmaSubscriptionAppIndex = filled++;
    }
    if (hasG == 1) {
        int32_t type = uicc ? VRIL_APPTYPE_USIM : VRIL_APPTYPE_SIM;
        FillApplication(card.applications[filled], status, type, GetAidByAppType(type));
        card.gsmUmtsSubscriptionAppIndex = filled++;
    }
    card.numApplications = filled;
    if (uicc) {
        GetSimAppsSessionId();
    }
}

// The operator build that shows no SIM lock to the user.
bool IsSimLockHidden()
{
    if (!PropertyIsTrue("const.odm.config.ril.ct_hide_simlock", "false")) {
        return false;
    }
    char optA[PROPERTY_VALUE_MAX] = {0};
    char optB[PROPERTY_VALUE_MAX] = {0};
    property_get("ro.config.ril.zv_opta", optA, "0");
    property_get("ro.config.ril.zv_optb", optB, "0");
    return strcmp(optA, "92") == 0 && strcmp(optB, "156") == 0;
}

// Holds the first PIN-locked answer back once, while the booster service
// has not announced itself, so that it sees the card before the host asks.
void DelayForBooster(const VrilCardStatus &card, int32_t modemId)
{
    if (card.applications[0].appState != VRIL_APPSTATE_PIN || g_simZumboInit[modemId].load() != 0) {
        return;
    }
    if (!PropertyIsTrue("const.radio.ril.sim.delay_sim_status_complete_flag", "false")) {
        return;
    }
    if (g_delayCompleteDone[modemId].exchange(1) != 0) {
        return;
    }
    const VrilEnv *env = GetRilEnvEx();
    env->LockState(VRIL_STATE_TYPE_SIM_PIN_INFO);
    sleep(3);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] booster not init, delay getcardstate complete end", __func__);
    env->UnlockState(VRIL_STATE_TYPE_SIM_PIN_INFO);
}

// Reads the status, stores it for the other subsystems and builds the
// answer. VRIL_E_SUCCESS and the answer, VRIL_E_GENERIC_FAILURE and the
// answer (still for the booster), or VRIL_E_GENERIC_FAILURE and no answer.
int32_t BuildCardStatus(int32_t modemId, int32_t slot, std::unique_ptr<CardStatusAnswer> &out)
{
    CardRecord &rec = g_cardCurState[modemId];
    std::lock_guard<std::mutex> verifyLock(g_verifyPinMutex[modemId]);
    SimStatus status = GetSimStatus();
    if (status < SIM_STATUS_ABSENT || status >= SIM_STATUS_COUNT) {
        status = SIM_STATUS_NOT_READY;
    }
    SimStatus lastReported = g_lastReportedStatus[modemId].load();
    if (status != lastReported) {
        ReportSimStatusEvent(status, lastReported);
    }
    g_lastReportedStatus[modemId].store(status);

    if (rec.dummyProfile.load() != 0 && slot == 1) {
        status = SIM_STATUS_ABSENT;
    }
    status = SimStatusBusyWaitProtect(status);
    g_newSimStatus[modemId].store(status);
    ClearSimPinInfoIfNeed();
    g_oldSimStatus[modemId].store(status);

    int32_t cardState = VRIL_CARDSTATE_PRESENT;
    int32_t hasApp = 1;
    if (status == SIM_STATUS_NOT_READY) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d RefreshCardInfoBySimStatus Failed", __func__, modemId);
        return VRIL_E_GENERIC_FAILURE;
    }
    if (status == SIM_STATUS_ABSENT) {
        cardState = VRIL_CARDSTATE_ABSENT;
        hasApp = 0;
        g_5gReportFlag[modemId].store(0);
    }
    cardState = AdjustEsimStatus(status, cardState);
    if (rec.cardPresent.load() == 0) {
        cardState = VRIL_CARDSTATE_ABSENT;
        hasApp = 0;
        status = SIM_STATUS_ABSENT;
    }
    if (rec.passThrough.load() == 1) {
        cardState = VRIL_CARDSTATE_PRESENT;
        hasApp = 0;
        status = SIM_STATUS_ABSENT;
    }

    auto answer = std::make_unique<CardStatusAnswer>();
    VrilCardStatus &card = answer->status;
    InitCardStatus(card);
    card.cardState = cardState;
    card.numApplications = hasApp;
    if (hasApp != 0) {
        FillCardApplications(card, status, modemId);
    }
    if (g_simInvalid[modemId].load() != 0) {
        card.cardState = VRIL_CARDSTATE_ERROR;
        card.numApplications = 0;
        status = SIM_STATUS_ABSENT;
    }

    // A card being verified silently is not described yet: the host asks again.
    if (VerifySimIfPin(status) != 0) {
        out = std::move(answer);
        return VRIL_E_GENERIC_FAILURE;
    }
    if (rec.cardPresent.load() != 0) {
        char atr[CARD_ATR_TEXT_LEN] = {0};
        GetCardAtr(atr, sizeof(atr));
        if (atr[0] == '\0') {
            ReadCardAtr(modemId);
        }
    }
    if (card.cardState != VRIL_CARDSTATE_ABSENT && GetIccidByAt() != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d GetIccidByAt fail", __func__, modemId);
    }
    if (rec.cardPresent.load() == 0) {
        ClearIccid();
        SetCardAtr(nullptr);
        SetCardEid(nullptr);
    }
    // The host reads the texts while the answer is lent; copies keep them
    // whole against a card report that rewrites the record meanwhile.
    CopyText(answer->iccid, sizeof(answer->iccid), GetIccid());
    GetCardAtr(answer->atr, sizeof(answer->atr));
    GetCardEid(answer->eid, sizeof(answer->eid));
    char scichg[PROPERTY_VALUE_MAX] = {0};
    property_get("odm.ril.sim.scichg_process", scichg, "");
    card.physicalSlotId = strcmp(scichg, "SCICHG") == 0 ? -1 : slot;
    card.atr = answer->atr;
    card.iccid = answer->iccid;
    card.eid = answer->eid;

    if (IsSimLockHidden()) {
        if (status >= SIM_STATUS_PH_NET_PIN && status <= SIM_STATUS_PH_CORP_PUK) {
            card.cardState = VRIL_CARDSTATE_ERROR;
        }
        for (int32_t i = 0; i < card.numApplications && i < VRIL_CARD_MAX_APPS; i++) {
            if (card.applications[i].appState == VRIL_APPSTATE_SUBSCRIPTION_PERSO) {
                card.applications[i].appState = VRIL_APPSTATE_UNKNOWN;
            }
        }
    }
    // The SUCI calculation mode is reported once per ready card: the flag
    // is cleared when the card goes absent.
    if (status == SIM_STATUS_READY) {
        SavePreiccidValueToProp();
    }
    if (status == SIM_STATUS_READY && g_5gReportFlag[modemId].load() == 0) {
        GetEfSuciCal();
        g_5gReportFlag[modemId].store(1);
    }
    out = std::move(answer);
    return VRIL_E_SUCCESS;
}

// Sends the kept record of a modem again; the caller holds its lock.
void SendBoosterRecord(const BoosterKeep &keep, const std::array<uint8_t, BOOSTER_CARD_STATUS_LEN> &record)
{
    RilToBoosterUnsol(static_cast<uint32_t>(keep.slot), SIM_BOOSTER_MSG_CARD_STATUS, record.data(),
        BOOSTER_CARD_STATUS_LEN);
}

void ArmBoosterRepeat()
{
    struct timeval delay = { 0, REPEAT_DELAY_US };
    RequestAsyncTimedCallback(RepeatZvCardStatusInd, nullptr, &delay, 0);
}

} // namespace

extern "C" {

void LockVerifyPinMutex(void)
{
    g_verifyPinMutex[GetOstrelModemId()].lock();
}

void UnlockVerifyPinMutex(void)
{
    g_verifyPinMutex[GetOstrelModemId()].unlock();
}

void GetCardTypeTriple(int32_t *cardMode, int32_t *hasC, int32_t *hasG)
{
    CardRecord &rec = g_cardCurState[GetOstrelModemId()];
    std::lock_guard<std::mutex> guard(rec.lock);
    if (cardMode != nullptr) {
        *cardMode = rec.cardMode;
    }
    if (hasC != nullptr) {
        *hasC = rec.hasC;
    }
    if (hasG != nullptr) {
        *hasG = rec.hasG;
    }
}

void SetCardTypeTriple(int32_t cardMode, int32_t hasC, int32_t hasG)
{
    CardRecord &rec = g_cardCurState[GetOstrelModemId()];
    std::lock_guard<std::mutex> guard(rec.lock);
    rec.cardMode = cardMode;
    rec.hasC = hasC;
    rec.hasG = hasG;
}

uint8_t GetCardIsEsim(void) { return g_cardCurState[GetOstrelModemId()].isEsim.load(); }
void SetCardIsEsim(uint8_t isEsim) { g_cardCurState[GetOstrelModemId()].isEsim.store(isEsim); }
uint8_t GetCardDummyProfile(void) { return g_cardCurState[GetOstrelModemId()].dummyProfile.load(); }
void SetCardDummyProfile(uint8_t dummy) { g_cardCurState[GetOstrelModemId()].dummyProfile.store(dummy); }
uint8_t GetCardPresent(void) { return g_cardCurState[GetOstrelModemId()].cardPresent.load(); }
void SetCardPresent(uint8_t present) { g_cardCurState[GetOstrelModemId()].cardPresent.store(present); }
int32_t GetEsimSwitchStep(void) { return g_cardCurState[GetOstrelModemId()].esimSwitchStep.load(); }
void SetEsimSwitchStep(int32_t step) { g_cardCurState[GetOstrelModemId()].esimSwitchStep.store(step); }
int32_t GetPassThroughState(void) { return g_cardCurState[GetOstrelModemId()].passThrough.load(); }
void SetPassThroughState(int32_t state) { g_cardCurState[GetOstrelModemId()].passThrough.store(state); }

// Queued on channel 0 by every "^SIMST:" line with the pass-through state
// the line found, carried in the pointer itself.
void UnsolPassthroughState(void *param)
{
    int32_t state = static_cast<int32_t>(reinterpret_cast<intptr_t>(param));
    // Nothing in this build tells the host about the pass-through state:
    // the follow-up keeps its place in the queue and leaves a trace.
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d passThrough: %d", __func__, GetOstrelModemId(), state);
}

void GetCardEid(char *eid, size_t size)
{
    CardRecord &rec = g_cardCurState[GetOstrelModemId()];
    std::lock_guard<std::mutex> guard(rec.lock);
    CopyText(eid, size, rec.eid);
}

void SetCardEid(const char *eid)
{
    CardRecord &rec = g_cardCurState[GetOstrelModemId()];
    std::lock_guard<std::mutex> guard(rec.lock);
    CopyText(rec.eid, sizeof(rec.eid), eid);
}

void GetCardAtr(char *atr, size_t size)
{
    CardRecord &rec = g_cardCurState[GetOstrelModemId()];
    std::lock_guard<std::mutex> guard(rec.lock);
    CopyText(atr, size, rec.atr);
}

void SetCardAtr(const char *atr)
{
    CardRecord &rec = g_cardCurState[GetOstrelModemId()];
    std::lock_guard<std::mutex> guard(rec.lock);
    CopyText(rec.atr, sizeof(rec.atr), atr);
}

int32_t GetCardUst(uint8_t *ust, size_t size)
{
    CardRecord &rec = g_cardCurState[GetOstrelModemId()];
    std::lock_guard<std::mutex> guard(rec.lock);
    size_t n = std::min(static_cast<size_t>(rec.ustLen), size);
    if (ust != nullptr && n > 0) {
        memcpy(ust, rec.ust, n);
    }
    return static_cast<int32_t>(n);
}

void SetCardUst(const uint8_t *ust, int32_t len)
{
    CardRecord &rec = g_cardCurState[GetOstrelModemId()];
    std::lock_guard<std::mutex> guard(rec.lock);
    size_t n = ust == nullptr || len < 0 ? 0 : std::min(static_cast<size_t>(len), sizeof(rec.ust));
    memset(rec.ust, 0, sizeof(rec.ust));
    if (n > 0) {
        memcpy(rec.ust, ust, n);
    }
    rec.ustLen = static_cast<int32_t>(n);
}

SimStatus GetNewSimStatusFlag(void) { return g_newSimStatus[GetOstrelModemId()].load(); }
SimStatus GetOldSimStatusFlag(void) { return g_oldSimStatus[GetOstrelModemId()].load(); }
void Set5GreportFlag(int32_t flag) { g_5gReportFlag[GetOstrelModemId()].store(flag); }
void SetSimInvalidFlag(int32_t flag) { g_simInvalid[GetOstrelModemId()].store(static_cast<uint8_t>(flag)); }
uint8_t IsSimSupperCard(void)
{
    int32_t modemId = GetOstrelModemId();
    uint8_t value = g_superCard[modemId].load();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d %s, g_isSupperCard is 0x%x\n", __func__, modemId, __func__, value);
    return value;
}
void SetSimSupperCard(uint8_t isSupperCard) { g_superCard[GetOstrelModemId()].store(isSupperCard); }
int32_t GetZvSimZumboInitState(void) { return g_simZumboInit[GetOstrelModemId()].load(); }
void SetZvSimHotplugState(int32_t state) { g_simHotplugState[GetOstrelModemId()].store(state); }

const char *GetAidByAppType(int32_t appType)
{
    switch (appType) {
        case VRIL_APPTYPE_SIM:
            return "GSM_FAKE_AID";
        case VRIL_APPTYPE_USIM:
            return "USIM_AID";
        case VRIL_APPTYPE_RUIM:
            return "CDMA_FAKE_AID";
        case VRIL_APPTYPE_CSIM:
            return "CSIM_AID";
        default:
            return "";
    }
}

void RequestGetSimStatus(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    int32_t modemId = GetOstrelModemId();
    CardRecord &rec = g_cardCurState[modemId];
    // An eSIM switch, the end of a pass-through or a PIN-failure power cycle
    // of the card leaves nothing stable to describe.
    int32_t step = rec.esimSwitchStep.load();
    int32_t passThrough = rec.passThrough.load();
    int32_t pinFail = GetSimPinFailFlag();
    if ((step >= 1 && step <= 3) || passThrough == 2 || pinFail == 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d esimSwitchStep %d, passThrough %d, pinFail %d", __func__,
            modemId, step, passThrough, pinFail);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    int32_t slot = GetSimSlotByModemId(modemId);
    std::unique_ptr<CardStatusAnswer> answer;
    int32_t error = BuildCardStatus(modemId, slot, answer);
    if (answer == nullptr) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    DelayForBooster(answer->status, modemId);
    if (error == VRIL_E_SUCCESS) {
        CompleteRequest(token, VRIL_E_SUCCESS, &answer->status, sizeof(answer->status));
    } else {
        CompleteRequest(token, error, nullptr, 0);
    }
    HandleZvCardStatusInd(&answer->status, slot);
}

void RequestGetSimAtr(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    int32_t modemId = GetOstrelModemId();
    CardRecord &rec = g_cardCurState[modemId];
    char atr[CARD_ATR_TEXT_LEN] = {0};
    if (GetSimSlotByModemId(modemId) == 1 && rec.isEsim.load() != 0 &&
        (GetCloseEsimFlag() != 0 || rec.dummyProfile.load() != 0)) {
        SetCardAtr(nullptr);
        CompleteRequest(token, VRIL_E_SUCCESS, atr, 1);
        return;
    }
    if (ReadCardAtr(modemId) != 0) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    GetCardAtr(atr, sizeof(atr));
    CompleteRequest(token, VRIL_E_SUCCESS, atr, 1);
}

// ^CARDSTATUSIND: <hex block of at most 196 bytes, even length>
int32_t ParseCardStatusIndLine(const char *line, CardStatusInd *out)
{
    if (line == nullptr || out == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] line is NULL", __func__);
        return -1;
    }
    std::string copy(line);
    char *cursor = copy.data();
    char *hex = nullptr;
    if (AtTokStart(&cursor) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] AtTokStart error", __func__);
        return -1;
    }
    if (AtTokNextStr(&cursor, &hex) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] AtTokNextStr error", __func__);
        return -1;
    }
    size_t len = strlen(hex);
    if (len == 0 || len % 2 != 0 || len > CARD_STATUS_IND_BYTES * 2) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] invalid hex length %zu", __func__, len);
        return -1;
    }
    uint8_t block[CARD_STATUS_IND_BYTES] = {0};
    if (AsciiToHex(hex, static_cast<int32_t>(len), block) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] not hexadecimal", __func__);
        return -1;
    }
    memcpy(&out->physicalType, block, sizeof(out->physicalType));
    memcpy(&out->mediumType, block + CARD_IND_MEDIUM_OFFSET, sizeof(out->mediumType));
    out->hasC = block[CARD_IND_HASC_OFFSET];
    out->hasG = block[CARD_IND_HASG_OFFSET];
    HexToAscii(block + CARD_IND_ICCID_OFFSET, CARD_ICCID_BYTES, out->iccid);
    // The BCD bytes hold the digits low nibble first.
    for (size_t i = 0; i + 1 < CARD_ICCID_BYTES * 2; i += 2) {
        std::swap(out->iccid[i], out->iccid[i + 1]);
    }
    out->iccid[CARD_ICCID_BYTES * 2] = '\0';
    return 0;
}

void ParseCardStatusInd(const char *line, const char *second)
{
    (void)second;
    int32_t modemId = GetOstrelModemId();
    CardRecord &rec = g_cardCurState[modemId];
    if (rec.passThrough.load() != 0) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d passThrough", __func__, modemId);
        return;
    }
    CardStatusInd ind {};
    if (ParseCardStatusIndLine(line, &ind) != 0) {
        return;
    }
    rec.isEsim.store(ind.mediumType == CARD_MEDIUM_ESIM ? 1 : 0);
    if (PropertyGetDecimal("const.ril.esim_type", 0) == 0) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d update isEsimCard from %d to false", __func__, modemId,
            rec.isEsim.load());
        rec.isEsim.store(0);
        rec.dummyProfile.store(0);
        SetCardEid(nullptr);
    } else {
        rec.dummyProfile.store(0);
        if (rec.isEsim.load() == 0) {
            SetCardEid(nullptr);
        } else if (strcasecmp(ind.iccid, DUMMY_PROFILE_ICCID) == 0) {
            rec.dummyProfile.store(1);
        }
    }
    int32_t step = rec.esimSwitchStep.load();
    if (step == 0 || step > 2) {
        UnsolSimType(0);
    }
}

// ^SWCHECK: <result>   38 marks the card invalid
void RecordSimInvalid(const char *line, const char *second)
{
    (void)second;
    int32_t modemId = GetOstrelModemId();
    if (line == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d Input param s is NULL", __func__, modemId);
        return;
    }
    std::string copy(line);
    char *cursor = copy.data();
    int32_t res = 0;
    if (AtTokStart(&cursor) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokStart(&tok) error", __func__, modemId);
        return;
    }
    if (AtTokNextInt(&cursor, &res) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokNextInt(&tok, &res) error", __func__, modemId);
        return;
    }
    g_simInvalid[modemId].store(res == CARD_INVALID_SWCHECK ? 1 : 0);
}

int32_t StreamAddData(SimBoosterStream *stream, const void *data, size_t length)
{
    if (stream == nullptr || stream->cursor == nullptr || (data == nullptr && length != 0) ||
        length > stream->room) {
        return -1;
    }
    if (length != 0) {
        memcpy(stream->cursor, data, length);
    }
    stream->cursor += length;
    stream->room -= length;
    return 0;
}

int32_t TlvAddElem(SimBoosterStream *stream, uint8_t tag, uint8_t length, const void *data)
{
    if (stream == nullptr || stream->room < static_cast<size_t>(length) + 2) {
        return -1;
    }
    uint8_t head[2] = { tag, length };
    if (StreamAddData(stream, head, sizeof(head)) != 0) {
        return -1;
    }
    return StreamAddData(stream, data, length);
}

void BuildBoosterCardStatus(const VrilCardStatus *card, uint8_t hotplugState, uint8_t out[BOOSTER_CARD_STATUS_LEN])
{
    memset(out, 0, BOOSTER_CARD_STATUS_LEN);
    if (card == nullptr) {
        return;
    }
    PutInt32(out, card->cardState);
    int32_t numApps = card->numApplications;
    numApps = numApps < 0 ? 0 : (numApps > CARD_TEMPLATE_APPS ? CARD_TEMPLATE_APPS : numApps);
    out[BCS_NUM_APPS] = static_cast<uint8_t>(numApps);
    for (int32_t i = 0; i < numApps; i++) {
        uint8_t *app = out + BCS_APPS + i * BCS_APP_SIZE;
        PutInt32(app, card->applications[i].appType);
        PutInt32(app + 4, card->applications[i].appState);
        PutInt32(app + 8, card->applications[i].pin1);
    }
    out[BCS_ATR_LEN] = static_cast<uint8_t>(HexTextToBytes(card->atr, out + BCS_ATR, BCS_ATR_BYTES, false));
    // An ICCID of 19 digits still fills its tenth byte.
    out[BCS_ICCID_LEN] =
        static_cast<uint8_t>(HexTextToBytes(card->iccid, out + BCS_ICCID, CARD_ICCID_BYTES, true));
    out[BCS_EID_LEN] = static_cast<uint8_t>(HexTextToBytes(card->eid, out + BCS_EID, BCS_EID_BYTES, false));
    out[BCS_SLOT] = static_cast<uint8_t>(card->physicalSlotId);
    out[BCS_GSM_INDEX] = static_cast<uint8_t>(card->gsmUmtsSubscriptionAppIndex);
    out[BCS_CDMA_INDEX] = static_cast<uint8_t>(card->cdmaSubscriptionAppIndex);
    out[BCS_IMS_INDEX] = static_cast<uint8_t>(card->imsSubscriptionAppIndex);
    out[BCS_HOTPLUG] = hotplugState;
}

void RilToBoosterUnsol(uint32_t slot, uint16_t msgId, const void *data, uint32_t length)
{
    if (slot > 1 || data == nullptr || length == 0) {
        return;
    }
    uint8_t message[SIM_BOOSTER_BUFFER_LEN] = {0};
    SimBoosterStream msg { message, sizeof(message) };
    bool failed = false;
    uint16_t slotTag = SIM_BOOSTER_TAG_SLOT;
    uint16_t lengthTag = SIM_BOOSTER_TAG_LENGTH;
    failed |= StreamAddData(&msg, &msgId, sizeof(msgId)) != 0;
    failed |= StreamAddData(&msg, &slotTag, sizeof(slotTag)) != 0;
    failed |= StreamAddData(&msg, &slot, sizeof(slot)) != 0;
    failed |= StreamAddData(&msg, &lengthTag, sizeof(lengthTag)) != 0;
    failed |= StreamAddData(&msg, &length, sizeof(length)) != 0;
    // The element's length byte cannot tell more than 255 bytes.
    failed |= length > UINT8_MAX ||
        TlvAddElem(&msg, SIM_BOOSTER_TAG_DATA, static_cast<uint8_t>(length), data) != 0;
    if (failed) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] slot%u msg%u copy fail", __func__, slot, msgId);
        return;
    }
    uint32_t payloadLength = static_cast<uint32_t>(msg.cursor - message);
    if (payloadLength > SIM_BOOSTER_MAX_PAYLOAD) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] Add data size invalid", __func__);
        return;
    }
    uint8_t frame[SIM_BOOSTER_BUFFER_LEN] = {0};
    SimBoosterStream out { frame, sizeof(frame) };
    uint32_t version = 1;
    failed |= StreamAddData(&out, SIM_BOOSTER_FRAME_MAGIC, strlen(SIM_BOOSTER_FRAME_MAGIC)) != 0;
    failed |= StreamAddData(&out, &version, sizeof(version)) != 0;
    failed |= StreamAddData(&out, &payloadLength, sizeof(payloadLength)) != 0;
    failed |= StreamAddData(&out, message, payloadLength) != 0;
    if (failed) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] Add data size invalid", __func__);
        return;
    }
    ReportUnsolicited(VRIL_UNSOL_OEM_HOOK_RAW, frame, SIM_BOOSTER_FRAME_HEADER_LEN + payloadLength);
}

void HandleZvCardStatusInd(const VrilCardStatus *card, int32_t slot)
{
    int32_t modemId = GetOstrelModemId();
    if (card == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d card is NULL", __func__, modemId);
        return;
    }
    std::array<uint8_t, BOOSTER_CARD_STATUS_LEN> record {};
    BuildBoosterCardStatus(card, static_cast<uint8_t>(g_simHotplugState[modemId].load()), record.data());
    BoosterKeep &keep = g_booster[modemId];
    bool arm = false;
    {
        std::lock_guard<std::mutex> guard(keep.lock);
        keep.slot = slot;
        keep.last = record;
        keep.sentOnce = true;
        SendBoosterRecord(keep, record);
        if (record[BCS_NUM_APPS] != 0) {
            keep.repeat = record;
            keep.counter = 0;
            arm = true;
        } else {
            keep.counter = SIM_BOOSTER_REPEATS;
            keep.repeat.fill(0);
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d no card, stop", __func__, modemId);
        }
    }
    if (arm) {
        ArmBoosterRepeat();
    }
}

void RepeatZvCardStatusInd(void *param)
{
    (void)param;
    int32_t modemId = GetOstrelModemId();
    BoosterKeep &keep = g_booster[modemId];
    {
        std::lock_guard<std::mutex> guard(keep.lock);
        if (keep.counter >= SIM_BOOSTER_REPEATS) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d, slot%d retry out, empty g_buf", __func__, modemId,
                keep.slot);
            keep.repeat.fill(0);
            return;
        }
        SendBoosterRecord(keep, keep.repeat);
        keep.counter++;
    }
    ArmBoosterRepeat();
}

void HandleZvPinOperInd(int32_t operType, int32_t slot)
{
    RilToBoosterUnsol(static_cast<uint32_t>(slot), SIM_BOOSTER_MSG_PIN_OPER, &operType, sizeof(operType));
}

void HandleSimzumboInitMsg(const uint8_t *data, uint16_t dataLen)
{
    (void)data;
    (void)dataLen;
    int32_t modemId = GetOstrelModemId();
    int32_t before = g_simZumboInit[modemId].exchange(1);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d update g_simZumboInit from %d to %d", __func__, modemId, before, 1);
    BoosterKeep &keep = g_booster[modemId];
    std::lock_guard<std::mutex> guard(keep.lock);
    // Before the first card status there is nothing the booster could use.
    if (keep.sentOnce) {
        SendBoosterRecord(keep, keep.last);
    }
}

void InitSimBooster(void)
{
    g_simZumboInit[GetOstrelModemId()].store(0);
}

} // extern "C"
