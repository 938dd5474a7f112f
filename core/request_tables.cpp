// The routing tables of the two channel layouts, the id lists that request
// admission tests, and the table chooser of this build.
#include "request_tables.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>

#include "at_channel.h"
#include "call_control.h"
#include "call_services.h"
#include "cloud_services.h"
#include "cdma_call_features.h"
#include "booster_events.h"
#include "cell_info.h"
#include "card_status.h"
#include "ext_services.h"
#include "ims_services.h"
#include "data_services.h"
#include "modem_capability.h"
#include "modem_control.h"
#include "modem_init.h"
#include "network_services.h"
#include "signal_strength.h"
#include "sms_services.h"
#include "system_config.h"
#include "vril_request_ids.h"
#include "vril_unsol_ids.h"

namespace {

// The routing tables of the two channel layouts are made from one list when
// this compiles. A row per request: { id, its channel on a modem with four
// request channels, its channel on one with six, its handler }, NO_ROW where a
// layout has no row for the id; both layouts run the one handler, unless a
// fifth field names the six-channel layout's own. Each table
// takes the rows that have a channel in its layout and lists them by channel,
// and within a channel by id. On six channels the SIM requests move to channel
// 4 and the data requests to channel 5. A row without handler is answered "not
// supported" on its channel's command thread until its subsystem fills the
// handler in.
constexpr int32_t NO_ROW = -1;

// A handler as a row names it: a function or nullptr. Whether it is NULL is
// kept beside it, since not every build (not one with null-pointer sanitizing)
// can compare a function's address while compiling.
struct RowHandler {
    // Copied into the runtime table by MakeRequestCmdTable, so a row given nullptr ends up there
    // as an entry whose handler is NULL. Nothing in the compile-time checks looks at this pointer;
    // they ask isSet instead.
    RequestHandler function = nullptr;
    // Must agree with function: true when a handler was named, false for nullptr or an omitted
    // field. HandlerIn decides on it which handler a layout gets, and HandlersAgree compares it
    // between the layouts.
    bool isSet = false;

