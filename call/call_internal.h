// Shared between the files of the call and messaging code; not part of the
// library's interface.
#ifndef OSTREL_CALL_INTERNAL_H
#define OSTREL_CALL_INTERNAL_H

#include <cstddef>
#include <cstdint>

#include "at_channel.h"
#include "byte_order.h"
#include "ril_core.h"

// "[<func>] m<modem> <text>" at the given level, under the module tag.
void LogText(int32_t level, const char *func, const char *text);

// A copy of a modem line for the tokenizer; NULL when line is NULL or the
// copy fails, "RIL_STRDUP(s) return NULL" logged under func.
MallocPtr<char> CopyLine(const char *func, const char *line);

// A query answered by one line behind the prefix: the line, or NULL after
// an AT error, an error final line or no line (logged under func as
// "[<func>] m<modem> cmd return errno: <result>"). The answer stays owned
// by resp.
char *QueryLine(const char *func, const char *command, const char *prefix, AtResponsePtr &resp);

// Word `index` of a host payload of int32 words; the caller has checked
// that the payload holds it.
int32_t ReadInt(const void *data, size_t index);

// The first `count` int32 words of a host payload into out; false (and
// logged under func) when the payload is NULL or holds fewer bytes.
bool TakeInts(const char *func, const void *data, size_t dataLen, size_t count, int32_t *out);
// The same for the one word of the index and value requests.
bool TakeIndex(const char *func, const void *data, size_t dataLen, int32_t &index);

// The int32 fields of the modem's CDMA message record and of the host's raw
// frames: little-endian and unaligned.
inline void PutLe32(uint8_t *at, int32_t value) { WriteLe32(at, static_cast<uint32_t>(value)); }
inline int32_t GetLe32(const uint8_t *at) { return static_cast<int32_t>(ReadLe32(at)); }

// ^SIMST: <state>,<second>: false when the line does not read; noCard tells
// whether it says 255,0 (no card, or the card has just been removed).
bool ReadSimstNoCard(const char *line, bool &noCard);

// The error a modem refusal of a supplementary-service or USSD command
// answers: VRIL_E_CME_303_305 for CME errors 303 to 305, else
// VRIL_E_GENERIC_FAILURE.
int32_t SuppServiceCmeCode(const AtResponse *response);

// Takes items ("<category>+<number>" separated by ',') as the last complete
// emergency list of the modem; NULL clears it, a modem out of range is
// ignored.
void StoreEccList(int32_t modemId, const char *items);

// Which configured list a card state is written with.
enum class EccListSource { WITH_CARD, NO_CARD, CDMA };
// The CDMA adaption's list for any card, else the list of the card state.
EccListSource SelectEmergencyList(int32_t cardState, bool cdmaAdaption);

#endif
