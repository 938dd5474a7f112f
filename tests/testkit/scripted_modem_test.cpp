// The scripted modem on its own: the test plays the library's side of each
// channel through the device path, as the library opens it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "device_client.h"
#include "platform_parameter.h"
#include "scripted_modem.h"

using testkit::ModemOptions;
using testkit::Rule;
using testkit::ScriptedModem;

namespace {

std::string ParamValue(const char *key)
{
    char value[PARAM_VALUE_LEN_MAX] = {0};
    GetParameter(key, "", value, sizeof(value));
    return value;
}

std::string Reply(std::initializer_list<const char *> lines)
{
    std::string bytes;
    for (const char *line : lines) {
        bytes += std::string("\r\n") + line + "\r\n";
    }
    return bytes;
}

} // namespace

TEST(ScriptedModem, LinksEveryChannelAtItsDevicePathUnderTheRoot)
{
    ScriptedModem modem({.modems = 3, .sixChannels = true, .listenOnly = true});
    ASSERT_STREQ(std::getenv("OSTREL_RIL_ROOT"), modem.Root().c_str());
    struct Row {
        int modem;
        int channel;
        const char *device;
    };
    const Row rows[] = {
        {0, 0, "/dev/appvcom"}, {0, 1, "/dev/appvcom1"}, {0, 2, "/dev/appvcom10"}, {0, 3, "/dev/appvcom13"},
        {0, 4, "/dev/appvcom27"}, {0, 5, "/dev/appvcom28"}, {0, 6, "/dev/appvcom5"},
        {1, 0, "/dev/appvcom5"}, {1, 1, "/dev/appvcom6"}, {1, 2, "/dev/appvcom15"}, {1, 3, "/dev/appvcom14"},
        {1, 4, "/dev/appvcom29"}, {1, 5, "/dev/appvcom30"},
        {2, 0, "/dev/appvcom20"}, {2, 1, "/dev/appvcom21"}, {2, 2, "/dev/appvcom25"}, {2, 3, "/dev/appvcom26"},
        {2, 4, "/dev/appvcom31"}, {2, 5, "/dev/appvcom32"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.device);
        EXPECT_EQ(modem.DevicePath(row.modem, row.channel), modem.Root() + row.device);
        struct stat st;
        ASSERT_EQ(stat(modem.DevicePath(row.modem, row.channel).c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
        EXPECT_FALSE(modem.IsDeviceOpenedByOthers(row.modem, row.channel));
    }
    EXPECT_EQ(modem.DevicePath(1, 6), "");
    EXPECT_EQ(ParamValue("ro.odm.config.ril.modem_number"), "3");
    EXPECT_EQ(ParamValue("const.vendor.ril.network.vexa.sup_six_at_chan"), "true");
    EXPECT_EQ(ParamValue("vendor.zv_mc.ril.sim2_on_ril1_support"), "true");

    DeviceClient client(modem.DevicePath(2, 5));
    ASSERT_TRUE(client.IsOpen());
    EXPECT_TRUE(modem.IsDeviceOpenedByOthers(2, 5));
}

TEST(ScriptedModem, FourChannelLayoutHasNoChannelsFourToSix)
{
    ScriptedModem modem({.modems = 1});
    EXPECT_EQ(modem.ChannelsPerModem(), 4);
    EXPECT_NE(modem.DevicePath(0, 3), "");
    EXPECT_EQ(modem.DevicePath(0, 4), "");
    EXPECT_EQ(modem.DevicePath(0, 6), "");
    EXPECT_EQ(modem.DevicePath(1, 0), "");
    struct stat st;
    EXPECT_NE(stat((modem.Root() + "/dev/appvcom27").c_str(), &st), 0);
    EXPECT_EQ(ParamValue("vendor.zv_mc.ril.sim2_on_ril1_support"), "false");
}

TEST(ScriptedModem, AnswersEachCommandByTheFirstMatchingRule)
{
    ScriptedModem modem({.modems = 2});
    modem.Answer("AT+CGSN", {"867400020316615", "OK"});
    modem.Answer("AT+CGSN", {"never", "OK"}); // shadowed by the rule above
    modem.Answer("AT^SYSCFGEX?", {"^SYSCFGEX: \"030201\",3FFFFFFF,1,2,7FFFFFFFFFFFFFFF", "OK"}, 1);
    modem.Answer("AT+CPIN?", {"+CPIN: SIM PIN", "OK"}, -1, 2);
    modem.AnswerOnce("AT+CFUN=1", {"+CME ERROR: 100"});
    Rule regex;
    regex.pattern = "^AT\\+CGDCONT=[0-9]+,\"IP\"";
    regex.regex = true;
    regex.reply = {"ERROR"};
    modem.AddRule(regex);
    Rule built;
    built.pattern = "AT+CSQ";
    built.respond = [](const testkit::Command &c) {
        return std::vector<std::string> {"+CSQ: " + std::to_string(20 + c.modem) + ",99", "OK"};
    };
    modem.AddRule(built);

    struct Case {
        int modem;
        int channel;
        const char *command;
        std::string reply;
    };
    const Case cases[] = {
        {0, 0, "AT+CGSN", Reply({"867400020316615", "OK"})},
        {0, 1, "AT^SYSCFGEX?", Reply({"OK"})}, // the rule is for modem 1
        {1, 1, "AT^SYSCFGEX?", Reply({"^SYSCFGEX: \"030201\",3FFFFFFF,1,2,7FFFFFFFFFFFFFFF", "OK"})},
        {0, 0, "AT+CPIN?", Reply({"OK"})}, // the rule is for channel 2
        {1, 2, "AT+CPIN?", Reply({"+CPIN: SIM PIN", "OK"})},
        {0, 0, "AT+CFUN=1", Reply({"+CME ERROR: 100"})},
        {0, 0, "AT+CFUN=1", Reply({"OK"})}, // the one-shot rule is gone
        {0, 3, "AT+CGDCONT=1,\"IP\",\"cmnet\"", Reply({"ERROR"})},
        {0, 3, "AT+CGDCONT=1,\"IPV6\"", Reply({"OK"})},
        {1, 0, "AT+CSQ", Reply({"+CSQ: 21,99", "OK"})},
        {0, 1, "ATE0Q0V1", Reply({"OK"})}, // no rule: OK
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        DeviceClient client(modem.DevicePath(c.modem, c.channel));
        ASSERT_TRUE(client.IsOpen());
        ASSERT_TRUE(client.Write(std::string(c.command) + "\r"));
        EXPECT_EQ(client.ReadUntil(c.reply), c.reply);
    }

    auto commands = modem.Commands();
    ASSERT_EQ(commands.size(), std::size(cases));
    for (size_t i = 0; i < commands.size(); ++i) {
        EXPECT_EQ(commands[i].index, i);
        EXPECT_EQ(commands[i].text, cases[i].command);
        EXPECT_EQ(commands[i].modem, cases[i].modem);
        EXPECT_EQ(commands[i].channel, cases[i].channel);
        if (i > 0) {
            EXPECT_GE(commands[i].time, commands[i - 1].time);
        }
    }
    auto csq = modem.WaitCommand("AT+CSQ", 1, 0);
    ASSERT_TRUE(csq);
    EXPECT_EQ(csq->index, 9u);
    EXPECT_TRUE(modem.HasCommand("AT+CPIN?", 1, 2));
    EXPECT_FALSE(modem.HasCommand("AT+CPIN?", 1, 1));
    auto second = modem.WaitCommandRegex("^AT\\+CFUN=1$", 0, 0, commands[5].index + 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->index, 6u);
}

TEST(ScriptedModem, SplitsCommandsAtCarriageReturnsWhateverTheWrites)
{
    ScriptedModem modem;
    DeviceClient client(modem.DevicePath(0, 0));
    ASSERT_TRUE(client.IsOpen());
    // Two commands in one write, then one in three pieces, with stray line feeds.
    ASSERT_TRUE(client.Write("AT\rAT+CREG?\r\n"));
    ASSERT_TRUE(client.Write("AT+CO"));
    ASSERT_TRUE(client.Write("PS="));
    ASSERT_TRUE(client.Write("0\r"));
    std::string ok3 = Reply({"OK"}) + Reply({"OK"}) + Reply({"OK"});
    EXPECT_EQ(client.ReadUntil(ok3), ok3);
    auto commands = modem.Commands();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].text, "AT");
    EXPECT_EQ(commands[1].text, "AT+CREG?");
    EXPECT_EQ(commands[2].text, "AT+COPS=0");
}

