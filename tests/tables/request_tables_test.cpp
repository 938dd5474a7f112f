// The routing tables, the admission lists and the request names, checked
// against expected tables written out independently, id by id (the routes
// in request_tables_expected.h, shared with the routing test).
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "request_tables.h"
#include "request_tables_expected.h"
#include "vril_request_ids.h"
#include "vril_unsol_ids.h"

// Enumerators are the names of the name table with their prefix, and the
// stated names for the ids it does not name: checked when this compiles.
static_assert(VRIL_REQUEST_GET_SIM_STATUS == 1);
static_assert(VRIL_REQUEST_VOICE_REGISTRATION_STATE == 20);
static_assert(VRIL_REQUEST_ALLOW_DATA == 123);
static_assert(VRIL_REQUEST_RESERVED_138 == 138);
static_assert(VRIL_REQUEST_SET_UNSOLICITED_RESPONSE_FILTER == 139);
static_assert(VRIL_REQUEST_SET_PREFERRED_NETWORK_TYPE_ALT == 155);
static_assert(VRIL_REQUEST_EXT_RESTART_RILD == 541);
static_assert(VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS == 580);
static_assert(VRIL_REQUEST_RESERVED_603 == 603);
static_assert(VRIL_REQUEST_SET_CARRIER_RESTRICTIONS == 136);
static_assert(VRIL_REQUEST_SET_CARRIER_RESTRICTIONS_ALT == 702);
static_assert(VRIL_REQUEST_IMS_RESTRAT_RILD == 731);
static_assert(VRIL_REQUEST_RESPONSE_ACKNOWLEDGEMENT == 800);
static_assert(VRIL_REQUEST_SET_POWEROFF_MODE == 816);
static_assert(VRIL_UNSOL_RESPONSE_RADIO_STATE_CHANGED == 1000);
static_assert(VRIL_UNSOL_EMERGENCY_NUMBER_LIST == 1051);
static_assert(VRIL_UNSOL_IMS_NETWORK_STATE_CHANGED == 2001);
static_assert(VRIL_UNSOL_EXT_RIL_ZQD_IND == 2017);
static_assert(VRIL_UNSOL_NETWORK_REJECT_CASE == 2026);
static_assert(VRIL_UNSOL_RESERVED_2029 == 2029);
static_assert(VRIL_UNSOL_EXT_DSDS_VERSION == 2140);
static_assert(VRIL_UNSOL_EXT_SATELLITE_STATUS == 2141);

namespace {

using expected_routes::ChannelIds;
using expected_routes::kExpected4AtChan;
using expected_routes::kExpected6AtChan;

struct NamedId {
    int32_t id;
    const char *name;
};

const std::vector<int32_t> kRadioOff = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 28, 29, 30,
    31, 32, 33, 34, 35, 36, 37, 40, 42, 43, 45, 46, 47, 49, 50, 51, 52, 53, 54, 55, 59, 60, 61, 62, 63, 64,
    65, 66, 69, 70, 71, 72, 73, 74, 75, 76, 78, 80, 81, 82, 83, 89, 91, 95, 98, 99, 100, 101, 102, 103, 104,
    107, 110, 111, 112, 113, 114, 115, 116, 117, 121, 122, 123, 125, 128, 133, 135, 136, 137, 138, 139, 140,
    144, 145, 155, 158, 500, 517, 519, 521, 522, 527, 528, 532, 534, 535, 536, 537, 550, 551, 552, 555, 556,
    558, 564, 565, 568, 573, 574, 579, 580, 581, 582, 583, 584, 585, 586, 587, 590, 591, 592, 593, 594, 597,
    598, 599, 605, 606, 607, 608, 609, 611, 612, 613, 614, 615, 617, 619, 620, 624, 625, 626, 627, 628, 630,
    633, 634, 635, 636, 637, 638, 639, 640, 641, 642, 643, 644, 645, 646, 648, 649, 650, 651, 653, 654, 655,
    656, 657, 658, 659, 660, 661, 662, 663, 664, 666, 667, 673, 674, 675, 676, 677, 678, 679, 680, 681, 682,
    683, 684, 685, 686, 689, 690, 693, 694, 697, 698, 700, 702, 703, 704, 705, 707, 710, 711, 712, 713, 714,
    715, 716, 717, 718, 719, 720, 721, 722, 723, 724, 725, 726, 727, 729, 732, 733, 734, 735, 736, 738, 739,
    740, 741, 742, 744, 745, 746, 747, 748, 749, 750, 751, 752, 753, 754, 755, 760, 762, 763, 764, 765, 769,
    772, 797, 810, 812, 816
};

const std::vector<int32_t> kRadioOffInClInterwork = {
    1, 2, 3, 4, 5, 6, 7, 8, 11, 19, 23, 28, 42, 43, 44, 45, 46, 47, 51, 59, 60, 61, 63, 64, 67, 68, 69, 70,
    71, 73, 74, 98, 100, 101, 103, 107, 111, 114, 115, 116, 117, 123, 128, 138, 139, 140, 155, 158, 517, 521,
    522, 527, 528, 532, 534, 535, 536, 537, 550, 552, 558, 564, 565, 568, 573, 574, 598, 599, 606, 607, 608,
    609, 611, 624, 625, 626, 627, 628, 630, 643, 644, 645, 646, 648, 649, 653, 654, 655, 656, 657, 663, 667,
    673, 690, 697, 698, 711, 712, 715, 716, 717, 721, 729, 734, 735, 736, 738, 740, 741, 742, 745, 749, 751,
    761, 762, 763, 764, 765, 772, 797, 816, 1009, 1012, 1013, 1014, 1015, 1017, 1019, 2026, 2029
};

const std::vector<int32_t> kSimSwitch = {
    1, 2, 3, 6, 7, 8
};

const std::vector<int32_t> kSimRelated = {
    1, 2, 3, 4, 5, 6, 7, 8, 11, 28, 63, 64, 69, 70, 71, 96, 97, 103, 107, 114, 115, 116, 125, 527, 535, 550,
    568, 573, 574, 611, 617, 618, 619, 620, 621, 653, 664, 732, 745
};

