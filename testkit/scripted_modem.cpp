#include "scripted_modem.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform_log.h"
#include "platform_parameter.h"

namespace testkit {

namespace {

constexpr int kChannelsMax = 7;
constexpr int kListenOnlyChannel = 6;
constexpr char kCtrlZ = 0x1A;

// The device of each modem and channel, as the library opens them; modem
// 0's listen-only channel 6 is modem 1's channel-0 device.
const char *const kDevices[3][kChannelsMax] = {
    {"/dev/appvcom", "/dev/appvcom1", "/dev/appvcom10", "/dev/appvcom13", "/dev/appvcom27", "/dev/appvcom28",
        "/dev/appvcom5"},
    {"/dev/appvcom5", "/dev/appvcom6", "/dev/appvcom15", "/dev/appvcom14", "/dev/appvcom29", "/dev/appvcom30",
        nullptr},
    {"/dev/appvcom20", "/dev/appvcom21", "/dev/appvcom25", "/dev/appvcom26", "/dev/appvcom31", "/dev/appvcom32",
        nullptr},
};

void Fail(const char *what)
{
    std::fprintf(stderr, "ScriptedModem: %s: %s\n", what, std::strerror(errno));
    std::abort();
}

int RemoveEntry(const char *path, const struct stat *, int, struct FTW *)
{
    ::remove(path);
    return 0;
}

} // namespace

struct ScriptedModem::Pty {
    int master = -1;
    int slave = -1; // held so that the library's close never hangs the line up
    std::string slaveName;
    std::string device; // under the root
    int modem = 0;      // the identity commands are recorded with
    int channel = 0;
    std::mutex writeMutex;

    // Reader-thread state.
    std::string line;
    bool collecting = false; // inside an SMS prompt exchange
    std::string piece;
    size_t promptedCommand = 0;
    std::string afterPdu; // the framed reply owed once Ctrl-Z arrives
    ReplyMode afterPduMode = ReplyMode::Now;
    int afterPduRule = 0;
};

const char *ScriptedModem::DeviceName(int modem, int channel)
{
    if (modem < 0 || modem >= 3 || channel < 0 || channel >= kChannelsMax) {
        return nullptr;
    }
    return kDevices[modem][channel];
}

ScriptedModem::ScriptedModem(ModemOptions options) : options_(std::move(options))
{
    if (options_.modems < 1 || options_.modems > 3) {
        std::fprintf(stderr, "ScriptedModem: %d modems\n", options_.modems);
        std::abort();
    }
    char pattern[] = "/tmp/ostrel-ril-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        Fail("mkdtemp");
    }
    root_ = pattern;
    if (mkdir((root_ + "/dev").c_str(), 0755) != 0) {
        Fail("mkdir dev");
    }
    setenv("OSTREL_RIL_ROOT", root_.c_str(), 1);
    if (!options_.logFile.empty()) {
        setenv("OSTREL_RIL_LOG", (root_ + "/" + options_.logFile).c_str(), 1);
        StandinLogReopen();
    }

    for (int modem = 0; modem < options_.modems; ++modem) {
        for (int channel = 0; channel < ChannelsPerModem(); ++channel) {
            CreateChannel(modem, channel);
        }
    }
    if (options_.listenOnly) {
        CreateChannel(0, kListenOnlyChannel);
    }

    SetParam("ro.odm.config.ril.modem_number", std::to_string(options_.modems));
    SetParam("const.vendor.ril.network.vexa.sup_six_at_chan", options_.sixChannels ? "true" : "false");
    SetParam("vendor.zv_mc.ril.sim2_on_ril1_support", options_.listenOnly ? "true" : "false");

    if (pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        Fail("pipe2");
    }
    thread_ = std::thread([this] { Loop(); });
}