TEST(ScriptedModem, ListenOnlyChannelSharesModemOnesFirstDevice)
{
    ScriptedModem modem({.modems = 2, .listenOnly = true});
    EXPECT_EQ(modem.DevicePath(0, 6), modem.DevicePath(1, 0));
    DeviceClient client(modem.DevicePath(0, 6));
    ASSERT_TRUE(client.IsOpen());
    ASSERT_TRUE(client.Write("AT^SIMST?\r"));
    EXPECT_EQ(client.ReadUntil(Reply({"OK"})), Reply({"OK"}));
    auto command = modem.WaitCommand("AT^SIMST?");
    ASSERT_TRUE(command);
    // Only modem 1's channel 0 writes on that device.
    EXPECT_EQ(command->modem, 1);
    EXPECT_EQ(command->channel, 0);

    modem.Inject(0, 6, "^SIMST: 1");
    EXPECT_EQ(client.ReadUntil("^SIMST: 1\r\n"), "^SIMST: 1\r\n");
}

TEST(ScriptedModem, HeldReplyWaitsForReleaseAndSilencedCommandsStayPending)
{
    ScriptedModem modem;
    int held = modem.Hold("AT+COPS=?", {"+COPS: (2,\"CHINA MOBILE\",\"CMCC\",\"46000\",7),,(0,1,2,3,4),(0,1,2)", "OK"});
    modem.Silence("AT+CLCC");
    DeviceClient client(modem.DevicePath(0, 1));
    ASSERT_TRUE(client.IsOpen());

    ASSERT_TRUE(client.Write("AT+COPS=?\r"));
    ASSERT_TRUE(modem.WaitCommand("AT+COPS=?"));
    EXPECT_EQ(modem.HeldCount(held), 1u);
    ASSERT_TRUE(client.Write("AT+CLCC\r"));
    ASSERT_TRUE(client.Write("AT+CSQ\r"));
    // The modem answers in order, so the first bytes to arrive are those of
    // the last command: nothing went out for the first two.
    EXPECT_EQ(client.ReadUntil(Reply({"OK"})), Reply({"OK"}));

    EXPECT_EQ(modem.Release(held), 1u);
    EXPECT_EQ(modem.HeldCount(held), 0u);
    std::string cops = Reply({"+COPS: (2,\"CHINA MOBILE\",\"CMCC\",\"46000\",7),,(0,1,2,3,4),(0,1,2)", "OK"});
    EXPECT_EQ(client.ReadUntil(cops), cops);
    EXPECT_EQ(modem.Release(held), 0u);
    EXPECT_FALSE(client.HasInput());
}

