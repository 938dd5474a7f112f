// The modem's carrier-aggregation cloud requests and the PLMN texts that
// name their files.
#ifndef OSTREL_CLOUD_CA_CLOUD_H
#define OSTREL_CLOUD_CA_CLOUD_H

#include <stddef.h>
#include <stdint.h>

#include "band_comb.h"

constexpr size_t CA_PLMN_TEXT_LEN = 8;   // "460_001" and its NUL

// "460_01" from {460, 01}: each character '0' plus the low four bits of its
// byte, the third MNC character left out when it is 0xF.
void CaPlmnText(const CloudPlmn &plmn, char (&text)[CA_PLMN_TEXT_LEN]);
// "460_01" -> "460" and "46001"; "ini_00" -> "ini" and "ini00". The text is
// read up to its NUL, at most 8 bytes: 0, or -1 (logged) for NULL or a text
// that does not fit.
int32_t CpySkipUnderline(const char *text, char (&mcc)[CA_PLMN_TEXT_LEN], char (&plmn)[CA_PLMN_TEXT_LEN]);
// The text of the first cloud CA file of a PLMN text and card type (by PLMN
// and card type, PLMN, five-digit form, MCC), or NULL; the caller frees it.
char *GetPlmnCaComb(const char *plmnText, int32_t cardType);

#endif
