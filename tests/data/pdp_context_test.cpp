// The PDP context table: binding to the interfaces, lookups, freeing, the
// tokens a slot holds and the sharing of one PDP by two requests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data_services.h"
#include "platform_parameter.h"
#include "recording_host.h"
#include "ril_core.h"

using datatest::AnswerOf;
using datatest::AnswersOf;
using datatest::Logged;
using datatest::Records;
using datatest::UseRecordingHost;

namespace {

// A host token: its first word is the request serial.
struct Token {
    // Slots are looked up by this number, while the recorded answers are matched by the address of
    // the Token, so tokens with equal serials can still be told apart.
    int32_t serial;
};

struct TableCase {
    const char *socType; // nullptr: unset
    int32_t modemId;
    std::vector<std::string> ifNames;
    std::vector<int32_t> nicIds;
    const char *firstGateway;
};

// Modem 1 gets the same slots with the parameter unset as with "true": the twelve interfaces are
// then split, eight for modem 0 and two each for modems 1 and 2. With "false" each modem gets
// rmnet0 to rmnet2. In each row nicId is the interface number plus one, so rmnet7 has 8.
const TableCase kTableCases[] = {
    { nullptr, 0, { "rmnet0", "rmnet1", "rmnet2", "rmnet7", "rmnet8", "rmnet9", "rmnet10", "rmnet11" },
        { 1, 2, 3, 8, 9, 10, 11, 12 }, "fe80::9791:0898:2920:c853" },
    { nullptr, 1, { "rmnet3", "rmnet4" }, { 4, 5 }, "fe80::20a2:31e8:8c1c:e4dc" },
    { nullptr, 2, { "rmnet5", "rmnet6" }, { 6, 7 }, "fe80::4892:0757:1cf0:12e1" },
    { "true", 1, { "rmnet3", "rmnet4" }, { 4, 5 }, "fe80::20a2:31e8:8c1c:e4dc" },
    { "false", 0, { "rmnet0", "rmnet1", "rmnet2" }, { 1, 2, 3 }, "fe80::584e:874f:586e:1525" },
    { "false", 1, { "rmnet0", "rmnet1", "rmnet2" }, { 1, 2, 3 }, "fe80::584e:874f:586e:1525" },
    { "false", 2, { "rmnet0", "rmnet1", "rmnet2" }, { 1, 2, 3 }, "fe80::584e:874f:586e:1525" },
};

TEST(PdpTable, EachModemIsBoundToItsInterfaces)
{
    for (const auto &c : kTableCases) {
        StandinParamClear();
        if (c.socType != nullptr) {
            ASSERT_EQ(SetParameter("ro.odm.ril.vexa.soc_type", c.socType), 0);
        }
        UseRecordingHost(c.modemId);
        // Comes after the parameter and the modem id are set, because the binding depends on both.
        InitPdpContextTbl();
        // An ASSERT, so that a table of another size ends the test before the loop indexes it by
        // the expected names.
        ASSERT_EQ(GetPdpContextTblSize(), static_cast<int32_t>(c.ifNames.size())) << c.modemId;
        PdpContext *table = GetPdpContextTbl();
        for (size_t i = 0; i < c.ifNames.size(); ++i) {
            EXPECT_EQ(table[i].ifName, c.ifNames[i]);
            EXPECT_EQ(table[i].nicId, c.nicIds[i]);
            EXPECT_EQ(std::string(table[i].disableIpv6Path),
                "/proc/sys/net/ipv6/conf/" + c.ifNames[i] + "/disable_ipv6");
            EXPECT_EQ(table[i].cid, 0);
        }
        EXPECT_STREQ(table[0].ipv6Gateway, c.firstGateway);
        EXPECT_TRUE(Logged("g_pdpContextTblSize[" + std::to_string(c.modemId) + "] is " +
            std::to_string(c.ifNames.size())));
    }
}

// Before the binding every modem sees the three-slot fallback table.
TEST(PdpTable, FallbackBeforeBinding)
{
    // Selects modem 2 without calling InitPdpContextTbl, which the other table tests do first.
    UseRecordingHost(2);
    EXPECT_EQ(GetPdpContextTblSize(), 3);
    EXPECT_STREQ(GetPdpContextTbl()[2].ifName, "rmnet2");
}

// Each test runs on modem 0's table with its PDP lock held from SetUp to TearDown. Tokens are
// locals of the test body, so a slot must have given them up, by an answer or a free, before the
// body ends; otherwise the reset in TearDown would answer a token that no longer exists.
class Slots : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With no soc_type left over, the binding below gives modem 0 its eight slots, the size
        // that the index 7 and the "pdpIndex is 8" log rely on.
        StandinParamClear();
        UseRecordingHost(0);
        InitPdpContextTbl();
        table_ = GetPdpContextTbl();
        // On the heap because the guard has to outlive SetUp; deleting it in TearDown releases the
        // lock.
        lock_ = new PdpMutexGuard(0);
    }
    void TearDown() override
    {
        // Runs before the guard is deleted, so the table is still locked while its slots are
        // emptied. It also releases the copies that Use made.
        ResetAllPdpContext();
        delete lock_;
    }
    // A call of the setup's making: heap copies the slot owns.
    PdpContext &Use(int32_t index, int32_t cid, int32_t state, const char *type = "IP", const char *apn = "cmnet")
    {
        // The texts are strdup copies because freeing the slot releases them. Calling this twice
        // for one index without a free in between would leak the first copies. apnCount is not
        // touched, so a test that needs users sets it itself.
        PdpContext &slot = table_[index];
        slot.cid = cid;
        slot.state = state;
        slot.pdpType = strdup(type);
        slot.apn = strdup(apn);
        slot.apnType = strdup("default");
        return slot;
    }
    // What a slot has to look like after a free: no cid, no users, no tokens and null text
    // pointers, so that neither an answer nor a free can happen twice. For the address buffer an
    // empty first character is enough.
    static void ExpectFree(const PdpContext &slot)
    {
        EXPECT_EQ(slot.cid, 0);
        EXPECT_EQ(slot.state, PDP_STATE_FREE);
        EXPECT_EQ(slot.apnCount, 0);
        EXPECT_EQ(slot.rilToken, nullptr);
        EXPECT_EQ(slot.rilToken2, nullptr);
        EXPECT_EQ(slot.pdpType, nullptr);
        EXPECT_EQ(slot.apn, nullptr);
        EXPECT_EQ(slot.apnType, nullptr);
        EXPECT_EQ(slot.addresses[0], '\0');
    }
    PdpContext *table_ = nullptr;
    PdpMutexGuard *lock_ = nullptr;
};

