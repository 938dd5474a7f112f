// What a 5G network tells the modem about routes and bit rates, passed on to
// the booster: the UE route selection policy section by section, the APN
// aggregate maximum bit rates, and the session AMBR of the default internet
// PDN that the booster asks for.
#include <strings.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "../ext/booster_wire.h"
#include "at_channel.h"
#include "at_tok.h"
#include "booster_channel.h"
#include "data_services.h"
#include "ext_services.h"
#include "modem_capability.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"

namespace {

constexpr size_t URSP_FIRST_HEADER_LEN = 9; // type, length, first byte, count, number, version
constexpr size_t URSP_HEADER_LEN = 7;
constexpr size_t APN_AMBR_HEADER_LEN = 20;
constexpr size_t APN_AMBR_APN_MAX = 100;
constexpr int32_t QOS_SKIPPED_FIELDS = 5; // 5QI and the four flow bit rates before the session AMBR
constexpr const char *const kDefaultInternetApns[] = { "ctnet", "cmnet", "3gnet" };

// The "^CPOLICYRPT:" notices of each modem that wait for channel 0. The
// queued work takes the oldest; the notices stay owned here, so a work item
// that never runs leaves nothing behind.
struct PendingNotices {
    std::mutex lock;
    std::deque<std::string> lines;
};
std::array<PendingNotices, MODEM_MAX> g_urspNotices;

void Log(int32_t level, const char *func, const char *text)
{
    ADP_LogPrint(level, TAG_RIL, "[%s] %s", func, text);
}

using booster_wire::WriteI32Le;
using booster_wire::WriteU16Le;

// The notice's header: <totalLength>,<sectionNum>,<version>
bool ParseUrspNotice(char *line, int32_t &totalLength, int32_t &sectionNum, int32_t &version)
{
    const char *func = "OnUrspRptEvent";
    char *tok = line;
    if (AtTokStart(&tok) != 0) {
        Log(ADP_LOG_ERROR, func, "AtTokStart(&tok) failed");
        return false;
    }
    if (AtTokNextInt(&tok, &totalLength) != 0) {
        Log(ADP_LOG_ERROR, func, "AtTokNextInt(&tok, &totalLength) failed");
        return false;
    }
    if (AtTokNextInt(&tok, &sectionNum) != 0) {
        Log(ADP_LOG_ERROR, func, "AtTokNextInt(&tok, &sectionNum) failed");
        return false;
    }
    if (AtTokNextInt(&tok, &version) != 0) {
        Log(ADP_LOG_ERROR, func, "AtTokNextInt(&tok, &version) failed");
        return false;
    }
    return true;
}

// AT^CPOLICYCODE=<section> -> ^CPOLICYCODE: <index>,<hexadecimal policy data>
// The section's text, pointing into *answer; NULL (logged) when it cannot be had.
char *ReadUrspSection(int32_t section, AtResponsePtr &answer)
{
    const char *func = "ReportUePolicy";
    char command[32] = {0};
    (void)snprintf(command, sizeof(command), "AT^CPOLICYCODE=%d", section);
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand(command, "^CPOLICYCODE:", &resp);
    answer.reset(resp);
    if (ret != 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", func, GetOstrelModemId(), ret);
        return nullptr;
    }
    char *tok = resp->intermediates->line;
    if (tok == nullptr) {
        Log(ADP_LOG_ERROR, func, "tok is NULL");
        return nullptr;
    }
    if (AtTokStart(&tok) != 0) {
        Log(ADP_LOG_ERROR, func, "AtTokStart(&tok) error");
        return nullptr;
    }
    int32_t index = 0;
    if (AtTokNextInt(&tok, &index) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] %d: AtTokNextInt error", func, index);
        Log(ADP_LOG_ERROR, func, "AtTokNextInt(&tok, &index) error");
        return nullptr;
    }
    if (index != section) {
        Log(ADP_LOG_ERROR, func, "AtTokNextInt(&tok, &index) error");
        return nullptr;
    }
    char *streamData = nullptr;
    if (AtTokNextStr(&tok, &streamData) != 0) {
        Log(ADP_LOG_ERROR, func, "AtTokNextStr(&tok, &streamData) error");
        return nullptr;
    }
    if (streamData == nullptr) {
        Log(ADP_LOG_ERROR, func, "streamData is NULL");
        return nullptr;
    }
    if (strlen(streamData) % 2 != 0) {
        Log(ADP_LOG_ERROR, func, "stream len is invalid");
        return nullptr;
    }
    return streamData;
}

