// Call audio end to end: mute, the audio channel, TTY, the background state
// and the channel information as the modem sees and answers them, and the
// voice-channel and hold-tone reports as the host receives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "service_bench.h"

using namespace service_test;

namespace {

// First word of the ZQD record that a channel line produces. RunChannelLines uses it to pick these
// records out of the other VRIL_UNSOL_EXT_RIL_ZQD_IND reports, and the expected heads in the case
// tables spell it out as 204.
constexpr int32_t ZQD_CS_CHANNEL_INFO = 204;

// Returns the audio commands that modem 0 received from record `from` on, in the order of the
// record. Other commands are dropped, so callers can compare the whole list for equality without
// counting unrelated traffic.
std::vector<std::string> AudioCommands(const ServiceBench &bench, size_t from)
{
    std::vector<std::string> texts;
    for (const Command &command : bench.modem.Commands()) {
        if (command.index < from || command.modem != 0) {
            continue;
        }
        // No family is a prefix of another, so a command is pushed at most once although the loop
        // does not stop at a match. Both forms count: "AT+CMUT" matches "AT+CMUT=1" as well as
        // "AT+CMUT?".
        for (const char *family : { "AT+CMUT", "AT^VMSET", "AT^TTYMODE", "AT^CBG", "AT^CSCHANNELINFO" }) {
            if (command.text.rfind(family, 0) == 0) {
                texts.push_back(command.text);
            }
        }
    }
    return texts;
}

// One host request with the modem's scripted answer and the outcome wanted on both sides: the
// single command written, and the error and data the host gets.
struct RequestCase {
    const char *name;
    int32_t id;
    std::vector<int32_t> payload;
    std::vector<std::string> answer; // the modem's answer to the command
    const char *command;             // nullptr: nothing is sent
    int32_t error;
    std::vector<std::string> ints;   // the answer's words
};

// Runs the cases in turn on one started bench. A null command stands for a request that must write
// nothing; otherwise the list of audio commands must hold exactly that one text, so an extra or
// repeated command fails the case too.
void RunRequestCases(ServiceBench &bench, const std::vector<RequestCase> &cases)
{
    for (const RequestCase &c : cases) {
        bench.host.SetCompletionDecoder(c.id, testkit::DecodeInts);
        // The answer is scripted for one use, because neighbouring cases give the same command
        // different answers: "AT+CMUT?" gets a number, then ERROR, then a line that does not
        // parse. Removing the rule after the request keeps an unused answer from reaching the next
        // case.
        int rule = c.command != nullptr ? bench.modem.AnswerOnce(c.command, c.answer) : -1;
        size_t from = bench.modem.CommandCount();
        Completion done = bench.SendInts(c.id, c.payload);
        if (rule > 0) {
            bench.modem.RemoveRule(rule);
        }
        EXPECT_EQ(done.error, c.error) << c.name;
        EXPECT_EQ(done.decoded, c.ints) << c.name;
        std::vector<std::string> expected;
        if (c.command != nullptr) {
            expected.push_back(c.command);
        }
        EXPECT_EQ(AudioCommands(bench, from), expected) << c.name;
    }
}

} // namespace

