// Names of the network a modem is camped on: from the modem ("+COPS" in its
// three formats and "^MMPLMNINFO"), from the operator-name files found
// through the configuration directories, from the built-in operator table
// and, for CDMA service, from the SID table; and the answer of the operator
// request built from them.
#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "at_channel.h"
#include "at_tok.h"
#include "byte_order.h"
#include "cust_cfg.h"
#include "network_internal.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "sim_services.h"
#include "vril_request_ids.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

namespace {

// The numeric is compared as a whole string, so five-digit and six-digit entries such as "46705"
// and "467193" can stand side by side.
struct OperatorNameRow {
    const char *numeric;
    const char *shortName;
    const char *longName;
};

// Rows whose names are not known here carry empty names: they count as no row.
#define OP(n) { n, "", "" }
const OperatorNameRow g_operatorNames[] = {
    { "20404", "vodafone NL", "vodafone NL" }, OP("20408"), OP("20416"), OP("20801"), OP("20810"), OP("20815"),
    OP("20820"), { "21401", "vodvodafonea ES", "vodafone ES" }, OP("21403"), OP("21407"), OP("22201"), OP("22210"),
    OP("22288"), OP("22801"), OP("22802"), OP("23003"), OP("23410"), OP("23415"), OP("23420"), OP("23430"),
    OP("23801"), OP("24001"), OP("24201"), OP("24405"), OP("24412"), OP("25001"), OP("25002"), OP("25020"),
    OP("25099"), OP("25702"), OP("26002"), OP("26003"), OP("26201"), OP("26202"), OP("26203"), OP("26801"),
    OP("27401"), OP("27402"), OP("28601"), OP("28602"), OP("28603"), OP("302220"), OP("302610"), OP("302720"),
    OP("310260"), OP("310410"), OP("310470"), OP("36801"), OP("40102"), OP("40410"), OP("40411"), OP("40497"),
    OP("41004"), OP("41301"), OP("41302"), OP("41401"), OP("42001"), OP("42003"), OP("42004"), OP("42701"),
    OP("42702"), OP("42888"), OP("42899"), OP("42901"), OP("42902"), OP("43211"), OP("43235"), OP("44010"),
    OP("44020"), OP("45005"), OP("45008"), OP("45201"), OP("45202"), OP("45204"), OP("45205"), OP("45400"),
    OP("45403"), OP("45404"), OP("45406"), OP("45412"), OP("45413"), OP("45419"), OP("45500"), OP("45501"),
    OP("45505"), OP("45601"), OP("45606"), OP("45608"), OP("45701"), OP("45702"), OP("45703"), OP("46000"),
    OP("46001"), OP("46002"), OP("46003"), OP("46007"), OP("46008"), OP("46011"), OP("46009"), OP("46015"),
    OP("46059"), OP("46689"), OP("46692"), OP("46697"), { "46705", "KL-DPRK", "Koryolink" },
    { "467193", "SUN NET", "Korea Posts and Telecommunications Corporation" }, OP("47001"), OP("47002"),
    OP("47201"), OP("50212"), OP("50216"), OP("50218"), OP("50219"), OP("50501"), OP("50502"),
    { "50503", "Vodafone AU", "vodafone AU" }, OP("51001"), OP("51010"), OP("51011"), OP("51089"), OP("51502"),
    OP("51503"), OP("52000"), OP("52001"), OP("52003"), OP("52004"), OP("52005"), OP("52015"), OP("52018"),
    OP("52099"), OP("52501"), OP("52503"), OP("52505"), { "53001", "voda NZ", "vodafone NZ" }, OP("53005"),
    OP("53024"), OP("53703"), OP("54201"), OP("60201"), { "60202", "Vodafone EG", "vodafone EG" }, OP("60203"),
    OP("60301"), OP("60302"), OP("60303"), OP("60400"), OP("60401"), OP("60402"), OP("60801"), OP("61001"),
    OP("61101"), OP("61203"), OP("61205"), OP("61302"), OP("62001"), OP("62002"), OP("62120"), OP("62130"),
    OP("62150"), OP("62401"), OP("62402"), OP("63001"), OP("63002"), OP("63086"), OP("63102"), OP("63601"),
    OP("63902"), OP("63903"), OP("64002"), OP("64004"), OP("64005"), OP("64101"), OP("64110"), OP("64303"),
    OP("64304"), OP("64501"), OP("64502"), OP("65001"), OP("65010"), OP("72207"), OP("72234"), OP("72405"),
    OP("73001"), OP("90112"), OP("90114"), OP("90115"), OP("90118"),
};
#undef OP
// Catches a row lost or added by accident; GetOperatorNamesTblSize reports this same count.
static_assert(std::size(g_operatorNames) == 186);

// A range of SIDs, both ends included. Where ranges overlap, the time zone decides which row
// applies.
struct CdmaSidNameRow {
    int32_t sidStart;
    int32_t sidEnd;
    const char *numeric;
    const char *shortName;
    const char *longName;
    int32_t timeZone;
};

// SID 2177 appears twice with different time zones, so LookupOperatorNameByTimezoneAndSid cannot
// settle it by the SID alone.
const CdmaSidNameRow g_rilDefaultNwNameListV2[] = {
    { 4, 60, "31000", "Verizon", "Verizon", 99 },
    { 2176, 2176, "45005", "SK", "SK", 36 },
    { 2177, 2177, "302610", "Southwestern Bell Mobility", "Southwestern Bell Mobility", -30 },
    { 2177, 2177, "302610", "SK", "SK", 36 },
    { 4107, 4107, "310120", "Sprint", "Sprint", 99 },
    { 10640, 10648, "45416", "PCCW", "PCCW", 99 },
    { 11296, 11311, "45502", "CT Macao", "CT Macao", 99 },
    { 12288, 12288, "44007", "KDDI", "KDDI", 99 },
    { 13504, 13504, "46605", "APBW", "APBW", 99 },
    { 13568, 14335, "46003", "China Telecom", "中国电信", 32 },
    { 14655, 14655, "40400", "Reliance", "Reliance", 99 },
    { 16420, 16420, "302610", "Bell Mobility", "Bell Mobility", 99 },
    { 16384, 16384, "30266", "Telus", "Telus", 99 },
    { 25600, 26111, "46003", "China Telecom", "中国电信", 32 },
};
static_assert(std::size(g_rilDefaultNwNameListV2) == 14);

// Stands for a CDMA network whose codes are not known; LookupCurrentOperatorCdma tests for it to
// decide whether the SID table is needed.
constexpr const char *CDMA_UNKNOWN_NUMERIC = "99999";
constexpr int32_t CDMA_RAT_MODE_1X = 1;
constexpr int32_t CDMA_RAT_MODE_EVDO = 2;
constexpr int32_t CDMA_LOC_UNKNOWN = 65535;

// Two 32-bit codes and two names of 128 bytes: 4 + 4 + 128 + 128 = 264.
constexpr size_t ONS_RECORD_SIZE = 264;
constexpr size_t ONS_NAME_LEN = 128;
constexpr long ONS_FILE_LIMIT = 5 * 1024 * 1024;
constexpr size_t ONS_CACHE_SLOTS = 10;
constexpr size_t ONS_PATH_MAX = 100; // at most 99 characters
constexpr size_t RESPONSE_STR_LEN = 129;
constexpr int32_t ACT_LTE = 7;
constexpr int32_t ACT_NR = 12;

// One decoded file record; the names are always NUL-terminated here.
struct OnsRecord {
    uint32_t mcc;
    uint32_t mnc;
    char shortName[ONS_NAME_LEN];
    char longName[ONS_NAME_LEN];
};

// A small ring of recently found records for one modem. The mutex guards both the slots and next.
struct OnsCache {
    std::mutex mutex;
    std::array<OnsRecord, ONS_CACHE_SLOTS> slots {};
    uint32_t next = 0;
};

// Lookups run on the reader thread and on two command threads of a modem at once.
std::array<OnsCache, MODEM_MAX> g_onsCache;
// Held from setting the "+COPS" format until its answer is in, because the format is a setting of
// the modem: another thread changing it in between would make the query answer in the wrong
// format.
std::array<std::mutex, MODEM_MAX> g_copsExchange;

// Listed by preference: OpenOnsFromCfgDirs tries the first suffix in all directories before it
// moves on to the second.
const char *const g_suffixPath[] = { "ons/ons.bin", "carrier/network/ons/ons.bin", "global/ons.bin" };
constexpr const char *GCF_ONS_FILE = "ons/ons-gcf.bin";
constexpr const char *SYSTEM_ONS_FILE = "/system/ons.bin";

// Copies at most size - 1 bytes and terminates.
void CopyBounded(char *dst, size_t size, const char *src)
{
    // strnlen stops at size - 1, which leaves room for the terminator. A size of 0 would wrap
    // around, so callers must pass at least 1.
    size_t len = strnlen(src, size - 1);
    memcpy(dst, src, len);
    dst[len] = '\0';
}

// Latin-1 to UTF-8; a character that does not fit ends the text.
void CovertCopsOperatorNameToUtf8(const char *in, char *out, size_t outSize)
{
    size_t n = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(in); *p != '\0'; ++p) {
        size_t need = *p < 0x80 ? 1 : 2;
        // The whole character is checked against the room left, so a two-byte sequence is never
        // cut in half at the end of the buffer.
        if (n + need > outSize - 1) {
            break;
        }
        if (need == 1) {
            out[n++] = static_cast<char>(*p);
        } else {
            // Example: 0xE9 becomes 0xC3 0xA9, the top two bits going into the first byte and the
            // low six into the second.
            out[n++] = static_cast<char>(0xC0 | (*p >> 6));
            out[n++] = static_cast<char>(0x80 | (*p & 0x3F));
        }
    }
    out[n] = '\0';
}

