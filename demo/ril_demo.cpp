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
// An error after an exclamation mark right behind the name is the answer
// the step expects instead of success (GET_IMEI!REQUEST_NOT_SUPPORTED).
// Steps run one after the other: each request waits for its completion,
// "sim-ready" until the radio state of the modem is SIM ready.
//
// The exit status is 0 when every step did what it asked, 1 otherwise, 2
// for a wrong argument; the summary line comes last, once the library has
// been quiet for a moment.
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "card_status.h"
#include "data_services.h"
#include "demo_script.h"
#include "fake_host.h"
#include "id_names.h"
#include "network_services.h"
#include "scripted_modem.h"
#include "signal_strength.h"
#include "vril_request_ids.h"

namespace {

using Clock = std::chrono::steady_clock;

// After the last step, the summary waits for this long without a line,
// completion or report, but never longer than the waiting time.
constexpr std::chrono::milliseconds kQuietWindow(300);

// What ParseOptions makes of the command line. The initial values are those of a run without
// options. ParseOptions keeps modems within 1..3, waitSeconds within 0..600 and targetModem below
// modems, and Run uses them without checking again.
struct Options {
    int modems = 1;
    bool six = false;
    bool listenOnly = false;
    int targetModem = 0;
    int waitSeconds = 5;
    std::string logFile;
};

// One step, kept in command-line order. ParseRequest fills payload or strings but not both; a
// request without ':' or '=' leaves both empty, and Run then sends a null pointer with length 0.
struct PlannedRequest {
    int32_t id = 0;
    bool waitSimReady = false; // the "sim-ready" step instead of a request
    int32_t expectedError = 0; // VRIL_E_SUCCESS unless the step names another
    std::vector<int32_t> payload;
    bool texts = false;        // payload of strings instead of int32 words
    std::vector<std::string> strings;
    // Parallel to strings: ParseRequest appends to both for each text. False marks an entry that
    // Run sends as a null pointer and PayloadText prints as NULL.
    std::vector<bool> present;
};

// Held for a whole output line, since Print is called by Run and also by the trace and observer
// callbacks.
std::mutex g_printMutex;
bool g_closed = false; // under g_printMutex: the summary is out, nothing follows it
const Clock::time_point g_start = Clock::now();

// Whatever crosses the library's faces; the summary waits for it to stop.
std::mutex g_activityMutex;
// Signalled after g_lastActivity has moved; WaitForQuiet sleeps on it with g_activityMutex.
std::condition_variable g_activityCond;
Clock::time_point g_lastActivity = Clock::now(); // under g_activityMutex

// Restarts the quiet window. The trace and the observer call it before they print, so an event
// pushes the summary back even while its text still waits for g_printMutex.
void NoteActivity()
{
    {
        std::lock_guard<std::mutex> guard(g_activityMutex);
        g_lastActivity = Clock::now();
    }
    // Notified after the guard's block has ended, so the woken thread does not run into a mutex
    // that is still held here.
    g_activityCond.notify_all();
}

// True once nothing happened for the quiet window; false at the deadline.
bool WaitForQuiet(Clock::time_point deadline)
{
    std::unique_lock<std::mutex> lock(g_activityMutex);
    for (;;) {
        // Computed afresh in each round, because activity during the wait moves the end of the
        // window: a last activity at 1.00 s gives 1.30 s, and a line at 1.20 s moves that to 1.50
        // s.
        Clock::time_point quietAt = g_lastActivity + kQuietWindow;
        Clock::time_point now = Clock::now();
        // Tested before the deadline, so a window that is already over counts as quiet even if the
        // deadline has passed as well. With a waiting time of 0 only the first round can return
        // true.
        if (now >= quietAt) {
            return true;
        }
        if (now >= deadline) {
            return false;
        }
        // Sleeps until the nearer of the two times and releases the mutex meanwhile, so that
        // NoteActivity can get in. A notification or a spurious wake-up does no harm, since the
        // loop tests both times again.
        g_activityCond.wait_until(lock, std::min(quietAt, deadline));
    }
}

// Common end of Print and PrintLast. The mutex covers the whole line with its flush, so lines of
// different threads do not mix. Because g_closed is set under the same lock, a thread that was
// waiting for the mutex while the summary went out finds it true and drops its line.
void PrintLine(bool last, const char *format, va_list args)
{
    // Taken before the lock, so the stamp tells when the line was due and not when the mutex
    // became free.
    double seconds = std::chrono::duration<double>(Clock::now() - g_start).count();
    std::lock_guard<std::mutex> guard(g_printMutex);
    if (g_closed) {
        return;
    }
    std::printf("[%8.3f] ", seconds);
    std::vprintf(format, args);
    std::printf("\n");
    std::fflush(stdout);
    g_closed = last;
}

// The attribute makes the compiler check the values, from the second parameter on, against the
// format in the first.
void Print(const char *format, ...) __attribute__((format(printf, 1, 2)));
void Print(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    PrintLine(false, format, args);
    va_end(args);
}

// Closes the output: later calls of Print or PrintLast write nothing. Run uses it on both of its
// ways out.
void PrintLast(const char *format, ...) __attribute__((format(printf, 1, 2)));
void PrintLast(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    PrintLine(true, format, args);
    va_end(args);
}

// Builds pieces that are appended to a string or passed on as %s. A piece is cut at 511
// characters, because vsnprintf keeps the last byte of the buffer for the terminator.
std::string Format(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char *format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return buffer;
}

// An id without a name still gets a readable label, such as "REQUEST(999)" when RequestName
// returns null for 999.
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

// Unlike the two labels above, this one has no fallback: VrilErrorName must return a text for
// whatever number a completion carries, since a std::string cannot be built from null.
std::string ErrorLabel(int32_t error)
{
    return std::string(testkit::VrilErrorName(error)) + "(" + std::to_string(error) + ")";
}

// Text for data that no decoder has turned into a line, chosen by size alone: a multiple of 4 up
// to 64 bytes is shown as words, so 8 bytes may give "int32 [1 5]", while 6 or 68 bytes give just
// their count. A record of another kind with a fitting size is shown as numbers too.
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
            // Copied out instead of read through a cast pointer, because the vector holds plain
            // bytes and not int32_t objects.
            std::memcpy(&word, bytes.data() + i, sizeof(word));
            text += (i == 0 ? "" : " ") + std::to_string(word);
        }
        return text + "]";
    }
    return std::to_string(bytes.size()) + " bytes";
}

