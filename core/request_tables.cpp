// The routing tables of the two channel layouts, the id lists that request
// admission tests, and the table chooser of this build.
#include "request_tables.h"

#include <iterator>

#include "at_channel.h"
#include "ext_services.h"
#include "data_services.h"
#include "modem_capability.h"
#include "modem_control.h"
#include "modem_init.h"
#include "vril_request_ids.h"
#include "vril_unsol_ids.h"

namespace {

// A modem with four request channels. A row without handler is answered
// "not supported" on its channel's command thread until its subsystem
// fills the handler in.
const RequestCmdEntry g_requestCmdArray4AtChan[] = {
    // channel 0
    { VRIL_REQUEST_GET_SIM_STATUS, 0, nullptr },
    { VRIL_REQUEST_ENTER_SIM_PIN, 0, nullptr },  // RequestEnterSimPin
    { VRIL_REQUEST_ENTER_SIM_PUK, 0, nullptr },  // RequestEnterSimPin
    { VRIL_REQUEST_ENTER_SIM_PIN2, 0, nullptr },  // RequestEnterSimPin2
    { VRIL_REQUEST_ENTER_SIM_PUK2, 0, nullptr },  // RequestEnterSimPin2
    { VRIL_REQUEST_CHANGE_SIM_PIN, 0, nullptr },
    { VRIL_REQUEST_CHANGE_SIM_PIN2, 0, nullptr },
    { VRIL_REQUEST_ENTER_NETWORK_DEPERSONALIZATION, 0, nullptr },
    { VRIL_REQUEST_GET_IMSI, 0, nullptr },
    { VRIL_REQUEST_SIGNAL_STRENGTH, 0, nullptr },
    { VRIL_REQUEST_SEND_SMS, 0, nullptr },
    { VRIL_REQUEST_SEND_SMS_EXPECT_MORE, 0, nullptr },
    { VRIL_REQUEST_SETUP_DATA_CALL, 0, nullptr },
    { VRIL_REQUEST_SIM_IO, 0, nullptr },
    { VRIL_REQUEST_SEND_USSD, 0, nullptr },
    { VRIL_REQUEST_CANCEL_USSD, 0, nullptr },
    { VRIL_REQUEST_GET_CLIR, 0, nullptr },  // RequestGetClir
    { VRIL_REQUEST_SET_CLIR, 0, nullptr },  // RequestSetClir
    { VRIL_REQUEST_QUERY_CALL_FORWARD_STATUS, 0, nullptr },
    { VRIL_REQUEST_SET_CALL_FORWARD, 0, nullptr },
    { VRIL_REQUEST_QUERY_CALL_WAITING, 0, nullptr },
    { VRIL_REQUEST_SET_CALL_WAITING, 0, nullptr },
    { VRIL_REQUEST_DEACTIVATE_DATA_CALL, 0, nullptr },  // RequestDeactivateDataCall
    { VRIL_REQUEST_QUERY_FACILITY_LOCK, 0, nullptr },
    { VRIL_REQUEST_SET_FACILITY_LOCK, 0, nullptr },
    { VRIL_REQUEST_CHANGE_BARRING_PASSWORD, 0, nullptr },
    { VRIL_REQUEST_SET_NETWORK_SELECTION_AUTOMATIC, 0, nullptr },
    { VRIL_REQUEST_SET_NETWORK_SELECTION_MANUAL, 0, nullptr },
    { VRIL_REQUEST_QUERY_AVAILABLE_NETWORKS, 0, nullptr },
    { VRIL_REQUEST_BASEBAND_VERSION, 0, nullptr },
    { VRIL_REQUEST_QUERY_CLIP, 0, nullptr },
    { VRIL_REQUEST_DATA_CALL_LIST, 0, RequestDataCallList },
    { VRIL_REQUEST_SCREEN_STATE, 0, nullptr },  // served before the lookup
    { VRIL_REQUEST_SET_SUPP_SVC_NOTIFICATION, 0, nullptr },
    { VRIL_REQUEST_WRITE_SMS_TO_SIM, 0, nullptr },
    { VRIL_REQUEST_DELETE_SMS_ON_SIM, 0, nullptr },
    { VRIL_REQUEST_SET_BAND_MODE, 0, nullptr },
    { VRIL_REQUEST_QUERY_AVAILABLE_BAND_MODE, 0, nullptr },
    { VRIL_REQUEST_STK_SEND_ENVELOPE_COMMAND, 0, nullptr },
    { VRIL_REQUEST_STK_SEND_TERMINAL_RESPONSE, 0, nullptr },
    { VRIL_REQUEST_STK_HANDLE_CALL_SETUP_REQUESTED_FROM_SIM, 0, nullptr },
    { VRIL_REQUEST_GET_PREFERRED_NETWORK_TYPE, 0, nullptr },  // RequestGetPreferredNetworkType
    { VRIL_REQUEST_SET_LOCATION_UPDATES, 0, nullptr },
    { VRIL_REQUEST_SET_TTY_MODE, 0, nullptr },
    { VRIL_REQUEST_QUERY_TTY_MODE, 0, nullptr },
    { VRIL_REQUEST_CDMA_SEND_SMS, 0, nullptr },  // RequestCdmaSendSms
    { VRIL_REQUEST_GSM_GET_BROADCAST_SMS_CONFIG, 0, nullptr },
    { VRIL_REQUEST_GSM_SET_BROADCAST_SMS_CONFIG, 0, nullptr },
    { VRIL_REQUEST_GSM_SMS_BROADCAST_ACTIVATION, 0, nullptr },
    { VRIL_REQUEST_CDMA_SUBSCRIPTION, 0, nullptr },
    { VRIL_REQUEST_CDMA_WRITE_SMS_TO_RUIM, 0, nullptr },
    { VRIL_REQUEST_CDMA_DELETE_SMS_ON_RUIM, 0, nullptr },
    { VRIL_REQUEST_DEVICE_IDENTITY, 0, nullptr },
    { VRIL_REQUEST_EXIT_EMERGENCY_CALLBACK_MODE, 0, nullptr },
    { VRIL_REQUEST_GET_SMSC_ADDRESS, 0, nullptr },
    { VRIL_REQUEST_SET_SMSC_ADDRESS, 0, nullptr },
    { VRIL_REQUEST_REPORT_SMS_MEMORY_STATUS, 0, nullptr },
    { VRIL_REQUEST_REPORT_STK_SERVICE_IS_RUNNING, 0, nullptr },
    { VRIL_REQUEST_CDMA_GET_SUBSCRIPTION_SOURCE, 0, nullptr },
    { VRIL_REQUEST_STK_SEND_ENVELOPE_WITH_STATUS, 0, nullptr },
    { VRIL_REQUEST_VOICE_RADIO_TECH, 0, nullptr },  // RequestVoiceRadioTech
    { VRIL_REQUEST_GET_CELL_INFO_LIST, 0, nullptr },
    { VRIL_REQUEST_SET_INITIAL_ATTACH_APN, 0, nullptr },
    { VRIL_REQUEST_IMS_REGISTRATION_STATE, 0, nullptr },  // RequestGetImsState
    { VRIL_REQUEST_IMS_SEND_SMS, 0, nullptr },
    { VRIL_REQUEST_ALLOW_DATA, 0, nullptr },
    { VRIL_REQUEST_SET_DATA_PROFILE, 0, nullptr },
    { VRIL_REQUEST_RESERVED_138, 0, nullptr },  // served before the lookup
    { VRIL_REQUEST_SET_UNSOLICITED_RESPONSE_FILTER, 0, RequestSetUnsolicitedResponseFilter },
    { VRIL_REQUEST_SET_SIM_CARD_POWER, 0, nullptr },
    { VRIL_REQUEST_START_KEEPALIVE, 0, nullptr },
    { VRIL_REQUEST_STOP_KEEPALIVE, 0, nullptr },
    { VRIL_REQUEST_CDMA_SEND_SMS_ALT, 0, nullptr },  // RequestCdmaSendSms
    { VRIL_REQUEST_GET_PREFERRED_NETWORK_TYPE_ALT, 0, nullptr },  // RequestGetPreferredNetworkType
    { VRIL_REQUEST_RESET_ALL_CONNECTIONS_ALT, 0, nullptr },  // RequestResetAllConnections
    { VRIL_REQUEST_IMS_REGISTRATION_STATE_EXT, 0, nullptr },  // RequestGetImsState
    { VRIL_REQUEST_EXT_SET_POWER_GRADE, 0, nullptr },
    { VRIL_REQUEST_EXT_SET_AUDIO_CHANNEL, 0, nullptr },
    { VRIL_REQUEST_EXT_QUERY_EMERGENCY_NUM, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_CDMA_GSM_IMSI, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_SIM_HOTPLUG_STATE, 0, nullptr },
    { VRIL_REQUEST_EXT_SET_WIFI_POWER_GRADE, 0, nullptr },
    { VRIL_REQUEST_EXT_IMPACT_ANT_DEVSTATE, 0, nullptr },
    { VRIL_REQUEST_EXT_SET_TRANSMIT_POWER, 0, nullptr },
    { VRIL_REQUEST_MODIFY_DATA_PROFILE, 0, nullptr },
    { VRIL_REQUEST_DATA_CONNECTION_DETACH, 0, nullptr },
    { VRIL_REQUEST_EXT_DATA_CONNECTION_ATTACH, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_SIM_CAPACITY, 0, nullptr },
    { VRIL_REQUEST_EXT_SET_LONG_MESSAGE, 0, nullptr },
    { VRIL_REQUEST_EXT_CGSMS_MESSAGE, 0, nullptr },
    { VRIL_REQUEST_RESET_ALL_CONNECTIONS, 0, nullptr },  // RequestResetAllConnections
    { VRIL_REQUEST_RRC_CONTROL, 0, nullptr },
    { VRIL_REQUEST_EXT_SET_NETWORK_RAT_AND_SRVDOMAIN_CFG, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_SIM_ATR, 0, nullptr },
    { VRIL_REQUEST_EXT_SET_ANT_SWITCH, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_ANT_SWITCH, 0, nullptr },
    { VRIL_REQUEST_RESERVED_603, 0, nullptr },  // answered not supported
    { VRIL_REQUEST_EXT_SET_ISMCOEX, 0, nullptr },
    { VRIL_REQUEST_GET_IMS_IMPU, 0, nullptr },
    { VRIL_REQUEST_EXT_SET_BAND, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_BAND, 0, nullptr },
    { VRIL_REQUEST_EXT_SET_RAT_COMBINE_PRIO, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_RAT_COMBINE_PRIO, 0, nullptr },
    { VRIL_REQUEST_IMS_GET_CLIR, 0, nullptr },  // RequestGetClir
    { VRIL_REQUEST_IMS_SET_CLIR, 0, nullptr },  // RequestSetClir
    { VRIL_REQUEST_IMS_SET_CALL_WAITING, 0, nullptr },
    { VRIL_REQUEST_UICC_GBA_BOOTSTRAP, 0, nullptr },
    { VRIL_REQUEST_UPDATE_UICC_FILE, 0, nullptr },
    { VRIL_REQUEST_GET_UICC_FILE, 0, nullptr },
    { VRIL_REQUEST_UICC_KS_NAF_AUTH, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_LTE_FREQ_WITH_WLAN_COEX, 0, nullptr },
    { VRIL_REQUEST_EXT_SET_VOICE_PREFER, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_VOICE_PREFER, 0, nullptr },
    { VRIL_REQUEST_EXT_SET_RAT_RFIC_CHANNEL, 0, nullptr },
    { VRIL_REQUEST_SET_IMS_SWITCH, 0, nullptr },
    { VRIL_REQUEST_GET_IMS_SWITCH, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_CIMSI, 0, nullptr },
    { VRIL_REQUEST_EXT_SET_UE_OPERATION_MODE, 0, nullptr },
    { VRIL_REQUEST_EXT_NOTIFY_CMODEM_STATUS, 0, nullptr },
    { VRIL_REQUEST_EXT_SET_CT_OOS_COUNT, 0, nullptr },
    { VRIL_REQUEST_EXT_SET_TIME, 0, nullptr },
    { VRIL_REQUEST_EXT_VSIM_BASEBAND_VERSION, 0, nullptr },
    { VRIL_REQUEST_SET_VT_LTE_QUALITY_RPT_CFG, 0, nullptr },
    { VRIL_REQUEST_IMS_REJ_CALL, 0, nullptr },  // RequestRejectCall
    { VRIL_REQUEST_EXT_REJ_CALL, 0, nullptr },  // RequestRejectCall
    { VRIL_REQUEST_IMS_CHANNEL_INFO, 0, nullptr },  // RequestChannelInfo
    { VRIL_REQUEST_EXT_CHANNEL_INFO, 0, nullptr },  // RequestChannelInfo
    { VRIL_REQUEST_EXT_GET_RAT_COMBINE_MODE, 0, nullptr },
    { VRIL_REQUEST_IMS_SET_DM_PCSCF, 0, nullptr },  // RequestSetImsPcscf
    { VRIL_REQUEST_IMS_SET_DM_DYN, 0, nullptr },
    { VRIL_REQUEST_IMS_SET_DM_TIMER, 0, nullptr },
    { VRIL_REQUEST_IMS_SET_DM_SMS, 0, nullptr },
    { VRIL_REQUEST_IMS_GET_DM_PCSCF, 0, nullptr },
    { VRIL_REQUEST_IMS_GET_DM_TIMER, 0, nullptr },
    { VRIL_REQUEST_IMS_GET_DM_DYN, 0, nullptr },
    { VRIL_REQUEST_IMS_GET_DM_SMS, 0, nullptr },
    { VRIL_REQUEST_IMS_GET_DM_USER, 0, nullptr },
    { VRIL_REQUEST_IMS_SET_NICK_NAME, 0, nullptr },
    { VRIL_REQUEST_IMS_GET_NICK_NAME, 0, nullptr },
    { VRIL_REQUEST_IMS_BATTERY_STATUS, 0, nullptr },
    { VRIL_REQUEST_IMS_REGISTER, 0, nullptr },
    { VRIL_REQUEST_EXT_SIGNAL_STRENGTH, 0, nullptr },
    { VRIL_REQUEST_ZV_QUERY_AVAILABLE_CSGID, 0, nullptr },
    { VRIL_REQUEST_ZV_SELECT_CSGID, 0, nullptr },
    { VRIL_REQUEST_ZV_SET_IMSVT_CAPABILITY, 0, nullptr },
    { VRIL_REQUEST_SETUP_DATA_CALL_EMERGENCY, 0, nullptr },
    { VRIL_REQUEST_EXT_DEACTIVATE_DATA_CALL_EMERGENCY, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_CELL_INFO_LIST_OTDOA, 0, nullptr },
    { VRIL_REQUEST_ZV_INFORM_MODEM_TETHER_STATUS, 0, nullptr },
    { VRIL_REQUEST_SET_DATA_SWITCH, 0, nullptr },
    { VRIL_REQUEST_SET_DATA_ROAM_SWITCH, 0, nullptr },
    { VRIL_REQUEST_EXT_SET_IMS_SMS_CONFIG, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_IMS_SMS_CONFIG, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_CSGIDSRCH_INFO, 0, nullptr },
    { VRIL_REQUEST_EXT_SET_REATTACH_REQUIRED_UNSOL, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_NUM_OF_REC_PSE_BASE_STATION, 0, nullptr },
    { VRIL_REQUEST_IMS_SET_PCSCF, 0, nullptr },  // RequestSetImsPcscf
    { VRIL_REQUEST_EXT_SET_NETWORK_SELECTION_SPECIFIC, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_SIM_MATCHED_FILE, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_CARDTRAY_INFO, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_CAP_OF_REC_PSE_BASESTATION, 0, nullptr },
    { VRIL_REQUEST_SET_IMS_REG_ERR_REPORT, 0, nullptr },
    { VRIL_REQUEST_GET_LTE_ATTACH_INFO, 0, nullptr },
    { VRIL_REQUEST_EXT_SET_ULFREQ_ENABLE, 0, nullptr },
    { VRIL_REQUEST_EXT_DETECT_PLMN, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_NR_SSB_INFO_LIST, 0, nullptr },
    { VRIL_REQUEST_EXT_PROCESS_SMS_ANTI_ATTACK, 0, nullptr },
    { VRIL_REQUEST_EXT_SET_VONR_SWITCH, 0, nullptr },
    { VRIL_REQUEST_EXT_SEND_LCD_STATE, 0, RequestSendLcdState },
    { VRIL_REQUEST_EXT_HANGUP_ASAP, 0, nullptr },
    // channel 1
    { VRIL_REQUEST_GET_CURRENT_CALLS, 1, nullptr },
    { VRIL_REQUEST_DIAL, 1, nullptr },
    { VRIL_REQUEST_HANGUP, 1, nullptr },  // RequestHangup
    { VRIL_REQUEST_HANGUP_WAITING_OR_BACKGROUND, 1, nullptr },  // RequestHangupWaitingOrBackground
    { VRIL_REQUEST_HANGUP_FOREGROUND_RESUME_BACKGROUND, 1, nullptr },  // RequestHangupForegroundResumeBackground
    { VRIL_REQUEST_SWITCH_WAITING_OR_HOLDING_AND_ACTIVE, 1, nullptr },  // RequestSwitchWaitingOrHoldingAndActive
    { VRIL_REQUEST_CONFERENCE, 1, nullptr },  // RequestConference
    { VRIL_REQUEST_UDUB, 1, nullptr },  // RequestUdub
    { VRIL_REQUEST_LAST_CALL_FAIL_CAUSE, 1, nullptr },  // RequestLastCsFailCause
    { VRIL_REQUEST_RADIO_POWER, 1, RequestRadioPower },
    { VRIL_REQUEST_DTMF, 1, nullptr },  // RequestDtmf
    { VRIL_REQUEST_SMS_ACKNOWLEDGE, 1, nullptr },
    { VRIL_REQUEST_ANSWER, 1, nullptr },
    { VRIL_REQUEST_DTMF_START, 1, nullptr },  // RequestDtmfStart
    { VRIL_REQUEST_DTMF_STOP, 1, nullptr },  // RequestDtmfStop
    { VRIL_REQUEST_SEPARATE_CONNECTION, 1, nullptr },
    { VRIL_REQUEST_SET_MUTE, 1, nullptr },  // RequestSetMute
    { VRIL_REQUEST_GET_MUTE, 1, nullptr },
    { VRIL_REQUEST_LAST_DATA_CALL_FAIL_CAUSE, 1, nullptr },
    { VRIL_REQUEST_OEM_HOOK_RAW, 1, RequestOemHookRaw },
    { VRIL_REQUEST_OEM_HOOK_STRINGS, 1, RequestOemHookStrings },
    { VRIL_REQUEST_EXPLICIT_CALL_TRANSFER, 1, nullptr },  // RequestExplicitCallTransfer
    { VRIL_REQUEST_SET_PREFERRED_NETWORK_TYPE, 1, nullptr },  // RequestSetPreferredNetworkType
    { VRIL_REQUEST_CDMA_FLASH, 1, nullptr },
    { VRIL_REQUEST_CDMA_BURST_DTMF, 1, nullptr },
    { VRIL_REQUEST_SET_UICC_SUBSCRIPTION, 1, nullptr },
    { VRIL_REQUEST_SET_PREFERRED_NETWORK_TYPE_ALT, 1, nullptr },  // RequestSetPreferredNetworkType
    { VRIL_REQUEST_EXT_QUERY_CARD_TYPE, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_EMERGENCY_NUMBER, 1, nullptr },
    { VRIL_REQUEST_GET_DATA_PROFILE, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_VOICECALL_BACKGROUND_STATE, 1, nullptr },
    { VRIL_REQUEST_EXT_GET_VOICECALL_BACKGROUND_STATE, 1, nullptr },
    { VRIL_REQUEST_IMS_DIAL, 1, nullptr },  // RequestImsDial
    { VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS, 1, nullptr },  // RequestGetCurrentImsCalls
    { VRIL_REQUEST_IMS_HANGUP, 1, nullptr },  // RequestHangup
    { VRIL_REQUEST_IMS_HANGUP_WAITING_OR_BACKGROUND, 1, nullptr },  // RequestHangupWaitingOrBackground
    { VRIL_REQUEST_IMS_HANGUP_FOREGROUND_RESUME_BACKGROUND, 1, nullptr },  // RequestHangupForegroundResumeBackground
    { VRIL_REQUEST_IMS_SWITCH_WAITING_OR_HOLDING_AND_ACTIVE, 1, nullptr },  // RequestSwitchWaitingOrHoldingAndActive
    { VRIL_REQUEST_IMS_CONFERENCE, 1, nullptr },  // RequestConference
    { VRIL_REQUEST_IMS_UDUB, 1, nullptr },  // RequestUdub
    { VRIL_REQUEST_IMS_LAST_CALL_FAIL_CAUSE, 1, nullptr },  // RequestLastCsFailCause
    { VRIL_REQUEST_EXT_IMS_ANSWER, 1, nullptr },  // RequestImsAnswer
    { VRIL_REQUEST_IMS_DTMF, 1, nullptr },  // RequestDtmf
    { VRIL_REQUEST_IMS_DTMF_START, 1, nullptr },  // RequestDtmfStart
    { VRIL_REQUEST_IMS_DTMF_STOP, 1, nullptr },  // RequestDtmfStop
    { VRIL_REQUEST_IMS_EXPLICIT_CALL_TRANSFER, 1, nullptr },  // RequestExplicitCallTransfer
    { VRIL_REQUEST_IMS_SET_MUTE, 1, nullptr },  // RequestSetMute
    { VRIL_REQUEST_EXT_GET_ICCID, 1, nullptr },
    { VRIL_REQUEST_IMS_ADD_CONFERENCE_MEMBER, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_ACTIVE_MODEM_MODE, 1, RequestSetActiveModemMode },
    { VRIL_REQUEST_IMS_MODIFY_CALL_INITIATE, 1, nullptr },
    { VRIL_REQUEST_IMS_MODIFY_CALL_CONFIRM, 1, nullptr },
    { VRIL_REQUEST_IMS_ENHANCE_CONFERENCE_DIAL, 1, nullptr },
    { VRIL_REQUEST_IMS_ADD_ENHANCE_CONFERENCE_MEMBER_ALT, 1, nullptr },  // RequestAddEnhanceConferenceMember
    { VRIL_REQUEST_IMS_HANGUP_ONE_IN_ENHANCE_CONFERENCE, 1, nullptr },
    { VRIL_REQUEST_IMS_MERGE_ENHANCE_CONFERENCE, 1, nullptr },
    { VRIL_REQUEST_IMS_ADD_ENHANCE_CONFERENCE_MEMBER, 1, nullptr },  // RequestAddEnhanceConferenceMember
    { VRIL_REQUEST_IMS_GET_ENHANCE_CONFERENCE_LAST_FAIL_CAUSE, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_LTE_RELEASE_VERSION, 1, nullptr },
    { VRIL_REQUEST_EXT_GET_LTE_RELEASE_VERSION, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_CDMA_MODE_SIDE, 1, nullptr },
    { VRIL_REQUEST_IMS_DOMAIN_CONFIG, 1, nullptr },
    { VRIL_REQUEST_GET_IMS_DOMAIN, 1, nullptr },  // RequestGetImsDomain
    { VRIL_REQUEST_EXT_GET_CDMA_MODE_SIDE, 1, nullptr },
    { VRIL_REQUEST_EXT_QUERY_SERVICE_CELL_BAND, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_PSEUDO_INFO, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_CELLULAR_CLOUD_PARA_READY, 1, nullptr },
    { VRIL_REQUEST_ZV_IMS_LAST_CALL_CAUSE, 1, nullptr },
    { VRIL_REQUEST_EXT_SEND_LAA_CMD, 1, nullptr },
    { VRIL_REQUEST_SWITCH_WAITING_OR_HOLDING_AND_ACTIVE_WITH_TYPE, 1, nullptr },  // RequestImsSwitchWaitingOrHoldingAndActiveWithType
    { VRIL_REQUEST_EXT_GET_LAA_STATE, 1, nullptr },
    { VRIL_REQUEST_SET_CARRIER_RESTRICTIONS_ALT, 1, nullptr },
    { VRIL_REQUEST_GET_RCS_SWITCH_STATE, 1, nullptr },
    { VRIL_REQUEST_SET_DM_RCS_CFG, 1, nullptr },
    { VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS_ALT, 1, nullptr },  // RequestGetCurrentImsCalls
    { VRIL_REQUEST_EXT_CANCEL_IMS_VIDEO_CALL, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_DEEP_NO_DISTURB_SWITCH, 1, nullptr },
    { VRIL_REQUEST_EXT_ACTIVE_BIN_FILE, 1, nullptr },
    { VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS_V1_2, 1, nullptr },  // RequestGetCurrentImsCalls
    { VRIL_REQUEST_EXT_GET_CURRENT_CALLS_V1_2, 1, nullptr },
    { VRIL_REQUEST_EXT_IMS_SET_RTT_STATUS, 1, nullptr },
    { VRIL_REQUEST_EXT_IMS_ANSWER_V1_3, 1, nullptr },  // RequestImsAnswer
    { VRIL_REQUEST_EXT_IMS_DIAL_V1_3, 1, nullptr },  // RequestImsDial
    { VRIL_REQUEST_EXT_IMS_SWITCH_WAITING_OR_HOLDING_AND_ACTIVE_WITH_TYPE_V1_3, 1, nullptr },  // RequestImsSwitchWaitingOrHoldingAndActiveWithType
    { VRIL_REQUEST_EXT_IMS_RTT_MODIFY, 1, nullptr },
    { VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS_V1_3, 1, nullptr },  // RequestGetCurrentImsCalls
    { VRIL_REQUEST_EXT_SEND_NVREFRESH, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_TEMPERATURE_CONTROL, 1, nullptr },
    { VRIL_REQUEST_GET_IMS_DOMAIN_ALT, 1, nullptr },  // RequestGetImsDomain
    { VRIL_REQUEST_EXT_IMS_DIAL_ALT, 1, nullptr },  // RequestImsDial
    { VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS_ALT2, 1, nullptr },  // RequestGetCurrentImsCalls
    { VRIL_REQUEST_EXT_SET_VOLTE_ENCRYPT_CALL_SWITCH, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_LTE_STATE_TYPE, 1, nullptr },
    { VRIL_REQUEST_EXT_EMERGENCY_DIAL, 1, nullptr },
    { VRIL_REQUEST_ZV_SET_NR_OPTION_MODE, 1, nullptr },
    { VRIL_REQUEST_ZV_GET_NR_OPTION_MODE, 1, nullptr },
    { VRIL_REQUEST_ZV_SEND_MUTI_CHIP_SESSION_CONFIG, 1, nullptr },
    { VRIL_REQUEST_ZV_SEND_VSIM_DATA_TO_MODEM, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_NR_SA_STATE, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_RADIO_CFUN_STATE, 1, RequestSetRadioCfunState },
    { VRIL_REQUEST_EXT_GET_CFUN_STATE, 1, RequestGetCfunState },
    { VRIL_REQUEST_SET_SATELLITE_STATUS, 1, nullptr },
    { VRIL_REQUEST_GET_SATELLITE_STATUS, 1, nullptr },
    { VRIL_REQUEST_SET_POWEROFF_MODE, 1, RequestSetPowerOffMode },
    // channel 2
    { VRIL_REQUEST_SIM_TRANSMIT_APDU_BASIC, 2, nullptr },
    { VRIL_REQUEST_SIM_OPEN_CHANNEL, 2, nullptr },
    { VRIL_REQUEST_SIM_CLOSE_CHANNEL, 2, nullptr },
    { VRIL_REQUEST_SIM_TRANSMIT_APDU_CHANNEL, 2, nullptr },
    { VRIL_REQUEST_EXT_SIM_OPEN_CHANNEL_WITH_P2, 2, nullptr },
    { VRIL_REQUEST_EXT_SET_SIMSLOTS_MAPPING, 2, nullptr },
    // channel 3
    { VRIL_REQUEST_VOICE_REGISTRATION_STATE, 3, nullptr },  // served before the lookup
    { VRIL_REQUEST_DATA_REGISTRATION_STATE, 3, nullptr },  // served before the lookup
    { VRIL_REQUEST_OPERATOR, 3, nullptr },
    { VRIL_REQUEST_QUERY_NETWORK_SELECTION_MODE, 3, nullptr },
    { VRIL_REQUEST_GET_NEIGHBORING_CELL_IDS, 3, nullptr },
    { VRIL_REQUEST_SIM_AUTHENTICATION, 3, nullptr },
    { VRIL_REQUEST_START_LCE, 3, nullptr },
    { VRIL_REQUEST_PULL_LCEDATA, 3, nullptr },
    { VRIL_REQUEST_EXT_GET_LOCATION_INFO, 3, nullptr },
    { VRIL_REQUEST_EXT_SET_SIM_SLOT_CFG, 3, nullptr },
    { VRIL_REQUEST_EXT_GET_SIM_SLOT_CFG, 3, nullptr },
    { VRIL_REQUEST_EXT_VSIM_SET_SIM_STATE, 3, nullptr },
    { VRIL_REQUEST_EXT_VSIM_GET_SIM_STATE, 3, nullptr },
    { VRIL_REQUEST_EXT_GET_SYSTEM_INFO_EX, 3, nullptr },  // RequestVoiceRadioTech
    { VRIL_REQUEST_EXT_GET_PLMN_INFO, 3, nullptr },
    { VRIL_REQUEST_UICC_AUTH, 3, nullptr },  // RequestUiccAuth
    { VRIL_REQUEST_EXT_GET_DS_FLOW_INFO, 3, nullptr },
    { VRIL_REQUEST_EXT_CLEAR_DS_FLOW_INFO, 3, nullptr },
    { VRIL_REQUEST_SET_DS_FLOW_REPORT_FLAG, 3, nullptr },
    { VRIL_REQUEST_EXT_GET_DEVICE_VERSION, 3, nullptr },
    { VRIL_REQUEST_EXT_SWITCH_SIM_SLOT_WITHOUT_RESTART_RILD, 3, nullptr },
    { VRIL_REQUEST_EXT_AP_SET_DS_FLOW_CONFIG, 3, nullptr },
    { VRIL_REQUEST_EXT_SET_DS_FLOW_NV_WRITE_CFG_PARA, 3, nullptr },
    { VRIL_REQUEST_GET_DS_FLOW_NV_WRITE_CFG_PARA, 3, nullptr },
    { VRIL_REQUEST_EXT_VSIM_POWER, 3, nullptr },
    { VRIL_REQUEST_VOWIFI_IMSA_MSG, 3, nullptr },
    { VRIL_REQUEST_EXT_VOWIFI_UICC_AUTH, 3, nullptr },  // RequestUiccAuth
    { VRIL_REQUEST_ZV_SET_WIFI_EMERGENCY_AID, 3, nullptr },
    { VRIL_REQUEST_EXCHANGE_MODEM_INFO, 3, nullptr },
    { VRIL_REQUEST_VOLTE_IMPI, 3, nullptr },
    { VRIL_REQUEST_VOLTE_DOMAIN, 3, nullptr },
    { VRIL_REQUEST_IMS_UICC_AUTH, 3, nullptr },  // RequestUiccAuth
    { VRIL_REQUEST_EXT_SET_SIM_REPOWER_FLAG, 3, nullptr },
    { VRIL_REQUEST_ZV_GET_RRC_CONNECTION_STATE, 3, nullptr },
    { VRIL_REQUEST_EXT_SET_SIM_CARD_LAST_ICCID, 3, nullptr },
    { VRIL_REQUEST_EXT_SET_PRIMARY_SLOT, 3, nullptr },
};

// A modem with six request channels: the SIM requests move to channel 4 and
// the data requests to channel 5.
const RequestCmdEntry g_requestCmdArray6AtChan[] = {
    // channel 0
    { VRIL_REQUEST_GET_IMSI, 0, nullptr },
    { VRIL_REQUEST_SIGNAL_STRENGTH, 0, nullptr },
    { VRIL_REQUEST_VOICE_REGISTRATION_STATE, 0, nullptr },  // served before the lookup
    { VRIL_REQUEST_DATA_REGISTRATION_STATE, 0, nullptr },  // served before the lookup
    { VRIL_REQUEST_OPERATOR, 0, nullptr },
    { VRIL_REQUEST_QUERY_NETWORK_SELECTION_MODE, 0, nullptr },
    { VRIL_REQUEST_BASEBAND_VERSION, 0, nullptr },
    { VRIL_REQUEST_QUERY_AVAILABLE_BAND_MODE, 0, nullptr },
    { VRIL_REQUEST_GET_PREFERRED_NETWORK_TYPE, 0, nullptr },  // RequestGetPreferredNetworkType
    { VRIL_REQUEST_GET_NEIGHBORING_CELL_IDS, 0, nullptr },
    { VRIL_REQUEST_QUERY_TTY_MODE, 0, nullptr },
    { VRIL_REQUEST_DEVICE_IDENTITY, 0, nullptr },
    { VRIL_REQUEST_CDMA_GET_SUBSCRIPTION_SOURCE, 0, nullptr },
    { VRIL_REQUEST_VOICE_RADIO_TECH, 0, nullptr },  // RequestVoiceRadioTech
    { VRIL_REQUEST_GET_CELL_INFO_LIST, 0, nullptr },
    { VRIL_REQUEST_IMS_REGISTRATION_STATE, 0, nullptr },  // RequestGetImsState
    { VRIL_REQUEST_START_KEEPALIVE, 0, nullptr },
    { VRIL_REQUEST_STOP_KEEPALIVE, 0, nullptr },
    { VRIL_REQUEST_GET_PREFERRED_NETWORK_TYPE_ALT, 0, nullptr },  // RequestGetPreferredNetworkType
    { VRIL_REQUEST_IMS_REGISTRATION_STATE_EXT, 0, nullptr },  // RequestGetImsState
    { VRIL_REQUEST_EXT_QUERY_EMERGENCY_NUM, 0, nullptr },
    { VRIL_REQUEST_EXT_QUERY_CARD_TYPE, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_CDMA_GSM_IMSI, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_SIM_HOTPLUG_STATE, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_LOCATION_INFO, 0, nullptr },
    { VRIL_REQUEST_EXT_SET_WIFI_POWER_GRADE, 0, nullptr },
    { VRIL_REQUEST_EXT_IMPACT_ANT_DEVSTATE, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_SIM_CAPACITY, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_SIM_SLOT_CFG, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_SIM_ATR, 0, nullptr },
    { VRIL_REQUEST_EXT_VSIM_GET_SIM_STATE, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_SYSTEM_INFO_EX, 0, nullptr },  // RequestVoiceRadioTech
    { VRIL_REQUEST_EXT_GET_PLMN_INFO, 0, nullptr },
    { VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS, 0, nullptr },  // RequestGetCurrentImsCalls
    { VRIL_REQUEST_EXT_GET_ANT_SWITCH, 0, nullptr },
    { VRIL_REQUEST_RESERVED_603, 0, nullptr },  // answered not supported
    { VRIL_REQUEST_GET_IMS_IMPU, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_BAND, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_RAT_COMBINE_PRIO, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_ICCID, 0, nullptr },
    { VRIL_REQUEST_IMS_GET_CLIR, 0, nullptr },  // RequestGetClir
    { VRIL_REQUEST_UICC_AUTH, 0, nullptr },  // RequestUiccAuth
    { VRIL_REQUEST_UICC_GBA_BOOTSTRAP, 0, nullptr },
    { VRIL_REQUEST_GET_UICC_FILE, 0, nullptr },
    { VRIL_REQUEST_UICC_KS_NAF_AUTH, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_LTE_FREQ_WITH_WLAN_COEX, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_DS_FLOW_INFO, 0, nullptr },
    { VRIL_REQUEST_EXT_CLEAR_DS_FLOW_INFO, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_DEVICE_VERSION, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_VOICE_PREFER, 0, nullptr },
    { VRIL_REQUEST_IMS_ADD_ENHANCE_CONFERENCE_MEMBER_ALT, 0, nullptr },  // RequestAddEnhanceConferenceMember
    { VRIL_REQUEST_IMS_GET_ENHANCE_CONFERENCE_LAST_FAIL_CAUSE, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_LTE_RELEASE_VERSION, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_CIMSI, 0, nullptr },
    { VRIL_REQUEST_GET_IMS_DOMAIN, 0, nullptr },  // RequestGetImsDomain
    { VRIL_REQUEST_EXT_VOWIFI_UICC_AUTH, 0, nullptr },  // RequestUiccAuth
    { VRIL_REQUEST_EXT_QUERY_SERVICE_CELL_BAND, 0, nullptr },
    { VRIL_REQUEST_EXT_VSIM_BASEBAND_VERSION, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_RAT_COMBINE_MODE, 0, nullptr },
    { VRIL_REQUEST_IMS_GET_DM_PCSCF, 0, nullptr },
    { VRIL_REQUEST_IMS_GET_DM_TIMER, 0, nullptr },
    { VRIL_REQUEST_IMS_GET_DM_DYN, 0, nullptr },
    { VRIL_REQUEST_IMS_GET_DM_SMS, 0, nullptr },
    { VRIL_REQUEST_IMS_GET_DM_USER, 0, nullptr },
    { VRIL_REQUEST_IMS_GET_NICK_NAME, 0, nullptr },
    { VRIL_REQUEST_EXT_SIGNAL_STRENGTH, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_CELL_INFO_LIST_OTDOA, 0, nullptr },
    { VRIL_REQUEST_EXT_GET_NUM_OF_REC_PSE_BASE_STATION, 0, nullptr },
    { VRIL_REQUEST_IMS_UICC_AUTH, 0, nullptr },  // RequestUiccAuth
    { VRIL_REQUEST_EXT_GET_CAP_OF_REC_PSE_BASESTATION, 0, nullptr },
    { VRIL_REQUEST_GET_LTE_ATTACH_INFO, 0, nullptr },
    { VRIL_REQUEST_EXT_SET_ULFREQ_ENABLE, 0, nullptr },
    { VRIL_REQUEST_GET_IMS_DOMAIN_ALT, 0, nullptr },  // RequestGetImsDomain
    { VRIL_REQUEST_EXT_GET_NR_SSB_INFO_LIST, 0, nullptr },
    { VRIL_REQUEST_EXT_PROCESS_SMS_ANTI_ATTACK, 0, nullptr },
    { VRIL_REQUEST_ZV_GET_RRC_CONNECTION_STATE, 0, nullptr },
    { VRIL_REQUEST_EXT_SEND_LCD_STATE, 0, RequestSendLcdState },
    { VRIL_REQUEST_EXT_HANGUP_ASAP, 0, nullptr },
    // channel 1
    { VRIL_REQUEST_RADIO_POWER, 1, RequestRadioPower },
    { VRIL_REQUEST_SEND_USSD, 1, nullptr },
    { VRIL_REQUEST_CANCEL_USSD, 1, nullptr },
    { VRIL_REQUEST_GET_CLIR, 1, nullptr },  // RequestGetClir
    { VRIL_REQUEST_SET_CLIR, 1, nullptr },  // RequestSetClir
    { VRIL_REQUEST_QUERY_CALL_FORWARD_STATUS, 1, nullptr },
    { VRIL_REQUEST_SET_CALL_FORWARD, 1, nullptr },
    { VRIL_REQUEST_QUERY_CALL_WAITING, 1, nullptr },
    { VRIL_REQUEST_SET_CALL_WAITING, 1, nullptr },
    { VRIL_REQUEST_SMS_ACKNOWLEDGE, 1, nullptr },
    { VRIL_REQUEST_QUERY_FACILITY_LOCK, 1, nullptr },
    { VRIL_REQUEST_SET_FACILITY_LOCK, 1, nullptr },
    { VRIL_REQUEST_SET_NETWORK_SELECTION_AUTOMATIC, 1, nullptr },
    { VRIL_REQUEST_SET_NETWORK_SELECTION_MANUAL, 1, nullptr },
    { VRIL_REQUEST_QUERY_AVAILABLE_NETWORKS, 1, nullptr },
    { VRIL_REQUEST_QUERY_CLIP, 1, nullptr },
    { VRIL_REQUEST_OEM_HOOK_STRINGS, 1, RequestOemHookStrings },
    { VRIL_REQUEST_SCREEN_STATE, 1, nullptr },  // served before the lookup
    { VRIL_REQUEST_SET_SUPP_SVC_NOTIFICATION, 1, nullptr },
    { VRIL_REQUEST_SET_BAND_MODE, 1, nullptr },
    { VRIL_REQUEST_SET_PREFERRED_NETWORK_TYPE, 1, nullptr },  // RequestSetPreferredNetworkType
    { VRIL_REQUEST_SET_LOCATION_UPDATES, 1, nullptr },
    { VRIL_REQUEST_SET_TTY_MODE, 1, nullptr },
    { VRIL_REQUEST_CDMA_SUBSCRIPTION, 1, nullptr },
    { VRIL_REQUEST_EXIT_EMERGENCY_CALLBACK_MODE, 1, nullptr },
    { VRIL_REQUEST_SET_INITIAL_ATTACH_APN, 1, nullptr },
    { VRIL_REQUEST_SET_UICC_SUBSCRIPTION, 1, nullptr },
    { VRIL_REQUEST_RESERVED_138, 1, nullptr },  // served before the lookup
    { VRIL_REQUEST_SET_UNSOLICITED_RESPONSE_FILTER, 1, RequestSetUnsolicitedResponseFilter },
    { VRIL_REQUEST_SET_PREFERRED_NETWORK_TYPE_ALT, 1, nullptr },  // RequestSetPreferredNetworkType
    { VRIL_REQUEST_EXT_SET_POWER_GRADE, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_EMERGENCY_NUMBER, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_TRANSMIT_POWER, 1, nullptr },
    { VRIL_REQUEST_RRC_CONTROL, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_NETWORK_RAT_AND_SRVDOMAIN_CFG, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_SIM_SLOT_CFG, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_ANT_SWITCH, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_ISMCOEX, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_BAND, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_RAT_COMBINE_PRIO, 1, nullptr },
    { VRIL_REQUEST_IMS_SET_CALL_WAITING, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_ACTIVE_MODEM_MODE, 1, RequestSetActiveModemMode },
    { VRIL_REQUEST_EXT_SWITCH_SIM_SLOT_WITHOUT_RESTART_RILD, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_RAT_RFIC_CHANNEL, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_LTE_RELEASE_VERSION, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_DS_FLOW_NV_WRITE_CFG_PARA, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_CDMA_MODE_SIDE, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_UE_OPERATION_MODE, 1, nullptr },
    { VRIL_REQUEST_EXT_VSIM_POWER, 1, nullptr },
    { VRIL_REQUEST_EXT_NOTIFY_CMODEM_STATUS, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_CT_OOS_COUNT, 1, nullptr },
    { VRIL_REQUEST_IMS_DOMAIN_CONFIG, 1, nullptr },
    { VRIL_REQUEST_VOWIFI_IMSA_MSG, 1, nullptr },
    { VRIL_REQUEST_EXT_GET_CDMA_MODE_SIDE, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_TIME, 1, nullptr },
    { VRIL_REQUEST_SET_VT_LTE_QUALITY_RPT_CFG, 1, nullptr },
    { VRIL_REQUEST_IMS_SET_DM_PCSCF, 1, nullptr },  // RequestSetImsPcscf
    { VRIL_REQUEST_IMS_SET_DM_DYN, 1, nullptr },
    { VRIL_REQUEST_IMS_SET_DM_TIMER, 1, nullptr },
    { VRIL_REQUEST_IMS_SET_DM_SMS, 1, nullptr },
    { VRIL_REQUEST_IMS_SET_NICK_NAME, 1, nullptr },
    { VRIL_REQUEST_IMS_BATTERY_STATUS, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_PSEUDO_INFO, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_CELLULAR_CLOUD_PARA_READY, 1, nullptr },
    { VRIL_REQUEST_ZV_QUERY_AVAILABLE_CSGID, 1, nullptr },
    { VRIL_REQUEST_ZV_SELECT_CSGID, 1, nullptr },
    { VRIL_REQUEST_ZV_SET_WIFI_EMERGENCY_AID, 1, nullptr },
    { VRIL_REQUEST_EXT_SEND_LAA_CMD, 1, nullptr },
    { VRIL_REQUEST_EXT_GET_LAA_STATE, 1, nullptr },
    { VRIL_REQUEST_SET_CARRIER_RESTRICTIONS_ALT, 1, nullptr },
    { VRIL_REQUEST_GET_RCS_SWITCH_STATE, 1, nullptr },
    { VRIL_REQUEST_SET_DM_RCS_CFG, 1, nullptr },
    { VRIL_REQUEST_EXCHANGE_MODEM_INFO, 1, nullptr },
    { VRIL_REQUEST_EXT_GET_CSGIDSRCH_INFO, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_REATTACH_REQUIRED_UNSOL, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_DEEP_NO_DISTURB_SWITCH, 1, nullptr },
    { VRIL_REQUEST_EXT_ACTIVE_BIN_FILE, 1, nullptr },
    { VRIL_REQUEST_EXT_SEND_NVREFRESH, 1, nullptr },
    { VRIL_REQUEST_IMS_SET_PCSCF, 1, nullptr },  // RequestSetImsPcscf
    { VRIL_REQUEST_EXT_SET_NETWORK_SELECTION_SPECIFIC, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_TEMPERATURE_CONTROL, 1, nullptr },
    { VRIL_REQUEST_EXT_DETECT_PLMN, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_LTE_STATE_TYPE, 1, nullptr },
    { VRIL_REQUEST_ZV_SET_NR_OPTION_MODE, 1, nullptr },
    { VRIL_REQUEST_ZV_GET_NR_OPTION_MODE, 1, nullptr },
    { VRIL_REQUEST_ZV_SEND_MUTI_CHIP_SESSION_CONFIG, 1, nullptr },
    { VRIL_REQUEST_ZV_SEND_VSIM_DATA_TO_MODEM, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_NR_SA_STATE, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_RADIO_CFUN_STATE, 1, RequestSetRadioCfunState },
    { VRIL_REQUEST_EXT_GET_CFUN_STATE, 1, RequestGetCfunState },
    { VRIL_REQUEST_EXT_QUICK_CARD_SWITCH, 1, nullptr },
    { VRIL_REQUEST_EXT_GET_ACTIVE_BIN_INFO, 1, nullptr },
    { VRIL_REQUEST_SET_SATELLITE_STATUS, 1, nullptr },
    { VRIL_REQUEST_GET_SATELLITE_STATUS, 1, nullptr },
    { VRIL_REQUEST_EXT_SET_PRIMARY_SLOT, 1, nullptr },
    { VRIL_REQUEST_SET_POWEROFF_MODE, 1, RequestSetPowerOffMode },
    // channel 2
    { VRIL_REQUEST_GET_CURRENT_CALLS, 2, nullptr },
    { VRIL_REQUEST_DIAL, 2, nullptr },
    { VRIL_REQUEST_HANGUP, 2, nullptr },  // RequestHangup
    { VRIL_REQUEST_HANGUP_WAITING_OR_BACKGROUND, 2, nullptr },  // RequestHangupWaitingOrBackground
    { VRIL_REQUEST_HANGUP_FOREGROUND_RESUME_BACKGROUND, 2, nullptr },  // RequestHangupForegroundResumeBackground
    { VRIL_REQUEST_SWITCH_WAITING_OR_HOLDING_AND_ACTIVE, 2, nullptr },  // RequestSwitchWaitingOrHoldingAndActive
    { VRIL_REQUEST_CONFERENCE, 2, nullptr },  // RequestConference
    { VRIL_REQUEST_UDUB, 2, nullptr },  // RequestUdub
    { VRIL_REQUEST_LAST_CALL_FAIL_CAUSE, 2, nullptr },  // RequestLastCsFailCause
    { VRIL_REQUEST_DTMF, 2, nullptr },  // RequestDtmf
    { VRIL_REQUEST_ANSWER, 2, nullptr },
    { VRIL_REQUEST_DTMF_START, 2, nullptr },  // RequestDtmfStart
    { VRIL_REQUEST_DTMF_STOP, 2, nullptr },  // RequestDtmfStop
    { VRIL_REQUEST_SEPARATE_CONNECTION, 2, nullptr },
    { VRIL_REQUEST_SET_MUTE, 2, nullptr },  // RequestSetMute
    { VRIL_REQUEST_GET_MUTE, 2, nullptr },
    { VRIL_REQUEST_OEM_HOOK_RAW, 2, RequestOemHookRaw },
    { VRIL_REQUEST_EXPLICIT_CALL_TRANSFER, 2, nullptr },  // RequestExplicitCallTransfer
    { VRIL_REQUEST_CDMA_FLASH, 2, nullptr },
    { VRIL_REQUEST_CDMA_BURST_DTMF, 2, nullptr },
    { VRIL_REQUEST_EXT_SET_AUDIO_CHANNEL, 2, nullptr },
    { VRIL_REQUEST_EXT_SET_VOICECALL_BACKGROUND_STATE, 2, nullptr },
    { VRIL_REQUEST_EXT_GET_VOICECALL_BACKGROUND_STATE, 2, nullptr },
    { VRIL_REQUEST_IMS_DIAL, 2, nullptr },  // RequestImsDial
    { VRIL_REQUEST_IMS_HANGUP, 2, nullptr },  // RequestHangup
    { VRIL_REQUEST_IMS_HANGUP_WAITING_OR_BACKGROUND, 2, nullptr },  // RequestHangupWaitingOrBackground
    { VRIL_REQUEST_IMS_HANGUP_FOREGROUND_RESUME_BACKGROUND, 2, nullptr },  // RequestHangupForegroundResumeBackground
    { VRIL_REQUEST_IMS_SWITCH_WAITING_OR_HOLDING_AND_ACTIVE, 2, nullptr },  // RequestSwitchWaitingOrHoldingAndActive
    { VRIL_REQUEST_IMS_CONFERENCE, 2, nullptr },  // RequestConference
    { VRIL_REQUEST_IMS_UDUB, 2, nullptr },  // RequestUdub
    { VRIL_REQUEST_IMS_LAST_CALL_FAIL_CAUSE, 2, nullptr },  // RequestLastCsFailCause
    { VRIL_REQUEST_EXT_IMS_ANSWER, 2, nullptr },  // RequestImsAnswer
    { VRIL_REQUEST_IMS_DTMF, 2, nullptr },  // RequestDtmf
    { VRIL_REQUEST_IMS_DTMF_START, 2, nullptr },  // RequestDtmfStart
    { VRIL_REQUEST_IMS_DTMF_STOP, 2, nullptr },  // RequestDtmfStop
    { VRIL_REQUEST_IMS_EXPLICIT_CALL_TRANSFER, 2, nullptr },  // RequestExplicitCallTransfer
    { VRIL_REQUEST_IMS_SET_MUTE, 2, nullptr },  // RequestSetMute
    { VRIL_REQUEST_IMS_ADD_CONFERENCE_MEMBER, 2, nullptr },
    { VRIL_REQUEST_IMS_SET_CLIR, 2, nullptr },  // RequestSetClir
    { VRIL_REQUEST_IMS_MODIFY_CALL_INITIATE, 2, nullptr },
    { VRIL_REQUEST_IMS_MODIFY_CALL_CONFIRM, 2, nullptr },
    { VRIL_REQUEST_EXT_SET_VOICE_PREFER, 2, nullptr },
    { VRIL_REQUEST_IMS_ENHANCE_CONFERENCE_DIAL, 2, nullptr },
    { VRIL_REQUEST_IMS_HANGUP_ONE_IN_ENHANCE_CONFERENCE, 2, nullptr },
    { VRIL_REQUEST_IMS_MERGE_ENHANCE_CONFERENCE, 2, nullptr },
    { VRIL_REQUEST_IMS_ADD_ENHANCE_CONFERENCE_MEMBER, 2, nullptr },  // RequestAddEnhanceConferenceMember
    { VRIL_REQUEST_SET_IMS_SWITCH, 2, nullptr },
    { VRIL_REQUEST_GET_IMS_SWITCH, 2, nullptr },
    { VRIL_REQUEST_IMS_REJ_CALL, 2, nullptr },  // RequestRejectCall
    { VRIL_REQUEST_EXT_REJ_CALL, 2, nullptr },  // RequestRejectCall
    { VRIL_REQUEST_IMS_CHANNEL_INFO, 2, nullptr },  // RequestChannelInfo
    { VRIL_REQUEST_EXT_CHANNEL_INFO, 2, nullptr },  // RequestChannelInfo
    { VRIL_REQUEST_IMS_REGISTER, 2, nullptr },
    { VRIL_REQUEST_ZV_IMS_LAST_CALL_CAUSE, 2, nullptr },
    { VRIL_REQUEST_ZV_SET_IMSVT_CAPABILITY, 2, nullptr },
    { VRIL_REQUEST_SWITCH_WAITING_OR_HOLDING_AND_ACTIVE_WITH_TYPE, 2, nullptr },  // RequestImsSwitchWaitingOrHoldingAndActiveWithType
    { VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS_ALT, 2, nullptr },  // RequestGetCurrentImsCalls
    { VRIL_REQUEST_VOLTE_IMPI, 2, nullptr },
    { VRIL_REQUEST_VOLTE_DOMAIN, 2, nullptr },
    { VRIL_REQUEST_EXT_CANCEL_IMS_VIDEO_CALL, 2, nullptr },
    { VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS_V1_2, 2, nullptr },  // RequestGetCurrentImsCalls
    { VRIL_REQUEST_EXT_GET_CURRENT_CALLS_V1_2, 2, nullptr },
    { VRIL_REQUEST_EXT_IMS_SET_RTT_STATUS, 2, nullptr },
    { VRIL_REQUEST_EXT_IMS_ANSWER_V1_3, 2, nullptr },  // RequestImsAnswer
    { VRIL_REQUEST_EXT_IMS_DIAL_V1_3, 2, nullptr },  // RequestImsDial
    { VRIL_REQUEST_EXT_IMS_SWITCH_WAITING_OR_HOLDING_AND_ACTIVE_WITH_TYPE_V1_3, 2, nullptr },  // RequestImsSwitchWaitingOrHoldingAndActiveWithType
    { VRIL_REQUEST_EXT_IMS_RTT_MODIFY, 2, nullptr },
    { VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS_V1_3, 2, nullptr },  // RequestGetCurrentImsCalls
    { VRIL_REQUEST_SET_IMS_REG_ERR_REPORT, 2, nullptr },
    { VRIL_REQUEST_EXT_IMS_DIAL_ALT, 2, nullptr },  // RequestImsDial
    { VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS_ALT2, 2, nullptr },  // RequestGetCurrentImsCalls
    { VRIL_REQUEST_EXT_SET_VOLTE_ENCRYPT_CALL_SWITCH, 2, nullptr },
    { VRIL_REQUEST_EXT_EMERGENCY_DIAL, 2, nullptr },
    { VRIL_REQUEST_EXT_SET_VONR_SWITCH, 2, nullptr },
    // channel 3
    { VRIL_REQUEST_SIM_IO, 3, nullptr },
    { VRIL_REQUEST_START_LCE, 3, nullptr },
    { VRIL_REQUEST_PULL_LCEDATA, 3, nullptr },
    { VRIL_REQUEST_SET_SIM_CARD_POWER, 3, nullptr },
    { VRIL_REQUEST_EXT_GET_SIM_MATCHED_FILE, 3, nullptr },
    { VRIL_REQUEST_EXT_GET_CARDTRAY_INFO, 3, nullptr },
    // channel 4
    { VRIL_REQUEST_GET_SIM_STATUS, 4, nullptr },
    { VRIL_REQUEST_ENTER_SIM_PIN, 4, nullptr },  // RequestEnterSimPin
    { VRIL_REQUEST_ENTER_SIM_PUK, 4, nullptr },  // RequestEnterSimPin
    { VRIL_REQUEST_ENTER_SIM_PIN2, 4, nullptr },  // RequestEnterSimPin2
    { VRIL_REQUEST_ENTER_SIM_PUK2, 4, nullptr },  // RequestEnterSimPin2
    { VRIL_REQUEST_CHANGE_SIM_PIN, 4, nullptr },
    { VRIL_REQUEST_CHANGE_SIM_PIN2, 4, nullptr },
    { VRIL_REQUEST_ENTER_NETWORK_DEPERSONALIZATION, 4, nullptr },
    { VRIL_REQUEST_CHANGE_BARRING_PASSWORD, 4, nullptr },
    { VRIL_REQUEST_WRITE_SMS_TO_SIM, 4, nullptr },
    { VRIL_REQUEST_DELETE_SMS_ON_SIM, 4, nullptr },
    { VRIL_REQUEST_STK_SEND_ENVELOPE_COMMAND, 4, nullptr },
    { VRIL_REQUEST_STK_SEND_TERMINAL_RESPONSE, 4, nullptr },
    { VRIL_REQUEST_STK_HANDLE_CALL_SETUP_REQUESTED_FROM_SIM, 4, nullptr },
    { VRIL_REQUEST_CDMA_WRITE_SMS_TO_RUIM, 4, nullptr },
    { VRIL_REQUEST_CDMA_DELETE_SMS_ON_RUIM, 4, nullptr },
    { VRIL_REQUEST_REPORT_STK_SERVICE_IS_RUNNING, 4, nullptr },
    { VRIL_REQUEST_STK_SEND_ENVELOPE_WITH_STATUS, 4, nullptr },
    { VRIL_REQUEST_SIM_TRANSMIT_APDU_BASIC, 4, nullptr },
    { VRIL_REQUEST_SIM_OPEN_CHANNEL, 4, nullptr },
    { VRIL_REQUEST_SIM_CLOSE_CHANNEL, 4, nullptr },
    { VRIL_REQUEST_SIM_TRANSMIT_APDU_CHANNEL, 4, nullptr },
    { VRIL_REQUEST_SIM_AUTHENTICATION, 4, nullptr },
    { VRIL_REQUEST_EXT_SIM_OPEN_CHANNEL_WITH_P2, 4, nullptr },
    { VRIL_REQUEST_EXT_VSIM_SET_SIM_STATE, 4, nullptr },
    { VRIL_REQUEST_UPDATE_UICC_FILE, 4, nullptr },
    { VRIL_REQUEST_EXT_SET_SIMSLOTS_MAPPING, 4, nullptr },
    { VRIL_REQUEST_EXT_SET_SIM_REPOWER_FLAG, 4, nullptr },
    { VRIL_REQUEST_EXT_SET_SIM_CARD_LAST_ICCID, 4, nullptr },
    // channel 5
    { VRIL_REQUEST_SEND_SMS, 5, nullptr },
    { VRIL_REQUEST_SEND_SMS_EXPECT_MORE, 5, nullptr },
    { VRIL_REQUEST_SETUP_DATA_CALL, 5, nullptr },
    { VRIL_REQUEST_DEACTIVATE_DATA_CALL, 5, nullptr },  // RequestDeactivateDataCallPreproc
    { VRIL_REQUEST_LAST_DATA_CALL_FAIL_CAUSE, 5, nullptr },
    { VRIL_REQUEST_DATA_CALL_LIST, 5, RequestDataCallList },
    { VRIL_REQUEST_CDMA_SEND_SMS, 5, nullptr },  // RequestCdmaSendSms
    { VRIL_REQUEST_GSM_GET_BROADCAST_SMS_CONFIG, 5, nullptr },
    { VRIL_REQUEST_GSM_SET_BROADCAST_SMS_CONFIG, 5, nullptr },
    { VRIL_REQUEST_GSM_SMS_BROADCAST_ACTIVATION, 5, nullptr },
    { VRIL_REQUEST_GET_SMSC_ADDRESS, 5, nullptr },
    { VRIL_REQUEST_SET_SMSC_ADDRESS, 5, nullptr },
    { VRIL_REQUEST_REPORT_SMS_MEMORY_STATUS, 5, nullptr },
    { VRIL_REQUEST_IMS_SEND_SMS, 5, nullptr },
    { VRIL_REQUEST_SET_DATA_PROFILE, 5, nullptr },
    { VRIL_REQUEST_CDMA_SEND_SMS_ALT, 5, nullptr },  // RequestCdmaSendSms
    { VRIL_REQUEST_RESET_ALL_CONNECTIONS_ALT, 5, nullptr },  // RequestResetAllConnections
    { VRIL_REQUEST_MODIFY_DATA_PROFILE, 5, nullptr },
    { VRIL_REQUEST_DATA_CONNECTION_DETACH, 5, nullptr },
    { VRIL_REQUEST_EXT_DATA_CONNECTION_ATTACH, 5, nullptr },
    { VRIL_REQUEST_GET_DATA_PROFILE, 5, nullptr },
    { VRIL_REQUEST_EXT_SET_LONG_MESSAGE, 5, nullptr },
    { VRIL_REQUEST_EXT_CGSMS_MESSAGE, 5, nullptr },
    { VRIL_REQUEST_RESET_ALL_CONNECTIONS, 5, nullptr },  // RequestResetAllConnections
    { VRIL_REQUEST_SET_DS_FLOW_REPORT_FLAG, 5, nullptr },
    { VRIL_REQUEST_EXT_AP_SET_DS_FLOW_CONFIG, 5, nullptr },
    { VRIL_REQUEST_GET_DS_FLOW_NV_WRITE_CFG_PARA, 5, nullptr },
    { VRIL_REQUEST_SETUP_DATA_CALL_EMERGENCY, 5, nullptr },
    { VRIL_REQUEST_EXT_DEACTIVATE_DATA_CALL_EMERGENCY, 5, nullptr },
    { VRIL_REQUEST_ZV_INFORM_MODEM_TETHER_STATUS, 5, nullptr },
    { VRIL_REQUEST_SET_DATA_SWITCH, 5, nullptr },
    { VRIL_REQUEST_SET_DATA_ROAM_SWITCH, 5, nullptr },
    { VRIL_REQUEST_EXT_SET_IMS_SMS_CONFIG, 5, nullptr },
    { VRIL_REQUEST_EXT_GET_IMS_SMS_CONFIG, 5, nullptr },
};

static_assert(std::size(g_requestCmdArray4AtChan) == 316);
static_assert(std::size(g_requestCmdArray6AtChan) == 317);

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
static_assert(std::size(g_simRelatedCmdTab) == SIM_RELATED_CMD_TAB_SIZE);

extern "C" {

const RequestCmdEntry *GetRequestCmd4AtChanTbl(void)
{
    return g_requestCmdArray4AtChan;
}

int32_t GetRequestCmd4AtChanTblSize(void)
{
    return static_cast<int32_t>(std::size(g_requestCmdArray4AtChan));
}

const RequestCmdEntry *GetRequestCmd6AtChanTbl(void)
{
    return g_requestCmdArray6AtChan;
}

int32_t GetRequestCmd6AtChanTblSize(void)
{
    return static_cast<int32_t>(std::size(g_requestCmdArray6AtChan));
}

const RequestCmdEntry *GetRequestCmdTbl(void)
{
    return IsSupportSixAtChan() ? GetRequestCmd6AtChanTbl() : GetRequestCmd4AtChanTbl();
}

int32_t GetRequestCmdTblSize(void)
{
    return IsSupportSixAtChan() ? GetRequestCmd6AtChanTblSize() : GetRequestCmd4AtChanTblSize();
}

const RequestCmdEntry *FindRequestCmdEntry(int32_t requestId)
{
    const RequestCmdEntry *table = GetRequestCmdTbl();
    int32_t count = GetRequestCmdTblSize();
    for (int32_t i = 0; i < count; ++i) {
        if (table[i].requestId == requestId) {
            return &table[i];
        }
    }
    return nullptr;
}

// No request is served through the satellite table in this build.
const RequestCmdEntry *GetTtsRequestCmdTbl(void)
{
    return nullptr;
}

int32_t GetTtsRequestCmdTblSize(void)
{
    return 0;
}

} // extern "C"
