// The booster's satellite get-info messages (position, direction and level,
// frequency lock, sub-beam and camp-beam information, the satellite
// capability file) and the beam recommendation that follows every position:
// the nearest city of "tts.json" within its distance threshold has its beams
// and frequencies recommended to the modem.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include <sys/stat.h>

#include <cjson/cJSON.h>

#include "at_channel.h"
#include "at_tok.h"
#include "booster_wire.h"
#include "ext_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "satellite_internal.h"
#include "vril_types.h"

using namespace booster_wire;

namespace {

constexpr const char *TTS_CITY_FILE = "/odm/etc/tts/capability-para/tts.json";
constexpr const char *TTS_CAPABILITY_FILE = "/odm/etc/tts/capability-para/capability.json";

constexpr int32_t TTS_MSG_SB_INFO = 11;
constexpr int32_t TTS_MSG_CAMP_BEAM_SYS_INFO = 12;

constexpr uint16_t TTS_POS_INFO_LEN = 12;
constexpr uint16_t TTS_TWO_INT_LEN = 8;
constexpr int32_t TTS_SB_INFO_MAX_NUM = 6;
constexpr size_t TTS_SB_INFO_LEN = 96;
constexpr size_t TTS_CAMP_BEAM_WORDS = 10;
constexpr int32_t TTS_MAX_BEAM_NUM = 3;
constexpr size_t TTS_REC_BEAM_BUF_LEN = 121; // at most 120 characters

constexpr double TTS_DEFAULT_DISTANCE_THRESHOLD = 100000.0;
constexpr double TTS_DEGREE_TO_RADIAN = 0.017453292519888888;
constexpr double TTS_GRS80_SEMI_MAJOR = 6378137.0;
constexpr double TTS_GRS80_E2 = 0.0066943800229014765;
constexpr double TTS_GRS80_Z_FACTOR = 0.9933056199770985;
constexpr double TTS_POS_UNIT = 100000.0;
constexpr double TTS_DISTANCE_START = 4294967295.0;

struct TtsPosInfo {
    int32_t lon; // 1/100000 degree
    int32_t lat;
    int32_t third;
};

struct TtsSbEntry {
    int32_t freq;
    int32_t second;
    int32_t third;
};

struct TtsSbInfo {
    int32_t num;
    int32_t satId;
    int32_t sysId;
    int32_t freq;
    int32_t lon;
    int32_t lat;
    TtsSbEntry entries[TTS_SB_INFO_MAX_NUM - 1];
    uint8_t reserved[12];
};
static_assert(sizeof(TtsSbInfo) == TTS_SB_INFO_LEN);

struct TtsCityInfo {
    double lon;
    double lat;
    int32_t beamNum;
    int32_t beam[TTS_MAX_BEAM_NUM];
    int32_t freq[TTS_MAX_BEAM_NUM];
};

struct TtsCityCoverInfo {
    double distanceThreshold;
    int32_t cityCnt;
    TtsCityInfo *cityList; // cityCnt entries, owned by the record
};

// One table for the whole process. It is loaded, searched and formatted
// from under this mutex, and released under it by the reset handling and
// the satellite radio power request on other threads, so no lookup reads
// a released table.
std::mutex g_ttsCityCoverMutex;
TtsCityCoverInfo *g_ttsCityCoverInfo = nullptr;

void Fail(void *token)
{
    CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
}

void Enter(const char *func)
{
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] enter", func);
}

void ReleaseCityCover(TtsCityCoverInfo *info)
{
    if (info != nullptr) {
        free(info->cityList);
        free(info);
    }
}