TEST_F(Slots, Lookups)
{
    EXPECT_EQ(FindFreePdpContext(), 0);
    Use(0, 1, PDP_STATE_CONNECTED);
    Use(1, 5, PDP_STATE_ACTIVATING);
    Use(2, 6, PDP_STATE_DEACTIVATING);
    Use(3, 7, PDP_STATE_V4_FAIL_WAIT_V6);
    // Indexes 0 to 3 are taken whatever their state, so the first free one is 4.
    EXPECT_EQ(FindFreePdpContext(), 4);
    EXPECT_EQ(FindPdpContextByCid(5), 1);
    EXPECT_EQ(FindPdpContextByCid(9), -1);
    // Not the number of slots in use: four are taken here and two of them count.
    EXPECT_EQ(GetActivePdpNum(), 2); // states 1 and 9

    Token zero { 0 };
    Token seven { 7 };
    HoldPdpHostToken(&table_[0], &zero);
    HoldPdpHostToken(&table_[1], &seven);
    EXPECT_EQ(FindPdpContextByToken(0), -1); // even though a slot holds a token whose word is 0
    EXPECT_EQ(FindPdpContextByToken(7), 1);
    EXPECT_EQ(FindPdpContextByToken(8), -1);
    EXPECT_TRUE(Logged("FindPdpContextByToken: cid=5, rilToken is not NULL"));
    // Answering makes the slots drop their tokens, which are locals of this test and must not be
    // there for the reset in TearDown.
    RspCompletedRequest(&table_[0], VRIL_E_SUCCESS);
    RspCompletedRequest(&table_[1], VRIL_E_SUCCESS);
}

TEST_F(Slots, FreeOutOfRangeOnlyLogs)
{
    Use(0, 1, PDP_STATE_CONNECTED);
    FreePdpContext(-1);
    // Valid indexes end at size minus one, so the size itself, 8 here, is the first one refused.
    FreePdpContext(GetPdpContextTblSize());
    EXPECT_TRUE(Logged("error:pdpIndex is -1"));
    EXPECT_TRUE(Logged("error:pdpIndex is 8"));
    EXPECT_EQ(table_[0].cid, 1);
}

