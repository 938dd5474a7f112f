// The bands of a serving cell's channel number, by technology: the LTE and
// WCDMA downlink channel ranges, the NR global raster with the NR band rows,
// and the TD-SCDMA ranges. Rows are tried in order; the first match wins.
#include <cstdint>

#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace {

struct ChannelRange {
    int32_t band;
    int32_t first;
    int32_t last;
};

// LTE downlink EARFCN ranges of the FDD bands 1-14 and 17-32 and the TDD bands 33-44.
constexpr ChannelRange kLteBands[] = {
    { 1, 0, 599 }, { 2, 600, 1199 }, { 3, 1200, 1949 }, { 4, 1950, 2399 }, { 5, 2400, 2649 },
    { 6, 2650, 2749 }, { 7, 2750, 3449 }, { 8, 3450, 3799 }, { 9, 3800, 4149 }, { 10, 4150, 4749 },
    { 11, 4750, 4949 }, { 12, 5010, 5179 }, { 13, 5180, 5279 }, { 14, 5280, 5379 }, { 17, 5730, 5849 },
    { 18, 5850, 5999 }, { 19, 6000, 6149 }, { 20, 6150, 6449 }, { 21, 6450, 6599 }, { 22, 6600, 7399 },
    { 23, 7500, 7699 }, { 24, 7700, 8039 }, { 25, 8040, 8689 }, { 26, 8690, 9039 }, { 27, 9040, 9209 },
    { 28, 9210, 9659 }, { 29, 9660, 9769 }, { 30, 9770, 9869 }, { 31, 9870, 9919 }, { 32, 9920, 10359 },
    { 33, 36000, 36199 }, { 34, 36200, 36349 }, { 35, 36350, 36949 }, { 36, 36950, 37549 },
    { 37, 37550, 37749 }, { 38, 37750, 38249 }, { 39, 38250, 38649 }, { 40, 38650, 39649 },
    { 41, 39650, 41589 }, { 42, 41590, 43589 }, { 43, 43590, 45589 }, { 44, 45590, 46589 },
};

// NR downlink ranges in kHz.
constexpr ChannelRange kNrBands[] = {
    { 1, 2110000, 2170000 }, { 2, 1930000, 1990000 }, { 3, 1805000, 1880000 }, { 5, 869000, 894000 },
    { 7, 2620000, 2690000 }, { 8, 925000, 960000 }, { 12, 729000, 746000 }, { 20, 791000, 821000 },
    { 25, 1930000, 1995000 }, { 28, 758000, 803000 }, { 34, 2010000, 2025000 }, { 38, 2570000, 2620000 },
    { 39, 1880000, 1920000 }, { 40, 2300000, 2400000 }, { 41, 2496000, 2690000 }, { 50, 1432000, 1517000 },
    { 51, 1427000, 1432000 }, { 66, 2110000, 2200000 }, { 70, 1995000, 2020000 }, { 71, 617000, 652000 },
    { 74, 1475000, 1518000 }, { 75, 1432000, 1517000 }, { 76, 1427000, 1432000 }, { 77, 3300000, 4200000 },
    { 78, 3300000, 3800000 }, { 79, 4400000, 5000000 }, { 257, 26500000, 29500000 },
    { 258, 24250000, 27500000 }, { 260, 37000000, 40000000 }, { 261, 27500000, 28350000 },
};

constexpr ChannelRange kTdscdmaBands[] = { { 0, 10050, 10124 }, { 1, 9400, 9599 }, { 2, 11500, 11999 } };

// A WCDMA band: its general downlink UARFCN range and its additional channels.
struct WcdmaBand {
    int32_t band;
    int32_t first;
    int32_t last;
    const int32_t *additional;
    int32_t additionalCount;
};

constexpr int32_t kBand2Additional[] = { 412, 437, 462, 487, 512, 537, 562, 587, 612, 637, 662, 687 };
constexpr int32_t kBand4Additional[] = { 1887, 1912, 1937, 1962, 1987, 2012, 2037, 2062, 2087 };
constexpr int32_t kBand5Additional[] = { 1007, 1012, 1032, 1037, 1062, 1087 };
constexpr int32_t kBand6Additional[] = { 1037, 1062 };
constexpr int32_t kBand7Additional[] = { 2587, 2612, 2637, 2662, 2687, 2712, 2737, 2762, 2787, 2812, 2837, 2862,
    2887, 2912 };
constexpr int32_t kBand19Additional[] = { 787, 812, 837 };

template <size_t N>
constexpr int32_t CountOf(const int32_t (&)[N])
{
    return static_cast<int32_t>(N);
}

constexpr WcdmaBand kWcdmaBands[] = {
    { 1, 10562, 10838, nullptr, 0 },
    { 2, 9662, 9938, kBand2Additional, CountOf(kBand2Additional) },
    { 3, 1162, 1513, nullptr, 0 },
    { 4, 1537, 1738, kBand4Additional, CountOf(kBand4Additional) },
    { 5, 4357, 4458, kBand5Additional, CountOf(kBand5Additional) },
    { 6, 4387, 4413, kBand6Additional, CountOf(kBand6Additional) },
    { 7, 2237, 2563, kBand7Additional, CountOf(kBand7Additional) },
    { 8, 2937, 3088, nullptr, 0 },
    { 9, 9237, 9387, nullptr, 0 },
    { 11, 3712, 3787, nullptr, 0 },
    { 19, 712, 763, kBand19Additional, CountOf(kBand19Additional) },
};

template <size_t N>
int32_t FindBand(const ChannelRange (&rows)[N], int64_t value)
{
    for (const ChannelRange &row : rows) {
        if (value >= row.first && value <= row.last) {
            return row.band;
        }
    }
    return -1;
}

// The NR global raster: the frequency of an NR-ARFCN in kHz, or -1.
int64_t NrArfcnToKhz(int32_t n)
{
    if (n < 0) {
        return -1;
    }
    if (n < 600000) {
        return static_cast<int64_t>(n) * 5;
    }
    if (n < 2016667) {
        return static_cast<int64_t>(n - 600000) * 15 + 3000000;
    }
    if (n <= 3279165) {
        return static_cast<int64_t>(n - 2016667) * 60 + 24250080;
    }
    return -1;
}

} // namespace

extern "C" {

int32_t CalculateLteBandByEarfcn(int32_t earfcn)
{
    return FindBand(kLteBands, earfcn);
}

int32_t CalculateNrBandByArfcn(int32_t nrArfcn)
{
    int64_t khz = NrArfcnToKhz(nrArfcn);
    return khz < 0 ? -1 : FindBand(kNrBands, khz);
}

int32_t CalculateTdscdmaBandByArfcn(int32_t uarfcn)
{
    return FindBand(kTdscdmaBands, uarfcn);
}

int32_t CalculateWCDMABandByArfcn(int32_t uarfcn)
{
    for (const WcdmaBand &b : kWcdmaBands) {
        if (uarfcn >= b.first && uarfcn <= b.last) {
            return b.band;
        }
        for (int32_t i = 0; i < b.additionalCount; ++i) {
            if (b.additional[i] == uarfcn) {
                ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d arfcn in dlAddlFreqList, index is: %d", __func__,
                    GetOstrelModemId(), i);
                return b.band;
            }
        }
    }
    return -1;
}

} // extern "C"
