// ALLOW_DATA on a DSDS phone: the modem moves between "CS and PS" and "CS
// only" through "AT^SYSCFGEX", calls still being set up end with a detach,
// and the slave modem's data priority sends its booster messages; the two
// "AT^CGCATT" requests; and a detach that meets a running direct retry.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "cdma_side.h"
#include "data_testing.h"
#include "direct_retry_fixture.h"
#include "dovetel.h"
#include "modem_threads.h"
#include "network_services.h"

using retrytest::SetupRequest;

namespace {

// The initializer runs before main, so the environment is registered before any test starts;
// googletest takes ownership of the object, and nothing here reads the pointer.
const auto *const g_network = ::testing::AddGlobalTestEnvironment(new datatest::PrivateNetwork);

const char *const kSinglePs = "ro.odm.config.ril.single_ps";
// The three booster messages differ only in the seventh hex pair: 00 when the detach begins, 02
// for each repeated check, 01 at the next attach.
const char *const kEnter = "AT^COMMBOOSTER=1,3,20,\"00001000010E0002000401000000010401000000\"";
const char *const kRestore = "AT^COMMBOOSTER=1,3,20,\"00001000010E0102000401000000010401000000\"";
const char *const kKeep = "AT^COMMBOOSTER=1,3,20,\"00001000010E0202000401000000010401000000\"";

// Builds the modem's answer to "AT^SYSCFGEX?", with the domain as fourth field: SysCfgLine("0201",
// 0) gives ^SYSCFGEX: "0201",3FFFFFFF,1,0,7FFFFFFFFFFFFFFF,, and the order is always quoted.
std::string SysCfgLine(const std::string &order, int domain)
{
    return "^SYSCFGEX: \"" + order + "\",3FFFFFFF,1," + std::to_string(domain) + ",7FFFFFFFFFFFFFFF,,";
}

class PsAttach : public retrytest::DataCallTest {
protected:
    void SetUp() override
    {
        SetDataCallTimeoutsForTest(-1, -1);
        // The slave priority test sets this interval to 50 and leaves it there, so each test
        // starts by setting it anew.
        SetDetachPsCheckIntervalForTest(-1);
        // Tests append their own parameters to this list, and do so before StartCalls.
        params_ = { { kSinglePs, "true" } };
    }
    // Returns the request's token without waiting for the result; pass it to Answer to block until
    // the library has completed the request.
    void *AllowData(int32_t value, int modem = 0)
    {
        return host_->Request(VRIL_REQUEST_ALLOW_DATA, &value, sizeof(value), modem);
    }
    // Gives the request's error code. Without a completion the test is marked failed and -1
    // returned, so the empty result is not dereferenced.
    int32_t Answer(void *token)
    {
        auto done = host_->WaitCompletion(token);
        EXPECT_TRUE(done);
        return done ? done->error : -1;
    }
    // The "AT^SYSCFGEX=" writes of a modem from `from` on.
    std::vector<std::string> Writes(size_t from, int modem)
    {
        std::vector<std::string> out;
        for (const auto &command : CommandsFrom(from, modem)) {
            // The "=" in the prefix keeps the query "AT^SYSCFGEX?" out of the result; only real
            // writes count.
            if (command.rfind("AT^SYSCFGEX=", 0) == 0) {
                out.push_back(command);
            }
        }
        return out;
    }
};

// One row of the ALLOW_DATA table, filled by position. The flags at the end default to false, so a
// row spells them out only up to the last one it needs: "0, false, false, false, true" is no
// network report and noSim set.
struct AllowCase {
    const char *name;
    int modem;
    int32_t allowed;
    std::string answer; // the modem's "^SYSCFGEX:" line
    bool allMode;
    std::vector<std::pair<std::string, std::string>> params;
    std::string write;   // the one "AT^SYSCFGEX=" expected, "" for none
    int32_t error;
    size_t networkReports; // 1002 after the request
    // Makes the modem report a home network and camp on it, which in its row turns the written
    // order from "0201" into "0102".
    bool cmccSim = false;
    bool lteCapModem1 = false;
    bool dsdsState1 = false;
    // The SIM query is answered with CME error 10, "SIM not inserted".
    bool noSim = false;
};

// googletest finds this overload by argument lookup and prints the case name in failure messages;
// without it the struct would appear as a dump of bytes.
void PrintTo(const AllowCase &c, std::ostream *os)
{
    *os << c.name;
}

const std::pair<std::string, std::string> kNrModem0 { "const.vendor.ril.network.qav.support_nr", "true" };
// With this preference an attach writes order "040201" and one network report is expected; the
// same modem answer without it leads to "030201" and no report.
const std::pair<std::string, std::string> kPrefer040201 { "persist.odm.ril.prefer_nw", "040201" };

// Read a row as modem, requested value, modem's answer, expected write. DetachNrOrder: the modem
// answers "08030201" with domain 2, value 0 asks for a detach, and the write carries "0201" with
// domain 0 in its fourth field. The Refused rows expect a failure and no write at all. The row
// with the stray quote spells its line out because SysCfgLine would add quotes around the order.
const AllowCase kAllowCases[] = {
    { "AttachAutoOrderWithNrNeedsNothing", 0, 1, SysCfgLine("00", 2), false, { kNrModem0 }, "", VRIL_E_SUCCESS, 0 },
    { "AttachSameOrderNeedsNothing", 0, 1, SysCfgLine("030201", 2), false, {}, "", VRIL_E_SUCCESS, 0 },
    { "Attach1xOrderWritesDomain1", 0, 1, SysCfgLine("0201", 0), false, { kPrefer040201 },
        "AT^SYSCFGEX=\"040201\",40000000,1,1,40000000,0,0", VRIL_E_SUCCESS, 1 },
    { "Attach1xOrderAllModeWritesDomain2", 0, 1, SysCfgLine("0201", 0), true, { kPrefer040201 },
        "AT^SYSCFGEX=\"040201\",40000000,1,2,40000000,0,0", VRIL_E_SUCCESS, 1 },
    { "AttachLteOrderReportsNothing", 0, 1, SysCfgLine("0201", 0), false, {},
        "AT^SYSCFGEX=\"030201\",40000000,1,2,40000000,0,0", VRIL_E_SUCCESS, 0 },
    { "AttachModem1DefaultOrder", 1, 1, SysCfgLine("01", 0), false, {},
        "AT^SYSCFGEX=\"01\",40000000,1,2,40000000,0,0", VRIL_E_SUCCESS, 0 },
    { "AttachModem1Wcdma", 1, 1, SysCfgLine("01", 0), false, { { "ro.config.ril.support_wcdma_modem1", "true" } },
        "AT^SYSCFGEX=\"0201\",40000000,1,2,40000000,0,0", VRIL_E_SUCCESS, 0 },
    { "AttachModem2KeepsOrder", 2, 1, SysCfgLine("01", 0), false, {},
        "AT^SYSCFGEX=\"99\",40000000,1,2,40000000,0,0", VRIL_E_SUCCESS, 0 },
    { "DetachNrOrder", 0, 0, SysCfgLine("08030201", 2), false, {},
        "AT^SYSCFGEX=\"0201\",40000000,1,0,40000000,0,0", VRIL_E_SUCCESS, 0 },
    { "DetachAutoOrder", 0, 0, SysCfgLine("00", 2), false, {},
        "AT^SYSCFGEX=\"0201\",40000000,1,0,40000000,0,0", VRIL_E_SUCCESS, 0 },
    { "Detach1xOrder", 0, 0, SysCfgLine("0403", 2), false, {},
        "AT^SYSCFGEX=\"04\",40000000,1,4,40000000,0,0", VRIL_E_SUCCESS, 0 },
    { "DetachOtherOrder", 0, 0, SysCfgLine("0302", 2), false, {},
        "AT^SYSCFGEX=\"0302\",40000000,1,0,40000000,0,0", VRIL_E_SUCCESS, 0 },
    { "DetachAllModeTrimsNrAndLte", 0, 0, SysCfgLine("08030201", 2), true, {},
        "AT^SYSCFGEX=\"0201\",40000000,1,0,40000000,0,0", VRIL_E_SUCCESS, 0 },
    { "DetachAllModeModem1KeepsLteAndNr", 1, 0, SysCfgLine("08030201", 2), true,
        { { "persist.odm.ril.support_lte_modem1", "true" },
            { "const.vendor.ril.network.qav.modem1_support_nr", "true" } },
        "AT^SYSCFGEX=\"08030201\",40000000,1,2,40000000,0,0", VRIL_E_SUCCESS, 0, false, true },
    { "DetachAllModeCmccSim", 0, 0, SysCfgLine("0201", 2), true, {},
        "AT^SYSCFGEX=\"0102\",40000000,1,0,40000000,0,0", VRIL_E_SUCCESS, 0, true },
    { "DetachAlreadyCsOnly", 0, 0, SysCfgLine("0201", 0), false, {}, "", VRIL_E_SUCCESS, 0 },
    { "DetachDsdsState1", 0, 0, SysCfgLine("030201", 2), false, {}, "", VRIL_E_SUCCESS, 0, false, false, true },
    { "DetachWithoutSim", 0, 0, SysCfgLine("030201", 2), false, {}, "", VRIL_E_SUCCESS, 0, false, false, false,
        true },
    { "RefusedLetterInOrder", 0, 0, SysCfgLine("03A1", 2), false, {}, "", VRIL_E_GENERIC_FAILURE, 0 },
    { "RefusedQuoteInUnquotedOrder", 0, 1, "^SYSCFGEX: 03\"02,3FFFFFFF,1,0,7FFFFFFFFFFFFFFF,,", false, {}, "",
        VRIL_E_GENERIC_FAILURE, 0 },
    { "RefusedOrderOf20Digits", 0, 1, SysCfgLine("03020103020103020103", 0), false, {}, "",
        VRIL_E_GENERIC_FAILURE, 0 },
    { "RefusedPreferredOrder", 0, 1, SysCfgLine("0201", 0), false, { { "persist.odm.ril.prefer_nw", "03\"02" } }, "",
        VRIL_E_GENERIC_FAILURE, 0 },
    { "InvalidValue", 0, 2, SysCfgLine("0201", 0), false, {}, "", VRIL_E_GENERIC_FAILURE, 0 },
    { "NotDsds", 0, 0, SysCfgLine("030201", 2), false, { { kSinglePs, "false" } }, "", VRIL_E_SUCCESS, 0 },
};

class AllowDataCases : public PsAttach, public ::testing::WithParamInterface<AllowCase> {};

// Brings the modem into the row's state, sends one ALLOW_DATA, then compares the complete list of
// writes and the number of network reports with the row.
TEST_P(AllowDataCases, WritesTheDomain)
{
    const AllowCase &c = GetParam();
    for (const auto &param : c.params) {
        // Row parameters go behind the fixture's own. NotDsds depends on this: its "false" for
        // kSinglePs has to prevail over the "true" set in SetUp.
        params_.push_back(param);
    }
    StandinDovetelSetM1LteCap(c.lteCapModem1 ? 1 : 0);
    testkit::ModemOptions options;
    // Modem indexes start at 0, so a row for modem 2 needs three modems.
    options.modems = c.modem + 1;
    StartCalls(options);
    ASSERT_FALSE(HasFatalFailure());
    // Set in every row, false included, so that a row does not inherit the mode of the one before.
    SetVexaAllModeSupport(c.allMode);
    modem_->Answer("AT^SYSCFGEX?", { c.answer, "OK" });
    if (c.noSim) {
        modem_->Answer("AT+CPIN?", { "+CME ERROR: 10" });
    }
    if (c.cmccSim) {
        // The number starts with 46000 and the "^PLMN:" line below names 460 and 00, so home and
        // serving network agree. Waiting for each report makes sure the library has taken in one
        // line before the next step.
        modem_->Inject(0, 0, "^HPLMN: 46000123456789,2,0");
        ASSERT_TRUE(host_->WaitReport(VRIL_UNSOL_EXT_HPLMN, 0));
        // The home-network form applies only while the modem camps at home.
        modem_->Inject(0, 0, "^PLMN: \"460\",\"00\"");
        ASSERT_TRUE(host_->WaitReport(VRIL_UNSOL_EXT_REGISTER_PLMN_CHANGED, 0));
        EXPECT_TRUE(testkit::OnCommandThread(c.modem, 0, [] {}));
    }
    if (c.dsdsState1) {
        modem_->Inject(0, 0, "^DSDSSTATE: 1");
        // The state has to be known to the library before the request goes out, otherwise the
        // detach could still be decided on the old one.
        ASSERT_TRUE(host_->WaitReport(VRIL_UNSOL_EXT_DSDS_MODE_STATE, 0));
    }
    // Both baselines are taken after the preparation, so commands and reports caused by start-up
    // or by the injected lines are not counted.
    size_t from = modem_->CommandCount();
    size_t reports = host_->ReportCount(VRIL_UNSOL_RESPONSE_VOICE_NETWORK_STATE_CHANGED);
    EXPECT_EQ(Answer(AllowData(c.allowed, c.modem)), c.error);
    // The handler's last step follows its answer on the same thread.
    EXPECT_TRUE(testkit::OnCommandThread(c.modem, 0, [] {}));
    std::vector<std::string> expected;
    if (!c.write.empty()) {
        expected.push_back(c.write);
    }
    // Comparing whole lists also catches a repeated write, and an empty expectation fails on any
    // write.
    EXPECT_EQ(Writes(from, c.modem), expected);
    EXPECT_EQ(host_->ReportCount(VRIL_UNSOL_RESPONSE_VOICE_NETWORK_STATE_CHANGED) - reports, c.networkReports);
    // The other suites do not set this capability themselves, so it goes back to 0 for them.
    StandinDovetelSetM1LteCap(0);
}

// The case names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AllowDataCases, ::testing::ValuesIn(kAllowCases),
    [](const ::testing::TestParamInfo<AllowCase> &info) { return std::string(info.param.name); });

