// The host's current-call queries: the modem's "^CLCC:" lines as CS call
// records (two versions) or IMS call records, with the connected-line and
// calling-name follow-ups of incoming calls, and the priorities of the calls
// that the modem keeps when another modem's call competes.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "at_channel.h"
#include "at_tok.h"
#include "call_services.h"
#include "ext_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "vril_types.h"

// These asserts pin the record layouts. The completions hand out pointers to these structs, so
// whoever reads them depends on the offsets, and a field added, resized or moved stops the build
// here instead of shifting what the reader sees.
static_assert(sizeof(ImsCall) == 120);
static_assert(offsetof(ImsCall, number) == 24 && offsetof(ImsCall, name) == 40);
static_assert(offsetof(ImsCall, callType) == 52 && offsetof(ImsCall, extra1) == 64);
static_assert(offsetof(ImsCall, clprNumber) == 88 && offsetof(ImsCall, extra6) == 104);
static_assert(offsetof(ImsCall, extra8) == 112);
static_assert(sizeof(CallInfo) == 64);
static_assert(offsetof(CallInfo, number) == 24 && offsetof(CallInfo, namePresentation) == 48);
static_assert(offsetof(CallInfo, uusInfo) == 56);
static_assert(sizeof(CallInfoV1_2) == 80);
static_assert(offsetof(CallInfoV1_2, clprToa) == 72 && offsetof(CallInfoV1_2, clprPresentation) == 76);