    // Needed because the other two constructors suppress the implicit default one. A RequestRoute
    // row that leaves out its fifth field gets its handler6 through this constructor, with isSet
    // false.
    constexpr RowHandler() = default;
    // Takes a literal nullptr in a row. Overload resolution prefers this exact match to the
    // conversion into a RequestHandler; without it nullptr would reach the next constructor and
    // the row would count as handled. The parameter has no name because both members keep their
    // defaults.
    constexpr RowHandler(std::nullptr_t) {}
    // Takes a function name, which decays to a pointer. It sets isSet without testing the pointer,
    // so it must be given a real function and never a pointer variable that may be NULL. Like the
    // nullptr constructor it is not explicit, since the rows name their handlers without spelling
    // out RowHandler.
    constexpr RowHandler(RequestHandler named) : function(named), isSet(true) {}
};

// One row of the common list, an aggregate filled by position, so the order of the fields is the
// order of the values in each row of g_requestRoutes. Moving or inserting a field changes the
// meaning of the rows. The type exists for the table building at compile time; callers of the
// accessors get RequestCmdEntry, which has one channel and one handler.
struct RequestRoute {
    // The key of the lookup in FindRequestCmdEntry. It may stand at most once in each layout's
    // table, which NoIdTwice checks after the tables are built.
    int32_t requestId;
    // Channel on a modem with four request channels, 0 to 3, or NO_ROW. This field and the next
    // have the same type, so the compiler does not notice when they are swapped. ChannelsInRange
    // catches a swap that puts 4 or 5 here, but a row such as 3, 0 written as 0, 3 still passes.
    int32_t channel4;
    // Channel on a modem with six request channels, 0 to 5, or NO_ROW. It is independent of
    // channel4: VRIL_REQUEST_OPERATOR goes from channel 3 to 0, while VRIL_REQUEST_DIAL goes from
    // 1 to 2.
    int32_t channel6;
    // Runs on four channels, and on six as well unless handler6 is set. Giving nullptr here while
    // naming a handler6 fails HandlersAgree, because the id would then be handled in one layout
    // and not in the other.
    RowHandler handler;
    // Set only where the six-channel layout runs a handler of its own; such an
    // id is listed in g_layoutOwnHandlerIds.
    RowHandler handler6 {};
};

// Grouped by the channel on four channels.
constexpr RequestRoute g_requestRoutes[] = {
    // channel 0 on four channels
    { VRIL_REQUEST_GET_SIM_STATUS, 0, 4, RequestGetSimStatus },
    { VRIL_REQUEST_ENTER_SIM_PIN, 0, 4, RequestEnterSimPin },
    { VRIL_REQUEST_ENTER_SIM_PUK, 0, 4, RequestEnterSimPin },
    { VRIL_REQUEST_ENTER_SIM_PIN2, 0, 4, RequestEnterSimPin2 },
    { VRIL_REQUEST_ENTER_SIM_PUK2, 0, 4, RequestEnterSimPin2 },
    { VRIL_REQUEST_CHANGE_SIM_PIN, 0, 4, RequestChangeSimPin },
    { VRIL_REQUEST_CHANGE_SIM_PIN2, 0, 4, RequestChangeSimPin2 },
    { VRIL_REQUEST_ENTER_NETWORK_DEPERSONALIZATION, 0, 4, RequestEnterNetworkDeperso },
    { VRIL_REQUEST_GET_IMSI, 0, 0, RequestGetImsi },
    { VRIL_REQUEST_SIGNAL_STRENGTH, 0, 0, RequestSignalStrength },
    { VRIL_REQUEST_SEND_SMS, 0, 5, RequestSendSms },
    { VRIL_REQUEST_SEND_SMS_EXPECT_MORE, 0, 5, RequestSendSmsExpectMore },
    { VRIL_REQUEST_SETUP_DATA_CALL, 0, 5, RequestSetupDataCallPreproc },
    { VRIL_REQUEST_SIM_IO, 0, 3, RequestSimIoCommon },
    { VRIL_REQUEST_SEND_USSD, 0, 1, RequestSendUssd },
    { VRIL_REQUEST_CANCEL_USSD, 0, 1, RequestCancelUssd },
    { VRIL_REQUEST_GET_CLIR, 0, 1, RequestGetClir },
    { VRIL_REQUEST_SET_CLIR, 0, 1, RequestSetClir },
    { VRIL_REQUEST_QUERY_CALL_FORWARD_STATUS, 0, 1, RequestQueryCallForwardStatus },
    { VRIL_REQUEST_SET_CALL_FORWARD, 0, 1, RequestSetCallForward },
    { VRIL_REQUEST_QUERY_CALL_WAITING, 0, 1, RequestQueryCallWaiting },
    { VRIL_REQUEST_SET_CALL_WAITING, 0, 1, RequestSetCallWaiting },
    { VRIL_REQUEST_DEACTIVATE_DATA_CALL, 0, 5, RequestDeactivateDataCall, RequestDeactivateDataCallPreproc },  // own handler on six channels
    { VRIL_REQUEST_QUERY_FACILITY_LOCK, 0, 1, RequestQueryFacilityLock },
    { VRIL_REQUEST_SET_FACILITY_LOCK, 0, 1, RequestSetFacilityLock },
    { VRIL_REQUEST_CHANGE_BARRING_PASSWORD, 0, 4, RequestChangeBarringPassword },
    { VRIL_REQUEST_SET_NETWORK_SELECTION_AUTOMATIC, 0, 1, RequestSetNetworkSelectionAuto },
    { VRIL_REQUEST_SET_NETWORK_SELECTION_MANUAL, 0, 1, RequestSetNetworkSelectionManual },
    { VRIL_REQUEST_QUERY_AVAILABLE_NETWORKS, 0, 1, RequestQueryAvailableNetworks },
    { VRIL_REQUEST_BASEBAND_VERSION, 0, 0, nullptr },
    { VRIL_REQUEST_QUERY_CLIP, 0, 1, RequestQueryClip },
    { VRIL_REQUEST_DATA_CALL_LIST, 0, 5, RequestDataCallList },
    { VRIL_REQUEST_SCREEN_STATE, 0, 1, nullptr },  // served before the lookup
    { VRIL_REQUEST_SET_SUPP_SVC_NOTIFICATION, 0, 1, RequestSetSupplementServiceNotification },
    { VRIL_REQUEST_WRITE_SMS_TO_SIM, 0, 4, RequestWriteSmsToSim },
    { VRIL_REQUEST_DELETE_SMS_ON_SIM, 0, 4, RequestDeleteSmsOnSim },
    { VRIL_REQUEST_SET_BAND_MODE, 0, 1, RequestSetBandMode },
    { VRIL_REQUEST_QUERY_AVAILABLE_BAND_MODE, 0, 0, RequestQueryAvailableBandMode },
    { VRIL_REQUEST_STK_SEND_ENVELOPE_COMMAND, 0, 4, nullptr },
    { VRIL_REQUEST_STK_SEND_TERMINAL_RESPONSE, 0, 4, nullptr },
    { VRIL_REQUEST_STK_HANDLE_CALL_SETUP_REQUESTED_FROM_SIM, 0, 4, nullptr },
    { VRIL_REQUEST_GET_PREFERRED_NETWORK_TYPE, 0, 0, RequestGetPreferredNetworkType },
    { VRIL_REQUEST_SET_LOCATION_UPDATES, 0, 1, RequestSetLocationUpdates },
    { VRIL_REQUEST_SET_TTY_MODE, 0, 1, RequestSetTtyMode },
    { VRIL_REQUEST_QUERY_TTY_MODE, 0, 0, RequestQueryTtyMode },
    { VRIL_REQUEST_CDMA_SEND_SMS, 0, 5, RequestCdmaSendSms },
    { VRIL_REQUEST_GSM_GET_BROADCAST_SMS_CONFIG, 0, 5, RequestGsmGetBroadcastSmsConfig },
    { VRIL_REQUEST_GSM_SET_BROADCAST_SMS_CONFIG, 0, 5, RequestGsmSetBroadcastSmsConfig },
    { VRIL_REQUEST_GSM_SMS_BROADCAST_ACTIVATION, 0, 5, RequestGsmSmsBroadcastActivation },
    { VRIL_REQUEST_CDMA_SUBSCRIPTION, 0, 1, RequestCdmaSubscription },
    { VRIL_REQUEST_CDMA_WRITE_SMS_TO_RUIM, 0, 4, RequestCdmaWriteSmsToRuim },
    { VRIL_REQUEST_CDMA_DELETE_SMS_ON_RUIM, 0, 4, RequestCdmaDeleteSmsOnRuim },
    { VRIL_REQUEST_DEVICE_IDENTITY, 0, 0, nullptr },
    { VRIL_REQUEST_EXIT_EMERGENCY_CALLBACK_MODE, 0, 1, RequestExitEmergencyCallbackMode },
    { VRIL_REQUEST_GET_SMSC_ADDRESS, 0, 5, RequestGetSmscAddress },
    { VRIL_REQUEST_SET_SMSC_ADDRESS, 0, 5, RequestSetSmscAddress },
    { VRIL_REQUEST_REPORT_SMS_MEMORY_STATUS, 0, 5, RequestReportSmsMemoryStatus },
    { VRIL_REQUEST_REPORT_STK_SERVICE_IS_RUNNING, 0, 4, nullptr },
    { VRIL_REQUEST_CDMA_GET_SUBSCRIPTION_SOURCE, 0, 0, RequestCdmaGetSubSource },
    { VRIL_REQUEST_STK_SEND_ENVELOPE_WITH_STATUS, 0, 4, nullptr },
    { VRIL_REQUEST_VOICE_RADIO_TECH, 0, 0, RequestVoiceRadioTech },
    { VRIL_REQUEST_GET_CELL_INFO_LIST, 0, 0, RequestGetCellInfoList },
    { VRIL_REQUEST_SET_INITIAL_ATTACH_APN, 0, 1, RequestSetInitialAttachApnPreproc },
    { VRIL_REQUEST_IMS_REGISTRATION_STATE, 0, 0, RequestGetImsState },
    { VRIL_REQUEST_IMS_SEND_SMS, 0, 5, RequestImsSendSms },
    { VRIL_REQUEST_ALLOW_DATA, 0, NO_ROW, nullptr },
    { VRIL_REQUEST_SET_DATA_PROFILE, 0, 5, RequestSetDataProfile },
    { VRIL_REQUEST_RESERVED_138, 0, 1, nullptr },  // served before the lookup
    { VRIL_REQUEST_SET_UNSOLICITED_RESPONSE_FILTER, 0, 1, RequestSetUnsolicitedResponseFilter },
    { VRIL_REQUEST_SET_SIM_CARD_POWER, 0, 3, nullptr },
    { VRIL_REQUEST_START_KEEPALIVE, 0, 0, RequestStartKeepalive },
    { VRIL_REQUEST_STOP_KEEPALIVE, 0, 0, RequestStopKeepalive },
    { VRIL_REQUEST_CDMA_SEND_SMS_ALT, 0, 5, RequestCdmaSendSms },
    { VRIL_REQUEST_GET_PREFERRED_NETWORK_TYPE_ALT, 0, 0, RequestGetPreferredNetworkType },
    { VRIL_REQUEST_RESET_ALL_CONNECTIONS_ALT, 0, 5, RequestResetAllConnections },
    { VRIL_REQUEST_IMS_REGISTRATION_STATE_EXT, 0, 0, RequestGetImsState },
    { VRIL_REQUEST_EXT_SET_POWER_GRADE, 0, 1, RequestSetPowerGrade },
    { VRIL_REQUEST_EXT_SET_AUDIO_CHANNEL, 0, 2, RequestSetAudioChannel },
    { VRIL_REQUEST_EXT_QUERY_EMERGENCY_NUM, 0, 0, QueryEmergencyNum },
    { VRIL_REQUEST_EXT_GET_CDMA_GSM_IMSI, 0, 0, RequestGetCdmaGsmImsi },
    { VRIL_REQUEST_EXT_GET_SIM_HOTPLUG_STATE, 0, 0, nullptr },
    { VRIL_REQUEST_EXT_SET_WIFI_POWER_GRADE, 0, 0, RequestSetWifiPowerGrade },
    { VRIL_REQUEST_EXT_IMPACT_ANT_DEVSTATE, 0, 0, nullptr },
    { VRIL_REQUEST_EXT_SET_TRANSMIT_POWER, 0, 1, RequestSetTransmitPower },
    { VRIL_REQUEST_MODIFY_DATA_PROFILE, 0, 5, RequestModifyDataProfile },
    { VRIL_REQUEST_DATA_CONNECTION_DETACH, 0, 5, RequestDataConnectionDetach },
    { VRIL_REQUEST_EXT_DATA_CONNECTION_ATTACH, 0, 5, RequestDataConnectionAttach },
    { VRIL_REQUEST_EXT_GET_SIM_CAPACITY, 0, 0, RequestGetSimCapacity },
    { VRIL_REQUEST_EXT_SET_LONG_MESSAGE, 0, 5, RequestSetLongMessage },
    { VRIL_REQUEST_EXT_CGSMS_MESSAGE, 0, 5, RequestSetServiceForMoSms },
    { VRIL_REQUEST_RESET_ALL_CONNECTIONS, 0, 5, RequestResetAllConnections },
    { VRIL_REQUEST_RRC_CONTROL, 0, 1, RequestReleaseRrc },
    { VRIL_REQUEST_EXT_SET_NETWORK_RAT_AND_SRVDOMAIN_CFG, 0, 1, RequestSetNetworkRatAndSrvdomainCfg },
    { VRIL_REQUEST_EXT_GET_SIM_ATR, 0, 0, RequestGetSimAtr },
    { VRIL_REQUEST_EXT_SET_ANT_SWITCH, 0, 1, RequestSetAntSwitch },
    { VRIL_REQUEST_EXT_GET_ANT_SWITCH, 0, 0, RequestGetAntSwitch },
    { VRIL_REQUEST_RESERVED_603, 0, 0, nullptr },  // answered not supported
    { VRIL_REQUEST_EXT_SET_ISMCOEX, 0, 1, RequestSetIsmcoex },
    { VRIL_REQUEST_GET_IMS_IMPU, 0, 0, RequestGetImpu },
    { VRIL_REQUEST_EXT_SET_BAND, 0, 1, RequestSetBand },
    { VRIL_REQUEST_EXT_GET_BAND, 0, 0, RequestGetBand },
    { VRIL_REQUEST_EXT_SET_RAT_COMBINE_PRIO, 0, 1, nullptr },
    { VRIL_REQUEST_EXT_GET_RAT_COMBINE_PRIO, 0, 0, nullptr },
    { VRIL_REQUEST_IMS_GET_CLIR, 0, 0, RequestGetClir },
    { VRIL_REQUEST_IMS_SET_CLIR, 0, 2, RequestSetClir },
    { VRIL_REQUEST_IMS_SET_CALL_WAITING, 0, 1, RequestSetImsCallWaiting },
    { VRIL_REQUEST_UICC_GBA_BOOTSTRAP, 0, 0, nullptr },
    { VRIL_REQUEST_UPDATE_UICC_FILE, 0, 4, nullptr },
    { VRIL_REQUEST_GET_UICC_FILE, 0, 0, nullptr },
    { VRIL_REQUEST_UICC_KS_NAF_AUTH, 0, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_LTE_FREQ_WITH_WLAN_COEX, 0, 0, RequestGetLteFreqWithWlanCoex },
    { VRIL_REQUEST_EXT_SET_VOICE_PREFER, 0, 2, RequestSetVoicePrefer },
    { VRIL_REQUEST_EXT_GET_VOICE_PREFER, 0, 0, RequestGetVoicePrefer },
    { VRIL_REQUEST_EXT_SET_RAT_RFIC_CHANNEL, 0, 1, nullptr },
    { VRIL_REQUEST_SET_IMS_SWITCH, 0, 2, RequestSetImsSwitch },
    { VRIL_REQUEST_GET_IMS_SWITCH, 0, 2, RequestGetImsSwitch },
    { VRIL_REQUEST_EXT_GET_CIMSI, 0, 0, RequestGetCimsi },
    { VRIL_REQUEST_EXT_SET_UE_OPERATION_MODE, 0, 1, nullptr },
    { VRIL_REQUEST_EXT_NOTIFY_CMODEM_STATUS, 0, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_CT_OOS_COUNT, 0, 1, RequestSetCtOosCount },
    { VRIL_REQUEST_EXT_SET_TIME, 0, 1, nullptr },
    { VRIL_REQUEST_EXT_VSIM_BASEBAND_VERSION, 0, 0, nullptr },
    { VRIL_REQUEST_SET_VT_LTE_QUALITY_RPT_CFG, 0, 1, RequestSetVtLteQualityReport },
    { VRIL_REQUEST_IMS_REJ_CALL, 0, 2, RequestRejectCall },
    { VRIL_REQUEST_EXT_REJ_CALL, 0, 2, RequestRejectCall },
    { VRIL_REQUEST_IMS_CHANNEL_INFO, 0, 2, RequestChannelInfo },
    { VRIL_REQUEST_EXT_CHANNEL_INFO, 0, 2, RequestChannelInfo },
    { VRIL_REQUEST_EXT_GET_RAT_COMBINE_MODE, 0, 0, RequestGetRatCombineMode },
    { VRIL_REQUEST_IMS_SET_DM_PCSCF, 0, 1, RequestSetImsPcscf },
    { VRIL_REQUEST_IMS_SET_DM_DYN, 0, 1, RequestSetImsDynamic },
    { VRIL_REQUEST_IMS_SET_DM_TIMER, 0, 1, RequestSetImsTimer },
    { VRIL_REQUEST_IMS_SET_DM_SMS, 0, 1, RequestSetImsSms },
    { VRIL_REQUEST_IMS_GET_DM_PCSCF, 0, 0, RequestGetImsPcscf },
    { VRIL_REQUEST_IMS_GET_DM_TIMER, 0, 0, RequestGetImsTimer },
    { VRIL_REQUEST_IMS_GET_DM_DYN, 0, 0, RequestGetImsDynamic },
    { VRIL_REQUEST_IMS_GET_DM_SMS, 0, 0, RequestGetImsSms },
    { VRIL_REQUEST_IMS_GET_DM_USER, 0, 0, RequestGetImsUser },
    { VRIL_REQUEST_IMS_SET_NICK_NAME, 0, 1, RequestSetNickName },
    { VRIL_REQUEST_IMS_GET_NICK_NAME, 0, 0, RequestGetNickName },
    { VRIL_REQUEST_IMS_BATTERY_STATUS, 0, 1, nullptr },
    { VRIL_REQUEST_IMS_REGISTER, 0, 2, RequestImsRegister },
    { VRIL_REQUEST_EXT_SIGNAL_STRENGTH, 0, 0, RequestZvSignalStrength },
    { VRIL_REQUEST_ZV_QUERY_AVAILABLE_CSGID, 0, 1, nullptr },
    { VRIL_REQUEST_ZV_SELECT_CSGID, 0, 1, nullptr },
    { VRIL_REQUEST_ZV_SET_IMSVT_CAPABILITY, 0, 2, RequestSetImsVolteCapability },
    { VRIL_REQUEST_SETUP_DATA_CALL_EMERGENCY, 0, 5, RequestSetupDataCallEmergency },
    { VRIL_REQUEST_EXT_DEACTIVATE_DATA_CALL_EMERGENCY, 0, 5, RequestDeactivateDataCallEmergency },
    { VRIL_REQUEST_EXT_GET_CELL_INFO_LIST_OTDOA, 0, 0, RequestGetCellInfoListOtdoa },
    { VRIL_REQUEST_ZV_INFORM_MODEM_TETHER_STATUS, 0, 5, RequestInformModemTetherStatus },
    { VRIL_REQUEST_SET_DATA_SWITCH, 0, 5, RequestSetDataSwitch },
    { VRIL_REQUEST_SET_DATA_ROAM_SWITCH, 0, 5, RequestSetDataRoamSwitch },
    { VRIL_REQUEST_EXT_SET_IMS_SMS_CONFIG, 0, 5, RequestSetImsSmsConfig },
    { VRIL_REQUEST_EXT_GET_IMS_SMS_CONFIG, 0, 5, RequestGetImsSmsConfig },
    { VRIL_REQUEST_EXT_GET_CSGIDSRCH_INFO, 0, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_REATTACH_REQUIRED_UNSOL, 0, 1, RequestSetReattachRequiredUnsol },
    { VRIL_REQUEST_EXT_GET_NUM_OF_REC_PSE_BASE_STATION, 0, 0, RequestGetNumOfRecPseBaseStation },
    { VRIL_REQUEST_IMS_SET_PCSCF, 0, 1, RequestSetImsPcscf },
    { VRIL_REQUEST_EXT_SET_NETWORK_SELECTION_SPECIFIC, 0, 1, RequestSetNetworkSelectionSpecific },
    { VRIL_REQUEST_EXT_GET_SIM_MATCHED_FILE, 0, 3, RequestGetSimMatchedFile },
    { VRIL_REQUEST_EXT_GET_CARDTRAY_INFO, 0, 3, nullptr },
    { VRIL_REQUEST_EXT_GET_CAP_OF_REC_PSE_BASESTATION, 0, 0, RequestGetCapOfRecPseBaseStation },
    { VRIL_REQUEST_SET_IMS_REG_ERR_REPORT, 0, 2, RequestSetImsRegErrorReport },
    { VRIL_REQUEST_GET_LTE_ATTACH_INFO, 0, 0, RequestGetLteAttachInfo },
    { VRIL_REQUEST_EXT_SET_ULFREQ_ENABLE, 0, 0, RequestSetUlfreqEnable },
    { VRIL_REQUEST_EXT_DETECT_PLMN, 0, 1, RequestDetectPlmn },
    { VRIL_REQUEST_EXT_GET_NR_SSB_INFO_LIST, 0, 0, RequestGetZvNrSsbInfoList },
    { VRIL_REQUEST_EXT_PROCESS_SMS_ANTI_ATTACK, 0, 0, RequestProcessSmsAntiAttack },
    { VRIL_REQUEST_EXT_SET_VONR_SWITCH, 0, 2, RequestSetVonrSwitch },
    { VRIL_REQUEST_EXT_SEND_LCD_STATE, 0, 0, RequestSendLcdState },
    { VRIL_REQUEST_EXT_HANGUP_ASAP, 0, 0, RequestHangupAsap },
    // channel 1 on four channels
    { VRIL_REQUEST_GET_CURRENT_CALLS, 1, 2, RequestGetCurrentCalls },
    { VRIL_REQUEST_DIAL, 1, 2, RequestDial },
    { VRIL_REQUEST_HANGUP, 1, 2, RequestHangup },
    { VRIL_REQUEST_HANGUP_WAITING_OR_BACKGROUND, 1, 2, RequestHangupWaitingOrBackground },
    { VRIL_REQUEST_HANGUP_FOREGROUND_RESUME_BACKGROUND, 1, 2, RequestHangupForegroundResumeBackground },
    { VRIL_REQUEST_SWITCH_WAITING_OR_HOLDING_AND_ACTIVE, 1, 2, RequestSwitchWaitingOrHoldingAndActive },
    { VRIL_REQUEST_CONFERENCE, 1, 2, RequestConference },
    { VRIL_REQUEST_UDUB, 1, 2, RequestUdub },
    { VRIL_REQUEST_LAST_CALL_FAIL_CAUSE, 1, 2, RequestLastCsFailCause },
    { VRIL_REQUEST_RADIO_POWER, 1, 1, RequestRadioPower },
    { VRIL_REQUEST_DTMF, 1, 2, RequestDtmf },
    { VRIL_REQUEST_SMS_ACKNOWLEDGE, 1, 1, RequestSmsAcknowledge },
    { VRIL_REQUEST_ANSWER, 1, 2, RequestAnswer },
    { VRIL_REQUEST_DTMF_START, 1, 2, RequestDtmfStart },
    { VRIL_REQUEST_DTMF_STOP, 1, 2, RequestDtmfStop },
    { VRIL_REQUEST_SEPARATE_CONNECTION, 1, 2, RequestSeparateConnection },
    { VRIL_REQUEST_SET_MUTE, 1, 2, RequestSetMute },
    { VRIL_REQUEST_GET_MUTE, 1, 2, RequestGetMute },
    { VRIL_REQUEST_LAST_DATA_CALL_FAIL_CAUSE, 1, 5, RequestLastDataCallFailCause },
    { VRIL_REQUEST_OEM_HOOK_RAW, 1, 2, RequestOemHookRaw },
    { VRIL_REQUEST_OEM_HOOK_STRINGS, 1, 1, RequestOemHookStrings },
    { VRIL_REQUEST_EXPLICIT_CALL_TRANSFER, 1, 2, RequestExplicitCallTransfer },
    { VRIL_REQUEST_SET_PREFERRED_NETWORK_TYPE, 1, 1, RequestSetPreferredNetworkType },
    { VRIL_REQUEST_CDMA_FLASH, 1, 2, RequestSendCdmaFlash },
    { VRIL_REQUEST_CDMA_BURST_DTMF, 1, 2, RequestCdmaSendBurstDtmf },
    { VRIL_REQUEST_SET_UICC_SUBSCRIPTION, 1, 1, RequestSetCspsDetach },
    { VRIL_REQUEST_SET_PREFERRED_NETWORK_TYPE_ALT, 1, 1, RequestSetPreferredNetworkType },
    { VRIL_REQUEST_EXT_QUERY_CARD_TYPE, 1, 0, RequestQueryCardType },
    { VRIL_REQUEST_EXT_SET_EMERGENCY_NUMBER, 1, 1, RequestSetEmergencyNumber },
    { VRIL_REQUEST_GET_DATA_PROFILE, 1, 5, RequestGetDataProfile },
    { VRIL_REQUEST_EXT_SET_VOICECALL_BACKGROUND_STATE, 1, 2, RequestSetVoiceCallBackGroundState },
    { VRIL_REQUEST_EXT_GET_VOICECALL_BACKGROUND_STATE, 1, 2, RequestGetVoiceCallBackGroundState },
    { VRIL_REQUEST_IMS_DIAL, 1, 2, RequestImsDial },
    { VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS, 1, 0, RequestGetCurrentImsCalls },
    { VRIL_REQUEST_IMS_HANGUP, 1, 2, RequestHangup },
    { VRIL_REQUEST_IMS_HANGUP_WAITING_OR_BACKGROUND, 1, 2, RequestHangupWaitingOrBackground },
    { VRIL_REQUEST_IMS_HANGUP_FOREGROUND_RESUME_BACKGROUND, 1, 2, RequestHangupForegroundResumeBackground },
    { VRIL_REQUEST_IMS_SWITCH_WAITING_OR_HOLDING_AND_ACTIVE, 1, 2, RequestSwitchWaitingOrHoldingAndActive },
    { VRIL_REQUEST_IMS_CONFERENCE, 1, 2, RequestConference },
    { VRIL_REQUEST_IMS_UDUB, 1, 2, RequestUdub },
    { VRIL_REQUEST_IMS_LAST_CALL_FAIL_CAUSE, 1, 2, RequestLastCsFailCause },
    { VRIL_REQUEST_EXT_IMS_ANSWER, 1, 2, RequestImsAnswer },
    { VRIL_REQUEST_IMS_DTMF, 1, 2, RequestDtmf },
    { VRIL_REQUEST_IMS_DTMF_START, 1, 2, RequestDtmfStart },
    { VRIL_REQUEST_IMS_DTMF_STOP, 1, 2, RequestDtmfStop },
    { VRIL_REQUEST_IMS_EXPLICIT_CALL_TRANSFER, 1, 2, RequestExplicitCallTransfer },
    { VRIL_REQUEST_IMS_SET_MUTE, 1, 2, RequestSetMute },
    { VRIL_REQUEST_EXT_GET_ICCID, 1, 0, RequestGetIccid },
    { VRIL_REQUEST_IMS_ADD_CONFERENCE_MEMBER, 1, 2, RequestAddConference },
    { VRIL_REQUEST_EXT_SET_ACTIVE_MODEM_MODE, 1, 1, RequestSetActiveModemMode },
    { VRIL_REQUEST_IMS_MODIFY_CALL_INITIATE, 1, 2, RequestImsModifyCallInitiate },
    { VRIL_REQUEST_IMS_MODIFY_CALL_CONFIRM, 1, 2, RequestImsModifyCallConfirm },
    { VRIL_REQUEST_IMS_ENHANCE_CONFERENCE_DIAL, 1, 2, RequestImsEnhanceConferenceDial },
    { VRIL_REQUEST_IMS_ADD_ENHANCE_CONFERENCE_MEMBER_ALT, 1, 0, RequestAddEnhanceConferenceMember },
    { VRIL_REQUEST_IMS_HANGUP_ONE_IN_ENHANCE_CONFERENCE, 1, 2, RequestHangupOneInImsEnhanceConference },
    { VRIL_REQUEST_IMS_MERGE_ENHANCE_CONFERENCE, 1, 2, RequestImsMergeEnhanceConference },
    { VRIL_REQUEST_IMS_ADD_ENHANCE_CONFERENCE_MEMBER, 1, 2, RequestAddEnhanceConferenceMember },
    { VRIL_REQUEST_IMS_GET_ENHANCE_CONFERENCE_LAST_FAIL_CAUSE, 1, 0, RequestImsGetEnhanceConferenceLastFailCause },
    { VRIL_REQUEST_EXT_SET_LTE_RELEASE_VERSION, 1, 1, RequestSetLteReleaseVersion },
    { VRIL_REQUEST_EXT_GET_LTE_RELEASE_VERSION, 1, 0, RequestGetLteReleaseVersion },
    { VRIL_REQUEST_EXT_SET_CDMA_MODE_SIDE, 1, 1, nullptr },
    { VRIL_REQUEST_IMS_DOMAIN_CONFIG, 1, 1, RequestImsDomainConfig },
    { VRIL_REQUEST_GET_IMS_DOMAIN, 1, 0, RequestGetImsDomain },
    { VRIL_REQUEST_EXT_GET_CDMA_MODE_SIDE, 1, 1, nullptr },
    { VRIL_REQUEST_EXT_QUERY_SERVICE_CELL_BAND, 1, 0, RequestQueryServiceCellBand },
    { VRIL_REQUEST_EXT_SET_PSEUDO_INFO, 1, 1, RequestSetPseudocell },
    { VRIL_REQUEST_EXT_SET_CELLULAR_CLOUD_PARA_READY, 1, 1, RequestSetCloudParaReady },
    { VRIL_REQUEST_ZV_IMS_LAST_CALL_CAUSE, 1, 2, RequestLastImsCallFailCause },
    { VRIL_REQUEST_EXT_SEND_LAA_CMD, 1, 1, RequestSendLaaCmd },
    { VRIL_REQUEST_SWITCH_WAITING_OR_HOLDING_AND_ACTIVE_WITH_TYPE, 1, 2, RequestImsSwitchWaitingOrHoldingAndActiveWithType },
    { VRIL_REQUEST_EXT_GET_LAA_STATE, 1, 1, RequestGetLaaState },
    { VRIL_REQUEST_SET_CARRIER_RESTRICTIONS_ALT, 1, 1, RequestSetRcsSwitch },
    { VRIL_REQUEST_GET_RCS_SWITCH_STATE, 1, 1, RequestGetRcsSwitchState },
    { VRIL_REQUEST_SET_DM_RCS_CFG, 1, 1, RequestSetRcsConfig },
    { VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS_ALT, 1, 2, RequestGetCurrentImsCalls },
    { VRIL_REQUEST_EXT_CANCEL_IMS_VIDEO_CALL, 1, 2, RequestCancelImsVideoCall },
    { VRIL_REQUEST_EXT_SET_DEEP_NO_DISTURB_SWITCH, 1, 1, RequestSetDeepNoDisturbSwitch },
    { VRIL_REQUEST_EXT_ACTIVE_BIN_FILE, 1, 1, nullptr },
    { VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS_V1_2, 1, 2, RequestGetCurrentImsCalls },
    { VRIL_REQUEST_EXT_GET_CURRENT_CALLS_V1_2, 1, 2, RequestGetCurrentCallsSecond },
    { VRIL_REQUEST_EXT_IMS_SET_RTT_STATUS, 1, 2, RequestSetRttSwitch },
    { VRIL_REQUEST_EXT_IMS_ANSWER_V1_3, 1, 2, RequestImsAnswer },
    { VRIL_REQUEST_EXT_IMS_DIAL_V1_3, 1, 2, RequestImsDial },
    { VRIL_REQUEST_EXT_IMS_SWITCH_WAITING_OR_HOLDING_AND_ACTIVE_WITH_TYPE_V1_3, 1, 2, RequestImsSwitchWaitingOrHoldingAndActiveWithType },
    { VRIL_REQUEST_EXT_IMS_RTT_MODIFY, 1, 2, RequestModifyRttCall },
    { VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS_V1_3, 1, 2, RequestGetCurrentImsCalls },
    { VRIL_REQUEST_EXT_SEND_NVREFRESH, 1, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_TEMPERATURE_CONTROL, 1, 1, RequestSetTemperatureControl },
    { VRIL_REQUEST_GET_IMS_DOMAIN_ALT, 1, 0, RequestGetImsDomain },
    { VRIL_REQUEST_EXT_IMS_DIAL_ALT, 1, 2, RequestImsDial },
    { VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS_ALT2, 1, 2, RequestGetCurrentImsCalls },
    { VRIL_REQUEST_EXT_SET_VOLTE_ENCRYPT_CALL_SWITCH, 1, 2, RequestSetVolteEncryptCallSwitch },
    { VRIL_REQUEST_EXT_SET_LTE_STATE_TYPE, 1, 1, RequestSetLteStateType },
    { VRIL_REQUEST_EXT_EMERGENCY_DIAL, 1, 2, RequestEmergencyDial },
    { VRIL_REQUEST_ZV_SET_NR_OPTION_MODE, 1, 1, RequestSetZvNrOptionMode },
    { VRIL_REQUEST_ZV_GET_NR_OPTION_MODE, 1, 1, RequestGetZvNrOptionMode },
    { VRIL_REQUEST_ZV_SEND_MUTI_CHIP_SESSION_CONFIG, 1, 1, nullptr },
    { VRIL_REQUEST_ZV_SEND_VSIM_DATA_TO_MODEM, 1, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_NR_SA_STATE, 1, 1, RequestSetPreferredNetworkType },
    { VRIL_REQUEST_EXT_SET_RADIO_CFUN_STATE, 1, 1, RequestSetRadioCfunState },
    { VRIL_REQUEST_EXT_GET_CFUN_STATE, 1, 1, RequestGetCfunState },
    { VRIL_REQUEST_SET_SATELLITE_STATUS, 1, 1, RequestSetSatelliteStatus },
    { VRIL_REQUEST_GET_SATELLITE_STATUS, 1, 1, RequestGetSatelliteStatus },
    { VRIL_REQUEST_SET_POWEROFF_MODE, 1, 1, RequestSetPowerOffMode },
    // channel 2 on four channels
    { VRIL_REQUEST_SIM_TRANSMIT_APDU_BASIC, 2, 4, nullptr },
    { VRIL_REQUEST_SIM_OPEN_CHANNEL, 2, 4, nullptr },
    { VRIL_REQUEST_SIM_CLOSE_CHANNEL, 2, 4, nullptr },
    { VRIL_REQUEST_SIM_TRANSMIT_APDU_CHANNEL, 2, 4, nullptr },
    { VRIL_REQUEST_EXT_SIM_OPEN_CHANNEL_WITH_P2, 2, 4, nullptr },
    { VRIL_REQUEST_EXT_SET_SIMSLOTS_MAPPING, 2, 4, RequestSetSimslotsMapping },
    // channel 3 on four channels
    { VRIL_REQUEST_VOICE_REGISTRATION_STATE, 3, 0, nullptr },  // served before the lookup
    { VRIL_REQUEST_DATA_REGISTRATION_STATE, 3, 0, nullptr },  // served before the lookup
    { VRIL_REQUEST_OPERATOR, 3, 0, RequestOperator },
    { VRIL_REQUEST_QUERY_NETWORK_SELECTION_MODE, 3, 0, RequestQueryNetworkSelectionMode },
    { VRIL_REQUEST_GET_NEIGHBORING_CELL_IDS, 3, 0, RequestGetNeighboringCellIDs },
    { VRIL_REQUEST_SIM_AUTHENTICATION, 3, 4, nullptr },
    { VRIL_REQUEST_START_LCE, 3, 3, RequestStartlce },
    { VRIL_REQUEST_PULL_LCEDATA, 3, 3, RequestPullIcedata },
    { VRIL_REQUEST_EXT_GET_LOCATION_INFO, 3, 0, RequestGetLocationInfo },
    { VRIL_REQUEST_EXT_SET_SIM_SLOT_CFG, 3, 1, nullptr },
    { VRIL_REQUEST_EXT_GET_SIM_SLOT_CFG, 3, 0, nullptr },
    { VRIL_REQUEST_EXT_VSIM_SET_SIM_STATE, 3, 4, nullptr },
    { VRIL_REQUEST_EXT_VSIM_GET_SIM_STATE, 3, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_SYSTEM_INFO_EX, 3, 0, RequestVoiceRadioTech },
    { VRIL_REQUEST_EXT_GET_PLMN_INFO, 3, 0, RequestGetPlmnInfo },
    { VRIL_REQUEST_UICC_AUTH, 3, 0, nullptr },  // RequestUiccAuth
    { VRIL_REQUEST_EXT_GET_DS_FLOW_INFO, 3, 0, RequestGetDsFlowInfo },
    { VRIL_REQUEST_EXT_CLEAR_DS_FLOW_INFO, 3, 0, RequestClearDsFlowInfo },
    { VRIL_REQUEST_SET_DS_FLOW_REPORT_FLAG, 3, 5, RequestSetDsFlowReportFlag },
    { VRIL_REQUEST_EXT_GET_DEVICE_VERSION, 3, 0, nullptr },
    { VRIL_REQUEST_EXT_SWITCH_SIM_SLOT_WITHOUT_RESTART_RILD, 3, 1, nullptr },
    { VRIL_REQUEST_EXT_AP_SET_DS_FLOW_CONFIG, 3, 5, RequestSetApDsFlowReportConfig },
    { VRIL_REQUEST_EXT_SET_DS_FLOW_NV_WRITE_CFG_PARA, 3, 1, RequestSetDsFlowNvWriteConfigPara },
    { VRIL_REQUEST_GET_DS_FLOW_NV_WRITE_CFG_PARA, 3, 5, RequestGetDsFlowNvWriteConfigPara },
    { VRIL_REQUEST_EXT_VSIM_POWER, 3, 1, nullptr },
    { VRIL_REQUEST_VOWIFI_IMSA_MSG, 3, 1, RequestVowifiImsaMsg },
    { VRIL_REQUEST_EXT_VOWIFI_UICC_AUTH, 3, 0, nullptr },  // RequestUiccAuth
    { VRIL_REQUEST_ZV_SET_WIFI_EMERGENCY_AID, 3, 1, RequestSetWifiEmergencyAid },
    { VRIL_REQUEST_EXCHANGE_MODEM_INFO, 3, 1, nullptr },
    { VRIL_REQUEST_VOLTE_IMPI, 3, 2, RequestGetVolteImpi },
    { VRIL_REQUEST_VOLTE_DOMAIN, 3, 2, RequestGetVolteDomain },
    { VRIL_REQUEST_IMS_UICC_AUTH, 3, 0, nullptr },  // RequestUiccAuth
    { VRIL_REQUEST_EXT_SET_SIM_REPOWER_FLAG, 3, 4, RequestSetSimRepowerFlag },
    { VRIL_REQUEST_ZV_GET_RRC_CONNECTION_STATE, 3, 0, RequestGetRrcConnectionState },
    { VRIL_REQUEST_EXT_SET_SIM_CARD_LAST_ICCID, 3, 4, RequestSetSimCardLastIccid },
    { VRIL_REQUEST_EXT_SET_PRIMARY_SLOT, 3, 1, nullptr },
    // six channels only
    { VRIL_REQUEST_EXT_QUICK_CARD_SWITCH, NO_ROW, 1, nullptr },
    { VRIL_REQUEST_EXT_GET_ACTIVE_BIN_INFO, NO_ROW, 1, nullptr },
};

// The ids whose handler differs between the layouts: on six channels a data
// call is deactivated after the TCP reset of its interface.
constexpr int32_t g_layoutOwnHandlerIds[] = {
    VRIL_REQUEST_DEACTIVATE_DATA_CALL,
};

// Picks the column of a row. It is a scoped enum used as a template argument of
// MakeRequestCmdTable, so each layout gets a table type of its own size. It plays no part at run
// time, where IsSupportSixAtChan makes the choice between the finished tables.
enum class Layout { FOUR_CHANNELS, SIX_CHANNELS };

// Gives the row's channel in the layout, which may be NO_ROW. A caller has to test for that before
// using the result as a channel number; RowCount and MakeRequestCmdTable both do so with the same
// comparison.
constexpr int32_t ChannelIn(const RequestRoute &route, Layout layout)
{
    // There are just two layouts, so whatever is not FOUR_CHANNELS is read as six. A third
    // enumerator would silently fall into the six-channel column here, and into the common handler
    // in HandlerIn.
    return layout == Layout::FOUR_CHANNELS ? route.channel4 : route.channel6;
}

// Applies the override rule in one place, for the table builder and for HandlersAgree alike. It
// returns a reference into the row it was given, so the row must outlive the result; the callers
// pass elements of g_requestRoutes, which have static storage. The result can be an unset handler,
// which is a valid row.
constexpr const RowHandler &HandlerIn(const RequestRoute &route, Layout layout)
{
    // The override counts only when both conditions hold. For VRIL_REQUEST_DEACTIVATE_DATA_CALL,
    // four channels give RequestDeactivateDataCall and six give RequestDeactivateDataCallPreproc.
    // For VRIL_REQUEST_DIAL handler6 is unset, so both give RequestDial. The test uses isSet and
    // not the pointer, so it stays a constant expression in builds that cannot compare a
    // function's address.
    return layout == Layout::SIX_CHANNELS && route.handler6.isSet ? route.handler6 : route.handler;
}

// Computes the length of a layout's table, which has to be known before the table type can be
// named. Being consteval, it can only run while compiling, so counting the rows costs nothing at
// run time.
consteval size_t RowCount(Layout layout)
{
    // The result is used as the size argument of std::array, hence size_t.
    size_t count = 0;
    // Walks the same list that MakeRequestCmdTable walks. A change to which rows belong to a
    // layout has to be made in both functions, since one sizes the array and the other fills it.
    for (const RequestRoute &route : g_requestRoutes) {
        // A row without a channel in this layout adds nothing. VRIL_REQUEST_ALLOW_DATA, with
        // channels 0 and NO_ROW, adds one for four channels and none for six;
        // VRIL_REQUEST_EXT_QUICK_CARD_SWITCH is the reverse.
        count += ChannelIn(route, layout) != NO_ROW ? 1 : 0;
    }
    return count;
}

// Builds the runtime table of one layout: it selects the rows that have a channel there, flattens
// each to id, channel and handler, and sorts the result. The layout is a template parameter and
// not a function argument because the return type depends on it, and a function's own parameter
// cannot be used in a constant expression such as the array size.
template <Layout layout>
consteval std::array<RequestCmdEntry, RowCount(layout)> MakeRequestCmdTable()
{
    // Starts with every entry zeroed, so that the sort never reads an uninitialised value, which
    // constant evaluation rejects. The loop below then overwrites all of them, as it accepts
    // exactly the rows that RowCount counted.
    std::array<RequestCmdEntry, RowCount(layout)> table {};
    // Index of the next free entry. It runs separately from the position in g_requestRoutes
    // because rows without a channel in this layout are skipped; at the end of the loop it equals
    // the table's size.
    size_t count = 0;
    for (const RequestRoute &route : g_requestRoutes) {
        // This must remain the same test as in RowCount. If it let more rows through, the write
        // below would run past the array and the build would fail; if fewer, zeroed entries would
        // be left in the table.
        if (ChannelIn(route, layout) != NO_ROW) {
            // Fields go in the order id, channel, handler. The isSet flag is dropped here, so at
            // run time a missing handler shows only as a NULL pointer in the entry. The
            // deactivate-data-call row, for example, becomes channel 0 with
            // RequestDeactivateDataCall in one table and channel 5 with
            // RequestDeactivateDataCallPreproc in the other.
            table[count++] = { route.requestId, ChannelIn(route, layout), HandlerIn(route, layout).function };
        }
    }
    // Makes the order of the finished table independent of the order in which the rows are
    // written, so a new row can go anywhere in g_requestRoutes. Sorting during compilation relies
    // on std::sort being constexpr, as it is since C++20.
    std::sort(table.begin(), table.end(), [](const RequestCmdEntry &a, const RequestCmdEntry &b) {
        // Compares the channel first and the id only between rows of the same channel. A row on
        // channel 0 with a high id thus stands before a row on channel 1 with a low one, and ids
        // are not ascending over the whole table. With no id twice, no two entries compare equal,
        // so it does not matter that std::sort is not stable.
        return a.channel != b.channel ? a.channel < b.channel : a.requestId < b.requestId;
    });
    // Returned by value into a constexpr variable; nothing of this function remains to be run when
    // the program starts.
    return table;
}

// Evaluated while compiling, so the table is complete before any other initialisation and needs no
// set-up call. It lies in the unnamed namespace, which means that other files reach it through the
// accessors at the end. Being constexpr it is also const, so any number of threads may read it at
// once.
constexpr auto g_requestCmdArray4AtChan = MakeRequestCmdTable<Layout::FOUR_CHANNELS>();
// Built from the same rows as the four-channel table, but sorted anew by its own channels, so an
// index in one table says nothing about the other. VRIL_REQUEST_GET_SIM_STATUS is on channel 0
// there and on channel 4 here, behind all the rows of channels 0 to 3.
constexpr auto g_requestCmdArray6AtChan = MakeRequestCmdTable<Layout::SIX_CHANNELS>();

// Guards against a row lost or added by accident. The list has 318 rows, two of which have NO_ROW
// for four channels, which leaves 316. A deliberate change to the list has to change this number
// in the same step.
static_assert(g_requestCmdArray4AtChan.size() == 316);
// Of the 318 rows only VRIL_REQUEST_ALLOW_DATA has no channel on six, which leaves 317. A new row
// with both channels raises both numbers by one; a row for one layout raises just that layout's
// number.
static_assert(g_requestCmdArray6AtChan.size() == 317);

// Every row has a channel of its layouts: 0 to 3 on four, 0 to 5 on six.
consteval bool ChannelsInRange()
{
    // Checks the source rows rather than the finished tables, because a row with NO_ROW in both
    // columns would reach neither table and could not be noticed there.
    for (const RequestRoute &route : g_requestRoutes) {
        // NO_ROW is -1 and would fail the range test, so it is let through first. A channel4 of 3
        // passes and a channel4 of 4 does not, since four channels are numbered from 0.
        bool four = route.channel4 == NO_ROW || (route.channel4 >= 0 && route.channel4 <= 3);
        // Same test with the upper end at 5. If a layout ever gains a channel, the bound here has
        // to grow with it, or the build rejects the rows that use the new one.
        bool six = route.channel6 == NO_ROW || (route.channel6 >= 0 && route.channel6 <= 5);
        // Either column out of range rejects the row, and so does a row that is absent from both
        // layouts. The case of one column being NO_ROW is allowed and in use.
        if (!four || !six || (route.channel4 == NO_ROW && route.channel6 == NO_ROW)) {
            return false;
        }
    }
    // Reached when no row was rejected. An empty list would pass as well, but the size assertions
    // above rule that out.
    return true;
}
// Makes a wrong channel a build error instead of a request queued on a channel that the modem's
// layout does not have. The message does not say which row failed, so look at the rows changed
// last.
static_assert(ChannelsInRange(), "a request row has a channel outside its layout, or none at all");

// True when no two entries of the table share a request id. It is a template on the length because
// the two layouts have tables of different sizes, and so of different types. It looks at one table
// at a time: an id may well stand in both.
template <size_t N>
consteval bool NoIdTwice(const std::array<RequestCmdEntry, N> &table)
{
    // A separate array of ids, because the table is const and its order has to stay as it is. The
    // table's own order would not do for the test: it goes by channel first, so the same id on
    // channels 0 and 2 would not be neighbours.
    std::array<int32_t, N> ids {};
    // Copies just the ids; channel and handler play no part, so two rows with the same id count as
    // a duplicate even if they are otherwise identical.
    for (size_t i = 0; i < N; ++i) {
        ids[i] = table[i].requestId;
    }
    // Brings equal ids next to each other, which the neighbour comparison below depends on. For
    // ids 5, 9, 5 the sorted order is 5, 5, 9, and the pair at the front is found.
    std::sort(ids.begin(), ids.end());
    // adjacent_find gives the end iterator when no two neighbours are equal, so equality with the
    // end means that the ids are unique.
    return std::adjacent_find(ids.begin(), ids.end()) == ids.end();
}
// FindRequestCmdEntry stops at the first match, so a second row with the same id would never be
// used, and which of the two won would depend on their channels. The build stops here instead.
static_assert(NoIdTwice(g_requestCmdArray4AtChan), "an id stands in two rows of the four-channel table");
// Needed besides the four-channel check, because the tables do not hold the same rows: two rows
// for one id could clash in this layout alone, for example when one of them has NO_ROW for four
// channels.
static_assert(NoIdTwice(g_requestCmdArray6AtChan), "an id stands in two rows of the six-channel table");

// An id routed in both layouts is handled in both or in neither, and by the
// same handler except for the listed ids, each of which both layouts route.
consteval bool HandlersAgree()
{
    // Counts the rows whose id is in g_layoutOwnHandlerIds. Compared with the list's length at the
    // end, it shows whether each listed id really has a row.
    size_t own = 0;
    // The comparison works within a row, so the two channels of an id belong in one row. Splitting
    // them into a four-channel row and a six-channel row would leave nothing to compare.
    for (const RequestRoute &route : g_requestRoutes) {
        // Rows present in one layout only, such as VRIL_REQUEST_ALLOW_DATA, are exempt from the
        // handler comparison, since the other layout never looks them up.
        bool inBoth = route.channel4 != NO_ROW && route.channel6 != NO_ROW;
        // On four channels this is always the state of the row's common handler, because HandlerIn
        // ignores handler6 there.
        bool handled4 = HandlerIn(route, Layout::FOUR_CHANNELS).isSet;
        // On six channels this is true if either handler6 or the common handler is set. It can
        // therefore differ from handled4 only when the common handler is nullptr and handler6
        // names a function.
        bool handled6 = HandlerIn(route, Layout::SIX_CHANNELS).isSet;
        // Two unset handlers agree just as two set ones do: VRIL_REQUEST_BASEBAND_VERSION has
        // nullptr for both layouts and passes. What is refused is a row that would be handled on
        // six channels and answered as not supported on four.
        if (inBoth && handled4 != handled6) {
            return false;
        }
        // A linear search through a list of one id at present. It compares ids, so the exception
        // is tied to the request and not to the position of its row.
        bool listed = std::find(std::begin(g_layoutOwnHandlerIds), std::end(g_layoutOwnHandlerIds),
            route.requestId) != std::end(g_layoutOwnHandlerIds);
        // Holds the rows and the list together in both directions. A handler6 without an entry in
        // the list fails, and so does a listed id whose row has no handler6. A listed id must also
        // have a channel in both layouts, as a handler of its own for one layout makes sense only
        // beside the other.
        if (route.handler6.isSet != listed || (listed && !inBoth)) {
            return false;
        }
        // At most one row per listed id can be counted without an error elsewhere: listed rows
        // have channels in both layouts, so a second row for the id would fail NoIdTwice.
        own += listed ? 1 : 0;
    }
    // Finds a listed id that has no row at all, which the loop cannot see because it goes through
    // the rows. With one id listed and its row present this is 1 == 1; if the row were removed and
    // the list left alone, it would be 0 == 1 and the build would stop.
    return own == std::size(g_layoutOwnHandlerIds);
}
// Giving an id a six-channel handler of its own thus takes two edits: the fifth field in its row
// and its id in g_layoutOwnHandlerIds. Either edit alone fails here.
static_assert(HandlersAgree(), "the layouts disagree on the handler of an id");

} // namespace

