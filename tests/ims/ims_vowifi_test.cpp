// Voice preference and the VoWiFi message pipe end to end: the message
// command in its pieces, the modem's messages as host records, the voice
// preference requests and status line, the Wi-Fi emergency aid and the
// unsupported power grade.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "frame_bytes.h"
#include "ims_bench.h"

using namespace ims_test;

namespace {

using Bytes = std::vector<uint8_t>;
using testkit::Hex;

Bytes Message(int32_t msgId, int32_t msgLen, const Bytes &body)
{
    Bytes b(8 + body.size());
    memcpy(b.data(), &msgId, 4);
    memcpy(b.data() + 4, &msgLen, 4);
    std::copy(body.begin(), body.end(), b.begin() + 8);
    return b;
}

Bytes Body(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) {
        b[i] = static_cast<uint8_t>(i * 13 + 5);
    }
    return b;
}

} // namespace

TEST(VowifiMessage, CommandCarriesTheMessageInPieces)
{
    ImsBench bench;
    bench.Start();
    struct Case {
        size_t length;
        std::vector<size_t> pieces; // the lengths of the quoted pieces
    };
    const std::vector<Case> cases = {
        { 3, { 6 } },
        { 249, { 498 } },
        { 250, { 500, 0 } },
        { 251, { 500, 2 } },
        { 500, { 500, 500, 0 } },
        { 750, { 500, 500, 500, 0 } },
    };
    for (const Case &c : cases) {
        Bytes body = Body(c.length);
        Bytes payload = Message(7, static_cast<int32_t>(c.length), body);
        size_t from = bench.modem.CommandCount();
        EXPECT_EQ(bench.Send(VRIL_REQUEST_VOWIFI_IMSA_MSG, payload.data(), payload.size()).error, VRIL_E_SUCCESS)
            << c.length;
        std::vector<std::string> sent = bench.CommandsOf({ "AT^IMSCTRLMSG" }, from);
        ASSERT_EQ(sent.size(), 1u) << c.length;
        std::string expected = "AT^IMSCTRLMSG=7," + std::to_string(c.length);
        const std::string hex = Hex(body);
        size_t at = 0;
        for (size_t piece : c.pieces) {
            expected += ",\"" + hex.substr(at, piece) + "\"";
            at += piece;
        }
        EXPECT_EQ(at, hex.size());
        EXPECT_EQ(sent[0], expected) << c.length;
    }
    Bytes three = Message(9, 3, { 0xAB, 0x01, 0xFF });
    size_t from = bench.modem.CommandCount();
    EXPECT_EQ(bench.Send(VRIL_REQUEST_VOWIFI_IMSA_MSG, three.data(), three.size()).error, VRIL_E_SUCCESS);
    EXPECT_EQ(bench.CommandsOf({ "AT^IMSCTRLMSG" }, from),
        (std::vector<std::string> { "AT^IMSCTRLMSG=9,3,\"AB01FF\"" }));
    bench.modem.AnswerOnce("AT^IMSCTRLMSG", { "ERROR" });
    EXPECT_EQ(bench.Send(VRIL_REQUEST_VOWIFI_IMSA_MSG, three.data(), three.size()).error, VRIL_E_GENERIC_FAILURE);
}

// Only the host's own bytes reach the modem.
TEST(VowifiMessage, LengthsOutsideTheMessageOrThePayloadAreRefused)
{
    ImsBench bench;
    bench.Start();
    const std::vector<Bytes> refused = {
        Message(1, 751, Body(751)),
        Message(1, 0, {}),
        Message(1, -1, Body(4)),
        Message(1, 100, Body(50)),
        Message(1, 3, Body(2)),
        Bytes { 1, 0, 0, 0, 3, 0, 0 },
    };
    for (const Bytes &payload : refused) {
        size_t from = bench.modem.CommandCount();
        EXPECT_EQ(bench.Send(VRIL_REQUEST_VOWIFI_IMSA_MSG, payload.data(), payload.size()).error,
            VRIL_E_GENERIC_FAILURE) << payload.size();
        EXPECT_TRUE(bench.CommandsOf({ "AT^IMSCTRLMSG" }, from).empty()) << payload.size();
    }
}

