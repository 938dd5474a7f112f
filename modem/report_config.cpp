// Screen and report configuration of each modem: the unsolicited filter,
// the LCD state, the registration report levels in force, the report mask
// ("AT^CURC"), the report ports ("AT^APRPTPORTSEL") and the reconfiguration
// of a modem's reports when the screen goes on or off.
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>

#include "at_channel.h"
#include "call_services.h"
#include "cdma_side.h"
#include "data_services.h"
#include "ext_services.h"
#include "modem_capability.h"
#include "modem_control.h"
#include "modem_init.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "sim_services.h"
#include "vril_unsol_ids.h"

namespace {

using PerModem = std::array<std::atomic<int32_t>, MODEM_MAX>;

// Unsolicited filter of the host; negative until the host first sets it.
PerModem g_filterState { -1, -1, -1 };
PerModem g_lcdState { 1, 1, 1 };
PerModem g_cregStateInfo {};
PerModem g_cgregStateInfo {};
PerModem g_c5gregStateInfo {};
PerModem g_currentUsbState {};
// The parameter of the queued signal-and-band query, one word per modem.
PerModem g_cerssiLtebandParam {};

struct CurcRow {
    int32_t bit;
    uint64_t mask;
};

constexpr CurcRow Bit(int32_t bit)
{
    return { bit, uint64_t { 1 } << bit };
}

constexpr CurcRow kScreenOnCurcRows[] = {
    Bit(2), Bit(5), Bit(6), Bit(9), Bit(11), Bit(19), Bit(23), Bit(24), Bit(25), Bit(26),
    Bit(27), Bit(29), Bit(43), Bit(50), Bit(51), Bit(52), Bit(53), Bit(55), Bit(30),
};
constexpr CurcRow kScreenOffCurcRows[] = {
    Bit(2), Bit(5), Bit(6), Bit(11), Bit(23), Bit(24), Bit(25), Bit(26), Bit(27), Bit(29), Bit(52), Bit(53),
};
// Added with the screen on while the LCD is on.
constexpr int32_t kLcdOnCurcBits[] = { 0, 7, 48, 54, 59, 47 };
constexpr int32_t CURC_BIT_COEX = 49;
constexpr int32_t CURC_BIT_MODEM0 = 4;
constexpr int32_t CURC_BIT_ELEVATOR = 12;
// The satellite work mode: bits 0, 2, 5, 27 and 53.
constexpr const char *TTS_CURC_COMMAND = "AT^CURC=2,0020000008000025";

struct ReportPortRow {
    int32_t index;
    uint64_t mask;
    uint32_t extraMask;
};

constexpr ReportPortRow Port(int32_t index)
{
    return { index, index <= 63 ? uint64_t { 1 } << index : 0, 1 };
}

constexpr ReportPortRow kReportPortRows[] = {
    Port(0), Port(1), Port(5), Port(6), Port(19), Port(24), Port(27), Port(28), Port(30),
    Port(31), Port(35), Port(36), Port(38), Port(39), Port(41), Port(42), Port(43), Port(48),
};

enum : size_t { ELEVATOR_ON = 0, ELEVATOR_SCREEN_ON = 3, ELEVATOR_SCREEN_OFF = 4 };

int32_t Load(const PerModem &values)
{
    return values[GetOstrelModemId()].load(std::memory_order_relaxed);
}

void Store(PerModem &values, int32_t value)
{
    values[GetOstrelModemId()].store(value, std::memory_order_relaxed);
}

// A command sent without response prefix: the send result (negative on failure).
int32_t Send(const char *command)
{
    return SendAtCommand(command, nullptr);
}

// The send result behind a SendAtCommandExpectOk answer: -1 is a command
// the modem received and refused, which was sent all the same.
int32_t SendResultOf(int32_t expectOk)
{
    return expectOk == -1 ? 0 : expectOk;
}

bool IsCurcCoexOn()
{
    char ismcoex[PROPERTY_VALUE_MAX] = {0};
    char plus[PROPERTY_VALUE_MAX] = {0};
    property_get("ro.config.ril.zv_ismcoex", ismcoex, "false");
    property_get("ro.config.ril.zv_4.5gplus", plus, "false");
    if (strcmp(ismcoex, "true") != 0 && strcmp(plus, "true") != 0) {
        return false;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d ismcoex: %s, 4.5gplus: %s", "SetCurcFlag", GetOstrelModemId(),
        ismcoex, plus);
    return true;
}

// One report level: sends the command when the level in force differs
// and keeps the new level when the modem takes it. The send result.
int32_t ApplyRegLevel(PerModem &levels, const char *format, int32_t level)
{
    if (Load(levels) == level) {
        return 0;
    }
    char command[32] = {0};
    (void)snprintf(command, sizeof(command), format, level);
    int32_t answer = SendAtCommandExpectOk(nullptr, command);
    int32_t ret = SendResultOf(answer);
    if (ret < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s failed: %d", "SetScreenConfig", GetOstrelModemId(),
            command, ret);
        return ret;
    }
    if (answer == 0) {
        Store(levels, level);
    }
    return ret;
}