// ---- the records of the default run, one line each ---------------------------

const char *Text(const char *text)
{
    // Keeps a null field apart from an empty one, and gives %s a valid string in both cases.
    return text == nullptr ? "(null)" : text[0] == '\0' ? "-" : text;
}

std::string CellText(const RegCellIdentity &cell)
{
    // The type decides which union member may be read. GSM, WCDMA and TD-SCDMA all go through
    // u.gsm, so the code counts on lac and cid standing at the same place for the three.
    switch (cell.cellInfoType) {
        case CELL_INFO_TYPE_GSM:
        case CELL_INFO_TYPE_WCDMA:
        case CELL_INFO_TYPE_TD_SCDMA:
            return Format("lac 0x%x cid 0x%x", static_cast<unsigned>(cell.u.gsm.lac),
                static_cast<unsigned>(cell.u.gsm.cid));
        case CELL_INFO_TYPE_LTE:
            return Format("tac 0x%x ci 0x%x pci %d", static_cast<unsigned>(cell.u.lte.tac),
                static_cast<unsigned>(cell.u.lte.ci), cell.u.lte.pci);
        case CELL_INFO_TYPE_NR:
            // An NR cell identity has 36 bits, too many for %x, hence the cast and %llx.
            return Format("tac 0x%x nci 0x%llx pci %d", static_cast<unsigned>(cell.u.nr.tac),
                static_cast<unsigned long long>(cell.u.nr.nci), cell.u.nr.pci);
        case CELL_INFO_TYPE_CDMA:
            return Format("sid %d nid %d base %d", cell.u.cdma.sid, cell.u.cdma.nid, cell.u.cdma.baseId);
        default:
            return "no cell";
    }
}