TEST_F(Slots, FreedSlotIsEmptyAndTheDefaultCidFollowsIt)
{
    Use(0, 1, PDP_STATE_CONNECTED);
    Use(1, 2, PDP_STATE_CONNECTED);
    // The address and the user count are filled in so that ExpectFree can show that the free
    // clears them.
    snprintf(table_[0].addresses, sizeof(table_[0].addresses), "%s", "10.0.0.1");
    table_[0].apnCount = 1;
    // The flag names cid 1, which slot 0 has. Freeing slot 1 with cid 2 leaves it alone; freeing
    // slot 0 sets it to -1.
    SetDefaultCidFlag(1);
    FreePdpContext(1);
    EXPECT_EQ(GetDefaultCidFlag(), 1);
    ExpectFree(table_[1]);
    FreePdpContext(0);
    EXPECT_EQ(GetDefaultCidFlag(), -1);
    ExpectFree(table_[0]);
    EXPECT_TRUE(Logged("success , pdpIndex is 0"));
}

TEST_F(Slots, ResetFreesEverySlotWithACid)
{
    // The first, a middle and the last slot are used with free ones between them, so a reset that
    // stopped at the first free slot would be caught.
    Use(0, 1, PDP_STATE_CONNECTED);
    Use(3, 4, PDP_STATE_ACTIVATING);
    Use(7, 8, PDP_STATE_DEACTIVATING);
    ResetAllPdpContext();
    for (int32_t i = 0; i < GetPdpContextTblSize(); ++i) {
        ExpectFree(table_[i]);
    }
    EXPECT_TRUE(Logged("[ResetAllPdpContext] m0 start"));
    EXPECT_TRUE(Logged("[ResetAllPdpContext] m0 end"));
}

// A request that waits on a slot is answered once when the slot is taken
// from it; a retry's copy is freed and never reaches the host.
TEST_F(Slots, FreeingAnswersWaitingRequestsOnce)
{
    Token setup { 11 };
    Token second { 12 };
    Use(0, 1, PDP_STATE_ACTIVATING);
    HoldPdpHostToken(&table_[0], &setup);
    HoldPdpHostToken2(&table_[0], &second);
    Use(1, 2, PDP_STATE_ACTIVATING);
    // From malloc because the slot owns a copy and frees it, whereas a host token is only pointed
    // to.
    int32_t *copy = static_cast<int32_t *>(malloc(sizeof(int32_t)));
    *copy = 13;
    HoldPdpTokenCopy(&table_[1], copy);
    ResetAllPdpContext();
    // Three tokens are held but two answers arrive: the missing one is the retry's copy.
    ASSERT_EQ(Records().answers.size(), 2u);
    EXPECT_EQ(AnswersOf(&setup), 1u);
    EXPECT_EQ(AnswerOf(&setup)->error, VRIL_E_RADIO_NOT_AVAILABLE);
    EXPECT_EQ(AnswersOf(&second), 1u);
    EXPECT_EQ(AnswerOf(&second)->error, VRIL_E_RADIO_NOT_AVAILABLE);
    ExpectFree(table_[1]);
}

TEST_F(Slots, AnsweredTokensAreNotAnsweredAgainByTheFree)
{
    Token deactivate { 21 };
    Token second { 22 };
    Use(0, 1, PDP_STATE_DEACTIVATING);
    HoldPdpHostToken(&table_[0], &deactivate);
    HoldPdpHostToken2(&table_[0], &second);
    // Answers both tokens and empties their places, so the free that follows finds nothing to
    // answer and the count stays at two.
    RspCompletedRequest(&table_[0], VRIL_E_SUCCESS);
    FreePdpContext(0);
    ASSERT_EQ(Records().answers.size(), 2u);
    EXPECT_EQ(AnswerOf(&deactivate)->error, VRIL_E_SUCCESS);
    EXPECT_EQ(AnswerOf(&second)->error, VRIL_E_SUCCESS);
    EXPECT_EQ(AnswerOf(&deactivate)->responseLen, 0u);
}

