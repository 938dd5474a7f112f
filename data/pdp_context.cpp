// The per-modem PDP context tables: every slot is bound for good to one
// rmnet interface and the network-interface number the modem uses for it.
#include <array>
#include <atomic>
#include <cstring>

#include "data_services.h"
#include "ril_core.h"
#include "ril_platform.h"

extern "C" {
pthread_mutex_t g_ostrelPdpMutex[MODEM_MAX] = {
    PTHREAD_MUTEX_INITIALIZER, PTHREAD_MUTEX_INITIALIZER, PTHREAD_MUTEX_INITIALIZER };
}

namespace {

constexpr PdpContext Slot(const char *ifName, int32_t nicId, const char *disableIpv6Path, const char *ipv6Gateway)
{
    PdpContext slot {};
    slot.ifName = ifName;
    slot.nicId = nicId;
    slot.disableIpv6Path = disableIpv6Path;
    slot.ipv6Gateway = ipv6Gateway;
    return slot;
}

// The network-interface number of rmnetN is N + 1 on every product.
#define RMNET(n) "rmnet" #n, (n) + 1, "/proc/sys/net/ipv6/conf/rmnet" #n "/disable_ipv6"

// Products whose SoC parameter is not "true": the same three interfaces on
// every modem. Each modem gets its own copy, so that no slot is ever shared
// between modems (each table is guarded by its own modem's mutex).
constexpr PdpContext kPdpContextTbl0[] = {
    Slot(RMNET(0), "fe80::584e:874f:586e:1525"),
    Slot(RMNET(1), "fe80::37f4:b796:eb9b:11bd"),
    Slot(RMNET(2), "fe80::382e:edc3:20e8:f218"),
};
constexpr size_t PDP_TBL0_SIZE = sizeof(kPdpContextTbl0) / sizeof(kPdpContextTbl0[0]);

PdpContext g_pdpContextTbl0[MODEM_MAX][PDP_TBL0_SIZE] = {
    { kPdpContextTbl0[0], kPdpContextTbl0[1], kPdpContextTbl0[2] },
    { kPdpContextTbl0[0], kPdpContextTbl0[1], kPdpContextTbl0[2] },
    { kPdpContextTbl0[0], kPdpContextTbl0[1], kPdpContextTbl0[2] },
};

PdpContext g_pdpContextTbl1[] = {
    Slot(RMNET(0), "fe80::9791:0898:2920:c853"),
    Slot(RMNET(1), "fe80::8290:461b:ebc6:4670"),
    Slot(RMNET(2), "fe80::8451:69f2:ac84:873c"),
    Slot(RMNET(7), "fe80::82ca:a945:98f3:c540"),
    Slot(RMNET(8), "fe80::a945:8432:cd87:9832"),
    Slot(RMNET(9), "fe80::26ae:553c:7ab2:6653"),
    Slot(RMNET(10), "fe80::8547:7798:873a:9986"),
    Slot(RMNET(11), "fe80::5432:2643:ac12:ef47"),
};

PdpContext g_pdpContextTbl2[] = {
    Slot(RMNET(3), "fe80::20a2:31e8:8c1c:e4dc"),
    Slot(RMNET(4), "fe80::7eda:9599:701a:b2eb"),
};

PdpContext g_pdpContextTbl3[] = {
    Slot(RMNET(5), "fe80::4892:0757:1cf0:12e1"),
    Slot(RMNET(6), "fe80::9ba5:4785:3412:72e2"),
};

#undef RMNET

template <size_t N>
constexpr int32_t SizeOf(const PdpContext (&)[N])
{
    return static_cast<int32_t>(N);
}

// Bound by each modem's main thread before its first request, read by its
// command threads.
std::array<std::atomic<PdpContext *>, MODEM_MAX> g_pdpContextTbl {
    g_pdpContextTbl0[0], g_pdpContextTbl0[1], g_pdpContextTbl0[2] };
std::array<std::atomic<int32_t>, MODEM_MAX> g_pdpContextTblSize {
    static_cast<int32_t>(PDP_TBL0_SIZE), static_cast<int32_t>(PDP_TBL0_SIZE), static_cast<int32_t>(PDP_TBL0_SIZE) };

} // namespace

extern "C" {

void InitPdpContextTbl(void)
{
    int32_t modemId = GetOstrelModemId();
    PdpContext *table = g_pdpContextTbl0[modemId];
    int32_t size = static_cast<int32_t>(PDP_TBL0_SIZE);
    if (PropertyIsTrue("ro.odm.ril.vexa.soc_type", "true")) {
        switch (modemId) {
            case 1:
                table = g_pdpContextTbl2;
                size = SizeOf(g_pdpContextTbl2);
                break;
            case 2:
                table = g_pdpContextTbl3;
                size = SizeOf(g_pdpContextTbl3);
                break;
            default:
                table = g_pdpContextTbl1;
                size = SizeOf(g_pdpContextTbl1);
                break;
        }
    }
    {
        PdpMutexGuard lock(modemId);
        g_pdpContextTbl[modemId].store(table, std::memory_order_relaxed);
        g_pdpContextTblSize[modemId].store(size, std::memory_order_relaxed);
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] g_pdpContextTblSize[%d] is %d.", __func__, modemId, size);
}

PdpContext *GetPdpContextTbl(void)
{
    return g_pdpContextTbl[GetOstrelModemId()].load(std::memory_order_relaxed);
}

int32_t GetPdpContextTblSize(void)
{
    return g_pdpContextTblSize[GetOstrelModemId()].load(std::memory_order_relaxed);
}

} // extern "C"
