// The host's PIN requests: PIN and PUK entry, PIN2 and PUK2 entry, PIN and
// PIN2 change and the network depersonalisation code. Every command is
// followed by a refresh of the retry counters, and a refusal is answered
// with the counter that goes with it.
#include <cstring>
#include <string>

#include "at_channel.h"
#include "at_validator.h"
#include "card_status.h"
#include "pin_internal.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"
#include "vril_request_ids.h"
#include "vril_unsol_ids.h"

namespace {

constexpr size_t PIN_PAYLOAD_LEN = 16;     // code, application id
constexpr size_t PUK_PAYLOAD_LEN = 24;     // code, new PIN, application id
constexpr size_t PASSWORD_PAYLOAD_LEN = 24; // old, new, application id
constexpr size_t DEPERSO_PAYLOAD_MIN = 8;
constexpr size_t PIN_MIN_DIGITS = 4;
constexpr size_t PIN_MAX_DIGITS = 8;
constexpr size_t PUK_DIGITS = 8;
constexpr size_t LOCK_PASSWORD_MAX = 16;
constexpr int32_t FACILITY_LEN = 2;
constexpr int32_t NO_RETRY = -1;
constexpr int32_t CME_SIM_PIN_REQUIRED = 11;
constexpr int32_t CME_SIM_PUK_REQUIRED = 12;
constexpr int32_t CME_SIM_FAILURE = 13;
constexpr int32_t CME_SIM_WRONG = 15;
constexpr int32_t CME_INCORRECT_PASSWORD = 16;
constexpr int32_t CME_SIM_PIN2_REQUIRED = 17;
constexpr int32_t CME_SIM_PUK2_REQUIRED = 18;
constexpr int32_t CME_OPERATION_NOT_ALLOWED = 3;
constexpr int32_t CME_INCORRECT_PARAMETERS = 50;
constexpr int32_t CME_UNKNOWN = 100;
constexpr int32_t LOCK_ON_ATTEMPTS = 2;

// Where a row takes the retry count from.
enum class RetryFrom { PIN1, PIN2, PUK1, PUK2, FACILITY, UNKNOWN, KEEP };
constexpr int32_t KEEP_ERROR = -1;

struct RetryRow {
    int32_t cmeFirst;
    int32_t cmeLast;
    RetryFrom retry;
    int32_t error; // KEEP_ERROR: the caller's
};

struct FacilityCounter {
    const char *facility;
    RetryFrom retry;
};

constexpr RetryRow kChgPwdRows[] = {
    { CME_SIM_PUK_REQUIRED, CME_SIM_PUK_REQUIRED, RetryFrom::PUK1, VRIL_E_PIN_REJECTED },
    { CME_INCORRECT_PASSWORD, CME_INCORRECT_PASSWORD, RetryFrom::FACILITY, VRIL_E_PIN_REJECTED },
    { CME_SIM_PIN2_REQUIRED, CME_SIM_PIN2_REQUIRED, RetryFrom::PIN2, VRIL_E_SIM_PIN2_REQUIRED },
    { CME_SIM_PUK2_REQUIRED, CME_SIM_PUK2_REQUIRED, RetryFrom::PUK2, VRIL_E_SIM_PUK2_REQUIRED },
    { CME_INCORRECT_PARAMETERS, CME_INCORRECT_PARAMETERS, RetryFrom::UNKNOWN, VRIL_E_PIN_REJECTED },
    { 303, 305, RetryFrom::UNKNOWN, VRIL_E_CME_303_305 },
};
constexpr FacilityCounter kChgPwdFacilities[] = { { "SC", RetryFrom::PIN1 }, { "P2", RetryFrom::PIN2 } };

constexpr RetryRow kSetFacilityLockRows[] = {
    { CME_SIM_PIN_REQUIRED, CME_SIM_PIN_REQUIRED, RetryFrom::PIN1, VRIL_E_PIN_REJECTED },
    { CME_SIM_PUK_REQUIRED, CME_SIM_PUK_REQUIRED, RetryFrom::PUK1, VRIL_E_PIN_REJECTED },
    { CME_INCORRECT_PASSWORD, CME_INCORRECT_PASSWORD, RetryFrom::FACILITY, VRIL_E_PIN_REJECTED },
    { CME_SIM_PIN2_REQUIRED, CME_SIM_PIN2_REQUIRED, RetryFrom::PIN2, VRIL_E_SIM_PIN2_REQUIRED },
    { CME_SIM_PUK2_REQUIRED, CME_SIM_PUK2_REQUIRED, RetryFrom::PUK2, VRIL_E_SIM_PUK2_REQUIRED },
    { 171, 171, RetryFrom::KEEP, VRIL_E_CME_171 },
    { 303, 305, RetryFrom::KEEP, VRIL_E_CME_303_305 },
};
constexpr FacilityCounter kSetFacilityLockFacilities[] = { { "SC", RetryFrom::PIN1 }, { "FD", RetryFrom::PIN2 } };

template <size_t Rows, size_t Facilities>
void MatchRetries(const RetryRow (&rows)[Rows], const FacilityCounter (&facilities)[Facilities], int32_t cmeError,
    const char *facility, int32_t *retry, int32_t *error)
{
    const RetryRow *match = nullptr;
    for (const RetryRow &row : rows) {
        if (cmeError >= row.cmeFirst && cmeError <= row.cmeLast) {
            match = &row;
            break;
        }
    }
    if (match == nullptr) {
        *retry = NO_RETRY;
        return;
    }
    RetryFrom from = match->retry;
    if (from == RetryFrom::FACILITY) {
        from = RetryFrom::KEEP;
        for (const FacilityCounter &counter : facilities) {
            if (facility != nullptr && strcmp(facility, counter.facility) == 0) {
                from = counter.retry;
            }
        }
    }
    switch (from) {
        case RetryFrom::PIN1: *retry = GetPin1NumRetry(VRIL_REQUEST_ENTER_SIM_PIN); break;
        case RetryFrom::PUK1: *retry = GetPin1NumRetry(VRIL_REQUEST_ENTER_SIM_PUK); break;
        case RetryFrom::PIN2: *retry = GetPin2NumRetry(VRIL_REQUEST_ENTER_SIM_PIN2); break;
        case RetryFrom::PUK2: *retry = GetPin2NumRetry(VRIL_REQUEST_ENTER_SIM_PUK2); break;
        case RetryFrom::UNKNOWN: *retry = NO_RETRY; break;
        default: break;
    }
    if (match->error != KEEP_ERROR) {
        *error = match->error;
    }
}

// The slot's PIN operation for the booster service.
void ReportPinOperation(int32_t operType)
{
    HandleZvPinOperInd(operType, GetSimSlotByModemId(GetOstrelModemId()));
}

// A lock command: its send result and answer, the counters refreshed after it.
struct LockAnswer {
    int32_t ret = 0;
    AtResponsePtr response;
    bool Sent() const { return ret == 0 && response != nullptr; }
    bool Succeeded() const { return Sent() && response->success != 0; }
};

LockAnswer SendAndRefresh(const std::string &command)
{
    LockAnswer answer;
    AtResponse *response = nullptr;
    answer.ret = SendAtCommand(command.c_str(), &response);
    answer.response.reset(response);
    RefreshNumRetries();
    return answer;
}

// A refused "SC" lock command, answered as the lock table maps it.
void CompleteLockAnswer(void *token, const LockAnswer &answer)
{
    if (!answer.Sent()) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (answer.Succeeded()) {
        CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
        return;
    }
    int32_t retry = NO_RETRY;
    int32_t error = VRIL_E_GENERIC_FAILURE;
    MatchNumRetriesForSetFacilityLock(GetAtCmeError(answer.response.get()), "SC", &retry, &error);
    CompleteWithRetry(token, error, retry);
}

// A PIN the card refused as an operation not allowed is verified by
// switching the PIN lock off and on again with it. The lock must not stay
// off: a refused switch-on is tried once more.
void RepeatVerifyPin(const char *pin, void *token)
{
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] start", "RepeatVerifyPin");
    LockAnswer off = SendAndRefresh(std::string("AT+CLCK=\"SC\",0,\"") + pin + "\",7");
    if (!off.Succeeded()) {
        CompleteLockAnswer(token, off);
        return;
    }
    LockAnswer on;
    for (int32_t attempt = 0; attempt < LOCK_ON_ATTEMPTS; attempt++) {
        on = SendAndRefresh(std::string("AT+CLCK=\"SC\",1,\"") + pin + "\",7");
        if (on.Succeeded()) {
            CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
            return;
        }
    }
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d the card's PIN lock is off", "RepeatVerifyPin", modemId);
    CompleteLockAnswer(token, on);
}

