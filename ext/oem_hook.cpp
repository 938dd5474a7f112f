// The host's two generic requests, 59 (a raw frame for the booster channel,
// the encrypted-call service and the COTA commands) and 60 (an AT command
// passed through), and the 1028 frame every extension report travels in.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "at_channel.h"
#include "at_tok.h"
#include "booster_channel.h"
#include "booster_wire.h"
#include "ext_services.h"
#include "ims_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

using namespace booster_wire;

namespace {

struct CotaCommand {
    int32_t event;
    const char *command;
};

const CotaCommand g_cotaCommands[] = {
    { COTA_EVENT_MCC_FREQ, "AT^MCCFREQ=255,\"00.00.000\",1,0" },
    { COTA_EVENT_HPLMN, "AT^HPLMN?" },
    { COTA_EVENT_BLOCK_CELL_LIST, "AT^BLOCKCELLLIST=255,\"00.00.000\",1,0,0" },
};

void Fail(void *token, int32_t error)
{
    CompleteRequest(token, error, nullptr, 0);
}

// A frame of 30 bytes or more whose word at byte 26 is the RSMC MIPI
// message is that update, whatever its hook id says. True when it was, and
// the request has been answered.
bool ProcessRsmcOem(const uint8_t *data, size_t dataLen, void *token)
{
    if (data == nullptr || dataLen < OEM_HOOK_RSMC_MIN_LEN) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] %s: Error! Oem data for request under length.", __func__,
            __func__);
        return false;
    }
    int16_t msgId = static_cast<int16_t>(ReadU16Le(data + OEM_HOOK_RSMC_MSG_OFFSET));
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] msgId: %hd", __func__, msgId);
    if (msgId != BOOSTER_MSG_RSMC_MIPI_CFG) {
        return false;
    }
    UpdateRsmcMipiCfg(nullptr);
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
    return true;
}

void RequestCotaEvent(int32_t eventId, void *token)
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] cota event = %d", __func__, eventId);
    const char *command = nullptr;
    for (const CotaCommand &row : g_cotaCommands) {
        if (row.event == eventId) {
            command = row.command;
            break;
        }
    }
    if (command == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] request_cota_evnet unknow event", __func__);
        Fail(token, VRIL_E_GENERIC_FAILURE);
        return;
    }
    bool ok = SendAtCommandExpectOk(nullptr, command) == 0;
    CompleteRequest(token, ok ? VRIL_E_SUCCESS : VRIL_E_GENERIC_FAILURE, nullptr, 0);
}

// A command line the host passes through may end in its one carriage
// return and hold no other control character: a carriage return, line feed
// or Ctrl-Z inside would end it early and start a command of its own.
bool IsSinglePassThroughCommand(const char *body, size_t len)
{
    for (size_t i = 0; i < len; ++i) {
        unsigned char c = static_cast<unsigned char>(body[i]);
        if (c < 0x20 || c == 0x7F) {
            return false;
        }
    }
    return true;
}

// Answers 0 with one string per kept line: what follows the line's first ':'.
void AnswerPassThroughLines(const AtResponse *resp, void *token)
{
    size_t count = 0;
    for (const AtLine *l = resp->intermediates; l != nullptr; l = l->next) {
        ++count;
    }
    if (count == 0) {
        CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
        return;
    }
    size_t size = count * sizeof(char *);
    if (IsMallocSizeExceed(size)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d respDataSize: %zu exceed, error", __func__,
            GetOstrelModemId(), size);
        Fail(token, VRIL_E_GENERIC_FAILURE);
        return;
    }
    char **lines = static_cast<char **>(calloc(count, sizeof(char *)));
    if (lines == nullptr) {
        Log(ADP_LOG_ERROR, __func__, "responseArray is NULL");
        Fail(token, VRIL_E_GENERIC_FAILURE);
        return;
    }
    int32_t error = VRIL_E_SUCCESS;
    size_t i = 0;
    for (const AtLine *l = resp->intermediates; l != nullptr; l = l->next, ++i) {
        char *cursor = l->line;
        if (AtTokStart(&cursor) != 0) {
            Log(ADP_LOG_ERROR, __func__, "AtTokStart fail");
            error = VRIL_E_GENERIC_FAILURE;
            break;
        }
        lines[i] = strdup(cursor);
        if (lines[i] == nullptr) {
            Log(ADP_LOG_ERROR, __func__, "responseArray is NULL");
            error = VRIL_E_GENERIC_FAILURE;
            break;
        }
    }
    if (error == VRIL_E_SUCCESS) {
        CompleteRequest(token, VRIL_E_SUCCESS, lines, size);
    } else {
        Fail(token, error);
    }
    for (size_t k = 0; k < count; ++k) {
        free(lines[k]);
    }
    free(lines);
}

