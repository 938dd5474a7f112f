// The SMS anti-attack guard end to end: its three operations with their
// exact command sequences and answer pairs, the reattach that follows every
// accepted detach, the owed call-forwarding query and its one resend, and
// the close that a removed card triggers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "modem_control.h"
#include "network_services.h"
#include "registration_internal.h"
#include "sms_bench.h"
#include "sms_services.h"
#include "sms_testing.h"

using namespace sms_test;

namespace {

constexpr int kGuardChannel = 0;

// The pair is completed with the length 2; both words are read while the answer is lent.
std::vector<std::string> DecodePair(const void *data, size_t len)
{
    if (data == nullptr) {
        return { "no data" };
    }
    if (len != 2) {
        return { "bad length " + std::to_string(len) };
    }
    int32_t pair[2] = {0};
    memcpy(pair, data, sizeof(pair));
    return { std::to_string(pair[0]), std::to_string(pair[1]) };
}

bool IsGuardCommand(const std::string &text)
{
    for (const char *family : { "AT^SMSANTIATTACK", "AT^CGCATT", "AT^SMSNASCAP", "AT+CCFC" }) {
        if (text.rfind(family, 0) == 0) {
            return true;
        }
    }
    return false;
}

class AntiAttack : public ::testing::Test {
protected:
    void SetUp() override
    {
        bench.host.SetCompletionDecoder(VRIL_REQUEST_EXT_PROCESS_SMS_ANTI_ATTACK, DecodePair);
    }
    void TearDown() override { SetCcfcResendDelayForTest(60000); }

    // The guard request is served with the radio on.
    void Start()
    {
        bench.Start();
        bench.RadioOn();
    }

    // Runs one operation; the guard commands it wrote on its channel.
    Texts Run(std::vector<int32_t> payload, Completion &done)
    {
        size_t from = bench.modem.CommandCount();
        done = bench.SendInts(VRIL_REQUEST_EXT_PROCESS_SMS_ANTI_ATTACK, payload);
        return GuardCommandsFrom(from);
    }

    Texts GuardCommandsFrom(size_t from) const
    {
        Texts texts;
        for (const std::string &text : bench.CommandsFrom(from, kGuardChannel)) {
            if (IsGuardCommand(text)) {
                texts.push_back(text);
            }
        }
        return texts;
    }

    void Cap(const char *pair) { capRule = Reanswer(capRule, "AT^SMSANTIATTACKCAP=0", { pair, "OK" }); }
    void NasCap(const char *value) { nasRule = Reanswer(nasRule, "AT^SMSNASCAP?", { value, "OK" }); }
    int Reanswer(int rule, const char *prefix, std::vector<std::string> reply)
    {
        if (rule != 0) {
            bench.modem.RemoveRule(rule);
        }
        return bench.modem.Answer(prefix, std::move(reply));
    }

    Bench bench;
    int capRule = 0;
    int nasRule = 0;
};

} // namespace

TEST_F(AntiAttack, PayloadAndOperationAreChecked)
{
    Start();
    Completion done;
    for (auto payload : { std::vector<int32_t> { 3, 0 }, std::vector<int32_t> { 1 }, std::vector<int32_t> { 1, 0, 0 } }) {
        Texts sent = Run(payload, done);
        EXPECT_EQ(done.error, VRIL_E_GENERIC_FAILURE);
        EXPECT_EQ(done.decoded, Texts({ "-1", "0" }));
        EXPECT_TRUE(sent.empty());
    }
}

TEST_F(AntiAttack, CapabilityQueryTakesTheHostsParameter)
{
    bench.modem.Answer("AT^SMSANTIATTACKCAP=1", { "^SMSANTIATTACKCAP: 1,1", "OK" });
    Start();
    size_t from = bench.modem.CommandCount();
    Completion done = bench.SendInts(VRIL_REQUEST_EXT_PROCESS_SMS_ANTI_ATTACK, { 0, 1 });
    EXPECT_EQ(GuardCommandsFrom(from), Texts({ "AT^SMSANTIATTACKCAP=1" }));
    EXPECT_EQ(done.error, VRIL_E_SUCCESS);
    EXPECT_EQ(done.decoded, Texts({ "1", "1" }));
}

