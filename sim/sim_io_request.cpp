// The host's elementary-file access (SIM IO): one "+CRSM" or "^CRLA"
// command, or chunks of 255 bytes for larger transparent files, an FDN
// record update through the modem's phonebook, and the CDMA ESN/MEID store.
// Every answer also goes to the SIM file cache.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "at_channel.h"
#include "at_tok.h"
#include "at_validator.h"
#include "call_control.h"
#include "card_status.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"

namespace {

constexpr int32_t CMD_READ_BINARY = 176;
constexpr int32_t CMD_GET_RESPONSE = 192;
constexpr int32_t CMD_UPDATE_BINARY = 214;
constexpr int32_t CMD_UPDATE_RECORD = 220;
constexpr int32_t CMD_STORE_ESN_MEID = 222;
constexpr int32_t CMD_STATUS = 242;
constexpr int32_t EF_FDN = 0x6F3B;
constexpr int32_t EF_ICCID = 0x2FE2;
constexpr int32_t EF_CST = 0x6F38;
constexpr int32_t FILE_ID_NONE = 0xFFFF;
constexpr int32_t SW1_OK = 0x90;
constexpr int32_t CHUNK_MAX = 255;
constexpr int32_t CHUNKED_FROM = 256;
constexpr size_t CHUNK_COMMAND_LEN = 580;
constexpr size_t PIN2_MIN = 4;
constexpr size_t PIN2_MAX = 8;
constexpr int32_t VSIM_SLOT = 2;
constexpr size_t ICCID_DIGITS = 20;

bool HasText(const char *text)
{
    return text != nullptr && text[0] != '\0';
}

// A hexadecimal path or data text of whole bytes.
bool IsHexBytes(const char *text)
{
    return IsValidAtField(text, AtField::HEX, 0) && strlen(text) % 2 == 0;
}

// What the cache is told of a request that failed: its status words, if
// any were read, and no text.
void FailSimIo(const SimIoInfo *args, void *token, const int32_t sw[2])
{
    SimIoResponse failed { sw[0], sw[1], nullptr };
    ProcessSimIoResponse(args, VRIL_E_GENERIC_FAILURE, &failed);
    CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
}

void CompleteSimIo(void *token, int32_t sw1, int32_t sw2, char *text)
{
    SimIoResponse response {};
    SetSimIoRespArg(&response, sw1, sw2, text);
    CompleteRequest(token, VRIL_E_SUCCESS, &response, sizeof(response));
}

struct CommandForm {
    const char *command;   // "+CRSM" or "^CRLA"
    const char *prefix;    // its answer prefix
    std::string session;   // "<id>," for "^CRLA", else empty
};

// The basic channel, or the session of the named application.
bool ChooseCommandForm(const SimIoInfo *args, CommandForm &form)
{
    const int32_t *ids = GetSimAppsSessionIdAddr();
    bool anySession = ids[0] != 0 || ids[1] != 0 || ids[2] != 0;
    const char *aid = args->aidPtr;
    if (!anySession || aid == nullptr || strcmp(aid, "CDMA_FAKE_AID") == 0 || strcmp(aid, "GSM_FAKE_AID") == 0) {
        form = { "+CRSM", "+CRSM:", "" };
        return true;
    }
    uint32_t id = 0;
    if (strcmp(aid, "CSIM_AID") == 0) {
        bool mf = args->path != nullptr && strcmp(args->path, "3F007FFF") == 0;
        id = static_cast<uint32_t>(mf || ids[1] == 0 ? ids[0] : ids[1]);
    } else if (strcmp(aid, "USIM_AID") == 0) {
        id = static_cast<uint32_t>(ids[1]);
    } else {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d can not support isim now", "RequestSimIo", GetOstrelModemId());
        return false;
    }
    form = { "^CRLA", "^CRLA:", FormatCallCommand("%u,", id) };
    return true;
}

// Reads the file in chunks of at most 255 bytes into result; sw gets the
// status words of the last chunk.
bool ReadBinaryEf(const CommandForm &form, const SimIoInfo *args, std::string &result, int32_t sw[2])
{
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d size: 0x%04X, fileId: 0x%04X", __func__, modemId, args->p3,
        args->fileid);
    int64_t respDataSize = static_cast<int64_t>(args->p3) * 2 + 2;
    if (args->p3 < 0 || IsMallocSizeExceed(static_cast<size_t>(respDataSize))) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d respDataSize: %lld exceed, error", __func__, modemId,
            static_cast<long long>(respDataSize));
        return false;
    }
    size_t capacity = static_cast<size_t>(respDataSize) - 1;
    int32_t offset = (args->p1 << 8) | args->p2;
    int32_t remaining = args->p3;
    result.clear();
    while (remaining > 0) {
        int32_t chunk = remaining < CHUNK_MAX ? remaining : CHUNK_MAX;
        char buffer[CHUNK_COMMAND_LEN] = {0};
        int n = snprintf(buffer, sizeof(buffer), "AT%s=%s%d,%d,%d,%d,%d,,\"%s\"", form.command, form.session.c_str(),
            args->command, args->fileid, (offset >> 8) & 0xFF, offset & 0xFF, chunk, args->path);
        if (n < 0 || static_cast<size_t>(n) >= sizeof(buffer)) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "snprintf_s fail");
            return false;
        }
        std::string command(buffer);
        int32_t ret = SendSimIoAt(command.c_str(), form.prefix, buffer, sizeof(buffer), sw);
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d SendSimIoAt ret: %d, sw: %02X%02X", __func__, modemId, ret,
            sw[0], sw[1]);
        if (ret < 1) {
            return false;
        }
        // A chunk before the last must be whole, or the rest of the file would move.
        if (remaining > chunk && ret != chunk * 2) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d chunk of %d characters for %d bytes", __func__, modemId,
                ret, chunk);
            return false;
        }
        if (result.size() + static_cast<size_t>(ret) > capacity) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "strncpy_s fail");
            return false;
        }
        result.append(buffer, static_cast<size_t>(ret));
        offset += chunk;
        remaining -= chunk;
    }
    return true;
}