// The whole file in a new terminated buffer, its length through len; NULL
// when it cannot be read whole. Only a regular file is read: a directory
// or a device reports no length that can be trusted.
char *LoadJson(const char *path, long *len)
{
    std::string real = RilPath(path);
    FILE *file = fopen(real.c_str(), "rb");
    if (file == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] fopen fail", __func__);
        return nullptr;
    }
    struct stat st {};
    if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] not a regular file", __func__);
        (void)fclose(file);
        return nullptr;
    }
    if (fseek(file, 0, SEEK_END) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] fseek SEEK_END fail", __func__);
        (void)fclose(file);
        return nullptr;
    }
    long length = ftell(file);
    if (fseek(file, 0, SEEK_SET) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] fseek SEEK_SET fail", __func__);
        (void)fclose(file);
        return nullptr;
    }
    if (length < 0 || IsMallocSizeExceed(static_cast<size_t>(length) + 1)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] len = %ld invalid", __func__, length);
        (void)fclose(file);
        return nullptr;
    }
    char *content = static_cast<char *>(calloc(static_cast<size_t>(length) + 1, 1));
    if (content == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] content malloc fail", __func__);
        (void)fclose(file);
        return nullptr;
    }
    size_t got = fread(content, 1, static_cast<size_t>(length), file);
    (void)fclose(file);
    if (got != static_cast<size_t>(length)) {
        // A file that shrank or failed while being read is not the file.
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] fread len is err", __func__);
        free(content);
        return nullptr;
    }
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] len = %ld", __func__, length);
    if (len != nullptr) {
        *len = length;
    }
    return content;
}

// Reads up to three numbers of an array into out; the count read, or -1
// when the array is missing or holds an element that is not a number.
int32_t ReadBeamList(const cJSON *list, int32_t *out)
{
    if (!cJSON_IsArray(list)) {
        return -1;
    }
    int32_t size = cJSON_GetArraySize(list);
    int32_t count = size < TTS_MAX_BEAM_NUM ? size : TTS_MAX_BEAM_NUM;
    for (int32_t j = 0; j < count; ++j) {
        const cJSON *item = cJSON_GetArrayItem(list, j);
        if (!cJSON_IsNumber(item)) {
            return -1;
        }
        out[j] = item->valueint; // cJSON keeps it within the int range
    }
    return count;
}

void ReadCity(const cJSON *city, int32_t index, TtsCityInfo &out)
{
    const cJSON *lon = cJSON_GetObjectItemCaseSensitive(city, "lon");
    const cJSON *lat = cJSON_GetObjectItemCaseSensitive(city, "lat");
    if (cJSON_IsNumber(lon)) {
        out.lon = lon->valuedouble;
    }
    if (cJSON_IsNumber(lat)) {
        out.lat = lat->valuedouble;
    }
    int32_t beamCount = ReadBeamList(cJSON_GetObjectItemCaseSensitive(city, "beam"), out.beam);
    if (beamCount < 0) {
        return;
    }
    int32_t freqCount = ReadBeamList(cJSON_GetObjectItemCaseSensitive(city, "freq"), out.freq);
    if (freqCount < 0) {
        return;
    }
    if (beamCount != freqCount) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] cityList[%d] invalid beam info, use smaller num",
            "GetTtsCityListInfo", index);
    }
    out.beamNum = beamCount < freqCount ? beamCount : freqCount;
}

bool GetTtsCityListInfo(const cJSON *cover, TtsCityCoverInfo &info)
{
    const cJSON *list = cJSON_GetObjectItemCaseSensitive(cover, "cityList");
    if (!cJSON_IsArray(list)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] cityListJSON invalid", __func__);
        return false;
    }
    int32_t count = cJSON_GetArraySize(list);
    if (count < 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] cityCnt invalid", __func__);
        return false;
    }
    auto *cities = static_cast<TtsCityInfo *>(calloc(static_cast<size_t>(count), sizeof(TtsCityInfo)));
    if (cities == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] cityList malloc fail", __func__);
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        ReadCity(cJSON_GetArrayItem(list, i), i, cities[i]);
    }
    info.cityCnt = count;
    info.cityList = cities;
    return true;
}

bool ReadJsonToCityCoverInfo(TtsCityCoverInfo &info)
{
    MallocPtr<char> text(LoadJson(TTS_CITY_FILE, nullptr));
    if (text == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] load json fail", __func__);
        return false;
    }
    cJSON *root = cJSON_Parse(text.get());
    if (root == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] parse json fail", __func__);
        return false;
    }
    bool ok = false;
    const cJSON *cover = cJSON_GetObjectItemCaseSensitive(root, "cityCoverInfo");
    if (cover == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] no cityCoverInfo", __func__);
    } else {
        const cJSON *threshold = cJSON_GetObjectItemCaseSensitive(cover, "distanceThreshold");
        if (cJSON_IsNumber(threshold)) {
            info.distanceThreshold = threshold->valuedouble;
            ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] distanceThreshold:%f", __func__, info.distanceThreshold);
        } else {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] no distanceThreshold use default", __func__);
            info.distanceThreshold = TTS_DEFAULT_DISTANCE_THRESHOLD;
        }
        ok = GetTtsCityListInfo(cover, info);
    }
    cJSON_Delete(root);
    return ok;
}