// Builds the text form of the record's codes and compares it with the numeric. Numerics that are
// not five or six characters long match nothing, which includes the empty string.
bool RecordMatches(const OnsRecord &record, const char *numeric)
{
    size_t len = strlen(numeric);
    if (len != 5 && len != 6) {
        return false;
    }
    char formed[32] = {0};
    // The length of the numeric decides how the MNC is padded: mcc 460 and mnc 0 form "46000" for
    // a five-digit numeric, while mcc 310 and mnc 26 form "310026" for a six-digit one.
    snprintf(formed, sizeof(formed), len == 5 ? "%03" PRIu32 "%02" PRIu32 : "%03" PRIu32 "%03" PRIu32,
        record.mcc, record.mnc);
    return strcmp(formed, numeric) == 0;
}

void CopyRecordNames(const OnsRecord &record, char *longName, char *shortName)
{
    CopyBounded(longName, OPERATOR_NAME_BUF_LEN, record.longName);
    CopyBounded(shortName, OPERATOR_NAME_BUF_LEN, record.shortName);
}

// A downloaded file is not trusted to terminate its names.
OnsRecord DecodeRecord(const uint8_t *raw)
{
    OnsRecord record {};
    // The codes are stored little-endian, and reading them through ReadLe32 keeps the decoding
    // independent of the host's byte order and alignment.
    record.mcc = ReadLe32(raw);
    record.mnc = ReadLe32(raw + 4);
    // At most 127 bytes of each 128-byte field are copied into the zeroed record, so its last byte
    // stays NUL whatever the file holds.
    memcpy(record.shortName, raw + 8, ONS_NAME_LEN - 1);
    memcpy(record.longName, raw + 8 + ONS_NAME_LEN, ONS_NAME_LEN - 1);
    return record;
}