// Writes the data in chunks of at most 255 bytes; sw gets the status words of the last chunk.
bool UpdateBinaryEf(const CommandForm &form, const SimIoInfo *args, int32_t sw[2])
{
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d size: 0x%04X, fileId: 0x%04X", __func__, modemId, args->p3,
        args->fileid);
    if (args->data == nullptr || static_cast<int64_t>(strlen(args->data)) != static_cast<int64_t>(args->p3) * 2) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d args->data is null or len not equals p3", __func__, modemId);
        return false;
    }
    int32_t offset = (args->p1 << 8) | args->p2;
    int32_t remaining = args->p3;
    const char *data = args->data;
    while (remaining > 0) {
        int32_t chunk = remaining < CHUNK_MAX ? remaining : CHUNK_MAX;
        char buffer[CHUNK_COMMAND_LEN] = {0};
        int n = snprintf(buffer, sizeof(buffer), "AT%s=%s%d,%d,%d,%d,%d,\"", form.command, form.session.c_str(),
            args->command, args->fileid, (offset >> 8) & 0xFF, offset & 0xFF, chunk);
        if (n < 0 || static_cast<size_t>(n) >= sizeof(buffer)) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "snprintf_s fail");
            return false;
        }
        size_t used = static_cast<size_t>(n);
        size_t pieceLen = static_cast<size_t>(chunk) * 2;
        if (sizeof(buffer) < used + pieceLen + 1) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "sizeof(data) < (unsigned int)respLen + 1");
            return false;
        }
        memcpy(buffer + used, data, pieceLen);
        used += pieceLen;
        n = snprintf(buffer + used, sizeof(buffer) - used, "\",\"%s\"", args->path);
        if (n < 0 || used + static_cast<size_t>(n) >= sizeof(buffer)) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "snprintf_s fail");
            return false;
        }
        if (SendSimIoAt(buffer, form.prefix, nullptr, 0, sw) != 0) {
            return false;
        }
        data += pieceLen;
        offset += chunk;
        remaining -= chunk;
    }
    return true;
}

