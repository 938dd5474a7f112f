// The modem's carrier-aggregation cloud requests: the request check, the
// PLMN-feature answer, the card-type gate and the CA answers end to end,
// with product and cloud files under the test root and the commands that
// channel 1 receives, in order.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "at_channel.h"
#include "ca_cloud.h"
#include "ca_comb.h"
#include "ca_files.h"
#include "cloud_services.h"
#include "cloud_tree.h"
#include "log_watcher.h"
#include "modem_threads.h"
#include "testkit_gtest.h"
#include "vril_unsol_ids.h"

namespace {

using namespace ca_test;
using cloud_test::CloudTree;
using testkit::FakeHost;
using testkit::ScriptedModem;

constexpr const char *kCaProduct = "/chip_prod/etc/dataservice/ca";
constexpr const char *kCapcfgProduct = "/chip_prod/etc/dataservice/capcfg";
constexpr const char *kRoot = "/vendor/etc/cellular_cloud";
// A line that is refused with the log below. Ask sends it behind a request, as the sign that the
// request has been read.
constexpr const char *kSyncLine = "^BOOSTERNTF: 5,1,\"03\"";
constexpr const char *kSyncLog = "[UnsolicitedCommBooster] m0 streamLen is invalid";

// ---- The request check, called directly ----

struct CheckCase {
    const char *name;
    uint16_t moduleId;
    // Its size is passed as the length too, so a case changes both together.
    Bytes stream;
    const char *log;
    bool lengthCheck;   // refused by the length checks, before the copy
};

// Takes its bytes by value, so the valid request stays as it was. A greater size adds zero bytes,
// a smaller one cuts the tail.
Bytes Sized(Bytes b, size_t size)
{
    b.resize(size, 0);
    return b;
}

Bytes WithByte(Bytes b, size_t at, uint8_t value)
{
    b.at(at) = value;
    return b;
}

TEST(CaRequestCheck, OnlyWholeRequestsOfTypeTwoAreTaken)
{
    CloudTree tree;
    // Eight bytes of head and eight for each PLMN: 8 + 2 * 8 = 24.
    const Bytes valid = Request(0, 0, { "46001", "46002" });   // 24 bytes
    ASSERT_EQ(valid.size(), 24u);
    std::vector<std::string> many(17, "46001");
    // Each refused case has to pass the checks before its own. With 16 PLMNs claimed, 137 bytes
    // are enough for the count, as 8 + 16 * 8 = 136, but one too many for the copy. 0x85, 0x03 is
    // 901 with the low byte first. The accepted request gets as far as the product file, which
    // this test does not write, so that log shows it went through.
    const CheckCase cases[] = {
        { "module 1", 1, valid, "[CheckCaCloudParamLen] Ca cloud module not RRC!", true },
        { "no bytes", 0, Bytes {}, "[CheckCaCloudParamLen] streamLen error!", true },
        { "901 bytes", 0, Sized(valid, 901), "[CheckCaCloudParamLen] streamLen error!", true },
        { "7 bytes", 0, Sized(valid, 7), "[CheckCaCloudParamLen] invalid streamLen", true },
        { "17 PLMNs", 0, Request(0, 0, many), "[CheckCaCloudParamLen] invalid plmnIdNum", true },
        { "2 PLMNs in 23 bytes", 0, Sized(valid, 23), "[CheckCaCloudParamLen] streamLen failed", true },
        { "137 bytes", 0, Sized(WithByte(valid, 7, 16), 137), "[UnsolicitedDealCaCloud] m0 memcpy_s failed", false },
        { "type 3", 0, WithByte(valid, 0, 3), "Ca cloud report head error!", false },
        { "card type 3", 0, WithByte(valid, 4, 3), "Ca cloud report head error!", false },
        { "usLen 901", 0, WithByte(WithByte(valid, 2, 0x85), 3, 0x03), "Ca cloud report head error!", false },
        { "accepted", 0, valid, "[UnsolicitedDealCaCloud] m0 caProdAsciiNoPlmn is NULL!", false },
    };
    for (const CheckCase &c : cases) {
        // A new watcher for each case, so a line logged for an earlier case cannot satisfy this
        // one.
        testkit::LogWatcher log;
        testkit::OnModemThread(0, [&] {
            UnsolicitedDealCaCloud(c.moduleId, static_cast<uint16_t>(c.stream.size()),
                c.stream.empty() ? nullptr : c.stream.data());
        });
        EXPECT_TRUE(log.HasLog(c.log)) << c.name;
        EXPECT_EQ(log.HasLog("[UnsolicitedDealCaCloud] CheckCaCloudParamLen failed"), c.lengthCheck) << c.name;
        // The 137-byte case passes the length checks and fails in the copy, so its fields are not
        // logged. The type, card type and usLen refusals come after that log line.
        bool copied = !c.lengthCheck && std::string(c.name) != "137 bytes";
        EXPECT_EQ(log.HasLog("[UnsolicitedDealCaCloud] usType"), copied) << c.name;
        // Only the accepted request looks for its product file.
        EXPECT_EQ(log.HasLog("[GetProductCaComb]"), std::string(c.name) == "accepted") << c.name;
    }
    testkit::LogWatcher log;
    testkit::OnModemThread(0, [&] { UnsolicitedDealCaCloud(0, 24, valid.data()); });
    EXPECT_TRUE(log.HasLog(
        "[UnsolicitedDealCaCloud] usType 2, usLen 24, ucModemId 0, ucPlmnFeatureValid 0, ucRsv 0, ucPlmnIdNum 2"));
}

TEST(CaPlmnTexts, AreBuiltAndSplitWithinEightBytes)
{
    struct TextCase {
        const char *plmn;
        const char *text;
        const char *mcc;
        const char *split;
    };
    // "460_001" is the longest text: seven characters and the closing null fill the eight bytes.
    const TextCase cases[] = {
        { "46001", "460_01", "460", "46001" },
        { "460001", "460_001", "460", "460001" },
        { "00101", "001_01", "001", "00101" },
    };
    testkit::OnModemThread(0, [&] {
        for (const TextCase &c : cases) {
            Plmn p = PlmnOf(c.plmn);
            char text[CA_PLMN_TEXT_LEN];
            CaPlmnText(CloudPlmn { p.mcc, p.mnc }, text);
            EXPECT_STREQ(text, c.text);
            char mcc[CA_PLMN_TEXT_LEN];
            char split[CA_PLMN_TEXT_LEN];
            // The first output gets the part before the underline, the second the whole text
            // without it. They are the folder and the file name of a cloud file, as in 460/46001.
            ASSERT_EQ(CpySkipUnderline(text, mcc, split), 0) << c.text;
            EXPECT_STREQ(mcc, c.mcc);
            EXPECT_STREQ(split, c.split);
        }
        char mcc[CA_PLMN_TEXT_LEN];
        char split[CA_PLMN_TEXT_LEN];
        // The text used when a request names no PLMN goes through the same split and leads to
        // ini/ini00.
        ASSERT_EQ(CpySkipUnderline("ini_00", mcc, split), 0);
        EXPECT_STREQ(mcc, "ini");
        EXPECT_STREQ(split, "ini00");
        // Nine characters and a null need ten bytes, so the text is refused and not cut short.
        const char longText[] = { '4', '6', '0', '_', '0', '0', '0', '1', '2', '\0' };
        EXPECT_EQ(CpySkipUnderline(longText, mcc, split), -1);
        EXPECT_EQ(CpySkipUnderline(nullptr, mcc, split), -1);
        // A digit byte above 9 gives no separator of a path.
        char text[CA_PLMN_TEXT_LEN];
        // A digit takes one byte, low byte first, and is added to '0': 0x0A, 0x0E and 0x0F give
        // ":>?". In the third byte of the MNC 0x0F means that there is no third digit, so nothing
        // follows "<=".
        CaPlmnText(CloudPlmn { 0x0F0E0A, 0x0F0D0C }, text);
        EXPECT_STREQ(text, ":>?_<=");
    });
}

// ---- End to end ----

class CaBench {
public:
    explicit CaBench(bool six = false) : modem(testkit::ModemOptions { .sixChannels = six }), tree(modem.Root())
    {
        tree.Package("/vendor/etc");
        modem.SetParam("const.ril.ca_product_name", "P");
        // "V1" is the directory that ProductFeature writes to, as "P" is the one of Product.
        modem.SetParam("ro.odm.ril.cap_cfg_product_ver", "V1");
    }
    void Start()
    {
        ASSERT_NE(host.Start(), nullptr);
        ASSERT_TRUE(testkit::WaitInitialised(host, modem));
        from = modem.CommandCount();
    }
    void Write(const std::string &path, const Bytes &bytes) { tree.Write(path, Hex(bytes)); }
    void ProductCa(const Bytes &file, const char *card = "single") { Write(Product(card), file); }
    // The folder card goes with the card type: single for 0, dual0 for 1 and dual1 for 2. dir is a
    // product, or a product and a PLMN such as "P_46001".
    static std::string Product(const char *card = "single", const std::string &dir = "P")
    {
        return std::string(kCaProduct) + "/" + dir + "/" + card + "/custom";
    }
    // The name can be a PLMN with its card type, a PLMN or the MCC again: 460/46001_0, 460/46001
    // or 460/460.
    void Cloud(const std::string &mcc, const std::string &name, const Bytes &file)
    {
        Write(std::string(kRoot) + "/ca_cloud/ca_plmn/" + mcc + "/" + name, file);
    }
    void Feature(const std::string &mcc, const std::string &name, const Bytes &file)
    {
        Write(std::string(kRoot) + "/capcfg_cloud/capcfg_plmn/" + mcc + "/" + name, file);
    }
    void DefaultFeature(const Bytes &file, const char *card = "single")
    {
        Write(std::string(kRoot) + "/capcfg_cloud/capcfg_plmn/default/" + card + "/custom", file);
    }
    void ProductFeature(const Bytes &file, const char *card = "single")
    {
        Write(std::string(kCapcfgProduct) + "/V1/" + card + "/custom", file);
    }
    // Sends the request and a line behind it on channel 0; the CA commands
    // that channel 1 received up to a marker sent after both were read.
    std::vector<std::string> Ask(const Bytes &req)
    {
        // Taken before the lines go in, so the sync log of an earlier Ask is not mistaken for this
        // one.
        size_t mark = host.Log().Size();
        modem.Inject(0, 0, BoosterLine(req));
        // Lines of one channel are read in order, so once this one is refused in the log the
        // request has been handled. A request without an answer then gives an empty list without
        // waiting for a command that does not come.
        modem.Inject(0, 0, kSyncLine);
        if (!host.Log().WaitLog(kSyncLog, mark)) {
            ADD_FAILURE() << "the request was never read";
            return {};
        }
        return Collect();
    }
    // The CA commands that channel 1 received up to a marker sent now.
    std::vector<std::string> Collect()
    {
        std::vector<std::string> out;
        // Sent from the command thread of channel 1, so it comes out behind the commands already
        // posted there.
        EXPECT_TRUE(testkit::OnCommandThread(0, 1, [] { SendAtCommand("AT+MARK", nullptr); }));
        auto marker = modem.WaitCommand("AT+MARK", 0, 1, from);
        if (!marker) {
            ADD_FAILURE() << "no marker";
            return out;
        }
        // The channel is no part of the filter. A CA command on another channel is collected too
        // and fails the check below, where a filter would have hidden it.
        for (const auto &command : modem.Commands()) {
            bool inRange = command.index >= from && command.index < marker->index;
            if (inRange && command.text.rfind("AT^COMMBOOSTER", 0) == 0) {
                EXPECT_EQ(command.modem, 0);
                EXPECT_EQ(command.channel, 1) << command.text;
                out.push_back(command.text);
            }
        }
        // The marker is passed as well, or the next Collect would stop at it.
        from = marker->index + 1;
        return out;
    }

