/*
 * Another process of the system: it loads the library with dlopen, finds the
 * configuration-file interface by name and uses it through the public C
 * header, freeing every result with its own free function.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cust_cfg.h"

static int g_failures = 0;

#define CHECK(cond)                                                     \
    do {                                                                \
        if (!(cond)) {                                                  \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            g_failures++;                                               \
        }                                                               \
    } while (0)

#define CHECK_STR(a, b)                                                 \
    do {                                                                \
        const char *a_ = (a);                                           \
        const char *b_ = (b);                                           \
        if (a_ == NULL || strcmp(a_, b_) != 0) {                        \
            fprintf(stderr, "%s:%d: \"%s\" != \"%s\"\n", __FILE__, __LINE__, a_ ? a_ : "(null)", b_); \
            g_failures++;                                               \
        }                                                               \
    } while (0)

static char g_root[256];

static void MakeDirs(const char *phonePath)
{
    char path[1024];
    snprintf(path, sizeof(path), "%s%s", g_root, phonePath);
    for (char *p = path + strlen(g_root) + 1; *p != '\0'; p++) {
        if (*p == '/') {
            *p = '\0';
            mkdir(path, 0755);
            *p = '/';
        }
    }
    mkdir(path, 0755);
}

static void WriteFile(const char *phonePath, const char *text)
{
    char path[1024];
    snprintf(path, sizeof(path), "%s%s", g_root, phonePath);
    char dir[512];
    snprintf(dir, sizeof(dir), "%s", phonePath);
    *strrchr(dir, '/') = '\0';
    MakeDirs(dir);
    FILE *file = fopen(path, "w");
    if (file == NULL) {
        fprintf(stderr, "cannot write %s: %s\n", path, strerror(errno));
        exit(2);
    }
    fputs(text, file);
    fclose(file);
}

#define LOOKUP(handle, name) \
    typeof(&name) p_##name = (typeof(&name))dlsym(handle, #name); \
    if (p_##name == NULL) { fprintf(stderr, "missing %s\n", #name); return 1; }

int main(void)
{
    snprintf(g_root, sizeof(g_root), "/tmp/cust-cfg-c-XXXXXX");
    if (mkdtemp(g_root) == NULL) {
        return 2;
    }
    setenv("OSTREL_RIL_ROOT", g_root, 1);
    setenv("CUST_POLICY_DIRS", "/vendor/etc:/odm/cust:/data/cota", 1);
    WriteFile("/vendor/etc/xml/names.xml", "v");
    WriteFile("/data/cota/xml/names.xml", "d");
    WriteFile("/vendor/etc/pkg/data", "1");
    WriteFile("/vendor/etc/pkg/version.txt", "version=2.0\n");
    WriteFile("/data/vendor/cota/para/pkg/data", "1");
    WriteFile("/data/vendor/cota/para/pkg/version.txt", "version=1.0\n");

    /* The library keeps a few process-long records: it is never unloaded. */
    void *lib = dlopen(RIL_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (lib == NULL) {
        fprintf(stderr, "dlopen: %s\n", dlerror());
        return 1;
    }
    LOOKUP(lib, get_cfg_dir_list)
    LOOKUP(lib, get_cfg_dir_list_type)
    LOOKUP(lib, free_cfg_dir_list)
    LOOKUP(lib, GetCfgDirListAfterCotaLiveUpdate)
    LOOKUP(lib, FreeCfgDirListAfterCotaLiveUpdate)
    LOOKUP(lib, get_one_cfg_file)
    LOOKUP(lib, GetOneCfgFile)
    LOOKUP(lib, get_cfg_files)
    LOOKUP(lib, FreeCfgFileList)
    LOOKUP(lib, get_download_cfg_file)
    LOOKUP(lib, vendor_get_download_cfg_file)
    LOOKUP(lib, get_version_region)
    LOOKUP(lib, GetParaInstallPathSystem)
    LOOKUP(lib, GetParaInstallPathVendor)
    LOOKUP(lib, ZvCustSetDataSourceType)
    LOOKUP(lib, ZvCustGetDataSourceType)
    LOOKUP(lib, get_environment)

    const char **defaultPolicy = (const char **)dlsym(lib, "DEFAULT_CFG_DIR_POLICY");
    const char **recovery = (const char **)dlsym(lib, "RECOVERY_CUST_DIRS_PATH");
    const char **env = (const char **)dlsym(lib, "ENV_CUST_POLICY_DIRS");
    CHECK(defaultPolicy != NULL && recovery != NULL && env != NULL);
    if (defaultPolicy != NULL && recovery != NULL && env != NULL) {
        CHECK_STR(*defaultPolicy, "/system/ulvo:/system/global:/vendor/etc:/chip_prod/etc:/product/etc:/zv_odm:"
                                  "/zv_oem:/data/cust:/cust_spec:/data/cota");
        CHECK_STR(*recovery, "/tmp/cust_policy_dirs");
        CHECK_STR(*env, "CUST_POLICY_DIRS");
    }

    CfgDirList *dirs = p_get_cfg_dir_list();
    CHECK(dirs != NULL);
    if (dirs != NULL) {
        CHECK_STR(dirs->paths[0], "/vendor/etc");
        CHECK_STR(dirs->paths[1], "/odm/cust");
        CHECK_STR(dirs->paths[2], "/data/cota");
        CHECK(dirs->paths[3] == NULL);
        p_free_cfg_dir_list(dirs);
    }
    dirs = p_get_cfg_dir_list_type(1);
    CHECK(dirs != NULL);
    if (dirs != NULL) {
        CHECK_STR(dirs->paths[0], "/vendor");
        p_free_cfg_dir_list(dirs);
    }
    p_free_cfg_dir_list(NULL);

    CfgDirList *cota = p_GetCfgDirListAfterCotaLiveUpdate();
    CHECK(cota != NULL);
    if (cota != NULL) {
        CHECK_STR(cota->paths[0], "/odm/cust");
        CHECK(cota->paths[1] == NULL && cota->realPolicyValue == NULL);
        p_FreeCfgDirListAfterCotaLiveUpdate(cota);
    }

    char buf[MAX_PATH_LEN];
    CHECK_STR(p_get_one_cfg_file("xml/names.xml", 0, buf), "/data/cota/xml/names.xml");
    char small[16];
    CHECK(p_GetOneCfgFile("xml/names.xml", 0, small, sizeof(small)) == NULL && small[0] == '\0');

    CfgFileList *files = p_get_cfg_files("xml/names.xml", 0);
    CHECK(files != NULL);
    if (files != NULL) {
        CHECK_STR(files->paths[0], "/vendor/etc/xml/names.xml");
        CHECK_STR(files->paths[1], "/data/cota/xml/names.xml");
        CHECK(files->paths[2] == NULL);
        p_FreeCfgFileList(files);
    }

    cota_file_info *info = p_vendor_get_download_cfg_file("pkg", "pkg/data");
    CHECK(info != NULL);
    if (info != NULL) {
        CHECK(info->found == 1);
        CHECK_STR(info->path, "/vendor/etc/pkg/data");
        CHECK_STR(info->version, "2.0");
        free(info);
    }
    info = p_get_download_cfg_file("pkg", "pkg/missing");
    CHECK(info != NULL);
    if (info != NULL) {
        CHECK(info->found == 0 && info->path[0] == '\0');
        free(info);
    }

    char *region = p_get_version_region();
    CHECK(region != NULL);
    free(region);
    CHECK_STR(p_GetParaInstallPathSystem(), "/data/cota/para");
    CHECK_STR(p_GetParaInstallPathVendor(), "/data/vendor/cota/para");
    p_ZvCustSetDataSourceType(1);
    CHECK(p_ZvCustGetDataSourceType() == 1);
    CHECK(p_get_environment("ANY") == NULL);

    char command[300];
    snprintf(command, sizeof(command), "rm -rf '%s'", g_root);
    if (system(command) != 0) {
        fprintf(stderr, "cannot remove %s\n", g_root);
    }
    return g_failures == 0 ? 0 : 1;
}