bool IsPinRefusalWithCounter(int32_t cme)
{
    return cme == CME_SIM_PIN_REQUIRED || cme == CME_SIM_PUK_REQUIRED || cme == CME_SIM_FAILURE ||
        cme == CME_SIM_WRONG || cme == CME_INCORRECT_PASSWORD || cme == CME_INCORRECT_PARAMETERS;
}

void RequestChangePassword(const void *data, size_t dataLen, void *token, const char *facility)
{
    int32_t modemId = GetOstrelModemId();
    const char *oldPassword = PayloadString(data, dataLen, 0);
    const char *newPassword = PayloadString(data, dataLen, 1);
    const char *refusal = nullptr;
    if (data == nullptr) {
        refusal = "data is NULL";
    } else if (facility == nullptr) {
        refusal = "facility is NULL";
    } else if (dataLen != PASSWORD_PAYLOAD_LEN || strlen(facility) != FACILITY_LEN) {
        refusal = "data length or facility invalid";
    } else if (oldPassword == nullptr) {
        refusal = "oldPassword is NULL";
    } else if (newPassword == nullptr) {
        refusal = "newPassword is NULL";
    }
    if (refusal != nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s", __func__, modemId, refusal);
        CompleteWithRetry(token, VRIL_E_GENERIC_FAILURE, NO_RETRY);
        return;
    }
    if (!IsValidAtField(facility, AtField::FACILITY, 0) || !IsValidPinCode(oldPassword) ||
        !IsValidPinCode(newPassword)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d password refused", __func__, modemId);
        CompleteWithRetry(token, VRIL_E_INVALID_ARGUMENTS, NO_RETRY);
        return;
    }
    LockAnswer answer = SendAndRefresh(std::string("AT+CPWD=\"") + facility + "\",\"" + oldPassword + "\",\"" +
        newPassword + "\"");
    if (!answer.Succeeded()) {
        int32_t retry = NO_RETRY;
        int32_t error = VRIL_E_GENERIC_FAILURE;
        int32_t cme = answer.Sent() ? GetAtCmeError(answer.response.get()) : -1;
        MatchNumRetriesForChgPwd(cme, facility, &retry, &error);
        CompleteWithRetry(token, error, retry);
        return;
    }
    if (strcmp(facility, "SC") == 0) {
        UpdateSimPinInfoCommonProcess(newPassword);
        ReportPinOperation(SIM_PIN_OPER_PASSWORD_CHANGED);
    }
    CompleteWithRetry(token, VRIL_E_SUCCESS, NO_RETRY);
}

} // namespace