    // Declared before tree, which is built from its Root(): members are initialised in the order
    // of declaration.
    ScriptedModem modem;
    FakeHost host;
    CloudTree tree;
    size_t from = 0;
};

// A feature file: the head-only byte at 13, the mask at 16, and the PLMN item at 16 to 35.
Bytes FeatureFile(uint32_t mask, uint8_t headOnly = 0, size_t size = 20)
{
    // The file has at least 20 bytes while it is filled, so the mask at 16 fits. The last resize
    // then cuts it to the size asked for, such as 19 for a file one byte short.
    Bytes f(std::max<size_t>(size, 20), 0);
    f[13] = headOnly;
    Put32(f, 16, mask);
    f.resize(size);
    return f;
}

Bytes PlmnFeatureFile(uint8_t seed, uint16_t word, size_t size = 36)
{
    Bytes f(std::max<size_t>(size, 36), 0);
    for (size_t n = 16; n < 36; n++) {
        // Each byte tells its file and its offset: with seed 0x10, byte 16 is 0x20 and byte 24 is
        // 0x28.
        f[n] = static_cast<uint8_t>(seed + n);
    }
    // Replaces the filled bytes 28 and 29, which are bytes 12 and 13 of the item. The answer
    // carries this word masked.
    Put16(f, 28, word);
    f.resize(size);
    return f;
}

TEST(CaFeatureAnswer, ARequestWithoutPlmnsGetsTheHeadAlone)
{
    CaBench bench;
    // The answer holds the bits set in both masks: 0x1F & 0x2F = 0x0F.
    bench.DefaultFeature(FeatureFile(0x0000001F));
    bench.ProductFeature(FeatureFile(0x0000002F));
    bench.Start();
    // Type 2, length 8, card type 0, the feature byte 1 and a PLMN count of 0.
    auto commands = bench.Ask(Unhex("0200080000010000"));
    ASSERT_EQ(commands.size(), 1u);
    // 20 is the number of bytes in the 40 hex characters. The length field inside the message is
    // 0x0010, thus 16.
    EXPECT_EQ(commands[0], "AT^COMMBOOSTER=1,0,20,\"03001000000100000F0000000000000000000000\"");
}

TEST(CaFeatureAnswer, TwelvePlmnsGiveElevenAndOneItems)
{
    CaBench bench;
    bench.DefaultFeature(FeatureFile(0x00FF00FF));
    bench.ProductFeature(FeatureFile(0x00FF00F0));
    const std::vector<std::string> plmns { "46000", "46001", "26202", "46003", "46004", "46005", "46006", "46007",
        "46008", "46009", "46010", "46011" };
    // 46000 by its own name, 46001 by PLMN and card type; 26202 has none; the
    // first found of 46003 is one byte short; every other takes the MCC's.
    bench.Feature("460", "46000", PlmnFeatureFile(0x10, 0x1234));
    bench.Feature("460", "46001_0", PlmnFeatureFile(0x20, 0xFFFF));
    // The search ends at this file although it is too short, so 46003 gets an empty item and not
    // that of the MCC file.
    bench.Feature("460", "46003", PlmnFeatureFile(0x30, 0xFFFF, 35));
    bench.Feature("460", "460", PlmnFeatureFile(0x40, 0x0F0F));
    bench.Start();
    auto commands = bench.Ask(Request(0, 1, plmns));
    // Eleven items need 16 + 11 * 20 = 236 bytes. A twelfth would make 256, a length that the
    // sender in CaCommandOut refuses.
    ASSERT_EQ(commands.size(), 2u);
    Bytes first = CommandBytes(commands[0]);
    Bytes second = CommandBytes(commands[1]);
    ASSERT_EQ(first.size(), 16u + 11 * 20);
    ASSERT_EQ(second.size(), 16u + 20);
    const struct {
        const Bytes &msg;
        uint8_t index;
        uint8_t last;
        uint16_t count;
    } heads[] = { { first, 0, 0, 11 }, { second, 1, 1, 1 } };
    for (const auto &h : heads) {
        EXPECT_EQ(Get16(h.msg, 0), 3);
        // The length field stays 16 whatever the number of items. Their size stands at offset 14:
        // 220 for eleven and 20 for one.
        EXPECT_EQ(Get16(h.msg, 2), 16);
        EXPECT_EQ(h.msg[4], h.index);
        EXPECT_EQ(h.msg[5], h.last);
        EXPECT_EQ(h.msg[6], 0);
        EXPECT_EQ(Get32(h.msg, 8), 0x00FF00F0u);
        EXPECT_EQ(Get16(h.msg, 12), h.count);
        EXPECT_EQ(Get16(h.msg, 14), 20 * h.count);
    }
    // The items of both messages are joined, so n is the place of a PLMN in the request also
    // across the cut.
    Bytes items(first.begin() + 16, first.end());
    items.insert(items.end(), second.begin() + 16, second.end());
    for (size_t n = 0; n < 12; n++) {
        Bytes item(items.begin() + 20 * n, items.begin() + 20 * (n + 1));
        Plmn p = PlmnOf(plmns[n]);
        EXPECT_EQ(Get32(item, 0), p.mcc) << n;
        EXPECT_EQ(Get32(item, 4), p.mnc) << n;
        Bytes expected(12, 0);
        uint16_t word = 0;
        uint8_t seed = 0;
        switch (n) {
            case 0: seed = 0x10; word = 0x1234; break;
            case 1: seed = 0x20; word = 0xFFFF; break;
            case 2: case 3: break;   // no file, a short one
            default: seed = 0x40; word = 0x0F0F; break;
        }
        if (seed != 0) {
            // Bytes 24 to 35 of the file become bytes 8 to 19 of the item. The first eight come
            // from the request, not from the file's bytes 16 to 23.
            for (size_t k = 0; k < 12; k++) {
                expected[k] = static_cast<uint8_t>(seed + 24 + k);
            }
            // The low half of the combined mask 0x00FF00F0 cuts the word: 0x1234 becomes 0x0030,
            // 0xFFFF becomes 0x00F0 and 0x0F0F becomes 0.
            Put16(expected, 4, static_cast<uint16_t>(word & 0x00F0));
        }
        EXPECT_EQ(Bytes(item.begin() + 8, item.end()), expected) << n;
    }
}

struct HeadOnlyCase {
    const char *name;
    // Held as text and not as Bytes, so that a case can have an odd number of characters.
    std::string defaultFile;
    Bytes productFile;   // empty: none
    std::string expected;   // the one command; empty: none at all
    const char *log;
};

class CaFeatureHead : public ::testing::TestWithParam<HeadOnlyCase> {};

TEST_P(CaFeatureHead, IsSentAloneOrNotAtAll)
{
    const HeadOnlyCase &c = GetParam();
    CaBench bench;
    bench.tree.Write(std::string(kRoot) + "/capcfg_cloud/capcfg_plmn/default/single/custom", c.defaultFile);
    if (!c.productFile.empty()) {
        bench.ProductFeature(c.productFile);
    }
    // A usable PLMN file is there, so a head that comes alone is not due to a lack of items.
    bench.Feature("460", "460", PlmnFeatureFile(0x40, 0x0F0F));
    bench.Start();
    size_t mark = bench.host.Log().Size();
    auto commands = bench.Ask(Request(0, 1, { "46001", "46002" }));
    if (c.expected.empty()) {
        EXPECT_TRUE(commands.empty());
    } else {
        EXPECT_EQ(commands, (std::vector<std::string> { c.expected }));
    }
    if (c.log != nullptr) {
        EXPECT_TRUE(bench.host.Log().HasLog(c.log, mark));
    }
}

// With both files good, 0x0F & 0x3C gives 0x0C. Without a usable product file the default mask
// 0x0F goes out as it is. A default file that is one byte short or has an odd digit stops the
// answer, however good the product file is.
INSTANTIATE_TEST_SUITE_P(Cases, CaFeatureHead,
    ::testing::Values(
        HeadOnlyCase { "HeadOnlyByte", Hex(FeatureFile(0x0F, 1)), FeatureFile(0x3C),
            "AT^COMMBOOSTER=1,0,20,\"03001000000100000C0000000000000000000000\"", nullptr },
        HeadOnlyCase { "NoProductFile", Hex(FeatureFile(0x0F)), Bytes {},
            "AT^COMMBOOSTER=1,0,20,\"03001000000100000F0000000000000000000000\"",
            "can not find config in path = /chip_prod/etc/dataservice/capcfg/chip" },
        HeadOnlyCase { "ShortProductFile", Hex(FeatureFile(0x0F)), FeatureFile(0x3C, 0, 19),
            "AT^COMMBOOSTER=1,0,20,\"03001000000100000F0000000000000000000000\"", "product file is NULL" },
        HeadOnlyCase { "ShortDefaultFile", Hex(FeatureFile(0x0F, 0, 19)), FeatureFile(0x3C), "",
            "[ReadPlmnFeaDefaultData] m0, plmn default data len error!" },
        HeadOnlyCase { "OddDefaultFile", Hex(FeatureFile(0x0F)) + "0", FeatureFile(0x3C), "",
            "plmn default data len error!" }),
    [](const ::testing::TestParamInfo<HeadOnlyCase> &info) { return std::string(info.param.name); });

TEST(CaFeatureAnswer, WithoutADefaultFileNothingIsSent)
{
    CaBench bench;
    // The product's mask alone is not enough: even the head needs the default file.
    bench.ProductFeature(FeatureFile(0x3C));
    bench.Start();
    size_t mark = bench.host.Log().Size();
    EXPECT_TRUE(bench.Ask(Request(0, 1, {})).empty());
    EXPECT_TRUE(bench.host.Log().HasLog("[ReadPlmnFeaDefaultData] m0, plmnDefaultAscii is NULL!", mark));
}

// Three product combinations of indexes 11, 12 and 13 (the first the
// minimum set) whose bytes past the bands tell which file they came from.
std::vector<Bytes> ProductRecords(uint8_t fill)
{
    std::vector<Bytes> records;
    for (uint16_t index : { 11, 12, 13 }) {
        // Records of 28 bytes leave four bytes past offset 24 for the fill, which Answers reads
        // back.
        records.push_back(Record(Rec { .cfgLen = 28, .index = index, .fill = fill }));
    }
    return records;
}

// A cloud file offering the given indexes.
Bytes CloudFile(const std::vector<uint16_t> &indexes, uint16_t type = 1, uint8_t minNum = 0)
{
    std::vector<Bytes> records;
    for (uint16_t index : indexes) {
        // The cloud file just chooses indexes. 0x77 in an answer would mean that its bytes were
        // sent in place of the product's.
        records.push_back(Record(Rec { .cfgLen = 28, .index = index, .fill = 0x77 }));
    }
    return CaFile(records, type, minNum);
}

// What one PLMN's CA answer carried: its PLMN, its combinations' indexes,
// the fill of their product bytes, and its messages' index and last fields.
struct CaAnswer {
    uint32_t mcc = 0;
    uint32_t mnc = 0;
    std::vector<uint16_t> indexes;
    uint8_t fill = 0;
    std::vector<std::pair<uint8_t, uint8_t>> indexAndLast;
};

// Groups combination messages into answers: index 0 opens a new one and later indexes add to it. A
// message that does not belong is reported and passed over, so the others are still read.
std::vector<CaAnswer> Answers(const std::vector<std::string> &commands)
{
    std::vector<CaAnswer> out;
    for (const std::string &command : commands) {
        Bytes msg = CommandBytes(command);
        if (msg.size() < 20 || Get16(msg, 0) != 2) {
            ADD_FAILURE() << "not a combination message: " << command;
            continue;
        }
        CombMsg m = ReadCombMsg(msg);
        if (m.index == 0) {
            out.push_back(CaAnswer { m.mcc, m.mnc, {}, 0, {} });
        }
        if (out.empty()) {
            ADD_FAILURE() << "an answer that does not begin with index 0";
            continue;
        }
        CaAnswer &a = out.back();
        a.indexAndLast.emplace_back(m.index, m.last);
        // A record begins with its length and its index, 16 bits each, so four bytes have to be
        // left. The walk moves on by the length; a length of 0 ends it, or it would stay at the
        // same place for ever.
        for (size_t at = 0; at + 4 <= m.data.size();) {
            uint16_t len = Get16(m.data, at);
            if (len == 0) {
                break;
            }
            a.indexes.push_back(Get16(m.data, at + 2));
            // A record of 24 bytes or less has no fill and gives 0. The value of the last record
            // read is the one that stays.
            a.fill = len > 24 && at + 24 < m.data.size() ? m.data[at + 24] : 0;
            at += len;
        }
    }
    return out;
}

TEST(CaAnswerFraming, EachPlmnsAnswerEndsOnItsOwnLastMessage)
{
    CaBench bench;
    std::vector<Bytes> records;
    std::vector<uint16_t> indexes;
    for (uint16_t n = 0; n < 9; n++) {
        // Without a cfgLen the records come out at 24 bytes: eight of them make the 192 data bytes
        // expected below.
        records.push_back(Record(Rec { .index = static_cast<uint16_t>(n + 1) }));
        indexes.push_back(static_cast<uint16_t>(n + 1));
    }
    bench.ProductCa(CaFile(records, 1, 2));
    // The cloud file claims a minimum of 3 and the product 2. The first message has to carry the
    // cloud's number.
    bench.Cloud("460", "46001", CloudFile(indexes, 1, 3));
    bench.Cloud("460", "46002", CloudFile({ 4 }, 1, 3));
    bench.Start();
    auto commands = bench.Ask(Request(0, 0, { "46001", "46002" }));
    ASSERT_EQ(commands.size(), 3u);
    CombMsg first = ReadCombMsg(CommandBytes(commands[0]));
    // A head of 20 bytes and 8 * 24 bytes of records make 212. The length field 0x00D0, thus 208,
    // leaves out the first four bytes.
    EXPECT_EQ(commands[0].rfind("AT^COMMBOOSTER=1,0,212,\"0200D000", 0), 0u);
    EXPECT_EQ(first.length, 208);
    EXPECT_EQ(first.dataLen, 192);
    EXPECT_EQ(first.count, 8);
    EXPECT_EQ(first.minCount, 3);
    EXPECT_EQ(first.index, 0);
    EXPECT_EQ(first.last, 0);
    EXPECT_EQ(first.mcc, PlmnOf("46001").mcc);
    EXPECT_EQ(first.mnc, PlmnOf("46001").mnc);
    CombMsg second = ReadCombMsg(CommandBytes(commands[1]));
    EXPECT_EQ(second.index, 1);
    EXPECT_EQ(second.last, 1);
    EXPECT_EQ(second.count, 1);
    // The three minimum combinations all went in the first message, so none is counted here.
    EXPECT_EQ(second.minCount, 0);
    CombMsg third = ReadCombMsg(CommandBytes(commands[2]));
    // The index starts at 0 again with each PLMN, and last is set once for each, so the modem can
    // tell the two answers apart.
    EXPECT_EQ(third.index, 0);
    EXPECT_EQ(third.last, 1);
    EXPECT_EQ(third.count, 1);
    EXPECT_EQ(third.mnc, PlmnOf("46002").mnc);
    EXPECT_EQ(Get16(third.data, 2), 4);
}

TEST(CaAnswerFraming, FeatureMessagesComeFirstAndCommandsAreTakenByTheirNumber)
{
    CaBench bench(true);
    bench.DefaultFeature(FeatureFile(0x0F));
    bench.ProductFeature(FeatureFile(0x0F));
    bench.ProductCa(CaFile(ProductRecords(0x5A), 1, 1));
    bench.Cloud("460", "46001", CloudFile({ 12 }));
    // The modem refuses the CA command with its booster's code: only logged.
    testkit::Rule refuse;
    // A combination message begins with 0200 and a feature message with 0300, so the rule refuses
    // the CA command alone.
    refuse.pattern = "^AT\\^COMMBOOSTER=1,0,[0-9]+,\"0200";
    refuse.regex = true;
    refuse.reply = { "^COMMBOOSTER: 3", "ERROR" };
    refuse.modem = 0;
    refuse.channel = 1;
    bench.modem.AddRule(refuse);
    bench.Start();
    size_t mark = bench.host.Log().Size();
    auto commands = bench.Ask(Request(0, 1, { "46001" }));
    ASSERT_EQ(commands.size(), 2u);   // six channels or four: channel 1
    EXPECT_EQ(Get16(CommandBytes(commands[0]), 0), 3);
    // Only the second command is passed on, because Answers reports a feature message as a
    // failure.
    auto answers = Answers({ commands[1] });
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].indexes, (std::vector<uint16_t> { 12 }));
    EXPECT_TRUE(bench.host.Log().HasLog("[RequestSendCaCloudAtCmd] comm booster response: error = 3", mark));
}

