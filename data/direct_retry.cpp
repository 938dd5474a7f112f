// Direct retry of the default data call of modem 0: the configuration read
// at start-up and the saved setup commands it replays.
#include <cstring>

#include "at_tok.h"
#include "data_services.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace {

constexpr int32_t RETRY_MODEM = 0;
constexpr int32_t RETRY_TIMEOUT_MIN = 1;
constexpr int32_t RETRY_TIMEOUT_MAX = 4;
constexpr int32_t RETRY_COUNT_MIN = 1;
constexpr int32_t RETRY_COUNT_MAX = 10;

// Written at start-up and then only under the modem's g_ostrelPdpMutex.
RilDirectRetryConfig g_rilDirectRetryConfig[MODEM_MAX];
char g_rilDirectRetryBackupCmd1[MODEM_MAX][DIRECT_RETRY_CMD_LEN];
char g_rilDirectRetryBackupCmd2[MODEM_MAX][DIRECT_RETRY_CMD_LEN];

void ResetDirectRetryConfig(RilDirectRetryConfig &config)
{
    config.switchFlag = 0;
    config.doingFlag = 0;
    config.timeoutSeconds = 0;
    config.maxRetryCnt = 0;
    config.pdpIndex = -1;
    config.errCode = -1;
    for (auto &code : config.dendErrCodes) {
        code = -1;
    }
}

} // namespace

extern "C" {

// <timeout>,<maxRetry>,<dendErrCode>[,<dendErrCode>]...  timeout 1..4 s,
// maxRetry 1..10, codes 1 or more, at most eight codes
void InitRilDirectRetryProperty(void)
{
    RilDirectRetryConfig &config = g_rilDirectRetryConfig[RETRY_MODEM];
    ResetDirectRetryConfig(config);
    memset(g_rilDirectRetryBackupCmd1[RETRY_MODEM], 0, DIRECT_RETRY_CMD_LEN);
    memset(g_rilDirectRetryBackupCmd2[RETRY_MODEM], 0, DIRECT_RETRY_CMD_LEN);

    char value[PROPERTY_VALUE_MAX] = {0};
    property_get("const.vendor.ril.data.config.ril_direct_retry_config", value, "0");
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] init R_D_R propStr %s", __func__, value);

    char *cur = value;
    int32_t timeout = 0;
    int32_t maxRetry = 0;
    int32_t firstCode = 0;
    if (AtTokNextInt(&cur, &timeout) != 0 || timeout < RETRY_TIMEOUT_MIN || timeout > RETRY_TIMEOUT_MAX ||
        AtTokNextInt(&cur, &maxRetry) != 0 || maxRetry < RETRY_COUNT_MIN || maxRetry > RETRY_COUNT_MAX ||
        AtTokNextInt(&cur, &firstCode) != 0 || firstCode < 1) {
        return;
    }
    config.dendErrCodes[0] = firstCode;
    for (int32_t i = 1; i < DIRECT_RETRY_DEND_CODES; ++i) {
        int32_t code = 0;
        if (AtTokNextInt(&cur, &code) != 0 || code < 1) {
            break;
        }
        config.dendErrCodes[i] = code;
    }
    config.switchFlag = 1;
    config.doingFlag = 0;
    config.timeoutSeconds = static_cast<uint16_t>(timeout);
    config.maxRetryCnt = maxRetry;
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] R_D_R: Switch Open Try max %d times in %u s for DEND[0] %d!", __func__,
        config.maxRetryCnt, static_cast<uint32_t>(config.timeoutSeconds), config.dendErrCodes[0]);
}

RilDirectRetryConfig *GetRilDirectRetryConfig(void)
{
    return &g_rilDirectRetryConfig[GetOstrelModemId()];
}

} // extern "C"