// The parameter is the domain the modem reports: 2 for CS and PS, 0 for CS only.
class DetachWhileActivating : public PsAttach, public ::testing::WithParamInterface<int> {};

// A call still being set up ends with the detach, also when the modem is
// CS only already (domain 0).
TEST_P(DetachWhileActivating, EndsTheCall)
{
    StartCalls();
    ASSERT_FALSE(HasFatalFailure());
    modem_->Answer("AT^SYSCFGEX?", { SysCfgLine("030201", GetParam()), "OK" });
    // No "^DCONN:" line follows, so the call stays in activation, holding slot 0, when the detach
    // arrives.
    void *setup = Dial(SetupRequest("cmnet"), "AT^NDISDUP=1,1,\"cmnet\"");
    size_t from = modem_->CommandCount();
    EXPECT_EQ(Answer(AllowData(0)), VRIL_E_SUCCESS);
    // HasExact looks without waiting: the hang-up must already have gone out when the detach is
    // answered.
    EXPECT_TRUE(HasExact("AT^NDISDUP=1,0", from));
    auto done = host_->FindCompletion(setup);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_GENERIC_FAILURE);
    // The detach must complete the setup request exactly once, although the call is torn down
    // while that request is pending.
    EXPECT_EQ(Answers(setup), 1u);
    EXPECT_EQ(Slot(0).cid, 0);
    // With domain 2 one write moves the modem to CS only; with domain 0 there is nothing left to
    // write, yet the call above must end all the same.
    EXPECT_EQ(Writes(from, 0).size(), GetParam() == 0 ? 0u : 1u);
}

