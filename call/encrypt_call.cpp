// Encrypted calls and emergency callback mode. The encrypted-call service is
// reached through the host's raw OEM-hook frames: dialling, remote control,
// the test mode, the key management centre's public key, the modem's random
// values, the feature status and the service-option capability. The modem's
// "^ECCALL:" and "^ECCTRL:" lines go back as raw OEM-hook reports. Keys and
// random values only pass through: nothing here stores or logs them.
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "at_channel.h"
#include "at_tok.h"
#include "at_validator.h"
#include "call_control.h"
#include "call_internal.h"
#include "call_services.h"
#include "ext_services.h"
#include "ims_internal.h"
#include "ims_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

namespace {

using EncryptCallHandler = void (*)(const uint8_t *data, uint8_t length, void *token);

constexpr int32_t ENCRYPT_CALL_EVENT_END = 255;
constexpr size_t EC_NUMBER_MAX = 32;
constexpr size_t EC_NUMBER_OFFSET = 5;
constexpr size_t KMC_KEY_LEN = 48;
constexpr size_t KMC_RECORD_LEN = 2 + KMC_KEY_LEN;
constexpr size_t RANDOM_SLOTS = 8;
constexpr size_t RANDOM_SLOT_LEN = 64;
constexpr size_t EC_REPORT_HEAD = 10;
constexpr size_t EC_REPORT_BUFFER = 48;

void FailWith(const char *func, const char *why, void *token)
{
    LogText(ADP_LOG_ERROR, func, why);
    FailImsRequest(func, token);
}

void Succeed(const char *func, void *token, const void *answer, size_t length)
{
    CompleteRequest(token, VRIL_E_SUCCESS, answer, length);
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d end", func, GetOstrelModemId());
}

void SendAndAnswer(const char *func, const std::string &command, void *token)
{
    if (command.empty() || SendAtCommandExpectOk(func, command.c_str()) != 0) {
        FailImsRequest(func, token);
        return;
    }
    Succeed(func, token, nullptr, 0);
}

// The set requests that carry one byte: it ends the command line.
void SendFirstByte(const char *func, const char *command, const uint8_t *data, uint8_t length, void *token)
{
    if (length == 0) {
        FailWith(func, "data length is wrong", token);
        return;
    }
    SendAndAnswer(func, FormatCallCommand("%s%d", command, data[0]), token);
}

void LogStart(const char *func)
{
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d start", func, GetOstrelModemId());
}

// ^ECCAP: <cap>,<field>: the capability and a 0/1 field; false (logged) when unreadable.
bool QueryEncryptCap(const char *func, int32_t &cap, uint8_t &field, bool needCap2)
{
    AtResponsePtr resp;
    char *line = QueryLine(func, "AT^ECCAP?", "^ECCAP:", resp);
    if (line == nullptr || AtTokStart(&line) != 0) {
        return false;
    }
    if (AtTokNextInt(&line, &cap) != 0 || (needCap2 ? cap != 2 : (cap != 0 && cap != 2))) {
        LogText(ADP_LOG_ERROR, func, needCap2 ? "capability is wrong" : "AtTokNextInt(&line, &cap) failed");
        return false;
    }
    if (AtTokNextBool(&line, &field) != 0) {
        LogText(ADP_LOG_ERROR, func,
            needCap2 ? "AtTokNextBool(&line, &mode) failed" : "AtTokNextBool(&line, &status) failed");
        return false;
    }
    return true;
}

// mode 1..4 (int32), number length 1..32, the number's characters.
void RequestEncryptCall(const uint8_t *data, uint8_t length, void *token)
{
    if (length <= 4) {
        FailWith(__func__, "dataLen is wrong", token);
        return;
    }
    const int32_t mode = GetLe32(data);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] EC_MODE mode = %d", __func__, mode);
    const size_t numberLen = data[4];
    if (numberLen < 1 || numberLen > EC_NUMBER_MAX) {
        FailWith(__func__, "len is wrong", token);
        return;
    }
    if (EC_NUMBER_OFFSET + numberLen > length) {
        FailWith(__func__, "dataLen is wrong", token);
        return;
    }
    if (mode < 1 || mode > 4) {
        FailWith(__func__, "mode is wrong", token);
        return;
    }
    const std::string_view number(reinterpret_cast<const char *>(data + EC_NUMBER_OFFSET), numberLen);
    // The number goes between quotes of the command: only dial characters.
    if (!IsValidAtField(number, AtField::DIAL, EC_NUMBER_MAX)) {
        LogText(ADP_LOG_ERROR, __func__, "number refused");
        CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
        return;
    }
    SendAndAnswer(__func__, FormatCallCommand("AT^ECCALL=%d,\"%s\"", mode - 1, std::string(number).c_str()), token);
}

