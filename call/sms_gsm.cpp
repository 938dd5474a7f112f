// GSM short messages in PDU mode: the sends (circuit or packet domain, the
// expect-more form and the IMS-wrapped form), the acknowledgement of a
// delivered message towards the network, the incoming-message, status-report
// and message-on-SIM reports, and the modem's SMS options.
//
// Nothing here keeps state: the modem and the host hold every value. PDUs
// are passed through as hexadecimal text and never decoded; the one thing
// checked of them is that they are whole octets of hexadecimal digits, so
// that nothing the host sends can end the PDU early or start a command.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "at_channel.h"
#include "at_tok.h"
#include "at_validator.h"
#include "call_control.h"
#include "call_internal.h"
#include "ext_services.h"
#include "request_payloads.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"
#include "sms_gsm_testing.h"
#include "sms_internal.h"
#include "sms_services.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

namespace {

constexpr const char *PROP_RP_ACK_TPDU_PLMN = "ro.odm.ril.rp_ack_tpdu_plmn";
constexpr size_t PLMN_ITEM_MAX = 6;
constexpr int32_t ZQD_SMS_SEND_FAIL = 600;
// A short record: the kind, 1 and the CMS error (12 bytes).
constexpr size_t ZQD_SMS_SEND_FAIL_WORDS = 3;
constexpr int32_t IMS_SMS_TECH_3GPP = 1;
constexpr int32_t SMS_MEMORY_FULL_CAUSE = 211;
// An SMS-DELIVER-REPORT for RP-ERROR with failure cause D3 (memory capacity exceeded).
constexpr const char *DELIVER_REPORT_MEMORY_FULL = "00D300";
constexpr int32_t DELIVER_REPORT_MEMORY_FULL_LEN = 3;
// An SMS-DELIVER-REPORT for RP-ACK without optional parameters.
constexpr const char *DELIVER_REPORT_ACK = "0000";
constexpr const char *CMD_DIRECT_DELIVERY = "AT+CNMI=1,2,2,1,1";
constexpr size_t SMS_STRINGS_LEN = 2 * sizeof(char *);
constexpr size_t INT_LEN = sizeof(int32_t);
constexpr size_t TWO_INTS_LEN = 2 * sizeof(int32_t);
constexpr size_t COMMAND_LEN = 64;
using CText = MallocPtr<char>;

// ---- sending ----------------------------------------------------------------

// The fault event of a failed send, with the modem's CMS error.
void ReportSendFault(int32_t cmsError)
{
    ReportZqdRecord(ZQD_SMS_SEND_FAIL, { 1, cmsError }, ZQD_SMS_SEND_FAIL_WORDS);
}

// Every failed send: the fault event with the CMS error, then the answer
// record, so the host reads the error even on failure. answeredOk: the modem
// answered a success without the "+CMGS:" line, which the AT layer hands
// out as a failure without an answer; it carries no modem error.
void SendSmsErrProcess(const AtResponse *resp, void *token, bool answeredOk = false)
{
    SendSmsResult result {};
    result.errorCode = answeredOk ? 0 : GetAtCmsError(resp);
    const int32_t cmsError = result.errorCode;
    ReportSendFault(cmsError);
    int32_t error = VRIL_E_GENERIC_FAILURE;
    // These CMS errors are the ones the host knows under its 303/305 code.
    switch (result.errorCode) {
        case 341:
        case 342:
        case 343:
        case 545:
            error = VRIL_E_CME_303_305;
            break;
        default:
            if (GetCurSimStatus() == SIM_STATUS_ABSENT) {
                error = VRIL_E_INVALID_ARGUMENTS;
                result.errorCode = 0;
            }
            break;
    }
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d send sms fail, cms error = %d, error = %d", __func__,
        GetOstrelModemId(), cmsError, error);
    CompleteRequest(token, error, &result, sizeof(result));
}

// +CMGS: <mr>[,"<ackpdu>"]
bool ParseCmgsLine(char *line, SendSmsResult &result)
{
    char *cursor = line;
    if (AtTokStart(&cursor) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "AtTokStart(&line) fail");
        return false;
    }
    if (AtTokNextInt(&cursor, &result.messageRef) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "AtTokNextInt(&line, &response.messageRef) fail");
        return false;
    }
    char *ackPdu = nullptr;
    if (AtTokHasMore(&cursor) && AtTokNextStr(&cursor, &ackPdu) == 0) {
        result.ackPdu = ackPdu;
    }
    return true;
}

