// What the network service keeps for the call code while a call is up: the
// system-configuration command the modem refused during the call, replayed
// when the call ends.
#include <array>
#include <mutex>
#include <string>

#include "at_channel.h"
#include "call_services.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "vril_types.h"

namespace {

// The held command of each modem; written by the configuration request and
// the replay on command threads, read by the reader thread at call end.
struct HeldSyscfgex {
    std::mutex mutex;
    std::string command;
    bool held = false;
};
std::array<HeldSyscfgex, MODEM_MAX> g_heldSyscfgex;

// GetLastSyscfgexDuringCall hands out a pointer: it stays valid until the
// next record or clear of that modem, which only command threads do.
thread_local std::string t_lastSyscfgexCopy;

} // namespace

extern "C" {

void RecordSyscfgexCommand(const char *command)
{
    HeldSyscfgex &slot = g_heldSyscfgex[GetOstrelModemId()];
    std::lock_guard<std::mutex> guard(slot.mutex);
    if (command == nullptr) {
        slot.command.clear();
        slot.held = false;
        return;
    }
    slot.command = command;
    slot.held = true;
}

const char *GetLastSyscfgexDuringCall(void)
{
    HeldSyscfgex &slot = g_heldSyscfgex[GetOstrelModemId()];
    std::lock_guard<std::mutex> guard(slot.mutex);
    if (!slot.held) {
        return nullptr;
    }
    t_lastSyscfgexCopy = slot.command;
    return t_lastSyscfgexCopy.c_str();
}

void SetSyscfgexAfterCall(void *param)
{
    (void)param;
    int32_t modemId = GetOstrelModemId();
    HeldSyscfgex &slot = g_heldSyscfgex[modemId];
    std::string command;
    {
        std::lock_guard<std::mutex> guard(slot.mutex);
        if (!slot.held) {
            return;
        }
        command = slot.command;
    }
    if (SendAtCommandExpectOk(__func__, command.c_str()) != 0) {
        return;
    }
    std::lock_guard<std::mutex> guard(slot.mutex);
    // A newer command recorded meanwhile stays for the next call end.
    if (slot.held && slot.command == command) {
        slot.command.clear();
        slot.held = false;
    }
}

} // extern "C"