const char *PayloadString(const void *data, size_t dataLen, size_t index)
{
    if (data == nullptr || dataLen < (index + 1) * sizeof(char *)) {
        return nullptr;
    }
    return static_cast<char *const *>(data)[index];
}

bool IsValidPinCode(const char *code)
{
    return IsValidAtField(code, AtField::DIGITS, PIN_MIN_DIGITS, PIN_MAX_DIGITS);
}

bool IsValidPukCode(const char *code)
{
    return IsValidAtField(code, AtField::DIGITS, PUK_DIGITS, PUK_DIGITS);
}

bool IsValidLockPassword(const char *password)
{
    return password == nullptr || password[0] == '\0' ||
        IsValidAtField(password, AtField::DIGITS, LOCK_PASSWORD_MAX);
}

void CompleteWithRetry(void *token, int32_t error, int32_t retry)
{
    CompleteRequest(token, error, &retry, sizeof(retry));
}

void MatchNumRetriesForChgPwd(int32_t cmeError, const char *facility, int32_t *retry, int32_t *error)
{
    MatchRetries(kChgPwdRows, kChgPwdFacilities, cmeError, facility, retry, error);
}

void MatchNumRetriesForSetFacilityLock(int32_t cmeError, const char *facility, int32_t *retry, int32_t *error)
{
    MatchRetries(kSetFacilityLockRows, kSetFacilityLockFacilities, cmeError, facility, retry, error);
}

extern "C" {

// Requests 2 (PIN) and 3 (PUK and a new PIN), told apart by the payload length.
void RequestEnterSimPin(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    if (data == nullptr || (dataLen != PIN_PAYLOAD_LEN && dataLen != PUK_PAYLOAD_LEN) ||
        PayloadString(data, dataLen, 0) == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d Input param data is NULL", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    const bool puk = dataLen == PUK_PAYLOAD_LEN;
    const char *code = PayloadString(data, dataLen, 0);
    const char *newPin = puk ? PayloadString(data, dataLen, 1) : nullptr;
    if (puk && newPin == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d Input param data[1] is NULL", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (puk ? !(IsValidPukCode(code) && IsValidPinCode(newPin)) : !IsValidPinCode(code)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d code refused", __func__, modemId);
        CompleteWithRetry(token, VRIL_E_INVALID_ARGUMENTS, NO_RETRY);
        return;
    }
    std::string command = puk ? std::string("AT+CPIN=\"") + code + "\",\"" + newPin + "\""
                              : std::string("AT+CPIN=\"") + code + "\"";
    LockAnswer answer = SendAndRefresh(command);
    if (!answer.Sent()) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d at send error", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (answer.Succeeded()) {
        UpdateSimPinInfoCommonProcess(puk ? newPin : code);
        if (!puk) {
            ReportPinOperation(SIM_PIN_OPER_PIN_ENTERED);
        }
        CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
        return;
    }
    int32_t cme = GetAtCmeError(answer.response.get());
    if (IsPinRefusalWithCounter(cme)) {
        if (cme == CME_SIM_FAILURE) {
            SimPinFailReset();
        }
        CompleteWithRetry(token, VRIL_E_PIN_REJECTED,
            GetPin1NumRetry(puk ? VRIL_REQUEST_ENTER_SIM_PUK : VRIL_REQUEST_ENTER_SIM_PIN));
        return;
    }
    if (cme == CME_OPERATION_NOT_ALLOWED && !puk) {
        answer.response.reset();
        RepeatVerifyPin(code, token);
        return;
    }
    if (cme == CME_UNKNOWN) {
        SimPinFailReset();
    }
    CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
}

