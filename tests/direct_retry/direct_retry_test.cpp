// The direct retry of modem 0's default internet call: the network ends the
// connected call with a configured cause, the library sets it up again under
// cid 7 or 8 by replaying its saved commands, and either keeps the call
// silently or rolls back and reports the loss once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_testing.h"
#include "direct_retry_fixture.h"
#include "modem_threads.h"

using retrytest::SetupRequest;

namespace {

const auto *const g_network = ::testing::AddGlobalTestEnvironment(new datatest::PrivateNetwork);

const char *const kRetryConfig = "const.vendor.ril.data.config.ril_direct_retry_config";
const std::vector<std::string> kReplay = { "AT^CHDATA=7,1", "AT+CGDCONT=7,\"IP\",\"cmnet\"", "AT+CGEQREQ=7",
    "AT+CGEQMIN=7", "AT^NDISDUP=7,1,\"cmnet\"" };

class DirectRetry : public retrytest::DataCallTest {
protected:
    void SetUp() override
    {
        SetDataCallTimeoutsForTest(-1, -1);
        params_ = { { kRetryConfig, "2,3,36,38" } };
    }
    // The default call up on cid 1 of slot 0.
    void StartWithCall(SetupRequest request = SetupRequest())
    {
        StartCalls();
        ASSERT_FALSE(HasFatalFailure());
        ListInactive({ 1 });
        token_ = Up(std::move(request), 1);
    }
    // The network ends the call; the replay goes out and its last command is answered.
    size_t LoseAndReplay(const std::string &dend = "^DEND: 1,36,\"IP\"")
    {
        size_t from = modem_->CommandCount();
        modem_->Inject(0, 0, dend);
        EXPECT_TRUE(host_->Log().WaitLog("send ALL AT done for pdpIndex 0, new cid 7"));
        // The replay's last step, its event, has run too.
        EXPECT_TRUE(testkit::OnCommandThread(0, 0, [] {}));
        return from;
    }
    void *token_ = nullptr;
};

// The loss is not reported: the call comes back under cid 7 with its address.
TEST_F(DirectRetry, ReplayUnderCid7KeepsTheCall)
{
    StartWithCall();
    size_t completions = host_->CompletionCount();
    size_t from = LoseAndReplay();
    EXPECT_EQ(CommandsFrom(from, 0, 0), kReplay);
    EXPECT_EQ(ZqdCount(396), 1u);
    PdpContext slot = Slot(0);
    EXPECT_EQ(slot.cid, 7);
    EXPECT_EQ(slot.state, PDP_STATE_ACTIVATING);
    EXPECT_NE(slot.rilToken, nullptr);
    EXPECT_EQ(slot.rilTokenIsCopy, 1);
    modem_->Inject(0, 0, "^DCONN: 7,\"IPV4\"");
    ASSERT_TRUE(host_->Log().WaitLog("Need Ignore DCONN for Ril Direct Retry, ipType 0, cid 7"));
    EXPECT_TRUE(testkit::OnCommandThread(0, 0, [] {}));
    slot = Slot(0);
    EXPECT_EQ(slot.cid, 7);
    EXPECT_EQ(slot.state, PDP_STATE_CONNECTED);
    EXPECT_EQ(slot.directRetryLeft, 2);
    EXPECT_EQ(slot.rilToken, nullptr);
    EXPECT_EQ(ZqdCount(398), 1u);
    EXPECT_EQ(ZqdCount(397), 0u);
    EXPECT_EQ(host_->ReportCount(VRIL_UNSOL_DATA_CALL_LIST_CHANGED), 0u);
    EXPECT_EQ(host_->CompletionCount(), completions);
    // The host still ends the call by its cid.
    from = modem_->CommandCount();
    void *deactivate = Deactivate("1");
    ASSERT_TRUE(modem_->WaitCommand("AT^NDISDUP=7,0", 0, 0, from));
    modem_->Inject(0, 0, "^DEND: 7,36,\"IP\"");
    auto done = host_->WaitCompletion(deactivate);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Slot(0).cid, 0);
}