// One UePolicySegment to the booster; *firstByte is section 1's first data
// byte (0 when section 1 carries none), which every segment repeats.
bool ReportUePolicySegment(int32_t section, int32_t sectionNum, int32_t version, const char *hex, uint8_t *firstByte,
    size_t &dataLen)
{
    const char *func = "ReportUePolicySegment";
    size_t chars = strlen(hex);
    dataLen = chars / 2;
    size_t header = section == 1 ? URSP_FIRST_HEADER_LEN : URSP_HEADER_LEN;
    size_t size = header + dataLen;
    if (IsMallocSizeExceed(size)) {
        Log(ADP_LOG_ERROR, func, "exceed maximum error");
        return false;
    }
    std::vector<uint8_t> segment(size, 0);
    if (AsciiToHex(hex, static_cast<int32_t>(chars), segment.data() + header) != 0) {
        Log(ADP_LOG_ERROR, func, "ascii_to_hex failed");
        return false;
    }
    if (section == 1) {
        *firstByte = dataLen > 0 ? segment[header] : 0;
    }
    WriteU16Le(segment.data(), BOOSTER_TLV_URSP_REPORT);
    WriteU16Le(segment.data() + 2, static_cast<uint16_t>(size - BOOSTER_TLV_HEADER_LEN));
    segment[4] = *firstByte;
    segment[5] = static_cast<uint8_t>(sectionNum);
    segment[6] = static_cast<uint8_t>(section);
    if (section == 1) {
        WriteU16Le(segment.data() + 7, static_cast<uint16_t>(version));
    }
    UnsolicitedDealCommBooster(MODULE_ID_WAVE_MAPPING, static_cast<int16_t>(size), segment.data());
    return true;
}

// Sends every section in order; false when the walk ended early or its
// byte count does not match the notice.
bool ReportUePolicy(int32_t totalLength, int32_t sectionNum, int32_t version)
{
    uint8_t firstByte = 0;
    int64_t count = 0;
    for (int32_t section = 1; section <= sectionNum; ++section) {
        AtResponsePtr answer;
        const char *hex = ReadUrspSection(section, answer);
        size_t dataLen = 0;
        if (hex == nullptr || !ReportUePolicySegment(section, sectionNum, version, hex, &firstByte, dataLen)) {
            return false;
        }
        count += static_cast<int64_t>(dataLen);
    }
    if (count != totalLength) {
        Log(ADP_LOG_ERROR, "ReportUePolicy", "totalLength is invalid");
        return false;
    }
    return true;
}

// The first connected slot of a default internet APN, or NULL.
const PdpContext *FindDefaultInternetSlot()
{
    const PdpContext *table = GetPdpContextTbl();
    int32_t size = GetPdpContextTblSize();
    for (int32_t i = 0; i < size; ++i) {
        if (table[i].state != PDP_STATE_CONNECTED || table[i].apn == nullptr) {
            continue;
        }
        for (const char *name : kDefaultInternetApns) {
            if (strcasecmp(table[i].apn, name) == 0) {
                return &table[i];
            }
        }
    }
    return nullptr;
}

// AT+C5GQOSRDP=<cid> -> +C5GQOSRDP: <cid>,<5QI>,<DL GFBR>,<UL GFBR>,<DL MFBR>,<UL MFBR>,<DL SAMBR>,<UL SAMBR>
bool ParseSessionAmbr(char *line, int32_t cid, int32_t ambr[2])
{
    const char *func = "HandleGetAmbrForSA";
    if (AtTokStart(&line) != 0) {
        Log(ADP_LOG_ERROR, func, "AtTokStart(&line) error");
        return false;
    }
    int32_t answeredCid = 0;
    if (AtTokNextInt(&line, &answeredCid) != 0) {
        Log(ADP_LOG_ERROR, func, "AtTokNextInt(&line, &cid) error");
        return false;
    }
    if (answeredCid != cid) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] cid %d answered for %d", func, answeredCid, cid);
        return false;
    }
    for (int32_t i = 0; i < QOS_SKIPPED_FIELDS; ++i) {
        char *skipped = nullptr;
        if (AtTokNextStr(&line, &skipped) != 0) {
            Log(ADP_LOG_ERROR, func, "too few parameters");
            return false;
        }
    }
    if (AtTokNextInt(&line, &ambr[0]) != 0 || AtTokNextInt(&line, &ambr[1]) != 0) {
        Log(ADP_LOG_ERROR, func, "too few parameters");
        return false;
    }
    return true;
}

// ^DSAMBR: <cid>,<dlApnAmbr>,<ulApnAmbr>,"<apn>",<psi>
bool ParseApnAmbr(char *line, int32_t &dl, int32_t &ul, char *&apn, int32_t &psi)
{
    const char *func = "UnsolicitedApnAmbr";
    char *tok = line;
    int32_t cid = 0;
    if (AtTokStart(&tok) != 0) {
        Log(ADP_LOG_ERROR, func, "AtTokStart(&tok) error");
        return false;
    }
    if (AtTokNextInt(&tok, &cid) != 0) {
        Log(ADP_LOG_ERROR, func, "AtTokNextInt(&tok, &cid) error");
        return false;
    }
    if (AtTokNextInt(&tok, &dl) != 0) {
        Log(ADP_LOG_ERROR, func, "AtTokNextInt(&tok, &dlApnAmbr) error");
        return false;
    }
    if (AtTokNextInt(&tok, &ul) != 0) {
        Log(ADP_LOG_ERROR, func, "AtTokNextInt(&tok, &ulApnAmbr) error");
        return false;
    }
    if (AtTokNextStr(&tok, &apn) != 0 || strlen(apn) > APN_AMBR_APN_MAX) {
        Log(ADP_LOG_ERROR, func, "AtTokNextStr(&tok, &apn) error");
        return false;
    }
    if (AtTokNextInt(&tok, &psi) != 0) {
        Log(ADP_LOG_ERROR, func, "AtTokNextInt(&tok, &psi) error");
        return false;
    }
    return true;
}

} // namespace