struct SmsPdus {
    const char *smsc = nullptr;
    const char *tpdu = nullptr;
};

// pdus holds stringsLen bytes of the host's array {SMSC or NULL, TPDU}. It
// is checked before anything is written for the send (the more-messages
// mode included): false when the request has been answered.
bool TakeSmsPdus(char *const *pdus, size_t stringsLen, void *token, SmsPdus &out)
{
    const char *func = "SendSms";
    if (pdus == nullptr) {
        LogText(ADP_LOG_ERROR, func, "input data is NULL");
        SendSmsErrProcess(nullptr, token);
        return false;
    }
    const char *smsc = stringsLen >= sizeof(char *) ? pdus[0] : nullptr;
    const char *tpdu = stringsLen >= SMS_STRINGS_LEN ? pdus[1] : nullptr;
    if (tpdu == nullptr) {
        LogText(ADP_LOG_ERROR, func, "p_pdu is NULL");
        SendSmsErrProcess(nullptr, token);
        return false;
    }
    if (!IsHexOctets(tpdu, TPDU_HEX_MAX) || (smsc != nullptr && !IsHexOctets(smsc, SMSC_HEX_MAX))) {
        LogText(ADP_LOG_ERROR, func, "pdu is not whole octets of hexadecimal digits or too long");
        // A failed send like any other, but the host's own fault: no modem error.
        SendSmsResult refused {};
        refused.errorCode = -1;
        ReportSendFault(refused.errorCode);
        CompleteRequest(token, VRIL_E_INVALID_ARGUMENTS, &refused, sizeof(refused));
        return false;
    }
    out.smsc = smsc;
    out.tpdu = tpdu;
    return true;
}

void SendSms(const SmsPdus &pdus, void *token)
{
    const char *smsc = pdus.smsc;
    const char *tpdu = pdus.tpdu;
    // The length counts the TPDU octets only; "00" leaves the SMSC to the modem.
    char *cmdText = nullptr;
    char *pduText = nullptr;
    int cmdLen = asprintf(&cmdText, "AT+CMGS=%zu", strlen(tpdu) / 2);
    CText cmd(cmdLen < 0 ? nullptr : cmdText);
    int pduLen = asprintf(&pduText, "%s%s", smsc != nullptr ? smsc : "00", tpdu);
    CText pdu(pduLen < 0 ? nullptr : pduText);
    if (cmd == nullptr || pdu == nullptr) {
        LogText(ADP_LOG_ERROR, __func__, "asprintf fail");
        SendSmsErrProcess(nullptr, token);
        return;
    }
    AtResponse *resp = nullptr;
    int32_t ret = SendSmsAtCommand(cmd.get(), pdu.get(), "+CMGS:", &resp);
    AtResponsePtr guard(resp);
    if (ret != 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, GetOstrelModemId(), ret);
        SendSmsErrProcess(resp, token, ret == AT_ERROR_INVALID_RESPONSE);
        return;
    }
    SendSmsResult result {};
    if (!ParseCmgsLine(resp->intermediates->line, result)) {
        SendSmsErrProcess(resp, token);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, &result, sizeof(result));
}

// The more-messages mode before a send; its outcome does not decide the send.
void SendCmms(int32_t mode)
{
    char cmd[COMMAND_LEN] = {0};
    (void)snprintf(cmd, sizeof(cmd), "AT+CMMS=%d", mode);
    (void)SendAtCommand(cmd, nullptr);
}

// ---- acknowledgement --------------------------------------------------------

bool IsRpAckSmsReport()
{
    const char *hplmn = GetHplmn();
    if (hplmn == nullptr || hplmn[0] == '\0') {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] hplmn len is 0", __func__);
        return false;
    }
    char list[PROPERTY_VALUE_MAX] = {0};
    int32_t len = property_get(PROP_RP_ACK_TPDU_PLMN, list, "");
    if (len <= 0) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] get_rp_ack_tpdu_plmn. read prop failed %d", __func__, len);
        return false;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] get_rp_ack_tpdu_plmn. matched plmn list: %s", __func__, list);
    if (!RpAckPlmnListMatches(list, hplmn)) {
        return false;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] set_rp_ack_tpdu_flg. current plmn match rp-ack tpdu plmn", __func__);
    return true;
}