// Ids that share one handler, in both layouts.
const std::vector<std::vector<int32_t>> kSharedHandlerGroups = {
    { 2, 3 },
    { 4, 5 },
    { 12, 581 },
    { 13, 582 },
    { 14, 583 },
    { 15, 584 },
    { 16, 585 },
    { 17, 586 },
    { 18, 587 },
    { 24, 591 },
    { 31, 613 },
    { 32, 614 },
    { 49, 592 },
    { 50, 593 },
    { 53, 597 },
    { 72, 594 },
    { 73, 155 },
    { 74, 158 },
    { 87, 147 },
    { 108, 577 },
    { 112, 500 },
    { 170, 553 },
    { 579, 724, 746 },
    { 580, 707, 719, 727, 747 },
    { 590, 723 },
    { 617, 664, 732 },
    { 638, 641 },
    { 662, 744 },
    { 669, 670 },
    { 671, 672 },
    { 674, 733 },
    { 700, 725 },
};

// Every (id, name) pair of the request-name table; 800 is found under its first name.
const NamedId kNames[] = {
    { 1, "GET_SIM_STATUS" },
    { 2, "ENTER_SIM_PIN" },
    { 3, "ENTER_SIM_PUK" },
    { 4, "ENTER_SIM_PIN2" },
    { 5, "ENTER_SIM_PUK2" },
    { 6, "CHANGE_SIM_PIN" },
    { 7, "CHANGE_SIM_PIN2" },
    { 8, "ENTER_NETWORK_DEPERSONALIZATION" },
    { 9, "GET_CURRENT_CALLS" },
    { 10, "DIAL" },
    { 11, "GET_IMSI" },
    { 12, "HANGUP" },
    { 13, "HANGUP_WAITING_OR_BACKGROUND" },
    { 14, "HANGUP_FOREGROUND_RESUME_BACKGROUND" },
    { 15, "SWITCH_WAITING_OR_HOLDING_AND_ACTIVE" },
    { 16, "CONFERENCE" },
    { 17, "UDUB" },
    { 18, "LAST_CALL_FAIL_CAUSE" },
    { 19, "SIGNAL_STRENGTH" },
    { 20, "VOICE_REGISTRATION_STATE" },
    { 21, "DATA_REGISTRATION_STATE" },
    { 22, "OPERATOR" },
    { 23, "RADIO_POWER" },
    { 24, "DTMF" },
    { 25, "SEND_SMS" },
    { 26, "SEND_SMS_EXPECT_MORE" },
    { 27, "SETUP_DATA_CALL" },
    { 28, "SIM_IO" },
    { 29, "SEND_USSD" },
    { 30, "CANCEL_USSD" },
    { 31, "GET_CLIR" },
    { 32, "SET_CLIR" },
    { 33, "QUERY_CALL_FORWARD_STATUS" },
    { 34, "SET_CALL_FORWARD" },
    { 35, "QUERY_CALL_WAITING" },
    { 36, "SET_CALL_WAITING" },
    { 37, "SMS_ACKNOWLEDGE" },
    { 38, "GET_IMEI" },
    { 39, "GET_IMEISV" },
    { 40, "ANSWER" },
    { 41, "DEACTIVATE_DATA_CALL" },
    { 42, "QUERY_FACILITY_LOCK" },
    { 43, "SET_FACILITY_LOCK" },
    { 44, "CHANGE_BARRING_PASSWORD" },
    { 45, "QUERY_NETWORK_SELECTION_MODE" },
    { 46, "SET_NETWORK_SELECTION_AUTOMATIC" },
    { 47, "SET_NETWORK_SELECTION_MANUAL" },
    { 48, "QUERY_AVAILABLE_NETWORKS" },
    { 49, "DTMF_START" },
    { 50, "DTMF_STOP" },
    { 51, "BASEBAND_VERSION" },
    { 52, "SEPARATE_CONNECTION" },
    { 53, "SET_MUTE" },
    { 54, "GET_MUTE" },
    { 55, "QUERY_CLIP" },
    { 56, "LAST_DATA_CALL_FAIL_CAUSE" },
    { 57, "DATA_CALL_LIST" },
    { 58, "RESET_RADIO" },
    { 59, "OEM_HOOK_RAW" },
    { 60, "OEM_HOOK_STRINGS" },
    { 61, "SCREEN_STATE" },
    { 62, "SET_SUPP_SVC_NOTIFICATION" },
    { 63, "WRITE_SMS_TO_SIM" },
    { 64, "DELETE_SMS_ON_SIM" },
    { 65, "SET_BAND_MODE" },
    { 66, "QUERY_AVAILABLE_BAND_MODE" },
    { 67, "STK_GET_PROFILE" },
    { 68, "STK_SET_PROFILE" },
    { 69, "STK_SEND_ENVELOPE_COMMAND" },
    { 70, "STK_SEND_TERMINAL_RESPONSE" },
    { 71, "STK_HANDLE_CALL_SETUP_REQUESTED_FROM_SIM" },
    { 72, "EXPLICIT_CALL_TRANSFER" },
    { 73, "SET_PREFERRED_NETWORK_TYPE" },
    { 74, "GET_PREFERRED_NETWORK_TYPE" },
    { 75, "GET_NEIGHBORING_CELL_IDS" },
    { 76, "SET_LOCATION_UPDATES" },
    { 77, "CDMA_SET_SUBSCRIPTION_SOURCE" },
    { 78, "CDMA_SET_ROAMING_PREFERENCE" },
    { 79, "CDMA_QUERY_ROAMING_PREFERENCE" },
    { 80, "SET_TTY_MODE" },
    { 81, "QUERY_TTY_MODE" },
    { 82, "CDMA_SET_PREFERRED_VOICE_PRIVACY_MODE" },
    { 83, "CDMA_QUERY_PREFERRED_VOICE_PRIVACY_MODE" },
    { 84, "CDMA_FLASH" },
    { 85, "CDMA_BURST_DTMF" },
    { 86, "CDMA_VALIDATE_AND_WRITE_AKEY" },
    { 87, "CDMA_SEND_SMS" },
    { 88, "CDMA_SMS_ACKNOWLEDGE" },
    { 89, "GSM_GET_BROADCAST_SMS_CONFIG" },
    { 90, "GSM_SET_BROADCAST_SMS_CONFIG" },
    { 91, "GSM_SMS_BROADCAST_ACTIVATION" },
    { 92, "CDMA_GET_BROADCAST_SMS_CONFIG" },
    { 93, "CDMA_SET_BROADCAST_SMS_CONFIG" },
    { 94, "CDMA_SMS_BROADCAST_ACTIVATION" },
    { 95, "CDMA_SUBSCRIPTION" },
    { 96, "CDMA_WRITE_SMS_TO_RUIM" },
    { 97, "CDMA_DELETE_SMS_ON_RUIM" },
    { 98, "DEVICE_IDENTITY" },
    { 99, "EXIT_EMERGENCY_CALLBACK_MODE" },
    { 100, "GET_SMSC_ADDRESS" },
    { 101, "SET_SMSC_ADDRESS" },
    { 102, "REPORT_SMS_MEMORY_STATUS" },
    { 103, "REPORT_STK_SERVICE_IS_RUNNING" },
    { 104, "CDMA_GET_SUBSCRIPTION_SOURCE" },
    { 105, "ISIM_AUTHENTICATION" },
    { 106, "ACKNOWLEDGE_INCOMING_GSM_SMS_WITH_PDU" },
    { 107, "STK_SEND_ENVELOPE_WITH_STATUS" },
    { 108, "VOICE_RADIO_TECH" },
    { 109, "GET_CELL_INFO_LIST" },
    { 110, "SET_UNSOL_CELL_INFO_LIST_RATE" },
    { 111, "SET_INITIAL_ATTACH_APN" },
    { 112, "IMS_REGISTRATION_STATE" },
    { 113, "IMS_SEND_SMS" },
    { 114, "SIM_TRANSMIT_APDU_BASIC" },
    { 115, "SIM_OPEN_CHANNEL" },
    { 116, "SIM_CLOSE_CHANNEL" },
    { 117, "SIM_TRANSMIT_APDU_CHANNEL" },
    { 118, "NV_READ_ITEM" },
    { 119, "NV_WRITE_ITEM" },
    { 120, "NV_WRITE_CDMA_PRL" },
    { 121, "NV_RESET_CONFIG" },
    { 122, "SET_UICC_SUBSCRIPTION" },
    { 123, "ALLOW_DATA" },
    { 124, "GET_HARDWARE_CONFIG" },
    { 125, "SIM_AUTHENTICATION" },
    { 126, "GET_DC_RT_INFO" },
    { 127, "SET_DC_RT_INFO_RATE" },
    { 128, "SET_DATA_PROFILE" },
    { 129, "SHUTDOWN" },
    { 130, "GET_RADIO_CAPABILITY" },
    { 131, "SET_RADIO_CAPABILITY" },
    { 132, "START_LCE" },
    { 133, "STOP_LCE" },
    { 134, "PULL_LCEDATA" },
    { 135, "GET_ACTIVITY_INFO" },
    { 136, "SET_CARRIER_RESTRICTIONS" },
    { 137, "GET_CARRIER_RESTRICTIONS" },
    { 140, "SET_SIM_CARD_POWER" },
    { 141, "SET_CARRIER_INFO_IMSI_ENCRYPTION" },
    { 500, "IMS_REGISTRATION_STATE_EXT" },
    { 517, "EXT_SET_POWER_GRADE" },
    { 519, "EXT_SET_AUDIO_CHANNEL" },
    { 533, "EXT_GET_LOCATION_INFO" },
    { 536, "EXT_IMPACT_ANT_DEVSTATE" },
    { 546, "MODIFY_DATA_PROFILE" },
    { 547, "DATA_CONNECTION_DETACH" },
    { 548, "EXT_DATA_CONNECTION_ATTACH" },
    { 549, "GET_DATA_PROFILE" },
    { 550, "EXT_GET_SIM_CAPACITY" },
    { 551, "EXT_SET_LONG_MESSAGE" },
    { 552, "EXT_CGSMS_MESSAGE" },
    { 553, "RESET_ALL_CONNECTIONS" },
    { 554, "RRC_CONTROL" },
    { 555, "EXT_SET_VOICECALL_BACKGROUND_STATE" },
    { 556, "EXT_GET_VOICECALL_BACKGROUND_STATE" },
    { 558, "EXT_SET_NETWORK_RAT_AND_SRVDOMAIN_CFG" },
    { 564, "EXT_SET_SIM_SLOT_CFG" },
    { 573, "EXT_VSIM_SET_SIM_STATE" },
    { 574, "EXT_VSIM_GET_SIM_STATE" },
    { 577, "EXT_GET_SYSTEM_INFO_EX" },
    { 578, "EXT_GET_PLMN_INFO" },
    { 579, "IMS_DIAL" },
    { 580, "VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS" },
    { 581, "IMS_HANGUP" },
    { 584, "IMS_SWITCH_WAITING_OR_HOLDING_AND_ACTIVE" },
    { 585, "IMS_CONFERENCE" },
    { 586, "IMS_UDUB" },
    { 587, "IMS_LAST_CALL_FAIL_CAUSE" },
    { 590, "VRIL_REQUEST_EXT_IMS_ANSWER" },
    { 591, "IMS_DTMF" },
    { 592, "IMS_DTMF_START" },
    { 593, "IMS_DTMF_STOP" },
    { 597, "IMS_SET_MUTE" },
    { 605, "GET_IMS_IMPU" },
    { 612, "IMS_ADD_CONFERENCE_MEMBER" },
    { 613, "IMS_GET_CLIR" },
    { 614, "IMS_SET_CLIR" },
    { 615, "IMS_SET_CALL_WAITING" },
    { 618, "UICC_GBA_BOOTSTRAP" },
    { 619, "UPDATE_UICC_FILE" },
    { 620, "GET_UICC_FILE" },
    { 621, "UICC_KS_NAF_AUTH" },
    { 624, "EXT_SET_ACTIVE_MODEM_MODE" },
    { 625, "EXT_GET_DS_FLOW_INFO" },
    { 626, "EXT_CLEAR_DS_FLOW_INFO" },
    { 627, "SET_DS_FLOW_REPORT_FLAG" },
    { 628, "EXT_GET_DEVICE_VERSION" },
    { 630, "EXT_SWITCH_SIM_SLOT_WITHOUT_RESTART_RILD" },
    { 633, "IMS_MODIFY_CALL_INITIATE" },
    { 634, "IMS_MODIFY_CALL_CONFIRM" },
    { 646, "EXT_AP_SET_DS_FLOW_CONFIG" },
    { 648, "EXT_SET_DS_FLOW_NV_WRITE_CFG_PARA" },
    { 649, "GET_DS_FLOW_NV_WRITE_CFG_PARA" },
    { 650, "SET_IMS_SWITCH" },
    { 651, "GET_IMS_SWITCH" },
    { 655, "EXT_SET_UE_OPERATION_MODE" },
    { 656, "EXT_VSIM_POWER" },
    { 660, "IMS_DOMAIN_CONFIG" },
    { 661, "VOWIFI_IMSA_MSG" },
    { 662, "GET_IMS_DOMAIN" },
    { 663, "EXT_GET_CDMA_MODE_SIDE" },
    { 664, "EXT_VOWIFI_UICC_AUTH" },
    { 665, "EXT_QUERY_SERVICE_CELL_BAND" },
    { 666, "EXT_SET_TIME" },
    { 667, "EXT_VSIM_BASEBAND_VERSION" },
    { 668, "SET_VT_LTE_QUALITY_RPT_CFG" },
    { 669, "IMS_REJ_CALL" },
    { 670, "EXT_REJ_CALL" },
    { 671, "IMS_CHANNEL_INFO" },
    { 674, "IMS_SET_DM_PCSCF" },
    { 675, "IMS_SET_DM_DYN" },
    { 676, "IMS_SET_DM_TIMER" },
    { 677, "IMS_SET_DM_SMS" },
    { 678, "IMS_GET_DM_PCSCF" },
    { 679, "IMS_GET_DM_TIMER" },
    { 680, "IMS_GET_DM_DYN" },
    { 681, "IMS_GET_DM_SMS" },
    { 682, "IMS_GET_DM_USER" },
    { 685, "IMS_BATTERY_STATUS" },
    { 686, "IMS_REGISTER" },
    { 688, "EXT_SET_PSEUDO_INFO" },
    { 689, "EXT_SET_CELLULAR_CLOUD_PARA_READY" },
    { 690, "EXT_SIGNAL_STRENGTH" },
    { 691, "ZV_QUERY_AVAILABLE_CSGID" },
    { 692, "ZV_SELECT_CSGID" },
    { 693, "ZV_IMS_LAST_CALL_CAUSE" },
    { 694, "ZV_SET_IMSVT_CAPABILITY" },
    { 695, "ZV_SET_WIFI_EMERGENCY_AID" },
    { 696, "EXT_SEND_LAA_CMD" },
    { 697, "SETUP_DATA_CALL_EMERGENCY" },
    { 698, "EXT_DEACTIVATE_DATA_CALL_EMERGENCY" },
    { 699, "EXT_GET_CELL_INFO_LIST_OTDOA" },
    { 700, "SWITCH_WAITING_OR_HOLDING_AND_ACTIVE_WITH_TYPE" },
    { 701, "EXT_GET_LAA_STATE" },
    { 702, "SET_CARRIER_RESTRICTIONS" },
    { 703, "GET_RCS_SWITCH_STATE" },
    { 704, "SET_DM_RCS_CFG" },
    { 705, "EXCHANGE_MODEM_INFO" },
    { 706, "ZV_INFORM_MODEM_TETHER_STATUS" },
    { 708, "VOLTE_IMPI" },
    { 709, "VOLTE_DOMAIN" },
    { 710, "VRIL_REQUEST_EXT_CANCEL_IMS_VIDEO_CALL" },
    { 711, "SET_DATA_SWITCH" },
    { 712, "SET_DATA_ROAM_SWITCH" },
    { 713, "VRIL_REQUEST_EXT_SET_IMS_SMS_CONFIG" },
    { 714, "VRIL_REQUEST_EXT_GET_IMS_SMS_CONFIG" },
    { 715, "EXT_GET_CSGIDSRCH_INFO" },
    { 716, "EXT_SET_REATTACH_REQUIRED_UNSOL" },
    { 719, "VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS_V1_2" },
    { 720, "VRIL_REQUEST_EXT_GET_CURRENT_CALLS_V1_2" },
    { 721, "EXT_GET_NUM_OF_REC_PSE_BASE_STATION" },
    { 722, "VRIL_REQUEST_EXT_IMS_SET_RTT_STATUS" },
    { 723, "VRIL_REQUEST_EXT_IMS_ANSWER_V1_3" },
    { 724, "VRIL_REQUEST_EXT_IMS_DIAL_V1_3" },
    { 725, "VRIL_REQUEST_EXT_IMS_SWITCH_WAITING_OR_HOLDING_AND_ACTIVE_WITH_TYPE_V1_3" },
    { 726, "VRIL_REQUEST_EXT_IMS_RTT_MODIFY" },
    { 727, "VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS_V1_3" },
    { 731, "IMS_RESTRAT_RILD" },
    { 732, "IMS_UICC_AUTH" },
    { 735, "EXT_GET_SIM_MATCHED_FILE" },
    { 736, "EXT_GET_CARDTRAY_INFO" },
    { 738, "EXT_GET_CAP_OF_REC_PSE_BASESTATION" },
    { 739, "SET_IMS_REG_ERR_REPORT" },
    { 740, "GET_LTE_ATTACH_INFO" },
    { 741, "EXT_SET_ULFREQ_ENABLE" },
    { 745, "EXT_SET_SIMSLOTS_MAPPING" },
    { 750, "EXT_EMERGENCY_DIAL" },
    { 751, "EXT_SET_SIM_REPOWER_FLAG" },
    { 752, "ZV_SET_NR_OPTION_MODE" },
    { 753, "ZV_GET_NR_OPTION_MODE" },
    { 754, "ZV_SEND_MUTI_CHIP_SESSION_CONFIG" },
    { 755, "ZV_SEND_VSIM_DATA_TO_MODEM" },
    { 756, "EXT_SET_NR_SA_STATE" },
    { 757, "EXT_GET_NR_SA_STATE" },
    { 758, "VRIL_REQUEST_EXT_GET_NR_SSB_INFO_LIST" },
    { 760, "ZV_GET_RRC_CONNECTION_STATE" },
    { 765, "EXT_QUICK_CARD_SWITCH" },
    { 772, "EXT_SET_SIM_CARD_LAST_ICCID" },
    { 797, "SET_SATELLITE_STATUS" },
    { 798, "GET_SATELLITE_STATUS" },
    { 799, "SATELLITE_RADIO_POWER" },
    { 800, "RESPONSE_ACKNOWLEDGEMENT" },
    { 801, "GET_SATELLITE_CAPABILITY" },
    { 802, "SATELLITE_DIAL" },
    { 803, "SATELLITE_ANSWER" },
    { 804, "SATELLITE_HANGUP" },
    { 805, "SATELLITE_UDUB" },
    { 806, "SATELLITE_CURRENT_CALLS" },
    { 807, "SATELLITE_SMS_SEND" },
    { 808, "SATE_SMS_EXPECT_MORE" },
    { 809, "SATELLITE_SMS_ACKNOWLEDGE" },
    { 812, "EXT_SET_PRIMARY_SLOT" },
    { 816, "SET_POWEROFF_MODE" },
    { 1000, "UNSOL_RESPONSE_RADIO_STATE_CHANGED" },
    { 1001, "UNSOL_RESPONSE_CALL_STATE_CHANGED" },
    { 1002, "UNSOL_RESPONSE_VOICE_NETWORK_STATE_CHANGED" },
    { 1003, "UNSOL_RESPONSE_NEW_SMS" },
    { 1004, "UNSOL_RESPONSE_NEW_SMS_STATUS_REPORT" },
    { 1005, "UNSOL_RESPONSE_NEW_SMS_ON_SIM" },
    { 1006, "UNSOL_ON_USSD" },
    { 1007, "UNSOL_ON_USSD_REQUEST" },
    { 1008, "UNSOL_NITZ_TIME_RECEIVED" },
    { 1009, "UNSOL_SIGNAL_STRENGTH" },
    { 1010, "UNSOL_DATA_CALL_LIST_CHANGED" },
    { 1011, "UNSOL_SUPP_SVC_NOTIFICATION" },
    { 1012, "UNSOL_STK_SESSION_END" },
    { 1013, "UNSOL_STK_PROACTIVE_COMMAND" },
    { 1014, "UNSOL_STK_EVENT_NOTIFY" },
    { 1015, "UNSOL_STK_CALL_SETUP" },
    { 1016, "UNSOL_SIM_SMS_STORAGE_FULL" },
    { 1017, "UNSOL_SIM_REFRESH" },
    { 1018, "UNSOL_CALL_RING" },
    { 1019, "UNSOL_RESPONSE_SIM_STATUS_CHANGED" },
    { 1020, "UNSOL_RESPONSE_CDMA_NEW_SMS" },
    { 1021, "UNSOL_RESPONSE_NEW_BROADCAST_SMS" },
    { 1022, "UNSOL_CDMA_RUIM_SMS_STORAGE_FULL" },
    { 1023, "UNSOL_RESTRICTED_STATE_CHANGED" },
    { 1024, "UNSOL_ENTER_EMERGENCY_CALLBACK_MODE" },
    { 1025, "UNSOL_CDMA_CALL_WAITING" },
    { 1026, "UNSOL_CDMA_OTA_PROVISION_STATUS" },
    { 1027, "UNSOL_CDMA_INFO_REC" },
    { 1028, "UNSOL_OEM_HOOK_RAW" },
    { 1029, "UNSOL_RINGBACK_TONE" },
    { 1030, "UNSOL_RESEND_INCALL_MUTE" },
    { 1031, "UNSOL_CDMA_SUBSCRIPTION_SOURCE_CHANGED" },
    { 1032, "UNSOL_CDMA_PRL_CHANGED" },
    { 1033, "UNSOL_EXIT_EMERGENCY_CALLBACK_MODE" },
    { 1034, "UNSOL_RIL_CONNECTED" },
    { 1035, "UNSOL_VOICE_RADIO_TECH_CHANGED" },
    { 1036, "UNSOL_CELL_INFO_LIST" },
    { 1037, "UNSOL_RESPONSE_IMS_NETWORK_STATE_CHANGED" },
    { 1038, "UNSOL_UICC_SUBSCRIPTION_STATUS_CHANGED" },
    { 1039, "UNSOL_SRVCC_STATE_NOTIFY" },
    { 1040, "UNSOL_HARDWARE_CONFIG_CHANGED" },
    { 1041, "UNSOL_DC_RT_INFO_CHANGED" },
    { 1042, "UNSOL_RADIO_CAPABILITY" },
    { 1043, "UNSOL_ON_SS" },
    { 1044, "UNSOL_STK_CC_ALPHA_NOTIFY" },
    { 1045, "UNSOL_LCEDATA_RECV" },
    { 1046, "UNSOL_PCO_DATA" },
    { 1047, "UNSOL_MODEM_RESTART" },
    { 1048, "UNSOL_CARRIER_INFO_IMSI_ENCRYPTION" },
    { 1051, "UNSOL_EMERGENCY_NUMBER_LIST" },
    { 2001, "UNSOL_IMS_NETWORK_STATE_CHANGED" },
    { 2016, "EXT_SIMSLOT_CFG" },
    { 2017, "EXT_RIL_ZQD_IND" },
    { 2025, "EXT_ECCNUM" },
    { 2026, "UNSOL_NETWORK_REJECT_CASE" },
    { 2030, "EXT_PLMN_SEARCH_INFO_IND" },
    { 2031, "UNSOL_IMS_RESPONSE_CALL_STATE_CHANGED" },
    { 2032, "UNSOL_IMS_CALL_RING" },
    { 2033, "UNSOL_IMS_RINGBACK_TONE" },
    { 2034, "UNSOL_IMS_RESPONSE_HANDOVER" },
    { 2035, "UNSOL_IMS_SRV_STATUS_UPDATE" },
    { 2038, "UNSOL_IMS_SUPP_SVC_NOTIFICATION" },
    { 2039, "UNSOL_IMS_VOICE_BAND_INFO" },
    { 2043, "EXT_OSTREL_MODEM_RESET_EVENT" },
    { 2046, "EXT_DS_FLOW_INFO_REPORT" },
    { 2047, "EXT_TEE_TASK_TIME_OUT" },
    { 2048, "EXT_DSDS_SIM_STATUS_CHANGED" },
    { 2049, "UNSOL_IMS_RESPONSE_MODIFY_IND" },
    { 2050, "UNSOL_IMS_RESPONSE_MODIFY_END_CAUSE" },
    { 2052, "EXT_HOOK_ZV_VP_STATUS" },
    { 2054, "EXT_EXIST_NETWORK_INFO" },
    { 2055, "EXT_AP_DS_FLOW_INFO_REPORT" },
    { 2056, "UNSOL_IMS_MT_STATUS_REPORT" },
    { 2058, "UNSOL_IMS_CS_REDIAL_NOTIFY" },
    { 2061, "UNSOL_IMSA_VOWIFI_MSG" },
    { 2065, "EXT_LTE_PDCP_INFO" },
    { 2066, "EXT_LTE_RRC_INFO" },
    { 2067, "EXT_CRR_CONN_IND" },
    { 2068, "EXT_RAT_COMBINE_MODE_IND" },
    { 2069, "EXT_SIM_SWITCH" },
    { 2070, "EXT_INIT_LOCINFO" },
    { 2071, "UNSOL_LIMIT_PDP_ACT" },
    { 2072, "UNSOL_IMS_DMCN" },
    { 2073, "UNSOL_IMS_REG_FAILED_INFO" },
    { 2074, "UNSOL_IMS_HOLD_TONE_IND" },
    { 2077, "EXT_SIGNAL_STRENGTH" },
    { 2078, "EXT_RESTRAT_RILD_NV_MATCH" },
    { 2079, "ZV_VT_FLOW_INFO_REPORT" },
    { 2080, "EXT_LAA_STATE" },
    { 2081, "EXT_CALL_ALT_SRV" },
    { 2083, "UNSOL_IMS_REG_TYPE_IND" },
    { 2084, "EXT_SYS_INFO_IND" },
    { 2086, "EXT_DSDS_MODE_STATE" },
    { 2091, "EXT_NCFG_FINISHED_IND" },
    { 2098, "EXT_REC_PSE_BASESTATION_REPORT" },
    { 2099, "UNSOL_IMS_REG_ERR_REPORT" },
    { 2100, "EXT_ULFREQ" },
    { 2101, "EXT_DETECT_PLMN" },
    { 2105, "EXT_SIM_TYPE" },
    { 2107, "EXT_SEARCHED_PLMN_LIST" },
    { 2108, "EXT_TOLVANE_CLOSE" },
    { 2109, "EXT_PASSTHROUGH_STATE" },
    { 2140, "EXT_DSDS_VERSION" },
};