// Requests admitted while the radio is off.
const int32_t g_radioOffCmdTab[] = {
    VRIL_REQUEST_GET_SIM_STATUS,
    VRIL_REQUEST_ENTER_SIM_PIN,
    VRIL_REQUEST_ENTER_SIM_PUK,
    VRIL_REQUEST_ENTER_SIM_PIN2,
    VRIL_REQUEST_ENTER_SIM_PUK2,
    VRIL_REQUEST_CHANGE_SIM_PIN,
    VRIL_REQUEST_CHANGE_SIM_PIN2,
    VRIL_REQUEST_ENTER_NETWORK_DEPERSONALIZATION,
    VRIL_REQUEST_GET_CURRENT_CALLS,
    VRIL_REQUEST_DIAL,
    VRIL_REQUEST_GET_IMSI,
    VRIL_REQUEST_HANGUP,
    VRIL_REQUEST_HANGUP_WAITING_OR_BACKGROUND,
    VRIL_REQUEST_HANGUP_FOREGROUND_RESUME_BACKGROUND,
    VRIL_REQUEST_SWITCH_WAITING_OR_HOLDING_AND_ACTIVE,
    VRIL_REQUEST_CONFERENCE,
    VRIL_REQUEST_UDUB,
    VRIL_REQUEST_LAST_CALL_FAIL_CAUSE,
    VRIL_REQUEST_SIGNAL_STRENGTH,
    VRIL_REQUEST_VOICE_REGISTRATION_STATE,
    VRIL_REQUEST_DATA_REGISTRATION_STATE,
    VRIL_REQUEST_OPERATOR,
    VRIL_REQUEST_RADIO_POWER,
    VRIL_REQUEST_DTMF,
    VRIL_REQUEST_SEND_SMS,
    VRIL_REQUEST_SEND_SMS_EXPECT_MORE,
    VRIL_REQUEST_SIM_IO,
    VRIL_REQUEST_SEND_USSD,
    VRIL_REQUEST_CANCEL_USSD,
    VRIL_REQUEST_GET_CLIR,
    VRIL_REQUEST_SET_CLIR,
    VRIL_REQUEST_QUERY_CALL_FORWARD_STATUS,
    VRIL_REQUEST_SET_CALL_FORWARD,
    VRIL_REQUEST_QUERY_CALL_WAITING,
    VRIL_REQUEST_SET_CALL_WAITING,
    VRIL_REQUEST_SMS_ACKNOWLEDGE,
    VRIL_REQUEST_ANSWER,
    VRIL_REQUEST_QUERY_FACILITY_LOCK,
    VRIL_REQUEST_SET_FACILITY_LOCK,
    VRIL_REQUEST_QUERY_NETWORK_SELECTION_MODE,
    VRIL_REQUEST_SET_NETWORK_SELECTION_AUTOMATIC,
    VRIL_REQUEST_SET_NETWORK_SELECTION_MANUAL,
    VRIL_REQUEST_DTMF_START,
    VRIL_REQUEST_DTMF_STOP,
    VRIL_REQUEST_BASEBAND_VERSION,
    VRIL_REQUEST_SEPARATE_CONNECTION,
    VRIL_REQUEST_SET_MUTE,
    VRIL_REQUEST_GET_MUTE,
    VRIL_REQUEST_QUERY_CLIP,
    VRIL_REQUEST_OEM_HOOK_RAW,
    VRIL_REQUEST_OEM_HOOK_STRINGS,
    VRIL_REQUEST_SCREEN_STATE,
    VRIL_REQUEST_SET_SUPP_SVC_NOTIFICATION,
    VRIL_REQUEST_WRITE_SMS_TO_SIM,
    VRIL_REQUEST_DELETE_SMS_ON_SIM,
    VRIL_REQUEST_SET_BAND_MODE,
    VRIL_REQUEST_QUERY_AVAILABLE_BAND_MODE,
    VRIL_REQUEST_STK_SEND_ENVELOPE_COMMAND,
    VRIL_REQUEST_STK_SEND_TERMINAL_RESPONSE,
    VRIL_REQUEST_STK_HANDLE_CALL_SETUP_REQUESTED_FROM_SIM,
    VRIL_REQUEST_EXPLICIT_CALL_TRANSFER,
    VRIL_REQUEST_SET_PREFERRED_NETWORK_TYPE,
    VRIL_REQUEST_GET_PREFERRED_NETWORK_TYPE,
    VRIL_REQUEST_GET_NEIGHBORING_CELL_IDS,
    VRIL_REQUEST_SET_LOCATION_UPDATES,
    VRIL_REQUEST_CDMA_SET_ROAMING_PREFERENCE,
    VRIL_REQUEST_SET_TTY_MODE,
    VRIL_REQUEST_QUERY_TTY_MODE,
    VRIL_REQUEST_CDMA_SET_PREFERRED_VOICE_PRIVACY_MODE,
    VRIL_REQUEST_CDMA_QUERY_PREFERRED_VOICE_PRIVACY_MODE,
    VRIL_REQUEST_GSM_GET_BROADCAST_SMS_CONFIG,
    VRIL_REQUEST_GSM_SMS_BROADCAST_ACTIVATION,
    VRIL_REQUEST_CDMA_SUBSCRIPTION,
    VRIL_REQUEST_DEVICE_IDENTITY,
    VRIL_REQUEST_EXIT_EMERGENCY_CALLBACK_MODE,
    VRIL_REQUEST_GET_SMSC_ADDRESS,
    VRIL_REQUEST_SET_SMSC_ADDRESS,
    VRIL_REQUEST_REPORT_SMS_MEMORY_STATUS,
    VRIL_REQUEST_REPORT_STK_SERVICE_IS_RUNNING,
    VRIL_REQUEST_CDMA_GET_SUBSCRIPTION_SOURCE,
    VRIL_REQUEST_STK_SEND_ENVELOPE_WITH_STATUS,
    VRIL_REQUEST_SET_UNSOL_CELL_INFO_LIST_RATE,
    VRIL_REQUEST_SET_INITIAL_ATTACH_APN,
    VRIL_REQUEST_IMS_REGISTRATION_STATE,
    VRIL_REQUEST_IMS_SEND_SMS,
    VRIL_REQUEST_SIM_TRANSMIT_APDU_BASIC,
    VRIL_REQUEST_SIM_OPEN_CHANNEL,
    VRIL_REQUEST_SIM_CLOSE_CHANNEL,
    VRIL_REQUEST_SIM_TRANSMIT_APDU_CHANNEL,
    VRIL_REQUEST_NV_RESET_CONFIG,
    VRIL_REQUEST_SET_UICC_SUBSCRIPTION,
    VRIL_REQUEST_ALLOW_DATA,
    VRIL_REQUEST_SIM_AUTHENTICATION,
    VRIL_REQUEST_SET_DATA_PROFILE,
    VRIL_REQUEST_STOP_LCE,
    VRIL_REQUEST_GET_ACTIVITY_INFO,
    VRIL_REQUEST_SET_CARRIER_RESTRICTIONS,
    VRIL_REQUEST_GET_CARRIER_RESTRICTIONS,
    VRIL_REQUEST_RESERVED_138,
    VRIL_REQUEST_SET_UNSOLICITED_RESPONSE_FILTER,
    VRIL_REQUEST_SET_SIM_CARD_POWER,
    VRIL_REQUEST_START_KEEPALIVE,
    VRIL_REQUEST_STOP_KEEPALIVE,
    VRIL_REQUEST_SET_PREFERRED_NETWORK_TYPE_ALT,
    VRIL_REQUEST_GET_PREFERRED_NETWORK_TYPE_ALT,
    VRIL_REQUEST_IMS_REGISTRATION_STATE_EXT,
    VRIL_REQUEST_EXT_SET_POWER_GRADE,
    VRIL_REQUEST_EXT_SET_AUDIO_CHANNEL,
    VRIL_REQUEST_EXT_QUERY_EMERGENCY_NUM,
    VRIL_REQUEST_RESERVED_522,
    VRIL_REQUEST_EXT_QUERY_CARD_TYPE,
    VRIL_REQUEST_EXT_GET_CDMA_GSM_IMSI,
    VRIL_REQUEST_EXT_GET_SIM_HOTPLUG_STATE,
    VRIL_REQUEST_EXT_SET_WIFI_POWER_GRADE,
    VRIL_REQUEST_EXT_SIM_OPEN_CHANNEL_WITH_P2,
    VRIL_REQUEST_EXT_IMPACT_ANT_DEVSTATE,
    VRIL_REQUEST_EXT_SET_EMERGENCY_NUMBER,
    VRIL_REQUEST_EXT_GET_SIM_CAPACITY,
    VRIL_REQUEST_EXT_SET_LONG_MESSAGE,
    VRIL_REQUEST_EXT_CGSMS_MESSAGE,
    VRIL_REQUEST_EXT_SET_VOICECALL_BACKGROUND_STATE,
    VRIL_REQUEST_EXT_GET_VOICECALL_BACKGROUND_STATE,
    VRIL_REQUEST_EXT_SET_NETWORK_RAT_AND_SRVDOMAIN_CFG,
    VRIL_REQUEST_EXT_SET_SIM_SLOT_CFG,
    VRIL_REQUEST_EXT_GET_SIM_SLOT_CFG,
    VRIL_REQUEST_EXT_GET_SIM_ATR,
    VRIL_REQUEST_EXT_VSIM_SET_SIM_STATE,
    VRIL_REQUEST_EXT_VSIM_GET_SIM_STATE,
    VRIL_REQUEST_IMS_DIAL,
    VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS,
    VRIL_REQUEST_IMS_HANGUP,
    VRIL_REQUEST_IMS_HANGUP_WAITING_OR_BACKGROUND,
    VRIL_REQUEST_IMS_HANGUP_FOREGROUND_RESUME_BACKGROUND,
    VRIL_REQUEST_IMS_SWITCH_WAITING_OR_HOLDING_AND_ACTIVE,
    VRIL_REQUEST_IMS_CONFERENCE,
    VRIL_REQUEST_IMS_UDUB,
    VRIL_REQUEST_IMS_LAST_CALL_FAIL_CAUSE,
    VRIL_REQUEST_EXT_IMS_ANSWER,
    VRIL_REQUEST_IMS_DTMF,
    VRIL_REQUEST_IMS_DTMF_START,
    VRIL_REQUEST_IMS_DTMF_STOP,
    VRIL_REQUEST_IMS_EXPLICIT_CALL_TRANSFER,
    VRIL_REQUEST_IMS_SET_MUTE,
    VRIL_REQUEST_EXT_SET_ANT_SWITCH,
    VRIL_REQUEST_EXT_GET_ANT_SWITCH,
    VRIL_REQUEST_GET_IMS_IMPU,
    VRIL_REQUEST_EXT_SET_BAND,
    VRIL_REQUEST_EXT_GET_BAND,
    VRIL_REQUEST_EXT_SET_RAT_COMBINE_PRIO,
    VRIL_REQUEST_EXT_GET_RAT_COMBINE_PRIO,
    VRIL_REQUEST_EXT_GET_ICCID,
    VRIL_REQUEST_IMS_ADD_CONFERENCE_MEMBER,
    VRIL_REQUEST_IMS_GET_CLIR,
    VRIL_REQUEST_IMS_SET_CLIR,
    VRIL_REQUEST_IMS_SET_CALL_WAITING,
    VRIL_REQUEST_UICC_AUTH,
    VRIL_REQUEST_UPDATE_UICC_FILE,
    VRIL_REQUEST_GET_UICC_FILE,
    VRIL_REQUEST_EXT_SET_ACTIVE_MODEM_MODE,
    VRIL_REQUEST_EXT_GET_DS_FLOW_INFO,
    VRIL_REQUEST_EXT_CLEAR_DS_FLOW_INFO,
    VRIL_REQUEST_SET_DS_FLOW_REPORT_FLAG,
    VRIL_REQUEST_EXT_GET_DEVICE_VERSION,
    VRIL_REQUEST_EXT_SWITCH_SIM_SLOT_WITHOUT_RESTART_RILD,
    VRIL_REQUEST_IMS_MODIFY_CALL_INITIATE,
    VRIL_REQUEST_IMS_MODIFY_CALL_CONFIRM,
    VRIL_REQUEST_EXT_SET_VOICE_PREFER,
    VRIL_REQUEST_EXT_GET_VOICE_PREFER,
    VRIL_REQUEST_IMS_ENHANCE_CONFERENCE_DIAL,
    VRIL_REQUEST_IMS_ADD_ENHANCE_CONFERENCE_MEMBER_ALT,
    VRIL_REQUEST_IMS_HANGUP_ONE_IN_ENHANCE_CONFERENCE,
    VRIL_REQUEST_IMS_MERGE_ENHANCE_CONFERENCE,
    VRIL_REQUEST_IMS_ADD_ENHANCE_CONFERENCE_MEMBER,
    VRIL_REQUEST_IMS_GET_ENHANCE_CONFERENCE_LAST_FAIL_CAUSE,
    VRIL_REQUEST_EXT_SET_RAT_RFIC_CHANNEL,
    VRIL_REQUEST_EXT_SET_LTE_RELEASE_VERSION,
    VRIL_REQUEST_EXT_GET_LTE_RELEASE_VERSION,
    VRIL_REQUEST_EXT_AP_SET_DS_FLOW_CONFIG,
    VRIL_REQUEST_EXT_SET_DS_FLOW_NV_WRITE_CFG_PARA,
    VRIL_REQUEST_GET_DS_FLOW_NV_WRITE_CFG_PARA,
    VRIL_REQUEST_SET_IMS_SWITCH,
    VRIL_REQUEST_GET_IMS_SWITCH,
    VRIL_REQUEST_EXT_GET_CIMSI,
    VRIL_REQUEST_EXT_SET_CDMA_MODE_SIDE,
    VRIL_REQUEST_EXT_SET_UE_OPERATION_MODE,
    VRIL_REQUEST_EXT_VSIM_POWER,
    VRIL_REQUEST_EXT_NOTIFY_CMODEM_STATUS,
    VRIL_REQUEST_RESERVED_658,
    VRIL_REQUEST_EXT_SET_CT_OOS_COUNT,
    VRIL_REQUEST_IMS_DOMAIN_CONFIG,
    VRIL_REQUEST_VOWIFI_IMSA_MSG,
    VRIL_REQUEST_GET_IMS_DOMAIN,
    VRIL_REQUEST_EXT_GET_CDMA_MODE_SIDE,
    VRIL_REQUEST_EXT_VOWIFI_UICC_AUTH,
    VRIL_REQUEST_EXT_SET_TIME,
    VRIL_REQUEST_EXT_VSIM_BASEBAND_VERSION,
    VRIL_REQUEST_EXT_GET_RAT_COMBINE_MODE,
    VRIL_REQUEST_IMS_SET_DM_PCSCF,
    VRIL_REQUEST_IMS_SET_DM_DYN,
    VRIL_REQUEST_IMS_SET_DM_TIMER,
    VRIL_REQUEST_IMS_SET_DM_SMS,
    VRIL_REQUEST_IMS_GET_DM_PCSCF,
    VRIL_REQUEST_IMS_GET_DM_TIMER,
    VRIL_REQUEST_IMS_GET_DM_DYN,
    VRIL_REQUEST_IMS_GET_DM_SMS,
    VRIL_REQUEST_IMS_GET_DM_USER,
    VRIL_REQUEST_IMS_SET_NICK_NAME,
    VRIL_REQUEST_IMS_GET_NICK_NAME,
    VRIL_REQUEST_IMS_BATTERY_STATUS,
    VRIL_REQUEST_IMS_REGISTER,
    VRIL_REQUEST_EXT_SET_CELLULAR_CLOUD_PARA_READY,
    VRIL_REQUEST_EXT_SIGNAL_STRENGTH,
    VRIL_REQUEST_ZV_IMS_LAST_CALL_CAUSE,
    VRIL_REQUEST_ZV_SET_IMSVT_CAPABILITY,
    VRIL_REQUEST_SETUP_DATA_CALL_EMERGENCY,
    VRIL_REQUEST_EXT_DEACTIVATE_DATA_CALL_EMERGENCY,
    VRIL_REQUEST_SWITCH_WAITING_OR_HOLDING_AND_ACTIVE_WITH_TYPE,
    VRIL_REQUEST_SET_CARRIER_RESTRICTIONS_ALT,
    VRIL_REQUEST_GET_RCS_SWITCH_STATE,
    VRIL_REQUEST_SET_DM_RCS_CFG,
    VRIL_REQUEST_EXCHANGE_MODEM_INFO,
    VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS_ALT,
    VRIL_REQUEST_EXT_CANCEL_IMS_VIDEO_CALL,
    VRIL_REQUEST_SET_DATA_SWITCH,
    VRIL_REQUEST_SET_DATA_ROAM_SWITCH,
    VRIL_REQUEST_EXT_SET_IMS_SMS_CONFIG,
    VRIL_REQUEST_EXT_GET_IMS_SMS_CONFIG,
    VRIL_REQUEST_EXT_GET_CSGIDSRCH_INFO,
    VRIL_REQUEST_EXT_SET_REATTACH_REQUIRED_UNSOL,
    VRIL_REQUEST_EXT_SET_DEEP_NO_DISTURB_SWITCH,
    VRIL_REQUEST_EXT_ACTIVE_BIN_FILE,
    VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS_V1_2,
    VRIL_REQUEST_EXT_GET_CURRENT_CALLS_V1_2,
    VRIL_REQUEST_EXT_GET_NUM_OF_REC_PSE_BASE_STATION,
    VRIL_REQUEST_EXT_IMS_SET_RTT_STATUS,
    VRIL_REQUEST_EXT_IMS_ANSWER_V1_3,
    VRIL_REQUEST_EXT_IMS_DIAL_V1_3,
    VRIL_REQUEST_EXT_IMS_SWITCH_WAITING_OR_HOLDING_AND_ACTIVE_WITH_TYPE_V1_3,
    VRIL_REQUEST_EXT_IMS_RTT_MODIFY,
    VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS_V1_3,
    VRIL_REQUEST_EXT_SEND_NVREFRESH,
    VRIL_REQUEST_IMS_UICC_AUTH,
    VRIL_REQUEST_IMS_SET_PCSCF,
    VRIL_REQUEST_EXT_SET_NETWORK_SELECTION_SPECIFIC,
    VRIL_REQUEST_EXT_GET_SIM_MATCHED_FILE,
    VRIL_REQUEST_EXT_GET_CARDTRAY_INFO,
    VRIL_REQUEST_EXT_GET_CAP_OF_REC_PSE_BASESTATION,
    VRIL_REQUEST_SET_IMS_REG_ERR_REPORT,
    VRIL_REQUEST_GET_LTE_ATTACH_INFO,
    VRIL_REQUEST_EXT_SET_ULFREQ_ENABLE,
    VRIL_REQUEST_EXT_SET_TEMPERATURE_CONTROL,
    VRIL_REQUEST_GET_IMS_DOMAIN_ALT,
    VRIL_REQUEST_EXT_SET_SIMSLOTS_MAPPING,
    VRIL_REQUEST_EXT_IMS_DIAL_ALT,
    VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS_ALT2,
    VRIL_REQUEST_EXT_SET_VOLTE_ENCRYPT_CALL_SWITCH,
    VRIL_REQUEST_EXT_SET_LTE_STATE_TYPE,
    VRIL_REQUEST_EXT_EMERGENCY_DIAL,
    VRIL_REQUEST_EXT_SET_SIM_REPOWER_FLAG,
    VRIL_REQUEST_ZV_SET_NR_OPTION_MODE,
    VRIL_REQUEST_ZV_GET_NR_OPTION_MODE,
    VRIL_REQUEST_ZV_SEND_MUTI_CHIP_SESSION_CONFIG,
    VRIL_REQUEST_ZV_SEND_VSIM_DATA_TO_MODEM,
    VRIL_REQUEST_ZV_GET_RRC_CONNECTION_STATE,
    VRIL_REQUEST_EXT_SET_RADIO_CFUN_STATE,
    VRIL_REQUEST_EXT_GET_CFUN_STATE,
    VRIL_REQUEST_EXT_SEND_LCD_STATE,
    VRIL_REQUEST_EXT_QUICK_CARD_SWITCH,
    VRIL_REQUEST_EXT_GET_ACTIVE_BIN_INFO,
    VRIL_REQUEST_EXT_SET_SIM_CARD_LAST_ICCID,
    VRIL_REQUEST_SET_SATELLITE_STATUS,
    VRIL_REQUEST_EXT_HANGUP_ASAP,
    VRIL_REQUEST_EXT_SET_PRIMARY_SLOT,
    VRIL_REQUEST_SET_POWEROFF_MODE,
};
// The constant is kept apart from the list, so both must change together when an id is added or
// removed; a loop bounded by the constant then covers the list exactly. Standing in this list does
// not mean being routed: VRIL_REQUEST_STOP_LCE is listed but has no row, so FindRequestCmdEntry
// gives nullptr for it.
static_assert(std::size(g_radioOffCmdTab) == RADIO_OFF_CMD_TAB_SIZE);

