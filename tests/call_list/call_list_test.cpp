// The current-call requests end to end: the modem's "^CLCC:" answers with
// the "^CNAP:" and "^CLPR:" follow-ups become the CS and IMS call records
// the host reads, and the priorities of the calls reach the modem.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "call_services.h"
#include "fake_host.h"
#include "ril_core.h"
#include "scripted_modem.h"
#include "testkit_gtest.h"
#include "vril_request_ids.h"

using namespace testkit;

namespace {

// A record copied while the host call lends it, with its strings.
template <typename Record>
struct Decoded {
    Record record {};
    std::string number;
    std::string name;
    std::string clprNumber;
};

std::string Text(const char *text)
{
    return text == nullptr ? kNullString : text;
}

const char *ClprNumberOf(const CallInfo &) { return nullptr; }
const char *ClprNumberOf(const CallInfoV1_2 &record) { return record.clprNumber; }
const char *ClprNumberOf(const ImsCall &record) { return record.clprNumber; }
const CallInfo &BaseOf(const CallInfo &record) { return record; }
const CallInfo &BaseOf(const CallInfoV1_2 &record) { return record.call; }

template <typename Record>
std::vector<std::string> EncodeRecord(const Record &record, const char *number, const char *name)
{
    std::string raw(reinterpret_cast<const char *>(&record), sizeof(record));
    return { raw, Text(number), Text(name), Text(ClprNumberOf(record)) };
}

// Each record as four strings: its bytes, number, name, clprNumber.
template <typename Record>
Decoder RecordDecoder()
{
    return [](const void *data, size_t len) {
        std::vector<std::string> out;
        auto *const *calls = static_cast<Record *const *>(data);
        for (size_t k = 0; data != nullptr && k < len / sizeof(void *); ++k) {
            const Record &record = *calls[k];
            std::vector<std::string> parts;
            if constexpr (std::is_same_v<Record, ImsCall>) {
                parts = EncodeRecord(record, record.number, record.name);
            } else {
                parts = EncodeRecord(record, BaseOf(record).number, BaseOf(record).name);
            }
            out.insert(out.end(), parts.begin(), parts.end());
        }
        return out;
    };
}

template <typename Record>
std::vector<Decoded<Record>> Records(const Completion &done)
{
    std::vector<Decoded<Record>> records;
    for (size_t i = 0; i + 3 < done.decoded.size(); i += 4) {
        Decoded<Record> d;
        std::memcpy(&d.record, done.decoded[i].data(), sizeof(Record));
        d.number = done.decoded[i + 1];
        d.name = done.decoded[i + 2];
        d.clprNumber = done.decoded[i + 3];
        records.push_back(d);
    }
    return records;
}

std::vector<std::string> CommandsFrom(const ScriptedModem &modem, const std::string &prefix, size_t from = 0)
{
    std::vector<std::string> texts;
    for (const Command &command : modem.Commands()) {
        if (command.index >= from && command.text.rfind(prefix, 0) == 0) {
            texts.push_back(command.text);
        }
    }
    return texts;
}

class CallList : public testing::Test {
protected:
    void Start(bool parallelCalls = false)
    {
        if (parallelCalls) {
            modem_.SetParam("persist.ril.is_support_parall_call", "true");
        }
        host_.SetCompletionDecoder(VRIL_REQUEST_GET_CURRENT_CALLS, RecordDecoder<CallInfo>());
        host_.SetCompletionDecoder(VRIL_REQUEST_EXT_GET_CURRENT_CALLS_V1_2, RecordDecoder<CallInfoV1_2>());
        for (int32_t id : { VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS, VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS_ALT,
                 VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS_V1_2, VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS_V1_3,
                 VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS_ALT2 }) {
            host_.SetCompletionDecoder(id, RecordDecoder<ImsCall>());
        }
        ASSERT_NE(host_.Start(), nullptr);
        ASSERT_TRUE(WaitInitialised(host_, modem_));
    }

    Completion Ask(int32_t requestId)
    {
        void *token = host_.Request(requestId, nullptr, 0, 0);
        auto done = host_.WaitCompletion(token);
        EXPECT_TRUE(done.has_value());
        return done.value_or(Completion {});
    }

    void TearDown() override { EXPECT_TRUE(NoHostFaults(host_)); }