TEST_F(AntiAttack, OpenRunsTheSequenceOrAnswersItsRefusal)
{
    Start();
    Completion done;
    Cap("^SMSANTIATTACKCAP: 0,5");
    Texts sent = Run({ 1, 0 }, done);
    EXPECT_EQ(sent, Texts({ "AT^SMSANTIATTACKCAP=0" }));
    EXPECT_EQ(done.error, VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(done.decoded, Texts({ "2", "5" }));

    Cap("^SMSANTIATTACKCAP: 0,0");
    NasCap("^SMSNASCAP: 0");
    sent = Run({ 1, 0 }, done);
    EXPECT_EQ(sent, Texts({ "AT^SMSANTIATTACKCAP=0", "AT^CGCATT=0,3,1", "AT^SMSANTIATTACK=1", "AT^CGCATT=1,3",
                        "AT^SMSNASCAP?" }));
    EXPECT_EQ(done.error, VRIL_E_SUCCESS);
    EXPECT_EQ(done.decoded, Texts({ "0", "0" }));

    // The NAS capability still open: the open failed.
    NasCap("^SMSNASCAP: 1");
    Run({ 1, 0 }, done);
    EXPECT_EQ(done.error, VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(done.decoded, Texts({ "2", "0" }));
}

TEST_F(AntiAttack, AcceptedDetachIsAlwaysFollowedByTheAttach)
{
    Start();
    Cap("^SMSANTIATTACKCAP: 0,0");
    NasCap("^SMSNASCAP: 0");
    int refuse = bench.modem.Answer("AT^SMSANTIATTACK=1", { "ERROR" });
    Completion done;
    Texts sent = Run({ 1, 0 }, done);
    EXPECT_EQ(sent, Texts({ "AT^SMSANTIATTACKCAP=0", "AT^CGCATT=0,3,1", "AT^SMSANTIATTACK=1", "AT^CGCATT=1,3" }));
    EXPECT_EQ(done.error, VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(done.decoded, Texts({ "2", "0" }));
    bench.modem.RemoveRule(refuse);

    // A refused detach sends nothing more.
    refuse = bench.modem.Answer("AT^CGCATT=0,3,1", { "ERROR" });
    sent = Run({ 1, 0 }, done);
    EXPECT_EQ(sent, Texts({ "AT^SMSANTIATTACKCAP=0", "AT^CGCATT=0,3,1" }));
    EXPECT_EQ(done.decoded, Texts({ "2", "0" }));
    bench.modem.RemoveRule(refuse);

    // A failed capability query is a refused open.
    Cap("^SMSANTIATTACKCAP: x");
    sent = Run({ 1, 0 }, done);
    EXPECT_EQ(sent, Texts({ "AT^SMSANTIATTACKCAP=0" }));
    EXPECT_EQ(done.error, VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(done.decoded, Texts({ "2", "0" }));
}

TEST_F(AntiAttack, FailedCloseReattachesAndTheNextCloseRunsTheWholeSequence)
{
    Start();
    Cap("^SMSANTIATTACKCAP: 1,1");
    NasCap("^SMSNASCAP: 1");
    int refuse = bench.modem.Answer("AT^SMSANTIATTACK=0", { "ERROR" });
    Completion done;
    Texts sent = Run({ 2, 0 }, done);
    EXPECT_EQ(sent, Texts({ "AT^SMSANTIATTACKCAP=0", "AT^CGCATT=0,3", "AT^SMSANTIATTACK=0", "AT^CGCATT=1,3" }));
    EXPECT_EQ(done.error, VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(done.decoded, Texts({ "1", "0" }));
    bench.modem.RemoveRule(refuse);

    // The guard reads as closed now, but the failed close is owed.
    Cap("^SMSANTIATTACKCAP: 0,0");
    sent = Run({ 2, 0 }, done);
    EXPECT_EQ(sent, Texts({ "AT^SMSANTIATTACKCAP=0", "AT^CGCATT=0,3", "AT^SMSANTIATTACK=0", "AT^CGCATT=1,3",
                        "AT^SMSNASCAP?", "AT+CCFC=1,2" }));
    EXPECT_EQ(done.error, VRIL_E_SUCCESS);
    EXPECT_EQ(done.decoded, Texts({ "0", "0" }));

    // Nothing to close and nothing owed.
    sent = Run({ 2, 0 }, done);
    EXPECT_EQ(sent, Texts({ "AT^SMSANTIATTACKCAP=0" }));
    EXPECT_EQ(done.error, VRIL_E_SUCCESS);
    EXPECT_EQ(done.decoded, Texts({ "0", "0" }));
}

TEST_F(AntiAttack, RefusedCallForwardQueryIsResentOnceOnChannelZero)
{
    SetCcfcResendDelayForTest(50);
    bench.modem.Answer("AT+CCFC=1,2", { "ERROR" });
    Start();
    Cap("^SMSANTIATTACKCAP: 1,1");
    NasCap("^SMSNASCAP: 1");
    size_t from = bench.modem.CommandCount();
    Completion done = bench.SendInts(VRIL_REQUEST_EXT_PROCESS_SMS_ANTI_ATTACK, { 2, 0 });
    EXPECT_EQ(done.error, VRIL_E_SUCCESS);
    auto first = bench.modem.WaitCommand("AT+CCFC=1,2", 0, kGuardChannel, from);
    ASSERT_TRUE(first);
    auto resent = bench.modem.WaitCommand("AT+CCFC=1,2", 0, kGuardChannel, first->index + 1);
    ASSERT_TRUE(resent);
    EXPECT_TRUE(bench.host.WaitTimersIdle());
    Texts ccfc;
    for (const std::string &text : bench.CommandsFrom(from)) {
        if (text == "AT+CCFC=1,2") {
            ccfc.push_back(text);
        }
    }
    EXPECT_EQ(ccfc.size(), 2u);
}

TEST_F(AntiAttack, CloseOnNrOwesTheQueryToTheNextRegistrationReply)
{
    bench.modem.Answer("AT+CGREG?", { "+CGREG: 2,1,\"1A2B\",\"01234567\",7", "OK" });
    bench.modem.Answer("AT^SYSINFOEX", { "^SYSINFOEX: 2,3,0,1,0,3,\"WCDMA\",41,\"WCDMA\"", "OK" });
    Start();
    testkit::OnModemThread(0, [] { SetLastAct(VRIL_RAT_NR); });
    Cap("^SMSANTIATTACKCAP: 1,1");
    NasCap("^SMSNASCAP: 1");
    Completion done;
    Texts sent = Run({ 2, 0 }, done);
    EXPECT_EQ(done.error, VRIL_E_SUCCESS);
    EXPECT_FALSE(Has(sent, "AT+CCFC=1,2"));

    size_t from = bench.modem.CommandCount();
    EXPECT_TRUE(bench.host.WaitCompletion(bench.host.Request(VRIL_REQUEST_DATA_REGISTRATION_STATE, nullptr, 0, 0)));
    EXPECT_TRUE(bench.host.WaitCompletion(bench.host.Request(VRIL_REQUEST_DATA_REGISTRATION_STATE, nullptr, 0, 0)));
    size_t count = 0;
    for (const std::string &text : bench.CommandsFrom(from)) {
        count += text == "AT+CCFC=1,2" ? 1 : 0;
    }
    EXPECT_EQ(count, 1u);
}

TEST_F(AntiAttack, RemovedCardClosesTheGuardOnChannelZero)
{
    Start();
    size_t from = bench.modem.CommandCount();
    for (const char *line : { "^SIMST: 255,1", "^SIMST: 1,0", "^SIMST: 255" }) {
        bench.modem.Inject(0, 0, line);
    }
    bench.modem.Inject(0, 0, "^SIMST: 255,0");
    auto closed = bench.modem.WaitCommand("AT^SMSANTIATTACK=0", 0, 0, from);
    ASSERT_TRUE(closed);
    EXPECT_TRUE(bench.host.WaitTimersIdle());
    size_t count = 0;
    for (const std::string &text : bench.CommandsFrom(from)) {
        count += text == "AT^SMSANTIATTACK=0" ? 1 : 0;
    }
    EXPECT_EQ(count, 1u);
}
