/*
 * Cell information: the cell records the host reads (serving, neighbour and
 * NR secondary cells, the positioning list, the neighbouring cell ids and
 * the NR beams), their requests, and the crowd-sourcing cell report that
 * goes to the booster channel.
 */
#ifndef OSTREL_CELL_INFO_H
#define OSTREL_CELL_INFO_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One cell of the cell lists: 88 bytes, every byte zero unless written. */
typedef struct {
    int32_t cellInfoType; /* CellInfoType: 1 GSM, 3 LTE, 4 WCDMA and TD-SCDMA, 6 NR */
    int32_t registered;   /* 1 for the serving cell */
    int32_t timeStampType; /* 3 */
    int32_t reserved;
    int64_t timeStamp;    /* monotonic nanoseconds when filled */
    union {
        struct {
            int32_t mcc;
            int32_t mnc;
            int32_t lac;
            int32_t cid;
            int32_t arfcn;
            uint8_t bsic;
            uint8_t bsicPad[3];
            int32_t signalStrength;
            int32_t bitErrorRate;
            int32_t timingAdvance;
        } gsm;
        struct {
            int32_t mcc;
            int32_t mnc;
            int32_t lac;
            int32_t cid;
            int32_t psc;
            int32_t uarfcn;
            int32_t signalStrength;
            int32_t bitErrorRate;
        } wcdma;
        struct {
            int32_t mcc;
            int32_t mnc;
            int32_t ci;
            int32_t pci;
            int32_t tac;
            int32_t earfcn;
            int32_t signalStrength;
            int32_t rsrp;
            int32_t rsrq;
            int32_t rssnr;
            int32_t cqi;
            int32_t timingAdvance;
            int32_t endcAvailable;
        } lte;
        struct {
            int32_t mcc;
            int32_t mnc;
            int64_t nci;
            int32_t pci;
            int32_t tac;
            int32_t nrarfcn;
            int32_t zero;
            int32_t signalStrength;
            int32_t rsrp;
            int32_t rsrq;
            int32_t sinr;
            int32_t unavailable; /* INT_MAX */
            int32_t scs;
            int32_t extra;       /* secondary cells only, as the modem gives it */
        } nr;
        uint8_t raw[64];
    } u;
} CellInfoRecord;

/* One entry of the neighbouring cell ids: the hexadecimal (lac << 16) | cell id and the rssi. */
typedef struct {
    char *cid;
    int32_t rssi;
} NeighboringCellRecord;

#define NR_SSB_SERVING_BEAMS 8
#define NR_SSB_NEIGHBOUR_CELLS 4
#define NR_SSB_NEIGHBOUR_BEAMS 4

typedef struct {
    int32_t ssbId;
    int32_t rsrp;
} NrSsbBeam;

typedef struct {
    int32_t pci;
    int32_t arfcn;
    int32_t rsrp;
    int32_t sinr;
    NrSsbBeam beams[NR_SSB_NEIGHBOUR_BEAMS];
} NrSsbNeighbour;

/* The NR beam answer: 296 bytes, preset to 0xFF. */
typedef struct {
    int32_t arfcn;
    int32_t reserved0;
    int64_t cid;
    int32_t pci;
    int32_t rsrp;
    int32_t sinr;
    int32_t timingAdvance;
    NrSsbBeam beams[NR_SSB_SERVING_BEAMS];
    int32_t nbCellCount;
    NrSsbNeighbour neighbours[NR_SSB_NEIGHBOUR_CELLS];
    int32_t reserved1;
} NrSsbInfoList;

/* Requests 109, 699, 75 and 758. */
void RequestGetCellInfoList(const void *data, size_t dataLen, void *token);
void RequestGetCellInfoListOtdoa(const void *data, size_t dataLen, void *token);
void RequestGetNeighboringCellIDs(const void *data, size_t dataLen, void *token);
void RequestGetZvNrSsbInfoList(const void *data, size_t dataLen, void *token);

/*
 * Appends the NR secondary cells (while the NSA state is 5) to a list of
 * *count records. 0 on success, also when nothing is appended; -1 on
 * failure. *cells is replaced (and the old array freed) only once the new
 * array is complete, so on failure the caller still owns and frees its own.
 */
int32_t RequestGetScgCellInfoList(int32_t *count, CellInfoRecord **cells, int32_t mcc, int32_t mnc);

/* "^CROWDSRCINFO", on the reader thread. */
void UnsolicitedCrowdSrcCellInfo(const char *line, const char *second);

/* True when "AT^LENDC?" says the serving LTE cell's PLMN offers EN-DC. */
bool GetLteServingCellEndcInfo(void);

#ifdef __cplusplus
}
#endif

#endif