// command 5 or 6 (int32), length at least 1, result 0 or 1.
void RequestRemoteControl(const uint8_t *data, uint8_t length, void *token)
{
    LogStart(__func__);
    if (length <= 4) {
        FailWith(__func__, "dataLen is wrong", token);
        return;
    }
    if (data[4] == 0) {
        FailWith(__func__, "len is wrong", token);
        return;
    }
    if (EC_NUMBER_OFFSET + data[4] > length) {
        FailWith(__func__, "dataLen is wrong", token);
        return;
    }
    const int32_t command = GetLe32(data);
    if (command != 5 && command != 6) {
        FailWith(__func__, "invalid cmd", token);
        return;
    }
    const uint8_t result = data[5];
    if (result > 1) {
        FailWith(__func__, "invalid result", token);
        return;
    }
    const int32_t mappedResult = result == 0 ? 1 : 0;
    if (command == 6) {
        SendAndAnswer(__func__, FormatCallCommand("AT^ECCTRL=%d,%d", 1, mappedResult), token);
        return;
    }
    // Only an AT layer failure counts for opening the capability.
    if (SendAtCommand("AT^ECCAP=1,1", nullptr) != 0) {
        FailWith(__func__, "AT^ECCAP=1,1 not sent", token);
        return;
    }
    if (SendAtCommandExpectOk(__func__, FormatCallCommand("AT^ECCTRL=%d,%d", 0, mappedResult).c_str()) != 0) {
        FailImsRequest(__func__, token);
        return;
    }
    SendAndAnswer(__func__, "AT^ECCAP=0,0", token);
}

void RequestSetTestMode(const uint8_t *data, uint8_t length, void *token)
{
    SendFirstByte(__func__, "AT^ECCTEST=", data, length, token);
}

// ^ECCTEST: <mode>
void RequestGetTestMode(const uint8_t *data, uint8_t length, void *token)
{
    (void)data;
    (void)length;
    LogStart(__func__);
    AtResponsePtr resp;
    char *line = QueryLine(__func__, "AT^ECCTEST?", "^ECCTEST:", resp);
    uint8_t mode = 0;
    if (line == nullptr || AtTokStart(&line) != 0 || AtTokNextBool(&line, &mode) != 0) {
        FailWith(__func__, "AtTokNextBool(&line, &mode)", token);
        return;
    }
    Succeed(__func__, token, &mode, sizeof(mode));
}

// version, key length 48, the 48 key bytes.
void RequestSetKmcPubKey(const uint8_t *data, uint8_t length, void *token)
{
    if (length < KMC_RECORD_LEN) {
        FailWith(__func__, "dataLen is wrong", token);
        return;
    }
    if (data[1] != KMC_KEY_LEN) {
        FailWith(__func__, "key length is invalid", token);
        return;
    }
    char key[2 * KMC_KEY_LEN + 1] = { 0 };
    HexToAscii(data + 2, static_cast<int32_t>(KMC_KEY_LEN), key);
    SendAndAnswer(__func__, FormatCallCommand("AT^ECKMC=%d,\"%s\"", data[0], key), token);
}

// ^ECKMC: <version>,"<96 hexadecimal characters>"
void RequestGetKmcPubKey(const uint8_t *data, uint8_t length, void *token)
{
    (void)data;
    (void)length;
    LogStart(__func__);
    AtResponsePtr resp;
    char *line = QueryLine(__func__, "AT^ECKMC?", "^ECKMC:", resp);
    int32_t version = 0;
    char *key = nullptr;
    if (line == nullptr || AtTokStart(&line) != 0 || AtTokNextInt(&line, &version) != 0 ||
        AtTokNextStr(&line, &key) != 0) {
        FailImsRequest(__func__, token);
        return;
    }
    if (strlen(key) != 2 * KMC_KEY_LEN) {
        FailWith(__func__, "key len is invalid", token);
        return;
    }
    uint8_t record[KMC_RECORD_LEN] = { static_cast<uint8_t>(version), static_cast<uint8_t>(KMC_KEY_LEN) };
    if (AsciiToHex(key, static_cast<int32_t>(2 * KMC_KEY_LEN), record + 2) != 0) {
        FailWith(__func__, "key is not hexadecimal", token);
        return;
    }
    Succeed(__func__, token, record, sizeof(record));
}