// Requests 4 (PIN2) and 5 (PUK2 and a new PIN2), told apart by the payload length.
void RequestEnterSimPin2(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    const char *refusal = nullptr;
    const bool puk = dataLen == PUK_PAYLOAD_LEN;
    const char *code = PayloadString(data, dataLen, 0);
    const char *newPin = puk ? PayloadString(data, dataLen, 1) : nullptr;
    if (data == nullptr || (dataLen != PIN_PAYLOAD_LEN && dataLen != PUK_PAYLOAD_LEN)) {
        refusal = "Input param data is NULL";
    } else if (code == nullptr) {
        refusal = "Input param data[0] is NULL";
    } else if (puk && newPin == nullptr) {
        refusal = "Input param data[1] is NULL";
    }
    if (refusal != nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s", __func__, modemId, refusal);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (puk ? !(IsValidPukCode(code) && IsValidPinCode(newPin)) : !IsValidPinCode(code)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d code refused", __func__, modemId);
        CompleteWithRetry(token, VRIL_E_INVALID_ARGUMENTS, NO_RETRY);
        return;
    }
    std::string command = puk ? std::string("AT^CPIN2=\"") + code + "\",\"" + newPin + "\""
                              : std::string("AT^CPIN2=\"") + code + "\"";
    LockAnswer answer = SendAndRefresh(command);
    if (answer.ret != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d at send error", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (answer.response == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d response is NULL", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (answer.Succeeded()) {
        CompleteWithRetry(token, VRIL_E_SUCCESS, NO_RETRY);
        return;
    }
    int32_t cme = GetAtCmeError(answer.response.get());
    if (cme == CME_SIM_FAILURE || (cme >= CME_SIM_WRONG && cme <= CME_SIM_PUK2_REQUIRED)) {
        CompleteWithRetry(token, VRIL_E_PIN_REJECTED,
            GetPin2NumRetry(puk ? VRIL_REQUEST_ENTER_SIM_PUK2 : VRIL_REQUEST_ENTER_SIM_PIN2));
        return;
    }
    CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
}

void RequestChangeSimPin(const void *data, size_t dataLen, void *token)
{
    RequestChangePassword(data, dataLen, token, "SC");
}

void RequestChangeSimPin2(const void *data, size_t dataLen, void *token)
{
    RequestChangePassword(data, dataLen, token, "P2");
}

// Every answer but the absent card's is followed by a SIM status report.
void RequestEnterNetworkDeperso(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    if (IsAbsentRequestComplete(token, VRIL_E_INVALID_ARGUMENTS) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d sim absent state", __func__, modemId);
        return;
    }
    const char *code = PayloadString(data, dataLen, 0);
    if (data == nullptr || dataLen < DEPERSO_PAYLOAD_MIN) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d Input param data is NULL", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
    } else if (!IsValidLockPassword(code)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d code refused", __func__, modemId);
        CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
    } else {
        LockAnswer answer = SendAndRefresh(std::string("AT+CPIN=\"") + (code == nullptr ? "" : code) + "\"");
        const char *failure = nullptr;
        if (answer.ret != 0) {
            failure = "at send error";
        } else if (answer.response == nullptr) {
            failure = "response is NULL";
        } else if (GetAtCmeError(answer.response.get()) != 0) {
            failure = "cmeErr != CME_SUCCESS";
        }
        if (failure != nullptr) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s", __func__, modemId, failure);
        }
        CompleteRequest(token, failure == nullptr ? VRIL_E_SUCCESS : VRIL_E_GENERIC_FAILURE, nullptr, 0);
    }
    ReportUnsolicited(VRIL_UNSOL_RESPONSE_SIM_STATUS_CHANGED, nullptr, 0);
}

} // extern "C"
