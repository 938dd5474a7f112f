// The frames of the OEM-hook and booster channel byte by byte, and the
// refusal of every frame, stream, message or modem line whose lengths do
// not hold. Inputs are copied into heap blocks of their exact size, so that
// a read past the end is caught by AddressSanitizer.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "booster_channel.h"
#include "ext_services.h"
#include "fake_host.h"
#include "ril_core.h"
#include "testkit_gtest.h"
#include "vril_request_ids.h"
#include "vril_types.h"
#include "vril_unsol_ids.h"

using namespace testkit;

namespace {

using Bytes = std::vector<uint8_t>;

void PutU16(Bytes &b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void PutI32(Bytes &b, int32_t value)
{
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
    }
}

Bytes Concat(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Text(const std::string &s)
{
    return Bytes(s.begin(), s.end());
}

Bytes Filled(size_t n, uint8_t first = 0)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) {
        b[i] = static_cast<uint8_t>(first + i);
    }
    return b;
}

// BoosterStream: module, streamLen (the stream's own size unless given), stream.
Bytes Stream(uint16_t module, const Bytes &stream, int32_t streamLen = -1)
{
    Bytes b;
    PutU16(b, module);
    PutU16(b, static_cast<uint16_t>(streamLen >= 0 ? streamLen : static_cast<int32_t>(stream.size())));
    return Concat(b, stream);
}

// BoosterRilMsg: msgId, msgLen (the data's own size unless given), data.
Bytes RilMsg(uint16_t msgId, const Bytes &data, int32_t msgLen = -1)
{
    Bytes b;
    PutU16(b, msgId);
    PutU16(b, static_cast<uint16_t>(msgLen >= 0 ? msgLen : static_cast<int32_t>(data.size())));
    return Concat(b, data);
}

// Request 59: magic, hookId, hookLen, eventId, dataLen (16-bit for the
// booster, else 8-bit), payload. hookLen is right unless shifted.
Bytes RawFrame(int32_t hookId, int32_t eventId, const Bytes &payload, int32_t hookLenShift = 0,
    int32_t dataLen = -1)
{
    const bool booster = hookId == OEM_HOOK_COMM_BOOSTER;
    const int32_t len = dataLen >= 0 ? dataLen : static_cast<int32_t>(payload.size());
    Bytes b = Text("QOEMHOOK");
    PutI32(b, hookId);
    PutI32(b, len + (booster ? 2 : 1) + 4 + hookLenShift);
    PutI32(b, eventId);
    if (booster) {
        PutU16(b, static_cast<uint16_t>(len));
    } else {
        b.push_back(static_cast<uint8_t>(len));
    }
    return Concat(b, payload);
}

Bytes BoosterFrame(int32_t event, const Bytes &stream)
{
    return RawFrame(OEM_HOOK_COMM_BOOSTER, event, stream);
}

// "QOEMHOOK", hook id, length, data: what report 1028 must carry.
Bytes HostFrame(int32_t hookId, const Bytes &data)
{
    Bytes b = Text("QOEMHOOK");
    PutI32(b, hookId);
    PutI32(b, static_cast<int32_t>(data.size()));
    return Concat(b, data);
}

// A heap block of exactly the input's size.
std::unique_ptr<uint8_t[]> Exact(const Bytes &b, size_t n)
{
    auto block = std::make_unique<uint8_t[]>(n);
    if (n > 0) {
        memcpy(block.get(), b.data(), n);
    }
    return block;
}

std::unique_ptr<char[]> ExactText(const std::string &s, size_t n)
{
    auto block = std::make_unique<char[]>(n + 1);
    memcpy(block.get(), s.data(), n);
    block[n] = '\0';
    return block;
}

// The library reports to this host; the test thread acts as modem 0.
class BoosterUnit : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetRilEnvEx(host.Env());
        SetOstrelModemId(0);
    }

    Completion Raw(const Bytes &frame)
    {
        void *token = host.NewToken(VRIL_REQUEST_OEM_HOOK_RAW);
        auto block = Exact(frame, frame.size());
        RequestOemHookRaw(block.get(), frame.size(), token);
        auto done = host.FindCompletion(token);
        EXPECT_TRUE(done.has_value());
        return done.value_or(Completion {});
    }

    FakeHost host;
};

} // namespace