// Requests admitted while the radio is off in the CL-interwork mode; some are report ids, which no request carries.
const int32_t g_radioOffCmdTabInClInterwork[] = {
    VRIL_REQUEST_GET_SIM_STATUS,
    VRIL_REQUEST_ENTER_SIM_PIN,
    VRIL_REQUEST_ENTER_SIM_PUK,
    VRIL_REQUEST_ENTER_SIM_PIN2,
    VRIL_REQUEST_ENTER_SIM_PUK2,
    VRIL_REQUEST_CHANGE_SIM_PIN,
    VRIL_REQUEST_CHANGE_SIM_PIN2,
    VRIL_REQUEST_ENTER_NETWORK_DEPERSONALIZATION,
    VRIL_REQUEST_GET_IMSI,
    VRIL_REQUEST_SIGNAL_STRENGTH,
    VRIL_REQUEST_RADIO_POWER,
    VRIL_REQUEST_SIM_IO,
    VRIL_REQUEST_QUERY_FACILITY_LOCK,
    VRIL_REQUEST_SET_FACILITY_LOCK,
    VRIL_REQUEST_CHANGE_BARRING_PASSWORD,
    VRIL_REQUEST_QUERY_NETWORK_SELECTION_MODE,
    VRIL_REQUEST_SET_NETWORK_SELECTION_AUTOMATIC,
    VRIL_REQUEST_SET_NETWORK_SELECTION_MANUAL,
    VRIL_REQUEST_BASEBAND_VERSION,
    VRIL_REQUEST_OEM_HOOK_RAW,
    VRIL_REQUEST_OEM_HOOK_STRINGS,
    VRIL_REQUEST_SCREEN_STATE,
    VRIL_REQUEST_WRITE_SMS_TO_SIM,
    VRIL_REQUEST_DELETE_SMS_ON_SIM,
    VRIL_REQUEST_STK_GET_PROFILE,
    VRIL_REQUEST_STK_SET_PROFILE,
    VRIL_REQUEST_STK_SEND_ENVELOPE_COMMAND,
    VRIL_REQUEST_STK_SEND_TERMINAL_RESPONSE,
    VRIL_REQUEST_STK_HANDLE_CALL_SETUP_REQUESTED_FROM_SIM,
    VRIL_REQUEST_SET_PREFERRED_NETWORK_TYPE,
    VRIL_REQUEST_GET_PREFERRED_NETWORK_TYPE,
    VRIL_REQUEST_DEVICE_IDENTITY,
    VRIL_REQUEST_GET_SMSC_ADDRESS,
    VRIL_REQUEST_SET_SMSC_ADDRESS,
    VRIL_REQUEST_REPORT_STK_SERVICE_IS_RUNNING,
    VRIL_REQUEST_STK_SEND_ENVELOPE_WITH_STATUS,
    VRIL_REQUEST_SET_INITIAL_ATTACH_APN,
    VRIL_REQUEST_SIM_TRANSMIT_APDU_BASIC,
    VRIL_REQUEST_SIM_OPEN_CHANNEL,
    VRIL_REQUEST_SIM_CLOSE_CHANNEL,
    VRIL_REQUEST_SIM_TRANSMIT_APDU_CHANNEL,
    VRIL_REQUEST_ALLOW_DATA,
    VRIL_REQUEST_SET_DATA_PROFILE,
    VRIL_REQUEST_RESERVED_138,
    VRIL_REQUEST_SET_UNSOLICITED_RESPONSE_FILTER,
    VRIL_REQUEST_SET_SIM_CARD_POWER,
    VRIL_REQUEST_SET_PREFERRED_NETWORK_TYPE_ALT,
    VRIL_REQUEST_GET_PREFERRED_NETWORK_TYPE_ALT,
    VRIL_REQUEST_EXT_SET_POWER_GRADE,
    VRIL_REQUEST_EXT_QUERY_EMERGENCY_NUM,
    VRIL_REQUEST_RESERVED_522,
    VRIL_REQUEST_EXT_QUERY_CARD_TYPE,
    VRIL_REQUEST_EXT_GET_CDMA_GSM_IMSI,
    VRIL_REQUEST_EXT_GET_SIM_HOTPLUG_STATE,
    VRIL_REQUEST_EXT_SET_WIFI_POWER_GRADE,
    VRIL_REQUEST_EXT_SIM_OPEN_CHANNEL_WITH_P2,
    VRIL_REQUEST_EXT_IMPACT_ANT_DEVSTATE,
    VRIL_REQUEST_EXT_SET_EMERGENCY_NUMBER,
    VRIL_REQUEST_EXT_GET_SIM_CAPACITY,
    VRIL_REQUEST_EXT_CGSMS_MESSAGE,
    VRIL_REQUEST_EXT_SET_NETWORK_RAT_AND_SRVDOMAIN_CFG,
    VRIL_REQUEST_EXT_SET_SIM_SLOT_CFG,
    VRIL_REQUEST_EXT_GET_SIM_SLOT_CFG,
    VRIL_REQUEST_EXT_GET_SIM_ATR,
    VRIL_REQUEST_EXT_VSIM_SET_SIM_STATE,
    VRIL_REQUEST_EXT_VSIM_GET_SIM_STATE,
    VRIL_REQUEST_EXT_SET_ANT_SWITCH,
    VRIL_REQUEST_EXT_GET_ANT_SWITCH,
    VRIL_REQUEST_EXT_SET_BAND,
    VRIL_REQUEST_EXT_GET_BAND,
    VRIL_REQUEST_EXT_SET_RAT_COMBINE_PRIO,
    VRIL_REQUEST_EXT_GET_RAT_COMBINE_PRIO,
    VRIL_REQUEST_EXT_GET_ICCID,
    VRIL_REQUEST_EXT_SET_ACTIVE_MODEM_MODE,
    VRIL_REQUEST_EXT_GET_DS_FLOW_INFO,
    VRIL_REQUEST_EXT_CLEAR_DS_FLOW_INFO,
    VRIL_REQUEST_SET_DS_FLOW_REPORT_FLAG,
    VRIL_REQUEST_EXT_GET_DEVICE_VERSION,
    VRIL_REQUEST_EXT_SWITCH_SIM_SLOT_WITHOUT_RESTART_RILD,
    VRIL_REQUEST_EXT_SET_RAT_RFIC_CHANNEL,
    VRIL_REQUEST_EXT_SET_LTE_RELEASE_VERSION,
    VRIL_REQUEST_EXT_GET_LTE_RELEASE_VERSION,
    VRIL_REQUEST_EXT_AP_SET_DS_FLOW_CONFIG,
    VRIL_REQUEST_EXT_SET_DS_FLOW_NV_WRITE_CFG_PARA,
    VRIL_REQUEST_GET_DS_FLOW_NV_WRITE_CFG_PARA,
    VRIL_REQUEST_EXT_GET_CIMSI,
    VRIL_REQUEST_EXT_SET_CDMA_MODE_SIDE,
    VRIL_REQUEST_EXT_SET_UE_OPERATION_MODE,
    VRIL_REQUEST_EXT_VSIM_POWER,
    VRIL_REQUEST_EXT_NOTIFY_CMODEM_STATUS,
    VRIL_REQUEST_EXT_GET_CDMA_MODE_SIDE,
    VRIL_REQUEST_EXT_VSIM_BASEBAND_VERSION,
    VRIL_REQUEST_EXT_GET_RAT_COMBINE_MODE,
    VRIL_REQUEST_EXT_SIGNAL_STRENGTH,
    VRIL_REQUEST_SETUP_DATA_CALL_EMERGENCY,
    VRIL_REQUEST_EXT_DEACTIVATE_DATA_CALL_EMERGENCY,
    VRIL_REQUEST_SET_DATA_SWITCH,
    VRIL_REQUEST_SET_DATA_ROAM_SWITCH,
    VRIL_REQUEST_EXT_GET_CSGIDSRCH_INFO,
    VRIL_REQUEST_EXT_SET_REATTACH_REQUIRED_UNSOL,
    VRIL_REQUEST_EXT_SET_DEEP_NO_DISTURB_SWITCH,
    VRIL_REQUEST_EXT_GET_NUM_OF_REC_PSE_BASE_STATION,
    VRIL_REQUEST_EXT_SEND_NVREFRESH,
    VRIL_REQUEST_EXT_SET_NETWORK_SELECTION_SPECIFIC,
    VRIL_REQUEST_EXT_GET_SIM_MATCHED_FILE,
    VRIL_REQUEST_EXT_GET_CARDTRAY_INFO,
    VRIL_REQUEST_EXT_GET_CAP_OF_REC_PSE_BASESTATION,
    VRIL_REQUEST_GET_LTE_ATTACH_INFO,
    VRIL_REQUEST_EXT_SET_ULFREQ_ENABLE,
    VRIL_REQUEST_EXT_SET_TEMPERATURE_CONTROL,
    VRIL_REQUEST_EXT_SET_SIMSLOTS_MAPPING,
    VRIL_REQUEST_EXT_SET_LTE_STATE_TYPE,
    VRIL_REQUEST_EXT_SET_SIM_REPOWER_FLAG,
    VRIL_REQUEST_EXT_SET_VONR_SWITCH,
    VRIL_REQUEST_EXT_SET_RADIO_CFUN_STATE,
    VRIL_REQUEST_EXT_GET_CFUN_STATE,
    VRIL_REQUEST_EXT_SEND_LCD_STATE,
    VRIL_REQUEST_EXT_QUICK_CARD_SWITCH,
    VRIL_REQUEST_EXT_SET_SIM_CARD_LAST_ICCID,
    VRIL_REQUEST_SET_SATELLITE_STATUS,
    VRIL_REQUEST_SET_POWEROFF_MODE,
    VRIL_UNSOL_SIGNAL_STRENGTH,
    VRIL_UNSOL_STK_SESSION_END,
    VRIL_UNSOL_STK_PROACTIVE_COMMAND,
    VRIL_UNSOL_STK_EVENT_NOTIFY,
    VRIL_UNSOL_STK_CALL_SETUP,
    VRIL_UNSOL_SIM_REFRESH,
    VRIL_UNSOL_RESPONSE_SIM_STATUS_CHANGED,
    VRIL_UNSOL_NETWORK_REJECT_CASE,
    VRIL_UNSOL_RESERVED_2029,
};
// The report ids at the end of the list count towards this size as well. The list is neither a
// part of g_radioOffCmdTab nor an extension of it: VRIL_REQUEST_DIAL is only in the other one and
// VRIL_REQUEST_CHANGE_BARRING_PASSWORD only in this one. A new request therefore has to be
// considered for each list separately.
static_assert(std::size(g_radioOffCmdTabInClInterwork) == RADIO_OFF_CMD_TAB_IN_CL_INTERWORK_SIZE);