TEST(ScriptedModem, SmsPromptCollectsThePduInPiecesUntilCtrlZ)
{
    ScriptedModem modem;
    Rule cmgs;
    cmgs.pattern = "AT+CMGS=";
    cmgs.smsPrompt = true;
    cmgs.reply = {"+CMGS: 12", "OK"};
    modem.AddRule(cmgs);
    const std::string prompt = "\r\n> ";
    const std::string sent = Reply({"+CMGS: 12", "OK"});

    struct Case {
        const char *name;
        std::vector<std::string> writes; // what the library writes after the command
        std::vector<std::string> pieces; // what the modem must have collected
    };
    // An SMS-SUBMIT of "hellohello" to +46708251358, default 7-bit alphabet.
    const std::string shortPdu = "0011000B916407281553F80000AA0AE8329BFD4697D9EC37";
    const std::string a(1500, 'A');
    const std::string b(1500, 'B');
    const std::string c(200, 'C');
    const Case cases[] = {
        {"short", {shortPdu + "\x1a"}, {shortPdu}},
        {"one piece in three writes", {shortPdu.substr(0, 10), shortPdu.substr(10, 20), shortPdu.substr(30) + "\x1a"},
            {shortPdu}},
        {"3200 characters at three prompts", {a + "\r", b + "\r", c + "\x1a"}, {a, b, c}},
    };
    size_t from = 0;
    for (const auto &kase : cases) {
        SCOPED_TRACE(kase.name);
        DeviceClient client(modem.DevicePath(0, 3));
        ASSERT_TRUE(client.IsOpen());
        ASSERT_TRUE(client.Write("AT+CMGS=24\r"));
        EXPECT_EQ(client.ReadUntil(prompt), prompt);
        for (const auto &piece : kase.writes) {
            ASSERT_TRUE(client.Write(piece));
            if (piece.ends_with("\r")) {
                EXPECT_EQ(client.ReadUntil(prompt), prompt); // another prompt for the next line
            }
        }
        EXPECT_EQ(client.ReadUntil(sent), sent);
        auto command = modem.WaitPdu("AT+CMGS=", 0, 3, from);
        ASSERT_TRUE(command);
        EXPECT_TRUE(command->prompted);
        EXPECT_EQ(command->pduPieces, kase.pieces);
        std::string whole;
        for (const auto &piece : kase.pieces) {
            whole += piece;
        }
        EXPECT_EQ(command->pdu, whole);
        from = command->index + 1;
    }
    // After the exchange the channel reads commands again.
    DeviceClient client(modem.DevicePath(0, 3));
    ASSERT_TRUE(client.Write("AT+CMMS=1\r"));
    EXPECT_EQ(client.ReadUntil(Reply({"OK"})), Reply({"OK"}));
    EXPECT_EQ(modem.Commands().back().text, "AT+CMMS=1");
}