void SendOemHookStrings(const char *command, const char *prefix, void *token)
{
    size_t len = strlen(command);
    if (!StrStartsWith(command, "AT") || command[len - 1] != '\r') {
        // Without its final carriage return the host did not hand over a whole command line.
        Log(ADP_LOG_ERROR, __func__, "not an AT command line ended by a carriage return");
        Fail(token, VRIL_E_INVALID_ARGUMENTS);
        return;
    }
    size_t bodyLen = len - 1;
    if (!IsSinglePassThroughCommand(command, bodyLen)) {
        Log(ADP_LOG_ERROR, __func__, "control character inside the command");
        Fail(token, VRIL_E_INVALID_ARGUMENTS);
        return;
    }
    MallocPtr<char> body(static_cast<char *>(malloc(bodyLen + 1)));
    if (body == nullptr) {
        Log(ADP_LOG_ERROR, __func__, "malloc tmp failed");
        Fail(token, VRIL_E_GENERIC_FAILURE);
        return;
    }
    memcpy(body.get(), command, bodyLen);
    body.get()[bodyLen] = '\0';

    AtResponse *resp = nullptr;
    int32_t ret = prefix != nullptr ? SendMultilineAtCommand(body.get(), prefix, &resp)
                                    : SendAtCommand(body.get(), &resp);
    AtResponsePtr guard(resp);
    if (ret < 0 || resp == nullptr || resp->success == 0) {
        Log(ADP_LOG_ERROR, __func__, "send error!");
        Fail(token, VRIL_E_GENERIC_FAILURE);
        return;
    }
    AnswerPassThroughLines(resp, token);
}

} // namespace

extern "C" {

int32_t ParseOemHookRawRequest(const uint8_t *data, size_t len, OemHookRawView *view)
{
    if (data == nullptr || view == nullptr || len < OEM_HOOK_RAW_MIN_LEN) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d frame of %zu bytes is shorter than its header", __func__,
            GetOstrelModemId(), len);
        return -1;
    }
    OemHookRawView v {};
    v.hookId = ReadI32Le(data + OEM_HOOK_RAW_HOOK_ID_OFFSET);
    v.hookLen = ReadI32Le(data + OEM_HOOK_RAW_HOOK_LEN_OFFSET);
    v.eventId = ReadI32Le(data + OEM_HOOK_RAW_EVENT_ID_OFFSET);
    size_t width = 1;
    if (v.hookId == OEM_HOOK_COMM_BOOSTER) {
        if (len < OEM_HOOK_RAW_BOOSTER_MIN_LEN) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d booster frame of %zu bytes is shorter than its header",
                __func__, GetOstrelModemId(), len);
            return -1;
        }
        width = 2;
        v.dataLen = ReadU16Le(data + OEM_HOOK_RAW_DATA_LEN_OFFSET);
    } else {
        v.dataLen = data[OEM_HOOK_RAW_DATA_LEN_OFFSET];
    }
    size_t payloadOffset = OEM_HOOK_RAW_DATA_LEN_OFFSET + width;
    if (payloadOffset + v.dataLen > len) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d dataLen %u runs past the frame of %zu bytes", __func__,
            GetOstrelModemId(), v.dataLen, len);
        return -1;
    }
    if (static_cast<int64_t>(v.hookLen) != static_cast<int64_t>(v.dataLen) + static_cast<int64_t>(width) + 4) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d hookLen %d does not match dataLen %u", __func__,
            GetOstrelModemId(), v.hookLen, v.dataLen);
        return -1;
    }
    v.payload = data + payloadOffset;
    *view = v;
    return 0;
}