namespace {

constexpr int32_t ZQD_KIND_CLCC = 218;
// The call record's first word is 14 however many words follow it.
constexpr int32_t ZQD_CLCC_WORDS = 14;
// Numbers of at least this many characters have their last ZQD_NUMBER_TAIL characters put into the
// call record; shorter ones add no digits.
constexpr size_t ZQD_CLCC_LONG_NUMBER = 11;
constexpr size_t ZQD_NUMBER_TAIL = 5;
// The type-of-address reported as long as no "^CLPR:" answer supplies one.
constexpr int32_t CLPR_DEFAULT_TOA = 128;
// The calling name is kept up to 365 bytes of UTF-8.
constexpr size_t CNAP_NAME_BUFFER_SIZE = 366;

// One parsed "^CLPR:" answer. The initial values stand for absent fields, so they are part of the
// result: cliValue -1 makes PresentationFromClpr fall back to piValue, and hasPi tells a missing
// first field from a real 0.
struct ClprInfo {
    bool hasPi = false;
    int32_t piValue = 0;
    int32_t cliValue = -1;
    bool hasNumber = false;
    std::string number;
    int32_t toa = CLPR_DEFAULT_TOA;
    int32_t presentation = 0;
};

// An optional integer field: the default stays when it is absent or unreadable.
bool NextOptionalInt(char **cur, int32_t &out)
{
    // The return value tells whether out was written, which callers use to record presence or to
    // stop at the first gap.
    if (!AtTokHasMore(cur)) {
        return false;
    }
    int32_t value = 0;
    if (AtTokNextInt(cur, &value) != 0) {
        return false;
    }
    out = value;
    return true;
}

// ^CLPR: <pi>,<cli>,"<number>",<toa>,"<subaddress>",<satype>,<presentation>   every field optional
void ParseClprLine(char *line, ClprInfo &out)
{
    // Fields are read strictly in order, and each one found moves cur on. For "^CLPR: 0,1" this
    // leaves hasPi true, piValue 0 and cliValue 1, while hasNumber stays false, toa 128 and
    // presentation 0.
    char *cur = line;
    if (AtTokStart(&cur) != 0) {
        return;
    }
    out.hasPi = NextOptionalInt(&cur, out.piValue);
    (void)NextOptionalInt(&cur, out.cliValue);
    char *text = nullptr;
    if (AtTokHasMore(&cur) && AtTokNextStr(&cur, &text) == 0) {
        out.hasNumber = true;
        // The text is copied into the std::string because the token lies in the response line,
        // which QueryClpr releases before its caller uses the number.
        out.number = text;
    }
    (void)NextOptionalInt(&cur, out.toa);
    if (AtTokHasMore(&cur)) {
        (void)AtTokNextStr(&cur, &text); // subaddress
    }
    int32_t ignored = 0;
    (void)NextOptionalInt(&cur, ignored); // subaddress type
    (void)NextOptionalInt(&cur, out.presentation);
}

// Sends "AT^CLPR=<index>"; false (logged by the caller's form) when the modem gave no line.
bool QueryClpr(int32_t index, ClprInfo &out, int32_t &ret)
{
    char command[32] = {};
    (void)snprintf(command, sizeof(command), "AT^CLPR=%d", index);
    AtResponse *raw = nullptr;
    // ret is handed back even on failure because ImsCallFromClprLine logs it. A zero ret alone
    // does not mean success: the final line and the presence of an intermediate line are checked
    // too.
    ret = SendSingleLineAtCommand(command, "^CLPR:", &raw);
    AtResponsePtr response(raw);
    if (ret != 0 || response == nullptr || response->success == 0 || response->intermediates == nullptr) {
        return false;
    }
    ParseClprLine(response->intermediates->line, out);
    return true;
}

// The connected-line number of the answer, when it gave one, replaces slot's.
void KeepClprNumber(const ClprInfo &info, char *&slot)
{
    if (!info.hasNumber) {
        return;
    }
    // The copy is made before the old string is freed, so a failed strdup leaves slot with its
    // previous valid value. The new string is heap memory owned by the record and released by
    // FreeRecord or FreeImsCalls.
    char *copy = strdup(info.number.c_str());
    if (copy != nullptr) {
        free(slot);
        slot = copy;
    }
}

// ^CNAP: "<name as hexadecimal UCS-2>",<cniValidity>
void NameFromCnapLine(CallInfo *call)
{
    // Replaces the name taken from the "^CLCC:" line only when the whole answer is usable. Each
    // failure returns early and leaves both name and namePresentation as they were.
    int32_t modemId = GetOstrelModemId();
    AtResponse *raw = nullptr;
    int32_t ret = SendSingleLineAtCommand("AT^CNAP?", "^CNAP:", &raw);
    AtResponsePtr response(raw);
    if (ret != 0 || response == nullptr || response->success == 0 || response->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, modemId, ret);
        return;
    }
    char *cur = response->intermediates->line;
    char *cnapName = nullptr;
    int32_t cniValidity = 0;
    if (AtTokStart(&cur) != 0 || AtTokNextStr(&cur, &cnapName) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokNextStr(&line, &cnapName) cnapName failed", __func__,
            modemId);
        return;
    }
    if (AtTokNextInt(&cur, &cniValidity) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokNextInt(&line, &cniValidity) cniValidity failed",
            __func__, modemId);
        return;
    }
    // The buffer starts zeroed and the conversion is given one byte less than its size, so the
    // last byte stays a terminator for the strdup below.
    std::array<char, CNAP_NAME_BUFFER_SIZE> name {};
    if (HexToUtf8(cnapName, static_cast<int32_t>(std::strlen(cnapName)), name.data(),
            static_cast<int32_t>(name.size() - 1)) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d HexToUtf8(cnapName) failed", __func__, modemId);
        return;
    }
    char *copy = strdup(name.data());
    if (copy == nullptr) {
        return;
    }
    // call->name must be NULL or heap memory here. That holds for the CS lists, whose names come
    // from strdup in ParseClccMore; a name pointing into a caller's buffer, as in the IMS list,
    // must not reach this point.
    free(call->name);
    call->name = copy;
    call->namePresentation = cniValidity;
}

// The follow-ups both CS forms give an incoming call: its calling name while
// it rings or waits, then its presentation, from the CDMA query during a CDMA
// call (nothing more then) or else from "^CLPR:". True when info holds the
// "^CLPR:" line for the caller to take.
bool CsMtFollowUps(CallInfo *call, const char *caller, ClprInfo &info)
{
    // Outgoing calls get no follow-up query and keep the presentation from the parsed record.
    if (call->isMT == 0) {
        return false;
    }
    if (call->state == CALL_STATE_INCOMING || call->state == CALL_STATE_WAITING) {
        NameFromCnapLine(call);
    }
    // RequestCclpr writes numberPresentation into the call itself, so false is returned here
    // although nothing failed: info is still at its defaults and must not overwrite that result.
    if (IsCdmaActiveCall() != 0) {
        RequestCclpr(call->index, call);
        return false;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] requestGetCurrentCalls: get the %d index CLPR!", caller, call->index);
    int32_t ret = 0;
    if (!QueryClpr(call->index, info, ret)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] request get CLPR error!", caller);
        return false;
    }
    return true;
}

