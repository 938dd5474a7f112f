// The fixed block of report and service settings a modem gets once it is
// ready, and its DSDS state at initialisation.
#include <cstring>

#include "at_channel.h"
#include "call_services.h"
#include "modem_capability.h"
#include "modem_init.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"

namespace {

constexpr const char *PROP_IMPROVE_SLAVE_CAP = "persist.vendor.ril.improve_slave_modem_cap_when_init";

// In this order, each answer ignored.
const char *const kServiceCommands[] = {
    "AT+CCWA=1", "AT+CMOD=0", "AT+CSSN=0,1", "AT+COLP=0", "AT+CUSD=1", "AT+CMGF=0", "AT+CNMI=1,2,2,1,1",
};
const char *const kReportCommands[] = { "AT^CCSASM=1", "AT^CSASM=1", "AT^TIME=1", "AT+CTZR=1" };
const char *const kImsReportCommands[] = { "AT+CIREG=1", "AT^IMSSRVSTATRPT=1", "AT+CIREP=1" };

void Send(const char *command)
{
    (void)SendAtCommand(command, nullptr);
}

// "+C5GREG=2", keeping the level when the modem takes it.
void EnableC5gregReports()
{
    if (SendAtCommandExpectOk(nullptr, "AT+C5GREG=2") == 0) {
        SetC5gregStateInfo(2);
    }
}

void EnableCgregReports()
{
    if (SendAtCommandExpectOk(nullptr, "AT+CGREG=2") == 0) {
        SetCgregStateInfo(2);
    }
}

// Whether modem 1 gets the modem-0 settings, logged for `caller`.
bool ImproveSlaveCap(const char *caller)
{
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get(PROP_IMPROVE_SLAVE_CAP, value, "false");
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] PROP_IMPROVE_SLAVE_MODEM_CAP_WHEN_INIT is %s.", caller, value);
    return strcmp(value, "true") == 0;
}

// The NSA (EN-DC) report of the calling modem.
void SendNsaReportSetting(int32_t modemId)
{
    if (!IsCurrentModemSupportNr()) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] current modem not support nr.", "ModemAtCardReadyInit");
        Send("AT^LENDC=0");
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] modemId: %d, m2SupportCap: %d", "ModemAtCardReadyInit", modemId,
        PropertyIsTrue(PROP_IMPROVE_SLAVE_CAP, "false") ? 1 : 0);
    switch (modemId) {
        case 0:
            Send("AT^LENDC=1");
            break;
        case 1:
            Send(ImproveSlaveCap("ModemAtCardReadyInit") ? "AT^LENDC=1" : "AT^LENDC=0");
            break;
        default:
            Send("AT^LENDC=0");
            break;
    }
}

} // namespace

extern "C" {

void ModemAtCardReadyInit(void *param)
{
    (void)param;
    int32_t modemId = GetOstrelModemId();
    Send("AT+CMEE=1");
    if (SendAtCommandExpectOk(nullptr, "AT+CREG=2") == 0) {
        SetCregStateInfo(2);
    } else if (SendAtCommandExpectOk(nullptr, "AT+CREG=1") == 0) {
        SetCregStateInfo(1);
    }
    EnableCgregReports();
    if (modemId == 0 && IsModem0SupportNr()) {
        EnableC5gregReports();
        Send("AT^LENDC=1");
    } else {
        Send("AT^LENDC=0");
    }
    if (modemId == 1 && IsModem1SupportNr()) {
        EnableC5gregReports();
    }
    EnableCgregReports();
    if (IsCurrentModemSupportNr()) {
        EnableC5gregReports();
    }
    SendNsaReportSetting(modemId);
    InitRrcStatEnableMode();
    for (const char *command : kServiceCommands) {
        Send(command);
    }
    if (PropertyIsTrue("ro.odm.config.ril.sms_cs_only", "false")) {
        Send("AT+CGSMS=1");
    }
    for (const char *command : kReportCommands) {
        Send(command);
    }
    if (IsImsSupport()) {
        for (const char *command : kImsReportCommands) {
            Send(command);
        }
    }
}

void SendDsdsStateWhenAtInit(int32_t ignored)
{
    (void)ignored;
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] modemId: %d, m2SupportCap: %d", __func__, modemId,
        PropertyIsTrue(PROP_IMPROVE_SLAVE_CAP, "false") ? 1 : 0);
    if (modemId == 0) {
        Send("AT^DSDSSTATE=1");
        return;
    }
    if (ImproveSlaveCap(__func__)) {
        Send("AT^DSDSSTATE=1");
        Send("AT^DSDSSTATE=0");
    }
}

} // extern "C"