// Another address ends the retry: the spare context is removed and the loss
// of cid 1 reported once with its converted cause.
TEST_F(DirectRetry, ChangedAddressRollsBack)
{
    dhcp_ = { { "AT^DHCP=7", { retrytest::kOtherDhcp, "OK" } } };
    StartWithCall();
    size_t from = LoseAndReplay();
    modem_->Inject(0, 0, "^DCONN: 7,\"IPV4\"");
    ASSERT_TRUE(WaitLossReport(1));
    EXPECT_EQ(ZqdCount(397), 1u);
    EXPECT_EQ(ZqdCount(398), 0u);
    for (const char *command : { "AT^NDISDUP=7,0", "AT^CHDATA=7", "AT+CGDCONT=7" }) {
        EXPECT_TRUE(WaitExact(command, from)) << command;
    }
    auto list = host_->WaitReport(VRIL_UNSOL_DATA_CALL_LIST_CHANGED);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->decoded, std::vector<std::string>({ "cid=1 status=3108 active=0" }));
    EXPECT_TRUE(host_->WaitTimersIdle(std::chrono::seconds(3)));
    EXPECT_EQ(LossReports(1), 1u);
}

enum class Ending { DendForSpareCid, ReplayRefused, Timeout };

class DirectRetryEnding : public DirectRetry, public ::testing::WithParamInterface<Ending> {};

// Each way a running retry fails rolls back the spare cid and reports the
// loss of cid 1 exactly once.
TEST_P(DirectRetryEnding, RollsBackAndReportsOnce)
{
    StartCalls();
    ASSERT_FALSE(HasFatalFailure());
    ListInactive({ 1 });
    if (GetParam() == Ending::ReplayRefused) {
        modem_->Answer("AT^NDISDUP=7,1", { "ERROR" });
    }
    Up(SetupRequest(), 1);
    size_t from = modem_->CommandCount();
    modem_->Inject(0, 0, "^DEND: 1,36,\"IP\"");
    if (GetParam() == Ending::DendForSpareCid) {
        ASSERT_TRUE(host_->Log().WaitLog("send ALL AT done for pdpIndex 0, new cid 7"));
        modem_->Inject(0, 0, "^DEND: 7,36,\"IP\"");
    }
    ASSERT_TRUE(WaitLossReport(1));
    for (const char *command : { "AT^NDISDUP=7,0", "AT^CHDATA=7", "AT+CGDCONT=7" }) {
        EXPECT_TRUE(WaitExact(command, from)) << command;
    }
    EXPECT_TRUE(host_->WaitTimersIdle(std::chrono::seconds(3)));
    EXPECT_EQ(LossReports(1), 1u);
    EXPECT_EQ(ZqdCount(397), 1u);
    EXPECT_EQ(ZqdCount(398), 0u);
    PdpContext slot = Slot(0);
    EXPECT_NE(slot.cid, 7);
    EXPECT_EQ(slot.rilToken, nullptr);
}

std::string EndingName(const ::testing::TestParamInfo<Ending> &info)
{
    const char *const names[] = { "DendForSpareCid", "ReplayRefused", "Timeout" };
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Endings, DirectRetryEnding,
    ::testing::Values(Ending::DendForSpareCid, Ending::ReplayRefused, Ending::Timeout), EndingName);

// An IPv6 call whose retry gets no address is rolled back and reported
// lost; the retried call is not failed like a new setup.
TEST_F(DirectRetry, Ipv6RetryWithoutAddressRollsBack)
{
    StartCalls();
    ASSERT_FALSE(HasFatalFailure());
    ListInactive({ 1 });
    modem_->Answer("AT^DHCPV6=7", { "ERROR" });
    modem_->Answer("AT^DHCPV6=", { "^DHCPV6: 2001:db8::1,ffff:ffff:ffff:ffff::,fe80::1,fe80::1,2001:db8::53,"
        "2001:db8::54", "OK" });
    Up(SetupRequest().Set(6, "IPV6"), 1);
    size_t from = modem_->CommandCount();
    modem_->Inject(0, 0, "^DEND: 1,36,\"IPV6\"");
    ASSERT_TRUE(host_->Log().WaitLog("send ALL AT done for pdpIndex 0, new cid 7"));
    EXPECT_TRUE(HasExact("AT+CGDCONT=7,\"IPV6\",\"cmnet\"", from));
    modem_->Inject(0, 0, "^DCONN: 7,\"IPV6\"");
    ASSERT_TRUE(WaitLossReport(1));
    for (const char *command : { "AT^NDISDUP=7,0", "AT^CHDATA=7", "AT+CGDCONT=7" }) {
        EXPECT_TRUE(WaitExact(command, from)) << command;
    }
    EXPECT_TRUE(host_->WaitTimersIdle(std::chrono::seconds(3)));
    EXPECT_EQ(ZqdCount(397), 1u);
    EXPECT_EQ(LossReports(1), 1u);
}

