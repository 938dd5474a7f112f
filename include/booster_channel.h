/*
 * The OEM-hook raw frames and the booster channel as the host, the modem
 * and the booster service see them: offsets and ids of the frames, the
 * booster stream and TLV units, and the tables that route a booster
 * message to its handler. Every multi-byte field on the wire is
 * little-endian and packed.
 *
 * The functions other subsystems call to report through the channel
 * (UnsolicitedOemHookRaw, UnsolicitedDealCommBooster, ReportStreamData)
 * are declared in ext_services.h.
 */
#ifndef OSTREL_BOOSTER_CHANNEL_H
#define OSTREL_BOOSTER_CHANNEL_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Request 59, OemHookRawRequest: char magic[8] (not examined), int32 hookId,
 * int32 hookLen, int32 eventId, then dataLen (uint16 for the booster, uint8
 * for every other hook) and dataLen payload bytes. hookLen counts the bytes
 * from eventId to the end.
 */
enum {
    OEM_HOOK_RAW_HOOK_ID_OFFSET = 8,
    OEM_HOOK_RAW_HOOK_LEN_OFFSET = 12,
    OEM_HOOK_RAW_EVENT_ID_OFFSET = 16,
    OEM_HOOK_RAW_DATA_LEN_OFFSET = 20,
    OEM_HOOK_RAW_MIN_LEN = 21,         /* 8-bit dataLen, no payload */
    OEM_HOOK_RAW_BOOSTER_MIN_LEN = 22, /* 16-bit dataLen, no payload */
};

/* Report 1028, OemHookRawFrame: "QOEMHOOK" (no terminator), int32 hookId, int32 dataLen, data. */
#define OEM_HOOK_FRAME_MAGIC "QOEMHOOK"
enum { OEM_HOOK_FRAME_MAGIC_LEN = 8, OEM_HOOK_FRAME_HEADER_LEN = 16 };

/* eventId of OEM_HOOK_COMM_BOOSTER. */
typedef enum {
    COMM_BOOSTER_SET = 1,
    COMM_BOOSTER_GET = 2,
    COMM_BOOSTER_GET_INFO = 3,
} CommBoosterEvent;

/* eventId of OEM_HOOK_COTA: each sends one fixed command. */
typedef enum {
    COTA_EVENT_MCC_FREQ = 1,
    COTA_EVENT_HPLMN = 2,
    COTA_EVENT_BLOCK_CELL_LIST = 3,
} CotaEvent;

/*
 * BoosterStream: uint16 moduleId, int16 streamLen, streamLen bytes.
 * BoosterTlv: uint16 type, uint16 length, length bytes.
 * BoosterRilMsg (a module-101 set stream): uint16 msgId, uint16 msgLen, msgLen bytes.
 * Get-info message (a module-101 get-info stream): uint16 msgId, two unread bytes, data.
 */
enum {
    BOOSTER_STREAM_HEADER_LEN = 4,
    BOOSTER_TLV_HEADER_LEN = 4,
    BOOSTER_RIL_MSG_HEADER_LEN = 4,
    BOOSTER_INFO_MSG_HEADER_LEN = 4,
    BOOSTER_STREAM_MAX_LEN = 900,     /* a stream to or from the modem */
    BOOSTER_GET_STREAM_MAX_LEN = 251, /* a get stream: its frame length fits one byte */
    BOOSTER_GET_ANSWER_MAX_HEX = 1801,
    BOOSTER_AT_PIECE_BYTES = 256,     /* bytes of one quoted parameter of "AT^COMMBOOSTER" */
    BOOSTER_WAVE_MAPPING_STREAM_LEN = 28,
    BOOSTER_WAVE_MAPPING_WORDS = 6,
};

/* The raw-frame message id that runs the RSMC MIPI update, whatever the hook. */
enum { BOOSTER_MSG_RSMC_MIPI_CFG = 46, OEM_HOOK_RSMC_MIN_LEN = 30, OEM_HOOK_RSMC_MSG_OFFSET = 26 };

