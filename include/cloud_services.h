/*
 * What the core needs of the cellular cloud carrier data.
 */
#ifndef OSTREL_CLOUD_SERVICES_H
#define OSTREL_CLOUD_SERVICES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The network deployment push, once per process, on modem 0. */
void ProcessNwDeploymentPowerOn(void);
/* Pushes the stored black-cell lists of the calling modem while its radio is on. */
void SendBlackCellAccordingToStoredMcc(void);

/* The cloud push switches: (NULL, 0) at modem initialisation, 7 bytes from the booster. */
void HandleCloudPushPropUpdate(const uint8_t *data, uint8_t len);
/* Resets the high-speed-rail line cache of modem 0. */
void GetHsrVideoCacheValue(void);

#define IMSI_HPLMN_MAX_PLMNS 16
#define IMSI_HPLMN_PLMN_TEXT_LEN 120

/*
 * A parsed "^HPLMN:" line, lent to the carrier-data pushes for the length
 * of their calls. The texts point into the line's copy (imsi, plmnList) or
 * are owned by the caller (hplmn, cloudVersion); none is NULL. The pushes
 * advance the two sequence numbers and build their commands in atCmd.
 */
typedef struct {
    int32_t dplmnSeq;
    int32_t borderSeq;
    int32_t plmnCount; /* 0 to IMSI_HPLMN_MAX_PLMNS */
    char *atCmd;
    char *imsi;
    char *cloudVersion;
    char *hplmn;
    char *plmnList[IMSI_HPLMN_MAX_PLMNS];
    char plmnListText[IMSI_HPLMN_PLMN_TEXT_LEN]; /* "<ehplmn>,...,<hplmn>", at most 119 characters */
} ImsiHplmnLineInfo;

/* The calling modem's cellular-cloud data version text, or NULL; owned by the cloud module. */
char *GetCloudVersionInfo(void);
/* The PLMN and border pushes of a "^HPLMN:" line; *found becomes 1 when one of its PLMNs has data. */
void ProccessDplmn(int32_t *found, ImsiHplmnLineInfo *info);
void ProcessBorder(int32_t *found, ImsiHplmnLineInfo *info);
/* Timed callback (param unused): rewrites the UPLMN list of the card from the PLMN data. */
void ProcessUplmnDataWithDplmn(void *param);

#ifdef __cplusplus
}
#endif

#endif
