/*
 * What the core needs of the cellular cloud carrier data.
 */
#ifndef OSTREL_CLOUD_SERVICES_H
#define OSTREL_CLOUD_SERVICES_H

#include <stddef.h>
#include <stdint.h>

#include "cust_cfg.h"

#ifdef __cplusplus
extern "C" {
#endif

#define HPLMN_PLMN_LIST_MAX 16
#define HPLMN_PLMN_LIST_TEXT_LEN 120

/*
 * What the card service takes from one "^HPLMN:" line and hands, zero-filled
 * before it fills it, to ProccessDplmn and then ProcessBorder. The pushes
 * read hplmn, plmnList[0..plmnCount-1], plmnCount, cloudVersion and
 * plmnListText, and count their commands in dplmnSeq and borderSeq.
 */
typedef struct {
    int dplmnSeq;
    int borderSeq;
    int plmnCount;                              /* 0 to 16 */
    char *atCmd;                                /* not used: the pushes keep their commands themselves */
    char *imsi;
    char *cloudVersion;                         /* GetCloudVersionInfo() as the card service took it */
    char *hplmn;                                /* the first 3 + MNC-length digits of the IMSI */
    char *plmnList[HPLMN_PLMN_LIST_MAX];        /* the equivalent home PLMNs, in line order */
    char plmnListText[HPLMN_PLMN_LIST_TEXT_LEN]; /* each of plmnList, ',' and then hplmn: "46001,46009,46001" */
} ImsiHplmnLineInfo;

/*
 * The calling modem's package version after its first '.' ("00.00.000" for
 * a package not read yet), or NULL for a version without '.'. The text lies
 * in the modem's record and changes at the next reload: copy it at once.
 */
const char *GetCloudVersionInfo(void);
/* Reloads the calling modem's version from the package's "version.txt". */
void UpdateCurrentCloudVersion(void);
/*
 * The DPLMN and border pushes of one "^HPLMN:" line, on channel 1. The caller
 * sets *found to 0 before each; a push sets it to 1 when it found data.
 */
void ProccessDplmn(int *found, ImsiHplmnLineInfo *info);
void ProcessBorder(int *found, ImsiHplmnLineInfo *info);
/*
 * The posted send of every carrier-data push: sends the calling modem's
 * oldest pushed command on the calling thread's channel. param is not read:
 * the commands stay with the cloud code, so a post that never runs leaks
 * nothing.
 */
void RequestSendAtCmd(void *param);
/* Pre-dispatch rows "^MCC" and "^REPORTBLOCKCELLMCC". */
void UnsolicitedMcc(const char *s, const char *second);
void UnsolicitedReportBlackCellMcc(const char *s, const char *second);

/* The network deployment push, once per process, on modem 0. */
void ProcessNwDeploymentPowerOn(void);
/* Pushes the stored black-cell lists of the calling modem while its radio is on. */
void SendBlackCellAccordingToStoredMcc(void);

/* The cloud push switches: (NULL, 0) at modem initialisation, 7 bytes from the booster (the whole message length). */
void HandleCloudPushPropUpdate(const uint8_t *data, uint16_t len);
/*
 * The calling modem's out-of-service search strategy, normal or for sleep
 * mode: posted to a command thread when its switch parameter reads "true";
 * returns at once, also on the reader thread.
 */
void SetOosParam(void);
void SetOosParamOfSleepMode(void);
/*
 * The modem's UE-capability requests (pre-dispatch rows "^NRRCUECAPINFONTF"
 * and "^LRRCUECAPINFONTF:"), on the reader thread: they only post the answer
 * commands.
 */
void UnsolicitedNrrcUeCapInfoNtf(const char *s, const char *second);
void UnsolicitedLrrcUeCapInfoNtf(const char *s, const char *second);
/*
 * A carrier-aggregation cloud request: the decoded bytes of a booster stream
 * of type 2 (they stay the caller's). On the reader thread; it only posts
 * the answer commands, on channel 1.
 */
void UnsolicitedDealCaCloud(uint16_t moduleId, uint16_t streamLen, const uint8_t *stream);
/* The channel of the cloud work: 5 on a six-channel build, else 1. */
int32_t GetCloudChannel(void);

/* Resets the high-speed-rail line cache of modem 0. */
void GetHsrVideoCacheValue(void);

/* Timed callback (param unused): rewrites the UPLMN list of the card from the PLMN data. */
void ProcessUplmnDataWithDplmn(void *param);

/* Request 689: the host's new cloud data is in place (channel 1). */
void RequestSetCloudParaReady(const void *data, size_t dataLen, void *token);
/* Booster events 45 and 47: line files of the written store (dataLen is the whole message). */
void HandleHighSpeedLineTacStatusEvent(const uint8_t *data, uint16_t dataLen);
void HandleHighSpeedLineDetailStatusEvent(const uint8_t *data, uint16_t dataLen);
/* Pre-dispatch rows "^REPORTLINERPLMN", "^REPORTLINEINDEX" and "^REPORTCLOUDDATA" (reader thread: they only post). */
void UnsolicitedReportLineRegisterPlmn(const char *s, const char *second);
void UnsolicitedReportLineIndex(const char *s, const char *second);
void UnsolicitedCloudDataReport(const char *s, const char *second);
/*
 * The line refresh after new cloud data: posted to the cloud channel of a
 * six-channel build, else run on the calling thread.
 */
void CloudLineReceiveCotaUpgrade(void);
void CloudLineHandleCotaUpgrade(void *param);

#ifdef __cplusplus
}