// Requests refused while a SIM switch runs.
const int32_t g_simSwitchCmdTab[] = {
    VRIL_REQUEST_GET_SIM_STATUS,
    VRIL_REQUEST_ENTER_SIM_PIN,
    VRIL_REQUEST_ENTER_SIM_PUK,
    VRIL_REQUEST_CHANGE_SIM_PIN,
    VRIL_REQUEST_CHANGE_SIM_PIN2,
    VRIL_REQUEST_ENTER_NETWORK_DEPERSONALIZATION,
};
// Holds six ids, all of which are in g_simRelatedCmdTab too. That list is much longer and belongs
// to another condition, so an id added for one of the two conditions is not covered for the other.
static_assert(std::size(g_simSwitchCmdTab) == SIM_SWITCH_CMD_TAB_SIZE);

// Requests answered SIM busy while the SIM-change flag is set.
const int32_t g_simRelatedCmdTab[] = {
    VRIL_REQUEST_GET_SIM_STATUS,
    VRIL_REQUEST_ENTER_SIM_PIN,
    VRIL_REQUEST_ENTER_SIM_PUK,
    VRIL_REQUEST_ENTER_SIM_PIN2,
    VRIL_REQUEST_ENTER_SIM_PUK2,
    VRIL_REQUEST_CHANGE_SIM_PIN,
    VRIL_REQUEST_CHANGE_SIM_PIN2,
    VRIL_REQUEST_ENTER_NETWORK_DEPERSONALIZATION,
    VRIL_REQUEST_GET_IMSI,
    VRIL_REQUEST_SIM_IO,
    VRIL_REQUEST_WRITE_SMS_TO_SIM,
    VRIL_REQUEST_DELETE_SMS_ON_SIM,
    VRIL_REQUEST_STK_SEND_ENVELOPE_COMMAND,
    VRIL_REQUEST_STK_SEND_TERMINAL_RESPONSE,
    VRIL_REQUEST_STK_HANDLE_CALL_SETUP_REQUESTED_FROM_SIM,
    VRIL_REQUEST_CDMA_WRITE_SMS_TO_RUIM,
    VRIL_REQUEST_CDMA_DELETE_SMS_ON_RUIM,
    VRIL_REQUEST_REPORT_STK_SERVICE_IS_RUNNING,
    VRIL_REQUEST_STK_SEND_ENVELOPE_WITH_STATUS,
    VRIL_REQUEST_SIM_TRANSMIT_APDU_BASIC,
    VRIL_REQUEST_SIM_OPEN_CHANNEL,
    VRIL_REQUEST_SIM_CLOSE_CHANNEL,
    VRIL_REQUEST_SIM_AUTHENTICATION,
    VRIL_REQUEST_EXT_QUERY_CARD_TYPE,
    VRIL_REQUEST_EXT_SIM_OPEN_CHANNEL_WITH_P2,
    VRIL_REQUEST_EXT_GET_SIM_CAPACITY,
    VRIL_REQUEST_EXT_GET_SIM_ATR,
    VRIL_REQUEST_EXT_VSIM_SET_SIM_STATE,
    VRIL_REQUEST_EXT_VSIM_GET_SIM_STATE,
    VRIL_REQUEST_EXT_GET_ICCID,
    VRIL_REQUEST_UICC_AUTH,
    VRIL_REQUEST_UICC_GBA_BOOTSTRAP,
    VRIL_REQUEST_UPDATE_UICC_FILE,
    VRIL_REQUEST_GET_UICC_FILE,
    VRIL_REQUEST_UICC_KS_NAF_AUTH,
    VRIL_REQUEST_EXT_GET_CIMSI,
    VRIL_REQUEST_EXT_VOWIFI_UICC_AUTH,
    VRIL_REQUEST_IMS_UICC_AUTH,
    VRIL_REQUEST_EXT_SET_SIMSLOTS_MAPPING,
};
// Membership goes by id and not by channel. VRIL_REQUEST_EXT_GET_ICCID and VRIL_REQUEST_UICC_AUTH
// are listed although their rows put them on channel 0 in the six-channel layout and not on
// channel 4 with most SIM requests. Moving a row to another channel thus leaves this list
// unaffected, and a new SIM request has to be entered by hand.
static_assert(std::size(g_simRelatedCmdTab) == SIM_RELATED_CMD_TAB_SIZE);

