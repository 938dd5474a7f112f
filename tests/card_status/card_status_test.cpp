// GET_SIM_STATUS end to end (the "+CPIN:" answer, the card type and the
// card facts mapped to the SIM status and the card-status record, and the
// refusals while a card switch runs), the ATR, the card reports "^SWCHECK:"
// and "^CARDSTATUSIND:", and the "ZVOEMRAW" card stream with its repeats and
// the booster service's start.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "booster_channel.h"
#include "card_status.h"
#include "ext_services.h"
#include "fake_host.h"
#include "frame_bytes.h"
#include "radio_bench.h"
#include "ril_platform.h"
#include "scripted_modem.h"
#include "sim_testing.h"
#include "testkit_gtest.h"
#include "vril_request_ids.h"
#include "vril_unsol_ids.h"

using radio_test::OnModemThread;
using radio_test::Param;
using testkit::FakeHost;
using testkit::ScriptedModem;

namespace {

// Offsets of the 440-byte card-status record and of one 48-byte application.
constexpr size_t kCardState = offsetof(VrilCardStatus, cardState);
constexpr size_t kGsmIndex = offsetof(VrilCardStatus, gsmUmtsSubscriptionAppIndex);
constexpr size_t kCdmaIndex = offsetof(VrilCardStatus, cdmaSubscriptionAppIndex);
constexpr size_t kImsIndex = offsetof(VrilCardStatus, imsSubscriptionAppIndex);
constexpr size_t kNumApps = offsetof(VrilCardStatus, numApplications);
constexpr size_t kApps = offsetof(VrilCardStatus, applications);
constexpr size_t kSlot = offsetof(VrilCardStatus, physicalSlotId);

constexpr size_t kAppType = offsetof(VrilAppStatus, appType);
constexpr size_t kAppState = offsetof(VrilAppStatus, appState);
constexpr size_t kAppPerso = offsetof(VrilAppStatus, persoSubstate);
constexpr size_t kAppPin1 = offsetof(VrilAppStatus, pin1);

static_assert(sizeof(VrilCardStatus) == 440);
static_assert(sizeof(VrilAppStatus) == 48);
static_assert(kApps == 24 && kSlot == 408);

int32_t Word(const std::vector<uint8_t> &bytes, size_t offset)
{
    int32_t value = 0;
    memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

uint32_t Word32(const std::vector<uint8_t> &bytes, size_t offset)
{
    uint32_t value = 0;
    memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

uint16_t Half(const std::vector<uint8_t> &bytes, size_t offset)
{
    uint16_t value = 0;
    memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

std::string Text(const char *text)
{
    return text == nullptr ? testkit::kNullString : text;
}

// The texts a card-status answer points at, read while they are lent: the
// AID of each application, then the ATR, the ICCID and the EID.
std::vector<std::string> DecodeCardTexts(const void *data, size_t len)
{
    std::vector<std::string> out;
    if (data == nullptr || len != sizeof(VrilCardStatus)) {
        return out;
    }
    const auto *card = static_cast<const VrilCardStatus *>(data);
    for (int32_t i = 0; i < card->numApplications && i < VRIL_CARD_MAX_APPS; i++) {
        out.emplace_back(Text(card->applications[i].aid));
    }
    out.emplace_back(Text(card->atr));
    out.emplace_back(Text(card->iccid));
    out.emplace_back(Text(card->eid));
    return out;
}

bool IsCardStream(const testkit::Report &report)
{
    return report.bytes.size() >= 8 && memcmp(report.bytes.data(), "ZVOEMRAW", 8) == 0;
}

struct CardBench {
    ScriptedModem modem { { .modems = 1 } };
    FakeHost host;

    void Start()
    {
        host.SetCompletionDecoder(VRIL_REQUEST_GET_SIM_STATUS, DecodeCardTexts);
        ASSERT_NE(host.Start(), nullptr);
        ASSERT_TRUE(testkit::WaitInitialised(host, modem));
    }

    std::optional<testkit::Completion> GetSimStatus()
    {
        return host.WaitCompletion(host.Request(VRIL_REQUEST_GET_SIM_STATUS, nullptr, 0, 0));
    }

    size_t CommandCount(const std::string &text) const
    {
        size_t n = 0;
        for (const auto &command : modem.Commands()) {
            n += command.text == text ? 1 : 0;
        }
        return n;
    }

    // The card-stream frames of report 1028 so far.
    std::vector<testkit::Report> CardFrames() const
    {
        std::vector<testkit::Report> frames;
        for (const auto &report : host.Reports()) {
            if (report.id == VRIL_UNSOL_OEM_HOOK_RAW && IsCardStream(report)) {
                frames.push_back(report);
            }
        }
        return frames;
    }
};

SimStatus CurSimStatus(int32_t modemId)
{
    SimStatus status = -1;
    OnModemThread(modemId, [&] { status = GetCurSimStatus(); });
    return status;
}

} // namespace

// One row per "+CPIN:" answer, in this order (the PIN1 state follows the
// answers before it): the SIM status the other subsystems read afterwards,
// the card state, the application count and application 0 (state,
// personalisation substate, PIN1 state).
struct CpinCase {
    const char *answer;
    int32_t error;
    SimStatus status;
    int32_t cardState;
    int32_t numApps;
    int32_t appState;
    int32_t perso;
    int32_t pin1;
};
static const CpinCase kCpinCases[] = {
    { "+CPIN: READY", 0, SIM_STATUS_READY, 1, 1, 5, 2, VRIL_PINSTATE_DISABLED },
    { "+CPIN: SIM PIN", 0, SIM_STATUS_PIN, 1, 1, 2, 0, VRIL_PINSTATE_NOT_VERIFIED },
    { "+CPIN: SIM PUK", 0, SIM_STATUS_PUK, 1, 1, 3, 0, VRIL_PINSTATE_BLOCKED },
    { "+CPIN: PH-NET PIN", 0, SIM_STATUS_PH_NET_PIN, 1, 1, 4, 3, VRIL_PINSTATE_VERIFIED },
    { "+CPIN: PH-NET PUK", 0, SIM_STATUS_PH_NET_PUK, 1, 1, 4, 8, VRIL_PINSTATE_VERIFIED },
    { "+CPIN: PH-NETSUB PIN", 0, SIM_STATUS_PH_NETSUB_PIN, 1, 1, 4, 4, VRIL_PINSTATE_VERIFIED },
    { "+CPIN: PH-SP PUK", 0, SIM_STATUS_PH_SP_PUK, 1, 1, 4, 11, VRIL_PINSTATE_VERIFIED },
    { "+CPIN: PH-CORP PIN", 0, SIM_STATUS_PH_CORP_PIN, 1, 1, 4, 5, VRIL_PINSTATE_VERIFIED },
    { "+CPIN: PH-CP PUK", 0, SIM_STATUS_PH_CORP_PUK, 1, 1, 4, 10, VRIL_PINSTATE_VERIFIED },
    { "+CPIN: PH-FSIM PUK", 0, SIM_STATUS_PH_FSIM_PUK, 1, 1, 4, 12, VRIL_PINSTATE_VERIFIED },
    { "+CME ERROR: 10", 0, SIM_STATUS_ABSENT, 0, 0, 0, 0, 0 },         // no card
    { "+CPIN: READY", 0, SIM_STATUS_READY, 1, 1, 5, 2, VRIL_PINSTATE_VERIFIED },
    { "+CME ERROR: 100", 2, SIM_STATUS_NOT_READY, 0, 0, 0, 0, 0 },     // not ready: refused, still cached
};

TEST(CardStatus, CpinAnswersMapToTheSimStatusAndTheCardStatusRecord)
{
    CardBench bench;
    bench.modem.Answer("AT^CARDTYPEEX?", { "^CARDTYPEEX: 2,0,1", "OK" });
    bench.modem.Answer("AT^CARDATR", { "^CARDATR: \"3B9F96801FC78031A073BE21136743200718000001A5\"", "OK" });
    bench.modem.Answer("AT^CARDSESSION?", { "^CARDSESSION: \"USIM\",1,\"CSIM\",0,\"ISIM\",0", "OK" });
    bench.Start();
    EXPECT_EQ(CurSimStatus(0), SIM_STATUS_ABSENT); // before the first answer
    for (const auto &c : kCpinCases) {
        bool cme = strncmp(c.answer, "+CME", 4) == 0;
        int rule = bench.modem.Answer("AT+CPIN?", cme ? std::vector<std::string> { c.answer }
                                                      : std::vector<std::string> { c.answer, "OK" });
        auto done = bench.GetSimStatus();
        ASSERT_TRUE(done) << c.answer;
        ASSERT_EQ(done->error, c.error) << c.answer;
        bench.modem.RemoveRule(rule);
        EXPECT_EQ(CurSimStatus(0), c.status) << c.answer;
        if (c.error != 0) {
            EXPECT_FALSE(done->hasData) << c.answer;
            continue;
        }
        ASSERT_EQ(done->bytes.size(), sizeof(VrilCardStatus)) << c.answer;
        const auto &b = done->bytes;
        EXPECT_EQ(Word(b, kCardState), c.cardState) << c.answer;
        EXPECT_EQ(Word(b, offsetof(VrilCardStatus, universalPinState)), 0) << c.answer;
        EXPECT_EQ(Word(b, kNumApps), c.numApps) << c.answer;
        EXPECT_EQ(Word(b, kImsIndex), -1) << c.answer;
        EXPECT_EQ(Word(b, kCdmaIndex), -1) << c.answer;
        EXPECT_EQ(Word(b, kSlot), 0) << c.answer;
        if (c.numApps == 1) {
            EXPECT_EQ(Word(b, kGsmIndex), 0) << c.answer;
            EXPECT_EQ(Word(b, kApps + kAppType), VRIL_APPTYPE_USIM) << c.answer;
            EXPECT_EQ(Word(b, kApps + kAppState), c.appState) << c.answer;
            EXPECT_EQ(Word(b, kApps + kAppPerso), c.perso) << c.answer;
            EXPECT_EQ(Word(b, kApps + kAppPin1), c.pin1) << c.answer;
            EXPECT_EQ(Word(b, kApps + offsetof(VrilAppStatus, pin2)), 0) << c.answer;
            ASSERT_EQ(done->decoded.size(), 4u) << c.answer;
            EXPECT_EQ(done->decoded[0], "USIM_AID") << c.answer;
            EXPECT_EQ(done->decoded[1], "3B9F96801FC78031A073BE21136743200718000001A5") << c.answer;
        } else {
            EXPECT_EQ(Word(b, kGsmIndex), -1) << c.answer;
            ASSERT_EQ(done->decoded.size(), 3u) << c.answer;
        }
        // The ATR is read once per card and kept.
        EXPECT_EQ(bench.CommandCount("AT^CARDATR"), 1u) << c.answer;
    }
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

// The modem's answer may reach the reader in pieces: the "+CPIN:" line cut
// in the middle of its code is still read whole.
TEST(CardStatus, CpinAnswerSplitAcrossTwoReadsIsStillParsed)
{
    CardBench bench;
    bench.modem.Silence("AT+CPIN?");
    bench.modem.Answer("AT^CARDTYPEEX?", { "^CARDTYPEEX: 2,0,1", "OK" });
    bench.Start();
    void *token = bench.host.Request(VRIL_REQUEST_GET_SIM_STATUS, nullptr, 0, 0);
    auto asked = bench.modem.WaitCommand("AT+CPIN?");
    ASSERT_TRUE(asked);
    bench.modem.InjectRaw(0, asked->channel, "\r\n+CPIN: SIM P");
    bench.modem.InjectRaw(0, asked->channel, "UK\r\n\r\nOK\r\n");
    auto done = bench.host.WaitCompletion(token);
    ASSERT_TRUE(done);
    ASSERT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Word(done->bytes, kApps + kAppState), VRIL_APPSTATE_PUK);
    EXPECT_EQ(CurSimStatus(0), SIM_STATUS_PUK);
}

TEST(CardStatus, UiccWithBothApplicationsListsCsimThenUsim)
{
    CardBench bench;
    bench.modem.Answer("AT+CPIN?", { "+CPIN: READY", "OK" });
    bench.modem.Answer("AT^CARDTYPEEX?", { "^CARDTYPEEX: 2,1,1", "OK" });
    bench.modem.Answer("AT^CARDATR", { "^CARDATR: \"3B9F96801FC78031A073BE21136743200718000001A5\"", "OK" });
    bench.modem.Answer("AT^CARDSESSION?", { "^CARDSESSION: \"USIM\",1,\"CSIM\",2,\"ISIM\",3", "OK" });
    bench.Start();
    auto done = bench.GetSimStatus();
    ASSERT_TRUE(done);
    ASSERT_EQ(done->error, 0);
    const auto &b = done->bytes;
    EXPECT_EQ(Word(b, kCardState), VRIL_CARDSTATE_PRESENT);
    EXPECT_EQ(Word(b, kNumApps), 2);
    EXPECT_EQ(Word(b, kCdmaIndex), 0);
    EXPECT_EQ(Word(b, kGsmIndex), 1);
    EXPECT_EQ(Word(b, kApps + 0), VRIL_APPTYPE_CSIM);
    EXPECT_EQ(Word(b, kApps + sizeof(VrilAppStatus)), VRIL_APPTYPE_USIM);
    ASSERT_EQ(done->decoded.size(), 5u);
    EXPECT_EQ(done->decoded[0], "CSIM_AID");
    EXPECT_EQ(done->decoded[1], "USIM_AID");
    ASSERT_TRUE(bench.modem.WaitCommand("AT^CARDSESSION?", 0));
}

// A present card's ICCID is read from the modem on every card-status
// request, cut to 20 characters; a ready card keeps its first seven as the
// slot's pre-ICCID. A refused read leaves the ICCID known before.
TEST(CardStatus, IccidIsReadFromTheModemAndItsPrefixKept)
{
    CardBench bench;
    bench.modem.Answer("AT+CPIN?", { "+CPIN: READY", "OK" });
    bench.modem.Answer("AT^CARDTYPEEX?", { "^CARDTYPEEX: 1,0,1", "OK" });
    int iccidRule = bench.modem.Answer("AT^ICCID?", { "^ICCID: 8986001354890123456789", "OK" });
    bench.Start();
    auto done = bench.GetSimStatus();
    ASSERT_TRUE(done);
    ASSERT_EQ(done->error, VRIL_E_SUCCESS);
    ASSERT_EQ(done->decoded.size(), 4u);  // one application, ATR, ICCID, EID
    EXPECT_EQ(done->decoded[2], "89860013548901234567");
    char prefix[PROPERTY_VALUE_MAX] = {0};
    property_get("ril.gsm.sim.preiccid_0", prefix, "");
    EXPECT_STREQ(prefix, "8986001");

    bench.modem.RemoveRule(iccidRule);
    bench.modem.Answer("AT^ICCID?", { "ERROR" });
    auto refused = bench.GetSimStatus();
    ASSERT_TRUE(refused);
    ASSERT_EQ(refused->decoded.size(), 4u);
    EXPECT_EQ(refused->decoded[2], "89860013548901234567");
    EXPECT_TRUE(bench.host.Log().HasLog("GetIccidByAt fail"));
    EXPECT_EQ(bench.CommandCount("AT^ICCID?"), 2u);
}

// The card type comes from the card record when it holds a usable triple,
// else from "AT^CARDTYPEEX?"; an unknown type leaves one blank application.
// The record knows no triple before the modem gave one.
TEST(CardStatus, CardTypeComesFromTheRecordOrTheModem)
{
    struct Row {
        const char *answer;           // of AT^CARDTYPEEX?, nullptr: not asked
        int32_t triple[3];            // put into the record first, {} for none
        int32_t numApps;
        int32_t appType0;
    };
    const Row rows[] = {
        { "ERROR", {}, 1, VRIL_APPTYPE_UNKNOWN },              // unknown at load; the query failed
        { "^CARDTYPEEX: 2,1,1", {}, 2, VRIL_APPTYPE_CSIM },
        { nullptr, {}, 2, VRIL_APPTYPE_CSIM },                 // (2,1,1) kept in the record
        { "^CARDTYPEEX: 1,1,0", { 2, 0, 1 }, 1, VRIL_APPTYPE_RUIM }, // one kind of application: asked again
        { nullptr, { 1, 1, 1 }, 2, VRIL_APPTYPE_RUIM },
        { "^CARDTYPEEX: 0,0,0", { -1, -1, -1 }, 1, VRIL_APPTYPE_UNKNOWN }, // unknown again: asked, no card mode
        { nullptr, {}, 1, VRIL_APPTYPE_UNKNOWN },              // (0,0,0) is a triple too: kept
    };
    CardBench bench;
    bench.modem.Answer("AT+CPIN?", { "+CPIN: READY", "OK" });
    bench.Start();
    for (const Row &row : rows) {
        std::string name = row.answer == nullptr ? "cached" : row.answer;
        if (row.triple[0] != 0) {
            OnModemThread(0, [&] { SetCardTypeTriple(row.triple[0], row.triple[1], row.triple[2]); });
        }
        int rule = -1;
        if (row.answer != nullptr) {
            rule = strcmp(row.answer, "ERROR") == 0 ? bench.modem.Answer("AT^CARDTYPEEX?", { "ERROR" })
                                                     : bench.modem.Answer("AT^CARDTYPEEX?", { row.answer, "OK" });
        }
        size_t asked = bench.CommandCount("AT^CARDTYPEEX?");
        auto done = bench.GetSimStatus();
        if (rule >= 0) {
            bench.modem.RemoveRule(rule);
        }
        ASSERT_TRUE(done) << name;
        ASSERT_EQ(done->error, VRIL_E_SUCCESS) << name;
        EXPECT_EQ(bench.CommandCount("AT^CARDTYPEEX?"), asked + (row.answer != nullptr ? 1 : 0)) << name;
        EXPECT_EQ(Word(done->bytes, kNumApps), row.numApps) << name;
        EXPECT_EQ(Word(done->bytes, kApps + kAppType), row.appType0) << name;
    }
}

TEST(CardStatus, SwcheckThirtyEightMarksTheCardInvalidUntilAnotherValue)
{
    CardBench bench;
    bench.modem.Answer("AT+CPIN?", { "+CPIN: READY", "OK" });
    bench.modem.Answer("AT^CARDTYPEEX?", { "^CARDTYPEEX: 1,0,1", "OK" });
    bench.modem.Answer("AT^CARDATR", { "^CARDATR: \"3B9F\"", "OK" });
    bench.Start();
    bench.modem.Inject(0, 0, "^SWCHECK: 38");
    bench.modem.Inject(0, 0, "^SWCHECK:"); // no value: logged, the mark stays
    ASSERT_TRUE(bench.host.Log().WaitLog("AtTokNextInt(&tok, &res) error"));
    bench.modem.Inject(0, 0, "^CARDSTATUSIND: \"0\""); // odd length: logged, ignored; ends the wait
    ASSERT_TRUE(bench.host.Log().WaitLog("invalid hex length 1"));
    auto invalid = bench.GetSimStatus();
    ASSERT_TRUE(invalid);
    ASSERT_EQ(invalid->error, 0);
    EXPECT_EQ(Word(invalid->bytes, kCardState), VRIL_CARDSTATE_ERROR);
    EXPECT_EQ(Word(invalid->bytes, kNumApps), 0);

    bench.modem.Inject(0, 0, "^SWCHECK: 0");
    bench.modem.Inject(0, 0, "^CARDSTATUSIND: \"000\"");
    ASSERT_TRUE(bench.host.Log().WaitLog("invalid hex length 3"));
    auto valid = bench.GetSimStatus();
    ASSERT_TRUE(valid);
    EXPECT_EQ(Word(valid->bytes, kCardState), VRIL_CARDSTATE_PRESENT);
    EXPECT_EQ(Word(valid->bytes, kNumApps), 1);
    EXPECT_EQ(Word(valid->bytes, kApps), VRIL_APPTYPE_SIM); // ICC with a GSM application
    EXPECT_EQ(valid->decoded.at(0), "GSM_FAKE_AID");
}

// The card stream: a ready card goes out once and 10 more times; the frame
// bytes are "ZVOEMRAW", version 1, payload 124, then message 2 of slot 0.
TEST(CardStatus, BoosterCardStreamFrameAndItsTenRepeats)
{
    CardBench bench;
    bench.modem.Answer("AT+CPIN?", { "+CPIN: READY", "OK" });
    bench.modem.Answer("AT^CARDTYPEEX?", { "^CARDTYPEEX: 2,0,1", "OK" });
    bench.modem.Answer("AT^CARDATR", { "^CARDATR: \"3B9F96801F\"", "OK" });
    bench.modem.Answer("AT^CARDSESSION?", { "^CARDSESSION: \"USIM\",1,\"CSIM\",0,\"ISIM\",0", "OK" });
    bench.Start();
    OnModemThread(0, [] { SetIccidForTest("89860013548901234567"); });
    auto done = bench.GetSimStatus();
    ASSERT_TRUE(done);
    ASSERT_EQ(done->error, 0);
    ASSERT_EQ(done->decoded.size(), 4u);
    EXPECT_EQ(done->decoded[2], "89860013548901234567");

    auto first = bench.host.WaitReport(VRIL_UNSOL_OEM_HOOK_RAW, 0, IsCardStream, 1);
    ASSERT_TRUE(first);
    const auto &f = first->bytes;
    ASSERT_EQ(f.size(), 16u + 124u);
    EXPECT_EQ(Word32(f, 8), 1u);            // version
    EXPECT_EQ(Word32(f, 12), 124u);         // payload length
    EXPECT_EQ(Half(f, 16), 2u);             // message 2: card status
    EXPECT_EQ(Half(f, 18), 0x0400u);
    EXPECT_EQ(Word32(f, 20), 0u);           // slot 0
    EXPECT_EQ(Half(f, 24), 0x0401u);
    EXPECT_EQ(Word32(f, 26), 108u);
    EXPECT_EQ(f[30], 2u);                   // element tag
    EXPECT_EQ(f[31], 108u);                 // element length
    const size_t r = 32;                    // the BoosterCardStatus
    EXPECT_EQ(Word(f, r + 0), VRIL_CARDSTATE_PRESENT);
    EXPECT_EQ(f[r + 4], 1u);                // numApps
    EXPECT_EQ(f[r + 5], 5u);                // ATR bytes
    EXPECT_EQ(f[r + 6], 10u);               // ICCID bytes
    EXPECT_EQ(f[r + 7], 0u);                // no EID
    EXPECT_EQ(Word(f, r + 8), VRIL_APPTYPE_USIM);
    EXPECT_EQ(Word(f, r + 12), VRIL_APPSTATE_READY);
    const uint8_t atr[] = { 0x3B, 0x9F, 0x96, 0x80, 0x1F };
    EXPECT_EQ(memcmp(f.data() + r + 44, atr, sizeof(atr)), 0);
    const uint8_t iccid[] = { 0x89, 0x86, 0x00, 0x13, 0x54, 0x89, 0x01, 0x23, 0x45, 0x67 };
    EXPECT_EQ(memcmp(f.data() + r + 77, iccid, sizeof(iccid)), 0);
    EXPECT_EQ(f[r + 103], 0u);              // slot
    EXPECT_EQ(f[r + 104], 0u);              // gsm index
    EXPECT_EQ(f[r + 105], 0xFFu);           // cdma index -1
    EXPECT_EQ(f[r + 106], 0xFFu);           // ims index -1

    // Ten repeats of the same bytes, then the chain ends.
    auto last = bench.host.WaitReport(VRIL_UNSOL_OEM_HOOK_RAW, 0, IsCardStream, 11);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->bytes, f);
    ASSERT_TRUE(bench.host.Log().WaitLog("retry out, empty g_buf"));
    EXPECT_EQ(bench.host.ReportCount(VRIL_UNSOL_OEM_HOOK_RAW, 0), 11u);
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

// An absent card is sent once and stops the repeats of an earlier status.
TEST(CardStatus, AbsentCardStopsTheRepeats)
{
    CardBench bench;
    bench.modem.Answer("AT^CARDTYPEEX?", { "^CARDTYPEEX: 2,0,1", "OK" });
    bench.modem.Answer("AT^CARDATR", { "^CARDATR: \"3B9F\"", "OK" });
    bench.modem.Answer("AT^CARDSESSION?", { "^CARDSESSION: \"USIM\",1,\"CSIM\",0,\"ISIM\",0", "OK" });
    int ready = bench.modem.Answer("AT+CPIN?", { "+CPIN: READY", "OK" });
    bench.Start();
    ASSERT_TRUE(bench.GetSimStatus());
    bench.modem.RemoveRule(ready);
    bench.modem.Answer("AT+CPIN?", { "+CME ERROR: 10" });
    ASSERT_TRUE(bench.host.WaitReport(VRIL_UNSOL_OEM_HOOK_RAW, 0, IsCardStream, 1));
    auto absent = bench.GetSimStatus();
    ASSERT_TRUE(absent);
    EXPECT_EQ(Word(absent->bytes, kCardState), VRIL_CARDSTATE_ABSENT);
    ASSERT_TRUE(bench.host.Log().WaitLog("no card, stop"));
    ASSERT_TRUE(bench.host.Log().WaitLog("retry out, empty g_buf"));
    size_t sent = bench.host.ReportCount(VRIL_UNSOL_OEM_HOOK_RAW, 0);
    EXPECT_LT(sent, 12u);
    auto reports = bench.host.Reports();
    const testkit::Report *lastStream = nullptr;
    for (const auto &rep : reports) {
        if (rep.id == VRIL_UNSOL_OEM_HOOK_RAW && IsCardStream(rep)) {
            lastStream = &rep;
        }
    }
    ASSERT_NE(lastStream, nullptr);
    EXPECT_EQ(lastStream->bytes[32 + 4], 0u); // the last frame is the absent card
}

// ^CARDSTATUSIND: the 196-byte block; the ICCID is BCD, low digit first.
struct IndCase {
    std::string line;
    int32_t ret;
    uint32_t medium;
    const char *iccid;
};

static std::string IndBlock(uint32_t medium, const char *bcdIccid)
{
    std::string hex(CARD_STATUS_IND_BYTES * 2, '0');
    char word[9] = {0};
    // uint32 little-endian at byte 172
    for (int i = 0; i < 4; i++) {
        snprintf(word + 2 * i, 3, "%02X", (medium >> (8 * i)) & 0xFF);
    }
    hex.replace(172 * 2, 8, word);
    hex.replace(180 * 2, 4, "0101");
    hex.replace(182 * 2, 20, bcdIccid);
    return hex;
}

TEST(CardStatusInd, BlocksAreReadAndBadOnesRefused)
{
    const std::string esim = IndBlock(3, "98000000000000000000");
    const std::string dummy = IndBlock(3, "980000000000000000F3");
    const IndCase cases[] = {
        { "^CARDSTATUSIND: \"" + IndBlock(1, "98680031459810325476") + "\"", 0, 1, "89860013548901234567" },
        { "^CARDSTATUSIND: \"" + esim + "\"", 0, 3, "89000000000000000000" },
        { "^CARDSTATUSIND: " + dummy, 0, 3, "8900000000000000003F" },   // unquoted; the dummy profile
        { "^CARDSTATUSIND: \"0102\"", 0, 0, "00000000000000000000" },  // short block, rest zero
        { "^CARDSTATUSIND: \"" + esim + "00\"", -1, 0, "" },          // 197 bytes: past the block
        { "^CARDSTATUSIND: \"" + esim.substr(1) + "\"", -1, 0, "" },  // odd length
        { "^CARDSTATUSIND: \"01G2\"", -1, 0, "" },                    // not hexadecimal
        { "^CARDSTATUSIND: \"\"", -1, 0, "" },
        { "^CARDSTATUSIND:", -1, 0, "" },
        { "CARDSTATUSIND", -1, 0, "" },
    };
    for (const auto &c : cases) {
        CardStatusInd ind {};
        ASSERT_EQ(ParseCardStatusIndLine(c.line.c_str(), &ind), c.ret) << c.line;
        if (c.ret == 0) {
            EXPECT_EQ(ind.mediumType, c.medium) << c.line;
            EXPECT_STREQ(ind.iccid, c.iccid) << c.line;
        }
    }
    EXPECT_EQ(ParseCardStatusIndLine(nullptr, nullptr), -1);
}

TEST(CardStatusInd, EveryTruncationFailsCleanly)
{
    std::string good = "^CARDSTATUSIND: \"" + IndBlock(3, "98000000000000000000") + "\"";
    for (size_t n = 0; n < good.size(); ++n) {
        std::string cut = good.substr(0, n);
        CardStatusInd ind {};
        int32_t ret = ParseCardStatusIndLine(cut.c_str(), &ind); // never reads past the line or the block
        if (ret == 0) {
            EXPECT_EQ(strlen(ind.iccid), 20u);
        }
    }
}

TEST(BoosterCardStatus, RecordBytesAndLimits)
{
    VrilCardStatus card {};
    card.cardState = VRIL_CARDSTATE_PRESENT;
    card.numApplications = 5; // more than the record holds: three are listed
    for (int i = 0; i < 5; i++) {
        card.applications[i].appType = i + 1;
        card.applications[i].appState = 5;
        card.applications[i].pin1 = 3;
    }
    std::string atr(70, 'A');        // longer than the field: cut at 33 bytes
    std::string iccid = "898600135489012345678"; // 21 digits: 10 bytes, the odd digit dropped
    std::string eid = "89049032123451234512345678901235";
    card.atr = atr.data();
    card.iccid = iccid.data();
    card.eid = eid.data();
    card.physicalSlotId = 1;
    card.gsmUmtsSubscriptionAppIndex = 2;
    card.cdmaSubscriptionAppIndex = -1;
    card.imsSubscriptionAppIndex = -1;
    uint8_t out[BOOSTER_CARD_STATUS_LEN];
    memset(out, 0x5A, sizeof(out));
    BuildBoosterCardStatus(&card, 7, out);
    std::vector<uint8_t> b(out, out + sizeof(out));
    EXPECT_EQ(Word(b, 0), 1);
    EXPECT_EQ(b[4], 3u);
    EXPECT_EQ(b[5], 33u);
    EXPECT_EQ(b[6], 10u);
    EXPECT_EQ(b[7], 16u);
    EXPECT_EQ(Word(b, 8 + 24), 3);      // third application's type
    EXPECT_EQ(Word(b, 8 + 32), 3);      // its pin1
    EXPECT_EQ(b[44], 0xAAu);
    EXPECT_EQ(b[76], 0xAAu);
    EXPECT_EQ(b[77], 0x89u);
    EXPECT_EQ(b[86], 0x67u);
    EXPECT_EQ(b[87], 0x89u);
    EXPECT_EQ(b[102], 0x35u);
    EXPECT_EQ(b[103], 1u);
    EXPECT_EQ(b[104], 2u);
    EXPECT_EQ(b[105], 0xFFu);
    EXPECT_EQ(b[107], 7u);

    VrilCardStatus none {};
    BuildBoosterCardStatus(&none, 0, out);  // NULL texts: lengths 0
    EXPECT_EQ(out[5], 0u);
    EXPECT_EQ(out[6], 0u);
    EXPECT_EQ(out[7], 0u);

    // Odd texts: the ATR and the EID drop their last digit, the ICCID keeps
    // it in its last byte; each length counts the whole bytes of the text.
    std::string oddAtr = "3B9F9";
    std::string oddIccid = "8986001354890123456";
    std::string oddEid = "890";
    none.atr = oddAtr.data();
    none.iccid = oddIccid.data();
    none.eid = oddEid.data();
    BuildBoosterCardStatus(&none, 0, out);
    EXPECT_EQ(out[5], 2u);
    EXPECT_EQ(out[44 + 1], 0x9Fu);
    EXPECT_EQ(out[44 + 2], 0u);
    EXPECT_EQ(out[6], 9u);
    EXPECT_EQ(out[77 + 8], 0x45u);
    EXPECT_EQ(out[77 + 9], 0x60u);
    EXPECT_EQ(out[7], 1u);
    EXPECT_EQ(out[87], 0x89u);
    EXPECT_EQ(out[88], 0u);
}

TEST(BoosterCardStatus, StreamAppendsOnlyWhatFits)
{
    uint8_t buffer[6] = {0};
    SimBoosterStream s { buffer, sizeof(buffer) };
    const uint8_t four[4] = { 1, 2, 3, 4 };
    EXPECT_EQ(StreamAddData(&s, four, 4), 0);
    EXPECT_EQ(StreamAddData(&s, four, 4), -1);   // two bytes left
    EXPECT_EQ(s.room, 2u);
    EXPECT_EQ(TlvAddElem(&s, 2, 1, four), -1);    // head and one byte need three
    EXPECT_EQ(TlvAddElem(&s, 2, 0, nullptr), 0);
    EXPECT_EQ(s.room, 0u);
    EXPECT_EQ(buffer[4], 2u);
    EXPECT_EQ(buffer[5], 0u);
}

namespace {

// A card fact the SIM code sets on a modem's thread, and what a card-status
// request answers while it holds.
struct RefusalCase {
    const char *name;
    void (*set)(int32_t value);
    int32_t value;
    int32_t error;
};

const RefusalCase kRefusals[] = {
    { "eSIM switch started", SetEsimSwitchStep, 1, VRIL_E_GENERIC_FAILURE },
    { "eSIM slot powered off", SetEsimSwitchStep, 2, VRIL_E_GENERIC_FAILURE },
    { "eSIM slot powering on", SetEsimSwitchStep, 3, VRIL_E_GENERIC_FAILURE },
    { "pass-through switching off", SetPassThroughState, 2, VRIL_E_GENERIC_FAILURE },
    { "PIN-failure power cycle", SetSimPinFailFlag, 1, VRIL_E_GENERIC_FAILURE },
    { "SIM change", SetSimChangeFlag, 1, VRIL_E_SIM_BUSY },
};

} // namespace

// While a card switch of any kind runs the request is refused before the
// modem is asked; once it is over the same request is answered.
TEST(CardStatus, RefusedWithoutAskingTheModemWhileACardSwitchRuns)
{
    CardBench bench;
    bench.modem.Answer("AT+CPIN?", { "+CPIN: READY", "OK" });
    bench.modem.Answer("AT^CARDTYPEEX?", { "^CARDTYPEEX: 2,0,1", "OK" });
    bench.Start();
    for (const auto &c : kRefusals) {
        OnModemThread(0, [&] { c.set(c.value); });
        size_t asked = bench.CommandCount("AT+CPIN?");
        auto refused = bench.GetSimStatus();
        ASSERT_TRUE(refused) << c.name;
        EXPECT_EQ(refused->error, c.error) << c.name;
        EXPECT_FALSE(refused->hasData) << c.name;
        EXPECT_EQ(bench.CommandCount("AT+CPIN?"), asked) << c.name;
        OnModemThread(0, [&] { c.set(0); });
    }
    EXPECT_TRUE(bench.CardFrames().empty()); // nothing reached the booster either
    auto done = bench.GetSimStatus();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Word(done->bytes, kCardState), VRIL_CARDSTATE_PRESENT);
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

TEST(CardStatus, PassThroughAnswersAPresentCardWithoutApplications)
{
    CardBench bench;
    bench.modem.Answer("AT+CPIN?", { "+CPIN: READY", "OK" });
    bench.Start();
    OnModemThread(0, [] {
        SetIccidForTest("89860013548901234567");
        SetPassThroughState(1);
    });
    auto done = bench.GetSimStatus();
    ASSERT_TRUE(done);
    ASSERT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Word(done->bytes, kCardState), VRIL_CARDSTATE_PRESENT);
    EXPECT_EQ(Word(done->bytes, kNumApps), 0);
    EXPECT_EQ(Word(done->bytes, kGsmIndex), -1);
    // No card to describe: neither its type nor its ATR is asked for, and
    // the ICCID the store held is dropped with the ATR and the EID.
    EXPECT_EQ(bench.CommandCount("AT^CARDTYPEEX?"), 0u);
    EXPECT_EQ(bench.CommandCount("AT^CARDATR"), 0u);
    EXPECT_EQ(done->decoded, (std::vector<std::string> { "", "", "" }));
}

// The operator build that hides the SIM lock: a network or corporate lock
// makes the card an error, and no application shows a personalisation state.
TEST(CardStatus, HiddenSimLockShowsNoPersonalisation)
{
    struct Row {
        const char *answer;
        int32_t cardState;
        int32_t appState;
    };
    const Row rows[] = {
        { "+CPIN: PH-NET PIN", VRIL_CARDSTATE_ERROR, VRIL_APPSTATE_UNKNOWN },
        { "+CPIN: PH-CORP PUK", VRIL_CARDSTATE_ERROR, VRIL_APPSTATE_UNKNOWN },
        { "+CPIN: PH-FSIM PIN", VRIL_CARDSTATE_PRESENT, VRIL_APPSTATE_UNKNOWN },
        { "+CPIN: SIM PIN", VRIL_CARDSTATE_PRESENT, VRIL_APPSTATE_PIN },
    };
    CardBench bench;
    bench.modem.SetParam("const.odm.config.ril.ct_hide_simlock", "true");
    bench.modem.SetParam("ro.config.ril.zv_opta", "92");
    bench.modem.SetParam("ro.config.ril.zv_optb", "156");
    bench.modem.Answer("AT^CARDTYPEEX?", { "^CARDTYPEEX: 2,0,1", "OK" });
    bench.Start();
    for (const Row &row : rows) {
        int rule = bench.modem.Answer("AT+CPIN?", { row.answer, "OK" });
        auto done = bench.GetSimStatus();
        bench.modem.RemoveRule(rule);
        ASSERT_TRUE(done) << row.answer;
        ASSERT_EQ(done->error, VRIL_E_SUCCESS) << row.answer;
        EXPECT_EQ(Word(done->bytes, kCardState), row.cardState) << row.answer;
        EXPECT_EQ(Word(done->bytes, kNumApps), 1) << row.answer;
        EXPECT_EQ(Word(done->bytes, kApps + kAppState), row.appState) << row.answer;
    }
}

// Event record 503 goes out only when the status moved from the last one
// reported: words 503, new status, hot plug, last status, tray.
TEST(CardStatus, StatusEventOnlyWhenTheStatusMoved)
{
    CardBench bench;
    bench.modem.Answer("AT^CARDTYPEEX?", { "^CARDTYPEEX: 2,0,1", "OK" });
    int ready = bench.modem.Answer("AT+CPIN?", { "+CPIN: READY", "OK" });
    bench.Start();
    ASSERT_TRUE(bench.GetSimStatus());
    ASSERT_TRUE(bench.GetSimStatus());
    bench.modem.RemoveRule(ready);
    bench.modem.Answer("AT+CPIN?", { "+CME ERROR: 10" });
    ASSERT_TRUE(bench.GetSimStatus());
    std::vector<std::vector<int32_t>> events;
    for (const auto &report : bench.host.Reports()) {
        auto words = report.Ints();
        if (report.id == VRIL_UNSOL_EXT_RIL_ZQD_IND && !words.empty() && words[0] == 503) {
            events.push_back(words);
        }
    }
    EXPECT_EQ(events, (std::vector<std::vector<int32_t>> { { 503, 2, 0, 0, 0 }, { 503, 0, 0, 2, 0 } }));
}

// The ATR is kept as its first 64 characters; event record 501 counts at
// most 65 of them; the parameter of the modem gets the text as answered.
TEST(CardStatus, LongAtrIsCutAndItsEventCountsAtMost65)
{
    const std::string atr70 = "3B9F96801FC78031A073BE21136743200718000001A5" "0123456789ABCDEF0123456789";
    ASSERT_EQ(atr70.size(), 70u);
    CardBench bench;
    bench.modem.Answer("AT+CPIN?", { "+CPIN: READY", "OK" });
    bench.modem.Answer("AT^CARDTYPEEX?", { "^CARDTYPEEX: 2,0,1", "OK" });
    bench.modem.Answer("AT^CARDATR", { "^CARDATR: \"" + atr70 + "\"", "OK" });
    bench.host.SetCompletionDecoder(VRIL_REQUEST_EXT_GET_SIM_ATR, testkit::DecodeString);
    bench.Start();
    auto done = bench.GetSimStatus();
    ASSERT_TRUE(done);
    ASSERT_EQ(done->decoded.size(), 4u);
    EXPECT_EQ(done->decoded[1], atr70.substr(0, 64));
    auto event = bench.host.WaitReport(VRIL_UNSOL_EXT_RIL_ZQD_IND, 0,
        [](const testkit::Report &r) { return r.bytes.size() == 272; });
    ASSERT_TRUE(event);
    auto words = event->Ints();
    ASSERT_EQ(words.size(), 68u);
    EXPECT_EQ(words[0], 501);
    EXPECT_EQ(words[1], 65);
    for (size_t i = 0; i < 65; i++) {
        EXPECT_EQ(words[2 + i], atr70[i]) << i;
    }
    EXPECT_EQ(words[67], 0);
    EXPECT_EQ(Param("gsm.sim.zv_atr"), atr70);

    // The ATR request asks the card again and answers the same cut text.
    auto atr = bench.host.WaitCompletion(bench.host.Request(VRIL_REQUEST_EXT_GET_SIM_ATR, nullptr, 0, 0));
    ASSERT_TRUE(atr);
    EXPECT_EQ(atr->error, VRIL_E_SUCCESS);
    EXPECT_EQ(atr->decoded, (std::vector<std::string> { atr70.substr(0, 64) }));
    EXPECT_EQ(bench.CommandCount("AT^CARDATR"), 2u);
}

// The eSIM with only its empty dummy profile, on slot 1: the status is
// taken as absent (and cached so for the other subsystems); with its EID
// readable the card still counts as present, without applications.
TEST(CardStatus, DummyProfileEsimOnSlotOneIsReportedWithStatusAbsent)
{
    CardBench bench;
    bench.modem.SetParam("persist.ril.sim_slot_cfg", "1");
    bench.modem.Answer("AT+CPIN?", { "+CPIN: READY", "OK" });
    bench.modem.Answer("AT^CARDTYPEEX?", { "^CARDTYPEEX: 2,0,1", "OK" });
    bench.modem.Answer("AT^CARDATR", { "^CARDATR: \"3B9F\"", "OK" });
    bench.modem.Answer("AT^ESIMEID?", { "^ESIMEID: \"89049032123451234512345678901235\"", "OK" });
    bench.Start();
    auto plain = bench.GetSimStatus();
    ASSERT_TRUE(plain);
    EXPECT_EQ(Word(plain->bytes, kNumApps), 1);
    EXPECT_EQ(Word(plain->bytes, kSlot), 1);
    EXPECT_EQ(CurSimStatus(0), SIM_STATUS_READY);

    // The eSIM product type is unset here, so 0: the card report of an
    // eSIM with the dummy ICCID makes it a plain card.
    std::string dummyInd = "^CARDSTATUSIND: \"" + IndBlock(3, "980000000000000000F3") + "\"";
    bench.modem.Inject(0, 0, dummyInd);
    auto type = bench.host.WaitReport(VRIL_UNSOL_EXT_SIM_TYPE, 0);
    ASSERT_TRUE(type);
    EXPECT_EQ(type->Ints(), std::vector<int32_t> { 0 });
    EXPECT_TRUE(bench.host.Log().HasLog("update isEsimCard from 1 to false"));

    OnModemThread(0, [] {
        SetCardIsEsim(1);
        SetCardDummyProfile(1);
    });
    auto dummy = bench.GetSimStatus();
    ASSERT_TRUE(dummy);
    ASSERT_EQ(dummy->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Word(dummy->bytes, kCardState), VRIL_CARDSTATE_PRESENT);
    EXPECT_EQ(Word(dummy->bytes, kNumApps), 0);
    EXPECT_EQ(Word(dummy->bytes, kGsmIndex), -1);
    EXPECT_EQ(Word(dummy->bytes, kSlot), 1);
    ASSERT_EQ(dummy->decoded.size(), 3u);
    EXPECT_EQ(dummy->decoded[2], "89049032123451234512345678901235");
    EXPECT_EQ(CurSimStatus(0), SIM_STATUS_ABSENT);
    EXPECT_TRUE(bench.host.Log().HasLog("esim empty profile, as present"));
    // Such a card has no ATR to give: answered empty without asking.
    size_t atrAsked = bench.CommandCount("AT^CARDATR");
    bench.host.SetCompletionDecoder(VRIL_REQUEST_EXT_GET_SIM_ATR, testkit::DecodeString);
    auto atr = bench.host.WaitCompletion(bench.host.Request(VRIL_REQUEST_EXT_GET_SIM_ATR, nullptr, 0, 0));
    ASSERT_TRUE(atr);
    EXPECT_EQ(atr->error, VRIL_E_SUCCESS);
    EXPECT_EQ(atr->decoded, std::vector<std::string> { "" });
    EXPECT_EQ(bench.CommandCount("AT^CARDATR"), atrAsked);

    // A real profile on the same eSIM is a card like any other; the EID
    // already known is not asked for again.
    OnModemThread(0, [] { SetCardDummyProfile(0); });
    bench.modem.Answer("AT^ESIMSWITCH?", { "^ESIMSWITCH: 1,0", "OK" });
    auto real = bench.GetSimStatus();
    ASSERT_TRUE(real);
    EXPECT_EQ(Word(real->bytes, kCardState), VRIL_CARDSTATE_PRESENT);
    EXPECT_EQ(Word(real->bytes, kNumApps), 1);
    EXPECT_EQ(CurSimStatus(0), SIM_STATUS_READY);
    EXPECT_EQ(bench.CommandCount("AT^ESIMEID?"), 1u);
    EXPECT_EQ(bench.CommandCount("AT^ESIMSWITCH?"), 1u);
    EXPECT_TRUE(bench.host.Log().HasLog("not esim switch, as normal card"));
    // The booster hears of slot 1 and the EID (after the completion).
    auto withEid = bench.host.WaitReport(VRIL_UNSOL_OEM_HOOK_RAW, 0, [](const testkit::Report &r) {
        return IsCardStream(r) && r.bytes.size() == 16u + 124u && r.bytes[32 + 7] != 0;
    });
    ASSERT_TRUE(withEid);
    EXPECT_EQ(Word32(withEid->bytes, 20), 1u);
    EXPECT_EQ(withEid->bytes[32 + 7], 16u);
    EXPECT_EQ(withEid->bytes[32 + 87], 0x89u);
}

// An eSIM counts as one only on its own slot (slot 1 here): on slot 0 it is
// a normal card, its EID is forgotten and never asked for.
TEST(CardStatus, EsimOffItsSlotIsANormalCard)
{
    CardBench bench;
    bench.modem.Answer("AT+CPIN?", { "+CPIN: READY", "OK" });
    bench.modem.Answer("AT^CARDTYPEEX?", { "^CARDTYPEEX: 2,0,1", "OK" });
    bench.modem.Answer("AT^CARDATR", { "^CARDATR: \"3B9F\"", "OK" });
    bench.modem.Answer("AT^ESIMEID?", { "^ESIMEID: \"89049032123451234512345678901235\"", "OK" });
    bench.Start();
    OnModemThread(0, [] {
        SetCardIsEsim(1);
        SetCardEid("89049032123451234512345678901235");
    });
    auto done = bench.GetSimStatus();
    ASSERT_TRUE(done);
    EXPECT_EQ(Word(done->bytes, kCardState), VRIL_CARDSTATE_PRESENT);
    EXPECT_EQ(Word(done->bytes, kNumApps), 1);
    ASSERT_EQ(done->decoded.size(), 4u);
    EXPECT_EQ(done->decoded[3], "");
    EXPECT_EQ(bench.CommandCount("AT^ESIMEID?"), 0u);
    EXPECT_TRUE(bench.host.Log().HasLog("not slave slot, as normal card"));
    uint8_t isEsim = 1;
    OnModemThread(0, [&] { isEsim = GetCardIsEsim(); });
    EXPECT_EQ(isEsim, 0u);
}

// On its own slot an eSIM whose EID is not known yet asks the modem for it;
// an answer longer than an EID keeps its first 32 digits.
TEST(CardStatus, EsimOnItsSlotKeepsAtMost32DigitsOfItsEid)
{
    const std::string eid34 = "8904903212345123451234567890123599";
    CardBench bench;
    bench.modem.SetParam("persist.ril.sim_slot_cfg", "1");
    bench.modem.Answer("AT+CPIN?", { "+CPIN: READY", "OK" });
    bench.modem.Answer("AT^CARDTYPEEX?", { "^CARDTYPEEX: 2,0,1", "OK" });
    bench.modem.Answer("AT^CARDATR", { "^CARDATR: \"3B9F\"", "OK" });
    bench.modem.Answer("AT^ESIMEID?", { "^ESIMEID: \"" + eid34 + "\"", "OK" });
    bench.modem.Answer("AT^ESIMSWITCH?", { "^ESIMSWITCH: 1,1", "OK" });
    bench.Start();
    OnModemThread(0, [] { SetCardIsEsim(1); });
    auto done = bench.GetSimStatus();
    ASSERT_TRUE(done);
    ASSERT_EQ(done->error, VRIL_E_SUCCESS);
    EXPECT_EQ(Word(done->bytes, kCardState), VRIL_CARDSTATE_PRESENT);
    EXPECT_EQ(Word(done->bytes, kNumApps), 1);
    ASSERT_EQ(done->decoded.size(), 4u);
    EXPECT_EQ(done->decoded[3], eid34.substr(0, 32));
    EXPECT_EQ(bench.CommandCount("AT^ESIMEID?"), 1u);
}

namespace {

using testkit::PutU16;
using testkit::RawFrame;

// Request 59 carrying booster event 2001 (module 101, no event data), as
// the booster service announces itself.
std::vector<uint8_t> BoosterStartFrame()
{
    std::vector<uint8_t> stream;
    PutU16(stream, BOOSTER_EVENT_SIM_ZUMBO_INIT);
    PutU16(stream, 0);
    std::vector<uint8_t> payload;
    PutU16(payload, MODULE_ID_RIL);
    PutU16(payload, static_cast<uint16_t>(stream.size()));
    payload.insert(payload.end(), stream.begin(), stream.end());
    return RawFrame(OEM_HOOK_COMM_BOOSTER, COMM_BOOSTER_SET, payload);
}

} // namespace

// The booster service announcing itself marks it ready and gets the last
// card status again; before any card status there is nothing to send.
TEST(CardStatus, BoosterStartGetsTheLastCardStatusAgain)
{
    CardBench bench;
    bench.modem.Answer("AT+CPIN?", { "+CME ERROR: 10" });
    bench.Start();
    auto boosterStart = [&] {
        auto frame = BoosterStartFrame();
        return bench.host.WaitCompletion(bench.host.Request(VRIL_REQUEST_OEM_HOOK_RAW, frame.data(), frame.size(), 0));
    };
    auto early = boosterStart();
    ASSERT_TRUE(early);
    EXPECT_EQ(early->error, VRIL_E_SUCCESS);
    ASSERT_TRUE(bench.host.Log().WaitLog("update g_simZumboInit from 0 to 1"));
    EXPECT_TRUE(bench.CardFrames().empty());
    int32_t ready = 0;
    OnModemThread(0, [&] { ready = GetZvSimZumboInitState(); });
    EXPECT_EQ(ready, 1);

    ASSERT_TRUE(bench.GetSimStatus()); // absent: sent once (after the completion), no repeats
    ASSERT_TRUE(bench.host.WaitReport(VRIL_UNSOL_OEM_HOOK_RAW, 0, IsCardStream, 1));
    ASSERT_TRUE(boosterStart());
    ASSERT_TRUE(bench.host.WaitReport(VRIL_UNSOL_OEM_HOOK_RAW, 0, IsCardStream, 2));
    auto frames = bench.CardFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].bytes, frames[0].bytes);
    EXPECT_EQ(Word(frames[0].bytes, 32), VRIL_CARDSTATE_ABSENT);
    EXPECT_EQ(frames[0].bytes[32 + 4], 0u);