// Without a name function googletest numbers the tests by position: /0 runs with domain 2, /1 with
// domain 0.
INSTANTIATE_TEST_SUITE_P(Domains, DetachWhileActivating, ::testing::Values(2, 0));

// With the slave modem's data priority the detach keeps PS and tells the
// booster; the check keeps telling it until the next attach.
TEST_F(PsAttach, SlaveModemPriorityKeepsTellingUntilAttach)
{
    params_.push_back({ "const.vendor.ril.data.dualcard.modem1_data_prior", "true" });
    StartCalls();
    ASSERT_FALSE(HasFatalFailure());
    SetDetachPsCheckIntervalForTest(50);
    modem_->Answer("AT^SYSCFGEX?", { SysCfgLine("030201", 2), "OK" });
    size_t from = modem_->CommandCount();
    EXPECT_EQ(Answer(AllowData(0)), VRIL_E_SUCCESS);
    EXPECT_TRUE(HasExact(kEnter, from));
    // The same order and domain would lead to a write in an ordinary detach; here PS stays
    // attached.
    EXPECT_TRUE(Writes(from, 0).empty());
    // Two keep messages on channel 2: the check queued itself again.
    auto first = modem_->WaitCommand(kKeep, 0, 2, from);
    ASSERT_TRUE(first);
    // The search starts one past the first match; from the same index it would find that first
    // message again and prove no repetition.
    ASSERT_TRUE(modem_->WaitCommand(kKeep, 0, 2, first->index + 1));
    size_t attachFrom = modem_->CommandCount();
    modem_->Answer("AT^SYSCFGEX?", { SysCfgLine("0201", 0), "OK" });
    EXPECT_EQ(Answer(AllowData(1)), VRIL_E_SUCCESS);
    EXPECT_TRUE(modem_->WaitCommand(kRestore, 0, 2, attachFrom));
    // The next check sees the attach and queues itself no more.
    ASSERT_TRUE(host_->Log().WaitLog("attached again, check ends"));
}