// What a modem in the satellite work mode still serves, each on the channel
// its ordinary table gives it: the way back to cellular, the mode itself,
// and the booster's satellite get-info messages of request 59.
const RequestCmdEntry g_ttsRequestCmdArray4AtChan[] = {
    { VRIL_REQUEST_SET_SATELLITE_STATUS, 1, RequestSetSatelliteStatus },
    { VRIL_REQUEST_GET_SATELLITE_STATUS, 1, RequestGetSatelliteStatus },
    { VRIL_REQUEST_OEM_HOOK_RAW, 1, RequestOemHookRawTts },
};
// Differs from the four-channel table in the last row, where the raw OEM hook goes to channel 2
// instead of 1, as in g_requestRoutes. Both satellite tables are written by hand and not derived
// from that list, and no assertion compares the channels, so a channel changed there for one of
// these ids has to be changed here as well.
const RequestCmdEntry g_ttsRequestCmdArray6AtChan[] = {
    { VRIL_REQUEST_SET_SATELLITE_STATUS, 1, RequestSetSatelliteStatus },
    { VRIL_REQUEST_GET_SATELLITE_STATUS, 1, RequestGetSatelliteStatus },
    { VRIL_REQUEST_OEM_HOOK_RAW, 2, RequestOemHookRawTts },
};
// GetTtsRequestCmdTblSize returns the length of the four-channel table for both layouts and is
// correct only while the two are equally long. A row added to one table needs a counterpart in the
// other, or the build stops here.
static_assert(std::size(g_ttsRequestCmdArray4AtChan) == std::size(g_ttsRequestCmdArray6AtChan));

