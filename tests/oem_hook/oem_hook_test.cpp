// Requests 59 and 60 and the "^BOOSTERNTF:" line end to end: the test host
// sends the frames, the scripted modem sees the commands and answers them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "booster_channel.h"
#include "ext_services.h"
#include "fake_host.h"
#include "frame_bytes.h"
#include "modem_control.h"
#include "modem_threads.h"
#include "ril_core.h"
#include "scripted_modem.h"
#include "testkit_gtest.h"
#include "vril_request_ids.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

using namespace testkit;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Filled(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) {
        b[i] = static_cast<uint8_t>(i * 7 + 1);
    }
    return b;
}

Bytes BoosterFrame(int32_t event, uint16_t module, const Bytes &stream)
{
    Bytes payload;
    PutU16(payload, module);
    PutU16(payload, static_cast<uint16_t>(stream.size()));
    payload.insert(payload.end(), stream.begin(), stream.end());
    return RawFrame(OEM_HOOK_COMM_BOOSTER, event, payload);
}

// A started library with modem 0 powered on, its AT initialisation held
// back, and its radio off (both requests are admitted then).
class OemHook : public ::testing::Test {
protected:
    explicit OemHook(ModemOptions options = {}) : modem(options) {}

    void SetUp() override
    {
        modem.SetParam("odm.ril.modem.timedwait_cpstate", "3600");
        host.SetCompletionDecoder(VRIL_REQUEST_OEM_HOOK_STRINGS, DecodeStringArray);
        ASSERT_NE(host.Start(), nullptr);
        ASSERT_TRUE(host.Log().WaitLog("[SocModemPowerOn] m0 success"));
        SetRadio(0, VRIL_RADIO_STATE_OFF);
    }

    std::optional<Completion> Strings(const char *command, const char *prefix)
    {
        const char *strings[2] = { command, prefix };
        void *token = host.Request(VRIL_REQUEST_OEM_HOOK_STRINGS, strings, prefix != nullptr ? 16 : 8, 0);
        return host.WaitCompletion(token);
    }

    std::optional<Completion> Raw(const Bytes &frame)
    {
        void *token = host.Request(VRIL_REQUEST_OEM_HOOK_RAW, frame.data(), frame.size(), 0);
        return host.WaitCompletion(token);
    }

    // Commands of a channel from record `from` on.
    std::vector<std::string> CommandsOn(int channel, size_t from) const
    {
        std::vector<std::string> texts;
        for (const Command &c : modem.Commands()) {
            if (c.index >= from && c.channel == channel) {
                texts.push_back(c.text);
            }
        }
        return texts;
    }

    ScriptedModem modem;
    FakeHost host;
};

class OemHookSixChannels : public OemHook {
protected:
    OemHookSixChannels() : OemHook({ .sixChannels = true }) {}
};

} // namespace

TEST_F(OemHook, PassThroughIsSentWithoutItsCarriageReturnAndAnswersEachLine)
{
    modem.Answer("AT+CGDCONT?", { "+CGDCONT: 1,\"IP\",\"cmnet\"", "+CGDCONT: 2,\"IPV6\",\"ims\"", "OK" });
    size_t from = modem.CommandCount();
    auto done = Strings("AT+CGDCONT?\r", "+CGDCONT:");
    ASSERT_TRUE(done.has_value());
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(done->decoded, (std::vector<std::string> { " 1,\"IP\",\"cmnet\"", " 2,\"IPV6\",\"ims\"" }));
    EXPECT_EQ(done->thread.name, "ostrel_m0_c1");
    EXPECT_EQ(CommandsOn(1, from), std::vector<std::string> { "AT+CGDCONT?" });

    // Without a prefix no line is kept: success without data.
    modem.Answer("AT+CSQ", { "+CSQ: 20,99", "OK" });
    auto plain = Strings("AT+CSQ\r", nullptr);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->error, VRIL_E_SUCCESS);
    EXPECT_FALSE(plain->hasData);
    EXPECT_TRUE(NoHostFaults(host));
}