// "AT^CLCC?" with every "^CLCC:" line kept; a refused query is logged and
// completed here, and false tells the caller it is done.
bool QueryCallList(void *token, const char *caller, AtResponsePtr &response, int32_t &lines)
{
    AtResponse *raw = nullptr;
    int32_t ret = SendMultilineAtCommand("AT^CLCC?", "^CLCC:", &raw);
    // The response is handed to the caller's pointer before any check, so it is released on the
    // failure path too. On success it has to stay alive, because parsed numbers point into its
    // lines.
    response.reset(raw);
    if (ret != 0 || response == nullptr || response->success == 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d end error", caller, GetOstrelModemId());
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return false;
    }
    // The count sizes the caller's record block. A successful answer without "^CLCC:" lines gives
    // 0, which is an empty call list and not an error.
    lines = 0;
    for (AtLine *line = response->intermediates; line != nullptr; line = line->next) {
        ++lines;
    }
    return true;
}

// Marks each slot as holding no call; SendParallCallProirityToModem skips slots that are still -1.
void ResetPriorities(ParallCallPriority &priorities)
{
    std::fill(std::begin(priorities.index), std::end(priorities.index), -1);
}

// The slot of each "^CLCC:" state; -1 for a state the host has no value for.
int32_t PrioritySlotOfState(int32_t state)
{
    // Six call states share four slots, and a slot holds one index. When two lines fall into the
    // same slot, for example one dialing and one alerting, the later line's index replaces the
    // earlier one.
    switch (state) {
        case CALL_STATE_ACTIVE:
            return PARALL_PRIO_ACTIVE;
        case CALL_STATE_HOLDING:
            return PARALL_PRIO_HOLDING;
        case CALL_STATE_DIALING:
        case CALL_STATE_ALERTING:
            return PARALL_PRIO_DIALING;
        case CALL_STATE_INCOMING:
        case CALL_STATE_WAITING:
            return PARALL_PRIO_INCOMING;
        default:
            return -1;
    }
}

// Builds the record of one parsed call. Word 0 is the fixed count and words 1 to 8 are the fields
// listed below; words that are not written stay zero.
void ReportClccZqd(const ImsCall &call)
{
    std::array<int32_t, ZQD_EVENT_WORDS - 1> words {};
    auto word = words.begin();
    *word++ = ZQD_CLCC_WORDS;
    for (int32_t value : { call.index, static_cast<int32_t>(call.isMT), call.state,
             static_cast<int32_t>(call.isVoice), static_cast<int32_t>(call.isMpty), call.callDomain, call.callType,
             call.extra2 }) {
        *word++ = value;
    }
    // The number is optional in a "^CLCC:" line, so both NULL and an empty string skip the number
    // words.
    if (call.number != nullptr && call.number[0] != '\0') {
        size_t length = std::strlen(call.number);
        // With 11 characters or more, words 9 to 13 take the character codes of the last five and
        // the operator lands in word 14. A shorter number leaves the cursor where it is, so its
        // operator lands in word 9.
        if (length >= ZQD_CLCC_LONG_NUMBER) {
            const char *tail = call.number + length - ZQD_NUMBER_TAIL;
            for (size_t i = 0; i < ZQD_NUMBER_TAIL; ++i) {
                *word++ = tail[i];
            }
        }
        *word = GetRemoteOperator(call.number, static_cast<uint32_t>(length));
    }
    ReportZqdRecord(ZQD_KIND_CLCC, words);
}

