// Runs the library against a scripted modem and prints what crosses its
// two faces: AT lines on every channel, and the host's requests,
// completions and unsolicited reports.
//
//   ril_demo [--modems N] [--six] [--listen-only] [--modem M] [--wait S]
//            [--log FILE] [STEP ...]
//
// A step is a request or "sim-ready". A request is an id or a name
// (RADIO_POWER or VRIL_REQUEST_RADIO_POWER); integers after a colon are its
// payload as int32 words (23:1), texts after an equals sign an array of
// strings, an empty text a NULL entry (SETUP_DATA_CALL=,0,cmnet,,,0,IP,,17,,0).
// Steps run one after the other: each request waits for its completion,
// "sim-ready" until the radio state of the modem is SIM ready.
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fake_host.h"
#include "id_names.h"
#include "scripted_modem.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int modems = 1;
    bool six = false;
    bool listenOnly = false;
    int targetModem = 0;
    int waitSeconds = 5;
    std::string logFile;
};

struct PlannedRequest {
    int32_t id = 0;
    bool waitSimReady = false; // the "sim-ready" step instead of a request
    std::vector<int32_t> payload;
    bool texts = false;        // payload of strings instead of int32 words
    std::vector<std::string> strings;
    std::vector<bool> present;
};

std::mutex g_printMutex;
const Clock::time_point g_start = Clock::now();

void Print(const char *format, ...) __attribute__((format(printf, 1, 2)));
void Print(const char *format, ...)
{
    double seconds = std::chrono::duration<double>(Clock::now() - g_start).count();
    std::lock_guard<std::mutex> guard(g_printMutex);
    std::printf("[%8.3f] ", seconds);
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::printf("\n");
    std::fflush(stdout);
}

std::string RequestLabel(int32_t id)
{
    const char *name = testkit::RequestName(id);
    return std::string(name != nullptr ? name : "REQUEST") + "(" + std::to_string(id) + ")";
}

std::string ReportLabel(int32_t id)
{
    const char *name = testkit::ReportName(id);
    return std::string(name != nullptr ? name : "UNSOL") + "(" + std::to_string(id) + ")";
}

std::string Words(const std::vector<uint8_t> &bytes)
{
    if (bytes.empty()) {
        return "no data";
    }
    std::string text;
    if (bytes.size() % sizeof(int32_t) == 0 && bytes.size() <= 16 * sizeof(int32_t)) {
        text = "int32 [";
        for (size_t i = 0; i < bytes.size(); i += sizeof(int32_t)) {
            int32_t word = 0;
            std::memcpy(&word, bytes.data() + i, sizeof(word));
            text += (i == 0 ? "" : " ") + std::to_string(word);
        }
        return text + "]";
    }
    return std::to_string(bytes.size()) + " bytes";
}

