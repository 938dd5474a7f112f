// The booster channel: booster frames of request 59 sent to the modem as
// "AT^COMMBOOSTER" or routed to the event and get-info handlers, the
// modem's "^BOOSTERNTF:" streams, and the stream and TLV reports that the
// subsystems send to the booster.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "at_channel.h"
#include "at_tok.h"
#include "booster_adapt.h"
#include "booster_channel.h"
#include "booster_events.h"
#include "booster_wire.h"
#include "card_status.h"
#include "cloud_services.h"
#include "data_services.h"
#include "ext_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

using namespace booster_wire;

namespace {

// A row without handler belongs to code that does not serve its event
// yet; the comment names the handler it will get. Rows are searched from
// the top, so the order stands as the booster service expects it.
const BoosterRilEventEntry g_boosterRilEvent[] = {
    { BOOSTER_EVENT_NR_SWITCH, HandleBoosterEvent },
    { BOOSTER_EVENT_UE_POLICY_COMMAND_COMPLETE, HandleUePolicyCommandComplete },
    { BOOSTER_EVENT_UE_POLICY_COMMAND_REJECT, HandleUePolicyCommandReject },
    { BOOSTER_EVENT_UE_STATE_INDICATION, HandleUeStateIndication },
    { BOOSTER_EVENT_ALLOWED_NSSAI_SYNC, HandleAllowedNssaiSync },
    { BOOSTER_EVENT_NPDCP_ALIVE_CFG, HandleNpdcpAliveCfg },
    { BOOSTER_EVENT_PCIE_ALIVE_CFG, HandlePcieAliveCfg },
    { BOOSTER_EVENT_4R2R, HandleBooster4R2REvent },
    { BOOSTER_EVENT_SCG_QUICK_ADD, HandleBoosterScgQuickAddEvent },
    { BOOSTER_EVENT_HPLMN_SYNC, HandleHplmnSync },
    { BOOSTER_EVENT_NR_MICRO_SLEEP, HandleNrMicreSleepEvent },
    { BOOSTER_EVENT_RSDS_TO_IMSA, HandleRsdsToImsa },
    { BOOSTER_EVENT_PROTOCOL_CONFIG, HandleProtocolConfig },
    { BOOSTER_EVENT_GRO_AGGREGATION, HandleBoosterSetGroAggregationEvent },
    { BOOSTER_EVENT_TX_POWER_CTRL, HandleTxPowerCtrlEvent },
    { BOOSTER_EVENT_END_TUBE_SWITCH, HandleEndTubeSwitch },
    { BOOSTER_EVENT_NRRC_QUICKLY_RELEASE, HandleNrrcQuicklyRelease },
    { BOOSTER_EVENT_PERFORMANCE_MODE, HandlePerformanceModeEvent },
    { BOOSTER_EVENT_SLEEP_MODE, HandleSleepModeEvent },
    { BOOSTER_EVENT_SA_WEAK_SIGNAL_TO_4G, HandleSaWeakSignalTo4gEvent },
    { BOOSTER_EVENT_S2T1T_SETTING, HandleS2t1tSettingEvent },
    { BOOSTER_EVENT_RUBBISH_PKT, HandleRubbishPktEvent },
    { BOOSTER_EVENT_LOCAL_CDRX, HandleLocalCdrxEvent },
    { BOOSTER_EVENT_FREQ_DSDA_STATE, HandleSetFreqDsdaState },
    { BOOSTER_EVENT_IMPROVE_FREQ, HandleImproveFreqEvent },
    { BOOSTER_EVENT_UPLINK_LAYERS_SETTING, HandleUplinkLayersSettingEvent },
    { BOOSTER_EVENT_SCDD_SETTING, HandleSCDDSettingEvent },
    { BOOSTER_EVENT_MODEM_RESET, HandleModemResetEvent },
    { BOOSTER_EVENT_HIGH_PRIO_SCENE, HandleSetHighPrioSceneEvent },
    { BOOSTER_EVENT_MOTION_MODE, HandleMotionModeEvent },
    { BOOSTER_EVENT_MSDP_MOVEMENT, HandleMsdpMovementEvent },
    { BOOSTER_EVENT_CLOUD_PUSH_PROP_UPDATE, HandleCloudPushPropUpdate },
    { BOOSTER_EVENT_SPEED_TESTING_STATUS, HandleSpeedTestingStatusEvent },
    { BOOSTER_EVENT_HIGH_SPEED_RAIL_STATUS, HandleHighSpeedRailStatusEvent },
    { BOOSTER_EVENT_HIGH_SPEED_LINE_TAC_STATUS, HandleHighSpeedLineTacStatusEvent },
    { BOOSTER_EVENT_HIGH_SPEED_LINE_DETAIL_STATUS, HandleHighSpeedLineDetailStatusEvent },
    { BOOSTER_EVENT_TEMP, HandleTempEvent },
    { BOOSTER_EVENT_MODEM_REVERSE, HandleModemReverseEvent },
    { BOOSTER_EVENT_PRIMARY_SLOT, HandlePrimarySlotEvent },
    { BOOSTER_EVENT_MODEM_RESTART_STATUS, HandleModemRestartStatusEvent },
    { BOOSTER_EVENT_SEND_K1K2, HandleSendK1K2Event },
    { BOOSTER_EVENT_FUSION_CALL_RAW, HandleFusionCallRaw },
    { BOOSTER_EVENT_NR_IMS_SWITCH, HandleSetNrImsswitchEvent },
    { BOOSTER_EVENT_VONR_SWITCH_RAW, HandleVonrSwitchRaw },
    { BOOSTER_EVENT_GET_VOLTE_ROAMING_STATUS, HandleGetVoLTERoamingStatus },
    { BOOSTER_EVENT_SET_VOLTE_ROAMING_STATUS, HandleSetVoLTERoamingStatus },
    { BOOSTER_EVENT_DYNAMIC_CALL_FEATURE_SWITCH_RAW, HandleDynamicCallFeatureSwitchRaw },
    { BOOSTER_EVENT_VIDEO_RBT_CRS_SWITCH_RAW, HandleVideoRbtCrsSwitchRaw },
    { BOOSTER_EVENT_SIM_ZUMBO_INIT, HandleSimzumboInitMsg },
};

// Ties the table to its row count: adding or removing a row means changing this number too, and a
// row lost by accident stops the build.
static_assert(std::size(g_boosterRilEvent) == 49);

// Same convention: a row without handler is answered "not supported".
const BoosterInfoEntry g_boosterInfo[] = {
    { BOOSTER_INFO_GET_AMBR_FOR_SA, HandleGetAmbrForSA },
    { BOOSTER_INFO_GET_CELL_FREQ, RequestGetCellFreqInfo },
    { BOOSTER_INFO_INIT_SAT_CAP_CFG, HandleInitSatCapCfg },
    { 3001, HandleInitSatCapCfg },
    { BOOSTER_INFO_TTS_SET_POS, HandleTtsSetPos },
    { 3002, HandleTtsSetPos },
    { BOOSTER_INFO_TTS_DIR_LEV, HandleTtsDirLev },
    { BOOSTER_INFO_TTS_FREQ_LOCK, HandleTtsFreqLock },
    { BOOSTER_INFO_TTS_REQ_SBINFO, HandleTtsReqSbinfo },
    { BOOSTER_INFO_TTS_REQ_CAMP_BEAM_SYS_INFO, HandleTtsReqCampBeamSysInfo },
};

// The modem's carrier-aggregation cloud requests (stream type 2).
constexpr uint16_t BOOSTER_STREAM_TYPE_CA_CLOUD = 2;

// Both the set and the get command pick their result line by this prefix. After a set it holds an
// integer, after a get a quoted hexadecimal string, so each has its own parser.
constexpr const char *COMM_BOOSTER_PREFIX = "^COMMBOOSTER:";

// Completes the request with an error and no data. The token is used up by it, so callers return
// or fall through to their end without completing again.
void Fail(void *token, int32_t error)
{
    CompleteRequest(token, error, nullptr, 0);
}

// Completes with one int32. A booster error code travels this way too, with VRIL_E_SUCCESS, so the
// host has to look at the value and not just at the error.
void AnswerInt(void *token, int32_t value)
{
    CompleteRequest(token, VRIL_E_SUCCESS, &value, sizeof(value));
}

} // namespace