// The fields behind the fixed part of a "^CLCC:" line.
int32_t ParseClccMore(char **cur, ImsCall *call, char *nameBuffer)
{
    int32_t modemId = GetOstrelModemId();
    // A line may end after its eight fixed fields. That is valid, and number and name then stay as
    // the caller initialised them.
    if (!AtTokHasMore(cur)) {
        return 0;
    }
    // The number is not copied: it points into the line, so it is valid only as long as the AT
    // response that owns the line.
    if (AtTokNextStr(cur, &call->number) != 0) {
        return -1;
    }
    // An unreadable type-of-address is tolerated when the number is empty, since there is nothing
    // for it to describe; with a real number it fails the line.
    if (AtTokNextInt(cur, &call->toa) != 0 && call->number[0] != '\0') {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d ParseClccMore failed", __func__, modemId);
        return -1;
    }
    if (!AtTokHasMore(cur)) {
        return 0;
    }
    char *utf8Name = nullptr;
    if (AtTokNextStr(cur, &utf8Name) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokNextStr(line, &utf8Name) failed", __func__, modemId);
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d ParseClccMore failed", __func__, modemId);
        return -1;
    }
    // The buffer argument selects the line form. With a buffer (IMS list) the hexadecimal name is
    // converted into it and the record only borrows that memory; without one (CS lists) the
    // hexadecimal name is skipped and the next text field is duplicated.
    if (nameBuffer != nullptr) {
        (void)AsciiToUtf8(utf8Name, nameBuffer, IMS_CALL_NAME_SIZE - 1);
        // The check only decides whether the warning is logged; the record gets the buffer as its
        // name either way.
        if (Utf8Check(nameBuffer) == 0) {
            ADP_LogPrint(ADP_LOG_WARN, TAG_RIL,
                "[%s] UTF8 code stream is invalid, keep the previous valid UTF8 code stream", __func__);
        }
        call->name = nameBuffer;
    } else if (AtTokHasMore(cur)) {
        char *text = nullptr;
        if (AtTokNextStr(cur, &text) == 0) {
            // This copy belongs to the record, so the CS list code has to free it on every path,
            // including for the IMS calls it leaves out.
            call->name = strdup(text);
        }
    }
    int32_t *const optional[] = {
        &call->extra1, &call->extra2, &call->extra3, &call->extra4, &call->extra5,
        &call->extra6, &call->extra7, &call->extra8,
    };
    // The fields are positional, so reading stops at the first one missing and the rest keep their
    // presets. With three values present, extra1 to extra3 are set and extra6 is still -1 from
    // ImsCallFromClccLine.
    for (int32_t *field : optional) {
        if (!NextOptionalInt(cur, *field)) {
            break;
        }
    }
    return 0;
}

// The BaseOf, PresetRecord, FreeRecord and HandleMt overloads let the one GetCurrentCsCalls
// template fill either record version. A further record type needs its own overload of each.
CallInfo &BaseOf(CallInfo &record)
{
    return record;
}

CallInfo &BaseOf(CallInfoV1_2 &record)
{
    return record.call;
}

void PresetRecord(CallInfo &) {}

// Outgoing calls and calls whose "^CLPR:" query fails are reported with these values. The block is
// zeroed, so the type-of-address is the one that really needs presetting.
void PresetRecord(CallInfoV1_2 &record)
{
    record.clprNumber = nullptr;
    record.clprToa = CLPR_DEFAULT_TOA;
    record.clprPresentation = 0;
}

// Frees only the name. The number is left alone because it points into the AT response and is not
// a separate allocation.
void FreeRecord(CallInfo &record)
{
    free(record.name);
    record.name = nullptr;
}

void FreeRecord(CallInfoV1_2 &record)
{
    FreeRecord(record.call);
    free(record.clprNumber);
    record.clprNumber = nullptr;
}

void HandleMt(CallInfo **calls, int32_t count, int32_t k, const ImsCall *parsed)
{
    HandleCsMt(calls, count, k, parsed);
}

void HandleMt(CallInfoV1_2 **calls, int32_t count, int32_t k, const ImsCall *parsed)
{
    HandleCsMtSecond(calls, count, k, parsed);
}

// What differs between the two CS requests apart from their record type.
struct CsListForm {
    const char *allocLog;   // the allocation's log text
    const char *allocStep;  // the name its failed allocation is logged under
    bool priorityInTtsMode; // the priorities are sent whatever the work mode
};