TEST_F(BoosterUnit, HostFrameCarriesMagicHookIdLengthAndData)
{
    const uint8_t data[] = { 0x01, 0x02, 0x03 };
    UnsolicitedOemHookRaw(data, sizeof(data), OEM_HOOK_ENCRYPT_CALL_IND);
    auto report = host.WaitReport(VRIL_UNSOL_OEM_HOOK_RAW, 0);
    ASSERT_TRUE(report.has_value());
    const Bytes expected = { 'Q', 'O', 'E', 'M', 'H', 'O', 'O', 'K', 0x1C, 0x20, 0x09, 0x00, 3, 0, 0, 0, 1, 2, 3 };
    EXPECT_EQ(report->bytes, expected);

    UnsolicitedOemHookRaw(nullptr, 3, OEM_HOOK_ENCRYPT_CALL_IND);
    UnsolicitedOemHookRaw(data, 0, OEM_HOOK_ENCRYPT_CALL_IND);
    UnsolicitedOemHookRaw(data, -1, OEM_HOOK_ENCRYPT_CALL_IND);
    EXPECT_EQ(host.ReportCount(VRIL_UNSOL_OEM_HOOK_RAW), 1u);
    EXPECT_TRUE(host.Log().HasLog("[UnsolicitedOemHookRaw] m0 buffer is NULL"));
    EXPECT_EQ(host.Log().CountLog("[UnsolicitedOemHookRaw] m0 len is wrong"), 2u);
}

TEST_F(BoosterUnit, BoosterStreamGoesOutInTheBoosterIndicationHook)
{
    // A network report record: type 3, length 12, message 7, modem tag 0 of 4 bytes, modem 1, a 4-byte tail.
    Bytes record;
    PutU16(record, 3);
    PutU16(record, 12);
    PutU16(record, 7);
    record.push_back(0);
    record.push_back(4);
    PutI32(record, 1);
    PutI32(record, 0x11223344);
    ASSERT_EQ(record.size(), 16u);
    UnsolicitedDealCommBooster(MODULE_ID_NETWORK_REPORT, 16, record.data());
    auto report = host.WaitReport(VRIL_UNSOL_OEM_HOOK_RAW, 0);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->bytes, HostFrame(OEM_HOOK_COMM_BOOSTER_IND, Stream(MODULE_ID_NETWORK_REPORT, record)));

    // An empty stream is still a stream: its header alone.
    UnsolicitedDealCommBooster(7, 0, record.data());
    auto empty = host.WaitReport(VRIL_UNSOL_OEM_HOOK_RAW, 0, nullptr, 2);
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->bytes, HostFrame(OEM_HOOK_COMM_BOOSTER_IND, Stream(7, {})));
}

TEST_F(BoosterUnit, BoosterStreamOfNoDataNegativeOrOversizedLengthIsDropped)
{
    Bytes big(20476, 0xAB);
    UnsolicitedDealCommBooster(7, 1, nullptr);
    UnsolicitedDealCommBooster(7, -1, big.data());
    UnsolicitedDealCommBooster(7, 20477, big.data()); // 20481 bytes in all
    EXPECT_EQ(host.ReportCount(VRIL_UNSOL_OEM_HOOK_RAW), 0u);
    EXPECT_TRUE(host.Log().HasLog("tlv is NULL!"));
    EXPECT_TRUE(host.Log().HasLog("streamLen < 0"));
    EXPECT_TRUE(host.Log().HasLog("exceed maximum error"));

    UnsolicitedDealCommBooster(7, 20476, big.data());
    auto report = host.WaitReport(VRIL_UNSOL_OEM_HOOK_RAW, 0);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->bytes.size(), 20480u + 16u);
}