// The stream bytes as upper-case hexadecimal text, terminated; NULL when no memory.
char *NewHexText(const uint8_t *bytes, int32_t len)
{
    // Two digits per byte and one for the terminator: 3 bytes need 7 characters. calloc has zeroed
    // the last one already. len must not be negative, which the callers here have checked, and the
    // caller owns the result.
    char *hex = static_cast<char *>(calloc(2 * static_cast<size_t>(len) + 1, 1));
    if (hex != nullptr) {
        HexToAscii(bytes, len, hex);
    }
    return hex;
}

// "AT^COMMBOOSTER=1,<module>,<len>" and the hexadecimal stream as quoted
// parameters of 512 characters each, the last one holding the rest.
char *AddSplitAtParam(uint16_t moduleId, int16_t streamLen, const char *hex)
{
    // Needs streamLen of at least 1, because the piece count below starts from streamLen - 1, and
    // hex must hold twice that many digits. The caller frees the returned command; NULL means that
    // it could not be built.
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] commBoosterAtSend start, streamLen is [%d]", __func__, streamLen);
    char head[48];
    int headLen = snprintf(head, sizeof(head), "AT^COMMBOOSTER=%d,%d,%d", 1, moduleId, streamLen);
    if (headLen < 0 || static_cast<size_t>(headLen) >= sizeof(head)) {
        Log(ADP_LOG_ERROR, __func__, "asprintf failed");
        return nullptr;
    }
    const size_t hexLen = 2 * static_cast<size_t>(streamLen);
    const size_t pieceChars = 2 * BOOSTER_AT_PIECE_BYTES;
    const size_t pieces = (static_cast<size_t>(streamLen) - 1) / BOOSTER_AT_PIECE_BYTES + 1;
    // Each piece costs three characters beyond its digits, a comma and two quotes, and one more is
    // for the terminator. With module 7 and 300 bytes the head has 22 characters, the digits are
    // 600 and the pieces 299 / 256 + 1 = 2, so the total is 22 + 600 + 6 + 1 = 629.
    const size_t total = static_cast<size_t>(headLen) + hexLen + 3 * pieces + 1;
    char *command = static_cast<char *>(malloc(total));
    if (command == nullptr) {
        Log(ADP_LOG_ERROR, __func__, "calloc memory failed");
        return nullptr;
    }
    memcpy(command, head, static_cast<size_t>(headLen));
    size_t at = static_cast<size_t>(headLen);
    for (size_t i = 0; i < pieces; ++i) {
        size_t from = i * pieceChars;
        // Full pieces first, then the rest: 600 digits are split into 512 and 88. An exact
        // multiple leaves no empty piece, since 256 bytes give 255 / 256 + 1 = 1.
        size_t n = hexLen - from < pieceChars ? hexLen - from : pieceChars;
        command[at++] = ',';
        command[at++] = '"';
        memcpy(command + at, hex + from, n);
        at += n;
        command[at++] = '"';
    }
    command[at] = '\0';
    return command;
}