// Request 9 and 720: the CS calls of the modem's list, IMS calls left out.
template <typename Record>
void GetCurrentCsCalls(void *token, const char *caller, const CsListForm &form)
{
    int32_t modemId = GetOstrelModemId();
    ParallCallPriority priorities;
    ResetPriorities(priorities);
    AtResponsePtr response;
    int32_t lines = 0;
    // QueryCallList has already completed the token when it returns false; completing it again
    // here would answer one request twice.
    if (!QueryCallList(token, caller, response, lines)) {
        return;
    }
    // At least one slot is reserved, so an empty list still gets a real block and a NULL from
    // calloc can only mean failure.
    size_t slots = static_cast<size_t>(std::max(lines, 1));
    // One block holds the pointer array followed by the records. With three lines, 8-byte pointers
    // and the 64-byte CallInfo that is 3 * (8 + 64) = 216 bytes, and the records start at byte 24.
    size_t size = slots * (sizeof(Record *) + sizeof(Record));
    void *block = nullptr;
    if (!IsMallocSizeExceed(size)) {
        block = calloc(1, size);
        if (block == nullptr) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] malloc fail", form.allocStep);
        }
    }
    if (block == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s", caller, modemId, form.allocLog);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    Record **calls = static_cast<Record **>(block);
    Record *records = reinterpret_cast<Record *>(static_cast<char *>(block) + slots * sizeof(Record *));
    int32_t kept = 0;
    bool failed = false;
    for (AtLine *line = response->intermediates; line != nullptr; line = line->next) {
        ImsCall parsed {};
        // The parser enters the call in priorities before its domain is looked at below, so IMS
        // calls count for the priorities although they are left out of the answer.
        if (ImsCallFromClccLine(line->line, &parsed, nullptr, &priorities) != 0) {
            free(parsed.name);
            failed = true;
            break;
        }
        if (parsed.callDomain != CALL_DOMAIN_CS) {
            free(parsed.name); // an IMS call: its slot takes the next line
            continue;
        }
        // kept grows only for CS calls, so the records stay contiguous. For the lines CS, IMS, CS
        // the third line fills records[1] and the host receives two pointers.
        Record &record = records[kept];
        PresetRecord(record);
        CallInfo &call = BaseOf(record);
        call.state = parsed.state;
        call.index = parsed.index;
        call.toa = parsed.toa;
        call.isMpty = parsed.isMpty;
        call.isMT = parsed.isMT;
        call.isVoice = parsed.isVoice;
        call.number = parsed.number;
        call.numberPresentation = parsed.numberPresentation;
        // Ownership of the name moves from parsed to the record. It has to happen before HandleMt,
        // which may free this name and put the calling name in its place.
        call.name = parsed.name;
        // The pointer must be stored before HandleMt, since the handlers reach the record through
        // calls[kept] and reject a NULL entry.
        calls[kept] = &record;
        HandleMt(calls, static_cast<int32_t>(slots), kept, &parsed);
        ++kept;
    }
    // One unreadable line fails the whole request rather than giving the host a partial list; the
    // records kept so far are still freed below.
    if (failed) {
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
    } else {
        // The length covers the pointer array only, not the records behind it, so the number of
        // calls is the length divided by the pointer size.
        CompleteRequest(token, VRIL_E_SUCCESS, calls, static_cast<size_t>(kept) * sizeof(Record *));
    }
    // The numbers point into the answer: released only after the completion.
    response.reset();
    for (int32_t k = 0; k < kept; ++k) {
        FreeRecord(records[k]);
    }
    free(block);
    // The priorities are sent after the completion, so the host's answer does not wait for these
    // extra AT commands.
    if (form.priorityInTtsMode || GetRadioWorkModeWithModemId(modemId) == RADIO_WORK_MODE_CELLULAR) {
        SendParallCallProirityToModem(&priorities);
    }
}

// The names are freed through the names array, not through the records, whose name fields are only
// aliases of it. Slots that were never reached hold NULL, which free accepts, so this also serves
// a list that was abandoned halfway.
void FreeImsCalls(std::array<char *, IMS_CALL_MAX> &names, ImsCall *records, size_t count)
{
    for (char *&name : names) {
        free(name);
        name = nullptr;
    }
    for (size_t k = 0; k < count; ++k) {
        free(records[k].clprNumber);
        records[k].clprNumber = nullptr;
    }
}

} // namespace

extern "C" {

// Combines the two "^CLPR:" values into the presentation given to the host. A piValue above 2
// yields 0 whatever cliValue says; otherwise a given cliValue decides and piValue is used only
// when cliValue is absent (-1).
int32_t PresentationFromClpr(int32_t piValue, int32_t cliValue)
{
    if (piValue > 2) {
        return 0;
    }
    int32_t presentation = 0;
    switch (cliValue) {
        case -1:
            // Without a cliValue, piValue 1 becomes 2 while 0 and 2 pass unchanged.
            presentation = piValue == 1 ? 2 : piValue;
            break;
        case 0:
            // A cliValue of 0 gives 2 whatever piValue is, so piValue 0 with cliValue 0 is
            // reported as 2, not 0.
            presentation = 2;
            break;
        case 1:
        case 2:
        case 3:
            presentation = cliValue;
            break;
        default:
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] cliValue=%d is invalid", __func__, cliValue);
            presentation = 0;
            break;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] pi value send to client is %d", __func__, presentation);
    return presentation;
}

