// SET_INITIAL_ATTACH_APN (111), SET_DATA_PROFILE (128), MODIFY_DATA_PROFILE
// (546), GET_DATA_PROFILE (549) and the modem-1 PS scene: the exact
// commands the modem receives, the answers and the attach-APN parameters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_host_fixture.h"
#include "data_services.h"
#include "ril_platform.h"
#include "request_payloads.h"
#include "vril_request_ids.h"

namespace {

// The modem's usual answer for cid 0: type IP and APN "oldapn". A request for "newapn" differs
// from it and so leads to a write.
const char *const kCid0 = "+CGDCONT: 0,\"IP\",\"oldapn\",\"0.0.0.0\",0,0,0,0,0,0";
// Authentication type 0 with two empty strings. In this answer the password stands before the user
// name, which AuthTypeThreeMatchesTheModemsOne relies on.
const char *const kAuth0 = "^AUTHDATA: 0,0,\"\",\"\"";
// The order matters: AttachParams() returns the values in it, and tests preset them by index. 0
// and 1 are the current APN and protocol, 2 and 3 the old ones.
const char *const kKeys[] = { "persist.vendor.ril.data.apn.cur_attach_apn", "persist.vendor.ril.data.apn.cur_attach_proto",
    "persist.vendor.ril.data.apn.old_attach_apn", "persist.vendor.ril.data.apn.old_attach_proto" };

// A parameter that is not set and one that is set to nothing both come back as "", so a test
// cannot tell them apart.
std::string Param(const char *key)
{
    char value[PROPERTY_VALUE_MAX] = {0};
    property_get(key, value, "");
    return value;
}

std::vector<std::string> AttachParams()
{
    std::vector<std::string> out;
    for (const char *key : kKeys) {
        out.push_back(Param(key));
    }
    return out;
}

// Tests fill params_ first, then call StartModem(), then send requests through Attach() or Send()
// and compare the error with the commands sent. The modem's rules answer with fixed texts: a
// profile written by one request does not show up in the next AT+CGDCONT? until the test calls
// ModemHolds().
class DataProfiles : public datatest::DataHostTest {
protected:
    void StartModem(const std::string &cid0 = kCid0, const std::string &auth = kAuth0)
    {
        Start();
        // The number of this rule is kept because ModemHolds() has to take the rule out again.
        cgdcont_ = modem_->Answer("AT+CGDCONT?", { cid0, "OK" });
        modem_->Answer("AT^AUTHDATA?", { auth, "OK" });
        modem_->Answer("AT+CGREG?", { "+CGREG: 0,1", "OK" });
    }
    void ModemHolds(const std::string &cid0)
    {
        // The old rule goes first, so that only the new text answers. StartModem() must have run
        // before, since cgdcont_ is -1 until then.
        modem_->RemoveRule(cgdcont_);
        cgdcont_ = modem_->Answer("AT+CGDCONT?", { cid0, "OK" });
    }
    // The request's answer and the commands it sent.
    std::pair<int32_t, std::vector<std::string>> Send(int32_t id, const void *data, size_t len, int modem = 0)
    {
        // Counted before the request is made, so that commands from the start and from earlier
        // requests stay out of the result.
        size_t from = modem_->CommandCount();
        auto done = host_->WaitCompletion(host_->Request(id, data, len, modem));
        // EXPECT and not ASSERT, because ASSERT_TRUE cannot be used in a function that returns a
        // value. A request without an answer gives -1, an error no test here expects.
        EXPECT_TRUE(done);
        // The requests of this file run on channel 0 of a four-channel modem.
        return { done ? done->error : -1, CommandsFrom(from, modem, 0) };
    }
    // The payload is the structure itself and its strings are only pointed to, so they must stay
    // valid until Send() returns. info is a copy, which lets callers pass the result of
    // AttachInfo() directly.
    std::pair<int32_t, std::vector<std::string>> Attach(InitialAttachApnInfo info, int modem = 0)
    {
        return Send(VRIL_REQUEST_SET_INITIAL_ATTACH_APN, &info, sizeof(info), modem);
    }
    int cgdcont_ = -1;
};

// The casts are needed because the fields are plain char pointers; the structure borrows the
// strings and owns none of them. The roaming protocol is fixed to "IP" here, and a test that needs
// another one sets it afterwards.
InitialAttachApnInfo AttachInfo(const char *apn, const char *protocol = "IP", int32_t authType = 0,
    const char *user = nullptr, const char *password = nullptr)
{
    InitialAttachApnInfo info {};
    info.apn = const_cast<char *>(apn);
    info.protocol = const_cast<char *>(protocol);
    info.roamingProtocol = const_cast<char *>("IP");
    info.authType = authType;
    info.username = const_cast<char *>(user);
    info.password = const_cast<char *>(password);
    return info;
}

TEST_F(DataProfiles, AttachApnRewritesTheProfileAndRecordsBoth)
{
    StartModem();
    auto [error, commands] = Attach(AttachInfo("newapn"));
    EXPECT_EQ(error, 0);
    // The first two reads serve the comparison. As the modem holds "oldapn", the profile is read
    // again, then written together with its authentication. The list is compared as a whole, so an
    // added, missing or reordered command fails the test.
    EXPECT_EQ(commands, std::vector<std::string>({ "AT+CGDCONT?", "AT^AUTHDATA?", "AT^ROAMPDPTYPE=0,\"IP\"",
        "AT+CGDCONT?", "AT+CGDCONT=0,\"IP\",\"newapn\",,,,,0,0,0", "AT^AUTHDATA=0,0,\"\",\"\",\"\"", "AT+CGDCONT?",
        "AT+CGREG?" }));
    EXPECT_EQ(AttachParams(), std::vector<std::string>({ "newapn", "IP", "oldapn", "IP" }));
    // The same request against the profile the modem now holds writes nothing.
    ModemHolds("+CGDCONT: 0,\"IP\",\"newapn\",\"0.0.0.0\",0,0,0,0,0,0");
    std::tie(error, commands) = Attach(AttachInfo("newapn"));
    EXPECT_EQ(error, 0);
    // The roaming type is sent again even though the profile matches; what drops out is everything
    // from the second read on.
    EXPECT_EQ(commands, std::vector<std::string>({ "AT+CGDCONT?", "AT^AUTHDATA?", "AT^ROAMPDPTYPE=0,\"IP\"" }));
    // The old APN must still be "oldapn". Had the matching request recorded "newapn" as the old
    // one, the profile to go back to would be lost.
    EXPECT_EQ(AttachParams(), std::vector<std::string>({ "newapn", "IP", "oldapn", "IP" }));
}

// The re-attach decision: overseas or home-CL mode not "false", then +CGREG status and last technology.
TEST_F(DataProfiles, ReattachOnlyOutsideTheDefaultModes)
{
    params_ = { { "persist.vendor.ril.network.mode.overseas", "true" } };
    StartModem();
    auto [error, commands] = Attach(AttachInfo("newapn"));
    EXPECT_EQ(error, 0);
    // Guards the end() - 2 below, which is undefined for a list of fewer than two commands, and so
    // has to stop the test.
    ASSERT_GE(commands.size(), 2u);
    // Only the tail is compared: the detach has to come directly before the attach, and both after
    // the profile commands.
    EXPECT_EQ(std::vector<std::string>(commands.end() - 2, commands.end()),
        std::vector<std::string>({ "AT^CGCATT=0,3", "AT^CGCATT=1,3" }));
}

TEST_F(DataProfiles, EmptyApnRestoresTheOldProfileOnlyWhenTheModemHoldsOurs)
{
    // The state an earlier request for "newapn" would have left behind. The modem's APN below
    // equals the recorded current one, and this match is what allows the restore.
    params_ = { { kKeys[0], "newapn" }, { kKeys[1], "IP" }, { kKeys[2], "oldapn" }, { kKeys[3], "IP" } };
    StartModem("+CGDCONT: 0,\"IP\",\"newapn\",\"0.0.0.0\",0,0,0,0,0,0");
    auto [error, commands] = Attach(AttachInfo(""));
    EXPECT_EQ(error, 0);
    EXPECT_NE(std::find(commands.begin(), commands.end(), "AT+CGDCONT=0,\"IP\",\"oldapn\",,,,,0,0,0"),
        commands.end());
    // A restore uses the record up: all four values are emptied, not only the old pair.
    EXPECT_EQ(AttachParams(), std::vector<std::string>({ "", "", "", "" }));
    // Nothing recorded now: the next empty request restores nothing.
    std::tie(error, commands) = Attach(AttachInfo(""));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(commands, std::vector<std::string>({ "AT+CGDCONT?", "AT^AUTHDATA?" }));
}

TEST_F(DataProfiles, NvMatchingAnswersTwoWithoutCommands)
{
    // With this parameter set the request ends before its first read, so not even AT+CGDCONT? goes
    // out, although the APN differs from the modem's.
    params_ = { { "persist.odm.ril.nv_bin_loaded_m0", "true" } };
    StartModem();
    auto [error, commands] = Attach(AttachInfo("newapn"));
    EXPECT_EQ(error, 2);
    EXPECT_TRUE(commands.empty());
}

// Host texts that may not reach a command line, and a recorded old APN that may not either.
TEST_F(DataProfiles, RefusedStringsSendNothing)
{
    // The recorded current APN matches the modem's, so at the end of the test the quote in the old
    // APN is the one thing that can hold back the restore.
    params_ = { { kKeys[0], "newapn" }, { kKeys[1], "IP" }, { kKeys[2], "old\"apn" }, { kKeys[3], "IP" } };
    StartModem("+CGDCONT: 0,\"IP\",\"newapn\",\"0.0.0.0\",0,0,0,0,0,0");
    // A quote would end the quoted string early, and a carriage return would end the command. The
    // last literal is split because a hex escape takes in all hex digits that follow: "\x1ab"
    // would be read as one escape.
    const std::string bad[] = { "a\"b", "a\rb", "a\nb", "a\x1a" "b" };
    // The test shows that 101 characters are too many, but not where the limit lies.
    const std::string longApn(101, 'a');
    for (const auto &text : bad) {
        const char *t = text.c_str();
        // Each entry has the bad text in one field, in the order APN, protocol, user name,
        // password. The rest is valid, so a refusal can be traced to that field.
        const InitialAttachApnInfo infos[] = { AttachInfo(t), AttachInfo("apn", t), AttachInfo("apn", "IP", 1, t, "pw"),
            AttachInfo("apn", "IP", 1, "user", t) };
        for (const auto &info : infos) {
            auto [error, commands] = Attach(info);
            EXPECT_EQ(error, VRIL_E_INVALID_ARGUMENTS);
            EXPECT_TRUE(commands.empty());
        }
        InitialAttachApnInfo roaming = AttachInfo("apn");
        roaming.roamingProtocol = const_cast<char *>(t);
        EXPECT_EQ(Attach(roaming).first, VRIL_E_INVALID_ARGUMENTS);
        DataProfileInfo profile {};
        profile.profileId = 1;
        profile.apn = const_cast<char *>(t);
        // This request takes an array of pointers to profiles, so the length passed is that of the
        // pointers, 8 bytes for one profile on a 64-bit build, and not that of the structure.
        const DataProfileInfo *list[] = { &profile };
        auto sent = Send(VRIL_REQUEST_SET_DATA_PROFILE, list, sizeof(list));
        EXPECT_EQ(sent.first, VRIL_E_INVALID_ARGUMENTS);
        EXPECT_TRUE(sent.second.empty());
        // The text entries: APN, user name, password and protocol. Entries 0, 1, 2 and 6 hold
        // numbers and are not tried here.
        for (size_t entry : { 3u, 4u, 5u, 7u }) {
            // Built anew for each entry, so that the bad text of the previous round is gone.
            const char *strings[8] = { "0", "0", "0", "apn", "user", "pw", "1", "IP" };
            strings[entry] = t;
            sent = Send(VRIL_REQUEST_MODIFY_DATA_PROFILE, strings, sizeof(strings));
            EXPECT_EQ(sent.first, VRIL_E_INVALID_ARGUMENTS) << entry;
            EXPECT_EQ(sent.second, std::vector<std::string>()) << entry;
        }
    }
    // "IPX" shows that beginning with a known protocol is not enough, and "ip" that the comparison
    // is case-sensitive.
    for (const char *protocol : { "IPX", "ip" }) {
        auto [error, commands] = Attach(AttachInfo("apn", protocol));
        EXPECT_EQ(error, VRIL_E_INVALID_ARGUMENTS) << protocol;
        EXPECT_TRUE(commands.empty());
    }
    EXPECT_EQ(Attach(AttachInfo(longApn.c_str())).first, VRIL_E_INVALID_ARGUMENTS);
    // The stored old APN: the restore is skipped, the request answers 0.
    auto [error, commands] = Attach(AttachInfo(""));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(commands, std::vector<std::string>({ "AT+CGDCONT?", "AT^AUTHDATA?" }));
}

// Edge cases of the comparison and of the authentication.
TEST_F(DataProfiles, AuthTypeThreeMatchesTheModemsOne)
{
    // The host asks for type 3 and the modem reports type 1 with the same user name and password.
    // The two count as equal, so neither the profile nor the authentication is written.
    StartModem("+CGDCONT: 0,\"IP\",\"apn\",\"0.0.0.0\",0,0,0,0,0,0", "^AUTHDATA: 0,1,\"pw\",\"user\"");
    auto [error, commands] = Attach(AttachInfo("apn", "IP", 3, "user", "pw"));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(commands, std::vector<std::string>({ "AT+CGDCONT?", "AT^AUTHDATA?", "AT^ROAMPDPTYPE=0,\"IP\"" }));
}

TEST_F(DataProfiles, PcscfMarkerKeepsTheModemsValues)
{
    // The answer has a line for cid 1 only, so there are no values of cid 0 to keep. The write
    // then ends in 0,1,0, and the PCSCF suffix is cut from the type.
    StartModem("+CGDCONT: 1,\"IP\",\"x\",\"0.0.0.0\",0,0,0,0,0,0");
    auto [error, commands] = Attach(AttachInfo("ims", "IPV4V6PCSCF"));
    EXPECT_EQ(error, 0);
    EXPECT_NE(std::find(commands.begin(), commands.end(), "AT+CGDCONT=0,\"IPV4V6\",\"ims\",,,,,0,1,0"), commands.end());
    // Now cid 0 is there and its last three numbers are 1,0,1. The write has to repeat them in
    // place of 0,1,0.
    ModemHolds("+CGDCONT: 0,\"IP\",\"x\",\"0.0.0.0\",0,0,0,1,0,1");
    std::tie(error, commands) = Attach(AttachInfo("ims", "IPV4V6PCSCF"));
    EXPECT_NE(std::find(commands.begin(), commands.end(), "AT+CGDCONT=0,\"IPV4V6\",\"ims\",,,,,1,0,1"), commands.end());
}

// A user name without a password: the full form only when the parameter allows it.
class UserWithoutPassword : public DataProfiles, public ::testing::WithParamInterface<std::pair<const char *, const char *>> {};

TEST_P(UserWithoutPassword, CountsOnlyWhenAllowed)
{
    params_ = { { "const.vendor.ril.data.conn.zv_allow_pdp_auth", GetParam().first } };
    StartModem();
    // The password is a null pointer here, not an empty string.
    auto [error, commands] = Attach(AttachInfo("newapn", "IP", 1, "user", nullptr));
    EXPECT_EQ(error, 0);
    EXPECT_NE(std::find(commands.begin(), commands.end(), GetParam().second), commands.end()) << GetParam().first;
}

// In the command the user name is the last string. When it does not count, the type falls back
// from 1 to 0 as well, and all three strings are empty.
INSTANTIATE_TEST_SUITE_P(Allow, UserWithoutPassword, ::testing::Values(
    std::make_pair("true", "AT^AUTHDATA=0,1,\"\",\"\",\"user\""),
    std::make_pair("false", "AT^AUTHDATA=0,0,\"\",\"\",\"\"")),
    [](const ::testing::TestParamInfo<std::pair<const char *, const char *>> &info) {
        // The first value also names the test, so it must stay unique and made of letters and
        // digits.
        return std::string(info.param.first);
    });

// The modem-1 PS scene with its switch: scene 0 waits for the last active slot.
class PsScene : public DataProfiles, public ::testing::WithParamInterface<int> {};

TEST_P(PsScene, FollowsTheSceneAndTheFreedSlot)
{
    const int modem = GetParam();
    params_ = { { "const.vendor.ril.data.conn.disable_m1_gw_ps_attach", "true" } };
    testkit::ModemOptions options;
    options.modems = 2;
    // Start() is called directly because the options have to ask for a second modem. StartModem()
    // takes none, so the +CGREG answer is added here.
    Start(options);
    modem_->Answer("AT+CGREG?", { "+CGREG: 0,2", "OK" });
    size_t from = modem_->CommandCount();
    // A call is up on the modem: its first slot is connected.
    EXPECT_TRUE(testkit::OnCommandThread(modem, 0, [] {
        // The table and scene calls name no modem, so they run on a command thread of the modem
        // under test. The table is touched with its guard held.
        PdpMutexGuard lock(GetOstrelModemId());
        GetPdpContextTbl()[0].cid = 1;
        GetPdpContextTbl()[0].state = PDP_STATE_CONNECTED;
    }));
    EXPECT_TRUE(testkit::OnCommandThread(modem, 0, [] { SetM1PsScene(0); }));
    // An empty job gives work queued by the one before it time to run, so that a command sent too
    // early would be seen below.
    EXPECT_TRUE(testkit::OnCommandThread(modem, 0, [] {}));
    // Nothing may be sent yet on either modem: scene 0 is put off while the slot is connected.
    EXPECT_EQ(CommandsFrom(from, modem, 0), std::vector<std::string>());
    EXPECT_TRUE(testkit::OnCommandThread(modem, 0, [] {
        PdpMutexGuard lock(GetOstrelModemId());
        // Frees the only active slot, which releases the scene that was put off: on modem 1
        // AT^PSSCENE=0,1 follows without another SetM1PsScene() call.
        FreePdpContext(0);
    }));
    if (modem == 1) {
        EXPECT_EQ(CommandsFrom(from, modem, 0), std::vector<std::string>({ "AT^PSSCENE=0,1" }));
    } else {
        EXPECT_EQ(CommandsFrom(from, modem, 0), std::vector<std::string>());
    }
    from = modem_->CommandCount();
    EXPECT_TRUE(testkit::OnCommandThread(modem, 0, [] { SetM1PsScene(1); }));
    EXPECT_TRUE(testkit::OnCommandThread(modem, 0, [] {}));
    // Scene 1 does not wait for anything, and the attach is sent after the registration has been
    // read. Modem 0 stays silent throughout, although the parameter is set.
    if (modem == 1) {
        EXPECT_EQ(CommandsFrom(from, modem, 0),
            std::vector<std::string>({ "AT^PSSCENE=1,0", "AT+CGREG?", "AT^CGCATT=1,1" }));
    } else {
        EXPECT_EQ(CommandsFrom(from, modem, 0), std::vector<std::string>());
    }
}

INSTANTIATE_TEST_SUITE_P(Modem, PsScene, ::testing::Values(1, 0));

TEST_F(DataProfiles, EsmCureFillsOrDeletesCidEleven)
{
    params_ = { { "persist.vendor.ril.data.cure.esmflag_state0", "0" } };
    StartModem();
    auto [error, commands] = Attach(AttachInfo("newapn"));
    EXPECT_EQ(error, 0);
    // With the value "0" a missing cid 11 is filled with an empty APN, and its authentication is
    // written along with it.
    EXPECT_NE(std::find(commands.begin(), commands.end(), "AT+CGDCONT=11,\"IP\",\"\",,,,,0,0,0"), commands.end());
    EXPECT_NE(std::find(commands.begin(), commands.end(), "AT^AUTHDATA=11,0,\"\",\"\",\"\""), commands.end());
    // cid 11 already holds an APN: nothing more for it.
    ModemHolds(std::string(kCid0) + "\r\n+CGDCONT: 11,\"IP\",\"esm\",\"0.0.0.0\",0,0,0,0,0,0");
    std::tie(error, commands) = Attach(AttachInfo("newapn2"));
    // The prefix covers both the filling and the deleting form of the command. cid 0 still reads
    // "oldapn", so the request does differ from the modem's profile.
    EXPECT_EQ(std::count_if(commands.begin(), commands.end(),
        [](const std::string &c) { return c.rfind("AT+CGDCONT=11", 0) == 0; }), 0);
    // Changed while the host is running: the next request must see the new value without a
    // restart.
    property_set("persist.vendor.ril.data.cure.esmflag_state0", "1");
    ModemHolds(kCid0);
    std::tie(error, commands) = Attach(AttachInfo("newapn3"));
    // AT+CGDCONT with nothing but a cid deletes that profile. It is sent even though the modem's
    // answer lists no cid 11.
    EXPECT_NE(std::find(commands.begin(), commands.end(), "AT+CGDCONT=11"), commands.end());
}

TEST_F(DataProfiles, SetDataProfileWritesProfileOneOnly)
{
    StartModem();
    DataProfileInfo one {};
    one.profileId = 1;
    one.apn = const_cast<char *>("cmnet");
    one.protocol = const_cast<char *>("IP");
    DataProfileInfo five {};
    five.profileId = 5;
    const DataProfileInfo *list[] = { &one, &five };
    auto [error, commands] = Send(VRIL_REQUEST_SET_DATA_PROFILE, list, sizeof(list));
    // The answer is 1 with profile 5 in the list, yet the command for profile 1 has gone out.
    // Profiles 2, 3 and 4 below answer 0.
    EXPECT_EQ(error, 1);
    EXPECT_EQ(commands, std::vector<std::string>({ "AT+CGDCONT=1,\"IP\",\"cmnet\",\"\",0,0,0,0,1,1" }));
    DataProfileInfo others[3] {};
    const DataProfileInfo *list2[] = { &others[0], &others[1], &others[2] };
    for (int i = 0; i < 3; ++i) {
        others[i].profileId = i + 2;
    }
    std::tie(error, commands) = Send(VRIL_REQUEST_SET_DATA_PROFILE, list2, sizeof(list2));
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(commands.empty());  // no slot holds cid 2, 3 or 4
}

// Turns the answer into one line of text. The strings are reached through pointers in the payload,
// so they are read here, in the decoder, and the test compares only the copy.
std::vector<std::string> DescribeProfile(const void *data, size_t len)
{
    // Any other size gives a text such as "len=40", which fails the comparison readably instead of
    // reading past the end.
    if (data == nullptr || len != 48) {
        return { "len=" + std::to_string(len) };
    }
    const auto *bytes = static_cast<const uint8_t *>(data);
    // memcpy() avoids reading a pointer through a cast byte address. A null pointer becomes
    // "NULL", which keeps it apart from an empty string.
    auto text = [bytes](size_t offset) {
        const char *p = nullptr;
        memcpy(&p, bytes + offset, sizeof(p));
        return p == nullptr ? std::string("NULL") : std::string(p);
    };
    int32_t auth = 0;
    // The offsets are those of a 64-bit build: the number takes bytes 16 to 19, and the next
    // pointer starts at 24 because of its alignment.
    memcpy(&auth, bytes + 16, sizeof(auth));
    return { text(0) + "|" + text(8) + "|" + std::to_string(auth) + "|" + text(24) + "|" + text(32) };
}

TEST_F(DataProfiles, GetDataProfileWithoutCredentials)
{
    Start();
    modem_->Answer("AT+CGDCONT?", { kCid0, "OK" });
    // The refused read must not fail the request: the profile is still answered, with type 0 and
    // null pointers for user name and password.
    modem_->Answer("AT^AUTHDATA?", { "ERROR" });
    host_->SetCompletionDecoder(VRIL_REQUEST_GET_DATA_PROFILE, DescribeProfile);
    auto done = host_->WaitCompletion(host_->Request(VRIL_REQUEST_GET_DATA_PROFILE, nullptr, 0, 0));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, 0);
    EXPECT_EQ(done->bytes.size(), 48u);
    EXPECT_EQ(done->decoded, std::vector<std::string>({ "IP|oldapn|0|NULL|NULL" }));
}