namespace {

// ^COMMBOOSTER: <n>   (kept with an error final line: the booster's error code)
void CheckcommBoosterRsp(int32_t ret, const AtResponse *resp, void *token)
{
    // Completes the token on each path. A transport failure, an unreadable line, or an error
    // without a line fails the request. A successful final answer gives the value 0, whatever the
    // result line says.
    if (ret != 0 || resp == nullptr) {
        Log(ADP_LOG_ERROR, __func__, "send failed");
        Fail(token, VRIL_E_GENERIC_FAILURE);
    } else if (resp->success != 0) {
        AnswerInt(token, 0);
    } else if (resp->intermediates == nullptr) {
        Log(ADP_LOG_ERROR, __func__, "error without a result line");
        Fail(token, VRIL_E_GENERIC_FAILURE);
    } else {
        char *cursor = resp->intermediates->line;
        int32_t commBoosterResponse = 0;
        if (AtTokStart(&cursor) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] %s", __func__, "AtTokStart(&line) failed");
            Fail(token, VRIL_E_GENERIC_FAILURE);
        } else if (AtTokNextInt(&cursor, &commBoosterResponse) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] %s", __func__,
                "AtTokNextInt(&line, &commBoosterResponse) failed");
            // A code of 1 or more is the booster's own answer, so "^COMMBOOSTER: 5" with an error
            // final line completes as VRIL_E_SUCCESS with the value 5.
            Fail(token, VRIL_E_GENERIC_FAILURE);
        } else if (commBoosterResponse >= 1) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] commBoosterResponse: error = %d", __func__,
                commBoosterResponse);
            AnswerInt(token, commBoosterResponse);
        } else {
            // An error without an error code of the booster is the modem's own failure.
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] commBoosterResponse: error = %d", __func__,
                commBoosterResponse);
            Fail(token, VRIL_E_GENERIC_FAILURE);
        }
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] commBoosterAtResponse finish", __func__);
}