// ^CLCC: <index>,<isMT>,<state>,<mode>,<isMpty>,<voiceDomain>,<callType>,<isEConf>
//        [,"<number>",<toa>[,"<name hex>"[,<name text>(CS)][,<extra1>...<extra8>]]]
int32_t ImsCallFromClccLine(char *line, ImsCall *imsCall, char *nameBuffer, ParallCallPriority *priorities)
{
    // Fills a record the caller has zeroed. On -1 it may be partly filled and must not be
    // reported. The text fields are tokens inside line, so line must outlive the record.
    if (line == nullptr || imsCall == nullptr || priorities == nullptr) {
        return -1;
    }
    int32_t modemId = GetOstrelModemId();
    // These three report -1 when the line does not carry them; the other extra fields stay at the
    // caller's zero.
    imsCall->extra1 = -1;
    imsCall->extra2 = -1;
    imsCall->extra6 = -1;
    char *cur = line;
    int32_t value = 0;
    if (AtTokStart(&cur) != 0) {
        return -1;
    }
    if (AtTokNextInt(&cur, &imsCall->index) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokNextInt(&line, &(imsCall->index)) failed", __func__,
            modemId);
        return -1;
    }
    if (AtTokNextBool(&cur, &imsCall->isMT) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokNextBool(&line, &(imsCall->isMT)) failed", __func__,
            modemId);
        return -1;
    }
    if (AtTokNextInt(&cur, &value) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokNextInt(&line, &value) failed", __func__, modemId);
        return -1;
    }
    // This lookup also validates the state: one without a slot fails the line before the record or
    // the priorities take it. An accepted state is stored unchanged, as the host uses the same
    // values.
    int32_t slot = PrioritySlotOfState(value);
    if (slot < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d ImsClccStateToRilState(value, &(imsCall->state)) failed",
            __func__, modemId);
        return -1;
    }
    imsCall->state = value;
    priorities->index[slot] = imsCall->index;
    if (AtTokNextInt(&cur, &value) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokNextInt(&line, &value) failed", __func__, modemId);
        return -1;
    }
    // The modem's mode is inverted into a flag: mode 0 gives isVoice 1, any other mode gives 0.
    imsCall->isVoice = value == 0 ? 1 : 0;
    if (AtTokNextBool(&cur, &imsCall->isMpty) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokNextBool(&line, &(imsCall->isMpty)) failed", __func__,
            modemId);
        return -1;
    }
    if (AtTokNextInt(&cur, &value) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokNextInt(&line, &value) failed", __func__, modemId);
        return -1;
    }
    // Only 0 means the CS domain; every other value counts as IMS and therefore keeps the call out
    // of the CS lists.
    imsCall->callDomain = value == 0 ? CALL_DOMAIN_CS : CALL_DOMAIN_IMS;
    if (AtTokNextInt(&cur, &imsCall->callType) != 0 || AtTokNextInt(&cur, &imsCall->isEConf) != 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d AtTokNextInt(&line, &value) failed", __func__, modemId);
        return -1;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL,
        "[%s] index=%d, isMT=%d, state=%d, isVoice=%d, isMpty=%d, callDomain=%d, callType=%d, isEConf=%d",
        "PrintImsCall", imsCall->index, imsCall->isMT, imsCall->state, imsCall->isVoice, imsCall->isMpty,
        imsCall->callDomain, imsCall->callType, imsCall->isEConf);
    if (ParseClccMore(&cur, imsCall, nameBuffer) != 0) {
        return -1;
    }
    // Reached only when the whole line was read, so a line that fails to parse is never recorded.
    ReportClccZqd(*imsCall);
    return 0;
}

// Adds the connected-line details to an incoming call of the IMS list. It returns nothing because
// they are optional: after a failed query the record keeps its "^CLCC:" values and the list is
// still reported.
void ImsCallFromClprLine(ImsCall *imsCall)
{
    if (imsCall == nullptr || imsCall->isMT == 0) {
        return;
    }
    ClprInfo info;
    int32_t ret = 0;
    if (!QueryClpr(imsCall->index, info, ret)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, GetOstrelModemId(), ret);
        return;
    }
    imsCall->numberPresentation = PresentationFromClpr(info.piValue, info.cliValue);
    KeepClprNumber(info, imsCall->clprNumber);
    imsCall->clprToa = info.toa;
    imsCall->clprPresentation = info.presentation;
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] ImsCallFromClprLine: pi=%d, Toa=%d, Presentation=%d", __func__,
        info.piValue, info.toa, info.presentation);
}