// Serves voice and data registration, whose records name the fields used here alike. An empty
// result means "not decoded" and makes the observer in Run fall back to Words; the other decoders
// follow the same rule. A record longer than Reply is accepted and its tail ignored.
template <typename Reply>
std::vector<std::string> DecodeRegistration(const void *data, size_t len)
{
    if (data == nullptr || len < sizeof(Reply)) {
        return {};
    }
    Reply reply;
    std::memcpy(&reply, data, sizeof(reply));
    return { Format("reg %d tech %d %s", reply.regState, reply.radioTech, CellText(reply.cellIdentity).c_str()) };
}

std::vector<std::string> DecodeSignal(const void *data, size_t len)
{
    // The full word count is required, so the fixed indexes below, up to 15, are not read from a
    // short answer.
    if (data == nullptr || len < SIGNAL_RESPONSE_WORDS * sizeof(int32_t)) {
        return {};
    }
    int32_t words[SIGNAL_RESPONSE_WORDS];
    std::memcpy(words, data, sizeof(words));
    return { Format("gsm rssi %d  wcdma rscp %d ecio %d  lte rsrp %d rsrq %d rssnr %d", words[0], words[5],
        words[6], words[13], words[14], words[15]) };
}

// Puts the whole card on one line, with a bracket for each application. The strings become text
// here, so the result does not point into the record.
std::vector<std::string> DecodeCardStatus(const void *data, size_t len)
{
    if (data == nullptr || len < sizeof(VrilCardStatus)) {
        return {};
    }
    const auto *card = static_cast<const VrilCardStatus *>(data);
    std::string text = Format("card %d upin %d apps %d", card->cardState, card->universalPinState,
        card->numApplications);
    // Bounded twice: numApplications comes with the data, and a value above VRIL_CARD_MAX_APPS
    // must not lead past the array.
    for (int32_t i = 0; i < card->numApplications && i < VRIL_CARD_MAX_APPS; i++) {
        const VrilAppStatus &app = card->applications[i];
        text += Format(" [type %d state %d pin1 %d]", app.appType, app.appState, app.pin1);
    }
    text += Format(" gsm %d ims %d iccid %s", card->gsmUmtsSubscriptionAppIndex, card->imsSubscriptionAppIndex,
        Text(card->iccid));
    return { text };
}

std::vector<std::string> DecodeDataCalls(const void *data, size_t len)
{
    // The data is an array of records without a count, so the length has to be an exact, non-zero
    // multiple of the record size. Two records give one line with " | " between them.
    if (data == nullptr || len == 0 || len % sizeof(DataCallResponse) != 0) {
        return {};
    }
    const auto *calls = static_cast<const DataCallResponse *>(data);
    std::string text;
    for (size_t i = 0; i < len / sizeof(DataCallResponse); i++) {
        const DataCallResponse &call = calls[i];
        text += Format("%scid %d active %d status %d %s %s addr %s gw %s dns %s mtu %d", i == 0 ? "" : " | ",
            call.cid, call.active, call.status, Text(call.type), Text(call.ifName), Text(call.addresses),
            Text(call.gateways), Text(call.dnses), call.mtu);
    }
    return { text };
}

// Has to run before host.Start(), so that the first completions already find their decoder.
// Requests not named here are shown by Words.
void SetDecoders(testkit::FakeHost &host)
{
    host.SetCompletionDecoder(VRIL_REQUEST_VOICE_REGISTRATION_STATE, DecodeRegistration<VoiceRegState>);
    host.SetCompletionDecoder(VRIL_REQUEST_DATA_REGISTRATION_STATE, DecodeRegistration<DataRegState>);
    host.SetCompletionDecoder(VRIL_REQUEST_SIGNAL_STRENGTH, DecodeSignal);
    host.SetCompletionDecoder(VRIL_REQUEST_GET_SIM_STATUS, DecodeCardStatus);
    host.SetCompletionDecoder(VRIL_REQUEST_SETUP_DATA_CALL, DecodeDataCalls);
    host.SetCompletionDecoder(VRIL_REQUEST_DATA_CALL_LIST, DecodeDataCalls);
}