// The loaded table, loading it when none is; NULL after a failed load. The
// caller holds g_ttsCityCoverMutex.
const TtsCityCoverInfo *GetCityCover()
{
    if (g_ttsCityCoverInfo != nullptr) {
        return g_ttsCityCoverInfo;
    }
    auto *info = static_cast<TtsCityCoverInfo *>(calloc(1, sizeof(TtsCityCoverInfo)));
    if (info == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] malloc fail", __func__);
        return nullptr;
    }
    if (!ReadJsonToCityCoverInfo(*info)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] Load Tts Cfg fail", __func__);
        ReleaseCityCover(info);
        return nullptr;
    }
    g_ttsCityCoverInfo = info;
    return info;
}

struct Cartesian {
    double x;
    double y;
    double z;
};

// A point on the GRS80 ellipsoid at height 0, earth-centred, in metres.
Cartesian ToCartesian(double lonDegrees, double latDegrees)
{
    double lat = latDegrees * TTS_DEGREE_TO_RADIAN;
    double lon = lonDegrees * TTS_DEGREE_TO_RADIAN;
    double sinLat = sin(lat);
    double n = TTS_GRS80_SEMI_MAJOR / sqrt(1 - TTS_GRS80_E2 * sinLat * sinLat);
    return { n * cos(lat) * cos(lon), n * cos(lat) * sin(lon), n * TTS_GRS80_Z_FACTOR * sinLat };
}

// The index of the nearest city within the threshold, or -1.
int32_t CheckCityCoverInfo(const TtsCityCoverInfo &info, const TtsPosInfo &pos)
{
    if (info.cityList == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] cityList null", __func__);
        return -1;
    }
    Cartesian here = ToCartesian(pos.lon / TTS_POS_UNIT, pos.lat / TTS_POS_UNIT);
    double min = TTS_DISTANCE_START;
    int32_t index = 0;
    for (int32_t i = 0; i < info.cityCnt; ++i) {
        Cartesian city = ToCartesian(info.cityList[i].lon, info.cityList[i].lat);
        double dx = here.x - city.x;
        double dy = here.y - city.y;
        double dz = here.z - city.z;
        double distance = sqrt(dx * dx + dy * dy + dz * dz);
        if (distance < min) {
            min = distance;
            index = i;
        }
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] min:%f,dt:%f", __func__, min, info.distanceThreshold);
    if (min > info.distanceThreshold) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] not find a real city", __func__);
        return -1;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] get city cover match, idx: %d", __func__, index);
    return index;
}

// "AT^RECBEAM=<n>" and a triple per beam into buf; false when it does not fit.
bool FormatRecBeam(const TtsCityInfo &city, char *buf, size_t size)
{
    int n = snprintf(buf, size, "%s%d", "AT^RECBEAM=", city.beamNum);
    if (n < 0 || static_cast<size_t>(n) >= size) {
        Log(ADP_LOG_ERROR, "SendTtsRecReam", "snprintf fail");
        return false;
    }
    size_t used = static_cast<size_t>(n);
    for (int32_t j = 0; j < city.beamNum; ++j) {
        n = snprintf(buf + used, size - used, ",%d,%d,%d", city.beam[j], 0, city.freq[j]);
        if (n < 0 || static_cast<size_t>(n) >= size - used) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] snprintf beamList[%d] fail", "SendTtsRecReam", j);
            return false;
        }
        used += static_cast<size_t>(n);
    }
    return true;
}

// The recommendation's command, formatted under the table's mutex; false
// when there is none to send.
bool GetCityBeamListInfo(const TtsPosInfo &pos, char *command, size_t size)
{
    std::lock_guard<std::mutex> guard(g_ttsCityCoverMutex);
    const TtsCityCoverInfo *info = GetCityCover();
    if (info == nullptr) {
        Log(ADP_LOG_ERROR, __func__, "get city cover fail");
        Log(ADP_LOG_ERROR, __func__, "GetCityBeamListInfo fail");
        return false;
    }
    int32_t index = CheckCityCoverInfo(*info, pos);
    if (index < 0) {
        Log(ADP_LOG_ERROR, __func__, "Check city cover fail");
        Log(ADP_LOG_ERROR, __func__, "GetCityBeamListInfo fail");
        return false;
    }
    return FormatRecBeam(info->cityList[index], command, size);
}

