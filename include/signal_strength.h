/*
 * Signal strength: the stored measurements of every radio technology, the
 * two signal requests, the signal report lines of the modem, the smoothing
 * of LTE and NR rsrp and the 0-5 levels.
 */
#ifndef OSTREL_SIGNAL_STRENGTH_H
#define OSTREL_SIGNAL_STRENGTH_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SIGNAL_RESPONSE_WORDS 26     /* answer of request 19: 104 bytes */
#define SIGNAL_REPORT_WORDS 16       /* report 2077 and answer of 690: 64 bytes */
#define SIGNAL_REPORT_NR_WORDS 19    /* the same with NR: 76 bytes */
#define SIGNAL_ZQD_RECORD 243        /* kind of the level-change record */
#define SIGNAL_ZQD_WORDS 13          /* 52 bytes */
#define SSP_TIMER_DELAY 3            /* seconds between smoothing ticks */

/* Requests 19 and 690, both on channel 0. */
void RequestSignalStrength(const void *data, size_t dataLen, void *token);
void RequestZvSignalStrength(const void *data, size_t dataLen, void *token);

/* Report lines, on the reader thread. */
void UnsolicitedNetworkCerssiChanged(const char *line, const char *second);
void UnsolicitedCSERSSI(const char *line, const char *second);
void UnsolicitedEmrssiChanged(const char *line, const char *second);
void UnsolicitedCdmaRSSI(const char *line, const char *second);
void UnsolicitedEvdoRSSI(const char *line, const char *second);

/* The parsers behind them, also fed with query answers rewritten as reports. */
void UnsolicitedRSSI(const char *line);
void StoreCSERSSI(const char *line);

/*
 * Timed callbacks on channel 0. GetCerssiAndLteband takes a const int32_t *
 * ssptype (NULL is 0, 1 the smoothing tick, 2 the screen configuration);
 * GetCERSSI, GetCdmaCsq, GetHDRCSQ (declared with the network services)
 * refresh the store from the modem.
 */
void RequestAdjustUnsolicitedRSSI(void *param);
void ResetCserssiNrSignal(void *param);

/* Stored values of the calling modem. */
int32_t GetCerssiRsrp(void);        /* NR rsrp of the last ^CERSSI line */
int32_t GetAtCerssiRsrpFlag(void);  /* LTE rsrp of the last ^CERSSI line */
int32_t GetAtCsqCdmaRssi(void);
int32_t GetAtCsqCdmaEcio(void);
int32_t GetAtCsqEvdoRssi(void);
int32_t GetAtCsqEvdoSnr(void);
/* Marks the calling modem's four CDMA and EVDO values not measured (INT_MAX). */
void InvalidateCdmaEvdoSignal(void);

/* The LTE rsrp to report, raised on the configured bands and PLMNs. */
int32_t GetPseudoLteSignalDb(int32_t lteBand, const char *campPlmn);

/* The 0-5 level of a value; slot 0 GSM .. 6 NR as in the level table. */
int32_t GetSignalLevel(int32_t slot, int32_t value);

/* The serving LTE band: read with "AT^LWCLASH?" (0 when that fails) and the last one read. */
int32_t GetLteband(void);
int32_t GetAtLwclashBand(void);
/* The camped PLMN of the calling modem ("" before the modem named one). */
const char *GetCampPlmn(void);

#ifdef __cplusplus
}

/* One smoothing state: the last eight accepted samples and the drop tally. */
struct SignalSmoothState {
    int32_t window[8];
    int32_t downCounter;
    int32_t downSum;
    int32_t rsrpAvg;
    bool valid;
};

enum SignalSmoothKind { SMOOTH_LTE = 0, SMOOTH_NSA_NR = 1, SMOOTH_SA_NR = 2, SMOOTH_KINDS = 3 };

/* The state of a kind for a modem (0..2); touched by channel 0 of that modem only. */
SignalSmoothState &SignalSmoothStateOf(int32_t kind, int32_t modemId);
/* Clears the nine states (start-up). */
void ClearSignalSmoothStates(void);
/* One smoothing step for the calling modem; 1 when rsrpAvg changed. */
int32_t CalcSmoothSig(SignalSmoothState &state, int32_t ssptype, int32_t rsrpIn);
/*
 * The step itself, given what CalcSmoothSig reads under the movement mutex:
 * whether the data registration has valid service and whether the booster's
 * movement code bypasses smoothing.
 */
int32_t SmoothSignalStep(SignalSmoothState &state, int32_t ssptype, int32_t rsrpIn, bool servValid, bool bypass);

/* The values of one ^CERSSI line after the invalid markers are mapped. */
struct CerssiValues {
    int32_t rssi;
    int32_t rscp;
    int32_t ecio;
    int32_t rsrp;
    int32_t rsrq;
    int32_t rssnr;
    bool hasNr;         /* the line carried the NR fields */
    int32_t nrRsrp;
    int32_t nrRsrq;
    int32_t nrSinr;
    int32_t lteNrFlag;  /* 0 none, 1 LTE, 2 NR; only with hasNr */
};
/* The stored values of one ^CSERSSI line. */
struct CserssiValues {
    int32_t rsrp;
    int32_t rsrq;
    int32_t rssnr;
    int32_t nrRsrp;
    int32_t nrRsrq;
    int32_t nrRssnr;
};
/* 0 and out filled for a line that may be stored; -1 (out untouched) otherwise. */
int32_t ParseCerssiLine(const char *line, CerssiValues &out);
int32_t ParseCserssiLine(const char *line, CserssiValues &out);
#endif

#endif