// Files of 256 bytes or more. The cache's own reads (no token) hand their
// result to the cache like any other SIM IO.
void AccessBinaryEf(const CommandForm &form, SimIoInfo *args, void *token)
{
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d start", __func__, modemId);
    bool internal = token == nullptr;
    int32_t sw[2] = {0, 0};
    const char *refusal = nullptr;
    if (args->p1 > 255) {
        refusal = "args->p1 > 255";
    } else if (args->p2 > 255) {
        refusal = "args->p2 > 255";
    } else if (args->path == nullptr) {
        refusal = "args->path is NULL";
    }
    bool done = false;
    std::string text;
    if (refusal != nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s", __func__, modemId, refusal);
    } else if (args->command == CMD_READ_BINARY) {
        done = ReadBinaryEf(form, args, text, sw);
    } else {
        done = UpdateBinaryEf(form, args, sw);
    }
    if (!done) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d end error", __func__, modemId);
        if (internal) {
            FailSimIo(args, token, sw);
        } else {
            CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        }
        return;
    }
    char *answer = args->command == CMD_READ_BINARY ? text.data() : nullptr;
    if (internal) {
        SimIoResponse response { sw[0], sw[1], answer };
        ProcessSimIoResponse(args, VRIL_E_SUCCESS, &response);
    }
    CompleteSimIo(token, sw[0], sw[1], answer);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d end", "SendRequestComplete", modemId);
}

// EF-FDN record: <alpha identifier> <number length> <TON/NPI> <10 BCD bytes> <capability> <extension>
struct FdnEntry {
    std::string number;
    int32_t type = 129;
    std::string text;
    int32_t coding = 0;
};

constexpr size_t FDN_TAIL_CHARS = 28;
constexpr size_t FDN_ALPHA_MAX = 254;

FdnEntry DecodeFdnRecord(std::string record)
{
    FdnEntry entry;
    size_t n = record.size();
    size_t alphaLen = n - FDN_TAIL_CHARS;
    for (size_t i = n - 24; i < n - 4; ++i) {
        char &c = record[i];
        switch (c) {
            case 'A': case 'a': c = '*'; break;
            case 'B': case 'b': c = '#'; break;
            case 'C': case 'c': c = ','; break;
            case 'D': case 'd': c = 'N'; break;
            default: break;
        }
    }
    for (size_t i = n - 24; i < n - 4; i += 2) {
        char digits[2] = { record[i + 1], record[i] };
        bool end = false;
        for (char d : digits) {
            if (d == 'F' || d == 'f') {
                end = true;
                break;
            }
            entry.number.push_back(d);
        }
        if (end) {
            break;
        }
    }
    entry.type = record[n - 26] == '9' ? 145 : 129;
    entry.coding = record.compare(0, 2, "80") == 0 && alphaLen >= 2 ? 1 : 0;
    for (size_t i = 0; i + 1 < alphaLen; i += 2) {
        char high = record[i];
        char low = record[i + 1];
        if ((high == 'F' || high == 'f') && (low == 'F' || low == 'f')) {
            break;
        }
        if (entry.coding == 1) {
            entry.text.push_back(high);
            entry.text.push_back(low);
        } else {
            entry.text.push_back(static_cast<char>((Char2Hex(high) << 4) | Char2Hex(low)));
        }
    }
    return entry;
}

// An FDN record update goes to the modem's FDN phonebook: 0 when handled, -1 otherwise.
int32_t UpdateFdn(const SimIoInfo *args, void *token)
{
    if (args->command != CMD_UPDATE_RECORD || args->fileid != EF_FDN) {
        return -1;
    }
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d", __func__, modemId);
    AtResponse *answer = nullptr;
    int32_t ret = SendAtCommand("AT+CPBS=\"FD\"", &answer);
    bool selected = ret == 0 && answer != nullptr && answer->success != 0;
    FreeAtResponse(answer);
    if (!selected) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, cmd return errno: %d", __func__, modemId, ret);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return 0;
    }
    if (!HasText(args->data)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "args->data is NULL");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return 0;
    }
    size_t n = strlen(args->data);
    // A record too short for its number or with too long a name must not
    // become the delete form.
    if (n < FDN_TAIL_CHARS || n - FDN_TAIL_CHARS > FDN_ALPHA_MAX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d record of %zu characters refused", __func__, modemId, n);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return 0;
    }
    FdnEntry entry = DecodeFdnRecord(args->data);
    // A name byte that would end the quoted text or the command is refused.
    if (entry.coding == 0 && !entry.text.empty() && !IsValidAtField(std::string_view(entry.text), AtField::QUOTED, 0)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d alpha identifier refused", __func__, modemId);
        CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
        return 0;
    }
    std::string command = entry.number.empty() && entry.text.empty()
        ? FormatCallCommand("AT^CPBW=%d", args->p1)
        : FormatCallCommand("AT^CPBW=%d,\"%s\",%d,\"%s\",%d", args->p1, entry.number.c_str(), entry.type,
              entry.text.c_str(), entry.coding);
    answer = nullptr;
    ret = SendAtCommand(command.c_str(), &answer);
    AtResponsePtr guard(answer);
    if (ret != 0 || answer == nullptr || answer->success == 0 || answer->intermediates != nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, modemId, ret);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return 0;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d normal end", __func__, modemId);
    CompleteSimIo(token, SW1_OK, 0x00, nullptr);
    return 0;
}