TEST(VowifiMessage, ModemMessagesReachTheHostAsRecords)
{
    ImsBench bench;
    bench.Start();
    std::vector<Report> two = bench.Line("^IMSCTRLMSGU: 5,2,\"AB01\"");
    ASSERT_EQ(ImsBench::Ids(two), (std::vector<int32_t> { VRIL_UNSOL_IMSA_VOWIFI_MSG }));
    EXPECT_EQ(two[0].bytes, (Bytes { 5, 0, 0, 0, 2, 0, 0, 0, 0xAB, 0x01 }));
    Bytes body = Body(750);
    std::vector<Report> longest = bench.Line("^IMSCTRLMSGU: 6,750,\"" + Hex(body) + "\"");
    ASSERT_EQ(ImsBench::Ids(longest), (std::vector<int32_t> { VRIL_UNSOL_IMSA_VOWIFI_MSG }));
    EXPECT_EQ(longest[0].bytes, Message(6, 750, body));
    for (const char *bad : { "^IMSCTRLMSGU: 5,2,\"AB0\"", "^IMSCTRLMSGU: 5,2,\"AB01F\"", "^IMSCTRLMSGU: 5,2,\"AG01\"",
             "^IMSCTRLMSGU: 5,2147483647,\"AB01\"", "^IMSCTRLMSGU: 5,-2147483648,\"\"", "^IMSCTRLMSGU: 5,-2,\"AB01\"",
             "^IMSCTRLMSGU: 5,2", "^IMSCTRLMSGU:" }) {
        EXPECT_TRUE(bench.Line(bad).empty()) << bad;
    }
}

TEST(VoicePrefer, RequestsStatusLineAndWifiRequests)
{
    ImsBench bench;
    bench.Start();
    const std::vector<std::string> families = { "AT^VOICEPREFER", "AT^WIEMCAID" };
    size_t from = bench.modem.CommandCount();
    EXPECT_EQ(bench.SendInts(VRIL_REQUEST_EXT_SET_VOICE_PREFER, { 1 }).error, VRIL_E_SUCCESS);
    // Without an answer record an error final line still succeeds.
    bench.modem.AnswerOnce("AT^VOICEPREFER=0", { "ERROR" });
    EXPECT_EQ(bench.SendInts(VRIL_REQUEST_EXT_SET_VOICE_PREFER, { 0 }).error, VRIL_E_SUCCESS);
    const uint8_t two[2] = { 1, 0 };
    EXPECT_EQ(bench.Send(VRIL_REQUEST_EXT_SET_VOICE_PREFER, two, 2).error, VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(bench.CommandsOf(families, from),
        (std::vector<std::string> { "AT^VOICEPREFER=1", "AT^VOICEPREFER=0" }));

    bench.modem.AnswerOnce("AT^VOICEPREFER?", { "^VOICEPREFER: 2", "OK" });
    Completion got = bench.Send(VRIL_REQUEST_EXT_GET_VOICE_PREFER, nullptr, 0);
    EXPECT_EQ(got.error, VRIL_E_SUCCESS);
    EXPECT_EQ(got.Ints(), (std::vector<int32_t> { 2 }));
    bench.modem.AnswerOnce("AT^VOICEPREFER?", { "ERROR" });
    EXPECT_EQ(bench.Send(VRIL_REQUEST_EXT_GET_VOICE_PREFER, nullptr, 0).error, VRIL_E_GENERIC_FAILURE);

    std::vector<Report> status = bench.Line("^VOICEPREFERSTATUS: 258");
    ASSERT_EQ(ImsBench::Ids(status), (std::vector<int32_t> { VRIL_UNSOL_EXT_HOOK_ZV_VP_STATUS }));
    EXPECT_EQ(status[0].bytes, (Bytes { 0x02 }));
    EXPECT_TRUE(bench.Line("^VOICEPREFERSTATUS: x").empty());

    from = bench.modem.CommandCount();
    EXPECT_EQ(bench.SendString(VRIL_REQUEST_ZV_SET_WIFI_EMERGENCY_AID, "aid 1,x").error, VRIL_E_SUCCESS);
    EXPECT_EQ(bench.SendString(VRIL_REQUEST_ZV_SET_WIFI_EMERGENCY_AID, "").error, VRIL_E_SUCCESS);
    for (const char *bad : { "a\"b", "a\rAT+CFUN=0", "a\nb", "a\x1A" }) {
        EXPECT_EQ(bench.SendString(VRIL_REQUEST_ZV_SET_WIFI_EMERGENCY_AID, bad).error, VRIL_E_INVALID_ARGUMENTS)
            << bad;
    }
    bench.modem.AnswerOnce("AT^WIEMCAID", { "ERROR" });
    EXPECT_EQ(bench.SendString(VRIL_REQUEST_ZV_SET_WIFI_EMERGENCY_AID, "x").error, VRIL_E_GENERIC_FAILURE);
    EXPECT_EQ(bench.CommandsOf(families, from),
        (std::vector<std::string> { "AT^WIEMCAID=\"aid 1,x\"", "AT^WIEMCAID=\"\"", "AT^WIEMCAID=\"x\"" }));
    EXPECT_TRUE(bench.CommandsOf({ "AT+CFUN" }, from).empty());

    const char *grade[1] = { "3" };
    EXPECT_EQ(bench.SendStrings(VRIL_REQUEST_EXT_SET_WIFI_POWER_GRADE, { grade[0] }).error, VRIL_E_GENERIC_FAILURE);
}
