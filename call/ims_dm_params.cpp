// The IMS provisioning parameters of the host's device-management client
// (P-CSCF addresses, dynamic parameters, timers, the SMS parameter set, the
// IMS user) and the IMS identities (IMPI, IMPU). The parameter text travels
// unchanged both ways; the library does not parse it.
#include <cstring>
#include <string>

#include "at_channel.h"
#include "at_tok.h"
#include "at_validator.h"
#include "call_internal.h"
#include "call_services.h"
#include "ims_internal.h"
#include "ims_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "vril_types.h"

namespace {

constexpr int32_t ZQD_IMS_IMPU = 223;
constexpr size_t IMPU_TAIL_LEN = 5;
constexpr size_t LOCAL_TAG_SIZE = 16;

// The host's parameter text goes after '=' as it stands: it may hold commas
// and quoted values, but nothing that ends the command or leaves its quotes.
void SetDmParam(const char *func, const char *head, const void *data, void *token)
{
    const char *text = static_cast<const char *>(data);
    if (text == nullptr) {
        LogText(ADP_LOG_ERROR, func, "Input param data is NULL");
        FailImsRequest(func, token);
        return;
    }
    if (!IsValidAtField(text, AtField::PARAM_LIST, 0)) {
        LogText(ADP_LOG_ERROR, func, "parameter text refused");
        CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, nullptr, 0);
        return;
    }
    CompleteImsSet(func, std::string(head) + text, token);
}

// Everything behind the first ':' of the answer, a leading blank included.
void GetDmParam(const char *func, const char *command, const char *prefix, void *token)
{
    AtResponsePtr resp;
    char *line = QueryLine(func, command, prefix, resp);
    if (line == nullptr) {
        FailImsRequest(func, token);
        return;
    }
    char *colon = strchr(line, ':');
    if (colon == nullptr) {
        LogText(ADP_LOG_ERROR, func, "AtTokStart(&line) error");
        FailImsRequest(func, token);
        return;
    }
    const char *rest = colon + 1;
    CompleteRequest(token, VRIL_E_SUCCESS, rest, strlen(rest));
}

} // namespace

extern "C" {

void RequestSetImsPcscf(const void *data, size_t dataLen, void *token)
{
    (void)dataLen;
    SetDmParam(__func__, "AT^IMSPCSCF=", data, token);
}

void RequestSetImsDynamic(const void *data, size_t dataLen, void *token)
{
    (void)dataLen;
    SetDmParam(__func__, "AT^DMDYN=", data, token);
}

void RequestSetImsTimer(const void *data, size_t dataLen, void *token)
{
    (void)dataLen;
    SetDmParam(__func__, "AT^DMTIMER=", data, token);
}

void RequestSetImsSms(const void *data, size_t dataLen, void *token)
{
    (void)dataLen;
    SetDmParam(__func__, "AT^IMSPSI=", data, token);
}

void RequestGetImsPcscf(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    GetDmParam(__func__, "AT^IMSPCSCF?", "^IMSPCSCF:", token);
}

void RequestGetImsTimer(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    GetDmParam(__func__, "AT^DMTIMER?", "^DMTIMER:", token);
}

void RequestGetImsDynamic(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    GetDmParam(__func__, "AT^DMDYN?", "^DMDYN:", token);
}

void RequestGetImsSms(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    GetDmParam(__func__, "AT^IMSPSI?", "^IMSPSI:", token);
}

void RequestGetImsUser(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    GetDmParam(__func__, "AT^DMUSER?", "^DMUSER:", token);
}

// ^VOLTEIMPI: "<impi>"; the host reads the answer as a NUL-terminated string.
void RequestGetVolteImpi(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    AtResponsePtr resp;
    char *line = QueryLine(__func__, "AT^VOLTEIMPI", "^VOLTEIMPI:", resp);
    if (line == nullptr) {
        FailImsRequest(__func__, token);
        return;
    }
    char *impi = nullptr;
    if (AtTokStart(&line) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "AtTokStart error");
        FailImsRequest(__func__, token);
        return;
    }
    if (AtTokNextStr(&line, &impi) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "impi AtTokNextStr error");
        FailImsRequest(__func__, token);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, impi, 1);
}

// ^VOLTEIMPU: <impu> or ^UICCIMPU: <impu>; the answer is the rest of the
// line without its leading blanks, read by the host as a NUL-terminated string.
void RequestGetImpu(const void *data, size_t dataLen, void *token)
{
    int32_t source = 0;
    if (!TakeImsInt(__func__, data, dataLen, source) || (source != 0 && source != 1)) {
        FailImsRequest(__func__, token);
        return;
    }
    const char *command = source == 1 ? "AT^UICCIMPU" : "AT^VOLTEIMPU";
    const char *prefix = source == 1 ? "^UICCIMPU:" : "^VOLTEIMPU:";
    AtResponsePtr resp;
    char *line = QueryLine(__func__, command, prefix, resp);
    if (line == nullptr) {
        FailImsRequest(__func__, token);
        return;
    }
    ReportImpuZqd(line);
    char *rest = strchr(line, ':');
    if (rest == nullptr) {
        LogText(ADP_LOG_ERROR, __func__, "AtTokStart(&tok) error");
        FailImsRequest(__func__, token);
        return;
    }
    ++rest;
    while (*rest == ' ') {
        ++rest;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, rest, 1);
}

// The last five characters of the identity's local tag, one per word.
void ReportImpuZqd(const char *line)
{
    if (line == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] impu is NULL", __func__);
        return;
    }
    char tag[LOCAL_TAG_SIZE] = { 0 };
    (void)GetPhoneLocalTagFromImpu(line, tag);
    size_t len = strnlen(tag, sizeof(tag));
    if (len < IMPU_TAIL_LEN) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] ReportImpuZqd offset < 0", __func__);
        return;
    }
    int32_t words[IMPU_TAIL_LEN] = {};
    for (size_t i = 0; i < IMPU_TAIL_LEN; ++i) {
        words[i] = static_cast<unsigned char>(tag[len - IMPU_TAIL_LEN + i]);
    }
    ReportZqdCountedRecord(ZQD_IMS_IMPU, words);
}

} // extern "C"