void EsmeFail(const char *reason, void *token)
{
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s", "RequestStoreEsnMeidMe", modemId, reason);
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d error", "RequestStoreEsnMeidMe", modemId);
    CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
}

// +CGLA: <length>,"<response><sw1><sw2>"
void RequestStoreEsnMeidMe(const SimIoInfo *args, void *token)
{
    constexpr size_t ESN_DATA_CHARS = 16;
    const int32_t *ids = GetSimAppsSessionIdAddr();
    if (args->data == nullptr) {
        return EsmeFail("args->data is NULL", token);
    }
    if (args->aidPtr == nullptr) {
        return EsmeFail("args->aidPtr is NULL", token);
    }
    if (ids[0] == 0) {
        return EsmeFail("g_simAppsSessionId[0] is 0", token);
    }
    if (strlen(args->data) != ESN_DATA_CHARS) {
        return EsmeFail("args->data len error", token);
    }
    bool fake = strcmp(args->aidPtr, "CDMA_FAKE_AID") == 0;
    if (!fake && strcmp(args->aidPtr, "CSIM_AID") != 0) {
        return EsmeFail("args->aidPtr error", token);
    }
    uint8_t bytes[ESN_DATA_CHARS / 2] = {0};
    if (AsciiToHex(args->data, static_cast<int32_t>(ESN_DATA_CHARS), bytes) != 0) {
        return EsmeFail("args->data len error", token);
    }
    int32_t p1 = 0;
    if (bytes[0] == 4) {
        p1 = 0;
    } else if (bytes[0] == 7) {
        p1 = 1;
    } else {
        return EsmeFail("identifier length error", token);
    }
    // The identifier travels least significant byte first.
    for (size_t i = 1, j = bytes[0]; i < j; ++i, --j) {
        uint8_t keep = bytes[i];
        bytes[i] = bytes[j];
        bytes[j] = keep;
    }
    if (fake) {
        AtResponse *ignored = nullptr;
        SendSingleLineAtCommand("AT+CRSM=176,28472,0,0,8,,\"3F007F25\"", "+CRSM:", &ignored);
        FreeAtResponse(ignored);
    }
    char hex[ESN_DATA_CHARS + 1] = {0};
    BinaryToString(bytes, sizeof(bytes), hex);
    std::string apdu = FormatCallCommand(fake ? "A0DE%02X0008%s" : "80DE%02X0008%s", p1, hex);
    std::string command = FormatCallCommand("AT+CGLA=%u,26,\"%s\"", static_cast<uint32_t>(ids[0]), apdu.c_str());
    AtResponse *answer = nullptr;
    int32_t ret = SendSingleLineAtCommand(command.c_str(), "+CGLA:", &answer);
    AtResponsePtr guard(answer);
    if (ret != 0 || answer == nullptr || answer->success == 0 || answer->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, GetOstrelModemId(), ret);
        return EsmeFail("send failed", token);
    }
    char *cursor = answer->intermediates->line;
    int32_t len = 0;
    char *responseStr = nullptr;
    if (AtTokStart(&cursor) != 0) {
        return EsmeFail("AtTokStart(&line) error", token);
    }
    if (AtTokNextInt(&cursor, &len) != 0) {
        return EsmeFail("AtTokNextInt(&line, &len) error", token);
    }
    if (AtTokNextStr(&cursor, &responseStr) != 0 || responseStr == nullptr) {
        return EsmeFail("AtTokNextStr(&line, &(responseStr)) error", token);
    }
    size_t textLen = strlen(responseStr);
    if (textLen < 4) {
        return EsmeFail("response too short", token);
    }
    const char *swText = responseStr + textLen - 4;
    int32_t sw1 = (Char2nib(swText[0]) << 4) | Char2nib(swText[1]);
    int32_t sw2 = (Char2nib(swText[2]) << 4) | Char2nib(swText[3]);
    if (!((sw1 == SW1_OK && sw2 == 0) || (sw1 == 0x91 && sw2 != 0))) {
        return EsmeFail("status word error", token);
    }
    responseStr[textLen - 4] = '\0';
    CompleteSimIo(token, sw1, sw2, responseStr[0] != '\0' ? responseStr : nullptr);
}

