// The CDMA subscription of the card (request 95): the MDN from the card's
// EF-MDN, the PRL version from the modem or the card, and the MLPL/MSPL
// versions kept in a parameter of the slot.
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "at_channel.h"
#include "at_tok.h"
#include "card_status.h"
#include "cdma_side.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"

namespace {

constexpr int32_t SIM_READ_BINARY = 176;
constexpr int32_t SIM_READ_RECORD = 178;
constexpr int32_t EF_MDN = 0x6F44;
constexpr int32_t EF_PRL = 0x6F30;
constexpr int32_t EF_EPRL = 0x6F5A;
constexpr int32_t MDN_RECORD_BYTES = 11;
constexpr int32_t PRL_READ_BYTES = 4;
constexpr size_t MDN_TEXT_LEN = 20;
constexpr int32_t CARD_MODE_UICC = 2;
constexpr size_t SUBSCRIPTION_ENTRIES = 5;
constexpr size_t ENTRY_MDN = 0;
constexpr size_t ENTRY_PRL = 4;
constexpr uint32_t FILE_READ_BYTES = 100;

const char *PathOf(int32_t cardMode)
{
    return cardMode == CARD_MODE_UICC ? "3F007FFF" : "3F007F25";
}

// The session the card's CDMA application is reached on: the first one.
uint32_t CdmaSessionId()
{
    return static_cast<uint32_t>(GetSimAppsSessionIdAddr()[0]);
}

// EF-MDN record: <digit count in the low half-byte>, then BCD digits low
// half-byte first. At most 2 x (bytes - 1) digits can be in the bytes read.
void DecodeMdn(const uint8_t *record, int32_t bytes, char mdn[MDN_TEXT_LEN])
{
    memset(mdn, 0, MDN_TEXT_LEN);
    if (record[0] == 0xFF) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "num byte is 0xFF");
        return;
    }
    int32_t digits = record[0] & 0x0F;
    if (digits == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "num byte is 0");
        return;
    }
    int32_t available = 2 * (bytes - 1);
    if (digits > available) {
        digits = available;
    }
    for (int32_t i = 0; i < digits; i++) {
        uint8_t pair = record[1 + i / 2];
        uint8_t half = (i % 2 == 0) ? (pair & 0x0F) : (pair >> 4);
        mdn[i] = half <= 9 ? static_cast<char>('0' + half) : '0';
    }
}

// A READ BINARY of the PRL file; the PRL id is bytes 2 and 3, most
// significant first, of a read of at least four bytes.
bool ReadPrlIdFromFile(int32_t fileId, int32_t cardMode, int32_t &prlId)
{
    SimIoInfo read {};
    read.command = SIM_READ_BINARY;
    read.fileid = fileId;
    read.path = const_cast<char *>(PathOf(cardMode));
    read.p3 = PRL_READ_BYTES;
    std::array<uint8_t, FILE_READ_BYTES> content {};
    int32_t n = ReadFile(CdmaSessionId(), &read, reinterpret_cast<char *>(content.data()), content.size(), 1);
    if (n < PRL_READ_BYTES) {
        return false;
    }
    prlId = (content[2] << 8) | content[3];
    return true;
}

struct PrlInfo {
    int32_t prlSource = 0;
    int32_t prlId = 0;
    int32_t mlplMsplSource = 0;
    int32_t mlplId = 0;
    int32_t msplId = 0;
};

// AT^PRLID? -> ^PRLID: <prl source>,<prl id>,<mlpl/mspl source>,<mlpl id>,<mspl id>
bool QueryPrlId(int32_t modemId, PrlInfo &prl)
{
    AtResponse *answer = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^PRLID?", "^PRLID:", &answer);
    AtResponsePtr guard(answer);
    if (ret != 0 || answer == nullptr || answer->success == 0 || answer->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, modemId, ret);
        return false;
    }
    char *cursor = answer->intermediates->line;
    if (AtTokStart(&cursor) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokStart(&line) failed");
        return false;
    }
    struct Field {
        int32_t *value;
        const char *failure;
    };
    const Field fields[] = {
        { &prl.prlSource, "AtTokNextInt(&line, &prlSource) failed" },
        { &prl.prlId, "AtTokNextInt(&line, &prlid) failed" },
        { &prl.mlplMsplSource, "AtTokNextInt(&line, &mlplMsplSource) failed" },
        { &prl.mlplId, "AtTokNextInt(&line, &mlplid) failed" },
        { &prl.msplId, "AtTokNextInt(&line, &msplid) failed" },
    };
    for (const Field &field : fields) {
        if (AtTokNextInt(&cursor, field.value) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "%s", field.failure);
            return false;
        }
    }
    return true;
}