    // "^PSINIT:" is not the only way back: the flag is cleared for the modem.
    OnModemThread(0, [&] {
        InitSimBooster();
        ready = GetZvSimZumboInitState();
    });
    EXPECT_EQ(ready, 0);
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

// With the hold-back configured, the first PIN-locked answer of a modem
// waits once for a booster service that has not announced itself.
TEST(CardStatus, PinLockedAnswerIsHeldBackOnceForTheBooster)
{
    CardBench bench;
    bench.modem.SetParam("const.radio.ril.sim.delay_sim_status_complete_flag", "true");
    bench.modem.Answer("AT+CPIN?", { "+CPIN: SIM PIN", "OK" });
    bench.modem.Answer("AT^CARDTYPEEX?", { "^CARDTYPEEX: 2,0,1", "OK" });
    bench.Start();
    for (int i = 0; i < 2; i++) {
        auto done = bench.GetSimStatus();
        ASSERT_TRUE(done);
        EXPECT_EQ(done->error, VRIL_E_SUCCESS);
        EXPECT_EQ(Word(done->bytes, kApps + kAppState), VRIL_APPSTATE_PIN);
        EXPECT_EQ(bench.host.Log().CountLog("booster not init, delay getcardstate complete end"), 1u) << i;
    }
    EXPECT_TRUE(testkit::NoHostFaults(bench.host));
}

// Message 3 of the stream: a PIN operation of slot 0 or 1; slot 2 is never
// sent, neither a PIN operation nor a card status.
TEST(CardStatus, PinOperationFrameAndNothingForSlotTwo)
{
    CardBench bench;
    bench.Start();
    OnModemThread(0, [] {
        VrilCardStatus absent {};
        HandleZvCardStatusInd(&absent, 2);
        HandleZvPinOperInd(SIM_PIN_OPER_PIN_ENTERED, 2);
        HandleZvPinOperInd(SIM_PIN_OPER_PASSWORD_CHANGED, 1);
    });
    auto frames = bench.CardFrames();
    ASSERT_EQ(frames.size(), 1u);
    const auto &f = frames[0].bytes;
    ASSERT_EQ(f.size(), 16u + 20u);
    EXPECT_EQ(Word32(f, 8), 1u);
    EXPECT_EQ(Word32(f, 12), 20u);
    EXPECT_EQ(Half(f, 16), 3u);       // message 3: PIN operation
    EXPECT_EQ(Half(f, 18), 0x0400u);
    EXPECT_EQ(Word32(f, 20), 1u);     // slot 1
    EXPECT_EQ(Half(f, 24), 0x0401u);
    EXPECT_EQ(Word32(f, 26), 4u);
    EXPECT_EQ(f[30], 2u);
    EXPECT_EQ(f[31], 4u);
    EXPECT_EQ(Word(f, 32), SIM_PIN_OPER_PASSWORD_CHANGED);
}