// The modem's side of the start-up: ready at once, answers for the
// queries of the AT initialisation and of the common requests, "OK" for
// everything else.
void AddDefaultScript(testkit::ScriptedModem &modem)
{
    struct Row {
        const char *command;
        std::vector<std::string> reply;
    };
    const Row rows[] = {
        {"AT^SYSCFGEX?", {"^SYSCFGEX: \"030201\",3FFFFFFF,1,2,7FFFFFFFFFFFFFFF", "OK"}},
        {"AT^XLEMA?", {"OK"}},
        {"AT+CPIN?", {"+CPIN: READY", "OK"}},
        {"AT+CFUN?", {"+CFUN: 1", "OK"}},
        {"AT+CGSN", {"867400020316615", "OK"}},
        {"AT+CGMR", {"21C20B555S000C000", "OK"}},
        {"AT+CIMI", {"460001234567890", "OK"}},
        {"AT^ICCID?", {"^ICCID: 89860012345678901234", "OK"}},
        {"AT+CSQ", {"+CSQ: 20,99", "OK"}},
        {"AT^HCSQ?", {"^HCSQ: \"LTE\",50,45,120,30", "OK"}},
        {"AT+CREG?", {"+CREG: 2,1,\"2A3B\",\"0C1D2E3F\",7", "OK"}},
        {"AT+CGREG?", {"+CGREG: 2,1,\"2A3B\",\"0C1D2E3F\",7", "OK"}},
        {"AT+CEREG?", {"+CEREG: 2,1,\"2A3B\",\"0C1D2E3F\",7", "OK"}},
        {"AT+COPS?", {"+COPS: 0,2,\"46000\",7", "OK"}},
        {"AT^PLMN?", {"^PLMN: \"460\",\"00\"", "OK"}},
        {"AT^SYSINFOEX", {"^SYSINFOEX: 2,3,0,1,0,6,\"LTE\",101,\"LTE\"", "OK"}},
        // LTE measurements follow the switch-on of the signal reports.
        {"AT^CERSSI=", {"OK", "^CERSSI: 0,0,255,-95,-10,20,1"}},
        {"AT^CERSSI?", {"^CERSSI: 0,0,255,-95,-10,20,1", "OK"}},
        // The card is valid once the radio is on.
        {"AT+CFUN=1", {"OK", "^SIMST: 1"}},
        // A data call: the dial-up is confirmed by "^DCONN:" after its "OK",
        // then the address, netmask, gateway and DNS servers, little endian.
        {"AT^NDISDUP=", {"OK", "^DCONN: 1,\"IPV4\""}},
        {"AT^DHCP=", {"^DHCP: 0100000A,00FFFFFF,0100000A,0100000A,0101A8C0,0201A8C0", "OK"}},
        {"AT+CGACT?", {"+CGACT: 1,1", "OK"}},
        {"AT+CGDCONT?", {"+CGDCONT: 1,\"IP\",\"cmnet\"", "OK"}},
    };
    for (const auto &row : rows) {
        modem.Answer(row.command, row.reply);
    }
}

bool ParseRequest(const char *arg, PlannedRequest &out)
{
    std::string_view text(arg);
    if (text == "sim-ready") {
        out.waitSimReady = true;
        return true;
    }
    std::string_view name = text.substr(0, text.find_first_of(":="));
    char *end = nullptr;
    std::string nameText(name);
    long id = std::strtol(nameText.c_str(), &end, 10);
    if (end != nullptr && *end == '\0' && !nameText.empty()) {
        out.id = static_cast<int32_t>(id);
    } else {
        out.id = testkit::RequestIdByName(name);
        if (out.id < 0) {
            std::fprintf(stderr, "ril_demo: unknown request %s\n", nameText.c_str());
            return false;
        }
    }
    if (name.size() == text.size()) {
        return true;
    }
    if (text[name.size()] == '=') {
        out.texts = true;
        std::string_view rest = text.substr(name.size() + 1);
        for (;;) {
            size_t comma = rest.find(',');
            std::string_view piece = rest.substr(0, comma);
            out.strings.emplace_back(piece);
            out.present.push_back(!piece.empty());
            if (comma == std::string_view::npos) {
                return true;
            }
            rest.remove_prefix(comma + 1);
        }
    }
    std::string words(text.substr(name.size() + 1));
    const char *cur = words.c_str();
    while (*cur != '\0') {
        long value = std::strtol(cur, &end, 10);
        if (end == cur || (*end != ',' && *end != '\0')) {
            std::fprintf(stderr, "ril_demo: bad payload in %s\n", arg);
            return false;
        }
        out.payload.push_back(static_cast<int32_t>(value));
        cur = *end == ',' ? end + 1 : end;
    }
    return true;
}

