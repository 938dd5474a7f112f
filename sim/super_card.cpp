// The super-card check of a valid card: the SEID files of the two card
// operators tell whether the card is a super card. The mark is kept for
// each modem in the card record.
#include <cstdio>
#include <cstring>

#include "at_channel.h"
#include "at_tok.h"
#include "card_status.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"
#include "sim_status_internal.h"

namespace {

constexpr int32_t SIM_READ_BINARY = 176;
constexpr int32_t SW1_OK = 0x90;
constexpr size_t CRSM_COMMAND_LEN = 64;

struct SeidFileRow {
    int32_t fileId;
    const char *path;
    int32_t length;      // bytes asked
    size_t dataChars;    // hexadecimal characters a valid SEID holds
};

// Indexed by the operator.
constexpr SeidFileRow kSeidFiles[] = {
    { 0x2FF0, "3F00", 10, 20 },
    { 0x4300, "3F007F50", 9, 18 },
};

bool IsOperatorOneSuperCard(const char *data)
{
    for (size_t i = 0; i < kSeidFiles[1].dataChars; i++) {
        if (data[i] != 'F') {
            return true;
        }
    }
    return false;
}

// +CRSM: <sw1>,<sw2>[,"<data>"]
void ReadSupperEfSeidFile(int32_t op)
{
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d %s, enter\n", __func__, modemId, __func__);
    if (IsDomesticCard() == 0) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d %s, IsDomesticCard check failed\n", __func__, modemId,
            __func__);
        return;
    }
    const SeidFileRow &file = kSeidFiles[op];
    char command[CRSM_COMMAND_LEN] = {0};
    snprintf(command, sizeof(command), "AT+CRSM=%d,%d,%d,%d,%d,,\"%s\"", SIM_READ_BINARY, file.fileId, 0, 0,
        file.length, file.path);
    AtResponse *answer = nullptr;
    int32_t ret = SendSingleLineAtCommand(command, "+CRSM:", &answer);
    AtResponsePtr guard(answer);
    char *cursor = SimAnswerLineOrLog(ret, answer, __func__);
    if (cursor == nullptr) {
        return;
    }
    int32_t sw1 = 0;
    int32_t sw2 = 0;
    if (AtTokStart(&cursor) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokStart error");
        return;
    }
    if (AtTokNextInt(&cursor, &sw1) != 0 || AtTokNextInt(&cursor, &sw2) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextInt error");
        return;
    }
    char *data = nullptr;
    if (AtTokHasMore(&cursor) && AtTokNextStr(&cursor, &data) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "AtTokNextStr error");
        return;
    }
    if (data == nullptr || strlen(data) != file.dataChars) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s, invalid SEID\n", "SupperCardJudgment", modemId,
            "SupperCardJudgment");
        return;
    }
    bool super = op == 1 ? IsOperatorOneSuperCard(data)
                         : sw1 == SW1_OK && sw2 == 0 && data[8] == '1' && data[9] == '0';
    if (super) {
        SetSimSupperCard(1);
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d %s, g_isSupperCard is 0x%x operator is 0x%x\n", __func__, modemId,
        __func__, IsSimSupperCard(), op);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d %s, leave\n", __func__, modemId, __func__);
}

} // namespace

extern "C" {

void ReadSuperUiccEfFile(void *param)
{
    (void)param;
    SetSimSupperCard(0);
    ReadSupperEfSeidFile(1);
    if (IsSimSupperCard() == 0) {
        ReadSupperEfSeidFile(0);
    }
}

} // extern "C"