extern "C" {

void UnsolicitedUrspRpt(const char *line, const char *)
{
    if (line == nullptr || !IsModem0SupportNr()) {
        return;
    }
    PendingNotices &pending = g_urspNotices[GetOstrelModemId()];
    try {
        std::lock_guard<std::mutex> guard(pending.lock);
        pending.lines.emplace_back(line);
    } catch (const std::bad_alloc &) {
        Log(ADP_LOG_ERROR, __func__, "string == NULL");
        return;
    }
    // The pointer only marks the work as a notice's; the line waits above.
    RequestAsyncTimedCallback(OnUrspRptEvent, reinterpret_cast<void *>(static_cast<uintptr_t>(1)), nullptr, 0);
}

void OnUrspRptEvent(void *param)
{
    if (param == nullptr) {
        Log(ADP_LOG_ERROR, __func__, "input is NULL");
        return;
    }
    std::string line;
    {
        PendingNotices &pending = g_urspNotices[GetOstrelModemId()];
        std::lock_guard<std::mutex> guard(pending.lock);
        if (pending.lines.empty()) {
            Log(ADP_LOG_ERROR, __func__, "input is NULL");
            return;
        }
        line = std::move(pending.lines.front());
        pending.lines.pop_front();
    }
    std::vector<char> copy(line.begin(), line.end());
    copy.push_back('\0');
    int32_t totalLength = 0;
    int32_t sectionNum = 0;
    int32_t version = 0;
    if (!ParseUrspNotice(copy.data(), totalLength, sectionNum, version) || totalLength < 1) {
        return;
    }
    if (!ReportUePolicy(totalLength, sectionNum, version)) {
        Log(ADP_LOG_ERROR, "ReportUePolicy", "ReportUePolicySegment failed");
    }
}

void HandleGetAmbrForSA(void *token, const uint8_t *, uint16_t)
{
    int32_t modemId = GetOstrelModemId();
    PdpMutexGuard lock(modemId);
    const PdpContext *slot = FindDefaultInternetSlot();
    if (slot == nullptr) {
        Log(ADP_LOG_ERROR, __func__, "no connected default PDN");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (!IsModem0SupportNr()) {
        Log(ADP_LOG_ERROR, __func__, "modem 0 does not support NR");
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    char command[32] = {0};
    (void)snprintf(command, sizeof(command), "AT+C5GQOSRDP=%d", slot->cid);
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand(command, "+C5GQOSRDP:", &resp);
    AtResponsePtr answer(resp);
    if (ret != 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, modemId, ret);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    int32_t ambr[2] = {0, 0};
    if (!ParseSessionAmbr(resp->intermediates->line, slot->cid, ambr)) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, ambr, sizeof(ambr));
}

void UnsolicitedApnAmbr(const char *s, const char *)
{
    const char *func = __func__;
    if (s == nullptr) {
        Log(ADP_LOG_ERROR, func, "Input param data is NULL");
        return;
    }
    MallocPtr<char> copy(strdup(s));
    if (copy == nullptr) {
        Log(ADP_LOG_ERROR, func, "RIL_STRDUP(s) return NULL");
        return;
    }
    int32_t dl = 0;
    int32_t ul = 0;
    int32_t psi = 0;
    char *apn = nullptr;
    if (!ParseApnAmbr(copy.get(), dl, ul, apn, psi)) {
        return;
    }
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d dlApnAmbr: %d ulApnAmbr: %d psi: %d apn:%s", func, modemId, dl, ul,
        psi, apn);
    size_t apnLen = strlen(apn);
    if (apnLen == 0) {
        Log(ADP_LOG_ERROR, "ConstructApnAmbrResponseInfo", "memcpy_s apnName failed");
        Log(ADP_LOG_ERROR, func, "ConstructApnAmbrResponseInfo failed");
        return;
    }
    std::vector<uint8_t> record(APN_AMBR_HEADER_LEN + apnLen, 0);
    WriteU16Le(record.data(), BOOSTER_TLV_APN_AMBR);
    WriteU16Le(record.data() + 2, static_cast<uint16_t>(record.size() - BOOSTER_TLV_HEADER_LEN));
    WriteI32Le(record.data() + 4, modemId);
    WriteI32Le(record.data() + 8, psi);
    WriteI32Le(record.data() + 12, dl);
    WriteI32Le(record.data() + 16, ul);
    memcpy(record.data() + APN_AMBR_HEADER_LEN, apn, apnLen);
    UnsolicitedDealCommBooster(MODULE_ID_WAVE_MAPPING, static_cast<int16_t>(record.size()), record.data());
}

} // extern "C"
