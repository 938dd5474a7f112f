// The modem AT initialisation, queued on channel 0 once the modem's channels
// are open: it waits for the modem's protocol stack, configures the modem in
// one fixed sequence and leaves the radio off for the host to turn on. Also
// the RF-IC switches that follow the radio.
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "at_channel.h"
#include "call_services.h"
#include "cloud_services.h"
#include "ext_services.h"
#include "modem_control.h"
#include "modem_init.h"
#include "modem_reset.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "sim_services.h"
#include "vril_unsol_ids.h"

namespace {

constexpr const char *PROP_READY_WAIT = "odm.ril.modem.timedwait_cpstate";
constexpr const char *PROP_IMPROVE_SLAVE_CAP = "persist.vendor.ril.improve_slave_modem_cap_when_init";
constexpr useconds_t HVSST_SETTLE_US = 200 * 1000;

// Sent in this order; the answers carry nothing the library keeps.
const char *const kPacketFilterCommands[] = {
    "AT^BSTPKTFILTERCFG=2,0,0,24,17,0,0,0,0x00000000,0x00000000,0x00000000,0x00000000,0x00000000,0x00000000,"
    "0x00000000,0x00000000,0,0,137,137",
    "AT^BSTPKTFILTERCFG=2,1,1,24,17,0,0,0,0x00000000,0x00000000,0x00000000,0x00000000,0x00000000,0x00000000,"
    "0x00000000,0x00000000,0,0,137,137",
};

void Send(const char *command)
{
    (void)SendAtCommand(command, nullptr);
}

void StartFusionStatusCheck(int32_t modemId)
{
    int32_t *arg = static_cast<int32_t *>(malloc(sizeof(int32_t)));
    if (arg == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] malloc modemId fail", "ModemAtInit");
        return;
    }
    *arg = modemId;
    pthread_t tid;
    int ret = pthread_create(&tid, nullptr, FusionSysCheckModemStatus, arg);
    if (ret != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] pthread_create FusionSysCheckModemStatus failed %d %s",
            "ModemAtInit", ret, strerror(ret));
        free(arg);
    }
}

// The NR settings the booster's switches ask for; `capable` is whether
// this modem gets the modem-0 capabilities at initialisation.
void SendNrConfig(bool capable)
{
    bool scdd = SCDDPropOpen();
    bool uplinkLayer = UplinkLayerPropOpen();
    if (scdd || uplinkLayer) {
        if (!capable) {
            return;
        }
        if (scdd) {
            Send("AT^NRPHYCOMCFG=8,0");
        }
        if (uplinkLayer) {
            if (JointUaiMruCapCfgPropOpen()) {
                SetUplinkLayerUrgentFlag(1);
                Send("AT^NRPOWERSAVINGCFG=0,8,0,0,0,0,0,0,0,0,0,0,0,1,0xFF,1,0,0,8");
            } else {
                Send("AT^NRRCCAPCFG=7,1,1");
            }
        }
        return;
    }
    if (PropertyIsTrue("vendor.zv_mc.ril.sa_2t1t_setting", "false")) {
        Send("AT^NRRCCAPCFG= 0,0,0,0,0,0,1,0,0");
        Send("AT^NRPHYCOMCFG=8,0");
    }
}

} // namespace

extern "C" {

// The user agent text of the product is not kept by this build: the modem
// keeps its own.
void RequestSetUserAgent(void *param)
{
    (void)param;
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d no user agent to send", __func__, GetOstrelModemId());
}

bool IsRficSystem(void)
{
    return PropertyIsTrue("vendor.zv_mc.ril.rfic_system", "false");
}

// The RF-IC regulator is on while the radio is; other values are ignored.
void SetRficSwitch(int32_t on)
{
    if ((on != 0 && on != 1) || !IsRficSystem()) {
        return;
    }
    // The regulator's control node is not known on this platform: the switch
    // is only recorded in the log.
    ADP_LogPrint(ADP_LOG_WARN, TAG_RIL, "[%s] m%d rfic regulator %s: no control node", __func__, GetOstrelModemId(),
        on == 1 ? "on" : "off");
}

void ModemAtInit(void *param)
{
    (void)param;
    int32_t modemId = GetOstrelModemId();
    int32_t waitSeconds = PropertyGetDecimal(PROP_READY_WAIT, 60);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d wait timer %ds", __func__, modemId, waitSeconds);
    SetModemShutdownFlag(0);
    bool fusion = IsFusionSystem();
    if (fusion) {
        StartFusionStatusCheck(modemId);
    }
    if (WaitModemReady(waitSeconds) == 0 && CheckRilRecovery() != 0) {
        return;
    }

    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d set radio off after at init complete", __func__, modemId);
    Send("ATE0Q0V1");
    InitUnsolicitedChannels();
    SetRadioState(VRIL_RADIO_STATE_OFF);
    // The SIM slot configuration is not part of this build: the modem keeps its own.
    SendCnap();
    int32_t dovetelMode = GetDovetelMode();
    if ((dovetelMode == DOVETEL_CG_MODE && modemId == 1) || (dovetelMode == DOVETEL_CLG_MODE && modemId == 0)) {
        Send("AT^MODEMSTATUS=1,0");
    }
    bool capable = modemId == 0 || (modemId == 1 && PropertyIsTrue(PROP_IMPROVE_SLAVE_CAP, "false"));
    if (capable) {
        ModemRecoverLteReleaseVersion();
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] SendPowerInit success", __func__);
    }
    for (const char *command : kPacketFilterCommands) {
        Send(command);
    }
    SendNrConfig(capable);
    HandleCloudPushPropUpdate(nullptr, 0);
    ModemAtCardReadyInit(nullptr);
    UpdateModemXadaptionStatus();
    if (AtSendCurc(2) < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d ERROR: Send Curc Cmd failed", __func__, modemId);
    }
    RequestSetUserAgent(nullptr);
    Send("AT^XLEMA?");
    // The card tray is not part of this build: a card whose tray is out stays as the modem has it.
    if (IsRoamingNetworkModeEnable()) {
        InitRoamingNetworkModeInfo();
    }
    SetRegisteredFlg(0);
    RequestAsyncTimedCallback(GetImsiHplmn, nullptr, nullptr, IsSupportSixAtChan() ? 4 : 1);
    // The antenna lock request of modem 0 is not part of this build.
    if (IsSupportLaaEnable()) {
        Send("AT^LCACELLRPTCFG=1");
    }
    if (modemId == 0) {
        GetElevatorConfigFromProp();
    }
    SendDsdsStateWhenAtInit(0);
    // The STK terminal-response switch and the modem clock are not part of this build.
    GetHsrVideoCacheValue();
    if (fusion && GetModemShutdownFlag() == 0) {
        Send("AT^HVSST=1,1");
        usleep(HVSST_SETTLE_US);
        ReportUnsolicited(VRIL_UNSOL_RESPONSE_SIM_STATUS_CHANGED, nullptr, 0);
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d VRIL_UNSOL_RESPONSE_SIM_STATUS_CHANGED", __func__, modemId);
    }
    ProcessNwDeploymentPowerOn();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d at init complete", __func__, modemId);
}

} // extern "C"