// ^ECRANDOM: <index 1..8>,"<128 hexadecimal characters>" per slot; a later
// line of the same index overwrites the slot, slots without a line stay zero.
void RequestGetRandom(const uint8_t *data, uint8_t length, void *token)
{
    (void)data;
    (void)length;
    LogStart(__func__);
    uint8_t record[RANDOM_SLOTS * RANDOM_SLOT_LEN] = { 0 };
    AtResponse *raw = nullptr;
    int32_t ret = SendMultilineAtCommand("AT^ECRANDOM?", "^ECRANDOM:", &raw);
    AtResponsePtr resp(raw);
    if (ret != 0 || raw == nullptr || raw->success == 0 || raw->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, cmd return errno: %d", __func__, GetOstrelModemId(), ret);
        FailImsRequest(__func__, token);
        return;
    }
    for (AtLine *item = raw->intermediates; item != nullptr; item = item->next) {
        char *line = item->line;
        int32_t index = 0;
        char *text = nullptr;
        if (line == nullptr || AtTokStart(&line) != 0 || AtTokNextInt(&line, &index) != 0 || index < 1 ||
            index > static_cast<int32_t>(RANDOM_SLOTS)) {
            FailWith(__func__, "SN number is invalid", token);
            return;
        }
        if (AtTokNextStr(&line, &text) != 0 || strlen(text) != 2 * RANDOM_SLOT_LEN) {
            FailWith(__func__, "random length is invalid", token);
            return;
        }
        if (AsciiToHex(text, static_cast<int32_t>(2 * RANDOM_SLOT_LEN),
            record + static_cast<size_t>(index - 1) * RANDOM_SLOT_LEN) != 0) {
            FailWith(__func__, "random is not hexadecimal", token);
            return;
        }
    }
    Succeed(__func__, token, record, sizeof(record));
}

// One byte: bit 0 for capability 2, the status from bit 4 on.
void RequestGetEncryptFeatureStatus(const uint8_t *data, uint8_t length, void *token)
{
    (void)data;
    (void)length;
    int32_t cap = 0;
    uint8_t status = 0;
    if (!QueryEncryptCap(__func__, cap, status, false)) {
        FailImsRequest(__func__, token);
        return;
    }
    uint8_t answer = static_cast<uint8_t>((cap == 2 ? 0x01 : 0x00) | (status << 4));
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] respose:%d", __func__, answer);
    Succeed(__func__, token, &answer, sizeof(answer));
}

void RequestSetSoCap(const uint8_t *data, uint8_t length, void *token)
{
    SendFirstByte(__func__, "AT^ECCAP=1,", data, length, token);
}

void RequestGetSoSap(const uint8_t *data, uint8_t length, void *token)
{
    (void)data;
    (void)length;
    int32_t cap = 0;
    uint8_t mode = 0;
    if (!QueryEncryptCap(__func__, cap, mode, true)) {
        FailImsRequest(__func__, token);
        return;
    }
    Succeed(__func__, token, &mode, sizeof(mode));
}

struct EncryptCallRow {
    int32_t event;
    EncryptCallHandler handler;
};

// In event order; the last row marks the end.
constexpr EncryptCallRow g_requestDealEncryptCall[] = {
    { 0, RequestEncryptCall },
    { 1, RequestRemoteControl },
    { 2, RequestSetTestMode },
    { 3, RequestGetTestMode },
    { 4, RequestSetKmcPubKey },
    { 5, RequestGetKmcPubKey },
    { 6, RequestGetRandom },
    { 7, RequestGetEncryptFeatureStatus },
    { 8, RequestSetSoCap },
    { 9, RequestGetSoSap },
    { ENCRYPT_CALL_EVENT_END, nullptr },
};