// The first record version has no connected-line fields, so only the presentation is taken from
// the "^CLPR:" answer.
void HandleCsMt(CallInfo **calls, int32_t count, int32_t k, const ImsCall *parsed)
{
    (void)parsed;
    if (calls == nullptr || k < 0 || k >= count || calls[k] == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] invalid input", __func__);
        return;
    }
    ClprInfo info;
    if (!CsMtFollowUps(calls[k], __func__, info)) {
        return;
    }
    // An answer without the first field leaves the presentation from the parsed record instead of
    // computing one from the default piValue 0.
    if (!info.hasPi) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] AtTokNextInt(&line, &piValue) fail", __func__);
        return;
    }
    calls[k]->numberPresentation = PresentationFromClpr(info.piValue, info.cliValue);
}

// Unlike HandleCsMt, this form does not require the first field: with piValue absent its default 0
// goes into the mapping, and number, type-of-address and presentation are still taken.
void HandleCsMtSecond(CallInfoV1_2 **calls, int32_t count, int32_t k, const ImsCall *parsed)
{
    if (calls == nullptr || k < 0 || k >= count || calls[k] == nullptr || parsed == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] invalid input", __func__);
        return;
    }
    CallInfoV1_2 *record = calls[k];
    ClprInfo info;
    if (!CsMtFollowUps(&record->call, __func__, info)) {
        return;
    }
    record->call.numberPresentation = PresentationFromClpr(info.piValue, info.cliValue);
    KeepClprNumber(info, record->clprNumber);
    record->clprToa = info.toa;
    record->clprPresentation = info.presentation;
    if (IsOstrelDebugOn()) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] pi=%d,Toa=%d,Presentation=%d", __func__, info.piValue, info.toa,
            info.presentation);
    }
}

void SendParallCallProirityToModem(const ParallCallPriority *priorities)
{
    // Modems without parallel-call support are never sent the command, so callers need not check
    // for it.
    if (priorities == nullptr || !IsModemSupportParallCall()) {
        return;
    }
    // Incoming and held calls first (may be rejected), then the calls to keep.
    struct PriorityRow {
        int32_t slot;
        int32_t keep;
    };
    static const PriorityRow kRows[] = {
        { PARALL_PRIO_INCOMING, 0 },
        { PARALL_PRIO_HOLDING, 0 },
        { PARALL_PRIO_ACTIVE, 1 },
        { PARALL_PRIO_DIALING, 1 },
    };
    int32_t modemId = GetOstrelModemId();
    for (const PriorityRow &row : kRows) {
        int32_t index = priorities->index[row.slot];
        // No call was seen in this slot, so there is nothing to configure for it.
        if (index == -1) {
            continue;
        }
        char command[64] = {};
        (void)snprintf(command, sizeof(command), "AT^PARALLVOICEREJCFG=%d,%d", index, row.keep);
        // Each command is waited for before the next is sent, which keeps the order of kRows. The
        // first refusal ends the sequence, and the rows after it are not sent.
        if (SendAtCommandExpectOk(__func__, command) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d end error", __func__, modemId);
            return;
        }
    }
}

// ^CCLPR: [<presentation>]   an empty rest means restricted (2)
void RequestCclpr(int32_t index, CallInfo *callInfo)
{
    int32_t modemId = GetOstrelModemId();
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d start", __func__, modemId);
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] RequestCclpr: get the %d index CCLPR!", __func__, index);
    char command[32] = {};
    (void)snprintf(command, sizeof(command), "AT^CCLPR=%d", index);
    AtResponse *raw = nullptr;
    int32_t ret = SendSingleLineAtCommand(command, "^CCLPR:", &raw);
    AtResponsePtr response(raw);
    if (ret != 0 || response == nullptr || response->success == 0 || response->intermediates == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d cmd return errno: %d", __func__, modemId, ret);
        return;
    }
    char *cur = response->intermediates->line;
    // This preset is the result for an answer with nothing after the prefix: "^CCLPR:" gives 2,
    // while "^CCLPR: 1" gives 1. A field that is present but unreadable is an error and leaves the
    // call unchanged.
    int32_t presentation = 2;
    bool valid = callInfo != nullptr && AtTokStart(&cur) == 0;
    if (valid && AtTokHasMore(&cur)) {
        valid = AtTokNextInt(&cur, &presentation) == 0;
    }
    if (!valid) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] invalid CCLPR line", __func__);
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d the result of ^CCLPR is error!", __func__, modemId);
        return;
    }
    callInfo->numberPresentation = presentation;
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] numberPresentation %d", __func__, presentation);
}

