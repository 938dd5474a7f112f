// Temperature control (request 742): the thermal service sets a machine
// level or a power-amplifier level, and each level maps, through a system
// parameter, to modem actions. Also the modem's low-temperature report.
#include <charconv>
#include <cstring>

#include "at_tok.h"
#include "booster_commands.h"
#include "booster_event_util.h"
#include "booster_events.h"
#include "modem_control.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "uplink_state.h"
#include "vril_request_ids.h"
#include "vril_unsol_ids.h"

using booster_cmd::kTemperatureActions;
using booster_cmd::kTemperatureBsr;
using booster_event::Format;

namespace {

// Turns a requested temperature state into modem commands. The request's type picks a system
// parameter, whose text is parsed into entries, and the entry for the state goes to the PA path or
// the machine path under the modem's mutex. Both paths compare it with what ModemState recorded
// for the last level and send only differences. The machine path can also ask for a radio restart,
// which is queued only after the request is answered and the mutex released. The low-temperature
// report is independent of all this: it forwards one number from a modem line.
constexpr int32_t TEMP_TYPE_MACHINE = 0;
constexpr int32_t TEMP_TYPE_PA = 1;
constexpr size_t TEMP_LEVEL_ENTRIES = 4;
// Four levels with no action bits and BSR 0. With this default a machine request fails as
// unchanged, while a PA request succeeds without sending a command.
constexpr const char *TEMP_LEVEL_DEFAULT = "1:0:0:2:0:0:3:0:0:4:0:0";
constexpr int32_t TEMP_CONTROL_CHANNEL = 1;
// A ready-made mask (8), unlike the constants below, which are bit positions and must be shifted
// before they are tested against a level's mask.
constexpr uint32_t ACTION_SOFT_RESET_BIT = 1u << 3;
constexpr uint32_t ACTION_NR_VOTE_BIT = 4;
constexpr uint32_t ACTION_4R2R_VOTE_BIT = 5;
constexpr uint32_t ACTION_SA1T_BIT = 6;
constexpr uint32_t ACTION_BITS = 7;
constexpr int32_t NR_SWITCH_VOTE_TEMPERATURE = 104;
constexpr uint32_t HANDOVER_VOTE_TEMPERATURE = 202;

// One level of either parameter; value1 changes meaning with the request type, so an entry must
// stay on the path its parameter was read for.
struct TemperatureLevelEntry {
    int32_t status;
    int32_t value1; // machine level: action bit mask; PA level: phy value
    int32_t value2; // BSR value
};

struct TemperatureLevels {
    TemperatureLevelEntry entries[TEMP_LEVEL_ENTRIES] = {};
    size_t count = 0; // whole entries parsed
};

// <status>:<value1>:<value2>[:...] up to four entries of decimal integers;
// the parse stops at the first field that is not one, keeping whole entries.
TemperatureLevels ParseTemperatureLevels(const char *text)
{
    TemperatureLevels levels;
    const char *cur = text;
    const char *end = text + strlen(text);
    int32_t fields[3 * TEMP_LEVEL_ENTRIES] = {};
    size_t parsed = 0;
    while (parsed < std::size(fields)) {
        // from_chars takes no leading space or plus sign and reports a number too large for
        // int32_t as an error, so either one ends the parse.
        auto [next, ec] = std::from_chars(cur, end, fields[parsed]);
        if (ec != std::errc() || (next != end && *next != ':')) {
            break;
        }
        ++parsed;
        if (next == end) {
            break;
        }
        // Steps over the colon. After a trailing colon nothing is left to read, so the next round
        // fails and ends the loop.
        cur = next + 1;
    }
    // Integer division drops an incomplete last entry: "1:0:0:2:5" parses five fields and gives
    // one entry.
    levels.count = parsed / 3;
    for (size_t i = 0; i < levels.count; ++i) {
        levels.entries[i] = { fields[3 * i], fields[3 * i + 1], fields[3 * i + 2] };
    }
    return levels;
}

// The entry of a state: zeros below the first status; false when the state
// lies past the entries that were parsed.
bool EntryOfState(const TemperatureLevels &levels, int32_t state, TemperatureLevelEntry &out)
{
    // Cleared first, so a caller that ignores a false result still sees a level with no actions
    // and BSR 0.
    out = {};
    if (levels.count == 0) {
        return false;
    }
    // The entry is found by its distance from the first status, so the statuses must be
    // consecutive: with 1 to 4, state 3 has offset 2 and takes the third entry. The 64-bit
    // subtraction can't overflow for an extreme state.
    int64_t offset = static_cast<int64_t>(state) - levels.entries[0].status;
    // With a first status of 1, state 0 lands here and means that no level is active, which lets a
    // request undo everything an earlier level set.
    if (offset < 0) {
        return true;
    }
    if (offset >= static_cast<int64_t>(levels.count)) {
        return false;
    }
    out = levels.entries[offset];
    return true;
}

void Fail(void *token)
{
    CompleteRequest(token, VRIL_E_GENERIC_FAILURE, nullptr, 0);
}

void SendBsrCommands(int32_t bsr)
{
    MallocPtr<char> lte = Format(kTemperatureBsr.lteFormat, 0, bsr);
    MallocPtr<char> nr = Format(kTemperatureBsr.nrFormat, 0, bsr);
    uplink::SendAtCmdTemperatureControl(lte.get());
    uplink::SendAtCmdTemperatureControl(nr.get());
}

void TemperatureControlSendBsrAt(int32_t modemId, uplink::ModemState &s, int32_t bsr)
{
    const char *func = "TemperatureControlSendBsrAt";
    if (bsr == s.machineBsr) {
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d -BSR", func, modemId);
    MallocPtr<char> lte = Format(kTemperatureBsr.lteFormat, 0, bsr);
    MallocPtr<char> nr = Format(kTemperatureBsr.nrFormat, 0, bsr);
    // Both commands must exist before either is sent. On failure machineBsr keeps its old value,
    // so repeating the same level still shows a BSR difference and tries again.
    if (lte == nullptr || nr == nullptr) {
        booster_event::LogPlain(ADP_LOG_ERROR, func, "asprintf fail!");
        return;
    }
    uplink::SendAtCmdTemperatureControl(lte.get());
    uplink::SendAtCmdTemperatureControl(nr.get());
    s.machineBsr = bsr;
}

// One bit's set or cancel actions; the SA 1T step's result in *sa1t.
void RunAction(uplink::ModemState &s, uint32_t bit, bool set, int32_t *sa1t)
{
    // The low bits are plain command lists from the table, where empty slots are skipped; the bits
    // after them need a vote or a step of their own.
    if (bit < std::size(kTemperatureActions)) {
        for (const char *command : set ? kTemperatureActions[bit].set : kTemperatureActions[bit].cancel) {
            if (command != nullptr) {
                uplink::SendAtCmdTemperatureControl(command);
            }
        }
    } else if (bit == ACTION_NR_VOTE_BIT) {
        VoteNrSwitch(NR_SWITCH_VOTE_TEMPERATURE, set ? 1 : 0, 0);
    } else if (bit == ACTION_4R2R_VOTE_BIT) {
        Vote4R2RHandover(HANDOVER_VOTE_TEMPERATURE, set ? 1 : 0);
    } else if (bit == ACTION_SA1T_BIT) {
        *sa1t = set ? uplink::SetOverheatSa1tProcessLocked(s) : uplink::CancelOverheatSa1tProcessLocked(s);
    }
}

void RunActions(int32_t modemId, uplink::ModemState &s, uint32_t mask, int32_t bsr, bool set, int32_t *sa1t)
{
    if (mask == 0) {
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d bitmaskValue = %d, bsrValue = %d",
        set ? "SetTemperatureControlLevel" : "CancelTemperatureControlLevel", modemId, static_cast<int32_t>(mask),
        bsr);
    // Bits from 7 upward run nothing here, though the caller still counts them as a change of
    // level.
    for (uint32_t bit = 0; bit < ACTION_BITS; ++bit) {
        if ((mask & (1u << bit)) != 0) {
            RunAction(s, bit, set, sa1t);
        }
    }
}

// The PA level: BSR and phy values, each sent only when it changed.
void TemperatureControlPaLevel(uplink::ModemState &s, const TemperatureLevelEntry &entry)
{
    if (entry.value2 != s.paBsr) {
        SendBsrCommands(entry.value2);
    }
    if (entry.value1 != s.paPhyValue) {
        // The modem takes the phy value in both bytes of its word.
        int32_t phy = static_cast<int32_t>(static_cast<int64_t>(entry.value1) * 257);
        MallocPtr<char> command = Format(kTemperatureBsr.phyFormat, phy);
        uplink::SendAtCmdTemperatureControl(command.get());
    }
    // Recorded whether or not the modem accepted the commands, since the send function returns no
    // result.
    s.paBsr = entry.value2;
    s.paPhyValue = entry.value1;
}

// The machine level: 0 and whether the radio must be restarted, or -1 for
// an unchanged level.
int32_t TemperatureControlMachineLevel(int32_t modemId, uplink::ModemState &s, const TemperatureLevels &levels,
    int32_t state, const TemperatureLevelEntry &entry, bool *softReset)
{
    TemperatureLevelEntry last {};
    // The result is ignored on purpose: if the old level has no entry, last is all zeros and every
    // bit of the new level counts as added.
    EntryOfState(levels, s.machineLevel, last);
    uint32_t currentBitmask = static_cast<uint32_t>(entry.value1);
    uint32_t lastBitmask = static_cast<uint32_t>(last.value1);
    int32_t currentBsr = entry.value2;
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d currentBitmask = %d, currentBsr = %d, lastBitmask= %d",
        "RequestSetTemperatureControl", modemId, static_cast<int32_t>(currentBitmask), currentBsr,
        static_cast<int32_t>(lastBitmask));
    // Levels need not nest: what the new level adds is set, what it drops is cancelled.
    uint32_t setMask = currentBitmask & ~lastBitmask;
    // Going from mask 3 to mask 6 sets bit 2, cancels bit 0 and leaves bit 1 alone, as both levels
    // have it.
    uint32_t cancelMask = lastBitmask & ~currentBitmask;
    uint32_t changed = setMask | cancelMask;
    if (changed == 0 && currentBsr == s.machineBsr) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL,
            "[%s] m%d, error: currentBitmask == lastBitmask && lastBsrValue == currentBsr",
            "RequestSetTemperatureControl", modemId);
        // The request then fails and machineLevel keeps its value, even if the state number
        // differs, because two levels may share the same mask and BSR.
        return -1;
    }
    if (changed != 0) {
        // The SA 1T bit can be in only one of the two masks, so this is written at most once. If
        // that bit changed, its result alone decides the restart; otherwise a change of bit 3
        // does, whether set or cancelled.
        int32_t sa1t = 0;
        RunActions(modemId, s, cancelMask, currentBsr, false, &sa1t);
        RunActions(modemId, s, setMask, currentBsr, true, &sa1t);
        *softReset = (changed & (1u << ACTION_SA1T_BIT)) != 0 ? sa1t == 1 : (changed & ACTION_SOFT_RESET_BIT) != 0;
    }
    TemperatureControlSendBsrAt(modemId, s, currentBsr);
    // Must be stored before the two decisions below run: the uplink-layer one reads machineLevel,
    // and in smart mode without speed testing a move from 1 to 2 drops the modem to one layer.
    s.machineLevel = state;
    uplink::UplinkLayersChangeLocked(modemId, s);
    uplink::ScddChangeLocked(modemId, s);
    return 0;
}