TEST_F(BoosterUnit, StreamDataIsOneTlvInModule100)
{
    const std::string nssai = "01:01:000001";
    ReportStreamData(static_cast<int32_t>(nssai.size()), nssai.data(), BOOSTER_TLV_ALLOWED_NSSAI);
    auto report = host.WaitReport(VRIL_UNSOL_OEM_HOOK_RAW, 0);
    ASSERT_TRUE(report.has_value());
    Bytes tlv;
    PutU16(tlv, BOOSTER_TLV_ALLOWED_NSSAI);
    PutU16(tlv, static_cast<uint16_t>(nssai.size()));
    tlv = Concat(tlv, Text(nssai));
    EXPECT_EQ(report->bytes, HostFrame(OEM_HOOK_COMM_BOOSTER_IND, Stream(MODULE_ID_WAVE_MAPPING, tlv)));

    int32_t version = 7;
    ReportStreamData(0, &version, BOOSTER_TLV_DSDS_MODE_STATE);
    auto empty = host.WaitReport(VRIL_UNSOL_OEM_HOOK_RAW, 0, nullptr, 2);
    ASSERT_TRUE(empty.has_value());
    const Bytes header = { 0xF2, 0x03, 0, 0 }; // type 1010, length 0
    EXPECT_EQ(empty->bytes, HostFrame(OEM_HOOK_COMM_BOOSTER_IND, Stream(MODULE_ID_WAVE_MAPPING, header)));
}

TEST_F(BoosterUnit, StreamDataOfNoValueOrABadLengthIsDropped)
{
    Bytes value(20480, 0x5A);
    for (int32_t len : { -1, -3, -4, -100, 20473, 20477 }) {
        ReportStreamData(len, value.data(), BOOSTER_TLV_TTS_REPORT);
    }
    ReportStreamData(4, nullptr, BOOSTER_TLV_TTS_REPORT);
    EXPECT_EQ(host.ReportCount(VRIL_UNSOL_OEM_HOOK_RAW), 0u);
    EXPECT_TRUE(host.Log().HasLog("[ReportStreamData] m0 streamData is NULL"));
    // The largest value that still fits one stream of one frame.
    ReportStreamData(20472, value.data(), BOOSTER_TLV_TTS_REPORT);
    auto report = host.WaitReport(VRIL_UNSOL_OEM_HOOK_RAW, 0);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->bytes.size(), 20472u + 4u + 4u + 16u);
}

namespace {

struct FrameCase {
    const char *name;
    Bytes frame;
    int32_t ret;
    uint16_t dataLen;
    size_t payloadOffset;
};

std::vector<FrameCase> FrameCases()
{
    const Bytes stream = Stream(7, { 0xAA, 0xBB, 0xCC, 0xDD });
    const Bytes empty = RawFrame(OEM_HOOK_COMM_BOOSTER, 1, {});
    return {
        { "Booster", BoosterFrame(COMM_BOOSTER_SET, stream), 0, 8, 22 },
        { "Cota", RawFrame(OEM_HOOK_COTA, COTA_EVENT_HPLMN, {}), 0, 0, 21 },
        { "EncryptCall", RawFrame(OEM_HOOK_ENCRYPT_CALL, 1, { 1, 2, 3 }), 0, 3, 21 },
        // Bytes behind the payload are not the frame's concern.
        { "TrailingBytes", Concat(RawFrame(OEM_HOOK_COTA, 1, { 9 }), { 0, 0 }), 0, 1, 21 },
        { "HookLenOneMore", RawFrame(OEM_HOOK_COMM_BOOSTER, 1, stream, 1), -1, 0, 0 },
        { "HookLenOneLess", RawFrame(OEM_HOOK_COTA, 1, { 9 }, -1), -1, 0, 0 },
        // The booster's hookLen counts a 16-bit dataLen.
        { "BoosterHookLenOf8BitField", RawFrame(OEM_HOOK_COMM_BOOSTER, 1, stream, -1), -1, 0, 0 },
        { "DataLenPastTheFrame", RawFrame(OEM_HOOK_COMM_BOOSTER, 1, stream, 0, 9), -1, 0, 0 },
        { "DataLenFarPastTheFrame", RawFrame(OEM_HOOK_COMM_BOOSTER, 1, stream, 0, 0xFFFF), -1, 0, 0 },
        { "BoosterWithoutItsSecondLengthByte", Bytes(empty.begin(), empty.begin() + 21), -1, 0, 0 },
        { "Empty", {}, -1, 0, 0 },
    };
}

} // namespace