TEST(CaCommandOut, TheLastMessagePostedCarriesTheEndAlsoWhenALaterOneFails)
{
    CaBench bench;
    bench.Start();
    Bytes first(30, 0x11);
    Bytes second(40, 0x22);
    Bytes tooLong(256, 0x33);
    first[13] = 1;   // the sender sets the flag itself
    testkit::OnModemThread(0, [&] {
        // Send holds a message back until the next one or Finish shows whether it was the last.
        // The third Send fails, so the second message is still held and Finish posts it with the
        // end flag.
        CaCloudCommandOut out;
        EXPECT_EQ(out.Send(first.data(), first.size(), 13), 0);
        EXPECT_EQ(out.Send(second.data(), second.size(), 13), 0);
        EXPECT_EQ(out.Send(tooLong.data(), tooLong.size(), 13), -1);
        out.Finish();
    });
    auto commands = bench.Collect();
    ASSERT_EQ(commands.size(), 2u);
    // The flag that the caller set on the first message is cleared, because another message
    // follows it.
    first[13] = 0;
    second[13] = 1;
    EXPECT_EQ(CommandBytes(commands[0]), first);
    EXPECT_EQ(CommandBytes(commands[1]), second);
    // An answer that ends with nothing built posts nothing.
    testkit::OnModemThread(0, [&] {
        CaCloudCommandOut out;
        EXPECT_EQ(out.Send(tooLong.data(), tooLong.size(), 13), -1);
    });
    EXPECT_TRUE(bench.Collect().empty());
}