// Copies the names out while the lock is held, since another thread may overwrite the slot as soon
// as it is released. Returns 0 on a hit and -1 otherwise, leaving the names untouched.
int32_t LookupInCache(int32_t modemId, const char *numeric, char *longName, char *shortName)
{
    OnsCache &cache = g_onsCache[modemId];
    std::lock_guard<std::mutex> lock(cache.mutex);
    for (const OnsRecord &record : cache.slots) {
        if (RecordMatches(record, numeric)) {
            CopyRecordNames(record, longName, shortName);
            return 0;
        }
    }
    return -1;
}

// Overwrites the oldest slot once the ring is full. The cache is not searched first, so two
// threads that miss on the same numeric can each add it; lookups simply take the first match.
void AddToCache(int32_t modemId, const OnsRecord &record)
{
    OnsCache &cache = g_onsCache[modemId];
    std::lock_guard<std::mutex> lock(cache.mutex);
    // After the tenth record next is 10, which wraps to 0 here before it is used as an index.
    if (cache.next >= ONS_CACHE_SLOTS) {
        cache.next %= ONS_CACHE_SLOTS;
    }
    cache.slots[cache.next] = record;
    cache.next++;
}

// Records of one file image, which belongs to the lookup that read it.
int32_t LookupOperatorByMccMnc(char *numeric, const uint8_t *image, size_t count, char *longName, char *shortName)
{
    if (count < 1 || image == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] onBinPtr faile", __func__);
        return -1;
    }
    // Applied again so that the search uses the test numeric when one is set; it may rewrite the
    // caller's buffer.
    ReplaceMccMnc(numeric);
    for (size_t i = 0; i < count; ++i) {
        OnsRecord record = DecodeRecord(image + i * ONS_RECORD_SIZE);
        if (RecordMatches(record, numeric)) {
            CopyRecordNames(record, longName, shortName);
            // The next lookup of this numeric on this modem is then answered from memory without
            // opening a file.
            AddToCache(GetOstrelModemId(), record);
            return 0;
        }
    }
    return -1;
}

// Returns an open file that the caller must close, or null when the path is too long, cannot be
// resolved or cannot be opened.
FILE *OpenUnder(const char *dir, const char *file)
{
    char path[ONS_PATH_MAX] = {0};
    int written = snprintf(path, sizeof(path), "%s/%s", dir, file);
    // snprintf returns the length it needed, so a result of 100 or more means the path was cut,
    // and a cut path might name a different file.
    if (written < 0 || static_cast<size_t>(written) >= sizeof(path)) {
        return nullptr;
    }
    std::string resolved;
    if (!RilRealPath(path, resolved)) {
        return nullptr;
    }
    return fopen(resolved.c_str(), "rb");
}

// Searches suffix by suffix and, within each, from the last configuration directory to the first,
// so a later directory wins over an earlier one. The caller closes the returned file.
FILE *OpenOnsFromCfgDirs(int32_t modemId)
{
    CfgDirList *dirs = get_cfg_dir_list();
    if (dirs == nullptr) {
        return nullptr;
    }
    bool gcf = PropertyIsTrue("ro.odm.ril.enable.gcf_ons", "false");
    FILE *file = nullptr;
    for (const char *suffix : g_suffixPath) {
        for (int32_t slot = MAX_CFG_POLICY_DIRS_CNT - 1; slot >= 0 && file == nullptr; --slot) {
            const char *dir = dirs->paths[slot];
            if (dir == nullptr) {
                continue;
            }
            // With the property on, the GCF file of a directory is tried before its regular file.
            // It therefore wins within a directory, but a regular file in a higher slot is still
            // found first.
            if (gcf) {
                file = OpenUnder(dir, GCF_ONS_FILE);
                if (file != nullptr) {
                    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d success get gcf Ons bin: %s/%s", __func__, modemId,
                        dir, GCF_ONS_FILE);
                    break;
                }
            }
            file = OpenUnder(dir, suffix);
            if (file == nullptr) {
                ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] m%d invalid onsPath", __func__, modemId);
                continue;
            }
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d OnsPath is %s/%s", __func__, modemId, dir, suffix);
        }
        if (file != nullptr) {
            break;
        }
    }
    // Freed only now because dir points into this list during the search and in the log lines.
    free_cfg_dir_list(dirs);
    return file;
}

