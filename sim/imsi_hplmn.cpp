// The IMSI caches and the IMSI/HPLMN read of each modem: "AT^HPLMN?" is
// asked while the card's HPLMN is still to be read; its "^HPLMN:" answer
// arrives as a report.
#include <array>
#include <atomic>

#include "at_channel.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"

namespace {

constexpr size_t IMSI_TEXT_LEN = 16; // at most 15 digits and the terminator

// 1 until the card's first "^HPLMN:" has been read, and again after a SIM refresh.
std::array<std::atomic<int32_t>, MODEM_MAX> g_needGetHplmn { 1, 1, 1 };
// The cached IMSI texts: written by one thread of the modem at a time.
char g_imsi[MODEM_MAX][IMSI_TEXT_LEN] = {};
char g_cImsi[MODEM_MAX][IMSI_TEXT_LEN] = {};
std::array<std::atomic<int32_t>, MODEM_MAX> g_imsiLoaded {};
std::array<std::atomic<int32_t>, MODEM_MAX> g_cImsiLoaded {};

} // namespace

extern "C" {

const char *GetImsi(void)
{
    return g_imsi[GetOstrelModemId()];
}

void InitGutlImsiData(void)
{
    int32_t modemId = GetOstrelModemId();
    g_imsi[modemId][0] = '\0';
    g_imsiLoaded[modemId].store(0, std::memory_order_relaxed);
}

void InitCdmaImsiData(void)
{
    int32_t modemId = GetOstrelModemId();
    g_cImsi[modemId][0] = '\0';
    g_cImsiLoaded[modemId].store(0, std::memory_order_relaxed);
}

void SetNeedGetHplmnFlag(int32_t value)
{
    g_needGetHplmn[GetOstrelModemId()].store(value, std::memory_order_relaxed);
}

void GetImsiHplmn(void *param)
{
    (void)param;
    int32_t modemId = GetOstrelModemId();
    int32_t need = g_needGetHplmn[modemId].load(std::memory_order_relaxed);
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d g_needGetHplmn = %d", __func__, modemId, need);
    if (need == 0 && GetSimSciStateFlag() != 1) {
        return;
    }
    int32_t ret = SendAtCommand("AT^HPLMN?", nullptr);
    if (ret < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, cmd return errno: %d", __func__, modemId, ret);
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d error", __func__, modemId);
    }
}

} // extern "C"