template <size_t N>
std::map<int32_t, int32_t> ExpectedRoutes(const ChannelIds (&layout)[N])
{
    std::map<int32_t, int32_t> routes;
    for (const ChannelIds &group : layout) {
        for (int32_t id : group.ids) {
            EXPECT_TRUE(routes.emplace(id, group.channel).second) << "id " << id << " listed twice";
        }
    }
    return routes;
}

std::map<int32_t, const RequestCmdEntry *> RowsById(const RequestCmdEntry *table, int32_t count)
{
    std::map<int32_t, const RequestCmdEntry *> rows;
    for (int32_t i = 0; i < count; ++i) {
        EXPECT_TRUE(rows.emplace(table[i].requestId, &table[i]).second)
            << "id " << table[i].requestId << " has two rows";
    }
    return rows;
}

struct Layout {
    const char *name;
    const RequestCmdEntry *table;
    int32_t count;
    std::map<int32_t, int32_t> expected;
};

std::vector<Layout> Layouts()
{
    return {
        { "four channels", GetRequestCmd4AtChanTbl(), GetRequestCmd4AtChanTblSize(), ExpectedRoutes(kExpected4AtChan) },
        { "six channels", GetRequestCmd6AtChanTbl(), GetRequestCmd6AtChanTblSize(), ExpectedRoutes(kExpected6AtChan) },
    };
}