TEST(OemHookRawRequestParser, Frames)
{
    SetOstrelModemId(0);
    for (const FrameCase &c : FrameCases()) {
        SCOPED_TRACE(c.name);
        auto block = Exact(c.frame, c.frame.size());
        OemHookRawView view {};
        ASSERT_EQ(ParseOemHookRawRequest(block.get(), c.frame.size(), &view), c.ret);
        if (c.ret == 0) {
            EXPECT_EQ(view.dataLen, c.dataLen);
            EXPECT_EQ(view.payload, block.get() + c.payloadOffset);
        }
    }
}

TEST(OemHookRawRequestParser, EveryTruncationFailsCleanly)
{
    SetOstrelModemId(0);
    const Bytes goods[] = {
        BoosterFrame(COMM_BOOSTER_SET, Stream(7, Filled(10))),
        RawFrame(OEM_HOOK_COTA, COTA_EVENT_MCC_FREQ, {}),
        RawFrame(OEM_HOOK_ENCRYPT_CALL, 2, Filled(5)),
    };
    for (const Bytes &good : goods) {
        for (size_t n = 0; n < good.size(); ++n) {
            auto block = Exact(good, n);
            OemHookRawView view {};
            EXPECT_EQ(ParseOemHookRawRequest(block.get(), n, &view), -1) << n << " of " << good.size();
        }
    }
}

namespace {

struct HandlerCall {
    int handler;
    const uint8_t *data;
    uint16_t len;
};
std::vector<HandlerCall> g_calls;

void HandlerA(const uint8_t *data, uint16_t len)
{
    g_calls.push_back({ 1, data, len });
}

void HandlerB(const uint8_t *data, uint16_t len)
{
    g_calls.push_back({ 2, data, len });
}

const BoosterRilEventEntry kRows[] = {
    { 7, nullptr },
    { 7, HandlerA },
    { 7, HandlerB },
    { 9, HandlerB },
};

} // namespace

TEST(BoosterRilMsg, FirstRowWithAHandlerRunsWithTheWholeMessageLength)
{
    SetOstrelModemId(0);
    const Bytes msg = RilMsg(7, Filled(300));
    auto block = Exact(msg, msg.size());
    g_calls.clear();
    EXPECT_EQ(DispatchBoosterRilMsg(kRows, std::size(kRows), block.get(), static_cast<uint16_t>(msg.size())),
        VRIL_E_SUCCESS);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].handler, 1);
    EXPECT_EQ(g_calls[0].data, block.get() + 4);
    EXPECT_EQ(g_calls[0].len, 300);

    // A message may stop short of its stream; an id without row runs nothing.
    const Bytes shortMsg = Concat(RilMsg(9, { 1, 2 }), { 0xEE, 0xEE });
    const Bytes unknown = RilMsg(13, { 1 });
    g_calls.clear();
    EXPECT_EQ(DispatchBoosterRilMsg(kRows, std::size(kRows), shortMsg.data(), 8), VRIL_E_SUCCESS);
    EXPECT_EQ(DispatchBoosterRilMsg(kRows, std::size(kRows), unknown.data(), 5), VRIL_E_SUCCESS);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].handler, 2);
    EXPECT_EQ(g_calls[0].len, 2);
}