int32_t GetMccNumFromBinList(FILE *file, char *numeric, char *longName, char *shortName)
{
    if (fseek(file, 0, SEEK_END) != 0) {
        return -1;
    }
    long size = ftell(file);
    // The limit also bounds the allocation below. A size equal to the limit is refused too, as is
    // a failed ftell, which returns -1.
    if (size < 0 || size >= ONS_FILE_LIMIT) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] ons.bin size %ld refused", __func__, size);
        return -1;
    }
    rewind(file);
    // The extra byte keeps the request above zero for an empty file, where malloc(0) could return
    // null.
    MallocPtr<uint8_t> image(static_cast<uint8_t *>(malloc(static_cast<size_t>(size) + 1)));
    if (image == nullptr) {
        return -1;
    }
    // A partial record at the end is ignored: a file of 600 bytes gives 600 / 264 = 2 records. A
    // count of 0 is turned down by LookupOperatorByMccMnc.
    size_t count = static_cast<size_t>(size) / ONS_RECORD_SIZE;
    if (count > 0 && fread(image.get(), ONS_RECORD_SIZE, count, file) != count) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] fread faile", __func__);
        return -1;
    }
    return LookupOperatorByMccMnc(numeric, image.get(), count, longName, shortName);
}

// Records per SIM slot whether the names came from the network ("true") or from the tables ("").
// Slot 1 has its own property; every other slot value uses the common one.
void SetNetworkNameFlag(const char *value)
{
    int32_t slot = GetSimSlotByModemId(GetOstrelModemId());
    property_set(slot == 1 ? "persist.ril.nitz_zv_name1" : "persist.ril.nitz_zv_name", value);
}

// The last resort when neither the files nor the built-in table gave a name: the user then sees
// the numeric. Each name is checked on its own, so one that was found is kept.
void FillEmptyNamesWithNumeric(CurrentOperatorInfo *info)
{
    if (info->longEons[0] == '\0') {
        CopyBounded(info->longEons, OPERATOR_NUMERIC_BUF_LEN + 1, info->mccMncAscii);
    }
    if (info->shortEons[0] == '\0') {
        CopyBounded(info->shortEons, OPERATOR_NUMERIC_BUF_LEN + 1, info->mccMncAscii);
    }
}

// Runs last in LookupCurrentOperator, and only when the priority property is "false". It asks the
// modem for names that are still empty and does not replace those already found.
void FillNamesFromCops(CurrentOperatorInfo *info, int32_t status)
{
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d,long_ons_ptr is %s, short_ons_ptr is %s", __func__, modemId,
        info->longEons, info->shortEons);
    if (info->longEons[0] == '\0') {
        if (GetCurrentOperatorInfo(info->longEons, OPERATOR_NAME_BUF_LEN, 0) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "GetCurrentOperatorInfo long_ons_ptr failed");
            return;
        }
    } else if (status < 0) {
        // The long name is present but the file lookup had failed, so it came from the built-in
        // table or an earlier step; the short name is then left as it is.
        return;
    }
    if (info->shortEons[0] == '\0' && GetCurrentOperatorInfo(info->shortEons, OPERATOR_NAME_BUF_LEN, 1) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "GetCurrentOperatorInfo short_ons_ptr failed");
    }
}

// Any failure to send, answer or parse counts as not registered.
bool IsPsDomainRegistered()
{
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT+CGREG?", "+CGREG:", &resp);
    AtResponsePtr guard(resp);
    if (ret != 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        return false;
    }
    char *cur = resp->intermediates->line;
    int32_t commas = GetStringCommasCount(cur);
    if (AtTokStart(&cur) != 0) {
        return false;
    }
    int32_t value = 0;
    // The "+CGREG" answer may start with <n> before the status. One comma, or three to five, means
    // that <n> is there and is read first; with none or two commas the status is the first value.
    if (commas == 1 || (commas >= 3 && commas <= 5)) {
        if (AtTokNextInt(&cur, &value) != 0) {
            return false;
        }
    } else if (commas != 0 && commas != 2) {
        return false;
    }
    if (AtTokNextInt(&cur, &value) != 0) {
        return false;
    }
    // In the standard "+CGREG" status, 1 is registered on the home network and 5 is registered
    // while roaming.
    return value == 1 || value == 5;
}

// Always leaves a terminated numeric: the real codes in 1X mode, "46003" for EVDO in country 460,
// and CDMA_UNKNOWN_NUMERIC for everything else.
void GetCurrentCdmaMccMnc(char *numeric)
{
    const CdmaLocInfo *loc = GetCdmaLocInfo();
    if (loc->ratMode == CDMA_RAT_MODE_EVDO && loc->mcc == 460) {
        CopyBounded(numeric, OPERATOR_NUMERIC_BUF_LEN, "46003");
    } else if (loc->ratMode == CDMA_RAT_MODE_1X && loc->mcc != CDMA_LOC_UNKNOWN && loc->mnc != CDMA_LOC_UNKNOWN &&
        loc->mcc >= 0 && loc->mcc <= 999 && loc->mnc >= 0 && loc->mnc <= 999) {
        snprintf(numeric, OPERATOR_NUMERIC_BUF_LEN, "%03d%02d", loc->mcc, loc->mnc);
    } else {
        CopyBounded(numeric, OPERATOR_NUMERIC_BUF_LEN, CDMA_UNKNOWN_NUMERIC);
    }
}