// A six-channel build replays and rolls back on channel 5.
TEST_F(DirectRetry, SixChannelBuildUsesChannelFive)
{
    testkit::ModemOptions options;
    options.sixChannels = true;
    StartCalls(options);
    ASSERT_FALSE(HasFatalFailure());
    ListInactive({ 1 });
    modem_->Answer("AT^NDISDUP=7,1", { "ERROR" });
    size_t from = modem_->CommandCount();
    void *token = Setup(SetupRequest());
    ASSERT_TRUE(modem_->WaitCommand("AT^NDISDUP=1,1,\"cmnet\"", 0, 5, from));
    modem_->Inject(0, 0, "^DCONN: 1,\"IPV4\"");
    ASSERT_TRUE(host_->WaitCompletion(token));
    from = modem_->CommandCount();
    modem_->Inject(0, 0, "^DEND: 1,36,\"IP\"");
    ASSERT_TRUE(modem_->WaitCommand("AT^NDISDUP=7,1,\"cmnet\"", 0, 5, from));
    EXPECT_TRUE(modem_->HasCommand("AT^CHDATA=7,1", 0, 5));
    ASSERT_TRUE(WaitLossReport(1));
    ASSERT_TRUE(modem_->WaitCommandWhere([&](const testkit::Command &c) {
        return c.index >= from && c.channel == 5 && c.text == "AT+CGDCONT=7";
    }));
    EXPECT_TRUE(host_->Log().HasLog("Rollback Cmd using AT channel 5"));
    EXPECT_EQ(LossReports(1), 1u);
}

// The retry's own timer, after the call came back, changes nothing.
TEST_F(DirectRetry, TimeoutAfterSuccessIsIgnored)
{
    StartWithCall();
    size_t from = LoseAndReplay();
    modem_->Inject(0, 0, "^DCONN: 7,\"IPV4\"");
    ASSERT_TRUE(host_->Log().WaitLog("Need Ignore DCONN for Ril Direct Retry"));
    ASSERT_TRUE(host_->Log().WaitLog("DirectRetrySetupDataCallTimeout proc"));
    EXPECT_TRUE(testkit::OnCommandThread(0, 0, [] {}));
    EXPECT_FALSE(HasExact("AT^CHDATA=7", from));
    EXPECT_EQ(ZqdCount(397), 0u);
    EXPECT_EQ(host_->ReportCount(VRIL_UNSOL_DATA_CALL_LIST_CHANGED), 0u);
    EXPECT_EQ(Slot(0).state, PDP_STATE_CONNECTED);
}

// A retry that succeeded, and a second loss within the first run's two
// seconds: the first run's timer leaves the second run alone, which ends at
// its own time under cid 8.
TEST_F(DirectRetry, EarlierRunsTimerLeavesTheNextRunAlone)
{
    StartWithCall();
    LoseAndReplay();
    modem_->Inject(0, 0, "^DCONN: 7,\"IPV4\"");
    ASSERT_TRUE(host_->Log().WaitLog("Need Ignore DCONN for Ril Direct Retry"));
    ListInactive({ 7 });
    size_t from = modem_->CommandCount();
    modem_->Inject(0, 0, "^DEND: 7,36,\"IP\"");
    ASSERT_TRUE(host_->Log().WaitLog("send ALL AT done for pdpIndex 0, new cid 8"));
    EXPECT_TRUE(HasExact("AT+CGDCONT=8,\"IP\",\"cmnet\"", from));
    EXPECT_TRUE(HasExact("AT^NDISDUP=8,1,\"cmnet\"", from));
    auto ignored = host_->Log().WaitLog("timeout of run 1, run 2 is under way");
    ASSERT_TRUE(ignored);
    // The second run's own timer rolls it back to cid 7, the call's cid
    // before that run; the first timer ended nothing.
    auto rolledBack = host_->Log().WaitLog("DirectRetrySetupDataCallTimeout: cid=8, state=1");
    ASSERT_TRUE(rolledBack);
    EXPECT_GT(rolledBack->index, ignored->index);
    ASSERT_TRUE(WaitExact("AT^CHDATA=8", from));
    ASSERT_TRUE(WaitLossReport(7));
    EXPECT_TRUE(host_->WaitTimersIdle());
    EXPECT_FALSE(host_->Log().HasLog("timeout could not find pdpIndex"));
    EXPECT_EQ(ZqdCount(397), 1u);
    EXPECT_EQ(LossReports(7), 1u);
}