// What is left to do after an acknowledgement command: a refusal with a CMS
// error puts the direct delivery routing back.
void CheckCnmaResult(int32_t ret, const AtResponse *resp, bool withAnswer)
{
    bool failed = ret != 0 || (withAnswer && (resp == nullptr || resp->success == 0));
    if (!failed) {
        return;
    }
    int32_t cmsError = withAnswer ? GetAtCmsError(resp) : -1;
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] send CNMA error = %d", __func__, cmsError);
    if (cmsError != -1) {
        int32_t reset = SendAtCommand(CMD_DIRECT_DELIVERY, nullptr);
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] reset CNMI result = %d", __func__, reset);
    }
}

void RequestSmsAckSuccess()
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] check if hplmn is in rp-ack sms report plmn list", __func__);
    if (IsRpAckSmsReport() && GetRadioWorkModeWithModemId(GetOstrelModemId()) != RADIO_WORK_MODE_TTS) {
        int32_t ret = SendSmsAtCommand("AT+CNMA=1,2", DELIVER_REPORT_ACK, nullptr, nullptr);
        CheckCnmaResult(ret, nullptr, false);
        return;
    }
    AtResponse *resp = nullptr;
    int32_t ret = SendAtCommand("AT+CNMA=1", &resp);
    AtResponsePtr guard(resp);
    CheckCnmaResult(ret, resp, true);
}

// ---- SMS options ------------------------------------------------------------

// A one-int option payload: at least four bytes, the value within [low, high].
bool TakeOption(const char *func, const void *data, size_t dataLen, int32_t low, int32_t high, int32_t &value)
{
    if (data == nullptr) {
        LogText(ADP_LOG_ERROR, func, "Input param data is NULL");
        return false;
    }
    if (dataLen < INT_LEN) {
        LogText(ADP_LOG_ERROR, func, "Input param dataLen is wrong");
        return false;
    }
    value = ReadInt(data, 0);
    if (value < low || value > high) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d value %d refused", func, GetOstrelModemId(), value);
        return false;
    }
    return true;
}

// Sends an option command; true on a success final line.
bool SendOption(const char *func, const char *cmd)
{
    if (IsOstrelDebugOn()) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] cmd = %s", func, cmd);
    }
    return SendAtCommandExpectOk(func, cmd) == 0;
}

void CompleteOptionError(const char *func, void *token)
{
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] error", func);
    CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
}

// ^IMSSMSCFG: <wifi>,<lte>,<utran>,<gsm>
bool ParseImsSmsCfgLine(char *line, bool &anyEnabled)
{
    static const char *const fieldErrors[] = {
        "AtTokNextInt(&p_line, &wifiImsSmsEnable) error",
        "AtTokNextInt(&p_line, &lteImsSmsEnable) error",
        "AtTokNextInt(&p_line, &utranImsSmsEnable) error",
        "AtTokNextInt(&p_line, &gsmImsSmsEnable) error",
    };
    char *cursor = line;
    if (AtTokStart(&cursor) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "AtTokStart(&p_line) error");
        return false;
    }
    anyEnabled = false;
    for (const char *fieldError : fieldErrors) {
        int32_t enable = 0;
        if (AtTokNextInt(&cursor, &enable) != 0) {
            LogText(ADP_LOG_ERROR, __func__, fieldError);
            return false;
        }
        anyEnabled = anyEnabled || enable != 0;
    }
    return true;
}

void ReportSmsPdu(int32_t unsolId, const char *pdu)
{
    if (pdu == nullptr) {
        return;
    }
    ReportUnsolicited(unsolId, pdu, strlen(pdu));
}

} // namespace