extern "C" {

// Gives the four-channel table whatever the modem's layout is; GetRequestCmdTbl is the one that
// chooses. The pointer refers to constant static data, so it stays valid for the life of the
// program and must not be freed. It carries no length and there is no end marker, so use it
// together with GetRequestCmd4AtChanTblSize.
const RequestCmdEntry *GetRequestCmd4AtChanTbl(void)
{
    return g_requestCmdArray4AtChan.data();
}

// Number of entries, not bytes. The length is a compile-time constant of 316, so the narrowing
// from size_t to the signed type of the C interface loses nothing.
int32_t GetRequestCmd4AtChanTblSize(void)
{
    return static_cast<int32_t>(std::size(g_requestCmdArray4AtChan));
}

// Counterpart for six channels, with the same lifetime rule. Its entries have other channels and,
// for the ids in g_layoutOwnHandlerIds, other handlers, so an entry from here must not be used on
// a modem with four channels.
const RequestCmdEntry *GetRequestCmd6AtChanTbl(void)
{
    return g_requestCmdArray6AtChan.data();
}

// One more than the four-channel size, 317 against 316. Bounding a walk through the four-channel
// table with this value would read past its end.
int32_t GetRequestCmd6AtChanTblSize(void)
{
    return static_cast<int32_t>(std::size(g_requestCmdArray6AtChan));
}

// Chooses the table by asking IsSupportSixAtChan on each call; the answer is not stored here.
// GetRequestCmdTblSize asks the same question, and the two results belong together only if both
// got the same answer.
const RequestCmdEntry *GetRequestCmdTbl(void)
{
    return IsSupportSixAtChan() ? GetRequestCmd6AtChanTbl() : GetRequestCmd4AtChanTbl();
}

// Has to use the same condition as GetRequestCmdTbl. If the two ever chose differently, a loop
// would either miss the last row of the six-channel table or run one entry beyond the four-channel
// one.
int32_t GetRequestCmdTblSize(void)
{
    return IsSupportSixAtChan() ? GetRequestCmd6AtChanTblSize() : GetRequestCmd4AtChanTblSize();
}

// Looks an id up in the table of the current layout. There are two ways for a request to have no
// handler, and callers must tell them apart: nullptr means that the layout has no row, while an
// entry with a NULL handler still names a channel. VRIL_REQUEST_ALLOW_DATA gives such an entry on
// four channels and nullptr on six. The satellite tables are not searched.
const RequestCmdEntry *FindRequestCmdEntry(int32_t requestId)
{
    // Fetched once, before the loop, together with its size, so that the search stays in one table
    // from start to end.
    const RequestCmdEntry *table = GetRequestCmdTbl();
    int32_t count = GetRequestCmdTblSize();
    // Goes through the entries one by one because they are sorted by channel before id; a binary
    // search by id over the whole table would miss rows. An id without a row costs the full walk
    // of 316 or 317 comparisons.
    for (int32_t i = 0; i < count; ++i) {
        if (table[i].requestId == requestId) {
            // Points into the static table, so the caller may keep the pointer but does not own
            // it. As ids are unique in each table, the first match is the only one.
            return &table[i];
        }
    }
    // Also the result for ids that appear in the admission lists without having a row, and for
    // report ids, so a caller has to test for it before reading the channel or the handler.
    return nullptr;
}

// Satellite counterpart of GetRequestCmdTbl, choosing by the same condition. Only the small table
// is returned: an id that is not in it has no entry in this mode even if the ordinary table routes
// it. Whether the modem is in the satellite work mode is not tested here and is left to the
// caller.
const RequestCmdEntry *GetTtsRequestCmdTbl(void)
{
    return IsSupportSixAtChan() ? g_ttsRequestCmdArray6AtChan : g_ttsRequestCmdArray4AtChan;
}

// Takes no account of the layout, unlike GetRequestCmdTblSize. It can do so because both satellite
// tables have three rows, which the assertion beside them enforces.
int32_t GetTtsRequestCmdTblSize(void)
{
    return static_cast<int32_t>(std::size(g_ttsRequestCmdArray4AtChan));
}

} // extern "C"