TEST(BoosterRilMsg, MessageLengthBeyondTheStreamIsRefusedUnread)
{
    SetOstrelModemId(0);
    struct Case {
        const char *name;
        Bytes stream;
    };
    const Case cases[] = {
        { "OneMoreThanThere", RilMsg(7, Filled(10), 11) },
        { "SignBitSet", RilMsg(7, Filled(10), 0x8000) },
        { "Largest", RilMsg(7, Filled(10), 0xFFFF) },
        { "HeaderOnlyClaimsData", RilMsg(7, {}, 1) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto block = Exact(c.stream, c.stream.size());
        g_calls.clear();
        EXPECT_EQ(DispatchBoosterRilMsg(kRows, std::size(kRows), block.get(), static_cast<uint16_t>(c.stream.size())),
            VRIL_E_INVALID_ARGUMENTS);
        EXPECT_TRUE(g_calls.empty());
    }
    const Bytes good = RilMsg(7, Filled(6));
    for (size_t n = 0; n < good.size(); ++n) {
        auto block = Exact(good, n);
        g_calls.clear();
        EXPECT_EQ(DispatchBoosterRilMsg(kRows, std::size(kRows), block.get(), static_cast<uint16_t>(n)),
            VRIL_E_INVALID_ARGUMENTS) << n;
        EXPECT_TRUE(g_calls.empty()) << n;
    }
}

TEST(BoosterRilEventTable, RowsStandInTheirOrder)
{
    const std::vector<uint16_t> expected = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 14, 16, 17, 18, 19, 20, 21,
        23, 24, 25, 27, 28, 29, 40, 30, 31, 32, 33, 34, 35, 36, 45, 47, 39, 41, 42, 43, 44, 1001, 22, 1002, 1004,
        1005, 1006, 1007, 2001 };
    ASSERT_EQ(GetBoosterRilEventTableSize(), expected.size());
    std::vector<uint16_t> ids;
    for (size_t i = 0; i < GetBoosterRilEventTableSize(); ++i) {
        ids.push_back(GetBoosterRilEventTable()[i].eventId);
    }
    EXPECT_EQ(ids, expected);
    std::vector<uint16_t> info;
    for (size_t i = 0; i < GetBoosterInfoTableSize(); ++i) {
        info.push_back(GetBoosterInfoTable()[i].msgId);
    }
    EXPECT_EQ(info, (std::vector<uint16_t> { 13, 26, 37, 3001, 38, 3002, 3005, 3006, 3007, 3008 }));
}

namespace {

struct NtfCase {
    const char *line;
    int32_t ret;
    uint16_t moduleId;
    int16_t streamLen;
    uint16_t type;
    Bytes stream;
};

const std::string kLongHex = std::string(1800, 'F');

std::vector<NtfCase> NtfCases()
{
    static const std::string longLine = "^BOOSTERNTF: 7,900,\"" + kLongHex + "\"";
    static const std::string tooLong = "^BOOSTERNTF: 7,901,\"" + kLongHex + "FF\"";
    return {
        { "^BOOSTERNTF: 5,2,\"0300\"", 0, 5, 2, 3, { 0x03, 0x00 } },
        { "^BOOSTERNTF: 5,2,\"0200\"", 0, 5, 2, 2, { 0x02, 0x00 } },
        { "^BOOSTERNTF: 101,4,\"0a0B0c0D\"", 0, 101, 4, 0x0B0A, { 0x0A, 0x0B, 0x0C, 0x0D } },
        { "^BOOSTERNTF:7,3,\"ABCDEF\"", 0, 7, 3, 0xCDAB, { 0xAB, 0xCD, 0xEF } },
        { longLine.c_str(), 0, 7, 900, 0xFFFF, Bytes(900, 0xFF) },
        { tooLong.c_str(), -1, 0, 0, 0, {} },
        { "^BOOSTERNTF: 5,2,\"030\"", -1, 0, 0, 0, {} },      // odd text
        { "^BOOSTERNTF: 5,2,\"030000\"", -1, 0, 0, 0, {} },   // more than announced
        { "^BOOSTERNTF: 5,3,\"0300\"", -1, 0, 0, 0, {} },     // less than announced
        { "^BOOSTERNTF: 5,1,\"03\"", -1, 0, 0, 0, {} },       // no room for its type
        { "^BOOSTERNTF: 5,0,\"\"", -1, 0, 0, 0, {} },
        { "^BOOSTERNTF: 5,-2,\"0300\"", -1, 0, 0, 0, {} },
        { "^BOOSTERNTF: 5,2,\"03G0\"", -1, 0, 0, 0, {} },
        { "^BOOSTERNTF: 70000,2,\"0300\"", -1, 0, 0, 0, {} },
        { "^BOOSTERNTF: -1,2,\"0300\"", -1, 0, 0, 0, {} },
        { "^BOOSTERNTF: 5,2", -1, 0, 0, 0, {} },
        { "^BOOSTERNTF: 5", -1, 0, 0, 0, {} },
        { "^BOOSTERNTF 5,2,\"0300\"", -1, 0, 0, 0, {} },
    };
}

} // namespace

