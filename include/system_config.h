/*
 * The modem's system configuration, "AT^SYSCFGEX": its record, the one
 * parser of the query answer and the one formatter of the command that
 * every sender uses; the maps between acquisition orders and the host's
 * preferred network types; the preferred-network-type and RAT-and-domain
 * requests; the restricted order of a DSDS modem that carries no data and
 * the LTE switch events; the data allowance of each modem; the roaming
 * network mode of modem 0.
 */
#ifndef OSTREL_SYSTEM_CONFIG_H
#define OSTREL_SYSTEM_CONFIG_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "at_channel.h"

#ifdef __cplusplus
extern "C" {
#endif

#define SYSCFG_ACQORDER_SIZE 16

/* The system configuration as "AT^SYSCFGEX?" answers it and "AT^SYSCFGEX=" writes it. */
typedef struct {
    char acqorder[SYSCFG_ACQORDER_SIZE]; /* without quotes, at most 15 characters */
    int64_t guBand;
    int32_t roam;
    int32_t srvDomain;
    int64_t lteBand;
} SysCfgInfo;

/* 0, or -1 when the query failed or a field does not read. */
int32_t GetSysCfgInfo(SysCfgInfo *out);
/* 0 only when the modem accepted the record. */
int32_t SetSysCfgInfo(const SysCfgInfo *in);

/* A row of the acquisition-order maps: the order's key, the order, the preferred network type. */
typedef struct {
    int32_t key;
    const char *acqorder;
    int32_t rilRat;
} AcqorderRatMapRow;

/*
 * The key of an order: its '0' characters deleted, the rest sorted in
 * descending order and read as a decimal number ("0201" gives 21, an empty
 * rest 0). -1 for NULL arguments, a character other than a digit, or a
 * value beyond the int32 range.
 */
int32_t ConvertAcqorderStr(const char *order, int32_t *key);
/* The preferred network type of an order in the map of the all-mode setting; never fails. */
int32_t GetRilRatByAcqorder(const char *order);
/* The all-mode map's type of an order; -1 for NULL, empty, an order without key or without row. */
int32_t GetRilRatByAcqorderEx(const char *order, int32_t *value);
/* The constant order of a preferred network type in the map of the all-mode setting, or NULL. */
const char *GetAcqorderByRilRat(int32_t value);
/* The map used without all-mode support. */
const AcqorderRatMapRow *GetAcqorderToRatMapAddr(void);
int32_t GetAcqorderToRatMapSize(void);

/* Requests 74 and 158; 73, 155 and 756; 558; 749. */
void RequestGetPreferredNetworkType(const void *data, size_t dataLen, void *token);
void RequestSetPreferredNetworkType(const void *data, size_t dataLen, void *token);
void RequestSetNetworkRatAndSrvdomainCfg(const void *data, size_t dataLen, void *token);
void RequestSetLteStateType(const void *data, size_t dataLen, void *token);

/* Timed callback on channel 0 (argument ignored): takes GSM out of the modem's order. */
void ResetNetworkMode(void *param);

/*
 * The data allowance of a modem in DSDS: the parameter the host's ALLOW_DATA
 * writes ("persist.ril.m0_ps_allow" ...) and its value as a number, 1 when
 * the modem carries data; unset or not a number reads as the modem's
 * default (1 for modem 0, else 0).
 */
const char *GetPsAllowKeyWithModemId(int32_t modemId);
int32_t GetPsAllowWithModemId(int32_t modemId);
/* The calling modem's data allowance. */
int32_t GetDataModemInfo(void);

/*
 * The command for an order on a DSDS modem: the order as asked on the modem
 * that carries data, a reduced one on the others. True with a malloc'd
 * command in *cmd (the caller frees it), false when the order cannot be
 * served.
 */
bool MakeRatCmdForDsds(char **cmd, const char *order, int32_t srvDomain);
/* Removes the first occurrence of code from order (len: the order's length); false when absent. */
bool TrimRat(char *order, int32_t len, const char *code);
/* Keeps the order the user asked for, for the preferred-network-type query of a modem without data. */
void UpdateRatOrderToPro(const char *order);

/* LTE switch events (fault records 236 and 237) around the "AT^SYSCFGEX=" commands. */
void ZqdLteStateProc(const char *cmd);
void ZqdDisableLteProc(const char *cmd);
void ZqdResumeLteProc(const char *cmd);
/* The next LTE removal is one of the data allowance (type 7). */
void SetDisableLteType(void);

/*
 * The roaming network mode of modem 0. SetRoamingNwMode runs on the camped
 * PLMN report with its MCC and only queues the change: 0, or -1 when the
 * mode is off or the MCC is no country.
 */
int32_t SetRoamingNwMode(const char *mcc);
bool GetRoamingNetworkModeInfoIsRoaming(void);
/* Memory only. */
void SetRoamingNetworkModeInfoUserNetworkMode(int32_t mode);
/* Persisted only. */
void SetPropUserNetworkMode(int32_t mode);
/* Memory and persisted. */
void SetRoamingNetworkModeInfoModemNetworkMode(int32_t mode);
void SetPropRoamingFlag(int32_t isRoaming);

#ifdef __cplusplus
}

#include <string>

/* The five fields of a "^SYSCFGEX:" answer, in line order. */
enum SysCfgExField {
    SYSCFGEX_ORDER = 0,
    SYSCFGEX_GU_BAND = 1,
    SYSCFGEX_ROAM = 2,
    SYSCFGEX_SRV_DOMAIN = 3,
    SYSCFGEX_LTE_BAND = 4,
    SYSCFGEX_FIELD_COUNT = 5,
};

/*
 * One parsed answer: each field's text as the modem wrote it (without
 * quotes), pointing into the parsed line, and its value where the text
 * reads as one. The order has a value when it fits SysCfgInfo.acqorder;
 * the masks are hexadecimal, roam and domain decimal.
 */
struct SysCfgExAnswer {
    int32_t fieldCount = 0;
    const char *text[SYSCFGEX_FIELD_COUNT] = {};
    bool hasValue[SYSCFGEX_FIELD_COUNT] = {};
    SysCfgInfo info {};

    bool Has(int32_t field) const { return field < fieldCount; }
    const char *Order() const { return text[SYSCFGEX_ORDER]; }
};

/* ^SYSCFGEX: "<order>",<guBand>,<roam>,<srvDomain>,<lteBand>[,...]   0, or -1 for a line without ':'. */
int32_t ParseSysCfgExLine(char *line, SysCfgExAnswer &out);
/*
 * Sends "AT^SYSCFGEX?" and parses its line, which *answer then holds. 0, the
 * negative send result, or -1 when the modem refused or gave no line.
 */
int32_t QuerySysCfgEx(AtResponsePtr &answer, SysCfgExAnswer &out);

/* The band text that keeps the modem's bands. */
#define SYSCFGEX_KEEP_BAND "40000000"

/*
 * One "AT^SYSCFGEX=" command as a sender writes it: the order between quotes
 * unless it carries its own, the masks as texts, the reserved pair, and the
 * text between fields.
 */
struct SysCfgExCommand {
    const char *order = "";
    bool orderQuoted = false;
    const char *guBand = SYSCFGEX_KEEP_BAND;
    int32_t roam = 1;
    int32_t srvDomain = 2;
    const char *lteBand = SYSCFGEX_KEEP_BAND;
    const char *reserved = "0,0";
    const char *separator = ",";
};

std::string FormatSysCfgEx(const SysCfgExCommand &command);
/* A mask as hexadecimal text, upper case unless asked otherwise. */
std::string SysCfgExMaskText(uint64_t mask, bool lowerCase = false);
#endif

#endif