/* Type of a BoosterTlv; module 100 unless noted. */
typedef enum {
    BOOSTER_TLV_DATA_CONN_EVENT = 1,
    BOOSTER_TLV_ALLOWED_NSSAI = 2,
    BOOSTER_TLV_URSP_REPORT = 3,
    BOOSTER_TLV_NPDCP_ALIVE_RESULT = 4,
    BOOSTER_TLV_EHPLMN_LIST = 5,
    BOOSTER_TLV_APN_AMBR = 6,
    BOOSTER_TLV_FUSION_CALL_RAW = 1001,
    BOOSTER_TLV_VONR_SWITCH_RESULT = 1002,
    BOOSTER_TLV_GET_VOLTE_ROAMING_RESULT = 1004,
    BOOSTER_TLV_SET_VOLTE_ROAMING_RESULT = 1005,
    BOOSTER_TLV_NR_IMS_SWITCH_RESULT = 1006,
    BOOSTER_TLV_TTS_REPORT = 1007,
    BOOSTER_TLV_DYNAMIC_CALL_FEATURE_RESULT = 1008,
    BOOSTER_TLV_VIDEO_RBT_CRS_RESULT = 1009,
    BOOSTER_TLV_DSDS_MODE_STATE = 1010,
    BOOSTER_TLV_CROWD_SRC_CELL_INFO = 3001, /* module 101 */
    BOOSTER_TLV_HSR_LINE_ID_LIST = 3002,    /* module 101 */
} BoosterTlvType;

/* msgId of a module-101 set message: the event ids of g_boosterRilEvent. */
typedef enum {
    BOOSTER_EVENT_NR_SWITCH = 1,
    BOOSTER_EVENT_UE_POLICY_COMMAND_COMPLETE = 2,
    BOOSTER_EVENT_UE_POLICY_COMMAND_REJECT = 3,
    BOOSTER_EVENT_UE_STATE_INDICATION = 4,
    BOOSTER_EVENT_ALLOWED_NSSAI_SYNC = 5,
    BOOSTER_EVENT_NPDCP_ALIVE_CFG = 6,
    BOOSTER_EVENT_PCIE_ALIVE_CFG = 7,
    BOOSTER_EVENT_4R2R = 8,
    BOOSTER_EVENT_SCG_QUICK_ADD = 9,
    BOOSTER_EVENT_HPLMN_SYNC = 10,
    BOOSTER_EVENT_NR_MICRO_SLEEP = 11,
    BOOSTER_EVENT_RSDS_TO_IMSA = 12,
    BOOSTER_EVENT_GRO_AGGREGATION = 14,
    BOOSTER_EVENT_PROTOCOL_CONFIG = 15,
    BOOSTER_EVENT_TX_POWER_CTRL = 16,
    BOOSTER_EVENT_END_TUBE_SWITCH = 17,
    BOOSTER_EVENT_NRRC_QUICKLY_RELEASE = 18,
    BOOSTER_EVENT_PERFORMANCE_MODE = 19,
    BOOSTER_EVENT_SLEEP_MODE = 20,
    BOOSTER_EVENT_SA_WEAK_SIGNAL_TO_4G = 21,
    BOOSTER_EVENT_NR_IMS_SWITCH = 22,
    BOOSTER_EVENT_S2T1T_SETTING = 23,
    BOOSTER_EVENT_RUBBISH_PKT = 24,
    BOOSTER_EVENT_LOCAL_CDRX = 25,
    BOOSTER_EVENT_FREQ_DSDA_STATE = 27,
    BOOSTER_EVENT_IMPROVE_FREQ = 28,
    BOOSTER_EVENT_UPLINK_LAYERS_SETTING = 29,
    BOOSTER_EVENT_MODEM_RESET = 30,
    BOOSTER_EVENT_HIGH_PRIO_SCENE = 31,
    BOOSTER_EVENT_MOTION_MODE = 32,
    BOOSTER_EVENT_MSDP_MOVEMENT = 33,
    BOOSTER_EVENT_CLOUD_PUSH_PROP_UPDATE = 34,
    BOOSTER_EVENT_SPEED_TESTING_STATUS = 35,
    BOOSTER_EVENT_HIGH_SPEED_RAIL_STATUS = 36,
    BOOSTER_EVENT_TEMP = 39,
    BOOSTER_EVENT_SCDD_SETTING = 40,
    BOOSTER_EVENT_MODEM_REVERSE = 41,
    BOOSTER_EVENT_PRIMARY_SLOT = 42,
    BOOSTER_EVENT_MODEM_RESTART_STATUS = 43,
    BOOSTER_EVENT_SEND_K1K2 = 44,
    BOOSTER_EVENT_HIGH_SPEED_LINE_TAC_STATUS = 45,
    BOOSTER_EVENT_HIGH_SPEED_LINE_DETAIL_STATUS = 47,
    BOOSTER_EVENT_FUSION_CALL_RAW = 1001,
    BOOSTER_EVENT_VONR_SWITCH_RAW = 1002,
    BOOSTER_EVENT_GET_VOLTE_ROAMING_STATUS = 1004,
    BOOSTER_EVENT_SET_VOLTE_ROAMING_STATUS = 1005,
    BOOSTER_EVENT_DYNAMIC_CALL_FEATURE_SWITCH_RAW = 1006,
    BOOSTER_EVENT_VIDEO_RBT_CRS_SWITCH_RAW = 1007,
    BOOSTER_EVENT_SIM_ZUMBO_INIT = 2001,
} BoosterRilEventId;

