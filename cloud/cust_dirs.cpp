// The customisation directory policy and the lookups of configuration files
// in it. Other processes call these too, so every call reads the policy
// again; only the data-source type lasts between calls.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "cloud_services.h"
#include "cust_cfg.h"
#include "ril_platform.h"

extern "C" {

CUST_CFG_EXPORT const char *COTA_LIVE_UPDATE_VENDOR_CUST_DIRS_PATH = "/data/vendor/cota/cota_cfg/cust_policy_dirs.cfg";
CUST_CFG_EXPORT const char *COTA_LIVE_UPDATE_CUST_DIRS_PATH = "/data/cota/cota_cfg/cust_policy_dirs.cfg";
CUST_CFG_EXPORT const char *ENV_CUST_POLICY_DIRS = "CUST_POLICY_DIRS";
CUST_CFG_EXPORT const char *RECOVERY_CUST_DIRS_PATH = "/tmp/cust_policy_dirs";
CUST_CFG_EXPORT const char *DEFAULT_CFG_DIR_POLICY =
    "/system/ulvo:/system/global:/vendor/etc:/chip_prod/etc:/product/etc:/zv_odm:/zv_oem:/data/cust:/cust_spec:"
    "/data/cota";
CUST_CFG_EXPORT const char *CFG_SUFFIX = "/etc";
CUST_CFG_EXPORT const char *COTA_PAR_VENDOR_PATH = "/data/vendor/cota/para";
CUST_CFG_EXPORT const char *PARA_VENDOR_INSTALL_PATH = "/data/vendor/cota/para";
CUST_CFG_EXPORT const char *COTA_PAR_PATH = "/data/cota/para";
CUST_CFG_EXPORT const char *PARA_SYSTEM_INSTALL_PATH = "/data/cota/para";
CUST_CFG_EXPORT const char *DATA_PATH = "/data";
CUST_CFG_EXPORT const char *DATA_VENDOR_PATH = "/data/vendor";
CUST_CFG_EXPORT const char *CHN = "156";
CUST_CFG_EXPORT const char *ISR = "376";

} // extern "C"

namespace {

constexpr size_t COTA_POLICY_BUF_SIZE = 4096;
constexpr size_t RECOVERY_POLICY_BUF_SIZE = 512;
constexpr int32_t CFG_TYPE_NO_ETC = 1;

// Read by every process that calls in, from any thread.
std::atomic<int> g_custDataSourceType {0};

const char *const COTA_DIR_PREFIXES[] = {
    "/cust/cotalite", "/cust/cota/special_cust", "/cust/cota/cust",
    "/zv_product/special_cust", "/odm/special_cust", "/odm/cust",
};

// The policy as the first source that has one gives it.
std::string GetCfgDirRealPolicyValue()
{
    const char *livePath = ZvCustGetDataSourceType() == 1 ? COTA_LIVE_UPDATE_VENDOR_CUST_DIRS_PATH :
        COTA_LIVE_UPDATE_CUST_DIRS_PATH;
    char *live = static_cast<char *>(calloc(1, COTA_POLICY_BUF_SIZE));
    if (live == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] failed to allocate memory for cota live update policy", __func__);
    } else {
        GetCustDirFromLocal(livePath, live, COTA_POLICY_BUF_SIZE);
        if (live[0] != '\0') {
            // Used as written: other readers of the same file see the same directories.
            ADP_LogPrint(ADP_LOG_INFO, TAG_VENDOR, "[%s] %s: cotaLiveUpdatePolicy: %s", __func__, __func__, live);
            std::string text(live);
            free(live);
            return text;
        }
        free(live);
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_VENDOR, "[%s] no cota live update cust policy found", __func__);
    }
    std::string text;
    const char *env = getenv(ENV_CUST_POLICY_DIRS);
    if (env != nullptr && env[0] != '\0') {
        text = env;
    } else {
        char recovery[RECOVERY_POLICY_BUF_SIZE] = {0};
        GetCustDirFromLocal(RECOVERY_CUST_DIRS_PATH, recovery, sizeof(recovery));
        if (recovery[0] != '\0') {
            text = recovery;
        } else {
            ADP_LogPrint(ADP_LOG_DEBUG, TAG_VENDOR, "[%s] env %s not set, use default: %s", __func__,
                ENV_CUST_POLICY_DIRS, DEFAULT_CFG_DIR_POLICY);
            text = DEFAULT_CFG_DIR_POLICY;
        }
    }
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_VENDOR, "[%s] %s: custPolicyDirs: %s", __func__, __func__, text.c_str());
    if (!text.empty() && text.back() == ':') {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_VENDOR, "[%s] trim last ch", __func__);
        text.pop_back();
    }
    return text;
}