// After a retried call has ended, the cid it was set up with is nobody's
// default any more: a later call on it is no default call.
TEST_F(DirectRetry, EndedRetriedCallLeavesNoDefaultCid)
{
    StartWithCall();
    LoseAndReplay();
    modem_->Inject(0, 0, "^DCONN: 7,\"IPV4\"");
    ASSERT_TRUE(host_->Log().WaitLog("Need Ignore DCONN for Ril Direct Retry"));
    void *deactivate = Deactivate("1");
    ASSERT_TRUE(modem_->WaitCommand("AT^NDISDUP=7,0"));
    modem_->Inject(0, 0, "^DEND: 7,36,\"IP\"");
    ASSERT_TRUE(host_->WaitCompletion(deactivate));
    size_t logFrom = host_->Log().Size();
    Up(SetupRequest("other", ""), 1);
    EXPECT_FALSE(host_->Log().HasLog("Backup new setup data call cmd", logFrom));
    size_t from = modem_->CommandCount();
    modem_->Inject(0, 0, "^DEND: 1,36,\"IP\"");
    ASSERT_TRUE(WaitLossReport(1));
    EXPECT_FALSE(HasExact("AT^CHDATA=7,1", from));
    EXPECT_EQ(LossReports(1), 1u);
}

// A call with credentials retried and rolled back: neither text is logged.
TEST_F(DirectRetry, CredentialsStayOutOfTheLog)
{
    StartCalls();
    ASSERT_FALSE(HasFatalFailure());
    ListInactive({ 1 });
    modem_->Answer("AT^NDISDUP=7,1", { "ERROR" });
    Up(SetupRequest().Auth("u1", "p1"), 1);
    modem_->Inject(0, 0, "^DEND: 1,36,\"IP\"");
    ASSERT_TRUE(WaitLossReport(1));
    EXPECT_TRUE(host_->Log().HasLog("Backup new setup data call cmd AT^NDISDUP=***"));
    EXPECT_TRUE(host_->Log().HasLog("change cmd2 to AT^NDISDUP=***"));
    for (const auto &line : host_->Log().Lines()) {
        EXPECT_EQ(line.text.find("u1\""), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("p1\""), std::string::npos) << line.text;
    }
}

// What leaves the loss reported at once: no replay, one list report.
struct NoRetryCase {
    const char *name;
    const char *config;
    const char *dend;
    const char *refusal; // the decision's log line and its level (3 debug, 6 error)
    int level;
    std::vector<std::pair<std::string, std::string>> params;
    int screen = 1;
    bool spareCidsTaken = false;
    int modem = 0;
    bool longDialUp = false;
    bool retriesUsedUp = false;
};

const NoRetryCase kNoRetryCases[] = {
    { "Off", "0", "^DEND: 1,36,\"IP\"", "No need to do because of Switch 0, Doingflag 0", 3, {} },
    { "TimeoutAboveFour", "5,3,36", "^DEND: 1,36,\"IP\"", "No need to do because of Switch 0, Doingflag 0", 3, {} },
    { "RetriesAboveTen", "2,11,36", "^DEND: 1,36,\"IP\"", "No need to do because of Switch 0, Doingflag 0", 3, {} },
    { "NoErrorCode", "2,3,0", "^DEND: 1,36,\"IP\"", "No need to do because of Switch 0, Doingflag 0", 3, {} },
    { "CodesStopAtZero", "2,3,36,0,38", "^DEND: 1,38,\"IP\"", "No need to do because of errorCode 38", 6, {} },
    { "ScreenOff", "2,3,36,38", "^DEND: 1,36,\"IP\"", "because of screen off or modem 0", 3, {}, 0 },
    { "BackOffGiven", "2,3,36,38", "^DEND: 1,36,\"IP\",30", "No need to do because of retry time 30", 3,
        { { "const.vendor.ril.data.config.zv_data_retry_enabled", "true" } } },
    { "Modem1", "2,3,36,38", "^DEND: 1,36,\"IP\"", "because of screen off or modem 1", 3, {}, 1, false, 1 },
    { "SpareCidsTaken", "2,3,36,38", "^DEND: 1,36,\"IP\"", "No need to do because of no free cid -1", 6, {}, 1, true },
    { "RetriesUsedUp", "2,1,36", "^DEND: 7,36,\"IP\"", "No need to do because of Cnt is 0 or cid 7", 3, {}, 1, false,
        0, false, true },
    { "SavedCommandTooLong", "2,3,36,38", "^DEND: 1,36,\"IP\"", "No need to do because of invalid backup 0", 3, {}, 1,
        false, 0, true },
};