std::set<int32_t> Keys(const std::map<int32_t, int32_t> &routes)
{
    std::set<int32_t> keys;
    for (const auto &[id, channel] : routes) {
        keys.insert(id);
    }
    return keys;
}

} // namespace

TEST(RequestTables, EveryRowHasTheExpectedIdAndChannel)
{
    for (const Layout &layout : Layouts()) {
        SCOPED_TRACE(layout.name);
        ASSERT_NE(layout.table, nullptr);
        std::map<int32_t, const RequestCmdEntry *> rows = RowsById(layout.table, layout.count);
        EXPECT_EQ(rows.size(), static_cast<size_t>(layout.count)) << "an id stands in two rows";
        for (const auto &[id, channel] : layout.expected) {
            auto row = rows.find(id);
            if (row == rows.end()) {
                ADD_FAILURE() << "id " << id << " has no row";
                continue;
            }
            EXPECT_EQ(row->second->channel, channel) << "id " << id;
        }
        for (const auto &[id, row] : rows) {
            EXPECT_TRUE(layout.expected.count(id)) << "id " << id << " has a row it should not have";
        }
    }
}

TEST(RequestTables, RowCounts)
{
    EXPECT_EQ(GetRequestCmd4AtChanTblSize(), 316);
    EXPECT_EQ(GetRequestCmd6AtChanTblSize(), 317);
    EXPECT_EQ(ExpectedRoutes(kExpected4AtChan).size(), 316u);
    EXPECT_EQ(ExpectedRoutes(kExpected6AtChan).size(), 317u);
    EXPECT_EQ(GetTtsRequestCmdTblSize(), 3);
}

