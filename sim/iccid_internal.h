// Shared inside the SIM code: the writer of each modem's ICCID store (read by
// the rest of the library through GetIccid and IsIccidEmpty).
#ifndef OSTREL_SIM_ICCID_INTERNAL_H
#define OSTREL_SIM_ICCID_INTERNAL_H

#include <cstddef>
#include <cstdint>

constexpr size_t ICCID_TEXT_LEN = 21; // twenty digits and the terminator

// Stores at most the first 20 characters; NULL empties the store.
void StoreIccidText(int32_t modemId, const char *iccid);

#endif