// Checks the lengths, then takes one of two ways: the two modules served in this library go to
// SetBoosterEvent, and any other module's stream goes to the modem as hexadecimal text. dataLen is
// the size of the whole frame, streamLen the size its header announces.
void RequestSetCommBooster(uint16_t moduleId, int16_t streamLen, const uint8_t *stream, uint16_t dataLen,
    void *token)
{
    // At least one byte must follow the header, since bytes below points right behind it.
    if (dataLen < BOOSTER_STREAM_HEADER_LEN + 1) {
        Log(ADP_LOG_ERROR, __func__, "invalid index!");
        Fail(token, VRIL_E_GENERIC_FAILURE);
        return;
    }
    if (streamLen < 1) {
        Log(ADP_LOG_ERROR, __func__, "streamLen error!");
        Fail(token, VRIL_E_GENERIC_FAILURE);
        return;
    }
    const uint8_t *bytes = stream + BOOSTER_STREAM_HEADER_LEN;
    // The message id is only there when the frame really holds two stream bytes.
    uint16_t msgId = dataLen >= BOOSTER_STREAM_HEADER_LEN + 2 ? ReadU16Le(bytes) : 0;
    // Three messages for the RIL module may exceed BOOSTER_STREAM_MAX_LEN. They do not become an
    // AT command, because this module branches off to SetBoosterEvent below. The length still has
    // to match the frame.
    bool mayBeLong = moduleId == MODULE_ID_RIL && (msgId == BOOSTER_EVENT_UE_POLICY_COMMAND_REJECT ||
        msgId == BOOSTER_EVENT_UE_STATE_INDICATION || msgId == BOOSTER_EVENT_RSDS_TO_IMSA);
    if (streamLen > BOOSTER_STREAM_MAX_LEN && !mayBeLong) {
        Log(ADP_LOG_ERROR, __func__, "streamLen error!");
        Fail(token, VRIL_E_GENERIC_FAILURE);
        return;
    }
    // The sum is computed as int, so a large streamLen does not wrap at 16 bits. The match has to
    // be exact: missing bytes and surplus bytes are both refused.
    if (streamLen + BOOSTER_STREAM_HEADER_LEN != dataLen) {
        Log(ADP_LOG_ERROR, __func__, "dataLen error!");
        Fail(token, VRIL_E_GENERIC_FAILURE);
        return;
    }
    if (moduleId == MODULE_ID_WAVE_MAPPING || moduleId == MODULE_ID_RIL) {
        // SetBoosterEvent completes the token itself, so nothing may be completed after it.
        SetBoosterEvent(moduleId, bytes, static_cast<uint16_t>(streamLen), token);
        return;
    }
    MallocPtr<char> hex(NewHexText(bytes, streamLen));
    if (hex == nullptr) {
        Log(ADP_LOG_ERROR, __func__, "RIL_CALLOC memory failed");
        Fail(token, VRIL_E_GENERIC_FAILURE);
        return;
    }
    // hex is copied into the command, and both buffers are held until the command has been sent.
    MallocPtr<char> command(AddSplitAtParam(moduleId, streamLen, hex.get()));
    if (command == nullptr) {
        Fail(token, VRIL_E_GENERIC_FAILURE);
        return;
    }
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand(command.get(), COMM_BOOSTER_PREFIX, &resp);
    // Takes over the response before it is examined, so it is released whichever way the check
    // ends.
    AtResponsePtr guard(resp);
    CheckcommBoosterRsp(ret, resp, token);
}

// ^COMMBOOSTER: "<hex of the answer stream>"
void ResponseCommBoosterData(const AtResponse *resp, void *token)
{
    // The caller must have made sure that resp and its first intermediate line exist;
    // RequestGetCommBooster does so just before the call.
    char *cursor = resp->intermediates->line;
    char *responseStr = nullptr;
    if (AtTokStart(&cursor) != 0) {
        Log(ADP_LOG_ERROR, __func__, "AtTokStart(&line) failed");
        Fail(token, VRIL_E_GENERIC_FAILURE);
        return;
    }
    if (AtTokNextStr(&cursor, &responseStr) != 0) {
        Log(ADP_LOG_ERROR, __func__, "AtTokNextStr(&line, &response_str) failed");
        Fail(token, VRIL_E_GENERIC_FAILURE);
        return;
    }
    if (responseStr == nullptr) {
        Log(ADP_LOG_ERROR, __func__, "responseStr is NULL");
        Fail(token, VRIL_E_GENERIC_FAILURE);
        return;
    }
    size_t responseLen = strlen(responseStr);
    // Two digits make one byte, so an odd count cannot be decoded, and an empty text is no answer.
    // The upper limit bounds the allocation below: "0A0B" has 4 digits and gives 2 bytes.
    if (responseLen == 0 || responseLen % 2 != 0 || responseLen > BOOSTER_GET_ANSWER_MAX_HEX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] Error! responseLen = %zu", __func__, responseLen);
        Fail(token, VRIL_E_GENERIC_FAILURE);
        return;
    }
    MallocPtr<uint8_t> bytes(static_cast<uint8_t *>(calloc(responseLen / 2, 1)));
    if (bytes == nullptr) {
        Log(ADP_LOG_ERROR, __func__, "RIL_CALLOC memory failed");
        Fail(token, VRIL_E_GENERIC_FAILURE);
        return;
    }
    // Decoded in full before the host hears of it, so a bad digit fails the request and no partly
    // filled buffer is delivered.
    if (AsciiToHex(responseStr, static_cast<int32_t>(responseLen), bytes.get()) != 0) {
        Log(ADP_LOG_ERROR, __func__, "AsciiToHex failed");
        Fail(token, VRIL_E_GENERIC_FAILURE);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, bytes.get(), responseLen / 2);
}

