// What the operator-name, network-report and network-search files share:
// the camped-network facts, the operator record and the name lookups.
#ifndef OSTREL_NETWORK_INTERNAL_H
#define OSTREL_NETWORK_INTERNAL_H

#include <stddef.h>
#include <stdint.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "at_channel.h"
#include "network_services.h"
#include "ril_core.h"
#include "ril_platform.h"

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

// The network report of the calling modem for the booster channel: 16 bytes
// with a value, 12 without (value NULL).
std::vector<uint8_t> BuildNetworkReportMsg(uint16_t msgId, const uint16_t *value);

// False for a failed command, an error final line or no answer line.
inline bool HasAnswerLine(int32_t ret, const AtResponse *resp)
{
    return ret == 0 && resp != nullptr && resp->success != 0 && resp->intermediates != nullptr &&
        resp->intermediates->line != nullptr;
}

// Reports the first N integers of a report line as they stand; a line
// without them is logged as "[<caller>] m<modem> invalid line".
template <size_t N>
void ReportInts(const char *caller, int32_t unsolId, const char *line)
{
    int32_t values[N] = {};
    if (!ParseReportInts(line, values, N)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d invalid line", caller, GetOstrelModemId());
        return;
    }
    ReportUnsolicited(unsolId, values, sizeof(values));
}

// The first `count` int32 words of a host payload; false when it is NULL or shorter.
bool ReadPayloadInts(const void *data, size_t dataLen, int32_t *values, size_t count);

// Sends command and reads the first `count` integers of its one answer
// line (prefix); false when any is missing. logFailure logs a command that
// brought no answer line.
bool QueryInts(const char *command, const char *prefix, int32_t *values, size_t count, bool logFailure);

// NSA facts the report and request code shares with the registration step.
void ReportScgState(bool scgAdded);
void SetNrOptionModeValue(int32_t mode);
// Delays of the NR CA switch report: the first after arming, then the period.
constexpr int64_t NR_CA_FIRST_DELAY_MS = 30000;
constexpr int64_t NR_CA_PERIOD_MS = 604800000;
extern std::atomic<int64_t> g_nrCaFirstDelayMs;
extern std::atomic<int64_t> g_nrCaPeriodMs;

/*
 * Restarts the protocol stack with "AT+CFUN=0" and "AT+CFUN=1" (a refused
 * radio-on is sent once more after 100 ms). 0 when the radio came back on.
 * With setOnStates the radio state follows the cycle (off after an
 * accepted radio-off, 2 after the radio-on); without, it is only set off
 * when the radio-off was accepted and the radio-on refused twice.
 */
int32_t RestartProtocolStack(const char *caller, bool setOnStates);

// A band mask text of 1 to 16 hexadecimal digits as its high and low 32-bit
// halves; -1 for NULL or any other text.
int32_t GetSysCfgExBandInfo(const char *text, uint32_t halves[2]);
// The mask text one roaming configuration gives for the current halves, or nothing.
std::optional<std::string> GetPropBandInfo(const char *config, int32_t scene, const uint32_t current[2]);

#endif