/* msgId of a module-101 get-info message. */
typedef enum {
    BOOSTER_INFO_GET_AMBR_FOR_SA = 13,
    BOOSTER_INFO_GET_CELL_FREQ = 26,
    BOOSTER_INFO_INIT_SAT_CAP_CFG = 37,
    BOOSTER_INFO_TTS_SET_POS = 38, /* these two also come as 3001 and 3002 */
    BOOSTER_INFO_TTS_DIR_LEV = 3005,
    BOOSTER_INFO_TTS_FREQ_LOCK = 3006,
    BOOSTER_INFO_TTS_REQ_SBINFO = 3007,
    BOOSTER_INFO_TTS_REQ_CAMP_BEAM_SYS_INFO = 3008,
} BoosterInfoId;

/*
 * A booster event handler: the message data and its whole length (msgLen,
 * up to 65535 bytes; the data is never shorter). It runs on the request's
 * command thread, may send AT commands there, and never answers the
 * request: the set path answers it.
 */
typedef void (*BoosterRilEventHandler)(const uint8_t *data, uint16_t dataLen);

typedef struct {
    uint16_t eventId;
    BoosterRilEventHandler handler; /* NULL: the event is not served yet */
} BoosterRilEventEntry;

/* A get-info handler answers the request itself, exactly once. */
typedef void (*BoosterInfoHandler)(void *token, const uint8_t *data, uint16_t dataLen);

typedef struct {
    uint16_t msgId;
    BoosterInfoHandler handler; /* NULL: the message is not served yet */
} BoosterInfoEntry;

/* The 49 rows of g_boosterRilEvent, searched from the top. */
const BoosterRilEventEntry *GetBoosterRilEventTable(void);
size_t GetBoosterRilEventTableSize(void);
const BoosterInfoEntry *GetBoosterInfoTable(void);
size_t GetBoosterInfoTableSize(void);

/* The fields of a request-59 frame whose lengths agree with what was received. */
typedef struct {
    int32_t hookId;
    int32_t hookLen;
    int32_t eventId;
    uint16_t dataLen;
    const uint8_t *payload; /* dataLen bytes inside the frame */
} OemHookRawView;

/*
 * 0 and the view when the frame holds its header and payload and hookLen
 * agrees; -1 otherwise, logged. Nothing past len is read.
 */
int32_t ParseOemHookRawRequest(const uint8_t *data, size_t len, OemHookRawView *view);

/*
 * The booster frame dispatcher: stream points at the BoosterStream inside
 * the frame, dataLen is the frame's dataLen (the bytes there). Answers the
 * request once.
 */
void RequestDealCommBooster(int32_t eventId, const uint8_t *stream, uint16_t dataLen, void *token);
/* Set streams of modules 100 and 101 (stream: the bytes behind the stream header). Answers the request. */
void SetBoosterEvent(uint16_t moduleId, const uint8_t *stream, uint16_t streamLen, void *token);
/*
 * Runs the first row of table that has the message's event id and a
 * handler. VRIL_E_SUCCESS also when no row serves the id;
 * VRIL_E_INVALID_ARGUMENTS, logged and nothing run, when the stream is
 * shorter than its header or msgLen runs past it.
 */
int32_t DispatchBoosterRilMsg(const BoosterRilEventEntry *table, size_t count, const uint8_t *stream,
    uint16_t streamLen);

/* A "^BOOSTERNTF:" line taken apart: the stream it carries, decoded. */
typedef struct {
    uint16_t moduleId;
    int16_t streamLen;     /* 2 to 900 */
    uint16_t type;         /* the stream's first 16-bit word */
    uint8_t stream[BOOSTER_STREAM_MAX_LEN];
} BoosterNtf;

/* 0 and the record, or -1 (logged) for a line that is not a whole, consistent booster stream. */
int32_t ParseBoosterNtfLine(const char *line, BoosterNtf *out);

#ifdef __cplusplus
}
#endif

#endif