TEST(RequestTables, LayoutsRouteTheSameIdsBut123And765And769)
{
    std::set<int32_t> four = Keys(ExpectedRoutes(kExpected4AtChan));
    std::set<int32_t> six = Keys(ExpectedRoutes(kExpected6AtChan));
    std::vector<int32_t> onlyFour;
    std::vector<int32_t> onlySix;
    std::set_difference(four.begin(), four.end(), six.begin(), six.end(), std::back_inserter(onlyFour));
    std::set_difference(six.begin(), six.end(), four.begin(), four.end(), std::back_inserter(onlySix));
    EXPECT_EQ(onlyFour, (std::vector<int32_t> { VRIL_REQUEST_ALLOW_DATA }));
    EXPECT_EQ(onlySix, (std::vector<int32_t> { VRIL_REQUEST_EXT_QUICK_CARD_SWITCH, VRIL_REQUEST_EXT_GET_ACTIVE_BIN_INFO }));

    std::map<int32_t, const RequestCmdEntry *> rows6 = RowsById(GetRequestCmd6AtChanTbl(), GetRequestCmd6AtChanTblSize());
    ASSERT_TRUE(rows6.count(765) && rows6.count(769));
    EXPECT_EQ(rows6[765]->channel, 1);
    EXPECT_EQ(rows6[769]->channel, 1);
}