ScriptedModem::~ScriptedModem()
{
    char stop = 'q';
    (void)!write(wakePipe_[1], &stop, 1);
    thread_.join();
    close(wakePipe_[0]);
    close(wakePipe_[1]);
    for (auto &pty : ptys_) {
        // A terminal the library still holds stays up until the process
        // ends: hanging it up now would only make its reader fail while the
        // test winds down.
        if (!IsDeviceOpenedByOthers(pty->modem, pty->channel)) {
            close(pty->master);
            close(pty->slave);
        }
    }
    if (!options_.keepRoot && getenv("OSTREL_KEEP_ROOT") == nullptr) {
        nftw(root_.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
}

void ScriptedModem::CreateChannel(int modem, int channel)
{
    const char *device = DeviceName(modem, channel);
    if (device == nullptr) {
        return;
    }
    std::string path = root_ + device;
    // Modem 0's listen-only channel and modem 1's channel 0 share one device.
    for (auto &pty : ptys_) {
        if (pty->device == path) {
            byChannel_[{modem, channel}] = pty.get();
            if (modem == 1) {
                pty->modem = modem; // the channel that writes is modem 1's
                pty->channel = channel;
            }
            return;
        }
    }
    auto pty = std::make_unique<Pty>();
    pty->master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (pty->master < 0 || grantpt(pty->master) != 0 || unlockpt(pty->master) != 0) {
        Fail("posix_openpt");
    }
    char name[128];
    if (ptsname_r(pty->master, name, sizeof(name)) != 0) {
        Fail("ptsname_r");
    }
    pty->slaveName = name;
    pty->slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (pty->slave < 0) {
        Fail("open slave");
    }
    struct termios tio;
    if (tcgetattr(pty->slave, &tio) != 0) {
        Fail("tcgetattr");
    }
    cfmakeraw(&tio);
    if (tcsetattr(pty->slave, TCSANOW, &tio) != 0) {
        Fail("tcsetattr");
    }
    int flags = fcntl(pty->master, F_GETFL);
    fcntl(pty->master, F_SETFL, flags | O_NONBLOCK);
    if (symlink(name, path.c_str()) != 0) {
        Fail("symlink");
    }
    pty->device = path;
    pty->modem = modem;
    pty->channel = channel;
    byChannel_[{modem, channel}] = pty.get();
    ptys_.push_back(std::move(pty));
}

const std::string &ScriptedModem::Root() const { return root_; }
int ScriptedModem::Modems() const { return options_.modems; }
int ScriptedModem::ChannelsPerModem() const { return options_.sixChannels ? 6 : 4; }

ScriptedModem::Pty *ScriptedModem::Find(int modem, int channel) const
{
    auto it = byChannel_.find({modem, channel});
    return it != byChannel_.end() ? it->second : nullptr;
}

std::string ScriptedModem::DevicePath(int modem, int channel) const
{
    Pty *pty = Find(modem, channel);
    return pty != nullptr ? pty->device : std::string();
}

bool ScriptedModem::IsDeviceOpenedByOthers(int modem, int channel) const
{
    Pty *pty = Find(modem, channel);
    if (pty == nullptr) {
        return false;
    }
    DIR *dir = opendir("/proc/self/fd");
    if (dir == nullptr) {
        return false;
    }
    int holders = 0;
    while (struct dirent *entry = readdir(dir)) {
        char link[256];
        std::string fdPath = std::string("/proc/self/fd/") + entry->d_name;
        ssize_t n = readlink(fdPath.c_str(), link, sizeof(link) - 1);
        if (n <= 0) {
            continue;
        }
        link[n] = '\0';
        if (pty->slaveName == link && std::atoi(entry->d_name) != pty->slave) {
            ++holders;
        }
    }
    closedir(dir);
    return holders > 0;
}

bool ScriptedModem::SetParam(const std::string &key, const std::string &value)
{
    if (SetParameter(key.c_str(), value.c_str()) != 0) {
        std::fprintf(stderr, "ScriptedModem: SetParameter(%s, %s) refused\n", key.c_str(), value.c_str());
        return false;
    }
    return true;
}

int ScriptedModem::AddRule(Rule rule)
{
    StoredRule stored;
    if (rule.regex) {
        stored.compiled = std::make_shared<std::regex>(rule.pattern, std::regex::ECMAScript);
    }
    std::lock_guard<std::mutex> guard(mutex_);
    stored.id = nextRuleId_++;
    stored.rule = std::move(rule);
    rules_.push_back(std::move(stored));
    return rules_.back().id;
}

int ScriptedModem::Answer(const std::string &prefix, std::vector<std::string> reply, int modem, int channel)
{
    Rule rule;
    rule.pattern = prefix;
    rule.reply = std::move(reply);
    rule.modem = modem;
    rule.channel = channel;
    return AddRule(std::move(rule));
}

int ScriptedModem::AnswerOnce(const std::string &prefix, std::vector<std::string> reply, int modem, int channel)
{
    Rule rule;
    rule.pattern = prefix;
    rule.reply = std::move(reply);
    rule.modem = modem;
    rule.channel = channel;
    rule.once = true;
    return AddRule(std::move(rule));
}

int ScriptedModem::Hold(const std::string &prefix, std::vector<std::string> reply, int modem, int channel)
{
    Rule rule;
    rule.pattern = prefix;
    rule.reply = std::move(reply);
    rule.modem = modem;
    rule.channel = channel;
    rule.mode = ReplyMode::Held;
    return AddRule(std::move(rule));
}

int ScriptedModem::Silence(const std::string &prefix, int modem, int channel)
{
    Rule rule;
    rule.pattern = prefix;
    rule.reply.clear();
    rule.modem = modem;
    rule.channel = channel;
    rule.mode = ReplyMode::None;
    return AddRule(std::move(rule));
}

void ScriptedModem::RemoveRule(int ruleId)
{
    std::lock_guard<std::mutex> guard(mutex_);
    std::erase_if(rules_, [ruleId](const StoredRule &stored) { return stored.id == ruleId; });
}

size_t ScriptedModem::Release(int ruleId)
{
    std::vector<HeldReply> replies;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        auto it = held_.find(ruleId);
        if (it != held_.end()) {
            replies.swap(it->second);
        }
    }
    for (const auto &reply : replies) {
        Write(*reply.pty, reply.bytes);
    }
    return replies.size();
}

size_t ScriptedModem::HeldCount(int ruleId) const
{
    std::lock_guard<std::mutex> guard(mutex_);
    auto it = held_.find(ruleId);
    return it != held_.end() ? it->second.size() : 0;
}

void ScriptedModem::Write(Pty &pty, std::string_view bytes)
{
    std::lock_guard<std::mutex> guard(pty.writeMutex);
    if (options_.trace) {
        size_t start = 0;
        while (start < bytes.size()) {
            size_t end = bytes.find_first_of("\r\n", start);
            if (end == std::string_view::npos) {
                end = bytes.size();
            }
            if (end > start) {
                options_.trace(pty.modem, pty.channel, false, bytes.substr(start, end - start));
            }
            start = end + 1;
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + kSafetyDeadline;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(pty.master, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            // The library has not read what is queued yet: wait for room,
            // but not for ever.
            struct pollfd pfd = {pty.master, POLLOUT, 0};
            if (std::chrono::steady_clock::now() > deadline) {
                std::fprintf(stderr, "ScriptedModem: m%d c%d not read for %llds, output dropped\n", pty.modem,
                    pty.channel, static_cast<long long>(kSafetyDeadline.count()));
                return;
            }
            poll(&pfd, 1, 100);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            std::fprintf(stderr, "ScriptedModem: write to m%d c%d failed: %s\n", pty.modem, pty.channel,
                std::strerror(errno));
            return;
        }
    }
}

void ScriptedModem::Inject(int modem, int channel, std::string_view text)
{
    std::string bytes(text);
    bytes += "\r\n";
    InjectRaw(modem, channel, bytes);
}

void ScriptedModem::InjectRaw(int modem, int channel, std::string_view bytes)
{
    Pty *pty = Find(modem, channel);
    if (pty == nullptr) {
        std::fprintf(stderr, "ScriptedModem: no channel %d on modem %d\n", channel, modem);
        std::abort();
    }
    Write(*pty, bytes);
}

void ScriptedModem::InjectReady(int modem) { Inject(modem, 0, "^PSINIT: 1"); }

void ScriptedModem::InjectSms(int modem, int channel, std::string_view header, std::string_view pdu)
{
    std::string bytes = "\r\n";
    bytes.append(header);
    bytes += "\r\n";
    bytes.append(pdu);
    bytes += "\r\n";
    InjectRaw(modem, channel, bytes);
}

std::string ScriptedModem::Frame(const std::vector<std::string> &lines)
{
    std::string bytes;
    for (const auto &line : lines) {
        bytes += "\r\n";
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

void ScriptedModem::OnLine(Pty &pty, std::string line)
{
    std::string reply = "\r\nOK\r\n";
    ReplyMode mode = ReplyMode::Now;
    bool prompt = false;
    const std::string text = line;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        Command command;
        command.index = commands_.size();
        command.modem = pty.modem;
        command.channel = pty.channel;
        command.text = std::move(line);
        command.time = std::chrono::steady_clock::now();

        const StoredRule *match = nullptr;
        for (const auto &stored : rules_) {
            const Rule &rule = stored.rule;
            if ((rule.modem >= 0 && rule.modem != pty.modem) || (rule.channel >= 0 && rule.channel != pty.channel)) {
                continue;
            }
            bool hit = stored.compiled ? std::regex_search(command.text, *stored.compiled)
                                       : command.text.compare(0, rule.pattern.size(), rule.pattern) == 0;
            if (hit) {
                match = &stored;
                break;
            }
        }
        int ruleId = 0;
        if (match != nullptr) {
            const Rule &rule = match->rule;
            reply = Frame(rule.respond ? rule.respond(command) : rule.reply);
            mode = rule.mode;
            ruleId = match->id;
            prompt = rule.smsPrompt;
            if (rule.once) {
                std::erase_if(rules_, [ruleId](const StoredRule &stored) { return stored.id == ruleId; });
            }
        }
        if (prompt) {
            command.prompted = true;
            pty.collecting = true;
            pty.piece.clear();
            pty.promptedCommand = command.index;
            pty.afterPdu = reply;
            pty.afterPduMode = mode;
            pty.afterPduRule = ruleId;
        } else if (mode == ReplyMode::Held && !reply.empty()) {
            // Kept before the command becomes visible, so that a test that
            // has seen the command finds its reply to release.
            held_[ruleId].push_back(HeldReply {&pty, reply});
        }
        commands_.push_back(std::move(command));
        cond_.notify_all();
    }
    if (options_.trace) {
        options_.trace(pty.modem, pty.channel, true, text);
    }
    if (prompt) {
        Write(pty, "\r\n> ");
    } else if (mode == ReplyMode::Now) {
        Write(pty, reply);
    }
}

void ScriptedModem::OnPduEnd(Pty &pty)
{
    {
        std::lock_guard<std::mutex> guard(mutex_);
        Command &command = commands_[pty.promptedCommand];
        command.pduPieces.push_back(pty.piece);
        command.pdu.clear();
        for (const auto &piece : command.pduPieces) {
            command.pdu += piece;
        }
        command.pduComplete = true;
        if (pty.afterPduMode == ReplyMode::Held && !pty.afterPdu.empty()) {
            held_[pty.afterPduRule].push_back(HeldReply {&pty, pty.afterPdu});
        }
        cond_.notify_all();
    }
    if (options_.trace) {
        options_.trace(pty.modem, pty.channel, true, pty.piece + "^Z");
    }
    pty.collecting = false;
    pty.piece.clear();
    if (pty.afterPduMode == ReplyMode::Now) {
        Write(pty, pty.afterPdu);
    }
}

void ScriptedModem::OnBytes(Pty &pty, const char *data, size_t len)
{
    for (size_t i = 0; i < len; ++i) {
        char c = data[i];
        if (pty.collecting) {
            if (c == kCtrlZ) {
                OnPduEnd(pty);
            } else if (c == '\r') {
                // A long PDU comes in lines, each answered by another prompt.
                {
                    std::lock_guard<std::mutex> guard(mutex_);
                    commands_[pty.promptedCommand].pduPieces.push_back(pty.piece);
                    cond_.notify_all();
                }
                if (options_.trace) {
                    options_.trace(pty.modem, pty.channel, true, pty.piece);
                }
                pty.piece.clear();
                Write(pty, "\r\n> ");
            } else if (c != '\n') {
                pty.piece += c;
            }
            continue;
        }
        if (c == '\r') {
            if (!pty.line.empty()) {
                OnLine(pty, std::move(pty.line));
            }
            pty.line.clear();
        } else if (c == '\n' && pty.line.empty()) {
            continue; // a line feed behind the carriage return
        } else {
            pty.line += c;
        }
    }
}

void ScriptedModem::Loop()
{
    pthread_setname_np(pthread_self(), "scripted_modem");
    std::vector<struct pollfd> fds;
    for (const auto &pty : ptys_) {
        fds.push_back({pty->master, POLLIN, 0});
    }
    fds.push_back({wakePipe_[0], POLLIN, 0});
    char buffer[4096];
    for (;;) {
        int ready = poll(fds.data(), fds.size(), -1);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail("poll");
        }
        if (fds.back().revents != 0) {
            return;
        }
        for (size_t i = 0; i + 1 < fds.size(); ++i) {
            if ((fds[i].revents & POLLIN) == 0) {
                if ((fds[i].revents & (POLLERR | POLLNVAL | POLLHUP)) != 0) {
                    fds[i].fd = -1; // a broken terminal: stop polling it
                }
                continue;
            }
            ssize_t n = read(fds[i].fd, buffer, sizeof(buffer));
            if (n > 0) {
                OnBytes(*ptys_[i], buffer, static_cast<size_t>(n));
            }
        }
    }
}

std::optional<Command> ScriptedModem::WaitCommandWhere(const std::function<bool(const Command &)> &match, size_t from)
{
    std::unique_lock<std::mutex> lock(mutex_);
    std::optional<Command> found;
    size_t next = from;
    bool done = cond_.wait_until(lock, std::chrono::steady_clock::now() + kSafetyDeadline, [&] {
        // A prompted command changes after it was recorded: look at it again.
        for (size_t i = from; i < commands_.size(); ++i) {
            if (match(commands_[i])) {
                found = commands_[i];
                return true;
            }
        }
        next = commands_.size();
        return false;
    });
    if (!done) {
        std::fprintf(stderr, "ScriptedModem: no such command within %llds (%zu commands seen)\n",
            static_cast<long long>(kSafetyDeadline.count()), next);
    }
    return found;
}

namespace {

bool OnChannel(const Command &command, int modem, int channel)
{
    return (modem < 0 || command.modem == modem) && (channel < 0 || command.channel == channel);
}

} // namespace

std::optional<Command> ScriptedModem::WaitCommand(std::string_view prefix, int modem, int channel, size_t from)
{
    return WaitCommandWhere(
        [&](const Command &c) { return OnChannel(c, modem, channel) && c.text.starts_with(prefix); }, from);
}

std::optional<Command> ScriptedModem::WaitCommandRegex(const std::string &pattern, int modem, int channel,
    size_t from)
{
    std::regex re(pattern, std::regex::ECMAScript);
    return WaitCommandWhere(
        [&](const Command &c) { return OnChannel(c, modem, channel) && std::regex_search(c.text, re); }, from);
}

std::optional<Command> ScriptedModem::WaitPdu(std::string_view prefix, int modem, int channel, size_t from)
{
    return WaitCommandWhere(
        [&](const Command &c) {
            return OnChannel(c, modem, channel) && c.text.starts_with(prefix) && c.pduComplete;
        },
        from);
}

bool ScriptedModem::HasCommand(std::string_view prefix, int modem, int channel) const
{
    std::lock_guard<std::mutex> guard(mutex_);
    for (const auto &command : commands_) {
        if (OnChannel(command, modem, channel) && command.text.starts_with(prefix)) {
            return true;
        }
    }
    return false;
}

std::vector<Command> ScriptedModem::Commands() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return commands_;
}

size_t ScriptedModem::CommandCount() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return commands_.size();
}

} // namespace testkit