// "/vendor/etc" -> "/vendor"; "/etc" alone and "/a/etc/b/etc" stay.
void CutEtcSuffix(char *path)
{
    char *etc = strstr(path, CFG_SUFFIX);
    if (etc != nullptr && etc != path && strcmp(etc, CFG_SUFFIX) == 0) {
        *etc = '\0';
    }
}

bool StartsWith(const char *text, const char *prefix)
{
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

} // namespace

int32_t GetCustDirFromLocal(const char *fileName, char *buf, size_t maxContentBufSize)
{
    if (fileName == nullptr || buf == nullptr || maxContentBufSize == 0) {
        return -1;
    }
    FILE *file = fopen(RilPath(fileName).c_str(), "r");
    if (file == nullptr) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_VENDOR, "[%s] open file error", __func__);
        return -1;
    }
    if (fseek(file, 0, SEEK_END) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] set point to end of file: %s fail", __func__, fileName);
        fclose(file);
        return -1;
    }
    long length = ftell(file);
    if (length < 1 || static_cast<unsigned long>(length) >= maxContentBufSize) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] %s: ftell length null or longer than maxContentBufSize: %d, %d",
            __func__, __func__, static_cast<int>(length), static_cast<int>(maxContentBufSize));
        fclose(file);
        return -1;
    }
    rewind(file);
    size_t got = fread(buf, 1, static_cast<size_t>(length), file);
    fclose(file);
    if (got != static_cast<size_t>(length)) {
        // A cut policy would lose the directories written last, which rank highest.
        ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] read data to buffer error", __func__);
        memset(buf, 0, maxContentBufSize);
        return -1;
    }
    return 0;
}

extern "C" {

CUST_CFG_EXPORT CfgDirList *get_cfg_dir_list_type(int type)
{
    CfgDirList *res = static_cast<CfgDirList *>(calloc(1, sizeof(CfgDirList)));
    if (res == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] %s: can not allocate enough memory", __func__, __func__);
        return nullptr;
    }
    std::string policy = GetCfgDirRealPolicyValue();
    res->realPolicyValue = strdup(policy.c_str());
    if (res->realPolicyValue == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] next is nullptr", __func__);
        return res;
    }
    char *cur = res->realPolicyValue;
    for (int32_t n = 0; n < MAX_CFG_POLICY_DIRS_CNT;) {
        res->paths[n++] = cur;
        char *sep = strchr(cur, ':');
        if (sep == nullptr) {
            break;
        }
        *sep = '\0';
        cur = sep + 1;
    }
    if (type == CFG_TYPE_NO_ETC) {
        for (int32_t n = 0; n < MAX_CFG_POLICY_DIRS_CNT && res->paths[n] != nullptr; n++) {
            CutEtcSuffix(res->paths[n]);
        }
    }
    return res;
}

CUST_CFG_EXPORT CfgDirList *get_cfg_dir_list(void)
{
    return get_cfg_dir_list_type(0);
}

CUST_CFG_EXPORT void free_cfg_dir_list(CfgDirList *res)
{
    if (res == nullptr) {
        return;
    }
    free(res->realPolicyValue);
    free(res);
}

CUST_CFG_EXPORT CfgDirList *GetCfgDirListAfterCotaLiveUpdate(void)
{
    CfgDirList *dirs = get_cfg_dir_list_type(0);
    if (dirs == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] %s: can not get cfg dir list", __func__, __func__);
        return nullptr;
    }
    CfgDirList *res = static_cast<CfgDirList *>(calloc(1, sizeof(CfgDirList)));
    if (res == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] %s: can not allocate enough memory", __func__, __func__);
        free_cfg_dir_list(dirs);
        return nullptr;
    }
    int32_t next = 0;
    for (const char *path : dirs->paths) {
        if (path == nullptr) {
            continue;
        }
        for (const char *prefix : COTA_DIR_PREFIXES) {
            if (!StartsWith(path, prefix)) {
                continue;
            }
            res->paths[next] = strdup(path);
            if (res->paths[next] != nullptr) {
                ADP_LogPrint(ADP_LOG_INFO, TAG_VENDOR, "[%s] cota cfg dir %s", __func__, path);
                next++;
            }
            break;
        }
    }
    free_cfg_dir_list(dirs);
    return res;
}