extern "C" {

void RequestSendSms(const void *data, size_t dataLen, void *token)
{
    SmsPdus pdus;
    if (!TakeSmsPdus(static_cast<char *const *>(data), dataLen, token, pdus)) {
        return;
    }
    SendCmms(0);
    SendSms(pdus, token);
}

void RequestSendSmsExpectMore(const void *data, size_t dataLen, void *token)
{
    // The relay link stays open for the next message: not for a refused one.
    SmsPdus pdus;
    if (!TakeSmsPdus(static_cast<char *const *>(data), dataLen, token, pdus)) {
        return;
    }
    SendCmms(1);
    SendSms(pdus, token);
}

void RequestImsSendSms(const void *data, size_t dataLen, void *token)
{
    const auto *message = static_cast<const ImsSmsMessage *>(data);
    if (message == nullptr) {
        LogText(ADP_LOG_ERROR, __func__, "input data is NULL");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] RequestImsSendSms tech=%d retry=%d messageRef=%d ", __func__,
        message->tech, message->retry, message->messageRef);
    if (message->tech != IMS_SMS_TECH_3GPP) {
        LogText(ADP_LOG_ERROR, __func__, "rism->tech is not VRIL_RADIO_TECH_3GPP");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    // Behind the head the host's length covers the string array: both strings must be in it.
    if (dataLen < IMS_SMS_HEAD_LEN + SMS_STRINGS_LEN) {
        LogText(ADP_LOG_ERROR, __func__, "messageLen < 0");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    SmsPdus pdus;
    if (!TakeSmsPdus(message->gsmMessage, dataLen - IMS_SMS_HEAD_LEN, token, pdus)) {
        return;
    }
    SendCmms(0);
    SendSms(pdus, token);
}

void RequestSmsAcknowledge(const void *data, size_t dataLen, void *token)
{
    if (data == nullptr || dataLen < TWO_INTS_LEN) {
        LogText(ADP_LOG_ERROR, __func__, "input data is NULL");
        CheckSimStatusAndReportErr(token, VRIL_E_NO_SIM_FAILURE, VRIL_E_GENERIC_FAILURE);
        return;
    }
    int32_t success = ReadInt(data, 0);
    int32_t cause = ReadInt(data, 1);
    if (success == 1) {
        RequestSmsAckSuccess();
    } else if (success == 0 && cause == SMS_MEMORY_FULL_CAUSE) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] RequestSmsAcknowledge dataStream = %s, length = %d", __func__,
            DELIVER_REPORT_MEMORY_FULL, DELIVER_REPORT_MEMORY_FULL_LEN);
        char cmd[COMMAND_LEN] = {0};
        (void)snprintf(cmd, sizeof(cmd), "AT+CNMA=2,%d", DELIVER_REPORT_MEMORY_FULL_LEN);
        if (SendSmsAtCommand(cmd, DELIVER_REPORT_MEMORY_FULL, nullptr, nullptr) != 0) {
            CheckSimStatusAndReportErr(token, VRIL_E_NO_SIM_FAILURE, VRIL_E_GENERIC_FAILURE);
            return;
        }
    } else if (success == 0) {
        AtResponse *resp = nullptr;
        int32_t ret = SendAtCommand("AT+CNMA=2", &resp);
        AtResponsePtr guard(resp);
        CheckCnmaResult(ret, resp, true);
    } else {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] unsupported arg to VRIL_REQUEST_SMS_ACKNOWLEDGE", __func__);
        CheckSimStatusAndReportErr(token, VRIL_E_NO_SIM_FAILURE, VRIL_E_GENERIC_FAILURE);
        return;
    }
    // The network has been answered either way; only a missing card is the host's concern.
    if (GetCurSimStatus() == SIM_STATUS_ABSENT) {
        LogText(ADP_LOG_ERROR, __func__, "RequestSmsAcknowledge, GetCurSimStatus: ABSENT");
        CheckSimStatusAndReportErr(token, VRIL_E_NO_SIM_FAILURE, VRIL_E_GENERIC_FAILURE);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

void RequestSetLongMessage(const void *data, size_t dataLen, void *token)
{
    int32_t mode = 0;
    char cmd[COMMAND_LEN] = {0};
    if (!TakeOption(__func__, data, dataLen, 0, 1, mode) ||
        snprintf(cmd, sizeof(cmd), "AT+CMMS=%d", mode) < 0 || !SendOption(__func__, cmd)) {
        CompleteOptionError(__func__, token);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

void RequestSetServiceForMoSms(const void *data, size_t dataLen, void *token)
{
    // 0 packet domain, 1 circuit switched, 2 packet preferred, 3 circuit preferred.
    int32_t service = 0;
    char cmd[COMMAND_LEN] = {0};
    if (!TakeOption(__func__, data, dataLen, 0, 3, service) ||
        snprintf(cmd, sizeof(cmd), "AT+CGSMS=%d", service) < 0 || !SendOption(__func__, cmd)) {
        CompleteOptionError(__func__, token);
        return;
    }
    int32_t done = 1;
    CompleteRequest(token, VRIL_E_SUCCESS, &done, sizeof(done));
}

void RequestSetImsSmsConfig(const void *data, size_t dataLen, void *token)
{
    // One value for IMS SMS over Wi-Fi, LTE, UTRAN and GSM.
    int32_t enable = 0;
    char cmd[COMMAND_LEN] = {0};
    if (!TakeOption(__func__, data, dataLen, 0, 1, enable) ||
        snprintf(cmd, sizeof(cmd), "AT^IMSSMSCFG=%d,%d,%d,%d", enable, enable, enable, enable) < 0 ||
        !SendOption(__func__, cmd)) {
        CompleteOptionError(__func__, token);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

void RequestGetImsSmsConfig(const void *data, size_t dataLen, void *token)
{
    AtResponsePtr resp;
    char *line = QueryLine(__func__, "AT^IMSSMSCFG?", "^IMSSMSCFG:", resp);
    if (line == nullptr) {
        CompleteOptionError(__func__, token);
        return;
    }
    bool anyEnabled = false;
    if (!ParseImsSmsCfgLine(line, anyEnabled)) {
        CompleteOptionError(__func__, token);
        return;
    }
    int32_t enabled = anyEnabled ? 1 : 0;
    CompleteRequest(token, VRIL_E_SUCCESS, &enabled, sizeof(enabled));
}

void EnableGsmMtSms(void *param)
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] [enter]EnableGsmMtSms", __func__);
    (void)SendAtCommand(CMD_DIRECT_DELIVERY, nullptr);
}

void UnsolicitedCmt(const char *line, const char *second)
{
    ReportSmsPdu(VRIL_UNSOL_RESPONSE_NEW_SMS, second);
}

void UnsolicitedBst(const char *line, const char *second)
{
    UnsolicitedCmt(line, second);
}

void UnsolicitedCds(const char *line, const char *second)
{
    ReportSmsPdu(VRIL_UNSOL_RESPONSE_NEW_SMS_STATUS_REPORT, second);
}

// +CMTI: "<mem>",<index>   the modem counts from 0, the host from 1
void OnNewSmsOnSim(const char *line, const char *second)
{
    MallocPtr<char> copy = CopyLine(__func__, line);
    if (copy == nullptr) {
        return;
    }
    char *cursor = copy.get();
    char *mem = nullptr;
    int32_t indexNum = 0;
    if (AtTokStart(&cursor) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "AtTokStart(&tok) fail");
        return;
    }
    if (AtTokNextStr(&cursor, &mem) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "AtTokNextStr(&tok, &mem) fail");
        return;
    }
    if (AtTokNextInt(&cursor, &indexNum) != 0) {
        LogText(ADP_LOG_ERROR, __func__, "AtTokNextInt(&tok, &indexNum) fail");
        return;
    }
    if (strncmp(mem, "SM", 2) != 0) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d mem %s not reported", __func__, GetOstrelModemId(), mem);
        return;
    }
    if (indexNum == INT32_MAX) {
        LogText(ADP_LOG_ERROR, __func__, "index out of range");
        return;
    }
    int32_t index = indexNum + 1;
    ReportUnsolicited(VRIL_UNSOL_RESPONSE_NEW_SMS_ON_SIM, &index, sizeof(index));
}

} // extern "C"

// Whole octets of hexadecimal digits: no prompt ending character (Ctrl-Z,
// ESC) nor line end can hide in it. At most maxHex characters: a longer text
// is no message, and the engine would write it in pieces.
bool IsHexOctets(const char *text, size_t maxHex)
{
    return IsValidAtField(text, AtField::HEX, maxHex) && strlen(text) % 2 == 0;
}

bool RpAckPlmnListMatches(std::string_view list, std::string_view hplmn)
{
    size_t pos = 0;
    while (pos < list.size()) {
        size_t end = list.find_first_of(" ,", pos);
        if (end == std::string_view::npos) {
            end = list.size();
        }
        std::string_view item = list.substr(pos, end - pos).substr(0, PLMN_ITEM_MAX);
        if (!item.empty() && item == hplmn) {
            return true;
        }
        pos = end + 1;
    }
    return false;
}