TEST_F(Slots, RetryCopiesAreFreedAndHostTokensKept)
{
    // Has the same serial as the copies below, so the answer has to be checked by address to show
    // that it went to the host's token.
    Token host { 31 };
    Use(0, 1, PDP_STATE_ACTIVATING);
    int32_t *copy = static_cast<int32_t *>(malloc(sizeof(int32_t)));
    *copy = 31;
    HoldPdpTokenCopy(&table_[0], copy);
    HoldPdpHostToken2(&table_[0], &host);
    EXPECT_EQ(FindPdpContextByToken(31), 0); // a copy is found like the host's token
    // Releases the copy in the first place and leaves the host token in the second, which still
    // waits for its answer.
    FreePdpToken(&table_[0]);
    EXPECT_EQ(table_[0].rilToken, nullptr);
    EXPECT_EQ(table_[0].rilToken2, &host);
    // Answering never hands a copy to the host.
    int32_t *again = static_cast<int32_t *>(malloc(sizeof(int32_t)));
    *again = 31;
    HoldPdpTokenCopy(&table_[0], again);
    RspCompletedRequest(&table_[0], VRIL_E_GENERIC_FAILURE);
    ASSERT_EQ(Records().answers.size(), 1u);
    EXPECT_EQ(Records().answers[0].token, &host);
    // Both functions take a null; getting past these two lines is the check.
    RspCompletedRequest(nullptr, VRIL_E_SUCCESS);
    FreePdpToken(nullptr);
}

TEST_F(Slots, DefaultApnNames)
{
    // The match is exact and respects case: "cmnet" is a default name and "CMNET" is not, while
    // "CTNET" is listed in capitals. A trailing blank, a shortened name and a longer one are
    // refused below.
    for (const char *name : { "CTNET", "cmnet", "3gnet", "test", "shzd", "zorvec" }) {
        EXPECT_TRUE(IsDefaultApnName(name)) << name;
    }
    for (const char *name : { "CMNET", "cmnet ", "ims", "", "zorvecs", "tes" }) {
        EXPECT_FALSE(IsDefaultApnName(name)) << name;
    }
    EXPECT_FALSE(IsDefaultApnName(nullptr));
}

TEST_F(Slots, DefaultCidOfTheAttachProfile)
{
    EXPECT_EQ(GetDefaultCid(), 0);
    ASSERT_EQ(SetParameter("persist.odm.ril.dovetel_mode", "CLG_MODE"), 0);
    EXPECT_EQ(GetDefaultCid(), 1);
    EXPECT_TRUE(Logged("GetDefaultCid is clg_mode, so the default cid should be 1"));
    // Going back from 1 to 0 within one test shows that the mode is read at each call and not kept
    // from the first.
    ASSERT_EQ(SetParameter("persist.odm.ril.dovetel_mode", "CG_MODE"), 0);
    EXPECT_EQ(GetDefaultCid(), 0);
}

TEST_F(Slots, OperatorCustomisationsAreOffWithTheIntegerReader)
{
    // Both parameters get values, so the false results below do not come from missing settings.
    ASSERT_EQ(SetParameter("ro.config.ril.zv_opta", "567"), 0);
    ASSERT_EQ(SetParameter("ro.config.ril.zv_optb", "840"), 0);
    EXPECT_FALSE(R1Cust());
    EXPECT_FALSE(DcmCust());
    EXPECT_FALSE(SbmCust());
    EXPECT_TRUE(IsIpv6Support());
}

struct ConnectedCase {
    int32_t countBefore;
    bool secondWaiting;
    int32_t countAfter;
    const char *log;
};

// The count is set only when it was 0: to 1, or to 2 if a second request waits on the slot. A
// count of 1 or 2 stays as it is, even with a second request waiting.
const ConnectedCase kConnectedCases[] = {
    { 0, false, 1, "Apn count changed form 0 to 1" },
    { 0, true, 2, "Apn count changed from 0 to 2" },
    { 1, true, 1, nullptr },
    { 2, false, 2, "Apn count is already 2" },
};

TEST_F(Slots, ConnectedSetsTheShareCount)
{
    for (const auto &c : kConnectedCases) {
        // Clears the log so that a message from an earlier row cannot satisfy this one.
        Records().log.clear();
        PdpContext &slot = table_[0];
        slot.cid = 1;
        slot.state = PDP_STATE_ACTIVATING;
        slot.apnCount = c.countBefore;
        Token waiting { 41 };
        slot.rilToken2 = c.secondWaiting ? &waiting : nullptr;
        ProcPdpConnected(&slot);
        EXPECT_EQ(slot.state, PDP_STATE_CONNECTED);
        EXPECT_EQ(slot.apnCount, c.countAfter) << c.countBefore;
        if (c.log != nullptr) {
            EXPECT_TRUE(Logged(c.log)) << c.log;
        }
        // The token lives only for this round. Left in the slot, it would be answered by the reset
        // in TearDown after it is gone.
        slot.rilToken2 = nullptr;
    }
}

