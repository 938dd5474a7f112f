// The newest copy of a downloadable data package among the download
// directory and the policy directories, judged by the version written
// beside each copy; and the region code of the build.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "cloud_services.h"
#include "cust_cfg.h"
#include "ril_platform.h"

namespace {

constexpr size_t VERSION_COPY_MAX = 32;
constexpr size_t VERSION_DIGITS_MAX = 19;
constexpr size_t VERSION_FILE_PATH_MAX = 100;
constexpr int VERSION_LINE_BUF = 100;

std::string Trim(const std::string &text)
{
    const char *blanks = " \t\r\n\v\f";
    size_t begin = text.find_first_not_of(blanks);
    if (begin == std::string::npos) {
        return "";
    }
    size_t end = text.find_last_not_of(blanks);
    return text.substr(begin, end - begin + 1);
}

// key '=' value with blanks around either; false for an empty key or value.
bool GetKeyAndValueFromStr(const char *line, std::string &key, std::string &value)
{
    const char *eq = strchr(line, '=');
    key = Trim(std::string(line, eq));
    value = Trim(std::string(eq + 1));
    if (key.empty() || value.empty()) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] invalid key or value", __func__);
        return false;
    }
    return true;
}

// The "version" of the copy's version file into info->version; false when the file could not be read.
bool ReadVersionFile(const char *versionPath, cota_file_info *info)
{
    std::string resolved;
    if (!RilRealPath(versionPath, resolved)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] realpath fail", __func__);
        return false;
    }
    FILE *file = fopen(resolved.c_str(), "r");
    if (file == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] failed to open path %s err %s", __func__, versionPath,
            strerror(errno));
        return false;
    }
    char *line = static_cast<char *>(malloc(VERSION_LINE_BUF));
    if (line == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] failed to malloc tmpBuf", __func__);
        fclose(file);
        return false;
    }
    bool ok = true;
    while (feof(file) == 0) {
        if (fgets(line, VERSION_LINE_BUF, file) == nullptr) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] failed to read content err: %s", __func__, strerror(errno));
            break;
        }
        std::string key;
        std::string value;
        if (strchr(line, '=') == nullptr || !GetKeyAndValueFromStr(line, key, value) || key != "version") {
            continue;
        }
        if (value.size() >= sizeof(info->version)) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] failed to copy content to buffer", __func__);
            info->version[0] = '\0';
            ok = false;
        } else {
            memcpy(info->version, value.c_str(), value.size() + 1);
        }
        break;
    }
    free(line);
    fclose(file);
    return ok;
}

bool FormatInto(char *buf, size_t size, const char *dir, const char *rest)
{
    int written = snprintf(buf, size, "%s/%s", dir, rest);
    return written >= 0 && static_cast<size_t>(written) < size;
}

// Policy directories under "/data" belong to the system side, but those under "/data/vendor".
bool IsSystemDataDir(const char *dir)
{
    return strncmp(dir, DATA_PATH, strlen(DATA_PATH)) == 0 &&
        strncmp(dir, DATA_VENDOR_PATH, strlen(DATA_VENDOR_PATH)) != 0;
}

void CompareVersionWithDigit(const cota_file_info *candidate, cota_file_info *res)
{
    if (candidate->found == 0) {
        return;
    }
    if (res->found != 0) {
        int64_t candidateVersion = GetDigitVersion(candidate->version);
        int64_t resVersion = GetDigitVersion(res->version);
        ADP_LogPrint(ADP_LOG_INFO, TAG_VENDOR, "[%s] compare version version1 = %" PRId64 ", version2 = %" PRId64,
            __func__, candidateVersion, resVersion);
        if (candidateVersion <= resVersion) {
            return; // a tie keeps the earlier copy
        }
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_VENDOR, "[%s] use %s[%s] to replace %s[%s]", __func__, candidate->path,
        candidate->version, res->path, res->version);
    *res = *candidate;
}