// The radio restarts through the host's own request, queued behind this one.
void DoSoftResetModem(int32_t modemId)
{
    // A radio below this state is not restarted, so the request can't switch on a radio that was
    // off.
    if (CurrentStateWithModemId(modemId) < VRIL_RADIO_STATE_ON_SIM_NOT_READY) {
        return;
    }
    int32_t off = 0;
    int32_t on = 1;
    // The modem id sits above the low four bits, which hold the channel: modem 1 gives 17. Both
    // pushes use the same key, off before on.
    int32_t key = (modemId << 4) | TEMP_CONTROL_CHANNEL;
    AsyncCmdPush(key, VRIL_REQUEST_RADIO_POWER, &off, sizeof(off), nullptr);
    AsyncCmdPush(key, VRIL_REQUEST_RADIO_POWER, &on, sizeof(on), nullptr);
}

} // namespace

namespace uplink {

void SendAtCmdTemperatureControl(const char *command)
{
    if (command == nullptr) {
        return;
    }
    AtResponse *resp = nullptr;
    int32_t ret = SendAtCommand(command, &resp);
    // Takes ownership before the checks, so the response is freed on every path.
    AtResponsePtr guard(resp);
    if (ret < 0 || resp == nullptr || resp->success == 0) {
        int32_t modemId = GetOstrelModemId();
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d, cmd return errno: %d", "SendAtCmdTemperatureControl",
            modemId, ret);
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d error", "SendAtCmdTemperatureControl", modemId);
    }
}

} // namespace uplink