// Asks the modem for data. Unlike a set, a get is not routed by module and goes to the modem for
// any moduleId. Its stream is short enough for one quoted parameter, so AddSplitAtParam is not
// needed.
void RequestGetCommBooster(uint16_t moduleId, int16_t streamLen, const uint8_t *stream, uint16_t dataLen,
    void *token)
{
    if (dataLen < BOOSTER_STREAM_HEADER_LEN + 1) {
        Log(ADP_LOG_ERROR, __func__, "invalid index!");
        Fail(token, VRIL_E_GENERIC_FAILURE);
        return;
    }
    if (streamLen < 1 || streamLen > BOOSTER_STREAM_MAX_LEN) {
        Log(ADP_LOG_ERROR, __func__, "streamLen error!");
        Fail(token, VRIL_E_GENERIC_FAILURE);
        return;
    }
    // The whole frame length is compared: a get frame is at most 255 bytes long.
    if (dataLen > BOOSTER_GET_STREAM_MAX_LEN + BOOSTER_STREAM_HEADER_LEN ||
        streamLen + BOOSTER_STREAM_HEADER_LEN != dataLen) {
        Log(ADP_LOG_ERROR, __func__, "dataLen error!");
        Fail(token, VRIL_E_GENERIC_FAILURE);
        return;
    }
    MallocPtr<char> hex(NewHexText(stream + BOOSTER_STREAM_HEADER_LEN, streamLen));
    if (hex == nullptr) {
        Log(ADP_LOG_ERROR, __func__, "RIL_CALLOC memory failed");
        Fail(token, VRIL_E_GENERIC_FAILURE);
        return;
    }
    char *command = nullptr;
    // The leading 2 marks the get, where AddSplitAtParam writes 1 for the set. asprintf allocates
    // the command, and after a failure its pointer must not be used, so the guard takes it only
    // after the check.
    if (asprintf(&command, "AT^COMMBOOSTER=%d,%d,%d,\"%s\"", 2, moduleId, streamLen, hex.get()) < 0) {
        Log(ADP_LOG_ERROR, __func__, "asprintf failed");
        Fail(token, VRIL_E_GENERIC_FAILURE);
        return;
    }
    MallocPtr<char> commandGuard(command);
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand(command, COMM_BOOSTER_PREFIX, &resp);
    AtResponsePtr guard(resp);
    // A usable answer needs all four: the command went out, there is a response, its final line is
    // a success, and it has a result line. Here an error line has no code to pass on, as it may
    // have after a set.
    if (ret < 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, GetOstrelModemId(), ret);
        Fail(token, VRIL_E_GENERIC_FAILURE);
        return;
    }
    ResponseCommBoosterData(resp, token);
}

// Finds the handler by the message id in the first two bytes and gives it what follows the header.
// The token goes along, and nothing is completed here afterwards, so the handler has to complete
// the request.
void ProcGetInfoReqForBooster(const uint8_t *bytes, int16_t streamLen, void *token)
{
    if (streamLen < BOOSTER_INFO_MSG_HEADER_LEN) {
        Log(ADP_LOG_ERROR, __func__, "get-info message shorter than its header");
        Fail(token, VRIL_E_INVALID_ARGUMENTS);
        return;
    }
    uint16_t msgId = ReadU16Le(bytes);
    // The first row with the id decides, also when it has no handler. That differs from
    // DispatchBoosterRilMsg, which passes over such a row and searches on.
    for (const BoosterInfoEntry &row : g_boosterInfo) {
        if (row.msgId != msgId) {
            continue;
        }
        if (row.handler == nullptr) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] msgId: %d not supported", __func__, msgId);
            Fail(token, VRIL_E_REQUEST_NOT_SUPPORTED);
            return;
        }
        row.handler(token, bytes + BOOSTER_INFO_MSG_HEADER_LEN,
            static_cast<uint16_t>(streamLen - BOOSTER_INFO_MSG_HEADER_LEN));
        return;
    }
    // An id outside the table is logged but completed as a success without data, while a row
    // without handler gives an error.
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] invalid msgId: %d", __func__, msgId);
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

// Makes the same length checks as a set, but without an upper limit on the stream, since it does
// not become an AT command. Other modules than MODULE_ID_RIL have nothing to ask here and get an
// empty success.
void RequestGetInfoForBooster(uint16_t moduleId, int16_t streamLen, const uint8_t *stream, uint16_t dataLen,
    void *token)
{
    if (dataLen < BOOSTER_STREAM_HEADER_LEN + 1) {
        Log(ADP_LOG_ERROR, __func__, "invalid index!");
        Fail(token, VRIL_E_GENERIC_FAILURE);
        return;
    }
    if (streamLen < 1) {
        Log(ADP_LOG_ERROR, __func__, "streamLen error!");
        Fail(token, VRIL_E_GENERIC_FAILURE);
        return;
    }
    if (streamLen + BOOSTER_STREAM_HEADER_LEN != dataLen) {
        Log(ADP_LOG_ERROR, __func__, "dataLen error!");
        Fail(token, VRIL_E_GENERIC_FAILURE);
        return;
    }
    if (moduleId != MODULE_ID_RIL) {
        CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
        return;
    }
    ProcGetInfoReqForBooster(stream + BOOSTER_STREAM_HEADER_LEN, streamLen, token);
}

