/*
 * The CDMA side of the modem and the codecs, as far as the rest of the
 * library relies on them: the CDMA support and recovery flags taken at
 * start-up, the CL-interwork and fast-switching tests of request admission,
 * and the base64 decoder.
 */
#ifndef OSTREL_CDMA_SIDE_H
#define OSTREL_CDMA_SIDE_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

void SetCdmaSupportedFlag(bool supported);
bool IsCdmaSupported(void);
void SetVexaCdmaRecoveryFlag(bool on);
bool GetVexaCdmaRecoveryFlag(void);

/* The modem that serves the CDMA side: 0 while CDMA is supported, else -1 (none). */
int32_t GetCdmaModeSide(void);

/* Modem ids outside 0..2 give false. */
bool IsClInterworkModeWithModemId(int32_t modemId);
bool IsFastSwitchingWithModemId(int32_t modemId);

/* Builds the decoding table; Base64Decode builds it too when nobody did. */
void InitBase64Decode(void);
/*
 * Standard base64 (A-Z a-z 0-9 + /, '=' padding, length a multiple of 4)
 * into out. 0 and *outLen on success; -1 for NULL arguments, a character
 * outside the alphabet, misplaced padding, or an output of more than
 * outSize bytes (out may then hold a part of the output).
 */
int32_t Base64Decode(const char *text, size_t textLen, uint8_t *out, size_t outSize, size_t *outLen);

#ifdef __cplusplus
}
#endif

#endif
