// What the reset tests share: the kernel's reset devices as FIFOs under the
// scripted modem's root, the modem power node and status node as files,
// commands kept pending on a channel, and threads that borrow a modem id.
#ifndef TESTS_RESET_FIXTURE_H
#define TESTS_RESET_FIXTURE_H

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "at_channel.h"
#include "modem_threads.h"
#include "fake_host.h"
#include "modem_control.h"
#include "ril_core.h"
#include "ril_platform.h"
#include "ril_queue.h"
#include "scripted_modem.h"

namespace resettest {

inline constexpr const char *kModemResetDevice = "/dev/modem0_reset";
inline constexpr const char *kHifiResetDevice = "/dev/hifi_reset0";
inline constexpr const char *kPowerNode = "/sys/devices/platform/modem_power/state";
inline constexpr const char *kModemStatusNode = "/proc/modemstatus";

using testkit::OnModemThread;

using testkit::SetRadio;

inline std::string UnderRoot(const testkit::ScriptedModem &modem, const char *path)
{
    return modem.Root() + path;
}

// A reset device as a FIFO: each Write is one state text, as the kernel
// hands them out. The write end stays open, so the library's read-only open
// does not wait and the FIFO never reads as ended.
class ResetDevice {
public:
    ResetDevice(const testkit::ScriptedModem &modem, const char *path) : path_(path)
    {
        std::string full = UnderRoot(modem, path);
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        if (mkfifo(full.c_str(), 0600) != 0 && errno != EEXIST) {
            ADD_FAILURE() << "mkfifo " << full << ": " << std::strerror(errno);
        }
        fd_ = open(full.c_str(), O_RDWR | O_CLOEXEC);
        if (fd_ < 0) {
            ADD_FAILURE() << "open " << full << ": " << std::strerror(errno);
        }
    }
    ~ResetDevice()
    {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    ResetDevice(const ResetDevice &) = delete;
    ResetDevice &operator=(const ResetDevice &) = delete;

    // Writes text and waits until the watcher has read and logged it.
    bool Report(testkit::FakeHost &host, std::string_view text)
    {
        size_t from = host.Log().Size();
        if (write(fd_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
            return false;
        }
        return host.Log().WaitLog(std::string(path_) + " is " + std::string(text.substr(0, 25)), from).has_value();
    }
    // Writes text without waiting (the process may end on it).
    bool Write(std::string_view text) { return write(fd_, text.data(), text.size()) == static_cast<ssize_t>(text.size()); }

private:
    const char *path_;
    int fd_ = -1;
};

// The two reset devices of the watcher; create them before the library starts.
struct ResetDevices {
    explicit ResetDevices(const testkit::ScriptedModem &modem)
        : modemDevice(modem, kModemResetDevice), hifiDevice(modem, kHifiResetDevice)
    {
    }
    ResetDevice modemDevice;
    ResetDevice hifiDevice;
};

// The modem power node as a plain file: what the library last wrote.
inline void CreatePowerNode(const testkit::ScriptedModem &modem)
{
    std::string full = UnderRoot(modem, kPowerNode);
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    std::ofstream(full, std::ios::trunc).flush();
}

// The text before the terminator the library writes with it.
inline std::string ReadPowerNode(const testkit::ScriptedModem &modem)
{
    std::ifstream in(UnderRoot(modem, kPowerNode), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string value = text.str();
    return value.substr(0, value.find('\0'));
}

inline void WriteStatusNode(const testkit::ScriptedModem &modem, const std::vector<uint8_t> &bytes)
{
    std::string full = UnderRoot(modem, kModemStatusNode);
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::string Param(const char *key)
{
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get(key, value, "");
    return value;
}

// A command sent from a timed callback on a channel; the test keeps the
// modem silent on it and reads what the sender got back.
struct PendingCommand {
    const char *command;
    std::promise<int32_t> result;
};

inline void SendPendingCommand(void *param)
{
    auto *pending = static_cast<PendingCommand *>(param);
    AtResponse *resp = nullptr;
    int32_t ret = SendAtCommand(pending->command, &resp);
    FreeAtResponse(resp);
    pending->result.set_value(ret);
}

// Queues the command on channel of modemId and waits until the modem has it.
inline bool StartPendingCommand(testkit::ScriptedModem &modem, PendingCommand &pending, int32_t modemId,
    int32_t channel)
{
    size_t from = modem.CommandCount();
    OnModemThread(modemId, [&] { RequestAsyncTimedCallback(SendPendingCommand, &pending, nullptr, channel); });
    return modem.WaitCommand(pending.command, modemId, channel, from).has_value();
}

// What the sender got; nullopt when it is still waiting at the safety deadline.
inline std::optional<int32_t> PendingResult(PendingCommand &pending)
{
    std::future<int32_t> future = pending.result.get_future();
    if (future.wait_for(testkit::kSafetyDeadline) != std::future_status::ready) {
        return std::nullopt;
    }
    return future.get();
}

inline void WaitStarted(testkit::FakeHost &host, int modems)
{
    for (int m = 0; m < modems; m++) {
        ASSERT_TRUE(host.Log().WaitLog("[SocModemPowerOn] m" + std::to_string(m) + " success"));
    }
}

// Keeps the AT initialisation of every modem waiting for the modem-ready
// report, so that only the test's own commands and the reset's run.
inline void HoldAtInit(testkit::ScriptedModem &modem)
{
    modem.SetParam("odm.ril.modem.timedwait_cpstate", "3600");
}

} // namespace resettest

#endif