void RequestOemHookRaw(const void *data, size_t dataLen, void *token)
{
    const auto *frame = static_cast<const uint8_t *>(data);
    if (ProcessRsmcOem(frame, dataLen, token)) {
        return;
    }
    OemHookRawView view {};
    if (ParseOemHookRawRequest(frame, dataLen, &view) != 0) {
        Log(ADP_LOG_ERROR, __func__, "Error! OemHookRaw, invalid parameter.");
        Fail(token, VRIL_E_GENERIC_FAILURE);
        return;
    }
    switch (view.hookId) {
        case OEM_HOOK_COMM_BOOSTER:
            RequestDealCommBooster(view.eventId, view.payload, view.dataLen, token);
            return;
        case OEM_HOOK_ENCRYPT_CALL:
            RequestDealEncryptCall(view.eventId, view.payload, static_cast<uint8_t>(view.dataLen), token);
            return;
        case OEM_HOOK_COTA:
            RequestCotaEvent(view.eventId, token);
            return;
        default:
            Log(ADP_LOG_ERROR, __func__, "Error! OemHookRaw, invalid parameter.");
            Fail(token, VRIL_E_GENERIC_FAILURE);
            return;
    }
}

void RequestOemHookStrings(const void *data, size_t dataLen, void *token)
{
    if (data == nullptr) {
        Log(ADP_LOG_ERROR, __func__, "data is NULL");
        Fail(token, VRIL_E_GENERIC_FAILURE);
        return;
    }
    if (dataLen == 0) {
        Log(ADP_LOG_ERROR, __func__, "dataLen is 0");
        Fail(token, VRIL_E_GENERIC_FAILURE);
        return;
    }
    if (dataLen < sizeof(char *)) {
        Log(ADP_LOG_ERROR, __func__, "dataLen is shorter than one string");
        Fail(token, VRIL_E_INVALID_ARGUMENTS);
        return;
    }
    const char *const *strings = static_cast<const char *const *>(data);
    const char *command = strings[0];
    if (command == nullptr) {
        Log(ADP_LOG_ERROR, __func__, "cmd is NULL");
        Fail(token, VRIL_E_GENERIC_FAILURE);
        return;
    }
    const char *prefix = dataLen >= 2 * sizeof(char *) ? strings[1] : nullptr;
    SendOemHookStrings(command, prefix, token);
}

void UnsolicitedOemHookRaw(const void *data, int32_t len, int32_t hookId)
{
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d start", __func__, modemId);
    const char *refusal = nullptr;
    if (data == nullptr) {
        refusal = "buffer is NULL";
    } else if (len <= 0 || len > INT32_MAX - OEM_HOOK_FRAME_HEADER_LEN) {
        refusal = "len is wrong";
    }
    if (refusal != nullptr) {
        Log(ADP_LOG_ERROR, __func__, refusal);
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d end error", __func__, modemId);
        return;
    }
    size_t total = static_cast<size_t>(len) + OEM_HOOK_FRAME_HEADER_LEN;
    MallocPtr<uint8_t> frame(static_cast<uint8_t *>(malloc(total)));
    if (frame == nullptr) {
        Log(ADP_LOG_ERROR, __func__, "oemBufferPtr is NULL, malloc failed");
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d end error", __func__, modemId);
        return;
    }
    uint8_t *p = frame.get();
    memcpy(p, OEM_HOOK_FRAME_MAGIC, OEM_HOOK_FRAME_MAGIC_LEN);
    WriteI32Le(p + OEM_HOOK_FRAME_MAGIC_LEN, hookId);
    WriteI32Le(p + OEM_HOOK_FRAME_MAGIC_LEN + 4, len);
    memcpy(p + OEM_HOOK_FRAME_HEADER_LEN, data, static_cast<size_t>(len));
    ReportUnsolicited(VRIL_UNSOL_OEM_HOOK_RAW, p, total);
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d end", __func__, modemId);
}

} // extern "C"