// The SIM requests of channel 2 on four channels run on channel 4 on six.
TEST(RequestTables, SimRequestsMoveFromChannel2To4)
{
    std::map<int32_t, const RequestCmdEntry *> rows4 = RowsById(GetRequestCmd4AtChanTbl(), GetRequestCmd4AtChanTblSize());
    std::map<int32_t, const RequestCmdEntry *> rows6 = RowsById(GetRequestCmd6AtChanTbl(), GetRequestCmd6AtChanTblSize());
    for (int32_t id : { 114, 115, 116, 117, 535, 745 }) {
        ASSERT_TRUE(rows4.count(id) && rows6.count(id)) << id;
        EXPECT_EQ(rows4[id]->channel, 2) << id;
        EXPECT_EQ(rows6[id]->channel, 4) << id;
    }
}

// 20, 21, 61 and 138 are served before the lookup and 603 is not supported:
// their rows only give the channel, in both layouts and for good.
TEST(RequestTables, RowsThatNeverGetAHandler)
{
    for (const Layout &layout : Layouts()) {
        SCOPED_TRACE(layout.name);
        std::map<int32_t, const RequestCmdEntry *> rows = RowsById(layout.table, layout.count);
        for (int32_t id : { 20, 21, 61, 138, 603 }) {
            ASSERT_TRUE(rows.count(id)) << id;
            EXPECT_EQ(rows[id]->handler, nullptr) << id;
        }
    }
}