TEST(BoosterNtfLine, Lines)
{
    SetOstrelModemId(0);
    for (const NtfCase &c : NtfCases()) {
        SCOPED_TRACE(std::string(c.line).substr(0, 40));
        BoosterNtf ntf {};
        ASSERT_EQ(ParseBoosterNtfLine(c.line, &ntf), c.ret);
        if (c.ret == 0) {
            EXPECT_EQ(ntf.moduleId, c.moduleId);
            EXPECT_EQ(ntf.streamLen, c.streamLen);
            EXPECT_EQ(ntf.type, c.type);
            EXPECT_EQ(Bytes(ntf.stream, ntf.stream + ntf.streamLen), c.stream);
        }
    }
    EXPECT_EQ(ParseBoosterNtfLine(nullptr, nullptr), -1);
}

TEST(BoosterNtfLine, EveryTruncationFailsCleanly)
{
    SetOstrelModemId(0);
    const std::string good = "^BOOSTERNTF: 105,4,\"0300AABB\"";
    for (size_t n = 0; n < good.size(); ++n) {
        auto line = ExactText(good, n);
        BoosterNtf ntf {};
        int32_t ret = ParseBoosterNtfLine(line.get(), &ntf);
        // Only the closing quote may go: the tokenizer takes an open quote to the end of the line.
        EXPECT_EQ(ret, n == good.size() - 1 ? 0 : -1) << '"' << line.get() << '"';
    }
}