int32_t GetCurrentSid()
{
    const CdmaLocInfo *loc = GetCdmaLocInfo();
    // The SID is used in 1X mode only; -1 lies outside every range of the SID table.
    int32_t sid = loc->ratMode == CDMA_RAT_MODE_1X ? loc->sid : -1;
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] GetCurrentSid: %d", __func__, sid);
    return sid;
}

// Chooses by SID and time zone first, then by SID alone if that is unambiguous, and otherwise
// shows the SID itself as the name.
void LookupOperatorNameByTimezoneAndSid(CurrentOperatorInfo *info)
{
    int32_t sid = GetCurrentSid();
    int32_t zone = GetCurrentTimezone();
    const CdmaSidNameRow *taken = nullptr;
    const CdmaSidNameRow *single = nullptr;
    int32_t inRange = 0;
    for (const CdmaSidNameRow &row : g_rilDefaultNwNameListV2) {
        if (sid < row.sidStart || sid > row.sidEnd) {
            continue;
        }
        // An exact time zone match ends the search at once: SID 2177 in zone 36 takes the "SK" row
        // even though another row was counted before it.
        if (row.timeZone == zone) {
            taken = &row;
            break;
        }
        inRange++;
        single = &row;
    }
    // Without a zone match, a single row in range is good enough. SID 13600 gives China Telecom in
    // any zone, but SID 2177 in zone 32 has two candidates and takes neither.
    if (taken == nullptr && inRange == 1) {
        taken = single;
    }
    if (taken == nullptr) {
        // The numeric is left alone here, so the answer keeps the unknown numeric while both names
        // show the SID digits.
        snprintf(info->longEons, OPERATOR_NAME_BUF_LEN, "%d", sid);
        snprintf(info->shortEons, OPERATOR_NAME_BUF_LEN, "%d", sid);
        return;
    }
    CopyBounded(info->shortEons, OPERATOR_NAME_BUF_LEN, taken->shortName);
    CopyBounded(info->longEons, OPERATOR_NAME_BUF_LEN, taken->longName);
    CopyBounded(info->mccMncAscii, OPERATOR_NUMERIC_BUF_LEN, taken->numeric);
}

// The built-in names of the numeric; a row without names must never blank
// the names found elsewhere.
void CopyNamedRow(CurrentOperatorInfo *info)
{
    for (const OperatorNameRow &row : g_operatorNames) {
        if (strcmp(row.numeric, info->mccMncAscii) == 0) {
            // One filled name is enough for the row to count, and both names are then copied, so
            // an empty one in such a row would clear the name found before.
            if (row.longName[0] != '\0' || row.shortName[0] != '\0') {
                CopyBounded(info->longEons, OPERATOR_NAME_BUF_LEN, row.longName);
                CopyBounded(info->shortEons, OPERATOR_NAME_BUF_LEN, row.shortName);
            }
            return;
        }
    }
}

// 22 when the modem names the network (GSM, UMTS, LTE, NR): the "+COPS?" of format 2.
void OperatorDisplayGUL(CurrentOperatorInfo *info)
{
    char op[OPERATOR_NUMERIC_BUF_LEN] = {0};
    int32_t act = -1;
    bool have = false;
    {
        // The inner block ends the lock before LookupCurrentOperator is called. That function
        // reaches GetCurrentOperatorInfo, which takes the same mutex, and std::mutex cannot be
        // locked twice by one thread.
        std::lock_guard<std::mutex> lock(CopsExchangeLock());
        AtResponse *resp = nullptr;
        AtResponsePtr guard;
        if (SendAtCommandExpectOk(__func__, "AT+COPS=3,2") == 0 &&
            SendSingleLineAtCommand("AT+COPS?", "+COPS:", &resp) == 0) {
            guard.reset(resp);
            char *cur = resp != nullptr && resp->success != 0 && resp->intermediates != nullptr ?
                resp->intermediates->line : nullptr;
            int32_t mode = 0;
            int32_t format = 0;
            char *oper = nullptr;
            // Every step must succeed, including the access technology at the end. An answer that
            // stops after the mode, as for a modem without an operator, fails here.
            have = cur != nullptr && AtTokStart(&cur) == 0 && AtTokNextInt(&cur, &mode) == 0 &&
                AtTokNextInt(&cur, &format) == 0 && format == 2 && AtTokNextStr(&cur, &oper) == 0 &&
                oper != nullptr && AtTokNextInt(&cur, &act) == 0;
            if (have && strlen(oper) > CAMP_PLMN_MAX_LEN) {
                ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d operator too long", __func__, GetOstrelModemId());
                have = false;
            } else if (have) {
                // oper points into the response, which the guard frees at the end of this block,
                // so the numeric has to be copied out now.
                CopyBounded(op, sizeof(op), oper);
            }
        }
    }
    if (!have) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d +COPS? failed", __func__, GetOstrelModemId());
        return;
    }
    if (act == ACT_NR) {
        // The whole buffer is sent, not just the text; it was zeroed at the start, so the bytes
        // after the numeric are zero.
        ReportUnsolicited(VRIL_UNSOL_EXT_NR_PLMN, op, sizeof(op));
    } else if (act == ACT_LTE) {
        ReportUnsolicited(VRIL_UNSOL_EXT_LTE_PLMN, op, sizeof(op));
    }
    LookupCurrentOperator(info);
}

} // namespace

std::mutex &CopsExchangeLock()
{
    return g_copsExchange[GetOstrelModemId()];
}

