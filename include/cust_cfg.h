/*
 * The customisation directories of the phone and the configuration files in
 * them, as the library offers them to every process of the system: the
 * ordered directory policy, lookups of a file in it, and the newest copy of
 * a downloadable data package. Plain C; every list and record returned here
 * belongs to the caller and is released with the free function named beside
 * it (cota_file_info and the region text with free()).
 */
#ifndef OSTREL_CUST_CFG_H
#define OSTREL_CUST_CFG_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define CUST_CFG_EXPORT __attribute__((visibility("default")))

#define MAX_CFG_POLICY_DIRS_CNT 32
#define MAX_PATH_LEN 128
#define COTA_FILE_INFO_LEN 100

/*
 * The policy directories, lowest priority first; the slots after the last
 * directory are NULL. From get_cfg_dir_list_type the paths point into
 * realPolicyValue; from GetCfgDirListAfterCotaLiveUpdate each path is a copy
 * of its own and realPolicyValue is NULL.
 */
typedef struct CfgDirList {
    char *paths[MAX_CFG_POLICY_DIRS_CNT];
    char *realPolicyValue;
} CfgDirList;

/* Full file paths, lowest priority first, each a copy of its own; NULL after the last. */
typedef struct CfgFileList {
    char *paths[MAX_CFG_POLICY_DIRS_CNT];
} CfgFileList;

/* A versioned lookup: path is empty and found 0 when the file does not exist. */
typedef struct cota_file_info {
    char path[COTA_FILE_INFO_LEN];
    char version[COTA_FILE_INFO_LEN];
    uint8_t found;
} cota_file_info;

CUST_CFG_EXPORT extern const char *COTA_LIVE_UPDATE_VENDOR_CUST_DIRS_PATH;
CUST_CFG_EXPORT extern const char *COTA_LIVE_UPDATE_CUST_DIRS_PATH;
CUST_CFG_EXPORT extern const char *ENV_CUST_POLICY_DIRS;
CUST_CFG_EXPORT extern const char *RECOVERY_CUST_DIRS_PATH;
CUST_CFG_EXPORT extern const char *DEFAULT_CFG_DIR_POLICY;
CUST_CFG_EXPORT extern const char *CFG_SUFFIX;
CUST_CFG_EXPORT extern const char *COTA_PAR_VENDOR_PATH;
CUST_CFG_EXPORT extern const char *PARA_VENDOR_INSTALL_PATH;
CUST_CFG_EXPORT extern const char *COTA_PAR_PATH;
CUST_CFG_EXPORT extern const char *PARA_SYSTEM_INSTALL_PATH;
CUST_CFG_EXPORT extern const char *DATA_PATH;
CUST_CFG_EXPORT extern const char *DATA_VENDOR_PATH;
CUST_CFG_EXPORT extern const char *CHN;
CUST_CFG_EXPORT extern const char *ISR;

/* type 1 cuts a trailing "/etc" from each directory; any other keeps them as written. */
CUST_CFG_EXPORT CfgDirList *get_cfg_dir_list_type(int type);
CUST_CFG_EXPORT CfgDirList *get_cfg_dir_list(void);
CUST_CFG_EXPORT void free_cfg_dir_list(CfgDirList *res);
CUST_CFG_EXPORT CfgDirList *GetCfgDirListAfterCotaLiveUpdate(void);
CUST_CFG_EXPORT void FreeCfgDirListAfterCotaLiveUpdate(CfgDirList *res);

/* The highest-priority existing file: buf (128 bytes, or len) or NULL with buf empty. */
CUST_CFG_EXPORT char *get_one_cfg_file(const char *relPath, int type, char *buf);
CUST_CFG_EXPORT char *GetOneCfgFile(const char *relPath, int type, char *buf, int len);
CUST_CFG_EXPORT CfgFileList *get_cfg_files(const char *pathSuffix, int type);
CUST_CFG_EXPORT void FreeCfgFileList(CfgFileList *res);

/* The newest copy of relPath, judged by the "version" of verDir/version.txt beside it. */
CUST_CFG_EXPORT cota_file_info *get_download_cfg_file(const char *verDir, const char *relPath);
/* The same, never reading a directory under "/data" but those under "/data/vendor". */
CUST_CFG_EXPORT cota_file_info *vendor_get_download_cfg_file(const char *verDir, const char *relPath);

CUST_CFG_EXPORT char *get_version_region(void);
CUST_CFG_EXPORT const char *GetParaInstallPathSystem(void);
CUST_CFG_EXPORT const char *GetParaInstallPathVendor(void);
/* 1 selects the vendor paths under "/data/vendor/cota", any other value those under "/data/cota". */
CUST_CFG_EXPORT void ZvCustSetDataSourceType(int type);
CUST_CFG_EXPORT int ZvCustGetDataSourceType(void);

/* A weak default that gives NULL; the hosting process may define its own. */
CUST_CFG_EXPORT const char *get_environment(const char *name);

/*
 * The cloud push switches: parameter i of g_cloudPushProp switches the
 * modem feature CLOUD_PUSH_AT_MODE[i]; g_cloudPushPropStatus holds, per
 * modem, what was last applied (1 on, 0 off).
 */
#define CLOUD_PUSH_PROP_NUM 7
#define CLOUD_PUSH_MODEM_NUM 3
CUST_CFG_EXPORT extern const char *const g_cloudPushProp[CLOUD_PUSH_PROP_NUM];
CUST_CFG_EXPORT extern const int16_t CLOUD_PUSH_AT_MODE[CLOUD_PUSH_PROP_NUM];
CUST_CFG_EXPORT extern uint8_t g_cloudPushPropStatus[CLOUD_PUSH_MODEM_NUM][CLOUD_PUSH_PROP_NUM];
/* The calling modem's switch index (0 to 6) as last applied; 0 for any other index. */
CUST_CFG_EXPORT int32_t GetCloudPushPropStatus(int32_t index);
/*
 * Sets the phase-2 total timer of an out-of-service search strategy text
 * (characters 19 to 21) to "708" in place and returns the text; a text
 * shorter than 22 characters is left as it is.
 */
CUST_CFG_EXPORT char *MdfOosPhase2TotalTimerLen(char *text);

#ifdef __cplusplus
}
#endif

#endif