// The value is matched as a whole, not as a bit mask: 2 gives mode 1, 4 and 8 give 3, 16 and 512
// give 4. Anything else here gives 0, so 3 does not count as 2 with another bit set.
TEST(AudioChannel, ValuesMapToTheModesOfTheTable)
{
    ServiceBench bench;
    bench.Start();
    const std::vector<RequestCase> cases = {
        { "2", VRIL_REQUEST_EXT_SET_AUDIO_CHANNEL, { 2 }, { "OK" }, "AT^VMSET=1", VRIL_E_SUCCESS, {} },
        { "4", VRIL_REQUEST_EXT_SET_AUDIO_CHANNEL, { 4 }, { "OK" }, "AT^VMSET=3", VRIL_E_SUCCESS, {} },
        { "8", VRIL_REQUEST_EXT_SET_AUDIO_CHANNEL, { 8 }, { "OK" }, "AT^VMSET=3", VRIL_E_SUCCESS, {} },
        { "16", VRIL_REQUEST_EXT_SET_AUDIO_CHANNEL, { 16 }, { "OK" }, "AT^VMSET=4", VRIL_E_SUCCESS, {} },
        { "512", VRIL_REQUEST_EXT_SET_AUDIO_CHANNEL, { 512 }, { "OK" }, "AT^VMSET=4", VRIL_E_SUCCESS, {} },
        { "3", VRIL_REQUEST_EXT_SET_AUDIO_CHANNEL, { 3 }, { "OK" }, "AT^VMSET=0", VRIL_E_SUCCESS, {} },
        { "1024", VRIL_REQUEST_EXT_SET_AUDIO_CHANNEL, { 1024 }, { "OK" }, "AT^VMSET=0", VRIL_E_SUCCESS, {} },
        { "0", VRIL_REQUEST_EXT_SET_AUDIO_CHANNEL, { 0 }, { "OK" }, "AT^VMSET=0", VRIL_E_SUCCESS, {} },
        // The answer is not read.
        { "refused", VRIL_REQUEST_EXT_SET_AUDIO_CHANNEL, { 2 }, { "ERROR" }, "AT^VMSET=1", VRIL_E_SUCCESS, {} },
    };
    RunRequestCases(bench, cases);
}