// <prefix> <sw1>,<sw2>[,"<text>"]
bool ParseSimIoAnswer(char *line, int32_t sw[2], char **text)
{
    char *cursor = line;
    if (AtTokStart(&cursor) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokStart(&line) error");
        return false;
    }
    if (AtTokNextInt(&cursor, &sw[0]) != 0 || AtTokNextInt(&cursor, &sw[1]) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt error");
        return false;
    }
    *text = nullptr;
    if (AtTokHasMore(&cursor) && AtTokNextStr(&cursor, text) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextStr error");
        return false;
    }
    return true;
}

bool AreHostTextsValid(const SimIoInfo *args)
{
    if (args->path != nullptr && !IsHexBytes(args->path)) {
        return false;
    }
    if (HasText(args->data) && !IsHexBytes(args->data)) {
        return false;
    }
    return !HasText(args->pin2) || IsValidAtField(args->pin2, AtField::DIGITS, PIN2_MIN, PIN2_MAX);
}

bool VerifyPin2(const char *pin2)
{
    std::string command = FormatCallCommand("AT^CPIN2=\"%s\"", pin2);
    AtResponse *answer = nullptr;
    int32_t ret = SendAtCommand(command.c_str(), &answer);
    bool ok = ret == 0 && answer != nullptr && answer->success != 0;
    FreeAtResponse(answer);
    RefreshNumRetries();
    if (!ok) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, cmd return errno: %d", "RequestSimIo", GetOstrelModemId(), ret);
    }
    return ok;
}

// The ICCID of the virtual card as the card stores it: 20 digits, each pair swapped.
bool VsimIccidText(std::string &text)
{
    std::string iccid = GetIccid();
    if (iccid.empty()) {
        GetIccidByAt();
        iccid = GetIccid();
    }
    if (iccid.empty()) {
        return false;
    }
    iccid.resize(ICCID_DIGITS, 'F');
    for (size_t i = 0; i + 1 < iccid.size(); i += 2) {
        std::swap(iccid[i], iccid[i + 1]);
    }
    text = iccid;
    return true;
}

} // namespace