// Both layouts give an id one handler (41 excepted), and the ids of a
// shared-handler group one and the same handler.
TEST(RequestTables, HandlersAgreeAcrossLayoutsAndGroups)
{
    std::map<int32_t, const RequestCmdEntry *> rows4 = RowsById(GetRequestCmd4AtChanTbl(), GetRequestCmd4AtChanTblSize());
    std::map<int32_t, const RequestCmdEntry *> rows6 = RowsById(GetRequestCmd6AtChanTbl(), GetRequestCmd6AtChanTblSize());
    for (const auto &[id, row] : rows4) {
        if (id == VRIL_REQUEST_DEACTIVATE_DATA_CALL || !rows6.count(id)) {
            continue;
        }
        EXPECT_EQ(row->handler, rows6[id]->handler) << "id " << id;
    }
    for (const auto &group : kSharedHandlerGroups) {
        for (int32_t id : group) {
            ASSERT_TRUE(rows4.count(id) && rows6.count(id)) << id;
            EXPECT_EQ(rows4[id]->handler, rows4[group.front()]->handler) << id;
            EXPECT_EQ(rows6[id]->handler, rows6[group.front()]->handler) << id;
        }
    }
}

TEST(RequestTables, AdmissionListsHoldTheExpectedIds)
{
    struct ListCase {
        const char *name;
        const int32_t *list;
        size_t count;
        size_t expectedCount;
        const std::vector<int32_t> &expected;
    };
    const ListCase cases[] = {
        { "g_radioOffCmdTab", g_radioOffCmdTab, RADIO_OFF_CMD_TAB_SIZE, 274, kRadioOff },
        { "g_radioOffCmdTabInClInterwork", g_radioOffCmdTabInClInterwork, RADIO_OFF_CMD_TAB_IN_CL_INTERWORK_SIZE, 130,
            kRadioOffInClInterwork },
        { "g_simSwitchCmdTab", g_simSwitchCmdTab, SIM_SWITCH_CMD_TAB_SIZE, 6, kSimSwitch },
        { "g_simRelatedCmdTab", g_simRelatedCmdTab, SIM_RELATED_CMD_TAB_SIZE, 39, kSimRelated },
    };
    for (const ListCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.count, c.expectedCount);
        ASSERT_EQ(c.expected.size(), c.expectedCount);
        std::vector<int32_t> stored(c.list, c.list + c.count);
        std::set<int32_t> distinct(stored.begin(), stored.end());
        EXPECT_EQ(distinct.size(), c.count) << "an id stands twice";
        std::vector<int32_t> sorted(stored);
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, c.expected);
    }
}