struct FallbackCase {
    const char *name;
    std::vector<std::string> plmns;
    std::map<std::string, Bytes> cloud;           // "<mcc>/<name>" -> file
    std::map<std::string, Bytes> productPlmn;     // product directory -> file
    uint32_t mcc;                                  // of the answer; 0: the request's
    // Tells which cloud file was used, since the cloud files of one case offer different indexes.
    std::vector<uint16_t> indexes;                 // empty: no answer
    uint8_t fill;                                  // 0x5A the product's, 0xA5 the product-PLMN's
    const char *log;
};

class CaFallback : public ::testing::TestWithParam<FallbackCase> {};

TEST_P(CaFallback, TheFileFoundServesTheAnswer)
{
    const FallbackCase &c = GetParam();
    CaBench bench;
    bench.ProductCa(CaFile(ProductRecords(0x5A), 1, 1));
    for (const auto &[where, file] : c.cloud) {
        // The key "460/46001_0" is cut at its slash into the MCC folder and the file name.
        size_t slash = where.find('/');
        bench.Cloud(where.substr(0, slash), where.substr(slash + 1), file);
    }
    for (const auto &[dir, file] : c.productPlmn) {
        bench.Write(CaBench::Product("single", dir), file);
    }
    bench.Start();
    size_t mark = bench.host.Log().Size();
    auto answers = Answers(bench.Ask(Request(0, 0, c.plmns)));
    if (c.indexes.empty()) {
        EXPECT_TRUE(answers.empty());
    } else {
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].indexes, c.indexes);
        // The cloud file decides the indexes and the product file the bytes, so indexes and fill
        // together show which two files served.
        EXPECT_EQ(answers[0].fill, c.fill);
        if (c.plmns.empty()) {
            // A request without PLMNs is answered with all bits set in both PLMN words.
            EXPECT_EQ(answers[0].mcc, 0xFFFFFFFFu);
            EXPECT_EQ(answers[0].mnc, 0xFFFFFFFFu);
        } else {
            EXPECT_EQ(answers[0].mcc, PlmnOf(c.plmns[0]).mcc);
            EXPECT_EQ(answers[0].mnc, PlmnOf(c.plmns[0]).mnc);
        }
        EXPECT_EQ(answers[0].indexAndLast.back().second, 1);
    }
    if (c.log != nullptr) {
        EXPECT_TRUE(bench.host.Log().HasLog(c.log, mark)) << c.log;
    }
}