TEST_F(OemHook, PassThroughWithAnEmbeddedLineEndWritesNothing)
{
    const char *const bad[] = {
        "AT+CSQ\rAT+CFUN=0\r",
        "AT+CSQ\nAT+CFUN=0\r",
        "AT+CSQ\r\nAT+CFUN=0\r",
        "AT+CMGS=\"10086\"\x1a""AT+CFUN=0\r",
        "AT+CSQ",      // not ended: the host did not hand over a whole line
        "+CSQ\r",
    };
    size_t from = modem.CommandCount();
    for (const char *command : bad) {
        auto done = Strings(command, "+CSQ:");
        ASSERT_TRUE(done.has_value());
        EXPECT_EQ(done->error, VRIL_E_INVALID_ARGUMENTS) << testing::PrintToString(std::string(command));
        EXPECT_FALSE(done->hasData);
    }
    // The channel's next command is the first one it sees.
    auto marker = Strings("ATI\r", nullptr);
    ASSERT_TRUE(marker.has_value());
    EXPECT_EQ(marker->error, VRIL_E_SUCCESS);
    EXPECT_EQ(CommandsOn(1, from), std::vector<std::string> { "ATI" });
    EXPECT_FALSE(modem.HasCommand("AT+CFUN=0"));
    EXPECT_TRUE(NoHostFaults(host));
}

TEST_F(OemHook, PassThroughRefusedByTheModemFails)
{
    modem.Answer("AT+CLCK", { "+CME ERROR: 3" });
    auto done = Strings("AT+CLCK=\"SC\",2\r", "+CLCK:");
    ASSERT_TRUE(done.has_value());
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_FALSE(done->hasData);
}

TEST_F(OemHook, SetStreamIsSplitIntoQuotedPiecesOf512Characters)
{
    modem.Answer("AT^COMMBOOSTER=1,", { "^COMMBOOSTER: 0", "OK" });
    for (size_t len : { 1u, 256u, 257u, 900u }) {
        SCOPED_TRACE(len);
        Bytes stream = Filled(len);
        std::string hex = Hex(stream);
        std::string expected = "AT^COMMBOOSTER=1,7," + std::to_string(len);
        for (size_t at = 0; at < hex.size(); at += 512) {
            expected += ",\"" + hex.substr(at, 512) + "\"";
        }
        size_t from = modem.CommandCount();
        auto done = Raw(BoosterFrame(COMM_BOOSTER_SET, 7, stream));
        ASSERT_TRUE(done.has_value());
        EXPECT_EQ(done->error, VRIL_E_SUCCESS);
        EXPECT_EQ(done->Ints(), std::vector<int32_t> { 0 });
        EXPECT_EQ(done->thread.name, "ostrel_m0_c1");
        EXPECT_EQ(CommandsOn(1, from), std::vector<std::string> { expected });
    }
}

namespace {

struct SetAnswerCase {
    const char *name;
    std::vector<std::string> reply;
    int32_t error;
    std::vector<int32_t> ints; // the answer's words; empty for no data
};

const SetAnswerCase kSetAnswers[] = {
    { "Accepted", { "^COMMBOOSTER: 0", "OK" }, VRIL_E_SUCCESS, { 0 } },
    // The booster's own error code is its answer.
    { "BoosterErrorCode", { "^COMMBOOSTER: 3", "ERROR" }, VRIL_E_SUCCESS, { 3 } },
    { "ErrorWithoutACode", { "^COMMBOOSTER: 0", "ERROR" }, VRIL_E_GENERIC_FAILURE, {} },
    { "ErrorWithANegativeCode", { "^COMMBOOSTER: -1", "ERROR" }, VRIL_E_GENERIC_FAILURE, {} },
    { "ErrorLineWithoutNumber", { "^COMMBOOSTER: x", "ERROR" }, VRIL_E_GENERIC_FAILURE, {} },
    { "PlainError", { "+CME ERROR: 100" }, VRIL_E_GENERIC_FAILURE, {} },
    { "OkWithoutTheResultLine", { "OK" }, VRIL_E_GENERIC_FAILURE, {} },
};

} // namespace