// Sets the wanted "+COPS" format, queries, and checks that the answer uses that format: 0 is the
// long name, 1 the short name and 2 the numeric. Returns 0 with a non-empty text in out, or -1.
int32_t GetCurrentOperatorInfo(char *out, size_t outSize, int32_t format)
{
    int32_t modemId = GetOstrelModemId();
    auto fail = [&](const char *why) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, %s", __func__, modemId, why);
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, GetCurrentOperatorInfo failed", __func__, modemId);
        return -1;
    };
    if (out == nullptr || outSize == 0) {
        return fail("out is NULL,goto error");
    }
    if (format < 0 || format > 2) {
        return fail("invalid format");
    }
    char command[16] = {0};
    snprintf(command, sizeof(command), "AT+COPS=3,%d", format);
    // Taken before the format is set and held until the function returns. A caller must not hold
    // this lock already.
    std::lock_guard<std::mutex> lock(CopsExchangeLock());
    if (SendAtCommandExpectOk(__func__, command) != 0) {
        return fail("set format failed");
    }
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT+COPS?", "+COPS:", &resp);
    AtResponsePtr guard(resp);
    if (ret != 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        return fail("query failed");
    }
    char *cur = resp->intermediates->line;
    int32_t mode = 0;
    int32_t got = 0;
    char *oper = nullptr;
    // AtTokHasMore catches an answer that ends early, such as "+COPS: 0" when no operator is
    // selected. The format in the answer must equal the requested one, or a numeric could be shown
    // as a name.
    if (AtTokStart(&cur) != 0 || AtTokNextInt(&cur, &mode) != 0 || !AtTokHasMore(&cur) ||
        AtTokNextInt(&cur, &got) != 0 || got != format || !AtTokHasMore(&cur) ||
        AtTokNextStr(&cur, &oper) != 0 || oper == nullptr) {
        return fail("parse failed");
    }
    if (format == 2) {
        size_t len = strlen(oper);
        // A numeric is refused rather than cut, because a shortened one could identify another
        // network. The names below may be cut, since they are only displayed.
        if (len > CAMP_PLMN_MAX_LEN || len >= outSize) {
            return fail("numeric too long");
        }
        memcpy(out, oper, len + 1);
    } else {
        CovertCopsOperatorNameToUtf8(oper, out, std::min(outSize, OPERATOR_NAME_BUF_LEN));
    }
    if (out[0] == '\0') {
        return fail("out is empty fail");
    }
    return 0;
}

// Fetches both names as hex text in one query. Returns 0 if at least one is usable; the buffers
// must hold OPERATOR_NAME_BUF_LEN bytes each.
int32_t GetUcs2NetworkName(char *longOut, char *shortOut)
{
    int32_t modemId = GetOstrelModemId();
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^MMPLMNINFO?", "^MMPLMNINFO:", &resp);
    AtResponsePtr guard(resp);
    char *longHex = nullptr;
    char *shortHex = nullptr;
    char *cur = ret == 0 && resp != nullptr && resp->success != 0 && resp->intermediates != nullptr ?
        resp->intermediates->line : nullptr;
    if (longOut == nullptr || shortOut == nullptr || cur == nullptr || AtTokStart(&cur) != 0 ||
        AtTokNextStr(&cur, &longHex) != 0 || longHex == nullptr || AtTokNextStr(&cur, &shortHex) != 0 ||
        shortHex == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d Lookup Ucs2 Network name failed.", __func__, modemId);
        return -1;
    }
    // A hex text too long for the limit counts as length 0, the same as an empty one, so it is
    // skipped instead of being decoded in part.
    size_t longLen = strlen(longHex) < OPERATOR_NAME_BUF_LEN ? strlen(longHex) : 0;
    size_t shortLen = strlen(shortHex) < OPERATOR_NAME_BUF_LEN ? strlen(shortHex) : 0;
    if (longLen == 0 && shortLen == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d ucs2LongNameLen && ucs2ShortNameLen is 0 ", __func__, modemId);
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d Lookup Ucs2 Network name failed.", __func__, modemId);
        return -1;
    }
    if (longLen > 0) {
        // Each buffer is cleared only when its own name is about to be written, so a missing name
        // leaves the caller's earlier text. The last byte is kept out of the decoder's reach and
        // stays NUL.
        memset(longOut, 0, OPERATOR_NAME_BUF_LEN);
        (void)HexToUtf8(longHex, static_cast<int32_t>(longLen), longOut, OPERATOR_NAME_BUF_LEN - 1);
    }
    if (shortLen > 0) {
        memset(shortOut, 0, OPERATOR_NAME_BUF_LEN);
        (void)HexToUtf8(shortHex, static_cast<int32_t>(shortLen), shortOut, OPERATOR_NAME_BUF_LEN - 1);
    }
    return 0;
}

bool IsopElemValid(const CurrentOperatorInfo *info)
{
    return info != nullptr && info->longEons != nullptr && info->shortEons != nullptr && info->mccMncAscii != nullptr;
}

// Replaces the numeric with a test value while the test property is on. The lookups call it at
// several points, and repeated calls give the same numeric as long as the properties do not
// change.
void ReplaceMccMnc(char *numeric)
{
    if (numeric == nullptr || !PropertyIsTrue("odm.debug.ril.test.mcc_mnc", "false")) {
        return;
    }
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get("odm.debug.ril.test.mcc_mnc_value", value, "");
    if (value[0] == '\0') {
        return;
    }
    if (strlen(value) > CAMP_PLMN_MAX_LEN) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] test numeric %s too long, not applied", __func__, value);
        return;
    }
    CopyBounded(numeric, OPERATOR_NUMERIC_BUF_LEN, value);
}