extern "C" {

// <int32 state><int32 type>
void RequestSetTemperatureControl(const void *data, size_t dataLen, void *token)
{
    int32_t modemId = GetOstrelModemId();
    if (data == nullptr || dataLen < 2 * sizeof(int32_t)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d %s", __func__, modemId, "Input param data is NULL");
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d error", __func__, modemId);
        Fail(token);
        return;
    }
    int32_t words[2] = {};
    // Copied because data may not be aligned for int32_t; bytes after the first eight are ignored.
    memcpy(words, data, sizeof(words));
    int32_t state = words[0];
    int32_t type = words[1];
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d type is %d", __func__, modemId, type);
    if (type != TEMP_TYPE_MACHINE && type != TEMP_TYPE_PA) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] m%d error: Input param type is error", __func__, modemId);
        Fail(token);
        return;
    }
    char prop[PROPERTY_VALUE_MAX] = {0};
    if (type == TEMP_TYPE_MACHINE) {
        property_get("ro.odm.ril.temperature_control_level", prop, TEMP_LEVEL_DEFAULT);
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d prop_temp_contrl_level = %s", __func__, modemId, prop);
    } else {
        property_get("ro.odm.ril.temperature_control_pa_level", prop, TEMP_LEVEL_DEFAULT);
        ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] m%d prop_temp_contrl_pa_level is %s", __func__, modemId, prop);
    }
    TemperatureLevels levels = ParseTemperatureLevels(prop);
    TemperatureLevelEntry entry {};
    // The upper bound is the last entry parsed; nothing past the parsed entries is looked up.
    if (levels.count == 0 || state > levels.entries[levels.count - 1].status ||
        !EntryOfState(levels, state, entry)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL,
            type == TEMP_TYPE_MACHINE ? "[%s] m%d state > propInfo[3].status"
                                      : "[%s] m%d error: state > paPropInfo[3].status",
            __func__, modemId);
        Fail(token);
        return;
    }
    bool softReset = false;
    {
        uplink::ModemState &s = uplink::StateOf(modemId);
        std::lock_guard<std::mutex> lock(s.mutex);
        // The PA path has no failure result, so repeating a PA level succeeds.
        if (type == TEMP_TYPE_PA) {
            TemperatureControlPaLevel(s, entry);
        } else if (TemperatureControlMachineLevel(modemId, s, levels, state, entry, &softReset) != 0) {
            Fail(token);
            return;
        }
    }
    CompleteRequest(token, VRIL_E_SUCCESS, nullptr, 0);
    if (softReset) {
        DoSoftResetModem(modemId);
    }
}