void SendTtsRecReam(const TtsPosInfo &pos)
{
    char command[TTS_REC_BEAM_BUF_LEN] = {0};
    if (!GetCityBeamListInfo(pos, command, sizeof(command))) {
        return;
    }
    // Sent after the mutex is released: a reset never waits on this exchange.
    if (SendAtCommand(command, nullptr) != 0) {
        Log(ADP_LOG_ERROR, __func__, "send at cmd abnormal");
    }
}

// Sends a command without answer lines and answers the request: 0 once a
// final line arrived, whatever it says.
bool SendAndAnswer(const char *func, const char *command, void *token)
{
    if (SendAtCommand(command, nullptr) != 0) {
        Log(ADP_LOG_ERROR, func, "send at cmd abnormal");
        Fail(token);
        return false;
    }
    return true;
}

bool FormatCommand(const char *func, char *buf, size_t size, int n, void *token)
{
    if (n < 0 || static_cast<size_t>(n) >= size) {
        Log(ADP_LOG_ERROR, func, "asprintf fail");
        Fail(token);
        return false;
    }
    return true;
}

// The answer line of a satellite query, or NULL after the log.
char *QueryLine(const char *func, const char *command, const char *prefix, AtResponsePtr &answer)
{
    AtResponse *resp = nullptr;
    int32_t ret = SendSingleLineAtCommand(command, prefix, &resp);
    answer.reset(resp);
    if (ret < 0 || resp == nullptr || resp->success == 0 || resp->intermediates == nullptr ||
        resp->intermediates->line == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", func, GetOstrelModemId(), ret);
        return nullptr;
    }
    return resp->intermediates->line;
}

int32_t NextIntOrMinusOne(char **cursor)
{
    int32_t value = 0;
    return AtTokNextInt(cursor, &value) == 0 ? value : -1;
}

bool ParseSbInfo(char *cursor, TtsSbInfo &info)
{
    const char *func = "HandleTtsReqSbinfo";
    if (AtTokStart(&cursor) < 0) {
        Log(ADP_LOG_ERROR, func, "AtTokStart error");
        return false;
    }
    if (AtTokNextInt(&cursor, &info.num) < 0) {
        Log(ADP_LOG_ERROR, func, "num AtTokNextInt error");
        return false;
    }
    if (info.num < 0 || info.num > TTS_SB_INFO_MAX_NUM) {
        Log(ADP_LOG_ERROR, func, "num invalid");
        return false;
    }
    if (info.num == 0) {
        return true;
    }
    struct Field {
        int32_t *out;
        const char *failure;
    };
    const Field fields[] = {
        { &info.satId, "satId AtTokNextInt error" },
        { &info.sysId, "sysId AtTokNextInt error" },
        { &info.freq, "freq AtTokNextInt error" },
        { &info.lon, "lon AtTokNextInt error" },
        { &info.lat, "lat AtTokNextInt error" },
    };
    for (const Field &field : fields) {
        if (AtTokNextInt(&cursor, field.out) < 0) {
            Log(ADP_LOG_ERROR, func, field.failure);
            return false;
        }
    }
    for (int32_t i = 0; i < info.num - 1; ++i) {
        TtsSbEntry &entry = info.entries[i];
        if (AtTokNextInt(&cursor, &entry.freq) < 0) {
            Log(ADP_LOG_ERROR, func, "freq AtTokNextInt error");
            return false;
        }
        entry.second = NextIntOrMinusOne(&cursor);
        entry.third = NextIntOrMinusOne(&cursor);
    }
    return true;
}

} // namespace