TEST_F(OemHook, SetAnswerFollowsTheModemResult)
{
    for (const SetAnswerCase &c : kSetAnswers) {
        SCOPED_TRACE(c.name);
        int rule = modem.Answer("AT^COMMBOOSTER=1,", c.reply);
        auto done = Raw(BoosterFrame(COMM_BOOSTER_SET, 9, { 0x01, 0x02 }));
        modem.RemoveRule(rule);
        ASSERT_TRUE(done.has_value());
        EXPECT_EQ(done->error, c.error);
        EXPECT_EQ(done->Ints(), c.ints);
        EXPECT_EQ(done->hasData, !c.ints.empty());
    }
    EXPECT_TRUE(NoHostFaults(host));
}

namespace {

struct GetAnswerCase {
    const char *name;
    std::vector<std::string> reply;
    int32_t error;
    Bytes bytes;
};

std::vector<GetAnswerCase> GetAnswers()
{
    const Bytes longest(900, 0x5C);
    return {
        { "Decoded", { "^COMMBOOSTER: \"A1b2C3\"", "OK" }, VRIL_E_SUCCESS, { 0xA1, 0xB2, 0xC3 } },
        { "Longest", { "^COMMBOOSTER: \"" + Hex(longest) + "\"", "OK" }, VRIL_E_SUCCESS, longest },
        { "OneCharacterTooMany", { "^COMMBOOSTER: \"" + Hex(longest) + "AB\"", "OK" }, VRIL_E_GENERIC_FAILURE, {} },
        { "Empty", { "^COMMBOOSTER: \"\"", "OK" }, VRIL_E_GENERIC_FAILURE, {} },
        { "Odd", { "^COMMBOOSTER: \"A1B\"", "OK" }, VRIL_E_GENERIC_FAILURE, {} },
        { "NotHex", { "^COMMBOOSTER: \"ZZ\"", "OK" }, VRIL_E_GENERIC_FAILURE, {} },
        { "ErrorFinal", { "^COMMBOOSTER: \"A1\"", "ERROR" }, VRIL_E_GENERIC_FAILURE, {} },
        { "NoLine", { "OK" }, VRIL_E_GENERIC_FAILURE, {} },
    };
}

} // namespace

TEST_F(OemHook, GetSendsTheStreamAndAnswersTheDecodedBytes)
{
    for (const GetAnswerCase &c : GetAnswers()) {
        SCOPED_TRACE(c.name);
        int rule = modem.Answer("AT^COMMBOOSTER=2,", c.reply);
        size_t from = modem.CommandCount();
        auto done = Raw(BoosterFrame(COMM_BOOSTER_GET, 7, { 0x01, 0x02 }));
        modem.RemoveRule(rule);
        ASSERT_TRUE(done.has_value());
        EXPECT_EQ(CommandsOn(1, from), std::vector<std::string> { "AT^COMMBOOSTER=2,7,2,\"0102\"" });
        EXPECT_EQ(done->error, c.error);
        EXPECT_EQ(done->bytes, c.bytes);
    }
    // The longest get stream fits a frame length of one byte.
    modem.Answer("AT^COMMBOOSTER=2,", { "^COMMBOOSTER: \"00\"", "OK" });
    auto longest = Raw(BoosterFrame(COMM_BOOSTER_GET, 7, Filled(251)));
    ASSERT_TRUE(longest.has_value());
    EXPECT_EQ(longest->error, VRIL_E_SUCCESS);
    EXPECT_TRUE(modem.HasCommand("AT^COMMBOOSTER=2,7,251,\"" + Hex(Filled(251)) + "\""));
    EXPECT_TRUE(NoHostFaults(host));
}