    ScriptedModem modem_ { ModemOptions { .modems = 1 } };
    FakeHost host_;
};

// An active CS call dialled out, an incoming CS call with its calling name
// and connected line, and an IMS call that the CS list leaves out.
const std::vector<std::string> kMixedClcc = {
    "^CLCC: 1,0,0,0,0,0,0,0,\"13912345678\",129,\"\",\"Alice\"",
    "^CLCC: 2,1,1,0,0,1,0,0,\"+8613012345678\",145,\"426F62\"",
    "^CLCC: 3,1,4,0,0,0,0,0,\"+8613012345678\",145,\"\"",
    "OK",
};

TEST_F(CallList, CsListLeavesImsCallsOutAndCompletesIncomingCalls)
{
    Start();
    modem_.Answer("AT^CLCC?", kMixedClcc);
    modem_.Answer("AT^CNAP?", { "^CNAP: \"004300610072006C\",1", "OK" });
    modem_.Answer("AT^CLPR=3", { "^CLPR: 0,1,\"+8613012345678\",145,\"\",0,1", "OK" });
    size_t from = modem_.CommandCount();
    Completion done = Ask(VRIL_REQUEST_GET_CURRENT_CALLS);
    ASSERT_EQ(done.error, VRIL_E_SUCCESS);
    EXPECT_EQ(done.bytes.size(), 2 * sizeof(void *));
    auto calls = Records<CallInfo>(done);
    ASSERT_EQ(calls.size(), 2u);

    const CallInfo &active = calls[0].record;
    EXPECT_EQ(active.state, CALL_STATE_ACTIVE);
    EXPECT_EQ(active.index, 1);
    EXPECT_EQ(active.toa, 129);
    EXPECT_EQ(active.isMT, 0);
    EXPECT_EQ(active.isVoice, 1);
    EXPECT_EQ(active.als, 0);
    EXPECT_EQ(active.isVoicePrivacy, 0);
    EXPECT_EQ(active.uusInfo, nullptr);
    EXPECT_EQ(calls[0].number, "13912345678");
    EXPECT_EQ(calls[0].name, "Alice");

    const CallInfo &incoming = calls[1].record;
    EXPECT_EQ(incoming.state, CALL_STATE_INCOMING);
    EXPECT_EQ(incoming.index, 3);
    EXPECT_EQ(incoming.isMT, 1);
    EXPECT_EQ(incoming.numberPresentation, 1);
    EXPECT_EQ(incoming.namePresentation, 1);
    EXPECT_EQ(calls[1].name, "Carl");
    // Only the incoming CS call is followed up; the IMS call of index 2 is not.
    EXPECT_EQ(CommandsFrom(modem_, "AT^C", from),
        (std::vector<std::string> { "AT^CLCC?", "AT^CNAP?", "AT^CLPR=3" }));
}

TEST_F(CallList, SecondFormCarriesTheConnectedLine)
{
    Start();
    modem_.Answer("AT^CLCC?", kMixedClcc);
    modem_.Answer("AT^CNAP?", { "ERROR" });
    modem_.Answer("AT^CLPR=3", { "^CLPR: 1,-1,\"+8613012345678\",145,\"\",0,1", "OK" });
    Completion done = Ask(VRIL_REQUEST_EXT_GET_CURRENT_CALLS_V1_2);
    ASSERT_EQ(done.error, VRIL_E_SUCCESS);
    auto calls = Records<CallInfoV1_2>(done);
    ASSERT_EQ(calls.size(), 2u);
    // An outgoing call keeps the presets.
    EXPECT_EQ(calls[0].record.clprToa, 128);
    EXPECT_EQ(calls[0].record.clprPresentation, 0);
    EXPECT_EQ(calls[0].clprNumber, kNullString);
    // The failed calling-name query leaves the name as the list gave it.
    EXPECT_EQ(calls[1].name, kNullString);
    EXPECT_EQ(calls[1].record.call.namePresentation, 0);
    EXPECT_EQ(calls[1].record.call.numberPresentation, 2); // pi 1, cli -1
    EXPECT_EQ(calls[1].clprNumber, "+8613012345678");
    EXPECT_EQ(calls[1].record.clprToa, 145);
    EXPECT_EQ(calls[1].record.clprPresentation, 1);
}

TEST_F(CallList, ImsListDecodesNamesAndReadsTheConnectedLine)
{
    Start();
    modem_.Answer("AT^CLCC?", {
        "^CLCC: 1,0,0,0,0,1,0,0,\"13912345678\",129,\"4A6F686E\",1,2,3,4,5,6,7,8",
        "^CLCC: 2,1,5,0,0,1,0,0,\"+8613012345678\",145,\"41C328\"",
        "^CLCC: 3,1,4,1,0,0,0,0,\"\",129",
        "OK",
    });
    modem_.Answer("AT^CLPR=2", { "^CLPR: 0,0,\"+8613012345678\",145,\"\",0,1", "OK" });
    modem_.Answer("AT^CLPR=3", { "ERROR" });
    for (int32_t id : { VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS, VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS_ALT,
             VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS_V1_2, VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS_V1_3,
             VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS_ALT2 }) {
        Completion done = Ask(id);
        ASSERT_EQ(done.error, VRIL_E_SUCCESS) << id;
        auto calls = Records<ImsCall>(done);
        ASSERT_EQ(calls.size(), 3u) << id;
        EXPECT_EQ(calls[0].name, "John");
        EXPECT_EQ(calls[0].record.callDomain, CALL_DOMAIN_IMS);
        EXPECT_EQ((std::vector<int32_t> { calls[0].record.extra1, calls[0].record.extra2, calls[0].record.extra3,
                      calls[0].record.extra4, calls[0].record.extra5, calls[0].record.extra6, calls[0].record.extra7,
                      calls[0].record.extra8 }),
            (std::vector<int32_t> { 1, 2, 3, 4, 5, 6, 7, 8 }));
        EXPECT_EQ(calls[0].clprNumber, kNullString); // outgoing: no "^CLPR:" query
        // Invalid UTF-8 keeps only its valid beginning.
        EXPECT_EQ(calls[1].name, "A");
        EXPECT_EQ(calls[1].record.state, CALL_STATE_WAITING);
        EXPECT_EQ(calls[1].record.numberPresentation, 2); // pi 0, cli 0
        EXPECT_EQ(calls[1].clprNumber, "+8613012345678");
        EXPECT_EQ(calls[1].record.clprToa, 145);
        EXPECT_EQ(calls[1].record.clprPresentation, 1);
        EXPECT_EQ(calls[1].record.extra1, -1);
        EXPECT_EQ(calls[1].record.extra6, -1);
        // A CS call in the IMS list; its failed "^CLPR:" query keeps the defaults.
        EXPECT_EQ(calls[2].record.callDomain, CALL_DOMAIN_CS);
        EXPECT_EQ(calls[2].record.isVoice, 0);
        EXPECT_EQ(calls[2].number, "");
        EXPECT_EQ(calls[2].record.numberPresentation, 0);
        EXPECT_EQ(calls[2].clprNumber, kNullString);
    }
}

// A record with its pointers cleared, as bytes: every byte the host reads
// but the fields a test sets must be 0 (the CS record's uusInfo included).
void ClearPointers(CallInfo &record)
{
    record.number = nullptr;
    record.name = nullptr;
}
void ClearPointers(CallInfoV1_2 &record)
{
    ClearPointers(record.call);
    record.clprNumber = nullptr;
}
void ClearPointers(ImsCall &record)
{
    record.number = nullptr;
    record.name = nullptr;
    record.clprNumber = nullptr;
}
template <typename Record>
std::string BytesOf(Record record)
{
    ClearPointers(record);
    return std::string(reinterpret_cast<const char *>(&record), sizeof(record));
}

TEST_F(CallList, RecordBytesHoldOnlyTheirFields)
{
    Start();
    int rule = modem_.Answer("AT^CLCC?", { "^CLCC: 3,1,4,0,1,0,0,0,\"+8613012345678\",145,\"\",\"Carl\"", "OK" });
    modem_.Answer("AT^CNAP?", { "^CNAP: \"0042006F0062\",1", "OK" });
    modem_.Answer("AT^CLPR=", { "^CLPR: 0,1,\"+8613012345679\",145,\"\",0,1", "OK" });

    CallInfo cs {};
    cs.state = CALL_STATE_INCOMING;
    cs.index = 3;
    cs.toa = 145;
    cs.isMpty = 1;
    cs.isMT = 1;
    cs.isVoice = 1;
    cs.numberPresentation = 1; // pi 0, cli 1
    cs.namePresentation = 1;
    Completion done = Ask(VRIL_REQUEST_GET_CURRENT_CALLS);
    ASSERT_EQ(done.error, VRIL_E_SUCCESS);
    auto calls = Records<CallInfo>(done);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(BytesOf(calls[0].record), BytesOf(cs));
    EXPECT_EQ(calls[0].number, "+8613012345678");
    EXPECT_EQ(calls[0].name, "Bob"); // the calling name replaces the list's text

    CallInfoV1_2 second {};
    second.call = cs;
    second.clprToa = 145;
    second.clprPresentation = 1;
    done = Ask(VRIL_REQUEST_EXT_GET_CURRENT_CALLS_V1_2);
    ASSERT_EQ(done.error, VRIL_E_SUCCESS);
    auto seconds = Records<CallInfoV1_2>(done);
    ASSERT_EQ(seconds.size(), 1u);
    EXPECT_EQ(BytesOf(seconds[0].record), BytesOf(second));
    EXPECT_EQ(seconds[0].clprNumber, "+8613012345679");

    modem_.RemoveRule(rule);
    modem_.Answer("AT^CLCC?",
        { "^CLCC: 5,1,0,1,0,1,2,1,\"13912345678\",129,\"4A6F686E\",1,2,3,4,5,6,7,8", "OK" });
    ImsCall ims {};
    ims.state = CALL_STATE_ACTIVE;
    ims.index = 5;
    ims.toa = 129;
    ims.isMT = 1;
    ims.numberPresentation = 1;
    ims.callType = 2;
    ims.callDomain = CALL_DOMAIN_IMS;
    ims.isEConf = 1;
    ims.extra1 = 1;
    ims.extra2 = 2;
    ims.extra3 = 3;
    ims.extra4 = 4;
    ims.extra5 = 5;
    ims.clprToa = 145;
    ims.clprPresentation = 1;
    ims.extra6 = 6;
    ims.extra7 = 7;
    ims.extra8 = 8;
    done = Ask(VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS);
    ASSERT_EQ(done.error, VRIL_E_SUCCESS);
    EXPECT_EQ(done.bytes.size(), sizeof(void *));
    auto imsCalls = Records<ImsCall>(done);
    ASSERT_EQ(imsCalls.size(), 1u);
    EXPECT_EQ(BytesOf(imsCalls[0].record), BytesOf(ims));
    EXPECT_EQ(imsCalls[0].number, "13912345678");
    EXPECT_EQ(imsCalls[0].name, "John");
    EXPECT_EQ(imsCalls[0].clprNumber, "+8613012345679");
}

// The call-domain state of modem 0 as {last call domain, IMS dial domain, SRVCC completed}.
std::vector<int32_t> DomainState()
{
    std::vector<int32_t> state;
    std::thread([&] {
        SetOstrelModemId(0);
        state = { GetLastCallDomainFlag(), GetImsDialDomainFlag(), GetIsSrvccCompletedFlag() };
    }).join();
    return state;
}

void SetDomainState(int32_t lastDomain, int32_t dialDomain, uint8_t srvccCompleted)
{
    std::thread([&] {
        SetOstrelModemId(0);
        SetLastCallDomainFlag(lastDomain);
        SetImsDialDomainFlag(dialDomain);
        SetIsSrvccCompletedFlag(srvccCompleted);
    }).join();
}

// The follow-ups never fail the list: every cut of a good "^CNAP:" and
// "^CLPR:" answer still gives the call, and nothing the cut lines held leaks.
TEST_F(CallList, CutFollowUpAnswersKeepTheCall)
{
    Start();
    modem_.Answer("AT^CLCC?", { "^CLCC: 3,1,4,0,0,0,0,0,\"+8613012345678\",145,\"\",\"Carl\"", "OK" });
    const std::string cnap = "^CNAP: \"0042006F0062\",1";
    const std::string clpr = "^CLPR: 1,-1,\"+8613012345679\",145,\"\",0,1";
    for (size_t n = 0; n <= std::max(cnap.size(), clpr.size()); ++n) {
        modem_.AnswerOnce("AT^CNAP?", { cnap.substr(0, std::min(n, cnap.size())), "OK" });
        modem_.AnswerOnce("AT^CLPR=", { clpr.substr(0, std::min(n, clpr.size())), "OK" });
        Completion done = Ask(VRIL_REQUEST_EXT_GET_CURRENT_CALLS_V1_2);
        ASSERT_EQ(done.error, VRIL_E_SUCCESS) << n;
        auto calls = Records<CallInfoV1_2>(done);
        ASSERT_EQ(calls.size(), 1u) << n;
        EXPECT_EQ(calls[0].number, "+8613012345678") << n;
        // A calling-name line without its validity leaves the list's name.
        EXPECT_EQ(calls[0].name, n < cnap.size() ? "Carl" : "Bob") << n;
    }
}

TEST_F(CallList, EmptyListsSucceedWithNoRecord)
{
    Start();
    modem_.Answer("AT^CLCC?", { "OK" });
    SetDomainState(CALL_DOMAIN_IMS, CALL_DOMAIN_IMS, 1);
    for (int32_t id : { VRIL_REQUEST_GET_CURRENT_CALLS, VRIL_REQUEST_EXT_GET_CURRENT_CALLS_V1_2 }) {
        Completion done = Ask(id);
        EXPECT_EQ(done.error, VRIL_E_SUCCESS) << id;
        EXPECT_TRUE(done.bytes.empty()) << id;
    }
    // Only the IMS list ends the domain state of the last call.
    EXPECT_EQ(DomainState(), (std::vector<int32_t> { CALL_DOMAIN_IMS, CALL_DOMAIN_IMS, 1 }));
    Completion done = Ask(VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS);
    EXPECT_EQ(done.error, VRIL_E_SUCCESS);
    EXPECT_TRUE(done.bytes.empty());
    EXPECT_EQ(DomainState(), (std::vector<int32_t> { 0, CALL_DOMAIN_CS, 0 }));
}

struct FailureCase {
    const char *what;
    std::vector<std::string> answer;
    std::vector<int32_t> requests;
};

const std::vector<std::string> kEightCalls = {
    "^CLCC: 1,0,0,0,0,1,0,0", "^CLCC: 2,0,1,0,0,1,0,0", "^CLCC: 3,0,1,0,0,1,0,0", "^CLCC: 4,0,1,0,0,1,0,0",
    "^CLCC: 5,0,1,0,0,1,0,0", "^CLCC: 6,0,1,0,0,1,0,0", "^CLCC: 7,0,1,0,0,1,0,0", "^CLCC: 8,0,1,0,0,1,0,0", "OK",
};

TEST_F(CallList, FailuresAnswerGenericFailure)
{
    Start();
    const FailureCase cases[] = {
        { "error final line", { "+CME ERROR: 100" },
            { VRIL_REQUEST_GET_CURRENT_CALLS, VRIL_REQUEST_EXT_GET_CURRENT_CALLS_V1_2,
                VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS } },
        { "bad state after a good CS call",
            { "^CLCC: 1,0,0,0,0,0,0,0,\"13912345678\",129,\"\",\"Alice\"", "^CLCC: 2,0,6,0,0,0,0,0", "OK" },
            { VRIL_REQUEST_GET_CURRENT_CALLS, VRIL_REQUEST_EXT_GET_CURRENT_CALLS_V1_2,
                VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS } },
        { "truncated line", { "^CLCC: 1,0,0,0,0,0,0,0,\"13912345678\",129,\"\",\"Alice\"", "^CLCC: 2,0,0,0", "OK" },
            { VRIL_REQUEST_GET_CURRENT_CALLS, VRIL_REQUEST_EXT_GET_CURRENT_CALLS_V1_2,
                VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS } },
        { "eight IMS calls", kEightCalls, { VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS } },
        // Names, calling names and connected lines taken before the bad line are all released.
        { "bad state after incoming calls",
            { "^CLCC: 3,1,4,0,0,0,0,0,\"+8613012345678\",145,\"\",\"Carl\"",
                "^CLCC: 4,1,5,0,0,1,0,0,\"+8613012345679\",145,\"4A6F686E\"", "^CLCC: 5,0,9,0,0,0,0,0", "OK" },
            { VRIL_REQUEST_GET_CURRENT_CALLS, VRIL_REQUEST_EXT_GET_CURRENT_CALLS_V1_2,
                VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS } },
    };
    modem_.Answer("AT^CNAP?", { "^CNAP: \"0042006F0062\",1", "OK" });
    modem_.Answer("AT^CLPR=", { "^CLPR: 0,1,\"+8613012345679\",145,\"\",0,1", "OK" });
    for (const FailureCase &c : cases) {
        int rule = modem_.Answer("AT^CLCC?", c.answer);
        for (int32_t id : c.requests) {
            Completion done = Ask(id);
            EXPECT_EQ(done.error, VRIL_E_GENERIC_FAILURE) << c.what << " " << id;
            EXPECT_FALSE(done.hasData) << c.what << " " << id;
        }
        modem_.RemoveRule(rule);
    }
    EXPECT_TRUE(host_.Log().HasLog("connectCount invalid"));
    // The CS list has no such limit: its eight IMS lines are only left out.
    modem_.Answer("AT^CLCC?", kEightCalls);
    Completion done = Ask(VRIL_REQUEST_GET_CURRENT_CALLS);
    EXPECT_EQ(done.error, VRIL_E_SUCCESS);
    EXPECT_TRUE(done.bytes.empty());
}

TEST_F(CallList, PrioritiesReachTheModemInTheirOrder)
{
    Start(true);
    modem_.Answer("AT^CLCC?", {
        "^CLCC: 1,0,0,0,0,0,0,0,\"13912345678\",129",
        "^CLCC: 2,0,1,0,0,0,0,0,\"13912345679\",129",
        "^CLCC: 3,1,5,0,0,0,0,0,\"13912345670\",129",
        "^CLCC: 4,0,3,0,0,0,0,0,\"13912345671\",129",
        "OK",
    });
    modem_.Answer("AT^CLPR=", { "ERROR" });
    modem_.Answer("AT^CNAP?", { "ERROR" });
    size_t from = modem_.CommandCount();
    ASSERT_EQ(Ask(VRIL_REQUEST_GET_CURRENT_CALLS).error, VRIL_E_SUCCESS);
    ASSERT_TRUE(modem_.WaitCommand("AT^PARALLVOICEREJCFG=4,1", -1, -1, from));
    EXPECT_EQ(CommandsFrom(modem_, "AT^PARALLVOICEREJCFG=", from),
        (std::vector<std::string> { "AT^PARALLVOICEREJCFG=3,0", "AT^PARALLVOICEREJCFG=2,0",
            "AT^PARALLVOICEREJCFG=1,1", "AT^PARALLVOICEREJCFG=4,1" }));

    // The first refused command ends the sequence.
    modem_.AnswerOnce("AT^PARALLVOICEREJCFG=3,0", { "ERROR" });
    from = modem_.CommandCount();
    ASSERT_EQ(Ask(VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS).error, VRIL_E_SUCCESS);
    ASSERT_TRUE(host_.Log().WaitLog("[SendParallCallProirityToModem] m0 end error"));
    EXPECT_EQ(CommandsFrom(modem_, "AT^PARALLVOICEREJCFG=", from),
        (std::vector<std::string> { "AT^PARALLVOICEREJCFG=3,0" }));
}

TEST_F(CallList, BadStateStillSendsThePrioritiesGatheredBeforeIt)
{
    Start(true);
    int rule = modem_.Answer("AT^CLCC?",
        { "^CLCC: 1,0,0,0,0,0,0,0,\"13912345678\",129", "^CLCC: 2,0,6,0,0,0,0,0", "OK" });
    for (int32_t id : { VRIL_REQUEST_GET_CURRENT_CALLS, VRIL_REQUEST_EXT_GET_CURRENT_CALLS_V1_2 }) {
        size_t from = modem_.CommandCount();
        ASSERT_EQ(Ask(id).error, VRIL_E_GENERIC_FAILURE);
        ASSERT_TRUE(modem_.WaitCommand("AT^PARALLVOICEREJCFG=1,1", -1, -1, from)) << id;
    }
    // The IMS list sends none after a failure: the next command is the next request's.
    size_t from = modem_.CommandCount();
    ASSERT_EQ(Ask(VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS).error, VRIL_E_GENERIC_FAILURE);
    modem_.RemoveRule(rule);
    modem_.Answer("AT^CLCC?", { "OK" });
    ASSERT_EQ(Ask(VRIL_REQUEST_GET_CURRENT_CALLS).error, VRIL_E_SUCCESS);
    EXPECT_TRUE(CommandsFrom(modem_, "AT^PARALLVOICEREJCFG=", from).empty());
}

} // namespace