void ReportEncryptCall(int32_t event, int32_t code, std::string_view number)
{
    uint8_t report[EC_REPORT_BUFFER] = { 0 };
    PutLe32(report, event);
    report[4] = static_cast<uint8_t>(5 + number.size());
    PutLe32(report + 5, code);
    report[9] = static_cast<uint8_t>(number.size());
    if (!number.empty()) {
        memcpy(report + EC_REPORT_HEAD, number.data(), number.size());
    }
    UnsolicitedOemHookRaw(report, static_cast<int32_t>(EC_REPORT_HEAD + number.size()), OEM_HOOK_ENCRYPT_CALL_IND);
}

} // namespace

extern "C" {

void RequestDealEncryptCall(int32_t event, const uint8_t *data, uint8_t dataLen, void *token)
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] encrypt call evnt = %d", __func__, event);
    if (event < 0 || event >= static_cast<int32_t>(std::size(g_requestDealEncryptCall)) - 1 ||
        g_requestDealEncryptCall[event].handler == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] Error!oem_hook_raw, invalid parameter.", __func__);
        CompleteRequest(token, VRIL_E_REQUEST_NOT_SUPPORTED, nullptr, 0);
        return;
    }
    if (data == nullptr) {
        LogText(ADP_LOG_ERROR, __func__, "data is NULL");
        FailImsRequest(__func__, token);
        return;
    }
    g_requestDealEncryptCall[event].handler(data, dataLen, token);
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d end", __func__, GetOstrelModemId());
}

void RequestExitEmergencyCallbackMode(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    if (SendAtCommandExpectOk(__func__, "AT^QCCB") != 0) {
        LogText(ADP_LOG_ERROR, __func__, "SendAtCommand failed");
        FailImsRequest(__func__, token);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

// ^ECCALL: <code>[,"<number>"] (the number with code 9 only); the host's
// codes 0 and 8 are the modem's 8 and 0.
void UnsolicitedEncryptCall(const char *line, const char *second)
{
    (void)second;
    std::string copy(line != nullptr ? line : "");
    char *cur = copy.data();
    int32_t code = 0;
    if (line == nullptr || AtTokStart(&cur) != 0 || AtTokNextInt(&cur, &code) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "AtTokNextInt(&tok, &code) failed");
        return;
    }
    std::string_view number;
    if (code == 9) {
        char *text = nullptr;
        if (AtTokNextStr(&cur, &text) != 0) {
            LogText(ADP_LOG_ERROR, __func__, "AtTokNextStr(&tok, &number) failed");
            return;
        }
        number = text;
        if (number.size() > EC_NUMBER_MAX) {
            LogText(ADP_LOG_ERROR, __func__, "nsolicited_encrypt_call number is more than 32 bytes");
            return;
        }
    }
    const int32_t mapped = code == 0 ? 8 : (code == 8 ? 0 : code);
    ReportEncryptCall(0, mapped, number);
}

// ^ECCTRL: <code>
void UnsolicitedRemoteControl(const char *line, const char *second)
{
    (void)second;
    std::string copy(line != nullptr ? line : "");
    char *cur = copy.data();
    int32_t code = 0;
    if (line == nullptr || AtTokStart(&cur) != 0 || AtTokNextInt(&cur, &code) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "AtTokNextInt(&tok, &code) failed");
        return;
    }
    // The modem's code plus 10, wrapping as the host's 32-bit word does.
    ReportEncryptCall(1, static_cast<int32_t>(static_cast<uint32_t>(code) + 10U), {});
}

// ^EMCCBM: <mode>: 1 entered, 0 left; leaving releases the system
// configuration the network service held back during the call.
void UnsolicitedEmergencyCallbackMode(const char *line, const char *second)
{
    (void)second;
    std::string copy(line != nullptr ? line : "");
    char *cur = copy.data();
    int32_t mode = 0;
    if (line == nullptr || AtTokStart(&cur) != 0 || AtTokNextInt(&cur, &mode) != 0) {
        return;
    }
    if (mode == 1) {
        ReportUnsolicited(VRIL_UNSOL_ENTER_EMERGENCY_CALLBACK_MODE, nullptr, 0);
    } else if (mode == 0) {
        ReportUnsolicited(VRIL_UNSOL_EXIT_EMERGENCY_CALLBACK_MODE, nullptr, 0);
        if (GetLastSyscfgexDuringCall() != nullptr) {
            RequestAsyncTimedCallback(SetSyscfgexAfterCall, nullptr, nullptr, 0);
        }
    } else {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL,
            "[%s] UnsolicitedEmergencyCallbackMode: get emergency callback mode[%d] error!", __func__, mode);
    }
}

} // extern "C"
