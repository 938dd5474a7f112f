// The answer rules the IMS requests share.
#include "ims_internal.h"

#include "at_tok.h"
#include "call_internal.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "vril_types.h"

void FailImsRequest(const char *func, void *token)
{
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d end error", func, GetOstrelModemId());
    CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
}

void CompleteImsSet(const char *func, const std::string &command, void *token)
{
    if (command.empty() || SendAtCommandExpectOk(func, command.c_str()) != 0) {
        FailImsRequest(func, token);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

bool TakeImsInt(const char *func, const void *data, size_t dataLen, int32_t &value)
{
    if (data == nullptr || dataLen < sizeof(int32_t)) {
        LogText(ADP_LOG_ERROR, func, "Input param data is NULL");
        return false;
    }
    value = ReadInt(data, 0);
    return true;
}

bool QueryImsInt(const char *func, const char *command, const char *prefix, int32_t &value)
{
    AtResponsePtr resp;
    char *line = QueryLine(func, command, prefix, resp);
    if (line == nullptr) {
        return false;
    }
    if (AtTokStart(&line) != 0 || AtTokNextInt(&line, &value) != 0) {
        LogText(ADP_LOG_ERROR, func, "answer unreadable");
        return false;
    }
    return true;
}