// Module 100: six int32 at stream offsets 4 to 27, re-reported to the host.
int32_t HandleWavemapping4gEvent(const uint8_t *stream, uint16_t streamLen)
{
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] WaveMapping Rcv ril module data", __func__);
    // A shorter stream would make the loop read past its end; a longer one is accepted and the
    // surplus ignored. The result goes back to SetBoosterEvent, which turns it into the
    // completion.
    if (stream == nullptr || streamLen < BOOSTER_WAVE_MAPPING_STREAM_LEN) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d wave-mapping stream of %u bytes is too short", __func__,
            GetOstrelModemId(), streamLen);
        return VRIL_E_INVALID_ARGUMENTS;
    }
    int32_t record[BOOSTER_WAVE_MAPPING_WORDS] = {};
    for (int32_t i = 0; i < BOOSTER_WAVE_MAPPING_WORDS; ++i) {
        // Word i starts at 4 + 4 * i, so the six words start at 4, 8, 12, 16, 20 and 24; the four
        // bytes before them are not reported. ReadI32Le fixes the byte order of the stream.
        record[i] = ReadI32Le(stream + 4 + 4 * i);
    }
    ReportUnsolicited(VRIL_UNSOL_EXT_BOOSTER_WAVE_MAPPING, record, sizeof(record));
    return VRIL_E_SUCCESS;
}

} // namespace

extern "C" {

// Gives the static table to code outside this file. It has no end marker, so it has to be used
// together with the size from the next function.
const BoosterRilEventEntry *GetBoosterRilEventTable(void)
{
    return g_boosterRilEvent;
}

size_t GetBoosterRilEventTableSize(void)
{
    return std::size(g_boosterRilEvent);
}

const BoosterInfoEntry *GetBoosterInfoTable(void)
{
    return g_boosterInfo;
}

size_t GetBoosterInfoTableSize(void)
{
    return std::size(g_boosterInfo);
}

// Entry point for a booster frame. It reads the header once and hands its two values to the set,
// get or get-info path. A refusal completes the token before returning, so that the host does not
// keep waiting for an answer.
void RequestDealCommBooster(int32_t eventId, const uint8_t *stream, uint16_t dataLen, void *token)
{
    if (stream == nullptr || dataLen < BOOSTER_STREAM_HEADER_LEN) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] Error!RequestDealCommBooster, invalid parameter.", __func__);
        Fail(token, VRIL_E_GENERIC_FAILURE);
        return;
    }
    // With other events refused here, the default branch of the switch can only be
    // COMM_BOOSTER_GET_INFO.
    if (eventId != COMM_BOOSTER_SET && eventId != COMM_BOOSTER_GET && eventId != COMM_BOOSTER_GET_INFO) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] Error! Invalid event parameter.", __func__);
        Fail(token, VRIL_E_REQUEST_NOT_SUPPORTED);
        return;
    }
    uint16_t moduleId = ReadU16Le(stream);
    // The length is read as signed: 0x8000 and above become negative and fail the test for less
    // than 1 that each of the three paths makes.
    int16_t streamLen = static_cast<int16_t>(ReadU16Le(stream + 2));
    switch (eventId) {
        case COMM_BOOSTER_SET:
            RequestSetCommBooster(moduleId, streamLen, stream, dataLen, token);
            break;
        case COMM_BOOSTER_GET:
            RequestGetCommBooster(moduleId, streamLen, stream, dataLen, token);
            break;
        default:
            RequestGetInfoForBooster(moduleId, streamLen, stream, dataLen, token);
            break;
    }
}