const Bytes kProductPlmn = CaFile(ProductRecords(0xA5), 1, 1);
// One byte short of the 20-byte head. It is defined after kProductPlmn because such objects are
// initialised in the order of their definitions in a file.
const Bytes kShortProductPlmn = Bytes(kProductPlmn.begin(), kProductPlmn.begin() + 19);

// 460001 has no file of its own, so 46000 is tried and then the MCC; a name with the card type
// goes before the plain one. Without a cloud file 00101 gets all three combinations and 26201 the
// minimum, index 11. A type unlike the product's gives the full set, and index 40, which the
// product lacks, gives the minimum. dataLen counts characters: a head of 20 bytes and one record
// of 28 make 48 bytes, thus 96.
INSTANTIATE_TEST_SUITE_P(Cases, CaFallback,
    ::testing::Values(
        FallbackCase { "SixDigitsByTheirFiveDigitForm", { "460001" },
            { { "460/46000", CloudFile({ 11 }) }, { "460/460", CloudFile({ 12 }) } },
            { { "P_46000", kProductPlmn }, { "P_460", CaFile(ProductRecords(0x11), 1, 1) } }, 0, { 11 }, 0xA5,
            "adjust plmn to ***00" },
        FallbackCase { "ByTheMcc", { "460001" }, { { "460/460", CloudFile({ 12 }) } }, { { "P_460", kProductPlmn } },
            0, { 12 }, 0xA5, nullptr },
        FallbackCase { "PlmnAndCardTypeFirst", { "46001" },
            { { "460/46001_0", CloudFile({ 13 }) }, { "460/46001", CloudFile({ 11 }) } }, {}, 0, { 13 }, 0x5A,
            nullptr },
        FallbackCase { "IniWithCardType", {},
            { { "ini/ini00_0", CloudFile({ 13 }) }, { "ini/ini00", CloudFile({ 11 }) },
                { "ini/ini", CloudFile({ 12 }) } },
            { { "P_ini00", kProductPlmn } }, 0, { 13 }, 0x5A, nullptr },
        FallbackCase { "IniByItsPlmnForm", {}, { { "ini/ini00", CloudFile({ 11 }) }, { "ini/ini", CloudFile({ 12 }) } },
            {}, 0, { 11 }, 0x5A, nullptr },
        FallbackCase { "IniByItsMccForm", {}, { { "ini/ini", CloudFile({ 12 }) } }, {}, 0, { 12 }, 0x5A, nullptr },
        FallbackCase { "TestPlmnWithoutFileGetsTheFullSet", { "00101" }, {}, {}, 0, { 11, 12, 13 }, 0x5A,
            "test plmn matched: mcc = ***, mnc =" },
        FallbackCase { "OtherPlmnWithoutFileGetsTheMinimum", { "26201" }, {}, {}, 0, { 11 }, 0x5A,
            "CropCaAndPlmn: use Min Ca set for invalid plmn file" },
        FallbackCase { "TypeMismatchGetsTheFullSet", { "26201" }, { { "262/26201", CloudFile({ 12 }, 5) } }, {}, 0,
            { 11, 12, 13 }, 0x5A, "CropCaAndPlmn: dataLen= 96, plmn type= 5, prod type= 1" },
        FallbackCase { "APlmnFileWithoutItsHeadGetsTheMinimum", { "26201" }, { { "262/26201", Bytes { 1, 0, 0, 0 } } },
            {}, 0, { 11 }, 0x5A, "CropCaAndPlmn: dataLen= 8, plmn type= 0, prod type= 1" },
        FallbackCase { "NoMatchRetriesWithTheMinimum", { "26201" }, { { "262/26201", CloudFile({ 40 }) } }, {}, 0,
            { 11 }, 0x5A, "can not find CA matched in PLMN CAs, using Min Ca set!" },
        FallbackCase { "AShortProductPlmnFileIsMissing", { "46001" }, { { "460/46001", CloudFile({ 12 }) } },
            { { "P_46001", kShortProductPlmn } }, 0, { 12 }, 0x5A, nullptr }),
    [](const ::testing::TestParamInfo<FallbackCase> &info) { return std::string(info.param.name); });