// A command whose failure ends the screen configuration.
int32_t SendOrFail(const char *command)
{
    int32_t ret = Send(command);
    if (ret < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s failed: %d", "SetScreenConfig", GetOstrelModemId(),
            command, ret);
    }
    return ret;
}

bool SignalReportsWanted(int32_t screen)
{
    int32_t filter = Load(g_filterState);
    if (Load(g_lcdState) == 0 && screen == 0) {
        return false;
    }
    return (filter < 0 && screen == 1) || (filter >= 0 && (filter & 1) != 0);
}

int32_t ConfigSignalReports(int32_t screen)
{
    int32_t modemId = GetOstrelModemId();
    VrilRadioState radio = CurrentStateWithModemId(modemId);
    bool cdma = IsCdmaSupported();
    if (SignalReportsWanted(screen)) {
        RequestAsyncTimedCallback(GetCERSSI, nullptr, nullptr, 0);
        if (GetSigSmoothAlgConfig() != 0) {
            g_cerssiLtebandParam[modemId].store(2, std::memory_order_relaxed);
            RequestAsyncTimedCallback(GetCerssiAndLteband, &g_cerssiLtebandParam[modemId], nullptr, 0);
        }
        (void)Send("AT^EMRSSIRPT=1");
        if (cdma && radio != VRIL_RADIO_STATE_UNAVAILABLE) {
            RequestAsyncTimedCallback(GetCdmaCsq, nullptr, nullptr, 0);
            RequestAsyncTimedCallback(GetHDRCSQ, nullptr, nullptr, 0);
            int32_t ret = SendOrFail("AT^CDMACSQ=1,3,3,3");
            return ret < 0 ? ret : SendOrFail("AT^HDRCSQ=1,3,3,3,10");
        }
        return 0;
    }
    (void)Send("AT^EMRSSIRPT=0");
    if (cdma && radio != VRIL_RADIO_STATE_OFF && radio != VRIL_RADIO_STATE_UNAVAILABLE) {
        int32_t ret = SendOrFail("AT^CDMACSQ=0,3,3,3");
        return ret < 0 ? ret : SendOrFail("AT^HDRCSQ=0,3,3,3,10");
    }
    return 0;
}

// Every step keeps the result of its last "fails" command in *last.
#define RETURN_IF_FAILED(expr)      \
    do {                            \
        int32_t ret_ = (expr);      \
        if (ret_ < 0) {             \
            return ret_;            \
        }                           \
        *last = ret_;               \
    } while (0)