void Usage()
{
    std::fprintf(stderr,
        "usage: ril_demo [--modems N] [--six] [--listen-only] [--modem M] [--wait S] [--log FILE] "
        "[STEP ...]\n"
        "  --modems N     modems of the scripted modem and the library, 1..3 (1)\n"
        "  --six          six AT channels per modem instead of four\n"
        "  --listen-only  modem 0's listen-only channel\n"
        "  --modem M      modem the requests go to (0)\n"
        "  --wait S       seconds to wait for the modems to come up, and then for the completions (5)\n"
        "  --log FILE     keep the library's log in FILE (default: discarded)\n"
        "  STEP           a request: an id or a name, int32 words after ':' or strings after '='\n"
        "                 (empty: NULL), e.g. 23:1, RADIO_POWER:1, GET_IMEI, 19,\n"
        "                 SETUP_DATA_CALL=,0,cmnet,,,0,IP,,17,,0; or sim-ready: wait for SIM ready\n"
        "  steps run in order, each request after the completion of the one before\n");
}

bool ParseOptions(int argc, char **argv, Options &options, std::vector<PlannedRequest> &requests)
{
    for (int i = 1; i < argc; ++i) {
        std::string_view arg(argv[i]);
        auto value = [&](int &out, int low, int high) {
            if (i + 1 >= argc) {
                return false;
            }
            char *end = nullptr;
            long parsed = std::strtol(argv[++i], &end, 10);
            if (end == argv[i] || *end != '\0' || parsed < low || parsed > high) {
                return false;
            }
            out = static_cast<int>(parsed);
            return true;
        };
        bool ok = true;
        if (arg == "--modems") {
            ok = value(options.modems, 1, 3);
        } else if (arg == "--modem") {
            ok = value(options.targetModem, 0, 2);
        } else if (arg == "--wait") {
            ok = value(options.waitSeconds, 0, 600);
        } else if (arg == "--six") {
            options.six = true;
        } else if (arg == "--listen-only") {
            options.listenOnly = true;
        } else if (arg == "--log" && i + 1 < argc) {
            options.logFile = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            return false;
        } else if (arg.starts_with("--")) {
            ok = false;
        } else {
            PlannedRequest request;
            ok = ParseRequest(argv[i], request);
            requests.push_back(request);
        }
        if (!ok) {
            return false;
        }
    }
    if (options.targetModem >= options.modems) {
        std::fprintf(stderr, "ril_demo: modem %d of %d\n", options.targetModem, options.modems);
        return false;
    }
    return true;
}