// Runs the handler for one RIL-module message: message id, payload length, payload. The table is a
// parameter, so the search is not bound to the one in this file. The result speaks only of the
// message's form, not of what a handler did.
int32_t DispatchBoosterRilMsg(const BoosterRilEventEntry *table, size_t count, const uint8_t *stream,
    uint16_t streamLen)
{
    const char *func = "SetBoosterRilEvent";
    if (stream == nullptr || streamLen < BOOSTER_RIL_MSG_HEADER_LEN) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] data invalid", func);
        return VRIL_E_INVALID_ARGUMENTS;
    }
    uint16_t msgId = ReadU16Le(stream);
    uint16_t msgLen = ReadU16Le(stream + 2);
    // Added in 32 bits, so a length near 65535 cannot wrap and pass. A payload shorter than the
    // stream is accepted: the handler is given msgLen and does not learn of the bytes behind it.
    if (static_cast<uint32_t>(msgLen) + BOOSTER_RIL_MSG_HEADER_LEN > streamLen) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] data length error, real length %u, msglen %d", func,
            static_cast<uint32_t>(streamLen - BOOSTER_RIL_MSG_HEADER_LEN), msgLen);
        return VRIL_E_INVALID_ARGUMENTS;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] get config from booster, msgId is %d, data len is %d", func, msgId,
        msgLen);
    for (size_t i = 0; table != nullptr && i < count; ++i) {
        // A row without handler is passed over, so a later row with the same id could still serve
        // the event. After the first handler the search ends, so a message is handled once at
        // most.
        if (table[i].eventId == msgId && table[i].handler != nullptr) {
            table[i].handler(stream + BOOSTER_RIL_MSG_HEADER_LEN, msgLen);
            break;
        }
    }
    // An unknown event and a null table also end here, as a success.
    return VRIL_E_SUCCESS;
}

void SetBoosterEvent(uint16_t moduleId, const uint8_t *stream, uint16_t streamLen, void *token)
{
    // Stays a success for a module that is neither of the two, so such a call is answered with 0
    // as well.
    int32_t result = VRIL_E_SUCCESS;
    if (moduleId == MODULE_ID_RIL) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] MODULE_ID_RIL", __func__);
        result = DispatchBoosterRilMsg(g_boosterRilEvent, std::size(g_boosterRilEvent), stream, streamLen);
    } else if (moduleId == MODULE_ID_WAVE_MAPPING) {
        result = HandleWavemapping4gEvent(stream, streamLen);
    }
    // A message whose lengths lie is refused; everything else, served or
    // not, looks the same to the host: handlers report through TLVs.
    if (result != VRIL_E_SUCCESS) {
        Fail(token, result);
        return;
    }
    AnswerInt(token, 0);
}

// ^BOOSTERNTF: <moduleId>,<streamLen>,"<hex of streamLen bytes>"   streamLen 2..900
int32_t ParseBoosterNtfLine(const char *line, BoosterNtf *out)
{
    // Returns 0 when out is complete and -1 otherwise. After -1 the caller must not use out, since
    // a failed decoding may already have written part of the stream.
    const char *func = "UnsolicitedCommBooster";
    if (line == nullptr || out == nullptr) {
        Log(ADP_LOG_ERROR, func, "input is NULL");
        return -1;
    }
    // The tokenizer works on a writable cursor while line is const, so a copy is parsed. It is
    // kept until the end, because the hexadecimal text is still read after the last token.
    MallocPtr<char> copy(strdup(line));
    if (copy == nullptr) {
        Log(ADP_LOG_ERROR, func, "UnsolicitedCommBooster strdup failed!");
        return -1;
    }
    char *pTok = copy.get();
    int32_t moduleId = 0;
    int32_t streamLen = 0;
    char *pStreamData = nullptr;
    if (AtTokStart(&pTok) != 0) {
        Log(ADP_LOG_ERROR, func, "AtTokStart(&pTok) failed");
        return -1;
    }
    if (AtTokNextInt(&pTok, &moduleId) != 0) {
        Log(ADP_LOG_ERROR, func, "AtTokNextInt(&pTok, &moduleId) failed");
        return -1;
    }
    if (AtTokNextInt(&pTok, &streamLen) != 0) {
        Log(ADP_LOG_ERROR, func, "AtTokNextInt(&pTok, &streamLen) failed");
        return -1;
    }
    if (AtTokNextStr(&pTok, &pStreamData) != 0) {
        Log(ADP_LOG_ERROR, func, "AtTokNextStr(&pTok, &pStreamData) failed");
        return -1;
    }
    if (pStreamData == nullptr) {
        Log(ADP_LOG_ERROR, func, "pStreamData is NULL");
        return -1;
    }
    // Checked while the value is still an int32: the cast below would turn 65537 into module 1.
    if (moduleId < 0 || moduleId > UINT16_MAX) {
        Log(ADP_LOG_ERROR, func, "moduleId error!");
        return -1;
    }
    if (streamLen < 1 || streamLen > BOOSTER_STREAM_MAX_LEN) {
        Log(ADP_LOG_ERROR, func, "streamLen error!");
        return -1;
    }
    // The stream must carry its 16-bit type, and exactly the bytes it announces.
    if (streamLen < 2 || strlen(pStreamData) != 2 * static_cast<size_t>(streamLen)) {
        Log(ADP_LOG_ERROR, func, "streamLen is invalid");
        return -1;
    }
    uint8_t typeBytes[2] = {};
    // The type is the first two bytes, low byte first: the digits "0200" give the bytes 02 and 00
    // and so type 2. They stay part of the stream as well.
    if (AsciiToHex(pStreamData, 4, typeBytes) != 0) {
        Log(ADP_LOG_ERROR, func, "type AsciiToHex failed");
        return -1;
    }
    if (AsciiToHex(pStreamData, 2 * streamLen, out->stream) != 0) {
        Log(ADP_LOG_ERROR, func, "AsciiToHex failed");
        return -1;
    }
    out->moduleId = static_cast<uint16_t>(moduleId);
    out->streamLen = static_cast<int16_t>(streamLen);
    out->type = ReadU16Le(typeBytes);
    return 0;
}