TEST_F(Slots, ExistedApnIsFoundUnlessItIsGoingDown)
{
    // Slot 0 has the wanted name and type and comes first, but it is going down, so the search has
    // to move on to slot 1. Name and type must both match, which is why "cmnet" with "IP" finds
    // nothing.
    Use(0, 1, PDP_STATE_DEACTIVATING, "IPV4V6", "cmnet");
    Use(1, 2, PDP_STATE_CONNECTED, "IPV4V6", "cmnet");
    Use(2, 3, PDP_STATE_CONNECTED, "IP", "ims");
    PdpContext *found = nullptr;
    EXPECT_TRUE(IsActivateExistedApn("cmnet", "IPV4V6", &found));
    EXPECT_EQ(found, &table_[1]);
    EXPECT_FALSE(IsActivateExistedApn("cmnet", "IP", &found));
    EXPECT_FALSE(IsActivateExistedApn("CMNET", "IPV4V6", &found));
    EXPECT_FALSE(IsActivateExistedApn(nullptr, "IP", &found));
    EXPECT_TRUE(IsInputApnExisted(&table_[2], "ims", "IP"));
    EXPECT_FALSE(IsInputApnExisted(&table_[3], "ims", "IP")); // a free slot has no APN
}

// A second setup for an APN whose call is still activating waits for the
// first; both are answered once, together.
TEST_F(Slots, SecondSetupWaitsForTheFirst)
{
    Token first { 51 };
    Token second { 52 };
    PdpContext &slot = Use(0, 1, PDP_STATE_ACTIVATING);
    HoldPdpHostToken(&slot, &first);
    ProcActivateExistedApn(&slot, &second);
    EXPECT_TRUE(Records().answers.empty());
    EXPECT_EQ(slot.rilToken2, &second);
    EXPECT_TRUE(Logged("Apn is connecting, state is 1"));
    // One call answers both tokens with the same error; the free after it must not add a second
    // answer to either.
    RspCompletedRequest(&slot, VRIL_E_GENERIC_FAILURE);
    FreePdpContext(0);
    EXPECT_EQ(AnswersOf(&first), 1u);
    EXPECT_EQ(AnswersOf(&second), 1u);
}