TEST(CaFallbackText, AnOddPlmnTextSkipsOnlyThatPlmn)
{
    CaBench bench;
    bench.ProductCa(CaFile(ProductRecords(0x5A), 1, 1));
    // The added "0" makes the number of hex digits odd. Where a PLMN without a file would get the
    // minimum set, this one gets no answer, and the next PLMN is still served.
    bench.tree.Write(std::string(kRoot) + "/ca_cloud/ca_plmn/460/46001", Hex(CloudFile({ 12 })) + "0");
    bench.Cloud("460", "46002", CloudFile({ 13 }));
    bench.Start();
    size_t mark = bench.host.Log().Size();
    auto answers = Answers(bench.Ask(Request(0, 0, { "46001", "46002" })));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].mnc, PlmnOf("46002").mnc);
    EXPECT_EQ(answers[0].indexes, (std::vector<uint16_t> { 13 }));
    EXPECT_TRUE(bench.host.Log().HasLog("CA cloud dataLen check fail!", mark));
}

struct ProductCase {
    const char *name;
    // Text, so that a case can end in half a byte.
    std::string text;   // the product CA file; empty: none
    const char *log;
};

class CaProductFile : public ::testing::TestWithParam<ProductCase> {};

TEST_P(CaProductFile, ThatCannotServeEndsTheRequest)
{
    const ProductCase &c = GetParam();
    CaBench bench;
    if (!c.text.empty()) {
        bench.tree.Write(CaBench::Product(), c.text);
    }
    // A usable cloud file is there, so the empty answer is due to the product file alone.
    bench.Cloud("460", "46001", CloudFile({ 12 }));
    bench.Start();
    size_t mark = bench.host.Log().Size();
    EXPECT_TRUE(bench.Ask(Request(0, 0, { "46001" })).empty());
    EXPECT_TRUE(bench.host.Log().HasLog(c.log, mark)) << c.log;
}