cota_file_info *FindNewestCopy(const char *func, const char *downloadDir, bool vendorOnly, const char *verDir,
    const char *relPath)
{
    CfgDirList *dirs = get_cfg_dir_list_type(0);
    if (dirs == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] %s: can not allocate enough memory for dirs", func, func);
        return nullptr;
    }
    cota_file_info *res = static_cast<cota_file_info *>(malloc(sizeof(cota_file_info)));
    if (res == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] %s: malloc res fail", func, func);
        free_cfg_dir_list(dirs);
        return nullptr;
    }
    cota_file_info *tmp = static_cast<cota_file_info *>(malloc(sizeof(cota_file_info)));
    if (tmp == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] %s: malloc tmp fail", func, func);
        free(res);
        free_cfg_dir_list(dirs);
        return nullptr;
    }
    GetFileInfo(downloadDir, verDir, relPath, res);
    for (const char *dir : dirs->paths) {
        if (dir == nullptr || (vendorOnly && IsSystemDataDir(dir))) {
            continue;
        }
        GetFileInfo(dir, verDir, relPath, tmp);
        CompareVersionWithDigit(tmp, res);
    }
    free(tmp);
    free_cfg_dir_list(dirs);
    return res;
}

std::string Param(const char *key)
{
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get(key, value, "");
    return value;
}

} // namespace

int64_t GetDigitVersion(const char *text)
{
    if (text == nullptr) {
        return 0;
    }
    if (strchr(text, '.') == nullptr) {
        long long number = 0;
        if (sscanf(text, "%lld", &number) != 1) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] failed to sscanf_s version %s", __func__, text);
            return 0;
        }
        return number;
    }
    if (strlen(text) > VERSION_COPY_MAX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] failed to strncpy_s version %s", __func__, text);
        return 0;
    }
    std::string digits;
    const char *cur = text;
    while (*cur != '\0') {
        if (*cur == '.') {
            cur++;
            continue;
        }
        size_t partLen = strcspn(cur, ".");
        std::string part(cur, partLen);
        cur += partLen;
        char formatted[16] = {0};
        snprintf(formatted, sizeof(formatted), "%03d", atoi(part.c_str()));
        if (digits.size() + strlen(formatted) > VERSION_DIGITS_MAX) {
            digits.clear();
            break;
        }
        digits += formatted;
    }
    return digits.empty() ? 0 : strtoll(digits.c_str(), nullptr, 10);
}

void GetFileInfo(const char *dir, const char *verDir, const char *relPath, cota_file_info *info)
{
    memset(info, 0, sizeof(*info));
    if (!FormatInto(info->path, sizeof(info->path), dir, relPath)) {
        // A cut path might name an existing directory prefix: never a match.
        ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] failed to snprintf_s info->path", __func__);
        info->path[0] = '\0';
        return;
    }
    info->found = access(RilPath(info->path).c_str(), F_OK) == 0 ? 1 : 0;
    if (info->found == 0) {
        info->path[0] = '\0';
        return;
    }
    char versionPath[VERSION_FILE_PATH_MAX + 1] = {0};
    int written = snprintf(versionPath, sizeof(versionPath), "%s/%s/version.txt", dir, verDir);
    bool ok = written >= 0 && static_cast<size_t>(written) < sizeof(versionPath) &&
        ReadVersionFile(versionPath, info);
    if (!ok) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] failed to get version from %s", __func__, versionPath);
    }
}

extern "C" {

CUST_CFG_EXPORT cota_file_info *get_download_cfg_file(const char *verDir, const char *relPath)
{
    if (verDir == nullptr || relPath == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] verDir or relPath is nullptr", __func__);
        return nullptr;
    }
    const char *downloadDir = ZvCustGetDataSourceType() == 1 ? COTA_PAR_VENDOR_PATH : COTA_PAR_PATH;
    return FindNewestCopy(__func__, downloadDir, false, verDir, relPath);
}

CUST_CFG_EXPORT cota_file_info *vendor_get_download_cfg_file(const char *verDir, const char *relPath)
{
    if (verDir == nullptr || relPath == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] %s: invalid input", __func__, __func__);
        return nullptr;
    }
    return FindNewestCopy(__func__, COTA_PAR_VENDOR_PATH, true, verDir, relPath);
}

CUST_CFG_EXPORT char *get_version_region(void)
{
    std::string optb = Param("ro.config.ril.zv_optb");
    std::string vendor = Param("ro.zv.vendor");
    std::string country = Param("ro.zv.country");
    std::string region;
    if (optb == CHN) {
        region = "cn";
    } else if (optb == ISR) {
        region = "il";
    } else if (((vendor == "orange" || vendor == "altice") && country == "all") ||
        (vendor == "tef" && country == "normal")) {
        region = "eu";
    } else if (vendor == "orange" && country == "btob") {
        region = "fr";
    } else {
        region = country;
    }
    return strdup(region.c_str());
}

} // extern "C"