// How the lists relate to each other and to the routing tables.
TEST(RequestTables, ListsAgainstEachOtherAndTheTables)
{
    std::set<int32_t> radioOff(kRadioOff.begin(), kRadioOff.end());
    std::vector<int32_t> clOnly;
    for (int32_t id : kRadioOffInClInterwork) {
        if (!radioOff.count(id)) {
            clOnly.push_back(id);
        }
    }
    EXPECT_EQ(clOnly, (std::vector<int32_t> { 44, 67, 68, 761, 1009, 1012, 1013, 1014, 1015, 1017, 1019, 2026, 2029 }));

    std::set<int32_t> routed = Keys(ExpectedRoutes(kExpected4AtChan));
    std::set<int32_t> routed6 = Keys(ExpectedRoutes(kExpected6AtChan));
    routed.insert(routed6.begin(), routed6.end());
    std::set<int32_t> unrouted;
    for (const auto *list : { &kRadioOff, &kRadioOffInClInterwork }) {
        for (int32_t id : *list) {
            if (!routed.count(id)) {
                unrouted.insert(id);
            }
        }
    }
    EXPECT_EQ(unrouted, (std::set<int32_t> { 67, 68, 78, 82, 83, 110, 121, 133, 135, 136, 137, 522, 658, 1009, 1012,
        1013, 1014, 1015, 1017, 1019, 2026, 2029 }));

    // The SIM switch refuses SIM status, PIN and depersonalisation requests, all SIM related.
    std::set<int32_t> simRelated(kSimRelated.begin(), kSimRelated.end());
    for (int32_t id : kSimSwitch) {
        EXPECT_TRUE(simRelated.count(id)) << id;
    }
}

TEST(RequestTables, FindRequestCmdEntryGivesTheRowOfTheBuild)
{
    const RequestCmdEntry *table = GetRequestCmdTbl();
    int32_t count = GetRequestCmdTblSize();
    ASSERT_TRUE((table == GetRequestCmd4AtChanTbl() && count == 316) || (table == GetRequestCmd6AtChanTbl() && count == 317));
    for (int32_t i = 0; i < count; ++i) {
        EXPECT_EQ(FindRequestCmdEntry(table[i].requestId), &table[i]);
    }
    for (int32_t id : { 0, -1, 67, 136, 541, 731, 817, 1024, 2029 }) {
        EXPECT_EQ(FindRequestCmdEntry(id), nullptr) << id;
    }
}

// A satellite modem keeps the way back to cellular, the mode and the
// booster's get-info frames, each on its channel and (797, 798) with its
// handler of the build's ordinary table.
TEST(RequestTables, SatelliteTableFollowsTheBuildsLayout)
{
    const RequestCmdEntry *tts = GetTtsRequestCmdTbl();
    ASSERT_NE(tts, nullptr);
    ASSERT_EQ(GetTtsRequestCmdTblSize(), 3);
    const int32_t ids[] = { VRIL_REQUEST_SET_SATELLITE_STATUS, VRIL_REQUEST_GET_SATELLITE_STATUS,
        VRIL_REQUEST_OEM_HOOK_RAW };
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(ids[i]);
        EXPECT_EQ(tts[i].requestId, ids[i]);
        EXPECT_NE(tts[i].handler, nullptr);
        const RequestCmdEntry *ordinary = FindRequestCmdEntry(ids[i]);
        ASSERT_NE(ordinary, nullptr);
        EXPECT_EQ(tts[i].channel, ordinary->channel);
        if (ids[i] != VRIL_REQUEST_OEM_HOOK_RAW) {
            EXPECT_EQ(tts[i].handler, ordinary->handler);
        } else {
            EXPECT_NE(tts[i].handler, ordinary->handler);
        }
    }
}

TEST(RequestNames, EveryNamedIdGivesItsName)
{
    std::set<int32_t> ids;
    for (const NamedId &row : kNames) {
        ids.insert(row.id);
        EXPECT_STREQ(requestToString(row.id), row.name) << "id " << row.id;
    }
    EXPECT_EQ(ids.size(), 396u);
    // Nothing else has a name: 293 request ids and 103 report ids.
    size_t requests = 0;
    size_t reports = 0;
    for (int32_t id = -2; id <= 2200; ++id) {
        if (std::string(requestToString(id)) != "<unknown request>") {
            EXPECT_TRUE(ids.count(id)) << "id " << id << " has a name it should not have";
            (id < 1000 ? requests : reports)++;
        }
    }
    EXPECT_EQ(requests, 293u);
    EXPECT_EQ(reports, 103u);
}

TEST(RequestNames, EdgeCases)
{
    struct NameCase {
        int32_t id;
        const char *name;
    };
    const NameCase cases[] = {
        { 800, "RESPONSE_ACKNOWLEDGEMENT" },
        { 0, "<unknown request>" },
        { 817, "<unknown request>" },
        { 541, "<unknown request>" },   // handled in admission, never logged by name
        { 138, "<unknown request>" },
        { 2029, "<unknown request>" },
        { 1049, "<unknown request>" },
        { -1, "<unknown request>" },
        { 136, "SET_CARRIER_RESTRICTIONS" },
        { 702, "SET_CARRIER_RESTRICTIONS" },
        { 580, "VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS" },  // stored with its prefix
        { 731, "IMS_RESTRAT_RILD" },
        { 2017, "EXT_RIL_ZQD_IND" },
    };
    for (const NameCase &c : cases) {
        EXPECT_STREQ(requestToString(c.id), c.name) << "id " << c.id;
    }
}