// 19 bytes are one short of the head. The last case has a whole head but no combination, and is
// refused by its count.
INSTANTIATE_TEST_SUITE_P(Cases, CaProductFile,
    ::testing::Values(ProductCase { "Missing", "", "[UnsolicitedDealCaCloud] m0 caProdAsciiNoPlmn is NULL!" },
        ProductCase { "ShorterThanItsHead", Hex(Bytes(19, 1)), "Ca cloud product data len error!" },
        ProductCase { "Odd", Hex(CaFile(ProductRecords(0x5A))) + "0", "Ca cloud product data len error!" },
        ProductCase { "NoCombinations", Hex(CaFile({}, 1, 0, 0)), "storeCaCombNum should be large than 0!" }),
    [](const ::testing::TestParamInfo<ProductCase> &info) { return std::string(info.param.name); });

TEST(CaProductName, TheModelNamesTheProductWhenTheCaNameHasNoDirectory)
{
    CaBench bench;
    // Replaces "P" before Start. No directory "Q" is written, so the lookup has to go on to the
    // model "M", whose file is known by its fill 0x3C.
    bench.modem.SetParam("const.ril.ca_product_name", "Q");
    bench.modem.SetParam("const.product.model", "M");
    bench.Write(CaBench::Product("single", "M"), CaFile(ProductRecords(0x3C), 1, 1));
    bench.Cloud("460", "46001", CloudFile({ 13 }));
    bench.Start();
    auto answers = Answers(bench.Ask(Request(0, 0, { "46001" })));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].fill, 0x3C);
}