// The payload is kept as raw bytes so that a row can also send one that is too short for an int32.
struct CgcattCase {
    const char *name;
    int32_t request;
    std::vector<uint8_t> payload;
    bool cdmaAdaption;
    const char *command; // nullptr: none
    int32_t error;
};

void PrintTo(const CgcattCase &c, std::ostream *os)
{
    *os << c.name;
}

// Copies the value in the host's byte order, as a caller passing the address of an int32 would; on
// a little-endian machine Word(1) is 01 00 00 00.
std::vector<uint8_t> Word(int32_t value)
{
    std::vector<uint8_t> bytes(sizeof(value));
    memcpy(bytes.data(), &value, sizeof(value));
    return bytes;
}

// Selector 0 detaches with "0,1" and selector 1 attaches with "1,3", or with "1,1" once the modem
// has adapted to CDMA. Selector 2 and the two-byte payload must fail without sending anything.
const CgcattCase kCgcattCases[] = {
    { "DetachPs", VRIL_REQUEST_DATA_CONNECTION_DETACH, Word(0), false, "AT^CGCATT=0,1", VRIL_E_SUCCESS },
    { "AttachCsPs", VRIL_REQUEST_EXT_DATA_CONNECTION_ATTACH, Word(1), false, "AT^CGCATT=1,3", VRIL_E_SUCCESS },
    { "AttachCdmaAdapted", VRIL_REQUEST_EXT_DATA_CONNECTION_ATTACH, Word(1), true, "AT^CGCATT=1,1", VRIL_E_SUCCESS },
    { "UnknownSelector", VRIL_REQUEST_EXT_DATA_CONNECTION_ATTACH, Word(2), false, nullptr, VRIL_E_GENERIC_FAILURE },
    { "ShortPayload", VRIL_REQUEST_DATA_CONNECTION_DETACH, { 0, 0 }, false, nullptr, VRIL_E_GENERIC_FAILURE },
};