namespace {

struct RawCase {
    const char *name;
    Bytes frame;
    int32_t error;
    bool hasInt;   // answered with one int32
    int32_t value;
    const char *log; // expected log text, or nullptr
};

std::vector<RawCase> RefusedRawCases()
{
    const Bytes cota = RawFrame(OEM_HOOK_COTA, COTA_EVENT_HPLMN, {});
    Bytes rsmc = RawFrame(999, 0, Filled(9));
    rsmc[26] = 46;
    rsmc[27] = 0;
    Bytes longReject = RilMsg(3, Filled(897));
    Bytes longNrSwitch = RilMsg(1, Filled(897));
    return {
        { "ShorterThanTheHeader", Bytes(cota.begin(), cota.end() - 1), VRIL_E_GENERIC_FAILURE, false, 0,
            "Error! OemHookRaw, invalid parameter." },
        { "HookLenOffByOne", RawFrame(OEM_HOOK_COMM_BOOSTER, 1, Stream(7, { 1 }), 1), VRIL_E_GENERIC_FAILURE, false,
            0, "Error! OemHookRaw, invalid parameter." },
        { "UnknownHook", RawFrame(999, 1, { 1 }), VRIL_E_GENERIC_FAILURE, false, 0, nullptr },
        { "UnknownBoosterEvent", BoosterFrame(4, Stream(7, { 1 })), VRIL_E_REQUEST_NOT_SUPPORTED, false, 0,
            "Error! Invalid event parameter." },
        { "StreamHeaderCut", BoosterFrame(COMM_BOOSTER_SET, { 7, 0, 1 }), VRIL_E_GENERIC_FAILURE, false, 0,
            "Error!RequestDealCommBooster, invalid parameter." },
        { "SetOfEmptyStream", BoosterFrame(COMM_BOOSTER_SET, Concat(Stream(7, {}), { 0 })), VRIL_E_GENERIC_FAILURE,
            false, 0, "streamLen error!" },
        { "SetStreamLenLies", BoosterFrame(COMM_BOOSTER_SET, Stream(7, Filled(4), 6)), VRIL_E_GENERIC_FAILURE, false,
            0, "dataLen error!" },
        { "SetStreamLenNegative", BoosterFrame(COMM_BOOSTER_SET, Stream(7, Filled(4), 0x8004)),
            VRIL_E_GENERIC_FAILURE, false, 0, "streamLen error!" },
        { "RilStreamOfOneByte", BoosterFrame(COMM_BOOSTER_SET, Stream(MODULE_ID_RIL, { 1 })),
            VRIL_E_INVALID_ARGUMENTS, false, 0, "[SetBoosterRilEvent] data invalid" },
        { "RilMsgLenLies", BoosterFrame(COMM_BOOSTER_SET, Stream(MODULE_ID_RIL, RilMsg(1, Filled(4), 5))),
            VRIL_E_INVALID_ARGUMENTS, false, 0, "data length error, real length 4, msglen 5" },
        { "RilEventWithoutRow", BoosterFrame(COMM_BOOSTER_SET, Stream(MODULE_ID_RIL, RilMsg(13, { 1 }))),
            VRIL_E_SUCCESS, true, 0, "get config from booster, msgId is 13, data len is 1" },
        { "RilLongUePolicyMessage", BoosterFrame(COMM_BOOSTER_SET, Stream(MODULE_ID_RIL, longReject)),
            VRIL_E_SUCCESS, true, 0, "data len is 897" },
        { "RilLongOtherMessage", BoosterFrame(COMM_BOOSTER_SET, Stream(MODULE_ID_RIL, longNrSwitch)),
            VRIL_E_GENERIC_FAILURE, false, 0, "streamLen error!" },
        { "WaveMappingShort", BoosterFrame(COMM_BOOSTER_SET, Stream(MODULE_ID_WAVE_MAPPING, Filled(27))),
            VRIL_E_INVALID_ARGUMENTS, false, 0, "wave-mapping stream of 27 bytes is too short" },
        { "GetOf252Bytes", BoosterFrame(COMM_BOOSTER_GET, Stream(7, Filled(252))), VRIL_E_GENERIC_FAILURE, false, 0,
            "dataLen error!" },
        // The whole dataLen is compared, not its low byte (266 & 0xFF == 10).
        { "GetStreamShorterThanItsFrame", BoosterFrame(COMM_BOOSTER_GET, Stream(7, Filled(262), 6)),
            VRIL_E_GENERIC_FAILURE, false, 0, "dataLen error!" },
        { "GetInfoUnknownId", BoosterFrame(COMM_BOOSTER_GET_INFO, Stream(MODULE_ID_RIL, RilMsg(3003, { 1 }))),
            VRIL_E_SUCCESS, false, 0, "[ProcGetInfoReqForBooster] invalid msgId: 3003" },
        { "GetInfoOfOtherModule", BoosterFrame(COMM_BOOSTER_GET_INFO, Stream(7, RilMsg(13, {}))), VRIL_E_SUCCESS,
            false, 0, nullptr },
        { "GetInfoShorterThanItsHeader", BoosterFrame(COMM_BOOSTER_GET_INFO, Stream(MODULE_ID_RIL, { 13, 0 })),
            VRIL_E_INVALID_ARGUMENTS, false, 0, "get-info message shorter than its header" },
        // The AMBR query without a connected default PDN.
        { "GetInfoAmbrWithoutDefaultPdn", BoosterFrame(COMM_BOOSTER_GET_INFO, Stream(MODULE_ID_RIL, RilMsg(13, {}))),
            VRIL_E_GENERIC_FAILURE, false, 0, "[HandleGetAmbrForSA] no connected default PDN" },
        { "CotaUnknownEvent", RawFrame(OEM_HOOK_COTA, 4, {}), VRIL_E_GENERIC_FAILURE, false, 0,
            "request_cota_evnet unknow event" },
        // The RSMC update is taken whatever the hook; with RSMC disabled its
        // cycle ends at once, before any command.
        { "RsmcShortcut", rsmc, VRIL_E_SUCCESS, false, 0, "[UpdateRsmcMipiCfg] m0 leave, isEnabled:0" },
    };
}

} // namespace

TEST_F(BoosterUnit, RawFramesAnsweredWithoutTheModem)
{
    for (const RawCase &c : RefusedRawCases()) {
        SCOPED_TRACE(c.name);
        size_t from = host.Log().Size();
        Completion done = Raw(c.frame);
        EXPECT_EQ(done.error, c.error) << VrilErrorName(done.error);
        if (c.hasInt) {
            EXPECT_EQ(done.Ints(), std::vector<int32_t> { c.value });
        } else {
            EXPECT_FALSE(done.hasData);
        }
        if (c.log != nullptr) {
            EXPECT_TRUE(host.Log().HasLog(c.log, from)) << c.log;
        }
    }
    EXPECT_EQ(host.ReportCount(), 0u);
    EXPECT_TRUE(NoHostFaults(host));
}

