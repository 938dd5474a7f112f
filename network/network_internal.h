// What the operator-name, network-report and network-search files share:
// the camped-network facts, the operator record and the name lookups.
#ifndef OSTREL_NETWORK_INTERNAL_H
#define OSTREL_NETWORK_INTERNAL_H

#include <stddef.h>
#include <stdint.h>

#include <atomic>
#include <mutex>

constexpr size_t CAMP_PLMN_MAX_LEN = 6;
constexpr size_t OPERATOR_NAME_BUF_LEN = 128; // names of at most 127 bytes
constexpr size_t OPERATOR_NUMERIC_BUF_LEN = 8; // six digits and the NUL, rounded up

// The hold-off after a screen-on re-search.
constexpr int64_t RESEARCH_HOLD_OFF_MS = 300000;
extern std::atomic<int64_t> g_researchHoldOffMs;

// Setters of the facts whose getters are in network_services.h.
void SetCampPlmn(const char *plmn);
void SetRestrictedStates(int32_t cs, int32_t ps);
void GetRestrictedStates(int32_t *cs, int32_t *ps);
void SetCurrentTimezoneValue(int32_t zone);

// The current operator: three caller-owned buffers of 128, 128 and 8 bytes.
struct CurrentOperatorInfo {
    char *longEons;
    char *shortEons;
    char *mccMncAscii;
};

// One operator record with its own buffers, for a stack or a list.
struct OperatorRecord {
    char longName[OPERATOR_NAME_BUF_LEN];
    char shortName[OPERATOR_NAME_BUF_LEN];
    char numeric[OPERATOR_NUMERIC_BUF_LEN];
    CurrentOperatorInfo View() { return { longName, shortName, numeric }; }
};

/*
 * "AT+COPS=3,n" and the "AT+COPS?" after it are one exchange per modem:
 * every command thread that sends the pair holds this lock over both, so a
 * format change of another channel never comes in between. The reader
 * thread never takes it.
 */
std::mutex &CopsExchangeLock();

// Format 0 long, 1 short (as UTF-8, at most 127 bytes), 2 numeric (at most 6 characters). 0 or -1.
int32_t GetCurrentOperatorInfo(char *out, size_t outSize, int32_t format);
int32_t GetUcs2NetworkName(char *longOut, char *shortOut);
bool IsopElemValid(const CurrentOperatorInfo *info);
void ReplaceMccMnc(char *numeric);
int32_t LookupBinlist(CurrentOperatorInfo *info);
void LookupMemoryList(CurrentOperatorInfo *info);
void LookupCurrentOperator(CurrentOperatorInfo *info);
bool IsCdmaOperatorDisplay();
void LookupCurrentOperatorCdma(CurrentOperatorInfo *info);
bool IsCmccNumeric(const char *numeric);

#endif