// ---- arguments -----------------------------------------------------------------

// A completion error by number or name ("GENERIC_FAILURE", "VRIL_E_GENERIC_FAILURE").
bool ParseError(std::string_view text, int32_t &out)
{
    // strtol needs a terminated string, which a string_view does not promise, hence the copy. The
    // text counts as a number only if strtol stops at its very end; "12x" is tried as a name.
    std::string copy(text);
    char *end = nullptr;
    long value = std::strtol(copy.c_str(), &end, 10);
    if (!copy.empty() && end != nullptr && *end == '\0') {
        out = static_cast<int32_t>(value);
        return true;
    }
    if (text.starts_with("VRIL_E_")) {
        text.remove_prefix(7);
    }
    // Looks the name up by asking for the name of each code in turn. The lowest matching code
    // wins, and a code above 1023 can be given only as a number.
    for (int32_t code = 0; code < 1024; code++) {
        if (text == testkit::VrilErrorName(code)) {
            out = code;
            return true;
        }
    }
    return false;
}

// An empty text when the step is valid, else what is wrong with it.
std::string ParseRequest(const char *arg, PlannedRequest &out)
{
    std::string_view text(arg);
    if (text == "sim-ready") {
        out.waitSimReady = true;
        return "";
    }
    // The first of the three marks ends the name. In "23:1" it is at index 2, which leaves "23" as
    // the name and ":1" as the rest; without a mark the whole argument is the name.
    size_t nameEnd = text.find_first_of(":=!");
    std::string nameText(text.substr(0, nameEnd));
    char *end = nullptr;
    // A number is tried first and taken as it is, so ids without a name can be sent as well. Only
    // other texts go to RequestIdByName, where a negative result means unknown.
    long id = std::strtol(nameText.c_str(), &end, 10);
    if (!nameText.empty() && end != nullptr && *end == '\0') {
        out.id = static_cast<int32_t>(id);
    } else {
        out.id = testkit::RequestIdByName(nameText);
        if (out.id < 0) {
            return "unknown request " + nameText;
        }
    }
    if (nameEnd == std::string_view::npos) {
        return "";
    }
    std::string_view rest = text.substr(nameEnd);
    if (rest[0] == '!') {
        // The error reaches to the payload mark or to the end. "19!2:1" has the rest "!2:1", so
        // errorEnd is 2, the error text is "2", and ":1" is left for the payload code below.
        size_t errorEnd = rest.find_first_of(":=");
        if (!ParseError(rest.substr(1, errorEnd == std::string_view::npos ? std::string_view::npos : errorEnd - 1),
                out.expectedError)) {
            return "unknown error in " + std::string(arg);
        }
        if (errorEnd == std::string_view::npos) {
            return "";
        }
        rest.remove_prefix(errorEnd);
    }
    if (rest[0] == '=') {
        out.texts = true;
        rest.remove_prefix(1);
        // Splits at commas and keeps empty pieces, since their position matters to the request:
        // "=,0,cmnet" gives NULL, "0" and "cmnet". A lone "=" gives one NULL entry, and a comma at
        // the end adds another.
        for (;;) {
            size_t comma = rest.find(',');
            std::string_view piece = rest.substr(0, comma);
            out.strings.emplace_back(piece);
            out.present.push_back(!piece.empty());
            if (comma == std::string_view::npos) {
                return "";
            }
            rest.remove_prefix(comma + 1);
        }
    }
    // Only ':' can stand here: '=' has returned above, and a leading '!' part has been removed up
    // to its payload mark.
    std::string words(rest.substr(1));
    const char *cur = words.c_str();
    while (*cur != '\0') {
        long value = std::strtol(cur, &end, 10);
        // Without a digit strtol does not move, so end == cur rejects an empty word as in "1,,2";
        // the second test rejects "1x". A comma at the end is accepted and adds no word.
        if (end == cur || (*end != ',' && *end != '\0')) {
            return "bad payload in " + std::string(arg);
        }
        out.payload.push_back(static_cast<int32_t>(value));
        cur = *end == ',' ? end + 1 : end;
    }
    return "";
}