// Pairs each accepted form with refused or unreadable ones. The set requests for mute and
// background succeed even on ERROR, while the queries need both a good final line and their
// numbers: "+CMUT: x" and a channel line with one number fail despite the OK.
TEST(CallAudio, RequestsAndTheirAnswerRules)
{
    ServiceBench bench;
    bench.Start();
    const std::vector<RequestCase> cases = {
        // Mute keeps no answer record: an error final line still succeeds.
        { "mute", VRIL_REQUEST_SET_MUTE, { 1 }, { "OK" }, "AT+CMUT=1", VRIL_E_SUCCESS, {} },
        { "mute refused", VRIL_REQUEST_SET_MUTE, { 0 }, { "ERROR" }, "AT+CMUT=0", VRIL_E_SUCCESS, {} },
        { "IMS mute refused", VRIL_REQUEST_IMS_SET_MUTE, { 1 }, { "ERROR" }, "AT+CMUT=1", VRIL_E_SUCCESS, {} },
        { "get mute", VRIL_REQUEST_GET_MUTE, {}, { "+CMUT: 1", "OK" }, "AT+CMUT?", VRIL_E_SUCCESS, { "1" } },
        { "get mute refused", VRIL_REQUEST_GET_MUTE, {}, { "ERROR" }, "AT+CMUT?", VRIL_E_GENERIC_FAILURE, {} },
        { "get mute without number", VRIL_REQUEST_GET_MUTE, {}, { "+CMUT: x", "OK" }, "AT+CMUT?",
            VRIL_E_GENERIC_FAILURE, {} },
        // TTY is judged by its final line.
        { "tty", VRIL_REQUEST_SET_TTY_MODE, { 2 }, { "OK" }, "AT^TTYMODE=2", VRIL_E_SUCCESS, {} },
        { "tty refused", VRIL_REQUEST_SET_TTY_MODE, { 1 }, { "+CME ERROR: 4" }, "AT^TTYMODE=1",
            VRIL_E_GENERIC_FAILURE, {} },
        { "query tty", VRIL_REQUEST_QUERY_TTY_MODE, {}, { "^TTYMODE: 3", "OK" }, "AT^TTYMODE?", VRIL_E_SUCCESS,
            { "3" } },
        { "query tty refused", VRIL_REQUEST_QUERY_TTY_MODE, {}, { "ERROR" }, "AT^TTYMODE?", VRIL_E_GENERIC_FAILURE,
            {} },
        // The background state keeps no answer record either.
        { "background", VRIL_REQUEST_EXT_SET_VOICECALL_BACKGROUND_STATE, { 1 }, { "ERROR" }, "AT^CBG=1",
            VRIL_E_SUCCESS, {} },
        { "get background", VRIL_REQUEST_EXT_GET_VOICECALL_BACKGROUND_STATE, {}, { "^CBG: 1", "OK" }, "AT^CBG?",
            VRIL_E_SUCCESS, { "1" } },
        { "get background refused", VRIL_REQUEST_EXT_GET_VOICECALL_BACKGROUND_STATE, {}, { "ERROR" }, "AT^CBG?",
            VRIL_E_GENERIC_FAILURE, {} },
        { "channel info", VRIL_REQUEST_EXT_CHANNEL_INFO, {}, { "^CSCHANNELINFO: 1,2", "OK" }, "AT^CSCHANNELINFO?",
            VRIL_E_SUCCESS, { "1", "2" } },
        { "IMS channel info", VRIL_REQUEST_IMS_CHANNEL_INFO, {}, { "^CSCHANNELINFO: 0,1", "OK" },
            "AT^CSCHANNELINFO?", VRIL_E_SUCCESS, { "0", "1" } },
        { "channel info one number", VRIL_REQUEST_EXT_CHANNEL_INFO, {}, { "^CSCHANNELINFO: 1", "OK" },
            "AT^CSCHANNELINFO?", VRIL_E_GENERIC_FAILURE, {} },
    };
    RunRequestCases(bench, cases);
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

// A payload too short for its word answers as no payload does: no command.
TEST(CallAudio, ShortPayloadsSendNothing)
{
    ServiceBench bench;
    bench.Start();
    // Three of these four bytes are sent, one short of an int32_t. On a little-endian machine they
    // are the start of a 2, so a handler that skipped the length check could write a command such
    // as "AT^VMSET=1", which the last check would see.
    const uint8_t bytes[4] = { 2, 0, 0, 0 };
    size_t from = bench.modem.CommandCount();
    for (int32_t id : { VRIL_REQUEST_SET_MUTE, VRIL_REQUEST_IMS_SET_MUTE, VRIL_REQUEST_EXT_SET_AUDIO_CHANNEL,
             VRIL_REQUEST_SET_TTY_MODE, VRIL_REQUEST_EXT_SET_VOICECALL_BACKGROUND_STATE }) {
        EXPECT_EQ(bench.Send(id, bytes, 3).error, VRIL_E_GENERIC_FAILURE) << id;
    }
    EXPECT_TRUE(AudioCommands(bench, from).empty());
}

namespace {

struct ChannelLineCase {
    const char *line;
    std::vector<std::pair<int32_t, std::vector<int32_t>>> reports; // in order, before the fault record
    std::vector<int32_t> zqd;                                      // empty: no fault record
};

// Injects each line, waits until it has been handled, then splits the reports that arrived into
// channel reports and ZQD records. It compares both lists whole, so a line that must report
// nothing is checked as strictly as the others.
void RunChannelLines(ServiceBench &bench, const std::vector<ChannelLineCase> &cases)
{
    const std::vector<int32_t> ids = { VRIL_UNSOL_RINGBACK_TONE, VRIL_UNSOL_IMS_RINGBACK_TONE,
        VRIL_UNSOL_EXT_CS_CHANNEL_INFO, VRIL_UNSOL_IMS_VOICE_BAND_INFO, VRIL_UNSOL_IMS_HOLD_TONE_IND };
    // A hold-tone line follows each line under test: once its report is in, the line before has been handled.
    size_t markers = 0;
    // The value 77 marks the helper line, and reports carrying it are left out of `seen`. A case
    // must therefore not use 77 as its own hold-tone value.
    auto isMarker = [](const Report &r) { return r.Ints() == std::vector<int32_t> { 77 }; };
    for (const ChannelLineCase &c : cases) {
        size_t from = bench.host.Reports().size();
        bench.modem.Inject(0, 0, c.line);
        bench.modem.Inject(0, 0, "^IMSHOLDTONE: 77");
        // The markers of earlier cases stay in the host's record, so the wait asks for a running
        // total. Waiting for one marker would return at once from the second case on, before the
        // line under test was handled.
        ASSERT_TRUE(bench.host.WaitReport(VRIL_UNSOL_IMS_HOLD_TONE_IND, 0, isMarker, ++markers)) << c.line;
        std::vector<Report> all = bench.host.Reports();
        std::vector<std::pair<int32_t, std::vector<int32_t>>> seen;
        std::vector<std::vector<int32_t>> zqd;
        for (size_t i = from; i < all.size(); ++i) {
            if (std::find(ids.begin(), ids.end(), all[i].id) != ids.end() && !isMarker(all[i])) {
                // Checks the order as well: a channel report seen after the ZQD record of the same
                // line is a failure.
                EXPECT_TRUE(zqd.empty()) << c.line << ": report " << all[i].id << " after the fault record";
                seen.emplace_back(all[i].id, all[i].Ints());
            }
            std::vector<int32_t> words = all[i].Ints();
            if (all[i].id == VRIL_UNSOL_EXT_RIL_ZQD_IND && !words.empty() && words[0] == ZQD_CS_CHANNEL_INFO) {
                EXPECT_EQ(all[i].bytes.size(), 88u) << c.line;
                zqd.push_back(Head(words, 4));
            }
        }
        EXPECT_EQ(seen, c.reports) << c.line;
        std::vector<std::vector<int32_t>> expectedZqd;
        if (!c.zqd.empty()) {
            expectedZqd.push_back(c.zqd);
        }
        EXPECT_EQ(zqd, expectedZqd) << c.line;
    }
}

} // namespace

// The second number picks the domain: 1 gives the IMS reports, 0 and 2 the CS ones. The first
// gives ringback 1 when it is 0, otherwise ringback 0 and a channel report. "2,2" thus yields CS
// ringback 0, CS channel info 2, and a record ending in the line's own 2, 2.
TEST(VoiceChannelReports, CsAndImsForms)
{
    ServiceBench bench;
    bench.Start();
    const std::vector<ChannelLineCase> cases = {
        { "^CSCHANNELINFO: 0,0", { { VRIL_UNSOL_RINGBACK_TONE, { 1 } } }, { 204, 2, 0, 0 } },
        { "^CSCHANNELINFO: 1,0", { { VRIL_UNSOL_RINGBACK_TONE, { 0 } }, { VRIL_UNSOL_EXT_CS_CHANNEL_INFO, { 1 } } },
            { 204, 2, 1, 0 } },
        // IMS is on by default in this build.
        { "^CSCHANNELINFO: 1,1", { { VRIL_UNSOL_IMS_RINGBACK_TONE, { 0 } }, { VRIL_UNSOL_IMS_VOICE_BAND_INFO, { 1 } } },
            { 204, 2, 1, 1 } },
        { "^CSCHANNELINFO: 0,1", { { VRIL_UNSOL_IMS_RINGBACK_TONE, { 1 } } }, { 204, 2, 0, 1 } },
        { "^CSCHANNELINFO: 2,2", { { VRIL_UNSOL_RINGBACK_TONE, { 0 } }, { VRIL_UNSOL_EXT_CS_CHANNEL_INFO, { 2 } } },
            { 204, 2, 2, 2 } },
        { "^CSCHANNELINFO: 1", {}, {} },
        { "^CSCHANNELINFO: x,1", {}, {} },
        { "^IMSHOLDTONE: 1", { { VRIL_UNSOL_IMS_HOLD_TONE_IND, { 1 } } }, {} },
        { "^IMSHOLDTONE: 0", { { VRIL_UNSOL_IMS_HOLD_TONE_IND, { 0 } } }, {} },
        { "^IMSHOLDTONE: x", {}, {} },
    };
    RunChannelLines(bench, cases);
}

// The line "1,1" gives IMS reports in the test above. With the parameter false it gives the CS
// pair instead, while the ZQD record still ends in the domain 1 that the modem sent.
TEST(VoiceChannelReports, WithoutImsTheVoiceDomainIsCs)
{
    ServiceBench bench(Params { { "const.vendor.ril.cap.call.ims_on", "false" } });
    bench.Start();
    RunChannelLines(bench, { { "^CSCHANNELINFO: 1,1",
        { { VRIL_UNSOL_RINGBACK_TONE, { 0 } }, { VRIL_UNSOL_EXT_CS_CHANNEL_INFO, { 1 } } }, { 204, 2, 1, 1 } } });
}