// What opens the gate for card type 1: nothing, the parameter set before Start, or the flag that a
// state line from the modem sets.
enum class Gate { NONE, PARAM, IMPROVE_CAP };

class CaCardGate : public ::testing::TestWithParam<Gate> {};

TEST_P(CaCardGate, TheSecondCardIsAnsweredOnlyWithImprovedCapability)
{
    CaBench bench;
    // Card type 1 reads the product folder dual0, and the name of its cloud file ends in _1.
    bench.ProductCa(CaFile(ProductRecords(0x5A), 1, 1), "dual0");
    bench.Cloud("460", "46001_1", CloudFile({ 13 }));
    if (GetParam() == Gate::PARAM) {
        bench.modem.SetParam("persist.vendor.ril.improve_slave_modem_cap_when_init", "true");
    }
    bench.Start();
    if (GetParam() == Gate::IMPROVE_CAP) {
        bench.modem.Inject(0, 0, "^DSDSSTATE: 3,7");
        // The report shows that the state line has been handled. Only then is the parameter set to
        // false, so the flag is already in place.
        ASSERT_TRUE(bench.host.WaitReport(VRIL_UNSOL_EXT_DSDS_MODE_STATE, 0));
        // The flag alone lets the request through.
        bench.modem.SetParam("persist.vendor.ril.improve_slave_modem_cap_when_init", "false");
    }
    size_t mark = bench.host.Log().Size();
    auto answers = Answers(bench.Ask(Request(1, 0, { "46001" })));
    if (GetParam() == Gate::NONE) {
        // Both files could serve this request, so the empty answer comes from the gate, as the log
        // confirms.
        EXPECT_TRUE(answers.empty());
        EXPECT_TRUE(bench.host.Log().HasLog(
            "Ca cloud ignore querying secondary Ca combs of dual card, or not improve cap!", mark));
        return;
    }
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].indexes, (std::vector<uint16_t> { 13 }));
}

INSTANTIATE_TEST_SUITE_P(Cases, CaCardGate, ::testing::Values(Gate::NONE, Gate::PARAM, Gate::IMPROVE_CAP),
    [](const ::testing::TestParamInfo<Gate> &info) {
        return std::string(info.param == Gate::NONE ? "Closed" : info.param == Gate::PARAM ? "ByParameter" : "ByFlag");
    });

TEST(CaCardType, TheSecondSimsCardTypeIsAnsweredFromItsFolder)
{
    CaBench bench;
    bench.ProductCa(CaFile(ProductRecords(0x5A), 1, 1), "dual1");
    bench.Cloud("460", "46001_2", CloudFile({ 12 }));
    bench.Start();
    // Card type 2 is answered although neither the parameter nor the state line is given: the gate
    // holds back type 1, not this one.
    auto commands = bench.Ask(Request(2, 0, { "46001" }));
    ASSERT_EQ(commands.size(), 1u);
    CombMsg m = ReadCombMsg(CommandBytes(commands[0]));
    EXPECT_EQ(m.cardType, 2);
    // Bytes 2 and 3 of the data are the index of the first record, behind its length.
    EXPECT_EQ(Get16(m.data, 2), 12);
}

} // namespace