// A PDP carries at most two users: a further request is answered at once
// and never takes the place of a token the slot holds.
TEST_F(Slots, ThirdRequestIsAnsweredAtOnce)
{
    Token first { 61 };
    Token second { 62 };
    Token third { 63 };
    Token fourth { 64 };
    PdpContext &slot = Use(0, 1, PDP_STATE_ACTIVATING);
    HoldPdpHostToken(&slot, &first);
    ProcActivateExistedApn(&slot, &second);
    ProcActivateExistedApn(&slot, &third);
    ASSERT_EQ(AnswersOf(&third), 1u);
    EXPECT_EQ(AnswerOf(&third)->error, VRIL_E_GENERIC_FAILURE);
    // Unlike the failure of a deactivation or a reset, this one carries a full call record, with
    // the cid of the slot already in use.
    EXPECT_EQ(AnswerOf(&third)->responseLen, sizeof(DataCallResponse));
    EXPECT_EQ(AnswerOf(&third)->cid, 1);
    EXPECT_EQ(slot.rilToken, &first);
    EXPECT_EQ(slot.rilToken2, &second);

    // Empties both token places, so the fourth request is refused because of the count of 2 and
    // not because the places are taken.
    RspCompletedRequest(&slot, VRIL_E_SUCCESS);
    slot.state = PDP_STATE_CONNECTED;
    slot.apnCount = 2;
    ProcActivateExistedApn(&slot, &fourth);
    EXPECT_EQ(AnswersOf(&fourth), 1u);
    EXPECT_EQ(AnswerOf(&fourth)->error, VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(slot.apnCount, 2);
    EXPECT_EQ(Records().answers.size(), 4u);
}

struct RedundantCase {
    int32_t count;
    int32_t state;
    bool redundant;
    const char *log;
};

// Two users make a deactivation redundant once the call is up, even if one IP family is still
// awaited, but not while it is activating. A slot that is already deactivating is redundant with
// one user too. In the other rows the modem call has to be ended.
const RedundantCase kRedundantCases[] = {
    { 2, PDP_STATE_CONNECTED, true, "Pdp count is 2" },
    { 2, PDP_STATE_V4_UP_WAIT_V6, true, "Pdp count is 2" },
    { 2, PDP_STATE_V6_UP_WAIT_V4, true, "Pdp count is 2" },
    { 1, PDP_STATE_DEACTIVATING, true, "Pdp is disconnecting" },
    { 1, PDP_STATE_CONNECTED, false, "Pdp count is 1, need deactive" },
    { 1, PDP_STATE_V4_UP_WAIT_V6, false, "Pdp count is 1, need deactive" },
    { 2, PDP_STATE_ACTIVATING, false, "Pdp need deactive" },
    { 0, PDP_STATE_CONNECTED, false, "Pdp need deactive" },
};

TEST_F(Slots, RedundantDeactivationDependsOnTheSlotsUsers)
{
    for (const auto &c : kRedundantCases) {
        Records().log.clear();
        PdpContext &slot = table_[0];
        slot.cid = 1;
        // Literals instead of copies, so they must be out of the slot before TearDown resets it.
        // The checks below are EXPECTs for that reason: an ASSERT would return before the pointers
        // are cleared.
        slot.apn = const_cast<char *>("cmnet");
        slot.pdpType = const_cast<char *>("IP");
        slot.apnCount = c.count;
        slot.state = c.state;
        EXPECT_EQ(IsDeactivateRedundantApn(&slot), c.redundant) << c.count << "/" << c.state;
        EXPECT_TRUE(Logged(c.log)) << c.log;
        slot.apn = nullptr; // not the slot's own copies: never freed
        slot.pdpType = nullptr;
        slot.cid = 0;
        slot.state = PDP_STATE_FREE;
        slot.apnCount = 0;
    }
}

// Another slot with the same APN and two users says nothing about the
// slot being deactivated, which has one.
TEST_F(Slots, RedundancyIsDecidedOnTheSlotBeingDeactivated)
{
    PdpContext &shared = Use(0, 1, PDP_STATE_CONNECTED, "IP", "cmnet");
    shared.apnCount = 2;
    PdpContext &single = Use(1, 2, PDP_STATE_CONNECTED, "IP", "cmnet");
    single.apnCount = 1;
    // Slot 0 comes first with the same APN and type, so a search by name would stop there, see two
    // users and wrongly give true for this slot.
    EXPECT_FALSE(IsDeactivateRedundantApn(&single));
    EXPECT_TRUE(IsDeactivateRedundantApn(&shared));
}

TEST_F(Slots, DeactivationOfASharedCallIsAnsweredAtOnce)
{
    Token deactivate { 71 };
    PdpContext &slot = Use(0, 1, PDP_STATE_CONNECTED);
    slot.apnCount = 2;
    ASSERT_TRUE(IsDeactivateRedundantApn(&slot));
    // Takes one user off, from 2 to 1, and leaves the call connected for the other. There is
    // nothing to wait for, so the token is answered and not kept in the slot.
    ProcDeactivateRedundantApn(&slot, &deactivate);
    ASSERT_EQ(AnswersOf(&deactivate), 1u);
    EXPECT_EQ(AnswerOf(&deactivate)->error, VRIL_E_SUCCESS);
    EXPECT_EQ(AnswerOf(&deactivate)->responseLen, 0u);
    EXPECT_EQ(slot.apnCount, 1);
    EXPECT_EQ(slot.state, PDP_STATE_CONNECTED);
    EXPECT_EQ(slot.rilToken2, nullptr);
    EXPECT_TRUE(Logged("Apn count changed from 2 to 1"));
}

TEST_F(Slots, DeactivationDuringADeactivationWaitsForItsEnd)
{
    Token first { 81 };
    Token second { 82 };
    Token third { 83 };
    PdpContext &slot = Use(0, 1, PDP_STATE_DEACTIVATING);
    slot.apnCount = 1;
    HoldPdpHostToken(&slot, &first);
    ASSERT_TRUE(IsDeactivateRedundantApn(&slot));
    // The first token has its place already, so this one goes into the second and is not answered
    // yet.
    ProcDeactivateRedundantApn(&slot, &second);
    EXPECT_TRUE(Records().answers.empty());
    // Both places are taken now, so the third request gets its answer at once and the second token
    // stays where it is.
    ProcDeactivateRedundantApn(&slot, &third);
    EXPECT_EQ(AnswersOf(&third), 1u);
    EXPECT_EQ(slot.rilToken2, &second);
    // The end of the running deactivation answers both waiting requests with success; the free
    // that follows adds no further answer.
    RspCompletedRequest(&slot, VRIL_E_SUCCESS);
    FreePdpContext(0);
    EXPECT_EQ(AnswersOf(&first), 1u);
    EXPECT_EQ(AnswersOf(&second), 1u);
    EXPECT_EQ(AnswerOf(&second)->error, VRIL_E_SUCCESS);
}

} // namespace