void RequestGetCurrentCalls(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    // With the last member false, the priorities go to the modem only in the cellular work mode.
    GetCurrentCsCalls<CallInfo>(token, __func__, { "IsInitCsCallsSuccess false", "IsInitCsCallsSuccess", false });
}

void RequestGetCurrentCallsSecond(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    GetCurrentCsCalls<CallInfoV1_2>(token, __func__, { "init cs call fail", "IsInitCsCallsSuccessSecond", true });
}

void RequestGetCurrentImsCalls(const void *data, size_t dataLen, void *token)
{
    (void)data;
    (void)dataLen;
    int32_t modemId = GetOstrelModemId();
    ParallCallPriority priorities;
    ResetPriorities(priorities);
    std::array<char *, IMS_CALL_MAX> names {};
    AtResponsePtr response;
    int32_t lines = 0;
    if (!QueryCallList(token, __func__, response, lines)) {
        return;
    }
    // The names array has IMS_CALL_MAX entries and is indexed by line number below, so a longer
    // list must be refused before the loop.
    if (lines > IMS_CALL_MAX) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d connectCount invalid", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    if (lines == 0) {
        // The modem has no call: the domain state of the last one is over.
        SetImsDialDomainFlag(CALL_DOMAIN_CS);
        SetIsSrvccCompletedFlag(0);
        SetLastCallDomainFlag(0);
    }
    size_t slots = static_cast<size_t>(std::max(lines, 1));
    // Same layout as in the CS lists: for two lines, 2 * (8 + 120) = 256 bytes with the records
    // starting at byte 16.
    size_t size = slots * (sizeof(ImsCall *) + sizeof(ImsCall));
    void *block = IsMallocSizeExceed(size) ? nullptr : calloc(1, size);
    if (block == nullptr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d fail", __func__, modemId);
        CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
        return;
    }
    ImsCall **calls = static_cast<ImsCall **>(block);
    ImsCall *records = reinterpret_cast<ImsCall *>(static_cast<char *>(block) + slots * sizeof(ImsCall *));
    int32_t error = VRIL_E_SUCCESS;
    int32_t k = 0;
    // Lines of both domains are kept here, so k matches the line number and lines is the count
    // reported at the end.
    for (AtLine *line = response->intermediates; line != nullptr; line = line->next, ++k) {
        calls[k] = &records[k];
        // Each record needs its own buffer because its name points there until the completion.
        // calloc also supplies the terminator that the conversion in ParseClccMore relies on.
        names[k] = static_cast<char *>(calloc(1, IMS_CALL_NAME_SIZE));
        if (names[k] == nullptr) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d nickName[i] == NULL", __func__, modemId);
            error = VRIL_E_GENERIC_FAILURE;
            break;
        }
        if (ImsCallFromClccLine(line->line, &records[k], names[k], &priorities) != 0) {
            ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d result != E_SUCCESS", __func__, modemId);
            error = VRIL_E_GENERIC_FAILURE;
            break;
        }
        // Sends a further AT command for each incoming call while the "^CLCC:" answer is still
        // held, so that answer must not be released inside the loop.
        ImsCallFromClprLine(&records[k]);
    }
    if (error == VRIL_E_SUCCESS) {
        CompleteRequest(token, VRIL_E_SUCCESS, calls, static_cast<size_t>(lines) * sizeof(ImsCall *));
    } else {
        CompleteRequest(token, error, nullptr, 0);
    }
    // Cleanup follows the completion on both paths, and the records must be walked before the
    // block holding them is freed.
    FreeImsCalls(names, records, slots);
    response.reset();
    free(block);
    // After a failed list the slots may cover only some of the calls, so nothing is sent to the
    // modem.
    if (error == VRIL_E_SUCCESS) {
        SendParallCallProirityToModem(&priorities);
    }
}

} // extern "C"
