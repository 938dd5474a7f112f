// Shared between the files of the call and messaging code; not part of the
// library's interface.
#ifndef OSTREL_CALL_INTERNAL_H
#define OSTREL_CALL_INTERNAL_H

#include <cstddef>
#include <cstdint>

// Word `index` of a host payload of int32 words; the caller has checked
// that the payload holds it.
int32_t ReadInt(const void *data, size_t index);

// Takes items ("<category>+<number>" separated by ',') as the last complete
// emergency list of the modem; NULL clears it, a modem out of range is
// ignored.
void StoreEccList(int32_t modemId, const char *items);

#endif