int32_t ConfigRegReportsScreenOn(int32_t modemId, int32_t *last)
{
    ReportNsaDcState();
    ReportRrcConnectionState();
    VrilRadioState radio = CurrentStateWithModemId(modemId);
    if (!(IsRficSystem() && (radio == VRIL_RADIO_STATE_OFF || radio == VRIL_RADIO_STATE_UNAVAILABLE))) {
        ReportUnsolicited(VRIL_UNSOL_RESPONSE_VOICE_NETWORK_STATE_CHANGED, nullptr, 0);
    }
    RequestAsyncTimedCallback(OnDataCallListChangedEvent, nullptr, nullptr, 0);
    RETURN_IF_FAILED(ApplyRegLevel(g_cregStateInfo, "AT+CREG=%d", 2));
    RETURN_IF_FAILED(ApplyRegLevel(g_cgregStateInfo, "AT+CGREG=%d", 2));
    bool nr = IsCurrentModemSupportNr();
    bool lcdOn = Load(g_lcdState) == 1;
    if (nr) {
        RETURN_IF_FAILED(ApplyRegLevel(g_c5gregStateInfo, "AT+C5GREG=%d", 2));
        if (lcdOn) {
            RETURN_IF_FAILED(SendOrFail("AT^LENDC=1"));
        }
    }
    if (lcdOn && IsModem0SupportNr() && (modemId == 0 || modemId == 1)) {
        RETURN_IF_FAILED(SendOrFail("AT^RRCSTAT=1"));
    }
    RETURN_IF_FAILED(SendOrFail("AT^CLOCINFO=1"));
    if (GetEndTubeSwitch() != 0 && nr) {
        RETURN_IF_FAILED(SendOrFail("AT^NRNWCAPRPTCFG=1,1"));
    }
    return 0;
}

int32_t ConfigRegReportsScreenOff(int32_t modemId, int32_t *last)
{
    int32_t level = 1;
    if (PropertyIsTrue("ro.config.ril.zv_clearcode_pdp", "false") || IsReportServiceStateOnScreenOff()) {
        level = 2;
    } else if (GetScreenOffReportMode() == 1) {
        level = 2;
    }
    RETURN_IF_FAILED(ApplyRegLevel(g_cregStateInfo, "AT+CREG=%d", level));
    RETURN_IF_FAILED(ApplyRegLevel(g_cgregStateInfo, "AT+CGREG=%d", level));
    bool nr = IsCurrentModemSupportNr();
    bool capable = IsCapSupportedByModemId(modemId);
    if (nr) {
        RETURN_IF_FAILED(ApplyRegLevel(g_c5gregStateInfo, "AT+C5GREG=%d", level));
        if (capable) {
            RETURN_IF_FAILED(SendOrFail("AT^LENDC=0"));
        }
    }
    if (IsModem0SupportNr() && (modemId == 0 || modemId == 1)) {
        RETURN_IF_FAILED(SendOrFail("AT^RRCSTAT=0"));
    }
    if (capable && nr) {
        RETURN_IF_FAILED(SendOrFail("AT^NRNWCAPRPTCFG=1,0"));
    }
    RETURN_IF_FAILED(SendOrFail("AT^CLOCINFO=0"));
    return 0;
}

#undef RETURN_IF_FAILED

void InitDormancies(int32_t screenOn)
{
    if (!IsInWcdmaTimer()) {
        InitFastDormancy(screenOn);
    }
    if (!IsInCdmaTimer()) {
        InitCdmaDormancy(screenOn);
    }
}

bool CrrconnSupported()
{
    return PropertyIsTrue("ro.odm.config.ril.support_crrconn", "false");
}

int32_t ConfigScreenOn(int32_t modemId)
{
    SetOffScreenFirstTime(0);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d LCD_ON__firsttime = %d", "SetScreenConfig", modemId,
        GetOffScreenFirstTime());
    if (IsImsSupport()) {
        ReportUnsolicited(VRIL_UNSOL_IMS_NETWORK_STATE_CHANGED, nullptr, 0);
        ReportUnsolicited(VRIL_UNSOL_RESPONSE_IMS_NETWORK_STATE_CHANGED, nullptr, 0);
        int32_t ret = Send("AT+CIREG=1");
        if (ret < 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AT+CIREG=1 error", "SetScreenConfig", modemId);
            return ret;
        }
        ret = Send("AT^IMSSRVSTATRPT=1");
        if (ret < 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AT^IMSSRVSTATRPT=1 error", "SetScreenConfig", modemId);
            return ret;
        }
    }
    (void)Send("AT^XLEMA?");
    (void)Send("AT^PLMN?");
    SearchNetworkAuto();
    if (modemId == 0) {
        (void)Send("AT^MIPICLK?");
    }
    RequestedAccessInfo();
    InitDormancies(1);
    if (modemId == 0) {
        (void)Send("AT^SCREEN=1");
        if (CrrconnSupported()) {
            (void)Send("AT^CRRCONN=1");
        }
        for (const char *command : { "AT^BESTFREQ?", "AT^BESTFREQ=0,1", "AT^DSDSSTATE=1", "AT^TRIGDUALRFSTATERPT" }) {
            (void)Send(command);
        }
    }
    if (IsSupportLaaEnable()) {
        (void)Send("AT^LCACELLRPTCFG=1");
    }
    return 0;
}

