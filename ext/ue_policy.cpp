// The booster's 5G UE policy messages and route-selection data for the IMS
// stack: each block travels as upper-case hexadecimal text after the
// modem's prompt. The block lengths come from the message itself, so each
// is checked against the message before anything is read.
#include <cstdlib>

#include "at_tok.h"
#include "booster_commands.h"
#include "booster_event_util.h"
#include "booster_events.h"
#include "ril_core.h"
#include "ril_platform.h"

using booster_cmd::kPolicy;
using booster_event::Format;
using booster_wire::Log;
using booster_wire::ReadU16Le;

namespace {

uint16_t ReadU16Be(const uint8_t *p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

// The bytes as hexadecimal text in a buffer of `bufferSize` bytes (text and terminator).
MallocPtr<char> HexText(const char *func, const uint8_t *bytes, size_t len, size_t bufferSize)
{
    if (IsMallocSizeExceed(bufferSize)) {
        Log(ADP_LOG_ERROR, func, "exceed maximum error");
        return MallocPtr<char>();
    }
    MallocPtr<char> text(static_cast<char *>(calloc(bufferSize, 1)));
    if (text == nullptr) {
        Log(ADP_LOG_ERROR, func, "RIL_CALLOC memory failed");
        return text;
    }
    HexToAscii(bytes, static_cast<int32_t>(len), text.get());
    return text;
}

bool Enter(const char *func, const uint8_t *data)
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] enter", func);
    if (data == nullptr) {
        Log(ADP_LOG_ERROR, func, "data is NULL");
        return false;
    }
    return true;
}

bool Holds(const char *func, uint16_t dataLen, size_t needed)
{
    if (needed > dataLen) {
        Log(ADP_LOG_ERROR, func, "data length error");
        return false;
    }
    return true;
}

// The command alone, or with the text as its PDU; the answer is not examined.
void SendWithPdu(const char *func, MallocPtr<char> command, const char *pdu)
{
    if (command == nullptr) {
        Log(ADP_LOG_ERROR, func, "asprintf fail");
        return;
    }
    if (pdu == nullptr) {
        booster_event::SendIgnoringAnswer(command.get());
    } else {
        SendSmsAtCommand(command.get(), pdu, nullptr, nullptr);
    }
}

} // namespace

extern "C" {

// <uint8 p1><uint8 p2>
void HandleUePolicyCommandComplete(const uint8_t *data, uint16_t dataLen)
{
    if (!Enter(__func__, data) || !Holds(__func__, dataLen, 2)) {
        return;
    }
    SendWithPdu(__func__, Format(kPolicy.completeFormat, data[0], data[1]), nullptr);
}

// <uint8 p1><uint8 p2><uint16 BE L><L bytes>   the text covers L with the block
void HandleUePolicyCommandReject(const uint8_t *data, uint16_t dataLen)
{
    if (!Enter(__func__, data) || !Holds(__func__, dataLen, 4)) {
        return;
    }
    size_t blockLen = ReadU16Be(data + 2);
    if (!Holds(__func__, dataLen, 4 + blockLen)) {
        return;
    }
    MallocPtr<char> text = HexText(__func__, data + 2, blockLen + 2, 2 * blockLen + 5);
    if (text == nullptr) {
        return;
    }
    SendWithPdu(__func__, Format(kPolicy.rejectFormat, data[0], data[1], static_cast<int32_t>(2 * blockLen + 4)),
        text.get());
}

// <uint8 p1><uint8 p2><uint16 BE L><L bytes><uint8 M><M bytes><uint16 BE last>
void HandleUeStateIndication(const uint8_t *data, uint16_t dataLen)
{
    if (!Enter(__func__, data) || !Holds(__func__, dataLen, 4)) {
        return;
    }
    size_t firstLen = ReadU16Be(data + 2);
    if (!Holds(__func__, dataLen, 5 + firstLen)) {
        return;
    }
    size_t secondAt = 4 + firstLen;
    size_t secondLen = data[secondAt];
    if (!Holds(__func__, dataLen, 7 + firstLen + secondLen)) {
        return;
    }
    int32_t last = ReadU16Be(data + secondAt + 1 + secondLen);
    MallocPtr<char> first = HexText(__func__, data + 2, firstLen + 2, 2 * firstLen + 5);
    MallocPtr<char> second = HexText(__func__, data + secondAt, secondLen + 1, 2 * secondLen + 3);
    if (first == nullptr || second == nullptr) {
        return;
    }
    int32_t firstTextLen = firstLen > 0 ? static_cast<int32_t>(2 * firstLen + 4) : 0;
    SendWithPdu(__func__, Format(kPolicy.stateIndicationFormat, data[0], data[1], firstTextLen, second.get(), "", last),
        firstLen > 0 ? first.get() : nullptr);
}

// <int16 p1><int16 L><L bytes>
void HandleRsdsToImsa(const uint8_t *data, uint16_t dataLen)
{
    if (!Enter(__func__, data) || !Holds(__func__, dataLen, 4)) {
        return;
    }
    int32_t first = static_cast<int16_t>(ReadU16Le(data));
    int32_t blockLen = static_cast<int16_t>(ReadU16Le(data + 2));
    if (blockLen < 0) {
        Log(ADP_LOG_ERROR, __func__, "data length error");
        return;
    }
    if (!Holds(__func__, dataLen, 4 + static_cast<size_t>(blockLen))) {
        return;
    }
    size_t len = static_cast<size_t>(blockLen);
    MallocPtr<char> text = HexText(__func__, data + 4, len, 2 * len + 1);
    if (text == nullptr) {
        return;
    }
    SendWithPdu(__func__, Format(kPolicy.rsdsFormat, first, 2 * blockLen), blockLen >= 1 ? text.get() : nullptr);
}

} // extern "C"
