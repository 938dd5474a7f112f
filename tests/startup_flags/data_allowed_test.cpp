// ALLOW_DATA answers itself, exactly once, and never leaves the modem's PDP
// mutex held.
#include <cstdint>
#include <pthread.h>
#include <vector>

#include <gtest/gtest.h>

#include "data_services.h"
#include "platform_parameter.h"
#include "ril_core.h"

namespace {

struct Completion {
    void *token;
    int32_t error;
    size_t responseLen;
    int32_t modemId;
};

std::vector<Completion> g_completions;

void RecordCompletion(void *token, int32_t error, const void *, size_t responseLen, int32_t modemId)
{
    g_completions.push_back({ token, error, responseLen, modemId });
}

const VrilEnv kHost = { RecordCompletion, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr };

struct AllowDataCase {
    const char *singlePs; // "true": two SIMs in dual standby
    bool withData;
    int32_t value;
    size_t dataLen;
    int32_t error;
};

const AllowDataCase kAllowDataCases[] = {
    { "false", false, 0, 0, VRIL_E_GENERIC_FAILURE },
    { "true", false, 0, 0, VRIL_E_GENERIC_FAILURE },
    { "false", true, 0, 4, VRIL_E_SUCCESS }, // a single-SIM phone keeps PS whatever the value
    { "false", true, 1, 4, VRIL_E_SUCCESS },
    { "false", true, 7, 4, VRIL_E_SUCCESS },
    { "true", true, 2, 4, VRIL_E_GENERIC_FAILURE },
    { "true", true, -1, 4, VRIL_E_GENERIC_FAILURE },
    { "true", true, 1, 2, VRIL_E_GENERIC_FAILURE }, // too short to hold the value
};

TEST(AllowData, AnswersOnceWithTheExpectedError)
{
    SetRilEnvEx(&kHost);
    int32_t modem = 0;
    for (const auto &c : kAllowDataCases) {
        StandinParamClear();
        ASSERT_EQ(SetParameter("ro.odm.config.ril.single_ps", c.singlePs), 0);
        SetOstrelModemId(modem);
        g_completions.clear();
        int32_t token = 0;
        RequestSetDataAllowed(c.withData ? &c.value : nullptr, c.dataLen, &token);
        ASSERT_EQ(g_completions.size(), 1u) << c.singlePs << " " << c.value;
        EXPECT_EQ(g_completions[0].token, &token);
        EXPECT_EQ(g_completions[0].error, c.error) << c.singlePs << " " << c.value << " len " << c.dataLen;
        EXPECT_EQ(g_completions[0].responseLen, 0u);
        EXPECT_EQ(g_completions[0].modemId, modem);
        ASSERT_EQ(pthread_mutex_trylock(&g_ostrelPdpMutex[modem]), 0);
        pthread_mutex_unlock(&g_ostrelPdpMutex[modem]);
        modem = (modem + 1) % MODEM_MAX;
    }
}

} // namespace