class Cgcatt : public PsAttach, public ::testing::WithParamInterface<CgcattCase> {};

TEST_P(Cgcatt, SendsTheDomain)
{
    const CgcattCase &c = GetParam();
    StartCalls();
    ASSERT_FALSE(HasFatalFailure());
    if (c.cdmaAdaption) {
        // An order the modem reports with CDMA 1x makes it adapt its registration.
        SetCdmaSupportedFlag(true);
        SetVexaAllModeSupport(false);
        modem_->Answer("AT^SYSCFGEX?", { SysCfgLine("04", 2), "OK" });
        // Flags and modem answer have to be in place first, as the update works from them. It runs
        // on the command thread and is waited for, so the request below meets the finished state.
        ASSERT_TRUE(testkit::OnCommandThread(0, 0, [] { UpdateModemXadaptionStatus(); }));
    }
    size_t from = modem_->CommandCount();
    void *token = host_->Request(c.request, c.payload.data(), c.payload.size(), 0);
    EXPECT_EQ(Answer(token), c.error);
    std::vector<std::string> sent;
    for (const auto &command : CommandsFrom(from, 0)) {
        // The prefix has no "=", so any form of the command would show up, and a null command in
        // the row then demands an empty list.
        if (command.rfind("AT^CGCATT", 0) == 0) {
            sent.push_back(command);
        }
    }
    EXPECT_EQ(sent, c.command != nullptr ? std::vector<std::string>({ c.command }) : std::vector<std::string>());
    // Reset after every row, so that the CDMA row leaves no trace in later tests.
    SetCdmaSupportedFlag(false);
}