TEST(ScriptedModem, InjectedLinesReachAPlainReader)
{
    ScriptedModem modem({.modems = 1, .sixChannels = true});
    DeviceClient channel0(modem.DevicePath(0, 0));
    DeviceClient channel5(modem.DevicePath(0, 5));
    ASSERT_TRUE(channel0.IsOpen());
    ASSERT_TRUE(channel5.IsOpen());

    modem.InjectReady(0);
    modem.InjectRaw(0, 0, "\r\n+CRE");
    modem.InjectRaw(0, 0, "G: 1,\"2A3B\",\"0C1D2E3F\",7\r\n");
    // SMS-DELIVER of "How are you?" from +31641600986.
    modem.InjectSms(0, 0, "+CMT: ,30", "07911326040000F0040B911346610089F60000208062917314080CC8F71D14969741F977FD07");
    modem.Inject(0, 5, "^HCSQ: \"LTE\",50,45,120,30");

    const std::string expected0 = "^PSINIT: 1\r\n"
                                  "\r\n+CREG: 1,\"2A3B\",\"0C1D2E3F\",7\r\n"
                                  "\r\n+CMT: ,30\r\n"
                                  "07911326040000F0040B911346610089F60000208062917314080CC8F71D14969741F977FD07\r\n";
    EXPECT_EQ(channel0.ReadUntil("FD07\r\n"), expected0);
    EXPECT_EQ(channel5.ReadUntil("30\r\n"), "^HCSQ: \"LTE\",50,45,120,30\r\n");
    EXPECT_FALSE(channel0.HasInput());
    EXPECT_EQ(modem.CommandCount(), 0u);
}

TEST(ScriptedModem, SetParamReachesTheParameterStore)
{
    ScriptedModem modem;
    EXPECT_TRUE(modem.SetParam("ro.carrier", "wifi-only"));
    EXPECT_EQ(ParamValue("ro.carrier"), "wifi-only");
    EXPECT_FALSE(modem.SetParam("persist.ril.long", std::string(PARAM_VALUE_LEN_MAX, 'x')));
    EXPECT_EQ(ParamValue("persist.ril.long"), "");
}
