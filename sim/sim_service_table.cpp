// What the card's service tables allow: the USIM service table read once
// per card session into the card record, the files that need a service,
// the FDN service and the SUCI calculation mode of a ready card.
#include <cstdio>
#include <cstring>

#include "card_status.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"

namespace {

constexpr int32_t OPTA_SERVICE_TABLE = 341;
constexpr int32_t OPTB_SERVICE_TABLE = 392;
constexpr uint32_t EF_UST = 0x6F38;
constexpr size_t GET_RESPONSE_TEXT_LEN = 100;
constexpr int32_t ZQD_KIND_SUCI = 13;

struct FileService {
    uint32_t fileId;
    int32_t service;
};

struct FileServices {
    uint32_t fileId;
    int32_t services[4]; // 0: none
};

// Files that need their service whatever the operator.
constexpr FileService kDirectFiles[] = {
    { 0x6F60, 20 }, { 0x6F61, 42 }, { 0x6F62, 43 }, { 0x6FC9, 47 }, { 0x6FCA, 48 },
};

// Searched first to last.
constexpr FileService kSingleTable[] = {
    { 0x6FC7, 47 }, { 0x6F37, 13 }, { 0x6F39, 13 }, { 0x6F3E, 17 }, { 0x6F3F, 18 }, { 0x6F46, 19 },
    { 0x6F41, 13 }, { 0x6F45, 15 }, { 0x6F48, 29 }, { 0x6F50, 16 }, { 0x6F3C, 10 }, { 0x6F40, 21 },
    { 0x6F42, 12 }, { 0x6F43, 10 }, { 0x6F47, 11 }, { 0x6F4B, 3 }, { 0x6F4C, 5 }, { 0x6F55, 7 },
    { 0x6F4E, 44 }, { 0x6F80, 9 }, { 0x6F81, 8 }, { 0x6F82, 9 }, { 0x6F83, 8 }, { 0x6F4F, 14 },
    { 0x6FB5, 24 }, { 0x6FB6, 25 }, { 0x6F4D, 6 }, { 0x6F58, 6 }, { 0x6F57, 35 }, { 0x6F2C, 36 },
    { 0x6F32, 37 }, { 0x6FC5, 45 }, { 0x6FC6, 46 }, { 0x6FCB, 49 }, { 0x6FCD, 51 }, { 0x6FCE, 52 },
    { 0x6FCF, 53 }, { 0x6FD0, 52 }, { 0x6FD1, 52 }, { 0x6FD3, 56 }, { 0x6FB1, 57 }, { 0x6FB2, 57 },
    { 0x6FB3, 58 }, { 0x6FB4, 58 }, { 0x6FD4, 64 }, { 0x6FD5, 65 }, { 0x6FD6, 68 }, { 0x6FD7, 69 },
    { 0x6FD8, 69 }, { 0x6FDA, 68 }, { 0x6FD9, 71 }, { 0x6FDC, 74 }, { 0x6FDE, 78 }, { 0x6FDF, 79 },
    { 0x6FE2, 80 }, { 0x6FE3, 85 }, { 0x6FE4, 85 }, { 0x6FE8, 96 }, { 0x6FE7, 95 }, { 0x6FEC, 97 },
    { 0x6FF7, 114 }, { 0x6FF8, 115 }, { 0x6FFB, 116 }, { 0x6FF9, 117 }, { 0x6FFA, 118 }, { 0x6FFC, 120 },
    { 0x6FFD, 121 },
};
static_assert(sizeof(kSingleTable) / sizeof(kSingleTable[0]) == 67, "single table rows");

// Readable when any listed service is available.
constexpr FileServices kOrTable[] = {
    { 0x6F3B, { 2, 89, 0, 0 } },
    { 0x6F49, { 4, 89, 0, 0 } },
    { 0x6F56, { 2, 6, 34, 35 } },
};

// Readable when every listed service is available.
constexpr FileServices kAndTable[] = {
    { 0x6FD2, { 52, 55, 0, 0 } }, { 0x6FDB, { 71, 73, 0, 0 } }, { 0x6FDD, { 68, 76, 0, 0 } },
    { 0x6FED, { 2, 99, 0, 0 } }, { 0x6FEE, { 6, 99, 0, 0 } }, { 0x6FEF, { 4, 99, 0, 0 } },
    { 0x6FF3, { 106, 107, 0, 0 } }, { 0x6FF4, { 106, 107, 0, 0 } }, { 0x6FF5, { 110, 111, 0, 0 } },
    { 0x6FF6, { 110, 111, 0, 0 } },
};

template <typename Row, size_t N>
int32_t FindRow(const Row (&table)[N], uint32_t fileId)
{
    for (size_t i = 0; i < N; ++i) {
        if (table[i].fileId == fileId) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

void LogInTable(const char *name, uint32_t fileId, int32_t row)
{
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d EF(0x%04X) is in table[%d]", name, GetOstrelModemId(), fileId, row);
}

bool IsUsimCard(const char *caller)
{
    int32_t cardMode = -1;
    int32_t hasC = -1;
    int32_t hasG = -1;
    GetCardTypeTriple(&cardMode, &hasC, &hasG);
    if (cardMode != SIM_APP_TYPE_USIM || hasG != 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d not USIM card", caller, GetOstrelModemId());
        return false;
    }
    return true;
}

SimIoInfo UstRead(int32_t command, uint32_t fileId, const char *path, int32_t p3)
{
    SimIoInfo read {};
    read.command = command;
    read.fileid = static_cast<int32_t>(fileId);
    read.path = const_cast<char *>(path);
    read.p3 = p3;
    return read;
}

// GET RESPONSE then READ BINARY of EF-UST on the USIM session, into the card record.
int32_t GetEfUst(void)
{
    int32_t modemId = GetOstrelModemId();
    if (!IsUsimCard("GetEfUst")) {
        return -1;
    }
    uint32_t session = static_cast<uint32_t>(GetSimAppsSessionIdAddr()[1]);
    char text[GET_RESPONSE_TEXT_LEN + 1] = {0};
    SimIoInfo read = UstRead(0xC0, EF_UST, "3F007FFF", 15);
    int32_t len = ReadFile(session, &read, text, sizeof(text), 0);
    if (len < 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d resp data len too big or no data: %d", __func__, modemId, len);
        return -1;
    }
    uint8_t record[15] = {0};
    if (Fcp3GTo2G(text, static_cast<uint32_t>(len), record, EF_UST) != 0) {
        return -1;
    }
    int32_t size = (record[2] << 8) | record[3];
    if (size > CARD_UST_MAX_LEN) {
        size = CARD_UST_MAX_LEN;
    }
    uint8_t ust[CARD_UST_MAX_LEN] = {0};
    read = UstRead(0xB0, EF_UST, "3F007FFF", size);
    int32_t bytes = ReadFile(session, &read, reinterpret_cast<char *>(ust), sizeof(ust), 1);
    if (bytes < 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d EF_UST read failed", __func__, modemId);
        return -1;
    }
    SetCardUst(ust, bytes);
    return bytes;
}

} // namespace

extern "C" {

int32_t IsServiceAvailable(int32_t serviceNumber)
{
    int32_t modemId = GetOstrelModemId();
    SimStatus status = GetNewSimStatusFlag();
    if (status != SIM_STATUS_READY) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d simStatus: %d, not ready", __func__, modemId, status);
        return -1;
    }
    uint8_t ust[CARD_UST_MAX_LEN] = {0};
    int32_t len = GetCardUst(ust, sizeof(ust));
    if (len == 0) {
        if (GetEfUst() < 1) {
            return -1;
        }
        len = GetCardUst(ust, sizeof(ust));
    }
    if (serviceNumber < 1 || (serviceNumber - 1) / 8 >= len) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d error service: %d", __func__, modemId, serviceNumber);
        return -1;
    }
    int32_t bit = (serviceNumber - 1) % 8;
    return (ust[(serviceNumber - 1) / 8] >> bit) & 1;
}

int32_t IsFileAvailable(uint32_t fileId, const char *aid)
{
    if (aid == nullptr || strcmp(aid, "USIM_AID") != 0) {
        return 1;
    }
    int32_t row = FindRow(kDirectFiles, fileId);
    if (row >= 0) {
        return IsServiceAvailable(kDirectFiles[row].service);
    }
    if (GetCustOpta() != OPTA_SERVICE_TABLE || GetCustOptb() != OPTB_SERVICE_TABLE) {
        return 1;
    }
    row = FindRow(kSingleTable, fileId);
    if (row >= 0) {
        LogInTable("IsFileAvailableInSingleTable", fileId, row);
        int32_t available = IsServiceAvailable(kSingleTable[row].service);
        if (available != -1) {
            return available;
        }
    }
    row = FindRow(kOrTable, fileId);
    if (row >= 0) {
        LogInTable("IsFileAvailableInOrTable", fileId, row);
        for (int32_t service : kOrTable[row].services) {
            if (service != 0 && IsServiceAvailable(service) == 1) {
                return 1;
            }
        }
        return 0;
    }
    row = FindRow(kAndTable, fileId);
    if (row >= 0) {
        LogInTable("IsFileAvailableInAndTable", fileId, row);
        int32_t listed = 0;
        for (int32_t service : kAndTable[row].services) {
            if (service == 0) {
                continue;
            }
            ++listed;
            if (IsServiceAvailable(service) != 1) {
                return 0;
            }
        }
        return listed > 0 ? 1 : 0;
    }
    return 1;
}

int32_t QueryFdnServiceAvailable(void)
{
    constexpr int32_t FDN_NOT_AVAILABLE = 2;
    int32_t modemId = GetOstrelModemId();
    SimAppType appType = GetAppType();
    if (appType == SIM_APP_TYPE_USIM) {
        if (IsServiceAvailable(2) == 0) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d FDN service disabled", __func__, modemId);
            return FDN_NOT_AVAILABLE;
        }
        return -1;
    }
    if (appType != SIM_APP_TYPE_SIM) {
        return -1;
    }
    // The first byte of EF-SST: services 1 to 4, two bits each.
    char text[16] = {0};
    int32_t sw[2] = {0, 0};
    int32_t len = SendSimIoAt("AT+CRSM=176,28472,0,0,1,,\"3F007F20\"", "+CRSM:", text, sizeof(text), sw);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d SST sr.simResponse: %s", __func__, modemId, text);
    if (len < 2) {
        return -1;
    }
    int32_t fdnValue = (Char2nib(text[0]) << 4) | Char2nib(text[1]);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d sim card, (fdnValue >> 4) & 0x03 = %d", __func__, modemId,
        (fdnValue >> 4) & 0x03);
    return ((fdnValue >> 4) & 0x03) == 0x03 ? -1 : FDN_NOT_AVAILABLE;
}

void GetEfSuciCal(void)
{
    int32_t modemId = GetOstrelModemId();
    if (!IsUsimCard(__func__)) {
        return;
    }
    // The size of the 2G record, as for every other GET RESPONSE here.
    char text[GET_RESPONSE_TEXT_LEN + 1] = {0};
    SimIoInfo read = UstRead(0xC0, 0x4F07, "3F007FFF5FC0", 15);
    if (ReadFile(static_cast<uint32_t>(GetSimAppsSessionIdAddr()[1]), &read, text, sizeof(text), 0) < 1) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d EXIT", __func__, modemId);
        return;
    }
    int32_t a = IsServiceAvailable(124);
    int32_t b = IsServiceAvailable(125);
    int32_t mode = 0;
    if (a >= 1) {
        mode = b == 0 ? 2 : (b == 1 ? 1 : 0);
    }
    ReportZqdRecord(ZQD_KIND_SUCI, { 2, 3, mode });
}

} // extern "C"
