// Shared between the files of the packet data service (the setup, the
// connect and disconnect events, the deactivation, the data call list, the
// interfaces and the TCP-reset link); not part of the library's interface.
#ifndef OSTREL_DATA_CALL_INTERNAL_H
#define OSTREL_DATA_CALL_INTERNAL_H

#include <sys/time.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "at_channel.h"
#include "data_services.h"
#include "ril_queue.h"

// The rules a host text meets before it goes into a context definition or
// an authentication: an APN of at most SLOT_TEXT_MAX characters, credentials
// of at most CREDENTIAL_MAX, between quotes; a protocol absent or one of the
// three PDP types.
constexpr size_t SLOT_TEXT_MAX = 100;     // what a slot keeps of the APN and its type
constexpr size_t CREDENTIAL_MAX = 127;
bool IsKnownProtocol(const char *protocol);
bool IsValidOptional(const char *text, size_t maxLen);

constexpr int32_t PDP_TYPE_MULTI = 1;
constexpr int32_t PDP_TYPE_SINGLE = 2;
// The operator's APN whose attach profile keeps the non-roaming protocol.
inline constexpr const char *OPERATOR_SINGLE_PDN_APN = "single-pdn.operator.net";

// Fault and quality event kinds of the data service.
constexpr int32_t ZQD_DATA_CONNECTED = 301;
constexpr int32_t ZQD_DATA_SETUP_FAILED = 302;
constexpr int32_t ZQD_DATA_RELEASED = 303;
constexpr int32_t ZQD_DATA_SETUP_REQUEST = 304;
constexpr int32_t ZQD_DATA_RETRY_STARTED = 396;
constexpr int32_t ZQD_DATA_RETRY_ROLLED_BACK = 397;
constexpr int32_t ZQD_DATA_RETRY_CONNECTED = 398;

// Status of a setup answered by its timeout.
constexpr int32_t SETUP_TIMEOUT_STATUS = 4097;
// The modem's cause of a family ended while its call was activating.
constexpr int32_t DEND_CAUSE_ENDED_WHILE_ACTIVATING = 307;

// What the queued clean-up of a failed IPv4 set-up must find in the slot
// before it ends anything: the same cid and the same generation, so that a
// call that took the slot and the cid since is left alone. The token word is
// the failed request's, taken before it was answered, for the log.
struct Ipv4CleanUp {
    int32_t pdpIndex;
    int32_t cid;
    uint32_t generation;
    int32_t tokenId;
};

// The number of calls the slot of the calling modem has given back so far
// (FreePdpContext counts them); 0 for an index out of range. The caller
// holds the modem's PDP mutex.
uint32_t PdpSlotGeneration(int32_t pdpIndex);
// The calling modem's slot at index, NULL for an index out of range.
PdpContext *SlotAt(int32_t index);

// What a call without an IPv6 address or name server reports for them.
inline constexpr const char *NO_IPV6_ADDRESS = "0:0:0:0:0:0:0:0";
inline constexpr const char *NO_IPV6_DNSES = "0:0:0:0:0:0:0:0 0:0:0:0:0:0:0:0";

// States 2, 3 and 9: at least one family of the call is up.
bool IsUpState(int32_t state);

// True when text (NULL allowed) is value, as a slot's PDP type is compared.
inline bool Is(const char *text, const char *value)
{
    return text != nullptr && strcmp(text, value) == 0;
}

// A parameter's text, or defaultValue when it is not set.
std::string ReadParam(const char *key, const char *defaultValue);

// The timers' intervals in milliseconds, -1 for the product's 160 and 85
// seconds; only the test knobs of data_testing.h set them.
extern std::atomic<int64_t> g_setupTimeoutMs;
/* The fast-dormancy repeat interval after a SIM ready, in milliseconds; -1 for the product's 10 seconds. */
extern std::atomic<int64_t> g_fastDormRepeatMs;
extern std::atomic<int64_t> g_deactivateTimeoutMs;
// The emergency PDN's setup and deactivation intervals in milliseconds, -1
// for the product's 160 and 85 seconds; only the test knob sets them.
extern std::atomic<int64_t> g_emcSetupTimeoutMs;
extern std::atomic<int64_t> g_emcDeactivateTimeoutMs;
// A timer's interval: the knob's milliseconds, or product while the knob is -1.
struct timeval DelayOf(const std::atomic<int64_t> &knob, const struct timeval &product);
// The intervals the timers run with.
struct timeval SetupTimeoutDelay();
struct timeval DeactivateTimeoutDelay();

// The IMS cid the intercept handed out last on the calling modem, -1 none.
int32_t GetInterceptedImsCid();
void SetInterceptedImsCid(int32_t cid);

// True while a direct retry runs on that slot.
bool DirectRetryRunningOn(int32_t pdpIndex);
// True for a slot under a spare cid of the direct retry: it carries the
// default call, whose default cid no other slot has.
bool DirectRetryCarriesDefaultCall(const PdpContext *slot);
// A host deactivation takes the retried call over: the run ends and the
// record forgets the call.
void EndDirectRetryRun(void);

// Answers a waiting setup of the slot (first and second token) as failed
// with a record of the given status; the slot is not freed.
void AnswerSetupFailure(PdpContext *slot, int32_t status, int64_t retryTime);

// The request's number as the timer logs show it.
uint32_t TokenLogId(int32_t tokenWord);
// Arms a request's timer with the token's first word carried in the
// callback's pointer (a zero word arms nothing, logged).
void ScheduleTokenTimer(TimedCallback callback, int32_t tokenWord, const struct timeval *delay, int32_t channel);
// The token word a token timer fires with; false (logged) for none.
bool TakeTimerTokenWord(void *tokenIdCopy, int32_t &tokenWord);
// The slot a request's timer fires for (the caller holds the PDP mutex);
// -1, logged under the caller's name and label, when no slot has it now.
int32_t FindTimedOutSlot(const char *caller, const char *label, int32_t tokenWord);

// Sends "AT^SYSCFGEX?": 0 with the service domain's text (and the order's,
// copied into order when orderSize is above 0, else in *orderText) pointing
// into *response, which the caller frees after its last use of them; -1
// when the query failed, a field does not read, or the order is not the
// digits an order command can carry.
int32_t ResolveSyscfgex(char *order, size_t orderSize, const char **orderText, const char **domain,
    AtResponse **response);
// The interval of the check that keeps the slave modem's data priority,
// in milliseconds; -1 for the product's 30 seconds. Only the test knob sets it.
extern std::atomic<int64_t> g_detachPsCheckMs;

// The TCP-reset link: what the kernel module reads, in host byte order.
constexpr size_t TCP_IFNAME_LEN = 16;
struct TcpNetlinkMsg {
    uint32_t length;
    uint16_t type;
    uint16_t flags;
    uint32_t sequence;
    uint32_t sender;
    char ifName[TCP_IFNAME_LEN];
};
static_assert(sizeof(TcpNetlinkMsg) == 32, "the kernel module reads 32 bytes");
// Type 0 registers, 1 resets the connections of ifName (NULL: none).
TcpNetlinkMsg MakeTcpNetlinkMsg(uint16_t type, const char *ifName);
// The link's socket (-1 none) and whether the module took the registration.
extern std::atomic<int32_t> g_rilTcpSocket;
extern std::atomic<uint8_t> g_rilTcpFlag;

#endif
