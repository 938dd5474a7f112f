// The facility locks of the card (requests 42 and 43): the query of a lock
// for a service class and the switch of a lock with its password.
#include <charconv>
#include <cstring>
#include <string>

#include "at_channel.h"
#include "at_tok.h"
#include "at_validator.h"
#include "card_status.h"
#include "pin_internal.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"

namespace {

constexpr size_t QUERY_PAYLOAD_MIN = 24; // facility, password, service class
constexpr size_t SET_PAYLOAD_MIN = 32;   // facility, lock mode, password, service class
constexpr size_t SERVICE_CLASS_DIGITS = 3;
constexpr int32_t SERVICE_CLASS_MAX = 255;
constexpr int32_t SERVICE_CLASS_DATA = 2;
constexpr int32_t FDN_SERVICE_NOT_AVAILABLE = 2;
constexpr int32_t NO_RETRY = -1;

// A service class of the host: a decimal number from 0 to 255.
bool ParseServiceClass(const char *text, int32_t &serviceClass)
{
    if (!IsValidAtField(text, AtField::DIGITS, SERVICE_CLASS_DIGITS)) {
        return false;
    }
    const char *end = text + strlen(text);
    auto [stop, error] = std::from_chars(text, end, serviceClass);
    return error == std::errc() && stop == end && serviceClass <= SERVICE_CLASS_MAX;
}

bool IsValidFacility(const char *facility)
{
    return IsValidAtField(facility, AtField::FACILITY, 0);
}

// The data classes that a query for data (class 2) counts.
bool IsDataClass(int32_t lineClass)
{
    return lineClass == 16 || lineClass == 32 || lineClass == 64 || lineClass == 128;
}

// +CLCK: <status>[,<class>]   one line a class; a line with the status
// alone answers for every class. 0 and the classes locked, or -1.
int32_t ParseFacilityLockResponse(const AtLine *lines, int32_t serviceClass, int32_t &result)
{
    result = 0;
    for (const AtLine *line = lines; line != nullptr; line = line->next) {
        std::string copy(line->line);
        char *cursor = copy.data();
        int32_t status = 0;
        if (AtTokStart(&cursor) != 0 || AtTokNextInt(&cursor, &status) != 0) {
            return -1;
        }
        if (!AtTokHasMore(&cursor)) {
            result = status;
            return 0;
        }
        int32_t lineClass = 0;
        if (AtTokNextInt(&cursor, &lineClass) != 0) {
            return -1;
        }
        bool counted = (lineClass & serviceClass) != 0 || serviceClass == 0 ||
            (serviceClass == SERVICE_CLASS_DATA && IsDataClass(lineClass));
        if (counted && status == 1) {
            result = (result | lineClass) & 0xFF;
        }
    }
    return 0;
}

std::string LockCommand(const char *facility, const char *mode, const char *password, int32_t serviceClass)
{
    std::string command = std::string("AT+CLCK=\"") + facility + "\"," + mode + ",\"" + password + "\"";
    if (serviceClass != 0) {
        command += "," + std::to_string(serviceClass);
    }
    return command;
}

} // namespace

extern "C" {

void RequestQueryFacilityLock(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    if (IsAbsentRequestComplete(token, VRIL_E_INVALID_ARGUMENTS) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d sim absent state", __func__, modemId);
        return;
    }
    const char *facility = PayloadString(data, dataLen, 0);
    const char *password = PayloadString(data, dataLen, 1);
    const char *classText = PayloadString(data, dataLen, 2);
    const char *refusal = nullptr;
    if (data == nullptr) {
        refusal = "data is NULL";
    } else if (dataLen < QUERY_PAYLOAD_MIN) {
        refusal = "data length is short";
    } else if (facility == nullptr) {
        refusal = "facilityString is NULL";
    } else if (classText == nullptr) {
        refusal = "facilityClassStr is NULL";
    }
    if (refusal != nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "%s", refusal);
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d failed", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    int32_t serviceClass = 0;
    if (!IsValidFacility(facility) || !IsValidLockPassword(password) || !ParseServiceClass(classText, serviceClass)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d facility, password or class refused", __func__, modemId);
        CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
        return;
    }
    std::string command = LockCommand(facility, "2", password == nullptr ? "" : password, serviceClass);
    AtResponse *response = nullptr;
    int32_t ret = SendMultilineAtCommand(command.c_str(), "+CLCK:", &response);
    AtResponsePtr guard(response);
    if (ret != 0 || response == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d at send error", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (response->success == 0) {
        int32_t error = VRIL_E_GENERIC_FAILURE;
        ConvertCmeErr2RilErr(GetAtCmeError(response), &error);
        CompleteRequest(token, error, nullptr, 0);
        return;
    }
    int32_t result = 0;
    if (ParseFacilityLockResponse(response->intermediates, serviceClass, result) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d ParseFacilityLockResponse failed", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (strcmp(facility, "FD") == 0 && QueryFdnServiceAvailable() == FDN_SERVICE_NOT_AVAILABLE) {
        result = FDN_SERVICE_NOT_AVAILABLE;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, &result, sizeof(result));
}

void RequestSetFacilityLock(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    if (IsAbsentRequestComplete(token, VRIL_E_INVALID_ARGUMENTS) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d sim absent state", __func__, modemId);
        return;
    }
    const char *facility = PayloadString(data, dataLen, 0);
    const char *mode = PayloadString(data, dataLen, 1);
    const char *password = PayloadString(data, dataLen, 2);
    const char *classText = PayloadString(data, dataLen, 3);
    if (data == nullptr || dataLen < SET_PAYLOAD_MIN) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d Input param data is NULL", __func__, modemId);
        CompleteWithRetry(token, VRIL_E_GENERIC_FAILURE, NO_RETRY);
        return;
    }
    if (facility == nullptr || mode == nullptr || classText == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d Input param is NULL", __func__, modemId);
        CompleteWithRetry(token, VRIL_E_GENERIC_FAILURE, NO_RETRY);
        return;
    }
    int32_t serviceClass = 0;
    if (!IsValidFacility(facility) || !IsValidAtField(mode, AtField::LOCK_MODE, 0) ||
        !IsValidLockPassword(password) || !ParseServiceClass(classText, serviceClass)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d facility, mode, password or class refused", __func__, modemId);
        CompleteWithRetry(token, VRIL_E_INVALID_ARGUMENTS, NO_RETRY);
        return;
    }
    const char *sentPassword = password == nullptr ? "" : password;
    AtResponse *response = nullptr;
    int32_t ret = SendAtCommand(LockCommand(facility, mode, sentPassword, serviceClass).c_str(), &response);
    AtResponsePtr guard(response);
    RefreshNumRetries();
    if (ret != 0 || response == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d at send error", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (response->success == 0) {
        int32_t retry = NO_RETRY;
        int32_t error = VRIL_E_GENERIC_FAILURE;
        MatchNumRetriesForSetFacilityLock(GetAtCmeError(response), facility, &retry, &error);
        CompleteWithRetry(token, error, retry);
        return;
    }
    if (strcmp(facility, "SC") == 0) {
        int32_t slot = GetSimSlotByModemId(modemId);
        // Switched off, the PIN lock leaves the kernel nothing to keep for the card.
        bool on = strcmp(mode, "1") == 0;
        UpdateSimPinInfoCommonProcess(on ? sentPassword : nullptr);
        HandleZvPinOperInd(on ? SIM_PIN_OPER_LOCK_ON : SIM_PIN_OPER_LOCK_SET, slot);
    }
    CompleteWithRetry(token, VRIL_E_SUCCESS, NO_RETRY);
}

} // extern "C"