int Run(const Options &options, const std::vector<PlannedRequest> &requests)
{
    if (!options.logFile.empty()) {
        setenv("OSTREL_RIL_LOG", options.logFile.c_str(), 1);
    } else {
        setenv("OSTREL_RIL_LOG", "/dev/null", 1);
    }
    testkit::ModemOptions modemOptions;
    modemOptions.modems = options.modems;
    modemOptions.sixChannels = options.six;
    modemOptions.listenOnly = options.listenOnly;
    modemOptions.trace = [](int modem, int channel, bool toModem, std::string_view line) {
        Print("m%d_%d%s %.*s", modem, channel, toModem ? ">" : "<", static_cast<int>(line.size()), line.data());
    };
    testkit::ScriptedModem modem(modemOptions);
    AddDefaultScript(modem);

    testkit::FakeHost host;
    host.SetObserver([](const testkit::Completion *completion, const testkit::Report *report) {
        if (completion != nullptr) {
            Print("m%d   complete %s %s(%d) %s on %s", completion->modemId,
                RequestLabel(completion->requestId).c_str(), testkit::VrilErrorName(completion->error),
                completion->error, Words(completion->bytes).c_str(), completion->thread.name.c_str());
        } else {
            Print("m%d   report   %s %s on %s", report->modemId, ReportLabel(report->id).c_str(),
                Words(report->bytes).c_str(), report->thread.name.c_str());
        }
    });
    Print("host starts the library: %d modem(s), %d channels each%s", options.modems, options.six ? 6 : 4,
        options.listenOnly ? ", listen-only channel" : "");
    const VrilCallbacks *callbacks = host.Start();
    if (callbacks == nullptr) {
        Print("RilInitVed returned no table");
        return 3;
    }
    Print("library: version %d, \"%s\"", callbacks->version,
        callbacks->GetVersion != nullptr ? callbacks->GetVersion() : "");
    // Every modem reports its protocol stack ready; the line waits in the
    // terminal until the library reads its channel 0.
    for (int m = 0; m < options.modems; ++m) {
        modem.InjectReady(m);
    }

    // Requests wait until each modem has left the unavailable state (its
    // AT initialisation has run), or for the waiting time.
    auto deadline = std::chrono::seconds(options.waitSeconds);
    auto up = [&](int m) { return callbacks->CurrentStateEx(m) != VRIL_RADIO_STATE_UNAVAILABLE; };
    bool ready = host.WaitUntil(
        [&](const auto &, const auto &) {
            for (int m = 0; m < options.modems; ++m) {
                if (!up(m)) {
                    return false;
                }
            }
            return true;
        },
        deadline);
    for (int m = 0; m < options.modems; ++m) {
        Print("m%d   radio state %d%s", m, callbacks->CurrentStateEx(m), up(m) ? "" : " (still unavailable)");
    }
    if (!ready && requests.empty()) {
        return 1;
    }

    std::vector<void *> tokens;
    bool simReady = true;
    for (const auto &request : requests) {
        if (request.waitSimReady) {
            Print("m%d   waits for SIM ready", options.targetModem);
            simReady = host.WaitUntil(
                [&](const auto &, const auto &) {
                    return callbacks->CurrentStateEx(options.targetModem) == VRIL_RADIO_STATE_SIM_READY;
                },
                deadline);
            Print("m%d   radio state %d%s", options.targetModem, callbacks->CurrentStateEx(options.targetModem),
                simReady ? " (SIM ready)" : " (no SIM ready in time)");
            continue;
        }
        std::string words;
        std::vector<const char *> pointers;
        for (int32_t word : request.payload) {
            words += (words.empty() ? "" : " ") + std::to_string(word);
        }
        for (size_t i = 0; i < request.strings.size(); ++i) {
            pointers.push_back(request.present[i] ? request.strings[i].c_str() : nullptr);
            words += std::string(i == 0 ? "" : " ") + (request.present[i] ? "\"" + request.strings[i] + "\"" : "NULL");
        }
        Print("m%d   request  %s%s%s%s", options.targetModem, RequestLabel(request.id).c_str(),
            words.empty() ? "" : (request.texts ? " strings [" : " int32 ["), words.c_str(), words.empty() ? "" : "]");
        const void *data = nullptr;
        size_t dataLen = 0;
        if (request.texts) {
            data = pointers.data();
            dataLen = pointers.size() * sizeof(char *);
        } else if (!request.payload.empty()) {
            data = request.payload.data();
            dataLen = request.payload.size() * sizeof(int32_t);
        }
        void *token = host.Request(request.id, data, dataLen, options.targetModem);
        tokens.push_back(token);
        host.WaitUntil(
            [&](const std::vector<testkit::Completion> &completions, const std::vector<testkit::Report> &) {
                for (const auto &completion : completions) {
                    if (completion.token == token) {
                        return true;
                    }
                }
                return false;
            },
            deadline);
    }

    size_t completed = 0;
    for (void *token : tokens) {
        completed += host.FindCompletion(token) ? 1 : 0;
    }
    for (const auto &fault : host.Faults()) {
        Print("host fault: %s", fault.c_str());
    }
    Print("%zu of %zu request(s) completed, %zu report(s), %zu AT command(s)", completed, tokens.size(),
        host.ReportCount(), modem.CommandCount());
    return completed == tokens.size() && simReady && host.Faults().empty() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    std::vector<PlannedRequest> requests;
    if (!ParseOptions(argc, argv, options, requests)) {
        Usage();
        return 2;
    }
    int code = Run(options, requests);
    std::fflush(stdout);
    // The library has no orderly unload and its threads still run: leave
    // without running the destructors of statics under them.
    _exit(code);
}
