// Silent PIN verification: after a restart, a card in the PIN state is
// verified with the information the SIM kernel driver kept for its slot,
// without asking the user, while "odm.ril.modem.auto_sim_pin" allows it.
#include <cstring>
#include <string>
#include <string_view>
#include <unistd.h>

#include "at_channel.h"
#include "at_tok.h"
#include "at_validator.h"
#include "ext_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"
#include "silent_pin_internal.h"

namespace {

constexpr int32_t CME_SIM_NOT_INSERTED = 10;
constexpr int32_t CME_SIM_FAILURE = 13;
constexpr int32_t MAX_SLOT = 2;
constexpr int32_t STATE_RECHECKS = 4;
constexpr useconds_t STATE_RECHECK_US = 50 * 1000;

class VerifyPinLock {
public:
    VerifyPinLock() { LockVerifyPinMutex(); }
    ~VerifyPinLock() { UnlockVerifyPinMutex(); }
    VerifyPinLock(const VerifyPinLock &) = delete;
    VerifyPinLock &operator=(const VerifyPinLock &) = delete;
};

// A text of the kernel's record goes unquoted between the command's commas.
bool IsUsableText(const char *field, size_t size)
{
    size_t length = strnlen(field, size);
    return length < size && IsValidAtField(std::string_view(field, length), AtField::UNQUOTED, 0);
}

bool IsUsableRecord(const SimPinInfo &info)
{
    return info.slot <= MAX_SLOT && IsUsableText(info.info1, sizeof(info.info1)) &&
        IsUsableText(info.info2, sizeof(info.info2)) && IsUsableText(info.info3, sizeof(info.info3));
}

// AT^SILENTPIN=<info1>,<info2>,<info3> -> ^SILENTPIN: "<s1>","<s2>","<s3>"
bool SilentVerifyPin(SimPinInfo &info)
{
    std::string command = std::string("AT^SILENTPIN=") + info.info1 + "," + info.info2 + "," + info.info3;
    AtResponse *answer = nullptr;
    int32_t ret = SendSingleLineAtCommand(command.c_str(), "^SILENTPIN:", &answer);
    AtResponsePtr guard(answer);
    if (ret != 0 || answer == nullptr || answer->success == 0 || answer->intermediates == nullptr) {
        return false;
    }
    char *cursor = answer->intermediates->line;
    char *s1 = nullptr;
    char *s2 = nullptr;
    char *s3 = nullptr;
    if (AtTokStart(&cursor) != 0 || AtTokNextStr(&cursor, &s1) != 0 || AtTokNextStr(&cursor, &s2) != 0 ||
        AtTokNextStr(&cursor, &s3) != 0) {
        return false;
    }
    InitSimPinInfo(&info);
    info.silentVerified = 1;
    info.valid = 1;
    return FillSimPinInfo(&info, s1, s2, s3) == 0;
}

} // namespace

int32_t VerifySimWithPinInfo(SimPinInfo &info)
{
    int32_t modemId = GetOstrelModemId();
    if (!IsUsableRecord(info)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d pin info not usable", __func__, modemId);
        return 0;
    }
    if (!SilentVerifyPin(info)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d SilentVerifyPin failed", __func__, modemId);
        InitSimPinInfo(&info);
    }
    if (StartRilSimNetlink() != 0) {
        return 1;
    }
    {
        HostRecordLock lock(VRIL_STATE_TYPE_SIM_PIN_INFO);
        if (UpdatePinInfoToKernel(&info) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d UpdatePinInfoToKernel failed", __func__, modemId);
        }
    }
    if (StartRilSimNetlink() != 0) {
        return 1;
    }
    int32_t allVerified = -1;
    {
        HostRecordLock lock(VRIL_STATE_TYPE_SIM_PIN_INFO);
        allVerified = CheckAllSimPinVerified();
    }
    if (allVerified != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d CheckAllSimPinVerified failed", __func__, modemId);
        return 1;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d dual_pin_verified, will clear auto pin prop", __func__, modemId);
    if (StartRilSimNetlink() == 0) {
        HostRecordLock lock(VRIL_STATE_TYPE_SIM_PIN_INFO);
        if (ClearSimPinVerifiedFlag() != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d ClearSimPinVerifiedFlag failed", __func__, modemId);
        }
    }
    property_set("odm.ril.modem.auto_sim_pin", "false");
    return 1;
}

extern "C" {

// AT+CPIN? -> +CPIN: <code>
SimStatus GetSimState(void)
{
    AtResponse *answer = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT+CPIN?", "+CPIN:", &answer);
    AtResponsePtr guard(answer);
    if (ret != 0 || answer == nullptr) {
        return SIM_STATUS_NOT_READY;
    }
    if (answer->success == 0) {
        int32_t cme = GetAtCmeError(answer);
        return cme == CME_SIM_NOT_INSERTED || cme == CME_SIM_FAILURE ? SIM_STATUS_ABSENT : SIM_STATUS_NOT_READY;
    }
    if (answer->intermediates == nullptr) {
        return SIM_STATUS_NOT_READY;
    }
    char *cursor = answer->intermediates->line;
    char *code = nullptr;
    if (AtTokStart(&cursor) != 0 || AtTokNextStr(&cursor, &code) != 0) {
        return SIM_STATUS_NOT_READY;
    }
    if (strcmp(code, "SIM PIN") == 0) {
        return SIM_STATUS_PIN;
    }
    return strcmp(code, "READY") == 0 ? SIM_STATUS_READY : SIM_STATUS_NOT_READY;
}

int32_t VerifySimIfPin(int32_t simState)
{
    int32_t modemId = GetOstrelModemId();
    if (simState != SIM_STATUS_PIN || GetRadioWorkModeWithModemId(modemId) != RADIO_WORK_MODE_CELLULAR) {
        return 0;
    }
    char autoPin[PROPERTY_VALUE_MAX] = {0};
    property_get("odm.ril.modem.auto_sim_pin", autoPin, "false");
    if (strncmp(autoPin, "true", strlen("true")) != 0) {
        return 0;
    }
    SimPinInfo info;
    InitSimPinInfo(&info);
    if (GetSimPinInfoCommonProcess(&info) != 0) {
        return 0;
    }
    return VerifySimWithPinInfo(info);
}

void VerifySimPin(void *param)
{
    (void)param;
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d start", __func__, modemId);
    if (GetSimSlotByModemId(modemId) < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "GetSimSlotCfg Fail");
        return;
    }
    VerifyPinLock lock;
    if (VerifySimIfPin(GetSimState()) != 1) {
        return;
    }
    // The card takes a moment to leave the PIN state after the verification.
    for (int32_t count = 1; count <= STATE_RECHECKS; count++) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d GetSimState count: %d", __func__, modemId, count);
        if (GetSimState() != SIM_STATUS_PIN) {
            return;
        }
        if (count < STATE_RECHECKS) {
            usleep(STATE_RECHECK_US);
        }
    }
}

} // extern "C"