CUST_CFG_EXPORT void FreeCfgDirListAfterCotaLiveUpdate(CfgDirList *res)
{
    if (res == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] %s: invalid parameter", __func__, __func__);
        return;
    }
    free(res->realPolicyValue);
    for (char *path : res->paths) {
        free(path);
    }
    free(res);
}

CUST_CFG_EXPORT char *GetOneCfgFile(const char *relPath, int type, char *buf, int len)
{
    if (buf == nullptr || len <= 0 || relPath == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] %s: para is error", __func__, __func__);
        return nullptr;
    }
    buf[0] = '\0';
    CfgDirList *dirs = get_cfg_dir_list_type(type);
    if (dirs == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] %s: get cfg_dir failed", __func__, __func__);
        return nullptr;
    }
    for (int32_t n = MAX_CFG_POLICY_DIRS_CNT - 1; n >= 0; n--) {
        if (dirs->paths[n] == nullptr) {
            continue;
        }
        int written = snprintf(buf, static_cast<size_t>(len), "%s/%s", dirs->paths[n], relPath);
        if (written < 0 || written >= len) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] failed to snprintf_s buf", __func__);
            buf[0] = '\0';
            continue;
        }
        if (access(RilPath(buf).c_str(), F_OK) == 0) {
            break;
        }
        buf[0] = '\0';
    }
    free_cfg_dir_list(dirs);
    return buf[0] != '\0' ? buf : nullptr;
}

CUST_CFG_EXPORT char *get_one_cfg_file(const char *relPath, int type, char *buf)
{
    return GetOneCfgFile(relPath, type, buf, MAX_PATH_LEN);
}

CUST_CFG_EXPORT CfgFileList *get_cfg_files(const char *pathSuffix, int type)
{
    if (pathSuffix == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] %s: pathSuffix is nullptr", __func__, __func__);
        return nullptr;
    }
    CfgDirList *dirs = get_cfg_dir_list_type(type);
    if (dirs == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] %s: dirs is nullptr", __func__, __func__);
        return nullptr;
    }
    CfgFileList *res = static_cast<CfgFileList *>(calloc(1, sizeof(CfgFileList)));
    if (res == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] %s: can not allocate enough memory", __func__, __func__);
        free_cfg_dir_list(dirs);
        return nullptr;
    }
    int32_t next = 0;
    for (const char *dir : dirs->paths) {
        if (dir == nullptr) {
            continue;
        }
        char buf[MAX_PATH_LEN] = {0};
        int written = snprintf(buf, sizeof(buf), "%s/%s", dir, pathSuffix);
        if (written < 0 || static_cast<size_t>(written) >= sizeof(buf)) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_VENDOR, "[%s] failed to snprintf_s buf", __func__);
            continue;
        }
        if (access(RilPath(buf).c_str(), F_OK) != 0) {
            continue;
        }
        res->paths[next] = strdup(buf);
        if (res->paths[next] != nullptr) {
            next++;
        }
    }
    free_cfg_dir_list(dirs);
    return res;
}

CUST_CFG_EXPORT void FreeCfgFileList(CfgFileList *res)
{
    if (res == nullptr) {
        return;
    }
    for (char *path : res->paths) {
        free(path);
    }
    free(res);
}

CUST_CFG_EXPORT const char *GetParaInstallPathSystem(void)
{
    return PARA_SYSTEM_INSTALL_PATH;
}

CUST_CFG_EXPORT const char *GetParaInstallPathVendor(void)
{
    return PARA_VENDOR_INSTALL_PATH;
}

CUST_CFG_EXPORT void ZvCustSetDataSourceType(int type)
{
    int old = g_custDataSourceType.exchange(type, std::memory_order_relaxed);
    ADP_LogPrint(ADP_LOG_INFO, TAG_VENDOR, "[%s] ZvCustType changed from %d to %d", __func__, old, type);
}

CUST_CFG_EXPORT int ZvCustGetDataSourceType(void)
{
    int type = g_custDataSourceType.load(std::memory_order_relaxed);
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_VENDOR, "[%s] ZvCustType is %d", __func__, type);
    return type;
}

CUST_CFG_EXPORT __attribute__((weak)) const char *get_environment(const char *name)
{
    ADP_LogPrint(ADP_LOG_DEBUG, TAG_VENDOR, "[%s] get_environment use weak %s", __func__, name != nullptr ? name : "");
    return nullptr;
}

} // extern "C"