TEST_F(OemHook, CotaEventsSendTheirFixedCommands)
{
    const char *const commands[] = { "AT^MCCFREQ=255,\"00.00.000\",1,0", "AT^HPLMN?",
        "AT^BLOCKCELLLIST=255,\"00.00.000\",1,0,0" };
    for (int32_t event = COTA_EVENT_MCC_FREQ; event <= COTA_EVENT_BLOCK_CELL_LIST; ++event) {
        size_t from = modem.CommandCount();
        auto done = Raw(RawFrame(OEM_HOOK_COTA, event, {}));
        ASSERT_TRUE(done.has_value());
        EXPECT_EQ(done->error, VRIL_E_SUCCESS) << event;
        EXPECT_FALSE(done->hasData);
        EXPECT_EQ(CommandsOn(1, from), std::vector<std::string> { commands[event - 1] });
    }
    modem.Answer("AT^HPLMN?", { "ERROR" });
    auto refused = Raw(RawFrame(OEM_HOOK_COTA, COTA_EVENT_HPLMN, {}));
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->error, VRIL_E_GENERIC_FAILURE);
}

TEST_F(OemHookSixChannels, RawFramesUseChannel2AndStringsChannel1)
{
    size_t from = modem.CommandCount();
    auto raw = Raw(RawFrame(OEM_HOOK_COTA, COTA_EVENT_HPLMN, {}));
    ASSERT_TRUE(raw.has_value());
    EXPECT_EQ(raw->error, VRIL_E_SUCCESS);
    EXPECT_EQ(raw->thread.name, "ostrel_m0_c2");
    EXPECT_EQ(CommandsOn(2, from), std::vector<std::string> { "AT^HPLMN?" });
    auto strings = Strings("ATI\r", nullptr);
    ASSERT_TRUE(strings.has_value());
    EXPECT_EQ(strings->thread.name, "ostrel_m0_c1");
}

namespace {

bool IsFrame(const Report &report)
{
    return report.bytes.size() >= 16;
}

} // namespace

TEST_F(OemHook, BoosterNotificationsReachTheHostFromBothChannelTables)
{
    // Channel 0 takes the line from its first table, channel 1 from the main one.
    modem.Inject(0, 0, "^BOOSTERNTF: 5,2,\"0300\"");
    auto first = host.WaitReport(VRIL_UNSOL_OEM_HOOK_RAW, 0, IsFrame);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->bytes.size(), 22u);
    EXPECT_EQ(first->bytes, HostStreamFrame(5, { 0x03, 0x00 }));

    modem.Inject(0, 1, "^BOOSTERNTF: 7,4,\"01020304\"");
    auto second = host.WaitReport(VRIL_UNSOL_OEM_HOOK_RAW, 0, IsFrame, 2);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->bytes, HostStreamFrame(7, { 0x01, 0x02, 0x03, 0x04 }));
}

TEST_F(OemHook, BoosterNotificationsThatDoNotHoldAreDropped)
{
    size_t from = host.Log().Size();
    // A carrier-aggregation cloud request goes to its own handler, not to the
    // host; that handler takes only module 0.
    modem.Inject(0, 0, "^BOOSTERNTF: 5,2,\"0200\"");
    ASSERT_TRUE(host.Log().WaitLog("[CheckCaCloudParamLen] Ca cloud module not RRC!", from));
    const char *const bad[] = {
        "^BOOSTERNTF: 5,2,\"030\"",
        "^BOOSTERNTF: 5,3,\"0300\"",
        "^BOOSTERNTF: 5,901,\"0300\"",
        "^BOOSTERNTF: 5,1,\"03\"",
        "^BOOSTERNTF: 5,2",
    };
    for (const char *line : bad) {
        modem.Inject(0, 0, line);
    }
    modem.Inject(0, 0, "^BOOSTERNTF: 6,2,\"0400\"");
    auto report = host.WaitReport(VRIL_UNSOL_OEM_HOOK_RAW, 0, IsFrame);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->bytes, HostStreamFrame(6, { 0x04, 0x00 }));
    EXPECT_EQ(host.ReportCount(VRIL_UNSOL_OEM_HOOK_RAW), 1u);
    EXPECT_EQ(host.Log().CountLog("[UnsolicitedCommBooster] m0 streamLen is invalid"), 3u);
}