int32_t ConfigScreenOff(int32_t modemId)
{
    int32_t now = static_cast<int32_t>(time(nullptr));
    SetOffScreenFirstTime(now);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d LCD_OFF_firsttime = %d", "SetScreenConfig", modemId, now);
    if (IsImsSupport()) {
        char command[32] = {0};
        (void)snprintf(command, sizeof(command), "AT+CIREG=%d", GetScreenOffReportMode() == 1 ? 1 : 0);
        int32_t ret = Send(command);
        if (ret < 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d SendAtCommand(AT+CIREG=1) error", "SetScreenConfig",
                modemId);
            return ret;
        }
        (void)snprintf(command, sizeof(command), "AT^IMSSRVSTATRPT=%d", GetScreenOffReportMode() == 1 ? 1 : 0);
        ret = Send(command);
        if (ret < 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d SendAtCommand(AT^IMSSRVSTATRPT=1) error",
                "SetScreenConfig", modemId);
            return ret;
        }
    }
    InitDormancies(0);
    if (IsSupportLaaEnable()) {
        (void)Send("AT^LCACELLRPTCFG=0");
    }
    if (modemId != 0) {
        return 0;
    }
    (void)Send("AT^SCREEN=0");
    if (CrrconnSupported()) {
        (void)Send("AT^CRRCONN=0");
    }
    (void)Send("AT^BESTFREQ=0,0");
    (void)Send("AT^DSDSSTATE=0");
    return 0;
}

} // namespace