void CompleteSubscription(void *token, char *const entries[SUBSCRIPTION_ENTRIES])
{
    CompleteRequest(token, VRIL_E_SUCCESS, entries, SUBSCRIPTION_ENTRIES * sizeof(char *));
}

} // namespace

extern "C" {

void UpdateCsimMlplMsplVersionToProp(int32_t mlpl, int32_t mspl)
{
    int32_t modemId = GetOstrelModemId();
    int32_t slot = GetSimSlotByModemId(modemId);
    char key[PROPERTY_VALUE_MAX] = {0};
    char value[PROPERTY_VALUE_MAX] = {0};
    int n = snprintf(key, sizeof(key), "%s%d", "ril.csim.mlpl_mspl_ver", slot);
    if (n < 0 || static_cast<size_t>(n) >= sizeof(key)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "sprintf_s fail");
        return;
    }
    if (mlpl == -1 && mspl == -1) {
        snprintf(value, sizeof(value), "%s", ",");
    } else {
        snprintf(value, sizeof(value), "%d,%d", mlpl, mspl);
    }
    property_set(key, value);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d, (slotId=%d) mlpl, mspl to %s: %s", __func__, modemId, slot, key,
        value);
}

void RequestCdmaSubscription(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    int32_t modemId = GetOstrelModemId();
    char *entries[SUBSCRIPTION_ENTRIES] = {};
    UpdateCsimMlplMsplVersionToProp(-1, -1);
    if (GetCdmaModeSide() != modemId) {
        CompleteSubscription(token, entries);
        return;
    }
    int32_t cardMode = -1;
    int32_t hasC = -1;
    int32_t hasG = -1;
    if (GetCardType(&cardMode, &hasC, &hasG) != 0) {
        GetCardTypeTriple(&cardMode, &hasC, &hasG);
    }
    if (cardMode == -1 || cardMode == 0 || hasC != 1) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d not c card or no card now", __func__, modemId);
        CompleteSubscription(token, entries);
        return;
    }

    SimIoInfo mdnRead {};
    mdnRead.command = SIM_READ_RECORD;
    mdnRead.fileid = EF_MDN;
    mdnRead.path = const_cast<char *>(PathOf(cardMode));
    mdnRead.p1 = 1;
    mdnRead.p2 = 4;
    mdnRead.p3 = MDN_RECORD_BYTES;
    std::array<uint8_t, FILE_READ_BYTES> record {};
    int32_t bytes = ReadFile(CdmaSessionId(), &mdnRead, reinterpret_cast<char *>(record.data()), record.size(), 1);
    if (bytes < 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d GetMdnNumber failed", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    char mdn[MDN_TEXT_LEN] = {0};
    DecodeMdn(record.data(), bytes, mdn);
    entries[ENTRY_MDN] = mdn;

    PrlInfo prl;
    if (!QueryPrlId(modemId, prl)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d GetCdmaPrlId failed", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (prl.prlSource == -1 || prl.prlId == -1) {
        int32_t fromCard = -1;
        bool read = ReadPrlIdFromFile(cardMode == CARD_MODE_UICC ? EF_EPRL : EF_PRL, cardMode, fromCard) ||
            ReadPrlIdFromFile(EF_PRL, cardMode, fromCard);
        prl.prlId = read ? fromCard : -1;
    }
    std::string prlText = std::to_string(prl.prlId);
    entries[ENTRY_PRL] = prlText.data();
    if (prl.mlplMsplSource != -1) {
        UpdateCsimMlplMsplVersionToProp(prl.mlplId, prl.msplId);
    }
    CompleteSubscription(token, entries);
}

} // extern "C"