TEST_F(DataProfiles, ModifyDataProfileNeedsEightEntries)
{
    params_ = { { "persist.odm.ril.dovetel_mode", "LGU_PLUS_MODE" } };
    StartModem("+CGDCONT: 3,\"IP\",\"x\",\"0.0.0.0\",0,0,0,0,0,0");
    const char *seven[7] = { "0", "0", "0", "apn", "", "", "0" };
    auto [error, commands] = Send(VRIL_REQUEST_MODIFY_DATA_PROFILE, seven, sizeof(seven));
    EXPECT_EQ(error, 2);
    EXPECT_TRUE(commands.empty());
    // The ninth entry chooses the profile: with "3" the write goes to cid 3, although the first
    // entry is "0".
    const char *nine[9] = { "0", "0", "0", "apn", "", "", "0", "IP", "3" };
    std::tie(error, commands) = Send(VRIL_REQUEST_MODIFY_DATA_PROFILE, nine, sizeof(nine));
    EXPECT_EQ(error, 0);
    EXPECT_NE(std::find(commands.begin(), commands.end(), "AT+CGDCONT=3,\"IP\",\"apn\",,,,,0,0,0"), commands.end());
    // Nine entries, but the last is null: answered 2 like the short list, before anything is sent.
    const char *noCid[9] = { "0", "0", "0", "apn", "", "", "0", "IP", nullptr };
    std::tie(error, commands) = Send(VRIL_REQUEST_MODIFY_DATA_PROFILE, noCid, sizeof(noCid));
    EXPECT_EQ(error, 2);
    EXPECT_TRUE(commands.empty());
}

} // namespace