#include <string>

/* The small-file reader of the directory policy: 0, or -1 with buf as it was (or emptied after a short read). */
int32_t GetCustDirFromLocal(const char *fileName, char *buf, size_t maxContentBufSize);
/* A version text as a number: "10.0.3" -> 10000003, "2" -> 2; 0 when it cannot be read. */
int64_t GetDigitVersion(const char *text);
/* One candidate directory of a versioned lookup. */
void GetFileInfo(const char *dir, const char *verDir, const char *relPath, cota_file_info *info);

/* The package's record of relPath when it exists, else NULL; the caller frees it. */
cota_file_info *GetCfgFile(const char *verDir, const char *relPath);
/*
 * Data files root/kind/key/key_n. Keys are 3 to 6 decimal digits; any other
 * key counts 0 and reads NULL. Counts are -1 when the path does not fit.
 */
int32_t GetDataCount(const char *key, const char *kind);
int32_t GetCloudDataCount(const char *dirPath);
char *GetFileContent(const char *key, const char *kind, int32_t index);
/* A whole file of 1 to 5,242,879 bytes plus a NUL, or NULL; the caller frees it. */
char *GetCloudData(const char *filePath);
/* One key=value line into dest (zero-filled by the caller): 0 or -1. */
int32_t ReadCellularCloudDataItem(char *line, char *dest, int32_t destSize, const char *key);
/* The group of nearby MCCs that mcc belongs to, written to mccs: 5, 2 or 1. */
int32_t GetMccCount(const char *mcc, const char **mccs);
/* The calling modem's version field as the pushes send it: "00.00.000" when there is none. */
std::string GetCloudVersionText();
/* Hands a command to the calling modem's channel 1, after those pushed before. */
void PostCloudAtCommand(std::string command);
/* The same on the given channel of the calling modem (the cloud channel of GetCloudChannel()). */
void PostCloudAtCommand(std::string command, int32_t channel);
/* The network deployment push of modem 0 (posts its commands on the cloud channel). */
void ProcessNwDeployment();

int32_t GetMccDataCount(const char *key, const char *kind);
int32_t GetDplmnDataCount(const char *plmn);
char *GetDplmnData(const char *plmn, int32_t index);
int32_t GetBlackCellDataCount(const char *mcc, int32_t isLte);
char *GetBlackCellData(const char *mcc, int32_t index, int32_t isLte);
#endif

#endif