extern "C" {

void FreeTtsCityCoverInfo(void)
{
    std::lock_guard<std::mutex> guard(g_ttsCityCoverMutex);
    ReleaseCityCover(g_ttsCityCoverInfo);
    g_ttsCityCoverInfo = nullptr;
}

void HandleInitSatCapCfg(void *token, const uint8_t *data, uint16_t dataLen)
{
    Enter(__func__);
    long len = 0;
    MallocPtr<char> content(LoadJson(TTS_CAPABILITY_FILE, &len));
    if (content == nullptr) {
        Log(ADP_LOG_ERROR, __func__, "load capability fail");
        Fail(token);
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, content.get(), static_cast<size_t>(len));
}

void HandleTtsSetPos(void *token, const uint8_t *data, uint16_t dataLen)
{
    Enter(__func__);
    if (data == nullptr || dataLen != TTS_POS_INFO_LEN) {
        Log(ADP_LOG_ERROR, __func__, "data invalid");
        Fail(token);
        return;
    }
    TtsPosInfo pos { ReadI32Le(data), ReadI32Le(data + 4), ReadI32Le(data + 8) };
    char command[64] = {0};
    int n = snprintf(command, sizeof(command), "AT^POS=%d,%d,%d", pos.lon, pos.lat, pos.third);
    if (!FormatCommand(__func__, command, sizeof(command), n, token) || !SendAndAnswer(__func__, command, token)) {
        return;
    }
    SendTtsRecReam(pos);
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

void HandleTtsDirLev(void *token, const uint8_t *data, uint16_t dataLen)
{
    Enter(__func__);
    if (data == nullptr || dataLen != TTS_TWO_INT_LEN) {
        Log(ADP_LOG_ERROR, __func__, "data invalid");
        Fail(token);
        return;
    }
    char command[48] = {0};
    int n = snprintf(command, sizeof(command), "AT^DIRLEV=%d,%d", ReadI32Le(data), ReadI32Le(data + 4));
    if (!FormatCommand(__func__, command, sizeof(command), n, token) || !SendAndAnswer(__func__, command, token)) {
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

void HandleTtsFreqLock(void *token, const uint8_t *data, uint16_t dataLen)
{
    Enter(__func__);
    if (data == nullptr || dataLen != TTS_TWO_INT_LEN) {
        Log(ADP_LOG_ERROR, __func__, "data invalid");
        Fail(token);
        return;
    }
    int32_t operateType = ReadI32Le(data);
    int32_t freq = ReadI32Le(data + 4);
    char command[48] = {0};
    int n = 0;
    if (operateType == 1) {
        n = snprintf(command, sizeof(command), "AT^TTSFREQLOCK=%d,%d", 1, freq);
    } else if (operateType == 0) {
        n = snprintf(command, sizeof(command), "AT^TTSFREQLOCK=%d", 0);
    } else {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] invalid operateType", __func__);
        CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
        return;
    }
    if (!FormatCommand(__func__, command, sizeof(command), n, token) || !SendAndAnswer(__func__, command, token)) {
        return;
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

void HandleTtsReqSbinfo(void *token, const uint8_t *data, uint16_t dataLen)
{
    Enter(__func__);
    AtResponsePtr answer;
    char *line = QueryLine(__func__, "AT^TTSSBINFO?", "^TTSSBINFO:", answer);
    if (line == nullptr) {
        Fail(token);
        return;
    }
    TtsSbInfo info {};
    if (!ParseSbInfo(line, info)) {
        Fail(token);
        return;
    }
    ReportTtsStreamData(sizeof(info), &info, TTS_MSG_SB_INFO);
    answer.reset();
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

void HandleTtsReqCampBeamSysInfo(void *token, const uint8_t *data, uint16_t dataLen)
{
    Enter(__func__);
    AtResponsePtr answer;
    char *line = QueryLine(__func__, "AT^BEAMSYSINFO?", "^BEAMSYSINFO:", answer);
    if (line == nullptr) {
        Fail(token);
        return;
    }
    char *cursor = line;
    if (AtTokStart(&cursor) < 0) {
        Log(ADP_LOG_ERROR, __func__, "AtTokStart error");
        Fail(token);
        return;
    }
    int32_t info[TTS_CAMP_BEAM_WORDS] = {};
    for (int32_t &word : info) {
        word = NextIntOrMinusOne(&cursor);
    }
    ReportTtsStreamData(sizeof(info), info, TTS_MSG_CAMP_BEAM_SYS_INFO);
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
}

} // extern "C"