void Usage(FILE *out)
{
    std::fprintf(out,
        "usage: ril_demo [--modems N] [--six] [--listen-only] [--modem M] [--wait S] [--log FILE] "
        "[STEP ...]\n"
        "  --modems N     modems of the scripted modem and the library, 1..3 (1)\n"
        "  --six          six AT channels per modem instead of four\n"
        "  --listen-only  modem 0's listen-only channel\n"
        "  --modem M      modem the requests go to, below N (0)\n"
        "  --wait S       seconds to wait for the modems to come up, and then for each step (5)\n"
        "  --log FILE     keep the library's log in FILE (default: discarded)\n"
        "  STEP           a request: an id or a name, then !ERROR if it is to fail with that error,\n"
        "                 then int32 words after ':' or strings after '=' (empty: NULL), e.g.\n"
        "                 23:1, RADIO_POWER:1, VOICE_RADIO_TECH, 19, GET_SIM_STATUS,\n"
        "                 SETUP_DATA_CALL=,0,cmnet,,,0,IP,,17,,0, GET_IMEI!REQUEST_NOT_SUPPORTED;\n"
        "                 or sim-ready: wait for SIM ready\n"
        "  steps run in order, each request after the completion of the one before\n"
        "exit status: 0 when every step did what it asked, 1 otherwise, 2 for a wrong argument\n");
}

// RUN goes on to Run, HELP ends with status 0 and WRONG with status 2.
enum class Parsed { RUN, HELP, WRONG };

// Stops at the first wrong argument, or at --help if nothing before it was wrong. The text in
// wrong is meant for the WRONG result. An option given twice keeps its last value.
Parsed ParseOptions(int argc, char **argv, Options &options, std::vector<PlannedRequest> &requests,
    std::string &wrong)
{
    for (int i = 1; i < argc; ++i) {
        std::string_view arg(argv[i]);
        // Takes the argument after the option and moves i onto it, so the loop does not read it
        // again as a step. A number too large for long is refused as well, because strtol then
        // returns the limit of long, which lies outside low..high.
        auto value = [&](int &out, int low, int high) {
            if (i + 1 >= argc) {
                wrong = std::string(arg) + " needs a value";
                return false;
            }
            char *end = nullptr;
            long parsed = std::strtol(argv[++i], &end, 10);
            if (end == argv[i] || *end != '\0' || parsed < low || parsed > high) {
                wrong = Format("%s takes %d to %d, not %s", argv[i - 1], low, high, argv[i]);
                return false;
            }
            out = static_cast<int>(parsed);
            return true;
        };
        bool ok = true;
        if (arg == "--help" || arg == "-h") {
            return Parsed::HELP;
        } else if (arg == "--modems") {
            ok = value(options.modems, 1, 3);
        } else if (arg == "--modem") {
            // 2 is the highest index for three modems. Whether it fits the --modems of this run is
            // tested after the loop, so the two options may come in either order.
            ok = value(options.targetModem, 0, 2);
        } else if (arg == "--wait") {
            ok = value(options.waitSeconds, 0, 600);
        } else if (arg == "--six") {
            options.six = true;
        } else if (arg == "--listen-only") {
            options.listenOnly = true;
        } else if (arg == "--log") {
            if (i + 1 >= argc) {
                wrong = "--log needs a file";
                ok = false;
            } else {
                options.logFile = argv[++i];
            }
        } else if (arg.starts_with("-")) {
            // Tested before the steps, so an argument that starts with "-" cannot be a request
            // with a negative id.
            wrong = "unknown option " + std::string(arg);
            ok = false;
        } else {
            PlannedRequest request;
            wrong = ParseRequest(argv[i], request);
            ok = wrong.empty();
            requests.push_back(request);
        }
        if (!ok) {
            return Parsed::WRONG;
        }
    }
    if (options.targetModem >= options.modems) {
        wrong = Format("--modem %d needs --modems %d or more", options.targetModem, options.targetModem + 1);
        return Parsed::WRONG;
    }
    return Parsed::RUN;
}