void UnsolicitedCommBooster(const char *line, const char *second)
{
    BoosterNtf ntf;
    // ntf has no initial values, so it is read only after the parser has returned 0. The type then
    // decides between the carrier-aggregation handler and the plain report to the host.
    if (ParseBoosterNtfLine(line, &ntf) != 0) {
        return;
    }
    if (ntf.type == BOOSTER_STREAM_TYPE_CA_CLOUD) {
        // The parser keeps streamLen within 2..900: the unsigned length is the same.
        UnsolicitedDealCaCloud(ntf.moduleId, static_cast<uint16_t>(ntf.streamLen), ntf.stream);
        return;
    }
    UnsolicitedDealCommBooster(ntf.moduleId, ntf.streamLen, ntf.stream);
}

// Puts the frame header in front of a stream and reports it to the host through the OEM hook.
// ReportStreamData and the modem's own notifications both end here, so the host sees one format.
// Module 100 with 6 bytes starts with 64 00 06 00.
void UnsolicitedDealCommBooster(uint16_t moduleId, int16_t streamLen, const uint8_t *stream)
{
    if (stream == nullptr) {
        Log(ADP_LOG_ERROR, __func__, "tlv is NULL!");
        return;
    }
    if (streamLen < 0) {
        Log(ADP_LOG_ERROR, __func__, "streamLen < 0");
        return;
    }
    size_t total = static_cast<size_t>(streamLen) + BOOSTER_STREAM_HEADER_LEN;
    // Checked before the allocation, on the size with header. A length of 0 passes and gives a
    // frame of just the header.
    if (IsMallocSizeExceed(total)) {
        Log(ADP_LOG_ERROR, __func__, "exceed maximum error");
        return;
    }
    MallocPtr<uint8_t> buffer(static_cast<uint8_t *>(calloc(total, 1)));
    if (buffer == nullptr) {
        Log(ADP_LOG_ERROR, __func__, "responseData RIL_CALLOC memory failed");
        return;
    }
    WriteU16Le(buffer.get(), moduleId);
    WriteU16Le(buffer.get() + 2, static_cast<uint16_t>(streamLen));
    if (streamLen >= 1) {
        memcpy(buffer.get() + BOOSTER_STREAM_HEADER_LEN, stream, static_cast<size_t>(streamLen));
    }
    UnsolicitedOemHookRaw(buffer.get(), static_cast<int32_t>(total), OEM_HOOK_COMM_BOOSTER_IND);
}

// Wraps a value as type, length and bytes for the booster. len counts the value alone, so a text
// passed with its strlen travels without terminator. The handlers' results reach the booster this
// way, apart from the request's own completion.
void ReportStreamData(int32_t len, const void *value, uint16_t type)
{
    if (value == nullptr) {
        Log(ADP_LOG_ERROR, __func__, "streamData is NULL");
        return;
    }
    // The negative test comes first, since a negative len cast to size_t would become a huge
    // number.
    if (len < 0 || IsMallocSizeExceed(static_cast<size_t>(len) + BOOSTER_TLV_HEADER_LEN)) {
        Log(ADP_LOG_ERROR, __func__, "exceed maximum error");
        return;
    }
    size_t total = static_cast<size_t>(len) + BOOSTER_TLV_HEADER_LEN;
    MallocPtr<uint8_t> tlv(static_cast<uint8_t *>(calloc(total, 1)));
    if (tlv == nullptr) {
        Log(ADP_LOG_ERROR, __func__, "RIL_CALLOC memory failed");
        return;
    }
    WriteU16Le(tlv.get(), type);
    // The inner length is that of the value, while the frame around it announces the value plus
    // the TLV header: for 5 bytes, 5 here and 5 + BOOSTER_TLV_HEADER_LEN there.
    WriteU16Le(tlv.get() + 2, static_cast<uint16_t>(len));
    if (len >= 1) {
        memcpy(tlv.get() + BOOSTER_TLV_HEADER_LEN, value, static_cast<size_t>(len));
    }
    // Sent under the wave-mapping module id whatever the type is; the receiver has to tell the
    // reports apart by their TLV type.
    UnsolicitedDealCommBooster(MODULE_ID_WAVE_MAPPING, static_cast<int16_t>(total), tlv.get());
}

} // extern "C"