INSTANTIATE_TEST_SUITE_P(Cases, Cgcatt, ::testing::ValuesIn(kCgcattCases),
    [](const ::testing::TestParamInfo<CgcattCase> &info) { return std::string(info.param.name); });

// A detach while the direct retry runs on slot 1 (the default call, first
// on cid 2), and a setup of APN type 2 activating on slot 0 (cid 1): the
// detach meets slot 0 first and ends it by its own path; only cid 7 is
// rolled back, and the retried call's loss is reported once, with cid 2.
class DetachDuringRetry : public PsAttach, public ::testing::WithParamInterface<bool> {};

// Both variants end in the same checks. With false the second call is still activating when the
// detach comes; with true it has already failed on its own, and the detach meets only the running
// retry.
TEST_P(DetachDuringRetry, RollsBackOnlyTheRetriedCall)
{
    bool ipv4Fails = GetParam();
    // Four seconds for the retry, so that its own timer stays out of the way.
    params_.push_back({ "const.vendor.ril.data.config.ril_direct_retry_config", "4,3,36" });
    StartCalls();
    ASSERT_FALSE(HasFatalFailure());
    modem_->Answer("AT^SYSCFGEX?", { SysCfgLine("030201", 2), "OK" });
    // This call takes slot 0 and cid 1 first, which pushes the default call to slot 1 and cid 2.
    // Ending it afterwards frees both for the MMS setup.
    void *other = Up(SetupRequest("other"), 1);
    ASSERT_NE(other, nullptr);
    Up(SetupRequest("cmnet"), 2);
    void *end = Deactivate("1");
    ASSERT_TRUE(modem_->WaitCommand("AT^NDISDUP=1,0"));
    modem_->Inject(0, 0, "^DEND: 1,36,\"IP\"");
    ASSERT_TRUE(host_->WaitCompletion(end));
    // The modem lists cid 2, not 7, because the host knows the retried call by the cid it was set
    // up with.
    ListInactive({ 2 });
    // Cause 36 is the one code configured above, so this loss starts the retry instead of being
    // reported at once.
    modem_->Inject(0, 0, "^DEND: 2,36,\"IP\"");
    ASSERT_TRUE(host_->Log().WaitLog("send ALL AT done for pdpIndex 1, new cid 7"));
    EXPECT_EQ(Slot(1).cid, 7);
    int dhcpRule = -1;
    if (ipv4Fails) {
        // Installed only now, since the two earlier calls needed a working address query; the
        // refusal is for cid 1, and cid 7 keeps the general answer.
        dhcpRule = FailDhcp(1);
    }
    void *mms = Dial(SetupRequest("mms", "2"), "AT^NDISDUP=1,1,\"mms\"");
    // Taken after the replay and the second dial-up, so the checks on context commands further
    // down do not see those of the setups.
    size_t from = modem_->CommandCount();
    if (ipv4Fails) {
        // The second call fails by its own path; the retry goes on.
        modem_->Inject(0, 0, "^DCONN: 1,\"IPV4\"");
        auto failed = host_->WaitCompletion(mms);
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->error, VRIL_E_GENERIC_FAILURE);
        ASSERT_TRUE(WaitExact("AT^NDISDUP=1,0", from));
        EXPECT_TRUE(testkit::OnCommandThread(0, 0, [] {}));
        PdpContext retried = Slot(1);
        // The failure on slot 0 must not touch slot 1: still cid 7, still activating, and neither
        // a 397 record nor a loss report so far.
        EXPECT_EQ(retried.cid, 7);
        EXPECT_EQ(retried.state, PDP_STATE_ACTIVATING);
        EXPECT_EQ(ZqdCount(397), 0u);
        EXPECT_EQ(LossReports(2), 0u);
        modem_->RemoveRule(dhcpRule);
        // The retry ends with the detach.
        EXPECT_EQ(Answer(AllowData(0)), VRIL_E_SUCCESS);
    } else {
        EXPECT_EQ(Answer(AllowData(0)), VRIL_E_SUCCESS);
        // In this variant the detach itself hangs up cid 1, and does so before it is answered.
        EXPECT_TRUE(HasExact("AT^NDISDUP=1,0", from));
    }
    // Holds for both variants: the detach answers a setup that is still pending, but must not
    // answer one that has already failed a second time.
    EXPECT_EQ(Answers(mms), 1u);
    EXPECT_EQ(host_->FindCompletion(mms)->error, VRIL_E_GENERIC_FAILURE);
    for (const char *command : { "AT^NDISDUP=7,0", "AT^CHDATA=7", "AT+CGDCONT=7" }) {
        EXPECT_TRUE(WaitExact(command, from)) << command;
    }
    // The checks for absent commands and single reports mean something only after the pending
    // timers have run, since a late duplicate could come from one of them.
    EXPECT_TRUE(host_->WaitTimersIdle());
    for (const char *command : { "AT^CHDATA=1", "AT+CGDCONT=1", "AT^CHDATA=2", "AT+CGDCONT=2" }) {
        EXPECT_FALSE(HasExact(command, from)) << command;
    }
    EXPECT_EQ(ZqdCount(397), 1u);
    EXPECT_EQ(LossReports(2), 1u);
    // LossReports looks at all reports since the test began, so the requested end of the first
    // call on cid 1 must not have produced one either.
    EXPECT_EQ(LossReports(1), 0u);
    EXPECT_EQ(Slot(0).cid, 0);
    EXPECT_EQ(Slot(1).cid, 0);
}

// Turns the flag into a readable test name; true is the variant in which the second call fails
// before the detach.
std::string FailureName(const ::testing::TestParamInfo<bool> &info)
{
    return info.param ? "SecondCallsIpv4SetUpFails" : "SecondCallActivating";
}

INSTANTIATE_TEST_SUITE_P(Cases, DetachDuringRetry, ::testing::Values(false, true), FailureName);

} // namespace