TEST_F(BoosterUnit, WaveMappingStreamIsReportedAsSixWords)
{
    Bytes stream = RilMsg(1, {}, 24);
    for (int32_t word : { 1, -5, 3, 0x7FFFFFFF, 0, 6 }) {
        PutI32(stream, word);
    }
    Completion done = Raw(BoosterFrame(COMM_BOOSTER_SET, Stream(MODULE_ID_WAVE_MAPPING, stream)));
    EXPECT_EQ(done.error, VRIL_E_SUCCESS);
    EXPECT_EQ(done.Ints(), std::vector<int32_t> { 0 });
    auto report = host.WaitReport(VRIL_UNSOL_EXT_BOOSTER_WAVE_MAPPING, 0);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->Ints(), (std::vector<int32_t> { 1, -5, 3, 0x7FFFFFFF, 0, 6 }));
    EXPECT_TRUE(NoHostFaults(host));
}

TEST_F(BoosterUnit, EveryTruncationOfABoosterFrameIsAnsweredOnce)
{
    const Bytes goods[] = {
        BoosterFrame(COMM_BOOSTER_SET, Stream(MODULE_ID_RIL, RilMsg(13, Filled(8)))),
        BoosterFrame(COMM_BOOSTER_GET_INFO, Stream(MODULE_ID_RIL, RilMsg(3003, Filled(8)))),
    };
    for (const Bytes &good : goods) {
        for (size_t n = 0; n < good.size(); ++n) {
            void *token = host.NewToken(VRIL_REQUEST_OEM_HOOK_RAW);
            auto block = Exact(good, n);
            RequestOemHookRaw(block.get(), n, token);
            auto done = host.FindCompletion(token);
            ASSERT_TRUE(done.has_value()) << n;
            EXPECT_NE(done->error, VRIL_E_SUCCESS) << n;
        }
    }
    EXPECT_TRUE(NoHostFaults(host));
}

TEST_F(BoosterUnit, PassThroughCommandsThatCannotBeSentAreRefused)
{
    struct Case {
        const char *command;
        int32_t error;
    };
    const Case cases[] = {
        { "AT+CSQ\rAT+CFUN=0\r", VRIL_E_INVALID_ARGUMENTS },
        { "AT+CSQ\nAT+CFUN=0\r", VRIL_E_INVALID_ARGUMENTS },
        { "AT+CMGS=\"123\"\x1a\r", VRIL_E_INVALID_ARGUMENTS },
        { "AT\x1b+CSQ\r", VRIL_E_INVALID_ARGUMENTS },
        { "AT+CSQ\x7f\r", VRIL_E_INVALID_ARGUMENTS },
        { "AT+CSQ\r\r", VRIL_E_INVALID_ARGUMENTS },
        { "AT+CSQ", VRIL_E_INVALID_ARGUMENTS },
        { "AT+CSQ\n", VRIL_E_INVALID_ARGUMENTS },
        { "+CSQ\r", VRIL_E_INVALID_ARGUMENTS },
        { "A\r", VRIL_E_INVALID_ARGUMENTS },
        { "", VRIL_E_INVALID_ARGUMENTS },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.command)));
        const char *strings[2] = { c.command, "+CSQ:" };
        void *token = host.NewToken(VRIL_REQUEST_OEM_HOOK_STRINGS);
        RequestOemHookStrings(strings, sizeof(strings), token);
        auto done = host.FindCompletion(token);
        ASSERT_TRUE(done.has_value());
        EXPECT_EQ(done->error, c.error);
        EXPECT_FALSE(done->hasData);
    }
    const char *good[1] = { "AT+CSQ\r" };
    const char *none[2] = { nullptr, "+CSQ:" };
    struct Bad {
        const void *data;
        size_t len;
        int32_t error;
    };
    const Bad bad[] = {
        { nullptr, 8, VRIL_E_GENERIC_FAILURE },
        { good, 0, VRIL_E_GENERIC_FAILURE },
        { good, 4, VRIL_E_INVALID_ARGUMENTS }, // less than one string pointer
        { none, sizeof(none), VRIL_E_GENERIC_FAILURE },
    };
    for (const Bad &b : bad) {
        void *token = host.NewToken(VRIL_REQUEST_OEM_HOOK_STRINGS);
        RequestOemHookStrings(b.data, b.len, token);
        auto done = host.FindCompletion(token);
        ASSERT_TRUE(done.has_value());
        EXPECT_EQ(done->error, b.error) << b.len;
    }
    EXPECT_TRUE(NoHostFaults(host));
}