// Looks in the cache, then in the file from the configuration directories, then in the system
// file. Returns 0 when both names were copied from a record, or -1 with the names unchanged.
int32_t LookupBinlist(CurrentOperatorInfo *info)
{
    if (!IsopElemValid(info)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] LookupBinlist bad param", __func__);
        return -1;
    }
    int32_t modemId = GetOstrelModemId();
    ReplaceMccMnc(info->mccMncAscii);
    if (LookupInCache(modemId, info->mccMncAscii, info->longEons, info->shortEons) == 0) {
        return 0;
    }
    FILE *file = OpenOnsFromCfgDirs(modemId);
    if (file == nullptr) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d fopen ons.bin failed!Try system path.", __func__, modemId);
        std::string resolved;
        if (RilRealPath(SYSTEM_ONS_FILE, resolved)) {
            file = fopen(resolved.c_str(), "rb");
        }
        if (file == nullptr) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d fopen ons.bin failed in all paths!!", __func__, modemId);
            return -1;
        }
    }
    // The system file stands in for a missing configuration file, not for a missing record: if the
    // opened file lacks the numeric, the lookup ends with -1.
    int32_t ret = GetMccNumFromBinList(file, info->mccMncAscii, info->longEons, info->shortEons);
    fclose(file);
    return ret;
}

void LookupMemoryList(CurrentOperatorInfo *info)
{
    if (!IsopElemValid(info)) {
        return;
    }
    ReplaceMccMnc(info->mccMncAscii);
    CopyNamedRow(info);
}

// Gets the numeric first, since every table is searched by it, and then the names. The two
// properties decide whether network names are used at all and whether "+COPS" is tried before the
// tables.
void LookupCurrentOperator(CurrentOperatorInfo *info)
{
    if (!IsopElemValid(info)) {
        return;
    }
    int32_t modemId = GetOstrelModemId();
    if (GetCurrentOperatorInfo(info->mccMncAscii, OPERATOR_NUMERIC_BUF_LEN, 2) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "GetCurrentOperatorInfo failed");
        return;
    }
    if (!PropertyIsTrue("ro.odm.ril.isDisplay.NetworkName", "true")) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d Only show Operator Name from UE.", __func__, modemId);
        // With network names switched off, the files come first, then the built-in table, then the
        // numeric itself.
        if (LookupBinlist(info) != 0) {
            LookupMemoryList(info);
        }
        FillEmptyNamesWithNumeric(info);
        return;
    }
    char priorityValue[PROPERTY_VALUE_MAX] = {0};
    property_get("ro.odm.ril.NW_UEname.priority", priorityValue, "true");
    // A value that is neither "true" nor "false" follows the non-priority path but skips the final
    // FillNamesFromCops.
    bool priority = strcmp(priorityValue, "true") == 0;
    bool priorityFalse = strcmp(priorityValue, "false") == 0;
    int32_t status = 0;
    int32_t sum = -2;
    bool usedCops = false;
    if (priority) {
        if (GetUcs2NetworkName(info->longEons, info->shortEons) != 0) {
            // Each call returns 0 or -1, so the sum is 0 when both names were read, -1 when one
            // was and -2 when neither was.
            sum = GetCurrentOperatorInfo(info->longEons, OPERATOR_NAME_BUF_LEN, 0) +
                GetCurrentOperatorInfo(info->shortEons, OPERATOR_NAME_BUF_LEN, 1);
            status = -1;
            usedCops = true;
        }
    }
    bool toTables = false;
    // One name from "+COPS" is enough here, hence the limit of -1. A CMCC numeric does not take
    // this branch and goes on to the tables, because status is still -1.
    if (!IsCmccNumeric(info->mccMncAscii) && usedCops && sum >= -1) {
        SetNetworkNameFlag("true");
        status = sum;
    } else if (priority) {
        if (status == 0) {
            SetNetworkNameFlag("true");
        } else {
            toTables = true;
        }
    } else {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d:No cops name! Try to get MMPLMNINFO.", __func__, modemId);
        if (GetUcs2NetworkName(info->longEons, info->shortEons) == 0) {
            SetNetworkNameFlag("true");
            status = 0;
        } else {
            toTables = true;
        }
    }
    if (toTables) {
        SetNetworkNameFlag("");
        if (LookupBinlist(info) == 0) {
            status = 0;
        } else {
            // status stays -1 even if the built-in table supplied names; FillNamesFromCops reads
            // it to decide whether to ask for a missing short name.
            LookupMemoryList(info);
            status = -1;
        }
    }
    if (priorityFalse) {
        FillNamesFromCops(info, status);
    }
}