int32_t GetMachineTypeTemp(void)
{
    uplink::ModemState &s = uplink::StateOf(GetOstrelModemId());
    // Waits while a level change is sending its commands. The mutex is not recursive, so a caller
    // must not already hold it.
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.machineLevel;
}

// ^TEMPPROTECT: <state>
void UnsolicitedLowTemperatureInd(const char *line, const char *second)
{
    if (line == nullptr) {
        booster_event::LogPlain(ADP_LOG_ERROR, __func__, "Input param s is NULL");
        return;
    }
    // The tokenizer takes a writable pointer and moves it, so it works on a copy, and copy keeps
    // the start for freeing.
    MallocPtr<char> copy(strdup(line));
    if (copy == nullptr) {
        return;
    }
    char *cur = copy.get();
    int32_t state = 0;
    if (AtTokStart(&cur) != 0) {
        booster_event::LogPlain(ADP_LOG_ERROR, __func__, "AtTokStart(&line) error");
        return;
    }
    if (AtTokNextInt(&cur, &state) != 0) {
        booster_event::LogPlain(ADP_LOG_ERROR, __func__, "AtTokNextInt(&line, &state) error");
        return;
    }
    ADP_LogPrint(ADP_LOG_INFO, TAG_RIL, "[%s] UnsolicitedLowTemperatureInd data= %d", __func__, state);
    ReportUnsolicited(VRIL_UNSOL_EXT_LOW_TEMPERATURE_IND, &state, sizeof(state));
}

} // extern "C"
