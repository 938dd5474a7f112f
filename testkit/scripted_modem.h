/*
 * A scripted modem for end-to-end tests: every AT channel of every modem is
 * a pseudo-terminal whose slave is linked at the channel's device path under
 * a fresh root directory (the library resolves its absolute paths under
 * OSTREL_RIL_ROOT). One thread reads what the library writes, records each
 * command line and answers it by the first matching rule.
 *
 * Build it before the library's first use: it sets OSTREL_RIL_ROOT and the
 * parameters that give the library the same modem and channel layout.
 */
#ifndef TESTKIT_SCRIPTED_MODEM_H
#define TESTKIT_SCRIPTED_MODEM_H

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "testkit_common.h"

namespace testkit {

// Sees every line that crosses a channel: toModem for what the library
// wrote, else for what the modem wrote. Runs on the thread that moved the
// line, with no lock of the modem held.
using LineTrace = std::function<void(int modem, int channel, bool toModem, std::string_view line)>;

struct ModemOptions {
    int modems = 1;            // 1..3
    bool sixChannels = false;  // six request channels per modem instead of four
    bool listenOnly = false;   // modem 0's listen-only channel 6
    std::string logFile;       // OSTREL_RIL_LOG under the root when not empty ("ril.log")
    bool keepRoot = false;     // leave the root directory behind (also when OSTREL_KEEP_ROOT is set)
    LineTrace trace;           // optional
};

// One command line as the modem received it.
struct Command {
    size_t index = 0;
    int modem = 0;
    int channel = 0;
    std::string text; // without the carriage return
    std::chrono::steady_clock::time_point time;
    // Commands answered with the SMS prompt: the text received at the
    // prompts, piece by piece, and the whole once Ctrl-Z ended it.
    bool prompted = false;
    bool pduComplete = false;
    std::vector<std::string> pduPieces;
    std::string pdu;
};

enum class ReplyMode {
    Now,  // written at once
    Held, // kept until Release() of the rule
    None, // never: the command stays pending
};

struct Rule {
    std::string pattern;   // prefix of the command line, or an ECMAScript regex searched in it
    bool regex = false;
    std::vector<std::string> reply {"OK"};
    int modem = -1;        // -1: any
    int channel = -1;      // -1: any
    bool once = false;     // the rule is dropped after its first match
    ReplyMode mode = ReplyMode::Now;
    // Answer "> " first and collect the PDU up to Ctrl-Z (each piece ended
    // by a carriage return gets a further prompt); the reply follows the PDU.
    bool smsPrompt = false;
    // When set, builds the reply from the command instead of `reply`. It
    // runs on the modem's thread with the modem locked: it must not call
    // the modem.
    std::function<std::vector<std::string>(const Command &)> respond;
};

class ScriptedModem {
public:
    explicit ScriptedModem(ModemOptions options = {});
    ~ScriptedModem();
    ScriptedModem(const ScriptedModem &) = delete;
    ScriptedModem &operator=(const ScriptedModem &) = delete;

    const std::string &Root() const;
    int Modems() const;
    int ChannelsPerModem() const; // 4 or 6, without the listen-only channel
    // The device the library opens for a channel ("/dev/appvcom" ...), or
    // NULL when the layout has no such channel.
    static const char *DeviceName(int modem, int channel);
    // That device under the root; empty when this modem has no such channel.
    std::string DevicePath(int modem, int channel) const;
    // True when a descriptor of this process other than the modem's own
    // refers to the channel's terminal (the library has opened it).
    bool IsDeviceOpenedByOthers(int modem, int channel) const;

    // Sets a system parameter; call it before the library starts. False
    // (and a message) when the store refuses it, e.g. a value too long.
    bool SetParam(const std::string &key, const std::string &value);

    // Rules are tried in the order they were added; the first match answers.
    // A command that no rule matches is answered "OK".
    int AddRule(Rule rule);
    int Answer(const std::string &prefix, std::vector<std::string> reply, int modem = -1, int channel = -1);
    int AnswerOnce(const std::string &prefix, std::vector<std::string> reply, int modem = -1, int channel = -1);
    int Hold(const std::string &prefix, std::vector<std::string> reply, int modem = -1, int channel = -1);
    int Silence(const std::string &prefix, int modem = -1, int channel = -1);
    void RemoveRule(int ruleId);
    // Writes every reply the rule holds; returns how many commands they answered.
    size_t Release(int ruleId);
    size_t HeldCount(int ruleId) const;

    // Unsolicited output: text + "\r\n".
    void Inject(int modem, int channel, std::string_view text);
    // Exactly these bytes (split reads, prompts, garbage).
    void InjectRaw(int modem, int channel, std::string_view bytes);
    // The modem's report that its protocol stack is up ("^PSINIT: 1" on
    // channel 0), which its AT initialisation waits for.
    void InjectReady(int modem);
    // An SMS notification: header line, then PDU line.
    void InjectSms(int modem, int channel, std::string_view header, std::string_view pdu);

    // Waits for the first command at or after record `from` that begins
    // with `prefix` (on that modem/channel; -1 any). The record is a copy:
    // a prompted command's PDU may still be arriving (see WaitPdu).
    std::optional<Command> WaitCommand(std::string_view prefix, int modem = -1, int channel = -1, size_t from = 0);
    std::optional<Command> WaitCommandRegex(const std::string &pattern, int modem = -1, int channel = -1,
        size_t from = 0);
    std::optional<Command> WaitCommandWhere(const std::function<bool(const Command &)> &match, size_t from = 0);
    // As WaitCommand, but for a prompted command whose PDU has ended.
    std::optional<Command> WaitPdu(std::string_view prefix, int modem = -1, int channel = -1, size_t from = 0);
    bool HasCommand(std::string_view prefix, int modem = -1, int channel = -1) const;
    std::vector<Command> Commands() const;
    size_t CommandCount() const;

    struct Pty;

private:
    struct StoredRule {
        int id;
        Rule rule;
        std::shared_ptr<std::regex> compiled;
    };
    struct HeldReply {
        Pty *pty;
        std::string bytes;
    };

    Pty *Find(int modem, int channel) const;
    void CreateChannel(int modem, int channel);
    void Loop();
    void OnBytes(Pty &pty, const char *data, size_t len);
    void OnLine(Pty &pty, std::string line);
    void OnPduEnd(Pty &pty);
    static std::string Frame(const std::vector<std::string> &lines);
    void Write(Pty &pty, std::string_view bytes);

    ModemOptions options_;
    std::string root_;
    std::vector<std::unique_ptr<Pty>> ptys_;
    std::map<std::pair<int, int>, Pty *> byChannel_;

    mutable std::mutex mutex_;
    std::condition_variable cond_;
    std::vector<StoredRule> rules_;
    int nextRuleId_ = 1;
    std::map<int, std::vector<HeldReply>> held_;
    std::vector<Command> commands_;

    int wakePipe_[2] = {-1, -1};
    std::thread thread_;
};

} // namespace testkit

#endif