// Decides which of the two lookups RequestOperator uses. If the system information cannot be read,
// the answer is false and the "+COPS" path is taken.
bool IsCdmaOperatorDisplay()
{
    int32_t modemId = GetOstrelModemId();
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^SYSINFOEX", "^SYSINFOEX:", &resp);
    AtResponsePtr guard(resp);
    SysInfoEx info {};
    int32_t parsed = (ret == 0 && resp != nullptr && resp->success != 0 && resp->intermediates != nullptr) ?
        ParseSysinfoexLine(resp->intermediates->line, &info) : -1;
    constexpr int32_t required = SYSINFOEX_SRV_STATUS | SYSINFOEX_SRV_DOMAIN | SYSINFOEX_SYS_MODE;
    // parsed is a bit mask of the fields found. The three required ones feed the decision below,
    // while the optional ones are merely logged when absent.
    if (parsed < 0 || (parsed & required) != required) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d end error", __func__, modemId);
        return false;
    }
    for (int32_t bit : { SYSINFOEX_ROAM_STATUS, SYSINFOEX_SIM_STATE, SYSINFOEX_LOCK_STATE }) {
        if ((parsed & bit) == 0) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d field 0x%x missing", __func__, modemId, bit);
        }
    }
    switch (info.sysMode) {
        case 2:
        case 7:
        case 8:
            return true;
        case 9:
            // Mode 9 counts as CDMA unless service status, service domain and packet registration
            // all point the other way. The evaluation stops early, so "AT+CGREG?" is sent only
            // when the first two conditions hold.
            return !(info.srvStatus == 2 && (info.srvDomain == 2 || info.srvDomain == 3) && IsPsDomainRegistered());
        default:
            return false;
    }
}

// Derives the numeric from the CDMA location, then tries the files, the built-in table and, for an
// unknown numeric, the SID table.
void LookupCurrentOperatorCdma(CurrentOperatorInfo *info)
{
    if (!IsopElemValid(info)) {
        return;
    }
    GetCurrentCdmaMccMnc(info->mccMncAscii);
    if (LookupBinlist(info) == 0) {
        return;
    }
    ReplaceMccMnc(info->mccMncAscii);
    // Tested after the replacement, so a test numeric leads to the built-in table even when the
    // real network is unknown. A known numeric without a named row keeps its empty names.
    if (strcmp(info->mccMncAscii, CDMA_UNKNOWN_NUMERIC) != 0) {
        CopyNamedRow(info);
        return;
    }
    LookupOperatorNameByTimezoneAndSid(info);
}

extern "C" {

size_t GetOperatorNamesTblSize(void)
{
    return std::size(g_operatorNames);
}

// The valid indexes run from 0 to GetOperatorNamesTblSize() - 1; any other index gives a null
// pointer.
const char *GetOperatorNamesTblNumeric(size_t index)
{
    return index < std::size(g_operatorNames) ? g_operatorNames[index].numeric : nullptr;
}

size_t GetRilDefaultNwNameListV2TblSize(void)
{
    return std::size(g_rilDefaultNwNameListV2);
}

// Answers with three strings in a fixed order: long name, short name, numeric. A failed lookup
// still completes with success and whatever was found, so the strings may be empty; failure is
// reported for lack of memory or a name pair that does not fit.
void RequestOperator(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    std::array<MallocPtr<char>, 3> response;
    for (size_t i = 0; i < response.size(); ++i) {
        // calloc zeroes the buffers, so each one is a valid empty string from the start. The smart
        // pointers free those already allocated if a later one fails.
        response[i].reset(static_cast<char *>(calloc(1, RESPONSE_STR_LEN)));
        if (response[i] == nullptr) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "RequestOperator response[%zu] malloc failed!", i);
            CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
            return;
        }
    }
    OperatorRecord record {};
    CurrentOperatorInfo info = record.View();
    if (IsCdmaOperatorDisplay()) {
        LookupCurrentOperatorCdma(&info);
    } else {
        OperatorDisplayGUL(&info);
    }
    if (IsCmccNumeric(info.mccMncAscii)) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d PLMN is CMCC", __func__, GetOstrelModemId());
        // The built-in rows of the four CMCC numerics have empty names at present, so the names
        // found above survive this call. Filling in one of those rows would make it override them.
        LookupMemoryList(&info);
    }
    CopyBounded(response[2].get(), RESPONSE_STR_LEN, info.mccMncAscii);
    if (info.longEons[0] != '\0') {
        if (PropertyIsTrue("ro.config.ril.zv_gcf", "false") && info.shortEons[0] != '\0') {
            // In this mode the first string carries both names, so "A" and "B" give "A | B". The
            // combined text has to fit in 128 characters, or the whole request fails.
            int written = snprintf(response[0].get(), RESPONSE_STR_LEN, "%s | %s", info.longEons, info.shortEons);
            if (written < 0 || static_cast<size_t>(written) >= RESPONSE_STR_LEN) {
                ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] snprintf_s fail", __func__);
                CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
                return;
            }
        } else {
            CopyBounded(response[0].get(), RESPONSE_STR_LEN, info.longEons);
        }
    } else {
        // Without a long name the short one takes its place, and without either the numeric does;
        // the second string below follows the same rule from the short name on.
        CopyBounded(response[0].get(), RESPONSE_STR_LEN,
            info.shortEons[0] != '\0' ? info.shortEons : info.mccMncAscii);
    }
    CopyBounded(response[1].get(), RESPONSE_STR_LEN, info.shortEons[0] != '\0' ? info.shortEons : info.mccMncAscii);
    // answer merely borrows the buffers, and response frees them on return, so the request has to
    // be completed before that. The length is that of the pointer array, not of the texts.
    char *answer[3] = { response[0].get(), response[1].get(), response[2].get() };
    CompleteRequest(token, VRIL_E_SUCCESS, answer, sizeof(answer));
}

} // extern "C"