// ---- the run ---------------------------------------------------------------------

std::string PayloadText(const PlannedRequest &request)
{
    // At most one of the two lists is filled, so both loops can write into the same text. The step
    // "=,0" gives ` strings [NULL "0"]`; the leading space belongs to the result, as Run prints it
    // right behind the label.
    std::string words;
    for (int32_t word : request.payload) {
        words += (words.empty() ? "" : " ") + std::to_string(word);
    }
    for (size_t i = 0; i < request.strings.size(); ++i) {
        words += std::string(i == 0 ? "" : " ") + (request.present[i] ? "\"" + request.strings[i] + "\"" : "NULL");
    }
    if (words.empty()) {
        return "";
    }
    return (request.texts ? " strings [" : " int32 [") + words + "]";
}

// Sets up the modem, its script and the host's callbacks before host.Start(), since lines and
// reports may come as soon as the library runs. Then it waits for the modems, works through the
// steps one by one, and prints the summary when things are quiet.
int Run(const Options &options, const std::vector<PlannedRequest> &requests)
{
    setenv("OSTREL_RIL_LOG", options.logFile.empty() ? "/dev/null" : options.logFile.c_str(), 1);
    testkit::ModemOptions modemOptions;
    modemOptions.modems = options.modems;
    modemOptions.sixChannels = options.six;
    modemOptions.listenOnly = options.listenOnly;
    modemOptions.trace = [](int modem, int channel, bool toModem, std::string_view line) {
        NoteActivity();
        // The line is a string_view without a promised terminator, so its length is passed with
        // %.*s.
        Print("m%d_%d%s %.*s", modem, channel, toModem ? ">" : "<", static_cast<int>(line.size()), line.data());
    };
    testkit::ScriptedModem modem(modemOptions);
    demo::AddDefaultScript(modem);

    testkit::FakeHost host;
    SetDecoders(host);
    host.SetObserver([](const testkit::Completion *completion, const testkit::Report *report) {
        NoteActivity();
        // One of the two pointers is set per call: without a completion, the report is used
        // unchecked.
        if (completion != nullptr) {
            std::string data = completion->decoded.empty() ? Words(completion->bytes) : completion->decoded[0];
            Print("m%d   complete %s %s %s on %s", completion->modemId, RequestLabel(completion->requestId).c_str(),
                ErrorLabel(completion->error).c_str(), data.c_str(), completion->thread.name.c_str());
        } else {
            Print("m%d   report   %s %s on %s", report->modemId, ReportLabel(report->id).c_str(),
                Words(report->bytes).c_str(), report->thread.name.c_str());
        }
    });
    Print("host starts the library: %d modem(s), %d channels each%s", options.modems, options.six ? 6 : 4,
        options.listenOnly ? ", listen-only channel" : "");
    const VrilCallbacks *callbacks = host.Start();
    if (callbacks == nullptr) {
        PrintLast("RilInitVed returned no table");
        return 1;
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
    // The recorded completions and reports are ignored here; the answer comes from the library's
    // own state. deadline is a duration, so this wait and each step below get the full time anew.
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

    size_t sent = 0;
    size_t failed = 0;
    // A modem that does not come up counts as one missed step, however many are affected. The
    // steps still run, but the exit status is already 1.
    size_t stepsMissed = ready ? 0 : 1;
    for (const auto &request : requests) {
        if (request.waitSimReady) {
            Print("m%d   waits for SIM ready", options.targetModem);
            bool simReady = host.WaitUntil(
                [&](const auto &, const auto &) {
                    return callbacks->CurrentStateEx(options.targetModem) == VRIL_RADIO_STATE_SIM_READY;
                },
                deadline);
            Print("m%d   radio state %d%s", options.targetModem, callbacks->CurrentStateEx(options.targetModem),
                simReady ? " (SIM ready)" : " (no SIM ready in time)");
            stepsMissed += simReady ? 0 : 1;
            continue;
        }
        // Both the pointer array and the texts it points to have to outlive the request: the array
        // lives until this step ends, and the texts belong to the unchanged plan.
        std::vector<const char *> pointers;
        for (size_t i = 0; i < request.strings.size(); ++i) {
            pointers.push_back(request.present[i] ? request.strings[i].c_str() : nullptr);
        }
        Print("m%d   request  %s%s%s", options.targetModem, RequestLabel(request.id).c_str(),
            PayloadText(request).c_str(),
            request.expectedError != 0 ? (", expects " + ErrorLabel(request.expectedError)).c_str() : "");
        const void *data = nullptr;
        size_t dataLen = 0;
        // The length is in bytes, not entries: the payload 1 of "23:1" gives 4, and eleven strings
        // give 88 with 8-byte pointers.
        if (request.texts) {
            data = pointers.data();
            dataLen = pointers.size() * sizeof(char *);
        } else if (!request.payload.empty()) {
            data = request.payload.data();
            dataLen = request.payload.size() * sizeof(int32_t);
        }
        // The token, not the id, identifies the completion below, because the same request may
        // occur in several steps.
        void *token = host.Request(request.id, data, dataLen, options.targetModem);
        sent++;
        std::optional<int32_t> error;
        host.WaitUntil(
            [&](const std::vector<testkit::Completion> &completions, const std::vector<testkit::Report> &) {
                for (const auto &completion : completions) {
                    if (completion.token == token) {
                        error = completion.error;
                        return true;
                    }
                }
                return false;
            },
            deadline);
        if (!error.has_value()) {
            Print("m%d   no completion of %s within %d s", options.targetModem, RequestLabel(request.id).c_str(),
                options.waitSeconds);
        }
        // An empty optional equals no number, so a missing completion counts as failed whatever
        // the step expected. An unexpected success counts as failed too.
        failed += error == request.expectedError ? 0 : 1;
    }

    // Whatever the last step set going (reports, timers, lines) ends before the summary.
    WaitForQuiet(Clock::now() + deadline);
    // Read after the quiet wait, so faults from the last activity are included; a single one makes
    // the exit status 1.
    std::vector<std::string> faults = host.Faults();
    for (const auto &fault : faults) {
        Print("host fault: %s", fault.c_str());
    }
    PrintLast("%zu request(s), %zu failed%s; %zu report(s), %zu AT command(s)", sent, failed,
        stepsMissed != 0 ? Format(", %zu step(s) not reached", stepsMissed).c_str() : "", host.ReportCount(),
        modem.CommandCount());
    return failed == 0 && stepsMissed == 0 && faults.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    std::vector<PlannedRequest> requests;
    std::string wrong;
    switch (ParseOptions(argc, argv, options, requests, wrong)) {
        case Parsed::HELP:
            Usage(stdout);
            return 0;
        // The reason and the usage go to stderr, which leaves stdout empty for a caller that reads
        // the run's output.
        case Parsed::WRONG:
            std::fprintf(stderr, "ril_demo: %s\n", wrong.c_str());
            Usage(stderr);
            return 2;
        case Parsed::RUN:
            break;
    }
    int code = Run(options, requests);
    // _exit does not flush stdio buffers, so this has to come first.
    std::fflush(stdout);
    // The library has no orderly unload and its threads still run: leave
    // without running the destructors of statics under them.
    _exit(code);
}