extern "C" {

int32_t GetFilterState(void)
{
    return Load(g_filterState);
}

void SetFilterState(int32_t filter, int32_t modemId)
{
    if (modemId >= 0 && modemId < MODEM_MAX) {
        g_filterState[modemId].store(filter, std::memory_order_relaxed);
    }
}

int32_t GetCregStateInfo(void)
{
    return Load(g_cregStateInfo);
}

void SetCregStateInfo(int32_t level)
{
    Store(g_cregStateInfo, level);
}

int32_t GetCgregStateInfo(void)
{
    return Load(g_cgregStateInfo);
}

void SetCgregStateInfo(int32_t level)
{
    Store(g_cgregStateInfo, level);
}

int32_t GetC5gregStateInfo(void)
{
    return Load(g_c5gregStateInfo);
}

void SetC5gregStateInfo(int32_t level)
{
    Store(g_c5gregStateInfo, level);
}

int32_t GetCurrentUsbState(void)
{
    return Load(g_currentUsbState);
}

void SetCurrentUsbState(int32_t state)
{
    Store(g_currentUsbState, state);
}

int32_t GetLcdState(void)
{
    return Load(g_lcdState);
}

int32_t GetScreenOffReportMode(void)
{
    int32_t mode = PropertyGetDecimal("ro.odm.config.ril.vexa_rpt_mode", 0);
    if (mode != 0 && mode != 1) {
        mode = 0;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d mode: %d", __func__, GetOstrelModemId(), mode);
    return mode;
}

int32_t SetCurcFlag(int32_t screenOn)
{
    int32_t modemId = GetOstrelModemId();
    bool on = screenOn == 1;
    uint64_t mask = 0;
    if (on) {
        for (const CurcRow &row : kScreenOnCurcRows) {
            mask |= row.mask;
        }
    } else {
        for (const CurcRow &row : kScreenOffCurcRows) {
            mask |= row.mask;
        }
    }
    if (IsCurcCoexOn()) {
        mask |= Bit(CURC_BIT_COEX).mask;
    }
    if (modemId == 0 && (on || (GetVsimSupport() && GetVsimEnabled()))) {
        mask |= Bit(CURC_BIT_MODEM0).mask;
    }
    if (modemId == 0 && GetElevatorConfigByte(ELEVATOR_ON) != 0 &&
        ((on && GetElevatorConfigByte(ELEVATOR_SCREEN_ON) != 0) ||
         (!on && GetElevatorConfigByte(ELEVATOR_SCREEN_OFF) != 0))) {
        mask |= Bit(CURC_BIT_ELEVATOR).mask;
    }
    if (on && Load(g_lcdState) == 1) {
        for (int32_t bit : kLcdOnCurcBits) {
            mask |= Bit(bit).mask;
        }
    }
    char command[32] = {0};
    (void)snprintf(command, sizeof(command), "AT^CURC=2,%016llX", static_cast<unsigned long long>(mask));
    int32_t ret = Send(command);

    int32_t crowd = SendAtCommandExpectOk(nullptr, on ? "AT^CROWDSRCSWITCH=1" : "AT^CROWDSRCSWITCH=0");
    if (crowd != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AT^CROWDSRCSWITCH return errno: %d", __func__, modemId,
            SendResultOf(crowd));
    }
    return ret;
}

int32_t AtSendCurc(int32_t mode)
{
    switch (mode) {
        case 0:
        case 1:
            return SetCurcFlag(GetScreenState());
        case 2:
            return SetCurcFlag(1);
        default:
            return 0;
    }
}

void SendTtsCurcCfg(void)
{
    if (SendAtCommandExpectOk(nullptr, TTS_CURC_COMMAND) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d SendTtsCurcCfg failed", __func__, GetOstrelModemId());
    }
}

void InitUnsolicitedChannels(void)
{
    uint64_t mask = 0;
    uint32_t extra = 0;
    for (const ReportPortRow &row : kReportPortRows) {
        if (row.index <= 63) {
            mask |= row.mask;
        } else {
            extra |= row.extraMask;
        }
    }
    char command[48] = {0};
    auto low = static_cast<unsigned>(mask & 0xFFFFFFFFu);
    auto high = static_cast<unsigned>(mask >> 32);
    if (IsSupportSixAtChan()) {
        (void)snprintf(command, sizeof(command), "AT^APRPTPORTSEL=%08X,%08X,%08X", low, high,
            static_cast<unsigned>(extra));
    } else {
        (void)snprintf(command, sizeof(command), "AT^APRPTPORTSEL=%08X,%08X", low, high);
    }
    (void)Send(command);
}

int32_t SetScreenConfig(int32_t ignored)
{
    (void)ignored;
    int32_t modemId = GetOstrelModemId();
    int32_t ret = AtSendCurc(0);
    if (ret < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s", __func__, modemId, "AtSendCurc failed");
        return ret;
    }
    int32_t screen = GetScreenState();
    int32_t last = ret;
    ret = ConfigSignalReports(screen);
    if (ret < 0) {
        return ret;
    }
    last = ret;
    ret = screen == 1 ? ConfigRegReportsScreenOn(modemId, &last) : ConfigRegReportsScreenOff(modemId, &last);
    if (ret < 0) {
        return ret;
    }
    if (screen == 1) {
        ret = ConfigScreenOn(modemId);
    } else if (screen == 0) {
        ret = ConfigScreenOff(modemId);
    }
    return ret < 0 ? ret : last;
}

void RequestSetUnsolicitedResponseFilter(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    if (data == nullptr || dataLen < sizeof(int32_t)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d Input param data is NULL", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    int32_t filter = 0;
    memcpy(&filter, data, sizeof(filter));
    SetFilterState(filter, modemId);
    if (SetScreenConfig(0) < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d SetScreenConfig failed", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

void RequestSendLcdState(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    if (data == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d data is NULL", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (dataLen != sizeof(int32_t)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d dataLen is error", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    int32_t value = 0;
    memcpy(&value, data, sizeof(value));
    int32_t lcd = Load(g_lcdState);
    if (value == lcd && GetScreenState() == lcd) {
        CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
        return;
    }
    Store(g_lcdState, value);
    SetScreenStateWithModemId(value, modemId);
    if (SetScreenConfig(0) < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d SetScreenConfig failed", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

} // extern "C"