extern "C" {

void SetSimIoRespArg(SimIoResponse *resp, int32_t sw1, int32_t sw2, char *text)
{
    if (resp == nullptr) {
        return;
    }
    resp->sw1 = sw1;
    resp->sw2 = sw2;
    resp->simResponse = text;
}

void RequestSimIoCommon(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    if (data == nullptr || dataLen < sizeof(SimIoInfo)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "data is NULL");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    const auto *args = static_cast<const SimIoInfo *>(data);
    bool vsim = GetSimSlotByModemId(0) == VSIM_SLOT && modemId == 0 && args->fileid == EF_ICCID &&
        (args->command == CMD_GET_RESPONSE || args->command == CMD_READ_BINARY) &&
        GetCurSimStatus() != SIM_STATUS_ABSENT;
    if (!vsim) {
        RequestSimIo(data, dataLen, token);
        return;
    }
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d get vsim iccid command: %02X", __func__, modemId, args->command);
    std::string text = "0000000A2FE2040000000001010000";
    if (args->command == CMD_READ_BINARY && !VsimIccidText(text)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d no ICCID", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    CompleteSimIo(token, SW1_OK, 0x00, text.data());
}

void RequestSimIo(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    int32_t sw[2] = {0, 0};
    if (GetPassThroughState() != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "passThrough");
        return FailSimIo(nullptr, token, sw);
    }
    if (data == nullptr || dataLen < sizeof(SimIoInfo)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "data is NULL");
        return FailSimIo(nullptr, token, sw);
    }
    // The payload is the queue's copy of the host's record, the request's own.
    auto *args = static_cast<SimIoInfo *>(const_cast<void *>(data));
    if (!AreHostTextsValid(args)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d path, data or pin2 refused", __func__, modemId);
        CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
        return;
    }
    if (HasText(args->pin2) && !VerifyPin2(args->pin2)) {
        return FailSimIo(args, token, sw);
    }
    if (UpdateFdn(args, token) == 0) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d Update fdn complete and return", __func__, modemId);
        return;
    }
    int32_t available = IsFileAvailable(static_cast<uint32_t>(args->fileid), args->aidPtr);
    if (available != 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, %s EF(0x%04X) service available: %d, can not be read",
            __func__, modemId, args->aidPtr != nullptr ? args->aidPtr : "", args->fileid, available);
        return FailSimIo(args, token, sw);
    }
    if (args->command == CMD_STORE_ESN_MEID && token != nullptr && args->fileid == EF_CST) {
        RequestStoreEsnMeidMe(args, token);
        return;
    }
    CommandForm form;
    if (!ChooseCommandForm(args, form)) {
        return FailSimIo(args, token, sw);
    }
    const char *path = args->path;
    if (path == nullptr) {
        if (args->command != CMD_STATUS) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "args->path is NULL");
            return FailSimIo(args, token, sw);
        }
        args->fileid = FILE_ID_NONE;
        path = "";
    }
    size_t pathLen = strlen(path);
    const char *suffix = path + (pathLen > 4 ? pathLen - 4 : 0);
    bool hasData = HasText(args->data);
    if (args->p3 >= CHUNKED_FROM &&
        ((args->command == CMD_READ_BINARY && !hasData) || (args->command == CMD_UPDATE_BINARY && hasData))) {
        AccessBinaryEf(form, args, token);
        return;
    }
    const char *commandData = hasData ? args->data : (strcmp(suffix, "5F3A") == 0 ? "00" : nullptr);
    std::string command = commandData != nullptr
        ? FormatCallCommand("AT%s=%s%d,%d,%d,%d,%d,\"%s\",\"%s\"", form.command, form.session.c_str(), args->command,
              args->fileid, args->p1, args->p2, args->p3, commandData, path)
        : FormatCallCommand("AT%s=%s%d,%d,%d,%d,%d,,\"%s\"", form.command, form.session.c_str(), args->command,
              args->fileid, args->p1, args->p2, args->p3, path);
    AtResponse *answer = nullptr;
    int32_t ret = SendSingleLineAtCommand(command.c_str(), form.prefix, &answer);
    AtResponsePtr guard(answer);
    if (ret != 0 || answer == nullptr || answer->success == 0 || answer->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, modemId, ret);
        return FailSimIo(args, token, sw);
    }
    char *text = nullptr;
    if (!ParseSimIoAnswer(answer->intermediates->line, sw, &text)) {
        return FailSimIo(args, token, sw);
    }
    if (sw[0] != SW1_OK && sw[1] != 0) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d SIM_IO id:%d, sw:%d, sw2:%d", __func__, modemId, args->fileid,
            sw[0], sw[1]);
    }
    SimIoResponse response { sw[0], sw[1], text };
    MallocPtr<char> converted;
    if (args->command == CMD_GET_RESPONSE && (GetAppType() == SIM_APP_TYPE_USIM || IsFcpHeadTag(text))) {
        char *record = nullptr;
        int32_t converting = ConvertSimIoFcp(&response, &record, static_cast<uint32_t>(args->fileid));
        if (converting < 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "ConvertSimIoFcp error");
            return FailSimIo(args, token, sw);
        }
        converted.reset(record);
        if (record != nullptr) {
            response.simResponse = record;
        }
    }
    ProcessSimIoResponse(args, VRIL_E_SUCCESS, &response);
    CompleteRequest(token, VRIL_E_SUCCESS, &response, sizeof(response));
}

} // extern "C"