void PrintTo(const NoRetryCase &c, std::ostream *os)
{
    *os << c.name;
}

class DirectRetryRefused : public DirectRetry, public ::testing::WithParamInterface<NoRetryCase> {};

TEST_P(DirectRetryRefused, ReportsTheLossAtOnce)
{
    const NoRetryCase &c = GetParam();
    params_ = c.params;
    params_.push_back({ kRetryConfig, c.config });
    testkit::ModemOptions options;
    options.modems = c.modem + 1;
    StartCalls(options);
    ASSERT_FALSE(HasFatalFailure());
    int32_t cid = c.retriesUsedUp ? 7 : 1;
    ListInactive({ cid });
    SetupRequest request;
    if (c.longDialUp) {
        // "AT^NDISDUP=1,1,"cmnet","<user>","<password>",1": 180 characters.
        request.Auth(std::string(60, 'u'), std::string(90, 'p'));
    }
    Up(std::move(request), 1, c.modem);
    if (c.longDialUp) {
        EXPECT_TRUE(host_->Log().HasLog("Backup command error because of length error 180"));
    }
    if (c.retriesUsedUp) {
        LoseAndReplay();
        modem_->Inject(0, 0, "^DCONN: 7,\"IPV4\"");
        ASSERT_TRUE(host_->Log().WaitLog("Need Ignore DCONN for Ril Direct Retry"));
        EXPECT_EQ(Slot(0).directRetryLeft, 0);
    }
    if (c.spareCidsTaken) {
        ASSERT_TRUE(testkit::OnCommandThread(0, 0, [] {
            PdpMutexGuard lock(0);
            GetPdpContextTbl()[1].cid = 7;
            GetPdpContextTbl()[2].cid = 8;
        }));
    }
    testkit::OnModemThread(c.modem, [screen = c.screen, modem = c.modem] {
        SetScreenStateWithModemId(screen, modem);
    });
    size_t from = modem_->CommandCount();
    size_t spareCommands = 0;
    size_t replays = ZqdCount(396);
    modem_->Inject(c.modem, 0, c.dend);
    ASSERT_TRUE(host_->WaitReport(VRIL_UNSOL_DATA_CALL_LIST_CHANGED, c.modem, [&](const testkit::Report &r) {
        return !r.decoded.empty() && r.decoded[0].rfind("cid=" + std::to_string(cid) + " ", 0) == 0;
    }));
    EXPECT_TRUE(host_->WaitTimersIdle(std::chrono::seconds(3)));
    for (const auto &command : CommandsFrom(from, c.modem)) {
        spareCommands += command.rfind("AT^CHDATA=", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(spareCommands, 0u);
    EXPECT_EQ(ZqdCount(396), replays);
    EXPECT_EQ(LossReports(cid), 1u);
    bool refused = false;
    for (const auto &line : host_->Log().Lines()) {
        refused = refused || (line.text.find(c.refusal) != std::string::npos && line.level == c.level);
    }
    EXPECT_TRUE(refused) << c.refusal;
    if (c.spareCidsTaken) {
        ASSERT_TRUE(testkit::OnCommandThread(0, 0, [] {
            PdpMutexGuard lock(0);
            GetPdpContextTbl()[1].cid = 0;
            GetPdpContextTbl()[2].cid = 0;
        }));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DirectRetryRefused, ::testing::ValuesIn(kNoRetryCases),
    [](const ::testing::TestParamInfo<NoRetryCase> &info) { return std::string(info.param.name); });

} // namespace
